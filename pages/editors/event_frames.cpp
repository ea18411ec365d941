/*
 * Builds and drives the event editor frames for PSTN and IP communicator events over a
 * multi-selection. Each frame builds its widgets in its constructor, but labels, visibility,
 * filling and reading all go through a manager that linkPSTN or linkIP creates once, and only when
 * the owning panel is one of three managed types; without one those calls do nothing. DataToForm
 * shows the events' shared values, greys boxes where they differ, then records each control's
 * state in a TControlSnapshot. FormToData writes a control into every event only when its value is
 * definite and differs from that record, so untouched mixed fields keep each event's own value.
 */
#include "pages/editors/event_frames.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/multi_selection.h"
#include "ui/spin_edit.h"
#include "ui/widget_utils.h"

#include "family/owner_chain.h"
#include "family/zr_comm_event.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zrc {

using halvec::TGeneralEventMask;

namespace {

bool ManagedPanel(const TZRPanel *panel)
{
    // An object with no panel among its owners gives null here, so its frame gets no manager.
    if (!panel)
        return false;
    const halvec::Epanel_Type type = panel->PanelType();
    return type == halvec::Epanel_Type::ptZR652 || type == halvec::Epanel_Type::ptZR674 ||
           type == halvec::Epanel_Type::ptZR687;
}

TZRPanel *PanelOf(halvec::TNamed *object)
{
    // The walk starts at the object itself, so a panel passed in is returned as is.
    for (halvec::TNamed *owner = object; owner; owner = OwnerOf(owner))
        if (auto *panel = dynamic_cast<TZRPanel *>(owner))
            return panel;
    return nullptr;
}

QCheckBox *NewBox(QWidget *parent, const QString &name)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(name);
    // A grey box takes a definite value at the user's first click and keeps it.
    QObject::connect(box, &QCheckBox::clicked, box, [box]() {
        // Qt has already cycled the state when clicked fires; a grey box goes to Checked, tristate
        // is then dropped, and later clicks no longer reach the grey state.
        if (box->checkState() != Qt::PartiallyChecked)
            box->setTristate(false);
    });
    return box;
}

QLabel *NewMark(QWidget *parent, const char *name)
{
    auto *mark = new QLabel(parent);
    mark->setObjectName(QString::fromLatin1(name));
    // Sized to the 11x11 image that PaintMarks puts into it.
    mark->setFixedSize(11, 11);
    return mark;
}

// The triggers group: one row per box, the warning mark after its box.
void BuildTriggers(QWidget *parent, SEventTriggerBoxes &t)
{
    t.gbTriggers = new QGroupBox(parent);
    t.gbTriggers->setObjectName(QStringLiteral("gbTriggers"));
    auto *grid = new QGridLayout(t.gbTriggers);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    t.chkAlarm = NewBox(t.gbTriggers, QStringLiteral("chkAlarm"));
    t.chkPreAlarm = NewBox(t.gbTriggers, QStringLiteral("chkPreAlarm"));
    t.chkWarning = NewBox(t.gbTriggers, QStringLiteral("chkWarning"));
    t.chkFault = NewBox(t.gbTriggers, QStringLiteral("chkFault"));
    t.chkTest = NewBox(t.gbTriggers, QStringLiteral("chkTest"));
    t.pbxWrnAlm = NewMark(t.gbTriggers, "pbxWrnAlm");
    t.pbxWrnPreAlm = NewMark(t.gbTriggers, "pbxWrnPreAlm");
    t.pbxWrnFault = NewMark(t.gbTriggers, "pbxWrnFault");
    // Warning and Test have no mark; marks sit in column 1, and the stretch on column 2 keeps
    // boxes and marks packed to the left.
    const std::pair<QCheckBox *, QLabel *> rows[] = {{t.chkAlarm, t.pbxWrnAlm},
                                                      {t.chkPreAlarm, t.pbxWrnPreAlm},
                                                      {t.chkWarning, nullptr},
                                                      {t.chkFault, t.pbxWrnFault},
                                                      {t.chkTest, nullptr}};
    int row = 0;
    for (const auto &[box, mark] : rows) {
        grid->addWidget(box, row, 0);
        if (mark)
            grid->addWidget(mark, row, 1);
        ++row;
    }
    grid->setColumnStretch(2, 1);
}

