/*
 * Drives the loop device window (TFrmScope) from inside a real main window. The fixture answers
 * the new-panel dialog, creates one installation and opens the loop page of its master panel, so
 * each test starts by adding the devices it needs through that page. The tests cover the details
 * window opened by the page's details button, the limit on open windows shared by every TFrmScope,
 * the chart built from real-time histories fed by a stepping clock, and the data-sheet and print
 * actions. A parameterised table checks the data-sheet file name chosen for each pair of device
 * type and panel type.
 */
#include "app/new_panel_dialog.h"
#include "app/installation_frame.h"
#include "app/main_window.h"

#include "app/app_test_support.h"
#include "tests/pages/page_journey_support.h"

#include "pages/loop/device_window.h"
#include "pages/loop/loop_page.h"
#include "pages/loop/loop_views.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/zr_configuration.h"
#include "family/zr_input_channel.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/application_configuration.h"

#include <QAction>
#include <QCategoryAxis>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QChart>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QValueAxis>
#include <QDir>
#include <QFile>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

const TZRPanelConfigurationElement &Row(Epanel_Variant variant)
{
    // Scans every configuration row and keeps the last one whose variant matches, because the loop
    // never breaks. A missing variant is reported through EXPECT_NE, so the test is marked failed,
    // not aborted.
    const TZRPanelConfigurationElement *found = nullptr;
    for (const auto &row : ManagedConfigurations().Items())
        if (row->PanelVariant() == variant)
            found = row.get();
    EXPECT_NE(found, nullptr);
    return *found;
}

// A clock that moves on by the step on every reading, so the histories take every sample.
TRealTimeClock SteppingClock(QDateTime start, int stepMs)
{
    // The time sits behind a shared_ptr, so every copy of the returned callable advances the same
    // value. With start t0 and a 10000 ms step, the first reading is t0+10 s and the second t0+20
    // s.
    auto now = std::make_shared<QDateTime>(start);
    return [now, stepMs] {
        *now = now->addMSecs(stepMs);
        return *now;
    };
}

// Each test gets a shown main window holding one installation, with the loop page of its master
// panel open. FPage and FPanel point into objects owned by FWindow and FCore.
class DeviceWindowJourney : public CoreFixture
{
protected:
    void SetUp() override
    {
        // The base fixture must run first, because FCore and FPrompt come from it.
        CoreFixture::SetUp();
        FWindow = std::make_unique<TfrmMain>(*FCore);
        // The window is resized and shown so that clicks hit real geometry and isVisible checks
        // mean something.
        FWindow->resize(1280, 900);
        FWindow->show();
        const TZRPanelConfigurationElement &row = Row(Epanel_Variant::pvZR687H);
        // The answer is queued before NewAction fires. The dialog it opens is modal and takes the
        // queued row.
        AnswerNewPanelDialog(row);
        FWindow->NewAction()->trigger();
        ASSERT_EQ(FCore->Installations().size(), 1u);
        FFrame = FWindow->Frame(FWindow->Installations()->currentIndex());
        ASSERT_NE(FFrame, nullptr);
        FPanel = FCore->Installations().front()->GetPanel(EpanelNet_Type::pntMASTER);
        ASSERT_NE(FPanel, nullptr);
        // Absolute node 1 is expected to show the loop page, and the cast is asserted before the
        // page is used.
        FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(1));
        FPage = qobject_cast<TFrameLoopPage *>(FFrame->frameShown());
        ASSERT_NE(FPage, nullptr);
    }
    void TearDown() override
    {
        // Extra windows are linked to devices of the installation, so they are destroyed before
        // the main window and the core.
        FExtra.clear();
        FWindow.reset();
        CoreFixture::TearDown();
    }

    // The new device is added with no subtype. The list and grid are then reloaded so its row can
    // be clicked. The returned device comes from slot address-1 of logic loop 0, because slots
    // count from 0 while addresses start at 1. For example, address 7 gives Device(6).
    TZRLoopDevice *AddDevice(int address, ELoopDevice_Type type)
    {
        EXPECT_TRUE(FPage->AddNewDevice(address, type, ELoopDeviceSub_Type::dstNONE));
        FPage->CaricaLista();
        FPage->CaricaGriglia();
        return FPanel->LogicLoop(0)->Device(address - 1);
    }

    void ClickListRow(int address)
    {
        // Clicks the centre of column 4 in the row whose model address matches. Selecting a row is
        // what enables the page's details button.
        QTableView *list = FPage->lvDevices();
        for (int r = 0; r < FPage->listModel()->rowCount(); ++r)
            if (FPage->listModel()->Rows()[size_t(r)].address == address) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  list->visualRect(FPage->listModel()->index(r, 4)).center());
                return;
            }
        // Reached only when no row carries the address; the test continues but is marked failed.
        ADD_FAILURE() << "no row for address " << address;
    }

    std::unique_ptr<TfrmMain> FWindow;
    TFrameInstallation *FFrame = nullptr;
    TZRPanel *FPanel = nullptr;
    TFrameLoopPage *FPage = nullptr;
    // Windows held open to fill the limit; they are freed in TearDown or popped to reopen a slot.
    std::vector<std::unique_ptr<TFrmScope>> FExtra;
};

