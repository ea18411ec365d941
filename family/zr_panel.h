#pragma once

// The panel of the family: the whole configuration of one control panel with the live
// objects that talk to it. Over the generic panel it adds the RS-485 network boards, the DDM
// threshold sets, the power supplies and batteries that may be fitted, the daylight-saving
// table, the panel clock, the panel-language texts, the screen-saver message, the exchange
// engine, the channel, the real-time status and log and the poller. The four panel models
// derive from it, pass their sizes to its constructor and fill the parts with their defaults.

#include "family/exchange/message_manager_panel.h"
#include "family/exchange/mm_error_code.h"
#include "family/zr_battery.h"
#include "family/zr_comm_event.h"
#include "family/zr_communicator.h"
#include "family/zr_data_mapper.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel_info.h"
#include "family/zr_panel_parts.h"
#include "family/zr_power_supply.h"
#include "family/zr_screen_saver_msg.h"

#include "platform/link/comms_types.h"
#include "platform/model/halvec_panel.h"
#include "platform/model/log_entry.h"
#include "platform/model/model_types.h"
#include "platform/model/real_time_log.h"
#include "platform/model/real_time_status.h"
#include "platform/panel_enums.h"
#include "platform/version_number.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace halvec {
class TCommunicationChannel;
class TPollingThread;
} // namespace halvec

namespace zrc {

class TZRMessageManager;
class TZR640Pstn;
class TZR640IP;

// One year of the daylight-saving table.
struct SDstEntry
{
    // 0xFFFF after a reset of the table.
    uint16_t Ctrl = 0xFFFF;
    // Wall-clock times of the panel (kept without a time zone, so no local rule shifts them).
    QDateTime Winter;
    QDateTime Summer;
};

// The events of one panel of the RS-485 network, one per communicator kind.
struct TPanelEvents
{
    std::unique_ptr<TZR640PSTN_Event> ZR640PSTN_Event;
    std::unique_ptr<TZR640IP_Event> ZR640IP_Event;
};

// The ten texts of one row of the log view.
using TLogEventTexts = std::array<QString, 10>;

class TZRPanel : public halvec::THalvecPanel, public IZRPanelInfo, public IZRMessageManagerPanel
{
public:
    static constexpr int kDstTableEntries = 12;
    static constexpr int kRtPanelMsgPeriod_ms = 5000;
    // A file's log is read up to this many entries.
    static constexpr int kMaxLogEntriesFromFile = 4001;

    TZRPanel(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent, halvec::Epanel_Type panelType,
             halvec::EpanelNet_Type NetType, uint8_t numLogicLoops, uint16_t numZones, uint8_t numOutputs,
             uint8_t numComms, uint8_t numFws, uint8_t numBatteries, uint8_t numUsers, uint8_t numLanguages,
             uint8_t numDelays, uint16_t numEvents, uint8_t numSlaves, uint8_t numRepeaters, uint8_t numMFIs,
             uint8_t numSetDDMThresholds);
    ~TZRPanel() override;

    const char *ClassName() const override { return "TZRPanel"; }

    // 400 on the ZR640, ZR674 and ZR687, 200 otherwise; the models refine it.
    virtual int MaxLogicLoopCurrent_mA() const;
    // A model that cannot tell its variant throws EProgramError ("Abstract Error" here).
    halvec::Epanel_Variant PanelVariant() const override;
    // Fills texts with the ten texts of the entry's row; false for a null or invalid entry.
    virtual bool DecodeLogEvent(const halvec::TLogEntry *event, TLogEventTexts &texts) const = 0;
    // Whether the entry records the clearing of the log; throws for a null entry.
    virtual bool IsClearLogEvent(const halvec::TLogEntry *event) const = 0;
    // The panel's peripheral index of a controller board; 255 for none.
    virtual uint8_t GetZRFwIdentifier(halvec::EMcuId_Type McuId) const;
    // A new text mapper for that language and the panel's variant; false (the old mapper
    // kept) when anything on the way fails.
    virtual bool SwitchToLanguage(const QString &language);
    virtual void ConvertToFwVersion(const halvec::TVersionNumber &newVersion);
    virtual bool CanConvertToFwVersion(const halvec::TVersionNumber &newVersion) const;

