/*
 * Creates, once for the whole test process, a temporary root with config, data, runtime and
 * program folders, points the XDG variables at it and makes the one QApplication. Path helpers and
 * small widget helpers build on that root. The global environment's SetUp runs before any test, so
 * every helper that calls TestRoot depends on it. CoreFixture builds a separate program folder for
 * each test, with a reduced German language, and makes the core object from a configuration that
 * points into that folder.
 */
#include "app_test_support.h"

#include "ui/balloon_hint.h"
#include "ui/media_backend.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace zrc::test {

namespace {

// Owned by the environment: made in SetUp and deleted in TearDown. It is null outside that span,
// so TestRoot must not be called before the first test or after the last.
QTemporaryDir *gRoot = nullptr;

// Registered as a global gtest environment, so SetUp runs once before the first test and TearDown
// once after the last.
class AppTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        gRoot = new QTemporaryDir();
        const QString root = gRoot->path();
        for (const char *folder : {"config", "data", "run", "program"})
            QDir(root).mkpath(QString::fromLatin1(folder));
        // The runtime folder is limited to its owner (read, write, execute). Qt warns about an XDG
        // runtime directory that has wider permissions.
        QFile::setPermissions(root + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The variables are set before the QApplication exists, so every configuration and data
        // path the program resolves lands inside the temporary root rather than the user's home.
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/run")).toUtf8());
        // A platform the caller chose is kept; otherwise offscreen is used, so the tests need no
        // display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The tests play and decode through the backend the program chooses.
        ChooseMediaBackend();
        // Symbolic links give the program folder the installed layout without copying the source
        // tree's language, resources and data folders. The executable itself is never created.
        const QString source = QStringLiteral(ZRC_SOURCE_DIR) + QStringLiteral("/resources");
        QFile::link(source + QStringLiteral("/language"), root + QStringLiteral("/program/language"));
        QFile::link(source, root + QStringLiteral("/program/resources"));
        QFile::link(source + QStringLiteral("/data"), root + QStringLiteral("/program/data"));
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // and outlive SetUp.
        static int argc = 1;
        static char name[] = "test_app";
        static char *argv[] = {name, nullptr};
        FApplication = new QApplication(argc, argv);
        // Without this, closing the last dialog in a test would end the application's event loop.
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setStyle(new TConsoleStyle());
    }

    void TearDown() override
    {
        // The application is deleted first, while the folders below the root still exist.
        delete FApplication;
        FApplication = nullptr;
        delete gRoot;
        gRoot = nullptr;
    }

private:
    QApplication *FApplication = nullptr;
};

// Initialising this constant registers the environment during static initialisation, before the
// tests run; the constant itself is never read.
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
    // Only a path: nothing creates this file, but the configuration derives its folders from it.
    return TestRoot() + QStringLiteral("/program/zirvander-console");
}

QString ProgramIniFile()
{
    return ConfigHome() + QStringLiteral("/Zirvander/Zirvander_Console/zirvander-console.ini");
}

void ResetProgramState()
{
    // Only the INI file is removed. When it is already missing, remove returns false, and that is
    // ignored.
    QFile::remove(ProgramIniFile());
}

void WhenModal(std::function<void(QWidget *)> action)
{
    // Parented to the application, so the timer outlives this call and still has an owner if the
    // lambda never deletes it.
    auto *timer = new QTimer(qApp);
    // Generous: on a loaded machine a file dialog can take seconds to appear, and a dialog that
    // shows after the watcher gave up would wait for an answer until the test's own time-out.
    auto deadline = std::make_shared<QDeadlineTimer>(60000);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, action = std::move(action)]() {
        QWidget *modal = QApplication::activeModalWidget();
        // Checking visibility as well as the pointer keeps the action off a modal dialog that
        // exists but is not yet shown.
        if (modal && modal->isVisible()) {
            // The timer is stopped before the action runs. An action that runs its own event loop
            // would otherwise let the timer fire again and act on the same window twice.
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        // On expiry the watcher records a non-fatal failure and removes itself; the code that is
        // blocked waiting still has to end by its own means.
        if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window appeared";
        }
    });
    // start returns at once, so WhenModal must be called before the exec or show that blocks.
    timer->start(10);
}

