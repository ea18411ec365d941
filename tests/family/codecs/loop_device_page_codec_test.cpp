/*
 * Checks the 256-byte programming page of a loop device, encoded from a placed device and decoded
 * back into one of the same type on a ZR652-H. Golden pages are built with TPage at given offsets
 * and sealed with a check byte in the last byte. After decoding, the device is compared with its
 * source through its XML without the name, and re-encoding must give back the same page. Further
 * tests cover firmware-gated bits, lossy tone and sensitivity codes, refused pages that must
 * change nothing, address range checks and the detector code tables.
 */
#include "tests/family/codecs/codec_test_util.h"
#include "tests/family/devices/loop_device_test_util.h"

#include "family/codecs/loop_device_page_codec.h"
#include "family/codecs/loop_device_page_rules.h"
#include "family/codecs/programming_pages.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;
using halvec::EInputAlgorithm_Type;
using halvec::EInputConnection_Type;
using halvec::EInputFunctionMode_Type;
using halvec::EInputSensitivity_Type;
using halvec::ELoopDeviceBase_Type;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;
using halvec::ECantaraTone_Type;

namespace {

// A ZR652-H whose main firmware lets the block carry the base output's bits.
struct TZr652
{
    // The firmware string goes to the panel only; devices are placed with firmwareText.
    explicit TZr652(const char *firmware = "1.14") : panel(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, firmware)
    {
    }
    template <typename T = TZRLoopDevice>
    T *Place(ELoopDevice_Type type, uint16_t address = 5)
    {
        // Every device gets firmwareText, so a TZr652 built with 1.11 differs from the default
        // only in the panel's firmware.
        return PlaceDevice<T>(panel, type, firmwareText.c_str(), address);
    }
    TTestPanel panel;
    std::string firmwareText = "1.14";
};

// A 533PH on zone 12 with a high night sensitivity and drift compensation, the rate-of-rise
// heat algorithm at night, its own processing, a steady LED, a sounder base whose output is
// disabled and monostable.
TZRD533PH *DetectorFixture(TZr652 &p)
{
    auto *det = p.Place<TZRD533PH>(ELoopDevice_Type::dt533PH);
    det->SetDevZone(12);
    det->SmokeChannel()->SetSensitivityNight(EInputSensitivity_Type::isHIGH);
    det->SmokeChannel()->SetDriftCompensation(true);
    det->HeatChannel()->SetIcAlgorithmNight(EInputAlgorithm_Type::atA1R);
    det->Processing().UseZoneSettings = false;
    det->Processing().EventDriven.Prealarm = true;
    det->SetLedBlinking(false);
    det->SetBaseType(ELoopDeviceBase_Type::btSOUNDER);
    det->BaseOutput()->zones = {7, 0, 0, 0};
    det->BaseOutput()->Monostable = true;
    det->BaseOutput()->SetEnabled(false);
    return det;
}

// Expected page of DetectorFixture. Zone 12 is 0x00, 0x0C at byte 0, and the base output record
// starts at 68 with zone 7 as 0, 7. Byte 32 holds the smoke algorithm codes, day in the high
// nibble and night in the low: 0x66 is code 6 twice. Byte 33 is 0x21, heat code 2 by day and code
// 1, A1R, at night.
const QByteArray kDetectorBlock = TPage(256)
                                      .at(0, {0x00, 0x0C})
                                      .at(32, {0x66, 0x21, 0, 0, 2, 3, 0x70, 0x50, 0x91, 0x70})
                                      .at(42, {0x78, 0x78, 0x9D, 0x1B, 0x00, 0x9D, 0x00, 0x8A, 0x00, 0x0C})
                                      .at(64, {0x38})
                                      .at(68, {0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0})
                                      .at(88, {0x00, 0x08, 0x02, 0, 0x02})
                                      .at(104, {0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0})
                                      .at(188, {0, 0x11, 0x10, 0x0A, 0x09, 0, 5})
                                      .sealed();

// A door module in door-activation mode reporting a warning, with loop supervision, a
// 45 s door time and an external supply; its contact input fast, its output on zones 9 and
// 300, active on disablement, monostable, delayed 2 and disabled.
TZRIOHAT520 *DoorModuleFixture(TZr652 &p)
{
    auto *tsm = p.Place<TZRIOHAT520>(ELoopDevice_Type::dtHAT520);
    tsm->SetInputFunctionMode(EInputFunctionMode_Type::ifmDOOR_ACTIVATION);
    tsm->EventDoorSupervision = halvec::EGeneralEvent_Type::etWARNING;
    tsm->LoopSupervisionActive = true;
    tsm->DoorSupervisionTime_s = 45;
    tsm->SetExtPwr(true);
    TZRInputChannel *input = tsm->GetInputChannel(0);
    input->zones = {9};
    input->Processing()->Fast = true;
    input->SetThresholdDayElement(0, 5);
    input->SetThresholdDayElement(1, 6);
    tsm->GetInputChannel(1)->zones = {10};
    TZROutChannel *out = tsm->GetOutputChannel(0);
    out->zones = {9, 300, 0, 0};
    out->triggerDevices[0] = {1, 20, 0};
    out->OptionsZone.Alarm = true;
    out->ActiveOnDisablement = true;
    out->LinkedDelay = 2;
    out->Monostable = true;
    out->SetEnabled(false);
    return tsm;
}

// Input zones 9 and 10 sit at bytes 0 and 8. The output record at 68 writes zone 300 big-endian as
// 0x01, 0x2C and trigger device 1, 20, 0 at byte 76. The door time of 45 s is byte 181.
const QByteArray kDoorModuleBlock = TPage(256)
                                        .at(0, {0x00, 0x09})
                                        .at(8, {0x00, 0x0A})
                                        .at(32, {6, 5, 3, 0, 2, 0x50, 0, 0})
                                        .at(40, {0, 0, 3, 0, 0, 0x10, 0, 0})
                                        .at(68, {0, 9, 1, 0x2C, 0, 0, 0, 0, 1, 20, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0})
                                        .at(88, {0x10, 0x09, 0x00, 2, 0x02})
                                        .at(180, {0xD8, 45})
                                        .at(188, {0, 0x11, 0x10, 0xA5, 0x00, 0, 0})
                                        .sealed();

// A ZR351AVx white sounder-beacon: five sounds over the group B tone table with volume and
// blink intensity, a NAC fire sounder output and a disabled beacon output.
TZRLoopDevice *SounderFixture(TZr652 &p)
{
    auto *s = p.Place<TZROutModDevice>(ELoopDevice_Type::dtZR351AVx);
    s->SetSubtype(halvec::ELoopDeviceSub_Type::dst351AVW);
    s->SndAlarm = {ECantaraTone_Type::stYODALARM, 1, true, false, 2};
    s->SndPrealarm = {ECantaraTone_Type::stAUSTRALIAN_SOUND, 0, true, true, 1};
    s->SndFault = {ECantaraTone_Type::st2TONE, 0, false, false, 0};
    s->SndWarning = {ECantaraTone_Type::stCONVENTIONAL_BELL, 1, false, false, 0};
    s->SndWalkTest = {ECantaraTone_Type::st7HZ_FAST_SWEEP, 0, false, false, 0};
    TZROutChannel *sounder = s->GetOutputChannel(0);
    sounder->SetAsNacFire = true;
    sounder->TimedWarning = true;
    sounder->PulseOnWarning = true;
    sounder->LinkedDelay = 1;
    TZROutChannel *beacon = s->GetOutputChannel(1);
    beacon->OptionsZone.WalkTest = true;
    beacon->SetEnabled(false);
    return s;
}

// Two output records, sounder at 68 and beacon at 96, each followed by its option bytes at 88 and
// 116. The sounder's linked delay of 1 shows at byte 91, and byte 116 starts with 0x01 for the
// second output.
const QByteArray kSounderBlock = TPage(256)
                                     .at(68, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0})
                                     .at(88, {0x00, 0x0A, 0x02, 1, 0x29})
                                     .at(96, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0})
                                     .at(116, {0x01, 0x08, 0x02, 0, 0x00})
                                     .at(180, {0xBD, 0xC5, 0x03, 0x1E, 0x01, 1})
                                     .at(188, {0, 0x30, 0x20, 0xC0, 0x01, 0, 0x46})
                                     .sealed();

