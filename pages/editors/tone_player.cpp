/*
 * Plays sounder tone previews through a TMediaSoundPlayer it owns. It re-emits the player's stop
 * as PlayingChanged(false) and emits PlayingChanged(true) after each successful start.
 */
#include "pages/editors/tone_player.h"

#include "ui/sound_player.h"

#include "platform/program_error.h"

#include <QDir>
#include <QFileInfo>

namespace zrc {

using halvec::ECantaraTone_Type;

namespace {
constexpr int kToneCount = 17;
}

TTonePlayer::TTonePlayer(const QString &exeFolderPath, QObject *parent)
    : QObject(parent), FExeFolderPath(exeFolderPath), FPlayer(new TMediaSoundPlayer(this))
{
    connect(FPlayer, &TSoundPlayer::stopped, this, [this] { emit PlayingChanged(false); });
}

TTonePlayer::~TTonePlayer()
{
    Stop();
}

QString TTonePlayer::ToneFile(const QString &exeFolderPath, ECantaraTone_Type tone)
{
    const int value = static_cast<int>(tone);
    // Tone values 1 to 17 map to files 0 to 16, so tone 5 plays "4.wav"; any other value gives an
    // empty path.
    if (value < 1 || value > kToneCount)
        return QString();
    return QDir(exeFolderPath).filePath(QStringLiteral("resources/Sounds/sounders/%1.wav").arg(value - 1));
}

bool TTonePlayer::Play(ECantaraTone_Type tone)
{
    Stop();
    FLastError.clear();
    if (tone == ECantaraTone_Type::stNONE)
        return true;
    const QString file = ToneFile(tone);
    // An out-of-range tone arrives here with an empty path and fails with just "Missing file: " as
    // the reason.
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        FLastError = QStringLiteral("Missing file: ") + file;
        return false;
    }
    // The sound player checks the media backend and the audio output and says why it cannot play.
    try {
        FPlayer->Open(file);
        FPlayer->Start();
    } catch (const halvec::EProgramError &error) {
        FLastError = error.message();
        return false;
    }
    FCurrentFile = file;
    emit PlayingChanged(true);
    return true;
}

void TTonePlayer::Stop()
{
    FPlayer->Stop();
}

bool TTonePlayer::IsPlaying() const
{
    return FPlayer->Playing();
}

} // namespace zrc
