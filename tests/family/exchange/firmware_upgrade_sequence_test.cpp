/*
 * Runs the firmware upgrade engine against a simulated panel. The free helpers are checked first
 * from tables. OrderFlashList reorders a flash list by panel model and link, UpgradeRestartsPanel
 * says whether a list ends in a panel restart, and UpgradeTargetOf picks each board's path and
 * target. TZRFirmwareUpgrade::Flash then runs whole lists through a TZRMessageManager on a
 * pseudo-terminal, with its PanelCheck, VersionRead and OnProgress hooks replaced per test. The
 * simulated panel's image and request log show which board received which image and in what order.
 * A recording clock keeps every sleep, so the tests check waits by their lengths and no real time
 * passes.
 */
#include "family/exchange/firmware_upgrade.h"
#include "family/exchange/zr_message_manager.h"
#include "family/files/firmware_package.h"

#include "platform/application_configuration.h"
#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"
#include "platform/program_error.h"
#include "tests/family/exchange/board_rig.h"
#include "tests/family/exchange/transfer_rig.h"
#include "tests/sim/firmware_package_builder.h"
#include "tests/sim/simulated_panel.h"

#include <gtest/gtest.h>

using namespace zrc;
using halvec::EMcuId_Type;
using halvec::Epanel_Type;
namespace sim = zrc::sim;

namespace {

// These are the simulated bootloader's guard patterns. Set on the message manager, they let the
// bootloader paths run. Tests that set halvec::kLpcGuardPatterns instead see the upgrade refused
// as unconfirmed.
const halvec::SLpcGuardPatterns kTestGuards{sim::kSimEraseGuard, sim::kSimBootGuard, sim::kSimStartGuard, true};

// Builds a flash-table entry. IndexInFwPack picks the package entry by position, and both it and
// the peripheral index default to 0, which selects the package's first image.
SFlashTableItem Item(EMcuId_Type kind, uint8_t peripheralIdx = 0, int index = 0)
{
    SFlashTableItem item;
    item.FirmwareType = kind;
    item.PeripheralIdx = peripheralIdx;
    item.IndexInFwPack = index;
    return item;
}

// Keeps only the board kinds, in list order, so a reordered list compares directly with a case's
// expected sequence.
std::vector<EMcuId_Type> Kinds(const std::vector<SFlashTableItem> &items)
{
    std::vector<EMcuId_Type> kinds;
    for (const auto &item : items)
        kinds.push_back(item.FirmwareType);
    return kinds;
}

// Connects a simulated panel to a message manager over a pseudo-terminal serial port and loads a
// two-entry package. Entry 0 is the 1000-byte main image and entry 1 is the 3000-byte image the
// tests call the repeater image.
struct UpgradeRig
{
    sim::SimulatedPanel panel;
    halvec::TCommunicationChannel channel;
    test::BoardTestPanel owner;
    test::RecordingClock clock;
    TZRMessageManager mm{QStringLiteral("MessageManager"), &owner, &channel};
    TFWPackage package;
    QByteArray mainImage = sim::DummyFirmwareImage(1000, 1);
    QByteArray repeaterImage = sim::DummyFirmwareImage(3000, 2);

    UpgradeRig()
    {
        // The clock is set first, so every sleep taken during the upgrade is recorded in
        // clock.sleeps.
        mm.SetClock(&clock);
        mm.SetLpcGuardPatterns(kTestGuards);
        sim::InstallSimBridges(panel);
        const QString path = panel.OpenPseudoTerminal();
        EXPECT_FALSE(path.isEmpty());
        channel.SetChannelType(halvec::cctSERIAL);
        // The serial channel reaches the simulated panel through the pseudo-terminal's device
        // path, converted to a port number.
        channel.InitCanaleSeriale.portNumber = halvec::PortNumberForDevice(path);
        // The order of the two entries fixes which image IndexInFwPack 0 and 1 select in the tests
        // below.
        EXPECT_TRUE(package.LoadPackData(sim::FirmwarePackage({{0xB078, 0, {3, 1, 0, 0}, mainImage},
                                                               {0xB078, 10, {4, 2, 0, 0}, repeaterImage}}),
                                         halvec::TApplicationConfiguration::kDefaultFileKey));
    }
};

} // namespace

