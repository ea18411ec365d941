#pragma once

// Who makes the program and where its web pages are. The addresses are placeholders under
// the reserved ".example" domain until the maker's real pages are known.

#include <QString>

namespace zrc {

inline const QString kExecutableName = QStringLiteral("zirvander-console");
inline const QString kCompanyName = QStringLiteral("Zirvander");
inline const QString kCompanyWebSite = QStringLiteral("https://www.zirvander.example/");
inline const QString kProductHomePageItalian = QStringLiteral("https://www.zirvander.example/it/console/");
inline const QString kProductHomePageEnglish = QStringLiteral("https://www.zirvander.example/en/console/");
inline const QString kDocumentsWebSite = QStringLiteral("https://www.zirvander.example/en/documents/");

// The product's home page for a configured country: its Italian edition for Italy (380).
inline QString ProductHomePage(int iso3166CountryCode)
{
    return iso3166CountryCode == 380 ? kProductHomePageItalian : kProductHomePageEnglish;
}

} // namespace zrc
