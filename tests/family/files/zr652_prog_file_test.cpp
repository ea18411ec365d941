/*
 * Tests TZR652ProgFile, which lays a ZR652 panel's programming out as sections of a TZRProgFile
 * (BuildFromPanel) and puts such a file back into a panel (ImportToPanel). Source panels carry
 * devices on three physical loops plus changed zone, option and communicator settings; target
 * panels share the model and ID. WithEntry and WithDataByte edit a plain image and recompute the
 * CRC, so the damage gets past the container and reaches the section and page checks. Tests
 * compare panels through their XML dump and their rebuilt image, so a refused import can be shown
 * to have changed nothing.
 */
#include "family/files/zr652_prog_file.h"

#include "tests/family/zr_test_panel.h"

#include "family/devices/zr_loop_device_factory.h"
#include "family/codecs/loop_device_page_codec.h"
#include "family/codecs/page_fields.h"
#include "family/codecs/zone_page_codec.h"
#include "family/codecs/programming_pages.h"

#include "platform/application_configuration.h"
#include "platform/byte_utils.h"
#include "platform/xml_utils.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace zrc;
using halvec::ELoopDevice_Type;
using zrc::test::TTestZRPanel;

namespace {

const QByteArray kKey = halvec::TApplicationConfiguration::kDefaultFileKey;
// A fixed creation time, so the header's date bytes can be checked exactly.
const QDateTime kCreated(QDate(2024, 5, 17), QTime(13, 45, 9));

// Serialises the whole panel to text, so panel state can be compared before and after an import.
std::string PanelXml(const TZRPanel &panel)
{
    pugi::xml_document doc;
    zrc::test::WritePanel(panel, doc);
    return halvec::XmlToText(doc).toStdString();
}

// Creates a device of the given type and address on logic loop 0, using the panel's type and
// main-controller firmware version. After setting it to defaults, adds it on run; a device placed
// with run 2 is later expected on physical loop 2.
TZRLoopDevice *Place(TZRPanel &panel, int address, ELoopDevice_Type type, int run, const char *name)
{
    auto device = CreateLoopDevice(QString::fromLatin1(name), panel.LogicLoop(0), address, address + 1, type,
                                   panel.PanelType(), panel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)->Version());
    EXPECT_TRUE(device);
    device->SetAtDefault();
    return panel.LogicLoop(0)->AddDevice(device, run);
}

// A ZR652 with an ID, a few devices on its three physical loops and some settings changed.
std::unique_ptr<TTestZRPanel> SourcePanel(const QString &firmware = QStringLiteral("1.14.15"))
{
    auto panel = std::make_unique<TTestZRPanel>(halvec::Epanel_Variant::pvZR652H, firmware);
    panel->InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "1234");
    Place(*panel, 0, ELoopDevice_Type::dt533PH, 0, "Office");
    Place(*panel, 9, ELoopDevice_Type::dtWOK520, 1, "Doors");
    Place(*panel, 127, ELoopDevice_Type::dtNUK520, 2, "Last address");
    panel->Zone(4)->setName(QStringLiteral("Kitchen"));
    panel->Zone(4)->SoundersOn = true;
    panel->Options()->TimedWarningDuration = 7;
    // The source's communicator times differ from the target's, so the round trip shows which of
    // them the image carries.
    panel->CommunicatorPSTN()->SupervisionStartTime = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    panel->CommunicatorIP()->SupervisionStartTime = QDateTime(QDate(2023, 6, 7), QTime(8, 9, 10));
    return panel;
}

// An empty panel of the same model and ID, ready to take the file.
std::unique_ptr<TTestZRPanel> TargetPanel(const QString &firmware = QStringLiteral("1.14.15"))
{
    auto panel = std::make_unique<TTestZRPanel>(halvec::Epanel_Variant::pvZR652H, firmware);
    panel->InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "1234");
    // The image carries the PSTN board's periodic test to the second, and nothing of the IP
    // board's: both start from a time of their own here, not from the moment the panel is made.
    panel->CommunicatorPSTN()->SupervisionStartTime = QDateTime(QDate(2023, 6, 7), QTime(8, 9, 10));
    panel->CommunicatorIP()->SupervisionStartTime = QDateTime(QDate(2023, 6, 7), QTime(8, 9, 10));
    return panel;
}

QByteArray PlainFile(const TZRPanel &panel)
{
    TZR652ProgFile file;
    // Builds with the fixed creation time and returns the image in clear, ready for byte edits.
    EXPECT_TRUE(file.BuildFromPanel(&panel, kCreated, TUnknownAccessCodes::UseFactoryCodes));
    return file.SaveData({});
}

