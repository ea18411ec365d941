#pragma once

// The workspace of one open installation, inside its tab of the main window. On the left:
// the installation's name and file, the client-panel tool bar, one tab per panel ("MS" the
// master, "PC1" .. "PC7" the clients, kept sorted), the selected panel's real-time and
// transfer tool bar and its page tree; on the right the one page the selected tree node
// opens. It also owns the progress bar every transfer of the installation drives.

#include "ui/frame_page.h"
#include "ui/workspace_host.h"

#include "family/exchange/mm_error_code.h"

#include "platform/byte_utils.h"
#include "platform/model/model_types.h"
#include "platform/model/real_time_status.h"
#include "platform/panel_enums.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTableView;
class QTimer;
class QProgressBar;
class QSplitter;
class QTabBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace halvec {
class TInstallation;
class TlanguageMngr;
class TPollingThread;
} // namespace halvec

namespace zrc {

class TFrameRemoteUi;
class TGraphWindowRegistry;
class TRealTimeLogModel;
class TSoundPlayer;
class TZRPanel;
class TZRPanelConfigurationElement;

class TFrameInstallation : public TWorkspaceHost
{
    Q_OBJECT

public:
    static constexpr int kLeftWidth = 230;
    static constexpr int kMaxPanelTabs = 8;
    // Tree data: the node's absolute index (its place in the tree, depth first).
    static constexpr int kAbsoluteIndexRole = Qt::UserRole;
    // Tree data: the node's state image in the 11 x 11 list, -1 for none.
    static constexpr int kStateImageRole = Qt::UserRole + 1;

    explicit TFrameInstallation(QWidget *parent = nullptr);
    ~TFrameInstallation() override;

    // Links the installation once; later calls change nothing.
    void LinkInstall(halvec::TInstallation *InstTolink);
    void LinkLangMngr(const halvec::TlanguageMngr *LangToLink) { FlinkedLang = LangToLink; }
    // Installer or user mode, and the file the installation was read from (empty: never saved).
    void SetWorkingMode(halvec::EWorkingMode mode) override { FWorkingMode = mode; }
    halvec::EWorkingMode WorkingMode() const override { return FWorkingMode; }
    void SetFileName(const QString &fileName) { FFileName = fileName; }
    const QString &FileName() const override { return FFileName; }

    // One tab per panel of the installation, sorted, the first selected.
    void FillPanelTabs();

    void CaricaLingua() override;
    void ComputeVisibility() override;
    void AggiornaPulsanti() override;
    void tabPanelChange();
    // Writes the hosted page's controls into the model.
    void FormToData() override;
    void SelectTabOnChildPage(uint8_t TabIdx);
    void ApriPagina(EswPage_Type pageToShow, uint8_t parameter = 0);
    void ChiudiPaginaCorrente();

    // Progress bar of the installation's transfers.
    void ResetPb(int max) override;
    // Non-empty texts replace their lines; val > 0 steps the bar.
    void IncrementPb(int val, const QString &BoldInfo = QString(),
                     const QString &NormalInfo = QString()) override;
    void ShowPb() override;
    void HidePb() override;
    // The bar as a long engine operation reports its progress: step 0 resets the bar to the
    // number of steps, shows it and writes both lines; a later step advances it by one with
    // the texts given (an empty text keeps its line); a negative number of steps is ignored.
    halvec::TProgressEvent ProgressEvent() override;

    void AggiornaTestoLoopSuAlbero() override;
    void AggiornaTestoNomePannello() override;

    // Link work (installation_frame_transfers.cpp). Runs job on a worker thread while the
    // window goes on working, and returns once it has ended; an exception of the job is
    // thrown again here. The caller holds the busy flag.
    void RunOnLinkWorker(const std::function<void()> &job) override;
    // From the worker: call runs on the main thread, which the worker waits for.
    void RunOnMainThread(const std::function<void()> &call) override;
    // The progress bar from either thread.
    void PostResetPb(int max) override;
    void PostIncrementPb(int val, const QString &BoldInfo = QString(),
                         const QString &NormalInfo = QString()) override;
    // Global Read and Global Send.
    void actReadAllExecute();
    void tbtnDownloadAllClick();
    // The waits after pausing the poller and after the last item (tests shorten them).
    void SetTransferWaits(int pauseMs, int doneMs)
    {
        FPauseWait_ms = pauseMs;
        FDoneWait_ms = doneMs;
    }

    // The client-panel buttons.
    void tbtnAddSlaveClick();
    void tbtnRemoveSlaveClick();
    void AddPanel(const TZRPanelConfigurationElement &AConfig);

