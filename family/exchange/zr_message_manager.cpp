#include "family/exchange/zr_message_manager.h"

#include "family/exchange/retry_safety.h"

#include "platform/language_mngr.h"
#include "platform/link/aes128.h"
#include "platform/link/board_access.h"
#include "platform/link/communication_channel.h"
#include "platform/link/zirvander_msg_factory.h"
#include "platform/link/zirvander_replies.h"
#include "platform/link/zirvander_requests.h"
#include "platform/program_error.h"
#include "platform/xml_utils.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace zrc {

using halvec::ERxResult;
using halvec::PalvoMessage;
using halvec::ZirvanderMessage;

namespace {

constexpr uint16_t kErrorReplyWord = halvec::ZrCmd(halvec::EZrCmd::ERROR_MSG);

// A decoder's or the factory's complaint may end with the frame's bytes in hexadecimal. Those bytes can hold
// an installer code, a board code or the link key (the options page, the IP board's
// sections), so the detail shown to the user keeps the words and drops the bytes.
QString WithoutFrameBytes(const QString &lastError)
{
    const qsizetype dump = lastError.indexOf(QStringLiteral("\r\n["));
    return dump < 0 ? lastError : lastError.left(dump);
}

// Takes the next whole stuffed frame off the front of pending; bytes before its start byte
// are dropped, and so is a frame cut short by the start of another. False while no whole
// frame is there (pending keeps the frame begun).
bool TakeStuffedFrame(QByteArray &pending, QByteArray &frame)
{
    for (;;) {
        const qsizetype start = pending.indexOf(halvec::kPalvoStartByte);
        if (start < 0) {
            pending.clear();
            return false;
        }
        pending.remove(0, start);
        const qsizetype end = pending.indexOf(halvec::kPalvoEndByte);
        if (end < 0)
            return false;
        const qsizetype restart = pending.lastIndexOf(halvec::kPalvoStartByte, end);
        if (restart > 0) {
            pending.remove(0, restart);
            continue;
        }
        frame = pending.left(end + 1);
        pending.remove(0, end + 1);
        return true;
    }
}

// The command word of a panel's answer frame; 0 for anything else.
uint16_t AnswerWord(const QByteArray &frame)
{
    PalvoMessage decoded(0, 0);
    if (!decoded.setFromRaw(frame, true) ||
        decoded.fieldPvCmd() != halvec::PalvoCmd(halvec::EpalvoProtocolCmd_Type::PANEL_TO_PC) ||
        decoded.fieldPvData().size() < 2)
        return 0;
    return halvec::GetBE16(decoded.fieldPvData(), 0);
}

// The whole stuffed frames in bytes received on a serial line; noise and frames cut short do
// not count.
int WholeStuffedFrames(QByteArray bytes)
{
    int frames = 0;
    QByteArray frame;
    while (TakeStuffedFrame(bytes, frame))
        ++frames;
    return frames;
}

// Whether bytes came behind the first whole message of a stream answer: the smallest part of it
// that IncomingComplete takes for a whole message is all of it. On an enciphered link whole
// blocks that decipher to fill alone may follow (a board may fill to the block size its own way);
// anything else there is another message, or a part of one.
bool BytesAfterWholeMessage(const QByteArray &received, const SLinkOptions &options, const QByteArray &key)
{
    if (!IncomingComplete(received, options, key))
        return false; // a message cut short: the decoder says so
    // Taking bytes off the end never makes a message whole: the smallest whole part is found by
    // halving.
    qsizetype cut = 0, whole = received.size();
    while (whole - cut > 1) {
        const qsizetype mid = cut + (whole - cut) / 2;
        (IncomingComplete(received.left(mid), options, key) ? whole : cut) = mid;
    }
    const QByteArray tail = received.mid(whole);
    if (tail.isEmpty())
        return false;
    if (!options.enciphered || tail.size() % 16 != 0)
        return true;
    const QByteArray plain = halvec::AesDecryptString(tail, QString::fromLatin1(key));
    return std::any_of(plain.begin(), plain.end(), [](char c) { return c != 0; });
}

// Whether an answer that names what it answers names this request. An action's acknowledgement
// names the action, its target and the target's three bytes; the opening and the closing of the
// PSTN board's bridge name the peripheral. Only the bytes the answer holds are compared, so that
// a panel that answers with fewer is not refused for it. The other answers name nothing (a page
// answer carries no address, a write's acknowledgement nothing the panel is known to fill), or
// are judged by their operation (the bridge and the blocks of a firmware upgrade).
bool AnswerNamesItsRequest(const ZirvanderMessage &request, const ZirvanderMessage &reply)
{
    QByteArray identity;
    switch (static_cast<halvec::EZrCmd>(request.fieldZrCmd())) {
    case halvec::EZrCmd::RT_ACTION:
        if (const auto *action = dynamic_cast<const halvec::PcToZrRtAction *>(&request))
            identity = action->AcknowledgedIdentity();
        break;
    case halvec::EZrCmd::START_BRIDGE_READ:
    case halvec::EZrCmd::STOP_BRIDGE_READ:
        identity = request.fieldZrData().left(1);
        break;
    default:
        break;
    }
    const QByteArray named = reply.fieldZrData().left(identity.size());
    return named == identity.left(named.size());
}

EmmErrorCode ReceiveCode(ERxResult result)
{
    switch (result) {
    case ERxResult::NoError: return mmeNONE;
    case ERxResult::TimedOut: return mmeTIMED_OUT;
    case ERxResult::NoDataReceived: return mmeNO_DATA_RECEIVED;
    case ERxResult::Error: break;
    }
    return mmeRX_ERROR;
}

// Shown when the question that follows an unanswered request goes unanswered too: on an empty
// port, a loose cable or a panel switched off, this is what the user sees first.
// Pieces of the check's answer taken before a line that keeps sending without ever completing
// a frame is given up.
constexpr int kMaxCheckChunks = 32;

constexpr const char *kNoAnswerAfterFault = halvec::EnglishText("The panel did not answer, or its answers arrived damaged, so nothing more was sent to it. Check that the right port is chosen, that the cable is plugged in at both ends and that the panel is switched on.");

} // namespace

