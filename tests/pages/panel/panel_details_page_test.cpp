/*
 * Tests for the panel details page of an installation window, driven through a main-window rig
 * that supplies the window, core, prompt recorder, simulated panel, its pseudo-terminal and a
 * scratch directory. Most tests create a new installation from a managed configuration row, open
 * its details page, act on a tab as a user would, then check the form, the panel model or the
 * console channel. Tests that need a live link call StartPanel first so the pseudo-terminal exists
 * before the page lists ports. The typed-device tests chain the fixture helpers: save an
 * installation linked to a typed device, rewrite the device in a copy of its file, and reopen each
 * file on the Communication tab.
 */
#include "tests/pages/panel/panel_page_rig.h"

#include "ui/spin_edit.h"

#include "family/zr_ip_communicator.h"
#include "family/zr_panel_parts.h"

#include "platform/link/serial_port_list.h"

#include <pugixml.hpp>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QUrl>

#include <sstream>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Fixture adding page helpers to the main-window rig. The helpers return null or empty on failure
// so each test can assert at the point of use.
class PanelDetailsPage : public MainWindowRig
{
protected:
    // Creates an installation for the variant's managed row and returns that frame's details page.
    // frameOut is written only on success, so callers start it at nullptr.
    TFramePanelDetails *OpenPage(Epanel_Variant variant, TFrameInstallation **frameOut = nullptr)
    {
        TFrameInstallation *frame = NewInstallation(ManagedRow(variant));
        if (!frame)
            return nullptr;
        if (frameOut)
            *frameOut = frame;
        return DetailsPage(frame);
    }

    // Returns one entry per grid row, with an empty string where a cell has no item, so an index
    // into the list is also a row index.
    static QStringList Column(const QTableWidget *grid, int column)
    {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
        return texts;
    }

    // Returns the item texts in combo order so a whole list can be compared in one expectation.
    static QStringList Items(const QComboBox *combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    // RS232 chosen on the communication tab and the device typed into the port box, as a user
    // types a device the system does not list; the number the device was given.
    static int TypeDevice(TFramePanelDetails *page, const QString &device)
    {
        page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
        EXPECT_TRUE(ChooseItem(page->cmbCommChannel(), "RS232"));
        QComboBox *ports = page->cmbSerialPortNumber();
        // Selecting all first makes the typed text replace the current port text instead of being
        // appended to it.
        ports->lineEdit()->setFocus();
        ports->lineEdit()->selectAll();
        QTest::keyClicks(ports->lineEdit(), device);
        // Return commits the typed text, which is when the page takes or refuses the device.
        QTest::keyClick(ports->lineEdit(), Qt::Key_Return);
        // The number is computed apart from the page, so callers can compare it with the combo's
        // current data.
        return PortNumberForDevice(device);
    }

    // A new installation whose link is the simulated panel's pseudo-terminal, typed because the
    // system lists only its on-board port, saved in a file of that name; the file's path, empty
    // when something failed.
    QString SaveLinkedToTypedDevice(const QString &name, TFrameInstallation *&frame)
    {
        // The panel must be started before the page opens so its pseudo-terminal exists; with only
        // the on-board port listed, that device can only be typed.
        StartPanel("ZR687H", ManagedRow(Epanel_Variant::pvZR687H));
        ListOnlyTheOnBoardPort();
        TFramePanelDetails *page = OpenPage(Epanel_Variant::pvZR687H, &frame);
        if (!page)
            return QString();
        const int number = TypeDevice(page, FPty);
        EXPECT_EQ(page->cmbSerialPortNumber()->currentData().toInt(), number) << "the typed device is the port";
        // Copies the form into the channel; without it the saved file would hold the channel as it
        // was before the device was typed.
        page->FormToData();
        const QString file = FFiles.filePath(name);
        // The installation just created is the last one in the core; an empty return tells the
        // caller that the save failed.
        return FWindow->SaveToXml(*FCore->Installations().back(), file) ? file : QString();
    }

    // The file opened as a dropped file is, and the communication tab of its installation.
    TFramePanelDetails *OpenOnCommunicationTab(const QString &path, TFrameInstallation *&frame)
    {
        // A dropped-file name lets the file be opened without going through a file dialog.
        FWindow->SetDroppedFileName(path);
        FWindow->ActOpenInstallationFile();
        // The installation just opened becomes the current tab of the installations widget.
        frame = FWindow->Frame(FWindow->Installations()->currentIndex());
        if (!frame)
            return nullptr;
        frame->SetTransferWaits(0, 0);
        TFramePanelDetails *shown = DetailsPage(frame);
        if (shown)
            shown->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
        return shown;
    }

    // A copy of the file with every text `from` replaced by `to`.
    static void CopyReplacing(const QString &file, const QString &copy, const QByteArray &from, const QByteArray &to)
    {
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray xml = in.readAll();
        // Requiring the text to be present ensures the copy really differs from the original.
        // replace changes every occurrence.
        ASSERT_TRUE(xml.contains(from)) << from.toStdString();
        xml.replace(from, to);
        // An ASSERT failure here returns only from this helper; the failure is still recorded. The
        // output file is flushed when it goes out of scope at the end.
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(xml);
    }

    // Pseudo-terminal of a second simulated panel and its port number, set by the port-listing
    // test so another channel can hold that port.
    QString FHeld;
    int FHeldNumber = 0;

};

// Receives what the page hands to the desktop to open.
class TOpenedUrls : public QObject
{
    Q_OBJECT

public:
    // URLs in the order the page asked the desktop to open them.
    QList<QUrl> urls;

public slots:
    // setUrlHandler is given this slot by name, so file URLs are recorded here instead of being
    // launched. The Q_OBJECT macro makes the moc include at the end of the file necessary.
    void open(const QUrl &url) { urls << url; }
};

} // namespace

