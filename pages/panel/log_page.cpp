/*
 * The panel log page. A table model copies the panel's log under the model mutex, keeping entries
 * that pass a class bitmask and a source filter read straight from each record's bytes. The
 * toolbar reads the log from the panel, clears it, imports or exports it through the log file
 * functions, and prints the shown rows to CSV. A floating filter panel edits controls loaded from
 * FFilter; Apply writes them back and refills the grid. FFillingControls keeps the loop
 * drop-down's handler quiet while code, not the user, sets the controls. DataToForm resets the
 * filter whenever a new log arrives.
 */
#include "pages/panel/log_page.h"

#include "pages/page_link.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/transfer_worker.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/page_factory.h"
#include "pages/panel/log_files.h"

#include "family/exchange/zr_message_manager.h"
#include "family/zr_log_entry.h"

#include "platform/language_mngr.h"
#include "platform/link/polling_thread.h"
#include "platform/model/loop_device.h"
#include "platform/model/model_types.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

namespace zrc {

using halvec::Epanel_Type;
using halvec::TLogEntry;
using namespace halvec;

namespace {

// Item i of the class list stands for class i + 1. Item 0 also covers class 10, as btnFilterClick
// sets both bits 1 and 10 for it.
constexpr int kClassItems = 9;
const char *const kClassItemTexts[kClassItems] = {
    EnglishText("Restore"), EnglishText("Alarm"),     EnglishText("Delay to Alarm"),
    EnglishText("Warning"), EnglishText("Fault"),     EnglishText("Generic"),
    EnglishText("Test"),    EnglishText("Disabling"), EnglishText("Enabling")};
const char *const kLogFileFilter =
    "ZR Legacy Log File (*.zrl);;ZR Log Plain File (*.xml);;ZR Log Compressed File (*.xmc)";

int ImgFilter(bool active) { return active ? 24 : 23; }

// Builds tooltip text from a title, a body and an image index.
QString Hint(const QString &title, const QString &text, int image)
{
    return BalloonHintText(title, text, image);
}

// Asks for a file through the program's own dialog (tests answer it as a user would).
QString ChooseFile(QWidget *parent, bool save, const QString &title, const QStringList &filters, int selected,
                   const QString &suffix)
{
    QFileDialog dialog(parent, title);
    dialog.setObjectName(save ? QStringLiteral("sdLogFile") : QStringLiteral("odLogFile"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The page asks itself before a file is overwritten.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (selected >= 0 && selected < filters.size())
        dialog.selectNameFilter(filters.at(selected));
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

int Dialog(TMsgDlgType type, const QString &caption, const QString &text, TMsgDlgButtons buttons = mbOK,
           TMsgDlgBtn defaultButton = mbOK)
{
    return TranslatedMessageDlg(type, caption, text, buttons, defaultButton, AppLanguage());
}

} // namespace

// The class comes from byte 3 of the raw record, in bands of eight values. Byte 17 gives 17/8+1 =
// 3, and byte 79 gives 10. Bytes above 79, invalid entries and records shorter than 4 bytes give
// class 0.
int LogEntryClass(const TLogEntry &entry)
{
    if (!entry.isValid() || entry.RawData.size() < 4)
        return 0;
    const uint8_t b = TZr640LogEntry::ByteOf(entry, 3);
    return b <= 79 ? b / 8 + 1 : 0;
}

// Each set bit c in classFilter hides class c. A zero filter, or an entry of class 0, always
// passes.
bool ClassFilterPasses(const TLogEntry &entry, uint16_t classFilter)
{
    if (classFilter == 0)
        return true;
    const int c = LogEntryClass(entry) & 0x7F;
    if (c < 1 || c > 10)
        return true;
    return (classFilter & (1u << c)) == 0;
}

// Each non-zero filter field must match. The loop is read from byte 15 plus one on the three wide
// panel types and from byte 1 on the others. The device address is byte 2 plus one, and the zone
// is bytes 13 and 14 read high byte first, so 0x01, 0x02 gives zone 258.
bool SourceFilterPasses(const TLogEntry &entry, Epanel_Type panelType, const SLogFilter &filter)
{
    if (filter.Panel == 0 && filter.Loop == 0 && filter.Address == 0 && filter.Zone == 0)
        return true;
    const bool wide = panelType == Epanel_Type::ptZR652 || panelType == Epanel_Type::ptZR674 ||
                      panelType == Epanel_Type::ptZR687;
    // A damaged record has no origin to compare.
    if (!entry.isValid() || entry.RawData.size() < (wide ? 16 : 15))
        return false;
    auto at = [&entry](int pos) { return TZr640LogEntry::ByteOf(entry, pos); };
    if (filter.Panel != 0 && at(0) != filter.Panel)
        return false;
    if (filter.Loop != 0) {
        const int loop = wide ? at(15) + 1 : at(1);
        if (loop != filter.Loop)
            return false;
    }
    if (filter.Address != 0 && at(2) + 1 != filter.Address)
        return false;
    if (filter.Zone != 0 && uint16_t(at(13) * 256 + at(14)) != filter.Zone)
        return false;
    return true;
}

// Classes 1 and 10 share one colour. The filter list gives its item i the colour of class i + 1.
QColor LogClassColour(int eventClass)
{
    switch (eventClass) {
    case 1:
    case 10: return QColor(0, 128, 0);
    case 2: return QColor(255, 0, 0);
    case 3: return QColor(255, 99, 71);
    case 4: return QColor(255, 165, 0);
    case 5: return QColor(255, 255, 0);
    case 6: return QColor(144, 238, 144);
    case 7: return QColor(0, 255, 255);
    case 8: return QColor(5, 207, 255);
    case 9: return QColor(5, 159, 159);
    default: return QColor(Qt::white);
    }
}

TLogTableModel::TLogTableModel(QObject *parent) : QAbstractTableModel(parent) {}

// Rows are built while holding the lock, and the model is reset after the lock is released. Each
// row's Number is the entry's 1-based position in the whole log, so RawRecordText can find the
// record even when filtered rows are hidden.
void TLogTableModel::Fill(const TZRPanel &panel, const SLogFilter &filter)
{
    std::vector<SLogRow> rows;
    {
        // The poller adds to the panel's log while it runs.
        std::lock_guard<std::mutex> lock(panel.ModelMutex());
        const auto &log = panel.PanelLog();
        rows.reserve(log.size());
        TLogEventTexts texts;
        for (size_t p = 0; p < log.size(); ++p) {
            const TLogEntry *entry = log[p].get();
            if (!entry || !ClassFilterPasses(*entry, filter.ClassFilter) ||
                !SourceFilterPasses(*entry, panel.PanelType(), filter))
                continue;
            // The texts are cleared for each entry because the same array is reused across the
            // loop.
            for (QString &t : texts)
                t.clear();
            panel.DecodeLogEvent(entry, texts);
            SLogRow row;
            row.Number = static_cast<int>(p) + 1;
            row.EventClass = LogEntryClass(*entry);
            row.Cells[0] = QString::number(row.Number);
            // Texts 8 and 9 fill the Date and Time columns; texts 0 to 7 fill columns 3 to 10.
            row.Cells[1] = texts[8];
            row.Cells[2] = texts[9];
            for (int c = 0; c < 8; ++c)
                row.Cells[size_t(c) + 3] = texts[size_t(c)];
            rows.push_back(std::move(row));
        }
    }
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

// Emits headerDataChanged over every column so the view picks up the translated titles.
void TLogTableModel::SetHeaders(const QStringList &headers)
{
    FHeaders = headers;
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

// The first row holds the headers, then come the rows the grid shows, with filtering applied, and
// last a row of kColumns empty cells.
QList<QStringList> TLogTableModel::PrintRows() const
{
    QList<QStringList> out;
    out.append(FHeaders);
    for (const SLogRow &row : FRows) {
        QStringList cells;
        for (const QString &cell : row.Cells)
            cells.append(cell);
        out.append(cells);
    }
    // The print ends with one empty row, as the program's log prints always have.
    out.append(QStringList(kColumns, QString()));
    return out;
}

int TLogTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TLogTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant TLogTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(FRows.size()))
        return QVariant();
    const SLogRow &row = FRows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return row.Cells[size_t(index.column())];
    // Only the number column carries the class colour, with black text on it.
    case Qt::BackgroundRole:
        if (index.column() == 0)
            return LogClassColour(row.EventClass);
        break;
    case Qt::ForegroundRole:
        if (index.column() == 0)
            return QColor(Qt::black);
        break;
    default: break;
    }
    return QVariant();
}

QVariant TLogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Outside the translated headers, the base class's default header is used.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= FHeaders.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return FHeaders.at(section);
}

TFrameLogPage::TFrameLogPage(QWidget *parent) : TFramePageSimple(parent)
{
    setObjectName(QStringLiteral("FrameLogPage"));
    TguiShared &shared = TguiShared::Instance();
    pbxPageKind()->setPixmap(shared.img20x20.Pixmap(14));

    auto *row = new QHBoxLayout(Body());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    FtbLeft = new QToolBar(Body());
    FtbLeft->setObjectName(QStringLiteral("tbLeft"));
    FtbLeft->setOrientation(Qt::Vertical);
    FtbLeft->setIconSize(QSize(32, 32));
    // Makes an auto-raised toolbar button and connects its click to the given handler.
    auto button = [&](const char *name, const QIcon &icon, void (TFrameLogPage::*handler)()) {
        auto *b = new QToolButton(FtbLeft);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(icon);
        b->setAutoRaise(true);
        FtbLeft->addWidget(b);
        connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    FtbtnUploadLog = button("tbtnUploadLog", shared.img32x32.Icon(11), &TFrameLogPage::tbtnUploadLogClick);
    FtbtnExportLogToFile =
        button("tbtnExportLogToFile", shared.img32x32.Icon(30), &TFrameLogPage::tbtnExportLogToFileClick);
    FtbtnImportLogFromFile =
        button("tbtnImportLogFromFile", shared.img32x32.Icon(36), &TFrameLogPage::tbtnImportLogFromFileClick);
    FtbtnFilter = button("tbtnFilter", shared.img20x20.Icon(ImgFilter(false)), &TFrameLogPage::tbtnFilterClick);
    FtbtnDeleteLog = button("tbtnDeleteLog", shared.img32x32.Icon(25), &TFrameLogPage::tbtnDeleteLogClick);
    FtbtnPrintToFile = button("tbtnPrintToFile", shared.img32x32.Icon(18), &TFrameLogPage::tbtnPrintToFileClick);
    row->addWidget(FtbLeft);

    FpnlLeft = new QWidget(Body());
    FpnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    auto *left = new QVBoxLayout(FpnlLeft);
    left->setContentsMargins(2, 2, 2, 2);
    FModel = new TLogTableModel(this);
    FsgPanelLog = new QTableView(FpnlLeft);
    FsgPanelLog->setObjectName(QStringLiteral("sgPanelLog"));
    FsgPanelLog->setModel(FModel);
    FsgPanelLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    FsgPanelLog->setSelectionMode(QAbstractItemView::SingleSelection);
    FsgPanelLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FsgPanelLog->verticalHeader()->hide();
    FsgPanelLog->verticalHeader()->setDefaultSectionSize(20);
    FsgPanelLog->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FsgPanelLog->horizontalHeader()->setStretchLastSection(false);
    // The viewport filter catches mouse presses and double-clicks for the raw-record view.
    FsgPanelLog->viewport()->installEventFilter(this);
    left->addWidget(FsgPanelLog);
    row->addWidget(FpnlLeft, 1);

    // The filter panel floats over the grid's left side until it is closed.
    FpnlFilterDefinition = new QFrame(Body());
    FpnlFilterDefinition->setObjectName(QStringLiteral("pnlFilterDefinition"));
    FpnlFilterDefinition->setFrameShape(QFrame::StyledPanel);
    FpnlFilterDefinition->setAutoFillBackground(true);
    auto *filter = new QVBoxLayout(FpnlFilterDefinition);
    FlblFiltersPanelTitle = new QLabel(FpnlFilterDefinition);
    FlblFiltersPanelTitle->setObjectName(QStringLiteral("lblFiltersPanelTitle"));
    QFont bold = FlblFiltersPanelTitle->font();
    bold.setBold(true);
    FlblFiltersPanelTitle->setFont(bold);
    filter->addWidget(FlblFiltersPanelTitle);
    FgbFilterEventsOfType = new QGroupBox(FpnlFilterDefinition);
    FgbFilterEventsOfType->setObjectName(QStringLiteral("gbFilterEventsOfType"));
    auto *types = new QVBoxLayout(FgbFilterEventsOfType);
    FclbClassFilters = new QListWidget(FgbFilterEventsOfType);
    FclbClassFilters->setObjectName(QStringLiteral("clbClassFilters"));
    for (int i = 0; i < kClassItems; ++i) {
        auto *item = new QListWidgetItem(FclbClassFilters);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setBackground(LogClassColour(i + 1));
        item->setForeground(QColor(Qt::black));
    }
    FclbClassFilters->setMaximumHeight(kClassItems * (FclbClassFilters->fontMetrics().height() + 4) + 8);
    types->addWidget(FclbClassFilters);
    filter->addWidget(FgbFilterEventsOfType);
    FgbFilterEventSource = new QGroupBox(FpnlFilterDefinition);
    FgbFilterEventSource->setObjectName(QStringLiteral("gbFilterEventSource"));
    auto *source = new QGridLayout(FgbFilterEventSource);
    const char *const checkNames[4] = {"chkShowPanel", "chkShowLoop", "chkShowDevice", "chkShowZone"};
    const char *const comboNames[4] = {"cmbPanel", "cmbLoop", "cmbDevice", "cmbZone"};
    QComboBox **combos[4] = {&FcmbPanel, &FcmbLoop, &FcmbDevice, &FcmbZone};
    for (int t = 0; t < 4; ++t) {
        FchkShow[size_t(t)] = new QCheckBox(FgbFilterEventSource);
        FchkShow[size_t(t)]->setObjectName(QString::fromLatin1(checkNames[t]));
        connect(FchkShow[size_t(t)], &QCheckBox::clicked, this, [this, t]() { chkShowClick(t); });
        *combos[t] = new QComboBox(FgbFilterEventSource);
        (*combos[t])->setObjectName(QString::fromLatin1(comboNames[t]));
        (*combos[t])->setMinimumWidth(170);
        source->addWidget(FchkShow[size_t(t)], t, 0);
        source->addWidget(*combos[t], t, 1);
    }
    connect(FcmbLoop, &QComboBox::currentIndexChanged, this, &TFrameLogPage::cmbLoopChange);
    filter->addWidget(FgbFilterEventSource);
    auto *buttons = new QHBoxLayout();
    const char *const buttonNames[3] = {"btnFilterReset", "btnFilterApply", "btnFilterCancel"};
    for (int t = 0; t < 3; ++t) {
        FbtnFilter[size_t(t)] = new QPushButton(FpnlFilterDefinition);
        FbtnFilter[size_t(t)]->setObjectName(QString::fromLatin1(buttonNames[t]));
        connect(FbtnFilter[size_t(t)], &QPushButton::clicked, this, [this, t]() { btnFilterClick(t); });
        buttons->addWidget(FbtnFilter[size_t(t)]);
    }
    filter->addLayout(buttons);
    FpnlFilterDefinition->hide();
    // Watches the panel for Leave so it can close itself.
    FpnlFilterDefinition->installEventFilter(this);
}

TWorkspaceHost *TFrameLogPage::Frame() const
{
    return qobject_cast<TWorkspaceHost *>(ParentFrame());
}

// Retranslates every text, then rebuilds the source drop-downs for the linked panel. The item data
// in each drop-down is the value btnFilterClick stores in FFilter and SourceFilterPasses compares
// with the record bytes.
void TFrameLogPage::CaricaLingua()
{
    SetTitle(CaricaStringa("Panel Log").toUpper());
    FtbtnExportLogToFile->setToolTip(
        Hint(CaricaStringa("Export Log"), CaricaStringa("Export log to a file"), img16::kHintInfo));
    FtbtnImportLogFromFile->setToolTip(
        Hint(CaricaStringa("Import Log"), CaricaStringa("Imports a saved log from file"), img16::kHintInfo));
    FtbtnFilter->setToolTip(Hint(CaricaStringa("Filters"), CaricaStringa("Filter log events"), img16::kHintInfo));
    FtbtnDeleteLog->setToolTip(
        Hint(CaricaStringa("Clear the log"), CaricaStringa("Clears the list of the log events"), img16::kHintInfo));
    FtbtnPrintToFile->setToolTip(
        Hint(CaricaStringa("Print to file"), CaricaStringa("Prints events to file"), img16::kHintInfo));
    UpdateToolbar();

    FModel->SetHeaders({CaricaStringa("N."), CaricaStringa("Date"), CaricaStringa("Time"), CaricaStringa("Class"),
                        CaricaStringa("Description"), CaricaStringa("Panel"), CaricaStringa("Loop"),
                        CaricaStringa("Device"), CaricaStringa("Mode"), CaricaStringa("Thr./Chan."),
                        CaricaStringa("Zone")});
    const int widths[TLogTableModel::kColumns] = {30, 70, 60, 70, 150, 35, 30, 140, 50, 80, 80};
    for (int c = 0; c < TLogTableModel::kColumns; ++c)
        FsgPanelLog->setColumnWidth(c, widths[c]);

    FlblFiltersPanelTitle->setText(CaricaStringa("Define Filter"));
    FgbFilterEventsOfType->setTitle(CaricaStringa("Event Type"));
    for (int i = 0; i < kClassItems; ++i)
        FclbClassFilters->item(i)->setText(CaricaStringa(QString::fromLatin1(kClassItemTexts[i])));
    FgbFilterEventSource->setTitle(CaricaStringa("Configuration Element"));
    chkShowPanel()->setText(CaricaStringa("Panel"));
    chkShowLoop()->setText(CaricaStringa("Loop"));
    chkShowDevice()->setText(CaricaStringa("Device"));
    chkShowZone()->setText(CaricaStringa("Zone"));
    btnFilterReset()->setText(CaricaStringa("Restore"));
    btnFilterReset()->setToolTip(
        Hint(CaricaStringa("Restore"), CaricaStringa("Resets the filtering to default values"), img16::kHintInfo));
    btnFilterApply()->setText(CaricaStringa("Apply"));
    btnFilterApply()->setToolTip(
        Hint(CaricaStringa("Apply"), CaricaStringa("Applies the filter set"), img16::kHintInfo));
    btnFilterCancel()->setText(CaricaStringa("Cancel"));
    btnFilterCancel()->setToolTip(
        Hint(CaricaStringa("Cancel"), CaricaStringa("Do not apply filter"), img16::kHintInfo));

    // Set so the cleared and refilled loop list does not call cmbLoopChange.
    FFillingControls = true;
    FcmbPanel->clear();
    FcmbLoop->clear();
    FcmbDevice->clear();
    FcmbZone->clear();
    if (const TZRPanel *panel = linkedPanel()) {
        FcmbPanel->addItem(PanelNetTypeToText(EpanelNet_Type::pntMASTER), 62);
        // A ZR652 panel gets only the master entry.
        if (panel->PanelType() != Epanel_Type::ptZR652)
            for (int c = 1; c <= 7; ++c)
                FcmbPanel->addItem(CaricaStringa("Client") + QLatin1Char(' ') + QString::number(c), 48 + c);
        const QStringList zones = panel->CreateZonesList();
        for (int z = 0; z < zones.size(); ++z)
            FcmbZone->addItem(zones.at(z), z + 1);
        // Loops are added in order from 1, so item index is loop minus one, which FilterToControls
        // relies on.
        for (int l = 1; l <= panel->TOTAL_PHISICAL_LOOPS_NUM(); ++l)
            FcmbLoop->addItem(CaricaStringa("Loop") + QLatin1Char(' ') + QString::number(l), l);
    }
    FcmbPanel->setCurrentIndex(-1);
    FcmbLoop->setCurrentIndex(-1);
    FcmbZone->setCurrentIndex(-1);
    FFillingControls = false;
    // Only the panel check box stays enabled; the others open up through chkShowClick once a panel
    // is chosen.
    for (int t = 1; t < 4; ++t)
        FchkShow[size_t(t)]->setEnabled(false);
    FcmbPanel->setEnabled(false);
    FcmbLoop->setEnabled(false);
    FcmbDevice->setEnabled(false);
    FcmbZone->setEnabled(false);
}

// Called whenever a new log arrives. It drops the filter, fills the grid and selects the last row.
void TFrameLogPage::DataToForm()
{
    FFilter = SLogFilter();
    UpdateFilterImage();
    UpdateToolbar();
    FillLogGrid();
    if (FModel->rowCount() > 0)
        FsgPanelLog->selectRow(FModel->rowCount() - 1);
    AdjustColumnWidths();
}

void TFrameLogPage::UpdateToolbar()
{
    const TZRPanel *panel = linkedPanel();
    // Reading is disabled while the real-time poller thread is running.
    const bool realTime =
        panel && panel->RtPollerThread() && panel->RtPollerThread()->ThreadStatus() == halvec::tsRUNNING;
    FtbtnUploadLog->setEnabled(!realTime);
    FtbtnUploadLog->setToolTip(realTime ? Hint(CaricaStringa("Read Log"),
                                               CaricaStringa("Operation not possible during Real Time"),
                                               img16::kHintNotInRealTime)
                                        : Hint(CaricaStringa("Read Log"), CaricaStringa("Reads log from panel"),
                                               img16::kHintInfo));
}

void TFrameLogPage::FillLogGrid()
{
    if (const TZRPanel *panel = linkedPanel())
        FModel->Fill(*panel, FFilter);
}

// Gives the record as "[n] - " followed by its bytes in upper-case hex separated by spaces. The
// index is checked again under the lock, because the log may have changed since the grid was
// filled.
QString TFrameLogPage::RawRecordText(int row) const
{
    const TZRPanel *panel = linkedPanel();
    if (!panel || row < 0 || row >= FModel->rowCount())
        return QString();
    const int n = FModel->Rows()[size_t(row)].Number;
    std::lock_guard<std::mutex> lock(panel->ModelMutex());
    if (n < 1 || n > static_cast<int>(panel->PanelLog().size()))
        return QString();
    const QByteArray &raw = panel->PanelLog()[size_t(n - 1)]->RawData;
    return QStringLiteral("[%1] - ").arg(n) + QString::fromLatin1(raw.toHex(' ').toUpper());
}

void TFrameLogPage::ShowRawRecord(int row)
{
    const QString text = RawRecordText(row);
    if (!text.isEmpty())
        ShowMessage(text);
}

bool TFrameLogPage::eventFilter(QObject *watched, QEvent *event)
{
    // The filter panel closes when the mouse leaves it, unless the mouse went into the list of
    // one of its drop-downs.
    if (watched == FpnlFilterDefinition && event->type() == QEvent::Leave) {
        const QList<QComboBox *> combos = FpnlFilterDefinition->findChildren<QComboBox *>();
        if (std::none_of(combos.begin(), combos.end(), [](QComboBox *c) { return c->view()->isVisible(); }))
            FpnlFilterDefinition->hide();
    }
    if (watched == FsgPanelLog->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The raw record is shown only when Shift, Alt and Ctrl were all held on the press
            // before the double-click; returning true stops the grid from handling it.
            const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
            FKeyCombinationPressed = (mouse->modifiers() & all) == all;
        } else if (event->type() == QEvent::MouseButtonDblClick && FKeyCombinationPressed) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            ShowRawRecord(FsgPanelLog->rowAt(mouse->position().toPoint().y()));
            return true;
        }
    }
    return TFramePageSimple::eventFilter(watched, event);
}

void TFrameLogPage::resizeEvent(QResizeEvent *event)
{
    TFramePageSimple::resizeEvent(event);
    AdjustColumnWidths();
    // Keeps an open filter panel within the body's new height.
    if (FpnlFilterDefinition->isVisible())
        FpnlFilterDefinition->setGeometry(FtbLeft->width() + 4, 4, FpnlFilterDefinition->sizeHint().width(),
                                          qMin(Body()->height() - 8, FpnlFilterDefinition->sizeHint().height()));
}

void TFrameLogPage::AdjustColumnWidths()
{
    // One unit is 1% of the viewport's width. At 1000 pixels x = 10, so column 0 gets min(40, 35)
    // = 35 and column 7 gets an uncapped 150.
    const double x = FsgPanelLog->viewport()->width() / 100.0;
    // The viewport may have no width yet, before the page is laid out.
    if (x <= 0)
        return;
    auto w = [x](double factor, int cap) {
        const int v = qRound(factor * x);
        return cap > 0 ? qMin(v, cap) : v;
    };
    int widths[TLogTableModel::kColumns] = {w(4, 35), w(9, 70), w(9, 60), w(10, 70), 0, w(5, 70),
                                            w(4, 30), w(15, 0), w(5, 40), w(17, 0),  w(10, 0)};
    int others = 0;
    for (int c = 0; c < TLogTableModel::kColumns; ++c)
        others += widths[c];
    // Short columns never cut their own texts (dates and times are as long as the locale writes
    // them); the description takes what is left.
    for (int c : {0, 1, 2, 3, 5, 6, 8}) {
        const int needed = qMax(static_cast<QAbstractItemView *>(FsgPanelLog)->sizeHintForColumn(c),
                                FsgPanelLog->horizontalHeader()->sectionSizeHint(c));
        if (needed > widths[c]) {
            others += needed - widths[c];
            widths[c] = needed;
        }
    }
    // The wide columns are sized by the grid's width, but never narrower than their headers
    // (the grid is empty before a read, and a narrow window would cut the titles).
    for (int c : {7, 9, 10}) {
        const int needed = FsgPanelLog->horizontalHeader()->sectionSizeHint(c);
        if (needed > widths[c]) {
            others += needed - widths[c];
            widths[c] = needed;
        }
    }
    // The description column takes what is left, but never less than 130 pixels.
    widths[4] = qMax(130, FsgPanelLog->viewport()->width() - others);
    for (int c = 0; c < TLogTableModel::kColumns; ++c)
        FsgPanelLog->setColumnWidth(c, widths[c]);
}

void TFrameLogPage::tbtnUploadLogClick()
{
    // Ignored while another workspace operation is running.
    if (WorkspaceBusy())
        return;
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Frame();
    if (!panel || !frame)
        return;
    TBusyGuard busy;
    if (Dialog(mtInformation, CaricaStringa("Information"),
               CaricaStringa("Be sure to update the console to the latest panel configuration") +
                   QStringLiteral(", ") + QLatin1Char('\n') + CaricaStringa("otherwise visualized data can be incomplete")) !=
        mrOk)
        return;
    TZRMessageManager *mm = panel->MessageMngr();
    try {
        // The panel and version are checked first; only then is the log read.
        frame->ResetPb(502);
        frame->ShowPb();
        frame->IncrementPb(1, CaricaStringa("Verifying Connected Panel"));
        EmmErrorCode code = mmeNONE;
        bool checked = false;
        RunTransferOnWorker([&]() { checked = mm->CheckPanelAndVersion(code); });
        if (!checked) {
            // Nothing was read: the grid and the user's filter stay as they are.
            ShowPanelCheckError(mm, panel, code);
            frame->HidePb();
            return;
        }
        frame->IncrementPb(1, CaricaStringa("Reading From Panel"), CaricaStringa("Panel Log"));
        const TProgressEvent progress = MainThreadProgress(frame, frame->ProgressEvent());
        bool read = false;
        RunTransferOnWorker([&]() { read = mm->ReadLogData(kReadWholeLog, code, true, progress); });
        // A failed read still refreshes the grid below with whatever the panel's log now holds.
        if (!read)
            mm->ShowErrorMessageDialog(code, panel, mtError);
        frame->IncrementPb(1, QString(), CaricaStringa("Updating Data"));
        // DataToForm also resets the filter for the new log.
        DataToForm();
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameLogPage.tbtnUploadLogClick"), true);
    }
    // Reached after a success, a failed read, or an exception; the failed-check path hid the bar
    // itself.
    frame->HidePb();
}

void TFrameLogPage::tbtnDeleteLogClick()
{
    // Never under a read or another transfer, which may be filling the log.
    if (WorkspaceBusy())
        return;
    TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    TBusyGuard busy;
    if (Dialog(mtConfirmation, CaricaStringa("Confirmation"),
               CaricaStringa("The list of the log events will be cleared.") + QStringLiteral("\r\n") +
                   CaricaStringa("Do you want to continue?"),
               mbYes | mbNo, mbNo) != mrYes)
        return;
    {
        // Cleared under the mutex the poller and Fill also take.
        std::lock_guard<std::mutex> lock(panel->ModelMutex());
        panel->PanelLog().clear();
    }
    FillLogGrid();
}

// Forwards the file functions' progress to the host's bar. With no host the returned callbacks are
// unset, and the file functions then skip them.
SLogFileProgress TFrameLogPage::FileProgress() const
{
    TWorkspaceHost *frame = Frame();
    if (!frame)
        return {};
    return {[frame](int steps) { frame->ResetPb(steps); },
            [frame](int by, const QString &bold, const QString &normal) { frame->IncrementPb(by, bold, normal); }};
}

void TFrameLogPage::tbtnImportLogFromFileClick()
{
    if (WorkspaceBusy())
        return;
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Frame();
    if (!panel)
        return;
    TBusyGuard busy;
    const QStringList filters = QString::fromLatin1(kLogFileFilter).split(QStringLiteral(";;"));
    const QString fileName =
        ChooseFile(this, false, CaricaStringa("Import Event Log"), filters, 2, QStringLiteral("xml"));
    if (fileName.isEmpty())
        return;
    QString message;
    // Unsuitable files are refused here, before the panel's log is touched.
    if (!CheckLogFile(*panel, fileName, message)) {
        Dialog(mtWarning, CaricaStringa("Warning"), message);
        return;
    }
    // The bar keeps the load's last words while the outcome is told, and goes after it.
    if (frame)
        frame->ShowPb();
    try {
        TLogEntries entries = LoadLogFile(*panel, fileName, FileProgress());
        {
            std::lock_guard<std::mutex> lock(panel->ModelMutex());
            // The loaded entries replace the log in one move under the lock.
            panel->PanelLog() = std::move(entries);
        }
        DataToForm();
        Dialog(mtInformation, CaricaStringa("Information"),
               CaricaStringa("File Loaded correctly") + QLatin1Char('\n') + QDir::toNativeSeparators(fileName));
    } catch (const std::exception &error) {
        Dialog(mtWarning, CaricaStringa("Warning"),
               CaricaStringa("Unable to load file") + QLatin1Char('\n') + ExceptionMessage(error));
    }
    if (frame)
        frame->HidePb();
}

void TFrameLogPage::tbtnExportLogToFileClick()
{
    if (WorkspaceBusy())
        return;
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Frame();
    // Nothing to export from an empty log.
    if (!panel || panel->PanelLog().empty())
        return;
    TBusyGuard busy;
    const QStringList filters = QString::fromLatin1(kLogFileFilter).split(QStringLiteral(";;"));
    // Filter index 2 preselects the compressed form; a name without an extension gets ".xml".
    const QString fileName = ChooseFile(this, true, QString(), filters, 2, QStringLiteral("xml"));
    if (fileName.isEmpty())
        return;
    // The chooser does not ask about overwriting, so the page asks here.
    if (QFileInfo::exists(fileName)) {
        if (Dialog(mtWarning, CaricaStringa("Warning"),
                   CaricaStringa("File already exists") + QLatin1Char('\n') + CaricaStringa("Overwrite File?"),
                   mbYes | mbNo, mbNo) != mrYes) {
            Dialog(mtInformation, CaricaStringa("Information"), CaricaStringa("Operation canceled"));
            return;
        }
    }
    if (frame)
        frame->ShowPb();
    try {
        // The rows are used only for a ".csv" name; other kinds save the panel's whole log without
        // the grid's filter.
        SaveLogFile(*panel, fileName, FModel->PrintRows(), FileProgress());
        Dialog(mtInformation, CaricaStringa("Information"),
               CaricaStringa("File Saved correctly") + QLatin1Char('\n') + QDir::toNativeSeparators(fileName));
    } catch (const std::exception &error) {
        Dialog(mtWarning, CaricaStringa("Warning"),
               CaricaStringa("Unable to save file") + QLatin1Char('\n') + ExceptionMessage(error));
    }
    if (frame)
        frame->HidePb();
}

void TFrameLogPage::tbtnPrintToFileClick()
{
    if (WorkspaceBusy())
        return;
    TZRPanel *panel = linkedPanel();
    if (!panel || panel->PanelLog().empty())
        return;
    TBusyGuard busy;
    const QString fileName = ChooseFile(this, true, CaricaStringa("Print Panel Log to file"),
                                        {QStringLiteral("Comma Separated Value (*.csv)")}, 0, QStringLiteral("csv"));
    if (fileName.isEmpty())
        return;
    // Printing saves through the export's steps, and tells them on the bar as the export does.
    TWorkspaceHost *frame = Frame();
    if (frame)
        frame->ShowPb();
    try {
        SaveLogFile(*panel, fileName, FModel->PrintRows(), FileProgress());
        Dialog(mtInformation, CaricaStringa("Information"),
               CaricaStringa("Successfully exported to file") + QLatin1Char('\n') + QDir::toNativeSeparators(fileName));
    } catch (const std::exception &error) {
        Dialog(mtWarning, CaricaStringa("Warning"),
               CaricaStringa("Unable to save file") + QLatin1Char('\n') + ExceptionMessage(error));
    }
    if (frame)
        frame->HidePb();
}

void TFrameLogPage::tbtnFilterClick()
{
    FilterToControls();
    // The panel's height is at least 100 even in a short body, and at most its preferred height.
    FpnlFilterDefinition->setGeometry(FtbLeft->width() + 4, 4, FpnlFilterDefinition->sizeHint().width(),
                                      qMin(qMax(Body()->height() - 8, 100), FpnlFilterDefinition->sizeHint().height()));
    FpnlFilterDefinition->show();
    FpnlFilterDefinition->raise();
}

// Loads FFilter into the controls. A class item is checked when its bit is clear. The loop and
// zone drop-downs are set by index, which is value minus one; panel and device are found by their
// item data.
void TFrameLogPage::FilterToControls()
{
    FFillingControls = true;
    for (int i = 0; i < kClassItems; ++i)
        FclbClassFilters->item(i)->setCheckState((FFilter.ClassFilter & (1u << (i + 1))) == 0 ? Qt::Checked
                                                                                            : Qt::Unchecked);
    const uint8_t values[4] = {FFilter.Panel, FFilter.Loop, FFilter.Address, FFilter.Zone};
    for (int t = 0; t < 4; ++t)
        FchkShow[size_t(t)]->setChecked(values[t] != 0);
    FcmbPanel->setEnabled(FFilter.Panel != 0);
    chkShowLoop()->setEnabled(FFilter.Panel != 0);
    chkShowZone()->setEnabled(FFilter.Panel != 0);
    chkShowDevice()->setEnabled(FFilter.Loop != 0);
    FcmbPanel->setCurrentIndex(FFilter.Panel != 0 ? FcmbPanel->findData(FFilter.Panel) : -1);
    FcmbLoop->setEnabled(FFilter.Loop != 0);
    FcmbLoop->setCurrentIndex(FFilter.Loop != 0 ? FFilter.Loop - 1 : -1);
    if (FFilter.Loop != 0)
        FillDeviceList(FFilter.Loop - 1);
    else
        FcmbDevice->clear();
    FcmbDevice->setEnabled(FFilter.Address != 0);
    FcmbDevice->setCurrentIndex(FFilter.Address != 0 ? FcmbDevice->findData(FFilter.Address) : -1);
    FcmbZone->setEnabled(FFilter.Zone != 0);
    FcmbZone->setCurrentIndex(FFilter.Zone != 0 ? FFilter.Zone - 1 : -1);
    FFillingControls = false;
}

// The check boxes are chained: panel opens loop and zone, and loop opens device. Unchecking one
// clears and disables what depends on it.
void TFrameLogPage::chkShowClick(int tag)
{
    const bool on = FchkShow[size_t(tag)]->isChecked();
    FFillingControls = true;
    switch (tag) {
    case 0:
        FcmbPanel->setEnabled(on);
        chkShowZone()->setEnabled(on);
        chkShowLoop()->setEnabled(on);
        chkShowDevice()->setEnabled(on && chkShowLoop()->isChecked());
        if (on) {
            FcmbPanel->setCurrentIndex(FcmbPanel->count() > 0 ? 0 : -1);
        } else {
            FcmbPanel->setCurrentIndex(-1);
            for (QCheckBox *box : {chkShowZone(), chkShowLoop(), chkShowDevice()}) {
                box->setChecked(false);
                box->setEnabled(false);
            }
            for (QComboBox *list : {FcmbZone, FcmbLoop, FcmbDevice}) {
                list->setEnabled(false);
                list->setCurrentIndex(-1);
            }
            FcmbDevice->clear();
        }
        break;
    case 1:
        FcmbLoop->setEnabled(on);
        chkShowDevice()->setEnabled(on);
        if (on) {
            // The flag is lowered for this change so cmbLoopChange fills the device list for the
            // first loop.
            FFillingControls = false;
            FcmbLoop->setCurrentIndex(FcmbLoop->count() > 0 ? 0 : -1);
            FFillingControls = true;
        } else {
            FcmbLoop->setCurrentIndex(-1);
            chkShowDevice()->setChecked(false);
            chkShowDevice()->setEnabled(false);
            FcmbDevice->setEnabled(false);
            FcmbDevice->setCurrentIndex(-1);
        }
        break;
    case 2:
        FcmbDevice->setEnabled(on);
        if (on) {
            FillDeviceList(FcmbLoop->currentIndex());
            FcmbDevice->setCurrentIndex(FcmbDevice->count() > 0 ? 0 : -1);
        } else {
            FcmbDevice->setCurrentIndex(-1);
        }
        break;
    case 3:
        FcmbZone->setEnabled(on);
        FcmbZone->setCurrentIndex(on && FcmbZone->count() > 0 ? 0 : -1);
        break;
    default: break;
    }
    FFillingControls = false;
}

// Refills the device list for the chosen loop and selects its first device. It is ignored while
// controls are being set by code, and for indexes outside the panel's loops.
void TFrameLogPage::cmbLoopChange(int index)
{
    if (FFillingControls)
        return;
    const TZRPanel *panel = linkedPanel();
    if (!panel || index < 0 || index >= panel->TOTAL_PHISICAL_LOOPS_NUM())
        return;
    FillDeviceList(index);
    FcmbDevice->setCurrentIndex(FcmbDevice->count() > 0 ? 0 : -1);
}

void TFrameLogPage::FillDeviceList(int loopIndex)
{
    // The device list is cleared even when the panel or loop index is missing.
    FcmbDevice->clear();
    const TZRPanel *panel = linkedPanel();
    if (!panel || loopIndex < 0)
        return;
    // loopIndex is zero-based; the panel's loop lookup is one-based.
    if (const auto *devices = panel->GetRawAbsolutePhisicalLoop(loopIndex + 1))
        for (const halvec::TLoopDevice *device : *devices)
            if (device)
                FcmbDevice->addItem(QString::number(device->addressOnLoop()) + QStringLiteral(" - ") + device->name(),
                                    device->addressOnLoop());
}

// Tag 0 resets the filter and the controls but leaves the panel open and the grid unchanged. Tag 1
// applies the controls. Tag 2 closes the panel and refills the grid with FFilter as it stands,
// which a Reset may already have cleared.
void TFrameLogPage::btnFilterClick(int tag)
{
    switch (tag) {
    case 0:
        FFilter = SLogFilter();
        FilterToControls();
        break;
    case 1: {
        uint16_t classes = 0;
        if (FclbClassFilters->item(0)->checkState() != Qt::Checked)
            classes |= (1u << 1) | (1u << 10);
        for (int i = 1; i < kClassItems; ++i)
            if (FclbClassFilters->item(i)->checkState() != Qt::Checked)
                classes |= uint16_t(1u << (i + 1));
        FFilter.ClassFilter = classes;
        // Gives 0, meaning no filter, when the box is unchecked or nothing is selected.
        auto value = [](QCheckBox *box, QComboBox *list) -> uint8_t {
            if (!box->isChecked() || list->currentIndex() < 0)
                return 0;
            return static_cast<uint8_t>(list->currentData().toInt());
        };
        FFilter.Panel = value(chkShowPanel(), FcmbPanel);
        FFilter.Loop = value(chkShowLoop(), FcmbLoop);
        // An empty device list gives no address filter even if its box is checked.
        FFilter.Address = FcmbDevice->count() > 0 ? value(chkShowDevice(), FcmbDevice) : 0;
        FFilter.Zone = value(chkShowZone(), FcmbZone);
        FpnlFilterDefinition->hide();
        FillLogGrid();
        break;
    }
    case 2:
        FpnlFilterDefinition->hide();
        FillLogGrid();
        break;
    default: break;
    }
    UpdateFilterImage();
}

void TFrameLogPage::UpdateFilterImage()
{
    // The icon shows the active image whenever any class bit or source field is set.
    FtbtnFilter->setIcon(TguiShared::Instance().img20x20.Icon(
        ImgFilter(FFilter.Panel != 0 || FFilter.Loop != 0 || FFilter.Address != 0 || FFilter.Zone != 0 ||
                  FFilter.ClassFilter != 0)));
}

TFramePageSimple *NewLogPage(TWorkspaceHost *frame)
{
    return new TFrameLogPage(frame);
}

} // namespace zrc
