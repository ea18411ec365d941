/*
 * Builds the family's logic loops on top of the generic loop. Each loop keeps a set of accepted
 * device types that gates both AddDevice and XML loading, plus a live status that records history.
 * It also sums device figures, and base figures on request, over the whole logic loop or over one
 * physical run. The model classes fix the number of runs, the address count, the accepted types
 * and the defaults of each run. FromXmlNode reads the accepted types before the devices, because
 * each stored device is checked against them.
 */
#include "family/zr_logic_loop.h"

#include "family/devices/zr_loop_device_factory.h"
#include "family/zr_panel_info.h"

#include "platform/model/xml_children.h"
#include "platform/program_error.h"
#include "platform/xml_utils.h"

#include <cmath>
#include <string_view>

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::SLoopDeviceSet_Type;

namespace {

// In alarm one LED in ten is lit, so each device's own LED current is counted only that often.
constexpr double kLedCurrent_mA = 3.47;
// Serves as the divisor of a rounded-up count: every ten LEDs that have started count as one lit
// LED.
constexpr int kLedsLitPerTen = 10;
// Type values read from XML above this bound are dropped.
constexpr uint8_t kMaxStoredDeviceType = 55;
constexpr int kRemoteLedCurrent_mA = 5;

// Values 1..27 without the excluded ones.
SLoopDeviceSet_Type BasicTypesExcept(std::initializer_list<ELoopDevice_Type> excluded)
{
    // With two exclusions the set holds 25 of the 27 values.
    SLoopDeviceSet_Type set;
    for (int v = 1; v <= 27; ++v)
        set.Include(static_cast<ELoopDevice_Type>(v));
    for (ELoopDevice_Type t : excluded)
        set.Exclude(t);
    return set;
}

} // namespace

TZRLogicLoop::TZRLogicLoop(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint8_t phisicalLoopsNum,
                           uint16_t MaxNumDevices, const SLoopDeviceSet_Type &availDevs)
    : TLogicLoop(name, owner, idxOnParent, phisicalLoopsNum, MaxNumDevices),
      FAvailableDeviceTypes(availDevs),
      FRtLoopSts(std::make_unique<halvec::TRealTimeStatus>())
{
    // The history must be on before the polling thread writes any status.
    FRtLoopSts->SetHistoryLogActive(true);
}

TZRLogicLoop::~TZRLogicLoop() = default;

TZRLoopDevice *TZRLogicLoop::Device(int idx) const
{
    // Null when the slot holds a device of another class, because the cast fails.
    return dynamic_cast<TZRLoopDevice *>(GetRawDevice(idx));
}

TZRLoopDevice *TZRLogicLoop::AddDevice(std::unique_ptr<TZRLoopDevice> &devToAdd, int phisicalLoopIndex)
{
    // On rejection devToAdd still owns the device, so the caller gets it back.
    if (!devToAdd || !FAvailableDeviceTypes.Contains(devToAdd->DeviceType()))
        return nullptr;
    // The cast back is sound because only a TZRLoopDevice can be handed in.
    return static_cast<TZRLoopDevice *>(AddRawDevice(std::move(devToAdd), phisicalLoopIndex));
}

namespace {

// The devices the calculation walks: every address of the logic loop, or one run's list.
template <typename F>
bool ForEachDevice(const TZRLogicLoop &loop, int phisicalLoopIdx, F &&visit)
{
    // A negative index walks every address slot, skips free ones and reports success.
    if (phisicalLoopIdx < 0) {
        for (int i = 0; i < loop.MAX_DEVICES_NUM(); ++i)
            if (const halvec::TLoopDevice *d = loop.GetRawDevice(i))
                visit(*d);
        return true;
    }
    const std::vector<halvec::TLoopDevice *> *devices = loop.GetRawPhisicalLoopDevices(phisicalLoopIdx);
    // An unknown run returns false. Only the alarm sum acts on this; the other sums just visit
    // nothing and stay 0.
    if (!devices)
        return false;
    for (const halvec::TLoopDevice *d : *devices)
        visit(*d);
    return true;
}

const halvec::TLoopDeviceBase *CountedBase(const halvec::TLoopDevice &d, bool includeBases)
{
    // A base is counted only when bases were asked for and the device needs one.
    return includeBases && d.needsAbase() ? d.RawBase() : nullptr;
}

} // namespace

