// The zones page of the largest panel, a ZR687-H with both logic loops full and all 256 zones
// in use: the time to build the page's views (made, linked, filled and painted once) and the
// time of one real-time refresh of its grid, each beside a 16 ms frame ("frames": the time
// in frames; the goal is below 1 for both). Offscreen; no panel is needed.

#include "tests/family/codecs/panel_pages.h"

#include "ui/app_text.h"
#include "pages/loop/zones_page.h"

#include "family/family_settings.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_panel_parts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QTableView>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace zrc;

namespace {

constexpr double kFrame_s = 0.016;

QApplication &App()
{
    static int argc = 1;
    static char name[] = "bench_zones_page";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the pictures the pages drew from outlive every static of the program.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

struct TFullPanel
{
    TFullPanel()
    {
        App();
        SetPanelLanguageFolder(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/"));
        const TZRPanelConfigurationElement *c = ManagedConfigurations().SearchClosestElement(
            halvec::Epanel_Type::ptZR687, halvec::Epanel_Variant::pvZR687H, QString());
        if (!c)
            throw std::runtime_error("no managed ZR687-H");
        installation = TZRStuffFactory::CreateInstallation(nullptr, 0, *c);
        panel = installation->PanelByIdx(0);
        test::FillLoops(*panel);
        // Every zone in use; the devices spread over them.
        int n = 0;
        for (int l = 0; l < panel->LOGICAL_LOOPS_NUM(); ++l)
            for (int slot = 0; slot < panel->LogicLoop(l)->MAX_DEVICES_NUM(); ++slot)
                if (TZRLoopDevice *device = panel->LogicLoop(l)->Device(slot))
                    device->SetDevZone(static_cast<uint16_t>(1 + n++ % panel->ZONES_NUM()));
        for (int z = 0; z < panel->ZONES_NUM(); ++z)
            panel->GetRawZone(z)->setName(QStringLiteral("Zone of floor %1").arg(z / 16 + 1));
    }

    std::unique_ptr<TFramePageSimple> NewPage()
    {
        auto page = std::make_unique<TFrameZonePage>(nullptr);
        page->resize(1280, 760);
        page->LinkPanel(panel);
        page->ComputeVisibility();
        page->CaricaLingua();
        page->DataToForm();
        return page;
    }

    std::unique_ptr<TZRInstallation> installation;
    TZRPanel *panel = nullptr;
};

TFullPanel &Full()
{
    static TFullPanel *full = new TFullPanel;
    return *full;
}

void Report(benchmark::State &state, double seconds)
{
    state.counters["frames"] = benchmark::Counter(seconds / kFrame_s, benchmark::Counter::kAvgIterations);
}

void BuildViews(benchmark::State &state, halvec::EWorkingMode mode)
{
    TFullPanel &full = Full();
    full.installation->SetWorkingMode(mode);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<TFramePageSimple> page = full.NewPage();
        benchmark::DoNotOptimize(page->grab());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    Report(state, seconds);
}

// The list of 256 zones, as the installer opens the page.
void BM_ZonesPageBuildListView(benchmark::State &state)
{
    BuildViews(state, halvec::EWorkingMode::wmINSTALLER_MODE);
}

// The grid of the 256 zones in use, as real time or user mode opens the page.
void BM_ZonesPageBuildGridView(benchmark::State &state)
{
    BuildViews(state, halvec::EWorkingMode::wmUSER_MODE);
}

// One tick of the real-time timer: every cell repainted from the zones' and devices' states.
void BM_ZonesGridRealTimeRefresh(benchmark::State &state)
{
    TFullPanel &full = Full();
    full.installation->SetWorkingMode(halvec::EWorkingMode::wmUSER_MODE);
    std::unique_ptr<TFramePageSimple> page = full.NewPage();
    auto *zones = static_cast<TFrameZonePage *>(page.get());
    page->show();
    QCoreApplication::processEvents();
    halvec::S_RTStsSet_Type alarm;
    alarm.Include(halvec::E_RTSts_Type::rtsALARM);
    halvec::S_RTStsSet_Type fault;
    fault.Include(halvec::E_RTSts_Type::rtsFAULT);
    int tick = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        // The poller's writes between two ticks.
        for (int z = 0; z < full.panel->ZONES_NUM(); z += 7)
            full.panel->Zone(z)->RtStatus().SetStatus(tick % 2 ? alarm : fault);
        ++tick;
        const auto start = std::chrono::steady_clock::now();
        zones->CaricaGriglia();
        zones->sgGridView()->viewport()->repaint();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Report(state, seconds);
}

} // namespace

BENCHMARK(BM_ZonesPageBuildListView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZonesPageBuildGridView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZonesGridRealTimeRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();
