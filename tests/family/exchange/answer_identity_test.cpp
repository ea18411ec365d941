// What stands in for an answer on a line that has shown no fault when the answer alone cannot
// say whose it is: the version reads of several boards, whose answers share the check's own
// command word, and the commands, whose acknowledgement names its action and target (an
// enable or disable) or nothing at all (a keypad command). One copy of an answer, replayed
// against the simulated panel on a pseudo-terminal (paced and not) and over TCP.

#include "family/exchange/panel_transfers.h"
#include "family/exchange/zr_message_manager.h"

#include "tests/family/exchange/transfer_rig.h"
#include "tests/platform/link/link_test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace zrc;
using test::TransferLink;
using test::TransferRig;
namespace sim = zrc::sim;

namespace {

const QByteArray kInstallerCode = QByteArrayLiteral("58314");
const QByteArray kWrongCode = QByteArrayLiteral("12345");

// A link and the rate the simulated panel paces its bytes at (0: none).
struct SLine
{
    TransferLink link;
    int baud;
};

const SLine kLines[] = {{TransferLink::Serial, 0}, {TransferLink::Serial, 115200}, {TransferLink::Tcp, 0}};

std::string Describe(const SLine &line)
{
    return std::string(test::Name(line.link)) + " at " + std::to_string(line.baud) + " Bd";
}

// A rig on that line whose panel's answer time is well above the turnarounds drawn here.
std::unique_ptr<TransferRig> RigOn(const SLine &line, int answerMs = 250)
{
    auto rig = std::make_unique<TransferRig>(line.link);
    rig->clock.shortTimeoutMs = answerMs;
    rig->sim.SetLineSpeed(line.baud);
    return rig;
}

// The panel takes turnaroundMs over every request, one at a time: its answers leave in the
// order asked.
void EveryAnswerTakes(sim::SimulatedPanel &panel, int turnaroundMs)
{
    panel.SetFaultChooser([turnaroundMs](const sim::SSimRequest &) {
        sim::SSimFault fault;
        fault.turnaroundMs = turnaroundMs;
        return fault;
    });
}

// The version reply of a board whose main firmware is major.minor.0.
QByteArray VersionReply(uint8_t major, uint8_t minor)
{
    QByteArray v(29, 0);
    v[0] = 0x04;
    v[1] = char(major);
    v[2] = char(minor);
    return v;
}

std::string VersionOf(const TZRNetwork_485_Device &device)
{
    return device.GetFirmware(0)->Version().AsString().toStdString();
}

} // namespace

// The main controller's version answer comes twice, 30 ms apart, and every version answer
// takes 60 ms: the copy stands in for repeater 2's answer, repeater 2's for the MFI board's,
// and the MFI board's own comes when the check after them is asked. Were the check a version
// read, it would take that answer for its own and the boards would show one another's
// versions; the check asks what no version answer can pass for, fails, and the versions are
// read again. Every board ends with its own version, or the read fails.
TEST(AnswerIdentity, AShiftAmongVersionReadsNeverShowsABoardAnotherBoardsVersion)
{
    for (const SLine &line : kLines) {
        SCOPED_TRACE(Describe(line));
        const std::unique_ptr<TransferRig> owned = RigOn(line);
        TransferRig &rig = *owned;
        rig.panel.Repeaters(1)->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
        rig.panel.Mfis(0)->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
        rig.Image([](sim::SSimPanelImage &image) { image.version = VersionReply(1, 14); });
        rig.sim.SetHandler(sim::kReadVersion, [](const sim::SSimRequest &request, sim::SSimPanelImage &image) {
            switch (uint8_t(request.payload.at(0))) {
            case '>': return sim::SSimReply::Ok(sim::kReadVersion, image.version);
            case 18: return sim::SSimReply::Ok(sim::kReadVersion, VersionReply(2, 18));
            case 97: return sim::SSimReply::Ok(sim::kReadVersion, VersionReply(3, 97));
            default: return sim::SSimReply::Error(sim::kErrWrongPanelIndex);
            }
        });
        EveryAnswerTakes(rig.sim, 60);
        sim::SSimFault copy = sim::SSimFault::On(sim::kReadVersion, sim::SimFault::Doubled);
        copy.payloadPrefix = QByteArray(1, '>');
        copy.delayMs = 30;
        copy.turnaroundMs = 60;
        rig.sim.PushFault(copy);
        EmmErrorCode code = mmeNONE;

        // The details page's read of every board, shown in step before it reports.
        const bool read = ReadShownInStep(rig.mm, code, [&](EmmErrorCode &c) {
            return rig.mm.ReadVersioniFwScheda(c, false, false) && rig.mm.ReadVersioniFwRepeaters(c, false) &&
                   rig.mm.ReadVersioniFwMfis(c, false);
        });
        rig.channel.Close();

        if (!read)
            continue;
        EXPECT_EQ(rig.panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)->Version().AsString().toStdString(),
                  "1.14.0.0");
        EXPECT_EQ(VersionOf(*rig.panel.Repeaters(1)), "2.18.0.0");
        EXPECT_EQ(VersionOf(*rig.panel.Mfis(0)), "3.97.0.0");
    }
}

