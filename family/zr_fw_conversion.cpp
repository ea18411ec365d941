/*
 * Converts a panel's configuration from one main-controller firmware to another and answers which
 * conversions are offered, for ZR652 and for ZR674/ZR687 panels. ZR652 conversions run as steps
 * between adjacent firmware lines (1.0, 1.10, 1.12, 1.13, 1.14). Each step changes settings, the
 * loop's accepted device types and the devices on it, then sets the main version so the next test
 * sees the new line. Every ZR652 change goes through TConversion, which records an undo action: on
 * any exception those actions run in reverse and the exception is rethrown, otherwise Commit drops
 * them. ZR674/ZR687 conversion rebuilds the zone list when the zone count changes and sets the
 * version, with no undo record.
 */
#include "family/zr_fw_conversion.h"

#include "family/stuff_factory.h"

#include "platform/program_error.h"

#include <pugixml.hpp>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::Epanel_Variant;
using halvec::TVersionNumber;

namespace {

using T = ELoopDevice_Type;

// Loop device type numbers 36 to 43 are the types the step to 1.13 adds; going back below 1.13,
// types 36 to 39 are recreated and 40 to 43 removed.
constexpr int kFirstNewSounderType = 36;
constexpr int kLastRecreatedSounderType = 39;
constexpr int kLastNewSounderType = 43;
// Zone counts used by the ZR674/ZR687 conversion: 32 on 01.01 firmware, 128 or 256 on later lines
// depending on the panel type.
constexpr uint16_t kZonesOf0101 = 32;
constexpr uint16_t kZonesOfZR674 = 128;
constexpr uint16_t kZonesOfZR687 = 256;

bool Matches(const TVersionNumber &version, const char *pattern)
{
    // Equality under compareTo; the patterns below use "x" for the parts that any value may take.
    return version.compareTo(TVersionNumber(QString::fromLatin1(pattern))) == 0;
}

bool MatchesAny(const TVersionNumber &version, std::initializer_list<const char *> patterns)
{
    for (const char *p : patterns)
        if (Matches(version, p))
            return true;
    return false;
}

TVersionNumber MainVersion(const TZRPanel &panel)
{
    const TZRMcuFirmware *main = panel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    // A panel with no main-controller firmware counts as 0.0, which matches none of the patterns
    // below, so no conversion is offered for it.
    return main ? main->Version() : TVersionNumber(QStringLiteral("0.0"));
}

bool IsType(const halvec::TLoopDevice *device, std::initializer_list<T> types)
{
    // A device that is not a TZRLoopDevice never matches any type.
    const auto *zr = dynamic_cast<const TZRLoopDevice *>(device);
    if (!zr)
        return false;
    for (T t : types)
        if (zr->DeviceType() == t)
            return true;
    return false;
}

bool IsTypeBetween(const halvec::TLoopDevice *device, int first, int last)
{
    const auto *zr = dynamic_cast<const TZRLoopDevice *>(device);
    return zr && static_cast<int>(zr->DeviceType()) >= first && static_cast<int>(zr->DeviceType()) <= last;
}

// The changes of one conversion, each with the way back. Until Commit the devices taken off
// the panel are kept, so that Undo can put every object back as it was.
class TConversion
{
public:
    explicit TConversion(TZRPanel &panel) : FPanel(panel) {}

    TZRPanel &Panel() { return FPanel; }

    template <typename V>
    void Set(V &field, const V &value)
    {
        // The old value is captured by copy, but the field by reference, so the object owning the
        // field must outlive this conversion for Undo to work.
        FUndo.push_back([&field, old = field] { field = old; });
        field = value;
    }

    // A change made by hand, with what undoes it.
    void Record(std::function<void()> undo) { FUndo.push_back(std::move(undo)); }

