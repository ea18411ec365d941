/*
 * Plays one sound file at a time through a QMediaPlayer and a QAudioOutput that MakePlayer creates
 * on first need, both as Qt children of this object. Open checks the file and sets it as the
 * source. Start requires an open file and an output device, then rewinds and plays. Failures are
 * thrown as EProgramError. The stopped signal follows every change of the player into the stopped
 * state, whether caused by Stop, by Close or by the sound's own end.
 */
#include "ui/sound_player.h"

#include "ui/media_backend.h"

#include "platform/program_error.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace zrc {

using halvec::EProgramError;

TMediaSoundPlayer::TMediaSoundPlayer(QObject *parent) : TSoundPlayer(parent) {}

TMediaSoundPlayer::~TMediaSoundPlayer() = default;

void TMediaSoundPlayer::MakePlayer()
{
    if (FPlayer)
        return;
    QString why;
    // The backend is checked before any player object exists. On failure FPlayer stays null, so
    // each later call throws the same reason again.
    if (!MediaBackendAvailable(&why))
        throw EProgramError(why);
    // Made on first use: a window that never plays a sound never touches the audio system.
    FPlayer = new QMediaPlayer(this);
    FOutput = new QAudioOutput(this);
    FPlayer->setAudioOutput(FOutput);
    connect(FPlayer, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::StoppedState)
            emit stopped();
    });
}

bool TMediaSoundPlayer::HasFile() const
{
    return !FFileName.isEmpty();
}

void TMediaSoundPlayer::Open(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        throw EProgramError(QStringLiteral("Sound file not found: ") + fileName);
    MakePlayer();
    FPlayer->setSource(QUrl::fromLocalFile(fileName));
    // The name is stored only after the checks pass, so a missing file leaves the previous file
    // and source in place.
    FFileName = fileName;
}

void TMediaSoundPlayer::Start()
{
    if (!HasFile())
        throw EProgramError(QStringLiteral("No sound file is open"));
    if (QMediaDevices::defaultAudioOutput().isNull())
        throw EProgramError(QStringLiteral("No audio output device"));
    MakePlayer();
    // The current default device is set on every Start, so a device change since the last sound is
    // followed.
    FOutput->setDevice(QMediaDevices::defaultAudioOutput());
    // Rewinding lets a repeated Start replay from the beginning.
    FPlayer->setPosition(0);
    FPlayer->play();
    // Only an error the player reports right after play() is thrown here.
    if (FPlayer->error() != QMediaPlayer::NoError)
        throw EProgramError(FPlayer->errorString());
}

void TMediaSoundPlayer::Stop()
{
    // Before the first Open or Start there is no player, and Stop does nothing.
    if (FPlayer)
        FPlayer->stop();
}

void TMediaSoundPlayer::Close()
{
    Stop();
    if (FPlayer)
        FPlayer->setSource(QUrl());
    FFileName.clear();
}

bool TMediaSoundPlayer::Playing() const
{
    return FPlayer && FPlayer->playbackState() == QMediaPlayer::PlayingState;
}

} // namespace zrc
