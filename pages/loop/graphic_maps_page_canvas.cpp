/*
 * Packs a map object reference into a drag payload and parses it back, and routes the canvas
 * widget's paint, mouse, drag and context-menu events to its owning TFrameGraphicMaps page. The
 * page keeps the interaction state in FDrawingMode. A press in dmNONE selects. A left press on a
 * point in installer design enters dmMOVING_SELECTION until the release places the point. In
 * dmDRAWING_AREA, left presses collect vertices and a right press closes the area. A double click
 * that follows an area or point link sets dmDBL_CLICK, and the next press only clears it.
 */
#include "pages/loop/graphic_maps_page.h"
#include "pages/loop/graphic_maps_page_shared.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"

#include "family/devices/zr_loop_device.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/language_mngr.h"
#include "platform/user_prompt.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPolygon>
#include <QTreeWidget>

#include <algorithm>
#include <mutex>

// The map under the mouse: the canvas hands its events to the page, which selects, moves and
// draws objects in installer mode, follows areas and links on a double click, and takes the
// devices and channels dropped from the installation tree.

namespace zrc {

using halvec::E_Gmap_Object_Type;
using halvec::EpanelNet_Type;
using namespace graphic_maps_detail;

// Writes the process id as a qint64, then kind, panel, logic loop index, slot and channel as
// qint32 values in that fixed order; MapObjectOf reads them back in the same order. The QMimeData
// is created with new and belongs to the caller.
QMimeData *MapObjectMimeData(const SMapObjectRef &object)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint64(QCoreApplication::applicationPid()) << qint32(object.kind) << qint32(object.panel)
        << qint32(object.logicLoopIdx) << qint32(object.slot) << qint32(object.channel);
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kMapObjectMimeType), bytes);
    return data;
}

// On any failure it returns the ref as constructed, without filling it; the canvas only accepts a
// result whose kind is not None.
SMapObjectRef MapObjectOf(const QMimeData *data)
{
    SMapObjectRef ref;
    if (!data || !data->hasFormat(QString::fromLatin1(kMapObjectMimeType)))
        return ref;
    QDataStream in(data->data(QString::fromLatin1(kMapObjectMimeType)));
    qint64 process = 0;
    qint32 kind = 0, panel = 0, loop = 0, slot = 0, channel = 0;
    in >> process >> kind >> panel >> loop >> slot >> channel;
    // Rejects a short or corrupt stream and a payload written by another process, since the pid
    // must match this one. It also rejects a kind that is None or greater than OutputChannel, and
    // a panel outside 0..7; a panel of 8, for example, is refused.
    if (in.status() != QDataStream::Ok || process != QCoreApplication::applicationPid() ||
        kind <= SMapObjectRef::None || kind > SMapObjectRef::OutputChannel || panel < 0 || panel > 7)
        return ref;
    ref.kind = static_cast<SMapObjectRef::EKind>(kind);
    ref.panel = static_cast<EpanelNet_Type>(panel);
    ref.logicLoopIdx = loop;
    ref.slot = slot;
    ref.channel = channel;
    return ref;
}

// Mouse tracking delivers moves with no button held, which area drawing needs for its coordinates
// label and its rubber-band line. Accepting drops lets objects dragged from the installation tree
// land on the map.
TMapCanvas::TMapCanvas(TFrameGraphicMaps *page) : QWidget(page), FPage(page)
{
    setObjectName(QStringLiteral("pbxMappa"));
    setMouseTracking(true);
    setAcceptDrops(true);
}

void TMapCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FPage->DisegnaMappa(painter);
}

void TMapCanvas::mousePressEvent(QMouseEvent *event)
{
    FPage->MapMousePress(event->position().toPoint(), event->button());
}

void TMapCanvas::mouseMoveEvent(QMouseEvent *event)
{
    FPage->MapMouseMove(event->position().toPoint());
}

void TMapCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    FPage->MapMouseRelease(event->position().toPoint());
}

void TMapCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // MapDoubleClick takes no position and hit-tests FMouse, so the move stores the click point
    // there first.
    FPage->MapMouseMove(event->position().toPoint());
    FPage->MapDoubleClick();
}

void TMapCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    // The drag is accepted only while the page allows drops and the payload parses. The same test
    // runs again in dragMoveEvent.
    if (FPage->CanDropObjects() && MapObjectOf(event->mimeData()).kind != SMapObjectRef::None)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMapCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (FPage->CanDropObjects() && MapObjectOf(event->mimeData()).kind != SMapObjectRef::None)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMapCanvas::dropEvent(QDropEvent *event)
{
    const SMapObjectRef object = MapObjectOf(event->mimeData());
    // The check is repeated at drop time, because the page's drop permission is read again here
    // rather than taken from the drag events.
    if (object.kind == SMapObjectRef::None || !FPage->CanDropObjects()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    FPage->DropObject(object, event->position().toPoint());
}

void TMapCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    // The press already chose the point; the menu opens for a point only.
    if (FPage->SelectedItem() && FPage->SelectedItem()->ObjType == E_Gmap_Object_Type::gmotPOINT) {
        FPage->pumGraphicMapPopup();
        FPage->pumGraphicMap()->popup(event->globalPos());
    }
}

// Every press clears FSelectedItem, so a press on empty map space deselects. Hit tests run in
// priority order: point rectangles, then area polygons with odd-even fill, then area name boxes.
// Within each test, the first child in ChildNodes order wins.
void TFrameGraphicMaps::MapMousePress(QPoint position, Qt::MouseButton button)
{
    FMouse = position;
    FSelectedItem = nullptr;
    bool redraw = false;
    switch (FDrawingMode) {
    case EDrawingMode::dmDRAWING_AREA:
        if (button == Qt::LeftButton) {
            // Left press adds a vertex. Right press turns the collected vertices into an area and
            // leaves drawing mode.
            FAreaPolygon.push_back(position);
        } else if (button == Qt::RightButton) {
            CreateAreaFromPolygon();
            FDrawingMode = EDrawingMode::dmNONE;
            FlblCoordinates->clear();
            redraw = true;
        }
        break;
    case EDrawingMode::dmDBL_CLICK:
        // This press only ends the double-click state and selects nothing.
        FDrawingMode = EDrawingMode::dmNONE;
        redraw = true;
        break;
    case EDrawingMode::dmNONE:
        redraw = true;
        if (!FCurrentNode)
            break;
        for (const auto &child : FCurrentNode->ChildNodes)
            if (child->ObjType == E_Gmap_Object_Type::gmotPOINT && child->GetRectangle().contains(position)) {
                FSelectedItem = child.get();
                if (button == Qt::LeftButton && InstallerDesign()) {
                    FDrawingMode = EDrawingMode::dmMOVING_SELECTION;
                    FpbxMappa->setCursor(Qt::ClosedHandCursor);
                    // FDX and FDY hold the grab offset. A press at (120,80) on a point at (100,70)
                    // stores 20 and 10, so on release the point keeps that offset from the cursor.
                    FDX = position.x() - child->position.x();
                    FDY = position.y() - child->position.y();
                }
                break;
            }
        if (!FSelectedItem) {
            for (const auto &child : FCurrentNode->ChildNodes) {
                if (child->ObjType != E_Gmap_Object_Type::gmotAREA)
                    continue;
                const std::vector<QPoint> polygon = child->GetPolygon();
                if (QPolygon(QList<QPoint>(polygon.begin(), polygon.end())).containsPoint(position, Qt::OddEvenFill)) {
                    FSelectedItem = child.get();
                    break;
                }
            }
        }
        if (!FSelectedItem) {
            const QFontMetrics metrics(FpbxMappa->font());
            for (const auto &child : FCurrentNode->ChildNodes)
                if (child->ObjType == E_Gmap_Object_Type::gmotAREA && NameBox(metrics, *child).contains(position)) {
                    FSelectedItem = child.get();
                    break;
                }
        }
        break;
    default:
        break;
    }
    // The area list is refilled so its current row follows an area picked on the map.
    if (FSelectedItem && FSelectedItem->ObjType == E_Gmap_Object_Type::gmotAREA)
        RefreshAreaList();
    ShowSelectionOptions();
    UpdateDesignButtons();
    // While drawing, the canvas repaints even without a redraw request, so the new vertex shows at
    // once.
    if (redraw || FDrawingMode == EDrawingMode::dmDRAWING_AREA)
        FpbxMappa->update();
}