TZRMessageManager::TZRMessageManager(const QString &name, IZRMessageManagerPanel *panel,
                                     halvec::TCommunicationChannel *channelLinked)
    : TNamedOwned(name, panel ? panel->PanelAsOwner() : nullptr), FPanel(panel), FCommChnl(channelLinked),
      FClock(&SystemExchangeClock())
{
}

TZRMessageManager::~TZRMessageManager()
{
    FCommChnl = nullptr;
}

void TZRMessageManager::SetClock(IExchangeClock *clock)
{
    FClock = clock ? clock : &SystemExchangeClock();
}

QString TZRMessageManager::Tr(const char *english) const
{
    return FLangMngr ? FLangMngr->CaricaStringa(english) : QString::fromUtf8(english);
}

bool TZRMessageManager::RefuseAnswer(const QString &reason, EmmErrorCode &errorCode)
{
    errorCode = mmeWRONG_PALVO_ZR_MESSAGE_FORMAT;
    AdditionalErrorInfo = WithoutFrameBytes(reason);
    return false;
}

SLinkOptions TZRMessageManager::CurrentLinkOptions(ETransactionKind kind) const
{
    const std::optional<int> boardPort = FPanel ? FPanel->IpBoardPort() : std::nullopt;
    return ChooseLinkOptions(FCommChnl->ChannelType(), kind, FCommChnl->InitCanaleTcp, boardPort);
}

bool TZRMessageManager::SerialLink() const
{
    return FCommChnl != nullptr &&
           (FCommChnl->ChannelType() == halvec::cctSERIAL || FCommChnl->ChannelType() == halvec::cctUSB);
}

bool TZRMessageManager::PanelLineKeptInStep() const
{
    return SerialLink() || (FCommChnl != nullptr && FCommChnl->ChannelType() == halvec::cctTCP);
}

void TZRMessageManager::NoteOutOfStep()
{
    RaiseDoubt();
    FOutOfStep = true;
    ++FOutOfStepNotes;
}

bool TZRMessageManager::FrameIn(const QByteArray &waiting) const
{
    // A connection carries no noise: anything there came when nothing was asked. On a serial
    // line only a whole frame counts.
    if (FCommChnl->ChannelType() == halvec::cctTCP)
        return !waiting.isEmpty();
    return WholeStuffedFrames(waiting) > 0;
}

bool TZRMessageManager::FrameFoundWaiting() const
{
    return FrameIn(FCommChnl->DroppedAtSend());
}

void TZRMessageManager::ReadWhatWaits()
{
    if (FCommChnl == nullptr || !FCommChnl->isOpen())
        return;
    // Read even where it is not judged: before a close the port's input is gone once it is
    // closed anyway, and after an open it came while nobody listened.
    const QByteArray waiting = FCommChnl->TakeWaiting();
    // On a line already out of step a frame there is one of the answers still owed, which
    // bringing the line in step drops anyway: only on a line in step does it show a fault.
    if (PanelLineKeptInStep() && !FOutOfStep && FrameIn(waiting))
        NoteOutOfStep();
}

void TZRMessageManager::CheckDroppedAtSend()
{
    if (FrameFoundWaiting())
        NoteOutOfStep();
}

int TZRMessageManager::PanelWindowMs() const
{
    // A panel answers as late over the IP board as on a cable: the limit follows the serial
    // link's answer time on every link, not the TCP read time-out.
    return std::max(1, FClock->ReceiveTimeout(FCommChnl->InitCanaleSeriale.MsgTo));
}

