#include "pages/loop/panel_outputs_page.h"
#include "pages/editors/output_channel_editor.h"

#include "app/app_test_support.h"

#include "ui/multi_selection.h"
#include "ui/spin_edit.h"
#include "app/installation_frame.h"
#include "app/main_window.h"

#include "family/application_core.h"
#include "family/codecs/panel_output_page_codec.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"
#include "platform/link/polling_thread.h"
#include "platform/link/serial_port_names.h"

#include "tests/pages/page_journey_support.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/simulated_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// The ZR65x family's board: SC1 (not programmable), SC2, OC1, OC2, FIRE, FAULT (not programmable).
constexpr int kSc2 = 1;
constexpr int kOc1 = 2;
constexpr int kOc2 = 3;
constexpr int kFire = 4;

// The main window, answering the file choosers from a queue.
class TScriptedMain : public TfrmMain
{
public:
    using TfrmMain::TfrmMain;
    QStringList SaveAnswers;
    QString AskFileToSave(bool) override { return SaveAnswers.isEmpty() ? QString() : SaveAnswers.takeFirst(); }
    QString AskFileToOpen() override { return QString(); }
    bool Open(const QString &file)
    {
        SetDroppedFileName(file);
        const size_t before = TZRCCore::Instance()->Installations().size();
        ActOpenInstallationFile();
        return TZRCCore::Instance()->Installations().size() == before + 1;
    }
};

class PanelOutputsPage : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        FWindow = std::make_unique<TScriptedMain>(*FCore);
        FWindow->resize(1400, 900);
        FWindow->show();
        const TZRPanelConfigurationElement *row =
            ManagedConfigurations().SearchClosestElement(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, QString());
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(FWindow->NewInstallation(*row));
        TakeInstallation();
        ASSERT_NE(FPanel, nullptr);
        ASSERT_EQ(FPanel->OUTPUTS_NUM(), 6);
        sim::InstallSimFullPanel(FSim, *sim::FindSimModel(QStringLiteral("ZR687H")));
        FPath = FSim.OpenPseudoTerminal();
        ASSERT_FALSE(FPath.isEmpty());
        ConnectToSim();
    }
    void TearDown() override
    {
        FWindow.reset();
        CoreFixture::TearDown();
    }

    void TakeInstallation()
    {
        FFrame = FWindow->Frame(FWindow->Installations()->currentIndex());
        FPanel = FCore->CurrentInstallation() ? FCore->CurrentInstallation()->GetPanel(EpanelNet_Type::pntMASTER)
                                              : nullptr;
    }
    void ConnectToSim()
    {
        TCommunicationChannel &channel = *FPanel->ConsoleChannelInUse();
        channel.SetChannelType(cctSERIAL);
        channel.InitCanaleSeriale.portNumber = PortNumberForDevice(FPath);
    }

    // Opens the panel outputs node of the tree, as a click on it does.
    TFrameUscite *OpenOutputs()
    {
        const QList<QTreeWidgetItem *> nodes =
            FFrame->tvPanel()->findItems(QStringLiteral("Panel outputs"), Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(nodes.size(), 1);
        if (nodes.isEmpty())
            return nullptr;
        FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(0));
        FFrame->SelectNode(nodes.front());
        return qobject_cast<TFrameUscite *>(FFrame->frameShown());
    }

    static QTreeWidgetItem *RowOfSlot(TFrameUscite &page, int slot)
    {
        const std::vector<int> rows = page.RowSlots();
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r] == slot)
                return page.lvOutputs()->topLevelItem(static_cast<int>(r));
        return nullptr;
    }

    // Clicks rows as the user does: the first plainly, the others with Ctrl held.
    static void ClickSlots(TFrameUscite &page, std::initializer_list<int> slotList)
    {
        bool first = true;
        for (const int slot : slotList) {
            QTreeWidgetItem *item = RowOfSlot(page, slot);
            ASSERT_NE(item, nullptr) << slot;
            const QRect rect = page.lvOutputs()->visualItemRect(item);
            ASSERT_TRUE(rect.isValid()) << slot;
            QTest::mouseClick(page.lvOutputs()->viewport(), Qt::LeftButton,
                              first ? Qt::NoModifier : Qt::ControlModifier, rect.center());
            first = false;
        }
    }

    static void Click(QCheckBox *box)
    {
        ASSERT_TRUE(box->isVisible());
        ASSERT_TRUE(box->isEnabled());
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    }

    QByteArray SimOutputPage(int slot)
    {
        QByteArray page;
        // On this board the page of an output is its slot.
        FSim.WithImage([&](sim::SSimPanelImage &image) { page = sim::SimPage(image, 3, uint8_t(slot), 0); });
        return page;
    }

    std::string Told() const
    {
        QStringList texts;
        for (const TMessageDialogRequest &dialog : FPrompt.Dialogs())
            texts.append(dialog.Text);
        return texts.join(" | ").toStdString();
    }

    std::unique_ptr<TScriptedMain> FWindow;
    TFrameInstallation *FFrame = nullptr;
    TZRPanel *FPanel = nullptr;
    sim::SimulatedPanel FSim;
    QString FPath;
};

} // namespace

