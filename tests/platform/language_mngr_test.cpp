/*
 * Tests two classes. Tlanguage parses "code=text" lines from bytes, a stream or a file into a
 * table from code to text. TlanguageMngr finds language folders under a root, loads a default and
 * an active language, and translates either by code or by English text. The LanguageFolder fixture
 * writes an ENGLISH and a deutsch folder into a temporary directory before each test, so the
 * manager tests read real files. A lookup by text goes from the text's code in the default
 * language to that code's text in the active language. When either step fails, the result comes
 * back marked.
 */
#include "platform/language_mngr.h"
#include "platform/program_error.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace halvec;

namespace {

// Writes root/<folder>/<file> with the given bytes.
void WriteFile(const QString &root, const QString &folder, const QString &file, const QByteArray &bytes)
{
    // mkpath accepts relative parts, so a folder of "../outside" is created beside the language
    // root rather than inside it.
    ASSERT_TRUE(QDir(root).mkpath(folder));
    QFile f(root + QLatin1Char('/') + folder + QLatin1Char('/') + file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Utf8Bom(const QByteArray &text)
{
    // Prepends the UTF-8 byte order mark, which the loader uses to choose UTF-8 decoding.
    return QByteArray("\xEF\xBB\xBF") + text;
}

class LanguageFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // ENGLISH holds codes 5 to 7 while deutsch lacks code 5, and its folder name is lower
        // case; later tests rely on both the missing code and the case difference.
        WriteFile(Root(), "ENGLISH", "ENGLISH.ln1", Utf8Bom("5=Open\n6=Save\n7=Close file\n"));
        WriteFile(Root(), "deutsch", "deutsch.ln1", Utf8Bom("6=Speichern\n7=Datei schlie\xC3\x9F" "en\n"));
    }
    // The language root is a subfolder of the temporary directory, so a test can also write files
    // outside it.
    QString Root() const { return FDir.path() + QStringLiteral("/language"); }

    // QTemporaryDir deletes the directory and its contents when the fixture is destroyed.
    QTemporaryDir FDir;
};

} // namespace

TEST(Language, ParsesLinesByTheFirstEqualsSign)
{
    struct Case
    {
        const char *line;
        qint32 code;
        const char *text; // nullptr: the line is ignored
    };
    // Only the first '=' splits a line, and the text after it is kept exactly, spaces included. A
    // code that is zero, missing or not a number drops the line, while a negative code is
    // accepted.
    const Case cases[] = {
        {"12=A=B", 12, "A=B"},
        {"13=", 13, ""},
        {"14= padded ", 14, " padded "},
        {"-3=negative", -3, "negative"},
        {"word=ignored", 0, nullptr},
        {"0=zero is ignored", 0, nullptr},
        {"no equals sign", 0, nullptr},
        {"=no code", 0, nullptr},
    };
    for (const Case &c : cases) {
        Tlanguage lang(QStringLiteral("X"));
        // Loading still returns true when every line is dropped, so ignored lines do not count as
        // a failure.
        ASSERT_TRUE(lang.LoadFromBytes(QByteArray(c.line) + "\n")) << c.line;
        if (c.text == nullptr) {
            EXPECT_EQ(lang.Count(), 0) << c.line;
        } else {
            EXPECT_EQ(lang.Count(), 1) << c.line;
            EXPECT_EQ(lang.CaricaStringa(c.code), QString::fromUtf8(c.text)) << c.line;
        }
    }
}

TEST(Language, LastTextOfARepeatedCodeWinsAndEveryLineEndingCounts)
{
    Tlanguage lang(QStringLiteral("X"));
    // CRLF, a lone CR, LF and the end of the data all end a line. Four lines give three codes
    // because code 1 appears twice, and the later text replaces the earlier one.
    ASSERT_TRUE(lang.LoadFromBytes("1=first\r\n2=two\r3=three\n1=again"));
    EXPECT_EQ(lang.Count(), 3);
    EXPECT_EQ(lang.CaricaStringa(1), QStringLiteral("again"));
    EXPECT_EQ(lang.CaricaStringa(2), QStringLiteral("two"));
    EXPECT_EQ(lang.CaricaStringa(3), QStringLiteral("three"));
    // An unknown code yields a null QString, not a marked text.
    EXPECT_EQ(lang.CaricaStringa(4), QString());
}

