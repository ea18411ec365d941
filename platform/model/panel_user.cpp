#include "platform/model/panel_user.h"

#include "platform/xml_utils.h"

namespace halvec {

TPanelUser::TPanelUser(const QString &name, TNamed *owner, int32_t idxOnParent, EPanelUser_Type priv,
                       const QString &pwd)
    : TNamedIndexed(name, owner, idxOnParent), Password(pwd), FPrivileges(priv)
{
}

void TPanelUser::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    XmlReadEnumAttr(source, "type", FPrivileges, EPanelUser_Type::puINSTALLER);
    // Files of older versions may carry the code; it is still taken but never written back.
    XmlReadStringAttr(source, "password", Password);
}

void TPanelUser::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    XmlWriteAttr(dest, "type", static_cast<int32_t>(FPrivileges));
}

} // namespace halvec
