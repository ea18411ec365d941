/*
 * Builds the zone editor's controls and hands all of its logic to a panel-specific manager.
 * TFrameZona lays out the groups, links zones and the panel's PSTN and IP communicator events into
 * the two event frames, and creates the manager on the first link to a ptZR652, ptZR674 or ptZR687
 * panel; its CaricaLingua, DataToForm, FormToData and ComputeVisibility only forward to that
 * manager. The manager fills the controls from every linked zone and then takes a snapshot of what
 * it showed. FormToData writes back only values that are definite and that changed since that
 * snapshot. Click handlers reset dependent controls, and name edits are echoed into the selected
 * rows of the zones page.
 */
#include "pages/loop/zone_editor.h"

#include "pages/loop/zones_page.h"
#include "pages/page_controls.h"
#include "pages/editors/event_frames.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/multi_selection.h"
#include "ui/spin_edit.h"
#include "ui/widget_utils.h"

#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"
#include "family/zr_pstn_communicator.h"

#include "platform/version_number.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace zrc {

using halvec::E_ZoneWalkTestMode_Type;
using halvec::Epanel_Variant;
using halvec::Epresence_Type;

namespace {

// Cap in seconds on the sum of a zone's delay to alarm, the panel's investigation delay and its
// largest alarm delay; see MaxPrealarmDuration_s.
constexpr int kMaxSystemDelay = 600;

// The tristate reset below uses the box itself as its context object, so DetachHandlers, which
// disconnects by the frame as receiver, leaves it in place.
QCheckBox *NewBox(QWidget *parent, const char *name)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // A grey box takes a definite value at the user's first click and keeps it.
    QObject::connect(box, &QCheckBox::clicked, box, [box]() {
        if (box->checkState() != Qt::PartiallyChecked)
            box->setTristate(false);
    });
    return box;
}

// False when the panel reports no main-controller firmware; otherwise a firmware version equal to
// the given one already passes, because compareTo must be >= 0.
bool MainAtLeast(const TZRPanel &panel, const char *version)
{
    const halvec::TMcuFirmware *main = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    return main && main->Version().compareTo(halvec::TVersionNumber(QString::fromLatin1(version))) >= 0;
}

// Whether the panel's walk test can sound the zone's sounders for three seconds.
bool SoundersOnAvailable(const TZRPanel &panel)
{
    switch (panel.PanelVariant()) {
    case Epanel_Variant::pvZR652L:
    case Epanel_Variant::pvZR652H: return MainAtLeast(panel, "1.12.0.0");
    case Epanel_Variant::pvZR674L:
    case Epanel_Variant::pvZR674H:
    case Epanel_Variant::pvZR687L:
    case Epanel_Variant::pvZR687H: return MainAtLeast(panel, "1.0.0.0");
    default: return false;
    }
}

// A null communicator gives false, so a panel without that communicator hides its group.
bool Enabled(const halvec::TPanelCommunicator *comm)
{
    return comm && comm->Presence == Epresence_Type::prtPRESENT_AND_ENABLED;
}

// Collects the linked zones in link order for the per-zone passes of DataToForm and FormToData.
std::vector<TZRZone *> Zones(const TFrameZona &frame)
{
    std::vector<TZRZone *> zones;
    for (int i = 0; i < frame.linkedZonesCount(); ++i)
        zones.push_back(frame.linkedZone(i));
    return zones;
}

// Only a fully checked box counts; the grey mixed state counts as unticked, so a mixed
// delay-to-alarm or walk-test box disables its dependent controls.
bool Ticked(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

} // namespace

