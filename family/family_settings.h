#pragma once

// Settings of the program that a few factory defaults of the model depend on. The
// application core sets them from its configuration at start-up; until then they hold the
// values the configuration itself starts with. Panels may be built on a background thread,
// so each value is read and written atomically.

#include <cstdint>

namespace zrc {

// The user's country, ISO 3166 numeric; 0 when none is chosen.
int32_t ConfiguredCountryCode();
void SetConfiguredCountryCode(int32_t code);

// The access code a new IP interface board gets, the same default the communication
// channel uses. It is a setting rather than a constant so that an installer can change it;
// it is a secret and is never written to a log or an error message.
inline constexpr int32_t kFactoryIpBoardCode = 1234;
int32_t DefaultIpBoardCode();
void SetDefaultIpBoardCode(int32_t code);

// The Netherlands: some outputs and sounders default differently there.
inline constexpr int32_t kCountryNetherlands = 528;

} // namespace zrc
