/*
 * Turns the engine's outcome codes and the panel's error-reply codes into the texts the error
 * report shows, in English or through a language manager. The two tables are indexed directly by
 * the code's numeric value, so entry n must be the text of code n. Each public pair shares one
 * helper, and the English form simply passes no language manager. A value past the end of a table
 * gets a translated "Unknown Error" with the number appended: decimal for engine codes, two-digit
 * upper-case hexadecimal for panel codes.
 */
#include "family/exchange/mm_error_code.h"

#include "platform/language_mngr.h"

#include <array>

namespace zrc {

namespace {

// The program's own texts, misspellings included: the language files are keyed by them.
constexpr std::array<const char *, kEmmErrorCodeCount> kErrorTexts = {
    halvec::EnglishText("Unhandled Error"),
    halvec::EnglishText("Wrong Programming Page Checksum Received"),
    halvec::EnglishText("Receive Error"),
    halvec::EnglishText("Response from Panel Timed Out"),
    halvec::EnglishText("Empty Response from Panel Received"),
    halvec::EnglishText("Message transmission Error"),
    halvec::EnglishText("Wrong Message Format"),
    halvec::EnglishText("No Communication Channel Linked"),
    halvec::EnglishText("No Communication Channel Set"),
    halvec::EnglishText("Communication Channel Initialization Failure"),
    halvec::EnglishText("Communication Channel Opening Failure"),
    halvec::EnglishText("Received an error message from Panel"),
    halvec::EnglishText("Wrong Panel Brand"),
    halvec::EnglishText("Wrong Panel Type"),
    halvec::EnglishText("Parameter Out Of Range"),
    halvec::EnglishText("Wrong Date & Time"),
    halvec::EnglishText("Wrong Data received"),
    halvec::EnglishText("Unknown panel type"),
    halvec::EnglishText("Peripheral programming failed"),
    halvec::EnglishText("Wrong communication channel type"),
    halvec::EnglishText("Error Reading address for requested Section"),
    halvec::EnglishText("Nack Reveived"),
    halvec::EnglishText("Wrong Firmware Version"),
    halvec::EnglishText("Wrong Panel Net Address"),
    halvec::EnglishText("Wrong Installer Password"),
    halvec::EnglishText("Panel Language File Not Found"),
    halvec::EnglishText("Panel Language File size is too big"),
    halvec::EnglishText("Panel Language differs from sw configuration"),
    halvec::EnglishText("Panel ID differs from sw configuration"),
    halvec::EnglishText("IP Board parameters are not correct"),
    nullptr, // mmeCommunication_Aborted: two words translated apart
    halvec::EnglishText("Not confirmed in the program's settings"),
    halvec::EnglishText("Connection to the panel lost"),
};

// Entry n is the text of the panel's error code whose byte value is n; any value from 27 up takes
// the unknown text in PanelText.
constexpr std::array<const char *, 27> kPanelErrorTexts = {
    halvec::EnglishText("Wrong Frame Start"),
    halvec::EnglishText("Wrong First Lenght Byte"),
    halvec::EnglishText("Wrong Length"),
    halvec::EnglishText("Wrong Zirvander Command"),
    halvec::EnglishText("Wrong Message Checksum"),
    halvec::EnglishText("Wrong Page Checksum"),
    halvec::EnglishText("Wrong Loop Index"),
    halvec::EnglishText("Wrong Device Index"),
    halvec::EnglishText("Wrong Zone Index"),
    halvec::EnglishText("Wrong first byte PGX to Panel"),
    halvec::EnglishText("Wrong second byte PGX to Panel"),
    halvec::EnglishText("Wrong peripheral index firmware upgrade"),
    halvec::EnglishText("No answer fromn peripheral"),
    halvec::EnglishText("Panel already at level 3"),
    halvec::EnglishText("Wrong output index"),
    halvec::EnglishText("Wrong language index"),
    halvec::EnglishText("Wrong strings page index"),
    halvec::EnglishText("Peripheral firmware upgrade not started"),
    halvec::EnglishText("Wrong options page index"),
    halvec::EnglishText("Wrong rt data start"),
    halvec::EnglishText("Wrong panel index"),
    halvec::EnglishText("Wrong baud rate"),
    halvec::EnglishText("Wrong daylight saving time page index"),
    halvec::EnglishText("Wrong user interface command code"),
    halvec::EnglishText("Wrong user or installer code"),
    halvec::EnglishText("Wrong Command"),
    halvec::EnglishText("Panel already at level 2"),
};

QString Tr(const char *english, const halvec::TlanguageMngr *langMngr)
{
    // Without a manager the English key is shown as it stands; with one, the manager looks up the
    // translation keyed by that same English text.
    return langMngr ? langMngr->CaricaStringa(english) : QString::fromUtf8(english);
}

} // namespace

static QString ErrorText(EmmErrorCode code, const halvec::TlanguageMngr *langMngr)
{
    // This code is tested before the table lookup because its table slot is null, and its text is
    // built from two words translated apart and joined by a space.
    if (code == mmeCommunication_Aborted)
        return Tr(halvec::EnglishText("Communication"), langMngr) + QLatin1Char(' ') + Tr(halvec::EnglishText("Abort"), langMngr);
    // EmmErrorCode is an 8-bit value, so anything from 33 to 255 falls through: 40 gives "Unknown
    // Error (code: 40)", with only the words translated.
    if (code < kEmmErrorCodeCount)
        return Tr(kErrorTexts[code], langMngr);
    return Tr(halvec::EnglishText("Unknown Error"), langMngr) + QStringLiteral(" (code: ") + QString::number(int(code)) +
           QLatin1Char(')');
}

QString MmErrorCodeEnglishText(EmmErrorCode code)
{
    // A null language manager makes Tr return the English keys untranslated.
    return ErrorText(code, nullptr);
}

QString MmErrorCodeText(EmmErrorCode code, const halvec::TlanguageMngr *langMngr)
{
    return ErrorText(code, langMngr);
}

static QString PanelText(halvec::EZrErrorMessageCode_Type code, const halvec::TlanguageMngr *langMngr)
{
    // The code is read as its raw byte so that it can index the table and also be printed when out
    // of range.
    const auto value = static_cast<uint8_t>(code);
    if (value < kPanelErrorTexts.size())
        return Tr(kPanelErrorTexts[value], langMngr);
    // The value is printed as two upper-case hexadecimal digits, zero-padded: 0x2A gives "Unknown
    // Error [0x2A]".
    return Tr(halvec::EnglishText("Unknown Error"), langMngr) + QStringLiteral(" [0x") +
           QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper() + QLatin1Char(']');
}

QString PanelErrorEnglishText(halvec::EZrErrorMessageCode_Type code)
{
    // As for the engine codes, a null manager yields the English text.
    return PanelText(code, nullptr);
}

QString PanelErrorText(halvec::EZrErrorMessageCode_Type code, const halvec::TlanguageMngr *langMngr)
{
    return PanelText(code, langMngr);
}

QString WithStepText(const QString &detail, const QString &step)
{
    // An empty step leaves the detail alone, and a detail already ending with the step is not
    // given it twice.
    if (step.isEmpty() || detail.endsWith(step))
        return detail;
    if (detail.isEmpty())
        return step;
    // A detail "Receive Error" and a step "Zone #3" give "Receive Error", a CR LF line break, then
    // "Zone #3".
    return detail + QStringLiteral("\r\n") + step;
}

} // namespace zrc
