#include "pages/editors/tone_player.h"

#include "ui/media_backend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace zrc {

using halvec::ECantaraTone_Type;

namespace {
constexpr int kToneCount = 17;
}

TTonePlayer::TTonePlayer(const QString &exeFolderPath, QObject *parent) : QObject(parent), FExeFolderPath(exeFolderPath)
{
}

TTonePlayer::~TTonePlayer()
{
    Stop();
}

QString TTonePlayer::ToneFile(const QString &exeFolderPath, ECantaraTone_Type tone)
{
    const int value = static_cast<int>(tone);
    if (value < 1 || value > kToneCount)
        return QString();
    return QDir(exeFolderPath).filePath(QStringLiteral("resources/Sounds/sounders/%1.wav").arg(value - 1));
}

bool TTonePlayer::EnsurePlayer()
{
    if (FPlayer)
        return true;
    if (!MediaBackendAvailable(&FLastError))
        return false;
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        FLastError = QStringLiteral("No audio output");
        return false;
    }
    FPlayer = new QMediaPlayer(this);
    FOutput = new QAudioOutput(this);
    FPlayer->setAudioOutput(FOutput);
    connect(FPlayer, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) { emit PlayingChanged(state == QMediaPlayer::PlayingState); });
    connect(FPlayer, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &text) { FLastError = text; });
    return true;
}

bool TTonePlayer::Play(ECantaraTone_Type tone)
{
    Stop();
    FLastError.clear();
    if (tone == ECantaraTone_Type::stNONE)
        return true;
    const QString file = ToneFile(tone);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        FLastError = QStringLiteral("Missing file: ") + file;
        return false;
    }
    if (!EnsurePlayer())
        return false;
    FCurrentFile = file;
    FPlayer->setSource(QUrl::fromLocalFile(file));
    FPlayer->play();
    return true;
}

void TTonePlayer::Stop()
{
    if (FPlayer && FPlayer->playbackState() != QMediaPlayer::StoppedState)
        FPlayer->stop();
}

bool TTonePlayer::IsPlaying() const
{
    return FPlayer && FPlayer->playbackState() == QMediaPlayer::PlayingState;
}

} // namespace zrc