double TZRLogicLoop::CalculateAcLoopLoadingUnits(int phisicalLoopIdx, bool includeBases) const
{
    double total = 0.0;
    ForEachDevice(*this, phisicalLoopIdx, [&](const halvec::TLoopDevice &d) {
        total += d.LoadingUnitsAc();
        if (const auto *base = CountedBase(d, includeBases))
            total += base->LoadingUnitsAc();
    });
    return total;
}

double TZRLogicLoop::CalculateDcLoopLoadingUnits(int phisicalLoopIdx, bool includeBases) const
{
    double total = 0.0;
    ForEachDevice(*this, phisicalLoopIdx, [&](const halvec::TLoopDevice &d) {
        total += d.LoadingUnitsDc();
        if (const auto *base = CountedBase(d, includeBases))
            total += base->LoadingUnitsDc();
    });
    return total;
}

double TZRLogicLoop::CalculateStbyCurrent_mA(int phisicalLoopIdx, bool includeBases) const
{
    double total = 0.0;
    ForEachDevice(*this, phisicalLoopIdx, [&](const halvec::TLoopDevice &d) {
        total += d.StbyCurrent_mA();
        if (const auto *base = CountedBase(d, includeBases))
            total += base->StbyCurrent_mA();
    });
    return total;
}

double TZRLogicLoop::CalculateAlarmCurrent_mA(int phisicalLoopIdx, bool includeBases) const
{
    double total = 0.0;
    int leds = 0;
    // Each LED device's own LED current is taken out here and added back below only for the LEDs
    // lit in alarm.
    const bool exists = ForEachDevice(*this, phisicalLoopIdx, [&](const halvec::TLoopDevice &d) {
        total += d.AlarmCurrent_mA();
        if (d.hasALed()) {
            total -= kLedCurrent_mA;
            ++leds;
        }
        if (const auto *base = CountedBase(d, includeBases))
            total += base->AlarmCurrent_mA();
    });
    // An absent run stops here, before the LED and remote-LED terms are added.
    if (!exists)
        return 0.0;
    // The count is rounded up per started ten: 23 LEDs give (23 + 9) / 10 = 3, so 3 * 3.47 = 10.41
    // mA is added instead of 79.81 mA.
    total += kLedCurrent_mA * ((leds + kLedsLitPerTen - 1) / kLedsLitPerTen);
    // Remote LEDs are added for every run, or only for the chosen run when an index is given; 4
    // remote LEDs at 5 mA add 20 mA.
    for (int p = 0; p < PHISICAL_LOOPS_NUM(); ++p) {
        if (phisicalLoopIdx >= 0 && p != phisicalLoopIdx)
            continue;
        const halvec::TPhisicalLoop *run = GetRawPhisicalLoop(p);
        total += static_cast<double>(run->RemoteLedsNumber) * run->RemoteLedCurrent_mA;
    }
    return total;
}

void TZRLogicLoop::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TLogicLoop::ToXmlNode(dest);
    // An empty set writes no element at all.
    if (FAvailableDeviceTypes.IsEmpty())
        return;
    pugi::xml_node allowed = dest.append_child("allowedDeviceTypes");
    // Writes one dev child with the numeric type for each value in the set, across the set's whole
    // range.
    for (size_t v = 0; v < SLoopDeviceSet_Type::kSize; ++v)
        if (FAvailableDeviceTypes.Contains(static_cast<ELoopDevice_Type>(v)))
            halvec::XmlWriteAttr(allowed.append_child("dev"), "type", static_cast<int32_t>(v));
}

