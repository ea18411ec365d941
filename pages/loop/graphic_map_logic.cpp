/*
 * Works out which panel object each graphic-map point, area or node stands for, and what real-time
 * state it shows. It also builds the points and areas the installer adds and decides whether a
 * point's link text may be opened. GetObjectStatus picks the case by object type. NodeStatus joins
 * the states of its children, with a depth limit. PointStatus and AreaStatus each lock one panel's
 * model mutex while they read it, so no two panel locks are held at once. ResolveMapPoint and
 * DeviceStatus take no lock and run inside PointStatus's lock.
 */
#include "pages/loop/graphic_map_logic.h"

#include "family/devices/zr_call_point_device.h"
#include "family/devices/zr_in_out_device.h"
#include "family/devices/zr_loop_device.h"
#include "family/devices/zr_out_mod_device.h"
#include "family/zr_input_channel.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>
#include <mutex>

namespace zrc {

using halvec::E_Gmap_Object_Type;
using halvec::E_RTSts_Type;
using halvec::S_RTStsSet_Type;

namespace {

// A PanelId of 255 marks a node tied to no panel. An area with this value may lead to another map
// through mapNodeRef instead.
constexpr uint8_t kNotLinked = 255;

// Accepts panel ids 0 to 7 only and returns GetPanel's answer for that network role. Every caller
// treats the result as possibly null.
TZRPanel *PanelOf(const THalvecGraphicMapNode &node, const TZRInstallation &installation)
{
    if (node.ObjData.PanelId == kNotLinked || node.ObjData.PanelId > 7)
        return nullptr;
    return installation.GetPanel(static_cast<halvec::EpanelNet_Type>(node.ObjData.PanelId));
}

// Climbs parentNode to the top of the tree, so a map reference is searched across the whole tree
// and not only below the area.
const THalvecGraphicMapNode &RootOf(const THalvecGraphicMapNode &node)
{
    const THalvecGraphicMapNode *root = &node;
    while (root->parentNode)
        root = root->parentNode;
    return *root;
}

// Joins two state sets by OR-ing their masks. For example, a set holding only rtsFAULT joined with
// one holding only rtsDISABLED gives a set with both.
S_RTStsSet_Type Union(S_RTStsSet_Type a, const S_RTStsSet_Type &b)
{
    return S_RTStsSet_Type::FromMask(a.Mask() | b.Mask());
}

// The state of a point linked to an existing device; the caller holds the panel's lock.
S_RTStsSet_Type DeviceStatus(const THalvecGraphicMapNode &point, const TZRLoopDevice &device)
{
    // The device's own state is read once and used for both the whole-device case and the channel
    // case.
    const S_RTStsSet_Type own = device.RtStatus().Status();
    S_RTStsSet_Type state;
    const uint8_t chan = point.ObjData.ChanIdx;
    // ChanIdx 0 means the point stands for the whole device. A device that is enabled but not
    // fully enabled adds rtsDISABLED, and one that is not enabled at all adds rtsFULLY_DISABLED.
    if (chan == 0) {
        state = own;
        if (!device.fullyEnabled())
            state.Include(device.enabled() ? E_RTSts_Type::rtsDISABLED : E_RTSts_Type::rtsFULLY_DISABLED);
        const bool sounder = dynamic_cast<const TZROutModDevice *>(&device) != nullptr;
        const bool callPoint = dynamic_cast<const TZRCallPointDevice *>(&device) != nullptr;
        // For output modules and call points, an alarm is shown as output or input activity
        // instead of as an alarm.
        if ((sounder || callPoint) && state.Contains(E_RTSts_Type::rtsALARM)) {
            state.Exclude(E_RTSts_Type::rtsALARM);
            state.Include(sounder ? E_RTSts_Type::rtsOUTPUT_ACTIVE : E_RTSts_Type::rtsINPUT_ACTIVE);
        }
        return state;
    }
    // A channel point carries the device's fault but not its other states.
    if (own.Contains(E_RTSts_Type::rtsFAULT))
        state.Include(E_RTSts_Type::rtsFAULT);
    // ChanIdx 1 to 4 name input channels from 0, and 5 to 8 name output channels from 0. For
    // example, ChanIdx 6 reads output channel 1. A channel the device lacks leaves only the fault,
    // if any.
    if (chan >= 1 && chan <= 4) {
        if (const TZRInputChannel *input = device.GetInputChannel(chan - 1)) {
            if (input->RtStatus().Active())
                state.Include(E_RTSts_Type::rtsINPUT_ACTIVE);
            if (!input->Enabled())
                state.Include(E_RTSts_Type::rtsDISABLED);
        }
    } else if (chan >= 5 && chan <= 8) {
        if (const TZROutChannel *output = device.GetOutputChannel(chan - 5)) {
            if (output->RtStatus().Active())
                state.Include(E_RTSts_Type::rtsOUTPUT_ACTIVE);
            if (!output->Enabled())
                state.Include(E_RTSts_Type::rtsDISABLED);
        }
    }
    return state;
}

S_RTStsSet_Type PointStatus(const THalvecGraphicMapNode &point, const TZRInstallation &installation)
{
    TZRPanel *panel = PanelOf(point, installation);
    if (!panel)
        return {};
    // The lock covers the whole resolve and read, because ResolveMapPoint and DeviceStatus take
    // none themselves.
    const std::lock_guard<std::mutex> lock(panel->ModelMutex());
    const uint8_t phisical = point.ObjData.PLoopIdx;
    // A PLoopIdx of 0, or one beyond the panel's physical loop count, makes the point a panel
    // output rather than a loop device.
    if (phisical > 0 && phisical <= panel->TOTAL_PHISICAL_LOOPS_NUM()) {
        const SMapPointDevice linked = ResolveMapPoint(point, installation);
        return linked.device ? DeviceStatus(point, *linked.device) : S_RTStsSet_Type{};
    }
    // PanOutIdx counts from 1, and 0 means no output. For example, PanOutIdx 3 reads Output(2).
    if (point.ObjData.PanOutIdx == 0)
        return {};
    const TZRPanelOut *output = panel->Output(point.ObjData.PanOutIdx - 1);
    if (!output)
        return {};
    S_RTStsSet_Type state;
    if (output->RtStatus().Active())
        state.Include(E_RTSts_Type::rtsOUTPUT_ACTIVE);
    if (!output->Enabled())
        state.Include(E_RTSts_Type::rtsDISABLED);
    return state;
}

S_RTStsSet_Type AreaStatus(const THalvecGraphicMapNode &area, const TZRInstallation &installation)
{
    if (area.ObjData.PanelId == kNotLinked) {
        // An unlinked area with a mapNodeRef of 0 leads nowhere and has no state.
        if (area.ObjData.mapNodeRef == 0)
            return {};
        // Only a map is followed, and a map's state leaves out its areas that lead elsewhere,
        // so following one never loops.
        const THalvecGraphicMapNode *target = RootOf(area).FindMap(area.ObjData.mapNodeRef);
        return target ? GetObjectStatus(*target, installation) : S_RTStsSet_Type{};
    }
    TZRPanel *panel = PanelOf(area, installation);
    const uint16_t zoneId = area.ObjData.ZoneIdx;
    // Zone ids count from 1 and are checked against ZONES_NUM before the lock is taken. An
    // out-of-range id gives an empty state without locking.
    if (!panel || zoneId < 1 || zoneId > panel->ZONES_NUM())
        return {};
    const std::lock_guard<std::mutex> lock(panel->ModelMutex());
    const TZRZone *zone = panel->Zone(zoneId - 1);
    if (!zone)
        return {};
    S_RTStsSet_Type state = zone->RtStatus().Status();
    if (!zone->enabled())
        state.Include(E_RTSts_Type::rtsDISABLED);
    return state;
}

S_RTStsSet_Type NodeStatus(const THalvecGraphicMapNode &node, const TZRInstallation &installation, int depth)
{
    S_RTStsSet_Type state;
    // Beyond kMaxTreeDepth the subtree adds nothing, which bounds the recursion on a deep or
    // malformed tree.
    if (depth > THalvecGraphicMapNode::kMaxTreeDepth)
        return state;
    for (const auto &child : node.ChildNodes) {
        switch (child->ObjType) {
        case E_Gmap_Object_Type::gmotNODE:
            state = Union(state, NodeStatus(*child, installation, depth + 1));
            break;
        case E_Gmap_Object_Type::gmotPOINT:
            state = Union(state, PointStatus(*child, installation));
            break;
        case E_Gmap_Object_Type::gmotAREA:
            // An area with a nonzero mapNodeRef is skipped here, even though GetObjectStatus on
            // that area alone would follow it.
            if (child->ObjData.mapNodeRef == 0)
                state = Union(state, AreaStatus(*child, installation));
            break;
        default:
            break;
        }
    }
    return state;
}

} // namespace

// Does not lock. The caller holds the panel's lock while it uses the result.
SMapPointDevice ResolveMapPoint(const THalvecGraphicMapNode &point, const TZRInstallation &installation)
{
    SMapPointDevice linked;
    TZRPanel *panel = PanelOf(point, installation);
    const uint8_t phisical = point.ObjData.PLoopIdx;
    if (!panel || phisical == 0 || phisical > panel->TOTAL_PHISICAL_LOOPS_NUM())
        return linked;
    int relative = 0;
    // GetRawLogicLoop finds the logic loop that holds the absolute physical loop. The relative
    // index it writes back is not used here.
    auto *loop = dynamic_cast<TZRLogicLoop *>(panel->GetRawLogicLoop(phisical, relative));
    // A DevIdx at or beyond the loop's capacity gives an empty result. An empty slot still fills
    // panel, loop and logicLoopIdx, but device stays null.
    if (!loop || point.ObjData.DevIdx >= loop->MAX_DEVICES_NUM())
        return linked;
    linked.panel = panel;
    linked.loop = loop;
    linked.logicLoopIdx = loop->Idx();
    linked.device = loop->Device(point.ObjData.DevIdx);
    return linked;
}

bool MapPointLinkBroken(const THalvecGraphicMapNode &point, const TZRInstallation &installation)
{
    TZRPanel *panel = PanelOf(point, installation);
    if (!panel)
        return true;
    const std::lock_guard<std::mutex> lock(panel->ModelMutex());
    const SMapPointDevice linked = ResolveMapPoint(point, installation);
    if (!linked.device)
        return true;
    // A whole-device point is intact whenever the device exists. A channel point also needs an
    // in/out device that has that channel, and a ChanIdx above 8 always counts as broken.
    const uint8_t chan = point.ObjData.ChanIdx;
    if (chan == 0)
        return false;
    if (!dynamic_cast<const TZRInOutDevice *>(linked.device))
        return true;
    if (chan >= 1 && chan <= 4)
        return linked.device->GetInputChannel(chan - 1) == nullptr;
    if (chan >= 5 && chan <= 8)
        return linked.device->GetOutputChannel(chan - 5) == nullptr;
    return true;
}

// Nodes join their children's states, while points and areas are read directly. Any other object
// type has no state.
S_RTStsSet_Type GetObjectStatus(const THalvecGraphicMapNode &node, const TZRInstallation &installation)
{
    switch (node.ObjType) {
    case E_Gmap_Object_Type::gmotNODE:
        return NodeStatus(node, installation, 0);
    case E_Gmap_Object_Type::gmotPOINT:
        return PointStatus(node, installation);
    case E_Gmap_Object_Type::gmotAREA:
        return AreaStatus(node, installation);
    default:
        return {};
    }
}

THalvecGraphicMapNode *AddPointFromObject(THalvecGraphicMapNode &mapNode, const TZRInstallation &installation,
                                          const SMapObjectRef &object, QPoint position, const QByteArray &pictureJpeg)
{
    if (object.kind == SMapObjectRef::None)
        return nullptr;
    TZRPanel *panel = installation.GetPanel(object.panel);
    if (!panel)
        return nullptr;
    // The lock is held while the device and its channels are looked up and their names read, so
    // none of them can be replaced in between.
    const std::lock_guard<std::mutex> lock(panel->ModelMutex());
    TZRLogicLoop *loop = panel->LogicLoop(object.logicLoopIdx);
    TZRLoopDevice *device = loop ? loop->Device(object.slot) : nullptr;
    if (!device)
        return nullptr;
    QString name = device->name();
    uint8_t chanIdx = 0;
    // Channels are stored the way DeviceStatus reads them back: input channel n as n + 1, and
    // output channel n as n + 5. For example, output channel 2 is stored as ChanIdx 7. A device
    // point keeps ChanIdx 0.
    if (object.kind == SMapObjectRef::InputChannel) {
        const TZRInputChannel *input = device->GetInputChannel(object.channel);
        if (!input)
            return nullptr;
        name = input->name();
        chanIdx = uint8_t(object.channel + 1);
    } else if (object.kind == SMapObjectRef::OutputChannel) {
        // An output that is not a TZRMultiOutputModuleOut refuses the drop, so nothing is added.
        const auto *output = dynamic_cast<const TZRMultiOutputModuleOut *>(device->GetOutputChannel(object.channel));
        if (!output)
            return nullptr;
        name = output->name();
        chanIdx = uint8_t(object.channel + 5);
    }
    auto point = std::make_unique<THalvecGraphicMapNode>(&mapNode);
    point->ObjType = E_Gmap_Object_Type::gmotPOINT;
    point->name = name;
    point->position = position;
    // A picture that fails to load leaves the point with no image instead of failing the drop.
    // ImgSize is set to 48 x 48 either way.
    if (!pictureJpeg.isEmpty()) {
        try {
            point->loadImageFromJpg(pictureJpeg);
        } catch (const std::exception &) {
            point->ImgData.clear();
        }
    }
    point->ImgSize = QPoint(48, 48);
    point->ObjData.PanelId = static_cast<uint8_t>(panel->PanelNetType());
    // The absolute physical loop index is stored, which ResolveMapPoint later maps back to a logic
    // loop.
    point->ObjData.PLoopIdx = static_cast<uint8_t>(device->GetPhisicalLoopAbsIdx());
    point->ObjData.DevIdx = static_cast<uint8_t>(device->Idx());
    point->ObjData.ChanIdx = chanIdx;
    point->ObjData.ZoneIdx = 255;
    point->ObjData.mapNodeRef = 0;
    mapNode.ChildNodes.push_back(std::move(point));
    // The new node is owned by mapNode's ChildNodes, and the caller gets only a pointer to it.
    return mapNode.ChildNodes.back().get();
}

THalvecGraphicMapNode *CreateAreaFromPolygon(THalvecGraphicMapNode &mapNode, const THalvecGraphicMapNode &root,
                                             const std::vector<QPoint> &polygon)
{
    if (polygon.size() <= 2)
        return nullptr;
    // The number comes from the areas under the root and is padded to three digits. For example, 7
    // gives "Area 007".
    const int number = root.GetContainedAreasNumber();
    auto area = std::make_unique<THalvecGraphicMapNode>(&mapNode);
    area->ObjType = E_Gmap_Object_Type::gmotAREA;
    area->name = QStringLiteral("Area ") + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
    // 255 in the stored colour form is red under MapColor.
    area->color = 255;
    area->ObjData.PanelId = kNotLinked;
    area->ObjData.mapNodeRef = 0;
    // Each vertex becomes an unlinked point child of the area, named pt0, pt1 and so on in polygon
    // order.
    for (size_t i = 0; i < polygon.size(); ++i) {
        auto corner = std::make_unique<THalvecGraphicMapNode>(area.get());
        corner->ObjType = E_Gmap_Object_Type::gmotPOINT;
        corner->name = QStringLiteral("pt") + QString::number(i);
        corner->ObjData.PanelId = kNotLinked;
        corner->position = polygon[i];
        area->ChildNodes.push_back(std::move(corner));
    }
    mapNode.ChildNodes.push_back(std::move(area));
    return mapNode.ChildNodes.back().get();
}

void ClampMapObjects(THalvecGraphicMapNode &mapNode, int width, int height)
{
    // Only the upper bound is applied, so negative coordinates stay as they are. For example, with
    // a width of 1000, (1200, -5) becomes (1000, -5).
    auto clamp = [width, height](QPoint &p) {
        p.setX(std::min(p.x(), width));
        p.setY(std::min(p.y(), height));
    };
    // Only the node's direct children are visited, so points inside nested nodes are left alone.
    for (const auto &child : mapNode.ChildNodes) {
        if (child->ObjType == E_Gmap_Object_Type::gmotPOINT)
            clamp(child->position);
        else if (child->ObjType == E_Gmap_Object_Type::gmotAREA)
            for (const auto &corner : child->ChildNodes)
                clamp(corner->position);
    }
}

QColor MapColor(int32_t stored)
{
    // Red is taken from bits 0 to 7, green from 8 to 15 and blue from 16 to 23, and the top byte
    // is ignored. For example, 0x00FF00 gives pure green.
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

int32_t MapColorValue(const QColor &color)
{
    // The reverse of MapColor. Alpha is dropped, and the top byte is left at zero.
    return int32_t(color.red()) | (int32_t(color.green()) << 8) | (int32_t(color.blue()) << 16);
}

namespace {

// A file counts as a program or script if any one of three tests matches: the executable
// permission, a listed suffix (compared in lower case), or a MIME type that inherits one of the
// listed kinds.
bool IsProgramOrScript(const QFileInfo &file)
{
    if (file.isExecutable())
        return true;
    static const QStringList kSuffixes{
        QStringLiteral("sh"),   QStringLiteral("bash"), QStringLiteral("zsh"),  QStringLiteral("csh"),
        QStringLiteral("ksh"),  QStringLiteral("fish"), QStringLiteral("py"),   QStringLiteral("pyw"),
        QStringLiteral("pl"),   QStringLiteral("rb"),   QStringLiteral("php"),  QStringLiteral("js"),
        QStringLiteral("mjs"),  QStringLiteral("jar"),  QStringLiteral("exe"),  QStringLiteral("com"),
        QStringLiteral("bat"),  QStringLiteral("cmd"),  QStringLiteral("msi"),  QStringLiteral("ps1"),
        QStringLiteral("vbs"),  QStringLiteral("vbe"),  QStringLiteral("wsf"),  QStringLiteral("scr"),
        QStringLiteral("lnk"),  QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("run"),
        QStringLiteral("bin"),  QStringLiteral("so"),   QStringLiteral("deb"),  QStringLiteral("rpm"),
        QStringLiteral("snap"), QStringLiteral("flatpak"), QStringLiteral("flatpakref"), QStringLiteral("apk"),
        QStringLiteral("elf"),  QStringLiteral("out"),  QStringLiteral("cgi"),  QStringLiteral("command"),
        QStringLiteral("tcl"),  QStringLiteral("lua"),  QStringLiteral("awk"),  QStringLiteral("hta"),
        QStringLiteral("reg"),  QStringLiteral("service"), QStringLiteral("url")};
    if (kSuffixes.contains(file.suffix().toLower()))
        return true;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchDefault);
    static const QStringList kMimes{
        QStringLiteral("application/x-executable"),   QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-pie-executable"), QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-desktop"),      QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-ms-dos-executable"), QStringLiteral("application/x-perl"),
        QStringLiteral("text/x-python"),              QStringLiteral("text/x-python3"),
        QStringLiteral("application/x-ruby"),         QStringLiteral("application/javascript"),
        QStringLiteral("application/x-java-archive"), QStringLiteral("application/vnd.microsoft.portable-executable"),
        QStringLiteral("text/x-script"),              QStringLiteral("application/x-executable-script")};
    for (const QString &kind : kMimes)
        if (mime.inherits(kind))
            return true;
    return false;
}

} // namespace

