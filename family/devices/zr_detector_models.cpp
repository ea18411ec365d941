/*
 * Builds each detector model. The constructor passes the model row and channel count to
 * TZRDetectorDevice, adds the sensing channels in the model's slot order, and only then calls
 * SetAtDefault, which uses those channels without null checks. The smoke-and-heat models share
 * SetSmokeHeatDefaults and the heat-only models share SetHeatOnlyDefaults; the others set each
 * channel in turn. The models pairing a heat channel with a smoke or CO channel send
 * GetChannelAvailableAlgorithms through PairedAvailableAlgorithms, naming the partner's kind and
 * channel.
 */
#include "family/devices/zr_detector_models.h"

namespace zrc {

using halvec::EInputAlgorithm_Type;
using halvec::EInputChannel_Type;
using halvec::EInputSensitivity_Type;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::TVersionNumber;

TZRD533PH::TZRD533PH(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                     Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRDetectorDevice(LoopDeviceModel(ELoopDevice_Type::dt533PH), name, owner, idxOnParent, address, panelType,
                        panelVersion, 2)
{
    // Slots 0 and 1 match the two input channels requested from the base constructor.
    AddSmokeChannel(0);
    AddHeatChannel(1);
    // SetAtDefault comes last because it reaches the channels through SmokeChannel and HeatChannel
    // unchecked.
    SetAtDefault();
}

void TZRD533PH::SetAtDefault()
{
    SetSmokeHeatDefaults();
}

halvec::EInputAlgorithmSet_Type TZRD533PH::GetChannelAvailableAlgorithms(EInputChannel_Type chanType, bool day) const
{
    // Smoke is the partner here. Asking for ictSMOKE narrows by the heat channel's algorithm;
    // asking for ictHEAT narrows by the smoke channel's.
    return PairedAvailableAlgorithms(chanType, day, EInputChannel_Type::ictSMOKE, SmokeChannel());
}

TZRD546P::TZRD546P(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                   Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRDetectorDevice(LoopDeviceModel(ELoopDevice_Type::dt546P), name, owner, idxOnParent, address, panelType,
                        panelVersion, 1)
{
    AddSmokeChannel(0);
    SetAtDefault();
}

void TZRD546P::SetAtDefault()
{
    SetDetectorDefaults();
    TZRSmokeInputChannel *smoke = SmokeChannel();
    // Follows the smoke half of SetSmokeHeatDefaults, except for the algorithm calls below and the
    // base outputs being reset last.
    smoke->SetDriftCompensation(false);
    smoke->SetAtDefault();
    smoke->SetSensitivityDay(EInputSensitivity_Type::isNORMAL);
    smoke->SetSensitivityNight(EInputSensitivity_Type::isNORMAL);
    // Refused by the channel, which allows only the default algorithm: the algorithm stays.
    smoke->SetIcAlgorithmDay(EInputAlgorithm_Type::atNONE);
    smoke->SetIcAlgorithmNight(EInputAlgorithm_Type::atNONE);
    SetBaseOutputsToDefaults();
}

TZRD533H::TZRD533H(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                   Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRDetectorDevice(LoopDeviceModel(ELoopDevice_Type::dt533H), name, owner, idxOnParent, address, panelType,
                        panelVersion, 1)
{
    // A single heat channel in slot 0, the one slot requested above.
    AddHeatChannel(0);
    SetAtDefault();
}

void TZRD533H::SetAtDefault()
{
    SetHeatOnlyDefaults();
}

TZRD533CH::TZRD533CH(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                     Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRDetectorDevice(LoopDeviceModel(ELoopDevice_Type::dt533CH), name, owner, idxOnParent, address, panelType,
                        panelVersion, 2)
{
    // Heat is in slot 0 and CO in slot 1, the reverse of the smoke models' order. Lookups go by
    // type, so nothing else depends on the order.
    AddHeatChannel(0);
    AddCoChannel(1);
    SetAtDefault();
}

void TZRD533CH::SetAtDefault()
{
    SetDetectorDefaults();
    TZRHeatInputChannel *heat = HeatChannel();
    TZRCoInputChannel *co = CoChannel();
    // The channels are reset first and their explicit algorithms and sensitivities set after, so
    // these values win.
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
    // CO is the partner, so the pairing rule holds between heat and CO. A smoke query gets the
    // base set, which is empty because there is no smoke channel.
    return PairedAvailableAlgorithms(chanType, day, EInputChannel_Type::ictCARBON_MONOXIDE, CoChannel());
}

TZRD533PC::TZRD533PC(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                     Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRDetectorDevice(LoopDeviceModel(ELoopDevice_Type::dt533PC), name, owner, idxOnParent, address, panelType,
                        panelVersion, 3)
{
    // Heat, smoke and CO sit in slots 0 to 2. This model keeps the base
    // GetChannelAvailableAlgorithms, so no pairing rule narrows its channels.
    AddHeatChannel(0);
    AddSmokeChannel(1);
    AddCoChannel(2);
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
    // Drift compensation is set after the channel reset here, whereas the other smoke models set
    // it before.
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
                     Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRDetectorDevice(LoopDeviceModel(ELoopDevice_Type::dtZR310PH), name, owner, idxOnParent, address, panelType,
                        panelVersion, 2)
{
    // Same channel layout, pairing and defaults as TZRD533PH, under a different model row.
    AddSmokeChannel(0);
    AddHeatChannel(1);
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

TZRD310H::TZRD310H(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                   Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRDetectorDevice(LoopDeviceModel(ELoopDevice_Type::dtZR310H), name, owner, idxOnParent, address, panelType,
                        panelVersion, 1)
{
    AddHeatChannel(0);
    SetAtDefault();
}

void TZRD310H::SetAtDefault()
{
    SetHeatOnlyDefaults();
}

} // namespace zrc
