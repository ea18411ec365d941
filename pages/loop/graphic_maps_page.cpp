#include "pages/loop/graphic_maps_page.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "pages/loop/device_window.h"
#include "pages/page_factory.h"

#include "family/application_core.h"
#include "family/devices/zr_in_out_device.h"
#include "family/devices/zr_loop_device.h"
#include "family/zr_input_channel.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/language_mngr.h"
#include "platform/link/polling_thread.h"
#include "platform/model/real_time_installation.h"
#include "platform/user_prompt.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDataStream>
#include <QDragEnterEvent>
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
#include <QPolygon>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zrc {

using halvec::E_Gmap_Object_Type;
using halvec::E_RTSts_Type;
using halvec::EpanelNet_Type;
using halvec::S_RTStsSet_Type;

namespace {

constexpr uint8_t kNotLinked = 255;
constexpr int kRightWidth = 330;

const QString kImageFilter = QStringLiteral(
    "Bitmap (*.bmp)|*.BMP|Portable Network Graphics  (*.png)|*.PNG|JPEG (*.jpg, *.jpeg)|*.JPG;*.JPEG|"
    "Graphics Interchange Format (*.gif)|*.GIF|Windows Metafile (*.wmf)|*.WMF|Enhanced Metafile (*.emf)|*.EMF");

// The filter of the picture dialogs in Qt's form: "text (patterns);;text (patterns)".
QString QtFilter()
{
    QStringList parts = kImageFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString text = parts[i];
        const int open = text.indexOf(QLatin1Char('('));
        filters << (open > 0 ? text.left(open).trimmed() : text) + QStringLiteral(" (") + patterns + QStringLiteral(" ") +
                       patterns.toLower() + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QVariant NodeData(THalvecGraphicMapNode *node)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(node));
}

THalvecGraphicMapNode *NodeOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<THalvecGraphicMapNode *>(item->data(0, TFrameGraphicMaps::kNodeRole).value<quintptr>())
                : nullptr;
}

QVariant RefData(const SMapObjectRef &ref)
{
    return QVariantList{int(ref.kind), int(ref.panel), ref.logicLoopIdx, ref.slot, ref.channel};
}

SMapObjectRef RefOf(const QTreeWidgetItem *item)
{
    SMapObjectRef ref;
    if (!item)
        return ref;
    const QVariantList list = item->data(0, TFrameGraphicMaps::kObjectRole).toList();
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
    QStringList mimeTypes() const override { return {QString::fromLatin1(kMapObjectMimeType)}; }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (items.size() != 1 || RefOf(items.front()).kind == SMapObjectRef::None)
            return nullptr;
        return MapObjectMimeData(RefOf(items.front()));
    }
};

// The rectangle a point's picture is drawn in.
QRect PictureRect(const THalvecGraphicMapNode &point)
{
    const QRect r = point.GetRectangle();
    return QRect(r.left(), r.top(), point.ImgSize.x(), point.ImgSize.y());
}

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
    const TguiShared &shared = TguiShared::Instance();
    const std::pair<E_RTSts_Type, int> marks48[] = {
        {E_RTSts_Type::rtsWALK_TEST_EVENT, 47}, {E_RTSts_Type::rtsFAULT, 46},   {E_RTSts_Type::rtsWARNING, 45},
        {E_RTSts_Type::rtsPREALARM, 44},        {E_RTSts_Type::rtsALARM, 43},   {E_RTSts_Type::rtsDOUBLE_ALARM, 43}};
    for (const auto &[kind, image] : marks48)
        if (state.Contains(kind))
            shared.img48x48.Draw(painter, 0, 0, image);
    if (state.Contains(E_RTSts_Type::rtsNOT_SCANNED) && !state.Contains(E_RTSts_Type::rtsFULLY_DISABLED))
        shared.img48x48.Draw(painter, 0, 0, 42);
    if (state.Contains(E_RTSts_Type::rtsFULLY_DISABLED))
        shared.img32x32.Draw(painter, 8, 8, 1);
    if (state.Contains(E_RTSts_Type::rtsINPUT_ACTIVE))
        shared.img48x48.Draw(painter, 0, 0, 49);
    if (state.Contains(E_RTSts_Type::rtsOUTPUT_ACTIVE))
        shared.img48x48.Draw(painter, 0, 0, 48);
    if (state.Contains(E_RTSts_Type::rtsDISABLED))
        shared.img32x32.Draw(painter, 8, 8, 49);
}

QRect NameBox(const QFontMetrics &metrics, const THalvecGraphicMapNode &area)
{
    const QPoint centre = area.GetCenterPoint();
    const int w = metrics.horizontalAdvance(area.name);
    const int h = metrics.height();
    return QRect(centre.x() - w / 2, centre.y(), w, h);
}

struct SNamedColour
{
    const char *name;
    QColor colour;
};

} // namespace

QMimeData *MapObjectMimeData(const SMapObjectRef &object)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint64(QCoreApplication::applicationPid()) << qint32(object.kind) << qint32(object.panel)
        << qint32(object.logicLoopIdx) << qint32(object.slot) << qint32(object.channel);
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kMapObjectMimeType), bytes);
    return data;
}

SMapObjectRef MapObjectOf(const QMimeData *data)
{
    SMapObjectRef ref;
    if (!data || !data->hasFormat(QString::fromLatin1(kMapObjectMimeType)))
        return ref;
    QDataStream in(data->data(QString::fromLatin1(kMapObjectMimeType)));
    qint64 process = 0;
    qint32 kind = 0, panel = 0, loop = 0, slot = 0, channel = 0;
    in >> process >> kind >> panel >> loop >> slot >> channel;
    if (in.status() != QDataStream::Ok || process != QCoreApplication::applicationPid() ||
        kind <= SMapObjectRef::None || kind > SMapObjectRef::OutputChannel || panel < 0 || panel > 7)
        return ref;
    ref.kind = static_cast<SMapObjectRef::EKind>(kind);
    ref.panel = static_cast<EpanelNet_Type>(panel);
    ref.logicLoopIdx = loop;
    ref.slot = slot;
    ref.channel = channel;
    return ref;
}

TFramePageSimple *NewGraphicMapsPage(TWorkspaceHost *frame)
{
    return new TFrameGraphicMaps(frame);
}

// ---------------------------------------------------------------------------------------------

TMapCanvas::TMapCanvas(TFrameGraphicMaps *page) : QWidget(page), FPage(page)
{
    setObjectName(QStringLiteral("pbxMappa"));
    setMouseTracking(true);
    setAcceptDrops(true);
}

void TMapCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FPage->DisegnaMappa(painter);
}

void TMapCanvas::mousePressEvent(QMouseEvent *event)
{
    FPage->MapMousePress(event->position().toPoint(), event->button());
}

void TMapCanvas::mouseMoveEvent(QMouseEvent *event)
{
    FPage->MapMouseMove(event->position().toPoint());
}

void TMapCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    FPage->MapMouseRelease(event->position().toPoint());
}

void TMapCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    FPage->MapMouseMove(event->position().toPoint());
    FPage->MapDoubleClick();
}

void TMapCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (FPage->CanDropObjects() && MapObjectOf(event->mimeData()).kind != SMapObjectRef::None)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMapCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (FPage->CanDropObjects() && MapObjectOf(event->mimeData()).kind != SMapObjectRef::None)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMapCanvas::dropEvent(QDropEvent *event)
{
    const SMapObjectRef object = MapObjectOf(event->mimeData());
    if (object.kind == SMapObjectRef::None || !FPage->CanDropObjects()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    FPage->DropObject(object, event->position().toPoint());
}

void TMapCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    // The press already chose the point; the menu opens for a point only.
    if (FPage->SelectedItem() && FPage->SelectedItem()->ObjType == E_Gmap_Object_Type::gmotPOINT) {
        FPage->pumGraphicMapPopup();
        FPage->pumGraphicMap()->popup(event->globalPos());
    }
}

// ---------------------------------------------------------------------------------------------

TFrameGraphicMaps::TFrameGraphicMaps(TWorkspaceHost *frame)
    : TFramePageSimple(frame), FInstallation(frame), FOpenLink(DefaultUrlOpener())
{
    setObjectName(QStringLiteral("FrameGraphicMaps"));
    pbxPageKind()->setPixmap(TguiShared::Instance().img20x20.Pixmap(18));
    BuildControls();
    FtmpBlinkingObjectTimer = new QTimer(this);
    FtmpBlinkingObjectTimer->setInterval(kBlinkInterval_ms);
    connect(FtmpBlinkingObjectTimer, &QTimer::timeout, this, &TFrameGraphicMaps::BlinkTick);
    FtmpBlinkingObjectTimer->start();
}

TFrameGraphicMaps::~TFrameGraphicMaps() = default;

TZRInstallation *TFrameGraphicMaps::Installation() const
{
    return dynamic_cast<TZRInstallation *>(linkedInstallation());
}

THalvecGraphicMapNode *TFrameGraphicMaps::MapRoot() const
{
    TZRInstallation *installation = Installation();
    return installation ? installation->RtData().graphicMapRoot.get() : nullptr;
}

