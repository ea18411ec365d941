#pragma once

// Raises the reply time-out of a channel for one operation that waits long for its answers
// (a peripheral programmed, a board read through the panel's bridge) and puts the previous
// one back however the operation ends. Serial and USB links wait out their message time-out,
// TCP links their read time-out; the channel is closed and initialised again both ways so the
// next open takes the setting.

#include "platform/link/communication_channel.h"

namespace zrc {

class TReplyTimeoutScope
{
public:
    TReplyTimeoutScope(halvec::TCommunicationChannel *channel, int timeout_ms) : FChannel(channel)
    {
        if (FChannel == nullptr)
            return;
        FChannel->Close();
        int &field = Field();
        FSaved = field;
        field = timeout_ms;
        FChannel->Init();
    }
    ~TReplyTimeoutScope()
    {
        if (FChannel == nullptr)
            return;
        FChannel->Close();
        Field() = FSaved;
        FChannel->Init();
    }
    TReplyTimeoutScope(const TReplyTimeoutScope &) = delete;
    TReplyTimeoutScope &operator=(const TReplyTimeoutScope &) = delete;

private:
    int &Field()
    {
        return FChannel->ChannelType() == halvec::cctTCP ? FChannel->InitCanaleTcp.ReadTimeout
                                                           : FChannel->InitCanaleSeriale.MsgTo;
    }

    halvec::TCommunicationChannel *FChannel;
    int FSaved = 0;
};

} // namespace zrc
