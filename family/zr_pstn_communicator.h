#pragma once

// The telephone (PSTN) communicator board: its 32-number address book, its recorded voice
// messages and its dialling options.

#include "family/zr_address_book_entry.h"
#include "family/zr_communicator.h"

#include "platform/model/named.h"
#include "platform/panel_enums.h"

#include <QByteArray>

#include <array>
#include <memory>
#include <vector>

namespace zrc {

// One recorded voice message.
class TZR640PSTN_VoxMex : public halvec::TNamedIndexed
{
public:
    TZR640PSTN_VoxMex(const QString &name, halvec::TNamed *owner, int32_t idxOnParent);

    const char *ClassName() const override { return "TZR640PSTN_VoxMex"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    // The whole WAV file; empty when nothing is recorded.
    QByteArray wavData;
    bool nameCanBeChanged = true;
    bool waveCanBeNull = true;
    int32_t maxDuration_ms = 6000;
    // The longest a message's record holds (12 s for the header, 6 s for the others): a file's
    // maxDuration_ms outside 0 to this is refused and the duration stays.
    int32_t longestDuration_ms = 6000;
};

class TZR640Pstn : public TZRCommunicator
{
public:
    static constexpr int kAddressBookEntries = 32;
    static constexpr int kVoiceMessages = 32;

    // The events and the firmware slot depend on the panel model.
    TZR640Pstn(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, halvec::Epanel_Type panelType);
    ~TZR640Pstn() override;

    int32_t NUM_ENTRIES_MESSAGES() const { return FNUM_ENTRIES_MESSAGES; }
    // Null for an index out of range.
    TZR640PSTN_VoxMex *VoiceMessage(int idx) const;
    // Null for an index out of range.
    TZR640PstnAddBkEntry *Entry(int idx) const;

    // Whether some entry of slots 0-7 (alarm numbers), 8-15 (fault numbers) or 16-31
    // (generic numbers) is valid.
    bool HasAlarmNumbers() const;
    bool HasFaultNumbers() const;
    bool HasGenericNumbers() const;

    const char *ClassName() const override { return "TZR640Pstn"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    bool CheckTonePresence = false;
    halvec::E_MessagePlayTrigger_Type PlayAfter = halvec::E_MessagePlayTrigger_Type::mptSELECTION;
    uint8_t PlayDelay = 0;
    uint8_t NumberOfRings = 1;
    uint8_t CallAttempts = 3;
    uint8_t Iterations = 3;
    bool CallAllTelemonitorings = false;
    bool CallAllVoiceMessages = false;
    bool BypassAnsweringMachine = false;

private:
    bool HasValidEntry(int first, int last) const;

    int32_t FNUM_ENTRIES_MESSAGES = kVoiceMessages;
    std::vector<std::unique_ptr<TZR640PSTN_VoxMex>> FVoiceMessages;
};

// One of the board's own events.
struct SPstnInternalEvent
{
    const char *name;
    halvec::EPanelEvent_Type subtype;
    bool halvec::TCommInternalEventMask::*trigger;
    uint8_t voiceMessage;
    char sia[3];
    uint16_t contactId;
};

// How a panel model equips its PSTN board: its own events, whether it has a firmware slot,
// and whether its entries refuse the board's own alarm and fault.
struct SPstnLayout
{
    std::array<const SPstnInternalEvent *, 3> events;
    int internalEvents;
    int firmwareSlots;
    bool refusesBoardAlarmAndFault;
};
const SPstnLayout &PstnLayout(halvec::Epanel_Type panelType);

} // namespace zrc
