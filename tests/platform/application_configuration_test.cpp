/*
 * Checks how TApplicationConfiguration derives its folders and INI path from an executable path
 * and the environment, fills defaults, reads and validates INI entries, and writes back only some
 * of them. The fixture points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME into a temporary folder and
 * restores them afterwards, so each test starts from an empty tree. The INI name follows the
 * executable's base name, so many cases use their own executable name to get their own file.
 * Invalid entries surface as EProgramError naming the key, either from the constructor or from an
 * explicit loadFromIni.
 */
#include "platform/application_configuration.h"
#include "platform/program_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace halvec;

namespace {

// Points HOME and the XDG folders into a temporary folder for the duration of a test.
class Configuration : public ::testing::Test
{
protected:
    // Records each variable's value and whether it was set at all before overriding it. The bin
    // folder is created, but the executable itself is never written; only its path is used.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            FSaved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        }
        qputenv("HOME", Path("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
        qputenv("XDG_DATA_HOME", Path("data").toUtf8());
        ASSERT_TRUE(QDir().mkpath(Path("bin")));
    }
    // A variable that was absent before the test is removed again rather than left set to an empty
    // value.
    void TearDown() override
    {
        for (const Saved &s : FSaved) {
            if (s.wasSet)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    // Joins with a forward slash, so Path("home") gives "<temporary folder>/home".
    QString Path(const QString &relative) const { return FDir.path() + QLatin1Char('/') + relative; }
    QString Exe() const { return Path("bin/zirvander-console"); }

    // Creates the missing parent folders first. The ASSERT_TRUE returns only from this helper, not
    // from the calling test.
    static void Write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so every contains() check on it is false.
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    struct Saved
    {
        // Points at a string literal from SetUp's list, which lives for the whole run.
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    QTemporaryDir FDir;
    QList<Saved> FSaved;
};

} // namespace

TEST_F(Configuration, FoldersFollowXdgAndDefaultsFillAMissingIni)
{
    // Each version part is padded to two digits, so "1.3.14" becomes "01.03.14".
    TApplicationConfiguration cfg(Exe(), "1.3.14");
    EXPECT_EQ(cfg.config.Name, QStringLiteral("Zirvander_ZR640(ZR652_ZR674_ZR687)_Console"));
    EXPECT_EQ(cfg.config.Ver, QStringLiteral("01.03.14"));
    EXPECT_EQ(cfg.config.exeFilePath, Exe());
    // Folder paths end with a slash; the executable's folder is its path without the file name.
    EXPECT_EQ(cfg.config.exeFolderPath, Path("bin/"));
    // User settings go under XDG_CONFIG_HOME, shared data under XDG_DATA_HOME, and saved files
    // under HOME/Documents.
    EXPECT_EQ(cfg.config.UserAppDataPath, Path("config/Zirvander/Zirvander_Console/"));
    EXPECT_EQ(cfg.config.CommonAppDataPath, Path("data/Zirvander/Zirvander_Console/"));
    EXPECT_EQ(cfg.config.UserSaveDataPath, Path("home/Documents/"));
    EXPECT_EQ(cfg.IniFilePath(), Path("config/Zirvander/Zirvander_Console/zirvander-console.ini"));

    // With no INI present, every setting keeps its built-in default.
    EXPECT_EQ(cfg.config.Language, QStringLiteral("ENGLISH"));
    EXPECT_EQ(cfg.config.Iso3166CountryCode, 0);
    EXPECT_EQ(cfg.config.StyleActive, QStringLiteral("Windows"));
    EXPECT_EQ(cfg.config.TooltipDuration_ms, QStringLiteral("1000"));
    EXPECT_EQ(cfg.config.SoftwareMode, QStringLiteral("0"));
    EXPECT_EQ(cfg.config.ComSearchMode, QStringLiteral("0"));
    EXPECT_FALSE(cfg.IsProductionTestMode());
    EXPECT_FALSE(QFile::exists(cfg.IniFilePath())); // reading never creates the file
}

TEST_F(Configuration, SettingsRoundTripThroughTheIniFile)
{
    TApplicationConfiguration cfg(Exe(), "2.0.0");
    cfg.config.Language = "DEUTSCH";
    cfg.config.Iso3166CountryCode = 276;
    cfg.config.StyleActive = "Fusion Dark";
    cfg.config.TooltipDuration_ms = "2500";
    cfg.config.SoftwareMode = TApplicationConfiguration::kProductionTestSoftwareMode;
    cfg.config.ComSearchMode = "1";
    // saveToIni reports success with true; the failure case below throws instead.
    ASSERT_TRUE(cfg.saveToIni());

    const QByteArray written = Read(cfg.IniFilePath());
    // The raw file is searched for each section header and entry; the production-test software
    // mode is stored as Mode=1.
    for (const char *line : {"[Locale]", "Language=DEUTSCH", "Country=276", "[Appearence]", "Style=Fusion Dark",
                             "Tooltips=2500", "[SwMode]", "Mode=1"})
        EXPECT_TRUE(written.contains(line)) << line << "\n" << written.constData();
    // ComSearchMode was set to "1" but is not written.
    EXPECT_FALSE(written.contains("ComSearch")) << written.constData();

    // A second object for the same executable reads back the file the first one saved.
    TApplicationConfiguration again(Exe(), "2.0.0");
    EXPECT_EQ(again.config.Language, QStringLiteral("DEUTSCH"));
    EXPECT_EQ(again.config.Iso3166CountryCode, 276);
    EXPECT_EQ(again.config.StyleActive, QStringLiteral("Fusion Dark"));
    EXPECT_EQ(again.config.TooltipDuration_ms, QStringLiteral("2500"));
    EXPECT_TRUE(again.IsProductionTestMode());
    // Because ComSearch was never written, it comes back as its default "0".
    EXPECT_EQ(again.config.ComSearchMode, QStringLiteral("0"));
}

TEST_F(Configuration, OldCountryCodesAndOddValuesAreReadSafely)
{
    const QString ini = Path("config/Zirvander/Zirvander_Console/zirvander-console.ini");
    struct Case
    {
        const char *country;
        int expected;
    };
    int n = 0;
    // Old codes "2" and "1" become 826 and 380, a three-digit code is kept, and text that is not a
    // number or is empty gives 0.
    for (const Case &c : {Case{"2", 826}, Case{"1", 380}, Case{"380", 380}, Case{"abc", 0}, Case{"", 0}}) {
        // One file per case: rewriting one file within a moment can be missed by QSettings'
        // cache, which a program reading its INI once never meets.
        const QString exe = Path(QStringLiteral("bin/console%1").arg(++n));
        Write(Path(QStringLiteral("config/Zirvander/Zirvander_Console/console%1.ini").arg(n)),
              QByteArray("[Locale]\nLanguage=FRENCH\nCountry=") + c.country + "\n");
        TApplicationConfiguration cfg(exe, "1.0.0");
        EXPECT_EQ(cfg.config.Iso3166CountryCode, c.expected) << c.country;
        EXPECT_EQ(cfg.config.Language, QStringLiteral("FRENCH"));
        // No [SwMode] section: both modes stay "0".
        EXPECT_EQ(cfg.config.SoftwareMode, QStringLiteral("0"));
        EXPECT_EQ(cfg.config.ComSearchMode, QStringLiteral("0"));
    }

    // The file under the default name mixes an old country code with a ComSearch entry written by
    // hand.
    Write(ini, "[Locale]\nCountry=2\n[SwMode]\nComSearch=1\n");
    TApplicationConfiguration cfg(Exe(), "1.0.0");
    EXPECT_EQ(cfg.config.ComSearchMode, QStringLiteral("1"));
    cfg.config.ComSearchMode = "0";
    ASSERT_TRUE(cfg.saveToIni());
    const QByteArray written = Read(ini);
    // The old code "2" is written back in its converted form, 826.
    EXPECT_TRUE(written.contains("Country=826")) << written.constData();
    // The hand-made ComSearch entry is kept, never overwritten.
    EXPECT_TRUE(written.contains("ComSearch=1")) << written.constData();
}

TEST_F(Configuration, FileKeyComesFromTheIniOnlyWhenItIsAKeyAndIsNeverWrittenBack)
{
    const QByteArray ownKey = QByteArrayLiteral("00112233445566778899aabbccddeeff");
    {
        // With no INI, the built-in key is used, and that key passes IsFileKeyText.
        TApplicationConfiguration cfg(Path("bin/fresh"), "1.0.0");
        EXPECT_EQ(cfg.config.FileKey, TApplicationConfiguration::kDefaultFileKey);
        EXPECT_TRUE(TApplicationConfiguration::IsFileKeyText(cfg.config.FileKey));
    }
    // The executable named "keyed" reads keyed.ini.
    Write(Path("config/Zirvander/Zirvander_Console/keyed.ini"), "[Files]\nKey=" + ownKey + "\n");
    TApplicationConfiguration keyed(Path("bin/keyed"), "1.0.0");
    EXPECT_EQ(keyed.config.FileKey, ownKey);
    keyed.config.FileKey = QByteArrayLiteral("FFEEDDCCBBAA99887766554433221100");
    ASSERT_TRUE(keyed.saveToIni());
    const QByteArray written = Read(Path("config/Zirvander/Zirvander_Console/keyed.ini"));
    EXPECT_TRUE(written.contains(ownKey)) << "the hand-made entry stays";
    EXPECT_FALSE(written.contains("FFEEDDCC")) << "the key in use is never written";

    int n = 0;
    // One value is 16 characters long, one has 32 characters with one that is not hexadecimal, and
    // one is 34 characters long.
    for (const char *bad : {"0011223344556677", "00112233445566778899AABBCCDDEEFG", "00112233445566778899AABBCCDDEEFF00"}) {
        const QString name = QStringLiteral("bad%1").arg(++n);
        // The object is built before its INI exists, so the constructor reads nothing and does not
        // throw; the bad key is met only by the explicit loadFromIni.
        TApplicationConfiguration cfg(Path("bin/" + name), "1.0.0");
        Write(Path(QStringLiteral("config/Zirvander/Zirvander_Console/%1.ini").arg(name)),
              QByteArray("[Locale]\nLanguage=FRENCH\n[Files]\nKey=") + bad + "\n");
        try {
            cfg.loadFromIni();
            ADD_FAILURE() << bad;
        } catch (const EProgramError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"Files/Key\""))) << e.message().toStdString();
            // The error names the key but not its value; the first 16 characters of the value must
            // not appear in the message.
            EXPECT_FALSE(e.message().contains(QString::fromLatin1(bad).left(16))) << "the value is never quoted";
        }
        // A rejected key leaves the default in place, while the other entries in the file are
        // still read before the throw.
        EXPECT_EQ(cfg.config.FileKey, TApplicationConfiguration::kDefaultFileKey) << bad;
        EXPECT_EQ(cfg.config.Language, QStringLiteral("FRENCH")) << "the other settings are read";
    }
}

TEST_F(Configuration, DefaultIpBoardCodeComesFromTheIniOnlyWhenItIsFourDigits)
{
    // Without an INI, the code defaults to 1234.
    EXPECT_EQ(TApplicationConfiguration(Exe(), "1.0.0").config.DefaultIpBoardCode, 1234);
    int n = 0;
    // Each value from 0 to 9999 in these cases is accepted, including the single digit "0".
    for (const auto &[value, expected] : {std::pair{"4321", 4321}, std::pair{"0", 0}, std::pair{"9999", 9999}}) {
        const QString exe = Path(QStringLiteral("bin/board%1").arg(++n));
        Write(Path(QStringLiteral("config/Zirvander/Zirvander_Console/board%1.ini").arg(n)),
              QByteArray("[Comms]\nIpBoardCode=") + value + "\n");
        TApplicationConfiguration cfg(exe, "1.0.0");
        EXPECT_EQ(cfg.config.DefaultIpBoardCode, expected) << value;
        // The program never writes the code: only the user's own entry stays in the file.
        cfg.config.DefaultIpBoardCode = 7777;
        ASSERT_TRUE(cfg.saveToIni());
        EXPECT_FALSE(Read(cfg.IniFilePath()).contains("7777"));
    }
    // n carries on from the first loop, so these file names never clash with the earlier ones.
    for (const char *bad : {"10000", "-5", "12ab", ""}) {
        const QString name = QStringLiteral("badcode%1").arg(++n);
        // As with the file key, the object is built before its INI exists, so only the explicit
        // load throws.
        TApplicationConfiguration cfg(Path("bin/" + name), "1.0.0");
        Write(Path(QStringLiteral("config/Zirvander/Zirvander_Console/%1.ini").arg(name)),
              QByteArray("[Comms]\nIpBoardCode=") + bad + "\n");
        try {
            cfg.loadFromIni();
            ADD_FAILURE() << bad;
        } catch (const EProgramError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"Comms/IpBoardCode\""))) << e.message().toStdString();
        }
        // A rejected value leaves the default of 1234.
        EXPECT_EQ(cfg.config.DefaultIpBoardCode, 1234) << bad;
    }
}

