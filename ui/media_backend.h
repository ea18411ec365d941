#pragma once

// Which of Qt Multimedia's backends plays and decodes the program's sounds. The program asks
// for the FFmpeg backend: on Debian it ships inside Qt Multimedia's own package with the codecs
// it needs (WAV, MP3, WMA), whereas the GStreamer backend crashes the process when GStreamer's
// plugin packages are missing and cannot decode MP3 without more of them. The environment
// variable QT_MEDIA_BACKEND, when set, still names another.
//
// Qt Multimedia ends the whole process when the backend it is told to use cannot be loaded,
// so every player and decoder asks MediaBackendAvailable() before it is made and reports a
// missing backend as it reports a missing sound device.

#include <QString>

namespace zrc {

// Names the FFmpeg backend unless the environment already names one. Call it before the first
// use of Qt Multimedia, best before the application object exists.
void ChooseMediaBackend();

// Whether the multimedia plugin of that backend name can be loaded from Qt's plugin folders;
// false with the reason in why. An empty name stands for any backend.
bool MediaBackendLoadable(const QString &name, QString *why = nullptr);

// MediaBackendLoadable for the backend Qt Multimedia will use, worked out once per process
// (Qt loads its backend once too).
bool MediaBackendAvailable(QString *why = nullptr);

} // namespace zrc