void TriggersLanguage(const SEventTriggerBoxes &t)
{
    t.gbTriggers->setTitle(CaricaStringa("Triggers"));
    t.chkAlarm->setText(CaricaStringa("Alarm"));
    t.chkPreAlarm->setText(CaricaStringa("Delay to Alarm"));
    t.chkWarning->setText(CaricaStringa("Warning"));
    t.chkFault->setText(CaricaStringa("Fault"));
    t.chkTest->setText(CaricaStringa("Test"));
}

// Pairs a box member of SEventTriggerBoxes with the flag it edits, so filling, reading and
// snapshotting walk one table instead of five hand-written cases.
struct STriggerField
{
    QCheckBox *SEventTriggerBoxes::*box;
    bool TGeneralEventMask::*flag;
};

// The Test box edits the WalkTest flag.
constexpr STriggerField kTriggerFields[] = {
    {&SEventTriggerBoxes::chkAlarm, &TGeneralEventMask::Alarm},
    {&SEventTriggerBoxes::chkPreAlarm, &TGeneralEventMask::Prealarm},
    {&SEventTriggerBoxes::chkWarning, &TGeneralEventMask::Warning},
    {&SEventTriggerBoxes::chkFault, &TGeneralEventMask::Fault},
    {&SEventTriggerBoxes::chkTest, &TGeneralEventMask::WalkTest},
};

bool Shown(const QWidget *w)
{
    return ControlShown(w);
}

// One pass of a multi-selection over a box: the first event's value while every event agrees,
// grey from the first that differs. A grey box stays grey.
void ShowBoxPass(QCheckBox *box, bool value, bool first)
{
    if (!Shown(box) || box->checkState() == Qt::PartiallyChecked)
        return;
    // Example with Alarm over three events true, false, true: the first pass sets Checked, the
    // second differs and sets grey, the third returns early, so the box stays grey.
    if (value == first) {
        box->setTristate(false);
        box->setCheckState(first ? Qt::Checked : Qt::Unchecked);
    } else {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    }
}

template <typename Event>
void TriggersToForm(const SEventTriggerBoxes &t, const std::vector<Event *> &events)
{
    // A hidden triggers group keeps whatever state it had.
    if (!Shown(t.gbTriggers) || events.empty())
        return;
    // A new pass starts from definite boxes; the events then decide which turn grey.
    for (const STriggerField &f : kTriggerFields) {
        (t.*f.box)->setTristate(false);
        (t.*f.box)->setCheckState(Qt::Unchecked);
    }
    // The first event is compared with itself too, which gives every box its definite value before
    // any difference can turn it grey.
    const TGeneralEventMask &first = events.front()->Trigger_Mask.General;
    for (Event *e : events)
        for (const STriggerField &f : kTriggerFields)
            ShowBoxPass(t.*f.box, e->Trigger_Mask.General.*f.flag, first.*f.flag);
}

template <typename Event>
void TriggersToData(const SEventTriggerBoxes &t, const TControlSnapshot &shown, const std::vector<Event *> &events)
{
    if (!Shown(t.gbTriggers))
        return;
    // Changed is true for a box never taken into the snapshot, so such a box is written whenever
    // it holds a definite value.
    for (Event *e : events)
        for (const STriggerField &f : kTriggerFields)
            if (const std::optional<bool> v = CheckValue(t.*f.box); v && shown.Changed(t.*f.box))
                e->Trigger_Mask.General.*f.flag = *v;
}

void TakeTriggers(const SEventTriggerBoxes &t, TControlSnapshot &shown)
{
    // Called after the boxes are filled, so the snapshot holds what the user was shown.
    for (const STriggerField &f : kTriggerFields)
        shown.Take(t.*f.box);
}