// The IP board's commands and the bootloader's guard patterns: absent, the program's own hold;
// set, they are taken in hexadecimal; a value of another length or a flag that is neither true
// nor false is named when the file is read.
TEST_F(Configuration, BoardCommandsAndGuardPatternsComeFromTheIniInHexadecimal)
{
    // With no INI, the commands are empty and both confirmation flags hold no value at all, which
    // is different from false.
    const TApplicationConfiguration plain(Exe(), "1.0.0");
    EXPECT_TRUE(plain.config.IpBoardResetCommand.isEmpty());
    EXPECT_FALSE(plain.config.IpBoardCommandsConfirmed.has_value());
    EXPECT_FALSE(plain.config.BootloaderGuardsConfirmed.has_value());

    // Hexadecimal is accepted in upper or lower case; each value is compared with
    // QByteArray::fromHex of the same digits.
    Write(Path("config/Zirvander/Zirvander_Console/boards.ini"),
          "[Comms]\nIpBoardResetCommand=0102a0ff\nIpBoardFactoryResetCommand=DEADBEEF\nIpBoardCommandsConfirmed=false\n"
          "BootloaderEraseGuard=0011223344\nBootloaderBootGuard=5566778899\nBootloaderStartGuard=aabbccddee\n"
          "BootloaderGuardsConfirmed=true\n");
    const TApplicationConfiguration set(Path("bin/boards"), "1.0.0");
    EXPECT_EQ(set.config.IpBoardResetCommand, QByteArray::fromHex("0102A0FF"));
    EXPECT_EQ(set.config.IpBoardFactoryResetCommand, QByteArray::fromHex("DEADBEEF"));
    // An explicit false is kept as a set optional, not treated as absent.
    EXPECT_EQ(set.config.IpBoardCommandsConfirmed, std::optional<bool>(false));
    EXPECT_EQ(set.config.BootloaderEraseGuard, QByteArray::fromHex("0011223344"));
    EXPECT_EQ(set.config.BootloaderBootGuard, QByteArray::fromHex("5566778899"));
    EXPECT_EQ(set.config.BootloaderStartGuard, QByteArray::fromHex("AABBCCDDEE"));
    EXPECT_EQ(set.config.BootloaderGuardsConfirmed, std::optional<bool>(true));

    int n = 0;
    // The bad lines are: a reset command one byte shorter than the accepted four, a factory reset
    // command one byte longer, a start guard with characters that are not hexadecimal, a flag
    // reading "maybe", and an empty flag.
    for (const auto &[line, key] : {std::pair{"IpBoardResetCommand=A55A00", "Comms/IpBoardResetCommand"},
                                    std::pair{"IpBoardFactoryResetCommand=A55A00FDFF", "Comms/IpBoardFactoryResetCommand"},
                                    std::pair{"BootloaderStartGuard=53544152XZ", "Comms/BootloaderStartGuard"},
                                    std::pair{"IpBoardCommandsConfirmed=maybe", "Comms/IpBoardCommandsConfirmed"},
                                    std::pair{"BootloaderGuardsConfirmed=", "Comms/BootloaderGuardsConfirmed"}}) {
        const QString name = QStringLiteral("badboard%1").arg(++n);
        TApplicationConfiguration cfg(Path("bin/" + name), "1.0.0");
        Write(Path(QStringLiteral("config/Zirvander/Zirvander_Console/%1.ini").arg(name)),
              QByteArray("[Comms]\n") + line + "\n");
        try {
            cfg.loadFromIni();
            ADD_FAILURE() << line;
        } catch (const EProgramError &e) {
            // The message names the failing key in double quotes, as "Comms/<key>".
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(key)))) << e.message().toStdString();
        }
    }
}

