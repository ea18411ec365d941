/*
 * Builds the console's main window and drives the installation files: creating, opening, saving
 * and closing installations. Each installation is shown as a tab whose frame is linked to an
 * installation owned by the core's list. Tabs are kept in the same order as that list, so a tab
 * index serves as the core's current installation index. Operations set the core's busy flag,
 * which disables the menus and, through the input filter, blocks clicks, keys and drops. Long XML
 * work runs on a worker thread in RunOnWorker while the bar swings as a marquee. After a save, the
 * written document without its change stamps is remembered per installation, so closing asks about
 * unsaved changes only when the document now differs.
 */
#include "app/main_window.h"

#include "ui/app_text.h"
#include "app/busy_input_filter.h"
#include "ui/about_dialog.h"
#include "ui/app_icons.h"
#include "ui/exception_report.h"
#include "ui/frame_page.h"
#include "app/new_panel_dialog.h"
#include "app/help_window.h"
#include "app/installation_file_io.h"
#include "app/installation_frame.h"
#include "app/options_dialog.h"
#include "app/style_manager.h"

#include "family/application_core.h"
#include "family/family_settings.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"

#include "platform/application_configuration.h"
#include "platform/language_mngr.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"
#include "platform/version_number.h"
#include "platform/xml_utils.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace zrc {

using namespace halvec;

namespace {

// Paths compare by what they point at: a relative path or a link names the same file.
QString SameFileKey(const QString &path)
{
    // canonicalFilePath is empty for a file that does not exist yet, such as a new save target;
    // the absolute path is compared then.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

TAppPicture TabPicture(const TZRInstallation &installation)
{
    // No master panel, or a variant other than those listed, gets the generic picture.
    const TZRPanel *master = installation.GetPanel(EpanelNet_Type::pntMASTER);
    if (!master)
        return TAppPicture::PanelGeneric;
    switch (master->PanelVariant()) {
    case Epanel_Variant::pvZR652L:
    case Epanel_Variant::pvZR652H: return TAppPicture::PanelZR652;
    case Epanel_Variant::pvZR652UL: return TAppPicture::PanelZR652UL;
    default: return TAppPicture::PanelGeneric;
    }
}

void ErrorBox(const QString &text)
{
    TranslatedMessageDlg(mtError, CaricaStringa("Error"), text, mbOK, mbOK, AppLanguage());
}

QString ErrorText(const std::exception &error)
{
    // An EProgramError carries its own message. Any other exception shows its what() text decoded
    // from the local 8-bit encoding.
    if (const auto *programError = dynamic_cast<const EProgramError *>(&error))
        return programError->message();
    return QString::fromLocal8Bit(error.what());
}

// The document without the time each writing stamps on the customer: two writings of an
// unchanged installation compare equal.
QByteArray ComparableDocument(const pugi::xml_document &document)
{
    // The caller's document keeps its stamps; only the copy is changed.
    pugi::xml_document copy;
    copy.reset(document);
    // Only customer elements directly under the root are looked at. The while loop removes every
    // lastchange child, one per call, until none is left.
    for (pugi::xml_node customer : copy.document_element().children("customer"))
        while (customer.remove_child("lastchange")) {
        }
    return SerialiseInstallationDocument(copy);
}

// Sets the busy flag for its lifetime and puts back what it was, also after an exception, so
// that a save asked for by a close question leaves the flag as the question found it.
class TMainBusy
{
public:
    // The previous value is read before the flag is set and restored by the destructor, so nested
    // guards unwind to the outer one's state.
    explicit TMainBusy(TfrmMain &window) : FWindow(window), FWas(window.Busy()) { FWindow.SetBusy(true); }
    ~TMainBusy() { FWindow.SetBusy(FWas); }
    TMainBusy(const TMainBusy &) = delete;
    TMainBusy &operator=(const TMainBusy &) = delete;

private:
    TfrmMain &FWindow;
    bool FWas;
};

// The model lock of every panel of the installation, held while the installation is written
// out: the poller of a panel in real time writes its enablings under that lock meanwhile.
// Taken in panel order; nothing else ever holds two of them.
std::vector<std::unique_lock<std::mutex>> LockPanelModels(const TZRInstallation &installation)
{
    // Panels that are not TZRPanel are skipped and get no lock. The locks are released when the
    // returned vector is destroyed.
    std::vector<std::unique_lock<std::mutex>> locks;
    for (int i = 0; i < installation.PanelsCount(); ++i)
        if (const auto *panel = dynamic_cast<const TZRPanel *>(installation.RawPanelsByIdx(i)))
            locks.emplace_back(panel->ModelMutex());
    return locks;
}

} // namespace

// Builds the widgets, actions and menus, then the startup state: logo shown, bar hidden, menus
// enabled by the busy flag.
TfrmMain::TfrmMain(TZRCCore &core, const QStringList &parameters, QWidget *parent)
    : QMainWindow(parent), FCore(core), FConfig(core.AppData()), FlangMngr(core.langMngr()), FParameters(parameters),
      FMaxDocumentSize(kMaxInstallationDocumentSize)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(AppPictureIcon(TAppPicture::ApplicationIcon));
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kClientWidth, kClientHeight);
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setAcceptDrops(true);
    // No click, key or drop reaches the window while an operation runs, whoever set the flag.
    FBusyInput = new TBusyInputFilter(this, [&core]() { return core.FlagBusy(); });

    FCentral = new QStackedWidget(this);
    FImage1 = new QLabel(FCentral);
    FImage1->setObjectName(QStringLiteral("Image1"));
    FImage1->setAlignment(Qt::AlignCenter);
    FpcInstallations = new QTabWidget(FCentral);
    FpcInstallations->setObjectName(QStringLiteral("pcInstallations"));
    FpcInstallations->setTabPosition(QTabWidget::West);
    FpcInstallations->setDocumentMode(true);
    FpcInstallations->setIconSize(QSize(20, 20));
    QFont tabFont(QStringLiteral("Sans Serif"));
    tabFont.setPixelSize(12);
    tabFont.setBold(true);
    FpcInstallations->tabBar()->setFont(tabFont);
    connect(FpcInstallations, &QTabWidget::currentChanged, this, &TfrmMain::TabChanged);
    // Index 0 of the stack is the logo and index 1 the tabs; ShowInstallationsArea switches
    // between them.
    FCentral->addWidget(FImage1);
    FCentral->addWidget(FpcInstallations);
    setCentralWidget(FCentral);

    FpbMainProgressBar = new QProgressBar(this);
    FpbMainProgressBar->setObjectName(QStringLiteral("pbMainProgressBar"));
    FpbMainProgressBar->setTextVisible(false);
    FStatusText = new QLabel(this);
    FStatusText->setObjectName(QStringLiteral("StatusData"));
    statusBar()->addWidget(FpbMainProgressBar);
    statusBar()->addWidget(FStatusText, 1);
    statusBar()->setSizeGripEnabled(true);

    CreateActions();
    CreateMenus();
    setWindowTitle(FConfig.config.Name + QStringLiteral(" v") + FConfig.config.Ver);

    // Ticks every 100 ms until the window is visible, then parses the command line once.
    FtmrCmdLineParse = new QTimer(this);
    FtmrCmdLineParse->setObjectName(QStringLiteral("tmrCmdLineParse"));
    FtmrCmdLineParse->setInterval(100);
    connect(FtmrCmdLineParse, &QTimer::timeout, this, &TfrmMain::CommandLineTimer);
    FtmrCmdLineParse->start();

    // The actions are created with empty text; their texts are set here and by every later
    // CaricaLingua.
    CaricaLingua();
    ShowInstallationsArea(false);
    HidePb();
    UpdateMenuEnabling();
}