    // IZRPanelInfo: the raw type when it names a model (0..5), else ptNONE.
    halvec::Epanel_Type PanelType() const override;
    halvec::TMcuFirmware *GetZRFirmware(halvec::EMcuId_Type mcu) const override;
    TZRPanelOut *GetOutputBySlot(int slot) const override { return Output(slot); }

    // IZRMessageManagerPanel.
    halvec::TNamed *PanelAsOwner() override { return this; }
    std::optional<int> IpBoardPort() const override;
    uint8_t PanelNetworkRole() const override { return static_cast<uint8_t>(PanelNetType()); }
    uint8_t PanelAddress() const override;
    TZR640IP *IpCommunicator() override { return CommunicatorIP(); }
    halvec::Epanel_Type PanelModel() const override { return PanelType(); }

    uint8_t Num_Repeaters() const { return FNum_Repeaters; }
    uint8_t Num_Mfis() const { return FNum_Mfis; }
    uint8_t Num_Slaves() const { return FNum_Slaves; }
    uint8_t Num_DdmThresholdSets() const { return FNum_DDM_Sets; }

    halvec::Epresence_Type GatewayPresent() const { return FEnableGateway; }
    void SetGatewayPresent(halvec::Epresence_Type value) { FEnableGateway = value; }
    uint16_t ProductCode() const { return FProductCode; }
    void SetProductCode(uint16_t value) { FProductCode = value; }

    TZRMessageManager *MessageMngr() const { return FMsgManager.get(); }
    TZRMessageManager *MsgManager() const { return FMsgManager.get(); }
    halvec::TCommunicationChannel *ConsoleChannelInUse() const { return FConsoleChannelInUse.get(); }

    // Null when i is not below the count or the slot is empty. The setters ignore a slot
    // not below the count (the object passed is freed).
    TZRNetwork_485_Device *Repeaters(int i) const;
    TZRNetwork_485_Device *Mfis(int i) const;
    TZRNetwork_485_Device *Slaves(int i) const;
    TZRThresholdSet *DDM_Thresholds(int i) const;
    void SetRepeaters(int i, std::unique_ptr<TZRNetwork_485_Device> device);
    void SetMfis(int i, std::unique_ptr<TZRNetwork_485_Device> device);
    void SetSlaves(int i, std::unique_ptr<TZRNetwork_485_Device> device);
    void SetDDM_Thresholds(int i, std::unique_ptr<TZRThresholdSet> set);

    // Power-supply types 0..7 and battery types 0..39 that may be fitted.
    const halvec::SZRPsuSet_Type &InstallablePsus() const { return FInstallablePSUs; }
    void SetInstallablePsus(const halvec::SZRPsuSet_Type &value) { FInstallablePSUs = value; }
    const halvec::SZRBatterySet_Type &InstallableBatteries() const { return FInstallableBatteries; }
    void SetInstallableBatteries(const halvec::SZRBatterySet_Type &value) { FInstallableBatteries = value; }
    uint8_t InstalledBatteryType() const { return FinstalledBatteryType; }
    void SetInstalledBatteryType(uint8_t value) { FinstalledBatteryType = value; }

    TZrDataDefaultMapper *DataMapper() const { return FDataMapper.get(); }
    void SetDataMapper(std::unique_ptr<TZrDataDefaultMapper> mapper) { FDataMapper = std::move(mapper); }
    // Null on a model without one (the ZR640).
    TScreenSaverMsg *ScreenSaverMsg() const { return FScreenSaverMsg.get(); }
    void SetScreenSaverMsg(std::unique_ptr<TScreenSaverMsg> message) { FScreenSaverMsg = std::move(message); }

    halvec::TRealTimeStatus &RtStatus() const { return *FRtStatus; }
    halvec::TPollingThread *RtPollerThread() const { return FRtPollerThread.get(); }
    int RtPanelMsgPeriod_ms() const { return FRtPanelMsgPeriod_ms; }
    halvec::TRealTimelog &RtLog() const { return *FRtLog; }
    // The poller's current polling error code.
    EmmErrorCode RtError() const;

