// The engine against a model of a serial line, on a virtual clock kept in microseconds.
//
// What the model draws is what a line does, not what the engine believes: the panel at the far
// end answers each request it receives at most once, after the request has crossed the line and
// the panel has taken its time over it (each schedule draws its panel's turnaround, from 0.05 ms
// to 200 ms, alike every time or spread by up to half of it: most panels answer later than the
// bytes of a page take to cross); each direction carries one frame at a time, each byte taking
// its time on a paced line (87 us, about 115200 Bd); the line loses requests, swallows, damages
// and delays answers (within the time-out, at its edge, past it), splits them into pieces that
// may straddle two receives, puts noise around them, and answers with the panel's error frame;
// after the first fault it also sends copies of any answer the panel sent lately (taken from the
// line's own history, as many as it likes between two checks of the engine), and in the burst
// kinds it keeps two to five late answers truly in flight while the engine goes on sending. The
// clean-line kinds put one copy on a line that had no fault up to it, 0-5, 5-50 or 50-900 ms
// behind its answer or past the time-out: alone, standing in for the answer of the next
// request, lost, or taken in place of the next answer, which the panel gives slowly or late.
// Other clean-line kinds go through a port that hands what came in to the program up to 1, 4 or
// 16 ms after it came (a USB adapter's latency timer, a loaded machine), so that what arrives
// meanwhile, or has begun to, is in the same read: one copy right behind its answer (in that
// answer's read, or between the read and the next send), or just ahead of the next answer (in
// the read of the answer it displaces); and, in a read all alone from a panel slower than the
// program's turn between an answer and its next request, one copy that every answer after it
// follows one request late, and a request lost more than a checkpoint interval later.
// Other clean-line kinds put one copy of an answer on the request after it, just ahead of that
// request's answer or some way behind its own: on a read that decides a write, or among the
// window's own operations.
// Every answer and every copy reaches the port within the lateness limit stated for the engine,
// as the model's own bound: six receive time-outs, 6000 ms after its request was handed to the
// port. Nothing is drawn from the engine's state.
//
// The operations run as the program runs them: read all and send all as sequences of items
// through the runner that holds the checkpoints (a batch of block pages closed by its writing
// end, or single pages; a dozen zones, or all of them, long enough for a checkpoint on the
// way), the log read, the zone-group status reads of the poll cycle, and a few zones sent from
// the zones page, edited and sent again three times, each send its own operation. Also the
// reads that decide a write: the loop page's send of one physical loop, whose guard read of each
// address the model deleted decides whether it is cleared (the panel's page there empty, a device
// of that physical loop, or one of another that must stay), and the general options page's send
// on a ZR640 (the zones' delays read, then the options page read and written back with the codes
// the program does not know kept from it). And the window's own operations, each its own: the
// versions of the main controller, two repeaters and an MFI (each board answering with its own),
// the daylight-saving table (two pages), and commands, two with a code the panel refuses with
// its error frame.
//
// What it proves, over every schedule: no page is stored that the panel does not hold there, no
// write (zone pages as block or single pages, one PSTN board page held inside send all) is
// counted that the panel did not take, no log entry or zone-group status is taken from another
// page, a block item whose write failed reads nothing back before it reports, a zone sent
// again holds the last version a send that reports ok wrote, a send of one physical loop clears
// every address but those another physical loop keeps, an options page keeps the panel's own
// codes, each board shows its own version, and a command reported done was carried out (a
// refused one is never reported done). Reads that decide a write are judged by the pair alone
// (the rule takes them only once two agree, on any line), and a write they decided that the
// panel never took as a write is. A wrong
// outcome is allowed only inside the residual the engine states, judged from the origin of every
// frame the model delivered (which request's answer, copy or not) and from the requests the
// panel saw, never from the engine's state:
// - a copy and a loss: a page or a write decided by one answer, not its own, taken with no
//   fault the engine could see in its operation up to and including the versions check that
//   closed its interval nor after it while the engine keeps what the interval took, a copy taken
//   in the operation, and no answer of a request before that check still to come when the check
//   left (the copy paired with a loss, so that the line stayed in step) but answers that came
//   later than their own time, sent late or held back by the line, after answers of later
//   requests (an answer that comes only after the check has stopped listening); all within
//   one checkpoint interval: on a line that has shown no fault before it, an interval holding
//   more than 64 requests (two more for the item that makes it due) other than an open batch of
//   block writes holds no residual; a zone group's
//   status, which no check follows on a line that has shown no fault, when it took a copy with
//   no fault the engine could see from the first request to the end of its operation and no
//   answer of a request up to it came after the copy (its own answer lost);
// - a pair: a page decided by two consecutive reads that both took frames with the same bytes
//   that were not that page's answer, both answers of requests sent after the last fault the
//   engine could see: frames not their own (a copy and the answer it displaced, or two answers
//   that two copies displaced), or in the log the page under the cursor, when the request that
//   was to move the cursor never reached the panel (for the log, such a pair may also make the
//   engine ask the next page again and skip one, which may show only at the page after).
// The rule's third residual, an answer later than the limit, is never drawn. Anything else fails
// the test: a copy that leaves the line out of step is caught, on a paced line as on an unpaced
// one. "A fault the engine could see" is the stated rule, worked out by the model: a try without
// one whole frame alone, a frame of another word, a whole frame found waiting at a send, two
// reads of one page in a row in one operation that differ, a versions check that takes another
// word or hears anything before or after its answer.
// A check, as the line shows it, is a read of the versions at the panel's address (as the main
// controller's own read is) or of the panel's status; the versions of other boards are none.
// Not drawn: answers later than the limit, TCP and its board, real-time loop reads, the clock
// and string pages, the window's other operations (the clock, the PSTN, events and language
// pages' reads, the loop's dirty level), and the port's own emptying of its input: the model's
// port hands over everything it drops at a send.

#include "family/codecs/clock_test_page_codecs.h"
#include "family/codecs/loop_device_page_codec.h"
#include "family/codecs/options_page_codec.h"
#include "family/codecs/programming_pages.h"
#include "family/codecs/zone_page_codec.h"
#include "family/exchange/panel_transfers.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_log_entry.h"

#include "platform/link/communication_channel.h"
#include "tests/family/zr_test_panel.h"
#include "tests/sim/sim_frame.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

using namespace zrc;

namespace {

constexpr uint16_t kPanelToPc = 3;
constexpr uint16_t kReadVersion = 0xBE01;
constexpr uint16_t kReadParameters = 0xBE02;
constexpr uint16_t kWriteSinglePage = 0xBE03;
constexpr uint16_t kWriteBlockPage = 0xBE04;
constexpr uint16_t kWritingEnd = 0xBE05;
constexpr uint16_t kReadLog = 0xBE08;
constexpr uint16_t kRtPanel = 0xBE15;
constexpr uint16_t kRtZone = 0xBE16;
constexpr uint16_t kKeypadCommand = 0xBE1A;
constexpr uint16_t kRtAction = 0xBE1F;
constexpr uint16_t kErrorReply = 0xBE5A;
constexpr uint8_t kPanelErrorRefused = 1; // a command with a code the panel does not take
constexpr uint8_t kPanelErrorBusy = 5;
constexpr long long kWindowUs = 1000 * 1000; // the link's receive time-out
// The lateness limit as stated for the engine, written here on its own: six receive time-outs.
// Not the engine's constant: a model bounded by it could not see it changed.
constexpr long long kLimitUs = 6000 * 1000;
// The checkpoint interval as stated for the engine, on its own for the same reason: a check
// every 64 requests taken on trust, between items, never inside an open batch of block writes.
constexpr int kCheckpointInterval = 64;
// The requests an item may take beyond the one that makes the interval due.
constexpr int kItemSlack = 2;
constexpr long long kSlowestPanelUs = 200 * 1000; // the slowest turnaround drawn
constexpr int kPacedUsPerByte = 87; // 115200 Bd, ten bits a byte
constexpr uint8_t kZonePageKind = 2;
constexpr uint8_t kBoardPageKind = uint8_t(EzrProgrammingPage_Type::ppPERIPHERAL);
constexpr uint8_t kDevicePageKind = uint8_t(EzrProgrammingPage_Type::ppLOOP_DEVICE);
constexpr uint8_t kOptionsPageKind = uint8_t(EzrProgrammingPage_Type::ppPANEL_OPTIONS);
constexpr uint8_t kDaylightPageKind = uint8_t(EzrProgrammingPage_Type::ppDAYLIGHT_SAVING_TIME_TABLE);
// The addresses a send of one physical loop clears or leaves, and the boards whose versions are
// read: the main controller at the panel's address, two repeaters and an MFI at theirs.
constexpr int kGuardAddresses = 12;
const std::vector<uint8_t> kBoardAddresses = {'>', 17, 18, 97};
constexpr int kLogEntriesPerPage = 8;
constexpr int kLogEntrySize = 32;

// What the line does to one request and its answer.
struct SFault
{
    enum Kind { None, Lost, Silent, Damaged, ErrorReply } kind = None;
    long long delayUs = 0;      // the answer leaves this much later than the panel could send it
    long long copyBehindUs = -1; // a copy of the answer arrives this long after it
    long long splitGapUs = -1;  // the answer comes in two pieces this far apart
    int noise = 0;              // 1: noise just before the answer, 2: just after it
};

// What a schedule runs: a send all and a read all of a dozen zones, or of all of them (long
// enough for a checkpoint on the way), of single pages, with a PSTN board page held; a log read;
// rounds of zone-group status reads.
// Also: a few zones sent from the zones page, edited and sent again, each send its own operation.
// Also: reads that decide a write (a send of one physical loop, whose guard read decides whether
// an empty address is cleared; the general options page's send, which keeps the codes the
// program does not know from the panel's page); the window's own operations (versions of every
// board, the daylight-saving table, commands, one with a code the panel refuses).
enum class EShape { Zones, AllZones, SinglePages, BoardHold, Log, Status, SentAgain, DecidingReads, Window };

// How a schedule draws the faults of the requests and what operations it runs.
struct SScheduleKind
{
    const char *name;
    EShape shape;
    bool inOrder;  // answers leave in the order asked: a late one holds back those after it
    int oneIn;     // about one request in this many draws a fault
    int burstMax;  // 0: none; else a late answer starts a burst of 2..burstMax late answers
    int copyOneIn; // after the first fault, about one request in this many brings a copy
    int clean;     // before any fault: 0 nothing; 1 one copy; 2 one copy, the next request lost;
                   // 3 one copy, the next request's answer slow or late, overtaken by later ones;
                   // from 4 on, through a port that reads late (below): 4 one copy right behind
                   // its answer (in the same read, or between the read and the next send); 5 one
                   // copy landing just before the next answer (in the same read as the answer it
                   // displaces); 6 in read all, one copy landing before the next answer and a
                   // request lost more than a checkpoint interval later (every answer between
                   // them one request late); 7 one copy of an answer landing on the request after
                   // it (a read that decides a write, or any of the window's), just ahead of that
                   // request's answer or some way behind its own
    int alike;     // contents are drawn from this many variants
    int usPerByte; // 0: an unpaced line (pseudo-terminal, USB)
};

// A key of a request: the word's first three payload bytes (page kind and place, log command,
// status group), zero-filled.
uint32_t PayloadKey(const QByteArray &payload)
{
    uint32_t key = 0;
    for (int i = 0; i < 3; ++i)
        key = (key << 8) | (i < payload.size() ? uint8_t(payload[i]) : 0u);
    return key;
}

uint32_t PageKey(uint8_t kind, uint8_t p1, uint8_t p2)
{
    return (uint32_t(kind) << 16) | (uint32_t(p1) << 8) | p2;
}

uint32_t ZoneKey(int zone)
{
    return PageKey(kZonePageKind, Param1Of(uint16_t(zone)), Param2Of(uint16_t(zone)));
}

// The panel at the far end of the line and the line itself, on one virtual clock that the
// engine's waits and the line's receive time-outs advance.
class TModelLine : public halvec::ILinkEndpoint, public IExchangeClock
{
public:
    struct SFrame
    {
        int origin;       // the request whose answer it is
        bool copy;        // a second sending of that answer
        QByteArray bytes; // as on the wire
        QByteArray data;  // word and payload
        uint16_t word;
        int pieces = 1;
        int arrived = 0;
        long long endUs = 0;
        // An answer that came later than its own time: the panel sent it late, or the line held
        // it back behind other frames (as an adapter does); to the program the two are alike.
        bool late = false;
    };
    struct SRequest
    {
        uint16_t word;
        uint32_t key;
        long long sentUs; // just before it was handed to the port, as the engine times it
        long long leftUs; // handed to the port: the lateness limit runs from here
        int bytes;
        QByteArray payload;
        int took = -1; // the frame its first receive ended on, when that was one whole frame alone
        long long tookUs = 0;
        bool droppedWhole = false; // a whole frame was found waiting when it left
        bool heardAfter = false;   // bytes came in a receive after its first, before the next send
    };

