/*
 * Encodes and decodes Palvo frames. getRaw lays out the length, command, data and 16-bit byte sum,
 * escapes that body with PalvoStuff when asked, and wraps it in start and end bytes. setFromRaw
 * undoes these steps in reverse order and checks size, framing, checksum and length, in that
 * order, before changing any field. The length field counts command, data and checksum, so a frame
 * with one data byte carries 5.
 */
#include "platform/link/palvo_message.h"

#include "platform/byte_utils.h"

namespace halvec {

namespace {

// Length field of a frame with no data: command (2) + checksum (2).
constexpr int kEmptyFrameLength = 4;

bool NeedsEscape(char b)
{
    return b == kPalvoEscapeByte || b == kPalvoStartByte || b == kPalvoEndByte;
}

QString Hex4(uint16_t value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QByteArray PalvoStuff(const QByteArray &body)
{
    QByteArray out;
    out.reserve(body.size() + body.size() / 8 + 2);
    for (char b : body) {
        if (NeedsEscape(b)) {
            out.append(kPalvoEscapeByte);
            // 0x7E becomes 0x7D 0x01, 0x7D becomes 0x7D 0x00 and 0x7F becomes 0x7D 0x02, so start
            // and end bytes never appear inside a stuffed body.
            out.append(static_cast<char>(static_cast<uint8_t>(b) - static_cast<uint8_t>(kPalvoEscapeByte)));
        } else {
            out.append(b);
        }
    }
    return out;
}

QByteArray PalvoUnstuff(const QByteArray &body)
{
    QByteArray out;
    out.reserve(body.size());
    for (int i = 0; i < body.size(); ++i) {
        if (body.at(i) == kPalvoEscapeByte && i + 1 < body.size()) {
            // For example, 0x7D 0x01 gives back 0x7E.
            out.append(static_cast<char>(static_cast<uint8_t>(kPalvoEscapeByte) + ByteAt(body, i + 1)));
            ++i;
        } else {
            out.append(body.at(i));
        }
    }
    return out;
}

PalvoMessage::PalvoMessage(uint16_t cmd, int dataSize)
    : FfieldPvCmd(cmd), FfieldPvData(dataSize > 0 ? dataSize : 0, '\0')
{
}

PalvoMessage::PalvoMessage(uint16_t cmd, const QByteArray &data) : FfieldPvCmd(cmd), FfieldPvData(data) {}

uint16_t PalvoMessage::fieldPvLength() const
{
    return static_cast<uint16_t>(FfieldPvData.size() + kEmptyFrameLength);
}

uint16_t PalvoMessage::checksum() const
{
    QByteArray head;
    AppendBE16(head, fieldPvLength());
    AppendBE16(head, FfieldPvCmd);
    // These are the same bytes setFromRaw sums: every byte of the body before the checksum.
    return static_cast<uint16_t>(ByteSum16Str(head) + ByteSum16Str(FfieldPvData));
}

QByteArray PalvoMessage::getRaw(bool stuffed) const
{
    QByteArray body;
    body.reserve(FfieldPvData.size() + 6);
    AppendBE16(body, fieldPvLength());
    AppendBE16(body, FfieldPvCmd);
    body.append(FfieldPvData);
    AppendBE16(body, checksum());

    QByteArray raw;
    raw.reserve(body.size() * 2 + 2);
    raw.append(kPalvoStartByte);
    raw.append(stuffed ? PalvoStuff(body) : body);
    raw.append(kPalvoEndByte);
    return raw;
}

bool PalvoMessage::setFromRaw(const QByteArray &msgRaw, bool stuffed)
{
    // The size is measured on the raw frame, before unstuffing.
    if (msgRaw.size() < kPalvoMinFrameSize) {
        FlastError = QStringLiteral("Wrong Size");
        return false;
    }
    if (msgRaw.front() != kPalvoStartByte || msgRaw.back() != kPalvoEndByte) {
        FlastError = QStringLiteral("Framing Error");
        return false;
    }
    const QByteArray inner = msgRaw.mid(1, msgRaw.size() - 2);
    const QByteArray body = stuffed ? PalvoUnstuff(inner) : inner;
    const int m = body.size();

    // The checksum is verified before the length field is trusted, so a garbled length shows up as
    // a checksum error.
    const uint16_t computed = m >= 2 ? ByteSum16(body.constData(), m - 2) : 0;
    const uint16_t received = m >= 2 ? GetBE16(body, m - 2) : 0;
    if (m < 2 || computed != received) {
        FlastError = QStringLiteral("Wrong Palvo Checksum:\r\n Rx=") + Hex4(received) + QStringLiteral(" Exp=")
                     + Hex4(computed) + QStringLiteral("\r\n[") + BytesToHexText(body) + QStringLiteral("]");
        return false;
    }

    // A length field below 4 cannot belong to a real frame: its "command" would be read from
    // the checksum bytes.
    const uint16_t lengthField = GetBE16(body, 0);
    // The body holds length, command, data and checksum: with one data byte m is 7 and the field
    // must be 5.
    if (lengthField != m - 2 || lengthField < kEmptyFrameLength) {
        FlastError = QStringLiteral("Wrong Length");
        return false;
    }

    FfieldPvCmd = GetBE16(body, 2);
    // Fields change only here, after every check has passed.
    FfieldPvData = body.mid(4, m - 6);
    return true;
}

QString PalvoMessage::toHexString() const
{
    return BytesToHexText(getRaw(true));
}

} // namespace halvec
