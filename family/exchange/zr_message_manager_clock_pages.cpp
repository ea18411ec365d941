/*
 * Reads and writes four panel settings through the panel link: the clock, the two-page
 * daylight-saving table, the DDM threshold sets and the screen-saver message. Each method first
 * resets errorCode to mmeNONE and checks for a panel model with NeedZrPanel. It then hands the
 * page to the shared attempt helpers, with a decode or encode step from the page codecs moving
 * bytes between the page and the TZRPanel model. Reads close the channel when asked to or when
 * they fail. Writes leave closing and the end-of-writing step to FinishWrite. AdditionalErrorInfo
 * carries the text of the step that failed.
 */
#include "family/exchange/zr_message_manager.h"

#include "family/codecs/clock_test_page_codecs.h"
#include "family/zr_panel.h"

#include "platform/link/zirvander_replies.h"
#include "platform/link/zirvander_requests.h"
#include "platform/program_error.h"

#include <algorithm>
#include <mutex>

// The panel clock, the daylight-saving table, the DDM threshold sets and the screen-saver
// message.

namespace zrc {

namespace {

// Error-code set passed to the attempt helpers with every page read here: a wrong page checksum
// and a time-out.
constexpr TmmErrorCodeSet kPageRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT};
// The clock page stores the year as a single byte counted from this year, so 2024 travels as 24
// and only 2000 to 2255 can be written.
constexpr int kFirstYear = 2000;

} // namespace

// Reads the clock page without testing its check byte. Bytes 0 to 5 are second, minute, hour, day,
// month and year offset. For example {30, 15, 9, 7, 3, 24} decodes to 2024-03-07 09:15:30.
bool TZRMessageManager::ReadDataOraCentrale(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    // The panel's clock page carries no check byte worth testing on a read.
    const bool ok = ReadPageAttempts(
        EzrProgrammingPage_Type::ppDATE_TIME, 0, 0, kDateTimePageSize, false, errorCode, false, kPageRetry, {},
        QStringLiteral("Reading Panel Date / Time"), [&](const QByteArray &page, EmmErrorCode &code) {
            // QTime takes hour, minute, second, so the bytes are given in reverse page order.
            const QTime time(halvec::ByteAt(page, 2), halvec::ByteAt(page, 1), halvec::ByteAt(page, 0), 0);
            const QDate date(kFirstYear + halvec::ByteAt(page, 5), halvec::ByteAt(page, 4), halvec::ByteAt(page, 3));
            // An out-of-range byte, such as hour 25 or month 13, makes the value invalid, and
            // PanelTime is then left as it was.
            if (!time.isValid() || !date.isValid()) {
                code = mmeWRONG_DATE_TIME;
                AdditionalErrorInfo = QStringLiteral("Read wrong date time from panel");
                return false;
            }
            // The existing timeSpec is kept, so the bytes are read as the same kind of time (local
            // or UTC) the model already used.
            panel.PanelTime = QDateTime(date, time, panel.PanelTime.timeSpec());
            return true;
        });
    // A failed read always closes the channel, even when the caller asked to keep it open.
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Encodes PanelTime into the same six-byte layout the read decodes, then writes it as the clock
// page.
bool TZRMessageManager::WriteDataOraCentrale(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                             bool SendEndWriting)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    const QDateTime when = ZrPanel()->PanelTime;
    const int year = when.date().year() - kFirstYear;
    // The year offset must fit in one unsigned byte. 2255 gives 255 and is accepted, while 2256
    // (256) and 1999 (-1) are rejected before anything is sent.
    if (!when.isValid() || year < 0 || year > 255) {
        errorCode = mmeWRONG_DATE_TIME;
        AdditionalErrorInfo = QStringLiteral("Writing Panel Date and Time");
        return false;
    }
    // The page starts zero-filled, so any bytes after the six fields go out as zero.
    QByteArray page(kDateTimePageSize, '\0');
    page[0] = static_cast<char>(when.time().second());
    page[1] = static_cast<char>(when.time().minute());
    page[2] = static_cast<char>(when.time().hour());
    page[3] = static_cast<char>(when.date().day());
    page[4] = static_cast<char>(when.date().month());
    page[5] = static_cast<char>(year);
    const bool ok = WritePageAttempts(EzrProgrammingPage_Type::ppDATE_TIME, 0, 0, page, errorCode, AsSinglePage,
                                      QStringLiteral("Writing Panel Date and Time"));
    return FinishWrite(ok, errorCode, CloseOnTermination, AsSinglePage, SendEndWriting,
                       QStringLiteral("Writing Panel Date and Time "));
}

