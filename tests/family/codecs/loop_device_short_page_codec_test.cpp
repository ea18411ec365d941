/*
 * Tests the 64-byte short page codec for loop devices, using devices placed on a ZR640 test panel.
 * Three fixtures give a detector, a module and a sounder non-default settings, and a golden page
 * for each fixes the exact bytes EncodeLoopDeviceShortPage must produce. Decoding that page into a
 * freshly placed device of the same type must re-encode to the same bytes. Further tests cover the
 * empty-address page, conventional line options, sensitivity codes the short tables refuse, a
 * round trip for each model the loop accepts, and damaged or random pages, which must fail and
 * leave the device's XML unchanged.
 */
#include "tests/family/codecs/codec_test_util.h"
#include "tests/family/devices/loop_device_test_util.h"

#include "family/codecs/loop_device_page_codec.h"
#include "family/codecs/programming_pages.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;
using halvec::ECantaraTone_Type;
using halvec::EInputAlgorithm_Type;
using halvec::EInputConnection_Type;
using halvec::EInputSensitivity_Type;
using halvec::ELoopDeviceBase_Type;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;

namespace {

// Test panel of type ZR640 with no variant. Every test builds its own, so no state passes between
// them, and the device pointers are used only while it is in scope.
struct TZr640
{
    TZr640() : panel(Epanel_Type::ptZR640, Epanel_Variant::pvNONE, "1.0") {}
    // T defaults to the plain loop device. Callers that need a concrete class's accessors (smoke
    // and heat channels, sounds, reset period) name that class. Unless an address is given, every
    // device goes to address 5.
    template <typename T = TZRLoopDevice>
    T *Place(ELoopDevice_Type type, uint16_t address = 5)
    {
        return PlaceDevice<T>(panel, type, "1.0", address);
    }
    TTestPanel panel;
};

// Sets zone 12, night sensitivity, drift compensation, the heat channel's night algorithm, the
// device's own event-driven prealarm, LED blinking and a sounder base. kDetectorPage is the page
// these settings must encode to, so changing any of them means changing that page as well.
TZRLoopDevice *DetectorFixture(TZr640 &p)
{
    auto *det = p.Place<TZRD533PH>(ELoopDevice_Type::dt533PH);
    det->SetDevZone(12);
    det->SmokeChannel()->SetSensitivityNight(EInputSensitivity_Type::isHIGH);
    det->SmokeChannel()->SetDriftCompensation(true);
    det->HeatChannel()->SetIcAlgorithmNight(EInputAlgorithm_Type::atA1R);
    // Zone settings are switched off so that the device's own processing flags are encoded.
    det->Processing().UseZoneSettings = false;
    det->Processing().EventDriven.Prealarm = true;
    det->SetLedBlinking(false);
    det->SetBaseType(ELoopDeviceBase_Type::btSOUNDER);
    return det;
}

// Every byte must match for both the encode and the decode-then-encode checks in
// GoldenPagesByFamily; bytes not set by at() keep what TPage gives them.
const QByteArray kDetectorPage = TPage(64)
                                     .at(0, {0x00, 0x0C})
                                     .at(28, {0x66, 0x21, 0x00, 2, 3, 0x70, 0x50, 0x91, 0x70})
                                     .at(37, {0x78, 0x78, 0x9D, 0x1B, 0x00, 0x9D, 0x00, 0x8A, 0x00, 0x0C})
                                     .at(59, {0x38, 0x00, 0x0A, 0x09})
                                     .sealed();

// Three inputs (a zone-processed prealarm input, a warning input on zone 300, a disabled
// break-contact input) and four outputs, the first on zones 5 and 6 triggered by device 9
// of logic loop 1, the last disabled.
TZRLoopDevice *ModuleFixture(TZr640 &p)
{
    // Placed without a template argument, so the module is reached only through its input and
    // output channels.
    auto *m = p.Place(ELoopDevice_Type::dtWOK520);
    TZRInputChannel *in0 = m->GetInputChannel(0);
    in0->zones = {5};
    in0->Processing()->UseZoneSettings = false;
    in0->Processing()->EventDriven.Prealarm = true;
    // The decode test shows this flag does not come back while Prealarm is on, so the golden round
    // trip holds only because the encoder leaves it out here too.
    in0->Processing()->EventDriven.Warning = true;
    TZRInputChannel *in1 = m->GetInputChannel(1);
    // 300 is above 255, so this zone cannot fit in a single byte; DecodedFieldsOfTheModule reads
    // it back as 300.
    in1->zones = {300};
    in1->Processing()->EventDriven.Warning = true;
    TZRInputChannel *in2 = m->GetInputChannel(2);
    // Both the break-contact connection and the disabled state must survive decoding, as
    // DecodedFieldsOfTheModule checks.
    in2->SetConnection(EInputConnection_Type::icctBNO);
    in2->SetEnabled(false);
    TZROutChannel *out0 = m->GetOutputChannel(0);
    out0->zones = {5, 6};
    // Only the first trigger slot is set; decoding gives the second back as all zeros.
    out0->triggerDevices[0] = {1, 9, 0};
    out0->OptionsZone.Alarm = true;
    out0->OptionsPanel.Fault = true;
    out0->LinkedDelay = 4;
    // Only output 3 is disabled; outputs 1 and 2 keep what placement gave them.
    m->GetOutputChannel(3)->SetEnabled(false);
    return m;
}

const QByteArray kModulePage = TPage(64)
                                   .at(0, {0x58, 0x05, 0x45, 0x2C, 0x20, 0x00})
                                   .at(6, {0x02, 0x80, 0x06, 2, 9, 0, 0, 0, 0, 0x10, 0x08, 0x20})
                                   .at(18, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x08, 0x00})
                                   .at(30, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x08, 0x00})
                                   .at(42, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x08, 0x00})
                                   .at(54, {4, 0, 0, 0})
                                   .at(60, {0x88, 0xC2, 0x00})
                                   .sealed();