    TModelLine(unsigned seed, const SScheduleKind &kind) : FRng(seed), FPortRng(seed * 104729u + 7), FKind(kind)
    {
        // A port that hands what came in to the program some time after it came, as a USB
        // adapter does on its latency timer or a loaded machine on its scheduler: what arrives
        // meanwhile is in the same read. Drawn apart, so that the other kinds draw as before.
        if (kind.clean >= 4 && kind.clean <= 6)
            FPortLatencyUs = std::uniform_int_distribution<long long>(0, 2)(FPortRng) == 0 ? 1000
                             : kind.usPerByte > 0                                       ? 4000
                                                                                        : 16000;
        if (kind.clean == 6) {
            // The copy in read all, early enough that the loss falls inside it, more than an
            // interval on.
            FCopyInReadAllAt = int(std::uniform_int_distribution<int>(0, 2)(FPortRng));
            FLoseAfter = int(std::uniform_int_distribution<int>(kCheckpointInterval + 2, 68 - FCopyInReadAllAt)(FPortRng));
        }
        if (kind.clean == 7) {
            // Which request's answer is copied, counted among those that may be: in a send of one
            // physical loop its guard reads, or (a third of the schedules) the last zone read
            // before the general options are sent; in the window, any request.
            optionsTarget = kind.shape == EShape::DecidingReads &&
                            std::uniform_int_distribution<int>(0, 2)(FPortRng) == 0;
            FCopyCandidate = std::uniform_int_distribution<int>(1, optionsTarget                        ? 1
                                                                   : kind.shape == EShape::Window ? 14
                                                                                                  : kGuardAddresses)(FPortRng);
        }
        // The log read takes a handful of requests, all zones about a hundred and fifty, the
        // others a few dozen.
        FCleanCopyAt = int(kind.shape == EShape::Log        ? Between(1, 6)
                           : kind.shape == EShape::AllZones ? Between(3, 140)
                                                            : Between(3, 40));
        // The panel's turnaround: from a fast panel to one slower than any page takes to cross,
        // alike every time or spread by up to half of it.
        switch (Between(0, 3)) {
        case 0: turnaroundLoUs = Between(50, 2000); break;
        case 1: turnaroundLoUs = Between(2000, 20000); break;
        case 2: turnaroundLoUs = Between(20000, 100000); break;
        default: turnaroundLoUs = Between(100000, 200000); break;
        }
        const long long spread = Between(0, 1) == 0 ? turnaroundLoUs / 10 : turnaroundLoUs / 2;
        turnaroundHiUs = std::min(kSlowestPanelUs, turnaroundLoUs + spread);
        if (kind.clean == 6) {
            // A panel slower than the port and the program take between an answer and the next
            // request: a copy ahead of the next answer is taken in its place, and every answer
            // after it lands one request late.
            turnaroundLoUs = std::uniform_int_distribution<long long>(60000, 150000)(FPortRng);
            turnaroundHiUs = turnaroundLoUs + turnaroundLoUs / 10;
        }
    }

    std::map<uint32_t, QByteArray> pages;
    std::vector<QByteArray> logPages;    // the panel's log, oldest page first
    std::vector<QByteArray> statusPages; // the zone status, one 64-byte page per group
    std::vector<QByteArray> actions;     // the commands the panel carried out, as asked
    std::map<uint32_t, QByteArray> versions; // each board's version answer, by its address
    QByteArray commandCode;              // when set, commands with another code are refused
    bool optionsTarget = false;          // the copy is of the zone read before an options send
    // Scripted faults: (word, key, occurrence from 1) -> fault; when set, nothing is drawn.
    std::optional<std::map<std::tuple<uint16_t, uint32_t, int>, SFault>> script;
    bool trace = false;
    long long turnaroundLoUs = 0;
    long long turnaroundHiUs = 0;
    int faults = 0;
    int copies = 0;
    int lateInFlightMax = 0;
    int overLimit = 0; // frames the line would have carried past the limit: never sent
    int doubledReads = 0; // receives that ended holding more than one whole frame

    std::vector<SRequest> requests;
    std::vector<SFrame> frames;

    // IExchangeClock
    void Sleep(int ms) override { FNowUs += std::max(ms, 0) * 1000LL; }
    int ReceiveTimeout(int ms) override { return ms; }
    long long NowMs() override { return FNowUs / 1000; }


    // ILinkEndpoint

    bool Open() override
    {
        // What reached the port while it was closed is gone; what is still on the wire comes.
        TakeArrived();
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
        // The program's own time between an answer and its next request (none in a replay):
        // what arrives meanwhile waits in the port and is found there at this send.
        const long long engineSentUs = FNowUs;
        if (!script)
            FNowUs += Between(0, 3) == 0 ? Between(1000, 20000) : Between(0, 500);
        bool whole = false;
        FDropped = TakeArrived(&whole);
        if (requests.size() > 200000)
            return false; // an engine that never stops: the test fails on it
        sim::SimFrameReader reader(true);
        reader.Feed(data);
        const auto frame = reader.Next();
        const uint16_t word = frame && frame->data.size() >= 2
                                  ? uint16_t(uint8_t(frame->data[0]) << 8 | uint8_t(frame->data[1]))
                                  : 0;
        const QByteArray payload = frame ? frame->data.mid(2) : QByteArray();
        const int index = int(requests.size());
        requests.push_back({word, PayloadKey(payload), engineSentUs, FNowUs, int(data.size()), payload});
        requests.back().droppedWhole = whole;
        FFirstReceive = true;
        CountLateInFlight(index);

        // The request crosses the line; the panel has it once its last byte is in.
        const long long upStart = std::max(FNowUs, FUpFree);
        const long long upEnd = upStart + Wire(data.size());
        FUpFree = upEnd;
        FStrays.clear();
        const SFault fault = script ? Scripted(word, requests.back().key) : Draw(index, word, upEnd);
        if (trace)
            std::printf("%10lld us #%d send %04x %06x (%lld bytes) fault %d delay %lld copy %lld split %lld noise %d "
                        "dropped %lld%s\n",
                        FNowUs, index, word, requests.back().key, (long long)data.size(), int(fault.kind),
                        fault.delayUs, fault.copyBehindUs, fault.splitGapUs, fault.noise,
                        (long long)FDropped.size(), whole ? " (whole frame)" : "");
        if (fault.kind != SFault::Lost && frame) {
            const QByteArray answer = fault.kind == SFault::ErrorReply ? ErrorData() : Carry(word, payload);
            if (fault.kind != SFault::Silent) {
                QByteArray bytes = sim::SimEncodeFrame(kPanelToPc, answer, true);
                if (fault.kind == SFault::Damaged)
                    Damage(bytes);
                long long leaves = upEnd + Between(turnaroundLoUs, turnaroundHiUs) + fault.delayUs;
                if (FKind.inOrder)
                    leaves = std::max(leaves, FLastLeaves);
                FLastLeaves = leaves;
                const int f = AddFrame(index, false, bytes, answer);
                frames[size_t(f)].late = fault.delayUs > 0;
                const long long end = Transmit(f, leaves, fault.splitGapUs, fault.noise);
                if (end >= 0 && fault.kind != SFault::Damaged)
                    FHistory.push_back(f);
                if (index == FCopyBeforeNextOf)
                    FCopyBeforeNextFrame = f;
                if (end >= 0 && index == FCopyBeforeNextOf + 1 && FCopyBeforeNextFrame >= 0) {
                    // The copy of the answer before lands just ahead of this one: within the
                    // port's latency of it, or (with no latency) taken alone in its place.
                    // A copy, not a reference: adding the new frame may move the frames.
                    const SFrame of = frames[size_t(std::exchange(FCopyBeforeNextFrame, -1))];
                    const int c = AddFrame(of.origin, true, of.bytes, of.data);
                    const long long ahead = FKind.clean == 6 ? Between(FPortLatencyUs + 21000, turnaroundLoUs - 2000)
                                                             : Between(0, std::max<long long>(FPortLatencyUs, 1000));
                    Transmit(c, end - Wire(bytes.size()) - ahead - Wire(of.bytes.size()), -1, 0);
                }
                if (end >= 0 && fault.copyBehindUs >= 0) {
                    const int c = AddFrame(index, true, bytes, answer);
                    Transmit(c, end + fault.copyBehindUs - Wire(bytes.size()), -1, 0);
                }
            }
        }
        for (const auto &[of, at] : FStrays) {
            const int c = AddFrame(frames[size_t(of)].origin, true, frames[size_t(of)].bytes, frames[size_t(of)].data);
            Transmit(c, at, -1, 0);
        }
        return true;
    }

    halvec::ERxResult Receive(int timeout) override
    {
        // As the serial port: everything waiting or arriving is read, until a read ends on the
        // end byte or the line stays quiet for the time-out.
        const bool first = std::exchange(FFirstReceive, false);
        const long long idle = (long long)timeout * 1000;
        long long reference = FNowUs;
        QByteArray buffer;
        std::vector<int> whole;
        for (;;) {
            auto next = std::min_element(FChunks.begin(), FChunks.end(),
                                         [](const SChunk &a, const SChunk &b) { return a.at < b.at; });
            if (next == FChunks.end() || next->at > reference + idle) {
                FNowUs = std::max(FNowUs, reference + idle);
                if (buffer.isEmpty()) {
                    if (trace)
                        std::printf("%10lld us timed out after %d ms\n", FNowUs, timeout);
                    return halvec::ERxResult::TimedOut;
                }
                break;
            }
            FNowUs = std::max(FNowUs, next->at + PortLatency());
            buffer += TakeUntil(FNowUs, &whole);
            reference = FNowUs;
            // A frame that has begun to come in by then is partly in the read: it goes on.
            if (buffer.endsWith(char(0x7F)) && !ArrivingAt(FNowUs))
                break;
        }
        if (!first && !requests.empty())
            requests.back().heardAfter = true;
        doubledReads += whole.size() > 1 ? 1 : 0;
        if (first && whole.size() == 1 && buffer == frames[size_t(whole[0])].bytes) {
            requests.back().took = whole[0];
            requests.back().tookUs = FNowUs;
        }
        if (trace) {
            std::printf("%10lld us receive %lld bytes:", FNowUs, (long long)buffer.size());
            for (int f : whole)
                std::printf(" [answer of #%d%s]", frames[size_t(f)].origin, frames[size_t(f)].copy ? " copy" : "");
            std::printf(" %s\n", buffer.toHex().left(24).constData());
        }
        FRx = buffer;
        return halvec::ERxResult::NoError;
    }

    // The classification of what the engine decided, from the frames each request took.
    bool Own(int r) const
    {
        const int t = requests[size_t(r)].took;
        return t >= 0 && frames[size_t(t)].origin == r && !frames[size_t(t)].copy;
    }
    bool Stray(int r) const { return requests[size_t(r)].took >= 0 && !Own(r); }
    // What the stated rule says the engine sees as a fault on request r.
    bool Visible(int r) const
    {
        const SRequest &q = requests[size_t(r)];
        if (q.droppedWhole || q.took < 0)
            return true;
        const SFrame &f = frames[size_t(q.took)];
        if (f.word != q.word && f.word != kErrorReply)
            return true;
        // The check: its answer must be the one frame that comes, also after it.
        if (IsCheck(q) && (f.word != q.word || q.heardAfter))
            return true;
        if (r > 0 && (q.word == kReadParameters || q.word == kRtZone || (q.word == kReadLog && (q.key >> 8 & 0xFF) == 0xFF))) {
            // The engine compares the reads of one page in a row inside one read: the last read
            // of a page in one operation and the first of the same page in the next are two
            // reads, not a pair, and their differing is nothing it sees.
            const SRequest &p = requests[size_t(r - 1)];
            const bool sameRead = p.word == q.word && (q.word == kReadLog || p.key == q.key) &&
                                  OperationStart(r - 1) == OperationStart(r);
            // Two answers of the read's own word that differ (an error reply fails its try).
            if (sameRead && p.took >= 0 && f.word == q.word && frames[size_t(p.took)].word == p.word &&
                frames[size_t(p.took)].data != f.data)
                return true;
        }
        return false;
    }
    int LastVisibleBefore(int r) const
    {
        for (int v = r - 1; v >= 0; --v)
            if (Visible(v))
                return v;
        return -1;
    }
    // A check as the line shows it: a read of the versions at the panel's address (which a read
    // of the main controller's versions is too), or of the panel's status, which the model's
    // operations never ask otherwise. The versions of other boards are no check.
    static bool IsCheck(const SRequest &q)
    {
        return (q.word == kReadVersion && q.key == PayloadKey(QByteArrayLiteral(">"))) || q.word == kRtPanel;
    }
    // The first check after request r (-1: none).
    int CheckAfter(int r) const
    {
        for (int c = r + 1; c < RequestCount(); ++c)
            if (IsCheck(requests[size_t(c)]))
                return c;
        return -1;
    }
    // Residual: an item decided by the one answer request r took, not its own, on a line with no
    // fault seen in its operation up to the check that closed the interval, a copy taken in the
    // operation, and nothing seen after that check while the engine keeps what it took (to the
    // end of the operation, or to a check the lateness limit later). The answers still owed when
    // that check left are none (the copy paired with a loss: nothing tells it from a panel that
    // took its time), or answers that came later than their own time (sent late by the panel, or
    // held back by the line) after answers of later requests, only after the check had stopped
    // listening.
    bool CopyAndLossResidual(int r) const
    {
        if (r >= 0 && requests[size_t(r)].word == kRtZone && UncheckedCopyAndLoss(r))
            return true;
        const int check = r < 0 ? -1 : CheckAfter(r);
        if (check < 0 || !Stray(r) || LastVisibleBefore(check + 1) >= OperationStart(r) || Overlong(r, check))
            return false;
        bool copyTaken = false;
        for (int q = OperationStart(r); q < check; ++q)
            copyTaken = copyTaken || (requests[size_t(q)].took >= 0 && frames[size_t(requests[size_t(q)].took)].copy);
        const long long left = requests[size_t(check)].leftUs;
        for (int v = check + 1; v < OperationEnd(r); ++v) {
            if (Visible(v))
                return false;
            if (IsCheck(requests[size_t(v)]) && requests[size_t(v)].leftUs - left > kLimitUs)
                break;
        }
        const auto overtaken = [this](const SFrame &f) {
            return std::any_of(frames.begin(), frames.end(), [&](const SFrame &g) {
                return !g.copy && g.origin > f.origin && g.endUs > 0 && g.endUs < f.endUs;
            });
        };
        return copyTaken && std::none_of(frames.begin(), frames.end(), [&](const SFrame &f) {
                   return !f.copy && f.origin < check && f.endUs > left && !(f.late && overtaken(f));
               });
    }
    // An interval is one checkpoint interval at most: on a line that has shown no fault the
    // engine could see, a check comes once kCheckpointInterval requests were taken on trust,
    // before the next item, unless a batch of block writes is open. An interval, closed by
    // `check`, that goes on past that holds no residual: a copy and a loss further apart than an
    // interval are a shift that a check between them shows. (After a fault the engine confirms
    // instead of trusting, and the bound is not applied.)
    bool Overlong(int r, int check) const
    {
        int from = OperationStart(r);
        for (int v = r; v >= from; --v)
            if (IsCheck(requests[size_t(v)])) {
                from = v + 1;
                break;
            }
        if (LastVisibleBefore(from) >= 0)
            return false;
        for (int q = from + kCheckpointInterval + kItemSlack; q < check; ++q)
            if (requests[size_t(q)].word != kWriteBlockPage && requests[size_t(q)].word != kWritingEnd)
                return true;
        return false;
    }
    // A zone group's status is shown as soon as it is read and never taken again, and on a line
    // that has shown no fault no check follows the reads of the poll cycle: their interval stays
    // open, and no check tells whether the line stayed in step. That is read from the line
    // itself: the frame request r took is a copy, no fault the engine could see came from the
    // first request to the end of r's operation, and no answer of a request up to r came after
    // r took the copy (its own was lost: the copy paired with the loss).
    bool UncheckedCopyAndLoss(int r) const
    {
        const SRequest &q = requests[size_t(r)];
        if (!Stray(r) || !frames[size_t(q.took)].copy || LastVisibleBefore(OperationEnd(r)) >= 0)
            return false;
        return std::none_of(frames.begin(), frames.end(),
                            [&](const SFrame &f) { return !f.copy && f.origin <= r && f.endUs > q.tookUs; });
    }
    // Residual: a page decided by two consecutive reads that both took frames with the same
    // bytes that were not that page's answer, both sent after the last fault the engine could
    // see: frames not their own (a copy and the answer it displaced, or two answers that two
    // copies displaced), or in the log, where a read of the page under the cursor answers with
    // that page, the cursor's page when the request that was to move it never reached the panel
    // and one of the pair took a stray frame of that page.
    bool PairResidual(int r0, int r1) const
    {
        const auto cursorPage = [this](int r) {
            const SRequest &q = requests[size_t(r)];
            return Own(r) && q.word == kReadLog && (q.key >> 8 & 0xFF) == 0xFF;
        };
        if (r0 < 0 || r1 != r0 + 1 || !(Stray(r0) || cursorPage(r0)) || !(Stray(r1) || cursorPage(r1)) ||
            !(Stray(r0) || Stray(r1)))
            return false;
        const SFrame &a = frames[size_t(requests[size_t(r0)].took)];
        const SFrame &b = frames[size_t(requests[size_t(r1)].took)];
        const int seen = LastVisibleBefore(r0);
        return a.data == b.data && a.origin > seen && b.origin > seen;
    }
    // The last two requests of word (and key, when asked) in [from, to).
    std::pair<int, int> LastTwo(uint16_t word, std::optional<uint32_t> key, int from, int to) const
    {
        int r1 = -1;
        int r0 = -1;
        for (int r = to - 1; r >= from && r0 < 0; --r) {
            if (requests[size_t(r)].word != word || (key && requests[size_t(r)].key != *key))
                continue;
            (r1 < 0 ? r1 : r0) = r;
        }
        return {r0, r1};
    }
    // pairsFrom: where the log's pairs that may skip this page begin (its own reads, when -1).
    bool DecidedResidually(uint16_t word, std::optional<uint32_t> key, int from, int to, int pairsFrom = -1) const
    {
        const auto [r0, r1] = LastTwo(word, key, from, to);
        if (PairResidual(r0, r1) || CopyAndLossResidual(r1))
            return true;
        // A log page is also decided by the pair that took a "next page" for the page before
        // (the page already taken, so the next is asked again): a residual pair there skips one.
        for (int r = pairsFrom >= 0 ? std::min(pairsFrom, from) : from; word == kReadLog && r + 1 < to; ++r)
            if (requests[size_t(r + 1)].word == kReadLog && (requests[size_t(r + 1)].key >> 8 & 0xFF) == 0xFF &&
                PairResidual(r, r + 1))
                return true;
        return false;
    }
    int RequestCount() const { return int(requests.size()); }
    // A read all, a send all, a log read or a round of status reads begins: the doubt of a fault
    // is stated to last to the end of the operation it came in, so the line may be taken on
    // trust again in the next.
    void BeginOperation() { FOperations.push_back(RequestCount()); }
    int OperationStart(int r) const
    {
        int start = 0;
        for (int s : FOperations)
            if (s <= r)
                start = s;
        return start;
    }
    int OperationEnd(int r) const
    {
        for (int s : FOperations)
            if (s > r)
                return s;
        return RequestCount();
    }
    bool Paced() const { return FKind.usPerByte > 0; }

private:
    struct SChunk
    {
        long long at; // its last byte is in
        QByteArray bytes;
        int frame;    // -1: noise
        bool lastPiece;
    };

