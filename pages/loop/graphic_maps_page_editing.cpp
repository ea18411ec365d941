/*
 * Edits the maps in installer mode. The option widgets write straight into the selected
 * THalvecGraphicMapNode. FFilling is raised while code fills the widgets, so PointLinkComboChanged
 * and SizeChanged return early instead of writing half-filled values back. The point link combos
 * cascade from panel to loop to address to channel, each refilled from the choice above it. Adding
 * or deleting a map changes the node tree, the tree widget and FGmPagesList, the name and Id pairs
 * offered as area targets, together. After a structural change the background, area list, options
 * and buttons are refreshed in that order.
 */
#include "pages/loop/graphic_maps_page.h"
#include "pages/loop/graphic_maps_page_shared.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"

#include "family/devices/zr_in_out_device.h"
#include "family/devices/zr_loop_device.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/language_mngr.h"
#include "platform/user_prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <mutex>

// Editing the maps in installer mode: the options of the selected map, area or point, the
// buttons that add and delete maps, areas and pictures, and the loading of background and point
// pictures.

namespace zrc {

using halvec::E_Gmap_Object_Type;
using halvec::EpanelNet_Type;
using namespace graphic_maps_detail;

void TFrameGraphicMaps::LoadCurrentBackground()
{
    // A picture is decoded only when the node has a positive size. The canvas is resized to the
    // picture, or to 1x1 without one, so the scroll area matches what is drawn.
    FBackground = FCurrentNode && FCurrentNode->ImgSize.x() > 0 && FCurrentNode->ImgSize.y() > 0
                      ? DecodeJpeg(FCurrentNode->ImgData)
                      : QPixmap();
    FpbxMappa->resize(FBackground.isNull() ? QSize(1, 1) : FBackground.size());
    FpbxMappa->update();
}

void TFrameGraphicMaps::RefreshAreaList()
{
    // FFilling keeps the list's selection signals from acting while it is rebuilt.
    FFilling = true;
    FlvAreas->clear();
    if (FCurrentNode)
        for (const auto &child : FCurrentNode->ChildNodes)
            if (child->ObjType == E_Gmap_Object_Type::gmotAREA) {
                auto *item = new QListWidgetItem(child->name, FlvAreas);
                item->setData(Qt::UserRole, NodeData(child.get()));
                if (child.get() == FSelectedItem)
                    FlvAreas->setCurrentItem(item);
            }
    FFilling = false;
}

void TFrameGraphicMaps::ShowSelectionOptions()
{
    FFilling = true;
    const bool design = InstallerDesign();
    const bool point = FSelectedItem && FSelectedItem->ObjType == E_Gmap_Object_Type::gmotPOINT;
    const bool area = FSelectedItem && FSelectedItem->ObjType == E_Gmap_Object_Type::gmotAREA;
    // The group boxes are enabled only for a point in installer design; outside design their
    // values are still shown.
    FgbPointSize->setEnabled(point && design);
    FgbPointLink->setEnabled(point && design);
    FgbExtLink->setEnabled(point && design);
    if (point) {
        // Only the displayed values are clamped to kMinPointSize..kMaxPointSize; the stored size
        // is left as it is.
        FseSizeX->setValue(std::clamp(FSelectedItem->ImgSize.x(), kMinPointSize, kMaxPointSize));
        FseSizeY->setValue(std::clamp(FSelectedItem->ImgSize.y(), kMinPointSize, kMaxPointSize));
        const QPixmap picture = DecodeJpeg(FSelectedItem->ImgData);
        FpbxPointImage->setPixmap(picture.isNull() ? QPixmap()
                                                   : picture.scaled(kMaxPointSize, kMaxPointSize, Qt::KeepAspectRatio));
        FedtUrl->setText(FSelectedItem->Url);
        ShowPointLink();
    } else {
        FpbxPointImage->clear();
        FedtUrl->clear();
        FlblLinkedDevice->clear();
        FimgLinkWarning->setVisible(false);
        for (QComboBox *combo : {FcmbPanel, FcmbLoop, FcmbAddress, FcmbChannel})
            combo->clear();
    }
    for (QWidget *control : std::initializer_list<QWidget *>{FedtAreaName, FcmbAreaColor, FcmbTargetNode})
        control->setEnabled(area && design);
    FlvAreas->setEnabled(design);
    FcmbTargetNode->clear();
    // The target combo is rebuilt from FGmPagesList on every call, so maps added or deleted since
    // the last call are listed.
    for (const auto &[name, id] : FGmPagesList)
        FcmbTargetNode->addItem(name, id);
    if (area) {
        FedtAreaName->setText(FSelectedItem->name);
        int colour = FcmbAreaColor->findData(FSelectedItem->color);
        // A colour not among the combo's entries is appended as a swatch named by its colour name,
        // so any stored colour can be shown.
        if (colour < 0) {
            QPixmap swatch(16, 16);
            swatch.fill(MapColor(FSelectedItem->color));
            FcmbAreaColor->addItem(QIcon(swatch), MapColor(FSelectedItem->color).name(), FSelectedItem->color);
            colour = FcmbAreaColor->count() - 1;
        }
        FcmbAreaColor->setCurrentIndex(colour);
        // An unknown mapNodeRef falls back to the first entry, because findData returns -1 and
        // std::max lifts it to 0.
        FcmbTargetNode->setCurrentIndex(std::max(0, FcmbTargetNode->findData(FSelectedItem->ObjData.mapNodeRef)));
    } else {
        FedtAreaName->clear();
        FcmbAreaColor->setCurrentIndex(-1);
        FcmbTargetNode->setCurrentIndex(-1);
    }
    FFilling = false;
}

// The combos are set from the top down, with FillLoopAndAddressCombos called after each level.
// Each fill lists the next level using the upper combo's current choice: panel, then loops, then
// addresses, then channels.
void TFrameGraphicMaps::ShowPointLink()
{
    TZRInstallation *installation = Installation();
    if (!installation || !FSelectedItem)
        return;
    FcmbPanel->clear();
    // Only panel roles 0..7 that exist in the installation are listed; the item data is the role
    // number.
    for (int role = 0; role <= 7; ++role)
        if (installation->GetPanel(static_cast<EpanelNet_Type>(role)))
            FcmbPanel->addItem(halvec::PanelNetTypeToText(role), role);
    FcmbPanel->setCurrentIndex(FcmbPanel->findData(int(FSelectedItem->ObjData.PanelId)));
    FillLoopAndAddressCombos();
    FcmbLoop->setCurrentIndex(FcmbLoop->findData(int(FSelectedItem->ObjData.PLoopIdx)));
    FillLoopAndAddressCombos();
    FcmbAddress->setCurrentIndex(FcmbAddress->findData(int(FSelectedItem->ObjData.DevIdx)));
    FillLoopAndAddressCombos();
    FcmbChannel->setCurrentIndex(FcmbChannel->findData(int(FSelectedItem->ObjData.ChanIdx)));

    QString text;
    bool present = false;
    // PanelId is capped at 7 for the lookup. A point whose PanelId is kNotLinked is shown as not
    // present even if a panel is found.
    if (TZRPanel *panel = installation->GetPanel(static_cast<EpanelNet_Type>(
            std::min<int>(FSelectedItem->ObjData.PanelId, 7)));
        panel && FSelectedItem->ObjData.PanelId != kNotLinked) {
        // The linked device is resolved while the panel's model mutex is held.
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        const SMapPointDevice linked = ResolveMapPoint(*FSelectedItem, *installation);
        if (linked.device) {
            present = true;
            text = QLatin1Char('[') + TZRLoopDevice::GetDeviceTypeString(linked.device->DeviceType()) +
                   QStringLiteral("] ") + linked.device->name();
        }
    }
    // The label shows the not-present text, or the device type and name, with a no-channel note
    // added when the link is broken.
    if (!present)
        text = CaricaStringa("Device not present in configuration");
    else if (MapPointLinkBroken(*FSelectedItem, *installation))
        text += QStringLiteral(" - ") + CaricaStringa("No Channel");
    FlblLinkedDevice->setText(text);
    FimgLinkWarning->setVisible(MapPointLinkBroken(*FSelectedItem, *installation));
}

// Saves and restores the caller's FFilling, so a nested call keeps an outer guard raised. Earlier
// choices are kept by item data, so the same loop, address and channel stay selected when they are
// still listed.
void TFrameGraphicMaps::FillLoopAndAddressCombos()
{
    TZRInstallation *installation = Installation();
    const bool filling = FFilling;
    FFilling = true;
    const QVariant loopWas = FcmbLoop->currentData();
    const QVariant addressWas = FcmbAddress->currentData();
    const QVariant channelWas = FcmbChannel->currentData();
    FcmbLoop->clear();
    FcmbAddress->clear();
    FcmbChannel->clear();
    TZRPanel *panel = installation && FcmbPanel->currentIndex() >= 0
                          ? installation->GetPanel(static_cast<EpanelNet_Type>(FcmbPanel->currentData().toInt()))
                          : nullptr;
    if (panel) {
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        // Loop items carry physical loop numbers starting at 1.
        for (int n = 1; n <= panel->TOTAL_PHISICAL_LOOPS_NUM(); ++n)
            FcmbLoop->addItem(CaricaStringa("Loop") + QLatin1Char(' ') + QString::number(n), n);
        FcmbLoop->setCurrentIndex(FcmbLoop->findData(loopWas));
        int relative = 0;
        const int phisical = FcmbLoop->currentData().toInt();
        auto *loop = phisical > 0 ? dynamic_cast<TZRLogicLoop *>(panel->GetRawLogicLoop(phisical, relative)) : nullptr;
        if (loop) {
            for (int a = 1; a <= loop->MAX_DEVICES_NUM(); ++a)
                FcmbAddress->addItem(QString::number(a), a - 1);
            FcmbAddress->setCurrentIndex(FcmbAddress->findData(addressWas));
            // Channel data 0 means no channel, 1..4 are inputs and 5..8 are outputs. Output index
            // 2, for example, appears as "Out. 3" with data 7. Only channels that exist on an
            // in/out device are listed.
            FcmbChannel->addItem(QStringLiteral("-"), 0);
            const TZRLoopDevice *device =
                FcmbAddress->currentIndex() >= 0 ? loop->Device(FcmbAddress->currentData().toInt()) : nullptr;
            if (dynamic_cast<const TZRInOutDevice *>(device)) {
                for (int c = 0; c < 4; ++c)
                    if (device->GetInputChannel(c))
                        FcmbChannel->addItem(QStringLiteral("Inp. %1").arg(c + 1), c + 1);
                for (int c = 0; c < 4; ++c)
                    if (device->GetOutputChannel(c))
                        FcmbChannel->addItem(QStringLiteral("Out. %1").arg(c + 1), c + 5);
            }
            // A channel choice that is no longer listed falls back to "-".
            FcmbChannel->setCurrentIndex(std::max(0, FcmbChannel->findData(channelWas)));
        }
    }
    FFilling = filling;
}

// Refills first so the lower combos match the new upper choice, then copies all four combos into
// ObjData. An empty panel combo stores kNotLinked, and any other empty combo stores 0. The link
// label is then refreshed under FFilling.
void TFrameGraphicMaps::PointLinkComboChanged()
{
    if (FFilling || !FSelectedItem || FSelectedItem->ObjType != E_Gmap_Object_Type::gmotPOINT)
        return;
    FillLoopAndAddressCombos();
    FSelectedItem->ObjData.PanelId = uint8_t(FcmbPanel->currentIndex() >= 0 ? FcmbPanel->currentData().toInt() : kNotLinked);
    FSelectedItem->ObjData.PLoopIdx = uint8_t(FcmbLoop->currentIndex() >= 0 ? FcmbLoop->currentData().toInt() : 0);
    FSelectedItem->ObjData.DevIdx = uint8_t(FcmbAddress->currentIndex() >= 0 ? FcmbAddress->currentData().toInt() : 0);
    FSelectedItem->ObjData.ChanIdx = uint8_t(FcmbChannel->currentIndex() >= 0 ? FcmbChannel->currentData().toInt() : 0);
    FFilling = true;
    ShowPointLink();
    FFilling = false;
    FpbxMappa->update();
}

void TFrameGraphicMaps::SizeChanged(bool fromX)
{
    if (FFilling || !FSelectedItem || FSelectedItem->ObjType != E_Gmap_Object_Type::gmotPOINT)
        return;
    if (fromX) {
        FSelectedItem->ImgSize.setX(FseSizeX->value());
        // With keep-square on, X is copied to Y while Y's signals are blocked, so
        // SizeChanged(false) does not run again. Changing Y never changes X.
        if (FcbKeepSquare->isChecked()) {
            FSelectedItem->ImgSize.setY(FseSizeX->value());
            const QSignalBlocker block(FseSizeY);
            FseSizeY->setValue(FseSizeX->value());
        }
    } else {
        FSelectedItem->ImgSize.setY(FseSizeY->value());
    }
    FpbxMappa->update();
}

void TFrameGraphicMaps::UpdateDesignButtons()
{
    const bool node = FCurrentNode != nullptr;
    FtbtnAddNode->setEnabled(node);
    FtbtnAddBckgroundImg->setEnabled(node);
    // The root map cannot be deleted, and areas can be drawn only on a map that has a background.
    // The add-area button's checked state mirrors drawing mode.
    FtbtnDeleteNode->setEnabled(node && FCurrentNode != MapRoot());
    FtbtnAddArea->setEnabled(node && !FBackground.isNull());
    FtbtnAddArea->setChecked(FDrawingMode == EDrawingMode::dmDRAWING_AREA);
    FtbtnDeleteObject->setEnabled(FSelectedItem != nullptr);
}

void TFrameGraphicMaps::tbtnAddNodeClick()
{
    if (!FCurrentNode)
        return;
    // The new map is appended as a child of the current map. Its tree item is editable only in
    // installer design, and FFilling covers the tree signals raised while the item is inserted.
    auto node = std::make_unique<THalvecGraphicMapNode>(FCurrentNode);
    node->ObjType = E_Gmap_Object_Type::gmotNODE;
    node->name = CaricaStringa("New Node");
    THalvecGraphicMapNode *added = node.get();
    FCurrentNode->ChildNodes.push_back(std::move(node));
    FFilling = true;
    if (QTreeWidgetItem *parent = MapItem(FCurrentNode)) {
        auto *item = new QTreeWidgetItem(parent, QStringList(added->name));
        item->setIcon(0, TguiShared::Instance().img20x20.Icon(18));
        item->setData(0, kNodeRole, NodeData(added));
        item->setFlags(item->flags() | (InstallerDesign() ? Qt::ItemIsEditable : Qt::NoItemFlags));
        parent->setExpanded(true);
    }
    FFilling = false;
    FGmPagesList.emplace_back(added->name, added->Id);
    if (QTreeWidgetItem *root = FtvGraphicMaps->topLevelItem(0))
        root->setExpanded(true);
}

void TFrameGraphicMaps::tbtnDeleteNodeClick()
{
    if (!FCurrentNode)
        return;
    const int answer = halvec::TranslatedMessageDlg(
        halvec::mtWarning, CaricaStringa("Confirmation"),
        CaricaStringa("This operation will remove the element") + QStringLiteral("\r\n") +
            CaricaStringa("Are you sure you want to continue?"),
        halvec::mbYes | halvec::mbNo, halvec::mbNo, AppLanguage());
    if (answer != halvec::mrYes)
        return;
    // The root is refused after the confirmation, with a plain information dialog.
    if (FCurrentNode == MapRoot() || !FCurrentNode->parentNode) {
        halvec::TMessageDialogRequest request;
        request.DlgType = halvec::mtInformation;
        request.Caption = QStringLiteral("Root Node");
        request.Text = QStringLiteral("Impoossible to remove the root node");
        if (halvec::IUserPrompt *prompt = halvec::UserPrompt())
            prompt->MessageDialog(request);
        return;
    }
    THalvecGraphicMapNode *gone = FCurrentNode;
    // Searches from the end and removes only the first matching entry it finds.
    // std::next(it).base() turns the reverse iterator into a forward iterator to that same entry.
    for (auto it = FGmPagesList.rbegin(); it != FGmPagesList.rend(); ++it)
        if (it->second == gone->Id) {
            FGmPagesList.erase(std::next(it).base());
            break;
        }
    QTreeWidgetItem *item = MapItem(gone);
    THalvecGraphicMapNode *parent = gone->parentNode;
    // Both pointers are cleared before the tree item and the node go away, so nothing triggered by
    // the tree change sees the node being removed.
    FCurrentNode = nullptr;
    FSelectedItem = nullptr;
    delete item; // moves the tree to another item first
    auto &children = parent->ChildNodes;
    // Erasing the owning unique_ptr destroys the map together with all its child nodes.
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [gone](const std::unique_ptr<THalvecGraphicMapNode> &c) { return c.get() == gone; }),
                   children.end());
    // The tree's current item may still have pointed at the freed subtree: take it again.
    FCurrentNode = NodeOf(FtvGraphicMaps->currentItem());
    LoadCurrentBackground();
    RefreshAreaList();
    ShowSelectionOptions();
    UpdateDesignButtons();
}

