/*
 * Shows and edits the program-wide wire database kept by the core. A grid lists each wire's
 * number, description, resistance and section, and a toolbar imports a legacy file, adds, edits,
 * deletes and exports to CSV. TFrameWireDb only owns the widgets and forwards its life-cycle calls
 * to a TFrameWireDbManager, which is made on the first LinkInstallation and owns the logic and
 * signal connections. Editing goes through TfrmWireEditor on a private copy; the manager copies
 * the values back only on OK, then rebuilds the grid from the core's list.
 */
#include "pages/utilities/wire_db.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/spin_edit.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/utilities/utility_common.h"

#include "family/application_core.h"

#include "platform/model/wire.h"
#include "platform/user_prompt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrc {

using namespace halvec;

namespace {

// Null when there is no core instance; each caller then returns at once or shows an empty grid.
std::vector<std::unique_ptr<TWire>> *WireList()
{
    TZRCCore *core = TZRCCore::Instance();
    return core ? &core->WireDb() : nullptr;
}

// Adds a named button with a 32x32 icon to the bar and returns it so the caller can keep and
// connect it.
QToolButton *ToolButton(QToolBar *bar, const char *name, int image)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(TguiShared::Instance().img32x32.Icon(image));
    bar->addWidget(button);
    return button;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TfrmWireEditor::TfrmWireEditor(QWidget *owner, const TWire &wire)
    : QDialog(owner), FlocalWire(std::make_unique<TWire>(QStringLiteral("localWire")))
{
    setObjectName(QStringLiteral("frmWireEditor"));
    setWindowFlag(Qt::Tool, true);
    // The dialog works on FlocalWire, its own copy of the three values, so the caller's wire stays
    // unchanged on Cancel.
    FlocalWire->setName(wire.name());
    FlocalWire->SetResistance_Ohm_per_Km(wire.Resistance_Ohm_per_Km());
    FlocalWire->SetSection_mm(wire.Section_mm());
    auto *layout = new QGridLayout(this);
    FlblWireDescription = new QLabel(this);
    FeWireDescription = new QLineEdit(this);
    FeWireDescription->setObjectName(QStringLiteral("eWireDescription"));
    FeWireDescription->setMaxLength(50);
    FeWireDescription->setMinimumWidth(260);
    FlblWireResistance = new QLabel(this);
    FlblWireResistance->setObjectName(QStringLiteral("lblWireResistance"));
    FhseWireResistance = new THspinEdit(this);
    FhseWireResistance->setObjectName(QStringLiteral("hseWireResistance"));
    FlblWireSection = new QLabel(this);
    FlblWireSection->setObjectName(QStringLiteral("lblWireSection"));
    FhseWireSection = new THspinEdit(this);
    FhseWireSection->setObjectName(QStringLiteral("hseWireSection"));
    // Both boxes show one decimal and step by 0.1 from 0; only their upper limits differ, 999
    // Ohm/Km and 10 mm.
    for (THspinEdit *edit : {FhseWireResistance, FhseWireSection}) {
        edit->SetFormat(QStringLiteral("##0.0"));
        edit->SetIncrement(0.1);
        edit->SetMinValue(0);
        edit->SetCanEdit(true);
    }
    FhseWireResistance->SetMaxValue(999);
    FhseWireSection->SetMaxValue(10);
    layout->addWidget(FlblWireDescription, 0, 0, 1, 2);
    layout->addWidget(FeWireDescription, 1, 0, 1, 2);
    layout->addWidget(FlblWireResistance, 2, 0);
    layout->addWidget(FhseWireResistance, 2, 1, Qt::AlignLeft);
    layout->addWidget(FlblWireSection, 3, 0);
    layout->addWidget(FhseWireSection, 3, 1, Qt::AlignLeft);
    FtbSubmit = new QToolBar(this);
    FtbSubmit->setObjectName(QStringLiteral("tbSubmit"));
    FtbSubmit->setIconSize(QSize(32, 32));
    // The expanding spacer pushes OK and Cancel to the right end of the bar.
    auto *spacer = new QWidget(FtbSubmit);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    FtbSubmit->addWidget(spacer);
    FtbtnOk = ToolButton(FtbSubmit, "tbtnOk", 0);
    FtbtnCancel = ToolButton(FtbSubmit, "tbtnCancel", 1);
    layout->addWidget(FtbSubmit, 4, 0, 1, 2);
    connect(FtbtnOk, &QToolButton::clicked, this, &TfrmWireEditor::tbtnOkClick);
    // Cancel skips FormToData, so nothing typed reaches the local wire and EditOneWire copies
    // nothing back.
    connect(FtbtnCancel, &QToolButton::clicked, this, &QDialog::reject);
}

TfrmWireEditor::~TfrmWireEditor() = default;

void TfrmWireEditor::CaricaLingua()
{
    FlblWireDescription->setText(CaricaStringa("Description"));
    FlblWireResistance->setText(CaricaStringa("Resistance [Ohm/Km]"));
    FlblWireSection->setText(CaricaStringa("Section [mm]"));
}

void TfrmWireEditor::DataToForm()
{
    FeWireDescription->setText(FlocalWire->name());
    FhseWireResistance->SetValue(FlocalWire->Resistance_Ohm_per_Km());
    FhseWireSection->SetValue(FlocalWire->Section_mm());
}

void TfrmWireEditor::FormToData()
{
    FlocalWire->setName(FeWireDescription->text());
    FlocalWire->SetResistance_Ohm_per_Km(FhseWireResistance->Value());
    FlocalWire->SetSection_mm(FhseWireSection->Value());
}

void TfrmWireEditor::tbtnOkClick()
{
    // A value being typed is committed when its box loses the focus.
    FhseWireResistance->EditBoxExit();
    FhseWireSection->EditBoxExit();
    // FormToData must come after the commits, or a value still being typed would be read as its
    // old number.
    FtbSubmit->setFocus();
    FormToData();
    accept();
}

// ---------------------------------------------------------------------------------------------

TFrameWireDb::TFrameWireDb(QWidget *parent) : TFramePageSimple(parent)
{
    setObjectName(QStringLiteral("FrameWireDb"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    FtbWireDbActions = new QToolBar(Body());
    FtbWireDbActions->setObjectName(QStringLiteral("tbWireDbActions"));
    FtbWireDbActions->setIconSize(QSize(32, 32));
    FtbtnLoadWireDb = ToolButton(FtbWireDbActions, "tbtnLoadWireDb", 19);
    FtbtnAddWireToDb = ToolButton(FtbWireDbActions, "tbtnAddWireToDb", 21);
    FtbtnEdit = ToolButton(FtbWireDbActions, "tbtnEdit", 53);
    FtbtnRemoveWireFromDb = ToolButton(FtbWireDbActions, "tbtnRemoveWireFromDb", 22);
    FtbtnPrintWireDb = ToolButton(FtbWireDbActions, "tbtnPrintWireDb", 18);
    layout->addWidget(FtbWireDbActions);
    FgbWireDatabase = new QGroupBox(Body());
    FgbWireDatabase->setObjectName(QStringLiteral("gbWireDatabase"));
    auto *box = new QVBoxLayout(FgbWireDatabase);
    FsgWireDb = new QTableWidget(FgbWireDatabase);
    FsgWireDb->setObjectName(QStringLiteral("sgWireDb"));
    FsgWireDb->setColumnCount(4);
    // Whole rows, one at a time, and no in-place editing: changes go only through the editor
    // dialog.
    FsgWireDb->setSelectionBehavior(QAbstractItemView::SelectRows);
    FsgWireDb->setSelectionMode(QAbstractItemView::SingleSelection);
    FsgWireDb->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FsgWireDb->verticalHeader()->setVisible(false);
    FsgWireDb->setWordWrap(false);
    // Each column as wide as its longest text, the header's included.
    FsgWireDb->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    box->addWidget(FsgWireDb);
    layout->addWidget(FgbWireDatabase, 1);
}

TFrameWireDb::~TFrameWireDb() = default;

// The manager is created and its handlers attached only on the first link; later links only relink
// the base, so handlers are never connected twice. Until then CaricaLingua, DataToForm, FormToData
// and ComputeVisibility do nothing.
void TFrameWireDb::LinkInstallation(TInstallation *InstTolink)
{
    TFramePageSimple::LinkInstallation(InstTolink);
    if (!FTheManager) {
        FTheManager = std::make_unique<TFrameWireDbManager>(this);
        FTheManager->AttachHandlers();
    }
}

void TFrameWireDb::CaricaLingua()
{
    if (FTheManager)
        FTheManager->CaricaLingua();
}

void TFrameWireDb::DataToForm()
{
    if (FTheManager)
        FTheManager->DataToForm();
}

void TFrameWireDb::FormToData()
{
    if (FTheManager)
        FTheManager->FormToData();
}

void TFrameWireDb::ComputeVisibility()
{
    if (FTheManager)
        FTheManager->ComputeVisibility();
}

// ---------------------------------------------------------------------------------------------

TFrameWireDbManager::TFrameWireDbManager(TFrameWireDb *frame) : TGuiManager<TFrameWireDb>(frame, "TFrameWireDbManager")
{
}

// The connections' lambdas capture this while their context is the frame, which outlives the
// manager; disconnecting keeps them from reaching a destroyed manager.
TFrameWireDbManager::~TFrameWireDbManager()
{
    DetachHandlers();
}

void TFrameWireDbManager::AttachHandlers()
{
    TFrameWireDb *f = TheGui();
    // Each button action runs inside GuardedHandler, so an exception is reported under the name
    // TFrameWireDbManager instead of leaving the signal.
    const auto guarded = [](auto action) { return GuardedHandler(QStringLiteral("TFrameWireDbManager"), action); };
    FConnections << QObject::connect(f->tbtnLoadWireDb(), &QToolButton::clicked, f, guarded([this] { ImportLegacy(); }));
    FConnections << QObject::connect(f->tbtnAddWireToDb(), &QToolButton::clicked, f, guarded([this] { AddWire(); }));
    // Edit and delete act on the current row, taken as a 1-based wire number.
    FConnections << QObject::connect(f->tbtnEdit(), &QToolButton::clicked, f,
                                     guarded([this] { EditWire(CurrentWireNumber()); }));
    FConnections << QObject::connect(f->tbtnRemoveWireFromDb(), &QToolButton::clicked, f,
                                     guarded([this] { DeleteWire(CurrentWireNumber()); }));
    FConnections << QObject::connect(f->tbtnPrintWireDb(), &QToolButton::clicked, f, guarded([this] { SaveAsCsv(); }));
    // The number column works as the grid's fixed column: a click there edits the wire.
    FConnections << QObject::connect(f->sgWireDb(), &QTableWidget::cellClicked, f, guarded([this](int row, int column) {
                                         // cellClicked gives 0-based rows, hence row + 1.
                                         if (column == 0)
                                             EditWire(row + 1);
                                     }));
    // Not guarded: it only updates which buttons are enabled.
    FConnections << QObject::connect(f->sgWireDb(), &QTableWidget::currentCellChanged, f,
                                     [this](int, int, int, int) { ComputeEnablings(); });
}

void TFrameWireDbManager::DetachHandlers()
{
    for (const QMetaObject::Connection &c : FConnections)
        QObject::disconnect(c);
    // Clearing leaves the list empty for a later AttachHandlers.
    FConnections.clear();
}

void TFrameWireDbManager::CaricaLingua()
{
    TFrameWireDb *f = TheGui();
    f->gbWireDatabase()->setTitle(CaricaStringa("Wire Database"));
    QTableWidget *grid = f->sgWireDb();
    grid->setHorizontalHeaderLabels({CaricaStringa("Id"), CaricaStringa("Description"),
                                     CaricaStringa("Resistance [Ohm/Km]"), CaricaStringa("Section [mm]")});
    // Starting widths in pixels for Id, Description, Resistance and Section.
    const int widths[] = {40, 150, 120, 80};
    for (int c = 0; c < 4; ++c)
        grid->setColumnWidth(c, widths[c]);
    const int info = img16::kHintInfo;
    f->tbtnPrintWireDb()->setToolTip(
        BalloonHintText(CaricaStringa("Print to file"), CaricaStringa("Print Wire DB to file"), info));
    f->tbtnAddWireToDb()->setToolTip(
        BalloonHintText(CaricaStringa("Add Wire"), CaricaStringa("Add a new wire to Database"), info));
    f->tbtnRemoveWireFromDb()->setToolTip(
        BalloonHintText(CaricaStringa("Delete Wire"), CaricaStringa("Delete selected element from Database"), info));
    f->tbtnEdit()->setToolTip(
        BalloonHintText(CaricaStringa("Edit Wire"), CaricaStringa("Modify selected element data"), info));
    f->tbtnLoadWireDb()->setToolTip(
        BalloonHintText(CaricaStringa("Import Lecacy Wire DB"), CaricaStringa("Import a legacy wire database"), info));
}

void TFrameWireDbManager::ComputeEnablings()
{
    TFrameWireDb *f = TheGui();
    // Edit and delete need a current row; an empty grid or no current row disables both.
    const bool onWire = f->sgWireDb()->rowCount() >= 1 && f->sgWireDb()->currentRow() >= 0;
    f->tbtnEdit()->setEnabled(onWire);
    f->tbtnRemoveWireFromDb()->setEnabled(onWire);
}

void TFrameWireDbManager::ComputeVisibility()
{
    // Reloads the texts on each call, then hides the page's top panel.
    CaricaLingua();
    TheGui()->pnlTop()->setVisible(false);
}

// The header texts come first, then one list per grid row; a missing item becomes an empty string,
// so two wires give three rows of four texts.
QList<QStringList> TFrameWireDbManager::GridRows() const
{
    const QTableWidget *grid = TheGui()->sgWireDb();
    QList<QStringList> rows;
    QStringList header;
    for (int c = 0; c < grid->columnCount(); ++c)
        header << (grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString());
    rows << header;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells;
    }
    return rows;
}

void TFrameWireDbManager::DataToForm()
{
    QTableWidget *grid = TheGui()->sgWireDb();
    // Signals stay blocked while the grid is rebuilt, so currentCellChanged does not fire per row;
    // ComputeEnablings runs explicitly at the end instead.
    const QSignalBlocker blocker(grid);
    const auto *wires = WireList();
    const int count = wires ? static_cast<int>(wires->size()) : 0;
    // Old items are dropped and the row count fits the list, 0 when there is no core.
    grid->clearContents();
    grid->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const TWire &wire = *(*wires)[static_cast<size_t>(i)];
        // The number shown is the position plus one, not a stored id, so the numbers shift after a
        // deletion.
        const QString texts[] = {QString::number(i + 1), wire.name(),
                                 FormatFloatText(wire.Resistance_Ohm_per_Km(), QStringLiteral("###0.00")),
                                 FormatFloatText(wire.Section_mm(), QStringLiteral("#0.00"))};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // All columns but the description are right-aligned, and the number column is painted
            // in the button colour to look like a fixed column.
            if (c != 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0)
                item->setBackground(grid->palette().button());
            grid->setItem(i, c, item);
        }
    }
    // After each reload the last wire becomes current, such as the one just added by AddWire.
    if (count > 0) {
        grid->setCurrentCell(count - 1, 0);
        grid->selectRow(count - 1);
    }
    ComputeEnablings();
}

