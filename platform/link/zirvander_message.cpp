/*
 * Reads and writes the panel command word and payload inside a Palvo frame's data, and checks
 * received frames against what a reply expects. The data holds a big-endian command word in bytes
 * 0-1 and the payload after it; the readers give 0 or an empty payload where bytes are missing.
 * Received frames pass through setFromRaw or setFromFrame, both ending in CheckReceivedFields, and
 * getPageData then validates a page-sized payload.
 */
#include "platform/link/zirvander_message.h"

#include "platform/byte_utils.h"

namespace halvec {

namespace {

constexpr int kCmdWordSize = 2;
// The first and last defined command words; words between them with no EZrCmd value, such as
// 0xBE20, still pass the check made when no word is expected.
constexpr uint16_t kFirstZrCmd = 0xBE00;
constexpr uint16_t kLastZrCmd = 0xBE5A;

// Direction text for error messages: " Reply", " Command" or nothing for any other frame command.
QString DirectionSuffix(uint16_t palvoCmd)
{
    if (palvoCmd == PalvoCmd(EpalvoProtocolCmd_Type::PANEL_TO_PC))
        return QStringLiteral(" Reply");
    if (palvoCmd == PalvoCmd(EpalvoProtocolCmd_Type::PC_TO_PANEL))
        return QStringLiteral(" Command");
    return QString();
}

} // namespace

QString GetZirvanderCmdName(uint16_t cmd)
{
    switch (static_cast<EZrCmd>(cmd)) {
    case EZrCmd::READ: return QStringLiteral("READ");
    case EZrCmd::READ_VERSION: return QStringLiteral("READ_VERSION");
    case EZrCmd::READ_PARAMETERS: return QStringLiteral("READ_PARAMETERS");
    case EZrCmd::WRITE_SINGLE_PAGE: return QStringLiteral("WRITE_SINGLE_PAGE");
    case EZrCmd::WRITE_BLOCK_PAGE: return QStringLiteral("WRITE_BLOCK_PAGE");
    case EZrCmd::WRITING_END: return QStringLiteral("WRITING_END");
    case EZrCmd::STATUS_REQUEST: return QStringLiteral("STATUS_REQUEST");
    case EZrCmd::USER_ACTION: return QStringLiteral("USER_ACTION");
    case EZrCmd::READ_LOG: return QStringLiteral("READ_LOG");
    case EZrCmd::FW_UPGRADE: return QStringLiteral("FW_UPGRADE");
    case EZrCmd::ACTIVATE_BRIDGE_PERIPHERAL: return QStringLiteral("ACTIVATE_BRIDGE_PERIPHERAL");
    case EZrCmd::START_UPGRADE_FW_PERIPHERAL_PHASE_1: return QStringLiteral("START_UPGRADE_FW_PERIPHERAL_PHASE_1");
    case EZrCmd::STOP_UPGRADE_FW_PERIPHERAL: return QStringLiteral("STOP_UPGRADE_FW_PERIPHERAL");
    case EZrCmd::FACTORY_DEFAULTS: return QStringLiteral("FACTORY_DEFAULTS");
    case EZrCmd::START_BRIDGE_READ: return QStringLiteral("START_BRIDGE_READ");
    case EZrCmd::PACKET_BRIDGE_READ: return QStringLiteral("PACKET_BRIDGE_READ");
    case EZrCmd::STOP_BRIDGE_READ: return QStringLiteral("STOP_BRIDGE_READ");
    case EZrCmd::PERIPHERAL_PROGRAMMING: return QStringLiteral("PERIPHERAL_PROGRAMMING");
    case EZrCmd::UPDATE_DISPLAY_LANGUAGE: return QStringLiteral("UPDATE_DISPLAY_LANGUAGE");
    case EZrCmd::RT_LOOP: return QStringLiteral("RT_LOOP");
    case EZrCmd::RT_LOOP_DEVICE: return QStringLiteral("RT_LOOP_DEVICE");
    case EZrCmd::RT_PANEL: return QStringLiteral("RT_PANEL");
    case EZrCmd::RT_ZONE: return QStringLiteral("RT_ZONE");
    case EZrCmd::BAUD_RATE_CHANGE: return QStringLiteral("BAUD_RATE_CHANGE");
    case EZrCmd::SESSION_CODE_WRITING: return QStringLiteral("SESSION_CODE_WRITING");
    case EZrCmd::SESSION_CODE_READING: return QStringLiteral("SESSION_CODE_READING");
    case EZrCmd::KEYBOARD_COMMAND_SIMULATE: return QStringLiteral("KEYBOARD_COMMAND_SIMULATE");
    case EZrCmd::START_BRIDGE_PERIPHERAL_PHASE_2: return QStringLiteral("START_BRIDGE_PERIPHERAL_PHASE_2");
    case EZrCmd::START_BRIDGE_MODE: return QStringLiteral("START_BRIDGE_MODE");
    case EZrCmd::BRIDGE_MODE_DATA: return QStringLiteral("BRIDGE_MODE_DATA");
    case EZrCmd::STOP_BRIDGE_MODE: return QStringLiteral("STOP_BRIDGE_MODE");
    case EZrCmd::RT_ACTION: return QStringLiteral("RT_ACTION");
    case EZrCmd::ERROR_MSG: return QStringLiteral("ERROR_MSG");
    }
    return QStringLiteral("Unknown Message");
}

ZirvanderMessage::ZirvanderMessage() : PalvoMessage(0, 0) {}

ZirvanderMessage::ZirvanderMessage(EpalvoProtocolCmd_Type palvoCmd, EZrCmd zrCmd, int payloadSize)
    : PalvoMessage(PalvoCmd(palvoCmd), kCmdWordSize + (payloadSize > 0 ? payloadSize : 0))
{
    // Written high byte first, so WRITE_SINGLE_PAGE becomes the bytes 0xBE, 0x03.
    PutBE16(FfieldPvData, 0, ZrCmd(zrCmd));
}

ZirvanderMessage::ZirvanderMessage(EZrCmd replyCmd, int minPayload)
    : ZirvanderMessage(EpalvoProtocolCmd_Type::PANEL_TO_PC, replyCmd, 0)
{
    ZrExpectedCmd = ZrCmd(replyCmd);
    ZrUnstuffedDataExpectedSize = minPayload;
}

uint16_t ZirvanderMessage::fieldZrCmd() const
{
    return FfieldPvData.size() < kCmdWordSize ? 0 : GetBE16(FfieldPvData, 0);
}

void ZirvanderMessage::setFieldZrCmd(uint16_t cmd)
{
    // Data shorter than the word is padded with zeros first; longer data keeps its payload after
    // the new word.
    if (FfieldPvData.size() < kCmdWordSize)
        FfieldPvData.resize(kCmdWordSize, '\0');
    PutBE16(FfieldPvData, 0, cmd);
}

QByteArray ZirvanderMessage::fieldZrData() const
{
    return FfieldPvData.mid(kCmdWordSize);
}

void ZirvanderMessage::setFieldZrData(const QByteArray &payload)
{
    // Cuts any previous payload back to the word before appending; data shorter than 2 bytes is
    // padded with zeros, so empty data gets word 0.
    FfieldPvData.resize(kCmdWordSize, '\0');
    FfieldPvData.append(payload);
}

int ZirvanderMessage::payloadSize() const
{
    return FfieldPvData.size() > kCmdWordSize ? FfieldPvData.size() - kCmdWordSize : 0;
}

uint8_t ZirvanderMessage::payloadByte(int i) const
{
    return i >= 0 && i < payloadSize() ? ByteAt(FfieldPvData, kCmdWordSize + i) : 0;
}

// Byte i is the high half and i+1 the low; a missing byte reads as 0, so with a 3-byte payload
// payloadBE16(2) is byte 2 times 256.
uint16_t ZirvanderMessage::payloadBE16(int i) const
{
    return static_cast<uint16_t>((payloadByte(i) << 8) | payloadByte(i + 1));
}

void ZirvanderMessage::setPayloadByte(int i, uint8_t value)
{
    if (i >= 0 && i < payloadSize())
        FfieldPvData[kCmdWordSize + i] = static_cast<char>(value);
}

bool ZirvanderMessage::setFromRaw(const QByteArray &msgRaw, bool stuffed)
{
    // The field checks run only when the base decoding succeeded.
    return PalvoMessage::setFromRaw(msgRaw, stuffed) && CheckReceivedFields();
}

bool ZirvanderMessage::setFromFrame(const PalvoMessage &frame)
{
    // Copied without decoding; the frame command is taken as given, with no check that it is a
    // reply.
    FfieldPvCmd = frame.fieldPvCmd();
    FfieldPvData = frame.fieldPvData();
    return CheckReceivedFields();
}

bool ZirvanderMessage::CheckReceivedFields()
{
    const uint16_t word = fieldZrCmd();
    // With no expected word, any word in the defined range passes; with one set, only that exact
    // word does, so an RT_ZONE reply rejects 0xBE15.
    if (ZrExpectedCmd == 0) {
        if (word < kFirstZrCmd || word > kLastZrCmd) {
            FlastError = QStringLiteral("Not a Zirvander Palvo Message ");
            return false;
        }
    } else if (word != ZrExpectedCmd) {
        FlastError = QStringLiteral("Not a Zirvander ") + GetZirvanderCmdName(ZrExpectedCmd)
                     + DirectionSuffix(FfieldPvCmd);
        return false;
    }

    // Only a shortfall fails: a reply needing 4 payload bytes accepts 6, and -1 skips the test.
    if (ZrUnstuffedDataExpectedSize != -1 && payloadSize() < ZrUnstuffedDataExpectedSize) {
        FlastError = QStringLiteral("Wrong data length for Zirvander ") + GetZirvanderCmdName(ZrExpectedCmd)
                     + DirectionSuffix(FfieldPvCmd);
        return false;
    }
    return true;
}

bool ZirvanderMessage::getPageData(QByteArray &PageToFillWithReceivedData, int SizePagina, bool DoCksum8Check,
                                   bool Cksum8Complementata)
{
    const QByteArray page = fieldZrData();
    // The payload must be exactly SizePagina bytes, neither more nor fewer.
    if (page.size() != SizePagina) {
        FlastError = QStringLiteral("Wrong Page Size");
        return false;
    }
    if (DoCksum8Check) {
        bool good;
        // Complemented: 0x01, 0x02, 0xFD sums to 0x100, which is 0 modulo 256. Plain: 0x01, 0x02,
        // 0x03 passes because 0x01 + 0x02 equals the last byte; a zero-size page fails this check.
        if (Cksum8Complementata)
            good = ByteSum8Str(page) == 0;
        else
            good = SizePagina >= 1 && ByteSum8(page.constData(), SizePagina - 1) == ByteAt(page, SizePagina - 1);
        if (!good) {
            FlastError = QStringLiteral("Wrong Page checksum");
            return false;
        }
    }
    PageToFillWithReceivedData = page;
    return true;
}

} // namespace halvec