void TFrameGraphicMaps::tbtnAddBckgroundImgClick()
{
    if (!FCurrentNode)
        return;
    // Replacing an existing background needs OK; Cancel is the default.
    if (!FCurrentNode->ImgData.isEmpty()) {
        const int answer = halvec::TranslatedMessageDlg(
            halvec::mtWarning, CaricaStringa("Warning"),
            CaricaStringa("Node Has already a background Image") + QStringLiteral(".\r\n") +
                CaricaStringa("Choosing a new image will discard the actual one") + QStringLiteral(".\r\n") +
                CaricaStringa("Are you sure you want to continue?"),
            halvec::mbOK | halvec::mbCancel, halvec::mbCancel, AppLanguage());
        if (answer != halvec::mrOk)
            return;
    }
    QFileDialog dialog(this, CaricaStringa("Select Background Image"));
    dialog.setNameFilters(QtFilter().split(QStringLiteral(";;")));
    // The third filter is preselected, and only an existing file can be chosen.
    dialog.selectNameFilter(dialog.nameFilters().value(2));
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    LoadBackgroundFile(dialog.selectedFiles().front());
}

bool TFrameGraphicMaps::LoadBackgroundFile(const QString &fileName)
{
    if (!FCurrentNode || !FCurrentNode->loadImageFromFile(fileName))
        return false;
    const QSize area = FsbBody->viewport()->size();
    const int width = FCurrentNode->ImgSize.x();
    const int height = FCurrentNode->ImgSize.y();
    if (width > area.width() || height > area.height()) {
        const int answer = halvec::TranslatedMessageDlg(
            halvec::mtConfirmation, CaricaStringa("Confirmation"),
            CaricaStringa("Image is bigger than the displayed area") + QStringLiteral(".\r\n\r\n") +
                CaricaStringa("Do you want to automatic resize the image to the displayed area keeping the proportions?"),
            halvec::mbYes | halvec::mbNo, halvec::mbNo, AppLanguage());
        if (answer == halvec::mrYes) {
            // The factor is the smaller of the two ratios, so the image fits both ways. For
            // example, 2000x1000 in an 800x600 viewport gives min(0.4, 0.6) = 0.4, so the image
            // becomes 800x400. std::max keeps each side at 1 pixel or more.
            const double factor = std::min(double(area.width()) / width, double(area.height()) / height);
            FCurrentNode->ResizeImage(std::max(1, int(std::lround(width * factor))),
                                      std::max(1, int(std::lround(height * factor))));
        }
    }
    // Objects are clamped to the new picture size whether or not it was resized.
    ClampMapObjects(*FCurrentNode, FCurrentNode->ImgSize.x(), FCurrentNode->ImgSize.y());
    LoadCurrentBackground();
    UpdateDesignButtons();
    return true;
}

