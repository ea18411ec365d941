#pragma once

// Plays the preview of a sounder tone. The previews are the program's own generated sound
// files, shipped in "resources/Sounds/sounders" beside the executable (file n-1 for tone n).
// They play through the program's sound player, as the user-mode sounds do. A machine without
// an audio output, or a missing file, makes Play return false with the reason in LastError;
// nothing is thrown.

#include "platform/panel_enums.h"

#include <QObject>
#include <QString>

namespace zrc {

class TMediaSoundPlayer;

class TTonePlayer : public QObject
{
    Q_OBJECT

public:
    // exeFolderPath: the program's folder, with or without the trailing separator.
    explicit TTonePlayer(const QString &exeFolderPath, QObject *parent = nullptr);
    ~TTonePlayer() override;

    // The preview file of a tone; empty for stNONE and for values beyond the table.
    static QString ToneFile(const QString &exeFolderPath, halvec::ECantaraTone_Type tone);
    QString ToneFile(halvec::ECantaraTone_Type tone) const { return ToneFile(FExeFolderPath, tone); }

    // Stops what plays and starts the tone's preview. stNONE plays nothing and returns true.
    bool Play(halvec::ECantaraTone_Type tone);
    void Stop();
    bool IsPlaying() const;
    // The file last started, empty when none.
    const QString &CurrentFile() const { return FCurrentFile; }
    const QString &LastError() const { return FLastError; }

signals:
    void PlayingChanged(bool playing);

private:
    QString FExeFolderPath;
    QString FCurrentFile;
    QString FLastError;
    TMediaSoundPlayer *FPlayer = nullptr;
};

} // namespace zrc
