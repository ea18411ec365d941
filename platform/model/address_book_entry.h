#pragma once

#include "platform/model/model_types.h"
#include "platform/model/named.h"

namespace halvec {

// One entry of a communicator's address book; each communicator kind supplies its own.
class TPnlCmmAddBkEntry : public TNamedIndexed
{
public:
    TPnlCmmAddBkEntry(const QString &name, TNamed *owner, int32_t idxOnParent);

    virtual bool IsValid() const = 0;

    uint8_t RawBehaviour() const { return FRawBehaviour; }
    void SetRawBehaviour(uint8_t value) { FRawBehaviour = value; }
    // The kind of the owning communicator; pcNONE when the owner is no communicator.
    EPanelCommunicator_Type entryType() const;

    const char *ClassName() const override { return "TPnlCmmAddBkEntry"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    QString number;
    QString customerCode;

protected:
    uint8_t FRawBehaviour = 0;
};

} // namespace halvec