// Table check of the ordering rules. On a ZR674 over serial the main controller moves to the end.
// Over USB the auxiliary moves after the main controller. On a ZR640 over USB the auxiliary stays
// first and the main controller goes last. Two main controllers on a ZR652 both move to the end,
// keeping their order.
TEST(FirmwareUpgradeSequence, MainControllerGoesLastAndTheAuxiliaryAfterItOverUsb)
{
    using K = EMcuId_Type;
    struct Case
    {
        Epanel_Type model;
        halvec::EcommChanType channel;
        std::vector<K> in;
        std::vector<K> out;
    };
    const Case cases[] = {
        {Epanel_Type::ptZR674, halvec::cctSERIAL, {K::mfMAIN_CTRL, K::mfAUX, K::mfREPEATER},
         {K::mfAUX, K::mfREPEATER, K::mfMAIN_CTRL}},
        {Epanel_Type::ptZR674, halvec::cctUSB, {K::mfAUX, K::mfMAIN_CTRL, K::mfREPEATER},
         {K::mfREPEATER, K::mfMAIN_CTRL, K::mfAUX}},
        {Epanel_Type::ptZR640, halvec::cctUSB, {K::mfAUX, K::mfMAIN_CTRL, K::mfLOOP_CTRL},
         {K::mfAUX, K::mfLOOP_CTRL, K::mfMAIN_CTRL}},
        {Epanel_Type::ptZR652, halvec::cctSERIAL, {K::mfMAIN_CTRL, K::mfMAIN_CTRL, K::mfREPEATER},
         {K::mfREPEATER, K::mfMAIN_CTRL, K::mfMAIN_CTRL}},
    };
    for (const Case &c : cases) {
        std::vector<SFlashTableItem> items;
        for (K kind : c.in)
            items.push_back(Item(kind, 1));
        // Every item carries peripheral index 1, so only the kinds, the model and the channel vary
        // between cases.
        OrderFlashList(items, c.model, c.channel);
        EXPECT_EQ(Kinds(items), c.out);
    }
    // A list containing the main controller restarts the panel. An auxiliary alone restarts it
    // only over USB, and repeater 2 over USB does not restart it.
    EXPECT_TRUE(UpgradeRestartsPanel({Item(K::mfMAIN_CTRL), Item(K::mfREPEATER, 1)}, halvec::cctSERIAL));
    EXPECT_TRUE(UpgradeRestartsPanel({Item(K::mfAUX)}, halvec::cctUSB));
    EXPECT_FALSE(UpgradeRestartsPanel({Item(K::mfAUX)}, halvec::cctSERIAL));
    EXPECT_FALSE(UpgradeRestartsPanel({Item(K::mfREPEATER, 2)}, halvec::cctUSB));
}

