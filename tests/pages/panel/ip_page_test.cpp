#include "panel_page_fixture.h"

#include "pages/panel/ip_page.h"
#include "pages/panel/panel_details_page.h"
#include "ui/gui_shared.h"

#include "ui/ip_edit.h"
#include "ui/installation_services.h"

#include "family/exchange/ip_board_sections.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_ip_communicator.h"

#include "tests/family/exchange/board_rig.h"
#include "tests/sim/firmware_package_builder.h"
#include "tests/sim/sim_ip_board.h"

#include "platform/byte_utils.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>

// Failures show texts as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

class IpPage : public PanelPageFixture
{
protected:
    void SetUp() override
    {
        PanelPageFixture::SetUp();
        FPanel = NewPanel(Epanel_Variant::pvZR674H, "1.3.4", "ZR674H");
        ASSERT_NE(FPanel, nullptr);
        FPanel->MessageMngr()->SetClock(&FClock);
    }
    void TearDown() override
    {
        if (FPanel)
            FPanel->MessageMngr()->SetClock(nullptr);
        PanelPageFixture::TearDown();
    }

    // The panel reached over TCP through its simulated IP board, whose reset commands the
    // engine knows.
    void LinkOverTcp(bool boardPortMoves = false)
    {
        const SSimBoardPorts ports = LinkThroughSimulatedIpBoard(FSim, *FPanel, boardPortMoves);
        ASSERT_NE(ports.pass, 0);
        ASSERT_NE(ports.board, 0);
        const uint16_t passPort = ports.pass;
        const uint16_t boardPort = ports.board;
        // The board's own port settings are the ports it listens on.
        FSim.WithImage([&](sim::SSimPanelImage &image) {
            const auto be16 = [](uint16_t v) {
                QByteArray bytes(2, '\0');
                bytes[0] = char(v >> 8);
                bytes[1] = char(v & 0xFF);
                return bytes;
            };
            sim::SetSimBoardSection(image, 19, be16(boardPort));
            sim::SetSimBoardSection(image, 21, be16(passPort));
        });
        FPassPort = passPort;
        // The engine keeps the commands the program's settings give (their defaults here): the
        // simulated board knows the same, so the page's board operations work as shipped.
        FPanel->CommunicatorIP()->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    }

    TFrameIpPage *OpenPage()
    {
        FPage = Open<TFrameIpPage>(EswPage_Type::ptIP);
        return FPage;
    }

    static void Retype(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        // Leaving the edit: the window of an offscreen test has no focus to move.
        QTest::keyClick(edit, Qt::Key_Return);
    }

    static void Choose(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    int BoardResets()
    {
        int n = 0;
        FSim.WithImage([&](sim::SSimPanelImage &image) { n = image.ipBoard.resets; });
        return n;
    }

    RecordingClock FClock;
    uint16_t FPassPort = 0;
    TZRPanel *FPanel = nullptr;
    TFrameIpPage *FPage = nullptr;
};

} // namespace

