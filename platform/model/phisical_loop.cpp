/*
 * A cable run of a logic loop that round-trips its wiring settings through XML attributes, answers
 * whether a device is on it, and switches itself off or on. Enable reaches its sibling runs
 * through the parent logic loop to share out that loop's maximum wire length.
 */
#include "platform/model/phisical_loop.h"

#include "platform/model/logic_loop.h"
#include "platform/model/loop_device.h"
#include "platform/xml_utils.h"

#include <algorithm>

namespace halvec {

TPhisicalLoop::TPhisicalLoop(const QString &name, TNamed *owner, int32_t idxOnParent)
    : TNamedIndexed(name, owner, idxOnParent)
{
}

bool TPhisicalLoop::HoldsDevice(const TLoopDevice *device) const
{
    // A null device is never held; any other is looked up by a linear search of the unowned device
    // pointers.
    return device && std::find(FPhisLoopDevices.begin(), FPhisLoopDevices.end(), device) != FPhisLoopDevices.end();
}

void TPhisicalLoop::Disable()
{
    if (!CanBeDisabled)
        return;
    WiringMode = EPhisicalLoopWiringMode_Type::lwNONE;
    WireLength_m = 0;
    RemoteLedsNumber = 0;
}

void TPhisicalLoop::Enable()
{
    // The wiring mode is set even when the parent is not a logic loop; the length is then left as
    // it was.
    WiringMode = EPhisicalLoopWiringMode_Type::lwmFOUR_WIRES;
    const auto *loop = dynamic_cast<const TLogicLoop *>(Parent());
    if (!loop)
        return;
    // For example, an allowance of 2000 m with other runs at 800 m and 700 m leaves 500 m; runs at
    // 1500 m and 900 m would give -400, which becomes 0.
    int othersLength = 0;
    for (int i = 0; i < loop->PHISICAL_LOOPS_NUM(); ++i) {
        const TPhisicalLoop *run = loop->GetRawPhisicalLoop(i);
        if (run && run != this)
            othersLength += run->WireLength_m;
    }
    // When the other runs already use up the allowance this run gets nothing, not a wrapped
    // 16-bit length.
    WireLength_m = static_cast<uint16_t>(std::max(0, loop->MAX_WIRE_LENGTH_m() - othersLength));
}

void TPhisicalLoop::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    XmlReadBoolAttr(source, "canBeDisabled", CanBeDisabled);
    XmlReadEnumAttr(source, "wiringMode", WiringMode, EPhisicalLoopWiringMode_Type::lwmTWO_WIRES);
    XmlReadByteAttr(source, "remoteLedsNum", RemoteLedsNumber);
    XmlReadIntAttr(source, "remoteLedCurrent", RemoteLedCurrent_mA);
    XmlReadWordAttr(source, "wirelength", WireLength_m);
    XmlReadByteAttr(source, "alarmPercentage", AlarmPercentage);
}

void TPhisicalLoop::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    XmlWriteBoolAttr(dest, "canBeDisabled", CanBeDisabled);
    XmlWriteAttr(dest, "wiringMode", static_cast<int32_t>(WiringMode));
    XmlWriteAttr(dest, "remoteLedsNum", static_cast<int32_t>(RemoteLedsNumber));
    XmlWriteAttr(dest, "remoteLedCurrent", RemoteLedCurrent_mA);
    XmlWriteAttr(dest, "wirelength", static_cast<int32_t>(WireLength_m));
    XmlWriteAttr(dest, "alarmPercentage", static_cast<int32_t>(AlarmPercentage));
    // Devices are written only as their indexes under a count; FromXmlNode here does not read this
    // list back.
    pugi::xml_node devices = dest.append_child("Devices");
    XmlWriteAttr(devices, "num", static_cast<int32_t>(FPhisLoopDevices.size()));
    for (const TLoopDevice *d : FPhisLoopDevices)
        XmlWriteAttr(devices.append_child("device"), "idx", d->Idx());
}

} // namespace halvec
