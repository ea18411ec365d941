// The engine against a model of a serial line, on a virtual clock: thousands of schedules of
// answers lost, damaged, late (in order or overtaken by later answers, several in flight at
// once), doubled, and of pages set alike, in seconds. Whatever happens on the line, no page is
// stored that the panel does not hold there, and no write is counted that the panel did not take.

#include "family/codecs/zone_page_codec.h"
#include "family/exchange/zr_message_manager.h"

#include "platform/link/communication_channel.h"
#include "tests/family/zr_test_panel.h"
#include "tests/sim/sim_frame.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

using namespace zrc;

namespace {

constexpr uint16_t kPanelToPc = 3;
constexpr uint16_t kReadVersion = 0xBE01;
constexpr uint16_t kReadParameters = 0xBE02;
constexpr uint16_t kWriteSinglePage = 0xBE03;
constexpr uint16_t kWriteBlockPage = 0xBE04;
constexpr int kWindowMs = 1000; // the link's receive time-out
constexpr uint8_t kZonePageKind = 2;

// What the line does to one request and its answer.
struct SLineFault
{
    enum Kind { None, Lost, Silent, Late, Damaged, Doubled } kind = None;
    long long delayMs = 0; // Late: the answer's delay; Doubled: the copy's, after the answer
};

// How a schedule draws the faults of the requests.
struct SScheduleKind
{
    const char *name;
    bool inOrder;    // answers leave in the order asked: a late one holds back those after it
    int oneIn;       // about one request in this many starts a fault
    int burst;       // a late answer is followed by this many more, a few requests apart
    bool doubles;    // copies of answers are drawn too
    int alike;       // zone contents are drawn from this many variants
    int wireMs;      // an answer's time on the line (115200 Bd: about 9 ms); 0: none
};

// The panel at the far end of the line and the line itself, on one virtual clock that the
// engine's waits and the line's receive time-outs advance.
class TModelLine : public halvec::ILinkEndpoint, public IExchangeClock
{
public:
    TModelLine(unsigned seed, const SScheduleKind &kind) : FRng(seed), FKind(kind) {}

    std::map<uint32_t, QByteArray> pages;
    bool trace = false; // every event printed
    const TZRMessageManager *engine = nullptr;
    int requests = 0;
    int faults = 0;
    int lateInFlightMax = 0;

    // IExchangeClock
    void Sleep(int ms) override { FNow += std::max(ms, 0); }
    int ReceiveTimeout(int ms) override { return ms; }
    long long NowMs() override { return FNow; }

    // ILinkEndpoint
    bool Open() override
    {
        // What reached the port while it was closed is gone; what is still on the wire comes.
        DropArrived();
        FOpen = true;
        return true;
    }
    bool Close() override
    {
        FOpen = false;
        return true;
    }
    bool IsOpen() const override { return FOpen; }
    QByteArray DroppedAtSend() const override { return FDropped; }
    QByteArray GetRxBuffer() override
    {
        QByteArray out;
        out.swap(FRx);
        return out;
    }

    bool Send(const QByteArray &data) override
    {
        FDropped = DropArrived();
        FNow += 1;
        ++requests;
        if (requests > 200000)
            return false; // an engine that never stops: the test fails on it
        sim::SimFrameReader reader(true);
        reader.Feed(data);
        const auto frame = reader.Next();
        if (!frame || frame->data.size() < 2)
            return true;
        const uint16_t word = uint16_t(uint8_t(frame->data[0]) << 8 | uint8_t(frame->data[1]));
        const QByteArray payload = frame->data.mid(2);
        if (word == kReadVersion) {
            // A check of the engine: the line was brought back in step.
            FCopyDrawnThisStep = false;
        }
        const SLineFault fault = Draw();
        if (trace)
            std::printf("%6lld send %04x %s fault %d delay %lld dropped %lld\n", FNow, word,
                        payload.left(3).toHex().constData(), int(fault.kind), fault.delayMs, (long long)FDropped.size());
        if (fault.kind == SLineFault::Lost)
            return true;
        const QByteArray answer = Carry(word, payload);
        if (fault.kind == SLineFault::Silent)
            return true;
        QByteArray bytes = sim::SimEncodeFrame(kPanelToPc, answer, true);
        if (fault.kind == SLineFault::Damaged)
            Damage(bytes);
        long long at = FNow + 2 + (fault.kind == SLineFault::Late ? fault.delayMs : 0);
        if (FKind.inOrder)
            at = std::max(at, FLastLeaves);
        FLastLeaves = at;
        Schedule(at, bytes);
        if (fault.kind == SLineFault::Doubled)
            Schedule(std::min(at + fault.delayMs, FNow + kLimitMs - 100), bytes);
        int late = 0;
        for (const auto &a : FWire)
            late += a.at > FNow + kWindowMs ? 1 : 0;
        lateInFlightMax = std::max(lateInFlightMax, late);
        return true;
    }