TEST_F(IpPage, TheBoardsSettingsAreWrittenAndReadBackOverTcp)
{
    LinkOverTcp();
    ASSERT_NE(OpenPage(), nullptr);
    TZR640IP &ip = *FPanel->CommunicatorIP();
    EXPECT_TRUE(FPage->tbtn5Upload()->isEnabled());

    // The board's own settings first.
    TypeInstallerCode();
    const size_t dialogs = FPrompt.Dialogs().size();
    QTest::mouseClick(FPage->tbtn5Upload(), Qt::LeftButton);
    EXPECT_EQ(DialogTexts(dialogs), QStringList());
    EXPECT_FALSE(WorkspaceBusy());
    EXPECT_EQ(FPage->eIpBoardCode()->text(), "1234");
    EXPECT_EQ(FPage->ePanelPort()->text(), QString::number(FPassPort));

    // Edited as an installer does.
    FPage->pcTabPages()->setCurrentIndex(TFrameIpPage::tabOptions);
    Choose(FPage->rdbIPStatic());
    ASSERT_TRUE(FPage->eBoardIpAddress()->isEnabled());
    FPage->eBoardIpAddress()->setIpAddress(QStringLiteral("10.1.2.3"));
    FPage->eBoardSubnetMask()->setIpAddress(QStringLiteral("255.255.255.0"));
    FPage->eBoardGateway()->setIpAddress(QStringLiteral("10.1.2.1"));
    Choose(FPage->chkSpeedAuto());
    ASSERT_TRUE(FPage->rdbSpeed10()->isEnabled());
    Choose(FPage->rdbSpeed10());
    Choose(FPage->rdbDuplexHalf());
    Retype(FPage->eToConnessioneNontrafficata(), QStringLiteral("45"));
    FPage->pcTabPages()->setCurrentIndex(TFrameIpPage::tabAddressBook);
    Retype(FPage->eAccountCode(), QStringLiteral("ab12"));
    EXPECT_EQ(FPage->eAccountCode()->text(), "000000AB12");
    FPage->eRecIpAddress(0)->setIpAddress(QStringLiteral("10.0.0.9"));
    Retype(FPage->eRecLocalPort(0), QStringLiteral("5001"));
    Retype(FPage->eRecRemotePort(0), QStringLiteral("5002"));
    FPage->eRecIpAddress(1)->setIpAddress(QStringLiteral("10.0.0.10"));
    Retype(FPage->eRecLocalPort(1), QStringLiteral("5003"));
    Retype(FPage->eRecRemotePort(1), QStringLiteral("5004"));
    if (!FPage->chkSupervision()->isChecked())
        Choose(FPage->chkSupervision());
    FPage->seSupervisionPeriod()->setFocus();
    while (FPage->seSupervisionPeriod()->value() < 15)
        QTest::keyClick(FPage->seSupervisionPeriod(), Qt::Key_Up);
    while (FPage->seSupervisionPeriod()->value() > 15)
        QTest::keyClick(FPage->seSupervisionPeriod(), Qt::Key_Down);
    FPage->pcTabPages()->setCurrentIndex(TFrameIpPage::tabAdvanced);
    Choose(FPage->rdbOutPolarityCloseOnTrouble());

    // The warning answered Yes, the installer code typed.
    FPrompt.QueueDialogAnswer(mrYes);
    TypeInstallerCode();
    QTest::mouseClick(FPage->tbtn6Download(), Qt::LeftButton);
    ASSERT_GT(FPrompt.Dialogs().size(), dialogs);
    EXPECT_TRUE(FPrompt.Dialogs()[dialogs].Text.startsWith("A wrong programming of the IP board"));
    EXPECT_EQ(DialogTexts(dialogs + 1), QStringList());
    EXPECT_FALSE(WorkspaceBusy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());

    // The program forgets, then reads the board again.
    ip.Dhcp = true;
    ip.IpAddressBoard = QStringLiteral("0.0.0.0");
    ip.AutoSpeed = true;
    ip.IdleTimeout_s = 1;
    ip.OutputCloseOnTrouble = false;
    ip.SupervisionEnabled = false;
    for (int r = 0; r < 3; ++r) {
        ip.Receiver(r)->number = QStringLiteral("0.0.0.0");
        ip.Receiver(r)->customerCode.clear();
        ip.Receiver(r)->localPort = 0;
    }
    FPage->DataToForm();
    TypeInstallerCode();
    QTest::mouseClick(FPage->tbtn5Upload(), Qt::LeftButton);
    EXPECT_EQ(DialogTexts(dialogs + 1), QStringList());
    const SIpBoardSettings read = IpBoardSettingsOf(ip);
    EXPECT_FALSE(read.Dhcp);
    EXPECT_EQ(read.IpAddressBoard, "10.1.2.3");
    EXPECT_EQ(read.SubnetMaskBoard, "255.255.255.0");
    EXPECT_EQ(read.GatewayBoard, "10.1.2.1");
    EXPECT_FALSE(read.AutoSpeed);
    EXPECT_EQ(read.SpeedMbps, 10);
    EXPECT_FALSE(read.FullDuplex);
    EXPECT_EQ(read.IdleTimeout_s, 45);
    EXPECT_EQ(read.customerCode, "000000AB12");
    EXPECT_EQ(read.receivers[0].number, "10.0.0.9");
    EXPECT_EQ(read.receivers[0].localPort, 5001);
    EXPECT_EQ(read.receivers[0].remotePort, 5002);
    EXPECT_EQ(read.receivers[1].number, "10.0.0.10");
    EXPECT_TRUE(read.SupervisionEnabled);
    EXPECT_EQ(read.SupervisionPeriod_s, 15);
    EXPECT_TRUE(read.OutputCloseOnTrouble);
    // And shows it.
    EXPECT_TRUE(FPage->rdbIPStatic()->isChecked());
    EXPECT_EQ(FPage->eBoardIpAddress()->ipAddress(), "10.1.2.3");
    EXPECT_EQ(FPage->eRecIpAddress(0)->ipAddress(), "10.0.0.9");
}

