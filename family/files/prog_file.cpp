/*
 * Keeps the thumb-drive container as two byte arrays, Header (identification record plus section
 * table) and Data, and moves them to and from a file. Building calls SetFileId, then AddEntry for
 * each section, into a Data the caller has already sized. SaveData then trims or pads Data to
 * DataSize, stamps the CRC-32 into the header and enciphers the whole. LoadData reverses this: it
 * splits the plain bytes at 4096 and refuses them when the stored CRC differs from the computed
 * one. Each refusal goes through Fail, which records the reason in ErrorInfo and returns false.
 */
#include "family/files/prog_file.h"

#include "platform/application_configuration.h"
#include "platform/byte_utils.h"
#include "platform/link/aes128.h"
#include "platform/link/crc32.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace zrc {

using halvec::ByteAt;
using halvec::GetBE16;
using halvec::GetBE32;
using halvec::PutBE16;
using halvec::PutBE32;

namespace {

// The CRC field sits at bytes 16 to 19 of the identification record, big-endian, inside the part
// ComputeCrc leaves out.
constexpr int kCrcPos = 16;

// Entry i begins after the 32-byte record: entry 2 at 64, the last, 253, at 4080, so the 254
// entries end exactly at byte 4096.
int EntryPos(int index)
{
    return TZRProgFile::kFileIdSize + index * TZRProgFile::kEntrySize;
}

void PutByte(QByteArray &b, int pos, uint8_t v)
{
    b[pos] = static_cast<char>(v);
}

} // namespace

// Every byte 0xFF, so each entry type reads as kFreeEntry and CountAvailableEntries gives 0.
TZRProgFile::TZRProgFile() : Header(kHeaderSize, '\xFF') {}

TZRProgFile::~TZRProgFile() = default;

bool TZRProgFile::Fail(const QString &reason)
{
    ErrorInfo = reason;
    return false;
}

SFatProgFile TZRProgFile::FileId() const
{
    SFatProgFile id;
    // Bytes 0 and 1 are read big-endian and then swapped, so a file holding B0 78 gives 0x78B0;
    // SetFileId swaps the same way before writing.
    id.PanelType = halvec::SwapWord(GetBE16(Header, 0));
    id.Unused_1 = ByteAt(Header, 2);
    id.Creator = ByteAt(Header, 3);
    id.PanelID = Header.mid(4, 4);
    id.Year = GetBE16(Header, 8);
    id.Month = ByteAt(Header, 10);
    id.Day = ByteAt(Header, 11);
    id.Hour = ByteAt(Header, 12);
    id.Minute = ByteAt(Header, 13);
    id.Second = ByteAt(Header, 14);
    id.Unused_2 = ByteAt(Header, 15);
    id.Crc32 = GetBE32(Header, kCrcPos);
    id.VerMaj = ByteAt(Header, 20);
    id.VerMin = ByteAt(Header, 21);
    id.VerRev = ByteAt(Header, 22);
    id.VerBuild = ByteAt(Header, 23);
    return id;
}

void TZRProgFile::SetFileId(const SFatProgFile &id)
{
    PutBE16(Header, 0, halvec::SwapWord(id.PanelType));
    PutByte(Header, 2, id.Unused_1);
    PutByte(Header, 3, id.Creator);
    // Missing ID characters become 'X': an ID of the two bytes A and B is written as A, B, X, X.
    for (int i = 0; i < 4; ++i)
        PutByte(Header, 4 + i, i < id.PanelID.size() ? ByteAt(id.PanelID, i) : uint8_t('X'));
    PutBE16(Header, 8, id.Year);
    PutByte(Header, 10, id.Month);
    PutByte(Header, 11, id.Day);
    PutByte(Header, 12, id.Hour);
    PutByte(Header, 13, id.Minute);
    PutByte(Header, 14, id.Second);
    PutByte(Header, 15, id.Unused_2);
    PutBE32(Header, kCrcPos, id.Crc32);
    PutByte(Header, 20, id.VerMaj);
    PutByte(Header, 21, id.VerMin);
    PutByte(Header, 22, id.VerRev);
    PutByte(Header, 23, id.VerBuild);
    // Bytes 24 to 31 of the record carry no field and are reset to 0xFF.
    for (int i = 24; i < kFileIdSize; ++i)
        PutByte(Header, i, 0xFF);
}

uint8_t TZRProgFile::CountAvailableEntries() const
{
    int n = 0;
    // Counting stops at the first free entry, so a used entry after a gap is never seen by the
    // methods that rely on this count.
    while (n < kMaxEntries && GetBE32(Header, EntryPos(n)) != kFreeEntry)
        ++n;
    return static_cast<uint8_t>(n);
}

SProgFileEntry TZRProgFile::GetEntry(int index) const
{
    SProgFileEntry e;
    if (index < 0 || index >= kMaxEntries)
        return e;
    const int at = EntryPos(index);
    e.Type = GetBE32(Header, at);
    e.Offset = GetBE32(Header, at + 4);
    e.Size = GetBE32(Header, at + 8);
    e.Reserved = GetBE32(Header, at + 12);
    return e;
}

bool TZRProgFile::EntryFitsData(int index) const
{
    if (index < 0 || index >= CountAvailableEntries())
        return false;
    const SProgFileEntry e = GetEntry(index);
    // Summed in 64 bits so the sum cannot wrap: offset 0xFFFFFFF0 with size 0x20 gives
    // 0x100000010, past any data area, not 0x10.
    return uint64_t(e.Offset) + e.Size <= uint64_t(Data.size());
}

