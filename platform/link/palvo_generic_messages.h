#pragma once

// The small generic Palvo messages with which the IP-board operations read and write the
// board's programming memory, and the readers of the board's replies.

#include "platform/link/palvo_message.h"

#include <QByteArray>

#include <cstdint>

namespace halvec {

// Frames decoded before their panel command is known.
class TPalvoPnlToPc : public PalvoMessage
{
public:
    TPalvoPnlToPc();
};

class TPalvoPcToPnl : public PalvoMessage
{
public:
    TPalvoPcToPnl();
};

class TPalvoProgDataRqst : public PalvoMessage
{
public:
    explicit TPalvoProgDataRqst(uint16_t SectionNumber);
    // 0xFFFF when the data is shorter than 2 bytes.
    uint16_t fieldSectionNumber() const;
};

class TPalvoEepromReadRqst : public PalvoMessage
{
public:
    TPalvoEepromReadRqst(uint16_t StartEepromAddress, uint8_t NumberOfBytes);
    uint16_t fieldStartEepromAddress() const;
    uint8_t fieldNumberOfBytes() const;
};

class TPalvoEepromWrite : public PalvoMessage
{
public:
    TPalvoEepromWrite(uint16_t StartEepromAddress, const QByteArray &DataToWrite);
    uint16_t fieldStartEepromAddress() const;
    // The bytes after the address; empty when the data is shorter than 3 bytes.
    QByteArray fieldDataToWrite() const;
};

// Readers of a decoded PROG_DATA_REPLY: section number (2 bytes), data type (1), the section's
// memory address (2) and its length (1; 0 means the section does not exist).
uint16_t GetReplySectionNumber(const PalvoMessage &reply);
uint16_t GetReplyEepromAddress(const PalvoMessage &reply);
uint8_t GetReplyNumberOfBytes(const PalvoMessage &reply);
// Reader of a decoded EEPROM_READ_REPLY: the bytes read, after the 2 address bytes.
QByteArray GetReplyEepromData(const PalvoMessage &reply);

} // namespace halvec