// Each case passes '2' as the default target. Only the ZR687 auxiliary over USB comes back with
// '>' and repeater 8 with 24, so every other case keeps the default. Path None marks a board the
// model does not flash, such as the ZR640 main controller or the ZR652 loop controller.
TEST(FirmwareUpgradeSequence, EachBoardKindTakesItsPathOnEachModel)
{
    using K = EMcuId_Type;
    struct Case
    {
        K kind;
        uint8_t idx;
        Epanel_Type model;
        halvec::EcommChanType channel;
        EUpgradePath path;
        uint8_t target;
    };
    const Case cases[] = {
        {K::mfMAIN_CTRL, 0, Epanel_Type::ptZR674, halvec::cctSERIAL, EUpgradePath::BridgeMode, '2'},
        {K::mfMAIN_CTRL, 0, Epanel_Type::ptZR640, halvec::cctSERIAL, EUpgradePath::None, '2'},
        {K::mfAUX, 0, Epanel_Type::ptZR687, halvec::cctUSB, EUpgradePath::BridgeMode, '>'},
        {K::mfAUX, 0, Epanel_Type::ptZR687, halvec::cctSERIAL, EUpgradePath::BridgeMode, '2'},
        {K::mfLOOP_CTRL, 0, Epanel_Type::ptZR640, halvec::cctSERIAL, EUpgradePath::BootLoader, '2'},
        {K::mfLOOP_CTRL, 0, Epanel_Type::ptZR652, halvec::cctSERIAL, EUpgradePath::None, '2'},
        {K::mfPSTN, 0, Epanel_Type::ptZR640, halvec::cctSERIAL, EUpgradePath::BootLoader, '2'},
        {K::mfREPEATER, 8, Epanel_Type::ptZR674, halvec::cctSERIAL, EUpgradePath::BootLoader, 24},
    };
    for (const Case &c : cases) {
        // The kind and model are streamed on failure, so a broken row names itself.
        const SUpgradeTarget t = UpgradeTargetOf(Item(c.kind, c.idx), c.model, '2', c.channel);
        EXPECT_EQ(t.path, c.path) << int(c.kind) << " " << int(c.model);
        EXPECT_EQ(t.target, c.target) << int(c.kind) << " " << int(c.model);
    }
    // Repeater index 9, one above the 8 accepted in the table, throws EProgramError instead of
    // returning a path, and so does the GSM kind.
    EXPECT_THROW(UpgradeTargetOf(Item(K::mfREPEATER, 9), Epanel_Type::ptZR674, '>', halvec::cctSERIAL),
                 halvec::EProgramError);
    EXPECT_THROW(UpgradeTargetOf(Item(K::mfGSM), Epanel_Type::ptZR674, '>', halvec::cctSERIAL), halvec::EProgramError);
}

// Flashes a main controller and repeater 1 on a ZR674 over serial after ordering the list. The
// repeater image goes through the bootloader and the main image through bridge mode. The restart
// wait follows.
TEST(FirmwareUpgradeSequence, RepeaterThenMainControllerAreFlashedAndThePanelIsAwaited)
{
    UpgradeRig rig;
    rig.owner.model = Epanel_Type::ptZR674;
    TZRFirmwareUpgrade upgrade(rig.mm, Epanel_Type::ptZR674);
    // The panel check is the transfers' (tested with them); this rig's owner is no panel model.
    upgrade.PanelCheck = [](EmmErrorCode &code) {
        code = mmeNONE;
        return true;
    };
    test::ProgressLog progress;
    upgrade.OnProgress = progress.Handler();
    // Item indexes 0 and 1 select the main image and the repeater image from the rig's package.
    std::vector<SFlashTableItem> items = {Item(EMcuId_Type::mfMAIN_CTRL, 0, 0), Item(EMcuId_Type::mfREPEATER, 1, 1)};
    OrderFlashList(items, Epanel_Type::ptZR674, halvec::cctSERIAL);
    EmmErrorCode code;
    // AdditionalErrorInfo holds the manager's detail for a failure, so it is printed when Flash
    // returns false.
    ASSERT_TRUE(upgrade.Flash(rig.package, items, code)) << rig.mm.AdditionalErrorInfo.toStdString();
    EXPECT_EQ(code, mmeNONE);

    sim::SSimBootloader bl;
    sim::SSimBridgeMode bm;
    rig.panel.WithImage([&](sim::SSimPanelImage &image) {
        bl = image.bootloader;
        bm = image.bridgeMode;
    });
    // Only the first 3000 bytes, the repeater image's length, are compared; the rest of the
    // bootloader's last kilobyte is fill.
    EXPECT_EQ(bl.flash.left(3000), rig.repeaterImage);
    EXPECT_EQ(bm.stored, rig.mainImage);
    // Bridge mode must have been closed again once the main image was stored.
    EXPECT_FALSE(bm.open);
    EXPECT_TRUE(progress.Saw(QStringLiteral("Updating Firmware: MAIN_CTRL")));
    // 1000 bytes in 256-byte blocks make 4 blocks, so the last progress step for the main
    // controller reads 4/4.
    EXPECT_TRUE(progress.Saw(QStringLiteral("Block 4/4 100%")));
    EXPECT_TRUE(progress.Saw(QStringLiteral("Closing Bridge Mode")));
    // The main controller came after the repeater.
    const auto requests = rig.panel.Requests();
    // The order is proven from the request log: the last peripheral-bridge activation comes before
    // the first bridge-mode start. base() of the reverse iterator points one past that activation,
    // and that position still sorts before the start.
    const auto firstBridgeMode = std::find_if(requests.begin(), requests.end(),
                                              [](const sim::SSimRequest &r) { return r.word == sim::kStartBridgeMode; });
    const auto lastBootFrame = std::find_if(requests.rbegin(), requests.rend(), [](const sim::SSimRequest &r) {
        return r.word == sim::kActivateBridgePeripheral;
    });
    EXPECT_LT(lastBootFrame.base() - requests.begin(), firstBridgeMode - requests.begin());
    // A 1000 ms sleep is taken once per board, so two boards give exactly two.
    EXPECT_EQ(std::count(rig.clock.sleeps.begin(), rig.clock.sleeps.end(), 1000), 2) << "a pause after each board";

    // The sleeps are cleared, so only the restart wait's own pauses remain. The hooked check
    // answers at once, so one first wait of kRestartFirstWait_ms is all.
    ASSERT_TRUE(UpgradeRestartsPanel(items, halvec::cctSERIAL));
    rig.clock.sleeps.clear();
    EXPECT_TRUE(upgrade.WaitForRestart());
    EXPECT_EQ(rig.clock.sleeps, std::vector<int>{TZRFirmwareUpgrade::kRestartFirstWait_ms});
}

