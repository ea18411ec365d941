/*
 * Builds a fixed family panel for tests by passing the TTestZRPanel counts to the TZRPanel
 * constructor and then filling each slot the base sized: firmwares, repeaters, the MFI board, the
 * client, the logic loop, both communicators, zones, power supply, batteries, outputs, delays,
 * users, languages, events, threshold sets and the screen saver. Construction is the only setup
 * step, so a test can read any slot right after building the panel. The variant override lets
 * pvNONE fall through to the base model's own answer. Log decoding is stubbed so that any valid
 * entry decodes to empty texts. WritePanel serializes the whole panel under one "panel" child of a
 * pugixml document.
 */
#pragma once

// A small panel of the family for the tests of what every model shares: one ZR652 logic
// loop, a few zones, outputs, accounts and events, a PSTN and an IP board, two repeaters, an
// MFI board, a client and two threshold sets. A panel built without a variant answers as a
// model that cannot tell its own.

#include "tests/family/family_test_util.h"

#include "family/family_settings.h"
#include "family/zr_access_codes.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/model/alarm_delay.h"

#include <memory>

namespace zrc::test {

// The panel texts the program ships, for the tests that build mappers.
inline void UseShippedPanelTexts()
{
    // The folder is ZRC_SOURCE_DIR joined at compile time with the language path, so it points at
    // the source tree rather than at an installed copy.
    SetPanelLanguageFolder(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/"));
}

// A TZRPanel whose every slot is filled in the constructor; only the variant, the main firmware
// and the power supply can be changed afterwards.
class TTestZRPanel : public TZRPanel
{
public:
    // These four counts go both into the base constructor and into the fill loops below, so
    // changing one keeps the slots and the loops in step.
    static constexpr int kZones = 70;
    static constexpr int kOutputs = 3;
    static constexpr int kUsers = 4;
    static constexpr int kEvents = 3;

    // With no arguments the panel is a pvZR652H whose main controller reports mainFirmware
    // "1.14.15"; the other firmwares and devices keep the fixed versions given below.
    explicit TTestZRPanel(halvec::Epanel_Variant variant = halvec::Epanel_Variant::pvZR652H,
                          const QString &mainFirmware = QStringLiteral("1.14.15"))
        : TZRPanel(QStringLiteral("Test panel"), nullptr, 0, halvec::Epanel_Type::ptZR652,
                   halvec::EpanelNet_Type::pntMASTER, 1, kZones, kOutputs, 2, 2, 2, kUsers, 2, 2, kEvents, 1, 2, 1, 2),
          FVariant(variant)
    {
        using halvec::EMcuId_Type;
        using halvec::EPanelUser_Type;
        AddFirmware(std::make_unique<TZRMcuFirmware>(QStringLiteral("MAIN_CONTROLLER"), this, 0,
                                                     EMcuId_Type::mfMAIN_CTRL, mainFirmware));
        AddFirmware(std::make_unique<TZRMcuFirmware>(QStringLiteral("AUXILIARY_CNTRLR"), this, 1, EMcuId_Type::mfAUX,
                                                     QStringLiteral("01.02")));
        // Num_Repeaters() is read back from the base, so the loop covers however many repeater
        // slots the constructor made; repeater i gets address 17 + i, so 17 and 18 for two.
        for (int i = 0; i < Num_Repeaters(); ++i)
            SetRepeaters(i, std::make_unique<TZRNetwork_485_Device>(QStringLiteral("Repeater#%1").arg(i + 1), this, i,
                                                                    uint8_t(17 + i), EMcuId_Type::mfREPEATER,
                                                                    QStringLiteral("0.0")));
        SetMfis(0, std::make_unique<TZRNetwork_485_Device>(QStringLiteral("MFI#1"), this, 0, 97, EMcuId_Type::mfMFI,
                                                           QStringLiteral("0.0")));
        SetSlaves(0, std::make_unique<TZRNetwork_485_Device>(QStringLiteral("Client#1"), this, 0, 49,
                                                             EMcuId_Type::mfMAIN_CTRL, QStringLiteral("0.0")));
        // The single logic loop goes into slot 0, where the tests look it up.
        SetRawLogicLoop(std::make_unique<TZR652LogicLoop>(QStringLiteral("Loop 1"), this, 0), 0);
        SetRawCommunicator(0, std::make_unique<TZR640Pstn>(QStringLiteral("PSTN_EMBEDDED"), this, 0,
                                                           halvec::Epanel_Type::ptZR652));
        SetRawCommunicator(1, std::make_unique<TZR640IP>(QStringLiteral("ZR640IP"), this, 1));
        for (int z = 0; z < kZones; ++z) {
            // Each zone is put at its defaults before ownership moves into the panel; after
            // std::move the local pointer is empty.
            auto zone = std::make_unique<TZRZone>(QStringLiteral("Zone %1").arg(z + 1), this, z);
            zone->SetAtDefault();
            SetRawZone(z, std::move(zone));
        }
        // The installed supply below is one of the two types listed as installable here.
        SetInstallablePsus({halvec::EpanelPsu_Type::pstQMV35T24, halvec::EpanelPsu_Type::pstQMV60T24});
        SetPowerSupply(std::make_unique<TQMV60T24>(QStringLiteral("Default Psu")));
        SetInstalledBatteryType(TKT1270::kType);
        for (int b = 0; b < 2; ++b)
            SetBattery(b, std::make_unique<TKT1270>(QStringLiteral("Default battery %1").arg(b), this, b));
        // Output 0 is the NAC, 1 the OC and 2 the dry relay; the flag o != 0 is false only for
        // output 0.
        const halvec::EpanelOutput_Type types[kOutputs] = {halvec::EpanelOutput_Type::potNAC,
                                                           halvec::EpanelOutput_Type::potOC,
                                                           halvec::EpanelOutput_Type::potDRY_RELAY};
        for (int o = 0; o < kOutputs; ++o)
            SetRawOutput(o, std::make_unique<TZRPanelOut>(QStringLiteral("Output"), this, o, 4, 3, types[o], uint8_t(1),
                                                          true, o != 0, QStringLiteral("T%1").arg(o)));
        // The count comes from the base's NUM_ALARM_DELAYS(), so every delay slot gets a
        // TAlarmDelay.
        for (int d = 0; d < NUM_ALARM_DELAYS(); ++d)
            SetRawDelay(d, std::make_unique<halvec::TAlarmDelay>(QStringLiteral("Delay #%1").arg(d + 1), this, d));
        // Slots 0 and 1 are rank 0 and are flagged always; slots 2 and 3 are rank 1 and are not.
        // The factory code for each follows from its privilege and rank.
        SetRawUser(0, MakeUser("Installer #0", 0, EPanelUser_Type::puINSTALLER, 0, true));
        SetRawUser(1, MakeUser("User #0", 1, EPanelUser_Type::puNORMAL, 0, true));
        SetRawUser(2, MakeUser("Installer #1", 2, EPanelUser_Type::puINSTALLER, 1, false));
        SetRawUser(3, MakeUser("User #1", 3, EPanelUser_Type::puNORMAL, 1, false));
        Languages() << QStringLiteral("Italiano") << QStringLiteral("English");
        // The events are stored by their numeric value, narrowed to uint8_t for TZR640PSTN_Event.
        const halvec::EPanelEvent_Type events[kEvents] = {halvec::EPanelEvent_Type::pePANEL_ALARM,
                                                          halvec::EPanelEvent_Type::pePANEL_FAULT,
                                                          halvec::EPanelEvent_Type::peLOW_BATTERY};
        for (int e = 0; e < kEvents; ++e)
            SetRawEvent(e, std::make_unique<TZR640PSTN_Event>(halvec::EEventOwner_Type::evoPANEL,
                                                              static_cast<uint8_t>(events[e]),
                                                              QStringLiteral("Event %1").arg(e), this));
        // Every threshold set gets four slots, matching the 4 passed to its constructor, and the
        // same values 35, 70, 120 and 210.
        for (int s = 0; s < Num_DdmThresholdSets(); ++s) {
            auto set = std::make_unique<TZRThresholdSet>(QStringLiteral("Thr.Set %1").arg(s + 1), this, s, 4);
            set->Thresholds = {35, 70, 120, 210};
            SetDDM_Thresholds(s, std::move(set));
        }
        SetScreenSaverMsg(std::make_unique<TScreenSaverMsg>(QStringLiteral("ScreenSaverMessage"), this, 4, 40, 20));
        SetProductCode(0x78B0);
    }

    // pvNONE defers to TZRPanel's own answer; any other stored variant is returned as given.
    halvec::Epanel_Variant PanelVariant() const override
    {
        return FVariant == halvec::Epanel_Variant::pvNONE ? TZRPanel::PanelVariant() : FVariant;
    }
    // A null or invalid entry gives false; any other entry is blanked to empty strings and counts
    // as decoded.
    bool DecodeLogEvent(const halvec::TLogEntry *event, TLogEventTexts &texts) const override
    {
        if (!event || !event->isValid())
            return false;
        texts.fill(QString());
        return true;
    }
    // No entry is ever treated as a log clear.
    bool IsClearLogEvent(const halvec::TLogEntry *) const override { return false; }

    // Moves the panel's only power supply out, as a model without one is built.
    void RemovePowerSupply() { SetRawPowerSupply(nullptr); }

private:
    // Builds a user whose access code is the factory code for its privilege and rank.
    std::unique_ptr<TZRPanelUser> MakeUser(const char *name, int slot, halvec::EPanelUser_Type privilege, int rank,
                                           bool always)
    {
        return std::make_unique<TZRPanelUser>(QString::fromLatin1(name), this, slot, privilege, always,
                                              FactoryAccessCode(privilege, rank));
    }

    // Set only in the constructor.
    halvec::Epanel_Variant FVariant;
};

// The panel's whole element as a document.
inline void WritePanel(const TZRPanel &panel, pugi::xml_document &doc)
{
    // Appends a new "panel" child on each call, so writing twice into one document gives two panel
    // elements.
    panel.ToXmlNode(doc.append_child("panel"));
}

} // namespace zrc::test
