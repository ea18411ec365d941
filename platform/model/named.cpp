/*
 * Gives the named, owned and indexed model objects their XML: each level calls its base first, so
 * attributes build up from "name" and "dt" down to "idx".
 */
#include "platform/model/named.h"

namespace halvec {

TNamed::TNamed(const QString &name) : Fname(name) {}

void TNamed::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    XmlReadStringAttr(source, "name", Fname);
}

void TNamed::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    // An empty name is not written; on reading, the missing attribute leaves the name as it was.
    if (!Fname.isEmpty())
        XmlWriteAttr(dest, "name", Fname);
    // Uses the virtual ClassName, so the most derived class is recorded.
    XmlWriteAttr(dest, "dt", ClassName());
}

TNamedOwned::TNamedOwned(const QString &name, TNamed *owner) : TNamed(name), Fparent(owner) {}

void TNamedOwned::SetParent(TNamed *owner)
{
    if (owner)
        Fparent = owner;
}

TNamedIndexed::TNamedIndexed(const QString &name, TNamed *owner, int32_t idxOnParent)
    : TNamedOwned(name, owner), FidxOnParent(idxOnParent)
{
}

void TNamedIndexed::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedOwned::FromXmlNode(source);
    // A missing "idx" keeps the index given to the constructor.
    XmlReadIntAttr(source, "idx", FidxOnParent);
}

void TNamedIndexed::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedOwned::ToXmlNode(dest);
    XmlWriteAttr(dest, "idx", FidxOnParent);
}

} // namespace halvec