// A white 574 sounder: group A tones with two volume bits, its output on zone 8 triggered by
// device 3 of logic loop 2.
TZRLoopDevice *SounderFixture(TZr640 &p)
{
    // Placed as the generic 5xx sounder type, then narrowed to the 574 subtype before its sounds
    // are set.
    auto *s = p.Place<TZROutModDevice>(ELoopDevice_Type::dtVOTE5xx);
    s->SetSubtype(halvec::ELoopDeviceSub_Type::dstVOTE574);
    // The five sounds use five different tones, so a codec that swapped two of them would change
    // the page.
    s->SndAlarm = {ECantaraTone_Type::stCONTINUOUS_850, 1, true, false, 0};
    s->SndPrealarm = {ECantaraTone_Type::stDIN_1HZ_SWEEP, 0, false, true, 0};
    s->SndFault = {ECantaraTone_Type::st7HZ_FAST_SWEEP, 0, false, false, 0};
    s->SndWarning = {ECantaraTone_Type::stCONVENTIONAL_BELL, 1, false, false, 0};
    s->SndWalkTest = {ECantaraTone_Type::st2TONE, 0, false, false, 0};
    TZROutChannel *out = s->GetOutputChannel(0);
    out->zones = {8, 0, 0, 0};
    out->triggerDevices[0] = {2, 3, 0};
    out->OptionsZone.Prealarm = true;
    out->LinkedDelay = 7;
    return s;
}

const QByteArray kSounderPage = TPage(64)
                                    .at(0, {0, 8})
                                    .at(28, {1, 3, 0, 0, 0, 0, 0x20, 0x08, 0x02, 0, 7})
                                    .at(39, {0x98, 0x49, 0x01, 0x1F, 0x03, 2})
                                    .at(60, {0x00, 0xB8, 0x09})
                                    .sealed();

} // namespace

