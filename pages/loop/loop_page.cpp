/*
 * Shows the devices of one physical loop, either as a sortable list or as a grid of address cells,
 * with an editor for the selected devices in the right panel and the loading tabs below. The grid
 * is forced while the panel's real-time poller runs, and the user can switch views otherwise. The
 * selection is kept as one flag per slot in FIsSelected (slot = address − 1) plus the count
 * FselCount. The list's selection, the grid's current cell and the editor are rebuilt from those
 * flags, and FSyncing mutes the views' selection signals while the page changes them itself.
 * FormToData runs before any change of selection, view or loop content, so the editor's controls
 * are stored before the editor is freed. Adding, removing, pasting and moving devices reload the
 * grid and the list and refresh the loop's text in the workspace tree.
 */
#include "pages/loop/loop_page.h"
#include "pages/loop/device_window.h"

#include "pages/loop/add_device_dialog.h"
#include "pages/loop/loop_device_editor.h"
#include "pages/loop/loop_loading_frame.h"
#include "pages/loop/loop_views.h"
#include "pages/page_factory.h"

#include "ui/app_text.h"
#include "ui/csv_writer.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/stuff_factory.h"
#include "family/trigger_points.h"
#include "family/zr_data_mapper.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/link/polling_thread.h"
#include "platform/model/installation.h"
#include "platform/model/mcu_firmware.h"
#include "platform/user_prompt.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceSub_Type;

namespace {

// Wraps BalloonHintText and uses the info image unless a caller passes another one, such as the
// not-in-real-time image in UpdateToolbar.
QString Hint(const QString &title, const QString &description, int image = img16::kHintInfo)
{
    return BalloonHintText(title, description, image);
}

// The channel that stands for a device's remote-indicator output in the page's lists of
// triggered outputs.
constexpr uint8_t kRemoteLedChannel = 253;

// The outputs that a device at the point would trigger, as the panel lists them, and the
// remote-indicator outputs too: those follow a device that moves and are emptied with one that
// goes like every other output, so the user is told of them as well. They come in device order,
// each after the device's other outputs.
std::vector<halvec::SDeviceRef> OutputsNamingThePoint(const TZRPanel &panel, const halvec::SDeviceRef &point)
{
    // The search starts from the panel's own list of triggered outputs. It then walks every slot
    // of every logic loop and looks for a programmable remote LED output whose trigger list names
    // the point.
    std::vector<halvec::SDeviceRef> outputs = panel.GetOutputsTriggeredByThePoint(point);
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        const TZRLogicLoop *loop = panel.LogicLoop(l);
        if (!loop)
            continue;
        for (int slot = 0; slot < loop->MAX_DEVICES_NUM(); ++slot) {
            const TZRLoopDevice *device = loop->Device(slot);
            const TZRRemoteLedOut *led = device ? device->RemoteLedOutput() : nullptr;
            if (!led || !led->IsProgrammable())
                continue;
            const bool named = std::any_of(led->triggerDevices.begin(), led->triggerDevices.end(),
                                           [&](const halvec::SDeviceRef &t) {
                                               // The channel is not compared, so a trigger that
                                               // names any channel of the point's loop and address
                                               // counts.
                                               return t.logicloopIdx == point.logicloopIdx && t.Address == point.Address;
                                           });
            if (!named)
                continue;
            // The reference is one-based (loop l + 1, address slot + 1), the same numbering as the
            // point built in TriggeredOutputLines.
            const halvec::SDeviceRef ref{static_cast<uint8_t>(l + 1), static_cast<uint16_t>(slot + 1), kRemoteLedChannel};
            // After the last output of the same device or of a device before it.
            auto at = std::find_if(outputs.begin(), outputs.end(), [&](const halvec::SDeviceRef &o) {
                // Finds the first output of a later loop, or of a higher address in the same loop,
                // and inserts the LED before it. Example: the list (1,5,0), (1,5,1), (1,9,0) and
                // the LED reference (1,5,253) first match at (1,9,0), so the LED becomes the third
                // entry, after both channels of address 5. With no match the LED is appended.
                return o.logicloopIdx > ref.logicloopIdx ||
                       (o.logicloopIdx == ref.logicloopIdx && o.Address > ref.Address);
            });
            outputs.insert(at, ref);
        }
    }
    return outputs;
}

halvec::TVersionNumber MainFirmwareOf(const TZRPanel &panel)
{
    // Without a main-controller firmware the device factory is given version "0.0".
    const halvec::TMcuFirmware *main = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    return main ? main->Version() : halvec::TVersionNumber(QStringLiteral("0.0"));
}

// The grid's tool tip: the address and name of the device under the mouse, with the channels
// of an input/output module.
class TGridTipFilter : public QObject
{
public:
    // The filter is parented to the grid and is destroyed with it. labelsShown is called at each
    // tool-tip event, so the Labels toggle takes effect at once.
    TGridTipFilter(QTableView *grid, std::function<bool()> labelsShown)
        : QObject(grid), FGrid(grid), FLabelsShown(std::move(labelsShown))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only tool-tip events are handled here; returning false lets every other event reach the
        // viewport.
        if (event->type() != QEvent::ToolTip)
            return false;
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = FGrid->indexAt(help->pos());
        const auto *model = qobject_cast<const TLoopGridModel *>(FGrid->model());
        const SLoopCell *cell = model && index.isValid() ? model->Cell(index.row(), index.column()) : nullptr;
        // No tip appears when labels are off, when the mouse is over no cell or a non-device cell,
        // or when the cell's address is beyond the model's capacity. Returning true keeps the
        // viewport from showing a tip of its own.
        if (!FLabelsShown() || !cell || cell->kind != SLoopCell::Device || cell->address > model->Capacity()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The text is "address: name" followed by the cell's channel lines as the grid model built
        // them.
        QToolTip::showText(help->globalPos(),
                           QString::number(cell->address) + QStringLiteral(": ") + cell->name + cell->channelLines,
                           FGrid);
        return true;
    }

private:
    QTableView *FGrid;
    std::function<bool()> FLabelsShown;
};

} // namespace

// Creates the page for the page factory; loopIndex is the absolute physical loop number used in
// the title and by LinkPanel.
TFramePageSimple *NewLoopPage(TWorkspaceHost *frame, uint8_t loopIndex)
{
    return new TFrameLoopPage(loopIndex, frame);
}

// FInstallation keeps the frame given here as the fallback for Installation(). The controls and
// menus are built before the tool bar and side panels are set up, and FitRightPanel sizes the
// right panel last.
TFrameLoopPage::TFrameLoopPage(uint8_t phiLoopIdx, TWorkspaceHost *frame)
    : TFramePage(frame), FphiLoopIdx(phiLoopIdx), FInstallation(frame)
{
    setObjectName(QStringLiteral("FrameLoopPage"));
    pbxPageKind()->setPixmap(TguiShared::Instance().img20x20.Pixmap(1));
    BuildControls();
    BuildMenus();
    InitActionToolbar(true, true, true, true, true, true, true, true, true);
    InitSidePanels(true, kDesignRightWidth, true, true, kDesignBottomHeight, true);
    FitRightPanel();
}

// FreeDeviceEditor defers deletion of the editor, so an editor that is still handling an event is
// not destroyed at once.
TFrameLoopPage::~TFrameLoopPage()
{
    FreeDeviceEditor();
    FIsSelected.clear();
    Flloop = nullptr;
}

// Prefers the current parent frame when it is a workspace host, because the page may have been
// reparented since construction.
TWorkspaceHost *TFrameLoopPage::Installation() const
{
    if (auto *frame = dynamic_cast<TWorkspaceHost *>(ParentFrame()))
        return frame;
    return FInstallation;
}

