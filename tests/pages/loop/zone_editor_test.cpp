/*
 * Drives the zone page and its zone editor of a ZR687H installation through the real main window,
 * as a user would: rows of the zone list are clicked with the mouse, boxes are ticked and text is
 * typed. The results are then checked in the panel model, in the zone list's rows, in the
 * simulated panel's memory or in a saved and reopened file. Each test starts from a fixture that
 * makes a new installation through the new-panel dialog and links its master panel to a simulated
 * panel. The tests check the model only after another zone has been clicked, which is when the
 * editor's changes are found there. Before each send or read, the installer code is queued on the
 * prompt stub as the keypad answer.
 */
#include "pages/loop/zone_editor.h"
#include "pages/loop/zones_page.h"
#include "pages/editors/event_frames.h"

#include "app/app_test_support.h"

#include "ui/gui_shared.h"
#include "app/new_panel_dialog.h"
#include "ui/spin_edit.h"
#include "app/installation_frame.h"
#include "app/main_window.h"

#include "family/application_core.h"
#include "family/codecs/zone_page_codec.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"

#include "tests/pages/page_journey_support.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/simulated_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Fixture with a shown main window, one new ZR687H installation and its master panel linked to a
// simulated panel. The window has to be shown, because Click and the isVisible checks need widgets
// that are really on screen.
class ZoneEditor : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        FWindow = std::make_unique<TfrmMain>(*FCore);
        FWindow->resize(1400, 1000);
        FWindow->show();
        const TZRPanelConfigurationElement *row =
            ManagedConfigurations().SearchClosestElement(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, QString());
        ASSERT_NE(row, nullptr);
        // The answer for the new-panel dialog has to be queued before the New action fires, since
        // the action is what asks for it.
        AnswerNewPanelDialog(*row);
        FWindow->NewAction()->trigger();
        // Exactly one installation exists, so front() below is the one just made.
        ASSERT_EQ(FCore->Installations().size(), 1u);
        FFrame = FWindow->Frame(FWindow->Installations()->currentIndex());
        ASSERT_NE(FFrame, nullptr);
        FPanel = FCore->Installations().front()->GetPanel(EpanelNet_Type::pntMASTER);
        ASSERT_NE(FPanel, nullptr);
        // Both communicators must exist on this model, because FitCommunicators and the
        // communicator tests use them without checking.
        ASSERT_NE(FPanel->CommunicatorPSTN(), nullptr);
        ASSERT_NE(FPanel->CommunicatorIP(), nullptr);

        // LinkToSimulatedPanel asserts inside itself; ASSERT_NO_FATAL_FAILURE stops SetUp when one
        // of those asserts fails, instead of going on with an unlinked panel.
        ASSERT_NO_FATAL_FAILURE(LinkToSimulatedPanel(FSim, *FPanel, QStringLiteral("ZR687H")));
    }
    void TearDown() override
    {
        // The window is destroyed before the core fixture, because it was built on *FCore.
        FWindow.reset();
        CoreFixture::TearDown();
    }

    // Both communicators fitted and on; the PSTN address book has number 1 for voice calls,
    // number 3 with no behaviour, and message 8 is named.
    void FitCommunicators()
    {
        // The indices are zero-based: Entry(0) shows as number box 1, Entry(2) as box 3, and
        // VoiceMessage(7) as message "[008]". Entry(1) is left as created.
        TZR640Pstn *pstn = FPanel->CommunicatorPSTN();
        pstn->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
        pstn->AlarmEventsEnabled = true;
        // The first test expects a warning picture on the fault trigger and none on the alarm
        // trigger, which matches these two settings.
        pstn->FaultEventsEnabled = false;
        pstn->Entry(0)->setName(QStringLiteral("Owner"));
        pstn->Entry(0)->number = QStringLiteral("0123456");
        pstn->Entry(0)->SetBehaviour(EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE);
        pstn->Entry(2)->number = QStringLiteral("0999");
        pstn->Entry(2)->SetBehaviour(EAddBkEntryBehaviour_Type::pbNONE);
        pstn->VoiceMessage(7)->setName(QStringLiteral("Fire in the office"));
        FPanel->CommunicatorIP()->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    }

    // Returns null, with a failure recorded, when the tree has no single Zones node. The cast also
    // gives null when the shown frame is some other page.
    TFrameZonePage *OpenZones()
    {
        const QList<QTreeWidgetItem *> nodes =
            FFrame->tvPanel()->findItems(QStringLiteral("Zones"), Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(nodes.size(), 1);
        if (nodes.isEmpty())
            return nullptr;
        // Selecting the first node before Zones makes the second select a real change, so the page
        // is built anew even if Zones was already shown. The looping tests rely on this to see the
        // model changes they made between cases.
        FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(0));
        FFrame->SelectNode(nodes.front());
        return qobject_cast<TFrameZonePage *>(FFrame->frameShown());
    }

    // Rows are zone indices counted from zero, so row 2 is "Zone #3". The first row is clicked
    // plainly and the rest with Ctrl, which builds a multiple selection.
    static void ClickZones(TFrameZonePage &page, std::initializer_list<int> rows)
    {
        bool first = true;
        for (const int row : rows) {
            // The row is scrolled into view first; a click at the centre of a row outside the
            // viewport would land on nothing.
            page.lvZones()->scrollTo(page.ZonesModel()->index(row));
            const QRect rect = page.lvZones()->visualRect(page.ZonesModel()->index(row));
            ASSERT_TRUE(rect.isValid()) << row;
            QTest::mouseClick(page.lvZones()->viewport(), Qt::LeftButton,
                              first ? Qt::NoModifier : Qt::ControlModifier, rect.center());
            first = false;
        }
    }

    // The click lands 6 pixels from the left, on the check indicator, not in the middle of a wide
    // label. A click on a hidden or disabled box would change nothing, so both states are asserted
    // first, with the box's object name in the message.
    static void Click(QCheckBox *box)
    {
        ASSERT_TRUE(box->isVisible()) << box->objectName().toStdString();
        ASSERT_TRUE(box->isEnabled()) << box->objectName().toStdString();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    // Select-all followed by Delete empties the field, so the typed text replaces the old value
    // instead of being added to it.
    static void TypeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    std::unique_ptr<TfrmMain> FWindow;
    TFrameInstallation *FFrame = nullptr;
    TZRPanel *FPanel = nullptr;
    sim::SimulatedPanel FSim;
};

} // namespace

