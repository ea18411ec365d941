#include "pages/loop/zones_page.h"

#include "pages/loop/device_window.h"
#include "pages/loop/zone_editor.h"

#include "ui/app_text.h"
#include "ui/csv_writer.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/page_factory.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_input_channel.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"

#include "platform/language_mngr.h"
#include "platform/link/polling_thread.h"
#include "platform/model/input_channel.h"
#include "platform/model/loop_device_base.h"
#include "platform/model/zone.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <thread>

namespace zrc {

using halvec::E_RTSts_Type;
using halvec::TLoopDevice;
using halvec::TNamedIndexed;

namespace {

const QColor kLightGreen(0x90, 0xEE, 0x90);
const QColor kLightSkyBlue(0x87, 0xCE, 0xFA);
const QColor kOrange(0xFF, 0xA5, 0x00);
const QColor kTomato(0xFF, 0x63, 0x47);
const QColor kDisabledText(0x80, 0x80, 0x80);
constexpr int kImg20Zones = 2;
constexpr int kImg32Disabled = 1;

QColor ZoneTitleColour(const halvec::S_RTStsSet_Type &status)
{
    QColor colour = Qt::white;
    if (status.Contains(E_RTSts_Type::rtsFAULT))
        colour = Qt::yellow;
    if (status.Contains(E_RTSts_Type::rtsWALK_TEST_EVENT))
        colour = kLightSkyBlue;
    if (status.Contains(E_RTSts_Type::rtsWARNING))
        colour = kOrange;
    if (status.Contains(E_RTSts_Type::rtsPREALARM))
        colour = kTomato;
    if (status.Contains(E_RTSts_Type::rtsALARM))
        colour = Qt::red;
    return colour;
}

QColor DeviceColour(const halvec::S_RTStsSet_Type &status)
{
    QColor colour = kLightGreen;
    if (status.Contains(E_RTSts_Type::rtsNOT_SCANNED))
        colour = Qt::white;
    if (status.Contains(E_RTSts_Type::rtsFAULT))
        colour = Qt::yellow;
    if (status.Contains(E_RTSts_Type::rtsWALK_TEST_EVENT))
        colour = kLightSkyBlue;
    if (status.Contains(E_RTSts_Type::rtsWARNING))
        colour = kOrange;
    if (status.Contains(E_RTSts_Type::rtsPREALARM))
        colour = kTomato;
    if (status.Contains(E_RTSts_Type::rtsALARM))
        colour = Qt::red;
    return colour;
}

halvec::S_RTStsSet_Type DeviceStatus(const TLoopDevice *device)
{
    if (const auto *zr = dynamic_cast<const TZRLoopDevice *>(device))
        return zr->RtStatus().Status();
    return {};
}

QString DevicePlace(const TLoopDevice &device)
{
    QString model;
    if (const auto *zr = dynamic_cast<const TZRLoopDevice *>(&device))
        model = TZRLoopDevice::GetDeviceTypeString(zr->DeviceType());
    return QStringLiteral("L[") + QString::number(device.GetPhisicalLoopAbsIdx()) + QStringLiteral("]A[") +
           QStringLiteral("%1").arg(device.addressOnLoop(), 3, 10, QLatin1Char('0')) + QStringLiteral("] - {") +
           model + QLatin1Char('}');
}

void AddOnce(std::vector<TNamedIndexed *> &list, TNamedIndexed *object)
{
    if (list.empty() || list.back() != object)
        list.push_back(object);
}

// Runs the job on a worker thread while the window keeps painting and showing the progress
// and the questions the job asks; the user's input waits. Rethrows what the job threw.
void RunOnWorker(const std::function<void()> &job)
{
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&]() {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

// Steps the installation's progress bar from the worker, on the main thread.
class TWorkerProgress
{
public:
    explicit TWorkerProgress(TWorkspaceHost *frame) : FFrame(frame) {}
    void Step(int val, const QString &bold, const QString &normal = QString()) const
    {
        QPointer<TWorkspaceHost> frame = FFrame;
        QMetaObject::invokeMethod(
            qApp,
            [frame, val, bold, normal]() {
                if (frame)
                    frame->IncrementPb(val, bold, normal);
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<TWorkspaceHost> FFrame;
};

// What a transfer on the worker came to, for the main thread to report.
struct STransferOutcome
{
    enum TStage { Done, PanelCheck, Delays, Refused, Transfer } stage = Done;
    EmmErrorCode code = mmeNONE;
    SZoneDelayCheck delays;
};

void InformationBox(const QString &text)
{
    halvec::TranslatedMessageDlg(halvec::mtInformation, CaricaStringa("Information"), text, halvec::mbOK,
                                 halvec::mbOK, AppLanguage());
}

} // namespace

SZoneDelayCheck CheckZoneDelays(const TZRPanel &panel, const std::vector<int> &zoneIndexes, int maxAlarmDelay_s,
                                int investigationTime_s, int systemPrealarmTime_s)
{
    SZoneDelayCheck check;
    for (const int idx : zoneIndexes)
        if (const halvec::TZone *zone = panel.GetRawZone(idx))
            if (zone->Prealarm)
                check.largestPrealarm_s = std::max<int>(check.largestPrealarm_s, zone->PrealarmDuration_s);
    check.largestPrealarm_s = std::max(check.largestPrealarm_s, systemPrealarmTime_s);
    check.advice_s = kMaxSystemDelay_s - maxAlarmDelay_s - investigationTime_s;
    check.allowed = check.largestPrealarm_s + maxAlarmDelay_s + investigationTime_s <= kMaxSystemDelay_s;
    return check;
}

std::vector<std::vector<TNamedIndexed *>> ZoneObjectsByZone(const TZRPanel &panel)
{
    const int zones = panel.ZONES_NUM();
    std::vector<std::vector<TNamedIndexed *>> lists(static_cast<size_t>(zones));
    auto add = [&](const std::vector<uint16_t> &ids, TNamedIndexed *object) {
        for (const uint16_t id : ids)
            if (id >= 1 && id <= zones)
                AddOnce(lists[id - 1u], object);
    };
    for (int i = 0; i < panel.OUTPUTS_NUM(); ++i)
        if (halvec::TOutputChannel *out = panel.GetRawOutput(i))
            add(out->zones, out);
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        const halvec::TLogicLoop *loop = panel.GetRawLoop(l);
        if (!loop)
            continue;
        for (int slot = 0; slot < loop->MAX_DEVICES_NUM(); ++slot) {
            TLoopDevice *dev = loop->GetRawDevice(slot);
            if (!dev)
                continue;
            add(dev->Zones(), dev);
            for (int c = 0; c < dev->MAX_INP_CHANNELS(); ++c)
                if (halvec::TInputChannel *in = dev->InputChannel(c))
                    add(in->zones, in);
            for (int c = 0; c < dev->MAX_OUT_CHANNELS(); ++c)
                if (halvec::TOutputChannel *out = dev->OutputChannel(c))
                    add(out->zones, out);
            if (dev->RawBase() && dev->RawBase()->Output())
                add(dev->RawBase()->Output()->zones, dev->RawBase()->Output());
            if (dev->RemoteLedOutput())
                add(dev->RemoteLedOutput()->zones, dev->RemoteLedOutput());
        }
    }
    return lists;
}

TLoopDevice *DeviceOfObject(const TNamedIndexed *object)
{
    if (!object || dynamic_cast<const TZRPanelOut *>(object))
        return nullptr;
    halvec::TNamed *owner = const_cast<TNamedIndexed *>(object);
    // A channel belongs to its device; a base output to the base the device carries.
    for (int depth = 0; owner && depth < 3; ++depth) {
        if (auto *device = dynamic_cast<TLoopDevice *>(owner))
            return device;
        const auto *owned = dynamic_cast<const halvec::TNamedOwned *>(owner);
        owner = owned ? owned->Parent() : nullptr;
    }
    return nullptr;
}

QString AssignedObjectText(const TNamedIndexed *object)
{
    if (!object)
        return {};
    if (const auto *out = dynamic_cast<const TZRPanelOut *>(object))
        return halvec::PanelOutputTypeToText(out->PanelOutputType()) + QLatin1Char('[') +
               QString::number(out->OutputTerminal()) + QStringLiteral("] - ") + out->name();
    if (const auto *device = dynamic_cast<const TLoopDevice *>(object))
        return DevicePlace(*device) + QStringLiteral(" - ") + device->name();
    const TLoopDevice *device = DeviceOfObject(object);
    if (!device)
        return {};
    QString text = DevicePlace(*device);
    if (dynamic_cast<const halvec::TInputChannel *>(object)) {
        const auto *zr = dynamic_cast<const TZRLoopDevice *>(device);
        if (zr && zr->DeviceFamily() == halvec::ELoopDeviceFamily_Type::dfIO_MOD)
            text += QLatin1Char(' ') + CaricaStringa("Input") + QLatin1Char(' ') + QString::number(object->Idx() + 1) +
                    QStringLiteral(" - ") + object->name();
        return text;
    }
    if (const auto *out = dynamic_cast<const TZROutChannel *>(object)) {
        switch (out->OutputType()) {
        case halvec::EOutput_Type::otOUTPUT_MODULE:
        case halvec::EOutput_Type::otMULTI_IO_MODULE:
            text += QLatin1Char(' ') + CaricaStringa("Output") + QLatin1Char(' ') + QString::number(out->Idx() + 1);
            if (out->IsSounderOut())
                text += QStringLiteral(" - ") + CaricaStringa("Sounder");
            else if (out->IsBeaconOut())
                text += QStringLiteral(" - ") + CaricaStringa("Beacon");
            else
                text += QStringLiteral(" - ") + out->name();
            break;
        case halvec::EOutput_Type::otBASE: text += QLatin1Char(' ') + CaricaStringa("Base"); break;
        case halvec::EOutput_Type::otREMOTE_LED: text += QLatin1Char(' ') + CaricaStringa("Remote LED"); break;
        default: break;
        }
    }
    return text;
}

void TZonesListModel::SetRows(std::vector<SRow> rows)
{
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

void TZonesListModel::UpdateRows(const std::vector<SRow> &rows)
{
    if (rows.size() != FRows.size()) {
        SetRows(rows);
        return;
    }
    FRows = rows;
    if (!FRows.empty())
        emit dataChanged(index(0), index(static_cast<int>(FRows.size()) - 1));
}

int TZonesListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

QVariant TZonesListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(FRows.size()))
        return {};
    const SRow &row = FRows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return row.text;
    case Qt::FontRole:
        if (row.inUse) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole: return row.enabled ? QColor(Qt::black) : kDisabledText;
    default: return {};
    }
}

void TAssignedListModel::SetEntries(std::vector<SAssignedEntry> entries)
{
    beginResetModel();
    FEntries = std::move(entries);
    endResetModel();
}

int TAssignedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FEntries.size());
}