    // Throw EProgramError "No Power supply is present" when none of the family is fitted.
    TZRPsu *PowerSupply() const;
    halvec::EpanelPsu_Type PowerSupplyType() const;
    // Frees the previous power supply.
    void SetPowerSupply(std::unique_ptr<TZRPsu> psu) { SetRawPowerSupply(std::move(psu)); }

    TZRPanelOptions *Options() const;
    // The last communicator of that kind; null when none.
    TZR640Pstn *CommunicatorPSTN() const;
    TZR640IP *CommunicatorIP() const;
    // The pass-through port is one value: the console channel and the IP communicator each
    // hold a copy, and the link uses it. The board port and the board code are two values
    // each: the console channel's are what the IP board holds now (every board operation
    // reaches the board with them), the IP communicator's what the board is to hold (Send
    // writes them, and the channel takes them once the board has them). Nothing is done
    // without an IP communicator.
    //
    // After the IP communicator page stored its values: the link takes its pass-through port.
    void LinkPassThroughPortFromIpCommunicator();
    // After the communication tab stored the link's values over the ones in `before`: the IP
    // communicator takes the pass-through port, and each of the board port and board code
    // that was no pending change (the same in both before), so that the next Send does not
    // put the old value back.
    void IpCommunicatorFollowsLink(const halvec::STcpClientInit &before);
    // What the IP board is to take at the next Send; nothing when it is to keep what it holds.
    struct SPendingBoardChange
    {
        std::optional<int> port;
        bool code = false;
    };
    SPendingBoardChange PendingBoardChange() const;
    // The subtypes of every panel event in the event list.
    halvec::SPanelEventSet_Type AvailablePanelEvents() const;

    TZRBattery *Battery(int slot) const;
    void SetBattery(int slot, std::unique_ptr<TZRBattery> battery) { SetRawBattery(slot, std::move(battery)); }
    // Null when slot is not below OUTPUTS_NUM.
    TZRPanelOut *Output(int slot) const;
    // Replaces the output of the slot only when the output of the new one's type and terminal
    // sits at that very slot; the new output takes the slot's index.
    void SetOutput(int slot, std::unique_ptr<TZRPanelOut> output);
    TZRPanelOut *OutputByType(halvec::EpanelOutput_Type oType, uint8_t num) const;
    // Puts the new output at the slot of the output of that type and terminal; nothing when none.
    void SetOutputByType(halvec::EpanelOutput_Type oType, uint8_t num, std::unique_ptr<TZRPanelOut> output);
    TZRZone *Zone(int idx) const;
    // The firmware record of that board; null when absent or of another class.
    TZRMcuFirmware *ZrFirmware(halvec::EMcuId_Type McuId) const;
    // Copies the record's version into the panel's first record of that board, if any.
    void SetZrFirmware(halvec::EMcuId_Type McuId, const TZRMcuFirmware &value);
    // The i-th account (from 0) with the user, respectively installer, privilege; null when fewer.
    TZRPanelUser *User(int i) const;
    TZRPanelUser *Installer(int i) const;
    // Null when i is not below NUM_COMMUNICATORS.
    TZRCommunicator *Communicator(int i) const;
    TZRLogicLoop *LogicLoop(int i) const;
    TZRLogicLoop *GetZrLogicLoop(int i) const { return LogicLoop(i); }
    // Null when absent or of another class.
    TZRComm_Event *Events(int i) const;

    // The first device of the logic loops (in order, addresses ascending) that serves as the
    // OPPO activation unit (WOK520 or WOQ574), respectively key-safe unit (NUF520).
    halvec::TLoopDevice *GetOppoActivationUnitDevice() const;
    halvec::TLoopDevice *GetOppoKeySafeDevice() const;

    // Twelve years from the current year: summer time from the last Sunday of March at 02:00,
    // winter time from the last Sunday of October at 03:00. The country is not used.
    void ResetDaylightSavingTimeTable(uint8_t Country);
    // The same from a given first year.
    void ResetDaylightSavingTimeTable(uint8_t Country, int firstYear);

