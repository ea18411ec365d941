#pragma once

// The container of the thumb-drive files: a 4096-byte header (a 32-byte identification record
// and a table of 254 sections of 16 bytes) in front of a data area, protected by a CRC-32 and,
// with a key, enciphered as a whole with AES-128. The programming package and the panel's log
// file share it.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace zrc {

// The identification record at the head of the file.
struct SFatProgFile
{
    // The panel's product code exactly as the model stores it, written low byte first (the
    // model keeps 0x78B0 for a ZR652, which the file holds as B0 78).
    uint16_t PanelType = 0xFFFF;
    uint8_t Unused_1 = 0xFF;
    uint8_t Creator = 0xFF;
    // Four bytes: the panel ID with its brand marking, 'X' where the ID has no character.
    QByteArray PanelID = QByteArray(4, '\xFF');
    uint16_t Year = 0xFFFF;
    uint8_t Month = 0xFF;
    uint8_t Day = 0xFF;
    uint8_t Hour = 0xFF;
    uint8_t Minute = 0xFF;
    uint8_t Second = 0xFF;
    uint8_t Unused_2 = 0xFF;
    uint32_t Crc32 = 0xFFFFFFFF;
    uint8_t VerMaj = 0xFF;
    uint8_t VerMin = 0xFF;
    uint8_t VerRev = 0xFF;
    uint8_t VerBuild = 0xFF;
};

// One section of the table, its numbers native.
struct SProgFileEntry
{
    uint32_t Type = 0xFFFFFFFF;
    uint32_t Offset = 0xFFFFFFFF;
    uint32_t Size = 0xFFFFFFFF;
    uint32_t Reserved = 0xFFFFFFFF;
};

class TZRProgFile
{
public:
    static constexpr int kHeaderSize = 4096;
    static constexpr int kFileIdSize = 32;
    static constexpr int kEntrySize = 16;
    static constexpr int kMaxEntries = 254;
    static constexpr uint32_t kFreeEntry = 0xFFFFFFFF;
    // No file of the family comes near this; a larger one is not read into memory.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    // Header all 0xFF (every section free), no data, DataSize -1.
    TZRProgFile();
    virtual ~TZRProgFile();

    // Appends a section and copies data into the data area at offset; false with ErrorInfo
    // when the table is full or the section would reach past the data area.
    bool AddEntry(uint32_t type, uint32_t offset, const QByteArray &data);
    // The entry's numbers; a free entry for an index outside the table.
    SProgFileEntry GetEntry(int index) const;
    // The leading used entries, at most 254.
    uint8_t CountAvailableEntries() const;
    // The section's bytes, as many of them as the data area holds; empty when index is not
    // below CountAvailableEntries.
    QByteArray GetEntryData(int index) const;
    // Whether the whole section of a used entry lies inside the data area.
    bool EntryFitsData(int index) const;

    // Writes the header and the first DataSize bytes of the data area (all of it while
    // DataSize is -1), enciphered with AESKey (32 hexadecimal characters) unless it is empty.
    // The file is replaced only once it was written whole.
    virtual bool SaveFile(const QString &FileName, const QByteArray &AESKey);
    // Reads, deciphers and checks the file; ErrorInfo says why it was refused.
    virtual bool LoadFile(const QString &FileName, const QByteArray &AESKey);

    // The file's bytes as SaveFile writes them; empty with ErrorInfo on failure.
    QByteArray SaveData(const QByteArray &AESKey);
    // LoadFile for bytes already read.
    bool LoadData(const QByteArray &fileBytes, const QByteArray &AESKey);

    SFatProgFile FileId() const;
    // Writes every field of the record into the header, the CRC field included.
    void SetFileId(const SFatProgFile &id);
    // The CRC-32 of header bytes 32 to 4095 followed by data.
    static uint32_t ComputeCrc(const QByteArray &header, const QByteArray &data);

    int DataSize = -1;
    QString FileName;
    QString ErrorInfo;
    // The 4096 header bytes as the file holds them, and the data area.
    QByteArray Header;
    QByteArray Data;

protected:
    bool Fail(const QString &reason);
};

} // namespace zrc
