// The panel-wide sounder defaults on the general options page: the rows each model and firmware
// offers, what a user's edit writes and what it leaves alone, and an edit carried through save,
// reopen, Send All and Read All against the simulated panel.

#include "tests/pages/panel/panel_page_rig.h"

#include "pages/editors/sounder_event_editor.h"
#include "pages/editors/tone_player.h"
#include "pages/panel/general_options_page.h"

#include "family/zr_panel_parts.h"

#include "platform/link/polling_thread.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSlider>

#include <algorithm>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// The main window, answering the file chooser of Save as from a queue.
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

using TFrames = std::vector<std::unique_ptr<TFrameSounderEvent>>;

class GeneralOptionsSounders : public MainWindowRig
{
protected:
    void SetUp() override
    {
        MainWindowRig::SetUp();
        FWindow = std::make_unique<TScriptedMain>(*FCore);
        FWindow->resize(1280, 800);
        FWindow->show();
    }

    TScriptedMain &Window() { return static_cast<TScriptedMain &>(*FWindow); }

    // The options node of the tree, opened as a click opens it, on its general outputs tab.
    static TFrameOpzioniGeneraliPage *OpenOutputsTab(TFrameInstallation *frame)
    {
        for (QTreeWidgetItemIterator it(frame->tvPanel()); *it; ++it)
            if (frame->PageOfNode((*it)->data(0, TFrameInstallation::kAbsoluteIndexRole).toInt()).first ==
                EswPage_Type::ptOPTIONS) {
                frame->SelectNode(*it);
                auto *page = qobject_cast<TFrameOpzioniGeneraliPage *>(frame->frameShown());
                if (page)
                    page->pcTabPages()->setCurrentIndex(TFrameOpzioniGeneraliPage::tabOutputsGeneral);
                QCoreApplication::processEvents();
                return page;
            }
        return nullptr;
    }

    static QStringList Items(const QComboBox *combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    static QStringList ToneTexts(std::initializer_list<ECantaraTone_Type> without)
    {
        QStringList texts;
        for (int t = 0; t < 18; ++t) {
            const auto tone = static_cast<ECantaraTone_Type>(t);
            if (std::find(without.begin(), without.end(), tone) == without.end())
                texts << CantaraToneToText(tone);
        }
        return texts;
    }

    // A key pressed on a control, as the user does with the keyboard.
    static void Key(QWidget *control, Qt::Key key)
    {
        ASSERT_TRUE(control->isVisible());
        ASSERT_TRUE(control->isEnabled());
        control->setFocus();
        QTest::keyClick(control, key);
    }
};

} // namespace

