// Renders the program's windows and dialogs offscreen into PNG files, so that anyone can
// look at them without a display: zirvander-screenshots <folder>.

#include "ui/app_text.h"
#include "app/country_dialog.h"
#include "ui/about_dialog.h"
#include "ui/balloon_hint.h"
#include "ui/gui_shared.h"
#include "ui/media_backend.h"
#include "app/new_panel_dialog.h"
#include "ui/pwd_keypad.h"
#include "app/help_window.h"
#include "app/installation_frame.h"
#include "app/main_window.h"
#include "app/options_dialog.h"
#include "app/screenshots/screenshot_registry.h"
#include "app/splash.h"
#include "app/style_manager.h"
#include "app/widget_user_prompt.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"

#include "platform/application_configuration.h"
#include "platform/language_mngr.h"
#include "platform/scripted_user_prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTabWidget>
#include <QTextStream>
#include <QTreeWidget>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace halvec;
using namespace zrc;

namespace {

// Absolute output folder, set once in main before any picture is saved; every PNG path is built
// from it.
QString gFolder;
// Number of PNG files actually written; main returns 0 only when it is above zero.
int gCount = 0;

// A widget that is already shown inside its window, as it stands.
void SaveShown(QWidget &widget, const QString &name)
{
    // Five rounds of event processing let pending layout and paint events run before the grab.
    // Nothing is shown or hidden here, so the caller must already have shown the window that holds
    // the widget.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    // For example, folder "/tmp/shots" and name "01-splash" give "/tmp/shots/01-splash.png".
    const QString path = gFolder + QLatin1Char('/') + name + QStringLiteral(".png");
    // grab() renders the widget into a pixmap and save() picks PNG from the suffix; a failed write
    // is reported on stderr, is not counted and does not stop the run.
    if (widget.grab().save(path)) {
        ++gCount;
        QTextStream(stdout) << path << '\n';
    } else {
        QTextStream(stderr) << "cannot write " << path << '\n';
    }
}

// Used for windows and dialogs that stand alone: the widget is shown, allowed to settle, grabbed
// and hidden again, so a later Save of the same window shows it afresh.
void Save(QWidget &widget, const QString &name)
{
    widget.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString path = gFolder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (widget.grab().save(path)) {
        ++gCount;
        QTextStream(stdout) << path << '\n';
    } else {
        QTextStream(stderr) << "cannot write " << path << '\n';
    }
    widget.hide();
}

// Builds the same kind of request the program makes for a message box and saves the box that
// prompt creates, without running it. With translated set, each of Yes, No, OK and Cancel present
// in buttons gets the caption "&" plus its translated name: mbYes | mbNo gives two captions, and
// any other flag keeps its default.
void SaveBox(TWidgetUserPrompt &prompt, const QString &name, TMsgDlgType type, const QString &caption,
             const QString &text, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, bool translated)
{
    TMessageDialogRequest request;
    request.DlgType = type;
    request.Caption = caption;
    request.Text = text;
    request.Buttons = buttons;
    request.DefaultButton = defaultButton;
    if (translated) {
        for (TMsgDlgBtn button : {mbYes, mbNo, mbOK, mbCancel}) {
            if (buttons.testFlag(button))
                request.ButtonCaptions.insert(button, QLatin1Char('&') + CaricaStringa(MsgDlgButtonName(button)));
        }
    }
    // The box has no parent, so it is a top-level window; the unique_ptr frees it once it has been
    // saved.
    std::unique_ptr<QWidget> box(prompt.CreateMessageBox(request, nullptr));
    Save(*box, name);
}

// A function-local static is built on first use, so registrations coming from other files' static
// initialisers find the map ready. Keyed by name, the map runs the topics in ascending name order.
std::map<std::string, TScreenshotTopic> &Topics()
{
    static std::map<std::string, TScreenshotTopic> topics;
    return topics;
}

} // namespace

// A second registration under the same name replaces the first one. The result is always true.
bool zrc::RegisterScreenshotTopic(const char *name, TScreenshotTopic topic)
{
    Topics()[name] = topic;
    return true;
}

