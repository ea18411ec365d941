#include "utilities_test_support.h"

#include "pages/utilities/thumb_drive.h"

#include "pages/panel/pstn_page.h"
#include "pages/panel/voice_message_entry.h"

#include "family/files/audio_file.h"
#include "family/files/voice_audio.h"
#include "family/zr_pstn_communicator.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtEndian>

#include <cmath>
#include <numbers>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// A 16-bit stereo WAV at 44.1 kHz: one second of a 100 Hz hum, then one second of a 1 kHz
// tone, each at 60 % of full scale.
QByteArray TestToneWav(int rate = 44100, int channels = 2, int seconds = 2)
{
    QByteArray data;
    for (int i = 0; i < seconds * rate; ++i) {
        const double hz = i < rate ? 100.0 : 1000.0;
        const auto v = static_cast<int16_t>(std::lround(0.6 * 32767 * std::sin(2 * std::numbers::pi * hz * i / rate)));
        char sample[2];
        qToLittleEndian(v, sample);
        for (int c = 0; c < channels; ++c)
            data.append(sample, 2);
    }
    const auto le32 = [](uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        return QByteArray(b, 4);
    };
    const auto le16 = [](uint16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        return QByteArray(b, 2);
    };
    QByteArray wav = "RIFF" + le32(uint32_t(36 + data.size())) + "WAVEfmt " + le32(16) + le16(1) +
                     le16(uint16_t(channels)) + le32(uint32_t(rate)) + le32(uint32_t(rate * 2 * channels)) +
                     le16(uint16_t(2 * channels)) + le16(16) + "data" + le32(uint32_t(data.size()));
    return wav + data;
}

class VoiceMessages : public UtilitiesFixture
{
protected:
    void SetUp() override
    {
        UtilitiesFixture::SetUp();
        FFrame = New(ConfigurationOf(Epanel_Variant::pvZR652H));
        ASSERT_NE(FFrame, nullptr);
        FPanel = FFrame->selPanel();
        FPanel->InitPanelId(EBrand_Type::pbZIRVANDER, "1234");
        FPanel->CommunicatorPSTN()->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
        for (QTreeWidgetItemIterator it(FFrame->tvPanel()); *it; ++it)
            if (FFrame->PageOfNode((*it)->data(0, TFrameInstallation::kAbsoluteIndexRole).toInt()).first ==
                EswPage_Type::ptPSTN) {
                FFrame->SelectNode(*it);
                break;
            }
        FPage = qobject_cast<TFramePSTNPage *>(FFrame->frameShown());
        ASSERT_NE(FPage, nullptr);
        FPage->pcTabPages()->setCurrentIndex(TFramePSTNPage::tabMessages);
        ASSERT_TRUE(FFolder.isValid());
    }

    // Clicks the message's item (with Ctrl held to add it to the selection).
    TFramePSTNmessageEntry *SelectMessage(int message, bool add = false)
    {
        QTreeWidget *list = FPage->lvMessages();
        QTreeWidgetItem *item = list->topLevelItem(message);
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, add ? Qt::ControlModifier : Qt::KeyboardModifiers(),
                          list->visualItemRect(item).center());
        return FPage->TheFrameMexEntry();
    }

    QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = FFolder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static int Swing(const QByteArray &samples, int from, int to)
    {
        int most = 0;
        for (int i = from; i < to; ++i)
            most = std::max(most, std::abs(int(uint8_t(samples.at(i))) - 128));
        return most;
    }

    TFrameInstallation *FFrame = nullptr;
    TZRPanel *FPanel = nullptr;
    TFramePSTNPage *FPage = nullptr;
    QTemporaryDir FFolder;
};

} // namespace

TEST_F(VoiceMessages, AnImportedToneIsFilteredConvertedStoredAndExportedToTheThumbDrive)
{
    TZR640PSTN_VoxMex &message = *FPanel->CommunicatorPSTN()->VoiceMessage(2);
    TFramePSTNmessageEntry *editor = SelectMessage(2);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->gbAudio()->isVisible());
    EXPECT_FALSE(editor->btnPlay()->isEnabled());

    WhenFileDialog(WriteFile(QStringLiteral("tone.wav"), TestToneWav()));
    QTest::mouseClick(editor->btnImport(), Qt::LeftButton);
    ASSERT_FALSE(message.wavData.isEmpty()) << LastMessage().toStdString();

    // Stored as the board plays it: 8000 samples a second, 8 bits, one channel.
    SPcmSound stored;
    QString error;
    ASSERT_TRUE(ReadPcmWav(message.wavData, stored, error)) << error.toStdString();
    EXPECT_EQ(stored.sampleRate, 8000);
    EXPECT_EQ(stored.channels, 1);
    const QByteArray samples = TZR652AudioFile::SamplesOfWav(message.wavData, 100000);
    EXPECT_EQ(samples.size(), 16000);
    // The hum below the band is gone, the tone inside it stays.
    EXPECT_LE(Swing(samples, 1000, 8000), 3);
    EXPECT_GE(Swing(samples, 9000, 16000), 60);
    EXPECT_EQ(editor->lblAudioDataPresence()->text(), "PRESENT");
    EXPECT_TRUE(editor->btnPlay()->isEnabled());
    EXPECT_EQ(FPage->lvMessages()->topLevelItem(2)->text(2), "True");
    // Nothing went to the user's folders: the sound lives in memory.
    EXPECT_TRUE(QDir(QDir::homePath()).entryList({QStringLiteral("msg*.wav")}).isEmpty());

    // Exported to the voice file of a thumb drive.
    const QString root = AddDrive();
    TFrameUtilsPage *utilities = OpenUtilities(FFrame);
    ASSERT_NE(utilities, nullptr);
    utilities->pcTabPages()->setCurrentIndex(TFrameUtilsPage::tabThumbDrive);
    TFrameThumbDrive *tab = utilities->ThumbDriveFrame();
    QTest::mouseClick(tab->tbtnSaveToThumbDrive(), Qt::LeftButton);
    ClickBox(tab->chkIncludeAudio());
    WhenDriveChooser(root);
    QTest::mouseClick(tab->btnSelectThumbDriveSave(), Qt::LeftButton);
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    TZR652AudioFile file(uint8_t(FPanel->CommunicatorPSTN()->NUM_ENTRIES_MESSAGES()));
    ASSERT_TRUE(file.LoadFile(root + QStringLiteral("/F_audio/A1234A00.bin"))) << LastMessage().toStdString();
    EXPECT_EQ(file.Samples(2), samples);
    EXPECT_TRUE(file.Samples(3).isEmpty());
}

