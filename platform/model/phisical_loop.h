#pragma once

#include "platform/model/model_types.h"
#include "platform/model/named.h"

#include <cstdint>
#include <vector>

namespace halvec {

class TLoopDevice;
class TLogicLoop;

// One cable run of a logic loop. It lists the devices wired on it but does not own them:
// the logic loop does.
class TPhisicalLoop : public TNamedIndexed
{
public:
    TPhisicalLoop(const QString &name, TNamed *owner, int32_t idxOnParent);

    const char *ClassName() const override { return "TPhisicalLoop"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    // Only a run that can be disabled: unwired, no length, no remote LEDs.
    void Disable();
    // Four wires and whatever length the other runs of the logic loop leave over.
    void Enable();

    const std::vector<TLoopDevice *> &PhisLoopDevices() const { return FPhisLoopDevices; }
    bool HoldsDevice(const TLoopDevice *device) const;

    bool CanBeDisabled = false;
    EPhisicalLoopWiringMode_Type WiringMode = EPhisicalLoopWiringMode_Type::lwNONE;
    uint8_t RemoteLedsNumber = 0;
    int32_t RemoteLedCurrent_mA = 0;
    uint16_t WireLength_m = 0;
    uint8_t AlarmPercentage = 100;

private:
    friend class TLogicLoop;
    std::vector<TLoopDevice *> FPhisLoopDevices;
};

} // namespace halvec
