#pragma once

#include "family/zr_comm_event.h"

#include "platform/model/panel_communicator.h"
#include "platform/panel_enums.h"

namespace zrc {

// A communicator board of the family: the generic board whose own events are family events.
class TZRCommunicator : public halvec::TPanelCommunicator
{
public:
    using halvec::TPanelCommunicator::TPanelCommunicator;

    // The subtypes of the board's own events.
    halvec::SPanelEventSet_Type AvailableEvents() const;
    // The board's own event idx; null out of range or for an event of another class.
    TZRComm_Event *GetEvent(int idx) const;

    const char *ClassName() const override { return "TZRCommunicator"; }
};

} // namespace zrc
