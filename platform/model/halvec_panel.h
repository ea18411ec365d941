#pragma once

#include "platform/model/alarm_delay.h"
#include "platform/model/battery.h"
#include "platform/model/comm_event.h"
#include "platform/model/electronic_device.h"
#include "platform/model/log_entry.h"
#include "platform/model/logic_loop.h"
#include "platform/model/model_types.h"
#include "platform/model/output_channel.h"
#include "platform/model/panel_brand.h"
#include "platform/model/panel_communicator.h"
#include "platform/model/panel_user.h"
#include "platform/model/power_supply.h"
#include "platform/model/zone.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace halvec {

// The model-independent fire panel: its dimensions, fixed at creation, the arrays of its parts
// (all owned; the model constructor fills them), its identity and the queries that walk loops,
// devices and outputs. Physical loops are numbered 1..TOTAL_PHISICAL_LOOPS_NUM across the logic
// loops in index order.
class THalvecPanel : public TElectronicDevice
{
public:
    THalvecPanel(const QString &name, TNamed *owner, int32_t idxOnParent, uint8_t numLogicLoops, uint16_t numZones,
                 uint8_t numOutputs, uint8_t numComms, int numFws, uint8_t numBatteries, uint8_t numUsers,
                 uint8_t numLanguages, uint8_t numDelays, uint8_t numEvents);
    ~THalvecPanel() override;

