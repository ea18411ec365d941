/*
 * Builds and runs a panel's zones page, which has two exclusive views. In design mode a list view
 * shows every zone, and the zone editor in the right-hand area opens for the selected zones. While
 * the poller runs, or in user mode, a grid shows only the zones in use, with their devices. Both
 * views write one shared selection, FIsSelected and FselCount; the assigned lists, the editor and
 * the toolbar gates are all derived from it. FSelecting is raised around programmatic selection
 * changes so that the views' signals do not run the click handlers again. FObjects caches each
 * zone's objects from the last fill, and the grid reuses that cache.
 */
#include "pages/loop/zones_page.h"

#include "pages/loop/device_window.h"
#include "pages/loop/zone_editor.h"

#include "ui/app_text.h"
#include "ui/csv_writer.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/page_factory.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_input_channel.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"

#include "platform/language_mngr.h"
#include "platform/link/polling_thread.h"
#include "platform/model/input_channel.h"
#include "platform/model/loop_device_base.h"
#include "platform/model/zone.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zrc {

using halvec::E_RTSts_Type;
using halvec::TLoopDevice;
using halvec::TNamedIndexed;

namespace {

// Index of the page-kind icon in the shared 20x20 image list.
constexpr int kImg20Zones = 2;

} // namespace

// Creates every widget, model and menu and wires them to the handlers; the menu and tooltip texts
// stay empty until CaricaLingua. The grid's delegate starts with no panel and is replaced in
// LinkPanel.
TFrameZonePage::TFrameZonePage(TWorkspaceHost *frame, QWidget *parent) : TFramePage(parent), FFrame(frame)
{
    InitActionToolbar(false, false, true, true, true, true, true, false, true);
    InitSidePanels(true, kDesignRightWidth, true, true, kDesignBottomHeight, true);
    pbxPageKind()->setPixmap(TguiShared::Instance().img20x20.Pixmap(kImg20Zones));

    FZonesModel = new TZonesListModel(this);
    FlvZones = new QListView(LeftClient());
    FlvZones->setObjectName(QStringLiteral("lvZones"));
    FlvZones->setModel(FZonesModel);
    FlvZones->setViewMode(QListView::ListMode);
    FlvZones->setFlow(QListView::TopToBottom);
    FlvZones->setWrapping(true);
    FlvZones->setResizeMode(QListView::Adjust);
    FlvZones->setUniformItemSizes(true);
    FlvZones->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FlvZones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // FillZoneList, ResetSelection and InvertSelection raise FSelecting, so only user-made changes
    // reach lvZonesClick from here.
    connect(FlvZones->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this]() {
        if (!FSelecting)
            lvZonesClick();
    });

    FpnlGridView = new QWidget(LeftClient());
    FpnlGridView->setObjectName(QStringLiteral("pnlGridView"));
    FGridModel = new TZonesGridModel(this);
    FsgGridView = new QTableView(FpnlGridView);
    FsgGridView->setObjectName(QStringLiteral("sgGridView"));
    FsgGridView->setModel(FGridModel);
    // A null panel here; LinkPanel swaps in a delegate bound to the linked panel.
    FsgGridView->setItemDelegate(new TZoneCellDelegate(nullptr, FsgGridView));
    FsgGridView->horizontalHeader()->hide();
    FsgGridView->verticalHeader()->hide();
    FsgGridView->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    FsgGridView->setShowGrid(false);
    FsgGridView->setSelectionMode(QAbstractItemView::SingleSelection);
    FsgGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FsgGridView->setContextMenuPolicy(Qt::ActionsContextMenu);
    FsgGridView->setMouseTracking(true);
    // The selected zone is the grid's current cell, whether a press of either button or the
    // keyboard put it there, so that the menu's commands act on the zone the user sees marked.
    connect(FsgGridView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // ResetSelection sets an invalid current index, and that change is ignored here as
                // well.
                if (!FSelecting && current.isValid())
                    GridCellChosen(current);
            });
    connect(FsgGridView, &QTableView::pressed, this, [this](const QModelIndex &index) {
        // A press on the current cell changes no current cell; the press that moved it was
        // followed already.
        if (index == FsgGridView->currentIndex() && GridCellIsTheSelection(index))
            return;
        GridCellChosen(index);
    });
    FmniDisableZone = new QAction(FsgGridView);
    FmniDisableZone->setObjectName(QStringLiteral("mniDisableZone"));
    FmniEnableZone = new QAction(FsgGridView);
    FmniEnableZone->setObjectName(QStringLiteral("mniEnableZone"));
    FsgGridView->addAction(FmniDisableZone);
    FsgGridView->addAction(FmniEnableZone);
    connect(FmniEnableZone, &QAction::triggered, this, [this]() { mniEnableDisableZoneClick(1); });
    connect(FmniDisableZone, &QAction::triggered, this, [this]() { mniEnableDisableZoneClick(2); });
    // The filter catches the grid's resizes so that the column widths follow the view's width.
    FsgGridView->installEventFilter(this);
    auto *gridLayout = new QVBoxLayout(FpnlGridView);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(FsgGridView);

    auto *leftLayout = new QVBoxLayout(LeftClient());
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(FlvZones);
    leftLayout->addWidget(FpnlGridView);

    auto *assigned = new QWidget(pnlBottom());
    assigned->setObjectName(QStringLiteral("gpnlAssignedStuff"));
    FgbAssignedDevices = new QGroupBox(assigned);
    FgbAssignedDevices->setObjectName(QStringLiteral("gbAssignedDevices"));
    FgbAssignedOutputs = new QGroupBox(assigned);
    FgbAssignedOutputs->setObjectName(QStringLiteral("gbAssignedOutputs"));
    FAssDevicesModel = new TAssignedListModel(this);
    FAssOutputsModel = new TAssignedListModel(this);
    FlvAssDevices = new QListView(FgbAssignedDevices);
    FlvAssDevices->setObjectName(QStringLiteral("lvAssDevices"));
    FlvAssDevices->setModel(FAssDevicesModel);
    // The delegate gets a callable rather than a flag, so each paint asks whether the poller runs
    // at that moment.
    FlvAssDevices->setItemDelegate(new TAssignedDeviceDelegate([this]() { return PollerRunning(); }, FlvAssDevices));
    FlvAssOutputs = new QListView(FgbAssignedOutputs);
    FlvAssOutputs->setObjectName(QStringLiteral("lvAssOutputs"));
    FlvAssOutputs->setModel(FAssOutputsModel);
    FpumAssignedDevicesList = new QMenu(this);
    FpumAssignedDevicesList->setObjectName(QStringLiteral("pumAssignedDevicesList"));
    FDeviceDetails1 = FpumAssignedDevicesList->addAction(QString(), this, [this]() { OpenDeviceDetails(); });
    FDeviceDetails1->setObjectName(QStringLiteral("DeviceDetails1"));
    FDeviceGraph1 = FpumAssignedDevicesList->addAction(QString(), this, [this]() { OpenDeviceGraph(); });
    FDeviceGraph1->setObjectName(QStringLiteral("DeviceGraph1"));
    FDisableDevice1 = FpumAssignedDevicesList->addAction(QString(), this, [this]() { EnableDisableDeviceClick(2); });
    FDisableDevice1->setObjectName(QStringLiteral("DisableDevice1"));
    FEnableDevice1 = FpumAssignedDevicesList->addAction(QString(), this, [this]() { EnableDisableDeviceClick(1); });
    FEnableDevice1->setObjectName(QStringLiteral("EnableDevice1"));
    // The entries are enabled or disabled for the selected entry just before the menu shows.
    connect(FpumAssignedDevicesList, &QMenu::aboutToShow, this, [this]() { pumAssignedDevicesListPopup(); });
    FlvAssDevices->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FlvAssDevices, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // For a scroll area the request's point is in viewport coordinates, hence the mapping from
        // the viewport.
        FpumAssignedDevicesList->popup(FlvAssDevices->viewport()->mapToGlobal(at));
    });
    // Gives each assigned list a margin layout inside its own group box.
    for (QListView *list : {FlvAssDevices, FlvAssOutputs}) {
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setUniformItemSizes(true);
        auto *box = new QVBoxLayout(list->parentWidget());
        box->setContentsMargins(4, 2, 4, 4);
        box->addWidget(list);
    }
    auto *assignedLayout = new QHBoxLayout(assigned);
    assignedLayout->setContentsMargins(2, 2, 2, 2);
    assignedLayout->addWidget(FgbAssignedDevices, 1);
    assignedLayout->addWidget(FgbAssignedOutputs, 1);
    auto *bottomLayout = new QVBoxLayout(pnlBottom());
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(assigned);

    // The menu entries get their texts in CaricaLingua; their enabling is set in UpdateToolbar.
    QMenu *upload = ActionMenu(tbtn5Upload);
    FUploadAll2 = upload->addAction(QString());
    FUploadAll2->setObjectName(QStringLiteral("UploadAll2"));
    FUploadSelection1 = upload->addAction(QString());
    FUploadSelection1->setObjectName(QStringLiteral("UploadSelection1"));
    QMenu *download = ActionMenu(tbtn6Download);
    FDownloadSelected1 = download->addAction(QString());
    FDownloadSelected1->setObjectName(QStringLiteral("DownloadSelected1"));
    FDownloadAll1 = download->addAction(QString());
    FDownloadAll1->setObjectName(QStringLiteral("DownloadAll1"));
    QMenu *select = ActionMenu(tbtn7Selection);
    FpumSel0All = select->addAction(QString());
    FpumSel0All->setObjectName(QStringLiteral("pumSel0All"));
    FpumSel1Invert = select->addAction(QString());
    FpumSel1Invert->setObjectName(QStringLiteral("pumSel1Invert"));

    connect(ActionButton(tbtn3Copy), &QToolButton::clicked, this, [this]() { tbtn3CopyClick(); });
    connect(ActionButton(tbtn4Paste), &QToolButton::clicked, this, [this]() { tbtn4PasteClick(); });
    // A plain click on the read button reads all zones.
    connect(ActionButton(tbtn5Upload), &QToolButton::clicked, this, [this]() { ReadZones(true); });
    connect(FUploadAll2, &QAction::triggered, this, [this]() { ReadZones(true); });
    connect(FUploadSelection1, &QAction::triggered, this, [this]() { ReadZones(false); });
    // A plain click on the send button sends only the selected zones.
    connect(ActionButton(tbtn6Download), &QToolButton::clicked, this, [this]() { SendZones(false); });
    connect(FDownloadSelected1, &QAction::triggered, this, [this]() { SendZones(false); });
    connect(FDownloadAll1, &QAction::triggered, this, [this]() { SendZones(true); });
    connect(ActionButton(tbtn7Selection), &QToolButton::clicked, this, [this]() { SelectAll(); });
    connect(FpumSel0All, &QAction::triggered, this, [this]() { SelectAll(); });
    connect(FpumSel1Invert, &QAction::triggered, this, [this]() { InvertSelection(); });
    connect(ActionButton(tbtn9Print), &QToolButton::clicked, this, [this]() { tbtn9PrintClick(); });
}

