#pragma once

// The countries a user chooses a market from, by ISO 3166-1 numeric code. Configurations and
// installations store a country as this code; 0 means none has been chosen yet.

#include <QList>
#include <QString>

namespace halvec {

struct TCountryItem
{
    QString Name;
    qint32 Code = 0;
};

// The code of the market of products sold everywhere.
constexpr qint32 kInternationalCountryCode = 1000;

// The 242 countries in their fixed (alphabetical) order, each with its numeric code.
QList<TCountryItem> CreateCountryList();
// "INTERNATIONAL" for 1000, the table's name of a listed code, otherwise
// "Unknown Country (" + code + ")".
QString CountryNameFromCode(qint32 code);

} // namespace halvec
