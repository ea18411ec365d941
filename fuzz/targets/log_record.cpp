// One panel log record, decoded in both dialects against a panel with two loops of devices
// and its zones. The check byte is put right so that the fields are what the fuzzer explores.

#include "fuzz/fuzz_target.h"

#include "family/devices/zr_loop_device_factory.h"
#include "family/zr_log_decoder.h"

#include "platform/byte_utils.h"
#include "platform/program_error.h"

#include <memory>

namespace {

// This is a ZR687 panel of this file only, with two loops, 200 zones and forty devices, so that a
// decoded record can name devices and zones that exist.
class TFuzzPanel : public zrc::TZRPanel
{
public:
    TFuzzPanel()
        : TZRPanel(QStringLiteral("Panel"), nullptr, 0, halvec::Epanel_Type::ptZR687,
                   halvec::EpanelNet_Type::pntMASTER, 2, 256, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0)
    {
        // The firmware has the same version as the devices created below.
        AddFirmware(std::make_unique<zrc::TZRMcuFirmware>(QStringLiteral("MAIN_CONTROLLER"), this, 0,
                                                          halvec::EMcuId_Type::mfMAIN_CTRL, QStringLiteral("1.3.4")));
        for (int l = 0; l < 2; ++l)
            SetRawLogicLoop(std::make_unique<zrc::TZR687LogicLoop>(QStringLiteral("Loop"), this, l), l);
        for (int z = 0; z < 200; ++z)
            SetRawZone(z, std::make_unique<zrc::TZRZone>(QStringLiteral("Zone"), this, z));
        // The four device types are used in turn, by address modulo 4.
        const halvec::ELoopDevice_Type types[] = {halvec::ELoopDevice_Type::dt533PH,
                                                  halvec::ELoopDevice_Type::dtWOK520,
                                                  halvec::ELoopDevice_Type::dtVOTA5xx,
                                                  halvec::ELoopDevice_Type::dtNUF520};
        // For example, a = 5 gives loop 1, address 6 and type dtWOK520. The addresses run from 1
        // to 40 and alternate between the two loops, so each loop gets twenty devices.
        for (int a = 0; a < 40; ++a) {
            auto device = zrc::CreateLoopDevice(QStringLiteral("D"), LogicLoop(a % 2), a, a + 1, types[a % 4],
                                                PanelType(), halvec::TVersionNumber(QStringLiteral("1.3.4")));
            LogicLoop(a % 2)->AddDevice(device, a % 3);
        }
    }

    halvec::Epanel_Variant PanelVariant() const override { return halvec::Epanel_Variant::pvZR687H; }
    bool DecodeLogEvent(const halvec::TLogEntry *, zrc::TLogEventTexts &) const override { return false; }
    // Unlike DecodeLogEvent, this override does real work, so the call at the end of the target
    // reaches IsClearLogEventOf.
    bool IsClearLogEvent(const halvec::TLogEntry *event) const override { return zrc::IsClearLogEventOf(*this, event); }
};

} // namespace

ZRC_FUZZ_TARGET(log_record)
{
    // The panel is static so that it is built once for the whole run.
    static const TFuzzPanel panel;
    // Inputs longer than 32 bytes are cut to 32.
    QByteArray raw = zrc::fuzz::Bytes(data, size).left(32);
    // The last byte becomes ByteSum8 of the bytes before it. An input of zero or one byte is left
    // as it is, and its check byte stays unchecked.
    if (raw.size() >= 2)
        raw[raw.size() - 1] = char(halvec::ByteSum8(raw.constData(), int(raw.size()) - 1));
    // The entry has no name and no owner, only the raw bytes.
    const halvec::TLogEntry entry(QString(), nullptr, 0, raw);
    zrc::TLogEventTexts texts;
    // Both dialects decode the same entry into the same texts. Their results are ignored, and only
    // a crash or a failed check counts.
    zrc::DecodeZR640LogEvent(panel, nullptr, &entry, texts);
    zrc::DecodeZR652LogEvent(panel, nullptr, &entry, texts);
    panel.IsClearLogEvent(&entry);
}
