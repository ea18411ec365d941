/*
 * Shows and edits which panel events each communicator destination reports, as a grid with one row
 * per kind of event and one column per address book entry, followed by C-ID, SIA and voice message
 * columns. BuildEventMaps ties columns to address book entries and rows to the events of each
 * kind. Index 0 of both maps stands for the title column and a placeholder row, so view row r
 * reads map element r + 1. BuildEventsGrid then sizes the table model and the group header grid
 * from those maps. DataToForm copies the panel's targets and codes into the model's text cells and
 * FormToData writes them back, while the delegate paints destination cells from the panel under
 * its model lock. The toolbar reads the events from the panel, sends them to it on the link worker
 * or resets the codes to their defaults, and the maps are rebuilt after a read.
 */
#include "pages/panel/events_page.h"

#include "pages/page_controls.h"
#include "pages/page_factory.h"
#include "pages/page_link.h"
#include "pages/editors/event_frames.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"

#include "family/exchange/zr_message_manager.h"
#include "family/zr_address_book_entry.h"
#include "family/zr_comm_event.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/byte_utils.h"
#include "platform/language_mngr.h"
#include "platform/link/communication_channel.h"
#include "platform/model/model_types.h"
#include "platform/user_prompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <mutex>

namespace zrc {

using halvec::EnglishText;
using halvec::EPanelCommunicator_Type;
using halvec::EPanelEvent_Type;
using halvec::Epresence_Type;

namespace {

// Indexed by the integer value of an event kind: entry 0 has no name, and BuildEventsGrid reads
// only entries 1 to 16, giving any other kind an unknown title.
constexpr const char *kKindNames[] = {
    nullptr,
    EnglishText("Auto Alarm"),
    EnglishText("Auto Fault"),
    EnglishText("Auto Logic Fault"),
    EnglishText("Panel Alarm"),
    EnglishText("Panel Delay to Alarm"),
    EnglishText("Panel Warning"),
    EnglishText("Panel Fault"),
    EnglishText("Panel Test"),
    EnglishText("AC Mains Fault"),
    EnglishText("Low Battery"),
    EnglishText("No Battery"),
    EnglishText("Panel Output Fault"),
    EnglishText("Loop Fault"),
    EnglishText("Earth Fault"),
    EnglishText("Network Fault"),
    EnglishText("Periodic Report"),
};

// False for a null communicator and for one that is present but not enabled.
bool PresentAndEnabled(const halvec::TPanelCommunicator *comm)
{
    return comm && comm->Presence == Epresence_Type::prtPRESENT_AND_ENABLED;
}

// Only PSTN and IP address book entries can take an event, each judging the event's trigger mask;
// any other entry type, or a null entry, refuses it.
bool GoodFor(const halvec::TPnlCmmAddBkEntry *entry, const TZRComm_Event *event)
{
    if (const auto *pstn = dynamic_cast<const TZR640PstnAddBkEntry *>(entry))
        return pstn->isGoodForEvents(event->Trigger_Mask);
    if (const auto *ip = dynamic_cast<const TZR640IpAddBkEntry *>(entry))
        return ip->isGoodForEvents(event->Trigger_Mask);
    return false;
}

// Zero bytes are skipped, so a code holding {'B', 0} shows as "B".
QString SiaText(const std::array<char, 2> &code)
{
    QString text;
    for (const char c : code)
        if (c != 0)
            text += QChar::fromLatin1(c);
    return text;
}

// Three hexadecimal digits, zero-padded and upper-cased: 26 gives "01A"; the width is a minimum,
// so a value above 0xFFF gives more digits.
QString CidText(uint16_t code)
{
    return QStringLiteral("%1").arg(code, 3, 16, QLatin1Char('0')).toUpper();
}

// A key of the code editors: upper-cased, and kept only when allowed.
QString CidFiltered(const QString &text)
{
    QString out = text.toUpper();
    // Each character outside 0-9 and A-F becomes a space rather than being removed, so the length
    // stays put: "g1" gives " 1". FormToData trims the C-ID before parsing it.
    for (QChar &c : out)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            c = QLatin1Char(' ');
    return out;
}

QString SiaFiltered(const QString &text)
{
    QString out = text.toUpper();
    // Anything outside 0-9 and A-Z becomes 'X', keeping the length: "b-" gives "BX".
    for (QChar &c : out)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            c = QLatin1Char('X');
    return out;
}

// Keeps an edit's text within the characters its filter allows, as the user types.
void InstallTextFilter(QLineEdit *edit, QString (*filter)(const QString &))
{
    // textEdited fires only on user edits, not on setText, so the replacement below does not call
    // this lambda again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, filter](const QString &text) {
        const QString filtered = filter(text);
        if (filtered != text) {
            // setText moves the cursor to the end; the position is restored so typing in the
            // middle of the text carries on where it was.
            const int at = edit->cursorPosition();
            edit->setText(filtered);
            edit->setCursorPosition(at);
        }
    });
}

// Hexadecimal keys only (control keys pass): the C-ID and the customer code.
class THexKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Swallows a single printable key that is not hexadecimal. A lower-case hex key is dropped and
    // sent again to the same widget as an upper-case key, which passes on its second round because
    // its text no longer changes when upper-cased. Keys with no text, control characters and
    // multi-character input go on to the default handling.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text().toUpper();
            if (text.size() == 1 && text.at(0).unicode() >= 32) {
                const QChar c = text.at(0);
                const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                                 (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
                if (!hex)
                    return true;
                if (c != key->text().at(0)) {
                    QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), text);
                    QCoreApplication::sendEvent(watched, &upper);
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Tool-tip text for the toolbar buttons, shown with the info image unless another is given.
QString Hint(const QString &title, const QString &description, int image = img16::kHintInfo)
{
    return BalloonHintText(title, description, image);
}

} // namespace

// Builds a new page for the given host; its controls are built in the constructor.
TFramePageSimple *NewEventsPage(TWorkspaceHost *frame)
{
    return new TFrameEventsPage(frame);
}

// ---- model ----

TEventsTableModel::TEventsTableModel(TFrameEventsPage *page) : QAbstractTableModel(page), FPage(page) {}

// Empties every cell and replaces the size and headers between beginResetModel and endResetModel,
// so attached views drop their editors and selection. The header list is padded with empty texts
// or cut to the column count.
void TEventsTableModel::Reset(int rows, int columns, std::vector<QString> headers)
{
    beginResetModel();
    FRows = rows;
    FColumns = columns;
    FCells.assign(size_t(rows) * size_t(columns), QString());
    FHeaders = std::move(headers);
    FHeaders.resize(size_t(columns));
    endResetModel();
}