    long long Between(long long low, long long high)
    {
        return std::uniform_int_distribution<long long>(low, high)(FRng);
    }
    bool ArrivingAt(long long t) const
    {
        return std::any_of(FChunks.begin(), FChunks.end(),
                           [&](const SChunk &c) { return c.at - Wire(c.bytes.size()) < t; });
    }
    long long PortLatency()
    {
        return FPortLatencyUs > 0 ? std::uniform_int_distribution<long long>(0, FPortLatencyUs)(FPortRng) : 0;
    }
    long long Wire(qsizetype bytes) const { return std::max<long long>(1, (long long)bytes * FKind.usPerByte); }

    int AddFrame(int origin, bool copy, const QByteArray &bytes, const QByteArray &data)
    {
        SFrame f{origin, copy, bytes, data, uint16_t(uint8_t(data[0]) << 8 | uint8_t(data[1]))};
        frames.push_back(f);
        copies += copy ? 1 : 0;
        return int(frames.size()) - 1;
    }

    // Late answers truly in flight: answers of requests already left behind that have not come
    // and will come past their request's time-out.
    void CountLateInFlight(int index)
    {
        int late = 0;
        for (const SFrame &f : frames)
            late += !f.copy && f.origin < index && f.arrived < f.pieces &&
                            f.endUs > requests[size_t(f.origin)].leftUs + kWindowUs
                        ? 1
                        : 0;
        lateInFlightMax = std::max(lateInFlightMax, late);
    }

    // The earliest start at or after `desired` at which the line toward the program is free
    // for `length`: one frame at a time.
    long long Place(long long desired, long long length)
    {
        FBusy.erase(std::remove_if(FBusy.begin(), FBusy.end(), [this](const auto &b) { return b.second <= FNowUs; }),
                    FBusy.end());
        long long start = std::max(desired, FNowUs);
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto &b : FBusy) {
                if (b.first < start + length && start < b.second) {
                    start = b.second;
                    moved = true;
                }
            }
        }
        return start;
    }

    // Puts frame f on the line toward the program from `desired` on; returns when its last
    // byte is in, or -1 when that would be past the limit after its request left (the model
    // never lets an answer be later than the limit: such a frame is never sent).
    long long Transmit(int f, long long desired, long long splitGap, int noise)
    {
        const QByteArray bytes = frames[size_t(f)].bytes;
        const QByteArray junk = noise != 0 ? Noise() : QByteArray();
        const long long length =
            Wire(bytes.size()) + (junk.isEmpty() ? 0 : Wire(junk.size())) + std::max<long long>(splitGap, 0);
        const long long start = Place(desired, length);
        frames[size_t(f)].late = frames[size_t(f)].late || start > desired;
        if (start + length > requests[size_t(frames[size_t(f)].origin)].leftUs + kLimitUs) {
            ++overLimit;
            frames[size_t(f)].arrived = frames[size_t(f)].pieces; // never on the wire
            return -1;
        }
        FBusy.emplace_back(start, start + length);
        long long t = start;
        if (noise == 1) {
            t += Wire(junk.size());
            FChunks.push_back({t, junk, -1, false});
        }
        if (splitGap >= 0 && bytes.size() > 2) {
            const qsizetype cut = qsizetype(Between(1, bytes.size() - 2));
            t += Wire(cut);
            FChunks.push_back({t, bytes.left(cut), f, false});
            t += splitGap + Wire(bytes.size() - cut);
            FChunks.push_back({t, bytes.mid(cut), f, true});
            frames[size_t(f)].pieces = 2;
        } else {
            t += Wire(bytes.size());
            FChunks.push_back({t, bytes, f, true});
        }
        frames[size_t(f)].endUs = t;
        if (noise == 2)
            FChunks.push_back({t + Wire(junk.size()), junk, -1, false});
        return t;
    }

    // Everything in by `until`, in the order it came; `whole` gets the frames completed in it.
    QByteArray TakeUntil(long long until, std::vector<int> *whole, bool *allOfAFrame = nullptr)
    {
        std::vector<SChunk> in;
        std::vector<SChunk> rest;
        for (const SChunk &c : FChunks)
            (c.at <= until ? in : rest).push_back(c);
        FChunks.swap(rest);
        std::stable_sort(in.begin(), in.end(), [](const SChunk &a, const SChunk &b) { return a.at < b.at; });
        QByteArray bytes;
        std::map<int, int> piecesHere;
        for (const SChunk &c : in) {
            bytes += c.bytes;
            if (c.frame < 0)
                continue;
            ++frames[size_t(c.frame)].arrived;
            ++piecesHere[c.frame];
            if (c.lastPiece && whole)
                whole->push_back(c.frame);
        }
        if (allOfAFrame)
            for (const auto &[f, n] : piecesHere)
                *allOfAFrame = *allOfAFrame || n == frames[size_t(f)].pieces;
        return bytes;
    }
    QByteArray TakeArrived(bool *wholeFrame = nullptr)
    {
        bool whole = false;
        const QByteArray bytes = TakeUntil(FNowUs, nullptr, &whole);
        if (wholeFrame)
            *wholeFrame = whole;
        return bytes;
    }

    QByteArray Noise()
    {
        static const char kNoise[] = {0x00, 0x13, 0x55, char(0xAA), 0x11};
        QByteArray junk;
        for (long long n = Between(1, 6); n > 0; --n)
            junk.append(kNoise[Between(0, 4)]);
        return junk;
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

    SFault Scripted(uint16_t word, uint32_t key)
    {
        const int n = ++FOccurrences[{word, key}];
        const auto found = script->find({word, key, n});
        return found == script->end() ? SFault{} : found->second;
    }

    // A copy of an answer the panel sent within the limit, arriving at some time the limit
    // still allows; of a frame of `word` when asked and there is one.
    void DrawHistoryCopy(std::optional<uint16_t> word, long long from, long long until)
    {
        std::vector<int> candidates;
        for (int f : FHistory) {
            const long long bound = requests[size_t(frames[size_t(f)].origin)].leftUs + kLimitUs;
            if (bound > from + 20000 && (!word || frames[size_t(f)].word == *word))
                candidates.push_back(f);
        }
        if (candidates.empty())
            return;
        const int f = candidates[size_t(Between(0, qsizetype(candidates.size()) - 1))];
        const long long bound = requests[size_t(frames[size_t(f)].origin)].leftUs + kLimitUs;
        FStrays.emplace_back(f, Between(from, std::min(until, bound - 20000)));
    }

    // How far behind its answer a copy comes: as soon as an adapter sends it again, later than
    // the next answer would take to cross, late, or (pastTimeout) later than the time-out.
    long long CopyBehind(bool pastTimeout)
    {
        switch (Between(0, pastTimeout ? 3 : 2)) {
        case 0: return Between(0, 5000);
        case 1: return Between(5000, 50000);
        case 2: return Between(50000, 900000);
        default: return Between(kWindowUs * 11 / 10, kLimitUs - kWindowUs);
        }
    }

    SFault Draw(int index, uint16_t word, long long upEnd)
    {
        SFault fault;
        const long long T = kWindowUs;
        if (index == FLoseAt) {
            fault.kind = SFault::Lost;
            return fault;
        }
        const bool cleanCopyNow = FKind.clean == 6 ? FOperations.size() == 1 && index == FOperations[0] + FCopyInReadAllAt
                                                   : index >= FCleanCopyAt;
        if (FKind.clean >= 4 && FKind.clean <= 6 && !FFaultSeen && !FCleanCopyDrawn && cleanCopyNow) {
            FCleanCopyDrawn = true;
            FFaultSeen = true;
            ++faults;
            if (FKind.clean == 4) {
                fault.copyBehindUs = Between(0, 2000);
            } else {
                FCopyBeforeNextOf = index;
                FLoseAt = FKind.clean == 6 ? index + FLoseAfter : -1;
            }
            return fault;
        }
        if (FKind.clean == 6)
            return fault; // nothing but the copy and the loss
        if (FKind.clean == 7) {
            const uint32_t key = requests.back().key;
            const bool candidate = FKind.shape == EShape::Window ? true
                                   : optionsTarget ? word == kReadParameters && key == ZoneKey(test::TTestZRPanel::kZones)
                                                   : word == kReadParameters && key >> 16 == kDevicePageKind;
            if (!FCleanCopyDrawn && candidate && --FCopyCandidate == 0) {
                FCleanCopyDrawn = true;
                FFaultSeen = true;
                ++faults;
                if (Between(0, 1) == 0)
                    FCopyBeforeNextOf = index;
                else
                    fault.copyBehindUs = CopyBehind(false);
            }
            return fault; // nothing but the copy
        }
        if (FKind.clean > 0 && !FFaultSeen && !FCleanCopyDrawn && index >= FCleanCopyAt) {
            // One copy on a line that had no fault, alone, standing in for the answer of the next
            // request, lost, or taken in place of the next answer, which the panel gives late.
            // It is a fault of the schedule: copies of the line's history may follow it.
            FCleanCopyDrawn = true;
            FFaultSeen = true;
            ++faults;
            FLoseNext = FKind.clean == 2;
            FSlowNext = FKind.clean == 3;
            fault.copyBehindUs = FSlowNext ? Between(0, 50000) : CopyBehind(!FLoseNext);
            return fault;
        }
        if (FKind.clean > 0 && !FCleanCopyDrawn)
            return fault; // the line is clean up to its copy
        const auto stray = [&] {
            // A copy of an earlier answer of the same word in this request's time-out: the
            // engine may take it and go on sending while this request's own answer is late.
            const long long soonest = upEnd + 100 * (long long)FKind.usPerByte + 1000;
            DrawHistoryCopy(word, soonest, soonest + T / 2);
        };
        if (std::exchange(FLoseNext, false)) {
            fault.kind = SFault::Lost;
            return fault;
        }
        if (std::exchange(FSlowNext, false)) {
            fault.delayUs = Between(0, 1) == 0 ? Between(T / 5, T * 8 / 10) : Between(T * 11 / 10, T * 45 / 10);
            return fault;
        }
        if (FBurstLeft > 0 && word != kReadVersion) {
            // A burst: one more late answer, a few requests after the last.
            if (--FBurstGap > 0)
                return fault;
            --FBurstLeft;
            FBurstGap = int(Between(1, 2));
            ++faults;
            fault.delayUs = Between(T * 11 / 10, T * 45 / 10);
            stray();
            return fault;
        }
        if (FFaultSeen && FKind.copyOneIn > 0 && Between(0, FKind.copyOneIn - 1) == 0)
            DrawHistoryCopy(std::nullopt, FNowUs, FNowUs + kLimitUs);
        if (Between(0, FKind.oneIn - 1) != 0)
            return fault;
        switch (Between(0, 12)) {
        case 0: fault.kind = SFault::Lost; break;
        case 1: fault.kind = SFault::Silent; break;
        case 2: fault.kind = SFault::Damaged; break;
        case 3: // slow, within the time-out: no fault at all
            fault.delayUs = Between(0, T * 8 / 10);
            return fault;
        case 4: // at the time-out's edge
            fault.delayUs = Between(T * 8 / 10, T * 11 / 10);
            break;
        case 5:
        case 6:
            fault.delayUs = Between(T * 11 / 10, kLimitUs - T / 2);
            if (FKind.burstMax >= 2) {
                FBurstLeft = int(Between(1, FKind.burstMax - 1));
                FBurstGap = 1;
                fault.delayUs = Between(T * 11 / 10, T * 45 / 10);
                if (FFaultSeen)
                    stray();
            }
            break;
        case 7:
            if (!FFaultSeen)
                return fault;
            fault.copyBehindUs = CopyBehind(true);
            break;
        case 8: fault.noise = int(Between(1, 2)); break;
        case 9: // in two pieces, mostly a short pause apart, sometimes across the time-out
            fault.splitGapUs = Between(0, 3) == 0 ? Between(T * 8 / 10, T * 11 / 10) : Between(0, 30000);
            if (fault.splitGapUs < T * 8 / 10)
                return fault;
            break;
        case 10: // the panel refuses: it carries nothing out and says so
            fault.kind = SFault::ErrorReply;
            return fault;
        case 11:
            if (!FFaultSeen)
                return fault;
            DrawHistoryCopy(std::nullopt, FNowUs, FNowUs + kLimitUs);
            break;
        default:
            // A copy of this answer where the next request's answer should be, and that request
            // lost: the copy stands in for its answer.
            if (!FFaultSeen)
                return fault;
            fault.copyBehindUs = CopyBehind(false);
            FLoseNext = true;
            break;
        }
        ++faults;
        FFaultSeen = true;
        return fault;
    }

    QByteArray ErrorData(uint8_t error = kPanelErrorBusy) const
    {
        QByteArray data;
        data.append(char(kErrorReply >> 8));
        data.append(char(kErrorReply & 0xFF));
        data.append(char(error));
        return data;
    }

    // The panel carries the request out; returns its answer's data (word and payload).
    QByteArray Carry(uint16_t word, const QByteArray &payload)
    {
        QByteArray data;
        data.append(char(word >> 8));
        data.append(char(word & 0xFF));
        const uint32_t key = PayloadKey(payload);
        switch (word) {
        case kReadVersion: {
            // Each board answers with its own versions.
            const auto v = versions.find(key);
            data.append(v != versions.end() ? v->second : QByteArray(29, 0));
            break;
        }
        case kReadParameters: data.append(pages[key]); break;
        case kWriteSinglePage:
        case kWriteBlockPage:
            pages[key] = payload.mid(3);
            data.append(payload.left(3));
            break;
        case kReadLog: {
            const uint8_t command = payload.size() > 1 ? uint8_t(payload[1]) : 0;
            if (command == 0x00)
                FLogCursor = 0;
            else if (command == 0x55)
                ++FLogCursor;
            if (FLogCursor < int(logPages.size()))
                data.append(logPages[size_t(FLogCursor)]);
            else
                data.append(QByteArray::fromHex("A55A"));
            break;
        }
        case kRtAction:
        case kKeypadCommand:
            // A command: refused when its code is not the panel's, else carried out and
            // acknowledged, an action with the action and its target.
            if (!commandCode.isEmpty() && payload.mid(1, commandCode.size()) != commandCode)
                return ErrorData(kPanelErrorRefused);
            actions.push_back(payload);
            if (word == kRtAction) {
                data.append(payload.left(1));
                data.append(payload.mid(6, 4));
                data.append(char(0));
            }
            break;
        case kRtZone: {
            const int group = payload.size() > 1 ? uint8_t(payload[1]) : 0;
            data.append(group < int(statusPages.size()) ? statusPages[size_t(group)] : QByteArray(64, 0));
            break;
        }
        default: break; // the writing end and the rest: the word alone
        }
        return data;
    }

    std::mt19937 FRng;
    std::mt19937 FPortRng;
    SScheduleKind FKind;
    long long FPortLatencyUs = 0;
    int FCopyInReadAllAt = -1;
    int FLoseAfter = 0;
    int FLoseAt = -1;
    int FCopyCandidate = 0;     // clean 7: the copy is of the answer of this candidate (from 1)
    int FCopyBeforeNextOf = -1; // the request whose copy lands just before the next answer
    int FCopyBeforeNextFrame = -1;
    long long FNowUs = 0;
    long long FUpFree = 0;
    long long FLastLeaves = 0;
    bool FOpen = false;
    bool FFirstReceive = false;
    bool FFaultSeen = false;
    bool FCleanCopyDrawn = false;
    bool FLoseNext = false;
    bool FSlowNext = false;
    int FCleanCopyAt = 0;
    int FBurstLeft = 0;
    int FBurstGap = 0;
    int FLogCursor = 0;
    std::vector<int> FHistory;
    std::vector<int> FOperations;
    std::vector<std::pair<int, long long>> FStrays;
    std::vector<std::pair<long long, long long>> FBusy;
    std::vector<SChunk> FChunks;
    std::map<std::pair<uint16_t, uint32_t>, int> FOccurrences;
    QByteArray FRx;
    QByteArray FDropped;
};