bool TFrameGraphicMaps::AnyPanelInRealTime() const
{
    if (FRealTimeProbe)
        return FRealTimeProbe();
    const TZRInstallation *installation = Installation();
    if (!installation)
        return false;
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
    auto *body = new QHBoxLayout(Body());
    body->setContentsMargins(2, 2, 2, 2);

    auto *left = new QVBoxLayout;
    auto *designRow = new QHBoxLayout;
    FtbDesignActions = new QToolBar(Body());
    FtbDesignActions->setObjectName(QStringLiteral("tbDesignActions"));
    FtbDesignActions->setIconSize(QSize(20, 20));
    auto makeButton = [](QToolBar *bar, const char *name, const QIcon &icon) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(icon);
        bar->addWidget(button);
        return button;
    };
    FtbtnAddBckgroundImg = makeButton(FtbDesignActions, "tbtnAddBckgroundImg", shared.img16x16.Icon(1));
    FtbtnAddArea = makeButton(FtbDesignActions, "tbtnAddArea", shared.img20x20.Icon(2));
    FtbtnAddArea->setCheckable(true);
    FtbtnDeleteObject = makeButton(FtbDesignActions, "tbtnDeleteObject", shared.img32x32.Icon(13));
    designRow->addWidget(FtbDesignActions);
    FlblCoordinates = new QLabel(Body());
    designRow->addWidget(FlblCoordinates);
    designRow->addStretch(1);
    left->addLayout(designRow);
    FsbBody = new QScrollArea(Body());
    FsbBody->setObjectName(QStringLiteral("sbBody"));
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
    BuildOptions();

    connect(FtbtnAddNode, &QToolButton::clicked, this, &TFrameGraphicMaps::tbtnAddNodeClick);
    connect(FtbtnDeleteNode, &QToolButton::clicked, this, &TFrameGraphicMaps::tbtnDeleteNodeClick);
    connect(FtbtnAddBckgroundImg, &QToolButton::clicked, this, &TFrameGraphicMaps::tbtnAddBckgroundImgClick);
    connect(FtbtnAddArea, &QToolButton::clicked, this, &TFrameGraphicMaps::tbtnAddAreaClick);
    connect(FtbtnDeleteObject, &QToolButton::clicked, this, &TFrameGraphicMaps::tbtnDeleteObjectClick);
    connect(FtvGraphicMaps, &QTreeWidget::currentItemChanged, this, &TFrameGraphicMaps::tvGraphicMapsChange);
    connect(FtvGraphicMaps, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { tvGraphicMapsEdited(item); });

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
    FtsInstallation = new QWidget;
    auto *installation = new QVBoxLayout(FtsInstallation);
    installation->setContentsMargins(0, 0, 0, 0);
    FtvInstallation = new TMapObjectTree(FtsInstallation);
    FtvInstallation->setObjectName(QStringLiteral("tvInstallation"));
    FtvInstallation->setHeaderHidden(true);
    FtvInstallation->setDragEnabled(true);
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

    FpcEditOptions->addTab(FtsInstallation, QString());
    FpcEditOptions->addTab(FtsPoint, QString());
    FpcEditOptions->addTab(FtsArea, QString());
    FpcEditOptions->addTab(FtsExtLink, QString());
    FpcEditOptions->addTab(FtsLegend, QString());

    connect(FseSizeX, &QSpinBox::valueChanged, this, [this] { SizeChanged(true); });
    connect(FseSizeY, &QSpinBox::valueChanged, this, [this] { SizeChanged(false); });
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
    for (QComboBox *combo : {FcmbPanel, FcmbLoop, FcmbAddress, FcmbChannel})
        connect(combo, &QComboBox::activated, this, [this] { PointLinkComboChanged(); });
    connect(FedtUrl, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (FSelectedItem && FSelectedItem->ObjType == E_Gmap_Object_Type::gmotPOINT) {
            FSelectedItem->Url = text;
            FpbxMappa->update();
        }
    });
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
    connect(FcmbAreaColor, &QComboBox::activated, this, [this](int index) {
        if (!FSelectedItem || FSelectedItem->ObjType != E_Gmap_Object_Type::gmotAREA || index < 0)
            return;
        FSelectedItem->color = FcmbAreaColor->itemData(index).toInt();
        FpbxMappa->update();
    });
    connect(FcmbTargetNode, &QComboBox::activated, this, [this](int index) {
        if (!FSelectedItem || FSelectedItem->ObjType != E_Gmap_Object_Type::gmotAREA || index < 0)
            return;
        FSelectedItem->ObjData.mapNodeRef = FcmbTargetNode->itemData(index).toInt();
        FSelectedItem->ObjData.PanelId = kNotLinked;
        FSelectedItem->ObjData.ZoneIdx = 0;
        FpbxMappa->update();
    });
}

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
    if (auto *form = qobject_cast<QFormLayout *>(FgbPointLink->layout())) {
        form->labelForField(FcmbPanel)->setProperty("text", CaricaStringa("Panel"));
        form->labelForField(FcmbLoop)->setProperty("text", CaricaStringa("Loop"));
        form->labelForField(FcmbAddress)->setProperty("text", CaricaStringa("Address"));
        form->labelForField(FcmbChannel)->setProperty("text", CaricaStringa("Channel"));
    }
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
        FcmbAreaColor->addItem(QIcon(swatch), CaricaStringa(QString::fromLatin1(c.name)), MapColorValue(c.colour));
    }

    // The legend: each state beside the mark the map shows for it.
    auto *legend = qobject_cast<QGridLayout *>(FtsLegend->layout());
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
    for (const auto &[text, state] : entries) {
        QPixmap mark(48, 48);
        mark.fill(Qt::white);
        {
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
    legend->setRowStretch(row / 2 + 1, 1);
    BlinkTick();
}

void TFrameGraphicMaps::ComputeVisibility()
{
    FRtActive = AnyPanelInRealTime();
    const bool design = InstallerDesign();
    FlblOptionsTitle->setVisible(design);
    FpcEditOptions->setTabVisible(0, design);
    FtbDesignActions->setVisible(design);
    FtbMapTree->setVisible(design);
    FpcEditOptions->setTabVisible(4, !design);
    const Qt::ItemFlags editable = design ? Qt::ItemIsEditable : Qt::NoItemFlags;
    QTreeWidgetItemIterator it(FtvGraphicMaps);
    FFilling = true;
    for (; *it; ++it)
        (*it)->setFlags((Qt::ItemIsSelectable | Qt::ItemIsEnabled) | editable);
    FFilling = false;
    ShowSelectionOptions();
    UpdateDesignButtons();
}

void TFrameGraphicMaps::FrameShow()
{
    // Shown after DataToForm chose the root: the map stays the tree's current one.
    FCurrentNode = NodeOf(FtvGraphicMaps->currentItem());
    FDrawingMode = EDrawingMode::dmNONE;
    FAreaPolygon.clear();
}

void TFrameGraphicMaps::DataToForm()
{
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
    ComputeVisibility();
}

void TFrameGraphicMaps::AddMapItems(QTreeWidgetItem *parent, THalvecGraphicMapNode &node)
{
    for (const auto &child : node.ChildNodes) {
        if (child->ObjType != E_Gmap_Object_Type::gmotNODE)
            continue;
        auto *item = new QTreeWidgetItem(parent, QStringList(child->name));
        item->setIcon(0, TguiShared::Instance().img20x20.Icon(18));
        item->setData(0, kNodeRole, NodeData(child.get()));
        FGmPagesList.emplace_back(child->name, child->Id);
        AddMapItems(item, *child);
    }
}

void TFrameGraphicMaps::BuildMapTree()
{
    FFilling = true;
    FtvGraphicMaps->clear();
    FGmPagesList.clear();
    FGmPagesList.emplace_back(CaricaStringa("None"), 0);
    if (THalvecGraphicMapNode *root = MapRoot()) {
        auto *item = new QTreeWidgetItem(FtvGraphicMaps, QStringList(root->name));
        item->setIcon(0, TguiShared::Instance().img20x20.Icon(18));
        item->setData(0, kNodeRole, NodeData(root));
        FGmPagesList.emplace_back(root->name, root->Id);
        AddMapItems(item, *root);
        item->setExpanded(true);
    }
    FFilling = false;
}

void TFrameGraphicMaps::BuildInstallationTree()
{
    FtvInstallation->clear();
    TZRInstallation *installation = Installation();
    if (!installation)
        return;
    auto *root = new QTreeWidgetItem(FtvInstallation, QStringList(installation->name()));
    for (int role = 0; role <= 7; ++role) {
        TZRPanel *panel = installation->GetPanel(static_cast<EpanelNet_Type>(role));
        if (!panel)
            continue;
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        auto *panelItem = new QTreeWidgetItem(
            root, QStringList(halvec::PanelNetTypeToText(panel->PanelNetType()) + QStringLiteral(" - ") + panel->name()));
        for (int n = 1; n <= panel->TOTAL_PHISICAL_LOOPS_NUM(); ++n) {
            auto *loopItem = new QTreeWidgetItem(panelItem, QStringList(CaricaStringa("Loop") + QLatin1Char(' ') + QString::number(n)));
            int relative = 0;
            auto *loop = dynamic_cast<TZRLogicLoop *>(panel->GetRawLogicLoop(n, relative));
            const std::vector<halvec::TLoopDevice *> *run = panel->GetRawAbsolutePhisicalLoop(n);
            if (!loop || !run)
                continue;
            // A sorted copy: the page does not reorder the model's list.
            std::vector<halvec::TLoopDevice *> devices(*run);
            std::sort(devices.begin(), devices.end(), halvec::TLoopDeviceComparer());
            for (halvec::TLoopDevice *raw : devices) {
                auto *device = dynamic_cast<TZRLoopDevice *>(raw);
                if (!device)
                    continue;
                SMapObjectRef ref{SMapObjectRef::Device, panel->PanelNetType(), loop->Idx(), device->Idx(), -1};
                auto *deviceItem = new QTreeWidgetItem(
                    loopItem, QStringList(QStringLiteral("[%1]-").arg(device->addressOnLoop(), 3, 10, QLatin1Char('0')) +
                                          TZRLoopDevice::GetDeviceTypeString(device->DeviceType()) + QLatin1Char('-') +
                                          device->name()));
                deviceItem->setData(0, kObjectRole, RefData(ref));
                if (!dynamic_cast<TZRInOutDevice *>(device))
                    continue;
                for (int c = 0; c < 4; ++c)
                    if (const TZRInputChannel *input = device->GetInputChannel(c)) {
                        auto *item = new QTreeWidgetItem(
                            deviceItem, QStringList(QStringLiteral("INP[%1]-").arg(c + 1) + input->name()));
                        item->setData(0, kObjectRole,
                                      RefData({SMapObjectRef::InputChannel, ref.panel, ref.logicLoopIdx, ref.slot, c}));
                    }
                for (int c = 0; c < 4; ++c)
                    if (const TZROutChannel *output = device->GetOutputChannel(c)) {
                        auto *item = new QTreeWidgetItem(
                            deviceItem, QStringList(QStringLiteral("OUT[%1]-").arg(c + 1) + output->name()));
                        item->setData(0, kObjectRole,
                                      RefData({SMapObjectRef::OutputChannel, ref.panel, ref.logicLoopIdx, ref.slot, c}));
                    }
            }
        }
    }
    root->setExpanded(true);
}

QTreeWidgetItem *TFrameGraphicMaps::MapItem(const THalvecGraphicMapNode *node) const
{
    for (QTreeWidgetItemIterator it(FtvGraphicMaps); *it; ++it)
        if (NodeOf(*it) == node)
            return *it;
    return nullptr;
}

void TFrameGraphicMaps::SelectMapNode(const THalvecGraphicMapNode *node)
{
    if (QTreeWidgetItem *item = MapItem(node))
        FtvGraphicMaps->setCurrentItem(item);
}

void TFrameGraphicMaps::tvGraphicMapsChange(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    const TZRCCore *core = TZRCCore::Instance();
    if (core && core->FlagBusy() && previous && current != previous) {
        // The tree refuses a change while the program is busy.
        const QSignalBlocker block(FtvGraphicMaps);
        FtvGraphicMaps->setCurrentItem(previous);
        return;
    }
    FCurrentNode = NodeOf(current);
    FSelectedItem = nullptr;
    FAreaPolygon.clear();
    if (FDrawingMode == EDrawingMode::dmDRAWING_AREA)
        FDrawingMode = EDrawingMode::dmNONE;
    ShowSelectionOptions();
    LoadCurrentBackground();
    RefreshAreaList();
    UpdateDesignButtons();
}

void TFrameGraphicMaps::tvGraphicMapsEdited(QTreeWidgetItem *item)
{
    if (FFilling)
        return;
    THalvecGraphicMapNode *node = NodeOf(item);
    if (!node)
        return;
    if (!InstallerDesign()) {
        const QSignalBlocker block(FtvGraphicMaps);
        item->setText(0, node->name);
        return;
    }
    node->name = item->text(0);
    for (auto &entry : FGmPagesList)
        if (entry.second == node->Id)
            entry.first = node->name;
}

void TFrameGraphicMaps::LoadCurrentBackground()
{
    FBackground = FCurrentNode && FCurrentNode->ImgSize.x() > 0 && FCurrentNode->ImgSize.y() > 0
                      ? DecodeJpeg(FCurrentNode->ImgData)
                      : QPixmap();
    FpbxMappa->resize(FBackground.isNull() ? QSize(1, 1) : FBackground.size());
    FpbxMappa->update();
}

void TFrameGraphicMaps::RefreshAreaList()
{
    FFilling = true;
    FlvAreas->clear();
    if (FCurrentNode)
        for (const auto &child : FCurrentNode->ChildNodes)
            if (child->ObjType == E_Gmap_Object_Type::gmotAREA) {
                auto *item = new QListWidgetItem(child->name, FlvAreas);
                item->setData(Qt::UserRole, NodeData(child.get()));
                if (child.get() == FSelectedItem)
                    FlvAreas->setCurrentItem(item);
            }
    FFilling = false;
}

void TFrameGraphicMaps::ShowSelectionOptions()
{
    FFilling = true;
    const bool design = InstallerDesign();
    const bool point = FSelectedItem && FSelectedItem->ObjType == E_Gmap_Object_Type::gmotPOINT;
    const bool area = FSelectedItem && FSelectedItem->ObjType == E_Gmap_Object_Type::gmotAREA;
    FgbPointSize->setEnabled(point && design);
    FgbPointLink->setEnabled(point && design);
    FgbExtLink->setEnabled(point && design);
    if (point) {
        FseSizeX->setValue(std::clamp(FSelectedItem->ImgSize.x(), kMinPointSize, kMaxPointSize));
        FseSizeY->setValue(std::clamp(FSelectedItem->ImgSize.y(), kMinPointSize, kMaxPointSize));
        const QPixmap picture = DecodeJpeg(FSelectedItem->ImgData);
        FpbxPointImage->setPixmap(picture.isNull() ? QPixmap()
                                                   : picture.scaled(kMaxPointSize, kMaxPointSize, Qt::KeepAspectRatio));
        FedtUrl->setText(FSelectedItem->Url);
        ShowPointLink();
    } else {
        FpbxPointImage->clear();
        FedtUrl->clear();
        FlblLinkedDevice->clear();
        FimgLinkWarning->setVisible(false);
        for (QComboBox *combo : {FcmbPanel, FcmbLoop, FcmbAddress, FcmbChannel})
            combo->clear();
    }
    for (QWidget *control : std::initializer_list<QWidget *>{FedtAreaName, FcmbAreaColor, FcmbTargetNode})
        control->setEnabled(area && design);
    FlvAreas->setEnabled(design);
    FcmbTargetNode->clear();
    for (const auto &[name, id] : FGmPagesList)
        FcmbTargetNode->addItem(name, id);
    if (area) {
        FedtAreaName->setText(FSelectedItem->name);
        int colour = FcmbAreaColor->findData(FSelectedItem->color);
        if (colour < 0) {
            QPixmap swatch(16, 16);
            swatch.fill(MapColor(FSelectedItem->color));
            FcmbAreaColor->addItem(QIcon(swatch), MapColor(FSelectedItem->color).name(), FSelectedItem->color);
            colour = FcmbAreaColor->count() - 1;
        }
        FcmbAreaColor->setCurrentIndex(colour);
        FcmbTargetNode->setCurrentIndex(std::max(0, FcmbTargetNode->findData(FSelectedItem->ObjData.mapNodeRef)));
    } else {
        FedtAreaName->clear();
        FcmbAreaColor->setCurrentIndex(-1);
        FcmbTargetNode->setCurrentIndex(-1);
    }
    FFilling = false;
}

void TFrameGraphicMaps::ShowPointLink()
{
    TZRInstallation *installation = Installation();
    if (!installation || !FSelectedItem)
        return;
    FcmbPanel->clear();
    for (int role = 0; role <= 7; ++role)
        if (installation->GetPanel(static_cast<EpanelNet_Type>(role)))
            FcmbPanel->addItem(halvec::PanelNetTypeToText(role), role);
    FcmbPanel->setCurrentIndex(FcmbPanel->findData(int(FSelectedItem->ObjData.PanelId)));
    FillLoopAndAddressCombos();
    FcmbLoop->setCurrentIndex(FcmbLoop->findData(int(FSelectedItem->ObjData.PLoopIdx)));
    FillLoopAndAddressCombos();
    FcmbAddress->setCurrentIndex(FcmbAddress->findData(int(FSelectedItem->ObjData.DevIdx)));
    FillLoopAndAddressCombos();
    FcmbChannel->setCurrentIndex(FcmbChannel->findData(int(FSelectedItem->ObjData.ChanIdx)));

    QString text;
    bool present = false;
    if (TZRPanel *panel = installation->GetPanel(static_cast<EpanelNet_Type>(
            std::min<int>(FSelectedItem->ObjData.PanelId, 7)));
        panel && FSelectedItem->ObjData.PanelId != kNotLinked) {
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        const SMapPointDevice linked = ResolveMapPoint(*FSelectedItem, *installation);
        if (linked.device) {
            present = true;
            text = QLatin1Char('[') + TZRLoopDevice::GetDeviceTypeString(linked.device->DeviceType()) +
                   QStringLiteral("] ") + linked.device->name();
        }
    }
    if (!present)
        text = CaricaStringa("Device not present in configuration");
    else if (MapPointLinkBroken(*FSelectedItem, *installation))
        text += QStringLiteral(" - ") + CaricaStringa("No Channel");
    FlblLinkedDevice->setText(text);
    FimgLinkWarning->setVisible(MapPointLinkBroken(*FSelectedItem, *installation));
}

void TFrameGraphicMaps::FillLoopAndAddressCombos()
{
    TZRInstallation *installation = Installation();
    const bool filling = FFilling;
    FFilling = true;
    const QVariant loopWas = FcmbLoop->currentData();
    const QVariant addressWas = FcmbAddress->currentData();
    const QVariant channelWas = FcmbChannel->currentData();
    FcmbLoop->clear();
    FcmbAddress->clear();
    FcmbChannel->clear();
    TZRPanel *panel = installation && FcmbPanel->currentIndex() >= 0
                          ? installation->GetPanel(static_cast<EpanelNet_Type>(FcmbPanel->currentData().toInt()))
                          : nullptr;
    if (panel) {
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        for (int n = 1; n <= panel->TOTAL_PHISICAL_LOOPS_NUM(); ++n)
            FcmbLoop->addItem(CaricaStringa("Loop") + QLatin1Char(' ') + QString::number(n), n);
        FcmbLoop->setCurrentIndex(FcmbLoop->findData(loopWas));
        int relative = 0;
        const int phisical = FcmbLoop->currentData().toInt();
        auto *loop = phisical > 0 ? dynamic_cast<TZRLogicLoop *>(panel->GetRawLogicLoop(phisical, relative)) : nullptr;
        if (loop) {
            for (int a = 1; a <= loop->MAX_DEVICES_NUM(); ++a)
                FcmbAddress->addItem(QString::number(a), a - 1);
            FcmbAddress->setCurrentIndex(FcmbAddress->findData(addressWas));
            FcmbChannel->addItem(QStringLiteral("-"), 0);
            const TZRLoopDevice *device =
                FcmbAddress->currentIndex() >= 0 ? loop->Device(FcmbAddress->currentData().toInt()) : nullptr;
            if (dynamic_cast<const TZRInOutDevice *>(device)) {
                for (int c = 0; c < 4; ++c)
                    if (device->GetInputChannel(c))
                        FcmbChannel->addItem(QStringLiteral("Inp. %1").arg(c + 1), c + 1);
                for (int c = 0; c < 4; ++c)
                    if (device->GetOutputChannel(c))
                        FcmbChannel->addItem(QStringLiteral("Out. %1").arg(c + 1), c + 5);
            }
            FcmbChannel->setCurrentIndex(std::max(0, FcmbChannel->findData(channelWas)));
        }
    }
    FFilling = filling;
}

void TFrameGraphicMaps::PointLinkComboChanged()
{
    if (FFilling || !FSelectedItem || FSelectedItem->ObjType != E_Gmap_Object_Type::gmotPOINT)
        return;
    FillLoopAndAddressCombos();
    FSelectedItem->ObjData.PanelId = uint8_t(FcmbPanel->currentIndex() >= 0 ? FcmbPanel->currentData().toInt() : kNotLinked);
    FSelectedItem->ObjData.PLoopIdx = uint8_t(FcmbLoop->currentIndex() >= 0 ? FcmbLoop->currentData().toInt() : 0);
    FSelectedItem->ObjData.DevIdx = uint8_t(FcmbAddress->currentIndex() >= 0 ? FcmbAddress->currentData().toInt() : 0);
    FSelectedItem->ObjData.ChanIdx = uint8_t(FcmbChannel->currentIndex() >= 0 ? FcmbChannel->currentData().toInt() : 0);
    FFilling = true;
    ShowPointLink();
    FFilling = false;
    FpbxMappa->update();
}

void TFrameGraphicMaps::SizeChanged(bool fromX)
{
    if (FFilling || !FSelectedItem || FSelectedItem->ObjType != E_Gmap_Object_Type::gmotPOINT)
        return;
    if (fromX) {
        FSelectedItem->ImgSize.setX(FseSizeX->value());
        if (FcbKeepSquare->isChecked()) {
            FSelectedItem->ImgSize.setY(FseSizeX->value());
            const QSignalBlocker block(FseSizeY);
            FseSizeY->setValue(FseSizeX->value());
        }
    } else {
        FSelectedItem->ImgSize.setY(FseSizeY->value());
    }
    FpbxMappa->update();
}

void TFrameGraphicMaps::UpdateDesignButtons()
{
    const bool node = FCurrentNode != nullptr;
    FtbtnAddNode->setEnabled(node);
    FtbtnAddBckgroundImg->setEnabled(node);
    FtbtnDeleteNode->setEnabled(node && FCurrentNode != MapRoot());
    FtbtnAddArea->setEnabled(node && !FBackground.isNull());
    FtbtnAddArea->setChecked(FDrawingMode == EDrawingMode::dmDRAWING_AREA);
    FtbtnDeleteObject->setEnabled(FSelectedItem != nullptr);
}

void TFrameGraphicMaps::tbtnAddNodeClick()
{
    if (!FCurrentNode)
        return;
    auto node = std::make_unique<THalvecGraphicMapNode>(FCurrentNode);
    node->ObjType = E_Gmap_Object_Type::gmotNODE;
    node->name = CaricaStringa("New Node");
    THalvecGraphicMapNode *added = node.get();
    FCurrentNode->ChildNodes.push_back(std::move(node));
    FFilling = true;
    if (QTreeWidgetItem *parent = MapItem(FCurrentNode)) {
        auto *item = new QTreeWidgetItem(parent, QStringList(added->name));
        item->setIcon(0, TguiShared::Instance().img20x20.Icon(18));
        item->setData(0, kNodeRole, NodeData(added));
        item->setFlags(item->flags() | (InstallerDesign() ? Qt::ItemIsEditable : Qt::NoItemFlags));
        parent->setExpanded(true);
    }
    FFilling = false;
    FGmPagesList.emplace_back(added->name, added->Id);
    if (QTreeWidgetItem *root = FtvGraphicMaps->topLevelItem(0))
        root->setExpanded(true);
}

void TFrameGraphicMaps::tbtnDeleteNodeClick()
{
    if (!FCurrentNode)
        return;
    const int answer = halvec::TranslatedMessageDlg(
        halvec::mtWarning, CaricaStringa("Confirmation"),
        CaricaStringa("This operation will remove the element") + QStringLiteral("\r\n") +
            CaricaStringa("Are you sure you want to continue?"),
        halvec::mbYes | halvec::mbNo, halvec::mbNo, AppLanguage());
    if (answer != halvec::mrYes)
        return;
    if (FCurrentNode == MapRoot() || !FCurrentNode->parentNode) {
        halvec::TMessageDialogRequest request;
        request.DlgType = halvec::mtInformation;
        request.Caption = QStringLiteral("Root Node");
        request.Text = QStringLiteral("Impoossible to remove the root node");
        if (halvec::IUserPrompt *prompt = halvec::UserPrompt())
            prompt->MessageDialog(request);
        return;
    }
    THalvecGraphicMapNode *gone = FCurrentNode;
    for (auto it = FGmPagesList.rbegin(); it != FGmPagesList.rend(); ++it)
        if (it->second == gone->Id) {
            FGmPagesList.erase(std::next(it).base());
            break;
        }
    QTreeWidgetItem *item = MapItem(gone);
    THalvecGraphicMapNode *parent = gone->parentNode;
    FCurrentNode = nullptr;
    FSelectedItem = nullptr;
    delete item; // moves the tree to another item first
    auto &children = parent->ChildNodes;
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [gone](const std::unique_ptr<THalvecGraphicMapNode> &c) { return c.get() == gone; }),
                   children.end());
    // The tree's current item may still have pointed at the freed subtree: take it again.
    FCurrentNode = NodeOf(FtvGraphicMaps->currentItem());
    LoadCurrentBackground();
    RefreshAreaList();
    ShowSelectionOptions();
    UpdateDesignButtons();
}