// No simulated ZR640 exists: the upgrade is run with the model forced on the engine's owner.
TEST(FirmwareUpgradeSequence, AZr640FlashesItsLoopControllerThroughTheBootloaderAndLeavesItsMainController)
{
    // Model ZR640 is set both on the rig's owner and on the engine, so model-based decisions on
    // either side agree.
    UpgradeRig rig;
    rig.owner.model = Epanel_Type::ptZR640;
    TZRFirmwareUpgrade upgrade(rig.mm, Epanel_Type::ptZR640);
    upgrade.PanelCheck = [](EmmErrorCode &code) {
        code = mmeNONE;
        return true;
    };
    test::ProgressLog progress;
    upgrade.OnProgress = progress.Handler();
    // The loop controller takes package entry 1, the 3000-byte image. Finding that image in the
    // bootloader flash shows the loop controller went through the bootloader.
    std::vector<SFlashTableItem> items = {Item(EMcuId_Type::mfMAIN_CTRL, 0, 0), Item(EMcuId_Type::mfLOOP_CTRL, 0, 1)};
    OrderFlashList(items, Epanel_Type::ptZR640, halvec::cctSERIAL);
    EmmErrorCode code;
    ASSERT_TRUE(upgrade.Flash(rig.package, items, code)) << rig.mm.AdditionalErrorInfo.toStdString();
    EXPECT_EQ(code, mmeNONE);

    sim::SSimBootloader bl;
    sim::SSimBridgeMode bm;
    rig.panel.WithImage([&](sim::SSimPanelImage &image) {
        bl = image.bootloader;
        bm = image.bridgeMode;
    });
    EXPECT_EQ(bl.flash.left(3000), rig.repeaterImage) << "the loop controller's image, through the bootloader";
    EXPECT_EQ(rig.panel.RequestCount(sim::kStartBridgeMode), 0) << "no bridge mode on a ZR640";
    EXPECT_TRUE(bm.stored.isEmpty()) << "the main controller's image goes nowhere";
}