    // Forgets the real-time state of the panel, its loops, devices, channels, outputs and zones.
    void ClearRTData();
    // One real-time poll cycle; the code of its first failure, 0 when every read succeeded.
    uint16_t RTThreadSend();
    // Makes RTThreadSend the poller's routine, with the engine's judge of its codes.
    void InstallRtPollRoutine();
    // A new, idle poller in place of the current one: same period, and the poll routine when
    // the old one had it. A poller ends for good after tcSTOP, and the user must be able to
    // start real time again. The old thread is ended first (at once, whatever its period)
    // and its link closed; the caller must not be using the channel meanwhile.
    void RenewRtPollerThread();
    // Guards the programming model against the poller and the transfer workers: a real-time
    // read changes the enabled state of zones, devices and channels and fills the panel's log,
    // on the polling thread, and a read on a worker puts what the panel gave into the model
    // (pages decoded, devices placed and removed), only while holding it. A view that reads
    // what a worker or the poller may change takes it too, and a device is found again under
    // it rather than kept by pointer across a transfer.
    // Lock order: this lock comes before the real-time containers' own locks and the poller's
    // state lock, which are taken last and never held while calling out; the model locks of
    // several panels only in panel order. It is never held across an exchange with the panel,
    // a question to the user, a call handed to the main thread and waited for, or a wait for
    // a worker: the main thread waits for a worker that may need it.
    std::mutex &ModelMutex() const { return FModelMutex; }

    // The panel network's events, one holder per network panel (ZR674, ZR687).
    std::vector<std::unique_ptr<TPanelEvents>> &strPanelEventList() { return FPanelEventList; }
    const std::vector<std::unique_ptr<TPanelEvents>> &strPanelEventList() const { return FPanelEventList; }
    // Panel-level communicator events the models keep.
    std::vector<std::unique_ptr<halvec::TComm_Event>> &CommunicatorsEvent() { return FCommunicatorsEvent; }

    // Throws EProgramError with the message of what the file got wrong; what was read before
    // the failure stays.
    void FromXmlNode(pugi::xml_node source) override;
    // Throws when the model cannot tell its variant.
    void ToXmlNode(pugi::xml_node dest) const override;

    QDateTime PanelTime;
    std::array<SDstEntry, kDstTableEntries> DaylightSavingTimeTable;
    bool DaylightSavingTimeTableValid = false;

protected:
    uint8_t FNum_Repeaters = 0;
    uint8_t FNum_Mfis = 0;
    uint8_t FNum_Slaves = 0;
    uint8_t FNum_DDM_Sets = 0;
    // What the panel reports of a gateway it does not have, so a read gives back the default.
    halvec::Epresence_Type FEnableGateway = halvec::Epresence_Type::prtNOT_PRESENT;
    uint16_t FProductCode = 0;
    halvec::SZRPsuSet_Type FInstallablePSUs;
    halvec::SZRBatterySet_Type FInstallableBatteries;
    uint8_t FinstalledBatteryType = 0;
    int FRtPanelMsgPeriod_ms = kRtPanelMsgPeriod_ms;

private:
    std::unique_ptr<halvec::TCommunicationChannel> FConsoleChannelInUse;
    std::unique_ptr<TZRMessageManager> FMsgManager;
    std::vector<std::unique_ptr<TZRNetwork_485_Device>> FRepeaters;
    std::vector<std::unique_ptr<TZRNetwork_485_Device>> FMFIs;
    std::vector<std::unique_ptr<TZRNetwork_485_Device>> FSlaves;
    std::vector<std::unique_ptr<TZRThresholdSet>> FDDM_Thresholds;
    std::unique_ptr<TZrDataDefaultMapper> FDataMapper;
    std::unique_ptr<TScreenSaverMsg> FScreenSaverMsg;
    std::unique_ptr<halvec::TRealTimeStatus> FRtStatus;
    std::unique_ptr<halvec::TRealTimelog> FRtLog;
    std::unique_ptr<halvec::TPollingThread> FRtPollerThread;
    std::vector<std::unique_ptr<halvec::TComm_Event>> FCommunicatorsEvent;
    std::vector<std::unique_ptr<TPanelEvents>> FPanelEventList;
    mutable std::mutex FModelMutex;
    bool FRtPollRoutineInstalled = false;
};

} // namespace zrc
