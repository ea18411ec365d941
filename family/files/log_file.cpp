#include "family/files/log_file.h"

#include "platform/byte_utils.h"

#include <algorithm>

namespace zrc {

namespace {

bool IsFreeSlot(const QByteArray &record)
{
    return std::all_of(record.cbegin(), record.cend(), [](char c) { return static_cast<uint8_t>(c) == 0xFF; });
}

} // namespace

bool TZR652LogFile::ReadLogRecords(std::vector<SLogFileRecord> &records)
{
    records.clear();
    ErrorInfo.clear();
    const SProgFileEntry area = GetEntry(0);
    // The panel writes the length and the newest record's position low byte first.
    const uint32_t length = halvec::SwapDWord(area.Size);
    const uint32_t newest = halvec::SwapDWord(area.Reserved);
    if (CountAvailableEntries() == 0 || area.Type != kLogAreaType || newest >= length)
        return Fail(QStringLiteral("Unable to import log. File does not contain log data"));

    const QByteArray bytes = GetEntryData(0);
    if (length % kRecordSize != 0 || newest % kRecordSize != 0 || length > uint32_t(bytes.size()))
        return Fail(QStringLiteral("Unable to import log. The log area does not fit the file"));

    const int slotCount = static_cast<int>(length / kRecordSize);
    int pos = static_cast<int>(newest);
    for (int count = 1; count <= std::min(slotCount, kMaxRecords); ++count) {
        QByteArray record = bytes.mid(pos, kRecordSize);
        if (IsFreeSlot(record))
            break;
        records.push_back({std::move(record), count});
        pos -= kRecordSize;
        if (pos < 0)
            pos = static_cast<int>(length) - kRecordSize;
    }
    std::reverse(records.begin(), records.end());
    return true;
}

} // namespace zrc
