// What is taken again after a checkpoint shows the line out of step, and the reads whose page
// decides what is written: a retake never writes an older content of a page back over a newer
// one, and a copy of another answer never changes what is written.

#include "family/codecs/loop_device_page_codec.h"
#include "family/codecs/options_page_codec.h"
#include "family/codecs/zone_page_codec.h"
#include "family/exchange/panel_transfers.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/byte_utils.h"
#include "tests/family/exchange/transfer_rig.h"
#include "tests/family/exchange/zone_pages.h"
#include "tests/sim/simulated_panel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace zrc;
namespace sim = zrc::sim;
using test::TransferLink;
using test::TransferRig;

namespace {

constexpr uint8_t kDeviceKind = 1;
constexpr uint8_t kOptionsKind = 4;
constexpr uint8_t kLanguageNameKind = 6;
constexpr uint8_t kIpEventsKind = 19;
// The options block's communicator byte: the IP communicator present and enabled, so that read
// all runs the communicators' items after its own.
constexpr int kCommunicatorsField = 59;

// The closing check of the next operation meets noise before its answer: the check fails, and
// what was written within the lateness limit is taken again.
void NoiseBeforeTheNextCheck(TransferRig &rig)
{
    rig.sim.PushFault(sim::SSimFault::On(sim::kReadVersion, sim::SimFault::GarbageBefore));
}

// The requests that read the page at address.
int ReadsOf(const TransferRig &rig, const QByteArray &address)
{
    int n = 0;
    for (const auto &request : rig.Requests(sim::kReadParameters))
        n += request.payload.startsWith(address) ? 1 : 0;
    return n;
}

QByteArray Address(uint8_t kind, uint8_t p1, uint8_t p2)
{
    QByteArray address;
    address.append(char(kind));
    address.append(char(p1));
    address.append(char(p2));
    return address;
}

// The answer to reads of `address` leaves turnaroundMs after its request while the panel goes on
// answering, and the answer to reads of `copied` is sent twice, the copy copyBehindMs behind:
// the copy lands on the read of `address` in place of its answer.
void CopyLandsOnTheNextRead(TransferRig &rig, const QByteArray &copied, const QByteArray &address)
{
    rig.clock.shortTimeoutMs = 250;
    sim::SSimFault copy = sim::SSimFault::On(sim::kReadParameters, sim::SimFault::Doubled);
    copy.payloadPrefix = copied;
    copy.delayMs = 10;
    rig.sim.PushFault(copy);
    rig.sim.SetFaultChooser([address](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word == sim::kReadParameters && request.payload.startsWith(address)) {
            fault.kind = sim::SimFault::OutOfOrder;
            fault.delayMs = 60;
        }
        return fault;
    });
}

QByteArray WithZeroSum(QByteArray page)
{
    page[page.size() - 1] = 0;
    page[page.size() - 1] = char(-int(halvec::ByteSum8Str(page)));
    return page;
}

} // namespace

// A zone sent from the zones page, edited and sent again within the lateness limit, whose
// second closing check meets noise: the retake reads the zone back once, against what was sent
// last, and the panel keeps the user's last version.
TEST(RetakeReplay, AZoneSentTwiceKeepsItsLastVersionWhenTheSecondCheckMeetsNoise)
{
    TransferRig rig(TransferLink::Serial);
    rig.clock.shortTimeoutMs = 250;
    const int zone = 5;
    EmmErrorCode code = mmeNONE;
    rig.panel.Zone(zone - 1)->setName(QStringLiteral("First"));
    ASSERT_TRUE(rig.mm.WriteZona(zone, code, true, false, true)) << rig.mm.AdditionalErrorInfo.toStdString();
    rig.panel.Zone(zone - 1)->setName(QStringLiteral("Last"));
    NoiseBeforeTheNextCheck(rig);

    ASSERT_TRUE(rig.mm.WriteZona(zone, code, true, false, true)) << rig.mm.AdditionalErrorInfo.toStdString();

    EXPECT_GE(ReadsOf(rig, test::ZonePageAddress(zone)), 1) << "the check failed and the zone was read back";
    EXPECT_EQ(rig.Page(test::kZonePageKind, 0, zone), EncodeZonePage(rig.panel, zone));
}