// Each model and firmware gets its rows with the wall and base sounders' own tones, volume steps
// and beacon levels, showing the panel's stored defaults; the play button previews the chosen
// tone through the page's player.
TEST_F(GeneralOptionsSounders, EachModelShowsItsWallAndBaseDefaults)
{
    struct SCase
    {
        Epanel_Variant variant;
        const char *firmware;
        QStringList intensities;
    };
    const SCase cases[] = {
        {Epanel_Variant::pvZR652L, "1.14.15", {"OFF", "ON", "HI"}},
        {Epanel_Variant::pvZR652H, "1.12", {"OFF", "ON"}},
        {Epanel_Variant::pvZR687H, nullptr, {"OFF", "ON", "HI"}},
    };
    const QStringList wallTones = ToneTexts({ECantaraTone_Type::stNONE, ECantaraTone_Type::stAUSTRALIAN_SOUND});
    const QStringList baseTones = ToneTexts(
        {ECantaraTone_Type::stNONE, ECantaraTone_Type::stTEMPORAL_3, ECantaraTone_Type::stCONTINUOUS_850});
    for (const SCase &c : cases) {
        SCOPED_TRACE(PanelVariantToText(c.variant).toStdString() + " " + (c.firmware ? c.firmware : "last"));
        TFrameInstallation *frame = NewInstallation(ManagedRow(c.variant, c.firmware));
        ASSERT_NE(frame, nullptr);
        TZRPanelOptions &o = *frame->selPanel()->Options();
        o.CantaraSndAlarm = {ECantaraTone_Type::stBS_1HZ_SWEEP, 1, true, true, 1};
        o.CantaraSndPrealarm = {ECantaraTone_Type::stTEMPORAL_3, 0, false, false, 0};
        o.CantaraSndWarning = {ECantaraTone_Type::st2TONE, 0, true, false, 1};
        o.AvBaseSndAlarm = {ECantaraTone_Type::stYODALARM, 2, true, false, 1};
        o.AvBaseSndPrealarm = {ECantaraTone_Type::stCONTINUOUS_850, 3, false, false, 0};
        o.AvBaseSndWarning = {ECantaraTone_Type::stCONTINUOUS_970, 0, true, true, 1};
        TFrameOpzioniGeneraliPage *page = OpenOutputsTab(frame);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->TabVisible(TFrameOpzioniGeneraliPage::tabOutputsGeneral));

        for (int t = 0; t < 6; ++t) {
            EXPECT_TRUE(page->lblSounderColumn(t)->isVisible()) << t;
            EXPECT_EQ(page->lblSounderColumn(t)->text(), (QStringList{"Tone", "Volume", "Beacon"}[t % 3]));
        }
        // The titles stand over their columns.
        const auto &first = page->CantaraSounderEventsFrames().front()->Controls();
        EXPECT_EQ(page->lblSounderColumn(0)->mapToGlobal(QPoint()).x(), first.cbbSounderTone->mapToGlobal(QPoint()).x());
        EXPECT_EQ(page->lblSounderColumn(2)->mapToGlobal(QPoint()).x(), first.pnlBeacon->mapToGlobal(QPoint()).x());

        struct SRow
        {
            const TFrames &frames;
            QStringList tones;
            std::vector<int> steps;
            QStringList shownTones;
            std::vector<int> shownVolumes;
            QStringList shownIntensities;
        };
        const SRow groups[] = {
            {page->CantaraSounderEventsFrames(), wallTones, {90, 100},
             {"BS 1Hz Sweep", "Temporal 3", "2 Tone"}, {1, 0, 0}, {"ON", "OFF", "ON"}},
            // The base sounders have no Continuous 850: no tone shows for the delay to alarm.
            {page->AvBaseSounderEventsFrames(), baseTones, {60, 70, 80, 90},
             {"Yodalarm", "", "Continuous 970"}, {2, 3, 0}, {"ON", "OFF", "ON"}},
        };
        for (const SRow &g : groups) {
            ASSERT_EQ(g.frames.size(), 3u);
            for (int e = 0; e < 3; ++e) {
                SCOPED_TRACE(e);
                const TFrameSounderEvent &row = *g.frames[size_t(e)];
                const auto &rc = row.Controls();
                EXPECT_TRUE(row.isVisible());
                EXPECT_EQ(rc.lblSounderEvent->text(), (QStringList{"Alarm", "Delay to Alarm", "Warning"}[e]));
                EXPECT_EQ(Items(rc.cbbSounderTone), g.tones);
                EXPECT_EQ(rc.cbbSounderTone->currentText(), g.shownTones[e]);
                EXPECT_EQ(row.VolumeSteps_dB(), g.steps);
                EXPECT_EQ(rc.trckbrSounderVolume->maximum(), int(g.steps.size()) - 1);
                EXPECT_EQ(rc.trckbrSounderVolume->value(), g.shownVolumes[size_t(e)]);
                EXPECT_TRUE(rc.pnlBeacon->isVisible());
                EXPECT_EQ(Items(rc.cbbBeaconIntensity), c.intensities);
                EXPECT_EQ(rc.cbbBeaconIntensity->currentText(), g.shownIntensities[e]);
            }
        }

        // The preview plays the chosen tone's file through the page's player, or tells why not.
        TTonePlayer *player = page->TonePlayer();
        ASSERT_NE(player, nullptr);
        const size_t told = FPrompt.Dialogs().size();
        QTest::mouseClick(page->AvBaseSounderEventsFrames()[0]->Controls().btnPlayTone, Qt::LeftButton);
        if (FPrompt.Dialogs().size() == told) {
            EXPECT_EQ(player->CurrentFile(), player->ToneFile(ECantaraTone_Type::stYODALARM));
            QTest::mouseClick(page->AvBaseSounderEventsFrames()[0]->Controls().btnPlayTone, Qt::LeftButton);
            EXPECT_FALSE(player->IsPlaying());
        } else {
            EXPECT_TRUE(FPrompt.Dialogs().back().Text.contains(player->LastError()));
        }
        ASSERT_TRUE(FWindow->CloseInstallation(false));
    }

    // Firmware older than the panel-wide defaults has no such tab and no rows.
    TFrameInstallation *old = NewInstallation(ManagedRow(Epanel_Variant::pvZR652H, "1.10"));
    ASSERT_NE(old, nullptr);
    TFrameOpzioniGeneraliPage *page = OpenOutputsTab(old);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->TabVisible(TFrameOpzioniGeneraliPage::tabOutputsGeneral));
    EXPECT_TRUE(page->CantaraSounderEventsFrames().empty());
    EXPECT_TRUE(page->AvBaseSounderEventsFrames().empty());
}

