#include "family/family_settings.h"

#include "platform/link/comms_types.h"

#include <atomic>

namespace zrc {

namespace {

std::atomic<int32_t> gCountryCode{0};
std::atomic<int32_t> gIpBoardCode{FactoryIpBoardCode()};

} // namespace

int32_t ConfiguredCountryCode()
{
    return gCountryCode.load();
}

void SetConfiguredCountryCode(int32_t code)
{
    gCountryCode.store(code);
}

int32_t FactoryIpBoardCode()
{
    return halvec::STcpClientInit().BoardCode;
}

int32_t DefaultIpBoardCode()
{
    return gIpBoardCode.load();
}

void SetDefaultIpBoardCode(int32_t code)
{
    gIpBoardCode.store(code);
}

} // namespace zrc
