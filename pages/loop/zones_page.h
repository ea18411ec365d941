#pragma once

// The zones page of a panel: the list of its zones (or, in real time and in user mode, a grid
// of the zones in use with their live state), the devices, channels and panel outputs the one
// selected zone gathers, copy and paste of zone settings through the program's clipboard, the
// read and send of zones (on a worker thread, with the installation's progress bar), a check
// of the panel's delays before a send, and the CSV print of the zones.

#include "ui/frame_page.h"

#include "platform/model/named.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QGroupBox;
class QListView;
class QMenu;
class QTableView;

namespace halvec {
class TLoopDevice;
class TZone;
} // namespace halvec

namespace zrc {

class TWorkspaceHost;
class TFrameZona;
class TZRPanel;

// Whether sending the zones keeps every alarm delay of the panel within 600 s: the largest
// delay to alarm among the zones sent with pre-alarm on (at least the panel's own pre-alarm
// time), added to the panel's largest alarm delay and its investigation time.
struct SZoneDelayCheck
{
    bool allowed = true;
    int largestPrealarm_s = 0;
    // The largest delay to alarm the zones may have: 600 - alarm delay - investigation.
    int advice_s = 0;
};
SZoneDelayCheck CheckZoneDelays(const TZRPanel &panel, const std::vector<int> &zoneIndexes, int maxAlarmDelay_s,
                                int investigationTime_s, int systemPrealarmTime_s);
inline constexpr int kMaxSystemDelay_s = 600;

// The objects that use each zone (panel outputs first, then the loops' devices in address
// order with their channels), built in one walk over the panel: element i for zone index i.
std::vector<std::vector<halvec::TNamedIndexed *>> ZoneObjectsByZone(const TZRPanel &panel);

// The text of an object of a zone as the assigned lists and the CSV print give it; empty for
// an object they do not list.
QString AssignedObjectText(const halvec::TNamedIndexed *object);
// The loop device behind an assigned object (itself, or the device of a channel or base
// output); null for a panel output.
halvec::TLoopDevice *DeviceOfObject(const halvec::TNamedIndexed *object);

// The zones of the list view: one row per zone with its text, in use (bold) and enabled.
class TZonesListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    struct SRow
    {
        QString text;
        bool inUse = false;
        bool enabled = true;
    };

    using QAbstractListModel::QAbstractListModel;
    void SetRows(std::vector<SRow> rows);
    // Changes the texts and flags of rows already there.
    void UpdateRows(const std::vector<SRow> &rows);
    const std::vector<SRow> &Rows() const { return FRows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<SRow> FRows;
};

// One entry of an assigned list: its text and the object it stands for.
struct SAssignedEntry
{
    QString text;
    halvec::TNamedIndexed *object = nullptr;
    halvec::TLoopDevice *device = nullptr;
};

class TAssignedListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;
    void SetEntries(std::vector<SAssignedEntry> entries);
    const std::vector<SAssignedEntry> &Entries() const { return FEntries; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<SAssignedEntry> FEntries;
};

// The grid of the zones in use: cell (r, c) stands for zone in use r * columns + c.
class TZonesGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kZoneIndexRole = Qt::UserRole;

    struct SCell
    {
        halvec::TZone *zone = nullptr;
        QString text;
        // The distinct devices of the zone whose squares the cell draws.
        std::vector<halvec::TLoopDevice *> devices;
    };

    using QAbstractTableModel::QAbstractTableModel;
    void SetCells(std::vector<SCell> cells, int columns);
    const SCell *Cell(const QModelIndex &index) const;
    int Columns() const { return FColumns; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::vector<SCell> FCells;
    int FColumns = 0;
};

// Paints a grid cell: the frame, the title coloured by the zone's state, a square per device
// coloured by its state, the four state boxes and the disabled mark.
class TZoneCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TZoneCellDelegate(const TZRPanel *panel, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const TZRPanel *FPanel;
};

// Paints an assigned-device entry, coloured by its device's state while the poller runs.
class TAssignedDeviceDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TAssignedDeviceDelegate(std::function<bool()> pollerRunning, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::function<bool()> FPollerRunning;
};

class TFrameZonePage : public TFramePage
{
    Q_OBJECT

public:
    static constexpr int kGridColumns = 8;
    static constexpr int kGridRowHeight = 70;
    inline static const QString kClipboardTag = QStringLiteral("CpZone");

    explicit TFrameZonePage(TWorkspaceHost *frame, QWidget *parent = nullptr);
    ~TFrameZonePage() override;

    void LinkPanel(TZRPanel *PnlTolink) override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void ComputeVisibility() override;

    // The real-time refresh of the grid and the assigned lists.
    void CaricaGriglia();
    // Refreshes the zones' texts after a name or enabling changed.
    void AggiornaLista();
    void FillZoneList();
    void ResetSelection();
    // Where the editor of the selected zones is opened (and closed when none is selected).
    void ShowZoneEditor();
    void FillAssignedLists();
    void UpdateToolbar();
    // The editor of the selected zones; null when none is selected.
    TFrameZona *ZoneEditor() const { return FZoneEditor; }

