/*
 * Exercises the message manager's version reads and its panel-and-installer check against a
 * simulated panel reached through a TransferRig, over serial and TCP links. Each test shapes the
 * simulated panel's image or options fields and runs one manager call. It then checks the returned
 * flag and EmmErrorCode, the AdditionalErrorInfo text, what the panel model now holds, and how
 * many requests of each word reached the simulator. Request counts matter because each accepted
 * answer is followed by a status read that shows the line in step, so kRtPanel counts track the
 * reads that were taken. Most tests also expect the channel to be closed when the call returns.
 */
#include "family/exchange/zr_message_manager.h"
#include "family/family_settings.h"

#include "tests/family/exchange/transfer_rig.h"

#include <gtest/gtest.h>

using namespace zrc;
using test::TransferLink;
using test::TransferRig;
namespace sim = zrc::sim;

namespace {

QString MainVersion(const TZRPanel &panel)
{
    return panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)->Version().AsString();
}

// Sets the simulated panel's first version byte and main-controller triple and keeps the other
// triple at {2, 1, 0}. The default main triple {1, 14, 15} matches the version the model is
// expected to keep.
void SetVersionByte(TransferRig &rig, uint8_t first, std::array<uint8_t, 3> main = {1, 14, 15})
{
    rig.Image([&](sim::SSimPanelImage &image) { sim::SetSimPanelVersion(image, first, main, {2, 1, 0}); });
}

void MakePresent(TZRNetwork_485_Device *device)
{
    // ASSERT_NE inside a void helper returns only from the helper, so with a null board the test
    // goes on and fails at its own later checks.
    ASSERT_NE(device, nullptr);
    device->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
}

} // namespace

TEST(VersionReads, StoreThePanelsVersionsOnEveryLinkWithoutAskingAbsentBoards)
{
    for (const TransferLink link : test::kAllLinks) {
        // A fresh rig for each link, so every request count starts at zero.
        TransferRig rig(link);
        rig.Image([](sim::SSimPanelImage &image) { sim::SetSimPanelVersion(image, 0x04, {1, 14, 9}, {2, 1, 0}); });
        // The code starts as mmeTIMED_OUT, so the mmeNONE expected below proves the read wrote it.
        EmmErrorCode code = mmeTIMED_OUT;
        // The link name and the manager's detail text are streamed into the failure message to
        // show which link failed.
        ASSERT_TRUE(rig.mm.ReadVersioniTotale(code, false)) << test::Name(link) << qPrintable(rig.mm.AdditionalErrorInfo);
        EXPECT_EQ(code, mmeNONE);
        EXPECT_EQ(MainVersion(rig.panel), QStringLiteral("1.14.9.0"));
        EXPECT_EQ(rig.panel.GetZRFirmware(halvec::EMcuId_Type::mfAUX)->Version().AsString(), QStringLiteral("1.2.0.0"));
        // No repeater or MFI board is present: nothing more is asked, and that is a success
        // (the read, and the check that shows it in step: a status read, which no version
        // answer can pass for).
        EXPECT_EQ(rig.sim.RequestCount(sim::kReadVersion), 1) << test::Name(link);
        EXPECT_EQ(rig.sim.RequestCount(sim::kRtPanel), 1) << test::Name(link);
        // The read closes the channel itself once it is done, on every link.
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(VersionReads, ReadThePresentBoardsAtTheirAddresses)
{
    TransferRig rig(TransferLink::Serial);
    // Both sides must agree: the model marks the board present and the panel's options field says
    // so too. The expected addresses then hold the panel's own '>' first, followed by one address
    // for each present board (18 and 97).
    MakePresent(rig.panel.Repeaters(1));
    MakePresent(rig.panel.Mfis(0));
    rig.OptionsField(46, QByteArray(1, 3)); // repeater 2 present on the panel
    rig.OptionsField(53, QByteArray(1, 1)); // MFI 1 present
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.ReadVersioniTotale(code, false)) << qPrintable(rig.mm.AdditionalErrorInfo);
    std::vector<uint8_t> addresses;
    for (const auto &r : rig.Requests(sim::kReadVersion))
        addresses.push_back(uint8_t(r.payload.at(0)));
    // Each read followed by the check that shows it in step, a status read.
    EXPECT_EQ(addresses, (std::vector<uint8_t>{'>', 18, 97}));
    EXPECT_EQ(rig.sim.RequestCount(sim::kRtPanel), 3);
    // Each board's version lands on its own model entry, at firmware index 0.
    EXPECT_EQ(rig.panel.Repeaters(1)->GetFirmware(0)->Version().AsString(), QStringLiteral("2.5.0.0"));
    EXPECT_EQ(rig.panel.Mfis(0)->GetFirmware(0)->Version().AsString(), QStringLiteral("1.7.0.0"));
}

TEST(VersionReads, AClientPanelIsAskedByItsRoleAndItsBoardsAreNotRead)
{
    TransferRig rig(TransferLink::Serial);
    // With the model as a client (pntSLAVE_3) and options field 36 set to "3", the version request
    // goes to '3' instead of '>'. The repeater marked present in the model is not asked at all.
    rig.panel.SetPanelNetType(halvec::EpanelNet_Type::pntSLAVE_3);
    MakePresent(rig.panel.Repeaters(0));
    rig.OptionsField(36, "3");
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.ReadVersioniTotale(code, false)) << qPrintable(rig.mm.AdditionalErrorInfo);
    const auto asked = rig.Requests(sim::kReadVersion);
    // The read, and the check that shows it in step (a status read).
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(rig.sim.RequestCount(sim::kRtPanel), 1);
    EXPECT_EQ(asked[0].payload.at(0), '3');
}

