#pragma once

// The installation's graphic maps. In installer mode an editor: a tree of maps, each with a
// background picture, points dragged from the installation's devices and channels, polygon
// areas that lead to other maps, and links of points to web pages or documents. While a panel
// of the installation is in real time, and always in user mode, a monitor: points, areas and
// maps blink with the state of what they stand for, a double click follows an area or a link,
// and a point's menu opens the device's window.

#include "ui/about_dialog.h"
#include "ui/frame_page.h"
#include "pages/loop/graphic_map_logic.h"

#include <QPixmap>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMimeData;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zrc {

class TWorkspaceHost;
class TMapCanvas;
class TZRInstallation;
class TZRPanel;

// A drag from the installation tree carries the object dragged in data of this type, with the
// program's process so that a drag from another running copy of the program is refused.
inline constexpr char kMapObjectMimeType[] = "application/x-zirvander-map-object";
QMimeData *MapObjectMimeData(const SMapObjectRef &object);
// The object a drag carries; kind None for data of another kind or another process.
SMapObjectRef MapObjectOf(const QMimeData *data);

enum class EDrawingMode : uint8_t { dmNONE = 0, dmDRAWING_AREA = 1, dmPOINT = 2, dmMOVING_SELECTION = 3, dmDBL_CLICK = 4 };

class TFrameGraphicMaps : public TFramePageSimple
{
    Q_OBJECT

public:
    static constexpr int kBlinkInterval_ms = 1000;
    static constexpr int kMaxPointSize = 100;
    static constexpr int kMinPointSize = 10;
    static constexpr int kDevicePictureSize = 48;
    // Tree data: the map node of a map-tree item, the object of an installation-tree item.
    static constexpr int kNodeRole = Qt::UserRole;
    static constexpr int kObjectRole = Qt::UserRole + 1;

    explicit TFrameGraphicMaps(TWorkspaceHost *frame);
    ~TFrameGraphicMaps() override;

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override {}
    void ComputeVisibility() override;
    void FrameShow() override;

    void BuildMapTree();
    void BuildInstallationTree();
    void LoadCurrentBackground();
    void RefreshAreaList();
    void ShowSelectionOptions();
    void UpdateDesignButtons();

    // The tool buttons.
    void tbtnAddNodeClick();
    void tbtnDeleteNodeClick();
    // Asks for the picture, then LoadBackgroundFile.
    void tbtnAddBckgroundImgClick();
    // The background of the selected map from the file, with the questions that go with it;
    // false when nothing changed.
    bool LoadBackgroundFile(const QString &fileName);
    void tbtnAddAreaClick();
    void tbtnDeleteObjectClick();
    // "Load Image" of the point options, from the file.
    bool LoadPointImageFile(const QString &fileName);

    // The map under the mouse, in background pixels.
    void MapMousePress(QPoint position, Qt::MouseButton button);
    void MapMouseMove(QPoint position);
    void MapMouseRelease(QPoint position);
    void MapDoubleClick();
    // What a drop of an object of the installation tree at the position does.
    bool DropObject(const SMapObjectRef &object, QPoint position);
    bool CanDropObjects() const;

    // A point's link: only web addresses and existing documents, shown to the user and
    // confirmed before they open; anything else is refused with a message.
    bool OpenPointLink(const THalvecGraphicMapNode &point);
    void SetLinkOpener(TUrlOpener opener) { FOpenLink = std::move(opener); }

    // One tick of the blink timer.
    void BlinkTick();
    // The menu's enablings, as when it opens on the selection.
    void pumGraphicMapPopup();
    // Draws the map as the page shows it.
    void DisegnaMappa(QPainter &painter);

    bool AnyPanelInRealTime() const;
    // Whether a panel is in real time, asked in place of the pollers (tests and the
    // screenshots show the monitor without a panel on the line); empty: the pollers.
    void SetRealTimeProbe(std::function<bool()> probe) { FRealTimeProbe = std::move(probe); }
    bool InstallerDesign() const;
    TZRInstallation *Installation() const;
    THalvecGraphicMapNode *MapRoot() const;
    THalvecGraphicMapNode *CurrentGraphicMapNode() const { return FCurrentNode; }
    THalvecGraphicMapNode *SelectedItem() const { return FSelectedItem; }
    EDrawingMode DrawingMode() const { return FDrawingMode; }
    bool HighlightSignal() const { return FHighlightSignal; }
    bool RtActive() const { return FRtActive; }
    const QPixmap &CurrentNodeBackground() const { return FBackground; }
    const std::vector<std::pair<QString, int32_t>> &GmPagesList() const { return FGmPagesList; }
    // The map-tree item of a node; null when none.
    QTreeWidgetItem *MapItem(const THalvecGraphicMapNode *node) const;
    void SelectMapNode(const THalvecGraphicMapNode *node);

