/*
 * Tests the voice-message file of a ZR652 communicator. BuildFromCommunicator and BuildFromPanel
 * cut each message's WAV data into fixed-size records, and SaveData and SaveFile append a
 * big-endian Crc32OfString of everything before it. LoadData and LoadFile check that CRC and the
 * record lengths, and ImportToCommunicator and ImportToPanel turn each record back into a WAV in
 * MakeWav's form. The tests read saved bytes at record offsets: the first record holds kFirst
 * bytes and each later one kOther. ErrorInfo carries the last failure's text, or the notes of a
 * partial load.
 */
#include "family/files/audio_file.h"

#include "family/zr_pstn_communicator.h"

#include "tests/family/zr_test_panel.h"

#include "platform/byte_utils.h"
#include "platform/link/crc32.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

using namespace zrc;

namespace {

constexpr int kFirst = TZR652AudioFile::kFirstRecordSize;
constexpr int kOther = TZR652AudioFile::kRecordSize;

// Byte i is (3 × i + seed) mod 256, so the pattern depends only on index and seed: Samples(150000,
// 1).left(500) equals Samples(500, 1), which the cut-length checks rely on.
QByteArray Samples(int n, uint8_t seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 3 + seed) & 0xFF);
    return b;
}

// Four bytes of v, low byte first, the order in which WAV chunk sizes and record sample counts are
// stored.
QByteArray LE32(int32_t v)
{
    char b[4];
    qToLittleEndian<int32_t>(v, b);
    return QByteArray(b, 4);
}

// A WAV as another recorder writes it: a LIST chunk before the data, and a data chunk that
// may declare more samples than it holds.
QByteArray ForeignWav(const QByteArray &samples, int32_t declared)
{
    // The declared count goes into the data chunk as given, so it can exceed the samples actually
    // appended or be negative.
    QByteArray wav = "RIFF" + LE32(int32_t(samples.size()) + 60) + "WAVEfmt " + LE32(16);
    wav += QByteArray("\x01\x00\x01\x00", 4) + LE32(8000) + LE32(8000) + QByteArray("\x01\x00\x08\x00", 4);
    wav += "LIST" + LE32(4) + "INFO";
    wav += "data" + LE32(declared) + samples;
    return wav;
}

std::unique_ptr<TZR640Pstn> Pstn()
{
    // The communicator has no owner; the tests index its VoiceMessage up to 31.
    return std::make_unique<TZR640Pstn>(QStringLiteral("PSTN"), nullptr, 0, halvec::Epanel_Type::ptZR652);
}

// The file bytes with a fresh CRC after a change.
QByteArray Recrc(QByteArray bytes)
{
    // The CRC takes the last four bytes and covers all before them; a test that edits a saved
    // image must renew it, or LoadData stops at the CRC error before the check under test.
    const int body = int(bytes.size()) - 4;
    halvec::PutBE32(bytes, body, halvec::Crc32OfString(bytes.left(body)));
    return bytes;
}

} // namespace