void TFrameGraphicMaps::tbtnAddBckgroundImgClick()
{
    if (!FCurrentNode)
        return;
    if (!FCurrentNode->ImgData.isEmpty()) {
        const int answer = halvec::TranslatedMessageDlg(
            halvec::mtWarning, CaricaStringa("Warning"),
            CaricaStringa("Node Has already a background Image") + QStringLiteral(".\r\n") +
                CaricaStringa("Choosing a new image will discard the actual one") + QStringLiteral(".\r\n") +
                CaricaStringa("Are you sure you want to continue?"),
            halvec::mbOK | halvec::mbCancel, halvec::mbCancel, AppLanguage());
        if (answer != halvec::mrOk)
            return;
    }
    QFileDialog dialog(this, CaricaStringa("Select Background Image"));
    dialog.setNameFilters(QtFilter().split(QStringLiteral(";;")));
    dialog.selectNameFilter(dialog.nameFilters().value(2));
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    LoadBackgroundFile(dialog.selectedFiles().front());
}

bool TFrameGraphicMaps::LoadBackgroundFile(const QString &fileName)
{
    if (!FCurrentNode || !FCurrentNode->loadImageFromFile(fileName))
        return false;
    const QSize area = FsbBody->viewport()->size();
    const int width = FCurrentNode->ImgSize.x();
    const int height = FCurrentNode->ImgSize.y();
    if (width > area.width() || height > area.height()) {
        const int answer = halvec::TranslatedMessageDlg(
            halvec::mtConfirmation, CaricaStringa("Confirmation"),
            CaricaStringa("Image is bigger than the displayed area") + QStringLiteral(".\r\n\r\n") +
                CaricaStringa("Do you want to automatic resize the image to the displayed area keeping the proportions?"),
            halvec::mbYes | halvec::mbNo, halvec::mbNo, AppLanguage());
        if (answer == halvec::mrYes) {
            const double factor = std::min(double(area.width()) / width, double(area.height()) / height);
            FCurrentNode->ResizeImage(std::max(1, int(std::lround(width * factor))),
                                      std::max(1, int(std::lround(height * factor))));
        }
    }
    ClampMapObjects(*FCurrentNode, FCurrentNode->ImgSize.x(), FCurrentNode->ImgSize.y());
    LoadCurrentBackground();
    UpdateDesignButtons();
    return true;
}

