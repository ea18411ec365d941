/*
 * Tests the panel model's identity, dimensions, lookups and XML round trip against small panels
 * built in memory. MakePanel builds a panel with logic loops and zones already filled, and ErrorOf
 * turns an EProgramError into its message so a refused call can be compared as a string. The
 * panel-ID tests check how a brand mark is kept in bit 7 of the ID characters. The loop tests
 * follow the panel's 1-based absolute physical-loop numbering. The XML tests write a panel with
 * ToXmlNode and read the document back with FromXmlNode, often after changing attributes in
 * between.
 */
#include "generic_model_fixtures.h"

#include "platform/model/halvec_panel.h"
#include "platform/program_error.h"

#include <gtest/gtest.h>

using namespace halvec;
using namespace halvec::testing;

namespace {

// A small panel of the given geometry: runs[i] physical loops on logic loop i, 10 addresses each.
std::unique_ptr<THalvecPanel> MakePanel(std::vector<uint8_t> runs = {2, 1}, uint16_t zones = 3)
{
    // Constructor arguments in order: name, owner, index, logic-loop count, zone count, outputs,
    // communicators, MCUs, batteries, users, languages, alarm delays, events. This matches the
    // getters checked in ConstructorDimensions. So the default panel has 2 logic loops, 3 zones, 2
    // outputs, 1 communicator, 2 batteries, 2 users, 2 languages, 2 delays and 1 event.
    auto panel = std::make_unique<THalvecPanel>("P", nullptr, 0, static_cast<uint8_t>(runs.size()), zones, 2, 1, 0, 2,
                                                2, 2, 2, 1);
    // Each logic loop takes the slot of its own index, so runs {2, 1} gives 3 physical loops in
    // total.
    for (size_t i = 0; i < runs.size(); ++i)
        panel->SetRawLogicLoop(std::make_unique<TLogicLoop>(QStringLiteral("Loop %1").arg(i + 1), panel.get(),
                                                            static_cast<int32_t>(i), runs[i], 10),
                               static_cast<int>(i));
    // Zones fill every slot from 0 up to the count, so the zone lookups in later tests never find
    // an empty slot.
    for (int z = 0; z < zones; ++z)
        panel->SetRawZone(z, std::make_unique<TZone>(QStringLiteral("Zone%1").arg(z + 1), panel.get(), z));
    return panel;
}

// Returns the message of an EProgramError, or "no error" when f returns normally. Any other
// exception still propagates and fails the test.
std::string ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EProgramError &e) {
        return e.message().toStdString();
    }
    return "no error";
}

} // namespace

// The ZIRVANDER brand sets no mark, KRANTEL sets bit 7 of the last character and ORVANEX sets bit
// 7 of the last-but-one. The code characters are stored with bit 7 cleared first, so a byte that
// already had it set loses it.
TEST(PanelId, BrandLivesInBit7OfTheLastCharacters)
{
    // lastBit and lastButOneBit are the masks OR-ed into the final two characters for that brand.
    struct Case {
        EBrand_Type brand;
        uint8_t lastBit, lastButOneBit;
    } cases[] = {
        {EBrand_Type::pbZIRVANDER, 0, 0},
        {EBrand_Type::pbKRANTEL, 0x80, 0},
        {EBrand_Type::pbORVANEX, 0, 0x80},
    };
    for (const Case &c : cases) {
        const QByteArray raw = THalvecPanel::CreateRawPanelId(c.brand, QByteArray("AB\xC3" "D"));
        ASSERT_EQ(raw.size(), 4);
        EXPECT_EQ(static_cast<uint8_t>(raw[0]), 'A');
        EXPECT_EQ(static_cast<uint8_t>(raw[1]), 'B');
        // The third input byte already has bit 7 set, and the expected value shows that bit is
        // dropped before the brand mask is applied.
        EXPECT_EQ(static_cast<uint8_t>(raw[2]), 0x43 | c.lastButOneBit);
        EXPECT_EQ(static_cast<uint8_t>(raw[3]), 'D' | c.lastBit);
        EXPECT_EQ(THalvecPanel::ExtractBrandFromRawPanelId(raw), c.brand);
        // Extracting the code clears the mark again, so all three brands give back the same four
        // characters.
        EXPECT_EQ(THalvecPanel::ExtractCodeFromRawPanelId(raw), QByteArray("ABCD"));
    }
    // Only the three listed brands have a mark position, so any other value is refused with an
    // EProgramError.
    EXPECT_EQ(ErrorOf([] { THalvecPanel::CreateRawPanelId(static_cast<EBrand_Type>(3), "0000"); }),
              "Panel ID not Managed for current brand");
    // Marks further back make another value, which reads as the default brand.
    EXPECT_EQ(THalvecPanel::ExtractBrandFromRawPanelId(QByteArray("\x80\x30\x30\x30\xB0", 5)), EBrand_Type::pbZIRVANDER);
    // Marks on both final characters at once match neither single-mark pattern, so this also falls
    // back to the default brand.
    EXPECT_EQ(THalvecPanel::ExtractBrandFromRawPanelId(QByteArray("\xB0\xB0", 2)), EBrand_Type::pbZIRVANDER);
}

