#include "family/exchange/zr_message_manager.h"

#include "family/exchange/retry_safety.h"

#include "platform/byte_utils.h"
#include "platform/language_mngr.h"
#include "platform/link/communication_channel.h"
#include "platform/link/zirvander_requests.h"

#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <utility>

// What is read and written after a fault on a link whose panel answers are kept in step (a
// serial or USB port, or the IP board's pass-through port): the line brought back in step, and
// what is taken confirmed.
//
// The line. A page answer carries no address and a write's acknowledgement no content, so
// nothing in an answer tells which request it answers: only the order of events does. The
// engine sends one request at a time and waits for its answer; whatever waits in the input
// before a request leaves, before the port is closed and after it is opened again is read, never
// flushed unseen, and a whole frame there answers nothing asked (below). The panel answers a request at most once, never before it was asked; an answer
// may be lost or damaged, it may come late, even after the answers of requests sent after it (a
// busy panel, or a USB adapter's buffer, lets them overtake it), and a frame may come twice (an
// adapter, or a board that passes frames through). The lateness limit (kLatenessTimeouts times
// the panel's answer time, 6 s at the usual 1 s, on every link: a panel is as late behind the
// IP board as on a cable) bounds them: an answer, or a copy of it, that comes at all reaches
// the program within the limit after its request left. Over TCP each failed try closes the
// connection, and the board may pass an answer that comes later on to the next connection: the
// same rule therefore holds there.
//
// In step. The line is in step when no answer of a request sent before the current one can
// still come. Then the current request's first whole frame of its own command word is its own
// answer: every earlier request has had its one answer taken or can have none any more. The
// line leaves that state on every try that ends without taking its own answer (a time-out, a
// garbled, cut or doubled frame, a frame of another command word), on a whole frame found
// waiting when a request is about to leave (it answers nothing that was asked; over TCP any
// byte), on a checkpoint that fails (below), on two reads of one page that disagree, and on a
// device page that fits no device (read all and a page's own read then take again what they
// took on trust and read that device once more before they give up). Any number of answers
// may then be on their way, in any order. Before anything else is sent,
// BringAnswersInStep listens to the line until the limit has passed since the last request
// left, dropping everything: by the limit, every answer of those requests has come or never
// will. Then it asks for the versions (nothing asked before can be answered any more), and takes the
// line as in step only when that answer is the one frame to come (waited for as long as a read
// of the link is: over TCP the board and the network add their own time). Over TCP a time-out
// costs the rest of the limit after the read time-out (nothing at the usual 5 s and 1 s beyond
// one more second), a new connection and the check.
//
// Checkpoints. A line that has shown no fault is trusted, but not for long. A copy of an answer
// that lands on the next request in place of its answer leaves no trace in what is taken, and
// when the panel takes longer over an answer than the line takes to carry the copy, every
// answer after it lands one request late, on any link and at any speed. So the line is shown in
// step at checkpoints, by a check whose answer no answer still owed can pass for: the versions,
// whose answer no page answer passes for; but the versions of the main controller, the
// repeaters and the MFI boards are all read with that command word, so while one of those may
// still be answered (one was sent since the line was last shown in step, and no request of
// another word took an answer of its own word after it, on which a shifted one would have
// landed) the check asks the panel's status, and while that may be owed too the options page;
// with all three owed it listens until the limit has passed since the last version read,
// failing on anything heard, and asks the versions. So:
// after every kCheckpointEvery requests taken
// on trust, wherever the panel takes any request (between the items of read all, between single
// pages, after the writing end of a batch, between log pages; never inside an open batch of
// block writes, nor between the steps of a bridge or an upgrade, which are single items), and
// once more before read all, send all, a batch of block writes, a single-page write, a log
// read or a page's own read of zones, devices, outputs or options reports. Inside those
// transfers the line is also shown in step before the port is closed, as an answer on its way
// would be lost with the port (over TCP, with the connection). Outside them (every other
// operation of the window: the clock, daylight-saving table and screen saver, the PSTN and
// events pages, language names, versions, the gate reads before a send, the loop's dirty level,
// single-page writes and commands) each answer taken on trust is shown in step at once, before
// it is handed to the caller's check (ExchangePanelMessage), and the port is never closed while
// one is owed its check. When that answer has the same bytes as another request's taken since
// the port was opened it may be a copy standing in for its own answer, which may still come
// however quickly the check is answered: a page or real-time read is then read again until two
// reads agree, and any other request's check listens until the time-out it was given. A check
// that fails puts the line out of step, and the answer goes the doubt path
// below (two reads that agree, a read-back, a hold before a page that cannot be read back, a
// command not known to be carried out); an answer that is none of those is asked again when a
// repeat changes nothing. Not checked there: block pages inside their open batch (the writing
// end is), the steps of a bridge or an upgrade (single items; the bridged answers name what
// they answer), the hand-over of a board's programming, a factory reset, a change of rate and
// log pages (their own scheme), the poll cycle's real-time reads (the check's quiet would leave
// the channel's last error at a time-out, shown as a lost connection; they are confirmed by two
// reads after a fault, as below), the options page read to compare the panel's role and code
// (a panel of another role does not answer the check at the model's address; the page is
// compared, never stored), nor anything on the IP board's own port. A shifted answer may be
// overtaken by the check's own (a panel or an adapter that lets a quick answer pass a slow
// one): the check then listens on until the slowest answer to a request of the last request's
// kind, in this interval and the last (shown in step), with a quarter more, has passed since
// the last request left. kCheckpointEvery is 64: the checks then cost a clean read all or send
// all of the largest panel under 5 % beyond the time its bytes take on a 115200-baud line or
// over TCP, and a failed one takes at most 64 answers again. What was taken on trust since the
// last checkpoint counts only once the next one passes. When the line has shown a fault since, or the check fails, the line is brought
// back in step as after any fault, and what was taken is taken again, confirmed: the items of
// read all are read again (two reads that agree), the pages written are read back and those
// that differ written again in a new batch, and the log is read again from its newest page (the
// cursor has passed the pages taken). A page that cannot be read back (the PSTN board's
// programming, the clock, the string images) fails its operation, naming it. A read that stops
// on a failure before what it took on trust is taken again puts those items back as the model
// held them (RunPanelTransferSteps, ReadShownInStep); a log read that fails keeps only the
// entries shown in step or confirmed (ReadLogData). A shift that a copy starts on a clean
// line thus costs at most one interval, taken again.
//
// Confirmation. From the first fault on, to the end of read all or send all whatever is held on
// the way (or, outside them, until an operation closes the port ten time-outs after the last
// fault), the line has shown that it misbehaves, and what is taken is confirmed as well:
//
// - A page is taken only when two reads of it in a row agree, with no failed try between
//   them. Reads that disagree put the line out of step: it is brought back in step and the
//   page is read again, twice. A frame taken in place of a page's own answer displaces that
//   answer, which then lands on the next read (they disagree), is found waiting when the next
//   request leaves, or makes a later check fail.
// - A page written as a single page is read back at once (by the rule above) and written again
//   while it differs. Block pages take effect at the writing end that closes their batch: they
//   are read back after it, and those that differ are written again in a new batch, closed
//   and read back again. What the panel holds decides, whatever acknowledgement was taken. A
//   block item that has failed reads nothing back: its error is reported at once.
// - The PSTN board's programming cannot be read back. Before each page of it is sent, the line
//   is given the rest of ten receive time-outs since the last fault and of the limit since the
//   last request, on the exchange clock, and what comes meanwhile is dropped; its
//   acknowledgement is then its own unless the line leaves the state during the try, which
//   fails it, as it is never sent twice. The doubt stays: what follows is confirmed as before.
// - The clock page (it runs on by itself, so a read never gives back what was written) and
//   the language string pages (only the names read back) are held the same way, before each
//   try: they may be written twice, so a fault while one is sent costs another hold and
//   another try instead of the operation.
// - Log pages, and the real-time reads of loops and zone groups (they set the dirty levels and
//   the enabled state of devices and zones), are confirmed as pages are, by two reads that
//   agree (a log page against reads of the page under the panel's cursor, as "next page" moves
//   it). The panel's own status read is not: it sets only flags shown until the next poll.
// - A command (a keypad command, the enabling or disabling of a zone or a device) has only its
//   acknowledgement and is never sent twice. It goes out only on a line just shown in step
//   (quiet up to the limit since the last request, then the versions check), and its
//   acknowledgement counts only when the line stays in step through the try: otherwise it
//   fails, saying that whether the panel carried it out is not known.
//
// Commands on a line that has shown no fault. An enable or disable's acknowledgement names its
// action, its target and the target's bytes, and one that names another is no answer (the line
// is out of step, as for a frame of another word); the PSTN board's bridge answers name the
// peripheral likewise. The keypad's acknowledgement names nothing, and one enable or disable is
// not told from another of the same target: so a command's acknowledgement counts only once the
// line is shown in step after it (a checkpoint follows it), and only when the line stayed in
// step through its try; otherwise the command fails, saying that whether the panel carried it
// out is not known.
// - A page that cannot be confirmed fails its operation with an error naming it.
//
// Reads that decide what is written. The read before a device address is cleared (does another
// physical loop keep a device there?) and the read of the options page whose access codes the
// program does not know (the write keeps the panel's own) decide what goes out, and a write
// read back later only confirms what was written, not what should have been. So they are
// taken only once two reads in a row agree, on a line that has shown no fault too: a copy of
// another answer then never changes what is written. They are rare (one per options write,
// one per empty address when a single physical loop is sent), so the second read costs
// little, where doing them again with their write when an interval is taken again would have
// to keep, with every write, the read and the choice it made.
//
// Pages written more than once. A page may be written several times within the lateness limit
// (the user sends a zone, edits it and sends it again; a language change writes the options
// page, and a send of the options writes it again). When what was written is taken again,
// each page address is read back once, against its last content, and written again only when
// the panel holds something else: an older content never goes back over a newer one. Every
// write, whichever path it takes, is counted in the interval's accounting, and the operation
// that made it reports only after a checkpoint.
//
// What remains.
// - An answer or a copy later than the limit, arriving on a line brought back in step, is
//   taken for the request it lands on.
// - Within one checkpoint interval on a line that has shown no fault, a copy and a loss that
//   pair up so that the line stays in step: a copy taken in place of the answer of a request
//   that never reached the panel, or whose answer was lost, takes that item as done. A write, a
//   keypad command or a command of the same action and target as the one copied is then taken
//   as acknowledged and never carried out, or a page is read as the
//   page before it. Nothing on the line tells this from a panel that took its time over the
//   answer; only reading back every page written, and reading every page twice, would. So too
//   a copy in place of an answer the panel sends later than the slowest answer of its kind
//   while it answers later requests first, when that answer comes only after the check that
//   listens for it has stopped (at the end of an operation, or of an interval kept no longer).
// - After a fault, a pair of reads agrees on a wrong page when each of its two reads takes a
//   frame with the same bytes that is not that page's answer: for instance a late answer of
//   the page before and a copy of it coming after the pair's second request left (one copy and
//   the answer it displaced suffice). In the log such a pair may also stand for the page under
//   the cursor, so that the next page is asked again and one page of entries is skipped.