// Lays out every control but sets no captions and no handlers; the manager attaches its handlers
// in LinkZone and loads the texts in CaricaLingua.
TFrameZona::TFrameZona(QWidget *parent) : TFrameSelectedObject(parent)
{
    setObjectName(QStringLiteral("FrameZona"));
    QWidget *body = pnlSelObjBody();
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    FgbGeneral = NewNamedControl<QGroupBox>(body, "gbGeneral");
    auto *general = new QGridLayout(FgbGeneral);
    FchkEnabled = NewBox(FgbGeneral, "chkEnabled");
    FlblName = NewNamedControl<QLabel>(FgbGeneral, "lblName");
    FeName = new QLineEdit(FgbGeneral);
    FeName->setObjectName(QStringLiteral("eName"));
    // The label is limited to kNameLength (20) characters while it is typed.
    FeName->setMaxLength(kNameLength);
    TLcdKeyFilter::Install(FeName);
    general->addWidget(FchkEnabled, 0, 0, 1, 2);
    general->addWidget(FlblName, 1, 0);
    general->addWidget(FeName, 1, 1);
    column->addWidget(FgbGeneral);

    FgbOptions = NewNamedControl<QGroupBox>(body, "gbOptions");
    auto *options = new QVBoxLayout(FgbOptions);
    FgbWalkTest = NewNamedControl<QGroupBox>(FgbOptions, "gbWalkTest");
    auto *walk = new QGridLayout(FgbWalkTest);
    FchkWalkTest = NewBox(FgbWalkTest, "chkWalkTest");
    FlblWalkTestMode = NewNamedControl<QLabel>(FgbWalkTest, "lblWalkTestMode");
    FcmbWalkTestMode = new QComboBox(FgbWalkTest);
    FcmbWalkTestMode->setObjectName(QStringLiteral("cmbWalkTestMode"));
    FchkSoundersOn = NewBox(FgbWalkTest, "chkSoundersOn");
    walk->addWidget(FchkWalkTest, 0, 0, 1, 2);
    walk->addWidget(FlblWalkTestMode, 1, 0);
    walk->addWidget(FcmbWalkTestMode, 1, 1);
    walk->addWidget(FchkSoundersOn, 2, 0, 1, 2);
    walk->setColumnStretch(1, 1);
    options->addWidget(FgbWalkTest);

    FgbPrealarm = NewNamedControl<QGroupBox>(FgbOptions, "gbPrealarm");
    auto *prealarm = new QGridLayout(FgbPrealarm);
    FchkPrealarm = NewBox(FgbPrealarm, "chkPrealarm");
    FlblPrealarmDuration = NewNamedControl<QLabel>(FgbPrealarm, "lblPrealarmDuration");
    FsePrealarmDuration = new THspinEdit(FgbPrealarm);
    FsePrealarmDuration->setObjectName(QStringLiteral("sePrealarmDuration"));
    FsePrealarmDuration->SetIncrement(1);
    FsePrealarmDuration->SetFormat(QStringLiteral("0"));
    FsePrealarmDuration->setFixedWidth(70);
    FlblPreADurMu = NewNamedControl<QLabel>(FgbPrealarm, "lblPreADurMu");
    FchkDoubleAlarm = NewBox(FgbPrealarm, "chkDoubleAlarm");
    prealarm->addWidget(FchkPrealarm, 0, 0, 1, 3);
    prealarm->addWidget(FlblPrealarmDuration, 1, 0);
    prealarm->addWidget(FsePrealarmDuration, 1, 1);
    prealarm->addWidget(FlblPreADurMu, 1, 2);
    prealarm->addWidget(FchkDoubleAlarm, 2, 0, 1, 3);
    prealarm->setColumnStretch(2, 1);
    options->addWidget(FgbPrealarm);

    FgbOther = NewNamedControl<QGroupBox>(FgbOptions, "gbOther");
    auto *other = new QVBoxLayout(FgbOther);
    FchkDetectorsWarning = NewBox(FgbOther, "chkDetectorsWarning");
    FchkDriftCompensation = NewBox(FgbOther, "chkDriftCompensation");
    FChkSmokeDelay = NewBox(FgbOther, "ChkSmokeDelay");
    for (QCheckBox *box : {FchkDetectorsWarning, FchkDriftCompensation, FChkSmokeDelay})
        other->addWidget(box);
    options->addWidget(FgbOther);
    column->addWidget(FgbOptions);

    FgbCommunicators = NewNamedControl<QGroupBox>(body, "gbCommunicators");
    auto *communicators = new QVBoxLayout(FgbCommunicators);
    FgbPSTN = NewNamedControl<QGroupBox>(FgbCommunicators, "gbPSTN");
    auto *pstn = new QVBoxLayout(FgbPSTN);
    pstn->setContentsMargins(2, 2, 2, 2);
    FPstnEvent = new TFramePstnEvent(FgbPSTN);
    FPstnEvent->SetParentFrame(this);
    pstn->addWidget(FPstnEvent);
    FgbIP = NewNamedControl<QGroupBox>(FgbCommunicators, "gbIP");
    auto *ip = new QVBoxLayout(FgbIP);
    ip->setContentsMargins(2, 2, 2, 2);
    FIpEvent = new TFrameIpEvent(FgbIP);
    FIpEvent->SetParentFrame(this);
    ip->addWidget(FIpEvent);
    // The GSM group gets no layout and no content, and ComputeVisibility always hides it.
    FgbGSM = NewNamedControl<QGroupBox>(FgbCommunicators, "gbGSM");
    communicators->addWidget(FgbPSTN);
    communicators->addWidget(FgbIP);
    communicators->addWidget(FgbGSM);
    column->addWidget(FgbCommunicators);
    // The trailing stretch keeps the groups packed at the top when the body is taller than they
    // need.
    column->addStretch(1);
}

