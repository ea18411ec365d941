#pragma once

// Byte, bit and text helpers shared by every layer. Byte strings are QByteArray,
// texts are QString; nothing here keeps state. The panels build their checksums,
// page layouts and identifiers with exactly these functions, so results are bit-exact.

#include <QByteArray>
#include <QString>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>

namespace halvec {

// A set of the byte values 0..255.
using SByteSet = std::bitset<256>;

// Progress of a long operation: current step, number of steps, two message lines.
using TProgressEvent =
    std::function<void(int currentStep, int stepsNumber, const QString &firstMsg, const QString &secondMsg)>;

extern const QString kBase64Alphabet;

uint8_t ByteSum8Str(const QByteArray &bytes);
uint8_t ByteSum8(const void *buffer, int n);
uint16_t ByteSum16Str(const QByteArray &bytes);
uint16_t ByteSum16(const void *buffer, int n);
int CountSetBits(const void *buffer, int n);
void CopyBytes(const void *source, void *destination, int n);
uint16_t SwapWord(uint16_t value);
uint32_t SwapDWord(uint32_t value);

bool GetBit(uint32_t value, int n);
uint8_t SetBit8(uint8_t &value, int n, bool on);
uint16_t SetBit16(uint16_t &value, int n, bool on);
uint32_t SetBit32(uint32_t &value, int n, bool on);

QString BytesToHexText(const QByteArray &bytes);
uint32_t HexTextToInt(const QString &text);

QString PadRightText(const QString &text, QChar ch, int width);
QString PadLeftText(const QString &text, QChar ch, int width);
QByteArray PadRightAnsi(const QByteArray &bytes, char ch, int width);

QString Base64EncodeAnsi(const QByteArray &bytes);
QByteArray Base64DecodeAnsi(const QString &text);

bool UpcaseIfAllowed(QChar &ch);
bool ReplaceIfNotAllowed(QChar &ch, const SByteSet &allowed, QChar replacement);

QString IfThenText(bool flag, const QString &a, const QString &b);
int RoundToTen(int n);

// Every multi-byte number on the link, in pages and in our binary files is big-endian.
// These are the only functions that read or write one.
inline uint16_t GetBE16(const QByteArray &b, int pos)
{
    return static_cast<uint16_t>((static_cast<uint8_t>(b.at(pos)) << 8) | static_cast<uint8_t>(b.at(pos + 1)));
}
inline uint32_t GetBE32(const QByteArray &b, int pos)
{
    return (static_cast<uint32_t>(GetBE16(b, pos)) << 16) | GetBE16(b, pos + 2);
}
inline void PutBE16(QByteArray &b, int pos, uint16_t v)
{
    b[pos] = static_cast<char>(v >> 8);
    b[pos + 1] = static_cast<char>(v & 0xFF);
}
inline void PutBE32(QByteArray &b, int pos, uint32_t v)
{
    PutBE16(b, pos, static_cast<uint16_t>(v >> 16));
    PutBE16(b, pos + 2, static_cast<uint16_t>(v & 0xFFFF));
}
inline void AppendBE16(QByteArray &b, uint16_t v)
{
    b.append(static_cast<char>(v >> 8));
    b.append(static_cast<char>(v & 0xFF));
}
inline void AppendBE32(QByteArray &b, uint32_t v)
{
    AppendBE16(b, static_cast<uint16_t>(v >> 16));
    AppendBE16(b, static_cast<uint16_t>(v & 0xFFFF));
}
inline uint8_t ByteAt(const QByteArray &b, int pos) { return static_cast<uint8_t>(b.at(pos)); }

} // namespace halvec
