/*
 * Builds the PSTN communicator board of a panel with its voice messages, and reads and writes both
 * to the installation XML. The panel type picks a layout from a table, giving which internal
 * events the board reports, how many of them and how many firmware slots it has. The base is given
 * the counts from that layout. The constructor then fills the address book, the voice messages and
 * the internal events, in that order. The address book is split by index into alarm, fault and
 * generic entries, and the Has...Numbers queries look for a valid entry in each part.
 */
#include "family/zr_pstn_communicator.h"

#include "platform/model/mcu_firmware.h"
#include "platform/model/xml_children.h"

#include <array>

namespace zrc {

using halvec::Epanel_Type;
using halvec::EPanelEvent_Type;

namespace {

// One day, in seconds, set as the supervision period of each new board.
constexpr int32_t kSupervisionPeriod_s = 86400;
// Used both as the duration and as the longest allowed duration of the header, which is message 0.
constexpr int32_t kHeaderMaxDuration_ms = 12000;
// The first kFixedMessages voice messages have fixed names and must have a wave.
constexpr int kFixedMessages = 7;
// Entries 0 to 7 take alarms only, 8 to 15 faults only, and the rest are generic.
constexpr int kLastAlarmEntry = 7;
constexpr int kLastFaultEntry = 15;

const std::array<const char *, kFixedMessages> kFixedMessageNames{
    "Header",           "Alarm Message",   "Fault Message",    "Logic Fault Message",
    "Prealarm Message", "Warning Message", "Walk Test Message",
};

// Each internal event row gives its name, its event type, the trigger flag to set, its voice
// message index, its SIA code and its Contact ID code.
constexpr SPstnInternalEvent kInternalAlarm{"PSTN_InternalAlarm", EPanelEvent_Type::peAUTO_ALARM,
                                            &halvec::TCommInternalEventMask::InternalAlarm, 2, "FA", 0x11A};
constexpr SPstnInternalEvent kInternalFault{"PSTN_InternalFault", EPanelEvent_Type::peAUTO_FAULT,
                                            &halvec::TCommInternalEventMask::InternalFault, 3, "FT", 0x3AA};
constexpr SPstnInternalEvent kLogicFault{"PSTN_Logic Fault", EPanelEvent_Type::peAUTO_LOGIC_FAULT,
                                         &halvec::TCommInternalEventMask::InternalLogicFault, 4, "LF", 0x571};

struct SPstnModelRow
{
    Epanel_Type panelType;
    SPstnLayout layout;
};

// The ZR640 board reports its own alarm, fault and logic fault; the later models' boards only
// the logic fault, and they keep no firmware record of their own.
constexpr std::array<SPstnModelRow, 4> kPstnModels{{
    {Epanel_Type::ptZR640, {{&kInternalAlarm, &kInternalFault, &kLogicFault}, 3, 1, false}},
    {Epanel_Type::ptZR652, {{&kLogicFault}, 1, 0, true}},
    {Epanel_Type::ptZR674, {{&kLogicFault}, 1, 0, true}},
    {Epanel_Type::ptZR687, {{&kLogicFault}, 1, 0, true}},
}};
// Models not in the table get no internal events and one firmware slot.
constexpr SPstnLayout kOtherModels{{}, 0, 1, false};

} // namespace

// Returns a reference into static data, so it stays valid for the whole program.
const SPstnLayout &PstnLayout(Epanel_Type panelType)
{
    for (const SPstnModelRow &row : kPstnModels)
        if (row.panelType == panelType)
            return row.layout;
    return kOtherModels;
}

TZR640PSTN_VoxMex::TZR640PSTN_VoxMex(const QString &name, halvec::TNamed *owner, int32_t idxOnParent)
    : halvec::TNamedIndexed(name, owner, idxOnParent)
{
}

void TZR640PSTN_VoxMex::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    halvec::TNamedIndexed::FromXmlNode(source);
    halvec::XmlReadBoolAttr(source, "canChangeName", nameCanBeChanged);
    halvec::XmlReadBoolAttr(source, "emptyWaveAllwd", waveCanBeNull);
    int32_t duration = maxDuration_ms;
    // A missing attribute leaves the duration as it was. An accepted value must lie between 0 and
    // longestDuration_ms, which the constructor lowers to 12000 for the header.
    if (halvec::XmlReadIntAttr(source, "maxDuration_ms", duration)) {
        // The converter makes this many milliseconds of samples: a value from a damaged or
        // crafted file would fill the memory.
        if (duration >= 0 && duration <= longestDuration_ms)
            maxDuration_ms = duration;
        else
            halvec::XmlNoteRefusedAttr(source, "maxDuration_ms",
                                       QStringLiteral("outside 0 to %1 ms; the duration stays %2 ms")
                                           .arg(longestDuration_ms)
                                           .arg(maxDuration_ms));
    }
    // A message without a wav child keeps its previous samples.
    if (const pugi::xml_node wav = source.child("wav"))
        wavData = halvec::XmlReadBase64CData(wav);
}