// Leaving the tab writes what the user changed, into that event only; a row left alone keeps
// even what its controls cannot show (a tone or intensity the firmware's list lacks, a
// blinking flag its intensity does not tell).
TEST_F(GeneralOptionsSounders, OnlyTheRowsTheUserChangedAreWritten)
{
    TFrameInstallation *frame = NewInstallation(ManagedRow(Epanel_Variant::pvZR652H, "1.12"));
    ASSERT_NE(frame, nullptr);
    TZRPanelOptions &o = *frame->selPanel()->Options();
    const TSound australian{ECantaraTone_Type::stAUSTRALIAN_SOUND, 1, true, true, 2};
    const TSound odd{ECantaraTone_Type::st2TONE, 7, true, false, 0};
    o.CantaraSndAlarm = australian;
    o.CantaraSndWarning = odd;
    o.AvBaseSndPrealarm = {ECantaraTone_Type::stDUTCH_SLOW_WHOOP, 0, false, false, 0};
    const TSound wallPrealarm = o.CantaraSndPrealarm;
    const TSound baseAlarm = o.AvBaseSndAlarm;
    const TSound baseWarning = o.AvBaseSndWarning;
    TFrameOpzioniGeneraliPage *page = OpenOutputsTab(frame);
    ASSERT_NE(page, nullptr);
    const auto &alarm = page->CantaraSounderEventsFrames()[0]->Controls();
    EXPECT_EQ(alarm.cbbSounderTone->currentIndex(), -1) << "no wall sounder plays that tone";
    EXPECT_EQ(alarm.cbbBeaconIntensity->currentIndex(), -1) << "this firmware has no high intensity";
    EXPECT_FALSE(page->CantaraSounderEventsFrames()[2]->VolumeDefinite()) << "no eighth volume step";

    page->pcTabPages()->setCurrentIndex(TFrameOpzioniGeneraliPage::tabGeneral);
    page->pcTabPages()->setCurrentIndex(TFrameOpzioniGeneraliPage::tabOutputsGeneral);
    EXPECT_EQ(o.CantaraSndAlarm, australian);
    EXPECT_EQ(o.CantaraSndWarning, odd);

    // The base delay to alarm: the next tone, the loudest step, the beacon on at 1.0 Hz.
    const auto &prealarm = page->AvBaseSounderEventsFrames()[1]->Controls();
    Key(prealarm.cbbSounderTone, Qt::Key_Down);
    Key(prealarm.trckbrSounderVolume, Qt::Key_End);
    Key(prealarm.cbbBeaconIntensity, Qt::Key_Down);
    Key(prealarm.cbbBlinkMode, Qt::Key_Down);
    page->pcTabPages()->setCurrentIndex(TFrameOpzioniGeneraliPage::tabGeneral);
    const TSound wanted{ECantaraTone_Type::st7HZ_FAST_SWEEP, 3, true, true, 1};
    EXPECT_EQ(o.AvBaseSndPrealarm, wanted);
    EXPECT_EQ(o.CantaraSndAlarm, australian);
    EXPECT_EQ(o.CantaraSndWarning, odd);
    EXPECT_EQ(o.CantaraSndPrealarm, wallPrealarm);
    EXPECT_EQ(o.AvBaseSndAlarm, baseAlarm);
    EXPECT_EQ(o.AvBaseSndWarning, baseWarning);
}

