/*
 * Drives the message manager's peripheral upload and bridge-mode commands directly against a
 * simulated panel. SendFirmwareToLPC2103 and SendHexFirmwareToLPC2103 carry an image through the
 * panel's peripheral bridge into a board's bootloader. The simulated bootloader records its flash,
 * write and copy counts, erase flag and any protocol violation. SendStartBridgeMode,
 * SendBridgeModeData and SendStopBridgeMode are called in that order for one image, and the
 * recording clock logs each time-out they set. Faults queued on the panel or its bootloader make
 * single steps fail. The cases then check that the bootloader, the bridge and the channel are
 * closed, and that the attempt count is back to its value.
 */
#include "family/exchange/zr_message_manager.h"

#include "platform/link/communication_channel.h"
#include "platform/link/lpc_bootloader.h"
#include "platform/link/serial_port_names.h"
#include "tests/family/exchange/board_rig.h"
#include "tests/sim/firmware_package_builder.h"
#include "tests/sim/simulated_panel.h"

#include <gtest/gtest.h>

using namespace zrc;
using halvec::EzrPeripheral_Type;
namespace sim = zrc::sim;

namespace {

// These are the simulated bootloader's guard patterns. With them the bootloader path runs, whereas
// kLpcGuardPatterns makes the upload refuse as unconfirmed.
const halvec::SLpcGuardPatterns kTestGuards{sim::kSimEraseGuard, sim::kSimBootGuard, sim::kSimStartGuard, true};

// Board index used for repeater 1 in every upload. Error texts show it in hex as 0x11.
constexpr uint8_t kRepeater1 = 17;

// A panel with its firmware paths, on a serial line or over TCP.
struct FwRig
{
    sim::SimulatedPanel panel;
    halvec::TCommunicationChannel channel;
    test::BoardTestPanel owner;
    test::RecordingClock clock;
    TZRMessageManager mm{QStringLiteral("MessageManager"), &owner, &channel};

    // Serial by default, on a pseudo-terminal. Passing false listens on a local TCP port instead,
    // with a 2000 ms connection time-out.
    explicit FwRig(bool serial = true)
    {
        mm.SetClock(&clock);
        mm.SetLpcGuardPatterns(kTestGuards);
        sim::InstallSimBridges(panel);
        if (serial) {
            const QString path = panel.OpenPseudoTerminal();
            EXPECT_FALSE(path.isEmpty());
            channel.SetChannelType(halvec::cctSERIAL);
            channel.InitCanaleSeriale.portNumber = halvec::PortNumberForDevice(path);
        } else {
            const uint16_t port = panel.ListenTcp();
            EXPECT_NE(port, 0);
            channel.SetChannelType(halvec::cctTCP);
            channel.InitCanaleTcp.Host = QStringLiteral("127.0.0.1");
            channel.InitCanaleTcp.Port = port;
            channel.InitCanaleTcp.ConnectionTimeoutMs = 2000;
        }
    }

    // Copies the bootloader state out under WithImage, so the test reads a snapshot instead of the
    // panel's live state.
    sim::SSimBootloader Bootloader()
    {
        sim::SSimBootloader bl;
        panel.WithImage([&](sim::SSimPanelImage &image) { bl = image.bootloader; });
        return bl;
    }
    sim::SSimBridgeMode BridgeMode()
    {
        sim::SSimBridgeMode bm;
        panel.WithImage([&](sim::SSimPanelImage &image) { bm = image.bridgeMode; });
        return bm;
    }
    // Replaces the bootloader's whole fault list. Each fault names a step, a count and a failure,
    // as in the failure table below.
    void Faults(std::vector<sim::SSimBootFault> faults)
    {
        panel.WithImage([&](sim::SSimPanelImage &image) { image.bootloader.faults = std::move(faults); });
    }
    // Whatever happened, the board's bootloader and the bridge to it are closed.
    void ExpectClosedBehind(const char *what)
    {
        // Checks that the bootloader stopped, the peripheral bridge closed and the channel closed.
        // The what argument labels the case in failure messages.
        const sim::SSimBootloader bl = Bootloader();
        EXPECT_FALSE(bl.running) << what << ": the bootloader was left running";
        EXPECT_FALSE(bl.bridgeOpen) << what << ": the peripheral bridge was left open";
        EXPECT_FALSE(channel.isOpen()) << what;
    }
};

// The upload of an image to repeater 1 as the panel details page starts it.
bool Upload(FwRig &rig, const QByteArray &image, EmmErrorCode &code, test::ProgressLog *progress = nullptr)
{
    // Always addresses kRepeater1 as a repeater. Without a progress log an empty TProgressEvent is
    // passed.
    return rig.mm.SendFirmwareToLPC2103(kRepeater1, EzrPeripheral_Type::ptREPEATER, code, image, false,
                                        progress ? progress->Handler() : halvec::TProgressEvent());
}

} // namespace