// Two outputs that differ edited together: the box the user clicks goes into both, every field
// the user left alone keeps each output's own value.
TEST_F(PanelOutputsPage, AMultiSelectionWritesOnlyWhatTheUserChanged)
{
    TZRPanelOut *oc1 = FPanel->Output(kOc1);
    TZRPanelOut *oc2 = FPanel->Output(kOc2);
    oc1->setName(QStringLiteral("Door"));
    oc1->Silenceable = true;
    oc1->zones[0] = 3;
    oc1->OptionsZone.Alarm = true;
    oc1->triggerDevices[0] = {1, 12, 255};
    oc2->setName(QStringLiteral("Siren"));
    oc2->Silenceable = false;
    oc2->zones[0] = 5;
    oc2->OptionsZone.Alarm = false;
    oc2->triggerDevices[0] = {1, 30, 255};
    for (TZRPanelOut *out : {oc1, oc2}) {
        out->Monostable = false;
        out->zones[1] = 7;
    }

    TFrameUscite *page = OpenOutputs();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Title(), "PANEL OUTPUTS");
    EXPECT_EQ(page->RowSlots(), (std::vector<int>{kSc2, kOc1, kOc2, kFire})) << "only the programmable outputs";
    EXPECT_EQ(RowOfSlot(*page, kOc1)->text(TFrameUscite::colName), "Door");
    EXPECT_EQ(page->OutputEditor(), nullptr);

    ClickSlots(*page, {kOc1, kOc2});
    EXPECT_EQ(page->SelCount(), 2);
    TFrameCanaleUscita *editor = page->OutputEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->linkedOutChannelsCount(), 2);
    const auto &c = editor->Controls();
    EXPECT_EQ(editor->pnlSelObjName()->text(), "Multiple Selection  [2]");
    EXPECT_EQ(c.eName->text(), MultipleSourcesText(true));
    EXPECT_EQ(c.chkSilenceable->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(c.cmbZone[0]->currentIndex(), -1);
    EXPECT_EQ(c.cmbZone[1]->currentIndex(), 7) << "the zone both share";
    EXPECT_EQ(c.chkActiveOn[TFrameCanaleUscita::mrZone][TFrameCanaleUscita::mcAlarm]->checkState(),
              Qt::PartiallyChecked);
    EXPECT_TRUE(c.seTpAddr[0]->EditBox()->text().isEmpty());
    EXPECT_EQ(c.chkMonostable->checkState(), Qt::Unchecked);
    // OC1 offers the backup line and OC2 does not: hidden for both.
    EXPECT_FALSE(c.chkBackupPstn->isVisible());
    EXPECT_TRUE(c.seTpPloop[0]->isVisible()) << "a ZR687 names the loop of a trigger point";

    Click(c.chkMonostable);
    EXPECT_EQ(c.chkMonostable->checkState(), Qt::Checked);
    // Another row: the editor writes back and is rebuilt for SC2.
    ClickSlots(*page, {kSc2});
    EXPECT_EQ(page->SelCount(), 1);
    for (TZRPanelOut *out : {oc1, oc2})
        EXPECT_TRUE(out->Monostable) << out->Idx();
    EXPECT_EQ(oc1->name(), "Door");
    EXPECT_EQ(oc2->name(), "Siren");
    EXPECT_TRUE(oc1->Silenceable);
    EXPECT_FALSE(oc2->Silenceable);
    EXPECT_EQ(oc1->zones[0], 3);
    EXPECT_EQ(oc2->zones[0], 5);
    EXPECT_EQ(oc1->zones[1], 7);
    EXPECT_TRUE(oc1->OptionsZone.Alarm);
    EXPECT_FALSE(oc2->OptionsZone.Alarm);
    EXPECT_EQ(oc1->triggerDevices[0], (SDeviceRef{1, 12, 255}));
    EXPECT_EQ(oc2->triggerDevices[0], (SDeviceRef{1, 30, 255}));
    ASSERT_NE(page->OutputEditor(), nullptr);
    EXPECT_EQ(page->OutputEditor()->pnlSelObjName()->text(), "Output Sounder [SC2]");
    EXPECT_TRUE(page->OutputEditor()->Controls().chkUsePanelSettings->isVisible());
    EXPECT_FALSE(FWindow->Busy());
}

