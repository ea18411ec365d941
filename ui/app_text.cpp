/*
 * Holds the active language manager in a file-level pointer it does not own and routes every
 * CaricaStringa through it, returning the English text unchanged while none is set.
 */
#include "ui/app_text.h"

#include "platform/language_mngr.h"

namespace zrc {

namespace {

const halvec::TlanguageMngr *gAppLanguage = nullptr;

} // namespace

void SetAppLanguage(const halvec::TlanguageMngr *langMngr)
{
    gAppLanguage = langMngr;
}

const halvec::TlanguageMngr *AppLanguage()
{
    return gAppLanguage;
}

QString CaricaStringa(const char *inglese)
{
    return CaricaStringa(QString::fromUtf8(inglese));
}

QString CaricaStringa(const QString &inglese)
{
    return gAppLanguage ? gAppLanguage->CaricaStringa(inglese) : inglese;
}

} // namespace zrc
