/*
 * Turns a Palvo frame into the ZirvanderMessage subclass for its direction and command word, owned
 * by the caller. CreateZirvanderMsgFromRaw decodes raw bytes into a plain PalvoMessage and hands
 * it to CreateZirvanderMsgFromFrame. That picks the reply or request table from the frame command
 * and the class from the word, and the new object may then be filled from the frame. Failures
 * along this path throw EProgramError instead of returning null: an undecodable frame, a frame
 * command of neither direction, a word with no class, or a request for ERROR_MSG.
 */
#include "platform/link/zirvander_msg_factory.h"

#include "platform/byte_utils.h"
#include "platform/link/zirvander_replies.h"
#include "platform/link/zirvander_requests.h"
#include "platform/program_error.h"

namespace halvec {

namespace {

// One class per answered word; any word without a case, such as READ or STATUS_REQUEST, gives
// nullptr, which the caller turns into an exception. ERROR_MSG is accepted here as a reply but
// refused as a request.
std::unique_ptr<ZirvanderMessage> CreateReply(uint16_t word)
{
    switch (static_cast<EZrCmd>(word)) {
    case EZrCmd::READ_VERSION: return std::make_unique<ZrToPcMsgReadVer>();
    case EZrCmd::READ_PARAMETERS: return std::make_unique<ZrToPcMsgReadParameter>();
    case EZrCmd::WRITE_SINGLE_PAGE: return std::make_unique<ZrToPcMsgWriteSinglePage>();
    case EZrCmd::WRITE_BLOCK_PAGE: return std::make_unique<ZrToPcMsgWriteBlockPage>();
    case EZrCmd::WRITING_END: return std::make_unique<ZrToPcMsgWritingEnd>();
    case EZrCmd::READ_LOG: return std::make_unique<ZrToPcMsgReadLog>();
    case EZrCmd::ACTIVATE_BRIDGE_PERIPHERAL: return std::make_unique<ZrToPcMsgBridgeDataToPeripheral>();
    case EZrCmd::STOP_UPGRADE_FW_PERIPHERAL: return std::make_unique<ZrToPcMsgStopBridgeUpgradePeripheralFirmware>();
    case EZrCmd::FACTORY_DEFAULTS: return std::make_unique<ZrToPcMsgFactoryReset>();
    case EZrCmd::START_BRIDGE_READ: return std::make_unique<ZrToPcMsgStartBridgeRead>();
    case EZrCmd::PACKET_BRIDGE_READ: return std::make_unique<ZrToPcMsgPacketBridgeRead>();
    case EZrCmd::STOP_BRIDGE_READ: return std::make_unique<ZrToPcMsgStopBridgeRead>();
    case EZrCmd::PERIPHERAL_PROGRAMMING: return std::make_unique<ZrToPcMsgStartPeripheralProgramming>();
    case EZrCmd::UPDATE_DISPLAY_LANGUAGE: return std::make_unique<ZrToPcMsgUpdateLanguageDisplay>();
    case EZrCmd::RT_LOOP: return std::make_unique<ZrToPcMsgRtLoop>();
    case EZrCmd::RT_LOOP_DEVICE: return std::make_unique<ZrToPcMsgRtLoopDevice>();
    case EZrCmd::RT_PANEL: return std::make_unique<ZrToPcMsgRtPanel>();
    case EZrCmd::RT_ZONE: return std::make_unique<ZrToPcMsgRtZone>();
    case EZrCmd::KEYBOARD_COMMAND_SIMULATE: return std::make_unique<ZrToPcMsgKeypadCmd>();
    case EZrCmd::START_BRIDGE_PERIPHERAL_PHASE_2:
        return std::make_unique<ZrToPcMsgStartBridgeUpgradePeripheralFirmwareP2>();
    case EZrCmd::START_BRIDGE_MODE: return std::make_unique<ZrToPcStartBridgeMode>();
    case EZrCmd::BRIDGE_MODE_DATA: return std::make_unique<ZrToPcBridgeModeData>();
    case EZrCmd::STOP_BRIDGE_MODE: return std::make_unique<ZrToPcStopBridgeMode>();
    case EZrCmd::RT_ACTION: return std::make_unique<ZrToPcRtAction>();
    case EZrCmd::ERROR_MSG: return std::make_unique<ZrToPcMsgError>();
    default: return nullptr;
    }
}

// Covers the same words as the reply table; an object built here holds its constructor's content
// until setFromFrame replaces the frame command and data.
std::unique_ptr<ZirvanderMessage> CreateRequest(uint16_t word)
{
    switch (static_cast<EZrCmd>(word)) {
    case EZrCmd::READ_VERSION: return std::make_unique<PcToZrMsgReadVer>();
    case EZrCmd::READ_PARAMETERS: return std::make_unique<PcToZrMsgReadParameter>();
    case EZrCmd::WRITE_SINGLE_PAGE: return std::make_unique<PcToZrMsgWriteSinglePage>();
    case EZrCmd::WRITE_BLOCK_PAGE: return std::make_unique<PcToZrMsgWriteBlockPage>();
    case EZrCmd::WRITING_END: return std::make_unique<PcToZrMsgWritingEnd>();
    case EZrCmd::READ_LOG: return std::make_unique<PcToZrMsgReadLog>();
    case EZrCmd::ACTIVATE_BRIDGE_PERIPHERAL: return std::make_unique<PcToZrMsgBridgeDataToPeripheral>();
    case EZrCmd::STOP_UPGRADE_FW_PERIPHERAL: return std::make_unique<PcToZrMsgStopBridgeUpgradePeripheralFirmware>();
    case EZrCmd::FACTORY_DEFAULTS: return std::make_unique<PcToZrMsgFactoryReset>();
    case EZrCmd::START_BRIDGE_READ: return std::make_unique<PcToZrMsgStartBridgeRead>();
    case EZrCmd::PACKET_BRIDGE_READ: return std::make_unique<PcToZrMsgPacketBridgeRead>();
    case EZrCmd::STOP_BRIDGE_READ: return std::make_unique<PcToZrMsgStopBridgeRead>();
    case EZrCmd::PERIPHERAL_PROGRAMMING: return std::make_unique<PcToZrMsgStartPeripheralProgramming>();
    case EZrCmd::UPDATE_DISPLAY_LANGUAGE: return std::make_unique<PcToZrMsgUpdateLanguageDisplay>();
    case EZrCmd::RT_LOOP:
        // These two request classes take arguments; fixed ones are passed because the frame's data
        // is applied afterwards, if at all.
        return std::make_unique<PcToZrMsgRtLoop>(1, EzrRtLoopStsParam_Type::rtlscSTATO_DISPOSITIVO);
    case EZrCmd::RT_LOOP_DEVICE: return std::make_unique<PcToZrMsgRtLoopDevice>(1, 1);
    case EZrCmd::RT_PANEL: return std::make_unique<PcToZrMsgRtPanel>();
    case EZrCmd::RT_ZONE: return std::make_unique<PcToZrMsgRtZone>();
    case EZrCmd::KEYBOARD_COMMAND_SIMULATE: return std::make_unique<PcToZrMsgKeypadCmd>();
    case EZrCmd::START_BRIDGE_PERIPHERAL_PHASE_2:
        return std::make_unique<PcToZrMsgStartBridgeUpgradePeripheralFirmwareP2>();
    case EZrCmd::START_BRIDGE_MODE: return std::make_unique<PcToZrStartBridgeMode>();
    case EZrCmd::BRIDGE_MODE_DATA: return std::make_unique<PcToZrBridgeModeData>();
    case EZrCmd::STOP_BRIDGE_MODE: return std::make_unique<PcToZrStopBridgeMode>();
    case EZrCmd::RT_ACTION: return std::make_unique<PcToZrRtAction>();
    // A request carrying the error word counts as a program error, not as an unknown word.
    case EZrCmd::ERROR_MSG:
        throw EProgramError(QStringLiteral("impossible to create an Error message to be sent to the panel"));
    default: return nullptr;
    }
}

} // namespace

std::unique_ptr<ZirvanderMessage> TZirvanderMsgFactory::CreateZirvanderMsgFromRaw(const QByteArray &data,
                                                                                  bool stuffed, bool tryToFillMsg)
{
    // A plain frame with no word expectations, so decoding checks only the Palvo layer, and its
    // error text goes into the exception.
    PalvoMessage frame(0, 0);
    if (!frame.setFromRaw(data, stuffed))
        throw EProgramError(QStringLiteral("Wrongly formatted Palvo message : ") + frame.lastError());
    std::unique_ptr<ZirvanderMessage> msg = CreateZirvanderMsgFromFrame(frame);
    // Without tryToFillMsg the returned object keeps what its constructor gave it. With it,
    // setFromFrame's result is not returned: a message that fails its word or length check still
    // comes back, with the reason in its error text.
    if (tryToFillMsg)
        msg->setFromFrame(frame);
    return msg;
}

std::unique_ptr<ZirvanderMessage> TZirvanderMsgFactory::CreateZirvanderMsgFromFrame(const PalvoMessage &frame)
{
    // The frame command alone picks the table.
    const bool isReply = frame.fieldPvCmd() == PalvoCmd(EpalvoProtocolCmd_Type::PANEL_TO_PC);
    const bool isRequest = frame.fieldPvCmd() == PalvoCmd(EpalvoProtocolCmd_Type::PC_TO_PANEL);
    if (!isReply && !isRequest)
        throw EProgramError(QStringLiteral("Not a PGX2PANEL or A PANEL2PGX message"));

    const QByteArray &d = frame.fieldPvData();
    // Big-endian word from data bytes 0-1; shorter data gives 0, which matches no case and so ends
    // in the unknown-message exception.
    const uint16_t word = d.size() >= 2 ? GetBE16(d, 0) : 0;
    std::unique_ptr<ZirvanderMessage> msg = isReply ? CreateReply(word) : CreateRequest(word);
    // nullptr from either table means the word has no class in that direction.
    if (!msg)
        throw EProgramError(QStringLiteral("Unknown or Unmanaged Message"));
    return msg;
}

} // namespace halvec
