#pragma once

// The real-time log under the page: the newest entries of the panel's log as the poller
// reads them, each row painted in the colour of its event class.

#include "family/zr_panel.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>

#include <array>
#include <vector>

namespace zrc {

// At most this many entries are shown.
inline constexpr int kRealTimeLogRows = 8;

// The colour of an event class (the class byte with bit 7 cleared); white for any other.
QColor RealTimeLogClassColour(int eventClass);

// The event class of a log record (1..10); 0 for a record that fails its check.
int RealTimeLogEntryClass(const halvec::TLogEntry &entry);

struct SRealTimeLogRow
{
    // Date, Time, Class, Description, Panel, Loop, Device, Mode, Thr./Chan., Zone.
    std::array<QString, 10> Cells;
    int EventClass = 0;
};

// The rows of the panel's real-time log: its first kRealTimeLogRows entries (from a copy of
// the log); in user mode from the clearing event nearest the end of those on.
std::vector<SRealTimeLogRow> RealTimeLogRows(const TZRPanel &panel, bool userMode);

// Column widths for a grid of that width inside a log body of that width: Date, Time, Class,
// Description, Panel, Loop, Device, Mode, Thr./Chan., Zone.
std::array<int, 10> RealTimeLogColumnWidths(int gridWidth, int bodyWidth);
// The font's point size for a grid of that width.
int RealTimeLogFontSize(int gridWidth);

class TRealTimeLogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TRealTimeLogModel(QObject *parent = nullptr);

    void SetHeaders(const QStringList &headers);
    void SetRows(std::vector<SRealTimeLogRow> rows);
    // Whether rows are painted in their class colour (only while the poller runs and the
    // program is not busy).
    void SetColoured(bool coloured);
    bool Coloured() const { return FColoured; }
    const std::vector<SRealTimeLogRow> &Rows() const { return FRows; }
    // The colour row r is painted in now; invalid when drawn normally.
    QColor RowColour(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList FHeaders;
    std::vector<SRealTimeLogRow> FRows;
    bool FColoured = false;
};

// Fills a cell (widened 4 pixels to the left) with its row's colour and writes the text in
// black, as the log's rows are drawn in real time.
class TRealTimeLogDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace zrc