TEST(Language, ByteOrderMarkSelectsTheEncoding)
{
    const QString expected = QStringLiteral("Schlie\u00DFen \u20AC");
    Tlanguage utf8(QStringLiteral("X"));
    ASSERT_TRUE(utf8.LoadFromBytes(Utf8Bom("9=" + expected.toUtf8())));
    EXPECT_EQ(utf8.CaricaStringa(9), expected);

    QByteArray utf16("\xFF\xFE", 2);
    const QString line = QStringLiteral("9=") + expected + QStringLiteral("\r\n");
    // Appends the line's UTF-16 code units as they sit in memory, two bytes per unit.
    utf16.append(reinterpret_cast<const char *>(line.utf16()), line.size() * 2);
    Tlanguage wide(QStringLiteral("X"));
    ASSERT_TRUE(wide.LoadFromBytes(utf16));
    EXPECT_EQ(wide.CaricaStringa(9), expected);

    // Without a mark: an 8-bit file from Windows keeps its accented letters.
    Tlanguage ansi(QStringLiteral("X"));
    // Without a byte order mark the bytes are decoded as 8-bit text, as the expected result shows.
    ASSERT_TRUE(ansi.LoadFromBytes("9=Fran\xE7" "ais \x80"));
    EXPECT_EQ(ansi.CaricaStringa(9), QStringLiteral("Fran\u00E7ais \u20AC"));
}

TEST(Language, UnreadableFilesLeaveTheTextsAsTheyWere)
{
    Tlanguage lang(QStringLiteral("X"));
    ASSERT_TRUE(lang.LoadFromBytes("1=kept"));
    // Declared UTF-8 but holding a byte that is not.
    EXPECT_FALSE(lang.LoadFromBytes(Utf8Bom("1=bad \xFF byte")));
    EXPECT_FALSE(lang.LoadFromFile(QStringLiteral("/nonexistent/X/X.ln1")));
    EXPECT_EQ(lang.CaricaStringa(1), QStringLiteral("kept"));

    QBuffer buffer;
    buffer.setData("2=from a stream");
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // A successful load replaces the whole table: code 1 from the earlier load is gone, so the
    // count is 1.
    ASSERT_TRUE(lang.LoadFromStream(buffer));
    EXPECT_EQ(lang.Count(), 1);
    EXPECT_EQ(lang.CaricaStringa(2), QStringLiteral("from a stream"));
}

TEST_F(LanguageFolder, MissingTextsAreMarkedAndCodesFallBackToEnglish)
{
    // The arguments are the root, the default language, the active language, the file extension
    // and an additional identifier. "DEUTSCH" finds the lower-case "deutsch" folder, yet the
    // active name is reported as it was asked.
    TlanguageMngr lm(Root(), "ENGLISH", "DEUTSCH", "ln1", "");
    EXPECT_EQ(lm.GetDefaultLanguageName(), QStringLiteral("ENGLISH"));
    EXPECT_EQ(lm.GetActiveLanguageName(), QStringLiteral("DEUTSCH"));

    // "Save" is code 6 in ENGLISH, and code 6 in DEUTSCH gives "Speichern".
    EXPECT_EQ(lm.CaricaStringa("Save"), QStringLiteral("Speichern"));
    EXPECT_EQ(lm.CaricaStringa("Close file"), QStringLiteral("Datei schlie\u00DFen"));
    // ENGLISH has the text, DEUTSCH lacks its code.
    EXPECT_EQ(lm.CaricaStringa("Open"), QStringLiteral("#Open#"));
    // Not an English text at all.
    EXPECT_EQ(lm.CaricaStringa("Close"), QStringLiteral("\u00A7Close\u00A7"));

    // By code, a code missing from the active language falls back to the default language's text.
    // A code found in neither language gives an empty string, with no marker.
    EXPECT_EQ(lm.CaricaStringa(5), QStringLiteral("Open"));
    EXPECT_EQ(lm.CaricaStringa(6), QStringLiteral("Speichern"));
    EXPECT_EQ(lm.CaricaStringa(99), QString());
}

TEST_F(LanguageFolder, TheDefaultLanguageTranslatesToItself)
{
    TlanguageMngr lm(Root(), "ENGLISH", "ENGLISH", "ln1", "");
    for (const char *text : {"Open", "Save", "Close file"})
        EXPECT_EQ(lm.CaricaStringa(text), QString::fromUtf8(text));
    // Folder names are listed in upper case, in the order the folders were found.
    EXPECT_EQ(lm.LanguageList(), QStringList({"ENGLISH", "DEUTSCH"}));
}

TEST_F(LanguageFolder, WithoutTheDefaultLanguageTheManagerCannotStart)
{
    // Without the default language's folder, the constructor throws instead of building a manager
    // with no fallback.
    QDir(Root() + "/ENGLISH").removeRecursively();
    try {
        TlanguageMngr lm(Root(), "ENGLISH", "DEUTSCH", "ln1", "");
        FAIL() << "created without its English file";
    } catch (const EProgramError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Critical: Default Language Resource not found"));
    }
    // A root that does not exist fails in the same way.
    EXPECT_THROW(TlanguageMngr(Root() + "/nowhere", "ENGLISH", "ENGLISH", "ln1", ""), EProgramError);
}

TEST_F(LanguageFolder, AnUnreadableDefaultFileStopsTheStartAsWell)
{
    // Overwrites the English file with a UTF-8 sequence cut short after the mark. Decoding fails,
    // and the constructor treats this like a missing file.
    WriteFile(Root(), "ENGLISH", "ENGLISH.ln1", Utf8Bom("5=bad \xC3"));
    EXPECT_THROW(TlanguageMngr(Root(), "ENGLISH", "ENGLISH", "ln1", ""), EProgramError);
}