bool TZRMessageManager::DrainUntil(long long untilMs, int window, EmmErrorCode &errorCode)
{
    // The waits are a time-out at most, so that the quiet the port keeps before the next
    // request (after a receive that ended on silence) is a time-out too.
    for (long long now = FClock->NowMs(); now < untilMs; now = FClock->NowMs()) {
        if (!FCommChnl->isOpen()) {
            // Nothing reaches a closed port; the time still has to pass.
            FClock->Sleep(int(untilMs - now));
            continue;
        }
        const ERxResult result = FCommChnl->Receive(int(std::min<long long>(window, untilMs - now)));
        if (result == ERxResult::NoError)
            FCommChnl->GetRxBuffer();
        else if (result != ERxResult::TimedOut) {
            errorCode = ReceiveCode(result);
            return false;
        }
    }
    return true;
}

bool TZRMessageManager::BringAnswersInStep(EmmErrorCode &errorCode)
{
    FLastWindowMs = PanelWindowMs();
    // Every answer of a request already sent has arrived by the lateness limit after the last
    // one left: until then, whatever comes is dropped.
    if (!DrainUntil(FLastSendMs + LatenessLimitMs(), FLastWindowMs, errorCode)) {
        AdditionalErrorInfo = Tr(kNoAnswerAfterFault);
        return false;
    }

    // Nothing asked before can come any more. A check that fails is a fault as any other: what
    // follows is in doubt, as after the fault that called for the check.
    FOwedAfter = FRequestsSent;
    if (ShowInStep(errorCode))
        return true;
    NoteOutOfStep();
    return false;
}

void TZRMessageManager::NewCheckpointInterval()
{
    FSlowestBeforeMs = std::exchange(FSlowestAnswerMs, 0);
    FSlowestOfKindBefore = std::exchange(FSlowestOfKind, {});
}

int TZRMessageManager::CheckpointQuietMs() const
{
    // Answers of the kind of the last request, taken since the last checkpoint, may all have been
    // shifted and come quickly; those of the interval before, which a checkpoint showed in step,
    // are its own.
    const auto before = FSlowestOfKindBefore.find(FLastRequestKind);
    const auto now = FSlowestOfKind.find(FLastRequestKind);
    const long long slowest = before == FSlowestOfKindBefore.end()
                                  ? std::max(FSlowestAnswerMs, FSlowestBeforeMs)
                                  : std::max(before->second, now == FSlowestOfKind.end() ? 0LL : now->second);
    // Never longer than the last request was given for its answer: a stray answer of it comes
    // within that too, and a long wait of an earlier operation (a peripheral programmed) must
    // not hold every checkpoint after it.
    return int(std::min<long long>(std::max(1, FLastReceiveMs), slowest + slowest / 4 + 2));
}

bool TZRMessageManager::AnswerMayBeOwed(uint16_t word) const
{
    const auto sent = FLastSentOfWord.find(word);
    if (sent == FLastSentOfWord.end())
        return false;
    // A request of another word that took an answer of its own word after it shows that no
    // answer of this word was still to come then: a shifted one would have landed on it. A copy
    // that comes later still lands on something taken after it, or is found waiting.
    unsigned long long shown = FOwedAfter;
    for (const auto &[other, number] : FLastOwnAnswer)
        if (other != word)
            shown = std::max(shown, number);
    return sent->second.number > shown;
}

