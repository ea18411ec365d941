#pragma once

// The program's run from start to end: one instance per user, the country at the first
// run, the splash while the core and the main window are built, the saved style, the
// message loop, and at the end the settings written back.

#include <QString>
#include <QStringList>

#include <functional>

namespace halvec {
class IUserPrompt;
}

namespace zrc {

class TfrmMain;

struct TStartupOptions
{
    // The program's executable (its folder holds "language" and "resources"); empty: the
    // running one.
    QString ExeFilePath;
    // Dotted version; empty: the application's.
    QString Version;
    // The prompt the core and the windows ask through; null: message boxes and the keypad.
    halvec::IUserPrompt *Prompt = nullptr;
    // The single-instance lock; empty: the one in the user's runtime folder.
    QString LockPath;
    // SIGTERM, SIGINT and SIGHUP close the main window as the user would.
    bool HandleTerminationSignals = false;
    // Called once the main window is shown (tests drive it from here).
    std::function<void(TfrmMain &)> OnMainWindowShown;
};

enum TStartupExitCode {
    secOK = 0,
    secALREADY_RUNNING = 1,
    secSTART_FAILED = 2,
};

// Needs the QApplication. parameters: the command line after the program's name.
int RunConsole(const QStringList &parameters, const TStartupOptions &options = {});

} // namespace zrc
