/*
 * Turns a recording or a WAV file into the samples the communicator board plays. ReadPcmWav parses
 * the RIFF chunks into interleaved float samples, MixToMono averages the channels, and
 * BandPassVoice runs a cascade of biquad sections. ResampleTo8kUnsigned8 then interpolates to 8000
 * samples per second and quantises them to unsigned bytes. ConvertToPanelVoice chains the last
 * three, cutting the input first when a length limit is given, and PanelVoiceWav wraps the result
 * in a WAV file; no step keeps state between calls.
 */
#include "family/files/voice_audio.h"

#include "family/application_core.h"
#include "family/files/audio_file.h"

#include "platform/language_mngr.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zrc {

namespace {

// Eight poles make four second-order sections per filter, one per pair of poles.
constexpr int kButterworthOrder = 8;
constexpr int kMaxChannels = 16;
constexpr int kMaxSampleRate = kMaxRecordingSampleRate;

// English without a core, as in tools and tests that convert sound alone.
QString Tr(const char *english)
{
    // Falls back to the English text when no core exists.
    const TZRCCore *core = TZRCCore::Instance();
    return core ? core->langMngr().CaricaStringa(english) : QString::fromUtf8(english);
}

uint16_t Le16(const QByteArray &bytes, qsizetype at)
{
    // Reads two bytes at at with no bounds check; callers make sure they lie inside bytes.
    return qFromLittleEndian<uint16_t>(bytes.constData() + at);
}

uint32_t Le32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<uint32_t>(bytes.constData() + at);
}

// One second-order section in direct form II transposed.
struct SBiquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    // Each section keeps its state in z1 and z2 between calls, so one section object must see one
    // stream's samples in order.
    double Run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The sections of an even-order Butterworth low-pass or high-pass at cutoffHz, by the
// bilinear transform with the cutoff prewarped.
std::vector<SBiquad> Butterworth(bool highPass, double cutoffHz, int sampleRate)
{
    std::vector<SBiquad> sections;
    // The cutoff in radians per sample: 3200 Hz at 8000 Hz gives 0.8π.
    const double w0 = 2.0 * std::numbers::pi * cutoffHz / sampleRate;
    const double cosw = std::cos(w0);
    const double sinw = std::sin(w0);
    for (int k = 0; k < kButterworthOrder / 2; ++k) {
        // Each pole pair gets its own quality factor: for order 8, k = 0 gives about 2.56 and k =
        // 3 about 0.51, and together they give the flat Butterworth response.
        const double q = 1.0 / (2.0 * std::sin((2 * k + 1) * std::numbers::pi / (2.0 * kButterworthOrder)));
        const double alpha = sinw / (2.0 * q);
        const double a0 = 1.0 + alpha;
        SBiquad s;
        if (highPass) {
            // The numerators are (1 + cos w0)/2 times (1, -2, 1) for the high-pass and (1 - cos
            // w0)/2 times (1, 2, 1) for the low-pass; every coefficient is divided by a0, so a0
            // becomes 1.
            s.b0 = (1.0 + cosw) / 2.0 / a0;
            s.b1 = -(1.0 + cosw) / a0;
        } else {
            s.b0 = (1.0 - cosw) / 2.0 / a0;
            s.b1 = (1.0 - cosw) / a0;
        }
        s.b2 = s.b0;
        s.a1 = -2.0 * cosw / a0;
        s.a2 = (1.0 - alpha) / a0;
        sections.push_back(s);
    }
    return sections;
}

} // namespace