int TFrameWireDbManager::CurrentWireNumber() const
{
    // currentRow is -1 when no row is current, giving 0, which EditWire and DeleteWire reject.
    return TheGui()->sgWireDb()->currentRow() + 1;
}

bool TFrameWireDbManager::EditOneWire(TWire &wire, const QString &caption)
{
    // Modal editor parented to the top-level window; wire is written only when the dialog is
    // accepted, which returns true.
    TfrmWireEditor editor(TheGui()->window(), wire);
    editor.setWindowTitle(caption);
    editor.CaricaLingua();
    editor.DataToForm();
    if (editor.exec() != QDialog::Accepted)
        return false;
    wire.setName(editor.localWire().name());
    wire.SetResistance_Ohm_per_Km(editor.localWire().Resistance_Ohm_per_Km());
    wire.SetSection_mm(editor.localWire().Section_mm());
    return true;
}

void TFrameWireDbManager::AddWire()
{
    auto *wires = WireList();
    if (!wires)
        return;
    // A new wire starts at 13.5 Ohm/Km and 1.5 mm; it enters the list only if the editor is
    // accepted, and is freed on return otherwise.
    auto wire = std::make_unique<TWire>(CaricaStringa("New Wire"));
    wire->SetResistance_Ohm_per_Km(13.5);
    wire->SetSection_mm(1.5);
    // The number the wire will get once appended: with 3 wires the caption shows #4.
    const int number = static_cast<int>(wires->size()) + 1;
    if (!EditOneWire(*wire, CaricaStringa("New") + QStringLiteral(" - ") + CaricaStringa("Wire") + QStringLiteral(" #") +
                                QString::number(number)))
        return;
    wires->push_back(std::move(wire));
    DataToForm();
}

