/*
 * A mutex-guarded list of owned log entries with bounds-checked access by position, trimming from
 * the front, and deep copies for readers.
 */
#include "platform/model/real_time_log.h"

#include <algorithm>

#include "platform/program_error.h"

namespace halvec {

void TRealTimelog::CheckIndex(int index, int limit) const
{
    // limit is inclusive: Insert passes Count() so it can append, while GetItem and SetItem pass
    // Count()-1, so on an empty log every index throws.
    if (index < 0 || index > limit)
        throw EProgramError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TRealTimelog::Clear()
{
    std::lock_guard lock(FObjectMutex);
    FItems.clear();
}

void TRealTimelog::KeepOldest(int keep)
{
    std::lock_guard lock(FObjectMutex);
    // Since entries are newest first, the front holds the newest: with 10 entries and keep 3 the
    // first 7 go, and a negative keep empties the log.
    const auto drop = static_cast<int>(FItems.size()) - std::max(0, keep);
    if (drop > 0)
        FItems.erase(FItems.begin(), FItems.begin() + drop);
}

void TRealTimelog::Insert(int index, std::unique_ptr<TLogEntry> value)
{
    std::lock_guard lock(FObjectMutex);
    CheckIndex(index, static_cast<int>(FItems.size()));
    if (value)
        FItems.insert(FItems.begin() + index, std::move(value));
}

int TRealTimelog::Count() const
{
    std::lock_guard lock(FObjectMutex);
    return static_cast<int>(FItems.size());
}

TLogEntry *TRealTimelog::GetItem(int index) const
{
    std::lock_guard lock(FObjectMutex);
    CheckIndex(index, static_cast<int>(FItems.size()) - 1);
    return FItems[static_cast<std::size_t>(index)].get();
}

void TRealTimelog::SetItem(int index, std::unique_ptr<TLogEntry> value)
{
    std::lock_guard lock(FObjectMutex);
    CheckIndex(index, static_cast<int>(FItems.size()) - 1);
    if (value)
        FItems[static_cast<std::size_t>(index)] = std::move(value);
}

std::vector<std::unique_ptr<TLogEntry>> TRealTimelog::ExportLog() const
{
    std::lock_guard lock(FObjectMutex);
    std::vector<std::unique_ptr<TLogEntry>> copies;
    copies.reserve(FItems.size());
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        // No stored entry is null, because Insert and SetItem refuse null ones; the copies keep
        // only the name and the raw data.
        const TLogEntry &e = *FItems[i];
        copies.push_back(std::make_unique<TLogEntry>(e.name(), nullptr, static_cast<int32_t>(i), e.RawData));
    }
    return copies;
}

} // namespace halvec
