#pragma once

// The voice-message file of the thumb-drive loader: one record per recorded message of the
// PSTN communicator (the first holds 12 s, the others 6 s of 8-bit PCM at 8000 samples per
// second), then a CRC-32 of everything before it. The file is not enciphered.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace zrc {

class TZR640Pstn;
class TZRPanel;

class TZR652AudioFile
{
public:
    static constexpr int kFirstRecordSize = 98304;
    static constexpr int kRecordSize = 49152;
    static constexpr int kFirstRecordSamples = 96000;
    static constexpr int kRecordSamples = 48000;
    static constexpr int kWaveDataPos = 8;
    static constexpr int kCrcSize = 4;
    static constexpr int kWavHeaderSize = 46;

    // One zero-filled record per message (at least one).
    explicit TZR652AudioFile(uint8_t numMessages);

    // The number of records.
    uint8_t CountAvailableEntries() const { return static_cast<uint8_t>(FRecords.size()); }

    // False with ErrorInfo when the panel has no PSTN communicator.
    bool BuildFromPanel(const TZRPanel *ThePanel);
    bool ImportToPanel(TZRPanel *ThePanel);
    // The same for the communicator itself. The import refuses, changing nothing, a
    // communicator with more messages than the file has records.
    bool BuildFromCommunicator(const TZR640Pstn &pstn);
    bool ImportToCommunicator(TZR640Pstn &pstn);

    bool SaveFile(const QString &FileName);
    bool LoadFile(const QString &FileName);
    // The file's bytes as SaveFile writes them, and LoadFile for bytes already read.
    QByteArray SaveData() const;
    bool LoadData(const QByteArray &fileBytes);

    // The record of message k as the file holds it.
    const QByteArray &Record(int k) const { return FRecords.at(static_cast<size_t>(k)); }
    // NumSamples as stored (low byte first, signed).
    int32_t StoredNumSamples(int k) const;
    // The samples of message k that its record really holds.
    QByteArray Samples(int k) const;
    // Samples(k) behind the program's 46-byte WAV header; empty when the record holds none.
    QByteArray WavOfRecord(int k) const;

    // The samples of a WAV file's first data chunk, at most maxSamples of them and never more
    // than the bytes present.
    static QByteArray SamplesOfWav(const QByteArray &wav, int maxSamples);
    static QByteArray MakeWav(const QByteArray &samples);

    QString FileName;
    QString ErrorInfo;

private:
    static int RecordSize(int k) { return k == 0 ? kFirstRecordSize : kRecordSize; }
    static int RecordSamples(int k) { return k == 0 ? kFirstRecordSamples : kRecordSamples; }
    void FillRecord(int k, const QByteArray &samples);

    std::vector<QByteArray> FRecords;
};

} // namespace zrc