// SetPanelId replaces only the code. The brand stored by InitPanelId is put back on the new
// characters.
TEST(PanelId, SettingTheCodeKeepsTheBrand)
{
    auto panel = MakePanel();
    panel->InitPanelId(EBrand_Type::pbKRANTEL, "0000");
    EXPECT_EQ(panel->PanelId(), "0000");
    EXPECT_EQ(panel->PanelIdVariant(), EBrand_Type::pbKRANTEL);
    // The given characters carry bit 7, but PanelId reads back without it. RawPanelId then has the
    // KRANTEL mark on its last character only.
    panel->SetPanelId(QString::fromLatin1("\xB1\xB2\xB3\xB4")); // characters with bit 7 set
    EXPECT_EQ(panel->PanelId(), "1234");
    EXPECT_EQ(panel->PanelIdVariant(), EBrand_Type::pbKRANTEL);
    EXPECT_EQ(panel->RawPanelId(), QByteArray("123\xB4"));
}

// ORVANEX puts its mark on the last-but-one character, which a one-character code does not have.
// SetPanelId therefore throws, and the earlier raw ID must stay exactly as it was.
TEST(PanelId, CodeTooShortForTheBrandIsRefusedAndChangesNothing)
{
    auto panel = MakePanel();
    panel->InitPanelId(EBrand_Type::pbORVANEX, "0000");
    const QByteArray before = panel->RawPanelId();
    EXPECT_EQ(ErrorOf([&] { panel->SetPanelId("7"); }), "SetPanelIdCode failed: new brand: [0] result [1]");
    EXPECT_EQ(panel->RawPanelId(), before);
}

TEST(HalvecPanel, ConstructorDimensions)
{
    // Each count given here should come back from the getter of the same name. Physical loops are
    // not a constructor argument: they are summed from the logic loops set later.
    THalvecPanel panel("P", nullptr, 0, 2, 256, 20, 2, 2, 2, 10, 2, 5, 46);
    EXPECT_EQ(panel.LOGICAL_LOOPS_NUM(), 2);
    EXPECT_EQ(panel.ZONES_NUM(), 256);
    EXPECT_EQ(panel.OUTPUTS_NUM(), 20);
    EXPECT_EQ(panel.NUM_COMMUNICATORS(), 2);
    EXPECT_EQ(panel.NUM_MCUS(), 2);
    EXPECT_EQ(panel.NUM_BATTERIES(), 2);
    EXPECT_EQ(panel.NUM_USERS(), 10);
    EXPECT_EQ(panel.NUM_LANGUAGES(), 2);
    EXPECT_EQ(panel.NUM_ALARM_DELAYS(), 5);
    EXPECT_EQ(panel.NUM_EVENTS(), 46);
    // No logic loop has been set yet, so the total of physical loops is 0.
    EXPECT_EQ(panel.TOTAL_PHISICAL_LOOPS_NUM(), 0);
    EXPECT_EQ(panel.PanelBrand(), EBrand_Type::pbZIRVANDER);
    // Slots exist but are empty, so in-range lookups return nullptr. Indexes one past the end
    // (zone 256 of 256, loop 2 of 2) and negative ones return nullptr as well.
    EXPECT_EQ(panel.GetRawZone(0), nullptr);
    EXPECT_EQ(panel.GetRawZone(256), nullptr);
    EXPECT_EQ(panel.GetRawLoop(2), nullptr);
    EXPECT_EQ(panel.GetDelay(-1), nullptr);
}

// Raw values inside the slave range map to their slave type. A raw value past that range falls
// back to pntMASTER, with no error.
TEST(HalvecPanel, NetTypeOutsideTheRangeReadsAsMaster)
{
    auto panel = MakePanel();
    panel->SetPanelNetTypeRaw(5);
    EXPECT_EQ(panel->PanelNetType(), EpanelNet_Type::pntSLAVE_5);
    panel->SetPanelNetTypeRaw(9);
    EXPECT_EQ(panel->PanelNetType(), EpanelNet_Type::pntMASTER);
}

