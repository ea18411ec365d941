/*
 * Tests the voice message editor on the PSTN page: importing WAV and MP3 files, refusing files
 * that hold no sound, ejecting, recording, sharing one sound between several messages, and
 * exporting the audio to a thumb drive. Helpers build test sound in memory: a two-part WAV,
 * hand-written silent MP3 frames, and raw tones in a recording's own sample format. Swing measures
 * how far the stored 8-bit samples stray from their midpoint, which shows whether the band filter
 * removed or kept a tone. The fixture makes a ZR652H installation, sets the panel id, enables its
 * PSTN communicator and opens the messages tab, and SelectMessage clicks list items the way a user
 * does. The last test reruns a disabled test in a child process that is given a media backend that
 * does not exist.
 */
#include "utilities_test_support.h"

#include "pages/utilities/thumb_drive.h"

#include "pages/panel/pstn_page.h"
#include "pages/panel/voice_message_entry.h"

#include "family/files/audio_file.h"
#include "family/files/voice_audio.h"
#include "family/zr_pstn_communicator.h"

#include "ui/installation_services.h"

#include <QApplication>
#include <QAudioFormat>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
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
    // The sample data is built first, because the header has to carry its size.
    QByteArray data;
    for (int i = 0; i < seconds * rate; ++i) {
        // The first `rate` samples, one second, carry the hum, and every later sample carries the
        // tone.
        const double hz = i < rate ? 100.0 : 1000.0;
        // The peak is 0.6 × 32767 ≈ 19660, and lround rounds to the nearest integer, so the sine
        // is symmetric around zero.
        const auto v = static_cast<int16_t>(std::lround(0.6 * 32767 * std::sin(2 * std::numbers::pi * hz * i / rate)));
        char sample[2];
        qToLittleEndian(v, sample);
        // Stereo and other multi-channel output gets the same sample in each channel of a frame.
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
    // A standard 44-byte PCM WAV header. The RIFF size is the 36 header bytes after that field
    // plus the data. The byte rate is rate × 2 bytes × channels, and the block align is 2 ×
    // channels. With the defaults the data is 2 × 44100 × 2 × 2 = 352800 bytes.
    QByteArray wav = "RIFF" + le32(uint32_t(36 + data.size())) + "WAVEfmt " + le32(16) + le16(1) +
                     le16(uint16_t(channels)) + le32(uint32_t(rate)) + le32(uint32_t(rate * 2 * channels)) +
                     le16(uint16_t(2 * channels)) + le16(16) + "data" + le32(uint32_t(data.size()));
    return wav + data;
}

// Silence as MPEG-1 Layer III, written by hand: mono frames at 48 kHz and 32 kbit/s, 96 bytes
// each (1152 samples, 24 ms), whose side information codes no spectral values at all.
QByteArray SilentMp3(int frames)
{
    QByteArray frame(96, '\0');
    // Sync, MPEG-1, Layer III, no CRC; 32 kbit/s, 48 kHz, no padding; single channel.
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x14);
    frame[3] = char(0xC0);
    // The same frame is repeated: 42 frames × 1152 samples ÷ 48000 Hz = 1.008 s, which the MP3
    // tests count on.
    return frame.repeated(frames);
}

// ms of a tone at 60 % of full scale, in the sample format and the channels a recording
// delivers them.
QByteArray RecordedTone(const QAudioFormat &format, double hz, int ms)
{
    QByteArray bytes;
    const int rate = format.sampleRate();
    // The frame count is rate × ms ÷ 1000, computed in 64 bits: 8000 Hz for 1500 ms gives 12000
    // frames.
    for (qint64 i = 0; i < qint64(rate) * ms / 1000; ++i) {
        const double v = 0.6 * std::sin(2 * std::numbers::pi * hz * double(i) / rate);
        // Four bytes hold a float, and only the first bytesPerSample of them are appended: 2 for
        // Int16 and 4 for Float.
        char sample[4];
        int size = format.bytesPerSample();
        switch (format.sampleFormat()) {
        case QAudioFormat::Int16: qToLittleEndian(int16_t(std::lround(v * 32767)), sample); break;
        case QAudioFormat::Float: qToLittleEndian(float(v), sample); break;
        // Any other format records a test failure and returns no bytes.
        default: ADD_FAILURE() << "no such recording format in this test"; return {};
        }
        for (int c = 0; c < format.channelCount(); ++c)
            bytes.append(sample, size);
    }
    return bytes;
}

