#pragma once

// The small parts a panel of the family is built from, beyond its loops, devices, outputs
// and communicators: the firmware record of a board, the boards of its RS-485 network, its
// user accounts, its general options with their reminder times, its zones and its DDM
// threshold sets. The panel creates and owns them.

#include "family/sound.h"
#include "family/zr_comm_event.h"

#include "platform/model/electronic_device.h"
#include "platform/model/mcu_firmware.h"
#include "platform/model/model_types.h"
#include "platform/model/named.h"
#include "platform/model/panel_user.h"
#include "platform/model/real_time_status.h"
#include "platform/model/zone.h"
#include "platform/panel_enums.h"

#include <QTime>

#include <memory>
#include <vector>

namespace zrc {

class TZRPanel;

class TZRMcuFirmware : public halvec::TMcuFirmware
{
public:
    // Throws EProgramError "Invalid version string" for an empty fwVer.
    TZRMcuFirmware(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, halvec::EMcuId_Type fwType,
                   const QString &fwVer);

    halvec::EMcuId_Type Mcu_Type() const { return Mcu_Id(); }
    void SetMcu_Type(halvec::EMcuId_Type value) { SetMcu_Id(value); }

    const char *ClassName() const override { return "TZRMcuFirmware"; }
};

// A repeater, MFI board or client panel on the panel's RS-485 network.
class TZRNetwork_485_Device : public halvec::TElectronicDevice
{
public:
    static constexpr double kDefaultCurrent_mA = 25.0;

    TZRNetwork_485_Device(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint8_t Address_485,
                          halvec::EMcuId_Type fwType, const QString &fwVer);

    uint8_t Adddress() const { return FAddress; }
    void SetAdddress(uint8_t value) { FAddress = value; }

    const char *ClassName() const override { return "TZRNetwork_485_Device"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    halvec::Epresence_Type Presence = halvec::Epresence_Type::prtNOT_PRESENT;

private:
    uint8_t FAddress = 0;
};

// A user account of the panel. The access code is never written to the installation file;
// the account knows whether its code is the real one (read from the panel or typed by the
// user) or only the factory default it was created with, and only a known code may be sent.
class TZRPanelUser : public halvec::TPanelUser
{
public:
    // pwd is the account's factory-default code.
    TZRPanelUser(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, halvec::EPanelUser_Type Priv,
                 bool alwaysEnabled, const QString &pwd);

    bool AlwaysPresent() const { return FAlwaysPresent; }
    halvec::Epresence_Type presence() const { return FPresence; }
    // An always-present account accepts only prtPRESENT_AND_ENABLED (true); any other value is
    // refused (false) and changes nothing. Other accounts store the value and return true.
    bool SetPresence(halvec::Epresence_Type value);

    // The code read from the panel or typed by the user: from now on it is known.
    void SetAccessCode(const QString &code);
    // Back to the factory default given at creation: no longer known.
    void ResetAccessCodeToFactory();
    const QString &AccessCode() const { return Password; }
    bool AccessCodeKnown() const { return FAccessCodeKnown; }

    const char *ClassName() const override { return "TZRPanelUser"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

private:
    bool FAlwaysPresent = false;
    // What the panel reports of an account it does not use, so a read gives back the default.
    halvec::Epresence_Type FPresence = halvec::Epresence_Type::prtNOT_PRESENT;
    QString FFactoryCode;
    bool FAccessCodeKnown = false;
};

// A time of day at which the panel resounds and retransmits.
class TReminderTime : public halvec::TNamedIndexed
{
public:
    using halvec::TNamedIndexed::TNamedIndexed;

    virtual void SetAtDefault();

    const char *ClassName() const override { return "TReminderTime"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    bool Enabled = false;
    uint8_t Hours = 0;
    uint8_t Minutes = 0;
};

// The panel's general options. Delays and durations are the numbers the options page
// exchanges with the panel.
class TZRPanelOptions : public halvec::TNamedOwned
{
public:
    TZRPanelOptions(const QString &name, halvec::TNamed *owner);
    ~TZRPanelOptions() override;