void TZR640PSTN_VoxMex::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    halvec::TNamedIndexed::ToXmlNode(dest);
    halvec::XmlWriteBoolAttr(dest, "canChangeName", nameCanBeChanged);
    halvec::XmlWriteBoolAttr(dest, "emptyWaveAllwd", waveCanBeNull);
    halvec::XmlWriteAttr(dest, "maxDuration_ms", maxDuration_ms);
    // An empty wave writes no wav element, so a reload keeps whatever the message already held.
    if (!wavData.isEmpty())
        halvec::XmlWriteBase64CData(dest.append_child("wav"), wavData);
}

// The base gets the internal event count and the firmware slots from the layout of panelType, so
// the loop at the end fills exactly the slots the base made.
TZR640Pstn::TZR640Pstn(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, Epanel_Type panelType)
    : TZRCommunicator(name, owner, idxOnParent, halvec::EPanelCommunicator_Type::pcPSTN, kAddressBookEntries,
                      PstnLayout(panelType).internalEvents, PstnLayout(panelType).firmwareSlots)
{
    // Only models with a firmware slot in their layout get a board record, which starts at version
    // 0.0.0.0.
    if (NUM_MCUS() > 0) {
        auto fw = std::make_unique<halvec::TMcuFirmware>(QStringLiteral("PSTN Communicator Fw"), this, 0,
                                                         QStringLiteral("0.0.0.0"));
        fw->SetMcu_Id(halvec::EMcuId_Type::mfPSTN);
        AddFirmware(std::move(fw));
    }

    for (int i = 0; i < kAddressBookEntries; ++i) {
        auto entry = std::make_unique<TZR640PstnAddBkEntry>(QStringLiteral("Entry %1").arg(i + 1), this, i);
        // The four digits the board uses of its five-byte record, as reading the board gives
        // them back and the editor shows them.
        entry->customerCode = QStringLiteral("0000");
        entry->SetBehaviour(halvec::EAddBkEntryBehaviour_Type::pbNONE);
        entry->tmProtocol = halvec::E_TelemonitoringProtocol_Type::tmpNONE;
        // With kLastAlarmEntry 7 and kLastFaultEntry 15, entry 5 is for alarms only, entry 12 for
        // faults only, and entry 20 for neither.
        entry->alarmsOnly = i <= kLastAlarmEntry;
        entry->faultsOnly = i > kLastAlarmEntry && i <= kLastFaultEntry;
        SetAddressBookEntry(i, std::move(entry));
    }

    for (int i = 0; i < kVoiceMessages; ++i)
        FVoiceMessages.push_back(
            std::make_unique<TZR640PSTN_VoxMex>(QStringLiteral("Message %1").arg(i + 1), this, i));
    // The header, message 0, is held to 12000 ms. The first seven messages then get their fixed
    // names, cannot be renamed and may not be left without a wave.
    FVoiceMessages[0]->maxDuration_ms = kHeaderMaxDuration_ms;
    FVoiceMessages[0]->longestDuration_ms = kHeaderMaxDuration_ms;
    for (int i = 0; i < kFixedMessages; ++i) {
        TZR640PSTN_VoxMex &m = *FVoiceMessages[static_cast<size_t>(i)];
        m.setName(QString::fromLatin1(kFixedMessageNames[static_cast<size_t>(i)]));
        m.nameCanBeChanged = false;
        m.waveCanBeNull = false;
    }

    SupervisionPeriod_s = kSupervisionPeriod_s;

    const SPstnLayout &layout = PstnLayout(panelType);
    for (int i = 0; i < layout.internalEvents; ++i) {
        const SPstnInternalEvent &d = *layout.events[static_cast<size_t>(i)];
        auto e = std::make_unique<TZR640PSTN_Event>(halvec::EEventOwner_Type::evoCOMM_INTERNAL,
                                                    static_cast<uint8_t>(d.subtype), QString::fromLatin1(d.name),
                                                    this);
        // trigger points at one flag of the internal event mask, which is set so the event fires
        // on that internal condition.
        e->Trigger_Mask.CommInternal.*d.trigger = true;
        e->Id_Vocale = d.voiceMessage;
        // The two-letter SIA code is copied one character at a time.
        e->SiaCode = {d.sia[0], d.sia[1]};
        e->CidCode = d.contactId;
        SetInternalEvent(i, std::move(e));
    }
}