// Only rate, channel count and sample format are set; bytesPerSample used by RecordedTone is
// derived from the sample format.
QAudioFormat RecordingFormat(int rate, int channels, QAudioFormat::SampleFormat sampleFormat)
{
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(channels);
    format.setSampleFormat(sampleFormat);
    return format;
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
        // The id "1234" appears in the voice file name that the export test reads from the drive.
        FPanel->InitPanelId(EBrand_Type::pbZIRVANDER, "1234");
        FPanel->CommunicatorPSTN()->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
        // Finds the tree node whose page is the PSTN page by mapping each node's absolute index
        // through PageOfNode, then clicks it.
        for (QTreeWidgetItemIterator it(FFrame->tvPanel()); *it; ++it)
            if (FFrame->PageOfNode((*it)->data(0, TFrameInstallation::kAbsoluteIndexRole).toInt()).first ==
                EswPage_Type::ptPSTN) {
                FFrame->SelectNode(*it);
                break;
            }
        FPage = qobject_cast<TFramePSTNPage *>(FFrame->frameShown());
        ASSERT_NE(FPage, nullptr);
        // SelectMessage clicks items in this tab's message list.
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
        // Scrolls first so that the item's rectangle lies in the viewport before the click lands
        // on its centre.
        list->scrollToItem(item);
        // Ctrl extends the selection; a plain click replaces it. The editor returned is the one
        // the page shows for the selection as it is after the click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, add ? Qt::ControlModifier : Qt::KeyboardModifiers(),
                          list->visualItemRect(item).center());
        return FPage->TheFrameMexEntry();
    }

    // Writes into the fixture's temporary folder. A failed open is recorded as a test failure, but
    // the path is returned anyway.
    QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = FFolder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Returns the largest distance from 128, the midpoint of unsigned 8-bit samples, over samples
    // [from, to). Silence gives 0, and a tone at 60 % of full scale gives about 76.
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
    // Message 2 starts without audio, so Play is disabled until the import.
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
    // The stored WAV is parsed back to check its format rather than compared byte for byte.
    ASSERT_TRUE(ReadPcmWav(message.wavData, stored, error)) << error.toStdString();
    EXPECT_EQ(stored.sampleRate, 8000);
    EXPECT_EQ(stored.channels, 1);
    const QByteArray samples = TZR652AudioFile::SamplesOfWav(message.wavData, 100000);
    // Two seconds at 8000 samples a second gives 16000 samples.
    EXPECT_EQ(samples.size(), 16000);
    // The hum below the band is gone, the tone inside it stays.
    EXPECT_LE(Swing(samples, 1000, 8000), 3);
    // Samples 9000 to 16000 lie inside the second second, which held the 1 kHz tone.
    EXPECT_GE(Swing(samples, 9000, 16000), 60);
    EXPECT_EQ(editor->lblAudioDataPresence()->text(), "PRESENT");
    EXPECT_TRUE(editor->btnPlay()->isEnabled());
    // Column 2 of the message list shows whether the message holds audio.
    EXPECT_EQ(FPage->lvMessages()->topLevelItem(2)->text(2), "True");
    // Nothing went to the user's folders: the sound lives in memory.
    EXPECT_TRUE(QDir(QDir::homePath()).entryList({QStringLiteral("msg*.wav")}).isEmpty());

    // Exported to the voice file of a thumb drive.
    const QString root = AddDrive();
    TFrameUtilsPage *utilities = OpenUtilities(FFrame);
    ASSERT_NE(utilities, nullptr);
    utilities->pcTabPages()->setCurrentIndex(TFrameUtilsPage::tabThumbDrive);
    TFrameThumbDrive *tab = utilities->ThumbDriveFrame();
    // The steps go in order: switch the tab to saving, tick Include audio on its indicator, queue
    // the drive chooser's answer before the modal opens, then export.
    QTest::mouseClick(tab->tbtnSaveToThumbDrive(), Qt::LeftButton);
    ClickBox(tab->chkIncludeAudio());
    WhenDriveChooser(root);
    QTest::mouseClick(tab->btnSelectThumbDriveSave(), Qt::LeftButton);
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    // The audio file is sized by the number of message entries the communicator has.
    TZR652AudioFile file(uint8_t(FPanel->CommunicatorPSTN()->NUM_ENTRIES_MESSAGES()));
    // The file name carries the panel id "1234" set in SetUp.
    ASSERT_TRUE(file.LoadFile(root + QStringLiteral("/F_audio/A1234A00.bin"))) << LastMessage().toStdString();
    EXPECT_EQ(file.Samples(2), samples);
    // Message 3 never got a sound, so its slot stays empty.
    EXPECT_TRUE(file.Samples(3).isEmpty());
}