    halvec::ERxResult Receive(int timeout) override
    {
        // The first answer to arrive within the time-out, with whatever arrives at the same
        // moment (one read of the port then holds both).
        auto first = std::min_element(FWire.begin(), FWire.end(),
                                      [](const SArrival &a, const SArrival &b) { return a.at < b.at; });
        if (first == FWire.end() || first->at > FNow + timeout) {
            FNow += timeout;
            if (trace)
                std::printf("%6lld timed out after %d\n", FNow, timeout);
            return halvec::ERxResult::TimedOut;
        }
        const long long at = std::max(first->at, FNow);
        FRx.clear();
        std::vector<SArrival> rest;
        for (const auto &a : FWire) {
            if (a.at <= at)
                FRx += a.bytes;
            else
                rest.push_back(a);
        }
        FWire.swap(rest);
        FNow = at;
        if (trace)
            std::printf("%6lld receive %lld bytes: %s\n", FNow, (long long)FRx.size(), FRx.toHex().left(40).constData());
        return halvec::ERxResult::NoError;
    }

private:
    static constexpr long long kLimitMs = (long long)TZRMessageManager::kLatenessTimeouts * kWindowMs;

    struct SArrival
    {
        long long at;
        QByteArray bytes;
    };

    long long Between(long long low, long long high) { return std::uniform_int_distribution<long long>(low, high)(FRng); }

    SLineFault Draw()
    {
        SLineFault fault;
        if (FBurstLeft > 0 && --FBurstGap <= 0) {
            --FBurstLeft;
            FBurstGap = int(Between(1, 4));
            fault.kind = SLineFault::Late;
            fault.delayMs = Between(kWindowMs * 11 / 10, kWindowMs * 45 / 10);
            Fault();
            return fault;
        }
        if (Between(0, FKind.oneIn - 1) != 0)
            return fault;
        switch (Between(0, 7)) {
        case 0: fault.kind = SLineFault::Lost; break;
        case 1: fault.kind = SLineFault::Silent; break;
        case 2: fault.kind = SLineFault::Damaged; break;
        case 3: // slow, within the time-out: no fault at all
            fault.kind = SLineFault::Late;
            fault.delayMs = Between(0, kWindowMs * 8 / 10);
            return fault;
        case 4:
            // A copy of the answer, right behind it or later: only while the engine holds the
            // line in doubt (a clean line is trusted), and one between two checks.
            if (!FKind.doubles || engine == nullptr || !engine->AnswersInDoubt() || FCopyDrawnThisStep)
                return fault;
            FCopyDrawnThisStep = true;
            fault.kind = SLineFault::Doubled;
            fault.delayMs = Between(0, 1) == 0 ? Between(0, 3) : Between(5, kWindowMs * 3);
            return fault;
        default:
            fault.kind = SLineFault::Late;
            fault.delayMs = Between(kWindowMs * 11 / 10, kLimitMs - 200);
            FBurstLeft = FKind.burst;
            FBurstGap = int(Between(1, 4));
            break;
        }
        Fault();
        return fault;
    }

    void Fault() { ++faults; }

    // An answer that leaves at `at` has arrived whole once it has crossed the line, after
    // whatever was crossing it already: one answer at a time.
    void Schedule(long long at, const QByteArray &bytes)
    {
        at += FKind.wireMs;
        for (bool moved = true; moved && FKind.wireMs > 0;) {
            moved = false;
            for (const auto &a : FWire) {
                if (a.at > at - FKind.wireMs && a.at < at + FKind.wireMs) {
                    at = a.at + FKind.wireMs;
                    moved = true;
                }
            }
        }
        FWire.push_back({at, bytes});
    }

