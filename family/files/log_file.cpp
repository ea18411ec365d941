/*
 * Reads the circular log held in section 0 of the container and installs it as the panel's log.
 * ReadLogRecords checks the section's type, length and newest-record position. It then walks back
 * from the newest slot, wrapping at the start, until it meets an erased slot or has read
 * min(slots, 4000), and reverses the result to oldest first. ImportToPanel first checks model,
 * brand and panel ID, then turns each record into a log entry.
 */
#include "family/files/log_file.h"

#include "family/zr_panel.h"

#include "platform/byte_utils.h"

#include <algorithm>

namespace zrc {

namespace {

bool IsFreeSlot(const QByteArray &record)
{
    // An erased slot is all 0xFF bytes and marks the end of the written records.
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
    // Since newest is unsigned, newest >= length also rejects a length of zero.
    if (CountAvailableEntries() == 0 || area.Type != kLogAreaType || newest >= length)
        return Fail(QStringLiteral("Unable to import log. File does not contain log data"));

    const QByteArray bytes = GetEntryData(0);
    // Both values must fall on record boundaries: length 128000 with newest 64 gives 4000 slots,
    // the newest in slot 2.
    if (length % kRecordSize != 0 || newest % kRecordSize != 0 || length > uint32_t(bytes.size()))
        return Fail(QStringLiteral("Unable to import log. The log area does not fit the file"));

    const int slotCount = static_cast<int>(length / kRecordSize);
    int pos = static_cast<int>(newest);
    // Count 1 is the newest record. The loop never runs past slotCount, so no slot is read twice.
    for (int count = 1; count <= std::min(slotCount, kMaxRecords); ++count) {
        QByteArray record = bytes.mid(pos, kRecordSize);
        if (IsFreeSlot(record))
            break;
        records.push_back({std::move(record), count});
        pos -= kRecordSize;
        if (pos < 0)
            pos = static_cast<int>(length) - kRecordSize;
    }
    // After reversing, the oldest record comes first and the newest, with index 1, comes last.
    std::reverse(records.begin(), records.end());
    return true;
}

bool TZR652LogFile::ImportToPanel(TZRPanel *ThePanel, bool forceIfPanelIdDiffers)
{
    ErrorInfo.clear();
    if (!ThePanel)
        return Fail(QStringLiteral("Unable to import log. Passed panel is nil"));
    // Every check runs before the log is touched, so a refused import leaves the panel's log as it
    // was.
    const SFatProgFile id = FileId();
    if (id.PanelType != ThePanel->ProductCode())
        return Fail(QStringLiteral("Unable to import log. Log File is not relevant to the current panel type"));
    if (halvec::THalvecPanel::ExtractBrandFromRawPanelId(id.PanelID) != ThePanel->PanelBrand())
        return Fail(QStringLiteral("Unable to import log. Panel Id Brand Doesn't match"));
    // "XXXX" is compared without the brand marking, so that a file of any panel of another
    // brand matches as it does for the program's own brand.
    const QString code = QString::fromLatin1(halvec::THalvecPanel::ExtractCodeFromRawPanelId(id.PanelID));
    const QString anyPanel = QStringLiteral("XXXX");
    // A panel never read from a real one ("XXXX", or a new installation's "0000") takes any log.
    const bool panelNeverRead = ThePanel->PanelId() == anyPanel || ThePanel->PanelId() == QLatin1String("0000");
    // Force skips only the ID check; model and brand must still match.
    if (!forceIfPanelIdDiffers && code != ThePanel->PanelId() && code != anyPanel && !panelNeverRead)
        return Fail(QStringLiteral("Unable to import log. Panel Id Doesn't match"));

    std::vector<SLogFileRecord> records;
    if (!ReadLogRecords(records))
        return false;

    std::vector<std::unique_ptr<halvec::TLogEntry>> log;
    int damaged = 0;
    for (SLogFileRecord &r : records) {
        // Each raw record moves into a log entry bound to the panel, keeping its index from the
        // ring walk.
        log.push_back(std::make_unique<halvec::TLogEntry>(QString(), ThePanel, r.Index, std::move(r.RawData)));
        if (!log.back()->isValid())
            ++damaged;
    }
    // The whole log is replaced at once, after every entry has been built.
    ThePanel->PanelLog() = std::move(log);
    if (damaged > 0)
        ErrorInfo = QStringLiteral("\r\n%1 log records have a wrong check byte: they are shown as damaged").arg(damaged);
    return true;
}

} // namespace zrc
