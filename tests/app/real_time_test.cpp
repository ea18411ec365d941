// Real time in the main window, driven as a user does against the simulated panel on a
// pseudo-terminal: the toggle with its checks, the refresh of the log, the remote panel and
// the open page's grid, the keypad commands, enabling and disabling a device, the user-mode
// sounds, a poller that died, and the graph windows.

#include "tests/pages/panel/panel_page_rig.h"

#include "ui/gui_shared.h"
#include "ui/graph_window_registry.h"
#include "app/real_time_log_view.h"
#include "ui/sound_player.h"
#include "pages/user_mode_page.h"
#include "pages/loop/device_window.h"
#include "pages/loop/loop_page.h"
#include "pages/loop/loop_views.h"
#include "pages/loop/zones_page.h"
#include "pages/panel/remote_ui_frame.h"

#include "family/devices/zr_loop_device_factory.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel_parts.h"

#include "platform/link/polling_thread.h"
#include "platform/model/real_time_log.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <mutex>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Plays nothing: it records what it was asked, and ends a sound when the test says so.
class TRecordingPlayer : public TSoundPlayer
{
public:
    bool HasFile() const override { return !FFile.isEmpty(); }
    QString FileName() const override { return FFile; }
    void Open(const QString &fileName) override { FFile = fileName; }
    void Start() override
    {
        if (FFailStart)
            throw EProgramError(QStringLiteral("No audio output device"));
        FPlaying = true;
        Started.push_back(FFile);
    }
    void Stop() override
    {
        FPlaying = false;
        ++Stops;
        emit stopped();
    }
    void Close() override
    {
        Stop();
        FFile.clear();
    }
    bool Playing() const override { return FPlaying; }
    // The sound reached its end.
    void End()
    {
        FPlaying = false;
        emit stopped();
    }

    std::vector<QString> Started;
    int Stops = 0;
    bool FFailStart = false;

private:
    QString FFile;
    bool FPlaying = false;
};

// A log record of the panel: the event class in the top bits of its fourth byte, a date and
// the 8-bit sum in the last byte.
QByteArray LogRecord(uint8_t eventClass, uint8_t address)
{
    QByteArray r(32, '\0');
    r[0] = char(62); // the panel's own number in its log
    r[2] = char(address);
    r[3] = char((eventClass - 1) << 3);
    r[4] = char(address);
    r[7] = 10;
    r[8] = 30;
    r[9] = 14;
    r[10] = 12;
    r[11] = 12;
    r[12] = 26;
    r[14] = 3;
    r[31] = char(ByteSum8(r.constData(), 31));
    return r;
}

QByteArray LoopData(uint8_t state, uint8_t firstDevice)
{
    QByteArray data(1 + 128, 0);
    data[0] = char(state);
    data[1] = char(firstDevice);
    return data;
}

class RealTime : public MainWindowRig
{
protected:
    static constexpr int kTick_ms = 40;
    // Switching real time on waits at most three periods for the poller to take the command,
    // and an idle poller may sleep up to one period before it looks: the other two are all a
    // loaded machine may stall the test. At 250 ms a stall of half a second made the switch
    // fail with "Unable to perform the operation".
    static constexpr int kPoll_ms = 500;
    // For the journeys that scripts/tsan-realtime also runs, several times slower.
    static constexpr int kSlowPoll_ms = 1000;

    void SetUp() override
    {
        MainWindowRig::SetUp();
        StartPanel("ZR687H", ManagedRow(Epanel_Variant::pvZR687H));
        FFrame = NewInstallation(ManagedRow(Epanel_Variant::pvZR687H));
        ASSERT_NE(FFrame, nullptr);
        ASSERT_EQ(SetSerialLinkAndTest(FFrame), 0);
        FPanel = FFrame->selPanel();
        ASSERT_NE(FPanel, nullptr);
        FFrame->SetRealTimePeriodOverride(kTick_ms);
        FPlayer = new TRecordingPlayer;
        FFrame->SetSoundPlayer(FPlayer);
        ShortenPoll(*FPanel);

        // A detector at address 1 of the first logic loop, in zone 3.
        TZRLogicLoop *loop = FPanel->LogicLoop(0);
        std::unique_ptr<TZRLoopDevice> device =
            CreateLoopDevice(QStringLiteral("Detector"), loop, 0, 1, ELoopDevice_Type::dt533PH, FPanel->PanelType(),
                             FPanel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
        FDevice = loop->AddDevice(device, 0);
        ASSERT_NE(FDevice, nullptr);
        FDevice->SetZone(0, 3);
    }

    void TearDown() override
    {
        // A poller still polling ends before the window and the panel go, also when a loaded
        // machine did not take the pause in time.
        if (FPanel && FPanel->RtPollerThread()->ThreadStatus() == tsRUNNING &&
            !FPanel->RtPollerThread()->SetCommand(tcPAUSE))
            FPanel->RenewRtPollerThread();
        MainWindowRig::TearDown();
    }

    // A poller made with the default period waits that long before its next cycle: a new one
    // with a short period keeps the tests quick.
    static void ShortenPoll(TZRPanel &panel, int period_ms = kPoll_ms)
    {
        ASSERT_TRUE(panel.RtPollerThread()->SetPollPeriod_ms(period_ms));
        panel.RenewRtPollerThread();
        ASSERT_TRUE(WaitUntil([&]() { return panel.RtPollerThread()->ThreadStatus() == tsIDLING; }));
    }

    // The panel in alarm and fault, zone 3 in alarm, the detector at address 1 in fault, and a
    // log of an alarm entry and a fault entry.
    void AlarmAndFaultOnThePanel()
    {
        FSim->WithImage([](sim::SSimPanelImage &image) {
            image.panelStatus = QByteArray::fromHex("2200");
            image.zoneStatus[2] = char(0x10);
            image.full.rtLoop[uint16_t(1 << 8 | 0)] = LoopData(1, 0x40);
            image.full.log = {LogRecord(2, 1), LogRecord(5, 2)};
        });
    }

    // The real-time button pressed as a user does, with the confirmation answered.
    void SwitchOn(int answer = mrOk)
    {
        TypeInstallerCode();
        FPrompt.QueueDialogAnswer(answer);
        QTest::mouseClick(FFrame->tbtnRealTime(), Qt::LeftButton);
    }

    // Waits for a successful poll that started after the call (the one under way may have read
    // the panel before), then for two refreshes.
    void TwoRefreshesAfterAPoll()
    {
        TPollingThread &poller = *FPanel->RtPollerThread();
        const int64_t polled = poller.Metrics().numOfSentMessages;
        ASSERT_TRUE(WaitUntil([&]() { return poller.Metrics().numOfSentMessages > polled + 1; }, 20000))
            << poller.PollingErrorCode() << " " << poller.PollFailureReason().toStdString() << " "
            << int(poller.CommChannelErrorCode()) << " " << int(poller.ThreadStatus()) << " " << poller.ConnectionAlive();
        QSignalSpy ticks(FFrame->tmrRealTimeUpdate(), &QTimer::timeout);
        ASSERT_TRUE(WaitUntil([&]() { return ticks.count() >= 2; }, 5000));
    }

    TFrameInstallation *FFrame = nullptr;
    TZRPanel *FPanel = nullptr;
    TZRLoopDevice *FDevice = nullptr;
    TRecordingPlayer *FPlayer = nullptr;
};

} // namespace