TEST_F(PanelDetailsPage, ShowsWhoThePanelIsAndTheFirmwareOfItsBoards)
{
    TFrameInstallation *frame = nullptr;
    TFramePanelDetails *page = OpenPage(Epanel_Variant::pvZR687H, &frame);
    ASSERT_NE(page, nullptr);
    TZRPanel &panel = *frame->selPanel();
    EXPECT_EQ(page->Title(), "PANEL DETAILS");
    // A freshly created installation is expected to open on the customer account tab.
    EXPECT_EQ(page->pcTabPages()->currentIndex(), TFramePanelDetails::tabCustomer) << "a new installation opens on its account";
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabPanel);
    EXPECT_EQ(page->lblPanelTypeValue()->text(), "ZR687");
    EXPECT_EQ(page->cmbNetAddress()->currentText(), "MASTER");
    EXPECT_EQ(page->ePanelName()->text(), panel.name().trimmed());

    // An identity never read shows as such; a board that never told its version says so, a
    // board the model does not have gets no row.
    panel.SetPanelId(QString());
    // MAIN_CTRL is not among the candidates, so it marks "none found"; the loop picks the first of
    // LOOP_CTRL, USER_IF and AUX_CTRL that the model has a firmware for.
    EMcuId_Type silent = EMcuId_Type::mfMAIN_CTRL;
    const char *silentName = "";
    for (auto [mcu, name] : {std::pair{EMcuId_Type::mfLOOP_CTRL, "LOOP_CTRL"}, std::pair{EMcuId_Type::mfUSER_IF, "USER_IF"},
                             std::pair{EMcuId_Type::mfAUX, "AUX_CTRL"}})
        if (panel.GetZRFirmware(mcu) && silent == EMcuId_Type::mfMAIN_CTRL) {
            silent = mcu;
            silentName = name;
        }
    ASSERT_NE(silent, EMcuId_Type::mfMAIN_CTRL);
    // Version 0.0.0 is the value this board's row must show as "Not Available".
    panel.GetZRFirmware(silent)->SetVersion(TVersionNumber(QStringLiteral("0.0.0")));
    // The model was changed directly, so the form is reloaded from it.
    page->DataToForm();
    EXPECT_EQ(page->lblPanelIdValue()->text(), "XXXX");
    const QStringList boards = Column(page->sgMoboFirmwares(), 0);
    // A LOOP_CTRL row may appear only when the panel has that board.
    EXPECT_FALSE(boards.contains("LOOP_CTRL") && !panel.GetZRFirmware(EMcuId_Type::mfLOOP_CTRL));
    const int loopRow = int(boards.indexOf(QString::fromLatin1(silentName)));
    ASSERT_GE(loopRow, 0);
    EXPECT_EQ(Column(page->sgMoboFirmwares(), 1).at(loopRow), "Not Available");
    // MAIN_CTRL's row shows its own version string; the lookup uses the board name's row in the
    // first column.
    EXPECT_EQ(Column(page->sgMoboFirmwares(), 1).at(int(boards.indexOf("MAIN_CTRL"))),
              panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().AsVersionString());
    for (const QString &name : boards)
        EXPECT_NE(name, "PSTN") << "plug-in boards have their own grid";
    EXPECT_EQ(page->sgMoboFirmwares()->editTriggers(), QAbstractItemView::NoEditTriggers) << "display only";
    EXPECT_EQ(page->sgMoboFirmwares()->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_TRUE(page->gbRepFwVersions()->isVisibleTo(page));
    EXPECT_EQ(page->sgRepeaters()->rowCount(), panel.Num_Repeaters());

    // A client shows no repeaters and no MFI boards.
    WhenModal([](QWidget *modal) {
        auto *form = qobject_cast<TfrmNewPanel *>(modal);
        ASSERT_NE(form, nullptr);
        const TZRPanelConfigurationElement &row = ManagedRow(Epanel_Variant::pvZR687H);
        form->cmbPanelChoice()->setCurrentText(PanelTypeToText(row.PanelType()));
        form->cbModel()->setCurrentIndex(form->cbModel()->findData(static_cast<int>(row.PanelVariant())));
        form->cmbFwChoice()->setCurrentText(row.FirmwareVersion().AsVersionString());
        form->cmbNetType()->setCurrentIndex(form->cmbNetType()->findData(2));
        QTest::mouseClick(form->tbtnOk(), Qt::LeftButton);
    });
    QTest::mouseClick(frame->tbtnAddSlave(), Qt::LeftButton);
    // After the add, the frame's details page belongs to the new client panel.
    TFramePanelDetails *client = DetailsPage(frame);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(frame->selPanel()->PanelNetType(), EpanelNet_Type::pntSLAVE_2);
    EXPECT_EQ(client->cmbNetAddress()->currentText(), "CLIENT_2");
    EXPECT_FALSE(client->gbRepFwVersions()->isVisibleTo(client));
    EXPECT_FALSE(client->gbMfiFwVersions()->isVisibleTo(client));
}

