/*
 * Converts panel pages to and from the panel's model: clock, daylight-saving table, PSTN periodic
 * test, DDM threshold sets and screen-saver lines. Each encoder starts from NewPage of the page's
 * size, writes byte fields at fixed offsets with Put and ends with Sealed. Each decoder checks the
 * size (most also through SizeAndCheckOk) and validates every date before writing. A decoder that
 * returns false has left the panel unchanged. Years travel as one byte counted from 2000.
 */
#include "family/codecs/clock_test_page_codecs.h"

#include "family/codecs/page_fields.h"
#include "family/codecs/programming_pages.h"
#include "family/zr_pstn_communicator.h"

#include "platform/program_error.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <array>
#include <optional>

namespace zrc {

using namespace pagefields;

namespace {

uint8_t YearByte(int year)
{
    // Example: 2024 gives 24. Years outside 2000 to 2255 wrap, so 1999 gives 255.
    return static_cast<uint8_t>((year - 2000) & 0xFF);
}

// The panel's clock values are wall-clock times without a time zone.
std::optional<QDateTime> WallClock(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // UTC has no daylight-saving gaps, so every valid day and hour read from the panel is kept
    // with the same fields.
    return QDateTime(date, time, Qt::UTC);
}

// Daylight saving.
constexpr int kDstEntriesPerPage = 6;
// Entry layout: bytes 0-1 are 0xFF; bytes 2-4 hold the winter hour, day and month; bytes 5-7 hold
// the summer hour, day and month; byte 8 is the year. Six 10-byte entries fill 60 bytes of a page.
constexpr int kDstEntrySize = 10;

void CheckDstPageIndex(int pageIndex)
{
    // Two pages, 0 and 1, together carry table entries 0 to 11.
    if (pageIndex < 0 || pageIndex > 1)
        throw halvec::EProgramError(
            QStringLiteral("DayLight Saving Time Page Index [%1] not available").arg(pageIndex));
}

struct SDstDates
{
    QDateTime summer;
    QDateTime winter;
};

// The entries of a page up to the first without its months; none when one of them names a
// day or an hour that does not exist.
std::optional<std::vector<SDstDates>> ReadDstEntries(const QByteArray &page)
{
    std::vector<SDstDates> entries;
    for (int n = 0; n < kDstEntriesPerPage; ++n) {
        const int at = kDstEntrySize * n;
        // A winter or summer month of 0 ends the page's list; later entries are not read.
        if (Get(page, at + 4) == 0 || Get(page, at + 7) == 0)
            break;
        // Both dates of an entry share one year byte. Example: 24 gives 2024.
        const int year = Get(page, at + 8) + 2000;
        const auto summer = WallClock(year, Get(page, at + 7), Get(page, at + 6), Get(page, at + 5), 0, 0);
        const auto winter = WallClock(year, Get(page, at + 4), Get(page, at + 3), Get(page, at + 2), 0, 0);
        if (!summer || !winter)
            return std::nullopt;
        entries.push_back({*summer, *winter});
    }
    return entries;
}

// Screen saver.
constexpr int kLineRecordSize = 64;
// Line record: byte 0 is the length or 255 for an empty line, bytes 1-60 hold the text padded with
// spaces, and byte 62 is the effect. Four 64-byte records make 256 bytes.
constexpr int kMaxLines = 4;
constexpr int kLineWidth = 60;
constexpr uint8_t kEmptyLine = 255;

uint8_t EffectCode(halvec::ELineFX_Type fx)
{
    // 0 is no effect, 1 scroll, 2 blink; any other effect is written as 0.
    switch (fx) {
    case halvec::ELineFX_Type::lfxSCROLL:
        return 1;
    case halvec::ELineFX_Type::lfxBLINK:
        return 2;
    default:
        return 0;
    }
}

halvec::ELineFX_Type EffectOf(uint8_t code)
{
    // An unknown code reads as no effect.
    switch (code) {
    case 1:
        return halvec::ELineFX_Type::lfxSCROLL;
    case 2:
        return halvec::ELineFX_Type::lfxBLINK;
    default:
        return halvec::ELineFX_Type::lfxNONE;
    }
}

// DDM threshold sets.
constexpr int kSetRecordSize = 14;
// Set record: 10 bytes of name followed by up to 4 threshold bytes, 14 bytes in all. The set count
// leaves the page's last byte out.
constexpr int kSetNameWidth = 10;
constexpr int kMaxThresholds = 4;
constexpr int kMaxSets = (kPageSize - 1) / kSetRecordSize;

} // namespace

QByteArray EncodeClockPage(const TZRPanel &panel)
{
    const QDate d = panel.PanelTime.date();
    const QTime t = panel.PanelTime.time();
    // Bytes 0-5 hold second, minute, hour, day, month and year.
    QByteArray page = NewPage(kDateTimePageSize);
    Put(page, 0, static_cast<uint32_t>(t.second()));
    Put(page, 1, static_cast<uint32_t>(t.minute()));
    Put(page, 2, static_cast<uint32_t>(t.hour()));
    Put(page, 3, static_cast<uint32_t>(d.day()));
    Put(page, 4, static_cast<uint32_t>(d.month()));
    Put(page, 5, YearByte(d.year()));
    return Sealed(page);
}

bool DecodeClockPage(TZRPanel &panel, const QByteArray &page)
{
    // The size must match exactly; this page goes through no SizeAndCheckOk.
    if (page.size() != kDateTimePageSize)
        return false;
    const auto time = WallClock(Get(page, 5) + 2000, Get(page, 4), Get(page, 3), Get(page, 2), Get(page, 1),
                                Get(page, 0));
    if (!time)
        return false;
    panel.PanelTime = *time;
    return true;
}

QByteArray EncodeDaylightSavingPages(const TZRPanel &panel, int pageIndex)
{
    CheckDstPageIndex(pageIndex);
    QByteArray page = NewPage(kPageSize);
    for (int n = 0; n < kDstEntriesPerPage; ++n) {
        const int at = kDstEntrySize * n;
        Put(page, at, 0xFF);
        Put(page, at + 1, 0xFF);
        // With an invalid table each entry gets only its two 0xFF bytes, so its months stay as
        // NewPage left them.
        if (!panel.DaylightSavingTimeTableValid)
            continue;
        // Page 1 takes table entries 6 to 11.
        const SDstEntry &e = panel.DaylightSavingTimeTable[size_t(kDstEntriesPerPage * pageIndex + n)];
        Put(page, at + 2, static_cast<uint32_t>(e.Winter.time().hour()));
        Put(page, at + 3, static_cast<uint32_t>(e.Winter.date().day()));
        Put(page, at + 4, static_cast<uint32_t>(e.Winter.date().month()));
        Put(page, at + 5, static_cast<uint32_t>(e.Summer.time().hour()));
        Put(page, at + 6, static_cast<uint32_t>(e.Summer.date().day()));
        Put(page, at + 7, static_cast<uint32_t>(e.Summer.date().month()));
        Put(page, at + 8, YearByte(e.Summer.date().year()));
    }
    return Sealed(page);
}

bool DecodeDaylightSavingPages(TZRPanel &panel, int pageIndex, const QByteArray &page)
{
    CheckDstPageIndex(pageIndex);
    if (!SizeAndCheckOk(page, kPageSize))
        return false;
    const std::optional<std::vector<SDstDates>> entries = ReadDstEntries(page);
    if (!entries)
        return false;
    for (size_t n = 0; n < entries->size(); ++n) {
        SDstEntry &e = panel.DaylightSavingTimeTable[size_t(kDstEntriesPerPage * pageIndex) + n];
        e.Summer = (*entries)[n].summer;
        e.Winter = (*entries)[n].winter;
        panel.DaylightSavingTimeTableValid = true;
    }
    // A page with fewer than six entries leaves the flag false even though those entries were
    // stored; a full page leaves it true.
    if (entries->size() < size_t(kDstEntriesPerPage))
        panel.DaylightSavingTimeTableValid = false;
    return true;
}

QByteArray EncodePeriodicTestPage(const TZRPanel &panel)
{
    QByteArray page = NewPage(kPageSize);
    if (const TZR640Pstn *pstn = panel.CommunicatorPSTN()) {
        const QDate d = pstn->SupervisionStartTime.date();
        const QTime t = pstn->SupervisionStartTime.time();
        Put(page, 1, static_cast<uint32_t>(t.minute()));
        Put(page, 2, static_cast<uint32_t>(t.hour()));
        Put(page, 3, static_cast<uint32_t>(d.day()));
        Put(page, 4, static_cast<uint32_t>(d.month()));
        Put(page, 5, YearByte(d.year()));
        // The period is stored in whole hours. Example: 5400 s gives 1. Byte 0 (seconds) is not
        // written.
        Put(page, 6, static_cast<uint32_t>(pstn->SupervisionPeriod_s / 3600));
    }
    return Sealed(page);
}

bool DecodePeriodicTestPage(TZRPanel &panel, const QByteArray &page)
{
    if (!SizeAndCheckOk(page, kPageSize))
        return false;
    TZR640Pstn *pstn = panel.CommunicatorPSTN();
    if (!pstn)
        return true;
    const int period = 3600 * Get(page, 6);
    std::optional<QDateTime> start;
    // With a period of 0 the start time is neither checked nor changed.
    if (period > 0) {
        start = WallClock(Get(page, 5) + 2000, Get(page, 4), Get(page, 3), Get(page, 2), Get(page, 1), Get(page, 0));
        if (!start)
            return false;
    }
    pstn->SupervisionPeriod_s = period;
    if (start)
        pstn->SupervisionStartTime = *start;
    return true;
}

QByteArray EncodeDdmThresholdsPage(const TZRPanel &panel)
{
    QByteArray page = NewPage(kPageSize);
    // Sets beyond the page's room and missing sets leave their records as NewPage made them.
    for (int n = 0; n < std::min<int>(panel.Num_DdmThresholdSets(), kMaxSets); ++n) {
        const TZRThresholdSet *set = panel.DDM_Thresholds(n);
        if (!set)
            continue;
        const int at = kSetRecordSize * n;
        PutLowBytes(page, at, kSetNameWidth, set->name());
        for (int i = 0; i < std::min<int>(set->numThresholds(), kMaxThresholds); ++i)
            Put(page, at + kSetNameWidth + i, set->Thresholds[size_t(i)]);
    }
    return Sealed(page);
}

bool DecodeDdmThresholdsPage(TZRPanel &panel, const QByteArray &page)
{
    if (!SizeAndCheckOk(page, kPageSize))
        return false;
    for (int n = 0; n < std::min<int>(panel.Num_DdmThresholdSets(), kMaxSets); ++n) {
        TZRThresholdSet *set = panel.DDM_Thresholds(n);
        if (!set)
            continue;
        const int at = kSetRecordSize * n;
        // The name is padded with spaces to 10 characters.
        set->setName(GetLowBytes(page, at, kSetNameWidth).leftJustified(kSetNameWidth));
        for (int i = 0; i < std::min<int>(set->numThresholds(), kMaxThresholds); ++i)
            set->Thresholds[size_t(i)] = Get(page, at + kSetNameWidth + i);
    }
    return true;
}

QByteArray EncodeScreenSaverBlock(const TZRPanel &panel)
{
    QByteArray block = NewPage(kBlockPageSize);
    if (const TScreenSaverMsg *msg = panel.ScreenSaverMsg()) {
        // Lines beyond the message's own count, the Lines array or 4 are not written.
        const int lines = std::min<int>({msg->num_lines, static_cast<int>(msg->Lines.size()), kMaxLines});
        for (int n = 0; n < lines; ++n) {
            const SScreenSaverMsgLine &line = msg->Lines[size_t(n)];
            const int at = kLineRecordSize * n;
            const QByteArray text = line.MainLine.left(kLineWidth);
            // Text over 60 bytes is cut to 60. Example: "FIRE" gives length 4 and then "FIRE"
            // followed by 56 spaces.
            Put(block, at, text.isEmpty() ? kEmptyLine : static_cast<uint8_t>(text.size()));
            QByteArray padded = text.leftJustified(kLineWidth, ' ');
            for (int i = 0; i < kLineWidth; ++i)
                block[at + 1 + i] = padded[i];
            Put(block, at + 62, EffectCode(line.Effects));
        }
    }
    return Sealed(block);
}

bool DecodeScreenSaverBlock(TZRPanel &panel, const QByteArray &block)
{
    if (!SizeAndCheckOk(block, kBlockPageSize))
        return false;
    TScreenSaverMsg *msg = panel.ScreenSaverMsg();
    if (!msg)
        return true;
    // A first length byte of 255 clears every line, whatever the other records hold.
    const bool allEmpty = Get(block, 0) == kEmptyLine;
    const int lines = std::min<int>({msg->num_lines, static_cast<int>(msg->Lines.size()), kMaxLines});
    // The extra lines travel on no page: reading leaves them as they are.
    for (int n = 0; n < lines; ++n) {
        SScreenSaverMsgLine &line = msg->Lines[size_t(n)];
        const int at = kLineRecordSize * n;
        if (allEmpty) {
            line.MainLine.clear();
            line.Effects = halvec::ELineFX_Type::lfxNONE;
            continue;
        }
        // The line is as long as its length byte says: the spaces after it are padding.
        const uint8_t length = Get(block, at);
        // A length above 60 is capped at 60, and a zero byte inside the text ends it early.
        QByteArray text = length == kEmptyLine ? QByteArray() : block.mid(at + 1, std::min<int>(length, kLineWidth));
        if (const int zero = text.indexOf('\0'); zero >= 0)
            text.truncate(zero);
        line.MainLine = text;
        line.Effects = EffectOf(Get(block, at + 62));
    }
    return true;
}

} // namespace zrc
