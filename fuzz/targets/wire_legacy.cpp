// The 72-byte record of the older wire-database file.

#include "fuzz/fuzz_target.h"

#include "platform/model/wire.h"
#include "platform/program_error.h"

#include <pugixml.hpp>

using namespace zrc::fuzz;

ZRC_FUZZ_TARGET(wire_legacy)
{
    halvec::TWire wire(QStringLiteral("wire"));
    try {
        const halvec::tipo_Wire_LegacyZR640 record = halvec::tipo_Wire_LegacyZR640::FromBytes(Bytes(data, size));
        wire.FromLegacyRecord(record);
        const halvec::tipo_Wire_LegacyZR640 again = wire.ToLegacyRecord();
        (void)again;
    } catch (const halvec::EProgramError &) {
        // a record refused with its reason
        return;
    }
    // A record let in is saved in the wire database, which must read it back at the next start.
    pugi::xml_document doc;
    wire.ToXmlNode(doc.append_child("wire"));
    halvec::TWire back(QStringLiteral("back"));
    bool readBack = true;
    try {
        back.FromXmlNode(doc.document_element());
    } catch (const halvec::EProgramError &) {
        readBack = false;
    }
    halvec::XmlTakeRefusedAttrNotes();
    Check(readBack, "an imported wire that the wire database cannot read back");
}
