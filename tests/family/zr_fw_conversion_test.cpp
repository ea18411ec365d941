/*
 * Checks firmware-version conversion for ZR652 panels and for ZR674/ZR687 panels. It covers which
 * from/to pairs are allowed, how loop devices are re-created, dropped or kept, which settings are
 * cleared, whether round trips give back identical XML, and whether a failed conversion restores
 * the panel. TTestZRPanel supplies ZR652 panels and TLargePanel the larger types. Place builds
 * devices through the factory at the panel's current main version. PanelXml turns a whole panel
 * into text, so two states can be compared by string equality. TUnconvertibleSounder is there to
 * make a conversion fail partway through.
 */
#include "family/zr_fw_conversion.h"

#include "tests/family/zr_test_panel.h"

#include "family/devices/zr_loop_device_factory.h"
#include "family/devices/zr_sounder_models.h"

#include "platform/program_error.h"
#include "platform/xml_utils.h"

#include <gtest/gtest.h>

using namespace zrc;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;
using halvec::TVersionNumber;
using zrc::test::TTestZRPanel;

namespace {

TVersionNumber V(const char *text)
{
    // Reads the text as Latin-1, so the version literals in these tests are plain ASCII.
    return TVersionNumber(QString::fromLatin1(text));
}

QString MainVersionText(const TZRPanel &panel)
{
    return panel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)->Version().AsString();
}

std::string PanelXml(const TZRPanel &panel)
{
    // The whole panel goes through the test writer and then to text, so equal strings mean every
    // saved setting, device and zone is equal.
    pugi::xml_document doc;
    zrc::test::WritePanel(panel, doc);
    return halvec::XmlToText(doc).toStdString();
}

// The device types a model of that version accepts, as far as a conversion changes them.
void AcceptAsTheModel(TZRPanel &panel)
{
    // The device-type set is widened to match the panel's main version. A round trip then starts
    // from the set that converting back to that version produces, and the before/after XML can
    // match.
    const TVersionNumber v = panel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)->Version();
    halvec::SLoopDeviceSet_Type types = panel.LogicLoop(0)->AvailableDeviceTypes();
    // compareTo returns zero or more at or above 1.10. So 1.12.0 gains the three VOTO types only,
    // while 1.13.2 also gains the numeric range 36 to 43 inclusive.
    if (v.compareTo(V("1.10")) >= 0)
        for (ELoopDevice_Type t : {ELoopDevice_Type::dtVOTO520, ELoopDevice_Type::dtVOTO589, ELoopDevice_Type::dtVOTO9k})
            types.Include(t);
    if (v.compareTo(V("1.13")) >= 0)
        for (int t = 36; t <= 43; ++t)
            types.Include(static_cast<ELoopDevice_Type>(t));
    // The widened set is written back to loop 0, the only loop these panels use.
    panel.LogicLoop(0)->SetAvailableDeviceTypes(types);
}

TZRLoopDevice *Place(TZRPanel &panel, int slot, ELoopDevice_Type type, int run = 0)
{
    // The name is "Device N" with N = slot + 1, and slot + 1 is also the second number passed. The
    // factory is given the panel type and main version, so it picks the device class that belongs
    // to that version.
    std::unique_ptr<TZRLoopDevice> device =
        CreateLoopDevice(QStringLiteral("Device %1").arg(slot + 1), panel.LogicLoop(0), slot, slot + 1, type,
                         panel.PanelType(), panel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)->Version());
    // EXPECT rather than ASSERT, because this helper returns a pointer and gtest's fatal
    // assertions can only be used in void functions.
    EXPECT_TRUE(device);
    // run is handed to AddRawDevice, and the tests read it back through PhisicalLoopOfDevice.
    return static_cast<TZRLoopDevice *>(panel.LogicLoop(0)->AddRawDevice(std::move(device), run));
}

// A sounder-beacon whose XML names a type the factory makes no device of: converting it fails.
class TUnconvertibleSounder : public TZROVOTE5xx
{
public:
    using TZROVOTE5xx::TZROVOTE5xx;
    // The base class writes the whole node first, and only deviceType is then overwritten. In
    // pugixml, set_value on a missing attribute does nothing, so this relies on the base having
    // written deviceType.
    void ToXmlNode(pugi::xml_node dest) const override
    {
        TZROVOTE5xx::ToXmlNode(dest);
        dest.attribute("deviceType").set_value(static_cast<int>(ELoopDevice_Type::dtZR310P));
    }
};

