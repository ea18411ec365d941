/*
 * Gives the output-channel editor its behaviour on the ZR652, ZR674 and ZR687 panels. CaricaLingua
 * sets texts and rebuilds the zone list that DataToForm loads into the zone combos;
 * ComputeVisibility shows every group and then hides, per linked channel, what that channel lacks.
 * DataToForm fills each control with the common value of the programmable channels or a mixed
 * state, ComputeEnablings derives what may be edited from the flags, and FormToData writes back
 * only definite values. Click handlers run cascades that clear or set related controls; FLoading
 * mutes them while DataToForm fills, and model access happens under the panel's model mutex.
 */
#include "pages/editors/output_channel_manager.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/multi_selection.h"
#include "ui/spin_edit.h"
#include "ui/widget_utils.h"
#include "pages/editors/editor_form.h"

#include "family/family_settings.h"
#include "family/devices/zr_loop_device.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/link/polling_thread.h"
#include "platform/model/alarm_delay.h"
#include "platform/model/input_channel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>

#include <mutex>

namespace zrc {

using halvec::EOutput_Type;
using halvec::Epanel_Type;
using halvec::EpanelOutput_Type;
using halvec::SDeviceRef;

namespace {

// Index of the warning picture in the shared 20 by 20 image list, shown beside a trigger point
// that has a warning.
constexpr int kImg20Warning = 40;
// Country code compared with the configured one in NetherlandsRule.
constexpr int kNetherlands = 528;
// Channel value that means the whole device; it is the data of the first item of each
// trigger-point channel combo and the channel of a point a channel does not have.
constexpr uint8_t kWholeDevice = SDeviceRef::kNoChannel;

using Row = TFrameCanaleUscita::EMatrixRow;
using Col = TFrameCanaleUscita::EMatrixCol;

// The masks of the channel behind each row; null for a network row the channel lacks.
halvec::TGeneralEventMask *RowMask(TZROutChannel &channel, int row)
{
    // The network row is the only one whose mask may be missing; a row number beyond the four also
    // lands in the default branch.
    switch (row) {
    case TFrameCanaleUscita::mrZone: return &channel.OptionsZone;
    case TFrameCanaleUscita::mrPanel: return &channel.OptionsPanel;
    case TFrameCanaleUscita::mrPoint: return &channel.OptionsPoint;
    default: return channel.OptionsNetwork();
    }
}

// The model field of a bound cell; null for an unbound cell.
bool *CellField(TZROutChannel &channel, int row, int col)
{
    // A row without a mask leaves every cell of that row unbound.
    halvec::TGeneralEventMask *mask = RowMask(channel, row);
    if (!mask)
        return nullptr;
    switch (col) {
    case TFrameCanaleUscita::mcAlarm: return &mask->Alarm;
    case TFrameCanaleUscita::mcPreAlarm: return &mask->Prealarm;
    case TFrameCanaleUscita::mcWarning: return &mask->Warning;
    case TFrameCanaleUscita::mcFault: return &mask->Fault;
    // Double knock and test are bound only on the zone row, where mask is OptionsZone, so both
    // read zone fields; every other cell of those two columns is unbound, and DataToForm and
    // FormToData pass it over.
    case TFrameCanaleUscita::mcDblKnock:
        return row == TFrameCanaleUscita::mrZone ? &channel.OptionsZone.DoubleKnock : nullptr;
    case TFrameCanaleUscita::mcTest: return row == TFrameCanaleUscita::mrZone ? &mask->WalkTest : nullptr;
    default: return nullptr;
    }
}

// Climbs the parents to the nearest TFrameCanaleUscita and passes it with the control to
// editor_form::Shown; a null control, or one outside any editor, gives a null editor.
bool Shown(const QWidget *control)
{
    const QWidget *editor = control ? control->parentWidget() : nullptr;
    while (editor && !qobject_cast<const TFrameCanaleUscita *>(editor))
        editor = editor->parentWidget();
    return editor_form::Shown(control, editor);
}

template <typename Getter>
bool ShowCheckOf(const QWidget *editor, QCheckBox *box, const std::vector<TZROutChannel *> &channels, Getter get)
{
    // One value per channel in the order given, so editor_form::ShowCheck sees every channel's
    // flag; its result is returned unchanged.
    std::vector<bool> values;
    for (TZROutChannel *channel : channels)
        values.push_back(static_cast<bool>(get(*channel)));
    return editor_form::ShowCheck(editor, box, values);
}

// Checked or greyed: a box that may hold the flag for some channel.
bool MaySet(const QCheckBox *box)
{
    return box->checkState() != Qt::Unchecked;
}

// Uncheck and SetChecked drop the tristate mode before setting the state, so a box that showed a
// mixed selection ends with a definite checked or unchecked value.
void Uncheck(QCheckBox *box)
{
    box->setTristate(false);
    box->setCheckState(Qt::Unchecked);
}

void SetChecked(QCheckBox *box, bool value)
{
    box->setTristate(false);
    box->setCheckState(value ? Qt::Checked : Qt::Unchecked);
}

// Only digits and the editing keys reach an address edit.
class TDigitsOnlyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Swallows a key press whose text starts with a printable character that is not a digit:
    // typing a is dropped, typing 5 passes, and keys with no text or a control character, such as
    // the arrows or Backspace, pass as well.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TFrameCanaleUscitaManagerZR652::TFrameCanaleUscitaManagerZR652(TFrameCanaleUscita *frame)
    : TGuiManager<TFrameCanaleUscita>(frame, "TFrameCanaleUscitaManagerZR652")
{
}

// DetachHandlers empties FConnections, so after the frame's destructor has run it this call finds
// nothing left to disconnect.
TFrameCanaleUscitaManagerZR652::~TFrameCanaleUscitaManagerZR652()
{
    DetachHandlers();
    FZoneList.clear();
}

bool TFrameCanaleUscitaManagerZR652::Serves(const TZRPanel &panel)
{
    // The three panel models this manager serves; the frame creates a manager only when this
    // holds.
    const Epanel_Type type = panel.PanelType();
    return type == Epanel_Type::ptZR652 || type == Epanel_Type::ptZR674 || type == Epanel_Type::ptZR687;
}

std::vector<TZROutChannel *> TFrameCanaleUscitaManagerZR652::ProgrammableChannels() const
{
    // Keeps the link order and drops null and non-programmable channels; DataToForm and FormToData
    // work on this list only, while ComputeVisibility and ComputeEnablings look at every linked
    // channel.
    std::vector<TZROutChannel *> channels;
    for (int i = 0; i < TheGui()->linkedOutChannelsCount(); ++i)
        if (TZROutChannel *channel = TheGui()->linkedOutChannel(i); channel && channel->IsProgrammable())
            channels.push_back(channel);
    return channels;
}

SOutputGatePanel TFrameCanaleUscitaManagerZR652::GatePanel() const
{
    const TZRPanel *panel = TheGui()->ThePanel();
    // Without a panel a default-built gate panel is passed on to the visibility rules.
    return panel ? OutputGatePanelOf(*panel) : SOutputGatePanel{};
}

bool TFrameCanaleUscitaManagerZR652::LoopColumnShown() const
{
    // The loop column is judged by its first spin; ComputeVisibility hides the three spins of that
    // column for the same channels, so one stands for all.
    return Shown(TheGui()->Controls().seTpPloop[0]);
}

int TFrameCanaleUscitaManagerZR652::MaxAddressOfLoop(int loopNumber) const
{
    const TZRPanel *panel = TheGui()->ThePanel();
    if (!panel)
        return 0;
    // loopNumber counts from 1, so loop 2 reads raw loop index 1; no panel or no such loop gives a
    // maximum of 0.
    const halvec::TLogicLoop *loop = panel->GetRawLoop(loopNumber - 1);
    return loop ? loop->MAX_DEVICES_NUM() : 0;
}

bool TFrameCanaleUscitaManagerZR652::FirstOutputEnabled() const
{
    const TZRPanel *panel = TheGui()->ThePanel();
    // Read by SetAsNacFireClicked: checking the set-as box copies the enabling of the panel's
    // first output into the Enabled box.
    const TZRPanelOut *first = panel ? panel->Output(0) : nullptr;
    return first && first->Enabled();
}

bool TFrameCanaleUscitaManagerZR652::NetherlandsRule() const
{
    // Holds only when the configured country is the one kNetherlands names and the first linked
    // channel is a panel NAC output on terminal 2; the click cascades then force Silenceable off.
    if (ConfiguredCountryCode() != kNetherlands)
        return false;
    const auto *out = dynamic_cast<const TZRPanelOut *>(TheGui()->linkedOutChannel(0));
    return out && out->PanelOutputType() == EpanelOutput_Type::potNAC && out->OutputTerminal() == 2;
}

void TFrameCanaleUscitaManagerZR652::AttachHandlers()
{
    // Detaching first keeps a repeated call from connecting every handler twice.
    DetachHandlers();
    TFrameCanaleUscita *gui = TheGui();
    const auto &c = gui->Controls();
    // Boxes are connected through clicked, which Qt emits for user clicks and click() but not for
    // setCheckState, so the cascades below change other boxes without starting their handlers. The
    // box is the context object, so the connection ends with it.
    auto on = [this](QCheckBox *box, void (TFrameCanaleUscitaManagerZR652::*handler)()) {
        FConnections.push_back(QObject::connect(box, &QCheckBox::clicked, box, [this, handler]() {
            if (!FLoading)
                (this->*handler)();
        }));
    };
    for (auto &row : c.chkActiveOn)
        for (QCheckBox *box : row)
            on(box, &TFrameCanaleUscitaManagerZR652::MatrixClicked);
    // Use-panel-settings only changes which controls may be edited.
    on(c.chkUsePanelSettings, &TFrameCanaleUscitaManagerZR652::ComputeEnablings);
    on(c.chkActiveOnDisablement, &TFrameCanaleUscitaManagerZR652::ActiveOnDisablementClicked);
    on(c.chkBackupPstn, &TFrameCanaleUscitaManagerZR652::BackupPstnClicked);
    on(c.chkSetAsNacFire, &TFrameCanaleUscitaManagerZR652::SetAsNacFireClicked);
    on(c.chkEnabled, &TFrameCanaleUscitaManagerZR652::EnabledClicked);
    // textEdited fires for typing only, not for the setText calls made by DataToForm and
    // NameEdited.
    FConnections.push_back(QObject::connect(c.eName, &QLineEdit::textEdited, c.eName, [this]() { NameEdited(); }));
    for (int i = 0; i < TFrameCanaleUscita::kTriggerPoints; ++i) {
        // Every way a point changes reaches TriggerPointChanged: the spin's OnChange, typing in
        // either spin's edit box and picking a channel. The flag is true only for the address, the
        // only change that gets the range check.
        FConnections.push_back(QObject::connect(c.seTpPloop[i], &THspinEdit::OnChange, c.seTpPloop[i],
                                                [this, i]() { TriggerPointChanged(i, false); }));
        FConnections.push_back(QObject::connect(c.seTpAddr[i], &THspinEdit::OnChange, c.seTpAddr[i],
                                                [this, i]() { TriggerPointChanged(i, true); }));
        FConnections.push_back(QObject::connect(c.seTpAddr[i]->EditBox(), &QLineEdit::textEdited,
                                                c.seTpAddr[i], [this, i]() { TriggerPointChanged(i, true); }));
        FConnections.push_back(QObject::connect(c.seTpPloop[i]->EditBox(), &QLineEdit::textEdited,
                                                c.seTpPloop[i], [this, i]() { TriggerPointChanged(i, false); }));
        FConnections.push_back(QObject::connect(c.cmbTpChannel[i], &QComboBox::activated, c.cmbTpChannel[i],
                                                [this, i]() { TriggerPointChanged(i, false); }));
        QLineEdit *address = c.seTpAddr[i]->EditBox();
        // The property marks an edit that already has the filter, so attaching again does not
        // stack filters; the filter is parented to the edit and goes with it.
        if (!address->property("zrcDigitsOnly").toBool()) {
            address->installEventFilter(new TDigitsOnlyFilter(address));
            address->setProperty("zrcDigitsOnly", true);
        }
    }
    // The LCD key filter is looked up among the edit's children and installed only when absent.
    if (!c.eName->findChild<TLcdKeyFilter *>())
        TLcdKeyFilter::Install(c.eName);
}

void TFrameCanaleUscitaManagerZR652::DetachHandlers()
{
    for (const QMetaObject::Connection &connection : FConnections)
        QObject::disconnect(connection);
    FConnections.clear();
}

void TFrameCanaleUscitaManagerZR652::CaricaLingua()
{
    const auto &c = TheGui()->Controls();
    c.gbGeneral->setTitle(CaricaStringa("General"));
    c.gbZones->setTitle(CaricaStringa("Zones"));
    c.gbTriggerPoints->setTitle(CaricaStringa("Trigger Points"));
    c.gbOptions->setTitle(CaricaStringa("Options"));
    c.gbPulseOn->setTitle(CaricaStringa("Pulse On"));
    c.gbNotes->setTitle(CaricaStringa("Notes"));
    c.chkEnabled->setText(CaricaStringa("Enabled"));
    c.lblName->setText(CaricaStringa("Label"));
    c.lblTpLoop->setText(CaricaStringa("Logic Loop"));
    c.lblTpAddress->setText(CaricaStringa("Address"));
    c.lblTpChannel->setText(CaricaStringa("Channel"));
    c.lblTpDevice->setText(CaricaStringa("Device"));

    // The set-as text names the terminal of the panel's first output; with no panel or no output
    // it ends in an empty label.
    const TZRPanel *panel = TheGui()->ThePanel();
    const TZRPanelOut *first = panel ? panel->Output(0) : nullptr;
    c.chkSetAsNacFire->setText(CaricaStringa("Set As") + QLatin1Char(' ') + (first ? first->TerminalLabel() : QString()));
    c.chkActiveOnDisablement->setText(CaricaStringa("Active On Disablement"));
    c.chkSilenceable->setText(CaricaStringa("Silenceable"));
    c.chkBackupPstn->setText(CaricaStringa("Backup PSTN line"));
    c.chkMonostable->setText(CaricaStringa("Monostable"));
    c.chkClassChange->setText(CaricaStringa("Timed Warning"));
    c.chkUsePanelSettings->setText(CaricaStringa("As General Options"));
    c.chkPulseDetectorsAlarms->setText(CaricaStringa("Detector Alarm"));
    c.chkPulsePreAlarms->setText(CaricaStringa("Delay to Alarm"));
    c.chkPulseWarnings->setText(CaricaStringa("Warning"));
    c.lblLinkedDelay->setText(CaricaStringa("Linked Delay"));

    c.lblMatrixRow[TFrameCanaleUscita::mrZone]->setText(CaricaStringa("Zone"));
    c.lblMatrixRow[TFrameCanaleUscita::mrPanel]->setText(CaricaStringa("Panel"));
    c.lblMatrixRow[TFrameCanaleUscita::mrPoint]->setText(CaricaStringa("Point"));
    c.lblMatrixRow[TFrameCanaleUscita::mrNetwork]->setText(CaricaStringa("Network"));
    c.lblMatrixCol[TFrameCanaleUscita::mcAlarm]->setText(CaricaStringa("Alarm"));
    c.lblMatrixCol[TFrameCanaleUscita::mcPreAlarm]->setText(CaricaStringa("Delay to Alarm"));
    c.lblMatrixCol[TFrameCanaleUscita::mcWarning]->setText(CaricaStringa("Warning"));
    c.lblMatrixCol[TFrameCanaleUscita::mcFault]->setText(CaricaStringa("Fault"));
    c.lblMatrixCol[TFrameCanaleUscita::mcDblKnock]->setText(CaricaStringa("Double Knock"));
    c.lblMatrixCol[TFrameCanaleUscita::mcTest]->setText(CaricaStringa("Test"));

    // Every loop spin gets the same hint, built around the translated Loop word and reading 1=Loop
    // 1/2/3 and 2=Loop 4/5/6 on two lines.
    const QString loop = CaricaStringa("Loop");
    const QString loopHint = BalloonHintText(QString(),
                                             QStringLiteral("1=") + loop + QStringLiteral(" 1/2/3\n2=") + loop +
                                                 QStringLiteral(" 4/5/6"),
                                             img16::kHintInfo);
    for (THspinEdit *spin : c.seTpPloop)
        spin->setToolTip(loopHint);
    c.lblNotes->setText(QStringLiteral("1. ") + CaricaStringa("This output will be always activated when the detector is in alarm") +
                        QStringLiteral("\n2. ") +
                        CaricaStringa("Remeber to put the total number of used remote leds in the loop page"));

    // Rebuilt from the panel each time with None put first: item i of every zone combo then
    // carries data i, so None stores 0 and the zone the panel lists k-th stores k.
    FZoneList = panel ? panel->CreateZonesList() : QStringList();
    FZoneList.insert(0, CaricaStringa("None"));
}

// A part stays visible only if every linked channel offers it, since each channel can only hide;
// with channels of 3 and 1 trigger points rows 2 and 3 are hidden, and a channel with none hides
// the whole trigger group. Matrix cells depend on the panel type alone.
void TFrameCanaleUscitaManagerZR652::ComputeVisibility()
{
    TFrameCanaleUscita *gui = TheGui();
    const auto &c = gui->Controls();
    // Everything shows first, then each channel hides what it does not offer.
    for (QWidget *group : std::initializer_list<QWidget *>{c.gbGeneral, c.gbZones, c.pnlTriggerPoint[0],
                                                           c.pnlTriggerPoint[1], c.pnlTriggerPoint[2],
                                                           c.gbTriggerPoints, c.GridPanel1, c.GridPanel2,
                                                           c.gbOptions, c.gbNotes, c.gbPulseOn, c.pnlTpLabels})
        SetControlsVisibleDeep(group, true);
    // Texts and the zone list are refreshed on each pass, since both depend on the linked panel.
    CaricaLingua();

    const SOutputGatePanel panel = GatePanel();
    auto hideUnless = [&](QWidget *w, EOutEditorPart part, const SOutputGateChannel &ch) {
        if (!OutEditorPartShown(part, panel, ch))
            w->setVisible(false);
    };
    for (int i = 0; i < gui->linkedOutChannelsCount(); ++i) {
        // i stays below the count, so the channel is never null here.
        const SOutputGateChannel ch = OutputGateChannelOf(*gui->linkedOutChannel(i));
        hideUnless(c.gbGeneral, EOutEditorPart::General, ch);
        hideUnless(c.gbNotes, EOutEditorPart::Notes, ch);
        hideUnless(c.gbPulseOn, EOutEditorPart::PulseOn, ch);
        hideUnless(c.chkEnabled, EOutEditorPart::Enabled, ch);
        hideUnless(c.cmbZone[2], EOutEditorPart::Zone3, ch);
        hideUnless(c.lblZone[2], EOutEditorPart::Zone3, ch);
        hideUnless(c.cmbZone[3], EOutEditorPart::Zone4, ch);
        hideUnless(c.lblZone[3], EOutEditorPart::Zone4, ch);
        hideUnless(c.lblTpLoop, EOutEditorPart::TpLoopColumn, ch);
        hideUnless(c.lblTpChannel, EOutEditorPart::TpChannelColumn, ch);
        for (int t = 0; t < TFrameCanaleUscita::kTriggerPoints; ++t) {
            hideUnless(c.seTpPloop[t], EOutEditorPart::TpLoopColumn, ch);
            hideUnless(c.cmbTpChannel[t], EOutEditorPart::TpChannelColumn, ch);
        }
        hideUnless(c.chkSilenceable, EOutEditorPart::Silenceable, ch);
        hideUnless(c.chkBackupPstn, EOutEditorPart::BackupPstn, ch);
        hideUnless(c.chkActiveOnDisablement, EOutEditorPart::ActiveOnDisablement, ch);
        hideUnless(c.chkMonostable, EOutEditorPart::Monostable, ch);
        hideUnless(c.chkSetAsNacFire, EOutEditorPart::SetAsNacFire, ch);
        hideUnless(c.chkClassChange, EOutEditorPart::TimedWarning, ch);
        hideUnless(c.chkUsePanelSettings, EOutEditorPart::UsePanelSettings, ch);
        // A channel with fewer trigger points than the editor's rows hides the rows it lacks.
        const int points = gui->linkedOutChannel(i)->NumTriggerPoints();
        for (int t = points; t < TFrameCanaleUscita::kTriggerPoints; ++t)
            c.pnlTriggerPoint[t]->setVisible(false);
        if (points == 0)
            c.gbTriggerPoints->setVisible(false);
    }
    // A row title shows only when at least one cell of its row does.
    for (int r = 0; r < TFrameCanaleUscita::mrCount; ++r) {
        bool anyInRow = false;
        for (int col = 0; col < TFrameCanaleUscita::mcCount; ++col) {
            const bool shown = OutMatrixCellShown(static_cast<EOutMatrixRow>(r), static_cast<EOutMatrixCol>(col),
                                                  panel.type);
            c.chkActiveOn[r][col]->setVisible(shown);
            anyInRow = anyInRow || shown;
        }
        c.lblMatrixRow[r]->setVisible(anyInRow);
    }
    // The flags that show close up, two a row.
    if (auto *grid = qobject_cast<QGridLayout *>(c.GridPanel2->layout())) {
        const std::initializer_list<QCheckBox *> flags{c.chkSetAsNacFire, c.chkActiveOnDisablement, c.chkSilenceable,
                                                       c.chkBackupPstn,   c.chkMonostable,          c.chkClassChange,
                                                       c.chkUsePanelSettings};
        for (QCheckBox *box : flags)
            grid->removeWidget(box);
        // Visible flags are re-added in order at cell (n / 2, n % 2): with Silenceable and
        // Monostable hidden, set-as sits at (0,0), active on disablement (0,1), backup (1,0),
        // timed warning (1,1), use-panel-settings (2,0). Hidden ones are parked at row 10, column
        // 0.
        int n = 0;
        for (QCheckBox *box : flags)
            if (!box->isHidden()) {
                grid->addWidget(box, n / 2, n % 2);
                ++n;
            } else {
                grid->addWidget(box, 10, 0);
            }
    }
    // The container height is fixed after the hiding so the page lays out to the groups that
    // remain.
    gui->pnlContainer()->setFixedHeight(gui->NeededHeight());
}

void TFrameCanaleUscitaManagerZR652::DataToForm()
{
    TFrameCanaleUscita *gui = TheGui();
    const auto &c = gui->Controls();
    const TZRPanel *panel = gui->ThePanel();
    // The guard clears FLoading on every way out, including the early return and any exception, so
    // the handlers work again after filling.
    FLoading = true;
    struct SLoadingEnd
    {
        bool &flag;
        ~SLoadingEnd() { flag = false; }
    } loadingEnd{FLoading};

    // 1. Every control back to its empty value.
    for (QComboBox *combo : c.cmbZone) {
        combo->clear();
        // Item data is the position in FZoneList, so CaricaLingua must have built the list before
        // this runs.
        for (int i = 0; i < FZoneList.size(); ++i)
            combo->addItem(FZoneList.at(i), i);
        combo->setCurrentIndex(0);
    }
    // Address spins start with the range of loop 1 and loop spins with 0 to 2; steps 4-5 widen
    // them for values already stored.
    const int firstLoopMax = MaxAddressOfLoop(1);
    for (int t = 0; t < TFrameCanaleUscita::kTriggerPoints; ++t) {
        c.seTpPloop[t]->SetMinValue(0);
        c.seTpPloop[t]->SetMaxValue(2);
        c.seTpPloop[t]->SetValue(0);
        c.seTpPloop[t]->EditBox()->setText(QStringLiteral("0"));
        c.seTpAddr[t]->SetMinValue(0);
        c.seTpAddr[t]->SetMaxValue(firstLoopMax);
        c.seTpAddr[t]->SetValue(0);
        c.seTpAddr[t]->EditBox()->setText(QStringLiteral("0"));
        c.cmbTpChannel[t]->clear();
        // The first channel item stands for the whole device; Channel 1 to 4 carry data 0 to 3.
        c.cmbTpChannel[t]->addItem(CaricaStringa("Whole Device"), int(kWholeDevice));
        for (int n = 1; n <= 4; ++n)
            c.cmbTpChannel[t]->addItem(CaricaStringa("Channel") + QLatin1Char(' ') + QString::number(n), n - 1);
        c.cmbTpChannel[t]->setCurrentIndex(0);
    }
    c.cmbLinkedDelay->clear();
    c.cmbLinkedDelay->addItem(CaricaStringa("None"), 0);
    // Delay n gets data n and the text n-name [value s], so delay 2 named Hall with a value of 30
    // reads 2-Hall [30s]; a delay the panel returns as null is left out, and None keeps data 0.
    if (panel)
        for (int n = 1; n <= panel->NUM_ALARM_DELAYS(); ++n)
            if (const halvec::TAlarmDelay *delay = panel->GetDelay(n - 1))
                c.cmbLinkedDelay->addItem(QString::number(n) + QLatin1Char('-') + delay->name() + QStringLiteral(" [") +
                                              QString::number(delay->DelayValue) + QStringLiteral("s]"),
                                          n);
    c.cmbLinkedDelay->setCurrentIndex(0);

    // 2. Nothing more without a programmable channel.
    const std::vector<TZROutChannel *> channels = ProgrammableChannels();
    // Controls stay at their empty values and the title stays as it was; the trigger-point labels
    // and the enablings are still refreshed.
    if (channels.empty()) {
        for (int t = 0; t < TFrameCanaleUscita::kTriggerPoints; ++t)
            UpdateTriggerPoint(t);
        ComputeEnablings();
        return;
    }

    // 3. The title.
    if (gui->linkedOutChannelsCount() > 1) {
        gui->SetTitle(SelectionTitle(QString(), 0, gui->linkedOutChannelsCount()));
    } else if (const auto *out = dynamic_cast<const TZRPanelOut *>(channels.front())) {
        QString kind;
        switch (out->PanelOutputType()) {
        case EpanelOutput_Type::potNAC: kind = CaricaStringa("Sounder"); break;
        case EpanelOutput_Type::potSOC: kind = QStringLiteral("SOC"); break;
        case EpanelOutput_Type::potOC: kind = QStringLiteral("OC"); break;
        case EpanelOutput_Type::potDRY_RELAY: kind = CaricaStringa("Relay"); break;
        default: kind = QStringLiteral("UNK"); break;
        }
        gui->SetTitle(CaricaStringa("Output") + QLatin1Char(' ') + kind + QStringLiteral(" [") + out->TerminalLabel() +
                      QLatin1Char(']'));
    } else {
        gui->SetTitle(CaricaStringa("Output Channel") + QStringLiteral(" #") +
                      QString::number(channels.front()->Idx() + 1));
    }

    // 4-5. The common value of every field, or the mixed state. The poller changes the
    // enabling of outputs in real time, under the model's lock.
    std::unique_lock<std::mutex> modelLock;
    // The lock is taken only with a panel and is released before the trigger-point refresh and
    // ComputeEnablings.
    if (panel)
        modelLock = std::unique_lock<std::mutex>(panel->ModelMutex());
    ShowCheckOf(TheGui(), c.chkEnabled, channels, [](const TZROutChannel &ch) { return ch.Enabled(); });
    // When ShowText returns true the shown name is passed through ValidateLCDString, the same
    // check NameEdited applies while typing.
    if (editor_form::ShowText(TheGui(), c.eName, CollectValues(channels, [](const TZROutChannel &ch) { return ch.name(); }), true))
        c.eName->setText(ValidateLCDString(c.eName->text()));
    for (int z = 0; z < TFrameCanaleUscita::kZoneCombos; ++z) {
        std::vector<QVariant> values;
        for (TZROutChannel *ch : channels)
            values.push_back(z < ch->NumZones() ? QVariant(int(ch->zones[static_cast<size_t>(z)])) : QVariant());
        editor_form::ShowCombo(TheGui(), c.cmbZone[z], values);
    }
    for (int t = 0; t < TFrameCanaleUscita::kTriggerPoints; ++t) {
        std::vector<double> loops, addresses;
        std::vector<QVariant> chans;
        for (TZROutChannel *ch : channels) {
            const SDeviceRef ref =
                t < ch->NumTriggerPoints() ? ch->triggerDevices[static_cast<size_t>(t)] : SDeviceRef{0, 0, kWholeDevice};
            loops.push_back(ref.logicloopIdx);
            addresses.push_back(ref.Address);
            chans.push_back(int(ref.Channel));
        }
        // The address range follows the point's loop once the loop is known.
        if (AllEqual(loops) && loops.front() > 0)
            c.seTpAddr[t]->SetMaxValue(MaxAddressOfLoop(static_cast<int>(loops.front())));
        if (AllEqual(loops) && loops.front() > c.seTpPloop[t]->MaxValue())
            c.seTpPloop[t]->SetMaxValue(loops.front());
        if (AllEqual(addresses) && addresses.front() > c.seTpAddr[t]->MaxValue())
            c.seTpAddr[t]->SetMaxValue(addresses.front());
        editor_form::ShowSpin(TheGui(), c.seTpPloop[t], loops);
        editor_form::ShowSpin(TheGui(), c.seTpAddr[t], addresses);
        editor_form::ShowCombo(TheGui(), c.cmbTpChannel[t], chans);
    }
    ShowCheckOf(TheGui(), c.chkSilenceable, channels, [](const TZROutChannel &ch) { return ch.Silenceable; });
    ShowCheckOf(TheGui(), c.chkActiveOnDisablement, channels,
                    [](const TZROutChannel &ch) { return ch.ActiveOnDisablement; });
    ShowCheckOf(TheGui(), c.chkBackupPstn, channels, [](const TZROutChannel &ch) {
        const auto *out = dynamic_cast<const TZRPanelOut *>(&ch);
        return out && out->BackupPSTNLine;
    });
    ShowCheckOf(TheGui(), c.chkSetAsNacFire, channels, [](const TZROutChannel &ch) { return ch.SetAsNacFire; });
    ShowCheckOf(TheGui(), c.chkMonostable, channels, [](const TZROutChannel &ch) { return ch.Monostable; });
    ShowCheckOf(TheGui(), c.chkClassChange, channels, [](const TZROutChannel &ch) { return ch.TimedWarning; });
    ShowCheckOf(TheGui(), c.chkUsePanelSettings, channels, [](const TZROutChannel &ch) { return ch.UsePanelSettings; });
    ShowCheckOf(TheGui(), c.chkPulseDetectorsAlarms, channels,
                    [](const TZROutChannel &ch) { return ch.PulseOnDetectorAlarm; });
    ShowCheckOf(TheGui(), c.chkPulsePreAlarms, channels, [](const TZROutChannel &ch) { return ch.PulseOnPrealarm; });
    ShowCheckOf(TheGui(), c.chkPulseWarnings, channels, [](const TZROutChannel &ch) { return ch.PulseOnWarning; });
    for (int r = 0; r < TFrameCanaleUscita::mrCount; ++r)
        for (int col = 0; col < TFrameCanaleUscita::mcCount; ++col) {
            std::vector<bool> values;
            for (TZROutChannel *ch : channels)
                if (const bool *field = CellField(*ch, r, col))
                    values.push_back(*field);
            // A cell bound for no channel is left in the state it already had.
            if (!values.empty())
                editor_form::ShowCheck(TheGui(), c.chkActiveOn[r][col], values);
        }
    {
        std::vector<QVariant> values;
        for (TZROutChannel *ch : channels)
            values.push_back(int(ch->LinkedDelay));
        editor_form::ShowCombo(TheGui(), c.cmbLinkedDelay, values);
    }
    if (modelLock.owns_lock())
        modelLock.unlock();
    for (int t = 0; t < TFrameCanaleUscita::kTriggerPoints; ++t)
        UpdateTriggerPoint(t);

    // 6.
    ComputeEnablings();
}

// Each flag first comes from the model over all linked channels, NAC and use-panel-settings also
// from the loop device behind an output; then each of the four boxes that is shown replaces the
// model value, with checked or greyed both counting as set. NAC, active on disablement and backup
// PSTN together form special, which locks zones, trigger points and matrix.
void TFrameCanaleUscitaManagerZR652::ComputeEnablings()
{
    TFrameCanaleUscita *gui = TheGui();
    const auto &c = gui->Controls();
    const TZRPanel *panel = gui->ThePanel();

    bool nac = false, aod = false, bck = false, oppo = false, ups = false;
    for (int i = 0; i < gui->linkedOutChannelsCount(); ++i) {
        const TZROutChannel *ch = gui->linkedOutChannel(i);
        const TZRLoopDevice *device = DeviceOfOutput(*ch);
        nac = nac || ch->SetAsNacFire || (device && device->SetAsNacFire());
        aod = aod || ch->ActiveOnDisablement;
        if (const auto *out = dynamic_cast<const TZRPanelOut *>(ch))
            bck = bck || out->BackupPSTNLine;
        if (device) {
            oppo = oppo || (OppoModuleDevices().Contains(device->DeviceType()) && device->OppoIf());
            ups = ups || device->UsePanelSettings();
        }
    }
    if (Shown(c.chkUsePanelSettings))
        ups = MaySet(c.chkUsePanelSettings);
    if (Shown(c.chkSetAsNacFire))
        nac = MaySet(c.chkSetAsNacFire);
    if (Shown(c.chkBackupPstn))
        bck = MaySet(c.chkBackupPstn);
    if (Shown(c.chkActiveOnDisablement))
        aod = MaySet(c.chkActiveOnDisablement);
    const bool special = nac || aod || bck;

    // The Enabled box is locked while NAC holds; SetAsNacFireClicked sets it from the first panel
    // output.
    c.chkEnabled->setEnabled(!nac);
    SetControlsEnabledDeep(c.gbZones, !special);
    SetControlsEnabledDeep(c.pnlTpLabels, !oppo);
    for (QWidget *point : c.pnlTriggerPoint)
        SetControlsEnabledDeep(point, !oppo);
    c.gbTriggerPoints->setEnabled(!(special || oppo));
    const bool zr687 = panel && panel->PanelType() == Epanel_Type::ptZR687;
    // On a ZR687 an address can be typed only while its point's loop text is not 0, and not while
    // oppo holds.
    if (zr687)
        for (int t = 0; t < TFrameCanaleUscita::kTriggerPoints; ++t)
            c.seTpAddr[t]->SetEnabledAll(!oppo && c.seTpPloop[t]->EditBox()->text().trimmed().toInt() != 0);

    // cells marks each matrix box that is shown and checked or greyed; anyWarning is true when the
    // warning cell of any row is.
    SOutMatrix cells{};
    for (int r = 0; r < TFrameCanaleUscita::mrCount; ++r)
        for (int col = 0; col < TFrameCanaleUscita::mcCount; ++col)
            cells[r][col] = Shown(c.chkActiveOn[r][col]) && MaySet(c.chkActiveOn[r][col]);
    bool anyWarning = false;
    for (int r = 0; r < TFrameCanaleUscita::mrCount; ++r)
        anyWarning = anyWarning || cells[r][TFrameCanaleUscita::mcWarning];

    // isEnabled is also false when an ancestor is disabled, such as the body turned off at the end
    // of an earlier pass, so the option rules are skipped then.
    if (c.gbOptions->isEnabled()) {
        SetControlsEnabledDeep(c.GridPanel2, !oppo);
        if (c.GridPanel2->isEnabled()) {
            // The three special flags exclude one another: each is editable only while the other
            // two are clear, so a checked NAC box locks active on disablement and backup PSTN.
            // Timed warning needs a warning cell that may be set.
            c.chkSilenceable->setEnabled(Shown(c.chkSilenceable) && !special);
            c.chkActiveOnDisablement->setEnabled(Shown(c.chkActiveOnDisablement) && !(nac || bck));
            c.chkSetAsNacFire->setEnabled(Shown(c.chkSetAsNacFire) && !(aod || bck));
            c.chkBackupPstn->setEnabled(Shown(c.chkBackupPstn) && !(nac || aod));
            c.chkMonostable->setEnabled(Shown(c.chkMonostable) && !nac);
            c.chkClassChange->setEnabled(Shown(c.chkClassChange) && anyWarning);
            c.chkUsePanelSettings->setEnabled(Shown(c.chkUsePanelSettings) && !(nac || aod));
        }
        SetControlsEnabledDeep(c.GridPanel1, !(special || oppo));
        if (Shown(c.gbPulseOn))
            SetControlsEnabledDeep(c.gbPulseOn, !(ups || nac || aod));
        // The delay stays editable only without NAC, with a panel, and when LinkedDelayAllowed
        // accepts the panel type, the set cells and whether the NAC box is shown and may be set.
        const bool delayAllowed =
            !nac && panel && LinkedDelayAllowed(panel->PanelType(), cells, MaySet(c.chkSetAsNacFire) && Shown(c.chkSetAsNacFire));
        c.cmbLinkedDelay->setEnabled(delayAllowed);
        c.lblLinkedDelay->setEnabled(delayAllowed);
    }

    // A panel output is only shown while the panel is in real time.
    const auto *firstOut = dynamic_cast<const TZRPanelOut *>(gui->linkedOutChannel(0));
    // While the poller thread runs, a selection whose first channel is a panel output is made
    // read-only as a whole by disabling the body.
    const bool realTime = panel && panel->RtPollerThread() &&
                          panel->RtPollerThread()->ThreadStatus() == halvec::tsRUNNING;
    gui->pnlSelObjBody()->setEnabled(!(firstOut && realTime));
}

// Writes only to programmable channels and only where an editor_form getter yields a value; an
// empty optional leaves the field as it is. Name and enabling changes mark the list so the host
// refreshes its rows afterwards.
void TFrameCanaleUscitaManagerZR652::FormToData()
{
    TFrameCanaleUscita *gui = TheGui();
    const auto &c = gui->Controls();
    const std::vector<TZROutChannel *> channels = ProgrammableChannels();
    if (channels.empty())
        return;
    bool listChanged = false;
    std::unique_lock<std::mutex> modelLock;
    if (const TZRPanel *panel = gui->ThePanel())
        modelLock = std::unique_lock<std::mutex>(panel->ModelMutex());

    // The name is written only while its edit is shown and enabled; a channel whose name already
    // matches is not touched and does not mark the list.
    if (Shown(c.eName) && c.eName->isEnabled())
        if (const std::optional<QString> name = editor_form::Text(TheGui(), c.eName, true))
            for (TZROutChannel *ch : channels)
                if (ch->name() != *name) {
                    ch->setName(*name);
                    listChanged = true;
                }
    if (const std::optional<bool> enabled = editor_form::Check(TheGui(), c.chkEnabled))
        for (TZROutChannel *ch : channels)
            if (ch->Enabled() != *enabled) {
                ch->SetEnabled(*enabled);
                listChanged = true;
            }
    // A zone is written only to channels that have that many zones.
    for (int z = 0; z < TFrameCanaleUscita::kZoneCombos; ++z)
        if (const std::optional<QVariant> zone = editor_form::Combo(TheGui(), c.cmbZone[z]))
            for (TZROutChannel *ch : channels)
                if (z < ch->NumZones())
                    ch->zones[static_cast<size_t>(z)] = static_cast<uint16_t>(zone->toInt());
    const bool loopShown = LoopColumnShown();
    for (int t = 0; t < TFrameCanaleUscita::kTriggerPoints; ++t) {
        const std::optional<int> address = editor_form::SpinNumber(TheGui(), c.seTpAddr[t]);
        // With the loop column hidden its spin is not read at all.
        const std::optional<int> loop = loopShown ? editor_form::SpinNumber(TheGui(), c.seTpPloop[t]) : std::nullopt;
        const std::optional<QVariant> channel = editor_form::Combo(TheGui(), c.cmbTpChannel[t]);
        for (TZROutChannel *ch : channels) {
            if (t >= ch->NumTriggerPoints())
                continue;
            SDeviceRef &ref = ch->triggerDevices[static_cast<size_t>(t)];
            if (address)
                ref.Address = static_cast<uint16_t>(*address);
            // With the column hidden, address 7 stores loop 1 and the whole device and address 0
            // stores loop 0; a shown channel combo then replaces the channel. With it shown,
            // address, loop and channel are written independently.
            if (loopShown) {
                if (loop)
                    ref.logicloopIdx = static_cast<uint8_t>(*loop);
                if (channel)
                    ref.Channel = static_cast<uint8_t>(channel->toInt());
            } else if (address) {
                // Without the loop column the point lies on the first loop and names the device.
                ref.logicloopIdx = *address != 0 ? 1 : 0;
                ref.Channel = kWholeDevice;
            }
            if (!loopShown && channel && Shown(c.cmbTpChannel[t]))
                ref.Channel = static_cast<uint8_t>(channel->toInt());
        }
    }
    // Flags, matrix and delay are written only while the options group is shown, and the pulse
    // options only while their own group is shown too.
    if (Shown(c.gbOptions)) {
        auto write = [&](QCheckBox *box, auto set) {
            if (const std::optional<bool> value = editor_form::Check(TheGui(), box))
                for (TZROutChannel *ch : channels)
                    set(*ch, *value);
        };
        write(c.chkSilenceable, [](TZROutChannel &ch, bool v) { ch.Silenceable = v; });
        write(c.chkSetAsNacFire, [](TZROutChannel &ch, bool v) { ch.SetAsNacFire = v; });
        write(c.chkActiveOnDisablement, [](TZROutChannel &ch, bool v) { ch.ActiveOnDisablement = v; });
        // Backup PSTN exists only on panel outputs; other channels skip it.
        write(c.chkBackupPstn, [](TZROutChannel &ch, bool v) {
            if (auto *out = dynamic_cast<TZRPanelOut *>(&ch))
                out->BackupPSTNLine = v;
        });
        write(c.chkMonostable, [](TZROutChannel &ch, bool v) { ch.Monostable = v; });
        write(c.chkClassChange, [](TZROutChannel &ch, bool v) { ch.TimedWarning = v; });
        write(c.chkUsePanelSettings, [](TZROutChannel &ch, bool v) { ch.UsePanelSettings = v; });
        if (Shown(c.gbPulseOn)) {
            write(c.chkPulseDetectorsAlarms, [](TZROutChannel &ch, bool v) { ch.PulseOnDetectorAlarm = v; });
            write(c.chkPulsePreAlarms, [](TZROutChannel &ch, bool v) { ch.PulseOnPrealarm = v; });
            write(c.chkPulseWarnings, [](TZROutChannel &ch, bool v) { ch.PulseOnWarning = v; });
        }
        // Cells unbound for a channel, such as double knock on the panel row, are skipped for that
        // channel.
        for (int r = 0; r < TFrameCanaleUscita::mrCount; ++r)
            for (int col = 0; col < TFrameCanaleUscita::mcCount; ++col)
                if (const std::optional<bool> value = editor_form::Check(TheGui(), c.chkActiveOn[r][col]))
                    for (TZROutChannel *ch : channels)
                        if (bool *field = CellField(*ch, r, col))
                            *field = *value;
        if (const std::optional<QVariant> delay = editor_form::Combo(TheGui(), c.cmbLinkedDelay))
            for (TZROutChannel *ch : channels)
                ch->LinkedDelay = delay->toInt();
    }
    if (modelLock.owns_lock())
        modelLock.unlock();
    // The lock is released before the host is called, and only a parent frame that implements
    // IOutputListHost refreshes its list.
    if (listChanged)
        if (auto *host = dynamic_cast<IOutputListHost *>(gui->ParentFrame())) {
            host->AggiornaLista();
            gui->ParentFrame()->update();
        }
}

// Resets zones to their first item, None, and each trigger point to loop 0, address 0 and the
// whole device, then refreshes that point's label and picture.
void TFrameCanaleUscitaManagerZR652::ClearZonesAndTriggerPoints()
{
    const auto &c = TheGui()->Controls();
    for (QComboBox *combo : c.cmbZone)
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    for (int t = 0; t < TFrameCanaleUscita::kTriggerPoints; ++t) {
        // Both spins are blocked while reset, so their OnChange does not re-enter
        // TriggerPointChanged for each write.
        const QSignalBlocker b1(c.seTpPloop[t]), b2(c.seTpAddr[t]);
        c.seTpPloop[t]->SetValue(0);
        c.seTpPloop[t]->EditBox()->setText(QStringLiteral("0"));
        c.seTpAddr[t]->SetValue(0);
        c.seTpAddr[t]->EditBox()->setText(QStringLiteral("0"));
        c.cmbTpChannel[t]->setCurrentIndex(c.cmbTpChannel[t]->count() > 0 ? 0 : -1);
        UpdateTriggerPoint(t);
    }
}

void TFrameCanaleUscitaManagerZR652::ClearMatrix()
{
    // Unchecks every cell, hidden ones included, and puts the delay back on None.
    const auto &c = TheGui()->Controls();
    for (auto &row : c.chkActiveOn)
        for (QCheckBox *box : row)
            Uncheck(box);
    c.cmbLinkedDelay->setCurrentIndex(c.cmbLinkedDelay->count() > 0 ? 0 : -1);
}

void TFrameCanaleUscitaManagerZR652::MatrixClicked()
{
    const auto &c = TheGui()->Controls();
    // After recomputing, a delay that is no longer allowed falls back to None, and a shown timed
    // warning left without a warning cell is unchecked.
    ComputeEnablings();
    if (!c.cmbLinkedDelay->isEnabled())
        c.cmbLinkedDelay->setCurrentIndex(c.cmbLinkedDelay->count() > 0 ? 0 : -1);
    if (Shown(c.chkClassChange) && !c.chkClassChange->isEnabled())
        Uncheck(c.chkClassChange);
}

void TFrameCanaleUscitaManagerZR652::ActiveOnDisablementClicked()
{
    const auto &c = TheGui()->Controls();
    // A greyed box counts as not checked here. Checking clears zones, points and matrix and
    // unchecks the three flags it excludes; Silenceable becomes the opposite of the new state, so
    // checking turns it off and unchecking on, except that NetherlandsRule keeps it off.
    const bool checked = c.chkActiveOnDisablement->checkState() == Qt::Checked;
    if (checked) {
        ClearZonesAndTriggerPoints();
        ClearMatrix();
        Uncheck(c.chkSetAsNacFire);
        Uncheck(c.chkBackupPstn);
        Uncheck(c.chkUsePanelSettings);
    }
    SetChecked(c.chkSilenceable, NetherlandsRule() ? false : !checked);
    ComputeEnablings();
}

void TFrameCanaleUscitaManagerZR652::BackupPstnClicked()
{
    const auto &c = TheGui()->Controls();
    // Zones, points and matrix are cleared on either state; Silenceable is on only while backup
    // PSTN is not checked.
    ClearZonesAndTriggerPoints();
    ClearMatrix();
    SetChecked(c.chkSilenceable, c.chkBackupPstn->checkState() != Qt::Checked);
    Uncheck(c.chkActiveOnDisablement);
    ComputeEnablings();
}

void TFrameCanaleUscitaManagerZR652::SetAsNacFireClicked()
{
    const auto &c = TheGui()->Controls();
    const bool nac = c.chkSetAsNacFire->checkState() == Qt::Checked;
    // Checking copies the first panel output's enabling into Enabled, unchecking sets it; after
    // the matrix is cleared, the panel-alarm cell and the network-alarm cell when shown follow the
    // new state, and Silenceable is on unless NetherlandsRule holds.
    SetChecked(c.chkEnabled, nac ? FirstOutputEnabled() : true);
    ClearZonesAndTriggerPoints();
    ClearMatrix();
    if (Shown(c.chkActiveOn[TFrameCanaleUscita::mrNetwork][TFrameCanaleUscita::mcAlarm]))
        SetChecked(c.chkActiveOn[TFrameCanaleUscita::mrNetwork][TFrameCanaleUscita::mcAlarm], nac);
    SetChecked(c.chkActiveOn[TFrameCanaleUscita::mrPanel][TFrameCanaleUscita::mcAlarm], nac);
    SetChecked(c.chkSilenceable, !NetherlandsRule());
    Uncheck(c.chkActiveOnDisablement);
    Uncheck(c.chkBackupPstn);
    Uncheck(c.chkMonostable);
    Uncheck(c.chkUsePanelSettings);
    ComputeEnablings();
}

void TFrameCanaleUscitaManagerZR652::EnabledClicked()
{
    // Tells the host the new enabling for its selected rows; a greyed box sends false.
    if (auto *host = dynamic_cast<IOutputListHost *>(TheGui()->ParentFrame()))
        host->AggiornaAbilitazioneInUsciteSelezionate(TheGui()->Controls().chkEnabled->checkState() == Qt::Checked);
}

void TFrameCanaleUscitaManagerZR652::NameEdited()
{
    QLineEdit *edit = TheGui()->Controls().eName;
    // Fixes the typed text in place and keeps the cursor. The mixed-selection text is not sent to
    // the host, so the rows keep their own names.
    const QString validated = ValidateLCDString(edit->text());
    if (validated != edit->text()) {
        const int cursor = edit->cursorPosition();
        edit->setText(validated);
        edit->setCursorPosition(cursor);
    }
    if (validated == MultipleSourcesText(true))
        return;
    if (auto *host = dynamic_cast<IOutputListHost *>(TheGui()->ParentFrame()))
        host->AggiornaNomeInUsciteSelezionate(validated);
}

void TFrameCanaleUscitaManagerZR652::TriggerPointChanged(int point, bool addressChanged)
{
    // Spin changes made while DataToForm fills do not count as edits.
    if (FLoading)
        return;
    const auto &c = TheGui()->Controls();
    const TZRPanel *panel = TheGui()->ThePanel();
    if (panel && panel->PanelType() == Epanel_Type::ptZR687)
        c.seTpAddr[point]->SetEnabledAll(c.seTpPloop[point]->EditBox()->text().trimmed().toInt() != 0);
    if (addressChanged) {
        // The loop comes from the loop spin when its column shows, else 1; loop 0 is measured as
        // loop 1.
        const int loop = LoopColumnShown() ? c.seTpPloop[point]->EditBox()->text().trimmed().toInt() : 1;
        const int max = MaxAddressOfLoop(loop == 0 ? 1 : loop);
        bool ok = false;
        const int typed = c.seTpAddr[point]->EditBox()->text().toInt(&ok);
        // A number above the loop's range beeps and is clamped, so with a maximum of 99 typing 150
        // leaves 99; otherwise the spin value follows the typed number. Signals are blocked so
        // these writes do not re-enter this handler.
        if (ok && typed > max) {
            QApplication::beep();
            const QSignalBlocker block(c.seTpAddr[point]);
            c.seTpAddr[point]->SetValue(max);
            c.seTpAddr[point]->EditBox()->setText(QString::number(max));
        } else if (ok && typed != static_cast<int>(c.seTpAddr[point]->Value())) {
            const QSignalBlocker block(c.seTpAddr[point]);
            c.seTpAddr[point]->SetValue(typed);
        }
    }
    UpdateTriggerPoint(point);
}

TFrameCanaleUscitaManagerZR652::STriggerPointCheck TFrameCanaleUscitaManagerZR652::CheckTriggerPoint(int point) const
{
    const auto &c = TheGui()->Controls();
    const TZRPanel *panel = TheGui()->ThePanel();
    // Starts as Not set, without warning and not valid. The loop comes from the loop spin, or is 1
    // for a non-zero address when that column is hidden; the channel comes from a shown combo, or
    // is the whole device. No panel or an out-of-range loop or address stays Not set.
    STriggerPointCheck check;
    check.deviceText = CaricaStringa("Not set");
    const QString addressText = c.seTpAddr[point]->EditBox()->text().trimmed();
    const int address = addressText.toInt();
    int loop = 0;
    if (LoopColumnShown())
        loop = c.seTpPloop[point]->EditBox()->text().trimmed().toInt();
    else if (address > 0)
        loop = 1;
    const int channel = Shown(c.cmbTpChannel[point]) && c.cmbTpChannel[point]->currentIndex() >= 0
                            ? c.cmbTpChannel[point]->currentData().toInt()
                            : int(kWholeDevice);
    if (!panel || loop <= 0 || loop > panel->LOGICAL_LOOPS_NUM() || address <= 0 || address > MaxAddressOfLoop(loop))
        return check;
    const halvec::TLogicLoop *logicLoop = panel->GetRawLoop(loop - 1);
    const auto *device = logicLoop ? dynamic_cast<const TZRLoopDevice *>(logicLoop->GetRawDevice(address - 1)) : nullptr;
    // An address with no device is a warning and not valid.
    if (!device) {
        check.deviceText = CaricaStringa("No Device");
        check.hint = CaricaStringa("Selected address is empty");
        check.warning = true;
        return check;
    }
    check.deviceText = TZRLoopDevice::GetDeviceTypeString(device->DeviceType()) + QLatin1Char(' ');
    // A device with no activation points is valid but still carries a warning.
    if (device->NumActivationPoints() == 0) {
        check.hint = CaricaStringa("Selected trigger point gets active only for faults");
        check.warning = true;
        check.valid = true;
        return check;
    }
    // A single channel adds In and its number from 1, so data 0 reads In1; it is valid only when
    // that input exists, is programmable and the device is not a detector.
    if (channel != kWholeDevice) {
        check.deviceText += CaricaStringa("In") + QString::number(channel + 1);
        const halvec::TInputChannel *input = device->InputChannel(channel);
        if (input && input->IsProgrammable() && device->DeviceFamily() != halvec::ELoopDeviceFamily_Type::dfDETECTOR) {
            check.valid = true;
        } else {
            check.hint = CaricaStringa("Selected Channel does not exist or is not programmable");
            check.warning = true;
        }
        return check;
    }
    check.valid = true;
    return check;
}

void TFrameCanaleUscitaManagerZR652::UpdateTriggerPoint(int point)
{
    const auto &c = TheGui()->Controls();
    // A warning shows the warning picture; otherwise the device is looked up again the same way
    // and its picture, scaled to 20 by 20, is shown, or the box is cleared when there is none.
    const STriggerPointCheck check = CheckTriggerPoint(point);
    c.lblTpDeviceOf[point]->setText(check.deviceText);
    QLabel *box = c.pbxTP[point];
    box->setToolTip(check.hint.isEmpty() ? QString() : BalloonHintText(QString(), check.hint, img16::kHintInfo));
    const TguiShared &shared = TguiShared::Instance();
    if (check.warning) {
        box->setPixmap(shared.img20x20.Pixmap(kImg20Warning));
        return;
    }
    const TZRPanel *panel = TheGui()->ThePanel();
    const int address = c.seTpAddr[point]->EditBox()->text().trimmed().toInt();
    int loop = LoopColumnShown() ? c.seTpPloop[point]->EditBox()->text().trimmed().toInt() : (address > 0 ? 1 : 0);
    const halvec::TLogicLoop *logicLoop = panel && loop > 0 ? panel->GetRawLoop(loop - 1) : nullptr;
    const auto *device =
        logicLoop && address > 0 ? dynamic_cast<const TZRLoopDevice *>(logicLoop->GetRawDevice(address - 1)) : nullptr;
    if (!device) {
        box->clear();
        return;
    }
    const QPixmap picture =
        shared.img250x250.Pixmap(shared.Get250x250DeviceImageIdx(device->DeviceType(), device->Subtype()));
    box->setPixmap(picture.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace zrc
