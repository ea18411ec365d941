#pragma once

// Run-time translation of the texts the program shows. Each language is one text file of
// numbered strings (language/<NAME>/<NAME>.ln1); English is the reference, and code looks
// a text up either by its number or, far more often, by its English wording: a call of
// CaricaStringa whose only argument is the English text as one plain string literal.
// That call form is what scripts/update-language collects into the English file and what the
// language test checks. A text that reaches CaricaStringa through a variable (tables, button
// names) must be wrapped in EnglishText where it is written down, so it is collected as well.

#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace halvec {

// Marks an English text that is looked up later through a variable; returns it unchanged.
constexpr const char *EnglishText(const char *text) { return text; }

class Tlanguage
{
public:
    explicit Tlanguage(QString languageName);

    const QString &LanguageName() const { return FName; }
    int Count() const { return static_cast<int>(FStringsDictionary.size()); }
    // Codes in ascending order with their texts.
    const std::map<qint32, QString> &Strings() const { return FStringsDictionary; }

    // False when the file cannot be opened or its text cannot be decoded; the texts then
    // stay as they were.
    bool LoadFromFile(const QString &fullFilePath);
    // Replaces the texts with those of the stream; False only when the stream declares a
    // Unicode encoding by its byte-order mark and holds bytes invalid in it.
    bool LoadFromStream(QIODevice &theStream);
    bool LoadFromBytes(const QByteArray &bytes);

    // Empty when the code is absent.
    QString CaricaStringa(qint32 codice) const;
    bool Contains(qint32 codice) const { return FStringsDictionary.count(codice) != 0; }

private:
    QString FName;
    std::map<qint32, QString> FStringsDictionary;
};

class TlanguageMngr
{
public:
    // Throws EProgramError("Critical: Default Language Resource not found") when the default
    // language is not among the languages found in langFolderPath or its file cannot be read.
    TlanguageMngr(const QString &langFolderPath, const QString &defaultLangName, const QString &activeLangName,
                  const QString &fileExt, const QString &additionalIdentifier);
    ~TlanguageMngr();
    TlanguageMngr(const TlanguageMngr &) = delete;
    TlanguageMngr &operator=(const TlanguageMngr &) = delete;

    // The active language's text of the code, else the default language's, else empty.
    QString CaricaStringa(qint32 codice) const;
    // The active language's text for an English text of the default language; "#" + English
    // + "#" when the active language lacks it, "§" + the text + "§" when the default language
    // has no such text.
    QString CaricaStringa(const QString &inglese) const;
    QString CaricaStringa(const char *inglese) const { return CaricaStringa(QString::fromUtf8(inglese)); }

    // Selects one of the languages found at creation; False (active language left empty) when
    // the name is not among them or its file cannot be read.
    bool SetActiveLanguage(const QString &activeLangName);

    QString GetActiveLanguageName() const;
    QString GetDefaultLanguageName() const;
    // Upper-case names: the default language, the active one when it differs, then the others
    // in the order they were found.
    const QStringList &LanguageList() const { return FLanguageList; }
    // The file a listed language is read from; empty for a name that was not found.
    QString LanguageFilePath(const QString &languageName) const;

private:
    void DiscoverLanguages();
    bool LoadLanguage(Tlanguage &language) const;
    void BuildDictionary();

    std::unique_ptr<Tlanguage> FDefaultLang;
    std::unique_ptr<Tlanguage> FCurrentLang;
    QString FLanguageDirPath;
    QString FFileExtension;
    QString FAdditionalId;
    QHash<QString, QString> FDizionario;
    QStringList FLanguageList;
    // Upper-case language name -> the file found for it on disk, in discovery order.
    QStringList FFoundNames;
    QHash<QString, QString> FFoundFiles;
};

} // namespace halvec