// A language change with the panel's own display following writes the options page as a single
// page; a send of the general options right after it, whose closing check meets noise, takes
// the options page again: the panel keeps the user's page, not the language change's.
TEST(RetakeReplay, AnOptionsSendAfterALanguageChangeKeepsTheUsersEditsWhenItsCheckMeetsNoise)
{
    TransferRig rig(TransferLink::Serial);
    rig.clock.shortTimeoutMs = 250;
    rig.OptionsField(0, "13579");
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.SendUpdateLanguageDisplay(1, true, {}, code, true)) << rig.mm.AdditionalErrorInfo.toStdString();
    const QByteArray afterLanguage = rig.Page(kOptionsKind, 0, 0);
    ASSERT_EQ(uint8_t(afterLanguage.at(20)), 1);
    rig.panel.SetActiveLanguage(1);
    rig.panel.Options()->ResetDelay = 42;
    NoiseBeforeTheNextCheck(rig);

    // As the general options page sends it.
    bool ok = rig.mm.WriteOpzioniCentrale(code, false, false, false);
    ok = ok && rig.mm.WriteSetSoglieDDM(code, false, false, false);
    EmmErrorCode endCode = mmeNONE;
    ok = rig.mm.SendEndWriting(endCode) && ok;
    rig.channel.Close();

    ASSERT_TRUE(ok) << rig.mm.AdditionalErrorInfo.toStdString();
    EXPECT_GE(ReadsOf(rig, Address(kOptionsKind, 0, 0)), 3) << "the check failed and the page was read back";
    const QByteArray users = EncodePanelOptionsBlock(rig.panel, &afterLanguage);
    ASSERT_NE(users, afterLanguage);
    EXPECT_EQ(rig.Page(kOptionsKind, 0, 0), users);
}

// Sending one physical loop, an empty address is cleared only when no other physical loop keeps
// a device there, which a read of the panel's page tells. A copy of the answer about address 10
// (a device of another physical loop) landing on the read of address 11 must not keep there the
// device the user deleted.
TEST(RetakeReplay, ACopiedGuardAnswerNeverKeepsADeviceTheUserDeleted)
{
    TransferRig rig(TransferLink::Serial);
    const int target = rig.panel.GetAbsolutePhisicalLoopIndex(0, 0);
    const auto devicePage = [](int physicalLoop) {
        QByteArray page(256, '\0');
        page[188] = char(physicalLoop);
        page[191] = 1;
        return WithZeroSum(page);
    };
    const QByteArray otherLoops = devicePage(target + 2);
    rig.Image([&](sim::SSimPanelImage &image) {
        image.pages[sim::SSimPanelImage::PageKey(kDeviceKind, 1, 10)] = otherLoops;
        image.pages[sim::SSimPanelImage::PageKey(kDeviceKind, 1, 11)] = devicePage(target - 1);
    });
    ASSERT_EQ(rig.panel.LogicLoop(0)->Device(10), nullptr) << "deleted in the model";
    CopyLandsOnTheNextRead(rig, Address(kDeviceKind, 1, 10), Address(kDeviceKind, 1, 11));
    EmmErrorCode code = mmeNONE;

    // As the loop page sends the addresses chosen on one physical loop.
    bool ok = rig.mm.WriteDispositivoLoop(0, 10, 0, code, false, false, false);
    ok = ok && rig.mm.WriteDispositivoLoop(0, 11, 0, code, true, false, true);

    ASSERT_TRUE(ok) << rig.mm.AdditionalErrorInfo.toStdString();
    EXPECT_EQ(rig.Page(kDeviceKind, 1, 10), otherLoops) << "another physical loop's device stays";
    EXPECT_EQ(rig.Page(kDeviceKind, 1, 11), EncodeLoopDevicePage(nullptr)) << "the deleted device is cleared";
}

