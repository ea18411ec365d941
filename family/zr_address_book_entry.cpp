/*
 * Implements validity, event filtering and XML reading and writing for the family's address-book
 * entries. The PSTN entry filters an event mask by its alarms-only and faults-only flags and by
 * the model of the panel two owners up. The IP entry refuses the board's own alarm, fault and
 * logic fault, and passes events only when its index is 0 or below. Each FromXmlNode and ToXmlNode
 * handles the base class's attributes first, then the subclass's, under the same attribute names
 * in both directions.
 */
#include "family/zr_address_book_entry.h"

#include "family/owner_chain.h"
#include "family/zr_pstn_communicator.h"

namespace zrc {

using halvec::Epanel_Type;

namespace {

// Entry, communicator, panel.
constexpr int kStepsToPanel = 2;

// Any fault, warning, walk test, board fault or periodic test bit counts. An alarms-only entry
// therefore refuses a mask that has one of these set, even when it also carries an alarm.
bool HasNonAlarmEvent(const halvec::TGlobalEventMask &m)
{
    const halvec::TPanelEventMask &p = m.Panel;
    return p.Fault_220V || p.Low_Battery || p.No_Battery || p.Fault || p.OutputFault || p.LoopFault ||
           p.EarthFault || p.Rs485Fault || p.Warning || p.WalkTest || m.CommInternal.InternalFault ||
           m.CommInternal.InternalLogicFault || m.CommInternal.PeriodicTest;
}

bool HasAlarmEvent(const halvec::TGlobalEventMask &m)
{
    return m.Panel.Alarm || m.Panel.Prealarm || m.CommInternal.InternalAlarm;
}

} // namespace

bool TZRAddBkEntry::IsValid() const
{
    // An empty number, or a behaviour of pbNONE, makes the entry invalid.
    return !number.isEmpty() && Behaviour() != halvec::EAddBkEntryBehaviour_Type::pbNONE;
}

bool TZR640PstnAddBkEntry::isGoodForEvents(const halvec::TGlobalEventMask &evmsk) const
{
    // With both flags set, a mask that carries either kind of event is refused.
    if (alarmsOnly && HasNonAlarmEvent(evmsk))
        return false;
    if (faultsOnly && HasAlarmEvent(evmsk))
        return false;
    // When no panel is found two steps up, the model check is skipped and only the flags decide.
    if (const halvec::THalvecPanel *panel = PanelAbove(this, kStepsToPanel)) {
        const auto type = static_cast<Epanel_Type>(panel->PanelTypeRaw());
        if (PstnLayout(type).refusesBoardAlarmAndFault &&
            (evmsk.CommInternal.InternalFault || evmsk.CommInternal.InternalAlarm))
            return false;
    }
    return true;
}

void TZR640PstnAddBkEntry::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TZRAddBkEntry::FromXmlNode(source);
    // tmpSIA is passed as this attribute's default, not the tmpNONE the field starts with.
    halvec::XmlReadEnumAttr(source, "tmProtocol", tmProtocol, halvec::E_TelemonitoringProtocol_Type::tmpSIA);
    halvec::XmlReadBoolAttr(source, "onlyAlm", alarmsOnly);
    halvec::XmlReadBoolAttr(source, "onlyFlt", faultsOnly);
}

void TZR640PstnAddBkEntry::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TZRAddBkEntry::ToXmlNode(dest);
    halvec::XmlWriteAttr(dest, "tmProtocol", static_cast<int32_t>(tmProtocol));
    halvec::XmlWriteBoolAttr(dest, "onlyAlm", alarmsOnly);
    halvec::XmlWriteBoolAttr(dest, "onlyFlt", faultsOnly);
}

bool TZR640IpAddBkEntry::IsValid() const
{
    // The base check comes first. Then the all-zero address, or either port at 0, makes the
    // receiver invalid.
    return TZRAddBkEntry::IsValid() && number != QLatin1String("0.0.0.0") && localPort != 0 && remotePort != 0;
}

bool TZR640IpAddBkEntry::isGoodForEvents(const halvec::TGlobalEventMask &evmsk) const
{
    const halvec::TCommInternalEventMask &c = evmsk.CommInternal;
    if (c.InternalAlarm || c.InternalFault || c.InternalLogicFault)
        return false;
    // The index decides last: 0 or below passes, any higher index refuses every mask.
    return Idx() <= 0;
}

void TZR640IpAddBkEntry::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TZRAddBkEntry::FromXmlNode(source);
    halvec::XmlReadWordAttr(source, "lPort", localPort);
    halvec::XmlReadWordAttr(source, "rPort", remotePort);
    halvec::XmlReadStringAttr(source, "siaCustmr", SiaCustomerCode);
}

void TZR640IpAddBkEntry::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TZRAddBkEntry::ToXmlNode(dest);
    halvec::XmlWriteAttr(dest, "lPort", static_cast<int32_t>(localPort));
    halvec::XmlWriteAttr(dest, "rPort", static_cast<int32_t>(remotePort));
    halvec::XmlWriteAttr(dest, "siaCustmr", SiaCustomerCode);
}

} // namespace zrc