bool TZRMessageManager::ShowInStep(EmmErrorCode &errorCode, int quietMs)
{
    const int window = PanelWindowMs();
    FLastWindowMs = window;
    const auto fail = [&](EmmErrorCode code) {
        errorCode = code;
        AdditionalErrorInfo = Tr(kNoAnswerAfterFault);
        return false;
    };
    // A request whose answer no answer still owed can be taken for shows the panel answering
    // in step: its answer must be the one frame that comes. A page answer never passes for the
    // versions; but the versions of the main controller, the repeaters and the MFI boards are
    // all read with the check's own word, and one of them shifted by a copy would pass for its
    // answer. Then the panel's status is asked (a read every model answers and that changes
    // nothing), or the options page, whose address every model has.
    const SLinkOptions options = CurrentLinkOptions(ETransactionKind::PanelMessage);
    const halvec::STcpClientInit &tcp = FCommChnl->InitCanaleTcp;
    const QByteArray key = tcp.EncryptionKey;
    FCommChnl->SetRxFrameCheck(
        [options, key](const QByteArray &received) { return IncomingComplete(received, options, key); });
    const uint8_t address = FPanel ? FPanel->PanelAddress() : uint8_t('>');
    const halvec::PcToZrMsgReadVer versions(address);
    const halvec::PcToZrMsgRtPanel status(address);
    const halvec::PcToZrMsgReadParameter optionsPage(uint8_t(EzrProgrammingPage_Type::ppPANEL_OPTIONS), 0, 0);
    const halvec::ZirvanderMessage *check = nullptr;
    for (const halvec::ZirvanderMessage *candidate : {static_cast<const halvec::ZirvanderMessage *>(&versions),
                                                      static_cast<const halvec::ZirvanderMessage *>(&status),
                                                      static_cast<const halvec::ZirvanderMessage *>(&optionsPage)}) {
        if (!AnswerMayBeOwed(candidate->fieldZrCmd())) {
            check = candidate;
            break;
        }
    }
    // Every one may be owed: once the limit has passed since the last version read, none of
    // those can come any more.
    long long settleUntil = 0;
    if (check == nullptr) {
        check = &versions;
        settleUntil = FLastSentOfWord[versions.fieldZrCmd()].ms + LatenessLimitMs();
    }
    const uint16_t word = check->fieldZrCmd();
    const QByteArray request = WrapOutgoing(check->getRaw(options.stuffed), options, tcp.BoardCode, key);
    const long long quietUntil = FLastSendMs + quietMs;
    // Whatever comes before the quiet has passed answers nothing asked: the check's own answer
    // has been taken by then.
    const auto quietTo = [&](long long until) {
        for (long long now = FClock->NowMs(); now < until; now = FClock->NowMs()) {
            const ERxResult result = FCommChnl->Receive(int(until - now));
            if (result == ERxResult::TimedOut)
                return true;
            if (result != ERxResult::NoError)
                return fail(ReceiveCode(result));
            return fail(mmeWRONG_PALVO_ZR_MESSAGE_FORMAT);
        }
        return true;
    };
    const auto quiet = [&] { return quietTo(quietUntil); };
    // On a line in step nothing comes while the limit is waited out.
    if (!quietTo(settleUntil))
        return false;
    if (!FCommChnl->Send(request))
        return fail(mmeTX_ERROR);
    FLastSendMs = FClock->NowMs();
    const unsigned long long sentBefore = FRequestsSent;
    if (FrameFoundWaiting())
        return fail(mmeWRONG_PALVO_ZR_MESSAGE_FORMAT);
    if (!options.stuffed) {
        // A TCP receive ends on one whole message; anything more in it, or another word, is
        // an answer to nothing asked since the line fell quiet. The check's own answer crosses
        // the board and the network as any answer does: it is waited for as long as a read.
        const ERxResult result = FCommChnl->Receive(FClock->ReceiveTimeout(tcp.ReadTimeout));
        if (result != ERxResult::NoError)
            return fail(ReceiveCode(result));
        PalvoMessage decoded(0, 0);
        const QByteArray raw = UnwrapIncoming(FCommChnl->GetRxBuffer(), options, key);
        // A message that came in the same read behind the check's answer counts as much as one
        // that comes after it.
        if (!decoded.setFromRaw(raw, false) || decoded.getRaw(false).size() != raw.size() ||
            decoded.fieldPvCmd() != halvec::PalvoCmd(halvec::EpalvoProtocolCmd_Type::PANEL_TO_PC) ||
            decoded.fieldPvData().size() < 2 || halvec::GetBE16(decoded.fieldPvData(), 0) != word)
            return fail(mmeWRONG_PALVO_ZR_MESSAGE_FORMAT);
        if (!quiet())
            return false;
        FOutOfStep = false;
        FOwedAfter = sentBefore;
        return true;
    }
    QByteArray pending;
    QByteArray frame;
    // Frames that came but could not be read: when the check's own answer never comes whole,
    // they, not silence, are the cause to report.
    bool garbled = false;
    for (int chunks = 0; chunks < kMaxCheckChunks; ++chunks) {
        const ERxResult result = FCommChnl->Receive(window);
        if (result != ERxResult::NoError)
            return fail(garbled ? mmeWRONG_PALVO_ZR_MESSAGE_FORMAT : ReceiveCode(result));
        pending += FCommChnl->GetRxBuffer();
        const qsizetype held = pending.size();
        const bool whole = TakeStuffedFrame(pending, frame);
        // Anything before or after the check's own answer is an answer to nothing the program
        // asked since the line fell quiet: bytes that begin no frame, or a frame cut short by
        // another, show a line that misbehaves as much as a frame of another word does, and a
        // check that took them for silence would let the interval stand on a faulty line.
        if (held - pending.size() != (whole ? frame.size() : 0))
            return fail(mmeWRONG_PALVO_ZR_MESSAGE_FORMAT);
        if (!whole) {
            garbled = true;
            continue;
        }
        if (AnswerWord(frame) != word || !pending.isEmpty())
            return fail(mmeWRONG_PALVO_ZR_MESSAGE_FORMAT);
        if (!quiet())
            return false;
        FOutOfStep = false;
        FOwedAfter = sentBefore;
        return true;
    }
    return fail(mmeWRONG_PALVO_ZR_MESSAGE_FORMAT);
}

