#pragma once

#include "platform/model/named.h"

#include <cstdint>

namespace halvec {

// One of the panel's alarm delays, in seconds.
class TAlarmDelay : public TNamedIndexed
{
public:
    TAlarmDelay(const QString &name, TNamed *owner, int32_t idxOnParent, int32_t delay_value_s = 0);

    const char *ClassName() const override { return "TAlarmDelay"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    int32_t DelayValue = 0;
};

} // namespace halvec
