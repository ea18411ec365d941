#include "family/exchange/retry_safety.h"

#include "platform/byte_utils.h"

#include <array>

namespace zrc {

using halvec::EZrCmd;
using halvec::EpalvoProtocolCmd_Type;

namespace {

struct SRepeatRule
{
    EZrCmd word;
    bool safe;
};

// Panel commands. Reads, and writes that put the same bytes at the same place, may be sent
// twice; anything the panel carries out as an event or a step of a sequence may not.
constexpr std::array kPanelRules = {
    SRepeatRule{EZrCmd::READ, true},              // read only
    SRepeatRule{EZrCmd::READ_VERSION, true},      // read only
    SRepeatRule{EZrCmd::READ_PARAMETERS, true},   // read only
    SRepeatRule{EZrCmd::WRITE_SINGLE_PAGE, true}, // the same page lands at the same place again
    SRepeatRule{EZrCmd::WRITE_BLOCK_PAGE, true},  // as above, inside the open batch
    SRepeatRule{EZrCmd::WRITING_END, true},       // closing a closed batch applies the same programming
    SRepeatRule{EZrCmd::STATUS_REQUEST, true},    // read only
    SRepeatRule{EZrCmd::USER_ACTION, false},      // an action the panel carries out and logs
    SRepeatRule{EZrCmd::READ_LOG, true},          // see RequestSafeToRepeat: "next page" is not
    SRepeatRule{EZrCmd::FW_UPGRADE, false},       // starts the upgrade
    SRepeatRule{EZrCmd::ACTIVATE_BRIDGE_PERIPHERAL, false},          // a step of the upgrade sequence
    SRepeatRule{EZrCmd::START_UPGRADE_FW_PERIPHERAL_PHASE_1, false}, // a step of the upgrade sequence
    SRepeatRule{EZrCmd::STOP_UPGRADE_FW_PERIPHERAL, false},          // ends the upgrade and judges it
    SRepeatRule{EZrCmd::FACTORY_DEFAULTS, false},  // wipes the programming: once is what was asked
    SRepeatRule{EZrCmd::START_BRIDGE_READ, true},  // opens a read-only path; opening it again changes nothing
    SRepeatRule{EZrCmd::PACKET_BRIDGE_READ, true}, // reads a section or memory of the peripheral
    SRepeatRule{EZrCmd::STOP_BRIDGE_READ, true},   // closes the read-only path; closing it again changes nothing
    SRepeatRule{EZrCmd::PERIPHERAL_PROGRAMMING, false},  // restarts the programming of the peripheral
    SRepeatRule{EZrCmd::UPDATE_DISPLAY_LANGUAGE, true},  // selects the same language again
    SRepeatRule{EZrCmd::RT_LOOP, true},            // read only
    SRepeatRule{EZrCmd::RT_LOOP_DEVICE, true},     // read only
    SRepeatRule{EZrCmd::RT_PANEL, true},           // read only
    SRepeatRule{EZrCmd::RT_ZONE, true},            // read only
    SRepeatRule{EZrCmd::BAUD_RATE_CHANGE, false},  // once carried out, a repeat at the old rate is noise
    SRepeatRule{EZrCmd::SESSION_CODE_WRITING, true}, // stores the same code again
    SRepeatRule{EZrCmd::SESSION_CODE_READING, true}, // read only
    SRepeatRule{EZrCmd::KEYBOARD_COMMAND_SIMULATE, false}, // silence, reset, evacuate: a second one is a second press
    SRepeatRule{EZrCmd::START_BRIDGE_PERIPHERAL_PHASE_2, false}, // a step of the upgrade sequence
    SRepeatRule{EZrCmd::START_BRIDGE_MODE, false}, // restarts the peripheral's bootloader session
    SRepeatRule{EZrCmd::BRIDGE_MODE_DATA, true},   // the block lands at its number again; the stop checks the image
    SRepeatRule{EZrCmd::STOP_BRIDGE_MODE, false},  // ends the session and starts the image check
    SRepeatRule{EZrCmd::RT_ACTION, false},         // enable/disable: an event the panel logs and acts on
};

// READ_LOG's request byte: 0 the first page, 0x55 the next one, 0xFF the same page again.
constexpr uint8_t kReadLogNextPage = 0x55;
// The page kind of a peripheral's programming.
constexpr uint8_t kPeripheralPageKind = 8;

} // namespace

bool RequestMayHaveBeenCarriedOut(EmmErrorCode code)
{
    switch (code) {
    case mmeRX_ERROR:
    case mmeTIMED_OUT:
    case mmeNO_DATA_RECEIVED:
    case mmeWRONG_PALVO_ZR_MESSAGE_FORMAT:
        return true;
    default:
        return false;
    }
}

bool RequestSafeToRepeat(const halvec::ZirvanderMessage &request)
{
    const uint16_t word = request.fieldZrCmd();
    if (word == halvec::ZrCmd(EZrCmd::READ_LOG)) {
        // The panel moves on to the next page when it gets 0x55; a repeat after a lost answer
        // would skip a page unseen. The log reader asks for the same page (0xFF) instead.
        const QByteArray payload = request.fieldZrData();
        return payload.size() < 2 || halvec::ByteAt(payload, 1) != kReadLogNextPage;
    }
    if (word == halvec::ZrCmd(EZrCmd::WRITE_SINGLE_PAGE) || word == halvec::ZrCmd(EZrCmd::WRITE_BLOCK_PAGE)) {
        // A peripheral's page is bridge data for the board behind the panel (the PSTN board's
        // own programming): it is sent once, like every other bridge data.
        const QByteArray payload = request.fieldZrData();
        return payload.isEmpty() || halvec::ByteAt(payload, 0) != kPeripheralPageKind;
    }
    for (const auto &rule : kPanelRules) {
        if (halvec::ZrCmd(rule.word) == word)
            return rule.safe;
    }
    return false; // a word of no known command: assume the worst
}

bool RequestSafeToRepeat(const halvec::PalvoMessage &request)
{
    switch (static_cast<EpalvoProtocolCmd_Type>(request.fieldPvCmd())) {
    case EpalvoProtocolCmd_Type::POLL_RQST:
    case EpalvoProtocolCmd_Type::PROG_DATA_RQST:   // asks where a section lies
    case EpalvoProtocolCmd_Type::EEPROM_READ_RQST: // read only
    case EpalvoProtocolCmd_Type::EEPROM_WRITE:     // the same bytes at the same address again
        return true;
    case EpalvoProtocolCmd_Type::PC_TO_PANEL: {
        // A panel command travelling as a generic frame: judged by its word.
        halvec::ZirvanderMessage inner;
        inner.setFieldPvData(request.fieldPvData());
        return RequestSafeToRepeat(inner);
    }
    default:
        return false; // the board's reset commands and anything else: once
    }
}

} // namespace zrc
