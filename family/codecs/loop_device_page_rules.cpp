/*
 * Holds the byte-level rules the loop device codecs share. These cover which type codes carry
 * optional bytes, two-way tables between model enums and page codes, and the sound byte forms and
 * subtype codes. They also cover the firmware gate for base output bits and the LED/base and
 * module option bytes. A lookup of a value or code missing from a table gives 0 or nullopt, and
 * each caller decides what that means. The read functions set a mode, interface or configuration
 * only when it differs from the device's, as setting one rewrites the device's channels or
 * processing.
 */
#include "family/codecs/loop_device_page_rules.h"

#include "family/codecs/page_fields.h"
#include "family/codecs/sounder_tone_map.h"
#include "family/devices/zr_io_module_models.h"
#include "family/devices/zr_out_mod_device.h"

#include "platform/program_error.h"

#include <array>

namespace zrc::devicepage {

using namespace pagefields;
using halvec::EInputAlgorithm_Type;
using halvec::EGeneralEvent_Type;
using halvec::EInputConnection_Type;
using halvec::EInputFunctionMode_Type;
using halvec::EInputSensitivity_Type;
using halvec::ELoopDeviceBase_Type;
using halvec::ELoopDeviceSub_Type;

bool IsBeaconWithBaseOutput(int type)
{
    return type == 7 || type == 8;
}

bool HasSounderSubtypeByte(int type)
{
    return type == 22 || type == 23 || type == 28 || type == 37 || type == 39 || type == 42;
}

bool HasExtPowerBit(int type)
{
    return type == 15 || type == 17 || type == 18 || type == 19 || type == 27;
}

bool SetsNacFireBit(int type)
{
    return type == 6 || (type >= 22 && type <= 25) || (type >= 28 && type <= 30) || (type >= 36 && type <= 43);
}

bool SoundsOnBaseWithoutBase(int type)
{
    return type == 20 || (type >= 22 && type <= 25);
}

// Gives each sensor's offset from the layout's algorithmsAt, and unlisted types use slot 0 for
// every sensor.
SAlgorithmSlots BlockAlgorithmSlots(int type)
{
    switch (type) {
    case 5:
    case 34:
    case 47:
        return {1, 0, 2};
    case 1:
    case 3:
    case 4:
    case 31:
    case 33:
    case 44:
    case 46:
        // The carbon-monoxide cell of a heat pair sits where the smoke chamber would.
        return {0, 1, 0};
    default:
        return {0, 0, 0};
    }
}

// The short page lists only types 1, 4 and 5, and every other type uses slot 0 for every sensor.
SAlgorithmSlots ShortPageAlgorithmSlots(int type)
{
    switch (type) {
    case 5:
        return {1, 0, 2};
    case 1:
    case 4:
        return {0, 1, 0};
    default:
        return {0, 0, 0};
    }
}

namespace {

// A code of the pages beside the model value it stands for; a table is read both ways.
template <typename T>
struct SCode
{
    T value;
    uint8_t code;
};

template <typename T, size_t N>
uint8_t CodeOf(const std::array<SCode<T>, N> &table, T value)
{
    // The first matching row wins, so a value listed twice is written with its first code, and an
    // unlisted value gives 0.
    for (const SCode<T> &row : table)
        if (row.value == value)
            return row.code;
    return 0;
}

template <typename T, size_t N>
std::optional<T> ValueOf(const std::array<SCode<T>, N> &table, uint8_t code)
{
    // The first row with the code wins. Two codes may name one value and both read back to it, as
    // 35 and 109 both give isKALDOVEN.
    for (const SCode<T> &row : table)
        if (row.code == code)
            return row.value;
    return std::nullopt;
}

using A = EInputAlgorithm_Type;
using I = EInputSensitivity_Type;

constexpr std::array<SCode<A>, 4> kSmokeAlgorithms{
    {{A::atDEFAULT, 6}, {A::atENHANCED, 8}, {A::atUNIVERSAL, 11}, {A::atHIGH_IMMUNITY, 13}}};
constexpr std::array<SCode<A>, 3> kHeatAlgorithms{{{A::atA1R, 1}, {A::atA2S, 2}, {A::atCR, 3}}};
constexpr std::array<SCode<A>, 2> kCoAlgorithms{{{A::atDEFAULT, 10}, {A::atENHANCED, 12}}};

// Warning thresholds (smoke) and alarm thresholds (CO) as the sensitivity they stand for.
constexpr std::array<SCode<I>, 5> kBlockSmokeThresholds{
    {{I::isLOW, 145}, {I::isNORMAL, 112}, {I::isHIGH, 80}, {I::isKALDOVEN, 35}, {I::isKALDOVEN, 109}}};
constexpr std::array<SCode<I>, 4> kBlockCoThresholds{
    {{I::isLOW, 200}, {I::isNORMAL, 93}, {I::isHIGH, 65}, {I::isKALDOVEN, 85}}};
constexpr std::array<SCode<I>, 3> kShortPageSmokeThresholds{{{I::isLOW, 145}, {I::isNORMAL, 112}, {I::isHIGH, 80}}};
constexpr std::array<SCode<I>, 3> kShortPageCoThresholds{{{I::isLOW, 140}, {I::isNORMAL, 65}, {I::isHIGH, 45}}};

} // namespace

uint8_t SmokeAlgorithmCode(EInputAlgorithm_Type a)
{
    return CodeOf(kSmokeAlgorithms, a);
}

uint8_t HeatAlgorithmCode(EInputAlgorithm_Type a)
{
    return CodeOf(kHeatAlgorithms, a);
}

uint8_t CoAlgorithmCode(EInputAlgorithm_Type a)
{
    return CodeOf(kCoAlgorithms, a);
}

EInputAlgorithm_Type SmokeAlgorithmOf(uint8_t code)
{
    // A code missing from the table reads as atDISABLED, which CodeOf in turn writes as 0.
    return ValueOf(kSmokeAlgorithms, code).value_or(A::atDISABLED);
}

EInputAlgorithm_Type HeatAlgorithmOf(uint8_t code)
{
    return ValueOf(kHeatAlgorithms, code).value_or(A::atDISABLED);
}

EInputAlgorithm_Type CoAlgorithmOf(uint8_t code)
{
    return ValueOf(kCoAlgorithms, code).value_or(A::atDISABLED);
}

std::optional<EInputSensitivity_Type> BlockSmokeSensitivity(uint8_t threshold)
{
    return ValueOf(kBlockSmokeThresholds, threshold);
}

std::optional<EInputSensitivity_Type> BlockCoSensitivity(uint8_t threshold)
{
    return ValueOf(kBlockCoThresholds, threshold);
}

std::optional<EInputSensitivity_Type> ShortPageSmokeSensitivity(uint8_t threshold)
{
    return ValueOf(kShortPageSmokeThresholds, threshold);
}

std::optional<EInputSensitivity_Type> ShortPageCoSensitivity(uint8_t threshold)
{
    return ValueOf(kShortPageCoThresholds, threshold);
}

uint8_t ConnectionCode(EInputConnection_Type c)
{
    // icctCONVENTIONAL shares code 2 with icctCNO, so it reads back as icctCNO. Any other
    // connection is written as 0.
    switch (c) {
    case EInputConnection_Type::icctBNO:
        return 1;
    case EInputConnection_Type::icctCNO:
    case EInputConnection_Type::icctCONVENTIONAL:
        return 2;
    case EInputConnection_Type::icctCNC:
        return 3;
    default:
        return 0;
    }
}

std::optional<EInputConnection_Type> ConnectionOf(uint8_t code)
{
    // Code 0 and codes above 3 give nullopt.
    switch (code) {
    case 1:
        return EInputConnection_Type::icctBNO;
    case 2:
        return EInputConnection_Type::icctCNO;
    case 3:
        return EInputConnection_Type::icctCNC;
    default:
        return std::nullopt;
    }
}

ESoundForm BlockSoundForm(int type)
{
    // Group A has a 5-bit tone and a volume bit. Group B has a 4-bit tone and a 2-bit volume, or
    // for types 40 to 43 a volume bit and a blink intensity. Other groups carry neither.
    switch (SounderToneGroup(static_cast<uint8_t>(type))) {
    case ESounderToneGroup::A:
        return ESoundForm::Tone5Volume1;
    case ESounderToneGroup::B:
        // The sounder-beacons of group B also carry their blink intensity.
        return type >= 40 && type <= 43 ? ESoundForm::Tone4Volume1Blink : ESoundForm::Tone4Volume2;
    default:
        return ESoundForm::None;
    }
}

uint8_t SoundByte(ESoundForm form, int type, const TSound &sound)
{
    // The tone is first mapped to the model's raw tone, and every form builds on that value.
    const uint8_t raw = ToneToRawTone(static_cast<uint8_t>(type), sound.Tone);
    uint32_t b = 0;
    switch (form) {
    case ESoundForm::None:
        break;
    case ESoundForm::Tone5Volume1:
        b = (raw & 0x1Fu) | BitIf(sound.Volume != 0, 5);
        break;
    case ESoundForm::Tone4Volume2:
        // Volume goes in bits 4 and 5: raw tone 3 at volume 2 gives 3 + 32 = 35.
        b = raw + 16u * sound.Volume;
        break;
    case ESoundForm::Tone4Volume1Blink:
        // Blink intensity is halved into bit 5: raw tone 4, volume 1 and intensity 2 give 4 + 16 +
        // 32 = 52.
        b = raw + 16u * sound.Volume + 32u * (sound.BlinkIntensity / 2u);
        break;
    }
    uint8_t byte = static_cast<uint8_t>(b);
    // In every form, bits 6 and 7 come from the blink flags, whatever the form's own bits put
    // there.
    halvec::SetBit8(byte, 6, sound.BlinkAtHighFreq);
    halvec::SetBit8(byte, 7, sound.Blink);
    return byte;
}

void ReadSoundByte(ESoundForm form, int type, uint8_t value, TSound &sound)
{
    const auto t = static_cast<uint8_t>(type);
    switch (form) {
    case ESoundForm::None:
        // The byte carries no tone or volume for these models: what the model holds stays.
        break;
    case ESoundForm::Tone5Volume1:
        sound.Tone = RawToneToTone(t, value & 0x1F);
        sound.Volume = Bit(value, 5) ? 1 : 0;
        break;
    case ESoundForm::Tone4Volume2:
        sound.Tone = RawToneToTone(t, value & 0x0F);
        sound.Volume = (value >> 4) & 0x03;
        break;
    case ESoundForm::Tone4Volume1Blink:
        sound.Tone = RawToneToTone(t, value & 0x0F);
        sound.Volume = Bit(value, 4) ? 1 : 0;
        // The intensity reads as the number of bits 5 and 7 that are set, from 0 to 2.
        sound.BlinkIntensity = static_cast<uint8_t>((Bit(value, 5) ? 1 : 0) + (Bit(value, 7) ? 1 : 0));
        break;
    }
    sound.BlinkAtHighFreq = Bit(value, 6);
    sound.Blink = Bit(value, 7);
}

uint8_t SubtypeCode(ELoopDeviceSub_Type subtype)
{
    // Every unlisted subtype is written as 0, which SubtypeOf reads back as the first subtype in
    // the type's row.
    switch (subtype) {
    case ELoopDeviceSub_Type::dstVOTA520W:
    case ELoopDeviceSub_Type::dstVOTE520W:
    case ELoopDeviceSub_Type::dstVOTO520W:
    case ELoopDeviceSub_Type::dst351SW:
    case ELoopDeviceSub_Type::dst351AIW:
    case ELoopDeviceSub_Type::dst351AVW:
        return 1;
    case ELoopDeviceSub_Type::dstVOTA574:
    case ELoopDeviceSub_Type::dstVOTE574:
    case ELoopDeviceSub_Type::dst355SR:
    case ELoopDeviceSub_Type::dst355AIR:
        return 2;
    default:
        return 0;
    }
}

std::optional<ELoopDeviceSub_Type> SubtypeOf(int type, uint8_t code)
{
    using S = ELoopDeviceSub_Type;
    struct SRow
    {
        int type;
        std::array<S, 3> byCode;
        uint8_t codes;
    };
    // Each row lists subtypes for codes 0, 1 and 2, and codes says how many are valid. Type 28
    // with code 2 therefore gives nullopt, and the sounder keeps its subtype.
    static constexpr std::array<SRow, 6> kRows{{
        {22, {S::dstVOTA520R, S::dstVOTA520W, S::dstVOTA574}, 3},
        {23, {S::dstVOTE520R, S::dstVOTE520W, S::dstVOTE574}, 3},
        {28, {S::dstVOTO520R, S::dstVOTO520W, S::dstNONE}, 2},
        {37, {S::dst351SR, S::dst351SW, S::dst355SR}, 3},
        {39, {S::dst351AIR, S::dst351AIW, S::dst355AIR}, 3},
        {42, {S::dst351AVR, S::dst351AVW, S::dstNONE}, 2},
    }};
    for (const SRow &row : kRows)
        if (row.type == type && code < row.codes)
            return row.byCode[code];
    return std::nullopt;
}

bool BaseOutputGateOpen(const TZRLoopDevice &device)
{
    using V = halvec::Epanel_Variant;
    const IZRPanelInfo *panel = device.GetPanelInfo();
    // The gate stays closed when there is no panel info, when PanelVariant throws EProgramError,
    // or when the variant is not listed.
    if (!panel)
        return false;
    V variant = V::pvNONE;
    try {
        variant = panel->PanelVariant();
    } catch (const halvec::EProgramError &) {
        return false;
    }
    const char *minimum = nullptr;
    switch (variant) {
    case V::pvZR652L:
    case V::pvZR652H:
        minimum = "1.12.0.0";
        break;
    case V::pvZR674L:
    case V::pvZR674H:
    case V::pvZR687L:
    case V::pvZR687H:
        minimum = "1.0.0.0";
        break;
    default:
        return false;
    }
    const halvec::TMcuFirmware *main = panel->GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    // A panel with no main controller firmware record also keeps the gate closed.
    return main && main->Version().compareTo(halvec::TVersionNumber(QString::fromLatin1(minimum))) >= 0;
}

namespace {

// The bit of the LED/base byte that each base type sets, bits 1 to 5.
constexpr std::array<std::pair<ELoopDeviceBase_Type, int>, 5> kBaseBits{{
    {ELoopDeviceBase_Type::btNORMAL, 1},
    {ELoopDeviceBase_Type::btISOLATOR, 2},
    {ELoopDeviceBase_Type::btSOUNDER, 3},
    {ELoopDeviceBase_Type::btRELAY, 4},
    {ELoopDeviceBase_Type::btADDRESSABLE, 5},
}};

} // namespace

uint8_t LedBaseByte(const TZRLoopDevice &device)
{
    const int type = TypeOf(device);
    // Bit 0 is set when the device has no LED or its LED does not blink. For the beacon types it
    // is set instead when the beacon does not blink.
    bool bit0 = !device.hasALed() || !device.LedBlinking();
    if (IsBeaconWithBaseOutput(type))
        if (const auto *beacon = dynamic_cast<const TZROutModDevice *>(&device))
            bit0 = !beacon->BeaconBlinks();
    uint8_t b = BitIf(bit0, 0);
    if (device.needsAbase()) {
        for (const auto &[base, bit] : kBaseBits)
            if (device.BaseType() == base)
                b |= BitIf(true, bit);
    } else if (SoundsOnBaseWithoutBase(type)) {
        b |= BitIf(true, 3);
    }
    b |= BitIf(device.isOppoIf() && device.OppoIf(), 7);
    return b;
}

void ReadLedBaseByte(TZRLoopDevice &device, uint8_t value)
{
    if (device.hasALed())
        device.SetLedBlinking(!Bit(value, 0));
    if (device.needsAbase()) {
        // Each set bit calls SetBaseType, so the highest set bit wins: bits 1 and 3 give
        // btSOUNDER, and with none set the base type stays as it was.
        for (const auto &[base, bit] : kBaseBits)
            if (Bit(value, bit))
                device.SetBaseType(base);
    }
    // Switching the interface rewires the device's channels, so it is done only on a change.
    if (device.isOppoIf() && device.OppoIf() != Bit(value, 7))
        device.SetOppoIf(Bit(value, 7));
}

namespace {

uint8_t InputFunctionModeCode(EInputFunctionMode_Type mode)
{
    switch (mode) {
    case EInputFunctionMode_Type::ifmNORMAL:
        return 0;
    case EInputFunctionMode_Type::ifmDOOR_ACTIVATION:
        return 1;
    case EInputFunctionMode_Type::ifmDOOR_MONITORING:
        return 2;
    default:
        // Any mode other than the three listed is written as 3.
        return 3;
    }
}

} // namespace

uint8_t ModuleOptionsByte(const TZRLoopDevice &device)
{
    uint8_t b = 0;
    if (const auto *tsm = dynamic_cast<const TZRIOHAT520 *>(&device)) {
        // TZRIOHAT520: bit 3 set when door supervision raises a warning, bits 4 and 5 the function
        // mode code, bit 6 loop supervision.
        b |= BitIf(tsm->EventDoorSupervision == EGeneralEvent_Type::etWARNING, 3);
        b |= static_cast<uint8_t>(InputFunctionModeCode(tsm->InputFunctionMode()) << 4);
        b |= BitIf(tsm->LoopSupervisionActive, 6);
    } else if (const auto *ddm = dynamic_cast<const TZRIOHAP520 *>(&device)) {
        // TZRIOHAP520: bits 0 and 1 the threshold set, bits 2 and 3 the reset period in 5-second
        // steps from 5, bit 4 alarm verification, bit 5 gas source, bit 6 gas sink. A period of 10
        // s gives 10 / 5 - 1 = 1 in bits 2 and 3.
        b |= ddm->ThresholdsSetIdx & 0x03;
        b |= static_cast<uint8_t>(((ddm->ResetPeriod_s / 5 - 1) & 0x03) << 2);
        b |= BitIf(ddm->AlarmVerificationActive, 4);
        b |= BitIf(ddm->Configuration() == EInputConnection_Type::icctGAS_SRC, 5);
        b |= BitIf(ddm->Configuration() == EInputConnection_Type::icctGAS_SNK, 6);
    }
    // Bit 7 carries external power only for the types HasExtPowerBit lists (15, 17, 18, 19 and
    // 27).
    if (HasExtPowerBit(TypeOf(device)))
        b |= BitIf(device.ExtPwr(), 7);
    return b;
}

void ReadModuleOptionsByte(TZRLoopDevice &device, uint8_t b)
{
    if (auto *tsm = dynamic_cast<TZRIOHAT520 *>(&device)) {
        // Bit 3 clear reads as etFAULT, so any event other than etWARNING reads back as a fault.
        tsm->EventDoorSupervision = Bit(b, 3) ? EGeneralEvent_Type::etWARNING : EGeneralEvent_Type::etFAULT;
        static constexpr std::array<EInputFunctionMode_Type, 3> kModes{EInputFunctionMode_Type::ifmNORMAL,
                                                                       EInputFunctionMode_Type::ifmDOOR_ACTIVATION,
                                                                       EInputFunctionMode_Type::ifmDOOR_MONITORING};
        // Code 3 is what a module without an input function is written with: it reads back
        // as no change. The mode is set only on a change, as setting it rewrites the inputs'
        // processing, which the page carries itself.
        const uint8_t code = (b >> 4) & 0x03;
        if (code < kModes.size() && tsm->InputFunctionMode() != kModes[code])
            tsm->SetInputFunctionMode(kModes[code]);
        tsm->LoopSupervisionActive = Bit(b, 6);
    } else if (auto *ddm = dynamic_cast<TZRIOHAP520 *>(&device)) {
        ddm->ThresholdsSetIdx = b & 0x03;
        // Bits 2 and 3 back to seconds: 1 gives 5 * 1 + 5 = 10.
        ddm->ResetPeriod_s = static_cast<uint8_t>(5 * ((b >> 2) & 0x03) + 5);
        ddm->AlarmVerificationActive = Bit(b, 4);
        static constexpr std::array<EInputConnection_Type, 4> kConfigurations{
            EInputConnection_Type::icctCONVENTIONAL, EInputConnection_Type::icctGAS_SRC,
            EInputConnection_Type::icctGAS_SNK, EInputConnection_Type::icctNONE};
        // Bits 5 and 6 together: neither set is conventional, bit 5 is gas source, bit 6 is gas
        // sink and both set give icctNONE.
        const EInputConnection_Type configuration = kConfigurations[(b >> 5) & 0x03];
        if (ddm->Configuration() != configuration)
            ddm->SetConfiguration(configuration);
    }
    if (HasExtPowerBit(TypeOf(device)))
        device.SetExtPwr(Bit(b, 7));
}

} // namespace zrc::devicepage
