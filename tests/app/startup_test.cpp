/*
 * Drives RunConsole, the program's start sequence, inside the test process. Options builds its
 * inputs: the test program's executable path, a version, a TScriptedUserPrompt that records every
 * message box instead of showing it, and a lock path of its own. Each test resets or seeds the ini
 * first. It then hooks in through WhenModal for the country dialog and through OnMainWindowShown
 * for the main window, which it closes so that RunConsole can return its status code. The last two
 * tests check the splash window on its own.
 */
#include "app/startup.h"

#include "app/country_dialog.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "app/splash.h"

#include "app_test_support.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"

#include "platform/scripted_user_prompt.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <csignal>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// The lock path differs from DefaultLockPath, so these runs and the single-instance tests use
// separate lock files.
TStartupOptions Options(TScriptedUserPrompt &prompt)
{
    TStartupOptions options;
    options.ExeFilePath = ProgramExecutable();
    options.Version = "2.3.4";
    options.Prompt = &prompt;
    options.LockPath = RuntimeDir() + "/startup-test.lock";
    return options;
}

// Wipes the program state before writing, so the run starts from the given ini text alone. A
// failing ASSERT here returns from this helper only, not from the calling test.
void WriteIni(const QString &content)
{
    ResetProgramState();
    QFile ini(ProgramIniFile());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).absolutePath()));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(content.toUtf8());
}

