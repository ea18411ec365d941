/*
 * Builds and fills the page that edits or monitors the installation's graphic maps. The
 * constructor lays out the widgets and starts the blink timer. The left side holds the map canvas
 * in a scroll area. The right side holds the map tree and five option tabs, and all their signals
 * are wired to the page's handlers. CaricaLingua sets every text, the area colour list and the
 * legend, and it may run again. DataToForm rebuilds the trees, makes the root map current, and
 * ends in ComputeVisibility, which picks design or monitor layout. FSelectedItem and FCurrentNode
 * are raw pointers into the installation's map nodes, and FFilling mutes handlers while the page
 * refills its own widgets.
 */
#include "pages/loop/graphic_maps_page.h"
#include "pages/loop/graphic_maps_page_shared.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "pages/page_factory.h"

#include "family/zr_installation.h"
#include "family/zr_panel.h"

#include "platform/language_mngr.h"
#include "platform/link/polling_thread.h"
#include "platform/model/real_time_installation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zrc {

using halvec::E_Gmap_Object_Type;
using halvec::E_RTSts_Type;
using halvec::EpanelNet_Type;
using halvec::S_RTStsSet_Type;

namespace {

// Fixed width in pixels of the right panel that holds the map tree and the option tabs.
constexpr int kRightWidth = 330;

// Pairs of "description|patterns" joined by '|', with ';' between the patterns of one pair;
// QtFilter turns this into the form the Qt file dialogs expect.
const QString kImageFilter = QStringLiteral(
    "Bitmap (*.bmp)|*.BMP|Portable Network Graphics  (*.png)|*.PNG|JPEG (*.jpg, *.jpeg)|*.JPG;*.JPEG|"
    "Graphics Interchange Format (*.gif)|*.GIF|Windows Metafile (*.wmf)|*.WMF|Enhanced Metafile (*.emf)|*.EMF");

// Reads the object reference that an installation-tree item keeps under kObjectRole, as five ints:
// kind, panel, logic loop index, slot and channel. A null item, or data that is not a five-entry
// list, gives a default-constructed reference.
SMapObjectRef RefOf(const QTreeWidgetItem *item)
{
    SMapObjectRef ref;
    if (!item)
        return ref;
    const QVariantList list = item->data(0, TFrameGraphicMaps::kObjectRole).toList();
    // Map-tree items and items without object data take this path and come back as the default
    // reference.
    if (list.size() != 5)
        return ref;
    ref.kind = static_cast<SMapObjectRef::EKind>(list[0].toInt());
    ref.panel = static_cast<EpanelNet_Type>(list[1].toInt());
    ref.logicLoopIdx = list[2].toInt();
    ref.slot = list[3].toInt();
    ref.channel = list[4].toInt();
    return ref;
}

// The installation tree: a drag of one device or channel carries that object.
class TMapObjectTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Offers only the map-object format, so a drag from this tree carries nothing else.
    QStringList mimeTypes() const override { return {QString::fromLatin1(kMapObjectMimeType)}; }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        // A drag of several items, or of an item whose kind is None, yields no data, so Qt starts
        // no drag.
        if (items.size() != 1 || RefOf(items.front()).kind == SMapObjectRef::None)
            return nullptr;
        return MapObjectMimeData(RefOf(items.front()));
    }
};

// One entry of the area colour list: the untranslated name, which is translated when the combo
// fills, and the colour.
struct SNamedColour
{
    const char *name;
    QColor colour;
};

} // namespace

namespace graphic_maps_detail {

// The filter of the picture dialogs in Qt's form: "text (patterns);;text (patterns)".
QString QtFilter()
{
    // Example: "Bitmap (*.bmp)" and "*.BMP" become "Bitmap (*.BMP *.bmp)". "JPEG (*.jpg, *.jpeg)"
    // with "*.JPG;*.JPEG" becomes "JPEG (*.JPG *.JPEG *.jpg *.jpeg)". Both cases are listed so
    // that case-sensitive file systems still match.
    QStringList parts = kImageFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps two entries at a time, and i + 1 < size skips a trailing description that has no
    // patterns.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString text = parts[i];
        // Only text before a '(' at a position above zero is kept. A description with no '(' or
        // starting with '(' stays whole.
        const int open = text.indexOf(QLatin1Char('('));
        filters << (open > 0 ? text.left(open).trimmed() : text) + QStringLiteral(" (") + patterns + QStringLiteral(" ") +
                       patterns.toLower() + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

// Stores the node's address as an integer in the item. The item never owns the node, so the tree
// must be rebuilt before nodes it shows are freed.
QVariant NodeData(THalvecGraphicMapNode *node)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(node));
}

