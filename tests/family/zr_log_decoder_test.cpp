/*
 * Tests the panel log decoders by building raw log records byte by byte, wrapping them in log
 * entries and decoding them through a test panel that picks the ZR640 decoder or the ZR652-family
 * decoder by its panel type. A temporary language folder supplies the numbered application texts
 * and the panel display texts, in English and in a marked copy that prefixes each translated text.
 * For the fixture's life the panel language folder points at that folder. Each test builds a panel
 * with loops, zones and named devices, decodes a table of records and compares the first eight
 * texts, checking the date and time texts apart.
 */
#include "family/zr_log_decoder.h"

#include "family/devices/zr_loop_device_factory.h"
#include "family/family_settings.h"
#include "family/zr_configuration.h"

#include "platform/byte_utils.h"
#include "platform/language_mngr.h"
#include "platform/program_error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <memory>

using namespace zrc;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;

namespace {

// The fields of one log record; the record builders lay them out and add the check byte.
struct SRec
{
    // Source panel number. In these tests 62 decodes as the master or "This panel", while other
    // values name repeaters, client panels, MFI boards or unknown panels.
    uint8_t centrale = 62;
    uint8_t loop = 0;
    uint8_t address = 0;
    // Written into byte 3 as classe − 1 in the upper five bits, so only 1 to 32 fit.
    uint8_t classe = 2;
    // Only eleven bits reach the record: the low byte goes to byte 4 and bits 8–10 go to the low
    // three bits of byte 3. For example, code 300 (0x12C) with classe 2 gives byte 4 = 0x2C and
    // byte 3 = 8 | 1 = 9.
    uint16_t code = 0;
    uint8_t modo = 0;
    uint8_t soglia = 0;
    // Stored high byte first in bytes 13 and 14.
    uint16_t zona = 0;
    // Written only into 32-byte records; the tests expect it shown one higher, so 1 shows as loop
    // "2".
    uint8_t phisLoop = 0;
    // Byte 3 as the panel writes it; by default taken from classe and code.
    int classByte = -1;
};

// Lays out a record of size bytes: 32 for the ZR652 family and 16 for the ZR640 in these tests.
// Bytes not written stay zero, and the last byte always holds the check byte.
QByteArray Layout(const SRec &r, int size)
{
    QByteArray b(size, '\0');
    b[0] = char(r.centrale);
    b[1] = char(r.loop);
    b[2] = char(r.address);
    // An explicit classByte replaces the computed one. For example, 0x53 has 10 in the upper five
    // bits and 3 in the low three, so with code 3 the decoder reads code 3·256 + 3 = 771. The
    // tests expect "Class[10]" and "[771]" from it.
    b[3] = char(r.classByte >= 0 ? r.classByte : ((r.classe - 1) << 3) | ((r.code >> 8) & 7));
    b[4] = char(r.code & 0xFF);
    b[5] = char(r.modo);
    b[6] = char(r.soglia);
    // 17 May 2024, 13:45:09.
    b[7] = 9;
    b[8] = 45;
    b[9] = 13;
    b[10] = 17;
    b[11] = 5;
    b[12] = 24;
    // Zone high byte first: zone 256 becomes bytes 1 and 0.
    b[13] = char(r.zona >> 8);
    b[14] = char(r.zona & 0xFF);
    // In a 16-byte record byte 15 is the check byte, so the physical loop has no place there.
    if (size == 32)
        b[15] = char(r.phisLoop);
    // The 8-bit byte sum of every byte before it. Adding one to this byte is how the
    // damaged-record test breaks the check.
    b[size - 1] = char(halvec::ByteSum8(b.constData(), size - 1));
    return b;
}

// The entry gets an empty name, no parent and index 0; only its raw bytes matter to the decoders.
std::unique_ptr<halvec::TLogEntry> Entry(const QByteArray &raw)
{
    return std::make_unique<halvec::TLogEntry>(QString(), nullptr, 0, raw);
}

// The panel texts and application texts the tests read, in a language folder of their own:
// English (the program's file with a few numbered texts added) and a second language that
// marks every text it translates.
class TTextFolders
{
public:
    // Builds both language folders inside the temporary directory, then points the panel language
    // folder at it and creates one language manager per language.
    TTextFolders()
    {
        QFile english(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/ENGLISH/ENGLISH.ln1"));
        EXPECT_TRUE(english.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(english.readAll());
        // A leading byte-order mark would otherwise stick to the first key of the file.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        // Numbered texts the program's file lacks. The detector cases expect "SMOKE ALARM", "HEAT
        // ALARM" and "Allarme fumo" to come from these.
        text += QStringLiteral("\n91003=Smoke alarm\n91009=Heat alarm\n1003=Allarme fumo\n");
        Write(QStringLiteral("ENGLISH/ENGLISH.ln1"), text);
        QString marked;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Only lines with a key before '=' are kept, so the marked language translates every
            // text with "t:" in front. The ZR652 decoder upper-cases this to "T:".
            if (eq > 0)
                marked += line.left(eq + 1) + QStringLiteral("t:") + line.mid(eq + 1) + QLatin1Char('\n');
        }
        Write(QStringLiteral("MARKED/MARKED.ln1"), marked);

        // Panel display texts, each ending in '|'. The same set is written under one file name per
        // model and firmware version the tests build.
        const QString lcd = QStringLiteral("00001=English|\n01301=Log cleared|\n01312=Sensitivity set|\n"
                                           "01314=L1-2 of loop|\n01341=Zone test 999|\n10701=Label|\n"
                                           "11000=This panel|\n11002=Client panel 1|\n20301=Earth fault|\n"
                                           "20140=Supply fault|\n01021=Mains fault|\n");
        for (const char *file : {"ENGLISH_ZR640-1_0_0_0.lcd", "ENGLISH_ZR652-1_14_15_0.lcd",
                                 "ENGLISH_ZR674-1_3_4_0.lcd", "ENGLISH_ZR687-1_3_4_0.lcd"})
            Write(QStringLiteral("ENGLISH/") + QString::fromLatin1(file), lcd);
        // Saved so the destructor can put the folder back, leaving later tests unaffected.
        FOldPanelFolder = PanelLanguageFolder();
        SetPanelLanguageFolder(FDir.path() + QLatin1Char('/'));
        // Both managers read the same directory and differ only in the folder of the active
        // language.
        FEnglish = std::make_unique<halvec::TlanguageMngr>(FDir.path(), QStringLiteral("ENGLISH"),
                                                           QStringLiteral("ENGLISH"), QStringLiteral("ln1"), QString());
        FMarked = std::make_unique<halvec::TlanguageMngr>(FDir.path(), QStringLiteral("ENGLISH"),
                                                          QStringLiteral("MARKED"), QStringLiteral("ln1"), QString());
    }
    ~TTextFolders() { SetPanelLanguageFolder(FOldPanelFolder); }

    const halvec::TlanguageMngr *English() const { return FEnglish.get(); }
    const halvec::TlanguageMngr *Marked() const { return FMarked.get(); }

private:
    // Creates any missing parent directories first. A failed open ends only this helper, so the
    // constructor carries on and later expectations report the gap.
    void Write(const QString &relative, const QString &text)
    {
        const QString path = FDir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // Removed with its contents when the object is destroyed. The destructor body runs before this
    // happens, restoring the old panel folder first.
    QTemporaryDir FDir;
    QString FOldPanelFolder;
    std::unique_ptr<halvec::TlanguageMngr> FEnglish;
    std::unique_ptr<halvec::TlanguageMngr> FMarked;
};

// A panel of one model with its loops and zones, decoding its log in its model's dialect.
class TLogPanel : public TZRPanel
{
public:
    // A master panel with the given counts of loops and zones. It gets one main-controller
    // firmware of the given version, one logic loop of its model's kind per loop, zones named
    // "Zone n" and an English data mapper for its variant and version.
    TLogPanel(Epanel_Type type, Epanel_Variant variant, const QString &version, int loops, uint16_t zones,
              const halvec::TlanguageMngr *lang)
        : TZRPanel(QStringLiteral("Log panel"), nullptr, 0, type, halvec::EpanelNet_Type::pntMASTER, uint8_t(loops),
                   zones, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0),
          FVariant(variant), FLang(lang), FVersion(version)
    {
        AddFirmware(std::make_unique<TZRMcuFirmware>(QStringLiteral("MAIN_CONTROLLER"), this, 0,
                                                     halvec::EMcuId_Type::mfMAIN_CTRL, version));
        for (int i = 0; i < loops; ++i) {
            std::unique_ptr<halvec::TLogicLoop> loop;
            const QString name = QStringLiteral("Loop %1").arg(i + 1);
            switch (type) {
            case Epanel_Type::ptZR640: loop = std::make_unique<TZR6x0LogicLoop>(name, this, i); break;
            case Epanel_Type::ptZR652: loop = std::make_unique<TZR652LogicLoop>(name, this, i); break;
            case Epanel_Type::ptZR674: loop = std::make_unique<TZR674LogicLoop>(name, this, i); break;
            // ZR687 and any other type not listed get the ZR687 loop.
            default: loop = std::make_unique<TZR687LogicLoop>(name, this, i); break;
            }
            SetRawLogicLoop(std::move(loop), i);
        }
        for (int z = 0; z < zones; ++z)
            SetRawZone(z, std::make_unique<TZRZone>(QStringLiteral("Zone %1").arg(z + 1), this, z));
        SetDataMapper(std::make_unique<TZrDataDefaultMapper>(QStringLiteral("ENGLISH"),
                                                             TZRPanelConfigurationElement(variant, version)));
    }

    const char *ClassName() const override { return "TLogPanel"; }
    Epanel_Variant PanelVariant() const override { return FVariant; }
    bool DecodeLogEvent(const halvec::TLogEntry *event, TLogEventTexts &texts) const override
    {
        // Only the ZR640 takes its own decoder; every other type goes through the ZR652 one.
        return PanelType() == Epanel_Type::ptZR640 ? DecodeZR640LogEvent(*this, FLang, event, texts)
                                                   : DecodeZR652LogEvent(*this, FLang, event, texts);
    }
    bool IsClearLogEvent(const halvec::TLogEntry *event) const override { return IsClearLogEventOf(*this, event); }

    // Creates a device for the panel's type and version and places it on the given logic loop at
    // the given run. A failure is only recorded, and the caller may get null.
    TZRLoopDevice *Add(int loop, int address, ELoopDevice_Type type, int run, const QString &name)
    {
        std::unique_ptr<TZRLoopDevice> device = CreateLoopDevice(name, LogicLoop(loop), address, address + 1, type,
                                                                 PanelType(), halvec::TVersionNumber(FVersion));
        EXPECT_TRUE(device) << name.toStdString();
        TZRLoopDevice *placed = LogicLoop(loop)->AddDevice(device, run);
        EXPECT_TRUE(placed) << name.toStdString();
        return placed;
    }

    TLogEventTexts Decode(const QByteArray &raw, bool *ok = nullptr) const
    {
        TLogEventTexts texts;
        // Pre-filled so that any text the decoder leaves unset shows up as "stale" instead of
        // passing as empty.
        texts.fill(QStringLiteral("stale"));
        const auto entry = Entry(raw);
        const bool result = DecodeLogEvent(entry.get(), texts);
        if (ok)
            *ok = result;
        return texts;
    }

private:
    Epanel_Variant FVariant;
    const halvec::TlanguageMngr *FLang;
    QString FVersion;
};

class LogDecoder : public ::testing::Test
{
protected:
    // A fixed locale keeps the date and time texts the same on every machine.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    TTextFolders folders;
};

// Texts 0 to 7; the date and time are checked on their own.
using TRow = std::array<QString, 8>;

TRow First8(const TLogEventTexts &t)
{
    TRow row;
    // TLogEventTexts holds at least ten texts; the first eight are compared as a row.
    std::copy(t.begin(), t.begin() + 8, row.begin());
    return row;
}

std::string Show(const TRow &row)
{
    std::string s;
    // Appended piece by piece: "|" + a temporary string trips GCC 12's bogus overlap warning
    // in an optimised build.
    for (const QString &t : row) {
        s += '|';
        s += t.toStdString();
    }
    return s;
}

} // namespace

TEST_F(LogDecoder, RecordsOfTheZR652FamilyDecodeToTheirTenTexts)
{
    TLogPanel panel(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QStringLiteral("1.14.15"), 1, 70,
                    folders.English());
    // Address 4 is shown one-based, as "[5] Kitchen" in the expected texts.
    TZRLoopDevice *detector = panel.Add(0, 4, ELoopDevice_Type::dt533PH, 1, QStringLiteral("Kitchen"));
    TZRLoopDevice *module = panel.Add(0, 10, ELoopDevice_Type::dtWOK520, 0, QStringLiteral("Doors"));
    panel.Add(0, 20, ELoopDevice_Type::dtVOTA5xx, 2, QStringLiteral("Hall sounder"));
    const QString in2 = module->InputChannel(1)->name();
    const QString out2 = module->OutputChannel(1)->name();

    struct Case
    {
        const char *what;
        SRec rec;
        TRow texts;
    };
    // Record fields in SRec order: centrale, loop, address, classe, code, modo, soglia, zona and
    // phisLoop, plus an optional class byte.
    const std::vector<Case> cases = {
        {"detector alarm with its CO reading",
         {62, 0, 4, 2, 3, 1, 100, 5, 1},
         {"ALARM", "SMOKE ALARM", "Master Panel", "2", "[5] Kitchen", "A1R", "54ppm", "[005] Zone 5"}},
        {"detector reading in per cent", {62, 0, 4, 4, 9, 13, 128, 0, 1}, {"WARNING", "HEAT ALARM", "Master Panel", "2", "[5] Kitchen", "HI IMM.", "50%", ""}},
        {"detector obscuration", {62, 0, 4, 3, 1, 8, 200, 0, 1}, {"DELAY TO ALARM", "", "Master Panel", "2", "[5] Kitchen", "Smoke Enhanced", "2.3%/m", ""}},
        {"detector heat", {62, 0, 4, 5, 2, 4, 100, 0, 1}, {"FAULT", "$STRING NOT PRESENT IN LCD FILE #1003$", "Master Panel", "2", "[5] Kitchen", "Unk. [4]", "36.2°C", ""}},
        {"restore of a warning", {62, 0, 4, 10, 9, 0, 0, 70, 1}, {"RESTORE", "HEAT ALARM", "Master Panel", "2", "[5] Kitchen", "", "", "[070] Zone 70"}},
        {"module input", {62, 0, 10, 2, 5, 2, 2, 0, 0}, {"ALARM", "", "Master Panel", "1", "[11] Doors", "C, NO", "In 2 -[" + in2 + "]", ""}},
        {"module output", {62, 0, 10, 2, 5, 0, 6, 0, 0}, {"ALARM", "", "Master Panel", "1", "[11] Doors", "", "Out 2 -[" + out2 + "]", ""}},
        {"module channel it does not have", {62, 0, 10, 2, 5, 0, 9, 0, 0}, {"ALARM", "", "Master Panel", "1", "[11] Doors", "", "Channel 9 -!!! UNEXISTING CHANNEL ON DEVICE !!!", ""}},
        {"sounder channel", {62, 0, 20, 7, 5, 3, 4, 0, 2}, {"WALK TEST", "", "Master Panel", "3", "[21] Hall sounder", "", "Channel 4", ""}},
        {"physical loop the panel lacks", {62, 0, 4, 2, 3, 1, 100, 0, 7}, {"ALARM", "SMOKE ALARM", "Master Panel", "?[7]", "[5]", "", "", ""}},
        {"whole physical loop", {62, 0, 254, 5, 7, 0, 0, 0, 2}, {"FAULT", "$STRING NOT PRESENT IN LCD FILE #1008$", "Master Panel", "3", "", "", "", ""}},
        {"empty address", {62, 0, 99, 8, 0, 0, 0, 0, 0}, {"DISABLING", "DEVICE", "Master Panel", "1", "[100]", "", "", ""}},
        {"fault range of panel texts", {62, 255, 0, 5, 300, 0, 0, 0, 0}, {"FAULT", "EARTH FAULT", "Master Panel", "", "", "", "", ""}},
        {"fault outside that range", {62, 255, 0, 1, 20, 0, 0, 0, 0}, {"RESTORE", "MAINS FAULT", "Master Panel", "", "", "", "", ""}},
        {"clear log", {62, 254, 0, 6, 300, 0, 0, 0, 0}, {"GENERIC", "LOG CLEARED", "Master Panel", "", "", "", "", ""}},
        {"zone test: last three characters are the zone", {62, 254, 0, 6, 340, 0, 0, 12, 0}, {"GENERIC", "ZONE TEST 012", "Master Panel", "", "", "", "", "[012] Zone 12"}},
        {"mode appended", {62, 255, 0, 6, 311, 7, 0, 0, 0}, {"GENERIC", "SENSITIVITY SET 007", "Master Panel", "", "", "", "", ""}},
        {"mode in place of characters 2 to 4", {62, 255, 0, 6, 313, 7, 0, 0, 0}, {"GENERIC", "L007 OF LOOP", "Master Panel", "", "", "", "", ""}},
        {"generic event of a device", {62, 0, 4, 6, 9, 0, 0, 0, 1}, {"GENERIC", "HEAT ALARM", "Master Panel", "2", "[5] Kitchen", "", "", ""}},
        {"alarm on a panel loop 255 takes the panel text", {62, 255, 0, 2, 20, 0, 0, 0, 0}, {"ALARM", "MAINS FAULT", "Master Panel", "", "", "", "", ""}},
        {"code 6 never does", {62, 255, 0, 2, 6, 0, 0, 0, 0}, {"ALARM", "", "Master Panel", "", "", "", "", ""}},
        {"output disabled: its number is in the description", {62, 254, 1, 8, 0, 1, 0, 3, 0}, {"DISABLING", "OUTPUT OS [3]", "Master Panel", "", "", "", "", ""}},
        {"output of an unknown kind", {62, 254, 7, 9, 0, 1, 0, 3, 0}, {"ENABLING", "OUTPUT UNK. (TYPE:7) [3]", "Master Panel", "", "", "", "", ""}},
        {"network interface", {62, 254, 2, 9, 0, 4, 0, 3, 0}, {"ENABLING", "NETWORK MY NET I/F", "Master Panel", "", "", "", "", ""}},
        {"MFI board", {62, 254, 3, 8, 0, 9, 0, 2, 0}, {"DISABLING", "NETWORK MFI [2]", "Master Panel", "", "", "", "", ""}},
        {"installer", {62, 254, 0, 8, 0, 15, 0, 1, 0}, {"DISABLING", "INSTALLER [1]", "Master Panel", "", "", "", "", ""}},
        {"unknown account", {62, 254, 5, 8, 0, 15, 0, 1, 0}, {"DISABLING", "UNK. ADDR.[5]", "Master Panel", "", "", "", "", ""}},
        {"zone disabled keeps its zone", {62, 254, 0, 8, 0, 0, 0, 9, 0}, {"DISABLING", "ZONE [9]", "Master Panel", "", "", "", "", "[009] Zone 9"}},
        {"NAC of a ZR652", {62, 254, 0, 9, 0, 14, 0, 0, 0}, {"ENABLING", "NAC1", "Master Panel", "", "", "", "", ""}},
        {"communicator", {62, 254, 9, 8, 0, 8, 0, 0, 0}, {"DISABLING", "COMMUNICATOR VELMARO UPLINK", "Master Panel", "", "", "", "", ""}},
        {"source without a name", {62, 254, 4, 8, 0, 2, 0, 0, 0}, {"DISABLING", "UNK. GRP:[2] TYPE:[4]", "Master Panel", "", "", "", "", ""}},
        {"repeater and client", {18, 254, 0, 9, 0, 7, 0, 0, 0}, {"ENABLING", "SYSTEM", "Repeater 2", "", "", "", "", ""}},
        {"client panel", {50, 254, 0, 9, 0, 12, 0, 0, 0}, {"ENABLING", "PANEL", "Client Panel 2", "", "", "", "", ""}},
        {"unknown panel", {30, 254, 0, 9, 0, 17, 0, 0, 0}, {"ENABLING", "FIRE RELAY", "Unk. [30]", "", "", "", "", ""}},
        {"class byte beyond the classes", {62, 254, 0, 0, 3, 0, 0, 0, 0, 0x53}, {"UNKNOWN Class[10]", "UNK. [771]", "Master Panel", "", "", "", "", ""}},
        {"zone beyond the panel's", {62, 254, 0, 2, 1, 0, 0, 71, 0}, {"ALARM", "", "Master Panel", "", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        bool ok = false;
        // Every case uses a 32-byte record, the layout that carries the physical loop.
        const TLogEventTexts texts = panel.Decode(Layout(c.rec, 32), &ok);
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(First8(texts), c.texts) << c.what << "\n got " << Show(First8(texts)) << "\n exp " << Show(c.texts);
        // The date and time fields come from the fixed bytes Layout writes, formatted in the UK
        // locale.
        EXPECT_EQ(texts[8], QStringLiteral("17/05/2024")) << c.what;
        EXPECT_EQ(texts[9], QStringLiteral("13:45")) << c.what;
    }
    (void)detector;
}

TEST_F(LogDecoder, RecordsOfTheZR640DecodeToTheirTexts)
{
    // Two loops, so raw loop numbers map to loop 1 and loop 2. The table shows raw 0 as loop "2",
    // raw 1 as "1", raw 2 and 254 as "0" with no device texts, and raw 255 as no loop.
    TLogPanel panel(Epanel_Type::ptZR640, Epanel_Variant::pvZR648, QStringLiteral("1.0"), 2, 128, folders.English());
    panel.Add(1, 4, ELoopDevice_Type::dt533PH, 0, QStringLiteral("Office"));
    TZRLoopDevice *module = panel.Add(0, 7, ELoopDevice_Type::dtNUF520, 0, QStringLiteral("Valve"));
    const QString in1 = module->InputChannel(0)->name();

    struct Case
    {
        const char *what;
        SRec rec;
        TRow texts;
    };
    const std::vector<Case> cases = {
        {"raw loop 0 is the second loop", {62, 0, 4, 2, 3, 4, 100, 5}, {"Alarm", "Allarme fumo", "This panel", "2", "[5] Office", "Fumo", "54ppm", "[005] Zone 5"}},
        {"raw loop 1 is the first loop", {62, 1, 4, 2, 3, 0, 0, 0}, {"Alarm", "Allarme fumo", "This panel", "1", "[5]", "", "", ""}},
        {"input module", {62, 1, 7, 4, 8, 1, 1, 0}, {"Warning", "", "This panel", "1", "[8] Valve", "Style B, NO", "Canale 1 -[" + in1 + "]", ""}},
        {"input the module lacks", {62, 1, 7, 4, 8, 9, 3, 0}, {"Warning", "", "This panel", "1", "[8] Valve", "UNK [9]", "", ""}},
        {"raw loop 2 shows loop 0, which is no loop", {62, 2, 4, 2, 3, 1, 100, 0}, {"Alarm", "Allarme fumo", "This panel", "0", "", "", "", ""}},
        {"raw loop 254 the same", {62, 254, 4, 6, 300, 1, 100, 0}, {"Generic", "Log cleared", "This panel", "0", "", "", "", ""}},
        {"no loop", {62, 255, 4, 6, 300, 0, 0, 0}, {"Generic", "Log cleared", "This panel", "", "", "", "", ""}},
        {"class of a warning's restore", {62, 255, 0, 10, 5, 0, 0, 0}, {"UNKNOWN Class[9]", "UNKNOWN [5]", "This panel", "", "", "", "", ""}},
        {"unknown class", {62, 255, 0, 0, 5, 0, 0, 0, 0, 0x53}, {"UNKNOWN Class[10]", "UNKNOWN [773]", "This panel", "", "", "", "", ""}},
        {"fault range of the ZR640", {62, 255, 0, 5, 140, 0, 0, 0}, {"Fault", "Supply fault", "This panel", "", "", "", "", ""}},
        {"repeater", {18, 255, 0, 8, 0, 7, 0, 0}, {"Disabling", "System", "Repeater2", "", "", "", "", ""}},
        {"client", {49, 255, 0, 8, 0, 11, 0, 0}, {"Disabling", "Options", "Client panel 1", "", "", "", "", ""}},
        {"first MFI", {96, 255, 0, 9, 0, 13, 0, 0}, {"Enabling", "Conventional Zone", "MFI1", "", "", "", "", ""}},
        {"third MFI", {98, 255, 0, 9, 0, 14, 0, 0}, {"Enabling", "NAC Fire", "MFI3", "", "", "", "", ""}},
        {"unknown panel", {100, 255, 0, 9, 0, 15, 0, 0}, {"Enabling", "UNKNOWN Grp:[15] Type:[0]", "UNK [100]", "", "", "", "", ""}},
        {"output", {62, 254, 7, 8, 0, 1, 0, 3}, {"Disabling", "Output Unk. (Type:7) [3]", "This panel", "0", "", "", "", "[003] Zone 3"}},
        {"network", {62, 255, 1, 8, 0, 4, 0, 3}, {"Disabling", "Network Client [3]", "This panel", "", "", "", "", "[003] Zone 3"}},
        {"communicator", {62, 255, 3, 8, 0, 8, 0, 0}, {"Disabling", "Communicator IP Interface", "This panel", "", "", "", "", ""}},
        {"device disabled", {62, 0, 4, 8, 0, 0, 0, 0}, {"Disabling", "Device", "This panel", "2", "[5] Office", "", "", ""}},
    };
    for (const Case &c : cases) {
        bool ok = false;
        // 16-byte records carry no physical loop and no date texts.
        const TLogEventTexts texts = panel.Decode(Layout(c.rec, 16), &ok);
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(First8(texts), c.texts) << c.what << "\n got " << Show(First8(texts)) << "\n exp " << Show(c.texts);
        // The ZR640 decoder leaves the date and time texts empty.
        EXPECT_TRUE(texts[8].isEmpty() && texts[9].isEmpty()) << c.what;
    }
}

TEST_F(LogDecoder, LoopsAndZonesOfTheLargerModels)
{
    TLogPanel zr687(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, QStringLiteral("1.3.4"), 2, 256,
                    folders.English());
    zr687.Add(1, 4, ELoopDevice_Type::dt533PH, 0, QStringLiteral("Second loop"));
    zr687.Add(0, 4, ELoopDevice_Type::dt533PH, 0, QStringLiteral("First loop"));
    TLogPanel zr674(Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, QStringLiteral("1.3.4"), 1, 128,
                    folders.English());
    zr674.Add(0, 4, ELoopDevice_Type::dt533PH, 0, QStringLiteral("Only loop"));
    TLogPanel zr643(Epanel_Type::ptZR640, Epanel_Variant::pvZR643, QStringLiteral("1.0"), 1, 32, folders.English());

    // On the ZR687, raw loop 3 reaches the second logic loop and raw loop 0 the first. On the
    // single-loop ZR674, raw loop 3 reaches its only loop.
    EXPECT_EQ(zr687.Decode(Layout({62, 3, 4, 2, 3, 0, 0, 0, 0}, 32))[4], QStringLiteral("[5] Second loop"));
    EXPECT_EQ(zr687.Decode(Layout({62, 0, 4, 2, 3, 0, 0, 0, 0}, 32))[4], QStringLiteral("[5] First loop"));
    EXPECT_EQ(zr674.Decode(Layout({62, 3, 4, 2, 3, 0, 0, 0, 0}, 32))[4], QStringLiteral("[5] Only loop"));
    // The same code 14 names a different item on the ZR687 than on the ZR674.
    EXPECT_EQ(zr687.Decode(Layout({62, 254, 0, 9, 0, 14, 0, 0, 0}, 32))[1], QStringLiteral("SC"));
    EXPECT_EQ(zr674.Decode(Layout({62, 254, 0, 9, 0, 14, 0, 0, 0}, 32))[1], QStringLiteral("NAC1"));

    // Zone 256 is the ZR687's last zone. Zones 300 and 0 leave the zone text empty.
    EXPECT_EQ(zr687.Decode(Layout({62, 254, 0, 2, 3, 0, 0, 256, 0}, 32))[7], QStringLiteral("[256] Zone 256"));
    EXPECT_TRUE(zr687.Decode(Layout({62, 254, 0, 2, 3, 0, 0, 300, 0}, 32))[7].isEmpty());
    EXPECT_TRUE(zr687.Decode(Layout({62, 254, 0, 2, 3, 0, 0, 0, 0}, 32))[7].isEmpty());

    // A single-loop ZR643: raw loop 0 is a second loop it does not have.
    const TLogEventTexts texts = zr643.Decode(Layout({62, 0, 4, 2, 3, 1, 100, 0}, 16));
    // The loop number is still shown, but without a second logic loop there is no device to
    // describe.
    EXPECT_EQ(texts[3], QStringLiteral("2"));
    EXPECT_TRUE(texts[4].isEmpty() && texts[5].isEmpty() && texts[6].isEmpty());
    // The second logic loop of a ZR687 missing from the panel leaves the device texts empty.
    TLogPanel halfBuilt(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, QStringLiteral("1.3.4"), 1, 256,
                        folders.English());
    // Built with one loop, so raw loop 1 finds no logic loop behind it.
    EXPECT_TRUE(halfBuilt.Decode(Layout({62, 1, 4, 2, 3, 1, 100, 0, 0}, 32))[4].isEmpty());
}

TEST_F(LogDecoder, TextsComeThroughTheActiveLanguage)
{
    TLogPanel zr652(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QStringLiteral("1.14.15"), 1, 70,
                    folders.Marked());
    const TLogEventTexts t652 = zr652.Decode(Layout({62, 254, 1, 8, 0, 1, 0, 3, 0}, 32));
    // The ZR652 decoder upper-cases whole translated texts, marks included, while the panel name
    // keeps the file's case.
    EXPECT_EQ(t652[0], QStringLiteral("T:DISABLING"));
    EXPECT_EQ(t652[1], QStringLiteral("T:OUTPUT T:OS [3]"));
    EXPECT_EQ(t652[2], QStringLiteral("t:Master Panel"));
    TLogPanel zr640(Epanel_Type::ptZR640, Epanel_Variant::pvZR648, QStringLiteral("1.0"), 2, 32, folders.Marked());
    const TLogEventTexts t640 = zr640.Decode(Layout({18, 255, 0, 8, 0, 7, 0, 0}, 16));
    // The ZR640 decoder keeps the case of the translations.
    EXPECT_EQ(t640[0], QStringLiteral("t:Disabling"));
    EXPECT_EQ(t640[1], QStringLiteral("t:System"));
    EXPECT_EQ(t640[2], QStringLiteral("t:Repeater2"));

    // Without a language manager the English wording stands and numbered texts are empty.
    TLogPanel bare(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QStringLiteral("1.14.15"), 1, 70, nullptr);
    // With a null language manager the ZR652 decoder still writes its own English wording.
    const TLogEventTexts tb = bare.Decode(Layout({62, 254, 1, 8, 0, 1, 0, 3, 0}, 32));
    EXPECT_EQ(tb[1], QStringLiteral("OUTPUT OS [3]"));
    EXPECT_TRUE(tb[2].isEmpty());
}

TEST_F(LogDecoder, DamagedRecordsAreShownAsDamaged)
{
    TLogPanel zr652(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QStringLiteral("1.14.15"), 1, 70,
                    folders.English());
    TLogPanel zr640(Epanel_Type::ptZR640, Epanel_Variant::pvZR648, QStringLiteral("1.0"), 2, 32, folders.English());
    for (const TLogPanel *panel : {&zr652, &zr640}) {
        // Each panel gets a record of its own model's size.
        const int size = panel == &zr652 ? 32 : 16;
        QByteArray raw = Layout({62, 0, 4, 2, 3, 1, 100, 5, 1}, size);
        // A check byte one too high must fail the decode, with only text 1 explaining why.
        raw[size - 1] = char(raw[size - 1] + 1);
        bool ok = true;
        const TLogEventTexts texts = panel->Decode(raw, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(texts[1], QStringLiteral("Damaged log record: wrong check byte"));
        for (int i : {0, 2, 3, 4, 5, 6, 7, 8, 9})
            EXPECT_TRUE(texts[size_t(i)].isEmpty()) << i;

        // Three field bytes plus a correct check byte, so only the length is wrong.
        QByteArray shortRecord("\x3E\x00\x04", 3);
        shortRecord.append(char(halvec::ByteSum8(shortRecord.constData(), 3)));
        EXPECT_EQ(panel->Decode(shortRecord, &ok)[1], QStringLiteral("Damaged log record: too short"));
        EXPECT_FALSE(ok);

        TLogEventTexts untouched;
        untouched.fill(QStringLiteral("kept"));
        // A null entry returns false and leaves every text as it was.
        EXPECT_FALSE(panel->DecodeLogEvent(nullptr, untouched));
        EXPECT_EQ(untouched[0], QStringLiteral("kept"));
        // A record that fails its check is never taken as a clear-log event, although its fields
        // are not those of one.
        EXPECT_FALSE(panel->IsClearLogEvent(Entry(raw).get()));
    }
}

TEST_F(LogDecoder, ClearLogEvent)
{
    TLogPanel panel(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QStringLiteral("1.14.15"), 1, 70,
                    folders.English());
    // Loop 254 or 255 with class 6 and code 300 is the clear-log event. A 16-byte record is
    // accepted by this ZR652 panel too.
    EXPECT_TRUE(panel.IsClearLogEvent(Entry(Layout({62, 254, 0, 6, 300}, 32)).get()));
    EXPECT_TRUE(panel.IsClearLogEvent(Entry(Layout({62, 255, 0, 6, 300}, 16)).get()));
    // Each of loop, code and class is changed once to show that all three must match.
    EXPECT_FALSE(panel.IsClearLogEvent(Entry(Layout({62, 253, 0, 6, 300}, 32)).get()));
    EXPECT_FALSE(panel.IsClearLogEvent(Entry(Layout({62, 254, 0, 6, 301}, 32)).get()));
    EXPECT_FALSE(panel.IsClearLogEvent(Entry(Layout({62, 254, 0, 5, 300}, 32)).get()));
    try {
        panel.IsClearLogEvent(nullptr);
        FAIL() << "a null entry must throw";
    } catch (const halvec::EProgramError &e) {
        // The message starts with the name that ClassName returns, so it reads TLogPanel here.
        EXPECT_EQ(e.message(), QStringLiteral("TLogPanel.IsClearLogEvent nil event parameter"));
    }
}