TEST(AudioFile, FileOfFourMessagesHasItsRecordsAndCrc)
{
    auto pstn = Pstn();
    pstn->VoiceMessage(0)->wavData = TZR652AudioFile::MakeWav(Samples(1000, 1));
    pstn->VoiceMessage(2)->wavData = TZR652AudioFile::MakeWav(Samples(48000, 2));
    // With 32 records, message 0 takes the larger first record and messages 1 to 31 the
    // kOther-sized ones; messages left unset still get a record.
    TZR652AudioFile file(32);
    ASSERT_TRUE(file.BuildFromCommunicator(*pstn));
    ASSERT_EQ(file.CountAvailableEntries(), 32);

    // A four-record file that was never built still saves every record at full size, so its length
    // is fixed at 98304 + 3 × 49152 + 4 bytes, the last four being the CRC.
    const QByteArray bytes = [&] {
        TZR652AudioFile f(4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(f.Record(k).size(), k == 0 ? kFirst : kOther);
        return f.SaveData();
    }();
    EXPECT_EQ(bytes.size(), 98304 + 3 * 49152 + 4);

    const QByteArray all = file.SaveData();
    EXPECT_EQ(all.size(), kFirst + 31 * kOther + 4);
    // Each record opens with a fixed four-byte tag and then its sample count; 1000 is 0x03E8,
    // hence the bytes E8 03.
    EXPECT_EQ(all.left(8), QByteArray("HVF\0\xE8\x03\0\0", 8)) << "1000 samples, low byte first";
    EXPECT_EQ(all.mid(8, 1000), Samples(1000, 1));
    // The rest of the first record is zero-filled: kFirst minus the 8 header bytes minus the 1000
    // samples.
    EXPECT_EQ(all.mid(8 + 1000, kFirst - 1008), QByteArray(kFirst - 1008, '\0'));
    EXPECT_EQ(all.mid(kFirst, 8), QByteArray("HVF\0\0\0\0\0", 8)) << "an empty message";
    // Record 2 starts at kFirst + kOther, and its count follows the four tag bytes; 48000 is the
    // most a later record keeps, so nothing is cut here.
    EXPECT_EQ(all.mid(kFirst + kOther + 4, 4), LE32(48000));
    // The CRC is stored big-endian, unlike the little-endian counts.
    EXPECT_EQ(halvec::GetBE32(all, int(all.size()) - 4), halvec::Crc32OfString(all.left(all.size() - 4)));
}

TEST(AudioFile, MessagesTravelThroughTheFileAndBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("A1234A00.bin"));
    auto pstn = Pstn();
    // 96000 samples is the most the first record keeps, 1 sample is the smallest non-empty
    // message, and message 31 goes to the last record.
    pstn->VoiceMessage(0)->wavData = TZR652AudioFile::MakeWav(Samples(96000, 4));
    pstn->VoiceMessage(5)->wavData = TZR652AudioFile::MakeWav(Samples(12345, 5));
    pstn->VoiceMessage(31)->wavData = TZR652AudioFile::MakeWav(Samples(1, 6));
    TZR652AudioFile out(32);
    ASSERT_TRUE(out.BuildFromCommunicator(*pstn));
    ASSERT_TRUE(out.SaveFile(path)) << out.ErrorInfo.toStdString();

    auto other = Pstn();
    // Message 7 is empty in the source, so the comparison below expects the import to overwrite
    // this text with that empty message.
    other->VoiceMessage(7)->wavData = QByteArray("old message");
    TZR652AudioFile in(32);
    ASSERT_TRUE(in.LoadFile(path)) << in.ErrorInfo.toStdString();
    EXPECT_TRUE(in.ErrorInfo.isEmpty());
    ASSERT_TRUE(in.ImportToCommunicator(*other));
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(other->VoiceMessage(k)->wavData, pstn->VoiceMessage(k)->wavData) << k;
}

TEST(AudioFile, WaveDataIsCutToTheRecordAndToWhatIsPresent)
{
    struct Case
    {
        const char *what;
        int message;
        QByteArray wav;
        int expected;
    };
    // The first record keeps at most 96000 samples and later ones 48000, and a data chunk
    // declaring more than is present keeps what is present; a negative count, no data chunk, no
    // data, a count cut short and a 43-byte WAV all give no samples.
    const std::vector<Case> cases = {
        {"first message declares 150000", 0, ForeignWav(Samples(150000, 1), 150000), 96000},
        {"other message declares 150000", 1, ForeignWav(Samples(150000, 1), 150000), 48000},
        {"chunk declares more than is there", 2, ForeignWav(Samples(500, 1), 40000), 500},
        {"negative count", 3, ForeignWav(Samples(500, 1), -7), 0},
        {"no data chunk", 4, QByteArray(200, 'x'), 0},
        {"nothing recorded", 5, QByteArray(), 0},
        {"data chunk without its count", 6, QByteArray(50, 'x') + "data\x05", 0},
        {"43 bytes are too few", 7, QByteArray(35, 'x') + "data" + LE32(0), 0},
    };
    auto pstn = Pstn();
    for (const Case &c : cases)
        pstn->VoiceMessage(c.message)->wavData = c.wav;
    TZR652AudioFile file(32);
    ASSERT_TRUE(file.BuildFromCommunicator(*pstn));
    for (const Case &c : cases) {
        EXPECT_EQ(file.StoredNumSamples(c.message), c.expected) << c.what;
        // This works because every case that keeps samples was made from Samples(…, 1), and any
        // prefix of that pattern is the shorter pattern.
        EXPECT_EQ(file.Samples(c.message), Samples(150000, 1).left(c.expected)) << c.what;
    }
    auto back = Pstn();
    back->VoiceMessage(5)->wavData = "something";
    ASSERT_TRUE(file.ImportToCommunicator(*back));
    EXPECT_TRUE(back->VoiceMessage(5)->wavData.isEmpty()) << "an empty record empties the message";
    // A WAV from another recorder comes back in MakeWav's form, not as it went in.
    EXPECT_EQ(back->VoiceMessage(2)->wavData, TZR652AudioFile::MakeWav(Samples(500, 1)));
}