THalvecGraphicMapNode *NodeOf(const QTreeWidgetItem *item)
{
    // The reverse of NodeData; a null item gives a null node.
    return item ? reinterpret_cast<THalvecGraphicMapNode *>(item->data(0, TFrameGraphicMaps::kNodeRole).value<quintptr>())
                : nullptr;
}

// Empty bytes give a null pixmap. Otherwise the data is always decoded as JPEG, whatever it holds,
// and a failed decode also leaves the pixmap null.
QPixmap DecodeJpeg(const QByteArray &bytes)
{
    QPixmap picture;
    if (!bytes.isEmpty())
        picture.loadFromData(bytes, "JPG");
    return picture;
}

// The marks of the states, in the order they are drawn over a point's picture.
void DrawStateMarks(QPainter &painter, const S_RTStsSet_Type &state)
{
    // The map and the legend both draw through this function, so the legend always matches what
    // the map shows.
    const TguiShared &shared = TguiShared::Instance();
    // Drawn in this order, so a later entry's picture lies on top of an earlier one. Alarm and
    // double alarm draw the same picture index.
    const std::pair<E_RTSts_Type, int> marks48[] = {
        {E_RTSts_Type::rtsWALK_TEST_EVENT, 47}, {E_RTSts_Type::rtsFAULT, 46},   {E_RTSts_Type::rtsWARNING, 45},
        {E_RTSts_Type::rtsPREALARM, 44},        {E_RTSts_Type::rtsALARM, 43},   {E_RTSts_Type::rtsDOUBLE_ALARM, 43}};
    for (const auto &[kind, image] : marks48)
        if (state.Contains(kind))
            shared.img48x48.Draw(painter, 0, 0, image);
    // The not-scanned mark is left out when the object is fully disabled, which draws its own mark
    // below.
    if (state.Contains(E_RTSts_Type::rtsNOT_SCANNED) && !state.Contains(E_RTSts_Type::rtsFULLY_DISABLED))
        shared.img48x48.Draw(painter, 0, 0, 42);
    // The 32x32 marks sit at (8, 8) so that they are centred in the 48x48 box: (48 - 32) / 2 = 8.
    if (state.Contains(E_RTSts_Type::rtsFULLY_DISABLED))
        shared.img32x32.Draw(painter, 8, 8, 1);
    if (state.Contains(E_RTSts_Type::rtsINPUT_ACTIVE))
        shared.img48x48.Draw(painter, 0, 0, 49);
    if (state.Contains(E_RTSts_Type::rtsOUTPUT_ACTIVE))
        shared.img48x48.Draw(painter, 0, 0, 48);
    if (state.Contains(E_RTSts_Type::rtsDISABLED))
        shared.img32x32.Draw(painter, 8, 8, 49);
}

// The box of an area's name: one text line starting at the area's centre point and centred on it
// horizontally. Example: centre (100, 50) and a name 60 px wide give x 70, y 50, width 60.
QRect NameBox(const QFontMetrics &metrics, const THalvecGraphicMapNode &area)
{
    const QPoint centre = area.GetCenterPoint();
    const int w = metrics.horizontalAdvance(area.name);
    const int h = metrics.height();
    return QRect(centre.x() - w / 2, centre.y(), w, h);
}

} // namespace graphic_maps_detail

using namespace graphic_maps_detail;

// Factory the page registry uses to create this page.
TFramePageSimple *NewGraphicMapsPage(TWorkspaceHost *frame)
{
    return new TFrameGraphicMaps(frame);
}

// ---------------------------------------------------------------------------------------------

TFrameGraphicMaps::TFrameGraphicMaps(TWorkspaceHost *frame)
    : TFramePageSimple(frame), FInstallation(frame), FOpenLink(DefaultUrlOpener())
{
    setObjectName(QStringLiteral("FrameGraphicMaps"));
    pbxPageKind()->setPixmap(TguiShared::Instance().img20x20.Pixmap(18));
    BuildControls();
    // The timer is parented to the page, runs for the page's whole life and calls BlinkTick every
    // kBlinkInterval_ms (1000 ms).
    FtmpBlinkingObjectTimer = new QTimer(this);
    FtmpBlinkingObjectTimer->setInterval(kBlinkInterval_ms);
    connect(FtmpBlinkingObjectTimer, &QTimer::timeout, this, &TFrameGraphicMaps::BlinkTick);
    FtmpBlinkingObjectTimer->start();
}