QByteArray TZRProgFile::GetEntryData(int index) const
{
    if (index < 0 || index >= CountAvailableEntries())
        return {};
    const SProgFileEntry e = GetEntry(index);
    if (uint64_t(e.Offset) >= uint64_t(Data.size()))
        return {};
    // A section reaching past the data is cut short: with 100 data bytes, offset 90 and size 20
    // give 10 bytes.
    const qsizetype available = Data.size() - qsizetype(e.Offset);
    return Data.mid(qsizetype(e.Offset), std::min<qsizetype>(available, qsizetype(e.Size)));
}

bool TZRProgFile::AddEntry(uint32_t type, uint32_t offset, const QByteArray &data)
{
    const int used = CountAvailableEntries();
    if (used >= kMaxEntries)
        return Fail(QStringLiteral("Not enough slots left in file"));
    // Data is never grown here; the caller sizes it first, and the copy replaces as many bytes as
    // it brings, so Data keeps its length.
    if (uint64_t(offset) + uint64_t(data.size()) > uint64_t(Data.size()))
        return Fail(QStringLiteral("Entry data exceeds the file data size"));
    const int at = EntryPos(used);
    PutBE32(Header, at, type);
    PutBE32(Header, at + 4, offset);
    PutBE32(Header, at + 8, static_cast<uint32_t>(data.size()));
    Data.replace(qsizetype(offset), data.size(), data);
    return true;
}

uint32_t TZRProgFile::ComputeCrc(const QByteArray &header, const QByteArray &data)
{
    uint32_t crc = 0xFFFFFFFF;
    // Starting after the 32-byte record keeps the CRC field out of its own sum; the usual CRC-32
    // start value and final complement surround the two updates.
    halvec::Crc32Update(header.constData() + kFileIdSize, header.size() - kFileIdSize, crc);
    halvec::Crc32Update(data.constData(), data.size(), crc);
    return ~crc;
}

QByteArray TZRProgFile::SaveData(const QByteArray &AESKey)
{
    ErrorInfo.clear();
    QByteArray data = Data;
    // The file holds exactly DataSize bytes of data, and the CRC covers what the file holds.
    if (DataSize >= 0) {
        // With DataSize 81920 and a Data of 290816 bytes only the first 81920 are written; a
        // shorter Data is padded with 0xFF.
        data = data.left(DataSize);
        if (data.size() < DataSize)
            data.append(QByteArray(DataSize - data.size(), '\xFF'));
    }
    // The CRC is stamped into the member Header itself, so FileId shows it after a save.
    PutBE32(Header, kCrcPos, ComputeCrc(Header, data));
    const QByteArray plain = Header + data;
    if (AESKey.isEmpty())
        return plain;
    // A non-empty key that is not key text refuses the save and gives no bytes.
    if (!halvec::TApplicationConfiguration::IsFileKeyText(AESKey)) {
        Fail(QStringLiteral("File Encryption failed"));
        return {};
    }
    return halvec::AesEncryptString(plain, QString::fromLatin1(AESKey));
}

bool TZRProgFile::SaveFile(const QString &FileName, const QByteArray &AESKey)
{
    this->FileName = FileName;
    const QByteArray bytes = SaveData(AESKey);
    if (bytes.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Fail(QStringLiteral("File save failed") + QStringLiteral("\r\n") + file.errorString());
    return true;
}

bool TZRProgFile::LoadFile(const QString &FileName, const QByteArray &AESKey)
{
    ErrorInfo.clear();
    this->FileName = FileName;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("File load failed"));
    // Checked before readAll, so an oversized file is never read into memory.
    if (file.size() > kMaxFileSize)
        return Fail(QStringLiteral("File load failed") + QStringLiteral("\r\n") +
                    QStringLiteral("The file is too large (%1 bytes)").arg(file.size()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fail(QStringLiteral("File load failed"));
    return LoadData(bytes, AESKey);
}

bool TZRProgFile::LoadData(const QByteArray &fileBytes, const QByteArray &AESKey)
{
    ErrorInfo.clear();
    if (fileBytes.size() < kHeaderSize)
        return Fail(QStringLiteral("File Size too short"));
    if (fileBytes.size() > kMaxFileSize)
        return Fail(QStringLiteral("File load failed") + QStringLiteral("\r\n") +
                    QStringLiteral("The file is too large (%1 bytes)").arg(fileBytes.size()));
    QByteArray plain = fileBytes;
    if (!AESKey.isEmpty()) {
        if (!halvec::TApplicationConfiguration::IsFileKeyText(AESKey))
            return Fail(QStringLiteral("File Decryption failed"));
        // A file cut inside its last cipher block deciphers to a zero-filled block; the CRC
        // then refuses it.
        plain = halvec::AesDecryptString(fileBytes, QString::fromLatin1(AESKey)).left(fileBytes.size());
    }
    // The size check above guarantees 4096 header bytes, which ComputeCrc needs since it skips the
    // first 32.
    Header = plain.left(kHeaderSize);
    Data = plain.mid(kHeaderSize);

    const uint32_t computed = ComputeCrc(Header, Data);
    const uint32_t stored = GetBE32(Header, kCrcPos);
    if (stored == computed)
        return true;
    // A stored CRC equal to the computed one with its bytes reversed gets a message of its own,
    // apart from a plain mismatch.
    if (stored == halvec::SwapDWord(computed))
        return Fail(QStringLiteral("CRC32 scapotated!!"));
    return Fail(QStringLiteral("CRC32 checksum error"));
}

} // namespace zrc
