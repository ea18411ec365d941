#pragma once

// The input channels of the family's loop devices: the detection algorithm and sensitivity
// for day and for night among those the device allows, the threshold tables that follow
// from them, the wiring of a contact input, its processing options and its live value.

#include "platform/model/event_masks.h"
#include "platform/model/halvec_panel.h"
#include "platform/model/input_channel.h"
#include "platform/panel_enums.h"
#include "platform/model/real_time_analog_channel.h"

#include <array>
#include <memory>

namespace zrc {

enum class EDayNight : uint8_t { Day = 0, Night = 1 };

class TZRInputChannel : public halvec::TInputChannel
{
public:
    static constexpr int kThresholdCount = 6;
    using TThresholds = std::array<uint8_t, kThresholdCount>;

    TZRInputChannel(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, int nZones,
                    halvec::EInputChannel_Type inputType, bool programmable);
    ~TZRInputChannel() override;

    halvec::EInputChannel_Type InputType() const { return static_cast<halvec::EInputChannel_Type>(FInputType); }

    // The setters store a value only when it is in the matching allowed set; a refused
    // value changes nothing. The kinds override them to keep the threshold tables in step.
    virtual void SetConnection(halvec::EInputConnection_Type value);
    virtual void SetIcAlgorithm(EDayNight period, halvec::EInputAlgorithm_Type value);
    virtual void SetSensitivity(EDayNight period, halvec::EInputSensitivity_Type value);
    // SensitivityDay then SensitivityNight := isNORMAL; each kind adds its own steps.
    virtual void SetAtDefault();

    halvec::EInputConnection_Type Connection() const { return static_cast<halvec::EInputConnection_Type>(FConnection); }
    halvec::EInputAlgorithm_Type IcAlgorithm(EDayNight period) const { return FAlgorithm[Index(period)]; }
    halvec::EInputSensitivity_Type Sensitivity(EDayNight period) const { return FSensitivity[Index(period)]; }

    halvec::EInputAlgorithm_Type IcAlgorithmDay() const { return IcAlgorithm(EDayNight::Day); }
    halvec::EInputAlgorithm_Type IcAlgorithmNight() const { return IcAlgorithm(EDayNight::Night); }
    void SetIcAlgorithmDay(halvec::EInputAlgorithm_Type value) { SetIcAlgorithm(EDayNight::Day, value); }
    void SetIcAlgorithmNight(halvec::EInputAlgorithm_Type value) { SetIcAlgorithm(EDayNight::Night, value); }
    halvec::EInputSensitivity_Type SensitivityDay() const { return Sensitivity(EDayNight::Day); }
    halvec::EInputSensitivity_Type SensitivityNight() const { return Sensitivity(EDayNight::Night); }
    void SetSensitivityDay(halvec::EInputSensitivity_Type value) { SetSensitivity(EDayNight::Day, value); }
    void SetSensitivityNight(halvec::EInputSensitivity_Type value) { SetSensitivity(EDayNight::Night, value); }

    const halvec::EInputAlgorithmSet_Type &AvailableAlgorithms() const { return FAvailableAlgorithms; }
    void SetAvailableAlgorithms(const halvec::EInputAlgorithmSet_Type &value) { FAvailableAlgorithms = value; }
    const halvec::EInputSensitivitySet_Type &AvailableSensitivities() const { return FAvailableSensitivities; }
    void SetAvailableSensitivities(const halvec::EInputSensitivitySet_Type &value) { FAvailableSensitivities = value; }
    const halvec::SInputConnectionSet_Type &AvailableConnections() const { return FAvailableConnections; }
    void SetAvailableConnections(const halvec::SInputConnectionSet_Type &value) { FAvailableConnections = value; }

    // Resistors in ohms (-1: none) and the external supply in volts.
    int32_t ResistorEOl() const { return FEolR; }
    int32_t ResistorSwitch() const { return FSwitchResistor; }
    void SetResistorSwitch(int32_t value) { FSwitchResistor = value; }
    int32_t ResistorInput() const { return FInputResistor; }
    int32_t ExtPsuVoltage() const { return FExtPsuVoltage; }
    void DefineInputChannel(int32_t inputResValue_Ohm, int32_t switchResValue_Ohm, int32_t eolResValue_Ohm,
                            int32_t extPsuVoltage_V, const halvec::SInputConnectionSet_Type &possibleConnections);

    // Only digital channels have processing options; null for the others.
    halvec::TProcessing *Processing() const { return FProcessing.get(); }

