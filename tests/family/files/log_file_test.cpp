/*
 * Exercises TZR652LogFile on files built here: a ring of 32-byte records placed in a section of a
 * programming file, with the ring's length and the newest record's offset written into that
 * section's header words. ReadLogRecords walks the ring backwards from the newest record and
 * returns the records oldest first. ImportToPanel first checks the file against the panel's model,
 * brand and ID, then replaces the panel's log. Every refusal is checked for its exact message and
 * for leaving the caller's records or the panel's earlier log alone.
 */
#include "family/files/log_file.h"

#include "tests/family/zr_test_panel.h"

#include "platform/byte_utils.h"

#include <gtest/gtest.h>

using namespace zrc;

namespace {

// A record whose first byte tells it apart and whose last byte is its check byte.
QByteArray Record(uint8_t tag)
{
    // Byte 4 is set from the tag so a record carries more than one non-zero byte; byte 31 is
    // ByteSum8 over the first 31 bytes.
    QByteArray r(32, '\0');
    r[0] = static_cast<char>(tag);
    r[4] = static_cast<char>(tag * 3);
    r[31] = static_cast<char>(halvec::ByteSum8(r.constData(), 31));
    return r;
}

// A log file as the panel writes it: the area at areaOffset of the data area, its length and
// the newest record's position written low byte first into the size and reserved words of
// section 0.
QByteArray LogFile(const QByteArray &area, uint32_t length, uint32_t newest, uint32_t areaOffset = 0x100,
                   uint32_t type = TZR652LogFile::kLogAreaType, uint16_t product = 0x78B0,
                   const QByteArray &panelId = "1234")
{
    TZRProgFile file;
    SFatProgFile id;
    id.PanelType = product;
    id.PanelID = panelId;
    file.SetFileId(id);
    // Filler of 0xFF up to the area's offset, the same byte pattern a free slot has in the ring
    // tests.
    file.Data = QByteArray(int(areaOffset) + area.size(), '\xFF');
    EXPECT_TRUE(file.AddEntry(type, areaOffset, area));
    // Section 0's header entry starts at byte 32. SwapDWord before the big-endian write stores the
    // value low byte first, so length 128 is written as 80 00 00 00.
    halvec::PutBE32(file.Header, 32 + 8, halvec::SwapDWord(length));
    halvec::PutBE32(file.Header, 32 + 12, halvec::SwapDWord(newest));
    return file.SaveData({});
}

// The first byte of each record, read unsigned.
std::vector<int> Tags(const std::vector<SLogFileRecord> &records)
{
    std::vector<int> tags;
    for (const SLogFileRecord &r : records)
        tags.push_back(static_cast<uint8_t>(r.RawData.at(0)));
    return tags;
}

} // namespace

TEST(LogFile, RingIsReadFromTheNewestBackwardsAndStopsAtAFreeSlot)
{
    // Four slots; the newest at 64. Reading goes 64, 32, 0, then wraps to 96, which is free.
    const QByteArray area = Record(1) + Record(2) + Record(3) + QByteArray(32, '\xFF');
    TZR652LogFile file;
    ASSERT_TRUE(file.LoadData(LogFile(area, 128, 64), {})) << file.ErrorInfo.toStdString();
    std::vector<SLogFileRecord> records;
    ASSERT_TRUE(file.ReadLogRecords(records)) << file.ErrorInfo.toStdString();
    EXPECT_EQ(Tags(records), (std::vector<int>{1, 2, 3})) << "oldest first";
    // Index counts back from the newest record, which is 1, so the oldest of three is 3.
    EXPECT_EQ(records.back().Index, 1) << "the newest is number 1";
    EXPECT_EQ(records.front().Index, 3);
    EXPECT_EQ(records[1].RawData, Record(2));
}

TEST(LogFile, FullRingIsReadOnceAroundNotOverAndOver)
{
    const QByteArray area = Record(1) + Record(2) + Record(3) + Record(4);
    TZR652LogFile file;
    // A full ring with no free slot: the walk stops once it comes back round to the newest slot.
    ASSERT_TRUE(file.LoadData(LogFile(area, 128, 32), {}));
    std::vector<SLogFileRecord> records;
    ASSERT_TRUE(file.ReadLogRecords(records));
    // 32, 0, 96, 64: oldest first that is 3, 4, 1, 2.
    EXPECT_EQ(Tags(records), (std::vector<int>{3, 4, 1, 2}));
}

