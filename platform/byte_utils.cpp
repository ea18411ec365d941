/*
 * Free functions over raw buffers, QByteArray and QString: byte sums, bit tests and sets,
 * byte-order swaps, hex and base64 text, padding and character filtering. The buffer functions
 * take a pointer and a count and read exactly n bytes; the QByteArray variants pass their data and
 * size to them. No function keeps state between calls.
 */
#include "platform/byte_utils.h"

#include <algorithm>
#include <cstring>

namespace halvec {

// Standard base64 alphabet; a character's index is its 6-bit value.
const QString kBase64Alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");

// Low byte of the 16-bit sum, e.g. bytes FF 02 sum to 0x0101 and give 0x01.
uint8_t ByteSum8(const void *buffer, int n)
{
    return static_cast<uint8_t>(ByteSum16(buffer, n) & 0xFF);
}

uint8_t ByteSum8Str(const QByteArray &bytes)
{
    return ByteSum8(bytes.constData(), static_cast<int>(bytes.size()));
}

uint16_t ByteSum16(const void *buffer, int n)
{
    const auto *p = static_cast<const uint8_t *>(buffer);
    // Summed in 32 bits, then masked to 16; an n of 0 or less gives 0.
    uint32_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += p[i];
    return static_cast<uint16_t>(sum & 0xFFFF);
}

uint16_t ByteSum16Str(const QByteArray &bytes)
{
    return ByteSum16(bytes.constData(), static_cast<int>(bytes.size()));
}

int CountSetBits(const void *buffer, int n)
{
    const auto *p = static_cast<const uint8_t *>(buffer);
    int count = 0;
    // std::bitset counts the one bits of each byte.
    for (int i = 0; i < n; ++i)
        count += std::bitset<8>(p[i]).count();
    return count;
}

void CopyBytes(const void *source, void *destination, int n)
{
    // n below 1 copies nothing; memmove lets source and destination overlap.
    if (n < 1)
        return;
    std::memmove(destination, source, static_cast<size_t>(n));
}

// e.g. 0x1234 becomes 0x3412.
uint16_t SwapWord(uint16_t value)
{
    return static_cast<uint16_t>((value << 8) | (value >> 8));
}

// Reverses all four bytes, e.g. 0x12345678 becomes 0x78563412.
uint32_t SwapDWord(uint32_t value)
{
    return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) | (value >> 24);
}

bool GetBit(uint32_t value, int n)
{
    return ((value >> n) & 1u) != 0;
}

// The SetBit functions change value in place and also return it; n counts from bit 0, the least
// significant.
uint8_t SetBit8(uint8_t &value, int n, bool on)
{
    value = on ? static_cast<uint8_t>(value | (1u << n)) : static_cast<uint8_t>(value & ~(1u << n));
    return value;
}

uint16_t SetBit16(uint16_t &value, int n, bool on)
{
    value = on ? static_cast<uint16_t>(value | (1u << n)) : static_cast<uint16_t>(value & ~(1u << n));
    return value;
}

uint32_t SetBit32(uint32_t &value, int n, bool on)
{
    value = on ? (value | (1u << n)) : (value & ~(1u << n));
    return value;
}

// Uppercase digit pairs separated by single spaces, none at either end, e.g. bytes 0A FF give "0A
// FF"; empty input gives empty text.
QString BytesToHexText(const QByteArray &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(' ');
        const auto b = static_cast<uint8_t>(bytes.at(i));
        out += QLatin1Char(digits[b >> 4]);
        out += QLatin1Char(digits[b & 0x0F]);
    }
    return out;
}

// Reads at most the first 8 characters, case-insensitive. Any non-hex character counts as digit 0,
// e.g. "1G" gives 0x10 = 16.
uint32_t HexTextToInt(const QString &text)
{
    uint32_t value = 0;
    const qsizetype n = std::min<qsizetype>(text.size(), 8);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i).toUpper();
        uint32_t digit = 0;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        value = value * 16 + digit;
    }
    return value;
}

QString PadRightText(const QString &text, QChar ch, int width)
{
    if (text.size() >= width)
        return text;
    return text + QString(width - text.size(), ch);
}

QString PadLeftText(const QString &text, QChar ch, int width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), ch) + text;
}

QByteArray PadRightAnsi(const QByteArray &bytes, char ch, int width)
{
    if (bytes.size() >= width)
        return bytes;
    return bytes + QByteArray(width - bytes.size(), ch);
}

// Emits a character whenever 6 bits are pending and keeps only the leftover bits; a final partial
// group is shifted up to 6 bits. No '=' padding is added: "M" (0x4D) gives 'T' from its top 6
// bits, then its last 2 bits, 01, shifted to 010000 give 'Q', so "TQ".
QString Base64EncodeAnsi(const QByteArray &bytes)
{
    QString out;
    uint32_t bits = 0;
    int pending = 0;
    for (char c : bytes) {
        bits = (bits << 8) | static_cast<uint8_t>(c);
        pending += 8;
        while (pending >= 6) {
            pending -= 6;
            out += kBase64Alphabet.at((bits >> pending) & 0x3F);
        }
        bits &= (1u << pending) - 1;
    }
    if (pending > 0)
        out += kBase64Alphabet.at((bits << (6 - pending)) & 0x3F);
    return out;
}

// Stops at the first character outside the alphabet, '=' included, and drops leftover bits when
// fewer than 8 remain. "TQ" gives 12 bits: one byte 0x4D and 4 zero bits discarded.
QByteArray Base64DecodeAnsi(const QString &text)
{
    QByteArray out;
    uint32_t bits = 0;
    int pending = 0;
    for (QChar c : text) {
        const qsizetype pos = kBase64Alphabet.indexOf(c);
        if (pos < 0)
            break;
        bits = (bits << 6) | static_cast<uint32_t>(pos);
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            out.append(static_cast<char>((bits >> pending) & 0xFF));
            bits &= (1u << pending) - 1;
        }
    }
    return out;
}

// Upcases ch and keeps it only if it is a hex digit or one of the control codes 7, 8, 10 or 13;
// otherwise ch becomes 0. Returns whether ch was kept.
bool UpcaseIfAllowed(QChar &ch)
{
    const QChar up = ch.toUpper();
    const char16_t u = up.unicode();
    const bool allowed = u <= 255 && (QStringLiteral("0123456789ABCDEF").contains(up) || u == 7 || u == 8 || u == 10 || u == 13);
    ch = allowed ? up : QChar(0);
    return allowed;
}

// Characters above 255 are always replaced, since the set covers only byte values.
bool ReplaceIfNotAllowed(QChar &ch, const SByteSet &allowed, QChar replacement)
{
    if (ch.unicode() <= 255 && allowed.test(ch.unicode()))
        return true;
    ch = replacement;
    return false;
}

QString IfThenText(bool flag, const QString &a, const QString &b)
{
    return flag ? a : b;
}

// Rounds to a multiple of ten, turning at 6: 15 gives 10 and 16 gives 20. For negative n the
// remainder is negative, so the result moves toward zero, e.g. -16 gives -10.
int RoundToTen(int n)
{
    const int rest = n % 10;
    return rest >= 6 ? n - rest + 10 : n - rest;
}

} // namespace halvec
