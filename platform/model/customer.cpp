/*
 * Reads and writes a customer's contact details as attributes after the base name. The last-change
 * time goes in a separate "lastchange" child element.
 */
#include "platform/model/customer.h"

namespace halvec {

void TCustomer::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamed::FromXmlNode(source);
    XmlReadStringAttr(source, "serial", Serial);
    XmlReadStringAttr(source, "addr", Address);
    XmlReadStringAttr(source, "city", City);
    XmlReadStringAttr(source, "tel", Telephone);
    XmlReadStringAttr(source, "desc", Description);
    XmlReadStringAttr(source, "notes", Notes);
    // Without that child, LastChange keeps its current value.
    if (const pugi::xml_node last = source.child("lastchange"))
        LastChange = XmlReadDateTime(last);
}

void TCustomer::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    // The stamp is set before anything is written, so the value in the file equals the value left
    // in the object.
    LastChange = QDateTime::currentDateTime();
    TNamed::ToXmlNode(dest);
    XmlWriteAttr(dest, "serial", Serial);
    XmlWriteAttr(dest, "addr", Address);
    XmlWriteAttr(dest, "city", City);
    XmlWriteAttr(dest, "tel", Telephone);
    XmlWriteAttr(dest, "desc", Description);
    XmlWriteAttr(dest, "notes", Notes);
    XmlWriteDateTime("lastchange", dest, LastChange);
}

} // namespace halvec