TEST_F(LanguageFolder, DiscoveryListsUpperCaseNamesThatLoadAsListed)
{
    // A language folder needs a file named after the folder, with the extension, in any letter
    // case. "misc" and "ITALIANO" therefore do not count as languages.
    WriteFile(Root(), "French", "FRENCH.LN1", Utf8Bom("6=Enregistrer\n"));
    WriteFile(Root(), "misc", "notes.ln1", "6=not a language\n");    // file not named after its folder
    WriteFile(Root(), "ITALIANO", "ITALIANO.txt", "6=Salva\n");       // other extension
    WriteFile(Root(), "Deutsch", "Deutsch.ln1", "6=second copy\n");    // same language twice
    // A lower-case default name and an empty active name are both accepted.
    TlanguageMngr lm(Root(), "english", "", "ln1", "");

    // DEUTSCH is listed only once, even though two folders spell it.
    EXPECT_EQ(lm.LanguageList(), QStringList({"ENGLISH", "DEUTSCH", "FRENCH"}));
    // Every listed name loads, whatever the case of the name asked for or on disk.
    for (const QString &name : lm.LanguageList())
        EXPECT_TRUE(lm.SetActiveLanguage(name)) << name.toStdString();
    ASSERT_TRUE(lm.SetActiveLanguage("french"));
    EXPECT_EQ(lm.GetActiveLanguageName(), QStringLiteral("FRENCH"));
    EXPECT_EQ(lm.CaricaStringa("Save"), QStringLiteral("Enregistrer"));
    // "Deutsch" sorts before "deutsch": the first folder found gives the language.
    ASSERT_TRUE(lm.SetActiveLanguage("DEUTSCH"));
    EXPECT_EQ(lm.CaricaStringa("Save"), QStringLiteral("second copy"));
    // LanguageFilePath resolves any spelling of the name to the folder that was found first.
    EXPECT_TRUE(lm.LanguageFilePath("deutsch").endsWith("/Deutsch/Deutsch.ln1"));
}

TEST_F(LanguageFolder, ANameOnlySelectsAmongTheLanguagesFound)
{
    // A file reachable by joining the name into a path must not be loaded.
    WriteFile(Root(), "../outside", "outside.ln1", "6=outside\n");
    WriteFile(Root(), "misc", "notes.ln1", "6=notes\n");
    // Each name would reach a file if joined into a path, or names a folder whose file is not
    // named after it, or is empty. None of them is a listed language, so none loads, and code 6
    // keeps the English text.
    for (const char *name : {"../outside", "misc/notes", "MISC", "NOTES", "ENGLISH/../deutsch", ""}) {
        TlanguageMngr lm(Root(), "ENGLISH", name, "ln1", "");
        EXPECT_EQ(lm.CaricaStringa(6), QStringLiteral("Save")) << name;
        EXPECT_FALSE(lm.SetActiveLanguage(name)) << name;
    }
}

TEST_F(LanguageFolder, AFailedSwitchKeepsThePreviousTranslations)
{
    TlanguageMngr lm(Root(), "ENGLISH", "DEUTSCH", "ln1", "");
    EXPECT_FALSE(lm.SetActiveLanguage("KLINGON"));
    // A failed switch still records the requested name as the active one.
    EXPECT_EQ(lm.GetActiveLanguageName(), QStringLiteral("KLINGON"));
    // By code the empty active language falls back to English...
    EXPECT_EQ(lm.CaricaStringa(6), QStringLiteral("Save"));
    // ...while the dictionary keeps its translations until the next successful switch.
    EXPECT_EQ(lm.CaricaStringa("Save"), QStringLiteral("Speichern"));
    ASSERT_TRUE(lm.SetActiveLanguage("ENGLISH"));
    // A successful switch to the default language rebuilds the dictionary, so an English text now
    // maps to itself.
    EXPECT_EQ(lm.CaricaStringa("Save"), QStringLiteral("Save"));
}

TEST_F(LanguageFolder, AdditionalIdentifierSelectsItsOwnFiles)
{
    // With the identifier "pro", the files read are "<folder>_pro.<extension>". The plain files
    // are not read, so "Save" is unknown and comes back marked with '§'.
    WriteFile(Root(), "ENGLISH", "ENGLISH_pro.ln1", Utf8Bom("5=Open project\n"));
    WriteFile(Root(), "deutsch", "deutsch_pro.ln1", Utf8Bom("5=Projekt \xC3\xB6" "ffnen\n"));
    TlanguageMngr lm(Root(), "ENGLISH", "DEUTSCH", "ln1", "pro");
    EXPECT_EQ(lm.CaricaStringa("Open project"), QStringLiteral("Projekt \u00F6ffnen"));
    EXPECT_EQ(lm.CaricaStringa("Save"), QStringLiteral("\u00A7Save\u00A7"));
}
