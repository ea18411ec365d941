/*
 * Builds, for one panel, the list of its programming pages, each a record with a name, a page
 * kind, an encoder that reads a source panel and a decoder that writes the same bytes into a
 * target panel. The closures capture only indices, such as a loop and address, an output or a
 * zone. They look up their objects on each call, so a list built from one panel can move pages
 * into another. Which pages appear depends on the panel the list is built from: labels pages exist
 * only for its occupied addresses, and PSTN pages only when it has a PSTN communicator. FillLoops
 * occupies every address first, so that every device model reaches the device and labels pages.
 */
#pragma once

// Every programming page of a panel of the ZR652, ZR674 or ZR687, each with its encoder and
// its decoder into another panel of the same model, as a whole-panel send and read move them.
// The loop-device decoder builds the device the page names, as a read from a panel does.
// Shared by the round-trip tests and the benchmark.

#include "family/codecs/clock_test_page_codecs.h"
#include "family/codecs/communicator_page_codecs.h"
#include "family/codecs/loop_device_page_codec.h"
#include "family/codecs/options_page_codec.h"
#include "family/codecs/panel_output_page_codec.h"
#include "family/codecs/string_page_codecs.h"
#include "family/codecs/zone_page_codec.h"
#include "family/devices/zr_loop_device_factory.h"
#include "family/codecs/programming_pages.h"
#include "family/zr_panel.h"

#include "platform/byte_utils.h"
#include "platform/program_error.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace zrc::test {

// One entry of the page list: the decoder returns false when the bytes cannot be placed in the
// target, and the encoder must not change its panel.
struct SPanelPage
{
    // Name used in assertion messages, such as "device 0.5" for loop 0, address 5.
    QString what;
    // Lets callers pick pages of one kind, as the round-trip test does to leave out the DDM page.
    EzrProgrammingPage_Type kind;
    std::function<QByteArray(const TZRPanel &)> encode;
    std::function<bool(TZRPanel &, const QByteArray &)> decode;
};

// Takes the device a 256-byte page names into the target's address, or empties the address.
inline bool DecodeDeviceInto(TZRPanel &panel, int loopIdx, int address, const QByteArray &page)
{
    // A missing loop or a page of the wrong size gives false before anything in the target
    // changes.
    TZRLogicLoop *loop = panel.LogicLoop(loopIdx);
    if (!loop || page.size() != kBlockPageSize)
        return false;
    // Byte 191 holds the raw device code; zero means the source had no device there, so the
    // target's slot (address minus one, as slots count from zero) is emptied and the page counts
    // as decoded.
    const uint8_t code = halvec::ByteAt(page, 191);
    if (code == 0) {
        loop->RemoveDevice(address - 1);
        return true;
    }
    // The main controller's firmware version selects how the device is built; a panel without that
    // firmware falls back to version "0.0".
    const halvec::TMcuFirmware *main = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    // The model comes from the raw code together with byte 194, and the device is placed at slot
    // address-1 with the 1-based address beside it.
    std::unique_ptr<TZRLoopDevice> device =
        CreateLoopDevice(QStringLiteral("NewDeviceLabel"), loop, address - 1, address,
                         TZRLoopDevice::GetDeviceTypeFromRaw(code, halvec::ByteAt(page, 194)), panel.PanelType(),
                         main ? main->Version() : halvec::TVersionNumber(QStringLiteral("0.0")));
    // A model that could not be created, or a page it rejects, gives false; the unique_ptr then
    // destroys the half-built device.
    if (!device || !DecodeLoopDevicePage(*device, page))
        return false;
    // Byte 188 picks the physical loop modulo the loop's run count. For example, byte 5 with 2
    // runs gives physical loop 1. With no runs, the modulo is skipped and 0 is used.
    const int runs = loop->PHISICAL_LOOPS_NUM();
    return loop->AddDevice(device, runs > 0 ? halvec::ByteAt(page, 188) % runs : 0) != nullptr;
}