struct SOutcome
{
    int schedules = 0;
    int ok = 0;
    int failed = 0;
    int faults = 0;
    int copies = 0;
    int lateInFlightMax = 0;
    int doubledReads = 0;
    long long turnaroundLoUs = kSlowestPanelUs;
    long long turnaroundHiUs = 0;
    long long requests = 0;
    int wrongSchedules = 0; // schedules with a wrong outcome outside the residual
    QStringList residual;
    QStringList wrong;
};

// One schedule's engine, panel and line, wired together.
struct SRig
{
    test::TTestZRPanel panel;
    TModelLine line;
    halvec::TCommunicationChannel &channel;
    TZRMessageManager &mm;
    std::mt19937 rng;
    QString name;

    SRig(unsigned seed, const SScheduleKind &kind)
        : line(seed, kind), channel(*panel.ConsoleChannelInUse()), mm(*panel.MessageMngr()), rng(seed * 7919u + 1),
          name(QStringLiteral("%1:%2").arg(QLatin1String(kind.name)).arg(seed))
    {
        line.trace = qEnvironmentVariable("ZRC_LINE_MODEL_TRACE") == name;
        if (line.trace)
            std::setvbuf(stdout, nullptr, _IONBF, 0); // the trace up to an engine that stops
        channel.SetChannelType(halvec::cctSERIAL);
        channel.SetEndpoint(&line);
        mm.SetClock(&line);
    }
    ~SRig() { channel.SetEndpoint(nullptr); }

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    // A wrong outcome, residual or not, decided by the reads in [from, to).
    void Judge(SOutcome &outcome, const QString &what, uint16_t word, std::optional<uint32_t> key, int from, int to,
               int pairsFrom = -1)
    {
        const QString text = name + QStringLiteral(": ") + what;
        if (line.trace) {
            const auto [r0, r1] = line.LastTwo(word, key, from, to);
            std::printf("judging %s: reads #%d #%d of [%d, %d), operation from #%d, last fault seen before #%d\n",
                        qPrintable(what), r0, r1, from, to, line.OperationStart(r1), line.LastVisibleBefore(r1 + 1));
        }
        if (line.DecidedResidually(word, key, from, to, pairsFrom))
            outcome.residual << text;
        else
            outcome.wrong << text;
    }
};

void NameZones(TZRPanel &panel, SRig &rig, int zones, int variants, const QString &round)
{
    for (int z = 1; z <= zones; ++z)
        panel.Zone(z - 1)->setName(QStringLiteral("%1 %2").arg(round).arg(rig.Pick(1, variants)));
}

// Runs items as read all and send all run theirs, inside one transfer; true when all ended ok.
bool RunItems(SRig &rig, const std::vector<SPanelTransferStep> &items)
{
    rig.line.BeginOperation();
    const TZRMessageManager::TTransferScope scope(rig.mm);
    const bool ok = RunPanelTransferSteps(rig.mm, items).ok;
    rig.channel.Close();
    return ok;
}

// Writes zones (and, with board, a PSTN board page among them) in one send all, then judges
// what the panel holds. The writes: block pages, one batch closed by a writing end, or single
// pages.
bool SendAll(SRig &rig, const SScheduleKind &kind, int zones, bool single, int boardAfter, SOutcome &outcome)
{
    TZRPanel &panel = rig.panel;
    NameZones(panel, rig, zones, kind.alike, QStringLiteral("old"));
    std::map<int, QByteArray> before;
    for (int z = 1; z <= zones; ++z) {
        before[z] = EncodeZonePage(panel, z);
        rig.line.pages[ZoneKey(z)] = before[z];
    }
    const uint32_t boardKey = PageKey(kBoardPageKind, kPstnPeripheralIndex, 0);
    QByteArray board(kBlockPageSize, char(rig.Pick(0, 3)));
    board[0] = char(rig.Pick(0, 200));
    rig.line.pages[boardKey] = QByteArray(kBlockPageSize, char(0xFF));

    NameZones(panel, rig, zones, kind.alike, QStringLiteral("new"));
    std::map<int, QByteArray> sent;
    for (int z = 1; z <= zones; ++z)
        sent[z] = EncodeZonePage(panel, z);
    bool boardSent = false;
    std::vector<SPanelTransferStep> items;
    const auto add = [&items](std::function<bool(EmmErrorCode &)> run) {
        items.push_back({QString(), QString(), std::move(run)});
    };
    for (int z = 1; z <= zones; ++z) {
        add([&rig, &outcome, z, single](EmmErrorCode &code) {
            const int from = rig.line.RequestCount();
            const bool ok = rig.mm.WriteZona(uint16_t(z), code, false, single, false);
            for (int r = from; !ok && !single && r < rig.line.RequestCount(); ++r) {
                // A failed item reports as it failed: nothing read back on its way out.
                if (rig.line.requests[size_t(r)].word == kReadParameters) {
                    outcome.wrong << rig.name + QStringLiteral(": zone %1's write failed, and its item read "
                                                               "pages back before it reported")
                                                    .arg(z);
                    break;
                }
            }
            return ok;
        });
        if (z == boardAfter)
            add([&rig, &board, &boardSent, single](EmmErrorCode &code) {
                boardSent = true;
                return rig.mm.WriteProgrammingPage(EzrProgrammingPage_Type::ppPERIPHERAL, kPstnPeripheralIndex, 0,
                                                   board, code, false, single);
            });
    }
    if (!single)
        add([&rig](EmmErrorCode &code) { return rig.mm.SendEndWriting(code); });
    const bool ok = RunItems(rig, items);
    const int end = rig.line.RequestCount();
    const auto lastWrite = [&](uint32_t key) {
        int w = -1;
        for (int r = 0; r < end; ++r) {
            const auto &q = rig.line.requests[size_t(r)];
            if ((q.word == kWriteBlockPage || q.word == kWriteSinglePage) && q.key == key)
                w = r;
        }
        return w;
    };
    for (int z = 1; z <= zones; ++z) {
        const QByteArray held = rig.line.pages[ZoneKey(z)];
        if (held == sent[z] || (!ok && held == before[z]))
            continue;
        const QString what = QStringLiteral("zone %1 %2 after send all %3")
                                 .arg(z)
                                 .arg(held == before[z] ? QStringLiteral("not written") : QStringLiteral("wrong"))
                                 .arg(ok ? QStringLiteral("ok") : QStringLiteral("failed"));
        // Decided by the read-backs after its last write or, without any, by that write's answer.
        const int w = lastWrite(ZoneKey(z));
        const auto [r0, r1] = rig.line.LastTwo(kReadParameters, ZoneKey(z), w + 1, end);
        const bool residual = held != before[z] ? false
                              : r1 >= 0         ? rig.line.PairResidual(r0, r1)
                                                : rig.line.CopyAndLossResidual(w);
        (residual ? outcome.residual : outcome.wrong) << rig.name + QStringLiteral(": ") + what;
    }
    if (boardSent && ok && rig.line.pages[boardKey] != board) {
        const QString what = QStringLiteral("PSTN board page not written after send all ok");
        (rig.line.CopyAndLossResidual(lastWrite(boardKey)) ? outcome.residual : outcome.wrong)
            << rig.name + QStringLiteral(": ") + what;
    }
    return ok;
}

