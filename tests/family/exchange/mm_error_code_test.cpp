/*
 * Checks the text each manager error code and each panel error code maps to. Values outside the
 * known lists name their number instead: decimal for manager codes, hex for panel codes.
 * TmmErrorCodeSet holds only the codes it was built with. Texts shown through a language manager
 * are looked up in its files, which the last test writes to a temporary directory.
 */
#include "family/exchange/mm_error_code.h"

#include <gtest/gtest.h>

using namespace zrc;
using halvec::EZrErrorMessageCode_Type;

TEST(MmErrorCode, EveryCodeHasItsOwnTextByteForByte)
{
    // Index i holds the text of code i; extra texts would not compile, and a missing one leaves a
    // null entry whose empty string fails the comparison.
    const char *expected[kEmmErrorCodeCount] = {
        "Unhandled Error",
        "Wrong Programming Page Checksum Received",
        "Receive Error",
        "Response from Panel Timed Out",
        "Empty Response from Panel Received",
        "Message transmission Error",
        "Wrong Message Format",
        "No Communication Channel Linked",
        "No Communication Channel Set",
        "Communication Channel Initialization Failure",
        "Communication Channel Opening Failure",
        "Received an error message from Panel",
        "Wrong Panel Brand",
        "Wrong Panel Type",
        "Parameter Out Of Range",
        "Wrong Date & Time",
        "Wrong Data received",
        "Unknown panel type",
        "Peripheral programming failed",
        "Wrong communication channel type",
        "Error Reading address for requested Section",
        "Nack Reveived",
        "Wrong Firmware Version",
        "Wrong Panel Net Address",
        "Wrong Installer Password",
        "Panel Language File Not Found",
        "Panel Language File size is too big",
        "Panel Language differs from sw configuration",
        "Panel ID differs from sw configuration",
        "IP Board parameters are not correct",
        "Communication Abort",
        "Not confirmed in the program's settings",
        "Connection to the panel lost",
    };
    for (int code = 0; code < kEmmErrorCodeCount; ++code)
        EXPECT_EQ(MmErrorCodeEnglishText(EmmErrorCode(code)), QString::fromUtf8(expected[code])) << code;
}

TEST(MmErrorCode, ValueOutsideTheListNamesItsNumber)
{
    // The first value past the list is kEmmErrorCodeCount, which the text gives as 33.
    EXPECT_EQ(MmErrorCodeEnglishText(EmmErrorCode(kEmmErrorCodeCount)), QStringLiteral("Unknown Error (code: 33)"));
    EXPECT_EQ(MmErrorCodeEnglishText(EmmErrorCode(200)), QStringLiteral("Unknown Error (code: 200)"));
}

TEST(MmErrorCode, PanelErrorTextsKeepTheProgramsSpelling)
{
    const struct {
        uint8_t code;
        const char *text;
    } cases[] = {
        {0, "Wrong Frame Start"},
        {1, "Wrong First Lenght Byte"},
        {5, "Wrong Page Checksum"},
        {12, "No answer fromn peripheral"},
        {13, "Panel already at level 3"},
        {22, "Wrong daylight saving time page index"},
        {24, "Wrong user or installer code"},
        {25, "Wrong Command"},
        {26, "Panel already at level 2"},
        {27, "Unknown Error [0x1B]"},
        {0x2A, "Unknown Error [0x2A]"},
        {0xFF, "Unknown Error [0xFF]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PanelErrorEnglishText(EZrErrorMessageCode_Type(c.code)), QString::fromUtf8(c.text)) << int(c.code);
}

TEST(MmErrorCode, CodeSetHoldsOnlyItsMembers)
{
    // Built constexpr, so the set can be made at compile time.
    constexpr TmmErrorCodeSet set = {mmeTIMED_OUT, mmeWRONG_PAGE_CHECKSUM};
    EXPECT_TRUE(set.Contains(mmeTIMED_OUT));
    EXPECT_TRUE(set.Contains(mmeWRONG_PAGE_CHECKSUM));
    EXPECT_FALSE(set.Contains(mmeNONE));
    // 200 is outside the enum and is still reported as absent.
    EXPECT_FALSE(set.Contains(EmmErrorCode(200)));
    EXPECT_TRUE(TmmErrorCodeSet{}.Empty());
}

#include "platform/language_mngr.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void WriteLanguage(const QString &root, const char *name, const QByteArray &lines)
{
    // Lays out root/NAME/NAME.ln1, one folder per language named as the file.
    QDir(root).mkpath(QString::fromLatin1(name));
    QFile file(root + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/') + QLatin1String(name) +
               QStringLiteral(".ln1"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each file starts with the UTF-8 byte order mark ahead of its numbered lines.
    file.write(QByteArray("\xEF\xBB\xBF") + lines);
}

} // namespace

TEST(MmErrorCode, TextsAreTranslatedWhenShown)
{
    QTemporaryDir dir;
    WriteLanguage(dir.path(), "ENGLISH",
                  "1=Response from Panel Timed Out\n2=Communication\n3=Abort\n4=Unknown Error\n"
                  "5=Wrong user or installer code\n");
    WriteLanguage(dir.path(), "DEUTSCH", "1=Zeitablauf\n2=Kommunikation\n3=Abbruch\n4=Unbekannter Fehler\n"
                                         "5=Falscher Code\n");
    halvec::TlanguageMngr lm(dir.path(), "ENGLISH", "DEUTSCH", "ln1", "");
    EXPECT_EQ(MmErrorCodeText(mmeTIMED_OUT, &lm), QStringLiteral("Zeitablauf"));
    EXPECT_EQ(MmErrorCodeText(mmeCommunication_Aborted, &lm), QStringLiteral("Kommunikation Abbruch"));
    // Code 40 is outside the list: only "Unknown Error" is translated, and the number is appended.
    EXPECT_EQ(MmErrorCodeText(EmmErrorCode(40), &lm), QStringLiteral("Unbekannter Fehler (code: 40)"));
    EXPECT_EQ(PanelErrorText(EZrErrorMessageCode_Type(24), &lm), QStringLiteral("Falscher Code"));
    // The unknown panel code keeps its hex suffix after the translated words.
    EXPECT_EQ(PanelErrorText(EZrErrorMessageCode_Type(0x2A), &lm), QStringLiteral("Unbekannter Fehler [0x2A]"));
}
