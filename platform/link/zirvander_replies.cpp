/*
 * Decodes the payloads of the panel's replies. Each constructor binds its class to one command
 * word and either a payload length or kAnyLength, and each accessor reads fixed byte offsets or
 * bits of the payload the base class holds. Out-of-range indices given to the version and loop
 * accessors are folded onto a default offset instead of reading elsewhere. The log and
 * bridged-read replies check the payload against what was asked and hand out data only on a match,
 * leaving their outputs untouched otherwise. The error reply turns its code into a printable line.
 */
#include "platform/link/zirvander_replies.h"

#include "platform/byte_utils.h"

#include <iterator>

namespace halvec {

namespace {

// Passed for replies whose payload length varies, in place of a fixed minimum.
constexpr int kAnyLength = -1;
// First payload byte of a bridged answer; the bridged requests start with the same marker.
constexpr uint8_t kBridgedCommand = 0x80;
// getPanelType reports panel-type codes from this value up as 0.
constexpr uint8_t kFirstUnknownPanelType = 36;

// Maps any board outside 0..8 to board 0, so the offset stays inside the version data; board 9 and
// board -1 both read board 0.
int VersionBoard(int board)
{
    return board >= 0 && board < ZrToPcMsgReadVer::kBoards ? board : 0;
}

} // namespace

// Byte 0 is the panel type, followed by three bytes for each of the kBoards boards.
ZrToPcMsgReadVer::ZrToPcMsgReadVer() : ZirvanderMessage(EZrCmd::READ_VERSION, 29) {}

uint8_t ZrToPcMsgReadVer::getPanelType() const
{
    const uint8_t code = payloadByte(0);
    return code < kFirstUnknownPanelType ? code : 0;
}

// Board b's three bytes start at 1 + 3b. For board 2, major is byte 7, minor is byte 8 and test is
// byte 9.
uint8_t ZrToPcMsgReadVer::getMajorVersion(int board) const { return payloadByte(1 + 3 * VersionBoard(board)); }
uint8_t ZrToPcMsgReadVer::getMinorVersion(int board) const { return payloadByte(2 + 3 * VersionBoard(board)); }
uint8_t ZrToPcMsgReadVer::getTestVersion(int board) const { return payloadByte(3 + 3 * VersionBoard(board)); }

ZrToPcMsgReadParameter::ZrToPcMsgReadParameter() : ZirvanderMessage(EZrCmd::READ_PARAMETERS, kAnyLength) {}

ZrToPcMsgWriteSinglePage::ZrToPcMsgWriteSinglePage() : ZirvanderMessage(EZrCmd::WRITE_SINGLE_PAGE, 3) {}

ZrToPcMsgWriteBlockPage::ZrToPcMsgWriteBlockPage() : ZirvanderMessage(EZrCmd::WRITE_BLOCK_PAGE, kAnyLength) {}

ZrToPcMsgWritingEnd::ZrToPcMsgWritingEnd() : ZirvanderMessage(EZrCmd::WRITING_END, 0) {}

ZrToPcMsgReadLog::ZrToPcMsgReadLog() : ZirvanderMessage(EZrCmd::READ_LOG, kAnyLength) {}

// Both the size check and the first-record checksum must pass before receivedLogDataPage is
// written; on any refusal it keeps its old content.
bool ZrToPcMsgReadLog::getPageData(QByteArray &receivedLogDataPage, int SizePagina, uint8_t singleEventLength) const
{
    const QByteArray page = fieldZrData();
    if (page.size() != SizePagina)
        return false;
    // A record that does not fit the page cannot be checked, so the page is refused.
    if (singleEventLength < 1 || singleEventLength > SizePagina)
        return false;
    // The record's last byte must equal the 8-bit sum of the bytes before it. With
    // singleEventLength 4, the bytes 01 02 03 06 pass because 1 + 2 + 3 = 6.
    if (ByteSum8(page.constData(), singleEventLength - 1) != ByteAt(page, singleEventLength - 1))
        return false;
    receivedLogDataPage = page;
    return true;
}

bool ZrToPcMsgReadLog::isLastPage() const
{
    return fieldZrData() == QByteArray::fromHex("A55A");
}

ZrToPcMsgBridgeDataToPeripheral::ZrToPcMsgBridgeDataToPeripheral()
    : ZirvanderMessage(EZrCmd::ACTIVATE_BRIDGE_PERIPHERAL, kAnyLength)
{
}

ZrToPcMsgStopBridgeUpgradePeripheralFirmware::ZrToPcMsgStopBridgeUpgradePeripheralFirmware()
    : ZirvanderMessage(EZrCmd::STOP_UPGRADE_FW_PERIPHERAL, 1)
{
}

// A reply carrying only the index byte reads a ProgrammingResult of 0, because the result sits at
// byte 1.
uint8_t ZrToPcMsgStopBridgeUpgradePeripheralFirmware::PeripheralIdx() const { return payloadByte(0); }
uint8_t ZrToPcMsgStopBridgeUpgradePeripheralFirmware::ProgrammingResult() const { return payloadByte(1); }

ZrToPcMsgFactoryReset::ZrToPcMsgFactoryReset() : ZirvanderMessage(EZrCmd::FACTORY_DEFAULTS, 0) {}

ZrToPcMsgStartBridgeRead::ZrToPcMsgStartBridgeRead() : ZirvanderMessage(EZrCmd::START_BRIDGE_READ, 1) {}

uint8_t ZrToPcMsgStartBridgeRead::PeripheralIdx() const { return payloadByte(0); }

ZrToPcMsgPacketBridgeRead::ZrToPcMsgPacketBridgeRead() : ZirvanderMessage(EZrCmd::PACKET_BRIDGE_READ, kAnyLength)
{
}

// The outputs are written only when all four checks pass. The section echoed at bytes 2..3 must
// equal the one asked, so a reply for another section is rejected.
bool ZrToPcMsgPacketBridgeRead::GetPstnCmdProgDataResponse(uint16_t AskedSectionNumber, uint8_t &DataType,
                                                           uint16_t &EepromAddress, uint8_t &NumBytes) const
{
    const QByteArray d = fieldZrData();
    if (d.size() != 8 || ByteAt(d, 0) != kBridgedCommand
        || ByteAt(d, 1) != PalvoCmd(EpalvoProtocolCmd_Type::PROG_DATA_REPLY) || GetBE16(d, 2) != AskedSectionNumber)
        return false;
    DataType = ByteAt(d, 4);
    EepromAddress = GetBE16(d, 5);
    NumBytes = ByteAt(d, 7);
    return true;
}

bool ZrToPcMsgPacketBridgeRead::GetPstnCmdEepromReadResponse(uint16_t AskedEepromAddress,
                                                             QByteArray &responseData) const
{
    const QByteArray d = fieldZrData();
    // Four bytes are needed for the marker, the command and the address. A reply of exactly four
    // bytes is accepted with an empty responseData.
    if (d.size() <= 3 || ByteAt(d, 0) != kBridgedCommand
        || ByteAt(d, 1) != PalvoCmd(EpalvoProtocolCmd_Type::EEPROM_READ_REPLY) || GetBE16(d, 2) != AskedEepromAddress)
        return false;
    responseData = d.mid(4);
    return true;
}

ZrToPcMsgStopBridgeRead::ZrToPcMsgStopBridgeRead() : ZirvanderMessage(EZrCmd::STOP_BRIDGE_READ, 1) {}

uint8_t ZrToPcMsgStopBridgeRead::PeripheralIdx() const { return payloadByte(0); }

// Four bytes: peripheral, result, then the section in bytes 2 and 3.
ZrToPcMsgStartPeripheralProgramming::ZrToPcMsgStartPeripheralProgramming()
    : ZirvanderMessage(EZrCmd::PERIPHERAL_PROGRAMMING, 4)
{
}

uint8_t ZrToPcMsgStartPeripheralProgramming::Peripheral() const { return payloadByte(0); }
uint8_t ZrToPcMsgStartPeripheralProgramming::ProgrammingResult() const { return payloadByte(1); }
uint16_t ZrToPcMsgStartPeripheralProgramming::ErroneousSection() const { return payloadBE16(2); }

ZrToPcMsgUpdateLanguageDisplay::ZrToPcMsgUpdateLanguageDisplay()
    : ZirvanderMessage(EZrCmd::UPDATE_DISPLAY_LANGUAGE, 0)
{
}

ZrToPcMsgRtLoop::ZrToPcMsgRtLoop() : ZirvanderMessage(EZrCmd::RT_LOOP, kAnyLength) {}

uint8_t ZrToPcMsgRtLoop::getLoopStatus() const { return payloadByte(0); }

uint8_t ZrToPcMsgRtLoop::getDeviceStatus(int DevAddr) const
{
    // Byte 0 is the loop status, so device n sits at byte n. Address 0 or 251 falls back to byte
    // 1.
    return payloadByte(DevAddr >= 1 && DevAddr <= 250 ? DevAddr : 1);
}

// Requires a 64-byte payload, although no accessor reads it.
ZrToPcMsgRtLoopDevice::ZrToPcMsgRtLoopDevice() : ZirvanderMessage(EZrCmd::RT_LOOP_DEVICE, 64) {}

ZrToPcMsgRtPanel::ZrToPcMsgRtPanel() : ZirvanderMessage(EZrCmd::RT_PANEL, 2) {}

// Byte 0 holds four pairs, each state bit directly above its Rete counterpart: Avviso 7/6, Guasto
// 5/4, Preallarme 3/2, Allarme 1/0. Byte 1 uses only bits 7..5.
bool ZrToPcMsgRtPanel::getAvviso() const { return GetBit(payloadByte(0), 7); }
bool ZrToPcMsgRtPanel::getAvvisoRete() const { return GetBit(payloadByte(0), 6); }
bool ZrToPcMsgRtPanel::getGuasto() const { return GetBit(payloadByte(0), 5); }
bool ZrToPcMsgRtPanel::getGuastoRete() const { return GetBit(payloadByte(0), 4); }
bool ZrToPcMsgRtPanel::getPreallarme() const { return GetBit(payloadByte(0), 3); }
bool ZrToPcMsgRtPanel::getPreallarmeRete() const { return GetBit(payloadByte(0), 2); }
bool ZrToPcMsgRtPanel::getAllarme() const { return GetBit(payloadByte(0), 1); }
bool ZrToPcMsgRtPanel::getAllarmeRete() const { return GetBit(payloadByte(0), 0); }
bool ZrToPcMsgRtPanel::getProva() const { return GetBit(payloadByte(1), 7); }
bool ZrToPcMsgRtPanel::getDisabilitazione() const { return GetBit(payloadByte(1), 6); }
bool ZrToPcMsgRtPanel::getEventiProva() const { return GetBit(payloadByte(1), 5); }

// At least 64 bytes, one for each zone of the block.
ZrToPcMsgRtZone::ZrToPcMsgRtZone() : ZirvanderMessage(EZrCmd::RT_ZONE, kZonesPerBlock) {}

// Each zone byte is read at bits 7 down to 2 and bit 0; bit 1 is not read.
bool ZrToPcMsgRtZone::getInAvviso(int z) const { return GetBit(payloadByte(z), 7); }
bool ZrToPcMsgRtZone::getInGuasto(int z) const { return GetBit(payloadByte(z), 6); }
bool ZrToPcMsgRtZone::getInPreallarme(int z) const { return GetBit(payloadByte(z), 5); }
bool ZrToPcMsgRtZone::getInAllarme(int z) const { return GetBit(payloadByte(z), 4); }
bool ZrToPcMsgRtZone::getInDoppioAllarme(int z) const { return GetBit(payloadByte(z), 3); }
bool ZrToPcMsgRtZone::getDisabilitata(int z) const { return GetBit(payloadByte(z), 2); }
bool ZrToPcMsgRtZone::getInProva(int z) const { return GetBit(payloadByte(z), 0); }

ZrToPcMsgKeypadCmd::ZrToPcMsgKeypadCmd() : ZirvanderMessage(EZrCmd::KEYBOARD_COMMAND_SIMULATE, kAnyLength) {}

ZrToPcMsgStartBridgeUpgradePeripheralFirmwareP2::ZrToPcMsgStartBridgeUpgradePeripheralFirmwareP2()
    : ZirvanderMessage(EZrCmd::START_BRIDGE_PERIPHERAL_PHASE_2, 2)
{
}

uint8_t ZrToPcMsgStartBridgeUpgradePeripheralFirmwareP2::PanelIdx() const { return payloadByte(0); }
uint8_t ZrToPcMsgStartBridgeUpgradePeripheralFirmwareP2::PeripheralIdx() const { return payloadByte(1); }

ZrToPcStartBridgeMode::ZrToPcStartBridgeMode() : ZirvanderMessage(EZrCmd::START_BRIDGE_MODE, 3) {}

uint8_t ZrToPcStartBridgeMode::getPanelIdx() const { return payloadByte(0); }
uint8_t ZrToPcStartBridgeMode::getPeripheralIdx() const { return payloadByte(1); }
uint8_t ZrToPcStartBridgeMode::getEsito() const { return payloadByte(2); }

ZrToPcBridgeModeData::ZrToPcBridgeModeData() : ZirvanderMessage(EZrCmd::BRIDGE_MODE_DATA, 3) {}

uint8_t ZrToPcBridgeModeData::getPeripheralIdx() const { return payloadByte(0); }
uint16_t ZrToPcBridgeModeData::getBlockIdx() const { return payloadBE16(1); }

ZrToPcStopBridgeMode::ZrToPcStopBridgeMode() : ZirvanderMessage(EZrCmd::STOP_BRIDGE_MODE, 3) {}

uint8_t ZrToPcStopBridgeMode::getPanelIdx() const { return payloadByte(0); }
uint8_t ZrToPcStopBridgeMode::getPeripheralIdx() const { return payloadByte(1); }
uint8_t ZrToPcStopBridgeMode::getEsitoFinale() const { return payloadByte(2); }

// Layout: action at byte 0, target at 1, three additional bytes at 2..4 and the result at 5. Bytes
// 0..4 follow the same layout as the five bytes PcToZrRtAction::AcknowledgedIdentity returns.
ZrToPcRtAction::ZrToPcRtAction() : ZirvanderMessage(EZrCmd::RT_ACTION, kAnyLength) {}

uint8_t ZrToPcRtAction::getActionIdx() const { return payloadByte(0); }
uint8_t ZrToPcRtAction::getTarget() const { return payloadByte(1); }

// Built byte by byte rather than with mid(), so a short payload still yields three bytes, the
// missing ones read as 0.
QByteArray ZrToPcRtAction::getAdditionalData() const
{
    QByteArray data;
    for (int i = 2; i <= 4; ++i)
        data.append(static_cast<char>(payloadByte(i)));
    return data;
}

// Because the length is kAnyLength, a reply shorter than six bytes reads a result of 0.
uint8_t ZrToPcRtAction::getResult() const { return payloadByte(5); }

ZrToPcMsgError::ZrToPcMsgError() : ZirvanderMessage(EZrCmd::ERROR_MSG, 1) {}

EZrErrorMessageCode_Type ZrToPcMsgError::getErrorCode() const
{
    return static_cast<EZrErrorMessageCode_Type>(payloadByte(0));
}

QString ZrToPcMsgError::getErrorString() const
{
    // The table is indexed directly by the error code, so entries must stay in code order;
    // inserting one shifts the meaning of every later code.
    static const char *const kTexts[] = {
        "Wrong Frame Start",
        "First Length Byte differs from 0",
        "Wrong Lenght",
        "Not a BE Command",
        "Wrong Palvo Checksum",
        "Wrong Programming Page Checksum",
        "Wrong Loop Index",
        "Wrong Device Index",
        "Wrong Zone Idx",
        "Wrong 1stB PGX2PNL",
        "Wrong 2ndB PGX2PNL",
        "Wrong Peripheral Idx Firmware Upgrade",
        "No answer from peripheral",
        "Panel already at Level 3",
        "Wrong Output Index",
        "Wrong Language Index",
        "Wrong Strings Page Index",
        "Peripheral Firmware Upgrade not started",
        "Wrong Options Page Index",
        "Wrong Real Time Data Index",
        "Wrong Panel Index",
        "Wrong Baud Rate",
        "Wrong Daylight Saving Time Page Index",
        "Wrong User Interface Command Code",
        "Wrong Installer Code",
        "Wrong Command",
        "Panel already at level 2",
    };
    // The 27 texts cover codes 0..26; code 27 and above give "Unknown Error". Code 2 gives
    // "ZRQ:[0x02] Wrong Lenght" followed by CR LF, and 0x1B gives "ZRQ:[0x1B] Unknown Error".
    const uint8_t code = payloadByte(0);
    const QString text = code < std::size(kTexts) ? QString::fromLatin1(kTexts[code]) : QStringLiteral("Unknown Error");
    return QStringLiteral("ZRQ:[0x") + QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper()
           + QStringLiteral("] ") + text + QStringLiteral("\r\n");
}

} // namespace halvec
