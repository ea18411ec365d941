#pragma once

// Topics of the screenshot program: each file app/screenshots/*_shots.cpp renders the windows of
// one topic and registers itself with ZRC_SCREENSHOTS; the program runs every topic after its
// own pictures, in the order of their names.

#include <QString>

#include <functional>

class QWidget;

namespace halvec {
class TlanguageMngr;
}

namespace zrc {

class TZRCCore;
class TMainWindow;
class TWidgetUserPrompt;

struct SScreenshotContext
{
    TZRCCore *core = nullptr;
    halvec::TlanguageMngr *lang = nullptr;
    TWidgetUserPrompt *prompt = nullptr;
    // Shows the widget, lets it settle, writes <name>.png and hides it again.
    std::function<void(QWidget &, const QString &)> save;
    // Writes <name>.png of a widget already shown inside its window, as it stands.
    std::function<void(QWidget &, const QString &)> saveShown;
};

using TScreenshotTopic = void (*)(const SScreenshotContext &);

bool RegisterScreenshotTopic(const char *name, TScreenshotTopic topic);

} // namespace zrc

#define ZRC_SCREENSHOTS(name)                                                                                \
    static void ZrcScreenshots_##name(const ::zrc::SScreenshotContext &);                                   \
    [[maybe_unused]] static const bool kZrcScreenshotsRegistered_##name =                                   \
        ::zrc::RegisterScreenshotTopic(#name, &ZrcScreenshots_##name);                                      \
    static void ZrcScreenshots_##name(const ::zrc::SScreenshotContext &shots)