    QByteArray DropArrived()
    {
        QByteArray dropped;
        std::vector<SArrival> rest;
        for (const auto &a : FWire) {
            if (a.at <= FNow)
                dropped += a.bytes;
            else
                rest.push_back(a);
        }
        FWire.swap(rest);
        return dropped;
    }

    // One byte of the frame's inside changed: its checksum no longer holds.
    void Damage(QByteArray &bytes)
    {
        for (qsizetype i = bytes.size() / 2; i < bytes.size() - 1; ++i) {
            const uint8_t b = uint8_t(bytes[i]);
            const uint8_t changed = b ^ 0x01;
            if (b < 0x7C && changed < 0x7C) {
                bytes[i] = char(changed);
                return;
            }
        }
        bytes.chop(2); // cut short
    }

    // The panel carries the request out; returns its answer's data (word and payload).
    QByteArray Carry(uint16_t word, const QByteArray &payload)
    {
        QByteArray data;
        data.append(char(word >> 8));
        data.append(char(word & 0xFF));
        const auto key = [&payload] {
            return (uint32_t(uint8_t(payload[0])) << 16) | (uint32_t(uint8_t(payload[1])) << 8) | uint8_t(payload[2]);
        };
        switch (word) {
        case kReadVersion: data.append(QByteArray(29, 0)); break;
        case kReadParameters: data.append(pages[key()]); break;
        case kWriteSinglePage:
        case kWriteBlockPage:
            pages[key()] = payload.mid(3);
            data.append(payload.left(3));
            break;
        default: break;
        }
        return data;
    }

    std::mt19937 FRng;
    SScheduleKind FKind;
    long long FNow = 0;
    long long FLastLeaves = 0;
    bool FOpen = false;
    bool FCopyDrawnThisStep = false;
    int FBurstLeft = 0;
    int FBurstGap = 0;
    std::vector<SArrival> FWire;
    QByteArray FRx;
    QByteArray FDropped;
};

uint32_t ZoneKey(int zone)
{
    return (uint32_t(kZonePageKind) << 16) | uint32_t(zone);
}

constexpr int kZonesPerRound = 12;

// Names zones 1..kZonesPerRound from a few variants, so that neighbouring pages often hold the
// same bytes.
void NameZones(TZRPanel &panel, std::mt19937 &rng, int variants, const QString &round)
{
    for (int z = 1; z <= kZonesPerRound; ++z)
        panel.Zone(z - 1)->setName(
            QStringLiteral("%1 %2").arg(round).arg(std::uniform_int_distribution<int>(1, variants)(rng)));
}

struct SOutcome
{
    int schedules = 0;
    int writesOk = 0;
    int readsOk = 0;
    int faults = 0;
    int lateInFlightMax = 0;
    long long requests = 0;
    QStringList wrong;
};

// One schedule: every zone written (block pages, one batch) and then read back into a model
// that differs, over the modelled line.
void RunSchedule(unsigned seed, const SScheduleKind &kind, SOutcome &outcome)
{
    test::TTestZRPanel panel;
    TModelLine line(seed, kind);
    line.trace = qEnvironmentVariable("ZRC_LINE_MODEL_TRACE") ==
                 QStringLiteral("%1:%2").arg(QLatin1String(kind.name)).arg(seed);
    halvec::TCommunicationChannel &channel = *panel.ConsoleChannelInUse();
    channel.SetChannelType(halvec::cctSERIAL);
    channel.SetEndpoint(&line);
    TZRMessageManager &mm = *panel.MessageMngr();
    mm.SetClock(&line);
    line.engine = &mm;
    std::mt19937 rng(seed * 7919u + 1);

    // What the panel holds before: pages of the zones as another round would name them.
    NameZones(panel, rng, kind.alike, QStringLiteral("old"));
    std::map<int, QByteArray> before;
    for (int z = 1; z <= kZonesPerRound; ++z) {
        before[z] = EncodeZonePage(panel, z);
        line.pages[ZoneKey(z)] = before[z];
    }

    NameZones(panel, rng, kind.alike, QStringLiteral("new"));
    std::map<int, QByteArray> sent;
    for (int z = 1; z <= kZonesPerRound; ++z)
        sent[z] = EncodeZonePage(panel, z);
    bool writeOk = true;
    {
        TZRMessageManager::TTransferScope scope(mm);
        EmmErrorCode code = mmeNONE;
        for (int z = 1; z <= kZonesPerRound && writeOk; ++z)
            writeOk = mm.WriteZona(uint16_t(z), code, false, false, z == kZonesPerRound);
        channel.Close();
    }
    for (int z = 1; z <= kZonesPerRound; ++z) {
        const QByteArray held = line.pages[ZoneKey(z)];
        if (held != sent[z] && (writeOk || held != before[z]))
            outcome.wrong << QStringLiteral("%1 seed %2: zone %3 %4 after write %5")
                                 .arg(QLatin1String(kind.name))
                                 .arg(seed)
                                 .arg(z)
                                 .arg(held == before[z] ? QStringLiteral("not written") : QStringLiteral("wrong"))
                                 .arg(writeOk ? QStringLiteral("ok") : QStringLiteral("failed"));
    }

    // The read: the model named otherwise first, so that a zone not read or read wrong shows.
    NameZones(panel, rng, kind.alike, QStringLiteral("model"));
    std::map<int, QByteArray> unread;
    for (int z = 1; z <= kZonesPerRound; ++z)
        unread[z] = EncodeZonePage(panel, z);
    bool readOk = true;
    {
        TZRMessageManager::TTransferScope scope(mm);
        EmmErrorCode code = mmeNONE;
        for (int z = 1; z <= kZonesPerRound && readOk; ++z)
            readOk = mm.ReadZona(uint16_t(z), code, false);
        channel.Close();
    }
    for (int z = 1; z <= kZonesPerRound; ++z) {
        const QByteArray stored = EncodeZonePage(panel, z);
        if (stored != line.pages[ZoneKey(z)] && (readOk || stored != unread[z]))
            outcome.wrong << QStringLiteral("%1 seed %2: zone %3 read wrong, read %4")
                                 .arg(QLatin1String(kind.name))
                                 .arg(seed)
                                 .arg(z)
                                 .arg(readOk ? QStringLiteral("ok") : QStringLiteral("failed"));
    }
    channel.SetEndpoint(nullptr);
    ++outcome.schedules;
    outcome.writesOk += writeOk ? 1 : 0;
    outcome.readsOk += readOk ? 1 : 0;
    outcome.faults += line.faults;
    outcome.requests += line.requests;
    outcome.lateInFlightMax = std::max(outcome.lateInFlightMax, line.lateInFlightMax);
}

// ZRC_LINE_MODEL_SCHEDULES sets the number of schedules of each kind (default 400).
int SchedulesPerKind()
{
    const int asked = qEnvironmentVariableIntValue("ZRC_LINE_MODEL_SCHEDULES");
    return asked > 0 ? asked : 400;
}

} // namespace

