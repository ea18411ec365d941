/*
 * Tests the voice path that prepares sound for the panel. ReadPcmWav decodes a PCM WAV into an
 * SPcmSound of float samples stored frame by frame, and MixToMono averages each frame's channels.
 * BandPassVoice filters a mono signal. ConvertToPanelVoice turns a sound into 8000 unsigned 8-bit
 * samples a second, centred on 128 and cut to a maximum length. PanelVoiceWav wraps those bytes in
 * a WAV that TZR652AudioFile::SamplesOfWav and ReadPcmWav can read again. Helpers build tones and
 * WAV files in memory, so each case starts from known numbers.
 */
#include "family/files/audio_file.h"
#include "family/files/voice_audio.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zrc;

namespace {

std::vector<float> Tone(double hz, int rate, double seconds, double amplitude = 0.5)
{
    // rate * seconds samples, truncated: 11025 * 0.0001 = 1.1025 gives a single sample.
    std::vector<float> out(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
    return out;
}

// Root mean square of v from index from to the end; callers pass half the length, so the range is
// never empty.
double Rms(const std::vector<float> &v, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(v.size() - from));
}

// The filter's gain at hz, in dB, measured on a steady tone (the first half, where the
// filter settles, is left out).
double GainDb(double hz, int rate)
{
    const std::vector<float> in = Tone(hz, rate, 1.0);
    const std::vector<float> out = BandPassVoice(in, rate);
    // The ratio of output RMS to input RMS over the second half, in dB; an output half as loud
    // gives about -6 dB.
    return 20.0 * std::log10(Rms(out, out.size() / 2) / Rms(in, in.size() / 2));
}

// Appends value as width bytes, lowest byte first, as WAV headers store their integers.
void AppendLe(QByteArray &bytes, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// Builds RIFF/WAVE with a 16-byte fmt chunk (format, channels, rate, byte rate, block align, bits)
// and a data chunk. blockAlign overrides the frame size so a case can make it inconsistent, and
// dataFirst puts the data chunk before the format.
QByteArray Wav(int format, int channels, int rate, int bits, const QByteArray &data, int blockAlign = -1,
               bool dataFirst = false)
{
    QByteArray fmt;
    AppendLe(fmt, uint32_t(format), 2);
    AppendLe(fmt, uint32_t(channels), 2);
    AppendLe(fmt, uint32_t(rate), 4);
    // Byte rate is rate * channels * bits / 8, e.g. 11025 * 2 * 16 / 8 = 44100.
    AppendLe(fmt, uint32_t(rate * channels * bits / 8), 4);
    AppendLe(fmt, uint32_t(blockAlign < 0 ? channels * bits / 8 : blockAlign), 2);
    AppendLe(fmt, uint32_t(bits), 2);
    QByteArray fmtChunk = "fmt ";
    AppendLe(fmtChunk, uint32_t(fmt.size()), 4);
    fmtChunk += fmt;
    QByteArray dataChunk = "data";
    AppendLe(dataChunk, uint32_t(data.size()), 4);
    dataChunk += data;
    QByteArray body = "WAVE";
    body += dataFirst ? dataChunk + fmtChunk : fmtChunk + dataChunk;
    QByteArray wav = "RIFF";
    // The RIFF size counts everything after the size field: "WAVE" and both chunks.
    AppendLe(wav, uint32_t(body.size()), 4);
    return wav + body;
}

} // namespace

TEST(VoiceAudio, TheBandPassKeepsTheVoiceBandAndCutsWhatLiesOutsideIt)
{
    struct Case
    {
        double hz;
        double atLeastDb;
        double atMostDb;
    };
    // 100 Hz must be at least 40 dB down, 1000 Hz within 1 dB of unity, and 3900 Hz at least 12 dB
    // down; -1000 only fills in an unused bound.
    const Case cases[] = {
        {100.0, -1000.0, -40.0}, // far below the band
        {1000.0, -1.0, 1.0},     // in the band
        {3900.0, -1000.0, -12.0} // above it
    };
    // The same limits must hold at every common rate, so the filter has to adapt to the rate it is
    // given.
    for (const int rate : {8000, 16000, 44100, 48000})
        for (const Case &c : cases) {
            const double gain = GainDb(c.hz, rate);
            EXPECT_GE(gain, c.atLeastDb) << c.hz << " Hz at " << rate;
            EXPECT_LE(gain, c.atMostDb) << c.hz << " Hz at " << rate;
        }
}

TEST(VoiceAudio, TheConverterGivesEightThousandSamplesASecondCutToTheLongestMessage)
{
    struct Case
    {
        int rate;
        int channels;
        double seconds;
        int maxMs;
        int expected;
    };
    // The output is 8000 samples per second of input whatever the rate or channel count: 48000 Hz
    // stereo for 0.5 s gives 4000. maxMs -1 means no limit. 2 s under a 6000 ms limit stays 16000,
    // 3 s under 1000 ms is cut to 8000, and a single input sample at 11025 Hz still gives one.
    const Case cases[] = {
        {44100, 1, 1.0, -1, 8000}, {48000, 2, 0.5, -1, 4000},  {8000, 1, 0.25, -1, 2000},
        {22050, 2, 2.0, 6000, 16000}, {16000, 1, 3.0, 1000, 8000}, {11025, 1, 0.0001, -1, 1},
    };
    for (const Case &c : cases) {
        SPcmSound sound;
        sound.sampleRate = c.rate;
        sound.channels = c.channels;
        for (float v : Tone(1000, c.rate, c.seconds))
            for (int ch = 0; ch < c.channels; ++ch)
                sound.samples.push_back(v);
        EXPECT_EQ(ConvertToPanelVoice(sound, c.maxMs).size(), c.expected) << c.rate << " " << c.seconds;
    }
    // An empty sound converts to nothing.
    EXPECT_TRUE(ConvertToPanelVoice(SPcmSound(), 6000).isEmpty());
}

TEST(VoiceAudio, TheConvertersSamplesAreUnsignedEightBitAroundTheMiddle)
{
    // Silence sits at 128.
    SPcmSound silence{16000, 1, std::vector<float>(16000, 0.0F)};
    const QByteArray quiet = ConvertToPanelVoice(silence, -1);
    // Zero input maps to 128 in every output sample.
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](char c) { return uint8_t(c) == 128; }));

    // A full-scale tone in the band swings over nearly the whole range, never wrapping.
    SPcmSound loud{48000, 1, Tone(1000, 48000, 1.0, 1.0)};
    const QByteArray samples = ConvertToPanelVoice(loud, -1);
    // The first 4000 output samples (half a second) are skipped while the filter settles.
    const auto [lo, hi] = std::minmax_element(samples.begin() + 4000, samples.end(),
                                              [](char a, char b) { return uint8_t(a) < uint8_t(b); });
    EXPECT_LE(uint8_t(*lo), 12);
    EXPECT_GE(uint8_t(*hi), 244);

    // Beyond full scale it is clipped at the ends.
    const QByteArray clipped = ResampleTo8kUnsigned8({2.0F, -2.0F, 0.5F, -0.5F}, 8000);
    EXPECT_EQ(clipped, QByteArray("\xFF\x01\xC0\x40", 4));
}