TFrameZonePage::~TFrameZonePage()
{
    FIsSelected.clear();
}

// Sizes the selection to the new panel's zone count, all unselected, or to zero when no panel is
// given. The grid's delegate is deleted and recreated so that it paints against this panel.
void TFrameZonePage::LinkPanel(TZRPanel *PnlTolink)
{
    TFramePage::LinkPanel(PnlTolink);
    FIsSelected.assign(PnlTolink ? PnlTolink->ZONES_NUM() : 0, false);
    delete FsgGridView->itemDelegate();
    FsgGridView->setItemDelegate(new TZoneCellDelegate(PnlTolink, FsgGridView));
}

// True only with a linked panel whose poller thread exists and reports tsRUNNING.
bool TFrameZonePage::PollerRunning() const
{
    const TZRPanel *panel = linkedPanel();
    return panel && panel->RtPollerThread() && panel->RtPollerThread()->ThreadStatus() == halvec::tsRUNNING;
}

// Empty without a panel; otherwise one element per zone index, as ZoneObjectsByZone builds it.
std::vector<std::vector<TNamedIndexed *>> TFrameZonePage::ZoneObjects() const
{
    if (!linkedPanel())
        return {};
    return ZoneObjectsByZone(*linkedPanel());
}

// The grid replaces the list while the poller runs or the installation is in user mode. The right
// panel, which holds the zone editor, is hidden together with the list.
void TFrameZonePage::ComputeVisibility()
{
    const auto *installation = dynamic_cast<const TZRInstallation *>(linkedInstallation());
    const bool userMode = installation && installation->WorkingMode() == halvec::EWorkingMode::wmUSER_MODE;
    FGridShown = PollerRunning() || userMode;
    FlvZones->setVisible(!FGridShown);
    FpnlGridView->setVisible(FGridShown);
    pnlRight()->setVisible(!FGridShown);
    pnlRightHider()->setVisible(!FGridShown);
}

