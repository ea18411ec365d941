/*
 * Builds test firmware packages: a 4096-byte header with one 32-byte entry per image, then the
 * images back to back, the whole enciphered through the program's AES routine. Each entry stores
 * the image's offset measured from the end of the header, so an image's bytes start at 4096 plus
 * that offset in the plain package. The CRC comes from zlib rather than the program's code.
 * DummyFirmwareImage gives repeatable image contents, PlainFirmwarePackage lays them out,
 * FirmwarePackage enciphers the layout, and WriteFirmwarePackage saves the result.
 */
#include "tests/sim/firmware_package_builder.h"

#include "platform/application_configuration.h"
#include "platform/link/aes128.h"

#include <QFile>

#include <zlib.h>

namespace zrc::sim {

namespace {

constexpr int kHeaderSize = 4096;
constexpr int kEntrySize = 32;

// Writes v high byte first into bytes at to at+3, which must already exist in b.
void Put32(QByteArray &b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
}

// zlib's CRC-32 is the standard one; using it keeps the builder apart from the program's own.
uint32_t StandardCrc32(const QByteArray &data)
{
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef *>(data.constData()), static_cast<uInt>(data.size())));
}

} // namespace

QByteArray DummyFirmwareImage(int size, uint8_t seed)
{
    QByteArray image(size, '\0');
    // The seed sets the starting state. Each step is a linear congruential update whose top byte
    // becomes the image byte, so the output depends only on size and seed.
    uint32_t x = 0x9E3779B9u * (seed + 1u);
    for (int i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        image[i] = char(x >> 24);
    }
    return image;
}

QByteArray PlainFirmwarePackage(const std::vector<SPackageImage> &images)
{
    QByteArray header(kHeaderSize, '\0');
    QByteArray data;
    // At most 4096 / 32 = 128 entries fit; images past that are left out of both the header and
    // the data.
    for (size_t i = 0; i < images.size() && i < size_t(kHeaderSize / kEntrySize); ++i) {
        const SPackageImage &img = images[i];
        const int at = int(i) * kEntrySize;
        // Product code high byte first, like every other number in the entry.
        header[at] = char(img.productCode >> 8);
        header[at + 1] = char(img.productCode & 0xFF);
        header[at + 2] = char(img.fwIdentifier);
        header[at + 3] = char(0x5A); // not used by the program
        Put32(header, at + 4, StandardCrc32(img.image));
        Put32(header, at + 8, 0xDEADBEEF); // not used by the program
        Put32(header, at + 12, uint32_t(img.image.size()));
        for (int k = 0; k < 4; ++k)
            header[at + 16 + k] = char(img.version[size_t(k)]);
        // The offset is the data size before this image is appended, so the first image sits at 0
        // and each next one follows the previous image's length.
        Put32(header, at + 20, uint32_t(data.size()));
        data.append(img.image);
    }
    return header + data;
}

QByteArray FirmwarePackage(const std::vector<SPackageImage> &images, const QByteArray &key)
{
    // An empty key falls back to the program's default file key.
    const QByteArray k = key.isEmpty() ? halvec::TApplicationConfiguration::kDefaultFileKey : key;
    return halvec::AesEncryptString(PlainFirmwarePackage(images), QString::fromLatin1(k));
}

bool WriteFirmwarePackage(const QString &path, const std::vector<SPackageImage> &images, const QByteArray &key)
{
    QFile file(path);
    const QByteArray bytes = FirmwarePackage(images, key);
    // && skips the write when open fails, and a short write also counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace zrc::sim
