// One exchange of the engine against the simulated panel, over TCP loopback and over a
// pseudo-terminal, beside the time the same bytes take on a 115200-baud line (10 bits a
// byte). The codec-only case is the engine's own work with no link at all.

#include "family/exchange/zr_message_manager.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"
#include "platform/link/zirvander_requests.h"
#include "platform/link/zirvander_msg_factory.h"
#include "tests/sim/sim_frame.h"
#include "tests/sim/simulated_panel.h"

#include <benchmark/benchmark.h>

using namespace zrc;

namespace {

const QByteArray kLinkKey = QByteArrayLiteral("2B7E151628AED2A6ABF7158809CF4F3C");

class BenchPanel : public IZRMessageManagerPanel
{
public:
    halvec::TNamed owner{QStringLiteral("Panel")};
    halvec::TNamed *PanelAsOwner() override { return &owner; }
    std::optional<int> IpBoardPort() const override { return std::nullopt; }
    uint8_t PanelNetworkRole() const override { return 0; }
    uint8_t PanelAddress() const override { return '>'; }
};

enum LinkKind { kSerial = 0, kTcp = 1, kTcpEnciphered = 2 };

// A 256-byte page, every byte value once, so stuffing has its share of work.
QByteArray Page()
{
    QByteArray page(256, 0);
    for (int i = 0; i < page.size(); ++i)
        page[i] = char(i);
    return page;
}

double WireMicroseconds(qsizetype bytes)
{
    return double(bytes) * 10.0 / 115200.0 * 1e6;
}

void BM_Exchange(benchmark::State &state)
{
    const auto link = static_cast<LinkKind>(state.range(0));
    sim::SimulatedPanel panel;
    panel.WithImage([](sim::SSimPanelImage &image) { image.pages[sim::SSimPanelImage::PageKey(7, 1, 0)] = Page(); });
    halvec::TCommunicationChannel channel;
    bool stuffed = true;
    if (link == kSerial) {
        channel.SetChannelType(halvec::cctSERIAL);
        channel.InitCanaleSeriale.portNumber = halvec::PortNumberForDevice(panel.OpenPseudoTerminal());
    } else {
        sim::SSimTcpLink simLink;
        if (link == kTcpEnciphered)
            simLink.encryptionKey = kLinkKey;
        channel.SetChannelType(halvec::cctTCP);
        channel.InitCanaleTcp.Host = QStringLiteral("127.0.0.1");
        channel.InitCanaleTcp.Port = panel.ListenTcp(simLink);
        channel.InitCanaleTcp.EncryptionKey = simLink.encryptionKey;
        stuffed = false;
    }
    BenchPanel owner;
    TZRMessageManager mm(QStringLiteral("MessageManager"), &owner, &channel);
    const halvec::PcToZrMsgReadParameter request(7, 1, 0);
    std::unique_ptr<halvec::ZirvanderMessage> reply;
    EmmErrorCode code;
    for (auto _ : state) {
        if (!mm.ExchangePanelMessage(request, reply, code, false)) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    channel.Close();
    const qsizetype requestBytes = request.getRaw(stuffed).size();
    const qsizetype replyBytes = reply ? reply->getRaw(stuffed).size() : 0;
    state.counters["wire_bytes"] = double(requestBytes + replyBytes);
    state.counters["wire_us_at_115200"] = WireMicroseconds(requestBytes + replyBytes);
}

// The engine's own work for one exchange without the link: frame the request, dress it,
// undress the answer, make and check the reply object.
void BM_EngineCodecOnly(benchmark::State &state)
{
    const bool enciphered = state.range(0) != 0;
    const SLinkOptions options{false, false, enciphered};
    const QByteArray key = enciphered ? kLinkKey : QByteArray(32, '0');
    const halvec::PcToZrMsgReadParameter request(7, 1, 0);
    QByteArray data = QByteArray::fromHex("BE02") + Page();
    const QByteArray answer = WrapOutgoing(sim::SimEncodeFrame(3, data, false), options, 1234, key);
    for (auto _ : state) {
        benchmark::DoNotOptimize(WrapOutgoing(request.getRaw(false), options, 1234, key));
        const QByteArray frame = UnwrapIncoming(answer, options, key);
        auto reply = halvec::TZirvanderMsgFactory::CreateZirvanderMsgFromRaw(frame, false, false);
        benchmark::DoNotOptimize(reply->setFromRaw(frame, false));
    }
    state.counters["wire_us_at_115200"] = WireMicroseconds(request.getRaw(false).size() + answer.size());
}

} // namespace

BENCHMARK(BM_Exchange)->ArgName("link(0=pty,1=tcp,2=tcp+aes)")->Arg(kSerial)->Arg(kTcp)->Arg(kTcpEnciphered)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineCodecOnly)->ArgName("aes")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
