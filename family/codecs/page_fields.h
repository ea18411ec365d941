#pragma once

// Small helpers the page codecs share: a fresh page, the size and check-byte test every
// decoder starts with, single bytes and bits. Multi-byte numbers go through the big-endian
// helpers of byte_utils, labels through the LCD code page of programming_pages.

#include "platform/byte_utils.h"

#include <QByteArray>

#include <cstdint>

namespace zrc::pagefields {

// A zero-filled page of that size.
inline QByteArray NewPage(int size)
{
    return QByteArray(size, '\0');
}

// The page has the expected size and its 8-bit sum is zero.
bool SizeAndCheckOk(const QByteArray &page, int size);

// Sets the last byte so the 8-bit sum of the page is zero, and returns the page.
QByteArray Sealed(QByteArray page);

inline uint8_t Get(const QByteArray &page, int pos)
{
    return halvec::ByteAt(page, pos);
}
inline void Put(QByteArray &page, int pos, uint32_t value)
{
    page[pos] = static_cast<char>(value & 0xFF);
}

inline bool Bit(uint8_t value, int n)
{
    return ((value >> n) & 1u) != 0;
}
inline uint8_t BitIf(bool on, int n)
{
    return on ? static_cast<uint8_t>(1u << n) : 0;
}

// Low bytes of text characters, as the fields that bypass the LCD code page store them; at
// most width bytes, the rest of the field untouched.
void PutLowBytes(QByteArray &page, int pos, int width, const QString &text);
// The field up to its first zero byte, each byte one character.
QString GetLowBytes(const QByteArray &page, int pos, int width);

} // namespace zrc::pagefields
