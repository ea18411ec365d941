#pragma once

// The one translation call of the application: every text a window shows passes its English
// wording, as one plain string literal, to CaricaStringa and is looked up in the active
// language. Before the core
// object has made its language manager (the single-instance message, the country choice),
// the English wording is shown as it stands.

#include <QString>

namespace halvec {
class TlanguageMngr;
}

namespace zrc {

void SetAppLanguage(const halvec::TlanguageMngr *langMngr);
const halvec::TlanguageMngr *AppLanguage();

QString CaricaStringa(const char *inglese);
// A text that reaches the lookup through a variable; write it down with EnglishText.
QString CaricaStringa(const QString &inglese);

} // namespace zrc