void TFrameLoopPage::BuildControls()
{
    // The list selects whole rows, allows extended selection and has no in-place editing. Each row
    // stands for one device and carries its address under Qt::UserRole.
    FpnlViews = new QWidget(LeftClient());
    FlvDevices = new QTableView(FpnlViews);
    FlvDevices->setObjectName(QStringLiteral("lvDevices"));
    FListModel = new TLoopListModel(this);
    FlvDevices->setModel(FListModel);
    FlvDevices->setSelectionBehavior(QAbstractItemView::SelectRows);
    FlvDevices->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FlvDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FlvDevices->setShowGrid(true);
    FlvDevices->setIconSize(QSize(20, 20));
    FlvDevices->verticalHeader()->setVisible(false);
    FlvDevices->verticalHeader()->setDefaultSectionSize(22);
    FlvDevices->horizontalHeader()->setSectionsClickable(true);
    FlvDevices->horizontalHeader()->setHighlightSections(false);
    FlvDevices->setWordWrap(false);
    // Selection changes made by the page itself (SyncListSelection, ResetSelection, model reloads)
    // happen with FSyncing set. Without that guard they would re-enter lvDevicesClick, which
    // stores the editor and rebuilds it.
    connect(FlvDevices->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!FSyncing)
            lvDevicesClick();
    });
    // A click on a header sorts by that column; a second click on the same column reverses the
    // order (SortList).
    connect(FlvDevices->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrameLoopPage::SortList);

    FpnlGridView = new QWidget(FpnlViews);
    FpnlGridView->setObjectName(QStringLiteral("pnlGridView"));
    // The grid uses one selectable cell at a time and square cells of kCellSize. Headers are
    // hidden because each cell's position alone gives the slot: slot = row × kGridColumns +
    // column.
    FsgGridView = new QTableView(FpnlGridView);
    FsgGridView->setObjectName(QStringLiteral("sgGridView"));
    FGridModel = new TLoopGridModel(this);
    FGridDelegate = new TLoopGridDelegate(this);
    FsgGridView->setModel(FGridModel);
    FsgGridView->setItemDelegate(FGridDelegate);
    FsgGridView->setSelectionMode(QAbstractItemView::SingleSelection);
    FsgGridView->setSelectionBehavior(QAbstractItemView::SelectItems);
    FsgGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FsgGridView->horizontalHeader()->setVisible(false);
    FsgGridView->verticalHeader()->setVisible(false);
    FsgGridView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FsgGridView->verticalHeader()->setDefaultSectionSize(kCellSize);
    FsgGridView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FsgGridView->horizontalHeader()->setDefaultSectionSize(kCellSize);
    FsgGridView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter is installed on the viewport, which is where the table's tool-tip events arrive.
    FsgGridView->viewport()->installEventFilter(new TGridTipFilter(FsgGridView, [this] { return FShowLabels; }));
    // The page's selection is the grid's current cell, however it got there: a press of either
    // button, or the arrow, page and home/end keys. The editor, the tool bar and the pop-up menu
    // then act on the cell the user sees highlighted.
    connect(FsgGridView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Moving the current cell with the keyboard selects it like a click does, unless
                // the page is moving it itself.
                if (!FSyncing && current.isValid())
                    FollowGridCell(current);
            });
    // A press on the cell that is already current emits no currentChanged signal, so the press is
    // followed too. FollowGridCell ignores the second call when a press has also changed the
    // current cell.
    connect(FsgGridView, &QTableView::pressed, this, [this](const QModelIndex &index) { FollowGridCell(index); });
    // A double click opens the editor for the selection that the press has just set.
    connect(FsgGridView, &QTableView::doubleClicked, this, [this] { ShowDeviceEditor(); });
    connect(FsgGridView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The right button's press has made the cell under the mouse current; the menu key
        // opens the menu for the current cell.
        const QModelIndex current = FsgGridView->currentIndex();
        if (current.isValid())
            FollowGridCell(current);
        // The enabled states are set before the menu pops up; the aboutToShow connection in
        // BuildMenus sets them again.
        pumRtGridPopup();
        // When the mouse is not inside the current cell (the menu key was used), the menu opens at
        // that cell's centre; otherwise it opens at the mouse.
        const QModelIndex shownAt = current.isValid() ? current : FsgGridView->indexAt(at);
        const QPoint where = shownAt.isValid() && !FsgGridView->visualRect(shownAt).contains(at)
                                 ? FsgGridView->visualRect(shownAt).center()
                                 : at;
        FpumRtGrid->popup(FsgGridView->viewport()->mapToGlobal(where));
    });
    auto *gridLayout = new QVBoxLayout(FpnlGridView);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(FsgGridView);
    // The page watches the grid panel's resize events and fits the column widths to the new width
    // (eventFilter).
    FpnlGridView->installEventFilter(this);

    FpnlVertToolbar = new QWidget(LeftClient());
    FpnlVertToolbar->setObjectName(QStringLiteral("pnlVertToolbar"));
    FtbGridOptions = new QToolBar(FpnlVertToolbar);
    FtbGridOptions->setObjectName(QStringLiteral("tbGridOptions"));
    FtbGridOptions->setOrientation(Qt::Vertical);
    FtbGridOptions->setIconSize(QSize(20, 20));
    const TguiShared &shared = TguiShared::Instance();
    struct SToggle
    {
        const char *name;
        int image;
        bool *flag;
    };
    // Each toggle flips the page flag it points to. The order here matches flags[] in
    // UpdateToolbar and toggleHints in CaricaLingua, which are indexed in parallel; entries 3 and
    // 4 (outputs, inputs) are shown only in real time.
    const SToggle toggles[] = {{"tbtnShowImages", 60, &FShowPicture},
                               {"tbtnShowLabels", 22, &FShowLabels},
                               {"tbtnShowDirtyLevels", 38, &FShowDL},
                               {"tbtnShowOutputChannels", 19, &FShowOutputs},
                               {"tbtnShowInputChannels", 20, &FShowInputs}};
    for (const SToggle &toggle : toggles) {
        QAction *action = FtbGridOptions->addAction(shared.img20x20.Icon(toggle.image), QString());
        action->setObjectName(QString::fromLatin1(toggle.name));
        action->setCheckable(true);
        action->setChecked(true);
        bool *flag = toggle.flag;
        // All four grid flags are copied into the model's options at every toggle. FShowLabels is
        // not part of the options; the tool-tip filter reads it instead.
        connect(action, &QAction::toggled, this, [this, flag](bool down) {
            *flag = down;
            SGridOptions options = FGridModel->Options();
            options.showPicture = FShowPicture;
            options.showDirt = FShowDL;
            options.showInputs = FShowInputs;
            options.showOutputs = FShowOutputs;
            FGridModel->SetOptions(options);
        });
        FGridToggles.push_back(action);
    }
    FtbGridList = new QToolBar(FpnlVertToolbar);
    FtbGridList->setObjectName(QStringLiteral("tbGridList"));
    FtbGridList->setOrientation(Qt::Vertical);
    FtbtnListGrid = new QToolButton(FtbGridList);
    FtbtnListGrid->setObjectName(QStringLiteral("tbtnListGrid"));
    FtbtnListGrid->setIconSize(QSize(20, 20));
    FtbGridList->addWidget(FtbtnListGrid);
    // SwitchView is given the current mode and flips it.
    connect(FtbtnListGrid, &QToolButton::clicked, this, [this] { SwitchView(FGridShown); });
    auto *toolColumn = new QVBoxLayout(FpnlVertToolbar);
    toolColumn->setContentsMargins(0, 0, 0, 0);
    toolColumn->addWidget(FtbGridList);
    toolColumn->addWidget(FtbGridOptions);
    toolColumn->addStretch(1);

    auto *views = new QVBoxLayout(FpnlViews);
    views->setContentsMargins(0, 0, 0, 0);
    views->addWidget(FlvDevices);
    views->addWidget(FpnlGridView);
    auto *client = new QHBoxLayout(LeftClient());
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    client->addWidget(FpnlViews, 1);
    client->addWidget(FpnlVertToolbar);

    // The loop-loading tabs under the views.
    FLoopLoadingArea = new QVBoxLayout(pnlBottom());
    FLoopLoadingArea->setContentsMargins(0, 0, 0, 0);
    FpcLoopLoading = new TFrameLoopLoading(pnlBottom());
    FLoopLoadingArea->addWidget(FpcLoopLoading);

    // Each action button is wired to its handler. The Read and Send buttons run their plain
    // action, and their drop-down menus are built in BuildMenus.
    connect(ActionButton(tbtn1Add), &QToolButton::clicked, this, &TFrameLoopPage::tbtn1AddClick);
    connect(ActionButton(tbtn2Remove), &QToolButton::clicked, this, &TFrameLoopPage::tbtn2RemoveClick);
    connect(ActionButton(tbtn3Copy), &QToolButton::clicked, this, &TFrameLoopPage::tbtn3CopyClick);
    connect(ActionButton(tbtn4Paste), &QToolButton::clicked, this, &TFrameLoopPage::tbtn4PasteClick);
    // ReadFromPanel(false) is also what the "Read All" menu entry runs; ReadFromPanel(true) reads
    // the selection.
    connect(ActionButton(tbtn5Upload), &QToolButton::clicked, this, [this] { ReadFromPanel(false); });
    connect(ActionButton(tbtn6Download), &QToolButton::clicked, this, [this] { SendToPanel(false); });
    connect(ActionButton(tbtn7Selection), &QToolButton::clicked, this, &TFrameLoopPage::SelectAll);
    connect(ActionButton(tbtn8Details), &QToolButton::clicked, this, &TFrameLoopPage::OpenDeviceDetails);
    connect(ActionButton(tbtn9Print), &QToolButton::clicked, this, &TFrameLoopPage::tbtn9PrintClick);
}