// Clears the back pointer of every installation whose GUI object is a frame, since the
// installations belong to the core, not to the window.
TfrmMain::~TfrmMain()
{
    // The frames go with the window; an installation still open must not point at its frame.
    for (const std::unique_ptr<TZRInstallation> &installation : FCore.Installations())
        if (qobject_cast<TFrameInstallation *>(installation->GuiObject()))
            installation->SetGuiObject(nullptr);
    delete FBusyInput;
    FBusyInput = nullptr;
    // The help window has no parent, so it is not deleted with this window. Deleting through a
    // null QPointer does nothing.
    delete FHelpWindow.data();
}

void TfrmMain::CreateActions()
{
    FNe1 = new QAction(ThemeIcon(QStringLiteral("document-new")), QString(), this);
    FNe1->setObjectName(QStringLiteral("Ne1"));
    FNe1->setShortcut(QKeySequence::New);
    FOpen1 = new QAction(ThemeIcon(QStringLiteral("document-open")), QString(), this);
    FOpen1->setObjectName(QStringLiteral("ActOpenInstallationFile"));
    FOpen1->setShortcut(QKeySequence::Open);
    FSave1 = new QAction(ThemeIcon(QStringLiteral("document-save")), QString(), this);
    FSave1->setObjectName(QStringLiteral("ActSaveInstallationToFile"));
    FSave1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // The Save item needs a file, Ctrl+S does not: without one it runs Save as. Only one of
    // the two is enabled at a time, so the key is never ambiguous.
    FSaveNewShortcut = new QAction(this);
    FSaveNewShortcut->setObjectName(QStringLiteral("SaveNewShortcut"));
    FSaveNewShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(FSaveNewShortcut);
    FSaveAs1 = new QAction(ThemeIcon(QStringLiteral("document-save-as")), QString(), this);
    FSaveAs1->setObjectName(QStringLiteral("SaveAs1"));
    FClose1 = new QAction(ThemeIcon(QStringLiteral("document-close")), QString(), this);
    FClose1->setObjectName(QStringLiteral("Close1"));
    FExit1 = new QAction(ThemeIcon(QStringLiteral("application-exit")), QString(), this);
    FExit1->setObjectName(QStringLiteral("Exit1"));
    FExit1->setShortcut(QKeySequence::Quit);
    FSettings1 = new QAction(ThemeIcon(QStringLiteral("preferences-system")), QString(), this);
    FSettings1->setObjectName(QStringLiteral("Settings1"));
    FmniGuide1 = new QAction(ThemeIcon(QStringLiteral("help-contents")), QString(), this);
    FmniGuide1->setObjectName(QStringLiteral("ActHelp"));
    FmniGuide1->setShortcut(QKeySequence(Qt::Key_F1));
    FAbout1 = new QAction(ThemeIcon(QStringLiteral("help-about")), QString(), this);
    FAbout1->setObjectName(QStringLiteral("About1"));

    connect(FNe1, &QAction::triggered, this, &TfrmMain::NewInstallationClick);
    connect(FOpen1, &QAction::triggered, this, [this]() { ActOpenInstallationFile(); });
    connect(FSave1, &QAction::triggered, this, [this]() {
        // Each handler tests the busy flag itself, so a trigger that comes through while an
        // operation runs does nothing.
        if (!Busy())
            SaveInstallation();
    });
    connect(FSaveNewShortcut, &QAction::triggered, this, [this]() {
        if (!Busy())
            SaveInstallation();
    });
    connect(FSaveAs1, &QAction::triggered, this, [this]() {
        if (!Busy())
            SaveInstallationAs();
    });
    connect(FClose1, &QAction::triggered, this, [this]() {
        if (!Busy())
            CloseInstallation(true);
    });
    // Exit goes through close, so closeEvent's save questions apply.
    connect(FExit1, &QAction::triggered, this, &QWidget::close);
    connect(FSettings1, &QAction::triggered, this, &TfrmMain::ShowOptions);
    connect(FmniGuide1, &QAction::triggered, this, [this]() { GetHelp(0); });
    connect(FAbout1, &QAction::triggered, this, &TfrmMain::ShowAbout);
}

void TfrmMain::CreateMenus()
{
    FFileMenu = menuBar()->addMenu(QString());
    FFileMenu->setObjectName(QStringLiteral("Filr1"));
    FFileMenu->addAction(FNe1);
    FFileMenu->addAction(FOpen1);
    FFileMenu->addAction(FSave1);
    FFileMenu->addAction(FSaveAs1);
    FFileMenu->addAction(FClose1);
    FFileMenu->addSeparator();
    FFileMenu->addAction(FExit1);
    connect(FFileMenu, &QMenu::aboutToShow, this, &TfrmMain::UpdateFileMenu);

    FToolsMenu = menuBar()->addMenu(QString());
    FToolsMenu->setObjectName(QStringLiteral("Tools1"));
    FLanguageMenu = FToolsMenu->addMenu(ThemeIcon(QStringLiteral("preferences-desktop-locale")), QString());
    FLanguageMenu->setObjectName(QStringLiteral("Language1"));
    FSkinMenu = FToolsMenu->addMenu(ThemeIcon(QStringLiteral("preferences-desktop-theme")), QString());
    FSkinMenu->setObjectName(QStringLiteral("Skin1"));
    FToolsMenu->addAction(FSettings1);
    FLanguageGroup = new QActionGroup(this);
    FSkinGroup = new QActionGroup(this);
    BuildLanguageMenu();
    BuildSkinMenu();

    FHelpMenu = menuBar()->addMenu(QString());
    FHelpMenu->setObjectName(QStringLiteral("Help1"));
    FHelpMenu->addAction(FmniGuide1);
    FHelpMenu->addSeparator();
    FHelpMenu->addAction(FAbout1);

    FToolBar = addToolBar(QString());
    FToolBar->setObjectName(QStringLiteral("MainToolBar"));
    FToolBar->setMovable(false);
    FToolBar->setIconSize(QSize(24, 24));
    FToolBar->addAction(FNe1);
    FToolBar->addAction(FOpen1);
    FToolBar->addAction(FSave1);
    FToolBar->addAction(FSaveAs1);
    FToolBar->addAction(FClose1);
    FToolBar->addSeparator();
    FToolBar->addAction(FmniGuide1);
}

