#include "family/exchange/zr_message_manager.h"

#include "family/devices/zr_detector_models.h"
#include "platform/link/polling_thread.h"
#include "tests/family/exchange/transfer_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

using namespace zrc;
using test::TransferLink;
using test::TransferRig;
namespace sim = zrc::sim;
using halvec::E_RTSts_Type;
using halvec::S_RTStsSet_Type;
using K = EzrRtLoopStsParam_Type;
using F = E_RTSts_Type;

namespace {

// A detector at address 1 of the test panel's only logic loop.
TZRLoopDevice *AddDetector(TransferRig &rig)
{
    TZRLogicLoop &loop = *rig.panel.LogicLoop(0);
    std::unique_ptr<TZRLoopDevice> det = std::make_unique<TZRD533PH>(
        QStringLiteral("Det"), &loop, 0, 1, halvec::Epanel_Type::ptZR652, halvec::TVersionNumber("1.14"));
    return loop.AddDevice(det, 0);
}

QByteArray LoopData(uint8_t state, uint8_t firstDevice)
{
    QByteArray data(1 + 128, 0);
    data[0] = char(state);
    data[1] = char(firstDevice);
    return data;
}

// Panel in alarm and fault, zone 65 (index 64) in warning and alarm and disabled, the
// detector at address 1 in alarm and disabled, two log entries.
void StateTheSimulatedPanel(TransferRig &rig)
{
    rig.Image([](sim::SSimPanelImage &image) {
        image.panelStatus = QByteArray::fromHex("A350");
        image.zoneStatus = QByteArray(128, 0);
        image.zoneStatus[64] = char(0x94);
        image.full.rtLoop[uint16_t(1 << 8 | 0)] = LoopData(1, 0x10);
        image.full.rtLoop[uint16_t(1 << 8 | 7)] = LoopData(1, 0x01);
        image.full.log = {sim::SimLogEntry(2, 1), sim::SimLogEntry(1, 2)};
    });
}

} // namespace

TEST(RealTimeReads, APollCycleFillsTheRealTimeStateOnEveryLink)
{
    for (const TransferLink link : test::kAllLinks) {
        TransferRig rig(link);
        TZRLoopDevice *device = AddDetector(rig);
        StateTheSimulatedPanel(rig);

        EXPECT_EQ(rig.panel.RTThreadSend(), 0) << test::Name(link) << qPrintable(rig.mm.AdditionalErrorInfo);

        EXPECT_EQ(rig.panel.RtStatus().Status(),
                  (S_RTStsSet_Type{F::rtsWARNING, F::rtsFAULT, F::rtsALARM, F::rtsNETWORK_ALARM,
                                   F::rtsDISABLED_PARTS, F::rtsDAY_MODE_ON}));
        EXPECT_EQ(rig.panel.Zone(64)->RtStatus().Status(), (S_RTStsSet_Type{F::rtsWARNING, F::rtsALARM}));
        EXPECT_FALSE(rig.panel.Zone(64)->enabled());
        EXPECT_TRUE(rig.panel.Zone(63)->enabled());
        EXPECT_TRUE(device->RtStatus().Status().Contains(F::rtsALARM));
        EXPECT_FALSE(device->enabled());
        EXPECT_EQ(rig.panel.RtLog().Count(), 2);
        EXPECT_TRUE(rig.panel.PanelLog().empty());

        // 70 zones are two groups; six loop kinds, then the enable state of a firmware above 1.0.31.
        EXPECT_EQ(rig.Requests(sim::kRtPanel).size(), 1u);
        const auto zones = rig.Requests(sim::kRtZone);
        ASSERT_EQ(zones.size(), 2u);
        EXPECT_EQ(zones[1].payload, QByteArray::fromHex("3E01"));
        const auto loops = rig.Requests(sim::kRtLoop);
        ASSERT_EQ(loops.size(), 7u);
        EXPECT_EQ(loops.front().payload, QByteArray::fromHex("0100"));
        EXPECT_EQ(loops.back().payload, QByteArray::fromHex("0107"));
        EXPECT_EQ(rig.Requests(sim::kReadLog).size(), 1u);
        // The poller keeps the link open between its reads.
        EXPECT_TRUE(rig.channel.isOpen());
    }
}

