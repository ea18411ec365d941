#pragma once

// A detector's programming, which the 256-byte block and the ZR640's short page lay out alike:
// the same fields at other offsets, read through the sensitivity tables of each layout.
// Internal to the codecs.

#include "family/codecs/loop_device_page_rules.h"
#include "family/devices/zr_detector_device.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace zrc::devicepage {

// Where a layout keeps a detector's programming and how it names its codes.
struct SDetectorLayout
{
    int zoneAt;
    int algorithmsAt;
    int alarmChecksAt;
    int warningChecksAt;
    int smokeAt;          // warning day, warning night, alarm day, alarm night
    int heatAt;           // five day/night pairs
    int coAt;             // six day/night pairs
    int coSensitivityAt;  // the day and night thresholds that stand for the CO sensitivities
    int optionsAt;
    SAlgorithmSlots (*algorithmSlots)(int type);
    uint8_t (*smokeCode)(halvec::EInputAlgorithm_Type);
    std::optional<halvec::EInputSensitivity_Type> (*smokeSensitivity)(uint8_t);
    std::optional<halvec::EInputSensitivity_Type> (*coSensitivity)(uint8_t);
};

extern const SDetectorLayout kBlockDetectorLayout;
extern const SDetectorLayout kShortPageDetectorLayout;

void PutDetector(QByteArray &page, const TZRDetectorDevice &det, const SDetectorLayout &layout);
// The thresholds that stand for the detector's sensitivities each name one; a page where one
// does not is refused before anything changes.
bool DetectorSensitivitiesKnown(const QByteArray &page, const TZRDetectorDevice &det, const SDetectorLayout &layout);
// Only for a page whose sensitivities are known.
void ReadDetector(const QByteArray &page, TZRDetectorDevice &det, const SDetectorLayout &layout);

} // namespace zrc::devicepage
