/*
 * Tests a logic loop, which keeps its devices in two views at once. The first is a fixed array of
 * slots in which slot n holds the device at address n+1. The second is a set of physical runs,
 * each listing the devices wired on it. AddRawDevice places a device in the slot given by its own
 * address, lists it on the chosen run and frees whatever that slot held. SwapDevices exchanges
 * slots and leaves each device on its run. ExpectConsistent checks the invariant that ties both
 * views together after changes, saving and loading. Later tests cover run enable and disable,
 * device enabled state, base type and ordering by address.
 */
#include "generic_model_fixtures.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

using namespace halvec;
using namespace halvec::testing;

namespace {

// Names of the devices listed on the given run, in list order. run must be a valid run index,
// because the list pointer is dereferenced and is null past the last run.
std::vector<QString> NamesOnRun(const TLogicLoop &loop, int run)
{
    std::vector<QString> names;
    for (const TLoopDevice *d : *loop.GetRawPhisicalLoopDevices(run))
        names.push_back(d->name());
    return names;
}

// Name of the device in a zero-based slot, or an empty string for an empty slot, so the table
// tests can write "" for an empty place.
QString NameAt(const TLogicLoop &loop, int slot)
{
    const TLoopDevice *d = loop.GetRawDevice(slot);
    return d ? d->name() : QString();
}

// Every occupied slot holds a device whose index and address are those of the slot and that
// exactly one run lists; every listed device sits in a slot.
void ExpectConsistent(const TLogicLoop &loop)
{
    // Walks every slot up to the capacity, not just the listed devices, so a slot holding a device
    // that no run lists is also checked.
    for (int slot = 0; slot < loop.MAX_DEVICES_NUM(); ++slot) {
        const TLoopDevice *d = loop.GetRawDevice(slot);
        if (!d)
            continue;
        EXPECT_EQ(d->Idx(), slot) << d->name().toStdString();
        EXPECT_EQ(d->addressOnLoop(), slot + 1) << d->name().toStdString();
        // Counting over all runs, instead of stopping at the first match, also catches a device
        // listed on two runs.
        int runs = 0;
        for (int r = 0; r < loop.PHISICAL_LOOPS_NUM(); ++r)
            runs += loop.GetRawPhisicalLoop(r)->HoldsDevice(d) ? 1 : 0;
        EXPECT_EQ(runs, 1) << d->name().toStdString();
    }
    // The reverse direction: a listed device whose slot is empty or holds another device fails
    // here.
    for (int r = 0; r < loop.PHISICAL_LOOPS_NUM(); ++r)
        for (const TLoopDevice *d : *loop.GetRawPhisicalLoopDevices(r))
            EXPECT_EQ(loop.GetRawDevice(d->addressOnLoop() - 1), d);
}

} // namespace

TEST(LogicLoop, ConstructorBuildsNamedRunsAndEmptySlots)
{
    // Three runs and 128 slots, as the checks below confirm. The 2000 m wire allowance is not
    // passed in this call.
    TLogicLoop loop("L", nullptr, 1, 3, 128);
    EXPECT_EQ(loop.MAX_DEVICES_NUM(), 128);
    EXPECT_EQ(loop.PHISICAL_LOOPS_NUM(), 3);
    EXPECT_EQ(loop.MAX_WIRE_LENGTH_m(), 2000);
    EXPECT_EQ(loop.CountDevices(), 0);
    EXPECT_EQ(loop.AvailableSlots(), 128);
    for (int r = 0; r < 3; ++r) {
        const TPhisicalLoop *run = loop.GetRawPhisicalLoop(r);
        ASSERT_NE(run, nullptr);
        // Runs are named PhisicalLoop0, PhisicalLoop1, PhisicalLoop2 by index and are parented to
        // the loop. Each starts at 100 percent, cannot be disabled, and has no wiring mode.
        EXPECT_EQ(run->name(), QStringLiteral("PhisicalLoop%1").arg(r));
        EXPECT_EQ(run->Idx(), r);
        EXPECT_EQ(run->Parent(), &loop);
        EXPECT_EQ(run->AlarmPercentage, 100);
        EXPECT_FALSE(run->CanBeDisabled);
        EXPECT_EQ(run->WiringMode, EPhisicalLoopWiringMode_Type::lwNONE);
    }
    // Lookups past the last run, below zero, or past the last slot return null instead of
    // throwing.
    EXPECT_EQ(loop.GetRawPhisicalLoop(3), nullptr);
    EXPECT_EQ(loop.GetRawPhisicalLoopDevices(3), nullptr);
    EXPECT_EQ(loop.GetRawPhisicalLoop(-1), nullptr);
    EXPECT_EQ(loop.GetRawDevice(128), nullptr);
}