TEST_F(RealTime, SwitchingOnShowsTheAlarmAndTheFaultInTheLogTheLoopGridAndTheZoneGrid)
{
    AlarmAndFaultOnThePanel();
    const size_t shown = FPrompt.Dialogs().size();
    SwitchOn();
    ASSERT_EQ(DialogTexts(shown).size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs().back().Caption, "Information");
    EXPECT_EQ(FPrompt.Dialogs().back().Text,
              "Be sure to update the console to the latest panel configuration, \r\nbefore entering real-time mode");
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
    EXPECT_TRUE(FFrame->tbtnRealTime()->isChecked());
    EXPECT_TRUE(FFrame->pnlRealTimeUi()->isVisible());
    EXPECT_TRUE(FFrame->pnlRealTimeLog()->isVisible());
    EXPECT_FALSE(FFrame->tbtnAddSlave()->isEnabled());
    EXPECT_FALSE(FFrame->tbtnDownloadAll()->isEnabled()) << "send all waits for real time to end";
    EXPECT_FALSE(WorkspaceBusy());

    // The log grid: newest first, each row in its class colour.
    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(1));
    auto *loopPage = qobject_cast<TFrameLoopPage *>(FFrame->frameShown());
    ASSERT_NE(loopPage, nullptr);
    TwoRefreshesAfterAPoll();
    const TRealTimeLogModel &log = *FFrame->RealTimeLogModel();
    ASSERT_EQ(log.Rows().size(), 2u);
    EXPECT_EQ(log.Rows()[0].EventClass, 5);
    EXPECT_EQ(log.Rows()[1].EventClass, 2);
    EXPECT_EQ(log.RowColour(0), QColor(255, 255, 0)) << "a fault";
    EXPECT_EQ(log.RowColour(1), QColor(255, 0, 0)) << "an alarm";
    EXPECT_FALSE(log.Rows()[1].Cells[2].isEmpty()) << "the class is written";
    QTableView *grid = FFrame->sgRealTimeLog();
    const QImage painted = grid->viewport()->grab().toImage();
    for (int row = 0; row < 2; ++row) {
        const QRect cell = grid->visualRect(log.index(row, 3)).intersected(painted.rect());
        int inColour = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                inColour += painted.pixelColor(x, y) == log.RowColour(row) ? 1 : 0;
        EXPECT_GT(inColour, cell.width() * cell.height() / 2) << "row " << row << " is painted in its colour";
    }

    // The loop grid: the detector in fault.
    ASSERT_NE(loopPage->gridModel()->CellOfAddress(1), nullptr);
    EXPECT_EQ(loopPage->gridModel()->CellOfAddress(1)->background, QColor(Qt::yellow));

    // The zone grid: zone 3 in alarm.
    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(FPanel->TOTAL_PHISICAL_LOOPS_NUM() + 1));
    auto *zonesPage = qobject_cast<TFrameZonePage *>(FFrame->frameShown());
    ASSERT_NE(zonesPage, nullptr);
    TwoRefreshesAfterAPoll();
    EXPECT_TRUE(FPanel->Zone(2)->RtStatus().Status().Contains(E_RTSts_Type::rtsALARM));
    QTableView *zones = zonesPage->sgGridView();
    ASSERT_TRUE(zones->isVisible()) << "real time shows the zones as a grid";
    QModelIndex cell;
    for (int r = 0; r < zones->model()->rowCount() && !cell.isValid(); ++r)
        for (int c = 0; c < zones->model()->columnCount(); ++c) {
            const QModelIndex at = zones->model()->index(r, c);
            if (at.data(TZonesGridModel::kZoneIndexRole).toInt() == 2 && at.data(TZonesGridModel::kZoneIndexRole).isValid())
                cell = at;
        }
    ASSERT_TRUE(cell.isValid());
    const QRect zoneRect = zones->visualRect(cell);
    const QImage zoneImage = zones->viewport()->grab().toImage();
    EXPECT_EQ(zoneImage.pixelColor(zoneRect.left() + 10, zoneRect.top() + 8), QColor(Qt::red));

    // The remote panel lights the alarm and fault indicators.
    TFrameRemoteUi *remote = FFrame->RemoteUi();
    ASSERT_NE(remote, nullptr);
    std::vector<int> images;
    for (const SRtBoardItem &item : remote->StatusBoardItems(220))
        if (item.kind == SRtBoardItem::Kind::Image20)
            images.push_back(item.image);
    ASSERT_GE(images.size(), 7u);
    EXPECT_EQ(images[0], 64) << "alarm";
    EXPECT_EQ(images[1], 63) << "delay to alarm stays unlit";
    EXPECT_EQ(images[3], 62) << "fault";
    EXPECT_EQ(FFrame->ConnectionImage() / 2, 33) << "the connection icon blinks 66 / 67";
    // Every label of the board shows whole, at the board's width and in the narrow left column
    // the window gives it beside a wide page.
    for (const int width : {remote->pbxRtStatus()->width(), 215}) {
        QFont boardFont = remote->pbxRtStatus()->font();
        boardFont.setPointSize(remote->BoardPointSize(width));
        const QFontMetrics boardMetrics(boardFont);
        int labels = 0;
        for (const SRtBoardItem &item : remote->StatusBoardItems(width))
            if (item.kind == SRtBoardItem::Kind::Text) {
                ++labels;
                EXPECT_LE(boardMetrics.horizontalAdvance(item.text), item.box.width()) << width << ": " << item.text.toStdString();
            }
        EXPECT_GE(labels, 7);
    }
    EXPECT_EQ(remote->BoardPointSize(600), 9) << "the usual size where there is room";

    // A click on a title bar collapses its panel to the bar; another expands it again.
    auto *logTitle = FFrame->findChild<QLabel *>(QStringLiteral("pnlRealTimeLogTitle"));
    ASSERT_NE(logTitle, nullptr);
    // Their arrow boxes show the 11 x 11 picture 3 while expanded, 2 while collapsed.
    auto *logArrow = FFrame->findChild<QLabel *>(QStringLiteral("pbxRealTimeLogArrow"));
    auto *remoteArrow = FFrame->findChild<QLabel *>(QStringLiteral("pbxRemUIArrow"));
    ASSERT_NE(logArrow, nullptr);
    ASSERT_NE(remoteArrow, nullptr);
    const auto arrowImage = [](int index) {
        return TguiShared::Instance().img11x11.Pixmap(index).toImage();
    };
    const auto shows = [](const QLabel *box) { return box->pixmap().toImage(); };
    EXPECT_TRUE(logArrow->isVisible());
    EXPECT_EQ(shows(logArrow), arrowImage(3));
    EXPECT_EQ(shows(remoteArrow), arrowImage(3));
    QTest::mouseClick(logTitle, Qt::LeftButton);
    EXPECT_EQ(FFrame->pnlRealTimeLog()->maximumHeight(), logTitle->height());
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(shows(logArrow), arrowImage(2));
    QTest::mouseClick(logArrow, Qt::LeftButton);
    EXPECT_EQ(FFrame->pnlRealTimeLog()->maximumHeight(), 200) << "a click on the arrow box expands it too";
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(shows(logArrow), arrowImage(3));
    QTest::mouseClick(FFrame->pbxConnSts(), Qt::LeftButton);
    EXPECT_FALSE(remote->isVisible()) << "the icon's box forwards to the remote panel's bar";
    EXPECT_EQ(shows(remoteArrow), arrowImage(2));
    QTest::mouseClick(remoteArrow, Qt::LeftButton);
    EXPECT_TRUE(remote->isVisible());
    EXPECT_EQ(shows(remoteArrow), arrowImage(3));

    // Switching off pauses the poller and hides the real-time panels.
    QTest::mouseClick(FFrame->tbtnRealTime(), Qt::LeftButton);
    EXPECT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsIDLING);
    EXPECT_FALSE(FFrame->tbtnRealTime()->isChecked());
    EXPECT_FALSE(FFrame->pnlRealTimeLog()->isVisible());
    EXPECT_FALSE(FFrame->tmrRealTimeUpdate()->isActive());
    EXPECT_EQ(FFrame->ConnectionImage(), 68);
}

