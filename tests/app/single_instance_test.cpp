/*
 * Checks the single-instance lock file. Its default path sits in the runtime folder. A second
 * TSingleInstanceLock on the same path is refused while the first holds it, and a third succeeds
 * once both are destroyed. A lock file left by a process that has already ended is taken over. The
 * last test writes that file by hand, one field per line: a pid, the program name and the host
 * name.
 */
#include "app/single_instance.h"

#include "app_test_support.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;

TEST(SingleInstance, TheLockLivesInTheRuntimeFolder)
{
    EXPECT_EQ(TSingleInstanceLock::DefaultLockPath(), RuntimeDir() + "/ZirvanderConsole_ExclusionFlag_674.lock");
}

TEST(SingleInstance, ASecondHolderIsRefusedUntilTheFirstEnds)
{
    const QString path = TestRoot() + "/second.lock";
    {
        TSingleInstanceLock first(path);
        ASSERT_TRUE(first.TryAcquire());
        TSingleInstanceLock second(path);
        EXPECT_FALSE(second.TryAcquire());
    }
    // Only now that first and second have left the block and been destroyed does a new holder
    // succeed, which shows that destroying the holder releases the lock.
    TSingleInstanceLock third(path);
    EXPECT_TRUE(third.TryAcquire());
}

TEST(SingleInstance, TheLockOfACrashedProgramIsTakenOver)
{
    // A process that has ended left its lock behind, as a crash would.
    QProcess gone;
    // The true command exits at once, so the pid it had names no living process by the time the
    // lock is tried.
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted());
    // The pid is read before waiting, because QProcess reports 0 once the process is no longer
    // running.
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    const QString path = TestRoot() + "/crashed.lock";
    QFile lockFile(path);
    ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
    lockFile.write(QByteArray::number(deadPid) + "\nzirvander-console\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lockFile.close();

    TSingleInstanceLock next(path);
    EXPECT_TRUE(next.TryAcquire());
}
