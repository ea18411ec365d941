// The loop-device codecs: the 256-byte block, the ZR640 short page and both label layouts,
// each decoded into a device of the model its page names (as a read from a panel does).

#include "fuzz/targets/codec_support.h"

#include "family/codecs/loop_device_page_codec.h"
#include "family/devices/zr_loop_device_factory.h"

#include "platform/program_error.h"

using namespace zrc;
using namespace zrc::fuzz;

namespace {

// This builds a device of the model that the raw code and variant name. It returns null when the
// factory throws EProgramError, and the target then stops.
std::unique_ptr<TZRLoopDevice> DeviceOf(halvec::TNamed *loop, uint8_t code, uint8_t variant, halvec::Epanel_Type pt)
{
    try {
        return CreateLoopDevice(QStringLiteral("Device"), loop, 0, 1, TZRLoopDevice::GetDeviceTypeFromRaw(code, variant),
                                pt, halvec::TVersionNumber(QStringLiteral("1.14.15")));
    } catch (const halvec::EProgramError &) {
        return nullptr;
    }
}

} // namespace

ZRC_FUZZ_TARGET(loop_device_pages)
{
    if (size < 2)
        return;
    // Loop 0 of the shared panel is the parent of each device made here.
    TZRLogicLoop *loop = FuzzPanel().LogicLoop(0);
    // data[1] is also ShapedPage's mode byte. Its bit 0 both selects ZR640 and pads the page, and
    // its bit 1 both selects labels and seals a padded page.
    const bool zr640 = data[1] & 1;
    const bool labels = data[1] & 2;
    // Only the ZR640 device page uses kPageSize. Label pages of both layouts use the block size.
    const QByteArray page = ShapedPage(data + 1, size - 1, zr640 && !labels ? kPageSize : kBlockPageSize);
    uint8_t code = 0;
    uint8_t variant = 0;
    if (labels) {
        // For labels, the model comes from the first byte and not from the page.
        code = static_cast<uint8_t>(data[0]);
    } else if (zr640) {
        // The model code is read from byte 61 of a short page, or from byte 191 of a block with
        // the variant at byte 194. A page too short gives 0.
        code = page.size() > 61 ? static_cast<uint8_t>(page[61]) : 0;
    } else {
        code = page.size() > 191 ? static_cast<uint8_t>(page[191]) : 0;
        variant = page.size() > 194 ? static_cast<uint8_t>(page[194]) : 0;
    }
    // The panel type passed to the factory follows the layout: ZR640 or ZR652.
    std::unique_ptr<TZRLoopDevice> device =
        DeviceOf(loop, code, variant, zr640 ? halvec::Epanel_Type::ptZR640 : halvec::Epanel_Type::ptZR652);
    if (!device)
        return;
    TZRLoopDevice &d = *device;
    // Each of the four combinations of the two bits has its own encoder and decoder.
    if (labels && zr640)
        CheckPage(page, [&] { return EncodeLoopDeviceLabels(&d); },
                  [&](const QByteArray &p) { return DecodeLoopDeviceLabels(d, p); });
    else if (labels)
        CheckPage(page, [&] { return EncodeLoopDeviceLabelsBlock(&d); },
                  [&](const QByteArray &p) { return DecodeLoopDeviceLabelsBlock(d, p); });
    else if (zr640)
        CheckPage(page, [&] { return EncodeLoopDeviceShortPage(&d); },
                  [&](const QByteArray &p) { return DecodeLoopDeviceShortPage(d, p); });
    else
        CheckPage(page, [&] { return EncodeLoopDevicePage(&d); },
                  [&](const QByteArray &p) { return DecodeLoopDevicePage(d, p); });
}
