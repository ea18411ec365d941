/*
 * Tests the main window: its caption and minimum size, the progress bar in the status bar,
 * language and style switching saved into the configuration, and file opening from the command
 * line, drag-and-drop and the dropped file name. RecordingMain overrides OpenInstallationFile so
 * that opens are recorded rather than performed. It also checks that each open happens while the
 * window is busy. ExistingFile creates empty files in the fixture's temporary directory, so the
 * window's existence checks pass.
 */
#include "app/main_window.h"

#include "ui/app_text.h"
#include "app/help_window.h"
#include "app/style_manager.h"

#include "app_test_support.h"

#include "platform/application_configuration.h"
#include "family/application_core.h"
#include "platform/language_mngr.h"
#include "platform/scripted_user_prompt.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QStyle>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Records what the window asks to open instead of opening it.
class RecordingMain : public TfrmMain
{
public:
    using TfrmMain::TfrmMain;
    // The paths the window asked to open, in call order.
    QStringList Opened;

protected:
    bool OpenInstallationFile(const QString &fileName) override
    {
        EXPECT_TRUE(Busy()) << "every open runs inside the busy guard";
        Opened.append(fileName);
        return true;
    }
};

class MainWindowTest : public CoreFixture
{
protected:
    QString ExistingFile(const QString &name)
    {
        const QString path = FFiles.path() + '/' + name;
        QFile f(path);
        // Opening for writing creates an empty file. Its content does not matter, since opens are
        // only recorded.
        f.open(QIODevice::WriteOnly);
        return path;
    }
};

} // namespace

TEST_F(MainWindowTest, CaptionSizeAndEmptyState)
{
    TfrmMain window(*FCore);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Zirvander_ZR640(ZR652_ZR674_ZR687)_Console v01.02.03");
    // A resize below the minimum size is clamped to at least 320 by 200.
    window.resize(100, 50);
    EXPECT_GE(window.width(), 320);
    EXPECT_GE(window.height(), 200);
    EXPECT_FALSE(window.LogoImage()->pixmap().isNull()) << "the logo shows while no installation is open";
    EXPECT_TRUE(window.LogoImage()->isVisible());
    EXPECT_FALSE(window.Installations()->isVisible());

    // With no installation open, only New and Open are enabled.
    window.UpdateFileMenu();
    EXPECT_TRUE(window.NewAction()->isEnabled());
    EXPECT_TRUE(window.OpenAction()->isEnabled());
    EXPECT_FALSE(window.SaveAction()->isEnabled());
    EXPECT_FALSE(window.SaveAsAction()->isEnabled());
    EXPECT_FALSE(window.CloseAction()->isEnabled());
}

TEST_F(MainWindowTest, ProgressBarInTheStatusBar)
{
    TfrmMain window(*FCore);
    window.resize(800, 400);
    window.show();
    // 800 divided by 4 gives 200.
    EXPECT_EQ(window.ProgressBar()->width(), 200) << "a quarter of the window";
    window.ResetPb(4);
    window.ShowPb();
    EXPECT_TRUE(window.ProgressBar()->isVisible());
    window.IncrementPb(1, "Loading Installation: ", "Reading Data...");
    EXPECT_EQ(window.ProgressBar()->value(), 1);
    // The caption is shown bold and then followed by a space. An empty caption leaves " Done", and
    // a step of 0 keeps the value at 1.
    EXPECT_EQ(window.StatusText()->text(), "<b>Loading Installation: </b> Reading Data...");
    window.IncrementPb(0, "", "Done");
    EXPECT_EQ(window.ProgressBar()->value(), 1);
    EXPECT_EQ(window.StatusText()->text(), " Done");
    window.HidePb();
    EXPECT_FALSE(window.ProgressBar()->isVisible());
    // Hiding the bar also clears the status text.
    EXPECT_TRUE(window.StatusText()->text().isEmpty());
}

TEST_F(MainWindowTest, LanguageSwitchTranslatesTheMenusAndIsRemembered)
{
    TfrmMain window(*FCore);
    ASSERT_EQ(window.LanguageMenu()->actions().size(), 2);
    EXPECT_TRUE(window.LanguageMenu()->actions().at(0)->isChecked());
    EXPECT_EQ(window.FileMenu()->title(), "&File");

    // Entry 1 is German, which is stored in the configuration as "DEUTSCH".
    ASSERT_TRUE(window.SwitchLanguage(1));
    EXPECT_EQ(window.FileMenu()->title(), "&" + German("File"));
    EXPECT_EQ(window.OpenAction()->text(), German("Open"));
    EXPECT_EQ(FConfig->config.Language, "DEUTSCH");
    EXPECT_TRUE(window.LanguageMenu()->actions().at(1)->isChecked());

    // A language whose file has gone cannot be set: an error, and nothing else changes.
    QFile::remove(FProgram.path() + "/language/ENGLISH/ENGLISH.ln1");
    EXPECT_FALSE(window.SwitchLanguage(0));
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs().front().Text, "Unable to set ENGLISH language");
    EXPECT_EQ(FConfig->config.Language, "DEUTSCH");
    EXPECT_TRUE(window.LanguageMenu()->actions().at(1)->isChecked());
}