    void SetVersion(const TVersionNumber &version)
    {
        TZRMcuFirmware *main = FPanel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
        if (!main)
            return;
        // The firmware object is captured by pointer; its previous version comes back on Undo.
        FUndo.push_back([main, old = main->Version()] { main->SetVersion(old); });
        main->SetVersion(version);
    }

    void SetAcceptedTypes(TZRLogicLoop &loop, const halvec::SLoopDeviceSet_Type &types)
    {
        FUndo.push_back([&loop, old = loop.AvailableDeviceTypes()] { loop.SetAvailableDeviceTypes(old); });
        loop.SetAvailableDeviceTypes(types);
    }

    void IncludeTypes(TZRLogicLoop &loop, std::initializer_list<int> types)
    {
        halvec::SLoopDeviceSet_Type set = loop.AvailableDeviceTypes();
        for (int t : types)
            set.Include(static_cast<T>(t));
        SetAcceptedTypes(loop, set);
    }

    void ExcludeTypes(TZRLogicLoop &loop, std::initializer_list<int> types)
    {
        halvec::SLoopDeviceSet_Type set = loop.AvailableDeviceTypes();
        for (int t : types)
            set.Exclude(static_cast<T>(t));
        SetAcceptedTypes(loop, set);
    }

    // Puts the device in the slot's place, on the physical loop of the one it replaces.
    void Replace(TZRLogicLoop &loop, int slot, std::unique_ptr<TZRLoopDevice> device)
    {
        // The old device is taken out first so its slot is free, and the new one joins the old
        // one's physical loop; a negative loop number is treated as loop 0.
        const size_t kept = Keep(loop, slot);
        const int run = FKept[kept].phisicalLoop;
        // The index into FKept is captured rather than a reference, because later Keep calls may
        // reallocate the vector.
        FUndo.push_back([this, &loop, kept] { loop.PutBack(std::move(FKept[kept])); });
        // Addresses start at 1: slot 0 gets address 1.
        device->SetAddressOnLoop(static_cast<uint16_t>(slot + 1));
        loop.AddRawDevice(std::move(device), run < 0 ? 0 : run);
    }

    void Remove(TZRLogicLoop &loop, int slot)
    {
        const size_t kept = Keep(loop, slot);
        FUndo.push_back([this, &loop, kept] { loop.PutBack(std::move(FKept[kept])); });
    }

    void Commit()
    {
        // After Commit a later Undo does nothing, and the devices held in FKept are dropped.
        FUndo.clear();
        FKept.clear();
    }

    void Undo()
    {
        // Running newest first restores the first recorded value: a field set from A to B, then to
        // C, goes back C to B, then B to A.
        for (auto it = FUndo.rbegin(); it != FUndo.rend(); ++it)
            (*it)();
        // Clearing after the undo makes a second Undo a no-op.
        Commit();
    }

private:
    size_t Keep(TZRLogicLoop &loop, int slot)
    {
        FKept.push_back(loop.TakeDevice(slot));
        return FKept.size() - 1;
    }