void TfrmMain::BuildLanguageMenu()
{
    const QStringList languages = FlangMngr.LanguageList();
    for (int i = 0; i < languages.size(); ++i) {
        QAction *item = FLanguageMenu->addAction(languages.at(i));
        item->setCheckable(true);
        // The position in the language list is stored, and SwitchLanguage is given that index. The
        // current language is checked by a case-insensitive name match.
        item->setData(i);
        item->setChecked(languages.at(i).compare(FConfig.config.Language, Qt::CaseInsensitive) == 0);
        FLanguageGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, i]() { SwitchLanguage(i); });
    }
}

void TfrmMain::BuildSkinMenu()
{
    // The system style comes first; empty names are skipped.
    QStringList names{TStyleManager::kSystemStyleName};
    names += TStyleManager::GetRegisteredStyles().keys();
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        QAction *item = FSkinMenu->addAction(name);
        item->setCheckable(true);
        item->setChecked(name == TStyleManager::ActiveStyleName());
        FSkinGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, name]() { SwitchStyle(name); });
    }
}

void TfrmMain::LoadLogoImage()
{
    // Loaded once: later calls from CaricaLingua keep the pixmap already set.
    if (!FImage1->pixmap().isNull())
        return;
    FImage1->setPixmap(AppPicturePixmap(TAppPicture::Logo, AppPictureSize(TAppPicture::Logo)));
}

void TfrmMain::CaricaLingua()
{
    LoadLogoImage();
    // The '&' before the title makes its first letter the menu's keyboard mnemonic.
    FFileMenu->setTitle(QLatin1Char('&') + CaricaStringa("File"));
    FNe1->setText(CaricaStringa("New"));
    FOpen1->setText(CaricaStringa("Open"));
    FSave1->setText(CaricaStringa("Save"));
    FSaveAs1->setText(CaricaStringa("Save as"));
    FClose1->setText(CaricaStringa("Close"));
    FExit1->setText(CaricaStringa("Exit"));
    FToolsMenu->setTitle(QLatin1Char('&') + CaricaStringa("Tools"));
    FLanguageMenu->setTitle(CaricaStringa("Language"));
    FSkinMenu->setTitle(CaricaStringa("Skin"));
    FSettings1->setText(CaricaStringa("Advanced"));
    FHelpMenu->setTitle(QLatin1Char('&') + CaricaStringa("Help"));
    FmniGuide1->setText(CaricaStringa("Guide"));
    FAbout1->setText(CaricaStringa("About"));
    FToolBar->setWindowTitle(CaricaStringa("Tools"));
    // Every open frame is translated again, and the help window too if it exists.
    for (int i = 0; i < FpcInstallations->count(); ++i)
        if (TFrameInstallation *frame = Frame(i))
            frame->CaricaLingua();
    if (FHelpWindow)
        FHelpWindow->CaricaLingua();
}

bool TfrmMain::Busy() const
{
    return FCore.FlagBusy();
}

void TfrmMain::SetBusy(bool busy)
{
    // Every change of the flag also refreshes the menus and each frame's visibility and buttons.
    FCore.SetFlagBusy(busy);
    UpdateMenuEnabling();
}

void TfrmMain::UpdateMenuEnabling()
{
    const bool free = !Busy();
    FFileMenu->menuAction()->setEnabled(free);
    FToolsMenu->menuAction()->setEnabled(free);
    FHelpMenu->menuAction()->setEnabled(free);
    UpdateFileMenu();
    for (int i = 0; i < FpcInstallations->count(); ++i)
        if (TFrameInstallation *frame = Frame(i)) {
            frame->ComputeVisibility();
            frame->AggiornaPulsanti();
        }
}

void TfrmMain::UpdateFileMenu()
{
    const bool free = !Busy();
    const TZRInstallation *current = FCore.CurrentInstallation();
    FNe1->setEnabled(free);
    FOpen1->setEnabled(free);
    // Save needs a file name and the hidden shortcut needs none, so at most one Ctrl+S action is
    // enabled at a time.
    FSave1->setEnabled(free && current && !current->filename().isEmpty());
    FSaveNewShortcut->setEnabled(free && current && current->filename().isEmpty());
    FSaveAs1->setEnabled(free && current);
    FClose1->setEnabled(free && current);
}

void TfrmMain::ResetPb(int max)
{
    // A negative maximum is clamped to 0.
    FpbMainProgressBar->setRange(0, qMax(0, max));
    FpbMainProgressBar->setValue(0);
    FStatusText->clear();
}

void TfrmMain::ShowPb()
{
    FpbMainProgressBar->setVisible(true);
    QApplication::processEvents();
}

void TfrmMain::HidePb()
{
    FpbMainProgressBar->setVisible(false);
    FStatusText->clear();
    QApplication::processEvents();
}

void TfrmMain::IncrementPb(int val, const QString &BoldInfo, const QString &NormalInfo)
{
    // Both texts are HTML-escaped before the bold tags are added, so names with < or & show as
    // typed. Bold "Saving Data:" with normal "..." gives <b>Saving Data:</b> ...
    QString text = BoldInfo.toHtmlEscaped();
    if (!text.isEmpty())
        text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
    if (!NormalInfo.isEmpty())
        text += QLatin1Char(' ') + NormalInfo.toHtmlEscaped();
    FStatusText->setText(text);
    // The value stops at the maximum: with 4 of 4, another increment leaves it at 4. val 0 changes
    // only the text.
    if (val > 0)
        FpbMainProgressBar->setValue(qMin(FpbMainProgressBar->maximum(), FpbMainProgressBar->value() + val));
    statusBar()->repaint();
    // Events are processed so the text is painted even while the main thread is busy with the
    // operation.
    QApplication::processEvents();
}

void TfrmMain::StepPbMarquee()
{
    // The direction is kept in the bar's sign of travel: up until the maximum, then down.
    static const char *const kDirection = "zrcMarqueeDirection";
    // Unset, the property reads 0 and the swing starts upward. With a maximum of 100 the value
    // climbs to 100, turns to 99, and falls back to 0 before rising again.
    int direction = FpbMainProgressBar->property(kDirection).toInt();
    if (direction == 0)
        direction = 1;
    const int value = FpbMainProgressBar->value();
    if (value >= FpbMainProgressBar->maximum())
        direction = -1;
    else if (value <= FpbMainProgressBar->minimum())
        direction = 1;
    FpbMainProgressBar->setValue(value + direction);
    FpbMainProgressBar->setProperty(kDirection, direction);
}

void TfrmMain::LayoutStatusBar()
{
    // The bar takes a quarter of the window width; resizeEvent calls this on every resize.
    FpbMainProgressBar->setFixedWidth(qMax(0, width() / 4));
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    LayoutStatusBar();
}

