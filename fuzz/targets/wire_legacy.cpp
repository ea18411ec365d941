// The 72-byte record of the older wire-database file.

#include "fuzz/fuzz_target.h"

#include "platform/model/wire.h"
#include "platform/program_error.h"

using namespace zrc::fuzz;

ZRC_FUZZ_TARGET(wire_legacy)
{
    try {
        const halvec::tipo_Wire_LegacyZR640 record = halvec::tipo_Wire_LegacyZR640::FromBytes(Bytes(data, size));
        halvec::TWire wire(QStringLiteral("wire"));
        wire.FromLegacyRecord(record);
        const halvec::tipo_Wire_LegacyZR640 again = wire.ToLegacyRecord();
        (void)again;
    } catch (const halvec::EProgramError &) {
        // a record refused with its reason
    }
}
