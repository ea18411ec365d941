#pragma once

#include "platform/model/model_types.h"
#include "platform/model/named.h"

#include <cstdint>
#include <vector>

namespace halvec {

// One zone of a panel. Channels, outputs and panel pages refer to it by ZoneId (index + 1).
class TZone : public TNamedIndexed
{
public:
    TZone(const QString &name, TNamed *owner, int32_t idxOnParent);

    const char *ClassName() const override { return "TZone"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    bool enabled() const { return Fenabled; }
    void setEnabled(bool value) { Fenabled = value; }
    uint16_t ZoneId() const { return static_cast<uint16_t>(Idx() + 1); }

    // Every object that uses the zone; the list does not own them. Empty unless the zone
    // belongs to a panel.
    std::vector<TNamedIndexed *> CreateObjectsList() const;

    bool WalkTest = false;
    bool DetectorWarning = false;
    bool Prealarm = false;
    int32_t PrealarmDuration_s = 0;
    bool DriftCompensation = false;
    bool DoubleKnock = false;
    bool SmokeDelay = false;
    E_ZoneWalkTestMode_Type WalkTestMode = E_ZoneWalkTestMode_Type::zwtmALL_DEVICES;
    bool SoundersOn = false;

protected:
    bool Fenabled = false;
};

} // namespace halvec
