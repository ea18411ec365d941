/*
 * Tests the ZR logic loop models: which device types each one accepts, how many runs and addresses
 * it has, how currents and loading units add up per run or over the whole loop, and how it writes
 * and reads XML. Make builds a real model device through the factory. PlaceLed adds a bare
 * TLoopDevice through AddRawDevice, so the current sums depend only on the figures it sets. In the
 * calculation calls, the first argument picks a run, with -1 meaning the whole loop, and the
 * second says whether bases count.
 */
#include "tests/family/zr_test_panel.h"

#include "family/devices/zr_loop_device_factory.h"
#include "family/zr_logic_loop.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;

namespace {

std::unique_ptr<TZRLoopDevice> Make(ELoopDevice_Type type, int address, Epanel_Type panel = Epanel_Type::ptZR652)
{
    // The index passed is address - 1, so address 1 is found at Device(0), and address 5 at
    // Device(4).
    return CreateLoopDevice("Device", nullptr, address - 1, address, type, panel, halvec::TVersionNumber("1.14.15"));
}

// A generic device with only the figures the calculations read.
halvec::TLoopDevice *PlaceLed(TZRLogicLoop &loop, int address, int run, double alarm_mA, bool led = true)
{
    auto device = std::make_unique<halvec::TLoopDevice>("LED", nullptr, 0, 1, 1, 1, 1, 0);
    device->SetAddressOnLoop(static_cast<uint16_t>(address));
    device->SetAlarmCurrent_mA(alarm_mA);
    // A fixed standby of 0.1 mA makes every standby sum a plain multiple of the device count,
    // which the last check of the LED test relies on.
    device->SetStbyCurrent_mA(0.1);
    device->SetHasALed(led);
    // The device is moved into the loop on the given run, and the loop's pointer to it is
    // returned.
    return loop.AddRawDevice(std::move(device), run);
}

} // namespace

TEST(ZRLogicLoop, ModelsAcceptTheirDeviceTypes)
{
    TZR652LogicLoop zr652("Loop 1", nullptr, 0);
    std::unique_ptr<TZRLoopDevice> gew520 = Make(ELoopDevice_Type::dtGEW520, 1);
    // A refused device gives null and the caller's unique_ptr is not emptied, so the caller still
    // owns it.
    EXPECT_EQ(zr652.AddDevice(gew520, 0), nullptr);
    EXPECT_NE(gew520, nullptr) << "the caller keeps a refused device";
    std::unique_ptr<TZRLoopDevice> gew533 = Make(ELoopDevice_Type::dtGEW533, 1);
    // Run 2 is the third run, the last one a ZR652 has according to the geometry test.
    EXPECT_NE(zr652.AddDevice(gew533, 2), nullptr);
    EXPECT_EQ(zr652.Device(0)->DeviceType(), ELoopDevice_Type::dtGEW533);
    EXPECT_EQ(zr652.PhisicalLoopOfDevice(zr652.Device(0)), 2);

    TZR6x0LogicLoop zr640("Loop 1", nullptr, 0);
    EXPECT_FALSE(zr640.AvailableDeviceTypes().Contains(ELoopDevice_Type::dt533PC));
    EXPECT_FALSE(zr640.AvailableDeviceTypes().Contains(ELoopDevice_Type::dtYEB574));
    EXPECT_TRUE(zr640.AvailableDeviceTypes().Contains(ELoopDevice_Type::dtGEW520));
    EXPECT_FALSE(zr640.AvailableDeviceTypes().Contains(ELoopDevice_Type::dtVOTO520));
}

TEST(ZRLogicLoop, GeometryOfTheModels)
{
    struct Case
    {
        std::unique_ptr<TZRLogicLoop> loop;
        int runs;
        int addresses;
        int firstLength;
    };
    // Per model, the expected number of runs, the maximum address count and the default wire
    // length of run 0.
    Case cases[] = {
        {std::make_unique<TZR6x0LogicLoop>("L", nullptr, 0), 1, 250, 2000},
        {std::make_unique<TZR652LogicLoop>("L", nullptr, 0), 3, 128, 1000},
        {std::make_unique<TZR674LogicLoop>("L", nullptr, 0), 3, 250, 1000},
        {std::make_unique<TZR687LogicLoop>("L", nullptr, 0), 3, 250, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.loop->ClassName());
        EXPECT_EQ(c.loop->PHISICAL_LOOPS_NUM(), c.runs);
        EXPECT_EQ(c.loop->MAX_DEVICES_NUM(), c.addresses);
        EXPECT_TRUE(c.loop->RtLoopSts().HistoryLogActive());
        for (int p = 0; p < c.runs; ++p) {
            const halvec::TPhisicalLoop *run = c.loop->GetRawPhisicalLoop(p);
            EXPECT_FALSE(run->CanBeDisabled);
            EXPECT_EQ(run->WiringMode, halvec::EPhisicalLoopWiringMode_Type::lwmFOUR_WIRES);
            // Only the first run starts with a wire length; the other runs start at 0 m.
            EXPECT_EQ(run->WireLength_m, p == 0 ? c.firstLength : 0);
            EXPECT_EQ(run->RemoteLedCurrent_mA, 5);
        }
    }
}

