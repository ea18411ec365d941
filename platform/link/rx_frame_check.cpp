#include "platform/link/rx_frame_check.h"

#include "platform/byte_utils.h"
#include "platform/link/palvo_message.h"

namespace halvec {

namespace {

bool UnstuffedFrameAt(const QByteArray &b, qsizetype start)
{
    if (b.size() - start < kPalvoMinFrameSize)
        return false;
    const qsizetype total = 3 + GetBE16(b, static_cast<int>(start + 1)) + 1;
    return b.size() - start >= total && b.at(start + total - 1) == kPalvoEndByte;
}

bool StuffedFrameAt(const QByteArray &b, qsizetype start)
{
    const qsizetype end = b.indexOf(kPalvoEndByte, start + 1);
    if (end < 0)
        return false;
    const QByteArray body = PalvoUnstuff(b.mid(start + 1, end - start - 1));
    return body.size() >= 6 && GetBE16(body, 0) == body.size() - 2;
}

} // namespace

bool PalvoFrameComplete(const QByteArray &received)
{
    // Only the first start byte counts: a later 0x7E may be a data byte of an unstuffed frame,
    // and a frame taken from there could end before the real one does.
    const qsizetype start = received.indexOf(kPalvoStartByte);
    return start >= 0 && (UnstuffedFrameAt(received, start) || StuffedFrameAt(received, start));
}

bool BoardFrameComplete(const QByteArray &received)
{
    constexpr qsizetype kHeaderSize = 5;
    return received.size() > kHeaderSize && PalvoFrameComplete(received.mid(kHeaderSize));
}

} // namespace halvec
