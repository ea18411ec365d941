/*
 * Tests the application core end to end on real files. Each test points HOME and the XDG folders
 * into a temporary folder and writes the ini, wire database or price list it needs. It then
 * creates the core singleton with StartCore and checks what the core loaded, saved, set aside or
 * reported. Create hands back any instance already made, so a test that rewrites the ini between
 * starts releases the core first. Installations and panels come from TZRStuffFactory after the
 * core is up, which is how the configured country, board code, software mode and language are seen
 * to reach them.
 */
#include "tests/family/panel_test_util.h"

#include "family/application_core.h"
#include "family/codecs/options_page_codec.h"
#include "family/codecs/programming_pages.h"
#include "family/family_settings.h"
#include "family/files/zr652_prog_file.h"
#include "family/exchange/mm_error_code.h"
#include "family/exchange/poll_verdict.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_pstn_communicator.h"

#include "platform/byte_utils.h"
#include "platform/link/polling_thread.h"
#include "platform/model/log_entry.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <clocale>
#include <thread>

namespace zrc::test {
namespace {

using halvec::EpanelNet_Type;
using halvec::Epanel_Variant;

// A program folder and the user's folders in a temporary folder: the executable's folder
// holds the shipped language folders (and, when asked, the sample data files), and the data
// and settings folders start empty. The core is released at the end.
class ApplicationCore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT here ends SetUp early, so FSaved may hold fewer than three entries and
        // TearDown restores only those.
        ASSERT_TRUE(FDir.isValid());
        // Each variable's value and whether it was set at all are kept, so TearDown can unset a
        // variable that was absent instead of leaving it set to an empty value.
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            FSaved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        // Folders the core finds through these variables land under the temporary folder, which is
        // where DataFile and WriteIni look.
        qputenv("HOME", Path("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
        qputenv("XDG_DATA_HOME", Path("data").toUtf8());
        // The program folder is bin, the directory of the bin/zrc executable path that StartCore
        // gives the configuration.
        QDir().mkpath(Path("bin/language"));
        // A link rather than a copy makes the shipped English texts available without duplicating
        // them; the language test adds its own folder beside it.
        ASSERT_TRUE(QFile::link(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/ENGLISH"), Path("bin/language/ENGLISH")));
    }
    void TearDown() override
    {
        // The raw pointer is cleared first so nothing refers to the core once Release has
        // destroyed it.
        FCore = nullptr;
        // The core keeps a reference to the configuration (OneInstance checks that AppData is
        // FConfig), so it must go before FConfig is reset.
        TZRCCore::Release();
        FConfig.reset();
        for (const Saved &s : FSaved) {
            if (s.wasSet)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }

    // Joins with '/' whatever the platform; Qt accepts that separator everywhere.
    QString Path(const QString &relative) const { return FDir.path() + QLatin1Char('/') + relative; }
    // The user data folder under XDG_DATA_HOME, where the wire database and price list are read
    // and saved.
    QString DataFile(const QString &name) const { return Path("data/Zirvander/Zirvander_Console/") + name; }

    // Creates any missing parent folders first; an ASSERT failure here only leaves this helper,
    // not the calling test.
    static void Write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // an empty expectation.
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The ini under XDG_CONFIG_HOME that the core reads when it is created; write it before
    // StartCore.
    void WriteIni(const QByteArray &text) { Write(Path("config/Zirvander/Zirvander_Console/zrc.ini"), text); }
    // Puts the two sample files in the program's data folder, the source a first run seeds missing
    // data files from.
    void ShipSampleData()
    {
        QDir().mkpath(Path("bin/data"));
        for (const char *name : {"dbw.zrcw", "pl.zrpl"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZRC_SOURCE_DIR "/resources/data/") + QString::fromLatin1(name),
                                    Path("bin/data/") + QString::fromLatin1(name)));
    }

    // A fresh configuration each time, so settings changed by a released core do not carry into
    // the next start.
    TZRCCore &StartCore()
    {
        FConfig = std::make_unique<halvec::TApplicationConfiguration>(Path("bin/zrc"), QStringLiteral("2.1.0"));
        FCore = &TZRCCore::Create(*FConfig);
        return *FCore;
    }

    // One saved environment variable: its name, its value and whether it was set.
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir FDir;
    std::vector<Saved> FSaved;
    // Owned here and outlives the core that refers to it; see TearDown.
    std::unique_ptr<halvec::TApplicationConfiguration> FConfig;
    // Non-owning; the core belongs to the TZRCCore singleton.
    TZRCCore *FCore = nullptr;
    // The core sets the program-wide settings from its configuration; put them back afterwards.
    TPanelEnvironment FEnvironment;
};

// Builds a wire database in the ZRCW format with a fixed 1.5 section; for example {{"A", 18.1}}
// gives one wire element with name "A" and res "18.1".
QString WireDbText(std::initializer_list<std::pair<const char *, double>> wires)
{
    QString text = QStringLiteral("<ZRCW SwVersion=\"1\" SwLocalization=\"0\">");
    for (const auto &[name, res] : wires)
        text += QStringLiteral("<wire name=\"%1\" res=\"%2\" sec=\"1.5\"/>").arg(QString::fromLatin1(name)).arg(res);
    return text + QStringLiteral("</ZRCW>");
}

TEST_F(ApplicationCore, OneInstance)
{
    TZRCCore &core = StartCore();
    halvec::TApplicationConfiguration other(Path("bin/other"), QStringLiteral("9.0.0"));
    // A second Create with another configuration returns the first core and leaves its
    // configuration in place.
    EXPECT_EQ(&TZRCCore::Create(other), &core);
    EXPECT_EQ(TZRCCore::Instance(), &core);
    EXPECT_EQ(&core.AppData(), FConfig.get());
    EXPECT_EQ(core.CurrentInstallation(), nullptr);
    EXPECT_EQ(core.CurrentInstallIdx(), -1);
    EXPECT_FALSE(core.FlagBusy());
    // The versions of a ZR674H the program can manage, in ascending order.
    EXPECT_EQ(core.CreateManageablePanelVersionsList(Epanel_Variant::pvZR674H),
              QStringList({"01.01.00", "01.02.00", "01.03.00", "01.03.04"}));
    FCore = nullptr;
    // After Release, Instance reports no core, so a later Create builds a new one.
    TZRCCore::Release();
    EXPECT_EQ(TZRCCore::Instance(), nullptr);
}

TEST_F(ApplicationCore, FirstRunSeedsTheSampleDataAndAMissingFileMeansAnEmptyList)
{
    {
        TZRCCore &core = StartCore();
        // No data files and no samples in the program folder: both lists start empty without an
        // error.
        EXPECT_TRUE(core.WireDb().empty());
        EXPECT_TRUE(core.PriceList().empty());
        FCore = nullptr;
        TZRCCore::Release();
    }
    // The empty list was saved at exit; a first run only seeds what is missing.
    QFile::remove(DataFile("dbw.zrcw"));
    // Only the wire database is missing now, so the samples seed it; the test then expects the
    // eight wires of the sample.
    ShipSampleData();
    WriteIni("[Locale]\nCountry=380\n");
    TZRCCore &core = StartCore();
    // Country 380 in the ini selects the Italy section of the sample price list, dated 15 January
    // 2025.
    EXPECT_EQ(core.WireDb().size(), 8u);
    EXPECT_EQ(core.PriceListCountry(), "Italy");
    EXPECT_EQ(core.PriceListDate(), QDate(2025, 1, 15));
    ASSERT_FALSE(core.PriceList().empty());
    // Every product id the bill of materials asks for is sold.
    for (int32_t id : {1, 3, 4, 5, 7, 10, 11, 12, 20, 21, 22, 30, 100, 130, 218, 500, 503}) {
        // Matched by swelid, the product id each price-list item carries.
        const bool found = std::any_of(core.PriceList().begin(), core.PriceList().end(),
                                       [id](const auto &item) { return item->data.swelid == id; });
        EXPECT_TRUE(found) << id;
    }
}

TEST_F(ApplicationCore, BestWireForAResistance)
{
    Write(DataFile("dbw.zrcw"), WireDbText({{"A", 18.1}, {"B", 12.1}, {"C", 21.0}, {"D", 18.1}}).toUtf8());
    TZRCCore &core = StartCore();
    ASSERT_EQ(core.WireDb().size(), 4u);
    // The cases show the choice: 20.0 gives A (18.1), not C (21.0) even though C is nearer, so the
    // best wire has the highest resistance at or below the value asked. A comes before D at the
    // same 18.1, so the first in the list wins a tie.
    EXPECT_EQ(core.GetBestWireinDbForResValue(20.0), core.WireDb()[0].get());
    EXPECT_EQ(core.GetBestWireinDbForResValue(12.1), core.WireDb()[1].get());
    // No wire has 10.0 or less, so there is no best wire.
    EXPECT_EQ(core.GetBestWireinDbForResValue(10.0), nullptr);
}

TEST_F(ApplicationCore, PriceListMarkets)
{
    struct Case
    {
        const char *markets;
        int32_t configured;
        const char *country;
        size_t items;
    };
    // With 724 configured and "380,724," defined, Spain is chosen. A code not defined, or a list
    // missing its trailing comma, falls back to INTERNATIONAL. Item counts follow the items' own
    // mkts: two items list 380, one lists 724, one lists 1000.
    const Case cases[] = {
        {"380,724,", 724, "Spain", 1},
        {"380,724,", 250, "INTERNATIONAL", 1},
        {"380,724", 724, "INTERNATIONAL", 1},
        {"380,x,", 380, "Italy", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.markets);
        // The date attributes give day 2, month 3, year 2024, read back as QDate(2024, 3, 2).
        Write(DataFile("pl.zrpl"), QStringLiteral("<pl date_d=\"2\" date_m=\"3\" date_y=\"2024\" defined_mkts=\"%1\">"
                                                  "<p code=\"A\"><swelid>1</swelid><mkts>380,724</mkts></p>"
                                                  "<p code=\"B\"><swelid>2</swelid><mkts>1000,380</mkts></p>"
                                                  "<p code=\"C\"><swelid>3</swelid><mkts>826</mkts></p></pl>")
                                       .arg(QString::fromLatin1(c.markets))
                                       .toUtf8());
        // Created directly rather than by StartCore, so the country can be set before the core
        // reads it.
        FConfig = std::make_unique<halvec::TApplicationConfiguration>(Path("bin/zrc"), QStringLiteral("2.1.0"));
        // Set in the configuration object, not the ini.
        FConfig->config.Iso3166CountryCode = c.configured;
        TZRCCore &core = TZRCCore::Create(*FConfig);
        EXPECT_EQ(core.PriceListCountry(), c.country);
        EXPECT_EQ(core.PriceList().size(), c.items);
        EXPECT_EQ(core.PriceListMkts(), c.markets);
        EXPECT_EQ(core.PriceListDate(), QDate(2024, 3, 2));
        // Flushing empties the list and leaves the date invalid.
        core.FlushPriceList();
        EXPECT_TRUE(core.PriceList().empty());
        EXPECT_FALSE(core.PriceListDate().isValid());
        // Released each round so the next Create loads the rewritten file with the next country.
        TZRCCore::Release();
    }
}

// A bill of materials outlives the price list it was built with: reloading or emptying the list
// leaves every line showing what it showed.
TEST_F(ApplicationCore, QuotationLinesKeepTheirItemsWhenThePriceListIsReloaded)
{
    // A one-item list whose code and description show which list a quotation line took its item
    // from.
    const auto priceList = [](const char *code, const char *description) {
        return QStringLiteral("<pl defined_mkts=\"1000,\"><p code=\"%1\" description=\"%2\"><swelid>4</swelid>"
                              "<mkts>1000</mkts></p></pl>")
            .arg(QString::fromLatin1(code), QString::fromLatin1(description))
            .toUtf8();
    };
    Write(DataFile("pl.zrpl"), priceList("ZC-P652H", "ZR652 panel, first list"));
    TZRCCore &core = StartCore();
    std::unique_ptr<TZRInstallation> installation =
        TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvZR652H, "1.14.15"));
    TZRQuotationFormData &form = installation->QuotationFormData();
    // Built while the first list is loaded, so the panel line takes its item from it.
    form.CreateQuotationList();
    ASSERT_FALSE(form.ListForQuotation().empty());
    // A reference into the form, read again after each flush to see whether the line kept its own
    // copy of the item.
    const TQuotFormElement &panelLine = *form.ListForQuotation().front();
    ASSERT_EQ(panelLine.ProductsListElements.size(), 1u);

    // The reloaded round runs first, so when the loop ends the list has been flushed and not
    // reloaded.
    for (const bool reload : {true, false}) {
        SCOPED_TRACE(reload ? "reloaded" : "emptied");
        // Flushing discards every item of the loaded list; a line that pointed into it would show
        // the new or missing item.
        core.FlushPriceList();
        if (reload) {
            Write(DataFile("pl.zrpl"), priceList("ZC-OTHER", "another panel, second list"));
            core.LoadPriceList();
            ASSERT_EQ(core.PriceList().size(), 1u);
        }
        // The line still shows the first list's code and description, so it holds its own copy of
        // the item.
        EXPECT_EQ(panelLine.ProductsListElements[0].Code, QStringLiteral("ZC-P652H"));
        EXPECT_EQ(panelLine.ProductsListElements[0].Description, QStringLiteral("ZR652 panel, first list"));
    }
    // Building the list again takes the items of the list now loaded.
    form.CreateQuotationList();
    // The list is empty at this point (the last round only flushed), so the rebuilt panel line has
    // no items.
    EXPECT_TRUE(form.ListForQuotation().front()->ProductsListElements.empty());
}

TEST_F(ApplicationCore, AnUnreadableDataFileNamesItselfAndChangesNothing)
{
    // One good wire loaded at start, then two bad files for LoadWireDB.
    Write(DataFile("dbw.zrcw"), WireDbText({{"A", 18.1}}).toUtf8());
    TZRCCore &core = StartCore();
    ASSERT_EQ(core.WireDb().size(), 1u);
    // Cut off inside an attribute value, so the text cannot be parsed.
    Write(DataFile("dbw.zrcw"), "<ZRCW><wire name=\"B\" res=\"");
    const QString parseError = ErrorOf([&] { core.LoadWireDB(); });
    EXPECT_TRUE(parseError.contains(QStringLiteral("dbw.zrcw"))) << parseError.toStdString();
    // Well-formed, but "12,3x" is not a number; the error names the attribute as well as the file.
    Write(DataFile("dbw.zrcw"), "<ZRCW><wire name=\"B\" res=\"12,3x\"/></ZRCW>");
    const QString valueError = ErrorOf([&] { core.LoadWireDB(); });
    EXPECT_TRUE(valueError.contains(QStringLiteral("dbw.zrcw"))) << valueError.toStdString();
    EXPECT_TRUE(valueError.contains(QStringLiteral("res"))) << valueError.toStdString();
    // Neither failed load replaced the wires already loaded.
    ASSERT_EQ(core.WireDb().size(), 1u);
    EXPECT_EQ(core.WireDb()[0]->name(), "A");
}

TEST_F(ApplicationCore, ADataFileThatCannotBeReadIsSetAsideAndTheProgramStartsWithTheSample)
{
    // What an earlier version saved after importing a legacy record of no number.
    const QByteArray damagedWires = WireDbText({{"A", 18.1}}).toUtf8().replace("18.1", "nan");
    // A price list cut off in the middle of an element.
    const QByteArray damagedPrices = "<ZRPL date_d=\"1\"><item";
    ShipSampleData();
    Write(DataFile("dbw.zrcw"), damagedWires);
    Write(DataFile("pl.zrpl"), damagedPrices);
    WriteIni("[Locale]\nCountry=380\n");
    // Both data files fail to load at start, so the core sets each aside and falls back to the
    // shipped samples.
    TZRCCore &core = StartCore();
    // Started with the program's samples, each file kept whole beside them.
    EXPECT_EQ(core.WireDb().size(), 8u);
    EXPECT_FALSE(core.PriceList().empty());
    // The damaged files are renamed with a .damaged suffix and their bytes kept unchanged.
    EXPECT_EQ(Read(DataFile("dbw.zrcw.damaged")), damagedWires);
    EXPECT_EQ(Read(DataFile("pl.zrpl.damaged")), damagedPrices);
    // Each failure is reported to the user in a dialog, the wire database first.
    const std::vector<halvec::TMessageDialogRequest> &told = FEnvironment.Prompt.Dialogs();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[0].Text.contains(QStringLiteral("dbw.zrcw\"")) && told[0].Text.contains(QStringLiteral("\"res\"")))
        << told[0].Text.toStdString();
    EXPECT_TRUE(told[0].Text.contains(QDir::toNativeSeparators(DataFile("dbw.zrcw.damaged"))))
        << told[0].Text.toStdString();
    // A 0xA7 character in the text would mean the message fell back to a placeholder for a text
    // the language file lacks.
    EXPECT_FALSE(told[0].Text.contains(QChar(0xA7))) << "a text missing from the language file";
    EXPECT_TRUE(told[1].Text.contains(QStringLiteral("pl.zrpl"))) << told[1].Text.toStdString();

