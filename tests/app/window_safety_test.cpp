// The main window while it works: no input reaches it during a load or a save, an operation
// acts on the installation it started on, and files are never bound twice.

#include "app/busy_input_filter.h"
#include "ui/app_icons.h"
#include "ui/gui_shared.h"
#include "app/installation_file_io.h"
#include "app/installation_frame.h"
#include "app/main_window.h"
#include "app/panel_tab_bar.h"

#include "app_test_support.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

#include <functional>
#include <memory>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Answers the file choosers from queues and records that Open asked.
class ScriptedMain : public TfrmMain
{
public:
    using TfrmMain::TfrmMain;
    // File names handed out in order to AskFileToSave; an empty queue answers with an empty name.
    QStringList SaveAnswers;
    // Counts calls to AskFileToOpen, which always answers with an empty name.
    int OpenAsked = 0;

    // takeFirst consumes the answer, so an empty queue afterwards shows that the chooser was
    // asked.
    QString AskFileToSave(bool) override { return SaveAnswers.isEmpty() ? QString() : SaveAnswers.takeFirst(); }
    QString AskFileToOpen() override
    {
        ++OpenAsked;
        return QString();
    }
};

// Scans every managed configuration and keeps the last row whose variant is pvZR687H.
const TZRPanelConfigurationElement &Zr687()
{
    const TZRPanelConfigurationElement *found = nullptr;
    for (const auto &row : ManagedConfigurations().Items())
        if (row->PanelVariant() == Epanel_Variant::pvZR687H)
            found = row.get();
    EXPECT_NE(found, nullptr);
    return *found;
}

// The customer a file holds.
QString CustomerInFile(const QString &path)
{
    // Reads and parses the file as the program does, then takes the name attribute of the root's
    // customer child. By pugixml's rules a missing element or attribute yields an empty string.
    pugi::xml_document document;
    ParseInstallationDocument(ReadInstallationDocument(path), document, path);
    return QString::fromUtf8(document.document_element().child("customer").attribute("name").value());
}

// Gives an empty array when the file cannot be opened, just as for an empty file.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs action once, the first time the window is busy, from a timer, as a user's input would
// arrive while the window processes events during an operation.
class WhenBusy
{
public:
    // The zero-interval timer fires on every pass of the event loop, and the action runs on the
    // first pass where Busy is true. The operation under test must therefore process events while
    // it works, or the action never runs.
    WhenBusy(TfrmMain &window, std::function<void()> action)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this, &window, action = std::move(action)]() {
            if (!window.Busy() || FDone)
                return;
            FDone = true;
            action();
        });
        FTimer.start(0);
    }
    // False means the window was never seen busy while events were processed.
    bool Done() const { return FDone; }

private:
    // Owned by this object, so the timer stops once the object goes out of scope at the end of the
    // test.
    QTimer FTimer;
    bool FDone = false;
};

void ClickTab(QTabBar *bar, int index)
{
    // A real mouse click at the tab's centre, sent through the bar, so event filters on the window
    // see it like user input.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// The file-system rights of an ordinary user for the job: as root, this thread's file-system
// user and group become "nobody", which drops root's right to write anywhere.
void AsOrdinaryUser(const std::function<void()> &job)
{
    // Without root, the job already runs with ordinary rights.
    if (::geteuid() != 0) {
        job();
        return;
    }
    // setfsgid and setfsuid return the previous values, which are restored after the job. The
    // group is changed first and restored last, so the changes unwind in reverse order.
    const int group = ::setfsgid(65534);
    const int user = ::setfsuid(65534);
    job();
    ::setfsuid(static_cast<uid_t>(user));
    ::setfsgid(static_cast<gid_t>(group));
}

class WindowSafety : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // Each test gets a fresh window built on *FCore and shown, so keyboard and mouse events
        // can reach it.
        FWindow = std::make_unique<ScriptedMain>(*FCore);
        FWindow->show();
    }
    void TearDown() override
    {
        // The window was built on *FCore, so it is destroyed before the fixture tears the core
        // down.
        FWindow.reset();
        CoreFixture::TearDown();
    }

    QString Path(const QString &name) const { return FFiles.path() + '/' + name; }

    // A new installation for the customer, saved to the file when one is given.
    TZRInstallation *New(const QString &customer, const QString &file = QString())
    {
        if (!FWindow->NewInstallation(Zr687()))
            return nullptr;
        TZRInstallation *installation = FCore->CurrentInstallation();
        installation->CustomerData().setName(customer);
        if (!file.isEmpty()) {
            FWindow->SaveAnswers = {file};
            EXPECT_TRUE(FWindow->SaveInstallationAs());
        }
        return installation;
    }

    // Searches from index from onward, so a test can look only at the boxes shown after a point it
    // recorded.
    bool Asked(const QString &text, size_t from = 0) const
    {
        for (size_t i = from; i < FPrompt.Dialogs().size(); ++i)
            if (FPrompt.Dialogs()[i].Text.contains(text))
                return true;
        return false;
    }
    // Joins every recorded text with " | " for failure messages.
    std::string Told() const
    {
        QStringList texts;
        for (const TMessageDialogRequest &dialog : FPrompt.Dialogs())
            texts.append(dialog.Text);
        return texts.join(" | ").toStdString();
    }

    std::unique_ptr<ScriptedMain> FWindow;
};

} // namespace

