/*
 * Tests three panel-text pieces: log records decoded from 16 bytes, the data mapper that reads
 * numbered panel texts from per-language ".lcd" files, and the screen-saver message read from XML.
 * Mapper tests build a throw-away language folder with TLanguageFolder, write only the files they
 * need, construct a TZrDataDefaultMapper for a language and panel configuration, and read texts by
 * id. The folder's destructor brings the shipped texts back, so each test leaves the global text
 * folder as it found it. Static mapper helpers are checked for the file suffix of a variant and
 * version and for the languages offered for download.
 */
#include "tests/family/zr_test_panel.h"

#include "family/family_settings.h"
#include "family/zr_configuration.h"
#include "family/zr_data_mapper.h"
#include "family/zr_log_entry.h"
#include "family/zr_screen_saver_msg.h"

#include "platform/byte_utils.h"
#include "platform/program_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace zrc;
using namespace zrc::test;
using halvec::Epanel_Variant;
using halvec::TVersionNumber;

namespace {

// A 16-byte record with its check byte; bytes not given are 0.
TZr640LogEntry Record(std::initializer_list<std::pair<int, uint8_t>> bytes)
{
    QByteArray raw(16, '\0');
    for (const auto &[pos, value] : bytes)
        raw[pos] = static_cast<char>(value);
    // The check byte is the 8-bit sum of bytes 0 to 14 and is written after them, so it covers the
    // caller's values; changing any byte afterwards makes the record fail its check.
    raw[15] = static_cast<char>(halvec::ByteSum8(raw.constData(), 15));
    return TZr640LogEntry("e", nullptr, 0, raw);
}

// A language folder of its own for one test; the shipped one comes back afterwards.
class TLanguageFolder
{
public:
    // Points the panel texts at the new, empty folder at once, so every mapper the test builds
    // reads only what Write puts there.
    TLanguageFolder() : FRoot(FDir.path() + "/language/") { SetPanelLanguageFolder(FRoot); }
    // Runs before the members are destroyed, so the shipped texts are back in place before the
    // temporary folder is deleted.
    ~TLanguageFolder() { UseShippedPanelTexts(); }