// A board flashed through its bootloader needs its guard patterns confirmed: without them
// nothing is flashed, not the main controller either, and the panel is not even checked.
TEST(FirmwareUpgradeSequence, UnconfirmedGuardPatternsRefuseTheWholeListBeforeThePanelIsChecked)
{
    UpgradeRig rig;
    rig.owner.model = Epanel_Type::ptZR674;
    // The library's own patterns replace the rig's, so the repeater's bootloader step cannot be
    // confirmed.
    rig.mm.SetLpcGuardPatterns(halvec::kLpcGuardPatterns);
    TZRFirmwareUpgrade upgrade(rig.mm, Epanel_Type::ptZR674);
    int checks = 0;
    upgrade.PanelCheck = [&checks](EmmErrorCode &code) {
        ++checks;
        code = mmeNONE;
        return true;
    };
    std::vector<SFlashTableItem> items = {Item(EMcuId_Type::mfMAIN_CTRL, 0, 0), Item(EMcuId_Type::mfREPEATER, 1, 1)};
    OrderFlashList(items, Epanel_Type::ptZR674, halvec::cctSERIAL);
    EmmErrorCode code = mmeNONE;
    // The whole list is refused: the panel check counter stays 0 and the simulated panel sees no
    // request at all.
    EXPECT_FALSE(upgrade.Flash(rig.package, items, code));
    EXPECT_EQ(code, mmeSETTING_NOT_CONFIRMED);
    // The detail is the library's fixed unconfirmed text, and it names the
    // Comms/BootloaderGuardsConfirmed setting.
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QString::fromLatin1(halvec::kLpcGuardPatternsUnconfirmedText));
    EXPECT_TRUE(rig.mm.AdditionalErrorInfo.contains(QLatin1String("Comms/BootloaderGuardsConfirmed")));
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(rig.panel.RequestCount(), 0);

    // The main controller alone takes no bootloader and goes on.
    EXPECT_TRUE(upgrade.Flash(rig.package, {Item(EMcuId_Type::mfMAIN_CTRL, 0, 0)}, code))
        << rig.mm.AdditionalErrorInfo.toStdString();
    // The panel is checked only now, and only once.
    EXPECT_EQ(checks, 1);
}

// A TCP channel is refused first, with mmeWRONG_CHANNEL_TYPE and no request sent. Then each
// panel-check result is tried. A wrong installer password or an abort stops the flash with that
// code. A wrong panel ID or firmware version lets it go on to one bridge-mode start.
TEST(FirmwareUpgradeSequence, OnlySerialAndUsbLinksAndACheckedPanelAreFlashed)
{
    {
        UpgradeRig rig;
        rig.channel.SetChannelType(halvec::cctTCP);
        TZRFirmwareUpgrade upgrade(rig.mm, Epanel_Type::ptZR674);
        EmmErrorCode code;
        EXPECT_FALSE(upgrade.Flash(rig.package, {Item(EMcuId_Type::mfMAIN_CTRL)}, code));
        EXPECT_EQ(code, mmeWRONG_CHANNEL_TYPE);
        EXPECT_EQ(rig.mm.AdditionalErrorInfo,
                  QStringLiteral("Unable to perform firmware upgrade using the communication channel:\r\n[TCP]"));
        EXPECT_EQ(rig.panel.RequestCount(), 0);
    }
    struct Case
    {
        EmmErrorCode checkResult;
        bool goesOn;
    };
    // Each case builds a fresh rig, so request counts and channel state never carry over between
    // results.
    for (const Case c : {Case{mmeWRONG_INSTALLER_PASSWORD, false}, Case{mmeCommunication_Aborted, false},
                         Case{mmeWRONG_PANEL_ID, true}, Case{mmeWRONG_FIRMWARE_VERSION, true}}) {
        UpgradeRig rig;
        TZRFirmwareUpgrade upgrade(rig.mm, Epanel_Type::ptZR674);
        upgrade.PanelCheck = [&](EmmErrorCode &code) {
            code = c.checkResult;
            // The hook always returns false, so whether Flash goes on depends only on the code it
            // leaves.
            return false;
        };
        EmmErrorCode code;
        EXPECT_EQ(upgrade.Flash(rig.package, {Item(EMcuId_Type::mfMAIN_CTRL)}, code), c.goesOn) << int(c.checkResult);
        EXPECT_EQ(rig.panel.RequestCount(sim::kStartBridgeMode), c.goesOn ? 1 : 0) << int(c.checkResult);
        if (!c.goesOn) {
            EXPECT_EQ(code, c.checkResult);
        }
    }
}