// A 32768-byte image, the whole flash, goes in 32 kilobytes of 8 RAM writes each: 256 writes and
// 32 copies to flash, with no erase. The attempt count set to 4 reads 4 again afterwards.
TEST(PeripheralUpload, WholeImageGoesThroughTheBootloaderKilobyteByKilobyte)
{
    FwRig rig;
    rig.mm.SetNumAttempts(4);
    const QByteArray image = sim::DummyFirmwareImage(32768, 7);
    test::ProgressLog progress;
    EmmErrorCode code;
    ASSERT_TRUE(Upload(rig, image, code, &progress)) << rig.mm.AdditionalErrorInfo.toStdString();
    const sim::SSimBootloader bl = rig.Bootloader();
    // Any protocol step the simulated bootloader did not expect is recorded as a violation, so an
    // empty text means every frame came in order.
    EXPECT_TRUE(bl.violation.isEmpty()) << bl.violation.toStdString();
    EXPECT_EQ(bl.flash, image);
    EXPECT_EQ(bl.writes, 256);
    EXPECT_EQ(bl.copies, 32);
    EXPECT_FALSE(bl.erased);
    rig.ExpectClosedBehind("success");
    EXPECT_EQ(rig.mm.NumAttempts(), 4);

    // The safety close met no open bridge: the panel's "wrong command" let the upload go on.
    EXPECT_EQ(rig.panel.Requests().front().word, sim::kStopUpgradeFwPeripheral);
    EXPECT_EQ(progress.steps.front().first, QStringLiteral("Upgrading Firmware Repeater #1"));
    int sendingSteps = 0;
    int total = 0;
    // Finds the step-0 'Sending Firmware' announcement, whose steps field holds the announced
    // total, then counts every step after it.
    for (const auto &step : progress.steps) {
        if (step.step == 0 && step.first == QStringLiteral("Sending Firmware Repeater #1"))
            total = step.steps;
        else if (total != 0)
            ++sendingSteps;
    }
    // 290 = 256 writes + 32 copies + finalizing + leaving the bridge, and exactly that many steps
    // follow the announcement.
    EXPECT_EQ(total, 290);
    EXPECT_EQ(sendingSteps, 290) << "8 writes and a copy per kilobyte, then finalizing and leaving the bridge";
    // Block and segment numbers start at 0, so the last kilobyte is block 31 and its last write is
    // segment 7.
    EXPECT_TRUE(progress.Saw(QStringLiteral("Block 31 | Segment 7")));
    EXPECT_TRUE(progress.Saw(QStringLiteral("Block 31 : Saving To Flash")));
    EXPECT_EQ(progress.steps.back().second, QStringLiteral("Exiting Bridge mode"));
    // The pause the bootloader needs after the bridge opens, and four seconds before every
    // phase-2 attempt on a serial line.
    EXPECT_NE(std::find(rig.clock.sleeps.begin(), rig.clock.sleeps.end(), 2000), rig.clock.sleeps.end());
    EXPECT_NE(std::find(rig.clock.sleeps.begin(), rig.clock.sleeps.end(), 4000), rig.clock.sleeps.end());
}

