/*
 * Starts the built console executable as a child process, inside a temporary home. The XDG config,
 * data and runtime variables point into that home, and Qt uses its offscreen platform. The home is
 * seeded with an ini that holds only a country. The test reads the child's standard error until
 * "main window open" appears, and checks that the lock file exists while the child runs. It then
 * asks the child to end and expects a normal exit with code 0, the lock file gone, and the ini
 * rewritten with the country kept and English added as the language.
 */
#include "app_test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The real program, started as a user's desktop would start it (offscreen here): it must
// open its window and end cleanly, writing its settings, when asked to.
TEST(Smoke, TheProgramOpensItsWindowAndEndsWhenAsked)
{
    QTemporaryDir home;
    const QString config = home.path() + "/config";
    const QString runtime = home.path() + "/run";
    QDir().mkpath(config + "/Zirvander/Zirvander_Console");
    QDir().mkpath(runtime);
    // The runtime folder is limited to its owner, as XDG runtime folders are meant to be.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString ini = config + "/Zirvander/Zirvander_Console/zirvander-console.ini";
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Locale]\nCountry=724\n");
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", config);
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_RUNTIME_DIR", runtime);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(ZRC_CONSOLE_EXECUTABLE, {});
    ASSERT_TRUE(program.waitForStarted(10000));

    QByteArray log;
    // Polls in 50 ms steps and also stops when the child has ended, so a crash at start fails the
    // assertion below with the whole log printed instead of waiting out the 60 seconds.
    const bool opened = zrc::test::WaitUntil(
        [&]() {
            program.waitForReadyRead(50);
            log += program.readAllStandardError();
            return log.contains("main window open") || program.state() == QProcess::NotRunning;
        },
        60000);
    ASSERT_TRUE(opened && log.contains("main window open")) << log.toStdString();
    EXPECT_TRUE(QFile::exists(runtime + "/ZirvanderConsole_ExclusionFlag_674.lock"));

    // On Unix terminate sends SIGTERM, so exit code 0 with a normal exit status shows the program
    // treats the signal as a request to close.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    // The lock file is removed on the way out, so a later start finds no holder.
    EXPECT_FALSE(QFile::exists(runtime + "/ZirvanderConsole_ExclusionFlag_674.lock"));
    QSettings settings(ini, QSettings::IniFormat);
    EXPECT_EQ(settings.value("Locale/Country").toInt(), 724);
    EXPECT_EQ(settings.value("Locale/Language").toString(), "ENGLISH");
}
