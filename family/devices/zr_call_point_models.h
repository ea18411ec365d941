/*
 * Declares the three call-point models, whose constructors take no model argument and pick their
 * own row. Every behaviour after construction, SetAtDefault included, comes from
 * TZRCallPointDevice.
 */
#pragma once

// The call-point models of the family; their rows tell them apart.

#include "family/devices/zr_call_point_device.h"

namespace zrc {

// Adds no members of its own: the device type chosen in its constructor is all that sets it apart.
class TZRCP558 : public TZRCallPointDevice
{
public:
    TZRCP558(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
             halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZRCP561 : public TZRCallPointDevice
{
public:
    TZRCP561(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
             halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

class TZRCP336PS : public TZRCallPointDevice
{
public:
    TZRCP336PS(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
               halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
};

} // namespace zrc