TEST(VoiceAudio, AConvertedMessageIsTheBoardsWav)
{
    const QByteArray samples = ConvertToPanelVoice(SPcmSound{8000, 1, Tone(1000, 8000, 0.5)}, -1);
    const QByteArray wav = PanelVoiceWav(samples);
    // The samples wrapped by PanelVoiceWav come back out unchanged.
    EXPECT_EQ(TZR652AudioFile::SamplesOfWav(wav, 100000), samples);
    SPcmSound back;
    QString error;
    ASSERT_TRUE(ReadPcmWav(wav, back, error)) << error.toStdString();
    EXPECT_EQ(back.sampleRate, 8000);
    EXPECT_EQ(back.channels, 1);
    // One float per stored byte, since the panel's WAV is mono 8-bit.
    EXPECT_EQ(back.samples.size(), size_t(samples.size()));
    // Empty samples give an empty result, not a WAV holding only a header.
    EXPECT_TRUE(PanelVoiceWav(QByteArray()).isEmpty());
}

TEST(VoiceAudio, PcmWavFilesAreReadInEveryPlainFormat)
{
    struct Case
    {
        int format;
        int bits;
        QByteArray bytes; // the frames: one channel, then the other
        float first;
        float second;
    };
    float half = 0.5F;
    QByteArray halfFloat(4, '\0');
    // The float case writes 0.5 as four little-endian bytes.
    qToLittleEndian(half, halfFloat.data());
    // Each case is one stereo frame of +0.5 and -0.5. 8-bit samples are unsigned around 0x80,
    // giving 0xC0 and 0x40. The wider integer formats are signed little-endian, with a top byte of
    // 0x40 or 0xC0. The float frame holds 0.5 twice.
    const Case cases[] = {
        {1, 8, QByteArray("\xC0\x40", 2), 0.5F, -0.5F},
        {1, 16, QByteArray("\x00\x40\x00\xC0", 4), 0.5F, -0.5F},
        {1, 24, QByteArray("\x00\x00\x40\x00\x00\xC0", 6), 0.5F, -0.5F},
        {1, 32, QByteArray("\x00\x00\x00\x40\x00\x00\x00\xC0", 8), 0.5F, -0.5F},
        {3, 32, halfFloat + halfFloat, 0.5F, 0.5F},
    };
    for (const Case &c : cases) {
        SPcmSound sound;
        QString error;
        ASSERT_TRUE(ReadPcmWav(Wav(c.format, 2, 11025, c.bits, c.bytes), sound, error))
            << c.bits << " " << error.toStdString();
        EXPECT_EQ(sound.sampleRate, 11025);
        EXPECT_EQ(sound.channels, 2);
        ASSERT_EQ(sound.samples.size(), 2u) << c.bits;
        EXPECT_NEAR(sound.samples[0], c.first, 1e-6) << c.bits;
        EXPECT_NEAR(sound.samples[1], c.second, 1e-6) << c.bits;
        // The mono average of the frame: (0.5 - 0.5) / 2 = 0 for the integer cases, 0.5 for the
        // float one.
        EXPECT_EQ(MixToMono(sound), std::vector<float>{(c.first + c.second) / 2}) << c.bits;
    }
}

