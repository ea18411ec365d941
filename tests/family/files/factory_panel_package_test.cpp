/*
 * Checks the programming file that a ZR652-family panel writes for a thumb drive, for each managed
 * model. Each test makes a fresh installation from the model's configuration, gives its panel an
 * ID, devices and a few changed settings through Program, and builds a TZR652ProgFile from it. The
 * saved bytes are checked against the model's size, section table and device records. The file is
 * then loaded into a second panel and compared by XML and rebuilt image, and offered to panels of
 * the other models, which must refuse it and stay unchanged. A last test builds a log area by hand
 * in a TZRProgFile container and imports it as a TZR652LogFile.
 */
#include "family/files/zr652_prog_file.h"

#include "family/files/log_file.h"

#include "tests/family/panel_test_util.h"

#include "family/zr_ip_communicator.h"
#include "family/zr_pstn_communicator.h"

#include "platform/application_configuration.h"
#include "platform/byte_utils.h"
#include "platform/model/log_entry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace zrc::test {
namespace {

using halvec::ELoopDevice_Type;
using halvec::EpanelNet_Type;
using halvec::Epanel_Variant;

// Used to save and load the encrypted form; an empty key writes and reads the plain image.
const QByteArray kKey = halvec::TApplicationConfiguration::kDefaultFileKey;
// Every build takes the same creation time, so the images of equal panels can be compared byte for
// byte.
const QDateTime kCreated(QDate(2025, 11, 3), QTime(8, 30, 0));

// One row of the file's entry table as GetEntry reports it; the image holds a section's bytes at
// 4096 + offset, as the device and zone checks read them.
struct SSection
{
    uint32_t type, offset, size;
};

// A managed model as the new-panel dialog makes it, with the image the thumb drive takes.
struct SModel
{
    const char *what;
    Epanel_Variant variant;
    const char *firmware;
    // Length of the plain image; the encrypted image must have the same length.
    int fileSize;
    // Expected entries in file order; the output section's size, and the zone section's on a
    // ZR652, are replaced from the panel before comparing.
    std::vector<SSection> sections;
    // Where the devices of the test sit: logic loop, address, physical loop within it.
    std::vector<std::array<int, 3>> devices;
};

std::vector<SSection> Zr652Sections()
{
    // Offsets ascend through the image; the 32768-byte device section is 128 records of 256 bytes,
    // the ZR652's addresses per logic loop in the record check.
    return {{1, 0x0, 32768},      {4, 0x8000, 256},     {3, 0x8100, 64 * 6},   {17, 0x8280, 128}, {18, 0x8300, 64},
            {20, 0x8340, 64},     {21, 0x8380, 256},    {2, 0x9000, 64 * 64}, {2054, 0xA000, 2048},
            {12, 0xA800, 64},     {13, 0xA840, 64},     {14, 0xA880, 64},     {15, 0xA8C0, 64},  {16, 0xA900, 64},
            {10, 0xA940, 768},    {11, 0xAC40, 768},    {19, 0xAF40, 64},     {7, 0xB000, 32768},
            {253, 0x13000, 256}};
}

std::vector<SSection> LargeSections(uint32_t devices, uint32_t outputs)
{
    // The ZR674 and ZR687 share this table and differ in the device section's size at offset 0:
    // 64000 bytes is 250 records of 256, one logic loop's worth, and 128000 is two. The other
    // offsets do not move, and the output count given here is overwritten in the test.
    return {{1, 0x0, devices},     {4, 0x20000, 256},    {3, 0x20100, 64 * outputs}, {17, 0x20280, 128},
            {18, 0x20300, 64},     {20, 0x20340, 64},    {21, 0x20380, 256},         {2, 0x21000, 16384},
            {2054, 0x25000, 2048}, {12, 0x25800, 64},    {13, 0x25840, 64},          {14, 0x25880, 64},
            {15, 0x258C0, 64},     {16, 0x25900, 64},    {10, 0x25940, 768},         {11, 0x25C40, 768},
            {19, 0x25F40, 64},     {7, 0x26000, 128000}, {253, 0x46000, 256}};
}

std::vector<SModel> Models()
{
    // The devices cover each model's first and last address and physical loops 0 to 2, and on the
    // ZR687 both logic loops.
    return {
        {"ZR652-H", Epanel_Variant::pvZR652H, "1.14.15", 86016, Zr652Sections(), {{0, 0, 0}, {0, 9, 1}, {0, 127, 1}}},
        {"ZR652-L", Epanel_Variant::pvZR652L, "1.12", 86016, Zr652Sections(), {{0, 3, 0}, {0, 100, 1}}},
        {"ZR674-H", Epanel_Variant::pvZR674H, "1.3.4", 294912, LargeSections(64000, 0), {{0, 0, 0}, {0, 249, 1}}},
        {"ZR687-H", Epanel_Variant::pvZR687H, "1.3.4", 294912, LargeSections(128000, 0),
         {{0, 0, 0}, {0, 17, 2}, {1, 0, 0}, {1, 249, 1}}},
    };
}

std::unique_ptr<TZRInstallation> NewInstallation(const SModel &m)
{
    // Config gives the new-panel dialog's configuration for the variant and firmware; the tests
    // use the installation's panel 0.
    return TZRStuffFactory::CreateInstallation(nullptr, 0, Config(m.variant, m.firmware));
}

std::string PanelXml(const TZRPanel &panel)
{
    return XmlOf(panel, "panel");
}

// Empty when the panels' elements are equal, else the two texts around their first difference.
std::string XmlDifference(const TZRPanel &a, const TZRPanel &b)
{
    // The whole XML texts are compared; for a first difference at position 1000 it returns 400
    // characters of each from 800 on, so a failure shows both sides around the change.
    const std::string x = PanelXml(a);
    const std::string y = PanelXml(b);
    if (x == y)
        return {};
    size_t at = 0;
    while (at < x.size() && at < y.size() && x[at] == y[at])
        ++at;
    const size_t from = at < 200 ? 0 : at - 200;
    return "\n  " + x.substr(from, 400) + "\n  " + y.substr(from, 400);
}

// The panel of a new installation with an ID, a device at each place of the model's table and
// a few settings away from their defaults.
void Program(TZRPanel &panel, const SModel &m)
{
    panel.InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "2718");
    // Devices are made for the panel's own main-controller firmware version.
    const halvec::TVersionNumber version = panel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)->Version();
    int n = 0;
    for (const auto &[loop, address, run] : m.devices) {
        TZRLogicLoop *l = panel.LogicLoop(loop);
        // A fatal assertion here returns from Program only; the calling test goes on, and its
        // later checks fail instead.
        ASSERT_NE(l, nullptr) << m.what;
        auto device = TZRStuffFactory::CreateLoopDevice(QStringLiteral("Device %1").arg(++n), l, address,
                                                        uint16_t(address + 1), ELoopDevice_Type::dt533H,
                                                        panel.PanelType(), version);
        ASSERT_NE(device, nullptr);
        device->SetAtDefault();
        // AddDevice's second argument is the physical loop from the table; a null result means the
        // device was not placed.
        ASSERT_NE(l->AddDevice(device, run), nullptr) << m.what << " " << loop << "/" << address;
    }
    // These settings differ from a new panel, so an import that drops them shows in the XML
    // comparison.
    panel.Zone(3)->setName(QStringLiteral("Stairs"));
    panel.Options()->TimedWarningDuration = 7;
    panel.CommunicatorPSTN()->SupervisionStartTime = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    // The image carries nothing of the IP board's periodic test: give it a time of its own
    // rather than the moment the panel was made.
    panel.CommunicatorIP()->SupervisionStartTime = QDateTime(QDate(2023, 6, 7), QTime(8, 9, 10));
}