// Runs before the child widgets are deleted, so the handlers are disconnected while the controls
// still exist; the unique_ptr then deletes the manager.
TFrameZona::~TFrameZona()
{
    if (FTheManager)
        FTheManager->DetachHandlers();
}

// The panel comes from the first zone that is linked while none is known, and later links keep it;
// the manager is created once, and for any other panel type the frame stays without one.
void TFrameZona::LinkZone(TZRZone *zoneToLink)
{
    LinkObject(zoneToLink);
    if (!FThePanel)
        FThePanel = zoneToLink ? zoneToLink->GetPanel() : nullptr;
    FPstnEvent->LinkLangMngr(linkedLang());
    FIpEvent->LinkLangMngr(linkedLang());
    if (FThePanel && zoneToLink) {
        // The PSTN frame is linked only when the panel has a PSTN communicator and the zone has
        // PSTN events; the IP frame follows the same rule.
        if (TZR640Pstn *pstn = FThePanel->CommunicatorPSTN(); pstn && zoneToLink->Pstn_Events()) {
            FPstnEvent->linkPSTN(pstn);
            FPstnEvent->LinkPstnEvent(zoneToLink->Pstn_Events());
        }
        if (TZR640IP *ip = FThePanel->CommunicatorIP(); ip && zoneToLink->IP_Events()) {
            FIpEvent->linkIP(ip);
            FIpEvent->LinkIpEvent(zoneToLink->IP_Events());
        }
    }
    if (!FTheManager && FThePanel) {
        const halvec::Epanel_Type type = FThePanel->PanelType();
        if (type == halvec::Epanel_Type::ptZR652 || type == halvec::Epanel_Type::ptZR674 ||
            type == halvec::Epanel_Type::ptZR687) {
            FTheManager = std::make_unique<TFrameZonaManagerZR652>(this);
            FTheManager->AttachHandlers();
        }
    }
}

// Keeps the panel and the manager even when no zone is left linked.
void TFrameZona::DetachZone(TZRZone *zoneToDetach)
{
    DetachObject(zoneToDetach);
    ComputeVisibility();
}

int TFrameZona::linkedZonesCount() const
{
    return int(linkedObjectsList().size());
}

TZRZone *TFrameZona::linkedZone(int idx) const
{
    const auto &list = linkedObjectsList();
    // A negative or out-of-range index gives null, and so does a linked object that is not a
    // TZRZone.
    return idx >= 0 && idx < int(list.size()) ? dynamic_cast<TZRZone *>(list[size_t(idx)]) : nullptr;
}

// This method and the three after it do nothing when LinkZone created no manager.
void TFrameZona::CaricaLingua()
{
    if (FTheManager)
        FTheManager->CaricaLingua();
}

void TFrameZona::DataToForm()
{
    if (FTheManager)
        FTheManager->DataToForm();
}

void TFrameZona::FormToData()
{
    if (FTheManager)
        FTheManager->FormToData();
}

void TFrameZona::ComputeVisibility()
{
    if (FTheManager)
        FTheManager->ComputeVisibility();
}

TFrameZonaManagerZR652::TFrameZonaManagerZR652(TFrameZona *AGuiToManage)
    : TGuiManager<TFrameZona>(AGuiToManage, "TFrameZonaManagerZR652")
{
}

