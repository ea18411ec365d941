/*
 * Supplies the data and drawing behind the zone page: the delay check made before zones are sent,
 * the lists of objects assigned to each zone with their display text, and the Qt models and
 * delegates for the zones list, the assigned-devices list and the zones grid. ZoneObjectsByZone
 * walks the panel once and files every output, device and channel under the zones it names;
 * DeviceOfObject and AssignedObjectText then describe those entries. The models only hold rows the
 * page builds and reset or refresh the views with them. The delegates paint live colours from each
 * zone's or device's real-time status set, with later checks overriding earlier ones.
 */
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

#include <QAbstractItemView>
#include <QPainter>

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
// Index of the image drawn over a disabled zone in the shared 32x32 image list.
constexpr int kImg32Disabled = 1;

// Each later check overrides the earlier ones, so alarm wins over pre-alarm, then warning, walk
// test and fault: a zone in both fault and alarm gets red.
QColor ZoneTitleColour(const halvec::S_RTStsSet_Type &status)
{
    // White means no state; the grid delegate leaves the title unfilled then.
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

// Same precedence as the zone title, with light green for a device in no state and white for one
// not scanned; a fault still wins over not scanned.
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
    // Only ZR loop devices carry a real-time status; any other device, or null, gets the empty set
    // and so light green.
    if (const auto *zr = dynamic_cast<const TZRLoopDevice *>(device))
        return zr->RtStatus().Status();
    return {};
}

// Physical loop, address padded to three digits and device type: address 7 becomes A[007]. The
// type is empty for a device that is not a ZR loop device.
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
    // Only compares with the last entry, which is enough here: one object's zone ids are added
    // together, so a repeated id cannot have another object between its copies.
    if (list.empty() || list.back() != object)
        list.push_back(object);
}

} // namespace

SZoneDelayCheck CheckZoneDelays(const TZRPanel &panel, const std::vector<int> &zoneIndexes, int maxAlarmDelay_s,
                                int investigationTime_s, int systemPrealarmTime_s)
{
    SZoneDelayCheck check;
    // Only zones that exist and have pre-alarm on count; indexes are zero-based, as GetRawZone
    // takes them.
    for (const int idx : zoneIndexes)
        if (const halvec::TZone *zone = panel.GetRawZone(idx))
            if (zone->Prealarm)
                check.largestPrealarm_s = std::max<int>(check.largestPrealarm_s, zone->PrealarmDuration_s);
    // The system pre-alarm takes part even when no sent zone uses one.
    check.largestPrealarm_s = std::max(check.largestPrealarm_s, systemPrealarmTime_s);
    // With an alarm delay of 60 s and investigation of 120 s, advice is kMaxSystemDelay_s minus
    // 180, and the send is allowed only while the largest pre-alarm does not exceed that advice.
    check.advice_s = kMaxSystemDelay_s - maxAlarmDelay_s - investigationTime_s;
    check.allowed = check.largestPrealarm_s + maxAlarmDelay_s + investigationTime_s <= kMaxSystemDelay_s;
    return check;
}

std::vector<std::vector<TNamedIndexed *>> ZoneObjectsByZone(const TZRPanel &panel)
{
    // One list per zone, indexed by zone number minus one.
    const int zones = panel.ZONES_NUM();
    std::vector<std::vector<TNamedIndexed *>> lists(static_cast<size_t>(zones));
    // Zone ids are one-based: id 1 goes to lists[0], and 0 or any id above the zone count is
    // skipped.
    auto add = [&](const std::vector<uint16_t> &ids, TNamedIndexed *object) {
        for (const uint16_t id : ids)
            if (id >= 1 && id <= zones)
                AddOnce(lists[id - 1u], object);
    };
    // Panel outputs are filed first, then each loop device with its inputs, outputs, base output
    // and remote LED, so every list keeps that order.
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
    // Panel outputs belong to no loop device.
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
    // A panel output reads as its type, its terminal in brackets, then its name.
    if (const auto *out = dynamic_cast<const TZRPanelOut *>(object))
        return halvec::PanelOutputTypeToText(out->PanelOutputType()) + QLatin1Char('[') +
               QString::number(out->OutputTerminal()) + QStringLiteral("] - ") + out->name();
    if (const auto *device = dynamic_cast<const TLoopDevice *>(object))
        return DevicePlace(*device) + QStringLiteral(" - ") + device->name();
    const TLoopDevice *device = DeviceOfObject(object);
    if (!device)
        return {};
    QString text = DevicePlace(*device);
    // An input adds its number and name only on an IO module; any other device's input shows the
    // device's place alone.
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
            // An output module's output is named Sounder or Beacon when it is one, else by its own
            // name.
            if (out->IsSounderOut())
                text += QStringLiteral(" - ") + CaricaStringa("Sounder");
            else if (out->IsBeaconOut())
                text += QStringLiteral(" - ") + CaricaStringa("Beacon");
            else
                text += QStringLiteral(" - ") + out->name();
            break;
        case halvec::EOutput_Type::otBASE: text += QLatin1Char(' ') + CaricaStringa("Base"); break;
        case halvec::EOutput_Type::otREMOTE_LED: text += QLatin1Char(' ') + CaricaStringa("Remote LED"); break;
        // Any other output type adds nothing to the device's place.
        default: break;
        }
    }
    return text;
}