    TZRPanel &FPanel;
    std::vector<std::function<void()>> FUndo;
    std::vector<halvec::TLogicLoop::STakenDevice> FKept;
};

// A device of the class the factory gives for the target version, made from the old one's
// XML in a buffer of our own.
std::unique_ptr<TZRLoopDevice> Recreate(const TZRPanel &panel, const halvec::TLoopDevice &old,
                                        const TVersionNumber &target)
{
    // The old device is written to a local XML document and read back by the factory for the
    // target version, so the new object keeps the old settings but has the class of the target
    // firmware; a null result throws, and ConvertZR652ToFwVersion then undoes everything.
    pugi::xml_document buffer;
    pugi::xml_node node = buffer.append_child("CpLoopDevice");
    old.ToXmlNode(node);
    std::unique_ptr<TZRLoopDevice> device =
        TZRStuffFactory::CreateLoopDeviceFromXml(node, panel.PanelType(), target);
    if (!device)
        throw halvec::EProgramError(QStringLiteral("The device at address %1 cannot be converted to firmware %2")
                                        .arg(old.addressOnLoop())
                                        .arg(target.AsString()));
    return device;
}

// The beacon channel of a sounder-beacon takes the settings of its sounder channel.
void BeaconFollowsSounder(TZRLoopDevice &device)
{
    const TZROutChannel *sounder = device.GetOutputChannel(0);
    TZROutChannel *beacon = device.GetOutputChannel(1);
    if (!sounder || !beacon)
        return;
    // Beacon zones are copied index by index; beacon zones past the sounder's count are set to 0.
    for (int z = 0; z < beacon->NumZones(); ++z)
        beacon->zones[static_cast<size_t>(z)] = z < sounder->NumZones() ? sounder->zones[static_cast<size_t>(z)] : 0;
    beacon->triggerDevices = sounder->triggerDevices;
    beacon->Silenceable = sounder->Silenceable;
    beacon->OptionsZone = sounder->OptionsZone;
    beacon->OptionsPoint = sounder->OptionsPoint;
    beacon->OptionsPanel = sounder->OptionsPanel;
    // Network options are copied only when both channels have them.
    if (sounder->OptionsNetwork() && beacon->OptionsNetwork())
        *beacon->OptionsNetwork() = *sounder->OptionsNetwork();
    beacon->LinkedDelay = sounder->LinkedDelay;
}

void RepairSubtype(TZRLoopDevice &device)
{
    // The type variant is always reset; the subtype stays if it is allowed or no subtypes are
    // listed, otherwise the first allowed subtype in enum order is taken.
    device.SetRawTypeVariant(0);
    const halvec::SLoopDeviceSubSet_Type &available = device.AvailableSubtypes();
    if (available.IsEmpty() || available.Contains(device.Subtype()))
        return;
    for (size_t s = 0; s < halvec::SLoopDeviceSubSet_Type::kSize; ++s) {
        const auto subtype = static_cast<halvec::ELoopDeviceSub_Type>(s);
        if (available.Contains(subtype)) {
            device.SetSubtype(subtype);
            return;
        }
    }
}

void RecreateSounders(TConversion &c, TZRLogicLoop &loop, const TVersionNumber &target, bool repairSubtype,
                      bool beaconFollowsSounder)
{
    for (int slot = 0; slot < loop.MAX_DEVICES_NUM(); ++slot) {
        const halvec::TLoopDevice *old = loop.GetRawDevice(slot);
        if (!old)
            continue;
        // With repairSubtype (going down from 1.13 or 1.14) types 36 to 39 are recreated; without
        // it (going from 1.0 up or from 1.10 down) the listed GEW and VOTE types are.
        const bool chosen = repairSubtype ? IsTypeBetween(old, kFirstNewSounderType, kLastRecreatedSounderType)
                                          : IsType(old, {T::dtGEW520, T::dtGEW533, T::dtVOTE5xx, T::dtVOTE9k});
        if (!chosen)
            continue;
        std::unique_ptr<TZRLoopDevice> device = Recreate(c.Panel(), *old, target);
        if (repairSubtype)
            RepairSubtype(*device);
        // The beacon copy applies only to the recreated VOTE5xx and VOTE9k devices, and only when
        // the caller asks for it.
        if (beaconFollowsSounder && IsType(device.get(), {T::dtVOTE5xx, T::dtVOTE9k}))
            BeaconFollowsSounder(*device);
        c.Replace(loop, slot, std::move(device));
    }
}

template <typename Pred>
void RemoveDevices(TConversion &c, TZRLogicLoop &loop, Pred &&pred)
{
    for (int slot = 0; slot < loop.MAX_DEVICES_NUM(); ++slot) {
        const halvec::TLoopDevice *device = loop.GetRawDevice(slot);
        // Each occupied slot is tested once; the predicate receives the device as it sits on the
        // loop.
        if (device && pred(device))
            c.Remove(loop, slot);
    }
}

void ClearPulseFlags(TConversion &c, TZROutChannel &out)
{
    // Each flag goes through Set, so Undo restores it.
    c.Set(out.Monostable, false);
    c.Set(out.UsePanelSettings, false);
    c.Set(out.PulseOnPrealarm, false);
    c.Set(out.PulseOnWarning, false);
    c.Set(out.PulseOnDetectorAlarm, false);
}

// 1.10 to 1.0: settings 1.0 lacks are cleared, the high-output sounders go.
void Zr652From110To10(TConversion &c, TZRLogicLoop &loop, const TVersionNumber &target)
{
    TZRPanel &panel = c.Panel();
    for (int slot = 0; slot < loop.MAX_DEVICES_NUM(); ++slot) {
        auto *device = dynamic_cast<TZRLoopDevice *>(loop.GetRawDevice(slot));
        if (!device)
            continue;
        for (int i = 0; i < device->MAX_INP_CHANNELS(); ++i) {
            TZRInputChannel *in = device->GetInputChannel(i);
            // Only programmable digital input channels that have processing lose
            // RestorableWarning.
            if (in && in->IsProgrammable() && in->InputType() == halvec::EInputChannel_Type::ictDIGITAL &&
                in->Processing())
                c.Set(in->Processing()->RestorableWarning, false);
        }
        for (int o = 0; o < device->MAX_OUT_CHANNELS(); ++o) {
            TZROutChannel *out = device->GetOutputChannel(o);
            // ActiveOnDisablement is cleared on programmable multi-IO module outputs and on every
            // programmable output of a NUR520.
            if (out && out->IsProgrammable() &&
                (out->OutputType() == halvec::EOutput_Type::otMULTI_IO_MODULE ||
                 device->DeviceType() == T::dtNUR520))
                c.Set(out->ActiveOnDisablement, false);
        }
    }
    // Panel outputs are scanned from slot 1, so slot 0 is left alone; NAC outputs keep their
    // setting.
    for (int slot = 1; slot < panel.OUTPUTS_NUM(); ++slot) {
        TZRPanelOut *out = panel.Output(slot);
        if (out && out->PanelOutputType() != halvec::EpanelOutput_Type::potNAC)
            c.Set(out->ActiveOnDisablement, false);
    }
    // The VOTO devices are taken off before the sounders are recreated, and the loop stops
    // accepting their types only after that.
    RemoveDevices(c, loop, [](const halvec::TLoopDevice *d) {
        return IsType(d, {T::dtVOTO520, T::dtVOTO589, T::dtVOTO9k});
    });
    RecreateSounders(c, loop, target, false, false);
    c.ExcludeTypes(loop, {int(T::dtVOTO520), int(T::dtVOTO589), int(T::dtVOTO9k)});
}

// 1.12 to 1.10: the timed outputs and the options that came with 1.12 are switched off.
void Zr652From112To110(TConversion &c, TZRLogicLoop &loop)
{
    TZRPanel &panel = c.Panel();
    if (TZRPanelOptions *options = panel.Options()) {
        c.Set(options->ScreenSaverDisabled, false);
        c.Set(options->SilencingDelayDisabled, false);
        c.Set(options->MonostableOutputsDuration, 0);
        c.Set(options->TimedWarningDuration, 0);
    }
    for (int z = 0; z < panel.ZONES_NUM(); ++z)
        if (TZRZone *zone = panel.Zone(z))
            c.Set(zone->SoundersOn, false);
    for (int slot = 1; slot < panel.OUTPUTS_NUM(); ++slot)
        if (TZRPanelOut *out = panel.Output(slot))
            ClearPulseFlags(c, *out);
    for (int slot = 0; slot < loop.MAX_DEVICES_NUM(); ++slot) {
        auto *device = dynamic_cast<TZRLoopDevice *>(loop.GetRawDevice(slot));
        if (!device)
            continue;
        if (device->DeviceType() == T::dtNUK520) {
            const TZRInputChannel *in = device->GetInputChannel(0);
            if (in && in->Processing())
                c.Set(in->Processing()->Fast, false);
        }
        if (TZRDeviceBaseOut *base = device->BaseOutput()) {
            c.Set(base->Monostable, false);
            c.Set(base->SetAsNacFire, false);
            // Enabled is set through a method, not a field, so its undo is recorded by hand with
            // the old value; the base output is then switched on.
            c.Record([base, was = base->Enabled()] { base->SetEnabled(was); });
            base->SetEnabled(true);
            c.Set(base->UsePanelSettings, false);
            c.Set(base->PulseOnPrealarm, false);
            c.Set(base->PulseOnWarning, false);
            c.Set(base->PulseOnDetectorAlarm, false);
        }
        for (int o = 0; o < device->MAX_OUT_CHANNELS(); ++o)
            if (TZROutChannel *out = device->GetOutputChannel(o))
                ClearPulseFlags(c, *out);
    }
}

void ConvertZr652Steps(TConversion &c, const TVersionNumber &target)
{
    TZRPanel &panel = c.Panel();
    // Only the first logic loop is converted.
    TZRLogicLoop *loop = panel.LogicLoop(0);
    if (!loop)
        throw halvec::EProgramError(QStringLiteral("The panel has no loop to convert"));
    // The version is re-read at every test because each step's SetVersion moves the panel to a new
    // line, so one call may run several consecutive blocks.
    const auto now = [&] { return MainVersion(panel); };
    const auto via = [&](const char *intermediate) {
        ConvertZr652Steps(c, TVersionNumber(QString::fromLatin1(intermediate)));
        ConvertZr652Steps(c, target);
    };

    if (Matches(now(), "1.0.x") && Matches(target, "1.10.x")) {
        RecreateSounders(c, *loop, target, false, true);
        c.IncludeTypes(*loop, {int(T::dtVOTO520), int(T::dtVOTO589), int(T::dtVOTO9k)});
        c.SetVersion(target);
    }
    if (Matches(now(), "1.10.x") && Matches(target, "1.0.x")) {
        Zr652From110To10(c, *loop, target);
        c.SetVersion(target);
    }
    if (Matches(now(), "1.10.x") && Matches(target, "1.12.x")) {
        if (TZRPanelOptions *options = panel.Options()) {
            c.Set(options->MonostableOutputsDuration, 3);
            c.Set(options->TimedWarningDuration, 5);
        }
        c.SetVersion(target);
    }
    if (Matches(now(), "1.12.x") && Matches(target, "1.10.x")) {
        Zr652From112To110(c, *loop);
        c.SetVersion(target);
    }
    if ((Matches(now(), "1.12.x") && Matches(target, "1.0.x")) ||
        (Matches(now(), "1.0.x") && Matches(target, "1.12.x")))
        via("1.10.0.0");
    if (Matches(now(), "1.12.x") && Matches(target, "1.13.x")) {
        // On 1.13 the loop also accepts device types 36 to 43.
        c.IncludeTypes(*loop, {36, 37, 38, 39, 40, 41, 42, 43});
        c.SetVersion(target);
    }
    if (Matches(now(), "1.13.x") && Matches(target, "1.12.x")) {
        c.ExcludeTypes(*loop, {36, 37, 38, 39, 40, 41, 42, 43});
        // Types 36 to 39 are recreated with repaired subtypes and the remaining new types 40 to 43
        // are removed.
        RecreateSounders(c, *loop, target, true, false);
        RemoveDevices(c, *loop, [](const halvec::TLoopDevice *d) {
            return IsTypeBetween(d, kLastRecreatedSounderType + 1, kLastNewSounderType);
        });
        c.SetVersion(target);
    }
    if ((Matches(now(), "1.13.x") && MatchesAny(target, {"1.10.x", "1.0.x"})) ||
        (MatchesAny(now(), {"1.10.x", "1.0.x"}) && Matches(target, "1.13.x")))
        via("1.12.0.0");
    if (Matches(now(), "1.13.x") && Matches(target, "1.14.x")) {
        c.IncludeTypes(*loop, {36, 37, 38, 39, 40, 41, 42, 43});
        c.SetVersion(target);
    }
    // Within 1.14 only the version changes.
    if (Matches(now(), "1.14.x") && Matches(target, "1.14.x"))
        c.SetVersion(target);
    if (Matches(now(), "1.14.x") && Matches(target, "1.13.x")) {
        // Types 36 to 39 must be accepted while they are recreated; afterwards every device whose
        // type the loop does not accept is removed, the accepted set being read after the
        // recreation.
        c.IncludeTypes(*loop, {36, 37, 38, 39, 40, 41, 42, 43});
        RecreateSounders(c, *loop, target, true, false);
        const halvec::SLoopDeviceSet_Type accepted = loop->AvailableDeviceTypes();
        RemoveDevices(c, *loop, [&accepted](const halvec::TLoopDevice *d) {
            const auto *zr = dynamic_cast<const TZRLoopDevice *>(d);
            return !zr || !accepted.Contains(zr->DeviceType());
        });
        c.SetVersion(target);
    }
    if ((Matches(now(), "1.14.x") && MatchesAny(target, {"1.12.x", "1.10.x", "1.0.x"})) ||
        (MatchesAny(now(), {"1.12.x", "1.10.x", "1.0.x"}) && Matches(target, "1.14.x")))
        via("1.13.0.0");
}

bool VariantIs(const TZRPanel &panel, std::initializer_list<Epanel_Variant> variants)
{
    const Epanel_Variant v = panel.PanelVariant();
    for (Epanel_Variant allowed : variants)
        if (v == allowed)
            return true;
    return false;
}

} // namespace

