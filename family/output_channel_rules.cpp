/*
 * Decides which parts of the output editor and which output-matrix cells are shown for a channel
 * on a panel, and whether a linked delay may be set. Two functions first copy the panel's facts
 * and the channel's facts into plain snapshots. Those facts are the panel's type, variant and
 * main-controller firmware, and the channel's output type, panel-output kind, terminal, zone count
 * and owning device type. The rule functions read only these snapshots. A firmware gate is a table
 * of variants, each with the oldest firmware that passes. Device sets are built once, on first
 * use, as function-local statics.
 */
#include "family/output_channel_rules.h"

#include "family/devices/zr_loop_device.h"
#include "family/zr_out_channel.h"

#include "platform/program_error.h"

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::EOutput_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;
using halvec::EpanelOutput_Type;
using halvec::SLoopDeviceSet_Type;
using halvec::TVersionNumber;

namespace {

// A variant and the oldest main-controller firmware that passes.
struct SVariantGate
{
    Epanel_Variant variant;
    // Compared as text against the panel's main-controller firmware version, not as numbers.
    const char *minMainFirmware;
};

bool Passes(const SVariantGate *first, const SVariantGate *last, const SOutputGatePanel &panel)
{
    for (const SVariantGate *row = first; row != last; ++row)
        if (row->variant == panel.variant)
            return panel.mainFirmware.compareTo(QString::fromLatin1(row->minMainFirmware)) >= 0;
    return false;
}

template <size_t N>
bool Passes(const std::array<SVariantGate, N> &gate, const SOutputGatePanel &panel)
{
    return Passes(gate.data(), gate.data() + N, panel);
}

// Tells a variant the gate does not cover from one that is covered but on older firmware, since
// Passes returns false for both.
template <size_t N>
bool Lists(const std::array<SVariantGate, N> &gate, Epanel_Variant variant)
{
    for (const SVariantGate &row : gate)
        if (row.variant == variant)
            return true;
    return false;
}

// The newer output features.
constexpr std::array<SVariantGate, 6> kNewFirmwareGate{{
    {Epanel_Variant::pvZR652L, "1.12.x"},
    {Epanel_Variant::pvZR652H, "1.12.x"},
    {Epanel_Variant::pvZR674L, "1.0.x"},
    {Epanel_Variant::pvZR674H, "1.0.x"},
    {Epanel_Variant::pvZR687L, "1.0.x"},
    {Epanel_Variant::pvZR687H, "1.0.x"},
}};

// Base outputs get the general group (enabling and name), and may be set as fire NAC.
constexpr std::array<SVariantGate, 6> kBaseOutputGeneralGate{{
    {Epanel_Variant::pvZR652L, "1.12.0.0"},
    {Epanel_Variant::pvZR652H, "1.12.0.0"},
    {Epanel_Variant::pvZR674L, "1.0.0.0"},
    {Epanel_Variant::pvZR674H, "1.0.0.0"},
    {Epanel_Variant::pvZR687L, "1.0.0.0"},
    {Epanel_Variant::pvZR687H, "1.0.0.0"},
}};

// Outputs other than the panel's sounder output may switch on at a disablement.
constexpr std::array<SVariantGate, 6> kActiveOnDisablementGate{{
    {Epanel_Variant::pvZR652L, "1.10"},
    {Epanel_Variant::pvZR652H, "1.10"},
    {Epanel_Variant::pvZR674L, "1.0"},
    {Epanel_Variant::pvZR674H, "1.0"},
    {Epanel_Variant::pvZR687L, "1.0"},
    {Epanel_Variant::pvZR687H, "1.0"},
}};

constexpr std::array<Epanel_Variant, 3> kUlVariants{Epanel_Variant::pvZR652UL, Epanel_Variant::pvZR674UL,
                                                    Epanel_Variant::pvZR687UL};

bool IsUl(Epanel_Variant variant)
{
    for (Epanel_Variant ul : kUlVariants)
        if (ul == variant)
            return true;
    return false;
}

bool IsModuleOutput(const SOutputGateChannel &c)
{
    return c.outputType == EOutput_Type::otOUTPUT_MODULE || c.outputType == EOutput_Type::otMULTI_IO_MODULE;
}

// A terminal of -1 accepts any terminal of that panel-output kind.
bool IsPanelOut(const SOutputGateChannel &c, EpanelOutput_Type kind, int terminal = -1)
{
    return c.outputType == EOutput_Type::otPANEL && c.panelOutputType == kind &&
           (terminal < 0 || c.terminal == terminal);
}

} // namespace

SOutputGatePanel OutputGatePanelOf(const IZRPanelInfo &panel)
{
    SOutputGatePanel gate;
    gate.type = panel.PanelType();
    // A variant that cannot be read becomes pvNONE, which no gate table lists and which is not UL,
    // so the rules treat the panel as an ungated one.
    try {
        gate.variant = panel.PanelVariant();
    } catch (const halvec::EProgramError &) {
        gate.variant = Epanel_Variant::pvNONE;
    }
    // With no main-controller firmware, mainFirmware keeps its default-constructed value.
    if (const halvec::TMcuFirmware *main = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL))
        gate.mainFirmware = main->Version();
    return gate;
}