// Puts a device at every address of every logic loop, the models the loop accepts taken in
// turn and spread over its physical loops.
inline void FillLoops(TZRPanel &panel)
{
    const halvec::TMcuFirmware *main = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    // Same fallback as in DecodeDeviceInto, so both build devices for the same firmware.
    const halvec::TVersionNumber firmware = main ? main->Version() : halvec::TVersionNumber(QStringLiteral("0.0"));
    // Models are numbered from 1 up to the one before dtUNKNOWN, and the loop below cycles through
    // that range.
    constexpr int kLastType = static_cast<int>(halvec::ELoopDevice_Type::dtUNKNOWN) - 1;
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        TZRLogicLoop *loop = panel.LogicLoop(l);
        // type is kept across addresses and restarts at 1 for each loop, so neighbouring addresses
        // get successive models instead of all getting the first model that fits.
        int type = 1;
        for (int address = 1; loop && address <= loop->MAX_DEVICES_NUM(); ++address) {
            // At most one full cycle of models per address, so an address where no model is
            // accepted stays empty instead of looping forever.
            for (int tries = 0; tries < kLastType; ++tries) {
                const auto model = static_cast<halvec::ELoopDevice_Type>(type);
                // Wraps around. With kLastType 50, type 50 becomes 50 % 50 + 1 = 1, and type 7
                // becomes 8.
                type = type % kLastType + 1;
                std::unique_ptr<TZRLoopDevice> device;
                try {
                    // A model this panel type or loop refuses throws EProgramError; it is skipped
                    // and the next model is tried.
                    device = CreateLoopDevice(QStringLiteral("Device %1").arg(address), loop, address - 1, address,
                                              model, panel.PanelType(), firmware);
                } catch (const halvec::EProgramError &) {
                    continue;
                }
                // The address picks the physical loop. With 3 physical loops, address 7 goes to
                // physical loop 1. The first device the loop accepts ends the search for this
                // address.
                if (device && loop->AddDevice(device, address % loop->PHISICAL_LOOPS_NUM()))
                    break;
            }
        }
    }
}