// Each lambda is connected with the frame as its context, which DetachHandlers relies on when it
// disconnects by sender, signal and receiver.
void TFrameZonaManagerZR652::AttachHandlers()
{
    TFrameZona *gui = TheGui();
    QObject::connect(gui->chkPrealarm(), &QCheckBox::clicked, gui, [this]() { chkPrealarmClick(); });
    QObject::connect(gui->chkWalkTest(), &QCheckBox::clicked, gui, [this]() { chkWalkTestClick(); });
    QObject::connect(gui->eName(), &QLineEdit::textEdited, gui, [this]() { eNameChange(); });
}

void TFrameZonaManagerZR652::DetachHandlers()
{
    TFrameZona *gui = TheGui();
    // A null slot with the frame as receiver removes every connection from this signal to the
    // frame, the lambdas included.
    QObject::disconnect(gui->chkPrealarm(), &QCheckBox::clicked, gui, nullptr);
    QObject::disconnect(gui->chkWalkTest(), &QCheckBox::clicked, gui, nullptr);
    QObject::disconnect(gui->eName(), &QLineEdit::textEdited, gui, nullptr);
}

// Every caption goes through CaricaStringa except the seconds unit, which is fixed text.
void TFrameZonaManagerZR652::CaricaLingua()
{
    TFrameZona *gui = TheGui();
    gui->gbGeneral()->setTitle(CaricaStringa("General"));
    gui->chkEnabled()->setText(CaricaStringa("Enabled"));
    gui->lblName()->setText(CaricaStringa("Label"));
    gui->gbOptions()->setTitle(CaricaStringa("Options"));
    gui->gbWalkTest()->setTitle(CaricaStringa("Walk test"));
    gui->chkWalkTest()->setText(CaricaStringa("Active"));
    gui->lblWalkTestMode()->setText(CaricaStringa("Event fired by") + QStringLiteral(":"));
    gui->chkSoundersOn()->setText(CaricaStringa("Sounders ON (3s)"));
    gui->gbPrealarm()->setTitle(CaricaStringa("Zone Delay to Alarm"));
    gui->chkPrealarm()->setText(CaricaStringa("Delay to Alarm"));
    gui->lblPrealarmDuration()->setText(CaricaStringa("Delay to Alarm duration"));
    gui->lblPreADurMu()->setText(QStringLiteral("[s]"));
    gui->chkDoubleAlarm()->setText(CaricaStringa("Double Knock"));
    gui->gbOther()->setTitle(CaricaStringa("Other"));
    gui->chkDetectorsWarning()->setText(CaricaStringa("Detector warning"));
    gui->chkDriftCompensation()->setText(CaricaStringa("Drift compensation"));
    gui->ChkSmokeDelay()->setText(CaricaStringa("Smoke delay"));
    gui->gbCommunicators()->setTitle(CaricaStringa("Communicators"));
    gui->gbPSTN()->setTitle(CaricaStringa("PSTN"));
    gui->gbIP()->setTitle(CaricaStringa("IP"));
    gui->gbGSM()->setTitle(CaricaStringa("GSM"));
}

// Example: an investigation delay of 180 s and a largest alarm delay of 300 s give 600 − 180 − 300
// = 120 s. A sum above 600 clamps the result to 0, and ComputeEnablings then disables the duration
// spin. A panel without options counts its investigation delay as 0.
int TFrameZonaManagerZR652::MaxPrealarmDuration_s(const TZRPanel &panel)
{
    const TZRPanelOptions *options = panel.Options();
    const int investigation = options ? options->InvestigationDelay : 0;
    return std::max(0, kMaxSystemDelay - investigation - panel.GetMaxAlarmDelayValue_s());
}

