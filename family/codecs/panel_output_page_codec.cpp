#include "family/codecs/panel_output_page_codec.h"

#include "family/codecs/page_fields.h"
#include "family/exchange/programming_pages.h"

#include "platform/program_error.h"

#include <algorithm>

namespace zrc {

using namespace pagefields;
using halvec::EpanelOutput_Type;
using halvec::TGeneralEventMask;

namespace {

constexpr int kZonesAt = 0;
constexpr int kMaxZones = 4;
constexpr int kNameAt = 8;
constexpr int kNameWidth = 20;
constexpr int kTriggersAt = 28;
constexpr int kMaxTriggers = 3;

int ZonesOnPage(const TZRPanelOut &output)
{
    return std::min(output.NumZones(), kMaxZones);
}

int TriggersOnPage(const TZRPanelOut &output)
{
    return std::min(output.NumTriggerPoints(), kMaxTriggers);
}

void PutZonesAndName(QByteArray &page, const TZRPanelOut &output)
{
    for (int i = 0; i < ZonesOnPage(output); ++i)
        halvec::PutBE16(page, kZonesAt + 2 * i, output.zones[size_t(i)]);
    WriteLcdLabel(page, kNameAt, kNameWidth, output.name());
}

void GetZonesAndName(const QByteArray &page, TZRPanelOut &output)
{
    output.setName(ReadLcdLabel(page, kNameAt, kNameWidth));
    for (int i = 0; i < ZonesOnPage(output); ++i)
        output.zones[size_t(i)] = halvec::GetBE16(page, kZonesAt + 2 * i);
}

// Option byte 1 without its disable bit (bit 2), which the two layouts fill differently.
uint8_t ZoneOptions(const TZRPanelOut &o)
{
    return BitIf(o.OptionsZone.WalkTest, 0) | BitIf(o.OptionsZone.DoubleKnock, 3) | BitIf(o.OptionsZone.Alarm, 4) |
           BitIf(o.OptionsZone.Prealarm, 5) | BitIf(o.OptionsZone.Fault, 6) | BitIf(o.OptionsZone.Warning, 7);
}

// Bit 1 is the NAC fire flag of a NAC terminal and the line back-up of every other one.
bool &SecondOptionBit1(TZRPanelOut &o)
{
    return o.PanelOutputType() == EpanelOutput_Type::potNAC ? o.SetAsNacFire : o.BackupPSTNLine;
}

uint8_t PointOptions(const TZRPanelOut &o)
{
    const bool bit1 = o.PanelOutputType() == EpanelOutput_Type::potNAC ? o.SetAsNacFire : o.BackupPSTNLine;
    return BitIf(o.ActiveOnDisablement, 0) | BitIf(bit1, 1) | BitIf(o.Silenceable, 3) |
           BitIf(o.OptionsPoint.Alarm, 4) | BitIf(o.OptionsPoint.Prealarm, 5) | BitIf(o.OptionsPoint.Fault, 6) |
           BitIf(o.OptionsPoint.Warning, 7);
}

uint8_t PanelNetworkOptions(const TZRPanelOut &o)
{
    const TGeneralEventMask none;
    const TGeneralEventMask &net = o.HasNetwork() ? *o.OptionsNetwork() : none;
    return BitIf(net.Alarm, 0) | BitIf(o.OptionsPanel.Alarm, 1) | BitIf(net.Prealarm, 2) |
           BitIf(o.OptionsPanel.Prealarm, 3) | BitIf(net.Fault, 4) | BitIf(o.OptionsPanel.Fault, 5) |
           BitIf(net.Warning, 6) | BitIf(o.OptionsPanel.Warning, 7);
}

void SetOptions(TZRPanelOut &o, uint8_t opt1, uint8_t opt2, uint8_t opt3)
{
    o.OptionsZone.WalkTest = Bit(opt1, 0);
    o.SetEnabled(!Bit(opt1, 2));
    o.OptionsZone.DoubleKnock = Bit(opt1, 3);
    o.OptionsZone.Alarm = Bit(opt1, 4);
    o.OptionsZone.Prealarm = Bit(opt1, 5);
    o.OptionsZone.Fault = Bit(opt1, 6);
    o.OptionsZone.Warning = Bit(opt1, 7);

    o.ActiveOnDisablement = Bit(opt2, 0);
    SecondOptionBit1(o) = Bit(opt2, 1);
    o.Silenceable = Bit(opt2, 3);
    o.OptionsPoint.Alarm = Bit(opt2, 4);
    o.OptionsPoint.Prealarm = Bit(opt2, 5);
    o.OptionsPoint.Fault = Bit(opt2, 6);
    o.OptionsPoint.Warning = Bit(opt2, 7);

    if (TGeneralEventMask *net = o.OptionsNetwork()) {
        net->Alarm = Bit(opt3, 0);
        net->Prealarm = Bit(opt3, 2);
        net->Fault = Bit(opt3, 4);
        net->Warning = Bit(opt3, 6);
    }
    o.OptionsPanel.Alarm = Bit(opt3, 1);
    o.OptionsPanel.Prealarm = Bit(opt3, 3);
    o.OptionsPanel.Fault = Bit(opt3, 5);
    o.OptionsPanel.Warning = Bit(opt3, 7);
}

// Terminals whose network activation is wired: NAC1 always reports the alarm, FAULT always
// the fault, FIRE the alarm exactly when the panel alarm drives it.
uint8_t WithTerminalOverrides(const TZRPanelOut &o, uint8_t opt3)
{
    const QString &terminal = o.TerminalLabel();
    if (terminal == QLatin1String("NAC1"))
        opt3 |= 0x01;
    else if (terminal == QLatin1String("FAULT"))
        opt3 |= 0x10;
    else if (terminal == QLatin1String("FIRE"))
        opt3 = static_cast<uint8_t>((opt3 & ~0x01) | BitIf(o.OptionsPanel.Alarm, 0));
    return opt3;
}

// The ZR640 numbers its loops 0, 2, 1; the mapping is its own inverse.
uint8_t Zr640LoopCode(uint8_t logicLoopIdx)
{
    return static_cast<uint8_t>((2 * logicLoopIdx) % 3);
}

} // namespace

QByteArray EncodePanelOutputPage(const TZRPanelOut &output)
{
    QByteArray page = NewPage(kPageSize);
    PutZonesAndName(page, output);
    for (int i = 0; i < TriggersOnPage(output); ++i) {
        const halvec::SDeviceRef &pt = output.triggerDevices[size_t(i)];
        Put(page, kTriggersAt + 4 * i, pt.logicloopIdx);
        Put(page, kTriggersAt + 4 * i + 1, pt.Address);
        Put(page, kTriggersAt + 4 * i + 2, pt.Channel);
    }
    Put(page, 40, ZoneOptions(output) | BitIf(!(output.Enabled() || output.SetAsNacFire), 2));
    Put(page, 41, PointOptions(output));
    Put(page, 42, WithTerminalOverrides(output, PanelNetworkOptions(output)));
    Put(page, 43, static_cast<uint32_t>(output.LinkedDelay));
    Put(page, 44,
        BitIf(output.TimedWarning, 0) | BitIf(output.Monostable, 1) | BitIf(output.PulseOnPrealarm, 2) |
            BitIf(output.PulseOnWarning, 3) | BitIf(output.PulseOnDetectorAlarm, 4) |
            BitIf(output.UsePanelSettings, 5));
    return Sealed(page);
}

bool DecodePanelOutputPage(TZRPanelOut &output, const QByteArray &page)
{
    if (!SizeAndCheckOk(page, kPageSize))
        return false;
    GetZonesAndName(page, output);
    for (int i = 0; i < TriggersOnPage(output); ++i) {
        halvec::SDeviceRef &pt = output.triggerDevices[size_t(i)];
        pt.logicloopIdx = Get(page, kTriggersAt + 4 * i);
        pt.Address = Get(page, kTriggersAt + 4 * i + 1);
        pt.Channel = Get(page, kTriggersAt + 4 * i + 2);
    }
    SetOptions(output, Get(page, 40), Get(page, 41), Get(page, 42));
    output.LinkedDelay = Get(page, 43);
    const uint8_t opt4 = Get(page, 44);
    output.TimedWarning = Bit(opt4, 0);
    output.Monostable = Bit(opt4, 1);
    output.PulseOnPrealarm = Bit(opt4, 2);
    output.PulseOnWarning = Bit(opt4, 3);
    output.PulseOnDetectorAlarm = Bit(opt4, 4);
    output.UsePanelSettings = Bit(opt4, 5);
    return true;
}

QByteArray EncodePanelOutputPageAlt(const TZRPanelOut &output)
{
    QByteArray page = NewPage(kPageSize);
    PutZonesAndName(page, output);
    for (int i = 0; i < TriggersOnPage(output); ++i) {
        const halvec::SDeviceRef &pt = output.triggerDevices[size_t(i)];
        Put(page, kTriggersAt + 2 * i, Zr640LoopCode(pt.logicloopIdx));
        Put(page, kTriggersAt + 2 * i + 1, pt.Address);
    }
    Put(page, 34, ZoneOptions(output) | BitIf(!output.Enabled(), 2));
    Put(page, 35, PointOptions(output));
    Put(page, 36, PanelNetworkOptions(output));
    Put(page, 37, static_cast<uint32_t>(output.LinkedDelay));
    return Sealed(page);
}

bool DecodePanelOutputPageAlt(TZRPanelOut &output, const QByteArray &page)
{
    if (!SizeAndCheckOk(page, kPageSize))
        return false;
    GetZonesAndName(page, output);
    for (int i = 0; i < TriggersOnPage(output); ++i) {
        halvec::SDeviceRef &pt = output.triggerDevices[size_t(i)];
        pt.logicloopIdx = Zr640LoopCode(Get(page, kTriggersAt + 2 * i));
        pt.Address = Get(page, kTriggersAt + 2 * i + 1);
        pt.Channel = 0;
    }
    SetOptions(output, Get(page, 34), Get(page, 35), Get(page, 36));
    output.LinkedDelay = Get(page, 37);
    return true;
}

TZRPanelOut &PanelOutputOfSlot(const IZRPanelInfo &panel, int slot)
{
    if (TZRPanelOut *output = slot >= 0 ? panel.GetOutputBySlot(slot) : nullptr)
        return *output;
    throw halvec::EProgramError(QStringLiteral("Output [%1] not available on this panel.").arg(slot));
}

} // namespace zrc
