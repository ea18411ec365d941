/*
 * Exercises TZRProgFile, a container made of a 4096-byte header followed by a data area. The
 * header holds the file id fields, a CRC at offset 16 and, from offset 32, a table of 16-byte
 * section entries. Tests build a container with AddEntry, write it with SaveData or SaveFile
 * (AES-enciphered when a key is given) and read it back with LoadData or LoadFile. They check the
 * byte layout, the stored CRC and the text left in ErrorInfo on each refusal. TwoSections is a
 * shared builder, and every test takes its own copy, so no state passes between tests.
 */
#include "family/files/prog_file.h"

#include "platform/application_configuration.h"
#include "platform/byte_utils.h"
#include "platform/link/aes128.h"
#include "platform/link/crc32.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace zrc;

namespace {

// The application's default file key, used wherever a test needs a key the cipher accepts; the
// tests compare enciphered and plain results rather than depending on its bytes.
const QByteArray kKey = halvec::TApplicationConfiguration::kDefaultFileKey;

// Gives bytes that differ from their neighbours, so a section written at a wrong offset shows up:
// byte i is (7*i + seed) mod 256, e.g. seed 2 gives 2, 9, 16, ...; the two sections use different
// seeds to stay distinguishable.
QByteArray Pattern(int size, uint8_t seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return b;
}

// A container with a data area of 8192 bytes and two sections.
TZRProgFile TwoSections()
{
    TZRProgFile file;
    // DataSize is how much of Data gets written (see DataSizeDecidesWhatIsWrittenAndCovered); here
    // it equals Data's length, so all 8192 bytes are saved, and the 0xFF fill shows in the gaps
    // between sections.
    file.DataSize = 8192;
    file.Data = QByteArray(8192, '\xFF');
    SFatProgFile id;
    id.PanelType = 0x78B0;
    id.Creator = 1;
    id.PanelID = "1234";
    id.Year = 2024;
    id.Month = 5;
    id.Day = 17;
    id.Hour = 13;
    id.Minute = 45;
    id.Second = 9;
    id.VerMaj = 1;
    id.VerMin = 14;
    id.VerRev = 15;
    id.VerBuild = 0;
    // SetFileId copies these fields into the header;
    // SavedFileHasTheLayoutAndTheCrcOfItsHeaderAndData checks where each one lands.
    file.SetFileId(id);
    // 256 bytes at 0x100 and 2048 bytes at 0x1000 both end inside the 8192-byte area (0x1000 +
    // 2048 = 6144), so both AddEntry calls succeed.
    EXPECT_TRUE(file.AddEntry(4, 0x100, Pattern(256, 1)));
    EXPECT_TRUE(file.AddEntry(2054, 0x1000, Pattern(2048, 2)));
    return file;
}

} // namespace

TEST(ProgFile, FreshContainerHasNoSection)
{
    TZRProgFile file;
    EXPECT_EQ(file.CountAvailableEntries(), 0);
    EXPECT_TRUE(file.GetEntryData(0).isEmpty());
    // A fresh container reports DataSize -1, and LoadFile leaves it that way (checked in
    // SaveAndLoadGiveBackTheSections).
    EXPECT_EQ(file.DataSize, -1);
    EXPECT_EQ(file.Header, QByteArray(4096, '\xFF'));
    // Reading a slot past the count gives an entry typed as free rather than failing.
    EXPECT_EQ(file.GetEntry(0).Type, TZRProgFile::kFreeEntry);
}

