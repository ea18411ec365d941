#include "family/codecs/clock_test_page_codecs.h"
#include "family/codecs/communicator_page_codecs.h"
#include "family/codecs/loop_device_page_codec.h"
#include "family/codecs/options_page_codec.h"
#include "family/codecs/panel_output_page_codec.h"
#include "family/codecs/zone_page_codec.h"
#include "family/devices/zr_loop_device_factory.h"
#include "family/exchange/panel_transfers.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_out_channel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/serial_port_names.h"
#include "tests/family/codecs/panel_pages.h"
#include "tests/family/exchange/transfer_rig.h"
#include "tests/family/panel_test_util.h"
#include "tests/family/panel_text_util.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/simulated_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace zrc;
namespace sim = zrc::sim;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Variant;

using test::Differences;
using test::PanelText;

namespace {

struct SModelCase
{
    Epanel_Variant variant;
    const char *version;
    const char *simModel;
};

const SModelCase kModels[] = {
    {Epanel_Variant::pvZR652L, "1.14.15", "ZR652L"},
    {Epanel_Variant::pvZR674H, "1.3.4", "ZR674H"},
    {Epanel_Variant::pvZR687H, "1.3.4", "ZR687H"},
};

void ConnectSerial(TZRPanel &panel, const QString &path)
{
    halvec::TCommunicationChannel &channel = *panel.ConsoleChannelInUse();
    channel.SetChannelType(halvec::cctSERIAL);
    channel.InitCanaleSeriale.portNumber = halvec::PortNumberForDevice(path);
}

// A few devices on every physical loop of every logic loop, so that the loops carry pages of
// their own and the physical loop each device is wired on.
void AddDevices(TZRPanel &panel)
{
    const ELoopDevice_Type types[] = {ELoopDevice_Type::dt533PH, ELoopDevice_Type::dt533H, ELoopDevice_Type::dt533PC};
    const halvec::TMcuFirmware *main = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        TZRLogicLoop &loop = *panel.LogicLoop(l);
        for (int run = 0; run < loop.PHISICAL_LOOPS_NUM(); ++run) {
            const int address = 1 + run * 7 + l;
            std::unique_ptr<TZRLoopDevice> device =
                CreateLoopDevice(QStringLiteral("Dev %1.%2").arg(l).arg(address), &loop, address - 1, address,
                                 types[run % 3], panel.PanelType(), main->Version());
            ASSERT_TRUE(device);
            ASSERT_TRUE(loop.AddDevice(device, run));
        }
    }
}

// What the pages carry of a factory panel: a fixed terminal reports its own network events,
// a sounder blinks when its blink intensity says so, an account's presence is known. The
// source takes those values first, so that any difference left is the transfer's.
void AsThePagesCarryIt(TZRPanel &panel)
{
    for (int o = 0; o < panel.OUTPUTS_NUM(); ++o) {
        TZRPanelOut *output = panel.Output(o);
        ASSERT_TRUE(!output || DecodePanelOutputPage(*output, EncodePanelOutputPage(*output)));
    }
    ASSERT_TRUE(DecodePanelOptionsBlock(panel, EncodePanelOptionsBlock(panel, nullptr)));
    // The periodic test starts on a whole minute.
    QDateTime start = panel.CommunicatorPSTN()->SupervisionStartTime;
    start.setTime(QTime(start.time().hour(), start.time().minute()));
    panel.CommunicatorPSTN()->SupervisionStartTime = start;
}

int OutputPage(const TZRPanelOut &output)
{
    const int t = output.OutputTerminal();
    switch (output.PanelOutputType()) {
    case halvec::EpanelOutput_Type::potNAC: return t - 1;
    case halvec::EpanelOutput_Type::potOC: return t + 1;
    case halvec::EpanelOutput_Type::potDRY_RELAY: return t + 3;
    default: return 0;
    }
}

} // namespace

