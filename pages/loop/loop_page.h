#pragma once

// The page of one physical loop: its devices as a sortable list or as a grid of every address
// of its logic loop, adding, removing, copying and pasting devices, reading and sending the
// selected ones, the CSV print, and in real time the live state of every device.

#include "ui/frame_page.h"
#include "pages/loop/loop_device_editor.h"

#include "platform/panel_enums.h"

#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QModelIndex;
class QMenu;
class QTableView;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace zrc {

class TWorkspaceHost;
class TFrameLoopDevice;
class TFrameLoopLoading;
class TLoopGridDelegate;
class TLoopGridModel;
class TLoopListModel;
class TZRLogicLoop;
class TZRPanel;

class TFrameLoopPage : public TFramePage
{
    Q_OBJECT

public:
    static constexpr int kGridColumns = 10;
    static constexpr int kCellSize = 70;
    static inline const QString kClipboardTag = QStringLiteral("CpLoopDevice");

    // phiLoopIdx: the physical loop's absolute number over the panel (1-based).
    TFrameLoopPage(uint8_t phiLoopIdx, TWorkspaceHost *frame);
    ~TFrameLoopPage() override;

    void LinkPanel(TZRPanel *PnlTolink) override;
    void ComputeVisibility() override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;

    // Rebuilds the list from the physical loop, sorts it and clears the selection.
    void CaricaLista();
    // Rewrites the rows from their devices, keeping the selection.
    void AggiornaLista();
    // Reloads the grid from the model; also the real-time refresh.
    void CaricaGriglia();
    // The loop-loading figures of the bottom panel.
    void CalcolaLoopLoading();
    // Shows the grid (grid false) or the list (grid true): the view is toggled from the
    // current one as the switch button does.
    void SwitchView(bool grid);
    void UpdateToolbar();
    void ResetSelection();
    // The loop-device editor of the selection, in the right-hand scroll area.
    void ShowDeviceEditor();
    void FreeDeviceEditor();
    // The editor of the selection; null when none is shown.
    TFrameLoopDevice *DeviceEditor() const { return FDeviceEditor; }
    // The device at oldAddress moved to newAddress (both 1-based): the views follow it and it
    // stays the selection.
    void DeviceMoved(int oldAddress, int newAddress);
    // The warning before the device of fromSlot moves to toSlot (both 0-based): the outputs it
    // triggers, and those of the address it goes to (the device there changes place with it;
    // an empty address passes its outputs to it); empty when there are none.
    QString MoveWarning(int fromSlot, int toSlot) const;
    // Creates one device of the type at the address (1-based) on this physical loop; false
    // when the loop refuses it.
    bool AddNewDevice(int address, halvec::ELoopDevice_Type type, halvec::ELoopDeviceSub_Type subtype);
    void OpenDeviceDetails();
    void OpenDeviceGraph();
    // Writes the loop's CSV print; false (after telling why) when it could not.
    bool PrintToCsvFile(const QString &fileName);

    // The user's actions.
    void lvDevicesClick();
    void sgGridViewSelectCell(int column, int row);
    void tbtn1AddClick();
    void tbtn2RemoveClick();
    void tbtn3CopyClick();
    void tbtn4PasteClick();
    // Read: the tool button and "Read All" read every address, "Read Selection" the selection.
    void ReadFromPanel(bool selectionOnly);
    // Send: "Send All" every address, the tool button and "Send Selection" the selection.
    void SendToPanel(bool all);
    void tbtn9PrintClick();
    void SelectAll();
    void InvertSelection();
    void DisableEnableDevice(bool enable);

    uint8_t phiLoopIdx() const { return FphiLoopIdx; }
    int phiLoopRelIdx() const { return FphiLoopRelIdx; }
    TZRLogicLoop *lloop() const { return Flloop; }
    bool GridShown() const { return FGridShown; }
    int selCount() const { return FselCount; }
    // The selected slots (0-based), ascending.
    std::vector<int> SelectedSlots() const;
    bool PollerRunning() const;

