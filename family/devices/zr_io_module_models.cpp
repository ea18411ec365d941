/*
 * Builds each input/output module model on TZRInOutDevice. Each constructor passes the model row
 * and its input and output counts, creates and wires its channels, and then calls SetAtDefault.
 * Some models have a setting that rewrites channels as a whole: SetOppoIf on the WOK, NUF and WOQ
 * units, SetInputFunctionMode on the HAT and SetConfiguration on the HAP. The last two ignore
 * values outside their allowed set. The HAT and HAP save extra attributes after the base XML, and
 * on reading load the base part first so their own settings apply to channels already loaded.
 */
#include "family/devices/zr_io_module_models.h"

#include "family/devices/loop_device_gates.h"

#include "platform/program_error.h"
#include "platform/model/xml_children.h"
#include "platform/xml_utils.h"

#include <string_view>

namespace zrc {

using halvec::EInputConnection_Type;
using halvec::EInputFunctionMode_Type;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::SInputConnectionSet_Type;
using halvec::TVersionNumber;

namespace {

// Contact inputs may be wired BNO, CNO or CNC; conventional inputs allow only the conventional
// connection. NUF SetOppoIf puts the contact set back when switched off.
const SInputConnectionSet_Type kContactConnections{EInputConnection_Type::icctBNO, EInputConnection_Type::icctCNO,
                                                   EInputConnection_Type::icctCNC};
const SInputConnectionSet_Type kConventional{EInputConnection_Type::icctCONVENTIONAL};

// Numbered("WOK Input ", 1) gives "WOK Input 1"; the prefix is read as Latin-1.
QString Numbered(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

// The WOQ574's inputs: a ZR640 does not handle the fourth.
uint8_t WoqInputCount(Epanel_Type panelType)
{
    // Called from the base initializer, so any other panel type throws EProgramError before the
    // WOQ574 base exists.
    switch (panelType) {
    case Epanel_Type::ptZR640:
        return 3;
    case Epanel_Type::ptZR652:
    case Epanel_Type::ptZR674:
    case Epanel_Type::ptZR687:
        return 4;
    default:
        throw halvec::EProgramError(QStringLiteral("Unknown panel type. Impossible to create WOQ574 device"));
    }
}

} // namespace

TZRIONUK520::TZRIONUK520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRInOutDevice(LoopDeviceModel(ELoopDevice_Type::dtNUK520), name, owner, idxOnParent, address, panelType,
                     panelVersion, 1, 0)
{
    // One programmable contact input with one zone: no input resistor, a 100 ohm switch and a 200
    // ohm end-of-line resistor, starting as CNO.
    WireInput(*AddInput(0, QStringLiteral("NUK Input"), 1, true), -1, 100, 200, kContactConnections,
              EInputConnection_Type::icctCNO);
    SetAtDefault();
}

void TZRIONUK520::SetAtDefault()
{
    TZRInOutDevice::SetAtDefault();
    // The base type is set to none after the common defaults, then the input gets its own
    // defaults.
    SetBaseType(halvec::ELoopDeviceBase_Type::btNONE);
    // Used unchecked; the constructor creates slot 0 before calling SetAtDefault.
    GetInputChannel(0)->SetAtDefault();
}

TZRONUR520::TZRONUR520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRInOutDevice(LoopDeviceModel(ELoopDevice_Type::dtNUR520), name, owner, idxOnParent, address, panelType,
                     panelVersion, 0, 1)
{
    // One single output serving four zones.
    AddSingleOutput(0, QStringLiteral("NUR Output"), 4);
    SetAtDefault();
}

void TZRONUR520::SetAtDefault()
{
    TZRInOutDevice::SetAtDefault();
    SetBaseType(halvec::ELoopDeviceBase_Type::btNONE);
    GetOutputChannel(0)->SetAtDefault();
}

TZRIOHAB520::TZRIOHAB520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRInOutDevice(LoopDeviceModel(ELoopDevice_Type::dtHAB520), name, owner, idxOnParent, address, panelType,
                     panelVersion, 3, 0)
{
    // The three status inputs have no zones, are not programmable and are never wired. The device
    // itself gets one zone, zone 0, through FnumZones and Fzones set directly.
    AddInput(0, QStringLiteral("Beam status"), 0, false);
    AddInput(1, QStringLiteral("Supply status"), 0, false);
    AddInput(2, QStringLiteral("Supply command"), 0, false);
    FnumZones = 1;
    Fzones.assign(1, 0);
    SetAtDefault();
}

TZRIOWOK520::TZRIOWOK520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRInOutDevice(LoopDeviceModel(ELoopDevice_Type::dtWOK520), name, owner, idxOnParent, address, panelType,
                     panelVersion, 3, 4)
{
    // Three programmable contact inputs use a 150 ohm switch and 330 ohm end of line. The four
    // multi-outputs take their zone count from ModuleOutputZones for the panel type.
    for (int i = 0; i < 3; ++i)
        WireInput(*AddInput(i, Numbered("WOK Input ", i + 1), 1, true), -1, 150, 330, kContactConnections,
                  EInputConnection_Type::icctCNO);
    for (int i = 0; i < 4; ++i)
        AddMultiOutput(i, Numbered("WOK Output ", i + 1), ModuleOutputZones(panelType));
    SetAtDefault();
}

void TZRIOWOK520::SetOppoIf(bool value)
{
    // Uses the shared activation-unit switch, which rewrites output 0, the remaining outputs and
    // the inputs together.
    SwitchActivationUnitOppo(value);
}

TZRIOHAS520::TZRIOHAS520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRInOutDevice(LoopDeviceModel(ELoopDevice_Type::dtHAS520), name, owner, idxOnParent, address, panelType,
                     panelVersion, 2, 1)
{
    AddInput(0, QStringLiteral("Output Supervision"), 0, false);
    AddInput(1, QStringLiteral("Ext.PSU Monitoring"), 0, false);
    // The output starts with the panel alarm activation on. The two status inputs have no zones,
    // are not programmable and are not wired.
    AddMultiOutput(0, QStringLiteral("SNM Output 1"), ModuleOutputZones(panelType))->OptionsPanel.Alarm = true;
    // Both counts are zero for this model, replacing the 0 and 3 set by TZRInOutDevice.
    FNumVerificheAvviso = 0;
    FNumVerificheAllarme = 0;
    SetAtDefault();
}

void TZRIOHAS520::SetAtDefault()
{
    TZRInOutDevice::SetAtDefault();
    const IZRPanelInfo *panel = GetPanelInfo();
    // Without panel info, or when the panel does not supply sound settings, the flag is left as it
    // was, not cleared.
    if (panel && PanelSuppliesSoundSettings(*panel))
        SetUsePanelSettings(true);
}

bool TZRIOHAS520::UsePanelSettings() const
{
    const TZROutChannel *out = GetOutputChannel(0);
    // False when output 0 is missing.
    return out && out->UsePanelSettings;
}

void TZRIOHAS520::SetUsePanelSettings(bool value)
{
    // Does nothing when output 0 is missing.
    if (TZROutChannel *out = GetOutputChannel(0))
        out->UsePanelSettings = value;
}

// Two contact inputs wired like the NUK520's, which SetOppoIf later rewires.
TZRIONUF520::TZRIONUF520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRInOutDevice(LoopDeviceModel(ELoopDevice_Type::dtNUF520), name, owner, idxOnParent, address, panelType,
                     panelVersion, 2, 0)
{
    for (int i = 0; i < 2; ++i)
        WireInput(*AddInput(i, Numbered("NUF Input ", i + 1), 1, true), -1, 100, 200, kContactConnections,
                  EInputConnection_Type::icctCNO);
    SetAtDefault();
}

void TZRIONUF520::SetOppoIf(bool value)
{
    // As the key-safe unit the first input supervises the key box through 2200 ohms and the
    // second has no series resistor.
    const int32_t switchResistors[] = {value ? 2200 : 100, value ? 0 : 100};
    const SInputConnectionSet_Type connections =
        value ? SInputConnectionSet_Type{EInputConnection_Type::icctKEYSAFE} : kContactConnections;
    const EInputConnection_Type connection =
        value ? EInputConnection_Type::icctKEYSAFE : EInputConnection_Type::icctCNO;
    for (int i = 0; i < 2; ++i) {
        TZRInputChannel *input = GetInputChannel(i);
        if (!input)
            continue;
        // The allowed set changes before SetConnection, so the chosen connection is always a
        // member of the set in force.
        input->SetResistorSwitch(switchResistors[i]);
        // The same processing rewrite that SwitchActivationUnitOppo applies to inputs.
        if (halvec::TProcessing *processing = input->Processing()) {
            processing->UseZoneSettings = !value;
            processing->EventDriven.Warning = value;
            processing->EventDriven.Prealarm = false;
        }
        input->SetAvailableConnections(connections);
        input->SetConnection(connection);
    }
    FOppoIF = value;
}

TZRIONUD520::TZRIONUD520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRInOutDevice(LoopDeviceModel(ELoopDevice_Type::dtNUD520), name, owner, idxOnParent, address, panelType,
                     panelVersion, 2, 0)
{
    // Conventional inputs with no input or switch resistor and a 4700 ohm end-of-line resistor.
    for (int i = 0; i < 2; ++i)
        WireInput(*AddInput(i, Numbered("NUD Input ", i + 1), 1, true), -1, -1, 4700, kConventional,
                  EInputConnection_Type::icctCONVENTIONAL);
    SetAtDefault();
}

TZRIOWOJ520::TZRIOWOJ520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRInOutDevice(LoopDeviceModel(ELoopDevice_Type::dtWOJ520), name, owner, idxOnParent, address, panelType,
                     panelVersion, 1, 1)
{
    // Same 680/3300 ohm contact wiring as the HAT and WOQ inputs.
    WireInput(*AddInput(0, QStringLiteral("WOJ Input 1"), 1, true), -1, 680, 3300, kContactConnections,
              EInputConnection_Type::icctCNO);
    AddMultiOutput(0, QStringLiteral("WOJ Output 1"), ModuleOutputZones(panelType));
    SetAtDefault();
}

TZRIOHAT520::TZRIOHAT520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRInOutDevice(LoopDeviceModel(ELoopDevice_Type::dtHAT520), name, owner, idxOnParent, address, panelType,
                     panelVersion, 2, 1),
      FAvailableInputFunctionModes{EInputFunctionMode_Type::ifmNORMAL, EInputFunctionMode_Type::ifmDOOR_ACTIVATION,
                                   EInputFunctionMode_Type::ifmDOOR_MONITORING}
{
    // Only the first input is wired, and it uses its own processing rather than zone settings from
    // the start. The second input has a zone but stays unprogrammable and unwired.
    TZRDigitalInputChannel *tsm = AddInput(0, QStringLiteral("TSM Input 1"), 1, true);
    WireInput(*tsm, -1, 680, 3300, kContactConnections, EInputConnection_Type::icctCNO);
    tsm->Processing()->UseZoneSettings = false;
    AddInput(1, QStringLiteral("B Input"), 1, false);
    AddMultiOutput(0, QStringLiteral("TSM Output 1"), ModuleOutputZones(panelType));
    SetAtDefault();
}

void TZRIOHAT520::SetInputFunctionMode(EInputFunctionMode_Type value)
{
    // Values outside the three allowed modes are ignored, and the mode stays as it was.
    if (!FAvailableInputFunctionModes.Contains(value))
        return;
    FInputFunctionMode = value;
    // Normal mode only records the value; it does not restore the processing flags a door mode
    // cleared.
    if (value != EInputFunctionMode_Type::ifmDOOR_ACTIVATION && value != EInputFunctionMode_Type::ifmDOOR_MONITORING)
        return;
    // The door modes put every input on its own processing with warning and prealarm events off.
    for (int i = 0; i < MAX_INP_CHANNELS(); ++i) {
        TZRInputChannel *input = GetInputChannel(i);
        if (!input || !input->Processing())
            continue;
        input->Processing()->UseZoneSettings = false;
        input->Processing()->EventDriven.Warning = false;
        input->Processing()->EventDriven.Prealarm = false;
    }
}

void TZRIOHAT520::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TZRInOutDevice::ToXmlNode(dest);
    // Written after the base device's attributes; each value is saved as its number.
    halvec::XmlWriteAttr(dest, "inpFunMode", static_cast<int32_t>(FInputFunctionMode));
    halvec::XmlWriteBoolAttr(dest, "loopSprvsn", LoopSupervisionActive);
    halvec::XmlWriteAttr(dest, "doorSprvsnTime", static_cast<int32_t>(DoorSupervisionTime_s));
    halvec::XmlWriteAttr(dest, "evtDoor", static_cast<int32_t>(EventDoorSupervision));
}

void TZRIOHAT520::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TZRInOutDevice::FromXmlNode(source);
    // The inputs' processing flags are in the file already: the mode is taken without the
    // setter's rewrite of them, so a save and reload changes nothing.
    uint8_t mode = 0;
    // A missing attribute or a mode outside the allowed set keeps the current mode.
    if (halvec::XmlReadByteAttr(source, "inpFunMode", mode)
        && FAvailableInputFunctionModes.Contains(static_cast<EInputFunctionMode_Type>(mode)))
        FInputFunctionMode = static_cast<EInputFunctionMode_Type>(mode);
    halvec::XmlReadBoolAttr(source, "loopSprvsn", LoopSupervisionActive);
    halvec::XmlReadByteAttr(source, "doorSprvsnTime", DoorSupervisionTime_s);
    // The byte is seeded with the current event and stored back only when the read succeeds.
    uint8_t event = static_cast<uint8_t>(EventDoorSupervision);
    if (halvec::XmlReadByteAttr(source, "evtDoor", event))
        EventDoorSupervision = static_cast<halvec::EGeneralEvent_Type>(event);
}