void TfrmMain::ShowInstallationsArea(bool show)
{
    FCentral->setCurrentWidget(show ? static_cast<QWidget *>(FpcInstallations) : FImage1);
}

void TfrmMain::GetHelp(int HelpID)
{
    // The topic number is not used: the help window shows its own topic.
    Q_UNUSED(HelpID);
    // Created once, without a parent, and reused; the destructor deletes it.
    if (!FHelpWindow)
        FHelpWindow = new THelpWindow(nullptr);
    FHelpWindow->ShowTopic();
    FHelpWindow->show();
    FHelpWindow->raise();
    FHelpWindow->activateWindow();
}

bool TfrmMain::SwitchLanguage(int languageIndex)
{
    const QStringList languages = FlangMngr.LanguageList();
    // An index outside the list changes nothing.
    if (languageIndex < 0 || languageIndex >= languages.size())
        return false;
    const QString name = languages.at(languageIndex);
    // On failure the marks are set back by name from the configured language, since the group has
    // already checked the clicked item.
    if (!FlangMngr.SetActiveLanguage(name)) {
        // The language that was active stays marked.
        for (QAction *item : FLanguageGroup->actions())
            item->setChecked(item->text().compare(FConfig.config.Language, Qt::CaseInsensitive) == 0);
        TranslatedMessageDlg(mtError, CaricaStringa("Error"),
                             QStringLiteral("Unable to set ") + name + QStringLiteral(" language"), mbOK, mbOK,
                             AppLanguage());
        return false;
    }
    for (QAction *item : FLanguageGroup->actions())
        item->setChecked(item->data().toInt() == languageIndex);
    // The name is taken back from the manager rather than from the list.
    FConfig.config.Language = FlangMngr.GetActiveLanguageName();
    // Installations made or opened from now on speak it too.
    SetConfiguredLanguage(FConfig.config.Language);
    // The current frame goes to the logo page before the installations switch language.
    if (FCore.CurrentInstallation())
        if (TFrameInstallation *frame = Frame(FpcInstallations->currentIndex()))
            frame->ApriPagina(EswPage_Type::ptLOGO);
    // A failure for one installation is reported and the others still switch; the method returns
    // true anyway.
    for (const std::unique_ptr<TZRInstallation> &installation : FCore.Installations())
        if (!installation->SwitchToLanguage(FConfig.config.Language))
            TranslatedMessageDlg(mtError, CaricaStringa("Error"),
                                 QStringLiteral("Unable to change the language to ") + FConfig.config.Language +
                                     QStringLiteral(" for installation: ") + installation->name(),
                                 mbOK, mbOK, AppLanguage());
    CaricaLingua();
    return true;
}

bool TfrmMain::SwitchStyle(const QString &styleName)
{
    // As with languages, the current frame is sent to the logo page first.
    if (TFrameInstallation *frame = Frame(FpcInstallations->currentIndex()))
        frame->ApriPagina(EswPage_Type::ptLOGO);
    const bool done = TStyleManager::SetStyle(styleName);
    // The marks follow the style active afterwards, so a failed switch leaves the old one checked.
    // The configuration is changed only on success.
    for (QAction *item : FSkinGroup->actions())
        item->setChecked(item->text() == TStyleManager::ActiveStyleName());
    if (done)
        FConfig.config.StyleActive = styleName;
    return done;
}

void TfrmMain::ShowOptions()
{
    TFormSwOptions options(FConfig, this);
    options.exec();
}

void TfrmMain::ShowAbout()
{
    TfrmAbout about(this);
    about.Initialize(&FConfig, &FlangMngr);
    about.exec();
}

QString TfrmMain::AskFileToOpen()
{
    // Both the configured extension and uppercase .ZRI are offered, plus the plain XML form in
    // either case.
    const QString filter = QStringLiteral("ZR Installation File (*") + FAppFileExtension +
                           QStringLiteral(" *.ZRI);;ZR Installation Plain File (*.xml *.XML)");
    return QFileDialog::getOpenFileName(this, CaricaStringa("Open Installation File"), QString(), filter);
}

void TfrmMain::ActOpenInstallationFile()
{
    // A name handed over while busy is not kept for a later Open, which would then skip its
    // dialog.
    QString fileName = FDroppedFileName;
    FDroppedFileName.clear();
    if (Busy())
        return;
    if (fileName.isEmpty())
        fileName = AskFileToOpen();
    if (fileName.isEmpty())
        return;
    // On success OpenInstallationFile clears the flag itself before selecting the first page. This
    // second clear covers the paths where it returns early.
    SetBusy(true);
    OpenInstallationFile(fileName);
    SetBusy(false);
}

TFrameInstallation *TfrmMain::Frame(int tabIndex) const
{
    // Null for an index out of range or for a tab that is not an installation frame.
    return qobject_cast<TFrameInstallation *>(FpcInstallations->widget(tabIndex));
}

void TfrmMain::TabChanged(int index)
{
    // The tab index is used as the index into the core's installation list; tabs are added at the
    // end and removed in step with that list.
    FCore.SetCurrentInstallIdx(index);
    UpdateFileMenu();
}

TFrameInstallation *TfrmMain::FrameOf(const TZRInstallation &installation) const
{
    return qobject_cast<TFrameInstallation *>(installation.GuiObject());
}

void TfrmMain::AddInstallationTab(TZRInstallation &installation, const QString &caption)
{
    // The frame is parented to the tab widget and linked both ways: the installation keeps it as
    // its GUI object, and the frame points at the installation.
    auto *frame = new TFrameInstallation(FpcInstallations);
    installation.SetGuiObject(frame);
    frame->LinkInstall(&installation);
    frame->LinkLangMngr(&FlangMngr);
    frame->SetWorkingMode(installation.WorkingMode());
    frame->SetFileName(installation.filename());
    // A customer's "&" is a character of the name, not a keyboard shortcut.
    QString shown = caption;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const int index = FpcInstallations->addTab(frame, AppPictureIcon(TabPicture(installation)), shown);
    FpcInstallations->setCurrentIndex(index);
    // Called directly so the core's current index and the file menu follow the new tab even if no
    // change signal arrived.
    TabChanged(index);
    // The panel tabs by network role, sorted, the master selected.
    frame->FillPanelTabs();
    frame->tabPanelChange();
    frame->CaricaLingua();
    frame->ComputeVisibility();
    frame->AggiornaPulsanti();
}

void TfrmMain::AfterTabAdded(int tabIndex)
{
    ShowInstallationsArea(true);
    UpdateMenuEnabling();
    TFrameInstallation *frame = Frame(tabIndex);
    if (!frame)
        return;
    // A user-mode installation opens on tree node 3; any other mode opens on node 0 with child tab
    // 5.
    if (frame->WorkingMode() == EWorkingMode::wmUSER_MODE) {
        frame->SelectNode(frame->NodeByAbsoluteIndex(3));
    } else {
        frame->SelectNode(frame->NodeByAbsoluteIndex(0));
        frame->SelectTabOnChildPage(5);
    }
}

