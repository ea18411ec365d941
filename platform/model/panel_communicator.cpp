/*
 * Implements the panel communicator: supervision settings, a fixed-size address book and a
 * fixed-size table of internal events, with XML loading and saving. Slots start empty and are
 * filled by the Set methods; the Get methods return nullptr for a bad index, while the Set methods
 * throw EProgramError. Loading only updates objects already present, matching address book entries
 * by position and events by subtype. Saving writes every slot, an empty one as a bare element.
 */
#include "platform/model/panel_communicator.h"

#include "platform/model/xml_children.h"

#include <algorithm>

namespace halvec {

TPanelCommunicator::TPanelCommunicator(const QString &name, TNamed *owner, int32_t idxOnParent,
                                       EPanelCommunicator_Type commType, int numAddressBookEntries,
                                       int numInternalEvents, int numFws)
    : TElectronicDevice(name, owner, idxOnParent, numFws),
      SupervisionStartTime(QDateTime::currentDateTime()),
      Fcommunicator_type(commType)
{
    // A negative count gives an empty table, and every slot starts null.
    FAddressBook.resize(static_cast<size_t>(std::max(numAddressBookEntries, 0)));
    FinternalEvents.resize(static_cast<size_t>(std::max(numInternalEvents, 0)));
    // Inherited power fields: no own supply, 100 mA on standby and in alarm.
    FHasOwnPwrSupply = false;
    FstbyCurrent_mA = 100.0;
    FalarmCurrent_mA = 100.0;
}

TPanelCommunicator::~TPanelCommunicator() = default;

TPnlCmmAddBkEntry *TPanelCommunicator::GetAddressBookEntry(int idx) const
{
    if (idx < 0 || idx >= NUM_ENTRIES_ADDRESS_BOOK())
        return nullptr;
    return FAddressBook[static_cast<size_t>(idx)].get();
}

TComm_Event *TPanelCommunicator::GetRawEvent(int idx) const
{
    if (idx < 0 || idx >= NumInternalEvents())
        return nullptr;
    return FinternalEvents[static_cast<size_t>(idx)].get();
}

// The communicator keeps ownership and returns a plain pointer to the stored object; a previous
// entry is destroyed, and passing null empties the slot and returns nullptr.
TPnlCmmAddBkEntry *TPanelCommunicator::SetAddressBookEntry(int idx, std::unique_ptr<TPnlCmmAddBkEntry> entry)
{
    if (idx < 0 || idx >= NUM_ENTRIES_ADDRESS_BOOK())
        throw EProgramError(QStringLiteral("Address book index out of range"));
    FAddressBook[static_cast<size_t>(idx)] = std::move(entry);
    return FAddressBook[static_cast<size_t>(idx)].get();
}

TComm_Event *TPanelCommunicator::SetInternalEvent(int idx, std::unique_ptr<TComm_Event> event)
{
    if (idx < 0 || idx >= NumInternalEvents())
        throw EProgramError(QStringLiteral("Internal event index out of range"));
    FinternalEvents[static_cast<size_t>(idx)] = std::move(event);
    return FinternalEvents[static_cast<size_t>(idx)].get();
}

void TPanelCommunicator::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TElectronicDevice::FromXmlNode(source);
    XmlReadEnumAttr(source, "type", Fcommunicator_type, EPanelCommunicator_Type::pcIP);
    XmlReadEnumAttr(source, "presence", Presence, Epresence_Type::prtPRESENT_AND_ENABLED);
    XmlReadBoolAttr(source, "almEvts", AlarmEventsEnabled);
    XmlReadBoolAttr(source, "fltEvts", FaultEventsEnabled);
    if (const pugi::xml_node sup = source.child("supervision")) {
        XmlReadBoolAttr(sup, "enab", SupervisionEnabled);
        XmlReadIntAttr(sup, "period_s", SupervisionPeriod_s);
        if (const pugi::xml_node start = sup.child("start"))
            SupervisionStartTime = XmlReadDateTime(start);
    }
    if (const pugi::xml_node book = source.child("addrBook")) {
        const std::vector<pugi::xml_node> children = XmlChildElements(book);
        const size_t n = std::min(children.size(), FAddressBook.size());
        // Positional: a null slot skips its element, and elements beyond the table size are
        // ignored.
        for (size_t i = 0; i < n; ++i)
            if (FAddressBook[i])
                FAddressBook[i]->FromXmlNode(children[i]);
    }
    if (const pugi::xml_node events = source.child("internalEvents")) {
        const std::vector<pugi::xml_node> children = XmlChildElements(events);
        const size_t n = std::min(children.size(), FinternalEvents.size());
        // Events are matched by subtype, so a file that lists them in another order still
        // lands each one on the right object.
        for (size_t i = 0; i < n; ++i) {
            uint8_t subtype = 0;
            // An element without a subtype is skipped.
            if (!XmlReadByteAttr(children[i], "subtype", subtype))
                continue;
            // Takes the first event with that subtype. Two elements with the same subtype both
            // load into that one object, and the later one wins. Only the first n elements are
            // looked at: with 3 slots and 4 elements, the fourth is ignored even if its subtype
            // matches.
            const auto it = std::find_if(FinternalEvents.begin(), FinternalEvents.end(),
                                         [subtype](const auto &e) { return e && e->RawEvtSubtype() == subtype; });
            if (it != FinternalEvents.end())
                (*it)->FromXmlNode(children[i]);
        }
    }
}

void TPanelCommunicator::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TElectronicDevice::ToXmlNode(dest);
    XmlWriteAttr(dest, "type", static_cast<int32_t>(Fcommunicator_type));
    XmlWriteAttr(dest, "presence", static_cast<int32_t>(Presence));
    XmlWriteBoolAttr(dest, "almEvts", AlarmEventsEnabled);
    XmlWriteBoolAttr(dest, "fltEvts", FaultEventsEnabled);
    // The supervision element is written even when supervision is disabled.
    pugi::xml_node sup = dest.append_child("supervision");
    XmlWriteAttr(sup, "period_s", SupervisionPeriod_s);
    XmlWriteBoolAttr(sup, "enab", SupervisionEnabled);
    // Here the element name comes before the parent node, unlike XmlReadDateTime, which takes the
    // element itself.
    XmlWriteDateTime("start", sup, SupervisionStartTime);
    // An empty slot still gets its element, so the positions of the others stay right.
    pugi::xml_node book = dest.append_child("addrBook");
    // "num" counts every slot, empty ones included; loading uses the number of child elements
    // instead.
    XmlWriteAttr(book, "num", static_cast<int32_t>(FAddressBook.size()));
    for (const auto &entry : FAddressBook) {
        pugi::xml_node e = book.append_child("entry");
        if (entry)
            entry->ToXmlNode(e);
    }
    pugi::xml_node events = dest.append_child("internalEvents");
    XmlWriteAttr(events, "num", static_cast<int32_t>(FinternalEvents.size()));
    for (const auto &event : FinternalEvents) {
        pugi::xml_node e = events.append_child("event");
        if (event)
            event->ToXmlNode(e);
    }
}

} // namespace halvec