bool CanConvertZR652ToFwVersion(const TZRPanel &panel, const TVersionNumber &newVersion)
{
    // Only L and H variants. Any line from 1.0 to 1.13 may go to any other line; of 1.14 only
    // exactly 1.14.0, 1.14.5 and 1.14.15 may convert, to a lower line or to each other, and any
    // other version gives false.
    if (!VariantIs(panel, {Epanel_Variant::pvZR652L, Epanel_Variant::pvZR652H}))
        return false;
    const TVersionNumber now = MainVersion(panel);
    const auto target = [&](std::initializer_list<const char *> patterns) { return MatchesAny(newVersion, patterns); };
    const auto exactly = [](const TVersionNumber &v, const char *text) {
        return v.compareTo(TVersionNumber(QString::fromLatin1(text))) == 0;
    };
    if (Matches(now, "1.0.x"))
        return target({"1.10.x", "1.12.x", "1.13.x", "1.14.x"});
    if (Matches(now, "1.10.x"))
        return target({"1.0.x", "1.12.x", "1.13.x", "1.14.x"});
    if (Matches(now, "1.12.x"))
        return target({"1.0.x", "1.10.x", "1.13.x", "1.14.x"});
    if (Matches(now, "1.13.x"))
        return target({"1.0.x", "1.10.x", "1.12.x", "1.14.x"});
    const bool lower = target({"1.0.x", "1.10.x", "1.12.x", "1.13.x"});
    if (exactly(now, "1.14.0"))
        return lower || exactly(newVersion, "1.14.5") || exactly(newVersion, "1.14.15");
    if (exactly(now, "1.14.5"))
        return lower || exactly(newVersion, "1.14.0") || exactly(newVersion, "1.14.15");
    if (exactly(now, "1.14.15"))
        return lower || exactly(newVersion, "1.14.0") || exactly(newVersion, "1.14.5");
    return false;
}