TEST_F(VoiceMessages, AFileThatHoldsNoSoundIsRefusedAndTheMessageKeepsItsAudio)
{
    TZR640PSTN_VoxMex &message = *FPanel->CommunicatorPSTN()->VoiceMessage(4);
    const QByteArray before = PanelVoiceWav(QByteArray(800, '\x90'));
    message.wavData = before;
    TFramePSTNmessageEntry *editor = SelectMessage(4);
    ASSERT_NE(editor, nullptr);
    for (const char *name : {"broken.wav", "broken.mp3"}) {
        const size_t dialogs = FPrompt.Dialogs().size();
        WhenFileDialog(WriteFile(QString::fromLatin1(name), QByteArray("RIFF\x10\x00\x00\x00WAVEjunkjunk", 20)));
        QTest::mouseClick(editor->btnImport(), Qt::LeftButton);
        ASSERT_EQ(FPrompt.Dialogs().size(), dialogs + 1) << name;
        EXPECT_TRUE(LastMessage().startsWith("Unable to load the audio file")) << name;
        EXPECT_TRUE(LastMessage().contains(name));
        EXPECT_EQ(message.wavData, before) << name;
    }

    // A message that must keep a sound cannot be ejected.
    EXPECT_FALSE(editor->btnEject()->isEnabled());

    // Eject asks first; only Yes empties the message.
    TZR640PSTN_VoxMex &free = *FPanel->CommunicatorPSTN()->VoiceMessage(10);
    free.wavData = before;
    editor = SelectMessage(10);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->btnEject()->isEnabled());
    FPrompt.QueueDialogAnswer(mrNo);
    QTest::mouseClick(editor->btnEject(), Qt::LeftButton);
    EXPECT_TRUE(LastMessage().startsWith("This operation will delete the stored audio message."));
    EXPECT_EQ(free.wavData, before);
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(editor->btnEject(), Qt::LeftButton);
    EXPECT_TRUE(free.wavData.isEmpty());
    EXPECT_EQ(editor->lblAudioDataPresence()->text(), "NOT PRESENT");
}

TEST_F(VoiceMessages, WithoutAnAudioInputARecordingLeavesTheMessageAsItWas)
{
    TZR640PSTN_VoxMex &message = *FPanel->CommunicatorPSTN()->VoiceMessage(5);
    TFramePSTNmessageEntry *editor = SelectMessage(5);
    ASSERT_NE(editor, nullptr);
    // The test machine may or may not have a microphone; either way nothing breaks, and
    // without one nothing is stored.
    QTest::mouseClick(editor->btnRec(), Qt::LeftButton);
    if (!editor->Recording()) {
        EXPECT_TRUE(message.wavData.isEmpty());
        return;
    }
    FPrompt.QueueDialogAnswer(mrOk);
    QTest::mouseClick(editor->btnStop(), Qt::LeftButton);
    EXPECT_FALSE(editor->Recording());
}

TEST_F(VoiceMessages, SeveralMessagesGetOneSoundCutToTheShortestOfThem)
{
    TZR640Pstn &pstn = *FPanel->CommunicatorPSTN();
    ASSERT_GT(pstn.VoiceMessage(0)->maxDuration_ms, pstn.VoiceMessage(9)->maxDuration_ms);
    SelectMessage(0);
    TFramePSTNmessageEntry *editor = SelectMessage(9, true);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->linkedMexEntryCount(), 2);
    EXPECT_EQ(editor->MaxRecordDuration(), pstn.VoiceMessage(9)->maxDuration_ms);
    // Eight seconds of 8 kHz mono: longer than the shorter message may hold.
    WhenFileDialog(WriteFile(QStringLiteral("long.wav"), TestToneWav(8000, 1, 8)));
    QTest::mouseClick(editor->btnImport(), Qt::LeftButton);
    const QByteArray samples = TZR652AudioFile::SamplesOfWav(pstn.VoiceMessage(9)->wavData, 1000000);
    EXPECT_EQ(samples.size(), pstn.VoiceMessage(9)->maxDuration_ms * 8);
    EXPECT_EQ(pstn.VoiceMessage(0)->wavData, pstn.VoiceMessage(9)->wavData);
}