bool WaitUntil(const std::function<bool()> &predicate, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The predicate is tested before the deadline, so a predicate that already holds returns true
    // even with timeoutMs 0. Each turn processes events for at most 10 ms.
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void TypeAndLeave(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // Select-all followed by Backspace clears the old text through key events, so the edit's
    // change handling sees what a user's keys would cause.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    // The focus-out event is sent directly, so the edit's leave handling runs synchronously before
    // this function returns.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit, &out);
}

QStringList TabTexts(const QTabBar *tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

QStringList TreeLines(QTreeWidget *tree)
{
    QStringList lines;
    // The iterator visits items depth first in display order. Depth comes from climbing the
    // parents, so a grandchild "x" becomes four spaces then "x".
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            ++depth;
        lines << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
    }
    return lines;
}

void StartDisabledTestInChild(QProcess &child, const QString &test, const QString &variable, const QString &value)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child gets this process's environment plus the variable, and always the offscreen
    // platform, whatever this process uses.
    environment.insert(variable, value);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A folder that surely exists: an earlier test of this process may have left the current
    // one removed, and a child cannot start in it.
    child.setWorkingDirectory(QCoreApplication::applicationDirPath());
    // Runs this same test binary. The also-run-disabled flag is needed because the named test is
    // disabled and would otherwise be skipped. No wait is done here; the caller waits on child.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=" + test, "--gtest_also_run_disabled_tests"});
}

} // namespace zrc::test

#include "ui/app_text.h"
#include "app/style_manager.h"

#include "family/application_core.h"

#include "platform/application_configuration.h"

namespace zrc::test {

namespace {

// Only English entries whose text is listed here get a German line; every other key is absent from
// the German file.
const QStringList kGermanTexts{"File", "Open", "Tools", "Help", "File not found"};

} // namespace

QString CoreFixture::German(const QString &english)
{
    // A marked copy of the English text, so an assertion can tell from "DE File" which language
    // supplied a string.
    return QStringLiteral("DE ") + english;
}

void CoreFixture::SetUp()
{
    ResetProgramState();
    const QString language = FProgram.path() + "/language";
    QDir().mkpath(language + "/ENGLISH");
    QDir().mkpath(language + "/DEUTSCH");
    // The whole English folder: the interface texts and the panel texts of every model.
    const QString englishFolder = QString(ZRC_SOURCE_DIR) + "/resources/language/ENGLISH";
    // An ASSERT inside SetUp ends SetUp at the first failed copy, and the test body is then
    // skipped.
    for (const QString &name : QDir(englishFolder).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(englishFolder + '/' + name, language + "/ENGLISH/" + name));
    const QString english = englishFolder + "/ENGLISH.ln1";
    QFile source(english);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The German file begins with the UTF-8 byte-order mark. Each English line has its own mark
    // and outer spaces removed and is split at its first "=". A line without "=", or starting with
    // one, is skipped (eq > 0), so "key=Open" becomes "key=DE Open".
    QByteArray german = "\xEF\xBB\xBF";
    for (const QByteArray &line : source.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).remove(QChar(0xFEFF)).trimmed();
        const qsizetype eq = text.indexOf('=');
        if (eq > 0 && kGermanTexts.contains(text.mid(eq + 1)))
            german += (text.left(eq) + '=' + German(text.mid(eq + 1)) + '\n').toUtf8();
    }
    QFile de(language + "/DEUTSCH/DEUTSCH.ln1");
    ASSERT_TRUE(de.open(QIODevice::WriteOnly));
    de.write(german);
    de.close();
    QFile::link(QString(ZRC_SOURCE_DIR) + "/resources", FProgram.path() + "/resources");
    QFile::link(QString(ZRC_SOURCE_DIR) + "/resources/data", FProgram.path() + "/data");

    // The guard exists before the core, so any prompt raised while the core starts goes to the
    // scripted prompt.
    FGuard = std::make_unique<halvec::TUserPromptGuard>(&FPrompt);
    FConfig = std::make_unique<halvec::TApplicationConfiguration>(FProgram.path() + "/zirvander-console", "1.2.3");
    // Set before Create, so the core is built with this country.
    FConfig->config.Iso3166CountryCode = 380;
    // Create returns a reference to a core that Release ends in TearDown; FCore only borrows it.
    FCore = &TZRCCore::Create(*FConfig);
    SetAppLanguage(&FCore->langMngr());
}

void CoreFixture::TearDown()
{
    // Teardown runs in reverse order: the language pointer is cleared before the core that holds
    // the manager is released, the style is reset, and the prompt guard goes last.
    SetAppLanguage(nullptr);
    TZRCCore::Release();
    FCore = nullptr;
    TStyleManager::SetStyle(TStyleManager::kSystemStyleName);
    FGuard.reset();
}

} // namespace zrc::test
