/*
 * Lists the subtypes of the board's internal events, skipping null ones, and casts an event to the
 * family class, giving null when the cast fails.
 */
#include "family/zr_communicator.h"

namespace zrc {

halvec::SPanelEventSet_Type TZRCommunicator::AvailableEvents() const
{
    halvec::SPanelEventSet_Type events;
    for (int i = 0; i < NumInternalEvents(); ++i)
        if (const halvec::TComm_Event *e = GetRawEvent(i))
            events.Include(static_cast<halvec::EPanelEvent_Type>(e->RawEvtSubtype()));
    return events;
}

TZRComm_Event *TZRCommunicator::GetEvent(int idx) const
{
    return dynamic_cast<TZRComm_Event *>(GetRawEvent(idx));
}

} // namespace zrc