// Makes one cell per zone that has objects and a raw zone, in zone order, so cell positions skip
// the unused zones.
void TFrameZonePage::BuildGrid()
{
    TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    // Reuses the objects of the last fill unless their count no longer matches the panel's zone
    // count.
    if (FObjects.size() != static_cast<size_t>(panel->ZONES_NUM()))
        FObjects = ZoneObjects();
    const auto &objects = FObjects;
    const QStringList &texts = FZoneList;
    std::vector<TZonesGridModel::SCell> cells;
    for (int z = 0; z < panel->ZONES_NUM(); ++z) {
        const auto &list = objects[static_cast<size_t>(z)];
        if (list.empty())
            continue;
        TZonesGridModel::SCell cell;
        cell.zone = panel->GetRawZone(z);
        if (!cell.zone)
            continue;
        cell.text = texts.value(z);
        // A device counts once per cell. Channels resolve to their loop device, and output
        // channels resolve to theirs only when they are of type otOUTPUT_MODULE. Other objects add
        // no device.
        for (TNamedIndexed *object : list) {
            TLoopDevice *device = nullptr;
            if (auto *d = dynamic_cast<TLoopDevice *>(object))
                device = d;
            else if (dynamic_cast<TZRDigitalInputChannel *>(object))
                device = DeviceOfObject(object);
            else if (auto *out = dynamic_cast<TZROutChannel *>(object);
                     out && out->OutputType() == halvec::EOutput_Type::otOUTPUT_MODULE)
                device = DeviceOfObject(object);
            if (device && std::find(cell.devices.begin(), cell.devices.end(), device) == cell.devices.end())
                cell.devices.push_back(device);
        }
        cells.push_back(std::move(cell));
    }
    // At most kGridColumns columns, but never more than there are cells: with 3 zones in use the
    // grid has 3 columns, and with 20 it has 8.
    const int columns = qMin<int>(static_cast<int>(cells.size()), kGridColumns);
    FGridModel->SetCells(std::move(cells), columns);
    pnlGridViewResize();
}

