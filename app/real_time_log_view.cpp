/*
 * Turns a panel's real-time log into rows for a ten-column grid and colours those rows by event
 * class. RealTimeLogRows reads the exported log and gives each entry its class and its decoded
 * texts. TRealTimeLogModel holds the rows and headers, and it reports a background colour for a
 * row only while colouring is on. TRealTimeLogDelegate paints the coloured rows itself and leaves
 * the others to the default painting. RealTimeLogColumnWidths and RealTimeLogFontSize size the
 * grid from its width.
 */
#include "app/real_time_log_view.h"

#include "family/zr_log_entry.h"

#include "platform/model/log_entry.h"
#include "platform/model/real_time_log.h"
#include "platform/program_error.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zrc {

QColor RealTimeLogClassColour(int eventClass)
{
    // Only the low seven bits choose the colour. Classes 1 to 9 each have a fixed colour, and
    // every other value, including 0 for an unreadable entry, is white.
    switch (eventClass & 0x7F) {
    case 1: return QColor(0, 128, 0);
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

int RealTimeLogEntryClass(const halvec::TLogEntry &entry)
{
    if (!entry.isValid() || entry.RawData.size() < 4)
        return 0;
    // The class sits in the top bits of the record's fourth byte, below its event code.
    const uint8_t b = TZr640LogEntry::ByteOf(entry, 3);
    // Bytes 0 to 79 map to classes in steps of eight: 17 gives 17 / 8 + 1 = 3. Bytes 72 to 79 give
    // 10, which has no colour of its own and shows white. Bytes above 79 give 0.
    return b <= 79 ? (b / 8 + 1) & 0x7F : 0;
}

std::vector<SRealTimeLogRow> RealTimeLogRows(const TZRPanel &panel, bool userMode)
{
    const std::vector<std::unique_ptr<halvec::TLogEntry>> log = panel.RtLog().ExportLog();
    // At most kRealTimeLogRows entries are used, taken from the start of the export.
    const int n = std::min(static_cast<int>(log.size()), kRealTimeLogRows);
    int first = 0;
    // In user mode the rows start at the latest clear-log event, which stays as the first row, so
    // earlier events are hidden. When there is no such event, every row is kept.
    if (userMode)
        for (int i = n - 1; i >= 0; --i)
            if (log[size_t(i)] && panel.IsClearLogEvent(log[size_t(i)].get())) {
                first = i;
                break;
            }
    std::vector<SRealTimeLogRow> rows;
    rows.reserve(size_t(n - first));
    for (int i = first; i < n; ++i) {
        const halvec::TLogEntry *entry = log[size_t(i)].get();
        SRealTimeLogRow row;
        // A null entry aborts the whole build with an exception rather than leaving a gap. The
        // user-mode search above only steps over nulls.
        if (!entry)
            throw halvec::EProgramError(QStringLiteral("Error: Log entry is nil"));
        row.EventClass = RealTimeLogEntryClass(*entry);
        TLogEventTexts texts;
        // When decoding fails, the row keeps empty cells but still carries its class, so it is
        // still coloured.
        if (panel.DecodeLogEvent(entry, texts)) {
            // The decoder's order is class, description, panel, loop, device, mode,
            // threshold/channel, zone, date, time; the grid starts with the date and time.
            row.Cells[0] = texts[8];
            row.Cells[1] = texts[9];
            for (size_t c = 0; c < 8; ++c)
                row.Cells[c + 2] = texts[c];
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::array<int, 10> RealTimeLogColumnWidths(int gridWidth, int bodyWidth)
{
    // Each column takes a share of the grid width, and some shares are capped. For gridWidth 800,
    // x is 8, and the nine fixed columns come to 70, 60, 70, 40, 30, 120, 40, 136 and 80, or 646
    // in all.
    const double x = gridWidth / 100.0;
    // Halves go to the even neighbour, as the default rounding mode does.
    auto w = [](double value, int most = -1) {
        const int r = static_cast<int>(std::nearbyint(value));
        return most >= 0 ? std::min(r, most) : r;
    };
    std::array<int, 10> widths{};
    widths[0] = w(9 * x, 70);
    widths[1] = w(9 * x, 60);
    widths[2] = w(10 * x, 70);
    widths[4] = w(5 * x, 70);
    widths[5] = w(4 * x, 30);
    widths[6] = w(15 * x);
    widths[7] = w(5 * x, 40);
    widths[8] = w(17 * x);
    widths[9] = w(10 * x);
    int others = 0;
    for (size_t i = 0; i < widths.size(); ++i)
        if (i != 3)
            others += widths[i];
    // Column 3 takes what is left of the body after the other columns and a 40-pixel margin, but
    // never less than 130. With bodyWidth 900 and the widths above, that is 900 - 646 - 40 = 214.
    widths[3] = std::max(130, bodyWidth - others - 40);
    return widths;
}

int RealTimeLogFontSize(int gridWidth)
{
    // Up to 700 pixels the size grows by one point per hundred pixels, so 450 gives 5. From 700 on
    // it stays at 8, where both branches meet.
    return gridWidth <= 700 ? gridWidth / 100 + 1 : 8;
}

TRealTimeLogModel::TRealTimeLogModel(QObject *parent) : QAbstractTableModel(parent) {}

void TRealTimeLogModel::SetHeaders(const QStringList &headers)
{
    FHeaders = headers;
    // All ten header sections are announced whatever the length of the list. headerData falls back
    // to the default for any section the list lacks.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TRealTimeLogModel::SetRows(std::vector<SRealTimeLogRow> rows)
{
    // A full reset, because the number of rows can change freely from one refresh to the next.
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

void TRealTimeLogModel::SetColoured(bool coloured)
{
    // The view repaints only on a real change and only when there are rows. Every cell is then
    // marked as changed, so BackgroundRole is asked for again.
    if (FColoured == coloured)
        return;
    FColoured = coloured;
    if (!FRows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QColor TRealTimeLogModel::RowColour(int row) const
{
    // An invalid colour means no colour. data turns it into an empty value, and the delegate turns
    // it into default painting.
    if (!FColoured || row < 0 || row >= rowCount())
        return QColor();
    return RealTimeLogClassColour(FRows[size_t(row)].EventClass);
}

int TRealTimeLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TRealTimeLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 10;
}

QVariant TRealTimeLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return FRows[size_t(index.row())].Cells[size_t(index.column())];
    case Qt::BackgroundRole: {
        const QColor colour = RowColour(index.row());
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default: return QVariant();
    }
}

QVariant TRealTimeLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < FHeaders.size())
        return FHeaders.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TRealTimeLogDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row colour comes straight from the model. With a different model, or with colouring off,
    // the cell is drawn by the base delegate.
    const auto *model = qobject_cast<const TRealTimeLogModel *>(index.model());
    const QColor colour = model ? model->RowColour(index.row()) : QColor();
    if (!colour.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    // The fill reaches 4 pixels left of the cell. It is shrunk by one pixel at the right and
    // bottom because the rectangle is also outlined in the same colour.
    const QRect cell = option.rect.adjusted(-4, 0, 0, 0);
    painter->setBrush(colour);
    painter->setPen(colour);
    painter->drawRect(cell.adjusted(0, 0, -1, -1));
    painter->setPen(Qt::black);
    // The text is drawn in black on the coloured fill, on a single line, and cut with an ellipsis
    // at the cell's width.
    painter->drawText(option.rect.adjusted(-1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, option.rect.width()));
    painter->restore();
}

} // namespace zrc
