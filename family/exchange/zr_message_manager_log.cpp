#include "family/exchange/zr_message_manager.h"

#include "family/codecs/log_page_codecs.h"
#include "family/exchange/retry_safety.h"
#include "family/zr_panel.h"

#include "platform/language_mngr.h"
#include "platform/link/zirvander_replies.h"
#include "platform/link/zirvander_requests.h"

#include <algorithm>
#include <exception>
#include <mutex>

// Reading the panel's event log page by page, into the panel's log or its real-time log.

namespace zrc {

using halvec::ZirvanderMessage;

namespace {

constexpr TmmErrorCodeSet kLogRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT, mmeWRONG_DATA_RECEIVED};
constexpr uint8_t kFirstPage = 0x00;
constexpr uint8_t kNextPage = 0x55;
constexpr uint8_t kSamePage = 0xFF;
constexpr int kLogPageSize = 256;
constexpr int kProgressSteps = 251;

const QString kReadingLog = QStringLiteral("Reading Panel Log ");
const QString kImportingLog = QStringLiteral("Importing Panel Log ");

} // namespace

bool TZRMessageManager::ConfirmLogAnswer(std::unique_ptr<ZirvanderMessage> &reply, int pageNumber,
                                         EmmErrorCode &errorCode)
{
    // "Next page" moves the panel's cursor, so it cannot be asked twice: the answer is held
    // against reads of the page under the cursor instead, and taken only when two in a row,
    // with no failed try between them, agree (the argument of zr_message_manager_confirm.cpp).
    // The agreed answer is the page under the cursor: when the "next page" never reached the
    // panel, it is the page already taken, which the caller recognises.
    const halvec::PcToZrMsgReadLog same(FPanel->PanelAddress(), kSamePage);
    if (ReadUntilTwoAgree(same, reply, errorCode, false, [](const ZirvanderMessage &again) {
            return dynamic_cast<const halvec::ZrToPcMsgReadLog *>(&again) != nullptr;
        }))
        return true;
    errorCode = mmeWRONG_DATA_RECEIVED;
    AdditionalErrorInfo =
        Tr(halvec::EnglishText("A fault on the line made the panel's answers unreliable, and two reads of page %1 of the panel's log in a row never agreed: it was not taken. Check the cable and read again."))
            .arg(pageNumber);
    return false;
}

