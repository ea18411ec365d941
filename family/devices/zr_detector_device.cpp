/*
 * Holds the behaviour shared by all detectors. The constructor fixes the detector family, one zone
 * and the verification counts, and creates the remote LED output. Each model then adds its sensing
 * channels through AddSmokeChannel, AddHeatChannel or AddCoChannel and calls its SetAtDefault.
 * Channel lookups scan the input slots by type, so they work whatever slot a model puts a channel
 * in. The default helpers dereference those channels without checks, so they must run only after
 * the channels exist. The processing options are owned here and saved as a "processing" child
 * after the base device's own XML.
 */
#include "family/devices/zr_detector_device.h"

#include "platform/model/xml_children.h"

namespace zrc {

using halvec::EInputAlgorithm_Type;
using halvec::EInputChannel_Type;
using halvec::ELoopDeviceBase_Type;

TZRDetectorDevice::TZRDetectorDevice(const SLoopDeviceModel &model, const QString &name, halvec::TNamed *owner,
                                     int32_t idxOnParent, uint16_t address, halvec::Epanel_Type panelType,
                                     const halvec::TVersionNumber &panelVersion, uint8_t nInputChan)
    : TZRLoopDevice(model, name, owner, idxOnParent, halvec::ELoopDeviceFamily_Type::dfDETECTOR, 1, nInputChan, 0,
                    address, panelType, panelVersion),
      FProcessing(std::make_unique<halvec::TProcessing>())
{
    // These two counts are set per family: TZRInOutDevice sets 0 and 3 instead.
    FNumVerificheAvviso = 3;
    FNumVerificheAllarme = 2;
    CreateRemoteLedOutput();
}

TZRSmokeInputChannel *TZRDetectorDevice::SmokeChannel() const
{
    return FirstChannelOf<TZRSmokeInputChannel>();
}

TZRHeatInputChannel *TZRDetectorDevice::HeatChannel() const
{
    return FirstChannelOf<TZRHeatInputChannel>();
}

TZRCoInputChannel *TZRDetectorDevice::CoChannel() const
{
    return FirstChannelOf<TZRCoInputChannel>();
}

float TZRDetectorDevice::GetDirtyLevelPercentage() const
{
    // A device without a smoke channel has no chamber dirt to report.
    if (!SmokeChannel())
        return 0.0f;
    // Read once: the polling thread may write it meanwhile.
    const uint8_t level = FRtStatus->DirtyLevelValue();
    // Worked numbers: 20 or less gives 0, 37 gives 17/35 ≈ 0.49, 55 gives 1.0 and 90 gives 2.0.
    // The result is not clamped. The guard also keeps the uint8_t subtraction from going negative.
    if (level < 20)
        return 0.0f;
    return static_cast<float>(level - 20) / 35.0f;
}

halvec::EInputAlgorithmSet_Type TZRDetectorDevice::GetChannelAvailableAlgorithms(EInputChannel_Type chanType,
                                                                                bool) const
{
    // Kinds other than smoke, heat and CO, and kinds the device lacks, leave this null and yield
    // an empty set.
    const TZRInputChannel *chan = nullptr;
    switch (chanType) {
    case EInputChannel_Type::ictSMOKE:
        chan = SmokeChannel();
        break;
    case EInputChannel_Type::ictHEAT:
        chan = HeatChannel();
        break;
    case EInputChannel_Type::ictCARBON_MONOXIDE:
        chan = CoChannel();
        break;
    default:
        break;
    }
    return chan ? chan->AvailableAlgorithms() : halvec::EInputAlgorithmSet_Type();
}

halvec::EInputAlgorithmSet_Type TZRDetectorDevice::PairedAvailableAlgorithms(EInputChannel_Type chanType, bool day,
                                                                            EInputChannel_Type partnerKind,
                                                                            const TZRInputChannel *partner) const
{
    // The explicitly qualified call skips the virtual dispatch, so a model's override that
    // forwards here does not recurse into itself.
    halvec::EInputAlgorithmSet_Type result = TZRDetectorDevice::GetChannelAvailableAlgorithms(chanType, day);
    const EDayNight period = day ? EDayNight::Day : EDayNight::Night;
    const TZRHeatInputChannel *heat = HeatChannel();
    // Heat channel: while the partner is disabled or enhanced, disabled is removed from the heat
    // set, so the two can never be off together. Example: smoke on atDISABLED by day, so the heat
    // set by day loses atDISABLED.
    if (chanType == EInputChannel_Type::ictHEAT) {
        if (partner) {
            const EInputAlgorithm_Type partnerAlgo = partner->IcAlgorithm(period);
            if (partnerAlgo == EInputAlgorithm_Type::atDISABLED || partnerAlgo == EInputAlgorithm_Type::atENHANCED)
                result.Exclude(EInputAlgorithm_Type::atDISABLED);
        }
    } else if (chanType == partnerKind && heat) {
        const EInputAlgorithm_Type heatAlgo = heat->IcAlgorithm(period);
        // Only a file can give a heat channel the enhanced algorithm; at night it counts as off.
        if (heatAlgo == EInputAlgorithm_Type::atDISABLED || (!day && heatAlgo == EInputAlgorithm_Type::atENHANCED)) {
            // Both options are removed, so the partner can be neither turned off nor enhanced
            // while the heat channel already counts as off.
            result.Exclude(EInputAlgorithm_Type::atDISABLED);
            result.Exclude(EInputAlgorithm_Type::atENHANCED);
        }
    }
    return result;
}

// The allowed algorithms and sensitivities come from the model row and are set before the channel
// is moved into its slot, which owns it afterwards.
void TZRDetectorDevice::AddSmokeChannel(int slot)
{
    auto chan = std::make_unique<TZRSmokeInputChannel>(QStringLiteral("Smoke Channel"), this, slot);
    chan->SetAvailableAlgorithms(halvec::EInputAlgorithmSet_Type::FromMask(Model().smokeAlgorithms));
    chan->SetAvailableSensitivities(halvec::EInputSensitivitySet_Type::FromMask(Model().smokeSensitivities));
    SetInputChannel(slot, std::move(chan));
}

// Heat channels take only an algorithm mask from the row; no sensitivity set is applied to them.
void TZRDetectorDevice::AddHeatChannel(int slot)
{
    auto chan = std::make_unique<TZRHeatInputChannel>(QStringLiteral("Heat Channel"), this, slot);
    chan->SetAvailableAlgorithms(halvec::EInputAlgorithmSet_Type::FromMask(Model().heatAlgorithms));
    SetInputChannel(slot, std::move(chan));
}

void TZRDetectorDevice::AddCoChannel(int slot)
{
    auto chan = std::make_unique<TZRCoInputChannel>(QStringLiteral("CO Channel"), this, slot);
    chan->SetAvailableAlgorithms(halvec::EInputAlgorithmSet_Type::FromMask(Model().coAlgorithms));
    chan->SetAvailableSensitivities(halvec::EInputSensitivitySet_Type::FromMask(Model().coSensitivities));
    SetInputChannel(slot, std::move(chan));
}

void TZRDetectorDevice::SetDetectorDefaults()
{
    SetBaseType(ELoopDeviceBase_Type::btNORMAL);
    SetOwnDefaults();
    SetDevZone(0);
    FProcessing->UseZoneSettings = true;
}

void TZRDetectorDevice::SetBaseOutputsToDefaults()
{
    // Either output may be absent; each is reset only when present.
    if (TZRDeviceBaseOut *out = BaseOutput())
        out->SetAtDefault();
    if (TZRRemoteLedOut *led = RemoteLedOutput())
        led->SetAtDefault();
}

void TZRDetectorDevice::SetSmokeHeatDefaults()
{
    using halvec::EInputSensitivity_Type;
    SetDetectorDefaults();
    // Both pointers are used unchecked. Call this only on models that added a smoke and a heat
    // channel, as TZRD533PH and TZRD310PH do.
    TZRSmokeInputChannel *smoke = SmokeChannel();
    TZRHeatInputChannel *heat = HeatChannel();
    smoke->SetDriftCompensation(false);
    smoke->SetAtDefault();
    // Each channel's own reset runs before the explicit sensitivity and algorithm calls below, so
    // those values are what remain.
    heat->SetAtDefault();
    SetBaseOutputsToDefaults();
    smoke->SetSensitivityDay(EInputSensitivity_Type::isNORMAL);
    smoke->SetSensitivityNight(EInputSensitivity_Type::isNORMAL);
    smoke->SetIcAlgorithmDay(EInputAlgorithm_Type::atDEFAULT);
    smoke->SetIcAlgorithmNight(EInputAlgorithm_Type::atDEFAULT);
    heat->SetIcAlgorithmDay(EInputAlgorithm_Type::atA2S);
    heat->SetIcAlgorithmNight(EInputAlgorithm_Type::atA2S);
}

void TZRDetectorDevice::SetHeatOnlyDefaults()
{
    SetDetectorDefaults();
    // The pointer is used unchecked, so this needs a model that added a heat channel, as TZRD533H
    // and TZRD310H do.
    TZRHeatInputChannel *heat = HeatChannel();
    SetBaseOutputsToDefaults();
    heat->SetAtDefault();
    heat->SetIcAlgorithmDay(EInputAlgorithm_Type::atA2S);
    heat->SetIcAlgorithmNight(EInputAlgorithm_Type::atA2S);
}

void TZRDetectorDevice::ToXmlNode(pugi::xml_node dest) const
{
    // A null node writes nothing. The processing child is appended only after the base device has
    // written its part.
    if (!dest)
        return;
    TZRLoopDevice::ToXmlNode(dest);
    FProcessing->ToXmlNode(dest.append_child("processing"));
}

void TZRDetectorDevice::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TZRLoopDevice::FromXmlNode(source);
    // A file without a processing child leaves the current processing options unchanged.
    if (pugi::xml_node processing = halvec::XmlChild(source, "processing"))
        FProcessing->FromXmlNode(processing);
}

} // namespace zrc
