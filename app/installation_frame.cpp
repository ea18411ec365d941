/*
 * Hosts one installation in the workspace. The left column holds the installation's name and file,
 * client add and remove buttons, one tab per panel, the selected panel's tool bar and page tree,
 * and a progress box. The body shows one page at a time. FtabToPanelNetTypeMap ties tab positions
 * to panel roles. A tab change rebuilds the tree for that panel, and a node's absolute index picks
 * the page through PageOfNode and ApriPagina. Each page is written back through FormToData before
 * it closes. WorkspaceBusy and real time mode block changes of tab, node and panel.
 */
#include "app/installation_frame.h"

#include "ui/app_text.h"
#include "ui/app_icons.h"
#include "ui/exception_report.h"
#include "ui/frame_page.h"
#include "ui/gui_shared.h"
#include "app/new_panel_dialog.h"
#include "ui/graph_window_registry.h"
#include "ui/installation_services.h"
#include "app/panel_tab_bar.h"
#include "ui/sound_player.h"
#include "pages/panel/remote_ui_frame.h"
#include "pages/page_factory.h"

#include "family/zr_installation.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/language_mngr.h"
#include "platform/link/communication_channel.h"
#include "platform/link/polling_thread.h"
#include "platform/model/installation.h"
#include "platform/user_prompt.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zrc {

using namespace halvec;

namespace {

// The button is owned by the bar and added as a widget, so the bar creates an action for it;
// ShowToolButton finds the button through that action.
QToolButton *MakeButton(QToolBar *bar, const char *name, const QIcon &icon, QSize size)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(icon);
    button->setIconSize(size);
    bar->addWidget(button);
    return button;
}

// Tree nodes after the loops, by their index counted from the last loop node.
enum TNodeAfterLoops {
    // Offsets counted from the last loop node. With 3 loops, Zones has absolute index 4, PSTN 8
    // and Graphic Maps 15, the order in which BuildPanelTree adds them.
    nZONES = 1,
    nOUTPUTS,
    nOPTIONS,
    nCOMMUNICATORS,
    nPSTN,
    nIP,
    nEVENTS,
    nCLOCK,
    nLOG,
    nUTILITIES,
    nUSER_MODE,
    nGRAPHIC_MAPS,
    nDISABLE,
};

// A button inside a tool bar shows and hides through its action, so the bar lays out again.
void ShowToolButton(QToolBar *bar, QToolButton *button, bool visible)
{
    // Matches the action by its widget; a button that is not in the bar changes nothing.
    for (QAction *action : bar->actions())
        if (bar->widgetForAction(action) == button)
            action->setVisible(visible);
}

bool PresentAndEnabled(const TPanelCommunicator *communicator)
{
    // A missing communicator counts as neither present nor enabled.
    return communicator && communicator->Presence == Epresence_Type::prtPRESENT_AND_ENABLED;
}

// A node the frame refuses takes neither the current place nor the highlight: a click or a
// key on it leaves the tree as it was, with the page that stays shown still marked.
class TPanelTree : public QTreeWidget
{
public:
    TPanelTree(QWidget *parent, std::function<bool(QTreeWidgetItem *)> allowed)
        : QTreeWidget(parent), FAllowed(std::move(allowed))
    {
    }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override
    {
        // NoUpdate keeps a refused node out of the selection. If the node still becomes current,
        // OnTreeCurrentChanged puts the previous node back.
        if (index.isValid() && !FAllowed(itemFromIndex(index)))
            return QItemSelectionModel::NoUpdate;
        return QTreeWidget::selectionCommand(index, event);
    }

private:
    std::function<bool(QTreeWidgetItem *)> FAllowed;
};

} // namespace