    // The handlers of the tool bar and its menus, as the user triggers them.
    void lvZonesClick();
    void SelectAll();
    void InvertSelection();
    void tbtn3CopyClick();
    void tbtn4PasteClick();
    void ReadZones(bool all);
    void SendZones(bool all);
    void tbtn9PrintClick();
    bool PrintToCsvFile(const QString &fileName);
    // Tag 1 enables, tag 2 disables the selected zone on the panel (real time only).
    void mniEnableDisableZoneClick(int tag);
    // The menu of the assigned devices: the gates of its entries for the selected entry, the
    // device's window and chart, and (tag 1 enable, tag 2 disable) the device or channel of
    // the entry on the live panel.
    void pumAssignedDevicesListPopup();
    void OpenDeviceDetails();
    void OpenDeviceGraph();
    void EnableDisableDeviceClick(int tag);

    bool GridShown() const { return FGridShown; }
    int SelCount() const { return FselCount; }
    const std::vector<bool> &IsSelected() const { return FIsSelected; }
    const QStringList &ZoneList() const { return FZoneList; }

    QListView *lvZones() const { return FlvZones; }
    QWidget *pnlGridView() const { return FpnlGridView; }
    QTableView *sgGridView() const { return FsgGridView; }
    QListView *lvAssDevices() const { return FlvAssDevices; }
    QListView *lvAssOutputs() const { return FlvAssOutputs; }
    QGroupBox *gbAssignedDevices() const { return FgbAssignedDevices; }
    QGroupBox *gbAssignedOutputs() const { return FgbAssignedOutputs; }
    TZonesListModel *ZonesModel() const { return FZonesModel; }
    TZonesGridModel *GridModel() const { return FGridModel; }
    TAssignedListModel *AssignedDevicesModel() const { return FAssDevicesModel; }
    TAssignedListModel *AssignedOutputsModel() const { return FAssOutputsModel; }
    QAction *UploadAll() const { return FUploadAll2; }
    QAction *UploadSelection() const { return FUploadSelection1; }
    QAction *DownloadSelected() const { return FDownloadSelected1; }
    QAction *DownloadAll() const { return FDownloadAll1; }
    QAction *SelectAllAction() const { return FpumSel0All; }
    QAction *InvertSelectionAction() const { return FpumSel1Invert; }
    QAction *EnableZoneAction() const { return FmniEnableZone; }
    QAction *DisableZoneAction() const { return FmniDisableZone; }
    QMenu *pumAssignedDevicesList() const { return FpumAssignedDevicesList; }
    QAction *DeviceDetails1() const { return FDeviceDetails1; }
    QAction *DeviceGraph1() const { return FDeviceGraph1; }
    QAction *DisableDevice1() const { return FDisableDevice1; }
    QAction *EnableDevice1() const { return FEnableDevice1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool PollerRunning() const;
    std::vector<int> SelectedZones() const;
    void BuildGrid();
    void FitListColumns();
    void GridCellChosen(const QModelIndex &index);
    // Whether the page's selection is already what the cell stands for.
    bool GridCellIsTheSelection(const QModelIndex &index) const;
    void pnlGridViewResize();
    void UpdateGridPopup();
    void CloseZoneEditor();
    std::vector<std::vector<halvec::TNamedIndexed *>> ZoneObjects() const;
    // The one selected entry of the assigned devices; null unless exactly one with an object is.
    const SAssignedEntry *SelectedAssignedDevice() const;

    TWorkspaceHost *FFrame;
    QStringList FZoneList;
    // The objects of each zone as the list was last filled.
    std::vector<std::vector<halvec::TNamedIndexed *>> FObjects;
    int FselCount = 0;
    std::vector<bool> FIsSelected;
    bool FGridShown = false;
    bool FSelecting = false;
    TFrameZona *FZoneEditor = nullptr;

    QListView *FlvZones;
    TZonesListModel *FZonesModel;
    QWidget *FpnlGridView;
    QTableView *FsgGridView;
    TZonesGridModel *FGridModel;
    QGroupBox *FgbAssignedDevices;
    QGroupBox *FgbAssignedOutputs;
    QListView *FlvAssDevices;
    QListView *FlvAssOutputs;
    TAssignedListModel *FAssDevicesModel;
    TAssignedListModel *FAssOutputsModel;
    QAction *FUploadAll2;
    QAction *FUploadSelection1;
    QAction *FDownloadSelected1;
    QAction *FDownloadAll1;
    QAction *FpumSel0All;
    QAction *FpumSel1Invert;
    QAction *FmniDisableZone;
    QAction *FmniEnableZone;
    QMenu *FpumAssignedDevicesList;
    QAction *FDeviceDetails1;
    QAction *FDeviceGraph1;
    QAction *FDisableDevice1;
    QAction *FEnableDevice1;
};

} // namespace zrc
