#pragma once

// The firmware package the maker delivers: the images of every board of the family in one
// AES-128 enciphered file, behind a header of up to 128 entries that name each image's panel
// model, board and version and carry its CRC-32. The program only reads such files.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zrc {

// One header entry of a loaded package, its numbers native.
struct SFirmwarePackageEntry
{
    // The panel model's product code as the file holds it, high byte first: 0xB078 for a
    // ZR652 L or H.
    uint16_t ProductCode = 0;
    // The board's peripheral index: 0 main controller, 1 loop controller, 2 user interface,
    // 6 PSTN, 7 GSM, 8 IP interface board, 9 auxiliary controller, 10 repeater, 11 MFI.
    uint8_t FwIdentifier = 0;
    uint32_t Crc32 = 0;
    uint32_t Length = 0;
    // Major, minor, revision, build.
    std::array<uint8_t, 4> Version{};
    // Where the image starts within the data area.
    uint32_t Offset = 0;

    // "major.minor.revision.build".
    QString VersionText() const;
};

class TFWPackage
{
public:
    static constexpr int kHeaderSize = 4096;
    static constexpr int kEntrySize = 32;
    static constexpr int kMaxEntries = kHeaderSize / kEntrySize;
    // No package of the family comes near this; a larger file is not read into memory.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    // Reads, deciphers and checks the package with the 32 hexadecimal characters of AESKey.
    // On failure ErrorInfo says why, and the package holds no image.
    bool LoadPackFile(const QString &FileName, const QByteArray &AESKey);
    // The same for the file's bytes, already read.
    bool LoadPackData(const QByteArray &fileBytes, const QByteArray &AESKey);

    // The entries in use: the leading ones whose first four bytes are not all zero.
    uint8_t CountAvailableFws() const { return static_cast<uint8_t>(FEntries.size()); }
    const std::vector<SFirmwarePackageEntry> &Entries() const { return FEntries; }
    // The image of entry index; empty when index is not below CountAvailableFws.
    QByteArray GetFwData(int index) const;
    // The first entry for a panel model and a board; -1 when the package has none. The
    // product code is compared as the file holds it (0xB078 for a ZR652): the panel model
    // keeps its own with the bytes swapped, so pass SwapWord of the panel's ProductCode.
    int FindFirmware(uint16_t productCode, uint8_t fwIdentifier) const;
    // How many distinct images (offset and length) the last load checked: entries that name
    // one image share one check.
    int CheckedImages() const { return FCheckedImages; }

    QString FileName;
    QString ErrorInfo;

private:
    bool Fail(const QString &reason);

    std::vector<SFirmwarePackageEntry> FEntries;
    QByteArray FData;
    int FCheckedImages = 0;
};

} // namespace zrc