void TFrameWireDbManager::EditWire(int row)
{
    auto *wires = WireList();
    // row is 1-based: with 3 wires, 1 to 3 are accepted and 0 or 4 return silently.
    if (!wires || row < 1 || row > static_cast<int>(wires->size()))
        return;
    if (EditOneWire(*(*wires)[static_cast<size_t>(row - 1)], CaricaStringa("Editor") + QStringLiteral(" - ") +
                                                              CaricaStringa("Wire") + QStringLiteral(" #") +
                                                              QString::number(row)))
        DataToForm();
}

void TFrameWireDbManager::DeleteWire(int row)
{
    auto *wires = WireList();
    if (!wires || row < 1 || row > static_cast<int>(wires->size()))
        return;
    // No is the default button, so only an explicit Yes removes the wire.
    const int answer = TranslatedMessageDlg(
        mtConfirmation, CaricaStringa("Confirmation"),
        CaricaStringa("This operation will remove the element") + QStringLiteral(" #") + QString::number(row) +
            QStringLiteral("\n\n") + CaricaStringa("Do you want to continue?"),
        mbYes | mbNo, mbNo, AppLanguage());
    if (answer != mrYes)
        return;
    // Row 2 erases index 1; DataToForm then renumbers the wires after it.
    wires->erase(wires->begin() + (row - 1));
    DataToForm();
}