TEST_F(IpPage, OverASerialLinkEveryBoardOperationIsOffWithItsHintAndSendsNothing)
{
    FPanel->CommunicatorIP()->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    ASSERT_NE(OpenPage(), nullptr);
    for (QToolButton *button : {FPage->tbtn5Upload(), FPage->tbtn6Download(), FPage->btnReset(),
                                FPage->btnFacrotyReset(), FPage->btnFwUpgrade()}) {
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_TRUE(button->toolTip().contains("ONLY via Ethernet connection")) << button->objectName().toStdString();
        // Shown as a hint with the not-now picture, not as its raw "short|long|picture" form.
        EXPECT_TRUE(button->toolTip().contains(TguiShared::Icon16Path(img16::kHintNotInRealTime)))
            << button->objectName().toStdString();
        EXPECT_FALSE(button->toolTip().contains(QLatin1Char('|'))) << button->objectName().toStdString();
    }
    EXPECT_TRUE(FPage->btnFwUpgrade()->toolTip().contains("firmware upgrade"));
    // A click that reaches the handlers anyway does nothing.
    const int before = FSim.RequestCount();
    FPage->tbtn5UploadClick();
    FPage->tbtn6DownloadClick();
    FPage->btnResetClick();
    FPage->btnFacrotyResetClick();
    EXPECT_EQ(FSim.RequestCount(), before);
    EXPECT_TRUE(FPrompt.Dialogs().empty());
}