TEST(VoiceAudio, AFileThatIsNoPlainPcmWavIsRefusedWithAReason)
{
    const QByteArray frames("\x00\x40\x00\xC0", 4);
    QByteArray cutFormat = Wav(1, 1, 8000, 16, frames);
    // Keeps 24 bytes: 12 for the RIFF header and "WAVE", 8 for the fmt chunk header, and only 4 of
    // its 16 format bytes.
    cutFormat.truncate(24);
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // "compressed" uses format 2. "block size wrong" declares 3 bytes per frame where 2 channels
    // of 16 bits need 4.
    const Case cases[] = {
        {"not RIFF", QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00\x00\x00", 12)},
        {"compressed", Wav(2, 1, 8000, 4, frames)},
        {"samples first", Wav(1, 1, 8000, 16, frames, -1, true)},
        {"block size wrong", Wav(1, 2, 8000, 16, frames, 3)},
        {"no channels", Wav(1, 0, 8000, 16, frames)},
        {"format chunk cut", cutFormat},
        {"empty", QByteArray()},
    };
    for (const Case &c : cases) {
        SPcmSound sound;
        QString error;
        EXPECT_FALSE(ReadPcmWav(c.bytes, sound, error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        // A refused file leaves the sound empty, so a caller never gets partial data.
        EXPECT_TRUE(sound.IsEmpty()) << c.what;
    }
    // A rate no recording has is refused by its number, where the file is read and where a
    // sound of another decoder is converted.
    for (int rate : {1, 3999, 2000000}) {
        SCOPED_TRACE(rate);
        SPcmSound sound;
        QString error;
        EXPECT_FALSE(ReadPcmWav(Wav(1, 1, rate, 16, frames), sound, error));
        EXPECT_TRUE(error.contains(QStringLiteral("sample rate"))) << error.toStdString();
        EXPECT_TRUE(ConvertToPanelVoice(SPcmSound{rate, 1, std::vector<float>(2000, 0.5F)}, 6000).isEmpty());
    }
    // 4000 and 768000 are accepted, while 3999 and 2000000 above are refused.
    for (int rate : {4000, 768000}) {
        SPcmSound sound;
        QString error;
        EXPECT_TRUE(ReadPcmWav(Wav(1, 1, rate, 16, frames), sound, error)) << rate << error.toStdString();
    }

    // A sample chunk cut short gives its whole frames.
    QByteArray cutData = Wav(1, 2, 8000, 16, frames + frames);
    // Two frames of 4 bytes lose 2 bytes; the partial second frame is dropped and one whole frame
    // remains.
    cutData.chop(2);
    SPcmSound sound;
    QString error;
    ASSERT_TRUE(ReadPcmWav(cutData, sound, error));
    EXPECT_EQ(sound.Frames(), 1);
}