// The file with section table entry i changed and the CRC put right again.
QByteArray WithEntry(QByteArray plain, int entry, int field, uint32_t value)
{
    // Entry i starts at 32 + 16 * i, and field 0..3 is type, offset, size and reserved; entry 7
    // field 2 is at 32 + 112 + 8 = 152.
    halvec::PutBE32(plain, 32 + 16 * entry + 4 * field, value);
    // The CRC must be recomputed, or LoadData would refuse the file before ImportToPanel ever ran.
    halvec::PutBE32(plain, 16, TZRProgFile::ComputeCrc(plain.left(4096), plain.mid(4096)));
    return plain;
}

QByteArray WithDataByte(QByteArray plain, int offset, uint8_t value)
{
    // offset counts from the start of the data area, past the 4096-byte header.
    plain[4096 + offset] = static_cast<char>(value);
    halvec::PutBE32(plain, 16, TZRProgFile::ComputeCrc(plain.left(4096), plain.mid(4096)));
    return plain;
}

struct SImport
{
    bool ok;
    QString error;
};

// ErrorInfo is returned even on success, because a successful import lists the pages it left out
// there.
SImport Import(TZRPanel &panel, const QByteArray &plain, bool overrideId = false)
{
    TZR652ProgFile file;
    EXPECT_TRUE(file.LoadData(plain, {})) << file.ErrorInfo.toStdString();
    const bool ok = file.ImportToPanel(&panel, overrideId);
    return {ok, file.ErrorInfo};
}

} // namespace

TEST(ProgrammingPackage, ZR652ImageHasItsSectionsWhereThePanelExpectsThem)
{
    const auto panel = SourcePanel();
    TZR652ProgFile file;
    ASSERT_TRUE(file.BuildFromPanel(panel.get(), kCreated, TUnknownAccessCodes::UseFactoryCodes));
    const QByteArray plain = file.SaveData({});
    // The data area is 81920 = 0x14000 bytes; the enciphered file keeps the same 86016 bytes.
    ASSERT_EQ(plain.size(), 4096 + 81920);
    EXPECT_EQ(file.SaveData(kKey).size(), 86016);

    EXPECT_EQ(plain.left(4), QByteArray("\xB0\x78\xFF\x01", 4));
    EXPECT_EQ(plain.mid(4, 4), QByteArray("1234"));
    // Byte 15, after the seconds, stays 0xFF.
    EXPECT_EQ(plain.mid(8, 8), QByteArray("\x07\xE8\x05\x11\x0D\x2D\x09\xFF", 8));
    EXPECT_EQ(plain.mid(20, 12), QByteArray("\x01\x0E\x0F\x00", 4) + QByteArray(8, '\xFF'));

    struct Sec
    {
        uint32_t type, offset, size;
    };
    // Sections in table order. Type 1 holds 128 device pages of 256 bytes (32768) at offset 0.
    // Type 2 holds 64 zone pages of 64 bytes at 0x9000, and type 7 holds 128 label blocks at
    // 0xB000. The last, type 253, ends at 0x13100, inside 0x14000.
    const std::vector<Sec> expected = {
        {1, 0x0, 32768},     {4, 0x8000, 256},    {3, 0x8100, 64 * 3}, {17, 0x8280, 128},  {18, 0x8300, 64},
        {20, 0x8340, 64},    {21, 0x8380, 256},   {2, 0x9000, 64 * 64}, {2054, 0xA000, 2048}, {12, 0xA800, 64},
        {13, 0xA840, 64},    {14, 0xA880, 64},    {15, 0xA8C0, 64},    {16, 0xA900, 64},   {10, 0xA940, 768},
        {11, 0xAC40, 768},   {19, 0xAF40, 64},    {7, 0xB000, 32768},  {253, 0x13000, 256},
    };
    ASSERT_EQ(file.CountAvailableEntries(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const SProgFileEntry e = file.GetEntry(int(i));
        EXPECT_EQ(e.Type, expected[i].type) << i;
        EXPECT_EQ(e.Offset, expected[i].offset) << i;
        EXPECT_EQ(e.Size, expected[i].size) << i;
        EXPECT_EQ(e.Reserved, 0xFFFFFFFFu) << i;
    }
    // Pages sit one after the other in their section, some words byte-swapped.
    QByteArray zone5 = EncodeZonePage(*panel, 5);
    SwapImageWords(zone5, 2);
    EXPECT_EQ(plain.mid(4096 + 0x9000 + 64 * 4, 64), zone5);
    QByteArray doors = EncodeLoopDevicePage(panel->LogicLoop(0)->Device(9));
    SwapImageWords(doors, 1);
    // Device pages are indexed by address from offset 0: address 9 is at 256 * 9.
    EXPECT_EQ(plain.mid(4096 + 256 * 9, 256), doors);
    // Label blocks are written without word swapping.
    EXPECT_EQ(plain.mid(4096 + 0xB000 + 256 * 127, 256), EncodeLoopDeviceLabelsBlock(panel->LogicLoop(0)->Device(127)));
    // The area between the sections keeps the image's fill.
    EXPECT_EQ(plain.mid(4096 + 0x8480, 16), QByteArray(16, '\xFF'));
}

TEST(ProgrammingPackage, PackageLoadsBackAndImportsIntoAnEqualPanel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("P1234A00.bin"));
    const auto source = SourcePanel();
    // Labels come back from the panel padded to their field: give the source its labels as
    // the panel would hold them.
    ASSERT_TRUE(Import(*source, PlainFile(*source)).ok);
    TZR652ProgFile out;
    ASSERT_TRUE(out.BuildFromPanel(source.get(), kCreated, TUnknownAccessCodes::UseFactoryCodes));
    ASSERT_TRUE(out.SaveFile(path, kKey)) << out.ErrorInfo.toStdString();

    auto target = TargetPanel();
    // A device the file does not have; the XML comparison below shows the import replaces the loop
    // contents rather than merging into them.
    Place(*target, 50, ELoopDevice_Type::dt533H, 0, "Removed by the import");
    TZR652ProgFile in;
    ASSERT_TRUE(in.LoadFile(path, kKey)) << in.ErrorInfo.toStdString();
    ASSERT_TRUE(in.ImportToPanel(target.get(), false)) << in.ErrorInfo.toStdString();
    EXPECT_TRUE(in.ErrorInfo.isEmpty()) << in.ErrorInfo.toStdString();
    // Both the panel's whole state and the image it rebuilds must match the source.
    EXPECT_EQ(PanelXml(*target), PanelXml(*source));
    EXPECT_EQ(PlainFile(*target), PlainFile(*source));
    // Names come back padded to their field, hence the trim.
    EXPECT_EQ(target->LogicLoop(0)->Device(9)->name().trimmed(), QStringLiteral("Doors"));
    EXPECT_EQ(target->LogicLoop(0)->PhisicalLoopOfDevice(target->LogicLoop(0)->Device(127)), 2);
}