TEST_F(MainWindowTest, StyleSwitch)
{
    TfrmMain window(*FCore);
    const QList<QAction *> items = window.SkinMenu()->actions();
    // Eleven skins are listed, and the first, Windows, is checked by default.
    ASSERT_EQ(items.size(), 11);
    EXPECT_EQ(items.first()->text(), "Windows");
    EXPECT_TRUE(items.first()->isChecked());

    ASSERT_TRUE(window.SwitchStyle("Sapphire Kamri"));
    EXPECT_EQ(FConfig->config.StyleActive, "Sapphire Kamri");
    // Any other style installs an application style sheet. Switching back to Windows clears it
    // again.
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    for (QAction *item : items)
        EXPECT_EQ(item->isChecked(), item->text() == "Sapphire Kamri");

    // An unknown style name raises an error and changes neither the configuration nor the active
    // style.
    EXPECT_FALSE(window.SwitchStyle("No Such Style"));
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs().front().DlgType, mtError);
    EXPECT_EQ(FConfig->config.StyleActive, "Sapphire Kamri");
    EXPECT_EQ(TStyleManager::ActiveStyleName(), "Sapphire Kamri");

    ASSERT_TRUE(window.SwitchStyle("Windows"));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(MainWindowTest, CommandLineOpensItsFilesInOrderOnceTheWindowShows)
{
    const QString usr = ExistingFile("usr.zri");
    const QString second = ExistingFile("second.xml");
    // Nothing opens until the window is shown. The -usr file opens before the plain file argument,
    // whatever their order on the command line. The missing path gives one warning and is skipped.
    RecordingMain window(*FCore, {second, "-pnl", "2", "-usr", usr, "/missing/file.zri"});
    EXPECT_TRUE(window.Opened.isEmpty());
    window.show();
    // Opening happens once the first run ends, so the test polls until FirstRun turns false.
    ASSERT_TRUE(WaitUntil([&window]() { return !window.FirstRun(); }));
    EXPECT_EQ(window.Opened, QStringList({usr, second}));
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs().front().Text, "File not found\n/missing/file.zri");
    EXPECT_EQ(FPrompt.Dialogs().front().DlgType, mtWarning);
    EXPECT_TRUE(window.DroppedFileName().isEmpty());
}

TEST_F(MainWindowTest, UsrWithoutAFileReportsIt)
{
    // When "/USR" is followed by another option instead of a file, the warning shows an empty path
    // and nothing opens.
    RecordingMain window(*FCore, {"/USR", "-other"});
    window.show();
    ASSERT_TRUE(WaitUntil([&window]() { return !window.FirstRun(); }));
    EXPECT_TRUE(window.Opened.isEmpty());
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs().front().Text, "File not found\n");
}

TEST_F(MainWindowTest, DroppedFilesOpenOneAfterTheOther)
{
    RecordingMain window(*FCore);
    window.show();
    // Extensions of either case are accepted: .zri, .ZRI and .xml.
    const QStringList files{ExistingFile("a.zri"), ExistingFile("b.ZRI"), ExistingFile("c.xml")};
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(file));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    // Dropped files open in drop order, and the busy flag is cleared afterwards.
    EXPECT_EQ(window.Opened, files);
    EXPECT_FALSE(window.Busy());
}

TEST_F(MainWindowTest, NothingOpensWhileBusy)
{
    RecordingMain window(*FCore);
    // While the window is busy, opening is blocked and the File menu is disabled.
    window.SetBusy(true);
    window.SetDroppedFileName(ExistingFile("a.zri"));
    window.ActOpenInstallationFile();
    EXPECT_TRUE(window.Opened.isEmpty());
    EXPECT_FALSE(window.FileMenu()->menuAction()->isEnabled());
    window.SetBusy(false);
    EXPECT_TRUE(window.FileMenu()->menuAction()->isEnabled());
}

TEST_F(MainWindowTest, HelpShowsOurOwnPages)
{
    TfrmMain window(*FCore);
    window.HelpAction()->trigger();
    ASSERT_NE(window.HelpWindow(), nullptr);
    EXPECT_TRUE(window.HelpWindow()->isVisible());
    // The help browser starts from the bundled resource index page.
    EXPECT_EQ(window.HelpWindow()->Browser()->source(), QUrl("qrc:/help/index.html"));
    EXPECT_TRUE(window.HelpWindow()->Browser()->toPlainText().contains("Contents"));
    // Every page the contents link to is there.
    for (const char *page : {"installations.html", "window.html", "command-line.html", "settings.html",
                             "languages.html"}) {
        // Each page the index links to exists as a resource.
        EXPECT_TRUE(QFile::exists(QString(":/help/") + page)) << page;
    }
}