bool TFrameGraphicMaps::LoadPointImageFile(const QString &fileName)
{
    if (!FSelectedItem || FSelectedItem->ObjType != E_Gmap_Object_Type::gmotPOINT ||
        !FSelectedItem->loadImageFromFile(fileName))
        return false;
    const int width = FSelectedItem->ImgSize.x();
    const int height = FSelectedItem->ImgSize.y();
    // Only pictures larger than kMaxPointSize on either side are shrunk, keeping their
    // proportions; smaller ones keep their size.
    if (width > kMaxPointSize || height > kMaxPointSize) {
        const double factor = std::min(double(kMaxPointSize) / width, double(kMaxPointSize) / height);
        FSelectedItem->ResizeImage(std::max(1, int(std::lround(width * factor))),
                                   std::max(1, int(std::lround(height * factor))));
    }
    ShowSelectionOptions();
    FpbxMappa->update();
    return true;
}

void TFrameGraphicMaps::tbtnAddAreaClick()
{
    // Drawing starts only with a current map that has a background; any other press of the button
    // ends drawing. The vertices are cleared both ways, so a cancelled outline leaves nothing
    // behind.
    if (FDrawingMode != EDrawingMode::dmDRAWING_AREA && FCurrentNode && !FBackground.isNull()) {
        FDrawingMode = EDrawingMode::dmDRAWING_AREA;
        FAreaPolygon.clear();
    } else {
        FDrawingMode = EDrawingMode::dmNONE;
        FAreaPolygon.clear();
        FlblCoordinates->clear();
    }
    UpdateDesignButtons();
    FpbxMappa->update();
}

void TFrameGraphicMaps::tbtnDeleteObjectClick()
{
    if (!FSelectedItem || !FSelectedItem->parentNode)
        return;
    THalvecGraphicMapNode *gone = FSelectedItem;
    FSelectedItem = nullptr;
    // Erasing the owning unique_ptr frees the object, which is why FSelectedItem is cleared first.
    auto &children = gone->parentNode->ChildNodes;
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [gone](const std::unique_ptr<THalvecGraphicMapNode> &c) { return c.get() == gone; }),
                   children.end());
    RefreshAreaList();
    ShowSelectionOptions();
    UpdateDesignButtons();
    FpbxMappa->update();
}

void TFrameGraphicMaps::CreateAreaFromPolygon()
{
    THalvecGraphicMapNode *root = MapRoot();
    if (FCurrentNode && root)
        zrc::CreateAreaFromPolygon(*FCurrentNode, *root, FAreaPolygon);
    // The vertices are cleared whether or not an area was created.
    FAreaPolygon.clear();
    RefreshAreaList();
}

} // namespace zrc