TEST(LogFile, AtMost4000RecordsAreRead)
{
    QByteArray area;
    // Tags wrap at 256, so record 4099 carries tag 3 and record 100 carries tag 100.
    for (int i = 0; i < 4100; ++i)
        area += Record(uint8_t(i));
    TZR652LogFile file;
    // The length is 4100 × 32 = 131200 and the newest record is the last slot. Walking back 4000
    // records reaches slot 100, which becomes the oldest.
    ASSERT_TRUE(file.LoadData(LogFile(area, uint32_t(area.size()), 4099 * 32), {}));
    std::vector<SLogFileRecord> records;
    ASSERT_TRUE(file.ReadLogRecords(records));
    ASSERT_EQ(records.size(), 4000u);
    EXPECT_EQ(records.back().RawData, Record(uint8_t(4099)));
    EXPECT_EQ(records.front().RawData, Record(uint8_t(100)));
}

TEST(LogFile, AreaThatDoesNotFitTheFileIsRefused)
{
    const QByteArray area = Record(1) + Record(2) + Record(3) + Record(4);
    // noLog is for a file whose header describes no usable log; damaged is for a description that
    // does not fit the bytes present.
    const QString noLog = QStringLiteral("Unable to import log. File does not contain log data");
    const QString damaged = QStringLiteral("Unable to import log. The log area does not fit the file");
    struct Case
    {
        const char *what;
        QByteArray file;
        QString error;
    };
    const std::vector<Case> cases = {
        {"newest at the end of the area", LogFile(area, 128, 128), noLog},
        {"empty area", LogFile(area, 0, 0), noLog},
        {"another section type", LogFile(area, 128, 64, 0x100, 2111), noLog},
        {"area longer than the file", LogFile(area, 160, 64), damaged},
        {"area of 4 GB", LogFile(area, 0xFFFFFFE0u, 64), damaged},
        {"newest between two records", LogFile(area, 128, 40), damaged},
        {"length not whole records", LogFile(area, 120, 64), damaged},
    };
    for (const Case &c : cases) {
        TZR652LogFile file;
        ASSERT_TRUE(file.LoadData(c.file, {})) << c.what;
        // Starting non-empty shows that a refusal clears the output.
        std::vector<SLogFileRecord> records{{Record(9), 1}};
        EXPECT_FALSE(file.ReadLogRecords(records)) << c.what;
        EXPECT_EQ(file.ErrorInfo, c.error) << c.what;
        EXPECT_TRUE(records.empty()) << c.what;
    }

    // A file never loaded reports no log.
    TZR652LogFile empty;
    std::vector<SLogFileRecord> records;
    EXPECT_FALSE(empty.ReadLogRecords(records));
    EXPECT_EQ(empty.ErrorInfo, noLog);
}

namespace {

using zrc::test::TTestZRPanel;
using halvec::EBrand_Type;

struct SImport
{
    bool ok;
    QString error;
};

// Loads the bytes into a fresh file and imports them, returning the result with whatever ErrorInfo
// holds afterwards.
SImport Import(TZRPanel &panel, const QByteArray &bytes, bool force = false)
{
    TZR652LogFile file;
    EXPECT_TRUE(file.LoadData(bytes, {}));
    const bool ok = file.ImportToPanel(&panel, force);
    return {ok, file.ErrorInfo};
}

// A panel whose log holds one entry from an earlier read.
std::unique_ptr<TTestZRPanel> PanelWithLog(EBrand_Type brand = EBrand_Type::pbZIRVANDER, const char *id = "1234")
{
    auto panel = std::make_unique<TTestZRPanel>();
    panel->SetPanelBrand(brand);
    panel->InitPanelId(brand, id);
    // The single Record(99) entry lets each case see whether the log was replaced or left alone.
    panel->PanelLog().push_back(std::make_unique<halvec::TLogEntry>(QString(), panel.get(), 1, Record(99)));
    return panel;
}

} // namespace

TEST(LogFile, ImportReplacesThePanelLogOldestFirst)
{
    auto panel = PanelWithLog();
    QByteArray damaged = Record(2);
    // A wrong check byte makes the record damaged, but the import keeps it.
    damaged[31] = char(damaged[31] + 1);
    const QByteArray area = Record(1) + damaged + Record(3) + QByteArray(32, '\xFF');
    const SImport r = Import(*panel, LogFile(area, 128, 64));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The import succeeds and its note about damaged records comes back in ErrorInfo, starting
    // with CRLF.
    EXPECT_EQ(r.error, QStringLiteral("\r\n1 log records have a wrong check byte: they are shown as damaged"));
    const auto &log = panel->PanelLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]->RawData, Record(1));
    EXPECT_EQ(log[1]->RawData, damaged);
    EXPECT_EQ(log[2]->RawData, Record(3));
    // Each entry carries its ring index, oldest 3 and newest 1, and has the panel as its parent.
    EXPECT_EQ(log[0]->Idx(), 3);
    EXPECT_EQ(log[2]->Idx(), 1);
    EXPECT_EQ(log[2]->Parent(), panel.get());
}