QByteArray PlainFile(const TZRPanel &panel)
{
    TZR652ProgFile file;
    // EXPECT rather than ASSERT, since gtest allows fatal assertions only in functions returning
    // void.
    EXPECT_TRUE(file.BuildFromPanel(&panel, kCreated, TUnknownAccessCodes::UseFactoryCodes))
        << file.ErrorInfo.toStdString();
    return file.SaveData({});
}

class FactoryPanelPackage : public ::testing::TestWithParam<int>
{
protected:
    TPanelEnvironment FEnvironment;
};

TEST_P(FactoryPanelPackage, HasTheModelsSizeAndSections)
{
    const SModel m = Models()[size_t(GetParam())];
    std::unique_ptr<TZRInstallation> installation = NewInstallation(m);
    TZRPanel &panel = *installation->PanelByIdx(0);
    Program(panel, m);

    TZR652ProgFile file;
    ASSERT_TRUE(file.BuildFromPanel(&panel, kCreated, TUnknownAccessCodes::UseFactoryCodes))
        << file.ErrorInfo.toStdString();
    const QByteArray plain = file.SaveData({});
    ASSERT_EQ(plain.size(), m.fileSize);
    EXPECT_EQ(file.SaveData(kKey).size(), m.fileSize) << "the cipher adds no padding";
    // The product code opens the image, low byte first.
    EXPECT_EQ(halvec::ByteAt(plain, 0), panel.ProductCode() & 0xFF);
    EXPECT_EQ(halvec::ByteAt(plain, 1), panel.ProductCode() >> 8);

    // Output pages are always 64 bytes per output; zone pages follow the zone count only on a
    // ZR652, while the larger models keep a fixed 16384-byte zone section.
    std::vector<SSection> expected = m.sections;
    for (SSection &s : expected)
        if (s.type == 3)
            s.size = uint32_t(64 * panel.OUTPUTS_NUM());
    if (panel.PanelType() == halvec::Epanel_Type::ptZR652)
        for (SSection &s : expected)
            if (s.type == 2)
                s.size = uint32_t(64 * panel.ZONES_NUM());
    ASSERT_EQ(file.CountAvailableEntries(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const SProgFileEntry e = file.GetEntry(int(i));
        EXPECT_EQ(e.Type, expected[i].type) << m.what << " entry " << i;
        EXPECT_EQ(e.Offset, expected[i].offset) << m.what << " entry " << i;
        EXPECT_EQ(e.Size, expected[i].size) << m.what << " entry " << i;
    }
    if (panel.PanelType() != halvec::Epanel_Type::ptZR652) {
        // Zone pages past the panel's zones are zeros; a ZR674 leaves the second loop's labels
        // as the image's fill.
        const qsizetype zonesEnd = 4096 + 0x21000 + 64 * panel.ZONES_NUM();
        // The zone section starts at 4096 + 0x21000 and its 16384 bytes end at 4096 + 0x25000;
        // everything after the panel's 64-byte zone pages up to that end must be zero.
        EXPECT_EQ(plain.mid(zonesEnd, 4096 + 0x25000 - zonesEnd), QByteArray(4096 + 0x25000 - zonesEnd, '\0'));
        if (panel.PanelType() == halvec::Epanel_Type::ptZR674) {
            // The type-7 section is 128000 bytes at 0x26000; its second 64000 bytes must still
            // hold the 0xFF fill.
            EXPECT_EQ(plain.mid(4096 + 0x26000 + 64000, 64000), QByteArray(64000, '\xFF'));
        }
    }
    // Every device sits at its own record: loop after loop, 250 addresses each on the larger
    // models, and names its physical loop (the second logic loop's runs counted after the first's).
    const int perLoop = panel.PanelType() == halvec::Epanel_Type::ptZR652 ? 128 : 250;
    for (const auto &[loop, address, run] : m.devices) {
        // Device records are 256 bytes each from image offset 4096, and byte 188 must hold 3 ×
        // logic loop + run. For the ZR687's {1, 249, 1} that is record 499, byte 132028, value 4.
        const int record = loop * perLoop + address;
        EXPECT_EQ(halvec::ByteAt(plain, 4096 + 256 * record + 188), 3 * loop + run) << m.what << " " << record;
    }
}

TEST_P(FactoryPanelPackage, LoadsBackAndImportsIntoAnEqualPanel)
{
    const SModel m = Models()[size_t(GetParam())];
    std::unique_ptr<TZRInstallation> sourceInstallation = NewInstallation(m);
    TZRPanel &source = *sourceInstallation->PanelByIdx(0);
    Program(source, m);
    // Labels come back padded to their field: give the source its labels as a panel holds them.
    {
        TZR652ProgFile own;
        ASSERT_TRUE(own.LoadData(PlainFile(source), {}));
        ASSERT_TRUE(own.ImportToPanel(&source, false)) << own.ErrorInfo.toStdString();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("P2718A00.bin"));
    TZR652ProgFile out;
    // Built after the self-import, so the file carries the padded labels.
    ASSERT_TRUE(out.BuildFromPanel(&source, kCreated, TUnknownAccessCodes::UseFactoryCodes));
    // Saved encrypted, so LoadFile must decrypt with the same key.
    ASSERT_TRUE(out.SaveFile(path, kKey)) << out.ErrorInfo.toStdString();

    std::unique_ptr<TZRInstallation> targetInstallation = NewInstallation(m);
    TZRPanel &target = *targetInstallation->PanelByIdx(0);
    // Only the ID and the two supervision times are set. The PSTN time differs from the source's,
    // so equal XML shows that the file carries it. The IP time equals the source's, because the
    // image carries none.
    target.InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "2718");
    target.CommunicatorPSTN()->SupervisionStartTime = QDateTime(QDate(2023, 6, 7), QTime(8, 9, 10));
    target.CommunicatorIP()->SupervisionStartTime = QDateTime(QDate(2023, 6, 7), QTime(8, 9, 10));
    TZR652ProgFile in;
    ASSERT_TRUE(in.LoadFile(path, kKey)) << in.ErrorInfo.toStdString();
    ASSERT_TRUE(in.ImportToPanel(&target, false)) << in.ErrorInfo.toStdString();
    EXPECT_TRUE(in.ErrorInfo.isEmpty()) << in.ErrorInfo.toStdString();
    // Empty means equal; otherwise the failure prints both XML texts around their first
    // difference.
    EXPECT_EQ(XmlDifference(target, source), "") << m.what;
    // Rebuilding from both panels must also give identical plain images, a check apart from the
    // XML.
    EXPECT_EQ(PlainFile(target), PlainFile(source)) << m.what;
    for (const auto &[loop, address, run] : m.devices) {
        const TZRLogicLoop *l = target.LogicLoop(loop);
        ASSERT_NE(l->Device(address), nullptr) << m.what << " " << loop << "/" << address;
        // Each device must be back at its address, on the physical loop Program gave it.
        EXPECT_EQ(l->PhisicalLoopOfDevice(l->Device(address)), run) << m.what << " " << loop << "/" << address;
    }
    // Labels come back padded to their field, hence the trim.
    EXPECT_EQ(target.Zone(3)->name().trimmed(), QStringLiteral("Stairs"));
}

