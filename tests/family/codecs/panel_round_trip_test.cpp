#include "tests/family/codecs/codec_test_util.h"
#include "tests/family/codecs/panel_pages.h"
#include "tests/family/panel_text_util.h"
#include "tests/family/zr_test_panel.h"

#include "family/devices/zr_out_mod_device.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;

namespace {

// Sends every page of source into target, then reads every page of target back into a third
// panel: the three must hold the same programming.
void RoundTrip(const TZRPanel &source, TZRPanel &target)
{
    for (const SPanelPage &page : PanelPages(source))
        ASSERT_TRUE(page.decode(target, page.encode(source))) << page.what.toStdString();
}

// What a panel holds that no page carries, made the same on both sides: the clocks of the
// two panels' creation.
void AlignUncarriedValues(const TZRPanel &source, TZRPanel &target)
{
    target.PanelTime = source.PanelTime;
    if (source.CommunicatorIP() && target.CommunicatorIP())
        target.CommunicatorIP()->SupervisionStartTime = source.CommunicatorIP()->SupervisionStartTime;
}

// A factory panel as a panel that was sent it holds it, where the pages say more than the
// model or less: terminals wired to report on the network, sounds as the option bytes carry
// them (a tone no sounder plays is the slow whoop, a wall sounder is loud or quiet, it blinks
// when it has an intensity), accounts and the gateway either present or not, and a periodic
// test that starts on a whole minute. The sounder-beacons of types 40 to 43 blink as
// intensely as their blink and high-intensity bits say.
void AsThePanelHoldsIt(TZRPanel &panel)
{
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l)
        for (int a = 0; a < panel.LogicLoop(l)->MAX_DEVICES_NUM(); ++a) {
            auto *sounder = dynamic_cast<TZROutModDevice *>(panel.LogicLoop(l)->Device(a));
            const int type = sounder ? static_cast<int>(sounder->DeviceType()) : 0;
            if (type < 40 || type > 43)
                continue;
            for (TSound *s : {&sounder->SndAlarm, &sounder->SndPrealarm, &sounder->SndWarning, &sounder->SndFault,
                              &sounder->SndWalkTest})
                s->BlinkIntensity = static_cast<uint8_t>((s->BlinkIntensity / 2 > 0 ? 1 : 0) + (s->Blink ? 1 : 0));
        }
    for (int o = 0; o < panel.OUTPUTS_NUM(); ++o) {
        TZRPanelOut *out = panel.Output(o);
        if (!out || !out->OptionsNetwork())
            continue;
        if (out->TerminalLabel() == QLatin1String("NAC1"))
            out->OptionsNetwork()->Alarm = true;
        else if (out->TerminalLabel() == QLatin1String("FAULT"))
            out->OptionsNetwork()->Fault = true;
        else if (out->TerminalLabel() == QLatin1String("FIRE"))
            out->OptionsNetwork()->Alarm = out->OptionsPanel.Alarm;
    }
    TZRPanelOptions &o = *panel.Options();
    for (TSound *wall : {&o.CantaraSndAlarm, &o.CantaraSndPrealarm, &o.CantaraSndWarning})
        wall->Volume = wall->Volume != 0 ? 1 : 0;
    for (TSound *s : {&o.CantaraSndAlarm, &o.CantaraSndPrealarm, &o.CantaraSndWarning, &o.AvBaseSndAlarm,
                      &o.AvBaseSndPrealarm, &o.AvBaseSndWarning}) {
        if (s->Tone == halvec::ECantaraTone_Type::stNONE)
            s->Tone = halvec::ECantaraTone_Type::stDUTCH_SLOW_WHOOP;
        s->Blink = s->BlinkIntensity > 0;
    }
    for (int u = 0; u < panel.NUM_USERS(); ++u)
        if (auto *user = dynamic_cast<TZRPanelUser *>(panel.GetRawUser(u));
            user && user->presence() == halvec::Epresence_Type::prtNONE)
            user->SetPresence(halvec::Epresence_Type::prtNOT_PRESENT);
    if (panel.GatewayPresent() == halvec::Epresence_Type::prtNONE)
        panel.SetGatewayPresent(halvec::Epresence_Type::prtNOT_PRESENT);
    if (TZR640Pstn *pstn = panel.CommunicatorPSTN()) {
        const QTime t = pstn->SupervisionStartTime.time();
        pstn->SupervisionStartTime.setTime(QTime(t.hour(), t.minute()));
    }
}

// A new installation of the configuration, built as the new-installation dialog has it built:
// its master panel carries the model's factory programming.
std::unique_ptr<TZRInstallation> NewInstallation(const TZRPanelConfigurationElement &configuration)
{
    std::unique_ptr<TZRInstallation> installation = TZRStuffFactory::CreateInstallation(nullptr, 0, configuration);
    EXPECT_NE(installation->PanelByIdx(0), nullptr);
    return installation;
}

} // namespace