TEST(LogicLoop, AddPlacesDeviceBySlotAndRun)
{
    TLogicLoop loop("L", nullptr, 0, 2, 10);
    // A device with address 3 lands in slot 2. The slot comes from the device's own address, and
    // the second argument only chooses run 1.
    TLoopDevice *a = loop.AddRawDevice(MakeDevice("A", 3), 1);
    EXPECT_EQ(loop.GetRawDevice(2), a);
    EXPECT_EQ(a->Parent(), &loop);
    EXPECT_EQ(NamesOnRun(loop, 1), std::vector<QString>{"A"});
    EXPECT_TRUE(NamesOnRun(loop, 0).empty());
    EXPECT_EQ(loop.CountDevices(), 1);
    EXPECT_EQ(loop.AvailableSlots(), 9);
    // Free places are listed as zero-based slot numbers, not loop addresses: the 10 slots minus
    // slot 2.
    const std::vector<uint16_t> free = loop.GetAvailableAddressesList();
    EXPECT_EQ(free, (std::vector<uint16_t>{0, 1, 3, 4, 5, 6, 7, 8, 9}));
    ExpectConsistent(loop);
}

TEST(LogicLoop, AddAtTakenAddressFreesTheOldDevice)
{
    int freed = 0;
    TLogicLoop loop("L", nullptr, 0, 2, 10);
    // The third MakeDevice argument counts how many of these devices have been destroyed.
    loop.AddRawDevice(MakeDevice("old", 4, &freed), 0);
    // Same address 4 on the other run: the old device is freed and also taken off run 0, so run 0
    // ends empty.
    loop.AddRawDevice(MakeDevice("new", 4, &freed), 1);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(NameAt(loop, 3), "new");
    EXPECT_TRUE(NamesOnRun(loop, 0).empty());
    EXPECT_EQ(NamesOnRun(loop, 1), std::vector<QString>{"new"});
    ExpectConsistent(loop);
}

TEST(LogicLoop, AddRefusesWhatCannotBePlaced)
{
    // A null device and a bad run index share this exact message. A bad address gives a message
    // that only has to start with a fixed prefix.
    const QString nilMessage =
        "TLogicLoop.AddRawDevice device passed is nil or pl index exceeds Phisical Loops array size";
    // Address 0 would map to slot -1 and address 11 to slot 10, both outside the 10 slots.
    struct Case {
        const char *what;
        bool withDevice;
        uint16_t address;
        int run;
        bool nilMessageExpected;
    } cases[] = {
        {"no device", false, 1, 0, true},
        {"run beyond the loop", true, 1, 2, true},
        {"negative run", true, 1, -1, true},
        {"address 0", true, 0, 0, false},
        {"address beyond the capacity", true, 11, 0, false},
    };
    // A fresh loop for each case, so nothing one case leaves behind affects the next.
    for (const Case &c : cases) {
        int freed = 0;
        TLogicLoop loop("L", nullptr, 0, 2, 10);
        try {
            loop.AddRawDevice(c.withDevice ? MakeDevice("X", c.address, &freed) : nullptr, c.run);
            // Reached only if AddRawDevice returned normally, and every case here must throw.
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const EProgramError &e) {
            if (c.nilMessageExpected)
                EXPECT_EQ(e.message(), nilMessage) << c.what;
            else
                EXPECT_TRUE(e.message().startsWith("TLogicLoop.AddRawDevice device address")) << c.what;
        }
        // A refused device is still freed, so nothing leaks when AddRawDevice throws. With no
        // device there is nothing to free.
        EXPECT_EQ(freed, c.withDevice ? 1 : 0) << c.what;
        EXPECT_EQ(loop.CountDevices(), 0) << c.what;
    }
}

TEST(LogicLoop, RemoveDevice)
{
    int freed = 0;
    // TLoadingLoop is used for its PutUnlisted, which fills a slot without listing the device on
    // any run.
    TLoadingLoop loop("L", nullptr, 0, 2, 10);
    loop.AddRawDevice(MakeDevice("A", 1, &freed), 0);
    loop.AddRawDevice(MakeDevice("B", 2, &freed), 1);
    loop.PutUnlisted(MakeDevice("U", 5, &freed), 4);

    // RemoveDevice takes a zero-based slot, so 10 is one past the last of 10 slots.
    EXPECT_FALSE(loop.RemoveDevice(10)); // beyond the capacity
    EXPECT_FALSE(loop.RemoveDevice(-1));
    EXPECT_FALSE(loop.RemoveDevice(3)); // empty slot
    EXPECT_FALSE(loop.RemoveDevice(4)); // no run lists it: it stays
    EXPECT_EQ(NameAt(loop, 4), "U");
    EXPECT_EQ(freed, 0);

    // Slot 1 holds B (address 2) on run 1. Removing it frees B, empties the slot and takes B off
    // run 1, while A stays on run 0.
    EXPECT_TRUE(loop.RemoveDevice(1));
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(loop.GetRawDevice(1), nullptr);
    EXPECT_TRUE(NamesOnRun(loop, 1).empty());
    EXPECT_EQ(NamesOnRun(loop, 0), std::vector<QString>{"A"});
}

