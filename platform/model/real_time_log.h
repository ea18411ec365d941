#pragma once

// The log entries a panel reported while in real time, newest first (every producer inserts
// at index 0). The poller fills it and the interface reads it, so each operation takes the
// log's mutex; the interface works on copies made by ExportLog.

#include "platform/model/log_entry.h"

#include <memory>
#include <mutex>
#include <vector>

namespace halvec {

class TRealTimelog
{
public:
    TRealTimelog() = default;
    TRealTimelog(const TRealTimelog &) = delete;
    TRealTimelog &operator=(const TRealTimelog &) = delete;

    void Clear();
    // Drops the newest entries, down to keep of them (all but the oldest keep); fewer held,
    // nothing changes.
    void KeepOldest(int keep);
    // Takes ownership of the entry; index may be 0..Count(). A null entry is not stored.
    void Insert(int index, std::unique_ptr<TLogEntry> value);
    int Count() const;
    // The entry stays owned by the log and lives only until it is replaced or cleared;
    // readers on another thread use ExportLog instead.
    TLogEntry *GetItem(int index) const;
    // Replaces the entry at index, freeing the one it held. A null entry changes nothing.
    void SetItem(int index, std::unique_ptr<TLogEntry> value);

    // Copies of every entry, in order, as generic entries indexed by their position; the
    // caller owns them and they outlive any later change of the log.
    std::vector<std::unique_ptr<TLogEntry>> ExportLog() const;

private:
    void CheckIndex(int index, int limit) const;

    mutable std::mutex FObjectMutex;
    std::vector<std::unique_ptr<TLogEntry>> FItems;
};

} // namespace halvec