// An edit made in the editor is kept by the file and goes to the panel with Send All; Read All
// brings the panel's outputs back.
TEST_F(PanelOutputsPage, AnEditSurvivesSaveReopenSendAllAndReadAll)
{
    TFrameUscite *page = OpenOutputs();
    ASSERT_NE(page, nullptr);
    ClickSlots(*page, {kSc2});
    TFrameCanaleUscita *editor = page->OutputEditor();
    ASSERT_NE(editor, nullptr);
    {
        const auto &c = editor->Controls();
        c.eName->setFocus();
        c.eName->selectAll();
        QTest::keyClicks(c.eName, QStringLiteral("Bell"));
        EXPECT_EQ(RowOfSlot(*page, kSc2)->text(TFrameUscite::colName), "Bell") << "the list follows the typing";
        // Zone 2 for the first zone, chosen from the list with the keyboard.
        c.cmbZone[0]->setFocus();
        QTest::keyClick(c.cmbZone[0], Qt::Key_Down);
        QTest::keyClick(c.cmbZone[0], Qt::Key_Down);
        EXPECT_EQ(c.cmbZone[0]->currentIndex(), 2);
        Click(c.chkActiveOn[TFrameCanaleUscita::mrZone][TFrameCanaleUscita::mcWarning]);
        Click(c.chkClassChange);
        // The address of the first trigger point, typed.
        c.seTpPloop[0]->EditBox()->selectAll();
        QTest::keyClicks(c.seTpPloop[0]->EditBox(), QStringLiteral("1"));
        c.seTpAddr[0]->EditBox()->selectAll();
        QTest::keyClicks(c.seTpAddr[0]->EditBox(), QStringLiteral("x25"));
        EXPECT_EQ(c.seTpAddr[0]->EditBox()->text(), "25") << "letters are refused";
    }
    ClickSlots(*page, {kOc1});
    TZRPanelOut *sc2 = FPanel->Output(kSc2);
    EXPECT_EQ(sc2->name(), "Bell");
    EXPECT_EQ(sc2->zones[0], 2);
    EXPECT_TRUE(sc2->OptionsZone.Warning);
    EXPECT_TRUE(sc2->TimedWarning);
    EXPECT_EQ(sc2->triggerDevices[0].logicloopIdx, 1);
    EXPECT_EQ(sc2->triggerDevices[0].Address, 25);

    // Saved, closed and opened again.
    const QString file = FFiles.path() + QStringLiteral("/outputs.zri");
    FWindow->SaveAnswers = {file};
    ASSERT_TRUE(FWindow->SaveInstallationAs()) << Told();
    ASSERT_TRUE(FWindow->CloseInstallation(false));
    ASSERT_TRUE(FWindow->Open(file)) << Told();
    TakeInstallation();
    ASSERT_NE(FPanel, nullptr);
    ConnectToSim();
    page = OpenOutputs();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(RowOfSlot(*page, kSc2)->text(TFrameUscite::colName), "Bell");
    sc2 = FPanel->Output(kSc2);
    EXPECT_EQ(sc2->zones[0], 2);
    EXPECT_TRUE(sc2->OptionsZone.Warning);
    EXPECT_TRUE(sc2->TimedWarning);
    EXPECT_EQ(sc2->triggerDevices[0].Address, 25);

    // Send All: every output is selected, the relay question is answered Yes, all are written.
    const size_t told = FPrompt.Dialogs().size();
    FPrompt.QueueDialogAnswer(mrYes);
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    page->DownloadAll()->trigger();
    ASSERT_EQ(FPrompt.Dialogs().size(), told + 1) << Told();
    EXPECT_EQ(FPrompt.Dialogs()[told].Caption, "Confirmation");
    EXPECT_TRUE(FPrompt.Dialogs()[told].Text.startsWith("FIRE Relay Output is selected. "));
    EXPECT_FALSE(FWindow->Busy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
    for (int slot : {kSc2, kOc1, kOc2, kFire})
        EXPECT_EQ(SimOutputPage(slot), EncodePanelOutputPage(*FPanel->Output(slot))) << slot;

    // Changed here, then Read All: the panel's outputs return.
    sc2->setName(QStringLiteral("Other"));
    sc2->TimedWarning = false;
    sc2->zones[0] = 9;
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    const size_t requestsBefore = FSim.Requests().size();
    QTest::mouseClick(page->ActionButton(TFramePage::tbtn5Upload), Qt::LeftButton);
    EXPECT_EQ(FPrompt.Dialogs().size(), told + 1) << Told();
    // Every output the panel lets the program move, one by one; never slot 0, which would
    // mean all of them to the panel.
    std::vector<int> read;
    const std::vector<sim::SSimRequest> requests = FSim.Requests();
    for (size_t i = requestsBefore; i < requests.size(); ++i) {
        const sim::SSimRequest &r = requests[i];
        if (r.word == sim::kReadParameters && r.payload.size() >= 3 && r.payload[0] == 3)
            read.push_back(uint8_t(r.payload[1]));
    }
    EXPECT_EQ(read, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(sc2->name().trimmed(), "Bell");
    EXPECT_TRUE(sc2->TimedWarning);
    EXPECT_EQ(sc2->zones[0], 2);
    EXPECT_EQ(RowOfSlot(*page, kSc2)->text(TFrameUscite::colName).trimmed(), "Bell");
    EXPECT_EQ(page->SelCount(), 0);
    EXPECT_FALSE(FWindow->Busy());
}

// The relay question guards the FIRE relay; a send with nothing selected explains itself and
// touches no link; a paste moves settings but never the terminal an output is.
TEST_F(PanelOutputsPage, RelayQuestionEmptySendAndPasteKeepTheTerminal)
{
    TFrameUscite *page = OpenOutputs();
    ASSERT_NE(page, nullptr);

    FPrompt.QueueDialogAnswer(mrNo);
    ClickSlots(*page, {kFire});
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs()[0].DlgType, mtWarning);
    EXPECT_EQ(FPrompt.Dialogs()[0].Text, "FIRE Relay Output is selected. Beware that this operation allows to modify "
                                         "the standard behaviour\r\n\r\nAre you sure you want to continue?");
    EXPECT_EQ(page->SelCount(), 0) << "No clears the selection";
    EXPECT_EQ(page->OutputEditor(), nullptr);

    QTest::mouseClick(page->ActionButton(TFramePage::tbtn6Download), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), 2u);
    EXPECT_EQ(FPrompt.Dialogs()[1].Text,
              "Select Item(s) to send to the panel or select Send All from the dropdown menu");
    EXPECT_TRUE(FSim.Requests().empty());
    EXPECT_FALSE(FWindow->Busy());
    // Send All whose relay question is refused has nothing left to send: the link stays shut.
    FPrompt.QueueDialogAnswer(mrNo);
    page->DownloadAll()->trigger();
    ASSERT_EQ(FPrompt.Dialogs().size(), 3u);
    EXPECT_EQ(FPrompt.Dialogs()[2].Caption, "Confirmation");
    EXPECT_TRUE(FSim.Requests().empty());
    EXPECT_TRUE(FPrompt.Keypads().empty());
    EXPECT_FALSE(FWindow->Busy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());

    // Copy SC2, set as fire NAC, and paste it onto the FIRE relay.
    TZRPanelOut *sc2 = FPanel->Output(kSc2);
    sc2->SetAsNacFire = true;
    sc2->Monostable = true;
    sc2->OptionsPanel.Alarm = true;
    ClickSlots(*page, {kSc2});
    EXPECT_FALSE(page->ActionButton(TFramePage::tbtn4Paste)->isEnabled()) << "nothing copied yet";
    QTest::mouseClick(page->ActionButton(TFramePage::tbtn3Copy), Qt::LeftButton);
    ClickSlots(*page, {kSc2, kOc1});
    EXPECT_FALSE(page->ActionButton(TFramePage::tbtn3Copy)->isEnabled()) << "copy takes exactly one row";
    FPrompt.QueueDialogAnswer(mrYes);
    ClickSlots(*page, {kFire});
    ASSERT_EQ(page->SelCount(), 1);
    ASSERT_TRUE(page->ActionButton(TFramePage::tbtn4Paste)->isEnabled());
    const TZRPanelOut *fire = FPanel->Output(kFire);
    const QString fireName = fire->name();
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(page->ActionButton(TFramePage::tbtn4Paste), Qt::LeftButton);
    EXPECT_EQ(fire->Idx(), kFire);
    EXPECT_EQ(fire->PanelOutputType(), EpanelOutput_Type::potDRY_RELAY);
    EXPECT_EQ(fire->OutputTerminal(), 1);
    EXPECT_EQ(fire->TerminalLabel(), "FIRE");
    EXPECT_EQ(fire->name(), fireName);
    EXPECT_FALSE(fire->SetAsNacFire) << "only a sounder output may be a fire NAC";
    EXPECT_TRUE(fire->Monostable);
    EXPECT_TRUE(fire->OptionsPanel.Alarm);
    EXPECT_FALSE(FWindow->Busy());
}

