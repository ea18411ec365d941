#include "app_test_support.h"

#include "app/framework/balloon_hint.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace zrc::test {

namespace {

QTemporaryDir *gRoot = nullptr;

class AppTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        gRoot = new QTemporaryDir();
        const QString root = gRoot->path();
        for (const char *folder : {"config", "data", "run", "program"})
            QDir(root).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(root + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/run")).toUtf8());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        const QString source = QStringLiteral(ZRC_SOURCE_DIR) + QStringLiteral("/resources");
        QFile::link(source + QStringLiteral("/language"), root + QStringLiteral("/program/language"));
        QFile::link(source, root + QStringLiteral("/program/resources"));
        QFile::link(source + QStringLiteral("/data"), root + QStringLiteral("/program/data"));
        static int argc = 1;
        static char name[] = "test_app";
        static char *argv[] = {name, nullptr};
        FApplication = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setStyle(new TConsoleStyle());
    }

    void TearDown() override
    {
        delete FApplication;
        FApplication = nullptr;
        delete gRoot;
        gRoot = nullptr;
    }

private:
    QApplication *FApplication = nullptr;
};

[[maybe_unused]] const ::testing::Environment *const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppTestEnvironment());

} // namespace

QString TestRoot()
{
    return gRoot->path();
}

QString ConfigHome()
{
    return TestRoot() + QStringLiteral("/config");
}

QString DataHome()
{
    return TestRoot() + QStringLiteral("/data");
}

QString RuntimeDir()
{
    return TestRoot() + QStringLiteral("/run");
}

QString ProgramExecutable()
{
    return TestRoot() + QStringLiteral("/program/zirvander-console");
}

QString ProgramIniFile()
{
    return ConfigHome() + QStringLiteral("/Zirvander/Zirvander_Console/zirvander-console.ini");
}

void ResetProgramState()
{
    QFile::remove(ProgramIniFile());
}

void WhenModal(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer(qApp);
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, action = std::move(action)]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window appeared";
        }
    });
    timer->start(10);
}

bool WaitUntil(const std::function<bool()> &predicate, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace zrc::test