TFrameGraphicMaps::~TFrameGraphicMaps() = default;

// Null when no installation is linked or when the linked one is not a TZRInstallation.
TZRInstallation *TFrameGraphicMaps::Installation() const
{
    return dynamic_cast<TZRInstallation *>(linkedInstallation());
}

// The map tree belongs to the installation's real-time data; the page only keeps raw pointers into
// it.
THalvecGraphicMapNode *TFrameGraphicMaps::MapRoot() const
{
    TZRInstallation *installation = Installation();
    return installation ? installation->RtData().graphicMapRoot.get() : nullptr;
}

bool TFrameGraphicMaps::AnyPanelInRealTime() const
{
    // A probe, when set, fully replaces the check of the pollers.
    if (FRealTimeProbe)
        return FRealTimeProbe();
    const TZRInstallation *installation = Installation();
    if (!installation)
        return false;
    // Checks the panel of each role value 0 to 7 and returns true at the first one whose real-time
    // poller thread is running.
    for (int role = 0; role <= 7; ++role) {
        const TZRPanel *panel = installation->GetPanel(static_cast<EpanelNet_Type>(role));
        const halvec::TPollingThread *poller = panel ? panel->RtPollerThread() : nullptr;
        if (poller && poller->ThreadStatus() == halvec::tsRUNNING)
            return true;
    }
    return false;
}

bool TFrameGraphicMaps::InstallerDesign() const
{
    // A null FInstallation counts as not user mode. Design also needs FRtActive, the value
    // ComputeVisibility last cached, to be false.
    const bool user = FInstallation && FInstallation->WorkingMode() == halvec::EWorkingMode::wmUSER_MODE;
    return !user && !FRtActive;
}

bool TFrameGraphicMaps::CanDropObjects() const
{
    return InstallerDesign();
}