// An edit survives save and reopen of the installation, goes to the panel with Send All and
// comes back with Read All.
TEST_F(GeneralOptionsSounders, AnEditSurvivesSaveReopenSendAllAndReadAll)
{
    const TZRPanelConfigurationElement &row = ManagedRow(Epanel_Variant::pvZR687H);
    StartPanel("ZR687H", row);
    TFrameInstallation *frame = NewInstallation(row);
    ASSERT_NE(frame, nullptr);
    TFrameOpzioniGeneraliPage *page = OpenOutputsTab(frame);
    ASSERT_NE(page, nullptr);
    // The wall warning: two tones on, the lower step, the beacon high.
    const auto &wall = page->CantaraSounderEventsFrames()[2]->Controls();
    wall.cbbSounderTone->setCurrentIndex(0);
    Key(wall.cbbSounderTone, Qt::Key_Down);
    Key(wall.cbbSounderTone, Qt::Key_Down);
    Key(wall.trckbrSounderVolume, Qt::Key_Home);
    Key(wall.cbbBeaconIntensity, Qt::Key_End);
    // The base alarm: Yodalarm at 80 dB.
    const auto &base = page->AvBaseSounderEventsFrames()[0]->Controls();
    base.cbbSounderTone->setCurrentIndex(base.cbbSounderTone->findText(QStringLiteral("Alternating")));
    Key(base.cbbSounderTone, Qt::Key_Down);
    Key(base.trckbrSounderVolume, Qt::Key_Home);
    Key(base.trckbrSounderVolume, Qt::Key_Right);
    Key(base.trckbrSounderVolume, Qt::Key_Right);
    page->pcTabPages()->setCurrentIndex(TFrameOpzioniGeneraliPage::tabGeneral);
    const TZRPanelOptions *o = frame->selPanel()->Options();
    const ECantaraTone_Type wallTone = static_cast<ECantaraTone_Type>(wall.cbbSounderTone->itemData(2).toInt());
    EXPECT_EQ(o->CantaraSndWarning.Tone, wallTone);
    EXPECT_EQ(o->CantaraSndWarning.Volume, 0);
    EXPECT_EQ(o->CantaraSndWarning.BlinkIntensity, 2);
    EXPECT_TRUE(o->CantaraSndWarning.Blink);
    EXPECT_EQ(o->AvBaseSndAlarm.Tone, ECantaraTone_Type::stYODALARM);
    EXPECT_EQ(o->AvBaseSndAlarm.Volume, 2);
    const TSound wallWarning = o->CantaraSndWarning;
    const TSound baseAlarm = o->AvBaseSndAlarm;

    // Saved, closed and opened again: the rows show the edit.
    const QString file = FFiles.path() + QStringLiteral("/sounders.zri");
    Window().SaveAnswers = {file};
    ASSERT_TRUE(Window().SaveInstallationAs());
    ASSERT_TRUE(FWindow->CloseInstallation(false));
    ASSERT_TRUE(Window().Open(file));
    frame = FWindow->Frame(FWindow->Installations()->currentIndex());
    ASSERT_NE(frame, nullptr);
    frame->SetTransferWaits(0, 0);
    page = OpenOutputsTab(frame);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->CantaraSounderEventsFrames()[2]->Controls().cbbSounderTone->currentIndex(), 2);
    EXPECT_EQ(page->CantaraSounderEventsFrames()[2]->Controls().cbbBeaconIntensity->currentText(), "HI");
    EXPECT_EQ(page->AvBaseSounderEventsFrames()[0]->Controls().cbbSounderTone->currentText(), "Yodalarm");
    EXPECT_EQ(page->AvBaseSounderEventsFrames()[0]->Controls().pbxVolume->toolTip(), "80 dB");
    TZRPanel &panel = *frame->selPanel();
    EXPECT_EQ(panel.Options()->CantaraSndWarning, wallWarning);
    EXPECT_EQ(panel.Options()->AvBaseSndAlarm, baseAlarm);

    // Send All, then the installation forgets and Read All brings the panel's values back.
    ASSERT_EQ(SetSerialLinkAndTest(frame), 0);
    const size_t told = FPrompt.Dialogs().size();
    TypeInstallerCode();
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(frame->tbtnDownloadAll(), Qt::LeftButton);
    ASSERT_EQ(DialogTexts(told), std::vector<QString>{"Do you want to send all the configuration to the panel?"});
    EXPECT_FALSE(FWindow->Busy());
    panel.Options()->CantaraSndWarning = {ECantaraTone_Type::stDUTCH_SLOW_WHOOP, 1, false, false, 0};
    panel.Options()->AvBaseSndAlarm = {ECantaraTone_Type::stDUTCH_SLOW_WHOOP, 0, false, false, 0};
    TypeInstallerCode();
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(frame->tbtnUplloadAll(), Qt::LeftButton);
    ASSERT_EQ(DialogTexts(told + 1),
              std::vector<QString>{"Do you want to Upload all the configuration from the connected panel?"});
    EXPECT_FALSE(FWindow->Busy());
    EXPECT_EQ(panel.Options()->CantaraSndWarning, wallWarning);
    EXPECT_EQ(panel.Options()->AvBaseSndAlarm, baseAlarm);
    page = OpenOutputsTab(frame);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->CantaraSounderEventsFrames()[2]->Controls().cbbBeaconIntensity->currentText(), "HI");
    EXPECT_EQ(page->AvBaseSounderEventsFrames()[0]->Controls().cbbSounderTone->currentText(), "Yodalarm");
}