TZRIOHAP520::TZRIOHAP520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRInOutDevice(LoopDeviceModel(ELoopDevice_Type::dtHAP520), name, owner, idxOnParent, address, panelType,
                     panelVersion, 2, 0),
      FconfigAvailableTypes{EInputConnection_Type::icctCONVENTIONAL, EInputConnection_Type::icctGAS_SRC,
                            EInputConnection_Type::icctGAS_SNK}
{
    // Both inputs get a 220 ohm input resistor, no switch resistor and 4700 ohm end of line,
    // starting conventional. SetAtDefault then moves them to the gas source configuration.
    for (int i = 0; i < 2; ++i)
        WireInput(*AddInput(i, Numbered("DDM Input ", i + 1), 1, true), 220, -1, 4700, kConventional,
                  EInputConnection_Type::icctCONVENTIONAL);
    SetAtDefault();
}

void TZRIOHAP520::SetAtDefault()
{
    TZRInOutDevice::SetAtDefault();
    // Defaults: no inhibited channels, external power on and a reset period of 10, then the gas
    // source configuration.
    InhibitChannelsMask = 0;
    FExtPower = true;
    ResetPeriod_s = 10;
    // Runs last because it rewrites each input's connection and the activation-point count.
    SetConfiguration(EInputConnection_Type::icctGAS_SRC);
}