QVariant TAssignedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(FEntries.size()))
        return {};
    if (role == Qt::DisplayRole)
        return FEntries[static_cast<size_t>(index.row())].text;
    return {};
}

void TZonesGridModel::SetCells(std::vector<SCell> cells, int columns)
{
    beginResetModel();
    FCells = std::move(cells);
    FColumns = columns;
    endResetModel();
}

const TZonesGridModel::SCell *TZonesGridModel::Cell(const QModelIndex &index) const
{
    if (!index.isValid() || FColumns <= 0)
        return nullptr;
    const size_t n = static_cast<size_t>(index.row() * FColumns + index.column());
    return n < FCells.size() ? &FCells[n] : nullptr;
}

int TZonesGridModel::rowCount(const QModelIndex &parent) const
{
    // Eight zones a row, and a row after the last full one.
    return parent.isValid() ? 0 : static_cast<int>(FCells.size()) / TFrameZonePage::kGridColumns + 1;
}

int TZonesGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FColumns;
}

QVariant TZonesGridModel::data(const QModelIndex &index, int role) const
{
    const SCell *cell = Cell(index);
    if (!cell)
        return {};
    switch (role) {
    case kZoneIndexRole: return cell->zone->Idx();
    case Qt::ToolTipRole: return QString::number(cell->zone->Idx() + 1) + QStringLiteral(": ") + cell->zone->name();
    default: return {};
    }
}

TZoneCellDelegate::TZoneCellDelegate(const TZRPanel *panel, QObject *parent) : QStyledItemDelegate(parent), FPanel(panel)
{
}

void TZoneCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const TZonesGridModel *>(index.model());
    const TZonesGridModel::SCell *cell = model ? model->Cell(index) : nullptr;
    if (!cell)
        return;
    const auto *zrZone = dynamic_cast<const TZRZone *>(cell->zone);
    const halvec::S_RTStsSet_Type status = zrZone ? zrZone->RtStatus().Status() : halvec::S_RTStsSet_Type{};
    bool enabled = true;
    if (FPanel) {
        // The poller writes the enabled state under the model's lock.
        const std::lock_guard<std::mutex> lock(FPanel->ModelMutex());
        enabled = cell->zone->enabled();
    }
    const QRect r = option.rect.adjusted(2, 1, -2, -1);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillRect(option.rect, Qt::white);
    painter->setPen(QPen(selected ? Qt::red : Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->setRenderHint(QPainter::Antialiasing, false);

    // Title coloured by the zone's newest state.
    const QColor title = ZoneTitleColour(status);
    const QRect titleRect(r.left() + 1, r.top() + 1, r.width() - 2, 14);
    if (title != QColor(Qt::white))
        painter->fillRect(titleRect.adjusted(3, 1, -3, 0), title);
    painter->setPen(Qt::black);
    painter->drawText(titleRect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(cell->text, Qt::ElideRight, titleRect.width() - 6));
    painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter->drawLine(r.left() + 2, r.top() + 16, r.right() - 2, r.top() + 16);

    // A square per device, eight a row; more than four rows would run into the state boxes.
    const int squareWidth = qMax(1, (r.width() - 4) / 8);
    const int shown = qMin<int>(static_cast<int>(cell->devices.size()), 32);
    for (int k = 0; k < shown; ++k) {
        const QRect square(r.left() + 2 + (k % 8) * squareWidth, r.top() + 18 + 8 * (k / 8), squareWidth, 8);
        painter->fillRect(square, DeviceColour(DeviceStatus(cell->devices[static_cast<size_t>(k)])));
        painter->setPen(QColor(0xC0, 0xC0, 0xC0));
        painter->drawRect(square.adjusted(0, 0, -1, -1));
    }

    // Four state boxes: alarm, pre-alarm or warning, fault, walk test.
    const int boxTop = r.top() + 52;
    painter->setPen(Qt::black);
    painter->drawLine(r.left(), r.top() + 50, r.right(), r.top() + 50);
    const int m = r.width() / 4;
    for (int k = 1; k <= 3; ++k)
        painter->drawLine(r.left() + k * m, r.top() + 50, r.left() + k * m, r.bottom());
    const bool boxes[4] = {
        status.Contains(E_RTSts_Type::rtsALARM) || status.Contains(E_RTSts_Type::rtsDOUBLE_ALARM),
        status.Contains(E_RTSts_Type::rtsWARNING) || status.Contains(E_RTSts_Type::rtsPREALARM),
        status.Contains(E_RTSts_Type::rtsFAULT),
        status.Contains(E_RTSts_Type::rtsWALK_TEST_EVENT),
    };
    const QColor boxColours[4] = {Qt::red, kTomato, Qt::yellow, kLightSkyBlue};
    for (int k = 0; k < 4; ++k)
        if (boxes[k])
            painter->fillRect(QRect(r.left() + k * m + 2, boxTop, m - 3, qMax(1, r.bottom() - boxTop - 1)),
                              boxColours[k]);

    if (!enabled)
        TguiShared::Instance().img32x32.Draw(*painter, r.center().x() - 16, r.top() + 17, kImg32Disabled);
    painter->restore();
}

TAssignedDeviceDelegate::TAssignedDeviceDelegate(std::function<bool()> pollerRunning, QObject *parent)
    : QStyledItemDelegate(parent), FPollerRunning(std::move(pollerRunning))
{
}

void TAssignedDeviceDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const auto *model = qobject_cast<const TAssignedListModel *>(index.model());
    if (!model || index.row() >= static_cast<int>(model->Entries().size()))
        return;
    const SAssignedEntry &entry = model->Entries()[static_cast<size_t>(index.row())];
    painter->save();
    if (FPollerRunning && FPollerRunning())
        painter->fillRect(option.rect, DeviceColour(DeviceStatus(entry.device)));
    else if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    if ((option.state & QStyle::State_Selected) && FPollerRunning && FPollerRunning()) {
        painter->setPen(Qt::red);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -2));
    }
    painter->setPen((option.state & QStyle::State_Selected) && !(FPollerRunning && FPollerRunning())
                        ? option.palette.highlightedText().color()
                        : option.palette.text().color());
    painter->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, entry.text);
    painter->restore();
}

TFrameZonePage::TFrameZonePage(TWorkspaceHost *frame, QWidget *parent) : TFramePage(parent), FFrame(frame)
{
    InitActionToolbar(false, false, true, true, true, true, true, false, true);
    InitSidePanels(true, kDesignRightWidth, true, true, kDesignBottomHeight, true);
    pbxPageKind()->setPixmap(TguiShared::Instance().img20x20.Pixmap(kImg20Zones));

    FZonesModel = new TZonesListModel(this);
    FlvZones = new QListView(LeftClient());
    FlvZones->setObjectName(QStringLiteral("lvZones"));
    FlvZones->setModel(FZonesModel);
    FlvZones->setViewMode(QListView::ListMode);
    FlvZones->setFlow(QListView::TopToBottom);
    FlvZones->setWrapping(true);
    FlvZones->setResizeMode(QListView::Adjust);
    FlvZones->setUniformItemSizes(true);
    FlvZones->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FlvZones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(FlvZones->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this]() {
        if (!FSelecting)
            lvZonesClick();
    });

    FpnlGridView = new QWidget(LeftClient());
    FpnlGridView->setObjectName(QStringLiteral("pnlGridView"));
    FGridModel = new TZonesGridModel(this);
    FsgGridView = new QTableView(FpnlGridView);
    FsgGridView->setObjectName(QStringLiteral("sgGridView"));
    FsgGridView->setModel(FGridModel);
    FsgGridView->setItemDelegate(new TZoneCellDelegate(nullptr, FsgGridView));
    FsgGridView->horizontalHeader()->hide();
    FsgGridView->verticalHeader()->hide();
    FsgGridView->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    FsgGridView->setShowGrid(false);
    FsgGridView->setSelectionMode(QAbstractItemView::SingleSelection);
    FsgGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FsgGridView->setContextMenuPolicy(Qt::ActionsContextMenu);
    FsgGridView->setMouseTracking(true);
    connect(FsgGridView, &QTableView::pressed, this, [this](const QModelIndex &index) { GridCellChosen(index); });
    FmniDisableZone = new QAction(FsgGridView);
    FmniDisableZone->setObjectName(QStringLiteral("mniDisableZone"));
    FmniEnableZone = new QAction(FsgGridView);
    FmniEnableZone->setObjectName(QStringLiteral("mniEnableZone"));
    FsgGridView->addAction(FmniDisableZone);
    FsgGridView->addAction(FmniEnableZone);
    connect(FmniEnableZone, &QAction::triggered, this, [this]() { mniEnableDisableZoneClick(1); });
    connect(FmniDisableZone, &QAction::triggered, this, [this]() { mniEnableDisableZoneClick(2); });
    FsgGridView->installEventFilter(this);
    auto *gridLayout = new QVBoxLayout(FpnlGridView);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(FsgGridView);

    auto *leftLayout = new QVBoxLayout(LeftClient());
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(FlvZones);
    leftLayout->addWidget(FpnlGridView);

    auto *assigned = new QWidget(pnlBottom());
    assigned->setObjectName(QStringLiteral("gpnlAssignedStuff"));
    FgbAssignedDevices = new QGroupBox(assigned);
    FgbAssignedDevices->setObjectName(QStringLiteral("gbAssignedDevices"));
    FgbAssignedOutputs = new QGroupBox(assigned);
    FgbAssignedOutputs->setObjectName(QStringLiteral("gbAssignedOutputs"));
    FAssDevicesModel = new TAssignedListModel(this);
    FAssOutputsModel = new TAssignedListModel(this);
    FlvAssDevices = new QListView(FgbAssignedDevices);
    FlvAssDevices->setObjectName(QStringLiteral("lvAssDevices"));
    FlvAssDevices->setModel(FAssDevicesModel);
    FlvAssDevices->setItemDelegate(new TAssignedDeviceDelegate([this]() { return PollerRunning(); }, FlvAssDevices));
    FlvAssOutputs = new QListView(FgbAssignedOutputs);
    FlvAssOutputs->setObjectName(QStringLiteral("lvAssOutputs"));
    FlvAssOutputs->setModel(FAssOutputsModel);
    FpumAssignedDevicesList = new QMenu(this);
    FpumAssignedDevicesList->setObjectName(QStringLiteral("pumAssignedDevicesList"));
    FDeviceDetails1 = FpumAssignedDevicesList->addAction(QString(), this, [this]() { OpenDeviceDetails(); });
    FDeviceDetails1->setObjectName(QStringLiteral("DeviceDetails1"));
    FDeviceGraph1 = FpumAssignedDevicesList->addAction(QString(), this, [this]() { OpenDeviceGraph(); });
    FDeviceGraph1->setObjectName(QStringLiteral("DeviceGraph1"));
    FDisableDevice1 = FpumAssignedDevicesList->addAction(QString(), this, [this]() { EnableDisableDeviceClick(2); });
    FDisableDevice1->setObjectName(QStringLiteral("DisableDevice1"));
    FEnableDevice1 = FpumAssignedDevicesList->addAction(QString(), this, [this]() { EnableDisableDeviceClick(1); });
    FEnableDevice1->setObjectName(QStringLiteral("EnableDevice1"));
    connect(FpumAssignedDevicesList, &QMenu::aboutToShow, this, [this]() { pumAssignedDevicesListPopup(); });
    FlvAssDevices->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FlvAssDevices, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        FpumAssignedDevicesList->popup(FlvAssDevices->viewport()->mapToGlobal(at));
    });
    for (QListView *list : {FlvAssDevices, FlvAssOutputs}) {
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setUniformItemSizes(true);
        auto *box = new QVBoxLayout(list->parentWidget());
        box->setContentsMargins(4, 2, 4, 4);
        box->addWidget(list);
    }
    auto *assignedLayout = new QHBoxLayout(assigned);
    assignedLayout->setContentsMargins(2, 2, 2, 2);
    assignedLayout->addWidget(FgbAssignedDevices, 1);
    assignedLayout->addWidget(FgbAssignedOutputs, 1);
    auto *bottomLayout = new QVBoxLayout(pnlBottom());
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(assigned);

    QMenu *upload = ActionMenu(tbtn5Upload);
    FUploadAll2 = upload->addAction(QString());
    FUploadAll2->setObjectName(QStringLiteral("UploadAll2"));
    FUploadSelection1 = upload->addAction(QString());
    FUploadSelection1->setObjectName(QStringLiteral("UploadSelection1"));
    QMenu *download = ActionMenu(tbtn6Download);
    FDownloadSelected1 = download->addAction(QString());
    FDownloadSelected1->setObjectName(QStringLiteral("DownloadSelected1"));
    FDownloadAll1 = download->addAction(QString());
    FDownloadAll1->setObjectName(QStringLiteral("DownloadAll1"));
    QMenu *select = ActionMenu(tbtn7Selection);
    FpumSel0All = select->addAction(QString());
    FpumSel0All->setObjectName(QStringLiteral("pumSel0All"));
    FpumSel1Invert = select->addAction(QString());
    FpumSel1Invert->setObjectName(QStringLiteral("pumSel1Invert"));

    connect(ActionButton(tbtn3Copy), &QToolButton::clicked, this, [this]() { tbtn3CopyClick(); });
    connect(ActionButton(tbtn4Paste), &QToolButton::clicked, this, [this]() { tbtn4PasteClick(); });
    connect(ActionButton(tbtn5Upload), &QToolButton::clicked, this, [this]() { ReadZones(true); });
    connect(FUploadAll2, &QAction::triggered, this, [this]() { ReadZones(true); });
    connect(FUploadSelection1, &QAction::triggered, this, [this]() { ReadZones(false); });
    connect(ActionButton(tbtn6Download), &QToolButton::clicked, this, [this]() { SendZones(false); });
    connect(FDownloadSelected1, &QAction::triggered, this, [this]() { SendZones(false); });
    connect(FDownloadAll1, &QAction::triggered, this, [this]() { SendZones(true); });
    connect(ActionButton(tbtn7Selection), &QToolButton::clicked, this, [this]() { SelectAll(); });
    connect(FpumSel0All, &QAction::triggered, this, [this]() { SelectAll(); });
    connect(FpumSel1Invert, &QAction::triggered, this, [this]() { InvertSelection(); });
    connect(ActionButton(tbtn9Print), &QToolButton::clicked, this, [this]() { tbtn9PrintClick(); });
}

