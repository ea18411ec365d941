/*
 * Builds and drives the real-time side of the installation frame: a collapsible remote-UI panel
 * with a connection icon, a collapsible log table, and a timer that refreshes them while the
 * selected panel's poller runs. Switching real time on first checks the panel, then sends a run or
 * pause command to the panel's poller on the link worker. ShowRealTimeState then brings the
 * button, panels, timer, graphs and sound into line with the poller's state. Each timer tick
 * refreshes the log, the remote UI, a shown loop or zone page and the user-mode sounds, and flips
 * FBlinkTag, which the connection icon reads through ConnectionImage. BuildRealTimeWidgets has to
 * run before the others, because they use the table, timer, icon and graph registry it creates.
 */
#include "app/installation_frame.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/graph_window_registry.h"
#include "ui/installation_services.h"
#include "app/real_time_log_view.h"
#include "ui/sound_player.h"
#include "pages/loop/loop_page.h"
#include "pages/loop/zones_page.h"
#include "pages/panel/remote_ui_frame.h"

#include "family/application_core.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"

#include "platform/language_mngr.h"
#include "platform/link/polling_thread.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

namespace zrc {

using namespace halvec;

namespace {

// Calls back on a left click of the widget it watches.
class TClickForwarder : public QObject
{
public:
    // The frame passes itself as parent, so Qt's parent ownership deletes each filter with the
    // frame.
    TClickForwarder(QObject *parent, std::function<void()> onClick) : QObject(parent), FOnClick(std::move(onClick)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a left-button release is consumed: returning true keeps that release from the
        // watched widget. Presses and other buttons go on to the base filter, which lets them
        // through.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            FOnClick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FOnClick;
};

// The connection icon: the frame tells which picture it shows.
class TConnectionIcon : public QWidget
{
public:
    // The fixed 21-pixel height leaves room for the 20 x 20 picture that paintEvent draws one
    // pixel down.
    TConnectionIcon(QWidget *parent, std::function<int()> image) : QWidget(parent), FImage(std::move(image))
    {
        setFixedSize(20, 21);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The picture is asked for on every repaint, so the frame changes the icon only by calling
        // update(). A negative index leaves the icon blank.
        const int image = FImage();
        if (image < 0)
            return;
        QPainter painter(this);
        TguiShared::Instance().img20x20.Draw(painter, 0, 1, image);
    }

private:
    std::function<int()> FImage;
};

// The height of a panel's body. The log panel expands to this height, and the remote-UI panel
// expands to this plus a title bar.
constexpr int kRealTimePanelExpanded = 200;
// A panel whose maximum height is no more than this counts as collapsed to its title bar.
constexpr int kRealTimeTitleHeight = 22;

// The arrow box of a real-time panel's title bar: the 11 x 11 picture 3 while the panel is
// expanded, 2 while it is collapsed to its bar, centred.
QLabel *MakeArrowBox(QWidget *title, const char *name)
{
    auto *box = new QLabel(title);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedSize(kRealTimeTitleHeight, kRealTimeTitleHeight);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

void ShowArrow(QLabel *box, const QWidget *panel)
{
    // The panel's height is the only state, so this must run after ToggleRealTimePanel. For
    // example, a remote panel at 222 gets picture 3, and at 22 it gets picture 2.
    const int image = panel->maximumHeight() > kRealTimeTitleHeight ? 3 : 2;
    box->setPixmap(TguiShared::Instance().img11x11.Pixmap(image));
}

// Collapses a real-time panel to its title bar, or expands it again to its height.
void ToggleRealTimePanel(QWidget *panel, QWidget *body, int expanded)
{
    // The same test flips the panel each time. For example, a log panel at 200 collapses: its body
    // is hidden and its height becomes 22. On the next click 22 is not above 22, so it expands
    // back to 200 and the body is shown.
    const bool collapse = panel->maximumHeight() > kRealTimeTitleHeight;
    body->setVisible(!collapse);
    panel->setFixedHeight(collapse ? kRealTimeTitleHeight : expanded);
}

} // namespace

void TFrameInstallation::BuildRealTimeWidgets(QWidget *remoteBody, QVBoxLayout *logColumn)
{
    // CheckRtWindowLimit and ShowRealTimeState use this registry without a null check.
    FRealTimeGraphs = std::make_unique<TGraphWindowRegistry>();
    FpnlRemoteUiBody = remoteBody;
    auto *remoteBodyColumn = new QVBoxLayout(remoteBody);
    remoteBodyColumn->setContentsMargins(0, 0, 0, 0);

    // The icon calls ConnectionImage whenever it repaints.
    FpbxConnSts = new TConnectionIcon(FpnlRemUITitle, [this]() { return ConnectionImage(); });
    FpbxConnSts->setObjectName(QStringLiteral("pbxConnSts"));
    QLabel *remoteArrow = MakeArrowBox(FpnlRemUITitle, "pbxRemUIArrow");
    auto *titleRow = new QHBoxLayout(FpnlRemUITitle);
    titleRow->setContentsMargins(0, 0, 2, 0);
    titleRow->addStretch(1);
    titleRow->addWidget(FpbxConnSts);
    titleRow->addWidget(remoteArrow);
    FpnlRemUITitle->setFixedHeight(kRealTimeTitleHeight);
    FpnlRealTimeLogTitle->setFixedHeight(kRealTimeTitleHeight);
    FpnlRemUITitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    FpnlRealTimeLogTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // One handler serves the title bar, the icon and the arrow, so a click on any of them toggles
    // the panel between 22 and 222 and then redraws the arrow.
    const auto remoteClick = [this, remoteArrow]() {
        ToggleRealTimePanel(FpnlRealTimeUi, FpnlRemoteUiBody, kRealTimeTitleHeight + kRealTimePanelExpanded);
        ShowArrow(remoteArrow, FpnlRealTimeUi);
    };
    FpnlRemUITitle->installEventFilter(new TClickForwarder(this, remoteClick));
    FpbxConnSts->installEventFilter(new TClickForwarder(this, remoteClick));
    remoteArrow->installEventFilter(new TClickForwarder(this, remoteClick));

    FsgRealTimeLog = new QTableView(FpnlRealTimeLog);
    FsgRealTimeLog->setObjectName(QStringLiteral("sgRealTimeLog"));
    FRealTimeLogModel = new TRealTimeLogModel(FsgRealTimeLog);
    FsgRealTimeLog->setModel(FRealTimeLogModel);
    FsgRealTimeLog->setItemDelegate(new TRealTimeLogDelegate(FsgRealTimeLog));
    FsgRealTimeLog->verticalHeader()->setVisible(false);
    FsgRealTimeLog->verticalHeader()->setDefaultSectionSize(16);
    FsgRealTimeLog->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FsgRealTimeLog->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    FsgRealTimeLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    FsgRealTimeLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FsgRealTimeLog->setWordWrap(false);
    // The item at index 1 of the column is removed and deleted, and the table is added with
    // stretch 1 in its place. If the column has fewer than two items, takeAt returns null and
    // nothing is deleted.
    if (QLayoutItem *stretch = logColumn->takeAt(1))
        delete stretch;
    logColumn->setContentsMargins(0, 0, 0, 0);
    logColumn->setSpacing(0);
    logColumn->addWidget(FsgRealTimeLog, 1);
    QLabel *logArrow = MakeArrowBox(FpnlRealTimeLogTitle, "pbxRealTimeLogArrow");
    auto *logTitleRow = new QHBoxLayout(FpnlRealTimeLogTitle);
    logTitleRow->setContentsMargins(0, 0, 2, 0);
    logTitleRow->addStretch(1);
    logTitleRow->addWidget(logArrow);
    const auto logClick = [this, logArrow]() {
        // The log panel toggles between 22 and 200, unlike the remote panel's 222.
        ToggleRealTimePanel(FpnlRealTimeLog, FsgRealTimeLog, kRealTimePanelExpanded);
        ShowArrow(logArrow, FpnlRealTimeLog);
    };
    FpnlRealTimeLogTitle->installEventFilter(new TClickForwarder(this, logClick));
    logArrow->installEventFilter(new TClickForwarder(this, logClick));
    // The starting heights equal the expanded values that the toggles use, so both panels start
    // expanded and their arrows show picture 3.
    FpnlRealTimeLog->setFixedHeight(kRealTimePanelExpanded);
    FpnlRealTimeUi->setFixedHeight(kRealTimePanelExpanded + kRealTimeTitleHeight);
    ShowArrow(remoteArrow, FpnlRealTimeUi);
    ShowArrow(logArrow, FpnlRealTimeLog);

    // The timer gets no interval and is not started here. ShowRealTimeState sets its interval and
    // starts or stops it.
    FtmrRealTimeUpdate = new QTimer(this);
    FtmrRealTimeUpdate->setObjectName(QStringLiteral("tmrRealTimeUpdate"));
    connect(FtmrRealTimeUpdate, &QTimer::timeout, this, &TFrameInstallation::tmrRealTimeUpdateTimer);
}

void TFrameInstallation::LoadRealTimeTexts()
{
    // Returns when called before BuildRealTimeWidgets has made the model.
    if (!FRealTimeLogModel)
        return;
    QStringList headers;
    // The ten titles follow the column order that ResizeRealTimeLogColumns sizes, with Date and
    // Time first and Description fourth.
    for (const char *title : {EnglishText("Date"), EnglishText("Time"), EnglishText("Class"), EnglishText("Description"),
                              EnglishText("Panel"), EnglishText("Loop"), EnglishText("Device"), EnglishText("Mode"),
                              EnglishText("Thr./Chan."), EnglishText("Zone")})
        headers << CaricaStringa(title);
    FRealTimeLogModel->SetHeaders(headers);
    if (FRemoteUi)
        FRemoteUi->CaricaLingua();
}

void TFrameInstallation::CreateRemoteUiFrame()
{
    // A remote UI already linked to the selected panel is kept. Any other is deleted and rebuilt.
    if (FRemoteUi && FRemoteUi->linkedPanel() == FselPanel)
        return;
    delete FRemoteUi;
    FRemoteUi = nullptr;
    // With no selected panel, or before the body exists, the frame is left without a remote UI.
    if (!FselPanel || !FpnlRemoteUiBody)
        return;
    FRemoteUi = new TFrameRemoteUi(FpnlRemoteUiBody);
    FRemoteUi->LinkPanel(FselPanel);
    FRemoteUi->LinkLangMngr(FlinkedLang);
    FRemoteUi->SetInstallationFrame(this);
    FRemoteUi->SetParentFrame(this);
    FpnlRemoteUiBody->layout()->addWidget(FRemoteUi);
    FRemoteUi->CaricaLingua();
    FRemoteUi->show();
}

bool TFrameInstallation::RealTimeRunning() const
{
    const TPollingThread *poller = FselPanel ? FselPanel->RtPollerThread() : nullptr;
    // Idling, initialising, dead and missing pollers all count as not running.
    return poller && poller->ThreadStatus() == tsRUNNING;
}

int TFrameInstallation::ConnectionImage() const
{
    const TPollingThread *poller = FselPanel ? FselPanel->RtPollerThread() : nullptr;
    // -1 leaves the icon blank. paintEvent skips negative indexes.
    if (!poller)
        return -1;
    switch (poller->ThreadStatus()) {
    case tsIDLING: return 68;
    case tsRUNNING:
        // Any channel or polling error code shows picture 40, whatever the blink state.
        if (poller->CommChannelErrorCode() != 0 || poller->PollingErrorCode() != 0)
            return 40;
        // With no error the picture alternates between 66 and 67 as the timer flips FBlinkTag.
        return 66 + FBlinkTag;
    case tsDEAD: return 69;
    case tsINITIALISING: return -1;
    }
    return -1;
}

void TFrameInstallation::tbtnRealTimeClick()
{
    if (WorkspaceBusy()) {
        // The click moved the button; nothing else happens while the program is busy.
        FtbtnRealTime->setChecked(RealTimeRunning());
        return;
    }
    // The button has already changed state, so its checked value is the state the user asked for.
    SwitchRealTime(FtbtnRealTime->isChecked());
}

// The checks run only when the button was turned on. The command is then chosen from the poller's
// status, not from userPressed. For example, a running poller is paused.
void TFrameInstallation::SwitchRealTime(bool userPressed)
{
    TZRPanel *panel = FselPanel;
    if (!panel) {
        FtbtnRealTime->setChecked(false);
        return;
    }
    if (userPressed) {
        bool checked = false;
        EmmErrorCode code = mmeNONE;
        {
            // The busy guard ends with this block, so the dialogs below run outside it.
            TBusyGuard busy;
            IncrementPb(0, CaricaStringa("Verifying Connected Panel") + QStringLiteral("..."));
            TZRMessageManager *mm = panel->MessageMngr();
            try {
                // The panel and version check runs on the link worker. On failure it leaves its
                // reason in code for ShowTransferError.
                RunOnLinkWorker([&]() { checked = mm->CheckPanelAndVersion(code); });
            } catch (const std::exception &error) {
                ShowExceptionReport(error, QStringLiteral("TFrameInstallation.tbtnRealTimeClick"), false);
                FtbtnRealTime->setChecked(false);
                return;
            }
        }
        if (!checked) {
            ShowTransferError(code, panel->MessageMngr()->AdditionalErrorInfo, true);
            ResetPb(100);
            FtbtnRealTime->setChecked(false);
            return;
        }
        const TZRCCore *core = TZRCCore::Instance();
        // Real time is refused when the core already reports one or more active real-time
        // connections.
        if (core && core->GetNumberOfActiveTealTimeConnections() > 0) {
            TranslatedMessageDlg(mtWarning, CaricaStringa("Warning"),
                                 QStringLiteral("Maximum number of active real time connection already reached."),
                                 mbOK, mbOK, AppLanguage());
            FtbtnRealTime->setChecked(false);
            return;
        }
        const int answer = TranslatedMessageDlg(
            mtInformation, CaricaStringa("Information"),
            CaricaStringa("Be sure to update the console to the latest panel configuration") + QStringLiteral(", ") +
                QStringLiteral("\r\n") + CaricaStringa("before entering real-time mode"),
            mbOK | mbCancel, mbOK, AppLanguage());
        if (answer != mrOk) {
            FtbtnRealTime->setChecked(false);
            return;
        }
    }

    try {
        {
            TBusyGuard busy;
            AggiornaPulsanti();
            TPollingThread *poller = panel->RtPollerThread();
            E_ThreadCommand command = tcNONE;
            bool renew = false;
            // Idling runs, running pauses, and dead renews the poller and then runs. Initialising,
            // or having no poller, leaves tcNONE, which throws.
            switch (poller ? poller->ThreadStatus() : tsINITIALISING) {
            case tsIDLING: command = tcRUN; break;
            case tsRUNNING: command = tcPAUSE; break;
            case tsDEAD:
                // A poller whose thread has ended cannot be woken: a new one takes its place.
                renew = true;
                command = tcRUN;
                break;
            default: break;
            }
            if (command == tcNONE)
                throw EProgramError(QStringLiteral("Unable to perform the operation"));
            if (renew) {
                panel->RenewRtPollerThread();
                // The pointer is fetched again, because the one read above belongs to the poller
                // that was replaced.
                poller = panel->RtPollerThread();
            }
            bool done = false;
            RunOnLinkWorker([&]() {
                // A new thread idles after its first cycle, which it runs at once.
                for (int i = 0; i < 500 && poller->ThreadStatus() == tsINITIALISING; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                done = poller->SetCommand(command);
            });
            if (!done)
                throw EProgramError(QStringLiteral("Unable to perform the operation"));
        }
    } catch (const std::exception &error) {
        // On any failure the button is set to match the poller's actual state. ShowRealTimeState
        // is not called, so the panels and timer stay as they were.
        AggiornaPulsanti();
        FtbtnRealTime->setChecked(RealTimeRunning());
        ShowExceptionReport(error, QStringLiteral("TFrameInstallation.tbtnRealTimeClick"), false);
        return;
    }

    ShowRealTimeState();
}

void TFrameInstallation::ShowRealTimeState()
{
    TZRPanel *panel = FselPanel;
    if (!panel)
        return;
    const bool running = RealTimeRunning();
    // Real-time data is cleared on every call, whether real time is turning on or off.
    panel->ClearRTData();
    FtbtnRealTime->setChecked(running);
    // Slaves can be added only while real time is off and the installation is not full.
    FtbtnAddSlave->setEnabled(!running && !InstallationFull());
    if (running && FWorkingMode == EWorkingMode::wmUSER_MODE)
        WarnMissingUserModeSounds();
    FpnlRealTimeUi->setVisible(running);
    FpnlRealTimeLog->setVisible(running);
    FRealTimeLogModel->SetRows({});
    FRealTimeLogModel->SetColoured(false);
    const TPollingThread *poller = panel->RtPollerThread();
    // A positive override wins. Otherwise the timer ticks at half the poll period, so a 1000 ms
    // poll refreshes every 500 ms, and the icon blinks at that rate.
    FtmrRealTimeUpdate->setInterval(FRealTimePeriodOverride_ms > 0 ? FRealTimePeriodOverride_ms
                                                                   : poller->PollPeriod_ms() / 2);
    if (running) {
        FtmrRealTimeUpdate->start();
    } else {
        FtmrRealTimeUpdate->stop();
        // When real time stops, every graph window in the frame's registry is closed and any
        // user-mode sound is stopped.
        FRealTimeGraphs->CloseAll();
        StopUserModeSound();
    }
    FpbxConnSts->update();
    // The logo page is opened whichever way real time switched.
    ApriPagina(EswPage_Type::ptLOGO);
    AggiornaPulsanti();
}

void TFrameInstallation::WarnMissingUserModeSounds()
{
    const auto *installation = dynamic_cast<const TZRInstallation *>(FlinkedInstallation);
    if (!installation)
        return;
    const SuserModeSounds &sounds = installation->RtData().UserModeSettings.Sounds;
    // The five user-mode sound files are checked in turn. The first one that is not an existing
    // file raises a single warning and ends the check.
    for (const QString &file : {sounds.ConnectionLost, sounds.Alarm, sounds.PreAlarm, sounds.Warning, sounds.Fault})
        if (!QFileInfo(file).isFile()) {
            TranslatedMessageDlg(mtWarning, CaricaStringa("Warning"),
                                 CaricaStringa("At least one User Mode audio file is missing") + QStringLiteral(".") +
                                     QStringLiteral("\r\n") + CaricaStringa("Check the audio files in User Mode Page") +
                                     QStringLiteral("."),
                                 mbOK, mbOK, AppLanguage());
            return;
        }
}

void TFrameInstallation::tmrRealTimeUpdateTimer()
{
    TZRPanel *panel = FselPanel;
    const TPollingThread *poller = panel ? panel->RtPollerThread() : nullptr;
    if (!poller)
        return;
    try {
        // Refresh work is done only while the poller runs and the workspace is idle. An exception
        // is reported and the timer keeps ticking.
        if (poller->ThreadStatus() == tsRUNNING && !WorkspaceBusy()) {
            FillRealTimeLogGrid();
            if (FRemoteUi)
                FRemoteUi->DataToForm();
            // Only a loop or zone page that is on screen is reloaded. A frame of another class is
            // skipped by the null cast.
            if (FpageShown == EswPage_Type::ptLOOP) {
                if (auto *page = qobject_cast<TFrameLoopPage *>(FframeShown.data()))
                    page->CaricaGriglia();
            } else if (FpageShown == EswPage_Type::ptZONE) {
                if (auto *page = qobject_cast<TFrameZonePage *>(FframeShown.data()))
                    page->CaricaGriglia();
            }
            PlayUserModeSounds();
        }
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameInstallation.tmrRealTimeUpdateTimer"), false);
    }
    // Unless the poller is dead, the icon is repainted and the blink tag flips between 0 and 1 on
    // every tick, idling included.
    if (poller->ThreadStatus() != tsDEAD) {
        FpbxConnSts->update();
        FBlinkTag = FBlinkTag == 0 ? 1 : 0;
    }
}

void TFrameInstallation::FillRealTimeLogGrid()
{
    TZRPanel *panel = FselPanel;
    // An empty real-time log leaves the grid showing its previous rows.
    if (!panel || WorkspaceBusy() || !RealTimeRunning() || panel->RtLog().Count() == 0)
        return;
    std::vector<SRealTimeLogRow> rows;
    {
        // The decoder reads names and states of zones and devices the poller may be writing.
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        rows = RealTimeLogRows(*panel, FWorkingMode == EWorkingMode::wmUSER_MODE);
    }
    // The rows are handed to the model after the lock is released, so the table's repaint never
    // holds the poller's mutex.
    FRealTimeLogModel->SetRows(std::move(rows));
    FRealTimeLogModel->SetColoured(true);
    // The view jumps to the newest row only while the table lacks focus.
    if (!FsgRealTimeLog->hasFocus())
        FsgRealTimeLog->scrollToBottom();
    FsgRealTimeLog->viewport()->update();
    ResizeRealTimeLogColumns();
}

void TFrameInstallation::ResizeRealTimeLogColumns()
{
    if (!FsgRealTimeLog)
        return;
    const int width = FsgRealTimeLog->width();
    QFont font = FsgRealTimeLog->font();
    // The font size and the column widths both come from the table's current width. The widths
    // also use the panel's width.
    font.setPointSize(RealTimeLogFontSize(width));
    FsgRealTimeLog->setFont(font);
    std::array<int, 10> widths = RealTimeLogColumnWidths(width, FpnlRealTimeLog->width());
    // The date and the time are never cut (the locale decides how long they are written): what
    // they need beyond their share comes from the description.
    for (int c : {0, 1}) {
        const int needed = std::max(static_cast<QAbstractItemView *>(FsgRealTimeLog)->sizeHintForColumn(c),
                                    FsgRealTimeLog->horizontalHeader()->sectionSizeHint(c));
        if (needed > widths[size_t(c)]) {
            // The shortfall comes out of the description column, which never drops below 130. For
            // example, a date share of 70 needing 90 takes 20 from the description, 300 becoming
            // 280. A description at 140 would stop at 130, and the columns would then be wider
            // than their shares.
            widths[3] = std::max(130, widths[3] - (needed - widths[size_t(c)]));
            widths[size_t(c)] = needed;
        }
    }
    for (int c = 0; c < 10; ++c)
        FsgRealTimeLog->setColumnWidth(c, widths[size_t(c)]);
}

void TFrameInstallation::SetSoundPlayer(TSoundPlayer *player)
{
    // The old player is deleted only when a different one replaces it.
    if (FSoundPlayer && FSoundPlayer != player)
        delete FSoundPlayer.data();
    FSoundPlayer = player;
    if (player) {
        player->setParent(this);
        // The stopped signal resets the playing kind through aldsapAudioPlayerStop.
        connect(player, &TSoundPlayer::stopped, this, &TFrameInstallation::aldsapAudioPlayerStop);
    }
}

TSoundPlayer *TFrameInstallation::SoundPlayer()
{
    // The first call creates a default media player and gives it to the frame through
    // SetSoundPlayer.
    if (!FSoundPlayer)
        SetSoundPlayer(new TMediaSoundPlayer(this));
    return FSoundPlayer;
}

void TFrameInstallation::aldsapAudioPlayerStop()
{
    // Clearing the kind lets StartUserModeSound start the same sound again on the next tick if the
    // state that caused it still holds.
    FUserModePlayingSound = E_RTSts_Type::rtsNOT_SCANNED;
}

void TFrameInstallation::ShowSoundError(const QString &boldText)
{
    // The progress bar is reset and used to show the sound error, with a second line about
    // speakers.
    ResetPb(0);
    IncrementPb(0, boldText, CaricaStringa("Please ensure to have speakers connected"));
    ShowPb();
}

void TFrameInstallation::StopUserModeSound()
{
    // Nothing is done until a player has a file loaded.
    if (!FSoundPlayer || !FSoundPlayer->HasFile())
        return;
    try {
        FSoundPlayer->Stop();
    } catch (const std::exception &) {
        ShowSoundError(CaricaStringa("Unable to check open/stop player"));
    }
    // The kind is cleared even when Stop throws, so a later tick may try to start a sound again.
    FUserModePlayingSound = E_RTSts_Type::rtsNOT_SCANNED;
}

void TFrameInstallation::StartUserModeSound(E_RTSts_Type kind, const QString &file)
{
    // An empty or missing file is skipped. So is a kind that is already playing, so each tick does
    // not restart the same sound.
    if (file.isEmpty() || !QFileInfo(file).isFile() || kind == FUserModePlayingSound)
        return;
    try {
        TSoundPlayer *player = SoundPlayer();
        player->Open(file);
        player->Start();
        // The kind is recorded only after Start returns without throwing.
        FUserModePlayingSound = kind;
    } catch (const std::exception &) {
        ShowSoundError(CaricaStringa("Unable to play sound"));
    }
}

void TFrameInstallation::PlayUserModeSounds()
{
    // Installer mode, or sounds switched off, silences any user-mode sound.
    if (FWorkingMode == EWorkingMode::wmINSTALLER_MODE || FUsermodeSoundsOFF) {
        StopUserModeSound();
        return;
    }
    const auto *installation = dynamic_cast<const TZRInstallation *>(FlinkedInstallation);
    if (!installation || !FselPanel)
        return;
    const SuserModeSounds &sounds = installation->RtData().UserModeSettings.Sounds;
    const S_RTStsSet_Type status = FselPanel->RtStatus().Status();
    const TPollingThread *poller = FselPanel->RtPollerThread();
    // One sound is chosen by priority: alarm, pre-alarm, warning, fault, then a channel or polling
    // error, which plays the connection-lost file under rtsUNKNOWN. When none applies, nothing is
    // started or stopped here.
    if (status.Contains(E_RTSts_Type::rtsALARM))
        StartUserModeSound(E_RTSts_Type::rtsALARM, sounds.Alarm);
    else if (status.Contains(E_RTSts_Type::rtsPREALARM))
        StartUserModeSound(E_RTSts_Type::rtsPREALARM, sounds.PreAlarm);
    else if (status.Contains(E_RTSts_Type::rtsWARNING))
        StartUserModeSound(E_RTSts_Type::rtsWARNING, sounds.Warning);
    else if (status.Contains(E_RTSts_Type::rtsFAULT))
        StartUserModeSound(E_RTSts_Type::rtsFAULT, sounds.Fault);
    else if (poller && (poller->CommChannelErrorCode() != 0 || poller->PollingErrorCode() != 0))
        StartUserModeSound(E_RTSts_Type::rtsUNKNOWN, sounds.ConnectionLost);
}

void TFrameInstallation::CloseRtGraph(QWidget *window)
{
    // Only the frame's registry is updated. CheckRtWindowLimit also consults the program-wide one.
    if (FRealTimeGraphs)
        FRealTimeGraphs->Unregister(window);
}

bool TFrameInstallation::CheckRtWindowLimit(bool graphWindow)
{
    // Every window needs room in the program-wide registry. A graph window also needs room in the
    // frame's own registry.
    if (TGraphWindowRegistry::Program().CanOpen() && (!graphWindow || FRealTimeGraphs->CanOpen()))
        return true;
    TranslatedMessageDlg(mtInformation, CaricaStringa("Information"),
                         CaricaStringa("Max Number of active graphs reached") + QStringLiteral(".") +
                             QStringLiteral("\r\n") + CaricaStringa("Close a graph to open another one") +
                             QStringLiteral("."),
                         mbOK, mbOK, AppLanguage());
    return false;
}

void TFrameInstallation::EnableDisableLoopElement(bool Enable, uint8_t loopIdx, uint8_t Address, uint8_t channel)
{
    TZRPanel *panel = FselPanel;
    IUserPrompt *prompt = UserPrompt();
    if (!panel || !prompt)
        return;
    QString title;
    // A channel of 255 selects the titles for the whole device. Any other channel uses the channel
    // titles.
    if (channel == 255)
        title = Enable ? CaricaStringa("Enable Device") : CaricaStringa("Disable Device");
    else
        title = Enable ? CaricaStringa("Enable Device Channel") : CaricaStringa("Disable Device Channel");
    TPasswordKeypadRequest request;
    request.Caption = title + QStringLiteral(": ") + CaricaStringa("Enter L2 Password");
    request.EscapeLabel = CaricaStringa("Press ESC Key to abort");
    // The level-2 password is entered as five masked characters. Any answer but OK ends here, with
    // nothing sent.
    request.PasswordLength = 5;
    request.PasswordChar = QLatin1Char('*');
    if (prompt->PasswordKeypad(request) != mrOk)
        return;
    std::exception_ptr failure;
    bool resumed = true;
    {
        TBusyGuard busy;
        // The progress bar has three steps: issuing, resuming and done.
        ResetPb(3);
        ShowPb();
        IncrementPb(0, QStringLiteral("Pausing Real Time.."));
        TPollingThread *poller = panel->RtPollerThread();
        TZRMessageManager *mm = panel->MessageMngr();
        // The password is sent as its Latin-1 bytes.
        const QByteArray code = request.PasswordValue.toLatin1();
        EmmErrorCode error = mmeNONE;
        bool sent = true;
        try {
            RunOnLinkWorker([&]() {
                // When the pause fails, the throw skips both the command and the resume. resumed
                // stays true, and the exception is reported below.
                if (!poller->SetCommand(tcPAUSE))
                    throw EProgramError(QStringLiteral("Unable to Pause real Time"));
                PostIncrementPb(1, QStringLiteral("Issuing Command.."));
                // The engine takes the logic loop's number, its index + 1.
                sent = mm->SendEnaDisabLoopDeviceCommand(Enable, code, static_cast<uint8_t>(loopIdx + 1), Address,
                                                         channel, error, true);
            });
            // A refused command is shown as an error, and real time is still resumed afterwards.
            if (!sent)
                mm->ShowErrorMessageDialog(error, panel, mtError);
            IncrementPb(1, QStringLiteral("Resuming Real Time.."));
            resumed = ResumeRealTime(poller);
            IncrementPb(1, QStringLiteral("Done"));
        } catch (...) {
            // The exception is held until the busy guard has ended and the progress bar is hidden,
            // so its report appears outside the busy state.
            failure = std::current_exception();
        }
        HidePb();
    }
    if (!resumed)
        ShowRealTimeState();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            ShowExceptionReport(error, QStringLiteral("TFrameInstallation.EnableDisableLoopElement"), false);
        }
    }
}

bool TFrameInstallation::ResumeRealTime(TPollingThread *poller)
{
    bool resumed = false;
    try {
        // An exception from the worker counts the same as a refused run command.
        RunOnLinkWorker([&]() { resumed = poller->SetCommand(tcRUN); });
    } catch (const std::exception &) {
        resumed = false;
    }
    if (resumed)
        return true;
    // The poller stays paused: the window must stop showing a panel it no longer watches.
    TranslatedMessageDlg(mtWarning, CaricaStringa("Warning"),
                         CaricaStringa("Unable to resume real time") + QStringLiteral(".\r\n") +
                             CaricaStringa("Real time mode is off: switch it on again to go on watching the panel."),
                         mbOK, mbOK, AppLanguage());
    return false;
}

} // namespace zrc
