// The clock, daylight-saving, periodic-test, DDM threshold and screen-saver codecs and the
// panel-name block.

#include "fuzz/targets/codec_support.h"

#include "family/codecs/clock_test_page_codecs.h"
#include "family/codecs/string_page_codecs.h"

using namespace zrc;
using namespace zrc::fuzz;

// The first byte modulo 7 picks the codec: 0 the clock, 1 and 2 the two daylight-saving pages, 3
// the periodic test, 4 the DDM thresholds, 5 the screen saver and 6 the panel name.
ZRC_FUZZ_TARGET(clock_and_message_pages)
{
    // One byte picks the codec and at least one more is needed for ShapedPage's mode byte.
    if (size < 2)
        return;
    // The panel is shared by every run, so each check compares against its state just before this
    // input rather than a fresh panel.
    TFuzzPanel &panel = FuzzPanel();
    switch (data[0] % 7) {
    case 0: {
        const QByteArray page = ShapedPage(data + 1, size - 1, kDateTimePageSize);
        const QDateTime before = panel.PanelTime;
        // The clock is not checked through CheckPage: a refusal must leave PanelTime as it was,
        // and an accepted page is compared with its re-encoding on the first six bytes only.
        if (!DecodeClockPage(panel, page))
            Check(panel.PanelTime == before, "a refused clock keeps the time");
        else
            Check(EncodeClockPage(panel).left(6) == page.left(6), "the clock reads as it was sent");
        break;
    }
    case 1:
    case 2: {
        // For example, a first byte of 9 gives 9 % 7 = 2 and so index 1.
        const int index = data[0] % 7 - 1;
        CheckPage(ShapedPage(data + 1, size - 1, kPageSize), [&] { return EncodeDaylightSavingPages(panel, index); },
                  [&](const QByteArray &p) { return DecodeDaylightSavingPages(panel, index, p); });
        break;
    }
    case 3:
        CheckPage(ShapedPage(data + 1, size - 1, kPageSize), [&] { return EncodePeriodicTestPage(panel); },
                  [&](const QByteArray &p) { return DecodePeriodicTestPage(panel, p); });
        break;
    case 4:
        CheckPage(ShapedPage(data + 1, size - 1, kPageSize), [&] { return EncodeDdmThresholdsPage(panel); },
                  [&](const QByteArray &p) { return DecodeDdmThresholdsPage(panel, p); });
        break;
    case 5:
        // One extra write-and-read round lets the screen saver's reading settle before its output
        // must be stable.
        CheckPage(
            ShapedPage(data + 1, size - 1, kBlockPageSize), [&] { return EncodeScreenSaverBlock(panel); },
            [&](const QByteArray &p) { return DecodeScreenSaverBlock(panel, p); }, 1);
        break;
    // Only remainder 6 reaches this case.
    default:
        CheckPage(ShapedPage(data + 1, size - 1, kPanelNameBlockSize), [&] { return EncodePanelNameBlock(panel); },
                  [&](const QByteArray &p) { return DecodePanelNameBlock(panel, p); });
        break;
    }
}