TFrameInstallation::TFrameInstallation(QWidget *parent) : TWorkspaceHost(parent)
{
    setObjectName(QStringLiteral("FrameInstallation"));
    TguiShared &shared = TguiShared::Instance();

    auto *pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setFixedWidth(kLeftWidth);
    FpnlInstallationName = new QLabel(pnlLeft);
    FpnlInstallationName->setObjectName(QStringLiteral("pnlInstallationName"));
    FpnlInstallationName->setAlignment(Qt::AlignCenter);
    QFont bold = FpnlInstallationName->font();
    bold.setBold(true);
    FpnlInstallationName->setFont(bold);
    FpnlInstFilePath = new QLabel(pnlLeft);
    FpnlInstFilePath->setObjectName(QStringLiteral("pnlInstFilePath"));
    FpnlInstFilePath->setAlignment(Qt::AlignCenter);
    QFont italic = FpnlInstFilePath->font();
    italic.setItalic(true);
    FpnlInstFilePath->setFont(italic);

    FtbMain = new QToolBar(pnlLeft);
    FtbMain->setObjectName(QStringLiteral("tbMain"));
    FtbMain->setIconSize(QSize(32, 32));
    FtbtnAddSlave = MakeButton(FtbMain, "tbtnAddSlave", shared.img32x32.Icon(40), QSize(32, 32));
    FtbtnRemoveSlave = MakeButton(FtbMain, "tbtnRemoveSlave", shared.img32x32.Icon(41), QSize(32, 32));
    FtbtnAccount = new QToolButton(FtbMain);
    FtbtnAccount->setObjectName(QStringLiteral("tbtnAccount"));
    FtbtnAccount->setVisible(false);

    FtabPanel = new TPanelTabBar(pnlLeft);
    FtabPanel->setObjectName(QStringLiteral("tabPanel"));
    FtabPanel->setDrawBase(false);
    FtabPanel->addTab(PanelTabText(EpanelNet_Type::pntMASTER));

    FPanelFrame = new QWidget(pnlLeft);
    FPanelFrame->setObjectName(QStringLiteral("PanelFrame"));
    FpnlName = new QLabel(FPanelFrame);
    FpnlName->setObjectName(QStringLiteral("pnlName"));
    FpnlName->setAlignment(Qt::AlignCenter);
    FpnlName->setFont(bold);
    FToolBar1 = new QToolBar(FPanelFrame);
    FToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    FToolBar1->setIconSize(QSize(48, 48));
    FtbtnRealTime = MakeButton(FToolBar1, "tbtnRealTime", shared.img48x48.Icon(0), QSize(48, 48));
    FtbtnRealTime->setCheckable(true);
    FtbtnUplloadAll = MakeButton(FToolBar1, "tbtnUplloadAll", shared.img48x48.Icon(1), QSize(48, 48));
    FtbtnDownloadAll = MakeButton(FToolBar1, "tbtnDownloadAll", shared.img48x48.Icon(2), QSize(48, 48));
    FtbtnSnds = MakeButton(FToolBar1, "tbtnSnds", shared.img48x48.Icon(50), QSize(48, 48));
    // The tree asks tvPanelChanging before it selects a node, the same test that
    // OnTreeCurrentChanged applies.
    FtvPanel = new TPanelTree(FPanelFrame, [this](QTreeWidgetItem *node) { return tvPanelChanging(node); });
    FtvPanel->setObjectName(QStringLiteral("tvPanel"));
    FtvPanel->setHeaderHidden(true);
    FtvPanel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The width leaves room for the 11-pixel state image beside the 20-pixel node image, as
    // SetNodeState draws them.
    FtvPanel->setIconSize(QSize(11 + 20, 20));
    FpnlRealTimeUi = new QWidget(FPanelFrame);
    FpnlRealTimeUi->setObjectName(QStringLiteral("pnlRealTimeUi"));
    FpnlRemUITitle = new QLabel(FpnlRealTimeUi);
    FpnlRemUITitle->setObjectName(QStringLiteral("pnlRemUITitle"));
    auto *pnlRemoteUiBody = new QWidget(FpnlRealTimeUi);
    pnlRemoteUiBody->setObjectName(QStringLiteral("pnlRemoteUiBody"));
    auto *remoteColumn = new QVBoxLayout(FpnlRealTimeUi);
    remoteColumn->setContentsMargins(0, 0, 0, 0);
    remoteColumn->addWidget(FpnlRemUITitle);
    remoteColumn->addWidget(pnlRemoteUiBody);
    FpnlRealTimeUi->setVisible(false);
    auto *panelColumn = new QVBoxLayout(FPanelFrame);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->addWidget(FpnlName);
    panelColumn->addWidget(FToolBar1);
    panelColumn->addWidget(FtvPanel, 1);
    panelColumn->addWidget(FpnlRealTimeUi);

    auto *pnlDebug = new QWidget(pnlLeft);
    pnlDebug->setObjectName(QStringLiteral("pnlDebug"));
    FgPnlProgress = new QWidget(pnlDebug);
    FgPnlProgress->setObjectName(QStringLiteral("gPnlProgress"));
    // The texts wrap rather than widen the panel column or lose their end.
    FlblProgressInfo1 = new QLabel(FgPnlProgress);
    FlblProgressInfo1->setObjectName(QStringLiteral("lblProgressInfo1"));
    FlblProgressInfo1->setFont(bold);
    FlblProgressInfo1->setWordWrap(true);
    FlblProgressInfo2 = new QLabel(FgPnlProgress);
    FlblProgressInfo2->setObjectName(QStringLiteral("lblProgressInfo2"));
    FlblProgressInfo2->setWordWrap(true);
    FpbInstallation = new QProgressBar(FgPnlProgress);
    FpbInstallation->setObjectName(QStringLiteral("pbInstallation"));
    FpbInstallation->setTextVisible(false);
    auto *progressColumn = new QVBoxLayout(FgPnlProgress);
    progressColumn->setContentsMargins(2, 2, 2, 2);
    progressColumn->addWidget(FlblProgressInfo1);
    progressColumn->addWidget(FlblProgressInfo2);
    progressColumn->addWidget(FpbInstallation);
    FgPnlProgress->setVisible(false);
    auto *debugColumn = new QVBoxLayout(pnlDebug);
    debugColumn->setContentsMargins(0, 0, 0, 0);
    debugColumn->addWidget(FgPnlProgress);

    auto *leftColumn = new QVBoxLayout(pnlLeft);
    leftColumn->setContentsMargins(2, 2, 2, 2);
    leftColumn->addWidget(FpnlInstallationName);
    leftColumn->addWidget(FpnlInstFilePath);
    leftColumn->addWidget(FtbMain);
    leftColumn->addWidget(FtabPanel);
    leftColumn->addWidget(FPanelFrame, 1);
    leftColumn->addWidget(pnlDebug);

    FpnlBody = new QWidget(this);
    FpnlBody->setObjectName(QStringLiteral("pnlBody"));
    auto *splitter = new QSplitter(Qt::Vertical, FpnlBody);
    splitter->setObjectName(QStringLiteral("spltBodyRTlog"));
    auto *pageArea = new QWidget(splitter);
    pageArea->setObjectName(QStringLiteral("pnlPageArea"));
    FPageArea = new QVBoxLayout(pageArea);
    FPageArea->setContentsMargins(0, 0, 0, 0);
    FimgLogo = new QLabel(pageArea);
    FimgLogo->setObjectName(QStringLiteral("imgLogo"));
    FimgLogo->setAlignment(Qt::AlignCenter);
    FimgLogo->setVisible(false);
    FPageArea->addWidget(FimgLogo);
    FpnlRealTimeLog = new QWidget(splitter);
    FpnlRealTimeLog->setObjectName(QStringLiteral("pnlRealTimeLog"));
    FpnlRealTimeLogTitle = new QLabel(FpnlRealTimeLog);
    FpnlRealTimeLogTitle->setObjectName(QStringLiteral("pnlRealTimeLogTitle"));
    auto *logColumn = new QVBoxLayout(FpnlRealTimeLog);
    logColumn->addWidget(FpnlRealTimeLogTitle);
    logColumn->addStretch(1);
    FpnlRealTimeLog->setVisible(false);
    splitter->addWidget(pageArea);
    splitter->addWidget(FpnlRealTimeLog);
    auto *bodyColumn = new QVBoxLayout(FpnlBody);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(splitter);
    BuildRealTimeWidgets(pnlRemoteUiBody, logColumn);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(pnlLeft);
    row->addWidget(FpnlBody, 1);

    connect(FtabPanel, &QTabBar::currentChanged, this, &TFrameInstallation::OnTabChanged);
    connect(FtvPanel, &QTreeWidget::currentItemChanged, this, &TFrameInstallation::OnTreeCurrentChanged);
    connect(FtbtnAddSlave, &QToolButton::clicked, this, &TFrameInstallation::tbtnAddSlaveClick);
    connect(FtbtnRemoveSlave, &QToolButton::clicked, this, &TFrameInstallation::tbtnRemoveSlaveClick);
    connect(FtbtnSnds, &QToolButton::clicked, this, &TFrameInstallation::tbtnSndsClick);
    connect(FtbtnRealTime, &QToolButton::clicked, this, &TFrameInstallation::tbtnRealTimeClick);
    connect(FtbtnUplloadAll, &QToolButton::clicked, this, &TFrameInstallation::actReadAllExecute);
    connect(FtbtnDownloadAll, &QToolButton::clicked, this, &TFrameInstallation::tbtnDownloadAllClick);
    // FCurrentTab holds the last tab index that was accepted, so OnTabChanged can ignore repeats
    // and restore a refused change.
    FCurrentTab = FtabPanel->currentIndex();
}

