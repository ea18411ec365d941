#pragma once

// What the application tests share: one QApplication on the offscreen platform, private XDG
// folders for the whole test process, a program folder laid out as the installed program's,
// and a way to act on the next modal window.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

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

} // namespace zrc::test