TFrameZonePage::~TFrameZonePage()
{
    FIsSelected.clear();
}

void TFrameZonePage::LinkPanel(TZRPanel *PnlTolink)
{
    TFramePage::LinkPanel(PnlTolink);
    FIsSelected.assign(PnlTolink ? PnlTolink->ZONES_NUM() : 0, false);
    delete FsgGridView->itemDelegate();
    FsgGridView->setItemDelegate(new TZoneCellDelegate(PnlTolink, FsgGridView));
}

bool TFrameZonePage::PollerRunning() const
{
    const TZRPanel *panel = linkedPanel();
    return panel && panel->RtPollerThread() && panel->RtPollerThread()->ThreadStatus() == halvec::tsRUNNING;
}

std::vector<std::vector<TNamedIndexed *>> TFrameZonePage::ZoneObjects() const
{
    if (!linkedPanel())
        return {};
    return ZoneObjectsByZone(*linkedPanel());
}

void TFrameZonePage::ComputeVisibility()
{
    const auto *installation = dynamic_cast<const TZRInstallation *>(linkedInstallation());
    const bool userMode = installation && installation->WorkingMode() == halvec::EWorkingMode::wmUSER_MODE;
    FGridShown = PollerRunning() || userMode;
    FlvZones->setVisible(!FGridShown);
    FpnlGridView->setVisible(FGridShown);
    pnlRight()->setVisible(!FGridShown);
    pnlRightHider()->setVisible(!FGridShown);
}

void TFrameZonePage::BuildGrid()
{
    TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    if (FObjects.size() != static_cast<size_t>(panel->ZONES_NUM()))
        FObjects = ZoneObjects();
    const auto &objects = FObjects;
    const QStringList &texts = FZoneList;
    std::vector<TZonesGridModel::SCell> cells;
    for (int z = 0; z < panel->ZONES_NUM(); ++z) {
        const auto &list = objects[static_cast<size_t>(z)];
        if (list.empty())
            continue;
        TZonesGridModel::SCell cell;
        cell.zone = panel->GetRawZone(z);
        if (!cell.zone)
            continue;
        cell.text = texts.value(z);
        for (TNamedIndexed *object : list) {
            TLoopDevice *device = nullptr;
            if (auto *d = dynamic_cast<TLoopDevice *>(object))
                device = d;
            else if (dynamic_cast<TZRDigitalInputChannel *>(object))
                device = DeviceOfObject(object);
            else if (auto *out = dynamic_cast<TZROutChannel *>(object);
                     out && out->OutputType() == halvec::EOutput_Type::otOUTPUT_MODULE)
                device = DeviceOfObject(object);
            if (device && std::find(cell.devices.begin(), cell.devices.end(), device) == cell.devices.end())
                cell.devices.push_back(device);
        }
        cells.push_back(std::move(cell));
    }
    const int columns = qMin<int>(static_cast<int>(cells.size()), kGridColumns);
    FGridModel->SetCells(std::move(cells), columns);
    pnlGridViewResize();
}

bool TFrameZonePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FsgGridView && event->type() == QEvent::Resize && FGridShown)
        pnlGridViewResize();
    return TFramePage::eventFilter(watched, event);
}

void TFrameZonePage::pnlGridViewResize()
{
    const int columns = FGridModel->Columns();
    if (columns <= 0)
        return;
    const int width = qBound(80, (FsgGridView->width() - 35) / columns, 100);
    for (int c = 0; c < columns; ++c)
        FsgGridView->setColumnWidth(c, width);
}

