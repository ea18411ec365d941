// The 72-byte record of the older wire-database file.

#include "fuzz/fuzz_target.h"

#include "platform/model/wire.h"

using namespace zrc::fuzz;

ZRC_FUZZ_TARGET(wire_legacy)
{
    const halvec::tipo_Wire_LegacyZR640 record = halvec::tipo_Wire_LegacyZR640::FromBytes(Bytes(data, size));
    halvec::TWire wire(QStringLiteral("wire"));
    wire.FromLegacyRecord(record);
    wire.ToLegacyRecord();
}
