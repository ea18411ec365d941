/*
 * Checks every loop-device model class against a hand-kept table of its constants, and against a
 * write, read and write-again cycle through XML. kModels holds the expected values of each model
 * as built for a ZR652 at 1.12. The first test ties the table's length to the models that have a
 * creator, so a new model class without a row fails. ConstantsOfEveryModel builds each model with
 * no panel through MakeDevice. The XML tests place each model on the logic loop of a TTestPanel
 * for every panel case in kPanels and compare the saved text. The last test checks that the WOQ574
 * creator refuses panel types it cannot serve.
 */
#include "tests/family/devices/loop_device_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace zrc::test {
namespace {

using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceBase_Type;
using halvec::ELoopDeviceFamily_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;

using B = ELoopDeviceBase_Type;
// Shared by every detector row and by the GEW520 and GEW533 rows of kModels; the GEX520 row
// accepts only the sounder base.
const halvec::SLoopDeviceBaseSet_Type kDetectorBases{B::btNORMAL, B::btISOLATOR, B::btSOUNDER, B::btADDRESSABLE};

// ConstantsOfEveryModel compares each field with the getter of the same meaning, so the field
// order here must match the positional initialisers in kModels.
struct SModelValues
{
    ELoopDevice_Type type;
    ELoopDeviceFamily_Type family;
    // Checked twice: as numZones() and as the size of Zones().
    int zones;
    // Input and output counts; every slot below them must yield a non-null channel.
    int inputs;
    int outputs;
    // Both currents are compared with EXPECT_DOUBLE_EQ, so the table needs the exact values the
    // model holds, not rounded ones.
    double alarm_mA;
    double stby_mA;
    double luAc;
    double luDc;
    int activationPoints;
    // Also the expected default of LedBlinking(), so a model with a LED must start blinking and
    // one without must not.
    bool led;
    // Also decides whether Base() is expected to exist: a base object is built exactly for the
    // models that need one.
    bool needsBase;
    bool isolator;
    bool ownSupply;
    // Whether the model supports the OPPO interface; OppoIf() itself must start false on every
    // model.
    bool oppo;
    int warnVerifications;
    int alarmVerifications;
    // Empty for models that take no base; compared as a whole set with AvailableBases().
    halvec::SLoopDeviceBaseSet_Type bases;
};

// Every model as built for a ZR652 at 1.12 (two outputs where the panel drives the beacon apart).
const SModelValues kModels[] = {
    {ELoopDevice_Type::dt533PH, ELoopDeviceFamily_Type::dfDETECTOR, 1, 2, 0, 3.72, 0.25, 1.0, 1.0, 1, true, true, false, false, false, 3, 2, kDetectorBases},
    {ELoopDevice_Type::dt546P, ELoopDeviceFamily_Type::dfDETECTOR, 1, 1, 0, 3.72, 0.25, 1.0, 1.0, 1, true, true, false, false, false, 3, 2, kDetectorBases},
    {ELoopDevice_Type::dt533H, ELoopDeviceFamily_Type::dfDETECTOR, 1, 1, 0, 3.67, 0.2, 1.0, 1.0, 1, true, true, false, false, false, 3, 2, kDetectorBases},
    {ELoopDevice_Type::dt533CH, ELoopDeviceFamily_Type::dfDETECTOR, 1, 2, 0, 3.72, 0.25, 1.0, 1.0, 1, true, true, false, false, false, 3, 2, kDetectorBases},
    {ELoopDevice_Type::dt533PC, ELoopDeviceFamily_Type::dfDETECTOR, 1, 3, 0, 3.86, 0.39, 1.0, 1.2, 1, true, true, false, false, false, 3, 2, kDetectorBases},
    {ELoopDevice_Type::dtZR310PH, ELoopDeviceFamily_Type::dfDETECTOR, 1, 2, 0, 2.96, 0.25, 1.0, 1.0, 1, true, true, false, false, false, 3, 2, kDetectorBases},
    {ELoopDevice_Type::dtZR310H, ELoopDeviceFamily_Type::dfDETECTOR, 1, 1, 0, 2.91, 0.2, 1.0, 1.0, 1, true, true, false, false, false, 3, 2, kDetectorBases},
    {ELoopDevice_Type::dtCP558, ELoopDeviceFamily_Type::dfCALL_POINT, 1, 1, 0, 4.5, 0.46, 1.0, 1.1, 1, true, false, false, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtCP561, ELoopDeviceFamily_Type::dfCALL_POINT, 1, 1, 0, 4.5, 0.46, 1.0, 1.1, 1, true, false, false, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtZR336PS, ELoopDeviceFamily_Type::dfCALL_POINT, 1, 1, 0, 0.46, 0.46, 1.0, 1.1, 1, false, false, false, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtGEX520, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 1, 0.25, 0.25, 1.0, 1.0, 0, false, true, false, false, false, 0, 0, {B::btSOUNDER}},
    {ELoopDevice_Type::dtGEW520, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 1, 12.68, 0.19, 1.0, 48.0, 0, false, true, false, false, false, 0, 0, kDetectorBases},
    {ELoopDevice_Type::dtGEW533, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 1, 3.26, 0.25, 1.0, 15.0, 0, false, true, false, false, false, 0, 0, kDetectorBases},
    {ELoopDevice_Type::dtVOTA5xx, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 1, 8.5, 0.45, 1.0, 32.4, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtVOTE5xx, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 2, 13.0, 0.45, 1.0, 52.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtVOTI9k, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 1, 4.4, 0.35, 1.0, 16.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtVOTE9k, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 2, 8.6, 0.35, 1.0, 33.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtVOTO520, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 2, 15.3, 0.35, 1.0, 61.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtVOTO589, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 2, 15.3, 0.35, 1.0, 61.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtVOTO9k, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 2, 11.3, 0.35, 1.0, 45.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtZR351SB, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 1, 8.35, 0.37, 1.0, 33.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtZR351Sx, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 1, 8.5, 0.37, 1.0, 33.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtZR351AIB, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 2, 12.87, 0.37, 1.0, 51.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtZR351AIx, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 2, 12.87, 0.37, 1.0, 51.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtZR351AVB, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 2, 27.5, 0.62, 1.0, 110.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtZR352AVB, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 2, 27.5, 0.62, 1.0, 110.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtZR351AVx, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 2, 27.5, 0.62, 1.0, 110.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtZR355AVR, ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, 2, 27.5, 0.62, 1.0, 110.0, 0, false, false, true, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtNUK520, ELoopDeviceFamily_Type::dfIO_MOD, 0, 1, 0, 3.77, 0.3, 1.0, 1.1, 1, true, false, false, false, false, 0, 3, {}},
    {ELoopDevice_Type::dtNUR520, ELoopDeviceFamily_Type::dfIO_MOD, 0, 0, 1, 3.78, 0.3, 1.0, 1.2, 0, true, false, false, false, false, 0, 3, {}},
    {ELoopDevice_Type::dtHAB520, ELoopDeviceFamily_Type::dfIO_MOD, 1, 3, 0, 35.0, 5.0, 1.0, 140.0, 1, true, false, false, false, false, 0, 3, {}},
    {ELoopDevice_Type::dtWOK520, ELoopDeviceFamily_Type::dfIO_MOD, 0, 3, 4, 6.25, 0.7, 1.2, 1.6, 3, true, false, false, false, true, 0, 3, {}},
    {ELoopDevice_Type::dtHAS520, ELoopDeviceFamily_Type::dfIO_MOD, 0, 2, 1, 3.78, 0.5, 1.0, 1.5, 0, true, false, false, false, false, 0, 0, {}},
    {ELoopDevice_Type::dtNUF520, ELoopDeviceFamily_Type::dfIO_MOD, 0, 2, 0, 3.78, 0.3, 1.0, 1.0, 2, true, false, false, false, true, 0, 3, {}},
    {ELoopDevice_Type::dtNUD520, ELoopDeviceFamily_Type::dfIO_MOD, 0, 2, 0, 3.78, 0.1, 1.0, 1.0, 2, true, false, false, false, false, 0, 3, {}},
    {ELoopDevice_Type::dtWOJ520, ELoopDeviceFamily_Type::dfIO_MOD, 0, 1, 1, 3.78, 0.3, 1.0, 1.0, 1, true, false, false, false, false, 0, 3, {}},
    {ELoopDevice_Type::dtHAT520, ELoopDeviceFamily_Type::dfIO_MOD, 0, 2, 1, 3.78, 0.43, 1.2, 1.7, 1, true, false, true, true, false, 0, 3, {}},
    {ELoopDevice_Type::dtHAP520, ELoopDeviceFamily_Type::dfIO_MOD, 0, 2, 0, 80.0, 11.0, 5.0, 1.0, 2, true, false, true, true, false, 0, 3, {}},
    {ELoopDevice_Type::dtYEB574, ELoopDeviceFamily_Type::dfIO_MOD, 0, 4, 4, 6.7, 2.1, 2.0, 1.6, 0, true, false, true, true, false, 0, 3, {}},
    {ELoopDevice_Type::dtWOQ574, ELoopDeviceFamily_Type::dfIO_MOD, 0, 4, 4, 5.9, 1.1, 2.0, 1.5, 4, true, false, true, true, true, 0, 3, {}},
    {ELoopDevice_Type::dtYER574, ELoopDeviceFamily_Type::dfIO_MOD, 0, 0, 4, 5.9, 1.1, 2.0, 1.5, 0, true, false, true, true, false, 0, 3, {}},
};

// The C++ class of an object, as the compiler names it.
std::string ClassOf(const TZRLoopDevice &device)
{
    // __cxa_demangle sets status to 0 on success; only then is name a malloc'd buffer owned by the
    // caller.
    int status = 0;
    char *name = abi::__cxa_demangle(typeid(device).name(), nullptr, nullptr, &status);
    // If demangling fails, the mangled name is used, so the check at 116 fails with a readable
    // message and never builds a string from a null pointer.
    std::string result = status == 0 ? name : typeid(device).name();
    // free() of a null pointer does nothing, so this line also holds on the failure path.
    std::free(name);
    return result;
}

// Three counts must agree: the rows of kModels, AllModelClasses(), and the LoopDeviceModels() rows
// with a creator. Only counts are compared here; a row naming the wrong type is caught by
// ConstantsOfEveryModel instead.
TEST(LoopDeviceModels, EveryModelClassIsInTheValueTable)
{
    EXPECT_EQ(std::size(kModels), AllModelClasses().size());
    const auto rowsWithAClass = std::ranges::count_if(LoopDeviceModels(), [](const SLoopDeviceModel &row) {
        return row.create != nullptr;
    });
    // AllModelClasses() filters LoopDeviceModels() on the same create test, so this holds as long
    // as that filter and this lambda agree.
    EXPECT_EQ(AllModelClasses().size(), size_t(rowsWithAClass));
}

TEST(LoopDeviceModels, ConstantsOfEveryModel)
{
    // A row whose type has no model class makes ModelClassOf throw std::out_of_range, which gtest
    // reports as a failure of this test.
    for (const SModelValues &m : kModels) {
        const SModelClass &model = ModelClassOf(m.type);
        SCOPED_TRACE(model.className);
        // With address 7, MakeDevice passes 6 as the index and 7 as the loop address; there is no
        // panel, so defaults cannot depend on one.
        std::unique_ptr<TZRLoopDevice> device = MakeDevice(m.type, Epanel_Type::ptZR652, "1.12", 7);
        EXPECT_STREQ(device->ClassName(), model.className);
        // Ties ClassName() to the object's real dynamic type: the demangled name must be the class
        // name inside the zrc namespace.
        EXPECT_EQ(ClassOf(*device), std::string("zrc::") + model.className);
        // Compared by address: the device must refer to the model's own row in the model table,
        // not a copy.
        EXPECT_EQ(&device->Model(), &LoopDeviceModel(m.type));
        EXPECT_EQ(device->DeviceType(), m.type);
        EXPECT_EQ(device->DeviceFamily(), m.family);
        EXPECT_EQ(device->RawTypeCode(), TZRLoopDevice::GetDeviceRawType(m.type));
        EXPECT_EQ(device->RawTypeVariant(), TZRLoopDevice::GetDeviceRawTypeVariant(m.type));
        EXPECT_EQ(device->addressOnLoop(), 7);
        EXPECT_EQ(device->numZones(), m.zones);
        EXPECT_EQ(device->Zones().size(), size_t(m.zones));
        EXPECT_EQ(device->MAX_INP_CHANNELS(), m.inputs);
        EXPECT_EQ(device->MAX_OUT_CHANNELS(), m.outputs);
        for (int i = 0; i < m.inputs; ++i)
            EXPECT_NE(device->GetInputChannel(i), nullptr) << "input " << i;
        for (int i = 0; i < m.outputs; ++i)
            EXPECT_NE(device->GetOutputChannel(i), nullptr) << "output " << i;
        EXPECT_DOUBLE_EQ(device->AlarmCurrent_mA(), m.alarm_mA);
        EXPECT_DOUBLE_EQ(device->StbyCurrent_mA(), m.stby_mA);
        EXPECT_DOUBLE_EQ(device->LoadingUnitsAc(), m.luAc);
        EXPECT_DOUBLE_EQ(device->LoadingUnitsDc(), m.luDc);
        EXPECT_EQ(device->NumActivationPoints(), m.activationPoints);
        EXPECT_EQ(device->hasALed(), m.led);
        EXPECT_EQ(device->LedBlinking(), m.led);
        EXPECT_EQ(device->needsAbase(), m.needsBase);
        EXPECT_EQ(device->integratedIsolator(), m.isolator);
        EXPECT_EQ(device->HasOwnPwrSupply(), m.ownSupply);
        EXPECT_EQ(device->isOppoIf(), m.oppo);
        // The OPPO interface starts off even on models that support it.
        EXPECT_FALSE(device->OppoIf());
        EXPECT_EQ(device->NumVerificheAvviso(), m.warnVerifications);
        EXPECT_EQ(device->NumVerificheAllarme(), m.alarmVerifications);
        EXPECT_EQ(device->AvailableBases(), m.bases);
        // The base object exists exactly when the model needs a base.
        EXPECT_EQ(device->Base() != nullptr, m.needsBase);
        EXPECT_TRUE(device->OwnEnabledFlag());
        EXPECT_TRUE(device->RtStatus().HistoryLogActive());
    }
}

// The panel types a device can be built for and, for the gated models, the versions at the
// edge of the gates.
struct SPanelCase
{
    Epanel_Type type;
    Epanel_Variant variant;
    const char *version;
};

// Each case's version string is both the main-controller firmware of the TTestPanel and the
// version handed to the device creator. The ZR640 case uses pvNONE, so any code that asks that
// panel for its variant gets an EProgramError.
const SPanelCase kPanels[] = {
    {Epanel_Type::ptZR640, Epanel_Variant::pvNONE, "1.0"},
    {Epanel_Type::ptZR652, Epanel_Variant::pvZR652L, "1.9"},
    {Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, "1.10"},
    {Epanel_Type::ptZR652, Epanel_Variant::pvZR652L, "1.12"},
    {Epanel_Type::ptZR652, Epanel_Variant::pvZR652UL, "1.12"},
    {Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, "0.9"},
    {Epanel_Type::ptZR674, Epanel_Variant::pvZR674L, "1.0"},
    {Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, "0.9"},
    {Epanel_Type::ptZR687, Epanel_Variant::pvZR687UL, "1.0"},
};

// Written, read into a new device of the same model and panel, written again: the same text.
void ExpectReadsBackEqual(const SModelClass &model, TTestPanel &panel, const char *version, TZRLoopDevice &source)
{
    // The source is saved before the target joins the same loop, so adding the target cannot
    // affect the saved text.
    const std::string saved = DeviceXml(source);
    // Built on the same panel and version as the source, so the target's defaults are computed
    // under the same conditions; only the XML read should make them equal.
    TZRLoopDevice *target = PlaceDevice(panel, model.type, version, 200);
    pugi::xml_document doc;
    // Reading overwrites the target's defaults. Any field that is written but not read, or read
    // into a different member, shows up as a difference in the text on the next line.
    target->FromXmlNode(Parse(doc, saved));
    EXPECT_EQ(DeviceXml(*target), saved);
}

// Covers every model class under each of the nine panel cases; a fresh TTestPanel is built for
// each model so earlier devices do not share its loop.
TEST(LoopDeviceModels, EveryModelOnEveryPanelSavesAndReadsBackEqual)
{
    for (const SPanelCase &p : kPanels) {
        for (const SModelClass &model : AllModelClasses()) {
            SCOPED_TRACE(std::string(model.className) + " on panel " + std::to_string(int(p.type)) + " " + p.version);
            TTestPanel panel(p.type, p.variant, QString::fromLatin1(p.version));
            TZRLoopDevice *device = PlaceDevice(panel, model.type, p.version, 3);
            // ASSERT stops this test at the first model that cannot be placed, since every later
            // line dereferences the device.
            ASSERT_NE(device, nullptr);
            // The device finds its panel through the logic loop it was built on.
            EXPECT_EQ(device->GetPanel(), &panel);
            ExpectReadsBackEqual(model, panel, p.version, *device);

            // Defaults put back again give the same device.
            const std::string fresh = DeviceXml(*device);
            // Constructor defaults and SetAtDefault() must agree on this panel and version; a
            // value set differently by either one changes the XML.
            device->SetAtDefault();
            EXPECT_EQ(DeviceXml(*device), fresh);
        }
    }
}

// Moves every common field away from its default, then requires the round trip to keep them all. A
// field missing from writing or reading makes the texts differ.
TEST(LoopDeviceModels, ChangedCommonFieldsReadBackEqual)
{
    for (const SModelClass &model : AllModelClasses()) {
        SCOPED_TRACE(model.className);
        TTestPanel panel(Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, QStringLiteral("1.0"));
        TZRLoopDevice *device = PlaceDevice(panel, model.type, "1.0", 9);
        device->SetDevZone(17);
        device->SetNumVerificheAvviso(5);
        device->SetNumVerificheAllarme(6);
        // Toggled rather than set, so the value differs from the default whatever the model starts
        // with.
        device->SetExtPwr(!device->ExtPwr());
        device->SetLedBlinking(!device->LedBlinking());
        // SetBaseType is only called on models that accept bases; the GEX520's set has no isolator
        // base, yet it is still asked for one here.
        if (!device->AvailableBases().IsEmpty())
            device->SetBaseType(ELoopDeviceBase_Type::btISOLATOR);
        for (int i = 0; i < device->MAX_INP_CHANNELS(); ++i) {
            TZRInputChannel *input = device->GetInputChannel(i);
            input->SetEnabled(false);
            // Every zone slot of every input gets the same value, so a slot that is not saved
            // shows as a difference.
            for (uint16_t &zone : input->zones)
                zone = 33;
        }
        for (int i = 0; i < device->MAX_OUT_CHANNELS(); ++i) {
            TZROutChannel *out = device->GetOutputChannel(i);
            out->Monostable = true;
            out->OptionsZone.Fault = true;
            for (uint16_t &zone : out->zones)
                zone = uint16_t(40 + i);
        }
        // The sounder fields exist only on TZROutModDevice; for other models dynamic_cast yields
        // null and this block is skipped.
        if (auto *sounder = dynamic_cast<TZROutModDevice *>(device)) {
            sounder->SndFault.Tone = halvec::ECantaraTone_Type::stYODALARM;
            sounder->SndWalkTest.BlinkIntensity = 2;
            sounder->SetBeaconBlinks(true);
        }
        ExpectReadsBackEqual(model, panel, "1.0", *device);
    }
}

TEST(LoopDeviceModels, TheWoq574IsRefusedForAPanelTypeItCannotServe)
{
    // ptNONE, ptRESERVED and an enum value cast from the integer 9 must each be refused.
    for (Epanel_Type type : {Epanel_Type::ptNONE, Epanel_Type::ptRESERVED, static_cast<Epanel_Type>(9)}) {
        try {
            // Uses MakeDevice's default version "1.12" and address 1; only the panel type varies.
            MakeDevice(ELoopDevice_Type::dtWOQ574, type);
            // Reached only if the creator returned a device instead of throwing.
            ADD_FAILURE() << "built for panel type " << int(type);
        } catch (const halvec::EProgramError &e) {
            // The message is matched word for word, so changing its text breaks this test.
            EXPECT_EQ(e.message().toStdString(), "Unknown panel type. Impossible to create WOQ574 device");
        }
    }
}

} // namespace
} // namespace zrc::test