bool TFrameGraphicMaps::LoadPointImageFile(const QString &fileName)
{
    if (!FSelectedItem || FSelectedItem->ObjType != E_Gmap_Object_Type::gmotPOINT ||
        !FSelectedItem->loadImageFromFile(fileName))
        return false;
    const int width = FSelectedItem->ImgSize.x();
    const int height = FSelectedItem->ImgSize.y();
    if (width > kMaxPointSize || height > kMaxPointSize) {
        const double factor = std::min(double(kMaxPointSize) / width, double(kMaxPointSize) / height);
        FSelectedItem->ResizeImage(std::max(1, int(std::lround(width * factor))),
                                   std::max(1, int(std::lround(height * factor))));
    }
    ShowSelectionOptions();
    FpbxMappa->update();
    return true;
}

void TFrameGraphicMaps::tbtnAddAreaClick()
{
    if (FDrawingMode != EDrawingMode::dmDRAWING_AREA && FCurrentNode && !FBackground.isNull()) {
        FDrawingMode = EDrawingMode::dmDRAWING_AREA;
        FAreaPolygon.clear();
    } else {
        FDrawingMode = EDrawingMode::dmNONE;
        FAreaPolygon.clear();
        FlblCoordinates->clear();
    }
    UpdateDesignButtons();
    FpbxMappa->update();
}

