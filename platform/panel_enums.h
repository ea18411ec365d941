/*
 * Declares the numbered enumerations of the panel family, and the TEnumSet template that keeps a
 * set of one enumeration's members as a bitset indexed by numeric value. It also declares the set
 * types built on TEnumSet and the text and model-to-variant functions defined in panel_enums.cpp.
 * Each enumeration's values feed a TEnumSet, whose size N must cover the highest value plus one.
 * They also feed the text tables, where position n must hold the text of value n.
 */
#pragma once

// Vocabulary of the panel family. The numeric value of every member is stored in the
// installation file, travels inside the programming pages and indexes tables elsewhere,
// so each value is written out and must never change.

#include "platform/byte_utils.h"

#include <QString>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace halvec {

enum class EpanelOutput_Type : uint8_t {
    potNONE = 0,
    potNAC = 1,
    potSOC = 2,
    potOC = 3,
    potDRY_RELAY = 4,
};

enum class EOutput_Type : uint8_t {
    otNONE = 0,
    otPANEL = 1,
    otOUTPUT_MODULE = 2,
    otMULTI_IO_MODULE = 3,
    otBASE = 4,
    otREMOTE_LED = 5,
};

// Value n is position n of the PanelTypeToText and PanelTypeToLongText tables. ptNONE and
// ptRESERVED have no variants.
enum class Epanel_Type : uint8_t {
    ptNONE = 0,
    ptRESERVED = 1,
    ptZR640 = 2,
    ptZR652 = 3,
    ptZR674 = 4,
    ptZR687 = 5,
};

// Values are grouped by model only through TypeToValueMapB. The ZR640 variants, 4 and 5, lie
// between the ZR652 and ZR674 ones, so a numeric range does not identify a model.
enum class Epanel_Variant : uint8_t {
    pvNONE = 0,
    pvZR652L = 1,
    pvZR652H = 2,
    pvZR652UL = 3,
    pvZR643 = 4,
    pvZR648 = 5,
    pvZR674L = 6,
    pvZR674H = 7,
    pvZR674UL = 8,
    pvZR687L = 9,
    pvZR687H = 10,
    pvZR687UL = 11,
};

enum class EMcuId_Type : uint8_t {
    mfNONE = 0,
    mfMAIN_CTRL = 1,
    mfLOOP_CTRL = 2,
    mfUSER_IF = 3,
    mfAUX = 4,
    mfREPEATER = 5,
    mfMFI = 6,
    mfPSTN = 7,
    mfGSM = 8,
    mfIP = 9,
};

// PanelPsuTypeToText prints product names for values 1 and 2 that differ from pstQMV35T24 and
// pstQMV60T24.
enum class EpanelPsu_Type : uint8_t {
    pstNONE = 0,
    pstQMV35T24 = 1,
    pstQMV60T24 = 2,
    pstQMV140T24 = 3,
};

enum class EInputChannel_Type : uint8_t {
    ictNONE = 0,
    ictSMOKE = 1,
    ictHEAT = 2,
    ictCARBON_MONOXIDE = 3,
    ictANALOG = 4,
    ictDIGITAL = 5,
};

// Nine values, 0..8, which is the N of EInputAlgorithmSet_Type.
enum class EInputAlgorithm_Type : uint8_t {
    atNONE = 0,
    atA1R = 1,
    atA2S = 2,
    atCR = 3,
    atDISABLED = 4,
    atDEFAULT = 5,
    atENHANCED = 6,
    atUNIVERSAL = 7,
    atHIGH_IMMUNITY = 8,
};

enum class EInputSensitivity_Type : uint8_t {
    isNONE = 0,
    isLOW = 1,
    isNORMAL = 2,
    isHIGH = 3,
    isKALDOVEN = 4,
};

enum class ELoopDeviceFamily_Type : uint8_t {
    dfNONE = 0,
    dfDETECTOR = 1,
    dfINPUT_MOD = 2,
    dfOUTPUT_MOD = 3,
    dfIO_MOD = 4,
    dfCALL_POINT = 5,
};

enum class ELoopDeviceBase_Type : uint8_t {
    btNONE = 0,
    btNORMAL = 1,
    btISOLATOR = 2,
    btRELAY = 3,
    btSOUNDER = 4,
    btADDRESSABLE = 5,
};

