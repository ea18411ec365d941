// The graphic maps page of a small site: a floor plan with devices placed on it and an area
// leading to a second map, in installer mode and as a monitor in both phases of the blink.

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "app/screenshots/screenshot_registry.h"

#include "pages/loop/graphic_maps_page.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/model/mcu_firmware.h"

#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace halvec;
using namespace zrc;

namespace {

// A plain floor plan: outer walls, rooms and doors.
QString DrawFloorPlan(const QString &folder)
{
    // A 760×500 plan. The outer wall spans 20–740 by 20–480. Walls at x=260 and x=500 split the
    // top into three rooms down to y=300, and the wall at x=380 splits the bottom in two.
    QImage plan(760, 500, QImage::Format_RGB32);
    plan.fill(QColor(250, 250, 246));
    QPainter painter(&plan);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 70), 8));
    painter.drawRect(20, 20, 720, 460);
    painter.setPen(QPen(QColor(60, 60, 70), 4));
    painter.drawLine(260, 20, 260, 300);
    painter.drawLine(500, 20, 500, 300);
    painter.drawLine(20, 300, 740, 300);
    painter.drawLine(380, 300, 380, 480);
    // Doors are gaps painted over the walls in the background colour: 50 px openings at x=120, 360
    // and 600 on the y=300 wall, and y=380–420 on the x=380 wall.
    painter.setPen(QPen(QColor(250, 250, 246), 6));
    for (int x : {120, 360, 600})
        painter.drawLine(x, 300, x + 50, 300);
    painter.drawLine(380, 380, 380, 420);
    painter.setPen(QColor(120, 120, 130));
    QFont font = painter.font();
    font.setPointSize(11);
    painter.setFont(font);
    painter.drawText(QRect(20, 30, 240, 30), Qt::AlignCenter, QStringLiteral("Office A"));
    painter.drawText(QRect(260, 30, 240, 30), Qt::AlignCenter, QStringLiteral("Office B"));
    painter.drawText(QRect(500, 30, 240, 30), Qt::AlignCenter, QStringLiteral("Archive"));
    painter.drawText(QRect(20, 440, 360, 30), Qt::AlignCenter, QStringLiteral("Hall"));
    painter.drawText(QRect(380, 440, 360, 30), Qt::AlignCenter, QStringLiteral("Stairs"));
    painter.end();
    // The PNG goes into the temporary folder, and its path is handed to LoadBackgroundFile. The
    // save's result is not checked.
    const QString path = folder + QStringLiteral("/ground-floor.png");
    plan.save(path);
    return path;
}

// Rebuilds a map-object reference from the item's kObjectRole list: kind, panel, logic-loop index,
// slot and channel. Only a list of exactly 5 values fills it; a null item or any other list leaves
// the reference default-constructed.
SMapObjectRef RefOf(QTreeWidgetItem *item)
{
    SMapObjectRef ref;
    const QVariantList data = item ? item->data(0, TFrameGraphicMaps::kObjectRole).toList() : QVariantList();
    if (data.size() == 5) {
        ref.kind = static_cast<SMapObjectRef::EKind>(data[0].toInt());
        ref.panel = static_cast<EpanelNet_Type>(data[1].toInt());
        ref.logicLoopIdx = data[2].toInt();
        ref.slot = data[3].toInt();
        ref.channel = data[4].toInt();
    }
    return ref;
}

// Returns the first item in tree order whose first-column text starts with the prefix, or null
// when none does.
QTreeWidgetItem *FindItem(QTreeWidget *tree, const QString &prefix)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(prefix))
            return *it;
    return nullptr;
}

} // namespace

