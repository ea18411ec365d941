/*
 * Declares a named, indexed input channel holding a raw type byte, enabled and can-disable flags,
 * a programmable flag and a public list of zone numbers.
 */
#pragma once

#include "platform/model/named.h"

#include <vector>

namespace halvec {

// An input of a loop device and the zones it belongs to.
class TInputChannel : public TNamedIndexed
{
public:
    TInputChannel(const QString &name, TNamed *owner, int32_t idxOnParent, int nZones, bool programmable);

    int NumZones() const { return static_cast<int>(zones.size()); }
    uint8_t RawType() const { return FInputType; }
    void SetRawType(uint8_t value) { FInputType = value; }
    bool CanDisable() const { return FCanDisable; }
    void SetCanDisable(bool value) { FCanDisable = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    bool IsProgrammable() const { return FProgrammable; }

    const char *ClassName() const override { return "TInputChannel"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    // Public, so any code may resize it; NumZones reports its current size, not the count given to
    // the constructor.
    std::vector<uint16_t> zones;

protected:
    uint8_t FInputType = 0;
    bool FCanDisable = true;
    bool FEnabled = true;
    // Only the constructor and FromXmlNode set it; there is no setter.
    bool FProgrammable = false;
};

} // namespace halvec
