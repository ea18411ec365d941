// The thumb-drive container in clear. The CRC is put right first, so that the section table
// and the sections behind it are what the fuzzer explores.

#include "fuzz/fuzz_target.h"

#include "family/files/prog_file.h"

#include "platform/byte_utils.h"

ZRC_FUZZ_TARGET(prog_file)
{
    QByteArray bytes = zrc::fuzz::Bytes(data, size);
    if (bytes.size() >= zrc::TZRProgFile::kHeaderSize)
        halvec::PutBE32(bytes, 16,
                        zrc::TZRProgFile::ComputeCrc(bytes.left(zrc::TZRProgFile::kHeaderSize),
                                                     bytes.mid(zrc::TZRProgFile::kHeaderSize)));
    zrc::TZRProgFile file;
    if (!file.LoadData(bytes, {}))
        return;
    for (int i = 0; i < file.CountAvailableEntries(); ++i) {
        const zrc::SProgFileEntry e = file.GetEntry(i);
        const QByteArray section = file.GetEntryData(i);
        zrc::fuzz::Check(section.size() <= qsizetype(e.Size), "a section longer than its entry");
        zrc::fuzz::Check(!file.EntryFitsData(i) || section.size() == qsizetype(e.Size), "a fitting section cut");
    }
}
