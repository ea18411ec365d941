/*
 * Lists the linked panel's programmable outputs in a tree, keeps a per-slot selection vector
 * (FIsSelected) in step with the tree's selection, and shows on the right an output-channel editor
 * linked to every selected output. User selection changes go through lvOutputsClick: the open
 * editor writes its form back and is freed, the selection vector and toolbar are rebuilt, then a
 * fresh editor is made. Reads and sends run on the host's link worker through MoveOutputs, which
 * posts progress, and the outcome is reported on the main thread afterwards. Copy and paste use
 * the application's XML clipboard under kClipboardTag. FSelecting mutes the selection handler
 * while the code changes the selection itself, and such callers update the state once afterwards.
 */
#include "pages/loop/panel_outputs_page.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/page_factory.h"
#include "pages/page_link.h"

#include "family/exchange/panel_transfers.h"
#include "family/application_core.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/user_prompt.h"
#include "platform/xml_clipboard.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>
#include <functional>

namespace zrc {

using halvec::EpanelOutput_Type;

namespace {

// Index of the outputs picture in the shared 20 x 20 image list, shown as the page's kind icon.
constexpr int kImg20Outputs = 3;
// Width of the editor body; the right side panel is made 40 pixels wider than this to hold it.
constexpr int kEditorBodyWidth = 600;
// Text colour of every column of a row whose enabling output is disabled.
const QColor kDisabledText(0x80, 0x80, 0x80);
// Item data role on the number column that holds the output's slot, so a row maps back to
// panel->Output(slot) whatever its position in the list.
constexpr int kSlotRole = Qt::UserRole;

// What a transfer on the worker came to, for the main thread to report.
struct SOutcome
{
    // Done covers success and the case with nothing to move; PanelCheck means CheckPanelAndVersion
    // failed; Transfer means reading or writing one output failed.
    enum TStage { Done, PanelCheck, Transfer } stage = Done;
    EmmErrorCode code = mmeNONE;
};

// Moves the outputs of outSlots over the link on the worker, one at a time once the panel on
// the link is checked; move(slot, last, code) reads or writes one output. A read is given the
// panel, whose outputs it puts back should it fail having read them on trust.
SOutcome MoveOutputs(TWorkspaceHost *frame, TZRMessageManager *mm, const std::vector<int> &outSlots,
                     const QString &operation, TZRPanel *reading,
                     const std::function<bool(int, bool, EmmErrorCode &)> &move)
{
    SOutcome outcome;
    // The worker lambda fills outcome by reference, and the value is returned once RunOnLinkWorker
    // has returned.
    frame->RunOnLinkWorker([&]() {
        // The caller reset the bar to outSlots.size() + 1 steps: this step is the panel check and
        // each output adds one, so three outputs make four steps.
        frame->PostIncrementPb(1, CaricaStringa("Verifying Connected Panel"));
        EmmErrorCode code = mmeNONE;
        // A panel that fails the check ends the transfer before any output is touched.
        if (!mm->CheckPanelAndVersion(code)) {
            outcome = {SOutcome::PanelCheck, code};
            return;
        }
        frame->PostIncrementPb(0, operation);
        // Moves the slots in order and stops at the first failure, leaving its code in c; last is
        // true only for the final slot, so slots {2, 5, 7} pass false, false, true.
        const auto moveAll = [&](EmmErrorCode &c) {
            for (size_t i = 0; i < outSlots.size(); ++i) {
                frame->PostIncrementPb(1, QString(),
                                       CaricaStringa("Output") + QStringLiteral(" #") + QString::number(outSlots[i]));
                if (!move(outSlots[i], i + 1 == outSlots.size(), c))
                    return false;
            }
            return true;
        };
        // Writes are shown in step by the engine as they end; a read is, before it reports.
        std::vector<std::function<TPutBack()>> kept;
        // For a read, a put-back of each output's present state is taken before anything is read,
        // so ReadShownInStep can restore them should the read fail.
        if (reading)
            for (const int slot : outSlots)
                kept.push_back(KeepOutput(*reading, slot));
        // A send calls moveAll directly; a failure on either path records the Transfer stage with
        // the failing code.
        if (!(reading ? ReadShownInStep(*mm, code, moveAll, KeepAll(std::move(kept))) : moveAll(code)))
            outcome = {SOutcome::Transfer, code};
    });
    return outcome;
}

void ShowOutcome(const TZRMessageManager *mm, const TZRPanel *panel, const SOutcome &outcome)
{
    // Done shows nothing; a failed panel check and a failed transfer report through different
    // dialogs.
    if (outcome.stage == SOutcome::PanelCheck)
        ShowPanelCheckError(mm, panel, outcome.code);
    else if (outcome.stage == SOutcome::Transfer)
        mm->ShowErrorMessageDialog(outcome.code, panel, halvec::mtError);
}

} // namespace

TFrameUscite::TFrameUscite(TWorkspaceHost *frame, QWidget *parent) : TFramePage(parent), FFrame(frame)
{
    setObjectName(QStringLiteral("TFrameUscite"));
    InitActionToolbar(false, false, true, true, true, true, true, false, false);
    // The right side panel is sized to hold the editor body plus a 40-pixel margin.
    InitSidePanels(true, kEditorBodyWidth + 40, true, false, 0, false);
    pbxPageKind()->setPixmap(TguiShared::Instance().img20x20.Pixmap(kImg20Outputs));

    // A flat, read-only list with multi-row selection; selecting rows drives the editor, nothing
    // is edited in place.
    FlvOutputs = new QTreeWidget(LeftClient());
    FlvOutputs->setObjectName(QStringLiteral("lvOutputs"));
    FlvOutputs->setRootIsDecorated(false);
    FlvOutputs->setUniformRowHeights(true);
    FlvOutputs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FlvOutputs->setSelectionBehavior(QAbstractItemView::SelectRows);
    FlvOutputs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FlvOutputs->setAllColumnsShowFocus(true);
    FlvOutputs->setColumnCount(colCount);
    auto *leftLayout = new QVBoxLayout(LeftClient());
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(FlvOutputs);
    // Mouse and keyboard alike end in one selection change.
    connect(FlvOutputs->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this]() {
        // Calls that change the selection in code set FSelecting and update the state themselves,
        // so this runs only for changes made by the user.
        if (!FSelecting)
            lvOutputsClick();
    });

