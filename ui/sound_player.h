#pragma once

// The player of the user-mode sounds and of the sound previews: it opens one sound file,
// starts, stops, tells whether a file is open and signals when the sound ends. The program's
// player plays on the system's default audio output; a machine without one makes Start
// throw, which the callers report as a notice (never a crash). Tests put a recording player
// in its place.

#include <QObject>
#include <QString>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace zrc {

class TSoundPlayer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~TSoundPlayer() override = default;

    // Whether a file is open (also after it stopped playing).
    virtual bool HasFile() const = 0;
    virtual QString FileName() const = 0;
    // Opens the file in place of the one open; throws EProgramError when it cannot.
    virtual void Open(const QString &fileName) = 0;
    // Starts the open file from its beginning; throws EProgramError when it cannot.
    virtual void Start() = 0;
    // Stops playing; the file stays open. Throws EProgramError when it cannot.
    virtual void Stop() = 0;
    // Stops and closes the file.
    virtual void Close() = 0;
    virtual bool Playing() const = 0;

signals:
    // The sound ended or was stopped.
    void stopped();
};

// Qt Multimedia's player on the default audio output.
class TMediaSoundPlayer : public TSoundPlayer
{
    Q_OBJECT

public:
    explicit TMediaSoundPlayer(QObject *parent = nullptr);
    ~TMediaSoundPlayer() override;

    bool HasFile() const override;
    QString FileName() const override { return FFileName; }
    void Open(const QString &fileName) override;
    void Start() override;
    void Stop() override;
    void Close() override;
    bool Playing() const override;

private:
    void MakePlayer();

    QString FFileName;
    QMediaPlayer *FPlayer = nullptr;
    QAudioOutput *FOutput = nullptr;
};

} // namespace zrc
