/*
 * Tests the XML form of the event masks and of TProcessing. A general mask holds named flags and
 * two event sets: the available events and, among them, the ones that are set. SetAvaialableEvents
 * has to come before SetEvent, which ignores events that are not available. Each evt child carries
 * an event id and whether that event is set, and reading rebuilds both sets from these children.
 * The global mask nests one mask per child element and reads each one only if its child is
 * present.
 */
#include "platform/model/event_masks.h"

#include "model_xml_test_util.h"

#include <gtest/gtest.h>

using namespace halvec;
using namespace halvec::test;

TEST(EventMasks, GeneralMaskXmlForm)
{
    TGeneralEventMask m;
    m.Alarm = true;
    m.WalkTest = true;
    m.SetAvaialableEvents({EGeneralEvent_Type::etFAULT, EGeneralEvent_Type::etALARM});
    m.SetEvent(EGeneralEvent_Type::etFAULT, true);
    // The events appear here as id 1 then id 4, not in the order passed. The named fault flag
    // stays false because it is separate from the etFAULT event.
    EXPECT_EQ(XmlOf(m), R"(<o dt="TGeneralEventMask" alarm="true" pralm="false" warng="false" fault="false" wktst="true">)"
                        R"(<evt id="1" set="false"/><evt id="4" set="true"/></o>)");
}

TEST(EventMasks, SetEventOnlyForAvailableEvents)
{
    TGeneralEventMask m;
    // etALARM is not available yet, so this call is ignored.
    m.SetEvent(EGeneralEvent_Type::etALARM, true);
    EXPECT_FALSE(m.isEventSet(EGeneralEvent_Type::etALARM));
    m.SetAvaialableEvents({EGeneralEvent_Type::etALARM});
    m.SetEvent(EGeneralEvent_Type::etALARM, true);
    EXPECT_TRUE(m.isEventSet(EGeneralEvent_Type::etALARM));
    m.SetEvent(EGeneralEvent_Type::etALARM, false);
    EXPECT_FALSE(m.isEventSet(EGeneralEvent_Type::etALARM));
}

TEST(EventMasks, ReadingReplacesTheSets)
{
    TGeneralEventMask m;
    m.SetAvaialableEvents({EGeneralEvent_Type::etTEST, EGeneralEvent_Type::etALARM});
    m.SetEvent(EGeneralEvent_Type::etTEST, true);
    m.Fault = true;
    pugi::xml_document doc;
    // An "evt" without "id" and ids outside the event list name nothing.
    m.FromXmlNode(Parse(doc, R"(<o alarm="true"><evt id="17" set="true"/><evt id="3"/><evt set="true"/>)"
                             R"(<evt id="18" set="true"/><evt id="-1"/></o>)"));
    EXPECT_TRUE(m.Alarm);
    EXPECT_TRUE(m.Fault); // absent: kept
    // Both sets are replaced, not merged, so the earlier etTEST and etALARM are gone. An evt
    // without set becomes available but stays unset.
    EXPECT_EQ(m.AvaialableEvents(), SGeneralEventSet_Type({EGeneralEvent_Type::etPERIODIC_REPORT, EGeneralEvent_Type::etWARNING}));
    EXPECT_EQ(m.Events(), SGeneralEventSet_Type({EGeneralEvent_Type::etPERIODIC_REPORT}));

    // An element without children leaves no event available.
    pugi::xml_document doc2;
    m.FromXmlNode(Parse(doc2, "<o/>"));
    EXPECT_TRUE(m.AvaialableEvents().IsEmpty());
    EXPECT_TRUE(m.Events().IsEmpty());
}

