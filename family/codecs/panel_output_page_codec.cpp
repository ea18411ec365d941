/*
 * Builds and reads the 64-byte programming page of one panel output in two layouts, the full one
 * and the shorter "Alt" one. Each encoder starts from a zero page, writes zones and name, trigger
 * points and option bytes at fixed offsets, and seals the page last with its check byte. Each
 * decoder first rejects a page of the wrong size or sum, then reads the same offsets back.
 * PanelOutputOfSlot finds the output object that a slot-addressed transfer reads into or writes
 * from.
 */
#include "family/codecs/panel_output_page_codec.h"

#include "family/codecs/output_fields.h"
#include "family/codecs/page_fields.h"
#include "family/codecs/programming_pages.h"

#include "platform/program_error.h"

#include <algorithm>

namespace zrc {

using namespace pagefields;
using namespace outputfields;
using halvec::EpanelOutput_Type;

namespace {

// Zones take bytes 0 to 7 as up to four big-endian words, the name takes bytes 8 to 27, and
// trigger points start at byte 28 in both layouts.
constexpr int kZonesAt = 0;
constexpr int kMaxZones = 4;
constexpr int kNameAt = 8;
constexpr int kNameWidth = 20;
constexpr int kTriggersAt = 28;

// The count comes from the output object, not the page, so decoding fills only as many zones as
// the object already has, and never more than four.
int ZonesOnPage(const TZRPanelOut &output)
{
    return std::min(output.NumZones(), kMaxZones);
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

// Bit 1 is the NAC fire flag of a NAC terminal and the line back-up of every other one.
bool IsNac(const TZRPanelOut &o)
{
    return o.PanelOutputType() == EpanelOutput_Type::potNAC;
}

// The three option bytes from `at` are the event bytes every output writes, with the output
// disabled in bit 2 of the first and the terminal's own meaning of bit 1 of the second.
void PutOptions(QByteArray &page, int at, const TZRPanelOut &o, bool disabled)
{
    // The disabled and terminal bits are ORed into what PutEventBytes left in these bytes, so they
    // must be set after it.
    PutEventBytes(page, at, o, {false, true});
    Put(page, at, Get(page, at) | BitIf(disabled, 2));
    Put(page, at + 1, Get(page, at + 1) | BitIf(IsNac(o) ? o.SetAsNacFire : o.BackupPSTNLine, 1));
}

void ReadOptions(const QByteArray &page, int at, TZRPanelOut &o)
{
    ReadEventBytes(page, at, o, {false, true});
    // A set bit 2 means disabled, so the enabled state is its inverse.
    o.SetEnabled(!Bit(Get(page, at), 2));
    (IsNac(o) ? o.SetAsNacFire : o.BackupPSTNLine) = Bit(Get(page, at + 1), 1);
}

// Terminals whose network activation is wired: NAC1 always reports the alarm, FAULT always
// the fault, FIRE the alarm exactly when the panel alarm drives it.
uint8_t WithTerminalOverrides(const TZRPanelOut &o, uint8_t opt3)
{
    const QString &terminal = o.TerminalLabel();
    // Terminals are matched by their exact label, and any other label leaves the byte as the event
    // bytes wrote it. For FIRE, 0x11 becomes 0x10 with the panel alarm off and stays 0x11 with it
    // on.
    if (terminal == QLatin1String("NAC1"))
        opt3 |= 0x01;
    else if (terminal == QLatin1String("FAULT"))
        opt3 |= 0x10;
    else if (terminal == QLatin1String("FIRE"))
        opt3 = static_cast<uint8_t>((opt3 & ~0x01) | BitIf(o.OptionsPanel.Alarm, 0));
    return opt3;
}

} // namespace

QByteArray EncodePanelOutputPage(const TZRPanelOut &output)
{
    QByteArray page = NewPage(kPageSize);
    PutZonesAndName(page, output);
    PutTriggerPoints(page, kTriggersAt, output);
    // The disabled bit is written only when the output is neither enabled nor set as NAC fire, so
    // an output marked NAC fire is always written as enabled.
    PutOptions(page, 40, output, !(output.Enabled() || output.SetAsNacFire));
    // Byte 42 is the third option byte (40 + 2). It is rewritten after PutOptions so that the
    // terminal overrides take precedence over the event bits there.
    Put(page, 42, WithTerminalOverrides(output, Get(page, 42)));
    Put(page, 43, static_cast<uint32_t>(output.LinkedDelay));
    Put(page, 44,
        BitIf(output.TimedWarning, 0) | BitIf(output.Monostable, 1) | BitIf(output.PulseOnPrealarm, 2) |
            BitIf(output.PulseOnWarning, 3) | BitIf(output.PulseOnDetectorAlarm, 4) |
            BitIf(output.UsePanelSettings, 5));
    // Sealing sets byte 63 so the page sums to zero. It has to come after every other write,
    // because any later change would make the page fail SizeAndCheckOk.
    return Sealed(page);
}

bool DecodePanelOutputPage(TZRPanelOut &output, const QByteArray &page)
{
    if (!SizeAndCheckOk(page, kPageSize))
        return false;
    GetZonesAndName(page, output);
    ReadTriggerPoints(page, kTriggersAt, output);
    // The terminal overrides are not undone on reading, so byte 42 comes back with them included.
    ReadOptions(page, 40, output);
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

// The Alt layout puts its three option bytes at 34 to 36 and the delay at 37. It writes no
// terminal overrides and no fourth option byte, and marks the output disabled from Enabled alone.
QByteArray EncodePanelOutputPageAlt(const TZRPanelOut &output)
{
    QByteArray page = NewPage(kPageSize);
    PutZonesAndName(page, output);
    PutZr640TriggerPoints(page, kTriggersAt, output);
    PutOptions(page, 34, output, !output.Enabled());
    Put(page, 37, static_cast<uint32_t>(output.LinkedDelay));
    return Sealed(page);
}

bool DecodePanelOutputPageAlt(TZRPanelOut &output, const QByteArray &page)
{
    if (!SizeAndCheckOk(page, kPageSize))
        return false;
    GetZonesAndName(page, output);
    ReadZr640TriggerPoints(page, kTriggersAt, output);
    ReadOptions(page, 34, output);
    output.LinkedDelay = Get(page, 37);
    return true;
}

TZRPanelOut &PanelOutputOfSlot(const IZRPanelInfo &panel, int slot)
{
    // A negative slot is never passed to GetOutputBySlot; both it and a null result end in the
    // throw.
    if (TZRPanelOut *output = slot >= 0 ? panel.GetOutputBySlot(slot) : nullptr)
        return *output;
    throw halvec::EProgramError(QStringLiteral("Output [%1] not available on this panel.").arg(slot));
}

} // namespace zrc