void TFrameZonePage::CaricaLingua()
{
    TFramePage::CaricaLingua();
    SetTitle(CaricaStringa("Panel Zones").toUpper());
    FgbAssignedDevices->setTitle(CaricaStringa("Assigned devices"));
    FgbAssignedOutputs->setTitle(CaricaStringa("Assigned panel outputs"));
    ActionButton(tbtn3Copy)->setToolTip(
        BalloonHintText(CaricaStringa("Copy"), CaricaStringa("Copy selected element to clipboard"), img16::kHintInfo));
    ActionButton(tbtn4Paste)->setToolTip(
        BalloonHintText(CaricaStringa("Paste"), CaricaStringa("Paste clipboard content"), img16::kHintInfo));
    ActionButton(tbtn7Selection)
        ->setToolTip(BalloonHintText(CaricaStringa("Selection"), CaricaStringa("Select all or invert selection"),
                                     img16::kHintInfo));
    ActionButton(tbtn9Print)->setToolTip(BalloonHintText(
        CaricaStringa("Print to file"), CaricaStringa("Print Zones Configuration to a file"), img16::kHintInfo));
    FUploadAll2->setText(CaricaStringa("Read All"));
    FUploadSelection1->setText(CaricaStringa("Read Selection"));
    FDownloadAll1->setText(CaricaStringa("Send All"));
    FDownloadSelected1->setText(CaricaStringa("Send Selection"));
    FpumSel0All->setText(CaricaStringa("Select All"));
    FpumSel1Invert->setText(CaricaStringa("Invert Selection"));
    FmniDisableZone->setText(CaricaStringa("Disable Zone"));
    FmniEnableZone->setText(CaricaStringa("Enable Zone"));
    FDeviceDetails1->setText(CaricaStringa("Device Details"));
    FDeviceGraph1->setText(CaricaStringa("Device Graph"));
    FEnableDevice1->setText(CaricaStringa("Enable"));
    FDisableDevice1->setText(CaricaStringa("Disable"));
    UpdateToolbar();
}

void TFrameZonePage::FillZoneList()
{
    TZRPanel *panel = linkedPanel();
    std::vector<TZonesListModel::SRow> rows;
    if (panel) {
        FZoneList = panel->CreateZonesList();
        FObjects = ZoneObjects();
        const auto &objects = FObjects;
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        rows.reserve(static_cast<size_t>(panel->ZONES_NUM()));
        for (int z = 0; z < panel->ZONES_NUM(); ++z) {
            const halvec::TZone *zone = panel->GetRawZone(z);
            rows.push_back({FZoneList.value(z), !objects[static_cast<size_t>(z)].empty(), zone && zone->enabled()});
        }
    } else {
        FZoneList.clear();
    }
    FSelecting = true;
    FZonesModel->SetRows(std::move(rows));
    FSelecting = false;
    FitListColumns();
}

void TFrameZonePage::FitListColumns()
{
    // Every column as wide as the widest text, in bold, so that no name is cut short.
    QFont bold = FlvZones->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int width = 40;
    for (const TZonesListModel::SRow &row : FZonesModel->Rows())
        width = qMax(width, metrics.horizontalAdvance(row.text));
    FlvZones->setGridSize(QSize(width + 16, metrics.height() + 2));
}

void TFrameZonePage::AggiornaLista()
{
    TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    FlvZones->setEnabled(false);
    FZoneList = panel->CreateZonesList();
    FObjects = ZoneObjects();
    const auto &objects = FObjects;
    std::vector<TZonesListModel::SRow> rows;
    {
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        for (int z = 0; z < panel->ZONES_NUM(); ++z) {
            const halvec::TZone *zone = panel->GetRawZone(z);
            rows.push_back({FZoneList.value(z), !objects[static_cast<size_t>(z)].empty(), zone && zone->enabled()});
        }
    }
    FZonesModel->UpdateRows(rows);
    FitListColumns();
    FlvZones->setEnabled(true);
    FlvZones->viewport()->update();
}

void TFrameZonePage::DataToForm()
{
    FillZoneList();
    ResetSelection();
    if (FGridShown)
        BuildGrid();
    UpdateToolbar();
}

void TFrameZonePage::FormToData()
{
    // The zone editor writes its controls here; the page holds none of its own.
    if (FselCount > 0 && FZoneEditor && !PollerRunning())
        FZoneEditor->FormToData();
}

void TFrameZonePage::CloseZoneEditor()
{
    // Closed without writing: callers have stored it already, or the zones changed under it.
    if (!FZoneEditor)
        return;
    TFrameZona *editor = FZoneEditor;
    FZoneEditor = nullptr;
    sbRightScrollArea()->takeWidget();
    editor->hide();
    editor->deleteLater();
}

void TFrameZonePage::ResetSelection()
{
    CloseZoneEditor();
    FSelecting = true;
    FlvZones->clearSelection();
    FsgGridView->clearSelection();
    FsgGridView->setCurrentIndex(QModelIndex());
    FSelecting = false;
    FselCount = 0;
    std::fill(FIsSelected.begin(), FIsSelected.end(), false);
    UpdateToolbar();
}

void TFrameZonePage::ShowZoneEditor()
{
    // The editor of the selected zones, in the right-hand scroll area, linked to every selected
    // zone in zone order; none selected closes it. The old one was stored by the caller.
    CloseZoneEditor();
    TZRPanel *panel = linkedPanel();
    if (FselCount <= 0 || !panel || FGridShown)
        return;
    auto *editor = new TFrameZona;
    editor->InitBehaviour(true, 600, false);
    editor->LinkLangMngr(linkedLang());
    editor->SetParentFrame(this);
    for (const int z : SelectedZones())
        if (TZRZone *zone = panel->Zone(z))
            editor->LinkZone(zone);
    editor->ComputeVisibility();
    sbRightScrollArea()->setWidget(editor);
    FZoneEditor = editor;
    editor->DataToForm();
}

std::vector<int> TFrameZonePage::SelectedZones() const
{
    std::vector<int> zones;
    for (size_t i = 0; i < FIsSelected.size(); ++i)
        if (FIsSelected[i])
            zones.push_back(static_cast<int>(i));
    return zones;
}

void TFrameZonePage::lvZonesClick()
{
    FormToData();
    const QItemSelectionModel *selection = FlvZones->selectionModel();
    std::fill(FIsSelected.begin(), FIsSelected.end(), false);
    FselCount = 0;
    for (const QModelIndex &index : selection->selectedIndexes())
        if (index.row() >= 0 && index.row() < static_cast<int>(FIsSelected.size()) && !FIsSelected[index.row()]) {
            FIsSelected[static_cast<size_t>(index.row())] = true;
            ++FselCount;
        }
    UpdateToolbar();
    ShowZoneEditor();
    FillAssignedLists();
}

void TFrameZonePage::SelectAll()
{
    if (FGridShown)
        return;
    FlvZones->selectAll();
    lvZonesClick();
}

void TFrameZonePage::InvertSelection()
{
    if (FGridShown)
        return;
    QItemSelection all(FZonesModel->index(0), FZonesModel->index(FZonesModel->rowCount() - 1));
    FSelecting = true;
    FlvZones->selectionModel()->select(all, QItemSelectionModel::Toggle);
    FSelecting = false;
    lvZonesClick();
}

