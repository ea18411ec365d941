#pragma once

// How the polling thread reads the result of the panel model's poll routine, whose reads
// return the exchange engine's result codes.

#include "family/exchange/mm_error_code.h"

#include "platform/link/polling_thread.h"

#include <cstdint>

namespace zrc {

// The verdict on a poll cycle whose first failed read gave code (mmeNONE when every read
// succeeded): a lost link, a missed reply, a time-out, or an answer that says nothing about
// the link. Give it to the poller with the routine.
halvec::EPollVerdict JudgePollResult(uint16_t code);

} // namespace zrc