    // The defaults of every option but the pulse flags and the six sounds, which the panel
    // models set; every reminder goes back to its default.
    virtual void SetAtDefault();

    std::vector<std::unique_ptr<TReminderTime>> &ResoundAndRetransmitTimes() { return FResoundAndRetransmitTimes; }
    const std::vector<std::unique_ptr<TReminderTime>> &ResoundAndRetransmitTimes() const
    {
        return FResoundAndRetransmitTimes;
    }

    const char *ClassName() const override { return "TZRPanelOptions"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    int32_t InvestigationDelay = 0;
    int32_t PowerLossDelay = 0;
    int32_t PrealarmDelay = 0;
    int32_t SilencingDelay = 0;
    int32_t ResetDelay = 0;
    halvec::EpanelWorkingMode_Type PanelWorkingMode = halvec::EpanelWorkingMode_Type::pwmNONE;
    bool SwDayToNightEnable = false;
    QTime TimeDayToNight{0, 0};
    bool SwNightToDayEnable = false;
    QTime TimeNightToDay{0, 0};
    bool ConvZoneDisabled = false;
    bool NetworkEnabled = false;
    bool NetworkCommands = false;
    bool NetworkBuzzSilence = false;
    bool LockInstallerPwd = false;
    halvec::EResoundModeOnNewAlarm ReActivationOnNewAlarm = halvec::EResoundModeOnNewAlarm::rmNONE;
    bool ScreenSaverDisabled = false;
    bool SilencingDelayDisabled = false;
    int32_t MonostableOutputsDuration = 0;
    bool PulseOnDetectorAlarm = false;
    bool PulseOnPrealarm = false;
    bool PulseOnWarning = false;
    TSound CantaraSndAlarm;
    TSound CantaraSndPrealarm;
    TSound CantaraSndWarning;
    TSound AvBaseSndAlarm;
    TSound AvBaseSndPrealarm;
    TSound AvBaseSndWarning;
    int32_t TimedWarningDuration = 0;

private:
    std::vector<std::unique_ptr<TReminderTime>> FResoundAndRetransmitTimes;
};

// A zone of the family, with its events for the panel's communicators.
class TZRZone : public halvec::TZone
{
public:
    // owner must be the panel, with its communicators already created: otherwise throws
    // "Error: Communicators not created before creating zones for the panel".
    TZRZone(const QString &name, TZRPanel *owner, int32_t idxOnParent);
    ~TZRZone() override;

    virtual void SetAtDefault();
    TZRPanel *GetPanel() const;

    // The zone's event for the first PSTN, respectively IP, communicator; null when none.
    TZR640PSTN_Event *Pstn_Events() const;
    TZR640IP_Event *IP_Events() const;
    // One slot per panel communicator; empty for a communicator of another kind.
    int NumCommunicatorsEvents() const { return static_cast<int>(FCommunicatorsEvent.size()); }
    TZRComm_Event *CommunicatorsEvent(int idx) const;

    // Live status; written by the polling thread, it guards itself.
    halvec::TRealTimeStatus &RtStatus() const { return *FRtStatus; }

    const char *ClassName() const override { return "TZRZone"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

private:
    std::vector<std::unique_ptr<TZRComm_Event>> FCommunicatorsEvent;
    std::unique_ptr<halvec::TRealTimeStatus> FRtStatus;
};

// One set of DDM thresholds.
class TZRThresholdSet : public halvec::TNamedIndexed
{
public:
    TZRThresholdSet(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint8_t numThresholds);

    uint8_t numThresholds() const { return static_cast<uint8_t>(Thresholds.size()); }

    const char *ClassName() const override { return "TZRThresholdSet"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    // numThresholds values; the count is fixed at creation.
    std::vector<uint8_t> Thresholds;
};

} // namespace zrc