bool Ticked(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

// The marks: shown while the box is not clear and the communicator keeps that class off.
void PaintMarks(const SEventTriggerBoxes &t, const halvec::TPanelCommunicator *comm)
{
    const QPixmap mark = TguiShared::Instance().img11x11.Pixmap(img11::kMark);
    const auto show = [&](QLabel *label, const QCheckBox *box, bool enabledClass) {
        // A grey box counts as not clear and can show a mark; with no communicator no mark is
        // shown. Example: Fault ticked while FaultEventsEnabled is false shows the fault mark.
        const bool on = comm && box->checkState() != Qt::Unchecked && !enabledClass;
        label->setPixmap(on ? mark : QPixmap());
        label->setProperty("markShown", on);
    };
    show(t.pbxWrnAlm, t.chkAlarm, comm && comm->AlarmEventsEnabled);
    show(t.pbxWrnPreAlm, t.chkPreAlarm, comm && comm->AlarmEventsEnabled);
    show(t.pbxWrnFault, t.chkFault, comm && comm->FaultEventsEnabled);
}

// No title bar; the container is as high as the groups its layout holds.
void FitContainer(TFrameSelectedObject *frame)
{
    // The title area is collapsed and hidden, and the container's height limits are lifted so the
    // layout alone sets it.
    frame->pnlSelObjName()->setFixedHeight(0);
    frame->pnlSelObjName()->hide();
    frame->pnlContainer()->setMinimumHeight(0);
    frame->pnlContainer()->setMaximumHeight(QWIDGETSIZE_MAX);
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

template <typename Event>
std::vector<Event *> LinkedEvents(const TFrameSelectedObject &frame)
{
    std::vector<Event *> events;
    // Objects of another type are skipped, so the result can be shorter than linkedEventsCount.
    for (halvec::TNamed *object : frame.linkedObjectsList())
        if (auto *e = dynamic_cast<Event *>(object))
            events.push_back(e);
    return events;
}

} // namespace

void TControlSnapshot::Take(QWidget *control)
{
    // Taking a control again replaces its earlier state.
    FShown[control] = StateOf(control);
}

bool TControlSnapshot::Changed(const QWidget *control) const
{
    const auto it = FShown.find(control);
    // A control with no recorded state counts as changed.
    return it == FShown.end() || it->second != StateOf(control);
}

QVariant TControlSnapshot::StateOf(const QWidget *control)
{
    // Check boxes compare by check state, combos by index, line and spin edits by text; any other
    // widget gives an invalid QVariant, so once taken it never reads as changed.
    if (const auto *box = qobject_cast<const QCheckBox *>(control))
        return int(box->checkState());
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentIndex();
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *spin = qobject_cast<const THspinEdit *>(control))
        return spin->EditBox()->text();
    return {};
}

QString VoiceMessageItemText(int number, const QString &name)
{
    // Example: number 8 and name "Door" give "[008] Door"; the width of three is a minimum, so
    // 1234 stays "[1234]".
    return QStringLiteral("[") + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')) + QStringLiteral("] ") +
           name;
}

// ---- PSTN frame ----