void TFrameGraphicMaps::tbtnDeleteObjectClick()
{
    if (!FSelectedItem || !FSelectedItem->parentNode)
        return;
    THalvecGraphicMapNode *gone = FSelectedItem;
    FSelectedItem = nullptr;
    auto &children = gone->parentNode->ChildNodes;
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [gone](const std::unique_ptr<THalvecGraphicMapNode> &c) { return c.get() == gone; }),
                   children.end());
    RefreshAreaList();
    ShowSelectionOptions();
    UpdateDesignButtons();
    FpbxMappa->update();
}

void TFrameGraphicMaps::CreateAreaFromPolygon()
{
    THalvecGraphicMapNode *root = MapRoot();
    if (FCurrentNode && root)
        zrc::CreateAreaFromPolygon(*FCurrentNode, *root, FAreaPolygon);
    FAreaPolygon.clear();
    RefreshAreaList();
}

void TFrameGraphicMaps::MapMousePress(QPoint position, Qt::MouseButton button)
{
    FMouse = position;
    FSelectedItem = nullptr;
    bool redraw = false;
    switch (FDrawingMode) {
    case EDrawingMode::dmDRAWING_AREA:
        if (button == Qt::LeftButton) {
            FAreaPolygon.push_back(position);
        } else if (button == Qt::RightButton) {
            CreateAreaFromPolygon();
            FDrawingMode = EDrawingMode::dmNONE;
            FlblCoordinates->clear();
            redraw = true;
        }
        break;
    case EDrawingMode::dmDBL_CLICK:
        FDrawingMode = EDrawingMode::dmNONE;
        redraw = true;
        break;
    case EDrawingMode::dmNONE:
        redraw = true;
        if (!FCurrentNode)
            break;
        for (const auto &child : FCurrentNode->ChildNodes)
            if (child->ObjType == E_Gmap_Object_Type::gmotPOINT && child->GetRectangle().contains(position)) {
                FSelectedItem = child.get();
                if (button == Qt::LeftButton && InstallerDesign()) {
                    FDrawingMode = EDrawingMode::dmMOVING_SELECTION;
                    FpbxMappa->setCursor(Qt::ClosedHandCursor);
                    FDX = position.x() - child->position.x();
                    FDY = position.y() - child->position.y();
                }
                break;
            }
        if (!FSelectedItem) {
            for (const auto &child : FCurrentNode->ChildNodes) {
                if (child->ObjType != E_Gmap_Object_Type::gmotAREA)
                    continue;
                const std::vector<QPoint> polygon = child->GetPolygon();
                if (QPolygon(QList<QPoint>(polygon.begin(), polygon.end())).containsPoint(position, Qt::OddEvenFill)) {
                    FSelectedItem = child.get();
                    break;
                }
            }
        }
        if (!FSelectedItem) {
            const QFontMetrics metrics(FpbxMappa->font());
            for (const auto &child : FCurrentNode->ChildNodes)
                if (child->ObjType == E_Gmap_Object_Type::gmotAREA && NameBox(metrics, *child).contains(position)) {
                    FSelectedItem = child.get();
                    break;
                }
        }
        break;
    default:
        break;
    }
    if (FSelectedItem && FSelectedItem->ObjType == E_Gmap_Object_Type::gmotAREA)
        RefreshAreaList();
    ShowSelectionOptions();
    UpdateDesignButtons();
    if (redraw || FDrawingMode == EDrawingMode::dmDRAWING_AREA)
        FpbxMappa->update();
}

void TFrameGraphicMaps::MapMouseMove(QPoint position)
{
    FMouse = position;
    if (FDrawingMode == EDrawingMode::dmDRAWING_AREA) {
        FpbxMappa->setCursor(Qt::CrossCursor);
        FlblCoordinates->setText(QStringLiteral("[x:%1 y:%2]").arg(position.x()).arg(position.y()));
        if (!FAreaPolygon.empty())
            FpbxMappa->update();
    } else if (FDrawingMode == EDrawingMode::dmMOVING_SELECTION) {
        FpbxMappa->setCursor(Qt::ClosedHandCursor);
    } else {
        FpbxMappa->unsetCursor();
    }
}

void TFrameGraphicMaps::MapMouseRelease(QPoint position)
{
    if (FDrawingMode != EDrawingMode::dmMOVING_SELECTION)
        return;
    if (FSelectedItem) {
        const QPoint clamped(std::clamp(position.x(), 0, std::max(0, FBackground.width())),
                             std::clamp(position.y(), 0, std::max(0, FBackground.height())));
        FSelectedItem->position = clamped - QPoint(FDX, FDY);
    }
    FDX = 0;
    FDY = 0;
    FDrawingMode = EDrawingMode::dmNONE;
    FpbxMappa->unsetCursor();
    FpbxMappa->update();
}