namespace {

enum class ECommand { DisableZone3, DisableZone4, Keypad };

// One copied acknowledgement and the command after it: the first command's acknowledgement
// comes twice, copyBehindMs apart; the second is sent with secondCode and meets secondFault.
struct SCommandSchedule
{
    const char *what;
    ECommand first;
    ECommand second;
    QByteArray secondCode;
    sim::SSimFault secondFault;
};

sim::SSimFault Taking(uint16_t word, sim::SimFault kind, int turnaroundMs, int delayMs = 0)
{
    sim::SSimFault fault = sim::SSimFault::On(word, kind);
    fault.turnaroundMs = turnaroundMs;
    fault.delayMs = delayMs;
    return fault;
}

uint16_t WordOf(ECommand command)
{
    return command == ECommand::Keypad ? sim::kKeyboardCommand : sim::kRtAction;
}

bool Send(TransferRig &rig, ECommand command, const QByteArray &code, EmmErrorCode &errorCode)
{
    switch (command) {
    case ECommand::DisableZone3: return rig.mm.SendEnaDisabZoneCommand(false, code, 3, errorCode, false);
    case ECommand::DisableZone4: return rig.mm.SendEnaDisabZoneCommand(false, code, 4, errorCode, false);
    case ECommand::Keypad: return rig.mm.SendKeypadCommand(4, code, errorCode, false);
    }
    return false;
}

// The payload the panel holds for a command it carried out.
QByteArray Carried(ECommand command)
{
    switch (command) {
    case ECommand::DisableZone3: return QByteArray(1, 2) + kInstallerCode + QByteArray::fromHex("02000300");
    case ECommand::DisableZone4: return QByteArray(1, 2) + kInstallerCode + QByteArray::fromHex("02000400");
    case ECommand::Keypad: return QByteArray(1, 4) + kInstallerCode;
    }
    return {};
}

int TimesCarried(TransferRig &rig, ECommand command)
{
    const sim::SSimFullPanel full = rig.Full();
    const std::vector<QByteArray> &done = command == ECommand::Keypad ? full.keypadCommands : full.rtActions;
    return int(std::count(done.begin(), done.end(), Carried(command)));
}

constexpr const char *kNotKnown = "whether the panel carried it out is not known";

} // namespace

