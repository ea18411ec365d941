/*
 * Tests the message manager's language and clock-page transfers against a simulated panel reached
 * through TransferRig. The tests cover image padding, size limits, looking up language files in a
 * temporary folder, reading language names, switching the display and round trips of clock pages.
 * TLanguageFolder points the program's language folder at a temporary directory for the lifetime
 * of each object. Put writes files under the id "TEST" and suffix "X" that the calls pass. Bytes
 * gives repeatable file content. StringImage reads back what the simulator stored for a kind and
 * slot, so each test can compare the sent image with the file.
 */
#include "family/codecs/clock_test_page_codecs.h"
#include "family/exchange/zr_message_manager.h"
#include "family/family_settings.h"

#include "platform/byte_utils.h"
#include "platform/link/crc32.h"
#include "tests/family/exchange/transfer_rig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zrc;
using test::TransferLink;
using test::TransferRig;
namespace sim = zrc::sim;

namespace {

// A language folder of the test's own, in place of the program's while the test runs.
class TLanguageFolder
{
public:
    // FOld is saved before the redirect and restored by the destructor, so later tests see the
    // program's folder again; the path is given a trailing slash.
    TLanguageFolder() : FOld(PanelLanguageFolder()) { SetPanelLanguageFolder(FDir.path() + QLatin1Char('/')); }
    ~TLanguageFolder() { SetPanelLanguageFolder(FOld); }
    // Writes TEST/TEST_X plus name, for example TEST/TEST_X.lcd, which matches id "TEST" and
    // suffix "X".
    void Put(const QString &name, const QByteArray &bytes)
    {
        QDir(FDir.path()).mkpath(QStringLiteral("TEST"));
        QFile file(FDir.path() + QStringLiteral("/TEST/TEST_X") + name);
        // A failed ASSERT here returns only from Put, not from the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir FDir;
    QString FOld;
};

// Byte i is (7·i + seed) mod 256; seed 3 gives 03 0A 11 18 and so on, so different seeds give
// different files.
QByteArray Bytes(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + seed) & 0xFF);
    return b;
}

QByteArray StringImage(TransferRig &rig, uint8_t kind, uint8_t slot)
{
    QByteArray image;
    // The key puts the kind in the high byte and the slot in the low byte: kind 22 with slot 0x11
    // gives 0x1611.
    rig.Image([&](sim::SSimPanelImage &i) { image = i.full.stringImages[uint16_t(kind << 8 | slot)]; });
    return image;
}

} // namespace

TEST(LanguageTransfers, ImagesThatAreNoWholeNumberOfPagesSendTheirTailFilledWithFF)
{
    struct Case {
        const char *name;
        QString extension;
        int size;
        int pages;
        uint8_t kind;
        int pageSize;
    };
    // Display: 1000 bytes in image pages of 64 need 16 pages (1024 bytes). Strings: 1000 bytes in
    // pages of 256 need 4 pages, 100 bytes need 1, and 512 bytes fill 2 exactly.
    const Case cases[] = {
        {"display file of 1000 bytes", QStringLiteral(".rpt"), 1000, 16, 9, 64},
        {"strings file of 1000 bytes", QStringLiteral(".bin"), 1000, 4, 22, 257},
        {"strings file shorter than a page", QStringLiteral(".bin"), 100, 1, 22, 257},
        {"help file of two pages", QStringLiteral(".hlp"), 512, 2, 22, 257},
    };
    for (const Case &c : cases) {
        for (const TransferLink link : {TransferLink::Serial, TransferLink::TcpEnciphered}) {
            SCOPED_TRACE(std::string(c.name) + " over " + test::Name(link));
            TLanguageFolder folder;
            const QByteArray file = Bytes(c.size, 3);
            folder.Put(c.extension, file);
            TransferRig rig(link);
            EmmErrorCode code = mmeNONE;
            // Kind 9 goes through the display write; other kinds go through the ZR652 write, whose
            // first argument is 1 for the help file and 0 for the strings file.
            const bool ok =
                c.kind == 9 ? rig.mm.WriteStringheDisplayLCD(1, QStringLiteral("TEST"), QStringLiteral("X"), code, true,
                                                             false, false)
                            : rig.mm.WriteStringheZr652(c.extension == QLatin1String(".hlp") ? 1 : 0, 1,
                                                        QStringLiteral("TEST"), QStringLiteral("X"), code, true, false,
                                                        false);
            ASSERT_TRUE(ok) << qPrintable(rig.mm.AdditionalErrorInfo);
            // The whole upload must end in exactly one writing end.
            EXPECT_EQ(rig.WritingEnds(), 1);
            const auto writes = rig.Requests(sim::kWriteBlockPage);
            ASSERT_EQ(int(writes.size()), c.pages);
            // Each block write carries 3 bytes ahead of a page of pageSize bytes, 257 for strings,
            // while the stored image grows by 256 per page.
            for (const auto &w : writes)
                EXPECT_EQ(w.payload.size(), 3 + c.pageSize);
            // The slot where the simulator stores each image: 1 for the display, 0x11 for help and
            // 0x01 for strings.
            const uint8_t slot = c.kind == 9 ? 1 : (c.extension == QLatin1String(".hlp") ? 0x11 : 0x01);
            const QByteArray sent = StringImage(rig, c.kind, slot);
            const int imageSize = c.pages * (c.kind == 9 ? 64 : 256);
            ASSERT_EQ(sent.size(), imageSize);
            // The display file is compared through DisplayStringsImage; the strings file is
            // compared as it is.
            QByteArray expected = c.kind == 9 ? TZRMessageManager::DisplayStringsImage(file) : file;
            // The display's last page is filled with zeros, the strings' with 0xFF.
            expected.append(QByteArray(imageSize - expected.size(), c.kind == 9 ? '\0' : char(0xFF)));
            EXPECT_EQ(sent, expected);
        }
    }
}

