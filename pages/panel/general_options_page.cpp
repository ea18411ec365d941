/*
 * The general options page of a panel: a toolbar with read and send buttons over a tab widget of
 * six sheets (general, users, communicators, network, delays and thresholds, general outputs),
 * each in its own scroll area. LinkPanel links the panel to the page and to the users and delays
 * tabs, and decides from the main controller's firmware whether the outputs sheet and its sounder
 * frames exist. ComputeVisibility hides controls by panel type, variant and firmware. DataToForm
 * then loads the model and reads those hidden states, so it has to run after ComputeVisibility.
 * FormToData stores back only visible controls and does nothing in real time, and a tab change
 * runs a store and a reload, guarded by FLoading.
 */
#include "pages/panel/general_options_page.h"

#include "ui/app_text.h"
#include "ui/app_icons.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/transfer_worker.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/editors/sounder_event_editor.h"
#include "pages/editors/tone_player.h"
#include "pages/page_factory.h"
#include "pages/panel/delays_thresholds_tab.h"
#include "pages/panel/users_tab.h"

#include "family/application_core.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_communicator.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel_parts.h"
#include "family/zr_power_supply.h"
#include "family/zr_pstn_communicator.h"

#include "platform/language_mngr.h"
#include "platform/link/communication_channel.h"
#include "platform/link/polling_thread.h"
#include "platform/model/alarm_delay.h"
#include "platform/model/logic_loop.h"
#include "platform/model/phisical_loop.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"
#include "platform/version_number.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zrc {

using namespace halvec;

namespace {

// True only when the panel has a main controller record whose version is equal to or newer than
// the given text; a panel with no such record gives false.
bool MainAtLeast(const TZRPanel &panel, const QString &version)
{
    const TMcuFirmware *main = panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL);
    return main && main->Version().compareTo(TVersionNumber(version)) >= 0;
}

bool MainAbove(const TZRPanel &panel, const QString &version)
{
    const TMcuFirmware *main = panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL);
    return main && main->Version().compareTo(TVersionNumber(version)) > 0;
}

// Maps the model's presence onto a tri-state box: present but not enabled is the partial state,
// and any other value, such as not present, shows unchecked.
Qt::CheckState StateOf(Epresence_Type presence)
{
    switch (presence) {
    case Epresence_Type::prtPRESENT_NOT_ENABLED: return Qt::PartiallyChecked;
    case Epresence_Type::prtPRESENT_AND_ENABLED: return Qt::Checked;
    default: return Qt::Unchecked;
    }
}

// The inverse of StateOf, so loading and then storing an untouched box gives back the same
// presence; unchecked stores not present.
Epresence_Type PresenceOf(Qt::CheckState state)
{
    switch (state) {
    case Qt::PartiallyChecked: return Epresence_Type::prtPRESENT_NOT_ENABLED;
    case Qt::Checked: return Epresence_Type::prtPRESENT_AND_ENABLED;
    default: return Epresence_Type::prtNOT_PRESENT;
    }
}

// Rebuilds the list with one row per device, numbered from 1 (prefix "Repeater" and count 3 give
// "Repeater 1" to "Repeater 3"), every row tri-state and unchecked; a count of zero leaves it
// empty. Row i stands for device index i in loadList and storeList.
void FillCheckList(QListWidget *list, const QString &prefix, int count)
{
    list->clear();
    for (int n = 1; n <= count; ++n) {
        auto *item = new QListWidgetItem(prefix + QLatin1Char(' ') + QString::number(n), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
        item->setCheckState(Qt::Unchecked);
    }
}

// Minutes since midnight as a short locale time: 390 becomes QTime(6, 30), shown as the locale
// writes 6:30.
QString TimeText(int minutes)
{
    return QLocale().toString(QTime(minutes / 60, minutes % 60), QLocale::ShortFormat);
}

// The label for an installable battery type: 0 is the translated "None", 7 to 38 are capacities in
// Ah, and any number outside the listed ones is "Unknown".
QString BatteryText(int type)
{
    switch (type) {
    case 0: return CaricaStringa("None");
    case 7: return QStringLiteral("7 Ah");
    case 12: return QStringLiteral("12 Ah");
    case 17: return QStringLiteral("17 Ah");
    case 25: return QStringLiteral("25 Ah");
    case 38: return QStringLiteral("38 Ah");
    default: return CaricaStringa("Unknown");
    }
}

// Only three supply types can be built here, each named with its type text; any other type gives
// null, and FormToData then keeps the panel's current supply.
std::unique_ptr<TZRPsu> NewPsu(EpanelPsu_Type type)
{
    const QString name = PanelPsuTypeToText(type);
    switch (type) {
    case EpanelPsu_Type::pstQMV35T24: return std::make_unique<TQMV35T24>(name);
    case EpanelPsu_Type::pstQMV60T24: return std::make_unique<TQMV60T24>(name);
    case EpanelPsu_Type::pstQMV140T24: return std::make_unique<TQMV140T24>(name);
    default: return nullptr;
    }
}

// n is a panel-wide loop number; GetRawLogicLoop returns the logic loop that holds it and sets
// relative to its position within that loop. Null when no logic loop holds n.
TPhisicalLoop *PhysicalLoop(const TZRPanel &panel, int n)
{
    int relative = 0;
    TLogicLoop *loop = panel.GetRawLogicLoop(n, relative);
    return loop ? loop->GetRawPhisicalLoop(relative) : nullptr;
}

// A ZR640 cannot tell its variant (asking raises an error): it is none of the variants the page
// asks about.
Epanel_Variant VariantOf(const TZRPanel &panel)
{
    return panel.PanelType() == Epanel_Type::ptZR640 ? Epanel_Variant::pvNONE : panel.PanelVariant();
}

// The three UL variants, which get the third reactivation choice and the resound and retransmit
// group.
bool IsUl(Epanel_Variant v)
{
    return v == Epanel_Variant::pvZR652UL || v == Epanel_Variant::pvZR674UL || v == Epanel_Variant::pvZR687UL;
}

} // namespace

// True for the L and H variants of a ZR652 whose main controller is at least v; the UL variant and
// a ZR640 (pvNONE) give false.
bool NewZr652Firmware(const TZRPanel &panel, const QString &v)
{
    const Epanel_Variant variant = VariantOf(panel);
    return (variant == Epanel_Variant::pvZR652L || variant == Epanel_Variant::pvZR652H) && MainAtLeast(panel, v);
}

