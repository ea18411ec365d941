// The installer's first job on a real X display with a window manager, driven through the X
// server with xdotool where input matters: a new installation, the link typed as the simulated
// panel's pseudo-terminal, the link test, send all, read all and a device edited on the loop
// page. Run by run_on_xvfb; with ZRC_DESKTOP_SHOTS set to a folder, the screen is saved there
// at each step for a reviewer.

#include "tests/pages/panel/panel_page_rig.h"

#include "pages/loop/add_device_dialog.h"
#include "pages/loop/loop_device_editor.h"
#include "pages/loop/loop_page.h"
#include "pages/loop/loop_views.h"

#include "family/devices/zr_loop_device.h"
#include "family/zr_logic_loop.h"

#include "platform/link/serial_port_list.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QTimer>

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
    TCommunicationChannel::SetSerialPortLister([]() {
        SSerialPortInfo onBoard;
        onBoard.portNumber = 1;
        onBoard.devicePath = QStringLiteral("/dev/ttyS0");
        onBoard.description = QStringLiteral("ttyS0");
        return std::vector<SSerialPortInfo>{onBoard};
    });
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
    WhenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TFrmAddDevice *>(modal);
        ASSERT_NE(dialog, nullptr);
        const QString model = TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533PH);
        dialog->cmbDetectorsChoice()->setCurrentIndex(dialog->cmbDetectorsChoice()->findText(model));
        dialog->seQuantity()->setValue(2);
        QTest::mouseClick(dialog->tbtnOk(), Qt::LeftButton);
    });
    QTest::mouseClick(loopPage->ActionButton(TFramePage::tbtn1Add), Qt::LeftButton);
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
}

} // namespace
