#pragma once

// A logic loop of the family: the generic loop with the device types it accepts, its live
// status, the loop-loading figures and the family's XML of its devices; and the four models'
// loop geometries.

#include "family/devices/zr_loop_device.h"

#include "platform/model/logic_loop.h"
#include "platform/model/real_time_status.h"
#include "platform/panel_enums.h"

#include <memory>

namespace zrc {

class TZRLogicLoop : public halvec::TLogicLoop
{
public:
    TZRLogicLoop(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint8_t phisicalLoopsNum,
                 uint16_t MaxNumDevices, const halvec::SLoopDeviceSet_Type &availDevs);
    ~TZRLogicLoop() override;

    const halvec::SLoopDeviceSet_Type &AvailableDeviceTypes() const { return FAvailableDeviceTypes; }
    void SetAvailableDeviceTypes(const halvec::SLoopDeviceSet_Type &value) { FAvailableDeviceTypes = value; }

    // The device at address index idx; null when the slot is free, out of range or holds a
    // device of another class.
    TZRLoopDevice *Device(int idx) const;

    // Adds the device on that physical loop when the loop accepts its type and returns it
    // placed; otherwise returns null and hands the device back through devToAdd.
    TZRLoopDevice *AddDevice(std::unique_ptr<TZRLoopDevice> &devToAdd, int phisicalLoopIndex);

    // A negative physical loop means the whole logic loop; an index beyond the runs gives 0.
    double CalculateAcLoopLoadingUnits(int phisicalLoopIdx, bool includeBases) const;
    double CalculateDcLoopLoadingUnits(int phisicalLoopIdx, bool includeBases) const;
    double CalculateAlarmCurrent_mA(int phisicalLoopIdx, bool includeBases) const;
    double CalculateStbyCurrent_mA(int phisicalLoopIdx, bool includeBases) const;

    // Live status with its history; written by the polling thread, it guards itself.
    halvec::TRealTimeStatus &RtLoopSts() const { return *FRtLoopSts; }

    const char *ClassName() const override { return "TZRLogicLoop"; }
    // Throws "device found cannot be added to the panel" for a stored device of a type the
    // loop does not accept; the devices read before it stay.
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

protected:
    halvec::SLoopDeviceSet_Type FAvailableDeviceTypes;
    std::unique_ptr<halvec::TRealTimeStatus> FRtLoopSts;
};

class TZR6x0LogicLoop : public TZRLogicLoop
{
public:
    TZR6x0LogicLoop(const QString &name, halvec::TNamed *owner, int32_t idxOnParent);
    const char *ClassName() const override { return "TZR6x0LogicLoop"; }
};

// The loop of the ZR652, ZR674 and ZR687: three physical loops.
class TZR65xLogicLoop : public TZRLogicLoop
{
public:
    // Four wires on every run, the first taking half the maximum length, 5 mA per remote LED.
    virtual void SetAtDefault();

protected:
    TZR65xLogicLoop(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t MaxNumDevices);
};

class TZR652LogicLoop : public TZR65xLogicLoop
{
public:
    TZR652LogicLoop(const QString &name, halvec::TNamed *owner, int32_t idxOnParent);
    const char *ClassName() const override { return "TZR652LogicLoop"; }
};

class TZR674LogicLoop : public TZR65xLogicLoop
{
public:
    TZR674LogicLoop(const QString &name, halvec::TNamed *owner, int32_t idxOnParent);
    const char *ClassName() const override { return "TZR674LogicLoop"; }
};

class TZR687LogicLoop : public TZR65xLogicLoop
{
public:
    TZR687LogicLoop(const QString &name, halvec::TNamed *owner, int32_t idxOnParent);
    const char *ClassName() const override { return "TZR687LogicLoop"; }
};

} // namespace zrc