void TFrameGraphicMaps::BuildControls()
{
    const TguiShared &shared = TguiShared::Instance();
    // Left column: the design toolbar with the coordinates label above the scrolled map. Right:
    // the fixed-width panel.
    auto *body = new QHBoxLayout(Body());
    body->setContentsMargins(2, 2, 2, 2);

    auto *left = new QVBoxLayout;
    auto *designRow = new QHBoxLayout;
    FtbDesignActions = new QToolBar(Body());
    FtbDesignActions->setObjectName(QStringLiteral("tbDesignActions"));
    FtbDesignActions->setIconSize(QSize(20, 20));
    // Makes a named tool button with the icon and adds it to the bar.
    auto makeButton = [](QToolBar *bar, const char *name, const QIcon &icon) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(icon);
        bar->addWidget(button);
        return button;
    };
    FtbtnAddBckgroundImg = makeButton(FtbDesignActions, "tbtnAddBckgroundImg", shared.img16x16.Icon(1));
    FtbtnAddArea = makeButton(FtbDesignActions, "tbtnAddArea", shared.img20x20.Icon(2));
    // Checkable, so the button can show an on or off state.
    FtbtnAddArea->setCheckable(true);
    FtbtnDeleteObject = makeButton(FtbDesignActions, "tbtnDeleteObject", shared.img32x32.Icon(13));
    designRow->addWidget(FtbDesignActions);
    FlblCoordinates = new QLabel(Body());
    designRow->addWidget(FlblCoordinates);
    designRow->addStretch(1);
    left->addLayout(designRow);
    FsbBody = new QScrollArea(Body());
    FsbBody->setObjectName(QStringLiteral("sbBody"));
    // setWidgetResizable(false) keeps the canvas at the size it is given instead of the viewport
    // size, so a large background scrolls. The canvas starts at 1x1.
    FpbxMappa = new TMapCanvas(this);
    FpbxMappa->resize(1, 1);
    FsbBody->setWidget(FpbxMappa);
    FsbBody->setWidgetResizable(false);
    left->addWidget(FsbBody, 1);
    body->addLayout(left, 1);

    FpnlRight = new QWidget(Body());
    FpnlRight->setFixedWidth(kRightWidth);
    auto *right = new QVBoxLayout(FpnlRight);
    right->setContentsMargins(0, 0, 0, 0);
    FtbMapTree = new QToolBar(FpnlRight);
    FtbMapTree->setIconSize(QSize(20, 20));
    FtbtnAddNode = makeButton(FtbMapTree, "tbtnAddNode", shared.img32x32.Icon(12));
    FtbtnDeleteNode = makeButton(FtbMapTree, "tbtnDeleteNode", shared.img32x32.Icon(13));
    right->addWidget(FtbMapTree);
    FtvGraphicMaps = new QTreeWidget(FpnlRight);
    FtvGraphicMaps->setObjectName(QStringLiteral("tvGraphicMaps"));
    FtvGraphicMaps->setHeaderHidden(true);
    FtvGraphicMaps->setIconSize(QSize(20, 20));
    // Map nodes are renamed in place with F2 or a click on the selected item. ComputeVisibility
    // grants the editable flag only in design.
    FtvGraphicMaps->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    right->addWidget(FtvGraphicMaps, 1);
    FlblOptionsTitle = new QLabel(FpnlRight);
    QFont bold = FlblOptionsTitle->font();
    bold.setBold(true);
    FlblOptionsTitle->setFont(bold);
    right->addWidget(FlblOptionsTitle);
    FpcEditOptions = new QTabWidget(FpnlRight);
    FpcEditOptions->setObjectName(QStringLiteral("pcEditOptions"));
    FpcEditOptions->setTabPosition(QTabWidget::South);
    right->addWidget(FpcEditOptions, 2);
    body->addWidget(FpnlRight);
    // Must follow the creation of FpcEditOptions, which BuildOptions fills with tabs.
    BuildOptions();

    connect(FtbtnAddNode, &QToolButton::clicked, this, &TFrameGraphicMaps::tbtnAddNodeClick);
    connect(FtbtnDeleteNode, &QToolButton::clicked, this, &TFrameGraphicMaps::tbtnDeleteNodeClick);
    connect(FtbtnAddBckgroundImg, &QToolButton::clicked, this, &TFrameGraphicMaps::tbtnAddBckgroundImgClick);
    connect(FtbtnAddArea, &QToolButton::clicked, this, &TFrameGraphicMaps::tbtnAddAreaClick);
    connect(FtbtnDeleteObject, &QToolButton::clicked, this, &TFrameGraphicMaps::tbtnDeleteObjectClick);
    connect(FtvGraphicMaps, &QTreeWidget::currentItemChanged, this, &TFrameGraphicMaps::tvGraphicMapsChange);
    // Qt also emits itemChanged when an item's flags change, which is why ComputeVisibility raises
    // FFilling around its flag updates.
    connect(FtvGraphicMaps, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { tvGraphicMapsEdited(item); });

    // The point's context menu. Device Details is its default action.
    FpumGraphicMap = new QMenu(this);
    FDeviceDetails1 = FpumGraphicMap->addAction(shared.img16x16.Icon(14), QString(), this,
                                                &TFrameGraphicMaps::OpenSelectedDeviceDetails);
    FpumGraphicMap->setDefaultAction(FDeviceDetails1);
    FDeviceGraph1 = FpumGraphicMap->addAction(shared.img16x16.Icon(13), QString(), this,
                                              &TFrameGraphicMaps::OpenSelectedDeviceGraph);
    FDisableDevice1 = FpumGraphicMap->addAction(shared.img16x16.Icon(6), QString(), this,
                                                [this] { EnableDisableSelected(false); });
    FDisableDevice1->setData(2);
    FEnableDevice1 = FpumGraphicMap->addAction(shared.img16x16.Icon(11), QString(), this,
                                               [this] { EnableDisableSelected(true); });
    FEnableDevice1->setData(1);
}

