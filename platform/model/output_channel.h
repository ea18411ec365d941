#pragma once

#include "platform/model/model_types.h"
#include "platform/model/named.h"

#include <vector>

namespace halvec {

// An output of a panel or of a loop device: the zones and the loop-device channels that
// trigger it.
class TOutputChannel : public TNamedIndexed
{
public:
    TOutputChannel(const QString &name, TNamed *owner, int32_t idxOnParent, int nZones, int nTriggerPts,
                   bool programmable);

    uint8_t RawType() const { return FOutputType; }
    int NumZones() const { return static_cast<int>(zones.size()); }
    // Resizes the zone list with it, so the count and the list never disagree; new slots hold 0.
    void SetNumZones(int value);
    int NumTriggerPoints() const { return static_cast<int>(triggerDevices.size()); }
    bool IsProgrammable() const { return FProgrammable; }
    void SetProgrammalilty(bool value) { FProgrammable = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }

    const char *ClassName() const override { return "TOutputChannel"; }
    // "type" is not read back: the class itself fixes it.
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    // The zones that trigger the output (0: none) and the trigger points (Channel 255: empty).
    std::vector<uint16_t> zones;
    std::vector<SDeviceRef> triggerDevices;

protected:
    uint8_t FOutputType = 0;
    bool FProgrammable = false;
    bool FEnabled = false;
};

} // namespace halvec