// Order matters to decoding: each loop device page comes before its labels page, whose decoder
// needs the device to exist in the target.
inline std::vector<SPanelPage> PanelPages(const TZRPanel &panel)
{
    using P = EzrProgrammingPage_Type;
    std::vector<SPanelPage> pages;
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        const TZRLogicLoop *loop = panel.LogicLoop(l);
        for (int a = 1; loop && a <= loop->MAX_DEVICES_NUM(); ++a) {
            // Every address gets a device page, occupied or not, so decoding it also empties
            // target addresses that the source leaves empty.
            pages.push_back({QStringLiteral("device %1.%2").arg(l).arg(a), P::ppLOOP_DEVICE,
                             [l, a](const TZRPanel &p) { return EncodeLoopDevicePage(LoopDeviceAt(p, l, a)); },
                             [l, a](TZRPanel &p, const QByteArray &b) { return DecodeDeviceInto(p, l, a, b); }});
            // Checked on the panel passed here, not on the one later encoded from.
            if (loop->Device(a - 1))
                pages.push_back({QStringLiteral("labels %1.%2").arg(l).arg(a), P::ppLABELS,
                                 [l, a](const TZRPanel &p) { return EncodeLoopDeviceLabelsBlock(LoopDeviceAt(p, l, a)); },
                                 [l, a](TZRPanel &p, const QByteArray &b) {
                                     // Fails when the target has no device at this address, for
                                     // example if its device page was not decoded first.
                                     TZRLoopDevice *d = LoopDeviceAt(p, l, a);
                                     return d && DecodeLoopDeviceLabelsBlock(*d, b);
                                 }});
        }
    }
    pages.push_back({QStringLiteral("options"), P::ppPANEL_OPTIONS,
                     [](const TZRPanel &p) { return EncodePanelOptionsBlock(p, nullptr); }, DecodePanelOptionsBlock});
    // Outputs are indexed from 0, while zones below run from 1 to ZONES_NUM inclusive.
    for (int o = 0; o < panel.OUTPUTS_NUM(); ++o)
        pages.push_back({QStringLiteral("output %1").arg(o), P::ppPANEL_OUTPUT,
                         [o](const TZRPanel &p) { return EncodePanelOutputPage(PanelOutputOfSlot(p, o)); },
                         [o](TZRPanel &p, const QByteArray &b) { return DecodePanelOutputPage(PanelOutputOfSlot(p, o), b); }});
    for (int z = 1; z <= panel.ZONES_NUM(); ++z)
        pages.push_back({QStringLiteral("zone %1").arg(z), P::ppZONE,
                         [z](const TZRPanel &p) { return EncodeZonePage(p, z); },
                         [z](TZRPanel &p, const QByteArray &b) { return DecodeZonePage(p, z, b); }});
    // Two daylight-saving entries, indexed 0 and 1.
    for (int i = 0; i < 2; ++i)
        pages.push_back({QStringLiteral("daylight saving %1").arg(i), P::ppDAYLIGHT_SAVING_TIME_TABLE,
                         [i](const TZRPanel &p) { return EncodeDaylightSavingPages(p, i); },
                         [i](TZRPanel &p, const QByteArray &b) { return DecodeDaylightSavingPages(p, i, b); }});
    pages.push_back({QStringLiteral("clock"), P::ppDATE_TIME, EncodeClockPage, DecodeClockPage});
    pages.push_back({QStringLiteral("periodic test"), P::ppDATE_TIME_PERIOD_OF_PERIODIC_TEST, EncodePeriodicTestPage,
                     DecodePeriodicTestPage});
    pages.push_back({QStringLiteral("DDM thresholds"), P::ppDDM_THRESHOLDS_SETS, EncodeDdmThresholdsPage,
                     DecodeDdmThresholdsPage});
    pages.push_back({QStringLiteral("screen saver"), P::ppSCREEN_SAVER, EncodeScreenSaverBlock, DecodeScreenSaverBlock});
    // These three pages exist only when this panel has a PSTN communicator, so a list built from a
    // panel without one never touches them.
    if (panel.CommunicatorPSTN()) {
        pages.push_back({QStringLiteral("PSTN board"), P::ppPERIPHERAL, EncodePstnBoardBlock, DecodePstnBoardBlock});
        pages.push_back({QStringLiteral("address-book labels"), P::ppLABELS_ADDRESS_BOOK_PSTN,
                         EncodePstnAddressBookLabels, DecodePstnAddressBookLabels});
        pages.push_back({QStringLiteral("message labels"), P::ppLABELS_MESSAGES_PSTN, EncodePstnMessageLabels,
                         DecodePstnMessageLabels});
    }
    pages.push_back({QStringLiteral("SIA codes"), P::ppEVENT_CODE_SIA, EncodeSiaCodesPage, DecodeSiaCodesPage});
    pages.push_back({QStringLiteral("Contact ID codes"), P::ppEVENT_CODE_CID, EncodeCidCodesPage, DecodeCidCodesPage});
    pages.push_back({QStringLiteral("event numbers"), P::ppPHONE_NUM_PANEL_EVENTS, EncodePstnEventTargetsPage,
                     DecodePstnEventTargetsPage});
    pages.push_back({QStringLiteral("event messages"), P::ppMESSAGES_PANEL_EVENTS, EncodePstnEventMessagesPage,
                     DecodePstnEventMessagesPage});
    pages.push_back({QStringLiteral("network events"), P::ppPROGRAMMING_EVENTS_NETWORK_PANELS,
                     EncodeNetworkEventsPage, DecodeNetworkEventsPage});
    pages.push_back({QStringLiteral("IP events"), P::ppIP_COMMUNICATOR_EVENTS, EncodeIpEventsPage, DecodeIpEventsPage});
    // This entry's kind is ppNONE.
    pages.push_back({QStringLiteral("panel name"), P::ppNONE, EncodePanelNameBlock, DecodePanelNameBlock});
    return pages;
}

} // namespace zrc::test