enum class ELoopDeviceSub_Type : uint8_t {
    dstNONE = 0,
    dstVOTA520R = 1,
    dstVOTA520W = 2,
    dstVOTA574 = 3,
    dstVOTE520R = 4,
    dstVOTE520W = 5,
    dstVOTE574 = 6,
    dstVOTO520R = 7,
    dstVOTO520W = 8,
    dst351SR = 9,
    dst351SW = 10,
    dst355SR = 11,
    dst351AIR = 12,
    dst351AIW = 13,
    dst355AIR = 14,
    dst351AVR = 15,
    dst351AVW = 16,
};
// This is 17, the highest value plus one. It is taken from dst351AVW, so a member added after that
// one must replace the name here. Otherwise SLoopDeviceSubSet_Type would treat the new value as
// outside its range and ignore it.
constexpr std::size_t kLoopDeviceSubtypeCount = static_cast<std::size_t>(ELoopDeviceSub_Type::dst351AVW) + 1;

enum class EInputConnection_Type : uint8_t {
    icctNONE = 0,
    icctBNO = 1,
    icctCNO = 2,
    icctCNC = 3,
    icctKEYSAFE = 4,
    icctCONVENTIONAL = 5,
    icctGAS_SRC = 6,
    icctGAS_SNK = 7,
};

enum class EInputFunctionMode_Type : uint8_t {
    ifmNONE = 0,
    ifmNORMAL = 1,
    ifmDOOR_ACTIVATION = 2,
    ifmDOOR_MONITORING = 3,
};

enum class EpanelWorkingMode_Type : uint8_t {
    pwmNONE = 0,
    pwmDAY = 1,
    pwmNIGHT = 2,
    pwmAUTO = 3,
};

enum class EAddBkEntryBehaviour_Type : uint8_t {
    pbNONE = 0,
    pbVOICE_MESSAGE = 1,
    pbTELEMONITORING = 2,
    pbSMS = 3,
};

enum class E_MessagePlayTrigger_Type : uint8_t {
    mptNONE = 0,
    mptSELECTION = 1,
    mptVOICE_ON_LINE = 2,
    mptDELAY = 3,
};

enum class E_TelemonitoringProtocol_Type : uint8_t {
    tmpNONE = 0,
    tmpCID = 1,
    tmpSIA = 2,
};

// Seventeen values, 0..16, matching the size of SPanelEventSet_Type.
enum class EPanelEvent_Type : uint8_t {
    peNONE = 0,
    peAUTO_ALARM = 1,
    peAUTO_FAULT = 2,
    peAUTO_LOGIC_FAULT = 3,
    pePANEL_ALARM = 4,
    pePANEL_PREALARM = 5,
    pePANEL_WARNING = 6,
    pePANEL_FAULT = 7,
    pePANEL_TEST = 8,
    peAC_MAINS_FAULT = 9,
    peLOW_BATTERY = 10,
    peNO_BATTERY = 11,
    pePANEL_OUTPUT_FAULT = 12,
    peLOOP_FAULT = 13,
    peEARTH_FAULT = 14,
    peNETWORK_FAULT = 15,
    pePERIODIC_REPORT = 16,
};

enum class E_LogEvtClass_Type : uint8_t {
    evcNONE = 0,
    evcRIPRISTINO = 1,
    evcALLARME = 2,
    evcPREALLARME = 3,
    evcAVVISO = 4,
    evcGUASTO = 5,
    evcGENERICO = 6,
    evcPROVA = 7,
    evcDISABILITAZIONE = 8,
    evcABILITAZIONE = 9,
    evcRIPRISTINO_AVVISO = 10,
};

enum class E_LogEvtSource_Type : uint8_t {
    evsNONE = 0,
    evsZONE = 1,
    evsOUTPUT = 2,
    evsNETWORK = 3,
    evsLOOPDEV = 4,
    evsSYSTEM = 5,
    evsCOMMUNICATOR = 6,
    evsOPTION = 7,
    evsPANEL = 8,
    evsCONVENTIONAL_ZONE = 9,
    evsNAC_FIRE = 10,
    evsUSER = 11,
    evsRELAY_FIRE = 12,
};

// Value n is position n of the CantaraToneToText table, which holds the displayed tone names.
enum class ECantaraTone_Type : uint8_t {
    stNONE = 0,
    stDUTCH_SLOW_WHOOP = 1,
    st7HZ_FAST_SWEEP = 2,
    stBS_1HZ_SWEEP = 3,
    st2TONE = 4,
    stTEMPORAL_4 = 5,
    stTEMPORAL_3 = 6,
    stMARCH_TIME_BEEP = 7,
    stCONTINUOUS_970 = 8,
    stCONTINUOUS_850 = 9,
    stDIN_1HZ_SWEEP = 10,
    stBANSHEE_LF_FUZZER = 11,
    st3HZ_BANSHEE_FAST_SWEEP = 12,
    st9HZ_BANSHEE_FAST_SWEEP = 13,
    stALTERNATING = 14,
    stYODALARM = 15,
    stCONVENTIONAL_BELL = 16,
    stAUSTRALIAN_SOUND = 17,
};

