// The communicator codecs: the PSTN board block, the five PSTN event pages, the IP event page
// and the two label blocks.

#include "fuzz/targets/codec_support.h"

#include "family/codecs/communicator_page_codecs.h"

#include <iterator>

using namespace zrc;
using namespace zrc::fuzz;

namespace {

using TEncode = QByteArray (*)(const TZRPanel &);
using TDecode = bool (*)(TZRPanel &, const QByteArray &);

struct SCodec
{
    TEncode encode;
    TDecode decode;
    int size;
};

constexpr SCodec kCodecs[] = {
    {EncodePstnBoardBlock, DecodePstnBoardBlock, kPstnBoardBlockSize},
    {EncodeSiaCodesPage, DecodeSiaCodesPage, kPageSize},
    {EncodeCidCodesPage, DecodeCidCodesPage, kPageSize},
    {EncodePstnEventTargetsPage, DecodePstnEventTargetsPage, kPageSize},
    {EncodePstnEventMessagesPage, DecodePstnEventMessagesPage, kPageSize},
    {EncodeNetworkEventsPage, DecodeNetworkEventsPage, kPageSize},
    {EncodeIpEventsPage, DecodeIpEventsPage, kPageSize},
    {EncodePstnAddressBookLabels, DecodePstnAddressBookLabels, kPstnLabelsBlockSize},
    {EncodePstnMessageLabels, DecodePstnMessageLabels, kPstnLabelsBlockSize},
};

} // namespace

ZRC_FUZZ_TARGET(communicator_pages)
{
    if (size < 2)
        return;
    TFuzzPanel &panel = FuzzPanel();
    const SCodec &codec = kCodecs[data[0] % std::size(kCodecs)];
    QByteArray page = ShapedPage(data + 1, size - 1, codec.size);
    // The board block ends in a 16-bit check word rather than a check byte.
    if (codec.size == kPstnBoardBlockSize && page.size() == kPstnBoardBlockSize && (data[1] & 2)) {
        const uint16_t sum = halvec::ByteSum16(page.constData(), kPstnBoardBlockSize - 2);
        halvec::PutBE16(page, kPstnBoardBlockSize - 2, static_cast<uint16_t>(0x10000 - sum));
    }
    CheckPage(page, [&] { return codec.encode(panel); }, [&](const QByteArray &p) { return codec.decode(panel, p); });
}