// Module and remote-LED outputs are owned directly by their loop device. A base output is owned by
// a base object whose own parent is the device. Any other output type, or a parent of an
// unexpected type, gives null.
TZRLoopDevice *DeviceOfOutput(const TZROutChannel &channel)
{
    switch (channel.OutputType()) {
    case EOutput_Type::otOUTPUT_MODULE:
    case EOutput_Type::otMULTI_IO_MODULE:
    case EOutput_Type::otREMOTE_LED:
        return dynamic_cast<TZRLoopDevice *>(channel.Parent());
    case EOutput_Type::otBASE: {
        auto *base = dynamic_cast<halvec::TNamedOwned *>(channel.Parent());
        return base ? dynamic_cast<TZRLoopDevice *>(base->Parent()) : nullptr;
    }
    default:
        return nullptr;
    }
}

SOutputGateChannel OutputGateChannelOf(const TZROutChannel &channel)
{
    SOutputGateChannel c;
    c.outputType = channel.OutputType();
    c.isSounderOut = channel.IsSounderOut();
    c.numZones = channel.NumZones();
    // Panel-output kind and terminal are filled only for panel outputs; other channels keep the
    // snapshot's defaults, and deviceType does the same when no loop device owns the channel.
    if (const auto *panelOut = dynamic_cast<const TZRPanelOut *>(&channel)) {
        c.panelOutputType = panelOut->PanelOutputType();
        c.terminal = panelOut->OutputTerminal();
    }
    if (const TZRLoopDevice *device = DeviceOfOutput(channel))
        c.deviceType = device->DeviceType();
    return c;
}

const SLoopDeviceSet_Type &SounderSetDevices()
{
    static const SLoopDeviceSet_Type set{
        ELoopDevice_Type::dtGEX520,   ELoopDevice_Type::dtHAS520,   ELoopDevice_Type::dtVOTA5xx,
        ELoopDevice_Type::dtVOTE5xx,  ELoopDevice_Type::dtVOTI9k,   ELoopDevice_Type::dtVOTE9k,
        ELoopDevice_Type::dtVOTO520,  ELoopDevice_Type::dtVOTO589,  ELoopDevice_Type::dtVOTO9k,
        ELoopDevice_Type::dtZR351SB,  ELoopDevice_Type::dtZR351Sx,  ELoopDevice_Type::dtZR351AIB,
        ELoopDevice_Type::dtZR351AIx, ELoopDevice_Type::dtZR351AVB, ELoopDevice_Type::dtZR352AVB,
        ELoopDevice_Type::dtZR351AVx, ELoopDevice_Type::dtZR355AVR,
    };
    return set;
}

const SLoopDeviceSet_Type &NoEnableDevices()
{
    static const SLoopDeviceSet_Type set{
        ELoopDevice_Type::dtHAS520,   ELoopDevice_Type::dtVOTE5xx,  ELoopDevice_Type::dtVOTE9k,
        ELoopDevice_Type::dtVOTO520,  ELoopDevice_Type::dtVOTO589,  ELoopDevice_Type::dtVOTO9k,
        ELoopDevice_Type::dtZR351SB,  ELoopDevice_Type::dtZR351Sx,  ELoopDevice_Type::dtZR351AIB,
        ELoopDevice_Type::dtZR351AIx, ELoopDevice_Type::dtZR351AVB, ELoopDevice_Type::dtZR352AVB,
    };
    return set;
}

const SLoopDeviceSet_Type &NoDisablementDevices()
{
    static const SLoopDeviceSet_Type set = [] {
        // Starts from the sounder set and adds three more types, so every sounder-set device is
        // also barred from switching on at a disablement.
        SLoopDeviceSet_Type s = SounderSetDevices();
        s.Include(ELoopDevice_Type::dtGEW520);
        s.Include(ELoopDevice_Type::dtGEW533);
        s.Include(ELoopDevice_Type::dtHAT520);
        return s;
    }();
    return set;
}

const SLoopDeviceSet_Type &OppoModuleDevices()
{
    static const SLoopDeviceSet_Type set{ELoopDevice_Type::dtWOK520, ELoopDevice_Type::dtWOQ574};
    return set;
}

bool OutputsNewFirmware(const SOutputGatePanel &panel)
{
    return Passes(kNewFirmwareGate, panel);
}