TEST(ProgFile, TableHoldsAtMost254SectionsAndEachMustFitTheData)
{
    TZRProgFile file;
    file.Data = QByteArray(1000, '\xFF');
    // 900 + 101 = 1001 bytes exceeds the 1000-byte Data, so it is refused; 100 bytes at 900 would
    // end exactly at the limit.
    EXPECT_FALSE(file.AddEntry(1, 900, QByteArray(101, 'a')));
    EXPECT_EQ(file.ErrorInfo, QStringLiteral("Entry data exceeds the file data size"));
    // 0xFFFFFFF0 + 32 wraps to 16 in 32 bits, which a plain sum check would accept; the container
    // must still refuse it, and the refused calls add no entry.
    EXPECT_FALSE(file.AddEntry(1, 0xFFFFFFF0u, QByteArray(32, 'a'))) << "an offset near 2^32 must not wrap";
    EXPECT_EQ(file.CountAvailableEntries(), 0);

    // Each entry uses its index as type and offset and holds one byte; offsets 0..253 all fit in
    // 1000 bytes, so only the number of slots can stop it.
    for (int i = 0; i < 254; ++i)
        ASSERT_TRUE(file.AddEntry(uint32_t(i), uint32_t(i), QByteArray(1, char(i)))) << i;
    EXPECT_EQ(file.CountAvailableEntries(), 254);
    // The 255th entry is refused for lack of slots even though its byte would fit.
    EXPECT_FALSE(file.AddEntry(300, 0, QByteArray(1, 'z')));
    EXPECT_EQ(file.ErrorInfo, QStringLiteral("Not enough slots left in file"));
    EXPECT_EQ(file.GetEntry(253).Type, 253u);
    EXPECT_EQ(file.GetEntryData(253), QByteArray(1, char(253)));
    // Index 254 is past the filled table and yields empty data.
    EXPECT_TRUE(file.GetEntryData(254).isEmpty());
}

TEST(ProgFile, SavedFileHasTheLayoutAndTheCrcOfItsHeaderAndData)
{
    TZRProgFile file = TwoSections();
    // An empty key makes SaveData return the image unenciphered.
    const QByteArray plain = file.SaveData({});
    ASSERT_EQ(plain.size(), 4096 + 8192);
    EXPECT_EQ(plain.left(2), QByteArray("\xB0\x78", 2)) << "the stored product code low byte first";
    // Byte 2 stays 0xFF and byte 3 holds Creator 1.
    EXPECT_EQ(plain.mid(2, 2), QByteArray("\xFF\x01", 2));
    EXPECT_EQ(plain.mid(4, 4), QByteArray("1234"));
    // Date and time from the id: year 2024 = 0x07E8 high byte first, then month 5, day 17 (0x11),
    // hour 13 (0x0D), minute 45 (0x2D), second 9.
    EXPECT_EQ(plain.mid(8, 7), QByteArray("\x07\xE8\x05\x11\x0D\x2D\x09", 7));
    EXPECT_EQ(plain.mid(20, 4), QByteArray("\x01\x0E\x0F\x00", 4));
    EXPECT_EQ(plain.mid(24, 8), QByteArray(8, '\xFF'));
    // Section table: type, offset, size high byte first; the reserved word left 0xFF.
    EXPECT_EQ(plain.mid(32, 16), QByteArray("\0\0\0\x04\0\0\x01\0\0\0\x01\0\xFF\xFF\xFF\xFF", 16));
    // Entry 1: type 2054 = 0x0806, offset 0x1000, size 2048 = 0x0800; only its first 12 bytes are
    // compared.
    EXPECT_EQ(plain.mid(48, 12), QByteArray("\0\0\x08\x06\0\0\x10\0\0\0\x08\0", 12));
    // The third slot at offset 64 is unused and stays all 0xFF.
    EXPECT_EQ(plain.mid(64, 16), QByteArray(16, '\xFF'));
    EXPECT_EQ(plain.mid(4096 + 0x100, 256), Pattern(256, 1));
    EXPECT_EQ(plain.mid(4096 + 0x1000, 2048), Pattern(2048, 2));
    // The CRC covers everything from byte 32 on, that is the section table and the data, but not
    // the id fields or the CRC word itself.
    const uint32_t crc = halvec::Crc32OfString(plain.mid(32));
    EXPECT_EQ(halvec::GetBE32(plain, 16), crc);

    const QByteArray ciphered = file.SaveData(kKey);
    // 4096 + 8192 = 12288 bytes is a whole number of 16-byte AES blocks.
    EXPECT_EQ(ciphered.size(), plain.size()) << "a whole number of blocks: no padding";
    EXPECT_EQ(halvec::AesDecryptString(ciphered, QString::fromLatin1(kKey)), plain);
}

