/*
 * Reads and writes a zone's settings as XML attributes and collects the panel objects that refer
 * to the zone. The XML pair handles the same attributes, under the same names and in the same
 * order, after the TNamedIndexed part. CreateObjectsList walks the owning panel's outputs and
 * every device slot of every logic loop, and matches each object's zone list against ZoneId.
 */
#include "platform/model/zone.h"

#include "platform/model/halvec_panel.h"
#include "platform/xml_utils.h"

#include <algorithm>

namespace halvec {

namespace {

// A linear search of a zone list, which holds ZoneId values (index + 1), not zone indexes.
bool Contains(const std::vector<uint16_t> &zones, uint16_t zoneId)
{
    return std::find(zones.begin(), zones.end(), zoneId) != zones.end();
}

} // namespace

TZone::TZone(const QString &name, TNamed *owner, int32_t idxOnParent) : TNamedIndexed(name, owner, idxOnParent) {}

void TZone::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    XmlReadBoolAttr(source, "enbld", Fenabled);
    XmlReadBoolAttr(source, "wlktst", WalkTest);
    XmlReadBoolAttr(source, "detwrn", DetectorWarning);
    XmlReadBoolAttr(source, "prealm", Prealarm);
    XmlReadIntAttr(source, "predur", PrealarmDuration_s);
    XmlReadBoolAttr(source, "dricmp", DriftCompensation);
    XmlReadBoolAttr(source, "dblknk", DoubleKnock);
    XmlReadBoolAttr(source, "smkdly", SmokeDelay);
    // The enumeration value handed to XmlReadEnumAttr here differs from the member's initialiser,
    // zwtmALL_DEVICES.
    XmlReadEnumAttr(source, "wtmode", WalkTestMode, E_ZoneWalkTestMode_Type::zwtmALL_EXCEPT_CALL_POINTS);
    XmlReadBoolAttr(source, "soundersOn", SoundersOn);
}

void TZone::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    XmlWriteBoolAttr(dest, "enbld", Fenabled);
    XmlWriteBoolAttr(dest, "wlktst", WalkTest);
    XmlWriteBoolAttr(dest, "detwrn", DetectorWarning);
    XmlWriteBoolAttr(dest, "prealm", Prealarm);
    XmlWriteAttr(dest, "predur", PrealarmDuration_s);
    XmlWriteBoolAttr(dest, "dricmp", DriftCompensation);
    XmlWriteBoolAttr(dest, "dblknk", DoubleKnock);
    XmlWriteBoolAttr(dest, "smkdly", SmokeDelay);
    // The mode is stored as its numeric value.
    XmlWriteAttr(dest, "wtmode", static_cast<int32_t>(WalkTestMode));
    XmlWriteBoolAttr(dest, "soundersOn", SoundersOn);
}

std::vector<TNamedIndexed *> TZone::CreateObjectsList() const
{
    std::vector<TNamedIndexed *> list;
    // The cast gives null both for a zone with no parent and for one whose parent is not a
    // THalvecPanel, and either way the list is empty.
    const auto *panel = dynamic_cast<const THalvecPanel *>(Parent());
    if (!panel)
        return list;
    const uint16_t id = ZoneId();
    // Panel outputs come first. Then, loop by loop and slot by slot, each device is followed by
    // its input channels, its output channels, its base output and its remote LED output. Empty
    // loops, slots and channels are skipped.
    for (int i = 0; i < panel->OUTPUTS_NUM(); ++i) {
        TOutputChannel *out = panel->GetRawOutput(i);
        if (out && Contains(out->zones, id))
            list.push_back(out);
    }
    for (int l = 0; l < panel->LOGICAL_LOOPS_NUM(); ++l) {
        const TLogicLoop *loop = panel->GetRawLoop(l);
        if (!loop)
            continue;
        for (int slot = 0; slot < loop->MAX_DEVICES_NUM(); ++slot) {
            TLoopDevice *dev = loop->GetRawDevice(slot);
            if (!dev)
                continue;
            // The device itself is matched through HasZone, not a zone list, and separately from
            // its channels, so a device and several of its channels can all appear in the list.
            if (dev->HasZone(id))
                list.push_back(dev);
            for (int c = 0; c < dev->MAX_INP_CHANNELS(); ++c) {
                TInputChannel *in = dev->InputChannel(c);
                if (in && Contains(in->zones, id))
                    list.push_back(in);
            }
            for (int c = 0; c < dev->MAX_OUT_CHANNELS(); ++c) {
                TOutputChannel *out = dev->OutputChannel(c);
                if (out && Contains(out->zones, id))
                    list.push_back(out);
            }
            if (dev->RawBase() && dev->RawBase()->Output() && Contains(dev->RawBase()->Output()->zones, id))
                list.push_back(dev->RawBase()->Output());
            if (dev->RemoteLedOutput() && Contains(dev->RemoteLedOutput()->zones, id))
                list.push_back(dev->RemoteLedOutput());
        }
    }
    return list;
}

} // namespace halvec
