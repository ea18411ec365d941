// A log the program saved, as any of its three forms reads it: the legacy records, the XML
// document and the compressed document. The first byte chooses the form.

#include "fuzz/fuzz_target.h"

#include "family/files/panel_log_file.h"

#include "platform/program_error.h"

ZRC_FUZZ_TARGET(saved_log)
{
    if (size == 0)
        return;
    const QByteArray bytes = zrc::fuzz::Bytes(data + 1, size - 1);
    try {
        switch (data[0] % 3) {
        case 0: {
            const zrc::TLogEntries entries = zrc::DecodeLegacyLog(bytes, data[0] & 0x80 ? 15 : 31);
            zrc::fuzz::Check(entries.size() == size_t(bytes.size() / (data[0] & 0x80 ? 15 : 31)),
                             "a whole record lost or one made up");
            for (const auto &entry : entries)
                zrc::fuzz::Check(entry->isValid(), "a legacy record without its check byte");
            break;
        }
        case 1: {
            zrc::SLogFileHeader header;
            const zrc::TLogEntries entries = zrc::DecodeLogDocument(bytes, &header);
            // What the program writes it reads back the same.
            const zrc::TLogEntries again = zrc::DecodeLogDocument(zrc::EncodeLogDocument(header, entries));
            zrc::fuzz::Check(again.size() == entries.size(), "the document does not give its entries back");
            for (size_t i = 0; i < entries.size(); ++i)
                zrc::fuzz::Check(again[i]->RawData == entries[i]->RawData, "a record changed on its way back");
            break;
        }
        default: {
            // Within the program's own cap: what the reader builds from it must stay small.
            const QByteArray document = zrc::InflateLogDocument(bytes);
            zrc::fuzz::Check(document.size() <= zrc::kMaxLogDocumentSize, "inflated past the cap");
            zrc::fuzz::Check(zrc::DecodeLogDocument(document).size() <= size_t(zrc::kMaxSavedLogRecords),
                             "more records than a panel's log");
            break;
        }
        }
    } catch (const halvec::EProgramError &) {
    }
}