    // Drop-down menus of the upload, download and selection buttons; their texts are set in
    // CaricaLingua.
    QMenu *upload = ActionMenu(tbtn5Upload);
    FUploadAll2 = upload->addAction(QString());
    FUploadAll2->setObjectName(QStringLiteral("UploadAll2"));
    FUploadSelection1 = upload->addAction(QString());
    FUploadSelection1->setObjectName(QStringLiteral("UploadSelection1"));
    QMenu *download = ActionMenu(tbtn6Download);
    FDownloadSelection1 = download->addAction(QString());
    FDownloadSelection1->setObjectName(QStringLiteral("DownloadSelection1"));
    FDownloadAll1 = download->addAction(QString());
    FDownloadAll1->setObjectName(QStringLiteral("DownloadAll1"));
    QMenu *select = ActionMenu(tbtn7Selection);
    FpumSel0All = select->addAction(QString());
    FpumSel0All->setObjectName(QStringLiteral("pumSel0All"));
    FpumSel1Invert = select->addAction(QString());
    FpumSel1Invert->setObjectName(QStringLiteral("pumSel1Invert"));

    // A plain click on Upload reads all outputs, on Download sends only the selection, and on
    // Selection selects every row.
    connect(ActionButton(tbtn3Copy), &QToolButton::clicked, this, [this]() { tbtn3CopyClick(); });
    connect(ActionButton(tbtn4Paste), &QToolButton::clicked, this, [this]() { tbtn4PasteClick(); });
    connect(ActionButton(tbtn5Upload), &QToolButton::clicked, this, [this]() { ReadOutputs(false); });
    connect(FUploadAll2, &QAction::triggered, this, [this]() { ReadOutputs(false); });
    connect(FUploadSelection1, &QAction::triggered, this, [this]() { ReadOutputs(true); });
    connect(ActionButton(tbtn6Download), &QToolButton::clicked, this, [this]() { SendOutputs(false); });
    connect(FDownloadSelection1, &QAction::triggered, this, [this]() { SendOutputs(false); });
    connect(FDownloadAll1, &QAction::triggered, this, [this]() { SendOutputs(true); });
    connect(ActionButton(tbtn7Selection), &QToolButton::clicked, this, [this]() { SelectAllClick(); });
    connect(FpumSel0All, &QAction::triggered, this, [this]() { SelectAllClick(); });
    connect(FpumSel1Invert, &QAction::triggered, this, [this]() { InvertSelectionClick(); });
}