TEST_F(IpPage, TheEditsKeepTheirValuesInRange)
{
    FPanel->CommunicatorIP()->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    ASSERT_NE(OpenPage(), nullptr);
    struct Case
    {
        QLineEdit *edit;
        const char *typed;
        const char *shown;
    };
    const Case cases[] = {
        {FPage->eIpBoardPort(), "70000", "65535"},
        {FPage->eIpBoardPort(), "", "0"},
        {FPage->eIpBoardPort(), "3x0", "30"},
        {FPage->eToConnessioneNontrafficata(), "300", "255"},
        {FPage->eIpBoardCode(), "7", "0007"},
        {FPage->eEncriptionKey(), "12", "00000000000000000000000000000012"},
    };
    for (const Case &c : cases) {
        FPage->pcTabPages()->setCurrentIndex(TFrameIpPage::tabOptions);
        Retype(c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.edit->text(), c.shown) << c.edit->objectName().toStdString() << " " << c.typed;
    }
    // The key is shown only while it is typed.
    EXPECT_EQ(FPage->eEncriptionKey()->echoMode(), QLineEdit::PasswordEchoOnEdit);

    // No main receiver: no backup receiver either.
    FPage->pcTabPages()->setCurrentIndex(TFrameIpPage::tabAddressBook);
    FPage->eRecIpAddress(0)->setIpAddress(QStringLiteral("10.0.0.1"));
    FPage->eRecIpAddress(1)->setIpAddress(QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(FPage->eRecIpAddress(1)->isEnabled());
    FPage->eRecIpAddress(0)->setIpAddress(QStringLiteral("0.0.0.0"));
    EXPECT_EQ(FPage->eRecIpAddress(1)->ipAddress(), "0.0.0.0");
    EXPECT_FALSE(FPage->eRecIpAddress(1)->isEnabled());
}

TEST_F(IpPage, ABoardResetAsksFirstNamingTheBoard)
{
    LinkOverTcp();
    ASSERT_NE(OpenPage(), nullptr);
    FPage->pcTabPages()->setCurrentIndex(TFrameIpPage::tabAdvanced);
    struct Case
    {
        QToolButton *button;
        const char *question;
    };
    for (const Case &c : {Case{FPage->btnReset(), "This operation will reset the IP board."},
                          Case{FPage->btnFacrotyReset(), "This operation will reset the IP board to the factory data."}}) {
        const size_t dialogs = FPrompt.Dialogs().size();
        FPrompt.QueueDialogAnswer(mrCancel);
        QTest::mouseClick(c.button, Qt::LeftButton);
        ASSERT_EQ(FPrompt.Dialogs().size(), dialogs + 1);
        EXPECT_TRUE(FPrompt.Dialogs()[dialogs].Text.startsWith(c.question));
        EXPECT_TRUE(FPrompt.Dialogs()[dialogs].Text.contains("127.0.0.1"));
        EXPECT_EQ(BoardResets(), 0);
    }
    FPrompt.QueueDialogAnswer(mrOk);
    QTest::mouseClick(FPage->btnReset(), Qt::LeftButton);
    EXPECT_EQ(BoardResets(), 1);
    EXPECT_FALSE(WorkspaceBusy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
}

// Commands the settings do not confirm: Send, Board Reset, Factory Defaults and Firmware Update
// each say so, naming the setting, before they ask anything or reach the board.
TEST_F(IpPage, UnconfirmedBoardCommandsAreRefusedBeforeAnyQuestion)
{
    LinkOverTcp();
    const SIpBoardCommands shipped = FPanel->MessageMngr()->IpBoardCommands();
    EXPECT_TRUE(shipped.confirmed);
    FPanel->MessageMngr()->SetIpBoardCommands({shipped.reset, shipped.factoryReset, false});
    ASSERT_NE(OpenPage(), nullptr);
    FPage->pcTabPages()->setCurrentIndex(TFrameIpPage::tabAdvanced);
    const int requests = FSim.RequestCount();
    for (QToolButton *button : {FPage->tbtn6Download(), FPage->btnReset(), FPage->btnFacrotyReset(), FPage->btnFwUpgrade()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_TRUE(button->isEnabled());
        const size_t dialogs = FPrompt.Dialogs().size();
        const size_t keypads = FPrompt.Keypads().size();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(FPrompt.Dialogs().size(), dialogs + 1);
        const TMessageDialogRequest &told = FPrompt.Dialogs().back();
        EXPECT_EQ(told.DlgType, mtError);
        EXPECT_TRUE(told.Text.startsWith(MmErrorCodeText(mmeSETTING_NOT_CONFIRMED, nullptr))) << told.Text.toStdString();
        EXPECT_TRUE(told.Text.contains("Comms/IpBoardCommandsConfirmed")) << told.Text.toStdString();
        EXPECT_EQ(FPrompt.Keypads().size(), keypads);
        EXPECT_FALSE(WorkspaceBusy());
    }
    EXPECT_EQ(FSim.RequestCount(), requests) << "nothing reached the panel or its board";
    EXPECT_EQ(BoardResets(), 0);
}

TEST_F(IpPage, TheBoardsFirmwareIsSentOnlyFromAPackageThatHoldsItsImage)
{
    LinkOverTcp();
    ASSERT_NE(OpenPage(), nullptr);
    FPage->pcTabPages()->setCurrentIndex(TFrameIpPage::tabAdvanced);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const uint16_t product = SwapWord(FPanel->ProductCode());
    const uint8_t board = FPanel->GetZRFwIdentifier(EMcuId_Type::mfIP);
    const QByteArray image = sim::DummyFirmwareImage(600, 7);
    struct Case
    {
        const char *what;
        std::vector<sim::SPackageImage> images;
        const char *last;
        bool sent;
    };
    const Case cases[] = {
        {"another board's image only", {{product, uint8_t(board + 1), {1, 2, 3, 4}, image}},
         "Ip Board Firmware not present in fw pack file", false},
        {"the board's image", {{product, board, {1, 2, 3, 4}, image}}, "IP Board Firmware Sent Correctly ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(QString::fromLatin1(c.what).replace(' ', '_') + ".bin");
        ASSERT_TRUE(sim::WriteFirmwarePackage(path, c.images));
        FSim.WithImage([](sim::SSimPanelImage &simImage) { simImage.ipBoard.firmwarePages.clear(); });
        const size_t dialogs = FPrompt.Dialogs().size();
        FPrompt.QueueDialogAnswer(mrYes); // the warning
        FPrompt.QueueDialogAnswer(mrYes); // the versions, before flashing
        AnswerFileDialog(path);
        QTest::mouseClick(FPage->btnFwUpgrade(), Qt::LeftButton);
        const QStringList texts = DialogTexts(dialogs);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.front().startsWith("The firmware update operation might also reset the board"));
        EXPECT_TRUE(texts.back().startsWith(QString::fromLatin1(c.last))) << texts.back().toStdString();
        if (c.sent) {
            EXPECT_TRUE(texts.at(texts.size() - 2).startsWith("Firmware on File: 1.2.3.4"));
        }
        size_t pages = 0;
        FSim.WithImage([&](sim::SSimPanelImage &simImage) { pages = simImage.ipBoard.firmwarePages.size(); });
        EXPECT_EQ(pages > 0, c.sent);
        EXPECT_FALSE(WorkspaceBusy());
    }
}

TEST_F(IpPage, ABoardNotPresentKeepsItsReceiversOffAndSaysWhereToEnableIt)
{
    // Over TCP the page opens whatever the communicator's presence.
    FPanel->ConsoleChannelInUse()->SetChannelType(cctTCP);
    FPanel->CommunicatorIP()->Presence = Epresence_Type::prtNOT_PRESENT;
    ASSERT_NE(OpenPage(), nullptr);
    FPage->pcTabPages()->setCurrentIndex(TFrameIpPage::tabAddressBook);
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(FPage->gbReceiver(r)->isEnabled()) << r;
    EXPECT_FALSE(FPage->eAccountCode()->isEnabled());
    EXPECT_FALSE(FPage->chkSupervision()->isEnabled());
    EXPECT_TRUE(FPage->gbAddressBook()->isEnabled());
    EXPECT_TRUE(FPage->gbAddressBook()->toolTip().contains("Enable the IP communicator from general options page"));
    // What the disabled controls show is not written back.
    FPage->eRecIpAddress(0)->setIpAddress(QStringLiteral("10.9.9.9"));
    FPage->FormToData();
    EXPECT_NE(FPanel->CommunicatorIP()->Receiver(0)->number, "10.9.9.9");
}

namespace {

// A port of the loopback free now.
uint16_t FreeLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// The pass-through port is one value, typed on the communication tab or on the IP page. The
// board port and the board code are two: the communication tab's are what the board holds
// now, and the link reaches the board with them; the IP page's are what the board is to hold,
// given to it by Send, after which the link takes them.
class OneLinkSetting : public IpPage
{
protected:
    TFramePanelDetails *OpenCommunicationTab()
    {
        auto *details = Open<TFramePanelDetails>(EswPage_Type::ptPANEL_DETAILS);
        if (details)
            details->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
        return details;
    }
    // The communication tab's link test, the installer code typed.
    bool LinkTestPasses(TFramePanelDetails *details)
    {
        TypeInstallerCode();
        QTest::mouseClick(details->btnTestCommChnl(), Qt::LeftButton);
        return details->TestResultImage() == 0;
    }
    // The IP page's send, its warning answered Yes and the installer code typed; the texts
    // of the message boxes that followed the warning.
    QStringList SendBoardSettings()
    {
        const size_t dialogs = FPrompt.Dialogs().size();
        FPrompt.QueueDialogAnswer(mrYes);
        TypeInstallerCode();
        QTest::mouseClick(FPage->tbtn6Download(), Qt::LeftButton);
        return DialogTexts(dialogs + 1);
    }
    // The IP page's read, the installer code typed; the texts of the message boxes.
    QStringList ReadBoardSettings()
    {
        const size_t dialogs = FPrompt.Dialogs().size();
        TypeInstallerCode();
        QTest::mouseClick(FPage->tbtn5Upload(), Qt::LeftButton);
        return DialogTexts(dialogs);
    }
    // The IP page's tabs changed, as an installer moving on does: the page stores what it shows.
    void ChangeIpPageTab()
    {
        FPage->pcTabPages()->setCurrentIndex(TFrameIpPage::tabAddressBook);
        FPage->pcTabPages()->setCurrentIndex(TFrameIpPage::tabOptions);
    }
    int BoardCode()
    {
        int code = -1;
        FSim.WithImage([&](sim::SSimPanelImage &image) { code = image.ipBoard.code; });
        return code;
    }
    // The port the board restarted on; 0 before it restarted.
    uint16_t BoardListensOn()
    {
        uint16_t port = 0;
        FSim.WithImage([&](sim::SSimPanelImage &image) { port = image.ipBoard.port; });
        return port;
    }
    halvec::STcpClientInit &Link() { return FPanel->ConsoleChannelInUse()->InitCanaleTcp; }
    static QString Note(const QLabel *label) { return label->isVisible() ? label->text() : QString(); }
};

} // namespace

TEST_F(OneLinkSetting, APassThroughPortTypedOnTheCommunicationTabIsTheLinksAndTheIpPages)
{
    LinkOverTcp();
    ASSERT_NE(OpenPage(), nullptr);
    Retype(FPage->ePanelPort(), QStringLiteral("37803"));
    TFramePanelDetails *details = OpenCommunicationTab();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->eIpPort()->text(), "37803");
    EXPECT_EQ(Note(details->lblBoardChangeNote()), QString()) << "the board keeps its port and code";

    const QString port = QString::number(FPassPort);
    TypeAndLeave(details->eIpPort(), port);
    EXPECT_TRUE(LinkTestPasses(details)) << "the link test goes through the port typed";
    EXPECT_EQ(details->eIpPort()->text(), port);
    EXPECT_EQ(Link().Port, FPassPort);
    ASSERT_NE(OpenPage(), nullptr);
    EXPECT_EQ(FPage->ePanelPort()->text(), port);
}

TEST_F(OneLinkSetting, ABoardCodeTypedOnTheCommunicationTabIsTheLinksAndTheIpPagesAndStaysInTheBoard)
{
    LinkOverTcp();
    // The board was given its code elsewhere; the program still has the one of a new board.
    FSim.WithImage([](sim::SSimPanelImage &image) {
        image.ipBoard.code = 42;
        sim::SetSimBoardSection(image, kIpSectionBoardCode, QByteArray("\x00\x42", 2));
    });
    TFramePanelDetails *details = OpenCommunicationTab();
    ASSERT_NE(details, nullptr);
    TypeAndLeave(details->eIPCode(), QStringLiteral("42"));
    EXPECT_TRUE(LinkTestPasses(details));
    EXPECT_EQ(Link().BoardCode, 42);

    ASSERT_NE(OpenPage(), nullptr);
    EXPECT_EQ(FPage->eIpBoardCode()->text(), "0042");
    // Sending the board's settings keeps the code in the board and on the link.
    EXPECT_EQ(SendBoardSettings(), QStringList());
    EXPECT_EQ(BoardCode(), 42);
    EXPECT_EQ(Link().BoardCode, 42);
    EXPECT_EQ(FPage->eIpBoardCode()->text(), "0042");
}

// The communication tab states what the board holds. The IP page follows a value that waited
// for no Send, so that the next Send does not put the old value back; a value that waits for
// a Send stays as typed on the IP page.
TEST_F(OneLinkSetting, TheIpPageFollowsTheCommunicationTabUnlessItsValueWaitsForASend)
{
    LinkOverTcp();
    const QString heldPort = QString::number(Link().BoardPort);
    ASSERT_NE(OpenPage(), nullptr);
    Retype(FPage->eIpBoardPort(), QStringLiteral("3070"));
    TFramePanelDetails *details = OpenCommunicationTab();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->eIpBoardPort()->text(), heldPort);
    EXPECT_TRUE(Note(details->lblBoardChangeNote()).contains("The IP board takes port 3070 at the next Send"))
        << Note(details->lblBoardChangeNote()).toStdString();

    TypeAndLeave(details->eIpBoardPort(), QStringLiteral("3071"));
    TypeAndLeave(details->eIPCode(), QStringLiteral("42"));
    ASSERT_NE(OpenPage(), nullptr);
    EXPECT_EQ(Link().BoardPort, 3071);
    EXPECT_EQ(Link().BoardCode, 42);
    EXPECT_EQ(FPage->eIpBoardPort()->text(), "3070") << "the port waiting for Send stays";
    EXPECT_EQ(FPage->eIpBoardCode()->text(), "0042") << "the code followed";
    EXPECT_EQ(Note(FPage->lblBoardChangeNote()), "The IP board takes port 3070 at the next Send");

    // The board port typed on the IP page too: nothing waits any more, and the next value
    // typed on the communication tab is followed again.
    Retype(FPage->eIpBoardPort(), QStringLiteral("3071"));
    EXPECT_EQ(Note(FPage->lblBoardChangeNote()), QString());
    details = OpenCommunicationTab();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(Note(details->lblBoardChangeNote()), QString());
    TypeAndLeave(details->eIpBoardPort(), heldPort);
    ASSERT_NE(OpenPage(), nullptr);
    EXPECT_EQ(FPage->eIpBoardPort()->text(), heldPort);
}

TEST_F(OneLinkSetting, ANewBoardPortTypedOnTheIpPageIsSentToTheBoardAndThenTheLinkReachesItThere)
{
    LinkOverTcp(true);
    const int heldPort = Link().BoardPort;
    const uint16_t newPort = FreeLoopbackPort();
    ASSERT_NE(newPort, 0);
    ASSERT_NE(OpenPage(), nullptr);
    Retype(FPage->eIpBoardPort(), QString::number(newPort));
    ChangeIpPageTab();
    EXPECT_EQ(Link().BoardPort, heldPort) << "typed, not yet sent: the board still listens on its port";
    EXPECT_EQ(Note(FPage->lblBoardChangeNote()), QString("The IP board takes port %1 at the next Send").arg(newPort));

    EXPECT_EQ(SendBoardSettings(), QStringList());
    EXPECT_EQ(BoardListensOn(), newPort) << "the board restarted on the new port";
    EXPECT_EQ(Link().BoardPort, newPort);
    EXPECT_EQ(Note(FPage->lblBoardChangeNote()), QString());
    // The board answers on its new port only: its settings are read back through it.
    EXPECT_EQ(ReadBoardSettings(), QStringList());
    EXPECT_EQ(FPage->eIpBoardPort()->text(), QString::number(newPort));

    TFramePanelDetails *details = OpenCommunicationTab();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->eIpBoardPort()->text(), QString::number(newPort));
    EXPECT_TRUE(LinkTestPasses(details));
}

