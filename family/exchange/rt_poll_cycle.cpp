/*
 * Runs one real-time poll of a panel through the reads interface: panel status, zone groups, each
 * loop-status kind over every loop, the newest log page, then device-enable states on newer
 * firmware. All reads share one error code, and the first failure returns it at once.
 */
#include "family/exchange/rt_poll_cycle.h"

#include <algorithm>

namespace zrc {

namespace {

constexpr int kZonesPerGroup = 64;

constexpr EzrRtLoopStsParam_Type kLoopKindsInOrder[] = {
    EzrRtLoopStsParam_Type::rtlscSTATO_DISPOSITIVO, EzrRtLoopStsParam_Type::rtlscSTATO_ATTIVAZIONE_CANALI_INOUT,
    EzrRtLoopStsParam_Type::rtlscINP1,              EzrRtLoopStsParam_Type::rtlscINP2,
    EzrRtLoopStsParam_Type::rtlscINP3,              EzrRtLoopStsParam_Type::rtlscINP4,
};

} // namespace

uint16_t RunRtPollCycle(IZRRealTimeReads &reads, int zonesNum, int logicLoopsNum,
                        const halvec::TVersionNumber *mainFirmware)
{
    EmmErrorCode code = mmeNONE;
    // A read that fails without a code still ends the cycle, and must not pass for a success.
    const auto failed = [&code](bool ok) {
        if (!ok && code == mmeNONE)
            code = mmeWRONG_DATA_RECEIVED;
        // A read that returns true but still sets a code also counts as failed.
        return !ok || code != mmeNONE;
    };

    if (failed(reads.ReadRtPanelStatus(code, false)))
        return code;
    // Ceiling division: 130 zones gives (130+63)/64 = 3 groups; 0 zones still gives 1 group.
    const int groups = std::max(1, (zonesNum + kZonesPerGroup - 1) / kZonesPerGroup);
    for (int group = 0; group < groups; ++group)
        if (failed(reads.ReadRtZoneStatus(static_cast<uint8_t>(group), code, false)))
            return code;
    const int loops = std::max(1, logicLoopsNum);
    // Kinds are the outer loop, so every loop is read for one kind before the next kind starts.
    for (const EzrRtLoopStsParam_Type kind : kLoopKindsInOrder)
        for (int loop = 0; loop < loops; ++loop)
            if (failed(reads.ReadRtLogicalLoopStatus(loop, kind, code, false)))
                return code;
    if (failed(reads.ReadLogData(kReadNewestLogPageRealTime, code, false, {})))
        return code;
    // Strictly above 1.0.31 only; a null mainFirmware skips these reads.
    if (mainFirmware && mainFirmware->compareTo(QStringLiteral("1.0.31")) > 0)
        for (int loop = 0; loop < loops; ++loop)
            if (failed(reads.ReadRtLogicalLoopStatus(
                    loop, EzrRtLoopStsParam_Type::rtlscSTATO_ABILITAZIONE_DISPOSITIVO, code, false)))
                return code;
    // Here code is still mmeNONE, so 0 comes back.
    return code;
}

} // namespace zrc
