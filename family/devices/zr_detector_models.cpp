#include "family/devices/zr_detector_models.h"

namespace zrc {

using halvec::EInputAlgorithm_Type;
using halvec::EInputChannel_Type;
using halvec::EInputSensitivity_Type;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::TVersionNumber;

using Algos = halvec::EInputAlgorithmSet_Type;
using Sens = halvec::EInputSensitivitySet_Type;

namespace {

const Algos kSmokeOffDefaultEnhanced{EInputAlgorithm_Type::atDISABLED, EInputAlgorithm_Type::atDEFAULT,
                                     EInputAlgorithm_Type::atENHANCED};
const Sens kLowNormalHigh{EInputSensitivity_Type::isLOW, EInputSensitivity_Type::isNORMAL,
                          EInputSensitivity_Type::isHIGH};
const Algos kHeatWithPartner{EInputAlgorithm_Type::atA1R, EInputAlgorithm_Type::atA2S,
                             EInputAlgorithm_Type::atDISABLED};
const Algos kHeatAlone{EInputAlgorithm_Type::atA1R, EInputAlgorithm_Type::atA2S, EInputAlgorithm_Type::atCR};

} // namespace

TZRD533PH::TZRD533PH(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                     Epanel_Type, const TVersionNumber &)
    : TZRDetectorDevice(name, owner, idxOnParent, ELoopDevice_Type::dt533PH, 2)
{
    FintegratedIsolator = false;
    SetElectrical(3.72, 0.25, 1.0, 1.0);
    AddSmokeChannel(0, kSmokeOffDefaultEnhanced, kLowNormalHigh);
    AddHeatChannel(1, kHeatWithPartner);
    FinishConstruction(address);
    SetAtDefault();
}

void TZRD533PH::SetAtDefault()
{
    SetSmokeHeatDefaults();
}

halvec::EInputAlgorithmSet_Type TZRD533PH::GetChannelAvailableAlgorithms(EInputChannel_Type chanType, bool day) const
{
    return PairedAvailableAlgorithms(chanType, day, EInputChannel_Type::ictSMOKE, SmokeChannel());
}

TZRD546P::TZRD546P(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                   Epanel_Type panelType, const TVersionNumber &)
    : TZRDetectorDevice(name, owner, idxOnParent, ELoopDevice_Type::dt546P, 1)
{
    FintegratedIsolator = false;
    SetElectrical(3.72, 0.25, 1.0, 1.0);
    AddSmokeChannel(0, {EInputAlgorithm_Type::atDEFAULT}, kLowNormalHigh);
    const bool onZR640 = panelType == Epanel_Type::ptZR640;
    if (onZR640)
        FAvailableBases = {halvec::ELoopDeviceBase_Type::btNORMAL, halvec::ELoopDeviceBase_Type::btISOLATOR,
                           halvec::ELoopDeviceBase_Type::btADDRESSABLE};
    FinishConstruction(address, !onZR640);
    SetAtDefault();
}

void TZRD546P::SetAtDefault()
{
    SetDetectorDefaults();
    TZRSmokeInputChannel *smoke = SmokeChannel();
    smoke->SetDriftCompensation(false);
    smoke->SetAtDefault();
    smoke->SetSensitivityDay(EInputSensitivity_Type::isNORMAL);
    smoke->SetSensitivityNight(EInputSensitivity_Type::isNORMAL);
    // Refused by the channel, which allows only the default algorithm: the algorithm stays.
    smoke->SetIcAlgorithmDay(EInputAlgorithm_Type::atNONE);
    smoke->SetIcAlgorithmNight(EInputAlgorithm_Type::atNONE);
    SetBaseOutputsToDefaults();
}

TZRD533H::TZRD533H(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address, Epanel_Type,
                   const TVersionNumber &)
    : TZRDetectorDevice(name, owner, idxOnParent, ELoopDevice_Type::dt533H, 1)
{
    FintegratedIsolator = false;
    SetElectrical(3.67, 0.2, 1.0, 1.0);
    AddHeatChannel(0, kHeatAlone);
    FinishConstruction(address);
    SetAtDefault();
}

void TZRD533H::SetAtDefault()
{
    SetHeatOnlyDefaults();
}

TZRD533CH::TZRD533CH(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                     Epanel_Type, const TVersionNumber &)
    : TZRDetectorDevice(name, owner, idxOnParent, ELoopDevice_Type::dt533CH, 2)
{
    FintegratedIsolator = false;
    SetElectrical(3.72, 0.25, 1.0, 1.0);
    AddHeatChannel(0, kHeatWithPartner);
    AddCoChannel(1, kSmokeOffDefaultEnhanced, kLowNormalHigh);
    FinishConstruction(address);
    SetAtDefault();
}

void TZRD533CH::SetAtDefault()
{
    SetDetectorDefaults();
    TZRHeatInputChannel *heat = HeatChannel();
    TZRCoInputChannel *co = CoChannel();
    heat->SetAtDefault();
    co->SetAtDefault();
    SetBaseOutputsToDefaults();
    heat->SetIcAlgorithmDay(EInputAlgorithm_Type::atA2S);
    heat->SetIcAlgorithmNight(EInputAlgorithm_Type::atA2S);
    co->SetIcAlgorithmDay(EInputAlgorithm_Type::atDEFAULT);
    co->SetIcAlgorithmNight(EInputAlgorithm_Type::atDEFAULT);
    co->SetSensitivityDay(EInputSensitivity_Type::isNORMAL);
    co->SetSensitivityNight(EInputSensitivity_Type::isNORMAL);
}

halvec::EInputAlgorithmSet_Type TZRD533CH::GetChannelAvailableAlgorithms(EInputChannel_Type chanType, bool day) const
{
    return PairedAvailableAlgorithms(chanType, day, EInputChannel_Type::ictCARBON_MONOXIDE, CoChannel());
}

TZRD533PC::TZRD533PC(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                     Epanel_Type, const TVersionNumber &)
    : TZRDetectorDevice(name, owner, idxOnParent, ELoopDevice_Type::dt533PC, 3)
{
    FintegratedIsolator = false;
    SetElectrical(3.86, 0.39, 1.0, 1.2);
    AddHeatChannel(0, {EInputAlgorithm_Type::atA2S});
    AddSmokeChannel(1, {EInputAlgorithm_Type::atUNIVERSAL, EInputAlgorithm_Type::atHIGH_IMMUNITY},
                    {EInputSensitivity_Type::isKALDOVEN});
    AddCoChannel(2, {EInputAlgorithm_Type::atDEFAULT},
                 {EInputSensitivity_Type::isLOW, EInputSensitivity_Type::isKALDOVEN});
    FinishConstruction(address);
    SetAtDefault();
}

void TZRD533PC::SetAtDefault()
{
    SetDetectorDefaults();
    TZRHeatInputChannel *heat = HeatChannel();
    TZRCoInputChannel *co = CoChannel();
    TZRSmokeInputChannel *smoke = SmokeChannel();
    heat->SetAtDefault();
    co->SetAtDefault();
    smoke->SetAtDefault();
    SetBaseOutputsToDefaults();
    smoke->SetDriftCompensation(false);
    // The smoke table of this chamber depends on the algorithm, so the sensitivity follows it.
    smoke->SetIcAlgorithmDay(EInputAlgorithm_Type::atUNIVERSAL);
    smoke->SetIcAlgorithmNight(EInputAlgorithm_Type::atUNIVERSAL);
    smoke->SetSensitivityDay(EInputSensitivity_Type::isKALDOVEN);
    smoke->SetSensitivityNight(EInputSensitivity_Type::isKALDOVEN);
    heat->SetIcAlgorithmDay(EInputAlgorithm_Type::atA2S);
    heat->SetIcAlgorithmNight(EInputAlgorithm_Type::atA2S);
    co->SetIcAlgorithmDay(EInputAlgorithm_Type::atDEFAULT);
    co->SetIcAlgorithmNight(EInputAlgorithm_Type::atDEFAULT);
    co->SetSensitivityDay(EInputSensitivity_Type::isKALDOVEN);
    co->SetSensitivityNight(EInputSensitivity_Type::isKALDOVEN);
}

TZRD310PH::TZRD310PH(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                     Epanel_Type, const TVersionNumber &)
    : TZRDetectorDevice(name, owner, idxOnParent, ELoopDevice_Type::dtZR310PH, 2)
{
    FintegratedIsolator = false;
    SetElectrical(2.96, 0.25, 1.0, 1.0);
    AddSmokeChannel(0, kSmokeOffDefaultEnhanced, kLowNormalHigh);
    AddHeatChannel(1, kHeatWithPartner);
    FinishConstruction(address);
    SetAtDefault();
}

void TZRD310PH::SetAtDefault()
{
    SetSmokeHeatDefaults();
}

halvec::EInputAlgorithmSet_Type TZRD310PH::GetChannelAvailableAlgorithms(EInputChannel_Type chanType, bool day) const
{
    return PairedAvailableAlgorithms(chanType, day, EInputChannel_Type::ictSMOKE, SmokeChannel());
}

TZRD310H::TZRD310H(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address, Epanel_Type,
                   const TVersionNumber &)
    : TZRDetectorDevice(name, owner, idxOnParent, ELoopDevice_Type::dtZR310H, 1)
{
    FintegratedIsolator = false;
    SetElectrical(2.91, 0.2, 1.0, 1.0);
    AddHeatChannel(0, kHeatAlone);
    FinishConstruction(address);
    SetAtDefault();
}

void TZRD310H::SetAtDefault()
{
    SetHeatOnlyDefaults();
}

} // namespace zrc