void TFrameGraphicMaps::MapDoubleClick()
{
    if (FDrawingMode != EDrawingMode::dmNONE || !FCurrentNode)
        return;
    for (const auto &child : FCurrentNode->ChildNodes) {
        if (child->ObjType == E_Gmap_Object_Type::gmotAREA && child->ObjData.mapNodeRef != 0) {
            const std::vector<QPoint> polygon = child->GetPolygon();
            if (QPolygon(QList<QPoint>(polygon.begin(), polygon.end())).containsPoint(FMouse, Qt::OddEvenFill)) {
                FDrawingMode = EDrawingMode::dmDBL_CLICK;
                const int32_t target = child->ObjData.mapNodeRef;
                FlvAreas->setCurrentRow(-1);
                for (QTreeWidgetItemIterator it(FtvGraphicMaps); *it; ++it)
                    if (NodeOf(*it) && NodeOf(*it)->Id == target) {
                        FtvGraphicMaps->setCurrentItem(*it);
                        break;
                    }
                return;
            }
        }
        if (child->ObjType == E_Gmap_Object_Type::gmotPOINT && !child->Url.isEmpty() &&
            child->GetRectangle().contains(FMouse)) {
            FDrawingMode = EDrawingMode::dmDBL_CLICK;
            OpenPointLink(*child);
            return;
        }
    }
}

bool TFrameGraphicMaps::DropObject(const SMapObjectRef &object, QPoint position)
{
    TZRInstallation *installation = Installation();
    if (!FCurrentNode || !installation || !CanDropObjects())
        return false;
    if (FBackground.isNull()) {
        halvec::TranslatedMessageDlg(halvec::mtInformation, CaricaStringa("Information"),
                                     CaricaStringa("Add a background to the map nod before dropping objects"),
                                     halvec::mbOK, halvec::mbOK, AppLanguage());
        return false;
    }
    const QPoint clamped(std::clamp(position.x(), 0, FBackground.width()),
                         std::clamp(position.y(), 0, FBackground.height()));
    QByteArray jpeg;
    if (TZRPanel *panel = installation->GetPanel(object.panel)) {
        QPixmap picture;
        {
            const std::lock_guard<std::mutex> lock(panel->ModelMutex());
            TZRLogicLoop *loop = panel->LogicLoop(object.logicLoopIdx);
            if (const TZRLoopDevice *device = loop ? loop->Device(object.slot) : nullptr)
                picture = DevicePicture(*device);
        }
        if (!picture.isNull()) {
            QImage flat(kDevicePictureSize, kDevicePictureSize, QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter painter(&flat);
            painter.drawPixmap(flat.rect(), picture);
            painter.end();
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            flat.save(&buffer, "JPG", 90);
        }
    }
    const bool added = AddPointFromObject(*FCurrentNode, *installation, object, clamped, jpeg) != nullptr;
    FpbxMappa->update();
    return added;
}

QPixmap TFrameGraphicMaps::DevicePicture(const TZRLoopDevice &device) const
{
    const TguiShared &shared = TguiShared::Instance();
    return shared.imgDev48x48.Pixmap(shared.Get48x48DeviceImageIdx(device.DeviceType(), device.Subtype()));
}

bool TFrameGraphicMaps::OpenPointLink(const THalvecGraphicMapNode &point)
{
    const SMapLink link = ClassifyMapLink(point.Url);
    if (link.kind == SMapLink::Refused) {
        halvec::TranslatedMessageDlg(halvec::mtWarning, CaricaStringa("Warning"),
                                     CaricaStringa("Only web addresses and existing documents can be opened") +
                                         QStringLiteral(":\r\n") + point.Url,
                                     halvec::mbOK, halvec::mbOK, AppLanguage());
        return false;
    }
    const int answer = halvec::TranslatedMessageDlg(
        halvec::mtConfirmation, CaricaStringa("Open Link"),
        CaricaStringa("Open") + QStringLiteral(": ") + link.target + QStringLiteral("\r\n") +
            CaricaStringa("Are you sure you want to continue?"),
        halvec::mbYes | halvec::mbNo, halvec::mbNo, AppLanguage());
    if (answer != halvec::mrYes)
        return false;
    FOpenLink(link.url);
    return true;
}

void TFrameGraphicMaps::BlinkTick()
{
    FHighlightSignal = !FHighlightSignal;
    const bool active = AnyPanelInRealTime();
    if (active != FRtActive) {
        FRtActive = active;
        ComputeVisibility();
    }
    if (FRtActive || !InstallerDesign()) {
        FpbxMappa->update();
        AggiornaAlberoMappa();
    }
}

void TFrameGraphicMaps::AggiornaAlberoMappa()
{
    TZRInstallation *installation = Installation();
    if (!installation)
        return;
    const TguiShared &shared = TguiShared::Instance();
    FFilling = true;
    for (QTreeWidgetItemIterator it(FtvGraphicMaps); *it; ++it) {
        const THalvecGraphicMapNode *node = NodeOf(*it);
        const bool marked = node && FHighlightSignal && GetObjectStatus(*node, *installation).Mask() != 0;
        QPixmap icon = shared.img20x20.Pixmap(18);
        if (marked) {
            QPainter painter(&icon);
            shared.img11x11.Draw(painter, 0, 0, img11::kMark);
        }
        (*it)->setIcon(0, QIcon(icon));
        (*it)->setData(0, Qt::UserRole + 2, marked);
    }
    FFilling = false;
}

void TFrameGraphicMaps::DisegnaMappa(QPainter &painter)
{
    if (!FCurrentNode || FBackground.isNull())
        return;
    try {
        painter.drawPixmap(0, 0, FBackground);
        DisegnaOggettiMappa(painter);
        if (InstallerDesign())
            HighlightSelection(painter);
        if (FDrawingMode == EDrawingMode::dmDRAWING_AREA && !FAreaPolygon.empty()) {
            painter.setPen(QPen(Qt::red, 5));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(QPolygon(QList<QPoint>(FAreaPolygon.begin(), FAreaPolygon.end())));
            painter.setPen(QPen(Qt::blue, 1, Qt::DashDotDotLine));
            painter.drawLine(FAreaPolygon.back(), FMouse);
        }
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("Exception occurred in TFrameGraphicMaps.DisegnaMappa: ") + ExceptionMessage(error));
    }
}

