// The real-time status replies and the log pages of both layouts.

#include "fuzz/targets/codec_support.h"

#include "family/codecs/log_page_codecs.h"
#include "family/codecs/real_time_page_codecs.h"

using namespace zrc;
using namespace zrc::fuzz;

// The first byte modulo 5 picks the decoder: 0 panel status, 1 zone status, 2 logic-loop status, 3
// ZR640 log page, 4 log page.
ZRC_FUZZ_TARGET(real_time_and_log_pages)
{
    // This needs a selector, a parameter byte and at least one byte of page.
    if (size < 3)
        return;
    TFuzzPanel &panel = FuzzPanel();
    const QByteArray rest = Bytes(data + 2, size - 2);
    switch (data[0] % 5) {
    case 0:
        // The two bytes form a little-endian word: 0x34 then 0x12 give 0x1234.
        DecodeRtPanelStatus(panel, static_cast<uint16_t>(data[1] | (data[2] << 8)));
        break;
    case 1:
        // The parameter byte modulo 4 is the decoder's second argument.
        DecodeRtZoneStatus(panel, data[1] % 4, ShapedPage(data + 2, size - 2, kPageSize));
        break;
    case 2:
        // The loop-status reply is given unshaped, for loop 0, with the parameter byte modulo 8 as
        // its kind.
        DecodeRtLogicLoopStatus(panel, static_cast<halvec::EzrRtLoopStsParam_Type>(data[1] % 8), 0, rest);
        break;
    default: {
        const bool zr640 = data[0] % 5 == 3;
        const bool toRealTime = data[1] & 1;
        // The counter starts at the parameter byte, so a decoder is checked for adding to a count
        // that is not zero.
        int counter = data[1];
        const int before = counter;
        const size_t logBefore = panel.PanelLog().size();
        const int rtBefore = panel.RtLog().Count();
        const QByteArray page = ShapedPage(data + 2, size - 2, kBlockPageSize);
        const bool ok = zr640 ? DecodeZr640LogPage(panel, page, toRealTime, counter)
                              : DecodeLogPage(panel, page, toRealTime, counter);
        // Entries may go to either log, depending on toRealTime, so the two growths are added
        // together.
        const int added = static_cast<int>(panel.PanelLog().size() - logBefore) + panel.RtLog().Count() - rtBefore;
        Check(added == counter - before, "every entry taken counts");
        Check(ok || added == 0, "a damaged page adds nothing");
        // At most 16 entries are allowed for a ZR640 page and 8 for the other layout.
        Check(added <= (zr640 ? 16 : 8), "a page holds its entries only");
        // The logs would otherwise grow for as long as the fuzzer runs.
        panel.PanelLog().clear();
        panel.RtLog().Clear();
        break;
    }
    }
}