// What a device holds that the page does not carry: its name, address and index.
std::string ProgrammingXml(const TZRLoopDevice &device)
{
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("device");
    device.ToXmlNode(node);
    // The page carries no name, so it is dropped. Address and index match between source and
    // target because both are placed at the same address.
    node.remove_attribute("name");
    return halvec::test::XmlText(node);
}

} // namespace

// Each fixture must encode to its golden page byte for byte. Decoding that page into a freshly
// placed device of the same type must then reproduce the fixture's whole XML, so every field the
// fixture set travels through the page.
TEST(LoopDeviceBlockCodec, GoldenBlocksByFamily)
{
    struct Case
    {
        const char *what;
        ELoopDevice_Type type;
        // A plain function pointer: captureless lambdas convert to it, which lets fixtures
        // returning derived types be upcast. SounderFixture already has the exact signature.
        TZRLoopDevice *(*fixture)(TZr652 &);
        const QByteArray &expected;
    };
    const Case cases[] = {
        {"detector", ELoopDevice_Type::dt533PH, [](TZr652 &p) -> TZRLoopDevice * { return DetectorFixture(p); },
         kDetectorBlock},
        {"door module", ELoopDevice_Type::dtHAT520,
         [](TZr652 &p) -> TZRLoopDevice * { return DoorModuleFixture(p); }, kDoorModuleBlock},
        {"sounder", ELoopDevice_Type::dtZR351AVx, SounderFixture, kSounderBlock},
        {"call point", ELoopDevice_Type::dtCP558,
         [](TZr652 &p) -> TZRLoopDevice * {
             TZRLoopDevice *cp = p.Place(ELoopDevice_Type::dtCP558);
             cp->SetDevZone(4);
             cp->SetEnabled(false);
             return cp;
         },
         TPage(256).at(0, {0, 4}).at(188, {0, 1, 1, 0x81, 0, 0, 0}).sealed()},
    };
    for (const Case &c : cases) {
        TZr652 source;
        const TZRLoopDevice *device = c.fixture(source);
        EXPECT_EQ(Hex(EncodeLoopDevicePage(device)), Hex(c.expected)) << c.what;

        TZr652 target;
        TZRLoopDevice *decoded = target.Place(c.type);
        ASSERT_TRUE(DecodeLoopDevicePage(*decoded, c.expected)) << c.what;
        EXPECT_EQ(ProgrammingXml(*decoded), ProgrammingXml(*device)) << c.what;
    }
}

