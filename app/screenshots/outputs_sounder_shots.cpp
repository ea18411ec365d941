// The panel outputs page of a ZR687-H with its output editor (one output, then two that
// differ), the output editor of a ZR652-L sounder output alone, and the sounder-event editor
// rows of a sounder-beacon.

#include "app/screenshots/screenshot_registry.h"

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "pages/editors/output_channel_editor.h"
#include "pages/loop/panel_outputs_page.h"
#include "pages/editors/sounder_event_editor.h"
#include "pages/editors/tone_player.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/application_configuration.h"

#include <QTreeWidget>
#include <QVBoxLayout>

ZRC_SCREENSHOTS(outputs_sounder)
{
    using namespace zrc;
    using namespace halvec;

    // A null result ends the whole topic, so the ZR652-L editor and sounder rows below are skipped
    // too.
    const TZRPanelConfigurationElement *zr687 = ManagedConfigurations().SearchClosestElement(
        Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, QString());
    if (!zr687)
        return;
    TfrmMain window(*shots.core);
    if (!window.NewInstallation(*zr687))
        return;
    window.Installations()->setTabText(0, QStringLiteral("Hotel Miramare"));
    TZRPanel *panel = shots.core->CurrentInstallation()->GetPanel(EpanelNet_Type::pntMASTER);
    panel->GetRawZone(0)->setName(QStringLiteral("Reception"));
    panel->GetRawZone(1)->setName(QStringLiteral("Kitchen"));
    // Output 1 gets two zones, alarm options and a trigger device, so its editor has settings to
    // show in the first picture.
    TZRPanelOut *sc2 = panel->Output(1);
    sc2->setName(QStringLiteral("Bells"));
    sc2->zones[0] = 1;
    sc2->zones[1] = 2;
    sc2->OptionsZone.Alarm = true;
    sc2->OptionsPanel.Alarm = true;
    sc2->triggerDevices[0] = {1, 12, 255};
    panel->Output(2)->setName(QStringLiteral("Door holders"));
    panel->Output(2)->OptionsZone.Alarm = true;
    panel->Output(3)->setName(QStringLiteral("Lift recall"));
    // Output 3 is disabled so that the list shows a disabled output.
    panel->Output(3)->SetEnabled(false);
    TFrameInstallation *frame = window.Frame(0);
    // The node is found by its exact visible text, searched through the whole tree, so a tree in
    // another language yields no node and the topic returns.
    const QList<QTreeWidgetItem *> nodes =
        frame->tvPanel()->findItems(QStringLiteral("Panel outputs"), Qt::MatchExactly | Qt::MatchRecursive);
    if (nodes.isEmpty())
        return;
    window.resize(1400, 900);
    frame->SelectNode(nodes.front());
    auto *page = qobject_cast<TFrameUscite *>(frame->frameShown());
    if (!page)
        return;
    page->lvOutputs()->topLevelItem(0)->setSelected(true);
    // The click handler is called directly after the selection is set, so the editor loads
    // whichever items are selected.
    page->lvOutputsClick();
    shots.save(window, QStringLiteral("80-panel-outputs-sc2"));
    // The earlier selection is cleared so that only items 1 and 2 are selected for the two-output
    // picture.
    page->lvOutputs()->clearSelection();
    page->lvOutputs()->topLevelItem(1)->setSelected(true);
    page->lvOutputs()->topLevelItem(2)->setSelected(true);
    page->lvOutputsClick();
    shots.save(window, QStringLiteral("81-panel-outputs-two-selected"));
    // The first installation is closed before the same window opens the ZR652-L one.
    window.CloseInstallation(false);

    // A ZR652-L output editor on its own, as the loop-device editor embeds it.
    const TZRPanelConfigurationElement *zr652 = ManagedConfigurations().SearchClosestElement(
        Epanel_Type::ptZR652, Epanel_Variant::pvZR652L, QString());
    // If there is no ZR652-L row or the installation fails, only this picture is skipped.
    if (zr652 && window.NewInstallation(*zr652)) {
        TZRPanel *p652 = shots.core->CurrentInstallation()->GetPanel(EpanelNet_Type::pntMASTER);
        // The editor stands alone; NeededHeight is read after ComputeVisibility and DataToForm,
        // and 10 px is added to it.
        TFrameCanaleUscita editor;
        editor.InitBehaviour(true, 600, false);
        editor.LinkLangMngr(shots.lang);
        editor.LinkOutputChannel(p652->Output(2));
        editor.ComputeVisibility();
        editor.DataToForm();
        editor.resize(620, editor.NeededHeight() + 10);
        shots.save(editor, QStringLiteral("82-output-editor-zr652-oc1"));
        window.CloseInstallation(false);
    }

    // The three event rows of a sounder-beacon, one of a mixed pair.
    QWidget rows;
    // The layout is parented to rows, which owns it.
    auto *column = new QVBoxLayout(&rows);
    column->setContentsMargins(4, 4, 4, 4);
    TTonePlayer player(shots.core->AppData().config.exeFolderPath);
    TSound alarm{ECantaraTone_Type::stTEMPORAL_3, 2, true, true, 2};
    TSound prealarm{ECantaraTone_Type::stMARCH_TIME_BEEP, 1, true, false, 1};
    TSound warning{ECantaraTone_Type::st2TONE, 0, false, false, 0};
    TSound other{ECantaraTone_Type::stCONTINUOUS_970, 3, false, false, 0};
    // (1u << 18) - 2 = 262142 sets bits 1 through 17 and leaves bit 0 clear.
    const SDeviceTonesSet_Type tones = SDeviceTonesSet_Type::FromMask((1u << 18) - 2);
    SByteSet volumes;
    // Bits 60, 70, 80, 90 and 100 of the byte set are set.
    for (int dB : {60, 70, 80, 90, 100})
        volumes.set(static_cast<size_t>(dB));
    TSoundEvent eAlarm(&alarm, EGeneralEvent_Type::etALARM, 2, tones, volumes);
    TSoundEvent ePrealarm(&prealarm, EGeneralEvent_Type::etPREALARM, 2, tones, volumes);
    TSoundEvent eWarning(&warning, EGeneralEvent_Type::etWARNING, 2, tones, volumes);
    // eOther has the same event type as eWarning; the two are linked together in the fourth row.
    TSoundEvent eOther(&other, EGeneralEvent_Type::etWARNING, 2, tones, volumes);
    std::vector<std::unique_ptr<TFrameSounderEvent>> frames;
    // Four rows are built, and the last one links two events to a single frame.
    for (std::vector<TSoundEvent *> events : std::vector<std::vector<TSoundEvent *>>{
             {&eAlarm}, {&ePrealarm}, {&eWarning}, {&eWarning, &eOther}}) {
        // Each row has rows as its Qt parent and is also owned by frames. frames is declared after
        // rows, so it is destroyed first; a deleted child leaves its parent, so rows does not
        // delete it again.
        auto row = std::make_unique<TFrameSounderEvent>(&rows, &player);
        row->LinkLangMngr(shots.lang);
        for (TSoundEvent *event : events)
            row->linkSoundEvent(event);
        row->CaricaLingua();
        row->DataToForm();
        column->addWidget(row.get());
        frames.push_back(std::move(row));
    }
    // The height is four rows of kRowHeight plus 20 px.
    rows.resize(640, 4 * TFrameSounderEvent::kRowHeight + 20);
    shots.save(rows, QStringLiteral("83-sounder-event-rows"));
}