void TFrameGraphicMaps::DisegnaOggettiMappa(QPainter &painter)
{
    TZRInstallation *installation = Installation();
    if (!installation)
        return;
    const TguiShared &shared = TguiShared::Instance();
    const bool blinkOn = FRtActive && FHighlightSignal;
    for (const auto &child : FCurrentNode->ChildNodes) {
        if (child->ObjType != E_Gmap_Object_Type::gmotAREA)
            continue;
        const std::vector<QPoint> vertices = child->GetPolygon();
        const QPolygon polygon(QList<QPoint>(vertices.begin(), vertices.end()));
        const QColor colour = MapColor(child->color);
        painter.setPen(QPen(colour, 4));
        const bool hatch = blinkOn && GetObjectStatus(*child, *installation).Mask() != 0;
        painter.setBrush(hatch ? QBrush(colour, Qt::CrossPattern) : QBrush(Qt::NoBrush));
        painter.drawPolygon(polygon);
        const QPoint centre = child->GetCenterPoint();
        if (child->ObjData.mapNodeRef != 0)
            shared.img20x20.Draw(painter, centre.x() - 10, centre.y() - 25, 18);
        else if (child->ObjData.ZoneIdx != 0 && child->ObjData.PanelId != kNotLinked)
            shared.img20x20.Draw(painter, centre.x() - 10, centre.y() - 25, 2);
        const QRect box = NameBox(painter.fontMetrics(), *child);
        painter.fillRect(box, Qt::yellow);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, child->name);
    }
    for (const auto &child : FCurrentNode->ChildNodes) {
        if (child->ObjType != E_Gmap_Object_Type::gmotPOINT || child->ImgData.isEmpty() || child->ImgSize.x() <= 0 ||
            child->ImgSize.y() <= 0)
            continue;
        const QRect rect = PictureRect(*child);
        QPixmap picture = DecodeJpeg(child->ImgData);
        const S_RTStsSet_Type state = blinkOn ? GetObjectStatus(*child, *installation) : S_RTStsSet_Type{};
        if (state.Mask() != 0 && !picture.isNull()) {
            QPixmap marked = picture.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QPainter over(&marked);
            DrawStateMarks(over, state);
            over.end();
            picture = marked;
        }
        painter.drawPixmap(rect, picture);
        if (MapPointLinkBroken(*child, *installation))
            shared.img16x16.Draw(painter, rect.left(), rect.top(), 12);
        if (!child->Url.isEmpty())
            shared.img20x20.Draw(painter, rect.left(), rect.bottom() - 19, 77);
    }
}

void TFrameGraphicMaps::HighlightSelection(QPainter &painter)
{
    if (!FSelectedItem || FSelectedItem->parentNode != FCurrentNode)
        return;
    if (FSelectedItem->ObjType == E_Gmap_Object_Type::gmotPOINT) {
        const QRect rect = PictureRect(*FSelectedItem).adjusted(-1, -1, 1, 1);
        painter.setPen(QPen(Qt::red, 2, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect, rect.width() / 4.0, rect.height() / 4.0);
    } else if (FSelectedItem->ObjType == E_Gmap_Object_Type::gmotAREA) {
        const std::vector<QPoint> vertices = FSelectedItem->GetPolygon();
        const QColor colour = MapColor(FSelectedItem->color);
        painter.setPen(QPen(colour, 4));
        painter.setBrush(QBrush(colour, Qt::DiagCrossPattern));
        painter.drawPolygon(QPolygon(QList<QPoint>(vertices.begin(), vertices.end())));
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        const QRect box = NameBox(painter.fontMetrics(), *FSelectedItem);
        painter.fillRect(box, Qt::yellow);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, FSelectedItem->name);
    }
}

void TFrameGraphicMaps::pumGraphicMapPopup()
{
    for (QAction *action : {FDeviceDetails1, FDeviceGraph1, FDisableDevice1, FEnableDevice1})
        action->setEnabled(false);
    TZRInstallation *installation = Installation();
    if (!installation || !FSelectedItem || FSelectedItem->ObjType != E_Gmap_Object_Type::gmotPOINT ||
        FSelectedItem->ObjData.PanelId == kNotLinked || FSelectedItem->ObjData.PLoopIdx == 0)
        return;
    TZRPanel *panel = installation->GetPanel(static_cast<EpanelNet_Type>(std::min<int>(FSelectedItem->ObjData.PanelId, 7)));
    if (!panel || FSelectedItem->ObjData.PanelId > 7)
        return;
    const std::lock_guard<std::mutex> lock(panel->ModelMutex());
    const SMapPointDevice linked = ResolveMapPoint(*FSelectedItem, *installation);
    if (!linked.device)
        return;
    FDeviceDetails1->setEnabled(true);
    const halvec::TPollingThread *poller = panel->RtPollerThread();
    const bool running = poller && poller->ThreadStatus() == halvec::tsRUNNING;
    FDeviceGraph1->setEnabled(running);
    if (!running || linked.device->SetAsNacFire())
        return;
    const uint8_t chan = FSelectedItem->ObjData.ChanIdx;
    if (chan == 0) {
        FEnableDevice1->setEnabled(true);
        FDisableDevice1->setEnabled(true);
    } else if (chan >= 1 && chan <= 4) {
        const TZRInputChannel *input = linked.device->GetInputChannel(chan - 1);
        const bool programmable = input && input->IsProgrammable();
        FEnableDevice1->setEnabled(programmable);
        FDisableDevice1->setEnabled(programmable);
    } else if (chan >= 5 && chan <= 8) {
        const TZROutChannel *output = linked.device->GetOutputChannel(chan - 5);
        FEnableDevice1->setEnabled(output && output->IsProgrammable());
        FDisableDevice1->setEnabled(true);
    }
}

void TFrameGraphicMaps::OpenSelectedDeviceGraph()
{
    TZRInstallation *installation = Installation();
    if (!installation || !FSelectedItem || FSelectedItem->ObjData.PanelId > 7)
        return;
    TZRPanel *panel = installation->GetPanel(static_cast<EpanelNet_Type>(FSelectedItem->ObjData.PanelId));
    if (!panel)
        return;
    int loopIdx = -1;
    {
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        const SMapPointDevice linked = ResolveMapPoint(*FSelectedItem, *installation);
        if (!linked.device)
            return;
        loopIdx = linked.logicLoopIdx;
    }
    OpenRtGraph(FInstallation, panel->PanelNetType(), uint8_t(loopIdx), FSelectedItem->ObjData.DevIdx);
}

void TFrameGraphicMaps::EnableDisableSelected(bool enable)
{
    TZRCCore *core = TZRCCore::Instance();
    TZRInstallation *installation = Installation();
    if (!core || core->FlagBusy() || !FInstallation || !installation || !FSelectedItem ||
        FSelectedItem->ObjData.PanelId > 7)
        return;
    TZRPanel *panel = installation->GetPanel(static_cast<EpanelNet_Type>(FSelectedItem->ObjData.PanelId));
    if (!panel)
        return;
    int loopIdx = -1;
    {
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        const SMapPointDevice linked = ResolveMapPoint(*FSelectedItem, *installation);
        if (!linked.device)
            return;
        loopIdx = linked.logicLoopIdx;
    }
    const uint8_t chan = FSelectedItem->ObjData.ChanIdx;
    // The frame's service holds the busy flag around the command itself.
    try {
        FInstallation->EnableDisableLoopElement(enable, uint8_t(loopIdx), uint8_t(FSelectedItem->ObjData.DevIdx + 1),
                                                chan == 0 ? uint8_t(255) : chan);
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameGraphicMaps.EnableDisableDevice"), false);
    }
    FpbxMappa->update();
}

void TFrameGraphicMaps::OpenSelectedDeviceDetails()
{
    TZRInstallation *installation = Installation();
    if (!installation || !FSelectedItem)
        return;
    TZRLoopDevice *device = nullptr;
    {
        TZRPanel *panel = installation->GetPanel(static_cast<EpanelNet_Type>(std::min<int>(FSelectedItem->ObjData.PanelId, 7)));
        if (!panel || FSelectedItem->ObjData.PanelId > 7)
            return;
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        device = ResolveMapPoint(*FSelectedItem, *installation).device;
    }
    if (device)
        OpenDeviceDetailsModal(FInstallation, device);
}

} // namespace zrc