TEST(LanguageTransfers, ADisplayImageLargerThanItsPagesCanAddressSendsNothing)
{
    TLanguageFolder folder;
    // 256 pages of 64 bytes hold 16384 bytes, so 16385 is one too many; the error text names that
    // size and no page is written.
    folder.Put(QStringLiteral(".rpt"), Bytes(256 * 64 + 1, 5));
    TransferRig rig(TransferLink::Serial);
    EmmErrorCode code = mmeNONE;
    EXPECT_FALSE(rig.mm.WriteStringheDisplayLCD(1, QStringLiteral("TEST"), QStringLiteral("X"), code, true, false, false));
    EXPECT_EQ(code, mmePARAMETER_OUT_OF_RANGE);
    EXPECT_TRUE(rig.mm.AdditionalErrorInfo.contains(QStringLiteral("16385")));
    EXPECT_TRUE(rig.Requests(sim::kWriteBlockPage).empty());
    EXPECT_TRUE(rig.Requests(sim::kWriteSinglePage).empty());
}

TEST(LanguageTransfers, TheMainControllerImageCarriesItsTextAndCrc)
{
    // Only text between "NNNNN=" and "|" is taken: "English" and "Log" join as "EnglishLog", and
    // the two other lines add nothing. The image then continues with 0xFF, and its last 4 bytes
    // are the big-endian CRC32 of the first 32764.
    const QList<QByteArray> lines = {"00001=English|x", "no bar line", "01301=Log|", "short|"};
    QByteArray image;
    ASSERT_TRUE(TZRMessageManager::MainControllerStringsImage(lines, halvec::Epanel_Type::ptZR652,
                                                              halvec::TVersionNumber(QStringLiteral("1.14")), image));
    ASSERT_EQ(image.size(), 32768);
    EXPECT_EQ(image.left(10), QByteArray("EnglishLog"));
    EXPECT_EQ(uint8_t(image.at(10)), 0xFF);
    const uint32_t crc = halvec::Crc32OfString(image.left(32764));
    EXPECT_EQ(halvec::GetBE32(image, 32764), crc);

    ASSERT_TRUE(TZRMessageManager::MainControllerStringsImage(lines, halvec::Epanel_Type::ptZR640,
                                                              halvec::TVersionNumber(QStringLiteral("2.9")), image));
    // A ZR640 on firmware 2.9 gets an image of 8096 bytes instead of 32768.
    EXPECT_EQ(image.size(), 8096);

    // 32764 characters of text fill exactly the space before the CRC; one more character is
    // refused.
    const QByteArray fits = "000000" + QByteArray(32764, 'a') + "|";
    EXPECT_TRUE(TZRMessageManager::MainControllerStringsImage({fits}, halvec::Epanel_Type::ptZR674,
                                                              halvec::TVersionNumber(QStringLiteral("1.3")), image));
    const QByteArray tooLong = "000000" + QByteArray(32765, 'a') + "|";
    EXPECT_FALSE(TZRMessageManager::MainControllerStringsImage({tooLong}, halvec::Epanel_Type::ptZR674,
                                                               halvec::TVersionNumber(QStringLiteral("1.3")), image));
}

