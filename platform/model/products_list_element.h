#pragma once

#include "platform/model/named.h"

namespace halvec {

struct SListinoElement
{
    QString Code;
    QString IsCloneOf;
    QString Description;
    int32_t swelid = 0;
    // The ISO 3166 numeric codes of the countries where the product is sold, comma-separated.
    QString mkts;
    QString cat1;
    QString cat2;
};

// One product of the price list. Price lists are only read, never written by the program.
class TProductsListElement : public TNamed
{
public:
    using TNamed::TNamed;

    bool isGoodForCountry(int32_t iso3166CountryCode) const;

    const char *ClassName() const override { return "TProductsListElement"; }
    // Only an element with "code" fills the record; the name then becomes the code.
    void FromXmlNode(pugi::xml_node source) override;

    SListinoElement data;
};

} // namespace halvec
