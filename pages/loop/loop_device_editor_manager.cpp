/*
 * Drives the loop-device editor frame for one or more selected devices. It connects the frame's
 * controls to handlers and works out which tabs, groups and controls to show from the layout that
 * ComposeDeviceEditor derives. It also moves values between the devices and the form.
 * ComputeVisibility builds the channel and sounder sub-editors and links them to the devices'
 * channels. DataToForm loads the form, showing a blank or mixed state wherever the selected
 * devices disagree, and FormToData writes back only the values the form holds definitely. Several
 * handlers save the form, change the model, then reload the form; ComputeEnablings then re-derives
 * which controls and tabs can be used.
 */
#include "pages/loop/loop_device_editor.h"

#include "pages/loop/editor_controls.h"
#include "pages/loop/input_channel_editor.h"
#include "pages/loop/loop_page.h"
#include "pages/editors/output_channel_editor.h"
#include "pages/editors/sounder_event_editor.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/multi_selection.h"
#include "ui/spin_edit.h"

#include "family/devices/zr_detector_device.h"
#include "family/devices/zr_in_out_device.h"
#include "family/devices/zr_loop_device.h"
#include "family/devices/zr_out_mod_device.h"
#include "family/trigger_points.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/link/polling_thread.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceBase_Type;
using halvec::ELoopDeviceSub_Type;

