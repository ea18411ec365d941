/*
 * Implements the loop device model: bounds-checked access to its channel slots and zone list, an
 * enabled state that is handed to the programmable channels when there are any, a lookup of the
 * absolute physical loop through the parent logic loop and panel, and XML reading and writing. The
 * constructor fixes how many channel and zone slots exist, and reading fills only slots that
 * already hold objects, so channels, base and remote LED output must be attached before
 * FromXmlNode. Writing puts the scalar attributes first, then the zone list, the channel lists,
 * the base output, the base and the remote LED output.
 */
#include "platform/model/loop_device.h"

#include "platform/model/halvec_panel.h"
#include "platform/model/logic_loop.h"
#include "platform/model/xml_children.h"
#include "platform/model/zone_list_xml.h"
#include "platform/xml_utils.h"

#include <algorithm>
#include <cmath>

namespace halvec {

namespace {

// Loading units are kept as reals and stored as thousandths.
void WriteMilliUnits(pugi::xml_node node, const char *name, double units)
{
    // Rounds to the nearest thousandth: 1.5 units is stored as 1500 and 0.0004 as 0.
    XmlWriteAttr(node, name, static_cast<int64_t>(std::llround(units * 1000.0)));
}

void ReadMilliUnits(pugi::xml_node node, const char *name, double &units)
{
    // When the attribute is absent the read fails and units keep their previous value; 1500 reads
    // back as 1.5.
    int64_t milli = 0;
    if (XmlReadInt64Attr(node, name, milli))
        units = static_cast<double>(milli) / 1000.0;
}

// Pairs child elements with slots by position, up to the smaller count: with 3 elements and 2
// slots only the first two are read. A null slot skips its element but still uses it up, so later
// channels stay aligned with their elements.
template <typename Channel>
void ReadChannels(pugi::xml_node list, std::vector<std::unique_ptr<Channel>> &channels)
{
    if (!list)
        return;
    const std::vector<pugi::xml_node> children = XmlChildElements(list);
    const size_t n = std::min(children.size(), channels.size());
    for (size_t i = 0; i < n; ++i)
        if (channels[i])
            channels[i]->FromXmlNode(children[i]);
}

} // namespace

// Every channel slot starts empty (null) until SetInputChannel or SetOutputChannel fills it, and
// every zone slot starts at 0. The count fields keep the numbers given here, apart from the vector
// sizes.
TLoopDevice::TLoopDevice(const QString &name, TNamed *owner, int32_t idxOnParent, uint8_t dFamilyType,
                         uint8_t dTypeCode, uint8_t nZones, uint8_t nInputChan, uint8_t nOutputChan)
    : TElectronicDevice(name, owner, idxOnParent, 0),
      FdeviceFamily(dFamilyType),
      FtypeCode(dTypeCode),
      FnumInputChannels(nInputChan),
      FnumOutputChannels(nOutputChan),
      FnumZones(nZones),
      FInputChannels(nInputChan),
      FOutputChannels(nOutputChan),
      Fzones(nZones, 0)
{
    // Sets fields inherited from TElectronicDevice: no own power supply and zero standby and alarm
    // current.
    FHasOwnPwrSupply = false;
    FstbyCurrent_mA = 0.0;
    FalarmCurrent_mA = 0.0;
}

void TLoopDevice::SetRawBaseType(uint8_t value)
{
    if (FRawBase)
        FRawBase->SetRawType(value);
}

TInputChannel *TLoopDevice::InputChannel(int idx) const
{
    // The int cast keeps the comparison signed, so a negative index gives nullptr rather than
    // wrapping to a huge unsigned value.
    return idx >= 0 && idx < static_cast<int>(FInputChannels.size()) ? FInputChannels[idx].get() : nullptr;
}

TOutputChannel *TLoopDevice::OutputChannel(int idx) const
{
    return idx >= 0 && idx < static_cast<int>(FOutputChannels.size()) ? FOutputChannels[idx].get() : nullptr;
}

void TLoopDevice::SetInputChannel(int idx, std::unique_ptr<TInputChannel> channel)
{
    // When idx is out of range the channel passed in is destroyed as the parameter goes out of
    // scope.
    if (idx >= 0 && idx < static_cast<int>(FInputChannels.size()))
        FInputChannels[idx] = std::move(channel);
}

void TLoopDevice::SetOutputChannel(int idx, std::unique_ptr<TOutputChannel> channel)
{
    if (idx >= 0 && idx < static_cast<int>(FOutputChannels.size()))
        FOutputChannels[idx] = std::move(channel);
}

uint16_t TLoopDevice::Zone(int idx) const
{
    // An out-of-range index returns 0, the same value as an unassigned slot.
    return idx >= 0 && idx < static_cast<int>(Fzones.size()) ? Fzones[idx] : 0;
}

void TLoopDevice::SetZone(int idx, uint16_t zoneId)
{
    // Never grows the list; the slot count stays as the constructor set it.
    if (idx >= 0 && idx < static_cast<int>(Fzones.size()))
        Fzones[idx] = zoneId;
}

bool TLoopDevice::HasZone(uint16_t zoneId) const
{
    // HasZone(0) is true whenever any slot is still unassigned, because empty slots hold 0.
    return std::find(Fzones.begin(), Fzones.end(), zoneId) != Fzones.end();
}

// Null slots and non-programmable channels do not count.
bool TLoopDevice::HasProgrammableChannels() const
{
    for (const auto &c : FInputChannels)
        if (c && c->IsProgrammable())
            return true;
    for (const auto &c : FOutputChannels)
        if (c && c->IsProgrammable())
            return true;
    return false;
}

// With two programmable inputs of which one is enabled, enabled() is true and fullyEnabled() is
// false; Fenabled is not consulted in either case.
bool TLoopDevice::enabled() const
{
    if (!HasProgrammableChannels())
        return Fenabled;
    for (const auto &c : FInputChannels)
        if (c && c->IsProgrammable() && c->Enabled())
            return true;
    for (const auto &c : FOutputChannels)
        if (c && c->IsProgrammable() && c->Enabled())
            return true;
    return false;
}

bool TLoopDevice::fullyEnabled() const
{
    if (!HasProgrammableChannels())
        return Fenabled;
    for (const auto &c : FInputChannels)
        if (c && c->IsProgrammable() && !c->Enabled())
            return false;
    for (const auto &c : FOutputChannels)
        if (c && c->IsProgrammable() && !c->Enabled())
            return false;
    return true;
}

// With programmable channels present, Fenabled and the non-programmable channels are left as they
// were, so OwnEnabledFlag() can differ from enabled().
void TLoopDevice::SetEnabled(bool value)
{
    if (!HasProgrammableChannels()) {
        Fenabled = value;
        return;
    }
    for (const auto &c : FInputChannels)
        if (c && c->IsProgrammable())
            c->SetEnabled(value);
    for (const auto &c : FOutputChannels)
        if (c && c->IsProgrammable())
            c->SetEnabled(value);
}

// The parent must be a TLogicLoop and its parent a THalvecPanel. If either cast fails, or the loop
// reports a negative run for this device, the result is 0.
int TLoopDevice::GetPhisicalLoopAbsIdx() const
{
    const auto *loop = dynamic_cast<const TLogicLoop *>(Parent());
    if (!loop)
        return 0;
    const auto *panel = dynamic_cast<const THalvecPanel *>(loop->Parent());
    if (!panel)
        return 0;
    const int run = loop->PhisicalLoopOfDevice(this);
    if (run < 0)
        return 0;
    // Combines the logic loop's index on its owner with the run that holds this device.
    return panel->GetAbsolutePhisicalLoopIndex(loop->Idx(), run);
}

// An attribute or child that is absent leaves its field as it was. "devFam" is written but not
// read, so the family given to the constructor is kept.
void TLoopDevice::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TElectronicDevice::FromXmlNode(source);
    XmlReadByteAttr(source, "typeCode", FtypeCode);
    XmlReadByteAttr(source, "typeVariant", FTypeVariant);
    // Starts from the current base type so that the variable holds a value; when there is no base,
    // SetRawBaseType drops whatever was read.
    uint8_t baseType = RawBaseType();
    if (XmlReadByteAttr(source, "baseType", baseType))
        SetRawBaseType(baseType);
    XmlReadWordAttr(source, "addrOnLoop", FaddressOnLoop);
    XmlReadBoolAttr(source, "intIsol", FintegratedIsolator);
    XmlReadBoolAttr(source, "enabled", Fenabled);
    XmlReadBoolAttr(source, "hasAled", FhasALed);
    XmlReadBoolAttr(source, "needsBase", FneedsABase);
    XmlReadBoolAttr(source, "ledBlnkg", FledBlinking);
    XmlReadIntAttr(source, "numActPts", FnumActivationPoints);
    ReadMilliUnits(source, "ldAc_mU", FloadingUnitsAc);
    ReadMilliUnits(source, "ldDc_mU", FloadingUnitsDc);