void TZRIOHAP520::SetConfiguration(EInputConnection_Type value)
{
    // A type outside FconfigAvailableTypes is ignored, leaving the configuration and the inputs
    // unchanged.
    if (!FconfigAvailableTypes.Contains(value))
        return;
    FConfiguration = value;
    const bool conventional = value == EInputConnection_Type::icctCONVENTIONAL;
    for (int i = 0; i < MAX_INP_CHANNELS(); ++i) {
        TZRInputChannel *input = GetInputChannel(i);
        if (!input)
            continue;
        // Each input is narrowed to exactly the chosen type before that type is selected.
        input->SetAvailableConnections(SInputConnectionSet_Type{value});
        input->SetConnection(value);
        // Conventional detectors raise no warnings of their own.
        halvec::TProcessing *processing = input->Processing();
        // Only inputs on their own processing with a warning event are changed; zone-driven inputs
        // keep their flags.
        if (conventional && processing && !processing->UseZoneSettings && processing->EventDriven.Warning) {
            processing->EventDriven.Warning = false;
            processing->RestorableWarning = false;
        }
    }
    // The conventional configuration gives 32 activation points; the gas ones give 2.
    FnumActivationPoints = conventional ? 32 : 2;
}

void TZRIOHAP520::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TZRInOutDevice::ToXmlNode(dest);
    halvec::XmlWriteAttr(dest, "conf", static_cast<int32_t>(FConfiguration));
    halvec::XmlWriteAttr(dest, "thrSetIdx", static_cast<int32_t>(ThresholdsSetIdx));
    halvec::XmlWriteAttr(dest, "rstPeriod", static_cast<int32_t>(ResetPeriod_s));
    halvec::XmlWriteBoolAttr(dest, "almVerActive", AlarmVerificationActive);
    pugi::xml_node connections = dest.append_child("availConnections");
    // Writes each allowed connection type as its own conn element, scanning every value below
    // kSize.
    for (size_t c = 0; c < SInputConnectionSet_Type::kSize; ++c)
        if (FconfigAvailableTypes.Contains(static_cast<EInputConnection_Type>(c)))
            halvec::XmlWriteAttr(connections.append_child("conn"), "type", static_cast<int32_t>(c));
}