    // The tree's answer to a change of node: whether it is allowed, and the change itself.
    bool tvPanelChanging(QTreeWidgetItem *node) const;
    void tvPanelChange(QTreeWidgetItem *node);
    // Selects the node as a click does (refused changes keep the previous node).
    void SelectNode(QTreeWidgetItem *node);
    // The node of that absolute index; null when none.
    QTreeWidgetItem *NodeByAbsoluteIndex(int index) const;
    // The page kind and parameter a node's absolute index opens.
    std::pair<EswPage_Type, uint8_t> PageOfNode(int absoluteIndex) const;

    halvec::TInstallation *linkedInstallation() const override { return FlinkedInstallation; }
    TZRPanel *selPanel() const { return FselPanel; }
    TFramePageSimple *frameShown() const { return FframeShown; }
    EswPage_Type pageShown() const { return FpageShown; }
    const std::vector<halvec::EpanelNet_Type> &tabToPanelNetTypeMap() const { return FtabToPanelNetTypeMap; }
    bool UsermodeSoundsOFF() const { return FUsermodeSoundsOFF; }

    QLabel *pnlInstallationName() const override { return FpnlInstallationName; }
    QLabel *pnlInstFilePath() const { return FpnlInstFilePath; }
    QLabel *pnlName() const { return FpnlName; }
    QToolBar *tbMain() const { return FtbMain; }
    QToolButton *tbtnAddSlave() const { return FtbtnAddSlave; }
    QToolButton *tbtnRemoveSlave() const { return FtbtnRemoveSlave; }
    QTabBar *tabPanel() const { return FtabPanel; }
    QToolButton *tbtnRealTime() const { return FtbtnRealTime; }
    QToolButton *tbtnUplloadAll() const { return FtbtnUplloadAll; }
    QToolButton *tbtnDownloadAll() const { return FtbtnDownloadAll; }
    QToolButton *tbtnSnds() const { return FtbtnSnds; }
    QTreeWidget *tvPanel() const { return FtvPanel; }
    QWidget *gPnlProgress() const { return FgPnlProgress; }
    QLabel *lblProgressInfo1() const { return FlblProgressInfo1; }
    QLabel *lblProgressInfo2() const { return FlblProgressInfo2; }
    QProgressBar *pbInstallation() const { return FpbInstallation; }
    QLabel *imgLogo() const { return FimgLogo; }
    QWidget *pnlBody() const { return FpnlBody; }

    // "MS" for the master, "PC1" .. "PC7" for the clients.
    static QString PanelTabText(halvec::EpanelNet_Type role);

    // Real time (installation_frame_real_time.cpp). The toggle of the real-time button: a
    // button pressed by the user switches on after the checks; the main window calls it with
    // the button up to start the panel of the command line without them.
    void tbtnRealTimeClick();
    // One refresh of the log, the remote panel, the open page's grid and the sounds.
    void tmrRealTimeUpdateTimer();
    // Enables or disables a loop device (channel 255) or one of its channels on the panel,
    // with the level-2 code the user types. loopIdx is the logic loop's index.
    void EnableDisableLoopElement(bool Enable, uint8_t loopIdx, uint8_t Address, uint8_t channel) override;
    // The graph windows of this frame (at most four); the window calls CloseRtGraph as it closes.
    TGraphWindowRegistry &RealTimeGraphs() const override { return *FRealTimeGraphs; }
    void CloseRtGraph(QWidget *window) override;
    // Asked before a graph window (graphWindow) or a details window is made: whether one more
    // may open, both in this frame (graph windows) and in the whole program (both kinds). When
    // not, the user is told to close one first, and nothing is made.
    bool CheckRtWindowLimit(bool graphWindow) override;
    // The refresh period in ms; 0 (the default) takes half the poller's period.
    void SetRealTimePeriodOverride(int ms) { FRealTimePeriodOverride_ms = ms; }
    // The player of the user-mode sounds (made on first use unless one was set).
    void SetSoundPlayer(TSoundPlayer *player);
    TSoundPlayer *SoundPlayer() override;
    halvec::E_RTSts_Type UserModePlayingSound() const { return FUserModePlayingSound; }
    void aldsapAudioPlayerStop();
    // Shows a failure of the sound player as a notice in the progress panel.
    void ShowSoundError(const QString &boldText) override;
    void ResizeRealTimeLogColumns();
    void FillRealTimeLogGrid();
    QWidget *pnlRealTimeUi() const { return FpnlRealTimeUi; }
    QWidget *pnlRealTimeLog() const { return FpnlRealTimeLog; }
    QTableView *sgRealTimeLog() const { return FsgRealTimeLog; }
    TRealTimeLogModel *RealTimeLogModel() const { return FRealTimeLogModel; }
    TFrameRemoteUi *RemoteUi() const { return FRemoteUi; }
    QTimer *tmrRealTimeUpdate() const { return FtmrRealTimeUpdate; }
    QWidget *pbxConnSts() const { return FpbxConnSts; }
    // The image of the 20 x 20 list the connection icon shows now; -1 for none.
    int ConnectionImage() const;

private:
    void BuildPanelTree();
    QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &text, int image);
    QString RootText() const;
    int RootImage() const;
    QString LoopText(int n, int absolutePhisicalLoop) const;
    void RemoveSelectedNodePicture();
    void SetNodeState(QTreeWidgetItem *node, int state);
    void LoadLogoImage();
    void ShowLogo(bool clearSelection);
    void RebuildTabMap();
    void SortTabs();
    halvec::EpanelNet_Type CurrentTabRole() const;
    bool CurrentTabIsClient() const;
    void OnTabChanged(int index);
    void OnTreeCurrentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void tbtnSndsClick();
    bool InstallationFull() const;
    // Read all's body, on the link worker; stage: the last stage reached, for the report of
    // an exception.
    void LeggiTuttoDallaCentrale(int &stage);
    // The engine's report of a failure (information for a cancelled keypad).
    void ShowTransferError(EmmErrorCode code, const QString &detail, bool informationWhenCancelled);
    // The panel check of read all and send all with its offers; true when the transfer may go on.
    bool CheckPanelForTransfer(bool sending, int &stage);
    // Real time.
    void BuildRealTimeWidgets(QWidget *remoteBody, QVBoxLayout *logColumn);
    void LoadRealTimeTexts();
    void CreateRemoteUiFrame();
    bool RealTimeRunning() const;
    void SwitchRealTime(bool userPressed);
    // Shows real time as the poller now stands: on or off, with its panels, timer and button.
    void ShowRealTimeState();
    // Runs the poller again after a pause; false, with the user told, when it did not resume.
    bool ResumeRealTime(halvec::TPollingThread *poller);
    void PlayUserModeSounds();
    void StartUserModeSound(halvec::E_RTSts_Type kind, const QString &file);
    void StopUserModeSound();
    void WarnMissingUserModeSounds();