// In real time the rows show the defaults but take no change.
TEST_F(GeneralOptionsSounders, RealTimeShowsTheDefaultsButTakesNoChange)
{
    const TZRPanelConfigurationElement &row = ManagedRow(Epanel_Variant::pvZR687H);
    StartPanel("ZR687H", row);
    TFrameInstallation *frame = NewInstallation(row);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(SetSerialLinkAndTest(frame), 0);
    TZRPanel &panel = *frame->selPanel();
    TPollingThread &poller = *panel.RtPollerThread();
    panel.InstallRtPollRoutine();
    ASSERT_TRUE(WaitUntil([&]() { return poller.ThreadStatus() == tsIDLING; }, 20000));
    ASSERT_TRUE(poller.SetPollPeriod_ms(400));
    // The idle thread first waits out the period it was built with: a command not taken within
    // three of the new periods is withdrawn, and asked again.
    ASSERT_TRUE(WaitUntil([&]() { return poller.SetCommand(tcRUN); }, 20000));

    const TSound alarm = panel.Options()->CantaraSndAlarm;
    TFrameOpzioniGeneraliPage *page = OpenOutputsTab(frame);
    ASSERT_NE(page, nullptr);
    TFrameSounderEvent &wall = *page->CantaraSounderEventsFrames()[0];
    EXPECT_EQ(wall.Controls().cbbSounderTone->currentData().toInt(), int(alarm.Tone));
    EXPECT_FALSE(wall.isEnabled());
    EXPECT_FALSE(page->AvBaseSounderEventsFrames()[2]->isEnabled());
    // A change that reaches the controls anyway is not saved.
    QComboBox *tone = wall.Controls().cbbSounderTone;
    tone->setCurrentIndex((tone->currentIndex() + 1) % tone->count());
    emit tone->activated(tone->currentIndex());
    page->pcTabPages()->setCurrentIndex(TFrameOpzioniGeneraliPage::tabGeneral);
    EXPECT_EQ(panel.Options()->CantaraSndAlarm, alarm);

    ASSERT_TRUE(WaitUntil([&]() { return poller.SetCommand(tcPAUSE); }, 20000));
}