TEST(LineModel, NoScheduleOfLateLostDamagedOrDoubledAnswersStoresOrCountsAWrongPage)
{
    static const SScheduleKind kinds[] = {
        {"random out of order", false, 8, 0, true, 3, 0},
        {"random in order", true, 8, 0, true, 3, 0},
        {"random out of order, paced", false, 8, 0, true, 3, 9},
        {"bursts of 2, paced", false, 30, 1, false, 2, 9},
        {"bursts of 3, paced", false, 30, 2, false, 2, 9},
        {"bursts of 3 in order, paced", true, 30, 2, false, 2, 9},
        {"pages alike, faults often", false, 4, 1, true, 1, 0},
        {"pages alike, faults often, paced", false, 4, 1, true, 1, 9},
    };
    const int perKind = SchedulesPerKind();
    SOutcome total;
    for (const SScheduleKind &kind : kinds) {
        SOutcome outcome;
        for (int s = 1; s <= perKind; ++s)
            RunSchedule(unsigned(s), kind, outcome);
        std::printf("line model, %s: %d schedules, %d faults, %lld requests, up to %d late answers in flight; "
                    "writes ok %d, reads ok %d, wrong %lld\n",
                    kind.name, outcome.schedules, outcome.faults, outcome.requests, outcome.lateInFlightMax,
                    outcome.writesOk, outcome.readsOk, (long long)outcome.wrong.size());
        total.wrong += outcome.wrong;
        total.schedules += outcome.schedules;
    }
    EXPECT_EQ(total.wrong.join(QLatin1Char('\n')).toStdString(), "");
}