void TFrameGraphicMaps::BuildOptions()
{
    const TguiShared &shared = TguiShared::Instance();
    // The tab pages are created without a parent; addTab later gives them to FpcEditOptions.
    FtsInstallation = new QWidget;
    auto *installation = new QVBoxLayout(FtsInstallation);
    installation->setContentsMargins(0, 0, 0, 0);
    FtvInstallation = new TMapObjectTree(FtsInstallation);
    FtvInstallation->setObjectName(QStringLiteral("tvInstallation"));
    FtvInstallation->setHeaderHidden(true);
    FtvInstallation->setDragEnabled(true);
    // This tree only starts drags. Drops land on the map canvas, which checks CanDropObjects.
    FtvInstallation->setDragDropMode(QAbstractItemView::DragOnly);
    installation->addWidget(FtvInstallation);

    FtsPoint = new QWidget;
    auto *point = new QVBoxLayout(FtsPoint);
    FgbPointSize = new QGroupBox(FtsPoint);
    auto *size = new QGridLayout(FgbPointSize);
    FseSizeX = new QSpinBox(FgbPointSize);
    FseSizeY = new QSpinBox(FgbPointSize);
    for (QSpinBox *spin : {FseSizeX, FseSizeY})
        spin->setRange(kMinPointSize, kMaxPointSize);
    FcbKeepSquare = new QCheckBox(FgbPointSize);
    FpbxPointImage = new QLabel(FgbPointSize);
    // The preview is sized for the largest point, 100x100, and spans the four rows on the right of
    // the size controls.
    FpbxPointImage->setFixedSize(kMaxPointSize, kMaxPointSize);
    FpbxPointImage->setAlignment(Qt::AlignCenter);
    FbtnLoadImage = new QToolButton(FgbPointSize);
    size->addWidget(new QLabel(QStringLiteral("X"), FgbPointSize), 0, 0);
    size->addWidget(FseSizeX, 0, 1);
    size->addWidget(new QLabel(QStringLiteral("Y"), FgbPointSize), 1, 0);
    size->addWidget(FseSizeY, 1, 1);
    size->addWidget(FcbKeepSquare, 2, 0, 1, 2);
    size->addWidget(FbtnLoadImage, 3, 0, 1, 2);
    size->addWidget(FpbxPointImage, 0, 2, 4, 1);
    point->addWidget(FgbPointSize);
    FgbPointLink = new QGroupBox(FtsPoint);
    auto *link = new QFormLayout(FgbPointLink);
    FcmbPanel = new QComboBox(FgbPointLink);
    FcmbLoop = new QComboBox(FgbPointLink);
    FcmbAddress = new QComboBox(FgbPointLink);
    FcmbChannel = new QComboBox(FgbPointLink);
    link->addRow(QStringLiteral("P"), FcmbPanel);
    link->addRow(QStringLiteral("L"), FcmbLoop);
    link->addRow(QStringLiteral("A"), FcmbAddress);
    link->addRow(QStringLiteral("C"), FcmbChannel);
    auto *deviceRow = new QHBoxLayout;
    FimgLinkWarning = new QLabel(FgbPointLink);
    FimgLinkWarning->setPixmap(shared.img16x16.Pixmap(12));
    FlblLinkedDevice = new QLabel(FgbPointLink);
    FlblLinkedDevice->setWordWrap(true);
    deviceRow->addWidget(FimgLinkWarning);
    deviceRow->addWidget(FlblLinkedDevice, 1);
    link->addRow(deviceRow);
    point->addWidget(FgbPointLink);
    point->addStretch(1);

    FtsArea = new QWidget;
    auto *area = new QVBoxLayout(FtsArea);
    FlvAreas = new QListWidget(FtsArea);
    FlvAreas->setObjectName(QStringLiteral("lvAreas"));
    area->addWidget(FlvAreas, 1);
    auto *areaForm = new QFormLayout;
    FedtAreaName = new QLineEdit(FtsArea);
    FcmbAreaColor = new QComboBox(FtsArea);
    FcmbTargetNode = new QComboBox(FtsArea);
    // The one-letter labels are placeholders; CaricaLingua finds them through labelForField and
    // sets the translated text.
    areaForm->addRow(QStringLiteral("N"), FedtAreaName);
    areaForm->addRow(QStringLiteral("C"), FcmbAreaColor);
    areaForm->addRow(QStringLiteral("T"), FcmbTargetNode);
    area->addLayout(areaForm);

    FtsExtLink = new QWidget;
    auto *ext = new QVBoxLayout(FtsExtLink);
    FgbExtLink = new QGroupBox(FtsExtLink);
    auto *extForm = new QVBoxLayout(FgbExtLink);
    FedtUrl = new QLineEdit(FgbExtLink);
    FedtUrl->setObjectName(QStringLiteral("edtUrl"));
    extForm->addWidget(FedtUrl);
    ext->addWidget(FgbExtLink);
    ext->addStretch(1);

    FtsLegend = new QWidget;
    auto *legend = new QGridLayout(FtsLegend);
    legend->setObjectName(QStringLiteral("legend"));

    // The tab order is relied on by index: CaricaLingua sets texts 0 to 4, and ComputeVisibility
    // shows tab 0 (Installation) only in design and tab 4 (Legend) only outside it.
    FpcEditOptions->addTab(FtsInstallation, QString());
    FpcEditOptions->addTab(FtsPoint, QString());
    FpcEditOptions->addTab(FtsArea, QString());
    FpcEditOptions->addTab(FtsExtLink, QString());
    FpcEditOptions->addTab(FtsLegend, QString());

    // The argument tells SizeChanged which spin box the user changed.
    connect(FseSizeX, &QSpinBox::valueChanged, this, [this] { SizeChanged(true); });
    connect(FseSizeY, &QSpinBox::valueChanged, this, [this] { SizeChanged(false); });
    // Turning Keep square on copies X into Y and disables Y. If the value differs, Y's
    // valueChanged also calls SizeChanged(false) before the final SizeChanged(true).
    connect(FcbKeepSquare, &QCheckBox::toggled, this, [this](bool on) {
        FseSizeY->setEnabled(!on);
        if (on)
            FseSizeY->setValue(FseSizeX->value());
        SizeChanged(true);
    });
    connect(FbtnLoadImage, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, CaricaStringa("Select Point Image File"), QString(),
                                                          QtFilter());
        if (!file.isEmpty())
            LoadPointImageFile(file);
    });
    // activated fires only on the user's choice, not on programmatic changes, so refilling these
    // combos never reaches PointLinkComboChanged.
    for (QComboBox *combo : {FcmbPanel, FcmbLoop, FcmbAddress, FcmbChannel})
        connect(combo, &QComboBox::activated, this, [this] { PointLinkComboChanged(); });
    // textEdited fires only on typing, so filling the field for a new selection does not write
    // back. Text reaches the node only when the selection is a point.
    connect(FedtUrl, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (FSelectedItem && FSelectedItem->ObjType == E_Gmap_Object_Type::gmotPOINT) {
            FSelectedItem->Url = text;
            FpbxMappa->update();
        }
    });
    // FFilling mutes this handler while the area list is refilled. Row -1 comes when the list
    // empties. Each list item keeps its node's address, as map-tree items do.
    connect(FlvAreas, &QListWidget::currentRowChanged, this, [this](int row) {
        if (FFilling || row < 0)
            return;
        FSelectedItem = reinterpret_cast<THalvecGraphicMapNode *>(FlvAreas->item(row)->data(Qt::UserRole).value<quintptr>());
        ShowSelectionOptions();
        UpdateDesignButtons();
        FpbxMappa->update();
    });
    connect(FedtAreaName, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!FSelectedItem || FSelectedItem->ObjType != E_Gmap_Object_Type::gmotAREA)
            return;
        FSelectedItem->name = text;
        if (QListWidgetItem *item = FlvAreas->currentItem())
            item->setText(text);
        FpbxMappa->update();
    });
    // The item data is the colour value that CaricaLingua stored with MapColorValue.
    connect(FcmbAreaColor, &QComboBox::activated, this, [this](int index) {
        if (!FSelectedItem || FSelectedItem->ObjType != E_Gmap_Object_Type::gmotAREA || index < 0)
            return;
        FSelectedItem->color = FcmbAreaColor->itemData(index).toInt();
        FpbxMappa->update();
    });
    // Pointing an area at a map node also sets its panel to kNotLinked and resets its zone index
    // to 0.
    connect(FcmbTargetNode, &QComboBox::activated, this, [this](int index) {
        if (!FSelectedItem || FSelectedItem->ObjType != E_Gmap_Object_Type::gmotAREA || index < 0)
            return;
        FSelectedItem->ObjData.mapNodeRef = FcmbTargetNode->itemData(index).toInt();
        FSelectedItem->ObjData.PanelId = kNotLinked;
        FSelectedItem->ObjData.ZoneIdx = 0;
        FpbxMappa->update();
    });
}

