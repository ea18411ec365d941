#pragma once

#include "platform/model/electronic_device.h"
#include "platform/model/input_channel.h"
#include "platform/model/loop_device_base.h"
#include "platform/model/output_channel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvec {

// One addressable device on a loop, with its channels, zones, base and remote indicator.
class TLoopDevice : public TElectronicDevice
{
public:
    TLoopDevice(const QString &name, TNamed *owner, int32_t idxOnParent, uint8_t dFamilyType, uint8_t dTypeCode,
                uint8_t nZones, uint8_t nInputChan, uint8_t nOutputChan);

    const char *ClassName() const override { return "TLoopDevice"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    uint8_t RawDeviceFamily() const { return FdeviceFamily; }
    uint8_t RawTypeCode() const { return FtypeCode; }
    void SetRawTypeCode(uint8_t value) { FtypeCode = value; }
    uint8_t RawTypeVariant() const { return FTypeVariant; }
    void SetRawTypeVariant(uint8_t value) { FTypeVariant = value; }

    TLoopDeviceBase *RawBase() const { return FRawBase.get(); }
    // The device owns its base; a previous one is freed.
    void SetRawBase(std::unique_ptr<TLoopDeviceBase> base) { FRawBase = std::move(base); }
    // 0 without a base; writing without a base drops the value.
    uint8_t RawBaseType() const { return FRawBase ? FRawBase->RawType() : 0; }
    void SetRawBaseType(uint8_t value);

    uint8_t MAX_INP_CHANNELS() const { return FnumInputChannels; }
    uint8_t MAX_OUT_CHANNELS() const { return FnumOutputChannels; }
    uint8_t numZones() const { return FnumZones; }

    // A channel slot, nullptr when empty or out of range.
    TInputChannel *InputChannel(int idx) const;
    TOutputChannel *OutputChannel(int idx) const;
    // The device owns its channels; a channel already in the slot is freed. Out of range: ignored.
    void SetInputChannel(int idx, std::unique_ptr<TInputChannel> channel);
    void SetOutputChannel(int idx, std::unique_ptr<TOutputChannel> channel);

    const std::vector<uint16_t> &Zones() const { return Fzones; }
    uint16_t Zone(int idx) const;
    void SetZone(int idx, uint16_t zoneId);
    bool HasZone(uint16_t zoneId) const;

    bool integratedIsolator() const { return FintegratedIsolator; }
    void SetIntegratedIsolator(bool value) { FintegratedIsolator = value; }
    bool needsAbase() const { return FneedsABase; }
    void SetNeedsAbase(bool value) { FneedsABase = value; }
    bool hasALed() const { return FhasALed; }
    void SetHasALed(bool value) { FhasALed = value; }
    int32_t NumActivationPoints() const { return FnumActivationPoints; }
    void SetNumActivationPoints(int32_t value) { FnumActivationPoints = value; }
    double LoadingUnitsAc() const { return FloadingUnitsAc; }
    double LoadingUnitsDc() const { return FloadingUnitsDc; }
    void SetLoadingUnitsAc(double value) { FloadingUnitsAc = value; }
    void SetLoadingUnitsDc(double value) { FloadingUnitsDc = value; }
    uint16_t addressOnLoop() const { return FaddressOnLoop; }
    void SetAddressOnLoop(uint16_t value) { FaddressOnLoop = value; }
    bool LedBlinking() const { return FledBlinking; }
    void SetLedBlinking(bool value) { FledBlinking = value; }

    TOutputChannel *RemoteLedOutput() const { return FRemoteLedOutput.get(); }
    void SetRemoteLedOutput(std::unique_ptr<TOutputChannel> output) { FRemoteLedOutput = std::move(output); }

    // Without programmable channels the device's own flag; otherwise whether at least one
    // programmable channel is enabled.
    bool enabled() const;
    // Without programmable channels the own flag; otherwise every programmable channel enabled.
    virtual bool fullyEnabled() const;
    // Without programmable channels sets the own flag; otherwise every programmable channel.
    void SetEnabled(bool value);
    bool OwnEnabledFlag() const { return Fenabled; }

    // The absolute physical-loop number of the run that holds the device, 0 when none.
    int GetPhisicalLoopAbsIdx() const;

protected:
    bool HasProgrammableChannels() const;

    uint8_t FdeviceFamily = 0;
    uint8_t FtypeCode = 0;
    uint8_t FTypeVariant = 0;
    std::unique_ptr<TLoopDeviceBase> FRawBase;
    uint8_t FnumInputChannels = 0;
    uint8_t FnumOutputChannels = 0;
    uint8_t FnumZones = 0;
    bool FintegratedIsolator = false;
    bool FneedsABase = false;
    bool FhasALed = false;
    int32_t FnumActivationPoints = 0;
    double FloadingUnitsAc = 0.0;
    double FloadingUnitsDc = 0.0;
    std::vector<std::unique_ptr<TInputChannel>> FInputChannels;
    std::vector<std::unique_ptr<TOutputChannel>> FOutputChannels;
    std::vector<uint16_t> Fzones;
    uint16_t FaddressOnLoop = 0;
    bool Fenabled = false;
    bool FledBlinking = false;
    std::unique_ptr<TOutputChannel> FRemoteLedOutput;
};

// Orders devices by address on the loop, ascending.
struct TLoopDeviceComparer
{
    int Compare(const TLoopDevice *left, const TLoopDevice *right) const
    {
        if (left->addressOnLoop() < right->addressOnLoop())
            return -1;
        return left->addressOnLoop() > right->addressOnLoop() ? 1 : 0;
    }
    bool operator()(const TLoopDevice *left, const TLoopDevice *right) const { return Compare(left, right) < 0; }
};

} // namespace halvec
