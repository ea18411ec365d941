#include "family/devices/zr_loop_device_factory.h"
#include "family/files/log_file.h"
#include "family/zr_log_decoder.h"

#include "platform/byte_utils.h"
#include "platform/language_mngr.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace zrc;

namespace {

// A ZR652 with its loop half full and its zones, decoding in the family's dialect.
class TBenchPanel : public TZRPanel
{
public:
    TBenchPanel()
        : TZRPanel(QStringLiteral("Panel"), nullptr, 0, halvec::Epanel_Type::ptZR652,
                   halvec::EpanelNet_Type::pntMASTER, 1, 70, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0)
    {
        AddFirmware(std::make_unique<TZRMcuFirmware>(QStringLiteral("MAIN_CONTROLLER"), this, 0,
                                                     halvec::EMcuId_Type::mfMAIN_CTRL, QStringLiteral("1.14.15")));
        SetRawLogicLoop(std::make_unique<TZR652LogicLoop>(QStringLiteral("Loop 1"), this, 0), 0);
        for (int z = 0; z < ZONES_NUM(); ++z)
            SetRawZone(z, std::make_unique<TZRZone>(QStringLiteral("Zone %1").arg(z + 1), this, z));
        const halvec::ELoopDevice_Type types[] = {halvec::ELoopDevice_Type::dt533PH,
                                                  halvec::ELoopDevice_Type::dtWOK520,
                                                  halvec::ELoopDevice_Type::dtVOTA5xx};
        for (int a = 0; a < 64; ++a) {
            auto device = CreateLoopDevice(QStringLiteral("Device %1").arg(a + 1), LogicLoop(0), a, a + 1, types[a % 3],
                                           PanelType(), halvec::TVersionNumber(QStringLiteral("1.14.15")));
            LogicLoop(0)->AddDevice(device, a % 3);
        }
    }

    halvec::Epanel_Variant PanelVariant() const override { return halvec::Epanel_Variant::pvZR652H; }
    bool DecodeLogEvent(const halvec::TLogEntry *event, TLogEventTexts &texts) const override
    {
        return DecodeZR652LogEvent(*this, nullptr, event, texts);
    }
    bool IsClearLogEvent(const halvec::TLogEntry *event) const override { return IsClearLogEventOf(*this, event); }
};

// A full panel log: device events with readings and channels, and panel-level events.
std::vector<std::unique_ptr<halvec::TLogEntry>> FullLog()
{
    std::vector<std::unique_ptr<halvec::TLogEntry>> log;
    for (int i = 0; i < TZR652LogFile::kMaxRecords; ++i) {
        QByteArray r(32, '\0');
        const bool panelLevel = i % 4 == 3;
        const int classe = 1 + i % 9;
        const int code = panelLevel ? 300 + i % 50 : i % 12;
        r[0] = 62;
        r[1] = char(panelLevel ? 254 : 0);
        r[2] = char(i % 70);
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
        r[31] = char(halvec::ByteSum8(r.constData(), 31));
        log.push_back(std::make_unique<halvec::TLogEntry>(QString(), nullptr, i + 1, r));
    }
    return log;
}

// The log page decodes every entry of the panel's whole log on each refresh.
void BM_DecodeFullPanelLog(benchmark::State &state)
{
    const TBenchPanel panel;
    const auto log = FullLog();
    TLogEventTexts texts;
    for (auto _ : state) {
        for (const auto &entry : log) {
            panel.DecodeLogEvent(entry.get(), texts);
            benchmark::DoNotOptimize(texts);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(log.size()));
    state.counters["time_per_record"] = benchmark::Counter(double(log.size()),
                                                           benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeFullPanelLog)->Unit(benchmark::kMillisecond);

} // namespace
