#pragma once

#include "family/devices/zr_loop_device.h"

#include "platform/model/event_masks.h"
#include "platform/version_number.h"

namespace zrc {

// The automatic detectors: sensing channels, a base, a remote indicator and processing
// options of their own.
class TZRDetectorDevice : public TZRLoopDevice
{
public:
    // One zone, the remote indicator, the processing options and the verifications of every
    // detector; the model adds its sensing channels.
    TZRDetectorDevice(const SLoopDeviceModel &model, const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                      uint16_t address, halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion,
                      uint8_t nInputChan);

    halvec::TProcessing &Processing() const { return *FProcessing; }

    // The first channel of that kind, null when the device has none.
    TZRSmokeInputChannel *SmokeChannel() const;
    TZRHeatInputChannel *HeatChannel() const;
    TZRCoInputChannel *CoChannel() const;

    // The fraction of the dirt-compensation range the smoke chamber has used: 0 below 20,
    // 1.0 at 55 and more above (the caller scales it); 0 without a smoke channel.
    virtual float GetDirtyLevelPercentage() const;
    // The algorithms the user may pick for that channel kind and period; the channel's own
    // allowed set here, narrowed by the models whose two channels must not both be off.
    virtual halvec::EInputAlgorithmSet_Type GetChannelAvailableAlgorithms(halvec::EInputChannel_Type chanType,
                                                                         bool day) const;

    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

protected:
    template <typename Channel>
    Channel *FirstChannelOf() const
    {
        for (int i = 0; i < MAX_INP_CHANNELS(); ++i)
            if (auto *chan = dynamic_cast<Channel *>(InputChannel(i)))
                return chan;
        return nullptr;
    }

    // The rule of a heat channel paired with a smoke or CO channel: the heat channel may be
    // disabled only while the partner works normally, and the partner may be disabled or
    // enhanced only while the heat channel works.
    halvec::EInputAlgorithmSet_Type PairedAvailableAlgorithms(halvec::EInputChannel_Type chanType, bool day,
                                                              halvec::EInputChannel_Type partnerKind,
                                                              const TZRInputChannel *partner) const;

    // The sensing channels of a model, in their slot, with what the model's row allows on them.
    void AddSmokeChannel(int slot);
    void AddHeatChannel(int slot);
    void AddCoChannel(int slot);

    // BaseType normal, enabled, LED blinking when it has one, first zone 0, zone processing.
    void SetDetectorDefaults();
    // The factory settings shared by the models with a smoke and a heat channel, and by the
    // models with a heat channel only.
    void SetSmokeHeatDefaults();
    void SetHeatOnlyDefaults();
    void SetBaseOutputsToDefaults();

    std::unique_ptr<halvec::TProcessing> FProcessing;
};

} // namespace zrc