void TZRIOHAP520::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TZRInOutDevice::FromXmlNode(source);
    halvec::XmlReadByteAttr(source, "thrSetIdx", ThresholdsSetIdx);
    halvec::XmlReadByteAttr(source, "rstPeriod", ResetPeriod_s);
    halvec::XmlReadBoolAttr(source, "almVerActive", AlarmVerificationActive);
    // Types read here are only added to the allowed set, never removed, so the constructor's three
    // stay allowed.
    for (pugi::xml_node conn : halvec::XmlChildElements(halvec::XmlChild(source, "availConnections"))) {
        uint8_t type = 0;
        // Skips other child elements and conn elements without a readable type.
        if (std::string_view(conn.name()) == "conn" && halvec::XmlReadByteAttr(conn, "type", type))
            FconfigAvailableTypes.Include(static_cast<EInputConnection_Type>(type));
    }
    uint8_t configuration = 0;
    halvec::XmlReadByteAttr(source, "conf", configuration);
    // Runs after the allowed types are loaded, so a type the file adds can be chosen; a value
    // outside the set leaves the current configuration. Unlike the HAT mode, it goes through the
    // setter, so the inputs' connections and the activation points are rewritten after the base
    // XML loaded them.
    SetConfiguration(static_cast<EInputConnection_Type>(configuration));
}