// Each family is checked in both directions: the fixture must encode to its golden page, and that
// page decoded into a fresh device must encode to the same bytes. Hex makes a mismatch readable as
// a byte diff.
TEST(LoopDeviceShortPageCodec, GoldenPagesByFamily)
{
    struct Case
    {
        const char *what;
        ELoopDevice_Type type;
        // Plain function pointer, so each case builds its device on the TZr640 created inside the
        // loop.
        TZRLoopDevice *(*fixture)(TZr640 &);
        // Refers to the namespace-scope golden pages, which outlive the loop.
        const QByteArray &expected;
    };
    const Case cases[] = {
        {"detector", ELoopDevice_Type::dt533PH, DetectorFixture, kDetectorPage},
        {"module", ELoopDevice_Type::dtWOK520, ModuleFixture, kModulePage},
        {"sounder", ELoopDevice_Type::dtVOTE5xx, SounderFixture, kSounderPage},
    };
    for (const Case &c : cases) {
        TZr640 source;
        EXPECT_EQ(Hex(EncodeLoopDeviceShortPage(c.fixture(source))), Hex(c.expected)) << c.what;

        TZr640 target;
        // A fresh device of the same type with only placement defaults, so the re-encode shows
        // whether decoding filled in everything the page carries.
        TZRLoopDevice *decoded = target.Place(c.type);
        // Stops at the first failed decode, because re-encoding an undecoded device would only
        // repeat the failure.
        ASSERT_TRUE(DecodeLoopDeviceShortPage(*decoded, c.expected)) << c.what;
        EXPECT_EQ(Hex(EncodeLoopDeviceShortPage(decoded)), Hex(c.expected)) << c.what;
    }
}

// A round trip alone cannot show that a byte lands in the right member, so this test reads the
// module's decoded fields one by one.
TEST(LoopDeviceShortPageCodec, DecodedFieldsOfTheModule)
{
    TZr640 target;
    TZRLoopDevice *m = target.Place(ELoopDevice_Type::dtWOK520);
    ASSERT_TRUE(DecodeLoopDeviceShortPage(*m, kModulePage));
    const halvec::TProcessing &p0 = *m->GetInputChannel(0)->Processing();
    EXPECT_FALSE(p0.UseZoneSettings);
    EXPECT_TRUE(p0.EventDriven.Prealarm);
    // Not written while the prealarm is on.
    EXPECT_FALSE(p0.EventDriven.Warning);
    EXPECT_EQ(m->GetInputChannel(1)->zones[0], 300);
    EXPECT_TRUE(m->GetInputChannel(1)->Processing()->EventDriven.Warning);
    EXPECT_EQ(m->GetInputChannel(2)->Connection(), EInputConnection_Type::icctBNO);
    EXPECT_FALSE(m->GetInputChannel(2)->Enabled());
    const TZROutChannel *out0 = m->GetOutputChannel(0);
    EXPECT_EQ(out0->zones, (std::vector<uint16_t>{5, 6}));
    EXPECT_EQ(out0->triggerDevices[0], (halvec::SDeviceRef{1, 9, 0}));
    EXPECT_EQ(out0->triggerDevices[1], (halvec::SDeviceRef{0, 0, 0}));
    EXPECT_EQ(out0->LinkedDelay, 4);
    EXPECT_FALSE(m->GetOutputChannel(3)->Enabled());
}

TEST(LoopDeviceShortPageCodec, EmptyAddressHasItsFlag)
{
    // With no device the page is all zeros except byte 60, which is 1. Decoding it into any placed
    // device must fail.
    const QByteArray empty = EncodeLoopDeviceShortPage(nullptr);
    EXPECT_EQ(Hex(empty), Hex(TPage(64).at(60, {1}).sealed()));
    TZr640 target;
    TZRLoopDevice *device = target.Place(ELoopDevice_Type::dtCP558);
    EXPECT_FALSE(DecodeLoopDeviceShortPage(*device, empty));
}

