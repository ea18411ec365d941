// The voice-message file from a thumb drive, its CRC put right so that the records and their
// sample counts are what the fuzzer explores. Short inputs are stretched to a first record.

#include "fuzz/fuzz_target.h"

#include "family/files/audio_file.h"

#include "platform/byte_utils.h"
#include "platform/link/crc32.h"

ZRC_FUZZ_TARGET(audio_file)
{
    QByteArray bytes = zrc::fuzz::Bytes(data, size);
    // Inputs of a few bytes are the record heads: the rest of the record stays zero.
    if (bytes.size() < zrc::TZR652AudioFile::kFirstRecordSize)
        bytes.append(QByteArray(zrc::TZR652AudioFile::kFirstRecordSize - bytes.size(), '\0'));
    halvec::AppendBE32(bytes, halvec::Crc32OfString(bytes));
    zrc::TZR652AudioFile file(4);
    if (!file.LoadData(bytes))
        return;
    for (int k = 0; k < file.CountAvailableEntries(); ++k) {
        const QByteArray wav = file.WavOfRecord(k);
        zrc::fuzz::Check(file.Samples(k).size() <= (k == 0 ? 96000 : 48000), "more samples than a record holds");
        zrc::fuzz::Check(wav.isEmpty() || zrc::TZR652AudioFile::SamplesOfWav(wav, 96000) == file.Samples(k),
                         "the program's WAV does not give its samples back");
    }
}
