// A voice message of an installation file: its longest duration and its WAV, converted as the
// message page converts an imported sound.

#include "fuzz/targets/xml_support.h"

#include "family/files/voice_audio.h"
#include "family/zr_pstn_communicator.h"

ZRC_FUZZ_TARGET(voice_message_xml)
{
    // The first byte chooses the header (12 s) or another message (6 s).
    if (size == 0)
        return;
    zrc::TZR640PSTN_VoxMex message(QStringLiteral("Message"), nullptr, 0);
    if (data[0] & 1)
        message.longestDuration_ms = message.maxDuration_ms = 12000;
    zrc::fuzz::ReadAndWriteBack(data + 1, size - 1, message);
    zrc::fuzz::Check(message.maxDuration_ms >= 0 && message.maxDuration_ms <= message.longestDuration_ms,
                     "a duration longer than the message's record");
    zrc::SPcmSound sound;
    QString error;
    if (message.wavData.isEmpty() || !zrc::ReadPcmWav(message.wavData, sound, error))
        return;
    const QByteArray samples = zrc::ConvertToPanelVoice(sound, message.maxDuration_ms);
    zrc::fuzz::Check(samples.size() <= qsizetype(message.maxDuration_ms) * zrc::kPanelVoiceSampleRate / 1000,
                     "more samples than the duration");
}
