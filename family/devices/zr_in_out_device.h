#pragma once

#include "family/devices/zr_loop_device.h"

#include "platform/version_number.h"

namespace zrc {

// The input, output and input/output modules: contact inputs with their wiring and outputs.
class TZRInOutDevice : public TZRLoopDevice
{
public:
    TZRInOutDevice(const SLoopDeviceModel &model, const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                   uint16_t address, halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion,
                   uint8_t nInputChan, uint8_t nOutputChan);

    // Enabled, LED blinking when it has one.
    void SetAtDefault() override;

    // True when at least one input or output is programmable.
    bool hasAtleastOneProgrammableChannel() const { return HasProgrammableChannels(); }

protected:
    // A contact input with nZones zones; wiring it is a separate step.
    TZRDigitalInputChannel *AddInput(int slot, const QString &name, int nZones, bool programmable);
    // Resistors in ohms (-1: none), then the connection the input starts with.
    static void WireInput(TZRDigitalInputChannel &input, int32_t inputR, int32_t switchR, int32_t eolR,
                          const halvec::SInputConnectionSet_Type &connections,
                          halvec::EInputConnection_Type connection);
    TZRMultiOutputModuleOut *AddMultiOutput(int slot, const QString &name, int nZones);
    TZRSingleOutputModuleOut *AddSingleOutput(int slot, const QString &name, int nZones);

    // The OPPO activation unit: output 0 loses the activations it would otherwise share,
    // the other outputs are driven by the interface only, and the inputs report warnings.
    void SwitchActivationUnitOppo(bool value);
};

} // namespace zrc