bool TZRMessageManager::ReadLogData(uint8_t Comando, EmmErrorCode &errorCode, bool CloseOnTermination,
                                    const halvec::TProgressEvent &OnProgress)
{
    errorCode = mmeNONE;
    AdditionalErrorInfo.clear();
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    const bool toRealTimeLog = Comando > kReadNewestLogPage;
    const bool wholeLog = Comando == kReadWholeLog;
    const bool zr640 = panel.PanelType() == halvec::Epanel_Type::ptZR640;
    const uint8_t entrySize = zr640 ? 16 : 32;
    // A panel that never sends its end marker would otherwise be read for ever.
    const int maxPages = kPanelLogCapacity / (kLogPageSize / entrySize);
    const auto heldEntries = [&] {
        const std::lock_guard<std::mutex> lock(panel.ModelMutex());
        return toRealTimeLog ? panel.RtLog().Count() : int(panel.PanelLog().size());
    };
    // Entries count as the panel's once the line is shown in step after them, or when they were
    // confirmed with none taken on trust before them still unshown. A read that fails keeps only
    // those: the log is shown as it was read, and the rest may be other requests' answers.
    int shownEntries = 0;
    const auto clearLog = [&] {
        const std::lock_guard<std::mutex> lock(panel.ModelMutex());
        if (toRealTimeLog)
            panel.RtLog().Clear();
        else
            panel.PanelLog().clear();
        cnt = 0;
        shownEntries = 0;
    };
    clearLog();
    const auto progress = [&OnProgress] {
        if (OnProgress)
            OnProgress(1, kProgressSteps, QString(), QString());
    };

    uint8_t requestByte = kFirstPage;
    bool more = true;
    bool ok = true;
    int pagesTaken = 0;
    QByteArray lastPage;
    // After a "next page" whose answer was lost, the page under the panel's cursor is asked
    // for instead (a second "next page" might skip one unseen); when that is the page already
    // taken, the panel never got the request, and "next page" is asked again.
    bool afterLostNext = false;
    int resyncs = 0;
    EmmErrorCode lostCode = mmeNONE;
    QString lostDetail;
    // The log is read once more from its newest page when a checkpoint shows that pages taken
    // on trust may be other requests' answers: the cursor has passed them.
    bool readAgain = false;
    while (more) {
        bool resync = false;
        bool stop = false;
        const auto tryOnce = [&]() {
            const halvec::PcToZrMsgReadLog request(FPanel->PanelAddress(), requestByte);
            std::unique_ptr<ZirvanderMessage> reply;
            const auto refusePage = [&](EmmErrorCode code, const QString &detail) {
                errorCode = code;
                AdditionalErrorInfo = detail;
                if (requestByte != kFirstPage)
                    requestByte = kSamePage;
                return false;
            };
            if (!ExchangePanelMessage(request, reply, errorCode, false)) {
                // While answers are in doubt the panel's error reply may be another request's,
                // copied or late: it does not show that this "next page" left the cursor where
                // it was, any more than a lost answer does.
                const bool refusalInDoubt = errorCode == mmeERROR_MESSAGE_RECEIVED && FAnswersInDoubt;
                if (requestByte == kNextPage && (RequestMayHaveBeenCarriedOut(errorCode) || refusalInDoubt)) {
                    requestByte = kSamePage;
                    afterLostNext = true;
                    lostCode = errorCode;
                    lostDetail = AdditionalErrorInfo;
                }
                return false;
            }
            auto *logReply = dynamic_cast<halvec::ZrToPcMsgReadLog *>(reply.get());
            if (logReply == nullptr)
                return refusePage(mmeWRONG_DATA_RECEIVED, kReadingLog);
            // After a fault the answer may be another log request's, late.
            const bool confirmed = FAnswersInDoubt;
            if (confirmed) {
                if (!ConfirmLogAnswer(reply, pagesTaken + 1, errorCode)) {
                    // Whether a "next page" moved the cursor is not known: the page under it
                    // is asked for, and recognised if it is the one already taken.
                    if (requestByte == kNextPage) {
                        afterLostNext = true;
                        lostCode = errorCode;
                        lostDetail = AdditionalErrorInfo;
                    }
                    if (requestByte != kFirstPage)
                        requestByte = kSamePage;
                    return false;
                }
                logReply = dynamic_cast<halvec::ZrToPcMsgReadLog *>(reply.get());
            }
            if (logReply->isLastPage()) {
                more = false;
                afterLostNext = false;
                progress();
                return true;
            }
            QByteArray page;
            if (!logReply->getPageData(page, kLogPageSize, entrySize))
                return refusePage(mmeWRONG_PAGE_CHECKSUM, kReadingLog);
            // Confirmed after a fault, the page already taken means the "next page" never
            // reached the panel (pages of the log never repeat: each record has its time).
            if ((afterLostNext || confirmed) && page == lastPage) {
                afterLostNext = false;
                requestByte = kNextPage;
                resync = true;
                return true;
            }
            afterLostNext = false;
            if (wholeLog && pagesTaken >= maxPages) {
                errorCode = mmeWRONG_DATA_RECEIVED;
                AdditionalErrorInfo = kReadingLog + QStringLiteral(": the panel sent more than ") +
                                      QString::number(kPanelLogCapacity) +
                                      QStringLiteral(" entries without the end of its log");
                stop = true;
                return false;
            }
            const int before = heldEntries();
            bool decoded = false;
            try {
                const std::lock_guard<std::mutex> lock(panel.ModelMutex());
                decoded = zr640 ? DecodeZr640LogPage(panel, page, toRealTimeLog, cnt)
                                : DecodeLogPage(panel, page, toRealTimeLog, cnt);
            } catch (const std::exception &) {
                decoded = false;
            }
            if (!decoded)
                return refusePage(mmeWRONG_DATA_RECEIVED, kImportingLog);
            // Only a line kept in step takes pages on trust: elsewhere each is the panel's as read.
            if ((confirmed || !PanelLineKeptInStep()) && shownEntries == before)
                shownEntries = heldEntries();
            ++pagesTaken;
            resyncs = 0;
            lastPage = page;
            progress();
            return true;
        };

        const int attempts = std::max<int>(1, FNumAttempts);
        for (int attempt = 1; attempt <= attempts; ++attempt) {
            ok = tryOnce();
            if (stop || !ShouldRetry(static_cast<uint8_t>(attempt), errorCode, kLogRetry, {}))
                break;
            FClock->Sleep(FPauseTimeBetweenAttempts_ms);
        }
        if (!ok)
            break;
        if (resync) {
            // Bounded: a link that loses every "next page" answer ends the read with that loss.
            if (++resyncs >= attempts) {
                ok = false;
                errorCode = lostCode != mmeNONE ? lostCode : mmeWRONG_DATA_RECEIVED;
                AdditionalErrorInfo = lostDetail + kReadingLog;
                break;
            }
            continue;
        }
        if (requestByte == kFirstPage && !wholeLog)
            more = false;
        if (more)
            requestByte = kNextPage;
        if (more ? !CheckpointDue() : !TakenOnTrust())
            continue;
        EmmErrorCode checkCode = mmeNONE;
        const ECheckpoint checkpoint = Checkpoint(checkCode);
        if (checkpoint == ECheckpoint::InStep) {
            shownEntries = heldEntries();
            continue;
        }
        if (checkpoint == ECheckpoint::Failed || readAgain) {
            ok = false;
            errorCode = checkpoint == ECheckpoint::Failed ? checkCode : mmeWRONG_DATA_RECEIVED;
            if (checkpoint != ECheckpoint::Failed)
                AdditionalErrorInfo = Tr(halvec::EnglishText("The panel's answers were out of step with the requests while its log was read, and the pages read could not be confirmed. Check the cable and read the log again."));
            break;
        }
        // Answers are in doubt from here on: every page is now confirmed as it comes.
        readAgain = true;
        clearLog();
        pagesTaken = 0;
        lastPage.clear();
        afterLostNext = false;
        resyncs = 0;
        requestByte = kFirstPage;
        more = true;
    }
    if (!ok && shownEntries < heldEntries() && TakenOnTrust()) {
        // A read that fails still reports through a check: what it took on trust stays when the
        // line is shown in step after it, and is dropped when the line was not.
        EmmErrorCode checkCode = mmeNONE;
        const QString detail = AdditionalErrorInfo;
        if (Checkpoint(checkCode) == ECheckpoint::InStep)
            shownEntries = heldEntries();
        AdditionalErrorInfo = detail;
    }
    {
        // The newest entries are first in both logs.
        const std::lock_guard<std::mutex> lock(panel.ModelMutex());
        if (toRealTimeLog) {
            if (!ok)
                panel.RtLog().KeepOldest(shownEntries);
        } else {
            auto &log = panel.PanelLog();
            if (!ok && int(log.size()) > shownEntries)
                log.erase(log.begin(), log.begin() + (int(log.size()) - shownEntries));
            log.shrink_to_fit();
        }
    }
    EndOperation(ok, CloseOnTermination);
    return ok;
}

} // namespace zrc
