#include "family/exchange/zr_message_manager.h"

#include "family/zr_panel.h"

// The panel clock, the daylight-saving table, the DDM threshold sets and the screen-saver
// message.

namespace zrc {

namespace {

constexpr TmmErrorCodeSet kPageRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT};
constexpr int kFirstYear = 2000;

} // namespace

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
            const QTime time(halvec::ByteAt(page, 2), halvec::ByteAt(page, 1), halvec::ByteAt(page, 0), 0);
            const QDate date(kFirstYear + halvec::ByteAt(page, 5), halvec::ByteAt(page, 4), halvec::ByteAt(page, 3));
            if (!time.isValid() || !date.isValid()) {
                code = mmeWRONG_DATE_TIME;
                AdditionalErrorInfo = QStringLiteral("Read wrong date time from panel");
                return false;
            }
            panel.PanelTime = QDateTime(date, time, panel.PanelTime.timeSpec());
            return true;
        });
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

bool TZRMessageManager::WriteDataOraCentrale(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                             bool SendEndWriting)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    const QDateTime when = ZrPanel()->PanelTime;
    const int year = when.date().year() - kFirstYear;
    if (!when.isValid() || year < 0 || year > 255) {
        errorCode = mmeWRONG_DATE_TIME;
        AdditionalErrorInfo = QStringLiteral("Writing Panel Date and Time");
        return false;
    }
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

} // namespace zrc