// Reads the daylight-saving table as pages 0 and 1, testing each check byte, and decodes each into
// the model with its page index. A failed page 0 stops the loop, so page 1 is never requested.
bool TZRMessageManager::ReadTabellaOraLegale(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    bool ok = true;
    for (int index = 0; index < 2 && ok; ++index) {
        // Each page gets its own failure text, so the error names the page (0 or 1) that failed.
        const QString what = QStringLiteral("Reading Panel Daylight Saving Time Table page ") + QString::number(index);
        ok = ReadPageAttempts(EzrProgrammingPage_Type::ppDAYLIGHT_SAVING_TIME_TABLE, uint8_t(index), 0, kPageSize, true,
                              errorCode, false, kPageRetry, {}, what, [&](const QByteArray &page, EmmErrorCode &code) {
                                  if (DecodeDaylightSavingPages(panel, index, page))
                                      return true;
                                  code = mmeWRONG_DATE_TIME;
                                  AdditionalErrorInfo = what;
                                  return false;
                              });
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Both pages are encoded from the model before the first is sent, so the two come from the same
// state. They are written in order, and writing stops at the first failure.
bool TZRMessageManager::WriteTabellaOraLegale(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                              bool SendEndWriting)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    const TZRPanel &panel = *ZrPanel();
    const QByteArray pages[2] = {EncodeDaylightSavingPages(panel, 0), EncodeDaylightSavingPages(panel, 1)};
    bool ok = true;
    for (int index = 0; index < 2 && ok; ++index)
        ok = WritePageAttempts(EzrProgrammingPage_Type::ppDAYLIGHT_SAVING_TIME_TABLE, uint8_t(index), 0, pages[index],
                               errorCode, AsSinglePage,
                               QStringLiteral("Writing Daylight Savings time table page ") +
                                   QString::number(index + 1) + QStringLiteral(" of 2"));
    return FinishWrite(ok, errorCode, CloseOnTermination, AsSinglePage, SendEndWriting,
                       QStringLiteral("Writing Daylight Savings time table "));
}

// Reads the single DDM thresholds page with its check byte tested. A page the codec rejects is
// reported as wrong data rather than a checksum fault.
bool TZRMessageManager::ReadSetSoglieDDM(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    const bool ok = ReadPageAttempts(
        EzrProgrammingPage_Type::ppDDM_THRESHOLDS_SETS, 0, 0, kPageSize, true, errorCode, false, kPageRetry, {},
        QStringLiteral("Reading Panel DDM Thresholds Sets"), [&](const QByteArray &page, EmmErrorCode &code) {
            if (DecodeDdmThresholdsPage(panel, page))
                return true;
            code = mmeWRONG_DATA_RECEIVED;
            AdditionalErrorInfo = QStringLiteral("Importing Panel DDM Thresholds Sets PAge");
            return false;
        });
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Encodes the DDM thresholds page once and sends it either as a single-page write built here or
// through WritePageAttempts. FinishWrite completes both paths.
bool TZRMessageManager::WriteSetSoglieDDM(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                          bool SendEndWriting)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    const QByteArray page = EncodeDdmThresholdsPage(*ZrPanel());
    const QString failText = QStringLiteral("Writing DDM Thresholds page");
    bool ok = false;
    if (AsSinglePage) {
        // The single page is sent again after any failure, until the attempts are used up.
        const auto kind = EzrProgrammingPage_Type::ppDDM_THRESHOLDS_SETS;
        // The request asks for a check byte only when the page's rule is ZeroSum or SetOnWrite.
        const halvec::PcToZrMsgWriteSinglePage request(static_cast<uint8_t>(kind), 0, 0, page, int(page.size()),
                                                       CheckByteRule(kind) == ECheckByteRule::ZeroSum || CheckByteRule(kind) == ECheckByteRule::SetOnWrite);
        TmmErrorCodeSet anyFailure;
        // Every code from one past mmeNONE up to 63 goes into the set, so no failure code below 64
        // is left out of it.
        for (int code = mmeNONE + 1; code < 64; ++code)
            anyFailure.Include(static_cast<EmmErrorCode>(code));
        ok = RunPanelAttempts(request, errorCode, false, anyFailure, {},
                              [&](bool exchanged, halvec::ZirvanderMessage *, EmmErrorCode &) {
                                  // Only a failed exchange adds this step's text to whatever
                                  // detail the exchange already left.
                                  if (!exchanged)
                                      AdditionalErrorInfo = WithStepText(AdditionalErrorInfo, failText);
                                  return exchanged;
                              });
    } else {
        // Here AsSinglePage is false, so WritePageAttempts takes its block path.
        ok = WritePageAttempts(EzrProgrammingPage_Type::ppDDM_THRESHOLDS_SETS, 0, 0, page, errorCode, AsSinglePage,
                               failText);
    }
    return FinishWrite(ok, errorCode, CloseOnTermination, AsSinglePage, SendEndWriting,
                       QStringLiteral("Writing DDM Thresholds page "));
}

// Rejects a panel without a screen-saver message before any exchange. It then reads the block with
// a read-parameter request and takes kBlockPageSize bytes of page data from the reply.
bool TZRMessageManager::ReadScreenSaver(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    if (panel.ScreenSaverMsg() == nullptr) {
        errorCode = mmeWRONG_PANEL_TYPE;
        AdditionalErrorInfo = QStringLiteral("Screen Saver Message Not available for current panel");
        return false;
    }
    const QString what = QStringLiteral("Reading Panel Screen Saver Message ");
    QByteArray block;
    bool ok = RunPanelAttempts(
        halvec::PcToZrMsgReadParameter(static_cast<uint8_t>(EzrProgrammingPage_Type::ppSCREEN_SAVER), 0, 0), errorCode,
        false, kPageRetry, {}, [&](bool exchanged, halvec::ZirvanderMessage *reply, EmmErrorCode &code) {
            if (!exchanged || reply == nullptr)
                return false;
            // A reply whose page data cannot be taken counts as a checksum fault, with the reply's
            // own error text appended.
            if (!reply->getPageData(block, kBlockPageSize, true, true)) {
                code = mmeWRONG_PAGE_CHECKSUM;
                AdditionalErrorInfo = what + reply->lastError();
                return false;
            }
            return true;
        });
    bool decoded = false;
    if (ok) {
        // The model lock is held only while the block is decoded into the panel, not during the
        // exchange.
        const std::unique_lock<std::mutex> lock = LockModel();
        decoded = DecodeScreenSaverBlock(panel, block);
    }
    if (ok && !decoded) {
        errorCode = mmeWRONG_DATA_RECEIVED;
        // Appended, so any detail already in AdditionalErrorInfo stays in front of this text.
        AdditionalErrorInfo += QStringLiteral("Page Import Failed");
        ok = false;
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Uses the same panel-type guard as the read, then encodes the message block and writes it as one
// screen-saver page.
bool TZRMessageManager::WriteScreenSaver(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                         bool SendEndWriting)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    const TZRPanel &panel = *ZrPanel();
    if (panel.ScreenSaverMsg() == nullptr) {
        errorCode = mmeWRONG_PANEL_TYPE;
        AdditionalErrorInfo = QStringLiteral("Screen Saver Message Not available for current panel");
        return false;
    }
    const bool ok = WritePageAttempts(EzrProgrammingPage_Type::ppSCREEN_SAVER, 0, 0, EncodeScreenSaverBlock(panel),
                                      errorCode, AsSinglePage, QStringLiteral("Writing Screen Saver page"));
    return FinishWrite(ok, errorCode, CloseOnTermination, AsSinglePage, SendEndWriting,
                       QStringLiteral("Writing Screen Saver page "));
}

} // namespace zrc