TEST_F(RealTime, CancellingTheConfirmationAndASilentPanelLeaveThePollerIdle)
{
    struct Case {
        const char *name;
        bool silent;
        int answer;
    };
    const Case cases[] = {{"cancelled", false, mrCancel}, {"silent panel", true, mrOk}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.silent)
            FSim->SetStandingFault({sim::SimFault::Silence});
        const size_t shown = FPrompt.Dialogs().size();
        SwitchOn(c.answer);
        EXPECT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsIDLING);
        EXPECT_FALSE(FFrame->tbtnRealTime()->isChecked());
        EXPECT_FALSE(FFrame->pnlRealTimeUi()->isVisible());
        EXPECT_FALSE(WorkspaceBusy());
        ASSERT_GT(FPrompt.Dialogs().size(), shown);
        if (c.silent) {
            EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtError) << "the check's error";
        }
        FSim->SetStandingFault({sim::SimFault::None});
    }
}

TEST_F(RealTime, ASecondPanelIsRefusedWhileOneIsInRealTime)
{
    SwitchOn();
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);

    // Another panel on a port of its own, in another installation.
    auto other = std::make_unique<sim::SimulatedPanel>();
    sim::InstallSimFullPanel(*other, *sim::FindSimModel(QStringLiteral("ZR687H")));
    const QByteArray version = [&]() {
        QByteArray v;
        FSim->WithImage([&](sim::SSimPanelImage &image) { v = image.version; });
        return v;
    }();
    other->WithImage([&](sim::SSimPanelImage &image) { image.version = version; });
    const QString firstPty = FPty;
    const QString otherPty = other->OpenPseudoTerminal();
    ASSERT_FALSE(otherPty.isEmpty());
    TCommunicationChannel::SetSerialPortLister([firstPty, otherPty]() {
        std::vector<SSerialPortInfo> ports;
        for (const QString &pty : {firstPty, otherPty}) {
            SSerialPortInfo port;
            port.portNumber = PortNumberForDevice(pty);
            port.devicePath = pty;
            port.description = QStringLiteral("pseudo-terminal");
            ports.push_back(port);
        }
        return ports;
    });
    TFrameInstallation *second = NewInstallation(ManagedRow(Epanel_Variant::pvZR687H));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, FFrame);
    FPty = otherPty;
    ASSERT_EQ(SetSerialLinkAndTest(second), 0);
    FPty = firstPty;
    ShortenPoll(*second->selPanel());
    const size_t shown = FPrompt.Dialogs().size();
    TypeInstallerCode();
    QTest::mouseClick(second->tbtnRealTime(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), shown + 1);
    EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtWarning);
    EXPECT_EQ(FPrompt.Dialogs().back().Text, "Maximum number of active real time connection already reached.");
    EXPECT_FALSE(second->tbtnRealTime()->isChecked()) << "the button springs back";
    EXPECT_EQ(second->selPanel()->RtPollerThread()->ThreadStatus(), tsIDLING);
    EXPECT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
}

TEST_F(RealTime, AKeypadCommandReachesThePanelWithTheCodeTyped)
{
    SwitchOn();
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
    TFrameRemoteUi *remote = FFrame->RemoteUi();
    ASSERT_NE(remote, nullptr);

    // A command button shows the keypad; a sixth digit is ignored.
    QTest::mouseClick(remote->CommandButton(4), Qt::LeftButton);
    EXPECT_TRUE(remote->pnlKeypad()->isVisible());
    EXPECT_FALSE(remote->pbxRtStatus()->isVisible());
    EXPECT_FALSE(remote->CommandButton(1)->isEnabled());
    for (QChar digit : QStringLiteral("583147"))
        QTest::mouseClick(remote->DigitButton(digit.digitValue()), Qt::LeftButton);
    EXPECT_EQ(remote->ePwd()->text(), "58314");
    QTest::mouseClick(remote->btnOK(), Qt::LeftButton);

    std::vector<QByteArray> commands;
    FSim->WithImage([&](sim::SSimPanelImage &image) { commands = image.full.keypadCommands; });
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(uint8_t(commands[0].at(0)), 4) << "panel reset";
    EXPECT_EQ(commands[0].mid(1), "58314");
    EXPECT_TRUE(remote->pbxRtStatus()->isVisible()) << "back to the board";
    EXPECT_EQ(remote->rtCmdActive(), 0);
    EXPECT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING) << "the poller goes on";
    EXPECT_FALSE(WorkspaceBusy());

    // A wrong code: the panel's refusal is shown; OK with no code and ESC send nothing.
    const size_t shown = FPrompt.Dialogs().size();
    QTest::mouseClick(remote->CommandButton(1), Qt::LeftButton);
    for (QChar digit : QStringLiteral("11111"))
        QTest::mouseClick(remote->DigitButton(digit.digitValue()), Qt::LeftButton);
    QTest::mouseClick(remote->btnOK(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), shown + 1);
    EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtError);
    QTest::mouseClick(remote->CommandButton(2), Qt::LeftButton);
    QTest::mouseClick(remote->btnOK(), Qt::LeftButton);
    QTest::mouseClick(remote->CommandButton(3), Qt::LeftButton);
    QTest::mouseClick(remote->DigitButton(5), Qt::LeftButton);
    QTest::mouseClick(remote->btnESC(), Qt::LeftButton);
    FSim->WithImage([&](sim::SSimPanelImage &image) { commands = image.full.keypadCommands; });
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_TRUE(remote->CommandButton(5)->isEnabled());
    EXPECT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
}

