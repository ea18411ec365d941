#pragma once

// The sound work behind the voice messages of the PSTN communicator, as plain functions over
// sample buffers: reading a PCM WAV file, mixing to one channel, the telephone band-pass
// filter and the conversion to what the board plays (8000 samples per second, 8 bits,
// unsigned, one channel). No widget and no audio device is involved, so every step can be
// checked on synthetic buffers.

#include <QByteArray>
#include <QString>

#include <vector>

namespace zrc {

// Sound in floating point, -1.0 .. 1.0, the channels' samples interleaved.
struct SPcmSound
{
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    bool IsEmpty() const { return samples.empty() || sampleRate <= 0 || channels <= 0; }
    int Frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
};

// The telephone band the board's messages keep.
inline constexpr double kVoiceBandLow_Hz = 400.0;
inline constexpr double kVoiceBandHigh_Hz = 3200.0;
inline constexpr int kPanelVoiceSampleRate = 8000;
// The sample rates a recording can have; a file that claims another is refused.
inline constexpr int kMinRecordingSampleRate = 4000;
inline constexpr int kMaxRecordingSampleRate = 768000;

// A PCM WAV file (8, 16, 24 or 32-bit integer samples, or 32-bit float) into floating point.
// False, with the reason in error, for anything else: another container, a compressed
// format, a header that contradicts itself, a chunk before the samples that runs past the end
// of the bytes. A sample chunk cut short (a recording that was never closed) gives the whole
// frames it holds.
bool ReadPcmWav(const QByteArray &bytes, SPcmSound &sound, QString &error);

// The channels averaged into one.
std::vector<float> MixToMono(const SPcmSound &sound);

// A band-pass of 400 Hz to 3200 Hz (an eighth-order Butterworth high-pass at the low edge and
// an eighth-order Butterworth low-pass at the high edge), run at the sound's own rate. A
// high edge at or above half the rate is left out.
std::vector<float> BandPassVoice(const std::vector<float> &mono, int sampleRate,
                                 double lowHz = kVoiceBandLow_Hz, double highHz = kVoiceBandHigh_Hz);

// Mono sound (already band-limited) resampled to 8000 per second by linear interpolation and
// quantised to unsigned 8-bit samples (128 is silence); at most maxSamples of them when
// maxSamples >= 0.
QByteArray ResampleTo8kUnsigned8(const std::vector<float> &mono, int sampleRate, int maxSamples = -1);

// The whole path of a recording or an imported file: mixed to mono, band-passed, converted
// and cut to maxDuration_ms (none when it is negative). Returns the board's samples; empty
// for an empty sound or one whose rate is outside what a recording can have.
QByteArray ConvertToPanelVoice(const SPcmSound &sound, int maxDuration_ms);

// The board's samples in the WAV file a voice message keeps.
QByteArray PanelVoiceWav(const QByteArray &samples8k);

} // namespace zrc
