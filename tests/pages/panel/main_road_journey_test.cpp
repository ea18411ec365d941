/*
 * Runs whole-installation journeys through the main window rig on a simulated ZR687H: building a
 * site on the loop pages, send all and read all, and the ways they end early. BuildSite adds
 * devices with the add-device dialog and sets zones. Transfer queues the code and a Yes, then
 * clicks a transfer button. WritingEnds reads the simulator image's writingEnds counter. Each test
 * starts the simulated panel, opens an installation and tests its serial link first. Dialogs are
 * then checked by count or with DialogTexts, from a mark taken before the click.
 */
#include "tests/pages/panel/panel_page_rig.h"

#include "tests/family/panel_text_util.h"

#include "family/codecs/loop_device_page_codec.h"
#include "family/codecs/options_page_codec.h"
#include "family/codecs/panel_output_page_codec.h"
#include "family/devices/zr_loop_device_factory.h"
#include "pages/loop/add_device_dialog.h"
#include "pages/loop/loop_page.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_logic_loop.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/polling_thread.h"

#include <QProgressBar>
#include <QPushButton>

#include <chrono>
#include <thread>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

class MainRoad : public MainWindowRig
{
protected:
    // The configuration row the tests start the simulated panel from.
    const TZRPanelConfigurationElement &Zr687() { return ManagedRow(Epanel_Variant::pvZR687H); }

    // Chooses the model in the add-device dialog, its start address and quantity, and presses OK.
    static void AddInDialog(QWidget *modal, ELoopDevice_Type type, int quantity, int start)
    {
        // The family combo that lists the model's name is chosen; if several did, the last would
        // win. start is matched by its text in the address combo, and OK must be enabled before it
        // is clicked.
        auto *dialog = qobject_cast<TFrmAddDevice *>(modal);
        ASSERT_NE(dialog, nullptr);
        const QString model = TZRLoopDevice::GetDeviceTypeString(type);
        QComboBox *family = nullptr;
        for (QComboBox *combo : {dialog->cmbDetectorsChoice(), dialog->cmbCallPointsChoice(),
                                 dialog->cmbSoundersChoice(), dialog->cmbIoChoice()})
            if (combo->findText(model) >= 0)
                family = combo;
        ASSERT_NE(family, nullptr) << model.toStdString();
        family->setCurrentIndex(family->findText(model));
        dialog->cmbAddress()->setCurrentIndex(dialog->cmbAddress()->findText(QString::number(start)));
        dialog->seQuantity()->setValue(quantity);
        ASSERT_TRUE(dialog->tbtnOk()->isEnabled());
        QTest::mouseClick(dialog->tbtnOk(), Qt::LeftButton);
    }