    QTableView *lvDevices() const { return FlvDevices; }
    QTableView *sgGridView() const { return FsgGridView; }
    TLoopListModel *listModel() const { return FListModel; }
    TLoopGridModel *gridModel() const { return FGridModel; }
    QToolButton *tbtnListGrid() const { return FtbtnListGrid; }
    QToolBar *tbGridOptions() const { return FtbGridOptions; }
    QMenu *pumRtGrid() const { return FpumRtGrid; }
    QAction *DeviceDetails1() const { return FDeviceDetails1; }
    QAction *DeviceGraph1() const { return FDeviceGraph1; }
    QAction *DisableDevice1() const { return FDisableDevice1; }
    QAction *EnableDevice1() const { return FEnableDevice1; }
    QAction *UploadAll2() const { return FUploadAll2; }
    QAction *UploadSelection1() const { return FUploadSelection1; }
    QAction *DownloadSelection1() const { return FDownloadSelection1; }
    QAction *DownloadAll1() const { return FDownloadAll1; }
    // The loop-loading tabs, under the views.
    TFrameLoopLoading *pcLoopLoading() const { return FpcLoopLoading; }

    // The pop-up menu's enablings, as it computes them when it opens.
    void pumRtGridPopup();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWorkspaceHost *Installation() const;
    void BuildControls();
    void BuildMenus();
    void SetSelectedSlots(const std::vector<int> &chosen);
    // Makes the grid cell the page's selection, unless the page already stands on it.
    void FollowGridCell(const QModelIndex &index);
    void SyncListSelection();
    void SortList(int column);
    void ApplyGridColumnWidths();
    void RefreshAfterChange();
    // Runs the link work on a worker while the window keeps painting; the user's input waits.
    void RunOnLinkWorker(const std::function<void()> &job);
    // Shows the progress texts from the worker on the window's thread.
    void PostPb(int step, const QString &bold, const QString &normal);
    QString RemovalWarning(int slot) const;
    // The numbered lines of the outputs that the address of the slot triggers.
    QString TriggeredOutputLines(int slot) const;
    // The device (or the empty address) of the slot and the outputs it triggers; empty when none.
    QString TriggerPointSection(int slot) const;

    uint8_t FphiLoopIdx;
    TZRLogicLoop *Flloop = nullptr;
    int FphiLoopRelIdx = 0;
    int FselCount = 0;
    std::vector<bool> FIsSelected;
    int FSortOnColumn = 0;
    bool FSortInvert = false;
    bool FGridShown = false;
    bool FShowPicture = true;
    bool FShowDL = true;
    bool FShowInputs = true;
    bool FShowOutputs = true;
    bool FShowLabels = true;
    bool FSyncing = false;
    QPointer<TWorkspaceHost> FInstallation;

    QWidget *FpnlViews;
    QTableView *FlvDevices;
    QWidget *FpnlGridView;
    QTableView *FsgGridView;
    TLoopListModel *FListModel;
    TLoopGridModel *FGridModel;
    TLoopGridDelegate *FGridDelegate;
    QWidget *FpnlVertToolbar;
    QToolBar *FtbGridOptions;
    QToolBar *FtbGridList;
    QToolButton *FtbtnListGrid;
    std::vector<QAction *> FGridToggles;
    QMenu *FpumRtGrid;
    QAction *FDeviceDetails1;
    QAction *FDeviceGraph1;
    QAction *FDisableDevice1;
    QAction *FEnableDevice1;
    QAction *FpumSel0All = nullptr;
    QAction *FpumSel1Invert = nullptr;
    QAction *FUploadAll2 = nullptr;
    QAction *FUploadSelection1 = nullptr;
    QAction *FDownloadSelection1 = nullptr;
    QAction *FDownloadAll1 = nullptr;
    QVBoxLayout *FLoopLoadingArea;
    TFrameLoopLoading *FpcLoopLoading;
    QPointer<TFrameLoopDevice> FDeviceEditor;
};

} // namespace zrc
