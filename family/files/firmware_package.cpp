/*
 * Loads a firmware package and keeps it only if every entry checks out. LoadPackFile reads the
 * file with a size cap and passes the bytes to LoadPackData. LoadPackData checks the key text and
 * the block alignment, deciphers the whole file, splits the 4096-byte header from the data area,
 * and walks the 32-byte header entries, checking each image's bounds and CRC-32. Entries and data
 * are stored only at the end, so a failed load leaves the package empty. GetFwData and
 * FindFirmware then answer from what the last successful load stored.
 */
#include "family/files/firmware_package.h"

#include "platform/application_configuration.h"
#include "platform/byte_utils.h"
#include "platform/link/aes128.h"
#include "platform/link/crc32.h"

#include <QFile>

#include <map>
#include <utility>

namespace zrc {

namespace {

// Fail puts this line in front of every reason; the CRC mismatch message is built without it.
const QString kLoadFailed = QStringLiteral("Firmware Pack file load failed");
const QString kCrLf = QStringLiteral("\r\n");

constexpr int kAesBlockSize = 16;

// Upper-case hexadecimal, zero-padded on the left and never cut: Hex(0xB078, 4) gives "B078" and
// Hex(7, 2) gives "07".
QString Hex(uint32_t value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

} // namespace

QString SFirmwarePackageEntry::VersionText() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(Version[0]).arg(Version[1]).arg(Version[2]).arg(Version[3]);
}

// Clears entries, data and the image count together, so a failed load never leaves some entries
// checked and others not; it returns false so a caller can return its result directly.
bool TFWPackage::Fail(const QString &reason)
{
    ErrorInfo = kLoadFailed + kCrLf + reason;
    FEntries.clear();
    FData.clear();
    FCheckedImages = 0;
    return false;
}

bool TFWPackage::LoadPackFile(const QString &FileName, const QByteArray &AESKey)
{
    ErrorInfo.clear();
    // FileName is set before the file is opened, so it names the file even when the load fails.
    this->FileName = FileName;
    FEntries.clear();
    FData.clear();

    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Cannot open %1: %2").arg(FileName, file.errorString()));
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > kMaxFileSize)
        return Fail(QStringLiteral("%1 is too large for a firmware package (%2 bytes)").arg(FileName).arg(file.size()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fail(QStringLiteral("Cannot read %1: %2").arg(FileName, file.errorString()));
    // From here on, file and byte input go through the same checks.
    return LoadPackData(bytes, AESKey);
}

bool TFWPackage::LoadPackData(const QByteArray &fileBytes, const QByteArray &AESKey)
{
    ErrorInfo.clear();
    FEntries.clear();
    FData.clear();
    FCheckedImages = 0;

    // The key is checked as text first, then handed to the decipher call at 152 as a Latin-1
    // string.
    if (!halvec::TApplicationConfiguration::IsFileKeyText(AESKey))
        return Fail(QStringLiteral("The file key is not 32 hexadecimal characters"));
    if (fileBytes.size() < kHeaderSize)
        return Fail(QStringLiteral("The file is too short to hold a package header (%1 bytes)").arg(fileBytes.size()));
    // Every enciphered file is a whole number of cipher blocks: anything else was cut short.
    if (fileBytes.size() % kAesBlockSize != 0)
        return Fail(QStringLiteral("The file is cut short (%1 bytes)").arg(fileBytes.size()));

    // The header is the first 4096 deciphered bytes, and every entry's Offset counts from the byte
    // after it. For example, Offset 0 with Length 1000 names plain bytes 4096 to 5095.
    const QByteArray plain = halvec::AesDecryptString(fileBytes, QString::fromLatin1(AESKey));
    const QByteArray header = plain.left(kHeaderSize);
    const QByteArray data = plain.mid(kHeaderSize);

    std::vector<SFirmwarePackageEntry> entries;
    // Entries may share an image; each image's CRC is worked out once, however many name it.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> imageCrcs;
    // There are at most 128 entries (4096 / 32). The first entry whose first four bytes read as
    // zero ends the list, so entries after a gap are never read.
    for (int i = 0; i < kMaxEntries; ++i) {
        const int at = i * kEntrySize;
        if (halvec::GetBE32(header, at) == 0)
            break;
        SFirmwarePackageEntry e;
        // Entry layout, high byte first: product code at 0-1, identifier at 2, CRC at 4-7, length
        // at 12-15, version at 16-19, offset at 20-23. Bytes 3, 8-11 and 24-31 are not read.
        e.ProductCode = halvec::GetBE16(header, at);
        e.FwIdentifier = halvec::ByteAt(header, at + 2);
        e.Crc32 = halvec::GetBE32(header, at + 4);
        e.Length = halvec::GetBE32(header, at + 12);
        for (int k = 0; k < 4; ++k)
            e.Version[static_cast<size_t>(k)] = halvec::ByteAt(header, at + 16 + k);
        e.Offset = halvec::GetBE32(header, at + 20);

        // An image reaching past the data area means the file lost its end, or the key
        // turned the header into noise; its CRC would fail for no reason the user could see.
        if (uint64_t(e.Offset) + e.Length > uint64_t(data.size()))
            return Fail(QStringLiteral("The image Idx:%1 lies beyond the end of the file: the file is cut short "
                                       "or the key does not open it")
                            .arg(i));
        // The map is keyed by offset and length. On the first sighting, emplace stores the
        // computed CRC and returns it; later entries naming the same image reuse it.
        const auto image = imageCrcs.find({e.Offset, e.Length});
        const uint32_t crc =
            image != imageCrcs.end()
                ? image->second
                : imageCrcs
                      .emplace(std::pair{e.Offset, e.Length},
                               halvec::Crc32OfString(data.mid(qsizetype(e.Offset), qsizetype(e.Length))))
                      .first->second;
        // A mismatch returns false without Fail. Entries were never stored and data and count were
        // cleared at the start, so the package is still empty.
        if (crc != e.Crc32) {
            ErrorInfo = QStringLiteral("CRC32 checksum in the header doesn't match the eof one for fw:") + kCrLf +
                        QStringLiteral("Idx:") + QString::number(i) + kCrLf + QStringLiteral("Product:0x") +
                        Hex(e.ProductCode, 4) + kCrLf + QStringLiteral("Fw:0x") + Hex(e.FwIdentifier, 2);
            return false;
        }
        entries.push_back(e);
    }
    // Entries and data are committed only after every entry has passed.
    FEntries = std::move(entries);
    FData = data;
    // Counts distinct offset-and-length pairs: three entries, two of which share an image, give 2.
    FCheckedImages = static_cast<int>(imageCrcs.size());
    return true;
}

QByteArray TFWPackage::GetFwData(int index) const
{
    if (index < 0 || index >= static_cast<int>(FEntries.size()))
        return {};
    const SFirmwarePackageEntry &e = FEntries[static_cast<size_t>(index)];
    // Offset and length were bounds-checked at load, so mid returns the whole image.
    return FData.mid(qsizetype(e.Offset), qsizetype(e.Length));
}

int TFWPackage::FindFirmware(uint16_t productCode, uint8_t fwIdentifier) const
{
    // A linear search; when several entries share a product and board, the lowest index wins.
    for (size_t i = 0; i < FEntries.size(); ++i) {
        if (FEntries[i].ProductCode == productCode && FEntries[i].FwIdentifier == fwIdentifier)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace zrc
