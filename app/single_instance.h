#pragma once

// One running program per user: a lock file in the user's runtime folder, held for the
// whole run. The lock records the holder's process id, so the lock of a program that
// crashed is recognised as stale and taken over by the next start.

#include <QLockFile>
#include <QString>

#include <memory>

namespace zrc {

class TSingleInstanceLock
{
public:
    static inline const QString kLockName = QStringLiteral("ZirvanderConsole_ExclusionFlag_674.lock");

    // The lock file in the runtime folder ($XDG_RUNTIME_DIR).
    static QString DefaultLockPath();

    explicit TSingleInstanceLock(const QString &lockPath = DefaultLockPath());
    ~TSingleInstanceLock();
    TSingleInstanceLock(const TSingleInstanceLock &) = delete;
    TSingleInstanceLock &operator=(const TSingleInstanceLock &) = delete;

    // True when this process now holds the lock; false when another running process holds
    // it or the lock cannot be created.
    bool TryAcquire();
    bool Held() const { return FHeld; }
    const QString &LockPath() const { return FPath; }

private:
    QString FPath;
    std::unique_ptr<QLockFile> FLock;
    bool FHeld = false;
};

} // namespace zrc