TEST_F(WindowSafety, CtrlSSavesTheInstallationItStartedOnWhateverTabIsClickedMeanwhile)
{
    TZRInstallation *alpha = New("Alpha", Path("alpha.zri"));
    TZRInstallation *bravo = New("Bravo", Path("bravo.zri"));
    ASSERT_TRUE(alpha && bravo);
    // Alpha's bytes are kept to prove later that its file was not written.
    const QByteArray alphaBytes = Bytes(Path("alpha.zri"));
    // Only Bravo changes, and Bravo is current because it was made last.
    bravo->CustomerData().setName("Bravo changed");
    // Ctrl+S is a window shortcut, so the window must be active to receive it.
    FWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));

    QTabBar *tabs = FWindow->Installations()->tabBar();
    // The click on tab 0, which is Alpha, arrives while the save is running.
    WhenBusy click(*FWindow, [tabs]() { ClickTab(tabs, 0); });
    QTest::keyClick(FWindow.get(), Qt::Key_S, Qt::ControlModifier);

    EXPECT_TRUE(click.Done()) << "the click came while the save ran";
    // The save wrote Bravo's file and left Alpha's file and both file names alone.
    EXPECT_EQ(CustomerInFile(Path("bravo.zri")), "Bravo changed");
    EXPECT_EQ(Bytes(Path("alpha.zri")), alphaBytes);
    EXPECT_EQ(alpha->filename(), Path("alpha.zri"));
    EXPECT_EQ(bravo->filename(), Path("bravo.zri"));
    // Tab 1 is still current after the save, because the click never reached the tabs.
    EXPECT_EQ(FWindow->Installations()->currentIndex(), 1) << "the click never reached the tabs";
    EXPECT_EQ(FCore->CurrentInstallation(), bravo);
    EXPECT_FALSE(FWindow->Busy());

    // Once the save is over, the same click works.
    ClickTab(tabs, 0);
    EXPECT_EQ(FCore->CurrentInstallation(), alpha);
}

