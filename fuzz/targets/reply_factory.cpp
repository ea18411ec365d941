// The factory that makes a panel message object from a received frame, and the object's own
// decoding of it, as the exchange engine does with every answer.

#include "fuzz/fuzz_target.h"

#include "platform/link/zirvander_message.h"
#include "platform/link/zirvander_msg_factory.h"
#include "platform/program_error.h"

using namespace zrc::fuzz;

ZRC_FUZZ_TARGET(reply_factory)
{
    if (size == 0)
        return;
    const bool stuffed = data[0] & 1;
    const QByteArray raw = Bytes(data + 1, size - 1);
    try {
        std::unique_ptr<halvec::ZirvanderMessage> message =
            halvec::TZirvanderMsgFactory::CreateZirvanderMsgFromRaw(raw, stuffed, (data[0] & 2) != 0);
        if (message) {
            message->setFromRaw(raw, stuffed);
            message->toHexString();
        }
    } catch (const halvec::EProgramError &) {
        // a frame refused with its reason
    }
}