TFrameUscite::~TFrameUscite()
{
    FIsSelected.clear();
}

void TFrameUscite::LinkPanel(TZRPanel *PnlTolink)
{
    TFramePage::LinkPanel(PnlTolink);
    // One selection flag per output slot of the panel, all cleared; an empty vector without a
    // panel, in which case UpdateSelectedOutputs skips every row.
    FIsSelected.assign(PnlTolink ? PnlTolink->OUTPUTS_NUM() : 0, false);
}

bool TFrameUscite::PollerRunning() const
{
    return PanelPollerRunning(linkedPanel());
}

void TFrameUscite::ComputeVisibility()
{
    // Placeholder headers and widths are applied while the list is hidden, then it is shown again;
    // the name column alone stretches and CaricaLingua sets the translated headers.
    FlvOutputs->setVisible(false);
    FlvOutputs->setHeaderLabels({QStringLiteral("_#"), QStringLiteral("_Type"), QStringLiteral("_Pin"),
                                 QStringLiteral("_Name"), QStringLiteral("_Ena.")});
    FlvOutputs->setColumnWidth(colNumber, 30);
    FlvOutputs->setColumnWidth(colType, 60);
    FlvOutputs->setColumnWidth(colPin, 60);
    FlvOutputs->setColumnWidth(colName, 180);
    FlvOutputs->setColumnWidth(colEnabled, 50);
    FlvOutputs->header()->setStretchLastSection(false);
    FlvOutputs->header()->setSectionResizeMode(colName, QHeaderView::Stretch);
    FlvOutputs->setVisible(true);
}

void TFrameUscite::CaricaLingua()
{
    TFramePage::CaricaLingua();
    SetTitle(CaricaStringa("Panel outputs").toUpper());
    FlvOutputs->setHeaderLabels({QStringLiteral("#"), CaricaStringa("Type"), CaricaStringa("Pin"), CaricaStringa("Name"),
                                 CaricaStringa("Ena.")});
    ActionButton(tbtn3Copy)->setToolTip(
        BalloonHintText(CaricaStringa("Copy"), CaricaStringa("Copy selected element to clipboard"), img16::kHintInfo));
    ActionButton(tbtn4Paste)->setToolTip(
        BalloonHintText(CaricaStringa("Paste"), CaricaStringa("Paste clipboard content"), img16::kHintInfo));
    ActionButton(tbtn7Selection)
        ->setToolTip(BalloonHintText(CaricaStringa("Selection"), CaricaStringa("Select all or invert selection"),
                                     img16::kHintInfo));
    FUploadAll2->setText(CaricaStringa("Read All"));
    FUploadSelection1->setText(CaricaStringa("Read Selection"));
    FDownloadAll1->setText(CaricaStringa("Send All"));
    FDownloadSelection1->setText(CaricaStringa("Send Selection"));
    FpumSel0All->setText(CaricaStringa("Select All"));
    FpumSel1Invert->setText(CaricaStringa("Invert Selection"));
    // The transfer buttons' tool tips are translated there as well, since they depend on whether
    // the poller runs.
    UpdateToolbarButtons();
}