// The main controller names a language after the first 16 characters of its text image: every
// panel-text file the program ships starts with its language's name filled to 16 characters,
// so that the next text does not run into it.
TEST(LanguageTransfers, EveryShippedPanelTextFileNamesItsLanguageInItsFirst16Characters)
{
    // ZRC_SOURCE_DIR comes from the build, so the test reads the source tree's language files.
    const QDir root(QStringLiteral(ZRC_SOURCE_DIR "/resources/language"));
    int files = 0;
    for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir dir(root.filePath(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.lcd")}, QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QList<QByteArray> lines;
            while (!file.atEnd())
                lines.append(file.readLine().trimmed());
            QByteArray image;
            ASSERT_TRUE(TZRMessageManager::MainControllerStringsImage(lines, halvec::Epanel_Type::ptZR687,
                                                                      halvec::TVersionNumber(QStringLiteral("1.3")), image));
            const QByteArray first = lines.value(0);
            ASSERT_TRUE(first.startsWith("00001=")) << first.toStdString();
            // The name lies between "00001=" and the first "|"; the image's first 16 bytes must be
            // that name padded with spaces.
            const QByteArray language = first.mid(6, first.indexOf('|') - 6).trimmed();
            EXPECT_FALSE(language.isEmpty());
            EXPECT_EQ(image.left(16), language.leftJustified(16, ' ')) << image.left(16).toStdString();
            ++files;
        }
    }
    // Guards against a pass that found no .lcd file at all.
    EXPECT_GT(files, 0);
}

TEST(LanguageTransfers, ASinglePageUploadStopsAtItsFirstFailedPiece)
{
    TLanguageFolder folder;
    folder.Put(QStringLiteral(".lcd"), "00001=English|\r\n01301=Log cleared|\r\n");
    TransferRig rig(TransferLink::Serial);
    // A single attempt keeps the fault from being retried away.
    rig.mm.SetNumAttempts(1);
    rig.sim.PushFault(sim::SSimFault::On(sim::kWriteSinglePage, sim::SimFault::ErrorReply, 3, 5));
    EmmErrorCode code = mmeNONE;
    EXPECT_FALSE(rig.mm.WriteStringheMainCtrl(0, QStringLiteral("TEST"), QStringLiteral("X"), code, false, true, false));
    EXPECT_EQ(code, mmeERROR_MESSAGE_RECEIVED);
    EXPECT_TRUE(rig.mm.AdditionalErrorInfo.endsWith(QStringLiteral("Writing Main controller strings page 3")));
    // Four single-page requests, the last of them page 3 that failed, and none after it; the
    // channel is closed afterwards.
    EXPECT_EQ(rig.sim.RequestCount(sim::kWriteSinglePage), 4);
    EXPECT_FALSE(rig.channel.isOpen());
}

TEST(LanguageTransfers, AFileThatIsMissingEmptyOrOutsideTheFolderSendsNothing)
{
    struct Case {
        const char *name;
        QString id;
        QString suffix;
        bool putEmpty;
    };
    // The last three cases put ".." path parts into the id or suffix. Every case must fail with
    // mmeLANGUAGE_FILE_NOT_FOUND before any request is sent.
    const Case cases[] = {
        {"missing", QStringLiteral("TEST"), QStringLiteral("Y"), false},
        {"empty", QStringLiteral("TEST"), QStringLiteral("X"), true},
        {"parent folder", QStringLiteral(".."), QStringLiteral("X"), false},
        {"path in the id", QStringLiteral("../TEST"), QStringLiteral("X"), false},
        {"path in the suffix", QStringLiteral("TEST"), QStringLiteral("X/../../etc"), false},
    };
    for (const Case &c : cases) {
        TLanguageFolder folder;
        if (c.putEmpty)
            folder.Put(QStringLiteral(".lcd"), QByteArray());
        TransferRig rig(TransferLink::Serial);
        EmmErrorCode code = mmeNONE;
        EXPECT_FALSE(rig.mm.WriteStringheMainCtrl(0, c.id, c.suffix, code, true, false, true)) << c.name;
        EXPECT_EQ(code, mmeLANGUAGE_FILE_NOT_FOUND) << c.name;
        EXPECT_TRUE(rig.mm.AdditionalErrorInfo.startsWith(QStringLiteral("LCD FILE : "))) << c.name;
        EXPECT_EQ(rig.sim.RequestCount(), 0) << c.name;
    }
}

