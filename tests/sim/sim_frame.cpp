/*
 * Encodes and decodes the simulated panel's frames: a 0x7E start byte, a body of big-endian
 * length, command, data and a 16-bit sum over those, then a 0x7F end byte, optionally
 * byte-stuffed. SimFrameReader buffers fed bytes, and Next hands out one frame per call, found by
 * the end byte when stuffed and by the length field otherwise.
 */
#include "tests/sim/sim_frame.h"

#include "platform/byte_utils.h"

namespace zrc::sim {

using halvec::AppendBE16;
using halvec::ByteAt;
using halvec::ByteSum16Str;
using halvec::GetBE16;

QByteArray SimEncodeFrame(uint16_t command, const QByteArray &data, bool stuffed, int lengthSkew)
{
    QByteArray body;
    // For 3 data bytes the length is 7, the body less its own two bytes; Next checks exactly that.
    AppendBE16(body, static_cast<uint16_t>(data.size() + 4 + lengthSkew));
    AppendBE16(body, command);
    body.append(data);
    AppendBE16(body, ByteSum16Str(body));
    QByteArray frame(1, char(0x7E));
    for (const char c : body) {
        const auto b = static_cast<uint8_t>(c);
        // 0x7D, 0x7E and 0x7F become 0x7D then 0, 1 or 2, so a raw 0x7F can only be the end byte.
        if (stuffed && b >= 0x7D && b <= 0x7F) {
            frame.append(char(0x7D));
            frame.append(char(b - 0x7D));
        } else {
            frame.append(c);
        }
    }
    frame.append(char(0x7F));
    return frame;
}

std::optional<SSimFrame> SimFrameReader::Next()
{
    const qsizetype start = FPending.indexOf(char(0x7E));
    if (start < 0) {
        FPending.clear();
        return std::nullopt;
    }
    FPending.remove(0, start);
    QByteArray body;
    if (FStuffed) {
        const qsizetype end = FPending.indexOf(char(0x7F));
        if (end < 0)
            return std::nullopt;
        for (qsizetype i = 1; i < end; ++i) {
            const uint8_t c = ByteAt(FPending, static_cast<int>(i));
            // A 0x7D just before the end byte is kept as it is.
            if (c == 0x7D && i + 1 < end)
                body.append(char(uint8_t(c + ByteAt(FPending, static_cast<int>(++i)))));
            else
                body.append(char(c));
        }
        FPending.remove(0, end + 1);
    } else {
        if (FPending.size() < 3)
            return std::nullopt;
        // Start byte, two length bytes, the length's bytes, end byte: length 7 gives 11.
        const qsizetype total = 3 + GetBE16(FPending, 1) + 1;
        if (FPending.size() < total)
            return std::nullopt;
        body = FPending.mid(1, total - 2);
        FPending.remove(0, total);
    }
    SSimFrame frame;
    // Too short to hold length, command and sum: reported as a bad checksum with command 0 and no
    // data.
    if (body.size() < 6) {
        frame.checksumOk = false;
        return frame;
    }
    const QByteArray summed = body.left(body.size() - 2);
    frame.checksumOk = ByteSum16Str(summed) == GetBE16(body, static_cast<int>(body.size() - 2)) &&
                       GetBE16(body, 0) == body.size() - 2;
    frame.command = GetBE16(body, 2);
    frame.data = body.mid(4, body.size() - 6);
    return frame;
}

} // namespace zrc::sim
