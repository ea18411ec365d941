#pragma once

// What the IP-board and firmware tests share: an owner panel with an IP communicator, a clock
// that records the engine's waits without waiting, and a recorder of progress reports.

#include "family/exchange/zr_message_manager.h"
#include "family/zr_ip_communicator.h"

#include "platform/link/comms_types.h"
#include "platform/model/named.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace zrc::test {

class BoardTestPanel : public IZRMessageManagerPanel
{
public:
    halvec::TNamed owner{QStringLiteral("Panel")};
    TZR640IP ip{QStringLiteral("ZR640IP"), &owner, 0};
    bool hasIp = true;
    halvec::Epanel_Type model = halvec::Epanel_Type::ptZR674;
    halvec::TNamed *PanelAsOwner() override { return &owner; }
    std::optional<int> IpBoardPort() const override
    {
        return hasIp ? std::optional<int>(ip.IpBoardPort) : std::nullopt;
    }
    uint8_t PanelNetworkRole() const override { return 0; }
    uint8_t PanelAddress() const override { return '>'; }
    TZR640IP *IpCommunicator() override { return hasIp ? &ip : nullptr; }
    halvec::Epanel_Type PanelModel() const override { return model; }
};

// Records every wait; receive time-outs can be shortened so a silent panel costs
// milliseconds whatever the engine asks for. Shortened, they keep the proportions the program
// ships with: a TCP read, which waits for the IP board and the network as well as the panel,
// waits five times the panel's answer time on a serial link, and what the engine derives from
// one or the other (how late an answer can come, how long the check after a fault waits) keeps
// its place between them. A time-out longer than a TCP read (a peripheral being programmed, a
// bridge held open) becomes what a read becomes, so that a silent panel costs no more there.
class RecordingClock : public IExchangeClock
{
public:
    std::vector<int> sleeps;
    std::vector<int> timeouts;
    // What the panel's answer time on a serial link becomes; -1 leaves every time-out as asked.
    int shortTimeoutMs = -1;
    void Sleep(int ms) override { sleeps.push_back(ms); }
    int ReceiveTimeout(int ms) override
    {
        timeouts.push_back(ms);
        if (shortTimeoutMs < 0)
            return ms;
        const long long kept = std::min(ms, FieldReadMs());
        return std::max(1, int(kept * shortTimeoutMs / FieldAnswerMs()));
    }
    // Shortens time-outs so that a TCP read waits readMs, and every other in proportion.
    void ShortenReadsTo(int readMs)
    {
        shortTimeoutMs = std::max(1, int((long long)readMs * FieldAnswerMs() / FieldReadMs()));
    }
    static int FieldAnswerMs() { return halvec::SSerialInit{}.MsgTo; }
    static int FieldReadMs() { return halvec::STcpClientInit{}.ReadTimeout; }
    int Slept() const
    {
        int total = 0;
        for (int ms : sleeps)
            total += ms;
        return total;
    }
};

struct ProgressStep
{
    int step;
    int steps;
    QString first;
    QString second;
};

struct ProgressLog
{
    std::vector<ProgressStep> steps;
    halvec::TProgressEvent Handler()
    {
        return [this](int step, int count, const QString &first, const QString &second) {
            steps.push_back({step, count, first, second});
        };
    }
    bool Saw(const QString &text) const
    {
        for (const auto &s : steps) {
            if (s.first == text || s.second == text)
                return true;
        }
        return false;
    }
};

} // namespace zrc::test
