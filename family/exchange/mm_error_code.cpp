#include "family/exchange/mm_error_code.h"

#include "platform/language_mngr.h"

#include <array>

namespace zrc {

namespace {

// The program's own texts, misspellings included: the language files are keyed by them.
constexpr std::array<const char *, kEmmErrorCodeCount> kErrorTexts = {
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
    nullptr, // mmeCommunication_Aborted: two words translated apart
};

constexpr std::array<const char *, 27> kPanelErrorTexts = {
    "Wrong Frame Start",
    "Wrong First Lenght Byte",
    "Wrong Length",
    "Wrong Zirvander Command",
    "Wrong Message Checksum",
    "Wrong Page Checksum",
    "Wrong Loop Index",
    "Wrong Device Index",
    "Wrong Zone Index",
    "Wrong first byte PGX to Panel",
    "Wrong second byte PGX to Panel",
    "Wrong peripheral index firmware upgrade",
    "No answer fromn peripheral",
    "Panel already at level 3",
    "Wrong output index",
    "Wrong language index",
    "Wrong strings page index",
    "Peripheral firmware upgrade not started",
    "Wrong options page index",
    "Wrong rt data start",
    "Wrong panel index",
    "Wrong baud rate",
    "Wrong daylight saving time page index",
    "Wrong user interface command code",
    "Wrong user or installer code",
    "Wrong Command",
    "Panel already at level 2",
};

QString Tr(const char *english, const halvec::TlanguageMngr *langMngr)
{
    return langMngr ? langMngr->CaricaStringa(english) : QString::fromUtf8(english);
}

} // namespace

static QString ErrorText(EmmErrorCode code, const halvec::TlanguageMngr *langMngr)
{
    if (code == mmeCommunication_Aborted)
        return Tr("Communication", langMngr) + QLatin1Char(' ') + Tr("Abort", langMngr);
    if (code < kEmmErrorCodeCount)
        return Tr(kErrorTexts[code], langMngr);
    return Tr("Unknown Error", langMngr) + QStringLiteral(" (code: ") + QString::number(int(code)) +
           QLatin1Char(')');
}

QString MmErrorCodeEnglishText(EmmErrorCode code)
{
    return ErrorText(code, nullptr);
}

QString MmErrorCodeText(EmmErrorCode code, const halvec::TlanguageMngr *langMngr)
{
    return ErrorText(code, langMngr);
}

static QString PanelText(halvec::EZrErrorMessageCode_Type code, const halvec::TlanguageMngr *langMngr)
{
    const auto value = static_cast<uint8_t>(code);
    if (value < kPanelErrorTexts.size())
        return Tr(kPanelErrorTexts[value], langMngr);
    return Tr("Unknown Error", langMngr) + QStringLiteral(" [0x") +
           QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper() + QLatin1Char(']');
}

QString PanelErrorEnglishText(halvec::EZrErrorMessageCode_Type code)
{
    return PanelText(code, nullptr);
}

QString PanelErrorText(halvec::EZrErrorMessageCode_Type code, const halvec::TlanguageMngr *langMngr)
{
    return PanelText(code, langMngr);
}

} // namespace zrc
