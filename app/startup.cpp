/*
 * RunConsole runs the application once, in a fixed order: install a prompt, take the
 * single-instance lock, read the configuration, ask for a country when none is set, build the core
 * and the main window behind the splash, then run an event loop until the window reports Closed.
 * Teardown goes in reverse: the window is detached from the prompt and the core and destroyed, the
 * language is cleared and the core released. Each early failure shows an untranslated message and
 * returns secALREADY_RUNNING or secSTART_FAILED; otherwise the result is secOK.
 */
#include "app/startup.h"

#include "ui/app_identity.h"
#include "ui/app_text.h"
#include "app/country_dialog.h"
#include "ui/balloon_hint.h"
#include "ui/gui_shared.h"
#include "app/main_window.h"
#include "app/help_window.h"
#include "app/single_instance.h"
#include "app/splash.h"
#include "app/style_manager.h"
#include "app/termination_signals.h"
#include "app/widget_user_prompt.h"

#include "family/application_core.h"

#include "platform/application_configuration.h"
#include "platform/language_mngr.h"
#include "platform/program_error.h"
#include "platform/scripted_user_prompt.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <memory>

Q_LOGGING_CATEGORY(lcStartup, "zrc.startup")

namespace zrc {

using namespace halvec;

namespace {

void ShowPlainMessage(const QString &text)
{
    // The caption is the application's display name, with a single OK button.
    TranslatedMessageDlg(mtCustom, QApplication::applicationDisplayName(), text, mbOK, mbOK, nullptr);
}

void ApplyConsoleStyle()
{
    // The console style is installed only when a different style is active, so an existing one is
    // kept.
    if (!qobject_cast<TConsoleStyle *>(QApplication::style()))
        QApplication::setStyle(new TConsoleStyle());
}

} // namespace

int RunConsole(const QStringList &parameters, const TStartupOptions &options)
{
    // A widget prompt is created and owned here only when the options supply none.
    std::unique_ptr<TWidgetUserPrompt> widgetPrompt;
    IUserPrompt *prompt = options.Prompt;
    if (!prompt) {
        widgetPrompt = std::make_unique<TWidgetUserPrompt>();
        prompt = widgetPrompt.get();
    }
    TUserPromptGuard promptGuard(prompt);

    // An empty LockPath in the options means the default lock file.
    TSingleInstanceLock lock(options.LockPath.isEmpty() ? TSingleInstanceLock::DefaultLockPath() : options.LockPath);
    if (!lock.TryAcquire()) {
        // Nothing else exists yet, so the text cannot be translated; nothing is written.
        ShowPlainMessage(QStringLiteral("Application Already Running"));
        return secALREADY_RUNNING;
    }

    std::unique_ptr<TApplicationConfiguration> config;
    try {
        // An empty executable path or version in the options falls back to the application's own.
        const QString exe = options.ExeFilePath.isEmpty() ? QApplication::applicationFilePath() : options.ExeFilePath;
        const QString version = options.Version.isEmpty() ? QApplication::applicationVersion() : options.Version;
        config = std::make_unique<TApplicationConfiguration>(exe, version);
    } catch (const EProgramError &error) {
        ShowPlainMessage(error.message());
        return secSTART_FAILED;
    }
    config->config.CompanyName = kCompanyName;
    config->config.CompanyWebSite = kCompanyWebSite;
    config->config.ApplicationWebSite = ProductHomePage(config->config.Iso3166CountryCode);

    // A country code of 0 opens the country dialog; cancelling it, or accepting it without a
    // choice, leaves the code at 0.
    if (config->config.Iso3166CountryCode == 0) {
        TFrmCountryCode countryDialog;
        if (countryDialog.exec() == QDialog::Accepted && countryDialog.CountryChosen())
            config->config.Iso3166CountryCode = countryDialog.CountryCode();
    }

    int exitCode = secOK;
    TZRCCore *core = nullptr;
    std::unique_ptr<TfrmMain> mainWindow;
    {
        // The splash lives only in this block. On failure it is freed before the message so the
        // stay-on-top window does not cover it; otherwise it goes when the block ends.
        auto splash = std::make_unique<TfrmSplash>();
        splash->ShowNow();
        try {
            core = &TZRCCore::Create(*config);
            SetAppLanguage(&core->langMngr());
            ApplyConsoleStyle();
            TBalloonHint::Instance().SetHideTimeout(config->config.TooltipDuration_ms.toInt());
            TBalloonHint::Instance().Install();
            TStyleManager::SetStyle(config->config.StyleActive);
            mainWindow = std::make_unique<TfrmMain>(*core, parameters);
            TguiShared::Instance().LoadPicturesLibrary(
                TguiShared::DefaultPicturesFolder(config->config.exeFolderPath));
        } catch (const EProgramError &error) {
            splash.reset();
            ShowPlainMessage(error.message());
            exitCode = secSTART_FAILED;
        }
    }

    // A failed start leaves mainWindow null, so only the cleanup below runs.
    if (mainWindow) {
        core->SetMainForm(mainWindow.get());
        if (widgetPrompt)
            widgetPrompt->SetMainWindow(mainWindow.get());
        if (widgetPrompt)
            QObject::connect(widgetPrompt.get(), &TWidgetUserPrompt::BusyChanged, mainWindow.get(),
                             [window = mainWindow.get()]() { window->UpdateMenuEnabling(); });
        std::unique_ptr<TTerminationSignals> signalWatch;
        if (options.HandleTerminationSignals) {
            signalWatch = std::make_unique<TTerminationSignals>();
            // A signal during a load or a save closes the window once the operation has ended.
            QObject::connect(signalWatch.get(), &TTerminationSignals::TerminationRequested, mainWindow.get(),
                             &TfrmMain::RequestClose);
        }
        QEventLoop loop;
        // A queued connection makes the loop quit only after the Closed emission has returned.
        QObject::connect(mainWindow.get(), &TfrmMain::Closed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        mainWindow->show();
        qCInfo(lcStartup) << "main window open";
        if (options.OnMainWindowShown) {
            TfrmMain *window = mainWindow.get();
            // With a zero delay the hook runs once the event loop has started. options is captured
            // by reference, which holds because the loop runs inside this call.
            QTimer::singleShot(0, window, [window, &options]() { options.OnMainWindowShown(*window); });
        }
        loop.exec();
        // The window is detached from the prompt and the core before it is destroyed.
        if (widgetPrompt)
            widgetPrompt->SetMainWindow(nullptr);
        core->SetMainForm(nullptr);
        mainWindow.reset();
    }

    // The language is cleared before the core that owns it is released.
    SetAppLanguage(nullptr);
    // Freeing the core writes the settings and the wire database back and frees the open
    // installations; a start that failed before the core existed writes nothing.
    if (core)
        TZRCCore::Release();
    return exitCode;
}

} // namespace zrc
