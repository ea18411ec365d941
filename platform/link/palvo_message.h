#pragma once

// One frame of the Palvo link: start byte, length, command, data, checksum, end byte.
// Every exchange with a panel or its IP board travels in one of these.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace halvec {

enum class EpalvoProtocolCmd_Type : uint16_t {
    POLL_RQST = 0,
    POLL_REPLY = 1,
    SIA_TO_RCVR = 2,
    PANEL_TO_PC = 3,
    ACK = 4,
    NACK = 5,
    SIA_TO_PANEL = 6,
    PC_TO_PANEL = 7,
    PROG_DATA_RQST = 8,
    PROG_DATA_REPLY = 9,
    EEPROM_READ_RQST = 10,
    EEPROM_READ_REPLY = 11,
    EEPROM_WRITE = 12,
};

constexpr uint16_t PalvoCmd(EpalvoProtocolCmd_Type cmd) { return static_cast<uint16_t>(cmd); }

constexpr char kPalvoStartByte = 0x7E;
constexpr char kPalvoEndByte = 0x7F;
constexpr char kPalvoEscapeByte = 0x7D;
// Start byte, two length bytes, two command bytes, two checksum bytes, end byte.
constexpr int kPalvoMinFrameSize = 8;

// Escapes every 0x7D, 0x7E and 0x7F of a frame body as 0x7D followed by (byte - 0x7D).
QByteArray PalvoStuff(const QByteArray &body);
// The inverse: 0x7D and the byte b after it become (0x7D + b) modulo 256, whatever b is;
// a 0x7D at the very end stays as it is.
QByteArray PalvoUnstuff(const QByteArray &body);

class PalvoMessage
{
public:
    PalvoMessage(uint16_t cmd, int dataSize);
    PalvoMessage(uint16_t cmd, const QByteArray &data);
    virtual ~PalvoMessage() = default;

    PalvoMessage(const PalvoMessage &) = default;
    PalvoMessage &operator=(const PalvoMessage &) = default;

    uint16_t fieldPvCmd() const { return FfieldPvCmd; }
    void setFieldPvCmd(uint16_t cmd) { FfieldPvCmd = cmd; }
    const QByteArray &fieldPvData() const { return FfieldPvData; }
    void setFieldPvData(const QByteArray &data) { FfieldPvData = data; }
    const QString &lastError() const { return FlastError; }

    // Data length + 4, modulo 65536: the length field counts command, data and checksum.
    uint16_t fieldPvLength() const;
    // 16-bit sum of the length bytes, the command bytes and every data byte.
    uint16_t checksum() const;

    virtual QByteArray getRaw(bool stuffed) const;
    // Decodes one whole received frame. On failure returns false with lastError() set and
    // leaves the command and data as they were.
    virtual bool setFromRaw(const QByteArray &msgRaw, bool stuffed);

    // The stuffed frame as upper-case hex pairs separated by single blanks.
    QString toHexString() const;

protected:
    uint16_t FfieldPvCmd = 0;
    QByteArray FfieldPvData;
    QString FlastError;
};

} // namespace halvec