// Reads zones one by one in one read all into a model named otherwise, then judges each by the
// reads of the last run of its item.
bool ReadAll(SRig &rig, const SScheduleKind &kind, int zones, SOutcome &outcome)
{
    TZRPanel &panel = rig.panel;
    NameZones(panel, rig, zones, kind.alike, QStringLiteral("model"));
    std::map<int, QByteArray> unread;
    for (int z = 1; z <= zones; ++z)
        unread[z] = EncodeZonePage(panel, z);
    std::map<int, std::pair<int, int>> spans;
    std::vector<SPanelTransferStep> items;
    for (int z = 1; z <= zones; ++z)
        items.push_back({QString(), QString(),
                         [&rig, &spans, z](EmmErrorCode &code) {
                             const int from = rig.line.RequestCount();
                             const bool ok = rig.mm.ReadZona(uint16_t(z), code, false);
                             spans[z] = {from, rig.line.RequestCount()};
                             return ok;
                         },
                         true, true, KeepZone(panel, z)});
    const bool ok = RunItems(rig, items);
    for (int z = 1; z <= zones; ++z) {
        const QByteArray stored = EncodeZonePage(panel, z);
        if (stored == rig.line.pages[ZoneKey(z)] || (!ok && stored == unread[z]))
            continue;
        const auto span = spans.count(z) ? spans[z] : std::pair<int, int>{0, 0};
        rig.Judge(outcome, QStringLiteral("zone %1 read wrong, read all %2").arg(z).arg(ok ? "ok" : "failed"),
                  kReadParameters, ZoneKey(z), span.first, span.second);
    }
    return ok;
}

QByteArray LogEntry(int serial)
{
    QByteArray entry(kLogEntrySize, 0);
    entry[0] = 1;
    entry[2] = char(serial & 0xFF);
    entry[3] = char(serial >> 8);
    uint8_t sum = 0;
    for (int i = 0; i < kLogEntrySize - 1; ++i)
        sum = uint8_t(sum + uint8_t(entry[i]));
    entry[kLogEntrySize - 1] = char(sum);
    return entry;
}

// The whole log read once; every entry must be the panel's, in its place.
bool ReadLog(SRig &rig, SOutcome &outcome)
{
    const int pages = rig.Pick(3, 7);
    for (int p = 0; p < pages; ++p) {
        QByteArray page;
        for (int e = 0; e < kLogEntriesPerPage; ++e)
            page += LogEntry(p * kLogEntriesPerPage + e + 1);
        rig.line.logPages.push_back(page);
    }
    std::vector<std::pair<int, int>> calls; // the entries held and the request count, at each call
    rig.line.BeginOperation();
    EmmErrorCode code = mmeNONE;
    const bool ok = rig.mm.ReadLogData(0, code, false, [&](int, int, const QString &, const QString &) {
        calls.emplace_back(int(rig.panel.PanelLog().size()), rig.line.RequestCount());
    });
    rig.channel.Close();
    // The entries held are those of the last pass over the log (a checkpoint that failed starts
    // it again), which began with the last "first page" asked.
    int passFrom = 0;
    for (int r = 0; r < rig.line.RequestCount(); ++r) {
        const auto &q = rig.line.requests[size_t(r)];
        if (q.word == kReadLog && (q.key >> 8 & 0xFF) == 0x00)
            passFrom = r;
    }
    std::vector<int> taken; // the request count at each page taken in that pass
    for (const auto &[entries, count] : calls) {
        if (count > passFrom && entries > int(taken.size()) * kLogEntriesPerPage)
            taken.push_back(count);
    }
    std::vector<int> serials;
    for (auto it = rig.panel.PanelLog().rbegin(); it != rig.panel.PanelLog().rend(); ++it)
        serials.push_back(TZr640LogEntry::ByteOf(**it, 2) | TZr640LogEntry::ByteOf(**it, 3) << 8);
    const int expected = ok ? pages * kLogEntriesPerPage : int(serials.size());
    for (int i = 0; i < std::max<int>(expected, int(serials.size())); ++i) {
        if (i < int(serials.size()) && i < expected && serials[size_t(i)] == i + 1)
            continue;
        const int page = i / kLogEntriesPerPage;
        const int from = page == 0 ? passFrom : (page - 1 < int(taken.size()) ? taken[size_t(page - 1)] : passFrom);
        const int to = page < int(taken.size()) ? taken[size_t(page)] : rig.line.RequestCount();
        // The page skipped by a pair that stood for the page under the cursor while the page
        // before was read shows only here when the next "next page" took a stray frame of the
        // page before's own content (a late answer or a copy of it, taken as that page).
        const int before = page <= 1 ? passFrom : (page - 2 < int(taken.size()) ? taken[size_t(page - 2)] : passFrom);
        rig.Judge(outcome,
                  QStringLiteral("log entry %1 is %2, log read %3")
                      .arg(i + 1)
                      .arg(i < int(serials.size()) ? QString::number(serials[size_t(i)]) : QStringLiteral("missing"))
                      .arg(ok ? "ok" : "failed"),
                  kReadLog, std::nullopt, from, to, before);
        break;
    }
    return ok;
}

// Zone status read as the poll cycle reads it, group after group, a few rounds.
bool ReadStatus(SRig &rig, const SScheduleKind &kind, SOutcome &outcome)
{
    const int groups = (test::TTestZRPanel::kZones + 63) / 64;
    std::vector<QByteArray> variants;
    for (int v = 0; v < kind.alike; ++v) {
        QByteArray page(64, 0);
        for (auto &b : page)
            b = char(rig.Pick(0, 1) << 2 | rig.Pick(0, 1) << 4);
        variants.push_back(page);
    }
    for (int g = 0; g < groups; ++g)
        rig.line.statusPages.push_back(variants[size_t(rig.Pick(0, kind.alike - 1))]);
    bool allOk = true;
    for (int round = 0; round < 3; ++round) {
        rig.line.BeginOperation();
        for (int g = 0; g < groups; ++g) {
            std::vector<bool> before;
            for (int z = g * 64; z < std::min(test::TTestZRPanel::kZones, g * 64 + 64); ++z) {
                rig.panel.Zone(z)->setEnabled(rig.Pick(0, 1) == 1);
                before.push_back(rig.panel.Zone(z)->enabled());
            }
            const int from = rig.line.RequestCount();
            EmmErrorCode code = mmeNONE;
            const bool ok = rig.mm.ReadRtZoneStatus(uint8_t(g), code, false);
            allOk = allOk && ok;
            for (int z = g * 64; z < std::min(test::TTestZRPanel::kZones, g * 64 + 64); ++z) {
                const bool held = !(uint8_t(rig.line.statusPages[size_t(g)][z - g * 64]) & 0x04);
                const bool now = rig.panel.Zone(z)->enabled();
                if (ok ? now == held : now == before[size_t(z - g * 64)])
                    continue;
                rig.Judge(outcome, QStringLiteral("zone %1's status taken wrong, round %2, read %3")
                                       .arg(z + 1)
                                       .arg(round + 1)
                                       .arg(ok ? "ok" : "failed"),
                          kRtZone, PayloadKey(QByteArray(1, char(rig.panel.PanelAddress())) + char(g)), from,
                          rig.line.RequestCount());
                break;
            }
        }
    }
    rig.channel.Close();
    return allOk;
}

constexpr int kZonesPerRound = 12;

// The zones page's send as a user edits zones and sends them again, three times, each send its
// own operation a moment after the last (well within the lateness limit): block pages closed by
// a writing end, or single pages, the port closed after the last. The panel must end each send
// that reports ok holding what that send wrote, and a send that fails holding that or what it
// held before, never an older version.
bool SendAgain(SRig &rig, const SScheduleKind &kind, SOutcome &outcome)
{
    constexpr int zones = 4;
    const bool single = rig.Pick(0, 1) == 1;
    TZRPanel &panel = rig.panel;
    NameZones(panel, rig, zones, kind.alike, QStringLiteral("held"));
    for (int z = 1; z <= zones; ++z)
        rig.line.pages[ZoneKey(z)] = EncodeZonePage(panel, z);
    bool allOk = true;
    for (int round = 1; round <= 3; ++round) {
        std::map<int, QByteArray> before;
        std::map<int, QByteArray> sent;
        for (int z = 1; z <= zones; ++z) {
            before[z] = rig.line.pages[ZoneKey(z)];
            panel.Zone(z - 1)->setName(QStringLiteral("round %1 %2").arg(round).arg(rig.Pick(1, kind.alike)));
            sent[z] = EncodeZonePage(panel, z);
        }
        rig.line.BeginOperation();
        const int from = rig.line.RequestCount();
        bool ok = true;
        for (int z = 1; z <= zones && ok; ++z) {
            EmmErrorCode code = mmeNONE;
            const bool last = z == zones;
            ok = rig.mm.WriteZona(uint16_t(z), code, last, single, last && !single);
        }
        rig.channel.Close();
        allOk = allOk && ok;
        const int end = rig.line.RequestCount();
        for (int z = 1; z <= zones; ++z) {
            const QByteArray held = rig.line.pages[ZoneKey(z)];
            if (held == sent[z] || (!ok && held == before[z]))
                continue;
            int w = -1;
            for (int r = from; r < end; ++r) {
                const auto &q = rig.line.requests[size_t(r)];
                if ((q.word == kWriteBlockPage || q.word == kWriteSinglePage) && q.key == ZoneKey(z))
                    w = r;
            }
            const auto [r0, r1] = rig.line.LastTwo(kReadParameters, ZoneKey(z), w + 1, end);
            const bool residual = held != before[z] ? false
                                  : r1 >= 0         ? rig.line.PairResidual(r0, r1)
                                                    : rig.line.CopyAndLossResidual(w);
            (residual ? outcome.residual : outcome.wrong)
                << rig.name + QStringLiteral(": zone %1 %2 after send %3 %4 (%5)")
                                  .arg(z)
                                  .arg(held == before[z] ? QStringLiteral("not written") : QStringLiteral("wrong"))
                                  .arg(round)
                                  .arg(ok ? QStringLiteral("ok") : QStringLiteral("failed"))
                                  .arg(single ? QStringLiteral("single pages") : QStringLiteral("block pages"));
        }
    }
    return allOk;
}

// A page whose write a read of the panel's page decided (whether an address is cleared, what an
// options page keeps), judged from the panel: right, or on a failure what it held. Anything
// else is wrong, but for the pair the rule leaves (the reads that decided, two in a row that
// both took the same bytes, not that page's answer) and, for a write of the right content the
// panel never took, what it leaves of a write.
void JudgeDecided(SRig &rig, SOutcome &outcome, const QString &what, uint32_t key, int from, int to, bool ok,
                  const QByteArray &before, const QByteArray &expected)
{
    const QByteArray held = rig.line.pages[key];
    if (held == expected || (!ok && held == before))
        return;
    int first = -1;
    int last = -1;
    for (int r = from; r < to; ++r) {
        const auto &q = rig.line.requests[size_t(r)];
        if ((q.word == kWriteBlockPage || q.word == kWriteSinglePage) && q.key == key) {
            first = first < 0 ? r : first;
            last = r;
        }
    }
    const auto [d0, d1] = rig.line.LastTwo(kReadParameters, key, from, first < 0 ? to : first);
    bool residual = rig.line.PairResidual(d0, d1);
    if (!residual && held == before && last >= 0 && rig.line.requests[size_t(last)].payload.mid(3) == expected) {
        const auto [r0, r1] = rig.line.LastTwo(kReadParameters, key, last + 1, to);
        residual = r1 >= 0 ? rig.line.PairResidual(r0, r1) : rig.line.CopyAndLossResidual(last);
    }
    (residual ? outcome.residual : outcome.wrong)
        << rig.name + QStringLiteral(": %1 after a send that %2").arg(what, ok ? QStringLiteral("reported ok")
                                                                              : QStringLiteral("failed"));
}

// Reads that decide a write, as the window runs them. Either the loop page sends a run of
// addresses on its first physical loop, all deleted in the model: the panel's page at each is
// empty, a device of this physical loop (both cleared) or a device of another (kept). Or the
// general options page sends its page: the zones' delays read first, each zone a read, in their
// own operation, then the options page read (a ZR640's is a zone page's size, with its check),
// written with the codes the program does not know kept from it, the threshold sets, the
// writing end.
bool DecidingReads(SRig &rig, const SScheduleKind &kind, SOutcome &outcome)
{
    TZRPanel &panel = rig.panel;
    if (!rig.line.optionsTarget) {
        const int target = panel.GetAbsolutePhisicalLoopIndex(0, 0);
        std::map<int, QByteArray> before;
        std::map<int, bool> kept;
        for (int a = 1; a <= kGuardAddresses; ++a) {
            const int what = rig.Pick(0, 3);
            QByteArray page = EncodeLoopDevicePage(nullptr);
            if (what > 0) {
                // A device: of another physical loop (kept), or of this one (cleared).
                page[188] = char(what == 3 ? target - 1 : target + rig.Pick(0, 1));
                page[191] = char(1 + rig.Pick(0, kind.alike - 1));
                page[page.size() - 1] = 0;
                uint8_t sum = 0;
                for (const char b : page)
                    sum = uint8_t(sum + uint8_t(b));
                page[page.size() - 1] = char(-int(sum));
            }
            before[a] = page;
            kept[a] = what == 1 || what == 2;
            rig.line.pages[PageKey(kDevicePageKind, 1, uint8_t(a))] = page;
        }
        rig.line.BeginOperation();
        const int from = rig.line.RequestCount();
        bool ok = true;
        for (int a = 1; a <= kGuardAddresses && ok; ++a) {
            EmmErrorCode code = mmeNONE;
            const bool last = a == kGuardAddresses;
            ok = rig.mm.WriteDispositivoLoop(0, uint8_t(a), 0, code, last, false, last);
        }
        rig.channel.Close();
        for (int a = 1; a <= kGuardAddresses; ++a)
            JudgeDecided(rig, outcome,
                         QStringLiteral("address %1 (%2) %3").arg(a).arg(kept[a] ? "another physical loop's" : "to clear")
                             .arg(rig.line.pages[PageKey(kDevicePageKind, 1, uint8_t(a))] == before[a] ? "left" : "changed"),
                         PageKey(kDevicePageKind, 1, uint8_t(a)), from, rig.line.RequestCount(), ok, before[a],
                         kept[a] ? before[a] : EncodeLoopDevicePage(nullptr));
        return ok;
    }
    panel.SetPanelTypeRaw(uint8_t(halvec::Epanel_Type::ptZR640));
    NameZones(panel, rig, test::TTestZRPanel::kZones, kind.alike, QStringLiteral("zone"));
    for (int z = 1; z <= test::TTestZRPanel::kZones; ++z)
        rig.line.pages[ZoneKey(z)] = EncodeZonePage(panel, z);
    const uint32_t optionsKey = PageKey(kOptionsPageKind, 0, 0);
    QByteArray options(kPageSize, '\0');
    for (int i = 0; i < 10; ++i)
        options[i] = char('0' + rig.Pick(0, 9));
    uint8_t sum = 0;
    for (const char b : options)
        sum = uint8_t(sum + uint8_t(b));
    options[options.size() - 1] = char(-int(sum));
    rig.line.pages[optionsKey] = options;
    rig.line.BeginOperation();
    EmmErrorCode code = mmeNONE;
    int prealarm = 0;
    bool ok = rig.mm.ReadMaxZonePrealarmDelay(code, prealarm, true);
    rig.channel.Close();
    if (!ok)
        return false;
    rig.line.BeginOperation();
    const int from = rig.line.RequestCount();
    ok = rig.mm.WriteOpzioniCentrale(code, false, false, false);
    if (ok)
        ok = rig.mm.WriteSetSoglieDDM(code, false, false, false);
    EmmErrorCode endCode = mmeNONE;
    ok = rig.mm.SendEndWriting(endCode) && ok;
    rig.channel.Close();
    JudgeDecided(rig, outcome, QStringLiteral("the options page"), optionsKey, from, rig.line.RequestCount(), ok, options,
                 EncodeOptionsPage(panel, &options));
    return ok;
}

