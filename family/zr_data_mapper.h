#pragma once

// The panel's own display texts in one language: the panel-language file (.lcd) that fits
// the panel's model, variant and firmware, read as numbered texts, with the default labels
// the panel models give new zones, outputs, devices and address-book entries.
//
// Language files lie in the panel-language folder (PanelLanguageFolder), one folder per
// language. A language name only chooses among the folders found there: a name that is not
// one of them falls back to English and never forms a path outside the folder.

#include "family/zr_configuration.h"

#include "platform/language_mngr.h"
#include "platform/panel_enums.h"
#include "platform/version_number.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zrc {

class TZrDataDefaultMapper
{
public:
    // Throws EProgramError "Error: unable to create default data mapper for NONE Panel Variant"
    // for pvNONE, and "Error: unable to create default data mapper for language <name>[<file>]"
    // when the file cannot be loaded.
    TZrDataDefaultMapper(const QString &languageIdentifier, const TZRPanelConfigurationElement &AConfiguration);
    ~TZrDataDefaultMapper();
    TZrDataDefaultMapper(const TZrDataDefaultMapper &) = delete;
    TZrDataDefaultMapper &operator=(const TZrDataDefaultMapper &) = delete;

    // The text with that number, its last character (the terminator) replaced by a blank and
    // the whole trimmed; "$STRING NOT PRESENT IN LCD FILE #<n>$" for a number the file lacks.
    QString CaricaStringaPannello(int Codice) const;
    // The same without trimming: the terminator's place stays as a trailing blank.
    QString CaricaStringaPannelloNoTrim(int Codice) const;

    // The suffix naming the language files of a configuration ("ZR652-1_14_5_0"); empty when
    // the configuration is not managed.
    static QString GetPanelLanguageFilesSuffix(halvec::Epanel_Variant panelVariant,
                                               const halvec::TVersionNumber &versionNumber);
    // The languages whose folder holds both the .lcd and the .bin file of that suffix.
    static QStringList GetAvailableLanguagesToDownload(halvec::Epanel_Variant panelVariant,
                                                       const halvec::TVersionNumber &versionNumber);

    // The file the texts were loaded from.
    const QString &FileName() const { return FFileName; }
    const halvec::Tlanguage &LcdLanguage() const { return *FLcdLanguage; }

    QString LanguageNameString;
    bool AddZoneNumberToLabel = false;
    QString ZoneDefaultLabel;
    bool AddOutputNumberToLabel = false;
    QString OutputDefaultLabel;
    bool AddDeviceAdrressToLabel = false;
    QString DeviceDefaultLabel;
    bool AddAbEntryNumberToLabel = false;
    QString AddressBookEntryDefaultLabel;

private:
    std::unique_ptr<halvec::Tlanguage> FLcdLanguage;
    QString FFileName;
};

// Numbers of the panel texts the models read.
inline constexpr int kLcdTextLanguageName = 1;
inline constexpr int kLcdTextDefaultLabel = 10701;
inline constexpr int kLcdTextFirstScreenSaverLine = 20541;

} // namespace zrc
