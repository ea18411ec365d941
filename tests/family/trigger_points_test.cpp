#include "tests/family/panel_test_util.h"

#include "family/devices/zr_loop_device_factory.h"
#include "family/trigger_points.h"
#include "family/zr_logic_loop.h"

#include <gtest/gtest.h>

namespace zrc::test {
namespace {

using halvec::ELoopDevice_Type;
using halvec::Epanel_Variant;
using halvec::SDeviceRef;

// A ZR687-H whose outputs name devices of both logic loops as trigger points: its first programmable output
// names loop 1 address 5 and loop 2 address 5, the output module at loop 1 address 20 names
// loop 1 address 7 and loop 1 address 5.
class TriggerPoints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel = TZRStuffFactory::CreatePanel(nullptr, 0, Config(Epanel_Variant::pvZR687H, "1.3.4"));
        ASSERT_NE(panel, nullptr);
        for (int l = 0; l < 2; ++l)
            for (int address : {5, 7})
                Place(l, address, ELoopDevice_Type::dt533PH, "Detector");
        module = Place(0, 20, ELoopDevice_Type::dtNUR520, "Module");
        ASSERT_NE(module, nullptr);
        for (int i = panel->OUTPUTS_NUM() - 1; i >= 0; --i)
            if (panel->GetRawOutput(i) && panel->GetRawOutput(i)->IsProgrammable())
                panelOutput = i;
        ASSERT_GE(panelOutput, 0);
        ASSERT_GE(panel->GetRawOutput(panelOutput)->NumTriggerPoints(), 2);
        ASSERT_GE(module->OutputChannel(0)->NumTriggerPoints(), 2);
        PanelOut() = {{1, 5, 255}, {2, 5, 255}};
        ModuleOut() = {{1, 7, 1}, {1, 5, 255}};
    }

    TZRLoopDevice *Place(int loop, int address, ELoopDevice_Type type, const char *name)
    {
        TZRLogicLoop *logic = panel->LogicLoop(loop);
        std::unique_ptr<TZRLoopDevice> device =
            TZRStuffFactory::CreateLoopDevice(QString::fromLatin1(name), logic, address - 1,
                                              static_cast<uint16_t>(address), type, panel->PanelType(),
                                              halvec::TVersionNumber(QStringLiteral("1.3.4")));
        return device ? logic->AddDevice(device, 0) : nullptr;
    }

    // The first two trigger points of an output, the rest left as they are.
    struct Points
    {
        halvec::TOutputChannel *out;
        void operator=(std::vector<SDeviceRef> refs)
        {
            for (size_t i = 0; i < refs.size(); ++i)
                out->triggerDevices[i] = refs[i];
        }
        std::vector<SDeviceRef> firstTwo() const { return {out->triggerDevices[0], out->triggerDevices[1]}; }
    };
    Points PanelOut() { return {panel->GetRawOutput(panelOutput)}; }
    Points ModuleOut() { return {module->OutputChannel(0)}; }

    TPanelEnvironment environment;
    std::unique_ptr<TZRPanel> panel;
    TZRLoopDevice *module = nullptr;
    int panelOutput = -1;
};

TEST_F(TriggerPoints, SwapMovesTheReferencesOfBothDevicesOnTheirLoopOnly)
{
    TZRLoopDevice *at5 = panel->LogicLoop(0)->Device(4);
    TZRLoopDevice *at7 = panel->LogicLoop(0)->Device(6);
    ASSERT_TRUE(SwapDevicesWithTriggers(*panel, 0, 5, 7));

    EXPECT_EQ(panel->LogicLoop(0)->Device(6), at5);
    EXPECT_EQ(panel->LogicLoop(0)->Device(4), at7);
    // Each output still names the device it named, now at its new address; the channel of the
    // point and the other loop's device stay.
    EXPECT_EQ(PanelOut().firstTwo(), (std::vector<SDeviceRef>{{1, 7, 255}, {2, 5, 255}}));
    EXPECT_EQ(ModuleOut().firstTwo(), (std::vector<SDeviceRef>{{1, 5, 1}, {1, 7, 255}}));
    EXPECT_EQ(panel->GetOutputsTriggeredByThePoint({1, 7, 255}).size(), 2u);

    // A move to an empty address takes the references along, and nothing names the old one.
    ASSERT_TRUE(SwapDevicesWithTriggers(*panel, 0, 7, 30));
    EXPECT_EQ(panel->LogicLoop(0)->Device(29), at5);
    EXPECT_TRUE(panel->GetOutputsTriggeredByThePoint({1, 7, 255}).empty());
    EXPECT_EQ(PanelOut().firstTwo(), (std::vector<SDeviceRef>{{1, 30, 255}, {2, 5, 255}}));
}