TEST(ProgrammingPackage, FilesOfAnotherPanelAreRefusedBeforeAnythingChanges)
{
    const QByteArray plain = PlainFile(*SourcePanel());
    struct Case
    {
        const char *what;
        std::function<void(TTestZRPanel &)> prepare;
        bool overrideId;
        QString error;
    };
    // Each case differs from the file in one of model, brand or ID; the error names which.
    const std::vector<Case> cases = {
        {"another model", [](TTestZRPanel &p) { p.SetProductCode(0x78B1); }, false, QStringLiteral("Wrong Panel Type")},
        {"another brand",
         [](TTestZRPanel &p) {
             p.SetPanelBrand(halvec::EBrand_Type::pbKRANTEL);
             p.InitPanelId(halvec::EBrand_Type::pbKRANTEL, "1234");
         },
         false, QStringLiteral("Wrong Panel Brand")},
        {"another panel", [](TTestZRPanel &p) { p.InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "9999"); }, false,
         QStringLiteral("Wrong Panel ID")},
    };
    for (const Case &c : cases) {
        auto panel = TargetPanel();
        c.prepare(*panel);
        // A snapshot taken before the import, to prove a refused file changed nothing.
        const std::string before = PanelXml(*panel);
        const SImport r = Import(*panel, plain, c.overrideId);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(PanelXml(*panel), before) << c.what;
    }

    auto other = TargetPanel();
    other->InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "9999");
    // overrideId lets a file with another panel's ID import.
    EXPECT_TRUE(Import(*other, plain, true).ok) << "the user may override the ID";

    // A panel at 1.14 refuses a file of 1.12.
    const auto older = SourcePanel(QStringLiteral("1.12"));
    auto newer = TargetPanel(QStringLiteral("1.14"));
    const std::string before = PanelXml(*newer);
    const SImport r = Import(*newer, PlainFile(*older));
    EXPECT_FALSE(r.ok);
    // The file's version appears with its missing parts as zero: 1.12 reads 1.12.0.0.
    EXPECT_EQ(r.error, QStringLiteral("Wrong Main Controller Firmware version. On file: 1.12.0.0"));
    EXPECT_EQ(PanelXml(*newer), before);

    TZR652ProgFile file;
    EXPECT_FALSE(file.ImportToPanel(nullptr, false));
    EXPECT_EQ(file.ErrorInfo, QStringLiteral("Panel passed as parameter is null"));
    EXPECT_FALSE(file.BuildFromPanel(nullptr));
    EXPECT_EQ(file.ErrorInfo, QStringLiteral("Panel passed as parameter is null"));
}

