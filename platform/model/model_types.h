#pragma once

// Enumerations and small records shared by the whole configuration model. Their numeric
// values are stored in the installation file, so each is written out.

#include "platform/panel_enums.h"

#include <QString>

#include <cstdint>

namespace halvec {

enum class EpanelNet_Type : uint8_t {
    pntMASTER = 0,
    pntSLAVE_1 = 1,
    pntSLAVE_2 = 2,
    pntSLAVE_3 = 3,
    pntSLAVE_4 = 4,
    pntSLAVE_5 = 5,
    pntSLAVE_6 = 6,
    pntSLAVE_7 = 7,
};
using SpanelNetSet_Type = TEnumSet<EpanelNet_Type, 8>;

enum class EPanelUser_Type : uint8_t {
    puNORMAL = 0,
    puSUPER = 1,
    puINSTALLER = 2,
};

enum class EEventOwner_Type : uint8_t {
    evoNONE = 0,
    evoZONE = 1,
    evoPANEL = 2,
    evoCOMM_INTERNAL = 3,
    evoNETWORK = 4,
};

enum class EPanelCommunicator_Type : uint8_t {
    pcNONE = 0,
    pcPSTN = 1,
    pcIP = 2,
};

enum class Epresence_Type : uint8_t {
    prtNONE = 0,
    prtNOT_PRESENT = 1,
    prtPRESENT_NOT_ENABLED = 2,
    prtPRESENT_AND_ENABLED = 3,
};

enum class EPhisicalLoopWiringMode_Type : uint8_t {
    lwNONE = 0,
    lwmFOUR_WIRES = 1,
    lwmTWO_WIRES = 2,
};

enum class EGeneralEvent_Type : uint8_t {
    etNONE = 0,
    etALARM = 1,
    etPREALARM = 2,
    etWARNING = 3,
    etFAULT = 4,
    etTEST = 5,
    etDOUBLE_KNOCK = 6,
    etAUTO_ALARM = 7,
    etAUTO_FAULT = 8,
    etAUTO_LOGIC_FAULT = 9,
    etAC_MAINS_FAULT = 10,
    etLOW_BATTERY = 11,
    etNO_BATTERY = 12,
    etPANEL_OUTPUT_FAULT = 13,
    etLOOP_FAULT = 14,
    etEARTH_FAULT = 15,
    etNETWORK_FAULT = 16,
    etPERIODIC_REPORT = 17,
};
inline constexpr int kGeneralEventCount = 18;
using SGeneralEventSet_Type = TEnumSet<EGeneralEvent_Type, kGeneralEventCount>;

enum class E_ZoneWalkTestMode_Type : uint8_t {
    zwtmALL_DEVICES = 0,
    zwtmCALL_POINTS_ONLY = 1,
    zwtmALL_EXCEPT_CALL_POINTS = 2,
};

// One channel of one loop device. As an output reference, logicloopIdx 0 is the panel
// itself (Address is then the panel output's slot), Channel 254 is a base's output and
// 255 the whole device or an empty trigger point.
struct SDeviceRef
{
    static constexpr uint8_t kBaseOutputChannel = 254;
    static constexpr uint8_t kNoChannel = 255;

    uint8_t logicloopIdx = 0;
    uint16_t Address = 0;
    uint8_t Channel = kNoChannel;

    friend bool operator==(const SDeviceRef &, const SDeviceRef &) = default;
};

// "MASTER", "CLIENT_1".."CLIENT_7"; other values "ENUM not set(<value>)".
QString PanelNetTypeToText(int value);
// "NONE", "PSTN", "IP"; other values "ENUM not set(<value>)".
QString PanelCommunicatorTypeToText(int value);

inline QString PanelNetTypeToText(EpanelNet_Type v) { return PanelNetTypeToText(static_cast<int>(v)); }
inline QString PanelCommunicatorTypeToText(EPanelCommunicator_Type v)
{
    return PanelCommunicatorTypeToText(static_cast<int>(v));
}

} // namespace halvec