TEST(PanelRoundTrip, EveryPageOfATestPanelWithEveryDeviceModel)
{
    TTestZRPanel source;
    TZRLogicLoop &loop = *source.LogicLoop(0);
    int address = 1;
    for (int type = 1; type < int(halvec::ELoopDevice_Type::dt574PH); ++type) {
        std::unique_ptr<TZRLoopDevice> device =
            CreateLoopDevice(QStringLiteral("Device %1").arg(type), &loop, address - 1, address,
                             static_cast<halvec::ELoopDevice_Type>(type), halvec::Epanel_Type::ptZR652,
                             halvec::TVersionNumber(QStringLiteral("1.14.15")));
        if (device && loop.AddDevice(device, address % 3))
            ++address;
    }
    ASSERT_GT(address, 20);
    // The sounds a model gives its options; no sounder plays "no tone".
    TZRPanelOptions &o = *source.Options();
    for (TSound *s : {&o.CantaraSndAlarm, &o.CantaraSndPrealarm, &o.CantaraSndWarning, &o.AvBaseSndAlarm,
                      &o.AvBaseSndPrealarm, &o.AvBaseSndWarning})
        s->Tone = halvec::ECantaraTone_Type::st7HZ_FAST_SWEEP;
    // What the pages carry: presence is known, the periodic test starts on a whole minute.
    for (int u = 0; u < source.NUM_USERS(); ++u)
        if (auto *user = dynamic_cast<TZRPanelUser *>(source.GetRawUser(u)); user && !user->AlwaysPresent())
            user->SetPresence(halvec::Epresence_Type::prtNOT_PRESENT);
    source.SetGatewayPresent(halvec::Epresence_Type::prtNOT_PRESENT);
    QDateTime start = source.CommunicatorPSTN()->SupervisionStartTime;
    start.setTime(QTime(start.time().hour(), start.time().minute()));
    source.CommunicatorPSTN()->SupervisionStartTime = start;
    TTestZRPanel target;
    target.PanelTime = source.PanelTime;
    target.CommunicatorIP()->SupervisionStartTime = source.CommunicatorIP()->SupervisionStartTime;
    RoundTrip(source, target);
    const std::string written = PanelText(source);
    const std::string read = PanelText(target);
    EXPECT_TRUE(read == written) << Differences(read, written);
}

TEST(PanelRoundTrip, EveryManagedConfigurationsFactoryPanel)
{
    UseShippedPanelTexts();
    for (const auto &configuration : ManagedConfigurations().Items()) {
        SCOPED_TRACE(halvec::PanelVariantToText(configuration->PanelVariant()).toStdString() + " " +
                     configuration->FirmwareVersion().AsString().toStdString());
        const std::unique_ptr<TZRInstallation> written = NewInstallation(*configuration);
        const std::unique_ptr<TZRInstallation> read = NewInstallation(*configuration);
        TZRPanel &source = *written->PanelByIdx(0);
        TZRPanel &target = *read->PanelByIdx(0);
        AlignUncarriedValues(source, target);
        RoundTrip(source, target);
        // What is read writes the very same pages again; only the DDM page pads the threshold
        // sets' names it read with spaces where it sent zero bytes.
        for (const SPanelPage &page : PanelPages(source)) {
            if (page.kind != EzrProgrammingPage_Type::ppDDM_THRESHOLDS_SETS) {
                EXPECT_EQ(Hex(page.encode(target)), Hex(page.encode(source))) << page.what.toStdString();
            }
        }
        AsThePanelHoldsIt(source);
        const std::string sent = PanelText(source);
        const std::string back = PanelText(target);
        EXPECT_TRUE(back == sent) << Differences(back, sent);
    }
}

TEST(PanelRoundTrip, FullLoopsOfEachModel)
{
    UseShippedPanelTexts();
    for (const auto &[type, variant] : {std::pair{halvec::Epanel_Type::ptZR652, halvec::Epanel_Variant::pvZR652H},
                                        std::pair{halvec::Epanel_Type::ptZR674, halvec::Epanel_Variant::pvZR674H},
                                        std::pair{halvec::Epanel_Type::ptZR687, halvec::Epanel_Variant::pvZR687H}}) {
        const TZRPanelConfigurationElement *configuration =
            ManagedConfigurations().SearchClosestElement(type, variant, QString());
        ASSERT_NE(configuration, nullptr);
        SCOPED_TRACE(halvec::PanelVariantToText(variant).toStdString());
        const std::unique_ptr<TZRInstallation> written = NewInstallation(*configuration);
        const std::unique_ptr<TZRInstallation> read = NewInstallation(*configuration);
        TZRPanel &source = *written->PanelByIdx(0);
        TZRPanel &target = *read->PanelByIdx(0);
        FillLoops(source);
        AlignUncarriedValues(source, target);
        RoundTrip(source, target);
        AsThePanelHoldsIt(source);
        const std::string sent = PanelText(source);
        const std::string back = PanelText(target);
        EXPECT_TRUE(back == sent) << Differences(back, sent);
    }
}