TFrameInstallation::~TFrameInstallation()
{
    // The timer stops first, so no timed update runs while the frame is being torn down.
    FtmrRealTimeUpdate->stop();
    // Graph windows are windows of their own: they go with the frame that opened them.
    FRealTimeGraphs->CloseAll();
    // The hosted page goes with the frame's widgets; nothing it links to is freed.
    FframeShown = nullptr;
    FlinkedLang = nullptr;
    FlinkedInstallation = nullptr;
    FselPanel = nullptr;
    FtabToPanelNetTypeMap.clear();
    // With signals blocked, clearing the tree sends no currentItemChanged to OnTreeCurrentChanged
    // during destruction.
    const QSignalBlocker blocker(FtvPanel);
    FtvPanel->clear();
}

// The master gives "MS" and any other role "PC" plus its number, so role 3 gives "PC3".
// RebuildTabMap parses these texts back, so both must keep the same form.
QString TFrameInstallation::PanelTabText(EpanelNet_Type role)
{
    if (role == EpanelNet_Type::pntMASTER)
        return QStringLiteral("MS");
    return QStringLiteral("PC") + QString::number(static_cast<int>(role));
}

void TFrameInstallation::LinkInstall(TInstallation *InstTolink)
{
    // The frame links only once; a second call or a null installation is ignored.
    if (FlinkedInstallation || !InstTolink)
        return;
    FlinkedInstallation = InstTolink;
    FpnlInstallationName->setText(InstTolink->name());
    // Signals are blocked while the tabs are reset. The map gets a single master entry, and
    // FillPanelTabs builds the real tabs later.
    const QSignalBlocker blocker(FtabPanel);
    if (FtabPanel->count() > 0)
        FtabPanel->setCurrentIndex(0);
    FCurrentTab = FtabPanel->currentIndex();
    FtabToPanelNetTypeMap.assign(1, EpanelNet_Type::pntMASTER);
}

void TFrameInstallation::FillPanelTabs()
{
    if (!FlinkedInstallation)
        return;
    {
        const QSignalBlocker blocker(FtabPanel);
        while (FtabPanel->count() > 0)
            FtabPanel->removeTab(0);
        // One tab for each role below kMaxPanelTabs that has a panel, sorted so that "MS" comes
        // before "PC1" to "PC7".
        for (int role = 0; role < kMaxPanelTabs; ++role)
            if (FlinkedInstallation->GetRawPanel(static_cast<EpanelNet_Type>(role)))
                FtabPanel->addTab(PanelTabText(static_cast<EpanelNet_Type>(role)));
        SortTabs();
        if (FtabPanel->count() > 0)
            FtabPanel->setCurrentIndex(0);
        FCurrentTab = FtabPanel->currentIndex();
    }
    // The map is rebuilt from the sorted texts, so tab index and role agree again.
    RebuildTabMap();
}

// Only the texts move; the tab objects keep their places, so RebuildTabMap must follow. For
// example, PC2, MS, PC1 become MS, PC1, PC2.
void TFrameInstallation::SortTabs()
{
    QStringList texts;
    for (int i = 0; i < FtabPanel->count(); ++i)
        texts << FtabPanel->tabText(i);
    texts.sort();
    for (int i = 0; i < FtabPanel->count(); ++i)
        FtabPanel->setTabText(i, texts.at(i));
}

// A text that does not start with "PC", and any number that does not parse, gives role 0, the
// master. "PC3" gives 3, and the result is clamped to 0..7.
void TFrameInstallation::RebuildTabMap()
{
    FtabToPanelNetTypeMap.clear();
    for (int i = 0; i < FtabPanel->count(); ++i) {
        const QString text = FtabPanel->tabText(i);
        int role = 0;
        if (text.startsWith(QStringLiteral("PC")))
            role = text.mid(2).toInt();
        FtabToPanelNetTypeMap.push_back(static_cast<EpanelNet_Type>(std::clamp(role, 0, 7)));
    }
}

EpanelNet_Type TFrameInstallation::CurrentTabRole() const
{
    const int index = FtabPanel->currentIndex();
    // With no tab the index is -1, and a missing map entry also reads as the master.
    if (index < 0 || index >= static_cast<int>(FtabToPanelNetTypeMap.size()))
        return EpanelNet_Type::pntMASTER;
    return FtabToPanelNetTypeMap[static_cast<size_t>(index)];
}

bool TFrameInstallation::CurrentTabIsClient() const
{
    // This is false when no tab exists, even though CurrentTabRole then reports the master.
    return FtabPanel->currentIndex() >= 0 && CurrentTabRole() != EpanelNet_Type::pntMASTER;
}

bool TFrameInstallation::InstallationFull() const
{
    // Full once the panel count reaches Capacity; false when no installation is linked.
    return FlinkedInstallation && FlinkedInstallation->PanelsCount() >= FlinkedInstallation->Capacity();
}

