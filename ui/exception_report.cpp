/*
 * Builds and shows the report for a caught exception. The class name and message are chosen by the
 * exception's dynamic type, joined with the place it was caught into one text, and shown in an
 * OK-only box titled with the application's display name.
 */
#include "ui/exception_report.h"

#include "platform/program_error.h"
#include "platform/user_prompt.h"
#include "platform/xml_utils.h"

#include <QApplication>

namespace zrc {

QString ExceptionClassName(const std::exception &error)
{
    // This is tested before EProgramError, so an exception that matches both casts reports the
    // narrower name.
    if (dynamic_cast<const halvec::EXmlConversionError *>(&error))
        return QStringLiteral("EXmlConversionError");
    if (dynamic_cast<const halvec::EProgramError *>(&error))
        return QStringLiteral("EProgramError");
    return QStringLiteral("Exception");
}

QString ExceptionMessage(const std::exception &error)
{
    const auto *programError = dynamic_cast<const halvec::EProgramError *>(&error);
    return programError ? programError->message() : QString::fromUtf8(error.what());
}

QString ExceptionReportText(const std::exception &error, const QString &place, bool withStack)
{
    // Example: an EProgramError with message "boom" caught at place P gives
    // "EProgramErrorException Occurred: with message: boom", then CR LF, then P.
    QString text = ExceptionClassName(error) + QStringLiteral("Exception Occurred: with message: ") +
                   ExceptionMessage(error) +
                   QStringLiteral("\r\n");
    // No stack trace is kept with an exception; the line stays so the report reads as always.
    if (withStack)
        text += QStringLiteral("Stack Trace:") + QStringLiteral("\r\n");
    return text + place;
}

void ShowMessage(const QString &text)
{
    halvec::TranslatedMessageDlg(halvec::mtCustom, QApplication::applicationDisplayName(), text, halvec::mbOK,
                                 halvec::mbOK, nullptr);
}

} // namespace zrc
