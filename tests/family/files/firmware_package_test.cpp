/*
 * Exercises TFWPackage on packages made by the simulator's builder and encrypted with the default
 * file key. Each package is loaded from bytes or from disk, then read through Entries,
 * CountAvailableFws, FindFirmware and GetFwData. A successful load must expose one entry per
 * image, in the builder's order and with matching contents. Every refused load must leave a
 * message in ErrorInfo, no entries and nothing to hand out. Several tests first load a good
 * package into the same object, so a later refusal must also drop what the earlier load held.
 */
#include "family/files/firmware_package.h"

#include "platform/application_configuration.h"
#include "platform/link/aes128.h"
#include "tests/sim/firmware_package_builder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace zrc;
namespace sim = zrc::sim;

namespace {

// The one key every package here is built with and opened by; the error-text checks below also
// make sure it never appears in a message.
const QByteArray kKey = halvec::TApplicationConfiguration::kDefaultFileKey;

// Each image is product code, firmware identifier, four version bytes and contents. The first two
// share a product code and differ by identifier. The sizes 5000, 1000 and 32768 fix the offsets of
// the images in the plain package, which the byte-flip test relies on.
std::vector<sim::SPackageImage> ThreeImages()
{
    return {
        {0xB078, 0, {2, 1, 3, 4}, sim::DummyFirmwareImage(5000, 1)},     // ZR652 main controller
        {0xB078, 8, {0, 9, 13, 0}, sim::DummyFirmwareImage(1000, 2)},    // its IP board
        {0xB055, 10, {4, 2, 0, 7}, sim::DummyFirmwareImage(32768, 3)},   // a ZR640 repeater
    };
}

// Error texts are lines joined by CRLF; QString::section returns the text before the first CRLF,
// or the whole text when there is none.
QString FirstLine(const QString &text)
{
    return text.section(QStringLiteral("\r\n"), 0, 0);
}

} // namespace

TEST(FirmwarePackage, PackageOfTheToolOpensListsAndHandsOutItsImages)
{
    const auto images = ThreeImages();
    TFWPackage package;
    // Streaming ErrorInfo makes a failing load print its reason rather than just the failed
    // assertion.
    ASSERT_TRUE(package.LoadPackData(sim::FirmwarePackage(images), kKey)) << package.ErrorInfo.toStdString();
    EXPECT_TRUE(package.ErrorInfo.isEmpty());
    ASSERT_EQ(package.CountAvailableFws(), 3);
    for (int i = 0; i < 3; ++i) {
        // Entries keep the order the builder wrote them in, so index i matches images[i].
        const SFirmwarePackageEntry &e = package.Entries()[size_t(i)];
        EXPECT_EQ(e.ProductCode, images[size_t(i)].productCode) << i;
        EXPECT_EQ(e.FwIdentifier, images[size_t(i)].fwIdentifier) << i;
        EXPECT_EQ(e.Length, uint32_t(images[size_t(i)].image.size())) << i;
        EXPECT_EQ(package.GetFwData(i), images[size_t(i)].image) << i;
    }
    // The four version bytes are joined with dots in decimal: 13 prints as 13, and zero parts are
    // kept.
    EXPECT_EQ(package.Entries()[0].VersionText(), QStringLiteral("2.1.3.4"));
    EXPECT_EQ(package.Entries()[1].VersionText(), QStringLiteral("0.9.13.0"));

    // The index of the entry whose product code and identifier both match is returned; no match
    // gives -1.
    EXPECT_EQ(package.FindFirmware(0xB078, 8), 1);
    EXPECT_EQ(package.FindFirmware(0xB055, 10), 2);
    EXPECT_EQ(package.FindFirmware(0xB078, 10), -1) << "a board the model has no image for";
    EXPECT_EQ(package.FindFirmware(0x78B0, 0), -1) << "the product code is compared as the file holds it";
    // Indices past either end give an empty array rather than a failure.
    EXPECT_TRUE(package.GetFwData(3).isEmpty());
    EXPECT_TRUE(package.GetFwData(-1).isEmpty());
}

TEST(FirmwarePackage, FirstMatchingEntryIsTakenAndLoadingFromDiskWorks)
{
    auto images = ThreeImages();
    // The fourth image repeats the (0xB078, 8) pair of entry 1, so the lookup below shows the
    // earlier entry wins.
    images.push_back({0xB078, 8, {1, 0, 0, 0}, sim::DummyFirmwareImage(300, 9)});
    // The temporary directory and the written file are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pack.bin"));
    ASSERT_TRUE(sim::WriteFirmwarePackage(path, images));
    TFWPackage package;
    ASSERT_TRUE(package.LoadPackFile(path, kKey)) << package.ErrorInfo.toStdString();
    // FileName keeps the path the package was loaded from.
    EXPECT_EQ(package.FileName, path);
    EXPECT_EQ(package.CountAvailableFws(), 4);
    EXPECT_EQ(package.FindFirmware(0xB078, 8), 1);
}