    // The tables sent to the device. An index outside 0..5 reads 0 and writes nothing.
    uint8_t GetThresholdElement(EDayNight period, int idx) const;
    void SetThresholdElement(EDayNight period, int idx, uint8_t val);
    const TThresholds &Thresholds(EDayNight period) const { return FThresholds[Index(period)]; }
    uint8_t GetThresholdDayElement(int idx) const { return GetThresholdElement(EDayNight::Day, idx); }
    void SetThresholdDayElement(int idx, uint8_t val) { SetThresholdElement(EDayNight::Day, idx, val); }
    uint8_t GetThresholdNightElement(int idx) const { return GetThresholdElement(EDayNight::Night, idx); }
    void SetThresholdNightElement(int idx, uint8_t val) { SetThresholdElement(EDayNight::Night, idx, val); }

    bool DriftCompensation() const { return FDriftCompensation; }
    void SetDriftCompensation(bool value) { FDriftCompensation = value; }

    // Live analogue value; written by the polling thread, it guards itself.
    halvec::TRealTimeAnalogChannel &RtStatus() const { return *FRtStatus; }

    // The panel of the channel: channel, device, logic loop, panel; null when a link is missing.
    halvec::THalvecPanel *GetPanel() const;

    const char *ClassName() const override { return "TZRInputChannel"; }
    // Stored values are taken as written, without the allowed-set test. Throws
    // EProgramError for a threshold table without six entries or an allowed-set list
    // shorter than its "num".
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

protected:
    static int Index(EDayNight period) { return static_cast<int>(period); }
    // The allowed-set test and store; true when the value was accepted.
    bool StoreAlgorithm(EDayNight period, halvec::EInputAlgorithm_Type value);
    bool StoreSensitivity(EDayNight period, halvec::EInputSensitivity_Type value);

    halvec::EInputAlgorithmSet_Type FAvailableAlgorithms;
    std::array<halvec::EInputAlgorithm_Type, 2> FAlgorithm{halvec::EInputAlgorithm_Type::atNONE,
                                                          halvec::EInputAlgorithm_Type::atNONE};
    halvec::EInputSensitivitySet_Type FAvailableSensitivities;
    std::array<halvec::EInputSensitivity_Type, 2> FSensitivity{halvec::EInputSensitivity_Type::isNONE,
                                                              halvec::EInputSensitivity_Type::isNONE};
    uint8_t FConnection = 0;
    int32_t FEolR = 0;
    int32_t FSwitchResistor = 0;
    int32_t FInputResistor = 0;
    int32_t FExtPsuVoltage = 0;
    halvec::SInputConnectionSet_Type FAvailableConnections;
    std::unique_ptr<halvec::TProcessing> FProcessing;
    std::array<TThresholds, 2> FThresholds{};
    bool FDriftCompensation = false;
    std::unique_ptr<halvec::TRealTimeAnalogChannel> FRtStatus;
};

// The contact or supervised line of a module or call point.
class TZRDigitalInputChannel : public TZRInputChannel
{
public:
    TZRDigitalInputChannel(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, int nZones,
                           bool programmable);
    void SetAtDefault() override;
    const char *ClassName() const override { return "TZRDigitalInputChannel"; }
};

// The heat element of a detector: the algorithm fixes the threshold table.
class TZRHeatInputChannel : public TZRInputChannel
{
public:
    TZRHeatInputChannel(const QString &name, halvec::TNamed *owner, int32_t idxOnParent);
    void SetIcAlgorithm(EDayNight period, halvec::EInputAlgorithm_Type value) override;
    void SetAtDefault() override;
    const char *ClassName() const override { return "TZRHeatInputChannel"; }
};

// The smoke chamber of a detector: the sensitivity fixes the threshold table, so the
// device sets the algorithm first.
class TZRSmokeInputChannel : public TZRInputChannel
{
public:
    TZRSmokeInputChannel(const QString &name, halvec::TNamed *owner, int32_t idxOnParent);
    void SetSensitivity(EDayNight period, halvec::EInputSensitivity_Type value) override;
    void SetAtDefault() override;
    const char *ClassName() const override { return "TZRSmokeInputChannel"; }
};

// The carbon-monoxide cell of a detector: sensitivity and algorithm together fix the table.
class TZRCoInputChannel : public TZRInputChannel
{
public:
    TZRCoInputChannel(const QString &name, halvec::TNamed *owner, int32_t idxOnParent);
    void SetIcAlgorithm(EDayNight period, halvec::EInputAlgorithm_Type value) override;
    void SetSensitivity(EDayNight period, halvec::EInputSensitivity_Type value) override;
    void SetAtDefault() override;
    const char *ClassName() const override { return "TZRCoInputChannel"; }

private:
    void RecomputeThresholds(EDayNight period);
};

} // namespace zrc
