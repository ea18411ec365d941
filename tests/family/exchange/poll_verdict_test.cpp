#include "family/exchange/poll_verdict.h"

#include <gtest/gtest.h>

using namespace zrc;
using halvec::EPollVerdict;

TEST(PollVerdict, ResultCodesOfTheEngine)
{
    EXPECT_EQ(JudgePollResult(mmeNONE), EPollVerdict::Success);
    EXPECT_EQ(JudgePollResult(mmeTX_ERROR), EPollVerdict::SendFailed);
    EXPECT_EQ(JudgePollResult(mmeTIMED_OUT), EPollVerdict::TimedOut);
    for (const EmmErrorCode code : {mmeRX_ERROR, mmeNO_DATA_RECEIVED, mmeWRONG_PALVO_ZR_MESSAGE_FORMAT,
                                    mmeCHANNEL_INITIALIZATION_FAILURE, mmeCHANNEL_OPEN_FAILURE})
        EXPECT_EQ(JudgePollResult(code), EPollVerdict::MissedReply) << int(code);
    // The panel answered, or nothing was tried: nothing against the link.
    for (const EmmErrorCode code : {mmeWRONG_PAGE_CHECKSUM, mmeNO_COMM_CHANNEL_LINKED, mmeCHANNEL_TO_USE_NOT_SET,
                                    mmeERROR_MESSAGE_RECEIVED, mmeWRONG_DATA_RECEIVED, mmeCommunication_Aborted})
        EXPECT_EQ(JudgePollResult(code), EPollVerdict::NoVerdict) << int(code);
    // Not a code of the engine, also where the low byte would be one.
    for (const uint16_t code : {uint16_t(kEmmErrorCodeCount), uint16_t(255), uint16_t(256 + mmeTIMED_OUT)})
        EXPECT_EQ(JudgePollResult(code), EPollVerdict::NoVerdict) << code;
}