void TFrameGraphicMaps::MapMouseMove(QPoint position)
{
    FMouse = position;
    if (FDrawingMode == EDrawingMode::dmDRAWING_AREA) {
        FpbxMappa->setCursor(Qt::CrossCursor);
        FlblCoordinates->setText(QStringLiteral("[x:%1 y:%2]").arg(position.x()).arg(position.y()));
        // A repaint is needed only once a vertex exists, because DisegnaMappa draws a dashed line
        // from the last vertex to FMouse.
        if (!FAreaPolygon.empty())
            FpbxMappa->update();
    } else if (FDrawingMode == EDrawingMode::dmMOVING_SELECTION) {
        FpbxMappa->setCursor(Qt::ClosedHandCursor);
    } else {
        FpbxMappa->unsetCursor();
    }
}

void TFrameGraphicMaps::MapMouseRelease(QPoint position)
{
    if (FDrawingMode != EDrawingMode::dmMOVING_SELECTION)
        return;
    if (FSelectedItem) {
        // The cursor is clamped to 0..width and 0..height of the background before the offset is
        // subtracted. For example, a release at (900,50) on an 800-wide background with offset
        // (20,10) gives position (780,40). std::max keeps the upper bound at or above the lower
        // bound, as std::clamp requires.
        const QPoint clamped(std::clamp(position.x(), 0, std::max(0, FBackground.width())),
                             std::clamp(position.y(), 0, std::max(0, FBackground.height())));
        FSelectedItem->position = clamped - QPoint(FDX, FDY);
    }
    FDX = 0;
    FDY = 0;
    FDrawingMode = EDrawingMode::dmNONE;
    FpbxMappa->unsetCursor();
    FpbxMappa->update();
}

// Walks the children in order and acts only on the first hit. An area that refers to another map
// and contains FMouse selects the tree item whose node Id equals mapNodeRef. A point with a URL
// under FMouse offers to open its link. Either case sets dmDBL_CLICK.
void TFrameGraphicMaps::MapDoubleClick()
{
    if (FDrawingMode != EDrawingMode::dmNONE || !FCurrentNode)
        return;
    for (const auto &child : FCurrentNode->ChildNodes) {
        if (child->ObjType == E_Gmap_Object_Type::gmotAREA && child->ObjData.mapNodeRef != 0) {
            const std::vector<QPoint> polygon = child->GetPolygon();
            if (QPolygon(QList<QPoint>(polygon.begin(), polygon.end())).containsPoint(FMouse, Qt::OddEvenFill)) {
                FDrawingMode = EDrawingMode::dmDBL_CLICK;
                const int32_t target = child->ObjData.mapNodeRef;
                FlvAreas->setCurrentRow(-1);
                for (QTreeWidgetItemIterator it(FtvGraphicMaps); *it; ++it)
                    if (NodeOf(*it) && NodeOf(*it)->Id == target) {
                        FtvGraphicMaps->setCurrentItem(*it);
                        break;
                    }
                return;
            }
        }
        if (child->ObjType == E_Gmap_Object_Type::gmotPOINT && !child->Url.isEmpty() &&
            child->GetRectangle().contains(FMouse)) {
            FDrawingMode = EDrawingMode::dmDBL_CLICK;
            OpenPointLink(*child);
            return;
        }
    }
}