TEST(HalvecPanel, ReplacingALogicLoopFreesItAndKeepsTheTotal)
{
    // Counts its own destruction in *freed, which shows when the panel frees a loop it owned.
    struct TrackedLoop : TLogicLoop {
        int *freed;
        TrackedLoop(uint8_t runs, int *f) : TLogicLoop("L", nullptr, 0, runs, 10), freed(f) {}
        ~TrackedLoop() override { ++*freed; }
    };
    int freed = 0;
    // A panel with two logic-loop slots and everything else at minimum. Only slots 0 and 1 accept
    // a loop.
    THalvecPanel panel("P", nullptr, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    panel.SetRawLogicLoop(std::make_unique<TrackedLoop>(3, &freed), 0);
    panel.SetRawLogicLoop(std::make_unique<TrackedLoop>(2, &freed), 1);
    // The total is the sum of each loop's physical loops: 3 + 2 = 5.
    EXPECT_EQ(panel.TOTAL_PHISICAL_LOOPS_NUM(), 5);
    // Replacing slot 0 frees the old loop (freed becomes 1). The total is then 1 + 2 = 3.
    panel.SetRawLogicLoop(std::make_unique<TrackedLoop>(1, &freed), 0);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(panel.TOTAL_PHISICAL_LOOPS_NUM(), 3);
    // A null loop is ignored: slot 0 keeps its loop, as the checks below show.
    panel.SetRawLogicLoop(nullptr, 0);
    panel.SetRawLogicLoop(std::make_unique<TrackedLoop>(3, &freed), 2); // no such slot: ignored
    // Only the out-of-range loop was destroyed, when its unique_ptr was dropped, so freed is 2.
    // Had the null call cleared slot 0, that loop would have been freed too, making 3.
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(panel.TOTAL_PHISICAL_LOOPS_NUM(), 3);
    EXPECT_EQ(panel.GetRawLoop(0)->PHISICAL_LOOPS_NUM(), 1);
}

// The same ownership rules as logic loops, for batteries. SetRawBattery also sets the stored
// battery's index to its slot.
TEST(HalvecPanel, ReplacingABatteryFreesItAndIndexesTheNewOne)
{
    struct TrackedBattery : TBattery {
        int *freed;
        explicit TrackedBattery(int *f) : TBattery("B", nullptr, 9), freed(f) {}
        ~TrackedBattery() override { ++*freed; }
    };
    int freed = 0;
    auto panel = MakePanel();
    panel->SetRawBattery(1, std::make_unique<TrackedBattery>(&freed));
    // The battery was built with index 9, but the slot number 1 overrides it.
    EXPECT_EQ(panel->GetRawBattery(1)->Idx(), 1);
    panel->SetRawBattery(1, std::make_unique<TrackedBattery>(&freed));
    EXPECT_EQ(freed, 1);
    // The default panel has 2 batteries, so slot 2 is out of range and the new battery is
    // destroyed instead of stored.
    panel->SetRawBattery(2, std::make_unique<TrackedBattery>(&freed));
    EXPECT_EQ(freed, 2);
    panel->SetRawBattery(0, nullptr);
    EXPECT_EQ(panel->GetRawBattery(0), nullptr);
}

// Absolute physical loops are numbered from 1 across logic loops in order. With runs {2, 3}, loop
// 0 holds absolute 1 and 2, and loop 1 holds 3, 4 and 5. The value 0 means "none".
TEST(HalvecPanel, PhisicalLoopNumbering)
{
    auto panel = MakePanel({2, 3});
    ASSERT_EQ(panel->TOTAL_PHISICAL_LOOPS_NUM(), 5);
    // The absolute index is the physical loops of earlier logic loops plus the relative index plus
    // 1; for example (1, 2) gives 2 + 2 + 1 = 5.
    EXPECT_EQ(panel->GetAbsolutePhisicalLoopIndex(0, 0), 1);
    EXPECT_EQ(panel->GetAbsolutePhisicalLoopIndex(0, 1), 2);
    EXPECT_EQ(panel->GetAbsolutePhisicalLoopIndex(1, 0), 3);
    EXPECT_EQ(panel->GetAbsolutePhisicalLoopIndex(1, 2), 5);
    // Relative index 2 on a logic loop that has only 2 physical loops, and logic loop 2 that does
    // not exist, both give 0.
    EXPECT_EQ(panel->GetAbsolutePhisicalLoopIndex(0, 2), 0);
    EXPECT_EQ(panel->GetAbsolutePhisicalLoopIndex(2, 0), 0);

    struct Case {
        int abs;
        int loop; // -1: none
        int rel;
    } cases[] = {{0, -1, 0}, {1, 0, 0}, {2, 0, 1}, {3, 1, 0}, {5, 1, 2}, {6, -1, 0}, {-1, -1, 0}};
    for (const Case &c : cases) {
        // rel starts at a marker value, so the check below proves the lookup wrote it.
        int rel = -7;
        const TLogicLoop *loop = panel->GetRawLogicLoop(c.abs, rel);
        if (c.loop < 0) {
            EXPECT_EQ(loop, nullptr) << c.abs;
            EXPECT_EQ(panel->GetRawAbsolutePhisicalLoop(c.abs), nullptr) << c.abs;
            EXPECT_EQ(panel->GetRawAbsolutePhisicalLoop2(c.abs), nullptr) << c.abs;
            continue;
        }
        EXPECT_EQ(loop, panel->GetRawLoop(c.loop)) << c.abs;
        EXPECT_EQ(rel, c.rel) << c.abs;
        EXPECT_EQ(panel->GetRawAbsolutePhisicalLoop2(c.abs), panel->GetRawLoop(c.loop)->GetRawPhisicalLoop(c.rel));
        EXPECT_EQ(panel->GetRawAbsolutePhisicalLoop(c.abs),
                  panel->GetRawLoop(c.loop)->GetRawPhisicalLoopDevices(c.rel));
    }

    // The device goes on relative physical loop 1 of logic loop 1, which is absolute 2 + 1 + 1 =
    // 4.
    TLoopDevice *dev = panel->GetRawLoop(1)->AddRawDevice(MakeDevice("D", 4), 1);
    EXPECT_EQ(dev->GetPhisicalLoopAbsIdx(), 4);
    EXPECT_EQ(panel->GetAbsolutePhisicalLoopOfRawDevice(dev), 4);
    // The lookup takes the absolute loop and then the device address. Only loop 4 with address 4
    // finds the device, and loop 0 never does.
    EXPECT_EQ(panel->GetRawDeviceOnPhisicalLoop(4, 4), dev);
    EXPECT_EQ(panel->GetRawDeviceOnPhisicalLoop(3, 4), nullptr);
    EXPECT_EQ(panel->GetRawDeviceOnPhisicalLoop(4, 5), nullptr);
    EXPECT_EQ(panel->GetRawDeviceOnPhisicalLoop(0, 4), nullptr);
    // A device that is not on any loop reports absolute loop 0, both by itself and through the
    // panel.
    TTrackedDevice loose("X", 1);
    EXPECT_EQ(loose.GetPhisicalLoopAbsIdx(), 0);
    EXPECT_EQ(panel->GetAbsolutePhisicalLoopOfRawDevice(&loose), 0);

    // With a negative panel index, the numbering gives 0 even for a loop position that was valid
    // above.
    panel->SetIdx(-1);
    EXPECT_EQ(panel->GetAbsolutePhisicalLoopIndex(1, 0), 0);
}

// Looks for every output whose trigger list names the point. A match compares only the first two
// fields of the reference, so any channel of that device counts. Results come back as references
// to the outputs themselves.
TEST(HalvecPanel, OutputsTriggeredByAPoint)
{
    auto panel = MakePanel({1, 1});
    // The point is device address 4 on absolute loop 1, channel 0.
    const SDeviceRef point{1, 4, 0};
    EXPECT_TRUE(panel->GetOutputsTriggeredByThePoint(point).empty());

    // The last constructor argument marks the output as programmable. Only programmable outputs
    // are searched.
    auto out = std::make_unique<TOutputChannel>("o", panel.get(), 1, 0, 2, true);
    out->triggerDevices[1] = {1, 4, 3}; // another channel of the same device still counts
    panel->SetRawOutput(1, std::move(out));
    // This output is not programmable, so it is skipped even though it names the point exactly.
    auto fixed = std::make_unique<TOutputChannel>("f", panel.get(), 0, 0, 1, false);
    fixed->triggerDevices[0] = point; // not programmable: not searched
    panel->SetRawOutput(0, std::move(fixed));

    // Placed on logic loop 1, which with runs {1, 1} is absolute loop 2. Its address is set to 9
    // below.
    auto dev = std::make_unique<TLoopDevice>("M", nullptr, 0, 1, 7, 0, 0, 3);
    dev->SetAddressOnLoop(9);
    // Channels 0 and 2 name the point with channel 255. Channel 1 has no trigger, so it must not
    // appear in the result.
    for (int k = 0; k < 3; ++k) {
        auto ch = std::make_unique<TOutputChannel>("c", dev.get(), k, 0, 1, true);
        if (k != 1)
            ch->triggerDevices[0] = {1, 4, 255};
        dev->SetOutputChannel(k, std::move(ch));
    }
    // The device base's own output is searched as well, and is reported with channel 254.
    auto base = std::make_unique<TLoopDeviceBase>("b", dev.get(), 0);
    auto baseOut = std::make_unique<TOutputChannel>("bo", base.get(), 0, 0, 1, true);
    baseOut->triggerDevices[0] = {1, 4, 0};
    base->SetOutput(std::move(baseOut));
    dev->SetRawBase(std::move(base));
    auto led = std::make_unique<TOutputChannel>("led", dev.get(), 0, 0, 1, true);
    led->triggerDevices[0] = point; // remote-LED outputs are not searched
    dev->SetRemoteLedOutput(std::move(led));
    panel->GetRawLoop(1)->AddRawDevice(std::move(dev), 0);

    // Panel outputs come first as {0, output index, 255}. Then come the device channels as
    // {absolute loop, address, channel}, and last the base output with channel 254.
    const std::vector<SDeviceRef> expected = {{0, 1, 255}, {2, 9, 0}, {2, 9, 2}, {2, 9, 254}};
    EXPECT_EQ(panel->GetOutputsTriggeredByThePoint(point), expected);
    // No output names a device on loop 2 at address 4, so the search is empty.
    EXPECT_TRUE(panel->GetOutputsTriggeredByThePoint({2, 4, 0}).empty());
}

// Zone numbers in references are 1-based: zone 2 is GetRawZone(1). The objects list gives panel
// outputs first, then each loop device, its input channels and its remote-LED output.
TEST(HalvecPanel, ZoneUsersInOrder)
{
    auto panel = MakePanel({1}, 3);
    auto out = std::make_unique<TOutputChannel>("o", panel.get(), 0, 2, 0, true);
    // The zone is listed twice, yet the output must appear only once in the expected list.
    out->zones = {2, 2};
    TOutputChannel *panelOut = out.get();
    panel->SetRawOutput(0, std::move(out));

    // The device's zone 0 is set to 2 below, which puts the device itself in the list.
    auto dev = std::make_unique<TLoopDevice>("D", nullptr, 0, 1, 7, 1, 1, 1);
    dev->SetAddressOnLoop(2);
    dev->SetZone(0, 2);
    auto in = std::make_unique<TInputChannel>("i", dev.get(), 0, 1, true);
    in->zones[0] = 2;
    TInputChannel *input = in.get();
    dev->SetInputChannel(0, std::move(in));
    // This channel keeps zone 0, which matches no zone, so it is left out of the list.
    dev->SetOutputChannel(0, std::make_unique<TOutputChannel>("x", dev.get(), 0, 1, 0, true)); // zone 0
    auto led = std::make_unique<TOutputChannel>("led", dev.get(), 0, 1, 0, true);
    led->zones[0] = 2;
    TOutputChannel *ledOut = led.get();
    dev->SetRemoteLedOutput(std::move(led));
    TLoopDevice *device = panel->GetRawLoop(0)->AddRawDevice(std::move(dev), 0);

    // The expected order follows the search: the panel output, then the device, its input, and its
    // remote-LED output.
    const std::vector<TNamedIndexed *> expected = {panelOut, device, input, ledOut};
    EXPECT_EQ(panel->GetRawZone(1)->CreateObjectsList(), expected);
    // Nothing refers to zone number 3.
    EXPECT_TRUE(panel->GetRawZone(2)->CreateObjectsList().empty());
    // A zone with no owning panel has nothing to search, so it returns an empty list.
    EXPECT_TRUE(TZone("loose", nullptr, 1).CreateObjectsList().empty());
}

// Zone numbers are right-aligned to the digit count of the zone total.
TEST(HalvecPanel, ZonesListPadsToTheDigitsOfTheZoneCount)
{
    // Nine zones need one digit, so there is no padding.
    EXPECT_EQ(MakePanel({1}, 9)->CreateZonesList().first(), "1 - Zone1");
    const QStringList ten = MakePanel({1}, 10)->CreateZonesList();
    EXPECT_EQ(ten.size(), 10);
    // Ten zones need two digits, so "1" gains a leading space and "10" has none.
    EXPECT_EQ(ten.first(), " 1 - Zone1");
    EXPECT_EQ(ten.last(), "10 - Zone10");
}

// The maximum delay is 0 while every delay slot is empty.
TEST(HalvecPanel, EventsAndDelays)
{
    auto panel = MakePanel();
    EXPECT_EQ(panel->GetMaxAlarmDelayValue_s(), 0);
    panel->SetRawDelay(0, std::make_unique<TAlarmDelay>("a", panel.get(), 0, 30));
    panel->SetRawDelay(1, std::make_unique<TAlarmDelay>("b", panel.get(), 1, 180));
    EXPECT_EQ(panel->GetMaxAlarmDelayValue_s(), 180);

    // The second argument, 6, is the value that GetEvent matches. A hit also needs the same owner
    // and communicator type.
    auto evt = std::make_unique<TComm_Event>(2, 6, "e", panel.get());
    evt->SetEvtOwner(EEventOwner_Type::evoPANEL);
    evt->SetCommType(EPanelCommunicator_Type::pcIP);
    TComm_Event *panelEvent = evt.get();
    panel->SetRawEvent(0, std::move(evt));
    // Panel-owned events are searched in the panel's own event slots. Changing any one of owner,
    // code or communicator type misses.
    EXPECT_EQ(panel->GetEvent(EEventOwner_Type::evoPANEL, 6, EPanelCommunicator_Type::pcIP), panelEvent);
    EXPECT_EQ(panel->GetEvent(EEventOwner_Type::evoPANEL, 6, EPanelCommunicator_Type::pcPSTN), nullptr);
    EXPECT_EQ(panel->GetEvent(EEventOwner_Type::evoPANEL, 7, EPanelCommunicator_Type::pcIP), nullptr);
    EXPECT_EQ(panel->GetEvent(EEventOwner_Type::evoZONE, 6, EPanelCommunicator_Type::pcIP), nullptr);
}

// Builds a panel with one of most things and compares its XML text exactly. Then it reads that
// text into a second panel of the same dimensions.
TEST(HalvecPanel, WritesTheExpectedDocument)
{
    // 1 logic loop, 1 zone, 1 output, no communicators or MCUs, 1 battery, 1 user, 2 languages, 1
    // alarm delay, no events.
    THalvecPanel panel("P", nullptr, 0, 1, 1, 1, 0, 0, 1, 1, 2, 1, 0);
    panel.SetRawLogicLoop(std::make_unique<TLogicLoop>("L", &panel, 0, 1, 2), 0);
    panel.SetRawZone(0, std::make_unique<TZone>("Z", &panel, 0));
    panel.SetRawUser(0, std::make_unique<TPanelUser>("U", &panel, 0, EPanelUser_Type::puSUPER));
    panel.SetRawDelay(0, std::make_unique<TAlarmDelay>("T", &panel, 0, 60));
    panel.Languages() << "ENGLISH";
    panel.PanelLog().push_back(std::make_unique<TLogEntry>("", &panel, 0, QByteArray("\x01\x01", 2)));
    panel.SetPanelNetTypeRaw(2);
    panel.SetPanelTypeRaw(5);
    panel.SetPanelBrand(EBrand_Type::pbKRANTEL);
    panel.InitPanelId(EBrand_Type::pbKRANTEL, "0042");
    panel.SetActiveLanguage(1);
    panel.SetBatteryStbyTime_H(24);
    panel.SetBatteryAlarmTime_M(30);
    panel.SetBatterySize_Ah(17);
    panel.SetAuxStbyLoad_mA(12.5);
    panel.SetAuxAlarmLoad_mA(1900.0);

    std::string expected;
    // The brand is written as number 2, and the panel ID as the code without its mark.
    expected += R"(<panel name="P" dt="THalvecPanel" idx="0" hasOwnPsu="false" almI_uA="0" stbyI_uA="0" netType="2" )";
    expected += R"(type="5" brand="2" activeLanguage="1" panelID="0042">)";
    expected += R"(<logicLoops num="1" totPhisLoops="1"><logicloop num="0" name="L" dt="TLogicLoop" idx="0" )";
    expected += R"(maxL_m="2000"><devices max="2"/><pLoops num="1"><pLoop name="PhisicalLoop0" dt="TPhisicalLoop" )";
    expected += R"(idx="0" canBeDisabled="false" wiringMode="0" remoteLedsNum="0" remoteLedCurrent="0" wirelength="0" )";
    expected += R"(alarmPercentage="100"><Devices num="0"/></pLoop></pLoops></logicloop></logicLoops>)";
    // An empty output or battery slot is still written, as an element holding only its num.
    expected += R"(<outputs num="1"><output num="0"/></outputs>)";
    expected += R"(<zones num="1"><zone num="0" name="Z" dt="TZone" idx="0" enbld="false" wlktst="false" )";
    expected += R"(detwrn="false" prealm="false" predur="0" dricmp="false" dblknk="false" smkdly="false" wtmode="0" )";
    expected += R"(soundersOn="false"/></zones>)";
    expected += R"(<batteries num="1" stbyHours="24" alarmMins="30" capacityAh="17"><battery num="0"/></batteries>)";
    // The auxiliary loads are stored in mA but written in µA: 12.5 gives 12500 and 1900.0 gives
    // 1900000.
    expected += R"(<AuxLoad stby_uA="12500" alm_uA="1900000"/>)";
    expected += R"(<users num="1"><user num="0" name="U" dt="TPanelUser" idx="0" type="1"/></users>)";
    expected += R"(<events num="0"/><communicators num="0"/>)";
    expected += R"(<alarmDelays num="1"><delay num="0" name="T" dt="TAlarmDelay" idx="0" value="60"/></alarmDelays>)";
    // num is the language capacity (2), while only the one name added is written.
    expected += R"(<languages num="2"><language num="0" value="ENGLISH"/></languages>)";
    expected += R"(<log num="1"><entry num="0" dt="TLogEntry" idx="0"><![CDATA[)";
    // The log entry's raw bytes are written as Base64 inside CDATA.
    expected += Base64EncodeAnsi(QByteArray("\x01\x01", 2)).toStdString() + "]]></entry></log></panel>";
    EXPECT_EQ(WriteXml(panel, "panel"), expected);

    // Read back into a panel of the same model: the identity and the battery settings return.
    THalvecPanel back("", nullptr, 0, 1, 1, 1, 0, 0, 1, 1, 2, 1, 0);
    // The loop, net type and panel type are set first because reading checks them against the
    // document, as DimensionChecksInTheirOrder shows.
    back.SetRawLogicLoop(std::make_unique<TLogicLoop>("L", &back, 0, 1, 2), 0);
    back.SetPanelNetTypeRaw(2);
    back.SetPanelTypeRaw(5);
    // The placeholder ID must be replaced by the code from the document, with its brand.
    back.InitPanelId(EBrand_Type::pbKRANTEL, "XXXX");
    pugi::xml_document doc;
    back.FromXmlNode(ParseXml(doc, expected));
    EXPECT_EQ(back.name(), "P");
    EXPECT_EQ(back.PanelBrand(), EBrand_Type::pbKRANTEL);
    EXPECT_EQ(back.PanelId(), "0042");
    EXPECT_EQ(back.PanelIdVariant(), EBrand_Type::pbKRANTEL);
    EXPECT_EQ(back.ActiveLanguage(), 1);
    EXPECT_EQ(back.BatteryStbyTime_H(), 24);
    EXPECT_EQ(back.BatteryAlarmTime_M(), 30);
    EXPECT_EQ(back.BatterySize_Ah(), 17);
    EXPECT_DOUBLE_EQ(back.AuxStbyLoad_mA(), 12.5);
    EXPECT_DOUBLE_EQ(back.AuxAlarmLoad_mA(), 1900.0);
}

// Reading elements that have no attributes leaves the current values in place. The brand is the
// exception: it falls back to ZIRVANDER when its attribute is missing.
TEST(HalvecPanel, DocumentWithoutAttributesLoadsAndKeepsValues)
{
    auto panel = MakePanel();
    panel->SetPanelNetTypeRaw(3);
    panel->SetPanelTypeRaw(4);
    panel->SetPanelBrand(EBrand_Type::pbORVANEX);
    panel->InitPanelId(EBrand_Type::pbORVANEX, "1234");
    panel->SetActiveLanguage(1);
    panel->SetBatteryStbyTime_H(72);
    panel->SetAuxAlarmLoad_mA(500.0);
    pugi::xml_document doc;
    // Every section element is present but empty.
    panel->FromXmlNode(ParseXml(doc, "<panel><logicLoops/><outputs/><zones/><batteries/><AuxLoad/><users/><events/>"
                                     "<communicators/><alarmDelays/><languages/><log/></panel>"));
    EXPECT_EQ(panel->PanelBrand(), EBrand_Type::pbZIRVANDER); // an absent brand is the default one
    EXPECT_EQ(panel->PanelNetTypeRaw(), 3);
    EXPECT_EQ(panel->PanelTypeRaw(), 4);
    EXPECT_EQ(panel->PanelId(), "1234");
    EXPECT_EQ(panel->PanelIdVariant(), EBrand_Type::pbORVANEX);
    EXPECT_EQ(panel->ActiveLanguage(), 1);
    EXPECT_EQ(panel->BatteryStbyTime_H(), 72);
    EXPECT_DOUBLE_EQ(panel->AuxAlarmLoad_mA(), 500.0);
    EXPECT_EQ(panel->name(), "P");

    pugi::xml_document bare;
    // A panel element with no children is read without throwing.
    EXPECT_NO_THROW(panel->FromXmlNode(ParseXml(bare, "<panel/>")));
}

// FromXmlNode checks the document's dimensions against the panel's, and throws on the first one
// that differs. Each value below differs from the panel MakePanel builds; for example, zones "128"
// against 3.
TEST(HalvecPanel, DimensionChecksInTheirOrder)
{
    struct Case {
        const char *element; // nullptr: the panel element itself
        const char *attribute;
        const char *value;
        const char *message;
    } cases[] = {
        {nullptr, "netType", "1", "Wrong Net type for panel!"},
        {nullptr, "type", "3", "Wrong Panel Type!"},
        {"logicLoops", "num", "3", "Wrong Logical loops number for this panel!"},
        {"logicLoops", "totPhisLoops", "4", "Wrong total phisical loops number for this panel!"},
        {"outputs", "num", "6", "Wrong Outputs number for this panel!"},
        {"zones", "num", "128", "Wrong Zones number for this panel!"},
        {"batteries", "num", "1", "Wrong Batteries number for this panel!"},
        {"users", "num", "10", "Wrong users number for this panel!"},
        {"communicators", "num", "2", "Wrong Communicators number for this panel!"},
        {"alarmDelays", "num", "5", "Wrong alarm delays number for this panel!"},
        {"languages", "num", "1", "Wrong languages number for this panel!"},
    };
    // Panel type 4 is set on the writer and on every reader, so the type check passes unless a
    // case changes it.
    auto reference = MakePanel();
    reference->SetPanelTypeRaw(4);
    pugi::xml_document good;
    reference->ToXmlNode(good.append_child("panel"));
    {
        auto fresh = MakePanel();
        fresh->SetPanelTypeRaw(4);
        // The untouched document loads without error, so each later failure comes only from the
        // attributes a case changed.
        EXPECT_EQ(ErrorOf([&] { fresh->FromXmlNode(good.first_child()); }), "no error");
    }

    // Case i changes its own attribute and every later one. The expected message proves check i
    // runs before all the checks listed after it.
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each document breaks its own check and every later one: the earliest message wins.
        pugi::xml_document doc;
        doc.append_copy(good.first_child());
        for (size_t j = i; j < std::size(cases); ++j) {
            // A null element means the attribute sits on the panel element itself.
            pugi::xml_node e = cases[j].element ? doc.first_child().child(cases[j].element) : doc.first_child();
            e.attribute(cases[j].attribute).set_value(cases[j].value);
        }
        auto panel = MakePanel();
        panel->SetPanelTypeRaw(4);
        EXPECT_EQ(ErrorOf([&] { panel->FromXmlNode(doc.first_child()); }), cases[i].message);
    }
}