TEST(ZRLogicLoop, AlarmCurrentCountsOneLedInTen)
{
    TZR652LogicLoop loop("Loop 1", nullptr, 0);
    for (int a = 1; a <= 20; ++a)
        PlaceLed(loop, a, 0, 4.0);
    // Each device adds its alarm current less 3.47 mA, and each lit LED adds 3.47 mA back, with
    // one lit for every started ten LEDs. With 20 LEDs that gives 2 lit: 20 × 0.53 + 2 × 3.47 =
    // 17.54 mA. A 21st LED makes it 3 lit.
    EXPECT_NEAR(loop.CalculateAlarmCurrent_mA(0, true), 20 * (4.0 - 3.47) + 2 * 3.47, 1e-9);
    PlaceLed(loop, 21, 0, 4.0);
    EXPECT_NEAR(loop.CalculateAlarmCurrent_mA(0, true), 21 * (4.0 - 3.47) + 3 * 3.47, 1e-9);

    // Split over two runs, the whole loop rounds its LEDs once: 21 LEDs are 3 lit, while the
    // runs of 11 and 10 count 2 and 1.
    TZR652LogicLoop split("Loop 1", nullptr, 0);
    for (int a = 1; a <= 21; ++a)
        PlaceLed(split, a, a <= 11 ? 0 : 1, 4.0);
    const double perRun = split.CalculateAlarmCurrent_mA(0, false) + split.CalculateAlarmCurrent_mA(1, false);
    EXPECT_NEAR(split.CalculateAlarmCurrent_mA(-1, false), 21 * (4.0 - 3.47) + 3 * 3.47, 1e-9);
    EXPECT_NEAR(perRun, 21 * (4.0 - 3.47) + 3 * 3.47, 1e-9);

    // Run 1 holds 10 LEDs, so 1 is lit. The 4 remote LEDs add 4 × 5 mA at the run's default
    // RemoteLedCurrent_mA: 5.3 + 3.47 + 20 = 28.77 mA.
    split.GetRawPhisicalLoop(1)->RemoteLedsNumber = 4;
    EXPECT_NEAR(split.CalculateAlarmCurrent_mA(1, false), 10 * (4.0 - 3.47) + 3.47 + 4 * 5, 1e-9);
    // Standby ignores the LEDs and the remote LEDs alike, so it is 21 × 0.1 mA.
    EXPECT_NEAR(split.CalculateStbyCurrent_mA(-1, false), 21 * 0.1, 1e-9);
}

TEST(ZRLogicLoop, RunBeyondTheLoopGivesZero)
{
    TZR652LogicLoop loop("Loop 1", nullptr, 0);
    PlaceLed(loop, 1, 0, 4.0);
    // Run 3 is past the ZR652's three runs, and every figure gives 0 instead of failing.
    EXPECT_EQ(loop.CalculateAcLoopLoadingUnits(3, true), 0.0);
    EXPECT_EQ(loop.CalculateDcLoopLoadingUnits(3, true), 0.0);
    EXPECT_EQ(loop.CalculateAlarmCurrent_mA(3, true), 0.0);
    EXPECT_EQ(loop.CalculateStbyCurrent_mA(3, true), 0.0);
}

TEST(ZRLogicLoop, BasesCountOnlyWhenAsked)
{
    TZR652LogicLoop loop("Loop 1", nullptr, 0);
    std::unique_ptr<TZRLoopDevice> detector = Make(ELoopDevice_Type::dt533PH, 1);
    TZRLoopDevice *placed = loop.AddDevice(detector, 0);
    ASSERT_NE(placed, nullptr);
    // A dt533PH needs a base, and its base's figures count only when the second argument is true.
    // The differences checked equal exactly the AC units and the standby current set on the base.
    ASSERT_TRUE(placed->needsAbase());
    ASSERT_NE(placed->RawBase(), nullptr);
    placed->RawBase()->SetLoadingUnitsAc(0.5);
    placed->RawBase()->SetStbyCurrent_mA(1.5);
    EXPECT_DOUBLE_EQ(loop.CalculateAcLoopLoadingUnits(-1, true) - loop.CalculateAcLoopLoadingUnits(-1, false), 0.5);
    EXPECT_DOUBLE_EQ(loop.CalculateStbyCurrent_mA(0, true) - loop.CalculateStbyCurrent_mA(0, false), 1.5);
}

