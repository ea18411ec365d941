#pragma once

#include "platform/model/named.h"
#include "platform/panel_enums.h"
#include "platform/version_number.h"

namespace halvec {

// The firmware version of one microcontroller of an electronic device.
class TMcuFirmware : public TNamedIndexed
{
public:
    // Throws EProgramError "Invalid version string" for an empty fwVer.
    TMcuFirmware(const QString &name, TNamed *owner, int32_t idxOnParent, const QString &fwVer);

    const TVersionNumber &Version() const { return FVersion; }
    TVersionNumber &Version() { return FVersion; }
    void SetVersion(const TVersionNumber &value) { FVersion = value; }
    EMcuId_Type Mcu_Id() const { return Fmcu_id; }
    void SetMcu_Id(EMcuId_Type value) { Fmcu_id = value; }

    const char *ClassName() const override { return "TMcuFirmware"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

protected:
    TVersionNumber FVersion;
    EMcuId_Type Fmcu_id = EMcuId_Type::mfNONE;
};

} // namespace halvec
