// The loop page of a full ZR687-H (both logic loops of 250 devices, the first physical loop
// holding all 250 of its logic loop): the time to build the page's views (list and grid from
// the model, each painted once) and one real-time refresh of the grid, each beside a 16 ms
// frame; the goal is both below one frame. The whole page's opening, first paint of its
// controls included, is reported beside them.

#include "pages/loop/loop_page.h"
#include "pages/loop/loop_views.h"

#include "ui/gui_shared.h"

#include "family/devices/zr_loop_device.h"
#include "family/family_settings.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/model/mcu_firmware.h"

#include <QApplication>
#include <QPixmap>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace zrc;

namespace {

constexpr double kFrameMs = 16.0;

QApplication &App()
{
    static int argc = 1;
    static char name[] = "bench_loop_page";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct TLoopPageBench
{
    TLoopPageBench()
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
        const halvec::ELoopDevice_Type mix[] = {halvec::ELoopDevice_Type::dt533PH, halvec::ELoopDevice_Type::dtCP558,
                                                halvec::ELoopDevice_Type::dtVOTA5xx, halvec::ELoopDevice_Type::dtWOJ520,
                                                halvec::ELoopDevice_Type::dtNUR520};
        for (int l = 0; l < panel->LOGICAL_LOOPS_NUM(); ++l) {
            TZRLogicLoop *loop = panel->LogicLoop(l);
            for (int a = 1; a <= loop->MAX_DEVICES_NUM(); ++a) {
                std::unique_ptr<TZRLoopDevice> device = TZRStuffFactory::CreateLoopDevice(
                    QStringLiteral("Device %1").arg(a), loop, a - 1, uint16_t(a), mix[size_t(a) % std::size(mix)],
                    panel->PanelType(), firmware);
                if (device)
                    loop->AddDevice(device, 0);
            }
            if (loop->CountDevices() != loop->MAX_DEVICES_NUM())
                throw std::runtime_error("the loop is not full");
        }
    }

    // A page as the installation frame opens it, shown at a desktop size.
    std::unique_ptr<TFrameLoopPage> OpenPage() const
    {
        auto page = std::make_unique<TFrameLoopPage>(1, nullptr);
        page->resize(1100, 800);
        page->LinkPanel(panel);
        page->ComputeVisibility();
        page->CaricaLingua();
        page->DataToForm();
        page->show();
        return page;
    }

    std::unique_ptr<TZRInstallation> installation;
    TZRPanel *panel = nullptr;
};

TLoopPageBench &Bench()
{
    static TLoopPageBench bench;
    return bench;
}

void Report(benchmark::State &state, double ms)
{
    const double perIteration = ms / double(state.iterations());
    state.counters["ms"] = perIteration;
    state.counters["frame_ms"] = kFrameMs;
    state.counters["frames"] = perIteration / kFrameMs;
}

// The views of an open page built from the model and painted once each: the list's rows
// (rebuilt, sorted) and its painting, then the grid's cells and their painting.
void BM_LoopPageBuildViewsFullZr687H(benchmark::State &state)
{
    TLoopPageBench &bench = Bench();
    std::unique_ptr<TFrameLoopPage> page = bench.OpenPage();
    QPixmap warm = page->grab();
    benchmark::DoNotOptimize(warm);
    double ms = 0.0;
    for (auto _ : state) {
        if (page->GridShown())
            page->SwitchView(true);
        const auto start = std::chrono::steady_clock::now();
        page->DataToForm();
        QPixmap list = page->lvDevices()->grab();
        page->SwitchView(false);
        QPixmap grid = page->sgGridView()->grab();
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(list);
        benchmark::DoNotOptimize(grid);
        if (page->listModel()->rowCount() != 250 || page->gridModel()->rowCount() != 25)
            state.SkipWithError("the views do not hold the full loop");
        ms += std::chrono::duration<double, std::milli>(end - start).count();
    }
    Report(state, ms);
}

// The whole page as the installation frame opens it, first paint included: its tool bars,
// side panels and both views. Shown for comparison; most of it is the first paint of the
// page's own controls.
void BM_LoopPageOpenWholePageFullZr687H(benchmark::State &state)
{
    TLoopPageBench &bench = Bench();
    double ms = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<TFrameLoopPage> page = bench.OpenPage();
        QPixmap picture = page->grab();
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(picture);
        ms += std::chrono::duration<double, std::milli>(end - start).count();
    }
    Report(state, ms);
}

// One real-time refresh: the grid's cells from the model with the real-time states, and the
// grid painted.
void BM_LoopPageRealTimeGridRefreshFullZr687H(benchmark::State &state)
{
    TLoopPageBench &bench = Bench();
    std::unique_ptr<TFrameLoopPage> page = bench.OpenPage();
    page->SwitchView(page->GridShown());
    QTableView *grid = page->sgGridView();
    double ms = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        page->gridModel()->Load(*bench.panel, *page->lloop(), 1, true);
        QPixmap picture = grid->viewport()->grab();
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(picture);
        ms += std::chrono::duration<double, std::milli>(end - start).count();
    }
    Report(state, ms);
}

} // namespace

BENCHMARK(BM_LoopPageBuildViewsFullZr687H)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopPageOpenWholePageFullZr687H)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopPageRealTimeGridRefreshFullZr687H)->Unit(benchmark::kMillisecond)->UseRealTime();