bool TZRMessageManager::SendAndReceive(const QByteArray &frame, const SLinkOptions &options, QByteArray &answer,
                                       EmmErrorCode &errorCode)
{
    const halvec::STcpClientInit &tcp = FCommChnl->InitCanaleTcp;
    const QByteArray key = tcp.EncryptionKey;
    FCommChnl->SetRxFrameCheck(
        [options, key](const QByteArray &received) { return IncomingComplete(received, options, key); });

    const QByteArray request = WrapOutgoing(frame, options, tcp.BoardCode, key);
    if (!FCommChnl->Send(request)) {
        errorCode = mmeTX_ERROR;
        return false;
    }
    FLastSendMs = FClock->NowMs();
    if (PanelLineKeptInStep())
        CheckDroppedAtSend();
    const int defaultTimeout =
        FCommChnl->ChannelType() == halvec::cctTCP ? tcp.ReadTimeout : FCommChnl->InitCanaleSeriale.MsgTo;
    const int receiveMs = FClock->ReceiveTimeout(defaultTimeout);
    // The limit within which a late answer comes follows the panel's answer time, also behind
    // the IP board; the clock's scale of the read time-out carries over to it.
    FLastWindowMs = defaultTimeout == FCommChnl->InitCanaleSeriale.MsgTo || defaultTimeout <= 0
                        ? receiveMs
                        : std::max(1, int((long long)receiveMs * FCommChnl->InitCanaleSeriale.MsgTo / defaultTimeout));
    switch (FCommChnl->Receive(receiveMs)) {
    case ERxResult::NoError:
        break;
    case ERxResult::TimedOut:
        errorCode = mmeTIMED_OUT;
        return false;
    case ERxResult::NoDataReceived:
        errorCode = mmeNO_DATA_RECEIVED;
        return false;
    case ERxResult::Error:
    default:
        errorCode = mmeRX_ERROR;
        return false;
    }
    const QByteArray received = FCommChnl->GetRxBuffer();
    FLastReceiveMs = receiveMs;
    // A serial receive ends on a read that ends on an end byte, so a frame that came just before
    // the answer (a copy of an earlier one) may share its read; a stream receive ends on the
    // first whole message, and what followed it in the same read is there too. Either is an
    // answer to nothing asked: the answer it came with cannot be told for this request's own.
    if (FCommChnl->ChannelType() == halvec::cctTCP ? BytesAfterWholeMessage(received, options, key)
                                                    : WholeStuffedFrames(received) > 1)
        return RefuseAnswer(FCommChnl->ChannelType() == halvec::cctTCP
                                ? QStringLiteral("Bytes came behind the answer in the same read")
                                : QStringLiteral("More than one frame came in one answer"),
                            errorCode);
    answer = UnwrapIncoming(received, options, key);
    return true;
}

