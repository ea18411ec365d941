#pragma once

#include "family/devices/zr_loop_device.h"

#include "platform/version_number.h"

namespace zrc {

// The manual call points: one switch input, one zone, no base.
class TZRCallPointDevice : public TZRLoopDevice
{
public:
    TZRCallPointDevice(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                       halvec::ELoopDevice_Type dType);

    const char *ClassName() const override { return "TZRCallPointDevice"; }

protected:
    // No base, enabled, LED blinking when it has one, first zone 0.
    void SetCallPointDefaults();
};

} // namespace zrc