// A conventional line module with a 15 s reset period and alarm verification on. Byte 58 must hold
// exactly these four bits, and decoding must bring back 15 s from its period code.
TEST(LoopDeviceShortPageCodec, ConventionalLineOptionsAreWrittenOnce)
{
    TZr640 p;
    auto *ddm = p.Place<TZRIOHAP520>(ELoopDevice_Type::dtHAP520);
    ddm->ResetPeriod_s = 15;
    ddm->AlarmVerificationActive = true;
    const QByteArray page = EncodeLoopDeviceShortPage(ddm);
    // Period code 2, verification, gas source (the default), external supply.
    EXPECT_EQ(uint8_t(page[58]), 0x08 | 0x10 | 0x20 | 0x80);
    TZr640 target;
    auto *decoded = target.Place<TZRIOHAP520>(ELoopDevice_Type::dtHAP520);
    ASSERT_TRUE(DecodeLoopDeviceShortPage(*decoded, page));
    EXPECT_EQ(decoded->ResetPeriod_s, 15);
    EXPECT_TRUE(decoded->AlarmVerificationActive);
}

// Each page is a valid encoding of a default device with one sensitivity byte replaced.
// SetPageCheckByte then recomputes the check, so the decode is refused because of the value
// itself. Comparing XML before and after shows nothing was written.
TEST(LoopDeviceShortPageCodec, SensitivitiesOutsideTheShortTablesAreRefused)
{
    struct Case
    {
        ELoopDevice_Type type;
        int offset;
        uint8_t value;
    };
    const Case cases[] = {
        {ELoopDevice_Type::dt533PH, 33, 35},  // a block-only smoke value
        {ELoopDevice_Type::dt533PH, 34, 81},
        {ELoopDevice_Type::dt533CH, 47, 93},  // the CO alarm threshold of the block
        {ELoopDevice_Type::dt533CH, 48, 200},
    };
    for (const Case &c : cases) {
        TZr640 source;
        QByteArray page = EncodeLoopDeviceShortPage(source.Place(c.type));
        page[c.offset] = static_cast<char>(c.value);
        SetPageCheckByte(page);
        TZr640 target;
        TZRLoopDevice *decoded = target.Place(c.type);
        const std::string before = XmlOf(*decoded);
        EXPECT_FALSE(DecodeLoopDeviceShortPage(*decoded, page)) << c.offset;
        EXPECT_EQ(XmlOf(*decoded), before);
    }
}

// Each accepted model, with its default settings only, must decode what it encoded and re-encode
// the same bytes.
TEST(LoopDeviceShortPageCodec, EveryZr640ModelReadsBackWhatItWrote)
{
    for (const SModelClass &model : AllModelClasses()) {
        // The models a ZR640 loop accepts.
        const int t = static_cast<int>(model.type);
        // Model classes are skipped by their type number as shown: values above 27, and 5 and 18.
        if (t > 27 || t == 5 || t == 18)
            continue;
        TZr640 source;
        TZRLoopDevice *device = source.Place(model.type);
        const QByteArray page = EncodeLoopDeviceShortPage(device);
        TZr640 target;
        TZRLoopDevice *decoded = target.Place(model.type);
        ASSERT_TRUE(DecodeLoopDeviceShortPage(*decoded, page)) << model.className;
        EXPECT_EQ(Hex(EncodeLoopDeviceShortPage(decoded)), Hex(page)) << model.className;
    }
}

// The bad set holds damaged copies of the detector page, the module page (valid, but for another
// type) and 50 random 64-byte pages. Each is decoded into a fresh 533PH detector.
TEST(LoopDeviceShortPageCodec, BadPagesChangeNothing)
{
    std::vector<QByteArray> bad = DamagedCopies(kDetectorPage);
    bad.push_back(kModulePage);
    for (const QByteArray &random : RandomPages(64, 50))
        bad.push_back(random);
    for (const QByteArray &page : bad) {
        TZr640 target;
        TZRLoopDevice *decoded = target.Place(ELoopDevice_Type::dt533PH);
        const std::string before = XmlOf(*decoded);
        EXPECT_FALSE(DecodeLoopDeviceShortPage(*decoded, page)) << Hex(page);
        EXPECT_EQ(XmlOf(*decoded), before);
    }
}