TEST(LoopDeviceBlockCodec, EmptyAddressIsAllZeros)
{
    // Unlike the labels block, an empty address gives 256 zero bytes with no seal;
    // BadPagesChangeNothing requires that same page to be refused when decoded.
    EXPECT_EQ(EncodeLoopDevicePage(nullptr), QByteArray(256, '\0'));
}

TEST(LoopDeviceBlockCodec, PhysicalLoopByteCountsFromZero)
{
    TZr652 p;
    auto device = MakeDevice(ELoopDevice_Type::dtCP558, Epanel_Type::ptZR652, "1.14", 9);
    TZRLoopDevice *placed = dynamic_cast<TZRLoopDevice *>(p.panel.Loop()->AddRawDevice(std::move(device), 1));
    // Devices placed through PlaceDevice show 0 at byte 188 in the golden pages; this one, added
    // with 1 as AddRawDevice's second argument, must show 1.
    EXPECT_EQ(uint8_t(EncodeLoopDevicePage(placed)[188]), 1);
}

TEST(LoopDeviceBlockCodec, BaseOutputBitsOnlyFromTheFirmwareThatKnowsThem)
{
    // A ZR652 at 1.11 writes and reads the base output's record but not its two bits.
    TZr652 old("1.11");
    TZRD533PH *det = DetectorFixture(old);
    const QByteArray page = EncodeLoopDevicePage(det);
    // At 1.11 bytes 189 and 190 lose the 0x10 bits that the 1.14 golden page has (0x11, 0x10). The
    // base output's zone at 69 and byte 92 are still written.
    EXPECT_EQ(uint8_t(page[189]), 0x01);
    EXPECT_EQ(uint8_t(page[190]), 0x00);
    EXPECT_EQ(uint8_t(page[69]), 7);
    EXPECT_EQ(uint8_t(page[92]), 0x02);

    TZr652 target("1.11");
    auto *decoded = target.Place<TZRD533PH>(ELoopDevice_Type::dt533PH);
    ASSERT_TRUE(DecodeLoopDevicePage(*decoded, kDetectorBlock));
    // The golden page marks the base output disabled, but 1.11 does not read that bit, so the
    // placed device keeps it enabled. Zone and monostable still come from the record.
    EXPECT_TRUE(decoded->BaseOutput()->Enabled());
    EXPECT_EQ(decoded->BaseOutput()->zones[0], 7);
    EXPECT_TRUE(decoded->BaseOutput()->Monostable);
}