TZRIOYEB574::TZRIOYEB574(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRInOutDevice(LoopDeviceModel(ELoopDevice_Type::dtYEB574), name, owner, idxOnParent, address, panelType,
                     panelVersion, 4, 4)
{
    // Outputs are added before inputs. The four S inputs have no zones, are not programmable and
    // stay unwired.
    for (int i = 0; i < 4; ++i)
        AddMultiOutput(i, Numbered("YEB Output ", i + 1), ModuleOutputZones(panelType));
    for (int i = 0; i < 4; ++i)
        AddInput(i, QStringLiteral("S%1 Input").arg(i + 1), 0, false);
    SetAtDefault();
}

void TZRIOYEB574::SetAtDefault()
{
    TZRInOutDevice::SetAtDefault();
    // External power is set on top of the common defaults.
    FExtPower = true;
}

TZRIOWOQ574::TZRIOWOQ574(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRInOutDevice(LoopDeviceModel(ELoopDevice_Type::dtWOQ574), name, owner, idxOnParent, address, panelType,
                     panelVersion, WoqInputCount(panelType), 4)
{
    for (int i = 0; i < 4; ++i)
        AddMultiOutput(i, Numbered("WOQ Output ", i + 1), ModuleOutputZones(panelType));
    // Inputs are created up to MAX_INP_CHANNELS(), and the activation-point count below takes the
    // same value.
    for (int i = 0; i < MAX_INP_CHANNELS(); ++i)
        WireInput(*AddInput(i, Numbered("WOQ Input ", i + 1), 1, true), -1, 680, 3300, kContactConnections,
                  EInputConnection_Type::icctCNO);
    FnumActivationPoints = MAX_INP_CHANNELS();
    SetAtDefault();
}

void TZRIOWOQ574::SetAtDefault()
{
    TZRInOutDevice::SetAtDefault();
    FExtPower = true;
}

void TZRIOWOQ574::SetOppoIf(bool value)
{
    SwitchActivationUnitOppo(value);
}

TZRIOYER574::TZRIOYER574(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRInOutDevice(LoopDeviceModel(ELoopDevice_Type::dtYER574), name, owner, idxOnParent, address, panelType,
                     panelVersion, 0, 4)
{
    // Four outputs and no inputs; the defaults otherwise match the YEB574.
    for (int i = 0; i < 4; ++i)
        AddMultiOutput(i, Numbered("YER Output ", i + 1), ModuleOutputZones(panelType));
    SetAtDefault();
}

void TZRIOYER574::SetAtDefault()
{
    TZRInOutDevice::SetAtDefault();
    FExtPower = true;
}

} // namespace zrc