void TFrameLoopPage::BuildMenus()
{
    QMenu *select = ActionMenu(tbtn7Selection);
    // The actions are created without text; CaricaLingua sets every caption, so that the captions
    // follow a change of language.
    FpumSel0All = select->addAction(QString(), this, &TFrameLoopPage::SelectAll);
    FpumSel0All->setObjectName(QStringLiteral("pumSel0All"));
    FpumSel1Invert = select->addAction(QString(), this, &TFrameLoopPage::InvertSelection);
    FpumSel1Invert->setObjectName(QStringLiteral("pumSel1Invert"));
    QMenu *upload = ActionMenu(tbtn5Upload);
    FUploadAll2 = upload->addAction(QString(), this, [this] { ReadFromPanel(false); });
    FUploadAll2->setObjectName(QStringLiteral("UploadAll2"));
    FUploadSelection1 = upload->addAction(QString(), this, [this] { ReadFromPanel(true); });
    FUploadSelection1->setObjectName(QStringLiteral("UploadSelection1"));
    QMenu *download = ActionMenu(tbtn6Download);
    // The captions "Send Selection" and "Send All" are assigned to these two entries in
    // CaricaLingua.
    FDownloadSelection1 = download->addAction(QString(), this, [this] { SendToPanel(false); });
    FDownloadSelection1->setObjectName(QStringLiteral("DownloadSelection1"));
    FDownloadAll1 = download->addAction(QString(), this, [this] { SendToPanel(true); });
    FDownloadAll1->setObjectName(QStringLiteral("DownloadAll1"));

    // This is the grid's right-click menu. The real-time entries (graph, enable, disable) act
    // through the installation frame.
    FpumRtGrid = new QMenu(this);
    FpumRtGrid->setObjectName(QStringLiteral("pumRtGrid"));
    FDeviceDetails1 = FpumRtGrid->addAction(QString(), this, &TFrameLoopPage::OpenDeviceDetails);
    FDeviceGraph1 = FpumRtGrid->addAction(QString(), this, &TFrameLoopPage::OpenDeviceGraph);
    FDisableDevice1 = FpumRtGrid->addAction(QString(), this, [this] { DisableEnableDevice(false); });
    FEnableDevice1 = FpumRtGrid->addAction(QString(), this, [this] { DisableEnableDevice(true); });
    connect(FpumRtGrid, &QMenu::aboutToShow, this, &TFrameLoopPage::pumRtGridPopup);
}

// Real time means the linked panel has a poller thread and its status is running; with no panel
// the result is false.
bool TFrameLoopPage::PollerRunning() const
{
    const TZRPanel *panel = linkedPanel();
    const halvec::TPollingThread *poller = panel ? panel->RtPollerThread() : nullptr;
    return poller && poller->ThreadStatus() == halvec::tsRUNNING;
}

void TFrameLoopPage::LinkPanel(TZRPanel *PnlTolink)
{
    // GetRawLogicLoop maps the absolute physical loop number to its logic loop and gives the
    // loop's relative index within it. With no panel, or a loop that is not a TZRLogicLoop, Flloop
    // stays null, and every method that needs the loop returns early.
    TFramePage::LinkPanel(PnlTolink);
    Flloop = nullptr;
    FphiLoopRelIdx = 0;
    if (PnlTolink) {
        int relative = 0;
        Flloop = dynamic_cast<TZRLogicLoop *>(PnlTolink->GetRawLogicLoop(FphiLoopIdx, relative));
        FphiLoopRelIdx = relative;
    }
    FpcLoopLoading->LinkLoop(Flloop ? PnlTolink : nullptr, Flloop ? Flloop->Idx() : -1, FphiLoopRelIdx);
    // The selection flags are sized to the loop's device capacity; every slot bound check in the
    // page compares against this size. The selection count, the sort order and all display flags
    // are reset with the new loop.
    FIsSelected.assign(Flloop ? Flloop->MAX_DEVICES_NUM() : 0, false);
    FselCount = 0;
    FSortOnColumn = 0;
    FSortInvert = false;
    FShowPicture = FShowDL = FShowInputs = FShowOutputs = FShowLabels = true;
}

void TFrameLoopPage::ComputeVisibility()
{
    // While polling, the loading area and its hider are hidden and an open right panel is
    // collapsed. The grid is shown while polling and the list otherwise.
    const bool running = PollerRunning();
    if (running) {
        pnlBottom()->setVisible(false);
        PnlBottomHider()->setVisible(false);
        if (RightPanelWidth() > 0)
            ToggleRightPanel();
    }
    // Column 0 (the picture column) is hidden and the others get fixed widths. Column 4 (the
    // label) stretches to fill the remaining width.
    for (int c = 0; c < SLoopRow::kColumns; ++c)
        FlvDevices->setColumnHidden(c, c == 0);
    FlvDevices->setColumnWidth(1, 40);
    FlvDevices->setColumnWidth(2, 95);
    FlvDevices->setColumnWidth(3, 28);
    FlvDevices->setColumnWidth(5, 60);
    FlvDevices->setColumnWidth(6, 40);
    FlvDevices->setColumnWidth(7, 28);
    FlvDevices->setColumnWidth(8, 50);
    FlvDevices->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    // The loading entries are locked while the poller runs.
    FpcLoopLoading->SetEntriesEnabled(!running);
    FGridShown = running;
    FpnlGridView->setVisible(FGridShown);
    FlvDevices->setVisible(!FGridShown);
}

