// The link's frame decoder and the tests for a whole answer on a stream link. The first byte
// chooses stuffed or plain frames.

#include "fuzz/fuzz_target.h"

#include "platform/link/palvo_message.h"
#include "platform/link/rx_frame_check.h"

using namespace zrc::fuzz;

ZRC_FUZZ_TARGET(palvo_frame)
{
    if (size == 0)
        return;
    const bool stuffed = data[0] & 1;
    const QByteArray raw = Bytes(data + 1, size - 1);
    halvec::PalvoMessage frame(0, 0);
    if (frame.setFromRaw(raw, stuffed)) {
        // What decodes is encoded back into a frame that decodes to the same content.
        halvec::PalvoMessage again(0, 0);
        Check(again.setFromRaw(frame.getRaw(stuffed), stuffed), "a decoded frame decodes again");
        Check(again.fieldPvCmd() == frame.fieldPvCmd() && again.fieldPvData() == frame.fieldPvData(),
              "a decoded frame keeps its content");
    }
    halvec::PalvoFrameComplete(raw);
    halvec::BoardFrameComplete(raw);
    halvec::PalvoUnstuff(raw);
}
