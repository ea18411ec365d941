// A few of the window's own operations (outside read all and send all) on a ZR687-H, against
// the simulated panel answering as a panel on a 115200-baud line would, over a pseudo-terminal
// and over TCP to the IP board's pass-through port: the clock read, the daylight-saving table,
// the PSTN address-book labels (distinct pages, and a factory-fresh panel's pages, which are
// all alike) and the versions of the panel and its boards. Beside each time: the requests
// sent per operation.

#include "tests/family/exchange/sim_board_link.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/sim_ip_board.h"
#include "tests/sim/simulated_panel.h"

#include "family/codecs/clock_test_page_codecs.h"
#include "family/codecs/programming_pages.h"
#include "family/exchange/zr_message_manager.h"
#include "family/family_settings.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace zrc;

namespace {

// Line speed the simulated panel is set to answer at, in bits per second.
constexpr int kBaud = 115200;

// Picks the link a bench is built on; each link gets its own bench from Bench.
enum class ELink { Serial, Tcp };

// One ZR687-H installation and the simulated panel it talks to. The constructor seeds the panel's
// image and wires the link once, and Run then times any number of operations against that same
// state.
struct TWindowBench
{
    explicit TWindowBench(ELink link)
    {
        SetPanelLanguageFolder(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/"));
        const TZRPanelConfigurationElement *c = ManagedConfigurations().SearchClosestElement(
            halvec::Epanel_Type::ptZR687, halvec::Epanel_Variant::pvZR687H, QString());
        if (!c)
            throw std::runtime_error("no managed ZR687-H");
        installation = TZRStuffFactory::CreateInstallation(nullptr, 0, *c);
        panel = installation->PanelByIdx(0);
        // The PSTN communicator is switched on, which the address-book label read needs on this
        // panel.
        panel->CommunicatorPSTN()->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
        sim::InstallSimFullPanel(panelSim, *sim::FindSimModel(QStringLiteral("ZR687H")));
        panelSim.SetLineSpeed(kBaud);
        // The daylight-saving table is built on the panel and then encoded, so the simulated panel
        // serves exactly the pages the codec produces.
        panel->ResetDaylightSavingTimeTable(0, 2003);
        panel->DaylightSavingTimeTableValid = true;
        // Both halves of the table, indices 0 and 1, are encoded here and stored under
        // PageKey(kind, 0, 0) and PageKey(kind, 1, 0) in the image.
        const QByteArray dst[2] = {EncodeDaylightSavingPages(*panel, 0), EncodeDaylightSavingPages(*panel, 1)};
        panelSim.WithImage([&](sim::SSimPanelImage &image) {
            const auto dstKind = static_cast<uint8_t>(EzrProgrammingPage_Type::ppDAYLIGHT_SAVING_TIME_TABLE);
            for (uint8_t p = 0; p < 2; ++p)
                image.pages[sim::SSimPanelImage::PageKey(dstKind, p, 0)] = dst[p];
            // A fixed date-time page, so the clock read always has an answer to decode.
            image.pages[sim::SSimPanelImage::PageKey(static_cast<uint8_t>(EzrProgrammingPage_Type::ppDATE_TIME), 0, 0)] =
                QByteArray::fromHex("0b1e0c0f061a00");
        });
        // The serial link returns early here, so the IP board and its TCP ports are set up only
        // for the TCP bench.
        if (link == ELink::Serial) {
            const QString path = panelSim.OpenPseudoTerminal();
            if (path.isEmpty())
                throw std::runtime_error("no pseudo-terminal");
            halvec::TCommunicationChannel &channel = *panel->ConsoleChannelInUse();
            channel.SetChannelType(halvec::cctSERIAL);
            // The panel's console channel is pointed at the pseudo-terminal the simulated panel
            // just opened.
            channel.InitCanaleSeriale.portNumber = halvec::PortNumberForDevice(path);
            return;
        }
        const QByteArray key(32, '0');
        sim::InstallSimIpBoard(panelSim, 1234, key);
        // A zero port means the simulated board is not listening, and the bench cannot run.
        const sim::SSimBoardPorts ports = sim::ListenAsIpBoard(panelSim);
        if (ports.passThrough == 0 || ports.board == 0)
            throw std::runtime_error("no TCP port");
        // The same key given to the simulated board goes to the panel's link settings, so the two
        // ends agree.
        test::LinkPanelToSimBoard(*panel, ports, key);
    }

    // Overwrites label pages 1 to 3 in the image. With distinct, each 8-byte slot of a 256-byte
    // page gets its own text: page 1, slot n=8 gives "P1N00001", and n=248 gives "P1N00031".
    // Without it, every page is all zero bytes, so the three pages are alike.
    void LabelPages(bool distinct)
    {
        const auto kind = static_cast<uint8_t>(EzrProgrammingPage_Type::ppLABELS_ADDRESS_BOOK_PSTN);
        panelSim.WithImage([&](sim::SSimPanelImage &image) {
            for (uint8_t p = 1; p <= 3; ++p) {
                QByteArray page(kBlockPageSize, '\0');
                if (distinct)
                    for (int n = 0; n < kBlockPageSize; n += 8)
                        page.replace(n, 8, QStringLiteral("P%1N%2").arg(p).arg(n / 8, 5, 10, QLatin1Char('0')).toLatin1().left(8));
                image.pages[sim::SSimPanelImage::PageKey(kind, p, 0)] = page;
            }
        });
    }

    // Times only the call to op, and counts the requests the simulated panel saw during it. The
    // first failure marks the run as skipped, using the manager's last error text, and ends it.
    void Run(benchmark::State &state, const std::function<bool(TZRMessageManager &, EmmErrorCode &)> &op)
    {
        TZRMessageManager &mm = *panel->MessageMngr();
        double seconds = 0.0;
        long long requests = 0;
        for (auto _ : state) {
            const int before = panelSim.RequestCount();
            EmmErrorCode code = mmeNONE;
            const auto start = std::chrono::steady_clock::now();
            const bool ok = op(mm, code);
            const auto end = std::chrono::steady_clock::now();
            if (!ok) {
                state.SkipWithError(mm.LastAdditionalErrorInfo().toStdString().c_str());
                return;
            }
            seconds += std::chrono::duration<double>(end - start).count();
            requests += panelSim.RequestCount() - before;
        }
        // kAvgIterations divides by the iteration count: ten reads taking 0.5 s in total report ms
        // = 50.
        state.counters["ms"] = benchmark::Counter(seconds * 1000.0, benchmark::Counter::kAvgIterations);
        state.counters["requests"] = benchmark::Counter(double(requests), benchmark::Counter::kAvgIterations);
    }

    std::unique_ptr<TZRInstallation> installation;
    TZRPanel *panel = nullptr;
    sim::SimulatedPanel panelSim;
};

// One bench per link, built on first use and shared by every benchmark on that link. The
// pseudo-terminal and the ports are therefore opened once, and whatever image state one benchmark
// leaves behind is seen by the next.
TWindowBench &Bench(ELink link)
{
    if (link == ELink::Serial) {
        static TWindowBench serial(ELink::Serial);
        return serial;
    }
    static TWindowBench tcp(ELink::Tcp);
    return tcp;
}

void BM_ClockRead(benchmark::State &state, ELink link)
{
    Bench(link).Run(state, [](TZRMessageManager &mm, EmmErrorCode &code) { return mm.ReadDataOraCentrale(code, true); });
}

void BM_DaylightSavingTableRead(benchmark::State &state, ELink link)
{
    Bench(link).Run(state, [](TZRMessageManager &mm, EmmErrorCode &code) { return mm.ReadTabellaOraLegale(code, true); });
}

void BM_PstnLabelsRead(benchmark::State &state, ELink link)
{
    // The label pages must be set before every run, because the shared bench may still hold the
    // alike pages from an earlier benchmark.
    Bench(link).LabelPages(true);
    Bench(link).Run(state, [](TZRMessageManager &mm, EmmErrorCode &code) { return mm.ReadPSTNAddressBookLabels(code, true); });
}

// A factory-fresh panel's label pages are all alike.
void BM_PstnLabelsReadAlike(benchmark::State &state, ELink link)
{
    // All-zero pages, the counterpart of BM_PstnLabelsRead, so the two request counts can be set
    // side by side.
    Bench(link).LabelPages(false);
    Bench(link).Run(state, [](TZRMessageManager &mm, EmmErrorCode &code) { return mm.ReadPSTNAddressBookLabels(code, true); });
}

void BM_VersionsRead(benchmark::State &state, ELink link)
{
    Bench(link).Run(state, [](TZRMessageManager &mm, EmmErrorCode &code) {
        // Receives the firmware entries the read returns; they are dropped once the call ends.
        std::vector<std::unique_ptr<halvec::TMcuFirmware>> list;
        return mm.SpecialReadVersioniTotale(code, list);
    });
}

} // namespace

// Iteration counts are fixed because every iteration goes over a real line speed; the alike label
// reads run only three times.
BENCHMARK_CAPTURE(BM_ClockRead, serial, ELink::Serial)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(BM_DaylightSavingTableRead, serial, ELink::Serial)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(BM_PstnLabelsRead, serial, ELink::Serial)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(BM_PstnLabelsReadAlike, serial, ELink::Serial)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_VersionsRead, serial, ELink::Serial)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(BM_ClockRead, tcp, ELink::Tcp)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(BM_DaylightSavingTableRead, tcp, ELink::Tcp)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(BM_PstnLabelsRead, tcp, ELink::Tcp)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(BM_PstnLabelsReadAlike, tcp, ELink::Tcp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_VersionsRead, tcp, ELink::Tcp)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