TEST(VersionReads, BrandAndModelAreJudgedOnceWithTheirTexts)
{
    // One row per first version byte: the panel variant the model expects, the error the read must
    // return, and the detail text. An empty detail on a refusal row means AdditionalErrorInfo must
    // be empty.
    struct Case {
        uint8_t first;
        halvec::Epanel_Variant variant;
        EmmErrorCode code;
        const char *detail;
    };
    using V = halvec::Epanel_Variant;
    const Case cases[] = {
        {0x14, V::pvZR652H, mmeNONE, ""},
        {0x04, V::pvZR652L, mmeNONE, ""},
        {0x24, V::pvZR652H, mmeWRONG_PANEL_BRAND, " Received:[QORD/KRANTEL]"},
        {0x34, V::pvZR652H, mmeWRONG_PANEL_BRAND, " Received:[ORVANEX]"},
        {0x44, V::pvZR652H, mmeWRONG_PANEL_BRAND, ""},
        {0x06, V::pvZR652H, mmeWRONG_PANEL_TYPE, " Received:[ZR674]"},
        {0x05, V::pvZR652H, mmeWRONG_PANEL_TYPE, " Received:[ZR652-HKR]"},
        {0x04, V::pvZR652UL, mmeWRONG_PANEL_TYPE, " Received:[ZR652-L/H(K)]"},
        {0x02, V::pvZR652H, mmeWRONG_PANEL_TYPE, ""},
    };
    for (const Case &c : cases) {
        // Each case builds its own simulator, model, clock and serial pseudo-terminal instead of
        // using a TransferRig, so the model can be made with the case's variant.
        sim::SimulatedPanel simPanel;
        test::TTestZRPanel panel(c.variant);
        test::RecordingClock clock;
        TZRMessageManager &mm = *panel.MessageMngr();
        mm.SetClock(&clock);
        sim::InstallSimFullPanel(simPanel, test::TestSimModel());
        simPanel.WithImage([&](sim::SSimPanelImage &image) { sim::SetSimPanelVersion(image, c.first, {1, 14, 15}); });
        panel.ConsoleChannelInUse()->SetChannelType(halvec::cctSERIAL);
        panel.ConsoleChannelInUse()->InitCanaleSeriale.portNumber =
            halvec::PortNumberForDevice(simPanel.OpenPseudoTerminal());
        EmmErrorCode code = mmeNONE;
        // The return value must match success exactly: true only when the expected code is
        // mmeNONE.
        EXPECT_EQ(mm.ReadVersioniFwScheda(code, true, false), c.code == mmeNONE) << int(c.first);
        EXPECT_EQ(code, c.code) << int(c.first);
        // The detail and the stored version are checked only for refusal rows.
        if (c.code != mmeNONE) {
            EXPECT_EQ(mm.AdditionalErrorInfo, QString::fromLatin1(c.detail)) << int(c.first);
            EXPECT_EQ(MainVersion(panel), QStringLiteral("1.14.15.0"));
        }
        // The read and the check after it (a status read); a refused reply is not asked again.
        EXPECT_EQ(simPanel.RequestCount(sim::kReadVersion), 1) << int(c.first);
        EXPECT_EQ(simPanel.RequestCount(sim::kRtPanel), 1) << int(c.first);
    }
}