TEST_F(RealTime, EnablingAndDisablingADeviceReachesThePanelWithTheCodeTyped)
{
    SwitchOn();
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(1));
    auto *page = qobject_cast<TFrameLoopPage *>(FFrame->frameShown());
    ASSERT_NE(page, nullptr);
    page->sgGridViewSelectCell(0, 0);
    ASSERT_EQ(page->SelectedSlots(), std::vector<int>{0});

    struct Case {
        bool enable;
        const char *caption;
        uint8_t action;
    };
    const Case cases[] = {{false, "Disable Device: Enter L2 Password", 0}, {true, "Enable Device: Enter L2 Password", 1}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.caption);
        page->pumRtGrid()->popup(QPoint(0, 0));
        QAction *action = c.enable ? page->EnableDevice1() : page->DisableDevice1();
        EXPECT_TRUE(action->isEnabled());
        page->pumRtGrid()->hide();
        const size_t keypads = FPrompt.Keypads().size();
        FPrompt.QueueKeypadAnswer({mrOk, QStringLiteral("58314"), -1});
        action->trigger();
        ASSERT_EQ(FPrompt.Keypads().size(), keypads + 1);
        EXPECT_EQ(FPrompt.Keypads().back().Caption, c.caption);
        EXPECT_EQ(FPrompt.Keypads().back().PasswordLength, 5);
        std::vector<QByteArray> actions;
        FSim->WithImage([&](sim::SSimPanelImage &image) { actions = image.full.rtActions; });
        ASSERT_EQ(actions.size(), i + 1);
        EXPECT_EQ(actions.back().mid(1, 5), "58314");
        EXPECT_EQ(actions.back().right(3), QByteArray::fromHex("0101FF")) << "logic loop 1, address 1, the device";
        EXPECT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
        EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
    }
    // A cancelled keypad sends nothing.
    FPrompt.QueueKeypadAnswer({mrCancel, QString(), -1});
    page->DisableDevice1()->trigger();
    std::vector<QByteArray> actions;
    FSim->WithImage([&](sim::SSimPanelImage &image) { actions = image.full.rtActions; });
    EXPECT_EQ(actions.size(), 2u);
    EXPECT_FALSE(WorkspaceBusy());
}

// The panel tabs stay locked while real time runs, whatever the working mode: switching to user
// mode and back leaves the add-client button off until real time is switched off.
TEST_F(RealTime, SwitchingTheWorkingModeInRealTimeLeavesAddClientOff)
{
    SwitchOn();
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
    ASSERT_FALSE(FFrame->tbtnAddSlave()->isEnabled());
    const QString installer = FPanel->Installer(0)->AccessCode();
    ASSERT_FALSE(installer.isEmpty());

    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(FPanel->TOTAL_PHISICAL_LOOPS_NUM() + 11));
    auto *page = qobject_cast<TFrameUserModeSettingsPage *>(FFrame->frameShown());
    ASSERT_NE(page, nullptr);
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(page->rbUser(), Qt::LeftButton);
    ASSERT_EQ(FFrame->WorkingMode(), EWorkingMode::wmUSER_MODE);
    EXPECT_FALSE(FFrame->tbtnAddSlave()->isEnabled()) << "user mode";

    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(2));
    page = qobject_cast<TFrameUserModeSettingsPage *>(FFrame->frameShown());
    ASSERT_NE(page, nullptr);
    FPrompt.QueueKeypadAnswer({mrOk, installer, -1});
    QTest::mouseClick(page->rbInstaller(), Qt::LeftButton);
    ASSERT_EQ(FFrame->WorkingMode(), EWorkingMode::wmINSTALLER_MODE);
    EXPECT_FALSE(FFrame->tbtnAddSlave()->isEnabled()) << "back in installer mode";
    EXPECT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);

    QTest::mouseClick(FFrame->tbtnRealTime(), Qt::LeftButton);
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsIDLING);
    EXPECT_TRUE(FFrame->tbtnAddSlave()->isEnabled()) << "real time off";
}