void TFrameZonePage::GridCellChosen(const QModelIndex &index)
{
    if (WorkspaceBusy())
        return;
    TBusyGuard busy;
    std::fill(FIsSelected.begin(), FIsSelected.end(), false);
    FselCount = 0;
    if (const TZonesGridModel::SCell *cell = FGridModel->Cell(index)) {
        FIsSelected[static_cast<size_t>(cell->zone->Idx())] = true;
        FselCount = 1;
    } else {
        FsgGridView->clearSelection();
    }
    FillAssignedLists();
    UpdateGridPopup();
}

void TFrameZonePage::UpdateGridPopup()
{
    const auto *installation = dynamic_cast<const TZRInstallation *>(linkedInstallation());
    const bool userMode = installation && installation->WorkingMode() == halvec::EWorkingMode::wmUSER_MODE;
    const bool on = (PollerRunning() || userMode) && FselCount == 1;
    FmniEnableZone->setEnabled(on);
    FmniDisableZone->setEnabled(on);
}

void TFrameZonePage::FillAssignedLists()
{
    std::vector<SAssignedEntry> devices;
    std::vector<SAssignedEntry> outputs;
    TZRPanel *panel = linkedPanel();
    if (panel && FselCount == 1) {
        const std::vector<int> selected = SelectedZones();
        if (const halvec::TZone *zone = selected.empty() ? nullptr : panel->GetRawZone(selected.front()))
            for (TNamedIndexed *object : zone->CreateObjectsList()) {
                SAssignedEntry entry{AssignedObjectText(object), object, DeviceOfObject(object)};
                if (dynamic_cast<TZRPanelOut *>(object))
                    outputs.push_back(std::move(entry));
                else if (entry.device)
                    devices.push_back(std::move(entry));
            }
    }
    FAssDevicesModel->SetEntries(std::move(devices));
    FAssOutputsModel->SetEntries(std::move(outputs));
}

void TFrameZonePage::UpdateToolbar()
{
    const bool running = PollerRunning();
    const halvec::TXmlClipboard *clipboard = TZRCCore::Instance() ? &TZRCCore::Instance()->AppClipboard() : nullptr;
    ActionButton(tbtn3Copy)->setEnabled(FselCount == 1 && !running);
    ActionButton(tbtn4Paste)->setEnabled(clipboard && clipboard->ClipboardPastable(kClipboardTag) && FselCount > 0 &&
                                         !running);
    ActionButton(tbtn5Upload)->setEnabled(!running);
    ActionButton(tbtn6Download)->setEnabled(!running);
    if (linkedLang()) {
        const QString notInRealTime = CaricaStringa("Operation not possible during Real Time");
        ActionButton(tbtn5Upload)
            ->setToolTip(running ? BalloonHintText(CaricaStringa("Read Zones"), notInRealTime, img16::kHintNotInRealTime)
                                 : BalloonHintText(CaricaStringa("Read Zones"),
                                                   CaricaStringa("Reads Zones configuration from Panel"),
                                                   img16::kHintInfo));
        ActionButton(tbtn6Download)
            ->setToolTip(running ? BalloonHintText(CaricaStringa("Send Zone(s)"), notInRealTime,
                                                   img16::kHintNotInRealTime)
                                 : BalloonHintText(CaricaStringa("Send Zone(s)"),
                                                   CaricaStringa("Sends selected zone(s) to Panel"), img16::kHintInfo));
    }
    FDownloadSelected1->setEnabled(FselCount > 0 && !running);
    ActionButton(tbtn7Selection)->setEnabled(!FGridShown);
    UpdateGridPopup();
}

void TFrameZonePage::tbtn3CopyClick()
{
    TZRPanel *panel = linkedPanel();
    TZRCCore *core = TZRCCore::Instance();
    const std::vector<int> selected = SelectedZones();
    if (!panel || !core || selected.empty())
        return;
    FormToData();
    const halvec::TZone *zone = panel->GetRawZone(selected.front());
    if (!zone || !core->AppClipboard().CopyToClipboard(*zone, kClipboardTag))
        InformationBox(CaricaStringa("Copy Failed"));
    UpdateToolbar();
    lvZonesClick();
}

void TFrameZonePage::tbtn4PasteClick()
{
    TZRPanel *panel = linkedPanel();
    TZRCCore *core = TZRCCore::Instance();
    const std::vector<int> selected = SelectedZones();
    if (!panel || !core || selected.empty())
        return;
    FormToData();
    // The editor shows the zones as they were; it must not write them back over the paste.
    CloseZoneEditor();
    for (const int idx : selected) {
        halvec::TZone *zone = panel->GetRawZone(idx);
        if (!zone)
            continue;
        if (!core->AppClipboard().PasteFromClipboard(*zone, kClipboardTag))
            InformationBox(CaricaStringa("Paste Failed"));
        zone->SetIdx(idx);
    }
    AggiornaLista();
    lvZonesClick();
}

void TFrameZonePage::ReadZones(bool all)
{
    TZRPanel *panel = linkedPanel();
    if (!panel || WorkspaceBusy())
        return;
    TBusyGuard busy;
    std::vector<int> zones;
    if (all)
        for (int z = 0; z < panel->ZONES_NUM(); ++z)
            zones.push_back(z);
    else
        zones = SelectedZones();
    try {
        FormToData();
        ResetSelection();
        QCoreApplication::processEvents();
        // Nothing to read exchanges nothing; the page is still refreshed.
        if (!zones.empty()) {
            if (FFrame) {
                FFrame->ResetPb(static_cast<int>(zones.size()) + 1);
                FFrame->ShowPb();
            }
            STransferOutcome outcome;
            TZRMessageManager *mm = panel->MessageMngr();
            const TWorkerProgress progress(FFrame);
            RunOnWorker([&]() {
                progress.Step(1, CaricaStringa("Verifying Connected Panel") + QStringLiteral("..."));
                EmmErrorCode code = mmeNONE;
                if (!mm->CheckPanelAndVersion(code)) {
                    outcome = {STransferOutcome::PanelCheck, code, {}};
                    return;
                }
                progress.Step(0, CaricaStringa("Reading From Panel"));
                for (size_t i = 0; i < zones.size(); ++i) {
                    const int n = zones[i] + 1;
                    progress.Step(1, QString(), CaricaStringa("Zone") + QStringLiteral(" #") + QString::number(n));
                    if (!mm->ReadZona(static_cast<uint16_t>(n), code, i + 1 == zones.size())) {
                        outcome = {STransferOutcome::Transfer, code, {}};
                        return;
                    }
                }
            });
            if (outcome.stage == STransferOutcome::PanelCheck)
                mm->ShowErrorMessageDialog(outcome.code, panel,
                                           outcome.code == mmeCommunication_Aborted ? halvec::mtInformation
                                                                                    : halvec::mtError);
            else if (outcome.stage != STransferOutcome::Done)
                mm->ShowErrorMessageDialog(outcome.code, panel, halvec::mtError);
        }
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameZonePage.tbtn5UploadClick"), true);
    }
    if (FFrame)
        FFrame->HidePb();
    DataToForm();
}

