#pragma once

// The 32-bit CRCs that protect the program's files and images: the standard reflected
// CRC-32 (as zlib and IEEE 802.3) over a byte string or a device, and a bit-by-bit,
// most-significant-bit-first CRC with a caller-chosen polynomial and start value.
// Values are native numbers; callers that store one write it big-endian themselves.

#include <QByteArray>

#include <array>
#include <cstdint>

class QIODevice;

namespace halvec {

using TCrc32Table = std::array<uint32_t, 256>;

// The table of the reflected polynomial 0xEDB88320.
const TCrc32Table &Crc32Table();

// The CRC-32 of the table's own 1024 bytes (each word little-endian); 0x6FCF9E13 when intact.
uint32_t Crc32TableSelfTestValue(const TCrc32Table &table);
// Throws EProgramError("CRC32 Table CRC32 is XXXXXXXX, expecting $6FCF9E13") for a damaged table.
void Crc32CheckTable(const TCrc32Table &table);

// One table step per byte, no pre- or post-inversion. Does nothing when n <= 0.
void Crc32Update(const void *data, qsizetype n, uint32_t &crc);

// The standard CRC-32 of the whole string (0 for an empty one). Checks the table first and
// throws EProgramError when it is damaged.
uint32_t Crc32OfString(const QByteArray &data);

// The standard CRC-32 of the device's whole content from byte 0, whatever its position (which
// is restored). A read failure sets readError to 1 and is not raised; crc then covers the
// bytes read before it.
void Crc32OfStream(QIODevice &stream, uint32_t &crc, uint16_t &readError);

// False for an empty string (crc untouched); else crc := the register after every bit,
// most significant bit first, without reflection or final inversion.
bool CrcMsbFirst(const QByteArray &data, uint32_t init, uint32_t poly, uint32_t &crc);

} // namespace halvec