    // Damaged again: a second copy is kept beside the first, which stays as it was.
    FCore = nullptr;
    TZRCCore::Release();
    // Damaged again after the first copy was set aside; the new copy gets the name .damaged2 and
    // .damaged is left untouched.
    Write(DataFile("dbw.zrcw"), "<ZRCW");
    EXPECT_EQ(StartCore().WireDb().size(), 8u);
    EXPECT_EQ(Read(DataFile("dbw.zrcw.damaged")), damagedWires);
    EXPECT_EQ(Read(DataFile("dbw.zrcw.damaged2")), QByteArray("<ZRCW"));
}

TEST_F(ApplicationCore, AnEmptyWireDatabaseIsSavedEmpty)
{
    Write(DataFile("dbw.zrcw"), WireDbText({{"A", 18.1}, {"B", 12.1}}).toUtf8());
    TZRCCore &core = StartCore();
    // Every wire is removed directly through the list the core hands out.
    core.WireDb().clear();
    // Save and load go through the file, so the empty result below is what was written.
    core.SaveWireDB();
    core.LoadWireDB();
    EXPECT_TRUE(core.WireDb().empty());
    FCore = nullptr;
    TZRCCore::Release();
    // Deleted wires do not come back at the next start either.
    EXPECT_TRUE(StartCore().WireDb().empty());
}

TEST_F(ApplicationCore, NumbersAreWrittenWithAPointWhateverTheLocale)
{
    // The Qt default locale and the C numeric locale are both switched, since either could put a
    // comma in a written number.
    const QLocale oldLocale;
    // Copied into a std::string because the pointer setlocale returns may be overwritten by the
    // next setlocale call.
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    TZRCCore &core = StartCore();
    auto wire = std::make_unique<halvec::TWire>(QStringLiteral("Thin"));
    wire->SetResistance_Ohm_per_Km(18.25);
    wire->SetSection_mm(0.75);
    // The wire is added to the core's list, so SaveWireDB writes it out.
    core.WireDb().push_back(std::move(wire));
    core.SaveWireDB();
    std::unique_ptr<TZRInstallation> installation =
        TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvZR652L, "1.14.15"));
    installation->PanelByIdx(0)->SetAuxAlarmLoad_mA(512.5);
    // Serialised while the German locale is still in force; it is read back after the locales are
    // restored.
    const std::string saved = InstallationXml(*installation);
    // Restored before any assertion, so a failure here does not leave the German locale for later
    // tests.
    QLocale::setDefault(oldLocale);
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());

    // Expected text: res="18.25" and sec="0.75", with a point and no comma.
    const QByteArray written = Read(DataFile("dbw.zrcw"));
    EXPECT_TRUE(written.contains("res=\"18.25\"")) << written.constData();
    EXPECT_TRUE(written.contains("sec=\"0.75\"")) << written.constData();
    core.LoadWireDB();
    EXPECT_DOUBLE_EQ(core.WireDb()[0]->Resistance_Ohm_per_Km(), 18.25);
    // The installation written under the German locale reopens with 512.5 mA, so its numbers were
    // also written with a point.
    const std::unique_ptr<TZRInstallation> reopened = ReloadInstallation(saved);
    EXPECT_DOUBLE_EQ(reopened->PanelByIdx(0)->AuxAlarmLoad_mA(), 512.5);
}

