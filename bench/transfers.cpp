// Send all and read all of the largest installation, a ZR687-H with both logic loops full and
// both communicators in use, to the simulated panel answering as a panel on a 115200-baud line
// would: over a pseudo-terminal, and over TCP to the IP
// board's pass-through port (a board that passes a late answer on to the program's next
// connection). Beside each time: the wire time of the bytes exchanged (ten bits a byte) and
// the ratio of the two, which should stay at or below 1.05 on a clean line, and the requests
// sent, with those beyond the clean run's. The OneFault runs show what confirming the pages
// after one fault costs, the Burst runs what bringing the line back in step after several
// late answers costs.

#include "tests/family/codecs/panel_pages.h"
#include "tests/family/exchange/sim_board_link.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/sim_ip_board.h"
#include "tests/sim/simulated_panel.h"

#include "family/exchange/panel_transfers.h"
#include "family/exchange/zr_message_manager.h"
#include "family/family_settings.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"
#include "platform/scripted_user_prompt.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <stdexcept>

using namespace zrc;

namespace {

constexpr int kBaud = 115200;
const QString kInstallerCode = QStringLiteral("58314");

std::unique_ptr<TZRInstallation> NewZr687H()
{
    SetPanelLanguageFolder(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/"));
    const TZRPanelConfigurationElement *c = ManagedConfigurations().SearchClosestElement(
        halvec::Epanel_Type::ptZR687, halvec::Epanel_Variant::pvZR687H, QString());
    if (!c)
        throw std::runtime_error("no managed ZR687-H");
    return TZRStuffFactory::CreateInstallation(nullptr, 0, *c);
}

enum class ELink { Serial, Tcp };

struct TTransferBench
{
    explicit TTransferBench(ELink link)
        : written(NewZr687H()), read(NewZr687H()), source(*written->PanelByIdx(0)), target(*read->PanelByIdx(0))
    {
        sim::InstallSimFullPanel(panelSim, *sim::FindSimModel(QStringLiteral("ZR687H")));
        panelSim.SetLineSpeed(kBaud);
        test::FillLoops(source);
        source.CommunicatorPSTN()->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
        source.CommunicatorIP()->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
        if (link == ELink::Serial) {
            const QString path = panelSim.OpenPseudoTerminal();
            if (path.isEmpty())
                throw std::runtime_error("no pseudo-terminal");
            for (TZRPanel *panel : {&source, &target}) {
                halvec::TCommunicationChannel &channel = *panel->ConsoleChannelInUse();
                channel.SetChannelType(halvec::cctSERIAL);
                channel.InitCanaleSeriale.portNumber = halvec::PortNumberForDevice(path);
            }
            return;
        }
        const QByteArray key(32, '0');
        sim::InstallSimIpBoard(panelSim, 1234, key);
        panelSim.WithImage([](sim::SSimPanelImage &image) { image.ipBoard.passesLateAnswersOn = true; });
        const sim::SSimBoardPorts ports = sim::ListenAsIpBoard(panelSim);
        if (ports.passThrough == 0 || ports.board == 0)
            throw std::runtime_error("no TCP port");
        // The panel's page of IP settings, as send all writes it, names the ports used here.
        for (TZRPanel *panel : {&source, &target})
            test::LinkPanelToSimBoard(*panel, ports, key);
    }

    enum class EFaults {
        None,
        // The first page of the first logic loop is carried out but never answered, so that
        // everything after it is confirmed (read twice, or read back after the writing end).
        One,
        // A burst: the first requests about devices 1, 4 and 7 of the first logic loop are
        // answered 1.1 s, 1.7 s and 1.2 s after their receive time-out (2.1 s, 2.7 s and 2.2 s
        // late on a serial line, 6.1 s, 6.7 s and 6.2 s over TCP, whose time-out is longer),
        // each after the answers to the requests sent after it, so that several late answers
        // are on their way at once.
        Burst,
    };

    void Run(benchmark::State &state, bool sending, EFaults faults = EFaults::None)
    {
        double seconds = 0.0;
        double wire = 0.0;
        long long requests = 0;
        for (auto _ : state) {
            prompt.QueueKeypadAnswer({halvec::mrOk, kInstallerCode, -1});
            const uint16_t word = sending ? sim::kWriteBlockPage : sim::kReadParameters;
            if (faults == EFaults::One) {
                sim::SSimFault fault = sim::SSimFault::On(word, sim::SimFault::Silence);
                fault.payloadPrefix = QByteArray::fromHex("010101");
                panelSim.PushFault(fault);
            }
            if (faults == EFaults::Burst) {
                const halvec::TCommunicationChannel &channel = *source.ConsoleChannelInUse();
                const int timeoutMs = channel.ChannelType() == halvec::cctTCP ? channel.InitCanaleTcp.ReadTimeout
                                                                              : channel.InitCanaleSeriale.MsgTo;
                const std::pair<const char *, int> lateAnswers[] = {{"010101", 1100}, {"010104", 1700}, {"010107", 1200}};
                for (const auto &[address, pastTimeoutMs] : lateAnswers) {
                    sim::SSimFault fault = sim::SSimFault::On(word, sim::SimFault::OutOfOrder);
                    fault.payloadPrefix = QByteArray::fromHex(address);
                    fault.delayMs = timeoutMs + pastTimeoutMs;
                    panelSim.PushFault(fault);
                }
            }
            const long long before = panelSim.WireBytes();
            const int requestsBefore = panelSim.RequestCount();
            const auto start = std::chrono::steady_clock::now();
            const SPanelTransferOutcome outcome = sending ? SendAllToPanel(source) : ReadAllFromPanel(target);
            const auto end = std::chrono::steady_clock::now();
            if (!outcome.ok) {
                state.SkipWithError((outcome.failure.step + QStringLiteral(": ") + outcome.failure.detail)
                                        .toStdString()
                                        .c_str());
                return;
            }
            seconds += std::chrono::duration<double>(end - start).count();
            wire += double(panelSim.WireBytes() - before) * 10.0 / kBaud;
            requests += panelSim.RequestCount() - requestsBefore;
        }
        state.counters["seconds"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
        state.counters["wire_seconds"] = benchmark::Counter(wire, benchmark::Counter::kAvgIterations);
        state.counters["ratio"] = wire > 0 ? seconds / wire : 0.0;
        const long long iterations = std::max<long long>(1, state.iterations());
        state.counters["requests"] = double(requests) / double(iterations);
        long long &clean = cleanRequests[sending ? 1 : 0];
        if (faults == EFaults::None)
            clean = requests / iterations;
        else if (clean > 0)
            state.counters["extra_requests"] = double(requests / iterations - clean);
    }

    // The requests of the clean runs (read all, send all), which the faulty runs are set against.
    long long cleanRequests[2] = {0, 0};

    std::unique_ptr<TZRInstallation> written;
    std::unique_ptr<TZRInstallation> read;
    TZRPanel &source;
    TZRPanel &target;
    sim::SimulatedPanel panelSim;
    halvec::TScriptedUserPrompt prompt;
    halvec::TUserPromptGuard promptGuard{&prompt};
};

TTransferBench &Bench(ELink link)
{
    if (link == ELink::Serial) {
        static TTransferBench serial(ELink::Serial);
        return serial;
    }
    static TTransferBench tcp(ELink::Tcp);
    return tcp;
}

void BM_SendAllFullZr687H(benchmark::State &state, ELink link)
{
    Bench(link).Run(state, true);
}

// Reads back what the send left on the simulated panel.
void BM_ReadAllFullZr687H(benchmark::State &state, ELink link)
{
    Bench(link).Run(state, false);
}

// The same after one unanswered page early in the transfer: the time-out it costs and the
// confirmation of every page after it.
void BM_SendAllFullZr687HOneFault(benchmark::State &state, ELink link)
{
    Bench(link).Run(state, true, TTransferBench::EFaults::One);
}

void BM_ReadAllFullZr687HOneFault(benchmark::State &state, ELink link)
{
    Bench(link).Run(state, false, TTransferBench::EFaults::One);
}

// The same after a burst of three late answers early in the transfer, overtaken by later ones.
void BM_SendAllFullZr687HBurst(benchmark::State &state, ELink link)
{
    Bench(link).Run(state, true, TTransferBench::EFaults::Burst);
}

void BM_ReadAllFullZr687HBurst(benchmark::State &state, ELink link)
{
    Bench(link).Run(state, false, TTransferBench::EFaults::Burst);
}

} // namespace

// On each link the clean runs first: the faults of a run leave the engine bringing the line
// back in step at the start of the next one, and the faulty runs count their requests against
// the clean ones.
BENCHMARK_CAPTURE(BM_SendAllFullZr687H, serial, ELink::Serial)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadAllFullZr687H, serial, ELink::Serial)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SendAllFullZr687HOneFault, serial, ELink::Serial)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadAllFullZr687HOneFault, serial, ELink::Serial)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SendAllFullZr687HBurst, serial, ELink::Serial)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadAllFullZr687HBurst, serial, ELink::Serial)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SendAllFullZr687H, tcp, ELink::Tcp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadAllFullZr687H, tcp, ELink::Tcp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SendAllFullZr687HOneFault, tcp, ELink::Tcp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadAllFullZr687HOneFault, tcp, ELink::Tcp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SendAllFullZr687HBurst, tcp, ELink::Tcp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadAllFullZr687HBurst, tcp, ELink::Tcp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