// The messages go before the generic board frees its entries and events.
TZR640Pstn::~TZR640Pstn()
{
    FVoiceMessages.clear();
}

TZR640PSTN_VoxMex *TZR640Pstn::VoiceMessage(int idx) const
{
    // An index out of range gives null.
    if (idx < 0 || idx >= static_cast<int>(FVoiceMessages.size()))
        return nullptr;
    return FVoiceMessages[static_cast<size_t>(idx)].get();
}

TZR640PstnAddBkEntry *TZR640Pstn::Entry(int idx) const
{
    // Null when the entry is missing or is not a PSTN address book entry.
    return dynamic_cast<TZR640PstnAddBkEntry *>(GetAddressBookEntry(idx));
}

bool TZR640Pstn::HasValidEntry(int first, int last) const
{
    // first and last are both included; entries that are missing are skipped.
    for (int i = first; i <= last; ++i)
        if (const halvec::TPnlCmmAddBkEntry *e = GetAddressBookEntry(i); e && e->IsValid())
            return true;
    return false;
}

bool TZR640Pstn::HasAlarmNumbers() const
{
    return HasValidEntry(0, kLastAlarmEntry);
}

bool TZR640Pstn::HasFaultNumbers() const
{
    return HasValidEntry(kLastAlarmEntry + 1, kLastFaultEntry);
}

bool TZR640Pstn::HasGenericNumbers() const
{
    // Generic entries run from 16 to the last entry of the book.
    return HasValidEntry(kLastFaultEntry + 1, kAddressBookEntries - 1);
}

void TZR640Pstn::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TZRCommunicator::FromXmlNode(source);
    halvec::XmlReadBoolAttr(source, "chkTonePres", CheckTonePresence);
    halvec::XmlReadEnumAttr(source, "plyAft", PlayAfter, halvec::E_MessagePlayTrigger_Type::mptDELAY);
    halvec::XmlReadByteAttr(source, "plyDly", PlayDelay);
    halvec::XmlReadByteAttr(source, "numRings", NumberOfRings);
    halvec::XmlReadByteAttr(source, "cllAttmpts", CallAttempts);
    halvec::XmlReadByteAttr(source, "iter", Iterations);
    halvec::XmlReadBoolAttr(source, "cllAllTm", CallAllTelemonitorings);
    halvec::XmlReadBoolAttr(source, "cllAllVox", CallAllVoiceMessages);
    halvec::XmlReadBoolAttr(source, "bypssAnswMchn", BypassAnsweringMachine);
    // Messages pair with the file's children by position; a missing messages element leaves all of
    // them unchanged.
    if (const pugi::xml_node messages = source.child("messages")) {
        const std::vector<pugi::xml_node> children = halvec::XmlChildElements(messages);
        const size_t n = std::min(children.size(), FVoiceMessages.size());
        for (size_t i = 0; i < n; ++i)
            FVoiceMessages[i]->FromXmlNode(children[i]);
    }
}

void TZR640Pstn::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TZRCommunicator::ToXmlNode(dest);
    halvec::XmlWriteBoolAttr(dest, "chkTonePres", CheckTonePresence);
    halvec::XmlWriteAttr(dest, "plyAft", static_cast<int32_t>(PlayAfter));
    halvec::XmlWriteAttr(dest, "plyDly", static_cast<int32_t>(PlayDelay));
    halvec::XmlWriteAttr(dest, "numRings", static_cast<int32_t>(NumberOfRings));
    halvec::XmlWriteAttr(dest, "cllAttmpts", static_cast<int32_t>(CallAttempts));
    halvec::XmlWriteAttr(dest, "iter", static_cast<int32_t>(Iterations));
    halvec::XmlWriteBoolAttr(dest, "cllAllTm", CallAllTelemonitorings);
    halvec::XmlWriteBoolAttr(dest, "cllAllVox", CallAllVoiceMessages);
    halvec::XmlWriteBoolAttr(dest, "bypssAnswMchn", BypassAnsweringMachine);
    // num and each idx are written for the file's reader only; FromXmlNode pairs messages by
    // position and reads neither.
    pugi::xml_node messages = dest.append_child("messages");
    halvec::XmlWriteAttr(messages, "num", FNUM_ENTRIES_MESSAGES);
    for (size_t i = 0; i < FVoiceMessages.size(); ++i) {
        pugi::xml_node mex = messages.append_child("mex");
        halvec::XmlWriteAttr(mex, "idx", static_cast<int32_t>(i));
        FVoiceMessages[i]->ToXmlNode(mex);
    }
}

} // namespace zrc