QString TEventsTableModel::Cell(int row, int column) const
{
    // Out-of-range cells read as empty text instead of failing.
    if (row < 0 || row >= FRows || column < 0 || column >= FColumns)
        return {};
    return FCells[size_t(row) * size_t(FColumns) + size_t(column)];
}

void TEventsTableModel::SetCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= FRows || column < 0 || column >= FColumns)
        return;
    // Cells live row-major in one vector: with 20 columns, cell (2, 3) is element 2 * 20 + 3 = 43.
    QString &cell = FCells[size_t(row) * size_t(FColumns) + size_t(column)];
    // An unchanged text emits no dataChanged, so repeated DataToForm passes do not repaint every
    // cell.
    if (cell == text)
        return;
    cell = text;
    emit dataChanged(index(row, column), index(row, column));
}

int TEventsTableModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: only the invisible root has rows and columns.
    return parent.isValid() ? 0 : FRows;
}

int TEventsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FColumns;
}

QVariant TEventsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // A ticked destination shows its mark, drawn by the delegate.
        if (role == Qt::DisplayRole && FPage->IsDestination(index.column()))
            return {};
        return Cell(index.row(), index.column());
    }
    // The title column gets a fixed light grey background.
    if (role == Qt::BackgroundRole && index.column() == 0)
        return QBrush(QColor(240, 240, 240));
    // Centred text for every column between the title and the message column: the destinations,
    // C-ID and SIA.
    if (role == Qt::TextAlignmentRole && index.column() > 0 && index.column() < FPage->MessageColumn())
        return int(Qt::AlignCenter);
    return {};
}

bool TEventsTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only EditRole is stored; SetCell does the range check and emits the change signal.
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    SetCell(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags TEventsTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The C-ID, SIA and message columns and any after them are editable; the grid's edit triggers
    // are off, so editing starts only through CellClicked.
    if (index.column() >= FPage->CidColumn())
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TEventsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= FColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return FHeaders[size_t(section)];
    if (role == Qt::ToolTipRole && FPage->IsDestination(section)) {
        // An empty lock that takes the panel's model mutex only when a panel is linked, so the
        // entry is read while the address book cannot be rewritten.
        std::unique_lock<std::mutex> lock;
        if (const TZRPanel *panel = FPage->linkedPanel())
            lock = std::unique_lock<std::mutex>(panel->ModelMutex());
        const halvec::TPnlCmmAddBkEntry *entry = FPage->EntryOfColumn(section);
        if (!entry)
            return {};
        // An IP column stands for all its receivers, so its tip is a fixed word; other entries
        // show name and number.
        if (entry->entryType() == EPanelCommunicator_Type::pcIP)
            return CaricaStringa("Receivers");
        return entry->name() + QStringLiteral(": ") + entry->number;
    }
    return {};
}

// ---- delegate ----

TEventsCellDelegate::TEventsCellDelegate(TFrameEventsPage *page) : QStyledItemDelegate(page), FPage(page) {}

void TEventsCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base paint draws background and selection; a destination's DisplayRole text is empty, so
    // the hatch and mark below are all that is drawn in those cells.
    QStyledItemDelegate::paint(painter, option, index);
    const int column = index.column();
    if (!FPage->IsDestination(column))
        return;
    const QRect cell = option.rect;
    TFrameEventsPage::EHatch hatch = TFrameEventsPage::EHatch::None;
    QColor band;
    int image = -1;
    {
        // An events read writes the address book and the events on its worker while the grid
        // paints, under the model's lock.
        std::unique_lock<std::mutex> lock;
        if (const TZRPanel *panel = FPage->linkedPanel())
            lock = std::unique_lock<std::mutex>(panel->ModelMutex());
        // Only the queries run under the lock; it is released at the end of this block, before any
        // drawing.
        hatch = FPage->HatchOf(index.row(), column);
        // Only the first row carries the coloured band at the top of each destination column.
        if (index.row() == 0)
            band = FPage->BandOf(column);
        image = FPage->MarkImageOf(column);
    }
    painter->save();
    // NoEvent is grey with a cross hatch, for a row with no event of this communicator type;
    // Refused is plain grey, where some event does not accept the entry.
    switch (hatch) {
    case TFrameEventsPage::EHatch::NoEvent:
        painter->fillRect(cell, QColor(224, 224, 224));
        painter->fillRect(cell, QBrush(QColor(144, 144, 144), Qt::DiagCrossPattern));
        break;
    case TFrameEventsPage::EHatch::Refused:
        painter->fillRect(cell, QColor(224, 224, 224));
        break;
    case TFrameEventsPage::EHatch::None: break;
    }
    if (band.isValid())
        painter->fillRect(QRect(cell.left(), cell.top(), cell.width(), 2), band);
    // A ticked cell holds "x"; it shows the entry's mark image when it has one, and the letter
    // itself otherwise.
    if (!FPage->Model()->Cell(index.row(), column).isEmpty()) {
        if (image >= 0) {
            const QPixmap mark = TguiShared::Instance().img20x20.Pixmap(image);
            painter->drawPixmap(cell.left() + (cell.width() - mark.width()) / 2,
                                cell.top() + (cell.height() - mark.height()) / 2, mark);
        } else {
            painter->drawText(cell, Qt::AlignCenter, QStringLiteral("x"));
        }
    }
    painter->restore();
}

QWidget *TEventsCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int column = index.column();
    // The message column edits through a combo box of the voice messages; only C-ID and SIA get a
    // line edit, and any other column has no editor.
    if (column == FPage->MessageColumn()) {
        auto *combo = new QComboBox(parent);
        combo->addItems(FPage->MessageItems());
        FPage->SetEditorsNames(combo, column);
        return combo;
    }
    if (column != FPage->CidColumn() && column != FPage->SiaColumn())
        return nullptr;
    auto *edit = new QLineEdit(parent);
    FPage->SetEditorsNames(edit, column);
    if (column == FPage->CidColumn()) {
        // C-ID: three hexadecimal characters, filtered both key by key and after edits such as
        // pasting.
        edit->setMaxLength(3);
        edit->installEventFilter(new THexKeyFilter(edit));
        InstallTextFilter(edit, CidFiltered);
    } else {
        // SIA: two characters, any non-alphanumeric becoming 'X'.
        edit->setMaxLength(2);
        InstallTextFilter(edit, SiaFiltered);
    }
    return edit;
}

void TEventsCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = FPage->Model()->Cell(index.row(), index.column());
    // A text not in the list gives index -1, an unselected combo, and setModelData then leaves the
    // cell as it was.
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setCurrentIndex(combo->findText(text));
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(text);
}

void TEventsCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Without a selection the cell keeps its message.
        if (combo->currentIndex() < 0)
            return;
        text = combo->currentText();
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        text = edit->text();
        // A short SIA code is padded with 'X' on the right to two characters: "A" is stored as
        // "AX".
        if (index.column() == FPage->SiaColumn())
            text = halvec::PadRightText(SiaFiltered(text), QLatin1Char('X'), 2);
    }
    FPage->Model()->SetCell(index.row(), index.column(), text);
}

void TEventsCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                               const QModelIndex &) const
{
    // The editor is one pixel wider and taller than the cell.
    editor->setGeometry(option.rect.adjusted(0, 0, 1, 1));
}

void TEventsGridView::StoreEditor()
{
    // Only an open editor is committed and closed, so the model holds the typed text before
    // anything reads the cells.
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// ---- page ----

TFrameEventsPage::TFrameEventsPage(TWorkspaceHost *frame) : TFramePageSimple(frame), FInstallation(frame)
{
    setObjectName(QStringLiteral("FrameEventsPage"));
    pbxPageKind()->setPixmap(TguiShared::Instance().img20x20.Pixmap(8));
    BuildControls();
}

TFrameEventsPage::~TFrameEventsPage()
{
    // The maps hold pointers into the panel model; clearing them deletes nothing.
    FtblColMapToAdBkEntry.clear();
    FtblRowMapToPnlEvtSubType.clear();
}

TWorkspaceHost *TFrameEventsPage::Installation() const
{
    return PageInstallation(this, FInstallation);
}

bool TFrameEventsPage::PollerRunning() const
{
    return PanelPollerRunning(linkedPanel());
}

void TFrameEventsPage::BuildControls()
{
    auto *body = new QVBoxLayout(Body());
    body->setContentsMargins(4, 4, 4, 4);
    auto *tools = new QHBoxLayout;
    FtbtnUploadEvents = NewToolButton32(Body(), "tbtnUploadEvents", 11);
    FtbtnDownloadEvents = NewToolButton32(Body(), "tbtnDownloadEvents", 10);
    FtbtnResetCidSiaMsgToFactory = NewToolButton32(Body(), "tbtnResetCidSiaMsgToFactory", 6);
    tools->addWidget(FtbtnUploadEvents);
    tools->addWidget(FtbtnDownloadEvents);
    tools->addWidget(FtbtnResetCidSiaMsgToFactory);
    tools->addSpacing(20);

    FgbLegend = new QGroupBox(Body());
    FgbLegend->setObjectName(QStringLiteral("gbLegend"));
    auto *legend = new QHBoxLayout(FgbLegend);
    legend->setContentsMargins(6, 2, 6, 2);
    // Each legend pair is an image and a label whose text CaricaLingua sets; the images use the
    // same indices MarkImageOf returns for voice, telemonitoring and IP columns.
    const auto legendItem = [&](const char *boxName, int image, const char *labelName) {
        auto *box = new QLabel(FgbLegend);
        box->setObjectName(QString::fromLatin1(boxName));
        box->setPixmap(TguiShared::Instance().img20x20.Pixmap(image));
        auto *label = new QLabel(FgbLegend);
        label->setObjectName(QString::fromLatin1(labelName));
        legend->addWidget(box);
        legend->addWidget(label);
        legend->addSpacing(12);
        return label;
    };
    FlblVoiceMsg = legendItem("pbxVoiceMsg", 21, "lblVoiceMsg");
    FlblTelemonitoring = legendItem("pbxTelemonitoring", 39, "lblTelemonitoring");
    FlblIpMsg = legendItem("pbxIpMsg", 41, "lblIpMsg");
    tools->addWidget(FgbLegend);
    tools->addStretch(1);
    body->addLayout(tools);

    FpcTabPages = new QTabWidget(Body());
    FpcTabPages->setObjectName(QStringLiteral("pcTabPages"));
    auto *tab = new QWidget(FpcTabPages);
    tab->setObjectName(QStringLiteral("_PanelEvents"));
    auto *tabColumn = new QVBoxLayout(tab);
    FgbPanelEvents = new QGroupBox(tab);
    FgbPanelEvents->setObjectName(QStringLiteral("gbPanelEvents"));
    auto *grids = new QVBoxLayout(FgbPanelEvents);
    grids->setSpacing(0);
    // A one-row grid above the table that holds the communicator group titles; it has no scroll
    // bars of its own and follows the table through the scroll connection below.
    FsgHeader = new QTableWidget(1, 0, FgbPanelEvents);
    FsgHeader->setObjectName(QStringLiteral("sgHeader"));
    FsgHeader->horizontalHeader()->hide();
    FsgHeader->verticalHeader()->hide();
    FsgHeader->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FsgHeader->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FsgHeader->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FsgHeader->setSelectionMode(QAbstractItemView::NoSelection);
    FsgHeader->setFocusPolicy(Qt::NoFocus);
    FsgHeader->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Fixed to exactly one row plus its frame.
    FsgHeader->setFixedHeight(kRowHeight + 2 * FsgHeader->frameWidth());
    grids->addWidget(FsgHeader);

    FsgPanelEvents = new TEventsGridView(FgbPanelEvents);
    FsgPanelEvents->setObjectName(QStringLiteral("sgPanelEvents"));
    FModel = new TEventsTableModel(this);
    FsgPanelEvents->setModel(FModel);
    FsgPanelEvents->setItemDelegate(new TEventsCellDelegate(this));
    // No edit triggers: CellClicked decides which cells open an editor, and eventFilter blocks
    // keys on destination columns.
    FsgPanelEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FsgPanelEvents->setSelectionMode(QAbstractItemView::SingleSelection);
    FsgPanelEvents->setSelectionBehavior(QAbstractItemView::SelectItems);
    FsgPanelEvents->verticalHeader()->hide();
    FsgPanelEvents->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FsgPanelEvents->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Fixed sections: the widths come only from BuildEventsGrid, so the header grid's group widths
    // stay in line with the table.
    FsgPanelEvents->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FsgPanelEvents->horizontalHeader()->setMinimumSectionSize(0);
    FsgPanelEvents->horizontalHeader()->setSectionsClickable(true);
    FsgPanelEvents->horizontalHeader()->setHighlightSections(false);
    FsgPanelEvents->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    FsgPanelEvents->installEventFilter(this);
    grids->addWidget(FsgPanelEvents, 1);
    tabColumn->addWidget(FgbPanelEvents, 1);

    FgbIpCommOptions = new QGroupBox(tab);
    FgbIpCommOptions->setObjectName(QStringLiteral("gbIpCommOptions"));
    auto *ipRow = new QHBoxLayout(FgbIpCommOptions);
    FlblSiaCustomerCode = new QLabel(FgbIpCommOptions);
    FlblSiaCustomerCode->setObjectName(QStringLiteral("lblSiaCustomerCode"));
    FeSiaCustomerCode = new QLineEdit(FgbIpCommOptions);
    FeSiaCustomerCode->setObjectName(QStringLiteral("eSiaCustomerCode"));
    // The customer code takes four hexadecimal characters, filtered like the C-ID editor.
    FeSiaCustomerCode->setMaxLength(4);
    FeSiaCustomerCode->setFixedWidth(60);
    FeSiaCustomerCode->installEventFilter(new THexKeyFilter(FeSiaCustomerCode));
    InstallTextFilter(FeSiaCustomerCode, CidFiltered);
    ipRow->addWidget(FlblSiaCustomerCode);
    ipRow->addWidget(FeSiaCustomerCode);
    ipRow->addStretch(1);
    tabColumn->addWidget(FgbIpCommOptions);
    FpcTabPages->addTab(tab, QString());
    body->addWidget(FpcTabPages, 1);

    // The header grid follows the table sideways.
    connect(FsgPanelEvents->horizontalScrollBar(), &QScrollBar::valueChanged, FsgHeader->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(FsgPanelEvents, &QTableView::clicked, this, &TFrameEventsPage::CellClicked);
    connect(FsgPanelEvents->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrameEventsPage::TitleClicked);
    // A code shorter than four characters is zero-padded on the left when editing ends: "1A"
    // becomes "001A".
    connect(FeSiaCustomerCode, &QLineEdit::editingFinished, this, [this]() {
        const QString text = FeSiaCustomerCode->text().trimmed();
        if (text.size() < 4)
            FeSiaCustomerCode->setText(halvec::PadLeftText(text, QLatin1Char('0'), 4));
    });
    connect(FtbtnUploadEvents, &QToolButton::clicked, this, &TFrameEventsPage::tbtnUploadEventsClick);
    connect(FtbtnDownloadEvents, &QToolButton::clicked, this, &TFrameEventsPage::tbtnDownloadEventsClick);
    connect(FtbtnResetCidSiaMsgToFactory, &QToolButton::clicked, this,
            &TFrameEventsPage::tbtnResetCidSiaMsgToFactoryClick);
}

bool TFrameEventsPage::eventFilter(QObject *watched, QEvent *event)
{
    // The destinations are ticked with the mouse only.
    if (watched == FsgPanelEvents && event->type() == QEvent::KeyPress &&
        IsDestination(FsgPanelEvents->currentIndex().column()))
        return true;
    return TFramePageSimple::eventFilter(watched, event);
}

void TFrameEventsPage::ComputeVisibility()
{
    // The IP options show whenever an IP communicator exists and is anything but not present, even
    // when it is present but disabled.
    const TZRPanel *panel = linkedPanel();
    const TZR640IP *ip = panel ? panel->CommunicatorIP() : nullptr;
    FgbIpCommOptions->setVisible(ip && ip->Presence != Epresence_Type::prtNOT_PRESENT);
}

void TFrameEventsPage::CaricaLingua()
{
    SetTitle(CaricaStringa("Panel Events").toUpper());
    FgbLegend->setTitle(CaricaStringa("Legend"));
    FlblVoiceMsg->setText(CaricaStringa("Voice Message"));
    FlblTelemonitoring->setText(CaricaStringa("Telemonitoring"));
    FlblIpMsg->setText(CaricaStringa("IP Message"));
    FpcTabPages->setTabText(0, CaricaStringa("Panel Events"));
    FgbPanelEvents->setTitle(CaricaStringa("Panel Events Table"));
    FgbIpCommOptions->setTitle(CaricaStringa("IP Communicator Options"));
    FlblSiaCustomerCode->setText(CaricaStringa("SIA Customer Code"));
    // The grid is rebuilt here because its headers and row titles are translated. The maps come
    // first since BuildEventsGrid reads them, and the rebuilt model's cells stay empty until
    // DataToForm fills them.
    UpdateToolbar();
    BuildEventMaps();
    BuildEventsGrid();
}

void TFrameEventsPage::UpdateToolbar()
{
    FtbtnUploadEvents->setToolTip(
        Hint(CaricaStringa("Read Events from panel"), CaricaStringa("Reads the events table settings from the panel")));
    FtbtnDownloadEvents->setToolTip(
        Hint(CaricaStringa("Send Events to panel"), CaricaStringa("Sends the events table settings to the panel")));
    FtbtnResetCidSiaMsgToFactory->setToolTip(Hint(CaricaStringa("Reset codes to default"),
                                                  CaricaStringa("Resets the C-ID and SIA codes to factory default values")));
}

void TFrameEventsPage::BuildEventMaps()
{
    // Column 0 is the title column, so its slot holds a null entry.
    FtblColMapToAdBkEntry.assign(1, nullptr);
    FtblRowMapToPnlEvtSubType.clear();
    const TZRPanel *panel = linkedPanel();
    if (!panel) {
        // With no panel the only row element is the placeholder, giving a grid with no rows.
        FtblRowMapToPnlEvtSubType.emplace_back();
        return;
    }
    halvec::SPanelEventSet_Type kinds = panel->AvailablePanelEvents();
    // Every address book entry of each existing communicator gets a column, null entries included,
    // in the same order BuildEventsGrid counts them, so the grid's column numbers line up with the
    // slots.
    for (int i = 0; i < panel->NUM_COMMUNICATORS(); ++i)
        if (const TZRCommunicator *comm = panel->Communicator(i)) {
            for (int e = 0; e < comm->NUM_ENTRIES_ADDRESS_BOOK(); ++e)
                FtblColMapToAdBkEntry.push_back(comm->GetAddressBookEntry(e));
            // The rows cover the panel's own kinds of event plus those any communicator offers.
            const halvec::SPanelEventSet_Type own = comm->AvailableEvents();
            for (int k = 0; k <= int(EPanelEvent_Type::pePERIODIC_REPORT); ++k)
                if (own.Contains(EPanelEvent_Type(k)))
                    kinds.Include(EPanelEvent_Type(k));
        }
    // Placeholder element 0 for the header row; view row r reads element r + 1.
    FtblRowMapToPnlEvtSubType.emplace_back();
    for (int k = 0; k <= int(EPanelEvent_Type::pePERIODIC_REPORT); ++k) {
        const auto kind = EPanelEvent_Type(k);
        if (!kinds.Contains(kind))
            continue;
        SPanelTblRowMapElement row;
        row.evtType = kind;
        // A row gathers the panel's events of its kind, then the internal events of that kind from
        // each communicator that offers it.
        for (int i = 0; i < panel->NUM_EVENTS(); ++i)
            if (TZRComm_Event *e = panel->Events(i); e && e->evtSubtype() == kind)
                row.events.push_back(e);
        for (int c = 0; c < panel->NUM_COMMUNICATORS(); ++c)
            if (const TZRCommunicator *comm = panel->Communicator(c); comm && comm->AvailableEvents().Contains(kind))
                for (int e = 0; e < comm->NumInternalEvents(); ++e)
                    if (TZRComm_Event *event = comm->GetEvent(e); event && event->evtSubtype() == kind)
                        row.events.push_back(event);
        FtblRowMapToPnlEvtSubType.push_back(std::move(row));
    }
}

halvec::TPnlCmmAddBkEntry *TFrameEventsPage::EntryOfColumn(int column) const
{
    // Null for the title and code columns, and for a destination whose entry slot is null.
    return IsDestination(column) ? FtblColMapToAdBkEntry[size_t(column)] : nullptr;
}

int TFrameEventsPage::DestinationColumn(EPanelCommunicator_Type kind, int entryIdx) const
{
    // The first destination column whose entry has this communicator type and index, or -1 when
    // none has.
    for (int c = 1; c < ColumnMapLength(); ++c)
        if (const auto *entry = FtblColMapToAdBkEntry[size_t(c)]; entry && entry->entryType() == kind &&
                                                                   entry->Idx() == entryIdx)
            return c;
    return -1;
}

int TFrameEventsPage::RowOfKind(EPanelEvent_Type kind) const
{
    for (size_t r = 1; r < FtblRowMapToPnlEvtSubType.size(); ++r)
        if (FtblRowMapToPnlEvtSubType[r].evtType == kind)
            return int(r) - 1;
    return -1;
}

void TFrameEventsPage::BuildEventsGrid()
{
    const TZRPanel *panel = linkedPanel();
    const int m = ColumnMapLength();
    // The placeholder element is not a row: a map of 5 elements gives 4 rows.
    const int rows = int(FtblRowMapToPnlEvtSubType.size()) - 1;
    std::vector<QString> headers(size_t(m + 3));
    // The C-ID, SIA and message headers go at m, m + 1 and m + 2, right after the destination
    // columns.
    headers[size_t(m)] = QStringLiteral("C-ID");
    headers[size_t(m + 1)] = QStringLiteral("SIA");
    headers[size_t(m + 2)] = CaricaStringa("Message").toUpper();
    std::vector<bool> visible(size_t(m), false);
    // Header grid: the title column, one column per communicator, the options.
    FsgHeader->clear();
    const int communicators = panel ? panel->NUM_COMMUNICATORS() : 0;
    FsgHeader->setColumnCount(communicators + 2);
    std::vector<int> groupWidth(size_t(communicators), 0);
    // Grid columns count on across communicators, matching the order of the column map.
    int column = 1;
    for (int i = 0; i < communicators; ++i) {
        const TZRCommunicator *comm = panel->Communicator(i);
        if (!comm)
            continue;
        const bool on = PresentAndEnabled(comm);
        const bool ip = comm->Communicator_Type() == EPanelCommunicator_Type::pcIP;
        for (int e = 0; e < comm->NUM_ENTRIES_ADDRESS_BOOK(); ++e, ++column) {
            const halvec::TPnlCmmAddBkEntry *entry = comm->GetAddressBookEntry(e);
            bool show = false;
            // An IP communicator shows one column, its first entry, when it is enabled and its
            // first or third entry is valid; its header text stays empty and its tool tip stands
            // for all receivers.
            if (ip) {
                const halvec::TPnlCmmAddBkEntry *main = comm->GetAddressBookEntry(0);
                const halvec::TPnlCmmAddBkEntry *third = comm->GetAddressBookEntry(2);
                show = e == 0 && on && ((main && main->IsValid()) || (third && third->IsValid()));
            } else {
                // Any other entry shows when its communicator is enabled and the entry is valid,
                // headed by its 1-based number.
                show = on && entry && entry->IsValid();
                headers[size_t(column)] = QString::number(e + 1);
            }
            visible[size_t(column)] = show;
            // The group title above spans the visible columns of its communicator: three shown
            // entries make it 3 * kDestinationWidth wide, and none hides it.
            if (show)
                groupWidth[size_t(i)] += kDestinationWidth;
        }
        auto *item = new QTableWidgetItem(halvec::PanelCommunicatorTypeToText(comm->Communicator_Type()));
        item->setTextAlignment(Qt::AlignCenter);
        FsgHeader->setItem(0, i + 1, item);
    }
    auto *options = new QTableWidgetItem(CaricaStringa("Options"));
    options->setTextAlignment(Qt::AlignCenter);
    FsgHeader->setItem(0, communicators + 1, options);

    // Resetting the model clears every cell, so the destination ticks and codes need DataToForm
    // again.
    FModel->Reset(qMax(0, rows), m + 3, std::move(headers));
    FsgPanelEvents->setColumnWidth(0, kTitleColumnWidth);
    for (int c = 1; c < m; ++c) {
        FsgPanelEvents->setColumnHidden(c, !visible[size_t(c)]);
        FsgPanelEvents->setColumnWidth(c, kDestinationWidth);
    }
    FsgPanelEvents->setColumnWidth(m, kCodeWidth);
    FsgPanelEvents->setColumnWidth(m + 1, kCodeWidth);
    FsgPanelEvents->setColumnWidth(m + 2, kMessageWidth);
    FsgHeader->setColumnWidth(0, kTitleColumnWidth);
    for (int i = 0; i < communicators; ++i) {
        FsgHeader->setColumnWidth(i + 1, groupWidth[size_t(i)]);
        FsgHeader->setColumnHidden(i + 1, groupWidth[size_t(i)] == 0);
    }
    // The Options title spans the C-ID, SIA and message columns.
    FsgHeader->setColumnWidth(communicators + 1, 2 * kCodeWidth + kMessageWidth);

    for (int r = 0; r < rows; ++r) {
        const int kind = int(FtblRowMapToPnlEvtSubType[size_t(r + 1)].evtType);
        const QString number = QStringLiteral("%1").arg(r + 1, 2, 10, QLatin1Char('0'));
        // Row 0 of kind 4 reads "01 " followed by that kind's upper-cased translated name; a kind
        // outside 1..16 reads "01-UNKNOWN PANEL EVENT TYPE".
        const QString title =
            kind >= 1 && kind <= 16
                ? number + QLatin1Char(' ') + CaricaStringa(QString::fromLatin1(kKindNames[kind])).toUpper()
                : number + QStringLiteral("-") + QStringLiteral("UNKNOWN PANEL EVENT TYPE");
        FModel->SetCell(r, 0, title);
    }
    // A translated title longer than the column widens it, so no kind of event is cut short.
    int titleWidth = kTitleColumnWidth;
    const QFontMetrics metrics(FsgPanelEvents->font());
    for (int r = 0; r < rows; ++r)
        titleWidth = qMax(titleWidth, metrics.horizontalAdvance(FModel->Cell(r, 0)) + 12);
    FsgPanelEvents->setColumnWidth(0, titleWidth);
    FsgHeader->setColumnWidth(0, titleWidth);
    // One empty triple per row until DataToForm records what it shows.
    FShownCodes.assign(size_t(qMax(0, rows)), {});
}

QStringList TFrameEventsPage::MessageItems() const
{
    // "None" comes first, so index 0 means no message; with no PSTN communicator it is the only
    // item.
    QStringList items{CaricaStringa("None")};
    const TZRPanel *panel = linkedPanel();
    const TZR640Pstn *pstn = panel ? panel->CommunicatorPSTN() : nullptr;
    if (pstn)
        for (int n = 8; n <= pstn->NUM_ENTRIES_MESSAGES(); ++n) {
            const TZR640PSTN_VoxMex *message = pstn->VoiceMessage(n - 1);
            items << VoiceMessageItemText(n, message ? message->name() : QString());
        }
    return items;
}

bool TFrameEventsPage::MessageEditable(int viewRow) const
{
    const size_t r = size_t(viewRow + 1);
    if (viewRow < 0 || r >= FtblRowMapToPnlEvtSubType.size() || FtblRowMapToPnlEvtSubType[r].events.empty())
        return false;
    // The message can be chosen only when the row's first event belongs to the panel; a row with
    // no events cannot be edited.
    return FtblRowMapToPnlEvtSubType[r].events.front()->evtOwner() == halvec::EEventOwner_Type::evoPANEL;
}

void TFrameEventsPage::SetEditorsNames(QWidget *editor, int column) const
{
    if (column == CidColumn())
        editor->setObjectName(QStringLiteral("eCid"));
    else if (column == SiaColumn())
        editor->setObjectName(QStringLiteral("eSia"));
    else
        editor->setObjectName(QStringLiteral("cmbMessage"));
}

std::vector<TZRComm_Event *> TFrameEventsPage::EventsOfKind(int viewRow, EPanelCommunicator_Type kind) const
{
    std::vector<TZRComm_Event *> events;
    // View row r reads map element r + 1; out-of-range rows give no events.
    const size_t r = size_t(viewRow + 1);
    if (viewRow < 0 || r >= FtblRowMapToPnlEvtSubType.size())
        return events;
    for (TZRComm_Event *e : FtblRowMapToPnlEvtSubType[r].events)
        if (e->CommType() == kind)
            events.push_back(e);
    return events;
}

TFrameEventsPage::EHatch TFrameEventsPage::HatchOf(int viewRow, int column) const
{
    const halvec::TPnlCmmAddBkEntry *entry = EntryOfColumn(column);
    if (!entry)
        return EHatch::None;
    // The hatch compares each event of the column's communicator type with the entry.
    const std::vector<TZRComm_Event *> events = EventsOfKind(viewRow, entry->entryType());
    if (events.empty())
        return EHatch::NoEvent;
    for (const TZRComm_Event *e : events)
        if (!GoodFor(entry, e))
            return EHatch::Refused;
    return EHatch::None;
}

QColor TFrameEventsPage::BandOf(int column) const
{
    const halvec::TPnlCmmAddBkEntry *entry = EntryOfColumn(column);
    if (!entry)
        return {};
    // IP columns get a green band; other entries are banded by their 1-based number: 1-8 red, 9-16
    // orange, higher black.
    if (entry->entryType() == EPanelCommunicator_Type::pcIP)
        return QColor(0, 255, 0);
    const int number = entry->Idx() + 1;
    if (number <= 8)
        return QColor(255, 0, 0);
    if (number <= 16)
        return QColor(255, 140, 0);
    return QColor(0, 0, 0);
}

int TFrameEventsPage::MarkImageOf(int column) const
{
    const halvec::TPnlCmmAddBkEntry *entry = EntryOfColumn(column);
    if (!entry)
        return -1;
    if (entry->entryType() == EPanelCommunicator_Type::pcIP)
        return 41;
    // Other entries show an image only for voice message and telemonitoring behaviour; -1 makes
    // paint draw the letter.
    switch (static_cast<halvec::EAddBkEntryBehaviour_Type>(entry->RawBehaviour())) {
    case halvec::EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE: return 21;
    case halvec::EAddBkEntryBehaviour_Type::pbTELEMONITORING: return 39;
    default: return -1;
    }
}

void TFrameEventsPage::DataToForm()
{
    const TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    const TZR640Pstn *pstn = panel->CommunicatorPSTN();
    const int rows = FModel->rowCount();
    for (int r = 0; r < rows; ++r) {
        // Hidden destination columns are skipped, so their cells keep whatever text they had.
        for (int c = 1; c < ColumnMapLength(); ++c) {
            if (FsgPanelEvents->isColumnHidden(c))
                continue;
            const halvec::TPnlCmmAddBkEntry *entry = EntryOfColumn(c);
            const std::vector<TZRComm_Event *> events = entry ? EventsOfKind(r, entry->entryType())
                                                              : std::vector<TZRComm_Event *>{};
            if (events.empty())
                continue;
            // The tick reads only the first event of the column's communicator type, at the
            // entry's own index into its target mask; an index outside the mask shows as unticked.
            const TZRComm_Event *first = events.front();
            const int idx = entry->Idx();
            const bool on = idx >= 0 && idx < first->NUM_AVAILABLE_TARGETS() && first->Targets_Mask[size_t(idx)];
            FModel->SetCell(r, c, on ? QStringLiteral("x") : QString());
        }
        // Each PSTN event of the row overwrites the three code cells, so the last one is what
        // shows.
        for (const TZRComm_Event *e : EventsOfKind(r, EPanelCommunicator_Type::pcPSTN)) {
            FModel->SetCell(r, CidColumn(), CidText(e->CidCode));
            FModel->SetCell(r, SiaColumn(), SiaText(e->SiaCode));
            QString message = CaricaStringa("None");
            if (e->Id_Vocale != 0) {
                // A number that names no message keeps its number, with no name.
                const TZR640PSTN_VoxMex *voice = pstn ? pstn->VoiceMessage(int(e->Id_Vocale) - 1) : nullptr;
                message = VoiceMessageItemText(e->Id_Vocale, voice ? voice->name() : QString());
            }
            FModel->SetCell(r, MessageColumn(), message);
        }
        // The shown codes are kept so FormToData can tell which ones the user changed.
        FShownCodes[size_t(r)] = {FModel->Cell(r, CidColumn()), FModel->Cell(r, SiaColumn()),
                                  FModel->Cell(r, MessageColumn())};
    }
    const TZR640IP *ip = panel->CommunicatorIP();
    const TZR640IpAddBkEntry *receiver = ip ? ip->Receiver(0) : nullptr;
    // The customer code is read from the first IP receiver only; FormToData writes it to every
    // receiver.
    FeSiaCustomerCode->setText(receiver ? receiver->SiaCustomerCode : QString());
    // While the poller runs, the toolbar buttons and the events tab are disabled.
    const bool running = PollerRunning();
    for (QToolButton *button : {FtbtnUploadEvents, FtbtnDownloadEvents, FtbtnResetCidSiaMsgToFactory})
        button->setEnabled(!running);
    FpcTabPages->currentWidget()->setEnabled(!running);
    // The hatches, bands and marks come from the panel model, which emits no change signal here,
    // so the viewport is repainted.
    FsgPanelEvents->viewport()->update();
}

void TFrameEventsPage::FormToData()
{
    // An open editor is committed first, so its text is in the cells read below.
    FsgPanelEvents->StoreEditor();
    const TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    const int rows = FModel->rowCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 1; c < ColumnMapLength(); ++c) {
            if (FsgPanelEvents->isColumnHidden(c))
                continue;
            const halvec::TPnlCmmAddBkEntry *entry = EntryOfColumn(c);
            const std::vector<TZRComm_Event *> events = entry ? EventsOfKind(r, entry->entryType())
                                                              : std::vector<TZRComm_Event *>{};
            const int idx = entry ? entry->Idx() : -1;
            if (events.empty() || idx < 0 || idx >= events.front()->NUM_AVAILABLE_TARGETS())
                continue;
            // Only the first event of that communicator type gets the tick, mirroring what
            // DataToForm reads.
            events.front()->Targets_Mask[size_t(idx)] = !FModel->Cell(r, c).isEmpty();
        }
        // The codes of a row show its last PSTN event; they go into every PSTN event of the
        // row only when the user changed them, so events that differ keep their own.
        const std::array<QString, 3> &shown = FShownCodes[size_t(r)];
        const QString cid = FModel->Cell(r, CidColumn());
        const QString sia = FModel->Cell(r, SiaColumn());
        const QString message = FModel->Cell(r, MessageColumn());
        for (TZRComm_Event *e : EventsOfKind(r, EPanelCommunicator_Type::pcPSTN)) {
            if (cid != shown[0])
                e->CidCode = static_cast<uint16_t>(halvec::HexTextToInt(cid.trimmed()));
            // A SIA text shorter than two characters is not stored.
            if (sia != shown[1] && sia.size() >= 2)
                e->SiaCode = {char(sia.at(0).toLatin1()), char(sia.at(1).toLatin1())};
            if (message != shown[2]) {
                bool ok = false;
                // The number is read from characters 1 to 3 of the item text; the English "None"
                // gives "one", which fails to parse and stores 0, no message.
                const int number = message.mid(1, 3).toInt(&ok);
                e->Id_Vocale = ok ? static_cast<uint8_t>(number) : 0;
            }
        }
        // The written values become the new baseline for the next comparison.
        FShownCodes[size_t(r)] = {cid, sia, message};
    }
    if (TZR640IP *ip = panel->CommunicatorIP())
        for (int i = 0; i < TZR640IP::kReceivers; ++i)
            if (TZR640IpAddBkEntry *receiver = ip->Receiver(i))
                receiver->SiaCustomerCode = FeSiaCustomerCode->text();
}