TEST(PanelTransfers, AFactoryInstallationSentAllReadsBackTheSameOnEveryModel)
{
    for (const SModelCase &c : kModels) {
        SCOPED_TRACE(c.simModel);
        test::TPanelEnvironment environment;
        sim::SimulatedPanel panelSim;
        sim::InstallSimFullPanel(panelSim, *sim::FindSimModel(QString::fromLatin1(c.simModel)));
        const QString path = panelSim.OpenPseudoTerminal();
        ASSERT_FALSE(path.isEmpty());
        QByteArray factoryOptions;
        panelSim.WithImage([&](sim::SSimPanelImage &image) { factoryOptions = sim::SimOptionsBlock(image); });

        std::unique_ptr<TZRInstallation> sent =
            TZRStuffFactory::CreateInstallation(nullptr, 0, test::Config(c.variant, c.version));
        TZRPanel &source = *sent->PanelByIdx(0);
        AddDevices(source);
        source.CommunicatorPSTN()->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
        source.CommunicatorIP()->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
        AsThePagesCarryIt(source);
        ConnectSerial(source, path);
        environment.Prompt.QueueKeypadAnswer({halvec::mrOk, QStringLiteral("58314"), -1});
        std::vector<QString> texts;
        SPanelTransferOptions options;
        options.progress = [&](int step, int steps, const QString &, const QString &normal) {
            EXPECT_LE(step, steps);
            texts.push_back(normal);
        };
        const SPanelTransferOutcome out = SendAllToPanel(source, options);
        ASSERT_TRUE(out.ok) << out.failure.step.toStdString() << ": " << out.failure.detail.toStdString();
        EXPECT_FALSE(source.ConsoleChannelInUse()->isOpen());
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), QStringLiteral("Transferring PSTN Internal Data.."));

        // One batch of block pages closed by one writing end, and the bytes the codecs make.
        sim::SSimPanelImage image;
        panelSim.WithImage([&](sim::SSimPanelImage &i) { image = i; });
        EXPECT_EQ(image.writingEnds, 1);
        EXPECT_EQ(image.full.singlePagesWritten, 0);
        EXPECT_TRUE(image.full.pendingBlock.empty());
        // The PSTN board is programmed from its block once the batch is closed.
        EXPECT_EQ(image.full.peripheralProgrammings, std::vector<uint8_t>{6});
        EXPECT_EQ(sim::SimPage(image, 4, 0, 0), EncodePanelOptionsBlock(source, &factoryOptions));
        EXPECT_EQ(sim::SimPage(image, 20, 0, 0), EncodeDdmThresholdsPage(source));
        EXPECT_EQ(sim::SimPage(image, 12, 0, 0), EncodeSiaCodesPage(source));
        EXPECT_EQ(sim::SimPage(image, 13, 0, 0), EncodeCidCodesPage(source));
        EXPECT_EQ(sim::SimPage(image, 19, 0, 0), EncodeIpEventsPage(source));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(sim::SimPage(image, 17, uint8_t(i), 0), EncodeDaylightSavingPages(source, i));
        for (int z = 1; z <= source.ZONES_NUM(); ++z)
            ASSERT_EQ(sim::SimPage(image, 2, uint8_t(z >> 8), uint8_t(z)), EncodeZonePage(source, z)) << z;
        for (int o = 1; o < source.OUTPUTS_NUM(); ++o)
            EXPECT_EQ(sim::SimPage(image, 3, uint8_t(OutputPage(*source.Output(o))), 0),
                      EncodePanelOutputPage(*source.Output(o)))
                << o;
        int devicePages = 0;
        for (int l = 0; l < source.LOGICAL_LOOPS_NUM(); ++l)
            for (int a = 1; a <= source.LogicLoop(l)->MAX_DEVICES_NUM(); ++a) {
                const TZRLoopDevice *device = LoopDeviceAt(source, l, a);
                ASSERT_EQ(sim::SimPage(image, 1, uint8_t(l + 1), uint8_t(a)), EncodeLoopDevicePage(device)) << a;
                EXPECT_EQ(sim::SimPage(image, 7, uint8_t(l + 1), uint8_t(a)),
                          device ? EncodeLoopDeviceLabelsBlock(device) : QByteArray())
                    << a;
                devicePages += device ? 1 : 0;
            }
        EXPECT_EQ(devicePages, 3 * source.LOGICAL_LOOPS_NUM());

        std::unique_ptr<TZRInstallation> read =
            TZRStuffFactory::CreateInstallation(nullptr, 0, test::Config(c.variant, c.version));
        TZRPanel &target = *read->PanelByIdx(0);
        ConnectSerial(target, path);
        target.PanelTime = source.PanelTime;
        environment.Prompt.QueueKeypadAnswer({halvec::mrOk, QStringLiteral("58314"), -1});
        const SPanelTransferOutcome in = ReadAllFromPanel(target);
        ASSERT_TRUE(in.ok) << in.failure.step.toStdString() << ": " << in.failure.detail.toStdString();
        EXPECT_FALSE(target.ConsoleChannelInUse()->isOpen());
        // The language names are the panel's own, which send all leaves alone, as the clock.
        EXPECT_EQ(target.Languages(), (QStringList{QStringLiteral("ITALIANO"), QStringLiteral("ENGLISH")}));
        source.Languages() = target.Languages();
        target.PanelTime = source.PanelTime;
        // No page carries the IP board's own start time.
        target.CommunicatorIP()->SupervisionStartTime = source.CommunicatorIP()->SupervisionStartTime;
        const std::string written = PanelText(source);
        const std::string got = PanelText(target);
        EXPECT_TRUE(got == written) << Differences(got, written, "sent:    ");
    }
}