// A ZR674 or ZR687 with its zones, as far as the conversion needs it.
class TLargePanel : public TZRPanel
{
public:
    // The panel type comes from the caller and the variant is kept separately, so a test can pair
    // a ZR687 type with a ZR674 variant. zones sets both the count passed to TZRPanel and the
    // number of zone objects made below.
    TLargePanel(Epanel_Type type, Epanel_Variant variant, const char *version, uint16_t zones)
        : TZRPanel(QStringLiteral("Large"), nullptr, 0, type, halvec::EpanelNet_Type::pntMASTER, 1, zones, 0, 0, 1, 0,
                   0, 1, 0, 0, 0, 0, 0, 0),
          FVariant(variant)
    {
        // The main controller firmware carries the starting version that every conversion check
        // reads.
        AddFirmware(std::make_unique<TZRMcuFirmware>(QStringLiteral("MAIN_CONTROLLER"), this, 0,
                                                     halvec::EMcuId_Type::mfMAIN_CTRL, QString::fromLatin1(version)));
        // A single ZR674 logic loop is placed at index 0.
        SetRawLogicLoop(std::make_unique<TZR674LogicLoop>(QStringLiteral("Loop 1"), this, 0), 0);
        // Starting zones are named "Zone N", while zones the conversion creates get their labels
        // from the mapper. That difference lets the tests tell new zones from kept ones.
        for (int z = 0; z < zones; ++z)
            SetRawZone(z, std::make_unique<TZRZone>(QStringLiteral("Zone %1").arg(z + 1), this, z));
        test::UseShippedPanelTexts();
        // The mapper's configuration element uses the fixed version "1.3.4" whatever the panel
        // starts at; an element with an empty version would throw.
        auto mapper = std::make_unique<TZrDataDefaultMapper>(QStringLiteral("ENGLISH"),
                                                             TZRPanelConfigurationElement(variant, "1.3.4"));
        // With the number appended, a new zone z is labelled "Zona z+1", for example "Zona 256"
        // for index 255.
        mapper->ZoneDefaultLabel = QStringLiteral("Zona");
        mapper->AddZoneNumberToLabel = true;
        SetDataMapper(std::move(mapper));
    }

    // TZRPanel is given only a type, so the variant comes from this override.
    halvec::Epanel_Variant PanelVariant() const override { return FVariant; }
    // The log hooks are stubbed because no test here decodes log entries.
    bool DecodeLogEvent(const halvec::TLogEntry *, TLogEventTexts &) const override { return false; }
    bool IsClearLogEvent(const halvec::TLogEntry *) const override { return false; }

private:
    Epanel_Variant FVariant;
};

} // namespace

