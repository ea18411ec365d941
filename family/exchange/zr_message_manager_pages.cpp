#include "family/exchange/zr_message_manager.h"

#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"
#include "platform/link/zirvander_replies.h"
#include "platform/link/zirvander_requests.h"

// What the page transfers share: the family's panel behind the engine, reading a checked
// page, writing one and ending a write.

namespace zrc {

using halvec::ZirvanderMessage;

TZRPanel *TZRMessageManager::ZrPanel() const
{
    return FPanel ? dynamic_cast<TZRPanel *>(FPanel->PanelAsOwner()) : nullptr;
}

bool TZRMessageManager::NeedZrPanel(EmmErrorCode &errorCode)
{
    if (ZrPanel() != nullptr)
        return true;
    errorCode = mmeUNKNOWN_PANEL_TYPE;
    AdditionalErrorInfo = QStringLiteral("No panel of the family behind the exchange engine");
    return false;
}

void TZRMessageManager::CloseChannel()
{
    if (FCommChnl != nullptr && FCommChnl->isOpen()) {
        ShowInStepBeforeClose();
        // Every answer is shown in step as it is taken (ExchangePanelMessage), so nothing is
        // owed here unless a request was transacted alone; its check then leaves the line
        // noted out of step when it fails, and the next operation starts by bringing it back.
        EmmErrorCode code = mmeNONE;
        const QString detail = AdditionalErrorInfo;
        ShowOwedInStepBeforeClose(code);
        AdditionalErrorInfo = detail;
        ReadWhatWaits();
        FCommChnl->Close();
    }
    EndDoubtOnClose();
}

bool TZRMessageManager::ReadPageAttempts(EzrProgrammingPage_Type kind, uint8_t Param1, uint8_t Param2, int size,
                                         bool checked, EmmErrorCode &errorCode, bool CloseOnTermination,
                                         TmmErrorCodeSet RetrySet, TmmErrorCodeSet NoRetrySet,
                                         const QString &badPageText, const TPageTake &take)
{
    const halvec::PcToZrMsgReadParameter request(static_cast<uint8_t>(kind), Param1, Param2);
    return RunPanelAttempts(request, errorCode, CloseOnTermination, RetrySet, NoRetrySet,
                            [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &code) {
                                if (!exchanged || reply == nullptr)
                                    return false;
                                QByteArray page;
                                if (!reply->getPageData(page, size, checked, true)) {
                                    code = mmeWRONG_PAGE_CHECKSUM;
                                    AdditionalErrorInfo = badPageText;
                                    return false;
                                }
                                const std::unique_lock<std::mutex> lock = LockModel();
                                return take(page, code);
                            });
}

std::unique_lock<std::mutex> TZRMessageManager::LockModel() const
{
    const TZRPanel *panel = ZrPanel();
    return panel ? std::unique_lock<std::mutex>(panel->ModelMutex()) : std::unique_lock<std::mutex>();
}

bool TZRMessageManager::WritePageAttempts(EzrProgrammingPage_Type kind, uint8_t Param1, uint8_t Param2,
                                          const QByteArray &page, EmmErrorCode &errorCode, bool AsSinglePage,
                                          const QString &failText)
{
    const auto rule = CheckByteRule(kind);
    const bool zeroSum = rule == ECheckByteRule::ZeroSum || rule == ECheckByteRule::SetOnWrite;
    const auto pageKind = static_cast<uint8_t>(kind);
    const int size = static_cast<int>(page.size());
    const auto check = [&](bool exchanged, ZirvanderMessage *, EmmErrorCode &) {
        if (!exchanged)
            AdditionalErrorInfo = WithStepText(AdditionalErrorInfo, failText);
        return exchanged;
    };
    if (AsSinglePage)
        return RunPanelAttempts(halvec::PcToZrMsgWriteSinglePage(pageKind, Param1, Param2, page, size, zeroSum),
                                errorCode, false, {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT}, {}, check);
    return RunPanelAttempts(halvec::PcToZrMsgWriteBlockPage(pageKind, Param1, Param2, page, size, zeroSum),
                            errorCode, false, {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT}, {}, check);
}

bool TZRMessageManager::EndBlockItem(bool ok, EmmErrorCode &errorCode, bool AsSinglePage, bool end,
                                     const QString &prefix)
{
    if (AsSinglePage) {
        // A single page takes effect at once: the write ends with a checkpoint when it was
        // taken on trust.
        if (!ok) {
            FTakenWrites.clear();
            FShownWrites.clear();
            return false;
        }
        return CheckpointAfterWrites(errorCode);
    }
    if (!end)
        return ok;
    // A failed item is reported as it failed: the writing end still closes the batch, but
    // its pages are not read back, since nothing they show would change the outcome.
    if (!ok) {
        FUnconfirmedWrites.clear();
        FTakenWrites.clear();
        FShownWrites.clear();
    }
    // Kept apart so the write's own failure stays the one reported.
    const EmmErrorCode writeCode = errorCode;
    const QString writeDetail = AdditionalErrorInfo;
    EmmErrorCode endCode = mmeNONE;
    if (SendEndWriting(endCode)) {
        errorCode = writeCode;
        AdditionalErrorInfo = writeDetail;
        return ok;
    }
    if (writeCode == mmeNONE) {
        errorCode = endCode;
        AdditionalErrorInfo = prefix + AdditionalErrorInfo;
    } else {
        errorCode = writeCode;
        AdditionalErrorInfo = writeDetail;
    }
    return false;
}

bool TZRMessageManager::FinishWrite(bool ok, EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                    bool SendEndWritingFlag, const QString &prefix)
{
    ok = EndBlockItem(ok, errorCode, AsSinglePage, SendEndWritingFlag || CloseOnTermination || !ok, prefix);
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

int TZRMessageManager::OptionsPageSize() const
{
    const TZRPanel *panel = ZrPanel();
    return PageSize(EzrProgrammingPage_Type::ppPANEL_OPTIONS, panel ? panel->PanelType() : halvec::Epanel_Type::ptNONE);
}

bool TZRMessageManager::ReadOptionsPage(EmmErrorCode &errorCode, bool CloseOnTermination, TmmErrorCodeSet RetrySet,
                                        TmmErrorCodeSet NoRetrySet, const QString &badPageText, QByteArray &page)
{
    return ReadPageAttempts(EzrProgrammingPage_Type::ppPANEL_OPTIONS, 0, 0, OptionsPageSize(), true, errorCode,
                            CloseOnTermination, RetrySet, NoRetrySet, badPageText,
                            [&page](const QByteArray &received, EmmErrorCode &) {
                                page = received;
                                return true;
                            });
}

} // namespace zrc
