// The 256-byte options block, the panel identifier out of it and the ZR640 options page.

#include "fuzz/targets/codec_support.h"

#include "family/codecs/options_page_codec.h"

using namespace zrc;
using namespace zrc::fuzz;

ZRC_FUZZ_TARGET(options_pages)
{
    if (size < 2)
        return;
    TFuzzPanel &panel = FuzzPanel();
    // Bit 0 of the first byte picks the ZR640 page or the 256-byte block. On the block, bit 1
    // decodes the panel identifier alone. The page's own mode byte is data[1].
    const bool zr640 = data[0] & 1;
    const QByteArray page = ShapedPage(data + 1, size - 1, zr640 ? kPageSize : kBlockPageSize);
    if (zr640) {
        CheckPage(page, [&] { return EncodeOptionsPage(panel, nullptr); },
                  [&](const QByteArray &p) { return DecodeOptionsPage(panel, p); });
        return;
    }
    if (data[0] & 2) {
        const QString before = panel.PanelId();
        // The identifier decoder has no matching encoder, so only the promise that a refusal
        // changes nothing is checked.
        if (!DecodePanelIdFromOptionsBlock(panel, page))
            Check(panel.PanelId() == before, "a refused block keeps the identifier");
        return;
    }
    CheckPage(page, [&] { return EncodePanelOptionsBlock(panel, nullptr); },
              [&](const QByteArray &p) { return DecodePanelOptionsBlock(panel, p); });
}