TZRPanelOut *TFrameUscite::OutputOfRow(const QTreeWidgetItem *item) const
{
    const TZRPanel *panel = linkedPanel();
    // The slot is read from kSlotRole, not from the row index; null without a panel or item.
    return panel && item ? panel->Output(item->data(colNumber, kSlotRole).toInt()) : nullptr;
}

void TFrameUscite::FillRow(QTreeWidgetItem *item, const TZRPanelOut &output, bool familyTypeTexts) const
{
    const TZRPanel *panel = linkedPanel();
    QString type;
    // Every caller in this page passes false, which gives the short page texts, with a NAC shown
    // untranslated as SC.
    if (familyTypeTexts) {
        type = halvec::PanelOutputTypeToText(output.PanelOutputType());
    } else {
        switch (output.PanelOutputType()) {
        case EpanelOutput_Type::potNAC: type = QStringLiteral("SC"); break;
        case EpanelOutput_Type::potSOC: type = CaricaStringa("SOC"); break;
        case EpanelOutput_Type::potOC: type = CaricaStringa("OC"); break;
        case EpanelOutput_Type::potDRY_RELAY: type = CaricaStringa("RELAY"); break;
        default: type = CaricaStringa("UNK"); break;
        }
    }
    // A fire NAC output follows the enabling of the panel's first output.
    const TZRPanelOut *enabling = &output;
    // Falls back to the output's own enabling when the panel has no output 0.
    if (output.SetAsNacFire && panel && panel->Output(0))
        enabling = panel->Output(0);
    const bool enabled = enabling->Enabled();
    item->setText(colNumber, QString::number(output.Idx()));
    item->setData(colNumber, kSlotRole, output.Idx());
    item->setText(colType, type);
    item->setText(colPin, output.TerminalLabel());
    item->setText(colName, output.name());
    item->setText(colEnabled, enabled ? CaricaStringa("Yes") : CaricaStringa("No"));
    // Every column takes the colour, so a disabled row is grey throughout.
    for (int c = 0; c < colCount; ++c)
        item->setForeground(c, enabled ? QBrush(Qt::black) : QBrush(kDisabledText));
}

void TFrameUscite::FillList()
{
    TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    // Held for the whole fill so outputs are not read while being replaced; being a std::mutex,
    // the caller must not already hold it.
    const std::lock_guard<std::mutex> lock(panel->ModelMutex());
    for (int slot = 0; slot < panel->OUTPUTS_NUM(); ++slot) {
        const TZRPanelOut *output = panel->Output(slot);
        // Only programmable outputs get a row, so a row's position in the list is not its slot.
        if (!output || !output->IsProgrammable())
            continue;
        // Made with the tree as parent, the item belongs to the tree and is deleted by its
        // clear().
        auto *item = new QTreeWidgetItem(FlvOutputs);
        FillRow(item, *output, false);
    }
}

std::vector<int> TFrameUscite::RowSlots() const
{
    // Slots of every row in list order, read from kSlotRole.
    std::vector<int> outSlots;
    for (int r = 0; r < FlvOutputs->topLevelItemCount(); ++r)
        outSlots.push_back(FlvOutputs->topLevelItem(r)->data(colNumber, kSlotRole).toInt());
    return outSlots;
}

void TFrameUscite::AggiornaLista()
{
    TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    {
        // Each existing row is refilled in place under the model lock; no row is added or removed,
        // so a newly programmable output appears only after DataToForm.
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        for (int r = 0; r < FlvOutputs->topLevelItemCount(); ++r)
            if (const TZRPanelOut *output = OutputOfRow(FlvOutputs->topLevelItem(r)))
                FillRow(FlvOutputs->topLevelItem(r), *output, false);
    }
    FlvOutputs->viewport()->update();
}

void TFrameUscite::AggiornaAbilitazioneInUsciteSelezionate(bool Enablevalue)
{
    // Changes just the shown Ena. text of the selected rows, not the model or the row colour; a
    // hidden list is left as it is.
    if (!FlvOutputs->isVisible())
        return;
    for (QTreeWidgetItem *item : FlvOutputs->selectedItems())
        item->setText(colEnabled, Enablevalue ? CaricaStringa("Yes") : CaricaStringa("No"));
}