// The event count is not checked, and a missing num or totPhisLoops attribute skips its check.
TEST(HalvecPanel, UncheckedCountsAndMissingNumbersLoad)
{
    auto panel = MakePanel();
    pugi::xml_document doc;
    panel->ToXmlNode(doc.append_child("panel"));
    // The panel has 1 event, so 99 would fail if it were checked.
    doc.first_child().child("events").attribute("num").set_value("99");
    for (const char *e : {"logicLoops", "outputs", "zones", "batteries", "users", "communicators", "alarmDelays",
                          "languages"})
        doc.first_child().child(e).remove_attribute("num");
    doc.first_child().child("logicLoops").remove_attribute("totPhisLoops");
    auto fresh = MakePanel();
    EXPECT_EQ(ErrorOf([&] { fresh->FromXmlNode(doc.first_child()); }), "no error");
}

namespace {

// Communicators and panels that carry firmware records or internal events, as the family's do.
class TFwCommunicator : public TPanelCommunicator
{
public:
    // The constructor sizes the communicator from the two lists: one internal-event slot per
    // subtype and one firmware slot per firmware id.
    TFwCommunicator(EPanelCommunicator_Type kind, int idx, std::vector<EMcuId_Type> firmwares,
                    std::vector<uint8_t> eventSubtypes = {})
        : TPanelCommunicator("C", nullptr, idx, kind, 0, static_cast<int>(eventSubtypes.size()),
                             static_cast<int>(firmwares.size()))
    {
        for (EMcuId_Type id : firmwares) {
            // The firmware version's major number is idx + 1, so a test can tell which
            // communicator a firmware came from.
            auto fw = std::make_unique<TMcuFirmware>("fw", this, FirmwareCount(), QStringLiteral("%1.0").arg(idx + 1));
            fw->SetMcu_Id(id);
            AddFirmware(std::move(fw));
        }
        // Internal event i goes to slot i, owned by the communicator and tagged with the
        // communicator's own type.
        for (size_t i = 0; i < eventSubtypes.size(); ++i) {
            auto e = std::make_unique<TComm_Event>(1, eventSubtypes[i], "e", this);
            e->SetEvtOwner(EEventOwner_Type::evoCOMM_INTERNAL);
            e->SetCommType(kind);
            SetInternalEvent(static_cast<int>(i), std::move(e));
        }
    }
};

class TFwPanel : public THalvecPanel
{
public:
    // No loops, zones or outputs; 3 communicator slots and 1 MCU slot, which holds the main
    // controller firmware at version 9.0.
    TFwPanel() : THalvecPanel("P", nullptr, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0)
    {
        auto fw = std::make_unique<TMcuFirmware>("main", this, 0, "9.0");
        fw->SetMcu_Id(EMcuId_Type::mfMAIN_CTRL);
        AddFirmware(std::move(fw));
    }
};

} // namespace