TEST(LanguageTransfers, NamesAndTheActiveLanguageAreReadAndTheDisplaySwitched)
{
    for (const TransferLink link : test::kAllLinks) {
        SCOPED_TRACE(test::Name(link));
        TransferRig rig(link);
        // Byte 20 of the options set to 1 is read back below as active language 1.
        rig.OptionsField(20, QByteArray(1, 1));
        EmmErrorCode code = mmeNONE;
        ASSERT_TRUE(rig.mm.ReadPanelLanguagesNames(code, true)) << qPrintable(rig.mm.AdditionalErrorInfo);
        EXPECT_EQ(rig.panel.Languages(), (QStringList{QStringLiteral("ITALIANO"), QStringLiteral("ENGLISH")}));
        EXPECT_EQ(rig.panel.ActiveLanguage(), 1);

        ASSERT_TRUE(rig.mm.SendUpdateLanguageDisplay(0, false, {true, false}, code, true));
        ASSERT_TRUE(rig.mm.SendUpdateLanguageDisplay(1, true, {false, true}, code, true));
        const auto updates = rig.Full().languageUpdates;
        ASSERT_EQ(updates.size(), 2u);
        EXPECT_EQ(updates[0].left(4), QByteArray::fromHex("00001100"));
        EXPECT_EQ(updates[1].left(4), QByteArray("\x01>\x00\x12", 4));
        // The panel's own display follows through its options page, written back whole.
        EXPECT_EQ(uint8_t(rig.Page(4, 0, 0).at(20)), 1);
        // Each switch waits 500 ms on the rig's clock.
        EXPECT_EQ(rig.clock.sleeps, (std::vector<int>{500, 500}));
    }
}

