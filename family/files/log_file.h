#pragma once

// The event log a panel of the ZR652 family writes to a thumb drive: a file in the
// programming-package container whose first section is the panel's circular log area of
// 32-byte records. The program only reads it.

#include "family/files/prog_file.h"

#include <QByteArray>

#include <vector>

namespace zrc {

class TZRPanel;

// One record of the log area with the index number the panel log gives it (1 for the newest).
struct SLogFileRecord
{
    QByteArray RawData;
    int32_t Index = 0;
};

class TZR652LogFile : public TZRProgFile
{
public:
    static constexpr uint32_t kLogAreaType = 2110;
    static constexpr int kRecordSize = 32;
    static constexpr int kMaxRecords = 4000;

    // The records of the log area, oldest first, each slot of the ring read at most once;
    // false with ErrorInfo when the file holds no log area or its position and length do not
    // fit the file.
    bool ReadLogRecords(std::vector<SLogFileRecord> &records);

    // Replaces the panel's log with the file's once every check has passed: the panel model,
    // the brand, the panel ID (unless forced; an ID "XXXX" on either side matches any) and
    // the log area. Records with a wrong check byte are imported and counted in a warning
    // line of ErrorInfo.
    bool ImportToPanel(TZRPanel *ThePanel, bool forceIfPanelIdDiffers);
};

} // namespace zrc