void TFrameUscite::AggiornaNomeInUsciteSelezionate(const QString &name)
{
    // Only the name text of the selected rows changes; a hidden list is left as it is.
    if (!FlvOutputs->isVisible())
        return;
    for (QTreeWidgetItem *item : FlvOutputs->selectedItems())
        item->setText(colName, name);
}

void TFrameUscite::DataToForm()
{
    // FSelecting mutes the handler while clear() drops the old rows and their selection, so no
    // editor is built for them; ClearOutputSelection then resets FIsSelected and the count.
    FSelecting = true;
    FlvOutputs->clear();
    FSelecting = false;
    FillList();
    ClearOutputSelection();
    UpdateToolbarButtons();
}

void TFrameUscite::FormToData()
{
    // The editor writes back only with outputs selected and the poller stopped, but it is freed
    // whenever outputs are selected, so the next selection builds a new one.
    if (FselCount > 0 && FTheFrameUscita) {
        if (!PollerRunning())
            FTheFrameUscita->FormToData();
        FreeOutputEditor();
    }
}

std::vector<int> TFrameUscite::SelectedSlots() const
{
    std::vector<int> outSlots;
    // The index is the slot, so slots come out in ascending order.
    for (size_t i = 0; i < FIsSelected.size(); ++i)
        if (FIsSelected[i])
            outSlots.push_back(static_cast<int>(i));
    return outSlots;
}

void TFrameUscite::UpdateSelectedOutputs()
{
    // Rebuilt from the tree on each call, so FIsSelected and FselCount follow the rows' selection
    // state.
    std::fill(FIsSelected.begin(), FIsSelected.end(), false);
    bool relay = false;
    int count = 0;
    for (int r = 0; r < FlvOutputs->topLevelItemCount(); ++r) {
        QTreeWidgetItem *item = FlvOutputs->topLevelItem(r);
        const TZRPanelOut *output = OutputOfRow(item);
        // Rows whose output is gone or whose slot lies beyond FIsSelected are neither flagged nor
        // counted.
        if (!output || output->Idx() < 0 || output->Idx() >= static_cast<int>(FIsSelected.size()))
            continue;
        FIsSelected[static_cast<size_t>(output->Idx())] = item->isSelected();
        if (item->isSelected()) {
            ++count;
            relay = relay || output->PanelOutputType() == EpanelOutput_Type::potDRY_RELAY;
        }
    }
    FselCount = count;
    // A selected dry relay needs confirmation; any answer but Yes clears the whole selection,
    // which calls this method again with nothing selected, so the question is not asked twice.
    if (relay) {
        const QString crlf = QStringLiteral("\r\n");
        const QString text = CaricaStringa("FIRE Relay Output is selected") + QStringLiteral(". ") +
                             CaricaStringa("Beware that this operation allows to modify the standard behaviour") + crlf +
                             crlf + CaricaStringa("Are you sure you want to continue?");
        if (halvec::TranslatedMessageDlg(halvec::mtWarning, CaricaStringa("Confirmation"), text,
                                         halvec::mbYes | halvec::mbNo, halvec::mbNo, AppLanguage()) != halvec::mrYes)
            ClearOutputSelection();
    }
}

void TFrameUscite::ClearOutputSelection()
{
    // Muted so clearing in code does not run lvOutputsClick and build an editor.
    FSelecting = true;
    FlvOutputs->clearSelection();
    FSelecting = false;
    UpdateSelectedOutputs();
    UpdateToolbarButtons();
}

void TFrameUscite::SelectAllOutputs()
{
    FSelecting = true;
    FlvOutputs->selectAll();
    FSelecting = false;
    UpdateSelectedOutputs();
    UpdateToolbarButtons();
}

