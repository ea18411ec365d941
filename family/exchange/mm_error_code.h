#pragma once

// The outcome of every exchange-engine operation, the texts the error report shows for it,
// and the texts of the panel's own error codes that the engine keeps as the detail.

#include "platform/link/zirvander_message.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

namespace halvec {
class TlanguageMngr;
}

namespace zrc {

enum EmmErrorCode : uint8_t {
    mmeNONE = 0,
    mmeWRONG_PAGE_CHECKSUM = 1,
    mmeRX_ERROR = 2,
    mmeTIMED_OUT = 3,
    mmeNO_DATA_RECEIVED = 4,
    mmeTX_ERROR = 5,
    mmeWRONG_PALVO_ZR_MESSAGE_FORMAT = 6,
    mmeNO_COMM_CHANNEL_LINKED = 7,
    mmeCHANNEL_TO_USE_NOT_SET = 8,
    mmeCHANNEL_INITIALIZATION_FAILURE = 9,
    mmeCHANNEL_OPEN_FAILURE = 10,
    mmeERROR_MESSAGE_RECEIVED = 11,
    mmeWRONG_PANEL_BRAND = 12,
    mmeWRONG_PANEL_TYPE = 13,
    mmePARAMETER_OUT_OF_RANGE = 14,
    mmeWRONG_DATE_TIME = 15,
    mmeWRONG_DATA_RECEIVED = 16,
    mmeUNKNOWN_PANEL_TYPE = 17,
    mmePERIPHERAL_PROGRAMMING_ERROR = 18,
    mmeWRONG_CHANNEL_TYPE = 19,
    mmeSECTION_ERROR = 20,
    mmeNACK_RECEIVED = 21,
    mmeWRONG_FIRMWARE_VERSION = 22,
    mmeWRONG_PANEL_NET_TYPE = 23,
    mmeWRONG_INSTALLER_PASSWORD = 24,
    mmeLANGUAGE_FILE_NOT_FOUND = 25,
    mmeLANGUAGE_FILE_OVERSIZED = 26,
    mmeWRONG_ACTIVE_LANGUAGE = 27,
    mmeWRONG_PANEL_ID = 28,
    mmeWRONG_TCP_PARAMETERS = 29,
    mmeCommunication_Aborted = 30,
    // An operation that needs values the program's settings have not confirmed (the IP board's
    // reset commands, the bootloader's guard patterns); refused before anything is sent.
    mmeSETTING_NOT_CONFIRMED = 31,
    // The link, open until then, could not be opened again in the middle of a transfer (the
    // adapter or the panel went away); the detail keeps the link's own words.
    mmeLINK_LOST = 32,
};

constexpr int kEmmErrorCodeCount = 33;

// A set of codes, as the retry rule takes them. Values above 63 are never members.
class TmmErrorCodeSet
{
public:
    constexpr TmmErrorCodeSet() = default;
    constexpr TmmErrorCodeSet(std::initializer_list<EmmErrorCode> codes)
    {
        for (const auto code : codes)
            Include(code);
    }
    constexpr void Include(EmmErrorCode code)
    {
        if (code < 64)
            FBits |= uint64_t(1) << code;
    }
    constexpr bool Contains(EmmErrorCode code) const { return code < 64 && (FBits >> code) & 1; }
    constexpr bool Empty() const { return FBits == 0; }

private:
    uint64_t FBits = 0;
};

// The English dialog text of a code; "Unknown Error (code: n)" for a value outside the list.
QString MmErrorCodeEnglishText(EmmErrorCode code);
// The dialog text as shown: translated through the language manager when there is one.
QString MmErrorCodeText(EmmErrorCode code, const halvec::TlanguageMngr *langMngr);

// detail with step after it on a line of its own (step alone when detail is empty; detail as
// it is when it already ends with step), so that the link's words and the step stay apart.
QString WithStepText(const QString &detail, const QString &step);

// The English text of a code of the panel's error reply; "Unknown Error [0xNN]" otherwise.
QString PanelErrorEnglishText(halvec::EZrErrorMessageCode_Type code);
// The text the engine stores as the detail of an error reply: translated when it can be.
QString PanelErrorText(halvec::EZrErrorMessageCode_Type code, const halvec::TlanguageMngr *langMngr);

} // namespace zrc
