/*
 * Manages one logic loop: an owning array of device slots indexed by address minus one, and
 * physical-loop runs whose lists only point into that array. AddRawDevice, RemoveDevice,
 * TakeDevice and PutBack change a slot and a run list together, so no run list points at a freed
 * device. Counts, free addresses, activation points and wire lengths are read from the slots or
 * the runs, and XML writing records each device with the run that lists it.
 */
#include "platform/model/logic_loop.h"

#include "platform/program_error.h"
#include "platform/model/xml_children.h"
#include "platform/xml_utils.h"

#include <algorithm>
#include <cstring>

namespace halvec {

TLogicLoop::TLogicLoop(const QString &name, TNamed *owner, int32_t idxOnParent, uint8_t phisicalLoopsNum,
                       uint16_t maxNumDevices)
    : TNamedIndexed(name, owner, idxOnParent), FMAX_DEVICES_NUM(maxNumDevices), FDevices(maxNumDevices)
{
    // Runs are named PhisicalLoop plus their index; their count is fixed here, and FromXmlNode
    // throws when a file gives another count.
    FPhisicalLoop.reserve(phisicalLoopsNum);
    for (int i = 0; i < phisicalLoopsNum; ++i)
        FPhisicalLoop.push_back(std::make_unique<TPhisicalLoop>(QStringLiteral("PhisicalLoop%1").arg(i), this, i));
}

TLogicLoop::~TLogicLoop()
{
    // The runs only point at the devices: empty their lists before the devices go.
    for (auto &run : FPhisicalLoop)
        run->FPhisLoopDevices.clear();
    FDevices.clear();
    FPhisicalLoop.clear();
}

TLoopDevice *TLogicLoop::GetRawDevice(int idx) const
{
    return idx >= 0 && idx < static_cast<int>(FDevices.size()) ? FDevices[idx].get() : nullptr;
}

const std::vector<TLoopDevice *> *TLogicLoop::GetRawPhisicalLoopDevices(int idx) const
{
    TPhisicalLoop *run = GetRawPhisicalLoop(idx);
    return run ? &run->FPhisLoopDevices : nullptr;
}

TPhisicalLoop *TLogicLoop::GetRawPhisicalLoop(int idx) const
{
    return idx >= 0 && idx < static_cast<int>(FPhisicalLoop.size()) ? FPhisicalLoop[idx].get() : nullptr;
}

int TLogicLoop::PhisicalLoopOfDevice(const TLoopDevice *device) const
{
    for (size_t i = 0; i < FPhisicalLoop.size(); ++i)
        if (FPhisicalLoop[i]->HoldsDevice(device))
            return static_cast<int>(i);
    return -1;
}

TLoopDevice *TLogicLoop::AddRawDevice(std::unique_ptr<TLoopDevice> devToAdd, int phisicalLoopIndex)
{
    // Thrown before anything changes; the device passed is freed as the exception leaves the
    // function.
    if (!devToAdd || phisicalLoopIndex < 0 || phisicalLoopIndex >= static_cast<int>(FPhisicalLoop.size()))
        throw EProgramError(QStringLiteral(
            "TLogicLoop.AddRawDevice device passed is nil or pl index exceeds Phisical Loops array size"));
    const int address = devToAdd->addressOnLoop();
    // Example: with MAX_DEVICES_NUM 240, address 240 goes to slot 239 while 0 or 241 throw.
    if (address < 1 || address > FMAX_DEVICES_NUM)
        throw EProgramError(QStringLiteral("TLogicLoop.AddRawDevice device address [%1] out of the loop range 1..%2")
                                .arg(address)
                                .arg(FMAX_DEVICES_NUM));
    const int slot = address - 1;
    devToAdd->SetParent(this);
    devToAdd->SetIdx(slot);
    // RemoveDevice takes the old device off its run before freeing it.
    if (FDevices[slot] && !RemoveDevice(slot)) {
        // A device that no run lists is still replaced and freed, never left dangling.
        FDevices[slot].reset();
    }
    TLoopDevice *placed = devToAdd.get();
    FDevices[slot] = std::move(devToAdd);
    // Appended at the end, so a run lists its devices in the order they were added, not by
    // address.
    FPhisicalLoop[phisicalLoopIndex]->FPhisLoopDevices.push_back(placed);
    return placed;
}

bool TLogicLoop::RemoveDevice(int idx)
{
    TLoopDevice *dev = GetRawDevice(idx);
    if (!dev)
        return false;
    for (auto &run : FPhisicalLoop) {
        auto &list = run->FPhisLoopDevices;
        // The search runs from the end of the list; std::next(it).base() turns the reverse
        // iterator into a forward iterator to the same element for erase.
        const auto it = std::find(list.rbegin(), list.rend(), dev);
        if (it != list.rend()) {
            list.erase(std::next(it).base());
            // Freed only after the run no longer points at it.
            FDevices[idx].reset();
            return true;
        }
    }
    return false;
}

TLogicLoop::STakenDevice TLogicLoop::TakeDevice(int idx)
{
    STakenDevice taken;
    TLoopDevice *dev = GetRawDevice(idx);
    if (!dev)
        return taken;
    taken.slot = idx;
    // A device that no run lists keeps position -1; only its slot is emptied.
    taken.phisicalLoop = PhisicalLoopOfDevice(dev);
    if (taken.phisicalLoop >= 0) {
        auto &list = FPhisicalLoop[static_cast<size_t>(taken.phisicalLoop)]->FPhisLoopDevices;
        const auto it = std::find(list.begin(), list.end(), dev);
        taken.position = static_cast<int>(it - list.begin());
        list.erase(it);
    }
    taken.device = std::move(FDevices[static_cast<size_t>(idx)]);
    return taken;
}

void TLogicLoop::PutBack(STakenDevice taken)
{
    if (!taken.device || taken.slot < 0 || taken.slot >= FMAX_DEVICES_NUM)
        return;
    // Empties the target slot first: a device there is taken off its run and freed when the
    // returned value is discarded.
    TakeDevice(taken.slot);
    TLoopDevice *dev = taken.device.get();
    dev->SetParent(this);
    dev->SetIdx(taken.slot);
    FDevices[static_cast<size_t>(taken.slot)] = std::move(taken.device);
    // A run index of -1 or out of range leaves the device in its slot but on no run.
    if (taken.phisicalLoop >= 0 && taken.phisicalLoop < static_cast<int>(FPhisicalLoop.size())) {
        auto &list = FPhisicalLoop[static_cast<size_t>(taken.phisicalLoop)]->FPhisLoopDevices;
        // Example: position 5 in a list of 3 appends at the end; a negative position inserts at
        // the front.
        const size_t at = std::min(static_cast<size_t>(std::max(taken.position, 0)), list.size());
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), dev);
    }
}

