// The installer's first job on a real X display with a window manager, driven through the X
// server with xdotool where input matters: a new installation, the link typed as the simulated
// panel's pseudo-terminal, the link test, send all, read all, a device edited on the loop page,
// and the installation saved, closed, opened again and its link tested once more. Run by run_on_xvfb; with ZRC_DESKTOP_SHOTS set to a folder, the screen is saved there
// at each step for a reviewer.

#include "tests/pages/panel/panel_page_rig.h"

#include "pages/loop/add_device_dialog.h"
#include "pages/loop/loop_device_editor.h"
#include "pages/loop/loop_page.h"
#include "pages/loop/loop_views.h"
#include "pages/panel/ip_page.h"

#include "ui/balloon_hint.h"

#include "family/devices/zr_loop_device.h"
#include "family/zr_logic_loop.h"

#include "platform/link/serial_port_list.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include <cstdlib>
#include <memory>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

class DesktopJourney : public MainWindowRig
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (run through run_on_xvfb)";
        MainWindowRig::SetUp();
        FWindow->resize(1280, 900);
        FWindow->move(0, 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    }

    // Adds count detectors through the page's "+" and its dialog.
    void AddDetectors(TFrameLoopPage *loopPage, int count)
    {
        WhenModal([count](QWidget *modal) {
            auto *dialog = qobject_cast<TFrmAddDevice *>(modal);
            ASSERT_NE(dialog, nullptr);
            const QString model = TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533PH);
            dialog->cmbDetectorsChoice()->setCurrentIndex(dialog->cmbDetectorsChoice()->findText(model));
            dialog->seQuantity()->setValue(count);
            QTest::mouseClick(dialog->tbtnOk(), Qt::LeftButton);
        });
        QTest::mouseClick(loopPage->ActionButton(TFramePage::tbtn1Add), Qt::LeftButton);
    }

    // The screen as it is, when a folder for the shots is given.
    static void Shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ZRC_DESKTOP_SHOTS");
        if (folder.isEmpty())
            return;
        QApplication::processEvents();
        QDir().mkpath(folder);
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Through the X server, as a user's mouse and keyboard.
    static bool XDo(const QStringList &arguments)
    {
        return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    }
    static bool XClick(QWidget *widget, QPoint at = QPoint(-1, -1))
    {
        QApplication::processEvents();
        const QPoint global = widget->mapToGlobal(at.x() < 0 ? widget->rect().center() : at);
        return XDo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
    }
    static bool XType(const QString &text) { return XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text}); }
    static bool XKey(const QString &key) { return XDo({QStringLiteral("key"), key}); }

    static bool XMove(const QPoint &global)
    {
        return XDo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    }

    // The hint the user gets over the widget: the mouse brought onto it through the X server
    // from a place without a hint, and left there. Empty when none shows within the time.
    QString HintShownOver(QWidget *widget, int waitMs = 4000)
    {
        QToolTip::hideText();
        WaitUntil([] { return !QToolTip::isVisible(); }, 2000);
        XMove(FWindow->statusBar()->mapToGlobal(QPoint(2, FWindow->statusBar()->height() / 2)));
        // The window has seen the mouse leave before it comes onto the widget.
        if (!WaitUntil([this] { return FWindow->statusBar()->underMouse(); }, 20000))
            return QString();
        const QPoint at = widget->mapToGlobal(widget->rect().center());
        XMove(at);
        XMove(at + QPoint(1, 1));
        if (!WaitUntil([] { return QToolTip::isVisible(); }, waitMs))
            return QString();
        return QToolTip::text();
    }

    // The device with the list's row of that address selected, and its editor shown.
    static bool XSelectListRow(TFrameLoopPage *page, int address)
    {
        QTableView *list = page->lvDevices();
        for (int row = 0; row < page->listModel()->rowCount(); ++row)
            if (page->listModel()->Rows()[static_cast<size_t>(row)].address == address) {
                list->scrollTo(page->listModel()->index(row, 4));
                return XClick(list->viewport(), list->visualRect(page->listModel()->index(row, 4)).center()) &&
                       WaitUntil([&] {
                           return page->SelectedSlots() == std::vector<int>{address - 1} && page->DeviceEditor() &&
                                  page->DeviceEditor()->isVisible();
                       });
            }
        return false;
    }

    // Chooses the item of the combo box that holds the value, through its list as a user does:
    // a click opens it, the arrows go to the item and Return takes it (what the choice does is
    // for the caller to wait for).
    static bool XChoose(QComboBox *combo, int value)
    {
        const int target = combo->findData(value);
        if (target < 0 || !XClick(combo))
            return false;
        // The keys go to the list once it is on the screen.
        if (!WaitUntil([combo] { return combo->view() && combo->view()->isVisible(); }, 20000) ||
            !QTest::qWaitForWindowExposed(combo->view()->window(), 20000))
            return false;
        const int from = combo->view()->currentIndex().row();
        const QString key = target >= from ? QStringLiteral("Down") : QStringLiteral("Up");
        for (int n = 0; n < std::abs(target - from); ++n)
            if (!XKey(key))
                return false;
        return XKey(QStringLiteral("Return"));
    }

    // The program's file dialog, answered as a user does: the file's whole name typed into its
    // name box, then Return.
    bool XAnswerFileDialog(const QString &file, const char *shot)
    {
        auto answered = std::make_shared<bool>(false);
        WhenModal([file, shot, answered](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            ASSERT_TRUE(XClick(name));
            ASSERT_TRUE(XKey(QStringLiteral("ctrl+a")));
            ASSERT_TRUE(XType(file));
            ASSERT_TRUE(WaitUntil([&] { return name->text() == file; })) << name->text().toStdString();
            Shot(QString::fromLatin1(shot));
            *answered = XKey(QStringLiteral("Return"));
        });
        return WaitUntil([answered] { return *answered; }, 60000);
    }
    // Ctrl+S and Ctrl+O, through the keyboard, with the file dialog each opens.
    bool XSaveInstallation(const QString &file, const char *shot)
    {
        QTimer::singleShot(0, [] { XKey(QStringLiteral("ctrl+s")); });
        return XAnswerFileDialog(file, shot);
    }
    bool XOpenInstallation(const QString &file, const char *shot)
    {
        QTimer::singleShot(0, [] { XKey(QStringLiteral("ctrl+o")); });
        return XAnswerFileDialog(file, shot);
    }

    // Windows the program shows besides the main window (tool tips aside): none may stand
    // between the user and the window while nothing was asked.
    QStringList StrayWindows() const
    {
        QStringList stray;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget != FWindow.get() && widget->isVisible() && widget->windowType() != Qt::ToolTip)
                stray << QStringLiteral("%1 %2 %3x%4")
                             .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                             .arg(widget->width())
                             .arg(widget->height());
        return stray;
    }
};

