/*
 * Opens the panel-language file (.lcd) that fits a panel configuration and serves its numbered
 * texts. The constructor derives the file name from three things: the variant's model word, the
 * newest managed firmware of the variant, and the requested language, matched against the language
 * folders on disk. When the language or its file is missing it falls back to the English folder,
 * and the loaded Tlanguage then answers both CaricaStringa methods. The static helpers reduce a
 * variant and firmware to one managed table row, turn it into a file-name suffix and list the
 * folders holding both file kinds for it.
 */
#include "family/zr_data_mapper.h"

#include "family/family_settings.h"

#include "platform/program_error.h"

#include <QDir>
#include <QFileInfo>

namespace zrc {

using halvec::Epanel_Variant;
using halvec::TVersionNumber;

namespace {

const QString kEnglish = QStringLiteral("ENGLISH");

// L and H share a model word, UL variants have their own, and ZR643 and ZR648 both use ZR640; any
// other variant, pvNONE included, gives an empty word, which the constructor turns into an
// exception.
QString ModelWordOf(Epanel_Variant variant)
{
    switch (variant) {
    case Epanel_Variant::pvZR652L:
    case Epanel_Variant::pvZR652H: return QStringLiteral("ZR652");
    case Epanel_Variant::pvZR652UL: return QStringLiteral("ZR652UL");
    case Epanel_Variant::pvZR643:
    case Epanel_Variant::pvZR648: return QStringLiteral("ZR640");
    case Epanel_Variant::pvZR674L:
    case Epanel_Variant::pvZR674H: return QStringLiteral("ZR674");
    case Epanel_Variant::pvZR674UL: return QStringLiteral("ZR674UL");
    case Epanel_Variant::pvZR687L:
    case Epanel_Variant::pvZR687H: return QStringLiteral("ZR687");
    case Epanel_Variant::pvZR687UL: return QStringLiteral("ZR687UL");
    default: return {};
    }
}

// The language folders present, by their names on disk.
QStringList LanguageFolders(const QString &languageRoot)
{
    return QDir(languageRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The folder of that language among those present; empty when none is. The name is only
// compared, never put into a path, so no name can reach outside the language folder.
QString FolderOfLanguage(const QString &languageRoot, const QString &language)
{
    // The list is sorted by name, so if two folders differ only in case the first in that order is
    // the one used.
    for (const QString &folder : LanguageFolders(languageRoot))
        if (folder.compare(language, Qt::CaseInsensitive) == 0)
            return folder;
    return {};
}

QString LcdFileName(const QString &languageRoot, const QString &folder, const QString &modelWord,
                    const TVersionNumber &version)
{
    return languageRoot + folder + QLatin1Char('/') + folder + QLatin1Char('_') + modelWord + QLatin1Char('-') +
           version.AsString(QLatin1Char('_')) + QStringLiteral(".lcd");
}

} // namespace

TZrDataDefaultMapper::TZrDataDefaultMapper(const QString &languageIdentifier,
                                           const TZRPanelConfigurationElement &AConfiguration)
{
    const Epanel_Variant variant = AConfiguration.PanelVariant();
    const QString modelWord = ModelWordOf(variant);
    if (modelWord.isEmpty())
        throw halvec::EProgramError(
            QStringLiteral("Error: unable to create default data mapper for NONE Panel Variant"));

    // The newest managed firmware of the variant names the file, whatever the panel's own.
    const TZRPanelConfigurationElement *closest =
        ManagedConfigurations().SearchClosestElement(AConfiguration.PanelType(), variant, QString());
    TVersionNumber version = closest ? closest->FirmwareVersion() : TVersionNumber(QStringLiteral("0.0.0.0"));
    if (version.Major() == TVersionNumber::kWildcard)
        version.SetMajor(0);
    if (version.Minor() == TVersionNumber::kWildcard)
        version.SetMinor(0);
    if (version.Revision() == TVersionNumber::kWildcard)
        version.SetRevision(0);
    if (version.Build() == TVersionNumber::kWildcard)
        version.SetBuild(0);
    // Any version that compares below 1.0, the fallback included, names the file as 1.0.
    if (version.compareTo(QStringLiteral("1.0")) < 0)
        version = TVersionNumber(QStringLiteral("1.0"));

    const QString root = PanelLanguageFolder();
    const QString folder = FolderOfLanguage(root, languageIdentifier);
    FFileName = folder.isEmpty() ? QString() : LcdFileName(root, folder, modelWord, version);
    // English is used both when the language has no folder and when its folder lacks this exact
    // file; the English path is not checked here, and a failed load throws below.
    if (FFileName.isEmpty() || !QFileInfo(FFileName).isFile())
        FFileName = LcdFileName(root, kEnglish, modelWord, version);

    // The language object keeps the requested identifier even when its texts came from the English
    // fallback.
    FLcdLanguage = std::make_unique<halvec::Tlanguage>(languageIdentifier);
    if (!FLcdLanguage->LoadFromFile(FFileName))
        throw halvec::EProgramError(QStringLiteral("Error: unable to create default data mapper for language ") +
                                    languageIdentifier + QLatin1Char('[') + FFileName + QLatin1Char(']'));
}

TZrDataDefaultMapper::~TZrDataDefaultMapper() = default;

QString TZrDataDefaultMapper::CaricaStringaPannelloNoTrim(int Codice) const
{
    // A missing number yields a visible marker text instead of an empty string, so gaps show on
    // the panel screens.
    if (!FLcdLanguage->Contains(Codice))
        return QStringLiteral("$STRING NOT PRESENT IN LCD FILE #") + QString::number(Codice) + QLatin1Char('$');
    QString text = FLcdLanguage->CaricaStringa(Codice);
    // Overwriting rather than removing the last character keeps the text's length unchanged.
    if (!text.isEmpty())
        text[text.size() - 1] = QLatin1Char(' ');
    return text;
}

QString TZrDataDefaultMapper::CaricaStringaPannello(int Codice) const
{
    // The marker goes out as it is; only real texts are trimmed.
    if (!FLcdLanguage->Contains(Codice))
        return CaricaStringaPannelloNoTrim(Codice);
    return CaricaStringaPannelloNoTrim(Codice).trimmed();
}

QString TZrDataDefaultMapper::GetPanelLanguageFilesSuffix(Epanel_Variant panelVariant,
                                                          const TVersionNumber &versionNumber)
{
    TVersionNumber version = versionNumber;
    switch (panelVariant) {
    case Epanel_Variant::pvZR652L:
    case Epanel_Variant::pvZR652H:
    case Epanel_Variant::pvZR652UL:
        if (version.Minor() == 14 && version.Revision() >= 5 && version.Revision() <= 12)
            version.SetRevision(5);
        else if (version.Minor() < 14)
            version.SetRevision(TVersionNumber::kWildcard);
        break;
    case Epanel_Variant::pvZR674L:
    case Epanel_Variant::pvZR674H:
    case Epanel_Variant::pvZR674UL:
        // ZR674 firmwares below 1.3.4 are matched on major and minor only; from 1.3.4 on the
        // revision counts too.
        if (version.Minor() < 3 || (version.Minor() == 3 && version.Revision() < 4))
            version.SetRevision(TVersionNumber::kWildcard);
        break;
    default:
        // Every other variant is matched on major and minor alone.
        version.SetRevision(TVersionNumber::kWildcard);
        break;
    }
    // The build part never selects a different set of language files.
    version.SetBuild(TVersionNumber::kWildcard);

    // The text "0" only satisfies the constructor, which rejects an empty version; the version is
    // overwritten at once.
    TZRPanelConfigurationElement probe(panelVariant, QStringLiteral("0"));
    probe.SetFirmwareVersion(version);
    const TZRPanelConfigurationElement *found = ManagedConfigurations().SearchElement(probe);
    if (!found)
        return {};
    // The row's own version forms the suffix, so all firmwares reduced to one row share one
    // suffix.
    return found->PanelIdForLanguageFiles() + QLatin1Char('-') + found->FirmwareVersion().AsString(QLatin1Char('_'));
}

QStringList TZrDataDefaultMapper::GetAvailableLanguagesToDownload(Epanel_Variant panelVariant,
                                                                  const TVersionNumber &versionNumber)
{
    QStringList languages;
    const QString suffix = GetPanelLanguageFilesSuffix(panelVariant, versionNumber);
    if (suffix.isEmpty())
        return languages;
    const QString root = PanelLanguageFolder();
    for (const QString &folder : LanguageFolders(root)) {
        const QDir dir(root + folder);
        // For suffix ZR652-1_14_5_0 this matches e.g. ENGLISH_ZR652-1_14_5_0.lcd and the .bin of
        // the same stem.
        const QString pattern = QStringLiteral("*_") + suffix + QLatin1Char('*');
        const QStringList lcd = dir.entryList({pattern + QStringLiteral(".lcd")}, QDir::Files, QDir::Name);
        const QStringList bin = dir.entryList({pattern + QStringLiteral(".bin")}, QDir::Files, QDir::Name);
        if (lcd.isEmpty() || bin.isEmpty())
            continue;
        // The language name is taken from the text before the first underscore of the first .bin
        // file in name order, uppercased, not from the folder name; a name found in two folders is
        // listed once.
        const QString language = bin.first().section(QLatin1Char('_'), 0, 0).toUpper();
        if (!languages.contains(language))
            languages << language;
    }
    return languages;
}

} // namespace zrc