    const QString &Root() const { return FRoot; }
    QString Write(const QString &relative, const QByteArray &content) const
    {
        const QString path = FRoot + relative;
        // Parent folders are created first, since relative paths such as "ENGLISH/x.lcd" or
        // "../OUTSIDE/x.lcd" name folders that do not exist yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failed open is recorded as a test failure, but the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

private:
    // Declared before FRoot, so it is constructed first and its path is ready when the constructor
    // builds FRoot from it.
    QTemporaryDir FDir;
    QString FRoot;
};

std::string MapperError(const QString &language, Epanel_Variant variant)
{
    // Only constructing the mapper is exercised; an EProgramError gives back its message, and "no
    // error" tells the caller construction succeeded.
    try {
        TZrDataDefaultMapper mapper(language, TZRPanelConfigurationElement(variant, "1.0"));
    } catch (const halvec::EProgramError &e) {
        return e.message().toStdString();
    }
    return "no error";
}

} // namespace

TEST(ZRLogEntry, RecordThatFailsItsCheckRaises)
{
    // Incrementing the stored check byte breaks the sum, so each of the four readers must throw
    // "Entry not valid" instead of returning a value.
    TZr640LogEntry entry = Record({{0, 62}});
    entry.RawData[15] = static_cast<char>(entry.RawData.at(15) + 1);
    for (const auto &read : std::vector<std::function<void()>>{
             [&] { entry.Centrale(); }, [&] { entry.Classe(); }, [&] { entry.TimeTag(); }, [&] { entry.Zona(); }}) {
        try {
            read();
            ADD_FAILURE() << "no error";
        } catch (const halvec::EProgramError &e) {
            EXPECT_EQ(e.message(), "Entry not valid");
        }
    }
}

TEST(ZRLogEntry, FieldsOfTheRecord)
{
    // Only byte 3 is set; the raw class reads as 10 while the class enum is evcNONE.
    const TZr640LogEntry none = Record({{3, 0x53}});
    EXPECT_EQ(none.Classe(), halvec::E_LogEvtClass_Type::evcNONE);
    EXPECT_EQ(none.ClasseRaw(), 10);

    // Bytes 7 to 12 hold seconds, minutes, hours, day, month and two-digit year, so 5, 4, 3, 29,
    // 2, 24 give 03:04:05 on 29 February 2024; bytes 13 and 14 give the zone as 1 × 256 + 2 = 258.
    const TZr640LogEntry generic = Record({{0, 62}, {1, 255}, {2, 7}, {3, 0x2D}, {4, 0x2C}, {5, 9}, {6, 100},
                                           {7, 5}, {8, 4}, {9, 3}, {10, 29}, {11, 2}, {12, 24}, {13, 1}, {14, 2}});
    EXPECT_EQ(generic.Classe(), halvec::E_LogEvtClass_Type::evcGENERICO);
    EXPECT_EQ(generic.CodiceEvento(), 1324);
    EXPECT_EQ(generic.Centrale(), 62);
    EXPECT_EQ(generic.Loop(), 255);
    EXPECT_EQ(generic.Address(), 7);
    EXPECT_EQ(generic.OriginatorType(), halvec::E_LogEvtSource_Type::evsNETWORK);
    EXPECT_EQ(generic.Modo(), 9);
    EXPECT_EQ(generic.Soglia(), 100);
    EXPECT_EQ(generic.Zona(), 258);
    EXPECT_EQ(generic.TimeTag(), QDateTime(QDate(2024, 2, 29), QTime(3, 4, 5), Qt::UTC));

    // Day 31 in month 2 is no date, and the time tag then falls back to midnight on 1 January
    // 1900.
    EXPECT_EQ(Record({{10, 31}, {11, 2}}).TimeTag(), QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC));
    // Raw source 16 maps to evsNONE, while 4 and 17 map to named sources.
    EXPECT_EQ(LogSourceFromRaw(4), halvec::E_LogEvtSource_Type::evsNETWORK);
    EXPECT_EQ(LogSourceFromRaw(17), halvec::E_LogEvtSource_Type::evsRELAY_FIRE);
    EXPECT_EQ(LogSourceFromRaw(16), halvec::E_LogEvtSource_Type::evsNONE);
}

TEST(ZRDataMapper, TextsLoseTheirTerminator)
{
    TLanguageFolder folder;
    // Each line is a five-digit id, "=", the text and a terminator, either "|" or "~".
    folder.Write("ENGLISH/ENGLISH_ZR652-1_14_15_0.lcd", "00001=English|\r\n00020=  Two words  ~\r\n00030=|\r\n");
    // The configuration says 1.12, yet the mapper must open the file suffixed ZR652-1_14_15_0, the
    // only one written.
    TZrDataDefaultMapper mapper("ENGLISH", TZRPanelConfigurationElement(Epanel_Variant::pvZR652L, "1.12"));
    EXPECT_EQ(mapper.CaricaStringaPannello(1), "English");
    EXPECT_EQ(mapper.CaricaStringaPannello(20), "Two words");
    // The untrimmed text keeps its leading spaces and its length of 14: the "~" becomes a space
    // rather than being dropped.
    EXPECT_EQ(mapper.CaricaStringaPannelloNoTrim(20), "  Two words   ");
    // An entry holding only the terminator gives an empty text.
    EXPECT_EQ(mapper.CaricaStringaPannello(30), "");
    // An id missing from the file gives a marker text naming the id, trimmed or not, instead of an
    // error.
    EXPECT_EQ(mapper.CaricaStringaPannello(31), "$STRING NOT PRESENT IN LCD FILE #31$");
    EXPECT_EQ(mapper.CaricaStringaPannelloNoTrim(31), "$STRING NOT PRESENT IN LCD FILE #31$");
}