TEST_F(PanelDetailsPage, ListsTheSerialPortsAsLinuxNamesThemAndKeepsTheChosenOne)
{
    // A port another channel will hold.
    sim::SimulatedPanel heldPanel;
    // The second panel's pseudo-terminal is the port that another channel opens later.
    FHeld = heldPanel.OpenPseudoTerminal();
    ASSERT_FALSE(FHeld.isEmpty());
    FHeldNumber = PortNumberForDevice(FHeld);
    StartPanel("ZR687H", ManagedRow(Epanel_Variant::pvZR687H));
    TFrameInstallation *frame = nullptr;
    TFramePanelDetails *page = OpenPage(Epanel_Variant::pvZR687H, &frame);
    ASSERT_NE(page, nullptr);
    TCommunicationChannel &channel = *frame->selPanel()->ConsoleChannelInUse();
    const int ptyNumber = PortNumberForDevice(FPty);

    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
    // Only these three choices are listed because no USB port is known.
    EXPECT_EQ(Items(page->cmbCommChannel()), (QStringList{"Not set", "RS232", "TCP/IP"})) << "no USB port is known";
    ASSERT_TRUE(ChooseItem(page->cmbCommChannel(), "RS232"));
    // The default lister gives the on-board ttyS0 plus the started panel's pseudo-terminal, and
    // the first item is current at first.
    EXPECT_EQ(Items(page->cmbSerialPortNumber()), (QStringList{"ttyS0", TFramePanelDetails::PortItemText(ptyNumber)}));
    EXPECT_EQ(page->cmbSerialPortNumber()->currentIndex(), 0);
    ASSERT_TRUE(ChooseItem(page->cmbSerialPortNumber(), TFramePanelDetails::PortItemText(ptyNumber)));
    // Storing the form puts the chosen pseudo-terminal's number into the serial settings.
    page->FormToData();
    EXPECT_EQ(channel.ChannelType(), cctSERIAL);
    EXPECT_EQ(channel.InitCanaleSeriale.portNumber, ptyNumber);

    // Another channel holds a port: it shows as in use, and the refreshed list still has the
    // configured port chosen.
    TCommunicationChannel other;
    other.SetChannelType(cctSERIAL);
    other.InitCanaleSeriale.portNumber = FHeldNumber;
    // Opening this second channel on the held number makes that port busy; on failure the error
    // text is printed.
    ASSERT_TRUE(other.Init());
    ASSERT_TRUE(other.Open()) << EccErrorCodeToText(other.LastError()).toStdString();
    // The lister returns the held port first, yet the expected list puts the pseudo-terminal
    // first. The held port appears with kPortInUseOffset added to its number, and its item text
    // ends in " - in use".
    TCommunicationChannel::SetSerialPortLister([pty = FPty, held = FHeld]() {
        std::vector<SSerialPortInfo> ports(2);
        ports[0].portNumber = PortNumberForDevice(held);
        ports[0].devicePath = held;
        ports[1].portNumber = PortNumberForDevice(pty);
        ports[1].devicePath = pty;
        return ports;
    });
    QTest::mouseClick(page->btnUpdatePorts(), Qt::LeftButton);
    EXPECT_EQ(Items(page->cmbSerialPortNumber()),
              (QStringList{TFramePanelDetails::PortItemText(ptyNumber),
                           TFramePanelDetails::PortItemText(FHeldNumber + kPortInUseOffset)}));
    EXPECT_TRUE(page->cmbSerialPortNumber()->itemText(1).endsWith(" - in use"));
    // A refresh must keep the configured port current, so storing again leaves the channel's
    // number unchanged.
    EXPECT_EQ(page->cmbSerialPortNumber()->currentText(), TFramePanelDetails::PortItemText(ptyNumber));
    page->FormToData();
    EXPECT_EQ(channel.InitCanaleSeriale.portNumber, ptyNumber);
    // Closing the held channel lets the workspace report idle.
    other.Close();
    EXPECT_FALSE(WorkspaceBusy());
    // PortItemText maps a number to its text without listing ports. Adding kPortInUseOffset to 1
    // gives ttyS0's in-use text.
    EXPECT_EQ(TFramePanelDetails::PortItemText(1 + kPortInUseOffset), "ttyS0 - in use");
    EXPECT_EQ(TFramePanelDetails::PortItemText(33), "ttyUSB0");
    EXPECT_EQ(TFramePanelDetails::PortItemText(97), "ttyACM0");

    // USB without a USB port: said so, and the channel goes back to "Not set".
    page->cmbCommChannel()->addItem("USB", TFramePanelDetails::kChannelUsb);
    // Counting dialogs first lets the test require exactly one new message.
    const size_t shown = FPrompt.Dialogs().size();
    ASSERT_TRUE(ChooseItem(page->cmbCommChannel(), "USB"));
    ASSERT_EQ(FPrompt.Dialogs().size(), shown + 1);
    EXPECT_EQ(FPrompt.Dialogs().back().Text, "No Device found attached on usb ports");
    // After the message the channel returns to "Not set", and the link test button is disabled.
    EXPECT_EQ(page->cmbCommChannel()->currentIndex(), 0);
    EXPECT_FALSE(page->btnTestCommChnl()->isEnabled());
}

TEST_F(PanelDetailsPage, VisitingThePageNeverChangesTheLinkTheUserDidNotTouch)
{
    // The panel's adapter is not plugged in: the computer lists only an on-board port.
    TCommunicationChannel::SetSerialPortLister([]() {
        SSerialPortInfo onBoard;
        onBoard.portNumber = 1;
        onBoard.devicePath = QStringLiteral("/dev/ttyS0");
        return std::vector<SSerialPortInfo>{onBoard};
    });
    TFrameInstallation *frame = nullptr;
    TFramePanelDetails *page = OpenPage(Epanel_Variant::pvZR674H, &frame);
    ASSERT_NE(page, nullptr);
    TCommunicationChannel &channel = *frame->selPanel()->ConsoleChannelInUse();
    // Number of an unlisted adapter device; the channel is set to it directly, as a loaded
    // installation would be.
    const int adapter = PortNumberForDevice(QStringLiteral("/dev/ttyUSB3"));
    channel.SetChannelType(cctSERIAL);
    channel.InitCanaleSeriale.portNumber = adapter;
    page->DataToForm();
    EXPECT_EQ(page->cmbCommChannel()->currentText(), "RS232") << "before any port was looked for";
    // Walking through every tab and then selecting another node gives the page each chance to
    // store its form. The channel must still hold the adapter number and not be switched to the
    // listed ttyS0.
    for (int tab : {TFramePanelDetails::tabCommunication, TFramePanelDetails::tabCustomer, TFramePanelDetails::tabPanel})
        page->pcTabPages()->setCurrentIndex(tab);
    frame->SelectNode(frame->NodeByAbsoluteIndex(frame->selPanel()->TOTAL_PHISICAL_LOOPS_NUM() + 1));
    EXPECT_EQ(channel.ChannelType(), cctSERIAL);
    EXPECT_EQ(channel.InitCanaleSeriale.portNumber, adapter);
}

