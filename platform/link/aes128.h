#pragma once

// AES-128 in electronic-codebook mode with the key given as 32 hexadecimal digits.
// Used by the IP-board link, the firmware package and the thumb-drive files. Nothing
// here keeps state: every call expands its key afresh.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class QIODevice;

namespace halvec {

using TAesBlock = std::array<uint8_t, 16>;
using TAesKey = std::array<uint8_t, 16>;
using TAesSchedule = std::array<uint32_t, 44>;

// Pair i of the first 32 characters gives key byte i; a pair that is not two hexadecimal
// digits (or is missing because the text is short) gives 0.
TAesKey AesKeyFromText(const QString &keyText);

TAesSchedule AesExpandKey(const TAesKey &key);
// The schedule of the equivalent inverse cipher: round keys 1 to 9 pass through InvMixColumns.
TAesSchedule AesExpandDecryptKey(const TAesKey &key);

TAesBlock AesEncryptBlock(const TAesBlock &in, const TAesSchedule &schedule);
TAesBlock AesDecryptBlock(const TAesBlock &in, const TAesSchedule &decryptSchedule);

// The output is always a whole number of blocks: the last block is filled with zero bytes,
// and deciphering keeps that fill; callers cut the plain length themselves.
QByteArray AesEncryptString(const QByteArray &data, const QString &keyText);
QByteArray AesDecryptString(const QByteArray &data, const QString &keyText);

// Both devices must be open and seekable (QBuffer, QFile). dest is written from its start and
// not truncated. Always returns true; any failure throws EProgramError with
// "EncryptStream: Exception occurred" or "DecryptStream: Exception occurred".
bool EncryptStream(QIODevice &source, const QString &keyText, QIODevice &dest);
bool DecryptStream(QIODevice &source, const QString &keyText, QIODevice &dest);

} // namespace halvec