// The panel's own firmware is searched first, then the communicators in slot order. The first
// match wins.
TEST(HalvecPanel, FirmwareOfThePanelThenOfItsCommunicators)
{
    TFwPanel panel;
    panel.SetRawCommunicator(0, std::make_unique<TFwCommunicator>(EPanelCommunicator_Type::pcPSTN, 0,
                                                                  std::vector<EMcuId_Type>{}));
    panel.SetRawCommunicator(1, std::make_unique<TFwCommunicator>(EPanelCommunicator_Type::pcPSTN, 1,
                                                                  std::vector<EMcuId_Type>{EMcuId_Type::mfPSTN}));
    panel.SetRawCommunicator(2, std::make_unique<TFwCommunicator>(
                                    EPanelCommunicator_Type::pcIP, 2,
                                    std::vector<EMcuId_Type>{EMcuId_Type::mfIP, EMcuId_Type::mfPSTN}));
    EXPECT_EQ(panel.GetRawFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().Major(), 9);
    // Communicators 1 and 2 both hold PSTN firmware, and slot 1 comes first (major 2). Slot 0
    // holds none.
    EXPECT_EQ(panel.GetRawFirmware(EMcuId_Type::mfPSTN)->Version().Major(), 2); // the first communicator that has it
    EXPECT_EQ(panel.GetRawFirmware(EMcuId_Type::mfIP)->Version().Major(), 3);
    // No firmware anywhere has this id, so the result is nullptr.
    EXPECT_EQ(panel.GetRawFirmware(EMcuId_Type::mfMFI), nullptr);
}