void TFrameUscite::UpdateToolbarButtons()
{
    // Every transfer and clipboard action is disabled while the poller runs; the selection button
    // stays enabled.
    const bool running = PollerRunning();
    const halvec::TXmlClipboard *clipboard = TZRCCore::Instance() ? &TZRCCore::Instance()->AppClipboard() : nullptr;
    // Copy needs exactly one selected output; paste needs at least one selected and clipboard
    // content under kClipboardTag.
    ActionButton(tbtn3Copy)->setEnabled(FselCount == 1 && !running);
    ActionButton(tbtn4Paste)->setEnabled(clipboard && clipboard->ClipboardPastable(kClipboardTag) && FselCount > 0 &&
                                         !running);
    ActionButton(tbtn5Upload)->setEnabled(!running);
    ActionButton(tbtn6Download)->setEnabled(!running);
    const QString notInRealTime = CaricaStringa("Operation not possible during Real Time");
    ActionButton(tbtn5Upload)
        ->setToolTip(running ? BalloonHintText(CaricaStringa("Read Outputs"), notInRealTime, img16::kHintNotInRealTime)
                             : BalloonHintText(CaricaStringa("Read Outputs"),
                                               CaricaStringa("Reads Outputs configuration from Panel"),
                                               img16::kHintInfo));
    ActionButton(tbtn6Download)
        ->setToolTip(running ? BalloonHintText(CaricaStringa("Send Output(s)"), notInRealTime, img16::kHintNotInRealTime)
                             : BalloonHintText(CaricaStringa("Send Output(s)"),
                                               CaricaStringa("Sends selected Output(s) to Panel"), img16::kHintInfo));
    // The menu items that act on a selection need at least one selected output.
    FUploadSelection1->setEnabled(FselCount > 0 && !running);
    FDownloadSelection1->setEnabled(FselCount > 0 && !running);
    ActionButton(tbtn7Selection)->setEnabled(true);
}

void TFrameUscite::FreeOutputEditor()
{
    if (!FTheFrameUscita)
        return;
    // The member is cleared before anything else, so a call made while the editor goes away finds
    // no editor.
    TFrameCanaleUscita *editor = FTheFrameUscita;
    FTheFrameUscita = nullptr;
    // takeWidget hands ownership back, so the scroll area does not delete the editor; deleteLater
    // does.
    if (sbRightScrollArea()->widget() == editor)
        sbRightScrollArea()->takeWidget();
    editor->hide();
    // The editor may be the sender of what led here; it goes once its handler has returned.
    editor->setParent(nullptr);
    editor->deleteLater();
}

void TFrameUscite::ShowOutputEditor()
{
    // A previous editor writes its form back and is freed before a new one is built.
    if (FTheFrameUscita) {
        FTheFrameUscita->FormToData();
        FreeOutputEditor();
    }
    TZRPanel *panel = linkedPanel();
    // With no selection or no panel the right side stays without an editor.
    if (FselCount <= 0 || !panel)
        return;
    // The area stays hidden while the editor is linked, filled and sized, and is shown at the end.
    sbRightScrollArea()->hide();
    auto *editor = new TFrameCanaleUscita;
    editor->setObjectName(QStringLiteral("FrameCanaleUscita"));
    editor->InitBehaviour(true, kEditorBodyWidth, false);
    editor->LinkLangMngr(linkedLang());
    editor->SetParentFrame(this);
    // The editor is linked to every selected output so one form edits them together; slots with no
    // output are skipped.
    for (const int slot : SelectedSlots())
        if (TZRPanelOut *output = panel->Output(slot))
            editor->LinkOutputChannel(output);
    editor->ComputeVisibility();
    sbRightScrollArea()->setWidgetResizable(true);
    sbRightScrollArea()->setWidget(editor);
    // With a resizable widget, the minimum height keeps the editor at its full height and lets the
    // area scroll instead.
    editor->setMinimumHeight(editor->NeededHeight());
    FTheFrameUscita = editor;
    editor->DataToForm();
    sbRightScrollArea()->show();
}

