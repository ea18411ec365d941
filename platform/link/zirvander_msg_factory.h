#pragma once

// Turns a received frame into the request or reply object of its command word.

#include "platform/link/zirvander_message.h"

#include <QByteArray>

#include <memory>

namespace halvec {

class TZirvanderMsgFactory
{
public:
    // Decodes the frame far enough to pick the class: frame command PANEL_TO_PC gives the
    // reply class of the word, PC_TO_PANEL the request class. With tryToFillMsg the object is
    // also filled from that one decode by its own checks, whose verdict is left to the caller (lastError()).
    // Throws EProgramError with the reason when no object can be made.
    static std::unique_ptr<ZirvanderMessage> CreateZirvanderMsgFromRaw(const QByteArray &data, bool stuffed,
                                                                       bool tryToFillMsg);
    // The empty object of a frame already decoded, picked as above; fill it with its
    // setFromFrame, so the frame is decoded only once. Throws EProgramError with the reason.
    static std::unique_ptr<ZirvanderMessage> CreateZirvanderMsgFromFrame(const PalvoMessage &frame);
};

} // namespace halvec
