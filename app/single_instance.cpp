#include "app/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zrc {

QString TSingleInstanceLock::DefaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + kLockName;
}

TSingleInstanceLock::TSingleInstanceLock(const QString &lockPath) : FPath(lockPath) {}

TSingleInstanceLock::~TSingleInstanceLock()
{
    if (FLock && FHeld)
        FLock->unlock();
}

bool TSingleInstanceLock::TryAcquire()
{
    if (FHeld)
        return true;
    QDir().mkpath(QFileInfo(FPath).absolutePath());
    FLock = std::make_unique<QLockFile>(FPath);
    // A lock is stale only when its process is gone, never because it is old: the program
    // may run for days.
    FLock->setStaleLockTime(0);
    FHeld = FLock->tryLock(0);
    return FHeld;
}

} // namespace zrc