void TFrameZonePage::SendZones(bool all)
{
    TZRPanel *panel = linkedPanel();
    if (!panel || WorkspaceBusy())
        return;
    TBusyGuard busy;
    std::vector<int> zones;
    if (all)
        for (int z = 0; z < panel->ZONES_NUM(); ++z)
            zones.push_back(z);
    else
        zones = SelectedZones();
    try {
        if (FFrame) {
            FFrame->ResetPb(static_cast<int>(zones.size()) + 1);
            FFrame->ShowPb();
        }
        if (zones.empty()) {
            InformationBox(CaricaStringa("Select Item(s) to send to the panel or select") + QLatin1Char(' ') +
                           CaricaStringa("Send All") + QLatin1Char(' ') + CaricaStringa("from the dropdown menu"));
        } else {
            if (FFrame)
                FFrame->IncrementPb(0, CaricaStringa("Storing Data"));
            FormToData();
            ResetSelection();
            QCoreApplication::processEvents();
            STransferOutcome outcome;
            TZRMessageManager *mm = panel->MessageMngr();
            const TWorkerProgress progress(FFrame);
            RunOnWorker([&]() {
                progress.Step(1, CaricaStringa("Verifying Connected Panel") + QStringLiteral("..."));
                EmmErrorCode code = mmeNONE;
                if (!mm->CheckPanelAndVersion(code)) {
                    outcome = {STransferOutcome::PanelCheck, code, {}};
                    return;
                }
                int maxAlarmDelay = 0;
                int investigation = 0;
                int systemPrealarm = 0;
                if (!mm->ReadGeneralOptionsDelays(code, maxAlarmDelay, investigation, systemPrealarm)) {
                    outcome = {STransferOutcome::Delays, code, {}};
                    return;
                }
                const SZoneDelayCheck check =
                    CheckZoneDelays(*panel, zones, maxAlarmDelay, investigation, systemPrealarm);
                if (!check.allowed) {
                    outcome = {STransferOutcome::Refused, mmeNONE, check};
                    return;
                }
                progress.Step(0, CaricaStringa("Writing To Panel"));
                for (size_t i = 0; i < zones.size(); ++i) {
                    const int n = zones[i] + 1;
                    const bool last = i + 1 == zones.size();
                    progress.Step(1, QString(), CaricaStringa("Zone") + QStringLiteral(" #") + QString::number(n));
                    if (!mm->WriteZona(static_cast<uint16_t>(n), code, last, false, last)) {
                        outcome = {STransferOutcome::Transfer, code, {}};
                        return;
                    }
                }
            });
            switch (outcome.stage) {
            case STransferOutcome::Done: break;
            case STransferOutcome::PanelCheck:
                mm->ShowErrorMessageDialog(outcome.code, panel,
                                           outcome.code == mmeCommunication_Aborted ? halvec::mtInformation
                                                                                    : halvec::mtError);
                break;
            case STransferOutcome::Refused: {
                const QString crlf = QStringLiteral("\r\n");
                const QString text =
                    CaricaStringa("System delays are not aligned with the connected panel") + QLatin1Char('.') + crlf +
                    CaricaStringa("Impossible to perform the requested operation") + QLatin1Char('.') + crlf + crlf +
                    CaricaStringa("To solve the problem do one of the following:") + crlf + QStringLiteral("1. ") +
                    CaricaStringa("Send the general options page to panel") + crlf + QStringLiteral("2. ") +
                    CaricaStringa("Reduce the Delays to Alarm, in the zones to send, to the value") +
                    QLatin1Char(' ') + QString::number(outcome.delays.advice_s) + QLatin1Char('s');
                halvec::TranslatedMessageDlg(halvec::mtWarning, CaricaStringa("Warning") + QStringLiteral(" (EN54)"),
                                             text, halvec::mbOK, halvec::mbOK, AppLanguage());
                break;
            }
            default: mm->ShowErrorMessageDialog(outcome.code, panel, halvec::mtError); break;
            }
        }
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameZonePage.tbtn6DownloadClick"), true);
    }
    if (FFrame)
        FFrame->HidePb();
}