// A poll cycle slowed past three periods: the pause before a device command is not taken in
// time and the window says so; the poller goes on running as the window shows, and the
// real-time button then switches real time off, as it shows.
TEST_F(RealTime, APauseNotTakenInTimeLeavesRealTimeRunningAsTheWindowShows)
{
    SwitchOn();
    TPollingThread &poller = *FPanel->RtPollerThread();
    ASSERT_EQ(poller.ThreadStatus(), tsRUNNING);
    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(1));
    auto *page = qobject_cast<TFrameLoopPage *>(FFrame->frameShown());
    ASSERT_NE(page, nullptr);
    page->sgGridViewSelectCell(0, 0);
    ASSERT_EQ(page->SelectedSlots(), std::vector<int>{0});

    auto held = std::make_shared<std::atomic<bool>>(true);
    auto entered = std::make_shared<std::atomic<bool>>(false);
    poller.SetOnExecuteCycle([held, entered] {
        while (held->load()) {
            entered->store(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    ASSERT_TRUE(WaitUntil([&]() { return entered->load(); }, 5000));
    const size_t before = FPrompt.Dialogs().size();
    FPrompt.QueueKeypadAnswer({mrOk, QStringLiteral("58314"), -1});
    page->DisableDevice1()->trigger();
    held->store(false);
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
    EXPECT_TRUE(FPrompt.Dialogs().back().Text.contains("Unable to Pause real Time"))
        << FPrompt.Dialogs().back().Text.toStdString();

    const int64_t polled = poller.Metrics().numOfSentMessages;
    ASSERT_TRUE(WaitUntil([&]() { return poller.Metrics().numOfSentMessages > polled + 1 || poller.ThreadStatus() != tsRUNNING; },
                          20000));
    EXPECT_EQ(poller.ThreadStatus(), tsRUNNING) << "the refused pause never happens";
    EXPECT_TRUE(FFrame->tbtnRealTime()->isChecked());
    std::vector<QByteArray> actions;
    FSim->WithImage([&](sim::SSimPanelImage &image) { actions = image.full.rtActions; });
    EXPECT_TRUE(actions.empty());

    QTest::mouseClick(FFrame->tbtnRealTime(), Qt::LeftButton);
    EXPECT_EQ(poller.ThreadStatus(), tsIDLING) << "the button switches real time off";
    EXPECT_FALSE(FFrame->tbtnRealTime()->isChecked());
    poller.SetOnExecuteCycle(nullptr);
}

// The poller held in its idle cycles: the resume after a device command or a read all is not
// taken in time. The user is told, and the window no longer shows real time, which the poller
// no longer runs.
TEST_F(RealTime, AResumeNotTakenInTimeIsToldAndTheWindowShowsRealTimeOff)
{
    const struct
    {
        const char *name;
        std::function<void(TFrameInstallation &)> act;
    } cases[] = {
        {"device command",
         [this](TFrameInstallation &frame) {
             frame.SelectNode(frame.NodeByAbsoluteIndex(1));
             auto *page = qobject_cast<TFrameLoopPage *>(frame.frameShown());
             ASSERT_NE(page, nullptr);
             page->sgGridViewSelectCell(0, 0);
             FPrompt.QueueKeypadAnswer({mrOk, QStringLiteral("58314"), -1});
             page->DisableDevice1()->trigger();
         }},
        // The keypad cancelled: read all ends at its panel check, and real time resumes.
        {"read all", [](TFrameInstallation &frame) { QTest::mouseClick(frame.tbtnUplloadAll(), Qt::LeftButton); }},
    };
    FFrame->SetTransferWaits(0, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SwitchOn();
        TPollingThread *poller = FPanel->RtPollerThread();
        ASSERT_EQ(poller->ThreadStatus(), tsRUNNING);
        ASSERT_TRUE(FFrame->pnlRealTimeLog()->isVisibleTo(FFrame));

        auto held = std::make_shared<std::atomic<bool>>(true);
        poller->SetOnExecuteCycle([held, poller] {
            while (held->load() && poller->ThreadStatus() == tsIDLING)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        const size_t before = FPrompt.Dialogs().size();
        c.act(*FFrame);
        held->store(false);
        poller->SetOnExecuteCycle(nullptr);

        const auto &dialogs = FPrompt.Dialogs();
        ASSERT_GT(dialogs.size(), before);
        EXPECT_TRUE(dialogs.back().Text.contains(QStringLiteral("Unable to resume real time")))
            << dialogs.back().Text.toStdString();
        EXPECT_EQ(poller->ThreadStatus(), tsIDLING);
        EXPECT_FALSE(FFrame->tbtnRealTime()->isChecked());
        EXPECT_FALSE(FFrame->pnlRealTimeLog()->isVisibleTo(FFrame));
        EXPECT_FALSE(FFrame->tmrRealTimeUpdate()->isActive());
        EXPECT_TRUE(FFrame->tbtnDownloadAll()->isEnabled()) << "send all is offered again";
    }
}

TEST_F(RealTime, TheLoopGridOffersNoCommandForANacFireDeviceAndNoneWhileBusy)
{
    TZRLogicLoop *loop = FPanel->LogicLoop(0);
    std::unique_ptr<TZRLoopDevice> made =
        CreateLoopDevice(QStringLiteral("Sounders"), loop, 1, 2, ELoopDevice_Type::dtWOK520, FPanel->PanelType(),
                         FPanel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
    TZRLoopDevice *nac = loop->AddDevice(made, 0);
    ASSERT_NE(nac, nullptr);
    nac->SetSetAsNacFire(true);
    ASSERT_TRUE(nac->SetAsNacFire());
    SwitchOn();
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(1));
    auto *page = qobject_cast<TFrameLoopPage *>(FFrame->frameShown());
    ASSERT_NE(page, nullptr);

    page->sgGridViewSelectCell(1, 0);
    ASSERT_EQ(page->SelectedSlots(), std::vector<int>{1});
    page->pumRtGrid()->popup(QPoint(0, 0));
    EXPECT_TRUE(page->DeviceDetails1()->isEnabled());
    EXPECT_TRUE(page->DeviceGraph1()->isEnabled());
    EXPECT_FALSE(page->DisableDevice1()->isEnabled()) << "set as NAC fire";
    EXPECT_FALSE(page->EnableDevice1()->isEnabled()) << "set as NAC fire";
    page->pumRtGrid()->hide();

    // The detector is offered both; while another action holds the busy flag nothing is asked.
    page->sgGridViewSelectCell(0, 0);
    page->pumRtGrid()->popup(QPoint(0, 0));
    EXPECT_TRUE(page->DisableDevice1()->isEnabled());
    page->pumRtGrid()->hide();
    const size_t keypads = FPrompt.Keypads().size();
    SetWorkspaceBusy(true);
    page->DisableDevice1()->trigger();
    EXPECT_EQ(FPrompt.Keypads().size(), keypads);
    EXPECT_TRUE(WorkspaceBusy()) << "the other action still holds it";
    SetWorkspaceBusy(false);

    // The command holds the busy flag while the user types the code.
    struct TBusyNotingPrompt : TScriptedUserPrompt
    {
        int PasswordKeypad(TPasswordKeypadRequest &request) override
        {
            busyWhileAsked = WorkspaceBusy();
            return TScriptedUserPrompt::PasswordKeypad(request);
        }
        bool busyWhileAsked = false;
    } noting;
    {
        const TUserPromptGuard guard(&noting);
        page->DisableDevice1()->trigger();
    }
    ASSERT_EQ(noting.Keypads().size(), 1u);
    EXPECT_TRUE(noting.busyWhileAsked);
    EXPECT_FALSE(WorkspaceBusy());
}

TEST_F(RealTime, UserModePlaysTheAlarmSoundOverTheFaultAndTheFaultSoundOnceTheAlarmClears)
{
    QTemporaryDir sounds;
    auto *installation = dynamic_cast<TZRInstallation *>(FFrame->linkedInstallation());
    ASSERT_NE(installation, nullptr);
    SuserModeSounds &files = installation->RtData().UserModeSettings.Sounds;
    for (QString *file : {&files.ConnectionLost, &files.Alarm, &files.PreAlarm, &files.Warning, &files.Fault}) {
        *file = sounds.filePath(QString::number(quintptr(file)) + QStringLiteral(".wav"));
        QFile f(*file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    installation->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    FFrame->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    FFrame->CaricaLingua();
    FFrame->ComputeVisibility();
    AlarmAndFaultOnThePanel();
    const size_t shown = FPrompt.Dialogs().size();
    SwitchOn();
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
    EXPECT_EQ(FPrompt.Dialogs().size(), shown + 1) << "every sound file is there: no warning";

    TwoRefreshesAfterAPoll();
    ASSERT_EQ(FPlayer->Started, std::vector<QString>{files.Alarm}) << "only the alarm sound";
    EXPECT_EQ(FFrame->UserModePlayingSound(), E_RTSts_Type::rtsALARM);

    // The alarm clears while its sound plays: the fault sound follows.
    FSim->WithImage([](sim::SSimPanelImage &image) { image.panelStatus = QByteArray::fromHex("2000"); });
    TwoRefreshesAfterAPoll();
    ASSERT_EQ(FPlayer->Started, (std::vector<QString>{files.Alarm, files.Fault}));
    EXPECT_EQ(FFrame->UserModePlayingSound(), E_RTSts_Type::rtsFAULT);

    // When the fault sound ends, the lasting fault starts it again.
    FPlayer->End();
    EXPECT_EQ(FFrame->UserModePlayingSound(), E_RTSts_Type::rtsNOT_SCANNED);
    QSignalSpy ticks(FFrame->tmrRealTimeUpdate(), &QTimer::timeout);
    ASSERT_TRUE(WaitUntil([&]() { return ticks.count() >= 2; }));
    EXPECT_EQ(FPlayer->Started.size(), 3u);

    // Sounds switched off stop the one playing on the next tick.
    QTest::mouseClick(FFrame->tbtnSnds(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&]() { return !FPlayer->Playing(); }));
    EXPECT_EQ(FFrame->UserModePlayingSound(), E_RTSts_Type::rtsNOT_SCANNED);
    QTest::mouseClick(FFrame->tbtnSnds(), Qt::LeftButton);

    // A machine without an audio device: the notice in the progress panel, real time goes on.
    FPlayer->FFailStart = true;
    FPlayer->End();
    ASSERT_TRUE(WaitUntil([&]() { return FFrame->gPnlProgress()->isVisible(); }));
    EXPECT_EQ(FFrame->lblProgressInfo1()->text(), "Unable to play sound");
    EXPECT_EQ(FFrame->lblProgressInfo2()->text(), "Please ensure to have speakers connected");
    EXPECT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
}

TEST_F(RealTime, UserModeWarnsOfAMissingSoundFileAndStaysInRealTime)
{
    auto *installation = dynamic_cast<TZRInstallation *>(FFrame->linkedInstallation());
    ASSERT_NE(installation, nullptr);
    installation->RtData().UserModeSettings.Sounds.Warning = QStringLiteral("/nonexistent/Warning.wav");
    FFrame->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    const size_t shown = FPrompt.Dialogs().size();
    SwitchOn();
    ASSERT_EQ(FPrompt.Dialogs().size(), shown + 2);
    EXPECT_EQ(FPrompt.Dialogs().back().Text,
              "At least one User Mode audio file is missing.\r\nCheck the audio files in User Mode Page.");
    EXPECT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
}

TEST_F(RealTime, APollerThatDiedIsMadeAnewWhenRealTimeIsSwitchedOn)
{
    TPollingThread *dead = FPanel->RtPollerThread();
    // A loaded machine may take longer than the command waits: it is withdrawn, and asked again.
    ASSERT_TRUE(WaitUntil([&]() { return dead->SetCommand(tcSTOP) || dead->ThreadStatus() == tsDEAD; }, 20000));
    EXPECT_EQ(FFrame->ConnectionImage(), 69);
    AlarmAndFaultOnThePanel();
    const size_t shown = FPrompt.Dialogs().size();
    SwitchOn();
    EXPECT_EQ(FPrompt.Dialogs().size(), shown + 1) << "the confirmation only, no exception box";
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
    EXPECT_EQ(FPanel->RtPollerThread()->PollPeriod_ms(), kPoll_ms) << "the new poller keeps the period";
    EXPECT_TRUE(FFrame->tbtnRealTime()->isChecked());
    TwoRefreshesAfterAPoll();
    EXPECT_EQ(FFrame->RealTimeLogModel()->Rows().size(), 2u) << "the new poller polls the panel";
}

TEST_F(RealTime, SwitchingOffFreesEveryGraphWindow)
{
    SwitchOn();
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
    std::vector<QPointer<QWidget>> windows;
    for (int i = 0; i < TGraphWindowRegistry::kMaxWindows; ++i) {
        windows.emplace_back(new QWidget);
        windows.back()->show();
        ASSERT_TRUE(TGraphWindowRegistry::Program().Register(windows.back()));
        ASSERT_TRUE(FFrame->RealTimeGraphs().Register(windows.back()));
    }
    EXPECT_FALSE(TGraphWindowRegistry::Program().CanOpen()) << "four windows in the whole program";
    // A fifth window, graph or details, is refused before it is made, with the information.
    for (bool graph : {true, false}) {
        const size_t shown = FPrompt.Dialogs().size();
        EXPECT_FALSE(FFrame->CheckRtWindowLimit(graph));
        ASSERT_EQ(FPrompt.Dialogs().size(), shown + 1);
        EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtInformation);
        EXPECT_EQ(FPrompt.Dialogs().back().Text,
                  "Max Number of active graphs reached.\r\nClose a graph to open another one.");
    }
    FFrame->CloseRtGraph(windows[0]);
    EXPECT_EQ(FFrame->RealTimeGraphs().Count(), 3);
    delete windows[0].data();
    EXPECT_TRUE(TGraphWindowRegistry::Program().CanOpen());
    EXPECT_TRUE(FFrame->CheckRtWindowLimit(true)) << "a window closed leaves room for another";

    QTest::mouseClick(FFrame->tbtnRealTime(), Qt::LeftButton);
    EXPECT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsIDLING);
    EXPECT_EQ(FFrame->RealTimeGraphs().Count(), 0);
    EXPECT_EQ(TGraphWindowRegistry::Program().Count(), 0);
    for (const QPointer<QWidget> &window : windows)
        EXPECT_TRUE(window.isNull());
}

TEST_F(RealTime, ALostLinkShowsConnectionLostAndPlaysItsSoundInUserMode)
{
    auto *installation = dynamic_cast<TZRInstallation *>(FFrame->linkedInstallation());
    ASSERT_NE(installation, nullptr);
    QTemporaryDir sounds;
    SuserModeSounds &files = installation->RtData().UserModeSettings.Sounds;
    files.ConnectionLost = sounds.filePath(QStringLiteral("lost.wav"));
    {
        QFile f(files.ConnectionLost);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FFrame->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    FPrompt.QueueDialogAnswer(mrOk); // the warning of the other sound files missing
    SwitchOn();
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
    TwoRefreshesAfterAPoll();
    TFrameRemoteUi *remote = FFrame->RemoteUi();
    ASSERT_NE(remote, nullptr);
    auto lostShown = [&]() {
        for (const SRtBoardItem &item : remote->StatusBoardItems(220))
            if (item.kind == SRtBoardItem::Kind::Text && item.text == "Connection Lost")
                return item.colour == QColor(Qt::red) && item.box.top() == 120;
        return false;
    };
    EXPECT_FALSE(lostShown());

    // The panel answers the status read with its error reply from now on.
    FSim->SetStandingFault({sim::SimFault::ErrorReply});
    ASSERT_TRUE(WaitUntil([&]() { return FPanel->RtPollerThread()->PollingErrorCode() != 0; }, 20000));
    QSignalSpy ticks(FFrame->tmrRealTimeUpdate(), &QTimer::timeout);
    ASSERT_TRUE(WaitUntil([&]() { return ticks.count() >= 2; }));
    EXPECT_TRUE(lostShown()) << "in red under the left column";
    EXPECT_EQ(FFrame->ConnectionImage(), 40);
    ASSERT_FALSE(FPlayer->Started.empty());
    EXPECT_EQ(FPlayer->Started.back(), files.ConnectionLost);
    EXPECT_EQ(FFrame->UserModePlayingSound(), E_RTSts_Type::rtsUNKNOWN);
    FSim->SetStandingFault({sim::SimFault::None});
}

TEST_F(RealTime, AZoneIsDisabledOnThePanelFromTheZoneGridInRealTime)
{
    SwitchOn();
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(FPanel->TOTAL_PHISICAL_LOOPS_NUM() + 1));
    auto *page = qobject_cast<TFrameZonePage *>(FFrame->frameShown());
    ASSERT_NE(page, nullptr);
    QTableView *zones = page->sgGridView();
    ASSERT_TRUE(zones->isVisible());
    const QModelIndex cell = zones->model()->index(0, 0);
    ASSERT_EQ(cell.data(TZonesGridModel::kZoneIndexRole).toInt(), 2) << "zone 3 is the one in use";
    QTest::mouseClick(zones->viewport(), Qt::LeftButton, {}, zones->visualRect(cell).center());
    EXPECT_TRUE(page->DisableZoneAction()->isEnabled());

    FPrompt.QueueKeypadAnswer({mrOk, QStringLiteral("58314"), -1});
    page->DisableZoneAction()->trigger();
    EXPECT_EQ(FPrompt.Keypads().back().Caption, "Disable Zone: Enter L2 Password");
    std::vector<QByteArray> actions;
    FSim->WithImage([&](sim::SSimPanelImage &image) { actions = image.full.rtActions; });
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.back().mid(1, 5), "58314");
    EXPECT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING) << "the poller goes on";
    EXPECT_FALSE(WorkspaceBusy());
}

TEST_F(RealTime, TheZonesAssignedDevicesMenuOpensTheDeviceAndEnablesOrDisablesItsChannelOnThePanel)
{
    // A module at address 2 whose input and first output also report to zone 3.
    TZRLogicLoop *loop = FPanel->LogicLoop(0);
    std::unique_ptr<TZRLoopDevice> made =
        CreateLoopDevice(QStringLiteral("Module"), loop, 1, 2, ELoopDevice_Type::dtWOJ520, FPanel->PanelType(),
                         FPanel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
    TZRLoopDevice *module = loop->AddDevice(made, 0);
    ASSERT_NE(module, nullptr);
    ASSERT_GE(module->MAX_INP_CHANNELS(), 1);
    ASSERT_GE(module->MAX_OUT_CHANNELS(), 1);
    module->InputChannel(0)->zones.assign(module->InputChannel(0)->zones.size(), 0);
    module->InputChannel(0)->zones.at(0) = 3;
    module->OutputChannel(0)->zones.assign(module->OutputChannel(0)->zones.size(), 0);
    module->OutputChannel(0)->zones.at(0) = 3;
    // The detector's remote indicator too, which the panel's channel numbers do not reach.
    ASSERT_NE(FDevice->RemoteLedOutput(), nullptr);
    FDevice->RemoteLedOutput()->zones.assign(FDevice->RemoteLedOutput()->zones.size(), 0);
    FDevice->RemoteLedOutput()->zones.at(0) = 3;

    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(FPanel->TOTAL_PHISICAL_LOOPS_NUM() + 1));
    auto *page = qobject_cast<TFrameZonePage *>(FFrame->frameShown());
    ASSERT_NE(page, nullptr);
    QListView *zones = page->lvZones();
    QTest::mouseClick(zones->viewport(), Qt::LeftButton, {}, zones->visualRect(page->ZonesModel()->index(2)).center());
    QListView *assigned = page->lvAssDevices();
    auto rowOf = [&](const halvec::TNamedIndexed *object) {
        const auto &entries = page->AssignedDevicesModel()->Entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].object == object)
                return int(i);
        return -1;
    };
    ASSERT_GE(rowOf(FDevice), 0);
    ASSERT_GE(rowOf(module->InputChannel(0)), 0);
    ASSERT_GE(rowOf(module->OutputChannel(0)), 0);
    auto choose = [&](const halvec::TNamedIndexed *object) {
        const QRect rect = assigned->visualRect(page->AssignedDevicesModel()->index(rowOf(object)));
        QTest::mouseClick(assigned->viewport(), Qt::LeftButton, {}, rect.center());
    };
    auto gates = [&]() {
        page->pumAssignedDevicesList()->popup(QPoint(0, 0));
        std::vector<bool> on;
        for (QAction *action : {page->DeviceDetails1(), page->DeviceGraph1(), page->DisableDevice1(), page->EnableDevice1()})
            on.push_back(action->isEnabled());
        page->pumAssignedDevicesList()->hide();
        return on;
    };
    EXPECT_EQ(page->DeviceDetails1()->text(), "Device Details");
    EXPECT_EQ(page->DeviceGraph1()->text(), "Device Graph");
    EXPECT_EQ(page->DisableDevice1()->text(), "Disable");
    EXPECT_EQ(page->EnableDevice1()->text(), "Enable");

    // Outside real time: nothing chosen, nothing offered; a device chosen, only its details.
    EXPECT_EQ(gates(), (std::vector<bool>{false, false, false, false}));
    choose(FDevice);
    EXPECT_EQ(gates(), (std::vector<bool>{true, false, false, false}));
    const size_t asked = FPrompt.Keypads().size();
    page->DisableDevice1()->trigger();
    EXPECT_EQ(FPrompt.Keypads().size(), asked) << "no command outside real time";

    // The details open the device's window on the device of the entry.
    choose(module->OutputChannel(0));
    int seen = -1;
    QTimer::singleShot(0, [&]() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *scope = qobject_cast<TFrmScope *>(w); scope && scope->isVisible()) {
                seen = scope->SlotIdx();
                scope->close();
            }
    });
    page->DeviceDetails1()->trigger();
    EXPECT_EQ(seen, 1) << "the module's window";

    SwitchOn();
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(FPanel->TOTAL_PHISICAL_LOOPS_NUM() + 1));
    page = qobject_cast<TFrameZonePage *>(FFrame->frameShown());
    ASSERT_NE(page, nullptr);
    QTableView *grid = page->sgGridView();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    assigned = page->lvAssDevices();
    EXPECT_EQ(gates(), (std::vector<bool>{false, false, false, false}));

    struct Case {
        const halvec::TNamedIndexed *object;
        bool enable;
        const char *caption;
        QByteArray tail; // logic loop, address, channel
    };
    const Case cases[] = {
        {FDevice, false, "Disable Device: Enter L2 Password", QByteArray::fromHex("0101FF")},
        {module->InputChannel(0), true, "Enable Device Channel: Enter L2 Password", QByteArray::fromHex("010201")},
        {module->OutputChannel(0), false, "Disable Device Channel: Enter L2 Password", QByteArray::fromHex("010205")},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.caption);
        choose(c.object);
        EXPECT_EQ(gates(), (std::vector<bool>{true, true, true, true}));
        FPrompt.QueueKeypadAnswer({mrOk, QStringLiteral("58314"), -1});
        (c.enable ? page->EnableDevice1() : page->DisableDevice1())->trigger();
        ASSERT_FALSE(FPrompt.Keypads().empty());
        EXPECT_EQ(FPrompt.Keypads().back().Caption, c.caption);
        std::vector<QByteArray> actions;
        FSim->WithImage([&](sim::SSimPanelImage &image) { actions = image.full.rtActions; });
        ASSERT_EQ(actions.size(), i + 1);
        EXPECT_EQ(actions.back().mid(1, 5), "58314");
        EXPECT_EQ(actions.back().right(3), c.tail);
        EXPECT_FALSE(WorkspaceBusy());
    }

    // While another action holds the busy flag the command asks nothing and sends nothing.
    const size_t keypads = FPrompt.Keypads().size();
    SetWorkspaceBusy(true);
    page->EnableDevice1()->trigger();
    SetWorkspaceBusy(false);
    EXPECT_EQ(FPrompt.Keypads().size(), keypads);

    // The remote indicator: its device's window and chart, no command.
    ASSERT_GE(rowOf(FDevice->RemoteLedOutput()), 0);
    choose(FDevice->RemoteLedOutput());
    EXPECT_EQ(gates(), (std::vector<bool>{true, true, false, false}));
    page->DisableDevice1()->trigger();
    EXPECT_EQ(FPrompt.Keypads().size(), keypads);

    // The graph opens the chart of the entry's device.
    choose(module->InputChannel(0));
    page->DeviceGraph1()->trigger();
    ASSERT_EQ(FFrame->RealTimeGraphs().Count(), 1);
    auto *scope = qobject_cast<TFrmScope *>(FFrame->RealTimeGraphs().Find([](QWidget *) { return true; }));
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->SlotIdx(), 1);
    scope->close();
}