std::unique_ptr<TZRPanelConfigurationElement> TfrmMain::AskNewPanelConfiguration()
{
    return ChooseNewPanelConfiguration(this, &FlangMngr);
}

void TfrmMain::NewInstallationClick()
{
    if (Busy())
        return;
    const std::unique_ptr<TZRPanelConfigurationElement> configuration = AskNewPanelConfiguration();
    if (configuration)
        NewInstallation(*configuration);
}

// Creates an installation from the chosen configuration, appends it to the core list and opens its
// tab; errors are shown, not thrown. The first page is selected only after the busy guard has
// ended, since a busy workspace refuses page changes.
bool TfrmMain::NewInstallation(const TZRPanelConfigurationElement &configuration)
{
    if (Busy())
        return false;
    bool created = false;
    {
        TMainBusy busy(*this);
        const QString step = CaricaStringa("New Installation") + QStringLiteral(": ");
        try {
            // Six steps, one per IncrementPb call below.
            ResetPb(6);
            ShowPb();
            IncrementPb(1, step + CaricaStringa("Creating Installation data structure") + QStringLiteral("..."));
            std::unique_ptr<TZRInstallation> installation = TZRStuffFactory::CreateInstallation(
                nullptr, static_cast<int32_t>(FCore.Installations().size()), configuration);
            IncrementPb(1, step + CaricaStringa("Adding Installation to open files..."));
            // No file name, so Save on this installation runs Save as.
            installation->setFilename(QString());
            TZRInstallation &added = *installation;
            FCore.Installations().push_back(std::move(installation));
            FCore.SetCurrentInstallIdx(static_cast<int>(FCore.Installations().size()) - 1);
            IncrementPb(1, step + CaricaStringa("Creating Installation Tab Sheet..."));
            IncrementPb(1, step + CaricaStringa("Creating Installation Frame..."));
            AddInstallationTab(added, added.name());
            IncrementPb(1, step + CaricaStringa("Updating Graphical User Interface..."));
            ShowInstallationsArea(true);
            IncrementPb(1, step + CaricaStringa("Done"));
            created = true;
        } catch (const std::exception &error) {
            ErrorBox(ErrorText(error));
        }
    }
    HidePb();
    if (created)
        AfterTabAdded(FpcInstallations->count() - 1);
    return created;
}