void TFrameLoopPage::CaricaLingua()
{
    TFramePage::CaricaLingua();
    FpcLoopLoading->CaricaLingua();
    // The title is the translated word "Loop" in capitals, followed by the absolute physical loop
    // number.
    SetTitle(CaricaStringa("Loop").toUpper() + QLatin1Char(' ') + QString::number(FphiLoopIdx));
    // The nine column captions are given in column order.
    FListModel->SetCaptions({CaricaStringa("Pic."), CaricaStringa("Add."), CaricaStringa("Device"),
                             CaricaStringa("T"), CaricaStringa("Label"), CaricaStringa("Ena."), CaricaStringa("DL"),
                             CaricaStringa("B"), CaricaStringa("Isol.")});
    ActionButton(tbtn1Add)->setToolTip(Hint(CaricaStringa("Add"), CaricaStringa("Add Device(s) to the Loop")));
    ActionButton(tbtn2Remove)
        ->setToolTip(Hint(CaricaStringa("Remove"), CaricaStringa("Remove selected Device(s) from the Loop")));
    ActionButton(tbtn3Copy)->setToolTip(Hint(CaricaStringa("Copy"), CaricaStringa("Copy selected element to clipboard")));
    ActionButton(tbtn4Paste)->setToolTip(Hint(CaricaStringa("Paste"), CaricaStringa("Paste clipboard content")));
    ActionButton(tbtn7Selection)
        ->setToolTip(Hint(CaricaStringa("Selection"), CaricaStringa("Select all or invert selection")));
    ActionButton(tbtn8Details)->setToolTip(Hint(CaricaStringa("Details"), CaricaStringa("Show device details")));
    ActionButton(tbtn9Print)
        ->setToolTip(Hint(CaricaStringa("Print to file"), CaricaStringa("Print Loop Configuration to a file")));
    // These pairs follow the toggle order of BuildControls; CaricaStringa translates each at use.
    const std::pair<const char *, const char *> toggleHints[] = {
        {halvec::EnglishText("Pictures"), halvec::EnglishText("Show/Hide Device pictures")},
        {halvec::EnglishText("Labels"), halvec::EnglishText("Show/Hide Device labels on Tooltip")},
        {halvec::EnglishText("Dirty level"), halvec::EnglishText("Show/Hide Dirty levels")},
        {halvec::EnglishText("Outputs"), halvec::EnglishText("Show/Hide output channels status")},
        {halvec::EnglishText("Inputs"), halvec::EnglishText("Show/Hide input channels status")}};
    // The loop relies on FGridToggles having no more entries than toggleHints; both are built from
    // five entries.
    for (size_t i = 0; i < FGridToggles.size(); ++i)
        FGridToggles[i]->setToolTip(Hint(CaricaStringa(toggleHints[i].first), CaricaStringa(toggleHints[i].second)));
    FUploadAll2->setText(CaricaStringa("Read All"));
    FUploadSelection1->setText(CaricaStringa("Read Selection"));
    FDownloadAll1->setText(CaricaStringa("Send All"));
    FDownloadSelection1->setText(CaricaStringa("Send Selection"));
    FpumSel0All->setText(CaricaStringa("Select All"));
    FpumSel1Invert->setText(CaricaStringa("Invert Selection"));
    FDeviceDetails1->setText(CaricaStringa("Device Details"));
    FDeviceGraph1->setText(CaricaStringa("Device Graph"));
    FEnableDevice1->setText(CaricaStringa("Enable Device"));
    FDisableDevice1->setText(CaricaStringa("Disable Device"));
}

void TFrameLoopPage::DataToForm()
{
    // The list is loaded first, which also resets the selection and computes the loading. Then
    // come the grid, a second reset that leaves both views unselected, the tool bar and the
    // loading frame. Any exception becomes a message box and is not propagated.
    try {
        CaricaLista();
        CaricaGriglia();
        ResetSelection();
        UpdateToolbar();
        FpcLoopLoading->DataToForm();
    } catch (const std::exception &error) {
        ShowMessage(ExceptionClassName(error) + QStringLiteral("Exception Occurred: with message: ") +
                    ExceptionMessage(error));
    }
}

void TFrameLoopPage::FormToData()
{
    try {
        // The loop-device editor of the selection writes its controls back here, unless the
        // poller runs, and is freed; the list then shows what it changed (AggiornaLista).
        if (!PollerRunning()) {
            if (FDeviceEditor)
                FDeviceEditor->FormToData();
            FpcLoopLoading->FormToData();
        }
    } catch (const std::exception &error) {
        ShowMessage(ExceptionClassName(error) + QStringLiteral("TFrameLoopPage.FormToData Exception Occurred: with message : ") +
                    ExceptionMessage(error));
    }
}

void TFrameLoopPage::CaricaLista()
{
    if (!Flloop || !linkedPanel())
        return;
    // Replacing and sorting the rows can emit selection signals; FSyncing keeps them from reaching
    // lvDevicesClick.
    FSyncing = true;
    FListModel->SetRows(BuildLoopRows(*linkedPanel(), *Flloop, FphiLoopRelIdx));
    FListModel->SortRows(FSortOnColumn, FSortInvert);
    FSyncing = false;
    // A full load drops the selection and its editor, then computes the loading figures again.
    ResetSelection();
    CalcolaLoopLoading();
}

void TFrameLoopPage::AggiornaLista()
{
    if (!Flloop || !linkedPanel())
        return;
    // Unlike CaricaLista, this reload keeps the selection: the selected slots are read before the
    // rows change and applied again after.
    const std::vector<int> selected = SelectedSlots();
    FSyncing = true;
    FListModel->SetRows(BuildLoopRows(*linkedPanel(), *Flloop, FphiLoopRelIdx));
    FListModel->SortRows(FSortOnColumn, FSortInvert);
    FSyncing = false;
    SetSelectedSlots(selected);
}

void TFrameLoopPage::CaricaGriglia()
{
    if (!Flloop || !linkedPanel())
        return;
    // The grid is given the absolute loop number and the real-time state along with the loop.
    FGridModel->Load(*linkedPanel(), *Flloop, FphiLoopIdx, PollerRunning());
    ApplyGridColumnWidths();
}

void TFrameLoopPage::CalcolaLoopLoading()
{
    FpcLoopLoading->CalcolaLoopLoading();
}

void TFrameLoopPage::ApplyGridColumnWidths()
{
    // Widths are fitted only while the grid panel is visible; the next resize or reload fits them
    // again. Example: a grid 835 wide with 16 columns gets (835 − 35) / 16 = 50 per column, or
    // kCellSize if that is larger.
    if (!FpnlGridView->isVisible())
        return;
    const int width = std::max(kCellSize, (FsgGridView->width() - 35) / kGridColumns);
    for (int c = 0; c < kGridColumns; ++c)
        FsgGridView->setColumnWidth(c, width);
}

