// The graph windows of devices opened from the loop page while the panel is in real time,
// against the simulated panel on a pseudo-terminal.

#include "tests/pages/panel/panel_page_rig.h"

#include "ui/graph_window_registry.h"
#include "pages/loop/device_window.h"
#include "pages/loop/graphic_maps_page.h"
#include "pages/loop/loop_page.h"
#include "pages/loop/loop_views.h"

#include "family/devices/zr_loop_device.h"
#include "family/zr_input_channel.h"
#include "family/zr_logic_loop.h"

#include "platform/link/polling_thread.h"
#include "platform/model/real_time_installation.h"

#include <QAction>
#include <QLineSeries>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

#include <mutex>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

class DeviceGraphs : public MainWindowRig
{
protected:
    static constexpr int kPoll_ms = 80;

    void SetUp() override
    {
        MainWindowRig::SetUp();
        StartPanel("ZR687H", ManagedRow(Epanel_Variant::pvZR687H));
        FFrame = NewInstallation(ManagedRow(Epanel_Variant::pvZR687H));
        ASSERT_NE(FFrame, nullptr);
        ASSERT_EQ(SetSerialLinkAndTest(FFrame), 0);
        FPanel = FFrame->selPanel();
        ASSERT_NE(FPanel, nullptr);
        FFrame->SetRealTimePeriodOverride(40);
        ASSERT_TRUE(FPanel->RtPollerThread()->SetPollPeriod_ms(kPoll_ms));
        FPanel->RenewRtPollerThread();
        ASSERT_TRUE(WaitUntil([&]() { return FPanel->RtPollerThread()->ThreadStatus() == tsIDLING; }));

        FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(1));
        FPage = qobject_cast<TFrameLoopPage *>(FFrame->frameShown());
        ASSERT_NE(FPage, nullptr);
        for (int address = 1; address <= 5; ++address)
            ASSERT_TRUE(FPage->AddNewDevice(address, ELoopDevice_Type::dt533PH, ELoopDeviceSub_Type::dstNONE));
        FPage->CaricaLista();
    }

    void TearDown() override
    {
        if (FPanel && FPanel->RtPollerThread()->ThreadStatus() == tsRUNNING)
            (void)FPanel->RtPollerThread()->SetCommand(tcPAUSE);
        MainWindowRig::TearDown();
    }

    void SwitchOn()
    {
        TypeInstallerCode();
        FPrompt.QueueDialogAnswer(mrOk);
        QTest::mouseClick(FFrame->tbtnRealTime(), Qt::LeftButton);
        ASSERT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING);
        // Real time starts on the logo: the loop is opened again.
        FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(1));
        FPage = qobject_cast<TFrameLoopPage *>(FFrame->frameShown());
        ASSERT_NE(FPage, nullptr);
    }

    void SelectAddress(int address)
    {
        QTableView *list = FPage->lvDevices();
        for (int r = 0; r < FPage->listModel()->rowCount(); ++r)
            if (FPage->listModel()->Rows()[size_t(r)].address == address) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  list->visualRect(FPage->listModel()->index(r, 4)).center());
                return;
            }
        ADD_FAILURE() << "no row for address " << address;
    }

    // The graph entry of the grid's menu for the device, as the menu offers it.
    void OpenGraphOf(int address)
    {
        SelectAddress(address);
        FPage->pumRtGridPopup();
        ASSERT_TRUE(FPage->DeviceGraph1()->isEnabled());
        FPage->DeviceGraph1()->trigger();
    }

    TFrmScope *GraphOf(int address) const
    {
        QWidget *found = FFrame->RealTimeGraphs().Find([address](QWidget *w) {
            auto *scope = qobject_cast<TFrmScope *>(w);
            return scope && scope->SlotIdx() == address - 1;
        });
        return qobject_cast<TFrmScope *>(found);
    }

    TFrameInstallation *FFrame = nullptr;
    TZRPanel *FPanel = nullptr;
    TFrameLoopPage *FPage = nullptr;
};