namespace zrc {

using halvec::ZirvanderMessage;

namespace {

// The page kinds a read gives back as they were written. The clock runs on by itself, the
// string images are read back only as language names, and the PSTN board's programming is not
// read back at all.
bool ReadBackAsWritten(uint8_t kind)
{
    switch (static_cast<EzrProgrammingPage_Type>(kind)) {
    case EzrProgrammingPage_Type::ppLOOP_DEVICE:
    case EzrProgrammingPage_Type::ppZONE:
    case EzrProgrammingPage_Type::ppPANEL_OUTPUT:
    case EzrProgrammingPage_Type::ppPANEL_OPTIONS:
    case EzrProgrammingPage_Type::ppLABELS:
    case EzrProgrammingPage_Type::ppLABELS_ADDRESS_BOOK_PSTN:
    case EzrProgrammingPage_Type::ppLABELS_MESSAGES_PSTN:
    case EzrProgrammingPage_Type::ppEVENT_CODE_SIA:
    case EzrProgrammingPage_Type::ppEVENT_CODE_CID:
    case EzrProgrammingPage_Type::ppPHONE_NUM_PANEL_EVENTS:
    case EzrProgrammingPage_Type::ppMESSAGES_PANEL_EVENTS:
    case EzrProgrammingPage_Type::ppPROGRAMMING_EVENTS_NETWORK_PANELS:
    case EzrProgrammingPage_Type::ppDAYLIGHT_SAVING_TIME_TABLE:
    case EzrProgrammingPage_Type::ppDATE_TIME_PERIOD_OF_PERIODIC_TEST:
    case EzrProgrammingPage_Type::ppIP_COMMUNICATOR_EVENTS:
    case EzrProgrammingPage_Type::ppDDM_THRESHOLDS_SETS:
    case EzrProgrammingPage_Type::ppSCREEN_SAVER:
        return true;
    default:
        return false;
    }
}

// Page kinds that cannot be read back as written but may be written twice: the clock (it runs
// on by itself) and the string images (only the language names read back). After a fault each
// try of one waits out the hold first, so that its acknowledgement can only be its own.
bool SettledBeforeEachTry(uint8_t kind)
{
    switch (static_cast<EzrProgrammingPage_Type>(kind)) {
    case EzrProgrammingPage_Type::ppDATE_TIME:
    case EzrProgrammingPage_Type::ppSTRINGS_MAIN_CTRLR:
    case EzrProgrammingPage_Type::ppSTRINGS_UI_REP:
    case EzrProgrammingPage_Type::ppSTRINGS_ZR652:
        return true;
    default:
        return false;
    }
}

// The bytes that name what a request asks for, as "2.0.3": a page's kind and place, or the
// two bytes of a real-time read.
QString PageAddressText(const QByteArray &payload)
{
    QStringList parts;
    for (qsizetype i = 0; i < std::min<qsizetype>(payload.size(), 3); ++i)
        parts << QString::number(uint8_t(payload.at(i)));
    return parts.join(QLatin1Char('.'));
}

constexpr uint16_t kReadWord = halvec::ZrCmd(halvec::EZrCmd::READ_PARAMETERS);
constexpr uint16_t kSingleWord = halvec::ZrCmd(halvec::EZrCmd::WRITE_SINGLE_PAGE);
constexpr uint16_t kBlockWord = halvec::ZrCmd(halvec::EZrCmd::WRITE_BLOCK_PAGE);
constexpr int kPageAddressSize = 3;

} // namespace

TZRMessageManager::TTransferScope::TTransferScope(TZRMessageManager &mm) : FMm(mm)
{
    ++FMm.FTransferScopes;
}

TZRMessageManager::TTransferScope::~TTransferScope()
{
    if (--FMm.FTransferScopes == 0) {
        // Block writes never closed by a writing end were never applied; nothing is left to
        // confirm of them.
        FMm.FUnconfirmedWrites.clear();
        FMm.FTakenWrites.clear();
        FMm.FShownWrites.clear();
        FMm.FBlockBatchOpen = false;
        FMm.EndDoubtOnClose();
    }
}

void TZRMessageManager::RaiseDoubt()
{
    FAnswersInDoubt = true;
    FLastDoubtMs = FClock->NowMs();
}

qint64 TZRMessageManager::DoubtHoldMs() const
{
    return qint64(kDoubtHoldTimeouts) * FLastWindowMs;
}

void TZRMessageManager::EndDoubtOnClose()
{
    // Inside read all or send all the doubt lasts to the end. Otherwise the next operation
    // opens the port again and reads what waits there before each request; an answer later than
    // the hold is beyond any the panel or an adapter gives. A frame of the last requests (a
    // copy of an answer) may still come within the lateness limit: the next operation then
    // starts by bringing the line back in step.
    const long long now = FClock->NowMs();
    if (FTransferScopes > 0 || !FAnswersInDoubt || now - FLastDoubtMs < DoubtHoldMs())
        return;
    FAnswersInDoubt = false;
    FUnconfirmedWrites.clear();
    if (now - FLastSendMs < LatenessLimitMs())
        FOutOfStep = true;
}

bool TZRMessageManager::SettleBeforeUnconfirmable(EmmErrorCode &errorCode)
{
    const long long until = std::max(FLastDoubtMs + DoubtHoldMs(), FLastSendMs + LatenessLimitMs());
    if (FCommChnl == nullptr)
        return true;
    if (!DrainUntil(until, std::max(1, FLastWindowMs), errorCode)) {
        AdditionalErrorInfo = FCommChnl->GetErrorSring();
        return false;
    }
    return true;
}

bool TZRMessageManager::CheckpointDue() const
{
    if (!PanelLineKeptInStep() || FBlockBatchOpen)
        return false;
    if (FOutOfStep || FOutOfStepNotes != FCheckpointNotes)
        return TakenOnTrust() || !FShownWrites.empty();
    return TakenOnTrust() && FTrustedSinceCheckpoint >= kCheckpointEvery;
}

TZRMessageManager::ECheckpoint TZRMessageManager::Checkpoint(EmmErrorCode &errorCode)
{
    errorCode = mmeNONE;
    const bool fault = FOutOfStep || FOutOfStepNotes != FCheckpointNotes;
    if (!PanelLineKeptInStep() || (!TakenOnTrust() && (!fault || FShownWrites.empty()))) {
        FTrustedSinceCheckpoint = 0;
        FCheckpointNotes = FOutOfStepNotes;
        return ECheckpoint::InStep;
    }
    // A fault since the last checkpoint already says the line was not in step: the line is
    // brought back in step by the next exchange, and what was taken since is taken again.
    if (!fault) {
        if (!PrepareChannel(errorCode))
            return ECheckpoint::Failed;
        if (ShowInStep(errorCode, CheckpointQuietMs())) {
            FTrustedSinceCheckpoint = 0;
            WritesShownInStep();
            NewCheckpointInterval();
            return ECheckpoint::InStep;
        }
        NoteOutOfStep();
    }
    errorCode = mmeNONE;
    AdditionalErrorInfo.clear();
    FTrustedSinceCheckpoint = 0;
    // What is taken again is confirmed, even where an earlier doubt has ended.
    if (!FAnswersInDoubt)
        RaiseDoubt();
    const bool ok = TakeWritesAgain(errorCode);
    FCheckpointNotes = FOutOfStepNotes;
    return ok ? ECheckpoint::TakeAgain : ECheckpoint::Failed;
}

void TZRMessageManager::WritesShownInStep()
{
    const long long now = FClock->NowMs();
    std::erase_if(FShownWrites, [&](const SWrittenPage &page) { return now - page.shownMs > LatenessLimitMs(); });
    for (SWrittenPage &page : FTakenWrites) {
        page.shownMs = now;
        FShownWrites.push_back(std::move(page));
    }
    FTakenWrites.clear();
}

bool TZRMessageManager::TakeWritesAgain(EmmErrorCode &errorCode)
{
    // The writes shown in step less than the lateness limit ago too: the answer a copy displaced
    // may have come only now.
    const long long now = FClock->NowMs();
    std::erase_if(FShownWrites, [&](const SWrittenPage &page) { return now - page.shownMs > LatenessLimitMs(); });
    std::vector<SWrittenPage> taken;
    taken.swap(FShownWrites);
    std::move(FTakenWrites.begin(), FTakenWrites.end(), std::back_inserter(taken));
    FTakenWrites.clear();
    for (const SWrittenPage &page : taken) {
        if (!ReadBackAsWritten(halvec::ByteAt(page.payload, 0))) {
            PageNotConfirmed(page.payload, errorCode,
                             halvec::EnglishText("The panel's answers were out of step with the requests after page %1 was acknowledged, and it cannot be read back to confirm that the panel holds it. Check the cable and send again."));
            return false;
        }
    }
    if (taken.empty())
        return true;
    // Read back after a closed batch, as the pages written while answers were in doubt are:
    // those that differ go out again in a new batch.
    FUnconfirmedWrites = std::move(taken);
    return ConfirmBlockWrites(errorCode);
}

void TZRMessageManager::ShowInStepBeforeClose()
{
    // Only inside the transfers that take again what a checkpoint shows may be wrong (read all,
    // send all, a page's own read), and never on the IP board's own port, which answers the
    // board's messages, not the panel's.
    if (FTransferScopes == 0 || FCommChnl == nullptr || !FCommChnl->isOpen() || !PanelLineKeptInStep() ||
        FBlockBatchOpen ||
        !TakenOnTrust() || FOutOfStep || FOutOfStepNotes != FCheckpointNotes ||
        (FCommChnl->ChannelType() == halvec::cctTCP && FCommChnl->InitCanaleTcp.Port == FCommChnl->InitCanaleTcp.BoardPort))
        return;
    EmmErrorCode code = mmeNONE;
    const QString detail = AdditionalErrorInfo;
    if (ShowInStep(code, CheckpointQuietMs())) {
        FTrustedSinceCheckpoint = 0;
        WritesShownInStep();
        NewCheckpointInterval();
    } else {
        NoteOutOfStep();
    }
    AdditionalErrorInfo = detail;
}

bool TZRMessageManager::AnswerOwesCheck(const ZirvanderMessage &request) const
{
    if (FTransferScopes > 0 || FBlockBatchOpen || FConfirmingWrites || FUncheckedRead || FCommChnl == nullptr ||
        !PanelLineKeptInStep() ||
        (FCommChnl->ChannelType() == halvec::cctTCP && FCommChnl->InitCanaleTcp.Port == FCommChnl->InitCanaleTcp.BoardPort))
        return false;
    switch (static_cast<halvec::EZrCmd>(request.fieldZrCmd())) {
    // The steps of a bridge or an upgrade are single items, answered by the panel or by the
    // board behind it while the panel is given over to them (the bridged answers name what
    // they answer); the hand-over of a board's programming, a factory reset and a change of
    // rate leave the panel busy or restarting; a log page has a scheme of its own.
    case halvec::EZrCmd::WRITE_BLOCK_PAGE:
    case halvec::EZrCmd::READ_LOG:
    case halvec::EZrCmd::FW_UPGRADE:
    case halvec::EZrCmd::ACTIVATE_BRIDGE_PERIPHERAL:
    case halvec::EZrCmd::START_UPGRADE_FW_PERIPHERAL_PHASE_1:
    case halvec::EZrCmd::STOP_UPGRADE_FW_PERIPHERAL:
    case halvec::EZrCmd::START_BRIDGE_PERIPHERAL_PHASE_2:
    case halvec::EZrCmd::START_BRIDGE_MODE:
    case halvec::EZrCmd::BRIDGE_MODE_DATA:
    case halvec::EZrCmd::STOP_BRIDGE_MODE:
    case halvec::EZrCmd::START_BRIDGE_READ:
    case halvec::EZrCmd::PACKET_BRIDGE_READ:
    case halvec::EZrCmd::PERIPHERAL_PROGRAMMING:
    case halvec::EZrCmd::FACTORY_DEFAULTS:
    case halvec::EZrCmd::BAUD_RATE_CHANGE:
        return false;
    default:
        return true;
    }
}

void TZRMessageManager::ShowAnswerInStep(const ZirvanderMessage *request, const ZirvanderMessage *reply)
{
    if (FOwedChecks == 0 || FCommChnl == nullptr || !FCommChnl->isOpen())
        return;
    int quietMs = CheckpointQuietMs();
    if (request != nullptr && reply != nullptr) {
        const QByteArray asked = request->getRaw(false);
        const uint16_t word = reply->fieldZrCmd();
        const QByteArray data = reply->fieldZrData();
        if (std::any_of(FRecentAnswers.begin(), FRecentAnswers.end(), [&](const STakenAnswer &a) {
                return a.request != asked && a.word == word && a.data == data;
            })) {
            const bool readAgain = word == kReadWord || word == halvec::ZrCmd(halvec::EZrCmd::RT_ZONE) ||
                                   word == halvec::ZrCmd(halvec::EZrCmd::RT_LOOP);
            if (readAgain)
                FAnswerAlike = true;
            else
                quietMs = std::max(quietMs, FLastReceiveMs);
        }
        FRecentAnswers.push_back({asked, word, data});
    }
    EmmErrorCode code = mmeNONE;
    const QString detail = AdditionalErrorInfo;
    if (ShowInStep(code, quietMs)) {
        FTrustedSinceCheckpoint = 0;
        WritesShownInStep();
        NewCheckpointInterval();
        FAnswerShownInStep = true;
    } else {
        NoteOutOfStep();
        FAnswerLeftStep = true;
    }
    FOwedChecks = 0;
    AdditionalErrorInfo = detail;
}

bool TZRMessageManager::ShowOwedInStepBeforeClose(EmmErrorCode &errorCode)
{
    if (FOwedChecks == 0 || FCommChnl == nullptr || !FCommChnl->isOpen())
        return true;
    ShowAnswerInStep();
    if (!FAnswerLeftStep)
        return true;
    // The answers cannot be taken again here: what was written is read back, and what was
    // read fails the operation, naming the last page asked.
    if (!TakeWritesAgain(errorCode))
        return false;
    PageNotConfirmed(FOwedAddress, errorCode,
                     halvec::EnglishText("The panel's answers were out of step with the requests up to page %1, and what was read cannot be confirmed. Check the cable and read again."));
    return false;
}

bool TZRMessageManager::CheckpointAfterWrites(EmmErrorCode &errorCode)
{
    if (FTakenWrites.empty())
        return true;
    EmmErrorCode code = mmeNONE;
    if (Checkpoint(code) != ECheckpoint::Failed)
        return true;
    errorCode = code;
    return false;
}

void TZRMessageManager::PageNotConfirmed(const QByteArray &address, EmmErrorCode &errorCode, const char *english)
{
    errorCode = mmeWRONG_DATA_RECEIVED;
    AdditionalErrorInfo = Tr(english).arg(PageAddressText(address));
}

bool TZRMessageManager::ReadUntilTwoAgree(const ZirvanderMessage &request, std::unique_ptr<ZirvanderMessage> &reply,
                                          EmmErrorCode &errorCode, bool CloseOnTermination,
                                          bool (*accept)(const ZirvanderMessage &))
{
    QByteArray previous = reply->fieldZrData();
    bool havePrevious = true;
    for (int n = 1; n < kMaxConfirmReads; ++n) {
        std::unique_ptr<ZirvanderMessage> again;
        if (!ExchangePanelMessage(request, again, errorCode, CloseOnTermination) ||
            (accept != nullptr && !accept(*again))) {
            // A failed try between two reads leaves an answer on its way: the next read starts
            // a new pair.
            havePrevious = false;
            continue;
        }
        const QByteArray page = again->fieldZrData();
        if (havePrevious && page == previous) {
            reply = std::move(again);
            return true;
        }
        if (havePrevious) {
            // One of the two is not this page's own answer: the line is brought back in step
            // before the next read, which starts a new pair.
            NoteOutOfStep();
            havePrevious = false;
            continue;
        }
        previous = page;
        havePrevious = true;
    }
    return false;
}

bool TZRMessageManager::ConfirmPageRead(const ZirvanderMessage &request, std::unique_ptr<ZirvanderMessage> &reply,
                                        EmmErrorCode &errorCode, bool CloseOnTermination)
{
    if (ReadUntilTwoAgree(request, reply, errorCode, CloseOnTermination))
        return true;
    reply.reset();
    const QString lastTry = AdditionalErrorInfo;
    if (errorCode == mmeNONE) {
        PageNotConfirmed(request.fieldZrData(), errorCode,
                         halvec::EnglishText("A fault on the line made the panel's answers unreliable, and two reads of page %1 in a row never agreed: it was not taken. Check the cable and read again."));
    } else {
        // The last read failed on the line itself: say which page, how many reads were made
        // and how the last one ended, so that a time-out is not shown without a word.
        const QByteArray address = request.fieldZrData();
        AdditionalErrorInfo = Tr(halvec::EnglishText("A fault on the line made the panel's answers unreliable; page %1 was read %2 times and two reads in a row never agreed. The last read: %3"))
                                  .arg(PageAddressText(address))
                                  .arg(kMaxConfirmReads)
                                  .arg(lastTry.isEmpty() ? MmErrorCodeText(errorCode, FLangMngr) : lastTry);
    }
    FConfirmFailed = true;
    return false;
}

bool TZRMessageManager::ReadBack(const QByteArray &payload, QByteArray &held, EmmErrorCode &errorCode)
{
    const halvec::PcToZrMsgReadParameter request(halvec::ByteAt(payload, 0), halvec::ByteAt(payload, 1),
                                                 halvec::ByteAt(payload, 2));
    // A read-back comes after everything was sent and acknowledged: on a line that is still
    // misbehaving it gets a few rounds of attempts before the whole write is given up.
    for (int round = 1;; ++round) {
        const bool ok = RunPanelAttempts(request, errorCode, false, {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT}, {},
                                         [&held](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &) {
                                             if (!exchanged || reply == nullptr)
                                                 return false;
                                             held = reply->fieldZrData();
                                             return true;
                                         });
        if (ok || round == kMaxConfirmRounds || errorCode == mmeERROR_MESSAGE_RECEIVED)
            return ok;
    }
}

bool TZRMessageManager::ConfirmPageWrite(const ZirvanderMessage &request, EmmErrorCode &errorCode)
{
    const QByteArray payload = request.fieldZrData();
    const auto kind = halvec::ByteAt(payload, 0);
    if (static_cast<EzrProgrammingPage_Type>(kind) == EzrProgrammingPage_Type::ppPERIPHERAL) {
        // Sent once and never read back: its acknowledgement may be another write's.
        PageNotConfirmed(payload, errorCode,
                         halvec::EnglishText("A fault on the line made the panel's answers unreliable, and page %1 cannot be read back to confirm that the panel received it. Check the cable and send again."));
        return false;
    }
    if (!ReadBackAsWritten(kind))
        return true;
    if (request.fieldZrCmd() == kBlockWord) {
        FUnconfirmedWrites.push_back({payload});
        return true;
    }
    QByteArray held;
    if (!ReadBack(payload, held, errorCode))
        return false;
    if (held == payload.mid(kPageAddressSize))
        return true;
    PageNotConfirmed(payload, errorCode,
                     halvec::EnglishText("A fault on the line made the panel's answers unreliable, and page %1 read back from the panel differs from what was sent."));
    FConfirmFailed = true;
    return false;
}

bool TZRMessageManager::ConfirmBlockWrites(EmmErrorCode &errorCode)
{
    FConfirmingWrites = true;
    const auto done = qScopeGuard([this] { FConfirmingWrites = false; });
    QByteArray failed;
    for (int round = 1; round <= kMaxConfirmRounds; ++round) {
        std::vector<SWrittenPage> written;
        written.swap(FUnconfirmedWrites);
        // A page written more than once holds its last content: the newest copy of each
        // address is read back and, where it differs, written again; the older ones are passed
        // over, whether the newest matched or not.
        std::vector<SWrittenPage> differing;
        std::vector<QByteArray> readBack;
        for (auto it = written.rbegin(); it != written.rend(); ++it) {
            const QByteArray address = it->payload.left(kPageAddressSize);
            if (std::find(readBack.begin(), readBack.end(), address) != readBack.end())
                continue;
            readBack.push_back(address);
            QByteArray held;
            if (!ReadBack(it->payload, held, errorCode)) {
                FUnconfirmedWrites.clear();
                return false;
            }
            if (held != it->payload.mid(kPageAddressSize))
                differing.push_back(*it);
        }
        if (differing.empty())
            return true;
        failed = differing.front().payload;
        if (round == kMaxConfirmRounds)
            break;
        for (const SWrittenPage &page : differing) {
            const QByteArray bytes = page.payload.mid(kPageAddressSize);
            const halvec::PcToZrMsgWriteBlockPage again(uint8_t(page.payload.at(0)), uint8_t(page.payload.at(1)),
                                                        uint8_t(page.payload.at(2)), bytes, int(bytes.size()), false);
            if (!RunPanelAttempts(again, errorCode, false, {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT})) {
                FUnconfirmedWrites.clear();
                return false;
            }
        }
        const halvec::PcToZrMsgWritingEnd end;
        if (!RunPanelAttempts(end, errorCode, false)) {
            FUnconfirmedWrites.clear();
            return false;
        }
    }
    FUnconfirmedWrites.clear();
    PageNotConfirmed(failed, errorCode,
                     halvec::EnglishText("A fault on the line made the panel's answers unreliable, and page %1 read back from the panel still differs from what was sent, after sending it again. Check the cable and send again."));
    return false;
}

bool TZRMessageManager::RunPanelAttempts(const ZirvanderMessage &request, EmmErrorCode &errorCode,
                                         bool CloseOnTermination, TmmErrorCodeSet RetrySet,
                                         TmmErrorCodeSet NoRetrySet, const TPanelAttemptCheck &check)
{
    const uint16_t word = request.fieldZrCmd();
    const bool read = word == kReadWord;
    const bool write = word == kSingleWord || word == kBlockWord;
    const bool writingEnd = word == halvec::ZrCmd(halvec::EZrCmd::WRITING_END);
    const uint8_t kind = write ? halvec::ByteAt(request.fieldZrData(), 0) : 0;
    const bool peripheral = write && static_cast<EzrProgrammingPage_Type>(kind) == EzrProgrammingPage_Type::ppPERIPHERAL;
    const bool settledEachTry = write && (peripheral || SettledBeforeEachTry(kind));
    // A command has only its acknowledgement, and is never sent twice.
    const bool command = word == halvec::ZrCmd(halvec::EZrCmd::KEYBOARD_COMMAND_SIMULATE) ||
                         word == halvec::ZrCmd(halvec::EZrCmd::RT_ACTION);
    const bool kept = PanelLineKeptInStep();
    // Writes taken on trust are settled before a run of single pages grows past a checkpoint's
    // worth, or once the line has shown a fault, while the panel takes any request.
    if (write && !FConfirmingWrites && CheckpointDue() && !CheckpointAfterWrites(errorCode))
        return false;
    if (word == kBlockWord)
        FBlockBatchOpen = true;
    bool trustedAck = false;
    bool shownAfterAck = false;
    int tries = 0;
    bool done = RunAttempts(RequestSafeToRepeat(request), errorCode, RetrySet, NoRetrySet, [&] {
        ++tries;
        // A confirmation that failed asks for another attempt whatever its code; the flag is
        // read at once, as the check may run attempt loops of its own.
        bool againForConfirmation = false;
        std::unique_ptr<ZirvanderMessage> reply;
        // A page that cannot be confirmed is sent only once the line has settled; its
        // acknowledgement is then its own unless the line shows otherwise during the try.
        const bool settled = settledEachTry && FAnswersInDoubt;
        if (settled && !SettleBeforeUnconfirmable(errorCode))
            return false;
        // While answers are in doubt, a command goes out only on a line just shown in step
        // (quiet up to the lateness limit, then the versions check), and its acknowledgement
        // counts only when the line stays in step through the try.
        const bool heldCommand = command && kept && FAnswersInDoubt;
        if (heldCommand)
            FOutOfStep = true;
        const unsigned notesBefore = FOutOfStepNotes;
        bool exchanged = ExchangePanelMessage(request, reply, errorCode, CloseOnTermination);
        trustedAck = exchanged && !FAnswersInDoubt;
        // The check the answer owed (ExchangePanelMessage) found the line out of step: the
        // answer goes the doubt path below.
        const bool leftStep = exchanged && FAnswerLeftStep;
        shownAfterAck = exchanged && FAnswerShownInStep;
        if (exchanged && read && (FAnswersInDoubt || FReadDecidesWrite || FAnswerAlike)) {
            exchanged = ConfirmPageRead(request, reply, errorCode, CloseOnTermination);
            againForConfirmation = std::exchange(FConfirmFailed, false);
        }
        bool ok = check ? check(exchanged, reply.get(), errorCode) : exchanged;
        if (ok && (settled || (settledEachTry && leftStep)) && FOutOfStepNotes != notesBefore) {
            // A frame came unasked during the settled try: its acknowledgement may not be its own.
            if (peripheral) {
                ok = ConfirmPageWrite(request, errorCode);
            } else {
                ok = false;
                againForConfirmation = true;
                PageNotConfirmed(request.fieldZrData(), errorCode,
                                 halvec::EnglishText("A fault on the line made the panel's answers unreliable while page %1 was sent, and it cannot be read back to confirm it."));
            }
        } else if (ok && write && FAnswersInDoubt && !settled) {
            ok = ConfirmPageWrite(request, errorCode);
            againForConfirmation = std::exchange(FConfirmFailed, false);
        }
        if (ok && leftStep && !read && !write && !command) {
            // Neither read twice nor read back: asked again on the line brought in step, when a
            // repeat changes nothing; otherwise not known to be carried out.
            ok = false;
            if (errorCode == mmeNONE)
                errorCode = mmeWRONG_DATA_RECEIVED;
            if (RequestSafeToRepeat(request)) {
                againForConfirmation = true;
                AdditionalErrorInfo = Tr(halvec::EnglishText("A fault on the line made the panel's answers unreliable: the answer was not taken."));
            } else {
                FStopAttempts = true;
                AdditionalErrorInfo = Tr(halvec::EnglishText("A fault on the line made the panel's answers unreliable while the request was sent: whether the panel carried it out is not known. Check the panel before sending it again."));
            }
        }
        // On a line that has shown no fault, a command's acknowledgement counts only once the
        // line is shown in step after it (the keypad's carries nothing to tell whose it is), and
        // on any line kept in step only when the line stayed in step through the try.
        if (command && kept &&
            (FOutOfStepNotes != notesBefore || (ok && !heldCommand && !shownAfterAck && !CommandShownInStep()))) {
            ok = false;
            FStopAttempts = true;
            if (errorCode == mmeNONE)
                errorCode = mmeWRONG_DATA_RECEIVED;
            AdditionalErrorInfo = Tr(halvec::EnglishText("A fault on the line made the panel's answers unreliable while the command was sent: whether the panel carried it out is not known. Check the panel before sending the command again."));
        }
        if (ok && writingEnd && !FConfirmingWrites && !FUnconfirmedWrites.empty()) {
            ok = ConfirmBlockWrites(errorCode);
            // The rounds are done: sending the writing end again would end a batch that holds
            // nothing and confirm nothing.
            FStopAttempts = !ok;
        }
        FConfirmFailed = againForConfirmation;
        return ok;
    });
    if (writingEnd)
        FBlockBatchOpen = false;
    if (done && write && trustedAck && kept && !FConfirmingWrites)
        FTakenWrites.push_back({request.fieldZrData()});
    // Its acknowledgement was shown in step at once: kept as shown for the lateness limit.
    if (done && write && trustedAck && shownAfterAck)
        WritesShownInStep();
    // A batch ends with a checkpoint when something in it was written on trust.
    if (done && writingEnd && !FConfirmingWrites)
        done = CheckpointAfterWrites(errorCode);
    const QString address = PageAddressText(request.fieldZrData());
    if (!done && errorCode == mmeTIMED_OUT && (read || write) &&
        !AdditionalErrorInfo.contains(QStringLiteral("page ") + address)) {
        // A time-out alone says nothing of what was asked: the page and the tries say it, before
        // the step that asked.
        AdditionalErrorInfo = WithStepText(
            Tr(halvec::EnglishText("The panel did not answer about page %1 (tries: %2).")).arg(address).arg(tries),
            AdditionalErrorInfo);
    }
    return done;
}

} // namespace zrc
