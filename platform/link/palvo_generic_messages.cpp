/*
 * Builds the requests that read the board's programming sections and its EEPROM and that write its
 * EEPROM, and reads the fields of the matching replies. Each constructor has PalvoMessage create a
 * zero-filled data buffer of the right size and then fills it big-endian. The getters and reply
 * readers return a sentinel instead of reading past data that is too short.
 */
#include "platform/link/palvo_generic_messages.h"

#include "platform/byte_utils.h"

namespace halvec {

TPalvoPnlToPc::TPalvoPnlToPc() : PalvoMessage(PalvoCmd(EpalvoProtocolCmd_Type::PANEL_TO_PC), 0) {}

TPalvoPcToPnl::TPalvoPcToPnl() : PalvoMessage(PalvoCmd(EpalvoProtocolCmd_Type::PC_TO_PANEL), 0) {}

TPalvoProgDataRqst::TPalvoProgDataRqst(uint16_t SectionNumber)
    : PalvoMessage(PalvoCmd(EpalvoProtocolCmd_Type::PROG_DATA_RQST), 2)
{
    PutBE16(FfieldPvData, 0, SectionNumber);
}

uint16_t TPalvoProgDataRqst::fieldSectionNumber() const
{
    return FfieldPvData.size() < 2 ? 0xFFFF : GetBE16(FfieldPvData, 0);
}

TPalvoEepromReadRqst::TPalvoEepromReadRqst(uint16_t StartEepromAddress, uint8_t NumberOfBytes)
    : PalvoMessage(PalvoCmd(EpalvoProtocolCmd_Type::EEPROM_READ_RQST), 3)
{
    PutBE16(FfieldPvData, 0, StartEepromAddress);
    // The data is 3 bytes: the address big-endian, then the count.
    FfieldPvData[2] = static_cast<char>(NumberOfBytes);
}

uint16_t TPalvoEepromReadRqst::fieldStartEepromAddress() const
{
    return FfieldPvData.size() < 2 ? 0 : GetBE16(FfieldPvData, 0);
}

uint8_t TPalvoEepromReadRqst::fieldNumberOfBytes() const
{
    return FfieldPvData.size() < 3 ? 0 : ByteAt(FfieldPvData, 2);
}

TPalvoEepromWrite::TPalvoEepromWrite(uint16_t StartEepromAddress, const QByteArray &DataToWrite)
    : PalvoMessage(PalvoCmd(EpalvoProtocolCmd_Type::EEPROM_WRITE), 2)
{
    // The first two bytes hold the address, and the bytes to write are appended after them.
    PutBE16(FfieldPvData, 0, StartEepromAddress);
    FfieldPvData.append(DataToWrite);
}

uint16_t TPalvoEepromWrite::fieldStartEepromAddress() const
{
    return FfieldPvData.size() < 2 ? 0 : GetBE16(FfieldPvData, 0);
}

QByteArray TPalvoEepromWrite::fieldDataToWrite() const
{
    return FfieldPvData.size() < 3 ? QByteArray() : FfieldPvData.mid(2);
}

uint16_t GetReplySectionNumber(const PalvoMessage &reply)
{
    const QByteArray &d = reply.fieldPvData();
    return d.size() < 2 ? 0xFFFF : GetBE16(d, 0);
}

uint16_t GetReplyEepromAddress(const PalvoMessage &reply)
{
    const QByteArray &d = reply.fieldPvData();
    // Skips the 2-byte section number and the type byte: data 00 05 01 02 00 10 gives address
    // 0x0200 and, through GetReplyNumberOfBytes, 16 bytes.
    return d.size() < 5 ? 0xFFFF : GetBE16(d, 3);
}

uint8_t GetReplyNumberOfBytes(const PalvoMessage &reply)
{
    const QByteArray &d = reply.fieldPvData();
    return d.size() < 6 ? 0 : ByteAt(d, 5);
}

QByteArray GetReplyEepromData(const PalvoMessage &reply)
{
    const QByteArray &d = reply.fieldPvData();
    // The two address bytes are dropped, so a reply holding only those bytes yields an empty
    // array.
    return d.size() < 3 ? QByteArray() : d.mid(2);
}

} // namespace halvec