TEST(ZRDataMapper, FileIsNamedAfterTheNewestManagedFirmwareOfTheVariant)
{
    TLanguageFolder folder;
    // Each file's only text is its own suffix, so reading id 1 shows which file a variant's mapper
    // opened.
    for (const char *name : {"ZR652-1_14_15_0", "ZR674-1_3_4_0", "ZR640-1_0_0_0", "ZR687UL-1_0_0_0"})
        folder.Write(QString("ENGLISH/ENGLISH_%1.lcd").arg(name), QByteArray("00001=") + name + "|\r\n");
    // With version "1.0" each variant must open one fixed file; ZR648 shares the ZR640 file.
    const std::pair<Epanel_Variant, const char *> cases[] = {
        {Epanel_Variant::pvZR652H, "ZR652-1_14_15_0"},
        {Epanel_Variant::pvZR674H, "ZR674-1_3_4_0"},
        {Epanel_Variant::pvZR648, "ZR640-1_0_0_0"},
        {Epanel_Variant::pvZR687UL, "ZR687UL-1_0_0_0"},
    };
    for (const auto &[variant, expected] : cases) {
        TZrDataDefaultMapper mapper("ENGLISH", TZRPanelConfigurationElement(variant, "1.0"));
        EXPECT_EQ(mapper.CaricaStringaPannello(1), expected);
    }
}

TEST(ZRDataMapper, MissingFileOrVariantGivesTheError)
{
    TLanguageFolder folder;
    // The ENGLISH folder exists but holds no ".lcd" file, so neither the requested ITALIANO texts
    // nor the ENGLISH ones can be found.
    folder.Write("ENGLISH/ENGLISH.ln1", "1=x\r\n");
    const QString english = folder.Root() + "ENGLISH/ENGLISH_ZR674-1_3_4_0.lcd";
    // The message names the requested language but carries the path of the English file for the
    // variant.
    EXPECT_EQ(MapperError("ITALIANO", Epanel_Variant::pvZR674H),
              "Error: unable to create default data mapper for language ITALIANO[" + english.toStdString() + "]");
    // pvNONE gives a message of its own that names no file.
    EXPECT_EQ(MapperError("ENGLISH", Epanel_Variant::pvNONE),
              "Error: unable to create default data mapper for NONE Panel Variant");
}

TEST(ZRDataMapper, LanguageNameOnlyChoosesAmongTheFolders)
{
    TLanguageFolder folder;
    const char *file = "ZR652-1_14_15_0.lcd";
    folder.Write(QString("ENGLISH/ENGLISH_") + file, "00001=English|\r\n");
    folder.Write(QString("DEUTSCH/DEUTSCH_") + file, "00001=Deutsch|\r\n");
    // Files beside and above the language folder that a name built into a path would reach.
    folder.Write(QString("../OUTSIDE/OUTSIDE_") + file, "00001=Outside|\r\n");
    folder.Write(QString("../OUTSIDE_") + file, "00001=Outside|\r\n");
    const TZRPanelConfigurationElement configuration(Epanel_Variant::pvZR652H, "1.14.15");
    // Names are matched against the folders under the root regardless of case; names that step
    // outside it, are empty or are absolute must give the ENGLISH texts, never the OUTSIDE files.
    const std::pair<const char *, const char *> cases[] = {
        {"DEUTSCH", "Deutsch"},     {"deutsch", "Deutsch"}, {"../OUTSIDE", "English"},
        {"ENGLISH/..", "English"}, {"", "English"},        {"/tmp", "English"},
    };
    for (const auto &[language, text] : cases) {
        TZrDataDefaultMapper mapper(language, configuration);
        EXPECT_EQ(mapper.CaricaStringaPannello(1), text) << language;
        // Whatever name was asked for, the opened file must lie under the root and have no ".." in
        // its path.
        EXPECT_TRUE(mapper.FileName().startsWith(folder.Root())) << language;
        EXPECT_FALSE(mapper.FileName().contains("..")) << language;
    }
}