TEST(VersionReads, AVersionCheckComparesMajorAndMinorOnlyAndChangesNothing)
{
    TransferRig rig(TransferLink::Serial);
    // 1.14.20 differs from the model's 1.14.15 only in the third part, so the check (last argument
    // true) passes.
    SetVersionByte(rig, 0x04, {1, 14, 20});
    EmmErrorCode code = mmeNONE;
    EXPECT_TRUE(rig.mm.ReadVersioniFwScheda(code, true, true)) << qPrintable(rig.mm.AdditionalErrorInfo);
    SetVersionByte(rig, 0x04, {1, 13, 2});
    // 1.13.2 differs in the minor part, so the check fails with mmeWRONG_FIRMWARE_VERSION. The
    // version read, in three parts without the trailing ".0", becomes the detail.
    EXPECT_FALSE(rig.mm.ReadVersioniFwScheda(code, true, true));
    EXPECT_EQ(code, mmeWRONG_FIRMWARE_VERSION);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("1.13.2"));
    // Neither checked version is stored: the model still holds 1.14.15.0.
    EXPECT_EQ(MainVersion(rig.panel), QStringLiteral("1.14.15.0"));
}

TEST(VersionReads, AGarbledReplyIsAskedAgainAndSilenceGivesUpAfterTheAttempts)
{
    TransferRig rig(TransferLink::Serial);
    // MixedTimeouts keeps the answered reads from timing out on a loaded machine while the first
    // reply is garbled.
    rig.MixedTimeouts();
    // A single pushed fault: only the first version reply arrives cut short.
    rig.sim.PushFault({sim::SimFault::PageCutShort});
    EmmErrorCode code = mmeNONE;
    EXPECT_TRUE(rig.mm.ReadVersioniFwScheda(code, true, false)) << qPrintable(rig.mm.AdditionalErrorInfo);
    // The garbled one, the check that brings the line back in step, and the one taken.
    EXPECT_EQ(rig.sim.RequestCount(sim::kReadVersion), 3);

    // The second half switches to short time-outs and a standing silence, so every attempt of
    // ReadVersioniTotale goes unanswered.
    rig.ShortTimeouts();
    rig.sim.SetStandingFault({sim::SimFault::Silence});
    // Counting from here separates the silent attempts from the first half's requests.
    const int before = rig.sim.RequestCount();
    EXPECT_FALSE(rig.mm.ReadVersioniTotale(code, false));
    EXPECT_EQ(code, mmeTIMED_OUT);
    // One request an attempt: the later ones are the checks that would have brought the line
    // back in step before the version was asked again.
    EXPECT_EQ(rig.sim.RequestCount() - before, 3);
}

TEST(VersionReads, TheFirmwareListNamesEveryPresentBoardAndLeavesTheModelAlone)
{
    TransferRig rig(TransferLink::Tcp);
    MakePresent(rig.panel.Repeaters(0));
    // Options field 45 marks the first repeater present on the panel, matching Repeaters(0) in the
    // model. The list therefore gets a third entry with mcu id mfREPEATER and index 0.
    rig.OptionsField(45, QByteArray(1, 3));
    SetVersionByte(rig, 0x04, {1, 15, 1});
    std::vector<std::unique_ptr<halvec::TMcuFirmware>> list;
    EmmErrorCode code = mmeNONE;
    // The listing fills list with TMcuFirmware entries: the main controller first, then aux, then
    // each present board.
    ASSERT_TRUE(rig.mm.SpecialReadVersioniTotale(code, list)) << qPrintable(rig.mm.AdditionalErrorInfo);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->name(), QStringLiteral("mfMAIN_CTRL"));
    EXPECT_EQ(list[0]->Version().AsString(), QStringLiteral("1.15.1.0"));
    EXPECT_EQ(list[1]->name(), QStringLiteral("mfAUX"));
    EXPECT_EQ(list[2]->name(), QStringLiteral("mfREPEATER"));
    EXPECT_EQ(list[2]->Mcu_Id(), halvec::EMcuId_Type::mfREPEATER);
    EXPECT_EQ(list[2]->Idx(), 0);
    EXPECT_EQ(MainVersion(rig.panel), QStringLiteral("1.14.15.0"));
    EXPECT_FALSE(rig.channel.isOpen());
}