bool TZRMessageManager::TransactPanelMessage(const ZirvanderMessage &request, std::unique_ptr<ZirvanderMessage> &reply,
                                             EmmErrorCode &errorCode)
{
    errorCode = mmeNONE;
    const SLinkOptions options = CurrentLinkOptions(ETransactionKind::PanelMessage);
    const bool kept = PanelLineKeptInStep();
    if (kept && FOutOfStep && !BringAnswersInStep(errorCode))
        return false;
    // Unless the answer taken is this request's (its own, or the panel's error reply), it may
    // still come, after the next request has been sent.
    bool answered = false;
    const auto owed = qScopeGuard([&] {
        if (kept && !answered)
            NoteOutOfStep();
    });
    QByteArray answer;
    const bool received = SendAndReceive(request.getRaw(options.stuffed), options, answer, errorCode);
    if (received || errorCode != mmeTX_ERROR) {
        SSentOfWord &sent = FLastSentOfWord[request.fieldZrCmd()];
        sent.number = ++FRequestsSent;
        sent.ms = FLastSendMs;
    }
    if (!received)
        return false;

    // The frame is decoded once; the reply class of its word then checks its own expected
    // word and minimum size on that decode.
    PalvoMessage frame(0, 0);
    if (!frame.setFromRaw(answer, options.stuffed))
        return RefuseAnswer(frame.lastError(), errorCode);
    try {
        reply = halvec::TZirvanderMsgFactory::CreateZirvanderMsgFromFrame(frame);
    } catch (const halvec::EProgramError &e) {
        return RefuseAnswer(e.message(), errorCode);
    }
    if (!reply->setFromFrame(frame))
        return RefuseAnswer(reply->lastError(), errorCode);
    // A frame travelling toward the panel (a line that echoes, another console on the bus)
    // is no answer, whatever it carries.
    if (reply->fieldPvCmd() != halvec::PalvoCmd(halvec::EpalvoProtocolCmd_Type::PANEL_TO_PC)) {
        return RefuseAnswer(QStringLiteral("Not a Zirvander ") + halvec::GetZirvanderCmdName(reply->fieldZrCmd())
                                + QStringLiteral(" Reply"),
                            errorCode);
    }
    // The answer of another command is no answer to this request, whatever it carries.
    if (reply->fieldZrCmd() != request.fieldZrCmd() && reply->fieldZrCmd() != kErrorReplyWord) {
        return RefuseAnswer(QStringLiteral("Not a Zirvander ") + halvec::GetZirvanderCmdName(request.fieldZrCmd())
                                + QStringLiteral(" Reply"),
                            errorCode);
    }
    // So is an answer of the same command that names another request (an acknowledgement of
    // another action or target): a copy of that request's answer, or one late, so that this
    // request's own may still come. The line is out of step, as for a frame of another word.
    if (reply->fieldZrCmd() != kErrorReplyWord && !AnswerNamesItsRequest(request, *reply)) {
        return RefuseAnswer(QStringLiteral("Zirvander ") + halvec::GetZirvanderCmdName(request.fieldZrCmd())
                                + QStringLiteral(" Reply for another request"),
                            errorCode);
    }
    if (reply->fieldZrCmd() == kErrorReplyWord) {
        const auto *errorReply = dynamic_cast<const halvec::ZrToPcMsgError *>(reply.get());
        FLastErrorCode = errorReply ? errorReply->getErrorCode()
                                    : static_cast<halvec::EZrErrorMessageCode_Type>(
                                          reply->fieldZrData().isEmpty() ? 0 : uint8_t(reply->fieldZrData().at(0)));
        errorCode = mmeERROR_MESSAGE_RECEIVED;
        AdditionalErrorInfo = PanelErrorText(FLastErrorCode, FLangMngr);
        answered = true;
        return false;
    }
    answered = true;
    FLastOwnAnswer[request.fieldZrCmd()] = FRequestsSent;
    const long long took = FClock->NowMs() - FLastSendMs;
    FSlowestAnswerMs = std::max(FSlowestAnswerMs, took);
    const QByteArray payload = request.fieldZrData();
    FLastRequestKind = uint32_t(request.fieldZrCmd()) << 8 | (payload.isEmpty() ? 0u : uint8_t(payload.at(0)));
    long long &ofKind = FSlowestOfKind[FLastRequestKind];
    ofKind = std::max(ofKind, took);
    // Taken on trust unless answers are in doubt: only a checkpoint shows it was this request's.
    if (kept && !FAnswersInDoubt)
        ++FTrustedSinceCheckpoint;
    if (kept && !FAnswersInDoubt && AnswerOwesCheck(request)) {
        ++FOwedChecks;
        FOwedAddress = payload;
    }
    return true;
}

bool TZRMessageManager::TransactRawMessage(const PalvoMessage &request, std::unique_ptr<PalvoMessage> &reply,
                                           EmmErrorCode &errorCode)
{
    errorCode = mmeNONE;
    const SLinkOptions options = CurrentLinkOptions(ETransactionKind::RawMessage);
    const bool serial = SerialLink();
    if (serial && FOutOfStep && !BringAnswersInStep(errorCode))
        return false;
    QByteArray answer;
    if (!SendAndReceive(request.getRaw(options.stuffed), options, answer, errorCode)) {
        if (serial)
            NoteOutOfStep();
        return false;
    }

    auto decoded = std::make_unique<PalvoMessage>(0, 0);
    const bool ok = decoded->setFromRaw(answer, options.stuffed);
    reply = std::move(decoded);
    if (!ok && serial)
        NoteOutOfStep();
    return ok || RefuseAnswer(reply->lastError(), errorCode);
}

bool TZRMessageManager::PrepareChannel(EmmErrorCode &errorCode)
{
    if (FCommChnl == nullptr) {
        errorCode = mmeNO_COMM_CHANNEL_LINKED;
        return false;
    }
    if (FCommChnl->ChannelType() == halvec::cctNONE) {
        errorCode = mmeCHANNEL_TO_USE_NOT_SET;
        return false;
    }
    if (FCommChnl->ChannelType() == halvec::cctTCP) {
        // A code outside four digits would go out cut or wrapped; a key with other characters
        // would switch enciphering on with a key no board holds, and every exchange would time
        // out with no hint of why. The details never repeat either value.
        const halvec::STcpClientInit &tcp = FCommChnl->InitCanaleTcp;
        if (!halvec::ValidBoardCode(tcp.BoardCode)) {
            errorCode = mmeWRONG_TCP_PARAMETERS;
            AdditionalErrorInfo = Tr(halvec::EnglishText("The IP board code must be four decimal digits"));
            return false;
        }
        if (!halvec::ValidLinkKey(tcp.EncryptionKey)) {
            errorCode = mmeWRONG_TCP_PARAMETERS;
            AdditionalErrorInfo = Tr(halvec::EnglishText("The link key must be 32 hexadecimal characters"));
            return false;
        }
    }
    // The detail names the host and port (or device) tried: the panel check may have moved the
    // link to the IP communicator's pass-through port, which is not always the one typed.
    if (!FCommChnl->isInited() && !FCommChnl->Init()) {
        errorCode = mmeCHANNEL_INITIALIZATION_FAILURE;
        AdditionalErrorInfo = FCommChnl->GetErrorSring() + QStringLiteral(" (") + FCommChnl->TargetText() + QLatin1Char(')');
        return false;
    }
    if (!FCommChnl->isOpen()) {
        FRecentAnswers.clear();
        if (!FCommChnl->Open()) {
            errorCode = mmeCHANNEL_OPEN_FAILURE;
            AdditionalErrorInfo =
                FCommChnl->GetErrorSring() + QStringLiteral(" (") + FCommChnl->TargetText() + QLatin1Char(')');
            return false;
        }
        // What reached the port while it was closed (a pseudo-terminal, or a device that keeps
        // its input) came when nobody listened: judged now, so that a late answer swallowed by
        // the wait for the lateness limit is not found at the next request instead.
        ReadWhatWaits();
    }
    return true;
}

