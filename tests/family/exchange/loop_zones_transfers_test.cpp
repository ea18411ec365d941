/*
 * Drives a TZRMessageManager through a TransferRig against a simulated panel, on every link where
 * the test loops over test::kAllLinks. The checks are that zone, output, loop device and options
 * pages leave as the codecs encode them, and that reads put them back into the panel model.
 * Indexes outside the model are refused before any request is sent. Injected panel faults end a
 * transfer with a set error code and close the channel. A loop device read replaces a model device
 * only once the model mutex is free.
 */
#include "family/codecs/loop_device_page_codec.h"
#include "family/codecs/options_page_codec.h"
#include "family/codecs/panel_output_page_codec.h"
#include "family/codecs/zone_page_codec.h"
#include "family/devices/zr_loop_device_factory.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_out_channel.h"

#include "tests/family/exchange/transfer_rig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using namespace zrc;
using test::TransferLink;
using test::TransferRig;
namespace sim = zrc::sim;

namespace {

// Builds the device through the factory on logic loop 0 at index address - 1, so address 5 lands
// at Device(4), and hands it to the loop on the given physical loop; callers check the returned
// pointer against null.
TZRLoopDevice *AddDevice(TZRPanel &panel, int address, int run, halvec::ELoopDevice_Type type)
{
    TZRLogicLoop &loop = *panel.LogicLoop(0);
    std::unique_ptr<TZRLoopDevice> device =
        CreateLoopDevice(QStringLiteral("Device %1").arg(address), &loop, address - 1, address, type,
                         panel.PanelType(), halvec::TVersionNumber(QStringLiteral("1.14.15")));
    return loop.AddDevice(device, run);
}

// Counts the rig's requests of one word whose first payload byte is kind; in these tests that byte
// matches the first argument of rig.Page: 1 loop devices, 2 zones, 3 outputs, 7 device labels.
int CountKind(TransferRig &rig, uint16_t word, uint8_t kind)
{
    int n = 0;
    for (const auto &r : rig.Requests(word))
        n += uint8_t(r.payload.at(0)) == kind ? 1 : 0;
    return n;
}

} // namespace