// Sizes are rounded up to whole kilobytes. 100 bytes give 1 copy with 924 bytes of 0xFF after the
// image, 1024 give 1 with none, 1500 give 2 with 548, and 31 × 1024 + 1 = 31745 give 32 with 1023.
// The bytes past the image must read 0xFF.
TEST(PeripheralUpload, PartialLastKilobyteIsFilledWithErasedFlash)
{
    for (const int size : {100, 1024, 1500, 31 * 1024 + 1}) {
        FwRig rig;
        const QByteArray image = sim::DummyFirmwareImage(size, 3);
        test::ProgressLog progress;
        EmmErrorCode code;
        ASSERT_TRUE(Upload(rig, image, code, &progress)) << size << " " << rig.mm.AdditionalErrorInfo.toStdString();
        const sim::SSimBootloader bl = rig.Bootloader();
        // (size + 1023) / 1024 rounds up: 1500 gives 2523 / 1024 = 2.
        const int kilobytes = (size + 1023) / 1024;
        EXPECT_EQ(bl.copies, kilobytes) << size;
        EXPECT_EQ(bl.flash.left(size), image) << size;
        EXPECT_EQ(bl.flash.mid(size, kilobytes * 1024 - size), QByteArray(kilobytes * 1024 - size, char(0xFF))) << size;
        EXPECT_TRUE(bl.violation.isEmpty()) << size << bl.violation.toStdString();
    }
}

// These limits are checked before any request. An image must hold 1 to 32768 bytes, so 32769 bytes
// and an empty image fail with mmePARAMETER_OUT_OF_RANGE and a message naming the size.
// Unconfirmed guard patterns fail with mmeSETTING_NOT_CONFIRMED. No frame is sent, and the attempt
// count set to 5 is untouched.
TEST(PeripheralUpload, ImagesThatDoNotFitAndPlaceholderPatternsAreRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        const char *what;
        QByteArray image;
        bool ownPatterns;
        EmmErrorCode code;
        const char *detail;
    };
    const Case cases[] = {
        {"larger than the flash", QByteArray(32769, 'x'), false, mmePARAMETER_OUT_OF_RANGE,
         "The firmware image of Repeater #1 holds 32769 bytes; the board's flash takes 1 to 32768"},
        {"empty", QByteArray(), false, mmePARAMETER_OUT_OF_RANGE,
         "The firmware image of Repeater #1 holds 0 bytes; the board's flash takes 1 to 32768"},
        {"patterns not confirmed", QByteArray(2048, 'x'), true, mmeSETTING_NOT_CONFIRMED,
         halvec::kLpcGuardPatternsUnconfirmedText},
    };
    for (const Case &c : cases) {
        FwRig rig;
        if (c.ownPatterns)
            rig.mm.SetLpcGuardPatterns(halvec::kLpcGuardPatterns);
        rig.mm.SetNumAttempts(5);
        EmmErrorCode code;
        EXPECT_FALSE(Upload(rig, c.image, code)) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(rig.mm.AdditionalErrorInfo, QString::fromLatin1(c.detail)) << c.what;
        EXPECT_EQ(rig.panel.RequestCount(), 0) << c.what;
        EXPECT_EQ(rig.mm.NumAttempts(), 5) << c.what;
    }
}