// Tickable only when the column has an entry, the row has events of its type and every one of them
// accepts the entry.
bool TFrameEventsPage::AllGoodFor(int viewRow, int column) const
{
    const halvec::TPnlCmmAddBkEntry *entry = EntryOfColumn(column);
    if (!entry)
        return false;
    const std::vector<TZRComm_Event *> events = EventsOfKind(viewRow, entry->entryType());
    if (events.empty())
        return false;
    for (const TZRComm_Event *e : events)
        if (!GoodFor(entry, e))
            return false;
    return true;
}

void TFrameEventsPage::Toggle(int viewRow, int column)
{
    // A ticked cell holds "x", an unticked one is empty.
    FModel->SetCell(viewRow, column, FModel->Cell(viewRow, column).isEmpty() ? QStringLiteral("x") : QString());
}

void TFrameEventsPage::CellClicked(const QModelIndex &index)
{
    // Clicks on the title column do nothing.
    if (!index.isValid() || index.column() <= 0)
        return;
    const int column = index.column();
    if (IsDestination(column)) {
        // A hatched or grey cell cannot be ticked: the click changes nothing.
        if (AllGoodFor(index.row(), column))
            Toggle(index.row(), column);
        return;
    }
    if (column == MessageColumn() && !MessageEditable(index.row()))
        return;
    // C-ID, SIA and an editable message open their editor by hand, since the grid has no edit
    // triggers.
    if (column >= CidColumn())
        FsgPanelEvents->edit(index);
}