TEST(AudioFile, WavHeaderOfTheProgram)
{
    const QByteArray wav = TZR652AudioFile::MakeWav(Samples(10, 0));
    // MakeWav writes a 46-byte header before the samples; the exact bytes are pinned, so any
    // change to that header fails here.
    ASSERT_EQ(wav.size(), 46 + 10);
    const QByteArray header("RIFF\x30\0\0\0WAVEfmt \x12\0\0\0\x01\0\x01\0\x40\x1F\0\0\x40\x1F\0\0\x01\0\x08\0\0\0data\x0A\0\0\0", 46);
    EXPECT_EQ(wav.left(46), header);
}

TEST(AudioFile, DamagedAndShortFilesAreRefused)
{
    TZR652AudioFile source(4);
    auto pstn = Pstn();
    pstn->VoiceMessage(1)->wavData = TZR652AudioFile::MakeWav(Samples(100, 9));
    ASSERT_TRUE(source.BuildFromCommunicator(*pstn));
    const QByteArray good = source.SaveData();

    // Flipped bits in the tag, inside the first count, inside the second record's samples and in
    // the CRC itself must each fail the CRC check, with the file's name in the message.
    for (int at : {0, 5, kFirst + 9, int(good.size()) - 1}) {
        QByteArray bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x10);
        TZR652AudioFile file(32);
        file.FileName = QStringLiteral("A.bin");
        EXPECT_FALSE(file.LoadData(bad)) << at;
        EXPECT_EQ(file.ErrorInfo, QStringLiteral("CRC error for Audio File A.bin")) << at;
    }

    // A file whose CRC matches but which is shorter than its first record.
    QByteArray shortFile = Recrc(good.left(5000));
    TZR652AudioFile file(4);
    file.FileName = QStringLiteral("S.bin");
    // The CRC of the first 5000 bytes is renewed, so loading gets past the CRC and fails on the
    // length instead.
    EXPECT_FALSE(file.LoadData(shortFile));
    EXPECT_EQ(file.ErrorInfo, QStringLiteral("Audio File S.bin is too short to hold a message"));
    // Three bytes are fewer than the four CRC bytes and must be refused as well.
    EXPECT_FALSE(file.LoadData(QByteArray(3, 'x')));

    // A stored count beyond its record is read no further than the record.
    QByteArray huge = good;
    // Record 1's count sits four bytes into the record, at kFirst + 4.
    huge.replace(kFirst + 4, 4, LE32(0x7FFFFFFF));
    TZR652AudioFile loaded(4);
    ASSERT_TRUE(loaded.LoadData(Recrc(huge)));
    // The stored count is reported as read, while Samples stops at the 48000 that a later record
    // can hold.
    EXPECT_EQ(loaded.StoredNumSamples(1), 0x7FFFFFFF);
    EXPECT_EQ(loaded.Samples(1).size(), 48000);
    EXPECT_EQ(loaded.Samples(1).left(100), Samples(100, 9));
}