// Each case fails one bootloader step of a 4096-byte, four-kilobyte upload. The RAM write failing
// at count 3 × 8 + 5 + 1 = 30 is reported as block 3 segment 5, counting from 0 with 8 writes per
// block. The third copy, which follows block 2's eight writes, reports block 2 segment 8. A
// refused or garbled answer gives mmePERIPHERAL_PROGRAMMING_ERROR, and a missing one gives
// mmeERROR_MESSAGE_RECEIVED.
TEST(PeripheralUpload, FailureAtEveryStepClosesTheBootloaderAndTheBridgeAndKeepsTheAttemptCount)
{
    using sim::SimBootFailure;
    using sim::SimBootStep;
    struct Case
    {
        const char *what;
        std::vector<sim::SSimBootFault> faults;
        EmmErrorCode code;
        const char *detailEnd;
    };
    const Case cases[] = {
        {"status refused", {{SimBootStep::Status, 1, SimBootFailure::Refuse}}, mmePERIPHERAL_PROGRAMMING_ERROR,
         "\r\nBoot Loader Status: no valid answer"},
        {"status unanswered", {{SimBootStep::Status, 0, SimBootFailure::NoAnswer}}, mmeERROR_MESSAGE_RECEIVED,
         "\r\nBoot Loader Status: no valid answer"},
        {"status garbled", {{SimBootStep::Status, 1, SimBootFailure::BadCrc}}, mmePERIPHERAL_PROGRAMMING_ERROR,
         "\r\nBoot Loader Status: no valid answer"},
        {"start refused", {{SimBootStep::Start, 1, SimBootFailure::Refuse}}, mmePERIPHERAL_PROGRAMMING_ERROR,
         "\r\nStart failed"},
        {"RAM write refused", {{SimBootStep::WriteRam, 3 * 8 + 5 + 1, SimBootFailure::Refuse}},
         mmePERIPHERAL_PROGRAMMING_ERROR, "\r\nBlock: 0x03 | Segment: 0x05"},
        {"RAM write unanswered", {{SimBootStep::WriteRam, 0, SimBootFailure::NoAnswer}}, mmeERROR_MESSAGE_RECEIVED,
         "\r\nBlock: 0x00 | Segment: 0x00"},
        {"flash copy refused", {{SimBootStep::CopyFlash, 3, SimBootFailure::Refuse}}, mmePERIPHERAL_PROGRAMMING_ERROR,
         "\r\nBlock: 0x02 | Segment: 0x08"},
        {"flash copy garbled", {{SimBootStep::CopyFlash, 1, SimBootFailure::BadCrc}}, mmePERIPHERAL_PROGRAMMING_ERROR,
         "\r\nBlock: 0x00 | Segment: 0x08"},
        {"stop refused", {{SimBootStep::Stop, 1, SimBootFailure::Refuse}}, mmePERIPHERAL_PROGRAMMING_ERROR,
         "\r\nStop failed"},
    };
    for (const Case &c : cases) {
        FwRig rig;
        rig.mm.SetNumAttempts(4);
        rig.Faults(c.faults);
        EmmErrorCode code;
        EXPECT_FALSE(Upload(rig, sim::DummyFirmwareImage(4096, 1), code)) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
        // Only the end of the detail is compared, since the text before it is not fixed by this
        // test.
        EXPECT_TRUE(rig.mm.AdditionalErrorInfo.endsWith(QString::fromLatin1(c.detailEnd)))
            << c.what << ": " << rig.mm.AdditionalErrorInfo.toStdString();
        rig.ExpectClosedBehind(c.what);
        EXPECT_EQ(rig.mm.NumAttempts(), 4) << c.what;
        // Even on failure the bootloader must have seen its frames in a legal order.
        EXPECT_TRUE(rig.Bootloader().violation.isEmpty()) << c.what << rig.Bootloader().violation.toStdString();
    }
}

// The bootloader's status decides the outcome. A repeater reporting 3 ends erased with the upload
// refused. A repeater reporting 90 is refused as 0x5A without an erase. A repeater reporting 0x81
// counts as ready because bit 7 is ignored for a repeater. A loop controller reporting 0x81 is
// refused without an erase.
TEST(PeripheralUpload, BootloaderNotReadyIsErasedOrLeftAloneAsItsStatusSays)
{
    struct Case
    {
        EzrPeripheral_Type board;
        uint8_t status;
        bool erased;
        const char *detail;
    };
    const Case cases[] = {
        {EzrPeripheral_Type::ptREPEATER, 3, true, "\r\nBoot Loader Status: 0x03"},
        {EzrPeripheral_Type::ptREPEATER, 0x81, false, "\r\nBoot Loader Status: 0x01"},
        {EzrPeripheral_Type::ptLOOP_CTRLR, 0x81, false, "\r\nBoot Loader Status: 0x5A"},
        {EzrPeripheral_Type::ptREPEATER, 90, false, "\r\nBoot Loader Status: 0x5A"},
    };
    for (const Case &c : cases) {
        FwRig rig;
        rig.panel.WithImage([&](sim::SSimPanelImage &image) { image.bootloader.status = c.status; });
        EmmErrorCode code;
        // The loop controller is addressed as board 0 and the repeater as kRepeater1, each with a
        // one-kilobyte image and no progress handler.
        const bool ok = rig.mm.SendFirmwareToLPC2103(c.board == EzrPeripheral_Type::ptREPEATER ? kRepeater1 : 0,
                                                     c.board, code, QByteArray(1024, 'x'), false, {});
        if (c.status == 0x81 && c.board == EzrPeripheral_Type::ptREPEATER) {
            // Bit 7 counts only for the loop controller: status 1 is ready.
            EXPECT_TRUE(ok) << rig.mm.AdditionalErrorInfo.toStdString();
            continue;
        }
        EXPECT_FALSE(ok) << int(c.status);
        EXPECT_EQ(code, mmePERIPHERAL_PROGRAMMING_ERROR) << int(c.status);
        EXPECT_EQ(rig.mm.AdditionalErrorInfo, QString::fromLatin1(c.detail)) << int(c.status);
        EXPECT_EQ(rig.Bootloader().erased, c.erased) << int(c.status);
        rig.ExpectClosedBehind("not ready");
    }
}