TEST_F(WindowSafety, TheCloseQuestionClosesTheInstallationItAskedAbout)
{
    TZRInstallation *alpha = New("Alpha", Path("alpha.zri"));
    TZRInstallation *bravo = New("Bravo", Path("bravo.zri"));
    ASSERT_TRUE(alpha && bravo);
    alpha->CustomerData().setName("Alpha changed");
    bravo->CustomerData().setName("Bravo changed");
    // Boxes shown before the close are skipped when the questions are checked below.
    const size_t before = FPrompt.Dialogs().size();

    // Yes for Bravo (then the saved box), Cancel for Alpha.
    FPrompt.QueueDialogAnswer(mrYes);
    FPrompt.QueueDialogAnswer(mrOk);
    FPrompt.QueueDialogAnswer(mrCancel);
    QTabBar *tabs = FWindow->Installations()->tabBar();
    WhenBusy click(*FWindow, [tabs]() { ClickTab(tabs, 0); });
    // Closing asks about each changed installation in turn, and the click arrives while Bravo's
    // save runs.
    EXPECT_FALSE(FWindow->close()) << "Cancel keeps the window";

    EXPECT_TRUE(click.Done());
    // Bravo was closed after saving, and the Cancel for Alpha kept Alpha open and unsaved.
    ASSERT_EQ(FCore->Installations().size(), 1u) << Told();
    EXPECT_EQ(FCore->Installations().front().get(), alpha) << "the installation not asked about stays";
    EXPECT_EQ(alpha->CustomerData().name(), "Alpha changed");
    EXPECT_EQ(CustomerInFile(Path("bravo.zri")), "Bravo changed");
    EXPECT_EQ(CustomerInFile(Path("alpha.zri")), "Alpha");
    ASSERT_GE(FPrompt.Dialogs().size(), before + 3);
    // The first question after the close names Bravo's new customer in quotes, and the last names
    // Alpha's.
    EXPECT_TRUE(FPrompt.Dialogs()[before].Text.contains("\"Bravo changed\""));
    EXPECT_TRUE(FPrompt.Dialogs().back().Text.contains("\"Alpha changed\""));
}

TEST_F(WindowSafety, SaveAsRefusesTheFileOfAnotherOpenInstallation)
{
    TZRInstallation *alpha = New("Alpha", Path("alpha.zri"));
    TZRInstallation *bravo = New("Bravo", Path("bravo.zri"));
    ASSERT_TRUE(alpha && bravo);
    // The link gives the third spelling of Alpha's file in the loop below.
    ASSERT_TRUE(QFile::link(Path("alpha.zri"), Path("alias.zri")));
    const QByteArray alphaBytes = Bytes(Path("alpha.zri"));

    // The same file by its name, by another spelling and through a link.
    for (const QString &answer : {Path("alpha.zri"), FFiles.path() + "/./alpha.zri", Path("alias.zri")}) {
        SCOPED_TRACE(answer.toStdString());
        const size_t before = FPrompt.Dialogs().size();
        FWindow->SaveAnswers = {answer};
        EXPECT_FALSE(FWindow->SaveInstallationAs());
        // Exactly one new box appears, the error, so the refusal comes before any overwrite
        // question.
        ASSERT_EQ(FPrompt.Dialogs().size(), before + 1) << "no overwrite question: " << Told();
        EXPECT_EQ(FPrompt.Dialogs().back().Text, "File already open");
        EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtError);
        EXPECT_EQ(bravo->filename(), Path("bravo.zri"));
        EXPECT_EQ(Bytes(Path("alpha.zri")), alphaBytes);
    }

    // Its own file is no other installation's.
    FWindow->SaveAnswers = {Path("bravo.zri")};
    // Saving over its own existing file asks the overwrite question, answered Yes here.
    FPrompt.QueueDialogAnswer(mrYes);
    EXPECT_TRUE(FWindow->SaveInstallationAs()) << Told();
}