TEST_F(ApplicationCore, LegacyWireImportAppends)
{
    Write(DataFile("dbw.zrcw"), WireDbText({{"A", 18.1}}).toUtf8());
    TZRCCore &core = StartCore();
    halvec::tipo_Wire_LegacyZR640 record;
    record.Descrizione = "Old cable";
    record.Resistance = 9.5;
    record.Section = 2.5;
    // One whole legacy record followed by the first 40 bytes of another; the import takes the
    // count of wires from 1 to 3.
    Write(Path("old.dbw"), record.ToBytes() + record.ToBytes().left(40));
    core.ImportLegacyWireDB(Path("old.dbw"));
    ASSERT_EQ(core.WireDb().size(), 3u);
    EXPECT_EQ(core.WireDb()[1]->name(), "Old cable");
    EXPECT_DOUBLE_EQ(core.WireDb()[1]->Resistance_Ohm_per_Km(), 9.5);
    // A file that does not exist adds nothing and raises no error, since the call is not wrapped
    // in ErrorOf.
    core.ImportLegacyWireDB(Path("missing.dbw"));
    EXPECT_EQ(core.WireDb().size(), 3u);

    // A resistance or section of no number is refused with the record's name; the records
    // before it stay, and what is saved reads back at the next start.
    for (const auto &[resistance, section] : {std::pair{std::nan(""), 1.5}, std::pair{9.5, HUGE_VAL},
                                              std::pair{-HUGE_VAL, 1.5}}) {
        // The loop tries a NaN resistance, an infinite section and a negative infinite resistance,
        // each after one good record.
        halvec::tipo_Wire_LegacyZR640 bad;
        bad.Descrizione = "Bad cable";
        bad.Resistance = resistance;
        bad.Section = section;
        // The good record is written before the bad one in the same file.
        Write(Path("bad.dbw"), record.ToBytes() + bad.ToBytes());
        const QString error = ErrorOf([&] { core.ImportLegacyWireDB(Path("bad.dbw")); });
        EXPECT_TRUE(error.contains(QStringLiteral("bad.dbw")) && error.contains(QStringLiteral("Bad cable")))
            << error.toStdString();
        // The last wire in the list is still a good "Old cable" record; no wire of the bad record
        // was added.
        EXPECT_EQ(core.WireDb().back()->name(), "Old cable");
    }
    // Only finite values reached the list, so the saved file loads again without an error.
    core.SaveWireDB();
    EXPECT_NO_THROW(core.LoadWireDB());
}