// Refreshes every text for the current language. The file label shows only the file's name, and
// its tooltip shows the full path. The tree is rebuilt because node texts are set when nodes are
// built, and the call then passes to the shown page.
void TFrameInstallation::CaricaLingua()
{
    if (FFileName.isEmpty()) {
        FpnlInstFilePath->setText(QStringLiteral("(") + CaricaStringa("Unsaved") + QStringLiteral(")"));
        FpnlInstFilePath->setToolTip(CaricaStringa("Unsaved"));
    } else {
        FpnlInstFilePath->setText(QStringLiteral("(") + QFileInfo(FFileName).fileName() + QStringLiteral(")"));
        FpnlInstFilePath->setToolTip(FFileName);
    }
    FpnlRemUITitle->setText(CaricaStringa("Remote Control"));
    FpnlRealTimeLogTitle->setText(CaricaStringa("Real Time Log"));
    const int info = img16::kHintInfo;
    FtbtnAddSlave->setToolTip(BalloonHintText(CaricaStringa("Add"), CaricaStringa("Add Panel to the installation"), info));
    FtbtnRemoveSlave->setToolTip(
        BalloonHintText(CaricaStringa("Remove"), CaricaStringa("Removes selected Panel from the installation"), info));
    FtbtnRealTime->setToolTip(
        BalloonHintText(CaricaStringa("Real Time"), CaricaStringa("Switches Real Time Mode On/Off"), info));
    FtbtnDownloadAll->setToolTip(
        BalloonHintText(CaricaStringa("Global Send"), CaricaStringa("Send All Configuration to Panel"), info));
    FtbtnUplloadAll->setToolTip(
        BalloonHintText(CaricaStringa("Global Read"), CaricaStringa("Read All Configuration from Panel"), info));
    FtbtnSnds->setToolTip(
        BalloonHintText(CaricaStringa("Toggle Sounds"), CaricaStringa("Toggles ON/OFF User Mode Sounds"), info));
    LoadLogoImage();
    BuildPanelTree();
    LoadRealTimeTexts();
    if (FframeShown)
        FframeShown->CaricaLingua();
}

void TFrameInstallation::ComputeVisibility()
{
    // The sounds button shows only outside installer mode, and send-all only inside it; read-all
    // and real time always show.
    const bool installer = FWorkingMode == EWorkingMode::wmINSTALLER_MODE;
    ShowToolButton(FToolBar1, FtbtnSnds, !installer);
    ShowToolButton(FToolBar1, FtbtnDownloadAll, installer);
    ShowToolButton(FToolBar1, FtbtnUplloadAll, true);
    ShowToolButton(FToolBar1, FtbtnRealTime, true);
    TZRPanel *master =
        FlinkedInstallation ? InstallationPanel(*FlinkedInstallation, EpanelNet_Type::pntMASTER) : nullptr;
    if (master && master->PanelType() == Epanel_Type::ptZR652) {
        // A ZR652 works alone: no client tool bar and no panel tabs.
        FtbMain->setVisible(false);
        const QSignalBlocker blocker(FtabPanel);
        while (FtabPanel->count() > 0)
            FtabPanel->removeTab(0);
        FtabPanel->setVisible(false);
        // No tabs and an empty map, so CurrentTabRole falls back to the master panel.
        FCurrentTab = -1;
        RebuildTabMap();
        return;
    }
    FtbMain->setVisible(true);
    FtabPanel->setVisible(true);
    const bool free = !WorkspaceBusy();
    // Removing needs a free workspace, a client tab and real time off.
    FtbtnRemoveSlave->setEnabled(free && CurrentTabIsClient() && !FtbtnRealTime->isChecked());
    // A client can be added while the installation has room for one, and not in real time.
    FtbtnAddSlave->setEnabled(free && !InstallationFull() && !FtbtnRealTime->isChecked());
}

void TFrameInstallation::AggiornaPulsanti()
{
    const bool free = !WorkspaceBusy();
    FtbtnRealTime->setEnabled(free);
    FtbtnUplloadAll->setEnabled(free);
    FtbtnSnds->setIcon(TguiShared::Instance().img48x48.Icon(FUsermodeSoundsOFF ? 51 : 50));
    // Send-all is also off while the selected panel's real-time poller runs. The sounds icon shows
    // the current sound state.
    const TPollingThread *poller = FselPanel ? FselPanel->RtPollerThread() : nullptr;
    FtbtnDownloadAll->setEnabled(free && !(poller && poller->ThreadStatus() == tsRUNNING));
}

void TFrameInstallation::tbtnSndsClick()
{
    FUsermodeSoundsOFF = !FUsermodeSoundsOFF;
    AggiornaPulsanti();
}

void TFrameInstallation::OnTabChanged(int index)
{
    // A report of the same index, such as one after a blocked reset, is ignored.
    if (index == FCurrentTab)
        return;
    if (FtbtnRealTime->isChecked()) {
        const QSignalBlocker blocker(FtabPanel);
        // In real time the previous tab is restored with signals blocked, so this handler is not
        // entered again.
        FtabPanel->setCurrentIndex(FCurrentTab);
        ShowMessage(QStringLiteral("Application running in real time mode, please switch to user mode."));
        return;
    }
    FCurrentTab = index;
    tabPanelChange();
}

void TFrameInstallation::tabPanelChange()
{
    // The shown page is written back and closed before the tree is rebuilt for the new tab's
    // panel. Errors are reported here rather than passed to the caller.
    try {
        FPanelFrame->setVisible(true);
        ChiudiPaginaCorrente();
        BuildPanelTree();
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameInstallation.tabPanelChange"), false);
    }
}