    // Devices of several kinds on both logic loops, added on the loop pages with the
    // add-device dialog, each in a zone, and a few zones set up.
    static void BuildSite(TFrameInstallation *frame)
    {
        struct SAdd {
            int node; // the physical loop's node in the tree
            ELoopDevice_Type type;
            int quantity;
            int start;
        };
        // The ZR687's first logic loop holds the physical loops 1 to 3, the second 4 to 6.
        const SAdd adds[] = {
            {1, ELoopDevice_Type::dt533PH, 2, 1},
            {2, ELoopDevice_Type::dt533H, 1, 5},
            {4, ELoopDevice_Type::dtCP558, 1, 1},
            {5, ELoopDevice_Type::dt533PC, 2, 10},
        };
        // Selecting a loop node shows its loop page, and WhenModal answers the dialog its Add
        // button opens. Nodes 1 and 2 get 2 + 1 = 3 devices and nodes 4 and 5 get 1 + 2 = 3,
        // matching the counts asserted below.
        for (const SAdd &add : adds) {
            frame->SelectNode(frame->NodeByAbsoluteIndex(add.node));
            auto *page = qobject_cast<TFrameLoopPage *>(frame->frameShown());
            ASSERT_NE(page, nullptr) << add.node;
            WhenModal([add](QWidget *modal) { AddInDialog(modal, add.type, add.quantity, add.start); });
            QTest::mouseClick(page->ActionButton(TFramePage::tbtn1Add), Qt::LeftButton);
        }
        frame->SelectNode(frame->NodeByAbsoluteIndex(0));
        TZRPanel &panel = *frame->selPanel();
        ASSERT_EQ(panel.LogicLoop(0)->CountDevices(), 3);
        ASSERT_EQ(panel.LogicLoop(1)->CountDevices(), 3);
        // Each device with a zone goes into zone 1 + 2l + a%2. On loop 0, odd addresses get zone 2
        // and even ones zone 1; on loop 1 they get 4 and 3.
        for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l)
            for (int a = 1; a <= panel.LogicLoop(l)->MAX_DEVICES_NUM(); ++a)
                if (TZRLoopDevice *device = LoopDeviceAt(panel, l, a); device && device->numZones() > 0)
                    device->SetZone(0, uint16_t(1 + l * 2 + a % 2));
        // What the panel's pages carry of a factory panel (the network events of a fixed
        // output, the blinking a sounder's intensity tells) is what the site holds from the start,
        // so that a difference left is the transfer's.
        for (int o = 0; o < panel.OUTPUTS_NUM(); ++o)
            if (TZRPanelOut *output = panel.Output(o)) {
                // Each output and then the options block are encoded and decoded back in place,
                // and every decode must succeed.
                ASSERT_TRUE(DecodePanelOutputPage(*output, EncodePanelOutputPage(*output)));
            }
        ASSERT_TRUE(DecodePanelOptionsBlock(panel, EncodePanelOptionsBlock(panel, nullptr)));
        // Zones 1 to 4 get names Floor 1 to Floor 4, double knock on zones 2 and 4 and walk test
        // on zone 3, so zone settings have values to carry.
        for (int z = 0; z < 4; ++z) {
            TZRZone *zone = panel.Zone(z);
            zone->setName(QStringLiteral("Floor %1").arg(z + 1));
            zone->DoubleKnock = z % 2 == 1;
            zone->WalkTest = z == 2;
        }
    }

    // Read inside WithImage. The send-all tests expect 1 when a send completed and 0 when it was
    // refused or declined.
    static int WritingEnds(sim::SimulatedPanel &panel)
    {
        int n = 0;
        panel.WithImage([&](sim::SSimPanelImage &image) { n = image.writingEnds; });
        return n;
    }

    // The confirmations answered Yes and the installer code typed, then the button clicked.
    void Transfer(QToolButton *button)
    {
        // The code and the Yes are both queued before the click, because the click runs the whole
        // transfer, asking for them, before it returns.
        TypeInstallerCode();
        FPrompt.QueueDialogAnswer(mrYes);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

} // namespace

