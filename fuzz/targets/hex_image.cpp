// The Intel HEX reader that builds a peripheral's flash image. The first byte is the area
// index the image's CRCs follow.

#include "fuzz/fuzz_target.h"

#include "platform/link/lpc_bootloader.h"
#include "platform/program_error.h"

using namespace zrc::fuzz;

ZRC_FUZZ_TARGET(hex_image)
{
    if (size == 0)
        return;
    try {
        const QByteArray image = halvec::TPhilipsLpcARM7::ImageFromHex(Bytes(data + 1, size - 1), data[0]);
        Check(image.size() == 32 * 1024, "the image is always 32 KB");
    } catch (const halvec::EProgramError &) {
        // a damaged file refused, naming its line
    }
}
