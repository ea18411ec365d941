#pragma once

#include "platform/model/address_book_entry.h"
#include "platform/model/comm_event.h"
#include "platform/model/electronic_device.h"
#include "platform/model/model_types.h"

#include <QDateTime>

#include <memory>
#include <vector>

namespace halvec {

// A PSTN or IP communicator board: its address book, its own events and its periodic test.
// The board owns its entries and events; the subclass of each kind fills the slots.
class TPanelCommunicator : public TElectronicDevice
{
public:
    TPanelCommunicator(const QString &name, TNamed *owner, int32_t idxOnParent, EPanelCommunicator_Type commType,
                       int numAddressBookEntries, int numInternalEvents, int numFws);
    ~TPanelCommunicator() override;

    EPanelCommunicator_Type Communicator_Type() const { return Fcommunicator_type; }
    int NUM_ENTRIES_ADDRESS_BOOK() const { return static_cast<int>(FAddressBook.size()); }
    int NumInternalEvents() const { return static_cast<int>(FinternalEvents.size()); }
    // Null for an index beyond the slots or an empty slot.
    TPnlCmmAddBkEntry *GetAddressBookEntry(int idx) const;
    TComm_Event *GetRawEvent(int idx) const;
    void setHasOwnPwrSupply(bool value) { FHasOwnPwrSupply = value; }

    const char *ClassName() const override { return "TPanelCommunicator"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    Epresence_Type Presence = Epresence_Type::prtNOT_PRESENT;
    bool AlarmEventsEnabled = false;
    bool FaultEventsEnabled = false;
    QDateTime SupervisionStartTime;
    int32_t SupervisionPeriod_s = 0;
    bool SupervisionEnabled = false;

protected:
    // Put an object in a slot; the one it replaces is freed. An index beyond the slots
    // raises EProgramError.
    TPnlCmmAddBkEntry *SetAddressBookEntry(int idx, std::unique_ptr<TPnlCmmAddBkEntry> entry);
    TComm_Event *SetInternalEvent(int idx, std::unique_ptr<TComm_Event> event);

    EPanelCommunicator_Type Fcommunicator_type;
    std::vector<std::unique_ptr<TPnlCmmAddBkEntry>> FAddressBook;
    std::vector<std::unique_ptr<TComm_Event>> FinternalEvents;
};

} // namespace halvec