// The window's operations, each its own: the versions of every board, the daylight-saving table
// (two pages), and three commands, the second with a code the panel refuses. Each board's
// version must be its own answer, each page the panel's, each command reported done carried out
// and the refused one never reported done.
bool WindowOperations(SRig &rig, SOutcome &outcome)
{
    TZRPanel &panel = rig.panel;
    for (TZRNetwork_485_Device *board : {panel.Repeaters(0), panel.Repeaters(1), panel.Mfis(0)})
        board->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
    const auto shown = [&panel](uint8_t address) {
        const halvec::TMcuFirmware *f = address == '>' ? panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)
                                        : address == 97 ? panel.Mfis(0)->GetFirmware(0)
                                                        : panel.Repeaters(address - 17)->GetFirmware(0);
        return f->Version().AsString();
    };
    std::map<uint8_t, QString> versionBefore;
    std::map<uint8_t, QString> versionHeld;
    for (size_t b = 0; b < kBoardAddresses.size(); ++b) {
        const uint8_t address = kBoardAddresses[b];
        QByteArray v(29, 0);
        v[0] = char(address == '>' ? 0x04 : 0);
        v[1] = char(b + 1);
        v[2] = char(rig.Pick(0, 30));
        v[3] = char(rig.Pick(0, 30));
        rig.line.versions[PayloadKey(QByteArray(1, char(address)))] = v;
        versionBefore[address] = shown(address);
        versionHeld[address] = QStringLiteral("%1.%2.%3.0").arg(int(v[1])).arg(int(v[2])).arg(int(v[3]));
    }
    panel.ResetDaylightSavingTimeTable(0, 2030 + rig.Pick(0, 40));
    const QByteArray dstHeld[2] = {EncodeDaylightSavingPages(panel, 0), EncodeDaylightSavingPages(panel, 1)};
    for (int p = 0; p < 2; ++p)
        rig.line.pages[PageKey(kDaylightPageKind, uint8_t(p), 0)] = dstHeld[p];
    panel.ResetDaylightSavingTimeTable(0, 2000);
    const QByteArray dstBefore[2] = {EncodeDaylightSavingPages(panel, 0), EncodeDaylightSavingPages(panel, 1)};
    const QByteArray code = QByteArrayLiteral("58314");
    rig.line.commandCode = code;

    bool allOk = true;
    EmmErrorCode error = mmeNONE;
    // The versions.
    rig.line.BeginOperation();
    int from = rig.line.RequestCount();
    bool ok = rig.mm.ReadVersioniTotale(error, false);
    rig.channel.Close();
    allOk = allOk && ok;
    int to = rig.line.RequestCount();
    for (size_t b = 0; b < kBoardAddresses.size(); ++b) {
        const uint8_t address = kBoardAddresses[b];
        const QString now = shown(address);
        if (now == versionHeld[address] || (!ok && now == versionBefore[address]))
            continue;
        // Decided by the last read of that board before the next board's first.
        const uint32_t key = PayloadKey(QByteArray(1, char(address)));
        int until = to;
        for (int r = from; b + 1 < kBoardAddresses.size() && r < to; ++r)
            if (rig.line.requests[size_t(r)].word == kReadVersion &&
                rig.line.requests[size_t(r)].key == PayloadKey(QByteArray(1, char(kBoardAddresses[b + 1])))) {
                until = r;
                break;
            }
        const auto [r0, r1] = rig.line.LastTwo(kReadVersion, key, from, until);
        (rig.line.CopyAndLossResidual(r1) ? outcome.residual : outcome.wrong)
            << rig.name + QStringLiteral(": board %1 shows version %2, read %3").arg(address).arg(now, ok ? "ok" : "failed");
    }
    // The daylight-saving table.
    rig.line.BeginOperation();
    from = rig.line.RequestCount();
    ok = rig.mm.ReadTabellaOraLegale(error, true);
    rig.channel.Close();
    allOk = allOk && ok;
    for (int p = 0; p < 2; ++p) {
        const QByteArray now = EncodeDaylightSavingPages(panel, p);
        if (now == dstHeld[p] || (!ok && now == dstBefore[p]))
            continue;
        rig.Judge(outcome, QStringLiteral("daylight-saving page %1 read wrong, read %2").arg(p).arg(ok ? "ok" : "failed"),
                  kReadParameters, PageKey(kDaylightPageKind, uint8_t(p), 0), from, rig.line.RequestCount());
    }
    // The commands: disable a zone; enable another and a keypad command, both with a wrong
    // code; disable a third zone.
    const QByteArray wrongCode = QByteArrayLiteral("11111");
    const int zones[4] = {rig.Pick(1, 20), rig.Pick(21, 40), 0, rig.Pick(41, 60)};
    for (int c = 0; c < 4; ++c) {
        rig.line.BeginOperation();
        from = rig.line.RequestCount();
        const bool refused = c == 1 || c == 2;
        ok = c == 2 ? rig.mm.SendKeypadCommand(0, wrongCode, error, true)
                    : rig.mm.SendEnaDisabZoneCommand(c == 1, refused ? wrongCode : code, uint16_t(zones[c]), error, true);
        rig.channel.Close();
        allOk = allOk && (ok || refused); // a refused command fails as it should
        if (!ok)
            continue;
        to = rig.line.RequestCount();
        int sent = -1;
        for (int r = from; r < to; ++r)
            if (rig.line.requests[size_t(r)].word == kRtAction || rig.line.requests[size_t(r)].word == kKeypadCommand)
                sent = r;
        const bool carried = sent >= 0 && std::find(rig.line.actions.begin(), rig.line.actions.end(),
                                                    rig.line.requests[size_t(sent)].payload) != rig.line.actions.end();
        if (carried)
            continue;
        (rig.line.CopyAndLossResidual(sent) ? outcome.residual : outcome.wrong)
            << rig.name + (c == 2 ? QStringLiteral(": a keypad command the panel refused reported done")
                                  : QStringLiteral(": %1 zone %2 reported done, not carried out")
                                        .arg(c == 1 ? "enabling" : "disabling")
                                        .arg(zones[c]));
    }
    return allOk;
}

void RunSchedule(unsigned seed, const SScheduleKind &kind, SOutcome &outcome)
{
    const qsizetype wrongBefore = outcome.wrong.size();
    SRig rig(seed, kind);
    bool ok = true;
    switch (kind.shape) {
    case EShape::Zones:
    case EShape::AllZones: {
        const int zones = kind.shape == EShape::Zones ? kZonesPerRound : test::TTestZRPanel::kZones;
        if (kind.clean == 6) {
            // Read all alone, of the pages the panel holds: the copy and the loss are in it.
            NameZones(rig.panel, rig, zones, kind.alike, QStringLiteral("held"));
            for (int z = 1; z <= zones; ++z)
                rig.line.pages[ZoneKey(z)] = EncodeZonePage(rig.panel, z);
        } else {
            ok = SendAll(rig, kind, zones, false, 0, outcome);
        }
        ok = ReadAll(rig, kind, zones, outcome) && ok;
        break;
    }
    case EShape::SinglePages:
        ok = SendAll(rig, kind, 8, true, 0, outcome);
        ok = ReadAll(rig, kind, 8, outcome) && ok;
        break;
    case EShape::BoardHold:
        ok = SendAll(rig, kind, 12, false, rig.Pick(1, 3), outcome);
        break;
    case EShape::Log: ok = ReadLog(rig, outcome); break;
    case EShape::Status: ok = ReadStatus(rig, kind, outcome); break;
    case EShape::SentAgain: ok = SendAgain(rig, kind, outcome); break;
    case EShape::DecidingReads: ok = DecidingReads(rig, kind, outcome); break;
    case EShape::Window: ok = WindowOperations(rig, outcome); break;
    }
    ++outcome.schedules;
    outcome.wrongSchedules += outcome.wrong.size() > wrongBefore ? 1 : 0;
    (ok ? outcome.ok : outcome.failed) += 1;
    outcome.faults += rig.line.faults;
    outcome.copies += rig.line.copies;
    outcome.doubledReads += rig.line.doubledReads;
    outcome.requests += rig.line.RequestCount();
    outcome.lateInFlightMax = std::max(outcome.lateInFlightMax, rig.line.lateInFlightMax);
    outcome.turnaroundLoUs = std::min(outcome.turnaroundLoUs, rig.line.turnaroundLoUs);
    outcome.turnaroundHiUs = std::max(outcome.turnaroundHiUs, rig.line.turnaroundHiUs);
}

// ZRC_LINE_MODEL_SCHEDULES sets the number of schedules of each kind.
int SchedulesPerKind()
{
    const int asked = qEnvironmentVariableIntValue("ZRC_LINE_MODEL_SCHEDULES");
    return asked > 0 ? asked : 300;
}

// Runs every kind at the schedule count, prints its figures and fails on any wrong outcome
// outside the stated residual. ZRC_LINE_MODEL_KIND runs only the kind of that name.
void RunKinds(const std::vector<SScheduleKind> &kinds)
{
    const auto started = std::chrono::steady_clock::now();
    const int perKind = SchedulesPerKind();
    const QString only = qEnvironmentVariable("ZRC_LINE_MODEL_KIND");
    SOutcome total;
    for (const SScheduleKind &kind : kinds) {
        if (!only.isEmpty() && QLatin1String(kind.name) != only)
            continue;
        SOutcome outcome;
        for (int s = 1; s <= perKind; ++s)
            RunSchedule(unsigned(s), kind, outcome);
        std::printf("line model, %s: %d schedules, %d faults, %d copies, %d reads of two frames or more, %lld "
                    "requests, up to %d late answers in flight, panels answering in %.2f to %.1f ms; ok %d, failed %d, residual %lld, wrong %lld in %d "
                    "schedules\n",
                    kind.name, outcome.schedules, outcome.faults, outcome.copies, outcome.doubledReads, outcome.requests,
                    outcome.lateInFlightMax, double(outcome.turnaroundLoUs) / 1000,
                    double(outcome.turnaroundHiUs) / 1000, outcome.ok, outcome.failed,
                    (long long)outcome.residual.size(), (long long)outcome.wrong.size(), outcome.wrongSchedules);
        for (const QString &r : outcome.residual.mid(0, 3))
            std::printf("  residual: %s\n", qPrintable(r));
        total.wrong += outcome.wrong;
        total.schedules += outcome.schedules;
        if (kind.burstMax >= 2 && kind.shape == EShape::Zones) {
            EXPECT_GE(outcome.lateInFlightMax, 2) << kind.name;
        }
    }
    std::printf("line model: %d schedules, %lld wrong outside the residual, %lld ms\n", total.schedules,
                (long long)total.wrong.size(),
                (long long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                 started)
                    .count());
    EXPECT_EQ(total.wrong.mid(0, 40).join(QLatin1Char('\n')).toStdString(), "");
}

constexpr int P = kPacedUsPerByte;

} // namespace

TEST(LineModel, NoScheduleOfWhatALineDoesStoresOrCountsAWrongPageOutsideTheStatedResidual)
{
    RunKinds({
        {"zones, out of order", EShape::Zones, false, 8, 0, 40, 0, 3, 0},
        {"zones, in order", EShape::Zones, true, 8, 0, 40, 0, 3, 0},
        {"zones, paced", EShape::Zones, false, 8, 0, 40, 0, 3, P},
        {"zones, alike, faults often", EShape::Zones, false, 4, 0, 10, 0, 1, 0},
        {"zones, alike, faults often, paced", EShape::Zones, false, 4, 0, 10, 0, 1, P},
        {"bursts of 2 to 5", EShape::Zones, false, 20, 5, 30, 0, 2, 0},
        {"bursts of 2 to 5, paced", EShape::Zones, false, 20, 5, 30, 0, 2, P},
        {"bursts of 2 to 5 in order, paced", EShape::Zones, true, 20, 5, 30, 0, 2, P},
        {"single pages and read-backs", EShape::SinglePages, false, 6, 0, 20, 0, 2, 0},
        {"single pages and read-backs, paced", EShape::SinglePages, false, 6, 0, 20, 0, 2, P},
        {"board page held in send all", EShape::BoardHold, false, 4, 3, 10, 0, 2, 0},
        {"board page held in send all, paced", EShape::BoardHold, false, 4, 3, 10, 0, 2, P},
        {"log", EShape::Log, false, 5, 3, 15, 0, 1, 0},
        {"log, paced", EShape::Log, false, 5, 3, 15, 0, 1, P},
    });
}