TEST_F(Configuration, PortableModeKeepsEverythingBesideTheExecutable)
{
    // An empty p.dat beside the executable is enough to switch to portable mode; its contents are
    // not used.
    Write(Path("bin/p.dat"), "");
    TApplicationConfiguration cfg(Exe(), "1.0.0");
    EXPECT_EQ(cfg.config.UserAppDataPath, Path("bin/"));
    EXPECT_EQ(cfg.config.CommonAppDataPath, Path("bin/"));
    cfg.config.Language = "ITALIANO";
    ASSERT_TRUE(cfg.saveToIni());
    // The INI goes beside the executable, and nothing is written under the XDG folder.
    EXPECT_TRUE(QFile::exists(Path("bin/zirvander-console.ini")));
    EXPECT_FALSE(QFile::exists(Path("config/Zirvander/Zirvander_Console/zirvander-console.ini")));
    EXPECT_EQ(TApplicationConfiguration(Exe(), "1.0.0").config.Language, QStringLiteral("ITALIANO"));
}

TEST_F(Configuration, IniFileNameReplacesTheExtension)
{
    // Portable mode keeps the INI beside the executable, so the expected paths are under bin.
    Write(Path("bin/p.dat"), "");
    EXPECT_EQ(TApplicationConfiguration(Path("bin/Console.exe"), "1").IniFilePath(), Path("bin/Console.ini"));
    // Only the last extension is replaced: "a.b.c" gives "a.b.ini", and "Console.exe" gives
    // "Console.ini".
    EXPECT_EQ(TApplicationConfiguration(Path("bin/a.b.c"), "1").IniFilePath(), Path("bin/a.b.ini"));
}

