#include "ui/media_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>

namespace zrc {

namespace {

constexpr char kBackendVariable[] = "QT_MEDIA_BACKEND";

} // namespace

void ChooseMediaBackend()
{
    if (qEnvironmentVariableIsEmpty(kBackendVariable))
        qputenv(kBackendVariable, "ffmpeg");
}

bool MediaBackendLoadable(const QString &name, QString *why)
{
    QString reason = QStringLiteral("no multimedia plugin was found");
    // Qt Multimedia looks for its backends in the "multimedia" folder of its plugin paths and
    // knows each by the key its plugin declares.
    for (const QString &path : QCoreApplication::libraryPaths()) {
        const QDir folder(path + QStringLiteral("/multimedia"));
        for (const QString &file : folder.entryList(QDir::Files)) {
            QPluginLoader loader(folder.filePath(file));
            const QJsonArray keys = loader.metaData().value(QStringLiteral("MetaData")).toObject()
                                        .value(QStringLiteral("Keys")).toArray();
            // Qt takes the name in its exact letter case.
            if (!name.isEmpty() && !keys.contains(name))
                continue;
            // Loading it here fails just as Qt's own loading would, on a library it lacks.
            if (loader.load())
                return true;
            reason = loader.errorString();
        }
    }
    if (why)
        *why = name.isEmpty() ? reason
                              : QStringLiteral("the multimedia backend \"%1\" cannot be loaded: %2").arg(name, reason);
    return false;
}

bool MediaBackendAvailable(QString *why)
{
    static QString reason;
    static const bool available =
        MediaBackendLoadable(qEnvironmentVariable(kBackendVariable), &reason);
    if (!available && why)
        *why = reason;
    return available;
}

} // namespace zrc
