/*
 * Unpacks one log page into entries of the panel's real-time log or panel log, with 16-byte
 * entries for the ZR640 and 32-byte entries otherwise. Both public functions hand their entry size
 * to DecodeEntries. It builds every entry first and inserts only after the whole page has checked
 * out, so a refused page leaves the logs and the counter as they were.
 */
#include "family/codecs/log_page_codecs.h"

#include "family/codecs/page_fields.h"
#include "family/codecs/programming_pages.h"
#include "family/zr_log_entry.h"

#include <memory>
#include <vector>

namespace zrc {

using namespace pagefields;

namespace {

// Walks the page in steps of entrySize until it reaches an entry whose first byte is 0 or 0xFF.
// That entry's byte sum must be 0 or 0xFF * entrySize, and any other sum refuses the page. A page
// with no such entry yields every slot: 256 / 16 = 16 entries or 256 / 32 = 8.
bool DecodeEntries(TZRPanel &panel, const QByteArray &page, bool toRealTimeLog, int &counter, int entrySize)
{
    if (page.size() != kBlockPageSize)
        return false;
    int next = counter;
    std::vector<std::unique_ptr<TZr640LogEntry>> entries;
    for (int at = 0; at + entrySize <= page.size(); at += entrySize) {
        const uint8_t first = Get(page, at);
        if (first == 0 || first == 0xFF) {
            const int sum = halvec::ByteSum16(page.constData() + at, entrySize);
            if (sum != 0 && sum != 0xFF * entrySize)
                return false;
            break;
        }
        // Indices follow page order, so with counter 10 a page of three entries gives 11, 12 and
        // 13, and counter ends at 13.
        ++next;
        entries.push_back(std::make_unique<TZr640LogEntry>(QString(), toRealTimeLog ? nullptr : &panel, next,
                                                           page.mid(at, entrySize)));
    }
    for (auto &entry : entries) {
        if (toRealTimeLog)
            panel.RtLog().Insert(0, std::move(entry));
        else
            panel.PanelLog().insert(panel.PanelLog().begin(), std::move(entry));
    }
    counter = next;
    return true;
}

} // namespace

bool DecodeZr640LogPage(TZRPanel &panel, const QByteArray &page, bool toRealTimeLog, int &counter)
{
    return DecodeEntries(panel, page, toRealTimeLog, counter, 16);
}

bool DecodeLogPage(TZRPanel &panel, const QByteArray &page, bool toRealTimeLog, int &counter)
{
    return DecodeEntries(panel, page, toRealTimeLog, counter, 32);
}

} // namespace zrc