int main(int argc, char *argv[])
{
    // The platform plugin is chosen when QApplication is constructed, so this must be set before
    // it; with offscreen, no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    zrc::ChooseMediaBackend();
    // The temporary folder is removed when main returns; the XDG variables below point the
    // configuration and data folders inside it.
    QTemporaryDir home;
    // Nothing of the user's own settings is read or written.
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    // Constructed only after the environment variables are set, so they are in effect for the
    // whole run.
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zirvander Console"));
    QApplication::setStyle(new TConsoleStyle());
    // Without an output folder the run stops with exit code 2 before anything is created.
    if (argc < 2) {
        QTextStream(stderr) << "usage: zirvander-screenshots <folder>\n";
        return 2;
    }
    // A relative argument is made absolute so the printed paths are complete. mkpath's result is
    // not checked; if the folder cannot be made, each save fails on its own and is reported.
    gFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(gFolder);

    const QString exe = QApplication::applicationDirPath() + QStringLiteral("/zirvander-console");
    // The configuration points at the console executable beside this tool. The fixed values that
    // follow make every run draw the same texts.
    TApplicationConfiguration config(exe, QStringLiteral(ZRC_VERSION));
    config.config.Iso3166CountryCode = 380;
    config.config.CompanyName = QStringLiteral("Zirvander");
    config.config.CompanyWebSite = QStringLiteral("https://www.zirvander.example/");
    // The single core is created here and released at the end, after the language has been
    // cleared.
    TZRCCore &core = TZRCCore::Create(config);
    TlanguageMngr &lang = core.langMngr();
    SetAppLanguage(&lang);
    // The guard installs the scripted prompt for the whole run. prompt is used only to build the
    // message boxes saved by SaveBox.
    TScriptedUserPrompt scripted;
    TUserPromptGuard guard(&scripted);
    TWidgetUserPrompt prompt;

    {
        // Each window lives in its own block, so it is destroyed before the next one is built.
        TfrmSplash splash;
        Save(splash, QStringLiteral("01-splash"));
    }
    {
        TFrmCountryCode country;
        country.resize(360, 480);
        // Italy is selected and scrolled into view when the list has it; otherwise the dialog
        // keeps its own selection.
        const QList<QTreeWidgetItem *> italy = country.Countries()->findItems(QStringLiteral("Italy"), Qt::MatchExactly);
        if (!italy.isEmpty()) {
            country.Countries()->setCurrentItem(italy.first());
            country.Countries()->scrollToItem(italy.first());
        }
        Save(country, QStringLiteral("02-country-dialog"));
    }
    // Loaded before the main window is built, from the default pictures folder derived from the
    // configured executable folder.
    TguiShared::Instance().LoadPicturesLibrary(TguiShared::DefaultPicturesFolder(config.config.exeFolderPath));
    {
        TfrmMain window(core);
        Save(window, QStringLiteral("03-main-window-empty"));
        // The same window is saved under two styles, then the system style is restored so the
        // installation pictures below use it.
        TStyleManager::SetStyle(QStringLiteral("Sapphire Kamri"));
        Save(window, QStringLiteral("04-main-window-style-sapphire-kamri"));
        TStyleManager::SetStyle(QStringLiteral("Emerald Light Slate"));
        Save(window, QStringLiteral("05-main-window-style-emerald-light-slate"));
        TStyleManager::SetStyle(TStyleManager::kSystemStyleName);

        // A ZR687 master with clients 2 and 5, as File > New and the add-client button make it.
        const TZRPanelConfigurationElement *zr687 = nullptr;
        // The loop keeps the last matching row, so the last ZR687 H entry in list order is chosen.
        for (const auto &item : ManagedConfigurations().Items())
            if (item->PanelVariant() == Epanel_Variant::pvZR687H)
                zr687 = item.get();
        // Both installation pictures are skipped when there is no such row or the installation
        // cannot be created.
        if (zr687 && window.NewInstallation(*zr687)) {
            TZRInstallation *installation = core.CurrentInstallation();
            installation->CustomerData().setName(QStringLiteral("Hotel Miramare"));
            // Both the customer name and the first tab's caption are set to the same text.
            window.Installations()->setTabText(0, QStringLiteral("Hotel Miramare"));
            Save(window, QStringLiteral("06-main-window-installation-open"));
            TFrameInstallation *frame = window.Frame(0);
            // Each client is a new element with the master's variant and firmware string,
            // differing only in its network role; clients 5 and 2 are added in that order.
            for (EpanelNet_Type role : {EpanelNet_Type::pntSLAVE_5, EpanelNet_Type::pntSLAVE_2}) {
                TZRPanelConfigurationElement client(zr687->PanelVariant(), zr687->FirmwareVersion().AsString());
                client.SetPanelNetworkRole(role);
                frame->AddPanel(client);
            }
            // The first tab and the first node are selected and the whole tree is expanded, so the
            // picture shows the master and both clients.
            frame->tabPanel()->setCurrentIndex(0);
            frame->SelectNode(frame->NodeByAbsoluteIndex(0));
            frame->tvPanel()->expandAll();
            Save(window, QStringLiteral("07-main-window-zr687-master-two-clients"));
            // Save left the window hidden; it is shown again so SaveShown can grab only the frame
            // inside it, and hidden afterwards.
            window.show();
            SaveShown(*frame, QStringLiteral("33-installation-frame-zr687-two-clients"));
            window.hide();
            // The installation is closed before the window goes out of scope.
            window.CloseInstallation(false);
        }
    }
    {
        TfrmNewPanel form;
        // The presenter is bound to the form for the life of this block, before either picture is
        // taken.
        TNewPanelPresenter presenter(&form, &lang);
        Save(form, QStringLiteral("30-new-panel-master"));
        form.cmbPanelChoice()->setCurrentText(QStringLiteral("ZR687"));
        Save(form, QStringLiteral("31-new-panel-master-zr687"));
    }
    {
        TfrmNewPanel form;
        // This presenter is given a set of network roles (master, client 1 and client 3), unlike
        // the first form, which takes the default.
        TNewPanelPresenter presenter(&form, &lang,
                                     SpanelNetSet_Type{EpanelNet_Type::pntMASTER, EpanelNet_Type::pntSLAVE_1,
                                                       EpanelNet_Type::pntSLAVE_3});
        form.cmbPanelChoice()->setCurrentText(QStringLiteral("ZR674"));
        Save(form, QStringLiteral("32-new-panel-add-client"));
    }
    {
        TfrmAbout about;
        about.Initialize(&config, &lang);
        Save(about, QStringLiteral("10-about"));
    }
    {
        TFrmErrorDlg documents;
        documents.Initialize(&lang);
        Save(documents, QStringLiteral("11-documents-information"));
    }
    {
        TFormSwOptions options(config);
        Save(options, QStringLiteral("12-options"));
    }
    {
        TFormPwdKeypad keypad;
        keypad.setWindowTitle(CaricaStringa("Enter Installer Password"));
        // A five-digit field holding "123", so three of the five places are filled.
        keypad.SetPasswordLength(5);
        keypad.SetPasswordValue(QStringLiteral("123"));
        keypad.SetEscapeLabel(CaricaStringa("Press ESC Key to abort"));
        Save(keypad, QStringLiteral("13-keypad"));
        // The same keypad is saved again after two combo items are added, the first selected and
        // the combo made visible.
        keypad.AddItemToCombo(CaricaStringa("Enabled"), 1);
        keypad.AddItemToCombo(CaricaStringa("Disabled"), 0);
        keypad.SelectComboItem(0);
        keypad.SetComboVisible(true);
        Save(keypad, QStringLiteral("14-keypad-with-combo"));
    }
    {
        THelpWindow help;
        // ShowTopic with no argument, then with a named page, gives two pictures of one help
        // window.
        help.ShowTopic();
        Save(help, QStringLiteral("15-help"));
        help.ShowTopic(QStringLiteral("installations.html"));
        Save(help, QStringLiteral("16-help-installations"));
    }
    // This box uses untranslated plain text and no translated captions, as startup does before any
    // language exists.
    SaveBox(prompt, QStringLiteral("20-box-already-running"), mtCustom, QStringLiteral("Zirvander Console"),
            QStringLiteral("Application Already Running"), mbOK, mbOK, false);
    SaveBox(prompt, QStringLiteral("21-box-close-question"), mtConfirmation, CaricaStringa("Confirm"),
            CaricaStringa("Do you want to save the installation") + QStringLiteral(" \"Hotel Miramare\" ") +
                CaricaStringa("before closing") + QLatin1Char('?'),
            mbYes | mbNo | mbCancel, mbCancel, true);
    SaveBox(prompt, QStringLiteral("22-box-file-not-found"), mtWarning, CaricaStringa("Warning"),
            CaricaStringa("File not found") + QStringLiteral("\n/home/installer/sites/miramare.zri"), mbOK, mbOK,
            false);
    SaveBox(prompt, QStringLiteral("23-box-engine-error"), mtError, QString(),
            QStringLiteral("Timed out\r\nNo answer from the panel on /dev/ttyUSB0"), mbOK, mbOK, false);
    SaveBox(prompt, QStringLiteral("24-box-association"), mtConfirmation, CaricaStringa("Confirmation"),
            CaricaStringa("This operation will associate the *.zri files with") + QLatin1Char(' ') +
                config.config.Name + QStringLiteral("\n\n") + CaricaStringa("Are you sure you want to continue?"),
            mbYes | mbNo, mbNo, true);

    // Topics receive the core, the language, the message-box prompt and the two save functions.
    // The lambdas capture nothing and forward to the functions above, so the counter and the
    // folder are shared.
    SScreenshotContext context;
    context.core = &core;
    context.lang = &lang;
    context.prompt = &prompt;
    context.save = [](QWidget &widget, const QString &name) { Save(widget, name); };
    context.saveShown = [](QWidget &widget, const QString &name) { SaveShown(widget, name); };
    // Topics run after all the fixed pictures, in ascending name order, each receiving the same
    // context.
    for (const auto &[name, topic] : Topics())
        topic(context);

    // The language is cleared before the core that owns it is released.
    SetAppLanguage(nullptr);
    TZRCCore::Release();
    QTextStream(stdout) << gCount << " pictures in " << gFolder << '\n';
    // The exit code is 1 when no picture at all was written.
    return gCount > 0 ? 0 : 1;
}
