#include "pages/editors/sounder_event_editor.h"
#include "pages/editors/sounder_event_manager.h"
#include "pages/editors/tone_player.h"

#include "app/app_test_support.h"

#include "platform/application_configuration.h"
#include "platform/program_error.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

SByteSet Volumes(std::initializer_list<int> dBs)
{
    SByteSet set;
    for (int dB : dBs)
        set.set(static_cast<size_t>(dB));
    return set;
}

const SDeviceTonesSet_Type kAllTones = SDeviceTonesSet_Type::FromMask((1u << 18) - 1);

class SounderEventEditor : public CoreFixture
{
protected:
    // An editor over the events, filled as an embedding page fills it.
    std::unique_ptr<TFrameSounderEvent> Editor(std::initializer_list<TSoundEvent *> events, TTonePlayer *player = nullptr)
    {
        auto editor = std::make_unique<TFrameSounderEvent>(nullptr, player);
        for (TSoundEvent *event : events)
            editor->linkSoundEvent(event);
        editor->CaricaLingua();
        editor->DataToForm();
        editor->resize(600, TFrameSounderEvent::kRowHeight);
        editor->show();
        return editor;
    }
};

} // namespace

// The choices are those every linked device offers; a value the events do not share shows no
// value and is written back to none of them.
TEST_F(SounderEventEditor, SharedChoicesAndMixedValuesLeftAlone)
{
    TSound first{ECantaraTone_Type::st2TONE, 1, true, false, 1};
    TSound second{ECantaraTone_Type::stTEMPORAL_3, 3, true, false, 1};
    TSoundEvent a(&first, EGeneralEvent_Type::etALARM, 2, kAllTones, Volumes({90, 100}));
    TSoundEvent b(&second, EGeneralEvent_Type::etALARM, 1,
                  SDeviceTonesSet_Type{ECantaraTone_Type::st2TONE, ECantaraTone_Type::stTEMPORAL_3,
                                       ECantaraTone_Type::stCONTINUOUS_970},
                  Volumes({60, 70, 80, 90}));
    auto editor = Editor({&a, &b});
    const auto &c = editor->Controls();
    EXPECT_EQ(c.lblSounderEvent->text(), "Alarm");
    ASSERT_EQ(c.cbbSounderTone->count(), 3);
    EXPECT_EQ(c.cbbSounderTone->itemText(0), CantaraToneToText(ECantaraTone_Type::st2TONE));
    EXPECT_EQ(c.cbbSounderTone->currentIndex(), -1) << "the tones differ";
    EXPECT_EQ(editor->VolumeSteps_dB(), (std::vector<int>{90}));
    EXPECT_EQ(c.trckbrSounderVolume->maximum(), 0);
    EXPECT_FALSE(editor->VolumeDefinite()) << "the volumes differ";
    EXPECT_TRUE(c.pbxVolume->isHidden());
    // The smaller beacon: OFF and ON only.
    ASSERT_FALSE(c.pnlBeacon->isHidden());
    ASSERT_EQ(c.cbbBeaconIntensity->count(), 2);
    EXPECT_EQ(c.cbbBeaconIntensity->currentIndex(), 1);

    // The blink rate alone is changed: only it is written.
    c.cbbBlinkMode->setCurrentIndex(1);
    editor->FormToData();
    EXPECT_EQ(first.Tone, ECantaraTone_Type::st2TONE);
    EXPECT_EQ(second.Tone, ECantaraTone_Type::stTEMPORAL_3);
    EXPECT_EQ(first.Volume, 1);
    EXPECT_EQ(second.Volume, 3);
    EXPECT_TRUE(first.BlinkAtHighFreq);
    EXPECT_TRUE(second.BlinkAtHighFreq);

    // Entering the volume gives it the smallest shared step, which is then written.
    QTest::mouseClick(c.trckbrSounderVolume, Qt::LeftButton);
    EXPECT_TRUE(editor->VolumeDefinite());
    EXPECT_FALSE(c.pbxVolume->isHidden());
    EXPECT_EQ(c.pbxVolume->toolTip(), "90 dB");
    editor->FormToData();
    EXPECT_EQ(first.Volume, 0);
    EXPECT_EQ(second.Volume, 0);
}

TEST_F(SounderEventEditor, BeaconListsFollowTheBeaconLevels)
{
    TSound withBeacon{ECantaraTone_Type::stCONTINUOUS_850, 2, true, true, 2};
    TSound noBeacon{ECantaraTone_Type::stCONTINUOUS_850, 2, false, false, 0};
    TSoundEvent hi(&withBeacon, EGeneralEvent_Type::etWARNING, 2, kAllTones, Volumes({70, 80, 90}));
    TSoundEvent none(&noBeacon, EGeneralEvent_Type::etWARNING, 0, kAllTones, Volumes({70, 80, 90}));
    {
        auto editor = Editor({&hi});
        const auto &c = editor->Controls();
        EXPECT_EQ(c.lblSounderEvent->text(), "Warning");
        ASSERT_EQ(c.cbbBeaconIntensity->count(), 3);
        EXPECT_EQ(c.cbbBeaconIntensity->currentData().toInt(), 2);
        EXPECT_EQ(c.cbbBlinkMode->currentIndex(), 1);
        EXPECT_TRUE(c.cbbBlinkMode->isEnabled());
        EXPECT_EQ(c.trckbrSounderVolume->value(), 2);
        EXPECT_EQ(c.pbxVolume->toolTip(), "90 dB");
        // OFF: the blink rate is disabled and the beacon is written off.
        c.cbbBeaconIntensity->setCurrentIndex(0);
        EXPECT_FALSE(c.cbbBlinkMode->isEnabled());
        editor->FormToData();
        EXPECT_EQ(withBeacon.BlinkIntensity, 0);
        EXPECT_FALSE(withBeacon.Blink);
        EXPECT_EQ(withBeacon.Tone, ECantaraTone_Type::stCONTINUOUS_850);
        EXPECT_EQ(withBeacon.Volume, 2);
    }
    {
        // One device without a beacon hides the beacon for the whole selection.
        withBeacon.BlinkIntensity = 2;
        auto editor = Editor({&hi, &none});
        EXPECT_TRUE(editor->Controls().pnlBeacon->isHidden());
        editor->FormToData();
        EXPECT_EQ(withBeacon.BlinkIntensity, 2);
        EXPECT_EQ(noBeacon.BlinkIntensity, 0);
    }
}