void TFrameLoopPage::SwitchView(bool grid)
{
    // The editor of the selection goes with the selection: what it holds is stored first.
    FormToData();
    // The argument is the current mode, so the view is flipped.
    FGridShown = !grid;
    ResetSelection();
    // The list is loaded and the selection dropped before the panels switch. The grid is loaded
    // only after its panel is made visible, so ApplyGridColumnWidths is not skipped.
    CaricaLista();
    FpnlGridView->setVisible(FGridShown);
    FlvDevices->setVisible(!FGridShown);
    CaricaGriglia();
    // With the selection just reset this only frees any editor; it leaves the right panel empty.
    ShowDeviceEditor();
    UpdateToolbar();
    const bool running = PollerRunning();
    // The loading area is shown again only when not in real time.
    pnlBottom()->setVisible(!running);
    PnlBottomHider()->setVisible(!running);
}

void TFrameLoopPage::UpdateToolbar()
{
    const bool running = PollerRunning();
    // Add needs a free slot, a wiring mode other than lwNONE and no polling. Paste needs clipboard
    // content with the page's tag and a free slot. Copy works on exactly one selected device;
    // Details needs one device even in real time.
    const int free = Flloop ? Flloop->AvailableSlots() : 0;
    const halvec::TPhisicalLoop *run = Flloop ? Flloop->GetRawPhisicalLoop(FphiLoopRelIdx) : nullptr;
    const bool wired = run && run->WiringMode != halvec::EPhisicalLoopWiringMode_Type::lwNONE;
    TZRCCore *core = TZRCCore::Instance();
    const bool pastable = core && core->AppClipboard().ClipboardPastable(kClipboardTag);
    ActionButton(tbtn1Add)->setEnabled(free > 0 && wired && !running);
    ActionButton(tbtn2Remove)->setEnabled(FselCount > 0 && !running);
    ActionButton(tbtn3Copy)->setEnabled(FselCount == 1 && !running);
    ActionButton(tbtn4Paste)->setEnabled(pastable && !running && free > 0);
    ActionButton(tbtn5Upload)->setEnabled(!running);
    ActionButton(tbtn5Upload)
        ->setToolTip(running ? Hint(CaricaStringa("Read Loop"), CaricaStringa("Operation not possible during Real Time"),
                                    img16::kHintNotInRealTime)
                             : Hint(CaricaStringa("Read Loop"), CaricaStringa("Reads loop configuration from Panel")));
    FUploadSelection1->setEnabled(FselCount > 0 && !running);
    ActionButton(tbtn6Download)->setEnabled(!running);
    ActionButton(tbtn6Download)
        ->setToolTip(running ? Hint(CaricaStringa("Send Element(s)"),
                                    CaricaStringa("Operation not possible during Real Time"), img16::kHintNotInRealTime)
                             : Hint(CaricaStringa("Send Element(s)"), CaricaStringa("Sends selected elements to Panel")));
    FDownloadSelection1->setEnabled(FselCount > 0 && !running);
    // Select all and Invert work only on the list, so the selection button is disabled in grid
    // view.
    ActionButton(tbtn7Selection)->setEnabled(!FGridShown);
    ActionButton(tbtn8Details)->setEnabled(FselCount == 1);
    ActionButton(tbtn9Print)->setEnabled(true);
    const TguiShared &shared = TguiShared::Instance();
    FtbtnListGrid->setIcon(shared.img20x20.Icon(FGridShown ? 72 : 71));
    FtbtnListGrid->setToolTip(Hint(FGridShown ? CaricaStringa("Switch to List view") : CaricaStringa("Switch to Grid view"),
                                   CaricaStringa("Switch between List and Grid views")));
    FtbGridOptions->setVisible(FGridShown);
    FpnlGridView->setVisible(FGridShown);
    FlvDevices->setVisible(!FGridShown);
    const bool flags[] = {FShowPicture, FShowLabels, FShowDL, FShowOutputs, FShowInputs};
    for (size_t i = 0; i < FGridToggles.size(); ++i) {
        // The blocker keeps setChecked from emitting toggled, which would rewrite the grid options
        // while the check boxes are only being synced.
        const QSignalBlocker blocker(FGridToggles[i]);
        FGridToggles[i]->setChecked(flags[i]);
    }
    // Entries 3 and 4 are the output and input channel toggles; they have a meaning only while the
    // poller runs.
    FGridToggles[3]->setVisible(running);
    FGridToggles[4]->setVisible(running);
}

void TFrameLoopPage::ResetSelection()
{
    // The editor is freed without writing back; callers that need its edits call FormToData first.
    // Both views are cleared under FSyncing so that their handlers do not run.
    FreeDeviceEditor();
    FSyncing = true;
    FlvDevices->clearSelection();
    FsgGridView->clearSelection();
    FsgGridView->setCurrentIndex(QModelIndex());
    FSyncing = false;
    FselCount = 0;
    std::fill(FIsSelected.begin(), FIsSelected.end(), false);
    UpdateToolbar();
}

// The slots come back in ascending order, so removal and copy act from the lowest address up.
std::vector<int> TFrameLoopPage::SelectedSlots() const
{
    std::vector<int> chosen;
    for (size_t i = 0; i < FIsSelected.size(); ++i)
        if (FIsSelected[i])
            chosen.push_back(static_cast<int>(i));
    return chosen;
}

void TFrameLoopPage::SetSelectedSlots(const std::vector<int> &chosen)
{
    std::fill(FIsSelected.begin(), FIsSelected.end(), false);
    for (int slot : chosen)
        if (slot >= 0 && slot < static_cast<int>(FIsSelected.size()))
            FIsSelected[static_cast<size_t>(slot)] = true;
    // The count is taken from the list given, and the list view is then synced to the flags.
    FselCount = static_cast<int>(chosen.size());
    SyncListSelection();
}

void TFrameLoopPage::SyncListSelection()
{
    FSyncing = true;
    QItemSelection selection;
    const std::vector<SLoopRow> &rows = FListModel->Rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        // Rows may be sorted, so each row's address is turned back into its slot rather than using
        // the row number.
        const int slot = rows[r].address - 1;
        if (slot >= 0 && slot < static_cast<int>(FIsSelected.size()) && FIsSelected[static_cast<size_t>(slot)])
            selection.select(FListModel->index(static_cast<int>(r), 0),
                             FListModel->index(static_cast<int>(r), SLoopRow::kColumns - 1));
    }
    // ClearAndSelect replaces the view's selection with exactly the flagged rows, each selected
    // across its full width.
    FlvDevices->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    FSyncing = false;
}

void TFrameLoopPage::lvDevicesClick()
{
    // The busy check, with the guard held for the block, keeps a second selection event from
    // running while this one stores edits and rebuilds the flags. The editor is built after the
    // guard is released.
    if (WorkspaceBusy())
        return;
    {
        const TBusyGuard busy;
        // The editor writes back into the devices it was built for before the flags change under
        // it.
        FormToData();
        std::fill(FIsSelected.begin(), FIsSelected.end(), false);
        const QModelIndexList rows = FlvDevices->selectionModel()->selectedRows();
        for (const QModelIndex &row : rows) {
            // The row's UserRole data is its one-based address, so slot = address − 1; rows whose
            // slot is out of range are skipped.
            const int slot = FListModel->data(row, Qt::UserRole).toInt() - 1;
            if (slot >= 0 && slot < static_cast<int>(FIsSelected.size()))
                FIsSelected[static_cast<size_t>(slot)] = true;
        }
        FselCount = static_cast<int>(rows.size());
        UpdateToolbar();
    }
    ShowDeviceEditor();
}