void TFrameEventsPage::TitleClicked(int column)
{
    // Commits an open editor first, so its pending text reaches the model before cells are
    // toggled.
    FsgPanelEvents->StoreEditor();
    const halvec::TPnlCmmAddBkEntry *entry = EntryOfColumn(column);
    if (!entry)
        return;
    // A header click toggles the column on each row where at least one event of the entry's type
    // accepts it, at most once per row; rows already ticked become unticked.
    for (int r = 0; r < FModel->rowCount(); ++r)
        for (const TZRComm_Event *e : EventsOfKind(r, entry->entryType()))
            if (GoodFor(entry, e)) {
                Toggle(r, column);
                break;
            }
}

void TFrameEventsPage::tbtnUploadEventsClick()
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Installation();
    // Nothing runs while the workspace is busy, without a panel or host, or while the poller runs.
    if (WorkspaceBusy() || !panel || !frame || PollerRunning())
        return;
    const TBusyGuard busy;
    TZRMessageManager *mm = panel->MessageMngr();
    const bool pstnOn = PresentAndEnabled(panel->CommunicatorPSTN());
    const halvec::Epanel_Type type = panel->PanelType();
    // These three panel types show the untranslated "PSTN Data" as the last step; the others show
    // the translated network events text.
    const bool family = type == halvec::Epanel_Type::ptZR652 || type == halvec::Epanel_Type::ptZR674 ||
                        type == halvec::Epanel_Type::ptZR687;
    const QString verifying = CaricaStringa("Verifying Connected Panel");
    const QString reading = CaricaStringa("Reading From Panel");
    struct SRead
    {
        QString detail;
        bool (TZRMessageManager::*read)(EmmErrorCode &, bool);
        bool run;
    };
    // Reads run in this order and stop at the first failure, which is reported; the PSTN internal
    // settings are read only when the PSTN communicator is present and enabled.
    const SRead reads[] = {
        {CaricaStringa("SIA Codes for Panel Events"), &TZRMessageManager::ReadPSTNSiaCodes, true},
        {CaricaStringa("C-ID Codes for Panel Events"), &TZRMessageManager::ReadPSTNCidCodes, true},
        {CaricaStringa("PSTN Internal settings"), &TZRMessageManager::ReadPSTNBridgedData, pstnOn},
        {CaricaStringa("PSTN Target Numbers for Panel Events"), &TZRMessageManager::ReadPSTNPanelEventsTargets, true},
        {CaricaStringa("PSTN Voice Messages for Panel Events"), &TZRMessageManager::ReadPSTNPanelEventsMessages, true},
        {CaricaStringa("Periodic Tests settings"), &TZRMessageManager::ReadCommunicatorsPeriodicTestData, true},
        {CaricaStringa("IP Target Receivers for Panel Events"), &TZRMessageManager::ReadIPEventsData, true},
    };
    const QString last = family ? QStringLiteral("PSTN Data") : CaricaStringa("PSTN Network Events");
    try {
        FormToData();
        // Nine steps: the verification, up to seven reads and the final one.
        frame->ResetPb(9);
        frame->ShowPb();
        frame->RunOnLinkWorker([&] {
            EmmErrorCode code = mmeNONE;
            frame->PostIncrementPb(1, verifying);
            // A failed verification ends the worker's job with no reads and no error dialog from
            // here.
            if (!VerifyConnectedPanel(mm, panel, code))
                return;
            // Only the first read that runs carries the reading caption; later ones change only
            // the detail.
            bool first = true;
            for (const SRead &read : reads) {
                if (!read.run)
                    continue;
                frame->PostIncrementPb(1, first ? reading : QString(), read.detail);
                first = false;
                if (!(mm->*read.read)(code, true)) {
                    mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
                    return;
                }
            }
            frame->PostIncrementPb(1, QString(), last);
        });
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameEventsPage.tbtnUploadEventsClick"), false);
    }
    // The rebuild below runs after any outcome, a failed read or an exception included.
    frame->IncrementPb(0, CaricaStringa("Updating Data"));
    // The board's own settings may have changed the address book the columns stand for.
    BuildEventMaps();
    BuildEventsGrid();
    ComputeVisibility();
    // The rebuilt grid is empty, so DataToForm must follow BuildEventsGrid.
    DataToForm();
    frame->HidePb();
}