// The list of the loop page, shown in real time, is built while the poller writes the
// enablings it shows: the panel disables and enables the detector again and again, and the
// list says what the panel said last once built again.
TEST_F(RealTime, TheLoopPagesListShowsTheEnablingThePollerReads)
{
    const auto panelDisables = [&](bool disabled) {
        FSim->WithImage([disabled](sim::SSimPanelImage &image) {
            image.full.rtLoop[uint16_t(1 << 8 | 7)] = LoopData(1, disabled ? 0x01 : 0x00);
        });
    };
    // The window's own refresh seldom: the list is built between the poller's writes. A
    // longer period leaves switching on time enough in an instrumented build.
    FFrame->SetRealTimePeriodOverride(1000);
    ASSERT_NO_FATAL_FAILURE(ShortenPoll(*FPanel, kSlowPoll_ms));
    SwitchOn();
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING)
        << (DialogTexts().empty() ? QString() : DialogTexts().back()).toStdString();
    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(1));
    auto *page = qobject_cast<TFrameLoopPage *>(FFrame->frameShown());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->GridShown()) << "real time opens the loop as a grid";
    const auto enabledText = [&]() {
        for (const SLoopRow &row : page->listModel()->Rows())
            if (row.address == 1)
                return row.cells[5];
        return QString();
    };
    // The user goes back and forth between the two views while the poller reads the panel,
    // through two of its polls however long they take.
    TPollingThread &poller = *FPanel->RtPollerThread();
    int64_t polled = poller.Metrics().numOfSentMessages;
    const QDeadlineTimer deadline(30000);
    for (int i = 0; poller.Metrics().numOfSentMessages < polled + 2; ++i) {
        ASSERT_FALSE(deadline.hasExpired()) << "the poller did not poll twice in 30 s";
        panelDisables(i % 4 < 2);
        QTest::mouseClick(page->tbtnListGrid(), Qt::LeftButton);
        QTest::qWait(kTick_ms);
    }
    panelDisables(true);
    polled = poller.Metrics().numOfSentMessages;
    ASSERT_TRUE(WaitUntil([&]() { return poller.Metrics().numOfSentMessages > polled + 1; }, 20000));
    // The list built once more, after the polls.
    if (!page->GridShown())
        QTest::mouseClick(page->tbtnListGrid(), Qt::LeftButton);
    QTest::mouseClick(page->tbtnListGrid(), Qt::LeftButton);
    ASSERT_FALSE(page->GridShown());
    EXPECT_TRUE(page->lvDevices()->isVisible());
    EXPECT_EQ(enabledText(), QStringLiteral("No")) << "the panel's disabling reached the list";
    const std::lock_guard<std::mutex> lock(FPanel->ModelMutex());
    EXPECT_FALSE(FDevice->enabled());
}

