#pragma once

// The call-point models of the family; they differ only in their type and indicator.

#include "family/devices/zr_call_point_device.h"

namespace zrc {

class TZRCP558 : public TZRCallPointDevice
{
public:
    TZRCP558(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
             halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
    const char *ClassName() const override { return "TZRCP558"; }
};

class TZRCP561 : public TZRCallPointDevice
{
public:
    TZRCP561(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
             halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
    const char *ClassName() const override { return "TZRCP561"; }
};

// Without an indicator; it draws its stand-by current in alarm as well.
class TZRCP336PS : public TZRCallPointDevice
{
public:
    TZRCP336PS(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
    void SetAtDefault() override;
    const char *ClassName() const override { return "TZRCP336PS"; }
};

} // namespace zrc