TEST_F(WindowSafety, ADropDuringALoadIsRefusedAndNothingLingers)
{
    // Both files are saved and then both installations are closed, so nothing is open when the
    // load starts.
    ASSERT_NE(New("Alpha", Path("alpha.zri")), nullptr);
    ASSERT_NE(New("Bravo", Path("bravo.zri")), nullptr);
    ASSERT_TRUE(FWindow->CloseInstallation(false));
    ASSERT_TRUE(FWindow->CloseInstallation(false));

    bool enterAccepted = true;
    bool dropAccepted = true;
    // The drag-enter and drop events are built by hand and sent while Alpha's file loads.
    WhenBusy drop(*FWindow, [&]() {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(Path("bravo.zri"))});
        const QPoint at = FWindow->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(FWindow.get(), &enter);
        enterAccepted = enter.isAccepted();
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(FWindow.get(), &dropped);
        dropAccepted = dropped.isAccepted();
    });
    // Opening through the dropped-file name starts the load without a file chooser.
    FWindow->SetDroppedFileName(Path("alpha.zri"));
    FWindow->ActOpenInstallationFile();

    EXPECT_TRUE(drop.Done());
    EXPECT_FALSE(enterAccepted) << "the drag shows that the busy window takes nothing";
    EXPECT_FALSE(dropAccepted);
    // Only Alpha was opened; the refused drop of Bravo left no installation behind.
    ASSERT_EQ(FCore->Installations().size(), 1u);
    EXPECT_EQ(FCore->Installations().front()->filename(), Path("alpha.zri"));
    // The dropped name is cleared once used, so it cannot be picked up again later.
    EXPECT_TRUE(FWindow->DroppedFileName().isEmpty());

    // The next Open asks with its dialog instead of opening the refused file.
    FWindow->OpenAction()->trigger();
    EXPECT_EQ(FWindow->OpenAsked, 1);
    EXPECT_EQ(FCore->Installations().size(), 1u);

    // A drop on the free window opens the file.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(Path("bravo.zri"))});
    // Once the window is idle, the same events are accepted and Bravo opens.
    QDragEnterEvent enter(FWindow->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(FWindow.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(FWindow->rect().center()), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(FWindow.get(), &dropped);
    EXPECT_EQ(FCore->Installations().size(), 2u) << Told();
}

TEST_F(WindowSafety, NoInputReachesTheWindowWhileBusyWhoeverSetTheFlag)
{
    TZRInstallation *installation = New("Alpha");
    ASSERT_NE(installation, nullptr);
    TFrameInstallation *frame = FWindow->Frame(0);
    // A copy of the ZR687 configuration made a client with the slave-2 role, giving the
    // installation two panels.
    TZRPanelConfigurationElement client(Zr687());
    client.SetPanelNetworkRole(EpanelNet_Type::pntSLAVE_2);
    frame->AddPanel(client);
    // Selecting the client's tab enables the remove-client button.
    frame->tabPanel()->setCurrentIndex(1);
    FWindow->UpdateMenuEnabling();
    ASSERT_TRUE(frame->tbtnRemoveSlave()->isEnabled());

    // A page's transfer sets the core's flag without the window being told.
    FCore->SetFlagBusy(true);
    QTest::mouseClick(frame->tbtnRemoveSlave(), Qt::LeftButton);
    QTreeWidget *tree = frame->tvPanel();
    // A tree node whose page is the zone page, as the check after the flag clears shows.
    QTreeWidgetItem *zones = frame->NodeByAbsoluteIndex(frame->selPanel()->TOTAL_PHISICAL_LOOPS_NUM() + 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(zones).center());
    // The button click was held back, so both panels remain.
    EXPECT_EQ(installation->PanelsCount(), 2) << "the remove-client button took no click";
    EXPECT_NE(tree->currentItem(), zones);
    // The tree click was held back too, so the panel details page still shows.
    EXPECT_EQ(frame->pageShown(), EswPage_Type::ptPANEL_DETAILS);
    // Painted as it works: both client buttons are off while busy.
    FWindow->UpdateMenuEnabling();
    EXPECT_FALSE(frame->tbtnRemoveSlave()->isEnabled());
    EXPECT_FALSE(frame->tbtnAddSlave()->isEnabled());
    FCore->SetFlagBusy(false);

    FWindow->UpdateMenuEnabling();
    EXPECT_TRUE(frame->tbtnRemoveSlave()->isEnabled());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(zones).center());
    EXPECT_EQ(tree->currentItem(), zones);
    EXPECT_EQ(frame->pageShown(), EswPage_Type::ptZONE);
}

TEST_F(WindowSafety, AWidgetMarkedLiveTakesInputWhileBusy)
{
    // HoldsBack is asked directly with hand-built events, without sending them.
    TBusyInputFilter *filter = FWindow->BusyInputFilter();
    ASSERT_NE(filter, nullptr);
    auto *stop = new QToolButton(FWindow->centralWidget());
    auto *inside = new QToolButton(FWindow->centralWidget());
    // Only the button with this property set is let through while busy.
    stop->setProperty(TBusyInputFilter::kLiveWhileBusy, true);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, {});
    // A separate top-level widget stands outside the main window.
    QWidget dialog;
    FCore->SetFlagBusy(true);
    EXPECT_FALSE(filter->HoldsBack(stop, &press));
    EXPECT_TRUE(filter->HoldsBack(inside, &press));
    EXPECT_FALSE(filter->HoldsBack(&dialog, &press)) << "another window (a question) stays live";
    // Only input is held back; painting goes on while busy.
    QEvent paint(QEvent::Paint);
    EXPECT_FALSE(filter->HoldsBack(inside, &paint));
    FCore->SetFlagBusy(false);
    // Once the flag clears, nothing is held back.
    EXPECT_FALSE(filter->HoldsBack(inside, &press));
}