TEST_F(ApplicationCore, TheConfiguredCountryReachesNewPanels)
{
    // The ini's country 528 becomes the market area of every installation the factory makes
    // afterwards.
    WriteIni("[Locale]\nCountry=528\n");
    StartCore();
    std::unique_ptr<TZRInstallation> installation =
        TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvZR652L, "1.14.15"));
    const TZRPanel &panel = *installation->PanelByIdx(0);
    // The market area also decides the output's silenceable default and the sounder tone checked
    // below.
    EXPECT_EQ(installation->MarketAreaCode(), 528);
    EXPECT_FALSE(panel.Output(1)->Silenceable);
    EXPECT_EQ(panel.Options()->CantaraSndAlarm.Tone, halvec::ECantaraTone_Type::stDUTCH_SLOW_WHOOP);
}

TEST_F(ApplicationCore, TheConfiguredBoardCodeReachesNewPanels)
{
    // The ini's IP board code is copied into both the IP communicator and the TCP channel the
    // console uses.
    WriteIni("[Comms]\nIpBoardCode=4321\n");
    StartCore();
    std::unique_ptr<TZRInstallation> installation =
        TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvZR687H, "1.3.4"));
    const TZRPanel &panel = *installation->PanelByIdx(0);
    EXPECT_EQ(panel.CommunicatorIP()->IpBoardCode, 4321);
    EXPECT_EQ(panel.ConsoleChannelInUse()->InitCanaleTcp.BoardCode, 4321);
}