// Uses the default PanelCheck against the fuller transfer rig. The typed installer code is
// checked. A repeater whose firmware cannot take the package's image is refused before any stop,
// phase-2 or activation frame is sent.
TEST(FirmwareUpgradeSequence, TheDefaultCheckIsTheFullPanelCheckAndARepeaterThatCannotTakeTheImageIsRefused)
{
    test::TransferRig rig(test::TransferLink::Serial);
    sim::InstallSimBridges(rig.sim);
    rig.mm.SetLpcGuardPatterns(kTestGuards);
    TFWPackage package;
    ASSERT_TRUE(package.LoadPackData(sim::FirmwarePackage({{0xB078, 0, {3, 1, 0, 0}, sim::DummyFirmwareImage(1000, 1)},
                                                          {0xB078, 10, {4, 2, 0, 0}, sim::DummyFirmwareImage(3000, 2)}}),
                                     halvec::TApplicationConfiguration::kDefaultFileKey));
    // No PanelCheck is set, so the engine's own check runs.
    TZRFirmwareUpgrade upgrade(rig.mm, Epanel_Type::ptZR652);
    EmmErrorCode code = mmeNONE;
    // The installer code is asked for and checked: a panel that answers versions is not enough.
    rig.TypeCode(QStringLiteral("11111"));
    // With code '11111' the check fails with mmeWRONG_INSTALLER_PASSWORD and no bridge mode is
    // started.
    EXPECT_FALSE(upgrade.Flash(package, {Item(EMcuId_Type::mfMAIN_CTRL, 0, 0)}, code));
    EXPECT_EQ(code, mmeWRONG_INSTALLER_PASSWORD);
    EXPECT_EQ(rig.sim.RequestCount(sim::kStartBridgeMode), 0);

    // Repeater 1 runs a firmware of major version 4.
    rig.Image([](sim::SSimPanelImage &image) { image.full.repeaterVersion[1] = 4; });
    // The version is set both in the simulated image and on the panel model's first repeater
    // firmware.
    rig.panel.Repeaters(0)->GetFirmware(0)->SetVersion(halvec::TVersionNumber(QStringLiteral("4.1")));
    // This code passes the installer check, so the refusal that follows comes from the repeater's
    // version.
    rig.TypeCode(QStringLiteral("58314"));
    EXPECT_FALSE(upgrade.Flash(package, {Item(EMcuId_Type::mfREPEATER, 1, 1)}, code));
    EXPECT_EQ(code, mmeWRONG_FIRMWARE_VERSION);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo,
              QStringLiteral("Unable to update the selected repeater, incompatible firmware versions detected"));
    // None of the three peripheral frames was sent, so the refusal came before the repeater was
    // touched.
    EXPECT_EQ(rig.sim.RequestCount(sim::kStopUpgradeFwPeripheral), 0);
    EXPECT_EQ(rig.sim.RequestCount(sim::kStartBridgePeripheralPh2), 0);
    EXPECT_EQ(rig.sim.RequestCount(sim::kActivateBridgePeripheral), 0);
}

// A block answer that echoes block 1 for block 0 fails the flash with mmeWRONG_DATA_RECEIVED. The
// engine then sends exactly one bridge-mode stop, leaving the panel out of bridge mode, and closes
// the channel.
TEST(FirmwareUpgradeSequence, FailedBridgeModeBlockTakesThePanelOutOfBridgeMode)
{
    UpgradeRig rig;
    TZRFirmwareUpgrade upgrade(rig.mm, Epanel_Type::ptZR674);
    upgrade.PanelCheck = [](EmmErrorCode &code) {
        code = mmeNONE;
        return true;
    };
    rig.panel.WithImage([](sim::SSimPanelImage &image) { image.bridgeMode.blockEchoOffset = 1; });
    EmmErrorCode code;
    EXPECT_FALSE(upgrade.Flash(rig.package, {Item(EMcuId_Type::mfMAIN_CTRL)}, code));
    EXPECT_EQ(code, mmeWRONG_DATA_RECEIVED);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo,
              QStringLiteral("Issuing Command Bridge Mode Data reply Received with wrong block no :1"));
    EXPECT_EQ(rig.panel.RequestCount(sim::kStopBridgeMode), 1);
    bool open = true;
    rig.panel.WithImage([&](sim::SSimPanelImage &image) { open = image.bridgeMode.open; });
    EXPECT_FALSE(open);
    EXPECT_FALSE(rig.channel.isOpen());
}