TEST(FwConversion, ZR652PairsThatMayBeConverted)
{
    struct Case
    {
        Epanel_Variant variant;
        const char *from;
        const char *to;
        bool allowed;
    };
    // Some pairs are refused: converting a version to itself, every pair that starts or ends at
    // "1.14.10", 1.0.3 to 1.0.0, 1.13.0 to 1.11.0, and any UL variant. Going down is often
    // allowed, for example 1.14.15 to 1.0.0.
    const std::vector<Case> cases = {
        {Epanel_Variant::pvZR652L, "1.0.0", "1.10.2", true},
        {Epanel_Variant::pvZR652L, "1.0.0", "1.14.15", true},
        {Epanel_Variant::pvZR652H, "1.0.3", "1.0.0", false},
        {Epanel_Variant::pvZR652H, "1.10.1", "1.0.0", true},
        {Epanel_Variant::pvZR652H, "1.12.0", "1.13.0", true},
        {Epanel_Variant::pvZR652H, "1.13.0", "1.12.4", true},
        {Epanel_Variant::pvZR652H, "1.13.0", "1.11.0", false},
        {Epanel_Variant::pvZR652H, "1.14.0", "1.14.5", true},
        {Epanel_Variant::pvZR652H, "1.14.0", "1.14.15", true},
        {Epanel_Variant::pvZR652H, "1.14.0", "1.14.10", false},
        {Epanel_Variant::pvZR652H, "1.14.5", "1.14.0", true},
        {Epanel_Variant::pvZR652H, "1.14.15", "1.0.0", true},
        {Epanel_Variant::pvZR652H, "1.14.15", "1.14.15", false},
        {Epanel_Variant::pvZR652H, "1.14.10", "1.13.0", false},
        {Epanel_Variant::pvZR652H, "1.14.10", "1.14.15", false},
        {Epanel_Variant::pvZR652UL, "1.0.0", "1.10.0", false},
        {Epanel_Variant::pvZR652UL, "1.14.15", "1.14.0", false},
    };
    for (const Case &c : cases) {
        // Each case builds a fresh panel at its from-version, so the cases do not affect one
        // another.
        TTestZRPanel panel(c.variant, QString::fromLatin1(c.from));
        EXPECT_EQ(CanConvertZR652ToFwVersion(panel, V(c.to)), c.allowed) << c.from << " -> " << c.to;
    }
}

TEST(FwConversion, ZR652FromTheFirstToTheLastVersion)
{
    TTestZRPanel panel(Epanel_Variant::pvZR652L, QStringLiteral("1.0.0"));
    // A single call spans every version from the first to the last.
    ConvertZR652ToFwVersion(panel, V("1.14.15"));
    const halvec::SLoopDeviceSet_Type &accepted = panel.LogicLoop(0)->AvailableDeviceTypes();
    for (ELoopDevice_Type t : {ELoopDevice_Type::dtVOTO520, ELoopDevice_Type::dtVOTO589, ELoopDevice_Type::dtVOTO9k})
        EXPECT_TRUE(accepted.Contains(t)) << int(t);
    for (int t = 36; t <= 43; ++t)
        EXPECT_TRUE(accepted.Contains(static_cast<ELoopDevice_Type>(t))) << t;
    // After this full upgrade, MonostableOutputsDuration is 3 and TimedWarningDuration is 5.
    EXPECT_EQ(panel.Options()->MonostableOutputsDuration, 3);
    EXPECT_EQ(panel.Options()->TimedWarningDuration, 5);
    EXPECT_EQ(MainVersionText(panel), QStringLiteral("1.14.15.0"));
}

TEST(FwConversion, ZR652SounderBeaconRecreatedWithItsBeaconFollowingTheSounder)
{
    TTestZRPanel panel(Epanel_Variant::pvZR652H, QStringLiteral("1.0.0"));
    // A sounder of the 1.0 class goes to slot 6 on run 2; the run is checked again after the
    // device is re-created.
    TZRLoopDevice *old = Place(panel, 6, ELoopDevice_Type::dtVOTE5xx, 2);
    // The 1.0 class has the sounder only; the 1.10 one adds the beacon.
    TZROutChannel *sounder = old->GetOutputChannel(0);
    ASSERT_TRUE(sounder);
    // Each setting given to the sounder channel here is checked later on the beacon channel, which
    // shows the beacon copies its sounder.
    sounder->zones[0] = 4;
    sounder->zones[1] = 9;
    sounder->triggerDevices[0] = halvec::SDeviceRef{1, 3, 0};
    sounder->Silenceable = false;
    sounder->LinkedDelay = 2;
    sounder->OptionsZone.DoubleKnock = true;
    old->setName(QStringLiteral("Stairs"));

    ConvertZR652ToFwVersion(panel, V("1.10.0"));
    auto *device = panel.LogicLoop(0)->Device(6);
    ASSERT_TRUE(device);
    // The object is new, yet its name and run carry over from the old device.
    EXPECT_NE(device, old) << "the device is made anew";
    EXPECT_EQ(device->name(), QStringLiteral("Stairs"));
    EXPECT_EQ(panel.LogicLoop(0)->PhisicalLoopOfDevice(device), 2);
    const TZROutChannel *s = device->GetOutputChannel(0);
    const TZROutChannel *b = device->GetOutputChannel(1);
    ASSERT_TRUE(s && b);
    EXPECT_EQ(s->zones[0], 4);
    // Zones the sounder also has match it, and any extra beacon zones are 0. With a 2-zone sounder
    // and a 4-zone beacon, indices 2 and 3 would be 0.
    for (int z = 0; z < b->NumZones(); ++z)
        EXPECT_EQ(b->zones[size_t(z)], z < s->NumZones() ? s->zones[size_t(z)] : 0) << z;
    EXPECT_EQ(b->triggerDevices, s->triggerDevices);
    EXPECT_FALSE(b->Silenceable);
    EXPECT_EQ(b->LinkedDelay, 2);
    EXPECT_TRUE(b->OptionsZone.DoubleKnock);
    EXPECT_EQ(MainVersionText(panel), QStringLiteral("1.10.0.0"));
}

