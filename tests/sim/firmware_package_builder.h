#pragma once

// Builds firmware packages for the tests the way the maker's tool lays them out: a 4096-byte
// header of 32-byte entries (product code, board, CRC-32, length, version, offset; numbers
// high byte first), the images back to back, and the whole enciphered with AES-128 under the
// program's file key. Written apart from the program's reader on purpose.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zrc::sim {

struct SPackageImage
{
    uint16_t productCode = 0xB078;
    uint8_t fwIdentifier = 0;
    std::array<uint8_t, 4> version{1, 0, 0, 0};
    QByteArray image;
};

// size bytes that differ from image to image (seed) and from byte to byte.
QByteArray DummyFirmwareImage(int size, uint8_t seed);

// The deciphered package.
QByteArray PlainFirmwarePackage(const std::vector<SPackageImage> &images);
// The package as the file holds it, enciphered with key (32 hexadecimal characters; the
// program's default file key when empty).
QByteArray FirmwarePackage(const std::vector<SPackageImage> &images, const QByteArray &key = {});
// Writes FirmwarePackage to path; false when the file cannot be written.
bool WriteFirmwarePackage(const QString &path, const std::vector<SPackageImage> &images, const QByteArray &key = {});

} // namespace zrc::sim