TEST(ProgrammingPackage, AFileOfAnyPanelImportsIntoEveryPanelOfTheModel)
{
    auto anyPanel = SourcePanel();
    // A file carrying the ID "XXXX" imports into the panel with ID 4321 without overrideId.
    anyPanel->SetPanelId(QStringLiteral("XXXX"));
    const QByteArray plain = PlainFile(*anyPanel);
    EXPECT_EQ(plain.mid(4, 4), QByteArray("XXXX"));
    auto panel = TargetPanel();
    panel->InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "4321");
    EXPECT_TRUE(Import(*panel, plain).ok);
}

TEST(ProgrammingPackage, DamagedSectionsRefuseTheWholeFileAndChangeNothing)
{
    const QByteArray plain = PlainFile(*SourcePanel());
    // Entry 7 is SPI_ZONES, entry 2 SPI_PANEL_OUTPUTS, entry 0 SPI_LOOP_DEVICES, entry 17 the labels.
    struct Case
    {
        const char *what;
        QByteArray file;
        QString error;
    };
    // Zones are one 64-byte page short of 64. The outputs' 0x13FC0 + 192 = 0x14080 passes 0x14000,
    // so they are clipped and also read as the wrong size. Devices at an offset near 4 GB give no
    // bytes, and labels hold 100 blocks instead of 128. Each error starts with CRLF.
    const std::vector<Case> cases = {
        {"zones one page short", WithEntry(plain, 7, 2, 64 * 63),
         QStringLiteral("\r\nSPI_ZONES page size differs from expected")},
        {"outputs reaching past the data", WithEntry(plain, 2, 1, 0x13FC0),
         QStringLiteral("\r\nSPI_PANEL_OUTPUTS page size differs from expected")},
        {"devices at an offset near 4 GB", WithEntry(plain, 0, 1, 0xFFFFFF00u),
         QStringLiteral("\r\nSPI_LOOP_DEVICES page size differs from expected")},
        {"labels cut short", WithEntry(plain, 17, 2, 256 * 100),
         QStringLiteral("\r\nSPI_LOOP_LABELS page size differs from expected")},
        // Device record 0 on physical loop 4: a second logic loop the ZR652 does not have.
        {"device on a loop the model lacks", WithDataByte(plain, 188, 3),
         QStringLiteral("LOOP_DEVICE record 0 names physical loop 4 at a loop or address this panel does not have. "
                        "Not imported")},
    };
    for (const Case &c : cases) {
        auto panel = TargetPanel();
        // The target gets a device and a changed option, so the unchanged XML shows nothing was
        // applied.
        Place(*panel, 3, ELoopDevice_Type::dt533H, 0, "Stays");
        panel->Options()->TimedWarningDuration = 9;
        const std::string before = PanelXml(*panel);
        const SImport r = Import(*panel, c.file);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(PanelXml(*panel), before) << c.what;
    }
}

TEST(ProgrammingPackage, PagesWithAWrongCheckByteAreLeftOutAndListed)
{
    const auto source = SourcePanel();
    QByteArray plain = PlainFile(*source);
    // The options block's last byte, zone 5's last byte and device 9's last byte.
    plain = WithDataByte(plain, 0x8000 + 255, uint8_t(plain[4096 + 0x8000 + 255] + 1));
    plain = WithDataByte(plain, 0x9000 + 64 * 4 + 63, uint8_t(plain[4096 + 0x9000 + 64 * 4 + 63] + 1));
    plain = WithDataByte(plain, 256 * 9 + 255, uint8_t(plain[4096 + 256 * 9 + 255] + 1));
    auto panel = TargetPanel();
    const int32_t timedWarning = panel->Options()->TimedWarningDuration;
    const SImport r = Import(*panel, plain);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The import still succeeds: bad pages are skipped and listed, devices first, then options,
    // then zones.
    EXPECT_EQ(r.error, QStringLiteral("\r\nLOOP_DEVICE at address 9 has a bad checksum. Not imported"
                                      "\r\npanel general option section has a bad checksum. Not imported"
                                      "\r\npanel zone #5 section has a bad checksum. Not imported"));
    // Only device 9 is missing; device 0, from the same section, was imported.
    EXPECT_FALSE(panel->LogicLoop(0)->Device(9));
    EXPECT_TRUE(panel->LogicLoop(0)->Device(0));
    EXPECT_EQ(panel->Options()->TimedWarningDuration, timedWarning) << "the options stayed as they were";
    // Zone(4) is zone #5: its "Kitchen" name was not imported, while Zone(5) matches the source.
    EXPECT_NE(panel->Zone(4)->name().trimmed(), source->Zone(4)->name());
    EXPECT_EQ(panel->Zone(5)->name().trimmed(), source->Zone(5)->name());
}