// A fire NAC output shows and follows the enabling of the panel's first output; the editor
// then locks its zones and trigger points.
TEST_F(PanelOutputsPage, AFireNacOutputFollowsTheFirstOutput)
{
    FPanel->Output(0)->SetEnabled(false);
    FPanel->Output(kOc1)->SetEnabled(true);
    FPanel->Output(kSc2)->SetEnabled(true);
    TFrameUscite *page = OpenOutputs();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(RowOfSlot(*page, kSc2)->text(TFrameUscite::colEnabled), "Yes");
    ClickSlots(*page, {kSc2});
    TFrameCanaleUscita *editor = page->OutputEditor();
    ASSERT_NE(editor, nullptr);
    const auto &c = editor->Controls();
    ASSERT_TRUE(c.chkSetAsNacFire->isVisible());
    Click(c.chkSetAsNacFire);
    EXPECT_EQ(c.chkEnabled->checkState(), Qt::Unchecked) << "the first output's enabling";
    EXPECT_FALSE(c.chkEnabled->isEnabled());
    EXPECT_FALSE(c.gbZones->isEnabled() && c.cmbZone[0]->isEnabled());
    EXPECT_EQ(c.chkActiveOn[TFrameCanaleUscita::mrPanel][TFrameCanaleUscita::mcAlarm]->checkState(), Qt::Checked);
    EXPECT_FALSE(c.cmbLinkedDelay->isEnabled());
    ClickSlots(*page, {kOc1});
    EXPECT_TRUE(FPanel->Output(kSc2)->SetAsNacFire);
    EXPECT_EQ(RowOfSlot(*page, kSc2)->text(TFrameUscite::colEnabled), "No");
    EXPECT_EQ(RowOfSlot(*page, kSc2)->foreground(TFrameUscite::colName).color(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(RowOfSlot(*page, kOc1)->foreground(TFrameUscite::colName).color(), QColor(Qt::black));
}

// Read Selection reads only the selected outputs, in slot order.
TEST_F(PanelOutputsPage, ReadSelectionReadsOnlyTheSelectedOutputs)
{
    TFrameUscite *page = OpenOutputs();
    ASSERT_NE(page, nullptr);
    // The relay question comes at each change of a selection that holds the relay.
    FPrompt.QueueDialogAnswer(mrYes);
    FPrompt.QueueDialogAnswer(mrYes);
    ClickSlots(*page, {kFire, kOc1});
    ASSERT_EQ(page->SelCount(), 2);
    ASSERT_EQ(FPrompt.Dialogs().size(), 2u);
    ASSERT_TRUE(page->UploadSelection()->isEnabled());
    FPanel->Output(kOc1)->setName(QStringLiteral("Changed"));
    FPanel->Output(kOc2)->setName(QStringLiteral("Kept"));
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    page->UploadSelection()->trigger();
    EXPECT_EQ(FPrompt.Dialogs().size(), 2u) << Told();
    std::vector<int> read;
    for (const sim::SSimRequest &r : FSim.Requests())
        if (r.word == sim::kReadParameters && r.payload.size() >= 3 && r.payload[0] == 3)
            read.push_back(uint8_t(r.payload[1]));
    EXPECT_EQ(read, (std::vector<int>{kOc1, kFire}));
    EXPECT_NE(FPanel->Output(kOc1)->name(), "Changed") << "the panel's name came back";
    EXPECT_EQ(FPanel->Output(kOc2)->name(), "Kept");
    EXPECT_EQ(page->SelCount(), 0);
    EXPECT_FALSE(FWindow->Busy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
}

// While the panel is polled in real time the transfers, copy and paste are refused and the
// editor of a panel output shows but takes no change.
TEST_F(PanelOutputsPage, RealTimeLocksThePage)
{
    TPollingThread &poller = *FPanel->RtPollerThread();
    FPanel->InstallRtPollRoutine();
    ASSERT_TRUE(WaitUntil([&]() { return poller.ThreadStatus() == tsIDLING; }, 20000));
    ASSERT_TRUE(poller.SetPollPeriod_ms(400));
    // The idle thread first waits out the period it was built with: a command not taken within
    // three of the new periods is withdrawn, and asked again.
    ASSERT_TRUE(WaitUntil([&]() { return poller.SetCommand(tcRUN); }, 20000));

    TFrameUscite *page = OpenOutputs();
    ASSERT_NE(page, nullptr);
    ClickSlots(*page, {kOc1});
    EXPECT_EQ(page->SelCount(), 1);
    for (TFramePage::TAction action : {TFramePage::tbtn3Copy, TFramePage::tbtn4Paste, TFramePage::tbtn5Upload,
                                       TFramePage::tbtn6Download})
        EXPECT_FALSE(page->ActionButton(action)->isEnabled()) << action;
    EXPECT_TRUE(page->ActionButton(TFramePage::tbtn5Upload)->toolTip().contains("Operation not possible during Real Time"));
    EXPECT_TRUE(page->ActionButton(TFramePage::tbtn7Selection)->isEnabled());
    TFrameCanaleUscita *editor = page->OutputEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->pnlSelObjBody()->isEnabled());
    // A change that reaches the controls anyway is not saved.
    const bool monostable = FPanel->Output(kOc1)->Monostable;
    editor->Controls().chkMonostable->setChecked(!monostable);
    ClickSlots(*page, {kOc2});
    EXPECT_EQ(FPanel->Output(kOc1)->Monostable, monostable);

    ASSERT_TRUE(WaitUntil([&]() { return poller.SetCommand(tcPAUSE); }, 20000));
}
