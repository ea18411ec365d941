// The log page's grid filled from a full panel log: every entry decoded by the panel model and
// the view repainted, as a read, an import or a change of filter does.

#include "pages/panel/log_page.h"

#include "family/family_settings.h"
#include "family/files/log_file.h"
#include "family/stuff_factory.h"
#include "family/zr_panel.h"

#include "platform/byte_utils.h"

#include <QApplication>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>

using namespace zrc;

namespace {

// One QApplication is made on the first call and kept on the heap for the whole run. The offscreen
// platform is set before construction, so no display is needed. argc and argv are static because
// QApplication holds references to them.
QApplication &App()
{
    static int argc = 1;
    static char name[] = "bench_log_page";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

std::unique_ptr<TZRPanel> BenchPanel()
{
    SetPanelLanguageFolder(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/"));
    TZRPanelConfigurationElement configuration(halvec::Epanel_Variant::pvZR652H, QStringLiteral("1.14.15"));
    std::unique_ptr<TZRPanel> panel = TZRStuffFactory::CreatePanel(nullptr, 0, configuration);
    TZRLogicLoop *loop = panel->LogicLoop(0);
    for (int a = 0; a < 64; ++a) {
        auto device = TZRStuffFactory::CreateLoopDevice(QStringLiteral("Device %1").arg(a + 1), loop, a,
                                                        uint16_t(a + 1), halvec::ELoopDevice_Type::dt533PH,
                                                        panel->PanelType(), configuration.FirmwareVersion());
        loop->AddDevice(device, a % 3);
    }
    // Each record is 32 bytes, and every fourth (i % 4 == 3) is panel-level, with byte 1 set to
    // 254 and a code from 300 to 349. For i = 3, byte 3 = (3 << 3) | (303 >> 8) = 25 and byte 4 =
    // 303 & 0xFF = 47. Byte 31 is ByteSum8 of the first 31.
    for (int i = 0; i < TZR652LogFile::kMaxRecords; ++i) {
        QByteArray r(32, '\0');
        const bool panelLevel = i % 4 == 3;
        const int code = panelLevel ? 300 + i % 50 : i % 12;
        r[0] = 62;
        r[1] = char(panelLevel ? 254 : 0);
        r[2] = char(i % 64);
        r[3] = char(((i % 9) << 3) | (code >> 8));
        r[4] = char(code & 0xFF);
        r[5] = char(i % 16);
        r[6] = char(i % 10);
        r[7] = 30;
        r[8] = 15;
        r[9] = 10;
        r[10] = char(1 + i % 28);
        r[11] = char(1 + i % 12);
        r[12] = 24;
        r[14] = char(i % 80);
        r[15] = char(i % 3);
        r[31] = char(halvec::ByteSum8(r.constData(), 31));
        panel->PanelLog().push_back(std::make_unique<halvec::TLogEntry>(QString(), nullptr, i + 1, r));
    }
    return panel;
}

void BM_FillLogViewWithFullLog(benchmark::State &state)
{
    // The application must exist before any widget is created.
    App();
    const std::unique_ptr<TZRPanel> panel = BenchPanel();
    TLogTableModel model;
    QTableView view;
    view.setModel(&model);
    // The view is shown at a fixed size, so each repaint draws the rows that fit it.
    view.resize(1000, 600);
    view.show();
    for (auto _ : state) {
        // Each iteration refills the model with a default filter and scrolls to the last row.
        // repaint() then paints the viewport at once, so the drawing falls inside the timed
        // iteration.
        model.Fill(*panel, SLogFilter());
        view.scrollToBottom();
        view.viewport()->repaint();
        benchmark::DoNotOptimize(model.rowCount());
    }
    // Items are the panel's log entries, one per decoded row.
    state.SetItemsProcessed(state.iterations() * int64_t(panel->PanelLog().size()));
}
BENCHMARK(BM_FillLogViewWithFullLog)->Unit(benchmark::kMillisecond);

} // namespace
