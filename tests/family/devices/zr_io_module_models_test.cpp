/*
 * Checks the input/output module models. It covers each input's wiring by slot, output names, zone
 * counts and types per panel type, and the behaviour of particular models: HAP520 configuration
 * switching and XML, HAT520 function modes and XML, the OPPO interface on the WOK520, WOQ574 and
 * NUF520, and the HAS520 panel-settings flag that depends on the version. Devices are built with
 * no panel through MakeDevice or Make<T>. Only where the panel's firmware matters does PlaceDevice
 * put them on a TTestPanel. Several tests change processing flags before a mode switch, then check
 * which flags the switch cleared and which it left alone.
 */
#include "tests/family/devices/loop_device_test_util.h"

#include <gtest/gtest.h>

namespace zrc::test {
namespace {

using halvec::EInputConnection_Type;
using halvec::EInputFunctionMode_Type;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;

using C = EInputConnection_Type;
using Conns = halvec::SInputConnectionSet_Type;

// Re-wraps the new device as the model's own class so class-specific members can be read; the
// result holds null if the model is not a T.
template <typename T>
std::unique_ptr<T> Make(ELoopDevice_Type type, Epanel_Type panel = Epanel_Type::ptZR652)
{
    std::unique_ptr<TZRLoopDevice> device = MakeDevice(type, panel);
    return std::unique_ptr<T>(dynamic_cast<T *>(device.release()));
}

// The expected wiring of one input slot of one model.
struct SInputCase
{
    ELoopDevice_Type type;
    int slot;
    const char *name;
    int zones;
    bool programmable;
    // The three resistor values are compared as raw integers. Rows for non-programmable inputs
    // expect 0 for all three, an empty connection set and icctNONE.
    int inputR;
    int switchR;
    int eolR;
    Conns connections;
    C connection;
};

TEST(ZRIoModuleModels, InputsAndTheirWiring)
{
    // The contact set shared by most programmable inputs; icctCNO is the default connection in
    // each of those rows.
    const Conns contact{C::icctBNO, C::icctCNO, C::icctCNC};
    // Only some slots are sampled, such as WOK520 slots 0 and 2 and YEB574 slots 0 and 3; the
    // NUD520 and HAP520 rows each allow one connection, which is also their default.
    const SInputCase cases[] = {
        {ELoopDevice_Type::dtNUK520, 0, "NUK Input", 1, true, -1, 100, 200, contact, C::icctCNO},
        {ELoopDevice_Type::dtHAB520, 0, "Beam status", 0, false, 0, 0, 0, {}, C::icctNONE},
        {ELoopDevice_Type::dtHAB520, 1, "Supply status", 0, false, 0, 0, 0, {}, C::icctNONE},
        {ELoopDevice_Type::dtHAB520, 2, "Supply command", 0, false, 0, 0, 0, {}, C::icctNONE},
        {ELoopDevice_Type::dtWOK520, 0, "WOK Input 1", 1, true, -1, 150, 330, contact, C::icctCNO},
        {ELoopDevice_Type::dtWOK520, 2, "WOK Input 3", 1, true, -1, 150, 330, contact, C::icctCNO},
        {ELoopDevice_Type::dtHAS520, 0, "Output Supervision", 0, false, 0, 0, 0, {}, C::icctNONE},
        {ELoopDevice_Type::dtHAS520, 1, "Ext.PSU Monitoring", 0, false, 0, 0, 0, {}, C::icctNONE},
        {ELoopDevice_Type::dtNUF520, 1, "NUF Input 2", 1, true, -1, 100, 200, contact, C::icctCNO},
        {ELoopDevice_Type::dtNUD520, 0, "NUD Input 1", 1, true, -1, -1, 4700, {C::icctCONVENTIONAL}, C::icctCONVENTIONAL},
        {ELoopDevice_Type::dtNUD520, 1, "NUD Input 2", 1, true, -1, -1, 4700, {C::icctCONVENTIONAL}, C::icctCONVENTIONAL},
        {ELoopDevice_Type::dtWOJ520, 0, "WOJ Input 1", 1, true, -1, 680, 3300, contact, C::icctCNO},
        {ELoopDevice_Type::dtHAT520, 0, "TSM Input 1", 1, true, -1, 680, 3300, contact, C::icctCNO},
        {ELoopDevice_Type::dtHAT520, 1, "B Input", 1, false, 0, 0, 0, {}, C::icctNONE},
        {ELoopDevice_Type::dtHAP520, 1, "DDM Input 2", 1, true, 220, -1, 4700, {C::icctGAS_SRC}, C::icctGAS_SRC},
        {ELoopDevice_Type::dtYEB574, 0, "S1 Input", 0, false, 0, 0, 0, {}, C::icctNONE},
        {ELoopDevice_Type::dtYEB574, 3, "S4 Input", 0, false, 0, 0, 0, {}, C::icctNONE},
        {ELoopDevice_Type::dtWOQ574, 3, "WOQ Input 4", 1, true, -1, 680, 3300, contact, C::icctCNO},
    };
    for (const SInputCase &c : cases) {
        auto device = MakeDevice(c.type);
        SCOPED_TRACE(std::string(device->ClassName()) + " " + c.name);
        TZRInputChannel *input = device->GetInputChannel(c.slot);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->name().toStdString(), c.name);
        EXPECT_EQ(input->Idx(), c.slot);
        // Every input checked here is digital, whatever its wiring.
        EXPECT_EQ(input->InputType(), halvec::EInputChannel_Type::ictDIGITAL);
        EXPECT_EQ(input->NumZones(), c.zones);
        EXPECT_EQ(input->IsProgrammable(), c.programmable);
        EXPECT_EQ(input->ResistorInput(), c.inputR);
        EXPECT_EQ(input->ResistorSwitch(), c.switchR);
        EXPECT_EQ(input->ResistorEOl(), c.eolR);
        EXPECT_EQ(input->ExtPsuVoltage(), 0);
        EXPECT_EQ(input->AvailableConnections(), c.connections);
        EXPECT_EQ(input->Connection(), c.connection);
    }
}

// The names list covers every output, so its length is also the expected output count.
struct SOutputCase
{
    ELoopDevice_Type type;
    Epanel_Type panel;
    std::vector<std::string> names;
    int zones;
    bool multi;
};

TEST(ZRIoModuleModels, OutputsAndTheirZonesByPanel)
{
    const std::vector<std::string> wok{"WOK Output 1", "WOK Output 2", "WOK Output 3", "WOK Output 4"};
    const std::vector<std::string> woq{"WOQ Output 1", "WOQ Output 2", "WOQ Output 3", "WOQ Output 4"};
    const std::vector<std::string> yeb{"YEB Output 1", "YEB Output 2", "YEB Output 3", "YEB Output 4"};
    const std::vector<std::string> yer{"YER Output 1", "YER Output 2", "YER Output 3", "YER Output 4"};
    // Zone counts depend on the panel type. Multi-I/O outputs get 2 zones on a ZR640 and 4 on the
    // others, while the NUR520 single output keeps 4 zones even on a ZR640.
    const SOutputCase cases[] = {
        {ELoopDevice_Type::dtNUR520, Epanel_Type::ptZR640, {"NUR Output"}, 4, false},
        {ELoopDevice_Type::dtWOK520, Epanel_Type::ptZR640, wok, 2, true},
        {ELoopDevice_Type::dtWOK520, Epanel_Type::ptZR674, wok, 4, true},
        {ELoopDevice_Type::dtHAS520, Epanel_Type::ptZR640, {"SNM Output 1"}, 2, true},
        {ELoopDevice_Type::dtHAS520, Epanel_Type::ptZR687, {"SNM Output 1"}, 4, true},
        {ELoopDevice_Type::dtWOJ520, Epanel_Type::ptZR652, {"WOJ Output 1"}, 4, true},
        {ELoopDevice_Type::dtHAT520, Epanel_Type::ptZR640, {"TSM Output 1"}, 2, true},
        {ELoopDevice_Type::dtYEB574, Epanel_Type::ptZR652, yeb, 4, true},
        {ELoopDevice_Type::dtWOQ574, Epanel_Type::ptZR640, woq, 2, true},
        {ELoopDevice_Type::dtWOQ574, Epanel_Type::ptZR687, woq, 4, true},
        {ELoopDevice_Type::dtYER574, Epanel_Type::ptZR640, yer, 2, true},
    };
    for (const SOutputCase &c : cases) {
        auto device = MakeDevice(c.type, c.panel);
        SCOPED_TRACE(std::string(device->ClassName()) + " panel " + std::to_string(int(c.panel)));
        // ASSERT because the loop below indexes outputs by the names list.
        ASSERT_EQ(device->MAX_OUT_CHANNELS(), c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i) {
            TZROutChannel *out = device->GetOutputChannel(int(i));
            EXPECT_EQ(out->name().toStdString(), c.names[i]);
            EXPECT_EQ(out->NumZones(), c.zones);
            EXPECT_EQ(out->NumTriggerPoints(), 3);
            EXPECT_TRUE(out->HasNetwork());
            EXPECT_TRUE(out->IsProgrammable());
            // Among these rows only the NUR520 output is a plain output module; the rest are
            // multi-I/O.
            EXPECT_EQ(out->OutputType(), c.multi ? halvec::EOutput_Type::otMULTI_IO_MODULE
                                                 : halvec::EOutput_Type::otOUTPUT_MODULE);
        }
    }
    // The HAS520 output reacts to panel alarms by default.
    EXPECT_TRUE(MakeDevice(ELoopDevice_Type::dtHAS520)->GetOutputChannel(0)->OptionsPanel.Alarm);
}

// The WOQ574 has 3 inputs on a ZR640 and 4 on the others. Its activation points follow the input
// count, and it uses external power on every panel type.
TEST(ZRIoModuleModels, TheWoq574HasAFourthInputOnTheNewerPanels)
{
    for (Epanel_Type panel : {Epanel_Type::ptZR640, Epanel_Type::ptZR652, Epanel_Type::ptZR674, Epanel_Type::ptZR687}) {
        auto woq = MakeDevice(ELoopDevice_Type::dtWOQ574, panel);
        const int inputs = panel == Epanel_Type::ptZR640 ? 3 : 4;
        EXPECT_EQ(woq->MAX_INP_CHANNELS(), inputs) << int(panel);
        EXPECT_EQ(woq->NumActivationPoints(), inputs) << int(panel);
        EXPECT_TRUE(woq->ExtPwr());
    }
}

// Default HAP520: gas-source configuration with 2 activation points, a 10 s reset period, no
// inhibited channels, and both inputs fixed to gas source.
TEST(ZRIoModuleModels, Hap520Defaults)
{
    auto hap = Make<TZRIOHAP520>(ELoopDevice_Type::dtHAP520);
    EXPECT_EQ(hap->Configuration(), C::icctGAS_SRC);
    EXPECT_EQ(hap->NumActivationPoints(), 2);
    EXPECT_TRUE(hap->ExtPwr());
    EXPECT_EQ(hap->ResetPeriod_s, 10);
    EXPECT_EQ(hap->InhibitChannelsMask, 0);
    EXPECT_EQ(hap->AvailableConfigurations(), (Conns{C::icctCONVENTIONAL, C::icctGAS_SRC, C::icctGAS_SNK}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(hap->GetInputChannel(i)->AvailableConnections(), Conns{C::icctGAS_SRC});
        EXPECT_EQ(hap->GetInputChannel(i)->Connection(), C::icctGAS_SRC);
    }
}

// Input 0 is taken off its zone settings and input 1 left on them, so the test can see which
// inputs the configuration switch changes.
TEST(ZRIoModuleModels, Hap520Configuration)
{
    auto hap = Make<TZRIOHAP520>(ELoopDevice_Type::dtHAP520);
    halvec::TProcessing *p0 = hap->GetInputChannel(0)->Processing();
    halvec::TProcessing *p1 = hap->GetInputChannel(1)->Processing();
    p0->UseZoneSettings = false;
    p0->EventDriven.Warning = true;
    p0->RestorableWarning = true;
    p1->UseZoneSettings = true;
    p1->EventDriven.Warning = true;
    p1->RestorableWarning = true;

    // icctBNO is not among the available configurations, so the call changes nothing: the
    // configuration and the 2 activation points stay.
    hap->SetConfiguration(C::icctBNO);
    EXPECT_EQ(hap->Configuration(), C::icctGAS_SRC);
    EXPECT_EQ(hap->NumActivationPoints(), 2);

    // Conventional raises the activation points from 2 to 32 and moves the inputs' connection
    // along with it. Inputs with their own settings lose Warning and RestorableWarning.
    hap->SetConfiguration(C::icctCONVENTIONAL);
    EXPECT_EQ(hap->Configuration(), C::icctCONVENTIONAL);
    EXPECT_EQ(hap->NumActivationPoints(), 32);
    EXPECT_EQ(hap->GetInputChannel(1)->Connection(), C::icctCONVENTIONAL);
    EXPECT_FALSE(p0->EventDriven.Warning);
    EXPECT_FALSE(p0->RestorableWarning);
    // Inputs that follow their zone keep their own flags.
    EXPECT_TRUE(p1->EventDriven.Warning);
    EXPECT_TRUE(p1->RestorableWarning);

    // Going back to a gas configuration returns to 2 activation points.
    hap->SetConfiguration(C::icctGAS_SNK);
    EXPECT_EQ(hap->NumActivationPoints(), 2);
}

TEST(ZRIoModuleModels, Hap520Xml)
{
    auto source = Make<TZRIOHAP520>(ELoopDevice_Type::dtHAP520);
    source->SetConfiguration(C::icctGAS_SNK);
    source->ThresholdsSetIdx = 3;
    source->ResetPeriod_s = 25;
    source->AlarmVerificationActive = true;
    source->InhibitChannelsMask = 5;
    pugi::xml_document doc;
    pugi::xml_node node = Parse(doc, DeviceXml(*source));
    // The HAP520's own attributes come last on the device element and in this order;
    // availConnections is the last child element.
    EXPECT_TRUE(EndsWith(AttributeNames(node), {"conf", "thrSetIdx", "rstPeriod", "almVerActive"}));
    EXPECT_EQ(ChildNames(node).back(), "availConnections");
    EXPECT_EQ(node.child("availConnections").first_child().attribute("type").as_int(), 5);

    auto target = Make<TZRIOHAP520>(ELoopDevice_Type::dtHAP520);
    // Every HAP520 field changed on the source comes back on the target except
    // InhibitChannelsMask, which the test expects to read back as 0.
    RoundTrip(*source, *target);
    EXPECT_EQ(target->Configuration(), C::icctGAS_SNK);
    EXPECT_EQ(target->ThresholdsSetIdx, 3);
    EXPECT_EQ(target->ResetPeriod_s, 25);
    EXPECT_TRUE(target->AlarmVerificationActive);
    EXPECT_EQ(target->InhibitChannelsMask, 0);

    // Without "conf" the configuration stays; the listed configurations are added.
    target->SetConfiguration(C::icctCONVENTIONAL);
    pugi::xml_document in;
    // Both children are read by their type attribute whatever their element name. Afterwards the
    // three default configurations are still there and icctBNO has been added, so the list adds to
    // the set instead of replacing it.
    target->FromXmlNode(Parse(in, "<device><availConnections><conn type=\"1\"/><other type=\"2\"/>"
                                  "</availConnections></device>"));
    EXPECT_EQ(target->Configuration(), C::icctCONVENTIONAL);
    EXPECT_EQ(target->AvailableConfigurations(),
              (Conns{C::icctBNO, C::icctCONVENTIONAL, C::icctGAS_SRC, C::icctGAS_SNK}));
}

// Default HAT520: door monitoring, a fault event for door supervision, 30 s supervision time and
// loop supervision off. Input 0 has its own settings while input 1 follows its zone.
TEST(ZRIoModuleModels, Hat520FunctionMode)
{
    auto hat = Make<TZRIOHAT520>(ELoopDevice_Type::dtHAT520);
    EXPECT_EQ(hat->InputFunctionMode(), EInputFunctionMode_Type::ifmDOOR_MONITORING);
    EXPECT_EQ(hat->EventDoorSupervision, halvec::EGeneralEvent_Type::etFAULT);
    EXPECT_EQ(hat->DoorSupervisionTime_s, 30);
    EXPECT_FALSE(hat->LoopSupervisionActive);
    halvec::TProcessing *p0 = hat->GetInputChannel(0)->Processing();
    halvec::TProcessing *p1 = hat->GetInputChannel(1)->Processing();
    EXPECT_FALSE(p0->UseZoneSettings);
    EXPECT_TRUE(p1->UseZoneSettings);

    p1->EventDriven.Warning = true;
    // Switching to normal leaves input 1 following its zone and keeps its Warning flag.
    hat->SetInputFunctionMode(EInputFunctionMode_Type::ifmNORMAL);
    EXPECT_EQ(hat->InputFunctionMode(), EInputFunctionMode_Type::ifmNORMAL);
    EXPECT_TRUE(p1->UseZoneSettings);
    EXPECT_TRUE(p1->EventDriven.Warning);

    // ifmNONE is refused, so the mode stays normal.
    hat->SetInputFunctionMode(EInputFunctionMode_Type::ifmNONE);
    EXPECT_EQ(hat->InputFunctionMode(), EInputFunctionMode_Type::ifmNORMAL);

    p1->EventDriven.Prealarm = true;
    // Door activation takes both inputs off their zone settings and clears their Warning and
    // Prealarm flags.
    hat->SetInputFunctionMode(EInputFunctionMode_Type::ifmDOOR_ACTIVATION);
    for (halvec::TProcessing *p : {p0, p1}) {
        EXPECT_FALSE(p->UseZoneSettings);
        EXPECT_FALSE(p->EventDriven.Warning);
        EXPECT_FALSE(p->EventDriven.Prealarm);
    }
}

TEST(ZRIoModuleModels, Hat520XmlKeepsTheInputsAsSaved)
{
    auto source = Make<TZRIOHAT520>(ELoopDevice_Type::dtHAT520);
    source->EventDoorSupervision = halvec::EGeneralEvent_Type::etALARM;
    source->DoorSupervisionTime_s = 90;
    source->LoopSupervisionActive = true;
    auto target = Make<TZRIOHAT520>(ELoopDevice_Type::dtHAT520);
    // The target is put in normal mode first, so reading must restore door monitoring by itself.
    target->SetInputFunctionMode(EInputFunctionMode_Type::ifmNORMAL);
    RoundTrip(*source, *target);
    EXPECT_EQ(target->InputFunctionMode(), EInputFunctionMode_Type::ifmDOOR_MONITORING);
    EXPECT_EQ(target->EventDoorSupervision, halvec::EGeneralEvent_Type::etALARM);
    EXPECT_EQ(target->DoorSupervisionTime_s, 90);
    EXPECT_TRUE(target->LoopSupervisionActive);
    // Reading the mode does not repeat the switch's side effects on the inputs: input 1 still
    // follows its zone as it did on the source.
    EXPECT_TRUE(target->GetInputChannel(1)->Processing()->UseZoneSettings);
    EXPECT_EQ(DeviceXml(*target), DeviceXml(*source));

    pugi::xml_document in;
    // An inpFunMode of 9 in the file leaves the mode as it was.
    target->FromXmlNode(Parse(in, "<device inpFunMode=\"9\"/>"));
    EXPECT_EQ(target->InputFunctionMode(), EInputFunctionMode_Type::ifmDOOR_MONITORING);
}

// Runs the same OPPO checks on the two activation units.
TEST(ZRIoModuleModels, ActivationUnitOppoInterface)
{
    for (ELoopDevice_Type type : {ELoopDevice_Type::dtWOK520, ELoopDevice_Type::dtWOQ574}) {
        auto device = MakeDevice(type);
        SCOPED_TRACE(device->ClassName());
        TZROutChannel *out0 = device->GetOutputChannel(0);
        // Output 0 gets flags that switching on should clear as well as flags it should keep, and
        // output 2 is disabled to see whether switching on enables it again.
        out0->OptionsZone.Alarm = out0->OptionsZone.DoubleKnock = out0->OptionsZone.WalkTest = true;
        out0->OptionsPoint.Fault = out0->OptionsPanel.Warning = true;
        out0->OptionsPanel.WalkTest = true;
        out0->OptionsNetwork()->Fault = out0->OptionsNetwork()->Alarm = true;
        out0->LinkedDelay = 3;
        device->GetOutputChannel(2)->SetEnabled(false);

        // Switching on keeps output 0 programmable but no longer silenceable. It clears output 0's
        // zone alarm, double-knock and walk-test, point fault, panel warning, network fault and
        // linked delay, while panel walk-test and network alarm stay.
        device->SetOppoIf(true);
        EXPECT_TRUE(device->OppoIf());
        EXPECT_TRUE(out0->IsProgrammable());
        EXPECT_FALSE(out0->Silenceable);
        EXPECT_FALSE(out0->OptionsZone.Alarm);
        EXPECT_FALSE(out0->OptionsZone.DoubleKnock);
        EXPECT_FALSE(out0->OptionsZone.WalkTest);
        EXPECT_FALSE(out0->OptionsPoint.Fault);
        EXPECT_FALSE(out0->OptionsPanel.Warning);
        EXPECT_TRUE(out0->OptionsPanel.WalkTest);
        EXPECT_FALSE(out0->OptionsNetwork()->Fault);
        EXPECT_TRUE(out0->OptionsNetwork()->Alarm);
        EXPECT_EQ(out0->LinkedDelay, 0);
        // Outputs 1 to 3 stop being programmable and are all enabled, including output 2.
        for (int i = 1; i < 4; ++i) {
            EXPECT_FALSE(device->GetOutputChannel(i)->IsProgrammable());
            EXPECT_TRUE(device->GetOutputChannel(i)->Enabled());
        }
        // Every input leaves its zone settings with Warning on and Prealarm off.
        for (int i = 0; i < device->MAX_INP_CHANNELS(); ++i) {
            halvec::TProcessing *p = device->GetInputChannel(i)->Processing();
            EXPECT_FALSE(p->UseZoneSettings);
            EXPECT_TRUE(p->EventDriven.Warning);
            EXPECT_FALSE(p->EventDriven.Prealarm);
        }

        // Switching off makes outputs 1 to 3 programmable again and puts the inputs back on their
        // zone settings with Warning cleared.
        device->SetOppoIf(false);
        EXPECT_FALSE(device->OppoIf());
        for (int i = 1; i < 4; ++i)
            EXPECT_TRUE(device->GetOutputChannel(i)->IsProgrammable());
        // What switching on cleared on output 0 stays cleared.
        EXPECT_FALSE(out0->OptionsZone.Alarm);
        for (int i = 0; i < device->MAX_INP_CHANNELS(); ++i) {
            halvec::TProcessing *p = device->GetInputChannel(i)->Processing();
            EXPECT_TRUE(p->UseZoneSettings);
            EXPECT_FALSE(p->EventDriven.Warning);
        }
    }
}

// On the NUF520, OPPO gives input 0 a 2200 switch resistor and input 1 none, and fixes both inputs
// to the key-safe connection. Switching off restores a 100 switch resistor and the contact set
// with CNO on both.
TEST(ZRIoModuleModels, KeySafeOppoInterface)
{
    auto nuf = MakeDevice(ELoopDevice_Type::dtNUF520);
    nuf->SetOppoIf(true);
    EXPECT_TRUE(nuf->OppoIf());
    EXPECT_EQ(nuf->GetInputChannel(0)->ResistorSwitch(), 2200);
    EXPECT_EQ(nuf->GetInputChannel(1)->ResistorSwitch(), 0);
    for (int i = 0; i < 2; ++i) {
        TZRInputChannel *input = nuf->GetInputChannel(i);
        EXPECT_EQ(input->Connection(), C::icctKEYSAFE);
        EXPECT_EQ(input->AvailableConnections(), Conns{C::icctKEYSAFE});
        EXPECT_FALSE(input->Processing()->UseZoneSettings);
        EXPECT_TRUE(input->Processing()->EventDriven.Warning);
    }
    nuf->SetOppoIf(false);
    for (int i = 0; i < 2; ++i) {
        TZRInputChannel *input = nuf->GetInputChannel(i);
        EXPECT_EQ(input->ResistorSwitch(), 100);
        EXPECT_EQ(input->Connection(), C::icctCNO);
        EXPECT_EQ(input->AvailableConnections(), (Conns{C::icctBNO, C::icctCNO, C::icctCNC}));
        EXPECT_TRUE(input->Processing()->UseZoneSettings);
        EXPECT_FALSE(input->Processing()->EventDriven.Warning);
    }
}

// SetOppoIf(true) must throw EProgramError on every model whose isOppoIf() is false and must
// succeed on the rest; in kModels those are the WOK520, NUF520 and WOQ574.
TEST(ZRIoModuleModels, OnlyTheInterfaceUnitsImplementOppo)
{
    for (const SModelClass &model : AllModelClasses()) {
        auto device = MakeDevice(model.type, Epanel_Type::ptZR652, "1.12");
        if (device->isOppoIf())
            EXPECT_NO_THROW(device->SetOppoIf(true)) << model.className;
        else
            EXPECT_THROW(device->SetOppoIf(true), halvec::EProgramError) << model.className;
    }
}

// The HAB520's channels are all fixed. The NUK520 input, YER574 outputs and HAS520 output each
// make their model count as programmable.
TEST(ZRIoModuleModels, ProgrammableChannels)
{
    EXPECT_FALSE(Make<TZRInOutDevice>(ELoopDevice_Type::dtHAB520)->hasAtleastOneProgrammableChannel());
    EXPECT_TRUE(Make<TZRInOutDevice>(ELoopDevice_Type::dtNUK520)->hasAtleastOneProgrammableChannel());
    EXPECT_TRUE(Make<TZRInOutDevice>(ELoopDevice_Type::dtYER574)->hasAtleastOneProgrammableChannel());
    EXPECT_TRUE(Make<TZRInOutDevice>(ELoopDevice_Type::dtHAS520)->hasAtleastOneProgrammableChannel());
}

// On a ZR652 H at 1.12 the HAS520 starts using panel settings and passes the flag to its output,
// which is not a sounder output. At 1.11 the flag starts off.
TEST(ZRIoModuleModels, Has520TakesThePanelSettingsOnItsOutput)
{
    TTestPanel newer(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QStringLiteral("1.12"));
    TZRLoopDevice *has = PlaceDevice(newer, ELoopDevice_Type::dtHAS520, "1.12");
    EXPECT_FALSE(has->GetOutputChannel(0)->IsSounderOut());
    EXPECT_TRUE(has->UsePanelSettings());
    EXPECT_TRUE(has->GetOutputChannel(0)->UsePanelSettings);
    has->SetUsePanelSettings(false);
    EXPECT_FALSE(has->GetOutputChannel(0)->UsePanelSettings);

    TTestPanel older(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QStringLiteral("1.11"));
    EXPECT_FALSE(PlaceDevice(older, ELoopDevice_Type::dtHAS520, "1.11")->UsePanelSettings());
}

// SetAtDefault() restores an input's zone-settings flag and an output's first zone. The HAB520 has
// one device zone even though its inputs have none.
TEST(ZRIoModuleModels, SimpleModulesDefaults)
{
    auto nuk = MakeDevice(ELoopDevice_Type::dtNUK520);
    nuk->GetInputChannel(0)->Processing()->UseZoneSettings = false;
    nuk->SetAtDefault();
    EXPECT_TRUE(nuk->GetInputChannel(0)->Processing()->UseZoneSettings);

    auto nur = MakeDevice(ELoopDevice_Type::dtNUR520);
    nur->GetOutputChannel(0)->zones[0] = 9;
    nur->SetAtDefault();
    EXPECT_EQ(nur->GetOutputChannel(0)->zones[0], 0);

    auto hab = MakeDevice(ELoopDevice_Type::dtHAB520);
    EXPECT_EQ(hab->numZones(), 1);
    EXPECT_EQ(hab->Zones().size(), 1u);
}

} // namespace
} // namespace zrc::test
