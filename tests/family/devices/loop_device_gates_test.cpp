#include "tests/family/devices/loop_device_test_util.h"

#include "family/devices/loop_device_gates.h"

#include <gtest/gtest.h>

namespace zrc::test {
namespace {

using halvec::Epanel_Type;
using halvec::Epanel_Variant;
using halvec::TVersionNumber;

// rule1 is the expected PanelDrivesSeparateBeacon result, and rule2 that of
// PanelDrivesSeparateVotoBeacon.
struct SOutputsCase
{
    Epanel_Type panelType;
    const char *version;
    bool rule1;
    bool rule2;
};

TEST(LoopDeviceGates, SeparateBeaconOutputsByPanelTypeAndVersion)
{
    // ZR652 needs 1.10 and ZR687 needs 1.0 for both outputs. A ZR674 drives the VOTO beacon even
    // at 0.99 and the other output from 1.0. ZR640, NONE and RESERVED drive neither.
    const SOutputsCase cases[] = {
        {Epanel_Type::ptZR640, "9.99", false, false},   {Epanel_Type::ptNONE, "1.10", false, false},
        {Epanel_Type::ptRESERVED, "1.10", false, false}, {Epanel_Type::ptZR652, "1.9.99", false, false},
        {Epanel_Type::ptZR652, "1.09", false, false},   {Epanel_Type::ptZR652, "1.10", true, true},
        {Epanel_Type::ptZR652, "1.10.0.1", true, true}, {Epanel_Type::ptZR652, "2.0", true, true},
        {Epanel_Type::ptZR674, "0.99", false, true},    {Epanel_Type::ptZR674, "1.0", true, true},
        {Epanel_Type::ptZR687, "0.99.9", false, false}, {Epanel_Type::ptZR687, "1.0", true, true},
    };
    for (const SOutputsCase &c : cases) {
        const TVersionNumber version(QString::fromLatin1(c.version));
        EXPECT_EQ(PanelDrivesSeparateBeacon(c.panelType, version), c.rule1) << int(c.panelType) << " " << c.version;
        EXPECT_EQ(PanelDrivesSeparateVotoBeacon(c.panelType, version), c.rule2) << int(c.panelType) << " " << c.version;
    }
}

struct SSoundCase
{
    Epanel_Variant variant;
    const char *mainFirmware;
    bool expected;
};

TEST(LoopDeviceGates, PanelSoundSettingsByVariantAndMainFirmware)
{
    // ZR652 L and H need 1.12, while ZR674 L and H and ZR687 L need 1.0. UL variants and the ZR643
    // never supply sound settings at any version here.
    const SSoundCase cases[] = {
        {Epanel_Variant::pvZR652L, "1.11.99", false}, {Epanel_Variant::pvZR652L, "1.12", true},
        {Epanel_Variant::pvZR652H, "1.11", false},    {Epanel_Variant::pvZR652H, "1.12.0.1", true},
        {Epanel_Variant::pvZR652UL, "9.0", false},    {Epanel_Variant::pvZR674L, "0.99", false},
        {Epanel_Variant::pvZR674L, "1.0", true},      {Epanel_Variant::pvZR674H, "1.0", true},
        {Epanel_Variant::pvZR674UL, "2.0", false},    {Epanel_Variant::pvZR687L, "1.0", true},
        {Epanel_Variant::pvZR687H, "0.9", false},     {Epanel_Variant::pvZR687UL, "5.0", false},
        {Epanel_Variant::pvZR643, "5.0", false},
    };
    for (const SSoundCase &c : cases) {
        // Every panel here is typed ZR652, yet a ZR674 L passes at 1.0, so the result follows the
        // variant, not the panel type.
        TTestPanel panel(Epanel_Type::ptZR652, c.variant, QString::fromLatin1(c.mainFirmware));
        EXPECT_EQ(PanelSuppliesSoundSettings(panel), c.expected) << int(c.variant) << " " << c.mainFirmware;
    }
}

TEST(LoopDeviceGates, NoSoundSettingsWithoutVariantOrMainFirmware)
{
    TTestPanel zr640(Epanel_Type::ptZR640, Epanel_Variant::pvNONE, QStringLiteral("9.0"));
    EXPECT_FALSE(PanelSuppliesSoundSettings(zr640));
    TTestPanel noFirmware(Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, QString());
    // An empty main firmware string fails even for a variant that passes at 1.0.
    EXPECT_FALSE(PanelSuppliesSoundSettings(noFirmware));
}

TEST(LoopDeviceGates, ModuleOutputZonesByPanelType)
{
    // ZR640 and NONE give two output zones; the ZR652, ZR674 and ZR687 give four.
    EXPECT_EQ(ModuleOutputZones(Epanel_Type::ptZR640), 2);
    EXPECT_EQ(ModuleOutputZones(Epanel_Type::ptNONE), 2);
    EXPECT_EQ(ModuleOutputZones(Epanel_Type::ptZR652), 4);
    EXPECT_EQ(ModuleOutputZones(Epanel_Type::ptZR674), 4);
    EXPECT_EQ(ModuleOutputZones(Epanel_Type::ptZR687), 4);
}

} // namespace
} // namespace zrc::test