enum class ELineFX_Type : uint8_t {
    lfxNONE = 0,
    lfxSCROLL = 1,
    lfxBLINK = 2,
};

// Unlike most enumerations here, value 0 is a real mode rather than a NONE entry.
enum class EWorkingMode : uint8_t {
    wmINSTALLER_MODE = 0,
    wmUSER_MODE = 1,
};

enum class EResoundModeOnNewAlarm : uint8_t {
    rmNONE = 0,
    rmALARM_ON_OTHER_ZONE = 1,
    rmANY_ALARM = 2,
};

// Loop-device models.
enum class ELoopDevice_Type : uint8_t {
    dtNONE = 0,
    dt533PH = 1,
    dt546P = 2,
    dt533H = 3,
    dt533CH = 4,
    dt533PC = 5,
    dtGEX520 = 6,
    dtGEW520 = 7,
    dtGEW533 = 8,
    dtNUK520 = 9,
    dtCP558 = 10,
    dtCP561 = 11,
    dtNUF520 = 12,
    dtNUD520 = 13,
    dtWOJ520 = 14,
    dtHAP520 = 15,
    dtNUR520 = 16,
    dtHAT520 = 17,
    dtYEB574 = 18,
    dtYER574 = 19,
    dtHAS520 = 20,
    dtHAB520 = 21,
    dtVOTA5xx = 22,
    dtVOTE5xx = 23,
    dtVOTI9k = 24,
    dtVOTE9k = 25,
    dtWOK520 = 26,
    dtWOQ574 = 27,
    dtVOTO520 = 28,
    dtVOTO589 = 29,
    dtVOTO9k = 30,
    dtZR310PH = 31,
    dtZR310P = 32,
    dtZR310H = 33,
    dtZR310PC = 34,
    dtZR336PS = 35,
    dtZR351SB = 36,
    dtZR351Sx = 37,
    dtZR351AIB = 38,
    dtZR351AIx = 39,
    dtZR351AVB = 40,
    dtZR352AVB = 41,
    dtZR351AVx = 42,
    dtZR355AVR = 43,
    dt574PH = 44,
    dt574P = 45,
    dt574H = 46,
    dt574PC = 47,
    dtUNKNOWN = 48,
};
// The count is 49, more than 32, so Mask() of SLoopDeviceSetType uses bits above 31 of its 64-bit
// result. Like the subtype count, it stays right only while dtUNKNOWN is the highest value.
constexpr std::size_t kLoopDeviceTypeCount = static_cast<std::size_t>(ELoopDevice_Type::dtUNKNOWN) + 1;

// A set of the members of enumeration E, whose values are 0..N-1; bit n stands for the
// member of value n, so a set of up to 32 members stores as the 32-bit mask Mask().
template <typename E, std::size_t N>
class TEnumSet
{
public:
    // N as a constant: the number of values, 0..N-1, that the set can hold.
    static constexpr std::size_t kSize = N;

    TEnumSet() = default;
    // Members are added one at a time, so listing a member twice gives one member, and a value of
    // N or more adds nothing.
    TEnumSet(std::initializer_list<E> members)
    {
        for (E m : members)
            Include(m);
    }

    // Bits at positions N and above are ignored. For N = 6, FromMask(0xFF) holds values 0..5, and
    // Mask() then returns 0x3F.
    static TEnumSet FromMask(uint64_t mask)
    {
        // Shifting a uint64_t by 64 or more would be undefined, so N is limited to the width of
        // the mask.
        static_assert(N <= 64);
        TEnumSet s;
        for (std::size_t i = 0; i < N; ++i)
            if ((mask >> i) & 1u)
                s.FBits.set(i);
        return s;
    }

    // Values outside 0..N-1 are never members; including one changes nothing.
    bool Contains(E member) const { return InRange(member) && FBits.test(Index(member)); }
    // Including a member that is already in the set changes nothing.
    void Include(E member)
    {
        if (InRange(member))
            FBits.set(Index(member));
    }
    void Exclude(E member)
    {
        if (InRange(member))
            FBits.reset(Index(member));
    }

