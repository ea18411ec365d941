#pragma once

// The fuzz targets: each is one function that takes arbitrary bytes and feeds them to a
// decoder, written in its own file under fuzz/targets/ as
//
//     ZRC_FUZZ_TARGET(name) { ...use data and size... }
//
// with the file named name.cpp. A fuzz build (ZRC_FUZZ=ON, clang) makes one libFuzzer
// executable per file; every build links all targets into the regression test, which feeds
// them the inputs kept under tests/data/fuzz/<name>/. A target must not crash, hang or leak on
// any input; a decoder's refusal (its exception) is an answer, not a failure. A target whose
// decoder belongs to the window (it needs widgets or Qt's text layout) is written under
// fuzz/app_targets/: the regression test runs it like the others, the fuzz build leaves it out.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zrc::fuzz {

using TFuzzBody = void (*)(const uint8_t *data, size_t size);

struct SFuzzTarget {
    const char *name;
    TFuzzBody body;
};

int RegisterTarget(const char *name, TFuzzBody body);
const std::vector<SFuzzTarget> &Targets();
// Null when no target has that name.
TFuzzBody FindTarget(const char *name);

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Stops the run when a target's own check finds a wrong result: the fuzzer keeps the input.
void Check(bool condition, const char *what);

} // namespace zrc::fuzz

#define ZRC_FUZZ_TARGET(name)                                                                    \
    static void ZrcFuzzBody_##name(const uint8_t *data, size_t size);                            \
    [[maybe_unused]] static const int kZrcFuzzRegistered_##name =                                 \
        ::zrc::fuzz::RegisterTarget(#name, ZrcFuzzBody_##name);                                   \
    static void ZrcFuzzBody_##name(const uint8_t *data, size_t size)