// Saving while real time runs writes the installation out on a worker while the poller writes
// the enablings: the file holds the device as the panel disabled it.
TEST_F(RealTime, SavingInRealTimeWritesTheEnablingThePollerRead)
{
    FSim->WithImage([](sim::SSimPanelImage &image) { image.full.rtLoop[uint16_t(1 << 8 | 7)] = LoopData(1, 0x01); });
    ASSERT_NO_FATAL_FAILURE(ShortenPoll(*FPanel, kSlowPoll_ms));
    SwitchOn();
    ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
    TPollingThread &poller = *FPanel->RtPollerThread();
    const int64_t polled = poller.Metrics().numOfSentMessages;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("site.xml"));
    // Saved again and again while the poller reads the panel, until it has polled twice: on a
    // busy machine that takes many more saves than on a quiet one.
    const QDeadlineTimer deadline(30000);
    while (poller.Metrics().numOfSentMessages < polled + 2 && !deadline.hasExpired()) {
        FPrompt.QueueDialogAnswer(mrOk);
        ASSERT_TRUE(FWindow->SaveToXml(FCore->CurrentInstallIdx(), file));
    }
    ASSERT_GE(poller.Metrics().numOfSentMessages, polled + 2) << "the poller did not poll twice in 30 s";
    FPrompt.QueueDialogAnswer(mrOk);
    ASSERT_TRUE(FWindow->SaveToXml(FCore->CurrentInstallIdx(), file));
    {
        const std::lock_guard<std::mutex> lock(FPanel->ModelMutex());
        ASSERT_FALSE(FDevice->enabled());
    }
    EXPECT_FALSE(FWindow->HasUnsavedChanges(*FCore->Installations().front())) << "the file is what the model holds";
}