// Relinks the language and reloads the texts first, then passes every group to SetControlsVisible
// before the panel-specific hiding below, so that hiding has the final say.
void TFrameZonaManagerZR652::ComputeVisibility()
{
    TFrameZona *gui = TheGui();
    gui->PstnEvent()->LinkLangMngr(gui->linkedLang());
    gui->IpEvent()->LinkLangMngr(gui->linkedLang());
    CaricaLingua();
    for (QWidget *group : std::initializer_list<QWidget *>{gui->gbGeneral(), gui->gbWalkTest(), gui->gbPrealarm(),
                                                           gui->gbOther(), gui->gbOptions(), gui->gbPSTN(),
                                                           gui->gbIP(), gui->gbGSM(), gui->gbCommunicators()})
        SetControlsVisible(group, true);
    const TZRPanel *panel = gui->ThePanel();
    const bool pstn = panel && Enabled(panel->CommunicatorPSTN());
    const bool ip = panel && Enabled(panel->CommunicatorIP());
    gui->gbPSTN()->setVisible(pstn);
    gui->gbIP()->setVisible(ip);
    gui->gbGSM()->setVisible(false);
    // The communicators group shows only when at least one of PSTN and IP is present and enabled.
    gui->gbCommunicators()->setVisible(pstn || ip);
    // isVisibleTo checks visibility relative to the frame, so the sounders option is settled even
    // while the page itself is hidden; a hidden walk-test group leaves it unchanged.
    if (gui->gbWalkTest()->isVisibleTo(gui))
        gui->chkSoundersOn()->setVisible(panel && SoundersOnAvailable(*panel));
    // The event frames compute their own visibility after their groups have been shown or hidden.
    gui->PstnEvent()->ComputeVisibility();
    gui->IpEvent()->ComputeVisibility();
    // The container holds the title and the visible groups; the page's scroll area does the rest.
    gui->pnlContainer()->setMinimumHeight(0);
    gui->pnlContainer()->setMaximumHeight(QWIDGETSIZE_MAX);
}

// A delay to alarm that is fully ticked enables the duration label, unit and double knock; the
// spin also needs a maximum above 0. The walk-test mode and sounders follow the walk-test box. The
// ControlShown guards skip hidden controls.
void TFrameZonaManagerZR652::ComputeEnablings()
{
    TFrameZona *gui = TheGui();
    const bool prealarm = Ticked(gui->chkPrealarm());
    if (ControlShown(gui->chkDoubleAlarm()))
        gui->chkDoubleAlarm()->setEnabled(prealarm);
    gui->lblPrealarmDuration()->setEnabled(prealarm);
    gui->lblPreADurMu()->setEnabled(prealarm);
    if (ControlShown(gui->sePrealarmDuration()))
        gui->sePrealarmDuration()->setEnabled(prealarm && gui->sePrealarmDuration()->MaxValue() > 0);
    const bool walk = Ticked(gui->chkWalkTest());
    gui->cmbWalkTestMode()->setEnabled(walk);
    gui->lblWalkTestMode()->setEnabled(walk);
    if (ControlShown(gui->chkSoundersOn()))
        gui->chkSoundersOn()->setEnabled(walk);
}

