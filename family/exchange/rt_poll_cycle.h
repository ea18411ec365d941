#pragma once

// One real-time poll of a panel: which reads the cycle makes, in which order, and the rule
// that the first failure ends it. The reads themselves are the exchange engine's.

#include "family/exchange/mm_error_code.h"

#include "platform/byte_utils.h"
#include "platform/link/zirvander_message.h"
#include "platform/version_number.h"

#include <cstdint>

namespace zrc {

// What a loop-status read asks for: the link's own type, so the engine and the codecs agree.
using EzrRtLoopStsParam_Type = halvec::EzrRtLoopStsParam_Type;

// Log read commands: the whole log, its newest page, its newest page into the real-time log.
inline constexpr uint8_t kReadWholeLog = 0;
inline constexpr uint8_t kReadNewestLogPage = 1;
inline constexpr uint8_t kReadNewestLogPageRealTime = 2;

// The reads a poll cycle makes; the exchange engine provides them.
class IZRRealTimeReads
{
public:
    virtual ~IZRRealTimeReads() = default;
    virtual bool ReadRtPanelStatus(EmmErrorCode &errorCode, bool CloseOnTermination) = 0;
    virtual bool ReadRtZoneStatus(uint8_t zoneGroup, EmmErrorCode &errorCode, bool CloseOnTermination) = 0;
    virtual bool ReadRtLogicalLoopStatus(int IndiceLoopLogico, EzrRtLoopStsParam_Type DatoRichiesto,
                                         EmmErrorCode &errorCode, bool CloseOnTermination) = 0;
    virtual bool ReadLogData(uint8_t Comando, EmmErrorCode &errorCode, bool CloseOnTermination,
                             const halvec::TProgressEvent &OnProgress) = 0;
};

// One cycle: the panel status, the zones in groups of 64 (at least one group), each loop
// status kind over every logic loop (at least loop 0), the newest log page into the
// real-time log and, only when the main firmware is above 1.0.31, the device-enable state
// of every logic loop. Every read leaves the channel open; the first failure ends the cycle
// and its code is returned (mmeWRONG_DATA_RECEIVED for a failure that set none), 0 when every
// read succeeded. mainFirmware may be null.
uint16_t RunRtPollCycle(IZRRealTimeReads &reads, int zonesNum, int logicLoopsNum,
                        const halvec::TVersionNumber *mainFirmware);

} // namespace zrc
