/*
 * Holds tables over page kinds and panel models: page and object sizes, the check-byte rule of
 * each kind, and the section layout of the programming image. It also holds the helpers that set
 * and test check bytes and move LCD labels into and out of pages. ImageSections builds the ZR652
 * layout and, for the larger models, moves each offset up with largeOffset. FindImageSection
 * searches that list, and SwapImageWords flips the words that ImageSwappedWordOffsets names for a
 * section type.
 */
#include "family/codecs/programming_pages.h"

#include "platform/byte_utils.h"
#include "platform/code_page.h"

#include <algorithm>

namespace zrc {

using halvec::Epanel_Type;
using P = EzrProgrammingPage_Type;

int PageSize(EzrProgrammingPage_Type kind, Epanel_Type panel)
{
    // Only kinds 1 and 4 depend on the model: a ZR640 moves them in 64-byte pages, every other
    // model in 256-byte pages.
    const bool zr640 = panel == Epanel_Type::ptZR640;
    switch (kind) {
    case P::ppLOOP_DEVICE:
    case P::ppPANEL_OPTIONS:
        return zr640 ? kPageSize : kBlockPageSize;
    case P::ppLABELS:
        return kLoopLabelsPageSize;
    case P::ppDATE_TIME:
        return kDateTimePageSize;
    case P::ppSTRINGS_MAIN_CTRLR:
        return kMainCtrlStringsPageSize;
    case P::ppSTRINGS_ZR652:
        return kZr652StringsPageSize;
    case P::ppPERIPHERAL:
    case P::ppLABELS_ADDRESS_BOOK_PSTN:
    case P::ppLABELS_MESSAGES_PSTN:
    case P::ppSCREEN_SAVER:
        return kBlockPageSize;
    case P::ppDAYLIGHT_SAVING_TIME_TABLE:
        return kPageSize;
    case P::ppNONE:
        return 0;
    case P::ppZONE:
    case P::ppPANEL_OUTPUT:
    case P::ppSTRINGS_UI_REP:
    case P::ppEVENT_CODE_SIA:
    case P::ppEVENT_CODE_CID:
    case P::ppPHONE_NUM_PANEL_EVENTS:
    case P::ppMESSAGES_PANEL_EVENTS:
    case P::ppPROGRAMMING_EVENTS_NETWORK_PANELS:
    case P::ppDATE_TIME_PERIOD_OF_PERIODIC_TEST:
    case P::ppIP_COMMUNICATOR_EVENTS:
    case P::ppDDM_THRESHOLDS_SETS:
        return kPageSize;
    }
    // Reached only for a value outside the enumerators, which gets size 0 like ppNONE.
    return 0;
}

// Object size divided by page size gives the number of pages a transfer moves: 2048 / 256 = 8 for
// the PSTN board, 768 / 256 = 3 for each label block, and 128 / 64 = 2 for the daylight-saving
// table.
int ObjectSize(EzrProgrammingPage_Type kind, Epanel_Type panel)
{
    switch (kind) {
    case P::ppPERIPHERAL:
        return kPstnBoardBlockSize;
    case P::ppLABELS_ADDRESS_BOOK_PSTN:
    case P::ppLABELS_MESSAGES_PSTN:
        return kPstnLabelsBlockSize;
    case P::ppDAYLIGHT_SAVING_TIME_TABLE:
        return kDaylightSavingTableSize;
    default:
        return PageSize(kind, panel);
    }
}

ECheckByteRule CheckByteRule(EzrProgrammingPage_Type kind)
{
    switch (kind) {
    case P::ppDATE_TIME:
        return ECheckByteRule::SetOnWrite;
    case P::ppSTRINGS_MAIN_CTRLR:
    case P::ppSTRINGS_UI_REP:
    case P::ppSTRINGS_ZR652:
    case P::ppNONE:
        return ECheckByteRule::None;
    case P::ppLABELS_ADDRESS_BOOK_PSTN:
    case P::ppLABELS_MESSAGES_PSTN:
        return ECheckByteRule::PlainSum;
    case P::ppPERIPHERAL:
        return ECheckByteRule::CheckWord16;
    // Every kind not listed above, such as loop device, zone and panel output pages, is verified
    // as a zero sum.
    default:
        return ECheckByteRule::ZeroSum;
    }
}

void SetPageCheckByte(QByteArray &page)
{
    if (page.isEmpty())
        return;
    // The sum covers every byte but the last, and the last byte becomes its negation modulo 256.
    // If the other bytes sum to 0x3A, the last byte becomes 0xC6 and the whole page sums to 0x100,
    // which is 0 in 8 bits.
    const int n = static_cast<int>(page.size()) - 1;
    page[n] = static_cast<char>(static_cast<uint8_t>(-halvec::ByteSum8(page.constData(), n)));
}

bool PageCheckOk(const QByteArray &page)
{
    return halvec::ByteSum8Str(page) == 0;
}

void WriteLcdLabel(QByteArray &page, int offset, int width, const QString &label)
{
    // A field that does not lie wholly inside the page is skipped: nothing is written here, and
    // ReadLcdLabel returns an empty string.
    if (offset < 0 || width <= 0 || offset + width > page.size())
        return;
    // Only width - 1 bytes are converted, so the last byte of the field is left untouched by this
    // call; a 20-byte field holds 19 characters.
    halvec::TheLcdCharset().ConvertUnicodeToCodePageArray(label, page.data() + offset, width - 1);
}

QString ReadLcdLabel(const QByteArray &page, int offset, int width)
{
    if (offset < 0 || width <= 0 || offset + width > page.size())
        return {};
    return halvec::TheLcdCharset().ConvertCodePageArrayToUnicode(page.constData() + offset, width - 1);
}

namespace {

constexpr uint32_t kZr652DataSize = 0x14000;
constexpr uint32_t kZr674DataSize = 0x47000;

// Device addresses of the loop-device and label sections: the ZR652 stores 128 addresses of
// its one logic loop, the ZR674 250, the ZR687 250 for each of its two logic loops.
uint32_t loopDevicePages(Epanel_Type panel)
{
    switch (panel) {
    case Epanel_Type::ptZR652:
        return 128;
    case Epanel_Type::ptZR674:
        return 250;
    case Epanel_Type::ptZR687:
        return 500;
    default:
        return 0;
    }
}

// The ZR674/ZR687 image is the ZR652 layout with its three regions moved up.
uint32_t largeOffset(uint32_t zr652Offset)
{
    // Thresholds are tested from the highest down, so each offset falls into exactly one region.
    // For example, 0x8100 becomes 0x20100, 0x9000 becomes 0x21000, 0xA000 becomes 0x25000, 0xB000
    // becomes 0x26000 and 0x13000 becomes 0x46000.
    if (zr652Offset >= 0x13000)
        return 0x46000;
    if (zr652Offset >= 0xA000)
        return zr652Offset + 0x1B000;
    if (zr652Offset >= 0x8000)
        return zr652Offset + 0x18000;
    return zr652Offset;
}

} // namespace

uint32_t ImageDataSize(Epanel_Type panel)
{
    switch (panel) {
    case Epanel_Type::ptZR652:
        return kZr652DataSize;
    case Epanel_Type::ptZR674:
    case Epanel_Type::ptZR687:
        return kZr674DataSize;
    default:
        return 0;
    }
}

std::vector<SImageSection> ImageSections(Epanel_Type panel, int panelOutputs, int zones)
{
    if (ImageDataSize(panel) == 0)
        return {};
    const bool small = panel == Epanel_Type::ptZR652;
    panelOutputs = std::clamp(panelOutputs, 0, kMaxImagePanelOutputs);
    // Clamping keeps the sized sections inside their room. Six outputs end at 0x8100 + 6 * 64 =
    // 0x8280, where the summer-time table starts, and 64 ZR652 zones end at 0x9000 + 0x1000 =
    // 0xA000, where PSTN starts.
    zones = std::clamp(zones, 0, kMaxImageZonesZr652);
    const uint32_t devices = loopDevicePages(panel) * kBlockPageSize;
    // ZR674/ZR687 always carry 256 zone pages; the ZR652's zone area is sized by its zones.
    const uint32_t zoneBytes = static_cast<uint32_t>(kPageSize * (small ? zones : 256));
    // ZR652 labels run from 0xB000 for 32768 bytes up to 0x13000, where the panel name starts.
    // Large-model labels run from 0x26000 for 128000 bytes up to 0x45400, below the name at
    // 0x46000.
    const uint32_t labels = small ? 32768 : 128000;
    // Converts a page kind to its section type, which is the enumerator's number.
    auto t = [](P kind) { return static_cast<uint16_t>(kind); };
    std::vector<SImageSection> s = {
        {"SPI_LOOP_DEVICES", t(P::ppLOOP_DEVICE), 0x0, devices},
        {"SPI_PANEL_OPTIONS", t(P::ppPANEL_OPTIONS), 0x8000, 256},
        {"SPI_PANEL_OUTPUTS", t(P::ppPANEL_OUTPUT), 0x8100, static_cast<uint32_t>(kPageSize * panelOutputs)},
        {"SPI_SUMMER_TIME", t(P::ppDAYLIGHT_SAVING_TIME_TABLE), 0x8280, 128},
        {"SPI_PERIODIC_TEST", t(P::ppDATE_TIME_PERIOD_OF_PERIODIC_TEST), 0x8300, 64},
        {"DDM_THRESHOLDS_SETS", t(P::ppDDM_THRESHOLDS_SETS), 0x8340, 64},
        {"FRONT_PAGE", t(P::ppSCREEN_SAVER), 0x8380, 256},
        {"SPI_ZONES", t(P::ppZONE), 0x9000, zoneBytes},
        {"SPI_PSTN", kPstnSectionType, 0xA000, 2048},
        {"SPI_SIA_CODES", t(P::ppEVENT_CODE_SIA), 0xA800, 64},
        {"SPI_CID_CODES", t(P::ppEVENT_CODE_CID), 0xA840, 64},
        {"SPI_TEL_NUM_FOR_PANEL_EVENTS", t(P::ppPHONE_NUM_PANEL_EVENTS), 0xA880, 64},
        {"SPI_VOC_MEX_FOR_PANEL_EVENTS", t(P::ppMESSAGES_PANEL_EVENTS), 0xA8C0, 64},
        {"SPI_485_EVENTS", t(P::ppPROGRAMMING_EVENTS_NETWORK_PANELS), 0xA900, 64},
        {"SPI_PSTN_NUM_NAMES", t(P::ppLABELS_ADDRESS_BOOK_PSTN), 0xA940, 768},
        {"SPI_VOC_MEX_NAMES", t(P::ppLABELS_MESSAGES_PSTN), 0xAC40, 768},
        {"SPI_IP_EVENTS", t(P::ppIP_COMMUNICATOR_EVENTS), 0xAF40, 64},
        {"SPI_LOOP_LABELS", t(P::ppLABELS), 0xB000, labels},
        {"SPI_PANEL_NAME", kPanelNameSectionType, 0x13000, 256},
    };
    if (!small)
        for (auto &sec : s)
            sec.offset = largeOffset(sec.offset);
    return s;
}

// Rebuilds the section list on each call and returns the first section of that type. It returns
// nothing for a model without an image or a type that has no section.
std::optional<SImageSection> FindImageSection(Epanel_Type panel, uint16_t type, int panelOutputs, int zones)
{
    for (const auto &s : ImageSections(panel, panelOutputs, zones))
        if (s.type == type)
            return s;
    return std::nullopt;
}

std::vector<int> ImageSwappedWordOffsets(uint16_t sectionType)
{
    std::vector<int> offsets;
    if (sectionType > 0xFF)
        return offsets; // the PSTN section type only shares its low byte with a page kind
    auto words = [&offsets](int from, int count) {
        for (int i = 0; i < count; ++i)
            offsets.push_back(from + 2 * i);
    };
    // The panel name type 253 matches no page kind and falls to the empty default.
    switch (static_cast<P>(sectionType)) {
    case P::ppLOOP_DEVICE:
        // A loop-device page swaps bytes 0 to 31, then four words in each of the records starting
        // at 68, 96, 124 and 152.
        words(0, 16); // zone lists of the four input channels
        for (int n = 0; n < 4; ++n)
            words(68 + 28 * n, 4); // zone list of each output record
        break;
    case P::ppPANEL_OPTIONS:
        words(12, 4);
        break;
    case P::ppPANEL_OUTPUT:
        words(0, 4);
        break;
    case P::ppZONE:
        words(0, 2);
        break;
    default:
        break;
    }
    return offsets;
}

void SwapImageWords(QByteArray &page, uint16_t sectionType)
{
    for (int off : ImageSwappedWordOffsets(sectionType)) {
        // Offsets come in ascending order, so once one word would run past the end, none of the
        // later ones fit either. A short page keeps its first words swapped and the rest as they
        // were.
        if (off + 1 >= page.size())
            break;
        std::swap(page[off], page[off + 1]);
    }
}

} // namespace zrc
