#include "pages/editors/sounder_event_editor.h"
#include "pages/panel/delays_thresholds_tab.h"
#include "pages/panel/general_options_page.h"
#include "pages/panel/users_tab.h"

#include "panel_page_fixture.h"

#include "ui/spin_edit.h"

#include "family/codecs/zone_page_codec.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel_parts.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/polling_thread.h"
#include "platform/model/alarm_delay.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

class GeneralOptions : public PanelPageFixture
{
protected:
    TFrameOpzioniGeneraliPage *OpenOptions(Epanel_Variant variant, const char *version, const char *simModel)
    {
        FPanel = NewPanel(variant, version, simModel);
        if (!FPanel)
            return nullptr;
        FPage = Open<TFrameOpzioniGeneraliPage>(EswPage_Type::ptOPTIONS);
        return FPage;
    }

    void ShowTab(TFrameOpzioniGeneraliPage::TTab tab)
    {
        FPage->pcTabPages()->setCurrentIndex(int(tab));
        QCoreApplication::processEvents();
    }

    // A click on the box itself (a box is often wider than its mark and text).
    static void Click(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    // A double click on the account's item of the users list.
    void DoubleClick(const TZRPanelUser *account)
    {
        ShowTab(TFrameOpzioniGeneraliPage::tabUsers);
        QTreeWidget *list = FPage->UsersTab()->lvPanelUsers();
        QTreeWidgetItem *item = FPage->UsersTab()->ItemOf(account);
        ASSERT_NE(item, nullptr);
        list->scrollToItem(item);
        list->setCurrentItem(item);
        // The first click of the two selects the item, the second opens it.
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    size_t Writes() const
    {
        size_t n = 0;
        for (const auto &r : FSim.Requests())
            n += r.word == sim::kWriteBlockPage || r.word == sim::kWriteSinglePage || r.word == sim::kWritingEnd ? 1 : 0;
        return n;
    }

    TZRPanel *FPanel = nullptr;
    TFrameOpzioniGeneraliPage *FPage = nullptr;
};

} // namespace

TEST_F(GeneralOptions, OptionsEditedOnEachTabSurviveSendAndReadBack)
{
    ASSERT_NE(OpenOptions(Epanel_Variant::pvZR687H, "1.3.4", "ZR687H"), nullptr);
    ASSERT_TRUE(FPage->TabVisible(TFrameOpzioniGeneraliPage::tabOutputsGeneral));

    // General: night mode and the re-activation on an alarm of another zone.
    Click(FPage->rgbMode(1));
    FPage->cmbOutputReactivationType()->setCurrentIndex(1);
    // Communicators: the IP communicator present and enabled.
    ShowTab(TFrameOpzioniGeneraliPage::tabCommunicators);
    FPage->chkIPEnable()->setCheckState(Qt::Unchecked);
    // A three-state box: present but disabled, then present and enabled.
    Click(FPage->chkIPEnable());
    Click(FPage->chkIPEnable());
    ASSERT_EQ(FPage->chkIPEnable()->checkState(), Qt::Checked);
    EXPECT_TRUE(FPage->chkIPAlarms()->isChecked());
    // Network: enabled, with the buzzer silence.
    ShowTab(TFrameOpzioniGeneraliPage::tabNetwork);
    if (!FPage->chkNetworkEnable()->isChecked())
        Click(FPage->chkNetworkEnable());
    Click(FPage->chkNetworkSilenceBuzzer());
    const bool buzzer = FPage->chkNetworkSilenceBuzzer()->isChecked();
    // Delays: investigation, delay to alarm, an alarm delay with its name, a DDM bound.
    ShowTab(TFrameOpzioniGeneraliPage::tabDelaysThresholds);
    TDelaysThresholdsTab *delays = FPage->DelaysTab();
    delays->seInvestigationTime()->setValue(120);
    delays->sePreAlarmDuration()->setValue(60);
    delays->sePanelDelay(0)->setValue(250);
    delays->ePanelDelayName(0)->setText(QStringLiteral("STAIRS"));
    delays->seMax(2)->SetValue(9.5);
    // Outputs: pulse on warnings.
    ShowTab(TFrameOpzioniGeneraliPage::tabOutputsGeneral);
    Click(FPage->chkPulseWarnings());
    const bool pulse = FPage->chkPulseWarnings()->isChecked();
    // Users: user 3's code typed after the main installer's.
    TZRPanelUser *user3 = FPanel->User(2);
    ASSERT_FALSE(user3->AccessCodeKnown());
    FPrompt.QueueKeypadAnswer({mrOk, FPanel->Installer(0)->AccessCode(), -1});
    FPrompt.QueueKeypadAnswer({mrOk, QStringLiteral("31234"), 2});
    FPrompt.QueueDialogAnswer(mrOk);
    DoubleClick(user3);
    ASSERT_TRUE(user3->AccessCodeKnown());
    EXPECT_EQ(user3->AccessCode(), "31234");
    EXPECT_EQ(user3->presence(), Epresence_Type::prtPRESENT_AND_ENABLED);
    EXPECT_EQ(FPrompt.Dialogs().back().Text, "User 3:\r\nPassword Changed Correctly");

    TypeInstallerCode();
    const size_t dialogsBefore = FPrompt.Dialogs().size();
    QTest::mouseClick(FPage->tbtnL2Download(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), dialogsBefore) << DialogTexts(dialogsBefore).join('|').toStdString();
    EXPECT_FALSE(FWindow->Busy());
    EXPECT_FALSE(FPanel->ConsoleChannelInUse()->isOpen());

    // The model forgets; the read brings every value back, the typed code known.
    FPanel->Options()->SetAtDefault();
    FPanel->GetDelay(0)->DelayValue = 0;
    FPanel->GetDelay(0)->setName(QString());
    FPanel->DDM_Thresholds(0)->Thresholds.assign(FPanel->DDM_Thresholds(0)->Thresholds.size(), 0);
    FPanel->CommunicatorIP()->Presence = Epresence_Type::prtNOT_PRESENT;
    user3->ResetAccessCodeToFactory();
    FPage->DataToForm();
    TypeInstallerCode();
    QTest::mouseClick(FPage->tbtnL1Upload(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), dialogsBefore) << DialogTexts(dialogsBefore).join('|').toStdString();
    EXPECT_TRUE(FPage->rgbMode(1)->isChecked());
    EXPECT_EQ(FPage->cmbOutputReactivationType()->currentIndex(), 1);
    EXPECT_EQ(FPage->chkIPEnable()->checkState(), Qt::Checked);
    EXPECT_TRUE(FPage->chkNetworkEnable()->isChecked());
    EXPECT_EQ(FPage->chkNetworkSilenceBuzzer()->isChecked(), buzzer);
    EXPECT_EQ(delays->seInvestigationTime()->value(), 120);
    EXPECT_EQ(delays->sePreAlarmDuration()->value(), 60);
    EXPECT_EQ(delays->sePanelDelay(0)->value(), 250);
    EXPECT_EQ(delays->ePanelDelayName(0)->text().trimmed(), "STAIRS") << "the panel keeps names blank-padded";
    EXPECT_DOUBLE_EQ(delays->seMax(2)->Value(), 9.5);
    EXPECT_EQ(FPage->chkPulseWarnings()->isChecked(), pulse);
    EXPECT_TRUE(user3->AccessCodeKnown());
    EXPECT_EQ(user3->AccessCode(), "31234");
    // The main installer's code was never known here: the panel kept its own.
    EXPECT_EQ(FPanel->Installer(0)->AccessCode(), "58314");
}

TEST_F(GeneralOptions, DelaysOver600sAgainstThePanelsZonesAreRefusedByNameAndNothingIsSent)
{
    ASSERT_NE(OpenOptions(Epanel_Variant::pvZR674H, "1.3.4", "ZR674H"), nullptr);
    // The connected panel's zone 1 has a delay to alarm of 300 s the installation does not know.
    TZRZone *zone = FPanel->Zone(0);
    zone->Prealarm = true;
    zone->PrealarmDuration_s = 300;
    const QByteArray page = EncodeZonePage(*FPanel, 1);
    zone->Prealarm = false;
    zone->PrealarmDuration_s = 0;
    FSim.WithImage([&](sim::SSimPanelImage &image) { image.pages[sim::SSimPanelImage::PageKey(2, 0, 1)] = page; });

    ShowTab(TFrameOpzioniGeneraliPage::tabDelaysThresholds);
    TDelaysThresholdsTab *delays = FPage->DelaysTab();
    delays->seInvestigationTime()->setValue(200);
    delays->sePreAlarmDuration()->setValue(100);
    delays->sePanelDelay(1)->setValue(300);
    ASSERT_EQ(delays->sePanelDelay(1)->value(), 300) << "600 s in the installation's own terms";

    TypeInstallerCode();
    QTest::mouseClick(FPage->tbtnL2Download(), Qt::LeftButton);
    ASSERT_FALSE(FPrompt.Dialogs().empty());
    const TMessageDialogRequest &warning = FPrompt.Dialogs().back();
    EXPECT_EQ(warning.Caption, "Warning (EN54)");
    EXPECT_EQ(warning.DlgType, mtWarning);
    for (const char *line : {"Zones Delays to Alarm are not aligned with the connected panel.",
                              "Programmable Alarm Delays: 2 (", ") 300 s", "Investigation Time: 200 s",
                              "Delay to Alarm duration: 100 s",
                              "Largest zone Delay to Alarm in the connected panel: 300 s", "Total: 800 s"})
        EXPECT_TRUE(warning.Text.contains(QString::fromLatin1(line))) << line << "\n" << warning.Text.toStdString();
    EXPECT_EQ(Writes(), 0u) << "nothing sent";
    EXPECT_FALSE(FWindow->Busy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
}

TEST_F(GeneralOptions, DelayEditsKeepTheLimitOf600s)
{
    ASSERT_NE(OpenOptions(Epanel_Variant::pvZR674H, "1.3.4", nullptr), nullptr);
    TDelaysThresholdsTab *delays = FPage->DelaysTab();
    // A zone of the installation with a delay to alarm of 200 s counts against the alarm delays.
    FPanel->Zone(3)->Prealarm = true;
    FPanel->Zone(3)->PrealarmDuration_s = 200;
    ShowTab(TFrameOpzioniGeneraliPage::tabDelaysThresholds);
    delays->sePreAlarmDuration()->setValue(0);
    delays->seInvestigationTime()->setValue(300);
    delays->sePanelDelay(0)->setValue(150);
    EXPECT_EQ(delays->sePanelDelay(0)->value(), 100);
    // The investigation time is held by the largest alarm delay and the zones.
    delays->seInvestigationTime()->setValue(400);
    EXPECT_EQ(delays->seInvestigationTime()->value(), 300);
    // The panel's own delay to alarm is held by the alarm delay and the investigation only.
    delays->sePreAlarmDuration()->setValue(300);
    EXPECT_EQ(delays->sePreAlarmDuration()->value(), 200);

    // Leaving the tab writes the page into the model and shows what it holds.
    ShowTab(TFrameOpzioniGeneraliPage::tabGeneral);
    EXPECT_EQ(FPanel->GetDelay(0)->DelayValue, 100);
    EXPECT_EQ(FPanel->Options()->InvestigationDelay, 300);

    struct SCase
    {
        int kind, alarm, investigation, prealarm, limit;
    };
    const SCase cases[] = {
        {1, 0, 300, 200, 100}, {1, 0, 295, 0, 300}, {1, 0, 296, 0, 300}, {1, 0, 294, 0, 310},
        {2, 310, 0, 100, 190}, {3, 100, 300, 0, 200}, {1, 0, 600, 100, -100},
    };
    for (const SCase &c : cases)
        EXPECT_EQ(DelayLimit(c.kind, c.alarm, c.investigation, c.prealarm), c.limit)
            << c.kind << " " << c.alarm << " " << c.investigation << " " << c.prealarm;
}

TEST_F(GeneralOptions, DdmBoundsNeverDecreaseAndTheArrowsKeepTheSetLeft)
{
    ASSERT_NE(OpenOptions(Epanel_Variant::pvZR674H, "1.3.4", nullptr), nullptr);
    ShowTab(TFrameOpzioniGeneraliPage::tabDelaysThresholds);
    TDelaysThresholdsTab *delays = FPage->DelaysTab();
    delays->seMax(1)->SetValue(2.0);
    delays->seMax(2)->SetValue(4.0);
    delays->seMax(3)->SetValue(6.0);
    delays->seMax(4)->SetValue(8.0);
    delays->seMax(2)->SetValue(7.0);
    EXPECT_DOUBLE_EQ(delays->seMax(3)->Value(), 7.0);
    EXPECT_DOUBLE_EQ(delays->seMax(4)->Value(), 8.0);
    delays->seMax(2)->SetValue(1.0);
    EXPECT_DOUBLE_EQ(delays->seMax(1)->Value(), 1.0);
    EXPECT_EQ(delays->lblMin(3)->text(), "1.0");
    delays->seMax(4)->SetValue(25.5);
    EXPECT_FALSE(delays->imgThr(5)->isHidden());

    // The arrows store the set left; a typed number does not.
    delays->eThresholdsSetName()->setText(QStringLiteral("KEPT"));
    QTest::mouseClick(delays->seDdmThresholdSetNew()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(FPanel->DDM_Thresholds(0)->name(), "KEPT");
    EXPECT_EQ(FPanel->DDM_Thresholds(0)->Thresholds[1], 10);
    delays->eThresholdsSetName()->setText(QStringLiteral("LOST"));
    delays->seDdmThresholdSetNew()->SetValue(1);
    EXPECT_EQ(FPanel->DDM_Thresholds(1)->name() == "LOST", false);
    EXPECT_EQ(delays->eThresholdsSetName()->text(), "KEPT");
}

TEST_F(GeneralOptions, AccessCodesAreShownOnlyWhenKnownAndChangedOnlyWithAnInstallersCode)
{
    ASSERT_NE(OpenOptions(Epanel_Variant::pvZR674H, "1.3.4", nullptr), nullptr);
    TZRPanelUser *main = FPanel->Installer(0);
    TZRPanelUser *second = FPanel->Installer(1);
    TZRPanelUser *user1 = FPanel->User(0);
    TZRPanelUser *user3 = FPanel->User(2);
    ASSERT_TRUE(main && second && user1 && user3);
    second->SetAccessCode(QStringLiteral("95555"));

    // A user's change needs the main installer's code, even when the second installer's is typed.
    FPrompt.QueueKeypadAnswer({mrOk, QStringLiteral("95555"), -1});
    DoubleClick(user3);
    ASSERT_FALSE(FPrompt.Dialogs().empty());
    EXPECT_EQ(FPrompt.Dialogs().back().Text, "Wrong Installer Password!");
    EXPECT_FALSE(user3->AccessCodeKnown());

    // The second installer proves itself with its own code; its known code is offered.
    FPrompt.QueueKeypadAnswer({mrOk, QStringLiteral("95555"), -1});
    FPrompt.QueueKeypadAnswer({mrCancel, QString(), -1});
    DoubleClick(second);
    const TPasswordKeypadRequest &secondKeypad = FPrompt.Keypads().back();
    EXPECT_EQ(secondKeypad.PasswordValue, "95555");
    EXPECT_EQ(secondKeypad.PasswordMask, "\\99999;_");
    EXPECT_EQ(secondKeypad.ComboItems.size(), 3);

    // The first user: only "Enabled"; its factory code is never offered.
    FPrompt.QueueKeypadAnswer({mrOk, main->AccessCode(), -1});
    FPrompt.QueueKeypadAnswer({mrCancel, QString(), -1});
    DoubleClick(user1);
    const TPasswordKeypadRequest &firstUser = FPrompt.Keypads().back();
    EXPECT_EQ(firstUser.Caption, "Change Password for User 1");
    EXPECT_EQ(firstUser.PasswordValue, "");
    EXPECT_EQ(firstUser.PasswordMask, "\\19999;_");
    ASSERT_EQ(firstUser.ComboItems.size(), 1);
    EXPECT_EQ(firstUser.ComboItems.front().Text, "Enabled");

    // No message ever carries a code.
    for (const TMessageDialogRequest &dialog : FPrompt.Dialogs())
        for (const QString &code : {main->AccessCode(), second->AccessCode()})
            EXPECT_FALSE(dialog.Text.contains(code)) << dialog.Text.toStdString();
}

TEST_F(GeneralOptions, TheFirmwareGatesOfEachVariant)
{
    struct SCase
    {
        Epanel_Variant variant;
        const char *version;
        bool outputsTab, timedWarning, notes, gateway, clients;
    };
    const SCase cases[] = {
        {Epanel_Variant::pvZR652H, "1.10", false, false, false, false, false},
        {Epanel_Variant::pvZR652H, "1.12", true, true, false, false, false},
        {Epanel_Variant::pvZR652H, "1.14.05", true, true, true, false, false},
        {Epanel_Variant::pvZR652L, "1.14.15", true, true, true, true, false},
        {Epanel_Variant::pvZR674H, "1.3", true, true, true, false, true},
        {Epanel_Variant::pvZR687H, "1.3.4", true, true, true, true, true},
    };
    for (const SCase &c : cases) {
        SCOPED_TRACE(std::string(PanelVariantToText(c.variant).toStdString()) + " " + c.version);
        ASSERT_NE(OpenOptions(c.variant, c.version, nullptr), nullptr);
        EXPECT_EQ(FPage->TabVisible(TFrameOpzioniGeneraliPage::tabOutputsGeneral), c.outputsTab);
        EXPECT_EQ(!FPage->DelaysTab()->seTimedWarningDuration()->isHidden(), c.timedWarning);
        ShowTab(TFrameOpzioniGeneraliPage::tabOutputsGeneral);
        EXPECT_EQ(!FPage->findChild<QGroupBox *>(QStringLiteral("grpNotesSounders"))->isHidden(), c.notes);
        EXPECT_EQ(!FPage->gbGSM()->isHidden(), c.gateway);
        EXPECT_EQ(!FPage->clbSlaves()->isHidden(), c.clients);
        EXPECT_EQ(!FPage->chkNetworkCommands()->isHidden(), c.clients);
        ASSERT_TRUE(FWindow->CloseInstallation(false));
    }
}

TEST_F(GeneralOptions, TheGatewayTakesThePlaceOfThePstnAndIpCommunicators)
{
    ASSERT_NE(OpenOptions(Epanel_Variant::pvZR687H, "1.3.4", nullptr), nullptr);
    ShowTab(TFrameOpzioniGeneraliPage::tabCommunicators);
    FPage->chkPSTNEnable()->setCheckState(Qt::Unchecked);
    FPage->chkIPEnable()->setCheckState(Qt::Unchecked);
    FPage->chkGSMEnable()->setEnabled(true);
    FPage->chkGSMEnable()->setCheckState(Qt::Unchecked);
    Click(FPage->chkGSMEnable());
    ASSERT_NE(FPage->chkGSMEnable()->checkState(), Qt::Unchecked);
    EXPECT_EQ(FPage->chkPSTNEnable()->checkState(), Qt::Unchecked);
    EXPECT_FALSE(FPage->chkPSTNEnable()->isEnabled());
    EXPECT_FALSE(FPage->chkIPEnable()->isEnabled());
}

// Loading the page sets the communicator boxes as the panel holds them and runs no click rule:
// a gateway enabled beside a PSTN board present is stored back as it was, and the boxes of that
// combination stay free for the user to settle it.
TEST_F(GeneralOptions, OpeningAndLeavingThePageKeepsTheCommunicatorPresences)
{
    FPanel = NewPanel(Epanel_Variant::pvZR687H, "1.3.4", nullptr);
    ASSERT_NE(FPanel, nullptr);
    ASSERT_NE(FPanel->CommunicatorPSTN(), nullptr);
    ASSERT_NE(FPanel->CommunicatorIP(), nullptr);
    FPanel->CommunicatorPSTN()->Presence = Epresence_Type::prtPRESENT_NOT_ENABLED;
    FPanel->CommunicatorIP()->Presence = Epresence_Type::prtNOT_PRESENT;
    FPanel->SetGatewayPresent(Epresence_Type::prtPRESENT_AND_ENABLED);
    FPage = Open<TFrameOpzioniGeneraliPage>(EswPage_Type::ptOPTIONS);
    ASSERT_NE(FPage, nullptr);
    ShowTab(TFrameOpzioniGeneraliPage::tabCommunicators);
    ASSERT_FALSE(FPage->gbGSM()->isHidden());
    EXPECT_EQ(FPage->chkGSMEnable()->checkState(), Qt::Checked);
    EXPECT_EQ(FPage->chkPSTNEnable()->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(FPage->chkIPEnable()->checkState(), Qt::Unchecked);
    EXPECT_TRUE(FPage->chkGSMEnable()->isEnabled());
    EXPECT_TRUE(FPage->chkPSTNEnable()->isEnabled());
    EXPECT_FALSE(FPage->chkIPEnable()->isEnabled()) << "the gateway holds the place of a communicator not there";
    EXPECT_FALSE(FPage->chkPSTNAlarms()->isEnabled()) << "a board present but not enabled reports nothing";

    // Leaving the page stores what it showed.
    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(0));
    EXPECT_EQ(FPanel->GatewayPresent(), Epresence_Type::prtPRESENT_AND_ENABLED);
    EXPECT_EQ(FPanel->CommunicatorPSTN()->Presence, Epresence_Type::prtPRESENT_NOT_ENABLED);
    EXPECT_EQ(FPanel->CommunicatorIP()->Presence, Epresence_Type::prtNOT_PRESENT);

    // The user settles it with a click: the gateway's rule takes the PSTN box away.
    FPage = Open<TFrameOpzioniGeneraliPage>(EswPage_Type::ptOPTIONS);
    ASSERT_NE(FPage, nullptr);
    ShowTab(TFrameOpzioniGeneraliPage::tabCommunicators);
    Click(FPage->chkGSMEnable());
    Click(FPage->chkGSMEnable());
    ASSERT_NE(FPage->chkGSMEnable()->checkState(), Qt::Unchecked);
    EXPECT_EQ(FPage->chkPSTNEnable()->checkState(), Qt::Unchecked);
    EXPECT_FALSE(FPage->chkPSTNEnable()->isEnabled());
}

// An active language out of range is reported once the page has loaded everything else, and
// the page goes on storing: tab changes write the controls back and sounder edits are kept.
TEST_F(GeneralOptions, AnActiveLanguageOutOfRangeIsReportedAndEditsStillReachTheModel)
{
    ASSERT_NE(OpenOptions(Epanel_Variant::pvZR687H, "1.3.4", nullptr), nullptr);
    ASSERT_TRUE(FPage->TabVisible(TFrameOpzioniGeneraliPage::tabOutputsGeneral));
    FPanel->SetActiveLanguage(uint8_t(FPanel->Languages().size() + 3));
    const size_t before = FPrompt.Dialogs().size();
    ShowTab(TFrameOpzioniGeneraliPage::tabCommunicators);
    const QString error = QStringLiteral("Active Language index is out of range! [%1]").arg(FPanel->ActiveLanguage());
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
    EXPECT_TRUE(FPrompt.Dialogs().back().Text.contains(error)) << FPrompt.Dialogs().back().Text.toStdString();

    // A tab change stores the general tab.
    ShowTab(TFrameOpzioniGeneraliPage::tabGeneral);
    const int mode = FPage->rgbMode(1)->isChecked() ? 2 : 1;
    Click(FPage->rgbMode(mode));
    ShowTab(TFrameOpzioniGeneraliPage::tabNetwork);
    EXPECT_EQ(int(FPanel->Options()->PanelWorkingMode), mode + 1);

    // A sounder edit is stored when the page is left.
    ShowTab(TFrameOpzioniGeneraliPage::tabOutputsGeneral);
    QComboBox *tone = FPage->CantaraSounderEventsFrames()[0]->Controls().cbbSounderTone;
    ASSERT_GE(tone->count(), 2);
    tone->setCurrentIndex(tone->currentIndex() == 0 ? 1 : 0);
    emit tone->activated(tone->currentIndex());
    const auto chosen = static_cast<ECantaraTone_Type>(tone->currentData().toInt());
    ASSERT_NE(FPanel->Options()->CantaraSndAlarm.Tone, chosen);
    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(0));
    EXPECT_EQ(FPanel->Options()->CantaraSndAlarm.Tone, chosen);
}

TEST(DayNightPicture, RidesAboveTheThumbRoundingHalvesToEven)
{
    struct SCase
    {
        int barLeft, barWidth, maximum, position, pictureWidth, left;
    };
    const SCase cases[] = {
        {0, 226, 200, 0, 24, 1},     // the thumb at the start: 13 px in, the picture centred on it
        {0, 226, 200, 200, 24, 201}, // at the end
        {10, 226, 200, 100, 24, 111},
        {0, 226, 200, 0, 25, 1},     // -12.5 rounds to -12
        {0, 226, 200, 1, 25, 1},     // -11.5 rounds to -12
        {0, 226, 200, 2, 25, 3},     // -10.5 rounds to -10
        {0, 1465, 1439, 720, 24, 721},
    };
    for (const SCase &c : cases)
        EXPECT_EQ(DayNightPictureLeft(c.barLeft, c.barWidth, c.maximum, c.position, c.pictureWidth), c.left)
            << c.position << " of " << c.maximum << ", picture " << c.pictureWidth;
}

TEST_F(GeneralOptions, TheSunAndTheMoonRideTheirBarsAndTheRemindersShowTheirState)
{
    // UL panels come from files only.
    FPanel = OpenMadeInstallation(Epanel_Variant::pvZR687UL, "1.3.4");
    ASSERT_NE(FPanel, nullptr);
    FPage = Open<TFrameOpzioniGeneraliPage>(EswPage_Type::ptOPTIONS);
    ASSERT_NE(FPage, nullptr);
    // The panel switches to day on its own, not to night.
    FPanel->Options()->SwNightToDayEnable = true;
    FPanel->Options()->SwDayToNightEnable = false;
    FPage->DataToForm();
    ShowTab(TFrameOpzioniGeneraliPage::tabGeneral);
    for (QLabel *picture : {FPage->imgSunrise(), FPage->imgSunset(), FPage->imgOn(), FPage->imgOff()}) {
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->pixmap().isNull()) << picture->objectName().toStdString();
    }
    ASSERT_EQ(FPage->HourScale().size(), 7u);
    EXPECT_EQ(FPage->HourScale().back()->text(), "24");

    // Day mode: no bar, no picture, no scale.
    Click(FPage->rgbMode(0));
    EXPECT_FALSE(FPage->imgSunrise()->isVisible());
    EXPECT_FALSE(FPage->imgSunset()->isVisible());
    EXPECT_FALSE(FPage->HourScale().front()->isVisible());

    // Automatic with the change to day: the sun over its bar's thumb, and the scale.
    Click(FPage->rgbMode(2));
    EXPECT_TRUE(FPage->imgSunrise()->isVisible());
    EXPECT_FALSE(FPage->imgSunset()->isVisible());
    for (QLabel *hour : FPage->HourScale())
        EXPECT_TRUE(hour->isVisible());
    QSlider *bar = FPage->tbSunriseTime();
    for (int minutes : {0, 6 * 60, 23 * 60 + 59}) {
        bar->setValue(minutes);
        const QPoint barAt = bar->mapTo(FPage->imgSunrise()->parentWidget(), QPoint(0, 0));
        EXPECT_EQ(FPage->imgSunrise()->x(),
                  DayNightPictureLeft(barAt.x(), bar->width(), bar->maximum(), minutes, FPage->imgSunrise()->width()));
        EXPECT_LT(FPage->imgSunrise()->geometry().bottom(), barAt.y()) << "above the bar";
    }

    // The reminders: off while none is enabled, on as soon as one is.
    ASSERT_TRUE(FPage->gbRetransmitFaults()->isVisible());
    for (int n = 1; n <= 3; ++n)
        FPage->chkReminder(n)->setChecked(false);
    EXPECT_TRUE(FPage->imgOff()->isVisible());
    EXPECT_FALSE(FPage->imgOn()->isVisible());
    Click(FPage->chkReminder(2));
    EXPECT_TRUE(FPage->imgOn()->isVisible());
    EXPECT_FALSE(FPage->imgOff()->isVisible());
}

// In real time the page is read-only, yet the day/night settings the panel holds stay in view:
// the bars, their times, the sun and the moon and the hour scale come back with the General tab
// after a visit to any other tab.
TEST_F(GeneralOptions, RealTimeKeepsTheDayNightBarsThroughTabChanges)
{
    ASSERT_NE(OpenOptions(Epanel_Variant::pvZR687H, "1.3.4", "ZR687H"), nullptr);
    TZRPanelOptions &options = *FPanel->Options();
    options.PanelWorkingMode = EpanelWorkingMode_Type::pwmAUTO;
    options.SwNightToDayEnable = true;
    options.SwDayToNightEnable = true;
    options.TimeNightToDay = QTime(6, 30);
    options.TimeDayToNight = QTime(21, 15);
    TPollingThread &poller = *FPanel->RtPollerThread();
    FPanel->InstallRtPollRoutine();
    ASSERT_TRUE(WaitUntil([&]() { return poller.ThreadStatus() == tsIDLING; }, 20000));
    ASSERT_TRUE(poller.SetPollPeriod_ms(400));
    // The idle thread first waits out the period it was built with: a command not taken within
    // three of the new periods is withdrawn, and asked again.
    ASSERT_TRUE(WaitUntil([&]() { return poller.SetCommand(tcRUN); }, 20000));
    ASSERT_EQ(poller.ThreadStatus(), tsRUNNING);
    FPage->DataToForm();

    const auto expectDayNightShown = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(FPage->rgbMode(2)->isEnabled()) << "read-only in real time";
        for (QWidget *shown : std::initializer_list<QWidget *>{FPage->tbSunriseTime(), FPage->tbSunsetTime(),
                                                               FPage->imgSunrise(), FPage->imgSunset()})
            EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
        for (QLabel *hour : FPage->HourScale())
            EXPECT_TRUE(hour->isVisible()) << hour->text().toStdString();
        EXPECT_EQ(FPage->tbSunriseTime()->value(), 6 * 60 + 30);
        EXPECT_EQ(FPage->tbSunsetTime()->value(), 21 * 60 + 15);
    };
    ShowTab(TFrameOpzioniGeneraliPage::tabGeneral);
    expectDayNightShown("on opening");
    for (TFrameOpzioniGeneraliPage::TTab other :
         {TFrameOpzioniGeneraliPage::tabUsers, TFrameOpzioniGeneraliPage::tabCommunicators,
          TFrameOpzioniGeneraliPage::tabDelaysThresholds}) {
        ShowTab(other);
        ShowTab(TFrameOpzioniGeneraliPage::tabGeneral);
        expectDayNightShown("back from another tab");
    }
    EXPECT_EQ(options.TimeNightToDay, QTime(6, 30)) << "nothing is written in real time";

    ASSERT_TRUE(WaitUntil([&]() { return poller.SetCommand(tcPAUSE); }, 20000));
}
