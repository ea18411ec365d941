#include "app/main_window.h"

#include "app/app_text.h"
#include "app/framework/about_dialog.h"
#include "app/framework/app_icons.h"
#include "app/help_window.h"
#include "app/options_dialog.h"
#include "app/style_manager.h"

#include "platform/application_configuration.h"
#include "platform/language_mngr.h"
#include "platform/user_prompt.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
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
#include <QToolBar>

namespace zrc {

using namespace halvec;

TfrmMain::TfrmMain(TApplicationConfiguration &config, TlanguageMngr &langMngr, const QStringList &parameters,
                   QWidget *parent)
    : QMainWindow(parent), FConfig(config), FlangMngr(langMngr), FParameters(parameters)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(AppPictureIcon(TAppPicture::ApplicationIcon));
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kClientWidth, kClientHeight);
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setAcceptDrops(true);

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

    FtmrCmdLineParse = new QTimer(this);
    FtmrCmdLineParse->setObjectName(QStringLiteral("tmrCmdLineParse"));
    FtmrCmdLineParse->setInterval(100);
    connect(FtmrCmdLineParse, &QTimer::timeout, this, &TfrmMain::CommandLineTimer);
    FtmrCmdLineParse->start();

    CaricaLingua();
    ShowInstallationsArea(false);
    HidePb();
    UpdateMenuEnabling();
}

TfrmMain::~TfrmMain()
{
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

    connect(FOpen1, &QAction::triggered, this, [this]() { ActOpenInstallationFile(); });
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
        item->setData(i);
        item->setChecked(languages.at(i).compare(FConfig.config.Language, Qt::CaseInsensitive) == 0);
        FLanguageGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, i]() { SwitchLanguage(i); });
    }
}

void TfrmMain::BuildSkinMenu()
{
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
    if (!FImage1->pixmap().isNull())
        return;
    FImage1->setPixmap(AppPicturePixmap(TAppPicture::Logo, AppPictureSize(TAppPicture::Logo)));
}

void TfrmMain::CaricaLingua()
{
    LoadLogoImage();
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
    if (FHelpWindow)
        FHelpWindow->CaricaLingua();
}

bool TfrmMain::Busy() const
{
    return FBusy;
}

void TfrmMain::SetBusy(bool busy)
{
    FBusy = busy;
    UpdateMenuEnabling();
}

void TfrmMain::UpdateMenuEnabling()
{
    const bool free = !Busy();
    FFileMenu->menuAction()->setEnabled(free);
    FToolsMenu->menuAction()->setEnabled(free);
    FHelpMenu->menuAction()->setEnabled(free);
    UpdateFileMenu();
}

void TfrmMain::UpdateFileMenu()
{
    const bool free = !Busy();
    const bool current = FpcInstallations->currentIndex() >= 0;
    FNe1->setEnabled(false);
    FOpen1->setEnabled(free);
    FSave1->setEnabled(false);
    FSaveAs1->setEnabled(free && current);
    FClose1->setEnabled(free && current);
}

void TfrmMain::ResetPb(int max)
{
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
    QString text = BoldInfo.toHtmlEscaped();
    if (!text.isEmpty())
        text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
    if (!NormalInfo.isEmpty())
        text += QLatin1Char(' ') + NormalInfo.toHtmlEscaped();
    FStatusText->setText(text);
    if (val > 0)
        FpbMainProgressBar->setValue(qMin(FpbMainProgressBar->maximum(), FpbMainProgressBar->value() + val));
    statusBar()->repaint();
    QApplication::processEvents();
}

void TfrmMain::StepPbMarquee()
{
    // The direction is kept in the bar's sign of travel: up until the maximum, then down.
    static const char *const kDirection = "zrcMarqueeDirection";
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
    Q_UNUSED(HelpID);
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
    if (languageIndex < 0 || languageIndex >= languages.size())
        return false;
    const QString name = languages.at(languageIndex);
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
    FConfig.config.Language = FlangMngr.GetActiveLanguageName();
    CaricaLingua();
    return true;
}

bool TfrmMain::SwitchStyle(const QString &styleName)
{
    const bool done = TStyleManager::SetStyle(styleName);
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
    const QString filter = QStringLiteral("ZR Installation File (*") + FAppFileExtension +
                           QStringLiteral(" *.ZRI);;ZR Installation Plain File (*.xml *.XML)");
    return QFileDialog::getOpenFileName(this, CaricaStringa("Open Installation File"), QString(), filter);
}

void TfrmMain::ActOpenInstallationFile()
{
    if (Busy())
        return;
    QString fileName = FDroppedFileName;
    FDroppedFileName.clear();
    if (fileName.isEmpty())
        fileName = AskFileToOpen();
    if (fileName.isEmpty())
        return;
    SetBusy(true);
    OpenInstallationFile(fileName);
    SetBusy(false);
}

bool TfrmMain::OpenInstallationFile(const QString &fileName)
{
    Q_UNUSED(fileName);
    return false;
}

void TfrmMain::OpenDroppedFiles(const QStringList &files)
{
    for (const QString &file : files) {
        FDroppedFileName = file;
        ActOpenInstallationFile();
    }
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    event->acceptProposedAction();
    OpenDroppedFiles(files);
}

void TfrmMain::CommandLineTimer()
{
    if (!isVisible())
        return;
    FtmrCmdLineParse->stop();
    if (FFirstRun && !FParameters.isEmpty())
        ParseCommandLine();
    FFirstRun = false;
}

void TfrmMain::ParseCommandLine()
{
    FDroppedFileName.clear();
    const TCommandLine commandLine = ParseCommandLineParameters(FParameters);
    QStringList files;
    if (commandLine.HasUsr)
        files.append(commandLine.UsrFile);
    files += commandLine.Files;
    bool usrOpened = false;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            TranslatedMessageDlg(mtWarning, CaricaStringa("Warning"),
                                 CaricaStringa("File not found") + QLatin1Char('\n') + file, mbOK, mbOK, nullptr);
            continue;
        }
        FDroppedFileName = file;
        ActOpenInstallationFile();
        if (i == 0 && commandLine.HasUsr)
            usrOpened = true;
    }
    Q_UNUSED(usrOpened);
}

bool TfrmMain::FormCloseQuery()
{
    return !Busy();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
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