TEST_F(WindowSafety, AWritableFileInAFolderThatRefusesNewFilesIsSavedInPlace)
{
    // The test folder lets others read and enter but not write, so the ordinary user below has no
    // write rights there.
    ASSERT_TRUE(QFile::setPermissions(FFiles.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther));
    const QString folder = Path("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The installation is saved while the folder can still take new files.
    TZRInstallation *installation = New("Alpha", folder + "/site.zri");
    ASSERT_NE(installation, nullptr);
    // everyone lets the owner and others write the file; readOnly lets no one write it.
    const QFileDevice::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                              QFile::WriteOther;
    const QFileDevice::Permissions readOnly = QFile::ReadOwner | QFile::ReadOther;
    // Once the folder loses write permission for everyone, nothing can be created in it, so a save
    // must write the existing file in place.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));

    struct Case
    {
        const char *what;
        QFileDevice::Permissions file;
        bool saved;
    };
    // A writable file must be saved, and a read-only one must fail with its bytes unchanged.
    for (const Case &c : {Case{"writable file", everyone, true}, Case{"read-only file", readOnly, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::setPermissions(folder + "/site.zri", c.file));
        const QByteArray before = Bytes(folder + "/site.zri");
        installation->CustomerData().setName(QString("Alpha ") + c.what);
        bool saved = false;
        // As root, the save runs with ordinary file-system rights, so the file's permissions
        // decide the outcome.
        AsOrdinaryUser([&]() { saved = FWindow->SaveInstallation(); });
        EXPECT_EQ(saved, c.saved) << Told();
        if (c.saved) {
            EXPECT_EQ(CustomerInFile(folder + "/site.zri"), QString("Alpha ") + c.what);
            EXPECT_TRUE(FPrompt.Dialogs().back().Text.startsWith("File Saved correctly"));
        } else {
            EXPECT_EQ(Bytes(folder + "/site.zri"), before);
            EXPECT_TRUE(FPrompt.Dialogs().back().Text.startsWith("File Save failed")) << Told();
        }
        // Only site.zri remains, hidden files included, so no temporary or backup file was left
        // behind.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"site.zri"}) << "nothing left beside";
    }
    // Gives the owner write permission back, so the folder's contents can be removed afterwards.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(WindowSafety, AnAmpersandInTheCustomersNameIsNoShortcut)
{
    ASSERT_NE(New("R&D Lab", Path("lab.zri")), nullptr);
    // The file is saved and closed, then an unsaved installation becomes the first tab before the
    // file is reopened as the second.
    ASSERT_TRUE(FWindow->CloseInstallation(false));
    ASSERT_NE(New("Depot"), nullptr);
    FWindow->SetDroppedFileName(Path("lab.zri"));
    FWindow->ActOpenInstallationFile();
    ASSERT_EQ(FWindow->Installations()->count(), 2) << Told();
    // Qt shows "&&" in a tab as a single literal ampersand.
    EXPECT_EQ(FWindow->Installations()->tabText(1), "R&&D Lab") << "shown as R&D Lab";

    FWindow->Installations()->setCurrentIndex(0);
    FWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    // If the & made D a mnemonic, Alt+D would select tab 1; the index stays 0.
    QTest::keyClick(FWindow.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(FWindow->Installations()->currentIndex(), 0) << "Alt+D is not the tab's key";
}

TEST_F(WindowSafety, CtrlSOnAnInstallationWithoutAFileRunsSaveAs)
{
    TZRInstallation *installation = New("Alpha");
    ASSERT_NE(installation, nullptr);
    FWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    FWindow->SaveAnswers = {Path("first.zri")};
    QTest::keyClick(FWindow.get(), Qt::Key_S, Qt::ControlModifier);
    // The queue is empty, so Save as took the file name from the chooser.
    EXPECT_TRUE(FWindow->SaveAnswers.isEmpty()) << "Save as asked for the file";
    EXPECT_EQ(installation->filename(), Path("first.zri"));
    EXPECT_EQ(CustomerInFile(Path("first.zri")), "Alpha");

    // With its file, Ctrl+S saves there without asking.
    installation->CustomerData().setName("Alpha again");
    // The installation now has a file, so no answer is queued and none is needed.
    QTest::keyClick(FWindow.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(CustomerInFile(Path("first.zri")), "Alpha again");
}

TEST_F(WindowSafety, ClosingRightAfterASaveAsksNothing)
{
    const QString question = "Do you want to save the installation";
    // Saved and unchanged: File > Close and closing the window ask nothing.
    ASSERT_NE(New("Alpha", Path("alpha.zri")), nullptr);
    size_t before = FPrompt.Dialogs().size();
    // Just after a save with no change, closing shows no save question.
    FWindow->CloseAction()->trigger();
    EXPECT_TRUE(FCore->Installations().empty());
    EXPECT_FALSE(Asked(question, before)) << Told();

    ASSERT_NE(New("Bravo", Path("bravo.zri")), nullptr);
    before = FPrompt.Dialogs().size();
    // The window closes without a question and is shown again for the rest of the test.
    EXPECT_TRUE(FWindow->close());
    EXPECT_FALSE(Asked(question, before)) << Told();
    FWindow->show();

    // A change after the save, a new installation and a file only opened still ask.
    TZRInstallation *changed = New("Charlie", Path("charlie.zri"));
    ASSERT_NE(changed, nullptr);
    changed->CustomerData().setName("Charlie changed");
    before = FPrompt.Dialogs().size();
    // No answers the save question, so the installation is closed without saving.
    FPrompt.QueueDialogAnswer(mrNo);
    FWindow->CloseAction()->trigger();
    EXPECT_TRUE(Asked(question, before));
    EXPECT_TRUE(FCore->Installations().empty());

    // An installation never saved asks the question too.
    ASSERT_NE(New("Delta"), nullptr);
    before = FPrompt.Dialogs().size();
    FPrompt.QueueDialogAnswer(mrNo);
    FWindow->CloseAction()->trigger();
    EXPECT_TRUE(Asked(question, before));
    EXPECT_TRUE(FCore->Installations().empty());
}

TEST_F(WindowSafety, EightPanelsWrapOntoRowsWithEveryTabInSight)
{
    ASSERT_NE(New("Alpha"), nullptr);
    TFrameInstallation *frame = FWindow->Frame(0);
    // Seven clients, roles 1 to 7, join the master panel for eight tabs.
    for (int role = 1; role <= 7; ++role) {
        TZRPanelConfigurationElement client(Zr687());
        client.SetPanelNetworkRole(static_cast<EpanelNet_Type>(role));
        frame->AddPanel(client);
    }
    ASSERT_EQ(frame->tabPanel()->count(), 8);
    // Lets the layout run, so the bar has its final size and rows.
    QApplication::processEvents();
    auto *bar = qobject_cast<TPanelTabBar *>(frame->tabPanel());
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->RowCount(), 1);
    // The wrapped bar fits within the frame's left column.
    EXPECT_LE(bar->width(), TFrameInstallation::kLeftWidth);
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(bar->rect().contains(bar->WrappedTabRect(i))) << "every tab is in sight";
    }
    // The bar's height is the one heightForWidth gives for its width, so no row is cut off.
    EXPECT_EQ(bar->height(), bar->heightForWidth(bar->width()));

    // A click on a tab of each row selects its panel.
    for (int i : {0, bar->count() - 1}) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->WrappedTabRect(i).center());
        EXPECT_EQ(bar->currentIndex(), i);
        // Selecting a tab selects the panel whose net type the frame maps to that tab index.
        EXPECT_EQ(frame->selPanel()->PanelNetType(), frame->tabToPanelNetTypeMap().at(static_cast<size_t>(i)));
    }
}

TEST_F(WindowSafety, TheChosenLanguageReachesInstallationsMadeOrOpenedAfterwards)
{
    // The test language gets panel texts of its own: a copy of the English ones.
    const QString language = FProgram.path() + "/language/";
    // Copies each English .lcd file into the DEUTSCH folder, renaming the ENGLISH_ prefix to
    // DEUTSCH_.
    for (const QString &name : QDir(language + "ENGLISH").entryList({"*.lcd"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(language + "ENGLISH/" + name,
                                language + "DEUTSCH/" + QString(name).replace("ENGLISH_", "DEUTSCH_")));
    // The master panel's text file name, or empty when there is no master or no data mapper.
    const auto masterTexts = [this]() {
        const TZRPanel *master = FCore->CurrentInstallation()->GetPanel(EpanelNet_Type::pntMASTER);
        return master && master->DataMapper() ? master->DataMapper()->FileName() : QString();
    };

    // Index 1 is the language whose texts come from the DEUTSCH folder, as the check below
    // requires.
    ASSERT_TRUE(FWindow->SwitchLanguage(1));
    ASSERT_NE(New("Alpha", Path("alpha.zri")), nullptr);
    EXPECT_TRUE(masterTexts().contains("/DEUTSCH/DEUTSCH_ZR687")) << masterTexts().toStdString();
    ASSERT_TRUE(FWindow->CloseInstallation(false));

    // After switching back to index 0, the reopened file takes its texts from the ENGLISH folder,
    // which is the current language rather than the one used when the file was saved.
    ASSERT_TRUE(FWindow->SwitchLanguage(0));
    FWindow->SetDroppedFileName(Path("alpha.zri"));
    FWindow->ActOpenInstallationFile();
    ASSERT_NE(FCore->CurrentInstallation(), nullptr) << Told();
    EXPECT_TRUE(masterTexts().contains("/ENGLISH/ENGLISH_ZR687")) << masterTexts().toStdString();
}

// Run by the next test in a process of its own, whose screen has twice the pixel ratio.
TEST_F(WindowSafety, DISABLED_PicturesAreDrawnAtTheScreensPixelRatio)
{
    // The test only makes sense at ratio 2 and stops here otherwise.
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    const QPixmap logo = FWindow->LogoImage()->pixmap();
    EXPECT_EQ(logo.devicePixelRatio(), 2.0);
    // The pixmap holds twice as many pixels as the picture's nominal size, while its
    // device-independent size stays the same.
    EXPECT_EQ(logo.size(), AppPictureSize(TAppPicture::Logo) * 2);
    EXPECT_EQ(logo.deviceIndependentSize().toSize(), AppPictureSize(TAppPicture::Logo));

    const TguiShared &shared = TguiShared::Instance();
    // Each shared image list draws at the screen's ratio too.
    for (const TImageList *list : {&shared.img11x11, &shared.img20x20, &shared.img32x32, &shared.img48x48}) {
        SCOPED_TRACE(list->Size().width());
        const QPixmap picture = list->Pixmap(1);
        EXPECT_EQ(picture.devicePixelRatio(), 2.0);
        EXPECT_EQ(picture.size(), list->Size() * 2);
    }

    ASSERT_NE(New("Alpha"), nullptr);
    TFrameInstallation *frame = FWindow->Frame(0);
    frame->ApriPagina(EswPage_Type::ptLOGO);
    EXPECT_EQ(frame->imgLogo()->pixmap().devicePixelRatio(), 2.0);
    // The tree's node pictures (state mark and page image) too.
    const QIcon icon = frame->NodeByAbsoluteIndex(0)->icon(0);
    // The node icon asked for 31 by 20 at ratio 2 gives 62 by 40 pixels.
    EXPECT_EQ(icon.pixmap(QSize(31, 20), 2.0).size(), QSize(62, 40));
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(62, 40)}) << "drawn at 62 x 40, not enlarged from 31 x 20";
}

TEST(HighDpi, PicturesAreSharpAtTwiceThePixelRatio)
{
    QProcess child;
    // Runs the disabled test in a child process with QT_SCALE_FACTOR set to 2.
    StartDisabledTestInChild(child, "WindowSafety.DISABLED_PicturesAreDrawnAtTheScreensPixelRatio", "QT_SCALE_FACTOR", "2");
    ASSERT_TRUE(child.waitForFinished(90000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A child whose filter matched no test would also exit with 0, so the PASSED line for one test
    // is required.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