bool TFrameZonePage::eventFilter(QObject *watched, QEvent *event)
{
    // Column widths are recomputed only while the grid is the visible view; the event always goes
    // on to the base filter.
    if (watched == FsgGridView && event->type() == QEvent::Resize && FGridShown)
        pnlGridViewResize();
    return TFramePage::eventFilter(watched, event);
}

void TFrameZonePage::pnlGridViewResize()
{
    const int columns = FGridModel->Columns();
    // Returns early with no cells, which also avoids a division by zero.
    if (columns <= 0)
        return;
    // Splits the view's width, less 35 pixels, between the columns and clamps the result to
    // 80..100. A width of 835 with 8 columns gives 100; a width of 500 gives 58, which is raised
    // to 80.
    const int width = qBound(80, (FsgGridView->width() - 35) / columns, 100);
    for (int c = 0; c < columns; ++c)
        FsgGridView->setColumnWidth(c, width);
}

// Reloads every text from the language manager. It ends with UpdateToolbar because the read and
// send tooltips depend on the poller state.
void TFrameZonePage::CaricaLingua()
{
    TFramePage::CaricaLingua();
    SetTitle(CaricaStringa("Panel Zones").toUpper());
    FgbAssignedDevices->setTitle(CaricaStringa("Assigned devices"));
    FgbAssignedOutputs->setTitle(CaricaStringa("Assigned panel outputs"));
    ActionButton(tbtn3Copy)->setToolTip(
        BalloonHintText(CaricaStringa("Copy"), CaricaStringa("Copy selected element to clipboard"), img16::kHintInfo));
    ActionButton(tbtn4Paste)->setToolTip(
        BalloonHintText(CaricaStringa("Paste"), CaricaStringa("Paste clipboard content"), img16::kHintInfo));
    ActionButton(tbtn7Selection)
        ->setToolTip(BalloonHintText(CaricaStringa("Selection"), CaricaStringa("Select all or invert selection"),
                                     img16::kHintInfo));
    ActionButton(tbtn9Print)->setToolTip(BalloonHintText(
        CaricaStringa("Print to file"), CaricaStringa("Print Zones Configuration to a file"), img16::kHintInfo));
    FUploadAll2->setText(CaricaStringa("Read All"));
    FUploadSelection1->setText(CaricaStringa("Read Selection"));
    FDownloadAll1->setText(CaricaStringa("Send All"));
    FDownloadSelected1->setText(CaricaStringa("Send Selection"));
    FpumSel0All->setText(CaricaStringa("Select All"));
    FpumSel1Invert->setText(CaricaStringa("Invert Selection"));
    FmniDisableZone->setText(CaricaStringa("Disable Zone"));
    FmniEnableZone->setText(CaricaStringa("Enable Zone"));
    FDeviceDetails1->setText(CaricaStringa("Device Details"));
    FDeviceGraph1->setText(CaricaStringa("Device Graph"));
    FEnableDevice1->setText(CaricaStringa("Enable"));
    FDisableDevice1->setText(CaricaStringa("Disable"));
    UpdateToolbar();
}