TEST_F(SounderEventEditor, LinkingChecksTheEventTypeAndIndexes)
{
    TSound one, two, three;
    TSoundEvent alarm(&one, EGeneralEvent_Type::etALARM, 0, kAllTones, Volumes({80}));
    TSoundEvent alarm2(&two, EGeneralEvent_Type::etALARM, 0, kAllTones, Volumes({80}));
    TSoundEvent prealarm(&three, EGeneralEvent_Type::etPREALARM, 0, kAllTones, Volumes({80}));
    TFrameSounderEvent editor;
    editor.linkSoundEvent(&alarm);
    editor.linkSoundEvent(&alarm2);
    try {
        editor.linkSoundEvent(&prealarm);
        ADD_FAILURE() << "a delay-to-alarm event among alarm events";
    } catch (const EProgramError &error) {
        EXPECT_EQ(error.message(), "Wrong Event Type for sounder/beacon");
    }
    EXPECT_EQ(editor.linkedSoundEventsCount(), 2);
    EXPECT_EQ(editor.linkedSoundEvent(1), &alarm2);
    EXPECT_THROW(editor.linkedSoundEvent(2), EProgramError);
    ASSERT_NE(editor.TheManager(), nullptr);
    EXPECT_THROW(editor.TheManager()->VolumeDb(1), EProgramError) << "one step only";
    editor.CaricaLingua();
    EXPECT_EQ(editor.Controls().lblSounderEvent->text(), "Alarm");
}

// The previews are the program's own files beside it; a missing file or a machine without
// sound ends in a message, never a crash.
TEST_F(SounderEventEditor, TonePreviewsComeFromBesideTheProgram)
{
    const QString shipped = QStringLiteral(ZRC_SOURCE_DIR "/");
    for (int tone = 1; tone <= 17; ++tone) {
        const QString file = TTonePlayer::ToneFile(shipped, static_cast<ECantaraTone_Type>(tone));
        EXPECT_TRUE(file.endsWith(QStringLiteral("resources/Sounds/sounders/%1.wav").arg(tone - 1))) << tone;
        QFile wav(file);
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_TRUE(wav.read(4) == "RIFF") << tone;
    }
    EXPECT_TRUE(TTonePlayer::ToneFile(shipped, ECantaraTone_Type::stNONE).isEmpty());
    EXPECT_TRUE(TTonePlayer::ToneFile(shipped, static_cast<ECantaraTone_Type>(18)).isEmpty());

    // A program folder without the previews: the button says why nothing plays.
    TTonePlayer missing(FProgram.path());
    EXPECT_TRUE(missing.Play(ECantaraTone_Type::stNONE)) << "no tone plays nothing";
    TSound sound{ECantaraTone_Type::stYODALARM, 0, false, false, 0};
    TSoundEvent event(&sound, EGeneralEvent_Type::etALARM, 0, kAllTones, Volumes({80}));
    auto editor = Editor({&event}, &missing);
    QTest::mouseClick(editor->Controls().btnPlayTone, Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs()[0].DlgType, mtWarning);
    EXPECT_TRUE(FPrompt.Dialogs()[0].Text.startsWith("The tone cannot be played: ")) << FPrompt.Dialogs()[0].Text.toStdString();
    EXPECT_FALSE(missing.IsPlaying());

    // The shipped files: played where the machine has sound, a message where it has none.
    TTonePlayer player(shipped);
    auto second = Editor({&event}, &player);
    QTest::mouseClick(second->Controls().btnPlayTone, Qt::LeftButton);
    if (FPrompt.Dialogs().size() == 1u) {
        EXPECT_EQ(player.CurrentFile(), TTonePlayer::ToneFile(shipped, ECantaraTone_Type::stYODALARM));
        // A second press stops the preview.
        QTest::mouseClick(second->Controls().btnPlayTone, Qt::LeftButton);
        EXPECT_FALSE(player.IsPlaying());
    } else {
        EXPECT_TRUE(FPrompt.Dialogs().back().Text.contains(player.LastError()));
    }
    // Without a player the button does nothing.
    auto silent = Editor({&event});
    QTest::mouseClick(silent->Controls().btnPlayTone, Qt::LeftButton);
    EXPECT_LE(FPrompt.Dialogs().size(), 2u);
}