namespace {

struct SReadAllCase
{
    const char *name;
    const char *typed;
    std::function<void(test::TransferRig &)> setUp;
    bool ok;
    EmmErrorCode code;
    QString step;
};

} // namespace

TEST(PanelTransfers, ReadAllStopsAtTheFirstFailureWithItsCode)
{
    // The panel check's options page, then the options, the thresholds, two language names
    // and the options again for the active language.
    constexpr int kReadsBeforeLoop = 1 + 1 + 1 + 2 + 1;
    const SReadAllCase cases[] = {
        {"wrong code", "11111", [](test::TransferRig &) {}, false, mmeWRONG_INSTALLER_PASSWORD,
         QStringLiteral("Verifying Connected Panel")},
        {"new installation's identity", "58314", [](test::TransferRig &r) { r.OptionsField(55, "1234"); }, true,
         mmeNONE, QString()},
        {"error reply on a zone", "58314",
         [](test::TransferRig &r) {
             for (int i = 0; i < 3; ++i)
                 r.sim.PushFault(sim::SSimFault::On(sim::kReadParameters, sim::SimFault::ErrorReply, i == 0 ? kReadsBeforeLoop + 128 + 4 : 0,
                                                    sim::kErrWrongZoneIndex));
         },
         false, mmeERROR_MESSAGE_RECEIVED, QStringLiteral("Zone #5")},
        {"silent on the first device", "58314",
         [](test::TransferRig &r) {
             r.ShortTimeouts();
             for (int i = 0; i < 3; ++i)
                 r.sim.PushFault(sim::SSimFault::On(sim::kReadParameters, sim::SimFault::Silence, i == 0 ? kReadsBeforeLoop : 0));
         },
         false, mmeTIMED_OUT, QStringLiteral("Loop Device #1")},
    };
    for (const SReadAllCase &c : cases) {
        SCOPED_TRACE(c.name);
        test::TransferRig rig(test::TransferLink::Serial);
        c.setUp(rig);
        rig.TypeCode(QString::fromLatin1(c.typed));
        int lastStep = 0;
        int total = 0;
        SPanelTransferOptions options;
        options.progress = [&](int step, int steps, const QString &, const QString &) {
            EXPECT_GE(step, lastStep);
            lastStep = step;
            total = steps;
        };
        const SPanelTransferOutcome outcome = ReadAllFromPanel(rig.panel, options);
        EXPECT_EQ(outcome.ok, c.ok);
        EXPECT_EQ(outcome.failure.code, c.code);
        EXPECT_EQ(outcome.failure.step, c.step);
        EXPECT_FALSE(outcome.failure.detail.contains(QStringLiteral("58314")));
        EXPECT_FALSE(rig.channel.isOpen());
        if (c.ok) {
            EXPECT_EQ(lastStep, total);
            EXPECT_EQ(rig.panel.PanelId(), QStringLiteral("1234"));
        }
    }
}