TEST(LoopDeviceBlockCodec, ConventionalLineResetPeriodInTwoBits)
{
    TZr652 p;
    auto *ddm = p.Place<TZRIOHAP520>(ELoopDevice_Type::dtHAP520);
    ddm->ResetPeriod_s = 20;
    ddm->ThresholdsSetIdx = 2;
    ddm->InhibitChannelsMask = 0x5A;
    ddm->SetConfiguration(EInputConnection_Type::icctGAS_SNK);
    const QByteArray page = EncodeLoopDevicePage(ddm);
    // Set 2, period code 3, gas sink, external supply.
    EXPECT_EQ(uint8_t(page[180]), 0x02 | 0x0C | 0x40 | 0x80);
    // The inhibit mask is copied to byte 181 as it stands.
    EXPECT_EQ(uint8_t(page[181]), 0x5A);

    TZr652 target;
    auto *decoded = target.Place<TZRIOHAP520>(ELoopDevice_Type::dtHAP520);
    ASSERT_TRUE(DecodeLoopDevicePage(*decoded, page));
    EXPECT_EQ(decoded->ResetPeriod_s, 20);
    EXPECT_EQ(decoded->ThresholdsSetIdx, 2);
    EXPECT_EQ(decoded->InhibitChannelsMask, 0x5A);
    EXPECT_EQ(decoded->Configuration(), EInputConnection_Type::icctGAS_SNK);
}

TEST(LoopDeviceBlockCodec, DoorModuleWithoutInputFunctionReadsBack)
{
    // Mode code 3 is what a module without an input function is written with; reading it
    // must not fail and leaves the module's mode as it is.
    QByteArray page = kDoorModuleBlock;
    // Raising byte 180 from 0xD8 to 0xF8 adds 0x20, so taking 0x20 off the check byte at 255 keeps
    // the page's byte sum and its seal valid.
    page[180] = static_cast<char>(0xF8);
    page[255] = static_cast<char>(page[255] - 0x20);
    TZr652 target;
    auto *decoded = target.Place<TZRIOHAT520>(ELoopDevice_Type::dtHAT520);
    // The golden page would give door activation, so starting from NORMAL shows that mode code 3
    // leaves the mode untouched.
    decoded->SetInputFunctionMode(EInputFunctionMode_Type::ifmNORMAL);
    bool ok = false;
    EXPECT_NO_THROW(ok = DecodeLoopDevicePage(*decoded, page));
    EXPECT_TRUE(ok);
    EXPECT_EQ(decoded->InputFunctionMode(), EInputFunctionMode_Type::ifmNORMAL);
    // The rest of the byte group is still read: the door time at 181 stays 45.
    EXPECT_EQ(decoded->DoorSupervisionTime_s, 45);
}