void ConvertZR652ToFwVersion(TZRPanel &panel, const TVersionNumber &newVersion)
{
    TConversion c(panel);
    try {
        ConvertZr652Steps(c, newVersion);
        // When the current version and the target are on the same line below 1.14 no step block
        // runs, so this call alone sets the version.
        c.SetVersion(newVersion);
    } catch (...) {
        // Any exception, including a device the factory cannot recreate, restores every recorded
        // change before it is rethrown.
        c.Undo();
        throw;
    }
    c.Commit();
}

bool CanConvertZR674ToFwVersion(const TZRPanel &panel, const TVersionNumber &newVersion)
{
    // The panel type and the variant must agree: ZR674 L/H or ZR687 L/H. Of 01.03 only exactly
    // 01.03.00 and 01.03.04 may convert.
    const bool zr674 = panel.PanelType() == halvec::Epanel_Type::ptZR674 &&
                       VariantIs(panel, {Epanel_Variant::pvZR674L, Epanel_Variant::pvZR674H});
    const bool zr687 = panel.PanelType() == halvec::Epanel_Type::ptZR687 &&
                       VariantIs(panel, {Epanel_Variant::pvZR687L, Epanel_Variant::pvZR687H});
    if (!zr674 && !zr687)
        return false;
    const TVersionNumber now = MainVersion(panel);
    const auto exactly = [](const TVersionNumber &v, const char *text) {
        return v.compareTo(TVersionNumber(QString::fromLatin1(text))) == 0;
    };
    if (Matches(now, "01.01.x"))
        return MatchesAny(newVersion, {"01.02.x", "01.03.x"});
    if (Matches(now, "01.02.x"))
        return MatchesAny(newVersion, {"01.01.x", "01.03.x"});
    if (exactly(now, "01.03.00"))
        return MatchesAny(newVersion, {"01.01.x", "01.02.x"}) || exactly(newVersion, "01.03.04");
    if (exactly(now, "01.03.04"))
        return MatchesAny(newVersion, {"01.01.x", "01.02.x"}) || exactly(newVersion, "01.03.00");
    return false;
}

