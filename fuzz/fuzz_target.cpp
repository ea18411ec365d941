/*
 * Keeps the fuzz targets in one registry that the static initializers of ZRC_FUZZ_TARGET fill, and
 * looks targets up by name.
 */
#include "fuzz/fuzz_target.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zrc::fuzz {

namespace {

std::vector<SFuzzTarget> &Registry()
{
    // A function-local static is built on first use, so registrations from other files' static
    // initializers never reach it unconstructed.
    static std::vector<SFuzzTarget> targets;
    return targets;
}

} // namespace

int RegisterTarget(const char *name, TFuzzBody body)
{
    Registry().push_back({name, body});
    return static_cast<int>(Registry().size());
}

const std::vector<SFuzzTarget> &Targets()
{
    return Registry();
}

TFuzzBody FindTarget(const char *name)
{
    // The first target registered under a name wins.
    for (const SFuzzTarget &t : Registry()) {
        if (std::strcmp(t.name, name) == 0)
            return t.body;
    }
    return nullptr;
}

void Check(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace zrc::fuzz
