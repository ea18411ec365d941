#pragma once

#include "platform/model/loop_device.h"
#include "platform/model/named.h"
#include "platform/model/phisical_loop.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvec {

// One loop as the panel addresses it: slot i holds the device of address i + 1, and every
// device placed through AddRawDevice is also listed by the physical loop it is wired on.
class TLogicLoop : public TNamedIndexed
{
public:
    static constexpr uint16_t kDefaultMaxWireLength_m = 2000;

    TLogicLoop(const QString &name, TNamed *owner, int32_t idxOnParent, uint8_t phisicalLoopsNum,
               uint16_t maxNumDevices);
    ~TLogicLoop() override;

    const char *ClassName() const override { return "TLogicLoop"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    uint16_t MAX_DEVICES_NUM() const { return FMAX_DEVICES_NUM; }
    uint8_t PHISICAL_LOOPS_NUM() const { return static_cast<uint8_t>(FPhisicalLoop.size()); }
    uint16_t MAX_WIRE_LENGTH_m() const { return FMAX_WIRE_LENGTH_m; }
    void SetMAX_WIRE_LENGTH_m(uint16_t value) { FMAX_WIRE_LENGTH_m = value; }

    // nullptr when the slot is empty or not below the capacity.
    TLoopDevice *GetRawDevice(int idx) const;
    // nullptr when idx is not below PHISICAL_LOOPS_NUM.
    const std::vector<TLoopDevice *> *GetRawPhisicalLoopDevices(int idx) const;
    TPhisicalLoop *GetRawPhisicalLoop(int idx) const;
    // The index of the first physical loop whose list holds the device, -1 when none.
    int PhisicalLoopOfDevice(const TLoopDevice *device) const;

    // Places the device in the slot of its address and lists it on that physical loop; a
    // device already at that address is freed. Throws for no device, a physical loop out of
    // range or an address outside 1..MAX_DEVICES_NUM (the device is then freed). Returns the
    // device placed.
    TLoopDevice *AddRawDevice(std::unique_ptr<TLoopDevice> devToAdd, int phisicalLoopIndex);
    // Takes the device of the slot off its physical loop and frees it. False when the slot is
    // out of range or empty, or when no physical loop lists the device (it then stays).
    bool RemoveDevice(int idx);
    // A device taken off the loop with the place it had.
    struct STakenDevice
    {
        std::unique_ptr<TLoopDevice> device;
        int slot = -1;
        // The physical loop that listed it and its position in that list; -1 for none.
        int phisicalLoop = -1;
        int position = -1;
    };
    // Takes the device of the slot off the loop without freeing it; no device when the slot
    // is out of range or empty.
    STakenDevice TakeDevice(int idx);
    // Puts a taken device back in its slot and at its place in its physical loop's list; a
    // device now in that slot is taken off and freed.
    void PutBack(STakenDevice taken);

    int CountDevices() const;
    int AvailableSlots() const { return FMAX_DEVICES_NUM - CountDevices(); }
    // The empty slot indexes (0-based), ascending.
    std::vector<uint16_t> GetAvailableAddressesList() const;

    // Exchanges the contents of two 1-based positions. Each device moved takes the index and
    // the address of its new slot, so the model saves what the loop shows; it stays on its
    // physical loop. False when a position is 0 or above the capacity.
    bool SwapDevices(int fromPosition, int toPosition);

    // A negative index means the whole logic loop; an index beyond the runs gives 0.
    int CalculateActivationPointsNumber(int phisicalLoopIdx) const;
    int GetLoopLength(int phisicalLoopIdx) const;

protected:
    uint16_t FMAX_DEVICES_NUM = 0;
    std::vector<std::unique_ptr<TLoopDevice>> FDevices;
    std::vector<std::unique_ptr<TPhisicalLoop>> FPhisicalLoop;
    uint16_t FMAX_WIRE_LENGTH_m = kDefaultMaxWireLength_m;
};

} // namespace halvec
