#pragma once

#include "platform/model/named.h"

#include <QDateTime>

namespace halvec {

// The customer of an installation; the name is the customer's name.
class TCustomer : public TNamed
{
public:
    using TNamed::TNamed;

    const char *ClassName() const override { return "TCustomer"; }
    void FromXmlNode(pugi::xml_node source) override;
    // Stamps LastChange with the current time first, so the file records when it was saved.
    void ToXmlNode(pugi::xml_node dest) const override;

    QString Serial;
    QString Address;
    QString City;
    QString Telephone;
    QString Description;
    mutable QDateTime LastChange;
    QString Notes;
};

} // namespace halvec