TEST(LogFile, ImportChecksThePanelBeforeChangingItsLog)
{
    const QByteArray area = Record(1) + Record(2);
    struct Case
    {
        const char *what;
        EBrand_Type panelBrand;
        const char *panelId;
        QByteArray file;
        bool force;
        QString error;
    };
    // A raw ID of the other brand with the same digits as the panel's.
    const QByteArray krantelId = halvec::THalvecPanel::CreateRawPanelId(EBrand_Type::pbKRANTEL, "1234");
    const std::vector<Case> refused = {
        {"another model", EBrand_Type::pbZIRVANDER, "1234", LogFile(area, 64, 32, 0x100, 2110, 0xB078), false,
         QStringLiteral("Unable to import log. Log File is not relevant to the current panel type")},
        {"another brand", EBrand_Type::pbZIRVANDER, "1234", LogFile(area, 64, 32, 0x100, 2110, 0x78B0, krantelId),
         false, QStringLiteral("Unable to import log. Panel Id Brand Doesn't match")},
        {"another panel", EBrand_Type::pbZIRVANDER, "1234", LogFile(area, 64, 32, 0x100, 2110, 0x78B0, "5678"), false,
         QStringLiteral("Unable to import log. Panel Id Doesn't match")},
        {"no log in it", EBrand_Type::pbZIRVANDER, "1234", LogFile(area, 64, 64), false,
         QStringLiteral("Unable to import log. File does not contain log data")},
        {"log area beyond the file", EBrand_Type::pbZIRVANDER, "1234", LogFile(area, 96, 32), false,
         QStringLiteral("Unable to import log. The log area does not fit the file")},
    };
    for (const Case &c : refused) {
        auto panel = PanelWithLog(c.panelBrand, c.panelId);
        const SImport r = Import(*panel, c.file, c.force);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
        // The earlier entry is still the only one after a refusal.
        ASSERT_EQ(panel->PanelLog().size(), 1u) << c.what;
        EXPECT_EQ(panel->PanelLog()[0]->RawData, Record(99)) << c.what;
    }
    TZR652LogFile file;
    // A null panel is refused before any file check, even on a file never loaded.
    EXPECT_FALSE(file.ImportToPanel(nullptr, false));
    EXPECT_EQ(file.ErrorInfo, QStringLiteral("Unable to import log. Passed panel is nil"));

    // These cases show force skips the ID comparison, and so does an ID of XXXX in the file or of
    // XXXX or 0000 on the panel; the other brand's XXXX is accepted by a panel of that brand.
    const std::vector<Case> accepted = {
        {"forced", EBrand_Type::pbZIRVANDER, "1234", LogFile(area, 64, 32, 0x100, 2110, 0x78B0, "5678"), true, {}},
        {"file of any panel", EBrand_Type::pbZIRVANDER, "1234", LogFile(area, 64, 32, 0x100, 2110, 0x78B0, "XXXX"),
         false, {}},
        {"panel without ID", EBrand_Type::pbZIRVANDER, "XXXX", LogFile(area, 64, 32, 0x100, 2110, 0x78B0, "5678"),
         false, {}},
        {"panel of a new installation, never read", EBrand_Type::pbZIRVANDER, "0000",
         LogFile(area, 64, 32, 0x100, 2110, 0x78B0, "5678"), false, {}},
        {"file of any panel of another brand", EBrand_Type::pbKRANTEL, "1234",
         LogFile(area, 64, 32, 0x100, 2110, 0x78B0, halvec::THalvecPanel::CreateRawPanelId(EBrand_Type::pbKRANTEL, "XXXX")),
         false, {}},
    };
    for (const Case &c : accepted) {
        auto panel = PanelWithLog(c.panelBrand, c.panelId);
        const SImport r = Import(*panel, c.file, c.force);
        EXPECT_TRUE(r.ok) << c.what << ": " << r.error.toStdString();
        // The two records replace the single earlier entry.
        EXPECT_EQ(panel->PanelLog().size(), 2u) << c.what;
    }
}