// Sends a built site from one installation and reads it into a second one. The two panels' loops,
// zones, outputs and options must then match as XML.
TEST_F(MainRoad, ASiteSentFromOneInstallationIsReadIntoANewOneWithTheSameProgramming)
{
    StartPanel("ZR687H", Zr687());
    TFrameInstallation *sent = NewInstallation(Zr687());
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(SetSerialLinkAndTest(sent), 0) << "the link test passes";
    TZRPanel &source = *sent->selPanel();
    EXPECT_EQ(source.ConsoleChannelInUse()->ChannelType(), cctSERIAL);
    BuildSite(sent);

    const size_t before = FPrompt.Dialogs().size();
    Transfer(sent->tbtnDownloadAll());
    // The send-all question is the only message dialog; the code goes through the keypad queue.
    ASSERT_EQ(DialogTexts(before), std::vector<QString>{"Do you want to send all the configuration to the panel?"});
    EXPECT_EQ(WritingEnds(*FSim), 1);
    EXPECT_FALSE(WorkspaceBusy());
    EXPECT_FALSE(sent->gPnlProgress()->isVisible());
    EXPECT_EQ(sent->pageShown(), EswPage_Type::ptNONE) << "the logo shows after a transfer";

    TFrameInstallation *read = NewInstallation(Zr687());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read, sent);
    EXPECT_EQ(SetSerialLinkAndTest(read), 0);
    TZRPanel &target = *read->selPanel();
    const size_t beforeRead = FPrompt.Dialogs().size();
    Transfer(read->tbtnUplloadAll());
    ASSERT_EQ(DialogTexts(beforeRead),
              std::vector<QString>{"Do you want to Upload all the configuration from the connected panel?"});
    EXPECT_FALSE(WorkspaceBusy());
    // Nodes 1 and 5 each got two devices in BuildSite, and the tree shows that count after read
    // all.
    EXPECT_EQ(read->NodeByAbsoluteIndex(1)->text(0), QStringLiteral("Loop 1 (2)")) << "the tree counts what was read";
    EXPECT_EQ(read->NodeByAbsoluteIndex(5)->text(0), QStringLiteral("Loop 5 (2)"));

    // Devices, zones, outputs and options came over; what send all does not move (the clock,
    // the panel's language names) and what no page carries are taken as the panel has them.
    target.PanelTime = source.PanelTime;
    source.Languages() = target.Languages();
    target.CommunicatorIP()->SupervisionStartTime = source.CommunicatorIP()->SupervisionStartTime;
    target.CommunicatorPSTN()->SupervisionStartTime = source.CommunicatorPSTN()->SupervisionStartTime;
    // Every address on both logic loops must be empty on both sides or filled on both, with the
    // same zones.
    for (int l = 0; l < source.LOGICAL_LOOPS_NUM(); ++l)
        for (int a = 1; a <= source.LogicLoop(l)->MAX_DEVICES_NUM(); ++a) {
            const TZRLoopDevice *s = LoopDeviceAt(source, l, a);
            const TZRLoopDevice *t = LoopDeviceAt(target, l, a);
            ASSERT_EQ(s == nullptr, t == nullptr) << l << ":" << a;
            if (s) {
                EXPECT_EQ(s->Zones(), t->Zones()) << l << ":" << a;
            }
        }
    pugi::xml_document sentDoc;
    pugi::xml_document readDoc;
    source.ToXmlNode(sentDoc.append_child("panel"));
    target.ToXmlNode(readDoc.append_child("panel"));
    // TrimNames is applied to both trees before printing. On a mismatch, Differences shows the
    // read text against the sent one.
    for (const char *part : {"logicLoops", "zones", "outputs", "options"}) {
        SCOPED_TRACE(part);
        pugi::xml_node s = sentDoc.first_child().child(part);
        pugi::xml_node t = readDoc.first_child().child(part);
        TrimNames(s);
        TrimNames(t);
        std::ostringstream a;
        std::ostringstream b;
        s.print(a, " ", pugi::format_indent);
        t.print(b, " ", pugi::format_indent);
        EXPECT_TRUE(a.str() == b.str()) << Differences(b.str(), a.str(), "sent:    ");
    }
}