// The production-test software mode of the configuration reaches what is sent to a panel and
// what goes on a thumb drive, as the country and the board code reach new panels.
TEST_F(ApplicationCore, TheProductionTestModeReachesTheOptionsBlock)
{
    // Both modes run in one test; each round writes its own ini and starts a new core.
    for (const bool production : {false, true}) {
        SCOPED_TRACE(production ? "production test" : "normal");
        WriteIni(production ? "[SwMode]\nMode=1\n" : "[SwMode]\nMode=0\n");
        StartCore();
        std::unique_ptr<TZRInstallation> installation =
            TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvZR687H, "1.3.4"));
        TZRPanel &panel = *installation->PanelByIdx(0);
        // Installers and users present are given access codes before the options block is encoded.
        for (int i = 0; i < 2; ++i)
            if (panel.Installer(i))
                panel.Installer(i)->SetAccessCode(QStringLiteral("12345"));
        for (int i = 0; i < 8; ++i)
            if (panel.User(i))
                panel.User(i)->SetAccessCode(QStringLiteral("23456"));
        // The options block as it is sent to a panel.
        const QByteArray block = EncodePanelOptionsBlock(panel, nullptr);
        // Offsets 185 and 187 hold 255 in production-test mode only.
        EXPECT_EQ(uint8_t(block[185]) == 255, production);
        EXPECT_EQ(uint8_t(block[187]) == 255, production);
        TZR652ProgFile image;
        ASSERT_TRUE(image.BuildFromPanel(&panel)) << image.ErrorInfo.toStdString();
        // Locates the options page inside the thumb-drive image of this panel type and size, so
        // offset 185 can be checked there as well.
        const auto options = FindImageSection(panel.PanelType(), uint16_t(EzrProgrammingPage_Type::ppPANEL_OPTIONS),
                                              panel.OUTPUTS_NUM(), panel.ZONES_NUM());
        ASSERT_TRUE(options.has_value());
        EXPECT_EQ(uint8_t(image.Data[qsizetype(options->offset) + 185]) == 255, production);
        // Released so the next round's StartCore reads the rewritten ini; Create would otherwise
        // return this core.
        FCore = nullptr;
        TZRCCore::Release();
    }
}