// A zone edited in the editor, with its PSTN and IP events, goes to the panel and comes back
// from it, and survives a save and a reopen of the installation.
TEST_F(ZoneEditor, AnEditedZoneSurvivesSendReadSaveAndReopen)
{
    // The communicators are set up before the page opens, so the editor is built with its PSTN and
    // IP groups.
    FitCommunicators();
    TFrameZonePage *page = OpenZones();
    ASSERT_NE(page, nullptr);
    ClickZones(*page, {2});
    TFrameZona *editor = page->ZoneEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ThePanel(), FPanel);
    EXPECT_EQ(editor->pnlSelObjName()->text(), "Zone #3");
    EXPECT_EQ(editor->linkedZonesCount(), 1);
    EXPECT_TRUE(editor->gbPSTN()->isVisible());
    EXPECT_TRUE(editor->gbIP()->isVisible());
    EXPECT_FALSE(editor->gbGSM()->isVisible());
    EXPECT_TRUE(editor->chkSoundersOn()->isVisible()) << "a ZR687 from 1.0.0.0 sounds the sounders";

    // The PSTN frame: captions from the address book, and the number groups follow the triggers.
    TFramePstnEvent *pstn = editor->PstnEvent();
    ASSERT_NE(pstn->TheManager(), nullptr);
    EXPECT_EQ(pstn->NumberBox(1)->text(), "1");
    EXPECT_EQ(pstn->NumberBox(1)->toolTip(), BalloonHintText("Owner", "0123456"));
    // Box 3 belongs to an entry that has a number but pbNONE behaviour and reads "3!"; further
    // down it stays disabled even once the alarm trigger is ticked.
    EXPECT_EQ(pstn->NumberBox(3)->text(), "3!");
    EXPECT_EQ(pstn->NumberBox(2)->text(), "x");
    for (int n = 1; n <= TFramePstnEvent::kNumbers; ++n)
        ASSERT_FALSE(pstn->NumberBox(n)->isEnabled()) << "nothing triggers the event yet: " << n;
    EXPECT_EQ(pstn->cmbMessage()->itemText(0), "No Message");
    EXPECT_EQ(pstn->cmbMessage()->itemText(1), "[008] Fire in the office");
    EXPECT_EQ(pstn->cmbMessage()->count(), FPanel->CommunicatorPSTN()->NUM_ENTRIES_MESSAGES() - 6);
    EXPECT_FALSE(editor->IpEvent()->gbReaction()->isVisible()) << "the IP frame edits the triggers alone";

    // The user's edits.
    const bool wasEnabled = FPanel->Zone(2)->enabled();
    Click(editor->chkEnabled());
    TypeInto(editor->eName(), QStringLiteral("OFFICE"));
    // The row text is the one-based zone number right-aligned in three characters, then " - " and
    // the name: zone index 2 named OFFICE gives "  3 - OFFICE".
    EXPECT_EQ(page->ZonesModel()->Rows()[2].text, "  3 - OFFICE") << "the list follows the typing";
    Click(editor->chkWalkTest());
    EXPECT_TRUE(editor->cmbWalkTestMode()->isEnabled());
    // The combo is set by its shown text; "Call Points" is expected as zwtmCALL_POINTS_ONLY in the
    // zone.
    editor->cmbWalkTestMode()->setCurrentIndex(editor->cmbWalkTestMode()->findText("Call Points"));
    Click(editor->chkSoundersOn());
    Click(editor->chkPrealarm());
    ASSERT_TRUE(editor->sePrealarmDuration()->isEnabled());
    TypeInto(editor->sePrealarmDuration()->EditBox(), QStringLiteral("90"));
    // EditBoxExit acts as leaving the box, after which the test expects 90 in the zone.
    editor->sePrealarmDuration()->EditBoxExit();
    Click(editor->chkDoubleAlarm());
    Click(editor->ChkSmokeDelay());

    const SEventTriggerBoxes &pt = pstn->Triggers();
    // Ticking Alarm enables the alarm and generic number groups and number 1, but not the fault
    // group.
    Click(pt.chkAlarm);
    EXPECT_TRUE(pstn->gbAlarmNumbers()->isEnabled());
    EXPECT_TRUE(pstn->gbGenericNumbers()->isEnabled());
    EXPECT_FALSE(pstn->gbFaultNumbers()->isEnabled());
    EXPECT_TRUE(pstn->NumberBox(1)->isEnabled());
    EXPECT_FALSE(pstn->NumberBox(3)->isEnabled()) << "a number without behaviour is not called";
    Click(pt.chkFault);
    EXPECT_FALSE(pt.pbxWrnFault->pixmap().isNull()) << "the board reports no faults";
    EXPECT_TRUE(pt.pbxWrnAlm->pixmap().isNull());
    Click(pstn->NumberBox(1));
    // Index 1 is message 8, which the zone stores as Id_Vocale 8.
    pstn->cmbMessage()->setCurrentIndex(1);
    Click(editor->IpEvent()->Triggers().chkTest);

    // Another zone chosen: the edits are in the model.
    ClickZones(*page, {5});
    const TZRZone *zone = FPanel->Zone(2);
    EXPECT_EQ(zone->name(), "OFFICE");
    EXPECT_NE(zone->enabled(), wasEnabled);
    EXPECT_TRUE(zone->WalkTest);
    EXPECT_EQ(zone->WalkTestMode, E_ZoneWalkTestMode_Type::zwtmCALL_POINTS_ONLY);
    EXPECT_TRUE(zone->SoundersOn);
    EXPECT_TRUE(zone->Prealarm);
    EXPECT_EQ(zone->PrealarmDuration_s, 90);
    EXPECT_TRUE(zone->DoubleKnock);
    EXPECT_TRUE(zone->SmokeDelay);
    EXPECT_FALSE(zone->DetectorWarning);
    EXPECT_TRUE(zone->Pstn_Events()->Trigger_Mask.General.Alarm);
    EXPECT_TRUE(zone->Pstn_Events()->Trigger_Mask.General.Fault);
    EXPECT_FALSE(zone->Pstn_Events()->Trigger_Mask.General.WalkTest);
    // Targets_Mask[0] is number box 1, which was clicked above.
    EXPECT_TRUE(zone->Pstn_Events()->Targets_Mask[0]);
    EXPECT_EQ(zone->Pstn_Events()->Id_Vocale, 8);
    EXPECT_TRUE(zone->IP_Events()->Trigger_Mask.General.WalkTest);
    EXPECT_FALSE(zone->IP_Events()->Trigger_Mask.General.Alarm);
    EXPECT_EQ(page->ZonesModel()->Rows()[2].text, "  3 - OFFICE");

    // Sent as the selection, then spoilt here and read back: the panel's zone returns.
    ClickZones(*page, {2});
    // The zone page is encoded from the model before the send. Its zone argument is one-based (3),
    // while Zone(2) is zero-based.
    const QByteArray encoded = EncodeZonePage(*FPanel, 3);
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    QTest::mouseClick(page->ActionButton(TFramePage::tbtn6Download), Qt::LeftButton);
    // No dialog may appear; if one does, its text is shown in the failure message.
    ASSERT_TRUE(FPrompt.Dialogs().empty()) << FPrompt.Dialogs().back().Text.toStdString();
    QByteArray written;
    // The page the simulated panel stored is read from its memory and compared byte for byte with
    // the encoding of the model.
    FSim.WithImage([&](sim::SSimPanelImage &image) { written = sim::SimPage(image, 2, 0, 3); });
    EXPECT_EQ(written, encoded);
    // The zone is reset to its defaults here, so only a read from the panel can bring the edits
    // back.
    FPanel->Zone(2)->SetAtDefault();
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    page->UploadAll()->trigger();
    ASSERT_TRUE(FPrompt.Dialogs().empty()) << FPrompt.Dialogs().back().Text.toStdString();
    EXPECT_EQ(EncodeZonePage(*FPanel, 3), encoded);
    EXPECT_EQ(FPanel->Zone(2)->name().trimmed(), "OFFICE");

    // Saved and opened again.
    const QString file = FFiles.path() + QStringLiteral("/zones.zri");
    // The file is saved straight to a path, with no file chooser, and is then reopened as a
    // dropped file.
    ASSERT_TRUE(FWindow->SaveToXml(FCore->CurrentInstallIdx(), file));
    ASSERT_TRUE(FWindow->CloseInstallation(false));
    FWindow->SetDroppedFileName(file);
    FWindow->ActOpenInstallationFile();
    ASSERT_EQ(FCore->Installations().size(), 1u);
    // After the close, the reopened installation is the only one, so both index 0 and front()
    // point to it.
    FFrame = FWindow->Frame(0);
    ASSERT_NE(FFrame, nullptr);
    FPanel = FCore->Installations().front()->GetPanel(EpanelNet_Type::pntMASTER);
    ASSERT_NE(FPanel, nullptr);
    // The reopened model encodes to the same bytes as the page that was sent.
    EXPECT_EQ(EncodeZonePage(*FPanel, 3), encoded);
    page = OpenZones();
    ASSERT_NE(page, nullptr);
    ClickZones(*page, {2});
    editor = page->ZoneEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->eName()->text().trimmed(), "OFFICE");
    EXPECT_EQ(editor->cmbWalkTestMode()->currentText(), "Call Points");
    EXPECT_EQ(editor->sePrealarmDuration()->EditBox()->text(), "90");
    EXPECT_EQ(editor->PstnEvent()->NumberBox(1)->checkState(), Qt::Checked);
    EXPECT_EQ(editor->PstnEvent()->cmbMessage()->currentIndex(), 1);
}