void TFrameUscite::lvOutputsClick()
{
    // Ignored while the workspace is busy.
    if (WorkspaceBusy())
        return;
    TBusyGuard busy;
    try {
        // Order matters: the old editor writes back while FselCount still counts the old
        // selection, and only then are FIsSelected and the count rebuilt for the new one.
        FormToData();
        UpdateSelectedOutputs();
        UpdateToolbarButtons();
        ShowOutputEditor();
    } catch (const std::exception &error) {
        // An exception is reported instead of propagating out of the Qt slot.
        ShowExceptionReport(error, QStringLiteral("TFrameUscite.lvOutputsClick"), true);
    }
}

void TFrameUscite::SelectAllClick()
{
    if (WorkspaceBusy())
        return;
    {
        TBusyGuard busy;
        FormToData();
        SelectAllOutputs();
    }
    const TBusyGuard busy;
    ShowOutputEditor();
}

void TFrameUscite::InvertSelectionClick()
{
    if (WorkspaceBusy())
        return;
    TBusyGuard busy;
    FormToData();
    // Each row is flipped under FSelecting so the handler does not run once per row; the state is
    // updated once afterwards.
    FSelecting = true;
    for (int r = 0; r < FlvOutputs->topLevelItemCount(); ++r)
        FlvOutputs->topLevelItem(r)->setSelected(!FlvOutputs->topLevelItem(r)->isSelected());
    FSelecting = false;
    UpdateSelectedOutputs();
    UpdateToolbarButtons();
    ShowOutputEditor();
}

void TFrameUscite::tbtn3CopyClick()
{
    TZRPanel *panel = linkedPanel();
    TZRCCore *core = TZRCCore::Instance();
    const std::vector<int> selected = SelectedSlots();
    // Copy takes the lowest selected slot; the button is enabled only when exactly one output is
    // selected.
    if (panel && core && !selected.empty() && !WorkspaceBusy()) {
        // The editor writes back first, so the clipboard gets the edited values.
        FormToData();
        const TZRPanelOut *output = panel->Output(selected.front());
        if (!output || !core->AppClipboard().CopyToClipboard(*output, kClipboardTag))
            InformationBox(CaricaStringa("Copy Failed"));
        UpdateToolbarButtons();
    }
    // Runs whether or not anything was copied, and rebuilds the editor that FormToData freed.
    lvOutputsClick();
}

void TFrameUscite::tbtn4PasteClick()
{
    TZRPanel *panel = linkedPanel();
    TZRCCore *core = TZRCCore::Instance();
    const std::vector<int> selected = SelectedSlots();
    if (panel && core && !selected.empty() && !WorkspaceBusy()) {
        FormToData();
        for (const int slot : selected) {
            TZRPanelOut *output = panel->Output(slot);
            if (!output)
                continue;
            // The settings move; the terminal the output is stays.
            const EpanelOutput_Type type = output->PanelOutputType();
            const uint8_t terminal = output->OutputTerminal();
            const QString label = output->TerminalLabel();
            const QString name = output->name();
            if (!core->AppClipboard().PasteFromClipboard(*output, kClipboardTag))
                InformationBox(CaricaStringa("Paste Failed"));
            // The pasted content may carry another slot, type, terminal, label and name; putting
            // them back means only the settings change.
            output->SetIdx(slot);
            output->SetPanelOutputType(type);
            output->SetOutputTerminal(terminal);
            output->SetTerminalLabel(label);
            output->setName(name);
            // The flags that belong to a NAC are cleared for any other type, since the pasted
            // settings may come from a NAC output.
            if (type != EpanelOutput_Type::potNAC) {
                output->SetAsNacFire = false;
                output->ActiveOnDisablement = false;
            }
        }
    }
    // The rows show the pasted names and enablings, then the editor is rebuilt for the selection.
    AggiornaLista();
    lvOutputsClick();
}

