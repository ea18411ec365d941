/*
 * Implements an output channel whose zone list and trigger-point list are sized at construction;
 * reading fills only those existing slots and never resizes them.
 */
#include "platform/model/output_channel.h"

#include "platform/model/zone_list_xml.h"
#include "platform/model/xml_children.h"

#include <algorithm>

namespace halvec {

// Negative counts become 0. Zones start at 0, and trigger points start from SDeviceRef defaults,
// that is logic loop 0, address 0 and channel 255 (empty).
TOutputChannel::TOutputChannel(const QString &name, TNamed *owner, int32_t idxOnParent, int nZones, int nTriggerPts,
                               bool programmable)
    : TNamedIndexed(name, owner, idxOnParent),
      zones(static_cast<size_t>(std::max(nZones, 0)), 0),
      triggerDevices(static_cast<size_t>(std::max(nTriggerPts, 0))),
      FProgrammable(programmable)
{
}

void TOutputChannel::SetNumZones(int value)
{
    // Shrinking drops trailing zones; growing appends slots holding 0.
    zones.resize(static_cast<size_t>(std::max(value, 0)), 0);
}

void TOutputChannel::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    XmlReadBoolAttr(source, "programmable", FProgrammable);
    XmlReadBoolAttr(source, "enabled", FEnabled);
    ReadZoneList(source, zones);
    // Trigger points are matched by position up to the smaller count: a file with 5 points read
    // into a channel with 4 ignores the fifth. An attribute missing from a point leaves that field
    // unchanged.
    if (const pugi::xml_node pts = source.child("triggerPts")) {
        const std::vector<pugi::xml_node> children = XmlChildElements(pts);
        const size_t n = std::min(children.size(), triggerDevices.size());
        for (size_t i = 0; i < n; ++i) {
            SDeviceRef &ref = triggerDevices[i];
            XmlReadByteAttr(children[i], "lloopId", ref.logicloopIdx);
            XmlReadWordAttr(children[i], "address", ref.Address);
            XmlReadByteAttr(children[i], "channel", ref.Channel);
        }
    }
}

void TOutputChannel::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    XmlWriteAttr(dest, "type", static_cast<int32_t>(FOutputType));
    XmlWriteBoolAttr(dest, "programmable", FProgrammable);
    XmlWriteBoolAttr(dest, "enabled", FEnabled);
    WriteZoneList(dest, zones);
    // The trigger list is written even when empty, with "num" 0 and no children.
    pugi::xml_node pts = dest.append_child("triggerPts");
    XmlWriteAttr(pts, "num", static_cast<int32_t>(triggerDevices.size()));
    for (const SDeviceRef &ref : triggerDevices) {
        pugi::xml_node pt = pts.append_child("pt");
        XmlWriteAttr(pt, "lloopId", static_cast<int32_t>(ref.logicloopIdx));
        XmlWriteAttr(pt, "address", static_cast<int32_t>(ref.Address));
        XmlWriteAttr(pt, "channel", static_cast<int32_t>(ref.Channel));
    }
}

} // namespace halvec
