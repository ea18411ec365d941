#pragma once

#include "platform/model/event_masks.h"
#include "platform/model/model_types.h"
#include "platform/model/named.h"

#include <array>
#include <vector>

namespace halvec {

// One event a communicator reports: its codes, the address-book entries that receive it and
// the mask of what triggers it.
class TComm_Event : public TNamedOwned
{
public:
    TComm_Event(int numTargets, uint8_t subType, const QString &name = QString(), TNamed *owner = nullptr);

    int NUM_AVAILABLE_TARGETS() const { return static_cast<int>(Targets_Mask.size()); }
    EEventOwner_Type evtOwner() const { return FevtOwner; }
    void SetEvtOwner(EEventOwner_Type value) { FevtOwner = value; }
    uint8_t RawEvtSubtype() const { return FRawEvtSubType; }
    EPanelCommunicator_Type CommType() const { return FCommType; }
    void SetCommType(EPanelCommunicator_Type value) { FCommType = value; }

    const char *ClassName() const override { return "TComm_Event"; }
    // A "targets" child replaces every target flag: a target not listed there is off.
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    uint8_t Id_Vocale = 0;
    // Two 8-bit characters; 0 0 when the event has no SIA code.
    std::array<char, 2> SiaCode{0, 0};
    uint16_t CidCode = 0;
    std::vector<bool> Targets_Mask;
    TGlobalEventMask Trigger_Mask;

protected:
    EEventOwner_Type FevtOwner = EEventOwner_Type::evoNONE;
    uint8_t FRawEvtSubType = 0;
    EPanelCommunicator_Type FCommType = EPanelCommunicator_Type::pcNONE;
};

// The text of a SIA code in the file. Control characters, which XML cannot carry, are
// written as their pictures (U+2400..U+241F), so a code of two NUL characters reads back.
QString SiaCodeToXmlText(const std::array<char, 2> &code);
// False when the text has fewer than two characters (the code is then left alone).
bool SiaCodeFromXmlText(const QString &text, std::array<char, 2> &code);

} // namespace halvec