TEST_F(PanelDetailsPage, KeepsTheTcpSettingsTheUserTypesAndRefusesWhatIsNoNumber)
{
    TFrameInstallation *frame = nullptr;
    TFramePanelDetails *page = OpenPage(Epanel_Variant::pvZR674H, &frame);
    ASSERT_NE(page, nullptr);
    TCommunicationChannel &channel = *frame->selPanel()->ConsoleChannelInUse();
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
    ASSERT_TRUE(ChooseItem(page->cmbCommChannel(), "TCP/IP"));
    EXPECT_TRUE(page->eHostname()->isEnabled());
    // PasswordEchoOnEdit shows the key only while it is being edited.
    EXPECT_EQ(page->eIpEncKey()->echoMode(), QLineEdit::PasswordEchoOnEdit) << "the key is not shown at rest";

    // One keystroke case: the edit, the text typed into it, and the text it must show after the
    // field is left.
    struct Case {
        QLineEdit *edit;
        const char *typed;
        const char *shown;
    };
    // The rows run in order on shared fields, so the last row for a field sets what FormToData
    // stores: port "401", and the key "ABC" left-padded with zeros to 32 hex digits. Lowercase hex
    // is shown in uppercase.
    const Case cases[] = {
        {page->eHostname(), "panel.site.lan", "panel.site.lan"},
        {page->eIpPort(), "4001", "4001"},
        {page->eIpPort(), "", "0"},          // left empty: a beep and 0
        {page->eIpPort(), "4a01", "401"},    // a letter typed is not taken
        {page->eIPCode(), "7", "0007"},      // padded when left
        {page->eIpEncKey(), "2b7e151628aed2a6abf7158809cf4f3c", "2B7E151628AED2A6ABF7158809CF4F3C"},
        {page->eIpEncKey(), "ABC", "00000000000000000000000000000ABC"},
        {page->eIpBoardPort(), "3064", "3064"},
    };
    for (const Case &c : cases) {
        // Leaving the field is when padding and the empty-to-0 rule apply.
        TypeAndLeave(c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.shown)) << c.edit->objectName().toStdString() << " " << c.typed;
    }
    page->FormToData();
    EXPECT_EQ(channel.ChannelType(), cctTCP);
    EXPECT_EQ(channel.InitCanaleTcp.Host, "panel.site.lan");
    EXPECT_EQ(channel.InitCanaleTcp.Port, 401);
    EXPECT_EQ(channel.InitCanaleTcp.BoardCode, 7);
    EXPECT_EQ(channel.InitCanaleTcp.BoardPort, 3064);
    EXPECT_EQ(channel.InitCanaleTcp.EncryptionKey, QByteArray("00000000000000000000000000000ABC"));

    // A port text that is no number (an "X" left by the filter, a port above 65535) keeps the
    // channel's value instead of storing 0.
    page->eIpBoardPort()->setText("30X4");
    EXPECT_EQ(page->eIpBoardPort()->text(), "30X4");
    page->eIpPort()->setText("99999");
    page->FormToData();
    EXPECT_EQ(channel.InitCanaleTcp.BoardPort, 3064);
    EXPECT_EQ(channel.InitCanaleTcp.Port, 401);
}

// An emptied board code is the code 0000, on the screen and in the link alike: when the field
// is left, and when the page stores what it shows with the field still being edited.
TEST_F(PanelDetailsPage, AnEmptiedBoardCodeIsZeroOnTheScreenAndInTheLink)
{
    TFrameInstallation *frame = nullptr;
    TFramePanelDetails *page = OpenPage(Epanel_Variant::pvZR674H, &frame);
    ASSERT_NE(page, nullptr);
    TCommunicationChannel &channel = *frame->selPanel()->ConsoleChannelInUse();
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
    ASSERT_TRUE(ChooseItem(page->cmbCommChannel(), "TCP/IP"));
    QLineEdit *code = page->eIPCode();
    // The same steps run twice: once with an explicit focus-out, and once storing while the field
    // is still being edited. Both must end at code 0 shown as 0000.
    for (const bool leftField : {true, false}) {
        SCOPED_TRACE(leftField ? "the field left" : "the field still edited");
        // Storing 42 first makes the later 0 a real change and not the starting value.
        TypeAndLeave(code, "42");
        page->FormToData();
        ASSERT_EQ(channel.InitCanaleTcp.BoardCode, 42);
        code->setFocus();
        code->selectAll();
        QTest::keyClick(code, Qt::Key_Backspace);
        ASSERT_TRUE(code->text().isEmpty());
        if (leftField) {
            // A focus-out event is sent directly so the field's leave handling runs without moving
            // focus anywhere.
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(code, &out);
            EXPECT_EQ(code->text(), "0000");
        }
        // In the still-edited round, FormToData itself must turn the empty text into 0 and show
        // "0000".
        page->FormToData();
        EXPECT_EQ(channel.InitCanaleTcp.BoardCode, 0);
        EXPECT_EQ(code->text(), "0000");
        // Another tab and back: the field shows what the link holds.
        page->pcTabPages()->setCurrentIndex(0);
        page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
        EXPECT_EQ(code->text(), "0000");
        EXPECT_EQ(channel.InitCanaleTcp.BoardCode, 0);
    }
}