// Several zones at once: what differs shows mixed and, left alone, keeps each zone's own value;
// what the user sets goes into every zone.
TEST_F(ZoneEditor, AMultiSelectionKeepsWhatTheUserDidNotTouch)
{
    FitCommunicators();
    TZRZone *a = FPanel->Zone(0);
    TZRZone *b = FPanel->Zone(1);
    a->setName(QStringLiteral("NORTH"));
    b->setName(QStringLiteral("SOUTH"));
    a->WalkTest = true;
    a->WalkTestMode = E_ZoneWalkTestMode_Type::zwtmALL_EXCEPT_CALL_POINTS;
    b->WalkTest = false;
    // Prealarm is the same in both zones, so its box shows Checked; the durations differ, so the
    // duration box shows empty.
    a->Prealarm = b->Prealarm = true;
    a->PrealarmDuration_s = 30;
    b->PrealarmDuration_s = 60;
    // The messages differ (8 against 0), so the combo shows no item. The first target differs, so
    // number box 1 shows grey. Alarm is ticked in both, so it shows Checked. Only zone a has the
    // IP fault trigger.
    a->Pstn_Events()->Id_Vocale = 8;
    b->Pstn_Events()->Id_Vocale = 0;
    a->Pstn_Events()->Trigger_Mask.General.Alarm = b->Pstn_Events()->Trigger_Mask.General.Alarm = true;
    a->Pstn_Events()->Targets_Mask[0] = true;
    b->Pstn_Events()->Targets_Mask[0] = false;
    a->IP_Events()->Trigger_Mask.General.Fault = true;

    TFrameZonePage *page = OpenZones();
    ASSERT_NE(page, nullptr);
    ClickZones(*page, {0, 1});
    TFrameZona *editor = page->ZoneEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->pnlSelObjName()->text(), "Multiple Selection  [2]");
    EXPECT_EQ(editor->eName()->text(), "Multiple Sources");
    EXPECT_EQ(editor->chkWalkTest()->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(editor->chkPrealarm()->checkState(), Qt::Checked);
    EXPECT_TRUE(editor->sePrealarmDuration()->EditBox()->text().isEmpty());
    EXPECT_EQ(editor->cmbWalkTestMode()->currentIndex(), -1);
    TFramePstnEvent *pstn = editor->PstnEvent();
    EXPECT_EQ(pstn->linkedEventsCount(), 2);
    EXPECT_EQ(pstn->cmbMessage()->currentIndex(), -1);
    EXPECT_EQ(pstn->NumberBox(1)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(pstn->Triggers().chkAlarm->checkState(), Qt::Checked);
    EXPECT_EQ(editor->IpEvent()->Triggers().chkFault->checkState(), Qt::PartiallyChecked);

    // Only smoke delay and the IP fault trigger are set; a grey box clicked turns ticked.
    Click(editor->ChkSmokeDelay());
    Click(editor->IpEvent()->Triggers().chkFault);
    EXPECT_EQ(editor->IpEvent()->Triggers().chkFault->checkState(), Qt::Checked);
    // Clicking zone 7 writes back only the two boxes that were clicked; every other field keeps
    // each zone's own value.
    ClickZones(*page, {7});
    EXPECT_EQ(a->name(), "NORTH");
    EXPECT_EQ(b->name(), "SOUTH");
    EXPECT_TRUE(a->WalkTest);
    EXPECT_FALSE(b->WalkTest);
    EXPECT_EQ(a->WalkTestMode, E_ZoneWalkTestMode_Type::zwtmALL_EXCEPT_CALL_POINTS);
    EXPECT_EQ(a->PrealarmDuration_s, 30);
    EXPECT_EQ(b->PrealarmDuration_s, 60);
    EXPECT_EQ(a->Pstn_Events()->Id_Vocale, 8);
    EXPECT_EQ(b->Pstn_Events()->Id_Vocale, 0);
    EXPECT_TRUE(a->Pstn_Events()->Targets_Mask[0]);
    EXPECT_FALSE(b->Pstn_Events()->Targets_Mask[0]);
    EXPECT_TRUE(a->SmokeDelay);
    EXPECT_TRUE(b->SmokeDelay);
    EXPECT_TRUE(a->IP_Events()->Trigger_Mask.General.Fault);
    EXPECT_TRUE(b->IP_Events()->Trigger_Mask.General.Fault);
    // The names were not touched, so the list rows keep them.
    EXPECT_EQ(page->ZonesModel()->Rows()[0].text, "  1 - NORTH");
    EXPECT_EQ(page->ZonesModel()->Rows()[1].text, "  2 - SOUTH");
}

// The delay to alarm may take what 600 s leave after the investigation time and the largest
// alarm delay, and never less than nothing; unticking it clears the duration and double knock.
TEST_F(ZoneEditor, TheDelayToAlarmStaysWithinWhatTheSystemDelaysLeave)
{
    struct Case
    {
        // The maximum is 600 minus the investigation time minus the largest alarm delay, floored
        // at zero. For example, 600−120−240 = 240, while 400+300 leaves −100, which becomes 0. The
        // box can be edited only when the maximum is above zero.
        int investigation, alarmDelay, maximum;
        bool editable;
    };
    const Case cases[] = {{120, 240, 240, true}, {300, 300, 0, false}, {400, 300, 0, false}, {0, 0, 600, true}};
    TZRZone *zone = FPanel->Zone(4);
    zone->Prealarm = true;
    zone->PrealarmDuration_s = 20;
    zone->DoubleKnock = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.investigation);
        FPanel->Options()->InvestigationDelay = c.investigation;
        // The loop runs until GetDelay returns null. Delay 0 takes the case's alarm delay and
        // every other delay is zeroed, so delay 0 is the largest.
        for (int d = 0; FPanel->GetDelay(d); ++d)
            FPanel->GetDelay(d)->DelayValue = d == 0 ? c.alarmDelay : 0;
        // The page is opened again for each case, so the editor reads the new options.
        TFrameZonePage *page = OpenZones();
        ASSERT_NE(page, nullptr);
        ClickZones(*page, {4});
        TFrameZona *editor = page->ZoneEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->sePrealarmDuration()->MaxValue(), c.maximum);
        EXPECT_EQ(editor->sePrealarmDuration()->isEnabled(), c.editable);
        // The prealarm box stays ticked even when the maximum is 0.
        EXPECT_EQ(editor->chkPrealarm()->checkState(), Qt::Checked);
    }
    TFrameZonePage *page = OpenZones();
    ASSERT_NE(page, nullptr);
    ClickZones(*page, {4});
    TFrameZona *editor = page->ZoneEditor();
    ASSERT_NE(editor, nullptr);
    // The last case left a maximum of 600. Unticking prealarm sets the duration to 0 and unticks
    // and disables double knock.
    Click(editor->chkPrealarm());
    EXPECT_EQ(editor->sePrealarmDuration()->EditBox()->text(), "0");
    EXPECT_EQ(editor->chkDoubleAlarm()->checkState(), Qt::Unchecked);
    EXPECT_FALSE(editor->chkDoubleAlarm()->isEnabled());
    // Clicking zone 0 writes the editor's values back to zone index 4.
    ClickZones(*page, {0});
    EXPECT_FALSE(zone->Prealarm);
    EXPECT_EQ(zone->PrealarmDuration_s, 0);
    EXPECT_FALSE(zone->DoubleKnock);
}

