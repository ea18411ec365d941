// The panel's log file from a thumb drive, its CRC put right so that the log area's position,
// length and ring are what the fuzzer explores.

#include "fuzz/fuzz_target.h"

#include "family/files/log_file.h"

#include "platform/byte_utils.h"

ZRC_FUZZ_TARGET(log_file)
{
    QByteArray bytes = zrc::fuzz::Bytes(data, size);
    if (bytes.size() >= zrc::TZRProgFile::kHeaderSize)
        halvec::PutBE32(bytes, 16,
                        zrc::TZRProgFile::ComputeCrc(bytes.left(zrc::TZRProgFile::kHeaderSize),
                                                     bytes.mid(zrc::TZRProgFile::kHeaderSize)));
    zrc::TZR652LogFile file;
    if (!file.LoadData(bytes, {}))
        return;
    std::vector<zrc::SLogFileRecord> records;
    if (!file.ReadLogRecords(records))
        return;
    zrc::fuzz::Check(records.size() <= size_t(zrc::TZR652LogFile::kMaxRecords), "more records than a log holds");
    for (const zrc::SLogFileRecord &r : records)
        zrc::fuzz::Check(r.RawData.size() == zrc::TZR652LogFile::kRecordSize, "a record cut short");
}