int TLogicLoop::CountDevices() const
{
    return static_cast<int>(std::count_if(FDevices.begin(), FDevices.end(), [](const auto &d) { return d != nullptr; }));
}

std::vector<uint16_t> TLogicLoop::GetAvailableAddressesList() const
{
    std::vector<uint16_t> list;
    for (size_t i = 0; i < FDevices.size(); ++i)
        if (!FDevices[i])
            list.push_back(static_cast<uint16_t>(i));
    return list;
}

bool TLogicLoop::SwapDevices(int fromPosition, int toPosition)
{
    if (fromPosition < 1 || toPosition < 1 || fromPosition > FMAX_DEVICES_NUM || toPosition > FMAX_DEVICES_NUM)
        return false;
    const int a = fromPosition - 1;
    const int b = toPosition - 1;
    // Swapping an empty position with an occupied one moves the device to a free address.
    std::swap(FDevices[a], FDevices[b]);
    // The file keeps a device's place by its address: a moved device that kept its old address
    // would land back in, or overwrite, the wrong slot at the next load.
    for (const int slot : {a, b}) {
        if (FDevices[slot]) {
            FDevices[slot]->SetIdx(slot);
            FDevices[slot]->SetAddressOnLoop(static_cast<uint16_t>(slot + 1));
        }
    }
    return true;
}

int TLogicLoop::CalculateActivationPointsNumber(int phisicalLoopIdx) const
{
    int sum = 0;
    // A negative index sums every occupied slot, including devices no run lists; otherwise only
    // the devices that run lists are counted.
    if (phisicalLoopIdx < 0) {
        for (const auto &d : FDevices)
            if (d)
                sum += d->NumActivationPoints();
    } else if (const auto *list = GetRawPhisicalLoopDevices(phisicalLoopIdx)) {
        for (const TLoopDevice *d : *list)
            sum += d->NumActivationPoints();
    }
    return sum;
}

int TLogicLoop::GetLoopLength(int phisicalLoopIdx) const
{
    if (phisicalLoopIdx < 0) {
        int sum = 0;
        // The whole-loop length is the sum of all runs' wire lengths.
        for (const auto &run : FPhisicalLoop)
            sum += run->WireLength_m;
        return sum;
    }
    const TPhisicalLoop *run = GetRawPhisicalLoop(phisicalLoopIdx);
    return run ? run->WireLength_m : 0;
}

void TLogicLoop::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    XmlReadWordAttr(source, "maxL_m", FMAX_WIRE_LENGTH_m);
    int32_t num = 0;
    // A missing attribute skips the check; on a mismatch the base fields and maxL_m have already
    // been read when the exception is thrown.
    if (XmlReadIntAttr(XmlChild(source, "devices"), "max", num) && num != FMAX_DEVICES_NUM)
        throw EProgramError(QStringLiteral("Max devices number on logical loop differs from expected"));
    pugi::xml_node pLoops = XmlChild(source, "pLoops");
    if (XmlReadIntAttr(pLoops, "num", num) && num != static_cast<int32_t>(FPhisicalLoop.size()))
        throw EProgramError(QStringLiteral("Number of phisical loops differs from expected"));
    // Devices are not created here; the devices element is only checked for its capacity.
    if (!pLoops)
        return;
    const std::vector<pugi::xml_node> children = XmlChildElements(pLoops);
    const size_t n = std::min(children.size(), FPhisicalLoop.size());
    for (size_t i = 0; i < n; ++i)
        if (std::strcmp(children[i].name(), "pLoop") == 0)
            FPhisicalLoop[i]->FromXmlNode(children[i]);
}

void TLogicLoop::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    XmlWriteAttr(dest, "maxL_m", static_cast<int32_t>(FMAX_WIRE_LENGTH_m));
    pugi::xml_node devices = dest.append_child("devices");
    XmlWriteAttr(devices, "max", static_cast<int32_t>(FMAX_DEVICES_NUM));
    // Empty slots are skipped, so devices are written in slot order without gaps.
    for (const auto &d : FDevices) {
        if (!d)
            continue;
        pugi::xml_node e = devices.append_child("device");
        // A device that no run lists gets no "onPhisicalLoop": the loader skips it instead of
        // failing on a run that does not exist.
        const int run = PhisicalLoopOfDevice(d.get());
        if (run >= 0)
            XmlWriteAttr(e, "onPhisicalLoop", run);
        d->ToXmlNode(e);
    }
    pugi::xml_node pLoops = dest.append_child("pLoops");
    XmlWriteAttr(pLoops, "num", static_cast<int32_t>(FPhisicalLoop.size()));
    for (const auto &run : FPhisicalLoop)
        run->ToXmlNode(pLoops.append_child("pLoop"));
}

} // namespace halvec