// Returns true only when AddPointFromObject created a point. Dropping needs a current node, an
// installation, drop permission and a background picture; without a background the user is told
// and nothing is added.
bool TFrameGraphicMaps::DropObject(const SMapObjectRef &object, QPoint position)
{
    TZRInstallation *installation = Installation();
    if (!FCurrentNode || !installation || !CanDropObjects())
        return false;
    if (FBackground.isNull()) {
        halvec::TranslatedMessageDlg(halvec::mtInformation, CaricaStringa("Information"),
                                     CaricaStringa("Add a background to the map nod before dropping objects"),
                                     halvec::mbOK, halvec::mbOK, AppLanguage());
        return false;
    }
    const QPoint clamped(std::clamp(position.x(), 0, FBackground.width()),
                         std::clamp(position.y(), 0, FBackground.height()));
    QByteArray jpeg;
    // If the panel, loop or device is not found, jpeg stays empty and the point is added without a
    // picture.
    if (TZRPanel *panel = installation->GetPanel(object.panel)) {
        QPixmap picture;
        {
            // The panel's model mutex is held only while the device is looked up and its pixmap
            // taken. Flattening and encoding run after the lock is released.
            const std::lock_guard<std::mutex> lock(panel->ModelMutex());
            TZRLogicLoop *loop = panel->LogicLoop(object.logicLoopIdx);
            if (const TZRLoopDevice *device = loop ? loop->Device(object.slot) : nullptr)
                picture = DevicePicture(*device);
        }
        if (!picture.isNull()) {
            // The picture is painted onto a white square of kDevicePictureSize pixels because JPEG
            // has no alpha, so transparent parts become white. It is then saved at quality 90.
            QImage flat(kDevicePictureSize, kDevicePictureSize, QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter painter(&flat);
            painter.drawPixmap(flat.rect(), picture);
            painter.end();
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            flat.save(&buffer, "JPG", 90);
        }
    }
    const bool added = AddPointFromObject(*FCurrentNode, *installation, object, clamped, jpeg) != nullptr;
    FpbxMappa->update();
    return added;
}

QPixmap TFrameGraphicMaps::DevicePicture(const TZRLoopDevice &device) const
{
    const TguiShared &shared = TguiShared::Instance();
    // The picture index in the shared 48x48 list is chosen from the device's type and subtype.
    return shared.imgDev48x48.Pixmap(shared.Get48x48DeviceImageIdx(device.DeviceType(), device.Subtype()));
}

// ClassifyMapLink decides what may be opened. A Refused link shows a warning with the raw Url and
// returns false. Any other link asks for confirmation with No as the default, shows link.target,
// and passes link.url to FOpenLink only on Yes.
bool TFrameGraphicMaps::OpenPointLink(const THalvecGraphicMapNode &point)
{
    const SMapLink link = ClassifyMapLink(point.Url);
    if (link.kind == SMapLink::Refused) {
        halvec::TranslatedMessageDlg(halvec::mtWarning, CaricaStringa("Warning"),
                                     CaricaStringa("Only web addresses and existing documents can be opened") +
                                         QStringLiteral(":\r\n") + point.Url,
                                     halvec::mbOK, halvec::mbOK, AppLanguage());
        return false;
    }
    const int answer = halvec::TranslatedMessageDlg(
        halvec::mtConfirmation, CaricaStringa("Open Link"),
        CaricaStringa("Open") + QStringLiteral(": ") + link.target + QStringLiteral("\r\n") +
            CaricaStringa("Are you sure you want to continue?"),
        halvec::mbYes | halvec::mbNo, halvec::mbNo, AppLanguage());
    if (answer != halvec::mrYes)
        return false;
    FOpenLink(link.url);
    return true;
}

} // namespace zrc