void TFrameZonePage::tbtn9PrintClick()
{
    if (WorkspaceBusy())
        return;
    TBusyGuard busy;
    QFileDialog dialog(this, CaricaStringa("Print Zones Configuration to a file"));
    dialog.setObjectName(QStringLiteral("sdLogFile"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Comma Separated Value (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    if (PrintToCsvFile(file))
        InformationBox(CaricaStringa("Successfully exported to file") + QStringLiteral("\r\n") + file);
}

bool TFrameZonePage::PrintToCsvFile(const QString &fileName)
{
    TZRPanel *panel = linkedPanel();
    if (!panel)
        return false;
    bool result = false;
    if (FFrame) {
        FFrame->ResetPb(2);
        FFrame->ShowPb();
        FFrame->IncrementPb(1, CaricaStringa("Printing Zone Configuration to file"));
    }
    try {
        if (QFileInfo(fileName).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) != 0)
            throw halvec::EProgramError(QStringLiteral("Unknown file extension."));
        const std::vector<std::vector<TNamedIndexed *>> objects = ZoneObjects();
        QList<QStringList> rows;
        rows.append({CaricaStringa("Installation") + QLatin1Char(':'),
                     linkedInstallation() ? linkedInstallation()->name() : QString()});
        rows.append({CaricaStringa("Panel") + QLatin1Char(':'), panel->name(),
                     halvec::PanelNetTypeToText(panel->PanelNetType())});
        rows.append(QStringList());
        rows.append({CaricaStringa("Zones") + QLatin1Char(':')});
        rows.append({QStringLiteral("#"), CaricaStringa("Label"), CaricaStringa("Enabled"),
                     QStringLiteral("# ") + CaricaStringa("Assigned devices") + QLatin1Char('/') +
                         CaricaStringa("Assigned panel outputs")});
        std::vector<bool> enabled(static_cast<size_t>(panel->ZONES_NUM()), false);
        {
            const std::lock_guard<std::mutex> lock(panel->ModelMutex());
            for (int z = 0; z < panel->ZONES_NUM(); ++z)
                enabled[static_cast<size_t>(z)] = panel->GetRawZone(z) && panel->GetRawZone(z)->enabled();
        }
        for (int z = 0; z < panel->ZONES_NUM(); ++z) {
            const halvec::TZone *zone = panel->GetRawZone(z);
            const size_t count = objects[static_cast<size_t>(z)].size();
            rows.append({QString::number(z + 1), zone ? zone->name() : QString(),
                         enabled[static_cast<size_t>(z)] ? CaricaStringa("Yes") : CaricaStringa("No"),
                         count ? QString::number(count) : CaricaStringa("None")});
        }
        rows.append(QStringList());
        rows.append({CaricaStringa("Details") + QLatin1Char(':')});
        for (int z = 0; z < panel->ZONES_NUM(); ++z) {
            const auto &list = objects[static_cast<size_t>(z)];
            const halvec::TZone *zone = panel->GetRawZone(z);
            if (list.empty() || !zone)
                continue;
            rows.append({CaricaStringa("Zone") + QLatin1Char(' ') + QString::number(z + 1), zone->name(),
                         enabled[static_cast<size_t>(z)] ? CaricaStringa("Enabled") : CaricaStringa("Disabled")});
            rows.append({QString(), CaricaStringa("Assigned devices")});
            for (const TNamedIndexed *object : list)
                if (!dynamic_cast<const TZRPanelOut *>(object) && DeviceOfObject(object))
                    rows.append({QString(), QString(), AssignedObjectText(object)});
            rows.append({QString(), CaricaStringa("Assigned panel outputs")});
            for (const TNamedIndexed *object : list)
                if (dynamic_cast<const TZRPanelOut *>(object))
                    rows.append({QString(), QString(), AssignedObjectText(object)});
            rows.append(QStringList());
        }
        QString error;
        if (!WriteCsvFile(fileName, rows, &error))
            throw halvec::EProgramError(error);
        if (FFrame)
            FFrame->IncrementPb(1, QString(), CaricaStringa("Done"));
        result = true;
    } catch (const std::exception &error) {
        if (FFrame)
            FFrame->IncrementPb(1, QString(), CaricaStringa("Fail"));
        ShowMessage(ExceptionClassName(error) + QLatin1Char(' ') + ExceptionMessage(error));
    }
    if (FFrame)
        FFrame->HidePb();
    return result;
}

void TFrameZonePage::CaricaGriglia()
{
    FsgGridView->setCurrentIndex(QModelIndex());
    FsgGridView->viewport()->update();
    FlvAssDevices->viewport()->update();
    FlvAssOutputs->viewport()->update();
    QCoreApplication::processEvents();
}

void TFrameZonePage::mniEnableDisableZoneClick(int tag)
{
    TZRPanel *panel = linkedPanel();
    if (!panel || WorkspaceBusy() || !PollerRunning() || FselCount != 1 || (tag != 1 && tag != 2))
        return;
    halvec::IUserPrompt *prompt = halvec::UserPrompt();
    const std::vector<int> selected = SelectedZones();
    const halvec::TZone *zone = selected.empty() ? nullptr : panel->GetRawZone(selected.front());
    if (!prompt || !zone)
        return;
    TBusyGuard busy;
    try {
        halvec::TPasswordKeypadRequest request;
        request.Caption = (tag == 1 ? CaricaStringa("Enable Zone") : CaricaStringa("Disable Zone")) +
                          QStringLiteral(": ") + CaricaStringa("Enter L2 Password");
        request.EscapeLabel = CaricaStringa("Press ESC Key to abort");
        request.PasswordLength = 5;
        request.PasswordMask = QStringLiteral("00000");
        request.PasswordChar = QLatin1Char('*');
        if (prompt->PasswordKeypad(request) == halvec::mrOk) {
            if (FFrame) {
                FFrame->ResetPb(3);
                FFrame->ShowPb();
                FFrame->IncrementPb(0, CaricaStringa("Pausing Real Time.."));
            }
            TZRMessageManager *mm = panel->MessageMngr();
            halvec::TPollingThread *poller = panel->RtPollerThread();
            const QByteArray code = request.PasswordValue.toLatin1();
            const uint16_t zoneId = zone->ZoneId();
            const TWorkerProgress progress(FFrame);
            EmmErrorCode error = mmeNONE;
            bool sent = true;
            RunOnWorker([&]() {
                if (!poller->SetCommand(halvec::tcPAUSE))
                    throw halvec::EProgramError(QStringLiteral("Unable to Pause real Time"));
                progress.Step(1, CaricaStringa("Issuing Command.."));
                sent = mm->SendEnaDisabZoneCommand(tag == 1, code, zoneId, error, true);
                progress.Step(1, CaricaStringa("Resuming Real Time.."));
                poller->SetCommand(halvec::tcRUN);
                progress.Step(1, CaricaStringa("Done"));
            });
            if (!sent)
                mm->ShowErrorMessageDialog(error, panel, halvec::mtError);
        }
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameZonePage.mniEnableDisableZoneClick"), true);
    }
    if (FFrame)
        FFrame->HidePb();
}

const SAssignedEntry *TFrameZonePage::SelectedAssignedDevice() const
{
    const QModelIndexList rows = FlvAssDevices->selectionModel()->selectedRows();
    if (rows.size() != 1)
        return nullptr;
    const auto &entries = FAssDevicesModel->Entries();
    const int row = rows.front().row();
    if (row < 0 || row >= static_cast<int>(entries.size()))
        return nullptr;
    const SAssignedEntry &entry = entries[static_cast<size_t>(row)];
    return entry.object && entry.device ? &entry : nullptr;
}

namespace {

// The panel's channel number of an assigned entry for enabling or disabling it: 255 the whole
// device, 1..4 its inputs, 5..8 its outputs; 0 for a base output or a remote indicator, which
// that numbering does not reach (a number of an output would name another channel).
uint8_t PanelChannelOf(const SAssignedEntry &entry)
{
    if (entry.object == entry.device)
        return 255;
    if (dynamic_cast<const halvec::TInputChannel *>(entry.object))
        return static_cast<uint8_t>(entry.object->Idx() + 1);
    const auto *out = dynamic_cast<const TZROutChannel *>(entry.object);
    if (!out || out->OutputType() == halvec::EOutput_Type::otBASE ||
        out->OutputType() == halvec::EOutput_Type::otREMOTE_LED || out->Idx() < 0 || out->Idx() > 3)
        return 0;
    return static_cast<uint8_t>(out->Idx() + 5);
}

} // namespace

void TFrameZonePage::pumAssignedDevicesListPopup()
{
    // The details need only the configuration; the chart and the commands need the live panel.
    const SAssignedEntry *entry = SelectedAssignedDevice();
    const bool running = PollerRunning();
    const bool commandable = entry && running && PanelChannelOf(*entry) != 0;
    FDeviceDetails1->setEnabled(entry);
    FDeviceGraph1->setEnabled(entry && running);
    FDisableDevice1->setEnabled(commandable);
    FEnableDevice1->setEnabled(commandable);
}

void TFrameZonePage::OpenDeviceDetails()
{
    const SAssignedEntry *entry = SelectedAssignedDevice();
    if (auto *device = entry ? dynamic_cast<TZRLoopDevice *>(entry->device) : nullptr)
        OpenDeviceDetailsModal(FFrame, device);
}

void TFrameZonePage::OpenDeviceGraph()
{
    const SAssignedEntry *entry = SelectedAssignedDevice();
    TZRPanel *panel = linkedPanel();
    if (!entry || !panel || !PollerRunning())
        return;
    const auto *loop = dynamic_cast<const halvec::TLogicLoop *>(entry->device->Parent());
    if (!loop)
        return;
    OpenRtGraph(FFrame, panel->PanelNetType(), static_cast<uint8_t>(loop->Idx()),
                static_cast<uint8_t>(entry->device->Idx()));
}

void TFrameZonePage::EnableDisableDeviceClick(int tag)
{
    if (WorkspaceBusy() || !FFrame || !PollerRunning() || (tag != 1 && tag != 2))
        return;
    const SAssignedEntry *entry = SelectedAssignedDevice();
    if (!entry)
        return;
    const auto *loop = dynamic_cast<const halvec::TLogicLoop *>(entry->device->Parent());
    if (!loop)
        return;
    const uint8_t channel = PanelChannelOf(*entry);
    if (channel == 0)
        return;
    const uint8_t loopIdx = static_cast<uint8_t>(loop->Idx());
    const uint8_t address = static_cast<uint8_t>(entry->device->addressOnLoop());
    const TBusyGuard busy;
    FFrame->EnableDisableLoopElement(tag == 1, loopIdx, address, channel);
}

TFramePageSimple *NewZonesPage(TWorkspaceHost *frame)
{
    return new TFrameZonePage(frame, frame);
}

} // namespace zrc