TEST(FirmwarePackage, EmptyAndFullHeaders)
{
    TFWPackage package;
    // A package of no images still loads, with zero entries.
    ASSERT_TRUE(package.LoadPackData(sim::FirmwarePackage({}), kKey));
    EXPECT_EQ(package.CountAvailableFws(), 0);
    EXPECT_TRUE(package.GetFwData(0).isEmpty());

    std::vector<sim::SPackageImage> many;
    // Each entry gets its own product code, identifier and size (17 + i), so the last one, 0xB000
    // + 127 = 0xB07F with identifier 127, can be told apart.
    for (int i = 0; i < TFWPackage::kMaxEntries; ++i)
        many.push_back({uint16_t(0xB000 + i), uint8_t(i), {uint8_t(i), 0, 0, 0}, sim::DummyFirmwareImage(17 + i, uint8_t(i))});
    ASSERT_TRUE(package.LoadPackData(sim::FirmwarePackage(many), kKey)) << package.ErrorInfo.toStdString();
    EXPECT_EQ(package.CountAvailableFws(), 128);
    EXPECT_EQ(package.GetFwData(127), many.back().image);
    EXPECT_EQ(package.FindFirmware(0xB07F, 127), 127);
}

TEST(FirmwarePackage, ChangedImageByteNamesItsEntry)
{
    const auto images = ThreeImages();
    // The unencrypted bytes are taken so one byte can be changed and the result encrypted again
    // with the same key, leaving only the CRC check to notice.
    QByteArray plain = sim::PlainFirmwarePackage(images);
    // One byte inside the third image (after the header and the first two images).
    const int at = TFWPackage::kHeaderSize + 5000 + 1000 + 777;
    // The third image starts at kHeaderSize + 5000 + 1000, so the flipped byte is its 778th.
    plain[at] = char(plain[at] ^ 0x01);
    TFWPackage package;
    EXPECT_FALSE(package.LoadPackData(halvec::AesEncryptString(plain, QString::fromLatin1(kKey)), kKey));
    // The message names the entry by index, its product code as four hex digits and its identifier
    // 10 as 0x0A.
    EXPECT_EQ(package.ErrorInfo, QStringLiteral("CRC32 checksum in the header doesn't match the eof one for fw:\r\n"
                                                "Idx:2\r\nProduct:0xB055\r\nFw:0x0A"));
    EXPECT_EQ(package.CountAvailableFws(), 0) << "a refused package hands out nothing";
    EXPECT_TRUE(package.GetFwData(0).isEmpty());
}

TEST(FirmwarePackage, TruncatedFilesWrongKeysAndMissingFilesAreRefusedClearly)
{
    // An encrypted three-image package that every case below cuts or opens wrongly.
    const QByteArray good = sim::FirmwarePackage(ThreeImages());
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QByteArray key;
        const char *reason; // part of the second line
    };
    const Case cases[] = {
        {"empty file", QByteArray(), kKey, "too short"},
        {"header cut", good.left(4000), kKey, "too short"},
        {"cut inside a cipher block", good.left(good.size() - 5), kKey, "cut short"},
        {"last image cut", good.left(good.size() - 4096), kKey, "Idx:2 lies beyond the end of the file"},
        {"data area gone", good.left(TFWPackage::kHeaderSize), kKey, "Idx:0 lies beyond the end of the file"},
        {"another key", good, "00112233445566778899AABBCCDDEEFF", "the key does not open it"},
        {"key too short", good, kKey.left(31), "not 32 hexadecimal characters"},
        {"key not hexadecimal", good, kKey.left(31) + 'G', "not 32 hexadecimal characters"},
    };
    for (const Case &c : cases) {
        TFWPackage package;
        // Loading the good package first shows that a refusal also clears what the earlier load
        // held.
        ASSERT_TRUE(package.LoadPackData(good, kKey));
        EXPECT_FALSE(package.LoadPackData(c.bytes, c.key)) << c.what;
        EXPECT_EQ(FirstLine(package.ErrorInfo), QStringLiteral("Firmware Pack file load failed")) << c.what;
        EXPECT_TRUE(package.ErrorInfo.contains(QString::fromLatin1(c.reason))) << c.what << ": "
                                                                               << package.ErrorInfo.toStdString();
        EXPECT_FALSE(package.ErrorInfo.contains(QString::fromLatin1(kKey))) << "the key is never shown";
        EXPECT_EQ(package.CountAvailableFws(), 0) << c.what;
    }

    TFWPackage package;
    EXPECT_FALSE(package.LoadPackFile(QStringLiteral("/nonexistent/pack.bin"), kKey));
    EXPECT_EQ(FirstLine(package.ErrorInfo), QStringLiteral("Firmware Pack file load failed"));
    EXPECT_TRUE(package.ErrorInfo.contains(QStringLiteral("/nonexistent/pack.bin")));
}