bool ReadPcmWav(const QByteArray &bytes, SPcmSound &sound, QString &error)
{
    sound = SPcmSound();
    // Twelve bytes hold "RIFF", the size field and "WAVE"; the chunks follow from byte 12.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        error = QStringLiteral("not a WAV file");
        return false;
    }
    int format = -1;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
    qsizetype at = 12;
    // Eight bytes must remain for the chunk id and its 32-bit length before either is read.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint64 size = Le32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            // Refused when the chunk is too short for the sixteen fixed bytes read below or
            // reaches past the bytes; the size is 64-bit, so the comparison cannot wrap.
            if (size < 16 || quint64(bytes.size() - body) < size) {
                error = QStringLiteral("the format chunk is cut short");
                return false;
            }
            format = Le16(bytes, body);
            channels = Le16(bytes, body + 2);
            // Clamped to one above the highest rate, so a huge claim such as 0xFFFFFFFF fits an
            // int as 768001 and is later refused with "> 768000".
            rate = static_cast<int>(std::min<uint32_t>(Le32(bytes, body + 4), uint32_t(kMaxSampleRate + 1)));
            blockAlign = Le16(bytes, body + 12);
            bits = Le16(bytes, body + 14);
            // WAVE_FORMAT_EXTENSIBLE names the real format at the start of its sub-format.
            if (format == 0xFFFE && size >= 26)
                format = Le16(bytes, body + 24);
        } else if (id == "data") {
            // A data chunk met before any fmt chunk is refused, since its layout is unknown.
            if (format < 0) {
                error = QStringLiteral("the samples come before their format");
                return false;
            }
            const bool integer = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool floating = format == 3 && bits == 32;
            if (!integer && !floating) {
                error = QStringLiteral("the samples are not plain PCM");
                return false;
            }
            // A rate of 0 passes this test and is refused by the next one instead.
            if (rate >= 1 && (rate < kMinRecordingSampleRate || rate > kMaxRecordingSampleRate)) {
                error = Tr(halvec::EnglishText("the sample rate of %1 Hz is not one of a recording (%2 to %3 Hz)"))
                            .arg(rate > kMaxRecordingSampleRate ? QStringLiteral("> %1").arg(kMaxRecordingSampleRate)
                                                                : QString::number(rate))
                            .arg(kMinRecordingSampleRate)
                            .arg(kMaxRecordingSampleRate);
                return false;
            }
            // blockAlign must match the other fields: stereo 16-bit needs 4. With channels and
            // bits checked, this also keeps blockAlign above zero for the division below.
            if (channels < 1 || channels > kMaxChannels || rate < 1 || rate > kMaxSampleRate ||
                blockAlign != channels * bits / 8) {
                error = QStringLiteral("the format chunk contradicts itself");
                return false;
            }
            // A data chunk cut short gives whole frames only: with blockAlign 4 and 10 bytes
            // present, 2 frames are read and the last 2 bytes dropped.
            const quint64 present = std::min<quint64>(size, quint64(bytes.size() - body));
            const qsizetype frames = static_cast<qsizetype>(present / quint64(blockAlign));
            const int width = bits / 8;
            sound.sampleRate = rate;
            sound.channels = channels;
            sound.samples.resize(static_cast<size_t>(frames * channels));
            const char *p = bytes.constData() + body;
            for (size_t i = 0; i < sound.samples.size(); ++i, p += width) {
                float v = 0.0F;
                if (floating) {
                    v = qFromLittleEndian<float>(p);
                    // NaN and infinities become silence, then out-of-range values are clamped.
                    if (!std::isfinite(v))
                        v = 0.0F;
                    v = std::clamp(v, -1.0F, 1.0F);
                } else if (bits == 8) {
                    // Unsigned with 128 as zero: 0 gives -1.0, 128 gives 0.0 and 255 about 0.992.
                    v = (static_cast<uint8_t>(*p) - 128) / 128.0F;
                } else if (bits == 16) {
                    v = qFromLittleEndian<int16_t>(p) / 32768.0F;
                } else if (bits == 24) {
                    // The three bytes fill the top of a 32-bit word and the signed shift by 8
                    // brings the sign down: bytes 00 00 80 give 0x80000000, then -8388608, that is
                    // -1.0.
                    const int32_t raw = int32_t(uint32_t(uint8_t(p[0])) << 8 | uint32_t(uint8_t(p[1])) << 16 |
                                                uint32_t(uint8_t(p[2])) << 24) >> 8;
                    v = static_cast<float>(raw / 8388608.0);
                } else {
                    v = static_cast<float>(qFromLittleEndian<int32_t>(p) / 2147483648.0);
                }
                sound.samples[i] = v;
            }
            return true;
        }
        // Chunks are padded to an even length.
        const quint64 next = quint64(body) + size + (size & 1U);
        // A chunk of odd size 7 whose body starts at 20 moves on to 28; a next position past the
        // end refuses the file, which only happens for chunks before the samples.
        if (next > quint64(bytes.size())) {
            error = QStringLiteral("a chunk runs past the end of the file");
            return false;
        }
        at = static_cast<qsizetype>(next);
    }
    // Reached when the chunks end without a data chunk.
    error = QStringLiteral("the file holds no samples");
    return false;
}

std::vector<float> MixToMono(const SPcmSound &sound)
{
    std::vector<float> mono;
    if (sound.IsEmpty())
        return mono;
    const int frames = sound.Frames();
    mono.resize(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        // Summed in double and divided by the channel count: a frame of 0.5 and -0.1 gives 0.2.
        double sum = 0.0;
        for (int c = 0; c < sound.channels; ++c)
            sum += sound.samples[static_cast<size_t>(f * sound.channels + c)];
        mono[static_cast<size_t>(f)] = static_cast<float>(sum / sound.channels);
    }
    return mono;
}

