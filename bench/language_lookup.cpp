/*
 * Writes a temporary language folder of two languages with 4000 numbered texts each, then times
 * building a TlanguageMngr over it and translating 400 English captions. The folder sits in a
 * function-local static, so it is created once and kept for the whole run.
 */
#include "platform/language_mngr.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace halvec;

namespace {

// A language folder about the size of the program's: a few thousand texts in two languages.
struct Languages
{
    Languages()
    {
        for (const char *name : {"ENGLISH", "DEUTSCH"}) {
            QDir(dir.path()).mkpath(name);
            QFile f(dir.path() + '/' + name + '/' + name + ".ln1");
            f.open(QIODevice::WriteOnly);
            // Each file begins with the UTF-8 byte order mark, followed by lines such as
            // "1=ENGLISH text number 1".
            f.write("\xEF\xBB\xBF");
            for (int code = 1; code <= 4000; ++code)
                f.write(QStringLiteral("%1=%2 text number %1\n").arg(code).arg(name).toUtf8());
        }
    }
    QTemporaryDir dir;
};

Languages &TheLanguages()
{
    static Languages languages;
    return languages;
}

void BM_CreateManager(benchmark::State &state)
{
    for (auto _ : state) {
        TlanguageMngr lm(TheLanguages().dir.path(), "ENGLISH", "DEUTSCH", "ln1", "");
        benchmark::DoNotOptimize(lm.LanguageList());
    }
}
BENCHMARK(BM_CreateManager);

// A form translated on opening: a few hundred lookups by English text.
void BM_TranslateForm(benchmark::State &state)
{
    TlanguageMngr lm(TheLanguages().dir.path(), "ENGLISH", "DEUTSCH", "ln1", "");
    QStringList captions;
    // Every tenth code is taken, 1, 11 up to 3991, giving 400 captions.
    for (int code = 1; code <= 4000; code += 10)
        captions.append(QStringLiteral("ENGLISH text number %1").arg(code));
    for (auto _ : state) {
        for (const QString &caption : captions)
            benchmark::DoNotOptimize(lm.CaricaStringa(caption));
    }
    state.SetItemsProcessed(state.iterations() * captions.size());
}
BENCHMARK(BM_TranslateForm);

} // namespace