TEST_F(PanelDetailsPage, TheAccountAndTheNameFollowTheUser)
{
    TFrameInstallation *frame = nullptr;
    TFramePanelDetails *page = OpenPage(Epanel_Variant::pvZR652H, &frame);
    ASSERT_NE(page, nullptr);
    TZRInstallation *installation = FCore->CurrentInstallation();
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCustomer);
    // "Creation Date" is the label used while the installation has never been saved.
    EXPECT_EQ(page->lblDateLastModified()->text(), "Creation Date") << "never saved";
    page->eName()->clear();
    QTest::keyClicks(page->eName(), "Hotel Miramare");
    // The typed name reaches the frame's name label and the installation tab's text as it is
    // typed, before any tab switch.
    EXPECT_EQ(frame->pnlInstallationName()->text(), "Hotel Miramare");
    EXPECT_EQ(FWindow->Installations()->tabText(FWindow->Installations()->currentIndex()), "Hotel Miramare");
    QTest::keyClicks(page->eCity(), "Trieste");
    QTest::keyClicks(page->eNotes(), "Key at the desk");
    // Leaving the tab stores city and notes into the customer data.
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabPanel);
    EXPECT_EQ(installation->CustomerData().name(), "Hotel Miramare");
    EXPECT_EQ(installation->CustomerData().City, "Trieste");
    EXPECT_EQ(installation->CustomerData().Notes, "Key at the desk");

    page->ePanelName()->clear();
    QTest::keyClicks(page->ePanelName(), "Reception");
    EXPECT_EQ(frame->pnlName()->text().trimmed(), "Reception");
    // The stored panel name is padded to 20 characters, which is why the frame's label is compared
    // trimmed.
    EXPECT_EQ(frame->selPanel()->name().size(), 20) << "the panel's name is as wide as its display";
}

TEST_F(PanelDetailsPage, UserModeShowsOnlyItsTabsAndLocksTheAccount)
{
    TFrameInstallation *frame = nullptr;
    TFramePanelDetails *page = OpenPage(Epanel_Variant::pvZR674H, &frame);
    ASSERT_NE(page, nullptr);
    QTabWidget *tabs = page->pcTabPages();
    for (int t : {TFramePanelDetails::tabPanelLanguage, TFramePanelDetails::tabFirmwareUpgrade,
                  TFramePanelDetails::tabScreenSaver})
        EXPECT_TRUE(tabs->isTabVisible(t)) << t;
    // Changing the working mode has no effect on the page until ComputeVisibility runs.
    frame->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    page->ComputeVisibility();
    for (int t : {TFramePanelDetails::tabPanelLanguage, TFramePanelDetails::tabFirmwareUpgrade,
                  TFramePanelDetails::tabScreenSaver})
        EXPECT_FALSE(tabs->isTabVisible(t)) << t;
    for (int t : {TFramePanelDetails::tabPanel, TFramePanelDetails::tabCommunication, TFramePanelDetails::tabCustomer})
        EXPECT_TRUE(tabs->isTabVisible(t)) << t;
    EXPECT_FALSE(page->gbAccountDetails()->isEnabled());
    EXPECT_FALSE(page->eName()->isEnabled());
    EXPECT_FALSE(page->btnFactoryDefaults()->isVisibleTo(page));
    EXPECT_FALSE(page->ePanelName()->isEnabled());
}

TEST_F(PanelDetailsPage, TheDataSheetOpensThroughTheDesktopOrIsSaidToBeMissing)
{
    TFramePanelDetails *page = OpenPage(Epanel_Variant::pvZR674H);
    ASSERT_NE(page, nullptr);
    TOpenedUrls opened;
    // File URLs go to the recorder instead of the desktop while this handler is registered.
    QDesktopServices::setUrlHandler("file", &opened, "open");
    const QString path = page->DataSheetPath();
    EXPECT_TRUE(path.startsWith(FCore->AppData().config.CommonAppDataPath + "ds/")) << path.toStdString();
    // The sheet is removed so that the first click meets a missing file.
    QFile::remove(path);

    const size_t shown = FPrompt.Dialogs().size();
    QTest::mouseClick(page->btnDataSheet(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), shown + 1);
    EXPECT_EQ(FPrompt.Dialogs().back().Text, "Not Available");
    EXPECT_TRUE(opened.urls.isEmpty());

    // The directory may not exist yet. A file with only a PDF header is enough for the page to
    // hand it to the desktop.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile sheet(path);
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("%PDF-1.4\n");
    sheet.close();
    QTest::mouseClick(page->btnDataSheet(), Qt::LeftButton);
    // The handler is unregistered before the assertions below, so an early return cannot leave it
    // in place.
    QDesktopServices::unsetUrlHandler("file");
    // An existing sheet produces no new message.
    EXPECT_EQ(FPrompt.Dialogs().size(), shown + 1);
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.front(), QUrl::fromLocalFile(path));
    QFile::remove(path);
}