TEST_F(DeviceGraphs, FourGraphsOpenAFifthIsRefusedWithTheInformationAndRealTimeOffFreesThem)
{
    SelectAddress(1);
    FPage->pumRtGridPopup();
    EXPECT_FALSE(FPage->DeviceGraph1()->isEnabled()) << "no chart outside real time";
    SwitchOn();

    OpenGraphOf(1);
    TFrmScope *first = GraphOf(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->pcDetails()->isTabVisible(1));
    EXPECT_EQ(first->pcDetails()->currentIndex(), 1) << "graphs open on their chart";

    // The poller's samples reach the chart.
    ASSERT_TRUE(WaitUntil(
        [&]() {
            first->UpdateTick();
            return first->ChannelSeries(0)->count() > 0;
        },
        20000));

    // The same device again brings its window forward and opens nothing.
    first->pcDetails()->setCurrentIndex(0);
    OpenGraphOf(1);
    EXPECT_EQ(FFrame->RealTimeGraphs().Count(), 1);
    EXPECT_EQ(first->pcDetails()->currentIndex(), 1);

    for (int address : {2, 3, 4})
        OpenGraphOf(address);
    EXPECT_EQ(FFrame->RealTimeGraphs().Count(), 4);
    EXPECT_EQ(TGraphWindowRegistry::Program().Count(), 4);

    // A fifth graph, and a details window, each tell the user and open nothing.
    const size_t shown = FPrompt.Dialogs().size();
    OpenGraphOf(5);
    SelectAddress(5);
    QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn8Details), Qt::LeftButton);
    const std::vector<QString> texts = DialogTexts(shown);
    ASSERT_EQ(texts.size(), 2u);
    for (const QString &text : texts)
        EXPECT_EQ(text, QStringLiteral("Max Number of active graphs reached.\r\nClose a graph to open another one."));
    EXPECT_EQ(TGraphWindowRegistry::Program().Count(), 4);

    // Closing one lets the next open; switching real time off frees them all.
    GraphOf(2)->close();
    ASSERT_TRUE(WaitUntil([&]() { return FFrame->RealTimeGraphs().Count() == 3; }));
    OpenGraphOf(5);
    EXPECT_NE(GraphOf(5), nullptr);
    QTest::mouseClick(FFrame->tbtnRealTime(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&]() { return TGraphWindowRegistry::Program().Count() == 0; }));
    EXPECT_EQ(FFrame->RealTimeGraphs().Count(), 0);
}

// Read all replaces the loop devices on its worker while an open graph window goes on charting
// on the main thread: the window finds its device again at each tick and, once the read is
// over, charts the device the panel gave.
TEST_F(DeviceGraphs, AGraphWindowKeepsChartingThroughReadAllAndFollowsTheDeviceRead)
{
    // The panel holds the five detectors, named as the panel will give them back.
    for (int address = 1; address <= 5; ++address)
        FPanel->LogicLoop(0)->Device(address - 1)->setName(QStringLiteral("Panel %1").arg(address));
    const size_t before = FPrompt.Dialogs().size();
    TypeInstallerCode();
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(FFrame->tbtnDownloadAll(), Qt::LeftButton);
    ASSERT_EQ(DialogTexts(before), std::vector<QString>{"Do you want to send all the configuration to the panel?"});
    for (int address = 1; address <= 5; ++address)
        FPanel->LogicLoop(0)->Device(address - 1)->setName(QStringLiteral("Console %1").arg(address));

    // A command waits three periods for the poller: long enough for the read all's pause on a
    // slow machine (an instrumented build runs several times slower).
    ASSERT_TRUE(FPanel->RtPollerThread()->SetPollPeriod_ms(1000));
    FPanel->RenewRtPollerThread();
    ASSERT_TRUE(WaitUntil([&]() { return FPanel->RtPollerThread()->ThreadStatus() == tsIDLING; }));
    ASSERT_NO_FATAL_FAILURE(SwitchOn());
    OpenGraphOf(1);
    TFrmScope *graph = GraphOf(1);
    ASSERT_NE(graph, nullptr);
    // Ticks as often as the event loop allows, so that many fall inside the read.
    graph->tmpRTUpdate()->setInterval(1);
    QSignalSpy ticks(graph->tmpRTUpdate(), &QTimer::timeout);

    const size_t beforeRead = FPrompt.Dialogs().size();
    TypeInstallerCode();
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(FFrame->tbtnUplloadAll(), Qt::LeftButton);
    ASSERT_EQ(DialogTexts(beforeRead),
              std::vector<QString>{"Do you want to Upload all the configuration from the connected panel?"});
    EXPECT_GT(ticks.count(), 0) << "the window charted while read all ran";
    EXPECT_EQ(FPanel->RtPollerThread()->ThreadStatus(), tsRUNNING) << "real time goes on after the read";
    EXPECT_FALSE(WorkspaceBusy());

    ASSERT_EQ(GraphOf(1), graph) << "the window stays open";
    QString shown;
    {
        const std::lock_guard<std::mutex> lock(FPanel->ModelMutex());
        const TZRLoopDevice *device = graph->LinkedDevice();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->DeviceType(), ELoopDevice_Type::dt533PH);
        shown = device->name().trimmed();
    }
    EXPECT_EQ(shown, QStringLiteral("Panel 1")) << "the window follows the device read from the panel";
    // The poller's samples of the new device reach the chart.
    ASSERT_TRUE(WaitUntil(
        [&]() {
            graph->UpdateTick();
            return graph->ChannelSeries(0)->count() > 0;
        },
        20000));
}

