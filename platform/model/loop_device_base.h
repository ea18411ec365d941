#pragma once

#include "platform/model/electronic_device.h"
#include "platform/model/output_channel.h"

#include <cstdint>
#include <memory>

namespace halvec {

// The mounting base of a detector; a base with a relay or a sounder has an output channel.
class TLoopDeviceBase : public TElectronicDevice
{
public:
    TLoopDeviceBase(const QString &name, TNamed *owner, int32_t idxOnParent, int numFw = 0);

    const char *ClassName() const override { return "TLoopDeviceBase"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    double LoadingUnitsAc() const { return FloadingUnitsAc; }
    double LoadingUnitsDc() const { return FloadingUnitsDc; }
    void SetLoadingUnitsAc(double value) { FloadingUnitsAc = value; }
    void SetLoadingUnitsDc(double value) { FloadingUnitsDc = value; }
    uint8_t RawType() const { return FRawType; }
    void SetRawType(uint8_t value) { FRawType = value; }

    TOutputChannel *Output() const { return FOutput.get(); }
    // The base owns its output; a previous one is freed.
    void SetOutput(std::unique_ptr<TOutputChannel> output) { FOutput = std::move(output); }

protected:
    double FloadingUnitsAc = 0.0;
    double FloadingUnitsDc = 0.0;
    uint8_t FRawType = 0;
    std::unique_ptr<TOutputChannel> FOutput;
};

} // namespace halvec
