#pragma once

#include "platform/model/model_types.h"
#include "platform/model/named.h"

namespace halvec {

// A user account of the panel. The password is never written to the installation file.
class TPanelUser : public TNamedIndexed
{
public:
    TPanelUser(const QString &name, TNamed *owner, int32_t idxOnParent,
               EPanelUser_Type priv = EPanelUser_Type::puNORMAL, const QString &pwd = QString());

    const char *ClassName() const override { return "TPanelUser"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    EPanelUser_Type Privileges() const { return FPrivileges; }
    void SetPrivileges(EPanelUser_Type value) { FPrivileges = value; }

    QString Password;

protected:
    EPanelUser_Type FPrivileges = EPanelUser_Type::puNORMAL;
};

} // namespace halvec
