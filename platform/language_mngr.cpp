#include "platform/language_mngr.h"

#include "platform/program_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QStringDecoder>

namespace halvec {

namespace {

// Language files written on Windows without a byte-order mark are in its 8-bit code page;
// a file that is valid UTF-8 is read as such, anything else as Windows-1252 (Latin-1 when
// the platform offers no such decoder), so no byte is ever rejected.
QString DecodeWithoutBom(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder ansi("windows-1252");
    if (ansi.isValid())
        return ansi.decode(bytes);
    return QString::fromLatin1(bytes);
}

} // namespace

Tlanguage::Tlanguage(QString languageName) : FName(std::move(languageName)) {}

bool Tlanguage::LoadFromFile(const QString &fullFilePath)
{
    QFile file(fullFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadFromStream(file);
}

bool Tlanguage::LoadFromStream(QIODevice &theStream)
{
    return LoadFromBytes(theStream.readAll());
}

bool Tlanguage::LoadFromBytes(const QByteArray &bytes)
{
    QString text;
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
        text = decoder.decode(bytes);
        if (decoder.hasError())
            return false;
    } else {
        text = DecodeWithoutBom(bytes);
    }

    FStringsDictionary.clear();
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        const QStringView line = QStringView(text).mid(pos, end - pos);
        // A line ends at CR, LF or CR LF.
        pos = end;
        if (pos < n && text.at(pos) == QLatin1Char('\r'))
            ++pos;
        if (pos < n && text.at(pos) == QLatin1Char('\n'))
            ++pos;

        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        bool ok = false;
        const qint32 code = line.left(eq).toInt(&ok, 10);
        if (!ok || code == 0)
            continue;
        FStringsDictionary[code] = line.mid(eq + 1).toString();
    }
    return true;
}

QString Tlanguage::CaricaStringa(qint32 codice) const
{
    const auto it = FStringsDictionary.find(codice);
    return it == FStringsDictionary.end() ? QString() : it->second;
}

TlanguageMngr::TlanguageMngr(const QString &langFolderPath, const QString &defaultLangName,
                             const QString &activeLangName, const QString &fileExt,
                             const QString &additionalIdentifier)
    : FLanguageDirPath(langFolderPath), FFileExtension(fileExt)
{
    FAdditionalId = additionalIdentifier.isEmpty() ? QString() : QLatin1Char('_') + additionalIdentifier;
    DiscoverLanguages();

    FDefaultLang = std::make_unique<Tlanguage>(defaultLangName.toUpper());
    // Without its own file the program has no source for the texts every other language
    // falls back to, so it must not start.
    if (!LoadLanguage(*FDefaultLang))
        throw EProgramError(QStringLiteral("Critical: Default Language Resource not found"));
    FLanguageList.append(FDefaultLang->LanguageName());

    FCurrentLang = std::make_unique<Tlanguage>(activeLangName.toUpper());
    if (LoadLanguage(*FCurrentLang) && FCurrentLang->LanguageName() != FDefaultLang->LanguageName())
        FLanguageList.append(FCurrentLang->LanguageName());

    for (const QString &name : std::as_const(FFoundNames)) {
        if (!FLanguageList.contains(name))
            FLanguageList.append(name);
    }
    BuildDictionary();
}

TlanguageMngr::~TlanguageMngr() = default;

// Every folder of the language folder that holds a file named after itself (compared without
// regard to case, as the language files were made on a system that ignores it) gives one
// language, named by the file in upper case. Lookups go through this table only, so a name
// coming from the configuration never becomes part of a path.
void TlanguageMngr::DiscoverLanguages()
{
    const QString suffix = FAdditionalId + QLatin1Char('.') + FFileExtension;
    const QDir root(FLanguageDirPath);
    const QFileInfoList folders = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &folder : folders) {
        const QDir dir(folder.absoluteFilePath());
        const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &file : files) {
            const QString fileName = file.fileName();
            if (fileName.size() <= suffix.size() || !fileName.endsWith(suffix, Qt::CaseInsensitive))
                continue;
            const QString stem = fileName.left(fileName.size() - suffix.size());
            if (stem.compare(folder.fileName(), Qt::CaseInsensitive) != 0)
                continue;
            const QString name = stem.toUpper();
            if (FFoundFiles.contains(name))
                continue;
            FFoundFiles.insert(name, file.absoluteFilePath());
            FFoundNames.append(name);
        }
    }
}

bool TlanguageMngr::LoadLanguage(Tlanguage &language) const
{
    const auto it = FFoundFiles.constFind(language.LanguageName());
    if (it == FFoundFiles.constEnd())
        return false;
    return language.LoadFromFile(*it);
}

void TlanguageMngr::BuildDictionary()
{
    FDizionario.clear();
    FDizionario.reserve(FDefaultLang->Count());
    // Codes are visited in ascending order and the first code of an English text keeps it.
    for (const auto &[code, english] : FDefaultLang->Strings()) {
        if (FDizionario.contains(english))
            continue;
        const QString translated = FCurrentLang ? FCurrentLang->CaricaStringa(code) : QString();
        FDizionario.insert(english, translated.isEmpty() ? QLatin1Char('#') + english + QLatin1Char('#')
                                                         : translated);
    }
}

QString TlanguageMngr::CaricaStringa(qint32 codice) const
{
    QString text = FCurrentLang ? FCurrentLang->CaricaStringa(codice) : QString();
    if (text.isEmpty())
        text = FDefaultLang->CaricaStringa(codice);
    return text;
}

QString TlanguageMngr::CaricaStringa(const QString &inglese) const
{
    const auto it = FDizionario.constFind(inglese);
    if (it != FDizionario.constEnd())
        return *it;
    return QStringLiteral("§") + inglese + QStringLiteral("§");
}

bool TlanguageMngr::SetActiveLanguage(const QString &activeLangName)
{
    FCurrentLang = std::make_unique<Tlanguage>(activeLangName.toUpper());
    if (!LoadLanguage(*FCurrentLang))
        return false;
    BuildDictionary();
    return true;
}

QString TlanguageMngr::GetActiveLanguageName() const
{
    return FCurrentLang ? FCurrentLang->LanguageName() : QString();
}

QString TlanguageMngr::GetDefaultLanguageName() const
{
    return FDefaultLang->LanguageName();
}

QString TlanguageMngr::LanguageFilePath(const QString &languageName) const
{
    return FFoundFiles.value(languageName.toUpper());
}

} // namespace halvec