// Runs job on a new thread and waits in a local event loop, then rethrows the job's exception on
// the calling thread.
void TfrmMain::RunOnWorker(const std::function<void()> &job)
{
    std::exception_ptr failure;
    QEventLoop loop;
    QTimer marquee;
    // Every 10 ms the marquee moves the bar one step, since the job reports no progress.
    marquee.setInterval(10);
    connect(&marquee, &QTimer::timeout, this, &TfrmMain::StepPbMarquee);
    marquee.start();
    std::thread worker([&]() {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        // The quit is queued to the loop. If it is posted before exec has started, it is still
        // delivered once the loop runs, so the wait cannot miss it.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The user's input waits while the worker converts: only painting, the bar and the
    // questions the worker asks run meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // After join, failure and everything the job captured by reference hold their final values.
    worker.join();
    marquee.stop();
    if (failure)
        std::rethrow_exception(failure);
}

// Always false, so callers can return its result.
bool TfrmMain::ShowOpenFailed(const QString &detail)
{
    QString text = CaricaStringa("File Open failed");
    if (!detail.isEmpty())
        text += QStringLiteral(": \n") + detail;
    ErrorBox(text);
    return false;
}

bool TfrmMain::LoadFromXml(const QString &filename, int &InstIdx)
{
    // A file already open in another tab is refused before anything is read.
    if (InstallationOfFile(filename, nullptr)) {
        ErrorBox(CaricaStringa("File already open"));
        return ShowOpenFailed(QString());
    }

    const QString step = CaricaStringa("Loading Installation") + QStringLiteral(": ");
    std::unique_ptr<TZRInstallation> installation;
    QStringList refusedNotes;
    try {
        ResetPb(4);
        ShowPb();
        IncrementPb(1, step, CaricaStringa("Creating Installation data structure") + QStringLiteral("..."));
        pugi::xml_document document;
        RunOnWorker([&]() {
            ParseInstallationDocument(ReadInstallationDocument(filename, FMaxDocumentSize), document, filename);
        });
        IncrementPb(1, QString(), CaricaStringa("File Loaded correctly"));
        const pugi::xml_node root = document.document_element();

        if (const pugi::xml_attribute fileVersion = root.attribute(kSwVersionAttribute)) {
            const QString versionText = QString::fromUtf8(fileVersion.value());
            // Only a file written by a newer version asks. A file without the attribute, or from
            // the same or an older version, goes on. No cancels the open.
            if (TVersionNumber(FConfig.config.Ver).compareTo(TVersionNumber(versionText)) < 0) {
                const QString question =
                    QStringLiteral("Selected file was cretaed by a higher version of the console application. [") +
                    versionText +
                    QStringLiteral("]\nInstallation could be partly or wrongly loaded.\nContinue anyway?");
                if (TranslatedMessageDlg(mtWarning, CaricaStringa("Warning"), question, mbYes | mbNo, mbNo,
                                         AppLanguage()) != mrYes) {
                    HidePb();
                    return ShowOpenFailed(QString());
                }
            }
        }

        ResetPb(100);
        IncrementPb(1, step, CaricaStringa("Reading Data") + QStringLiteral("..."));
        try {
            RunOnWorker([&]() {
                // The notes of values the file had refused are kept per thread: taken here,
                // where the file was read.
                XmlTakeRefusedAttrNotes();
                installation = TZRStuffFactory::CreateInstallationFromXml(root);
                refusedNotes = XmlTakeRefusedAttrNotes();
            });
        } catch (const EProgramError &error) {
            TranslatedMessageDlg(mtCustom, QString(),
                                 QStringLiteral("Exception occurred during LoadFromXml.CreateZRInstallationFromXml: ") +
                                     error.message(),
                                 mbOK, mbOK, nullptr);
            HidePb();
            return ShowOpenFailed(QString());
        }
    } catch (const std::exception &error) {
        HidePb();
        return ShowOpenFailed(ErrorText(error));
    }

    // A different market area only warns; the installation is still opened.
    if (installation->MarketAreaCode() != FConfig.config.Iso3166CountryCode)
        TranslatedMessageDlg(mtWarning, CaricaStringa("Warning"),
                             QStringLiteral("Selected file was cretaed by a differently localized console "
                                            "application. [") +
                                 QString::number(installation->MarketAreaCode()) +
                                 QStringLiteral("]\nInstallation could be visualized differently"),
                             mbOK, mbOK, AppLanguage());
    if (!refusedNotes.isEmpty())
        TranslatedMessageDlg(mtWarning, CaricaStringa("Warning"),
                             CaricaStringa("Some values of the file were refused and kept their defaults") +
                                 QStringLiteral(":\n") + refusedNotes.join(QLatin1Char('\n')),
                             mbOK, mbOK, AppLanguage());
    // The absolute path is stored, so later saves and InstallationOfFile use the same file.
    installation->setFilename(QFileInfo(filename).absoluteFilePath());
    FCore.Installations().push_back(std::move(installation));
    // The caller receives the index of the installation just appended, the last in the list; its
    // tab is added afterwards by OpenInstallationFile.
    InstIdx = static_cast<int>(FCore.Installations().size()) - 1;
    IncrementPb(1, QString(), CaricaStringa("Done"));
    HidePb();
    return true;
}

bool TfrmMain::OpenInstallationFile(const QString &fileName)
{
    // The extension is checked before any reading; an unknown one is refused.
    if (InstallationFileKind(fileName) == TInstallationFileKind::Unknown) {
        ErrorBox(CaricaStringa("Unknown file extension."));
        return false;
    }
    int InstIdx = -1;
    if (!LoadFromXml(fileName, InstIdx))
        return false;
    FCore.SetCurrentInstallIdx(InstIdx);
    TZRInstallation &installation = *FCore.Installations().at(static_cast<size_t>(InstIdx));
    const QString step = CaricaStringa("New Installation") + QStringLiteral(": ");
    ResetPb(4);
    ShowPb();
    IncrementPb(1, step + CaricaStringa("Creating Installation Tab Sheet..."));
    IncrementPb(1, step + CaricaStringa("Creating Installation Frame..."));
    // The tab caption is the customer's name.
    AddInstallationTab(installation, installation.CustomerData().name());
    IncrementPb(1, step + CaricaStringa("Updating Graphical User Interface..."));
    IncrementPb(1, step + CaricaStringa("Done"));
    HidePb();
    // The tree opens its first page once the file operation is over: a busy workspace
    // refuses every change of page.
    SetBusy(false);
    AfterTabAdded(FpcInstallations->count() - 1);
    return true;
}

QString TfrmMain::AskFileToSave(bool compressedOnly)
{
    // With compressedOnly, which user-mode installations ask for, the plain XML filter is left
    // out.
    QString filter = QStringLiteral("ZR Installation File (*") + FAppFileExtension + QStringLiteral(" *.ZRI)");
    if (!compressedOnly)
        filter += QStringLiteral(";;ZR Installation Plain File (*.xml *.XML)");
    QFileDialog dialog(this, CaricaStringa("Save Installation As"), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets .zri.
    dialog.setDefaultSuffix(QStringLiteral("zri"));
    // The overwrite question is the program's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

bool TfrmMain::SaveToXml(int InstIdx, const QString &filename)
{
    if (InstIdx < 0 || InstIdx >= static_cast<int>(FCore.Installations().size())) {
        if (InstallationFileKind(filename) == TInstallationFileKind::Unknown)
            ErrorBox(CaricaStringa("Unknown file extension."));
        return false;
    }
    return SaveToXml(*FCore.Installations().at(static_cast<size_t>(InstIdx)), filename);
}

// Writes the installation to filename, compressed or plain by its extension. The model is written
// out on the worker while every panel's lock is held. The file name and the remembered document
// are recorded only after the write succeeded.
bool TfrmMain::SaveToXml(TZRInstallation &installation, const QString &filename)
{
    const TInstallationFileKind kind = InstallationFileKind(filename);
    if (kind == TInstallationFileKind::Unknown) {
        ErrorBox(CaricaStringa("Unknown file extension."));
        return false;
    }
    const QString step = CaricaStringa("Saving Data") + QStringLiteral(":");
    const QString path = QFileInfo(filename).absoluteFilePath();
    QByteArray written;
    try {
        ResetPb(4);
        ShowPb();
        IncrementPb(1, step, QStringLiteral("..."));
        pugi::xml_document document;
        pugi::xml_node root = document.append_child(kInstallationRootElement);
        ResetPb(100);
        IncrementPb(1, step, CaricaStringa("Creating Tree structure"));
        RunOnWorker([&]() {
            const std::vector<std::unique_lock<std::mutex>> locks = LockPanelModels(installation);
            installation.ToXmlNode(root);
        });
        // Taken before the root gets its version and localization attributes below, so it matches
        // what DocumentOf builds for the unsaved-changes test.
        written = ComparableDocument(document);
        ResetPb(3);
        ShowPb();
        IncrementPb(1, step, QStringLiteral("..."));
        root.append_attribute(kSwVersionAttribute).set_value(FConfig.config.Ver.toUtf8().constData());
        root.append_attribute(kSwLocalizationAttribute).set_value(FConfig.config.Iso3166CountryCode);
        QByteArray bytes;
        if (kind == TInstallationFileKind::Compressed) {
            IncrementPb(1, QString(), CaricaStringa("Saving data to Memory"));
            const QByteArray text = SerialiseInstallationDocument(document);
            IncrementPb(1, QString(), CaricaStringa("Creating File"));
            // One step per chunk, plus one: a text of 2.5 chunks gets a range of 3.
            ResetPb(static_cast<int>(text.size() / kSaveChunkSize) + 1);
            // A full chunk shows the compressing text; a chunk shorter than kSaveChunkSize shows
            // Done.
            bytes = CompressInstallationDocument(text, [this, &step](int chunk) {
                IncrementPb(1, step,
                            chunk == kSaveChunkSize ? CaricaStringa("Compressing and saving data")
                                                    : CaricaStringa("Done"));
            });
        } else {
            IncrementPb(1, QString(), CaricaStringa("Saving uncompressed file"));
            bytes = SerialiseInstallationDocument(document);
        }
        WriteInstallationFile(path, bytes);
        // The compressed path already showed Done from its last chunk.
        if (kind == TInstallationFileKind::Plain)
            IncrementPb(1, QString(), CaricaStringa("Done"));
    } catch (const std::exception &error) {
        HidePb();
        ErrorBox(CaricaStringa("File Save failed") + QStringLiteral(": \n") + CaricaStringa("Message") +
                 QStringLiteral(": ") + ErrorText(error));
        return false;
    }
    installation.setFilename(path);
    // Replaces any document remembered for this installation; closing compares against it.
    FSavedDocuments.insert(&installation, written);
    if (TFrameInstallation *frame = FrameOf(installation))
        frame->SetFileName(path);
    HidePb();
    TranslatedMessageDlg(mtInformation, CaricaStringa("Information"),
                         CaricaStringa("File Saved correctly") + QStringLiteral(": \n") + path, mbOK, mbOK,
                         AppLanguage());
    UpdateFileMenu();
    return true;
}

// The installation's current document in the form SaveToXml remembers: no version attributes and
// no change stamps. It runs on the calling thread under the panels' locks, which are released
// before serialising.
QByteArray TfrmMain::DocumentOf(TZRInstallation &installation)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(kInstallationRootElement);
    {
        const std::vector<std::unique_lock<std::mutex>> locks = LockPanelModels(installation);
        installation.ToXmlNode(root);
    }
    return ComparableDocument(document);
}

bool TfrmMain::HasUnsavedChanges(TZRInstallation &installation)
{
    const auto saved = FSavedDocuments.constFind(&installation);
    // Counted as changed when there is no file name, or when nothing was saved in this session,
    // which includes an installation opened from a file and not saved since.
    if (saved == FSavedDocuments.constEnd() || installation.filename().isEmpty())
        return true;
    try {
        return DocumentOf(installation) != *saved;
    } catch (const std::exception &) {
        // What cannot be written out cannot be told unchanged.
        return true;
    }
}

// Another open installation on the same file, compared by SameFileKey. except is skipped, as are
// installations with no file name. Null when there is none.
const TZRInstallation *TfrmMain::InstallationOfFile(const QString &filename, const TZRInstallation *except) const
{
    const QString key = SameFileKey(filename);
    for (const std::unique_ptr<TZRInstallation> &open : FCore.Installations())
        if (open.get() != except && !open->filename().isEmpty() && SameFileKey(open->filename()) == key)
            return open.get();
    return nullptr;
}

bool TfrmMain::SaveInstallation()
{
    TZRInstallation *current = FCore.CurrentInstallation();
    return current && SaveInstallation(*current);
}

bool TfrmMain::SaveInstallation(TZRInstallation &installation)
{
    // Without a file this is Save as, which asks for one.
    if (installation.filename().isEmpty())
        return SaveInstallationAs(installation);
    TMainBusy busy(*this);
    TFrameInstallation *frame = FrameOf(installation);
    // The frame's current page is closed before the model is written out, and its texts are loaded
    // again afterwards.
    if (frame)
        frame->ChiudiPaginaCorrente();
    const bool saved = SaveToXml(installation, installation.filename());
    if (frame)
        frame->CaricaLingua();
    return saved;
}

bool TfrmMain::SaveInstallationAs()
{
    TZRInstallation *current = FCore.CurrentInstallation();
    return current && SaveInstallationAs(*current);
}

bool TfrmMain::SaveInstallationAs(TZRInstallation &installation)
{
    TFrameInstallation *frame = FrameOf(installation);
    // The frame's form goes to the model before the file dialog opens.
    if (frame)
        frame->FormToData();
    const QString filename = AskFileToSave(installation.WorkingMode() == EWorkingMode::wmUSER_MODE);
    if (filename.isEmpty())
        return false;
    // Two tabs on one file would each silently replace what the other saved.
    if (InstallationOfFile(filename, &installation)) {
        ErrorBox(CaricaStringa("File already open"));
        return false;
    }
    // The program asks about overwriting itself, since the dialog's own question is off; No is the
    // default.
    if (QFileInfo::exists(filename) &&
        TranslatedMessageDlg(mtWarning, CaricaStringa("Overwrite File?"),
                             QFileInfo(filename).fileName() + QLatin1Char('\n') +
                                 CaricaStringa("Selected file already exists. Overwrite?"),
                             mbYes | mbNo, mbNo, AppLanguage()) != mrYes)
        return false;
    // The busy guard covers only the write, not the dialogs before it.
    TMainBusy busy(*this);
    const bool saved = SaveToXml(installation, filename);
    if (frame)
        frame->CaricaLingua();
    return saved;
}

bool TfrmMain::CloseInstallation(bool ask)
{
    TZRInstallation *installation = FCore.CurrentInstallation();
    // False when no tab is current or there is no current installation.
    return FpcInstallations->currentIndex() >= 0 && installation && CloseInstallation(*installation, ask);
}

bool TfrmMain::CloseInstallation(TZRInstallation &installation, bool ask)
{
    // Only installer-mode installations are asked about; user-mode ones close without a save
    // question.
    if (installation.WorkingMode() == EWorkingMode::wmINSTALLER_MODE) {
        if (TFrameInstallation *frame = FrameOf(installation))
            frame->FormToData();
        if (ask && HasUnsavedChanges(installation)) {
            const QString question = CaricaStringa("Do you want to save the installation") + QStringLiteral(" \"") +
                                     installation.CustomerData().name() + QStringLiteral("\" ") +
                                     CaricaStringa("before closing") + QLatin1Char('?');
            const int answer = TranslatedMessageDlg(mtConfirmation, CaricaStringa("Confirm"), question,
                                                    mbYes | mbNo | mbCancel, mbNo, AppLanguage());
            // Cancel or a dismissed dialog keeps the installation open; No closes it without
            // saving. No is the default button here.
            if (answer != mrYes && answer != mrNo)
                return false;
            // An installation whose save failed or was cancelled stays open: closing it
            // would lose the changes the user has just asked to keep.
            if (answer == mrYes && !SaveInstallation(installation))
                return false;
        }
    }
    // A real time that cannot be stopped is only warned about, and the close goes on.
    if (!installation.rtStop())
        TranslatedMessageDlg(mtWarning, CaricaStringa("Warning"),
                             CaricaStringa("Unable to stop real time mode on installation") + QStringLiteral(" \"") +
                                 installation.CustomerData().name() + QLatin1Char('"'),
                             mbOK, mbOK, AppLanguage());
    // Found again here: the list may have changed while the questions were open.
    std::vector<std::unique_ptr<TZRInstallation>> &list = FCore.Installations();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&installation](const auto &open) { return open.get() == &installation; });
    if (found == list.end())
        return false;
    const int index = static_cast<int>(found - list.begin());
    // The frame is found through the installation; the tab at the list index is the fallback.
    QWidget *page = FrameOf(installation);
    if (!page)
        page = FpcInstallations->widget(index);
    {
        // Signals are blocked during the removal, so TabChanged is not called while the tabs and
        // the list disagree. The current tab is set explicitly afterwards.
        const QSignalBlocker blocker(FpcInstallations);
        FpcInstallations->removeTab(FpcInstallations->indexOf(page));
    }
    // The frame goes first: it still points at the installation.
    delete page;
    FSavedDocuments.remove(&installation);
    list.erase(found);
    const int remaining = static_cast<int>(list.size());
    // The last remaining installation becomes current. With none left the current index becomes -1
    // and the logo is shown.
    FCore.SetCurrentInstallIdx(remaining - 1);
    if (remaining > 0) {
        FpcInstallations->setCurrentIndex(remaining - 1);
        TabChanged(remaining - 1);
    } else {
        ShowInstallationsArea(false);
    }
    UpdateMenuEnabling();
    return true;
}

bool TfrmMain::SelectPanelFromCommandLine(int panelNumber)
{
    // Waits for any running operation, such as the open just before, to end.
    WaitUntilFree();
    TZRInstallation *installation = FCore.CurrentInstallation();
    // panelNumber runs from 1 to kMaxPanels and is turned into the role with value panelNumber -
    // 1.
    if (!installation || panelNumber < 1 || panelNumber > TZRInstallation::kMaxPanels)
        return false;
    const auto role = static_cast<EpanelNet_Type>(panelNumber - 1);
    TFrameInstallation *frame = Frame(FpcInstallations->currentIndex());
    if (!frame || !installation->GetPanel(role))
        return false;
    // The tab is found by the panel's network role: with clients missing, the n-th tab is
    // another panel.
    const std::vector<EpanelNet_Type> &roles = frame->tabToPanelNetTypeMap();
    const auto found = std::find(roles.begin(), roles.end(), role);
    if (found != roles.end()) {
        frame->tabPanel()->setCurrentIndex(static_cast<int>(found - roles.begin()));
    } else if (frame->tabPanel()->count() > 0 || role != EpanelNet_Type::pntMASTER) {
        return false;
    }
    // The add and remove slave buttons are disabled for a panel selected this way.
    frame->tbtnAddSlave()->setEnabled(false);
    frame->tbtnRemoveSlave()->setEnabled(false);
    frame->tabPanelChange();
    // With the button up the toggle starts the poller without the panel check, the one-panel
    // limit and the confirmation: the site asked for this panel on the command line.
    frame->tbtnRealTime()->setChecked(false);
    frame->tbtnRealTimeClick();
    frame->tvPanel()->expandAll();
    frame->ApriPagina(EswPage_Type::ptGRAPHIC_MAPS);
    return true;
}

void TfrmMain::OpenDroppedFiles(const QStringList &files)
{
    // Refused while busy (the drag showed it): nothing is kept for later.
    if (Busy())
        return;
    // Each file goes through ActOpenInstallationFile with its name handed over in
    // FDroppedFileName, which that call clears. A file whose open fails does not stop the rest.
    for (const QString &file : files) {
        FDroppedFileName = file;
        ActOpenInstallationFile();
    }
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a drag carrying URLs is accepted, and none while busy, so the cursor shows the refusal.
    if (!Busy() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TfrmMain::dragMoveEvent(QDragMoveEvent *event)
{
    if (!Busy() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    if (Busy()) {
        event->ignore();
        return;
    }
    QStringList files;
    // Only local files are kept; other URLs are dropped without a message.
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    event->acceptProposedAction();
    OpenDroppedFiles(files);
}

void TfrmMain::WaitUntilFree()
{
    // Processes events, at most 20 ms a round, until the busy flag clears; the caller stays on the
    // main thread meanwhile.
    while (Busy())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void TfrmMain::CommandLineTimer()
{
    // The command line waits until the window is shown; until then the timer keeps ticking.
    if (!isVisible())
        return;
    FtmrCmdLineParse->stop();
    // FFirstRun limits the parse to the first visible tick.
    if (FFirstRun && !FParameters.isEmpty())
        ParseCommandLine();
    FFirstRun = false;
}

void TfrmMain::ParseCommandLine()
{
    // A leftover dropped name is cleared, so the first open below uses only the command line's
    // file.
    FDroppedFileName.clear();
    const TCommandLine commandLine = ParseCommandLineParameters(FParameters);
    QStringList files;
    // The -usr file, when given, is put first, so it is at index 0.
    if (commandLine.HasUsr)
        files.append(commandLine.UsrFile);
    files += commandLine.Files;
    bool usrOpened = false;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        // A missing or non-regular file is warned about and skipped; the others still open.
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            TranslatedMessageDlg(mtWarning, CaricaStringa("Warning"),
                                 CaricaStringa("File not found") + QLatin1Char('\n') + file, mbOK, mbOK, nullptr);
            continue;
        }
        FDroppedFileName = file;
        ActOpenInstallationFile();
        // A missing -usr file is skipped before reaching here, so then no panel is selected
        // either.
        if (i == 0 && commandLine.HasUsr)
            usrOpened = true;
        // The panel of "-pnl" belongs to the "-usr" file, whatever became of its opening.
        if (i == 0 && usrOpened && commandLine.HasPnl)
            SelectPanelFromCommandLine(commandLine.PanelNumber());
    }
}

bool TfrmMain::FormCloseQuery()
{
    // Refused while an operation runs; RequestClose waits for its end instead.
    if (Busy())
        return false;
    try {
        // Closes installations one by one until no tab is left, each round taking whichever
        // installation is current after the previous close.
        while (FpcInstallations->currentIndex() >= 0) {
            // The installation asked about is the one closed, whatever tab a save leaves
            // current.
            TZRInstallation *installation = FCore.CurrentInstallation();
            if (!installation)
                break;
            if (installation->WorkingMode() == EWorkingMode::wmUSER_MODE) {
                // User-mode installations close without a question.
                CloseInstallation(*installation, false);
                QApplication::processEvents();
                continue;
            }
            if (TFrameInstallation *frame = FrameOf(*installation))
                frame->FormToData();
            if (HasUnsavedChanges(*installation)) {
                const QString question = CaricaStringa("Do you want to save the installation") +
                                         QStringLiteral(" \"") + installation->CustomerData().name() +
                                         QStringLiteral("\" ") + CaricaStringa("before closing") + QLatin1Char('?');
                const int answer = TranslatedMessageDlg(mtConfirmation, CaricaStringa("Confirm"), question,
                                                        mbYes | mbNo | mbCancel, mbCancel, AppLanguage());
                if (answer != mrYes && answer != mrNo)
                    return false;
                // A save that failed or was cancelled keeps the window and the installation open.
                if (answer == mrYes && !SaveInstallation(*installation))
                    return false;
            }
            CloseInstallation(*installation, false);
            QApplication::processEvents();
        }
    } catch (const std::exception &error) {
        // An exception is shown and the window still closes.
        ShowMessage(QStringLiteral("Exception occurred in TfrmMain.FormCloseQuery: ") + ErrorText(error));
    }
    return true;
}

void TfrmMain::RequestClose()
{
    if (!Busy()) {
        close();
        return;
    }
    // A close already waiting is not scheduled twice.
    if (FClosePending)
        return;
    FClosePending = true;
    CloseWhenFree();
}

void TfrmMain::CloseWhenFree()
{
    // Polled rather than told: pages set the same busy flag without telling the window.
    if (Busy()) {
        // Checked again every 50 ms until the flag is clear.
        QTimer::singleShot(50, this, &TfrmMain::CloseWhenFree);
        return;
    }
    FClosePending = false;
    // close leads to closeEvent, where the save questions are asked.
    close();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A refused close query keeps the window open. Otherwise the help window closes with it and
    // Closed is emitted.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    if (FHelpWindow)
        FHelpWindow->close();
    emit Closed();
}

} // namespace zrc