std::vector<float> BandPassVoice(const std::vector<float> &mono, int sampleRate, double lowHz, double highHz)
{
    // Without a valid rate the input comes back unfiltered.
    if (sampleRate <= 0)
        return mono;
    std::vector<SBiquad> sections;
    // An edge at or below 0, or at or above half the rate, is skipped: at a 6000 Hz rate the 3200
    // Hz low-pass is left out and only the high-pass runs.
    if (lowHz > 0.0 && lowHz < sampleRate / 2.0)
        sections = Butterworth(true, lowHz, sampleRate);
    if (highHz > 0.0 && highHz < sampleRate / 2.0) {
        const std::vector<SBiquad> lowPass = Butterworth(false, highHz, sampleRate);
        sections.insert(sections.end(), lowPass.begin(), lowPass.end());
    }
    std::vector<float> out(mono.size());
    // Each sample runs through the high-pass sections, then the low-pass ones; the sections carry
    // their state from sample to sample across the whole buffer.
    for (size_t i = 0; i < mono.size(); ++i) {
        double v = mono[i];
        for (SBiquad &s : sections)
            v = s.Run(v);
        out[i] = static_cast<float>(v);
    }
    return out;
}

QByteArray ResampleTo8kUnsigned8(const std::vector<float> &mono, int sampleRate, int maxSamples)
{
    if (mono.empty() || sampleRate <= 0)
        return {};
    const qint64 n = static_cast<qint64>(mono.size());
    // The output count comes by integer division: 44100 samples at 44100 Hz give 8000, and a sound
    // shorter than one output sample still gives one.
    qint64 count = n * kPanelVoiceSampleRate / sampleRate;
    if (count == 0)
        count = 1;
    if (maxSamples >= 0)
        count = std::min<qint64>(count, maxSamples);
    QByteArray out(static_cast<qsizetype>(count), '\0');
    // Each output sample steps this far through the input: 5.5125 samples at 44100 Hz, 6 at 48000
    // Hz.
    const double step = static_cast<double>(sampleRate) / kPanelVoiceSampleRate;
    for (qint64 i = 0; i < count; ++i) {
        const double t = i * step;
        // Near the end both neighbours are clamped to the last input sample, so a t past the end
        // repeats it.
        const qint64 k = std::min<qint64>(static_cast<qint64>(t), n - 1);
        const qint64 k1 = std::min<qint64>(k + 1, n - 1);
        const double frac = t - static_cast<double>(k);
        const double v = mono[static_cast<size_t>(k)] * (1.0 - frac) + mono[static_cast<size_t>(k1)] * frac;
        // Maps -1.0 to 1, 0.0 to 128 and 1.0 to 255.
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 127.0) + 128;
        out[static_cast<qsizetype>(i)] = static_cast<char>(static_cast<uint8_t>(std::clamp(q, 0L, 255L)));
    }
    return out;
}

QByteArray ConvertToPanelVoice(const SPcmSound &sound, int maxDuration_ms)
{
    // A rate no recording has (from a decoder that read the file's header as it stands) would
    // stretch every sample into thousands.
    if (sound.IsEmpty() || sound.sampleRate < kMinRecordingSampleRate || sound.sampleRate > kMaxRecordingSampleRate)
        return {};
    // 10000 ms gives 80000 board samples; a negative limit gives -1, meaning no limit.
    const int maxSamples =
        maxDuration_ms < 0 ? -1 : static_cast<int>(static_cast<qint64>(maxDuration_ms) * kPanelVoiceSampleRate / 1000);
    std::vector<float> mono = MixToMono(sound);
    // What lies past the longest message is never filtered.
    if (maxSamples >= 0) {
        // The input needed for maxSamples outputs, plus two so the last interpolation still finds
        // its neighbour: 80000 samples at 48000 Hz need 480002. Cutting before the filter leaves
        // the kept samples unchanged, since each filtered value depends only on earlier input.
        const qint64 needed = static_cast<qint64>(maxSamples) * sound.sampleRate / kPanelVoiceSampleRate + 2;
        if (static_cast<qint64>(mono.size()) > needed)
            mono.resize(static_cast<size_t>(needed));
    }
    return ResampleTo8kUnsigned8(BandPassVoice(mono, sound.sampleRate), sound.sampleRate, maxSamples);
}

QByteArray PanelVoiceWav(const QByteArray &samples8k)
{
    // No samples give no file at all, rather than a header without sound.
    return samples8k.isEmpty() ? QByteArray() : TZR652AudioFile::MakeWav(samples8k);
}

} // namespace zrc
