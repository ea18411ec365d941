// A language file of numbered texts, as the language manager reads it.

#include "fuzz/fuzz_target.h"

#include "platform/language_mngr.h"

using namespace zrc::fuzz;

ZRC_FUZZ_TARGET(language_file)
{
    halvec::Tlanguage language(QStringLiteral("FUZZ"));
    if (language.LoadFromBytes(Bytes(data, size))) {
        for (const auto &[code, text] : language.Strings())
            Check(language.CaricaStringa(code) == text, "a text read is found by its code");
    }
}