void TFrameUscite::ReadOutputs(bool selection)
{
    TZRPanel *panel = linkedPanel();
    if (!panel || !FFrame || WorkspaceBusy())
        return;
    TBusyGuard busy;
    // Slot 0 is the panel's own sounder output, which no transfer moves; every other slot the
    // panel has is read for "Read All".
    std::vector<int> outSlots;
    // A selection read takes FIsSelected; a full read takes every slot from 1 up that has an
    // output.
    if (selection) {
        outSlots = SelectedSlots();
    } else {
        for (int slot = 1; slot < panel->OUTPUTS_NUM(); ++slot)
            if (panel->Output(slot))
                outSlots.push_back(slot);
    }
    // Slot 0 is dropped in either case, so a selection of {0, 3} reads only slot 3.
    std::erase(outSlots, 0);
    try {
        // The editor writes back and the selection is cleared before the read; processEvents then
        // lets pending events run before the worker starts.
        FormToData();
        ClearOutputSelection();
        QCoreApplication::processEvents();
        if (!outSlots.empty()) {
            // One step per output plus the panel check, so seven outputs give eight steps.
            FFrame->ResetPb(static_cast<int>(outSlots.size()) + 1);
            FFrame->ShowPb();
            TZRMessageManager *mm = panel->MessageMngr();
            const SOutcome outcome =
                MoveOutputs(FFrame, mm, outSlots, CaricaStringa("Reading From Panel"), panel,
                            [mm](int slot, bool last, EmmErrorCode &code) {
                                return mm->ReadUscita(static_cast<uint8_t>(slot), code, last);
                            });
            ShowOutcome(mm, panel, outcome);
        }
    } catch (const std::exception &error) {
        // An exception is reported, and the bar is still hidden and the list rebuilt below.
        ShowExceptionReport(error, QStringLiteral("TFrameUscite.tbtn5UploadClick"), true);
    }
    // Whatever the outcome, the bar is hidden and the list rebuilt from the model, showing what
    // the read brought in.
    FFrame->HidePb();
    DataToForm();
}

void TFrameUscite::SendOutputs(bool all)
{
    TZRPanel *panel = linkedPanel();
    if (!panel || !FFrame || WorkspaceBusy())
        return;
    TBusyGuard busy;
    try {
        // Send All selects every row first; refusing the relay question clears that selection and
        // leaves nothing to send.
        if (all)
            SelectAllOutputs();
        std::vector<int> outSlots = SelectedSlots();
        // Slot 0 is never sent, even when selected.
        std::erase(outSlots, 0);
        // The bar is reset and shown even when nothing will be sent, and hidden again at the end.
        FFrame->ResetPb(static_cast<int>(outSlots.size()) + 1);
        FFrame->ShowPb();
        if (outSlots.empty()) {
            // Nothing to send (also when the relay question was refused): the link is not opened.
            if (!all)
                InformationBox(CaricaStringa("Select Item(s) to send to the panel or select") + QLatin1Char(' ') +
                               CaricaStringa("Send All") + QLatin1Char(' ') + CaricaStringa("from the dropdown menu"));
        } else {
            FFrame->IncrementPb(0, CaricaStringa("Storing Data"));
            // The editor writes back before the send, so the panel receives the values just
            // edited.
            FormToData();
            ClearOutputSelection();
            QCoreApplication::processEvents();
            TZRMessageManager *mm = panel->MessageMngr();
            const SOutcome outcome =
                MoveOutputs(FFrame, mm, outSlots, CaricaStringa("Writing To Panel"), nullptr,
                            [mm](int slot, bool last, EmmErrorCode &code) {
                                return mm->WriteUscita(static_cast<uint16_t>(slot), code, last, false, last);
                            });
            ShowOutcome(mm, panel, outcome);
        }
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameUscite.tbtn6DownloadClick"), true);
    }
    // Only the bar is hidden; unlike a read, the list is not rebuilt, so the rows keep their
    // texts.
    FFrame->HidePb();
}

TFramePageSimple *NewPanelOutputsPage(TWorkspaceHost *frame)
{
    // The host is both the page's workspace and its parent widget.
    return new TFrameUscite(frame, frame);
}

} // namespace zrc
