#pragma once

// Tests for "a whole answer has arrived" on a stream link, where one answer may come in
// several segments and a receive must neither stop at the first segment nor wait for the
// time-out once the answer is there.

#include <QByteArray>

namespace halvec {

// True when the bytes hold, from their first start byte 0x7E on, one whole Palvo frame,
// stuffed or not: an unstuffed frame is complete when its length field's byte count has arrived and ends
// in 0x7F; a stuffed frame at the first 0x7F after which its unstuffed length agrees with its
// length field. Checksums are left to the decoder, which reports them.
bool PalvoFrameComplete(const QByteArray &received);

// True when the bytes hold one whole answer of the IP board's header form: the five header
// bytes (0x00, the total length modulo 256, 0x01 and the board code) and one whole frame
// after them. The length byte alone cannot tell: from 251 frame bytes on it wraps. An
// enciphered answer is handed over deciphered (the two clear bytes, then the whole blocks).
bool BoardFrameComplete(const QByteArray &received);

} // namespace halvec