TEST(RealTimeReads, ARefusedOrLostReplyFailsAtOnceAndChangesNothing)
{
    struct Case {
        const char *name;
        uint16_t word;
        std::function<void(TransferRig &)> fault;
        std::function<bool(TransferRig &, EmmErrorCode &)> read;
        EmmErrorCode code;
        const char *detail; // the detail's start
    };
    const auto reply = [](uint16_t word, QByteArray payload) {
        return [word, payload](TransferRig &rig) {
            rig.sim.SetHandler(word, [word, payload](const sim::SSimRequest &, sim::SSimPanelImage &) {
                return sim::SSimReply::Ok(word, payload);
            });
        };
    };
    const auto panelRead = [](TransferRig &rig, EmmErrorCode &code) { return rig.mm.ReadRtPanelStatus(code, false); };
    const auto zoneRead = [](TransferRig &rig, EmmErrorCode &code) {
        return rig.mm.ReadRtZoneStatus(1, code, false);
    };
    const auto loopRead = [](TransferRig &rig, EmmErrorCode &code) {
        return rig.mm.ReadRtLogicalLoopStatus(0, K::rtlscSTATO_ATTIVAZIONE_CANALI_INOUT, code, false);
    };
    const Case cases[] = {
        {"panel reply of 3 bytes", sim::kRtPanel, reply(sim::kRtPanel, QByteArray::fromHex("FFFFFF")), panelRead,
         mmeWRONG_DATA_RECEIVED, "Reading RT Panel Status Wrong Page Size"},
        {"zone reply of 65 bytes", sim::kRtZone, reply(sim::kRtZone, QByteArray(65, char(0xFF))), zoneRead,
         mmeWRONG_DATA_RECEIVED, "Reading RT Panel Status Wrong Page Size"},
        {"zone reply silent", sim::kRtZone,
         [](TransferRig &rig) { rig.sim.PushFault(sim::SSimFault::On(sim::kRtZone, sim::SimFault::Silence)); },
         zoneRead, mmeTIMED_OUT, ""},
        {"zone reply garbled", sim::kRtZone,
         [](TransferRig &rig) { rig.sim.PushFault(sim::SSimFault::On(sim::kRtZone, sim::SimFault::BadChecksum)); },
         zoneRead, mmeWRONG_PALVO_ZR_MESSAGE_FORMAT, ""},
        {"loop refused by the panel", sim::kRtLoop,
         [](TransferRig &rig) {
             rig.sim.PushFault(sim::SSimFault::On(sim::kRtLoop, sim::SimFault::ErrorReply, 0, 19));
         },
         loopRead, mmeERROR_MESSAGE_RECEIVED, "Wrong rt data startReading Rt Loop Status with cmd 6"},
        {"loop reply empty", sim::kRtLoop, reply(sim::kRtLoop, QByteArray()), loopRead, mmeWRONG_DATA_RECEIVED,
         "Page Import Failed"},
    };
    for (const Case &c : cases) {
        TransferRig rig(TransferLink::Serial);
        rig.ShortTimeouts();
        TZRLoopDevice *device = AddDetector(rig);
        c.fault(rig);
        EmmErrorCode code = mmeNONE;
        EXPECT_FALSE(c.read(rig, code)) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_TRUE(QString::fromLatin1(c.detail).isEmpty() ||
                    rig.mm.AdditionalErrorInfo.startsWith(QLatin1String(c.detail)))
            << c.name << ": " << qPrintable(rig.mm.AdditionalErrorInfo);
        // Never repeated within the call, and the link is closed behind a failure.
        EXPECT_EQ(rig.Requests(c.word).size(), 1u) << c.name;
        EXPECT_FALSE(rig.channel.isOpen()) << c.name;
        EXPECT_TRUE(rig.panel.RtStatus().Status().IsEmpty()) << c.name;
        EXPECT_TRUE(rig.panel.Zone(64)->RtStatus().Status().IsEmpty()) << c.name;
        EXPECT_TRUE(rig.panel.Zone(64)->enabled()) << c.name;
        EXPECT_TRUE(device->RtStatus().Status().IsEmpty()) << c.name;
        // A failure worth another try leaves the panel its pause before the next read.
        EXPECT_EQ(rig.clock.sleeps.size(), c.code == mmeWRONG_DATA_RECEIVED ? 0u : 1u) << c.name;
    }
}