TEST(PeripheralUpload, BridgeThatWillNotOpenOrCloseIsReported)
{
    {
        // The panel answers the safety close with another error than "wrong command".
        FwRig rig;
        // Three error replies with code 12 answer the three safety-close attempts, so phase 2 is
        // never sent.
        for (int i = 0; i < 3; ++i)
            rig.panel.PushFault({sim::SimFault::ErrorReply, 12});
        EmmErrorCode code;
        EXPECT_FALSE(Upload(rig, QByteArray(1024, 'x'), code));
        EXPECT_EQ(code, mmeERROR_MESSAGE_RECEIVED);
        EXPECT_EQ(rig.panel.RequestCount(sim::kStartBridgePeripheralPh2), 0);
        rig.ExpectClosedBehind("safety close refused");
    }
    {
        // Phase 2 echoes another peripheral: refused, tried the raised number of times, and
        // whatever the panel opened is closed again.
        FwRig rig;
        // Phase 2's echo names peripheral 11, which the detail shows as 0x0B.
        rig.panel.WithImage([](sim::SSimPanelImage &image) { image.bootloader.ph2EchoPeripheral = 11; });
        rig.mm.SetNumAttempts(2);
        EmmErrorCode code;
        EXPECT_FALSE(Upload(rig, QByteArray(1024, 'x'), code));
        EXPECT_EQ(code, mmePERIPHERAL_PROGRAMMING_ERROR);
        EXPECT_EQ(rig.mm.AdditionalErrorInfo,
                  QStringLiteral("Can't Start Bridge Peripheral, Phase 2 Msg, Panel Idx: 0x11, Periph: 0x0B"));
        // Phase 2 goes out 10 times even with the attempt count set to 2, and the count reads 2
        // again afterwards.
        EXPECT_EQ(rig.panel.RequestCount(sim::kStartBridgePeripheralPh2), 10);
        EXPECT_EQ(rig.panel.RequestCount(sim::kActivateBridgePeripheral), 1) << "only the stop frame";
        EXPECT_EQ(rig.mm.NumAttempts(), 2);
        rig.ExpectClosedBehind("phase 2 echo");
    }
    {
        // Phase 2 unanswered: the bridge may be open all the same, so the upload goes on.
        FwRig rig;
        // A short time-out keeps the silent phase 2 from slowing the test.
        rig.clock.shortTimeoutMs = 200;
        // The safety close is answered "wrong command" on each of its three attempts.
        for (int i = 0; i < 3; ++i)
            rig.panel.PushFault({});
        rig.panel.PushFault({sim::SimFault::Silence});
        test::ProgressLog progress;
        EmmErrorCode code;
        EXPECT_TRUE(Upload(rig, QByteArray(1024, 'x'), code, &progress)) << rig.mm.AdditionalErrorInfo.toStdString();
        // Going on after the silent phase 2 is reported as an attempt to restore the firmware.
        EXPECT_TRUE(progress.Saw(QStringLiteral("Trying to Restore Firmware Repeater #1")));
        rig.ExpectClosedBehind("phase 2 silent");
    }
    {
        FwRig rig;
        // The bootloader's stop answers result 4, reported as 'Error Code: 0x04'. The one copy of
        // the 1024-byte image had been made before it.
        rig.panel.WithImage([](sim::SSimPanelImage &image) { image.bootloader.stopResult = 4; });
        EmmErrorCode code;
        EXPECT_FALSE(Upload(rig, QByteArray(1024, 'x'), code));
        EXPECT_EQ(code, mmePERIPHERAL_PROGRAMMING_ERROR);
        EXPECT_EQ(rig.mm.AdditionalErrorInfo,
                  QStringLiteral("Can't Stop Bridge Peripheral: 0x0AError Code: 0x04\r\nCannot exit from bridge mode"));
        EXPECT_EQ(rig.Bootloader().copies, 1);
        // The safety close meets "wrong command" on each of its three attempts; the exit, whose
        // result is the panel's last word, is asked once.
        EXPECT_EQ(rig.panel.RequestCount(sim::kStopUpgradeFwPeripheral), 4);
    }
}

