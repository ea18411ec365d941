/*
 * Fills two tree widgets. The map tree mirrors the map node hierarchy and rebuilds FGmPagesList, a
 * name/Id list headed by a "None" entry with Id 0. The installation tree lists panels 0 to 7,
 * their physical loops, the devices in TLoopDeviceComparer order and, for in/out devices, their
 * channels. Installation items carry an SMapObjectRef packed by RefData under kObjectRole, and map
 * items carry their node under kNodeRole, which NodeOf reads back. FFilling is set during rebuilds
 * and icon refreshes so the edit handler ignores the item changes they cause.
 */
#include "pages/loop/graphic_maps_page.h"
#include "pages/loop/graphic_maps_page_shared.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"

#include "family/application_core.h"
#include "family/devices/zr_in_out_device.h"
#include "family/devices/zr_loop_device.h"
#include "family/zr_input_channel.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <mutex>

// The two trees of the graphic maps page: the maps, whose current one the map shows and whose
// names are edited in place, and the installation's devices and channels that are dragged onto a
// map; the map tree's marks blink with the state of what each map holds.

namespace zrc {

using halvec::E_Gmap_Object_Type;
using halvec::EpanelNet_Type;
using namespace graphic_maps_detail;

namespace {

// Packs a reference as a five-int list in the order kind, panel, logic loop index, slot, channel.
// Any reader of kObjectRole must unpack in the same order.
QVariant RefData(const SMapObjectRef &ref)
{
    return QVariantList{int(ref.kind), int(ref.panel), ref.logicLoopIdx, ref.slot, ref.channel};
}

} // namespace

// Recurses depth-first over gmotNODE children only, so points and other objects on a map get no
// tree item. Each map is appended to FGmPagesList in the same pre-order as the tree.
void TFrameGraphicMaps::AddMapItems(QTreeWidgetItem *parent, THalvecGraphicMapNode &node)
{
    for (const auto &child : node.ChildNodes) {
        if (child->ObjType != E_Gmap_Object_Type::gmotNODE)
            continue;
        auto *item = new QTreeWidgetItem(parent, QStringList(child->name));
        item->setIcon(0, TguiShared::Instance().img20x20.Icon(18));
        item->setData(0, kNodeRole, NodeData(child.get()));
        FGmPagesList.emplace_back(child->name, child->Id);
        AddMapItems(item, *child);
    }
}

void TFrameGraphicMaps::BuildMapTree()
{
    FFilling = true;
    FtvGraphicMaps->clear();
    FGmPagesList.clear();
    // Entry 0 of the page list is always "None" with Id 0, ahead of the root and its descendants;
    // with no root it is the only entry and the tree stays empty.
    FGmPagesList.emplace_back(CaricaStringa("None"), 0);
    if (THalvecGraphicMapNode *root = MapRoot()) {
        auto *item = new QTreeWidgetItem(FtvGraphicMaps, QStringList(root->name));
        item->setIcon(0, TguiShared::Instance().img20x20.Icon(18));
        item->setData(0, kNodeRole, NodeData(root));
        FGmPagesList.emplace_back(root->name, root->Id);
        AddMapItems(item, *root);
        item->setExpanded(true);
    }
    FFilling = false;
}

void TFrameGraphicMaps::BuildInstallationTree()
{
    FtvInstallation->clear();
    TZRInstallation *installation = Installation();
    if (!installation)
        return;
    auto *root = new QTreeWidgetItem(FtvInstallation, QStringList(installation->name()));
    // Panels are looked up by net type 0 through 7, and a missing panel is skipped.
    for (int role = 0; role <= 7; ++role) {
        TZRPanel *panel = installation->GetPanel(static_cast<EpanelNet_Type>(role));
        if (!panel)
            continue;
        // Each panel's model stays locked while its loops, devices and channels are read.
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        auto *panelItem = new QTreeWidgetItem(
            root, QStringList(halvec::PanelNetTypeToText(panel->PanelNetType()) + QStringLiteral(" - ") + panel->name()));
        // Physical loops are numbered from 1, so loop n is labelled "Loop n".
        for (int n = 1; n <= panel->TOTAL_PHISICAL_LOOPS_NUM(); ++n) {
            auto *loopItem = new QTreeWidgetItem(panelItem, QStringList(CaricaStringa("Loop") + QLatin1Char(' ') + QString::number(n)));
            int relative = 0;
            auto *loop = dynamic_cast<TZRLogicLoop *>(panel->GetRawLogicLoop(n, relative));
            const std::vector<halvec::TLoopDevice *> *run = panel->GetRawAbsolutePhisicalLoop(n);
            // A loop that is not a TZRLogicLoop, or that has no device list, keeps its item but
            // gets no children.
            if (!loop || !run)
                continue;
            // A sorted copy: the page does not reorder the model's list.
            std::vector<halvec::TLoopDevice *> devices(*run);
            std::sort(devices.begin(), devices.end(), halvec::TLoopDeviceComparer());
            for (halvec::TLoopDevice *raw : devices) {
                auto *device = dynamic_cast<TZRLoopDevice *>(raw);
                if (!device)
                    continue;
                // Channel -1 marks a whole-device reference. The channel references below copy the
                // device's panel, loop and slot and add a 0-based channel.
                SMapObjectRef ref{SMapObjectRef::Device, panel->PanelNetType(), loop->Idx(), device->Idx(), -1};
                // The address is zero-padded to three digits: address 7 shows as "[007]-",
                // followed by the type text and the name.
                auto *deviceItem = new QTreeWidgetItem(
                    loopItem, QStringList(QStringLiteral("[%1]-").arg(device->addressOnLoop(), 3, 10, QLatin1Char('0')) +
                                          TZRLoopDevice::GetDeviceTypeString(device->DeviceType()) + QLatin1Char('-') +
                                          device->name()));
                deviceItem->setData(0, kObjectRole, RefData(ref));
                // Only TZRInOutDevice instances get channel children: up to four inputs and four
                // outputs, null slots skipped, labelled 1-based so INP[1] is channel 0.
                if (!dynamic_cast<TZRInOutDevice *>(device))
                    continue;
                for (int c = 0; c < 4; ++c)
                    if (const TZRInputChannel *input = device->GetInputChannel(c)) {
                        auto *item = new QTreeWidgetItem(
                            deviceItem, QStringList(QStringLiteral("INP[%1]-").arg(c + 1) + input->name()));
                        item->setData(0, kObjectRole,
                                      RefData({SMapObjectRef::InputChannel, ref.panel, ref.logicLoopIdx, ref.slot, c}));
                    }
                for (int c = 0; c < 4; ++c)
                    if (const TZROutChannel *output = device->GetOutputChannel(c)) {
                        auto *item = new QTreeWidgetItem(
                            deviceItem, QStringList(QStringLiteral("OUT[%1]-").arg(c + 1) + output->name()));
                        item->setData(0, kObjectRole,
                                      RefData({SMapObjectRef::OutputChannel, ref.panel, ref.logicLoopIdx, ref.slot, c}));
                    }
            }
        }
    }
    root->setExpanded(true);
}

// Linear search over every item of the map tree; returns null when no item holds the node.
QTreeWidgetItem *TFrameGraphicMaps::MapItem(const THalvecGraphicMapNode *node) const
{
    for (QTreeWidgetItemIterator it(FtvGraphicMaps); *it; ++it)
        if (NodeOf(*it) == node)
            return *it;
    return nullptr;
}

void TFrameGraphicMaps::SelectMapNode(const THalvecGraphicMapNode *node)
{
    if (QTreeWidgetItem *item = MapItem(node))
        FtvGraphicMaps->setCurrentItem(item);
}

void TFrameGraphicMaps::tvGraphicMapsChange(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    const TZRCCore *core = TZRCCore::Instance();
    // The revert applies only when there was a previous item and the selection really changed.
    if (core && core->FlagBusy() && previous && current != previous) {
        // The tree refuses a change while the program is busy.
        const QSignalBlocker block(FtvGraphicMaps);
        FtvGraphicMaps->setCurrentItem(previous);
        return;
    }
    // Changing map clears the selected object and any partly drawn area polygon, and leaves
    // area-drawing mode, before the new background and area list load.
    FCurrentNode = NodeOf(current);
    FSelectedItem = nullptr;
    FAreaPolygon.clear();
    if (FDrawingMode == EDrawingMode::dmDRAWING_AREA)
        FDrawingMode = EDrawingMode::dmNONE;
    ShowSelectionOptions();
    LoadCurrentBackground();
    RefreshAreaList();
    UpdateDesignButtons();
}

void TFrameGraphicMaps::tvGraphicMapsEdited(QTreeWidgetItem *item)
{
    // Rebuilds and icon refreshes set FFilling, so the item changes they make are not taken as
    // renames.
    if (FFilling)
        return;
    THalvecGraphicMapNode *node = NodeOf(item);
    if (!node)
        return;
    // Outside installer design the old name is written back with signals blocked, so the revert
    // does not re-enter this handler.
    if (!InstallerDesign()) {
        const QSignalBlocker block(FtvGraphicMaps);
        item->setText(0, node->name);
        return;
    }
    node->name = item->text(0);
    // Page-list entries are matched by Id and renamed too, so anything built from FGmPagesList
    // shows the new name.
    for (auto &entry : FGmPagesList)
        if (entry.second == node->Id)
            entry.first = node->name;
}

// Runs on each blink tick. An item is marked only on ticks where FHighlightSignal is set and its
// node's status mask from GetObjectStatus is nonzero. Every other item gets the plain icon back,
// which makes the marks blink. FFilling guards the icon and data changes from the edit handler.
void TFrameGraphicMaps::AggiornaAlberoMappa()
{
    TZRInstallation *installation = Installation();
    if (!installation)
        return;
    const TguiShared &shared = TguiShared::Instance();
    FFilling = true;
    for (QTreeWidgetItemIterator it(FtvGraphicMaps); *it; ++it) {
        const THalvecGraphicMapNode *node = NodeOf(*it);
        const bool marked = node && FHighlightSignal && GetObjectStatus(*node, *installation).Mask() != 0;
        QPixmap icon = shared.img20x20.Pixmap(18);
        if (marked) {
            QPainter painter(&icon);
            shared.img11x11.Draw(painter, 0, 0, img11::kMark);
        }
        (*it)->setIcon(0, QIcon(icon));
        (*it)->setData(0, Qt::UserRole + 2, marked);
    }
    FFilling = false;
}

} // namespace zrc