TEST(PanelTransfers, SendAllAdoptsThePanelsLanguageAndClosesAFailedBatch)
{
    {
        test::TransferRig rig(test::TransferLink::Serial);
        rig.OptionsField(20, QByteArray(1, 1));
        rig.TypeCode(QStringLiteral("58314"));
        const SPanelTransferOutcome outcome = SendAllToPanel(rig.panel);
        ASSERT_TRUE(outcome.ok) << outcome.failure.step.toStdString() << outcome.failure.detail.toStdString();
        EXPECT_EQ(rig.panel.ActiveLanguage(), 1);
        EXPECT_EQ(rig.WritingEnds(), 1);
        EXPECT_EQ(rig.sim.RequestCount(sim::kWriteSinglePage), 0);
    }
    {
        test::TransferRig rig(test::TransferLink::Serial);
        rig.TypeCode(QStringLiteral("58314"));
        rig.mm.SetNumAttempts(1);
        // The options page, the thresholds page, then the loop's pages: the fourth block page fails.
        rig.sim.PushFault(sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::ErrorReply, 3, 5));
        const SPanelTransferOutcome outcome = SendAllToPanel(rig.panel);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.failure.code, mmeERROR_MESSAGE_RECEIVED);
        EXPECT_EQ(outcome.failure.step, QStringLiteral("Device #2"));
        // The failed write closed the batch; nothing after it was sent and the board was not programmed.
        EXPECT_EQ(rig.WritingEnds(), 1);
        EXPECT_EQ(rig.sim.RequestCount(sim::kWriteBlockPage), 4);
        EXPECT_TRUE(rig.Full().peripheralProgrammings.empty());
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(PanelTransfers, SendAllAdoptsThePanelsLanguageUnderTheModelsLock)
{
    // The window reads the model under its lock while send all runs on the link worker: the
    // language must not change between two reads under one hold of the lock.
    test::TransferRig rig(test::TransferLink::Serial);
    rig.OptionsField(20, QByteArray(1, 1));
    rig.mm.SetNumAttempts(1);
    std::atomic<bool> sending{true};
    std::atomic<bool> changedUnderTheLock{false};
    std::thread window([&]() {
        while (sending) {
            {
                const std::lock_guard<std::mutex> lock(rig.panel.ModelMutex());
                const uint8_t before = rig.panel.ActiveLanguage();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                if (rig.panel.ActiveLanguage() != before)
                    changedUnderTheLock = true;
            }
            // Short gaps: the worker gets the lock in one, and finds it taken again at once.
            std::this_thread::yield();
        }
    });
    SPanelTransferOptions options;
    options.checkPanel = false;
    for (int round = 0; round < 300 && !changedUnderTheLock; ++round) {
        {
            const std::lock_guard<std::mutex> lock(rig.panel.ModelMutex());
            rig.panel.SetActiveLanguage(0);
        }
        // The first page written is refused, so that each send ends soon after the language.
        rig.sim.PushFault(sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::ErrorReply, 0, 5));
        const SPanelTransferOutcome outcome = SendAllToPanel(rig.panel, options);
        EXPECT_EQ(outcome.failure.step, QStringLiteral("General options"));
        const std::lock_guard<std::mutex> lock(rig.panel.ModelMutex());
        EXPECT_EQ(rig.panel.ActiveLanguage(), 1);
    }
    sending = false;
    window.join();
    EXPECT_FALSE(changedUnderTheLock);
}

TEST(PanelTransfers, APanelPulledOutDuringSendAllIsALostLinkWithTheStepOnALineOfItsOwn)
{
    test::TransferRig rig(test::TransferLink::Serial);
    rig.TypeCode(QStringLiteral("58314"));
    rig.ShortTimeouts();
    // The options page, the thresholds page, then the loop's pages: the adapter goes away on the
    // fourth.
    rig.sim.PushFault(sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::Hangup, 3));
    const SPanelTransferOutcome outcome = SendAllToPanel(rig.panel);
    ASSERT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failure.step, QStringLiteral("Device #2"));
    EXPECT_EQ(outcome.failure.code, mmeLINK_LOST) << int(outcome.failure.code) << " " << outcome.failure.detail.toStdString();
    EXPECT_NE(MmErrorCodeText(outcome.failure.code, nullptr), MmErrorCodeText(mmeCHANNEL_OPEN_FAILURE, nullptr));
    // The link's own words, then the step, each on its line.
    const QStringList lines = outcome.failure.detail.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2) << outcome.failure.detail.toStdString();
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("Writing device 2"))) << outcome.failure.detail.toStdString();
    EXPECT_FALSE(lines.front().contains(QStringLiteral("Writing"))) << outcome.failure.detail.toStdString();
}