// With the real-time poller running, send all must be refused before anything is asked. Read all
// may run, and the poller is left running again afterwards.
TEST_F(MainRoad, SendAllIsRefusedInRealTimeAndReadAllPausesThePollerAndResumesIt)
{
    StartPanel("ZR687H", Zr687());
    TFrameInstallation *frame = NewInstallation(Zr687());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(SetSerialLinkAndTest(frame), 0);
    TZRPanel &panel = *frame->selPanel();
    TPollingThread &poller = *panel.RtPollerThread();
    panel.InstallRtPollRoutine();
    // Waits up to 20 s for the poller thread to idle before it is given a period and a command.
    ASSERT_TRUE(WaitUntil([&]() { return poller.ThreadStatus() == tsIDLING; }, 20000));
    // A pause waits for up to three periods: long enough for a loaded machine.
    ASSERT_TRUE(poller.SetPollPeriod_ms(400));
    // The idle thread first waits out the period it was built with: a command not taken within
    // three of the new periods is withdrawn, and asked again.
    ASSERT_TRUE(WaitUntil([&]() { return poller.SetCommand(tcRUN); }, 20000));

    const size_t before = FPrompt.Dialogs().size();
    const size_t keypads = FPrompt.Keypads().size();
    QTest::mouseClick(frame->tbtnDownloadAll(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
    EXPECT_EQ(FPrompt.Dialogs().back().Caption, "Not allowed");
    EXPECT_EQ(FPrompt.Dialogs().back().Text, "This operation is not allowed when Real Time mode is active.");
    EXPECT_EQ(FPrompt.Keypads().size(), keypads) << "nothing was asked of the panel";
    EXPECT_EQ(WritingEnds(*FSim), 0);
    EXPECT_FALSE(WorkspaceBusy());

    // Read all may run: the poller stands still while it talks to the panel, then goes on.
    FPrompt.QueueKeypadAnswer({mrCancel, QString(), -1});
    QTest::mouseClick(frame->tbtnUplloadAll(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 2);
    EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtInformation) << "a cancelled keypad is told as an information";
    EXPECT_EQ(poller.ThreadStatus(), tsRUNNING);
    EXPECT_FALSE(WorkspaceBusy());
    // The poller is paused again before the test ends, retrying until the command is taken.
    ASSERT_TRUE(WaitUntil([&]() { return poller.SetCommand(tcPAUSE); }, 20000));
}

// With the panel silent, read all must show one time-out error for each of its two checks, never
// ask for the code, and leave the panel's data as it was.
TEST_F(MainRoad, ReadAllOfASilentPanelTellsBothChecksAndChangesNothing)
{
    StartPanel("ZR687H", Zr687());
    TFrameInstallation *frame = NewInstallation(Zr687());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(SetSerialLinkAndTest(frame), 0);
    TFramePanelDetails *page = DetailsPage(frame);
    ASSERT_NE(page, nullptr);
    // One attempt per request keeps the silent checks short.
    page->seSerialAttempts()->SetValue(1);
    BuildSite(frame);
    TZRPanel &panel = *frame->selPanel();
    // The details page is fetched again after BuildSite, which selected node 0. Its attempts must
    // still read 1 before FormToData stores them in the panel.
    page = DetailsPage(frame);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->seSerialAttempts()->Value(), 1);
    page->FormToData();
    // The panel's text form is taken after the site is built, so any change made by the failed
    // read would show.
    const std::string before = PanelText(panel);
    // A standing fault keeps the panel silent for every request of the read.
    FSim->SetStandingFault({sim::SimFault::Silence});

    const size_t shown = FPrompt.Dialogs().size();
    const size_t keypads = FPrompt.Keypads().size();
    QTest::mouseClick(frame->tbtnUplloadAll(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), shown + 2) << "the error of each check, and no question";
    for (size_t i = shown; i < shown + 2; ++i) {
        EXPECT_EQ(FPrompt.Dialogs()[i].DlgType, mtError);
        EXPECT_TRUE(FPrompt.Dialogs()[i].Text.startsWith(MmErrorCodeText(mmeTIMED_OUT, nullptr)))
            << FPrompt.Dialogs()[i].Text.toStdString();
    }
    EXPECT_EQ(FPrompt.Keypads().size(), keypads) << "a silent panel is never asked for the code";
    EXPECT_EQ(PanelText(panel), before);
    EXPECT_FALSE(WorkspaceBusy());
    EXPECT_FALSE(frame->gPnlProgress()->isVisible());
}

TEST_F(MainRoad, ACancelledKeypadEndsReadAllWithAnInformationAndNoSecondCheck)
{
    StartPanel("ZR687H", Zr687());
    TFrameInstallation *frame = NewInstallation(Zr687());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(SetSerialLinkAndTest(frame), 0);
    const size_t shown = FPrompt.Dialogs().size();
    const size_t keypads = FPrompt.Keypads().size();
    FPrompt.QueueKeypadAnswer({mrCancel, QString(), -1});
    QTest::mouseClick(frame->tbtnUplloadAll(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), shown + 1);
    EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtInformation);
    EXPECT_EQ(FPrompt.Keypads().size(), keypads + 1) << "no second check asks again";
    EXPECT_FALSE(WorkspaceBusy());
}