// A reset, a firmware upload (which ends with one) and a factory reset give the board nothing
// of the IP page: the board restarts on the port it holds and the link stays there, and a port
// typed on the IP page and never sent still waits for Send, with its note on both pages. After a
// factory reset the window says that the board may now listen elsewhere.
TEST_F(OneLinkSetting, BoardResetsLeaveTheLinkOnThePortTheBoardHoldsAndATypedPortWaitingForSend)
{
    LinkOverTcp(true);
    const int heldPort = Link().BoardPort;
    const uint16_t typedPort = FreeLoopbackPort();
    ASSERT_NE(typedPort, 0);
    const QString waits = QString("The IP board takes port %1 at the next Send").arg(typedPort);
    // The board port typed on the IP page, then a board operation clicked on the Advanced tab
    // with its questions answered; the texts of the message boxes.
    const auto operate = [&](QToolButton *(TFrameIpPage::*button)() const, std::vector<int> answers) {
        EXPECT_NE(OpenPage(), nullptr);
        Retype(FPage->eIpBoardPort(), QString::number(typedPort));
        FPage->pcTabPages()->setCurrentIndex(TFrameIpPage::tabAdvanced);
        const size_t dialogs = FPrompt.Dialogs().size();
        for (int answer : answers)
            FPrompt.QueueDialogAnswer(answer);
        QTest::mouseClick((FPage->*button)(), Qt::LeftButton);
        return DialogTexts(dialogs);
    };
    // The link's board port and the notes of both pages once the operation is over.
    const auto expectWaiting = [&](const char *what) {
        EXPECT_EQ(Link().BoardPort, heldPort) << what;
        FPage->pcTabPages()->setCurrentIndex(TFrameIpPage::tabOptions);
        EXPECT_EQ(FPage->eIpBoardPort()->text(), QString::number(typedPort)) << what;
        EXPECT_EQ(Note(FPage->lblBoardChangeNote()), waits) << what;
        TFramePanelDetails *details = OpenCommunicationTab();
        EXPECT_NE(details, nullptr) << what;
        if (!details)
            return details;
        EXPECT_EQ(details->eIpBoardPort()->text(), QString::number(heldPort)) << what;
        EXPECT_EQ(Note(details->lblBoardChangeNote()), "IP Communicator: " + waits) << what;
        return details;
    };

    EXPECT_EQ(operate(&TFrameIpPage::btnReset, {mrOk}).size(), 1) << "the confirmation only";
    EXPECT_EQ(BoardResets(), 1);
    EXPECT_EQ(BoardListensOn(), heldPort) << "the board restarted on the port it held";
    TFramePanelDetails *details = expectWaiting("reset");
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(LinkTestPasses(details)) << "the link still reaches the board";

    // The upload reads the board's settings first, for its firmware version.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString package = folder.filePath("board.bin");
    ASSERT_TRUE(sim::WriteFirmwarePackage(package, {{SwapWord(FPanel->ProductCode()),
                                                     FPanel->GetZRFwIdentifier(EMcuId_Type::mfIP),
                                                     {1, 2, 3, 4},
                                                     sim::DummyFirmwareImage(600, 7)}}));
    AnswerFileDialog(package);
    const QStringList uploaded = operate(&TFrameIpPage::btnFwUpgrade, {mrYes, mrYes});
    ASSERT_FALSE(uploaded.isEmpty());
    EXPECT_EQ(uploaded.back(), "IP Board Firmware Sent Correctly ");
    EXPECT_EQ(BoardResets(), 2);
    EXPECT_EQ(BoardListensOn(), heldPort);
    details = expectWaiting("firmware upload");
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(LinkTestPasses(details));

    const QStringList told = operate(&TFrameIpPage::btnFacrotyReset, {mrOk});
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].startsWith("Factory reset sent successfully\r\n")) << told[1].toStdString();
    EXPECT_TRUE(told[1].contains("may now hold its factory settings and listen on another board port")) << told[1].toStdString();
    EXPECT_TRUE(told[1].contains(QString("still reaches it on board port %1:").arg(heldPort))) << told[1].toStdString();
    expectWaiting("factory reset");
}