TFramePstnEvent::TFramePstnEvent(QWidget *parent) : TFrameSelectedObject(parent)
{
    setObjectName(QStringLiteral("FramePstnEvent"));
    QWidget *body = pnlSelObjBody();
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Triggers above the reaction, so the frame fits the narrow editor column of a page.
    auto *top = new QVBoxLayout;
    BuildTriggers(body, FTriggers);
    top->addWidget(FTriggers.gbTriggers);

    FgbReaction = new QGroupBox(body);
    FgbReaction->setObjectName(QStringLiteral("gbReaction"));
    auto *reaction = new QVBoxLayout(FgbReaction);
    reaction->setContentsMargins(6, 4, 6, 4);
    auto *messageRow = new QHBoxLayout;
    FlblMessage = new QLabel(FgbReaction);
    FlblMessage->setObjectName(QStringLiteral("lblMessage"));
    FcmbMessage = new QComboBox(FgbReaction);
    FcmbMessage->setObjectName(QStringLiteral("cmbMessage"));
    FcmbMessage->setMinimumContentsLength(18);
    messageRow->addWidget(FlblMessage);
    messageRow->addWidget(FcmbMessage, 1);
    reaction->addLayout(messageRow);

    // Each group makes columns*4 boxes numbered from first and files box number n at FNumbers
    // index n-1; alarm holds 1 to 8, fault 9 to 16, generic 17 to 32.
    const auto numberGroup = [&](const char *name, int first, int columns) {
        auto *group = new QGroupBox(FgbReaction);
        group->setObjectName(QString::fromLatin1(name));
        auto *grid = new QGridLayout(group);
        grid->setContentsMargins(4, 2, 4, 2);
        grid->setVerticalSpacing(2);
        // Columns of four, numbered down each column.
        for (int i = 0; i < columns * 4; ++i) {
            QCheckBox *box = NewBox(group, QStringLiteral("chk%1").arg(first + i));
            FNumbers[size_t(first + i - 1)] = box;
            // Example: the sixth box of a group (i = 5) lands in row 1, column 1.
            grid->addWidget(box, i % 4, i / 4);
        }
        return group;
    };
    auto *numbers = new QHBoxLayout;
    FgbAlarmNumbers = numberGroup("gbAlarmNumbers", 1, 2);
    FgbFaultNumbers = numberGroup("gbFaultNumbers", 9, 2);
    numbers->addWidget(FgbAlarmNumbers);
    numbers->addWidget(FgbFaultNumbers);
    reaction->addLayout(numbers);
    FgbGenericNumbers = numberGroup("gbGenericNumbers", 17, 4);
    reaction->addWidget(FgbGenericNumbers);
    top->addWidget(FgbReaction);
    column->addLayout(top);
}

TFramePstnEvent::~TFramePstnEvent()
{
    // The trigger connections call into the manager, so they are cut before the manager goes away
    // with the frame.
    if (FTheManager)
        FTheManager->DetachHandlers();
    FlinkedPSTN = nullptr;
    FLinkedPanel = nullptr;
}

void TFramePstnEvent::linkPSTN(TZR640Pstn *pstn)
{
    // Only the first link counts; a later call, even with another communicator, is ignored.
    if (FlinkedPSTN)
        return;
    FlinkedPSTN = pstn;
    FLinkedPanel = PanelOf(pstn);
    // The manager, and with it all behaviour of the frame, exists only for a managed panel.
    if (!FTheManager && ManagedPanel(FLinkedPanel)) {
        FTheManager = std::make_unique<TFramePstnEventManagerZR652>(this);
        FTheManager->AttachHandlers();
    }
}

void TFramePstnEvent::LinkPstnEvent(TZR640PSTN_Event *event)
{
    // Visibility runs after linking so the manager shows the groups and loads their labels.
    LinkObject(event);
    ComputeVisibility();
}

TZR640PSTN_Event *TFramePstnEvent::linkedEvent(int idx) const
{
    const auto &list = linkedObjectsList();
    // An index out of range or an object of another type gives null.
    return idx >= 0 && idx < int(list.size()) ? dynamic_cast<TZR640PSTN_Event *>(list[size_t(idx)]) : nullptr;
}

int TFramePstnEvent::linkedEventsCount() const
{
    return int(linkedObjectsList().size());
}

QCheckBox *TFramePstnEvent::NumberBox(int n) const
{
    // Numbers are 1-based; anything outside 1..kNumbers gives null.
    return n >= 1 && n <= kNumbers ? FNumbers[size_t(n - 1)] : nullptr;
}

void TFramePstnEvent::CaricaLingua()
{
    if (FTheManager)
        FTheManager->CaricaLingua();
}

void TFramePstnEvent::DataToForm()
{
    if (FTheManager)
        FTheManager->DataToForm();
}