// Can run again, such as on a change of language, so the colour combo and the legend are emptied
// before they are refilled.
void TFrameGraphicMaps::CaricaLingua()
{
    SetTitle(CaricaStringa("Installation Graphic Map").toUpper());
    auto hint = [](const QString &short_, const QString &long_) {
        return BalloonHintText(short_, long_, img16::kHintInfo);
    };
    FtbtnAddNode->setToolTip(hint(CaricaStringa("Create child node"), CaricaStringa("Adds a child node to the current map node")));
    FtbtnDeleteNode->setToolTip(hint(CaricaStringa("Delete current node"), CaricaStringa("Removes the current node of the map")));
    FtbtnAddBckgroundImg->setToolTip(
        hint(CaricaStringa("Load background image"), CaricaStringa("Loads the background image of the map")));
    FtbtnAddArea->setToolTip(hint(CaricaStringa("Draw area"), CaricaStringa("Draws an area on the current map")));
    FtbtnDeleteObject->setToolTip(
        hint(CaricaStringa("Remove selected map object"), CaricaStringa("Removes the selected object on the map")));
    FlblOptionsTitle->setText(CaricaStringa("Options"));
    FpcEditOptions->setTabText(0, CaricaStringa("Installation"));
    FpcEditOptions->setTabText(1, CaricaStringa("Point"));
    FpcEditOptions->setTabText(2, CaricaStringa("Area"));
    FpcEditOptions->setTabText(3, CaricaStringa("Ext. Link"));
    FpcEditOptions->setTabText(4, CaricaStringa("Legend"));
    FgbPointSize->setTitle(CaricaStringa("Size"));
    FcbKeepSquare->setText(CaricaStringa("Keep square"));
    FbtnLoadImage->setText(CaricaStringa("Load Image"));
    FgbPointLink->setTitle(CaricaStringa("Linked device"));
    FgbExtLink->setTitle(CaricaStringa("Ext. Link"));
    // The form labels were created with placeholder texts; they are found through their fields and
    // relabelled.
    if (auto *form = qobject_cast<QFormLayout *>(FgbPointLink->layout())) {
        form->labelForField(FcmbPanel)->setProperty("text", CaricaStringa("Panel"));
        form->labelForField(FcmbLoop)->setProperty("text", CaricaStringa("Loop"));
        form->labelForField(FcmbAddress)->setProperty("text", CaricaStringa("Address"));
        form->labelForField(FcmbChannel)->setProperty("text", CaricaStringa("Channel"));
    }
    // The area form is item 1 of the area tab's layout, after the area list. This depends on the
    // order in BuildOptions.
    if (auto *form = qobject_cast<QFormLayout *>(FedtAreaName->parentWidget()->layout()->itemAt(1)->layout())) {
        form->labelForField(FedtAreaName)->setProperty("text", CaricaStringa("Area Name"));
        form->labelForField(FcmbAreaColor)->setProperty("text", CaricaStringa("Color"));
        form->labelForField(FcmbTargetNode)->setProperty("text", CaricaStringa("Target node"));
    }
    FDeviceDetails1->setText(CaricaStringa("Device Details"));
    FDeviceGraph1->setText(CaricaStringa("Device Graph"));
    FDisableDevice1->setText(CaricaStringa("Disable"));
    FEnableDevice1->setText(CaricaStringa("Enable"));

    const SNamedColour colours[] = {
        {halvec::EnglishText("Red"), QColor(255, 0, 0)},       {halvec::EnglishText("Lime"), QColor(0, 255, 0)},
        {halvec::EnglishText("Blue"), QColor(0, 0, 255)},      {halvec::EnglishText("Yellow"), QColor(255, 255, 0)},
        {halvec::EnglishText("Fuchsia"), QColor(255, 0, 255)}, {halvec::EnglishText("Aqua"), QColor(0, 255, 255)},
        {halvec::EnglishText("Maroon"), QColor(128, 0, 0)},    {halvec::EnglishText("Green"), QColor(0, 128, 0)},
        {halvec::EnglishText("Navy"), QColor(0, 0, 128)},      {halvec::EnglishText("Olive"), QColor(128, 128, 0)},
        {halvec::EnglishText("Purple"), QColor(128, 0, 128)},  {halvec::EnglishText("Teal"), QColor(0, 128, 128)},
        {halvec::EnglishText("Gray"), QColor(128, 128, 128)},  {halvec::EnglishText("Silver"), QColor(192, 192, 192)},
        {halvec::EnglishText("Black"), QColor(0, 0, 0)},       {halvec::EnglishText("Orange"), QColor(255, 165, 0)}};
    FcmbAreaColor->clear();
    for (const SNamedColour &c : colours) {
        QPixmap swatch(16, 16);
        swatch.fill(c.colour);
        // The combo shows the translated name and keeps the colour's map value as item data, which
        // the activated handler reads.
        FcmbAreaColor->addItem(QIcon(swatch), CaricaStringa(QString::fromLatin1(c.name)), MapColorValue(c.colour));
    }

    // The legend: each state beside the mark the map shows for it.
    auto *legend = qobject_cast<QGridLayout *>(FtsLegend->layout());
    // Removes the previous legend, deleting both the widget and the layout item of each entry.
    while (QLayoutItem *item = legend->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::pair<QString, S_RTStsSet_Type> entries[] = {
        {CaricaStringa("Alarm"), S_RTStsSet_Type{E_RTSts_Type::rtsALARM}},
        {CaricaStringa("Delay to Alarm"), S_RTStsSet_Type{E_RTSts_Type::rtsPREALARM}},
        {CaricaStringa("Warning"), S_RTStsSet_Type{E_RTSts_Type::rtsWARNING}},
        {CaricaStringa("Fault"), S_RTStsSet_Type{E_RTSts_Type::rtsFAULT}},
        {CaricaStringa("Walk test"), S_RTStsSet_Type{E_RTSts_Type::rtsWALK_TEST_EVENT}},
        {CaricaStringa("Not scanned"), S_RTStsSet_Type{E_RTSts_Type::rtsNOT_SCANNED}},
        {CaricaStringa("Input Activated"), S_RTStsSet_Type{E_RTSts_Type::rtsINPUT_ACTIVE}},
        {CaricaStringa("Active Output"), S_RTStsSet_Type{E_RTSts_Type::rtsOUTPUT_ACTIVE}},
        {CaricaStringa("Disabled"), S_RTStsSet_Type{E_RTSts_Type::rtsDISABLED}},
        {CaricaStringa("Fully Disabled"), S_RTStsSet_Type{E_RTSts_Type::rtsFULLY_DISABLED}}};
    int row = 0;
    // Two entries per grid row: the mark goes in column (row % 2) * 2 and the text next to it.
    // Example: entry 3 goes to grid row 1, columns 2 and 3. The ten entries fill grid rows 0 to 4.
    for (const auto &[text, state] : entries) {
        QPixmap mark(48, 48);
        // Each state is drawn alone on white, with the same function the map uses.
        mark.fill(Qt::white);
        {
            // The painter is scoped so it ends on the pixmap before the pixmap is copied into the
            // label.
            QPainter painter(&mark);
            DrawStateMarks(painter, state);
        }
        auto *box = new QLabel(FtsLegend);
        box->setPixmap(mark);
        box->setFrameShape(QFrame::Box);
        legend->addWidget(box, row / 2, (row % 2) * 2);
        legend->addWidget(new QLabel(text, FtsLegend), row / 2, (row % 2) * 2 + 1);
        ++row;
    }
    // After ten entries, row is 10, so the stretch goes to grid row 6, below the last filled row.
    // This keeps the legend packed at the top.
    legend->setRowStretch(row / 2 + 1, 1);
    BlinkTick();
}

void TFrameGraphicMaps::ComputeVisibility()
{
    // Refreshed first, since InstallerDesign reads the cached FRtActive.
    FRtActive = AnyPanelInRealTime();
    const bool design = InstallerDesign();
    FlblOptionsTitle->setVisible(design);
    FpcEditOptions->setTabVisible(0, design);
    FtbDesignActions->setVisible(design);
    FtbMapTree->setVisible(design);
    FpcEditOptions->setTabVisible(4, !design);
    // Items can be renamed only in design.
    const Qt::ItemFlags editable = design ? Qt::ItemIsEditable : Qt::NoItemFlags;
    QTreeWidgetItemIterator it(FtvGraphicMaps);
    // setFlags emits itemChanged for each item; FFilling marks these changes as the page's own.
    FFilling = true;
    for (; *it; ++it)
        (*it)->setFlags((Qt::ItemIsSelectable | Qt::ItemIsEnabled) | editable);
    FFilling = false;
    ShowSelectionOptions();
    UpdateDesignButtons();
}

// Drops any half-drawn area and drawing mode left from before the page was hidden.
void TFrameGraphicMaps::FrameShow()
{
    // Shown after DataToForm chose the root: the map stays the tree's current one.
    FCurrentNode = NodeOf(FtvGraphicMaps->currentItem());
    FDrawingMode = EDrawingMode::dmNONE;
    FAreaPolygon.clear();
}

void TFrameGraphicMaps::DataToForm()
{
    // Trees and the area list come first, so that the options and buttons shown next reflect the
    // fresh data.
    BuildMapTree();
    BuildInstallationTree();
    RefreshAreaList();
    ShowSelectionOptions();
    UpdateDesignButtons();
    if (QTreeWidgetItem *root = FtvGraphicMaps->topLevelItem(0)) {
        // The tree made its first item current while it was built, before it carried its map.
        const QSignalBlocker block(FtvGraphicMaps);
        FtvGraphicMaps->setCurrentItem(root);
        tvGraphicMapsChange(root, nullptr);
    }
    // Last, so the layout and the item flags suit the data just loaded and the current real-time
    // state.
    ComputeVisibility();
}

} // namespace zrc
