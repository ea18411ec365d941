/*
 * Builds the requests sent to a panel. Every constructor here passes PC_TO_PANEL, its command word
 * and a payload length, then fills the zeroed payload with setPayloadByte. Where the length
 * follows the arguments, it instead replaces the whole payload with setFieldZrData. Page writes
 * share PagePayload, which pads or cuts the page and can set a checksum byte. Bridged reads are
 * made only through two static factories, whose fields the bridged reply checks on return.
 * PcToZrRtAction records where its variably placed target lands, so the acknowledgement can be
 * matched later.
 */
#include "platform/link/zirvander_requests.h"

#include "platform/byte_utils.h"

#include <algorithm>

namespace halvec {

namespace {

// Every request in this file is built with this frame command; the reply factory picks reply
// classes for PANEL_TO_PC instead.
constexpr auto kRequest = EpalvoProtocolCmd_Type::PC_TO_PANEL;
// The page kind plus two parameters; this is also the whole payload of a parameter read.
constexpr int kPageAddressSize = 3;
// Marks a packet as bridged to a peripheral; the bridged replies expect the same marker back at
// byte 0.
constexpr uint8_t kBridgedCommand = 0x80;

// Page address followed by SizePagina page bytes, the missing ones 0.
QByteArray PagePayload(uint8_t kind, uint8_t param1, uint8_t param2, const QByteArray &page, int SizePagina,
                       bool AddCksum8AsLastByte)
{
    // A negative SizePagina counts as 0, leaving only the three address bytes.
    const int size = std::max(SizePagina, 0);
    QByteArray payload(kPageAddressSize + size, '\0');
    payload[0] = static_cast<char>(kind);
    payload[1] = static_cast<char>(param1);
    payload[2] = static_cast<char>(param2);
    // A longer page is cut to SizePagina and a shorter one leaves trailing zeros; the checksum is
    // then taken over these padded bytes.
    std::copy_n(page.constData(), std::min<int>(page.size(), size), payload.data() + kPageAddressSize);
    if (AddCksum8AsLastByte && size >= 1) {
        // Only page bytes are summed, not the address. With SizePagina 4 and page 10 20 30, the
        // sum is 0x60 and the last byte becomes 0xA0, since 0x60 + 0xA0 = 0x100, which is 0 modulo
        // 256. The log-page check in the replies works the other way: it expects a record's last
        // byte to equal the sum.
        const uint8_t sum = ByteSum8(payload.constData() + kPageAddressSize, size - 1);
        payload[kPageAddressSize + size - 1] = static_cast<char>(static_cast<uint8_t>(-sum));
    }
    return payload;
}

} // namespace

PcToZrMsgReadVer::PcToZrMsgReadVer(uint8_t panelAddress) : ZirvanderMessage(kRequest, EZrCmd::READ_VERSION, 1)
{
    setPayloadByte(0, panelAddress);
}

PcToZrMsgReadParameter::PcToZrMsgReadParameter(uint8_t PageToRead, uint8_t Param1, uint8_t Param2)
    : ZirvanderMessage(kRequest, EZrCmd::READ_PARAMETERS, kPageAddressSize)
{
    setPayloadByte(0, PageToRead);
    setPayloadByte(1, Param1);
    setPayloadByte(2, Param2);
}

// Built with length 0, then the payload is replaced whole, giving 3 + SizePagina bytes.
PcToZrMsgWriteSinglePage::PcToZrMsgWriteSinglePage(uint8_t PageToWrite, uint8_t Param1, uint8_t Param2,
                                                   const QByteArray &page, int SizePagina, bool AddCksum8AsLastByte)
    : ZirvanderMessage(kRequest, EZrCmd::WRITE_SINGLE_PAGE, 0)
{
    setFieldZrData(PagePayload(PageToWrite, Param1, Param2, page, SizePagina, AddCksum8AsLastByte));
}

// Same layout as the single-page write, under its own command word.
PcToZrMsgWriteBlockPage::PcToZrMsgWriteBlockPage(uint8_t PageToWrite, uint8_t Param1, uint8_t Param2,
                                                 const QByteArray &page, int SizePagina, bool AddCksum8AsLastByte)
    : ZirvanderMessage(kRequest, EZrCmd::WRITE_BLOCK_PAGE, 0)
{
    setFieldZrData(PagePayload(PageToWrite, Param1, Param2, page, SizePagina, AddCksum8AsLastByte));
}

PcToZrMsgWritingEnd::PcToZrMsgWritingEnd() : ZirvanderMessage(kRequest, EZrCmd::WRITING_END, 0) {}

PcToZrMsgReadLog::PcToZrMsgReadLog(uint8_t address, uint8_t requestCode)
    : ZirvanderMessage(kRequest, EZrCmd::READ_LOG, 2)
{
    setPayloadByte(0, address);
    setPayloadByte(1, requestCode);
}

// The data is sent as given, with no length limit or checksum added here.
PcToZrMsgBridgeDataToPeripheral::PcToZrMsgBridgeDataToPeripheral(const QByteArray &dataToBridge)
    : ZirvanderMessage(kRequest, EZrCmd::ACTIVATE_BRIDGE_PERIPHERAL, 0)
{
    setFieldZrData(dataToBridge);
}

PcToZrMsgStopBridgeUpgradePeripheralFirmware::PcToZrMsgStopBridgeUpgradePeripheralFirmware(uint8_t peripheral)
    : ZirvanderMessage(kRequest, EZrCmd::STOP_UPGRADE_FW_PERIPHERAL, 1)
{
    setPayloadByte(0, peripheral);
}

PcToZrMsgFactoryReset::PcToZrMsgFactoryReset() : ZirvanderMessage(kRequest, EZrCmd::FACTORY_DEFAULTS, 0) {}

PcToZrMsgStartBridgeRead::PcToZrMsgStartBridgeRead(uint8_t PeriphIdx)
    : ZirvanderMessage(kRequest, EZrCmd::START_BRIDGE_READ, 1)
{
    setPayloadByte(0, PeriphIdx);
}

// Private, so a packet gets its length and header only from the two factories below.
PcToZrMsgPacketBridgeRead::PcToZrMsgPacketBridgeRead(int payloadSize)
    : ZirvanderMessage(kRequest, EZrCmd::PACKET_BRIDGE_READ, payloadSize)
{
}

// Four bytes: marker, PROG_DATA_RQST, section high byte, then low byte. Section 0x0102 yields 01
// 02 at bytes 2..3, which the reply must echo in the same place.
PcToZrMsgPacketBridgeRead PcToZrMsgPacketBridgeRead::CreateAsPstnCmdProgDataRequest(uint16_t SectionNumber)
{
    PcToZrMsgPacketBridgeRead msg(4);
    msg.setPayloadByte(0, kBridgedCommand);
    msg.setPayloadByte(1, static_cast<uint8_t>(EpalvoProtocolCmd_Type::PROG_DATA_RQST));
    msg.setPayloadByte(2, static_cast<uint8_t>(SectionNumber >> 8));
    msg.setPayloadByte(3, static_cast<uint8_t>(SectionNumber & 0xFF));
    return msg;
}

PcToZrMsgPacketBridgeRead PcToZrMsgPacketBridgeRead::CreateAsPstnCmdEepromReadRequest(uint16_t EepromAddress,
                                                                                      uint8_t BytesToRead)
{
    // Five bytes: marker, command, the address high then low, then the byte count. The reply must
    // echo the address at bytes 2..3.
    PcToZrMsgPacketBridgeRead msg(5);
    msg.setPayloadByte(0, kBridgedCommand);
    msg.setPayloadByte(1, static_cast<uint8_t>(EpalvoProtocolCmd_Type::EEPROM_READ_RQST));
    msg.setPayloadByte(2, static_cast<uint8_t>(EepromAddress >> 8));
    msg.setPayloadByte(3, static_cast<uint8_t>(EepromAddress & 0xFF));
    msg.setPayloadByte(4, BytesToRead);
    return msg;
}

PcToZrMsgStopBridgeRead::PcToZrMsgStopBridgeRead(uint8_t PeriphIdx)
    : ZirvanderMessage(kRequest, EZrCmd::STOP_BRIDGE_READ, 1)
{
    setPayloadByte(0, PeriphIdx);
}

PcToZrMsgStartPeripheralProgramming::PcToZrMsgStartPeripheralProgramming(EzrPeripheral_Type peripheral)
    : ZirvanderMessage(kRequest, EZrCmd::PERIPHERAL_PROGRAMMING, 1)
{
    setPayloadByte(0, static_cast<uint8_t>(peripheral));
}

// Ten bytes: slot, address and eight repeater slots. With three repeaters, bytes 2..4 are filled
// and bytes 5..9 stay 0.
PcToZrMsgUpdateLanguageDisplay::PcToZrMsgUpdateLanguageDisplay(uint8_t languageSlot, uint8_t address,
                                                               const QByteArray &repeaters)
    : ZirvanderMessage(kRequest, EZrCmd::UPDATE_DISPLAY_LANGUAGE, 10)
{
    setPayloadByte(0, languageSlot);
    setPayloadByte(1, address);
    for (int i = 0; i < std::min<int>(repeaters.size(), 8); ++i)
        setPayloadByte(2 + i, ByteAt(repeaters, i));
}

PcToZrMsgRtLoop::PcToZrMsgRtLoop(uint8_t LoopIdx, EzrRtLoopStsParam_Type Param)
    : ZirvanderMessage(kRequest, EZrCmd::RT_LOOP, 2)
{
    setPayloadByte(0, LoopIdx);
    setPayloadByte(1, static_cast<uint8_t>(Param));
}

// The payload length is 64, but only the loop and device bytes are set; the other 62 bytes are 0.
PcToZrMsgRtLoopDevice::PcToZrMsgRtLoopDevice(uint8_t LoopIdx, uint8_t DevAddr)
    : ZirvanderMessage(kRequest, EZrCmd::RT_LOOP_DEVICE, 64)
{
    setPayloadByte(0, LoopIdx);
    setPayloadByte(1, DevAddr);
}

PcToZrMsgRtPanel::PcToZrMsgRtPanel(uint8_t panelAddress) : ZirvanderMessage(kRequest, EZrCmd::RT_PANEL, 1)
{
    setPayloadByte(0, panelAddress);
}

PcToZrMsgRtZone::PcToZrMsgRtZone(uint8_t panelAddress, uint8_t Zone64BlockNo)
    : ZirvanderMessage(kRequest, EZrCmd::RT_ZONE, 2)
{
    setPayloadByte(0, panelAddress);
    setPayloadByte(1, Zone64BlockNo);
}

// The password follows the command byte as given, so the payload is 1 + pwd.size() bytes.
PcToZrMsgKeypadCmd::PcToZrMsgKeypadCmd(EzrRtKeyboardCommand_Type CmdIdx, const QByteArray &pwd)
    : ZirvanderMessage(kRequest, EZrCmd::KEYBOARD_COMMAND_SIMULATE, 0)
{
    setFieldZrData(QByteArray(1, static_cast<char>(CmdIdx)) + pwd);
}

PcToZrMsgStartBridgeUpgradePeripheralFirmwareP2::PcToZrMsgStartBridgeUpgradePeripheralFirmwareP2(
    uint8_t Panel, EzrPeripheral_Type peripheral)
    : ZirvanderMessage(kRequest, EZrCmd::START_BRIDGE_PERIPHERAL_PHASE_2, 2)
{
    setPayloadByte(0, Panel);
    setPayloadByte(1, static_cast<uint8_t>(peripheral));
}

// Three single bytes followed by ImageLength written by AppendBE32, seven bytes in all.
PcToZrStartBridgeMode::PcToZrStartBridgeMode(uint8_t PanelIdx, EzrPeripheral_Type Peripheral, uint8_t Spare,
                                             uint32_t ImageLength)
    : ZirvanderMessage(kRequest, EZrCmd::START_BRIDGE_MODE, 0)
{
    QByteArray payload;
    payload.append(static_cast<char>(PanelIdx));
    payload.append(static_cast<char>(Peripheral));
    payload.append(static_cast<char>(Spare));
    AppendBE32(payload, ImageLength);
    setFieldZrData(payload);
}

// The payload is 1 + 2 + kBlockSize = 259 bytes whatever Block's size. A 100-byte block is padded
// with 156 zeros, and a longer one is cut.
PcToZrBridgeModeData::PcToZrBridgeModeData(uint8_t /*PanelIdx*/, EzrPeripheral_Type Peripheral, uint16_t BlockIdx,
                                           const QByteArray &Block)
    : ZirvanderMessage(kRequest, EZrCmd::BRIDGE_MODE_DATA, 0)
{
    QByteArray payload;
    payload.append(static_cast<char>(Peripheral));
    AppendBE16(payload, BlockIdx);
    QByteArray block = Block.left(kBlockSize);
    block.resize(kBlockSize, '\0');
    payload.append(block);
    setFieldZrData(payload);
}

PcToZrStopBridgeMode::PcToZrStopBridgeMode(uint8_t PanelIdx, EzrPeripheral_Type Peripheral)
    : ZirvanderMessage(kRequest, EZrCmd::STOP_BRIDGE_MODE, 2)
{
    setPayloadByte(0, PanelIdx);
    setPayloadByte(1, static_cast<uint8_t>(Peripheral));
}

PcToZrRtAction::PcToZrRtAction(uint8_t ActionIdx, const QByteArray &pwd, uint8_t target,
                               const QByteArray &additionalData)
    : ZirvanderMessage(kRequest, EZrCmd::RT_ACTION, 10)
{
    // The password takes only as many bytes as it has, so the target's offset moves with it.
    // Password "123" puts the target at byte 4 and the additional bytes at 5..7, leaving bytes
    // 8..9 at 0; a five-character password fills all ten bytes.
    const int k = std::min<int>(pwd.size(), kMaxPasswordLength);
    setPayloadByte(0, ActionIdx);
    for (int i = 0; i < k; ++i)
        setPayloadByte(1 + i, ByteAt(pwd, i));
    setPayloadByte(k + 1, target);
    for (int i = 0; i < std::min<int>(additionalData.size(), 3); ++i)
        setPayloadByte(k + 2 + i, ByteAt(additionalData, i));
    // Records the variable target offset for AcknowledgedIdentity; the default -1 marks a message
    // not built by this constructor.
    FTargetAt = k + 1;
}

QByteArray PcToZrRtAction::AcknowledgedIdentity() const
{
    if (FTargetAt < 0)
        return {};
    const QByteArray payload = fieldZrData();
    // Returns the action byte plus four bytes from the target: for password "123", bytes 0 and
    // 4..7.
    return payload.left(1) + payload.mid(FTargetAt, 4);
}

} // namespace halvec
