// The zone page and both layouts of the panel-output page.

#include "fuzz/targets/codec_support.h"

#include "family/codecs/panel_output_page_codec.h"
#include "family/codecs/zone_page_codec.h"

using namespace zrc;
using namespace zrc::fuzz;

ZRC_FUZZ_TARGET(zone_and_output_pages)
{
    // One selector byte and at least one page byte are needed.
    if (size < 2)
        return;
    TFuzzPanel &panel = FuzzPanel();
    const QByteArray page = ShapedPage(data + 1, size - 1, kPageSize);
    // data[0] % 3 picks the codec, and data[0] / 3 picks which zone or output. Example: data[0] =
    // 7 gives which 1, the first panel-output layout, on output index 2 % kOutputs.
    const int which = data[0] % 3;
    if (which == 0) {
        // Zones are numbered from 1: data[0] = 6 gives zone 1 + 2 % kZones.
        const int zone = 1 + data[0] / 3 % TFuzzPanel::kZones;
        CheckPage(page, [&] { return EncodeZonePage(panel, zone); },
                  [&](const QByteArray &p) { return DecodeZonePage(panel, zone, p); });
        return;
    }
    // Outputs are indexed from 0, unlike zones.
    TZRPanelOut &output = *panel.Output(data[0] / 3 % TFuzzPanel::kOutputs);
    if (which == 1)
        CheckPage(page, [&] { return EncodePanelOutputPage(output); },
                  [&](const QByteArray &p) { return DecodePanelOutputPage(output, p); });
    else
        CheckPage(page, [&] { return EncodePanelOutputPageAlt(output); },
                  [&](const QByteArray &p) { return DecodePanelOutputPageAlt(output, p); });
}