TEST_F(DesktopJourney, NewSiteLinkedByATypedPortSentReadAndADeviceEdited)
{
    StartPanel("ZR687H", ManagedRow(Epanel_Variant::pvZR687H));
    // The computer lists only its on-board port; the simulated panel's pseudo-terminal is typed.
    ListOnlyTheOnBoardPort();
    TFrameInstallation *frame = NewInstallation(ManagedRow(Epanel_Variant::pvZR687H));
    ASSERT_NE(frame, nullptr);
    Shot(QStringLiteral("01-new-installation"));

    // The link: RS232 and the pseudo-terminal typed into the port box.
    TFramePanelDetails *details = DetailsPage(frame);
    ASSERT_NE(details, nullptr);
    details->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
    ASSERT_TRUE(ChooseItem(details->cmbCommChannel(), QStringLiteral("RS232")));
    QComboBox *ports = details->cmbSerialPortNumber();
    ASSERT_TRUE(XClick(ports->lineEdit()));
    ASSERT_TRUE(XKey(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(XType(FPty));
    ASSERT_TRUE(XKey(QStringLiteral("Return")));
    const int number = PortNumberForDevice(FPty);
    EXPECT_TRUE(WaitUntil([&] { return ports->currentData().toInt() == number; }))
        << "typed: " << ports->currentText().toStdString();
    Shot(QStringLiteral("02-port-typed"));

    // The link test, with the installer code on the keypad.
    TypeInstallerCode();
    ASSERT_TRUE(XClick(details->btnTestCommChnl()));
    EXPECT_TRUE(WaitUntil([&] { return details->TestResultImage() >= 0; }, 20000));
    EXPECT_EQ(details->TestResultImage(), 0) << "the link test passes";
    Shot(QStringLiteral("03-link-tested"));

    // Send all and read all, each confirmed.
    QSet<QString> titles;
    const auto transfer = [&](QToolButton *button, const char *shot) {
        TypeInstallerCode();
        FPrompt.QueueDialogAnswer(mrYes);
        bool progressShot = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&]() {
            if (!frame->gPnlProgress()->isVisible())
                return;
            titles.insert(frame->lblProgressInfo1()->text());
            if (!progressShot && frame->lblProgressInfo1()->text().contains(QLatin1Char('\n'))) {
                progressShot = true;
                Shot(QString::fromLatin1(shot));
            }
        });
        watch.start(0);
        const size_t before = FPrompt.Dialogs().size();
        ASSERT_TRUE(XClick(button));
        EXPECT_TRUE(WaitUntil([&] { return FPrompt.Dialogs().size() > before && !WorkspaceBusy(); }, 120000));
        EXPECT_TRUE(WaitUntil([&] { return !frame->gPnlProgress()->isVisible(); }, 20000));
    };
    const size_t beforeSend = FPrompt.Dialogs().size();
    transfer(frame->tbtnDownloadAll(), "04-sending");
    EXPECT_EQ(DialogTexts(beforeSend), std::vector<QString>{"Do you want to send all the configuration to the panel?"});
    const size_t beforeRead = FPrompt.Dialogs().size();
    transfer(frame->tbtnUplloadAll(), "05-reading");
    EXPECT_EQ(DialogTexts(beforeRead),
              std::vector<QString>{"Do you want to Upload all the configuration from the connected panel?"});
    // Under the transfer's title, the stage it is in.
    for (const char *title : {"Writing All Configuration To Panel: \nWriting Logic Loop 1",
                              "Writing All Configuration To Panel: \nWriting Zones",
                              "Reading All Configuration from Panel...\nReading Loop 1",
                              "Reading All Configuration from Panel...\nReading Zones"})
        EXPECT_TRUE(titles.contains(QString::fromLatin1(title))) << title;

    // A device added on the loop page, then selected and renamed in its editor.
    frame->SelectNode(frame->NodeByAbsoluteIndex(1));
    auto *loopPage = qobject_cast<TFrameLoopPage *>(frame->frameShown());
    ASSERT_NE(loopPage, nullptr);
    AddDetectors(loopPage, 2);
    ASSERT_GE(loopPage->listModel()->rowCount(), 1);
    QTableView *list = loopPage->lvDevices();
    ASSERT_TRUE(XClick(list->viewport(), list->visualRect(loopPage->listModel()->index(0, 4)).center()));
    ASSERT_TRUE(WaitUntil([&] { return loopPage->DeviceEditor() != nullptr && loopPage->DeviceEditor()->isVisible(); }));
    QTest::qWait(300);
    Shot(QStringLiteral("06-device-editor"));
    EXPECT_EQ(StrayWindows(), QStringList()) << "selecting a device opens no window of its own";

    // The editor takes the user's clicks and keys.
    QLineEdit *name = loopPage->DeviceEditor()->eName;
    ASSERT_TRUE(XClick(name));
    ASSERT_TRUE(XKey(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(XType(QStringLiteral("HALL")));
    EXPECT_TRUE(WaitUntil([&] { return name->text() == QLatin1String("HALL"); })) << name->text().toStdString();
    Shot(QStringLiteral("07-device-renamed"));
    EXPECT_EQ(StrayWindows(), QStringList());

    // Saved (Ctrl+S asks for the file of a new installation), closed and opened again: the link
    // is still the typed pseudo-terminal, which the computer does not list, and its test passes.
    const QString file = FFiles.filePath(QStringLiteral("site.zri"));
    ASSERT_TRUE(XSaveInstallation(file, "12-save-dialog"));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(file) && !FWindow->Busy(); }, 20000));
    const size_t beforeClose = FPrompt.Dialogs().size();
    auto *toolBar = FWindow->findChild<QToolBar *>(QStringLiteral("MainToolBar"));
    ASSERT_NE(toolBar, nullptr);
    ASSERT_TRUE(XClick(toolBar->widgetForAction(FWindow->CloseAction())));
    ASSERT_TRUE(WaitUntil([&] { return FCore->Installations().empty(); }));
    EXPECT_EQ(DialogTexts(beforeClose), std::vector<QString>{}) << "a saved installation closes without a question";
    Shot(QStringLiteral("13-closed"));

    ASSERT_TRUE(XOpenInstallation(file, "14-open-dialog"));
    ASSERT_TRUE(WaitUntil([&] { return FCore->Installations().size() == 1 && !FWindow->Busy(); }, 20000));
    frame = FWindow->Frame(FWindow->Installations()->currentIndex());
    ASSERT_NE(frame, nullptr);
    frame->SetTransferWaits(0, 0);
    QTreeWidget *tree = frame->tvPanel();
    QTreeWidgetItem *panelNode = frame->NodeByAbsoluteIndex(0);
    ASSERT_NE(panelNode, nullptr);
    tree->scrollToItem(panelNode);
    ASSERT_TRUE(XClick(tree->viewport(), tree->visualItemRect(panelNode).center()));
    ASSERT_TRUE(WaitUntil([&] { return qobject_cast<TFramePanelDetails *>(frame->frameShown()) != nullptr; }));
    details = qobject_cast<TFramePanelDetails *>(frame->frameShown());
    QTabBar *tabs = details->pcTabPages()->tabBar();
    ASSERT_TRUE(XClick(tabs, tabs->tabRect(TFramePanelDetails::tabCommunication).center()));
    ASSERT_TRUE(WaitUntil([&] { return details->pcTabPages()->currentIndex() == TFramePanelDetails::tabCommunication; }));
    ports = details->cmbSerialPortNumber();
    EXPECT_EQ(details->cmbCommChannel()->currentText(), QStringLiteral("RS232"));
    EXPECT_EQ(ports->currentText(), TFramePanelDetails::PortItemText(number)) << "the port box shows the saved device";
    TCommunicationChannel *channel = frame->selPanel()->ConsoleChannelInUse();
    EXPECT_EQ(DevicePathForPort(channel->InitCanaleSeriale.portNumber), FPty);
    Shot(QStringLiteral("15-reopened-communication"));
    TypeInstallerCode();
    ASSERT_TRUE(XClick(details->btnTestCommChnl()));
    EXPECT_TRUE(WaitUntil([&] { return details->TestResultImage() >= 0; }, 20000));
    EXPECT_EQ(details->TestResultImage(), 0) << "the link test passes on the saved device";
    EXPECT_EQ(DevicePathForPort(channel->InitCanaleSeriale.portNumber), FPty);
    Shot(QStringLiteral("16-reopened-link-tested"));
    EXPECT_EQ(StrayWindows(), QStringList());
}