TEST_F(ApplicationCore, EveryPanelsEngineSpeaksTheUsersLanguage)
{
    // A second language whose only text is the translation of one error text.
    const QString english = MmErrorCodeText(mmeTIMED_OUT, nullptr);
    // The English language file lists code=text lines; the code whose text is the timeout message
    // is looked up here.
    const QList<QByteArray> lines = Read(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/ENGLISH/ENGLISH.ln1")).split('\n');
    QByteArray code;
    // Keeps the last matching line if several end with that text.
    for (const QByteArray &line : lines)
        if (line.trimmed().endsWith("=" + english.toUtf8()))
            code = line.left(line.indexOf('='));
    ASSERT_FALSE(code.isEmpty()) << english.toStdString();
    // A language file with one entry, giving the timeout text in German under the English code.
    Write(Path("bin/language/TESTLANG/TESTLANG.ln1"), code + "=Zeit abgelaufen\n");
    // The core reads this language when it is created, before any panel exists.
    WriteIni("[Locale]\nLanguage=TESTLANG\n");
    StartCore();

    std::unique_ptr<TZRInstallation> installation =
        TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvZR674H, "1.3.4"));
    // A slave panel is added to the master, so panels created both by CreateInstallation and by
    // AddPanel are checked.
    installation->AddPanel(QString(), Config(Epanel_Variant::pvZR687H, "1.3.4", EpanelNet_Type::pntSLAVE_1));
    for (int i = 0; i < installation->PanelsCount(); ++i)
        EXPECT_TRUE(installation->PanelByIdx(i)->MessageMngr()->ErrorReportText(mmeTIMED_OUT).startsWith("Zeit abgelaufen"));
    // So do the panels of an installation opened from its file.
    const std::unique_ptr<TZRInstallation> reopened = ReloadInstallation(InstallationXml(*installation));
    // Both panels, master and slave, come back from the file.
    ASSERT_EQ(reopened->PanelsCount(), 2);
    for (int i = 0; i < reopened->PanelsCount(); ++i)
        EXPECT_TRUE(reopened->PanelByIdx(i)->MessageMngr()->ErrorReportText(mmeTIMED_OUT).startsWith("Zeit abgelaufen"));
}

// The worked example of the bill of materials on a new ZR652-H, priced from the list the
// program ships: its IP board fitted, its PSTN board not, two repeaters and three wall sounders.
TEST_F(ApplicationCore, QuotationOfANewInstallationWithTheShippedPriceList)
{
    // Prices come from the shipped sample list, so the expected codes are the sample's.
    ShipSampleData();
    StartCore();
    std::unique_ptr<TZRInstallation> installation =
        TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvZR652H, "1.14.15"));
    TZRPanel &panel = *installation->PanelByIdx(0);
    // IP board present and enabled without its own power supply; the PSTN board and all MFIs are
    // absent and give no lines.
    panel.CommunicatorIP()->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
    panel.CommunicatorIP()->SetHasOwnPwrSupply(false);
    panel.CommunicatorPSTN()->Presence = halvec::Epresence_Type::prtNOT_PRESENT;
    // Only the first two repeaters are present (not enabled), giving one repeater line of quantity
    // 2.
    for (int r = 0; r < panel.Num_Repeaters(); ++r)
        panel.Repeaters(r)->Presence = r < 2 ? halvec::Epresence_Type::prtPRESENT_NOT_ENABLED
                                             : halvec::Epresence_Type::prtNOT_PRESENT;
    for (int m = 0; m < panel.Num_Mfis(); ++m)
        panel.Mfis(m)->Presence = halvec::Epresence_Type::prtNOT_PRESENT;
    // Two red subtypes and one white: the reds share one line of quantity 2 and the white gets its
    // own line.
    const halvec::ELoopDeviceSub_Type colours[] = {halvec::ELoopDeviceSub_Type::dstVOTA520R,
                                                   halvec::ELoopDeviceSub_Type::dstVOTA520W,
                                                   halvec::ELoopDeviceSub_Type::dstVOTA520R};
    TZRLogicLoop *loop = panel.LogicLoop(0);
    // Sounders at addresses 1, 2 and 3 on the first logic loop, each reset to defaults before its
    // subtype is set.
    for (int a = 0; a < 3; ++a) {
        auto sounder = TZRStuffFactory::CreateLoopDevice(QStringLiteral("Sounder"), loop, a, uint16_t(a + 1),
                                                         halvec::ELoopDevice_Type::dtVOTA5xx, panel.PanelType(),
                                                         halvec::TVersionNumber(QStringLiteral("1.14.15")));
        sounder->SetAtDefault();
        sounder->SetSubtype(colours[a]);
        // A null return means the loop refused the device.
        ASSERT_NE(loop->AddDevice(sounder, 0), nullptr);
    }

    TZRQuotationFormData &form = installation->QuotationFormData();
    // Lines are built from the installation's panels and their devices, priced from the loaded
    // list.
    form.CreateQuotationList();
    // A flattened quotation line (name, product id, quantity, item codes) that can be compared in
    // one step.
    struct SLine
    {
        QString name;
        int32_t id;
        int32_t quantity;
        QStringList codes;
        bool operator==(const SLine &) const = default;
    };
    std::vector<SLine> lines;
    for (const auto &line : form.ListForQuotation()) {
        QStringList codes;
        for (const halvec::SListinoElement &item : line->ProductsListElements)
            codes << item.Code;
        lines.push_back({line->name(), line->Swelid, line->Quantity, codes});
    }
    // In this order: panel, IP board, repeaters, then sounders by subtype, with product ids 4, 12,
    // 20, 130 and 131.
    const std::vector<SLine> expected = {
        {"ZR652 Panel with 2.5A PSU", 4, 1, {"ZC-P652H"}},
        {"IP Communicator", 12, 1, {"ZC-CIP"}},
        {"Repeater", 20, 2, {"ZC-REP1"}},
        {TZRLoopDevice::GetDeviceTypeString(halvec::ELoopDevice_Type::dtVOTA5xx), 130, 2, {"ZC-S325VOTAR"}},
        {TZRLoopDevice::GetDeviceTypeString(halvec::ELoopDevice_Type::dtVOTA5xx), 131, 1, {"ZC-S325VOTAW"}},
    };
    // The count is checked first so the indexing below stays within both lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i] == expected[i]) << i << ": " << lines[i].name.toStdString() << " " << lines[i].id << " x"
                                             << lines[i].quantity << " " << lines[i].codes.join(' ').toStdString();

    // A form of no installation has no panels to count.
    TZRQuotationFormData orphan(QStringLiteral("QuotationFormData"), nullptr);
    // With a null parent there is no installation to count, so the build fails with this text and
    // leaves the list empty.
    EXPECT_EQ(ErrorOf([&] { orphan.CreateQuotationList(); }), "TZRQuotationFormData: parent is not a TZRInstallation");
    EXPECT_TRUE(orphan.ListForQuotation().empty());
}