TEST_F(DeviceWindowJourney, DetailsFromTheLoopPageShowTheDeviceAndAFifthWindowIsRefused)
{
    TZRLoopDevice *device = AddDevice(7, ELoopDevice_Type::dt533PH);
    ASSERT_NE(device, nullptr);
    device->setName(QStringLiteral("Corridor"));
    // The list is reloaded after the rename so the row reflects the new name before it is clicked.
    FPage->CaricaLista();
    ClickListRow(7);
    QToolButton *details = FPage->ActionButton(TFramePage::tbtn8Details);
    ASSERT_TRUE(details->isEnabled());

    const QString model = TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533PH);
    bool seen = false;
    // The handler runs once the details window shows modally. The click below blocks until the
    // handler presses OK, which is why the count is back to 0 afterwards.
    WhenModal([&](QWidget *modal) {
        auto *window = qobject_cast<TFrmScope *>(modal);
        ASSERT_NE(window, nullptr);
        seen = true;
        // While it is open, this window is the only one counted.
        EXPECT_EQ(TFrmScope::WindowCount(), 1);
        // No real time: the graph tab is hidden and the details tab shown.
        EXPECT_FALSE(window->pcDetails()->isTabVisible(1));
        EXPECT_EQ(window->pcDetails()->currentIndex(), 0);
        EXPECT_EQ(window->lbPhislLoopAndAddress()->text(),
                  QStringLiteral("Loop: 1   Address: 7   Device: [") + model + QStringLiteral("]-[Corridor]"));
        EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" L: 1 A: 7 [") + model + QStringLiteral("]-[Corridor]")));
        const QString report = window->mDevDetails()->toPlainText();
        EXPECT_TRUE(report.startsWith(QStringLiteral("IDENTIFICATION\n"))) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("\tLabel: Corridor\n\tType: ") + model + QStringLiteral("\n\tLoop: 1\n\tAddress: 7")))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("DESCRIPTION\n\nZR378PH / ZR310PH Multi-Sensor Detector\n\nAddressable detector")))
            << report.toStdString();
        // The feature icon indices are compared as an exact ordered list for this device type.
        EXPECT_EQ(window->FeatureIcons(), (std::vector<int>{38, 23}));
        QTest::mouseClick(window->tbtnOk(), Qt::LeftButton);
    });
    QTest::mouseClick(details, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(TFrmScope::WindowCount(), 0);

    // Four windows open elsewhere (graphs): the details ask tells the user and opens nothing.
    for (int i = 0; i < TFrmScope::kMaxWindows; ++i) {
        FExtra.push_back(std::make_unique<TFrmScope>());
        FExtra.back()->LinkObject(device);
    }
    EXPECT_FALSE(TFrmScope::CanCreate());
    // A direct construction past the limit must throw, so the limit does not depend on callers
    // asking CanCreate first.
    EXPECT_THROW(TFrmScope extra, std::exception) << "the class itself keeps the limit too";
    const size_t before = FPrompt.Dialogs().size();
    // With the limit reached, the click adds exactly one information dialog through FPrompt and
    // creates no window.
    QTest::mouseClick(details, Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
    const TMessageDialogRequest &told = FPrompt.Dialogs().back();
    EXPECT_EQ(told.DlgType, mtInformation);
    EXPECT_EQ(told.Text, QStringLiteral("Max Number of active graphs reached.\r\nClose a graph to open another one."));
    EXPECT_EQ(TFrmScope::WindowCount(), TFrmScope::kMaxWindows);

    // One closed: details open again.
    FExtra.pop_back();
    seen = false;
    WhenModal([&](QWidget *modal) {
        seen = qobject_cast<TFrmScope *>(modal) != nullptr;
        // This time the handler closes the window directly instead of pressing OK.
        modal->close();
    });
    QTest::mouseClick(details, Qt::LeftButton);
    EXPECT_TRUE(seen);
}

TEST_F(DeviceWindowJourney, ChartDrawsTheHistoriesOnTheAxesOfTheirKindsWithTheStatusIntervals)
{
    TZRLoopDevice *device = AddDevice(3, ELoopDevice_Type::dt533PH);
    ASSERT_NE(device, nullptr);
    // The start is placed an hour back, so every sample the clocks produce lies in the past.
    const QDateTime t0 = QDateTime::currentDateTime().addSecs(-3600);
    TRealTimeStatus &status = device->RtStatus();
    status.SetClock(SteppingClock(t0, 10'000));
    // History logging is switched on before the statuses are fed, so each SetStatus below is kept
    // as a timed entry for the chart.
    status.SetHistoryLogActive(true);
    using K = E_RTSts_Type;
    // 10 s steps: normal, alarm, alarm, normal, not scanned, normal.
    for (const S_RTStsSet_Type &value :
         {S_RTStsSet_Type{}, S_RTStsSet_Type{K::rtsALARM}, S_RTStsSet_Type{K::rtsALARM}, S_RTStsSet_Type{},
          S_RTStsSet_Type{K::rtsNOT_SCANNED}, S_RTStsSet_Type{}})
        status.SetStatus(value);
    TZRInputChannel *smoke = device->GetInputChannel(0);
    TZRInputChannel *heat = device->GetInputChannel(1);
    // Channel order is asserted first, because the series checks below address the channels by
    // index 0 and 1.
    ASSERT_TRUE(smoke && heat);
    ASSERT_EQ(smoke->InputType(), EInputChannel_Type::ictSMOKE);
    ASSERT_EQ(heat->InputType(), EInputChannel_Type::ictHEAT);
    // Samples at 5, 15, .. 55 s: the one at 45 s falls while the device was not scanned.
    for (TZRInputChannel *channel : {smoke, heat}) {
        // The clock starts 5 s before t0 and steps by 10 s, so the first sample lands at t0+5 s,
        // as the front point check confirms. Both channels get fresh clocks with the same start.
        channel->RtStatus().SetClock(SteppingClock(t0.addSecs(-5), 10'000));
        channel->RtStatus().SetHistoryLogActive(true);
        // Six samples with values 100 to 105. The fifth, value 104, is the one expected to be
        // dropped.
        for (int i = 0; i < 6; ++i)
            channel->RtStatus().SetAnalogValue(uint8_t(100 + i));
    }

    TFrmScope window;
    // Series, axes and intervals are built from the device's histories when it is linked.
    window.LinkObject(device);
    EXPECT_TRUE(window.ChannelSeries(0)->isVisible());
    EXPECT_TRUE(window.ChannelSeries(1)->isVisible());
    // Only the two asserted channels get visible series; series 2 and 3 stay hidden.
    EXPECT_FALSE(window.ChannelSeries(2)->isVisible());
    EXPECT_FALSE(window.ChannelSeries(3)->isVisible());
    EXPECT_EQ(window.ChannelSeries(0)->name(), QStringLiteral("Smoke"));
    EXPECT_EQ(window.ChannelSeries(1)->name(), QStringLiteral("Temperature"));
    EXPECT_TRUE(window.ExtraAxis(EChartAxis::Smoke)->isVisible());
    EXPECT_TRUE(window.ExtraAxis(EChartAxis::Temperature)->isVisible());
    EXPECT_FALSE(window.ExtraAxis(EChartAxis::CarbonMonoxide)->isVisible());
    // With both channels plotted on axes of their own kind, the shared main axis is hidden.
    EXPECT_FALSE(window.MainAxis()->isVisible());
    EXPECT_EQ(window.ExtraAxis(EChartAxis::Smoke)->titleText(), QStringLiteral("Smoke [%/m]"));
    // Only membership is checked, since each category axis carries several labels.
    EXPECT_TRUE(window.ExtraAxis(EChartAxis::Smoke)->categoriesLabels().contains(QStringLiteral("2.30 %/m")));
    EXPECT_TRUE(window.ExtraAxis(EChartAxis::Temperature)->categoriesLabels().contains(QStringLiteral("36.2 °C")));
    EXPECT_TRUE(window.ChannelSeries(0)->attachedAxes().contains(window.ExtraAxis(EChartAxis::Smoke)));

    // Each channel marks its points with its own shape; the legend has its two captions, the
    // channels under the first and the status intervals under the second.
    for (int p = 0; p < TFrmScope::kChannels; ++p) {
        const QImage marker = window.ChannelSeries(p)->lightMarker();
        ASSERT_FALSE(marker.isNull()) << p;
        EXPECT_EQ(marker, ChartPointImage(ChartPointShape(p), window.ChannelSeries(p)->pen().color(),
                                          TFrmScope::kPointSize));
    }
    EXPECT_NE(window.ChannelSeries(0)->lightMarker(), window.ChannelSeries(1)->lightMarker());
    // The window is shown and events are processed so the legend lays out its markers before they
    // are read.
    window.show();
    QCoreApplication::processEvents();
    QStringList legend;
    for (QLegendMarker *marker : window.Chart()->legend()->markers())
        if (marker->isVisible())
            legend.append(marker->label());
    ASSERT_GE(legend.size(), 4);
    EXPECT_EQ(legend.mid(0, 3), (QStringList{"Channels", "Smoke", "Temperature"}));
    EXPECT_EQ(legend.at(3), "Events");
    // Only closed intervals are counted, because the legend is expected to list just those after
    // the "Events" caption.
    const auto closed = std::count_if(window.Intervals().begin(), window.Intervals().end(),
                                      [](const SStatusInterval &interval) { return interval.closed(); });
    EXPECT_EQ(legend.size(), 4 + closed) << "the closed intervals follow the second caption";
    // The time axis gets five minor ticks over its own span.
    EXPECT_EQ(window.TimeMinorAxis()->minorTickCount(), 5);
    EXPECT_TRUE(window.TimeMinorAxis()->isMinorGridLineVisible());
    EXPECT_FALSE(window.TimeMinorAxis()->labelsVisible());
    // The minor axis is a value axis in milliseconds since the epoch, so its range must match the
    // time axis converted to those units.
    EXPECT_EQ(window.TimeMinorAxis()->min(), double(window.TimeAxis()->min().toMSecsSinceEpoch()));
    EXPECT_EQ(window.TimeMinorAxis()->max(), double(window.TimeAxis()->max().toMSecsSinceEpoch()));

    // The main axis reads in the unit of the channel under the pointer.
    window.SetOverChannel(EInputChannel_Type::ictHEAT);
    EXPECT_EQ(window.lastOverChannelType(), EInputChannel_Type::ictHEAT);
    EXPECT_TRUE(window.MainAxis()->categoriesLabels().contains(QStringLiteral("36.2 °C")));

    const QList<QPointF> points = window.ChannelSeries(0)->points();
    // Six samples minus the one taken while not scanned leaves 5 points.
    ASSERT_EQ(points.size(), 5);
    for (const QPointF &point : points)
        EXPECT_NE(point.y(), 104) << "the sample taken while not scanned is left out";
    EXPECT_EQ(points.front().x(), double(t0.addSecs(5).toMSecsSinceEpoch()));

    // The not-scanned interval is expected first, and the alarm interval second. The alarm
    // interval spans the statuses set at t0+20 s and t0+30 s and ends when normal returns at t0+40
    // s.
    ASSERT_EQ(window.Intervals().size(), 2u);
    EXPECT_EQ(window.Intervals()[0].kind, K::rtsNOT_SCANNED);
    EXPECT_EQ(window.Intervals()[1].kind, K::rtsALARM);
    EXPECT_EQ(window.Intervals()[1].begin, t0.addSecs(20));
    EXPECT_EQ(window.Intervals()[1].end, t0.addSecs(40));

    // A tick later only new samples are added, and the oldest drop out past the cap.
    window.UpdateTick();
    EXPECT_EQ(window.ChannelSeries(0)->count(), 5);
    // kMaxPoints more samples, with values kept below 200 so they fit uint8_t. With the 5 existing
    // points that is more than the cap, so after the tick the oldest are gone and the newest,
    // (kMaxPoints-1)%200, is last.
    for (int i = 0; i < TChartChannelFeed::kMaxPoints; ++i)
        smoke->RtStatus().SetAnalogValue(uint8_t(i % 200));
    window.UpdateTick();
    EXPECT_EQ(window.ChannelSeries(0)->count(), TChartChannelFeed::kMaxPoints);
    EXPECT_EQ(window.ChannelSeries(0)->points().back().y(), double((TChartChannelFeed::kMaxPoints - 1) % 200));
}

TEST_F(DeviceWindowJourney, AContactInputKeepsTheMainAxisInPercentWhateverThePointer)
{
    // This module's input channel 0 is a contact input; its series goes on the main axis, labelled
    // in percent.
    TZRLoopDevice *module = AddDevice(9, ELoopDevice_Type::dtNUK520);
    ASSERT_NE(module, nullptr);
    ASSERT_NE(module->GetInputChannel(0), nullptr);
    TFrmScope window;
    window.LinkObject(module);
    EXPECT_TRUE(window.MainAxis()->isVisible());
    EXPECT_TRUE(window.ChannelSeries(0)->attachedAxes().contains(window.MainAxis()));
    EXPECT_TRUE(window.MainAxis()->categoriesLabels().contains(QStringLiteral("78.1 %")));
    // Pointing at a smoke channel must not switch the axis to smoke units while the device plotted
    // has a contact input.
    window.SetOverChannel(EInputChannel_Type::ictSMOKE);
    EXPECT_TRUE(window.MainAxis()->categoriesLabels().contains(QStringLiteral("78.1 %")));
    EXPECT_FALSE(window.MainAxis()->categoriesLabels().contains(QStringLiteral("2.30 %/m")));
}

TEST_F(DeviceWindowJourney, DataSheetOpensWhenPresentAndOtherwiseSaysNotAvailable)
{
    QTemporaryDir data;
    // The trailing slash matters because the data-sheet path is built by appending to this folder.
    // The sheet is then expected under its "ds" subfolder.
    FCore->AppData().config.CommonAppDataPath = data.path() + QLatin1Char('/');
    TZRLoopDevice *withSheet = AddDevice(1, ELoopDevice_Type::dt533CH);
    ASSERT_NE(withSheet, nullptr);

    std::vector<QUrl> opened;
    TFrmScope window;
    // URLs are recorded instead of opened, so no external viewer starts.
    window.SetDocumentOpener([&opened](const QUrl &url) { opened.push_back(url); });

    // A window showing no device has no sheet to offer.
    size_t before = FPrompt.Dialogs().size();
    // With no device linked, the message is the bare "Not Available".
    QTest::mouseClick(window.tbtnDataSheet(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
    EXPECT_EQ(FPrompt.Dialogs().back().Text, QStringLiteral("Not Available"));

    window.LinkObject(withSheet);
    // The path is known before the file exists. The first click therefore reports it in native
    // separators and calls the opener zero times.
    const QString path = window.DataSheetPath();
    ASSERT_TRUE(path.startsWith(data.path() + QStringLiteral("/ds/"))) << path.toStdString();
    before = FPrompt.Dialogs().size();
    QTest::mouseClick(window.tbtnDataSheet(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
    EXPECT_EQ(FPrompt.Dialogs().back().Text,
              QStringLiteral("Not Available\n[") + QDir::toNativeSeparators(path) + QLatin1Char(']'));
    EXPECT_TRUE(opened.empty());

    // Once the file exists, the click opens its local-file URL through the opener and shows no
    // dialog.
    ASSERT_TRUE(QDir().mkpath(data.path() + QStringLiteral("/ds")));
    QFile sheet(path);
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("%PDF-1.4\n");
    sheet.close();
    before = FPrompt.Dialogs().size();
    QTest::mouseClick(window.tbtnDataSheet(), Qt::LeftButton);
    EXPECT_EQ(FPrompt.Dialogs().size(), before);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(path));
}

TEST_F(DeviceWindowJourney, PrintWritesTheReportAndOverwritesOnlyAfterYes)
{
    TZRLoopDevice *device = AddDevice(4, ELoopDevice_Type::dt533PH);
    ASSERT_NE(device, nullptr);
    TFrmScope window;
    window.LinkObject(device);
    const QString file = FFiles.filePath(QStringLiteral("device.txt"));
    // The first write goes to a new file, so no overwrite question is asked.
    ASSERT_TRUE(window.PrintToFile(file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).startsWith(QStringLiteral("IDENTIFICATION\n")));
    written.close();

    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write("keep");
    written.close();
    // Answering No leaves the replaced "keep" content untouched and makes PrintToFile return
    // false.
    FPrompt.QueueDialogAnswer(mrNo);
    EXPECT_FALSE(window.PrintToFile(file));
    EXPECT_EQ(FPrompt.Dialogs().back().Caption, QStringLiteral("Overwrite File?"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("keep"));
    written.close();
    // Answering Yes rewrites the report over the existing file.
    FPrompt.QueueDialogAnswer(mrYes);
    EXPECT_TRUE(window.PrintToFile(file));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("IDENTIFICATION"));
}

struct SheetCase
{
    ELoopDevice_Type type;
    Epanel_Type panel;
    // fromLatin1 turns an empty string here into an empty QString, which stands for "no data
    // sheet".
    const char *file; // empty: none
};

class DataSheetNames : public ::testing::TestWithParam<SheetCase>
{
};

TEST_P(DataSheetNames, OneFilePerGroupAndTheCallPointsOfTheLargePanelsTheirOwn)
{
    const SheetCase &c = GetParam();
    // The expected name depends on both the device type and the panel type.
    EXPECT_EQ(LoopDeviceDataSheetName(c.type, c.panel), QString::fromLatin1(c.file));
}

using D = ELoopDevice_Type;
using P = Epanel_Type;
// The same device type can map to different files on different panels, as dtCP558 does on ptZR652
// and ptZR674. Types with no sheet expect an empty name, dtNONE included.
INSTANTIATE_TEST_SUITE_P(
    Groups, DataSheetNames,
    ::testing::Values(SheetCase{D::dt533PH, P::ptZR687, "loop_device_ds_01.pdf"},
                      SheetCase{D::dt533PC, P::ptZR652, "loop_device_ds_01.pdf"},
                      SheetCase{D::dt533CH, P::ptZR687, "loop_device_ds_02.pdf"},
                      SheetCase{D::dtCP558, P::ptZR652, "loop_device_ds_05.pdf"},
                      SheetCase{D::dtCP558, P::ptZR674, "loop_device_ds_cp_zr67x.pdf"},
                      SheetCase{D::dtCP561, P::ptZR687, "loop_device_ds_cp_zr67x.pdf"},
                      SheetCase{D::dtVOTO9k, P::ptZR687, "loop_device_ds_19.pdf"},
                      SheetCase{D::dtZR355AVR, P::ptZR687, "loop_device_ds_25.pdf"},
                      SheetCase{D::dtZR336PS, P::ptZR640, ""}, SheetCase{D::dtZR310P, P::ptZR640, ""},
                      SheetCase{D::dt574PH, P::ptZR687, ""}, SheetCase{D::dtNONE, P::ptZR687, ""}));

} // namespace
