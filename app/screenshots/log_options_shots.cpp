// The event log page (with its filter panel) and the six tabs of the general options page, on
// a ZR687 master whose log holds a few hundred events, then a ZR652-L's sounder defaults.

#include "app/screenshots/screenshot_registry.h"
#include "app/screenshots/shot_support.h"

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "pages/panel/general_options_page.h"
#include "pages/panel/log_page.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"

#include "platform/byte_utils.h"

#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace zrc;
using namespace halvec;

namespace {

// Appends 300 synthetic 32-byte records. Every fifth record (i%5==4) has byte 1 set to 254 and
// code 300+i%40; the others have code i%12. The code's high bits share byte 3 with (i%10)<<3, and
// its low byte goes in byte 4. For example, i=4 gives code 304 (0x130), byte 3 = (4<<3)|1 = 33 and
// byte 4 = 0x30.
void FillLog(TZRPanel &panel)
{
    for (int i = 0; i < 300; ++i) {
        QByteArray r(32, '\0');
        const bool panelLevel = i % 5 == 4;
        const int code = panelLevel ? 300 + i % 40 : i % 12;
        r[0] = char(i % 7 == 0 ? '2' : '>');
        r[1] = char(panelLevel ? 254 : 0);
        r[2] = char(i % 20);
        r[3] = char(((i % 10) << 3) | (code >> 8));
        r[4] = char(code & 0xFF);
        r[5] = char(i % 6);
        r[6] = char(i % 4);
        r[7] = char(i % 60);
        r[8] = char((i * 7) % 60);
        r[9] = char(8 + i % 12);
        r[10] = char(1 + i % 28);
        r[11] = 11;
        r[12] = 26;
        r[14] = char(1 + i % 12);
        r[15] = char(i % 2);
        // Byte 31 holds ByteSum8 of bytes 0–30, so it must be written after all the others.
        r[31] = char(ByteSum8(r.constData(), 31));
        // The third constructor argument counts down from 300 for the first record to 1 for the
        // last.
        panel.PanelLog().push_back(std::make_unique<TLogEntry>(QString(), nullptr, 300 - i, r));
    }
}

} // namespace

