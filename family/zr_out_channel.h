#pragma once

// The output channels of the family: what activates them, pulse and latch options, the
// sounder or beacon role and the live state, in the five kinds of output: the panel's own
// terminals, the outputs of single- and multi-output loop modules, the output of a device
// base and the remote indicator of a detector.

#include "platform/model/event_masks.h"
#include "platform/model/halvec_panel.h"
#include "platform/model/output_channel.h"
#include "platform/panel_enums.h"
#include "platform/model/real_time_analog_channel.h"

#include <memory>

namespace zrc {

class TZROutChannel : public halvec::TOutputChannel
{
public:
    // Enabled, silenceable, every activation flag off; the network mask exists only when
    // networkAvailable. The kinds fix the output type; SetAtDefault is left to the owner.
    TZROutChannel(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, int nZones, int nTriggerPts,
                  bool networkAvailable, bool programmable);

    virtual void SetAtDefault() = 0;
    // The panel the output belongs to, null when a link of its owner chain is missing.
    virtual halvec::THalvecPanel *GetPanel() const = 0;

    halvec::EOutput_Type OutputType() const { return static_cast<halvec::EOutput_Type>(FOutputType); }
    bool HasNetwork() const { return static_cast<bool>(FOptionsNetwork); }
    halvec::TGeneralEventMask *OptionsNetwork() const { return FOptionsNetwork.get(); }

    bool IsSounderOut() const { return FIsSounderOut; }
    void SetIsSounderOut(bool value) { FIsSounderOut = value; }
    bool IsBeaconOut() const { return FIsBeaconOut; }
    void SetIsBeaconOut(bool value) { FIsBeaconOut = value; }

    // Live state and value; written by the polling thread, it guards itself.
    halvec::TRealTimeAnalogChannel &RtStatus() const { return *FRtStatus; }

    const char *ClassName() const override { return "TZROutChannel"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    bool Silenceable = true;
    halvec::TZoneEventMask OptionsZone;
    halvec::TGeneralEventMask OptionsPoint;
    halvec::TGeneralEventMask OptionsPanel;
    // The alarm delay linked to the output, 0 for none.
    int32_t LinkedDelay = 0;
    bool SetAsNacFire = false;
    bool ActiveOnDisablement = false;
    // Timed rather than latched.
    bool Monostable = false;
    bool TimedWarning = false;
    bool UsePanelSettings = false;
    bool PulseOnPrealarm = false;
    bool PulseOnWarning = false;
    bool PulseOnDetectorAlarm = false;

protected:
    // What SetAtDefault does for every kind: enabled, no zones, trigger points on loop 0
    // address 0 (the channel stays), every activation flag off.
    void SetAtDefaultCommon();

    std::unique_ptr<halvec::TGeneralEventMask> FOptionsNetwork;
    bool FIsSounderOut = false;
    bool FIsBeaconOut = false;
    std::unique_ptr<halvec::TRealTimeAnalogChannel> FRtStatus;
};

// One output terminal of the panel itself.
class TZRPanelOut : public TZROutChannel
{
public:
    TZRPanelOut(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, int nZones, int nTriggerPts,
                halvec::EpanelOutput_Type oType, uint8_t oTerminal, bool networkAvailable, bool programmable,
                const QString &terminalLabel);

    void SetAtDefault() override;
    halvec::THalvecPanel *GetPanel() const override;

    halvec::EpanelOutput_Type PanelOutputType() const { return FPanelOutputType; }
    void SetPanelOutputType(halvec::EpanelOutput_Type value) { FPanelOutputType = value; }
    uint8_t OutputTerminal() const { return FOutputTerminal; }
    void SetOutputTerminal(uint8_t value) { FOutputTerminal = value; }
    // Printed on the board beside the terminal ("SC1"); not stored in the file.
    const QString &TerminalLabel() const { return FTerminalLabel; }
    void SetTerminalLabel(const QString &value) { FTerminalLabel = value; }

    const char *ClassName() const override { return "TZRPanelOut"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    // The output backs up the telephone line.
    bool BackupPSTNLine = false;

private:
    halvec::EpanelOutput_Type FPanelOutputType;
    uint8_t FOutputTerminal;
    QString FTerminalLabel;
};

class TZRSingleOutputModuleOut : public TZROutChannel
{
public:
    TZRSingleOutputModuleOut(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, int nZones,
                             int nTriggerPts, bool networkAvailable, bool programmable);
    void SetAtDefault() override;
    // Device, logic loop, panel.
    halvec::THalvecPanel *GetPanel() const override;
    const char *ClassName() const override { return "TZRSingleOutputModuleOut"; }
};

class TZRMultiOutputModuleOut : public TZROutChannel
{
public:
    TZRMultiOutputModuleOut(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, int nZones,
                            int nTriggerPts, bool networkAvailable, bool programmable);
    void SetAtDefault() override;
    // Device, logic loop, panel.
    halvec::THalvecPanel *GetPanel() const override;
    const char *ClassName() const override { return "TZRMultiOutputModuleOut"; }
};

// The output of a device base; its owner is the base.
class TZRDeviceBaseOut : public TZROutChannel
{
public:
    TZRDeviceBaseOut(const QString &name, halvec::TNamed *owner, int nZones, int nTriggerPts, bool networkAvailable,
                     bool programmable);
    // Silenceable, switched on by the panel alarm only.
    void SetAtDefault() override;
    // Base, device, logic loop, panel.
    halvec::THalvecPanel *GetPanel() const override;
    const char *ClassName() const override { return "TZRDeviceBaseOut"; }
};

// The remote indicator of a detector; its owner is the detector.
class TZRRemoteLedOut : public TZROutChannel
{
public:
    TZRRemoteLedOut(const QString &name, halvec::TNamed *owner, int nZones, int nTriggerPts, bool networkAvailable,
                    bool programmable);
    void SetAtDefault() override;
    // Device, logic loop, panel.
    halvec::THalvecPanel *GetPanel() const override;
    const char *ClassName() const override { return "TZRRemoteLedOut"; }
};

} // namespace zrc