void TFramePstnEvent::FormToData()
{
    if (FTheManager)
        FTheManager->FormToData();
}

void TFramePstnEvent::ComputeVisibility()
{
    if (FTheManager)
        FTheManager->ComputeVisibility();
}

TFramePstnEventManagerZR652::TFramePstnEventManagerZR652(TFramePstnEvent *AGuiToManage)
    : TGuiManager<TFramePstnEvent>(AGuiToManage, "TFramePstnEventManagerZR652")
{
}

void TFramePstnEventManagerZR652::AttachHandlers()
{
    TFramePstnEvent *gui = TheGui();
    const SEventTriggerBoxes &t = gui->Triggers();
    for (QCheckBox *box : {t.chkAlarm, t.chkPreAlarm, t.chkWarning, t.chkFault, t.chkTest})
        QObject::connect(box, &QCheckBox::clicked, gui, [this]() {
            ComputeEnablings();
            PaintMarks(TheGui()->Triggers(), TheGui()->linkedPSTN());
        });
}

void TFramePstnEventManagerZR652::DetachHandlers()
{
    TFramePstnEvent *gui = TheGui();
    const SEventTriggerBoxes &t = gui->Triggers();
    for (QCheckBox *box : {t.chkAlarm, t.chkPreAlarm, t.chkWarning, t.chkFault, t.chkTest})
        QObject::disconnect(box, &QCheckBox::clicked, gui, nullptr);
}

void TFramePstnEventManagerZR652::CaricaLingua()
{
    TFramePstnEvent *gui = TheGui();
    TriggersLanguage(gui->Triggers());
    gui->gbReaction()->setTitle(CaricaStringa("Reaction"));
    gui->lblMessage()->setText(CaricaStringa("Message"));
    gui->gbAlarmNumbers()->setTitle(CaricaStringa("Alarm Numbers"));
    gui->gbFaultNumbers()->setTitle(CaricaStringa("Fault Numbers"));
    gui->gbGenericNumbers()->setTitle(CaricaStringa("Generic Numbers"));
}

QCheckBox *TFramePstnEventManagerZR652::GetNumberCheckbox(int idx) const
{
    return TheGui()->NumberBox(idx);
}

void TFramePstnEventManagerZR652::ComputeVisibility()
{
    TFramePstnEvent *gui = TheGui();
    // Every group is shown, labels are loaded, then the container fits the now visible groups.
    for (QWidget *group : std::initializer_list<QWidget *>{gui->Triggers().gbTriggers, gui->gbReaction(),
                                                           gui->gbGenericNumbers(), gui->gbAlarmNumbers(),
                                                           gui->gbFaultNumbers()})
        SetControlsVisible(group, true);
    CaricaLingua();
    FitContainer(gui);
}

void TFramePstnEventManagerZR652::ComputeEnablings()
{
    TFramePstnEvent *gui = TheGui();
    const TZR640Pstn *pstn = gui->linkedPSTN();
    if (!pstn)
        return;
    const SEventTriggerBoxes &t = gui->Triggers();
    // Ticked counts only Checked, so a grey trigger counts as off here.
    const bool alarm = Ticked(t.chkAlarm) || Ticked(t.chkPreAlarm);
    const bool fault = Ticked(t.chkFault) || Ticked(t.chkWarning) || Ticked(t.chkTest);
    const bool any = alarm || fault;
    gui->gbAlarmNumbers()->setEnabled(alarm);
    gui->gbFaultNumbers()->setEnabled(fault);
    gui->gbGenericNumbers()->setEnabled(any);
    for (int n = 1; n <= TFramePstnEvent::kNumbers; ++n) {
        const halvec::TPnlCmmAddBkEntry *entry = pstn->GetAddressBookEntry(n - 1);
        // Example: only Fault ticked gives alarm false and fault true, so boxes 1 to 8 are
        // disabled and 9 upward may be enabled; each also needs a valid address book entry at
        // index n-1.
        const bool group = n <= 8 ? alarm : n <= 16 ? fault : any;
        GetNumberCheckbox(n)->setEnabled(group && entry && entry->IsValid());
    }
}

