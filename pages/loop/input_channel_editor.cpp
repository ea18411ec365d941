/*
 * Builds an editor for one or more input channels selected together. It hands loading, saving,
 * translation and visibility to a manager created on a link whose first channel's panel is a
 * ZR652, ZR674 or ZR687. The manager wires the controls when attached. DataToForm loads the
 * channels and shows a mixed state where they differ, and FormToData writes back only definite
 * values. ComputeEnablings keeps the rules among the processing boxes, and
 * ComposeInputChannelEditor decides what is shown. Without a manager every delegated call does
 * nothing, except ComputeVisibility, which throws.
 */
#include "pages/loop/input_channel_editor.h"

#include "pages/loop/editor_controls.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/multi_selection.h"

#include "family/devices/device_editor_rules.h"
#include "family/devices/zr_io_module_models.h"
#include "family/devices/zr_loop_device.h"
#include "family/zr_input_channel.h"
#include "family/zr_panel.h"

#include "platform/program_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>
#include <mutex>

namespace zrc {

using halvec::EInputConnection_Type;
using halvec::EInputFunctionMode_Type;
using halvec::ELoopDevice_Type;

namespace {

// A partially checked (mixed) box counts as not ticked.
bool Ticked(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

// Null for a null channel, or for a parent that is not a TZRLoopDevice.
const TZRLoopDevice *DeviceOf(const TZRInputChannel *channel)
{
    return channel ? dynamic_cast<const TZRLoopDevice *>(channel->Parent()) : nullptr;
}

} // namespace

// Stacks four group boxes in a column with a stretch below. The English texts set here are later
// replaced through CaricaStringa in CaricaLingua.
TFrameCanaleIngresso::TFrameCanaleIngresso(QWidget *parent) : TFrameSelectedObject(parent)
{
    setObjectName(QStringLiteral("FrameCanaleIngresso"));
    auto *column = new QVBoxLayout(pnlSelObjBody());
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(3);

    gbGeneral = new QGroupBox(QStringLiteral("General"), pnlSelObjBody());
    gbGeneral->setObjectName(QStringLiteral("gbGeneral"));
    chkEnabled = new QCheckBox(QStringLiteral("Enabled"), gbGeneral);
    chkEnabled->setObjectName(QStringLiteral("chkEnabled"));
    lblName = new QLabel(QStringLiteral("Label"), gbGeneral);
    eName = new QLineEdit(gbGeneral);
    eName->setObjectName(QStringLiteral("eName"));
    // Channel names are limited to 20 characters.
    eName->setMaxLength(20);
    auto *general = new QGridLayout(gbGeneral);
    general->addWidget(chkEnabled, 0, 0, 1, 2);
    general->addWidget(lblName, 1, 0);
    general->addWidget(eName, 1, 1);
    column->addWidget(gbGeneral);

    gbZones = new QGroupBox(QStringLiteral("Zones"), pnlSelObjBody());
    gbZones->setObjectName(QStringLiteral("gbZones"));
    lblZone1 = new QLabel(QStringLiteral("Assigned Zone"), gbZones);
    cmbZone1 = new QComboBox(gbZones);
    cmbZone1->setObjectName(QStringLiteral("cmbZone1"));
    auto *zones = new QHBoxLayout(gbZones);
    zones->addWidget(lblZone1);
    zones->addWidget(cmbZone1, 1);
    column->addWidget(gbZones);

    gbConnection = new QGroupBox(QStringLiteral("Wiring Connection"), pnlSelObjBody());
    gbConnection->setObjectName(QStringLiteral("gbConnection"));
    cmbConnection = new QComboBox(gbConnection);
    cmbConnection->setObjectName(QStringLiteral("cmbConnection"));
    pbxConnection = new TEditorPaintBox(gbConnection);
    pbxConnection->setObjectName(QStringLiteral("pbxConnection"));
    // The wiring picture has a fixed 200x143 size and is drawn by the manager's paint hook.
    pbxConnection->setFixedSize(200, 143);
    chkFastProcessing = new QCheckBox(QStringLiteral("Fast"), gbConnection);
    chkFastProcessing->setObjectName(QStringLiteral("chkFastProcessing"));
    auto *connection = new QGridLayout(gbConnection);
    connection->addWidget(cmbConnection, 0, 0);
    connection->addWidget(chkFastProcessing, 1, 0, Qt::AlignTop);
    connection->addWidget(pbxConnection, 0, 1, 2, 1);
    column->addWidget(gbConnection);

    gbProcessing = new QGroupBox(QStringLiteral("Processing for Warning/Delay to Alarm"), pnlSelObjBody());
    gbProcessing->setObjectName(QStringLiteral("gbProcessing"));
    chkUseZoneSettings = new QCheckBox(QStringLiteral("Use Zone Settings"), gbProcessing);
    chkUseZoneSettings->setObjectName(QStringLiteral("chkUseZoneSettings"));
    chkWarning = new QCheckBox(QStringLiteral("Warning"), gbProcessing);
    chkWarning->setObjectName(QStringLiteral("chkWarning"));
    chkPrealarm = new QCheckBox(QStringLiteral("Delay to Alarm"), gbProcessing);
    chkPrealarm->setObjectName(QStringLiteral("chkPrealarm"));
    chkRestorableWarning = new QCheckBox(QStringLiteral("Restorable"), gbProcessing);
    chkRestorableWarning->setObjectName(QStringLiteral("chkRestorableWarning"));
    auto *processing = new QGridLayout(gbProcessing);
    processing->addWidget(chkUseZoneSettings, 0, 0, 1, 2);
    processing->addWidget(chkWarning, 1, 0);
    processing->addWidget(chkRestorableWarning, 1, 1);
    processing->addWidget(chkPrealarm, 2, 0);
    column->addWidget(gbProcessing);
    column->addStretch(1);

    // Every checkbox that DataToForm may set with SetMixed is made mixable here.
    for (QCheckBox *box : {chkEnabled, chkFastProcessing, chkUseZoneSettings, chkWarning, chkPrealarm,
                           chkRestorableWarning})
        MakeMixable(box);
    TLcdKeyFilter::Install(eName);
}

TFrameCanaleIngresso::~TFrameCanaleIngresso() = default;

// Throws for a null channel. The panel is taken from the first linked channel only. The manager is
// created at most once, so if the first channel's panel is of another type, no manager ever exists
// for this frame.
void TFrameCanaleIngresso::LinkInputChannel(TZRInputChannel *channel)
{
    if (!channel)
        throw halvec::EProgramError(QStringLiteral("TFrameCanaleIngresso.LinkInputChannel channel passed is nil"));
    LinkObject(channel);
    if (linkedObjectsList().size() == 1)
        FThePanel = dynamic_cast<TZRPanel *>(channel->GetPanel());
    if (!FTheManager && FThePanel &&
        (FThePanel->PanelType() == halvec::Epanel_Type::ptZR652 ||
         FThePanel->PanelType() == halvec::Epanel_Type::ptZR674 ||
         FThePanel->PanelType() == halvec::Epanel_Type::ptZR687)) {
        FTheManager = std::make_unique<TFrameCanaleIngressoManagerZR652>(this);
        FTheManager->AttachHandlers();
    }
}

void TFrameCanaleIngresso::DetachInputChannel(TZRInputChannel *channel)
{
    // Recomputing visibility throws when no manager was created.
    DetachObject(channel);
    ComputeVisibility();
}

TZRInputChannel *TFrameCanaleIngresso::linkedInpChannel(int idx) const
{
    // An out-of-range index, or a linked object that is not a TZRInputChannel, gives null.
    if (idx < 0 || idx >= linkedInpChannelsCount())
        return nullptr;
    return dynamic_cast<TZRInputChannel *>(linkedObjectsList()[static_cast<size_t>(idx)]);
}

int TFrameCanaleIngresso::linkedInpChannelsCount() const
{
    return static_cast<int>(linkedObjectsList().size());
}

void TFrameCanaleIngresso::CaricaLingua()
{
    if (FTheManager)
        FTheManager->CaricaLingua();
}

void TFrameCanaleIngresso::DataToForm()
{
    if (FTheManager)
        FTheManager->DataToForm();
}

void TFrameCanaleIngresso::FormToData()
{
    if (FTheManager)
        FTheManager->FormToData();
}

void TFrameCanaleIngresso::ComputeVisibility()
{
    if (!FTheManager)
        throw halvec::EProgramError(QStringLiteral("TFrameCanaleIngresso ComputeVisibility: Error: Gui manager is nil"));
    FTheManager->ComputeVisibility();
}

TFrameCanaleIngressoManagerZR652::TFrameCanaleIngressoManagerZR652(TFrameCanaleIngresso *gui)
    : TGuiManager<TFrameCanaleIngresso>(gui, "TFrameCanaleIngressoManagerZR652")
{
}

TFrameCanaleIngressoManagerZR652::~TFrameCanaleIngressoManagerZR652()
{
    // Undoes AttachHandlers so no connection or paint hook still refers to this manager after it
    // is destroyed.
    DetachHandlers();
}

std::vector<TZRInputChannel *> TFrameCanaleIngressoManagerZR652::Channels() const
{
    // Linked objects that are not input channels are skipped, so the result may be shorter than
    // linkedInpChannelsCount.
    std::vector<TZRInputChannel *> channels;
    for (int i = 0; i < TheGui()->linkedInpChannelsCount(); ++i)
        if (TZRInputChannel *channel = TheGui()->linkedInpChannel(i))
            channels.push_back(channel);
    return channels;
}

void TFrameCanaleIngressoManagerZR652::AttachHandlers()
{
    // FAttached makes a second attach a no-op, so no signal gets its handler connected twice.
    if (FAttached)
        return;
    FAttached = true;
    TFrameCanaleIngresso *gui = TheGui();
    // Each user edit passes through ValidateLCDString. When the text changes, the cursor is put
    // back at its old position instead of jumping to the end.
    QObject::connect(gui->eName, &QLineEdit::textEdited, gui, [gui](const QString &text) {
        const QString lcd = ValidateLCDString(text);
        if (lcd != text) {
            const int at = gui->eName->cursorPosition();
            gui->eName->setText(lcd);
            gui->eName->setCursorPosition(at);
        }
    });
    // activated fires only on user choice, not on setCurrentIndex, so loading the form in
    // DataToForm never unticks Fast.
    QObject::connect(gui->cmbConnection, &QComboBox::activated, gui, [this] { cmbConnectionChange(); });
    // clicked is not emitted by programmatic state changes, so SetDefinite calls do not re-enter
    // chkProcessingClick.
    for (QCheckBox *box : {gui->chkUseZoneSettings, gui->chkWarning, gui->chkPrealarm, gui->chkRestorableWarning})
        QObject::connect(box, &QCheckBox::clicked, gui, [this] { chkProcessingClick(); });
    static_cast<TEditorPaintBox *>(gui->pbxConnection)->onPaint = [this](QPainter &painter) { pbxConnectionPaint(painter); };
}

void TFrameCanaleIngressoManagerZR652::DetachHandlers()
{
    if (!FAttached)
        return;
    FAttached = false;
    TFrameCanaleIngresso *gui = TheGui();
    // Drops each listed control's connections to the frame and clears the paint hook, undoing
    // AttachHandlers.
    for (QObject *control : std::initializer_list<QObject *>{gui->eName, gui->cmbConnection, gui->chkUseZoneSettings,
                                                             gui->chkWarning, gui->chkPrealarm,
                                                             gui->chkRestorableWarning})
        QObject::disconnect(control, nullptr, gui, nullptr);
    static_cast<TEditorPaintBox *>(gui->pbxConnection)->onPaint = nullptr;
}

void TFrameCanaleIngressoManagerZR652::CaricaLingua()
{
    TFrameCanaleIngresso *gui = TheGui();
    // Throws when the frame has no panel, because the zone list comes from it.
    if (!gui->ThePanel())
        throw halvec::EProgramError(QStringLiteral("Unable to get the panel from the input channel"));
    gui->gbGeneral->setTitle(CaricaStringa("General"));
    gui->chkEnabled->setText(CaricaStringa("Enabled"));
    gui->lblName->setText(CaricaStringa("Label"));
    gui->gbZones->setTitle(CaricaStringa("Zones"));
    gui->lblZone1->setText(CaricaStringa("Assigned Zone"));
    gui->gbConnection->setTitle(CaricaStringa("Wiring Connection"));
    gui->chkFastProcessing->setText(CaricaStringa("Fast"));
    gui->gbProcessing->setTitle(CaricaStringa("Processing for Warning/Delay to Alarm"));
    gui->chkUseZoneSettings->setText(CaricaStringa("Use Zone Settings"));
    gui->chkWarning->setText(CaricaStringa("Warning"));
    gui->chkPrealarm->setText(CaricaStringa("Delay to Alarm"));
    gui->chkRestorableWarning->setText(CaricaStringa("Restorable"));
    FZoneList = gui->ThePanel()->CreateZonesList();
    // With "None" inserted at index 0, combo index i shows FZoneList entry i. A channel zone value
    // z therefore selects row z, and zone 0 selects "None".
    FZoneList.insert(0, CaricaStringa("None"));
}

// Every group and its direct children are first made visible, so anything hidden for a previous
// selection reappears. The groups that do not apply are then hidden from the layout. CaricaLingua
// runs on each pass, reloading texts and zones. The container height is pinned to its size hint so
// hidden groups leave no gap.
void TFrameCanaleIngressoManagerZR652::ComputeVisibility()
{
    TFrameCanaleIngresso *gui = TheGui();
    for (QGroupBox *group : {gui->gbGeneral, gui->gbZones, gui->gbConnection, gui->gbProcessing}) {
        group->setVisible(true);
        for (QWidget *child : group->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->setVisible(true);
    }
    CaricaLingua();
    const SInputChannelLayout layout = ComposeInputChannelEditor(Channels(), gui->ThePanel());
    gui->gbGeneral->setVisible(layout.general);
    gui->gbZones->setVisible(layout.zones);
    gui->gbConnection->setVisible(layout.connection);
    gui->gbProcessing->setVisible(layout.processing);
    gui->pnlContainer()->setFixedHeight(gui->pnlContainer()->sizeHint().height());
}

// Item data holds the value, not the row. Zone data is the index into FZoneList, and connection
// data is the enum value from 0 through icctGAS_SNK. Lookups after KeepObjects filters the
// connection combo must go by data.
void TFrameCanaleIngressoManagerZR652::FillCombos()
{
    TFrameCanaleIngresso *gui = TheGui();
    gui->cmbZone1->clear();
    for (int i = 0; i < FZoneList.size(); ++i)
        gui->cmbZone1->addItem(FZoneList[i], i);
    gui->cmbZone1->setCurrentIndex(0);
    gui->cmbConnection->clear();
    for (int c = 0; c <= static_cast<int>(EInputConnection_Type::icctGAS_SNK); ++c)
        gui->cmbConnection->addItem(halvec::InputConnectionTypeToText(c), c);
    gui->cmbConnection->setCurrentIndex(0);
}

void TFrameCanaleIngressoManagerZR652::DataToForm()
{
    TFrameCanaleIngresso *gui = TheGui();
    try {
        FillCombos();
        std::vector<TZRInputChannel *> channels;
        // Only programmable channels are loaded. If none is programmable, the combos keep the
        // first rows FillCombos chose, the title is unchanged and ComputeEnablings is not run.
        for (TZRInputChannel *channel : Channels())
            if (channel->IsProgrammable())
                channels.push_back(channel);
        if (channels.empty())
            return;
        const TZRInputChannel &c0 = *channels.front();
        // The title counts every linked channel, programmable or not. A single channel shows its
        // 1-based index, so Idx 0 reads "#1".
        if (gui->linkedInpChannelsCount() == 1)
            gui->SetTitle(QStringLiteral("Canale Ingresso  #") + QString::number(c0.Idx() + 1));
        else
            gui->SetTitle(QStringLiteral("Selezione Multipla  [") + QString::number(gui->linkedInpChannelsCount()) +
                          QLatin1Char(']'));
        const QWidget *root = gui;
        // The poller changes the enabling of channels in real time, under the model's lock.
        std::unique_lock<std::mutex> modelLock;
        if (gui->ThePanel())
            modelLock = std::unique_lock<std::mutex>(gui->ThePanel()->ModelMutex());
        // Compares each channel's value with the first programmable channel's. For example, names
        // "A", "A", "B" give false, so the name box shows MultipleSourcesText.
        auto allSame = [&](auto get) {
            for (const TZRInputChannel *channel : channels)
                if (!(get(*channel) == get(c0)))
                    return false;
            return true;
        };
        // Hidden boxes are left as they are. Shown ones get the common value, or the mixed state
        // when channels differ.
        auto showCheck = [&](QCheckBox *box, auto get) {
            if (!ShownIn(box, root))
                return;
            if (allSame(get))
                SetDefinite(box, get(c0));
            else
                SetMixed(box);
        };
        if (ShownIn(gui->gbGeneral, root)) {
            showCheck(gui->chkEnabled, [](const TZRInputChannel &c) { return c.Enabled(); });
            if (ShownIn(gui->eName, root))
                gui->eName->setText(allSame([](const TZRInputChannel &c) { return c.name(); })
                                        ? c0.name()
                                        : MultipleSourcesText(true));
        }
        if (ShownIn(gui->gbZones, root) && ShownIn(gui->cmbZone1, root)) {
            // A channel with no zones counts as zone 0, the "None" row. Differing zones give index
            // -1, so no row is selected.
            auto firstZone = [](const TZRInputChannel &c) { return c.zones.empty() ? 0 : int(c.zones.front()); };
            gui->cmbZone1->setCurrentIndex(allSame(firstZone) ? firstZone(c0) : -1);
        }
        if (ShownIn(gui->gbConnection, root)) {
            // The allowed set is the bitwise AND of every channel's mask, so only connection types
            // all selected channels support stay listed. For example, masks 0b1011 and 0b0110
            // leave only value 1.
            uint64_t allowed = c0.AvailableConnections().Mask();
            for (const TZRInputChannel *channel : channels)
                allowed &= channel->AvailableConnections().Mask();
            KeepObjects(gui->cmbConnection, [allowed](int value) { return ((allowed >> value) & 1) != 0; });
            // The row is found by value because filtering has shifted the rows. Differing
            // connections select no row.
            gui->cmbConnection->setCurrentIndex(allSame([](const TZRInputChannel &c) { return c.Connection(); })
                                                    ? IndexOfObject(gui->cmbConnection, int(c0.Connection()))
                                                    : -1);
            // A channel without a processing block counts as not Fast, and the same rule holds for
            // each processing box below.
            showCheck(gui->chkFastProcessing,
                      [](const TZRInputChannel &c) { return c.Processing() && c.Processing()->Fast; });
        }
        if (ShownIn(gui->gbProcessing, root)) {
            showCheck(gui->chkUseZoneSettings,
                      [](const TZRInputChannel &c) { return c.Processing() && c.Processing()->UseZoneSettings; });
            showCheck(gui->chkPrealarm,
                      [](const TZRInputChannel &c) { return c.Processing() && c.Processing()->EventDriven.Prealarm; });
            showCheck(gui->chkWarning,
                      [](const TZRInputChannel &c) { return c.Processing() && c.Processing()->EventDriven.Warning; });
            showCheck(gui->chkRestorableWarning,
                      [](const TZRInputChannel &c) { return c.Processing() && c.Processing()->RestorableWarning; });
        }
        // The lock is empty when the frame has no panel, so it is unlocked only if it owns the
        // mutex. On an exception the lock is released by unwinding before the catch runs.
        if (modelLock.owns_lock())
            modelLock.unlock();
        ComputeEnablings();
        gui->pbxConnection->update();
    } catch (const std::exception &error) {
        ShowMessage(ExceptionClassName(error) + QStringLiteral("Exception Occurred: with message: ") +
                    ExceptionMessage(error) + QStringLiteral("\r\nStack Trace:"));
    }
}

// Writes each programmable channel from the form. Controls whose group is hidden, or whose value
// is mixed or unselected, are skipped, so a multi-selection edit changes only the fields the user
// made definite.
void TFrameCanaleIngressoManagerZR652::FormToData()
{
    TFrameCanaleIngresso *gui = TheGui();
    const QWidget *root = gui;
    try {
        const QString mixed = MultipleSourcesText(true);
        for (TZRInputChannel *channel : Channels()) {
            if (!channel->IsProgrammable())
                continue;
            if (ShownIn(gui->gbGeneral, root)) {
                // The name is written only if the box does not hold the mixed-sources text, so an
                // untouched multi-selection keeps each channel's own name.
                if (ShownIn(gui->eName, root) && gui->eName->isEnabled() && gui->eName->text() != mixed)
                    channel->setName(gui->eName->text());
                if (const auto enabled = DefiniteCheck(gui->chkEnabled, root))
                    channel->SetEnabled(*enabled);
            }
            // Only the first zone is replaced, and a channel without zones gets none added.
            if (ShownIn(gui->gbZones, root) && !channel->zones.empty())
                if (const auto zone = SelectedObject(gui->cmbZone1, root))
                    channel->zones.front() = static_cast<uint16_t>(*zone);
            halvec::TProcessing *processing = channel->Processing();
            if (ShownIn(gui->gbConnection, root)) {
                if (const auto connection = SelectedObject(gui->cmbConnection, root))
                    channel->SetConnection(static_cast<EInputConnection_Type>(*connection));
                if (const auto fast = DefiniteCheck(gui->chkFastProcessing, root); fast && processing)
                    processing->Fast = *fast;
            }
            if (ShownIn(gui->gbProcessing, root) && processing) {
                if (const auto zoneSettings = DefiniteCheck(gui->chkUseZoneSettings, root))
                    processing->UseZoneSettings = *zoneSettings;
                // Delay to Alarm and Warning exclude each other. A ticked prealarm clears warning
                // and restorable, and a ticked warning clears prealarm. Because warning is written
                // after prealarm, warning wins if both boxes are ticked.
                if (const auto prealarm = DefiniteCheck(gui->chkPrealarm, root)) {
                    processing->EventDriven.Prealarm = *prealarm;
                    if (*prealarm) {
                        processing->EventDriven.Warning = false;
                        processing->RestorableWarning = false;
                    }
                }
                if (const auto warning = DefiniteCheck(gui->chkWarning, root)) {
                    processing->EventDriven.Warning = *warning;
                    if (*warning)
                        processing->EventDriven.Prealarm = false;
                }
                if (const auto restorable = DefiniteCheck(gui->chkRestorableWarning, root))
                    processing->RestorableWarning = *restorable;
            }
        }
    } catch (const std::exception &error) {
        ShowMessage(ExceptionClassName(error) + QStringLiteral("Exception Occurred: with message: ") +
                    ExceptionMessage(error) + QStringLiteral("\r\nStack Trace:"));
    }
}

// Computes two flags over all linked channels. oppo is set when any device reports isOppoIf and
// OppoIf, and it disables the connection and processing groups outright. door is set when any
// TZRIOHAT520 is in a door activation or door monitoring mode, and it locks Use Zone Settings.
void TFrameCanaleIngressoManagerZR652::ComputeEnablings()
{
    TFrameCanaleIngresso *gui = TheGui();
    const QWidget *root = gui;
    bool oppo = false;
    bool door = false;
    for (const TZRInputChannel *channel : Channels()) {
        const TZRLoopDevice *device = DeviceOf(channel);
        if (!device)
            continue;
        oppo = oppo || (device->isOppoIf() && device->OppoIf());
        if (const auto *module = dynamic_cast<const TZRIOHAT520 *>(device))
            door = door || module->InputFunctionMode() == EInputFunctionMode_Type::ifmDOOR_ACTIVATION ||
                   module->InputFunctionMode() == EInputFunctionMode_Type::ifmDOOR_MONITORING;
    }
    // Individual boxes inside the processing group are shown or hidden by the same layout rules
    // that ComputeVisibility applies to groups.
    if (ShownIn(gui->gbProcessing, root)) {
        const SInputChannelLayout layout = ComposeInputChannelEditor(Channels(), gui->ThePanel());
        gui->chkWarning->setVisible(layout.warning);
        gui->chkRestorableWarning->setVisible(layout.restorable);
        gui->chkFastProcessing->setVisible(layout.fast);
    }
    // Direct children are switched too, mirroring how ComputeVisibility treats groups.
    for (QGroupBox *group : {gui->gbConnection, gui->gbProcessing}) {
        group->setEnabled(!oppo);
        for (QWidget *child : group->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->setEnabled(!oppo);
    }
    if (!oppo) {
        gui->chkUseZoneSettings->setEnabled(!door);
        // Prealarm and warning can be set only when Use Zone Settings is both unticked and
        // enabled, and each is disabled while the other is ticked. With a door-mode module,
        // zoneFree is false, so both boxes are disabled. Restorable needs Warning shown, enabled
        // and ticked.
        const bool zoneFree = !Ticked(gui->chkUseZoneSettings) && gui->chkUseZoneSettings->isEnabled();
        gui->chkPrealarm->setEnabled(zoneFree && !Ticked(gui->chkWarning));
        gui->chkWarning->setEnabled(zoneFree && !Ticked(gui->chkPrealarm));
        gui->chkRestorableWarning->setEnabled(ShownIn(gui->chkWarning, root) && gui->chkWarning->isEnabled() &&
                                              Ticked(gui->chkWarning));
    }
    // Fast is allowed only for icctBNO or icctCNO. With no row selected the value is -1, which
    // disables it.
    const int connection = gui->cmbConnection->currentIndex() >= 0 ? gui->cmbConnection->currentData().toInt() : -1;
    gui->chkFastProcessing->setEnabled(!oppo && ShownIn(gui->chkFastProcessing, root) &&
                                       (connection == int(EInputConnection_Type::icctBNO) ||
                                        connection == int(EInputConnection_Type::icctCNO)));
}

void TFrameCanaleIngressoManagerZR652::chkProcessingClick()
{
    TFrameCanaleIngresso *gui = TheGui();
    // Ticking Use Zone Settings sets the three processing boxes to definite unticked, and
    // unticking Warning unticks Restorable. Enablings are then recomputed from these new states.
    if (Ticked(gui->chkUseZoneSettings))
        for (QCheckBox *box : {gui->chkPrealarm, gui->chkWarning, gui->chkRestorableWarning})
            SetDefinite(box, false);
    if (!Ticked(gui->chkWarning))
        SetDefinite(gui->chkRestorableWarning, false);
    ComputeEnablings();
}

void TFrameCanaleIngressoManagerZR652::cmbConnectionChange()
{
    TFrameCanaleIngresso *gui = TheGui();
    // Any connection other than BNO or CNO unticks Fast, but only while Fast is shown. The wiring
    // picture is repainted even when no row is selected.
    if (gui->cmbConnection->currentIndex() >= 0 && ShownIn(gui->chkFastProcessing, gui)) {
        const int connection = gui->cmbConnection->currentData().toInt();
        if (connection != int(EInputConnection_Type::icctBNO) && connection != int(EInputConnection_Type::icctCNO))
            SetDefinite(gui->chkFastProcessing, false);
        ComputeEnablings();
    }
    gui->pbxConnection->update();
}

void TFrameCanaleIngressoManagerZR652::pbxConnectionPaint(QPainter &painter)
{
    TFrameCanaleIngresso *gui = TheGui();
    // Draws the wiring for the chosen connection from the first linked channel, whether or not it
    // is programmable. Nothing is drawn with no row selected or no channel.
    const TZRInputChannel *first = gui->linkedInpChannel(0);
    if (gui->cmbConnection->currentIndex() < 0 || !first)
        return;
    PaintInputWiring(painter, static_cast<EInputConnection_Type>(gui->cmbConnection->currentData().toInt()), *first);
}

} // namespace zrc