TEST(LoopDeviceBlockCodec, UnknownSensitivityChangesNothing)
{
    struct Case
    {
        ELoopDevice_Type type;
        int offset;
        uint8_t value;
    };
    // The smoke warning thresholds stand for the smoke sensitivities, the CO alarm
    // thresholds for the CO ones.
    const Case cases[] = {
        {ELoopDevice_Type::dt533PH, 38, 81},
        {ELoopDevice_Type::dt533PH, 39, 0},
        {ELoopDevice_Type::dt533CH, 54, 94},
        {ELoopDevice_Type::dt533CH, 55, 201},
    };
    for (const Case &c : cases) {
        TZr652 source;
        TZRLoopDevice *device = source.Place(c.type);
        QByteArray page = EncodeLoopDevicePage(device);
        page[c.offset] = static_cast<char>(c.value);
        // Resealing after the edit makes the unknown threshold, not a bad check byte, the cause of
        // the refusal.
        SetPageCheckByte(page);

        TZr652 target;
        TZRLoopDevice *decoded = target.Place(c.type);
        // Zone 99 differs from what the page holds, so a decoder that wrote the zone before
        // finding the bad threshold would change the XML.
        decoded->SetDevZone(99);
        const std::string before = ProgrammingXml(*decoded);
        EXPECT_FALSE(DecodeLoopDevicePage(*decoded, page)) << c.offset;
        EXPECT_EQ(ProgrammingXml(*decoded), before) << c.offset;
    }
}

TEST(LoopDeviceBlockCodec, SmokeThresholdOf80IsHighSensitivity)
{
    TZr652 p;
    auto *det = p.Place<TZRD533PH>(ELoopDevice_Type::dt533PH);
    QByteArray page = EncodeLoopDevicePage(det);
    page[38] = 80;
    // Byte 40 is the day threshold element 1; 111 is not the value the sensitivity table implies
    // for high.
    page[40] = 111;
    SetPageCheckByte(page);
    TZr652 target;
    auto *decoded = target.Place<TZRD533PH>(ELoopDevice_Type::dt533PH);
    ASSERT_TRUE(DecodeLoopDevicePage(*decoded, page));
    EXPECT_EQ(decoded->SmokeChannel()->SensitivityDay(), EInputSensitivity_Type::isHIGH);
    // Only byte 38, the day smoke threshold, was changed; the night threshold keeps the encoded
    // value, which still reads as normal.
    EXPECT_EQ(decoded->SmokeChannel()->SensitivityNight(), EInputSensitivity_Type::isNORMAL);
    // The thresholds are the page's, not the table's.
    EXPECT_EQ(decoded->SmokeChannel()->GetThresholdDayElement(1), 111);
}

TEST(LoopDeviceBlockCodec, CoCellOfTheHeatPairKeepsItsAlgorithm)
{
    TZr652 p;
    auto *det = p.Place<TZRD533CH>(ELoopDevice_Type::dt533CH);
    det->CoChannel()->SetIcAlgorithmDay(EInputAlgorithm_Type::atENHANCED);
    det->CoChannel()->SetSensitivityNight(EInputSensitivity_Type::isHIGH);
    const QByteArray page = EncodeLoopDevicePage(det);
    // Heat in the second algorithm byte, the CO cell in the first.
    EXPECT_EQ(uint8_t(page[32]), 0xCA);
    EXPECT_EQ(uint8_t(page[33]), 0x22);

    TZr652 target;
    auto *decoded = target.Place<TZRD533CH>(ELoopDevice_Type::dt533CH);
    ASSERT_TRUE(DecodeLoopDevicePage(*decoded, page));
    EXPECT_EQ(ProgrammingXml(*decoded), ProgrammingXml(*det));
}

TEST(LoopDeviceBlockCodec, SounderWithoutToneTableKeepsItsTones)
{
    TZr652 p;
    auto *gex = p.Place<TZROutModDevice>(ELoopDevice_Type::dtGEX520);
    gex->SndAlarm.Tone = ECantaraTone_Type::stMARCH_TIME_BEEP;
    gex->SndAlarm.Blink = true;
    const QByteArray page = EncodeLoopDevicePage(gex);
    // The GEX520 page holds no tone, only the blink bit, so byte 180 is 0x80.
    EXPECT_EQ(uint8_t(page[180]), 0x80);

    TZr652 target;
    auto *decoded = target.Place<TZROutModDevice>(ELoopDevice_Type::dtGEX520);
    // The tone comes from the device as placed; decoding must leave it as it is.
    decoded->SndAlarm.Tone = ECantaraTone_Type::stMARCH_TIME_BEEP;
    ASSERT_TRUE(DecodeLoopDevicePage(*decoded, page));
    EXPECT_EQ(decoded->SndAlarm.Tone, ECantaraTone_Type::stMARCH_TIME_BEEP);
    EXPECT_TRUE(decoded->SndAlarm.Blink);
}