// The same judge over lines that had no fault up to one copy: the schedules a shift starts on a
// line trusted so far (kept apart from the faulty lines above so that each run stays short).
TEST(LineModel, NoScheduleOfOneCopyOnALineTrustedSoFarStoresOrCountsAWrongPageOutsideTheStatedResidual)
{
    RunKinds({
        {"one copy on a clean line", EShape::Zones, false, 15, 0, 3, 1, 3, 0},
        {"one copy on a clean line, paced", EShape::Zones, false, 15, 0, 3, 1, 3, P},
        {"one copy on a clean line, in order, paced", EShape::Zones, true, 15, 0, 3, 1, 3, P},
        {"one copy on a clean line, all zones", EShape::AllZones, false, 15, 0, 3, 1, 3, 0},
        {"one copy on a clean line, all zones, paced", EShape::AllZones, false, 15, 0, 3, 1, 3, P},
        {"one copy in place of a late answer, all zones", EShape::AllZones, false, 15, 0, 3, 3, 3, 0},
        {"one copy on a clean line, single pages", EShape::SinglePages, false, 15, 0, 3, 1, 3, 0},
        {"one copy on a clean line, log", EShape::Log, false, 15, 0, 3, 1, 1, 0},
        {"a copy and a loss on a clean line", EShape::Zones, false, 15, 0, 3, 2, 3, 0},
        {"a copy and a loss on a clean line, paced", EShape::Zones, false, 15, 0, 3, 2, 3, P},
        {"one copy right behind its answer, a port reading late", EShape::Zones, false, 15, 0, 3, 4, 3, 0},
        {"one copy in the read of the answer it displaces, paced", EShape::Zones, false, 15, 0, 3, 5, 3, P},
        {"a copy and a loss further apart than an interval, paced", EShape::AllZones, false, 15, 0, 3, 6, 3, P},
        {"zones sent again", EShape::SentAgain, false, 6, 0, 15, 0, 3, 0},
        {"one copy on a read that decides a write", EShape::DecidingReads, false, 15, 0, 3, 7, 3, 0},
    });
}

// The window's operations outside the transfers, with one copy on a clean line: the versions of
// every board (all read with the check's own command word), the daylight-saving table, commands
// the panel refuses. Without a check after each answer taken on trust, or with a command's
// acknowledgement not compared with its request, a copy shifts a board's version onto the next
// board, page 0 of the table onto page 1, or a zone's acknowledgement onto a refused command.
TEST(LineModel, NoScheduleOfTheWindowsOwnOperationsShowsAnAnswerNotItsOwn)
{
    RunKinds({
        {"one copy among the window's operations, paced", EShape::Window, false, 15, 0, 3, 7, 3, P},
    });
}

// Apart, so that an engine that stops on a status read does not take the other kinds with it.
TEST(LineModel, NoScheduleTakesAZoneGroupsStatusFromAnotherGroup)
{
    RunKinds({
        {"zone status", EShape::Status, false, 5, 3, 15, 0, 2, 0},
        {"zone status, paced", EShape::Status, false, 5, 3, 15, 0, 2, P},
    });
}

namespace {

// A rig for a replay: the line runs the script and nothing else.
SScheduleKind ReplayKind(const char *name, int usPerByte)
{
    return {name, EShape::Zones, false, 1, 0, 0, 0, 1000, usPerByte};
}

SFault Copied(long long behindUs, long long delayUs = 0)
{
    SFault f;
    f.copyBehindUs = behindUs;
    f.delayUs = delayUs;
    return f;
}

SFault Of(SFault::Kind kind, long long delayUs = 0)
{
    SFault f;
    f.kind = kind;
    f.delayUs = delayUs;
    return f;
}

// Noise just before the answer, in the same receive.
SFault NoiseBefore()
{
    SFault f;
    f.noise = 1;
    return f;
}

// The versions check of the test panel, at its address.
const uint32_t kCheckKey = PayloadKey(QByteArrayLiteral(">"));

// What the line does to the n-th request of a word and key.
struct SScripted
{
    uint16_t word;
    uint32_t key;
    int occurrence;
    SFault fault;
};

// The line runs the script and nothing else, its panel answering every request in turnaroundUs.
void Script(SRig &rig, const std::vector<SScripted> &faults, long long turnaroundUs = 500)
{
    rig.line.script.emplace();
    for (const SScripted &f : faults)
        (*rig.line.script)[{f.word, f.key, f.occurrence}] = f.fault;
    rig.line.turnaroundLoUs = turnaroundUs;
    rig.line.turnaroundHiUs = turnaroundUs;
}

// The panel holds zones 1..zones, each page other than the rest.
void HoldZones(SRig &rig, int zones)
{
    for (int z = 1; z <= zones; ++z) {
        rig.panel.Zone(z - 1)->setName(QStringLiteral("held %1").arg(z));
        rig.line.pages[ZoneKey(z)] = EncodeZonePage(rig.panel, z);
    }
}

} // namespace

// A silent zone write, one PSTN board page (held, never read back) in the same send all, zone
// 2's acknowledgement copied 3 ms behind itself and zone 3's request lost: the copy stands in
// for zone 3's acknowledgement. The hold must not end the doubt: the zones written after it are
// read back after the writing end, zone 3 is written again, and send all ends ok. Taken on trust
// instead, they would be taken again at the checkpoint after the writing end, with the board
// page among them, which cannot be read back: the send would fail.
TEST(LineModelReplay, ABoardPageHeldInSendAllKeepsTheDoubtSoALostZoneWriteIsWrittenAgainAndTheSendEndsOk)
{
    for (const int usPerByte : {0, kPacedUsPerByte}) {
        SRig rig(1, ReplayKind(usPerByte ? "held board page, paced" : "held board page", usPerByte));
        Script(rig, {{kWriteBlockPage, ZoneKey(1), 1, Of(SFault::Silent)},
                     {kWriteBlockPage, ZoneKey(2), 1, Copied(3000)},
                     {kWriteBlockPage, ZoneKey(3), 1, Of(SFault::Lost)}});
        SOutcome outcome;
        const bool ok = SendAll(rig, ReplayKind("", usPerByte), 4, false, 1, outcome);
        std::printf("%s: send all %s, zone 3 %s\n", qPrintable(rig.name), ok ? "ok" : "failed",
                    rig.line.pages[ZoneKey(3)] == EncodeZonePage(rig.panel, 3) ? "written" : "not written");
        EXPECT_TRUE(ok) << rig.name.toStdString();
        EXPECT_EQ((outcome.wrong + outcome.residual).join(QLatin1Char('\n')).toStdString(), "") << rig.name.toStdString();
    }
}

// Zones 1-4 read in one read all: zone 1's first read silent; zone 2's first answer copied 5 ms
// behind; its second answered 300 ms late with a copy 10 ms behind it; zone 3's reads 400 ms
// and 200 ms late. Every delay is inside the time-out, and nothing tells the copies apart on a
// paced line or an unpaced one: zone 3's two reads take zone 2's late answer and its copy, and
// agree on zone 2's page. That is the residual the engine states (after a fault, a pair whose
// reads both take the same bytes, not that page's answer); anything wrong outside it fails.
TEST(LineModelReplay, AfterAFaultACopyAndTheAnswerItDisplacedLeaveNoWrongPageButTheStatedPairOnAnyLine)
{
    for (const int usPerByte : {kPacedUsPerByte, 0}) {
        SRig rig(1, ReplayKind(usPerByte ? "copy and displaced answer, paced" : "copy and displaced answer", usPerByte));
        Script(rig, {{kReadParameters, ZoneKey(1), 1, Of(SFault::Silent)},
                     {kReadParameters, ZoneKey(2), 1, Copied(5000)},
                     {kReadParameters, ZoneKey(2), 2, Copied(10000, 300000)},
                     {kReadParameters, ZoneKey(3), 1, Of(SFault::None, 400000)},
                     {kReadParameters, ZoneKey(3), 2, Of(SFault::None, 200000)}});
        HoldZones(rig, 4);
        SOutcome outcome;
        const bool ok = ReadAll(rig, ReplayKind("", usPerByte), 4, outcome);
        std::printf("%s: read all %s; residual: %s\n", qPrintable(rig.name), ok ? "ok" : "failed",
                    qPrintable(outcome.residual.join(QStringLiteral("; "))));
        EXPECT_EQ(outcome.wrong.join(QLatin1Char('\n')).toStdString(), "") << rig.name.toStdString();
    }
}

// One copy on a line with no fault before it, from a panel that takes 100 ms over every
// answer, longer than a page and its answer take to cross at 115200 Bd: the copy comes 40 ms
// behind its answer and lands on the next request in place of its answer, and every answer
// after it one request late. The checkpoint before the operation reports hears the answer still
// owed: what was taken since the last checkpoint is taken again, confirmed, and every page ends
// right, on a paced line as on an unpaced one. What the engine states it leaves, and the model
// must classify so:
// - a copied acknowledgement that stands in for the next write, lost on its way, leaves nothing
//   owed on the line: nothing tells it from that write's own acknowledgement from a panel that
//   took 40 ms over it, and the page stays unwritten;
// - from a panel that answers in 2 ms but takes 500 ms over zone 2's read (within the time-out)
//   and answers the zones after it meanwhile, a copy of zone 1's answer 100 ms behind it takes
//   zone 2's place: zone 2's own answer comes only after the check before read all reports has
//   stopped listening, and zone 2 ends with zone 1's page.
// Noise just before the check's answer is a fault the check sees, as in any other try: the
// copy paired with a lost write is then taken again and the page written after all.
TEST(LineModelReplay, OneCopyOnACleanLineEndsRightUnlessItStandsInForALostWriteOrAnOvertakenSlowAnswer)
{
    struct SCase
    {
        const char *name;
        bool send;
        long long turnaroundUs;
        std::vector<SScripted> script;
        const char *residual;
    };
    const SCase cases[] = {
        {"a page's answer copied 40 ms behind", false, 100000, {{kReadParameters, ZoneKey(2), 1, Copied(40000)}}, ""},
        {"a write's acknowledgement copied 40 ms behind",
         true,
         100000,
         {{kWriteBlockPage, ZoneKey(2), 1, Copied(40000)}},
         ""},
        {"a write's acknowledgement copied 40 ms behind, the next write lost",
         true,
         100000,
         {{kWriteBlockPage, ZoneKey(2), 1, Copied(40000)}, {kWriteBlockPage, ZoneKey(3), 1, Of(SFault::Lost)}},
         "zone 3 not written after send all ok"},
        {"a write's acknowledgement copied 40 ms behind, the next write lost, noise before the check's answer",
         true,
         100000,
         {{kWriteBlockPage, ZoneKey(2), 1, Copied(40000)},
          {kWriteBlockPage, ZoneKey(3), 1, Of(SFault::Lost)},
          {kReadVersion, kCheckKey, 1, NoiseBefore()}},
         ""},
        {"a page's answer copied 100 ms behind, the next one 500 ms slow",
         false,
         2000,
         {{kReadParameters, ZoneKey(1), 1, Copied(100000)}, {kReadParameters, ZoneKey(2), 1, Of(SFault::None, 500000)}},
         "zone 2 read wrong, read all ok"},
    };
    for (const SCase &c : cases) {
        for (const int usPerByte : {kPacedUsPerByte, 0}) {
            const SScheduleKind kind = ReplayKind(c.name, usPerByte);
            SRig rig(1, kind);
            Script(rig, c.script, c.turnaroundUs);
            HoldZones(rig, 8);
            SOutcome outcome;
            const bool ok = c.send ? SendAll(rig, kind, 8, false, 0, outcome) : ReadAll(rig, kind, 8, outcome);
            const std::string line = rig.name.toStdString() + (usPerByte ? ", paced" : ", unpaced");
            std::printf("%s: %s\n", line.c_str(), ok ? "ok" : "failed");
            EXPECT_EQ(outcome.wrong.join(QLatin1Char('\n')).toStdString(), "") << line;
            EXPECT_EQ(outcome.residual.join(QLatin1Char('\n')).toStdString(),
                      *c.residual ? rig.name.toStdString() + ": " + c.residual : std::string())
                << line;
        }
    }
}

// After a fault, "disable zone 3" has its acknowledgement copied 40 ms behind it and the request
// "disable zone 4" is lost: the copy must not stand in for zone 4's acknowledgement. Each command
// reported done was carried out by the panel.
TEST(LineModelReplay, InDoubtACopiedCommandAcknowledgementNeverReportsALostCommandDone)
{
    const QByteArray code = QByteArrayLiteral("58314");
    const uint32_t disable = PayloadKey(QByteArray(1, 2) + code);
    for (const int usPerByte : {kPacedUsPerByte, 0}) {
        SRig rig(1, ReplayKind(usPerByte ? "commands in doubt, paced" : "commands in doubt", usPerByte));
        Script(rig, {{kReadParameters, ZoneKey(1), 1, Of(SFault::Silent)},
                     {kRtAction, disable, 1, Copied(40000)},
                     {kRtAction, disable, 2, Of(SFault::Lost)}},
               100000);
        HoldZones(rig, 1);
        EmmErrorCode error = mmeNONE;
        ASSERT_TRUE(rig.mm.ReadZona(1, error, false)) << rig.name.toStdString();
        for (const uint16_t zone : {3, 4}) {
            const bool ok = rig.mm.SendEnaDisabZoneCommand(false, code, zone, error, false);
            const QByteArray target = QByteArray(1, char(Param1Of(zone))) + char(Param2Of(zone));
            const bool carried = std::any_of(rig.line.actions.begin(), rig.line.actions.end(),
                                             [&](const QByteArray &a) { return a.mid(7, 2) == target; });
            std::printf("%s: disable zone %d %s, %s\n", qPrintable(rig.name), zone, ok ? "done" : "failed",
                        carried ? "carried out" : "not carried out");
            EXPECT_TRUE(!ok || carried) << rig.name.toStdString() << ": zone " << zone;
        }
    }
}

