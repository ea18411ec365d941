/*
 * Converts the PSTN communicator's voice messages to and from a record file: one first record of
 * kFirstRecordSize, further records of kRecordSize, and a big-endian CRC-32 of all records. Each
 * record holds "HVF", a zero byte, a little-endian sample count at 4 and 8-bit samples from
 * kWaveDataPos. Build and Import move messages between the communicator's WAV data and FRecords
 * through SamplesOfWav and MakeWav. Save and Load move FRecords to and from a file.
 */
#include "family/files/audio_file.h"

#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/byte_utils.h"
#include "platform/link/crc32.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

namespace zrc {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QByteArray kRecordId = QByteArrayLiteral("HVF");
const QByteArray kDataChunk = QByteArrayLiteral("data");
constexpr int kNumSamplesPos = 4;
constexpr int kMaxRecords = 255;
constexpr int kSampleRate = 8000;
// A WAV of the program holds at least its header up to the data chunk's size field.
constexpr int kShortestWav = 43;

int32_t GetLE32(const QByteArray &b, qsizetype pos)
{
    return qFromLittleEndian<int32_t>(b.constData() + pos);
}

void AppendLE32(QByteArray &b, uint32_t v)
{
    char bytes[4];
    qToLittleEndian<uint32_t>(v, bytes);
    b.append(bytes, 4);
}

void AppendLE16(QByteArray &b, uint16_t v)
{
    char bytes[2];
    qToLittleEndian<uint16_t>(v, bytes);
    b.append(bytes, 2);
}

// Expects records of at least 1: FileSizeFor(1) is the first record plus the CRC.
qsizetype FileSizeFor(int records)
{
    return TZR652AudioFile::kFirstRecordSize + qsizetype(records - 1) * TZR652AudioFile::kRecordSize +
           TZR652AudioFile::kCrcSize;
}

} // namespace

TZR652AudioFile::TZR652AudioFile(uint8_t numMessages)
{
    // Even zero messages give one record, so FRecords is never empty.
    const int n = std::max<int>(1, numMessages);
    for (int k = 0; k < n; ++k)
        FRecords.emplace_back(RecordSize(k), '\0');
}

int32_t TZR652AudioFile::StoredNumSamples(int k) const
{
    return GetLE32(Record(k), kNumSamplesPos);
}

QByteArray TZR652AudioFile::Samples(int k) const
{
    // A count read from a file is trusted only as far as the record reaches.
    const int n = std::clamp<int32_t>(StoredNumSamples(k), 0, RecordSamples(k));
    return Record(k).mid(kWaveDataPos, n);
}

QByteArray TZR652AudioFile::WavOfRecord(int k) const
{
    const QByteArray samples = Samples(k);
    // An empty record gives an empty WAV, so importing it clears that message.
    return samples.isEmpty() ? QByteArray() : MakeWav(samples);
}

// Builds 8 kHz mono 8-bit PCM with an 18-byte fmt chunk. The RIFF size is n + 38 (4 for WAVE, 26
// for the fmt chunk, 8 for the data header): 100 samples give 138, a 146-byte WAV.
QByteArray TZR652AudioFile::MakeWav(const QByteArray &samples)
{
    const auto n = static_cast<uint32_t>(samples.size());
    QByteArray wav;
    wav.reserve(kWavHeaderSize + samples.size());
    wav.append("RIFF");
    AppendLE32(wav, n + 38);
    wav.append("WAVEfmt ");
    AppendLE32(wav, 18);
    AppendLE16(wav, 1);
    AppendLE16(wav, 1);
    AppendLE32(wav, kSampleRate);
    AppendLE32(wav, kSampleRate);
    AppendLE16(wav, 1);
    AppendLE16(wav, 8);
    AppendLE16(wav, 0);
    wav.append("data");
    AppendLE32(wav, n);
    wav.append(samples);
    return wav;
}

// Ignores the format and takes the bytes after the first "data" found. The count is the smallest
// of the declared size (negative counts as 0), maxSamples and the bytes present. For example,
// declared 5000, limit 4000 and 3000 present give 3000.
QByteArray TZR652AudioFile::SamplesOfWav(const QByteArray &wav, int maxSamples)
{
    // A WAV of 43 bytes or fewer yields no samples.
    if (wav.size() <= kShortestWav)
        return {};
    const qsizetype at = wav.indexOf(kDataChunk);
    if (at < 0 || at + 8 > wav.size())
        return {};
    const int32_t declared = GetLE32(wav, at + 4);
    const qsizetype present = wav.size() - (at + 8);
    const qsizetype n = std::min<qsizetype>({qsizetype(std::max<int32_t>(declared, 0)), qsizetype(maxSamples), present});
    return wav.mid(at + 8, n);
}

void TZR652AudioFile::FillRecord(int k, const QByteArray &samples)
{
    // Each record is rebuilt zero-filled, so no samples from a longer earlier message remain.
    QByteArray record(RecordSize(k), '\0');
    record.replace(0, kRecordId.size(), kRecordId);
    record[3] = '\0';
    char count[4];
    qToLittleEndian<int32_t>(static_cast<int32_t>(samples.size()), count);
    record.replace(kNumSamplesPos, 4, QByteArray(count, 4));
    record.replace(kWaveDataPos, samples.size(), samples);
    FRecords[static_cast<size_t>(k)] = record;
}