TEST_F(Configuration, ReadAndWriteFailuresCarryTheirMessages)
{
    // The settings folder is taken by a file: nothing can be saved there.
    Write(Path("config/Zirvander/Zirvander_Console"), "not a folder");
    // Construction still succeeds here; only saving fails.
    TApplicationConfiguration cfg(Exe(), "1.0.0");
    try {
        cfg.saveToIni();
        FAIL() << "saved into a file";
    } catch (const EProgramError &e) {
        // The message starts with a fixed prefix and ends with CRLF followed by the name of the
        // failing method.
        EXPECT_TRUE(e.message().startsWith("EIniFileException Exception Occurred: with message: ")) << e.what();
        EXPECT_TRUE(e.message().endsWith("\r\nsaveToIni")) << e.what();
    }

    // The INI file's name is taken by a folder: reading it fails.
    QFile::remove(Path("config/Zirvander/Zirvander_Console"));
    ASSERT_TRUE(QDir().mkpath(Path("config/Zirvander/Zirvander_Console/zirvander-console.ini")));
    try {
        // The constructor loads the INI itself, so the throw comes out of construction.
        TApplicationConfiguration broken(Exe(), "1.0.0");
        FAIL() << "read a folder as INI file";
    } catch (const EProgramError &e) {
        EXPECT_TRUE(e.message().startsWith("EIniFileExceptionException Occurred: with message: ")) << e.what();
        EXPECT_TRUE(e.message().endsWith("\r\nloadFromIni")) << e.what();
    }
}

TEST(ConfigurationVersion, PartsGetTwoDigitsAtLeast)
{
    struct Case
    {
        const char *version;
        const char *plain;
        const char *withBuild;
    };
    for (const Case &c : {Case{"10.2.3.4", "10.02.03", "10.02.03.04"}, Case{"1.3.14", "01.03.14", "01.03.14.00"},
                          Case{"", "00.00.00", "00.00.00.00"}, Case{"2.100.7.123", "02.100.07", "02.100.07.123"}}) {
        EXPECT_EQ(TApplicationConfiguration::GetFileVersionText(c.version, false), QString::fromLatin1(c.plain));
        EXPECT_EQ(TApplicationConfiguration::GetFileVersionText(c.version, true), QString::fromLatin1(c.withBuild));
    }
}

TEST(ConfigurationVersion, OsBitnessOfThisMachine)
{
    const int bits = TApplicationConfiguration::GetOsBitness();
#if defined(__x86_64__)
    // On x86_64 builds the machine must report 64; on other targets 0, 32 or 64 are all accepted.
    EXPECT_EQ(bits, 64);
#else
    EXPECT_TRUE(bits == 0 || bits == 32 || bits == 64);
#endif
}