void TFramePstnEventManagerZR652::DataToForm()
{
    TFramePstnEvent *gui = TheGui();
    TZR640Pstn *pstn = gui->linkedPSTN();
    if (pstn) {
        for (int n = 1; n <= TFramePstnEvent::kNumbers; ++n) {
            QCheckBox *box = GetNumberCheckbox(n);
            const auto *entry = dynamic_cast<const TZRAddBkEntry *>(pstn->GetAddressBookEntry(n - 1));
            // A missing entry or one with no number shows "x" and no tooltip.
            if (!entry || entry->number.isEmpty()) {
                box->setText(QStringLiteral("x"));
                box->setToolTip(QString());
            } else {
                // A "!" after the number marks an entry whose behaviour is pbNONE.
                box->setText(QString::number(n) +
                             (entry->Behaviour() == halvec::EAddBkEntryBehaviour_Type::pbNONE ? QStringLiteral("!")
                                                                                             : QString()));
                box->setToolTip(BalloonHintText(entry->name(), entry->number));
            }
        }
        QComboBox *combo = gui->cmbMessage();
        combo->clear();
        // Item data is the message number, 0 for none, so it compares directly with an event's
        // Id_Vocale.
        combo->addItem(QStringLiteral("No Message"), 0);
        // Messages 1 to 7 belong to the board itself and are never offered.
        for (int n = 8; n <= pstn->NUM_ENTRIES_MESSAGES(); ++n) {
            const TZR640PSTN_VoxMex *message = pstn->VoiceMessage(n - 1);
            combo->addItem(VoiceMessageItemText(n, message ? message->name() : QString()), n);
        }
        // The events below decide the real selection; a frame with no events keeps No Message.
        combo->setCurrentIndex(0);
    }
    const std::vector<TZR640PSTN_Event *> events = LinkedEvents<TZR640PSTN_Event>(*gui);
    if (!events.empty()) {
        TriggersToForm(gui->Triggers(), events);
        // A hidden reaction group leaves the message and number boxes as they are.
        if (Shown(gui->gbReaction())) {
            const TZR640PSTN_Event *first = events.front();
            QComboBox *combo = gui->cmbMessage();
            bool same = true;
            for (const TZR640PSTN_Event *e : events)
                same = same && e->Id_Vocale == first->Id_Vocale;
            if (Shown(combo))
                combo->setCurrentIndex(same ? combo->findData(int(first->Id_Vocale)) : -1);
            for (int n = 1; n <= TFramePstnEvent::kNumbers; ++n) {
                QCheckBox *box = GetNumberCheckbox(n);
                box->setTristate(false);
                box->setCheckState(Qt::Unchecked);
            }
            // A target index beyond the first event's count compares against false.
            for (const TZR640PSTN_Event *e : events)
                for (int i = 0; i < e->NUM_AVAILABLE_TARGETS() && i < TFramePstnEvent::kNumbers; ++i)
                    ShowBoxPass(GetNumberCheckbox(i + 1), e->Targets_Mask[size_t(i)],
                                i < first->NUM_AVAILABLE_TARGETS() && first->Targets_Mask[size_t(i)]);
        }
    }
    // Enablings and marks follow the boxes just filled.
    ComputeEnablings();
    PaintMarks(gui->Triggers(), pstn);
    // The snapshot is rebuilt after filling, so FormToData writes only what the user changed
    // since.
    gui->Shown().Clear();
    TakeTriggers(gui->Triggers(), gui->Shown());
    gui->Shown().Take(gui->cmbMessage());
    for (int n = 1; n <= TFramePstnEvent::kNumbers; ++n)
        gui->Shown().Take(GetNumberCheckbox(n));
}

