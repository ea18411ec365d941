#pragma once

// The two views of a loop page on Qt's model/view: the list of the devices of one physical
// loop and the grid of every address of its logic loop. Both models hold plain copies of what
// they show, taken from the panel model when the page reloads or refreshes them, so painting
// never walks devices that a transfer or the poller may be replacing meanwhile.

#include "platform/model/real_time_status.h"
#include "platform/panel_enums.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>

#include <array>
#include <vector>

namespace halvec {
class TLoopDevice;
}

namespace zrc {

class TZRPanel;
class TZRLogicLoop;
class TZRLoopDevice;

// The category of a device model: "Detector", "Call Point", ... (English; translate to show).
const char *DeviceCategoryText(halvec::ELoopDevice_Type type);
// The icon of the 20 x 20 list that stands for a category text; -1 for none.
int DeviceCategoryIcon(halvec::ELoopDevice_Type type);
// The base or role code of the list: 2 isolator, 3 relay, 4 sounder, 7 key safe, 8 activation
// unit, 0 none.
int DeviceBaseCode(const TZRLoopDevice &device);
// The word of a base code in a CSV print ("Isolator", ...; English), empty for 0.
const char *BaseCodeWord(int code);
// The translated word of a base code; empty for 0.
QString BaseWord(int code);
// The icon of the 20 x 20 list for a base code; -1 for none.
int BaseCodeIcon(int code);
// The cell colour of a real-time status.
QColor RealTimeStatusColour(const halvec::S_RTStsSet_Type &status);

// One row of the list: the nine columns' texts (column 3 the category, column 7 the base code).
struct SLoopRow
{
    static constexpr int kColumns = 9;
    int address = 0;
    std::array<QString, kColumns> cells;
    int categoryIcon = -1;
    int baseIcon = -1;
    bool grey = false;
    bool italic = false;
};

// The rows of the devices of physical loop phisicalLoopRelIdx of the logic loop, by address,
// read under the panel's model lock (the caller must not hold it).
std::vector<SLoopRow> BuildLoopRows(const TZRPanel &panel, const TZRLogicLoop &loop, int phisicalLoopRelIdx);

class TLoopListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<SLoopRow> rows);
    void SetCaptions(const QStringList &captions);
    // Orders the rows: columns 0 and 1 by address, the others by their text (ordinal).
    void SortRows(int column, bool descending);
    void SetSortIndicator(int column, bool descending);

    const std::vector<SLoopRow> &Rows() const { return FRows; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<SLoopRow> FRows;
    QStringList FCaptions;
    int FSortColumn = 0;
    bool FSortDescending = false;
};

// One address of the grid.
struct SLoopCell
{
    enum EKind : uint8_t { Blank, Empty, Device, OtherLoop };
    EKind kind = Blank;
    int address = 0;
    // Device cells.
    halvec::ELoopDevice_Type type = halvec::ELoopDevice_Type::dtNONE;
    halvec::ELoopDeviceSub_Type subtype = halvec::ELoopDeviceSub_Type::dstNONE;
    QString model;
    QString name;
    QColor background = Qt::white;
    int disabledMarker = -1; // image of the 32 x 32 list, -1 none
    int dirtLevel = -1;      // percent, -1 for a device without a smoke channel
    std::vector<uint8_t> inputs;  // per programmable input channel: 0 disabled, 1 idle, 2 active
    std::vector<uint8_t> outputs; // the same for the programmable output channels
    bool isolatorOn = false;
    // The tool tip's extra lines of an input/output module.
    QString channelLines;
    // OtherLoop cells: the physical loop that holds the device.
    int otherLoop = 0;
};

// What a grid shows, for one physical loop (absolute number, 1-based) of its logic loop.
struct SGridOptions
{
    bool pollerRunning = false;
    bool showPicture = true;
    bool showDirt = true;
    bool showInputs = true;
    bool showOutputs = true;
};

class TLoopGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kColumns = 10;

    using QAbstractTableModel::QAbstractTableModel;

    // Every cell from the model: the panel's model lock is taken while the real-time states
    // are read.
    void Load(const TZRPanel &panel, const TZRLogicLoop &loop, int phisicalLoopAbsIdx, bool pollerRunning);
    void SetOptions(const SGridOptions &options);
    const SGridOptions &Options() const { return FOptions; }

    const SLoopCell *Cell(int row, int column) const;
    const SLoopCell *CellOfAddress(int address) const;
    int Capacity() const { return FCapacity; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::vector<SLoopCell> FCells;
    int FCapacity = 0;
    int FRows = 0;
    SGridOptions FOptions;
};

// Paints the 70-pixel cells of the grid: picture, model text, markers, dirt bar, channel
// boxes and the address.
class TLoopGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace zrc