void TFrameLoopPage::sgGridViewSelectCell(int column, int row)
{
    FormToData();
    ResetSelection();
    // The slot is the cell's row-major index: with kGridColumns columns, row r and column c give
    // slot r × kGridColumns + c, which is address slot + 1.
    const int slot = row * kGridColumns + column;
    const SLoopCell *cell = FGridModel->Cell(row, column);
    if (cell && cell->kind == SLoopCell::Device) {
        FSyncing = true;
        FsgGridView->setCurrentIndex(FGridModel->index(row, column));
        FSyncing = false;
        FselCount = 1;
        // A device cell becomes the single selection, and ShowDeviceEditor below opens its editor.
        FIsSelected[static_cast<size_t>(slot)] = true;
    } else {
        // The current cell still tells where an added or pasted device goes.
        FSyncing = true;
        // NoUpdate moves the current index without selecting the empty cell. Nothing is
        // highlighted as selected, but Add and Paste can still read the position.
        FsgGridView->selectionModel()->setCurrentIndex(FGridModel->index(row, column), QItemSelectionModel::NoUpdate);
        FSyncing = false;
    }
    UpdateToolbar();
    ShowDeviceEditor();
}

void TFrameLoopPage::FollowGridCell(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Nothing to do when the page already stands on that cell (a press on the current cell, or
    // the press that follows the change of the current cell it caused): the editor stays.
    const int slot = index.row() * kGridColumns + index.column();
    const SLoopCell *cell = FGridModel->Cell(index.row(), index.column());
    const bool device = cell && cell->kind == SLoopCell::Device;
    // The page already stands on the cell when it is current and either is the only selected
    // device with an editor open, or is empty with nothing selected. Example: a press on a new
    // cell emits currentChanged and then pressed; the first call selects the cell, and the second
    // finds it standing, so the editor is not built twice.
    const bool standing = FsgGridView->currentIndex() == index &&
                          (device ? FselCount == 1 && slot < static_cast<int>(FIsSelected.size()) &&
                                        FIsSelected[static_cast<size_t>(slot)] && FDeviceEditor
                                  : FselCount == 0);
    if (!standing)
        sgGridViewSelectCell(index.column(), index.row());
}

void TFrameLoopPage::SortList(int column)
{
    // The same column reverses the order; a new column sorts ascending.
    if (column == FSortOnColumn) {
        FSortInvert = !FSortInvert;
    } else {
        FSortOnColumn = column;
        FSortInvert = false;
    }
    // Sorting moves the rows, so the selection is carried across by slot and applied again.
    const std::vector<int> selected = SelectedSlots();
    FSyncing = true;
    FListModel->SortRows(FSortOnColumn, FSortInvert);
    FSyncing = false;
    SetSelectedSlots(selected);
}

void TFrameLoopPage::SelectAll()
{
    // In list view, selectAll emits selectionChanged, and lvDevicesClick then sets the flags and
    // the editor.
    if (FGridShown)
        return;
    FlvDevices->selectAll();
}

void TFrameLoopPage::InvertSelection()
{
    if (FGridShown)
        return;
    // Toggling every row inverts the selection in one change, so lvDevicesClick runs once.
    QItemSelection inverted;
    const int rows = FListModel->rowCount();
    for (int r = 0; r < rows; ++r)
        inverted.select(FListModel->index(r, 0), FListModel->index(r, SLoopRow::kColumns - 1));
    FlvDevices->selectionModel()->select(inverted, QItemSelectionModel::Toggle);
}

void TFrameLoopPage::ShowDeviceEditor()
{
    // The editor is rebuilt at each call and links every selected slot that holds a device. If no
    // selected slot has a device, the editor is deleted and nothing is shown.
    FreeDeviceEditor();
    if (FselCount <= 0 || !Flloop || !linkedPanel())
        return;
    auto *editor = new TFrameLoopDevice();
    bool placed = false;
    try {
        editor->InitBehaviour(true, 600, false);
        editor->LinkLangMngr(linkedLang());
        editor->SetParentFrame(this);
        for (int slot : SelectedSlots())
            if (TZRLoopDevice *device = Flloop->Device(slot))
                editor->LinkLoopDevice(device);
        if (editor->linkedDevicesCount() == 0) {
            delete editor;
            return;
        }
        editor->ComputeVisibility();
        // Once placed in the scroll area the editor belongs to it and to FDeviceEditor; placed
        // tells the handler below which cleanup applies.
        sbRightScrollArea()->setWidget(editor);
        FDeviceEditor = editor;
        placed = true;
        // The editor's controls are filled after it is placed, and the right panel is then fitted
        // to its size.
        editor->DataToForm();
        FitRightPanel();
    } catch (const std::exception &error) {
        // An editor that could not be built shows nothing and writes nothing back.
        if (placed)
            FreeDeviceEditor();
        else
            editor->deleteLater();
        ShowExceptionReport(error, QStringLiteral("TFrameLoopPage.ShowDeviceEditor"), false);
    }
}

void TFrameLoopPage::FreeDeviceEditor()
{
    if (!FDeviceEditor)
        return;
    // The editor may be the one asking (one of its own handlers changed the loop): it goes once
    // the handler has returned, and shows nothing meanwhile.
    TFrameLoopDevice *editor = FDeviceEditor;
    // The pointer is cleared first, so a re-entrant call finds no editor. The editor is taken back
    // from the scroll area, hidden and unparented, and deleted once control returns to the event
    // loop.
    FDeviceEditor = nullptr;
    if (sbRightScrollArea()->widget() == editor)
        sbRightScrollArea()->takeWidget();
    editor->hide();
    editor->setParent(nullptr);
    editor->deleteLater();
}

void TFrameLoopPage::DeviceMoved(int oldAddress, int newAddress)
{
    // Addresses are one-based; a move outside the selection range changes nothing.
    const int from = oldAddress - 1;
    const int to = newAddress - 1;
    if (from < 0 || to < 0 || from >= static_cast<int>(FIsSelected.size()) || to >= static_cast<int>(FIsSelected.size()))
        return;
    // The two slots swap their selection flags, so a selected device stays selected at its new
    // address, and a device it changed places with keeps its own flag.
    const bool selected = FIsSelected[static_cast<size_t>(from)];
    FIsSelected[static_cast<size_t>(from)] = FIsSelected[static_cast<size_t>(to)];
    FIsSelected[static_cast<size_t>(to)] = selected;
    CaricaGriglia();
    AggiornaLista();
    // In grid view the current cell follows a selected device to its new place: to / kGridColumns
    // and to % kGridColumns undo slot = row × kGridColumns + column.
    if (FGridShown && selected) {
        FSyncing = true;
        FsgGridView->setCurrentIndex(FGridModel->index(to / kGridColumns, to % kGridColumns));
        FSyncing = false;
    }
    if (TWorkspaceHost *frame = Installation())
        frame->AggiornaTestoLoopSuAlbero();
    UpdateToolbar();
}

bool TFrameLoopPage::AddNewDevice(int address, ELoopDevice_Type type, ELoopDeviceSub_Type subtype)
{
    TZRPanel *panel = linkedPanel();
    if (!panel || !Flloop)
        return false;
    // New devices get the data mapper's default label, or an empty one when the panel has no data
    // mapper.
    const QString label = panel->DataMapper() ? panel->DataMapper()->DeviceDefaultLabel : QString();
    // The factory is given the zero-based index and the one-based address, along with the panel
    // type and main firmware version.
    std::unique_ptr<TZRLoopDevice> device =
        TZRStuffFactory::CreateLoopDevice(label, Flloop, address - 1, static_cast<uint16_t>(address), type,
                                          panel->PanelType(), MainFirmwareOf(*panel));
    if (!device)
        return false;
    device->SetSubtype(subtype);
    // The subtype is set before the device is handed to the loop; a null result from AddDevice
    // means the device was not placed.
    return Flloop->AddDevice(device, FphiLoopRelIdx) != nullptr;
}

void TFrameLoopPage::RefreshAfterChange()
{
    CaricaGriglia();
    CaricaLista();
    UpdateToolbar();
    if (TWorkspaceHost *frame = Installation())
        frame->AggiornaTestoLoopSuAlbero();
}

void TFrameLoopPage::tbtn1AddClick()
{
    if (!Flloop || Flloop->AvailableSlots() <= 0)
        return;
    // In grid view the dialog proposes the current cell's address (slot + 1) as the first address.
    TFrmAddDevice dialog(window());
    dialog.LinkLangMngr(linkedLang());
    dialog.LinkLoop(Flloop);
    if (FGridShown) {
        const QModelIndex current = FsgGridView->currentIndex();
        if (current.isValid())
            dialog.SetPreferredStartAddress(current.row() * kGridColumns + current.column() + 1);
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // At most as many devices are added as both the chosen quantity and the chosen addresses
    // allow; a device that cannot be added is skipped without a message.
    for (int i = 0; i < dialog.chosenQuantity() && i < static_cast<int>(dialog.chosenAddress().size()); ++i)
        AddNewDevice(dialog.chosenAddress()[static_cast<size_t>(i)], dialog.chosenDeviceType(), dialog.chosenSubType());
    // The editor is stored and the selection dropped before the views are reloaded with the new
    // devices.
    FormToData();
    ResetSelection();
    RefreshAfterChange();
}

QString TFrameLoopPage::TriggeredOutputLines(int slot) const
{
    const TZRPanel *panel = linkedPanel();
    if (!panel || !Flloop)
        return QString();
    // The point is one-based in loop and address and carries no channel; OutputsNamingThePoint
    // compares loop and address only.
    const halvec::SDeviceRef point{static_cast<uint8_t>(Flloop->Idx() + 1), static_cast<uint16_t>(slot + 1),
                                   halvec::SDeviceRef::kNoChannel};
    const std::vector<halvec::SDeviceRef> outputs = OutputsNamingThePoint(*panel, point);
    QStringList lines;
    // Each output becomes a numbered line. Example: output (2, 17, 0) on a panel with two logical
    // loops reads "3) <type> Loop 2 at address 17 Output 1" as the third line.
    for (size_t k = 0; k < outputs.size(); ++k) {
        const halvec::SDeviceRef &ref = outputs[k];
        QString line = QString::number(k + 1) + QStringLiteral(") ");
        // Loop index 0 stands for the panel's own outputs, and Address then selects the panel
        // output by number.
        if (ref.logicloopIdx == 0) {
            const auto *out = dynamic_cast<const TZRPanelOut *>(panel->GetRawOutput(ref.Address));
            line += CaricaStringa("Panel output") + QStringLiteral(": ") + (out ? out->TerminalLabel() : QString());
        } else {
            const TZRLogicLoop *loop = panel->LogicLoop(ref.logicloopIdx - 1);
            const TZRLoopDevice *owner = loop ? loop->Device(ref.Address - 1) : nullptr;
            line += (owner ? TZRLoopDevice::GetDeviceTypeString(owner->DeviceType()) : QString()) + QLatin1Char(' ');
            // The loop number is written only when the panel has more than one logical loop.
            if (panel->LOGICAL_LOOPS_NUM() > 1)
                line += CaricaStringa("Loop") + QLatin1Char(' ') + QString::number(ref.logicloopIdx) + QLatin1Char(' ');
            line += CaricaStringa("at address") + QLatin1Char(' ') + QString::number(ref.Address);
            // The suffix names the base output, the remote LED, or the output channel counted from
            // 1; with no channel no suffix is added.
            if (ref.Channel == halvec::SDeviceRef::kBaseOutputChannel)
                line += QLatin1Char(' ') + CaricaStringa("Base");
            else if (ref.Channel == kRemoteLedChannel)
                line += QLatin1Char(' ') + CaricaStringa("Remote LED");
            else if (ref.Channel != halvec::SDeviceRef::kNoChannel)
                line += QLatin1Char(' ') + CaricaStringa("Output") + QLatin1Char(' ') + QString::number(ref.Channel + 1);
        }
        lines << line;
    }
    // The lines are joined with CR LF for the message dialogs.
    return lines.join(QStringLiteral("\r\n"));
}

QString TFrameLoopPage::TriggerPointSection(int slot) const
{
    const QString lines = TriggeredOutputLines(slot);
    if (lines.isEmpty())
        return QString();
    const TZRLoopDevice *device = Flloop ? Flloop->Device(slot) : nullptr;
    // An address that holds a device is named by type, address and name; an empty address only by
    // its number.
    const QString point = device ? TZRLoopDevice::GetDeviceTypeString(device->DeviceType()) + QLatin1Char(' ') +
                                       CaricaStringa("at address") + QLatin1Char(' ') + QString::number(slot + 1) +
                                       QStringLiteral(" [") + device->name() + QStringLiteral("] ")
                                 : CaricaStringa("Address") + QLatin1Char(' ') + QString::number(slot + 1);
    return point + QStringLiteral("\r\n") + CaricaStringa("is set as trigger point for the following outputs") +
           QStringLiteral(":") + QStringLiteral("\r\n\r\n") + lines;
}

// A warning is made only when the slot holds a device that is a trigger point; the question to
// continue is appended.
QString TFrameLoopPage::RemovalWarning(int slot) const
{
    if (!Flloop || !Flloop->Device(slot))
        return QString();
    const QString section = TriggerPointSection(slot);
    if (section.isEmpty())
        return QString();
    return section + QStringLiteral("\r\n\r\n") + CaricaStringa("Are you sure you want to continue?");
}

QString TFrameLoopPage::MoveWarning(int fromSlot, int toSlot) const
{
    // There is no warning when the source slot is empty or the device stays in place.
    if (!Flloop || !Flloop->Device(fromSlot) || fromSlot == toSlot)
        return QString();
    // The outputs of the moved device follow it; those of a device it changes place with follow
    // that one; those that name an empty address stay there, and the moved device takes them.
    QStringList sections;
    // The target slot's section appears only when its address triggers outputs, whether a device
    // is there or not.
    for (int slot : {fromSlot, toSlot})
        if (const QString section = TriggerPointSection(slot); !section.isEmpty())
            sections << section;
    if (sections.isEmpty())
        return QString();
    return sections.join(QStringLiteral("\r\n\r\n")) + QStringLiteral("\r\n\r\n") +
           CaricaStringa("Are you sure you want to continue?");
}

void TFrameLoopPage::tbtn2RemoveClick()
{
    // The busy check, with the guard held for the block, keeps a second removal or a selection
    // event from running during the dialogs.
    if (WorkspaceBusy() || !Flloop || !linkedPanel())
        return;
    {
        const TBusyGuard busy;
        if (FselCount <= 0)
            return;
        // One confirmation covers all selected devices, with No as the default; after it each
        // device that is a trigger point asks again.
        if (halvec::TranslatedMessageDlg(halvec::mtConfirmation, CaricaStringa("Confirmation"),
                                         CaricaStringa("Remove selected devices from the configuration?"),
                                         halvec::mbYes | halvec::mbNo, halvec::mbNo, linkedLang()) != halvec::mrYes)
            return;
        // The edit under way is stored first: a device kept at the trigger-point warning keeps it.
        FormToData();
        FreeDeviceEditor();
        // The loop walks a copy of the selected slots. A device the user keeps at its warning is
        // skipped and stays selected.
        for (int slot : SelectedSlots()) {
            const QString warning = RemovalWarning(slot);
            if (!warning.isEmpty()) {
                halvec::TMessageDialogRequest request;
                request.DlgType = halvec::mtWarning;
                request.Caption = CaricaStringa("Warning");
                request.Text = warning;
                request.Buttons = halvec::mbYes | halvec::mbNo;
                request.DefaultButton = halvec::mbYes;
                // The buttons keep their English captions here.
                request.ButtonCaptions = {{halvec::mbYes, QStringLiteral("&Yes")}, {halvec::mbNo, QStringLiteral("&No")}};
                halvec::IUserPrompt *prompt = halvec::UserPrompt();
                // Without a prompt service the answer counts as No, and the device is kept.
                if (!prompt || prompt->MessageDialog(request) != halvec::mrYes)
                    continue;
            }
            // Outputs that named the removed device as trigger point name nothing now, so a
            // device placed later at that address does not inherit them.
            if (RemoveDeviceWithTriggers(*linkedPanel(), Flloop->Idx(), slot)) {
                // Only devices actually removed lose their flag, so FselCount ends equal to the
                // number of devices kept.
                FIsSelected[static_cast<size_t>(slot)] = false;
                --FselCount;
            }
        }
    }
    // The kept slots are read before CaricaLista, which resets the selection, and are applied
    // again after.
    const std::vector<int> kept = SelectedSlots();
    CaricaGriglia();
    CaricaLista();
    // The devices the user kept stay selected, with their editor: a row shown selected without
    // it could not get it back by a click, which changes no selection.
    SetSelectedSlots(kept);
    if (!kept.empty())
        ShowDeviceEditor();
    if (TWorkspaceHost *frame = Installation())
        frame->AggiornaTestoLoopSuAlbero();
    UpdateToolbar();
    // The loading figures follow the devices that are left.
    CalcolaLoopLoading();
}

void TFrameLoopPage::tbtn3CopyClick()
{
    // Only the first selected device is copied; the Copy button is enabled for a single selection.
    const std::vector<int> chosen = SelectedSlots();
    TZRCCore *core = TZRCCore::Instance();
    if (chosen.empty() || !core || !Flloop)
        return;
    FormToData();
    const TZRLoopDevice *device = Flloop->Device(chosen.front());
    // A missing device or a failed clipboard copy shows "Copy Failed".
    if (!device || !core->AppClipboard().CopyToClipboard(*device, kClipboardTag))
        halvec::TranslatedMessageDlg(halvec::mtInformation, CaricaStringa("Information"), CaricaStringa("Copy Failed"),
                                     halvec::mbOK, halvec::mbOK, linkedLang());
    UpdateToolbar();
}

void TFrameLoopPage::tbtn4PasteClick()
{
    TZRCCore *core = TZRCCore::Instance();
    TZRPanel *panel = linkedPanel();
    if (!core || !panel || !Flloop || Flloop->AvailableSlots() <= 0)
        return;
    // The target starts as the first entry of the loop's available list. In grid view the current
    // cell's index replaces it when that value is in the list.
    const std::vector<uint16_t> free = Flloop->GetAvailableAddressesList();
    int target = free.front();
    if (FGridShown) {
        const QModelIndex current = FsgGridView->currentIndex();
        const int index = current.isValid() ? current.row() * kGridColumns + current.column() : -1;
        if (std::find(free.begin(), free.end(), index) != free.end())
            target = index;
    }
    // Edits under way are stored before the loop changes.
    FormToData();
    const std::shared_ptr<pugi::xml_document> document = core->AppClipboard().GetClipboardAsXmlNode();
    if (document && document->first_child()) {
        std::unique_ptr<TZRLoopDevice> device;
        try {
            // A clipboard entry the factory cannot read raises an exception, which is dropped
            // here; nothing is pasted and no message is shown.
            device = TZRStuffFactory::CreateLoopDeviceFromXml(document->first_child(), panel->PanelType(),
                                                              MainFirmwareOf(*panel));
        } catch (const std::exception &) {
            device.reset();
        }
        if (device) {
            // The type name is read before the device is handed to AddDevice, so it is still at
            // hand for the failure message.
            const QString model = TZRLoopDevice::GetDeviceTypeString(device->DeviceType());
            device->SetAddressOnLoop(static_cast<uint16_t>(target + 1));
            device->SetIdx(target);
            Flloop->AddDevice(device, FphiLoopRelIdx);
            // Success is judged by whether the target slot holds a device afterwards.
            if (!Flloop->Device(target))
                ShowMessage(CaricaStringa("Impossible to paste the copied") + QLatin1Char(' ') + model + QLatin1Char(' ') +
                            CaricaStringa("device to the selected loop"));
        }
    }
    CaricaLista();
    CaricaGriglia();
    if (TWorkspaceHost *frame = Installation())
        frame->AggiornaTestoLoopSuAlbero();
    UpdateToolbar();
}

void TFrameLoopPage::OpenDeviceDetails()
{
    // Details open for one selected device only.
    if (FselCount != 1 || !Flloop)
        return;
    const std::vector<int> chosen = SelectedSlots();
    if (chosen.empty())
        return;
    OpenDeviceDetailsModal(Installation(), Flloop->Device(chosen.front()));
}

void TFrameLoopPage::OpenDeviceGraph()
{
    TZRPanel *panel = linkedPanel();
    if (!panel || !Flloop || !PollerRunning() || FselCount != 1)
        return;
    // The graph opens for the first selected slot that holds a device, with the logic loop index
    // and the zero-based slot.
    for (int slot : SelectedSlots())
        if (Flloop->Device(slot)) {
            OpenRtGraph(Installation(), panel->PanelNetType(), static_cast<uint8_t>(Flloop->Idx()),
                        static_cast<uint8_t>(slot));
            return;
        }
}

void TFrameLoopPage::DisableEnableDevice(bool enable)
{
    // One device at a time, on the live panel, through the installation frame's real-time
    // service (which asks the code and pauses the poller around the command).
    if (WorkspaceBusy())
        return;
    const std::vector<int> chosen = SelectedSlots();
    TWorkspaceHost *frame = Installation();
    if (!frame || !Flloop || !PollerRunning() || chosen.size() != 1 || !Flloop->Device(chosen.front()))
        return;
    // The guard is held while the command runs; the device's one-based address is passed.
    const TBusyGuard busy;
    frame->EnableDisableLoopElement(enable, static_cast<uint8_t>(Flloop->Idx()), static_cast<uint8_t>(chosen.front() + 1),
                                    255);
}

void TFrameLoopPage::pumRtGridPopup()
{
    // Details for one device; the chart and the commands act on the live panel.
    FDeviceDetails1->setEnabled(FselCount == 1);
    const std::vector<int> chosen = SelectedSlots();
    // The graph entry needs real time and exactly one selected slot holding a device.
    const TZRLoopDevice *device = PollerRunning() && Flloop && chosen.size() == 1 ? Flloop->Device(chosen.front()) : nullptr;
    FDeviceGraph1->setEnabled(device);
    // A device set as NAC fire follows the panel's first output rather than commands of its own.
    const bool commandable = device && !device->SetAsNacFire();
    FDisableDevice1->setEnabled(commandable);
    FEnableDevice1->setEnabled(commandable);
}

bool TFrameLoopPage::eventFilter(QObject *watched, QEvent *event)
{
    // A resize of the grid panel fits the column widths to its new width; the event still goes on
    // to the base page.
    if (watched == FpnlGridView && event->type() == QEvent::Resize)
        ApplyGridColumnWidths();
    return TFramePage::eventFilter(watched, event);
}

} // namespace zrc
