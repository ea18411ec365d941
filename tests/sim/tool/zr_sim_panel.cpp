// A simulated panel of one model on a pseudo-terminal or a TCP port, for trying the program
// against it by hand:
//
//     zr-sim-panel --model ZR687H --pty
//     zr-sim-panel --model ZR652H --tcp 10001 --key 2B7E151628AED2A6ABF7158809CF4F3C
//
// It prints the device path or the port to give the program, and runs until interrupted.

#include "tests/sim/simulated_panel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// Set only by the signal handler and polled by the wait loop in main; volatile std::sig_atomic_t
// is the type a handler may write to with defined results.
volatile std::sig_atomic_t gStop = 0;

// Handler for SIGINT and SIGTERM. It only raises the flag, and main prints the reply count after
// its loop sees the flag.
void OnSignal(int)
{
    gStop = 1;
}

// Lists the model names the simulator knows and returns exit status 2, so every bad-argument path
// in main ends with the same text and the same code.
int Usage()
{
    std::fprintf(stderr,
                 "usage: zr-sim-panel --model NAME (--pty | --tcp [PORT]) [--key 32HEX] [--baud N] [--log N]\n"
                 "  NAME: %s\n"
                 "  --pty       a pseudo-terminal, frames stuffed as on a serial line\n"
                 "  --tcp PORT  the pass-through port on 127.0.0.1 (0 or none: any free port) and the\n"
                 "              IP board's port above it\n"
                 "  --key       the link key of the TCP port (32 hexadecimal digits; zeros: in clear)\n"
                 "  --baud N    answer as fast as a serial line of N baud would\n"
                 "  --log N     start with N entries in the panel's log\n",
                 qPrintable(zrc::sim::SimModelNames()));
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    const zrc::sim::SSimModel *model = nullptr;
    bool pty = false;
    bool tcp = false;
    int port = 0;
    int baud = 0;
    int logEntries = 0;
    QByteArray key(32, '0');
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // An option takes a value only if one follows and that value does not itself start with
        // "--". So "--tcp --key ..." leaves the port at 0 instead of reading "--key" as the port.
        const bool hasValue = i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"));
        if (a == QLatin1String("--model") && hasValue) {
            // An unknown model name ends the program with the usage text; there is no default
            // model.
            model = zrc::sim::FindSimModel(args[++i]);
            if (model == nullptr)
                return Usage();
        } else if (a == QLatin1String("--pty")) {
            pty = true;
        } else if (a == QLatin1String("--tcp")) {
            tcp = true;
            // The port after --tcp is optional. toInt gives 0 for text that is not a number, and 0
            // asks for any free port.
            if (hasValue)
                port = args[++i].toInt();
        } else if (a == QLatin1String("--key") && hasValue) {
            key = args[++i].toLatin1();
            // The key must be exactly 32 characters long and must decode from hex to 16 bytes.
            if (key.size() != 32 || QByteArray::fromHex(key).size() != 16)
                return Usage();
        } else if (a == QLatin1String("--baud") && hasValue) {
            baud = args[++i].toInt();
        } else if (a == QLatin1String("--log") && hasValue) {
            logEntries = args[++i].toInt();
        } else {
            return Usage();
        }
    }
    // Exactly one of --pty and --tcp is required: pty == tcp holds when both are given or when
    // neither is.
    if (model == nullptr || pty == tcp)
        return Usage();

    zrc::sim::SimulatedPanel panel;
    // The panel is fully set up, including its speed and log, before it is opened on a
    // pseudo-terminal or a port below.
    zrc::sim::InstallSimFullPanel(panel, *model);
    panel.SetLineSpeed(baud);
    panel.WithImage([&](zrc::sim::SSimPanelImage &image) {
        // The log fill stops at the model's capacity: --log 20 on a model holding 10 entries gives
        // 10. The first byte of each entry cycles through 1 to 9, so entry 10 gets (2, 10).
        for (int e = 0; e < logEntries && e < model->logCapacity; ++e)
            image.full.log.push_back(zrc::sim::SimLogEntry(uint8_t(1 + e % 9), uint8_t(e)));
    });

    if (pty) {
        // An empty path is the only failure sign checked here.
        const QString path = panel.OpenPseudoTerminal();
        if (path.isEmpty()) {
            std::fprintf(stderr, "zr-sim-panel: no pseudo-terminal could be opened\n");
            return 1;
        }
        std::printf("%s on %s\n", model->name, qPrintable(path));
    } else {
        // The pass-through port, and the IP board's own port just above it (board code 1234).
        zrc::sim::InstallSimIpBoard(panel, 1234, key);
        zrc::sim::SSimTcpLink link;
        link.encryptionKey = key;
        // ListenTcp returns the port it actually bound, or 0 on failure. When port 0 was asked,
        // this is the free port chosen, and that is the port printed.
        const uint16_t listening = panel.ListenTcp(link, uint16_t(port));
        zrc::sim::SSimTcpLink board;
        board.stuffed = true;
        board.boardHeader = true;
        board.followsBoard = true;
        // The board listens on the next port up (--tcp 10001 gives 10002) or on any free port when
        // none was asked. It is not tried at all if the first listen failed.
        const uint16_t boardPort = listening == 0 ? 0 : panel.ListenTcp(board, uint16_t(port == 0 ? 0 : port + 1));
        if (listening == 0 || boardPort == 0) {
            std::fprintf(stderr, "zr-sim-panel: port %d cannot be opened\n", port);
            return 1;
        }
        std::printf("%s on 127.0.0.1:%u, IP board on port %u (board code 1234)\n", model->name,
                    unsigned(listening), unsigned(boardPort));
    }
    std::printf("installer code 58314; Ctrl-C ends\n");
    // Flushing makes the path or port visible at once to a script reading a pipe, before main
    // starts sleeping.
    std::fflush(stdout);

    // Until these handlers are installed, an interrupt ends the program the default way, without
    // printing the count.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // main only sleeps here, checking the flag every 100 ms, so an interrupt is noticed within
    // about that time.
    while (!gStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::printf("%d requests answered\n", panel.RepliesSent());
    return 0;
}