// Rebuilds the zone texts, the object cache and every row. A row is bold when its zone has
// objects, and enabled when its raw zone exists and is enabled.
void TFrameZonePage::FillZoneList()
{
    TZRPanel *panel = linkedPanel();
    std::vector<TZonesListModel::SRow> rows;
    if (panel) {
        FZoneList = panel->CreateZonesList();
        FObjects = ZoneObjects();
        const auto &objects = FObjects;
        // The raw zones are read under the panel's model mutex.
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        rows.reserve(static_cast<size_t>(panel->ZONES_NUM()));
        for (int z = 0; z < panel->ZONES_NUM(); ++z) {
            const halvec::TZone *zone = panel->GetRawZone(z);
            rows.push_back({FZoneList.value(z), !objects[static_cast<size_t>(z)].empty(), zone && zone->enabled()});
        }
    } else {
        FZoneList.clear();
    }
    // Resetting the rows clears the list's selection, and FSelecting keeps that from running
    // lvZonesClick.
    FSelecting = true;
    FZonesModel->SetRows(std::move(rows));
    FSelecting = false;
    FitListColumns();
}

// Every column is as wide as the widest text in bold, with at least 40 pixels, plus 16 pixels; 120
// pixels of text gives a 136-pixel column.
void TFrameZonePage::FitListColumns()
{
    // Every column as wide as the widest text, in bold, so that no name is cut short.
    QFont bold = FlvZones->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int width = 40;
    for (const TZonesListModel::SRow &row : FZonesModel->Rows())
        width = qMax(width, metrics.horizontalAdvance(row.text));
    FlvZones->setGridSize(QSize(width + 16, metrics.height() + 2));
}

// Builds the same rows as FillZoneList but changes the existing rows in place instead of resetting
// the model. The list is disabled while the rows change and is repainted at the end.
void TFrameZonePage::AggiornaLista()
{
    TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    FlvZones->setEnabled(false);
    FZoneList = panel->CreateZonesList();
    FObjects = ZoneObjects();
    const auto &objects = FObjects;
    std::vector<TZonesListModel::SRow> rows;
    {
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        for (int z = 0; z < panel->ZONES_NUM(); ++z) {
            const halvec::TZone *zone = panel->GetRawZone(z);
            rows.push_back({FZoneList.value(z), !objects[static_cast<size_t>(z)].empty(), zone && zone->enabled()});
        }
    }
    FZonesModel->UpdateRows(rows);
    FitListColumns();
    FlvZones->setEnabled(true);
    FlvZones->viewport()->update();
}

// The steps run in this order: the list is filled, the selection and editor are cleared, the grid
// is built if shown, and the toolbar follows the emptied selection.
void TFrameZonePage::DataToForm()
{
    FillZoneList();
    ResetSelection();
    if (FGridShown)
        BuildGrid();
    UpdateToolbar();
}

void TFrameZonePage::FormToData()
{
    // The zone editor writes its controls here; the page holds none of its own.
    if (FselCount > 0 && FZoneEditor && !PollerRunning())
        FZoneEditor->FormToData();
}

void TFrameZonePage::CloseZoneEditor()
{
    // Closed without writing: callers have stored it already, or the zones changed under it.
    if (!FZoneEditor)
        return;
    // The member is cleared before the editor is detached, so nothing reaches a closing editor
    // through it.
    TFrameZona *editor = FZoneEditor;
    FZoneEditor = nullptr;
    // takeWidget detaches the editor from the scroll area without deleting it, and deleteLater
    // defers the deletion to the event loop.
    sbRightScrollArea()->takeWidget();
    editor->hide();
    editor->deleteLater();
}