// What the user chose on the loop page is what it acts on: a zone chosen in the device editor
// goes with the device when its address is changed there too, and in the grid the arrow keys
// move the selection, so Remove takes the device the keys reached.
TEST_F(DesktopJourney, TheLoopPageActsOnTheChoicesMadeWithMouseAndKeys)
{
    TFrameInstallation *frame = NewInstallation(ManagedRow(Epanel_Variant::pvZR687H));
    ASSERT_NE(frame, nullptr);
    frame->SelectNode(frame->NodeByAbsoluteIndex(1));
    auto *loopPage = qobject_cast<TFrameLoopPage *>(frame->frameShown());
    ASSERT_NE(loopPage, nullptr);
    AddDetectors(loopPage, 3);
    TZRLogicLoop *loop = loopPage->lloop();
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(loop->CountDevices(), 3);

    // A zone chosen, then the address changed to a free one, both in the editor.
    ASSERT_TRUE(XSelectListRow(loopPage, 2));
    QComboBox *zone = loopPage->DeviceEditor()->cmbZone;
    const int chosenZone = loop->Device(1)->DevZone() == 5 ? 6 : 5;
    ASSERT_TRUE(XChoose(zone, chosenZone));
    ASSERT_TRUE(WaitUntil([&] { return zone->currentData().toInt() == chosenZone; })) << zone->currentText().toStdString();
    ASSERT_TRUE(XChoose(loopPage->DeviceEditor()->cmbAddress, 10));
    ASSERT_TRUE(WaitUntil([&] { return loop->Device(9) != nullptr; }));
    EXPECT_EQ(loop->Device(1), nullptr);
    EXPECT_EQ(loop->Device(9)->DevZone(), chosenZone) << "the zone chosen went with the device";
    ASSERT_NE(loopPage->DeviceEditor(), nullptr);
    EXPECT_EQ(loopPage->DeviceEditor()->cmbZone->currentData().toInt(), chosenZone);
    Shot(QStringLiteral("08-address-changed"));

    // The grid: device 1 clicked, the highlight moved on by the keys, then Remove.
    ASSERT_TRUE(XClick(loopPage->tbtnListGrid()));
    ASSERT_TRUE(WaitUntil([&] { return loopPage->GridShown() && loopPage->sgGridView()->isVisible(); }));
    QTableView *grid = loopPage->sgGridView();
    ASSERT_TRUE(XClick(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center()));
    ASSERT_TRUE(WaitUntil([&] { return loopPage->SelectedSlots() == std::vector<int>{0}; }));
    // Address 2 is free since the move: the highlight stops there and nothing is selected.
    ASSERT_TRUE(XKey(QStringLiteral("Right")));
    ASSERT_TRUE(WaitUntil([&] { return grid->currentIndex() == grid->model()->index(0, 1); }));
    EXPECT_TRUE(loopPage->SelectedSlots().empty());
    EXPECT_FALSE(loopPage->ActionButton(TFramePage::tbtn2Remove)->isEnabled());
    ASSERT_TRUE(XKey(QStringLiteral("Right")));
    ASSERT_TRUE(WaitUntil([&] { return loopPage->SelectedSlots() == std::vector<int>{2}; }));
    ASSERT_TRUE(WaitUntil([&] { return loopPage->DeviceEditor() && loopPage->DeviceEditor()->isVisible(); }));
    EXPECT_EQ(loopPage->DeviceEditor()->linkedDevices().front(), loop->Device(2));
    Shot(QStringLiteral("09-grid-keys"));
    FPrompt.QueueDialogAnswer(mrYes);
    ASSERT_TRUE(XClick(loopPage->ActionButton(TFramePage::tbtn2Remove)));
    ASSERT_TRUE(WaitUntil([&] { return loop->Device(2) == nullptr; }));
    EXPECT_NE(loop->Device(0), nullptr) << "the device clicked first stays";
    EXPECT_NE(loop->Device(9), nullptr);
    EXPECT_EQ(StrayWindows(), QStringList());
}