TEST_F(VoiceMessages, AFileThatHoldsNoSoundIsRefusedAndTheMessageKeepsItsAudio)
{
    TZR640PSTN_VoxMex &message = *FPanel->CommunicatorPSTN()->VoiceMessage(4);
    // Message 4 gets 800 constant samples in the panel's voice format, so that a failed import can
    // be told apart from an emptied message.
    const QByteArray before = PanelVoiceWav(QByteArray(800, '\x90'));
    message.wavData = before;
    TFramePSTNmessageEntry *editor = SelectMessage(4);
    ASSERT_NE(editor, nullptr);
    // The same 20 bytes are written under a .wav name and an .mp3 name, so each extension is tried
    // with content that holds no usable sound.
    for (const char *name : {"broken.wav", "broken.mp3"}) {
        const size_t dialogs = FPrompt.Dialogs().size();
        WhenFileDialog(WriteFile(QString::fromLatin1(name), QByteArray("RIFF\x10\x00\x00\x00WAVEjunkjunk", 20)));
        QTest::mouseClick(editor->btnImport(), Qt::LeftButton);
        // Exactly one box per refused file.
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
    // The answer is queued before the click, because the confirmation box is shown during it.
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
    // A precondition: message 9 must hold less than message 0 for the cut to be visible.
    ASSERT_GT(pstn.VoiceMessage(0)->maxDuration_ms, pstn.VoiceMessage(9)->maxDuration_ms);
    SelectMessage(0);
    TFramePSTNmessageEntry *editor = SelectMessage(9, true);
    ASSERT_NE(editor, nullptr);
    // Selecting 0 and then 9 with Ctrl makes one editor linked to both entries. Its record limit
    // is the shorter maximum.
    ASSERT_EQ(editor->linkedMexEntryCount(), 2);
    EXPECT_EQ(editor->MaxRecordDuration(), pstn.VoiceMessage(9)->maxDuration_ms);
    // Eight seconds of 8 kHz mono: longer than the shorter message may hold.
    WhenFileDialog(WriteFile(QStringLiteral("long.wav"), TestToneWav(8000, 1, 8)));
    QTest::mouseClick(editor->btnImport(), Qt::LeftButton);
    const QByteArray samples = TZR652AudioFile::SamplesOfWav(pstn.VoiceMessage(9)->wavData, 1000000);
    // At 8 kHz there are 8 samples a millisecond, so the stored length is maxDuration_ms × 8.
    EXPECT_EQ(samples.size(), pstn.VoiceMessage(9)->maxDuration_ms * 8);
    // Both linked messages get identical data.
    EXPECT_EQ(pstn.VoiceMessage(0)->wavData, pstn.VoiceMessage(9)->wavData);
}

TEST_F(VoiceMessages, AnImportedMp3IsDecodedConvertedAndStored)
{
    TZR640PSTN_VoxMex &message = *FPanel->CommunicatorPSTN()->VoiceMessage(6);
    TFramePSTNmessageEntry *editor = SelectMessage(6);
    ASSERT_NE(editor, nullptr);
    // 42 frames: a second of silence.
    WhenFileDialog(WriteFile(QStringLiteral("silence.mp3"), SilentMp3(42)));
    QTest::mouseClick(editor->btnImport(), Qt::LeftButton);
    ASSERT_FALSE(message.wavData.isEmpty()) << LastMessage().toStdString();

    // Stored as the board plays it: about a second of 8 kHz, 8-bit mono silence.
    SPcmSound stored;
    QString error;
    ASSERT_TRUE(ReadPcmWav(message.wavData, stored, error)) << error.toStdString();
    EXPECT_EQ(stored.sampleRate, 8000);
    EXPECT_EQ(stored.channels, 1);
    const QByteArray samples = TZR652AudioFile::SamplesOfWav(message.wavData, 100000);
    // 1.008 s of MP3 at 8 kHz gives 8064 samples. The tolerance of 160 samples is 20 ms.
    EXPECT_NEAR(samples.size(), 8064, 160);
    // The stored samples should all sit exactly at the midpoint.
    EXPECT_EQ(Swing(samples, 0, int(samples.size())), 0);
    EXPECT_EQ(editor->lblAudioDataPresence()->text(), "PRESENT");
    EXPECT_TRUE(editor->btnPlay()->isEnabled());
}

TEST_F(VoiceMessages, AnImportHoldsTheWorkspaceBusyWhileItDecodes)
{
    TZR640PSTN_VoxMex &message = *FPanel->CommunicatorPSTN()->VoiceMessage(6);
    TFramePSTNmessageEntry *editor = SelectMessage(6);
    ASSERT_NE(editor, nullptr);
    const QString mp3 = WriteFile(QStringLiteral("silence.mp3"), SilentMp3(42));

    // The platform's decoder answers in an event loop of its own. The user clicks another
    // message and a tree node meanwhile: both are held back, and the importing editor stays.
    bool sawTheDecoding = false;
    bool busyMeanwhile = false;
    QTimer user;
    user.setSingleShot(true);
    user.setInterval(0);
    // A zero-interval single-shot timer fires only when some event loop runs. During ImportFile
    // that can only be the decoder's own loop, so sawTheDecoding shows the callback ran while
    // decoding.
    QObject::connect(&user, &QTimer::timeout, [&] {
        sawTheDecoding = true;
        busyMeanwhile = WorkspaceBusy();
        // Tries to switch both to message 7 and to the tree's first top-level node while the
        // import is still running.
        SelectMessage(7);
        QTreeWidget *tree = FFrame->tvPanel();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    });
    user.start();
    EXPECT_TRUE(editor->ImportFile(mp3)) << LastMessage().toStdString();
    ASSERT_TRUE(sawTheDecoding);
    EXPECT_TRUE(busyMeanwhile);
    // Busy is cleared once ImportFile returns.
    EXPECT_FALSE(WorkspaceBusy());
    EXPECT_EQ(FFrame->frameShown(), FPage);
    EXPECT_EQ(FPage->TheFrameMexEntry(), editor);
    EXPECT_FALSE(message.wavData.isEmpty());
    // The sound went to message 6; the click on message 7 did not retarget it.
    EXPECT_TRUE(FPanel->CommunicatorPSTN()->VoiceMessage(7)->wavData.isEmpty());
}

TEST_F(VoiceMessages, ARecordingThatReachesTheMaximumStopsWithoutABoxAndIsStoredConverted)
{
    TZR640PSTN_VoxMex &message = *FPanel->CommunicatorPSTN()->VoiceMessage(5);
    // A maximum of 6000 ms, so the 7000 ms fed below overruns it by one second.
    ASSERT_EQ(message.maxDuration_ms, 6000);
    // What the recorder asks of the input, and a float format an input may offer instead.
    for (const QAudioFormat &format :
         {RecordingFormat(8000, 2, QAudioFormat::Int16), RecordingFormat(48000, 1, QAudioFormat::Float)}) {
        SCOPED_TRACE(format.sampleRate());
        // Cleared so that each format's pass starts from an empty message.
        message.wavData.clear();
        TFramePSTNmessageEntry *editor = SelectMessage(5);
        ASSERT_NE(editor, nullptr);
        // StartFedRecording records from a buffer in the given format instead of a live input;
        // RecordBuffer is where the test writes the input.
        ASSERT_TRUE(editor->StartFedRecording(format));
        EXPECT_TRUE(editor->Recording());
        EXPECT_TRUE(editor->findChild<QProgressBar *>(QStringLiteral("pbSoundPressure"))->isVisible());
        EXPECT_TRUE(editor->findChild<QLineEdit *>(QStringLiteral("eRecTime"))->isVisible());
        // Seven seconds delivered: one more than the message may hold.
        const size_t dialogs = FPrompt.Dialogs().size();
        editor->RecordBuffer()->write(RecordedTone(format, 1000.0, 7000));
        // Polls until the recorder stops by itself at the maximum.
        ASSERT_TRUE(WaitUntil([&] { return !editor->Recording(); }));
        EXPECT_EQ(FPrompt.Dialogs().size(), dialogs) << "no box when the maximum stops it";
        EXPECT_FALSE(editor->findChild<QLineEdit *>(QStringLiteral("eRecTime"))->isVisible());

        SPcmSound stored;
        QString error;
        ASSERT_TRUE(ReadPcmWav(message.wavData, stored, error)) << error.toStdString();
        EXPECT_EQ(stored.sampleRate, 8000);
        EXPECT_EQ(stored.channels, 1);
        const QByteArray samples = TZR652AudioFile::SamplesOfWav(message.wavData, 100000);
        // 6000 ms × 8 samples per ms = 48000 samples; the extra second is dropped.
        EXPECT_EQ(samples.size(), 6000 * 8);
        EXPECT_GE(Swing(samples, 8000, 40000), 60) << "the tone inside the band stays";
        EXPECT_EQ(editor->lblAudioDataPresence()->text(), "PRESENT");
    }
}

TEST_F(VoiceMessages, ARecordingStoppedByTheUserSaysSoAndKeepsWhatWasRecorded)
{
    TZR640PSTN_VoxMex &message = *FPanel->CommunicatorPSTN()->VoiceMessage(5);
    TFramePSTNmessageEntry *editor = SelectMessage(5);
    ASSERT_NE(editor, nullptr);
    const QAudioFormat format = RecordingFormat(8000, 2, QAudioFormat::Int16);
    ASSERT_TRUE(editor->StartFedRecording(format));
    // Half a second of hum below the telephone band, then a second of a tone inside it.
    editor->RecordBuffer()->write(RecordedTone(format, 100.0, 500) + RecordedTone(format, 1000.0, 1000));
    int loudest = 0;
    // Connected after the write, while the recording is still running, so as to catch the level
    // meter's readings as the buffer is consumed.
    QObject::connect(editor->findChild<QProgressBar *>(QStringLiteral("pbSoundPressure")),
                     &QProgressBar::valueChanged, [&](int level) { loudest = std::max(loudest, level); });
    auto *time = editor->findChild<QLineEdit *>(QStringLiteral("eRecTime"));
    // The time box reads "1:50 s" once the 1.5 s of fed input has been taken in.
    ASSERT_TRUE(WaitUntil([&] { return time->text() == "1:50 s"; })) << time->text().toStdString();
    EXPECT_NEAR(loudest, 90, 2) << "the level of 60 % of full scale";
    EXPECT_TRUE(editor->Recording()) << "below the maximum it goes on";
    // Nothing is stored while the recording runs; the message is written only when it stops.
    EXPECT_TRUE(message.wavData.isEmpty());

    // The "stopped by user" box is answered before the click that shows it.
    FPrompt.QueueDialogAnswer(mrOk);
    QTest::mouseClick(editor->btnStop(), Qt::LeftButton);
    EXPECT_FALSE(editor->Recording());
    ASSERT_FALSE(FPrompt.Dialogs().empty());
    EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtInformation);
    EXPECT_EQ(FPrompt.Dialogs().back().Caption, "Recording finished");
    EXPECT_EQ(FPrompt.Dialogs().back().Text, "Recording Stopped by user");
    const QByteArray samples = TZR652AudioFile::SamplesOfWav(message.wavData, 100000);
    ASSERT_EQ(samples.size(), 12000);
    // Samples 1000 to 4000 fall inside the first 0.5 s (4000 samples), where the hum was.
    EXPECT_LE(Swing(samples, 1000, 4000), 3) << "the hum is filtered out";
    // Samples 5000 to 12000 fall inside the tone, which starts at sample 4000.
    EXPECT_GE(Swing(samples, 5000, 12000), 60);
    EXPECT_EQ(editor->lblAudioDataPresence()->text(), "PRESENT");
    EXPECT_TRUE(editor->btnPlay()->isEnabled());
}