// Rebuilds the mode items on every fill, each carrying its enum value as item data; FormToData
// casts that data back to the enum.
void TFrameZonaManagerZR652::DataToForm()
{
    TFrameZona *gui = TheGui();
    QComboBox *mode = gui->cmbWalkTestMode();
    mode->clear();
    mode->addItem(CaricaStringa("Any Device"), int(E_ZoneWalkTestMode_Type::zwtmALL_DEVICES));
    mode->addItem(CaricaStringa("Call Points"), int(E_ZoneWalkTestMode_Type::zwtmCALL_POINTS_ONLY));
    mode->addItem(CaricaStringa("Detectors"), int(E_ZoneWalkTestMode_Type::zwtmALL_EXCEPT_CALL_POINTS));
    mode->setCurrentIndex(0);
    const std::vector<TZRZone *> zones = Zones(*gui);
    // With no zone or no panel the controls keep their previous values, except the mode combo,
    // which was just reset to its first item.
    if (!zones.empty() && gui->ThePanel()) {
        // The limit is recomputed from the panel on every fill, with 0 as the minimum.
        gui->sePrealarmDuration()->SetMaxValue(MaxPrealarmDuration_s(*gui->ThePanel()));
        gui->sePrealarmDuration()->SetMinValue(0);
        // The title names the first zone's id together with the number of linked zones.
        gui->SetTitle(SelectionTitle(CaricaStringa("Zone"), zones.front()->ZoneId(), int(zones.size())));
        ShowCommonCheck(gui->chkEnabled(), zones, [](const TZRZone &z) { return z.enabled(); });
        ShowCommonCheck(gui->chkWalkTest(), zones, [](const TZRZone &z) { return z.WalkTest; });
        ShowCommonCheck(gui->chkSoundersOn(), zones, [](const TZRZone &z) { return z.SoundersOn; });
        ShowCommonCheck(gui->chkPrealarm(), zones, [](const TZRZone &z) { return z.Prealarm; });
        ShowCommonCheck(gui->chkDoubleAlarm(), zones, [](const TZRZone &z) { return z.DoubleKnock; });
        ShowCommonCheck(gui->chkDetectorsWarning(), zones, [](const TZRZone &z) { return z.DetectorWarning; });
        ShowCommonCheck(gui->chkDriftCompensation(), zones, [](const TZRZone &z) { return z.DriftCompensation; });
        ShowCommonCheck(gui->ChkSmokeDelay(), zones, [](const TZRZone &z) { return z.SmokeDelay; });
        ShowCommonCombo(mode, zones, [](const TZRZone &z) { return int(z.WalkTestMode); });
        ShowCommonSpin(gui->sePrealarmDuration(), zones, [](const TZRZone &z) { return z.PrealarmDuration_s; });
        std::vector<QString> names;
        for (const TZRZone *z : zones)
            names.push_back(z->name());
        // Differing names show as the trimmed multiple-sources text, which FormToData and
        // eNameChange recognise and never write to a zone.
        if (ControlShown(gui->eName()))
            gui->eName()->setText(AllEqual(names) ? names.front() : MultipleSourcesText(true).trimmed());
    }
    // Each event frame is filled only when its group is visible within the frame, which matches
    // the communicator checks in ComputeVisibility.
    if (gui->gbPSTN()->isVisibleTo(gui))
        gui->PstnEvent()->DataToForm();
    if (gui->gbIP()->isVisibleTo(gui))
        gui->IpEvent()->DataToForm();
    // Enablings follow the values just shown.
    ComputeEnablings();
    // The snapshot must come last, after every control holds its filled value: FormToData writes
    // only controls that shown.Changed reports, so a control the user did not touch is never
    // written, even when it shows a definite value.
    gui->Shown().Clear();
    for (QWidget *control : std::initializer_list<QWidget *>{
             gui->chkEnabled(), gui->eName(), gui->chkWalkTest(), gui->cmbWalkTestMode(), gui->chkSoundersOn(),
             gui->chkPrealarm(), gui->sePrealarmDuration(), gui->chkDoubleAlarm(), gui->chkDetectorsWarning(),
             gui->chkDriftCompensation(), gui->ChkSmokeDelay()})
        gui->Shown().Take(control);
}

// Name and enabling are handled for every zone, and a change to either marks the zones list for
// refresh. Flags, walk-test mode and duration are written only while the options group is shown,
// and an empty optional skips the write, so a mixed control keeps each zone's own value.
void TFrameZonaManagerZR652::FormToData()
{
    TFrameZona *gui = TheGui();
    const std::vector<TZRZone *> zones = Zones(*gui);
    bool listChanged = false;
    const QString mixed = MultipleSourcesText(true).trimmed();
    const TControlSnapshot &shown = gui->Shown();
    for (TZRZone *z : zones) {
        // Example: three zones named alike, and the user types "Hall"; each zone whose name
        // differs is renamed, and the list is refreshed once after the loop.
        if (ControlShown(gui->eName()) && gui->eName()->isEnabled() && gui->eName()->text() != mixed &&
            shown.Changed(gui->eName()) && z->name() != gui->eName()->text()) {
            z->setName(gui->eName()->text());
            listChanged = true;
        }
        if (const std::optional<bool> on = CheckValue(gui->chkEnabled());
            on && shown.Changed(gui->chkEnabled()) && *on != z->enabled()) {
            z->setEnabled(*on);
            listChanged = true;
        }
        // The name and enabling above are still applied to a zone even when the options group is
        // hidden.
        if (!ControlShown(gui->gbOptions()))
            continue;
        // Pairs each box with the TZone member it writes through a pointer to member. A new flag
        // also needs its own ShowCommonCheck call and an entry in the snapshot list in DataToForm.
        const std::pair<QCheckBox *, bool halvec::TZone::*> flags[] = {
            {gui->chkWalkTest(), &halvec::TZone::WalkTest},
            {gui->chkSoundersOn(), &halvec::TZone::SoundersOn},
            {gui->chkDetectorsWarning(), &halvec::TZone::DetectorWarning},
            {gui->chkPrealarm(), &halvec::TZone::Prealarm},
            {gui->chkDriftCompensation(), &halvec::TZone::DriftCompensation},
            {gui->chkDoubleAlarm(), &halvec::TZone::DoubleKnock},
            {gui->ChkSmokeDelay(), &halvec::TZone::SmokeDelay},
        };
        for (const auto &[box, flag] : flags)
            if (const std::optional<bool> v = CheckValue(box); v && shown.Changed(box))
                z->*flag = *v;
        if (const std::optional<QVariant> m = ComboValue(gui->cmbWalkTestMode());
            m && shown.Changed(gui->cmbWalkTestMode()))
            z->WalkTestMode = static_cast<E_ZoneWalkTestMode_Type>(m->toInt());
        if (const std::optional<double> d = SpinValue(gui->sePrealarmDuration());
            d && shown.Changed(gui->sePrealarmDuration()))
            z->PrealarmDuration_s = static_cast<int32_t>(*d);
    }
    // The event frames write once, after the zone loop, and only while their groups are visible.
    if (gui->gbPSTN()->isVisibleTo(gui))
        gui->PstnEvent()->FormToData();
    if (gui->gbIP()->isVisibleTo(gui))
        gui->IpEvent()->FormToData();
    // Only name or enabling changes set listChanged; other edits leave the zones page list as it
    // is.
    if (listChanged)
        if (auto *page = qobject_cast<TFrameZonePage *>(gui->ParentFrame())) {
            page->AggiornaLista();
            page->update();
        }
}