TEST(PeripheralUpload, DroppedConnectionStillClosesTheBootloaderBehind)
{
    FwRig rig(false);
    rig.mm.SetNumAttempts(3);
    // Safety close (three attempts answered "wrong command"), phase 2, status, start: then the
    // connection drops at the first RAM write.
    for (int i = 0; i < 6; ++i)
        rig.panel.PushFault({});
    rig.panel.PushFault({sim::SimFault::Hangup});
    EmmErrorCode code;
    EXPECT_FALSE(Upload(rig, QByteArray(2048, 'x'), code));
    // A dropped TCP connection may surface as either no data or a receive error, so both codes are
    // accepted.
    EXPECT_TRUE(code == mmeNO_DATA_RECEIVED || code == mmeRX_ERROR) << int(code);
    // The detail ends at block 0 segment 0, the write during which the line dropped.
    EXPECT_TRUE(rig.mm.AdditionalErrorInfo.endsWith(QStringLiteral("\r\nBlock: 0x00 | Segment: 0x00")))
        << rig.mm.AdditionalErrorInfo.toStdString();
    rig.ExpectClosedBehind("dropped connection");
    EXPECT_EQ(rig.mm.NumAttempts(), 3);
}

// On a ZR652 over serial, every time-out during the upload equals kZr652UploadMsgTo_ms. The
// channel's MsgTo of 1500 is back afterwards, and also after an upload whose start is refused.
TEST(PeripheralUpload, Zr652OnASerialLineAnswersWithinASecondAndGetsItsTimeOutBack)
{
    FwRig rig;
    rig.owner.model = halvec::Epanel_Type::ptZR652;
    rig.channel.InitCanaleSeriale.MsgTo = 1500;
    EmmErrorCode code;
    ASSERT_TRUE(Upload(rig, QByteArray(1024, 'x'), code)) << rig.mm.AdditionalErrorInfo.toStdString();
    for (int timeout : rig.clock.timeouts)
        EXPECT_EQ(timeout, TZRMessageManager::kZr652UploadMsgTo_ms);
    EXPECT_EQ(rig.channel.InitCanaleSeriale.MsgTo, 1500);

    // The same when the upload fails.
    rig.clock.timeouts.clear();
    rig.Faults({{sim::SimBootStep::Start, 1, sim::SimBootFailure::Refuse}});
    // The step log is cleared so the failing upload's steps are not mixed with the first upload's.
    rig.panel.WithImage([](sim::SSimPanelImage &image) { image.bootloader.stepLog.clear(); });
    EXPECT_FALSE(Upload(rig, QByteArray(1024, 'x'), code));
    EXPECT_EQ(rig.channel.InitCanaleSeriale.MsgTo, 1500);
}

// The flash must equal what TPhilipsLpcARM7::ImageFromHex makes of the same text. Each bad file
// fails with mmePARAMETER_OUT_OF_RANGE, a detail starting 'Intel HEX' and no request sent; the
// third bad file is the good one without its last line.
TEST(PeripheralUpload, HexFileIsCheckedWholeBeforeAnythingIsSent)
{
    const QByteArray good = ":0400000001020304F2\n:00000001FF\n";
    {
        FwRig rig;
        EmmErrorCode code;
        ASSERT_TRUE(rig.mm.SendHexFirmwareToLPC2103(kRepeater1, EzrPeripheral_Type::ptREPEATER, code, good, false))
            << rig.mm.AdditionalErrorInfo.toStdString();
        EXPECT_EQ(rig.Bootloader().flash, halvec::TPhilipsLpcARM7::ImageFromHex(good, 10));
    }
    for (const QByteArray &bad : {QByteArray(":0400000001020304F3\n:00000001FF\n"),
                                  QByteArray(":048000000102030472\n:00000001FF\n"),
                                  QByteArray(":0400000001020304F2\n")}) {
        FwRig rig;
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.SendHexFirmwareToLPC2103(kRepeater1, EzrPeripheral_Type::ptREPEATER, code, bad, false))
            << bad.constData();
        EXPECT_EQ(code, mmePARAMETER_OUT_OF_RANGE);
        EXPECT_TRUE(rig.mm.AdditionalErrorInfo.startsWith(QStringLiteral("Intel HEX")))
            << rig.mm.AdditionalErrorInfo.toStdString();
        EXPECT_EQ(rig.panel.RequestCount(), 0);
    }
}