// Without the communicators on, the editor shows no communicator group.
TEST_F(ZoneEditor, CommunicatorGroupsFollowTheBoardsPresence)
{
    struct Case
    {
        Epresence_Type pstn, ip;
        bool pstnShown, ipShown, groupShown;
    };
    // A present but not enabled communicator counts as off. The outer group shows only when at
    // least one communicator is present and enabled.
    const Case cases[] = {
        {Epresence_Type::prtPRESENT_NOT_ENABLED, Epresence_Type::prtNOT_PRESENT, false, false, false},
        {Epresence_Type::prtPRESENT_AND_ENABLED, Epresence_Type::prtPRESENT_NOT_ENABLED, true, false, true},
        {Epresence_Type::prtNOT_PRESENT, Epresence_Type::prtPRESENT_AND_ENABLED, false, true, true},
    };
    for (const Case &c : cases) {
        FPanel->CommunicatorPSTN()->Presence = c.pstn;
        FPanel->CommunicatorIP()->Presence = c.ip;
        TFrameZonePage *page = OpenZones();
        ASSERT_NE(page, nullptr);
        ClickZones(*page, {0});
        TFrameZona *editor = page->ZoneEditor();
        ASSERT_NE(editor, nullptr);
        // Each case reopens the page, so the editor is rebuilt with the presence values just set.
        EXPECT_EQ(editor->gbPSTN()->isVisible(), c.pstnShown);
        EXPECT_EQ(editor->gbIP()->isVisible(), c.ipShown);
        EXPECT_EQ(editor->gbCommunicators()->isVisible(), c.groupShown);
    }
}