TEST_F(PanelDetailsPage, ReadingTheVersionsOffersThePanelsIdentityAndTakesIt)
{
    StartPanel("ZR674H", ManagedRow(Epanel_Variant::pvZR674H));
    TFrameInstallation *frame = NewInstallation(ManagedRow(Epanel_Variant::pvZR674H));
    ASSERT_NE(frame, nullptr);
    // A result of 0 is required: the link must test as passing before versions are read.
    ASSERT_EQ(SetSerialLinkAndTest(frame), 0);
    TZRPanel &panel = *frame->selPanel();
    // The configured identity 5678 differs from the 4321 that the simulated image reports, which
    // triggers the wrong-identity message.
    panel.SetPanelId(QStringLiteral("5678"));
    FSim->WithImage([](sim::SSimPanelImage &image) {
        sim::SetSimOptionsField(image, 55, sim::SimRawPanelId("4321"));
        sim::SetSimPanelVersion(image, 6, {1, 3, 9}, {1, 0, 0}, {1, 0, 0}, {2, 4, 0});
    });
    TFramePanelDetails *page = DetailsPage(frame);
    ASSERT_NE(page, nullptr);

    const size_t shown = FPrompt.Dialogs().size();
    TypeInstallerCode();
    // Answers are used in order: OK to the wrong-identity message, then Yes to updating the
    // configuration.
    FPrompt.QueueDialogAnswer(mrOk);
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(page->btnGetFwVers(), Qt::LeftButton);
    const std::vector<QString> texts = DialogTexts(shown);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].startsWith(MmErrorCodeText(mmeWRONG_PANEL_ID, nullptr)));
    EXPECT_TRUE(texts[0].endsWith("Read Panel ID is 4321"));
    EXPECT_EQ(texts[1], "Do you want to update the configuration to the detected Panel ID?");
    EXPECT_EQ(panel.PanelId(), "4321");
    EXPECT_EQ(page->lblPanelIdValue()->text(), "4321");
    ASSERT_NE(panel.GetZRFirmware(EMcuId_Type::mfAUX), nullptr);
    // The AUX version comes from the last triple set in the image and is shown with two digits per
    // part.
    EXPECT_EQ(panel.GetZRFirmware(EMcuId_Type::mfAUX)->Version().AsVersionString(), "02.04.00");
    EXPECT_FALSE(WorkspaceBusy());
    // Once the read ends, the progress panel is hidden and the workspace is idle.
    EXPECT_FALSE(frame->gPnlProgress()->isVisible());

    // The test now passes; a wrong code leaves the image of wrong settings.
    TypeInstallerCode();
    QTest::mouseClick(page->btnTestCommChnl(), Qt::LeftButton);
    // TestResultImage is 0 after a passing test. A wrong installer code gives 48, and a cancelled
    // keypad gives 1 with an information dialog.
    EXPECT_EQ(page->TestResultImage(), 0);
    TypeInstallerCode("11111");
    QTest::mouseClick(page->btnTestCommChnl(), Qt::LeftButton);
    EXPECT_EQ(page->TestResultImage(), 48);
    FPrompt.QueueKeypadAnswer({mrCancel, QString(), -1});
    QTest::mouseClick(page->btnTestCommChnl(), Qt::LeftButton);
    EXPECT_EQ(page->TestResultImage(), 1);
    EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtInformation);
}

// A new installation's check passes on its "0000"; reading the versions then learns the
// panel's own identity without a question.
TEST_F(PanelDetailsPage, ReadingTheVersionsAfterAPassingCheckLearnsThePanelsIdentity)
{
    StartPanel("ZR674H", ManagedRow(Epanel_Variant::pvZR674H));
    TFrameInstallation *frame = NewInstallation(ManagedRow(Epanel_Variant::pvZR674H));
    ASSERT_NE(frame, nullptr);
    // The image holds 4321 before the link test, while the new installation keeps its own "0000".
    FSim->WithImage([](sim::SSimPanelImage &image) { sim::SetSimOptionsField(image, 55, sim::SimRawPanelId("4321")); });
    ASSERT_EQ(SetSerialLinkAndTest(frame), 0);
    TZRPanel &panel = *frame->selPanel();
    ASSERT_EQ(panel.PanelId(), "0000");
    TFramePanelDetails *page = DetailsPage(frame);
    ASSERT_NE(page, nullptr);

    const size_t shown = FPrompt.Dialogs().size();
    TypeInstallerCode();
    QTest::mouseClick(page->btnGetFwVers(), Qt::LeftButton);
    // No dialog at all: the identity is learned silently because the check already passed on
    // "0000".
    EXPECT_EQ(DialogTexts(shown), std::vector<QString>{});
    EXPECT_EQ(panel.PanelId(), "4321");
    EXPECT_EQ(page->lblPanelIdValue()->text(), "4321");
    EXPECT_FALSE(WorkspaceBusy());
}

#include "panel_details_page_test.moc"