ZRC_SCREENSHOTS(log_options)
{
    const TZRPanelConfigurationElement *zr687 = LastConfigurationRow(Epanel_Variant::pvZR687H);
    if (!zr687)
        return;
    TfrmMain window(*shots.core);
    window.resize(1280, 800);
    if (!window.NewInstallation(*zr687))
        return;
    TZRInstallation *installation = shots.core->CurrentInstallation();
    installation->CustomerData().setName(QStringLiteral("Hotel Miramare"));
    window.Installations()->setTabText(0, QStringLiteral("Hotel Miramare"));
    TFrameInstallation *frame = window.Frame(0);
    TZRPanel *panel = installation->GetPanel(EpanelNet_Type::pntMASTER);
    FillLog(*panel);

    OpenPageNode(*frame, EswPage_Type::ptLOG);
    // The log-page shot is saved whether or not the page opened; the filter shots follow only when
    // a log page is shown.
    shots.save(window, QStringLiteral("60-log-page"));
    if (auto *log = qobject_cast<TFrameLogPage *>(frame->frameShown())) {
        window.show();
        log->tbtnFilterClick();
        shots.saveShown(window, QStringLiteral("61-log-page-filter"));
        log->btnFilterClick(2);
        window.hide();
    }

    OpenPageNode(*frame, EswPage_Type::ptOPTIONS);
    if (auto *options = qobject_cast<TFrameOpzioniGeneraliPage *>(frame->frameShown())) {
        // File names 62 to 67 follow tab indexes 0 to 5.
        const char *names[] = {"62-general-options-general",       "63-general-options-users",
                               "64-general-options-communicators", "65-general-options-network",
                               "66-general-options-delays-thresholds", "67-general-options-outputs"};
        for (int tab = 0; tab < 6; ++tab) {
            options->pcTabPages()->setCurrentIndex(tab);
            shots.save(window, QString::fromLatin1(names[tab]));
        }
        // Automatic day and night: the sun and the moon over their times.
        TZRPanelOptions &o = *panel->Options();
        // Automatic mode switches to day at 06:30 and to night at 20:00; DataToForm reloads the
        // page from these options before tab 0 is shown.
        o.PanelWorkingMode = EpanelWorkingMode_Type::pwmAUTO;
        o.SwNightToDayEnable = true;
        o.TimeNightToDay = QTime(6, 30);
        o.SwDayToNightEnable = true;
        o.TimeDayToNight = QTime(20, 0);
        options->DataToForm();
        options->pcTabPages()->setCurrentIndex(0);
        shots.save(window, QStringLiteral("62-general-options-day-night-auto"));
    }
    window.CloseInstallation(false);

    // A UL panel (from a file; made here as a file makes it): its fault reminders.
    TZRPanelConfigurationElement ul(Epanel_Variant::pvZR687UL, QStringLiteral("1.3.4"));
    ul.SetPanelNetworkRole(EpanelNet_Type::pntMASTER);
    if (window.NewInstallation(ul)) {
        TFrameInstallation *ulFrame = window.Frame(0);
        TZRPanel *ulPanel = shots.core->CurrentInstallation()->GetPanel(EpanelNet_Type::pntMASTER);
        // The shot needs a frame, a panel and at least one reminder entry; the first reminder is
        // enabled at 8 hours.
        if (ulFrame && ulPanel && !ulPanel->Options()->ResoundAndRetransmitTimes().empty()) {
            ulPanel->Options()->ResoundAndRetransmitTimes().front()->Enabled = true;
            ulPanel->Options()->ResoundAndRetransmitTimes().front()->Hours = 8;
            OpenPageNode(*ulFrame, EswPage_Type::ptOPTIONS);
            shots.save(window, QStringLiteral("62-general-options-ul-reminders"));
        }
        window.CloseInstallation(false);
    }

    // A ZR652-L's panel-wide sounder defaults: its own tones, the high beacon intensity.
    const TZRPanelConfigurationElement *zr652 = nullptr;
    // As elsewhere, the last ZR652-L configuration in the list wins.
    for (const auto &item : ManagedConfigurations().Items())
        if (item->PanelVariant() == Epanel_Variant::pvZR652L)
            zr652 = item.get();
    if (!zr652 || !window.NewInstallation(*zr652))
        return;
    window.Installations()->setTabText(0, QStringLiteral("Scuola Verdi"));
    TZRPanel *p652 = shots.core->CurrentInstallation()->GetPanel(EpanelNet_Type::pntMASTER);
    TZRPanelOptions &o = *p652->Options();
    // Both Cantara and AvBase get their own alarm, prealarm and warning settings, so the outputs
    // tab shows them set.
    o.CantaraSndAlarm = {ECantaraTone_Type::stBS_1HZ_SWEEP, 1, true, true, 2};
    o.CantaraSndPrealarm = {ECantaraTone_Type::stMARCH_TIME_BEEP, 0, true, false, 1};
    o.CantaraSndWarning = {ECantaraTone_Type::st2TONE, 0, false, false, 0};
    o.AvBaseSndAlarm = {ECantaraTone_Type::stYODALARM, 3, true, true, 2};
    o.AvBaseSndPrealarm = {ECantaraTone_Type::stALTERNATING, 1, true, false, 1};
    o.AvBaseSndWarning = {ECantaraTone_Type::stCONTINUOUS_970, 0, false, false, 0};
    OpenPageNode(*window.Frame(0), EswPage_Type::ptOPTIONS);
    if (auto *options = qobject_cast<TFrameOpzioniGeneraliPage *>(window.Frame(0)->frameShown())) {
        options->pcTabPages()->setCurrentIndex(TFrameOpzioniGeneraliPage::tabOutputsGeneral);
        shots.save(window, QStringLiteral("68-general-options-outputs-zr652"));
    }
    window.CloseInstallation(false);
}
