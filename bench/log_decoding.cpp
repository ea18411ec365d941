/*
 * Times a ZR652-H panel model decoding a whole synthetic log. BenchPanel builds the panel with 64
 * devices on its first logic loop. FullLog builds kMaxRecords 32-byte records independently of the
 * panel. Each iteration decodes every record into the one reused TLogEventTexts.
 */
#include "family/family_settings.h"
#include "family/files/log_file.h"
#include "family/stuff_factory.h"
#include "family/zr_panel.h"

#include "platform/byte_utils.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace zrc;

namespace {

// A new ZR652-H as the new-panel dialog makes it, with its loop half full, decoding its log in
// the family's wording.
std::unique_ptr<TZRPanel> BenchPanel()
{
    // The language folder must be set before the panel is created.
    SetPanelLanguageFolder(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/"));
    TZRPanelConfigurationElement configuration(halvec::Epanel_Variant::pvZR652H, QStringLiteral("1.14.15"));
    std::unique_ptr<TZRPanel> panel = TZRStuffFactory::CreatePanel(nullptr, 0, configuration);
    const halvec::ELoopDevice_Type types[] = {halvec::ELoopDevice_Type::dt533PH, halvec::ELoopDevice_Type::dtWOK520,
                                              halvec::ELoopDevice_Type::dtVOTA5xx};
    TZRLogicLoop *loop = panel->LogicLoop(0);
    for (int a = 0; a < 64; ++a) {
        auto device = TZRStuffFactory::CreateLoopDevice(QStringLiteral("Device %1").arg(a + 1), loop, a,
                                                        uint16_t(a + 1), types[a % 3], panel->PanelType(),
                                                        configuration.FirmwareVersion());
        // Devices are spread over runs 0, 1 and 2 in turn.
        loop->AddDevice(device, a % 3);
    }
    return panel;
}

// A full panel log: device events with readings and channels, and panel-level events.
std::vector<std::unique_ptr<halvec::TLogEntry>> FullLog()
{
    std::vector<std::unique_ptr<halvec::TLogEntry>> log;
    for (int i = 0; i < TZR652LogFile::kMaxRecords; ++i) {
        QByteArray r(32, '\0');
        // Every fourth record (i % 4 == 3) is panel-level, with byte 1 set to 254 and a code from
        // 300 to 349. The others have byte 1 at 0 and a code from 0 to 11.
        const bool panelLevel = i % 4 == 3;
        const int classe = 1 + i % 9;
        const int code = panelLevel ? 300 + i % 50 : i % 12;
        r[0] = 62;
        r[1] = char(panelLevel ? 254 : 0);
        r[2] = char(i % 70);
        // Byte 3 holds classe - 1 above three low bits that carry code >> 8, and byte 4 holds the
        // code's low byte. For i = 3: code 303, classe 4, byte 3 = (3 << 3) | 1 = 25, byte 4 = 47.
        r[3] = char(((classe - 1) << 3) | (code >> 8));
        r[4] = char(code & 0xFF);
        r[5] = char(i % 16);
        r[6] = char(i % 10);
        r[7] = 30;
        r[8] = 15;
        r[9] = 10;
        r[10] = 1 + i % 28;
        r[11] = 1 + i % 12;
        r[12] = 24;
        r[14] = char(i % 80);
        r[15] = char(i % 3);
        // The last byte is ByteSum8 of the first 31 bytes.
        r[31] = char(halvec::ByteSum8(r.constData(), 31));
        log.push_back(std::make_unique<halvec::TLogEntry>(QString(), nullptr, i + 1, r));
    }
    return log;
}

// The log page decodes every entry of the panel's whole log on each refresh.
void BM_DecodeFullPanelLog(benchmark::State &state)
{
    const std::unique_ptr<TZRPanel> panel = BenchPanel();
    const auto log = FullLog();
    TLogEventTexts texts;
    for (auto _ : state) {
        for (const auto &entry : log) {
            panel->DecodeLogEvent(entry.get(), texts);
            benchmark::DoNotOptimize(texts);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(log.size()));
    // The inverted per-record rate reports seconds per decoded record.
    state.counters["time_per_record"] = benchmark::Counter(double(log.size()),
                                                           benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeFullPanelLog)->Unit(benchmark::kMillisecond);

} // namespace