TEST_F(PanelDetailsPage, ATypedDevicePathIsTakenAsThePortAndKeptInTheFile)
{
    StartPanel("ZR687H", ManagedRow(Epanel_Variant::pvZR687H));
    // The system lists only its on-board port: the simulated panel's pseudo-terminal is typed.
    ListOnlyTheOnBoardPort();
    TFrameInstallation *frame = nullptr;
    TFramePanelDetails *page = OpenPage(Epanel_Variant::pvZR687H, &frame);
    ASSERT_NE(page, nullptr);
    TCommunicationChannel &channel = *frame->selPanel()->ConsoleChannelInUse();
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
    ASSERT_TRUE(ChooseItem(page->cmbCommChannel(), "RS232"));
    QComboBox *ports = page->cmbSerialPortNumber();
    ASSERT_TRUE(ports->isEditable());
    // mid(5) drops the leading "/dev/", the form in which the combo shows device names.
    ASSERT_EQ(ports->findText(FPty.mid(5)), -1) << "not listed";

    // A file that is no terminal device is refused with a warning naming it; the port stays.
    const size_t before = FPrompt.Dialogs().size();
    ports->lineEdit()->setFocus();
    ports->lineEdit()->selectAll();
    // /etc/hostname is a regular file, so the page refuses it with one warning naming it.
    QTest::keyClicks(ports->lineEdit(), QStringLiteral("/etc/hostname"));
    QTest::keyClick(ports->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(DialogTexts(before).size(), 1u);
    EXPECT_TRUE(DialogTexts(before).front().contains("/etc/hostname"));
    EXPECT_EQ(ports->currentText(), "ttyS0");

    // The pseudo-terminal is taken, shown by its name, and the link test passes through it.
    ports->lineEdit()->selectAll();
    // After the refusal the line edit still has focus, so selecting all and typing replaces the
    // text.
    QTest::keyClicks(ports->lineEdit(), FPty);
    QTest::keyClick(ports->lineEdit(), Qt::Key_Return);
    const int number = PortNumberForDevice(FPty);
    // The typed pseudo-terminal becomes the current item, with its number as data and PortItemText
    // as text.
    EXPECT_EQ(ports->currentData().toInt(), number);
    EXPECT_EQ(ports->currentText(), TFramePanelDetails::PortItemText(number));
    TypeInstallerCode();
    // The link test must reach the panel through the typed device and leave it stored in the
    // channel.
    QTest::mouseClick(page->btnTestCommChnl(), Qt::LeftButton);
    EXPECT_EQ(page->TestResultImage(), 0) << "the link test passes";
    EXPECT_EQ(channel.ChannelType(), cctSERIAL);
    EXPECT_EQ(channel.InitCanaleSeriale.portNumber, number);

    // The page shown again still names it; the installation file keeps its path.
    page->DataToForm();
    EXPECT_EQ(ports->currentData().toInt(), number);
    // The channel is serialised to XML to show that the file records the device path and not only
    // its number.
    pugi::xml_document document;
    channel.ToXmlNode(document.append_child("channel"));
    std::ostringstream xml;
    document.print(xml);
    EXPECT_NE(xml.str().find(FPty.toStdString()), std::string::npos) << xml.str();
}

// The file of an installation linked to a typed pseudo-terminal names that device, which the
// system does not list. Opened again, the Communication tab shows it and the link test goes to
// it, never to a port of the list; a file whose device is missing keeps it as well, and the
// test's error names it.
TEST_F(PanelDetailsPage, AReopenedFileKeepsItsTypedDeviceAndAMissingOneIsNamed)
{
    TFrameInstallation *frame = nullptr;
    const QString file = SaveLinkedToTypedDevice(QStringLiteral("site.xml"), frame);
    ASSERT_FALSE(file.isEmpty());
    const int number = PortNumberForDevice(FPty);
    // The installation is closed so each file below is opened fresh.
    ASSERT_TRUE(FWindow->CloseInstallation(false));

    // The same file with the device gone (an adapter unplugged since).
    const QString missing = QStringLiteral("/dev/serial/by-id/usb-zrc-test-panel-unplugged");
    const QString missingFile = FFiles.filePath(QStringLiteral("away.xml"));
    // The saved file records the device as dev="…"; the copy swaps in a device path that does not
    // exist.
    CopyReplacing(file, missingFile, "dev=\"" + FPty.toUtf8() + '"', "dev=\"" + missing.toUtf8() + '"');

    TFramePanelDetails *page = OpenOnCommunicationTab(file, frame);
    ASSERT_NE(page, nullptr);
    TCommunicationChannel *channel = frame->selPanel()->ConsoleChannelInUse();
    EXPECT_EQ(channel->ChannelType(), cctSERIAL);
    // DevicePathForPort turns the stored number back into the path it was given, which must be the
    // saved pseudo-terminal.
    EXPECT_EQ(DevicePathForPort(channel->InitCanaleSeriale.portNumber), FPty);
    EXPECT_EQ(page->cmbSerialPortNumber()->currentText(), TFramePanelDetails::PortItemText(number));
    TypeInstallerCode();
    QTest::mouseClick(page->btnTestCommChnl(), Qt::LeftButton);
    EXPECT_EQ(page->TestResultImage(), 0) << "the link test went to the saved device";
    EXPECT_EQ(DevicePathForPort(channel->InitCanaleSeriale.portNumber), FPty);
    ASSERT_TRUE(FWindow->CloseInstallation(false));

    page = OpenOnCommunicationTab(missingFile, frame);
    ASSERT_NE(page, nullptr);
    channel = frame->selPanel()->ConsoleChannelInUse();
    EXPECT_EQ(channel->ChannelType(), cctSERIAL);
    // The missing device is kept as saved and shown without its "/dev/" prefix.
    EXPECT_EQ(DevicePathForPort(channel->InitCanaleSeriale.portNumber), missing);
    EXPECT_EQ(page->cmbSerialPortNumber()->currentText(), missing.mid(5)) << "shown as saved";
    const size_t before = FPrompt.Dialogs().size();
    TypeInstallerCode();
    QTest::mouseClick(page->btnTestCommChnl(), Qt::LeftButton);
    // The test fails, with exactly one message naming the missing path, and the channel keeps that
    // device.
    EXPECT_NE(page->TestResultImage(), 0);
    const std::vector<QString> told = DialogTexts(before);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told.front().contains(missing)) << told.front().toStdString();
    EXPECT_EQ(DevicePathForPort(channel->InitCanaleSeriale.portNumber), missing) << "no other port was taken";
}