TEST(LogicLoop, DestructorFreesEveryDeviceListedOrNot)
{
    int freed = 0;
    {
        TLoadingLoop loop("L", nullptr, 0, 2, 10);
        loop.AddRawDevice(MakeDevice("A", 1, &freed), 0);
        loop.AddRawDevice(MakeDevice("B", 2, &freed), 1);
        loop.PutUnlisted(MakeDevice("U", 5, &freed), 4);
        // Replacing an unlisted device frees it as well.
        loop.AddRawDevice(MakeDevice("V", 5, &freed), 0);
        EXPECT_EQ(freed, 1);
    }
    // U was freed on replacement, and the destructor frees A, B and V: 4 in all.
    EXPECT_EQ(freed, 4);
}

TEST(LogicLoop, SwapDevicesPositions)
{
    TLogicLoop loop("L", nullptr, 0, 2, 10);
    loop.AddRawDevice(MakeDevice("A", 3), 0);
    loop.AddRawDevice(MakeDevice("B", 7), 1);

    // SwapDevices takes loop addresses, while NameAt takes slots, so at3 is slot 2. The cases run
    // in order on one loop, each starting from the state the previous one left: 3 to 5 is undone
    // by 5 to 3 before the two devices are swapped.
    struct Case {
        int from, to;
        bool result;
        const char *at3, *at7, *at5;
    } cases[] = {
        {1, 1, true, "A", "B", ""},   // same place: nothing changes
        {0, 5, false, "A", "B", ""},  // position 0
        {3, 11, false, "A", "B", ""}, // beyond the capacity
        {11, 3, false, "A", "B", ""},
        {3, 5, true, "", "B", "A"},   // into an empty slot
        {5, 3, true, "A", "B", ""},   // and back
        {3, 7, true, "B", "A", ""},   // two devices
        {7, 3, true, "A", "B", ""},
    };
    for (const Case &c : cases) {
        // A refused swap returns false and leaves all three places as they were. The consistency
        // check also runs after refused swaps.
        EXPECT_EQ(loop.SwapDevices(c.from, c.to), c.result) << c.from << "->" << c.to;
        EXPECT_EQ(NameAt(loop, 2), c.at3) << c.from << "->" << c.to;
        EXPECT_EQ(NameAt(loop, 6), c.at7) << c.from << "->" << c.to;
        EXPECT_EQ(NameAt(loop, 4), c.at5) << c.from << "->" << c.to;
        ExpectConsistent(loop);
    }
}

TEST(LogicLoop, SwapKeepsEachDeviceOnItsRun)
{
    TLogicLoop loop("L", nullptr, 0, 2, 10);
    loop.AddRawDevice(MakeDevice("A", 3), 0);
    loop.AddRawDevice(MakeDevice("B", 7), 1);
    // After swapping addresses 3 and 7, A sits in slot 6 but stays on run 0 and B stays on run 1,
    // while each device's address follows its new slot.
    ASSERT_TRUE(loop.SwapDevices(3, 7));
    EXPECT_EQ(NamesOnRun(loop, 0), std::vector<QString>{"A"});
    EXPECT_EQ(NamesOnRun(loop, 1), std::vector<QString>{"B"});
    EXPECT_EQ(loop.GetRawDevice(6)->addressOnLoop(), 7);
    EXPECT_EQ(loop.GetRawDevice(2)->addressOnLoop(), 3);
}