TEST(ZRLogicLoop, XmlRoundTripOnAPanel)
{
    TTestZRPanel panel;
    TZRLogicLoop *loop = panel.LogicLoop(0);
    halvec::SLoopDeviceSet_Type types = loop->AvailableDeviceTypes();
    // The ZR351Sx is added to the allowed types first, because otherwise AddDevice would refuse
    // it, as it refuses types outside the set in the first test.
    types.Include(ELoopDevice_Type::dtZR351Sx);
    loop->SetAvailableDeviceTypes(types);
    for (auto [type, address, run] : {std::tuple{ELoopDevice_Type::dt533PH, 5, 0},
                                      std::tuple{ELoopDevice_Type::dtZR351Sx, 9, 2}}) {
        std::unique_ptr<TZRLoopDevice> device = Make(type, address);
        device->SetParent(loop);
        ASSERT_NE(loop->AddDevice(device, run), nullptr);
    }
    loop->Device(4)->setName("Hall");
    TTestZRPanel copy;
    // RoundTrip writes the loop and reads it into the loop of a second, fresh panel. Matching XML
    // then shows the devices, their names, their runs and the allowed types all came through.
    RoundTrip(*loop, *copy.LogicLoop(0));
    EXPECT_EQ(XmlOf(*copy.LogicLoop(0)), XmlOf(*loop));
    EXPECT_EQ(copy.LogicLoop(0)->Device(4)->name(), "Hall");
    EXPECT_EQ(copy.LogicLoop(0)->PhisicalLoopOfDevice(copy.LogicLoop(0)->Device(8)), 2);
    // The panel's firmware chose the newer sounder class when the device was rebuilt.
    EXPECT_STREQ(copy.LogicLoop(0)->Device(8)->ClassName(), "TZRO351Sx");
    EXPECT_EQ(copy.LogicLoop(0)->AvailableDeviceTypes(), loop->AvailableDeviceTypes());
}

TEST(ZRLogicLoop, StoredDevicesAndTypesAreChecked)
{
    TZR652LogicLoop loop("Loop 1", nullptr, 0);
    pugi::xml_document doc;
    // A type the ZR652 doesn't offer is dropped from the allowed set, as the expected set shows.
    // The device without an onPhisicalLoop attribute is not placed, while the one on run 1 at
    // address 4 is.
    loop.FromXmlNode(Parse(doc, R"(<loop><allowedDeviceTypes><dev type="1"/><dev type="60"/><dev type="8"/></allowedDeviceTypes>
        <devices><device deviceType="1" addrOnLoop="3" name="no run"/>
        <device onPhisicalLoop="1" deviceType="8" addrOnLoop="4" name="sounder"/></devices></loop>)"));
    halvec::SLoopDeviceSet_Type expected{ELoopDevice_Type::dt533PH, ELoopDevice_Type::dtGEW533};
    EXPECT_EQ(loop.AvailableDeviceTypes(), expected);
    EXPECT_EQ(loop.Device(2), nullptr);
    ASSERT_NE(loop.Device(3), nullptr);
    EXPECT_EQ(loop.Device(3)->name(), "sounder");

    TZR652LogicLoop refusing("Loop 1", nullptr, 0);
    pugi::xml_document refused;
    try {
        // The second device's type is not in the allowed set just read, so reading throws.
        refusing.FromXmlNode(Parse(refused, R"(<loop><allowedDeviceTypes><dev type="1"/></allowedDeviceTypes>
            <devices><device onPhisicalLoop="0" deviceType="1" addrOnLoop="1"/>
            <device onPhisicalLoop="0" deviceType="8" addrOnLoop="2"/></devices></loop>)"));
        ADD_FAILURE() << "no error";
    } catch (const halvec::EProgramError &e) {
        EXPECT_EQ(e.message(), "device found cannot be added to the panel");
    }
    // Reading does not roll back: the device placed before the throw stays in the loop.
    EXPECT_NE(refusing.Device(0), nullptr) << "devices read before the refusal stay";

    // An address past the loop's dimension is refused rather than indexing past it.
    TZR652LogicLoop small("Loop 1", nullptr, 0);
    pugi::xml_document beyond;
    // The ZR652 has 128 addresses, so 129 throws, and the loop is left empty.
    EXPECT_THROW(small.FromXmlNode(Parse(beyond, R"(<loop><allowedDeviceTypes><dev type="1"/></allowedDeviceTypes>
        <devices><device onPhisicalLoop="0" deviceType="1" addrOnLoop="129"/></devices></loop>)")),
                 halvec::EProgramError);
    EXPECT_EQ(small.CountDevices(), 0);
}