void TZonesListModel::SetRows(std::vector<SRow> rows)
{
    // A reset drops the view's selection and current row, which is why UpdateRows avoids it when
    // it can.
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

void TZonesListModel::UpdateRows(const std::vector<SRow> &rows)
{
    // A change in row count needs a full reset; otherwise the rows are replaced in place and one
    // dataChanged covers all of them, so the selection stays.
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
    // A flat list: only the invisible root has children.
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
        // Zones in use are shown in bold; others use the view's font.
        if (row.inUse) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    // Disabled zones are drawn in grey.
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
    // Only the text is given; colours and selection are painted by TAssignedDeviceDelegate.
    if (role == Qt::DisplayRole)
        return FEntries[static_cast<size_t>(index.row())].text;
    return {};
}

void TZonesGridModel::SetCells(std::vector<SCell> cells, int columns)
{
    beginResetModel();
    FCells = std::move(cells);
    // Cells are stored row after row, this many per row.
    FColumns = columns;
    endResetModel();
}

const TZonesGridModel::SCell *TZonesGridModel::Cell(const QModelIndex &index) const
{
    if (!index.isValid() || FColumns <= 0)
        return nullptr;
    // Row 1, column 3 with 8 columns gives cell 11; an index at or past the cell count is a free
    // cell.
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
    // Carries the zero-based zone index for the page to read back.
    case kZoneIndexRole: return cell->zone->Idx();
    // The tooltip numbers zones from 1.
    case Qt::ToolTipRole: return QString::number(cell->zone->Idx() + 1) + QStringLiteral(": ") + cell->zone->name();
    default: return {};
    }
}

Qt::ItemFlags TZonesGridModel::flags(const QModelIndex &index) const
{
    // Only a zone can be selected: the keys still stop on a free cell, which the delegate
    // outlines, but the view never marks it selected while the page selects nothing there.
    return Cell(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

TZoneCellDelegate::TZoneCellDelegate(const TZRPanel *panel, QObject *parent) : QStyledItemDelegate(parent), FPanel(panel)
{
}

void TZoneCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Free cells, and indexes from any other model, have no cell.
    const auto *model = qobject_cast<const TZonesGridModel *>(index.model());
    const TZonesGridModel::SCell *cell = model ? model->Cell(index) : nullptr;
    if (!cell) {
        // The arrow keys also stop after the last zone: the free cell they are on gets the
        // selected zone's outline, so the user sees where they are.
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        if (view && view->currentIndex() == index) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(QPen(Qt::red, 1));
            painter->setBrush(Qt::NoBrush);
            // The same rounded outline, inset and radius as a selected zone.
            painter->drawRoundedRect(QRectF(option.rect.adjusted(2, 1, -2, -1)).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            painter->restore();
        }
        return;
    }
    const auto *zrZone = dynamic_cast<const TZRZone *>(cell->zone);
    // Only ZR zones have a live status; others are drawn with no state.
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
    // Layout from the inner rectangle's top: title 14 px high, dotted line at 16, device squares
    // from 18 in rows of 8 px, a solid line at 50 and the state boxes from 52.
    painter->fillRect(option.rect, Qt::white);
    painter->setPen(QPen(selected ? Qt::red : Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->setRenderHint(QPainter::Antialiasing, false);

    // Title coloured by the zone's newest state.
    const QColor title = ZoneTitleColour(status);
    const QRect titleRect(r.left() + 1, r.top() + 1, r.width() - 2, 14);
    // A white title colour means no state, so the title is left unfilled.
    if (title != QColor(Qt::white))
        painter->fillRect(titleRect.adjusted(3, 1, -3, 0), title);
    painter->setPen(Qt::black);
    painter->drawText(titleRect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(cell->text, Qt::ElideRight, titleRect.width() - 6));
    painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter->drawLine(r.left() + 2, r.top() + 16, r.right() - 2, r.top() + 16);

    // A square per device, eight a row; more than four rows would run into the state boxes.
    const int squareWidth = qMax(1, (r.width() - 4) / 8);
    // Four rows of eight hold at most 32 squares, filling 18 to 50; devices past the 32nd are not
    // drawn.
    const int shown = qMin<int>(static_cast<int>(cell->devices.size()), 32);
    for (int k = 0; k < shown; ++k) {
        // Device 10 sits in column 2 of the second row: left + 2 + 2 * width, top + 26.
        const QRect square(r.left() + 2 + (k % 8) * squareWidth, r.top() + 18 + 8 * (k / 8), squareWidth, 8);
        painter->fillRect(square, DeviceColour(DeviceStatus(cell->devices[static_cast<size_t>(k)])));
        painter->setPen(QColor(0xC0, 0xC0, 0xC0));
        painter->drawRect(square.adjusted(0, 0, -1, -1));
    }

    // Four state boxes: alarm, pre-alarm or warning, fault, walk test.
    const int boxTop = r.top() + 52;
    painter->setPen(Qt::black);
    painter->drawLine(r.left(), r.top() + 50, r.right(), r.top() + 50);
    // The four boxes share the width equally; the dividers are drawn at one, two and three
    // quarters.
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
    // While the poller runs, the row shows the device's live colour and selection shows as a red
    // frame; otherwise the usual highlight marks the selection.
    if (FPollerRunning && FPollerRunning())
        painter->fillRect(option.rect, DeviceColour(DeviceStatus(entry.device)));
    else if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    if ((option.state & QStyle::State_Selected) && FPollerRunning && FPollerRunning()) {
        painter->setPen(Qt::red);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -2));
    }
    // Highlighted text colour is used only over the highlight, so live colours keep the normal
    // text colour.
    painter->setPen((option.state & QStyle::State_Selected) && !(FPollerRunning && FPollerRunning())
                        ? option.palette.highlightedText().color()
                        : option.palette.text().color());
    painter->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, entry.text);
    painter->restore();
}

} // namespace zrc