TEST(ClockPagesTransfers, TableThresholdsAndScreenSaverTravelAsTheCodecsMakeThem)
{
    for (const TransferLink link : test::kAllLinks) {
        SCOPED_TRACE(test::Name(link));
        TransferRig rig(link);
        rig.panel.ResetDaylightSavingTimeTable(0, 2030);
        EmmErrorCode code = mmeNONE;
        ASSERT_TRUE(rig.mm.WriteTabellaOraLegale(code, false, false, false));
        ASSERT_TRUE(rig.mm.WriteSetSoglieDDM(code, false, false, false));
        ASSERT_TRUE(rig.mm.WriteScreenSaver(code, true, false, true)) << qPrintable(rig.mm.AdditionalErrorInfo);
        EXPECT_EQ(rig.WritingEnds(), 1);
        // Page 17 holds the daylight-saving table in two pages, 20 the DDM thresholds and 21 the
        // screen saver, each exactly as the codecs encode it.
        EXPECT_EQ(rig.Page(17, 0, 0), EncodeDaylightSavingPages(rig.panel, 0));
        EXPECT_EQ(rig.Page(17, 1, 0), EncodeDaylightSavingPages(rig.panel, 1));
        EXPECT_EQ(rig.Page(20, 0, 0), EncodeDdmThresholdsPage(rig.panel));
        EXPECT_EQ(rig.Page(21, 0, 0), EncodeScreenSaverBlock(rig.panel));

        // The table is reset to 2040 so that a match below proves the read replaced it with the
        // stored 2030 pages.
        rig.panel.ResetDaylightSavingTimeTable(0, 2040);
        ASSERT_TRUE(rig.mm.ReadTabellaOraLegale(code, false));
        ASSERT_TRUE(rig.mm.ReadSetSoglieDDM(code, false));
        ASSERT_TRUE(rig.mm.ReadScreenSaver(code, true));
        EXPECT_EQ(EncodeDaylightSavingPages(rig.panel, 0), rig.Page(17, 0, 0));
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(ClockPagesTransfers, ABadSecondTablePageLeavesTheFirstReadAndEndsWithItsCode)
{
    TransferRig rig(TransferLink::Serial);
    rig.panel.ResetDaylightSavingTimeTable(0, 2030);
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.WriteTabellaOraLegale(code, true, true, false));
    rig.panel.ResetDaylightSavingTimeTable(0, 2040);
    rig.mm.SetNumAttempts(1);
    // The read-parameters fault makes the check of page 1 fail; the error text names that page.
    rig.sim.PushFault(sim::SSimFault::On(sim::kReadParameters, sim::SimFault::PageCheckOff, 1));
    EXPECT_FALSE(rig.mm.ReadTabellaOraLegale(code, false));
    EXPECT_EQ(code, mmeWRONG_PAGE_CHECKSUM);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Reading Panel Daylight Saving Time Table page 1"));
    // Entries 0 and 11 hold the written table's years, not those of the 2040 reset, so page 0 was
    // read in before page 1 failed.
    EXPECT_EQ(rig.panel.DaylightSavingTimeTable[0].Summer.date().year(), 2030);
    EXPECT_EQ(rig.panel.DaylightSavingTimeTable[11].Summer.date().year(), 2051);
    EXPECT_FALSE(rig.channel.isOpen());
}

// A ZR640 keeps its active language in byte 18 of its options page, takes a main-controller
// image of 8096 bytes before firmware 3 and a display image from a ".bin" file: the engine's
// paths for it, with the model forced on the test panel as no simulated ZR640 exists.
TEST(LanguageTransfers, AZr640ReadsAndSwitchesItsLanguageInItsOwnOptionsByteAndTakesItsOwnImages)
{
    TransferRig rig(TransferLink::Serial);
    rig.panel.SetPanelTypeRaw(uint8_t(halvec::Epanel_Type::ptZR640));
    ASSERT_EQ(rig.panel.PanelType(), halvec::Epanel_Type::ptZR640);
    // Its options page is one of 64 bytes, whose bytes add up to zero.
    const auto withSum = [](QByteArray page) {
        // Byte 63 is cleared before summing so that the old check byte is not counted; its
        // negation then makes the 64 bytes add up to 0 mod 256. With only byte 18 set to 1, byte
        // 63 becomes 0xFF.
        page[63] = 0;
        page[63] = char(-int(halvec::ByteSum8Str(page)));
        return page;
    };
    QByteArray options(64, '\0');
    options[18] = 1;
    options = withSum(options);
    rig.Image([&](sim::SSimPanelImage &image) { image.pages[sim::SSimPanelImage::PageKey(4, 0, 0)] = options; });
    // The simulated panel of another model takes its options page at the ZR640's size.
    rig.sim.SetHandler(sim::kWriteSinglePage, [](const sim::SSimRequest &r, sim::SSimPanelImage &image) {
        // Refuses anything but a 64-byte page 4 whose bytes add up to zero, stores it, and echoes
        // the first three payload bytes.
        if (r.payload.size() != 3 + 64 || uint8_t(r.payload[0]) != 4 || halvec::ByteSum8Str(r.payload.mid(3)) != 0)
            return sim::SSimReply::Error(2);
        image.pages[sim::SSimPanelImage::PageKey(4, 0, 0)] = r.payload.mid(3);
        return sim::SSimReply::Ok(sim::kWriteSinglePage, r.payload.left(3));
    });
    // Nor does it find its role in that page: it answers the versions check as the ZR640 would.
    rig.sim.SetHandler(sim::kReadVersion, [](const sim::SSimRequest &, sim::SSimPanelImage &image) {
        return sim::SSimReply::Ok(sim::kReadVersion, image.version);
    });
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.ReadPanelLanguagesNames(code, true)) << qPrintable(rig.mm.AdditionalErrorInfo);
    EXPECT_EQ(rig.panel.ActiveLanguage(), 1) << "byte 18";

    // Switching to language 0 clears byte 18 and recomputes the check byte; every other byte stays
    // as it was.
    ASSERT_TRUE(rig.mm.SendUpdateLanguageDisplay(0, true, {}, code, true)) << qPrintable(rig.mm.AdditionalErrorInfo);
    QByteArray written = options;
    written[18] = 0;
    EXPECT_EQ(rig.Page(4, 0, 0), withSum(written)) << "byte 18 alone changes";
    ASSERT_TRUE(rig.mm.SendUpdateLanguageDisplay(1, true, {}, code, true));
    EXPECT_EQ(rig.Page(4, 0, 0), options);

    // Firmware 1.14: the main controller's image of 8096 bytes, its last page filled with 0xFF.
    TLanguageFolder folder;
    const QByteArray lcd = "00001=English|\r\n01301=Log cleared|\r\n";
    folder.Put(QStringLiteral(".lcd"), lcd);
    ASSERT_TRUE(rig.mm.WriteStringheMainCtrl(1, QStringLiteral("TEST"), QStringLiteral("X"), code, true, false, false))
        << qPrintable(rig.mm.AdditionalErrorInfo);
    QByteArray expected;
    ASSERT_TRUE(TZRMessageManager::MainControllerStringsImage({"00001=English|", "01301=Log cleared|"},
                                                              halvec::Epanel_Type::ptZR640,
                                                              halvec::TVersionNumber(QStringLiteral("1.14.15")), expected));
    ASSERT_EQ(expected.size(), 8096);
    int pages = 0;
    for (const auto &w : rig.Requests(sim::kWriteBlockPage))
        pages += uint8_t(w.payload.at(0)) == 6 ? 1 : 0;
    // 8096 / 64 = 126.5, so 127 pages (8128 bytes), whose last 32 bytes are filled with 0xFF.
    EXPECT_EQ(pages, 127) << "8096 bytes in pages of 64";
    const QByteArray sent = StringImage(rig, 6, 1);
    EXPECT_EQ(sent.left(8096), expected);
    EXPECT_EQ(sent.mid(8096, 127 * 64 - 8096), QByteArray(127 * 64 - 8096, char(0xFF)));

    // The display's texts come from the ".bin" file; a ".rpt" file alone is not taken.
    folder.Put(QStringLiteral(".rpt"), Bytes(1000, 4));
    // With only a .rpt file present the write fails, and the error text names the BIN file.
    EXPECT_FALSE(rig.mm.WriteStringheDisplayLCD(1, QStringLiteral("TEST"), QStringLiteral("X"), code, true, false, false));
    EXPECT_EQ(code, mmeLANGUAGE_FILE_NOT_FOUND);
    EXPECT_TRUE(rig.mm.AdditionalErrorInfo.startsWith(QStringLiteral("BIN FILE : "))) << qPrintable(rig.mm.AdditionalErrorInfo);
    const QByteArray display = Bytes(1000, 3);
    folder.Put(QStringLiteral(".bin"), display);
    ASSERT_TRUE(rig.mm.WriteStringheDisplayLCD(1, QStringLiteral("TEST"), QStringLiteral("X"), code, true, false, false))
        << qPrintable(rig.mm.AdditionalErrorInfo);
    EXPECT_TRUE(StringImage(rig, 9, 1).startsWith(TZRMessageManager::DisplayStringsImage(display)));
}