// Clears both views under FSelecting so that neither click handler runs, then empties the shared
// selection and updates the toolbar.
void TFrameZonePage::ResetSelection()
{
    CloseZoneEditor();
    FSelecting = true;
    FlvZones->clearSelection();
    FsgGridView->clearSelection();
    FsgGridView->setCurrentIndex(QModelIndex());
    FSelecting = false;
    FselCount = 0;
    std::fill(FIsSelected.begin(), FIsSelected.end(), false);
    UpdateToolbar();
}

void TFrameZonePage::ShowZoneEditor()
{
    // The editor of the selected zones, in the right-hand scroll area, linked to every selected
    // zone in zone order; none selected closes it. The old one was stored by the caller.
    CloseZoneEditor();
    TZRPanel *panel = linkedPanel();
    // The grid view has no editor, because the right panel is hidden with it.
    if (FselCount <= 0 || !panel || FGridShown)
        return;
    auto *editor = new TFrameZona;
    editor->InitBehaviour(true, 600, false);
    editor->LinkLangMngr(linkedLang());
    editor->SetParentFrame(this);
    for (const int z : SelectedZones())
        if (TZRZone *zone = panel->Zone(z))
            editor->LinkZone(zone);
    editor->ComputeVisibility();
    sbRightScrollArea()->setWidget(editor);
    FZoneEditor = editor;
    editor->DataToForm();
}

// The selected zone indexes in ascending order.
std::vector<int> TFrameZonePage::SelectedZones() const
{
    std::vector<int> zones;
    for (size_t i = 0; i < FIsSelected.size(); ++i)
        if (FIsSelected[i])
            zones.push_back(static_cast<int>(i));
    return zones;
}

// FormToData comes first: it stores the old editor's controls while FselCount still describes the
// zones that editor was linked to. ShowZoneEditor then closes that editor without writing.
void TFrameZonePage::lvZonesClick()
{
    FormToData();
    const QItemSelectionModel *selection = FlvZones->selectionModel();
    std::fill(FIsSelected.begin(), FIsSelected.end(), false);
    FselCount = 0;
    // Rebuilds the selection from the view's selected rows, skipping rows out of range and rows
    // already counted.
    for (const QModelIndex &index : selection->selectedIndexes())
        if (index.row() >= 0 && index.row() < static_cast<int>(FIsSelected.size()) && !FIsSelected[index.row()]) {
            FIsSelected[static_cast<size_t>(index.row())] = true;
            ++FselCount;
        }
    UpdateToolbar();
    ShowZoneEditor();
    FillAssignedLists();
}

void TFrameZonePage::SelectAll()
{
    // The selection commands act only on the list, never on the grid.
    if (FGridShown)
        return;
    FlvZones->selectAll();
    lvZonesClick();
}

void TFrameZonePage::InvertSelection()
{
    if (FGridShown)
        return;
    // One range from the first row to the last, toggled in one step under FSelecting, so
    // lvZonesClick runs once, after all rows have flipped.
    QItemSelection all(FZonesModel->index(0), FZonesModel->index(FZonesModel->rowCount() - 1));
    FSelecting = true;
    FlvZones->selectionModel()->select(all, QItemSelectionModel::Toggle);
    FSelecting = false;
    lvZonesClick();
}

void TFrameZonePage::GridCellChosen(const QModelIndex &index)
{
    // A cell chosen while the workspace is busy changes nothing; the busy guard is held until the
    // lists and menu are updated.
    if (WorkspaceBusy())
        return;
    TBusyGuard busy;
    std::fill(FIsSelected.begin(), FIsSelected.end(), false);
    FselCount = 0;
    // A cell selects exactly its own zone; a grid position with no cell clears both the selection
    // and the view's marking.
    if (const TZonesGridModel::SCell *cell = FGridModel->Cell(index)) {
        FIsSelected[static_cast<size_t>(cell->zone->Idx())] = true;
        FselCount = 1;
    } else {
        FsgGridView->clearSelection();
    }
    FillAssignedLists();
    UpdateGridPopup();
}

// A position with no cell matches an empty selection, and a cell matches when its zone is the one
// selected zone.
bool TFrameZonePage::GridCellIsTheSelection(const QModelIndex &index) const
{
    const TZonesGridModel::SCell *cell = FGridModel->Cell(index);
    if (!cell)
        return FselCount == 0;
    const int zone = cell->zone->Idx();
    return FselCount == 1 && zone >= 0 && zone < static_cast<int>(FIsSelected.size()) &&
           FIsSelected[static_cast<size_t>(zone)];
}