TEST(LoopDeviceBlockCodec, GroupBTemporalThreeReadsBackAsDutchWhoop)
{
    TZr652 p;
    auto *s = p.Place<TZROutModDevice>(ELoopDevice_Type::dtVOTI9k);
    s->SndAlarm = {ECantaraTone_Type::stTEMPORAL_3, 3, false, false, 0};
    const QByteArray page = EncodeLoopDevicePage(s);
    // Temporal 3 and Dutch slow whoop share one code in this table, so the page cannot tell them
    // apart. Reading the byte back gives Dutch slow whoop, while the volume of 3 survives.
    EXPECT_EQ(uint8_t(page[180]), 0x30);
    TZr652 target;
    auto *decoded = target.Place<TZROutModDevice>(ELoopDevice_Type::dtVOTI9k);
    ASSERT_TRUE(DecodeLoopDevicePage(*decoded, page));
    EXPECT_EQ(decoded->SndAlarm.Tone, ECantaraTone_Type::stDUTCH_SLOW_WHOOP);
    EXPECT_EQ(decoded->SndAlarm.Volume, 3);
}

// For every model class, decoding a default page and encoding again must give the same page. This
// compares pages, not XML, so fields the page does not carry cannot make it fail.
TEST(LoopDeviceBlockCodec, EveryModelReadsBackWhatItWrote)
{
    for (const SModelClass &model : AllModelClasses()) {
        TZr652 source;
        TZRLoopDevice *device = source.Place(model.type);
        const QByteArray page = EncodeLoopDevicePage(device);
        TZr652 target;
        TZRLoopDevice *decoded = target.Place(model.type);
        ASSERT_TRUE(DecodeLoopDevicePage(*decoded, page)) << model.className;
        EXPECT_EQ(Hex(EncodeLoopDevicePage(decoded)), Hex(page)) << model.className;
    }
}

TEST(LoopDeviceBlockCodec, BadPagesChangeNothing)
{
    TZr652 source;
    const QByteArray good = EncodeLoopDevicePage(DetectorFixture(source));
    std::vector<QByteArray> bad = DamagedCopies(good);
    // The door module page is well sealed but belongs to another model, so the refusal has to come
    // from the page's contents, not its check byte.
    bad.push_back(kDoorModuleBlock); // a page of another model
    bad.push_back(QByteArray(256, '\0'));
    // Unlike the labels test, random pages are not filtered by byte sum, so even one whose seal
    // happens to pass must still be refused.
    for (const QByteArray &random : RandomPages(256, 50))
        bad.push_back(random);
    for (const QByteArray &page : bad) {
        TZr652 target;
        auto *decoded = target.Place<TZRD533PH>(ELoopDevice_Type::dt533PH);
        const std::string before = ProgrammingXml(*decoded);
        // The XML comparison requires a refused page to leave the device exactly as it was, not
        // partly decoded.
        EXPECT_FALSE(DecodeLoopDevicePage(*decoded, page)) << Hex(page);
        EXPECT_EQ(ProgrammingXml(*decoded), before);
    }
}

TEST(LoopDeviceBlockCodec, AddressOutOfRangeIsRefused)
{
    TZr652 p;
    TZRLoopDevice *device = p.Place(ELoopDevice_Type::dtCP558, 7);
    EXPECT_EQ(LoopDeviceAt(p.panel, 0, 7), device);
    EXPECT_EQ(LoopDeviceAt(p.panel, 0, 8), nullptr);
    // Addresses 1 to 240 are valid on loop 0: a free one gives nullptr, while 0 and 241 throw, as
    // do loops 1 and -1 on this panel.
    EXPECT_THROW(LoopDeviceAt(p.panel, 0, 0), halvec::EProgramError);
    EXPECT_THROW(LoopDeviceAt(p.panel, 0, 241), halvec::EProgramError);
    EXPECT_THROW(LoopDeviceAt(p.panel, 1, 7), halvec::EProgramError);
    EXPECT_THROW(LoopDeviceAt(p.panel, -1, 7), halvec::EProgramError);
}