// The walk test sounds the sounders for three seconds only where the panel's firmware can.
TEST_F(ZoneEditor, TheSoundersBoxFollowsTheFirmware)
{
    struct Case
    {
        Epanel_Variant variant;
        const char *firmware;
        bool shown;
    };
    // The same ZR652L variant hides the sounders box at firmware 1.10 and shows it at 1.12.
    const Case cases[] = {
        {Epanel_Variant::pvZR652L, "1.10", false},
        {Epanel_Variant::pvZR652L, "1.12", true},
        {Epanel_Variant::pvZR652H, "1.14.15", true},
        {Epanel_Variant::pvZR674H, "1.1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.firmware));
        const TZRPanelConfigurationElement *row = nullptr;
        // A row is taken when both its variant and its firmware version match exactly (compareTo
        // gives 0). The last matching row wins; if none matches, row stays null and the assert
        // below stops the test.
        for (const auto &item : ManagedConfigurations().Items())
            if (item->PanelVariant() == c.variant &&
                item->FirmwareVersion().compareTo(TVersionNumber(QString::fromLatin1(c.firmware))) == 0)
                row = item.get();
        ASSERT_NE(row, nullptr);
        // Each case adds a new installation without the dialog. The frame and the panel are then
        // taken from the current installation, not from the first one.
        ASSERT_TRUE(FWindow->NewInstallation(*row));
        FFrame = FWindow->Frame(FWindow->Installations()->currentIndex());
        ASSERT_NE(FFrame, nullptr);
        FPanel = FCore->CurrentInstallation()->GetPanel(EpanelNet_Type::pntMASTER);
        ASSERT_NE(FPanel, nullptr);
        TFrameZonePage *page = OpenZones();
        ASSERT_NE(page, nullptr);
        ClickZones(*page, {0});
        ASSERT_NE(page->ZoneEditor(), nullptr);
        EXPECT_EQ(page->ZoneEditor()->chkSoundersOn()->isVisible(), c.shown);
        // The walk test box is expected in every case; only the sounders box depends on the
        // firmware.
        EXPECT_TRUE(page->ZoneEditor()->chkWalkTest()->isVisible());
    }
}