TEST(RealTimeReads, LoopNumbersAndTargetsOutsideThePanel)
{
    struct Case {
        halvec::Epanel_Type type;
        int logicLoop;
        uint8_t number;
    };
    const Case cases[] = {
        {halvec::Epanel_Type::ptZR640, 0, 2}, {halvec::Epanel_Type::ptZR640, 1, 1},
        {halvec::Epanel_Type::ptZR652, 0, 1}, {halvec::Epanel_Type::ptZR687, 1, 2},
        {halvec::Epanel_Type::ptNONE, 3, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TZRMessageManager::RtLoopNumber(c.type, c.logicLoop), c.number) << int(c.type) << c.logicLoop;

    TransferRig rig(TransferLink::Tcp);
    EmmErrorCode code = mmeNONE;
    EXPECT_FALSE(rig.mm.ReadRtLogicalLoopStatus(1, K::rtlscINP1, code, false));
    EXPECT_EQ(code, mmePARAMETER_OUT_OF_RANGE);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Logic loop [1] not available on this panel."));
    EXPECT_FALSE(rig.mm.ReadRtLogicalLoopStatus(-1, K::rtlscINP1, code, false));
    EXPECT_FALSE(rig.mm.ReadRtZoneStatus(2, code, false)); // 70 zones: groups 0 and 1
    EXPECT_EQ(code, mmePARAMETER_OUT_OF_RANGE);
    EXPECT_EQ(rig.sim.RequestCount(), 0);
}

// The poller fills the model on its own thread while this one reads it: built with
// -fsanitize=thread, this shows any write to the model made without its lock.
TEST(RealTimeReads, ThePollerWritesTheModelOnlyUnderItsLock)
{
    TransferRig rig(TransferLink::Serial);
    TZRLoopDevice *device = AddDetector(rig);
    StateTheSimulatedPanel(rig);
    halvec::TPollingThread &poller = *rig.panel.RtPollerThread();
    rig.panel.InstallRtPollRoutine();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (poller.ThreadStatus() != halvec::tsIDLING && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The idle thread is waiting out the period it was built with: SetCommand stops waiting
    // after three of the new periods and withdraws the command, which is asked again.
    ASSERT_TRUE(poller.SetPollPeriod_ms(20));
    while (!poller.SetCommand(halvec::tcRUN) && std::chrono::steady_clock::now() < deadline) {
    }
    ASSERT_EQ(poller.ThreadStatus(), halvec::tsRUNNING);

    // The model is read once more after the third poll: on a busy machine this thread may be
    // held up from before the first poll until after the third.
    bool sawDisabled = false;
    for (bool last = false; !last;) {
        last = poller.Metrics().numOfSentMessages >= 3 || std::chrono::steady_clock::now() >= deadline;
        {
            const std::lock_guard<std::mutex> lock(rig.panel.ModelMutex());
            sawDisabled = sawDisabled || (!rig.panel.Zone(64)->enabled() && !device->enabled());
        }
        (void)rig.panel.RtStatus().Status();
        (void)rig.panel.RtLog().ExportLog();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A loaded machine may take longer than SetCommand waits: the pause is asked again.
    while (!poller.SetCommand(halvec::tcPAUSE) && std::chrono::steady_clock::now() < deadline) {
    }
    ASSERT_EQ(poller.ThreadStatus(), halvec::tsIDLING);
    EXPECT_GE(poller.Metrics().numOfSentMessages, 3);
    EXPECT_EQ(poller.PollingErrorCode(), 0);
    EXPECT_TRUE(sawDisabled);
    EXPECT_EQ(rig.panel.RtLog().Count(), 2);
}