bool TZR652AudioFile::BuildFromPanel(const TZRPanel *ThePanel)
{
    const TZR640Pstn *pstn = ThePanel ? ThePanel->CommunicatorPSTN() : nullptr;
    if (!pstn) {
        ErrorInfo = QStringLiteral("The panel does not contain a pstn communicator");
        return false;
    }
    return BuildFromCommunicator(*pstn);
}

bool TZR652AudioFile::ImportToPanel(TZRPanel *ThePanel)
{
    TZR640Pstn *pstn = ThePanel ? ThePanel->CommunicatorPSTN() : nullptr;
    if (!pstn) {
        ErrorInfo = QStringLiteral("The panel does not contain a pstn communicator");
        return false;
    }
    return ImportToCommunicator(*pstn);
}

bool TZR652AudioFile::BuildFromCommunicator(const TZR640Pstn &pstn)
{
    ErrorInfo.clear();
    // The record count follows the communicator, limited to 1 to 255. Messages beyond 255 are not
    // written.
    const int n = std::clamp<int>(pstn.NUM_ENTRIES_MESSAGES(), 1, kMaxRecords);
    FRecords.assign(static_cast<size_t>(n), QByteArray());
    for (int k = 0; k < n; ++k) {
        const TZR640PSTN_VoxMex *message = pstn.VoiceMessage(k);
        // A missing message gives a record with count 0.
        FillRecord(k, message ? SamplesOfWav(message->wavData, RecordSamples(k)) : QByteArray());
    }
    return true;
}

bool TZR652AudioFile::ImportToCommunicator(TZR640Pstn &pstn)
{
    ErrorInfo.clear();
    const int n = pstn.NUM_ENTRIES_MESSAGES();
    // Refuses when the communicator has more messages than the file has records. Extra records are
    // ignored.
    if (n > CountAvailableEntries()) {
        ErrorInfo = QStringLiteral("Audio File %1 holds %2 messages, the communicator %3")
                        .arg(FileName)
                        .arg(CountAvailableEntries())
                        .arg(n);
        return false;
    }
    for (int k = 0; k < n; ++k) {
        if (TZR640PSTN_VoxMex *message = pstn.VoiceMessage(k))
            message->wavData = WavOfRecord(k);
    }
    return true;
}

QByteArray TZR652AudioFile::SaveData() const
{
    QByteArray bytes;
    bytes.reserve(FileSizeFor(CountAvailableEntries()));
    for (const QByteArray &record : FRecords)
        bytes.append(record);
    // The CRC covers every record byte and is appended big-endian as the last four bytes.
    halvec::AppendBE32(bytes, halvec::Crc32OfString(bytes));
    return bytes;
}

bool TZR652AudioFile::SaveFile(const QString &FileName)
{
    ErrorInfo.clear();
    this->FileName = FileName;
    const QByteArray bytes = SaveData();
    QSaveFile file(FileName);
    // QSaveFile replaces the old file only on commit, so a failed save leaves it as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ErrorInfo = QStringLiteral("Unable to save Audio File ") + FileName;
        return false;
    }
    return true;
}

bool TZR652AudioFile::LoadFile(const QString &FileName)
{
    ErrorInfo.clear();
    if (!QFileInfo::exists(FileName)) {
        ErrorInfo = QStringLiteral("Audio File not found ") + FileName;
        return false;
    }
    this->FileName = FileName;
    QFile file(FileName);
    // No file of the loader holds more than a byte's count of records.
    if (!file.open(QIODevice::ReadOnly) || file.size() > FileSizeFor(kMaxRecords)) {
        ErrorInfo = QStringLiteral("unable to load Audio File ") + FileName;
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ErrorInfo = QStringLiteral("unable to load Audio File ") + FileName;
        return false;
    }
    return LoadData(bytes);
}

bool TZR652AudioFile::LoadData(const QByteArray &fileBytes)
{
    ErrorInfo.clear();
    // Anything shorter than one first record plus the CRC is refused.
    if (fileBytes.size() < FileSizeFor(1)) {
        ErrorInfo = QStringLiteral("Audio File ") + FileName + QStringLiteral(" is too short to hold a message");
        return false;
    }
    const qsizetype bodySize = fileBytes.size() - kCrcSize;
    const QByteArray body = fileBytes.left(bodySize);
    // The CRC is taken over everything but the last four bytes.
    if (halvec::GetBE32(fileBytes, int(bodySize)) != halvec::Crc32OfString(body)) {
        ErrorInfo = QStringLiteral("CRC error for Audio File ") + FileName;
        return false;
    }
    // Starts from the current records, so their count decides how many are loaded. Bytes past that
    // are ignored. A record the file is too short for keeps its old content and adds a note to
    // ErrorInfo, yet the load still returns true.
    std::vector<QByteArray> records = FRecords;
    records[0] = body.left(kFirstRecordSize);
    for (int e = 0; e + 1 < CountAvailableEntries(); ++e) {
        const qsizetype end = kFirstRecordSize + qsizetype(e + 1) * kRecordSize;
        if (bodySize < end) {
            ErrorInfo += kCrLf + QStringLiteral("Audio File ") + FileName + QStringLiteral(" message #") +
                         QString::number(e + 1) + QStringLiteral(" not loaded");
            continue;
        }
        records[static_cast<size_t>(e + 1)] = body.mid(end - kRecordSize, kRecordSize);
    }
    FRecords = std::move(records);
    return true;
}

} // namespace zrc