TEST(ZRDataMapper, LanguageFileSuffixOfAConfiguration)
{
    struct Case
    {
        Epanel_Variant variant;
        const char *version;
        const char *suffix;
    };
    // In these cases the suffix never names a version above the configured one (1.14.9 on ZR652-L
    // gives 1_14_5_0, 1.3.2 on ZR674-H gives 1_3_0_0), a fourth version part is dropped, and an
    // empty suffix (ZR652-H at 1.14.3, ZR652-UL, ZR643) means no file fits.
    const Case cases[] = {
        {Epanel_Variant::pvZR652L, "1.14.9", "ZR652-1_14_5_0"},
        {Epanel_Variant::pvZR652L, "1.12.3", "ZR652-1_12_0_0"},
        {Epanel_Variant::pvZR652H, "1.14.15.7", "ZR652-1_14_15_0"},
        {Epanel_Variant::pvZR652H, "1.14.3", ""},
        {Epanel_Variant::pvZR687H, "1.3.4", "ZR687-1_3_0_0"},
        {Epanel_Variant::pvZR674H, "1.3.4", "ZR674-1_3_4_0"},
        {Epanel_Variant::pvZR674H, "1.3.2", "ZR674-1_3_0_0"},
        {Epanel_Variant::pvZR652UL, "1.14.15", ""},
        {Epanel_Variant::pvZR643, "1.0", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TZrDataDefaultMapper::GetPanelLanguageFilesSuffix(c.variant, TVersionNumber(c.version)), c.suffix)
            << c.version;
}

TEST(ZRDataMapper, LanguagesToDownloadNeedBothFiles)
{
    TLanguageFolder folder;
    // Only ENGLISH and ITALIANO have both a ".lcd" and a ".bin" for the suffix ZR652-1_14_5_0 that
    // 1.14.7 selects; the lower- or mixed-case ".bin" prefixes and ITALIANO's "_a" tail still
    // count, while FRANCAIS lacks its ".bin" and SVENSKA's pair has another suffix.
    folder.Write("ENGLISH/ENGLISH_ZR652-1_14_5_0.lcd", "");
    folder.Write("ENGLISH/english_ZR652-1_14_5_0.bin", "");
    folder.Write("FRANCAIS/FRANCAIS_ZR652-1_14_5_0.lcd", "");
    folder.Write("ITALIANO/ITALIANO_ZR652-1_14_5_0_a.lcd", "");
    folder.Write("ITALIANO/Italiano_ZR652-1_14_5_0.bin", "");
    folder.Write("SVENSKA/SVENSKA_ZR652-1_13_0_0.lcd", "");
    folder.Write("SVENSKA/SVENSKA_ZR652-1_13_0_0.bin", "");
    EXPECT_EQ(TZrDataDefaultMapper::GetAvailableLanguagesToDownload(Epanel_Variant::pvZR652L, TVersionNumber("1.14.7")),
              (QStringList{"ENGLISH", "ITALIANO"}));
    // ZR652-UL has no suffix, so no language is offered.
    EXPECT_TRUE(TZrDataDefaultMapper::GetAvailableLanguagesToDownload(Epanel_Variant::pvZR652UL, TVersionNumber("1.14"))
                    .isEmpty());
}

TEST(ZRDataMapper, ShippedTextsServeEveryVariantOnAFreshInstall)
{
    // Needs the real files, not a temporary folder.
    UseShippedPanelTexts();
    std::vector<Epanel_Variant> variants;
    for (const auto &row : ManagedConfigurations().Items())
        variants.push_back(row->PanelVariant());
    // Raw values 1 to 11 are cast directly, so variants with no managed configuration are checked
    // too.
    for (int v = 1; v <= 11; ++v)
        variants.push_back(static_cast<Epanel_Variant>(v));
    for (const Epanel_Variant variant : variants) {
        SCOPED_TRACE(int(variant));
        const TZrDataDefaultMapper mapper("ENGLISH", TZRPanelConfigurationElement(variant, "1.0"));
        EXPECT_EQ(mapper.CaricaStringaPannello(kLcdTextLanguageName), "English");
        EXPECT_FALSE(mapper.CaricaStringaPannello(kLcdTextDefaultLabel).isEmpty());
        EXPECT_FALSE(mapper.CaricaStringaPannello(kLcdTextDefaultLabel).startsWith("$"));
        for (int line = 0; line < 4; ++line) {
            const int first = kLcdTextFirstScreenSaverLine + 3 * line;
            EXPECT_EQ(mapper.CaricaStringaPannelloNoTrim(first).size(), 41) << first;
            EXPECT_GE(mapper.CaricaStringaPannelloNoTrim(first + 1).size(), 22) << first + 1;
        }
    }
}

TEST(ZRScreenSaverMsg, MoreLinesThanTheMessageHasLoadNone)
{
    // Built for 2 lines of 40 and 20 characters.
    TScreenSaverMsg message("ScreenSaverMessage", nullptr, 2, 40, 20);
    pugi::xml_document doc;
    // Three line elements exceed the 2 lines the XML declares, so none is loaded, not even the
    // first.
    message.FromXmlNode(Parse(doc, R"(<m nLines="2"><line main="A" xtra="a" fx="1"/><line main="B"/><line main="C"/></m>)"));
    EXPECT_TRUE(message.Lines[0].MainLine.isEmpty());
    EXPECT_TRUE(message.Lines[1].MainLine.isEmpty());

    pugi::xml_document fits;
    // Without nLines the single line element fits and loads; fx 2 reads back as blink.
    message.FromXmlNode(Parse(fits, R"(<m><line main="A" xtra="a" fx="2"/></m>)"));
    EXPECT_EQ(message.Lines[0].MainLine, "A");
    EXPECT_EQ(message.Lines[0].ExtraLine, "a");
    EXPECT_EQ(message.Lines[0].Effects, halvec::ELineFX_Type::lfxBLINK);
    // Every line the message holds is written, the unloaded second one with empty texts and fx 0.
    EXPECT_EQ(XmlOf(message, "m"),
              R"(<m name="ScreenSaverMessage" dt="TScreenSaverMsg" nLines="2" nChrsMainLine="40" nChrsXtraLine="20"><line main="A" xtra="a" fx="2"/><line main="" xtra="" fx="0"/></m>)");
}

TEST(ZRScreenSaverMsg, FileCannotWidenTheMessage)
{
    TScreenSaverMsg message("ScreenSaverMessage", nullptr, 4, 40, 20);
    pugi::xml_document doc;
    // Sizes above the built ones are not taken: 900 lines stays 4, 4000 characters stays 40, and
    // -3 becomes 0.
    message.FromXmlNode(Parse(doc, R"(<m nLines="900" nChrsMainLine="4000" nChrsXtraLine="-3"/>)"));
    EXPECT_EQ(message.num_lines, 4);
    EXPECT_EQ(message.num_char_Main_line, 40);
    EXPECT_EQ(message.num_char_Extra_line, 0);
    pugi::xml_document fewer;
    // Smaller sizes are taken, yet Lines keeps its 4 entries.
    message.FromXmlNode(Parse(fewer, R"(<m nLines="2" nChrsMainLine="16" nChrsXtraLine="8"/>)"));
    EXPECT_EQ(message.num_lines, 2);
    EXPECT_EQ(message.num_char_Main_line, 16);
    EXPECT_EQ(message.Lines.size(), 4u);
}