void TFramePstnEventManagerZR652::FormToData()
{
    TFramePstnEvent *gui = TheGui();
    const std::vector<TZR640PSTN_Event *> events = LinkedEvents<TZR640PSTN_Event>(*gui);
    if (events.empty())
        return;
    const TControlSnapshot &shown = gui->Shown();
    TriggersToData(gui->Triggers(), shown, events);
    // With the reaction hidden only the triggers are written.
    if (!Shown(gui->gbReaction()))
        return;
    const QComboBox *combo = gui->cmbMessage();
    for (TZR640PSTN_Event *e : events) {
        // Index -1 (mixed or unmatched) and an unchanged index leave each event's message as it
        // was.
        if (Shown(combo) && combo->currentIndex() >= 0 && shown.Changed(combo))
            e->Id_Vocale = static_cast<uint8_t>(combo->currentData().toInt());
        // Each event writes only as many targets as it has, capped at kNumbers.
        for (int i = 0; i < e->NUM_AVAILABLE_TARGETS() && i < TFramePstnEvent::kNumbers; ++i) {
            QCheckBox *box = GetNumberCheckbox(i + 1);
            // A grey or untouched box leaves that event's own target flag alone.
            if (const std::optional<bool> v = CheckValue(box); v && shown.Changed(box))
                e->Targets_Mask[size_t(i)] = *v;
        }
    }
}

// ---- IP frame ----

TFrameIpEvent::TFrameIpEvent(QWidget *parent) : TFrameSelectedObject(parent)
{
    setObjectName(QStringLiteral("FrameIpEvent"));
    QWidget *body = pnlSelObjBody();
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    BuildTriggers(body, FTriggers);
    row->addWidget(FTriggers.gbTriggers);
    FgbReaction = new QGroupBox(body);
    FgbReaction->setObjectName(QStringLiteral("gbReaction"));
    auto *reaction = new QVBoxLayout(FgbReaction);
    FgbReceivers = new QGroupBox(FgbReaction);
    FgbReceivers->setObjectName(QStringLiteral("gbReceivers"));
    auto *receivers = new QVBoxLayout(FgbReceivers);
    Fchk1stReceiver = NewBox(FgbReceivers, QStringLiteral("chk1stReceiver"));
    Fchk2ndReceiver = NewBox(FgbReceivers, QStringLiteral("chk2ndReceiver"));
    Fchk3rdReceiver = NewBox(FgbReceivers, QStringLiteral("chk3rdReceiver"));
    // The three receiver boxes stack in one column.
    for (QCheckBox *box : {Fchk1stReceiver, Fchk2ndReceiver, Fchk3rdReceiver})
        receivers->addWidget(box);
    reaction->addWidget(FgbReceivers);
    row->addWidget(FgbReaction);
    row->addStretch(1);
}

TFrameIpEvent::~TFrameIpEvent()
{
    if (FTheManager)
        FTheManager->DetachHandlers();
    FlinkedIP = nullptr;
    FLinkedPanel = nullptr;
}

void TFrameIpEvent::linkIP(TZR640IP *ip)
{
    // Only the first link counts, as in the PSTN frame.
    if (FlinkedIP)
        return;
    FlinkedIP = ip;
    FLinkedPanel = PanelOf(ip);
    // Without a managed panel no manager is made and the frame stays inert.
    if (!FTheManager && ManagedPanel(FLinkedPanel)) {
        FTheManager = std::make_unique<TFrameIpEventManagerZR652>(this);
        FTheManager->AttachHandlers();
    }
}

void TFrameIpEvent::LinkIpEvent(TZR640IP_Event *event)
{
    LinkObject(event);
    ComputeVisibility();
}

TZR640IP_Event *TFrameIpEvent::linkedEvent(int idx) const
{
    const auto &list = linkedObjectsList();
    // An index out of range or an object of another type gives null.
    return idx >= 0 && idx < int(list.size()) ? dynamic_cast<TZR640IP_Event *>(list[size_t(idx)]) : nullptr;
}

int TFrameIpEvent::linkedEventsCount() const
{
    return int(linkedObjectsList().size());
}

