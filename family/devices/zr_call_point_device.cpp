/*
 * Builds a call point as a call-point-family loop device with a single digital input channel, and
 * restores its defaults with no base and zone 0.
 */
#include "family/devices/zr_call_point_device.h"

namespace zrc {

TZRCallPointDevice::TZRCallPointDevice(const SLoopDeviceModel &model, const QString &name, halvec::TNamed *owner,
                                       int32_t idxOnParent, uint16_t address, halvec::Epanel_Type panelType,
                                       const halvec::TVersionNumber &panelVersion)
    : TZRLoopDevice(model, name, owner, idxOnParent, halvec::ELoopDeviceFamily_Type::dfCALL_POINT, 1, 1, 0, address,
                    panelType, panelVersion)
{
    FNumVerificheAvviso = 0;
    FNumVerificheAllarme = 0;
    // The input is set at default before SetInputChannel takes it over through the unique_ptr, so
    // the device only ever holds a defaulted channel.
    auto input = std::make_unique<TZRDigitalInputChannel>(QStringLiteral("Call Point Switch"), this, 0, 0, false);
    input->SetAtDefault();
    SetInputChannel(0, std::move(input));
}

void TZRCallPointDevice::SetAtDefault()
{
    SetBaseType(halvec::ELoopDeviceBase_Type::btNONE);
    // SetDevZone(0) runs after SetOwnDefaults, so zone 0 holds whatever zone those defaults set.
    SetOwnDefaults();
    SetDevZone(0);
}

} // namespace zrc
