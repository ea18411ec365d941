// A WAV file offered as a voice message: the PCM reader, and the conversion of what it reads
// to the board's samples.

#include "fuzz/fuzz_target.h"

#include "family/files/voice_audio.h"

ZRC_FUZZ_TARGET(pcm_wav)
{
    const QByteArray bytes = zrc::fuzz::Bytes(data, size);
    zrc::SPcmSound sound;
    QString error;
    if (!zrc::ReadPcmWav(bytes, sound, error)) {
        zrc::fuzz::Check(!error.isEmpty(), "a refusal without a reason");
        return;
    }
    zrc::fuzz::Check(sound.channels > 0 && sound.sampleRate > 0, "a sound without channels or rate");
    // Each sample of a lower rate becomes thousands once converted.
    zrc::fuzz::Check(
        sound.sampleRate >= zrc::kMinRecordingSampleRate && sound.sampleRate <= zrc::kMaxRecordingSampleRate,
        "a rate no recording has");
    zrc::fuzz::Check(sound.samples.size() % size_t(sound.channels) == 0, "a frame cut in the middle");
    for (float v : sound.samples)
        zrc::fuzz::Check(v >= -1.0F && v <= 1.0F, "a sample outside the full scale");
    // At most one second of it, so that a large rate stays quick.
    const QByteArray samples = zrc::ConvertToPanelVoice(sound, 1000);
    zrc::fuzz::Check(samples.size() <= zrc::kPanelVoiceSampleRate, "more samples than the limit");
}
