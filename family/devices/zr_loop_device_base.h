#pragma once

#include "family/zr_out_channel.h"

#include "platform/model/loop_device_base.h"
#include "platform/panel_enums.h"

namespace zrc {

// The base a device of the family is mounted on. Its type fixes its currents and loading
// units, so the loop's load follows the base the installer picks.
class TZRLoopDeviceBase : public halvec::TLoopDeviceBase
{
public:
    explicit TZRLoopDeviceBase(halvec::TNamed *device);

    halvec::ELoopDeviceBase_Type BaseType() const { return static_cast<halvec::ELoopDeviceBase_Type>(FRawType); }
    // Stores the type and gives the base the electrical values of that type.
    void SetBaseType(halvec::ELoopDeviceBase_Type value);
    // Gives the base the electrical values of the type it holds; a raw type that is not a
    // base of the family leaves them as they are.
    void ApplyElectricalValues();

    // The base's output, null when it has none.
    TZRDeviceBaseOut *BaseOutput() const { return dynamic_cast<TZRDeviceBaseOut *>(Output()); }

    const char *ClassName() const override { return "TZRLoopDeviceBase"; }
};

} // namespace zrc