TEST(FwConversion, ZR652NewerSoundersGoBackToTheOlderClassesThenAway)
{
    TTestZRPanel panel(Epanel_Variant::pvZR652H, QStringLiteral("1.14.0"));
    Place(panel, 1, ELoopDevice_Type::dtZR351Sx);
    Place(panel, 2, ELoopDevice_Type::dtZR351AVB);
    Place(panel, 3, ELoopDevice_Type::dtZR355AVR);
    Place(panel, 4, ELoopDevice_Type::dt533PH);
    // At 1.14 the factory makes the ZR351Sx class; after 1.13 the same slot holds the older
    // VOTA5xx class.
    ASSERT_TRUE(dynamic_cast<TZRO351Sx *>(panel.LogicLoop(0)->Device(1)));

    ConvertZR652ToFwVersion(panel, V("1.13.0"));
    EXPECT_TRUE(dynamic_cast<TZROVOTA5xx *>(panel.LogicLoop(0)->Device(1)));
    EXPECT_TRUE(panel.LogicLoop(0)->Device(2)) << "1.13 still knows the types 40 to 43";

    // From 1.13 to 1.12 the devices in slots 2 and 3 are removed, slots 1 and 4 are kept, and
    // ZR351AVB is no longer an available type.
    ConvertZR652ToFwVersion(panel, V("1.12.0"));
    EXPECT_TRUE(panel.LogicLoop(0)->Device(1));
    EXPECT_FALSE(panel.LogicLoop(0)->Device(2));
    EXPECT_FALSE(panel.LogicLoop(0)->Device(3));
    EXPECT_TRUE(panel.LogicLoop(0)->Device(4));
    EXPECT_FALSE(panel.LogicLoop(0)->AvailableDeviceTypes().Contains(ELoopDevice_Type::dtZR351AVB));
}

TEST(FwConversion, ZR652SettingsThatAnOlderVersionLacksAreCleared)
{
    TTestZRPanel panel(Epanel_Variant::pvZR652H, QStringLiteral("1.12.0"));
    TZRLoopDevice *module = Place(panel, 0, ELoopDevice_Type::dtNUK520);
    TZRLoopDevice *detector = Place(panel, 1, ELoopDevice_Type::dt533PH);
    panel.Options()->ScreenSaverDisabled = true;
    panel.Options()->MonostableOutputsDuration = 7;
    panel.Zone(3)->SoundersOn = true;
    panel.Output(1)->Monostable = true;
    panel.Output(0)->Monostable = true;
    // ASSERT so that the next line never dereferences a null processing object.
    ASSERT_TRUE(module->GetInputChannel(0)->Processing());
    module->GetInputChannel(0)->Processing()->Fast = true;
    // A detector may have no base output, so the base is only checked when one exists.
    TZRDeviceBaseOut *base = detector->BaseOutput();

    ConvertZR652ToFwVersion(panel, V("1.10.0"));
    EXPECT_FALSE(panel.Options()->ScreenSaverDisabled);
    EXPECT_EQ(panel.Options()->MonostableOutputsDuration, 0);
    EXPECT_FALSE(panel.Zone(3)->SoundersOn);
    EXPECT_FALSE(panel.Output(1)->Monostable);
    // Output 0 is exempt from the clearing that removes Monostable from output 1.
    EXPECT_TRUE(panel.Output(0)->Monostable) << "the first panel output keeps its setting";
    EXPECT_FALSE(module->GetInputChannel(0)->Processing()->Fast);
    if (base) {
        EXPECT_TRUE(base->Enabled());
    }
}

