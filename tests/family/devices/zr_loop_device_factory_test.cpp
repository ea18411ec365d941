/*
 * Checks the loop-device factory, which builds a device object from a type code, a panel type and
 * a firmware version, or from an XML element. The sounder test shows the panel and its firmware
 * choosing which concrete class stands behind one requested type. The type sweep shows that every
 * type value from 0 to 43 gives a device of that type or, for exactly three types, null, and that
 * values outside the enum throw. The XML test shows that typeCode with an optional typeVariant
 * picks the model, and that an element with no type at all throws.
 */
#include "family/devices/zr_loop_device_factory.h"

#include "tests/family/family_test_util.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::TVersionNumber;

TEST(ZRLoopDeviceFactory, SounderClassFollowsThePanelFirmware)
{
    struct Case
    {
        Epanel_Type panel;
        const char *version;
        const char *className;
    };
    // Only the ZR652 from 1.14 and the ZR674 get TZRO351Sx; an older ZR652, the other panels and
    // ptNONE fall back to TZROVOTA5xx.
    const Case cases[] = {
        {Epanel_Type::ptZR652, "1.13.0.0", "TZROVOTA5xx"}, {Epanel_Type::ptZR652, "1.14.0.0", "TZRO351Sx"},
        {Epanel_Type::ptZR674, "1.0.0.0", "TZRO351Sx"},    {Epanel_Type::ptZR687, "0.9", "TZROVOTA5xx"},
        {Epanel_Type::ptZR640, "9.9", "TZROVOTA5xx"},      {Epanel_Type::ptNONE, "9.9", "TZROVOTA5xx"},
    };
    for (const Case &c : cases) {
        // The version is attached to the failure message, so a wrong row can be found in the
        // table.
        auto device = CreateLoopDevice("D", nullptr, 0, 1, ELoopDevice_Type::dtZR351Sx, c.panel, TVersionNumber(c.version));
        ASSERT_NE(device, nullptr);
        EXPECT_STREQ(device->ClassName(), c.className) << c.version;
    }
}

TEST(ZRLoopDeviceFactory, EveryTypeGivesItsClassOrNothing)
{
    const TVersionNumber version("1.14.15");
    // Values 0 to 43 are all treated as real types; the expected-null set below is the only
    // exception.
    for (int v = 0; v < 44; ++v) {
        const auto type = static_cast<ELoopDevice_Type>(v);
        auto device = CreateLoopDevice("D", nullptr, 0, 1, type, Epanel_Type::ptZR652, version);
        const bool none = type == ELoopDevice_Type::dtNONE || type == ELoopDevice_Type::dtZR310P ||
                          type == ELoopDevice_Type::dtZR310PC;
        EXPECT_EQ(device == nullptr, none) << v;
        if (device) {
            // A non-null result must report the very type it was asked for, so no type is silently
            // swapped for another.
            EXPECT_EQ(device->DeviceType(), type) << v;
        }
    }
    // These values lie past the last type, so the factory throws rather than returning null.
    for (int v : {44, 48, 255}) {
        try {
            CreateLoopDevice("D", nullptr, 0, 1, static_cast<ELoopDevice_Type>(v), Epanel_Type::ptZR652, version);
            ADD_FAILURE() << v;
        } catch (const halvec::EProgramError &e) {
            EXPECT_EQ(e.message(), "Unknown device type");
        }
    }
}

TEST(ZRLoopDeviceFactory, DeviceFromItsElement)
{
    const TVersionNumber version("1.14.15");
    pugi::xml_document doc;
    // Code 10 stands for two models; without a variant the code's default one is meant.
    auto byCode = CreateLoopDeviceFromXml(Parse(doc, R"(<device typeCode="10" name="Lobby" addrOnLoop="7"/>)"),
                                          Epanel_Type::ptZR652, version);
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(byCode->name(), "Lobby");
    EXPECT_EQ(byCode->DeviceType(), ELoopDevice_Type::dt533PH);
    pugi::xml_document variant;
    EXPECT_EQ(CreateLoopDeviceFromXml(Parse(variant, R"(<device typeCode="10" typeVariant="0"/>)"),
                                      Epanel_Type::ptZR652, version)
                  ->DeviceType(),
              ELoopDevice_Type::dtZR310PH);
    EXPECT_EQ(byCode->addressOnLoop(), 7);

    pugi::xml_document none;
    // An element naming only a deviceType the factory has no class for yields null, while one with
    // no type attribute at all throws.
    EXPECT_EQ(CreateLoopDeviceFromXml(Parse(none, R"(<device deviceType="32"/>)"), Epanel_Type::ptZR652, version),
              nullptr);
    pugi::xml_document untyped;
    try {
        CreateLoopDeviceFromXml(Parse(untyped, R"(<device name="x"/>)"), Epanel_Type::ptZR652, version);
        ADD_FAILURE() << "no error";
    } catch (const halvec::EProgramError &e) {
        EXPECT_EQ(e.message(), "Device Type Code not found in xml, impossible to create new device");
    }
}