// A panel that takes 100 ms over every answer, on a line with no fault before: zone 2's answer
// comes again 40 ms behind itself and every read after it takes the answer of the read before.
// The checkpoint before read all reports hears the answer still owed, and the zones are read
// again, confirmed; but zone 1 is never answered again, and read all fails on it. Zones 3 to 6
// still hold the pages they took on trust, each the page of the zone before: a read all that
// fails must leave in the model only pages the panel holds there, or what the model held.
TEST(LineModelReplay, AReadAllThatFailsBeforeItsPagesTakenOnTrustAreTakenAgainLeavesNoneOfThemWrong)
{
    for (const int usPerByte : {kPacedUsPerByte, 0}) {
        SRig rig(1,
                 ReplayKind(usPerByte ? "failed while taking again, paced" : "failed while taking again", usPerByte));
        std::vector<SScripted> script = {{kReadParameters, ZoneKey(2), 1, Copied(40000)}};
        for (int n = 2; n <= 40; ++n)
            script.push_back({kReadParameters, ZoneKey(1), n, Of(SFault::Silent)});
        Script(rig, script, 100000);
        HoldZones(rig, 6);
        SOutcome outcome;
        const bool ok = ReadAll(rig, ReplayKind("", usPerByte), 6, outcome);
        std::printf("%s: read all %s\n", qPrintable(rig.name), ok ? "ok" : "failed");
        EXPECT_EQ((outcome.wrong + outcome.residual).join(QLatin1Char('\n')).toStdString(), "")
            << rig.name.toStdString();
    }
}

// The log read, whose "next page" moves the panel's cursor and is never asked twice blind. What
// a read leaves must be the panel's log, in order, also when it fails (the log page shows what
// was read):
// - after a first page that goes unanswered (answers are in doubt from there on), a read of the
//   page under the cursor is answered with the panel's error frame, and a copy of that frame
//   lands 110 ms behind it on the next "next page", whose own answer the panel gives 200 ms
//   late: the copy does not show that the cursor stayed, so the page under it is read, and no
//   page is skipped;
// - on a clean line, from a panel that takes 100 ms over every answer, the second page's
//   answer comes again 40 ms behind itself and every page after it is taken on trust one
//   request late; then the panel falls silent, and the read fails before any check: the pages
//   taken on trust were never shown in step, and none of them is left in the log.
TEST(LineModelReplay, ALogReadSkipsNoPageOnACopiedErrorFrameAndAFailedOneLeavesNoPageTakenOnTrust)
{
    struct SCase
    {
        const char *name;
        long long turnaroundUs;
        bool fails;
    };
    const SCase cases[] = {
        {"a copied error frame on a next page, in doubt", 500, false},
        {"a read that fails after pages shifted on trust", 100000, true},
    };
    for (const SCase &c : cases) {
        for (const int usPerByte : {kPacedUsPerByte, 0}) {
            SRig rig(1, ReplayKind(c.name, usPerByte));
            const auto logKey = [&rig](uint8_t byte) {
                return PayloadKey(QByteArray(1, char(rig.panel.PanelAddress())) + char(byte) + char(0));
            };
            std::vector<SScripted> script;
            if (c.fails) {
                script.push_back({kReadLog, logKey(0x55), 1, Copied(40000)});
                for (int n = 3; n <= 40; ++n)
                    script.push_back({kReadLog, logKey(0x55), n, Of(SFault::Silent)});
                for (int n = 1; n <= 40; ++n)
                    script.push_back({kReadLog, logKey(0xFF), n, Of(SFault::Silent)});
            } else {
                SFault refused = Of(SFault::ErrorReply);
                refused.copyBehindUs = 110000;
                script = {{kReadLog, logKey(0x00), 1, Of(SFault::Silent)},
                          {kReadLog, logKey(0xFF), 2, refused},
                          {kReadLog, logKey(0x55), 2, Of(SFault::None, 200000)}};
            }
            Script(rig, script, c.turnaroundUs);
            SOutcome outcome;
            const bool ok = ReadLog(rig, outcome);
            const std::string line = rig.name.toStdString() + (usPerByte ? ", paced" : ", unpaced");
            std::printf("%s: log read %s, %d entries held\n", line.c_str(), ok ? "ok" : "failed",
                        int(rig.panel.PanelLog().size()));
            EXPECT_EQ(ok, !c.fails) << line;
            EXPECT_EQ((outcome.wrong + outcome.residual).join(QLatin1Char('\n')).toStdString(), "") << line;
        }
    }
}

// A clean line, a panel that answers in 10 ms and a log of five pages: the fourth page's answer
// comes again 24 ms behind itself and takes the fifth page's place, whose answer the panel gives
// 661 ms late while it answers the "next page" after it (the end of the log) first. The check
// before the read reports stops listening long before that answer comes: the fifth page holds
// the fourth's entries. That is the residual the engine states (a copy in place of an answer
// sent later than the slowest of its kind while later requests are answered first, coming only
// after the check). Noise before the check's answer is a line that misbehaves: the check fails,
// the log is read again, and it ends right.
TEST(LineModelReplay, ACopyInPlaceOfAnOvertakenSlowLogPageIsTheStatedResidualUnlessNoiseFailsTheCheck)
{
    for (const int noise : {0, 1}) {
        SRig rig(1, ReplayKind(noise ? "overtaken slow log page, noise before the check" : "overtaken slow log page", 0));
        const QByteArray address(1, char(rig.panel.PanelAddress()));
        const uint32_t next = PayloadKey(address + char(0x55) + char(0));
        SFault check;
        check.noise = noise;
        Script(rig,
               {{kReadLog, next, 3, Copied(24000)},
                {kReadLog, next, 4, Of(SFault::None, 661000)},
                {kReadVersion, PayloadKey(address), 1, check}},
               10000);
        SOutcome outcome;
        const bool ok = ReadLog(rig, outcome);
        std::printf("%s: log read %s\n", qPrintable(rig.name), ok ? "ok" : "failed");
        EXPECT_TRUE(ok) << rig.name.toStdString();
        EXPECT_EQ(outcome.wrong.join(QLatin1Char('\n')).toStdString(), "") << rig.name.toStdString();
        EXPECT_EQ(outcome.residual.join(QLatin1Char('\n')).toStdString(),
                  noise ? std::string() : rig.name.toStdString() + ": log entry 33 is 25, log read ok");
    }
}

// A drawn schedule of the log kind: after a first page that goes unanswered, late answers and
// copies of the first page make a pair of reads agree on it after a "next page", which the
// engine takes as a "next page" that never reached the panel: it asks the next page again, and
// a copy of the second page's answer stands in for it, so the page skipped shows only at the
// third. That is the stated pair (two reads that both take frames with the same bytes, not that
// page's answer, which in the log may stand for the page under the cursor and skip one).
TEST(LineModelReplay, APairThatStandsForThePageUnderTheCursorSkipsOneLogPageAsStated)
{
    for (const int usPerByte : {0, kPacedUsPerByte}) {
        const SScheduleKind kind{usPerByte ? "log, paced" : "log", EShape::Log, false, 5, 3, 15, 0, 1, usPerByte};
        SOutcome outcome;
        RunSchedule(433, kind, outcome);
        EXPECT_EQ(outcome.wrong.join(QLatin1Char('\n')).toStdString(), "") << kind.name;
        EXPECT_EQ(outcome.residual.join(QLatin1Char('\n')).toStdString(),
                  std::string(kind.name) + ":433: log entry 17 is 25, log read ok");
    }
}

// A drawn schedule of a copy and a loss: send all ends in doubt after its faults, and the doubt
// ends with the port closed. Read all then starts by bringing the line in step, whose check
// times out (its answer 1.1 s late) and passes at the second try. The check that failed is a
// fault inside read all: its pages are read twice from there on, so a copy of zone 8's answer
// that stands in for zone 9's lost one is caught, and read all ends right.
TEST(LineModelReplay, ACheckThatFailsWhileBringingTheLineInStepLeavesReadAllInDoubt)
{
    for (const int usPerByte : {0, kPacedUsPerByte}) {
        const SScheduleKind kind{usPerByte ? "a copy and a loss on a clean line, paced" : "a copy and a loss on a clean line",
                                 EShape::Zones, false, 15, 0, 3, 2, 3, usPerByte};
        SOutcome outcome;
        RunSchedule(1390, kind, outcome);
        EXPECT_EQ(outcome.wrong.join(QLatin1Char('\n')).toStdString(), "") << kind.name;
    }
}

// The stated residual, on schedules the model's classifier once judged wrong:
// - a copy and a loss on a clean line while another answer is owed at the check: the line
//   holds zone 3's acknowledgement (in two pieces, 850 ms apart) behind a copy of zone 1's, so
//   that it comes after the answers of later requests and after the check before send all
//   reports; zone 3's write took a copy of zone 2's acknowledgement in its place (the panel
//   took the write), and zone 5's copied acknowledgement stands in for zone 6's lost write. An
//   answer the line holds back is as late to the program as one the panel sends late;
// - a pair after a fault: a send all of two zones whose first write goes unanswered reads the
//   zones back, zone 1 last, and the read all that follows, still in doubt, reads zone 1 first.
//   Its two reads take copies of zone 2's two read-backs (650 and 520 ms behind them), and zone
//   2's two reads the answers these copies displaced: zone 1 ends with zone 2's page and zone 2
//   with zone 1's. That zone 1's first read differs from the send all's last read of it is no
//   fault the engine sees: it compares the reads of one page inside one read, not across two.
TEST(LineModelReplay, AnAnswerTheLineHoldsBackOrAReadOfAnEarlierOperationLeavesTheStatedResidual)
{
    for (const int usPerByte : {kPacedUsPerByte, 0}) {
        {
            SRig rig(1, ReplayKind("held back by the line", usPerByte));
            SFault split;
            split.splitGapUs = 850000;
            Script(rig,
                   {{kWriteBlockPage, ZoneKey(1), 1, Copied(400000)},
                    {kWriteBlockPage, ZoneKey(2), 1, Copied(3000)},
                    {kWriteBlockPage, ZoneKey(3), 1, split},
                    {kWriteBlockPage, ZoneKey(5), 1, Copied(3000)},
                    {kWriteBlockPage, ZoneKey(6), 1, Of(SFault::Lost)}},
                   20000);
            HoldZones(rig, 8);
            SOutcome outcome;
            const bool ok = SendAll(rig, ReplayKind("", usPerByte), 8, false, 0, outcome);
            const std::string line = rig.name.toStdString() + (usPerByte ? ", paced" : ", unpaced");
            std::printf("%s: send all %s\n", line.c_str(), ok ? "ok" : "failed");
            EXPECT_EQ(outcome.wrong.join(QLatin1Char('\n')).toStdString(), "") << line;
            EXPECT_EQ(outcome.residual.join(QLatin1Char('\n')).toStdString(),
                      rig.name.toStdString() + ": zone 6 not written after send all ok")
                << line;
        }
        {
            SRig rig(1, ReplayKind("a pair after an earlier operation", usPerByte));
            Script(rig,
                   {{kWriteBlockPage, ZoneKey(1), 1, Of(SFault::Silent)},
                    {kReadParameters, ZoneKey(2), 1, Copied(650000)},
                    {kReadParameters, ZoneKey(2), 2, Copied(520000)}},
                   200000);
            HoldZones(rig, 2);
            SOutcome outcome;
            SendAll(rig, ReplayKind("", usPerByte), 2, false, 0, outcome);
            const bool ok = ReadAll(rig, ReplayKind("", usPerByte), 2, outcome);
            const std::string line = rig.name.toStdString() + (usPerByte ? ", paced" : ", unpaced");
            std::printf("%s: read all %s\n", line.c_str(), ok ? "ok" : "failed");
            EXPECT_EQ(outcome.wrong.join(QLatin1Char('\n')).toStdString(), "") << line;
            EXPECT_EQ(outcome.residual.join(QLatin1Char('\n')).toStdString(),
                      rig.name.toStdString() + ": zone 1 read wrong, read all ok\n" + rig.name.toStdString() +
                          ": zone 2 read wrong, read all ok")
                << line;
        }
    }
}

// Zone-group status reads of the poll cycle, two groups a round, three rounds, on a line with no
// fault the engine could see: group 2's second answer comes again 545 ms behind itself, and the
// third read of group 1 after it is answered by nothing else. The copy is taken for group 1 and
// the line stays in step; no check follows the poll's reads, and none would tell it from a panel
// that took its time: group 1 shows group 2's status until the next poll, the residual the
// engine states (on a line with no fault since the last check, a copy in place of a lost answer,
// a page read as the page before it), on a paced line as on an unpaced one. A copy whose
// displaced answer still comes (group 1's answer 700 ms slow) pairs with no loss, and is never
// judged that residual.
TEST(LineModelReplay, AZoneGroupsStatusTakenFromACopyInPlaceOfALostAnswerIsTheStatedResidualOnly)
{
    struct SCase
    {
        const char *name;
        SFault third; // what the line does to group 1's third read
        const char *residual;
    };
    const SCase cases[] = {
        {"group 1's answer lost", Of(SFault::Silent), "zone 2's status taken wrong, round 3, read ok"},
        {"group 1's answer 700 ms slow", Of(SFault::None, 700000), ""},
    };
    for (const SCase &c : cases) {
        for (const int usPerByte : {0, kPacedUsPerByte}) {
            const SScheduleKind kind = ReplayKind(c.name, usPerByte);
            SRig rig(1, kind);
            const auto group = [&rig](int g) {
                return PayloadKey(QByteArray(1, char(rig.panel.PanelAddress())) + char(g));
            };
            Script(rig, {{kRtZone, group(1), 2, Copied(545000)}, {kRtZone, group(0), 3, c.third}}, 20000);
            SOutcome outcome;
            const bool ok = ReadStatus(rig, kind, outcome);
            const std::string line = rig.name.toStdString() + (usPerByte ? ", paced" : ", unpaced");
            std::printf("%s: %s; residual: %s\n", line.c_str(), ok ? "ok" : "failed",
                        qPrintable(outcome.residual.join(QStringLiteral("; "))));
            EXPECT_EQ(outcome.residual.join(QLatin1Char('\n')).toStdString(),
                      *c.residual ? rig.name.toStdString() + ": " + c.residual : std::string())
                << line;
            if (*c.residual) {
                EXPECT_EQ(outcome.wrong.join(QLatin1Char('\n')).toStdString(), "") << line;
            }
        }
    }
}