TEST_F(OneLinkSetting, ANewBoardCodeTypedOnTheIpPageLeavesTheLinkOnTheBoardsCodeUntilSendMovesBoth)
{
    LinkOverTcp();
    ASSERT_NE(OpenPage(), nullptr);
    Retype(FPage->eIpBoardCode(), QStringLiteral("42"));
    EXPECT_EQ(Note(FPage->lblBoardChangeNote()), "The IP board takes a new code at the next Send");
    TFramePanelDetails *details = OpenCommunicationTab();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->eIPCode()->text(), "1234") << "the board holds 1234 until the new code is sent";
    EXPECT_EQ(Note(details->lblBoardChangeNote()), "IP Communicator: The IP board takes a new code at the next Send");
    EXPECT_TRUE(LinkTestPasses(details)) << "the panel check reaches the board with the code it holds";

    ASSERT_NE(OpenPage(), nullptr);
    EXPECT_EQ(FPage->eIpBoardCode()->text(), "0042");
    EXPECT_EQ(SendBoardSettings(), QStringList());
    EXPECT_EQ(BoardCode(), 42);
    EXPECT_EQ(Link().BoardCode, 42);
    EXPECT_EQ(Note(FPage->lblBoardChangeNote()), QString());

    details = OpenCommunicationTab();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->eIPCode()->text(), "0042");
    EXPECT_EQ(Note(details->lblBoardChangeNote()), QString());
    EXPECT_TRUE(LinkTestPasses(details)) << "the link goes on with the board's new code";
}