TEST(FwConversion, ZR652RoundTripsThatLoseNothing)
{
    struct Case
    {
        const char *from;
        const char *via;
    };
    // Each case goes from a version to a newer one and back, and the XML must come out as it was
    // before.
    for (const Case &c : {Case{"1.12.0", "1.13.0"}, Case{"1.14.0", "1.14.15"}, Case{"1.13.2", "1.14.5"}}) {
        TTestZRPanel panel(Epanel_Variant::pvZR652H, QString::fromLatin1(c.from));
        // The device set must be widened before the snapshot; otherwise converting back alone
        // would change the available types in the XML.
        AcceptAsTheModel(panel);
        Place(panel, 0, ELoopDevice_Type::dtNUK520);
        Place(panel, 5, ELoopDevice_Type::dt533PH, 1);
        panel.Options()->MonostableOutputsDuration = 4;
        const std::string before = PanelXml(panel);
        // ASSERT so that a refused pair ends the case before any conversion runs.
        ASSERT_TRUE(CanConvertZR652ToFwVersion(panel, V(c.via))) << c.via;
        ConvertZR652ToFwVersion(panel, V(c.via));
        ASSERT_TRUE(CanConvertZR652ToFwVersion(panel, V(c.from))) << c.from;
        ConvertZR652ToFwVersion(panel, V(c.from));
        EXPECT_EQ(PanelXml(panel), before) << c.from << " -> " << c.via << " -> " << c.from;
    }
}

TEST(FwConversion, ZR652ConversionThatFailsLeavesThePanelAsItWas)
{
    TTestZRPanel panel(Epanel_Variant::pvZR652H, QStringLiteral("1.14.15"));
    TZRLoopDevice *newer = Place(panel, 1, ELoopDevice_Type::dtZR351Sx);
    TZRLoopDevice *newest = Place(panel, 2, ELoopDevice_Type::dtZR351AVB, 1);
    // The broken device sits at slot 9, with 10 as its second number, on run 2, built for ZR652 at
    // 1.14.15 like the rest of the panel.
    auto broken = std::make_unique<TUnconvertibleSounder>(QStringLiteral("Broken"), panel.LogicLoop(0), 9, 10,
                                                          Epanel_Type::ptZR652, V("1.14.15"));
    // Defaults are set before the device is added, so its XML matches a normally built device
    // except for deviceType.
    broken->SetAtDefault();
    panel.LogicLoop(0)->AddRawDevice(std::move(broken), 2);
    panel.Options()->ScreenSaverDisabled = true;
    panel.Zone(0)->SoundersOn = true;
    const std::string before = PanelXml(panel);

    // 1.14.15 to 1.0 re-creates the newer sounders, drops types 40 to 43 and clears the 1.12
    // settings before it reaches the sounder-beacon it cannot convert.
    EXPECT_THROW(ConvertZR652ToFwVersion(panel, V("1.0.0")), halvec::EProgramError);
    // The failed conversion leaves no partial change behind, down to the XML text.
    EXPECT_EQ(PanelXml(panel), before);
    // The original objects are restored, not copies that write the same XML.
    EXPECT_EQ(panel.LogicLoop(0)->Device(1), newer) << "the very objects are back";
    EXPECT_EQ(panel.LogicLoop(0)->Device(2), newest);
    EXPECT_EQ(panel.LogicLoop(0)->PhisicalLoopOfDevice(newest), 1);
    EXPECT_EQ(MainVersionText(panel), QStringLiteral("1.14.15.0"));
    EXPECT_TRUE(panel.Options()->ScreenSaverDisabled);
}