bool TZRMessageManager::ExchangeOnChannel(EmmErrorCode &errorCode, bool CloseOnTermination,
                                          const std::function<bool()> &transact)
{
    errorCode = mmeNONE;
    AdditionalErrorInfo.clear();
    if (!PrepareChannel(errorCode))
        return false;
    bool ok = transact();
    if (ok && CloseOnTermination) {
        ShowInStepBeforeClose();
        ok = ShowOwedInStepBeforeClose(errorCode);
    }
    if (CloseOnTermination || !ok) {
        ReadWhatWaits();
        FCommChnl->Close();
    }
    return ok;
}

bool TZRMessageManager::ExchangePanelMessage(const ZirvanderMessage &request, std::unique_ptr<ZirvanderMessage> &reply,
                                             EmmErrorCode &errorCode, bool CloseOnTermination)
{
    return ExchangeOnChannel(errorCode, CloseOnTermination, [&] {
        FAnswerShownInStep = false;
        FAnswerLeftStep = false;
        FAnswerAlike = false;
        if (!TransactPanelMessage(request, reply, errorCode))
            return false;
        // An answer taken on trust outside a transfer is handed on only once the line is shown
        // in step after it, or with the line noted out of step, for the doubt path to take.
        ShowAnswerInStep(&request, reply.get());
        return true;
    });
}

bool TZRMessageManager::ExchangeRawMessage(const PalvoMessage &request, std::unique_ptr<PalvoMessage> &reply,
                                           EmmErrorCode &errorCode, bool CloseOnTermination)
{
    return ExchangeOnChannel(errorCode, CloseOnTermination,
                             [&] { return TransactRawMessage(request, reply, errorCode); });
}

bool TZRMessageManager::ShouldRetry(uint8_t attempt, EmmErrorCode code, TmmErrorCodeSet RetrySet,
                                    TmmErrorCodeSet NoRetrySet) const
{
    static constexpr TmmErrorCodeSet kDefaultRetrySet = {
        mmeRX_ERROR,         mmeTIMED_OUT,          mmeNO_DATA_RECEIVED,   mmeTX_ERROR,
        mmeWRONG_PALVO_ZR_MESSAGE_FORMAT, mmeCHANNEL_INITIALIZATION_FAILURE, mmeCHANNEL_OPEN_FAILURE,
        mmeERROR_MESSAGE_RECEIVED, mmePERIPHERAL_PROGRAMMING_ERROR, mmeNACK_RECEIVED,
    };
    if (attempt >= FNumAttempts)
        return false;
    if (code == mmeNONE || NoRetrySet.Contains(code))
        return false;
    if (RetrySet.Contains(code))
        return true;
    return kDefaultRetrySet.Contains(code);
}

bool TZRMessageManager::RunAttempts(bool safeToRepeat, EmmErrorCode &errorCode, TmmErrorCodeSet RetrySet,
                                    TmmErrorCodeSet NoRetrySet, const std::function<bool()> &tryOnce)
{
    // A count of 0 read from a file still makes one attempt: an operation that never tried
    // must not come back without a reason.
    const int attempts = std::max<int>(1, FNumAttempts);
    bool result = false;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        FConfirmFailed = false;
        FStopAttempts = false;
        result = tryOnce();
        const bool confirmFailed = std::exchange(FConfirmFailed, false);
        if (std::exchange(FStopAttempts, false))
            break;
        if (!ShouldRetry(static_cast<uint8_t>(attempt), errorCode, RetrySet, NoRetrySet) &&
            !(confirmFailed && attempt < attempts))
            break;
        if (!safeToRepeat && RequestMayHaveBeenCarriedOut(errorCode))
            break;
        FClock->Sleep(FPauseTimeBetweenAttempts_ms);
    }
    return result;
}