TEST(PanelTransfers, SendAllNeverWritesAnUnsetIdentityOverThePanels)
{
    // A new installation (identity "0000", never set) against a panel that has its own.
    for (const bool checkPanel : {true, false}) {
        SCOPED_TRACE(checkPanel ? "with the panel check" : "check run by the caller");
        test::TransferRig rig(test::TransferLink::Serial);
        rig.OptionsField(55, "1234");
        rig.TypeCode(QStringLiteral("58314"));
        SPanelTransferOptions options;
        options.checkPanel = checkPanel;
        const SPanelTransferOutcome outcome = SendAllToPanel(rig.panel, options);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.failure.code, mmeWRONG_PANEL_ID);
        EXPECT_EQ(outcome.failure.detail, QStringLiteral("Read Panel ID is 1234"));
        EXPECT_EQ(outcome.failure.step, checkPanel ? QStringLiteral("Verifying Connected Panel")
                                                   : QStringLiteral("Reading Active Language"));
        EXPECT_EQ(rig.sim.RequestCount(sim::kWriteBlockPage), 0);
        EXPECT_EQ(rig.sim.RequestCount(sim::kWriteSinglePage), 0);
        EXPECT_EQ(rig.Page(4, 0, 0).mid(55, 4), QByteArray("1234"));
        EXPECT_EQ(rig.panel.PanelId(), QStringLiteral("0000"));
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(PanelTransfers, AToleratedFailureIsToldWhenItHappensAndASendWithoutCommunicatorsNamesNone)
{
    {
        test::TransferRig rig(test::TransferLink::Serial);
        rig.TypeCode(QStringLiteral("58314"));
        // After the check's options page, the options and the thresholds: the first language
        // name is refused on every attempt.
        for (int i = 0; i < 3; ++i)
            rig.sim.PushFault(sim::SSimFault::On(sim::kReadParameters, sim::SimFault::ErrorReply, i == 0 ? 3 : 0));
        std::vector<QString> events;
        SPanelTransferOptions options;
        options.progress = [&](int, int, const QString &, const QString &normal) { events.push_back(normal); };
        options.tolerated = [&](const SPanelTransferOutcome::SFailure &failure) {
            events.push_back(QStringLiteral("tolerated: ") + failure.step);
        };
        const SPanelTransferOutcome outcome = ReadAllFromPanel(rig.panel, options);
        ASSERT_TRUE(outcome.ok) << outcome.failure.step.toStdString();
        ASSERT_EQ(outcome.tolerated.size(), 1u);
        const auto at = std::find(events.begin(), events.end(), QStringLiteral("tolerated: Languages on Panel"));
        ASSERT_NE(at, events.end());
        ASSERT_NE(at, events.begin());
        EXPECT_EQ(*(at - 1), QStringLiteral("Languages on Panel")) << "told before the next item starts";
    }
    {
        test::TransferRig rig(test::TransferLink::Serial);
        rig.panel.CommunicatorPSTN()->Presence = halvec::Epresence_Type::prtNOT_PRESENT;
        rig.panel.CommunicatorIP()->Presence = halvec::Epresence_Type::prtNOT_PRESENT;
        rig.TypeCode(QStringLiteral("58314"));
        std::vector<QString> texts;
        SPanelTransferOptions options;
        options.progress = [&](int, int, const QString &, const QString &normal) { texts.push_back(normal); };
        const SPanelTransferOutcome outcome = SendAllToPanel(rig.panel, options);
        ASSERT_TRUE(outcome.ok) << outcome.failure.step.toStdString();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), QStringLiteral("End of writing")) << "the writing end is still sent";
        EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("Transferring PSTN Internal Data..")), 0);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("PSTN Network Events")), 0);
        EXPECT_EQ(rig.WritingEnds(), 1);
    }
}

