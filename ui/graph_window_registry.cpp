/*
 * Keeps the program-wide list of open graph windows as QPointers, so a freed window reads as null
 * and is pruned before each query. Register adds a window only when CanOpen allows it, and removes
 * the window again on its destroyed signal. Unregister and CloseAll drop that connection first.
 * The connections use FContext as their context object, so they end together with the registry.
 */
#include "ui/graph_window_registry.h"

#include <algorithm>

namespace zrc {

TGraphWindowRegistry::TGraphWindowRegistry() : FContext(std::make_unique<QObject>()) {}

TGraphWindowRegistry::~TGraphWindowRegistry() = default;

TGraphWindowRegistry &TGraphWindowRegistry::Program()
{
    // One registry for the whole program, created on first use.
    static TGraphWindowRegistry registry;
    return registry;
}

void TGraphWindowRegistry::Prune() const
{
    FWindows.erase(std::remove_if(FWindows.begin(), FWindows.end(), [](const QPointer<QWidget> &w) { return !w; }),
                   FWindows.end());
}

bool TGraphWindowRegistry::Register(QWidget *window)
{
    if (!window)
        return false;
    // A window already listed counts as registered, even when no new window could be opened.
    if (Contains(window))
        return true;
    if (!CanOpen())
        return false;
    FWindows.emplace_back(window);
    // The receiver is FContext, so Unregister and CloseAll can disconnect exactly this handler by
    // window and context.
    QObject::connect(window, &QObject::destroyed, FContext.get(), [this](QObject *gone) {
        FWindows.erase(std::remove_if(FWindows.begin(), FWindows.end(),
                                      [gone](const QPointer<QWidget> &w) { return !w || w.data() == gone; }),
                       FWindows.end());
    });
    return true;
}

void TGraphWindowRegistry::Unregister(QWidget *window)
{
    if (!window)
        return;
    QObject::disconnect(window, &QObject::destroyed, FContext.get(), nullptr);
    FWindows.erase(std::remove_if(FWindows.begin(), FWindows.end(),
                                  [window](const QPointer<QWidget> &w) { return !w || w.data() == window; }),
                   FWindows.end());
}

bool TGraphWindowRegistry::Contains(const QWidget *window) const
{
    Prune();
    return window && std::any_of(FWindows.begin(), FWindows.end(),
                                 [window](const QPointer<QWidget> &w) { return w.data() == window; });
}

void TGraphWindowRegistry::CloseAll()
{
    Prune();
    std::vector<QPointer<QWidget>> windows;
    // The list is emptied before any window closes, so handlers run during close see an empty
    // registry and never touch the vector being walked.
    windows.swap(FWindows);
    for (const QPointer<QWidget> &window : windows) {
        if (!window)
            continue;
        // Disconnected first so that freeing the window does not call back into the list.
        QObject::disconnect(window, &QObject::destroyed, FContext.get(), nullptr);
        window->close();
        // close() may have freed it already, or only asked for it later: it goes now.
        delete window.data();
    }
}

int TGraphWindowRegistry::Count() const
{
    Prune();
    return static_cast<int>(FWindows.size());
}

std::vector<QWidget *> TGraphWindowRegistry::Windows() const
{
    Prune();
    std::vector<QWidget *> out;
    // All entries are live here, because Prune ran just before.
    for (const QPointer<QWidget> &window : FWindows)
        out.push_back(window.data());
    return out;
}

QWidget *TGraphWindowRegistry::Find(const std::function<bool(QWidget *)> &predicate) const
{
    Prune();
    for (const QPointer<QWidget> &window : FWindows)
        if (window && predicate(window.data()))
            return window.data();
    return nullptr;
}

} // namespace zrc
