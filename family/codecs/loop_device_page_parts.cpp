/*
 * Writes and reads a detector's programming through an SDetectorLayout, so the 256-byte block and
 * the ZR640 short page share one set of routines. A layout gives the field offsets, the algorithm
 * slot of each sensor for a device type, the smoke algorithm code table and the
 * threshold-to-sensitivity tables. A decoder calls DetectorSensitivitiesKnown before ReadDetector,
 * which dereferences those lookups without checking them.
 */
#include "family/codecs/loop_device_page_parts.h"

#include "family/codecs/page_fields.h"

#include "platform/byte_utils.h"

namespace zrc::devicepage {

using namespace pagefields;
using halvec::EInputAlgorithm_Type;

namespace {

// Heat keeps five threshold pairs and CO keeps six, each pair written as a day byte then a night
// byte.
constexpr int kHeatPairs = 5;
constexpr int kCoPairs = 6;

// The ZR640 knows only the default and enhanced smoke algorithms.
uint8_t ShortPageSmokeCode(EInputAlgorithm_Type a)
{
    // Any other code, such as universal (11) or high immunity (13), is written as 0 on the short
    // page.
    const uint8_t code = SmokeAlgorithmCode(a);
    return code == 6 || code == 8 ? code : 0;
}

void PutAlgorithms(QByteArray &page, int at, const TZRInputChannel &chan, uint8_t (*code)(EInputAlgorithm_Type))
{
    // Day code goes in the high nibble and night code in the low one: day 6 and night 8 give 16 *
    // 6 + 8 = 104 (0x68).
    Put(page, at, 16u * code(chan.IcAlgorithmDay()) + code(chan.IcAlgorithmNight()));
}

void ReadAlgorithms(uint8_t byte, TZRInputChannel &chan, EInputAlgorithm_Type (*of)(uint8_t))
{
    chan.SetIcAlgorithmDay(of(byte >> 4));
    chan.SetIcAlgorithmNight(of(byte & 0x0F));
}

void PutPairs(QByteArray &page, int at, int pairs, const TZRInputChannel &chan)
{
    for (int n = 0; n < pairs; ++n) {
        Put(page, at + 2 * n, chan.GetThresholdDayElement(n));
        Put(page, at + 2 * n + 1, chan.GetThresholdNightElement(n));
    }
}

void ReadPairs(const QByteArray &page, int at, int pairs, TZRInputChannel &chan)
{
    for (int n = 0; n < pairs; ++n) {
        chan.SetThresholdDayElement(n, Get(page, at + 2 * n));
        chan.SetThresholdNightElement(n, Get(page, at + 2 * n + 1));
    }
}

} // namespace

// Block: zone at 0, algorithms at 32 to 34, check counts at 36 and 37, smoke at 38 to 41, heat at
// 42 to 51, CO at 52 to 63 with its sensitivities read from the second pair at 54, options at 64.
const SDetectorLayout kBlockDetectorLayout{0,  32, 36, 37, 38, 42, 52, 54, 64, BlockAlgorithmSlots, SmokeAlgorithmCode,
                                           BlockSmokeSensitivity, BlockCoSensitivity};
// Short page: algorithms at 28 to 30, checks at 31 and 32, smoke at 33 to 36, heat at 37 to 46, CO
// at 47 to 58 with its sensitivities read from the first pair, options at 59.
const SDetectorLayout kShortPageDetectorLayout{0,  28, 31, 32, 33, 37, 47, 47, 59, ShortPageAlgorithmSlots,
                                               ShortPageSmokeCode, ShortPageSmokeSensitivity, ShortPageCoSensitivity};

void PutDetector(QByteArray &page, const TZRDetectorDevice &det, const SDetectorLayout &layout)
{
    halvec::PutBE16(page, layout.zoneAt, det.DevZone());
    const SAlgorithmSlots at = layout.algorithmSlots(TypeOf(det));
    Put(page, layout.alarmChecksAt, det.NumVerificheAllarme());
    Put(page, layout.warningChecksAt, det.NumVerificheAvviso());
    const TZRSmokeInputChannel *smoke = det.SmokeChannel();
    if (smoke) {
        PutAlgorithms(page, layout.algorithmsAt + at.smoke, *smoke, layout.smokeCode);
        // Two smoke pairs: the warning pair, whose bytes also stand for the sensitivities, then
        // the alarm pair.
        PutPairs(page, layout.smokeAt, 2, *smoke);
    }
    if (const TZRHeatInputChannel *heat = det.HeatChannel()) {
        PutAlgorithms(page, layout.algorithmsAt + at.heat, *heat, HeatAlgorithmCode);
        PutPairs(page, layout.heatAt, kHeatPairs, *heat);
    }
    if (const TZRCoInputChannel *co = det.CoChannel()) {
        PutAlgorithms(page, layout.algorithmsAt + at.co, *co, CoAlgorithmCode);
        PutPairs(page, layout.coAt, kCoPairs, *co);
    }
    const halvec::TProcessing &p = det.Processing();
    // Option bits: 2 event-driven warning, 3 event-driven prealarm, 4 zone settings not used, 5
    // drift compensation, which stays clear without a smoke channel.
    Put(page, layout.optionsAt,
        BitIf(p.EventDriven.Warning, 2) | BitIf(p.EventDriven.Prealarm, 3) | BitIf(!p.UseZoneSettings, 4) |
            BitIf(smoke && smoke->DriftCompensation(), 5));
}

bool DetectorSensitivitiesKnown(const QByteArray &page, const TZRDetectorDevice &det, const SDetectorLayout &layout)
{
    // A threshold byte missing from the layout's table refuses the page, for smoke at smokeAt and
    // smokeAt + 1 and for CO at coSensitivityAt and the byte after it.
    if (det.SmokeChannel() && (!layout.smokeSensitivity(Get(page, layout.smokeAt)) ||
                               !layout.smokeSensitivity(Get(page, layout.smokeAt + 1))))
        return false;
    if (det.CoChannel() && (!layout.coSensitivity(Get(page, layout.coSensitivityAt)) ||
                            !layout.coSensitivity(Get(page, layout.coSensitivityAt + 1))))
        return false;
    return true;
}

void ReadDetector(const QByteArray &page, TZRDetectorDevice &det, const SDetectorLayout &layout)
{
    det.SetDevZone(halvec::GetBE16(page, layout.zoneAt));
    const uint8_t options = Get(page, layout.optionsAt);
    halvec::TProcessing &p = det.Processing();
    p.EventDriven.Warning = Bit(options, 2);
    p.EventDriven.Prealarm = Bit(options, 3);
    p.UseZoneSettings = !Bit(options, 4);
    det.SetNumVerificheAllarme(Get(page, layout.alarmChecksAt));
    det.SetNumVerificheAvviso(Get(page, layout.warningChecksAt));
    const SAlgorithmSlots at = layout.algorithmSlots(TypeOf(det));
    if (TZRHeatInputChannel *heat = det.HeatChannel()) {
        ReadAlgorithms(Get(page, layout.algorithmsAt + at.heat), *heat, HeatAlgorithmOf);
        ReadPairs(page, layout.heatAt, kHeatPairs, *heat);
    }
    if (TZRSmokeInputChannel *smoke = det.SmokeChannel()) {
        ReadAlgorithms(Get(page, layout.algorithmsAt + at.smoke), *smoke, SmokeAlgorithmOf);
        // The warning day and night bytes set the sensitivities, and ReadPairs below loads the
        // same bytes as thresholds as well.
        smoke->SetSensitivityDay(*layout.smokeSensitivity(Get(page, layout.smokeAt)));
        smoke->SetSensitivityNight(*layout.smokeSensitivity(Get(page, layout.smokeAt + 1)));
        smoke->SetDriftCompensation(Bit(options, 5));
        ReadPairs(page, layout.smokeAt, 2, *smoke);
    }
    if (TZRCoInputChannel *co = det.CoChannel()) {
        ReadAlgorithms(Get(page, layout.algorithmsAt + at.co), *co, CoAlgorithmOf);
        co->SetSensitivityDay(*layout.coSensitivity(Get(page, layout.coSensitivityAt)));
        co->SetSensitivityNight(*layout.coSensitivity(Get(page, layout.coSensitivityAt + 1)));
        ReadPairs(page, layout.coAt, kCoPairs, *co);
    }
}

} // namespace zrc::devicepage