// For each link a 1000-byte image goes in four 256-byte blocks. The recorded time-outs are the
// start's 90000 ms on serial or 70000 ms on TCP, the channel's usual 1000 or 5000 ms for each
// block, and the stop's 70000 ms. Both channel settings read their usual values afterwards, and
// the channel is closed after the stop.
TEST(BridgeMode, ImageGoesInNumberedBlocksWithTheLongTimeOutsPutBackAfter)
{
    for (const bool serial : {true, false}) {
        FwRig rig(serial);
        const QByteArray image = sim::DummyFirmwareImage(1000, 5);
        EmmErrorCode code;
        ASSERT_TRUE(rig.mm.SendStartBridgeMode('>', EzrPeripheral_Type::ptMAIN_CTRLR, 0, image.size(), code, false))
            << rig.mm.AdditionalErrorInfo.toStdString();
        // The last block is the image's remaining 232 bytes, since mid() stops at the end of the
        // image.
        for (uint16_t b = 0; b < 4; ++b)
            ASSERT_TRUE(rig.mm.SendBridgeModeData('>', EzrPeripheral_Type::ptMAIN_CTRLR, b, image.mid(b * 256, 256), code,
                                                  false))
                << b;
        ASSERT_TRUE(rig.mm.SendStopBridgeMode('>', EzrPeripheral_Type::ptMAIN_CTRLR, code, true))
            << rig.mm.AdditionalErrorInfo.toStdString();
        EXPECT_EQ(rig.BridgeMode().stored, image);
        const int normal = serial ? 1000 : 5000;
        const std::vector<int> expected = {serial ? 90000 : 70000, normal, normal, normal, normal, 70000};
        EXPECT_EQ(rig.clock.timeouts, expected) << serial;
        EXPECT_EQ(rig.channel.InitCanaleSeriale.MsgTo, 1000);
        EXPECT_EQ(rig.channel.InitCanaleTcp.ReadTimeout, 5000);
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(BridgeMode, RepliesAreChecked)
{
    {
        FwRig rig;
        // A start outcome of 3 comes back as a NACK with code 3. MsgTo is still put back to 1000,
        // and the channel is closed.
        rig.panel.WithImage([](sim::SSimPanelImage &image) { image.bridgeMode.startOutcome = 3; });
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.SendStartBridgeMode('>', EzrPeripheral_Type::ptMAIN_CTRLR, 0, 1000, code, false));
        EXPECT_EQ(code, mmeNACK_RECEIVED);
        EXPECT_EQ(rig.mm.AdditionalErrorInfo,
                  QStringLiteral("Issuing Command Start Bridge Mode Nack Received with error code :3"));
        EXPECT_EQ(rig.channel.InitCanaleSeriale.MsgTo, 1000);
        EXPECT_FALSE(rig.channel.isOpen());
    }
    {
        FwRig rig;
        EmmErrorCode code;
        ASSERT_TRUE(rig.mm.SendStartBridgeMode('>', EzrPeripheral_Type::ptAUXILIARY, 0, 2000, code, false));
        rig.panel.WithImage([](sim::SSimPanelImage &image) {
            // Echo offset -1 on expected block 6 makes the panel answer block 5.
            image.bridgeMode.blockEchoOffset = -1;
            image.bridgeMode.nextBlock = 6;
        });
        EXPECT_FALSE(rig.mm.SendBridgeModeData('>', EzrPeripheral_Type::ptAUXILIARY, 6, QByteArray(256, 'x'), code, false));
        EXPECT_EQ(code, mmeWRONG_DATA_RECEIVED);
        EXPECT_EQ(rig.mm.AdditionalErrorInfo,
                  QStringLiteral("Issuing Command Bridge Mode Data reply Received with wrong block no :5"));
        EXPECT_FALSE(rig.channel.isOpen()) << "a refused answer closes the channel";
        // A 257-byte block, one byte over 256, fails with mmePARAMETER_OUT_OF_RANGE.
        EXPECT_FALSE(rig.mm.SendBridgeModeData('>', EzrPeripheral_Type::ptAUXILIARY, 7, QByteArray(257, 'x'), code, false));
        EXPECT_EQ(code, mmePARAMETER_OUT_OF_RANGE);
    }
    {
        // The panel judges the image incomplete.
        FwRig rig;
        EmmErrorCode code;
        // The start announces 600 bytes but only one 256-byte block is sent, so the panel's check
        // result is 1 and the stop fails.
        ASSERT_TRUE(rig.mm.SendStartBridgeMode('>', EzrPeripheral_Type::ptMAIN_CTRLR, 0, 600, code, false));
        ASSERT_TRUE(rig.mm.SendBridgeModeData('>', EzrPeripheral_Type::ptMAIN_CTRLR, 0, QByteArray(256, 'x'), code, false));
        EXPECT_FALSE(rig.mm.SendStopBridgeMode('>', EzrPeripheral_Type::ptMAIN_CTRLR, code, true));
        EXPECT_EQ(code, mmePERIPHERAL_PROGRAMMING_ERROR);
        EXPECT_EQ(rig.mm.AdditionalErrorInfo,
                  QStringLiteral("Issuing Command Stop Bridge Mode for peripheral:0 check result received: 1"));
        EXPECT_EQ(rig.panel.RequestCount(sim::kStopBridgeMode), 1) << "the verdict is not asked for twice";
    }
    {
        // The start never answered: the time-out is still put back.
        FwRig rig;
        // Every request goes unanswered. The start is sent once with its 90000 ms time-out, and
        // the earlier MsgTo of 1200 is restored.
        rig.clock.shortTimeoutMs = 100;
        rig.channel.InitCanaleSeriale.MsgTo = 1200;
        rig.panel.SetStandingFault({sim::SimFault::Silence});
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.SendStartBridgeMode('>', EzrPeripheral_Type::ptMAIN_CTRLR, 0, 1000, code, false));
        EXPECT_EQ(code, mmeTIMED_OUT);
        EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Issuing Command Start Bridge Mode"));
        EXPECT_EQ(rig.clock.timeouts, std::vector<int>{90000}) << "a start is not sent twice";
        EXPECT_EQ(rig.channel.InitCanaleSeriale.MsgTo, 1200);
    }
}