    // ReadChannels returns at once for an empty node, so a missing list leaves every channel
    // untouched.
    ReadChannels(XmlChild(source, "inChans"), FInputChannels);
    ReadChannels(XmlChild(source, "outChans"), FOutputChannels);
    ReadZoneList(source, Fzones);
    // The base output is read here from "baseOutput" and then again from "baseOutChannel" inside
    // "theBase" by TLoopDeviceBase::FromXmlNode. When both elements exist, the values inside
    // "theBase" are the ones that remain.
    if (FRawBase && FRawBase->Output()) {
        if (pugi::xml_node out = XmlChild(source, "baseOutput"))
            FRawBase->Output()->FromXmlNode(out);
    }
    if (FRawBase) {
        if (pugi::xml_node base = XmlChild(source, "theBase"))
            FRawBase->FromXmlNode(base);
    }
    if (FRemoteLedOutput) {
        if (pugi::xml_node led = XmlChild(source, "remoteLedOutput"))
            FRemoteLedOutput->FromXmlNode(led);
    }
}

void TLoopDevice::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TElectronicDevice::ToXmlNode(dest);
    // Byte and word fields are widened to int32_t for writing.
    XmlWriteAttr(dest, "devFam", static_cast<int32_t>(FdeviceFamily));
    XmlWriteAttr(dest, "typeCode", static_cast<int32_t>(FtypeCode));
    XmlWriteAttr(dest, "typeVariant", static_cast<int32_t>(FTypeVariant));
    // Written as 0 when the device has no base.
    XmlWriteAttr(dest, "baseType", static_cast<int32_t>(RawBaseType()));
    XmlWriteAttr(dest, "addrOnLoop", static_cast<int32_t>(FaddressOnLoop));
    XmlWriteBoolAttr(dest, "intIsol", FintegratedIsolator);
    XmlWriteBoolAttr(dest, "enabled", Fenabled);
    XmlWriteBoolAttr(dest, "hasAled", FhasALed);
    XmlWriteBoolAttr(dest, "needsBase", FneedsABase);
    XmlWriteBoolAttr(dest, "ledBlnkg", FledBlinking);
    XmlWriteAttr(dest, "numActPts", FnumActivationPoints);
    WriteMilliUnits(dest, "ldAc_mU", FloadingUnitsAc);
    WriteMilliUnits(dest, "ldDc_mU", FloadingUnitsDc);

    // A device without zone slots writes no zone list at all.
    if (!Fzones.empty())
        WriteZoneList(dest, Fzones);
    // An empty channel slot still gets its element, so the channels after it keep their positions.
    if (!FInputChannels.empty()) {
        pugi::xml_node list = dest.append_child("inChans");
        // "num" counts every slot, empty ones included; ReadChannels ignores it and uses the
        // number of child elements.
        XmlWriteAttr(list, "num", static_cast<int32_t>(FInputChannels.size()));
        for (const auto &c : FInputChannels) {
            pugi::xml_node e = list.append_child("inCh");
            if (c)
                c->ToXmlNode(e);
        }
    }
    if (!FOutputChannels.empty()) {
        pugi::xml_node list = dest.append_child("outChans");
        XmlWriteAttr(list, "num", static_cast<int32_t>(FOutputChannels.size()));
        for (const auto &c : FOutputChannels) {
            pugi::xml_node e = list.append_child("outCh");
            if (c)
                c->ToXmlNode(e);
        }
    }
    // The base output appears twice in the file: here, and inside "theBase", where
    // TLoopDeviceBase::ToXmlNode writes it as "baseOutChannel".
    if (FRawBase && FRawBase->Output())
        FRawBase->Output()->ToXmlNode(dest.append_child("baseOutput"));
    if (FRawBase)
        FRawBase->ToXmlNode(dest.append_child("theBase"));
    if (FRemoteLedOutput)
        FRemoteLedOutput->ToXmlNode(dest.append_child("remoteLedOutput"));
}

} // namespace halvec
