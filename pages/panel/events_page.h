#pragma once

// The panel's communicator events as one table: a row per kind of panel event the panel or
// one of its communicators reports, a column per destination (a telephone number of the PSTN
// address book, or the IP communicator's receivers), and the Contact ID code, SIA code and
// voice message of the row's PSTN events. A destination a row cannot reach is hatched. The
// codes and the message are edited in place; the whole events programming is read from the
// panel and sent to it.

#include "ui/frame_page.h"

#include "platform/model/model_types.h"
#include "platform/panel_enums.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace halvec {
class TPnlCmmAddBkEntry;
}

namespace zrc {

class TWorkspaceHost;
class TZRComm_Event;

// One row of the table: the kind of event and the events of that kind (the panel's first,
// then each communicator's own). Row 0 is the title row.
struct SPanelTblRowMapElement
{
    halvec::EPanelEvent_Type evtType = halvec::EPanelEvent_Type::peNONE;
    std::vector<TZRComm_Event *> events;
};

class TFrameEventsPage;

// The cells of the table as the user edits them; view row r is table row r + 1.
class TEventsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TEventsTableModel(TFrameEventsPage *page);

    void Reset(int rows, int columns, std::vector<QString> headers);
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TFrameEventsPage *FPage;
    int FRows = 0;
    int FColumns = 0;
    std::vector<QString> FCells;
    std::vector<QString> FHeaders;
};

// Draws the destination cells (hatching, group band, mark of a ticked cell) and gives the
// in-place editors of the code and message cells.
class TEventsCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TEventsCellDelegate(TFrameEventsPage *page);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    TFrameEventsPage *FPage;
};

// The table's view; it can store and close an open editor.
class TEventsGridView : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;
    // Writes what the open editor holds into its cell and closes it.
    void StoreEditor();
};

class TFrameEventsPage : public TFramePageSimple
{
    Q_OBJECT

public:
    static constexpr int kTitleColumnWidth = 160;
    static constexpr int kDestinationWidth = 23;
    static constexpr int kCodeWidth = 40;
    static constexpr int kMessageWidth = 180;
    static constexpr int kRowHeight = 20;

    // How a destination cell is drawn.
    enum class EHatch { None, NoEvent, Refused };

    explicit TFrameEventsPage(TWorkspaceHost *frame);
    ~TFrameEventsPage() override;

    void ComputeVisibility() override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;

    // The user's actions.
    void tbtnUploadEventsClick();
    void tbtnDownloadEventsClick();
    void tbtnResetCidSiaMsgToFactoryClick();
    // A click on a cell (view coordinates) and on a destination column's title.
    void CellClicked(const QModelIndex &index);
    void TitleClicked(int column);

    // The table's layout: M = entries + 1; columns 1 .. M - 1 are destinations.
    int ColumnMapLength() const { return int(FtblColMapToAdBkEntry.size()); }
    int CidColumn() const { return ColumnMapLength(); }
    int SiaColumn() const { return ColumnMapLength() + 1; }
    int MessageColumn() const { return ColumnMapLength() + 2; }
    bool IsDestination(int column) const { return column >= 1 && column < ColumnMapLength(); }
    halvec::TPnlCmmAddBkEntry *EntryOfColumn(int column) const;
    const std::vector<SPanelTblRowMapElement> &RowMap() const { return FtblRowMapToPnlEvtSubType; }
    // The view column of a destination: its address-book entry of that communicator kind.
    int DestinationColumn(halvec::EPanelCommunicator_Type kind, int entryIdx) const;
    // The view row of a kind of event; -1 when the table has none.
    int RowOfKind(halvec::EPanelEvent_Type kind) const;

    EHatch HatchOf(int viewRow, int column) const;
    // The colour of the band over a destination column in the first row; invalid for none.
    QColor BandOf(int column) const;
    // The 20 x 20 image of a ticked destination cell; -1 for none.
    int MarkImageOf(int column) const;
    bool PollerRunning() const;
    // The message items: "None" then each message from number 8.
    QStringList MessageItems() const;
    // Whether the message cell of that view row may be edited.
    bool MessageEditable(int viewRow) const;
    void SetEditorsNames(QWidget *editor, int column) const;

    TEventsTableModel *Model() const { return FModel; }
    TEventsGridView *sgPanelEvents() const { return FsgPanelEvents; }
    QTableWidget *sgHeader() const { return FsgHeader; }
    QTabWidget *pcTabPages() const { return FpcTabPages; }
    QToolButton *tbtnUploadEvents() const { return FtbtnUploadEvents; }
    QToolButton *tbtnDownloadEvents() const { return FtbtnDownloadEvents; }
    QToolButton *tbtnResetCidSiaMsgToFactory() const { return FtbtnResetCidSiaMsgToFactory; }
    QGroupBox *gbIpCommOptions() const { return FgbIpCommOptions; }
    QLineEdit *eSiaCustomerCode() const { return FeSiaCustomerCode; }
    QGroupBox *gbLegend() const { return FgbLegend; }
    QGroupBox *gbPanelEvents() const { return FgbPanelEvents; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWorkspaceHost *Installation() const;
    void BuildControls();
    void BuildEventMaps();
    void BuildEventsGrid();
    void UpdateToolbar();
    // The events of the row of that communicator kind.
    std::vector<TZRComm_Event *> EventsOfKind(int viewRow, halvec::EPanelCommunicator_Type kind) const;
    bool AllGoodFor(int viewRow, int column) const;
    void Toggle(int viewRow, int column);

    QPointer<TWorkspaceHost> FInstallation;
    std::vector<halvec::TPnlCmmAddBkEntry *> FtblColMapToAdBkEntry;
    std::vector<SPanelTblRowMapElement> FtblRowMapToPnlEvtSubType;
    // What DataToForm showed in the code and message cells, row by row; an unchanged cell
    // leaves the row's events as they are.
    std::vector<std::array<QString, 3>> FShownCodes;
    QTabWidget *FpcTabPages;
    QToolButton *FtbtnUploadEvents;
    QToolButton *FtbtnDownloadEvents;
    QToolButton *FtbtnResetCidSiaMsgToFactory;
    QGroupBox *FgbLegend;
    QLabel *FlblVoiceMsg;
    QLabel *FlblTelemonitoring;
    QLabel *FlblIpMsg;
    QGroupBox *FgbPanelEvents;
    QTableWidget *FsgHeader;
    TEventsGridView *FsgPanelEvents;
    TEventsTableModel *FModel;
    QGroupBox *FgbIpCommOptions;
    QLabel *FlblSiaCustomerCode;
    QLineEdit *FeSiaCustomerCode;
};

} // namespace zrc