// Internal communicator events are matched on subtype and communicator type. When several
// communicators match, the last one in slot order wins.
TEST(HalvecPanel, CommunicatorEventOfTheLastMatchingCommunicator)
{
    TFwPanel panel;
    panel.SetRawCommunicator(0, std::make_unique<TFwCommunicator>(EPanelCommunicator_Type::pcIP, 0,
                                                                  std::vector<EMcuId_Type>{}, std::vector<uint8_t>{4, 5}));
    panel.SetRawCommunicator(1, std::make_unique<TFwCommunicator>(EPanelCommunicator_Type::pcIP, 1,
                                                                  std::vector<EMcuId_Type>{}, std::vector<uint8_t>{5}));
    panel.SetRawCommunicator(2, std::make_unique<TFwCommunicator>(EPanelCommunicator_Type::pcPSTN, 2,
                                                                  std::vector<EMcuId_Type>{}, std::vector<uint8_t>{5}));
    const auto ip = EPanelCommunicator_Type::pcIP;
    // Code 5 with IP is on communicators 0 and 1, and communicator 1 is returned. Communicator 2
    // has code 5 too but is PSTN.
    EXPECT_EQ(panel.GetEvent(EEventOwner_Type::evoCOMM_INTERNAL, 5, ip), panel.GetRawCommunicator(1)->GetRawEvent(0));
    EXPECT_EQ(panel.GetEvent(EEventOwner_Type::evoCOMM_INTERNAL, 4, ip), panel.GetRawCommunicator(0)->GetRawEvent(0));
    EXPECT_EQ(panel.GetEvent(EEventOwner_Type::evoCOMM_INTERNAL, 5, EPanelCommunicator_Type::pcPSTN),
              panel.GetRawCommunicator(2)->GetRawEvent(0));
    EXPECT_EQ(panel.GetEvent(EEventOwner_Type::evoCOMM_INTERNAL, 6, ip), nullptr);
    // The owner must match as well: a panel-owned search does not look at communicator internal
    // events.
    EXPECT_EQ(panel.GetEvent(EEventOwner_Type::evoPANEL, 5, ip), nullptr);
}

// The psu and options elements are written only when those objects are set.
TEST(HalvecPanel, PowerSupplyAndOptionsOnlyWhenFitted)
{
    auto panel = MakePanel();
    pugi::xml_document without;
    panel->ToXmlNode(without.append_child("panel"));
    // Neither object has been set yet, so neither element is written.
    EXPECT_FALSE(without.first_child().child("psu"));
    EXPECT_FALSE(without.first_child().child("options"));

    panel->SetRawPowerSupply(std::make_unique<TPowerSupply>("PSU"));
    panel->SetOptions(std::make_unique<TNamedOwned>("Options", panel.get()));
    pugi::xml_document with;
    panel->ToXmlNode(with.append_child("panel"));
    EXPECT_STREQ(with.first_child().child("psu").attribute("name").value(), "PSU");
    EXPECT_STREQ(with.first_child().child("options").attribute("name").value(), "Options");

    // The options object reads its element when there is one.
    with.first_child().child("options").attribute("name").set_value("Read back");
    // The options element is given to the options object, which takes the new name from it.
    panel->FromXmlNode(with.first_child());
    EXPECT_EQ(panel->Options()->name(), "Read back");
}