ZRC_SCREENSHOTS(graphic_maps)
{
    const TZRPanelConfigurationElement *zr687 = nullptr;
    for (const auto &item : ManagedConfigurations().Items())
        if (item->PanelVariant() == Epanel_Variant::pvZR687H)
            zr687 = item.get();
    // The temporary folder, and with it the floor-plan file, is removed when this function
    // returns.
    QTemporaryDir folder;
    if (!zr687 || !folder.isValid())
        return;
    TfrmMain window(*shots.core);
    window.resize(1400, 900);
    if (!window.NewInstallation(*zr687))
        return;
    TFrameInstallation *frame = window.Frame(0);
    TZRInstallation *installation = shots.core->CurrentInstallation();
    TZRPanel *panel = installation->GetPanel(EpanelNet_Type::pntMASTER);
    TZRLogicLoop *loop = panel->LogicLoop(0);
    const TVersionNumber firmware = panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version();
    const std::pair<ELoopDevice_Type, const char *> devices[] = {
        {ELoopDevice_Type::dt533PH, "Office A"}, {ELoopDevice_Type::dt533PH, "Office B"},
        {ELoopDevice_Type::dt533H, "Archive"},   {ELoopDevice_Type::dtCP558, "Hall exit"},
        {ELoopDevice_Type::dtVOTA5xx, "Hall sounder"}, {ELoopDevice_Type::dt533PH, "Stairs"}};
    // Addresses run from 1 to 6; the factory receives both address - 1 and the address itself.
    int address = 1;
    for (const auto &[type, name] : devices) {
        std::unique_ptr<TZRLoopDevice> made;
        // A throwing factory call is swallowed, so that device is skipped while the address still
        // advances; the later "[00n]" prefixes therefore keep pointing at their own devices.
        try {
            made = TZRStuffFactory::CreateLoopDevice(QString::fromLatin1(name), loop, address - 1, uint16_t(address),
                                                     type, panel->PanelType(), firmware);
        } catch (const std::exception &) {
        }
        if (made)
            loop->AddDevice(made, 0);
        ++address;
    }

    frame->ApriPagina(EswPage_Type::ptGRAPHIC_MAPS);
    auto *page = qobject_cast<TFrameGraphicMaps *>(frame->frameShown());
    if (!page) {
        window.CloseInstallation(false);
        return;
    }
    window.show();
    // A map node is added first, and the background is loaded into it.
    page->tbtnAddNodeClick();
    page->LoadBackgroundFile(DrawFloorPlan(folder.path()));
    // Each prefix is matched against the start of a tree caption, and each position falls in a
    // drawn room: [001] at x=140 in Office A (20–260), [002] in Office B, [003] in the Archive,
    // [004] and [005] in the Hall, and [006] in the Stairs. A missing item is dropped with a
    // default reference.
    const std::pair<const char *, QPoint> places[] = {{"[001]", {140, 160}}, {"[002]", {380, 160}},
                                                       {"[003]", {620, 160}}, {"[004]", {60, 400}},
                                                       {"[005]", {300, 400}}, {"[006]", {680, 360}}};
    for (const auto &[prefix, at] : places)
        page->DropObject(RefOf(FindItem(page->tvInstallation(), QString::fromLatin1(prefix))), at);
    if (!page->CurrentGraphicMapNode()->ChildNodes.empty())
        page->CurrentGraphicMapNode()->ChildNodes[1]->Url = QStringLiteral("https://example.org/office-b");
    page->tbtnAddAreaClick();
    // Four left clicks at the corners of the rectangle 400–720 by 320–470, over the Stairs room,
    // trace the area.
    for (QPoint corner : {QPoint(400, 320), QPoint(720, 320), QPoint(720, 470), QPoint(400, 470)})
        page->MapMousePress(corner, Qt::LeftButton);
    page->MapMousePress(QPoint(500, 400), Qt::RightButton);
    page->MapMousePress(QPoint(700, 450), Qt::LeftButton);
    shots.saveShown(window, QStringLiteral("graphic_maps_design"));

    // As a monitor: an alarm in office B, a fault in the archive, the sounder sounding.
    using K = E_RTSts_Type;
    // Devices are indexed from 0, so 1, 2, 4 and 5 are Office B, the Archive, the sounder and the
    // Stairs detector.
    loop->Device(1)->RtStatus().SetStatus(S_RTStsSet_Type{K::rtsALARM});
    loop->Device(2)->RtStatus().SetStatus(S_RTStsSet_Type{K::rtsFAULT});
    loop->Device(4)->RtStatus().SetStatus(S_RTStsSet_Type{K::rtsALARM});
    loop->Device(5)->RtStatus().SetStatus(S_RTStsSet_Type{K::rtsPREALARM});
    // The probe always reports real time, so the page draws as a monitor. It is reset to an empty
    // function at the end.
    page->SetRealTimeProbe([] { return true; });
    page->MapMousePress(QPoint(5, 5), Qt::LeftButton);
    // One tick may land on either phase of the blink, so a second tick is given when the highlight
    // is off; the shot then shows the on phase, and the next tick gives the off phase.
    page->BlinkTick();
    if (!page->HighlightSignal())
        page->BlinkTick();
    shots.saveShown(window, QStringLiteral("graphic_maps_blink_on"));
    page->BlinkTick();
    page->pcEditOptions()->setCurrentIndex(4);
    shots.saveShown(window, QStringLiteral("graphic_maps_blink_off"));
    page->SetRealTimeProbe({});
    window.hide();
    window.CloseInstallation(false);
}
