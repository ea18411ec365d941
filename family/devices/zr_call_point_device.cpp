#include "family/devices/zr_call_point_device.h"

namespace zrc {

TZRCallPointDevice::TZRCallPointDevice(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                                       halvec::ELoopDevice_Type dType)
    : TZRLoopDevice(name, owner, idxOnParent, halvec::ELoopDeviceFamily_Type::dfCALL_POINT, dType, 1, 1, 0)
{
    FneedsABase = false;
    FhasALed = true;
    FnumActivationPoints = 1;
    FNumVerificheAvviso = 0;
    FNumVerificheAllarme = 0;
    FintegratedIsolator = false;
    FalarmCurrent_mA = 4.5;
    FstbyCurrent_mA = 0.46;
    FloadingUnitsAc = 1.0;
    FloadingUnitsDc = 1.1;
    auto input = std::make_unique<TZRDigitalInputChannel>(QStringLiteral("Call Point Switch"), this, 0, 0, false);
    input->SetAtDefault();
    SetInputChannel(0, std::move(input));
}

void TZRCallPointDevice::SetCallPointDefaults()
{
    SetBaseType(halvec::ELoopDeviceBase_Type::btNONE);
    SetOwnDefaults();
    SetDevZone(0);
}

} // namespace zrc