void TFrameIpEvent::CaricaLingua()
{
    if (FTheManager)
        FTheManager->CaricaLingua();
}

void TFrameIpEvent::DataToForm()
{
    if (FTheManager)
        FTheManager->DataToForm();
}

void TFrameIpEvent::FormToData()
{
    if (FTheManager)
        FTheManager->FormToData();
}

void TFrameIpEvent::ComputeVisibility()
{
    if (FTheManager)
        FTheManager->ComputeVisibility();
}

TFrameIpEventManagerZR652::TFrameIpEventManagerZR652(TFrameIpEvent *AGuiToManage)
    : TGuiManager<TFrameIpEvent>(AGuiToManage, "TFrameIpEventManagerZR652")
{
}

void TFrameIpEventManagerZR652::AttachHandlers()
{
    TFrameIpEvent *gui = TheGui();
    const SEventTriggerBoxes &t = gui->Triggers();
    for (QCheckBox *box : {t.chkAlarm, t.chkPreAlarm, t.chkWarning, t.chkFault, t.chkTest})
        QObject::connect(box, &QCheckBox::clicked, gui, [this]() {
            ComputeEnablings();
            PaintMarks(TheGui()->Triggers(), TheGui()->linkedIP());
        });
}

void TFrameIpEventManagerZR652::DetachHandlers()
{
    TFrameIpEvent *gui = TheGui();
    const SEventTriggerBoxes &t = gui->Triggers();
    for (QCheckBox *box : {t.chkAlarm, t.chkPreAlarm, t.chkWarning, t.chkFault, t.chkTest})
        QObject::disconnect(box, &QCheckBox::clicked, gui, nullptr);
}

void TFrameIpEventManagerZR652::CaricaLingua()
{
    TFrameIpEvent *gui = TheGui();
    TriggersLanguage(gui->Triggers());
    gui->gbReaction()->setTitle(CaricaStringa("Reaction"));
    gui->gbReceivers()->setTitle(CaricaStringa("Target Receivers"));
    gui->chk1stReceiver()->setText(CaricaStringa("Main Receiver"));
    gui->chk2ndReceiver()->setText(CaricaStringa("Backup Receiver"));
    gui->chk3rdReceiver()->setText(CaricaStringa("Third Receiver"));
}

// Left empty on purpose, so trigger clicks here only repaint the marks.
void TFrameIpEventManagerZR652::ComputeEnablings()
{
    // The receivers the enablings concern stay hidden: the IP frame edits the triggers alone.
}

void TFrameIpEventManagerZR652::ComputeVisibility()
{
    TFrameIpEvent *gui = TheGui();
    SetControlsVisible(gui->Triggers().gbTriggers, true);
    CaricaLingua();
    // The whole reaction group is hidden, so this frame shows only triggers and the receiver boxes
    // are never filled or read.
    gui->gbReaction()->hide();
    SetControlsVisible(gui->gbReceivers(), false);
    FitContainer(gui);
}

void TFrameIpEventManagerZR652::DataToForm()
{
    TFrameIpEvent *gui = TheGui();
    const std::vector<TZR640IP_Event *> events = LinkedEvents<TZR640IP_Event>(*gui);
    // With no matching events the boxes keep their previous state.
    if (!events.empty())
        TriggersToForm(gui->Triggers(), events);
    ComputeEnablings();
    PaintMarks(gui->Triggers(), gui->linkedIP());
    // Only the trigger boxes enter the snapshot, since they are all this frame writes back.
    gui->Shown().Clear();
    TakeTriggers(gui->Triggers(), gui->Shown());
}

void TFrameIpEventManagerZR652::FormToData()
{
    TFrameIpEvent *gui = TheGui();
    // TriggersToData does nothing for an empty event list or a hidden triggers group.
    TriggersToData(gui->Triggers(), gui->Shown(), LinkedEvents<TZR640IP_Event>(*gui));
}

} // namespace zrc