TEST_F(TriggerPoints, AMoveToAnEmptyAddressMovesOnlyThePointsOfTheMovedDevice)
{
    // The panel output names the device at 5 and the empty address 30; the module names the
    // device at 7 and the empty address 40.
    PanelOut() = {{1, 5, 255}, {1, 30, 255}};
    ModuleOut() = {{1, 7, 1}, {1, 40, 254}};
    TZRLoopDevice *at5 = panel->LogicLoop(0)->Device(4);
    TZRLoopDevice *at7 = panel->LogicLoop(0)->Device(6);

    ASSERT_TRUE(SwapDevicesWithTriggers(*panel, 0, 5, 30));
    EXPECT_EQ(panel->LogicLoop(0)->Device(29), at5);
    EXPECT_EQ(PanelOut().firstTwo(), (std::vector<SDeviceRef>{{1, 30, 255}, {1, 30, 255}}));
    EXPECT_TRUE(panel->GetOutputsTriggeredByThePoint({1, 5, 255}).empty()) << "the old address is named by nothing";

    // Seen from the empty end: the device of the other position moves, and only its points.
    ASSERT_TRUE(SwapDevicesWithTriggers(*panel, 0, 40, 7));
    EXPECT_EQ(panel->LogicLoop(0)->Device(39), at7);
    EXPECT_EQ(ModuleOut().firstTwo(), (std::vector<SDeviceRef>{{1, 40, 1}, {1, 40, 254}}));
    EXPECT_TRUE(panel->GetOutputsTriggeredByThePoint({1, 7, 255}).empty());

    // Between two empty positions nothing is named anew.
    ASSERT_TRUE(SwapDevicesWithTriggers(*panel, 0, 5, 7));
    EXPECT_EQ(PanelOut().firstTwo(), (std::vector<SDeviceRef>{{1, 30, 255}, {1, 30, 255}}));
    EXPECT_EQ(ModuleOut().firstTwo(), (std::vector<SDeviceRef>{{1, 40, 1}, {1, 40, 254}}));
}

TEST_F(TriggerPoints, RefusedSwapChangesNothing)
{
    for (auto [from, to] : {std::pair{5, 0}, std::pair{0, 5}, std::pair{5, 251}}) {
        SCOPED_TRACE(testing::Message() << from << " -> " << to);
        EXPECT_FALSE(SwapDevicesWithTriggers(*panel, 0, from, to));
        EXPECT_EQ(PanelOut().firstTwo(), (std::vector<SDeviceRef>{{1, 5, 255}, {2, 5, 255}}));
        EXPECT_EQ(ModuleOut().firstTwo(), (std::vector<SDeviceRef>{{1, 7, 1}, {1, 5, 255}}));
    }
    EXPECT_FALSE(SwapDevicesWithTriggers(*panel, 9, 5, 7));
    EXPECT_EQ(SwapTriggerReferences(*panel, 1, 5, 5), 0);
}

TEST_F(TriggerPoints, RemovalEmptiesTheReferencesToTheAddress)
{
    ASSERT_TRUE(RemoveDeviceWithTriggers(*panel, 0, 4));
    EXPECT_EQ(panel->LogicLoop(0)->Device(4), nullptr);
    EXPECT_TRUE(panel->GetOutputsTriggeredByThePoint({1, 5, 255}).empty());
    EXPECT_EQ(PanelOut().firstTwo(), (std::vector<SDeviceRef>{{0, 0, 255}, {2, 5, 255}}));
    EXPECT_EQ(ModuleOut().firstTwo(), (std::vector<SDeviceRef>{{1, 7, 1}, {0, 0, 255}}));

    // A device placed later at that address is nobody's trigger point.
    Place(0, 5, ELoopDevice_Type::dtCP558, "Call point");
    EXPECT_TRUE(panel->GetOutputsTriggeredByThePoint({1, 5, 255}).empty());

    // An empty slot removes nothing and empties nothing.
    EXPECT_FALSE(RemoveDeviceWithTriggers(*panel, 0, 99));
    EXPECT_EQ(ModuleOut().firstTwo(), (std::vector<SDeviceRef>{{1, 7, 1}, {0, 0, 255}}));
}

TEST_F(TriggerPoints, RemovingTheTriggeredDeviceTakesItsOwnOutputsAlong)
{
    ASSERT_TRUE(RemoveDeviceWithTriggers(*panel, 0, 19));
    EXPECT_EQ(panel->GetOutputsTriggeredByThePoint({1, 7, 255}).size(), 0u);
    EXPECT_EQ(PanelOut().firstTwo(), (std::vector<SDeviceRef>{{1, 5, 255}, {2, 5, 255}}));
}

} // namespace
} // namespace zrc::test