SMapLink ClassifyMapLink(const QString &text)
{
    SMapLink link;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return link;
    // The text is parsed in strict mode. Web addresses are accepted only with the http or https
    // scheme and a host.
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        if (url.host().isEmpty())
            return link;
        link.kind = SMapLink::WebAddress;
        link.url = url;
        link.target = url.toDisplayString();
        return link;
    }
    QString path;
    // A file: URL is turned into a local path. Text with no scheme, or starting with "/", is taken
    // as a path as it is, and any other scheme is refused.
    if (scheme == QLatin1String("file") && url.isValid())
        path = url.toLocalFile();
    else if (scheme.isEmpty() || trimmed.startsWith(QLatin1Char('/')))
        path = trimmed;
    else
        return link;
    if (!QDir::isAbsolutePath(path))
        return link;
    // The file a link points at, not the link, decides.
    const QFileInfo named(path);
    // canonicalFilePath is empty for a file that does not exist, so a missing document is refused.
    const QString real = named.canonicalFilePath();
    if (real.isEmpty())
        return link;
    const QFileInfo file(real);
    // Both the resolved file and the name as written are tested, so a link whose own name looks
    // like a script is refused even when its target is a document.
    if (!file.isFile() || IsProgramOrScript(file) || IsProgramOrScript(named))
        return link;
    link.kind = SMapLink::LocalDocument;
    link.url = QUrl::fromLocalFile(real);
    link.target = QDir::toNativeSeparators(real);
    return link;
}

} // namespace zrc