TEST_F(DeviceGraphs, AMapPointsMenuOffersTheDevicesWindowsWhileRealTimeRuns)
{
    // A point for the detector at address 3 and one for a missing address.
    THalvecGraphicMapNode &root = *dynamic_cast<TZRInstallation *>(FFrame->linkedInstallation())->RtData().graphicMapRoot;
    for (uint8_t devIdx : {uint8_t(2), uint8_t(90)}) {
        auto point = std::make_unique<THalvecGraphicMapNode>(&root);
        point->ObjType = E_Gmap_Object_Type::gmotPOINT;
        point->ObjData.PanelId = 0;
        point->ObjData.PLoopIdx = 1;
        point->ObjData.DevIdx = devIdx;
        point->position = QPoint(100 + devIdx, 100);
        point->ImgSize = QPoint(48, 48);
        root.ChildNodes.push_back(std::move(point));
    }
    SwitchOn();
    TFrameGraphicMaps *maps = nullptr;
    for (int i = 0; i < 200 && !maps; ++i)
        if (FFrame->NodeByAbsoluteIndex(i) && FFrame->PageOfNode(i).first == EswPage_Type::ptGRAPHIC_MAPS) {
            FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(i));
            maps = qobject_cast<TFrameGraphicMaps *>(FFrame->frameShown());
        }
    ASSERT_NE(maps, nullptr);
    maps->BlinkTick();
    EXPECT_TRUE(maps->RtActive());

    maps->MapMousePress(QPoint(102, 100), Qt::RightButton);
    ASSERT_EQ(maps->SelectedItem(), root.ChildNodes[0].get());
    maps->pumGraphicMapPopup();
    for (QAction *action : {maps->DeviceDetails1(), maps->DeviceGraph1(), maps->EnableDevice1(), maps->DisableDevice1()})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    maps->DeviceGraph1()->trigger();
    ASSERT_NE(GraphOf(3), nullptr);
    EXPECT_EQ(GraphOf(3)->pcDetails()->currentIndex(), 1);

    maps->MapMousePress(QPoint(190, 100), Qt::RightButton);
    ASSERT_EQ(maps->SelectedItem(), root.ChildNodes[1].get());
    maps->pumGraphicMapPopup();
    for (QAction *action : {maps->DeviceDetails1(), maps->DeviceGraph1(), maps->EnableDevice1(), maps->DisableDevice1()})
        EXPECT_FALSE(action->isEnabled()) << "no device there: " << action->text().toStdString();
}

} // namespace