// Run by the next test in a process of its own, told to use a media backend that is not there.
TEST_F(VoiceMessages, DISABLED_WithoutAMediaBackendAnMp3IsRefusedWithTheReason)
{
    // This test only means something in the child process started below, with the backend variable
    // set to a name that does not exist.
    ASSERT_EQ(qEnvironmentVariable("QT_MEDIA_BACKEND"), "no-such-backend");
    TZR640PSTN_VoxMex &message = *FPanel->CommunicatorPSTN()->VoiceMessage(6);
    TFramePSTNmessageEntry *editor = SelectMessage(6);
    ASSERT_NE(editor, nullptr);
    const size_t dialogs = FPrompt.Dialogs().size();
    WhenFileDialog(WriteFile(QStringLiteral("silence.mp3"), SilentMp3(42)));
    QTest::mouseClick(editor->btnImport(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), dialogs + 1);
    EXPECT_TRUE(LastMessage().startsWith("Unable to load the audio file")) << LastMessage().toStdString();
    // The box includes the backend's reason, which names the missing backend.
    EXPECT_TRUE(LastMessage().contains("no-such-backend")) << LastMessage().toStdString();
    EXPECT_TRUE(message.wavData.isEmpty());
    // The failed decode must not leave the workspace marked busy.
    EXPECT_FALSE(WorkspaceBusy());

    // A WAV file needs no backend.
    WhenFileDialog(WriteFile(QStringLiteral("tone.wav"), TestToneWav()));
    QTest::mouseClick(editor->btnImport(), Qt::LeftButton);
    EXPECT_FALSE(message.wavData.isEmpty()) << LastMessage().toStdString();
}

TEST(VoiceMessagesWithoutMediaBackend, AnMp3IsRefusedAndTheProgramGoesOn)
{
    QProcess child;
    // Runs only the disabled test, in a child process with QT_MEDIA_BACKEND set, so that the bad
    // backend does not affect this process.
    StartDisabledTestInChild(child, "VoiceMessages.DISABLED_WithoutAMediaBackendAnMp3IsRefusedWithTheReason", "QT_MEDIA_BACKEND", "no-such-backend");
    // Waits up to 90 s for the child to finish.
    ASSERT_TRUE(child.waitForFinished(90000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 alone would also come from a run that matched no test, so the summary line
    // proves that one test ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