bool OutEditorPartShown(EOutEditorPart part, const SOutputGatePanel &panel, const SOutputGateChannel &c)
{
    const bool inSounderSet = SounderSetDevices().Contains(c.deviceType);
    const bool has520 = c.deviceType == ELoopDevice_Type::dtHAS520;
    switch (part) {
    case EOutEditorPart::General:
        // Base outputs are hidden on UL variants. On gated variants they are shown only once the
        // firmware passes, so a ZR652L reporting "1.11" hides them. On any other variant they are
        // shown.
        if (c.outputType == EOutput_Type::otOUTPUT_MODULE || c.outputType == EOutput_Type::otREMOTE_LED)
            return false;
        if (c.outputType == EOutput_Type::otBASE)
            return !IsUl(panel.variant) &&
                   (!Lists(kBaseOutputGeneralGate, panel.variant) || Passes(kBaseOutputGeneralGate, panel));
        return true;
    case EOutEditorPart::Notes:
        return c.outputType == EOutput_Type::otREMOTE_LED;
    case EOutEditorPart::PulseOn:
        // Needs the newer firmware, and then either panel NAC terminal 2 or a module output of a
        // sounder-set device that is a sounder output or an HAS520.
        return OutputsNewFirmware(panel) &&
               (IsPanelOut(c, EpanelOutput_Type::potNAC, 2) ||
                (IsModuleOutput(c) && inSounderSet && (c.isSounderOut || has520)));
    case EOutEditorPart::Enabled:
        return !NoEnableDevices().Contains(c.deviceType);
    case EOutEditorPart::Zone3:
        return c.numZones >= 3;
    case EOutEditorPart::Zone4:
        return c.numZones >= 4;
    case EOutEditorPart::TpLoopColumn:
        return panel.type == Epanel_Type::ptZR687;
    case EOutEditorPart::TpChannelColumn:
        // Trigger points always address the whole device.
        return false;
    case EOutEditorPart::Silenceable:
        return c.outputType != EOutput_Type::otREMOTE_LED;
    case EOutEditorPart::BackupPstn:
        return IsPanelOut(c, EpanelOutput_Type::potOC, 1);
    case EOutEditorPart::ActiveOnDisablement:
        // On a gated variant below its threshold, only panel NAC outputs get the option. Otherwise
        // every output except bases, remote LEDs and outputs of the no-disablement devices gets
        // it.
        if (Lists(kActiveOnDisablementGate, panel.variant) && !Passes(kActiveOnDisablementGate, panel))
            return IsPanelOut(c, EpanelOutput_Type::potNAC);
        return c.outputType != EOutput_Type::otBASE && c.outputType != EOutput_Type::otREMOTE_LED &&
               !NoDisablementDevices().Contains(c.deviceType);
    case EOutEditorPart::Monostable:
        // Only variants listed in the newer-firmware table hide it for remote LEDs, whatever
        // firmware they run.
        if (Lists(kNewFirmwareGate, panel.variant))
            return c.outputType != EOutput_Type::otREMOTE_LED;
        return true;
    case EOutEditorPart::SetAsNacFire:
        // Gated variants offer it on panel NACs, and on base outputs once the firmware passes. UL
        // variants offer it only on panel NACs. All other variants offer it everywhere.
        if (Lists(kBaseOutputGeneralGate, panel.variant))
            return IsPanelOut(c, EpanelOutput_Type::potNAC) ||
                   (c.outputType == EOutput_Type::otBASE && Passes(kBaseOutputGeneralGate, panel));
        if (IsUl(panel.variant))
            return IsPanelOut(c, EpanelOutput_Type::potNAC);
        return true;
    case EOutEditorPart::TimedWarning:
        return OutputsNewFirmware(panel) &&
               (IsPanelOut(c, EpanelOutput_Type::potNAC, 2) ||
                (IsModuleOutput(c) && c.isSounderOut && inSounderSet && !has520) || has520);
    case EOutEditorPart::UsePanelSettings:
        return OutputsNewFirmware(panel) && IsPanelOut(c, EpanelOutput_Type::potNAC);
    // Count is the number of parts, not a part, and falls through to false.
    case EOutEditorPart::Count:
        break;
    }
    return false;
}

bool OutMatrixCellShown(EOutMatrixRow row, EOutMatrixCol col, Epanel_Type panelType)
{
    // The zone row shows every column, double-knock and test included; every other row hides those
    // two.
    if (row == omrZone)
        return true;
    if (col == omcDblKnock || col == omcTest)
        return false;
    // On a ZR652 the network row offers only the fault column.
    if (row == omrNetwork && panelType == Epanel_Type::ptZR652)
        return col == omcFault;
    return true;
}

// A linked delay needs at least one set cell, with every set cell in the alarm column. On a ZR652
// those cells must also be in the panel row. So panel-row alarm alone gives true, adding a fault
// cell gives false, and an empty matrix gives false. A channel set as fire NAC never allows it.
bool LinkedDelayAllowed(Epanel_Type panelType, const SOutMatrix &cells, bool setAsNacFire)
{
    if (setAsNacFire)
        return false;
    bool anyAlarm = false;
    for (int r = 0; r < omrCount; ++r)
        for (int c = 0; c < omcCount; ++c) {
            if (!cells[r][c])
                continue;
            if (c != omcAlarm)
                return false;
            anyAlarm = true;
            if (panelType == Epanel_Type::ptZR652 && r != omrPanel)
                return false;
        }
    return anyAlarm;
}

} // namespace zrc
