/*
 * Gives the family's communicator events default Contact ID and SIA codes from a fixed table of
 * sixteen subtypes. Also builds the PSTN and IP events with their target counts and communicator
 * type. The two default methods look up the event's current subtype and write a code only when a
 * row matches.
 */
#include "family/zr_comm_event.h"

#include "platform/byte_utils.h"

#include <array>

namespace zrc {

using halvec::EPanelEvent_Type;

namespace {

struct SDefaultCodes
{
    EPanelEvent_Type subtype;
    SEventCodes codes;
};

// Each subtype appears in one row; several rows share the same codes. A subtype not listed gets no
// defaults.
constexpr std::array<SDefaultCodes, 16> kDefaultCodes{{
    {EPanelEvent_Type::peAUTO_ALARM, {"11A", "FA"}},
    {EPanelEvent_Type::pePANEL_ALARM, {"11A", "FA"}},
    {EPanelEvent_Type::peAUTO_FAULT, {"3AA", "FT"}},
    {EPanelEvent_Type::pePANEL_FAULT, {"3AA", "FT"}},
    {EPanelEvent_Type::peAUTO_LOGIC_FAULT, {"571", "LF"}},
    {EPanelEvent_Type::pePANEL_PREALARM, {"118", "FG"}},
    {EPanelEvent_Type::pePANEL_WARNING, {"2AA", "FS"}},
    {EPanelEvent_Type::pePANEL_TEST, {"6A4", "FX"}},
    {EPanelEvent_Type::peAC_MAINS_FAULT, {"3A1", "AT"}},
    {EPanelEvent_Type::peLOW_BATTERY, {"3A2", "YT"}},
    {EPanelEvent_Type::peNO_BATTERY, {"311", "YM"}},
    {EPanelEvent_Type::pePANEL_OUTPUT_FAULT, {"32A", "YA"}},
    {EPanelEvent_Type::peLOOP_FAULT, {"331", "FT"}},
    {EPanelEvent_Type::peEARTH_FAULT, {"31A", "FT"}},
    {EPanelEvent_Type::peNETWORK_FAULT, {"751", "NT"}},
    {EPanelEvent_Type::pePERIODIC_REPORT, {"6A2", "RP"}},
}};

} // namespace

const SEventCodes *DefaultEventCodes(EPanelEvent_Type subtype)
{
    // A linear scan. The returned pointer refers into this static table, so it stays valid for the
    // whole run.
    for (const SDefaultCodes &d : kDefaultCodes)
        if (d.subtype == subtype)
            return &d.codes;
    return nullptr;
}

TZRComm_Event::TZRComm_Event(int numTargets, uint8_t subType, const QString &name, halvec::TNamed *owner)
    : halvec::TComm_Event(numTargets, subType, name, owner)
{
}

void TZRComm_Event::defaultTheCID()
{
    if (const SEventCodes *c = DefaultEventCodes(evtSubtype()))
        CidCode = static_cast<uint16_t>(halvec::HexTextToInt(QString::fromLatin1(c->contactId)));
}

void TZRComm_Event::defaultTheSIA()
{
    // Only the first two characters are copied; every row's SIA text has exactly two.
    if (const SEventCodes *c = DefaultEventCodes(evtSubtype()))
        SiaCode = {c->sia[0], c->sia[1]};
}

TZR640PSTN_Event::TZR640PSTN_Event(halvec::EEventOwner_Type eOwner, uint8_t eSubtype, const QString &eName,
                                   halvec::TNamed *owner)
    : TZRComm_Event(kTargets, eSubtype, eName, owner)
{
    SetCommType(halvec::EPanelCommunicator_Type::pcPSTN);
    SetEvtOwner(eOwner);
}

TZR640IP_Event::TZR640IP_Event(halvec::EEventOwner_Type eOwner, uint8_t eSubtype, const QString &eName,
                               halvec::TNamed *owner)
    : TZRComm_Event(kTargets, eSubtype, eName, owner)
{
    SetCommType(halvec::EPanelCommunicator_Type::pcIP);
    SetEvtOwner(eOwner);
}

} // namespace zrc