// On each link, block 1 (the second) goes unanswered once and block 2's answer is garbled once.
// Each of these blocks is sent again, while the start and the stop go out once and the stored
// image is whole.
TEST(BridgeMode, ABlockWhoseAnswerIsLostOrGarbledIsSentAgainAndTheStartAndStopOnce)
{
    for (const bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "serial" : "tcp");
        FwRig rig(serial);
        rig.clock.shortTimeoutMs = 200;
        // The second block is carried out but never answered; the third block's answer is garbled.
        rig.panel.PushFault(sim::SSimFault::On(sim::kBridgeModeData, sim::SimFault::Silence, 1));
        rig.panel.PushFault(sim::SSimFault::On(sim::kBridgeModeData, sim::SimFault::BadChecksum, 1));
        const QByteArray image = sim::DummyFirmwareImage(1000, 6);
        EmmErrorCode code;
        ASSERT_TRUE(rig.mm.SendStartBridgeMode('>', EzrPeripheral_Type::ptMAIN_CTRLR, 0, image.size(), code, false));
        for (uint16_t b = 0; b < 4; ++b)
            ASSERT_TRUE(rig.mm.SendBridgeModeData('>', EzrPeripheral_Type::ptMAIN_CTRLR, b, image.mid(b * 256, 256), code,
                                                  false))
                << b << " " << rig.mm.AdditionalErrorInfo.toStdString();
        ASSERT_TRUE(rig.mm.SendStopBridgeMode('>', EzrPeripheral_Type::ptMAIN_CTRLR, code, true))
            << rig.mm.AdditionalErrorInfo.toStdString();
        EXPECT_EQ(rig.BridgeMode().stored, image);
        // 4 blocks + 2 resends = 6 data requests.
        EXPECT_EQ(rig.panel.RequestCount(sim::kBridgeModeData), 6);
        EXPECT_EQ(rig.panel.RequestCount(sim::kStartBridgeMode), 1);
        EXPECT_EQ(rig.panel.RequestCount(sim::kStopBridgeMode), 1);
    }
}