    const char *ClassName() const override { return "THalvecPanel"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    // The panel's own record with that MCU id, else the first such record of a communicator.
    TMcuFirmware *GetRawFirmware(EMcuId_Type fwType) const override;
    // The stored auxiliary alarm load; the family models compute their own.
    virtual double GetAuxAlarmLoad_mA() const { return FAuxAlarmLoad_mA; }
    // References of every programmable output that a channel of the device at thePoint's loop
    // and address triggers (the channel is not compared): panel outputs (0, slot, 255) first, then
    // device outputs (loop + 1, slot + 1, channel) and base outputs (loop + 1, slot + 1, 254).
    virtual std::vector<SDeviceRef> GetOutputsTriggeredByThePoint(const SDeviceRef &thePoint) const;

    uint8_t TOTAL_PHISICAL_LOOPS_NUM() const { return FTOTAL_PHISICAL_LOOPS_NUM; }
    uint8_t LOGICAL_LOOPS_NUM() const { return FLOGICAL_LOOPS_NUM; }
    uint16_t ZONES_NUM() const { return FZONES_NUM; }
    uint8_t OUTPUTS_NUM() const { return FOUTPUTS_NUM; }
    uint8_t NUM_LANGUAGES() const { return FLANGUAGES_NUM; }
    uint8_t NUM_COMMUNICATORS() const { return FNUM_COMMUNICATORS; }
    uint8_t NUM_USERS() const { return FNUM_USERS; }
    uint8_t NUM_ALARM_DELAYS() const { return FALARM_DELAYS_NUM; }
    uint8_t NUM_EVENTS() const { return FNUM_EVENTS; }
    uint8_t NUM_BATTERIES() const { return FNUM_BATTERIES; }

    bool FlagBatterySize() const { return FFlagBatterySize; }
    void SetFlagBatterySize(bool value) { FFlagBatterySize = value; }
    EBrand_Type PanelBrand() const { return FPanelBrand; }
    void SetPanelBrand(EBrand_Type value) { FPanelBrand = value; }
    uint8_t PanelTypeRaw() const { return FPanelType; }
    void SetPanelTypeRaw(uint8_t value) { FPanelType = value; }
    uint8_t PanelNetTypeRaw() const { return FpanelNetType; }
    void SetPanelNetTypeRaw(uint8_t value) { FpanelNetType = value; }
    // A stored role outside 0..7 reads as the master.
    EpanelNet_Type PanelNetType() const;
    void SetPanelNetType(EpanelNet_Type value) { FpanelNetType = static_cast<uint8_t>(value); }

    // Array slots: nullptr when the index is not below the dimension or the slot is empty.
    TLogicLoop *GetRawLoop(int idx) const;
    TOutputChannel *GetRawOutput(int idx) const;
    TZone *GetRawZone(int idx) const;
    TBattery *GetRawBattery(int idx) const;
    TPanelUser *GetRawUser(int idx) const;
    TAlarmDelay *GetDelay(int idx) const;
    TComm_Event *GetRawEvent(int idx) const;
    TPanelCommunicator *GetRawCommunicator(int idx) const;
    TPowerSupply *RawPowerSupply() const { return FPowerSupply.get(); }
    TNamedOwned *Options() const { return FOptions.get(); }

    // The slot setters take ownership; an object already in the slot is freed. An index not
    // below the dimension, or no object, is ignored (what was passed is freed).
    void SetRawLogicLoop(std::unique_ptr<TLogicLoop> loop, int index);
    void SetRawBattery(int idx, std::unique_ptr<TBattery> battery);
    void SetRawOutput(int idx, std::unique_ptr<TOutputChannel> output);
    void SetRawZone(int idx, std::unique_ptr<TZone> zone);
    // Replaces every zone by the ones given, their number becoming the panel's zone count.
    void ReplaceZones(std::vector<std::unique_ptr<TZone>> zones);
    void SetRawUser(int idx, std::unique_ptr<TPanelUser> user);
    void SetRawDelay(int idx, std::unique_ptr<TAlarmDelay> delay);
    void SetRawEvent(int idx, std::unique_ptr<TComm_Event> event);
    void SetRawCommunicator(int idx, std::unique_ptr<TPanelCommunicator> communicator);
    void SetRawPowerSupply(std::unique_ptr<TPowerSupply> psu) { FPowerSupply = std::move(psu); }
    void SetOptions(std::unique_ptr<TNamedOwned> options) { FOptions = std::move(options); }

    uint8_t BatteryStbyTime_H() const { return FBatteryStbyTime_H; }
    void SetBatteryStbyTime_H(uint8_t value) { FBatteryStbyTime_H = value; }
    uint8_t BatteryAlarmTime_M() const { return FBatteryAlarmTime_M; }
    void SetBatteryAlarmTime_M(uint8_t value) { FBatteryAlarmTime_M = value; }
    uint8_t BatterySize_Ah() const { return FBatterySize_Ah; }
    void SetBatterySize_Ah(uint8_t value) { FBatterySize_Ah = value; }
    double AuxStbyLoad_mA() const { return FAuxStbyLoad_mA; }
    void SetAuxStbyLoad_mA(double value) { FAuxStbyLoad_mA = value; }
    double AuxAlarmLoad_mA() const { return FAuxAlarmLoad_mA; }
    void SetAuxAlarmLoad_mA(double value) { FAuxAlarmLoad_mA = value; }

    QStringList &Languages() { return FLanguages; }
    const QStringList &Languages() const { return FLanguages; }
    uint8_t ActiveLanguage() const { return FActiveLanguage; }
    void SetActiveLanguage(uint8_t value) { FActiveLanguage = value; }

    std::vector<std::unique_ptr<TLogEntry>> &PanelLog() { return FPanelLog; }
    const std::vector<std::unique_ptr<TLogEntry>> &PanelLog() const { return FPanelLog; }

    // Panel ID: a byte string whose code is 7-bit and whose last two characters carry the
    // brand in bit 7. Throws "Panel ID not Managed for current brand" for an unknown brand.
    static QByteArray CreateRawPanelId(EBrand_Type brand, const QByteArray &code);
    static EBrand_Type ExtractBrandFromRawPanelId(const QByteArray &fullRawPanelID);
    static QByteArray ExtractCodeFromRawPanelId(const QByteArray &fullRawPanelID);
    void InitPanelId(EBrand_Type brand, const QByteArray &newCode);
    QByteArray RawPanelId() const { return FPanelID; }
    // The code without the brand marking.
    QString PanelId() const;
    EBrand_Type PanelIdVariant() const { return ExtractBrandFromRawPanelId(FPanelID); }
    // Stores a new code (bit 7 cleared) under the brand already marked; throws when the code
    // or the brand does not read back.
    void SetPanelId(const QString &value);

    // evoPANEL: the panel's own list; evoCOMM_INTERNAL: the communicators of that kind, the last
    // one that has a match winning; other owners nullptr.
    TComm_Event *GetEvent(EEventOwner_Type evtOwner, uint8_t evtSubType,
                          EPanelCommunicator_Type communicatorType) const;
    int32_t GetMaxAlarmDelayValue_s() const;
    // "<ZoneId padded to the digits of ZONES_NUM> - <name>", one line per zone.
    QStringList CreateZonesList() const;

    TLogicLoop *GetRawLogicLoop(int phisicalLoopAbsIndex, int &relativePhisicalLoopIdx) const;
    const std::vector<TLoopDevice *> *GetRawAbsolutePhisicalLoop(int idx) const;
    TPhisicalLoop *GetRawAbsolutePhisicalLoop2(int idx) const;
    int GetAbsolutePhisicalLoopIndex(int loopIdx, int phisLoopRelIdx) const;
    TLoopDevice *GetRawDeviceOnPhisicalLoop(int absolutePhisicalLoopIdx, int addressOnLoop) const;
    int GetAbsolutePhisicalLoopOfRawDevice(const TLoopDevice *device) const;

protected:
    uint8_t FTOTAL_PHISICAL_LOOPS_NUM = 0;
    uint8_t FLOGICAL_LOOPS_NUM = 0;
    uint16_t FZONES_NUM = 0;
    uint8_t FOUTPUTS_NUM = 0;
    uint8_t FLANGUAGES_NUM = 0;
    uint8_t FNUM_COMMUNICATORS = 0;
    uint8_t FNUM_USERS = 0;
    uint8_t FALARM_DELAYS_NUM = 0;
    uint8_t FNUM_EVENTS = 0;
    bool FFlagBatterySize = false;
    EBrand_Type FPanelBrand = EBrand_Type::pbZIRVANDER;
    uint8_t FPanelType = 0;
    uint8_t FpanelNetType = 0;
    uint8_t FNUM_BATTERIES = 0;
    std::vector<std::unique_ptr<TLogicLoop>> FLoops;
    std::vector<std::unique_ptr<TOutputChannel>> FOutputs;
    std::vector<std::unique_ptr<TZone>> Fzones;
    std::unique_ptr<TPowerSupply> FPowerSupply;
    std::vector<std::unique_ptr<TBattery>> FBatteryPack;
    uint8_t FBatteryStbyTime_H = 0;
    uint8_t FBatteryAlarmTime_M = 0;
    uint8_t FBatterySize_Ah = 0;
    double FAuxStbyLoad_mA = 0.0;
    double FAuxAlarmLoad_mA = 0.0;
    std::vector<std::unique_ptr<TPanelUser>> FUsers;
    std::vector<std::unique_ptr<TComm_Event>> FEventsList;
    std::vector<std::unique_ptr<TPanelCommunicator>> FCommunicators;
    std::vector<std::unique_ptr<TAlarmDelay>> FAlarmDelays_s;
    QStringList FLanguages;
    uint8_t FActiveLanguage = 0;
    std::vector<std::unique_ptr<TLogEntry>> FPanelLog;
    QByteArray FPanelID;
    std::unique_ptr<TNamedOwned> FOptions;
};

} // namespace halvec
