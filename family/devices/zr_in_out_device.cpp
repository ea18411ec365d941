/*
 * Supplies the common parts of the loop input and output modules. The constructor fixes the module
 * family and verification counts and passes zero where detectors pass one zone. Model subclasses
 * then build their channels with AddInput, WireInput, AddMultiOutput and AddSingleOutput. The
 * adders give ownership of each new channel to its slot and return a raw pointer so the caller can
 * keep configuring it. SwitchActivationUnitOppo rewrites output 0, the other outputs and every
 * input's processing in one pass, and records the state in FOppoIF.
 */
#include "family/devices/zr_in_out_device.h"

namespace zrc {

TZRInOutDevice::TZRInOutDevice(const SLoopDeviceModel &model, const QString &name, halvec::TNamed *owner,
                               int32_t idxOnParent, uint16_t address, halvec::Epanel_Type panelType,
                               const halvec::TVersionNumber &panelVersion, uint8_t nInputChan, uint8_t nOutputChan)
    : TZRLoopDevice(model, name, owner, idxOnParent, halvec::ELoopDeviceFamily_Type::dfIO_MOD, 0, nInputChan,
                    nOutputChan, address, panelType, panelVersion)
{
    FNumVerificheAvviso = 0;
    FNumVerificheAllarme = 3;
}

void TZRInOutDevice::SetAtDefault()
{
    SetOwnDefaults();
}

TZRDigitalInputChannel *TZRInOutDevice::AddInput(int slot, const QString &name, int nZones, bool programmable)
{
    auto input = std::make_unique<TZRDigitalInputChannel>(name, this, slot, nZones, programmable);
    // The raw pointer is taken before the move, because after SetInputChannel the slot owns the
    // channel.
    TZRDigitalInputChannel *added = input.get();
    SetInputChannel(slot, std::move(input));
    return added;
}

void TZRInOutDevice::WireInput(TZRDigitalInputChannel &input, int32_t inputR, int32_t switchR, int32_t eolR,
                               const halvec::SInputConnectionSet_Type &connections,
                               halvec::EInputConnection_Type connection)
{
    // DefineInputChannel sets the allowed connections before SetConnection picks one from them.
    input.DefineInputChannel(inputR, switchR, eolR, 0, connections);
    input.SetConnection(connection);
}

TZRMultiOutputModuleOut *TZRInOutDevice::AddMultiOutput(int slot, const QString &name, int nZones)
{
    auto out = std::make_unique<TZRMultiOutputModuleOut>(name, this, slot, nZones, 3, true, true);
    TZRMultiOutputModuleOut *added = out.get();
    SetOutputChannel(slot, std::move(out));
    return added;
}

TZRSingleOutputModuleOut *TZRInOutDevice::AddSingleOutput(int slot, const QString &name, int nZones)
{
    auto out = std::make_unique<TZRSingleOutputModuleOut>(name, this, slot, nZones, 3, true, true);
    TZRSingleOutputModuleOut *added = out.get();
    SetOutputChannel(slot, std::move(out));
    return added;
}

void TZRInOutDevice::SwitchActivationUnitOppo(bool value)
{
    // Turning the unit on clears on output 0 the alarm, prealarm, fault and warning activations in
    // the zone, point and panel masks, along with double knock, walk test, network fault and the
    // linked delay. Turning it off restores none of these.
    if (value) {
        if (TZROutChannel *first = GetOutputChannel(0)) {
            first->Silenceable = false;
            first->OptionsZone.DoubleKnock = false;
            for (halvec::TGeneralEventMask *mask : {static_cast<halvec::TGeneralEventMask *>(&first->OptionsZone),
                                                    &first->OptionsPoint, &first->OptionsPanel}) {
                mask->Alarm = false;
                mask->Prealarm = false;
                mask->Fault = false;
                mask->Warning = false;
            }
            first->OptionsZone.WalkTest = false;
            if (first->HasNetwork())
                first->OptionsNetwork()->Fault = false;
            first->LinkedDelay = 0;
        }
    }
    // Outputs from 1 up are forced enabled when the unit is on and lose programmability; when it
    // is off they regain programmability but keep their enabled state.
    for (int i = 1; i < MAX_OUT_CHANNELS(); ++i) {
        if (TZROutChannel *out = GetOutputChannel(i)) {
            if (value)
                out->SetEnabled(true);
            out->SetProgrammalilty(!value);
        }
    }
    // Inputs without processing are skipped. On: own processing with warning events. Off: zone
    // settings back and warning events off. Prealarm events are cleared either way.
    for (int i = 0; i < MAX_INP_CHANNELS(); ++i) {
        TZRInputChannel *input = GetInputChannel(i);
        if (!input || !input->Processing())
            continue;
        input->Processing()->UseZoneSettings = !value;
        input->Processing()->EventDriven.Warning = value;
        input->Processing()->EventDriven.Prealarm = false;
    }
    FOppoIF = value;
}

} // namespace zrc