// The restart wait sleeps 5000 ms, then 3000 ms before each later read. A read that succeeds on
// its fourth try gives 4 reads and 5000 + 3 × 3000 = 14000 ms. Reads that never succeed stop after
// 51, taking 5000 + 50 × 3000 = 155000 ms, and the last progress step is 'Attempt 51'.
TEST(FirmwareUpgradeSequence, RestartWaitTriesFiftyTimesThreeSecondsApart)
{
    UpgradeRig rig;
    TZRFirmwareUpgrade upgrade(rig.mm, Epanel_Type::ptZR674);
    int reads = 0;
    // The hook sets mmeTIMED_OUT every time, so only its return value ends the wait.
    upgrade.VersionRead = [&](EmmErrorCode &code) {
        code = mmeTIMED_OUT;
        return ++reads > 3;
    };
    EXPECT_TRUE(upgrade.WaitForRestart());
    EXPECT_EQ(reads, 4);
    EXPECT_EQ(rig.clock.Slept(), 5000 + 3 * 3000);

    reads = 0;
    rig.clock.sleeps.clear();
    test::ProgressLog progress;
    upgrade.OnProgress = progress.Handler();
    upgrade.VersionRead = [&](EmmErrorCode &) {
        ++reads;
        return false;
    };
    EXPECT_FALSE(upgrade.WaitForRestart());
    EXPECT_EQ(reads, 51);
    EXPECT_EQ(rig.clock.Slept(), 5000 + 50 * 3000);
    EXPECT_EQ(progress.steps.back().second, QStringLiteral("Attempt 51"));
}

// The panel runs firmware 1.9.0 under each panel ID. The installer code still decides whether the
// flash goes on, while a panel ID other than '0000' does not stop it.
TEST(FirmwareUpgradeSequence, APanelOfAnotherFirmwareIsStillAskedItsCodeAndIdentity)
{
    struct Case
    {
        const char *code;
        const char *modelId;
        bool flashed;
        EmmErrorCode result;
    };
    const Case cases[] = {
        {"11111", "0000", false, mmeWRONG_INSTALLER_PASSWORD},
        {"58314", "0000", true, mmeNONE},
        // Another panel than the model's: the caller decides (the engine's sequence goes on).
        {"58314", "4321", true, mmeNONE},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE tags every failure in the loop with the case's code and panel ID.
        SCOPED_TRACE(c.code + std::string(" ") + c.modelId);
        test::TransferRig rig(test::TransferLink::Serial);
        sim::InstallSimBridges(rig.sim);
        rig.mm.SetLpcGuardPatterns(kTestGuards);
        rig.panel.InitPanelId(halvec::EBrand_Type::pbZIRVANDER, c.modelId);
        // The panel runs a firmware the model was not made for.
        rig.Image([](sim::SSimPanelImage &image) {
            // Keeps the image's first version byte and sets the firmware to 1.9.0, matching the
            // package's only entry.
            sim::SetSimPanelVersion(image, uint8_t(image.version.at(0)), {1, 9, 0});
        });
        TFWPackage package;
        ASSERT_TRUE(package.LoadPackData(sim::FirmwarePackage({{0xB078, 0, {1, 9, 0, 0}, sim::DummyFirmwareImage(600, 1)}}),
                                         halvec::TApplicationConfiguration::kDefaultFileKey));
        TZRFirmwareUpgrade upgrade(rig.mm, Epanel_Type::ptZR652);
        rig.TypeCode(QString::fromLatin1(c.code));
        EmmErrorCode code = mmeNONE;
        EXPECT_EQ(upgrade.Flash(package, {Item(EMcuId_Type::mfMAIN_CTRL, 0, 0)}, code), c.flashed);
        EXPECT_EQ(code, c.result);
        // One bridge-mode start is sent exactly when the flash goes through.
        EXPECT_EQ(rig.sim.RequestCount(sim::kStartBridgeMode), c.flashed ? 1 : 0);
    }
}