void TFrameZonePage::UpdateGridPopup()
{
    const auto *installation = dynamic_cast<const TZRInstallation *>(linkedInstallation());
    const bool userMode = installation && installation->WorkingMode() == halvec::EWorkingMode::wmUSER_MODE;
    // The enable and disable commands need the live view, whether real time or user mode, and
    // exactly one selected zone.
    const bool on = (PollerRunning() || userMode) && FselCount == 1;
    FmniEnableZone->setEnabled(on);
    FmniDisableZone->setEnabled(on);
}

// Both lists stay empty unless exactly one zone is selected.
void TFrameZonePage::FillAssignedLists()
{
    std::vector<SAssignedEntry> devices;
    std::vector<SAssignedEntry> outputs;
    TZRPanel *panel = linkedPanel();
    if (panel && FselCount == 1) {
        const std::vector<int> selected = SelectedZones();
        if (const halvec::TZone *zone = selected.empty() ? nullptr : panel->GetRawZone(selected.front()))
            for (TNamedIndexed *object : zone->CreateObjectsList()) {
                SAssignedEntry entry{AssignedObjectText(object), object, DeviceOfObject(object)};
                // Panel outputs go to the outputs list. Other objects are listed as devices only
                // when they resolve to a loop device, and the rest are left out.
                if (dynamic_cast<TZRPanelOut *>(object))
                    outputs.push_back(std::move(entry));
                else if (entry.device)
                    devices.push_back(std::move(entry));
            }
    }
    FAssDevicesModel->SetEntries(std::move(devices));
    FAssOutputsModel->SetEntries(std::move(outputs));
}

void TFrameZonePage::UpdateToolbar()
{
    const bool running = PollerRunning();
    // No core instance means no clipboard, and paste stays disabled.
    const halvec::TXmlClipboard *clipboard = TZRCCore::Instance() ? &TZRCCore::Instance()->AppClipboard() : nullptr;
    // Copy needs exactly one selected zone. Paste needs clipboard content tagged kClipboardTag and
    // at least one selected zone. Both need the poller to be stopped.
    ActionButton(tbtn3Copy)->setEnabled(FselCount == 1 && !running);
    ActionButton(tbtn4Paste)->setEnabled(clipboard && clipboard->ClipboardPastable(kClipboardTag) && FselCount > 0 &&
                                         !running);
    ActionButton(tbtn5Upload)->setEnabled(!running);
    ActionButton(tbtn6Download)->setEnabled(!running);
    // The tooltips need the language manager and explain why reading and sending are off during
    // real time.
    if (linkedLang()) {
        const QString notInRealTime = CaricaStringa("Operation not possible during Real Time");
        ActionButton(tbtn5Upload)
            ->setToolTip(running ? BalloonHintText(CaricaStringa("Read Zones"), notInRealTime, img16::kHintNotInRealTime)
                                 : BalloonHintText(CaricaStringa("Read Zones"),
                                                   CaricaStringa("Reads Zones configuration from Panel"),
                                                   img16::kHintInfo));
        ActionButton(tbtn6Download)
            ->setToolTip(running ? BalloonHintText(CaricaStringa("Send Zone(s)"), notInRealTime,
                                                   img16::kHintNotInRealTime)
                                 : BalloonHintText(CaricaStringa("Send Zone(s)"),
                                                   CaricaStringa("Sends selected zone(s) to Panel"), img16::kHintInfo));
    }
    FDownloadSelected1->setEnabled(FselCount > 0 && !running);
    // The selection button works only on the list view.
    ActionButton(tbtn7Selection)->setEnabled(!FGridShown);
    UpdateGridPopup();
}

void TFrameZonePage::CaricaGriglia()
{
    // The refresh keeps the current cell: it is the selected zone, which the red frame marks and
    // the zone commands act on, and where the keyboard goes on from.
    FsgGridView->viewport()->update();
    FlvAssDevices->viewport()->update();
    FlvAssOutputs->viewport()->update();
    // Runs the pending repaints now rather than on the next pass of the event loop.
    QCoreApplication::processEvents();
}


TFramePageSimple *NewZonesPage(TWorkspaceHost *frame)
{
    // The host is both the page's workspace frame and its Qt parent.
    return new TFrameZonePage(frame, frame);
}

} // namespace zrc