void TFrameInstallation::BuildPanelTree()
{
    // The panel tabs stay as they are in real time.
    const bool free = !WorkspaceBusy() && !FtbtnRealTime->isChecked();
    // Remove follows client tabs; on the master tab only Add can be offered.
    if (CurrentTabIsClient()) {
        FtbtnRemoveSlave->setEnabled(free);
    } else {
        FtbtnRemoveSlave->setEnabled(false);
        FtbtnAddSlave->setEnabled(free);
    }
    if (!FlinkedInstallation)
        return;
    TZRPanel *panel = InstallationPanel(*FlinkedInstallation, CurrentTabRole());
    if (!panel)
        return;
    // FselPanel becomes the current tab's panel here, before the tree and any page are built for
    // it.
    FselPanel = panel;
    FpnlName->setText(panel->name());
    CreateRemoteUiFrame();

    // Both FBuildingTree and the blocker keep node creation from opening pages through
    // OnTreeCurrentChanged.
    FBuildingTree = true;
    const QSignalBlocker blocker(FtvPanel);
    FtvPanel->clear();
    QTreeWidgetItem *root = AddNode(nullptr, RootText(), RootImage());
    if (FWorkingMode == EWorkingMode::wmINSTALLER_MODE) {
        // n numbers the physical loops across all logical loops. With logical loops of 2 and 1
        // physical loops, the nodes read Loop 1 to Loop 3 and take indices 1 to 3, which
        // PageOfNode maps to ptLOOP.
        int n = 0;
        for (int l = 0; l < panel->LOGICAL_LOOPS_NUM(); ++l) {
            const TLogicLoop *loop = panel->GetRawLoop(l);
            const int runs = loop ? loop->PHISICAL_LOOPS_NUM() : 0;
            for (int p = 0; p < runs; ++p) {
                ++n;
                AddNode(root, LoopText(n, panel->GetAbsolutePhisicalLoopIndex(l, p)), 1);
            }
        }
        AddNode(root, CaricaStringa("Zones"), 2);
        AddNode(root, CaricaStringa("Panel outputs"), 3);
        AddNode(root, CaricaStringa("General options"), 4);
        QTreeWidgetItem *communicators = AddNode(root, CaricaStringa("Communicators"), 5);
        AddNode(communicators, CaricaStringa("PSTN"), 6);
        AddNode(communicators, CaricaStringa("IP"), 7);
        AddNode(communicators, CaricaStringa("Events"), 8);
        AddNode(root, CaricaStringa("Clock"), 13);
        AddNode(root, CaricaStringa("Log"), 14);
        AddNode(root, CaricaStringa("Utilities"), 34);
        // User Mode is a second top-level node added after the root's children, so its index
        // follows Utilities.
        QTreeWidgetItem *userMode = AddNode(nullptr, CaricaStringa("User Mode"), 16);
        AddNode(userMode, CaricaStringa("Graphic Maps"), 18);
    } else {
        // User mode builds only the root (0), Zones (1), User Mode (2) and Graphic Maps (3), the
        // indices that PageOfNode expects in that mode.
        AddNode(root, CaricaStringa("Zones"), 2);
        QTreeWidgetItem *userMode = AddNode(nullptr, CaricaStringa("User Mode"), 16);
        AddNode(userMode, CaricaStringa("Graphic Maps"), 18);
        userMode->setExpanded(true);
    }
    root->setExpanded(true);
    // The rebuilt tree has no current node, so no page opens until a node is picked.
    FtvPanel->setCurrentItem(nullptr);
    FBuildingTree = false;
}

QTreeWidgetItem *TFrameInstallation::AddNode(QTreeWidgetItem *parent, const QString &text, int image)
{
    // The index is the number of nodes already in the tree. Because BuildPanelTree adds nodes in
    // tree order, this equals the node's preorder position, which NodeByAbsoluteIndex and
    // PageOfNode rely on.
    int index = 0;
    for (QTreeWidgetItemIterator it(FtvPanel); *it; ++it)
        ++index;
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FtvPanel);
    node->setText(0, text);
    node->setData(0, kAbsoluteIndexRole, index);
    // The node's own image index is kept with the node, so SetNodeState can redraw it beside any
    // state image.
    node->setData(0, Qt::UserRole + 2, image);
    // State -1 leaves the state area transparent.
    SetNodeState(node, -1);
    return node;
}

void TFrameInstallation::SetNodeState(QTreeWidgetItem *node, int state)
{
    if (!node)
        return;
    node->setData(0, kStateImageRole, state);
    // The state image sits left of the node's own image.
    const TguiShared &shared = TguiShared::Instance();
    // Drawn at the screen's pixel ratio, so the pictures stay sharp on a fine screen.
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap icon(QSize(11 + 20, 20) * ratio);
    icon.setDevicePixelRatio(ratio);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    if (state >= 0)
        shared.img11x11.Draw(painter, 0, 4, state);
    shared.img20x20.Draw(painter, 11, 0, node->data(0, Qt::UserRole + 2).toInt());
    painter.end();
    node->setIcon(0, QIcon(icon));
}

QString TFrameInstallation::RootText() const
{
    if (!FselPanel)
        return QString();
    const TMcuFirmware *main = FselPanel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL);
    // The panel type's text, a dash, and the main controller firmware version joined with dots;
    // the version is empty when there is no main firmware.
    return PanelTypeToText(FselPanel->PanelType()) + QLatin1Char('-') +
           (main ? main->Version().AsString(QLatin1Char('.')) : QString());
}

int TFrameInstallation::RootImage() const
{
    if (!FselPanel)
        return 0;
    // Only these three types have a picture; other types, and variants not listed below, get image
    // 0.
    switch (FselPanel->PanelType()) {
    case Epanel_Type::ptZR652:
    case Epanel_Type::ptZR674:
    case Epanel_Type::ptZR687: break;
    default: return 0;
    }
    try {
        switch (FselPanel->PanelVariant()) {
        case Epanel_Variant::pvZR652L:
        case Epanel_Variant::pvZR652H:
        case Epanel_Variant::pvZR674L:
        case Epanel_Variant::pvZR674H:
        case Epanel_Variant::pvZR687L:
        case Epanel_Variant::pvZR687H: return 35;
        case Epanel_Variant::pvZR652UL:
        case Epanel_Variant::pvZR674UL:
        case Epanel_Variant::pvZR687UL: return 83;
        default: return 0;
        }
    } catch (const std::exception &) {
        // A panel that cannot tell its variant gets the plain picture.
        return 0;
    }
}

QString TFrameInstallation::LoopText(int n, int absolutePhisicalLoop) const
{
    const std::vector<TLoopDevice *> *devices =
        FselPanel ? FselPanel->GetRawAbsolutePhisicalLoop(absolutePhisicalLoop) : nullptr;
    const int count = devices ? static_cast<int>(devices->size()) : 0;
    return CaricaStringa("Loop") + QLatin1Char(' ') + QString::number(n) + QStringLiteral(" (") +
           QString::number(count) + QLatin1Char(')');
}