TEST_F(OneLinkSetting, ACodeTheBoardAlreadyHoldsIsTakenWhenTheBoardRefusesTheOneTheLinkHas)
{
    LinkOverTcp();
    // The board was given code 42 elsewhere, and the installer types it on the IP page.
    FSim.WithImage([](sim::SSimPanelImage &image) {
        image.ipBoard.code = 42;
        sim::SetSimBoardSection(image, kIpSectionBoardCode, QByteArray("\x00\x42", 2));
    });
    ASSERT_NE(OpenPage(), nullptr);
    Retype(FPage->eIpBoardCode(), QStringLiteral("42"));
    EXPECT_EQ(SendBoardSettings(), QStringList()) << "1234 refused, 42 taken: nothing to report";
    EXPECT_EQ(BoardCode(), 42);
    EXPECT_EQ(Link().BoardCode, 42);
}

// A file keeps both: the board port and code the board holds and those it is to take at the
// next Send; it holds nothing else about them.
TEST_F(OneLinkSetting, AFileKeepsTheBoardSettingsWaitingForASendBesideThoseTheBoardHolds)
{
    LinkOverTcp();
    const int heldPort = Link().BoardPort;
    ASSERT_NE(OpenPage(), nullptr);
    Retype(FPage->eIpBoardPort(), QStringLiteral("3070"));
    Retype(FPage->eIpBoardCode(), QStringLiteral("42"));
    ChangeIpPageTab();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("pending.xml"));
    AnswerFileDialog(file);
    FWindow->SaveAsAction()->trigger();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    EXPECT_FALSE(text.contains("acceptedBc"));
    EXPECT_TRUE(text.contains(QString(R"(bc="1234" bp="%1")").arg(heldPort))) << text.toStdString();
    EXPECT_TRUE(text.contains(R"(ipBrdPrt="3070" ipBrdCd="42")")) << text.toStdString();

    ASSERT_TRUE(FWindow->CloseInstallation(false));
    FPanel = nullptr;
    FWindow->SetDroppedFileName(file);
    FWindow->ActOpenInstallationFile();
    ASSERT_EQ(FCore->Installations().size(), 1u);
    FFrame = FWindow->Frame(FWindow->Installations()->currentIndex());
    FPanel = FCore->Installations().back()->GetPanel(EpanelNet_Type::pntMASTER);
    ASSERT_NE(FPanel, nullptr);
    FPanel->MessageMngr()->SetClock(&FClock);

    ASSERT_NE(OpenPage(), nullptr);
    EXPECT_EQ(FPage->eIpBoardPort()->text(), "3070");
    EXPECT_EQ(FPage->eIpBoardCode()->text(), "0042");
    EXPECT_EQ(Note(FPage->lblBoardChangeNote()), "The IP board takes port 3070 and a new code at the next Send");
    TFramePanelDetails *details = OpenCommunicationTab();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->eIpBoardPort()->text(), QString::number(heldPort));
    EXPECT_EQ(details->eIPCode()->text(), "1234");
    EXPECT_EQ(Note(details->lblBoardChangeNote()),
              "IP Communicator: The IP board takes port 3070 and a new code at the next Send");
    EXPECT_TRUE(LinkTestPasses(details)) << "the reopened link reaches the board with what it holds";
}