// A log record of the given size with its check byte: panel, loop, address, class, code, mode,
// threshold, zone and (32-byte records) physical loop, stamped 17 May 2024 13:45:09.
QByteArray LogRecord(int size, std::array<int, 9> f)
{
    // Zero-filled, so fields not set below, including the rest of a 16-byte record, stay zero.
    QByteArray b(size, '\0');
    b[0] = char(f[0]);
    b[1] = char(f[1]);
    b[2] = char(f[2]);
    // Byte 3 holds class minus one in its upper bits and the top three bits of the 11-bit code;
    // class 2 with code 3 gives (1<<3)|0 = 8 and byte 4 = 3, while class 6 with code 300 gives
    // (5<<3)|1 = 41 and byte 4 = 44.
    b[3] = char(((f[3] - 1) << 3) | ((f[4] >> 8) & 7));
    b[4] = char(f[4] & 0xFF);
    b[5] = char(f[5]);
    b[6] = char(f[6]);
    // Seconds, minutes, hour, day, month and two-digit year, which is 13:45:09 on 17 May 2024.
    const char stamp[] = {9, 45, 13, 17, 5, 24};
    for (int i = 0; i < 6; ++i)
        b[7 + i] = stamp[i];
    // Zone number high byte first: 256 gives 1 then 0.
    b[13] = char(f[7] >> 8);
    b[14] = char(f[7] & 0xFF);
    if (size == 32)
        b[15] = char(f[8]);
    // The last byte holds halvec::ByteSum8 of every byte before it.
    b[size - 1] = char(halvec::ByteSum8(b.constData(), size - 1));
    return b;
}