// Hints show where the user rests the mouse: the main tool bar, the loop page's tool bar and
// the fields of the IP page, at a short and at a long hint time.
TEST_F(DesktopJourney, HintsShowWhereTheMouseRests)
{
    // A panel whose firmware knows the IP communicator.
    TFrameInstallation *frame = NewInstallation(ManagedRow(Epanel_Variant::pvZR674H, "1.3.4"));
    ASSERT_NE(frame, nullptr);
    // The program shows its hints through its balloon hint, installed at start-up.
    TBalloonHint::Instance().Install();
    // Activate the window as a user's first click does.
    ASSERT_TRUE(XClick(FWindow->statusBar(), QPoint(2, FWindow->statusBar()->height() / 2)));
    for (const int hideMs : {1000, 5000}) {
        SCOPED_TRACE(hideMs);
        TBalloonHint::Instance().SetHideTimeout(hideMs);
        auto *toolBar = FWindow->findChild<QToolBar *>(QStringLiteral("MainToolBar"));
        ASSERT_NE(toolBar, nullptr);
        QWidget *newButton = toolBar->widgetForAction(FWindow->NewAction());
        ASSERT_NE(newButton, nullptr);
        EXPECT_EQ(HintShownOver(newButton), newButton->toolTip());

        frame->SelectNode(frame->NodeByAbsoluteIndex(1));
        auto *loopPage = qobject_cast<TFrameLoopPage *>(frame->frameShown());
        ASSERT_NE(loopPage, nullptr);
        QToolButton *add = loopPage->ActionButton(TFramePage::tbtn1Add);
        EXPECT_TRUE(HintShownOver(add).contains(QStringLiteral("Add Device(s) to the Loop")));
        Shot(QStringLiteral("10-hint-%1").arg(hideMs));

        // The IP page: its tool bar, whose buttons a serial link disables with a warning as
        // their hint.
        TZRPanel *panel = FCore->Installations().back()->GetPanel(EpanelNet_Type::pntMASTER);
        ASSERT_NE(panel, nullptr);
        panel->CommunicatorIP()->Presence = Epresence_Type::prtPRESENT_NOT_ENABLED;
        TFrameIpPage *ipPage = nullptr;
        for (QTreeWidgetItemIterator it(frame->tvPanel()); *it && !ipPage; ++it) {
            const int index = (*it)->data(0, TFrameInstallation::kAbsoluteIndexRole).toInt();
            if (frame->PageOfNode(index).first == EswPage_Type::ptIP) {
                frame->SelectNode(*it);
                ipPage = qobject_cast<TFrameIpPage *>(frame->frameShown());
            }
        }
        ASSERT_NE(ipPage, nullptr);
        QToolButton *read = ipPage->tbtn5Upload();
        ASSERT_FALSE(read->toolTip().isEmpty());
        EXPECT_EQ(HintShownOver(read), read->toolTip());
        Shot(QStringLiteral("11-ip-hint-%1").arg(hideMs));
    }
}

} // namespace