// Returns null when no top-level entry matches exactly, and the first entry when several do.
QTreeWidgetItem *CountryItem(QTreeWidget *list, const QString &name)
{
    const QList<QTreeWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST(Startup, FirstStartAsksTheCountryAndWritesTheIni)
{
    ResetProgramState();
    TScriptedUserPrompt prompt;
    TStartupOptions options = Options(prompt);
    bool windowShown = false;
    bool countryAsked = false;
    // Runs once the country dialog is up as a modal widget. The checks below require it to be a
    // TFrmCountryCode that lists 242 countries, with Afghanistan first.
    WhenModal([&countryAsked](QWidget *modal) {
        auto *dialog = qobject_cast<TFrmCountryCode *>(modal);
        ASSERT_NE(dialog, nullptr);
        countryAsked = true;
        QTreeWidget *list = dialog->Countries();
        EXPECT_EQ(list->topLevelItemCount(), 242);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "Afghanistan");
        EXPECT_FALSE(dialog->OkButton()->isEnabled());
        // No way out without a country.
        dialog->close();
        dialog->reject();
        EXPECT_TRUE(dialog->isVisible());
        // The OK button follows the current selection: entry 0 enables it, and clearing the
        // selection disables it again.
        list->setCurrentItem(list->topLevelItem(0));
        EXPECT_TRUE(dialog->OkButton()->isEnabled()) << "the first entry counts too";
        list->clearSelection();
        EXPECT_FALSE(dialog->OkButton()->isEnabled());
        list->setCurrentItem(CountryItem(list, "Italy"));
        // Picking Italy gives country code 380, which must later show up in the ini.
        EXPECT_EQ(dialog->CountryCode(), 380);
        dialog->OkButton()->click();
    });
    // Closing the window from this hook ends the event loop, which is what lets RunConsole return.
    options.OnMainWindowShown = [&windowShown](TfrmMain &window) {
        windowShown = true;
        // Version 2.3.4 appears in the title as v02.03.04, each part padded to two digits.
        EXPECT_EQ(window.windowTitle(), "Zirvander_ZR640(ZR652_ZR674_ZR687)_Console v02.03.04");
        window.close();
    };
    EXPECT_EQ(RunConsole({}, options), secOK);
    EXPECT_TRUE(countryAsked);
    EXPECT_TRUE(windowShown);
    // A clean first start shows no message box through the prompt.
    EXPECT_TRUE(prompt.Dialogs().empty());

    // The ini now holds the chosen country, with English as the language and Windows as the style.
    QSettings ini(ProgramIniFile(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Locale/Country").toInt(), 380);
    EXPECT_EQ(ini.value("Locale/Language").toString(), "ENGLISH");
    EXPECT_EQ(ini.value("Appearence/Style").toString(), "Windows");
}

TEST(Startup, WithACountryNoQuestionIsAsked)
{
    // The seeded style and tooltip values let the test check that a run keeps what the ini already
    // holds.
    WriteIni("[Locale]\nCountry=826\n[Appearence]\nStyle=Cyan Night\nTooltips=2000\n");
    TScriptedUserPrompt prompt;
    TStartupOptions options = Options(prompt);
    bool modalSeen = false;
    options.OnMainWindowShown = [&modalSeen](TfrmMain &window) {
        // Checked while the main window is shown; null means no country dialog is open at that
        // point.
        modalSeen = QApplication::activeModalWidget() != nullptr;
        window.close();
    };
    EXPECT_EQ(RunConsole({}, options), secOK);
    EXPECT_FALSE(modalSeen);
    QSettings ini(ProgramIniFile(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Locale/Country").toInt(), 826);
    EXPECT_EQ(ini.value("Appearence/Style").toString(), "Cyan Night");
    EXPECT_EQ(ini.value("Appearence/Tooltips").toString(), "2000");
}

TEST(Startup, ASecondInstanceEndsWithItsMessageAndTouchesNothing)
{
    ResetProgramState();
    TScriptedUserPrompt prompt;
    TStartupOptions options = Options(prompt);
    bool windowShown = false;
    options.OnMainWindowShown = [&windowShown](TfrmMain &) { windowShown = true; };

    // Holding a lock on the same path as the options makes RunConsole see another instance.
    TSingleInstanceLock running(options.LockPath);
    ASSERT_TRUE(running.TryAcquire());
    // Even with a file named on the command line, the run stops at the lock.
    EXPECT_EQ(RunConsole({"-usr", "x.zri"}, options), secALREADY_RUNNING);

    EXPECT_FALSE(windowShown);
    ASSERT_EQ(prompt.Dialogs().size(), 1u);
    EXPECT_EQ(prompt.Dialogs().front().Text, "Application Already Running");
    EXPECT_TRUE(prompt.Dialogs().front().ButtonCaptions.isEmpty()) << "no language manager exists yet";
    // The refused run ended before writing any settings, so no ini exists.
    EXPECT_FALSE(QFile::exists(ProgramIniFile()));
    // The refused run leaves the other holder's lock in place.
    EXPECT_TRUE(running.Held());
}

TEST(Startup, AMissingLanguageFolderEndsTheStartWithAMessage)
{
    WriteIni("[Locale]\nCountry=380\n");
    TScriptedUserPrompt prompt;
    TStartupOptions options = Options(prompt);
    // An executable path inside a folder that does not exist leaves the start no language folder
    // to find.
    options.ExeFilePath = TestRoot() + "/nowhere/zirvander-console";
    EXPECT_EQ(RunConsole({}, options), secSTART_FAILED);
    ASSERT_EQ(prompt.Dialogs().size(), 1u);
    EXPECT_EQ(prompt.Dialogs().front().Text, "Critical: Default Language Resource not found");
}

TEST(Startup, ATerminationSignalDuringALoadClosesTheWindowOnceTheLoadEnds)
{
    WriteIni("[Locale]\nCountry=380\n");
    TScriptedUserPrompt prompt;
    // The close question is answered No; the boxes of the save and the load need no answer.
    prompt.SetFallbackDialogAnswer(mrNo);
    TStartupOptions options = Options(prompt);
    // Without this option the SIGTERM raised below would not be handled by the console.
    options.HandleTerminationSignals = true;
    bool raised = false;
    bool stillOpen = false;
    bool closedBusy = true;
    const QString file = TestRoot() + "/signal.zri";
    // Makes a new installation from the first managed configuration, saves it to a file and closes
    // it, so that there is a file to load.
    options.OnMainWindowShown = [&](TfrmMain &window) {
        const TZRPanelConfigurationElement &row = *ManagedConfigurations().Items().front();
        ASSERT_TRUE(window.NewInstallation(row));
        ASSERT_TRUE(window.SaveToXml(0, file));
        ASSERT_TRUE(window.CloseInstallation(false));
        // A zero-interval timer fires on every pass of the event loop. It raises SIGTERM only on
        // the first pass where the window is busy, which is during the load, and stops itself so
        // the signal comes once.
        auto *signal = new QTimer(&window);
        QObject::connect(signal, &QTimer::timeout, &window, [&window, signal, &raised]() {
            if (!window.Busy())
                return;
            signal->stop();
            raised = true;
            ::raise(SIGTERM);
        });
        signal->start(0);
        // Records Busy at the moment the window reports Closed. It starts true, so a window that
        // never closes fails the check below.
        QObject::connect(&window, &TfrmMain::Closed, &window, [&window, &closedBusy]() { closedBusy = window.Busy(); });
        // Should the signal be lost, the test still ends; generous, as a loaded machine may
        // take seconds over the load the signal waits for.
        QTimer::singleShot(30000, &window, [&window, &stillOpen]() {
            stillOpen = true;
            window.close();
        });
        // Opening through the dropped-file name starts the load without any file chooser.
        window.SetDroppedFileName(file);
        window.ActOpenInstallationFile();
    };
    EXPECT_EQ(RunConsole({}, options), secOK);
    EXPECT_TRUE(raised) << "the signal came while the file loaded";
    EXPECT_FALSE(stillOpen) << "the signal closed the window once the load had ended";
    EXPECT_FALSE(closedBusy);
    // Looks through every recorded box for the usual close question.
    bool asked = false;
    for (const TMessageDialogRequest &dialog : prompt.Dialogs())
        asked = asked || dialog.Text.startsWith("Do you want to save the installation");
    EXPECT_TRUE(asked) << "the close question as usual";
}

TEST(Splash, ShowsOurPictureAtOnceAndReturns)
{
    TfrmSplash splash;
    // ShowNow must leave the splash visible, with its picture, at the fixed size and on top, all
    // before it returns.
    splash.ShowNow();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.HasPicture());
    EXPECT_EQ(splash.size(), QSize(TfrmSplash::kWidth, TfrmSplash::kHeight));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(Splash, ShownAnyWayItShowsThePicture)
{
    // The screenshot tool shows it as any window is shown.
    TfrmSplash splash;
    splash.show();
    QApplication::processEvents();
    EXPECT_TRUE(splash.HasPicture());
    // Grabbing renders the widget as shown, so transparent areas mark what was not drawn.
    const QImage image = splash.grab().toImage();
    int drawn = 0;
    // Samples every fourth pixel in both directions, one pixel in 16. For a 400 by 300 image that
    // gives 7500 samples against a threshold of 400*300/16/10 = 750.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (qAlpha(image.pixel(x, y)) != 0)
                ++drawn;
    EXPECT_GT(drawn, image.width() * image.height() / 16 / 10) << "a tenth of the splash is drawn at least";
}