TEST(FirmwarePackage, HeadersOfNoiseAreRefusedWithoutReadingPastTheFile)
{
    // Deciphered headers of random bytes, as a damaged file or another file of the right size
    // gives: every field may point anywhere.
    uint32_t x = 12345;
    // A linear congruential generator with a fixed seed, so all 200 rounds are the same on every
    // run; each call gives bits 16 to 23 of the new state.
    const auto next = [&x] {
        x = x * 1103515245u + 12345u;
        return static_cast<char>(x >> 16);
    };
    for (int round = 0; round < 200; ++round) {
        // Header plus 0 to 6 blocks of 16 data bytes. In round 8, for example, 3 entries of noise
        // plus 2 bytes fill the header, the rest of it stays zero, and 16 data bytes follow.
        QByteArray plain(TFWPackage::kHeaderSize + 16 * (round % 7), '\0');
        const int entries = round % 5;
        for (int i = 0; i < entries * TFWPackage::kEntrySize + (round % 3); ++i)
            plain[i] = next();
        for (qsizetype i = TFWPackage::kHeaderSize; i < plain.size(); ++i)
            plain[i] = next();
        TFWPackage package;
        const bool ok = package.LoadPackData(halvec::AesEncryptString(plain, QString::fromLatin1(kKey)), kKey);
        // Whatever the noise says, a load either succeeds with each entry's data exactly its
        // stated length, or fails with a message and no entries.
        if (ok) {
            for (int i = 0; i < package.CountAvailableFws(); ++i)
                EXPECT_EQ(package.GetFwData(i).size(), qsizetype(package.Entries()[size_t(i)].Length));
        } else {
            EXPECT_FALSE(package.ErrorInfo.isEmpty());
            EXPECT_EQ(package.CountAvailableFws(), 0);
        }
    }
}

// Entries that name one image share one check of its CRC, however many there are; an entry
// among them whose CRC differs is still refused by its own index.
TEST(FirmwarePackage, EntriesNamingOneImageCheckItOnce)
{
    QByteArray plain = sim::PlainFirmwarePackage(ThreeImages());
    // Every entry a copy of entry 0 (the first image), with the two other images still behind it.
    for (int entry = 1; entry < TFWPackage::kMaxEntries; ++entry)
        plain.replace(entry * TFWPackage::kEntrySize, TFWPackage::kEntrySize, plain.left(TFWPackage::kEntrySize));
    TFWPackage package;
    ASSERT_TRUE(package.LoadPackData(halvec::AesEncryptString(plain, QString::fromLatin1(kKey)), kKey))
        << package.ErrorInfo.toStdString();
    EXPECT_EQ(package.CountAvailableFws(), TFWPackage::kMaxEntries);
    // CheckedImages counts images whose CRC was actually computed: one, however many entries name
    // it.
    EXPECT_EQ(package.CheckedImages(), 1);
    EXPECT_EQ(package.GetFwData(127), sim::DummyFirmwareImage(5000, 1));

    ASSERT_TRUE(package.LoadPackData(sim::FirmwarePackage(ThreeImages()), kKey));
    // Reusing the object shows the count is reset per load rather than accumulated.
    EXPECT_EQ(package.CheckedImages(), 3);

    // Entry 100 names the same image with another CRC.
    plain[100 * TFWPackage::kEntrySize + 7] = char(plain[100 * TFWPackage::kEntrySize + 7] ^ 0x01);
    // Although entry 0 already passed the check for that image, entry 100's differing CRC is still
    // compared and refused by its own index, and a refused load reports no checked images.
    EXPECT_FALSE(package.LoadPackData(halvec::AesEncryptString(plain, QString::fromLatin1(kKey)), kKey));
    EXPECT_EQ(FirstLine(package.ErrorInfo), QStringLiteral("CRC32 checksum in the header doesn't match the eof one for fw:"));
    EXPECT_TRUE(package.ErrorInfo.contains(QStringLiteral("Idx:100")));
    EXPECT_EQ(package.CheckedImages(), 0);
}
