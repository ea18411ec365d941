#pragma once

// What the page-codec targets share: a small panel of the family to decode into, and the
// step that shapes the input into a page and checks the two promises of every decoder: a
// refused page changes nothing, and what an encoder writes reads back to the same page.

#include "fuzz/fuzz_target.h"

#include "family/codecs/page_fields.h"
#include "family/codecs/programming_pages.h"
#include "family/zr_access_codes.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/model/alarm_delay.h"

#include <algorithm>
#include <memory>

namespace zrc::fuzz {

// A ZR652-H with one loop, a few zones and outputs, four accounts, every panel event for
// both communicators, network boards, two threshold sets and a screen-saver message.
class TFuzzPanel : public TZRPanel
{
public:
    static constexpr int kZones = 20;
    static constexpr int kOutputs = 3;
    static constexpr int kEvents = 26;

    explicit TFuzzPanel(halvec::Epanel_Type type = halvec::Epanel_Type::ptZR652)
        : TZRPanel(QStringLiteral("Fuzz panel"), nullptr, 0, type, halvec::EpanelNet_Type::pntMASTER, 1, kZones,
                   kOutputs, 2, 1, 0, 4, 2, 5, kEvents, 1, 2, 1, 2)
    {
        using halvec::EMcuId_Type;
        using halvec::EPanelUser_Type;
        AddFirmware(std::make_unique<TZRMcuFirmware>(QStringLiteral("MAIN_CONTROLLER"), this, 0,
                                                     EMcuId_Type::mfMAIN_CTRL, QStringLiteral("1.14.15")));
        for (int i = 0; i < Num_Repeaters(); ++i)
            SetRepeaters(i, std::make_unique<TZRNetwork_485_Device>(QStringLiteral("Repeater"), this, i,
                                                                    uint8_t(17 + i), EMcuId_Type::mfREPEATER,
                                                                    QStringLiteral("0.0")));
        SetMfis(0, std::make_unique<TZRNetwork_485_Device>(QStringLiteral("MFI"), this, 0, 97, EMcuId_Type::mfMFI,
                                                           QStringLiteral("0.0")));
        SetSlaves(0, std::make_unique<TZRNetwork_485_Device>(QStringLiteral("Client"), this, 0, 49,
                                                             EMcuId_Type::mfMAIN_CTRL, QStringLiteral("0.0")));
        SetRawLogicLoop(std::make_unique<TZR652LogicLoop>(QStringLiteral("Loop 1"), this, 0), 0);
        SetRawCommunicator(0, std::make_unique<TZR640Pstn>(QStringLiteral("PSTN"), this, 0, type));
        SetRawCommunicator(1, std::make_unique<TZR640IP>(QStringLiteral("IP"), this, 1));
        for (int z = 0; z < kZones; ++z)
            SetRawZone(z, std::make_unique<TZRZone>(QStringLiteral("Zone"), this, z));
        SetInstallablePsus({halvec::EpanelPsu_Type::pstQMV35T24, halvec::EpanelPsu_Type::pstQMV60T24,
                            halvec::EpanelPsu_Type::pstQMV140T24});
        SetPowerSupply(std::make_unique<TQMV60T24>(QStringLiteral("Psu")));
        for (int o = 0; o < kOutputs; ++o)
            SetRawOutput(o, std::make_unique<TZRPanelOut>(QStringLiteral("Output"), this, o, 4, 3,
                                                          o == 0 ? halvec::EpanelOutput_Type::potNAC
                                                                 : halvec::EpanelOutput_Type::potOC,
                                                          uint8_t(1), true, true, QStringLiteral("NAC1")));
        for (int d = 0; d < NUM_ALARM_DELAYS(); ++d)
            SetRawDelay(d, std::make_unique<halvec::TAlarmDelay>(QStringLiteral("Delay"), this, d));
        const EPanelUser_Type privileges[] = {EPanelUser_Type::puINSTALLER, EPanelUser_Type::puNORMAL,
                                              EPanelUser_Type::puINSTALLER, EPanelUser_Type::puNORMAL};
        for (int u = 0; u < 4; ++u)
            SetRawUser(u, std::make_unique<TZRPanelUser>(QStringLiteral("Account"), this, u, privileges[u], u < 2,
                                                         FactoryAccessCode(privileges[u], u / 2)));
        for (int e = 0; e < kEvents; ++e) {
            const auto subtype = static_cast<uint8_t>(4 + e % 13);
            if (e < 13)
                SetRawEvent(e, std::make_unique<TZR640PSTN_Event>(halvec::EEventOwner_Type::evoPANEL, subtype,
                                                                  QStringLiteral("Event"), this));
            else
                SetRawEvent(e, std::make_unique<TZR640IP_Event>(halvec::EEventOwner_Type::evoPANEL, subtype,
                                                                QStringLiteral("Event"), this));
        }
        for (int s = 0; s < Num_DdmThresholdSets(); ++s)
            SetDDM_Thresholds(s, std::make_unique<TZRThresholdSet>(QStringLiteral("Set"), this, s, 4));
        SetScreenSaverMsg(std::make_unique<TScreenSaverMsg>(QStringLiteral("ScreenSaver"), this, 4, 40, 20));
        auto &reminders = Options()->ResoundAndRetransmitTimes();
        for (int r = 0; r < 3; ++r)
            reminders.push_back(std::make_unique<TReminderTime>(QStringLiteral("Reminder"), Options(), r));
    }

    halvec::Epanel_Variant PanelVariant() const override { return halvec::Epanel_Variant::pvZR652UL; }
    bool DecodeLogEvent(const halvec::TLogEntry *, TLogEventTexts &) const override { return false; }
    bool IsClearLogEvent(const halvec::TLogEntry *) const override { return false; }
};

// The panel every target decodes into: built once, as a panel takes a while to build.
inline TFuzzPanel &FuzzPanel()
{
    static TFuzzPanel panel;
    return panel;
}

// The input as a page of that size: the first byte's bit 0 pads or cuts the rest to the
// size, bit 1 then sets its check byte, so that the decoders' inner steps are reached too.
inline QByteArray ShapedPage(const uint8_t *data, size_t size, int pageSize)
{
    if (size == 0)
        return {};
    QByteArray page = Bytes(data + 1, size - 1);
    if (data[0] & 1) {
        page = page.left(pageSize);
        page.append(QByteArray(pageSize - page.size(), '\0'));
        if (data[0] & 2)
            page = pagefields::Sealed(page);
    }
    return page;
}

// The two promises of a decoder, checked through the encoder of the same page. A page whose
// reading is allowed to settle (the screen saver's empty first line empties every line) is
// written and read once more before the second promise is held to.
template <typename Encode, typename Decode>
void CheckPage(const QByteArray &page, Encode encode, Decode decode, int settlingRounds = 0)
{
    const QByteArray before = encode();
    if (!decode(page)) {
        Check(encode() == before, "a refused page changes nothing");
        return;
    }
    for (int round = 0; round < settlingRounds; ++round)
        Check(decode(encode()), "what is written reads back");
    const QByteArray written = encode();
    Check(decode(written), "what is written reads back");
    Check(encode() == written, "what is written reads back the same");
}

} // namespace zrc::fuzz
