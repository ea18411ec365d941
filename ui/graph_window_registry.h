#pragma once

// The open real-time windows of devices (graph and details windows), counted so that no more
// than kMaxWindows are ever open. The program keeps one registry for all of its windows of
// that kind (Program()), and each installation frame one of its own graph windows; a window
// is counted in both. A window that is closed and freed leaves the registries by itself, so
// a registry never holds a window that is gone.
//
// The count is asked before a window is made (CanOpen): a window the registry would refuse
// is never built, and the caller shows its information instead.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace zrc {

class TGraphWindowRegistry
{
public:
    static constexpr int kMaxWindows = 4;

    TGraphWindowRegistry();
    ~TGraphWindowRegistry();
    TGraphWindowRegistry(const TGraphWindowRegistry &) = delete;
    TGraphWindowRegistry &operator=(const TGraphWindowRegistry &) = delete;

    // Every graph and details window of the program.
    static TGraphWindowRegistry &Program();

    // Whether one more window may be opened.
    bool CanOpen() const { return Count() < kMaxWindows; }
    // Counts the window until it is unregistered or destroyed; false (nothing counted) for a
    // null window or when kMaxWindows are open already. A window counted already stays
    // counted once and gives true.
    bool Register(QWidget *window);
    // Stops counting the window; nothing when it is not counted.
    void Unregister(QWidget *window);
    bool Contains(const QWidget *window) const;
    // Closes and frees every window counted, and forgets them all.
    void CloseAll();
    // The windows open now.
    int Count() const;
    std::vector<QWidget *> Windows() const;
    // The first window the predicate accepts; null when none.
    QWidget *Find(const std::function<bool(QWidget *)> &predicate) const;

private:
    void Prune() const;

    mutable std::vector<QPointer<QWidget>> FWindows;
    // Owns the connections to the windows' destroyed signal: they end with the registry.
    std::unique_ptr<QObject> FContext;
};

} // namespace zrc