    bool IsEmpty() const { return FBits.none(); }
    std::size_t Count() const { return FBits.count(); }
    // Bit n of the result is value n, and bits N and up are zero. to_ullong cannot throw here,
    // because N is at most 64.
    uint64_t Mask() const
    {
        static_assert(N <= 64);
        return FBits.to_ullong();
    }
    // The underlying bits, read-only, for walking the members by position.
    const std::bitset<N> &Bits() const { return FBits; }

    // Two sets are equal when they hold the same values. N is part of the type, so only sets of
    // the same size can be compared.
    friend bool operator==(const TEnumSet &, const TEnumSet &) = default;

private:
    static std::size_t Index(E member) { return static_cast<std::size_t>(member); }
    // A value cast from a stored byte, such as 200 for a six-member set, is outside the range and
    // therefore never a member.
    static bool InRange(E member) { return Index(member) < N; }

    std::bitset<N> FBits;
};

using SPanelSet_Type = TEnumSet<Epanel_Type, 6>;
using SPanelVariant_Type = TEnumSet<Epanel_Variant, 12>;
// The panel stores power-supply types 0..7, more than the models named so far.
using SZRPsuSet_Type = TEnumSet<EpanelPsu_Type, 8>;
// Battery type numbers 0..39: five bytes when stored.
using SZRBatterySet_Type = std::bitset<40>;
using EInputAlgorithmSet_Type = TEnumSet<EInputAlgorithm_Type, 9>;
using EInputSensitivitySet_Type = TEnumSet<EInputSensitivity_Type, 5>;
using SInputConnectionSet_Type = TEnumSet<EInputConnection_Type, 8>;
using SInpuFunctionModeSet_Type = TEnumSet<EInputFunctionMode_Type, 4>;
using SLoopDeviceBaseSet_Type = TEnumSet<ELoopDeviceBase_Type, 6>;
using SLoopDeviceSet_Type = TEnumSet<ELoopDevice_Type, kLoopDeviceTypeCount>;
using SLoopDeviceSubSet_Type = TEnumSet<ELoopDeviceSub_Type, kLoopDeviceSubtypeCount>;
using SPanelEventSet_Type = TEnumSet<EPanelEvent_Type, 17>;
using SDeviceTonesSet_Type = TEnumSet<ECantaraTone_Type, 18>;

// Texts printed by the user interface and the log decoder. Each takes the numeric value;
// a value without a text gives "ENUM not set(<value>)".
QString PanelOutputTypeToText(int value);
QString PanelTypeToText(int value);
// Uses the same table positions as PanelTypeToText, with the ZIRVANDER form of each model.
QString PanelTypeToLongText(int value);
QString PanelVariantToText(int value);
QString McuIdToText(int value);
QString LoopDeviceBaseTypeToText(int value);
QString PanelPsuTypeToText(int value);
QString InputConnectionTypeToText(int value);
QString InputFunctionModeToText(int value);
QString CantaraToneToText(int value);

// The typed overloads pass the underlying number to the int versions, so both give the same text
// for the same value.
inline QString PanelOutputTypeToText(EpanelOutput_Type v) { return PanelOutputTypeToText(static_cast<int>(v)); }
inline QString PanelTypeToText(Epanel_Type v) { return PanelTypeToText(static_cast<int>(v)); }
inline QString PanelTypeToLongText(Epanel_Type v) { return PanelTypeToLongText(static_cast<int>(v)); }
inline QString PanelVariantToText(Epanel_Variant v) { return PanelVariantToText(static_cast<int>(v)); }
inline QString McuIdToText(EMcuId_Type v) { return McuIdToText(static_cast<int>(v)); }
inline QString LoopDeviceBaseTypeToText(ELoopDeviceBase_Type v) { return LoopDeviceBaseTypeToText(static_cast<int>(v)); }
inline QString PanelPsuTypeToText(EpanelPsu_Type v) { return PanelPsuTypeToText(static_cast<int>(v)); }
inline QString InputConnectionTypeToText(EInputConnection_Type v) { return InputConnectionTypeToText(static_cast<int>(v)); }
inline QString InputFunctionModeToText(EInputFunctionMode_Type v) { return InputFunctionModeToText(static_cast<int>(v)); }
inline QString CantaraToneToText(ECantaraTone_Type v) { return CantaraToneToText(static_cast<int>(v)); }

// Panel model to its variants, and variant to its model. A value that is not a member of
// the enumeration has no variants and no model: the empty set and ptNONE.
SPanelVariant_Type TypeToValueMapA(Epanel_Type type);
// A variant with no case, such as byte 12 cast to Epanel_Variant, gives ptNONE.
Epanel_Type TypeToValueMapB(Epanel_Variant variant);

} // namespace halvec