// Every item of read all keeps, before it reads on trust, what puts its part of the model back:
// read against a panel whose programming differs everywhere from the model's (every name, the
// accounts' codes the model does not know, devices where the model has none and none where it
// has some, the communicators), each item put back at once leaves the model as it was, item by
// item, on every kind of page.
TEST(PanelTransfers, EveryItemOfReadAllPutsItsPartOfTheModelBackAsItWas)
{
    test::TransferRig rig(test::TransferLink::Serial);
    TZRPanel &panel = rig.panel;
    test::FillLoops(panel);
    panel.CommunicatorPSTN()->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
    panel.CommunicatorIP()->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
    AsThePagesCarryIt(panel);
    for (int z = 0; z < panel.ZONES_NUM(); ++z)
        panel.Zone(z)->setName(QStringLiteral("Panel Z%1").arg(z + 1));
    for (int o = 1; o < panel.OUTPUTS_NUM(); ++o)
        panel.Output(o)->setName(QStringLiteral("Panel O%1").arg(o));
    panel.Installer(0)->SetAccessCode(QStringLiteral("24680"));
    TZRLogicLoop &loop = *panel.LogicLoop(0);
    loop.RemoveDevice(4);
    rig.TypeCode(QStringLiteral("58314"));
    ASSERT_TRUE(SendAllToPanel(panel).ok);

    // The model now differs from the panel on every page a read takes.
    for (int z = 0; z < panel.ZONES_NUM(); ++z)
        panel.Zone(z)->setName(QStringLiteral("Held Z%1").arg(z + 1));
    for (int o = 1; o < panel.OUTPUTS_NUM(); ++o)
        panel.Output(o)->setName(QStringLiteral("Held O%1").arg(o));
    for (int a = 1; a <= loop.MAX_DEVICES_NUM(); ++a)
        if (TZRLoopDevice *device = loop.Device(a - 1))
            device->setName(QStringLiteral("Held D%1").arg(a));
    loop.RemoveDevice(2);
    test::FillLoops(panel);
    loop.RemoveDevice(9);
    panel.Installer(0)->ResetAccessCodeToFactory();
    panel.Languages() = QStringList{QStringLiteral("HELD 1"), QStringLiteral("HELD 2")};
    panel.PanelTime = panel.PanelTime.addDays(-400);
    panel.CommunicatorPSTN()->SupervisionStartTime = panel.CommunicatorPSTN()->SupervisionStartTime.addSecs(3 * 3600);
    ASSERT_TRUE(panel.CommunicatorPSTN()->Presence == halvec::Epresence_Type::prtPRESENT_AND_ENABLED);

    // The panel now takes the installer's code the send gave it.
    rig.TypeCode(QStringLiteral("24680"));
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(panel.MessageMngr()->CheckPanelAndVersion(code)) << int(code);
    const TZRMessageManager::TTransferScope scope(*panel.MessageMngr());
    std::vector<SPanelTransferStep> steps = ReadAllSteps(panel);
    for (SPanelTransferStep &step : CommunicatorReadSteps(panel))
        steps.push_back(std::move(step));
    int changed = 0;
    for (const SPanelTransferStep &step : steps) {
        if (!step.keep)
            continue;
        SCOPED_TRACE(step.normal.toStdString());
        const std::string before = PanelText(panel);
        const QString installerCode = panel.Installer(0)->AccessCode();
        const TPutBack putBack = step.keep();
        ASSERT_TRUE(putBack);
        ASSERT_TRUE(step.run(code)) << int(code);
        changed += PanelText(panel) != before ? 1 : 0;
        putBack();
        const std::string after = PanelText(panel);
        ASSERT_TRUE(after == before) << Differences(after, before, "before:  ");
        EXPECT_FALSE(panel.Installer(0)->AccessCodeKnown());
        EXPECT_EQ(panel.Installer(0)->AccessCode(), installerCode);
    }
    // The reads did take the panel's pages, item after item.
    EXPECT_GT(changed, panel.ZONES_NUM());
}
