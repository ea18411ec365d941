// One tick of the real-time refresh of a full ZR687-H in the installation frame, as the
// window runs it while a panel is in real time: the real-time log grid (eight entries
// decoded and painted), the remote panel's status board and the loop page's grid of a full
// logic loop of 250 devices, with the states of alarm and fault. Reported beside the timer's
// period of 2500 ms and a 16 ms frame; the goal is under one frame.

#include "app/installation_frame.h"
#include "app/real_time_log_view.h"
#include "pages/loop/loop_page.h"
#include "pages/panel/remote_ui_frame.h"

#include "ui/gui_shared.h"

#include "family/family_settings.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/link/polling_thread.h"
#include "platform/model/log_entry.h"
#include "platform/model/mcu_firmware.h"
#include "platform/model/real_time_log.h"

#include "tests/sim/sim_full_panel.h"

#include <QApplication>
#include <QPixmap>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace zrc;
using halvec::E_RTSts_Type;

namespace {

constexpr double kFrameMs = 16.0;
constexpr double kTimerPeriodMs = 2500.0;

QApplication &App()
{
    static int argc = 1;
    static char name[] = "bench_real_time_page";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct TRealTimeBench
{
    TRealTimeBench()
    {
        App();
        SetPanelLanguageFolder(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/"));
        TguiShared::Instance().LoadPicturesLibrary(QStringLiteral(ZRC_SOURCE_DIR "/resources/pictures"));
        const TZRPanelConfigurationElement *c = ManagedConfigurations().SearchClosestElement(
            halvec::Epanel_Type::ptZR687, halvec::Epanel_Variant::pvZR687H, QString());
        if (!c)
            throw std::runtime_error("no managed ZR687-H");
        installation = TZRStuffFactory::CreateInstallation(nullptr, 0, *c);
        panel = installation->PanelByIdx(0);
        const halvec::TVersionNumber firmware = panel->GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)->Version();
        TZRLogicLoop *loop = panel->LogicLoop(0);
        for (int a = 1; a <= loop->MAX_DEVICES_NUM(); ++a) {
            std::unique_ptr<TZRLoopDevice> device = TZRStuffFactory::CreateLoopDevice(
                QStringLiteral("Device %1").arg(a), loop, a - 1, uint16_t(a), halvec::ELoopDevice_Type::dt533PH,
                panel->PanelType(), firmware);
            if (device)
                loop->AddDevice(device, 0);
        }
        if (loop->CountDevices() != loop->MAX_DEVICES_NUM())
            throw std::runtime_error("the loop is not full");
        // Every fifth device in fault, every seventh in alarm; the panel in both.
        for (int a = 0; a < loop->MAX_DEVICES_NUM(); ++a) {
            halvec::S_RTStsSet_Type status;
            if (a % 5 == 0)
                status.Include(E_RTSts_Type::rtsFAULT);
            if (a % 7 == 0)
                status.Include(E_RTSts_Type::rtsALARM);
            loop->Device(a)->RtStatus().SetStatus(status);
        }
        panel->RtStatus().SetStatus(halvec::S_RTStsSet_Type{E_RTSts_Type::rtsALARM, E_RTSts_Type::rtsFAULT});
        for (int i = 0; i < kRealTimeLogRows; ++i)
            panel->RtLog().Insert(
                i, std::make_unique<halvec::TLogEntry>(QStringLiteral("Entry"), nullptr, i,
                                                       sim::SimLogEntry(uint8_t(1 + i % 9), uint8_t(i + 1))));

        // The poller running, with no link behind it and a period long enough that it stays
        // out of the measurements.
        panel->RtPollerThread()->SetPollPeriod_ms(20);
        panel->RenewRtPollerThread();
        while (panel->RtPollerThread()->ThreadStatus() == halvec::tsINITIALISING)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The idle thread's next cycle is 20 ms away and takes the command; the one after it an hour.
        panel->RtPollerThread()->SetPollPeriod_ms(3600 * 1000);
        if (!panel->RtPollerThread()->SetCommand(halvec::tcRUN))
            throw std::runtime_error("the poller does not run");

        frame = std::make_unique<TFrameInstallation>();
        frame->resize(1400, 900);
        frame->LinkInstall(installation.get());
        frame->FillPanelTabs();
        frame->CaricaLingua();
        frame->ComputeVisibility();
        frame->tabPanelChange();
        frame->pnlRealTimeUi()->setVisible(true);
        frame->pnlRealTimeLog()->setVisible(true);
        frame->show();
        frame->ApriPagina(EswPage_Type::ptLOOP, 1);
        auto *page = qobject_cast<TFrameLoopPage *>(frame->frameShown());
        if (!page)
            throw std::runtime_error("no loop page");
        page->SwitchView(page->GridShown());
    }

    // The running poller ends with its panel, at once (a pause would wait for its next cycle).
    ~TRealTimeBench() { frame.reset(); }

    std::unique_ptr<TZRInstallation> installation;
    TZRPanel *panel = nullptr;
    std::unique_ptr<TFrameInstallation> frame;
};

TRealTimeBench &Bench()
{
    static TRealTimeBench bench;
    return bench;
}

// One tick: the frame's refresh, then the three views it updated painted.
void BM_RealTimeTickLogBoardAndFullLoopGrid(benchmark::State &state)
{
    TRealTimeBench &bench = Bench();
    auto *page = qobject_cast<TFrameLoopPage *>(bench.frame->frameShown());
    QPixmap warm = bench.frame->grab();
    benchmark::DoNotOptimize(warm);
    double ms = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bench.frame->tmrRealTimeUpdateTimer();
        QPixmap log = bench.frame->sgRealTimeLog()->viewport()->grab();
        QPixmap board = bench.frame->RemoteUi()->pbxRtStatus()->grab();
        QPixmap grid = page->sgGridView()->viewport()->grab();
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(log);
        benchmark::DoNotOptimize(board);
        benchmark::DoNotOptimize(grid);
        if (bench.frame->RealTimeLogModel()->Rows().size() != size_t(kRealTimeLogRows))
            state.SkipWithError("the log grid was not filled");
        ms += std::chrono::duration<double, std::milli>(end - start).count();
    }
    const double perIteration = ms / double(state.iterations());
    state.counters["ms"] = perIteration;
    state.counters["period_ms"] = kTimerPeriodMs;
    state.counters["frame_ms"] = kFrameMs;
    state.counters["frames"] = perIteration / kFrameMs;
}

} // namespace

BENCHMARK(BM_RealTimeTickLogBoardAndFullLoopGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
