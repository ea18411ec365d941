#pragma once

// The events the family's communicators report, with their default Contact ID and SIA codes.

#include "platform/model/comm_event.h"
#include "platform/model/model_types.h"
#include "platform/panel_enums.h"

namespace zrc {

class TZRComm_Event : public halvec::TComm_Event
{
public:
    TZRComm_Event(int numTargets, uint8_t subType, const QString &name, halvec::TNamed *owner);

    halvec::EPanelEvent_Type evtSubtype() const { return static_cast<halvec::EPanelEvent_Type>(FRawEvtSubType); }

    // Set CidCode and SiaCode to the defaults of the event's subtype; a subtype without
    // defaults (peNONE among them) leaves the code as it is.
    void defaultTheCID();
    void defaultTheSIA();

    const char *ClassName() const override { return "TZRComm_Event"; }
};

// An event the PSTN board sends to its 32 address-book entries.
class TZR640PSTN_Event : public TZRComm_Event
{
public:
    static constexpr int kTargets = 32;
    TZR640PSTN_Event(halvec::EEventOwner_Type eOwner, uint8_t eSubtype, const QString &eName, halvec::TNamed *owner);
    const char *ClassName() const override { return "TZR640PSTN_Event"; }
};

// An event the IP board sends to its 3 receivers.
class TZR640IP_Event : public TZRComm_Event
{
public:
    static constexpr int kTargets = 3;
    TZR640IP_Event(halvec::EEventOwner_Type eOwner, uint8_t eSubtype, const QString &eName, halvec::TNamed *owner);
    const char *ClassName() const override { return "TZR640IP_Event"; }
};

struct SEventCodes
{
    // Three hexadecimal digits, read as a number for the Contact ID code ("11A" is 0x11A).
    const char *contactId;
    const char *sia;
};

// The default codes of a subtype; null for one without defaults.
const SEventCodes *DefaultEventCodes(halvec::EPanelEvent_Type subtype);

} // namespace zrc
