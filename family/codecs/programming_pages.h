#pragma once

// What every page codec and every transfer shares: the kinds of programming pages, their
// sizes, which of them carry a check byte, where each section lies in the programming image
// and which 16-bit fields the image stores byte-swapped. Kept as tables in this one place.

#include "platform/panel_enums.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace zrc {

enum class EzrProgrammingPage_Type : uint8_t {
    ppNONE = 0,
    ppLOOP_DEVICE = 1,
    ppZONE = 2,
    ppPANEL_OUTPUT = 3,
    ppPANEL_OPTIONS = 4,
    ppDATE_TIME = 5,
    ppSTRINGS_MAIN_CTRLR = 6,
    ppLABELS = 7,
    ppPERIPHERAL = 8,
    ppSTRINGS_UI_REP = 9,
    ppLABELS_ADDRESS_BOOK_PSTN = 10,
    ppLABELS_MESSAGES_PSTN = 11,
    ppEVENT_CODE_SIA = 12,
    ppEVENT_CODE_CID = 13,
    ppPHONE_NUM_PANEL_EVENTS = 14,
    ppMESSAGES_PANEL_EVENTS = 15,
    ppPROGRAMMING_EVENTS_NETWORK_PANELS = 16,
    ppDAYLIGHT_SAVING_TIME_TABLE = 17,
    ppDATE_TIME_PERIOD_OF_PERIODIC_TEST = 18,
    ppIP_COMMUNICATOR_EVENTS = 19,
    ppDDM_THRESHOLDS_SETS = 20,
    ppSCREEN_SAVER = 21,
    ppSTRINGS_ZR652 = 22,
};

// The section type of the panel name block, which exists only in the programming image.
constexpr uint16_t kPanelNameSectionType = 253;
// The PSTN board's programming is a peripheral page (kind 8) of peripheral 6; its image
// section type is 2054 = 256 * 8 + 6, the value the thumb-drive loader expects.
constexpr uint8_t kPstnPeripheralIndex = 6;
constexpr uint16_t kPstnSectionType =
    static_cast<uint16_t>(256 * static_cast<int>(EzrProgrammingPage_Type::ppPERIPHERAL) + kPstnPeripheralIndex);
static_assert(kPstnSectionType == 2054);

constexpr int kPageSize = 64;
constexpr int kBlockPageSize = 256;
constexpr int kPstnLabelsBlockSize = 768;
constexpr int kPstnBoardBlockSize = 2048;
constexpr int kDaylightSavingTableSize = 128;
constexpr int kMainCtrlStringsPageSize = 65;
constexpr int kZr652StringsPageSize = 257;
constexpr int kDateTimePageSize = 7;
constexpr int kLoopLabelsPageSize = 256;
constexpr int kPanelNameBlockSize = 256;

// How the last byte of a page of a kind is treated.
enum class ECheckByteRule {
    ZeroSum,      // set so the 8-bit sum of the whole page is zero; verified on reading
    SetOnWrite,   // set by the write message only; not verified on reading (the clock)
    None,         // no check byte (string pages)
    PlainSum,     // the plain 8-bit sum of the other bytes, written, never verified (PSTN labels)
    CheckWord16,  // the block ends in its own 16-bit check word (PSTN board programming)
};

// The size in bytes of one page of a kind as a transfer moves it, on a panel model (kinds 1
// and 4 depend on it): the PSTN board programming and labels go in 256-byte pages, the
// daylight-saving table in 64-byte pages.
int PageSize(EzrProgrammingPage_Type kind, halvec::Epanel_Type panel);
// The size of the whole object a kind holds: several pages for the PSTN board programming
// (2048), each PSTN label block (768) and the daylight-saving table (128); one page otherwise.
int ObjectSize(EzrProgrammingPage_Type kind, halvec::Epanel_Type panel);
ECheckByteRule CheckByteRule(EzrProgrammingPage_Type kind);

// Sets the last byte so the 8-bit sum of the whole page is zero.
void SetPageCheckByte(QByteArray &page);
// True when the 8-bit sum of the whole page is zero.
bool PageCheckOk(const QByteArray &page);

// The three address bytes of a record numbered with 16 bits: high byte, then low byte.
inline uint8_t Param1Of(uint16_t number) { return static_cast<uint8_t>(number >> 8); }
inline uint8_t Param2Of(uint16_t number) { return static_cast<uint8_t>(number & 0xFF); }

// Labels are fixed-width fields in the panel LCD character set, padded with spaces, never
// terminated; characters the LCD lacks become spaces and a longer label is cut.
void WriteLcdLabel(QByteArray &page, int offset, int width, const QString &label);
// The whole field back as text, trailing spaces included.
QString ReadLcdLabel(const QByteArray &page, int offset, int width);

struct SImageSection
{
    const char *name;
    uint16_t type;
    uint32_t offset;
    uint32_t size;
};

// The most panel outputs and (ZR652) zones the image's layout has room for.
constexpr int kMaxImagePanelOutputs = 6;
constexpr int kMaxImageZonesZr652 = 64;

// The sections of a model's programming image in ascending offset; empty for a ZR640, which
// has no image. The size of the loop-device, output, zone and label sections already counts
// the model's device addresses, panel outputs and (ZR652) zones; counts below zero or above
// the layout's room are held to 0 and to that room, so no section runs into the next.
std::vector<SImageSection> ImageSections(halvec::Epanel_Type panel, int panelOutputs, int zones);
std::optional<SImageSection> FindImageSection(halvec::Epanel_Type panel, uint16_t type, int panelOutputs,
                                              int zones);
// Size of the image's data area, 0 when the model has none.
uint32_t ImageDataSize(halvec::Epanel_Type panel);

// Byte offsets of the 16-bit fields that the image stores low byte first, for one page of a
// section type. Swapping is its own inverse, so the same list serves export and import.
std::vector<int> ImageSwappedWordOffsets(uint16_t sectionType);
void SwapImageWords(QByteArray &page, uint16_t sectionType);

} // namespace zrc
