/*
 * Builds each sounder and beacon model as an output module and checks what a new device has:
 * output channels by panel type and firmware, bases, subtypes, tones, volume tables, default
 * sounds, the panel-settings flag, and XML writing and reading. Devices come from MakeDevice, or
 * from PlaceDevice on a TTestPanel, both from the shared test header. Every case builds a fresh
 * device, so no state passes between cases. The only exception is the country: the default tone
 * follows the TCountryScope alive when a device is made.
 */
#include "tests/family/devices/loop_device_test_util.h"

#include <gtest/gtest.h>

namespace zrc::test {
namespace {

using halvec::ECantaraTone_Type;
using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceBase_Type;
using halvec::ELoopDeviceSub_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;

// Defaults to panel ptZR652 at firmware 1.12. The dynamic_cast gives null for a model that is not
// a TZROutModDevice, so callers must only pass output models.
std::unique_ptr<TZROutModDevice> MakeSounder(ELoopDevice_Type type, Epanel_Type panel = Epanel_Type::ptZR652,
                                             const char *version = "1.12")
{
    std::unique_ptr<TZRLoopDevice> device = MakeDevice(type, panel, version);
    return std::unique_ptr<TZROutModDevice>(dynamic_cast<TZROutModDevice *>(device.release()));
}

// One expected output layout for a model on a given panel and firmware.
struct SOutputCase
{
    ELoopDevice_Type type;
    Epanel_Type panel;
    const char *version;
    // Name and role ('S' sounder, 'B' beacon, 'X' both) of each output, and its kind.
    std::vector<std::string> names;
    // Holds one character per output, in the same order as names, so its length must equal the
    // size of names.
    std::string roles;
    // True when the outputs report otMULTI_IO_MODULE, false for otOUTPUT_MODULE. In these cases it
    // is true exactly when the model has two outputs.
    bool multi;
};

// The split into separate sounder and beacon outputs depends on model, panel and firmware.
// dtVOTE5xx on ptZR652 has one combined output at 1.9 and two from 1.10, but only one on ptZR674
// 0.9 and ptZR640 9.0. dtVOTO520 has two on ptZR674 0.9 yet one on ptZR652 1.9. The dtZR351A
// models always have two.
TEST(ZRSounderModels, OutputsByModelPanelAndVersion)
{
    const SOutputCase cases[] = {
        {ELoopDevice_Type::dtGEX520, Epanel_Type::ptZR674, "1.0", {"GEX Output"}, "S", false},
        {ELoopDevice_Type::dtGEW520, Epanel_Type::ptZR674, "1.0", {"GEW Output"}, "B", false},
        {ELoopDevice_Type::dtGEW533, Epanel_Type::ptZR640, "1.0", {"GEW Output"}, "B", false},
        {ELoopDevice_Type::dtVOTA5xx, Epanel_Type::ptZR652, "1.12", {"VOTA Output"}, "S", false},
        {ELoopDevice_Type::dtVOTE5xx, Epanel_Type::ptZR652, "1.9", {"VOTE Output"}, "X", false},
        {ELoopDevice_Type::dtVOTE5xx, Epanel_Type::ptZR652, "1.10", {"VOTE Sounder", "VOTE Beacon"}, "SB", true},
        {ELoopDevice_Type::dtVOTE5xx, Epanel_Type::ptZR674, "0.9", {"VOTE Output"}, "X", false},
        {ELoopDevice_Type::dtVOTE5xx, Epanel_Type::ptZR640, "9.0", {"VOTE Output"}, "X", false},
        {ELoopDevice_Type::dtVOTI9k, Epanel_Type::ptZR687, "1.0", {"VOTI Output"}, "S", false},
        {ELoopDevice_Type::dtVOTE9k, Epanel_Type::ptZR687, "1.0", {"VOTUB Sounder", "VOTUB Beacon"}, "SB", true},
        {ELoopDevice_Type::dtVOTE9k, Epanel_Type::ptZR687, "0.9", {"VOTUB Output"}, "X", false},
        {ELoopDevice_Type::dtVOTO520, Epanel_Type::ptZR674, "0.9", {"VOTO Sounder", "VOTO Beacon"}, "SB", true},
        {ELoopDevice_Type::dtVOTO520, Epanel_Type::ptZR652, "1.9", {"VOTO Output"}, "X", false},
        {ELoopDevice_Type::dtVOTO589, Epanel_Type::ptZR687, "0.9", {"VOTO Output"}, "X", false},
        {ELoopDevice_Type::dtVOTO589, Epanel_Type::ptZR687, "1.0", {"VOTO Sounder", "VOTO Beacon"}, "SB", true},
        {ELoopDevice_Type::dtVOTO9k, Epanel_Type::ptZR674, "0.9", {"VOTOB Output"}, "X", false},
        {ELoopDevice_Type::dtVOTO9k, Epanel_Type::ptZR652, "1.10", {"VOTOB Sounder", "VOTOB Beacon"}, "SB", true},
        {ELoopDevice_Type::dtZR351SB, Epanel_Type::ptZR652, "1.12", {"ZR351SB Output"}, "S", false},
        {ELoopDevice_Type::dtZR351Sx, Epanel_Type::ptZR652, "1.12", {"ZR351Sx Output"}, "S", false},
        {ELoopDevice_Type::dtZR351AIB, Epanel_Type::ptZR640, "1.0", {"ZR351AIB Sounder", "ZR351AIB Beacon"}, "SB", true},
        {ELoopDevice_Type::dtZR351AIx, Epanel_Type::ptZR652, "1.0", {"ZR351AIx Sounder", "ZR351AIx Beacon"}, "SB", true},
        {ELoopDevice_Type::dtZR351AVB, Epanel_Type::ptZR652, "1.0", {"ZR351AVB Sounder", "ZR351AVB Beacon"}, "SB", true},
        {ELoopDevice_Type::dtZR352AVB, Epanel_Type::ptZR652, "1.0", {"ZR352AVB Sounder", "ZR352AVB Beacon"}, "SB", true},
        {ELoopDevice_Type::dtZR351AVx, Epanel_Type::ptZR652, "1.0", {"ZR351AVx Sounder", "ZR351AVx Beacon"}, "SB", true},
        {ELoopDevice_Type::dtZR355AVR, Epanel_Type::ptZR652, "1.0", {"ZR355AVR Sounder", "ZR355AVR Beacon"}, "SB", true},
    };
    for (const SOutputCase &c : cases) {
        auto device = MakeSounder(c.type, c.panel, c.version);
        SCOPED_TRACE(std::string(device->ClassName()) + " panel " + std::to_string(int(c.panel)) + " " + c.version);
        // ASSERT_EQ stops the case here, before GetOutputChannel is called for outputs that do not
        // exist.
        ASSERT_EQ(device->MAX_OUT_CHANNELS(), c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i) {
            TZROutChannel *out = device->GetOutputChannel(int(i));
            EXPECT_EQ(out->name().toStdString(), c.names[i]);
            EXPECT_EQ(out->Idx(), int(i));
            // 'X' marks one output that is both sounder and beacon, so it counts for both roles.
            EXPECT_EQ(out->IsSounderOut(), c.roles[i] == 'S' || c.roles[i] == 'X');
            EXPECT_EQ(out->IsBeaconOut(), c.roles[i] == 'B' || c.roles[i] == 'X');
            EXPECT_EQ(out->OutputType(), c.multi ? halvec::EOutput_Type::otMULTI_IO_MODULE
                                                 : halvec::EOutput_Type::otOUTPUT_MODULE);
            // Each output checked here, of every model, has 4 zones, 3 trigger points, network,
            // programming and the Alarm panel option.
            EXPECT_EQ(out->NumZones(), 4);
            EXPECT_EQ(out->NumTriggerPoints(), 3);
            EXPECT_TRUE(out->HasNetwork());
            EXPECT_TRUE(out->IsProgrammable());
            EXPECT_TRUE(out->OptionsPanel.Alarm);
        }
        // The device counts as a sounder or beacon when any of its outputs has that role.
        EXPECT_EQ(device->isSounder(), c.roles.find_first_of("SX") != std::string::npos);
        EXPECT_EQ(device->isBeacon(), c.roles.find_first_of("BX") != std::string::npos);
    }
}

// dtGEX520 offers only the sounder base, which carries 27.2 DC loading units and a fixed,
// non-programmable "Base Output". dtGEW520 and dtGEW533 on ptZR652 at 1.9 have a normal base with
// four choices, no base output and a blinking beacon. From 1.10 they gain a programmable base
// output. dtVOTA5xx has no base at all.
TEST(ZRSounderModels, BasesOfTheBaseMountedModels)
{
    auto gex = MakeSounder(ELoopDevice_Type::dtGEX520);
    EXPECT_EQ(gex->AvailableBases(), halvec::SLoopDeviceBaseSet_Type{ELoopDeviceBase_Type::btSOUNDER});
    EXPECT_EQ(gex->BaseType(), ELoopDeviceBase_Type::btSOUNDER);
    EXPECT_DOUBLE_EQ(gex->Base()->LoadingUnitsDc(), 27.2);
    ASSERT_NE(gex->BaseOutput(), nullptr);
    EXPECT_FALSE(gex->BaseOutput()->IsProgrammable());
    EXPECT_EQ(gex->BaseOutput()->name().toStdString(), "Base Output");

    for (ELoopDevice_Type type : {ELoopDevice_Type::dtGEW520, ELoopDevice_Type::dtGEW533}) {
        auto old = MakeSounder(type, Epanel_Type::ptZR652, "1.9");
        EXPECT_NE(old->Base(), nullptr);
        EXPECT_EQ(old->BaseOutput(), nullptr);
        EXPECT_EQ(old->BaseType(), ELoopDeviceBase_Type::btNORMAL);
        EXPECT_TRUE(old->BeaconBlinks());
        EXPECT_EQ(old->AvailableBases().Count(), 4u);
        auto newer = MakeSounder(type, Epanel_Type::ptZR652, "1.10");
        ASSERT_NE(newer->BaseOutput(), nullptr);
        EXPECT_TRUE(newer->BaseOutput()->IsProgrammable());
    }
    EXPECT_EQ(MakeSounder(ELoopDevice_Type::dtVOTA5xx)->Base(), nullptr);
}

// first is the subtype a new device starts with. tones lists the tone indices offered, and volumes
// is the dB table in index order.
struct SToneCase
{
    ELoopDevice_Type type;
    ELoopDeviceSub_Type first;
    size_t subtypeCount;
    std::vector<int> tones;
    std::vector<uint8_t> volumes;
};

// setA is tones 1 to 16. setB is 1 to 17 without 6 and 9. Models with a subtype list start on its
// first entry, and the rest start on dstNONE.
TEST(ZRSounderModels, SubtypesTonesAndVolumes)
{
    std::vector<int> setA;
    for (int t = 1; t <= 16; ++t)
        setA.push_back(t);
    const std::vector<int> setB{1, 2, 3, 4, 5, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17};
    const std::vector<uint8_t> loud{90, 100};
    const std::vector<uint8_t> four{60, 70, 80, 90};
    const SToneCase cases[] = {
        {ELoopDevice_Type::dtGEX520, ELoopDeviceSub_Type::dstNONE, 0, {}, {}},
        {ELoopDevice_Type::dtGEW520, ELoopDeviceSub_Type::dstNONE, 0, {}, {}},
        {ELoopDevice_Type::dtVOTA5xx, ELoopDeviceSub_Type::dstVOTA520R, 3, setA, loud},
        {ELoopDevice_Type::dtVOTE5xx, ELoopDeviceSub_Type::dstVOTE520R, 3, setA, loud},
        {ELoopDevice_Type::dtVOTI9k, ELoopDeviceSub_Type::dstNONE, 0, setB, four},
        {ELoopDevice_Type::dtVOTE9k, ELoopDeviceSub_Type::dstNONE, 0, setB, four},
        {ELoopDevice_Type::dtVOTO520, ELoopDeviceSub_Type::dstVOTO520R, 2, setA, loud},
        {ELoopDevice_Type::dtVOTO589, ELoopDeviceSub_Type::dstNONE, 0, setA, loud},
        {ELoopDevice_Type::dtVOTO9k, ELoopDeviceSub_Type::dstNONE, 0, setB, four},
        {ELoopDevice_Type::dtZR351SB, ELoopDeviceSub_Type::dstNONE, 0, setB, four},
        {ELoopDevice_Type::dtZR351Sx, ELoopDeviceSub_Type::dst351SR, 3, setA, loud},
        {ELoopDevice_Type::dtZR351AIB, ELoopDeviceSub_Type::dstNONE, 0, setB, four},
        {ELoopDevice_Type::dtZR351AIx, ELoopDeviceSub_Type::dst351AIR, 3, setA, loud},
        {ELoopDevice_Type::dtZR351AVB, ELoopDeviceSub_Type::dstNONE, 0, setB, {60, 90}},
        {ELoopDevice_Type::dtZR352AVB, ELoopDeviceSub_Type::dstNONE, 0, setB, {60, 90}},
        {ELoopDevice_Type::dtZR351AVx, ELoopDeviceSub_Type::dst351AVR, 2, setA, loud},
        {ELoopDevice_Type::dtZR355AVR, ELoopDeviceSub_Type::dstNONE, 0, setA, loud},
    };
    for (const SToneCase &c : cases) {
        auto device = MakeSounder(c.type);
        SCOPED_TRACE(device->ClassName());
        EXPECT_EQ(device->Subtype(), c.first);
        EXPECT_EQ(device->AvailableSubtypes().Count(), c.subtypeCount);
        std::vector<int> tones;
        // Only indices 0 to 17 are probed, so a tone offered past 17 would go unnoticed.
        for (int t = 0; t < 18; ++t)
            if (device->availableTones().Contains(static_cast<ECantaraTone_Type>(t)))
                tones.push_back(t);
        EXPECT_EQ(tones, c.tones);
        EXPECT_EQ(device->VolumesTable_dB(), c.volumes);
        EXPECT_EQ(device->NumVolumes(), c.volumes.size());
        // VolumeValues_db_Set must hold exactly the table's dB values as a byte set. For loud,
        // that means bits 90 and 100.
        halvec::SByteSet values;
        for (uint8_t v : c.volumes)
            values.set(v);
        EXPECT_EQ(device->VolumeValues_db_Set(), values);
    }
    // dst355SR is among dtZR351Sx's subtypes, although the device starts on dst351SR.
    auto sx = MakeSounder(ELoopDevice_Type::dtZR351Sx);
    EXPECT_TRUE(sx->AvailableSubtypes().Contains(ELoopDeviceSub_Type::dst355SR));
}

// The default tones depend on the country scope alive when the device is made. Under the scope
// given 528, all five sounds use the Dutch slow whoop. Under 380, alarm and walk test use the 7 Hz
// fast sweep.
TEST(ZRSounderModels, TheToneFollowsTheConfiguredCountry)
{
    {
        // The block ends this scope before the second scope is made, so the two countries never
        // overlap.
        TCountryScope netherlands(528);
        auto vota = MakeSounder(ELoopDevice_Type::dtVOTA5xx);
        for (const TSound *s : {&vota->SndAlarm, &vota->SndPrealarm, &vota->SndWarning, &vota->SndFault,
                                &vota->SndWalkTest})
            EXPECT_EQ(s->Tone, ECantaraTone_Type::stDUTCH_SLOW_WHOOP);
    }
    TCountryScope italy(380);
    auto vota = MakeSounder(ELoopDevice_Type::dtVOTA5xx);
    EXPECT_EQ(vota->SndAlarm.Tone, ECantaraTone_Type::st7HZ_FAST_SWEEP);
    EXPECT_EQ(vota->SndWalkTest.Tone, ECantaraTone_Type::st7HZ_FAST_SWEEP);
}

// Volume is an index into the dB table, not a dB value. dtVOTA5xx's table is {90, 100}, so alarm
// index 1 gives 100 dB and fault index 0 gives 90 dB. dtVOTI9k's alarm index 3 is the last of its
// four entries. Alarm, prealarm and warning blink only on a model with a beacon output, such as
// dtVOTE5xx, and never at high frequency. dtGEX520 has no tones or volumes yet still keeps a
// default alarm tone.
TEST(ZRSounderModels, AlarmSoundsAreLoudestAndFlashOnlyWithABeacon)
{
    auto vota = MakeSounder(ELoopDevice_Type::dtVOTA5xx);
    EXPECT_EQ(vota->SndAlarm.Volume, 1);
    EXPECT_EQ(vota->GetVolume_dB(vota->SndAlarm.Volume), 100);
    EXPECT_EQ(vota->SndPrealarm.Volume, 1);
    EXPECT_EQ(vota->SndWarning.Volume, 1);
    EXPECT_EQ(vota->SndFault.Volume, 0);
    EXPECT_EQ(vota->SndWalkTest.Volume, 0);
    EXPECT_FALSE(vota->SndAlarm.Blink);

    auto vote = MakeSounder(ELoopDevice_Type::dtVOTE5xx, Epanel_Type::ptZR674, "1.0");
    for (const TSound *s : {&vote->SndAlarm, &vote->SndPrealarm, &vote->SndWarning}) {
        EXPECT_TRUE(s->Blink);
        EXPECT_FALSE(s->BlinkAtHighFreq);
    }
    EXPECT_FALSE(vote->SndFault.Blink);

    auto voti = MakeSounder(ELoopDevice_Type::dtVOTI9k);
    EXPECT_EQ(voti->SndAlarm.Volume, 3);

    auto gex = MakeSounder(ELoopDevice_Type::dtGEX520);
    EXPECT_TRUE(gex->availableTones().IsEmpty());
    EXPECT_EQ(gex->NumVolumes(), 0);
    EXPECT_EQ(gex->SndAlarm.Tone, ECantaraTone_Type::st7HZ_FAST_SWEEP);
    EXPECT_EQ(gex->SndAlarm.Volume, 0);
}

// SetAtDefault resets BlinkAtHighFreq to false but keeps the intensity the user chose, which stays
// at 2 here.
TEST(ZRSounderModels, DefaultsLeaveTheFlashIntensityAlone)
{
    auto vote = MakeSounder(ELoopDevice_Type::dtVOTE5xx);
    vote->SndAlarm.BlinkIntensity = 2;
    vote->SndAlarm.BlinkAtHighFreq = true;
    vote->SetAtDefault();
    EXPECT_EQ(vote->SndAlarm.BlinkIntensity, 2);
    EXPECT_FALSE(vote->SndAlarm.BlinkAtHighFreq);
}

// The dtVOTA5xx table has two entries, so any index from 2 up, including 255, gives 0 dB instead
// of reading past the table.
TEST(ZRSounderModels, VolumeIndexBeyondTheTable)
{
    auto vota = MakeSounder(ELoopDevice_Type::dtVOTA5xx);
    EXPECT_EQ(vota->GetVolume_dB(0), 90);
    EXPECT_EQ(vota->GetVolume_dB(1), 100);
    EXPECT_EQ(vota->GetVolume_dB(2), 0);
    EXPECT_EQ(vota->GetVolume_dB(255), 0);
}

// One placement: the panel's type, variant and firmware, and whether the sounder should take the
// panel's settings.
struct SPanelSettingsCase
{
    ELoopDevice_Type type;
    Epanel_Type panelType;
    Epanel_Variant variant;
    const char *firmware;
    bool expected;
};

// UsePanelSettings is set when a device is placed, from the panel's variant and firmware. The L
// and H variants give true from a version that depends on the panel: ptZR652 at 1.12 but not 1.11,
// and ptZR687 at 1.0 but not 0.9. The UL variants, ptZR640 and a beacon-only model give false.
TEST(ZRSounderModels, SoundersTakeThePanelSettingsWhereThePanelGivesThem)
{
    const SPanelSettingsCase cases[] = {
        {ELoopDevice_Type::dtVOTA5xx, Epanel_Type::ptZR652, Epanel_Variant::pvZR652L, "1.12", true},
        {ELoopDevice_Type::dtVOTA5xx, Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, "1.11", false},
        {ELoopDevice_Type::dtVOTA5xx, Epanel_Type::ptZR652, Epanel_Variant::pvZR652UL, "9.0", false},
        {ELoopDevice_Type::dtVOTE5xx, Epanel_Type::ptZR674, Epanel_Variant::pvZR674L, "1.0", true},
        {ELoopDevice_Type::dtVOTE5xx, Epanel_Type::ptZR674, Epanel_Variant::pvZR674UL, "1.0", false},
        {ELoopDevice_Type::dtZR351AVB, Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, "1.0", true},
        {ELoopDevice_Type::dtZR351AVB, Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, "0.9", false},
        {ELoopDevice_Type::dtVOTA5xx, Epanel_Type::ptZR640, Epanel_Variant::pvNONE, "9.0", false},
        // A beacon has no sounder output to take them.
        {ELoopDevice_Type::dtGEW520, Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, "1.0", false},
    };
    for (const SPanelSettingsCase &c : cases) {
        // The same firmware string goes to both the panel and the device, so the version the
        // device sees matches the panel's.
        TTestPanel panel(c.panelType, c.variant, QString::fromLatin1(c.firmware));
        TZRLoopDevice *device = PlaceDevice(panel, c.type, c.firmware);
        SCOPED_TRACE(std::string(device->ClassName()) + " variant " + std::to_string(int(c.variant)) + " " +
                     c.firmware);
        EXPECT_EQ(device->UsePanelSettings(), c.expected);
    }
    // Off a panel the setting stays as it was.
    EXPECT_FALSE(MakeSounder(ELoopDevice_Type::dtVOTA5xx)->UsePanelSettings());
}

// Writing dtVOTA5xx puts SabBcnMode and numVolumes last among the attributes, and the tone, volume
// and sound elements last among the children. It writes 16 tones and a 2-entry volume table ending
// at 100, and the alarm volume is stored as index 1.
TEST(ZRSounderModelsXml, ElementsAndTheirReading)
{
    auto vota = MakeSounder(ELoopDevice_Type::dtVOTA5xx);
    pugi::xml_document doc;
    pugi::xml_node node = Parse(doc, DeviceXml(*vota));
    EXPECT_TRUE(EndsWith(AttributeNames(node), {"SabBcnMode", "numVolumes"}));
    EXPECT_TRUE(EndsWith(ChildNames(node), {"availTones", "volTableDb", "sndAlm", "sndPralm", "sndWrn", "sndFlt",
                                            "sndWlktst"}));
    EXPECT_EQ(node.child("availTones").attribute("num").as_int(), 16);
    EXPECT_EQ(node.child("volTableDb").attribute("num").as_int(), 2);
    EXPECT_EQ(node.child("volTableDb").last_child().attribute("value").as_int(), 100);
    EXPECT_EQ(node.child("sndAlm").attribute("vol").as_int(), 1);

    auto target = MakeSounder(ELoopDevice_Type::dtVOTA5xx);
    const halvec::ECantaraTone_Type faultTone = target->SndFault.Tone;
    // This first call empties the refused-attribute notes, so the count taken after the read
    // covers only that read.
    halvec::XmlTakeRefusedAttrNotes();
    pugi::xml_document in;
    // The read shows four rules. A missing availTones leaves no tones. numVolumes is taken as
    // given, 5, even though the table has two entries. The table keeps its current length, so 70
    // and 75 replace the two entries and 80 is dropped. sndFlt's tone 200 is refused with one
    // note, and the old fault tone stays.
    target->FromXmlNode(Parse(in, "<device numVolumes=\"5\"><volTableDb><vol value=\"70\"/><vol value=\"75\"/>"
                                  "<vol value=\"80\"/></volTableDb><sndFlt tone=\"200\"/></device>"));
    EXPECT_TRUE(target->availableTones().IsEmpty());
    EXPECT_EQ(target->NumVolumes(), 5);
    EXPECT_EQ(target->VolumesTable_dB(), (std::vector<uint8_t>{70, 75}));
    EXPECT_EQ(target->SndFault.Tone, faultTone) << "a tone of no tone is refused";
    EXPECT_EQ(halvec::XmlTakeRefusedAttrNotes().size(), 1);
    EXPECT_EQ(target->SndAlarm.Volume, 1);

    auto shorter = MakeSounder(ELoopDevice_Type::dtVOTI9k);
    pugi::xml_document in2;
    // Children of availTones are read whatever their element name. The 65 replaces only the first
    // of dtVOTI9k's four volume entries, and the other three keep their defaults.
    shorter->FromXmlNode(Parse(in2, "<device><availTones><x value=\"3\"/><tone value=\"17\"/></availTones>"
                                    "<volTableDb><vol value=\"65\"/></volTableDb></device>"));
    EXPECT_EQ(shorter->VolumesTable_dB(), (std::vector<uint8_t>{65, 70, 80, 90}));
    EXPECT_EQ(shorter->availableTones(), (halvec::SDeviceTonesSet_Type{ECantaraTone_Type::stBS_1HZ_SWEEP,
                                                                        ECantaraTone_Type::stAUSTRALIAN_SOUND}));
}

} // namespace
} // namespace zrc::test
