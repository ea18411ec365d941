/*
 * Reads and writes the fields every address-book entry shares, after the name and index its base
 * class handles. It also reports the entry's kind from the communicator that owns it, and it
 * writes the behaviour byte as a plain integer.
 */
#include "platform/model/address_book_entry.h"

#include "platform/model/panel_communicator.h"

namespace halvec {

TPnlCmmAddBkEntry::TPnlCmmAddBkEntry(const QString &name, TNamed *owner, int32_t idxOnParent)
    : TNamedIndexed(name, owner, idxOnParent)
{
}

EPanelCommunicator_Type TPnlCmmAddBkEntry::entryType() const
{
    // The kind is not stored. It is taken from the parent on each call, and a null parent fails
    // the cast just as any non-communicator does.
    if (const auto *comm = dynamic_cast<const TPanelCommunicator *>(Parent()))
        return comm->Communicator_Type();
    return EPanelCommunicator_Type::pcNONE;
}

void TPnlCmmAddBkEntry::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    XmlReadStringAttr(source, "number", number);
    XmlReadStringAttr(source, "custCode", customerCode);
    XmlReadByteAttr(source, "behaviour", FRawBehaviour);
}

void TPnlCmmAddBkEntry::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    XmlWriteAttr(dest, "number", number);
    XmlWriteAttr(dest, "custCode", customerCode);
    XmlWriteAttr(dest, "behaviour", static_cast<int32_t>(FRawBehaviour));
}

} // namespace halvec
