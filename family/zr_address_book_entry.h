#pragma once

// The address-book entries of the family's communicators: telephone numbers of the PSTN
// board and the receivers of the IP board.

#include "platform/model/address_book_entry.h"
#include "platform/model/event_masks.h"
#include "platform/panel_enums.h"

namespace zrc {

class TZRAddBkEntry : public halvec::TPnlCmmAddBkEntry
{
public:
    using halvec::TPnlCmmAddBkEntry::TPnlCmmAddBkEntry;

    halvec::EAddBkEntryBehaviour_Type Behaviour() const
    {
        return static_cast<halvec::EAddBkEntryBehaviour_Type>(FRawBehaviour);
    }
    void SetBehaviour(halvec::EAddBkEntryBehaviour_Type value) { FRawBehaviour = static_cast<uint8_t>(value); }

    // A number and a behaviour.
    bool IsValid() const override;

    const char *ClassName() const override { return "TZRAddBkEntry"; }
};

class TZR640PstnAddBkEntry : public TZRAddBkEntry
{
public:
    using TZRAddBkEntry::TZRAddBkEntry;

    // Whether the entry may receive the events of the mask: an alarms-only entry takes no
    // fault, warning or test, a faults-only one no alarm, and on the ZR652, ZR674 and ZR687
    // no entry takes the board's own alarm or fault.
    bool isGoodForEvents(const halvec::TGlobalEventMask &evmsk) const;

    const char *ClassName() const override { return "TZR640PstnAddBkEntry"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    halvec::E_TelemonitoringProtocol_Type tmProtocol = halvec::E_TelemonitoringProtocol_Type::tmpNONE;
    bool alarmsOnly = false;
    bool faultsOnly = false;
};

// A receiver of the IP board; its number holds the receiver's IPv4 address.
class TZR640IpAddBkEntry : public TZRAddBkEntry
{
public:
    using TZRAddBkEntry::TZRAddBkEntry;

    // Also an address other than "0.0.0.0" and both ports set.
    bool IsValid() const override;
    // Only the first receiver takes events, and none of the board's own.
    bool isGoodForEvents(const halvec::TGlobalEventMask &evmsk) const;

    const char *ClassName() const override { return "TZR640IpAddBkEntry"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    uint16_t localPort = 0;
    uint16_t remotePort = 0;
    QString SiaCustomerCode;
};

} // namespace zrc