TEST(LoopDeviceDetectorCodes, AlgorithmAndSensitivityCodesBothWays)
{
    using namespace zrc::devicepage;
    using A = EInputAlgorithm_Type;
    using S = EInputSensitivity_Type;
    struct AlgorithmCase
    {
        // Each case pairs an encoder and a decoder of one channel kind, so every code is checked
        // in both directions.
        uint8_t (*code)(A);
        A (*of)(uint8_t);
        A algorithm;
        uint8_t value;
    };
    const AlgorithmCase algorithms[] = {
        {SmokeAlgorithmCode, SmokeAlgorithmOf, A::atDEFAULT, 6},
        {SmokeAlgorithmCode, SmokeAlgorithmOf, A::atENHANCED, 8},
        {SmokeAlgorithmCode, SmokeAlgorithmOf, A::atUNIVERSAL, 11},
        {SmokeAlgorithmCode, SmokeAlgorithmOf, A::atHIGH_IMMUNITY, 13},
        {HeatAlgorithmCode, HeatAlgorithmOf, A::atA1R, 1},
        {HeatAlgorithmCode, HeatAlgorithmOf, A::atA2S, 2},
        {HeatAlgorithmCode, HeatAlgorithmOf, A::atCR, 3},
        {CoAlgorithmCode, CoAlgorithmOf, A::atDEFAULT, 10},
        {CoAlgorithmCode, CoAlgorithmOf, A::atENHANCED, 12},
    };
    for (const AlgorithmCase &c : algorithms) {
        EXPECT_EQ(c.code(c.algorithm), c.value);
        EXPECT_EQ(c.of(c.value), c.algorithm) << int(c.value);
    }
    // Codes of another channel kind are no algorithm of this one.
    EXPECT_EQ(SmokeAlgorithmCode(A::atA1R), 0);
    // Codes of another kind read back as disabled, and an algorithm of another kind encodes as 0.
    EXPECT_EQ(HeatAlgorithmOf(6), A::atDISABLED);
    EXPECT_EQ(CoAlgorithmOf(8), A::atDISABLED);
    EXPECT_EQ(SmokeAlgorithmOf(0), A::atDISABLED);

    struct SensitivityCase
    {
        // nullopt stands for a threshold that matches no sensitivity, which DecodeLoopDevicePage
        // refuses.
        std::optional<S> (*of)(uint8_t);
        uint8_t threshold;
        std::optional<S> sensitivity;
    };
    // The block tables differ from the short-page ones. Smoke 35 and 109 both read as kaldoven in
    // the block but 35 is unknown on a short page. CO 140 is low on a short page yet unknown in
    // the block, and CO 200 is the reverse.
    const SensitivityCase sensitivities[] = {
        {BlockSmokeSensitivity, 145, S::isLOW},       {BlockSmokeSensitivity, 112, S::isNORMAL},
        {BlockSmokeSensitivity, 80, S::isHIGH},       {BlockSmokeSensitivity, 35, S::isKALDOVEN},
        {BlockSmokeSensitivity, 109, S::isKALDOVEN},  {BlockSmokeSensitivity, 81, std::nullopt},
        {BlockCoSensitivity, 200, S::isLOW},          {BlockCoSensitivity, 93, S::isNORMAL},
        {BlockCoSensitivity, 65, S::isHIGH},          {BlockCoSensitivity, 85, S::isKALDOVEN},
        {BlockCoSensitivity, 140, std::nullopt},      {ShortPageSmokeSensitivity, 145, S::isLOW},
        {ShortPageSmokeSensitivity, 112, S::isNORMAL}, {ShortPageSmokeSensitivity, 80, S::isHIGH},
        {ShortPageSmokeSensitivity, 35, std::nullopt}, {ShortPageCoSensitivity, 140, S::isLOW},
        {ShortPageCoSensitivity, 65, S::isNORMAL},    {ShortPageCoSensitivity, 45, S::isHIGH},
        {ShortPageCoSensitivity, 200, std::nullopt},
    };
    for (const SensitivityCase &c : sensitivities)
        EXPECT_EQ(c.of(c.threshold), c.sensitivity) << int(c.threshold);
}