TEST(PanelCheck, PassesWithTheInstallerCodeOnEveryLink)
{
    for (const TransferLink link : test::kAllLinks) {
        TransferRig rig(link);
        // TypeCode sets the answer the scripted prompt gives at the keypad. 58314 is the code this
        // rig's panel accepts from the installer.
        rig.TypeCode(QStringLiteral("58314"));
        EmmErrorCode code = mmeTIMED_OUT;
        // Starting from mmeTIMED_OUT, only a real success can leave mmeNONE.
        EXPECT_TRUE(rig.mm.CheckPanelAndVersion(code)) << test::Name(link) << qPrintable(rig.mm.AdditionalErrorInfo);
        EXPECT_EQ(code, mmeNONE) << test::Name(link);
        // Exactly one keypad is shown per check, with the caption, the five-character length and
        // the '*' echo checked below.
        ASSERT_EQ(rig.prompt.Keypads().size(), 1u);
        const halvec::TPasswordKeypadRequest &keypad = rig.prompt.Keypads()[0];
        EXPECT_EQ(keypad.Caption, QStringLiteral("Enter Installer Password"));
        EXPECT_EQ(keypad.EscapeLabel, QStringLiteral("Press ESC Key to abort"));
        EXPECT_EQ(keypad.PasswordLength, 5);
        EXPECT_EQ(keypad.PasswordChar, QLatin1Char('*'));
        EXPECT_TRUE(keypad.PasswordMask.isEmpty());
        EXPECT_FALSE(keypad.ComboVisible);
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(PanelCheck, ACancelledKeypadAbortsAfterTheVersionsWithNothingMoreSent)
{
    TransferRig rig(TransferLink::Serial);
    // A cancelled keypad answer: mrCancel with an empty text.
    rig.prompt.QueueKeypadAnswer({halvec::mrCancel, QString(), -1});
    EmmErrorCode code = mmeNONE;
    // Once the keypad is cancelled the call fails with mmeCommunication_Aborted, after the version
    // read has already gone out.
    EXPECT_FALSE(rig.mm.CheckPanelAndVersion(code));
    EXPECT_EQ(code, mmeCommunication_Aborted);
    // The versions read and the check that shows it in step.
    EXPECT_EQ(rig.sim.RequestCount(), 2);
}

TEST(PanelCheck, JudgesCodeRoleIdentityAndLanguageWithoutShowingACode)
{
    struct Case {
        const char *name;
        const char *typed;
        // setUp shapes the rig's options or model before the code is typed. passes and code are
        // judged separately because some rows pass while still reporting a code.
        std::function<void(TransferRig &)> setUp;
        bool passes;
        EmmErrorCode code;
        QString detail;
    };
    // A pass can still carry a code: the other-language and new-installation rows return true with
    // mmeWRONG_ACTIVE_LANGUAGE or mmeWRONG_PANEL_ID and a detail. The second code 91354 passes
    // only when options field 125 holds 2.
    const Case cases[] = {
        {"wrong code", "11111", [](TransferRig &) {}, false, mmeWRONG_INSTALLER_PASSWORD, QString()},
        {"empty code", "", [](TransferRig &) {}, false, mmeWRONG_INSTALLER_PASSWORD, QString()},
        {"second code admitted", "91354", [](TransferRig &r) { r.OptionsField(125, QByteArray(1, 2)); }, true,
         mmeNONE, QString()},
        {"second code not admitted", "91354", [](TransferRig &r) { r.OptionsField(125, QByteArray(1, 1)); }, false,
         mmeWRONG_INSTALLER_PASSWORD, QString()},
        {"other language", "58314", [](TransferRig &r) { r.OptionsField(20, QByteArray(1, 1)); }, true,
         mmeWRONG_ACTIVE_LANGUAGE, QStringLiteral("Active Language index is 1")},
        // A new installation's panel carries "0000": the panel's own identity is accepted.
        {"new installation", "58314", [](TransferRig &r) { r.OptionsField(55, "1234"); }, true, mmeWRONG_PANEL_ID,
         QStringLiteral("Read Panel ID is 1234")},
        {"other panel", "58314",
         [](TransferRig &r) {
             r.panel.SetPanelId(QStringLiteral("5678"));
             // With the model's ID set to 5678, the panel's 1234 no longer matches, and the same
             // detail now comes with a failure.
             r.OptionsField(55, "1234");
         },
         false, mmeWRONG_PANEL_ID, QStringLiteral("Read Panel ID is 1234")},
    };
    for (const Case &c : cases) {
        TransferRig rig(TransferLink::Serial);
        c.setUp(rig);
        rig.TypeCode(QString::fromLatin1(c.typed));
        EmmErrorCode code = mmeNONE;
        EXPECT_EQ(rig.mm.CheckPanelAndVersion(code), c.passes) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(rig.mm.AdditionalErrorInfo, c.detail) << c.name;
        // Neither installer code may appear in the detail text, whatever the outcome.
        EXPECT_FALSE(rig.mm.AdditionalErrorInfo.contains(QStringLiteral("58314"))) << c.name;
        EXPECT_FALSE(rig.mm.AdditionalErrorInfo.contains(QStringLiteral("91354"))) << c.name;
        EXPECT_FALSE(rig.channel.isOpen()) << c.name;
    }
}

TEST(PanelCheck, APanelOfAnotherRoleIsRefused)
{
    TransferRig rig(TransferLink::Serial);
    // Options field 36 set to "3" gives the panel a network role other than the MASTER expected.
    // The detail prints the byte read as a number, 51 being the character '3'.
    rig.OptionsField(36, "3");
    uint8_t language = 0;
    EmmErrorCode code = mmeNONE;
    // VerifyCentrale is called directly: a single parameters read reaches the panel and the
    // channel is left closed.
    EXPECT_FALSE(rig.mm.VerifyCentrale(code, language, false, QStringLiteral("58314"), true));
    EXPECT_EQ(code, mmeWRONG_PANEL_NET_TYPE);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Expecting :MASTER Read:51"));
    EXPECT_FALSE(rig.channel.isOpen());
    EXPECT_EQ(rig.sim.RequestCount(sim::kReadParameters), 1);
}

TEST(PanelCheck, TheProductionTestModeDoesNotCompareTheIdentity)
{
    TransferRig rig(TransferLink::Serial);
    rig.panel.SetPanelId(QStringLiteral("5678"));
    rig.OptionsField(55, "1234");
    // Production test mode is a global switch. It is turned off again before the second call,
    // which then refuses the same ID mismatch with mmeWRONG_PANEL_ID.
    SetProductionTestMode(true);
    // language starts at 9, so the 0 seen afterwards proves the call wrote it.
    uint8_t language = 9;
    EmmErrorCode code = mmeNONE;
    EXPECT_TRUE(rig.mm.VerifyCentrale(code, language, true, QStringLiteral("58314"), true));
    SetProductionTestMode(false);
    EXPECT_EQ(language, 0);
    EXPECT_FALSE(rig.mm.VerifyCentrale(code, language, true, QStringLiteral("58314"), true));
    EXPECT_EQ(code, mmeWRONG_PANEL_ID);
}

TEST(PanelCheck, ASilentPanelNeverAsksForTheCode)
{
    TransferRig rig(TransferLink::Serial);
    rig.ShortTimeouts();
    // A standing silence: the version read times out before any keypad could be shown.
    rig.sim.SetStandingFault({sim::SimFault::Silence});
    EmmErrorCode code = mmeNONE;
    EXPECT_FALSE(rig.mm.CheckPanelAndVersion(code));
    EXPECT_EQ(code, mmeTIMED_OUT);
    EXPECT_TRUE(rig.prompt.Keypads().empty());
}

TEST(PanelCheck, AWrongBoardCodeIsNamedEvenWhenThePanelAnswers)
{
    // The installer code typed right, or wrong: the board's refusal is what is reported.
    for (const char *typed : {"58314", "11111"}) {
        SCOPED_TRACE(typed);
        TransferRig rig(TransferLink::Tcp);
        // A board code other than the rig's. The refusal comes from the board whether the typed
        // installer code is right or wrong.
        rig.channel.InitCanaleTcp.BoardCode = 4321;
        rig.TypeCode(QString::fromLatin1(typed));
        EmmErrorCode code = mmeNONE;
        EXPECT_FALSE(rig.mm.CheckPanelAndVersion(code));
        EXPECT_EQ(code, mmeWRONG_TCP_PARAMETERS);
        // The detail starts by naming the board code as the first possible cause.
        EXPECT_TRUE(rig.mm.AdditionalErrorInfo.startsWith(QStringLiteral("Possible problems:\r\n1. Wrong IP Board Code")));
    }
}

TEST(PanelCheck, AnUnreachableHostFailsToOpenWithoutTheBoardDiagnosis)
{
    TransferRig rig(TransferLink::Tcp);
    rig.ShortTimeouts();
    rig.channel.InitCanaleTcp.Port = 1; // nothing listens there
    EmmErrorCode code = mmeNONE;
    EXPECT_FALSE(rig.mm.CheckPanelAndVersion(code));
    // The open failure is reported as such, without the board diagnosis text and before any keypad
    // is shown.
    EXPECT_EQ(code, mmeCHANNEL_OPEN_FAILURE);
    EXPECT_FALSE(rig.mm.AdditionalErrorInfo.contains(QStringLiteral("Possible problems")));
    EXPECT_TRUE(rig.prompt.Keypads().empty());
}
