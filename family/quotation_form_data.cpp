#include "family/quotation_form_data.h"

namespace zrc {

void TZRQuotationFormData::ClearAll()
{
    ClearList();
    FSender.clear();
    FReceiver.clear();
    FToTheAttentionOf.clear();
    FNotes.clear();
    FDateNeeded.clear();
}

void TZRQuotationFormData::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedOwned::FromXmlNode(source);
    halvec::XmlReadStringAttr(source, "sender", FSender);
    halvec::XmlReadStringAttr(source, "receiver", FReceiver);
    halvec::XmlReadStringAttr(source, "attnOf", FToTheAttentionOf);
    halvec::XmlReadStringAttr(source, "notes", FNotes);
    halvec::XmlReadStringAttr(source, "dateNeeded", FDateNeeded);
}

void TZRQuotationFormData::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedOwned::ToXmlNode(dest);
    halvec::XmlWriteAttr(dest, "sender", FSender);
    halvec::XmlWriteAttr(dest, "receiver", FReceiver);
    halvec::XmlWriteAttr(dest, "attnOf", FToTheAttentionOf);
    halvec::XmlWriteAttr(dest, "notes", FNotes);
    halvec::XmlWriteAttr(dest, "dateNeeded", FDateNeeded);
}

} // namespace zrc
