// The libFuzzer entry of one target, chosen at build time by ZRC_FUZZ_TARGET_NAME.

#include "fuzz/fuzz_target.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const zrc::fuzz::TFuzzBody body = [] {
        const zrc::fuzz::TFuzzBody found = zrc::fuzz::FindTarget(ZRC_FUZZ_TARGET_NAME);
        if (found == nullptr) {
            std::fprintf(stderr, "no fuzz target named %s\n", ZRC_FUZZ_TARGET_NAME);
            std::abort();
        }
        return found;
    }();
    body(data, size);
    return 0;
}