// The device editor swaps and then sets the moved device's address; both devices must come
// back from the file where the loop showed them.
TEST(LogicLoop, SwapSurvivesSaveAndLoad)
{
    struct Case {
        int from, to;
    } cases[] = {{3, 7}, {7, 3}, {3, 5}};
    for (const Case &c : cases) {
        TLogicLoop loop("L", nullptr, 0, 2, 10);
        loop.AddRawDevice(MakeDevice("A", 3), 0);
        loop.AddRawDevice(MakeDevice("B", 7), 1);
        // Taken before the swap: the device at from, which the swap moves to to.
        TLoopDevice *moved = loop.GetRawDevice(c.from - 1);
        ASSERT_TRUE(loop.SwapDevices(c.from, c.to));
        // The swap has already given the device this address. Setting it again, as the editor
        // does, must not move anything.
        moved->SetAddressOnLoop(static_cast<uint16_t>(c.to));

        pugi::xml_document doc;
        loop.ToXmlNode(doc.append_child("logicloop"));
        // Loaded into a TLoadingLoop of the same shape, so loading alone must rebuild both the
        // slots and the run lists from the file.
        TLoadingLoop loaded("L", nullptr, 0, 2, 10);
        loaded.FromXmlNode(doc.first_child());

        for (int slot = 0; slot < 10; ++slot)
            EXPECT_EQ(NameAt(loaded, slot), NameAt(loop, slot)) << c.from << "->" << c.to << " slot " << slot;
        EXPECT_EQ(NamesOnRun(loaded, 0), NamesOnRun(loop, 0));
        EXPECT_EQ(NamesOnRun(loaded, 1), NamesOnRun(loop, 1));
        ExpectConsistent(loaded);
    }
}

TEST(LogicLoop, ActivationPointsAndLengthsByRun)
{
    TLogicLoop loop("L", nullptr, 0, 2, 10);
    // AddRawDevice returns the placed device, so its activation points can be set in the same
    // statement.
    loop.AddRawDevice(MakeDevice("A", 1), 0)->SetNumActivationPoints(2);
    loop.AddRawDevice(MakeDevice("B", 2), 1)->SetNumActivationPoints(3);
    loop.AddRawDevice(MakeDevice("C", 3), 1)->SetNumActivationPoints(4);
    loop.GetRawPhisicalLoop(0)->WireLength_m = 700;
    loop.GetRawPhisicalLoop(1)->WireLength_m = 500;

    // -1 means all runs: 2+3+4 = 9. Run 1 holds B and C: 3+4 = 7. Run 2 does not exist and gives
    // 0.
    EXPECT_EQ(loop.CalculateActivationPointsNumber(-1), 9);
    EXPECT_EQ(loop.CalculateActivationPointsNumber(0), 2);
    EXPECT_EQ(loop.CalculateActivationPointsNumber(1), 7);
    EXPECT_EQ(loop.CalculateActivationPointsNumber(2), 0);
    // Lengths follow the same rule: -1 sums 700+500 = 1200, and a run that does not exist gives 0.
    EXPECT_EQ(loop.GetLoopLength(-1), 1200);
    EXPECT_EQ(loop.GetLoopLength(1), 500);
    EXPECT_EQ(loop.GetLoopLength(2), 0);
}

TEST(PhisicalLoop, EnableTakesWhatTheOtherRunsLeave)
{
    // The last case sums to more than a uint16_t holds. The expected 0 means the other runs' total
    // must not wrap around to a small number.
    struct Case {
        uint16_t other1, other2, expected;
    } cases[] = {
        {1000, 300, 700},
        {2000, 0, 0},
        {1500, 800, 0}, // already over the allowance: nothing, not a wrapped length
        {65535, 65535, 0},
    };
    for (const Case &c : cases) {
        TLogicLoop loop("L", nullptr, 0, 3, 10);
        loop.GetRawPhisicalLoop(0)->WireLength_m = c.other1;
        loop.GetRawPhisicalLoop(2)->WireLength_m = c.other2;
        TPhisicalLoop *run = loop.GetRawPhisicalLoop(1);
        run->WireLength_m = 123;
        // Enable sets four-wire mode and gives the run the 2000 m allowance minus the other runs'
        // lengths, ignoring its own 123 m. For example, 2000-1000-300 = 700.
        run->Enable();
        EXPECT_EQ(run->WiringMode, EPhisicalLoopWiringMode_Type::lwmFOUR_WIRES);
        EXPECT_EQ(run->WireLength_m, c.expected) << c.other1 << "+" << c.other2;
    }
}

TEST(PhisicalLoop, DisableOnlyWhenAllowed)
{
    TLogicLoop loop("L", nullptr, 0, 1, 10);
    TPhisicalLoop *run = loop.GetRawPhisicalLoop(0);
    run->WiringMode = EPhisicalLoopWiringMode_Type::lwmTWO_WIRES;
    run->WireLength_m = 400;
    run->RemoteLedsNumber = 3;
    // CanBeDisabled is false from construction, so this call changes nothing.
    run->Disable();
    EXPECT_EQ(run->WiringMode, EPhisicalLoopWiringMode_Type::lwmTWO_WIRES);
    EXPECT_EQ(run->WireLength_m, 400);
    run->CanBeDisabled = true;
    // Once it is allowed, Disable clears the wiring mode, the length and the remote LED count
    // together.
    run->Disable();
    EXPECT_EQ(run->WiringMode, EPhisicalLoopWiringMode_Type::lwNONE);
    EXPECT_EQ(run->WireLength_m, 0);
    EXPECT_EQ(run->RemoteLedsNumber, 0);
}

