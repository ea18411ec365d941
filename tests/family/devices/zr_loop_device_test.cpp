/*
 * Tests loop devices and their bases: the electrical values each base type sets, which subtypes
 * and zones a model accepts, and how input and output channel slots behave. They also show how a
 * device finds its panel, and how the NAC-fire and panel-settings flags spread over the output
 * channels. XML writing and reading is checked too, through attribute order, the allowed-base list
 * and detector processing. Devices come from MakeDevice, or from PlaceDevice, which puts them on a
 * TTestPanel. RoundTrip writes one device and reads the result into a second one.
 */
#include "tests/family/devices/loop_device_test_util.h"

#include <gtest/gtest.h>

namespace zrc::test {
namespace {

using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceBase_Type;
using halvec::ELoopDeviceSub_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;

// Expected standby and alarm currents in mA and AC and DC loading units for one base type.
struct SBaseCase
{
    ELoopDeviceBase_Type type;
    double stby;
    double alarm;
    double luAc;
    double luDc;
};

TEST(ZRLoopDeviceBase, TheTypeGivesTheElectricalValues)
{
    const SBaseCase cases[] = {
        {ELoopDeviceBase_Type::btNONE, 0, 0, 0, 0},          {ELoopDeviceBase_Type::btNORMAL, 0, 0, 0, 0},
        {ELoopDeviceBase_Type::btADDRESSABLE, 0, 0, 0, 0},   {ELoopDeviceBase_Type::btISOLATOR, 0.03, 0.03, 0.1, 0.5},
        {ELoopDeviceBase_Type::btRELAY, 0.2, 0.3, 0.3, 0.4}, {ELoopDeviceBase_Type::btSOUNDER, 0.22, 7.04, 0.5, 27.2},
    };
    // A standalone base with no owner reports the default name, index 0 and no MCUs.
    TZRLoopDeviceBase base(nullptr);
    EXPECT_EQ(base.name().toStdString(), "LoopDeviceBase");
    EXPECT_EQ(base.Idx(), 0);
    EXPECT_EQ(base.NUM_MCUS(), 0);
    for (const SBaseCase &c : cases) {
        // From a sounder base each time, so a value the type does not set would show.
        base.SetBaseType(ELoopDeviceBase_Type::btSOUNDER);
        // None, normal and addressable must zero all four values, which only shows because the
        // sounder set them first.
        base.SetBaseType(c.type);
        EXPECT_EQ(base.BaseType(), c.type);
        EXPECT_DOUBLE_EQ(base.StbyCurrent_mA(), c.stby) << int(c.type);
        EXPECT_DOUBLE_EQ(base.AlarmCurrent_mA(), c.alarm) << int(c.type);
        EXPECT_DOUBLE_EQ(base.LoadingUnitsAc(), c.luAc) << int(c.type);
        EXPECT_DOUBLE_EQ(base.LoadingUnitsDc(), c.luDc) << int(c.type);
    }
}

TEST(ZRLoopDevice, ADeviceWithoutBaseIgnoresTheBaseType)
{
    // A model without a base: the base type setter is a no-op, the type stays btNONE and there is
    // no base output.
    auto device = MakeDevice(ELoopDevice_Type::dtCP558);
    EXPECT_EQ(device->Base(), nullptr);
    device->SetBaseType(ELoopDeviceBase_Type::btSOUNDER);
    EXPECT_EQ(device->BaseType(), ELoopDeviceBase_Type::btNONE);
    EXPECT_EQ(device->BaseOutput(), nullptr);
}

TEST(ZRLoopDevice, ASounderBaseReadFromAFileCountsItsLoadingUnits)
{
    auto saved = MakeDevice(ELoopDevice_Type::dt533PH);
    saved->SetBaseType(ELoopDeviceBase_Type::btSOUNDER);
    auto loaded = MakeDevice(ELoopDevice_Type::dt533PH);
    // The loaded device gets the sounder's currents and loading units, not just the enum, so
    // reading a base type applies the same values SetBaseType does.
    RoundTrip(*saved, *loaded);
    ASSERT_EQ(loaded->BaseType(), ELoopDeviceBase_Type::btSOUNDER);
    EXPECT_DOUBLE_EQ(loaded->Base()->LoadingUnitsAc(), 0.5);
    EXPECT_DOUBLE_EQ(loaded->Base()->LoadingUnitsDc(), 27.2);
    EXPECT_DOUBLE_EQ(loaded->Base()->AlarmCurrent_mA(), 7.04);
}

TEST(ZRLoopDevice, DetectorDefaultsPutASounderBaseBackToNormal)
{
    auto device = MakeDevice(ELoopDevice_Type::dt533H);
    device->SetBaseType(ELoopDeviceBase_Type::btSOUNDER);
    // Defaults reset a detector's base to normal, and with it all four electrical values return to
    // zero.
    device->SetAtDefault();
    EXPECT_EQ(device->BaseType(), ELoopDeviceBase_Type::btNORMAL);
    EXPECT_DOUBLE_EQ(device->Base()->AlarmCurrent_mA(), 0.0);
    EXPECT_DOUBLE_EQ(device->Base()->StbyCurrent_mA(), 0.0);
    EXPECT_DOUBLE_EQ(device->Base()->LoadingUnitsAc(), 0.0);
    EXPECT_DOUBLE_EQ(device->Base()->LoadingUnitsDc(), 0.0);
}

TEST(ZRLoopDevice, TheSubtypeMustBeOneTheModelOffers)
{
    // The VOTA model starts at dstVOTA520R. A subtype from another model or dstNONE is rejected
    // and the previous value is kept.
    auto vota = MakeDevice(ELoopDevice_Type::dtVOTA5xx);
    EXPECT_EQ(vota->Subtype(), ELoopDeviceSub_Type::dstVOTA520R);
    vota->SetSubtype(ELoopDeviceSub_Type::dstVOTA574);
    EXPECT_EQ(vota->Subtype(), ELoopDeviceSub_Type::dstVOTA574);
    vota->SetSubtype(ELoopDeviceSub_Type::dstVOTE520R);
    EXPECT_EQ(vota->Subtype(), ELoopDeviceSub_Type::dstVOTA574);
    vota->SetSubtype(ELoopDeviceSub_Type::dstNONE);
    EXPECT_EQ(vota->Subtype(), ELoopDeviceSub_Type::dstVOTA574);

    auto detector = MakeDevice(ELoopDevice_Type::dt533PH);
    // A model that offers no subtypes rejects every subtype and stays at dstNONE.
    EXPECT_TRUE(detector->AvailableSubtypes().IsEmpty());
    detector->SetSubtype(ELoopDeviceSub_Type::dstVOTA520R);
    EXPECT_EQ(detector->Subtype(), ELoopDeviceSub_Type::dstNONE);
}

TEST(ZRLoopDevice, DevZoneIsTheFirstZone)
{
    auto detector = MakeDevice(ELoopDevice_Type::dt533PH);
    // For a detector, DevZone is the first entry of Zones().
    detector->SetDevZone(12);
    EXPECT_EQ(detector->DevZone(), 12);
    EXPECT_EQ(detector->Zones().front(), 12);

    auto sounder = MakeDevice(ELoopDevice_Type::dtVOTA5xx);
    // The sounder has no zone list, so the set is ignored and DevZone reads 0.
    sounder->SetDevZone(12);
    EXPECT_EQ(sounder->DevZone(), 0);
    EXPECT_TRUE(sounder->Zones().empty());
}

TEST(ZRLoopDevice, ChannelSlotsOutOfRange)
{
    auto device = MakeDevice(ELoopDevice_Type::dt533PH);
    // The 533PH has input slot 0 but no slot 2 and no output slot 0; negative or too-high indexes
    // give null.
    EXPECT_EQ(device->GetInputChannel(-1), nullptr);
    EXPECT_EQ(device->GetInputChannel(2), nullptr);
    EXPECT_EQ(device->GetOutputChannel(0), nullptr);
    TZRInputChannel *smoke = device->GetInputChannel(0);
    // Out-of-range writes are dropped: slot 0 keeps its channel and slot 2 stays empty.
    device->SetInputChannel(2, std::make_unique<TZRHeatInputChannel>(QStringLiteral("Extra"), device.get(), 2));
    device->SetInputChannel(-1, std::make_unique<TZRHeatInputChannel>(QStringLiteral("Extra"), device.get(), 2));
    EXPECT_EQ(device->GetInputChannel(0), smoke);
    EXPECT_EQ(device->GetInputChannel(2), nullptr);
}

TEST(ZRLoopDevice, ThePanelIsTheOwnerOfTheLogicLoop)
{
    // A device not placed on any loop has no panel.
    EXPECT_EQ(MakeDevice(ELoopDevice_Type::dt533PH)->GetPanel(), nullptr);
    TTestPanel panel(Epanel_Type::ptZR652, Epanel_Variant::pvZR652L, QStringLiteral("1.12"));
    TZRLoopDevice *device = PlaceDevice(panel, ELoopDevice_Type::dt533PH, "1.12");
    EXPECT_EQ(device->GetPanel(), &panel);
    EXPECT_EQ(device->GetPanelInfo(), &panel);

    // A panel that is not of the family answers as a panel but not as a family panel.
    halvec::THalvecPanel generic(QStringLiteral("P"), nullptr, 0, 1, 16, 0, 0, 0, 0, 0, 0, 0, 0);
    generic.SetRawLogicLoop(std::make_unique<halvec::TLogicLoop>(QStringLiteral("L"), &generic, 0, 1, 10), 0);
    auto *onGeneric = generic.GetRawLoop(0)->AddRawDevice(MakeDevice(ELoopDevice_Type::dtCP558), 0);
    // GetPanel answers for any panel that owns the loop. GetPanelInfo needs a family panel and so
    // gives null here.
    EXPECT_EQ(static_cast<TZRLoopDevice *>(onGeneric)->GetPanel(), &generic);
    EXPECT_EQ(static_cast<TZRLoopDevice *>(onGeneric)->GetPanelInfo(), nullptr);
}

TEST(ZRLoopDevice, OppoIfOnAModelThatCannotServeTheInterfaceRaises)
{
    auto device = MakeDevice(ELoopDevice_Type::dt533PH);
    try {
        // The 533PH cannot serve the opposite interface, so turning it on throws and the flag
        // stays false.
        device->SetOppoIf(true);
        FAIL() << "no error";
    } catch (const halvec::EProgramError &e) {
        EXPECT_EQ(e.message().toStdString(), "Abstract Error");
    }
    EXPECT_FALSE(device->OppoIf());
}

struct SDirtCase
{
    uint8_t level;
    float expected;
};

TEST(ZRDetectorDevice, DirtLevelPercentage)
{
    auto detector = MakeDevice(ELoopDevice_Type::dt533PH);
    auto *smokeDetector = dynamic_cast<TZRDetectorDevice *>(detector.get());
    // The expected values fit (level - 20) / 35, with 20 and below giving 0: 37 gives 17/35, 55
    // gives 1 and 90 gives 2, with no cap at 100%.
    const SDirtCase cases[] = {{0, 0.0f}, {19, 0.0f}, {20, 0.0f}, {37, 17.0f / 35.0f}, {55, 1.0f}, {90, 2.0f}};
    for (const SDirtCase &c : cases) {
        detector->RtStatus().SetDirtyLevelValue(c.level);
        EXPECT_FLOAT_EQ(smokeDetector->GetDirtyLevelPercentage(), c.expected) << int(c.level);
    }

    auto heatOnly = MakeDevice(ELoopDevice_Type::dt533H);
    // A heat-only detector reports 0 whatever dirt level is stored.
    heatOnly->RtStatus().SetDirtyLevelValue(90);
    EXPECT_FLOAT_EQ(dynamic_cast<TZRDetectorDevice &>(*heatOnly).GetDirtyLevelPercentage(), 0.0f);
}

TEST(ZRLoopDevice, NacFireWithoutPanelOutputSetsOnlyTheFlags)
{
    // The last argument builds the panel without panel outputs, so setting NAC fire has nothing to
    // copy.
    TTestPanel panel(Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, QStringLiteral("1.0"), false);
    TZRLoopDevice *device = PlaceDevice(panel, ELoopDevice_Type::dtWOK520, "1.0");
    const std::string before = DeviceXml(*device);
    device->SetSetAsNacFire(true);
    EXPECT_TRUE(device->SetAsNacFire());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(device->GetOutputChannel(i)->SetAsNacFire);
    device->SetSetAsNacFire(false);
    EXPECT_FALSE(device->SetAsNacFire());
    // After setting and clearing the flag, the device writes exactly the XML it wrote before.
    EXPECT_EQ(DeviceXml(*device), before);
}

TEST(ZRLoopDevice, NacFireCopiesTheFirstPanelOutputIntoProgrammableOutputs)
{
    TTestPanel panel(Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, QStringLiteral("1.0"));
    // Fills panel output slot 0 with a distinct value in every field, so each copied field can be
    // told apart from a default.
    TZRPanelOut *nac = panel.GetOutputBySlot(0);
    nac->zones = {5, 6, 7, 8};
    nac->triggerDevices[1] = halvec::SDeviceRef{1, 20, 0};
    nac->OptionsZone.Alarm = true;
    nac->OptionsZone.DoubleKnock = true;
    nac->OptionsPoint.Fault = true;
    nac->OptionsPanel.WalkTest = true;
    nac->OptionsNetwork()->Prealarm = true;
    nac->Silenceable = false;
    nac->LinkedDelay = 2;
    nac->Monostable = true;
    nac->PulseOnWarning = true;
    nac->UsePanelSettings = true;
    TZROutChannel *other = panel.GetOutputBySlot(1);

    auto *device = PlaceDevice<TZRIOWOK520>(panel, ELoopDevice_Type::dtWOK520, "1.0");
    device->SetOppoIf(true); // outputs 1 to 3 are no longer programmable
    device->SetSetAsNacFire(true);

    TZROutChannel *out0 = device->GetOutputChannel(0);
    EXPECT_TRUE(out0->SetAsNacFire);
    // Zones, trigger devices, every option group, silenceable, delay, monostable, pulse and panel
    // settings are all copied into output 0.
    EXPECT_EQ(out0->zones, nac->zones);
    EXPECT_EQ(out0->triggerDevices, nac->triggerDevices);
    EXPECT_TRUE(out0->OptionsZone.Alarm);
    EXPECT_TRUE(out0->OptionsZone.DoubleKnock);
    EXPECT_TRUE(out0->OptionsPoint.Fault);
    EXPECT_TRUE(out0->OptionsPanel.WalkTest);
    EXPECT_TRUE(out0->OptionsNetwork()->Prealarm);
    EXPECT_FALSE(out0->Silenceable);
    EXPECT_EQ(out0->LinkedDelay, 2);
    EXPECT_TRUE(out0->Monostable);
    EXPECT_TRUE(out0->PulseOnWarning);
    EXPECT_TRUE(out0->UsePanelSettings);
    for (int i = 1; i < 4; ++i) {
        // Outputs 1 to 3 are skipped: no flag, and their four zones stay zero.
        EXPECT_FALSE(device->GetOutputChannel(i)->SetAsNacFire);
        EXPECT_EQ(device->GetOutputChannel(i)->zones, std::vector<uint16_t>(4, 0));
    }
    // Only slot 0 is copied.
    EXPECT_FALSE(other->OptionsZone.Alarm);

    // Clearing the flag copies nothing back.
    nac->zones = {1, 1, 1, 1};
    device->SetSetAsNacFire(false);
    EXPECT_FALSE(out0->SetAsNacFire);
    // After clearing, output 0 keeps the zones it copied, not the panel's new ones.
    EXPECT_EQ(out0->zones, (std::vector<uint16_t>{5, 6, 7, 8}));
}

TEST(ZRLoopDevice, NacFireKeepsTheOutputsOwnNumberOfZones)
{
    TTestPanel panel(Epanel_Type::ptZR640, Epanel_Variant::pvNONE, QStringLiteral("1.0"));
    panel.GetOutputBySlot(0)->zones = {5, 6, 7, 8};
    TZRLoopDevice *device = PlaceDevice(panel, ELoopDevice_Type::dtWOJ520, "1.0");
    device->SetSetAsNacFire(true);
    // On the ZR640 the output keeps two zones, so only the first two panel zones are copied.
    EXPECT_EQ(device->GetOutputChannel(0)->zones, (std::vector<uint16_t>{5, 6}));
}

TEST(ZRLoopDevice, UsePanelSettingsFollowsTheFirstProgrammableSounderOutput)
{
    auto vote = MakeDevice(ELoopDevice_Type::dtVOTE5xx, Epanel_Type::ptZR674, "1.0");
    EXPECT_FALSE(vote->UsePanelSettings());
    vote->SetUsePanelSettings(true);
    EXPECT_TRUE(vote->UsePanelSettings());
    // Only output 0, the first programmable sounder output, is written; output 1 keeps false.
    EXPECT_TRUE(vote->GetOutputChannel(0)->UsePanelSettings);
    EXPECT_FALSE(vote->GetOutputChannel(1)->UsePanelSettings);

    // No sounder output: reads false, writes nothing.
    auto wok = MakeDevice(ELoopDevice_Type::dtWOK520);
    wok->SetUsePanelSettings(true);
    EXPECT_FALSE(wok->UsePanelSettings());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(wok->GetOutputChannel(i)->UsePanelSettings);
}

TEST(ZRLoopDeviceXml, CommonAttributesAndAllowedBases)
{
    auto device = MakeDevice(ELoopDevice_Type::dt533PH);
    pugi::xml_document doc;
    pugi::xml_node node = Parse(doc, DeviceXml(*device));
    EXPECT_TRUE(EndsWith(AttributeNames(node),
                         {"deviceType", "extPwrSet", "isOppoIf", "setAsOppoIf", "subType", "numWarnVer", "numAlmVer"}));
    EXPECT_EQ(node.attribute("deviceType").as_int(), int(ELoopDevice_Type::dt533PH));
    // A fresh 533PH writes 3 warning and 2 alarm verifications.
    EXPECT_EQ(node.attribute("numWarnVer").as_int(), 3);
    EXPECT_EQ(node.attribute("numAlmVer").as_int(), 2);
    std::vector<int> bases;
    for (pugi::xml_node base : node.child("allowedBases").children("base"))
        bases.push_back(base.attribute("value").as_int());
    // The 533PH lists bases 1, 2, 4 and 5, and the list is followed by the detector's processing
    // element.
    EXPECT_EQ(bases, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_TRUE(EndsWith(ChildNames(node), {"allowedBases", "processing"}));

    // Devices with no bases write no list.
    pugi::xml_document doc2;
    EXPECT_FALSE(Parse(doc2, DeviceXml(*MakeDevice(ELoopDevice_Type::dtCP558))).child("allowedBases"));
}

TEST(ZRLoopDeviceXml, ReadingTakesWhatTheFileSays)
{
    auto device = MakeDevice(ELoopDevice_Type::dt533PH);
    pugi::xml_document doc;
    // The file gives a different deviceType and subtype 9, although the 533PH offers no subtypes.
    device->FromXmlNode(Parse(doc, "<device deviceType=\"22\" extPwrSet=\"true\" isOppoIf=\"true\" setAsOppoIf=\"true\""
                                   " subType=\"9\" numWarnVer=\"7\" numAlmVer=\"8\">"
                                   "<allowedBases><base value=\"3\"/><x value=\"4\"/><base/><base value=\"1\"/>"
                                   "</allowedBases></device>"));
    // The deviceType attribute is not applied on read: the device keeps its own type.
    EXPECT_EQ(device->DeviceType(), ELoopDevice_Type::dt533PH);
    EXPECT_TRUE(device->ExtPwr());
    EXPECT_TRUE(device->isOppoIf());
    EXPECT_TRUE(device->OppoIf());
    // Subtype 9 is taken as written, without the check that SetSubtype applies.
    EXPECT_EQ(device->Subtype(), ELoopDeviceSub_Type::dst351SR);
    EXPECT_EQ(device->NumVerificheAvviso(), 7);
    EXPECT_EQ(device->NumVerificheAllarme(), 8);
    // The <x> element and the valueless <base/> add nothing; values 3 and 1 give relay and normal.
    EXPECT_EQ(device->AvailableBases(),
              (halvec::SLoopDeviceBaseSet_Type{ELoopDeviceBase_Type::btNORMAL, ELoopDeviceBase_Type::btRELAY}));
}

TEST(ZRLoopDeviceXml, WithoutAllowedBasesTheDeviceHasNone)
{
    auto device = MakeDevice(ELoopDevice_Type::dt533PH);
    pugi::xml_document doc;
    device->FromXmlNode(Parse(doc, "<device numWarnVer=\"1\"/>"));
    // A file with no allowedBases list leaves the device with no bases, replacing the model's
    // list.
    EXPECT_TRUE(device->AvailableBases().IsEmpty());
    EXPECT_EQ(device->NumVerificheAvviso(), 1);
    // numAlmVer is absent from the file and reads 2, the value a fresh 533PH has.
    EXPECT_EQ(device->NumVerificheAllarme(), 2);
}

TEST(ZRLoopDeviceXml, DetectorProcessingReadsBack)
{
    auto source = MakeDevice(ELoopDevice_Type::dt533PC);
    auto &processing = dynamic_cast<TZRDetectorDevice &>(*source).Processing();
    processing.UseZoneSettings = false;
    processing.Fast = true;
    auto target = MakeDevice(ELoopDevice_Type::dt533PC);
    // The two processing flags are moved away from their defaults, so the read-back shows they
    // were actually stored.
    RoundTrip(*source, *target);
    EXPECT_FALSE(dynamic_cast<TZRDetectorDevice &>(*target).Processing().UseZoneSettings);
    EXPECT_TRUE(dynamic_cast<TZRDetectorDevice &>(*target).Processing().Fast);
}

} // namespace
} // namespace zrc::test