TEST_P(FactoryPanelPackage, PanelsOfTheOtherModelsRefuseItUnchanged)
{
    const SModel m = Models()[size_t(GetParam())];
    std::unique_ptr<TZRInstallation> sourceInstallation = NewInstallation(m);
    TZRPanel &source = *sourceInstallation->PanelByIdx(0);
    Program(source, m);
    TZR652ProgFile file;
    // Loaded once as plain bytes, then offered to each model of another panel type in turn.
    ASSERT_TRUE(file.LoadData(PlainFile(source), {}));
    for (const SModel &other : Models()) {
        // Models of the same panel type are skipped, so the two ZR652 variants never meet, and the
        // page-size message can only arise between the ZR674 and ZR687.
        if (Config(other.variant, other.firmware).PanelType() == Config(m.variant, m.firmware).PanelType())
            continue;
        std::unique_ptr<TZRInstallation> installation = NewInstallation(other);
        TZRPanel &target = *installation->PanelByIdx(0);
        target.InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "2718");
        // Taken after the ID is set: the state that the refused import must leave untouched.
        const std::string before = PanelXml(target);
        EXPECT_FALSE(file.ImportToPanel(&target, true)) << m.what << " into " << other.what;
        // The three models share their product code: a ZR652 file is told by its firmware, and
        // the ZR674 and ZR687 (same firmware) by the size of their device section.
        const QString expected =
            (source.PanelType() == halvec::Epanel_Type::ptZR652) == (target.PanelType() == halvec::Epanel_Type::ptZR652)
                ? QStringLiteral("\r\nSPI_LOOP_DEVICES page size differs from expected")
                : QStringLiteral("Wrong Main Controller Firmware version. On file: ");
        // startsWith, because the firmware message goes on after "On file: ".
        EXPECT_TRUE(file.ErrorInfo.startsWith(expected)) << m.what << " into " << other.what << ": "
                                                         << file.ErrorInfo.toStdString();
        // The refusal must come before any change to the target.
        EXPECT_TRUE(PanelXml(target) == before) << m.what << " into " << other.what;
    }
}