    QTreeWidget *tvGraphicMaps() const { return FtvGraphicMaps; }
    QTreeWidget *tvInstallation() const { return FtvInstallation; }
    TMapCanvas *pbxMappa() const { return FpbxMappa; }
    QScrollArea *sbBody() const { return FsbBody; }
    QToolBar *tbDesignActions() const { return FtbDesignActions; }
    QToolButton *tbtnAddNode() const { return FtbtnAddNode; }
    QToolButton *tbtnDeleteNode() const { return FtbtnDeleteNode; }
    QToolButton *tbtnAddBckgroundImg() const { return FtbtnAddBckgroundImg; }
    QToolButton *tbtnAddArea() const { return FtbtnAddArea; }
    QToolButton *tbtnDeleteObject() const { return FtbtnDeleteObject; }
    QTabWidget *pcEditOptions() const { return FpcEditOptions; }
    QLabel *lblCoordinates() const { return FlblCoordinates; }
    QLineEdit *edtUrl() const { return FedtUrl; }
    QSpinBox *seSizeX() const { return FseSizeX; }
    QSpinBox *seSizeY() const { return FseSizeY; }
    QCheckBox *cbKeepSquare() const { return FcbKeepSquare; }
    QLabel *lblLinkedDevice() const { return FlblLinkedDevice; }
    QListWidget *lvAreas() const { return FlvAreas; }
    QLineEdit *edtAreaName() const { return FedtAreaName; }
    QComboBox *cmbAreaColor() const { return FcmbAreaColor; }
    QComboBox *cmbTargetNode() const { return FcmbTargetNode; }
    QMenu *pumGraphicMap() const { return FpumGraphicMap; }
    QAction *DeviceDetails1() const { return FDeviceDetails1; }
    QAction *DeviceGraph1() const { return FDeviceGraph1; }
    QAction *DisableDevice1() const { return FDisableDevice1; }
    QAction *EnableDevice1() const { return FEnableDevice1; }
    QTimer *tmpBlinkingObjectTimer() const { return FtmpBlinkingObjectTimer; }

private:
    void BuildControls();
    void BuildOptions();
    void AddMapItems(QTreeWidgetItem *parent, THalvecGraphicMapNode &node);
    void tvGraphicMapsChange(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void tvGraphicMapsEdited(QTreeWidgetItem *item);
    void DisegnaOggettiMappa(QPainter &painter);
    void HighlightSelection(QPainter &painter);
    void AggiornaAlberoMappa();
    void CreateAreaFromPolygon();
    void ShowPointLink();
    void PointLinkComboChanged();
    void FillLoopAndAddressCombos();
    void SizeChanged(bool fromX);
    void OpenSelectedDeviceDetails();
    // The panel of the selected point and the logic loop of the device the point stands for,
    // read under the panel's lock; no panel when the point stands for no device.
    struct SSelectedLoop
    {
        TZRPanel *panel = nullptr;
        int logicLoopIdx = -1;
    };
    SSelectedLoop SelectedPointLoop() const;
    void OpenSelectedDeviceGraph();
    void EnableDisableSelected(bool enable);
    QPixmap DevicePicture(const TZRLoopDevice &device) const;

    QPointer<TWorkspaceHost> FInstallation;
    THalvecGraphicMapNode *FCurrentNode = nullptr;
    THalvecGraphicMapNode *FSelectedItem = nullptr;
    QPixmap FBackground;
    EDrawingMode FDrawingMode = EDrawingMode::dmNONE;
    QPoint FMouse;
    std::vector<QPoint> FAreaPolygon;
    std::vector<std::pair<QString, int32_t>> FGmPagesList;
    bool FHighlightSignal = false;
    bool FRtActive = false;
    int FDX = 0;
    int FDY = 0;
    bool FFilling = false;
    TUrlOpener FOpenLink;
    std::function<bool()> FRealTimeProbe;

    QToolBar *FtbDesignActions;
    QToolButton *FtbtnAddBckgroundImg;
    QToolButton *FtbtnAddArea;
    QToolButton *FtbtnDeleteObject;
    QLabel *FlblCoordinates;
    QScrollArea *FsbBody;
    TMapCanvas *FpbxMappa;
    QWidget *FpnlRight;
    QToolBar *FtbMapTree;
    QToolButton *FtbtnAddNode;
    QToolButton *FtbtnDeleteNode;
    QTreeWidget *FtvGraphicMaps;
    QLabel *FlblOptionsTitle;
    QTabWidget *FpcEditOptions;
    QWidget *FtsInstallation;
    QTreeWidget *FtvInstallation;
    QWidget *FtsPoint;
    QGroupBox *FgbPointSize;
    QSpinBox *FseSizeX;
    QSpinBox *FseSizeY;
    QCheckBox *FcbKeepSquare;
    QLabel *FpbxPointImage;
    QToolButton *FbtnLoadImage;
    QGroupBox *FgbPointLink;
    QComboBox *FcmbPanel;
    QComboBox *FcmbLoop;
    QComboBox *FcmbAddress;
    QComboBox *FcmbChannel;
    QLabel *FlblLinkedDevice;
    QLabel *FimgLinkWarning;
    QWidget *FtsArea;
    QListWidget *FlvAreas;
    QLineEdit *FedtAreaName;
    QComboBox *FcmbAreaColor;
    QComboBox *FcmbTargetNode;
    QWidget *FtsExtLink;
    QGroupBox *FgbExtLink;
    QLineEdit *FedtUrl;
    QWidget *FtsLegend;
    QMenu *FpumGraphicMap;
    QAction *FDeviceDetails1;
    QAction *FDeviceGraph1;
    QAction *FDisableDevice1;
    QAction *FEnableDevice1;
    QTimer *FtmpBlinkingObjectTimer;
};

// The map itself: paints what the page draws and hands the mouse and drops to it.
class TMapCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit TMapCanvas(TFrameGraphicMaps *page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TFrameGraphicMaps *FPage;
};

} // namespace zrc