TEST(EventMasks, ZonePanelAndInternalMasksXmlForm)
{
    TZoneEventMask z;
    z.DoubleKnock = true;
    // The zone mask adds dbknk after the five general flags.
    EXPECT_EQ(XmlOf(z), R"(<o dt="TZoneEventMask" alarm="false" pralm="false" warng="false" fault="false" wktst="false" dbknk="true"/>)");
    TPanelEventMask p;
    p.Fault_220V = p.No_Battery = p.LoopFault = p.Rs485Fault = true;
    // The panel's own flags follow the five general ones.
    EXPECT_EQ(XmlOf(p), R"(<o dt="TPanelEventMask" alarm="false" pralm="false" warng="false" fault="false" wktst="false" )"
                        R"(fault_220V="true" lowBattery="false" noBattery="true" outputFlt="false" loopFault="true" earthFault="false" rs485Fault="true"/>)");
    TCommInternalEventMask c;
    c.InternalFault = c.PeriodicTest = true;
    // The internal mask writes only its four own flags and none of the general ones.
    EXPECT_EQ(XmlOf(c), R"(<o dt="TCommInternalEventMask" internalAlarm="false" internalFault="true" internalLogicFault="false" periodicTest="true"/>)");

    TPanelEventMask p2;
    RoundTrip(p, p2);
    // Comparing the written text after a round trip checks that every attribute is read back.
    EXPECT_EQ(XmlOf(p2), XmlOf(p));
    TCommInternalEventMask c2;
    RoundTrip(c, c2);
    EXPECT_EQ(XmlOf(c2), XmlOf(c));
}

TEST(EventMasks, GlobalMaskChildrenAndRoundTrip)
{
    TGlobalEventMask g;
    g.General.Alarm = true;
    g.Zone.DoubleKnock = true;
    g.Point.Fault = true;
    g.Panel.EarthFault = true;
    g.Network.Warning = true;
    g.CommInternal.InternalAlarm = true;
    g.Panel.SetAvaialableEvents({EGeneralEvent_Type::etEARTH_FAULT});
    // The panel's event set is filled too, so the round trip also covers evt children inside a
    // nested mask.
    g.Panel.SetEvent(EGeneralEvent_Type::etEARTH_FAULT, true);

    pugi::xml_document doc;
    auto root = Parse(doc, XmlOf(g));
    EXPECT_STREQ(root.attribute("dt").value(), "TGlobalEventMask");
    std::string names;
    for (auto c : root.children())
        names += std::string(c.name()) + " ";
    // Each child is named after its mask and written in this order.
    EXPECT_EQ(names, "general zone point network panel commInternal ");

    TGlobalEventMask back;
    back.FromXmlNode(root);
    EXPECT_EQ(XmlOf(back), XmlOf(g));

    // A missing child leaves its mask as it was.
    TGlobalEventMask partial;
    partial.Zone.DoubleKnock = true;
    partial.Panel.SetAvaialableEvents({EGeneralEvent_Type::etLOW_BATTERY});
    pugi::xml_document doc2;
    // Only general is present, so zone and panel keep their flags and event sets. Unlike an empty
    // mask element, a missing child does not clear the available events.
    partial.FromXmlNode(Parse(doc2, R"(<o><general alarm="true"/></o>)"));
    EXPECT_TRUE(partial.General.Alarm);
    EXPECT_TRUE(partial.Zone.DoubleKnock);
    EXPECT_TRUE(partial.Panel.AvaialableEvents().Contains(EGeneralEvent_Type::etLOW_BATTERY));
}

TEST(EventMasks, ProcessingXmlForm)
{
    TProcessing p;
    p.UseZoneSettings = true;
    p.Fast = true;
    p.EventDriven.Prealarm = true;
    // The event-driven mask is written as a child with its own dt.
    EXPECT_EQ(XmlOf(p), R"(<o dt="TProcessing" useZoneSettings="true" restorableWarning="false" fast="true">)"
                        R"(<eventDriven dt="TGeneralEventMask" alarm="false" pralm="true" warng="false" fault="false" wktst="false"/></o>)");
    TProcessing back;
    RoundTrip(p, back);
    EXPECT_EQ(XmlOf(back), XmlOf(p));

    TProcessing kept;
    kept.RestorableWarning = true;
    kept.EventDriven.Alarm = true;
    pugi::xml_document doc;
    // An empty element keeps RestorableWarning and the nested mask, because without an eventDriven
    // child that mask is not read.
    kept.FromXmlNode(Parse(doc, "<o/>"));
    EXPECT_TRUE(kept.RestorableWarning);
    EXPECT_TRUE(kept.EventDriven.Alarm);
}
