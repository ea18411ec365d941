#include "family/exchange/zr_message_manager.h"

#include "tests/family/exchange/transfer_rig.h"

#include <gtest/gtest.h>

using namespace zrc;
using test::TransferLink;
using test::TransferRig;
namespace sim = zrc::sim;

namespace {

const QByteArray kInstallerCode = QByteArrayLiteral("58314");

} // namespace

TEST(RealTimeCommands, KeypadAndEnableDisableCarryTheirBytesOnEveryLink)
{
    for (const TransferLink link : test::kAllLinks) {
        TransferRig rig(link);
        EmmErrorCode code = mmeTIMED_OUT;
        ASSERT_TRUE(rig.mm.SendKeypadCommand(4, kInstallerCode, code, false)) << test::Name(link);
        EXPECT_EQ(code, mmeNONE);
        // Logic loop 0 travels as loop number 1, the number the real-time loop reads use.
        ASSERT_TRUE(rig.mm.SendEnaDisabLoopDeviceCommand(true, kInstallerCode, 1, 15, 2, code, false));
        ASSERT_TRUE(rig.mm.SendEnaDisabZoneCommand(false, kInstallerCode, 70, code, true));
        const sim::SSimFullPanel full = rig.Full();
        ASSERT_EQ(full.keypadCommands.size(), 1u);
        EXPECT_EQ(full.keypadCommands[0], QByteArray(1, 4) + kInstallerCode);
        ASSERT_EQ(full.rtActions.size(), 2u);
        EXPECT_EQ(full.rtActions[0], QByteArray(1, 1) + kInstallerCode + QByteArray::fromHex("01010F02"));
        EXPECT_EQ(full.rtActions[1], QByteArray(1, 2) + kInstallerCode + QByteArray::fromHex("02004600"));
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(RealTimeCommands, AWrongCodeIsThePanelsRefusal)
{
    TransferRig rig(TransferLink::Serial);
    rig.mm.SetNumAttempts(1);
    EmmErrorCode code = mmeNONE;
    EXPECT_FALSE(rig.mm.SendKeypadCommand(1, QByteArrayLiteral("12345"), code, false));
    EXPECT_EQ(code, mmeERROR_MESSAGE_RECEIVED);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Wrong user or installer code"));
    EXPECT_FALSE(rig.mm.AdditionalErrorInfo.contains(QStringLiteral("12345")));
    EXPECT_TRUE(rig.Full().keypadCommands.empty());
}

TEST(RealTimeCommands, ACommandIsNeverSentTwiceAfterALostOrGarbledAnswer)
{
    const sim::SimFault faults[] = {sim::SimFault::Silence, sim::SimFault::BadChecksum, sim::SimFault::UnknownWord};
    for (const sim::SimFault fault : faults) {
        TransferRig rig(TransferLink::Serial);
        // The checks that put the line back in step before each command must be answered in
        // time, or the command is rightly never sent: well above what a loaded machine takes.
        rig.clock.shortTimeoutMs = 250;
        // Every command meets the fault; the reads that put the answers back in step after
        // each one do not.
        for (const uint16_t word : {sim::kKeyboardCommand, sim::kRtAction, sim::kRtAction, sim::kFactoryDefaults})
            rig.sim.PushFault(sim::SSimFault::On(word, fault));
        EmmErrorCode code = mmeNONE;
        EXPECT_FALSE(rig.mm.SendKeypadCommand(5, kInstallerCode, code, false));
        EXPECT_FALSE(rig.mm.SendEnaDisabLoopDeviceCommand(false, kInstallerCode, 1, 3, 255, code, false));
        EXPECT_FALSE(rig.mm.SendEnaDisabZoneCommand(true, kInstallerCode, 2, code, false));
        EXPECT_FALSE(rig.mm.SendResetToFactoryDefault(code, true));
        EXPECT_EQ(rig.sim.RequestCount(sim::kKeyboardCommand), 1) << int(fault);
        EXPECT_EQ(rig.sim.RequestCount(sim::kRtAction), 2) << int(fault);
        EXPECT_EQ(rig.sim.RequestCount(sim::kFactoryDefaults), 1) << int(fault);
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

// After a fault, while answers are in doubt, a command goes out only on a line just shown in
// step, and its acknowledgement counts only when the line stays in step through the try: a
// copy of one command's acknowledgement never stands in for the next command, lost on its way.
// The first is carried out and reported so; the second fails, saying that whether the panel
// carried it out is not known.
TEST(RealTimeCommands, InDoubtACopiedAcknowledgementNeverStandsInForALostCommand)
{
    for (const TransferLink link : {TransferLink::Serial, TransferLink::Tcp}) {
        SCOPED_TRACE(test::Name(link));
        TransferRig rig(link);
        rig.ShortTimeouts();
        // Zone 1's first read is never answered: the retry is answered, and the doubt raised.
        rig.sim.PushFault(sim::SSimFault::On(sim::kReadParameters, sim::SimFault::Silence));
        sim::SSimFault copy = sim::SSimFault::On(sim::kRtAction, sim::SimFault::Doubled);
        copy.delayMs = 40;
        rig.sim.PushFault(copy);
        rig.sim.PushFault(sim::SSimFault::On(sim::kRtAction, sim::SimFault::LostRequest));
        EmmErrorCode code = mmeNONE;
        ASSERT_TRUE(rig.mm.ReadZona(1, code, false)) << rig.mm.AdditionalErrorInfo.toStdString();
        ASSERT_TRUE(rig.mm.AnswersInDoubt());

        const bool third = rig.mm.SendEnaDisabZoneCommand(false, kInstallerCode, 3, code, false);
        const bool fourth = rig.mm.SendEnaDisabZoneCommand(false, kInstallerCode, 4, code, false);

        EXPECT_TRUE(third);
        EXPECT_FALSE(fourth);
        EXPECT_TRUE(rig.mm.AdditionalErrorInfo.contains(QStringLiteral("whether the panel carried it out is not known")))
            << rig.mm.AdditionalErrorInfo.toStdString();
        const sim::SSimFullPanel full = rig.Full();
        ASSERT_EQ(full.rtActions.size(), 1u);
        EXPECT_EQ(full.rtActions[0], QByteArray(1, 2) + kInstallerCode + QByteArray::fromHex("02000300"));
    }
}

TEST(RealTimeCommands, TargetsOutsideThePanelAreRefusedBeforeAnythingIsSent)
{
    TransferRig rig(TransferLink::Serial);
    EmmErrorCode code = mmeNONE;
    EXPECT_FALSE(rig.mm.SendEnaDisabLoopDeviceCommand(true, kInstallerCode, 0, 1, 255, code, false));
    EXPECT_EQ(code, mmePARAMETER_OUT_OF_RANGE);
    EXPECT_FALSE(rig.mm.SendEnaDisabLoopDeviceCommand(true, kInstallerCode, 2, 1, 255, code, false));
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Logic loop [2] not available on this panel."));
    EXPECT_FALSE(rig.mm.SendEnaDisabLoopDeviceCommand(true, kInstallerCode, 1, 129, 255, code, false));
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Device address [129] not available on this panel loop."));
    EXPECT_FALSE(rig.mm.SendEnaDisabZoneCommand(true, kInstallerCode, 71, code, false));
    EXPECT_EQ(code, mmePARAMETER_OUT_OF_RANGE);
    EXPECT_FALSE(rig.mm.SendKeypadCommand(6, kInstallerCode, code, false));
    EXPECT_EQ(code, mmePARAMETER_OUT_OF_RANGE);
    EXPECT_EQ(rig.sim.RequestCount(), 0);
}

TEST(ProgrammingCommands, FactoryDefaultsAreCarriedOutOnce)
{
    TransferRig rig(TransferLink::Tcp);
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.SendResetToFactoryDefault(code, true));
    EXPECT_EQ(rig.Full().factoryResets, 1);
    EXPECT_FALSE(rig.channel.isOpen());
}

TEST(ProgrammingCommands, PeripheralProgrammingWaitsLongAndNamesThePanelsResult)
{
    struct Case {
        uint8_t result;
        const char *detail;
    };
    const Case cases[] = {
        {1, " Peripheral is not responding"},
        {2, " Section #0 length is not matching the expected"},
        {3, " No data to perform the peripheral programming"},
        {4, " EEPROM Write Failed (0)"},
        {9, " Unknown result code (9)"},
    };
    for (const Case &c : cases) {
        TransferRig rig(TransferLink::Serial);
        rig.mm.SetNumAttempts(1);
        rig.Image([&](sim::SSimPanelImage &image) { image.full.programmingResult = c.result; });
        EmmErrorCode code = mmeNONE;
        EXPECT_FALSE(rig.mm.SendStartPeripheralProgramming(halvec::EzrPeripheral_Type::ptPSTN, code, false));
        EXPECT_EQ(code, mmePERIPHERAL_PROGRAMMING_ERROR);
        EXPECT_EQ(rig.mm.AdditionalErrorInfo, QString::fromLatin1(c.detail));
        EXPECT_EQ(rig.clock.timeouts, std::vector<int>{TZRMessageManager::kPeripheralProgrammingTimeout_ms});
        EXPECT_EQ(rig.channel.InitCanaleSeriale.MsgTo, 1000);
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(ProgrammingCommands, AnAnswerForAnotherPeripheralIsWrongData)
{
    TransferRig rig(TransferLink::Tcp);
    rig.mm.SetNumAttempts(1);
    rig.sim.SetHandler(sim::kPeripheralProgramming, [](const sim::SSimRequest &, sim::SSimPanelImage &) {
        return sim::SSimReply::Ok(sim::kPeripheralProgramming, QByteArray::fromHex("87000000"));
    });
    EmmErrorCode code = mmeNONE;
    EXPECT_FALSE(rig.mm.SendStartPeripheralProgramming(halvec::EzrPeripheral_Type::ptPSTN, code, true));
    EXPECT_EQ(code, mmeWRONG_DATA_RECEIVED);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Received Peripheral index (7) differs from expected (6)"));
    EXPECT_EQ(rig.channel.InitCanaleTcp.ReadTimeout, 5000);
}