// In one run an installation linked to a typed pseudo-terminal is open, and a file whose serial
// device is refused is opened: its port number is the one this run gave the pseudo-terminal, as
// the number of a device typed in another run may be. Its link takes the default port, never the
// other installation's device, and the warning says what was refused and what the link uses.
TEST_F(PanelDetailsPage, AFileWhoseDeviceIsRefusedLinksToTheDefaultPortNeverAnotherInstallationsDevice)
{
    TFrameInstallation *first = nullptr;
    const QString file = SaveLinkedToTypedDevice(QStringLiteral("typed.xml"), first);
    ASSERT_FALSE(file.isEmpty());
    const int typed = PortNumberForDevice(FPty);

    // The refused kinds are a regular file, a non-terminal character device, and a path leaving
    // /dev.
    const QString refusedDevices[] = {
        QStringLiteral("/etc/hostname"),        // a regular file
        QStringLiteral("/dev/null"),            // a character device, but no terminal
        QStringLiteral("/dev/../etc/hostname"), // a path climbing out of /dev
    };
    int n = 0;
    for (const QString &refused : refusedDevices) {
        SCOPED_TRACE(refused.toStdString());
        // Each case gets its own file: refused1.xml, refused2.xml, refused3.xml.
        const QString refusedFile = FFiles.filePath(QStringLiteral("refused%1.xml").arg(++n));
        // The copies keep the port number this run gave the pseudo-terminal, so looking up the
        // number alone would reach the first installation's device.
        CopyReplacing(file, refusedFile, "dev=\"" + FPty.toUtf8() + '"', "dev=\"" + refused.toUtf8() + '"');
        const size_t before = FPrompt.Dialogs().size();
        TFrameInstallation *opened = nullptr;
        const TFramePanelDetails *page = OpenOnCommunicationTab(refusedFile, opened);
        ASSERT_NE(page, nullptr);
        // The reopened file must become a new installation, not the first one.
        ASSERT_NE(opened, first);
        const TCommunicationChannel *channel = opened->selPanel()->ConsoleChannelInUse();
        EXPECT_EQ(channel->ChannelType(), cctSERIAL);
        EXPECT_NE(channel->InitCanaleSeriale.portNumber, typed) << "not the other installation's device";
        EXPECT_EQ(DevicePathForPort(channel->InitCanaleSeriale.portNumber), "/dev/ttyS0");
        EXPECT_EQ(page->cmbSerialPortNumber()->currentText(), "ttyS0");
        const std::vector<QString> told = DialogTexts(before);
        ASSERT_EQ(told.size(), 1u);
        // The warning must quote the refused path and name /dev/ttyS0 as the port used instead.
        EXPECT_TRUE(told.front().contains(QString("Attribute \"dev\" of element <com>: the device \"%1\" is not a "
                                                  "serial device; the link uses the default port /dev/ttyS0 instead")
                                              .arg(refused)))
            << told.front().toStdString();
        // Each copy is closed so the next one opens into a new installation.
        ASSERT_TRUE(FWindow->CloseInstallation(false));
    }
    // The first installation, still open throughout, must keep its pseudo-terminal.
    EXPECT_EQ(DevicePathForPort(first->selPanel()->ConsoleChannelInUse()->InitCanaleSeriale.portNumber), FPty)
        << "the first installation keeps its device";
}

// What is typed here is what the IP board holds. The IP communicator page takes the
// pass-through port, and a board port or code of its own only while none waits to be sent;
// while one waits, the note says what the board takes at the next Send.
TEST_F(PanelDetailsPage, ThePortsAndTheBoardCodeTypedHereAreTheIpCommunicatorsUnlessOneWaitsForASend)
{
    TFrameInstallation *frame = nullptr;
    TFramePanelDetails *page = OpenPage(Epanel_Variant::pvZR674H, &frame);
    ASSERT_NE(page, nullptr);
    TZR640IP &ip = *frame->selPanel()->CommunicatorIP();
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
    ASSERT_TRUE(ChooseItem(page->cmbCommChannel(), "TCP/IP"));
    // Before anything waits for a Send, the note is hidden.
    EXPECT_FALSE(page->lblBoardChangeNote()->isVisible()) << "nothing waits for a Send";
    TypeAndLeave(page->eIpPort(), "4001");
    TypeAndLeave(page->eIpBoardPort(), "4002");
    TypeAndLeave(page->eIPCode(), "42");
    // Leaving the tab stores the typed pass-through port, board port and board code into the IP
    // communicator.
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabPanel);
    EXPECT_EQ(ip.PassThroughPort, 4001);
    EXPECT_EQ(ip.IpBoardPort, 4002);
    EXPECT_EQ(ip.IpBoardCode, 42);

    // The IP communicator page has a new board port for the board.
    ip.IpBoardPort = 4010;
    // Coming back to the tab reloads it and shows the waiting port in the note.
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
    ASSERT_TRUE(page->lblBoardChangeNote()->isVisible());
    EXPECT_EQ(page->lblBoardChangeNote()->text(), "IP Communicator: The IP board takes port 4010 at the next Send");
    TypeAndLeave(page->eIpBoardPort(), "4003");
    TypeAndLeave(page->eIPCode(), "43");
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabPanel);
    // While a port waits for Send, the typed board port is not taken, but the typed code 43 still
    // is.
    EXPECT_EQ(ip.IpBoardPort, 4010) << "the port waiting for Send stays";
    EXPECT_EQ(ip.IpBoardCode, 43);

    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
    EXPECT_TRUE(page->lblBoardChangeNote()->isVisible());
    ASSERT_TRUE(ChooseItem(page->cmbCommChannel(), "RS232"));
    // Switching to RS232 hides the note.
    EXPECT_FALSE(page->lblBoardChangeNote()->isVisible()) << "only over TCP";
}

TEST_F(PanelDetailsPage, TheBoardNamesTakeTwoThirdsOfTheirGroupAtEverySize)
{
    TFrameInstallation *frame = nullptr;
    TFramePanelDetails *page = OpenPage(Epanel_Variant::pvZR687H, &frame);
    ASSERT_NE(page, nullptr);
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabPanel);
    // Three sizes, including shrinking back from the largest, check that the width follows the
    // group both ways.
    for (const QSize size : {QSize(1000, 760), QSize(1500, 900), QSize(1100, 800)}) {
        FWindow->resize(size);
        // Processing events lets the resize and the layout take effect before widths are read.
        QApplication::processEvents();
        const QTableWidget *grid = page->sgMoboFirmwares();
        const QWidget *group = grid->parentWidget();
        // The first column must be 65/100 of the group's width, using integer division; for
        // example, a group 800 wide gives 520.
        EXPECT_EQ(grid->columnWidth(0), group->width() * 65 / 100) << size.width();
        // The column must also fit "MAIN_CTRL" plus 6 pixels at every size.
        EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(QStringLiteral("MAIN_CTRL")) + 6)
            << size.width();
    }
}