// The panels the factory makes decode their own log in their model's wording, with the texts
// of the user's language.
TEST_F(ApplicationCore, NewPanelsDecodeTheirLogInTheUsersLanguage)
{
    // The core is started first; the language texts the decoded rows use come from it.
    StartCore();
    // Restores the default locale even when an ASSERT leaves the test early.
    struct TLocaleScope
    {
        QLocale old;
        ~TLocaleScope() { QLocale::setDefault(old); }
    } localeScope;
    // A UK English locale, so the date is shown as 17/05/2024.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    std::unique_ptr<TZRInstallation> installation =
        TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvZR687H, "1.3.4"));
    TZRPanel &zr687 = *installation->PanelByIdx(0);
    auto detector = TZRStuffFactory::CreateLoopDevice(QStringLiteral("Hall"), zr687.LogicLoop(1), 4, 5,
                                                      halvec::ELoopDevice_Type::dt533H, zr687.PanelType(),
                                                      halvec::TVersionNumber(QStringLiteral("1.3.4")));
    detector->SetAtDefault();
    // Added at address 4 of the second logic loop; the decoded row shows it as "[5]".
    const TZRLoopDevice *hall = zr687.LogicLoop(1)->AddDevice(detector, 1);
    ASSERT_NE(hall, nullptr);
    // Zone index 255 is the zone the record's zone number 256 names; it is shown as "[256] Roof".
    zr687.Zone(255)->setName(QStringLiteral("Roof"));

    // An alarm of the detector on the second logic loop (its fifth physical loop), last zone.
    const halvec::TLogEntry alarm(QString(), nullptr, 0, LogRecord(32, {62, 3, 4, 2, 3, 0, 100, 256, 4}));
    // Filled in column order: event, a blank, panel, physical loop, device, a blank, threshold,
    // zone, date and time without seconds.
    TLogEventTexts texts;
    ASSERT_TRUE(zr687.DecodeLogEvent(&alarm, texts));
    const TLogEventTexts expected = {"ALARM", "", "Master Panel", "5", "[5] " + hall->name(), "", "54ppm",
                                     "[256] Roof", "17/05/2024", "13:45"};
    EXPECT_EQ(texts, expected);
    // A code of 300 in class 6, the record IsClearLogEvent recognises as a clear, unlike the
    // alarm.
    const halvec::TLogEntry cleared(QString(), nullptr, 0, LogRecord(32, {62, 254, 0, 6, 300, 0, 0, 0, 0}));
    EXPECT_TRUE(zr687.IsClearLogEvent(&cleared));
    EXPECT_FALSE(zr687.IsClearLogEvent(&alarm));
    // A null event is refused with an error instead of being read.
    EXPECT_EQ(ErrorOf([&] { zr687.IsClearLogEvent(nullptr); }), "TZR687P.IsClearLogEvent nil event parameter");

    // The ZR640 words its rows its own way and leaves the date and time to the page.
    std::unique_ptr<TZRPanel> zr648 = TZRStuffFactory::CreatePanel(nullptr, 0, Config(Epanel_Variant::pvZR648, "1.0"));
    // A 16-byte record, the size the ZR648 reads, so no physical-loop byte is written.
    const halvec::TLogEntry restore(QString(), nullptr, 0, LogRecord(16, {62, 255, 0, 1, 20, 0, 0, 0, 0}));
    ASSERT_TRUE(zr648->DecodeLogEvent(&restore, texts));
    EXPECT_EQ(texts[0], QStringLiteral("Restore"));
    // Column 8, the date, is left empty for this model.
    EXPECT_TRUE(texts[8].isEmpty());
    EXPECT_TRUE(zr648->IsClearLogEvent(&cleared));
}

TEST_F(ApplicationCore, ActiveRealTimeConnectionsAndCurrentInstallation)
{
    // Installations are added directly to the core's list; the second has index 1.
    TZRCCore &core = StartCore();
    core.Installations().push_back(
        TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvZR674H, "1.3.4")));
    core.Installations().push_back(
        TZRStuffFactory::CreateInstallation(nullptr, 1, Config(Epanel_Variant::pvZR652H, "1.14.15")));
    // Index 1 is in range and selects the second installation.
    core.SetCurrentInstallIdx(1);
    EXPECT_EQ(core.CurrentInstallation(), core.Installations()[1].get());
    // Index 2 is past the end: the index is accepted but no installation is current.
    core.SetCurrentInstallIdx(2);
    EXPECT_EQ(core.CurrentInstallation(), nullptr);
    EXPECT_EQ(core.GetNumberOfActiveTealTimeConnections(), 0);
    // The real-time poller of the second installation's only panel.
    halvec::TPollingThread *poller = core.Installations()[1]->PanelByIdx(0)->RtPollerThread();
    // A poll cycle that does nothing, judged by JudgePollResult, so running the poller needs no
    // panel on the line.
    poller->SetOnPollCycle([] { return uint16_t(0); }, JudgePollResult);
    // A poller takes commands once it has started.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits at most 20 seconds for the thread to leave tsINITIALISING; SetCommand is checked next,
    // so a thread still starting fails there.
    while (poller->ThreadStatus() == halvec::tsINITIALISING && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A running poller counts as one active real-time connection.
    ASSERT_TRUE(poller->SetCommand(halvec::tcRUN));
    EXPECT_EQ(core.GetNumberOfActiveTealTimeConnections(), 1);
    // Stopping the installation's real-time link brings the count back to zero.
    EXPECT_TRUE(core.Installations()[1]->rtStop());
    EXPECT_EQ(core.GetNumberOfActiveTealTimeConnections(), 0);
}

TEST_F(ApplicationCore, BusyFlagTurnsTheCursorOnlyWithAMainWindow)
{
    // No main form yet: the busy flag changes but no cursor change is recorded.
    TZRCCore &core = StartCore();
    core.SetFlagBusy(true);
    EXPECT_TRUE(core.FlagBusy());
    // BusyChanges records each busy state passed to the prompt; it stays empty while there is no
    // main form.
    EXPECT_TRUE(FEnvironment.Prompt.BusyChanges().empty());
    QObject window;
    // Any QObject serves as the main form; once it is set, SetFlagBusy(false) records one change,
    // false.
    core.SetMainForm(&window);
    core.SetFlagBusy(false);
    EXPECT_EQ(FEnvironment.Prompt.BusyChanges(), std::vector<bool>{false});
    // Cleared because the window is a local object destroyed at the end of the test, while the
    // core lives on until TearDown.
    core.SetMainForm(nullptr);
}

} // namespace
} // namespace zrc::test