TEST(FwConversion, ZR674AndZR687PairsThatMayBeConverted)
{
    struct Case
    {
        Epanel_Type type;
        Epanel_Variant variant;
        const char *from;
        const char *to;
        bool allowed;
    };
    // Refused pairs are those that touch 1.3.2, the UL variants, and a ZR687 given a ZR674
    // variant; 1.3.0 to 1.3.4 is allowed in both directions.
    const std::vector<Case> cases = {
        {Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, "1.1.5", "1.3.4", true},
        {Epanel_Type::ptZR674, Epanel_Variant::pvZR674L, "1.2.0", "1.1.0", true},
        {Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, "1.3.0", "1.3.4", true},
        {Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, "1.3.4", "1.3.0", true},
        {Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, "1.3.2", "1.1.0", false},
        {Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, "1.3.0", "1.3.2", false},
        {Epanel_Type::ptZR674, Epanel_Variant::pvZR674UL, "1.1.0", "1.2.0", false},
        {Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, "1.3.0", "1.2.0", true},
        {Epanel_Type::ptZR687, Epanel_Variant::pvZR687UL, "1.3.0", "1.2.0", false},
        {Epanel_Type::ptZR687, Epanel_Variant::pvZR674H, "1.3.0", "1.2.0", false},
    };
    for (const Case &c : cases) {
        // Each case starts with 128 zones.
        TLargePanel panel(c.type, c.variant, c.from, 128);
        EXPECT_EQ(CanConvertZR674ToFwVersion(panel, V(c.to)), c.allowed) << c.from << " -> " << c.to;
    }
}

TEST(FwConversion, ZR674AndZR687ZonesFollowTheirNumber)
{
    TLargePanel zr674(Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, "1.1.5", 32);
    zr674.Zone(0)->SoundersOn = true;
    // Going from 1.1.5 to 1.3.4 takes the ZR674 from 32 to 128 zones. Every zone comes back
    // enabled, with the mapper label and SoundersOn cleared, including zone 0 where it had been
    // set. That shows the zones are built anew.
    ConvertZR674ToFwVersion(zr674, V("1.3.4"));
    ASSERT_EQ(zr674.ZONES_NUM(), 128);
    for (int z = 0; z < 128; ++z) {
        ASSERT_TRUE(zr674.Zone(z)) << z;
        EXPECT_EQ(zr674.Zone(z)->name(), QStringLiteral("Zona %1").arg(z + 1));
        EXPECT_TRUE(zr674.Zone(z)->enabled());
        EXPECT_FALSE(zr674.Zone(z)->SoundersOn);
    }
    EXPECT_EQ(MainVersionText(zr674), QStringLiteral("1.3.4.0"));
    ConvertZR674ToFwVersion(zr674, V("1.1.0"));
    // Going back to 1.1.0 gives 32 zones, so index 32 has no zone.
    EXPECT_EQ(zr674.ZONES_NUM(), 32);
    EXPECT_FALSE(zr674.Zone(32));

    TLargePanel zr687(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, "1.1.0", 32);
    // A ZR687 going from 1.1.0 to 1.2.0 reaches 256 zones, the last one labelled "Zona 256".
    ConvertZR674ToFwVersion(zr687, V("1.2.0"));
    EXPECT_EQ(zr687.ZONES_NUM(), 256);
    EXPECT_EQ(zr687.Zone(255)->name(), QStringLiteral("Zona 256"));
}

TEST(FwConversion, ZR687KeepsItsZonesWhenTheirNumberStays)
{
    TLargePanel panel(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, "1.3.0", 256);
    panel.Zone(7)->setName(QStringLiteral("Boiler room"));
    panel.Zone(7)->SoundersOn = true;
    const TZRZone *zone = panel.Zone(7);
    const std::string before = PanelXml(panel);
    // The zone count stays at 256, and the same zone objects are kept with their name and
    // SoundersOn.
    ConvertZR674ToFwVersion(panel, V("1.3.4"));
    EXPECT_EQ(panel.ZONES_NUM(), 256);
    EXPECT_EQ(panel.Zone(7), zone);
    EXPECT_EQ(panel.Zone(7)->name(), QStringLiteral("Boiler room"));
    EXPECT_TRUE(panel.Zone(7)->SoundersOn);
    ConvertZR674ToFwVersion(panel, V("1.3.0"));
    EXPECT_EQ(PanelXml(panel), before) << "01.03.00 -> 01.03.04 -> 01.03.00 gives the panel back";
}