// One instance per model, named by its label without the dash, since gtest parameter names may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryManagedModel, FactoryPanelPackage, ::testing::Range(0, int(Models().size())),
                         [](const ::testing::TestParamInfo<int> &info) {
                             std::string name = Models()[size_t(info.param)].what;
                             std::erase(name, '-');
                             return name;
                         });

// A thumb-drive log of a new ZR674-H goes into its panel and reads back in the panel's words.
TEST(FactoryPanelLogFile, ImportedRecordsDecodeAgainstThePanel)
{
    TPanelEnvironment environment;
    std::unique_ptr<TZRInstallation> installation =
        TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvZR674H, "1.3.4"));
    TZRPanel &panel = *installation->PanelByIdx(0);
    panel.InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "2718");
    auto detector = TZRStuffFactory::CreateLoopDevice(QStringLiteral("Boiler"), panel.LogicLoop(0), 9, 10,
                                                      ELoopDevice_Type::dt533H, panel.PanelType(),
                                                      halvec::TVersionNumber(QStringLiteral("1.3.4")));
    detector->SetAtDefault();
    // Placed at address 9 on physical loop 2; the decoded record must name this device.
    const TZRLoopDevice *boiler = panel.LogicLoop(0)->AddDevice(detector, 2);
    ASSERT_NE(boiler, nullptr);

    // An alarm of the detector, then the log cleared; the area has room for four records.
    const auto record = [](std::array<int, 6> f) {
        QByteArray r(32, '\0');
        r[0] = 62;
        r[1] = char(f[0]);
        r[2] = char(f[1]);
        r[3] = char(((f[2] - 1) << 3) | ((f[3] >> 8) & 7));
        r[4] = char(f[3] & 0xFF);
        r[14] = char(f[4]);
        r[15] = char(f[5]);
        r[31] = char(halvec::ByteSum8(r.constData(), 31));
        return r;
    };
    // 128 bytes: two records, then 64 bytes of 0xFF where two more would go.
    const QByteArray area = record({0, 9, 2, 9, 3, 2}) + record({254, 0, 6, 300, 0, 0}) + QByteArray(64, '\xFF');
    TZRProgFile container;
    SFatProgFile id;
    // The container's identity takes the panel's product code and the first four bytes of its raw
    // ID.
    id.PanelType = panel.ProductCode();
    id.PanelID = panel.RawPanelId().left(4);
    container.SetFileId(id);
    // 0x100 bytes of 0xFF come before the area, which AddEntry places at offset 0x100 under the
    // log area's type.
    container.Data = QByteArray(0x100 + area.size(), '\xFF');
    ASSERT_TRUE(container.AddEntry(TZR652LogFile::kLogAreaType, 0x100, area));
    // Header words at 40 and 44 receive the area's length, 128, and 32, the size of each record
    // built above, each passed through SwapDWord before PutBE32.
    halvec::PutBE32(container.Header, 32 + 8, halvec::SwapDWord(uint32_t(area.size())));
    halvec::PutBE32(container.Header, 32 + 12, halvec::SwapDWord(32));

    TZR652LogFile file;
    // Saved encrypted and loaded with the same key, as a thumb-drive file would be.
    ASSERT_TRUE(file.LoadData(container.SaveData(kKey), kKey)) << file.ErrorInfo.toStdString();
    ASSERT_TRUE(file.ImportToPanel(&panel, false)) << file.ErrorInfo.toStdString();
    // Only two entries are imported; the 0xFF tail is not taken as records.
    ASSERT_EQ(panel.PanelLog().size(), 2u);
    TLogEventTexts texts;
    // DecodeLogEvent reads the record against this panel, so the texts carry the detector's name
    // and zone 2's name.
    ASSERT_TRUE(panel.DecodeLogEvent(panel.PanelLog()[0].get(), texts));
    EXPECT_EQ(texts[0], QStringLiteral("ALARM"));
    EXPECT_EQ(texts[3], QStringLiteral("3"));
    EXPECT_EQ(texts[4], "[10] " + boiler->name());
    EXPECT_EQ(texts[7], "[003] " + panel.Zone(2)->name());
    // Only the second record is a log-clear event.
    EXPECT_FALSE(panel.IsClearLogEvent(panel.PanelLog()[0].get()));
    EXPECT_TRUE(panel.IsClearLogEvent(panel.PanelLog()[1].get()));
}

} // namespace
} // namespace zrc::test