void ConvertZR674ToFwVersion(TZRPanel &panel, const TVersionNumber &newVersion)
{
    const TVersionNumber now = MainVersion(panel);
    uint16_t zones = panel.ZONES_NUM();
    // Going down to 01.01 gives 32 zones, going up from 01.01 gives 128 or 256 by panel type; any
    // other conversion keeps the current count and leaves the zones as they are.
    if (MatchesAny(now, {"01.02.x", "01.03.x"}) && Matches(newVersion, "01.01.x"))
        zones = kZonesOf0101;
    else if (Matches(now, "01.01.x") && MatchesAny(newVersion, {"01.02.x", "01.03.x"}))
        zones = panel.PanelType() == halvec::Epanel_Type::ptZR687 ? kZonesOfZR687 : kZonesOfZR674;

    // The new zones are made before anything changes, so a failure leaves the panel whole.
    std::vector<std::unique_ptr<halvec::TZone>> fresh;
    if (zones != panel.ZONES_NUM()) {
        const TZrDataDefaultMapper *mapper = panel.DataMapper();
        for (int i = 0; i < zones; ++i) {
            // Without a data mapper the labels are empty; with one, e.g. label "Zone" and
            // numbering on, zone index 0 is labelled "Zone 1".
            QString label = mapper ? mapper->ZoneDefaultLabel : QString();
            if (mapper && mapper->AddZoneNumberToLabel)
                label += QStringLiteral(" ") + QString::number(i + 1);
            auto zone = std::make_unique<TZRZone>(label, &panel, i);
            zone->SetAtDefault();
            fresh.push_back(std::move(zone));
        }
    }
    // The version is set only after all zones have been built, so an exception thrown while
    // building them leaves the firmware version and the zone list unchanged.
    if (TZRMcuFirmware *main = panel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL))
        main->SetVersion(newVersion);
    if (zones != panel.ZONES_NUM())
        panel.ReplaceZones(std::move(fresh));
}

} // namespace zrc