TEST(ZoneOutputTransfers, ZonesAndOutputsTravelAsTheCodecsMakeThemOnEveryLink)
{
    for (const TransferLink link : test::kAllLinks) {
        SCOPED_TRACE(test::Name(link));
        TransferRig rig(link);
        rig.panel.Zone(4)->setName(QStringLiteral("Kitchen"));
        EmmErrorCode code = mmeTIMED_OUT;
        // Index 0 writes every zone, as every zone page is checked right after.
        ASSERT_TRUE(rig.mm.WriteZona(0, code, true, true, false)) << qPrintable(rig.mm.AdditionalErrorInfo);
        EXPECT_EQ(code, mmeNONE);
        for (int z = 1; z <= test::TTestZRPanel::kZones; ++z)
            ASSERT_EQ(rig.Page(2, uint8_t(z >> 8), uint8_t(z)), EncodeZonePage(rig.panel, z)) << z;
        ASSERT_TRUE(rig.mm.WriteUscita(0, code, true, true, false));
        // Slot 0 never travels: slots 1 and 2 only.
        EXPECT_EQ(CountKind(rig, sim::kWriteSinglePage, 3), test::TTestZRPanel::kOutputs - 1);
        EXPECT_FALSE(rig.channel.isOpen());

        // The model's name is changed after the write, so only the read can bring back "Kitchen";
        // ReadZona takes the one-based number 5 for the model's Zone(4).
        rig.panel.Zone(4)->setName(QStringLiteral("Hall"));
        ASSERT_TRUE(rig.mm.ReadZona(5, code, true));
        EXPECT_EQ(rig.panel.Zone(4)->name().trimmed(), QStringLiteral("Kitchen"));
        {
            // As the outputs page reads them: inside a transfer (outside one, the second of two
            // alike pages is read twice).
            const TZRMessageManager::TTransferScope scope(rig.mm);
            ASSERT_TRUE(rig.mm.ReadUscita(0, code, true)) << qPrintable(rig.mm.AdditionalErrorInfo);
        }
        // As many output pages are read as were written, kOutputs - 1, so slot 0 is skipped on
        // reads too.
        EXPECT_EQ(CountKind(rig, sim::kReadParameters, 3), test::TTestZRPanel::kOutputs - 1);
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(ZoneOutputTransfers, AnIndexTheModelLacksIsRefusedBeforeAnythingIsSent)
{
    struct Case {
        const char *name;
        std::function<bool(TZRMessageManager &, EmmErrorCode &)> run;
        QString detail;
    };
    // Each case asks for an index or flag the test panel lacks; the detail text names it as it was
    // given.
    const Case cases[] = {
        {"read zone", [](TZRMessageManager &m, EmmErrorCode &c) { return m.ReadZona(71, c, true); },
         QStringLiteral("Zone [71] not available on this panel.")},
        {"write zone", [](TZRMessageManager &m, EmmErrorCode &c) { return m.WriteZona(71, c, true, false, true); },
         QStringLiteral("Zone [71] not available on this panel.")},
        {"read output", [](TZRMessageManager &m, EmmErrorCode &c) { return m.ReadUscita(3, c, true); },
         QStringLiteral("Output [3] not available on this panel.")},
        {"write output", [](TZRMessageManager &m, EmmErrorCode &c) { return m.WriteUscita(300, c, true, true, false); },
         QStringLiteral("Output [300] not available on this panel.")},
        {"read loop", [](TZRMessageManager &m, EmmErrorCode &c) { return m.ReadDispositivoLoop(1, 0, 255, c, true); },
         QStringLiteral("Logic loop [1] not available on this panel.")},
        {"write address",
         [](TZRMessageManager &m, EmmErrorCode &c) { return m.WriteDispositivoLoop(0, 129, 255, c, true, true, false); },
         QStringLiteral("Device address [129] not available on this panel loop.")},
        {"language slot",
         [](TZRMessageManager &m, EmmErrorCode &c) { return m.SendUpdateLanguageDisplay(2, true, {}, c, true); },
         QStringLiteral("Language [2] not available on this panel.")},
        {"repeater",
         [](TZRMessageManager &m, EmmErrorCode &c) {
             // All three repeater flags are set and the refusal names repeater 3.
             return m.SendUpdateLanguageDisplay(0, false, {true, true, true}, c, true);
         },
         QStringLiteral("Repeater [3] not available on this panel.")},
    };
    for (const Case &c : cases) {
        // A fresh rig per case keeps RequestCount at zero unless this case sent something.
        TransferRig rig(TransferLink::Serial);
        EmmErrorCode code = mmeNONE;
        EXPECT_FALSE(c.run(rig.mm, code)) << c.name;
        EXPECT_EQ(code, mmePARAMETER_OUT_OF_RANGE) << c.name;
        EXPECT_EQ(rig.mm.AdditionalErrorInfo, c.detail) << c.name;
        EXPECT_EQ(rig.sim.RequestCount(), 0) << c.name;
    }
}

TEST(ZoneOutputTransfers, PanelFaultsEndTheReadWithTheirCode)
{
    struct Case {
        const char *name;
        sim::SimFault fault;
        int times;
        bool ok;
        EmmErrorCode code;
        QString detail;
    };
    // Three pushed faults make the read fail, while one lets the read succeed, so a read is
    // retried after a fault and three faults use up its attempts.
    const Case cases[] = {
        {"error reply every time", sim::SimFault::ErrorReply, 3, false, mmeERROR_MESSAGE_RECEIVED, QString()},
        {"error reply once", sim::SimFault::ErrorReply, 1, true, mmeNONE, QString()},
        {"silence", sim::SimFault::Silence, 3, false, mmeTIMED_OUT, QString()},
        {"garbled page every time", sim::SimFault::PageCheckOff, 3, false, mmeWRONG_PAGE_CHECKSUM,
         QStringLiteral("Reading Zone [5]")},
        {"garbled page once", sim::SimFault::PageCheckOff, 1, true, mmeNONE, QString()},
        {"page cut short", sim::SimFault::PageCutShort, 3, false, mmeWRONG_PAGE_CHECKSUM,
         QStringLiteral("Reading Zone [5]")},
    };
    for (const Case &c : cases) {
        TransferRig rig(TransferLink::Serial);
        // Keeps the silence case from waiting out full timeouts on each attempt.
        rig.ShortTimeouts();
        for (int i = 0; i < c.times; ++i)
            rig.sim.PushFault(sim::SSimFault::On(sim::kReadParameters, c.fault, 0, sim::kErrWrongZoneIndex));
        EmmErrorCode code = mmeNONE;
        EXPECT_EQ(rig.mm.ReadZona(5, code, false), c.ok) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        // Only the garbled cases name the item; the others leave the detail unchecked.
        if (!c.detail.isEmpty()) {
            EXPECT_EQ(rig.mm.AdditionalErrorInfo, c.detail) << c.name;
        }
        // A failure closes the channel whatever the caller asked.
        EXPECT_EQ(rig.channel.isOpen(), c.ok) << c.name;
    }
}

TEST(ZoneOutputTransfers, ABlockWriteOfAllZonesEndsTheBatchOnceOnlyWhenAskedOrOnFailure)
{
    TransferRig rig(TransferLink::Serial);
    EmmErrorCode code = mmeNONE;
    // With the last flag false the zones are sent without a writing end, and the panel does not
    // yet show them.
    ASSERT_TRUE(rig.mm.WriteZona(0, code, false, false, false));
    EXPECT_EQ(rig.WritingEnds(), 0);
    EXPECT_TRUE(rig.Page(2, 0, 1).isEmpty()); // not in effect before the end
    // The same write with the last flag true closes the batch once, and the pages take effect.
    ASSERT_TRUE(rig.mm.WriteZona(0, code, false, false, true));
    EXPECT_EQ(rig.WritingEnds(), 1);
    EXPECT_EQ(rig.Page(2, 0, 1), EncodeZonePage(rig.panel, 1));

    // With one attempt, a single refused page fails the write at once.
    rig.mm.SetNumAttempts(1);
    // Skips nine block pages and refuses the tenth, which the error detail names as Zone 10.
    rig.sim.PushFault(sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::ErrorReply, 9, 5));
    EXPECT_FALSE(rig.mm.WriteZona(0, code, false, false, false));
    EXPECT_EQ(code, mmeERROR_MESSAGE_RECEIVED);
    EXPECT_TRUE(rig.mm.AdditionalErrorInfo.endsWith(QStringLiteral("Writing Zone 10")));
    // The failed write ends the batch too, although it was not asked to.
    EXPECT_EQ(rig.WritingEnds(), 2);
    // Two whole batches plus pages 1 to 10 of the third, the tenth being the refused one.
    EXPECT_EQ(CountKind(rig, sim::kWriteBlockPage, 2), 2 * test::TTestZRPanel::kZones + 10);
    EXPECT_FALSE(rig.channel.isOpen());
}

TEST(LoopDeviceTransfers, DevicesAndLabelsTravelAndAnEmptyAddressEmptiesTheModel)
{
    for (const TransferLink link : test::kAllLinks) {
        SCOPED_TRACE(test::Name(link));
        TransferRig rig(link);
        TZRLoopDevice *device = AddDevice(rig.panel, 5, 1, halvec::ELoopDevice_Type::dt533H);
        ASSERT_NE(device, nullptr);
        device->setName(QStringLiteral("Stairs"));
        EmmErrorCode code = mmeNONE;
        // Address 0 with 255 writes the whole loop, and the last flag closes the batch once.
        ASSERT_TRUE(rig.mm.WriteDispositivoLoop(0, 0, 255, code, true, false, true))
            << qPrintable(rig.mm.AdditionalErrorInfo);
        EXPECT_EQ(rig.WritingEnds(), 1);
        // Page keys carry the logic loop plus one, then the address, so loop 0 address 5 is (1,
        // 5).
        EXPECT_EQ(rig.Page(1, 1, 5), EncodeLoopDevicePage(device));
        EXPECT_EQ(rig.Page(7, 1, 5), EncodeLoopDeviceLabelsBlock(device));
        // An empty address still gets a page, the one encoded for no device.
        EXPECT_EQ(rig.Page(1, 1, 6), EncodeLoopDevicePage(nullptr));
        // Labels only where a device is.
        EXPECT_EQ(CountKind(rig, sim::kWriteBlockPage, 7), 1);

        TZRLogicLoop &loop = *rig.panel.LogicLoop(0);
        // Removes the device at address 5 and adds one at address 9 that the panel never received,
        // so the read has both to restore and to clear.
        loop.RemoveDevice(4);
        ASSERT_NE(AddDevice(rig.panel, 9, 0, halvec::ELoopDevice_Type::dt533PH), nullptr);
        {
            // As the loop page reads it: inside a transfer, shown in step at its checkpoints
            // (outside one, each of the empty addresses, alike, would be read twice).
            const TZRMessageManager::TTransferScope scope(rig.mm);
            ASSERT_TRUE(rig.mm.ReadDispositivoLoop(0, 0, 255, code, true)) << qPrintable(rig.mm.AdditionalErrorInfo);
        }
        ASSERT_NE(loop.Device(4), nullptr);
        EXPECT_EQ(loop.Device(4)->DeviceType(), halvec::ELoopDevice_Type::dt533H);
        EXPECT_EQ(loop.Device(4)->name().trimmed(), QStringLiteral("Stairs"));
        // The physical loop read back is the run 1 the device was added on.
        EXPECT_EQ(loop.PhisicalLoopOfDevice(loop.Device(4)), 1);
        // Address 9's page on the panel is empty, so the read removes the model's device there.
        EXPECT_EQ(loop.Device(8), nullptr);
        // One page per address and one labels page for the one device.
        EXPECT_EQ(CountKind(rig, sim::kReadParameters, 1), 128);
        EXPECT_EQ(CountKind(rig, sim::kReadParameters, 7), 1);
    }
}

TEST(LoopDeviceTransfers, ADeviceWhoseLabelsNeverArriveIsNotPlaced)
{
    TransferRig rig(TransferLink::Serial);
    ASSERT_NE(AddDevice(rig.panel, 3, 0, halvec::ELoopDevice_Type::dt533H), nullptr);
    EmmErrorCode code = mmeNONE;
    // Writes only address 3, then removes its device from the model so a successful read would
    // have to put it back.
    ASSERT_TRUE(rig.mm.WriteDispositivoLoop(0, 3, 255, code, true, true, false));
    rig.panel.LogicLoop(0)->RemoveDevice(2);
    for (int i = 0; i < 3; ++i)
        rig.sim.PushFault(sim::SSimFault::On(sim::kReadParameters, sim::SimFault::PageCheckOff, i == 0 ? 1 : 0));
    EXPECT_FALSE(rig.mm.ReadDispositivoLoop(0, 3, 255, code, false));
    EXPECT_EQ(code, mmeWRONG_PAGE_CHECKSUM);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Reading Loop Device [3] Labels"));
    // Without its labels the device stays out of the model.
    EXPECT_EQ(rig.panel.LogicLoop(0)->Device(2), nullptr);
    EXPECT_FALSE(rig.channel.isOpen());
}

TEST(OptionsTransfers, ASendKeepsTheCodesTheProgramDoesNotKnowAsThePanelHasThem)
{
    for (const TransferLink link : test::kAllLinks) {
        SCOPED_TRACE(test::Name(link));
        TransferRig rig(link);
        // Puts a value into the panel's options block that the test then expects to survive the
        // send.
        rig.OptionsField(0, "13579");
        QByteArray before;
        // Snapshot of the panel's block before the send, used to build the expected page.
        rig.Image([&](sim::SSimPanelImage &image) { before = sim::SimOptionsBlock(image); });
        EmmErrorCode code = mmeNONE;
        ASSERT_TRUE(rig.mm.WriteOpzioniCentrale(code, true, true, false)) << qPrintable(rig.mm.AdditionalErrorInfo);
        // The page the panel had was asked for first, and what went out is the codec's page
        // built over it.
        ASSERT_EQ(rig.sim.Requests().front().word, sim::kReadParameters);
        // The page written equals the codec's page built over the panel's previous block, so bytes
        // the model does not set keep the panel's values.
        EXPECT_EQ(rig.Page(4, 0, 0), EncodePanelOptionsBlock(rig.panel, &before));
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(OptionsTransfers, TheMismatchCheckComparesRoleAndCodeAndNeverShowsACode)
{
    struct Case {
        const char *name;
        QByteArray kept;
        QByteArray role;
        bool ok;
        EmmErrorCode code;
    };
    const Case cases[] = {
        {"same", "58314", ">", true, mmeNONE},
        {"other code", "11111", ">", false, mmeWRONG_INSTALLER_PASSWORD},
        {"no code kept", "", ">", false, mmeWRONG_INSTALLER_PASSWORD},
        {"other role", "58314", "2", false, mmeWRONG_PANEL_NET_TYPE},
    };
    for (const Case &c : cases) {
        TransferRig rig(TransferLink::Serial);
        // Field 36 of the panel's options block holds the role that is compared against the model.
        rig.OptionsField(36, c.role);
        rig.mm.SetInstPwdForComms(c.kept);
        // The model's XML is taken before the read and compared after it in every case.
        const std::string modelBefore = test::XmlOf(rig.panel, "panel");
        EmmErrorCode code = mmeNONE;
        EXPECT_EQ(rig.mm.ReadOpzioniCentrale(code, true, true), c.ok) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        // The detail may explain a mismatch but never contains the panel's installer code.
        EXPECT_FALSE(rig.mm.AdditionalErrorInfo.contains(QStringLiteral("58314"))) << c.name;
        EXPECT_EQ(test::XmlOf(rig.panel, "panel"), modelBefore) << c.name;
    }
}

TEST(LoopDeviceTransfers, AnEmptyAddressNeverClearsADeviceAnotherPhysicalLoopKeepsThere)
{
    TransferRig rig(TransferLink::Serial);
    // The panel holds a device at address 5 wired on the second physical loop.
    QByteArray other(256, '\0');
    // The raw page is built by hand, not by the codec, so it is not a page the model could
    // produce.
    other[188] = 1;
    other[191] = 3;
    // The last byte makes all 256 bytes sum to zero modulo 256: bytes 1 and 3 give 4, so byte 255
    // is 252, and 4 + 252 = 256.
    uint8_t sum = 0;
    for (int i = 0; i < 255; ++i)
        sum = uint8_t(sum + uint8_t(other[i]));
    other[255] = char(uint8_t(-sum));
    rig.Image([&](sim::SSimPanelImage &image) { image.pages[sim::SSimPanelImage::PageKey(1, 1, 5)] = other; });
    EmmErrorCode code = mmeNONE;
    // Writing the first physical loop's empty address 5 leaves it alone, and still ends the batch.
    ASSERT_TRUE(rig.mm.WriteDispositivoLoop(0, 5, 0, code, true, false, true)) << qPrintable(rig.mm.AdditionalErrorInfo);
    // No page went out, yet the batch was still closed once.
    EXPECT_EQ(rig.sim.RequestCount(sim::kWriteBlockPage), 0);
    EXPECT_EQ(rig.WritingEnds(), 1);
    EXPECT_EQ(rig.Page(1, 1, 5), other);
    // Its own physical loop's empty address is written.
    ASSERT_TRUE(rig.mm.WriteDispositivoLoop(0, 5, 1, code, true, true, false));
    EXPECT_EQ(rig.Page(1, 1, 5), EncodeLoopDevicePage(nullptr));
}

TEST(OptionsTransfers, ASendAsksAgainForThePanelsPageWhenItsReadTimesOut)
{
    TransferRig rig(TransferLink::Serial);
    // One short timeout keeps the silent first read brief.
    rig.clock.shortTimeoutMs = 250;
    sim::SSimFault silent = sim::SSimFault::On(sim::kReadParameters, sim::SimFault::Silence);
    // The payload prefix limits the silence to the read that begins with those bytes.
    silent.payloadPrefix = QByteArray::fromHex("040000");
    rig.sim.PushFault(silent);
    EmmErrorCode code = mmeNONE;
    // The send succeeds after a second request for the panel's page, and writes one block page and
    // one writing end.
    ASSERT_TRUE(rig.mm.WriteOpzioniCentrale(code, true, false, true)) << qPrintable(rig.mm.AdditionalErrorInfo);
    EXPECT_EQ(code, mmeNONE);
    EXPECT_EQ(rig.Requests(sim::kWriteBlockPage).size(), 1u);
    EXPECT_EQ(rig.WritingEnds(), 1);
    EXPECT_FALSE(rig.channel.isOpen());
}

// The window finds a device under the panel model's lock while a read replaces it on a worker:
// the read talks to the panel freely but puts its device in place (freeing the one it replaces)
// only once the lock is let go, so a device found under the lock is never freed under it.
TEST(LoopDeviceTransfers, AReadReplacesADeviceOnlyUnderThePanelModelsLock)
{
    TransferRig rig(TransferLink::Serial);
    TZRLogicLoop &loop = *rig.panel.LogicLoop(0);
    TZRLoopDevice *stairs = AddDevice(rig.panel, 5, 0, halvec::ELoopDevice_Type::dt533H);
    ASSERT_NE(stairs, nullptr);
    stairs->setName(QStringLiteral("Stairs"));
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.WriteDispositivoLoop(0, 5, 255, code, true, true, false))
        << qPrintable(rig.mm.AdditionalErrorInfo);
    stairs->setName(QStringLiteral("Edited here"));
    // Baseline of device page reads, so the wait below can tell when the worker's own request has
    // gone out.
    const int pagesBefore = CountKind(rig, sim::kReadParameters, 1);

    // The main thread holds the model mutex from here until just before the join.
    std::unique_lock<std::mutex> held(rig.panel.ModelMutex());
    std::atomic<bool> done{false};
    bool read = false;
    std::thread worker([&]() {
        EmmErrorCode readCode = mmeNONE;
        read = rig.mm.ReadDispositivoLoop(0, 5, 255, readCode, true);
        done = true;
    });
    // The device's page is asked for and answered while the lock is held elsewhere...
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls until the worker has asked for the device page, for at most 20 seconds.
    while (CountKind(rig, sim::kReadParameters, 1) == pagesBefore && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Not an ASSERT: the lock is let go and the worker joined before the test returns.
    EXPECT_GT(CountKind(rig, sim::kReadParameters, 1), pagesBefore);
    // ...but what came back waits for it, however long it is held.
    const auto hold = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (!done && std::chrono::steady_clock::now() < hold)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Snapshot taken while the lock is still held, before the worker can go on.
    const bool finishedUnderLock = done;
    // Looked at only when the read is still waiting: otherwise the device may be gone.
    const bool untouched =
        !finishedUnderLock && loop.Device(4) == stairs && stairs->name() == QStringLiteral("Edited here");
    // The unlock must come before the join: the worker waits for this lock, so joining first would
    // never return.
    held.unlock();
    worker.join();
    EXPECT_FALSE(finishedUnderLock) << "the read finished while the model was locked elsewhere";
    EXPECT_TRUE(untouched) << "the device found under the lock stays as it was";
    EXPECT_TRUE(read) << qPrintable(rig.mm.AdditionalErrorInfo);
    ASSERT_NE(loop.Device(4), nullptr);
    // Once the lock is free the read puts the panel's "Stairs" back over the local edit.
    EXPECT_EQ(loop.Device(4)->name().trimmed(), QStringLiteral("Stairs"));
}
