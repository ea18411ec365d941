/*
 * Turns a poll's result code into a verdict: success, send failure and timeout map directly,
 * receive, format and channel failures count as a missed reply, anything else gives no verdict.
 */
#include "family/exchange/poll_verdict.h"

namespace zrc {

using halvec::EPollVerdict;

EPollVerdict JudgePollResult(uint16_t code)
{
    // Codes above 255 get no verdict before the cast, so they never match a listed code.
    if (code > UINT8_MAX)
        return EPollVerdict::NoVerdict;
    switch (static_cast<EmmErrorCode>(code)) {
    case mmeNONE:
        return EPollVerdict::Success;
    case mmeTX_ERROR:
        return EPollVerdict::SendFailed;
    case mmeTIMED_OUT:
        return EPollVerdict::TimedOut;
    case mmeRX_ERROR:
    case mmeNO_DATA_RECEIVED:
    case mmeWRONG_PALVO_ZR_MESSAGE_FORMAT:
    case mmeCHANNEL_INITIALIZATION_FAILURE:
    case mmeCHANNEL_OPEN_FAILURE:
        return EPollVerdict::MissedReply;
    default:
        return EPollVerdict::NoVerdict;
    }
}

} // namespace zrc