// A command's acknowledgement that comes twice, 30 ms apart, on a line that has shown no fault,
// every answer taking 10 ms: the copy lands on the next command. That command is never reported
// done unless the panel carried it out: it ends refused, or failed saying that whether the panel
// carried it out is not known. An enable or disable's acknowledgement names its action and
// target, and one that names another is no answer; the keypad's names nothing, and the check
// after it hears the refusal that the copy displaced.
TEST(AnswerIdentity, ACopiedAcknowledgementNeverReportsTheNextCommandDone)
{
    const SCommandSchedule schedules[] = {
        {"the next zone refused, its refusal 80 ms late", ECommand::DisableZone3, ECommand::DisableZone4, kWrongCode,
         Taking(sim::kRtAction, sim::SimFault::None, 80)},
        {"the next zone refused, its refusal 80 ms late, the check answered before it", ECommand::DisableZone3,
         ECommand::DisableZone4, kWrongCode, Taking(sim::kRtAction, sim::SimFault::OutOfOrder, 10, 80)},
        {"the next zone's command lost on its way", ECommand::DisableZone3, ECommand::DisableZone4, kInstallerCode,
         Taking(sim::kRtAction, sim::SimFault::LostRequest, 10)},
        {"the next keypad command refused, its refusal 80 ms late", ECommand::Keypad, ECommand::Keypad, kWrongCode,
         Taking(sim::kKeyboardCommand, sim::SimFault::None, 80)},
    };
    for (const SLine &line : kLines) {
        for (const SCommandSchedule &schedule : schedules) {
            SCOPED_TRACE(Describe(line) + ", " + schedule.what);
            const std::unique_ptr<TransferRig> owned = RigOn(line);
            TransferRig &rig = *owned;
            EveryAnswerTakes(rig.sim, 10);
            rig.sim.PushFault(Taking(WordOf(schedule.first), sim::SimFault::Doubled, 10, 30));
            rig.sim.PushFault(schedule.secondFault);
            EmmErrorCode code = mmeNONE;

            const bool first = Send(rig, schedule.first, kInstallerCode, code);
            const bool second = Send(rig, schedule.second, schedule.secondCode, code);
            const QString detail = rig.mm.AdditionalErrorInfo;
            rig.channel.Close();

            // Whatever is reported done was carried out, once.
            if (first) {
                EXPECT_EQ(TimesCarried(rig, schedule.first), 1);
            }
            EXPECT_FALSE(second);
            EXPECT_TRUE(code == mmeERROR_MESSAGE_RECEIVED || detail.contains(QLatin1String(kNotKnown)))
                << detail.toStdString();
            if (schedule.second != schedule.first) {
                EXPECT_EQ(TimesCarried(rig, schedule.second), 0);
            }
        }
    }
}

// A command whose try sees the line leave step (a frame found waiting when it leaves) fails,
// saying that whether the panel carried it out is not known, even when an acknowledgement of
// its own command and target comes and the line is shown in step after it. Here two earlier
// commands to disable zone 3 each have their acknowledgement sent twice, long after: the first
// copy waits on the line when the third command to disable zone 3 leaves, and the second stands
// in for that command's acknowledgement, while the command itself never reached the panel.
TEST(AnswerIdentity, ACommandWhoseTryLeftStepIsNeverReportedDone)
{
    for (const SLine &line : kLines) {
        SCOPED_TRACE(Describe(line));
        const std::unique_ptr<TransferRig> owned = RigOn(line, 1000);
        TransferRig &rig = *owned;
        EveryAnswerTakes(rig.sim, 10);
        rig.sim.PushFault(Taking(sim::kRtAction, sim::SimFault::Doubled, 10, 250));
        rig.sim.PushFault(Taking(sim::kRtAction, sim::SimFault::Doubled, 10, 750));
        rig.sim.PushFault(Taking(sim::kRtAction, sim::SimFault::LostRequest, 10));
        EmmErrorCode code = mmeNONE;

        ASSERT_TRUE(Send(rig, ECommand::DisableZone3, kInstallerCode, code)) << rig.mm.AdditionalErrorInfo.toStdString();
        ASSERT_TRUE(Send(rig, ECommand::DisableZone3, kInstallerCode, code)) << rig.mm.AdditionalErrorInfo.toStdString();
        // The first copy comes while the user reads the screen, once every request so far is
        // answered (the panel counts an answer only after writing it, so the last may still be
        // uncounted now); the second after the next command has left.
        const int answered = rig.sim.RequestCount();
        ASSERT_TRUE(linktest::Eventually([&] { return rig.sim.RepliesSent() > answered; }, 20000));
        const bool third = Send(rig, ECommand::DisableZone3, kInstallerCode, code);
        const QString detail = rig.mm.AdditionalErrorInfo;
        rig.channel.Close();

        EXPECT_EQ(TimesCarried(rig, ECommand::DisableZone3), 2);
        EXPECT_FALSE(third);
        EXPECT_TRUE(detail.contains(QLatin1String(kNotKnown))) << detail.toStdString();
    }
}
