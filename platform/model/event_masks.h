#pragma once

// The event masks through which communicators choose the events they report, and the
// processing options of detector and digital inputs.

#include "platform/model/model_types.h"
#include "platform/xml_utils.h"

#include <pugixml.hpp>

namespace halvec {

class TGeneralEventMask : public IXmlTaggable
{
public:
    virtual const char *ClassName() const { return "TGeneralEventMask"; }

    const SGeneralEventSet_Type &Events() const { return Fevents; }
    const SGeneralEventSet_Type &AvaialableEvents() const { return FAvailableEvents; }
    void SetAvaialableEvents(const SGeneralEventSet_Type &value) { FAvailableEvents = value; }

    // Only an available event can be set or cleared; any other is ignored.
    void SetEvent(EGeneralEvent_Type evToSet, bool value);
    bool isEventSet(EGeneralEvent_Type ev) const { return Fevents.Contains(ev); }

    // Reading empties both sets: only the events listed in the element become available.
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    bool Warning = false;
    bool Fault = false;
    bool Prealarm = false;
    bool Alarm = false;
    bool WalkTest = false;

protected:
    SGeneralEventSet_Type FAvailableEvents;
    SGeneralEventSet_Type Fevents;
};

class TZoneEventMask : public TGeneralEventMask
{
public:
    const char *ClassName() const override { return "TZoneEventMask"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    bool DoubleKnock = false;
};

class TPanelEventMask : public TGeneralEventMask
{
public:
    const char *ClassName() const override { return "TPanelEventMask"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    bool Fault_220V = false;
    bool Low_Battery = false;
    bool No_Battery = false;
    bool OutputFault = false;
    bool LoopFault = false;
    bool EarthFault = false;
    bool Rs485Fault = false;
};

class TCommInternalEventMask : public IXmlTaggable
{
public:
    virtual const char *ClassName() const { return "TCommInternalEventMask"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    bool InternalAlarm = false;
    bool InternalFault = false;
    bool InternalLogicFault = false;
    bool PeriodicTest = false;
};

// The trigger mask of a communicator event; it holds its six masks.
class TGlobalEventMask : public IXmlTaggable
{
public:
    virtual const char *ClassName() const { return "TGlobalEventMask"; }
    // A missing child leaves its mask as it was.
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    TGeneralEventMask General;
    TZoneEventMask Zone;
    TGeneralEventMask Point;
    TPanelEventMask Panel;
    TGeneralEventMask Network;
    TCommInternalEventMask CommInternal;
};

class TProcessing : public IXmlTaggable
{
public:
    virtual const char *ClassName() const { return "TProcessing"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    bool UseZoneSettings = false;
    TGeneralEventMask EventDriven;
    bool RestorableWarning = false;
    bool Fast = false;
};

} // namespace halvec
