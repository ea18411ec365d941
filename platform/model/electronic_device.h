#pragma once

#include "platform/model/mcu_firmware.h"
#include "platform/model/named.h"

#include <memory>
#include <vector>

namespace halvec {

// Every panel, communicator, network board, loop device and base: its firmware records and
// its current consumption.
class TElectronicDevice : public TNamedIndexed
{
public:
    TElectronicDevice(const QString &name, TNamed *owner, int32_t idxOnParent, int numFw);
    ~TElectronicDevice() override;

    bool HasOwnPwrSupply() const { return FHasOwnPwrSupply; }
    double AlarmCurrent_mA() const { return FalarmCurrent_mA; }
    double StbyCurrent_mA() const { return FstbyCurrent_mA; }
    void SetHasOwnPwrSupply(bool value) { FHasOwnPwrSupply = value; }
    void SetAlarmCurrent_mA(double value) { FalarmCurrent_mA = value; }
    void SetStbyCurrent_mA(double value) { FstbyCurrent_mA = value; }

    // The number of firmware slots, fixed at creation.
    int NUM_MCUS() const { return FNUM_MCUS; }
    // The number of records the device actually holds (at most NUM_MCUS).
    int FirmwareCount() const { return static_cast<int>(FFirmwares.size()); }
    // Throws EProgramError "Firmware index out of range" for an index without a record.
    TMcuFirmware *GetFirmware(int idx) const;
    TMcuFirmware *Firmware(int idx) const { return GetFirmware(idx); }
    // The first record for that microcontroller; null when there is none.
    virtual TMcuFirmware *GetRawFirmware(EMcuId_Type fwType) const;

    const char *ClassName() const override { return "TElectronicDevice"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

protected:
    // Subclasses add their records in slot order; a record beyond NUM_MCUS is refused with
    // "Firmware index out of range".
    TMcuFirmware *AddFirmware(std::unique_ptr<TMcuFirmware> record);

    bool FHasOwnPwrSupply = false;
    double FalarmCurrent_mA = 0.0;
    double FstbyCurrent_mA = 0.0;
    std::vector<std::unique_ptr<TMcuFirmware>> FFirmwares;

private:
    int FNUM_MCUS = 0;
};

} // namespace halvec