QTreeWidgetItem *TFrameInstallation::NodeByAbsoluteIndex(int index) const
{
    // A linear search over all nodes; it returns nullptr when no node has that index.
    for (QTreeWidgetItemIterator it(FtvPanel); *it; ++it)
        if ((*it)->data(0, kAbsoluteIndexRole).toInt() == index)
            return *it;
    return nullptr;
}

std::pair<EswPage_Type, uint8_t> TFrameInstallation::PageOfNode(int absoluteIndex) const
{
    // Index 0, the root, always opens the panel details.
    if (absoluteIndex == 0)
        return {EswPage_Type::ptPANEL_DETAILS, 0};
    // In user mode the index is the node's place in the short tree that BuildPanelTree builds for
    // that mode.
    if (FWorkingMode == EWorkingMode::wmUSER_MODE) {
        switch (absoluteIndex) {
        case 1: return {EswPage_Type::ptZONE, 0};
        case 2: return {EswPage_Type::ptUSER_MODE, 0};
        case 3: return {EswPage_Type::ptGRAPHIC_MAPS, 0};
        default: return {EswPage_Type::ptLOGO, 0};
        }
    }
    const int loops = FselPanel ? FselPanel->TOTAL_PHISICAL_LOOPS_NUM() : 0;
    // A loop page takes the 1-based absolute index itself as its parameter, so index 2 opens loop
    // page 2.
    if (absoluteIndex >= 1 && absoluteIndex <= loops)
        return {EswPage_Type::ptLOOP, static_cast<uint8_t>(absoluteIndex)};
    // Later nodes are counted from the last loop: with 4 loops, index 9 gives 5, which is nPSTN.
    switch (absoluteIndex - loops) {
    case nZONES: return {EswPage_Type::ptZONE, 0};
    case nOUTPUTS: return {EswPage_Type::ptOUTPUTS, 0};
    case nOPTIONS: return {EswPage_Type::ptOPTIONS, 0};
    case nCOMMUNICATORS: return {EswPage_Type::ptCOMMUNICATORS, 0};
    case nPSTN: return {EswPage_Type::ptPSTN, 0};
    case nIP: return {EswPage_Type::ptIP, 0};
    case nEVENTS: return {EswPage_Type::ptEVENTS, 0};
    case nCLOCK: return {EswPage_Type::ptCLOCK, 0};
    case nLOG: return {EswPage_Type::ptLOG, 0};
    case nUTILITIES: return {EswPage_Type::ptUTILS, 0};
    case nUSER_MODE: return {EswPage_Type::ptUSER_MODE, 0};
    case nGRAPHIC_MAPS: return {EswPage_Type::ptGRAPHIC_MAPS, 0};
    case nDISABLE: return {EswPage_Type::ptDISABLE, 0};
    default: return {EswPage_Type::ptLOGO, 0};
    }
}

bool TFrameInstallation::tvPanelChanging(QTreeWidgetItem *node) const
{
    // Decides whether a node may become current. Nothing may while the workspace is busy. Outside
    // installer mode, and with no node or no panel, everything may.
    if (WorkspaceBusy())
        return false;
    if (!node || !FselPanel || FWorkingMode != EWorkingMode::wmINSTALLER_MODE)
        return true;
    const int k = node->data(0, kAbsoluteIndexRole).toInt() - FselPanel->TOTAL_PHISICAL_LOOPS_NUM();
    const TZR640Pstn *pstn = FselPanel->CommunicatorPSTN();
    const TZR640IP *ip = FselPanel->CommunicatorIP();
    // PSTN needs a PSTN communicator that is present and enabled. IP needs a TCP console channel
    // or an IP communicator that is present, enabled or not. Events needs either communicator
    // present and enabled.
    switch (k) {
    case nPSTN: return PresentAndEnabled(pstn);
    case nIP: {
        const TCommunicationChannel *channel = FselPanel->ConsoleChannelInUse();
        return (channel && channel->ChannelType() == cctTCP) ||
               (ip && (ip->Presence == Epresence_Type::prtPRESENT_NOT_ENABLED ||
                       ip->Presence == Epresence_Type::prtPRESENT_AND_ENABLED));
    }
    case nEVENTS: return PresentAndEnabled(ip) || PresentAndEnabled(pstn);
    default: return true;
    }
}

void TFrameInstallation::SelectNode(QTreeWidgetItem *node)
{
    FtvPanel->setCurrentItem(node);
}

void TFrameInstallation::OnTreeCurrentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (FBuildingTree)
        return;
    // A refused node is undone by making the previous node current with signals blocked, so no
    // page opens for either one.
    if (!tvPanelChanging(current)) {
        const QSignalBlocker blocker(FtvPanel);
        FtvPanel->setCurrentItem(previous);
        return;
    }
    tvPanelChange(current);
}

void TFrameInstallation::RemoveSelectedNodePicture()
{
    // Clears the selection marker from every node that shows one.
    for (QTreeWidgetItemIterator it(FtvPanel); *it; ++it)
        if ((*it)->data(0, kStateImageRole).toInt() != -1)
            SetNodeState(*it, -1);
}

void TFrameInstallation::tvPanelChange(QTreeWidgetItem *node)
{
    // A busy workspace opens nothing, even if the tree's current node has already moved.
    if (WorkspaceBusy())
        return;
    try {
        std::pair<EswPage_Type, uint8_t> page{EswPage_Type::ptLOGO, 0};
        {
            TBusyGuard busy;
            // The marker is cleared everywhere first, so only the chosen node shows it.
            RemoveSelectedNodePicture();
            SetNodeState(node, img11::kSelectionMarker);
            // A null node leaves the page at ptLOGO.
            if (node)
                page = PageOfNode(node->data(0, kAbsoluteIndexRole).toInt());
            ApriPagina(page.first, page.second);
        }
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameInstallation.tvPanelChange"), true);
    }
}

void TFrameInstallation::LoadLogoImage()
{
    // The logo loads once; later calls keep the pixmap already set.
    if (!FimgLogo->pixmap().isNull())
        return;
    FimgLogo->setPixmap(AppPicturePixmap(TAppPicture::Logo, AppPictureSize(TAppPicture::Logo)));
}

void TFrameInstallation::ShowLogo(bool clearSelection)
{
    // The current node is dropped with signals blocked, so no page opens for it.
    if (clearSelection) {
        const QSignalBlocker blocker(FtvPanel);
        FtvPanel->setCurrentItem(nullptr);
    }
    LoadLogoImage();
    FimgLogo->setVisible(true);
}