TEST_F(MainRoad, APanelOnNewerFirmwareIsOfferedTheConversionBeforeReadAll)
{
    // The installation is made from the 1.2 row of the ZR687H while the simulated panel is started
    // from the current row, so the link test finds the other firmware.
    const TZRPanelConfigurationElement &older = ManagedRow(Epanel_Variant::pvZR687H, "1.2");
    StartPanel("ZR687H", Zr687());
    TFrameInstallation *frame = NewInstallation(older);
    ASSERT_NE(frame, nullptr);
    TZRPanel &panel = *frame->selPanel();
    ASSERT_EQ(panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().Minor(), 2);
    ASSERT_NE(SetSerialLinkAndTest(frame), 0) << "the test finds the other firmware";

    const size_t shown = FPrompt.Dialogs().size();
    TypeInstallerCode();
    FPrompt.QueueDialogAnswer(mrOk);  // the error
    FPrompt.QueueDialogAnswer(mrYes); // the conversion, which counts as a passed check
    FPrompt.QueueDialogAnswer(mrNo);  // read all itself
    QTest::mouseClick(frame->tbtnUplloadAll(), Qt::LeftButton);
    const std::vector<QString> texts = DialogTexts(shown);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_TRUE(texts[0].startsWith(MmErrorCodeText(mmeWRONG_FIRMWARE_VERSION, nullptr))) << texts[0].toStdString();
    EXPECT_EQ(texts[1], "Do you want to update the configuration to the detected firmware version?");
    EXPECT_EQ(texts.back(), "Do you want to Upload all the configuration from the connected panel?");
    // Accepting the conversion raises the installation's main controller minor version from 2 to
    // 3, even though read all itself is declined.
    EXPECT_EQ(panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().Minor(), 3) << "converted";
    EXPECT_FALSE(WorkspaceBusy());
}

TEST_F(MainRoad, SendAllOfANewInstallationOffersThePanelsIdentityAndNeverOverwritesIt)
{
    // One round refuses and one takes the panel's identity. Send all goes on only when it is
    // taken, and the identity held in the panel never changes.
    for (const bool take : {false, true}) {
        SCOPED_TRACE(take ? "taken" : "refused");
        StartPanel("ZR687H", Zr687());
        // The simulated panel's options field 55 gets the raw identity 4321 while the new
        // installation holds 0000, so the first check reports a wrong panel ID.
        FSim->WithImage([](sim::SSimPanelImage &image) { sim::SetSimOptionsField(image, 55, sim::SimRawPanelId("4321")); });
        TFrameInstallation *frame = NewInstallation(Zr687());
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(SetSerialLinkAndTest(frame), 0) << "the test tolerates the identity of a new installation";
        TZRPanel &panel = *frame->selPanel();
        ASSERT_EQ(panel.PanelId(), "0000");

        const size_t shown = FPrompt.Dialogs().size();
        TypeInstallerCode();
        FPrompt.QueueDialogAnswer(mrOk);               // the error
        FPrompt.QueueDialogAnswer(take ? mrYes : mrNo); // the panel's identity
        if (take)
            FPrompt.QueueDialogAnswer(mrYes); // send all itself
        QTest::mouseClick(frame->tbtnDownloadAll(), Qt::LeftButton);
        const std::vector<QString> texts = DialogTexts(shown);
        ASSERT_GE(texts.size(), 2u);
        EXPECT_TRUE(texts[0].startsWith(MmErrorCodeText(mmeWRONG_PANEL_ID, nullptr))) << texts[0].toStdString();
        EXPECT_EQ(texts[1], "Do you want to update the configuration to the detected Panel ID?");
        EXPECT_EQ(WritingEnds(*FSim), take ? 1 : 0);
        EXPECT_EQ(panel.PanelId(), take ? "4321" : "0000");
        QByteArray id;
        // Bytes 55 to 58 of the simulated options block must still hold 4321, whether or not the
        // send ran.
        FSim->WithImage([&](sim::SSimPanelImage &image) { id = sim::SimOptionsBlock(image).mid(55, 4); });
        EXPECT_EQ(id, sim::SimRawPanelId("4321")) << "the panel keeps its identity";
        EXPECT_FALSE(WorkspaceBusy());
        // The installation is closed before the next round starts the panel anew.
        ASSERT_TRUE(FWindow->CloseInstallation(false));
    }
}

