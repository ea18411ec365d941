#pragma once

#include "platform/link/comms_types.h"

namespace zrc {

// The board refuses a new board code until the code has been written into it. While this
// lives the link authenticates with the code the board last accepted; at its end the link
// goes back to the code it had, unless Keep was called (the board then holds a new code,
// which the caller has set).
class TAcceptedBoardCodeInUse
{
public:
    explicit TAcceptedBoardCodeInUse(halvec::STcpClientInit &tcp) : FTcp(tcp), FCode(tcp.BoardCode)
    {
        tcp.BoardCode = tcp.AcceptedBoardCode;
    }
    ~TAcceptedBoardCodeInUse()
    {
        if (!FKept)
            FTcp.BoardCode = FCode;
    }
    TAcceptedBoardCodeInUse(const TAcceptedBoardCodeInUse &) = delete;
    TAcceptedBoardCodeInUse &operator=(const TAcceptedBoardCodeInUse &) = delete;

    // Whether the link's code differs from the one the board holds.
    bool ChangesCode() const { return FCode != FTcp.AcceptedBoardCode; }
    void Keep() { FKept = true; }

private:
    halvec::STcpClientInit &FTcp;
    int FCode;
    bool FKept = false;
};

} // namespace zrc