void TZRLogicLoop::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TLogicLoop::FromXmlNode(source);

    // The set is cleared first, so the stored list replaces the constructor's default instead of
    // adding to it.
    FAvailableDeviceTypes = SLoopDeviceSet_Type();
    for (pugi::xml_node child : halvec::XmlChildElements(halvec::XmlChild(source, "allowedDeviceTypes"))) {
        uint8_t type = 0;
        // Unreadable attributes and types above 55 are skipped without error.
        if (halvec::XmlReadByteAttr(child, "type", type) && type <= kMaxStoredDeviceType)
            FAvailableDeviceTypes.Include(static_cast<ELoopDevice_Type>(type));
    }

    const pugi::xml_node devices = halvec::XmlChild(source, "devices");
    if (!devices)
        return;
    halvec::Epanel_Type panelType = halvec::Epanel_Type::ptNONE;
    halvec::TVersionNumber panelVersion(QStringLiteral("0.0"));
    // Without panel info above the loop, devices are built for ptNONE and version 0.0.
    if (const IZRPanelInfo *panel = PanelInfoAbove(this, 1)) {
        panelType = panel->PanelType();
        if (const halvec::TMcuFirmware *main = panel->GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL))
            panelVersion = main->Version();
    }
    for (pugi::xml_node child : halvec::XmlChildElements(devices)) {
        if (std::string_view(child.name()) != "device")
            continue;
        std::unique_ptr<TZRLoopDevice> device = CreateLoopDeviceFromXml(child, panelType, panelVersion);
        int32_t run = 0;
        // A device that cannot be built, or that has no run attribute, is skipped.
        if (!device || !halvec::XmlReadIntAttr(child, "onPhisicalLoop", run))
            continue;
        // Devices added before the offending one stay in the loop.
        if (!FAvailableDeviceTypes.Contains(device->DeviceType()))
            throw halvec::EProgramError(QStringLiteral("device found cannot be added to the panel"));
        // The return value can be ignored because the type was checked just above.
        AddDevice(device, run);
    }
}

TZR6x0LogicLoop::TZR6x0LogicLoop(const QString &name, halvec::TNamed *owner, int32_t idxOnParent)
    : TZRLogicLoop(name, owner, idxOnParent, 1, 250,
                   BasicTypesExcept({ELoopDevice_Type::dt533PC, ELoopDevice_Type::dtYEB574}))
{
    // The ZR6x0 loop has a single run of 250 addresses that cannot be disabled, with four wires at
    // full length.
    halvec::TPhisicalLoop *run = GetRawPhisicalLoop(0);
    run->CanBeDisabled = false;
    run->WiringMode = halvec::EPhisicalLoopWiringMode_Type::lwmFOUR_WIRES;
    run->WireLength_m = MAX_WIRE_LENGTH_m();
    run->RemoteLedCurrent_mA = kRemoteLedCurrent_mA;
}

TZR65xLogicLoop::TZR65xLogicLoop(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                                 uint16_t MaxNumDevices)
    : TZRLogicLoop(name, owner, idxOnParent, 3, MaxNumDevices, BasicTypesExcept({ELoopDevice_Type::dtGEW520}))
{
    // The call is qualified so that this class's defaults are applied during construction.
    for (int p = 0; p < PHISICAL_LOOPS_NUM(); ++p)
        GetRawPhisicalLoop(p)->CanBeDisabled = false;
    TZR65xLogicLoop::SetAtDefault();
}

void TZR65xLogicLoop::SetAtDefault()
{
    for (int p = 0; p < PHISICAL_LOOPS_NUM(); ++p) {
        halvec::TPhisicalLoop *run = GetRawPhisicalLoop(p);
        run->WiringMode = halvec::EPhisicalLoopWiringMode_Type::lwmFOUR_WIRES;
        // The length is halved by integer truncation: a maximum of 2000 m gives 1000 m on the
        // first run and 0 on the others.
        run->WireLength_m = p == 0 ? static_cast<uint16_t>(MAX_WIRE_LENGTH_m() / 2) : 0;
        run->RemoteLedCurrent_mA = kRemoteLedCurrent_mA;
    }
}

// The ZR652 has 128 addresses; the ZR674 and ZR687 have 250.
TZR652LogicLoop::TZR652LogicLoop(const QString &name, halvec::TNamed *owner, int32_t idxOnParent)
    : TZR65xLogicLoop(name, owner, idxOnParent, 128)
{
}

TZR674LogicLoop::TZR674LogicLoop(const QString &name, halvec::TNamed *owner, int32_t idxOnParent)
    : TZR65xLogicLoop(name, owner, idxOnParent, 250)
{
}

TZR687LogicLoop::TZR687LogicLoop(const QString &name, halvec::TNamed *owner, int32_t idxOnParent)
    : TZR65xLogicLoop(name, owner, idxOnParent, 250)
{
}

} // namespace zrc