void TFrameEventsPage::tbtnDownloadEventsClick()
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Installation();
    if (WorkspaceBusy() || !panel || !frame || PollerRunning())
        return;
    const TBusyGuard busy;
    TZRMessageManager *mm = panel->MessageMngr();
    const bool pstnOn = PresentAndEnabled(panel->CommunicatorPSTN());
    const QString verifying = CaricaStringa("Verifying Connected Panel");
    const QString writing = CaricaStringa("Writing To Panel");
    struct SWrite
    {
        QString detail;
        bool (TZRMessageManager::*write)(EmmErrorCode &, bool, bool, bool);
    };
    const SWrite writes[] = {
        {CaricaStringa("SIA Codes for Panel Events"), &TZRMessageManager::WritePSTNSiaCodes},
        {CaricaStringa("C-ID Codes for Panel Events"), &TZRMessageManager::WritePSTNCidCodes},
        {CaricaStringa("PSTN Target Numbers for Panel Events"), &TZRMessageManager::WritePSTNPanelEventsTargets},
        {CaricaStringa("IP Target Receivers for Panel Events"), &TZRMessageManager::WriteIPEventsData},
        {CaricaStringa("PSTN Voice Messages for Panel Events"), &TZRMessageManager::WritePSTNPanelEventsMessages},
        {CaricaStringa("Periodic Tests settings"), &TZRMessageManager::WriteCommunicatorsPeriodicTestData},
    };
    const QString internal = CaricaStringa("PSTN Internal settings");
    const QString done = CaricaStringa("Done");
    try {
        // Eight steps: the verification, the six writes and the PSTN internal settings.
        frame->ResetPb(8);
        frame->ShowPb();
        frame->IncrementPb(0, CaricaStringa("Storing Data"));
        // The form goes into the model before the worker sends it.
        FormToData();
        frame->RunOnLinkWorker([&] {
            EmmErrorCode code = mmeNONE;
            frame->PostIncrementPb(1, verifying);
            if (!VerifyConnectedPanel(mm, panel, code))
                return;
            frame->PostIncrementPb(0, writing);
            // Every page goes in one batch of block writes; a write that fails closes the batch
            // itself, and the writing end closes it after the last page.
            for (const SWrite &write : writes) {
                frame->PostIncrementPb(1, QString(), write.detail);
                if (!(mm->*write.write)(code, false, false, false)) {
                    mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
                    return;
                }
            }
            // The PSTN internal settings go last, and only when the PSTN communicator is present
            // and enabled.
            if (pstnOn) {
                frame->PostIncrementPb(1, QString(), internal);
                if (!mm->WritePSTNBridgedData(code, false, false, false)) {
                    mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
                    return;
                }
            }
            // A failed end of writing closes the channel here before reporting.
            if (!mm->SendEndWriting(code)) {
                mm->CommChannel()->Close();
                mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
                return;
            }
            // The panel hands the board's block to the PSTN board only when told to.
            if (pstnOn && !mm->SendStartPeripheralProgramming(halvec::EzrPeripheral_Type::ptPSTN, code, true)) {
                mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
                return;
            }
            frame->PostIncrementPb(0, QString(), done);
            // Closed here after a full success.
            mm->CommChannel()->Close();
        });
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameEventsPage.tbtnDownloadEventsClick"), false);
    }
    // The progress bar is hidden whatever the outcome.
    frame->HidePb();
}