TEST(ProgFile, SaveAndLoadGiveBackTheSections)
{
    QTemporaryDir dir;
    // Runs the round trip enciphered and in clear; the second pass writes over the same path.
    for (const QByteArray &key : {kKey, QByteArray()}) {
        const QString path = dir.filePath(QStringLiteral("P1234A00.bin"));
        TZRProgFile file = TwoSections();
        ASSERT_TRUE(file.SaveFile(path, key)) << file.ErrorInfo.toStdString();
        TZRProgFile loaded;
        ASSERT_TRUE(loaded.LoadFile(path, key)) << loaded.ErrorInfo.toStdString();
        // LoadFile records the path it read in FileName.
        EXPECT_EQ(loaded.FileName, path);
        EXPECT_EQ(loaded.CountAvailableEntries(), 2);
        EXPECT_EQ(loaded.GetEntry(1).Type, 2054u);
        EXPECT_EQ(loaded.GetEntry(1).Offset, 0x1000u);
        EXPECT_EQ(loaded.GetEntry(1).Size, 2048u);
        EXPECT_EQ(loaded.GetEntryData(0), Pattern(256, 1));
        EXPECT_EQ(loaded.GetEntryData(1), Pattern(2048, 2));
        EXPECT_EQ(loaded.FileId().PanelID, QByteArray("1234"));
        EXPECT_EQ(loaded.FileId().PanelType, 0x78B0);
        EXPECT_EQ(loaded.FileId().VerMin, 14);
        EXPECT_EQ(loaded.DataSize, -1) << "loading keeps DataSize";
    }
}

TEST(ProgFile, DataSizeDecidesWhatIsWrittenAndCovered)
{
    TZRProgFile file = TwoSections();
    // Only the first 4096 data bytes are written, so the saved file is 4096 + 4096 = 8192 bytes.
    file.DataSize = 4096;
    const QByteArray plain = file.SaveData({});
    EXPECT_EQ(plain.size(), 8192);
    TZRProgFile loaded;
    EXPECT_TRUE(loaded.LoadData(plain, {})) << loaded.ErrorInfo.toStdString();
    // Section 0 (0x100..0x200) lies wholly inside the 4096 bytes that were kept.
    EXPECT_EQ(loaded.GetEntryData(0), Pattern(256, 1));
    EXPECT_TRUE(loaded.GetEntryData(1).isEmpty()) << "the section lay beyond the area written";
    // Section 1 (0x1000 + 2048) ends past the 4096 loaded bytes, so EntryFitsData reports false.
    EXPECT_FALSE(loaded.EntryFitsData(1));
}

TEST(ProgFile, DamagedFilesAreRefusedWithTheirReason)
{
    TZRProgFile file = TwoSections();
    // The plain reference image from which each damaged case is derived.
    const QByteArray good = file.SaveData({});

    struct Case
    {
        const char *what;
        QByteArray bytes;
        QByteArray key;
        QString error;
    };
    QByteArray reversed = good;
    // Stores the right CRC with its bytes reversed; LoadData tells this apart from an arbitrary
    // mismatch and gives it its own message.
    halvec::PutBE32(reversed, 16, halvec::SwapDWord(halvec::GetBE32(good, 16)));
    QByteArray flipped = good;
    // Offset 5000 is inside the data area (past 4096), which the CRC covers.
    flipped[5000] = static_cast<char>(flipped[5000] ^ 0x01);
    QByteArray badTable = good;
    // Offset 40 falls in section entry 0 (bytes 32..47), also covered by the CRC.
    badTable[40] = static_cast<char>(badTable[40] ^ 0x80);
    const QByteArray ciphered = file.SaveData(kKey);
    // Inputs shorter than the 4096-byte header get the size error. A cipher text cut short or read
    // with the wrong key still decrypts to bytes that fail the CRC. A key the cipher rejects fails
    // at decryption, before any CRC check.
    const std::vector<Case> cases = {
        {"reversed CRC", reversed, {}, QStringLiteral("CRC32 scapotated!!")},
        {"one data byte changed", flipped, {}, QStringLiteral("CRC32 checksum error")},
        {"the section table changed", badTable, {}, QStringLiteral("CRC32 checksum error")},
        {"4095 bytes", good.left(4095), {}, QStringLiteral("File Size too short")},
        {"empty", QByteArray(), {}, QStringLiteral("File Size too short")},
        {"cut inside the data", ciphered.left(ciphered.size() - 5), kKey, QStringLiteral("CRC32 checksum error")},
        {"wrong key", ciphered, QByteArrayLiteral("00112233445566778899AABBCCDDEEFF"),
         QStringLiteral("CRC32 checksum error")},
        {"key that is no key", ciphered, QByteArrayLiteral("not hex"), QStringLiteral("File Decryption failed")},
        {"enciphered file read in clear", ciphered, {}, QStringLiteral("CRC32 checksum error")},
    };
    for (const Case &c : cases) {
        // A fresh container for each case, so ErrorInfo never carries over from the one before.
        TZRProgFile loaded;
        EXPECT_FALSE(loaded.LoadData(c.bytes, c.key)) << c.what;
        EXPECT_EQ(loaded.ErrorInfo, c.error) << c.what;
    }
}

