#pragma once

#include "family/devices/zr_loop_device.h"

#include "platform/version_number.h"

namespace zrc {

// The manual call points: one switch input, one zone, no base.
class TZRCallPointDevice : public TZRLoopDevice
{
public:
    TZRCallPointDevice(const SLoopDeviceModel &model, const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                       uint16_t address, halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);

    // No base, enabled, LED blinking when it has one, first zone 0.
    void SetAtDefault() override;
};

} // namespace zrc
