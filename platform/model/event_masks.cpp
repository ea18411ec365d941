/*
 * Reads and writes the communicator event masks and the input processing options as XML attributes
 * and child elements. The general mask holds two sets over the general event ids: the events it
 * offers and the ones switched on. SetEvent only switches on events from the first set. The zone
 * and panel masks add their own flags after calling the base, and the global mask nests six masks
 * under named children. Each writer except TProcessing's nested mask stamps a "dt" attribute from
 * ClassName(). Because ClassName() is virtual, a zone or panel mask written through the base still
 * records its own class name.
 */
#include "platform/model/event_masks.h"


namespace halvec {

void TGeneralEventMask::SetEvent(EGeneralEvent_Type evToSet, bool value)
{
    if (!FAvailableEvents.Contains(evToSet))
        return;
    if (value)
        Fevents.Include(evToSet);
    else
        Fevents.Exclude(evToSet);
}

void TGeneralEventMask::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    XmlReadBoolAttr(source, "alarm", Alarm);
    XmlReadBoolAttr(source, "pralm", Prealarm);
    XmlReadBoolAttr(source, "warng", Warning);
    XmlReadBoolAttr(source, "fault", Fault);
    XmlReadBoolAttr(source, "wktst", WalkTest);
    // Both sets are emptied before the list is read. Each event is made available before SetEvent
    // runs, because SetEvent would otherwise drop it.
    FAvailableEvents = {};
    Fevents = {};
    for (pugi::xml_node e = source.child("evt"); e; e = e.next_sibling("evt")) {
        int32_t id = -1;
        // An evt element without a readable id is skipped entirely.
        if (!XmlReadIntAttr(e, "id", id))
            continue;
        // A number beyond the event list names no event; it must not land in the set.
        if (id < 0 || id >= kGeneralEventCount)
            continue;
        const auto ev = static_cast<EGeneralEvent_Type>(id);
        FAvailableEvents.Include(ev);
        bool set = false;
        // Without a "set" attribute, the event becomes available but stays off.
        if (XmlReadBoolAttr(e, "set", set))
            SetEvent(ev, set);
    }
}

void TGeneralEventMask::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    XmlWriteAttr(dest, "dt", ClassName());
    XmlWriteBoolAttr(dest, "alarm", Alarm);
    XmlWriteBoolAttr(dest, "pralm", Prealarm);
    XmlWriteBoolAttr(dest, "warng", Warning);
    XmlWriteBoolAttr(dest, "fault", Fault);
    XmlWriteBoolAttr(dest, "wktst", WalkTest);
    // Events are written in id order, and only the available ones, each with its set flag, so
    // reading restores both sets. For example, ids 2 and 5 available with only 5 on give two evt
    // elements: 2 off and 5 on.
    for (int id = 0; id < kGeneralEventCount; ++id) {
        const auto ev = static_cast<EGeneralEvent_Type>(id);
        if (!FAvailableEvents.Contains(ev))
            continue;
        pugi::xml_node e = dest.append_child("evt");
        XmlWriteAttr(e, "id", id);
        XmlWriteBoolAttr(e, "set", Fevents.Contains(ev));
    }
}

void TZoneEventMask::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    // The base reads first and resets the event sets. DoubleKnock is then read from the same
    // element.
    TGeneralEventMask::FromXmlNode(source);
    XmlReadBoolAttr(source, "dbknk", DoubleKnock);
}

void TZoneEventMask::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TGeneralEventMask::ToXmlNode(dest);
    XmlWriteBoolAttr(dest, "dbknk", DoubleKnock);
}

void TPanelEventMask::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    // This follows the zone mask's pattern: base fields first, then the panel's fault flags as
    // attributes on the same element.
    TGeneralEventMask::FromXmlNode(source);
    XmlReadBoolAttr(source, "fault_220V", Fault_220V);
    XmlReadBoolAttr(source, "lowBattery", Low_Battery);
    XmlReadBoolAttr(source, "noBattery", No_Battery);
    XmlReadBoolAttr(source, "outputFlt", OutputFault);
    XmlReadBoolAttr(source, "loopFault", LoopFault);
    XmlReadBoolAttr(source, "earthFault", EarthFault);
    XmlReadBoolAttr(source, "rs485Fault", Rs485Fault);
}

void TPanelEventMask::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TGeneralEventMask::ToXmlNode(dest);
    XmlWriteBoolAttr(dest, "fault_220V", Fault_220V);
    XmlWriteBoolAttr(dest, "lowBattery", Low_Battery);
    XmlWriteBoolAttr(dest, "noBattery", No_Battery);
    XmlWriteBoolAttr(dest, "outputFlt", OutputFault);
    XmlWriteBoolAttr(dest, "loopFault", LoopFault);
    XmlWriteBoolAttr(dest, "earthFault", EarthFault);
    XmlWriteBoolAttr(dest, "rs485Fault", Rs485Fault);
}

void TCommInternalEventMask::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    // This is not a general mask. It has no event sets and no base to call, only these four flags.
    XmlReadBoolAttr(source, "internalAlarm", InternalAlarm);
    XmlReadBoolAttr(source, "internalFault", InternalFault);
    XmlReadBoolAttr(source, "internalLogicFault", InternalLogicFault);
    XmlReadBoolAttr(source, "periodicTest", PeriodicTest);
}

void TCommInternalEventMask::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    XmlWriteAttr(dest, "dt", ClassName());
    XmlWriteBoolAttr(dest, "internalAlarm", InternalAlarm);
    XmlWriteBoolAttr(dest, "internalFault", InternalFault);
    XmlWriteBoolAttr(dest, "internalLogicFault", InternalLogicFault);
    XmlWriteBoolAttr(dest, "periodicTest", PeriodicTest);
}

void TGlobalEventMask::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    General.FromXmlNode(source.child("general"));
    Zone.FromXmlNode(source.child("zone"));
    Point.FromXmlNode(source.child("point"));
    Network.FromXmlNode(source.child("network"));
    Panel.FromXmlNode(source.child("panel"));
    CommInternal.FromXmlNode(source.child("commInternal"));
}

void TGlobalEventMask::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    XmlWriteAttr(dest, "dt", ClassName());
    // The children are written in the order general, zone, point, network, panel, commInternal.
    // Reading finds them by name, so their order does not matter to it.
    General.ToXmlNode(dest.append_child("general"));
    Zone.ToXmlNode(dest.append_child("zone"));
    Point.ToXmlNode(dest.append_child("point"));
    Network.ToXmlNode(dest.append_child("network"));
    Panel.ToXmlNode(dest.append_child("panel"));
    CommInternal.ToXmlNode(dest.append_child("commInternal"));
}

void TProcessing::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    XmlReadBoolAttr(source, "useZoneSettings", UseZoneSettings);
    XmlReadBoolAttr(source, "restorableWarning", RestorableWarning);
    XmlReadBoolAttr(source, "fast", Fast);
    // EventDriven is a general mask in its own child element. When that child exists, reading it
    // also resets its event sets.
    EventDriven.FromXmlNode(source.child("eventDriven"));
}

void TProcessing::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    XmlWriteAttr(dest, "dt", ClassName());
    XmlWriteBoolAttr(dest, "useZoneSettings", UseZoneSettings);
    XmlWriteBoolAttr(dest, "restorableWarning", RestorableWarning);
    XmlWriteBoolAttr(dest, "fast", Fast);
    EventDriven.ToXmlNode(dest.append_child("eventDriven"));
}

} // namespace halvec