// The same test for the L and H variants of the ZR674 and ZR687; their UL variants give false.
bool NewZr674687Firmware(const TZRPanel &panel, const QString &w)
{
    const Epanel_Variant variant = VariantOf(panel);
    return (variant == Epanel_Variant::pvZR674L || variant == Epanel_Variant::pvZR674H ||
            variant == Epanel_Variant::pvZR687L || variant == Epanel_Variant::pvZR687H) &&
           MainAtLeast(panel, w);
}

// Builds the toolbar and the six sheets; the sheets' widgets are created by the Build functions
// and the two tab classes, and are wrapped in scroll areas below.
TFrameOpzioniGeneraliPage::TFrameOpzioniGeneraliPage(QWidget *parent) : TFramePageSimple(parent)
{
    setObjectName(QStringLiteral("FrameOpzioniGeneraliPage"));
    TguiShared &shared = TguiShared::Instance();
    pbxPageKind()->setPixmap(shared.img20x20.Pixmap(4));
    auto *column = new QVBoxLayout(Body());
    column->setContentsMargins(0, 0, 0, 0);
    auto *toolbar = new QToolBar(Body());
    toolbar->setObjectName(QStringLiteral("tbMain"));
    toolbar->setIconSize(QSize(32, 32));
    FtbtnL1Upload = new QToolButton(toolbar);
    FtbtnL1Upload->setObjectName(QStringLiteral("tbtnL1Upload"));
    FtbtnL1Upload->setIcon(shared.img32x32.Icon(11));
    FtbtnL1Upload->setAutoRaise(true);
    toolbar->addWidget(FtbtnL1Upload);
    FtbtnL2Download = new QToolButton(toolbar);
    FtbtnL2Download->setObjectName(QStringLiteral("tbtnL2Download"));
    FtbtnL2Download->setIcon(shared.img32x32.Icon(10));
    FtbtnL2Download->setAutoRaise(true);
    toolbar->addWidget(FtbtnL2Download);
    connect(FtbtnL1Upload, &QToolButton::clicked, this, &TFrameOpzioniGeneraliPage::tbtnL1UploadClick);
    connect(FtbtnL2Download, &QToolButton::clicked, this, &TFrameOpzioniGeneraliPage::tbtnL2DownloadClick);
    column->addWidget(toolbar);

    FpcTabPages = new QTabWidget(Body());
    FpcTabPages->setObjectName(QStringLiteral("pcTabPages"));
    FSheets[tabGeneral] = BuildGeneralTab();
    FUsersTab = new TUsersTab(FpcTabPages);
    FSheets[tabUsers] = FUsersTab;
    FSheets[tabCommunicators] = BuildCommunicatorsTab();
    FSheets[tabNetwork] = BuildNetworkTab();
    FDelaysTab = new TDelaysThresholdsTab(FpcTabPages);
    FSheets[tabDelaysThresholds] = FDelaysTab;
    FSheets[tabOutputsGeneral] = BuildOutputsTab();
    // Tabs are added in FSheets' iteration order, and the page addresses tabs by their TTab value
    // in setTabText, setTabVisible and setCurrentIndex, so that order must match the enum.
    for (QWidget *sheet : FSheets) {
        auto *scroll = new QScrollArea(FpcTabPages);
        scroll->setObjectName(sheet->objectName() + QStringLiteral("Scroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The scroll area takes the sheet; widgetResizable lets the sheet grow with the area and
        // scroll only when it no longer fits.
        scroll->setWidget(sheet);
        FpcTabPages->addTab(scroll, QString());
    }
    // Connected only after the tabs exist: adding the first tab emits currentChanged, which would
    // otherwise run a store and reload on a page that has no panel yet.
    connect(FpcTabPages, &QTabWidget::currentChanged, this, &TFrameOpzioniGeneraliPage::pcTabPagesChange);
    column->addWidget(FpcTabPages, 1);
}

// Null when the parent frame is not a TWorkspaceHost.
TWorkspaceHost *TFrameOpzioniGeneraliPage::Frame() const
{
    return qobject_cast<TWorkspaceHost *>(ParentFrame());
}

// Real time means the linked panel has a poller thread in the running state; no panel, or no
// thread, counts as not real time.
bool TFrameOpzioniGeneraliPage::RealTime() const
{
    const TZRPanel *panel = linkedPanel();
    return panel && panel->RtPollerThread() && panel->RtPollerThread()->ThreadStatus() == tsRUNNING;
}

bool TFrameOpzioniGeneraliPage::TabVisible(TTab tab) const
{
    return FpcTabPages->isTabVisible(int(tab));
}

TFrameOpzioniGeneraliPage::~TFrameOpzioniGeneraliPage()
{
    // The sounder frames are also cleared in LinkPanel before each rebuild.
    ClearSounderDefaults();
}

// Links the base page and both tabs first, then decides the outputs sheet: only a ZR652 L/H from
// 1.12.x or a ZR674/687 L/H from 1.0.x gets it, and a null panel never does.
void TFrameOpzioniGeneraliPage::LinkPanel(TZRPanel *PnlTolink)
{
    TFramePageSimple::LinkPanel(PnlTolink);
    FUsersTab->LinkPanel(PnlTolink);
    FDelaysTab->LinkPanel(PnlTolink);
    FOutputsTabShown =
        PnlTolink && (NewZr652Firmware(*PnlTolink, QStringLiteral("1.12.x")) ||
                      NewZr674687Firmware(*PnlTolink, QStringLiteral("1.0.x")));
    FpcTabPages->setTabVisible(tabOutputsGeneral, FOutputsTabShown);
    // Cleared before any rebuild, so relinking to a panel without the outputs sheet leaves no
    // sounder frames of the previous panel.
    ClearSounderDefaults();
    if (FOutputsTabShown)
        BuildSounderDefaults(*PnlTolink);
}

// Passes the language manager on to every sounder frame that exists at this moment.
void TFrameOpzioniGeneraliPage::LinkLangMngr(const halvec::TlanguageMngr *LangToLink)
{
    TFramePageSimple::LinkLangMngr(LangToLink);
    for (TFrameSounderEvent *frame : SounderFrames())
        frame->LinkLangMngr(LangToLink);
}

// Nothing happens without a linked panel.
void TFrameOpzioniGeneraliPage::ComputeVisibility()
{
    const TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    // Switching to the general tab emits currentChanged; FLoading set around it keeps
    // pcTabPagesChange from storing and reloading halfway through.
    FLoading = true;
    FpcTabPages->setCurrentIndex(tabGeneral);
    FShownTab = tabGeneral;
    FLoading = false;
    const Epanel_Type type = panel->PanelType();
    const Epanel_Variant variant = VariantOf(*panel);
    const bool master = panel->PanelNetType() == EpanelNet_Type::pntMASTER;
    const bool zr652 = type == Epanel_Type::ptZR652;
    const bool zr640 = type == Epanel_Type::ptZR640;
    // Loop 1 is never hidden; loops 2 to 6 show only up to the panel's physical loop count, so a
    // count of 2 shows loops 1 and 2 and hides 3 to 6. Index n-1 is the loop's slot in the arrays.
    for (int n = 2; n <= 6; ++n) {
        const bool shown = panel->TOTAL_PHISICAL_LOOPS_NUM() >= n;
        FcmbWiresLoop[size_t(n - 1)]->setVisible(shown);
        FlblWiresLoop[size_t(n - 1)]->setVisible(shown);
    }
    // Repeater and MFI lists appear only on a network master that has at least one such device;
    // client lists need a master that is not a ZR652.
    const bool repeaters = panel->Num_Repeaters() > 0 && master;
    FclbRepeaters->setVisible(repeaters);
    FlblNetworkRepeaters->setVisible(repeaters);
    const bool slaves = !zr652 && master;
    FclbSlaves->setVisible(slaves);
    FlblNetworkSlaves->setVisible(slaves);
    FchkNetworkCommands->setVisible(!zr652);
    const bool mfis = panel->Num_Mfis() > 0 && master;
    FclbMfis->setVisible(mfis);
    FlblNetworkMFI->setVisible(mfis);
    FchkDisableConvZone->setVisible(zr640);
    FgbResoundAlarm->setVisible(!zr640);
    // Only these three panel types offer a battery choice; DataToForm and FormToData skip the
    // combo when it is hidden.
    const bool batteries = type == Epanel_Type::ptZR652 || type == Epanel_Type::ptZR674 || type == Epanel_Type::ptZR687;
    FcmbBatteryType->setVisible(batteries);
    FlblBatteryType->setVisible(batteries);
    // Gates the screen saver switch and is passed on to the delays tab below.
    const bool newFw = NewZr652Firmware(*panel, QStringLiteral("1.12.0.0")) ||
                       NewZr674687Firmware(*panel, QStringLiteral("1.0.0.0"));
    FchkDisableScreenSaver->setVisible(newFw);
    // Passed to the delays tab; it uses the same version texts as LinkPanel's outputs test.
    const bool timedWarning = NewZr652Firmware(*panel, QStringLiteral("1.12.x")) ||
                              NewZr674687Firmware(*panel, QStringLiteral("1.0.x"));
    FgbRetransmitFaults->setVisible(IsUl(variant));
    const TMcuFirmware *main = panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL);
    // False only for a ZR640 whose main controller record has a major version below 3; a ZR640
    // with no main record gives true.
    const bool ddm = !(zr640 && main && main->Version().Major() < 3);
    FgrpNotesSounders->setVisible(NewZr652Firmware(*panel, QStringLiteral("1.14.0.0")) ||
                                  NewZr674687Firmware(*panel, QStringLiteral("1.0.0.0")));
    bool gateway = true;
    if (variant == Epanel_Variant::pvZR652L || variant == Epanel_Variant::pvZR652H)
        gateway = MainAbove(*panel, QStringLiteral("1.14.5.0"));
    else if (variant >= Epanel_Variant::pvZR674L && variant <= Epanel_Variant::pvZR687UL)
        gateway = MainAbove(*panel, QStringLiteral("1.3.0.0"));
    FgbGSM->setVisible(gateway);
    // A hidden gateway box is left unchecked, the same state DataToForm gives it when the group is
    // hidden.
    if (!gateway)
        FchkGSMEnable->setCheckState(Qt::Unchecked);
    // Never shown: the automatic day/night switches themselves.
    FchkDay2Night->setVisible(false);
    FchkNight2Day->setVisible(false);
    // The delays tab gets the flags worked out here instead of testing the firmware again.
    FDelaysTab->ComputeVisibility(newFw, timedWarning, ddm, batteries);
    // The outputs tab's visibility is set again, and the sounder frames recompute theirs only when
    // the sheet exists.
    FpcTabPages->setTabVisible(tabOutputsGeneral, FOutputsTabShown);
    if (FOutputsTabShown)
        for (TFrameSounderEvent *frame : SounderFrames())
            frame->ComputeVisibility();
}

// Sets every caption in the current language; the NAC box's text uses the terminal label of output
// 0, or no label without a panel.
void TFrameOpzioniGeneraliPage::CaricaLingua()
{
    SetTitle(CaricaStringa("General options").toUpper());
    FpcTabPages->setTabText(tabGeneral, CaricaStringa("General"));
    FpcTabPages->setTabText(tabUsers, CaricaStringa("Users"));
    FpcTabPages->setTabText(tabCommunicators, CaricaStringa("Communicators"));
    FpcTabPages->setTabText(tabNetwork, CaricaStringa("Network"));
    FpcTabPages->setTabText(tabDelaysThresholds, CaricaStringa("Delays and Thresholds"));
    FpcTabPages->setTabText(tabOutputsGeneral, CaricaStringa("General Outputs Settings"));
    const QString disable = CaricaStringa("Disable") + QLatin1Char(' ');
    const TZRPanel *panel = linkedPanel();
    const TZRPanelOut *nac = panel ? panel->Output(0) : nullptr;
    FchkDisableNacFire->setText(disable + (nac ? nac->TerminalLabel() : QString()));
    FchkDisableConvZone->setText(disable + CaricaStringa("Conventional Zone"));
    FchkDisableScreenSaver->setText(disable + CaricaStringa("Screen Saver"));
    FgbDisablings->setTitle(CaricaStringa("Disablings"));
    FgbActiveLanguage->setTitle(CaricaStringa("Active Language"));
    FgbPowerSupply->setTitle(CaricaStringa("Power Supply"));
    FlblPsuType->setText(CaricaStringa("Type"));
    FlblBatteryType->setText(CaricaStringa("Battery Type"));
    FgbLoopWiring->setTitle(CaricaStringa("Loop Wiring"));
    for (int n = 0; n < 6; ++n)
        FlblWiresLoop[size_t(n)]->setText(CaricaStringa("Loop") + QLatin1Char(' ') + QString::number(n + 1));
    FgbDayNight->setTitle(CaricaStringa("Day/Night Mode"));
    FlblActiveMode->setText(CaricaStringa("Active Mode"));
    FrgbMode[0]->setText(CaricaStringa("Day"));
    FrgbMode[1]->setText(CaricaStringa("Night"));
    FrgbMode[2]->setText(CaricaStringa("Auto"));
    FlblAutoChange->setText(CaricaStringa("Day/Night automatic change"));
    FlblNightToDay->setText(CaricaStringa("From Night to Day"));
    FlblDayToNight->setText(CaricaStringa("From Day to Night"));
    FchkNight2Day->setText(CaricaStringa("From Night to Day"));
    FchkDay2Night->setText(CaricaStringa("From Day to Night"));
    FgbResoundAlarm->setTitle(CaricaStringa("Re-activation on new alarm"));
    FlblReactivationMode->setText(CaricaStringa("Reactivation Mode"));
    FgbRetransmitFaults->setTitle(CaricaStringa("Resound and Retransmit fault events"));
    for (int n = 0; n < 3; ++n)
        FchkReminder[size_t(n)]->setText(CaricaStringa("Reminder") + QLatin1Char(' ') + QString::number(n + 1));
    FgbCommunicators->setTitle(CaricaStringa("Communicators"));
    FgbPSTN->setTitle(CaricaStringa("PSTN"));
    FgbIP->setTitle(CaricaStringa("IP"));
    FchkPSTNEnable->setText(CaricaStringa("Enabled"));
    FchkIPEnable->setText(CaricaStringa("Enabled"));
    for (QCheckBox *box : {FchkPSTNAlarms, FchkIPAlarms})
        box->setText(CaricaStringa("Enable Alarms"));
    for (QCheckBox *box : {FchkPSTNFaults, FchkIPFaults})
        box->setText(CaricaStringa("Enable Faults"));
    FgbGSM->setTitle(CaricaStringa("Velmaro Uplink"));
    FchkGSMEnable->setText(CaricaStringa("Enable"));
    FlblVLUNote->setText(CaricaStringa("Notes") + QStringLiteral(": ") +
                         CaricaStringa("Perform panel power cycle after enabling VLU"));
    FgbNetwork->setTitle(CaricaStringa("Network"));
    FchkNetworkEnable->setText(CaricaStringa("Enable Network"));
    FlblNetworkRepeaters->setText(CaricaStringa("Repeaters"));
    FlblNetworkMFI->setText(CaricaStringa("MFIs"));
    FlblNetworkSlaves->setText(CaricaStringa("Client"));
    FgbNetworkOptions->setTitle(CaricaStringa("Options"));
    FchkNetworkCommands->setText(CaricaStringa("Allow Network Commands"));
    FchkNetworkSilenceBuzzer->setText(CaricaStringa("Allow Buzzer Silence"));
    // Refilling the device lists leaves every row unchecked; their states come back only from
    // loadList in DataToForm.
    if (panel) {
        FillCheckList(FclbRepeaters, CaricaStringa("Repeater"), panel->Num_Repeaters());
        FillCheckList(FclbMfis, CaricaStringa("MFI"), panel->Num_Mfis());
        FillCheckList(FclbSlaves, CaricaStringa("Client"), panel->Num_Slaves());
    }
    if (FOutputsTabShown) {
        FgbPulse->setTitle(CaricaStringa("Pulse On"));
        FchkPulse[0]->setText(CaricaStringa("Detector Alarm"));
        FchkPulse[1]->setText(CaricaStringa("Delay to Alarm"));
        FchkPulse[2]->setText(CaricaStringa("Warning"));
        FgbCantaraSounders->setTitle(CaricaStringa("Panel Wide Settings for Wall Sounders / Beacons"));
        FgbAvBaseSounders->setTitle(CaricaStringa("Panel Wide Settings for Base Sounders / Beacons"));
        // Six column captions for two sounder groups: t % 3 cycles 0 Tone, 1 Volume, 2 Beacon, so
        // columns 3 to 5 repeat the first three.
        const char *titles[3] = {EnglishText("Tone"), EnglishText("Volume"), EnglishText("Beacon")};
        for (int t = 0; t < 6; ++t)
            FlblSounderColumns[size_t(t)]->setText(CaricaStringa(QString::fromLatin1(titles[t % 3])));
        FgrpNotesSounders->setTitle(CaricaStringa("Notes"));
        FlblNote1->setText(QStringLiteral("(1) - ") +
                           CaricaStringa(
                               "Closest available sound volume will be used if the device does not support the volume level shown."));
        FlblNote2->setText(QStringLiteral("(2) - ") +
                           CaricaStringa("Beacon device will behave as ON if HI beacon intensity is not available."));
        // The event names share one width so that the rows line up as a table.
        int nameWidth = 0;
        // Each frame loads its texts before it is measured, so the shared width is that of the
        // longest translated event name.
        for (TFrameSounderEvent *frame : SounderFrames()) {
            frame->CaricaLingua();
            nameWidth = std::max(nameWidth, frame->Controls().lblSounderEvent->sizeHint().width());
        }
        for (TFrameSounderEvent *frame : SounderFrames())
            frame->Controls().lblSounderEvent->setMinimumWidth(nameWidth);
        // Runs after the name widths are set, since the columns follow the labels.
        PlaceSounderColumns();
    }
    FUsersTab->CaricaLingua();
    FDelaysTab->CaricaLingua();
    // Refreshes the toolbar tooltips in the new language as well.
    UpdateButtons();
}

// Loads the model into the controls; nothing happens without a panel or without its options.
void TFrameOpzioniGeneraliPage::DataToForm()
{
    TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    TZRPanelOptions *options = panel->Options();
    if (!options)
        return;
    // Cleared however the loading ends: a flag left set would keep tab changes and sounder
    // edits from ever reaching the model.
    const QScopedValueRollback<bool> loading(FLoading, true);
    // 255 means no language chosen yet; an index within the panel's language list shows that name.
    const uint8_t active = panel->ActiveLanguage();
    QString languageError;
    if (active == 255) {
        FlblActiveLanguage->setText(CaricaStringa("Not Yet Chosen"));
    } else if (active < panel->Languages().size()) {
        FlblActiveLanguage->setText(panel->Languages().at(active));
    } else {
        // Raised once the rest is loaded: controls left unloaded would be stored over the model
        // when the page is left.
        FlblActiveLanguage->clear();
        languageError = QStringLiteral("Active Language index is out of range! [%1]").arg(active);
    }

    // Every combo is cleared, hidden ones too. Loop 1 is loaded whatever its visibility, and a
    // loop with no physical loop keeps an empty combo, which FormToData skips because its index is
    // -1.
    for (int n = 1; n <= 6; ++n) {
        QComboBox *combo = FcmbWiresLoop[size_t(n - 1)];
        combo->clear();
        if (n > 1 && combo->isHidden())
            continue;
        const TPhisicalLoop *loop = PhysicalLoop(*panel, n);
        if (!loop)
            continue;
        // Only a loop that can be disabled offers the Disabled choice; the item data is the wiring
        // mode value that FormToData stores.
        if (loop->CanBeDisabled)
            combo->addItem(CaricaStringa("Disabled"), int(EPhisicalLoopWiringMode_Type::lwNONE));
        combo->addItem(QStringLiteral("4 ") + CaricaStringa("Wires"), int(EPhisicalLoopWiringMode_Type::lwmFOUR_WIRES));
        combo->addItem(QStringLiteral("2 ") + CaricaStringa("Wires"), int(EPhisicalLoopWiringMode_Type::lwmTWO_WIRES));
        // A wiring mode not among the items, such as lwNONE on a loop that cannot be disabled,
        // finds nothing and leaves the index at -1, so FormToData keeps the model's mode.
        combo->setCurrentIndex(combo->findData(int(loop->WiringMode)));
    }

    // Working modes 1, 2 and 3 map to the Day, Night and Auto buttons 0, 1 and 2; any other value
    // checks none of them, and FormToData then leaves the mode as it was.
    const int mode = int(options->PanelWorkingMode) - 1;
    for (int i = 0; i < 3; ++i)
        FrgbMode[size_t(i)]->setChecked(i == mode);
    FchkNight2Day->setChecked(options->SwNightToDayEnable);
    FchkDay2Night->setChecked(options->SwDayToNightEnable);
    // The bars hold minutes since midnight: 06:30 loads as 6 * 60 + 30 = 390.
    FtbSunriseTime->setValue(options->TimeNightToDay.hour() * 60 + options->TimeNightToDay.minute());
    FtbSunsetTime->setValue(options->TimeDayToNight.hour() * 60 + options->TimeDayToNight.minute());
    // Brings the switches' enabled state and the time bars in line with the loaded mode.
    ModeClick();

    // The box is the inverse of the output's enabled flag: an enabled NAC shows unchecked.
    if (const TZRPanelOut *nac = panel->Output(0))
        FchkDisableNacFire->setChecked(!nac->Enabled());
    if (!FchkDisableConvZone->isHidden())
        FchkDisableConvZone->setChecked(options->ConvZoneDisabled);
    if (!FchkDisableScreenSaver->isHidden())
        FchkDisableScreenSaver->setChecked(options->ScreenSaverDisabled);

    // Only the installable supply types among 0 to 7 are listed, each with its type number as
    // data.
    FcmbPowerSupply->clear();
    for (int t = 0; t < 8; ++t)
        if (panel->InstallablePsus().Contains(static_cast<EpanelPsu_Type>(t)))
            FcmbPowerSupply->addItem(PanelPsuTypeToText(t), t);
    // In production test mode no supply is selected, so FormToData, which needs an index of 0 or
    // more, never replaces the supply.
    const bool productionTest = TZRCCore::Instance() && TZRCCore::Instance()->AppData().IsProductionTestMode();
    FcmbPowerSupply->setCurrentIndex(
        productionTest ? -1 : FcmbPowerSupply->findData(static_cast<int>(panel->PowerSupplyType())));
    // Cleared even when hidden; the installable types are the set bits among 0 to 39, and an
    // installed type not in the list leaves the index at -1.
    FcmbBatteryType->clear();
    if (!FcmbBatteryType->isHidden()) {
        for (int t = 0; t < 40; ++t)
            if (panel->InstallableBatteries().test(size_t(t)))
                FcmbBatteryType->addItem(BatteryText(t), t);
        FcmbBatteryType->setCurrentIndex(FcmbBatteryType->findData(int(panel->InstalledBatteryType())));
    }

    // The combo index is the reactivation value itself; the third choice exists only on UL
    // variants.
    FcmbOutputReactivationType->clear();
    FcmbOutputReactivationType->addItem(CaricaStringa("No Reactivation"));
    FcmbOutputReactivationType->addItem(CaricaStringa("Alarm on other zone"));
    if (IsUl(VariantOf(*panel)))
        FcmbOutputReactivationType->addItem(CaricaStringa("Any further alarm"));
    const int reactivation = int(options->ReActivationOnNewAlarm);
    // A stored value with no matching item, such as the third choice on a panel that is not UL,
    // selects nothing, and FormToData then stores nothing.
    FcmbOutputReactivationType->setCurrentIndex(reactivation < FcmbOutputReactivationType->count() ? reactivation : -1);

    if (!FgbRetransmitFaults->isHidden()) {
        const auto &times = options->ResoundAndRetransmitTimes();
        // Up to three reminders, fewer when the model holds fewer; hours and minutes are wrapped
        // into range so QTime gets a valid time, e.g. 25:70 loads as 01:10.
        for (size_t n = 0; n < 3 && n < times.size(); ++n) {
            FchkReminder[n]->setChecked(times[n]->Enabled);
            FdtpReminder[n]->setTime(QTime(times[n]->Hours % 24, times[n]->Minutes % 60));
        }
    }
    // Shows the time editors and status of the loaded reminders.
    chkReminderClick();

    FUsersTab->DataToForm();

    const TZR640Pstn *pstn = panel->CommunicatorPSTN();
    const TZR640IP *ip = panel->CommunicatorIP();
    // A communicator the panel lacks shows unchecked boxes in a disabled group.
    FchkPSTNEnable->setCheckState(pstn ? StateOf(pstn->Presence) : Qt::Unchecked);
    FchkPSTNAlarms->setChecked(pstn && pstn->AlarmEventsEnabled);
    FchkPSTNFaults->setChecked(pstn && pstn->FaultEventsEnabled);
    FchkIPEnable->setCheckState(ip ? StateOf(ip->Presence) : Qt::Unchecked);
    FchkIPAlarms->setChecked(ip && ip->AlarmEventsEnabled);
    FchkIPFaults->setChecked(ip && ip->FaultEventsEnabled);
    FgbPSTN->setEnabled(pstn != nullptr);
    FgbIP->setEnabled(ip != nullptr);
    // A gateway present but not enabled shows as partial only when its group is visible; in a
    // hidden group it shows unchecked.
    const Epresence_Type gateway = panel->GatewayPresent();
    if (gateway == Epresence_Type::prtPRESENT_NOT_ENABLED)
        FchkGSMEnable->setCheckState(FgbGSM->isHidden() ? Qt::Unchecked : Qt::PartiallyChecked);
    else
        FchkGSMEnable->setCheckState(gateway == Epresence_Type::prtPRESENT_AND_ENABLED ? Qt::Checked : Qt::Unchecked);
    // Runs once all three enable boxes are loaded, since each rule reads the others' states.
    CommunicatorEnablings();

    FchkNetworkEnable->setChecked(options->NetworkEnabled);
    FchkNetworkCommands->setChecked(options->NetworkCommands);
    FchkNetworkSilenceBuzzer->setChecked(options->NetworkBuzzSilence);
    // member is a lambda returning the device at an index; hidden lists are skipped, rows are
    // bounded by both the device count and the list's rows, and a null device shows unchecked.
    auto loadList = [](QListWidget *list, auto member, int count) {
        if (list->isHidden())
            return;
        for (int i = 0; i < count && i < list->count(); ++i) {
            const TZRNetwork_485_Device *device = member(i);
            list->item(i)->setCheckState(device ? StateOf(device->Presence) : Qt::Unchecked);
        }
    };
    loadList(FclbRepeaters, [panel](int i) { return panel->Repeaters(i); }, panel->Num_Repeaters());
    loadList(FclbMfis, [panel](int i) { return panel->Mfis(i); }, panel->Num_Mfis());
    loadList(FclbSlaves, [panel](int i) { return panel->Slaves(i); }, panel->Num_Slaves());
    // Enables or disables the network lists and options to follow the loaded switch.
    chkNetworkEnableClick();

    FDelaysTab->DataToForm();

    // In real time the sheets are disabled so nothing can be edited while the panel is polled;
    // FormToData also returns early in real time.
    if (RealTime()) {
        FgbGeneral->setEnabled(false);
        for (QWidget *sheet : FSheets)
            sheet->setEnabled(false);
    }
    // The edited set is cleared after loading, so only frames changed after this load are stored
    // back.
    if (FOutputsTabShown) {
        for (TFrameSounderEvent *frame : SounderFrames())
            frame->DataToForm();
        FSounderEdited.clear();
        FchkPulse[0]->setChecked(options->PulseOnDetectorAlarm);
        FchkPulse[1]->setChecked(options->PulseOnPrealarm);
        FchkPulse[2]->setChecked(options->PulseOnWarning);
    }
    UpdateButtons();
    // The language error is raised last, once every control holds the model's values; the scoped
    // rollback clears FLoading on the way out.
    if (!languageError.isEmpty())
        throw EProgramError(languageError);
}

// Stores the controls into the model; nothing is stored without a panel or its options, or in real
// time. Hidden controls are skipped, so the model keeps the values of options this panel does not
// show.
void TFrameOpzioniGeneraliPage::FormToData()
{
    TZRPanel *panel = linkedPanel();
    if (!panel || RealTime())
        return;
    TZRPanelOptions *options = panel->Options();
    if (!options)
        return;
    // Loop 1 is stored whenever its combo has a selection; loops 2 to 6 need a visible combo too.
    for (int n = 1; n <= 6; ++n) {
        QComboBox *combo = FcmbWiresLoop[size_t(n - 1)];
        if ((n > 1 && combo->isHidden()) || combo->currentIndex() < 0)
            continue;
        if (TPhisicalLoop *loop = PhysicalLoop(*panel, n))
            loop->WiringMode = static_cast<EPhisicalLoopWiringMode_Type>(combo->currentData().toInt());
    }
    // The checked button's index plus one is the working mode; with none checked the mode stays
    // unchanged.
    for (int i = 0; i < 3; ++i)
        if (FrgbMode[size_t(i)]->isChecked())
            options->PanelWorkingMode = static_cast<EpanelWorkingMode_Type>(i + 1);
    options->SwNightToDayEnable = FchkNight2Day->isChecked();
    options->SwDayToNightEnable = FchkDay2Night->isChecked();
    // Minutes back to a time: 390 stores as QTime(6, 30).
    options->TimeNightToDay = QTime(FtbSunriseTime->value() / 60, FtbSunriseTime->value() % 60);
    options->TimeDayToNight = QTime(FtbSunsetTime->value() / 60, FtbSunsetTime->value() % 60);
    if (TZRPanelOut *nac = panel->Output(0))
        nac->SetEnabled(!FchkDisableNacFire->isChecked());
    if (!FchkDisableConvZone->isHidden())
        options->ConvZoneDisabled = FchkDisableConvZone->isChecked();
    if (!FchkDisableScreenSaver->isHidden())
        options->ScreenSaverDisabled = FchkDisableScreenSaver->isChecked();
    // The supply is replaced only when the choice differs from the current type and NewPsu can
    // build it.
    if (FcmbPowerSupply->currentIndex() >= 0) {
        const auto chosen = static_cast<EpanelPsu_Type>(FcmbPowerSupply->currentData().toInt());
        if (chosen != panel->PowerSupplyType())
            if (std::unique_ptr<TZRPsu> psu = NewPsu(chosen))
                panel->SetPowerSupply(std::move(psu));
    }
    if (!FcmbBatteryType->isHidden() && FcmbBatteryType->currentIndex() >= 0)
        panel->SetInstalledBatteryType(static_cast<uint8_t>(FcmbBatteryType->currentData().toInt()));
    // The combo index is stored as the reactivation value, matching how DataToForm selects it.
    if (!FgbResoundAlarm->isHidden() && FcmbOutputReactivationType->currentIndex() >= 0)
        options->ReActivationOnNewAlarm =
            static_cast<EResoundModeOnNewAlarm>(FcmbOutputReactivationType->currentIndex());
    // Stored only while the group shows, i.e. on UL variants.
    if (!FgbRetransmitFaults->isHidden()) {
        auto &times = options->ResoundAndRetransmitTimes();
        for (size_t n = 0; n < 3 && n < times.size(); ++n) {
            times[n]->Enabled = FchkReminder[n]->isChecked();
            times[n]->Hours = static_cast<uint8_t>(FdtpReminder[n]->time().hour());
            times[n]->Minutes = static_cast<uint8_t>(FdtpReminder[n]->time().minute());
        }
    }
    FUsersTab->FormToData();
    // Only communicators the panel has are written; a partial enable box stores present but not
    // enabled.
    if (TZR640Pstn *pstn = panel->CommunicatorPSTN()) {
        pstn->Presence = PresenceOf(FchkPSTNEnable->checkState());
        pstn->AlarmEventsEnabled = FchkPSTNAlarms->isChecked();
        pstn->FaultEventsEnabled = FchkPSTNFaults->isChecked();
    }
    if (TZR640IP *ip = panel->CommunicatorIP()) {
        ip->Presence = PresenceOf(FchkIPEnable->checkState());
        ip->AlarmEventsEnabled = FchkIPAlarms->isChecked();
        ip->FaultEventsEnabled = FchkIPFaults->isChecked();
    }
    // The gateway is stored only while its group is visible, so a hidden gateway keeps its model
    // value.
    if (!FgbGSM->isHidden())
        panel->SetGatewayPresent(PresenceOf(FchkGSMEnable->checkState()));
    options->NetworkEnabled = FchkNetworkEnable->isChecked();
    options->NetworkCommands = FchkNetworkCommands->isChecked();
    options->NetworkBuzzSilence = FchkNetworkSilenceBuzzer->isChecked();
    // Disabled lists are skipped as well as hidden ones: with the network switched off, every
    // device keeps its stored presence.
    auto storeList = [](QListWidget *list, auto member, int count) {
        if (list->isHidden() || !list->isEnabled())
            return;
        for (int i = 0; i < count && i < list->count(); ++i)
            if (TZRNetwork_485_Device *device = member(i))
                device->Presence = PresenceOf(list->item(i)->checkState());
    };
    storeList(FclbRepeaters, [panel](int i) { return panel->Repeaters(i); }, panel->Num_Repeaters());
    storeList(FclbMfis, [panel](int i) { return panel->Mfis(i); }, panel->Num_Mfis());
    storeList(FclbSlaves, [panel](int i) { return panel->Slaves(i); }, panel->Num_Slaves());
    FDelaysTab->FormToData();
    // Only sounder frames edited since the last load or store are written, then the set is
    // emptied.
    if (FOutputsTabShown) {
        for (TFrameSounderEvent *frame : FSounderEdited)
            frame->FormToData();
        FSounderEdited.clear();
        options->PulseOnDetectorAlarm = FchkPulse[0]->isChecked();
        options->PulseOnPrealarm = FchkPulse[1]->isChecked();
        options->PulseOnWarning = FchkPulse[2]->isChecked();
    }
}

// Ignored while loading. Otherwise stores the sheet being left and reloads the page, and any
// error, including DataToForm's language error, is reported here instead of leaving the slot.
void TFrameOpzioniGeneraliPage::pcTabPagesChange()
{
    if (FLoading)
        return;
    try {
        FormToData();
        DataToForm();
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameOpzioniGeneraliPage.pcTabPagesChange"), true);
    }
}

void TFrameOpzioniGeneraliPage::UpdateButtons()
{
    // In real time both toolbar buttons are disabled and their tooltips say why.
    const bool realTime = RealTime();
    FtbtnL1Upload->setEnabled(!realTime);
    FtbtnL2Download->setEnabled(!realTime);
    const QString inRealTime = CaricaStringa("Operation not possible during Real Time");
    FtbtnL1Upload->setToolTip(realTime ? BalloonHintText(CaricaStringa("Read Page"), inRealTime,
                                                         img16::kHintNotInRealTime)
                                       : BalloonHintText(CaricaStringa("Read Page"),
                                                         CaricaStringa("Read General Options Data from Panel"),
                                                         img16::kHintInfo));
    FtbtnL2Download->setToolTip(realTime ? BalloonHintText(CaricaStringa("Send Page"), inRealTime,
                                                           img16::kHintNotInRealTime)
                                         : BalloonHintText(CaricaStringa("Send Page"),
                                                           CaricaStringa("Send General Options Data to Panel"),
                                                           img16::kHintInfo));
}

// The switch boxes are usable only in Auto mode.
void TFrameOpzioniGeneraliPage::ModeClick()
{
    const bool automatic = FrgbMode[2]->isChecked();
    FchkNight2Day->setEnabled(automatic);
    FchkDay2Night->setEnabled(automatic);
    UpdateDayNight();
}

void TFrameOpzioniGeneraliPage::UpdateDayNight()
{
    // The boxes' own state (automatic mode, box checked), not their effective enabled state:
    // in real time the sheets are disabled around them, which must not hide the bars.
    const bool automatic = FrgbMode[2]->isChecked();
    const bool sunrise = automatic && FchkNight2Day->isChecked();
    const bool sunset = automatic && FchkDay2Night->isChecked();
    FtbSunriseTime->setVisible(sunrise);
    FlblNightToDayTime->setVisible(sunrise);
    FlblNightToDay->setVisible(sunrise);
    FtbSunsetTime->setVisible(sunset);
    FlblDayToNightTime->setVisible(sunset);
    FlblDayToNight->setVisible(sunset);
    FimgSunrise->setVisible(sunrise);
    FimgSunset->setVisible(sunset);
    // The hour labels show while either bar shows.
    for (QLabel *hour : FlblHours)
        hour->setVisible(sunrise || sunset);
    FlblAutoChange->setVisible(sunrise || sunset);
    // The time labels follow the bars' values, even while the bars are hidden.
    FlblNightToDayTime->setText(TimeText(FtbSunriseTime->value()));
    FlblDayToNightTime->setText(TimeText(FtbSunsetTime->value()));
}

// Each reminder's time editor shows only while its box is checked; the status text is "Status"
// when any is checked and "Disabled  Status" when none is.
void TFrameOpzioniGeneraliPage::chkReminderClick()
{
    bool any = false;
    for (size_t n = 0; n < 3; ++n) {
        FdtpReminder[n]->setVisible(FchkReminder[n]->isChecked());
        any = any || FchkReminder[n]->isChecked();
    }
    FimgOn->setVisible(any);
    FimgOff->setVisible(!any);
    FlblReminderStatus->setText(any ? CaricaStringa("Status") : CaricaStringa("Disabled") + QStringLiteral("  ") +
                                                                    CaricaStringa("Status"));
}

// The boxes as loaded get the enablings of the rules below, and none of them changes its
// state: the page stores back what the panel holds. A combination the rules would not let arise
// (a gateway beside a communicator, from a file or a panel) leaves every box of it free, so the
// user can settle it.
void TFrameOpzioniGeneraliPage::CommunicatorEnablings()
{
    const TZRPanel *panel = linkedPanel();
    const bool pstnOn = FchkPSTNEnable->checkState() == Qt::Checked;
    const bool ipOn = FchkIPEnable->checkState() == Qt::Checked;
    FchkPSTNAlarms->setEnabled(pstnOn);
    FchkPSTNFaults->setEnabled(pstnOn);
    FchkIPAlarms->setEnabled(ipOn);
    FchkIPFaults->setEnabled(ipOn);
    const bool pstnOff = FchkPSTNEnable->checkState() == Qt::Unchecked;
    const bool ipOff = FchkIPEnable->checkState() == Qt::Unchecked;
    // A gateway counts as taken when its box is checked or partial and its group is visible; a
    // hidden group never blocks the communicators.
    const bool gateway = FchkGSMEnable->checkState() != Qt::Unchecked && !FgbGSM->isHidden();
    FchkGSMEnable->setEnabled((pstnOff && ipOff) || gateway);
    FlblVLUNote->setEnabled((pstnOff && ipOff) || gateway);
    // A communicator box is enabled when the panel has that communicator and either no gateway is
    // taken or the box is already on; a loaded gateway beside a checked PSTN thus leaves both
    // free.
    FchkPSTNEnable->setEnabled(panel && panel->CommunicatorPSTN() && (!gateway || !pstnOff));
    FchkIPEnable->setEnabled(panel && panel->CommunicatorIP() && (!gateway || !ipOff));
}

// tag 0 PSTN, 1 IP, 2 gateway as the user clicks them.
void TFrameOpzioniGeneraliPage::chkCommunicatorEnableClick(int tag)
{
    const TZRPanel *panel = linkedPanel();
    FchkPSTNAlarms->setEnabled(FchkPSTNEnable->checkState() == Qt::Checked);
    FchkPSTNFaults->setEnabled(FchkPSTNEnable->checkState() == Qt::Checked);
    FchkIPAlarms->setEnabled(FchkIPEnable->checkState() == Qt::Checked);
    FchkIPFaults->setEnabled(FchkIPEnable->checkState() == Qt::Checked);
    // Ticking a communicator checks its alarm and fault boxes, and any other state unchecks them.
    // A partial box is not unchecked, so it still disables and clears the gateway; an unchecked
    // box frees the gateway only when the other communicator is unchecked too.
    auto communicator = [&](QCheckBox *enable, QCheckBox *alarms, QCheckBox *faults, QCheckBox *other) {
        const bool checked = enable->checkState() == Qt::Checked;
        alarms->setChecked(checked);
        faults->setChecked(checked);
        if (enable->checkState() == Qt::Unchecked) {
            const bool free = other->checkState() == Qt::Unchecked;
            FchkGSMEnable->setEnabled(free);
            FlblVLUNote->setEnabled(free);
        } else {
            FchkGSMEnable->setEnabled(false);
            FlblVLUNote->setEnabled(false);
            FchkGSMEnable->setCheckState(Qt::Unchecked);
        }
    };
    switch (tag) {
    case 0:
        communicator(FchkPSTNEnable, FchkPSTNAlarms, FchkPSTNFaults, FchkIPEnable);
        // On a ZR640, turning PSTN fully on shows an information message before a global send is
        // attempted.
        if (panel && panel->PanelType() == Epanel_Type::ptZR640 &&
            FchkPSTNEnable->checkState() == Qt::Checked)
            TranslatedMessageDlg(mtInformation, CaricaStringa("Information"),
                                 CaricaStringa(
                                     "Make sure the PSTN interface is connected to the mainboard before performing a global send."),
                                 mbOK, mbOK, AppLanguage());
        break;
    case 1: communicator(FchkIPEnable, FchkIPAlarms, FchkIPFaults, FchkPSTNEnable); break;
    case 2: {
        // Taking the gateway clears both communicators and disables them; releasing it enables
        // each one the panel has, then the alarm and fault boxes follow their enable boxes.
        const bool taken = FchkGSMEnable->checkState() != Qt::Unchecked && !FgbGSM->isHidden();
        if (taken) {
            FchkPSTNEnable->setCheckState(Qt::Unchecked);
            FchkIPEnable->setCheckState(Qt::Unchecked);
        }
        FchkPSTNEnable->setEnabled(!taken && linkedPanel() && linkedPanel()->CommunicatorPSTN());
        FchkIPEnable->setEnabled(!taken && linkedPanel() && linkedPanel()->CommunicatorIP());
        const bool pstnOn = FchkPSTNEnable->checkState() == Qt::Checked;
        const bool ipOn = FchkIPEnable->checkState() == Qt::Checked;
        FchkPSTNAlarms->setEnabled(pstnOn);
        FchkPSTNFaults->setEnabled(pstnOn);
        FchkIPAlarms->setEnabled(ipOn);
        FchkIPFaults->setEnabled(ipOn);
        break;
    }
    default: break;
    }
}

// The device lists and network options follow the switch; storeList skips a disabled list, so
// switching off keeps the stored presences.
void TFrameOpzioniGeneraliPage::chkNetworkEnableClick()
{
    const bool on = FchkNetworkEnable->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{FclbRepeaters, FclbMfis, FclbSlaves, FchkNetworkCommands,
                                                       FchkNetworkSilenceBuzzer})
        w->setEnabled(on);
}

// The page's host is passed in as its parent.
TFramePageSimple *NewGeneralOptionsPage(TWorkspaceHost *frame)
{
    return new TFrameOpzioniGeneraliPage(frame);
}

} // namespace zrc