// The adapter pulled out during send all: the report names the lost link apart from the step,
// and, once something was written, says that the panel may hold part of the new configuration.
TEST_F(MainRoad, SendAllBrokenMidWaySaysTheLinkWasLostAndToSendAgain)
{
    const struct
    {
        const char *name;
        int writesBefore; // block pages written before the adapter goes
        bool partial;
    } cases[] = {{"on the first page", 0, false}, {"on a device page", 3, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StartPanel("ZR687H", Zr687());
        TFrameInstallation *frame = NewInstallation(Zr687());
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(SetSerialLinkAndTest(frame), 0);
        FSim->PushFault(sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::Hangup, c.writesBefore));
        const size_t shown = FPrompt.Dialogs().size();
        TypeInstallerCode();
        FPrompt.QueueDialogAnswer(mrYes); // send all
        QTest::mouseClick(frame->tbtnDownloadAll(), Qt::LeftButton);
        const std::vector<QString> texts = DialogTexts(shown);
        ASSERT_FALSE(texts.empty());
        const QString report = texts.back();
        EXPECT_TRUE(report.startsWith(MmErrorCodeText(mmeLINK_LOST, nullptr))) << report.toStdString();
        EXPECT_FALSE(report.contains(QStringLiteral(")Writing"))) << report.toStdString();
        // The advice to run send all again must appear only in the case where three block pages
        // had been written before the hang-up.
        EXPECT_EQ(report.contains(QStringLiteral("Run send all again")), c.partial) << report.toStdString();
        EXPECT_FALSE(WorkspaceBusy());
        ASSERT_TRUE(FWindow->CloseInstallation(false));
    }
}

// One lost version read fails the first check with a time-out. The second check then passes, and
// read all reaches its question, answered No.
TEST_F(MainRoad, ReadAllGoesOnToItsQuestionWhenTheSecondCheckPasses)
{
    StartPanel("ZR687H", Zr687());
    TFrameInstallation *frame = NewInstallation(Zr687());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(SetSerialLinkAndTest(frame), 0);
    TFramePanelDetails *page = DetailsPage(frame);
    ASSERT_NE(page, nullptr);
    page->seSerialAttempts()->SetValue(1);
    frame->SelectNode(frame->NodeByAbsoluteIndex(frame->selPanel()->TOTAL_PHISICAL_LOOPS_NUM() + 1));
    // The first check's version read is lost; the second check finds the panel.
    FSim->PushFault(sim::SSimFault::On(sim::kReadVersion, sim::SimFault::Silence));
    const size_t shown = FPrompt.Dialogs().size();
    TypeInstallerCode();
    FPrompt.QueueDialogAnswer(mrOk);
    FPrompt.QueueDialogAnswer(mrNo);
    QTest::mouseClick(frame->tbtnUplloadAll(), Qt::LeftButton);
    const std::vector<QString> texts = DialogTexts(shown);
    // Exactly two dialogs: the time-out of the first check and the read-all question, with no
    // second error.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].startsWith(MmErrorCodeText(mmeTIMED_OUT, nullptr))) << texts[0].toStdString();
    EXPECT_EQ(texts[1], "Do you want to Upload all the configuration from the connected panel?");
    EXPECT_FALSE(WorkspaceBusy());
}