    const halvec::TlanguageMngr *FlinkedLang = nullptr;
    halvec::TInstallation *FlinkedInstallation = nullptr;
    TZRPanel *FselPanel = nullptr;
    QPointer<TFramePageSimple> FframeShown;
    EswPage_Type FpageShown = EswPage_Type::ptNONE;
    std::vector<halvec::EpanelNet_Type> FtabToPanelNetTypeMap;
    bool FUsermodeSoundsOFF = false;
    halvec::EWorkingMode FWorkingMode = halvec::EWorkingMode::wmINSTALLER_MODE;
    QString FFileName;
    int FCurrentTab = -1;
    bool FBuildingTree = false;
    int FPauseWait_ms = 2000;
    int FDoneWait_ms = 1000;

    QLabel *FpnlInstallationName;
    QLabel *FpnlInstFilePath;
    QToolBar *FtbMain;
    QToolButton *FtbtnAddSlave;
    QToolButton *FtbtnRemoveSlave;
    QToolButton *FtbtnAccount;
    QTabBar *FtabPanel;
    QWidget *FPanelFrame;
    QLabel *FpnlName;
    QToolBar *FToolBar1;
    QToolButton *FtbtnRealTime;
    QToolButton *FtbtnUplloadAll;
    QToolButton *FtbtnDownloadAll;
    QToolButton *FtbtnSnds;
    QTreeWidget *FtvPanel;
    QWidget *FpnlRealTimeUi;
    QLabel *FpnlRemUITitle;
    QWidget *FgPnlProgress;
    QLabel *FlblProgressInfo1;
    QLabel *FlblProgressInfo2;
    QProgressBar *FpbInstallation;
    QWidget *FpnlBody;
    QVBoxLayout *FPageArea;
    QLabel *FimgLogo;
    QWidget *FpnlRealTimeLog;
    QLabel *FpnlRealTimeLogTitle;
    QTableView *FsgRealTimeLog = nullptr;
    TRealTimeLogModel *FRealTimeLogModel = nullptr;
    QWidget *FpnlRemoteUiBody = nullptr;
    TFrameRemoteUi *FRemoteUi = nullptr;
    QTimer *FtmrRealTimeUpdate = nullptr;
    QWidget *FpbxConnSts = nullptr;
    int FBlinkTag = 0;
    int FRealTimePeriodOverride_ms = 0;
    std::unique_ptr<TGraphWindowRegistry> FRealTimeGraphs;
    QPointer<TSoundPlayer> FSoundPlayer;
    halvec::E_RTSts_Type FUserModePlayingSound = halvec::E_RTSts_Type::rtsNOT_SCANNED;
};

} // namespace zrc