// After a fault on a serial line, a string page cannot be read back to confirm it: each try
// waits out the hold first, so that a late acknowledgement of another page never stands in for
// the acknowledgement of a page the panel never got.
TEST(LanguageTransfers, ALateAcknowledgementNeverStandsInForAStringPageThePanelNeverGot)
{
    TLanguageFolder folder;
    const QByteArray file = Bytes(1000, 3);
    folder.Put(QStringLiteral(".rpt"), file);
    TransferRig rig(TransferLink::Serial);
    // A 300 ms time-out is shorter than the 700 ms delay of the late acknowledgement.
    rig.clock.shortTimeoutMs = 300;
    // The first page is acknowledged 700 ms late, after its time-out, and its retry at once; the
    // second page never reaches the panel, so the late acknowledgement comes while it waits.
    sim::SSimFault late = sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::OutOfOrder);
    late.delayMs = 700;
    rig.sim.PushFault(late);
    rig.sim.PushFault(sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::LostRequest, 1));
    EmmErrorCode code = mmeNONE;

    ASSERT_TRUE(rig.mm.WriteStringheDisplayLCD(1, QStringLiteral("TEST"), QStringLiteral("X"), code, true, false, false))
        << qPrintable(rig.mm.AdditionalErrorInfo);

    // The stored image starts with the whole display image, so the page lost on the line was sent
    // again and not taken as acknowledged.
    EXPECT_TRUE(StringImage(rig, 9, 1).startsWith(TZRMessageManager::DisplayStringsImage(file)));
}
