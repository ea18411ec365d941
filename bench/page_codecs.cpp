// Encoding and decoding every programming page of the largest installation, a ZR687-H with
// both logic loops full, page kind by page kind, beside the time each page of that kind
// spends on a 115200-baud serial line (ten bits a byte) in its write request.

#include "tests/family/codecs/panel_pages.h"

#include "family/stuff_factory.h"
#include "family/family_settings.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"

#include "platform/link/zirvander_requests.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>

#include <map>
#include <memory>

using namespace zrc;
using zrc::test::SPanelPage;

namespace {

constexpr double kBitsPerByte = 10.0;
constexpr double kBaud = 115200.0;

const TZRPanelConfigurationElement &Zr687H()
{
    const TZRPanelConfigurationElement *c = ManagedConfigurations().SearchClosestElement(
        halvec::Epanel_Type::ptZR687, halvec::Epanel_Variant::pvZR687H, QString());
    if (!c)
        throw std::runtime_error("no managed ZR687-H");
    return *c;
}

// A new installation of the ZR687-H, as the new-installation dialog has it built.
std::unique_ptr<TZRInstallation> NewInstallation()
{
    // The panels find the program's panel texts in the source tree.
    SetPanelLanguageFolder(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/"));
    std::unique_ptr<TZRInstallation> installation = TZRStuffFactory::CreateInstallation(nullptr, 0, Zr687H());
    if (!installation->PanelByIdx(0))
        throw std::runtime_error("a new installation without its panel");
    return installation;
}

// What a page of the kind is called, without the numbers of its address.
std::string KindName(const QString &what)
{
    static const QRegularExpression address(QStringLiteral(" [0-9.]+$"));
    return QString(what).remove(address).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
}

struct SKindPages
{
    std::vector<SPanelPage> pages;
    std::vector<QByteArray> bytes;
    double wireSecondsPerPage = 0.0;
};

// The panel to encode from, a panel to decode into, and the pages by kind.
struct TBenchSet
{
    TBenchSet()
        : written(NewInstallation()), read(NewInstallation()), source(written->PanelByIdx(0)),
          target(read->PanelByIdx(0))
    {
        zrc::test::FillLoops(*source);
        for (SPanelPage &page : zrc::test::PanelPages(*source)) {
            SKindPages &k = byKind[page.kind];
            const QByteArray bytes = page.encode(*source);
            // The panel-name block lives only in the programming image: it never crosses the line.
            // The 768- and 2048-byte blocks cross it as 256-byte pages, one request each.
            for (qsizetype at = 0; page.kind != EzrProgrammingPage_Type::ppNONE && at < bytes.size();
                 at += kBlockPageSize) {
                const QByteArray part = bytes.mid(at, kBlockPageSize);
                const halvec::PcToZrMsgWriteBlockPage request(static_cast<uint8_t>(page.kind), 0, 0, part,
                                                              static_cast<int>(part.size()), false);
                k.wireSecondsPerPage += static_cast<double>(request.getRaw(true).size()) * kBitsPerByte / kBaud;
            }
            k.bytes.push_back(bytes);
            k.pages.push_back(std::move(page));
        }
        for (auto &[kind, k] : byKind)
            k.wireSecondsPerPage /= static_cast<double>(k.pages.size());
    }
    std::unique_ptr<TZRInstallation> written;
    std::unique_ptr<TZRInstallation> read;
    TZRPanel *source;
    TZRPanel *target;
    std::map<EzrProgrammingPage_Type, SKindPages> byKind;
};

TBenchSet &Set()
{
    static TBenchSet set;
    return set;
}

void Report(benchmark::State &state, const SKindPages &k)
{
    state.SetLabel(KindName(k.pages.front().what));
    const auto pages = static_cast<double>(k.pages.size());
    state.counters["pages"] = pages;
    // Both in seconds per page, shown with their SI prefix (u, m).
    state.counters["per_page"] =
        benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["wire_per_page_s"] = k.wireSecondsPerPage;
}

void BM_EncodePages(benchmark::State &state)
{
    const auto kind = static_cast<EzrProgrammingPage_Type>(state.range(0));
    TBenchSet &set = Set();
    const SKindPages &k = set.byKind.at(kind);
    for (auto _ : state)
        for (const SPanelPage &page : k.pages)
            benchmark::DoNotOptimize(page.encode(*set.source));
    Report(state, k);
}

void BM_DecodePages(benchmark::State &state)
{
    const auto kind = static_cast<EzrProgrammingPage_Type>(state.range(0));
    TBenchSet &set = Set();
    const SKindPages &k = set.byKind.at(kind);
    for (auto _ : state)
        for (size_t i = 0; i < k.pages.size(); ++i)
            if (!k.pages[i].decode(*set.target, k.bytes[i]))
                state.SkipWithError("a page did not read back");
    Report(state, k);
}

void Kinds(benchmark::internal::Benchmark *b)
{
    using P = EzrProgrammingPage_Type;
    for (P kind : {P::ppLOOP_DEVICE, P::ppLABELS, P::ppZONE, P::ppPANEL_OUTPUT, P::ppPANEL_OPTIONS, P::ppDATE_TIME,
                   P::ppPERIPHERAL, P::ppLABELS_ADDRESS_BOOK_PSTN, P::ppLABELS_MESSAGES_PSTN, P::ppEVENT_CODE_SIA,
                   P::ppEVENT_CODE_CID, P::ppPHONE_NUM_PANEL_EVENTS, P::ppMESSAGES_PANEL_EVENTS,
                   P::ppPROGRAMMING_EVENTS_NETWORK_PANELS, P::ppDAYLIGHT_SAVING_TIME_TABLE,
                   P::ppDATE_TIME_PERIOD_OF_PERIODIC_TEST, P::ppIP_COMMUNICATOR_EVENTS, P::ppDDM_THRESHOLDS_SETS,
                   P::ppSCREEN_SAVER, P::ppNONE})
        b->Arg(static_cast<int64_t>(kind));
}

} // namespace

BENCHMARK(BM_EncodePages)->Apply(Kinds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodePages)->Apply(Kinds)->Unit(benchmark::kMicrosecond);