namespace {

// Only a fully checked box counts: a partially checked state reads as unticked here, so callers
// treat a mixed box like an unticked one.
bool Ticked(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

// Only the group and its direct children are set. Deeper widgets keep their own visibility, so a
// control hidden inside a nested panel stays hidden when its group is shown again.
void SetGroupVisible(QWidget *group, bool visible)
{
    group->setVisible(visible);
    for (QWidget *child : group->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(visible);
}

// Setting each direct child as well clears any explicit disable it carried, so re-enabling the
// group really re-enables those children. Deeper widgets keep their own state.
void SetGroupEnabled(QWidget *group, bool enabled)
{
    group->setEnabled(enabled);
    for (QWidget *child : group->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
}

// The enabled state the editor shows: a device set as the fire NAC output follows the panel's
// first output.
bool ShownEnabled(const TZRLoopDevice &device, const TZRPanel *panel)
{
    // Without a panel, or with no output in slot 0, the device's own enabled flag is shown even
    // when it is set as the fire NAC output.
    if (device.SetAsNacFire() && panel)
        if (const TZRPanelOut *out = panel->GetOutputBySlot(0))
            return out->Enabled();
    return device.enabled();
}

// Each device's value is compared with the first device's using ==, so Get's result needs only
// operator==. An empty vector gives true, so a caller must check for emptiness before reading
// front().
template <typename Get>
bool AllSame(const std::vector<TZRLoopDevice *> &devices, Get get)
{
    for (const TZRLoopDevice *device : devices)
        if (!(get(*device) == get(*devices.front())))
            return false;
    return true;
}

// A box that ShownIn reports as not shown under root is left untouched, and so is any box when the
// list is empty. For example, chkExtPowre keeps its state when no selected device has its own
// power supply.
template <typename Get>
void ShowCommon(QCheckBox *box, const QWidget *root, const std::vector<TZRLoopDevice *> &devices, Get get)
{
    if (!ShownIn(box, root) || devices.empty())
        return;
    if (AllSame(devices, get))
        SetDefinite(box, get(*devices.front()));
    else
        SetMixed(box);
}

// The name as the editor shows it: the panel display's form without the trailing blanks the
// panel pads labels with.
QString ShownName(const QString &name)
{
    // Only trailing spaces are removed; leading and inner spaces stay, and an empty name stays
    // empty.
    QString shown = ValidateLCDString(name);
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    return shown;
}

// Without a panel or a poller thread this is false, and only the tsRUNNING status counts as
// running.
bool PollerRunning(const TZRPanel *panel)
{
    const halvec::TPollingThread *poller = panel ? panel->RtPollerThread() : nullptr;
    return poller && poller->ThreadStatus() == halvec::tsRUNNING;
}

// A handler's exception is reported to the user where it happened: one escaping into the
// window's event loop would end the program.
template <typename Handler>
auto Guarded(Handler handler)
{
    // The handler is copied into the returned lambda, so each captured this must stay valid for as
    // long as the connection lives.
    return [handler] {
        try {
            handler();
        } catch (const std::exception &error) {
            // Only exceptions derived from std::exception are caught here; the report is tagged
            // with the frame's class name.
            ShowExceptionReport(error, QStringLiteral("TFrameLoopDevice"), false);
        }
    };
}

} // namespace

// The frame is handed to TGuiManager together with a name string; no signal is connected until
// AttachHandlers runs.
TFrameLoopDeviceManagerZR652::TFrameLoopDeviceManagerZR652(TFrameLoopDevice *gui)
    : TGuiManager<TFrameLoopDevice>(gui, "TFrameLoopDeviceManagerZR652")
{
}

TFrameLoopDeviceManagerZR652::~TFrameLoopDeviceManagerZR652() = default;

// FAttached makes repeated calls harmless. Connecting a second time would add a second connection,
// and each handler would then run twice for every signal.
void TFrameLoopDeviceManagerZR652::AttachHandlers()
{
    if (FAttached)
        return;
    FAttached = true;
    TFrameLoopDevice *gui = TheGui();
    // textEdited fires only for user edits, not for setText, so DataToForm filling in the name
    // does not re-enter eNameChange.
    QObject::connect(gui->eName, &QLineEdit::textEdited, gui, Guarded([this] { eNameChange(); }));
    // clicked is not emitted by setChecked, so loading the form in code never runs these click
    // handlers.
    QObject::connect(gui->chkEnabled, &QCheckBox::clicked, gui, Guarded([this] { chkEnabledClick(); }));
    // activated fires only on a user's choice, so the setCurrentIndex calls in DataToForm and
    // FillCombos do not reach the change handlers.
    QObject::connect(gui->cmbAddress, &QComboBox::activated, gui, Guarded([this] { cmbAddressChange(); }));
    // currentChanged also fires on tab changes made in code, which is why pcDevProgChange waits
    // for FComposed.
    QObject::connect(gui->pcDevProg, &QTabWidget::currentChanged, gui, Guarded([this] { pcDevProgChange(); }));
    QObject::connect(gui->cmbSubtype, &QComboBox::activated, gui, Guarded([this] { cmbSubtypeChange(); }));
    QObject::connect(gui->chkSetAsNacFire, &QCheckBox::clicked, gui, Guarded([this] { chkSetAsNacFireClick(); }));
    QObject::connect(gui->chkUsePanelSettings, &QCheckBox::clicked, gui, Guarded([this] { chkUsePanelSettingsClick(); }));
    QObject::connect(gui->cmbBase, &QComboBox::activated, gui, Guarded([this] { cmbBaseChange(); }));
    QObject::connect(gui->chkUseZoneSettings, &QCheckBox::clicked, gui, Guarded([this] { chkUseZoneSettingsClick(); }));
    QObject::connect(gui->chkActUnitKeySafe, &QCheckBox::clicked, gui, Guarded([this] { chkActUnitKeySafeClick(); }));
    // All six day and night algorithm combos share one handler, which receives the combo that
    // fired.
    for (QComboBox *combo : {gui->cmbHeatDayAlg, gui->cmbHeatNightAlg, gui->cmbSmkDayAlg, gui->cmbSmkNightAlg,
                             gui->cmbCoDayAlg, gui->cmbCoNightAlg})
        QObject::connect(combo, &QComboBox::activated, gui, Guarded([this, combo] { cmbAlgorithmChange(combo); }));
    QObject::connect(gui->cmbInputFunction, &QComboBox::activated, gui, Guarded([this] { cmbInputFunctionChange(); }));
    // The spin edit's change and the end of typing in its edit box reach two separate handlers.
    QObject::connect(gui->seDoorMonitoringTime, &THspinEdit::OnChange, gui, Guarded([this] { seDoorMonitoringTimeChange(); }));
    QObject::connect(gui->seDoorMonitoringTime->EditBox(), &QLineEdit::editingFinished, gui,
                     Guarded([this] { seDoorMonitoringTimeExit(); }));
    QObject::connect(gui->cmbConnectedDeviceType, &QComboBox::activated, gui, Guarded([this] { cmbDdmSettingChange(); }));
    QObject::connect(gui->cmbThresholdsSet, &QComboBox::activated, gui, Guarded([this] { cmbDdmSettingChange(); }));
    QObject::connect(gui->chkAlarmVerification, &QCheckBox::clicked, gui, Guarded([this] { chkAlarmVerificationClick(); }));
    // These repaint links fire on every index change, including changes made in code. Their
    // receivers are the paint boxes, not gui, so the disconnect in DetachHandlers does not remove
    // them.
    QObject::connect(gui->cmbSubtype, &QComboBox::currentIndexChanged, gui->pbxSmallDeviceImage,
                     qOverload<>(&QWidget::update));
    QObject::connect(gui->cmbBase, &QComboBox::currentIndexChanged, gui->pbxBase, qOverload<>(&QWidget::update));
    // The paint boxes draw through these callbacks into the manager, which reads the current combo
    // values; DetachHandlers sets both callbacks back to nullptr.
    static_cast<TEditorPaintBox *>(gui->pbxSmallDeviceImage)->onPaint = [this](QPainter &painter) {
        pbxSmallDeviceImagePaint(painter);
    };
    static_cast<TEditorPaintBox *>(gui->pbxBase)->onPaint = [this](QPainter &painter) { pbxBasePaint(painter); };
}

// Every connection whose sender is one of gui's descendants and whose receiver is gui is removed,
// which covers each connection AttachHandlers made with gui as context.
void TFrameLoopDeviceManagerZR652::DetachHandlers()
{
    if (!FAttached)
        return;
    FAttached = false;
    TFrameLoopDevice *gui = TheGui();
    for (QObject *control : gui->findChildren<QObject *>())
        QObject::disconnect(control, nullptr, gui, nullptr);
    static_cast<TEditorPaintBox *>(gui->pbxSmallDeviceImage)->onPaint = nullptr;
    static_cast<TEditorPaintBox *>(gui->pbxBase)->onPaint = nullptr;
}

// Re-applies every caption through CaricaStringa and rebuilds FZoneList. FillCombos copies that
// list into cmbZone, so this must run before the form is loaded.
void TFrameLoopDeviceManagerZR652::CaricaLingua()
{
    TFrameLoopDevice *gui = TheGui();
    QTabWidget *tabs = gui->pcDevProg;
    tabs->setTabText(TFrameLoopDevice::tabOptions, CaricaStringa("Options"));
    // The four input and four output tabs get numbered captions; for example, n = 2 gives the
    // translated "In" and "Out" followed by 3.
    for (int n = 0; n < 4; ++n) {
        tabs->setTabText(TFrameLoopDevice::tabIn1 + n, CaricaStringa("In") + QString::number(n + 1));
        tabs->setTabText(TFrameLoopDevice::tabOut1 + n, CaricaStringa("Out") + QString::number(n + 1));
    }
    tabs->setTabText(TFrameLoopDevice::tabBase, CaricaStringa("Base"));
    tabs->setTabText(TFrameLoopDevice::tabRemoteLed, CaricaStringa("Remote LED"));
    gui->gbGeneral->setTitle(CaricaStringa("General"));
    gui->chkEnabled->setText(CaricaStringa("Enabled"));
    gui->lblName->setText(CaricaStringa("Label"));
    gui->lblAddress->setText(CaricaStringa("Address"));
    gui->gbStandard->setTitle(CaricaStringa("Standard"));
    gui->chkBlinkingLed->setText(CaricaStringa("Led blinking"));
    gui->lblZone->setText(CaricaStringa("Assigned Zone"));
    gui->chkExtPowre->setText(CaricaStringa("External power"));
    gui->lblSubtype->setText(CaricaStringa("Subtype"));
    // The NAC-fire box names the panel's first output by its terminal label. Without a panel or
    // that output, the caption ends with a bare space.
    const TZRPanelOut *first = gui->ThePanel() ? gui->ThePanel()->GetOutputBySlot(0) : nullptr;
    gui->chkSetAsNacFire->setText(CaricaStringa("Set As") + QLatin1Char(' ') +
                                  (first ? first->TerminalLabel() : QString()));
    gui->chkUsePanelSettings->setText(CaricaStringa("As General Options"));
    gui->gbBase->setTitle(CaricaStringa("Base"));
    gui->gbProcessing->setTitle(CaricaStringa("Processing for Warning/Delay to Alarm"));
    gui->chkUseZoneSettings->setText(CaricaStringa("Use Zone Settings"));
    gui->chkWarning->setText(CaricaStringa("Warning"));
    gui->chkPrealarm->setText(CaricaStringa("Delay to Alarm"));
    gui->gbOppoIf->setTitle(CaricaStringa("Oppo interface"));
    gui->gbBeaconMode->setTitle(CaricaStringa("Beacon mode"));
    gui->rdbBlinking->setText(CaricaStringa("Blinking"));
    gui->rdbSteady_on->setText(CaricaStringa("Steady ON"));
    gui->gbSounder->setTitle(CaricaStringa("Sounder options"));
    gui->lblSounder->setText(CaricaStringa("Sounder"));
    gui->lblTone->setText(CaricaStringa("Tone"));
    gui->lblVolume->setText(CaricaStringa("Volume"));
    gui->lblBeacon->setText(CaricaStringa("Beacon"));

    gui->gbHeat->setTitle(CaricaStringa("Heat Detection"));
    gui->gbSmoke->setTitle(CaricaStringa("Smoke Detection"));
    gui->gbCarbonMonoxide->setTitle(CaricaStringa("Carbon Monoxide Detection"));
    gui->gbKaldo->setTitle(CaricaStringa("Triple Technology Detection"));
    for (QLabel *label : {gui->lblHeatAlg, gui->lblSmkAlg, gui->lblCoAlg, gui->lblKaldoAlg})
        label->setText(CaricaStringa("Algorithm"));
    gui->lblSmkSens->setText(CaricaStringa("Sensitivity"));
    gui->lblCoSens->setText(CaricaStringa("Sensitivity"));
    gui->chkDriftCompensation->setText(CaricaStringa("Drift compensation"));
    // Headings alternate: even indexes (0, 2, …) get the day tooltip and odd indexes the night
    // tooltip.
    for (size_t i = 0; i < gui->dayNightHeadings.size(); ++i)
        gui->dayNightHeadings[i]->setToolTip(i % 2 == 0 ? CaricaStringa("Day Mode") : CaricaStringa("Night Mode"));
    gui->gbTSM->setTitle(CaricaStringa("Door control"));
    gui->chkLoopMonitoring->setText(CaricaStringa("Loop Voltage test"));
    gui->lblDoorMonitoringEvent->setText(CaricaStringa("Monitor event"));
    gui->lblDoorMonitoringTime->setText(CaricaStringa("Time") + QStringLiteral(" [s]"));
    gui->gbDDM->setTitle(CaricaStringa("DDM Module"));
    gui->lblConnectedDeviceType->setText(CaricaStringa("Connected device type"));
    gui->lblThresholdSet->setText(CaricaStringa("Set"));
    gui->lblThresholds->setText(CaricaStringa("Thresholds"));
    gui->chkAlarmVerification->setText(CaricaStringa("Alarm verification"));
    // This group reuses the caption set on the line above, so the two lines must keep this order.
    gui->gbDDMAlarmVerification->setTitle(gui->chkAlarmVerification->text());
    gui->gbDDMInhibit->setTitle(CaricaStringa("Inhibitions"));
    gui->chkInhibitCh1->setText(CaricaStringa("Input") + QStringLiteral("1"));
    gui->chkInhibitCh2->setText(CaricaStringa("Input") + QStringLiteral("2"));

    // "None" takes index 0, so a panel with N zones gives N+1 entries. FillCombos stores each
    // entry's index as its data, and that is the value DataToForm reads from DevZone and
    // FormToData writes back.
    FZoneList = gui->ThePanel() ? gui->ThePanel()->CreateZonesList() : QStringList();
    FZoneList.insert(0, CaricaStringa("None"));
}

// The order is needed. FLayout must exist before any frame is created, and the frames must exist
// before tabs are shown or channels linked. ShowAllGroups resets every group so that
// HideGroupsByDevice starts from the same state for any device. UpdateHeights comes last, once
// linking has set the editors' minimum heights.
void TFrameLoopDeviceManagerZR652::ComputeVisibility()
{
    ComputeChannelPresence();
    CreateChannelFrames();
    CreateSounderFrames();
    ShowAllGroups();
    CaricaLingua();
    HideGroupsByDevice();
    LinkChannelObjects();
    // From here on, tab switches recompute the heights through pcDevProgChange.
    FComposed = true;
    UpdateHeights();
}

void TFrameLoopDeviceManagerZR652::ComputeChannelPresence()
{
    // FLayout records, for the current selection and panel, which tabs, groups and controls apply
    // and how many sounder events there are.
    FLayout = ComposeDeviceEditor(TheGui()->linkedDevices(), TheGui()->ThePanel());
}

// Each tab gets its editor once and keeps it: a slot that is already filled is skipped, so a later
// selection reuses the editors and only adds missing ones. Nothing is removed here.
void TFrameLoopDeviceManagerZR652::CreateChannelFrames()
{
    TFrameLoopDevice *gui = TheGui();
    for (int n = 0; n < 4; ++n) {
        if (!FLayout.inTab[n] || gui->inputChannel[n])
            continue;
        auto *editor = new TFrameCanaleIngresso(gui->tabs[TFrameLoopDevice::tabIn1 + n]);
        editor->InitBehaviour(false, 0, false);
        editor->setObjectName(QStringLiteral("InputChannel") + QString::number(n + 1));
        editor->SetParentFrame(gui);
        editor->SetTitle(QStringLiteral("Input Channel #") + QString::number(n + 1));
        editor->LinkLangMngr(gui->linkedLang());
        // The tab page must already have a layout; the editor is appended to it.
        gui->tabs[TFrameLoopDevice::tabIn1 + n]->layout()->addWidget(editor);
        gui->inputChannel[n] = editor;
    }
    auto output = [gui](int tab, const QString &name, const QString &title) {
        // The output editor is wider than the side panel's design width: the page widens the
        // panel to it, so that its last columns are never scrolled out of sight.
        auto *editor = new TFrameCanaleUscita(gui->tabs[tab]);
        editor->InitBehaviour(false, 0, false);
        editor->setObjectName(name);
        editor->SetParentFrame(gui);
        editor->SetTitle(title);
        editor->LinkLangMngr(gui->linkedLang());
        gui->tabs[tab]->layout()->addWidget(editor);
        return editor;
    };
    for (int n = 0; n < 4; ++n)
        if (FLayout.outTab[n] && !gui->outputChannel[n])
            gui->outputChannel[n] = output(TFrameLoopDevice::tabOut1 + n, QStringLiteral("OutputChannel") + QString::number(n + 1),
                                           QStringLiteral("Output Channel #") + QString::number(n + 1));
    // The base and remote-LED tabs also use the output editor, because what they link are output
    // channels.
    if (FLayout.baseTab && !gui->BaseChannel)
        gui->BaseChannel = output(TFrameLoopDevice::tabBase, QStringLiteral("BaseChannel"), QStringLiteral("Base Channel"));
    if (FLayout.remoteLedTab && !gui->RemoteLedChannel)
        gui->RemoteLedChannel = output(TFrameLoopDevice::tabRemoteLed, QStringLiteral("RemoteLedChannel"),
                                       QStringLiteral("Remote Led Channel"));
}

// Rows are built only while the list is empty, so the first composition fixes their number. There
// are at most three, taken in the order alarm, pre-alarm, warning; for example, sounderEvents = 2
// gives the alarm and pre-alarm rows.
void TFrameLoopDeviceManagerZR652::CreateSounderFrames()
{
    TFrameLoopDevice *gui = TheGui();
    if (!gui->SounderBeaconEventsFrames.empty())
        return;
    const char *names[] = {"dynamicSndAlarm", "dynamicSndPreAlarm", "dynamicSndWarning"};
    for (int k = 0; k < FLayout.sounderEvents && k < 3; ++k) {
        auto *row = new TFrameSounderEvent(gui->pnlSounderBeaconEvents, gui->AudioPlayer);
        // The object name is the key that LinkChannelObjects matches to pick each row's sound and
        // event type.
        row->setObjectName(QString::fromLatin1(names[k]));
        row->LinkLangMngr(gui->linkedLang());
        row->LinkPanel(gui->ThePanel());
        gui->pnlSounderBeaconEvents->layout()->addWidget(row);
        gui->SounderBeaconEventsFrames.push_back(row);
    }
}

// Every group and its direct children are reset to shown before the device-specific hiding, so
// nothing hidden for a previous selection stays hidden by mistake.
void TFrameLoopDeviceManagerZR652::ShowAllGroups()
{
    TFrameLoopDevice *gui = TheGui();
    for (QWidget *group :
         {static_cast<QWidget *>(gui->gbGeneral), static_cast<QWidget *>(gui->gbStandard),
          static_cast<QWidget *>(gui->gbTSM), static_cast<QWidget *>(gui->gbDDMInhibit), gui->pnlDDMOpts,
          static_cast<QWidget *>(gui->gbBase), static_cast<QWidget *>(gui->gbProcessing),
          static_cast<QWidget *>(gui->gbOppoIf), static_cast<QWidget *>(gui->gbHeat),
          static_cast<QWidget *>(gui->gbSmoke), static_cast<QWidget *>(gui->gbCarbonMonoxide),
          static_cast<QWidget *>(gui->gbKaldo), static_cast<QWidget *>(gui->gbBeaconMode),
          static_cast<QWidget *>(gui->gbSounder)})
        SetGroupVisible(group, true);
    // gbDDM is shown on its own here, while its direct children keep their state.
    gui->gbDDM->setVisible(true);
}

// A tab is shown only when the layout asks for it and its editor exists. Each output tab's icon
// follows that output's mode, even while the tab is hidden.
void TFrameLoopDeviceManagerZR652::HideGroupsByDevice()
{
    TFrameLoopDevice *gui = TheGui();
    QTabWidget *tabs = gui->pcDevProg;
    const TguiShared &shared = TguiShared::Instance();
    for (int n = 0; n < 4; ++n) {
        tabs->setTabVisible(TFrameLoopDevice::tabIn1 + n, FLayout.inTab[n] && gui->inputChannel[n]);
        tabs->setTabVisible(TFrameLoopDevice::tabOut1 + n, FLayout.outTab[n] && gui->outputChannel[n]);
        tabs->setTabIcon(TFrameLoopDevice::tabOut1 + n, shared.img20x20.Icon(OutputTabImage(FLayout.outputMode[n])));
    }
    tabs->setTabVisible(TFrameLoopDevice::tabBase, FLayout.baseTab && gui->BaseChannel);
    tabs->setTabVisible(TFrameLoopDevice::tabRemoteLed, FLayout.remoteLedTab && gui->RemoteLedChannel);

    // Groups, then the controls inside the groups still shown.
    if (!FLayout.standard)
        SetGroupVisible(gui->gbStandard, false);
    if (!FLayout.processing)
        SetGroupVisible(gui->gbProcessing, false);
    // gbBase and gbKaldo are hidden without touching their children; hiding the parent already
    // hides them, and ShowAllGroups shows the children again later.
    if (!FLayout.base)
        gui->gbBase->setVisible(false);
    if (!FLayout.heat)
        SetGroupVisible(gui->gbHeat, false);
    if (!FLayout.smoke)
        SetGroupVisible(gui->gbSmoke, false);
    if (!FLayout.carbonMonoxide)
        SetGroupVisible(gui->gbCarbonMonoxide, false);
    if (!FLayout.tripleTech)
        gui->gbKaldo->setVisible(false);
    if (!FLayout.doorControl)
        SetGroupVisible(gui->gbTSM, false);
    if (!FLayout.ddmInhibit)
        SetGroupVisible(gui->gbDDMInhibit, false);
    if (!FLayout.ddmAlarmVerification)
        SetGroupVisible(gui->gbDDMAlarmVerification, false);
    if (!FLayout.ddm)
        SetGroupVisible(gui->gbDDM, false);
    if (!FLayout.sounder)
        SetGroupVisible(gui->gbSounder, false);
    if (!FLayout.beaconMode)
        SetGroupVisible(gui->gbBeaconMode, false);
    if (!FLayout.oppo)
        SetGroupVisible(gui->gbOppoIf, false);

    // Inside a group that is still shown, each optional control follows its own flag; each label
    // is shown or hidden with its control.
    if (FLayout.standard) {
        gui->chkBlinkingLed->setVisible(FLayout.blinkingLed);
        gui->cmbZone->setVisible(FLayout.zone);
        gui->lblZone->setVisible(FLayout.zone);
        gui->chkExtPowre->setVisible(FLayout.extPower);
        gui->cmbSubtype->setVisible(FLayout.subtype);
        gui->lblSubtype->setVisible(FLayout.subtype);
        gui->chkSetAsNacFire->setVisible(FLayout.setAsNacFire);
        gui->chkUsePanelSettings->setVisible(FLayout.usePanelSettings);
    }
    if (FLayout.doorControl)
        for (QWidget *control : {static_cast<QWidget *>(gui->cmbDoorMonitoringEvent),
                                 static_cast<QWidget *>(gui->lblDoorMonitoringEvent),
                                 static_cast<QWidget *>(gui->seDoorMonitoringTime),
                                 static_cast<QWidget *>(gui->lblDoorMonitoringTime),
                                 static_cast<QWidget *>(gui->lblTolerance)})
            control->setVisible(FLayout.doorMonitoring);
    // The threshold-set controls depend on the DDM group, and the alarm-verification controls are
    // adjusted only when both the DDM group and its verification group apply.
    if (FLayout.ddm) {
        gui->cmbThresholdsSet->setVisible(FLayout.thresholdSet);
        gui->lblThresholdSet->setVisible(FLayout.thresholdSet);
        if (FLayout.ddmAlarmVerification) {
            gui->chkAlarmVerification->setVisible(FLayout.alarmVerification);
            gui->lblResetPeriod->setVisible(FLayout.resetPeriod);
            gui->cmbResetPeriod->setVisible(FLayout.resetPeriod);
        }
    }
    if (FLayout.sounder) {
        gui->lblVolume->setVisible(FLayout.volumeLabel);
        gui->lblBeacon->setVisible(FLayout.beaconLabel);
        gui->Bevel1->setVisible(FLayout.beaconLabel);
    }
}

// Each selected device's programmable channel in slot n is linked into the editor for slot n, so
// one editor holds the matching channel of every device and edits them together. Detector devices
// are skipped for the numbered tabs. Afterwards, only editors that received at least one channel
// compute their visibility.
void TFrameLoopDeviceManagerZR652::LinkChannelObjects()
{
    TFrameLoopDevice *gui = TheGui();
    const std::vector<TZRLoopDevice *> devices = gui->linkedDevices();
    if (devices.empty())
        return;
    for (TZRLoopDevice *device : devices) {
        if (dynamic_cast<TZRDetectorDevice *>(device))
            continue;
        for (int n = 0; n < 4; ++n) {
            // A slot beyond the device's channel count gives null; for example, a device with two
            // inputs links only into input editors 0 and 1.
            TZRInputChannel *channel = n < device->MAX_INP_CHANNELS() ? device->GetInputChannel(n) : nullptr;
            if (gui->inputChannel[n] && channel && channel->IsProgrammable())
                gui->inputChannel[n]->LinkInputChannel(channel);
            TZROutChannel *output = n < device->MAX_OUT_CHANNELS() ? device->GetOutputChannel(n) : nullptr;
            if (gui->outputChannel[n] && output && output->IsProgrammable())
                gui->outputChannel[n]->LinkOutputChannel(output);
        }
    }
    for (TZRLoopDevice *device : devices) {
        TZRDeviceBaseOut *base = device->BaseOutput();
        // A base output is linked only for a device that needs a base and can take a relay or
        // sounder base. Those are the two base types for which ComputeEnablings can show the base
        // tab.
        if (gui->BaseChannel && device->needsAbase() && base && base->IsProgrammable() &&
            (device->AvailableBases().Contains(ELoopDeviceBase_Type::btRELAY) ||
             device->AvailableBases().Contains(ELoopDeviceBase_Type::btSOUNDER)))
            gui->BaseChannel->LinkOutputChannel(base);
        TZRRemoteLedOut *led = device->RemoteLedOutput();
        if (gui->RemoteLedChannel && led && led->IsProgrammable())
            gui->RemoteLedChannel->LinkOutputChannel(led);
        auto *sounder = dynamic_cast<TZROutModDevice *>(device);
        // dtGEX520 gets no sound rows even when it reports being a sounder.
        if (!sounder || !sounder->isSounder() || device->DeviceType() == ELoopDevice_Type::dtGEX520)
            continue;
        // The number of levels is computed once per device and shared by all of its rows.
        const int levels = SounderBeaconLevels(*sounder);
        for (TFrameSounderEvent *row : gui->SounderBeaconEventsFrames) {
            TSound *sound = nullptr;
            // The alarm event is the default and is replaced for the other two row names. A row
            // with any other name leaves sound null and is skipped.
            halvec::EGeneralEvent_Type event = halvec::EGeneralEvent_Type::etALARM;
            if (row->objectName() == QLatin1String("dynamicSndAlarm")) {
                sound = &sounder->SndAlarm;
            } else if (row->objectName() == QLatin1String("dynamicSndPreAlarm")) {
                sound = &sounder->SndPrealarm;
                event = halvec::EGeneralEvent_Type::etPREALARM;
            } else if (row->objectName() == QLatin1String("dynamicSndWarning")) {
                sound = &sounder->SndWarning;
                event = halvec::EGeneralEvent_Type::etWARNING;
            }
            if (!sound)
                continue;
            // Each TSoundEvent is owned by gui's LinkedSounderBeaconEvents, and the row receives
            // only a raw pointer to it. Every call appends one entry per row and device.
            gui->LinkedSounderBeaconEvents.push_back(std::make_unique<TSoundEvent>(
                sound, event, levels, sounder->availableTones(), sounder->VolumeValues_db_Set()));
            row->linkSoundEvent(gui->LinkedSounderBeaconEvents.back().get());
        }
    }
    for (TFrameCanaleIngresso *editor : gui->inputChannel)
        if (editor && editor->linkedInpChannelsCount() > 0)
            editor->ComputeVisibility();
    for (TFrameCanaleUscita *editor : {gui->outputChannel[0], gui->outputChannel[1], gui->outputChannel[2],
                                       gui->outputChannel[3], gui->BaseChannel, gui->RemoteLedChannel})
        if (editor && editor->linkedOutChannelsCount() > 0) {
            editor->ComputeVisibility();
            // The editor's minimum height is raised to what it needs, and UpdateHeights reads it
            // back through minimumHeight.
            editor->setMinimumHeight(editor->NeededHeight());
        }
    for (TFrameSounderEvent *row : gui->SounderBeaconEventsFrames) {
        // Rows get their captions even when no sound is linked to them; only rows with sounds
        // compute their visibility.
        row->CaricaLingua();
        if (row->linkedSoundEventsCount() > 0)
            row->ComputeVisibility();
    }
}

// The tab widget is sized to the current page rather than the tallest one, and the container to
// fit it. For example, a 300-pixel editor on a page with a scroll area and a 24-pixel tab bar
// gives 300 + 20 + 24 + 8 = 352.
void TFrameLoopDeviceManagerZR652::UpdateHeights()
{
    TFrameLoopDevice *gui = TheGui();
    QTabWidget *tabs = gui->pcDevProg;
    QWidget *page = tabs->currentWidget();
    const int bar = tabs->tabBar()->sizeHint().height();
    // The options page's preferred height is stored in FAltezzaPaginaOpzioni on every call,
    // whichever page is current.
    FAltezzaPaginaOpzioni = gui->tabs[TFrameLoopDevice::tabOptions]->sizeHint().height();
    int pageHeight = page ? page->sizeHint().height() : 0;
    if (page && page != gui->tabs[TFrameLoopDevice::tabOptions])
        if (auto *editor = page->findChild<TFrameSelectedObject *>()) {
            // A page holding a QScrollArea gets 20 extra pixels for the scroll bar.
            const int scrollBar = page->findChild<QScrollArea *>() ? 20 : 0;
            pageHeight = std::max(editor->minimumHeight(), editor->sizeHint().height()) + scrollBar;
        }
    tabs->setFixedHeight(pageHeight + bar + 8);
    // The name panel counts only while it is visible. tabs->height() already equals the fixed
    // height set just above, and 16 pixels of margin are added.
    const int container = (gui->pnlSelObjName()->isVisibleTo(gui) ? gui->pnlSelObjName()->height() : 0) +
                          tabs->height() + gui->gbGeneral->sizeHint().height() + 16;
    gui->pnlContainer()->setFixedHeight(container);
}

// The combos are rebuilt from scratch on every load. KeepObjects in DataToForm narrows them for
// the current selection, and rebuilding brings back the items a previous selection had filtered
// out.
void TFrameLoopDeviceManagerZR652::FillCombos()
{
    TFrameLoopDevice *gui = TheGui();
    gui->cmbBase->clear();
    const char *bases[] = {halvec::EnglishText("None"),     halvec::EnglishText("Standard"),
                           halvec::EnglishText("Isolator"), halvec::EnglishText("Relay"),
                           halvec::EnglishText("Sounder"),  halvec::EnglishText("Addressable")};
    // Each item's data is its position 0 to 5. FormToData casts that data straight to
    // ELoopDeviceBase_Type, so this list order must match the enum.
    for (int b = 0; b < 6; ++b)
        gui->cmbBase->addItem(CaricaStringa(bases[b]), b);
    gui->cmbBase->setCurrentIndex(0);
    FillDetectionCombos();
    gui->cmbSubtype->clear();
    // Subtypes 0 to 16 inclusive give 17 entries, each holding its enum value as data;
    // DataToForm's mask tests bit number value.
    for (int s = 0; s <= 16; ++s)
        gui->cmbSubtype->addItem(GetDeviceSubtypeTypeString(static_cast<ELoopDeviceSub_Type>(s)), s);
    gui->cmbSubtype->setCurrentIndex(0);
    gui->cmbZone->clear();
    for (int z = 0; z < FZoneList.size(); ++z)
        gui->cmbZone->addItem(FZoneList[z], z);
    gui->cmbZone->setCurrentIndex(0);
    // The mixed state is cleared from these three boxes so that each load starts definite;
    // ShowCommon in DataToForm can set it again.
    for (QCheckBox *box : {gui->chkEnabled, gui->chkSetAsNacFire, gui->chkUsePanelSettings})
        if (IsMixed(box))
            SetDefinite(box, false);
}

// Loads the form from the selection. A value all devices share is shown as it is; otherwise the
// form shows a blank combo (index −1), a mixed box or the multiple-sources text.
void TFrameLoopDeviceManagerZR652::DataToForm()
{
    TFrameLoopDevice *gui = TheGui();
    const QWidget *options = gui->tabs[TFrameLoopDevice::tabOptions];
    FillCombos();
    const std::vector<TZRLoopDevice *> devices = gui->linkedDevices();
    // With nothing selected, only the combos are refilled; titles, checks and enablings keep what
    // they had.
    if (devices.empty())
        return;
    const TZRLoopDevice &d0 = *devices.front();
    const TZRPanel *panel = gui->ThePanel();
    // The poller changes the enabling of devices in real time, under the model's lock; the
    // embedded editors take it themselves, so it is let go before they load.
    std::unique_lock<std::mutex> modelLock;
    // The lock is held from here through DetectionToForm. If a throw below unwinds first, the
    // unique_lock destructor releases it.
    if (panel)
        modelLock = std::unique_lock<std::mutex>(panel->ModelMutex());

    // For example, one device at address 12 gives "Device #12 - [type]", and three devices give
    // "Multiple Selection  [3]".
    if (devices.size() == 1)
        gui->SetTitle(CaricaStringa("Device") + QStringLiteral(" #") + QString::number(d0.addressOnLoop()) +
                      QStringLiteral(" - [") + GetDeviceTypeString(d0.DeviceType()) + QLatin1Char(']'));
    else
        gui->SetTitle(CaricaStringa("Multiple Selection") + QStringLiteral("  [") + QString::number(devices.size()) +
                      QLatin1Char(']'));

    gui->cmbAddress->clear();
    // The current address is item 0, followed by the loop's free slots shown 1-based, so slot 0 is
    // listed as address 1. cmbAddressChange returns to item 0 to cancel a move.
    gui->cmbAddress->addItem(QString::number(d0.addressOnLoop()), int(d0.addressOnLoop()));
    if (const TZRLogicLoop *loop = gui->TheLogicLoop())
        for (uint16_t slot : loop->GetAvailableAddressesList())
            gui->cmbAddress->addItem(QString::number(slot + 1), int(slot + 1));
    // With several devices no address is selected, and ComputeEnablings disables the combo.
    gui->cmbAddress->setCurrentIndex(devices.size() == 1 ? 0 : -1);

    // Names are compared in their trimmed shown form, so devices that differ only in trailing
    // padding count as having the same name.
    const bool sameName = AllSame(devices, [](const TZRLoopDevice &d) { return ShownName(d.name()); });
    gui->eName->setText(sameName ? ShownName(d0.name()) : ShownName(MultipleSourcesText(true)));

    ShowCommon(gui->chkEnabled, gui, devices, [panel](const TZRLoopDevice &d) { return ShownEnabled(d, panel); });

    if (ShownIn(gui->gbStandard, options)) {
        ShowCommon(gui->chkBlinkingLed, options, devices, [](const TZRLoopDevice &d) { return d.LedBlinking(); });
        if (ShownIn(gui->cmbZone, options))
            gui->cmbZone->setCurrentIndex(AllSame(devices, [](const TZRLoopDevice &d) { return d.DevZone(); })
                                              ? int(d0.DevZone())
                                              : -1);
        if (ShownIn(gui->chkExtPowre, options)) {
            // Only devices with their own power supply take part; if there are none, the box keeps
            // its current state.
            std::vector<TZRLoopDevice *> powered;
            for (TZRLoopDevice *device : devices)
                if (device->HasOwnPwrSupply())
                    powered.push_back(device);
            ShowCommon(gui->chkExtPowre, options, powered, [](const TZRLoopDevice &d) { return d.ExtPwr(); });
        }
        if (ShownIn(gui->cmbSubtype, options)) {
            // Starts with every bit set and ANDs in each device's mask, leaving only the subtypes
            // every device allows. For example, masks 0b0110 and 0b0011 leave 0b0010, so subtype 1
            // is the only choice.
            uint64_t allowed = ~uint64_t(0);
            for (const TZRLoopDevice *device : devices)
                allowed &= device->AvailableSubtypes().Mask();
            KeepObjects(gui->cmbSubtype, [allowed](int value) { return ((allowed >> value) & 1) != 0; });
            gui->cmbSubtype->setCurrentIndex(AllSame(devices, [](const TZRLoopDevice &d) { return d.Subtype(); })
                                                 ? IndexOfObject(gui->cmbSubtype, int(d0.Subtype()))
                                                 : -1);
        }
        ShowCommon(gui->chkSetAsNacFire, options, devices, [](const TZRLoopDevice &d) { return d.SetAsNacFire(); });
        ShowCommon(gui->chkUsePanelSettings, options, devices,
                   [](const TZRLoopDevice &d) { return d.UsePanelSettings(); });
    }

    if (ShownIn(gui->gbBeaconMode, options)) {
        // The beacon group is loaded only for these two types. Any other first device throws, and
        // the error reaches the user through Guarded when a handler started the load.
        if (d0.DeviceType() != ELoopDevice_Type::dtGEW520 && d0.DeviceType() != ELoopDevice_Type::dtGEW533)
            throw halvec::EProgramError(
                QStringLiteral("Ex. Unattended object type Zrc.gui.FrameLoopDevice DataToForm, Groupbox Beacon mode"));
        // Devices that are not TZROutModDevice count as not blinking, so they disagree with any
        // blinking device.
        const bool same = AllSame(devices, [](const TZRLoopDevice &d) {
            const auto *out = dynamic_cast<const TZROutModDevice *>(&d);
            return out ? out->BeaconBlinks() : false;
        });
        const auto *first = dynamic_cast<const TZROutModDevice *>(&d0);
        // Auto-exclusivity is switched off so that both radios can be unchecked together for a
        // mixed selection; it is switched back on right after.
        gui->rdbBlinking->setAutoExclusive(false);
        gui->rdbSteady_on->setAutoExclusive(false);
        gui->rdbBlinking->setChecked(same && first && first->BeaconBlinks());
        gui->rdbSteady_on->setChecked(same && first && !first->BeaconBlinks());
        gui->rdbBlinking->setAutoExclusive(true);
        gui->rdbSteady_on->setAutoExclusive(true);
    }

    // Only the first device decides the box's state and caption; dtNUF520 gets the key-safe
    // caption and every other type the activation-unit caption.
    if (ShownIn(gui->gbOppoIf, options) && ShownIn(gui->chkActUnitKeySafe, options) && d0.isOppoIf()) {
        SetDefinite(gui->chkActUnitKeySafe, d0.OppoIf());
        gui->chkActUnitKeySafe->setText(d0.DeviceType() == ELoopDevice_Type::dtNUF520 ? CaricaStringa("Key Safe")
                                                                                        : CaricaStringa("Activation Unit"));
    }

    if (ShownIn(gui->gbProcessing, options)) {
        // Non-detectors yield null and count as unticked, so mixing them with ticked detectors
        // shows a mixed box.
        auto processing = [](const TZRLoopDevice &d) -> const halvec::TProcessing * {
            const auto *detector = dynamic_cast<const TZRDetectorDevice *>(&d);
            return detector ? &detector->Processing() : nullptr;
        };
        ShowCommon(gui->chkUseZoneSettings, options, devices,
                   [&](const TZRLoopDevice &d) { return processing(d) && processing(d)->UseZoneSettings; });
        ShowCommon(gui->chkPrealarm, options, devices,
                   [&](const TZRLoopDevice &d) { return processing(d) && processing(d)->EventDriven.Prealarm; });
        ShowCommon(gui->chkWarning, options, devices,
                   [&](const TZRLoopDevice &d) { return processing(d) && processing(d)->EventDriven.Warning; });
    }

    if (ShownIn(gui->gbBase, options) && ShownIn(gui->cmbBase, options)) {
        // Bases use the same mask intersection as subtypes: only base types allowed by every
        // selected device stay in the combo.
        uint64_t allowed = ~uint64_t(0);
        for (const TZRLoopDevice *device : devices)
            allowed &= device->AvailableBases().Mask();
        KeepObjects(gui->cmbBase, [allowed](int value) { return ((allowed >> value) & 1) != 0; });
        gui->cmbBase->setCurrentIndex(AllSame(devices, [](const TZRLoopDevice &d) { return d.BaseType(); })
                                          ? IndexOfObject(gui->cmbBase, int(d0.BaseType()))
                                          : -1);
    }

    DetectionToForm(devices);
    // owns_lock is false when there was no panel, so nothing is released twice.
    if (modelLock.owns_lock())
        modelLock.unlock();
    if (ShownIn(gui->gbSounder, options))
        SounderEditorsToForm();
    ChildEditorsToForm();
    // Enablings are computed last, because they read the check states loaded above.
    ComputeEnablings();
    gui->pbxSmallDeviceImage->update();
    gui->pbxBase->update();
}

// Only editors linked to at least one channel are loaded; an editor left from an earlier selection
// without links is skipped.
void TFrameLoopDeviceManagerZR652::ChildEditorsToForm()
{
    TFrameLoopDevice *gui = TheGui();
    for (TFrameCanaleIngresso *editor : gui->inputChannel)
        if (editor && editor->linkedInpChannelsCount() > 0)
            editor->DataToForm();
    for (TFrameCanaleUscita *editor : {gui->outputChannel[0], gui->outputChannel[1], gui->outputChannel[2],
                                       gui->outputChannel[3], gui->BaseChannel, gui->RemoteLedChannel})
        if (editor && editor->linkedOutChannelsCount() > 0)
            editor->DataToForm();
}

// Only linked editors write. The base and remote-LED editors are handled after the four numbered
// outputs.
void TFrameLoopDeviceManagerZR652::ChildEditorsToData()
{
    TFrameLoopDevice *gui = TheGui();
    for (TFrameCanaleIngresso *editor : gui->inputChannel)
        if (editor && editor->linkedInpChannelsCount() > 0)
            editor->FormToData();
    for (TFrameCanaleUscita *editor : gui->outputChannel)
        if (editor && editor->linkedOutChannelsCount() > 0)
            editor->FormToData();
    if (gui->BaseChannel && gui->BaseChannel->linkedOutChannelsCount() > 0) {
        gui->BaseChannel->FormToData();
        // A base output that stands for the fire NAC output is always on.
        if (TZROutChannel *base = gui->BaseChannel->linkedOutChannel(0); base && base->SetAsNacFire)
            base->SetEnabled(true);
    }
    if (gui->RemoteLedChannel && gui->RemoteLedChannel->linkedOutChannelsCount() > 0)
        gui->RemoteLedChannel->FormToData();
}

void TFrameLoopDeviceManagerZR652::SounderEditorsToForm()
{
    for (TFrameSounderEvent *row : TheGui()->SounderBeaconEventsFrames)
        if (row->linkedSoundEventsCount() > 0)
            row->DataToForm();
}

// A control that yields no value leaves that field of every device unchanged. Mixed boxes, blank
// combos and controls that are not shown therefore never overwrite what devices already hold.
void TFrameLoopDeviceManagerZR652::FormToData()
{
    TFrameLoopDevice *gui = TheGui();
    const QWidget *options = gui->tabs[TFrameLoopDevice::tabOptions];
    const std::vector<TZRLoopDevice *> devices = gui->linkedDevices();
    const QString mixed = MultipleSourcesText(true);
    for (TZRLoopDevice *device : devices) {
        // For example, a device named "Pump  " whose form shows "Pump" keeps "Pump  ", while typed
        // text that differs from both the shown name and the multiple-sources text replaces it.
        const QString text = gui->eName->text();
        // A name the user left alone keeps its own padding.
        if (text != ShownName(mixed) && text != ShownName(device->name()))
            device->setName(text);
        if (ShownIn(gui->gbStandard, options)) {
            if (const auto led = DefiniteCheck(gui->chkBlinkingLed, options))
                device->SetLedBlinking(*led);
            if (const auto zone = SelectedObject(gui->cmbZone, options))
                device->SetDevZone(static_cast<uint16_t>(*zone));
            // External power is written only to TZRInOutDevice objects with their own supply;
            // other devices in the selection keep their value.
            if (const auto power = DefiniteCheck(gui->chkExtPowre, options);
                power && dynamic_cast<TZRInOutDevice *>(device) && device->HasOwnPwrSupply())
                device->SetExtPwr(*power);
            if (const auto subtype = SelectedObject(gui->cmbSubtype, options))
                device->SetSubtype(static_cast<ELoopDeviceSub_Type>(*subtype));
        }
        // When neither radio is checked, as after a mixed load, no device's beacon mode is
        // written.
        if (ShownIn(gui->gbBeaconMode, options) && (gui->rdbBlinking->isChecked() || gui->rdbSteady_on->isChecked()))
            if (auto *beacon = dynamic_cast<TZROutModDevice *>(device);
                beacon && (device->DeviceType() == ELoopDevice_Type::dtGEW520 ||
                           device->DeviceType() == ELoopDevice_Type::dtGEW533))
                beacon->SetBeaconBlinks(gui->rdbBlinking->isChecked());
        // The OPPO flag is written only when it differs from the device's current value.
        if (device->isOppoIf())
            if (const auto oppo = DefiniteCheck(gui->chkActUnitKeySafe, options); oppo && *oppo != device->OppoIf())
                device->SetOppoIf(*oppo);
        if (ShownIn(gui->gbProcessing, options))
            if (auto *detector = dynamic_cast<TZRDetectorDevice *>(device)) {
                halvec::TProcessing &processing = detector->Processing();
                if (const auto value = DefiniteCheck(gui->chkUseZoneSettings, options))
                    processing.UseZoneSettings = *value;
                if (const auto value = DefiniteCheck(gui->chkPrealarm, options))
                    processing.EventDriven.Prealarm = *value;
                if (const auto value = DefiniteCheck(gui->chkWarning, options))
                    processing.EventDriven.Warning = *value;
            }
        if (ShownIn(gui->gbBase, options))
            if (const auto base = SelectedObject(gui->cmbBase, options))
                device->SetBaseType(static_cast<ELoopDeviceBase_Type>(*base));
        // The detection fields are written for each device after its general fields.
        FormToDetection(*device);
    }
    // Each sound row writes the sound of every device it holds.
    if (ShownIn(gui->gbSounder, options))
        for (TFrameSounderEvent *row : gui->SounderBeaconEventsFrames)
            if (row->linkedSoundEventsCount() > 0)
                row->FormToData();
    // The channel editors save after the devices' own fields, and the loop loading is then
    // recomputed from the updated model.
    ChildEditorsToData();
    if (TFrameLoopPage *page = gui->LoopPage())
        page->CalcolaLoopLoading();
}

// nacFire and oppo are first derived from the model as "any selected device". When their boxes are
// shown, the boxes' states replace those values, so unsaved clicks take effect at once.
void TFrameLoopDeviceManagerZR652::ComputeEnablings()
{
    TFrameLoopDevice *gui = TheGui();
    const QWidget *options = gui->tabs[TFrameLoopDevice::tabOptions];
    const std::vector<TZRLoopDevice *> devices = gui->linkedDevices();
    bool nacFire = false;
    bool oppo = false;
    for (const TZRLoopDevice *device : devices) {
        nacFire = nacFire || device->SetAsNacFire();
        // A device counts as OPPO only if its flag is set and its model has mfOppoCapable.
        oppo = oppo || (device->isOppoIf() && device->OppoIf() && device->Model().Has(mfOppoCapable));
    }
    if (ShownIn(gui->chkActUnitKeySafe, options))
        oppo = TickedOrMixed(gui->chkActUnitKeySafe);
    if (ShownIn(gui->chkSetAsNacFire, options))
        nacFire = TickedOrMixed(gui->chkSetAsNacFire);

    QTabWidget *tabs = gui->pcDevProg;
    // The base tab is shown only for a relay or sounder base; for example, choosing Isolator hides
    // it. A blank combo leaves the tab as HideGroupsByDevice set it.
    if (ShownIn(gui->cmbBase, options) && gui->cmbBase->currentIndex() >= 0) {
        const int base = gui->cmbBase->currentData().toInt();
        tabs->setTabVisible(TFrameLoopDevice::tabBase, FLayout.baseTab && gui->BaseChannel &&
                                                           (base == int(ELoopDeviceBase_Type::btRELAY) ||
                                                            base == int(ELoopDeviceBase_Type::btSOUNDER)));
    }
    // An OPPO unit drives its other outputs and its fourth input itself.
    for (int n = 1; n < 4; ++n)
        tabs->setTabVisible(TFrameLoopDevice::tabOut1 + n, FLayout.outTab[n] && gui->outputChannel[n] && !oppo);
    tabs->setTabVisible(TFrameLoopDevice::tabIn1 + 3, FLayout.inTab[3] && gui->inputChannel[3] && !oppo);

    DetectionEnablings();

    // The enabled box is locked for NAC-fire devices, matching chkEnabledClick, which skips them.
    gui->chkEnabled->setEnabled(!nacFire);
    gui->cmbAddress->setEnabled(devices.size() == 1);
    gui->chkUsePanelSettings->setEnabled(ShownIn(gui->chkUsePanelSettings, options) && !nacFire);
    if (ShownIn(gui->gbProcessing, options)) {
        // A ticked zone-settings box disables the device's own pre-alarm and warning boxes; a
        // mixed box counts as not ticked, so they stay enabled.
        const bool free = !Ticked(gui->chkUseZoneSettings);
        gui->chkPrealarm->setEnabled(free);
        gui->chkWarning->setEnabled(free);
    }
    if (ShownIn(gui->chkUsePanelSettings, options)) {
        // The panel's own settings replace the sounds while the box is ticked.
        const bool own = !Ticked(gui->chkUsePanelSettings) && !IsMixed(gui->chkUsePanelSettings);
        SetGroupEnabled(gui->gbSounder, own);
        for (TFrameSounderEvent *row : gui->SounderBeaconEventsFrames)
            row->setEnabled(own);
    }

    // While the panel's poller runs, the general group and every tab page are disabled; with
    // nothing selected they stay enabled.
    const bool running = !devices.empty() && PollerRunning(gui->ThePanel());
    gui->gbGeneral->setEnabled(!running);
    for (QWidget *page : gui->tabs)
        page->setEnabled(!running);
}

// The text is cleaned as it is typed. The cursor is restored because setText would move it to the
// end.
void TFrameLoopDeviceManagerZR652::eNameChange()
{
    TFrameLoopDevice *gui = TheGui();
    const QString lcd = ValidateLCDString(gui->eName->text());
    if (lcd != gui->eName->text()) {
        const int at = gui->eName->cursorPosition();
        gui->eName->setText(lcd);
        gui->eName->setCursorPosition(at);
    }
    TFrameLoopPage *page = gui->LoopPage();
    // No device is renamed while the grid is shown or while the text equals the multiple-sources
    // placeholder, so typing back to the placeholder renames nothing.
    if (!page || page->GridShown() || lcd == ShownName(MultipleSourcesText(true)))
        return;
    // The list shows the label as it is typed.
    for (TZRLoopDevice *device : gui->linkedDevices())
        device->setName(lcd);
    page->AggiornaLista();
}

// The child editors save first and reload afterwards, so their pending edits survive the reload
// that shows the new enabled state.
void TFrameLoopDeviceManagerZR652::chkEnabledClick()
{
    TFrameLoopDevice *gui = TheGui();
    ChildEditorsToData();
    // A mixed box gives no value and changes nothing. Devices set as the fire NAC output keep
    // their enabling.
    if (const auto enabled = DefiniteCheck(gui->chkEnabled, gui))
        for (TZRLoopDevice *device : gui->linkedDevices())
            if (!device->SetAsNacFire())
                device->SetEnabled(*enabled);
    ChildEditorsToForm();
    if (TFrameLoopPage *page = gui->LoopPage())
        page->AggiornaLista();
}

// Pending form edits are saved first because DataToForm reloads the whole form at the end. Ticking
// also forces each device enabled and clears its panel-settings flag; unticking clears only the
// NAC flag.
void TFrameLoopDeviceManagerZR652::chkSetAsNacFireClick()
{
    TFrameLoopDevice *gui = TheGui();
    FormToData();
    const bool value = Ticked(gui->chkSetAsNacFire);
    for (TZRLoopDevice *device : gui->linkedDevices()) {
        device->SetSetAsNacFire(value);
        if (value) {
            device->SetEnabled(true);
            device->SetUsePanelSettings(false);
        }
    }
    DataToForm();
    if (TFrameLoopPage *page = gui->LoopPage())
        page->AggiornaLista();
}

// The form is saved before the flag changes and reloaded after it, so ComputeEnablings in
// DataToForm switches the sounder group to match.
void TFrameLoopDeviceManagerZR652::chkUsePanelSettingsClick()
{
    TFrameLoopDevice *gui = TheGui();
    FormToData();
    const bool value = Ticked(gui->chkUsePanelSettings);
    for (TZRLoopDevice *device : gui->linkedDevices())
        device->SetUsePanelSettings(value);
    DataToForm();
}

// Ticking sets both boxes to a definite false; unticking leaves them as they are. Nothing reaches
// the model until FormToData.
void TFrameLoopDeviceManagerZR652::chkUseZoneSettingsClick()
{
    TFrameLoopDevice *gui = TheGui();
    if (Ticked(gui->chkUseZoneSettings)) {
        SetDefinite(gui->chkPrealarm, false);
        SetDefinite(gui->chkWarning, false);
    }
    ComputeEnablings();
}

// The base choice changes which base tab applies, so enablings are recomputed along with the
// image.
void TFrameLoopDeviceManagerZR652::cmbBaseChange()
{
    TheGui()->pbxBase->update();
    ComputeEnablings();
}

void TFrameLoopDeviceManagerZR652::cmbSubtypeChange()
{
    TheGui()->pbxSmallDeviceImage->update();
}

// Until ComputeVisibility finishes, the tab changes caused by composing the frame are ignored.
void TFrameLoopDeviceManagerZR652::pcDevProgChange()
{
    if (!FComposed)
        return;
    UpdateHeights();
}

// Nothing is drawn when the selected devices have different types. When a subtype is chosen in the
// combo, it is used instead of the stored one, so the picture follows unsaved choices.
void TFrameLoopDeviceManagerZR652::pbxSmallDeviceImagePaint(QPainter &painter)
{
    TFrameLoopDevice *gui = TheGui();
    const std::vector<TZRLoopDevice *> devices = gui->linkedDevices();
    if (devices.empty() || !AllSame(devices, [](const TZRLoopDevice &d) { return d.DeviceType(); }))
        return;
    ELoopDeviceSub_Type subtype = devices.front()->Subtype();
    if (ShownIn(gui->cmbSubtype, gui) && gui->cmbSubtype->currentIndex() >= 0)
        subtype = static_cast<ELoopDeviceSub_Type>(gui->cmbSubtype->currentData().toInt());
    const TguiShared &shared = TguiShared::Instance();
    painter.drawPixmap(0, 1, shared.imgDev48x48.Pixmap(shared.Get48x48DeviceImageIdx(devices.front()->DeviceType(), subtype)));
}

// A blank base combo draws nothing; otherwise the selected item's data picks the base image.
void TFrameLoopDeviceManagerZR652::pbxBasePaint(QPainter &painter)
{
    TFrameLoopDevice *gui = TheGui();
    if (gui->cmbBase->currentIndex() < 0)
        return;
    const TguiShared &shared = TguiShared::Instance();
    painter.drawPixmap(0, 1, shared.img170x90.Pixmap(shared.Get170x90BaseImageIdx(
                                 static_cast<ELoopDeviceBase_Type>(gui->cmbBase->currentData().toInt()))));
}

// Moves a single device to a new address; with several devices, no panel or no loop, the choice is
// ignored.
void TFrameLoopDeviceManagerZR652::cmbAddressChange()
{
    TFrameLoopDevice *gui = TheGui();
    const std::vector<TZRLoopDevice *> devices = gui->linkedDevices();
    TZRPanel *panel = gui->ThePanel();
    TZRLogicLoop *loop = gui->TheLogicLoop();
    if (devices.size() != 1 || gui->cmbAddress->currentIndex() < 0 || !panel || !loop)
        return;
    TZRLoopDevice *device = devices.front();
    const int oldAddress = device->addressOnLoop();
    const int newAddress = gui->cmbAddress->currentData().toInt();
    if (newAddress == oldAddress)
        return;
    TFrameLoopPage *page = gui->LoopPage();
    // The combo holds 1-based addresses and MoveWarning takes 0-based ones; for example, moving
    // from 5 to 9 asks about slots 4 and 8.
    const QString warning = page ? page->MoveWarning(oldAddress - 1, newAddress - 1) : QString();
    if (!warning.isEmpty()) {
        halvec::TMessageDialogRequest request;
        request.DlgType = halvec::mtWarning;
        request.Caption = CaricaStringa("Warning");
        request.Text = warning;
        request.Buttons = halvec::mbYes | halvec::mbNo;
        request.DefaultButton = halvec::mbYes;
        // The buttons keep their English captions here.
        request.ButtonCaptions = {{halvec::mbYes, QStringLiteral("&Yes")}, {halvec::mbNo, QStringLiteral("&No")}};
        halvec::IUserPrompt *prompt = halvec::UserPrompt();
        // If no prompt is available, it counts as No and the move is cancelled.
        if (!prompt || prompt->MessageDialog(request) != halvec::mrYes) {
            // Item 0 is the device's current address, so this shows the unchanged address again.
            gui->cmbAddress->setCurrentIndex(0);
            return;
        }
    }
    // What the user has changed in the form so far goes with the device: the form is reloaded
    // from the model once it has moved.
    FormToData();
    // The outputs that this device triggers keep following it to its new address (and those of
    // a device it changes place with follow that one).
    if (!SwapDevicesWithTriggers(*panel, loop->Idx(), oldAddress, newAddress)) {
        // When the swap fails, the device keeps its address and the combo goes back to it.
        gui->cmbAddress->setCurrentIndex(0);
        return;
    }
    // The device's address changes only after its triggers have been moved; the page is then told
    // about the move using 1-based addresses.
    device->SetAddressOnLoop(static_cast<uint16_t>(newAddress));
    if (page)
        page->DeviceMoved(oldAddress, newAddress);
    DataToForm();
}

// One device on the panel holds each OPPO role: dtNUF520 is checked against the key-safe holder,
// and every other type against the activation-unit holder. Only a single, enabled selection is
// handled.
void TFrameLoopDeviceManagerZR652::chkActUnitKeySafeClick()
{
    TFrameLoopDevice *gui = TheGui();
    const std::vector<TZRLoopDevice *> devices = gui->linkedDevices();
    TZRPanel *panel = gui->ThePanel();
    if (!gui->chkActUnitKeySafe->isEnabled() || devices.size() != 1 || !panel)
        return;
    TZRLoopDevice *device = devices.front();
    const bool ticked = Ticked(gui->chkActUnitKeySafe);
    auto *holder = dynamic_cast<TZRLoopDevice *>(device->DeviceType() == ELoopDevice_Type::dtNUF520
                                                     ? panel->GetOppoKeySafeDevice()
                                                     : panel->GetOppoActivationUnitDevice());
    // Confirmation is asked only when another device holds the role and this device is gaining it.
    if (holder && holder != device && ticked && !device->OppoIf()) {
        const QString text = CaricaStringa("Another loop device has already been set for this purpose") +
                             QStringLiteral("\r\n") + GetDeviceTypeString(holder->DeviceType()) + QLatin1Char(' ') +
                             CaricaStringa("Address") + QStringLiteral(": ") + QString::number(holder->addressOnLoop()) +
                             QStringLiteral(" - ") + holder->name() + QStringLiteral("\r\n") +
                             CaricaStringa("Selecting this device will automatically deselect the previous one") +
                             QStringLiteral(".\r\n\r\n") + CaricaStringa("Are you sure you want to continue?");
        if (halvec::TranslatedMessageDlg(halvec::mtConfirmation, CaricaStringa("Confirmation"), text,
                                         halvec::mbYes | halvec::mbNo, halvec::mbNo, gui->linkedLang()) !=
            halvec::mrYes) {
            // Declining unticks the box and leaves both devices as they were.
            SetDefinite(gui->chkActUnitKeySafe, false);
            return;
        }
        // The previous holder loses the role before this device's form is saved.
        holder->SetOppoIf(false);
    }
    // FormToData saves the rest of the form, SetOppoIf then applies the click to this device, and
    // DataToForm reloads the result.
    FormToData();
    device->SetOppoIf(ticked);
    DataToForm();
    if (TFrameLoopPage *page = gui->LoopPage())
        page->AggiornaLista();
}

} // namespace zrc