TEST(AudioFile, MissingRecordsAreNotedAndTheRestLoads)
{
    auto pstn = Pstn();
    pstn->VoiceMessage(3)->wavData = TZR652AudioFile::MakeWav(Samples(77, 1));
    TZR652AudioFile built(4);
    ASSERT_TRUE(built.BuildFromCommunicator(*pstn));
    QByteArray bytes = built.SaveData();
    // A communicator of four messages was asked for; keep only the four records.
    bytes = Recrc(bytes.left(kFirst + 3 * kOther) + QByteArray(4, '\0'));

    // Six messages are asked for but only four records are present: indices 4 and 5 are each noted
    // in ErrorInfo after a CR LF, and the load still succeeds.
    TZR652AudioFile six(6);
    six.FileName = QStringLiteral("A.bin");
    ASSERT_TRUE(six.LoadData(bytes));
    EXPECT_EQ(six.ErrorInfo, QStringLiteral("\r\nAudio File A.bin message #4 not loaded"
                                            "\r\nAudio File A.bin message #5 not loaded"));
    EXPECT_EQ(six.Samples(3), Samples(77, 1));
    EXPECT_TRUE(six.Samples(4).isEmpty());

    // A half record at the end is no record either.
    TZR652AudioFile five(5);
    // Message 4 would need a whole kOther record, so half of one leaves it missing, hence exactly
    // one note.
    ASSERT_TRUE(five.LoadData(Recrc(bytes.left(kFirst + 3 * kOther) + QByteArray(kOther / 2, 'q') + QByteArray(4, '\0'))));
    EXPECT_EQ(five.ErrorInfo.count(QStringLiteral("not loaded")), 1);
}

TEST(AudioFile, ImportNeedsARecordForEveryMessageOfTheCommunicator)
{
    // This file was never built or loaded, and the communicator has at least 32 messages; the
    // import must fail before writing anything, so message 0 keeps its text.
    TZR652AudioFile file(4);
    auto pstn = Pstn();
    pstn->VoiceMessage(0)->wavData = "keep";
    EXPECT_FALSE(file.ImportToCommunicator(*pstn));
    EXPECT_FALSE(file.ErrorInfo.isEmpty());
    EXPECT_EQ(pstn->VoiceMessage(0)->wavData, QByteArray("keep"));
}

TEST(AudioFile, FilesThatCannotBeReadOrWritten)
{
    QTemporaryDir dir;
    TZR652AudioFile file(2);
    const QString absent = dir.filePath(QStringLiteral("none.bin"));
    EXPECT_FALSE(file.LoadFile(absent));
    // The not-found text ends with the path; the save fails because the path's folders do not
    // exist.
    EXPECT_EQ(file.ErrorInfo, QStringLiteral("Audio File not found ") + absent);
    const QString unwritable = dir.filePath(QStringLiteral("no/folder/A.bin"));
    EXPECT_FALSE(file.SaveFile(unwritable));
    EXPECT_EQ(file.ErrorInfo, QStringLiteral("Unable to save Audio File ") + unwritable);
}

TEST(AudioFile, PanelsWithAndWithoutAPstnCommunicator)
{
    zrc::test::TTestZRPanel panel;
    // TTestZRPanel has a PSTN communicator, so building and importing through the panel reach this
    // message.
    panel.CommunicatorPSTN()->VoiceMessage(4)->wavData = TZR652AudioFile::MakeWav(Samples(300, 7));
    TZR652AudioFile file(32);
    ASSERT_TRUE(file.BuildFromPanel(&panel));
    panel.CommunicatorPSTN()->VoiceMessage(4)->wavData.clear();
    ASSERT_TRUE(file.ImportToPanel(&panel));
    EXPECT_EQ(panel.CommunicatorPSTN()->VoiceMessage(4)->wavData, TZR652AudioFile::MakeWav(Samples(300, 7)));

    // A null panel gets the same message as a panel without a PSTN communicator.
    EXPECT_FALSE(file.BuildFromPanel(nullptr));
    EXPECT_EQ(file.ErrorInfo, QStringLiteral("The panel does not contain a pstn communicator"));
    EXPECT_FALSE(file.ImportToPanel(nullptr));
    EXPECT_EQ(file.ErrorInfo, QStringLiteral("The panel does not contain a pstn communicator"));
}
