#pragma once

// What the application tests share: one QApplication on the offscreen platform, private XDG
// folders for the whole test process, a program folder laid out as the installed program's,
// a way to act on the next modal window, and the texts tab bars and trees show.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QProcess;
class QTabBar;
class QTreeWidget;

namespace zrc::test {

// The process's own temporary root (config, data and runtime folders below it).
QString TestRoot();
QString ConfigHome();
QString DataHome();
QString RuntimeDir();
// A program folder with "language" and "resources" beside a (not existing) executable;
// returns the executable's path.
QString ProgramExecutable();
// The INI file the configuration of ProgramExecutable() reads and writes.
QString ProgramIniFile();
// Removes the INI file and the lock, as before a first start.
void ResetProgramState();

// Calls action with the next modal widget once it is shown (checked every 10 ms for up to
// 10 s); the action must close it. Returns at once.
void WhenModal(std::function<void(QWidget *)> action);
// Waits (processing events) until the predicate holds or timeoutMs passes.
bool WaitUntil(const std::function<bool()> &predicate, int timeoutMs = 5000);

// Types text into the edit in place of what it holds and leaves it, as a user does.
void TypeAndLeave(QLineEdit *edit, const QString &text);

// The tab texts, left to right.
QStringList TabTexts(const QTabBar *tabs);
// The tree as lines of depth-indented texts.
QStringList TreeLines(QTreeWidget *tree);

// Starts this test program again in child, offscreen, with variable set to value and the output
// merged, running only the disabled test named: for what a process settles once, at its start
// (the media backend, the screen's scale).
void StartDisabledTestInChild(QProcess &child, const QString &test, const QString &variable, const QString &value);

} // namespace zrc::test

#include "platform/scripted_user_prompt.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace halvec {
class TApplicationConfiguration;
}

namespace zrc {
class TZRCCore;
}

namespace zrc::test {

// A program folder of its own (the real English file and a small German one), its
// configuration (country 380), the core object made from it, and a scripted prompt.
class CoreFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The English text's translation in the German test language.
    static QString German(const QString &english);

    QTemporaryDir FProgram;
    QTemporaryDir FFiles;
    std::unique_ptr<halvec::TApplicationConfiguration> FConfig;
    zrc::TZRCCore *FCore = nullptr;
    halvec::TScriptedUserPrompt FPrompt;
    std::unique_ptr<halvec::TUserPromptGuard> FGuard;
};

} // namespace zrc::test