void TFrameEventsPage::tbtnResetCidSiaMsgToFactoryClick()
{
    if (WorkspaceBusy() || !linkedPanel())
        return;
    // Asks first, with No as the default button.
    const int answer = halvec::TranslatedMessageDlg(
        halvec::mtWarning, CaricaStringa("Reset C-ID and SIA Codes"),
        CaricaStringa("This Operation will reset the C-ID and SIA codesa to their default values.") +
            QStringLiteral("\r\n") + CaricaStringa("Do you want to continue?"),
        halvec::TMsgDlgButtons(halvec::mbYes | halvec::mbNo), halvec::mbNo, linkedLang());
    if (answer != halvec::mrYes)
        return;
    // The open edit and the grid's ticks are stored into the model before the defaults are
    // applied.
    FsgPanelEvents->StoreEditor();
    FsgPanelEvents->setFocus();
    FormToData();
    // Every event of every row gets its C-ID and SIA defaults; the placeholder element has no
    // events.
    for (const SPanelTblRowMapElement &row : FtblRowMapToPnlEvtSubType)
        for (TZRComm_Event *e : row.events) {
            e->defaultTheCID();
            e->defaultTheSIA();
        }
    // DataToForm shows the defaults and makes them the new shown codes, so the next FormToData
    // does not write the old codes over them.
    DataToForm();
}

} // namespace zrc