// Unticking delay to alarm sets the duration to 0 in both the spin and its edit box, and forces
// double knock to a definite unchecked state; nothing is reset while the duration spin is hidden.
void TFrameZonaManagerZR652::chkPrealarmClick()
{
    TFrameZona *gui = TheGui();
    if (ControlShown(gui->sePrealarmDuration()) && !Ticked(gui->chkPrealarm())) {
        gui->sePrealarmDuration()->SetValue(0);
        gui->sePrealarmDuration()->EditBox()->setText(QStringLiteral("0"));
        gui->chkDoubleAlarm()->setTristate(false);
        gui->chkDoubleAlarm()->setCheckState(Qt::Unchecked);
    }
    ComputeEnablings();
}

// Unticking the walk test resets the mode to the first item, "Any Device".
void TFrameZonaManagerZR652::chkWalkTestClick()
{
    TFrameZona *gui = TheGui();
    if (!Ticked(gui->chkWalkTest()))
        gui->cmbWalkTestMode()->setCurrentIndex(0);
    ComputeEnablings();
}

// Replaces the text with its LCD-valid form when the two differ, keeping the cursor where it was,
// and then returns early when there is no page, the grid is shown, there is no panel, or the text
// is the mixed placeholder.
void TFrameZonaManagerZR652::eNameChange()
{
    TFrameZona *gui = TheGui();
    QLineEdit *edit = gui->eName();
    const QString lcd = ValidateLCDString(edit->text());
    if (lcd != edit->text()) {
        const int at = edit->cursorPosition();
        edit->setText(lcd);
        edit->setCursorPosition(at);
    }
    auto *page = qobject_cast<TFrameZonePage *>(gui->ParentFrame());
    const TZRPanel *panel = gui->ThePanel();
    if (!page || page->GridShown() || !panel || lcd == MultipleSourcesText(true).trimmed())
        return;
    // The selected rows of the list show the name as it is typed.
    std::vector<TZonesListModel::SRow> rows = page->ZonesModel()->Rows();
    // Row numbers are padded to the digit count of the panel's zone count. Example: with 128 zones
    // the width is 3, so the fifth row reads "  5 - Hall".
    const int width = int(QString::number(panel->ZONES_NUM()).size());
    const std::vector<bool> &selected = page->IsSelected();
    // Rows and selection flags are matched by index, up to the shorter of the two; only the
    // model's rows change here, and the zones themselves are written in FormToData.
    for (size_t i = 0; i < rows.size() && i < selected.size(); ++i)
        if (selected[i])
            rows[i].text = QString::number(int(i) + 1).rightJustified(width, QLatin1Char(' ')) +
                           QStringLiteral(" - ") + lcd;
    page->ZonesModel()->UpdateRows(rows);
}

} // namespace zrc