// A device page with a right check byte but a detector threshold that names no sensitivity is
// left out for that reason, not for a checksum it does not have.
TEST(ProgrammingPackage, ADevicePageRefusedForItsSensitivityNamesTheCause)
{
    QByteArray plain = PlainFile(*SourcePanel());
    // Device 0 is a smoke detector; its warning threshold by day sits at 38.
    QByteArray page = plain.mid(4096, 256);
    // Sealed recomputes the page's check byte, so only the sensitivity value at byte 38 is wrong.
    page[38] = 1;
    plain.replace(4096, 256, pagefields::Sealed(page));
    halvec::PutBE32(plain, 16, TZRProgFile::ComputeCrc(plain.left(4096), plain.mid(4096)));
    auto panel = TargetPanel();
    const SImport r = Import(*panel, plain);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.error,
              QStringLiteral("\r\nLOOP_DEVICE at address 0 has a detector sensitivity this program does not know. "
                             "Not imported"));
    EXPECT_FALSE(panel->LogicLoop(0)->Device(0));
    EXPECT_TRUE(panel->LogicLoop(0)->Device(9));
}

// A file that names one section more than once is refused before anything is read: the
// second copy would only be read over the first, once for every time it is named.
TEST(ProgrammingPackage, ASectionNamedTwiceRefusesTheFile)
{
    const QByteArray plain = PlainFile(*SourcePanel());
    struct Case
    {
        const char *what;
        int entry;
        uint32_t type;
        const char *section;
    };
    // Entry 18 (the panel name) names another section instead; entry 19 is free.
    const Case cases[] = {
        {"the devices twice", 18, uint32_t(EzrProgrammingPage_Type::ppLOOP_DEVICE), "SPI_LOOP_DEVICES"},
        {"the options twice", 18, uint32_t(EzrProgrammingPage_Type::ppPANEL_OPTIONS), "SPI_PANEL_OPTIONS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray file = WithEntry(plain, c.entry, 0, c.type);
        auto panel = TargetPanel();
        Place(*panel, 3, ELoopDevice_Type::dt533H, 0, "Stays");
        const std::string before = PanelXml(*panel);
        const SImport r = Import(*panel, file);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("The file names the section ") + QString::fromLatin1(c.section) +
                               QStringLiteral(" more than once. Not imported"));
        EXPECT_EQ(PanelXml(*panel), before);
    }
    // Every one of the 254 entries naming the devices, as a crafted file would.
    QByteArray crafted = plain;
    // All 254 entries are typed as devices at offset 0 with 32768 bytes and a zero reserved word;
    // the file is still refused as a whole.
    for (int entry = 0; entry < TZRProgFile::kMaxEntries; ++entry)
        for (int field = 0; field < 4; ++field)
            halvec::PutBE32(crafted, 32 + 16 * entry + 4 * field,
                            field == 0 ? uint32_t(EzrProgrammingPage_Type::ppLOOP_DEVICE) : field == 2 ? 32768u : 0u);
    halvec::PutBE32(crafted, 16, TZRProgFile::ComputeCrc(crafted.left(4096), crafted.mid(4096)));
    auto panel = TargetPanel();
    EXPECT_FALSE(Import(*panel, crafted).ok);
}

TEST(ProgrammingPackage, WildcardVersionPartsAreWrittenAsZero)
{
    const auto panel = SourcePanel(QStringLiteral("1.x"));
    const QByteArray plain = PlainFile(*panel);
    // The wildcard part of "1.x", and the parts not given, are written as zero bytes.
    EXPECT_EQ(plain.mid(20, 4), QByteArray("\x01\x00\x00\x00", 4));
}