// RunPanelAttempts, which confirms pages while answers are in doubt, is in
// zr_message_manager_confirm.cpp.

bool TZRMessageManager::RunRawAttempts(const PalvoMessage &request, EmmErrorCode &errorCode, bool CloseOnTermination,
                                       TmmErrorCodeSet RetrySet, TmmErrorCodeSet NoRetrySet,
                                       const TRawAttemptCheck &check)
{
    return RunAttempts(RequestSafeToRepeat(request), errorCode, RetrySet, NoRetrySet, [&] {
        std::unique_ptr<PalvoMessage> reply;
        const bool exchanged = ExchangeRawMessage(request, reply, errorCode, CloseOnTermination);
        return check ? check(exchanged, reply.get(), errorCode) : exchanged;
    });
}

bool TZRMessageManager::WriteProgrammingPage(EzrProgrammingPage_Type kind, uint8_t Param1, uint8_t Param2,
                                             const QByteArray &page, EmmErrorCode &errorCode,
                                             bool CloseOnTermination, bool AsSinglePage)
{
    const auto rule = CheckByteRule(kind);
    const bool zeroSum = rule == ECheckByteRule::ZeroSum || rule == ECheckByteRule::SetOnWrite;
    const auto pageKind = static_cast<uint8_t>(kind);
    const int size = static_cast<int>(page.size());
    if (AsSinglePage) {
        const halvec::PcToZrMsgWriteSinglePage request(pageKind, Param1, Param2, page, size, zeroSum);
        return RunPanelAttempts(request, errorCode, CloseOnTermination);
    }
    const halvec::PcToZrMsgWriteBlockPage request(pageKind, Param1, Param2, page, size, zeroSum);
    return RunPanelAttempts(request, errorCode, CloseOnTermination);
}

bool TZRMessageManager::SendEndWriting(EmmErrorCode &errorCode)
{
    const halvec::PcToZrMsgWritingEnd request;
    return RunPanelAttempts(request, errorCode, false, {}, {},
                            [this](bool exchanged, ZirvanderMessage *, EmmErrorCode &) {
                                // On a line of its own, below what the link said.
                                if (!exchanged)
                                    AdditionalErrorInfo = WithStepText(AdditionalErrorInfo,
                                                                       QStringLiteral("Sending End Writing: Error occurred"));
                                return exchanged;
                            });
}

QString TZRMessageManager::ErrorReportText(EmmErrorCode errorCode) const
{
    QString text = MmErrorCodeText(errorCode, FLangMngr) + QStringLiteral("\r\n") + AdditionalErrorInfo;
    // A link that went silent or failed mid-exchange: say where it was talking to.
    const bool linkFault = errorCode == mmeRX_ERROR || errorCode == mmeTIMED_OUT || errorCode == mmeNO_DATA_RECEIVED ||
                           errorCode == mmeTX_ERROR;
    if (linkFault && FCommChnl != nullptr && !FCommChnl->TargetText().isEmpty())
        text += QStringLiteral("\r\n") + Tr(halvec::EnglishText("Connection")) + QStringLiteral(": ") +
                FCommChnl->TargetText();
    return text;
}

void TZRMessageManager::ShowErrorMessageDialog(EmmErrorCode errorCode, const void *, halvec::TMsgDlgType dlgType) const
{
    halvec::IUserPrompt *prompt = halvec::UserPrompt();
    if (prompt == nullptr)
        return;
    halvec::TMessageDialogRequest request;
    request.DlgType = dlgType;
    request.Text = ErrorReportText(errorCode);
    request.Buttons = halvec::mbOK;
    request.DefaultButton = halvec::mbOK;
    request.Placement = halvec::TDialogPlacement::Screen;
    prompt->MessageDialog(request);
}

void TZRMessageManager::FromXmlNode(pugi::xml_node source)
{
    TNamedOwned::FromXmlNode(source);
    halvec::XmlReadAnsiStringAttr(source, "instPwdForComms", FInstPwdForComms);
    int32_t attempts = FNumAttempts;
    if (halvec::XmlReadIntAttr(source, "nAttempts", attempts)) {
        if (attempts >= kMinNumAttempts && attempts <= kMaxNumAttempts)
            FNumAttempts = static_cast<uint8_t>(attempts);
        else
            halvec::XmlNoteRefusedAttr(source, "nAttempts",
                                       QStringLiteral("outside %1..%2; the count stays %3")
                                           .arg(kMinNumAttempts)
                                           .arg(kMaxNumAttempts)
                                           .arg(FNumAttempts));
    }
}

void TZRMessageManager::ToXmlNode(pugi::xml_node dest) const
{
    TNamedOwned::ToXmlNode(dest);
    halvec::XmlWriteAttr(dest, "nAttempts", static_cast<int32_t>(FNumAttempts));
}

} // namespace zrc