void TFrameWireDbManager::ImportLegacy()
{
    TZRCCore *core = TZRCCore::Instance();
    if (!core)
        return;
    // The translated filter is widened to also match the upper-case extension; the replace takes
    // effect only if the translation keeps the text (*.zrw).
    const QString path = AskOpenFileName(TheGui(), CaricaStringa("Import Legacy Wire DB File"),
                                         {CaricaStringa("ZR Legacy WireDB File (*.zrw)").replace(
                                             QStringLiteral("(*.zrw)"), QStringLiteral("(*.zrw *.ZRW)"))},
                                         QStringLiteral("zrw"));
    if (path.isEmpty())
        return;
    // TRefill reloads the grid when the function leaves, also when ImportLegacyWireDB throws,
    // before the exception reaches GuardedHandler.
    struct TRefill
    {
        TFrameWireDbManager *manager;
        ~TRefill() { manager->DataToForm(); }
    } refill{this};
    core->ImportLegacyWireDB(path);
}

void TFrameWireDbManager::SaveAsCsv()
{
    // The rows are read from the grid at export time, so the file holds the texts as shown, header
    // included.
    SaveGridAsCsv(TheGui(), CaricaStringa("Print Wire DB to file"), CaricaStringa("Exporting Wire Database"),
                  QStringLiteral("Done"), QStringLiteral("Wire Database Export failed, with message : "),
                  [this] { return GridRows(); });
}

} // namespace zrc