// On a ZR640 the options page and a zone page are both 64 bytes whose bytes add up to zero. A
// copy of the zone page read just before the options write's read of the panel's page must not
// be taken for it: the access codes the program does not know go back as the panel holds them.
TEST(RetakeReplay, ACopiedZonePageNeverStandsInForTheOptionsPageAnOptionsWriteKeeps)
{
    TransferRig rig(TransferLink::Serial);
    rig.panel.SetPanelTypeRaw(uint8_t(halvec::Epanel_Type::ptZR640));
    QByteArray options(64, '\0');
    options.replace(0, 10, "1357924680");
    options = WithZeroSum(options);
    const int zone = 3;
    rig.panel.Zone(zone - 1)->setName(QStringLiteral("Boiler room"));
    const QByteArray zonePage = WithZeroSum(EncodeZonePage(rig.panel, zone));
    rig.Image([&](sim::SSimPanelImage &image) {
        image.pages[sim::SSimPanelImage::PageKey(kOptionsKind, 0, 0)] = options;
        image.pages[sim::SSimPanelImage::PageKey(test::kZonePageKind, 0, zone)] = zonePage;
    });
    // The simulated panel of another model takes the ZR640's options page, and answers the
    // versions check as a ZR640 would.
    rig.sim.SetHandler(sim::kWriteSinglePage, [](const sim::SSimRequest &r, sim::SSimPanelImage &image) {
        if (r.payload.size() != 3 + 64 || uint8_t(r.payload[0]) != kOptionsKind ||
            halvec::ByteSum8Str(r.payload.mid(3)) != 0)
            return sim::SSimReply::Error(2);
        image.pages[sim::SSimPanelImage::PageKey(kOptionsKind, 0, 0)] = r.payload.mid(3);
        return sim::SSimReply::Ok(sim::kWriteSinglePage, r.payload.left(3));
    });
    rig.sim.SetHandler(sim::kReadVersion, [](const sim::SSimRequest &, sim::SSimPanelImage &image) {
        return sim::SSimReply::Ok(sim::kReadVersion, image.version);
    });
    CopyLandsOnTheNextRead(rig, test::ZonePageAddress(zone), Address(kOptionsKind, 0, 0));
    EmmErrorCode code = mmeNONE;

    ASSERT_TRUE(rig.mm.ReadZona(zone, code, false)) << rig.mm.AdditionalErrorInfo.toStdString();
    ASSERT_TRUE(rig.mm.WriteOpzioniCentrale(code, true, true, false)) << rig.mm.AdditionalErrorInfo.toStdString();

    EXPECT_EQ(rig.Page(kOptionsKind, 0, 0).left(10), QByteArray("1357924680"));
}

// Read all runs its own items, then the communicators'. The last of its own items (the clock,
// the daylight-saving table) are shown in step by the check that ends the first sequence, but a
// displaced answer may still come within the lateness limit: when the communicators' items then
// stop on a failure, those items are put back as the model held them.
TEST(ReadAllTrust, ItemsOfTheFirstSequenceAreStillPutBackWhenTheSecondStopsWithinTheLimit)
{
    TransferRig rig(TransferLink::Serial);
    rig.clock.shortTimeoutMs = 250;
    rig.OptionsField(kCommunicatorsField, QByteArray(1, char(0x22)));
    const QDateTime held(QDate(2001, 2, 3), QTime(4, 5, 6));
    rig.panel.PanelTime = held;
    // The panel refuses the IP communicator's events page, the first item of the second sequence.
    rig.sim.SetFaultChooser([](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word == sim::kReadParameters && uint8_t(request.payload.at(0)) == kIpEventsKind)
            fault.kind = sim::SimFault::ErrorReply;
        return fault;
    });
    SPanelTransferOptions options;
    options.checkPanel = false;

    const SPanelTransferOutcome outcome = ReadAllFromPanel(rig.panel, options);

    ASSERT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failure.step, QStringLiteral("IP Target Receivers for Panel Events"));
    EXPECT_EQ(rig.panel.PanelTime, held) << "the clock read on trust is put back";
}

// A checkpoint that fails takes again what read all read on trust. When the language names,
// whose failure read all tolerates, cannot be read again, the names read on trust are put back:
// they may have been other requests' answers.
TEST(ReadAllTrust, LanguageNamesThatCannotBeReadAgainArePutBack)
{
    TransferRig rig(TransferLink::Serial);
    rig.clock.shortTimeoutMs = 250;
    const QStringList held{QStringLiteral("HELD 1"), QStringLiteral("HELD 2")};
    rig.panel.Languages() = held;
    // The names are answered once; from then on they are refused, and the first check after
    // them meets noise before its answer.
    auto names = std::make_shared<int>(0);
    // Read here once the transfer is over: the chooser writes it on the simulated panel's thread.
    auto noisy = std::make_shared<std::atomic<bool>>(false);
    const int count = rig.panel.NUM_LANGUAGES();
    rig.sim.SetFaultChooser([names, noisy, count](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word == sim::kReadParameters && uint8_t(request.payload.at(0)) == kLanguageNameKind &&
            (*names)++ >= count)
            fault.kind = sim::SimFault::ErrorReply;
        if (request.word == sim::kReadVersion && *names >= count && !*noisy) {
            *noisy = true;
            fault.kind = sim::SimFault::GarbageBefore;
        }
        return fault;
    });
    SPanelTransferOptions options;
    options.checkPanel = false;

    const SPanelTransferOutcome outcome = ReadAllFromPanel(rig.panel, options);

    ASSERT_TRUE(outcome.ok) << outcome.failure.step.toStdString() << ": " << outcome.failure.detail.toStdString();
    ASSERT_TRUE(noisy->load());
    ASSERT_EQ(outcome.tolerated.size(), 1u);
    EXPECT_EQ(outcome.tolerated.front().step, QStringLiteral("Languages on Panel"));
    EXPECT_EQ(rig.panel.Languages(), held);
}
