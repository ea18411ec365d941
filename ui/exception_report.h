#pragma once

// How a handler that caught an exception tells the user: a plain, untranslated box with the
// exception's class, its message and the place it was caught.

#include <QString>

#include <exception>

namespace zrc {

// The class name of the program's exceptions ("EProgramError"); "Exception" for others.
QString ExceptionClassName(const std::exception &error);

// The exception's message text.
QString ExceptionMessage(const std::exception &error);

// The class name directly followed by "Exception Occurred: with message: ", the message,
// "\r\n", then (withStack) "Stack Trace:" and "\r\n", and the place.
QString ExceptionReportText(const std::exception &error, const QString &place, bool withStack);

// The plain message box of the program (untranslated, OK only).
void ShowMessage(const QString &text);

inline void ShowExceptionReport(const std::exception &error, const QString &place, bool withStack)
{
    ShowMessage(ExceptionReportText(error, place, withStack));
}

} // namespace zrc
