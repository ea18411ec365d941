#pragma once

// The main window: one tab per open installation, the File, Tools and Help menus, a tool
// bar, and a status bar whose progress bar shows the long file operations. Files arrive
// through Open, the command line and drops.

#include "app/command_line.h"
#include "app/help_window.h"

#include <QMainWindow>
#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;

namespace halvec {
class TApplicationConfiguration;
class TlanguageMngr;
} // namespace halvec

namespace zrc {

class TBusyInputFilter;
class TFrameInstallation;
class TZRCCore;
class TZRInstallation;
class TZRPanelConfigurationElement;

class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 1085;
    static constexpr int kClientHeight = 585;
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 200;

    // parameters: the command line after the program's name, handled once the window shows.
    TfrmMain(TZRCCore &core, const QStringList &parameters = {}, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Progress of long operations in the status bar.
    void ResetPb(int max);
    void ShowPb();
    void HidePb();
    void IncrementPb(int val, const QString &BoldInfo = QString(), const QString &NormalInfo = QString());
    // One step of the bar back and forth while a worker runs.
    void StepPbMarquee();

    // Texts of the menus, the picture and every installation frame.
    void CaricaLingua();
    void UpdateMenuEnabling();
    // The File menu's items for the current state (also run when the menu opens).
    void UpdateFileMenu();
    void GetHelp(int HelpID = 0);

    // Tools menus.
    bool SwitchLanguage(int languageIndex);
    bool SwitchStyle(const QString &styleName);
    void ShowOptions();
    void ShowAbout();

    // Opens the file of FDroppedFileName, or asks for one when it is empty.
    void ActOpenInstallationFile();
    // The dropped files, opened one after the other.
    void OpenDroppedFiles(const QStringList &files);
    // The command line, once (the timer calls it as soon as the window shows).
    void ParseCommandLine();

    bool Busy() const;
    void SetBusy(bool busy);

    // File > New: the new-panel dialog, then a new installation of the chosen configuration.
    void NewInstallationClick();
    // A new installation of the configuration in a new tab; false when none was made.
    bool NewInstallation(const TZRPanelConfigurationElement &configuration);
    // Loads the file into a new installation at the end of the core's list; InstIdx: the
    // index of the last installation. Nothing changes when it fails.
    bool LoadFromXml(const QString &filename, int &InstIdx);
    // Writes the installation at the index; false when nothing was written.
    bool SaveToXml(int InstIdx, const QString &filename);
    // Writes the installation; false when nothing was written.
    bool SaveToXml(TZRInstallation &installation, const QString &filename);
    // Save, Save as of the current installation: true when it was written.
    bool SaveInstallation();
    bool SaveInstallationAs();
    // The same for that installation, whatever becomes current meanwhile.
    bool SaveInstallation(TZRInstallation &installation);
    bool SaveInstallationAs(TZRInstallation &installation);
    // Closes the current installation; asking (Yes, No, Cancel) whether to save it first when
    // ask is set. False when it stays open: cancelled, or its save did not happen.
    bool CloseInstallation(bool ask);
    // The same for that installation.
    bool CloseInstallation(TZRInstallation &installation, bool ask);
    // Whether the installation holds changes its file does not: true unless it was saved by
    // this window and nothing changed since.
    bool HasUnsavedChanges(TZRInstallation &installation);
    // The frame that shows the installation; null when none.
    TFrameInstallation *FrameOf(const TZRInstallation &installation) const;
    // The frame of the installation tab; null when there is none.
    TFrameInstallation *Frame(int tabIndex) const;
    // The largest installation document the window reads.
    void SetMaxDocumentSize(qint64 bytes) { FMaxDocumentSize = bytes; }
    // "-pnl n": the panel of network role n - 1 of the current installation, whatever tabs
    // come before it; false when the installation holds no such panel.
    bool SelectPanelFromCommandLine(int panelNumber);

    QTabWidget *Installations() const { return FpcInstallations; }
    QProgressBar *ProgressBar() const { return FpbMainProgressBar; }
    QLabel *StatusText() const { return FStatusText; }
    QLabel *LogoImage() const { return FImage1; }
    QMenu *FileMenu() const { return FFileMenu; }
    QMenu *LanguageMenu() const { return FLanguageMenu; }
    QMenu *SkinMenu() const { return FSkinMenu; }
    QAction *NewAction() const { return FNe1; }
    QAction *OpenAction() const { return FOpen1; }
    QAction *SaveAction() const { return FSave1; }
    // Ctrl+S while the current installation has no file yet (then it runs Save as).
    QAction *SaveShortcutForNewAction() const { return FSaveNewShortcut; }
    TBusyInputFilter *BusyInputFilter() const { return FBusyInput; }
    QAction *SaveAsAction() const { return FSaveAs1; }
    QAction *CloseAction() const { return FClose1; }
    QAction *ExitAction() const { return FExit1; }
    QAction *SettingsAction() const { return FSettings1; }
    QAction *HelpAction() const { return FmniGuide1; }
    QAction *AboutAction() const { return FAbout1; }
    THelpWindow *HelpWindow() const { return FHelpWindow; }
    const QString &DroppedFileName() const { return FDroppedFileName; }
    void SetDroppedFileName(const QString &name) { FDroppedFileName = name; }
    bool FirstRun() const { return FFirstRun; }

    // The file an installation file would be opened from; a hook for a file chooser.
    virtual QString AskFileToOpen();
    // The file to save to; empty when cancelled.
    virtual QString AskFileToSave(bool compressedOnly);
    // The new-panel dialog's choice; null when cancelled.
    virtual std::unique_ptr<TZRPanelConfigurationElement> AskNewPanelConfiguration();

signals:
    // The window has accepted to close: the program ends.
    void Closed();

public slots:
    // Closes the window as the user would, once no operation runs (a termination signal
    // arriving during a load or a save waits for its end).
    void RequestClose();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Whether the window may close (asks for every unsaved installation).
    virtual bool FormCloseQuery();
    // Opens one installation file; false when nothing was opened.
    virtual bool OpenInstallationFile(const QString &fileName);

private:
    void CreateActions();
    void CreateMenus();
    void BuildLanguageMenu();
    void BuildSkinMenu();
    void CommandLineTimer();
    void LoadLogoImage();
    void ShowInstallationsArea(bool show);
    void LayoutStatusBar();
    void WaitUntilFree();
    void AddInstallationTab(TZRInstallation &installation, const QString &caption);
    void TabChanged(int index);
    // The tree selection after a tab was added: the panel details of the master in installer
    // mode, the graphic maps in user mode.
    void AfterTabAdded(int tabIndex);
    // Runs the job on a worker thread while the bar moves; rethrows its exception here.
    void RunOnWorker(const std::function<void()> &job);
    bool ShowOpenFailed(const QString &detail);
    // The installation's document as the file would hold it, without the program's own
    // attributes; what "unchanged since saved" compares.
    QByteArray DocumentOf(TZRInstallation &installation);
    // Another open installation already bound to the file; null when none.
    const TZRInstallation *InstallationOfFile(const QString &filename, const TZRInstallation *except) const;
    void CloseWhenFree();

    TZRCCore &FCore;
    halvec::TApplicationConfiguration &FConfig;
    halvec::TlanguageMngr &FlangMngr;
    QStringList FParameters;
    QString FDroppedFileName;
    const QString FAppFileExtension = QStringLiteral(".zri");
    bool FFirstRun = true;
    // A close asked for while busy (a termination signal), to run once the operation ends.
    bool FClosePending = false;
    // What each installation saved by this window wrote, for the close question.
    QHash<const TZRInstallation *, QByteArray> FSavedDocuments;
    qint64 FMaxDocumentSize;

    QStackedWidget *FCentral;
    QLabel *FImage1;
    QTabWidget *FpcInstallations;
    QProgressBar *FpbMainProgressBar;
    QLabel *FStatusText;
    QTimer *FtmrCmdLineParse;
    QToolBar *FToolBar;
    QPointer<THelpWindow> FHelpWindow;
    TBusyInputFilter *FBusyInput;

    QMenu *FFileMenu;
    QMenu *FToolsMenu;
    QMenu *FHelpMenu;
    QMenu *FLanguageMenu;
    QMenu *FSkinMenu;
    QActionGroup *FLanguageGroup;
    QActionGroup *FSkinGroup;
    QAction *FNe1;
    QAction *FOpen1;
    QAction *FSave1;
    QAction *FSaveNewShortcut;
    QAction *FSaveAs1;
    QAction *FClose1;
    QAction *FExit1;
    QAction *FSettings1;
    QAction *FmniGuide1;
    QAction *FAbout1;
};

} // namespace zrc