void TFrameInstallation::ApriPagina(EswPage_Type pageToShow, uint8_t parameter)
{
    TFramePageSimple *page = nullptr;
    try {
        // The old page goes first and is written back to the model by ChiudiPaginaCorrente.
        if (FframeShown)
            ChiudiPaginaCorrente();
        if (FimgLogo->isVisible())
            FimgLogo->setVisible(false);
        switch (pageToShow) {
        case EswPage_Type::ptNONE:
        // Logo and none also clear the tree's current node. Communicators and disable show the
        // logo but keep the node, so the node picked stays marked.
        case EswPage_Type::ptLOGO: ShowLogo(true); break;
        case EswPage_Type::ptCOMMUNICATORS:
        case EswPage_Type::ptDISABLE: ShowLogo(false); break;
        // An account page is never opened here, so FpageShown stays as ChiudiPaginaCorrente left
        // it.
        case EswPage_Type::ptACCOUNT: break;
        default:
            page = NewPage(pageToShow, parameter, this);
            break;
        }
        if (!page)
            return;
        page->setObjectName(QString());
        // The panel and the language are linked before the page is placed and filled, since
        // ComputeVisibility, CaricaLingua and DataToForm come after.
        page->LinkPanel(FselPanel);
        page->LinkLangMngr(FlinkedLang);
        FpageShown = pageToShow;
        page->SetParentFrame(this);
        page->setParent(FPageArea->parentWidget());
        FPageArea->addWidget(page, 1);
        page->ComputeVisibility();
        page->CaricaLingua();
        page->DataToForm();
        page->show();
        // FframeShown is set only after the page is filled, so the catch below can tell a page
        // that never finished and delete it.
        FframeShown = page;
        // Pending events run, so the new page lays out and paints before this returns.
        QCoreApplication::processEvents();
    } catch (const std::exception &error) {
        if (page && FframeShown != page)
            delete page;
        ShowMessage(ExceptionClassName(error) + QStringLiteral(" TFrameInstallation\r\n") +
                    QStringLiteral("Exception Occurred: with message: ") + ExceptionMessage(error) +
                    QStringLiteral("\r\nTFrameInstallation.ApriPagina"));
    }
}

void TFrameInstallation::ChiudiPaginaCorrente()
{
    if (FframeShown) {
        try {
            // Edits go back into the model before the page is destroyed.
            FframeShown->FormToData();
        } catch (const std::exception &error) {
            // The controls could not go back into the model: the page stays as it is.
            ShowExceptionReport(error, QStringLiteral("TFrameInstallation.ChiudiPaginaCorrente"), true);
            return;
        }
        try {
            // FframeShown is cleared before the delete, so nothing that runs during deletion
            // reaches the page through it.
            TFramePageSimple *page = FframeShown;
            page->hide();
            FframeShown = nullptr;
            delete page;
            QCoreApplication::processEvents();
        } catch (const std::exception &error) {
            ShowExceptionReport(error, QStringLiteral("FreeAndNil di chiudi pagina corrente"), true);
        }
    }
    // Reached on every path except a failed write-back, which returns earlier with the page still
    // shown.
    FpageShown = EswPage_Type::ptNONE;
}

void TFrameInstallation::FormToData()
{
    // Saves the shown page's edits into the model without closing the page.
    if (FframeShown)
        FframeShown->FormToData();
}

void TFrameInstallation::SelectTabOnChildPage(uint8_t TabIdx)
{
    // Only these page types are searched for a tab widget named pcTabPages; other pages ignore the
    // request.
    switch (FpageShown) {
    case EswPage_Type::ptOPTIONS:
    case EswPage_Type::ptPSTN:
    case EswPage_Type::ptIP:
    case EswPage_Type::ptEVENTS:
    case EswPage_Type::ptCLOCK:
    case EswPage_Type::ptUTILS:
    case EswPage_Type::ptPANEL_DETAILS:
        if (FframeShown)
            if (auto *tabs = FframeShown->findChild<QTabWidget *>(QStringLiteral("pcTabPages")))
                tabs->setCurrentIndex(TabIdx);
        break;
    default: break;
    }
}

void TFrameInstallation::ResetPb(int max)
{
    // A negative maximum becomes 0, and the labels are emptied for a new run.
    FpbInstallation->setRange(0, qMax(0, max));
    FpbInstallation->setValue(0);
    FlblProgressInfo1->clear();
    FlblProgressInfo2->clear();
}

void TFrameInstallation::IncrementPb(int val, const QString &BoldInfo, const QString &NormalInfo)
{
    if (!BoldInfo.isEmpty())
        FlblProgressInfo1->setText(BoldInfo);
    if (!NormalInfo.isEmpty())
        FlblProgressInfo2->setText(NormalInfo);
    // The column's layout does not grow a wrapped label to its lines by itself: each label is
    // given the height its text needs at the column's width, so no line is cut.
    const int width = FgPnlProgress->parentWidget()->contentsRect().width() - 4;
    for (QLabel *label : {FlblProgressInfo1, FlblProgressInfo2})
        label->setMinimumHeight(width > 0 ? label->heightForWidth(width) : 0);
    // The column is laid out again now, not when its posted requests reach it level by level.
    for (QWidget *level = FgPnlProgress; level && level != this; level = level->parentWidget())
        if (level->layout())
            level->layout()->activate();
    // A zero step updates only the texts. The value stops at the maximum, so 10 of 10 plus 1 stays
    // at 10.
    if (val > 0) {
        FpbInstallation->setValue(qMin(FpbInstallation->maximum(), FpbInstallation->value() + val));
        // repaint draws at once instead of waiting for the next paint event.
        FpbInstallation->repaint();
    }
    // Pending events run, so the labels and the bar show during long work on this thread.
    QCoreApplication::processEvents();
}

void TFrameInstallation::ShowPb()
{
    FgPnlProgress->setVisible(true);
    QCoreApplication::processEvents();
}

void TFrameInstallation::HidePb()
{
    FgPnlProgress->setVisible(false);
    QCoreApplication::processEvents();
}