TEST(LoopDevice, EnabledFollowsProgrammableChannels)
{
    struct Case {
        const char *what;
        bool own;
        std::vector<bool> programmable;
        bool expectEnabled, expectFully;
    } cases[] = {
        {"no programmable channel, own on", true, {}, true, true},
        {"no programmable channel, own off", false, {}, false, false},
        {"one of two enabled", false, {true, false}, true, false},
        {"both enabled", false, {true, true}, true, true},
        {"both disabled, own on", true, {false, false}, false, false},
    };
    for (const Case &c : cases) {
        TLoopDevice dev("D", nullptr, 0, 1, 7, 0, 3, 0);
        // The last constructor argument false marks this channel as not programmable. It does not
        // count toward the device's enabled state, as the own-off case shows.
        dev.SetInputChannel(0, std::make_unique<TInputChannel>("fixed", &dev, 0, 0, false));
        dev.SetEnabled(c.own); // no programmable channel yet: sets the own flag
        for (size_t i = 0; i < c.programmable.size(); ++i) {
            auto ch = std::make_unique<TInputChannel>("in", &dev, static_cast<int32_t>(i + 1), 0, true);
            ch->SetEnabled(c.programmable[i]);
            dev.SetInputChannel(static_cast<int>(i + 1), std::move(ch));
        }
        // With programmable channels present, the own flag is ignored: enabled() means any of them
        // is enabled and fullyEnabled() means all are. With none, both follow the own flag.
        EXPECT_EQ(dev.enabled(), c.expectEnabled) << c.what;
        EXPECT_EQ(dev.fullyEnabled(), c.expectFully) << c.what;
    }
}

TEST(LoopDevice, SettingEnabledReachesProgrammableChannelsOnly)
{
    TLoopDevice dev("D", nullptr, 0, 1, 7, 0, 1, 2);
    dev.SetInputChannel(0, std::make_unique<TInputChannel>("in", &dev, 0, 0, true));
    dev.SetOutputChannel(0, std::make_unique<TOutputChannel>("out", &dev, 0, 0, 0, true));
    dev.SetOutputChannel(1, std::make_unique<TOutputChannel>("fixed", &dev, 1, 0, 0, false));
    // With programmable channels present, SetEnabled writes to each of them and not to the own
    // flag. The non-programmable output keeps its state.
    dev.SetEnabled(false);
    EXPECT_FALSE(dev.InputChannel(0)->Enabled());
    EXPECT_FALSE(dev.OutputChannel(0)->Enabled());
    EXPECT_FALSE(dev.OwnEnabledFlag());
    dev.SetEnabled(true);
    EXPECT_TRUE(dev.InputChannel(0)->Enabled());
    EXPECT_TRUE(dev.OutputChannel(0)->Enabled());
    EXPECT_FALSE(dev.OutputChannel(1)->Enabled());
    EXPECT_FALSE(dev.OwnEnabledFlag()); // the own flag is left alone
    // fullyEnabled ignores the fixed output, which stays disabled.
    EXPECT_TRUE(dev.fullyEnabled());
}

TEST(LoopDevice, BaseTypeGoesThroughTheBase)
{
    TLoopDevice dev("D", nullptr, 0, 1, 7, 0, 0, 0);
    dev.SetRawBaseType(3);
    EXPECT_EQ(dev.RawBaseType(), 0); // no base: dropped
    dev.SetRawBase(std::make_unique<TLoopDeviceBase>("base", &dev, 0));
    dev.SetRawBaseType(3);
    // The device reports its base's type, so the stored value lives in the base.
    EXPECT_EQ(dev.RawBaseType(), 3);
    EXPECT_EQ(dev.RawBase()->RawType(), 3);
}

TEST(LoopDevice, ComparerOrdersByAddress)
{
    // The second argument is the address that the comparer orders by. A and C share 5.
    TTrackedDevice a("A", 5), b("B", 9), c("C", 5);
    TLoopDeviceComparer cmp;
    // Compare returns exactly -1, 0 or 1, not just any value of the right sign.
    EXPECT_EQ(cmp.Compare(&a, &b), -1);
    EXPECT_EQ(cmp.Compare(&b, &a), 1);
    EXPECT_EQ(cmp.Compare(&a, &c), 0);
}