TEST(ProgFile, MissingUnwritableAndOversizedFiles)
{
    QTemporaryDir dir;
    TZRProgFile file = TwoSections();
    EXPECT_FALSE(file.LoadFile(dir.filePath(QStringLiteral("absent.bin")), kKey));
    EXPECT_EQ(file.ErrorInfo, QStringLiteral("File load failed"));

    const QString inMissingFolder = dir.filePath(QStringLiteral("no/such/folder/P.bin"));
    // Saving into a folder that does not exist fails, and no file is left behind.
    EXPECT_FALSE(file.SaveFile(inMissingFolder, kKey));
    EXPECT_TRUE(file.ErrorInfo.startsWith(QStringLiteral("File save failed")));
    EXPECT_FALSE(QFile::exists(inMissingFolder));

    // A key the cipher rejects stops the save with an encryption error, and no file is written.
    EXPECT_FALSE(file.SaveFile(dir.filePath(QStringLiteral("k.bin")), QByteArrayLiteral("123")));
    EXPECT_EQ(file.ErrorInfo, QStringLiteral("File Encryption failed"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("k.bin"))));

    const QString big = dir.filePath(QStringLiteral("big.bin"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over kMaxFileSize; LoadFile refuses it with the same message prefix it uses for
        // a missing file.
        ASSERT_TRUE(f.resize(TZRProgFile::kMaxFileSize + 1));
    }
    EXPECT_FALSE(file.LoadFile(big, kKey));
    EXPECT_TRUE(file.ErrorInfo.startsWith(QStringLiteral("File load failed")));
}

TEST(ProgFile, SectionReachingPastTheDataIsCutToWhatIsThere)
{
    TZRProgFile file = TwoSections();
    QByteArray plain = file.SaveData({});
    // Section 1 claims 0x2000 bytes from 0x1000: only 0x1000 are in the file.
    halvec::PutBE32(plain, 48 + 8, 0x2000);
    // ComputeCrc over header and data puts the CRC right again, so loading gets past the CRC check
    // and reaches the section bounds.
    halvec::PutBE32(plain, 16, TZRProgFile::ComputeCrc(plain.left(4096), plain.mid(4096)));
    TZRProgFile loaded;
    ASSERT_TRUE(loaded.LoadData(plain, {})) << loaded.ErrorInfo.toStdString();
    EXPECT_FALSE(loaded.EntryFitsData(1));
    EXPECT_TRUE(loaded.EntryFitsData(0));
    // 0x1000 + 0x2000 passes the 8192-byte area, so only 8192 - 0x1000 = 0x1000 bytes are
    // returned.
    EXPECT_EQ(loaded.GetEntryData(1).size(), 0x1000);
    // An offset of 0xFFFFFFF0 lies past the data altogether, and offset plus size would wrap, so
    // the section gives no bytes.
    halvec::PutBE32(plain, 48 + 4, 0xFFFFFFF0u);
    halvec::PutBE32(plain, 16, TZRProgFile::ComputeCrc(plain.left(4096), plain.mid(4096)));
    ASSERT_TRUE(loaded.LoadData(plain, {}));
    EXPECT_TRUE(loaded.GetEntryData(1).isEmpty());
    EXPECT_FALSE(loaded.EntryFitsData(1));
}