TProgressEvent TFrameInstallation::ProgressEvent()
{
    QPointer<TFrameInstallation> frame(this);
    // Step 0 resets the bar to stepsNumber and shows it, and each later step adds one, so calls
    // with steps 0, 1, 2 of 2 end with a full bar. Through QPointer, a call after the frame is
    // gone does nothing; negative totals are ignored.
    return [frame](int currentStep, int stepsNumber, const QString &firstMsg, const QString &secondMsg) {
        if (!frame || stepsNumber < 0)
            return;
        if (currentStep == 0) {
            frame->ResetPb(stepsNumber);
            frame->ShowPb();
            frame->IncrementPb(0, firstMsg, secondMsg);
        } else {
            frame->IncrementPb(1, firstMsg, secondMsg);
        }
    };
}

void TFrameInstallation::AggiornaTestoLoopSuAlbero()
{
    try {
        // Texts change in place without a rebuild, so the current node and the shown page stay.
        // Loop nodes are found by the indices 1 to n that BuildPanelTree gave them.
        if (!FlinkedInstallation)
            return;
        TZRPanel *panel = InstallationPanel(*FlinkedInstallation, CurrentTabRole());
        // Nothing changes when the current tab's panel is no longer the selected panel.
        if (!panel || panel != FselPanel)
            return;
        if (QTreeWidgetItem *root = NodeByAbsoluteIndex(0))
            root->setText(0, RootText());
        if (FWorkingMode != EWorkingMode::wmINSTALLER_MODE)
            return;
        int n = 0;
        for (int l = 0; l < panel->LOGICAL_LOOPS_NUM(); ++l) {
            const TLogicLoop *loop = panel->GetRawLoop(l);
            for (int p = 0; loop && p < loop->PHISICAL_LOOPS_NUM(); ++p) {
                ++n;
                if (QTreeWidgetItem *node = NodeByAbsoluteIndex(n))
                    node->setText(0, LoopText(n, panel->GetAbsolutePhisicalLoopIndex(l, p)));
            }
        }
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameInstallation.AggiornaTestoLoopSuAlbero"), false);
    }
}

void TFrameInstallation::AggiornaTestoNomePannello()
{
    try {
        if (FselPanel)
            FpnlName->setText(FselPanel->name());
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameInstallation.AggiornaTestoNomePannello"), false);
    }
}

void TFrameInstallation::tbtnAddSlaveClick()
{
    if (WorkspaceBusy() || !FlinkedInstallation)
        return;
    // One tab is the master, so the message counts the clients as the tab count minus one.
    if (FtabPanel->count() >= kMaxPanelTabs) {
        ShowMessage(QStringLiteral("Cannot add more than ") + QString::number(FtabPanel->count() - 1) +
                    QStringLiteral(" Clients."));
        FtbtnAddSlave->setEnabled(false);
        return;
    }
    // The roles of existing tabs are passed to the dialog as taken.
    SpanelNetSet_Type taken;
    for (int i = 0; i < FtabPanel->count(); ++i)
        if (i < static_cast<int>(FtabToPanelNetTypeMap.size()))
            taken.Include(FtabToPanelNetTypeMap[static_cast<size_t>(i)]);
    // Only the models the master can drive: any other would be refused after the choice.
    std::optional<SPanelSet_Type> accepted;
    // accepted stays empty for an installation that is not a TZRInstallation.
    if (const auto *family = dynamic_cast<const TZRInstallation *>(FlinkedInstallation))
        accepted = family->availableSlavePanels();
    const std::unique_ptr<TZRPanelConfigurationElement> chosen =
        ChooseNewPanelConfiguration(this, FlinkedLang, taken, accepted);
    if (chosen)
        AddPanel(*chosen);
}

void TFrameInstallation::AddPanel(const TZRPanelConfigurationElement &AConfig)
{
    try {
        if (!FlinkedInstallation)
            return;
        // With no panel yet, every tab is dropped first, so the new panel's tab stands alone.
        if (FlinkedInstallation->PanelsCount() == 0) {
            const QSignalBlocker blocker(FtabPanel);
            while (FtabPanel->count() > 0)
                FtabPanel->removeTab(0);
        }
        // When the installation refuses the panel, tabs, tree and page stay as they were.
        if (!InstallationAddPanel(*FlinkedInstallation, QStringLiteral("Slave panel name"), AConfig))
            return;
        {
            const QSignalBlocker blocker(FtabPanel);
            FtabPanel->addTab(PanelTabText(AConfig.PanelNetworkRole()));
            SortTabs();
            RebuildTabMap();
            FtabPanel->setCurrentIndex(FtabPanel->count() - 1);
            FCurrentTab = FtabPanel->currentIndex();
        }
        // The old page is written back and closed before the tree is rebuilt for the current tab.
        ChiudiPaginaCorrente();
        BuildPanelTree();
        FtbtnAddSlave->setEnabled(!InstallationFull());
        // Making the root current opens the panel details through OnTreeCurrentChanged, because
        // the blockers have ended by then.
        SelectNode(NodeByAbsoluteIndex(0));
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameInstallation.AddPanel"), true);
    }
}

void TFrameInstallation::tbtnRemoveSlaveClick()
{
    if (WorkspaceBusy() || !FlinkedInstallation || !CurrentTabIsClient())
        return;
    // The role is read while the map still matches the tabs, because removing the tab shifts the
    // indices.
    const EpanelNet_Type role = CurrentTabRole();
    FtbtnAddSlave->setEnabled(true);
    {
        const QSignalBlocker blocker(FtabPanel);
        FtabPanel->removeTab(FtabPanel->currentIndex());
        // Index 0 is the master after sorting. It becomes current with signals blocked, and
        // tabPanelChange then closes the page and rebuilds the tree for it.
        FtabPanel->setCurrentIndex(0);
        FCurrentTab = FtabPanel->currentIndex();
    }
    SelectNode(NodeByAbsoluteIndex(0));
    RebuildTabMap();
    tabPanelChange();
    // The panel goes only once no page or tree shows it any more.
    if (FselPanel && FselPanel->PanelNetType() == role)
        FselPanel = nullptr;
    // The panel is removed last, after the tree, the page and FselPanel have moved to the master.
    FlinkedInstallation->RemoveRawPanel(role);
}

} // namespace zrc
