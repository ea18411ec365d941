// Every input that once crashed, hung or leaked in a fuzz target, fed to that target again:
// tests/data/fuzz/<target>/<input>. A target that runs an input to its end, within the time
// an input may take, has passed it.

#include "fuzz/fuzz_target.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

// What one input may take. Each runs in well under a second in a debug build; the margin is for
// sanitized builds and slow machines, and still catches an input that hangs the window.
constexpr qint64 kInputTimeLimitMs = 10000;

QString InputsFolder(const char *target)
{
    return QStringLiteral(ZRC_TEST_DATA_DIR "/fuzz/") + QString::fromLatin1(target);
}

} // namespace

TEST(FuzzRegressions, EveryTargetRunsTheInputsKeptForIt)
{
    ASSERT_FALSE(zrc::fuzz::Targets().empty());
    for (const zrc::fuzz::SFuzzTarget &target : zrc::fuzz::Targets()) {
        const QDir folder(InputsFolder(target.name));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            SCOPED_TRACE(std::string(target.name) + "/" + name.toStdString());
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray input = file.readAll();
            QElapsedTimer timer;
            timer.start();
            target.body(reinterpret_cast<const uint8_t *>(input.constData()), static_cast<size_t>(input.size()));
            EXPECT_LT(timer.elapsed(), kInputTimeLimitMs);
        }
    }
}

TEST(FuzzRegressions, EveryInputFolderNamesATarget)
{
    const QDir root(QStringLiteral(ZRC_TEST_DATA_DIR "/fuzz"));
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_NE(zrc::fuzz::FindTarget(name.toLatin1().constData()), nullptr) << name.toStdString();
}

TEST(FuzzRegressions, EmptyAndTinyInputsPassEveryTarget)
{
    const uint8_t bytes[] = {0x00, 0x7E, 0x7F, 0x7D, 0xFF, '<', ':'};
    for (const zrc::fuzz::SFuzzTarget &target : zrc::fuzz::Targets()) {
        SCOPED_TRACE(target.name);
        target.body(bytes, 0);
        for (size_t n = 1; n <= sizeof bytes; ++n)
            target.body(bytes, n);
    }
}
