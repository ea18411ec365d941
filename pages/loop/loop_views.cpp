/*
 * Turns a loop's devices into what the loop page shows: table rows for a list view and a grid with
 * one cell per address, with the texts, colours and icon indexes they need. BuildLoopRows reads
 * the panel model under its mutex, and its rows go to TLoopListModel through SetRows.
 * TLoopGridModel::Load builds the grid cells, locking only while the poller runs. The list model
 * also keeps captions and sort state, while TLoopGridDelegate paints each 70-pixel cell from the
 * grid model's cells and options. The base code kept in list column 7 ties DeviceBaseCode to
 * BaseCodeWord, BaseWord and BaseCodeIcon.
 */
#include "pages/loop/loop_views.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"

#include "family/devices/zr_detector_device.h"
#include "family/devices/zr_in_out_device.h"
#include "family/devices/zr_loop_device.h"
#include "family/devices/zr_out_mod_device.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/language_mngr.h"

#include <QAbstractItemView>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zrc {

using halvec::E_RTSts_Type;
using halvec::ELoopDevice_Type;

namespace {

// Bounds are inclusive, so InRange(type, 1, 5) holds for both 1 and 5.
bool InRange(ELoopDevice_Type type, int first, int last)
{
    const int t = static_cast<int>(type);
    return t >= first && t <= last;
}

// The panel's first output, which a device set as NAC fire follows.
const TZRPanelOut *FirstPanelOutput(const TZRPanel &panel)
{
    // Null when output 0 is absent or is not a TZRPanelOut. Both callers check for that before
    // use.
    return dynamic_cast<const TZRPanelOut *>(panel.GetRawOutput(0));
}

QString YesNo(bool value)
{
    return value ? CaricaStringa("Yes") : CaricaStringa("No");
}

// Returns -1 for a device that is not a detector or has no smoke channel. Otherwise the level is
// scaled by 100 and rounded to the nearest whole number, so 0.456 gives 46.
int DirtPercent(const TZRLoopDevice &device)
{
    const auto *detector = dynamic_cast<const TZRDetectorDevice *>(&device);
    if (!detector || !detector->SmokeChannel())
        return -1;
    return static_cast<int>(std::lround(detector->GetDirtyLevelPercentage() * 100.0));
}

} // namespace

// Maps enum values by number using inclusive ranges. dtNONE is checked first, dtUNKNOWN only after
// every range, and a value in no group gets Not Managed. For example, 32 falls in 31 to 34 and is
// a Detector, while 16 is an Output Module. The English words are keys that callers pass to
// CaricaStringa, and DeviceCategoryIcon compares them as they are.
const char *DeviceCategoryText(ELoopDevice_Type type)
{
    const int t = static_cast<int>(type);
    if (type == ELoopDevice_Type::dtNONE)
        return halvec::EnglishText("None");
    if (InRange(type, 1, 5) || InRange(type, 31, 34) || InRange(type, 44, 47))
        return halvec::EnglishText("Detector");
    if (t == 10 || t == 11 || t == 35)
        return halvec::EnglishText("Call Point");
    if (t == 9 || t == 12 || t == 13 || t == 15 || t == 21)
        return halvec::EnglishText("Input Module");
    if (t == 14 || t == 17 || t == 26 || t == 27)
        return halvec::EnglishText("Input/Output Module");
    if (InRange(type, 6, 8) || t == 16 || InRange(type, 18, 20) || InRange(type, 22, 25) || InRange(type, 28, 30) ||
        InRange(type, 36, 43))
        return halvec::EnglishText("Output Module");
    if (type == ELoopDevice_Type::dtUNKNOWN)
        return halvec::EnglishText("Unknown");
    return halvec::EnglishText("Not Managed");
}

int DeviceCategoryIcon(ELoopDevice_Type type)
{
    // Matches on the untranslated word, so a word changed in DeviceCategoryText must change here
    // too. None, Unknown and Not Managed get -1, meaning no icon.
    const QString category = QString::fromLatin1(DeviceCategoryText(type));
    if (category == QLatin1String("Detector"))
        return 60;
    if (category == QLatin1String("Input Module"))
        return 20;
    if (category == QLatin1String("Output Module"))
        return 19;
    if (category == QLatin1String("Input/Output Module"))
        return 59;
    if (category == QLatin1String("Call Point"))
        return 61;
    return -1;
}

// For a device that needs a base, a normal, addressable or missing base gives 0, and any other
// base gives its enum value. Otherwise later checks override earlier ones: a sounder output module
// gives 4, and a device for which isOppoIf and OppoIf both hold gives 7 for dtNUF520 or 8 for any
// other type. dtHAS520 always ends with 4.
int DeviceBaseCode(const TZRLoopDevice &device)
{
    using halvec::ELoopDeviceBase_Type;
    if (device.needsAbase()) {
        const ELoopDeviceBase_Type base = device.BaseType();
        if (base == ELoopDeviceBase_Type::btNORMAL || base == ELoopDeviceBase_Type::btADDRESSABLE ||
            base == ELoopDeviceBase_Type::btNONE)
            return 0;
        return static_cast<int>(base);
    }
    int code = 0;
    if (const auto *sounder = dynamic_cast<const TZROutModDevice *>(&device); sounder && sounder->isSounder())
        code = 4;
    if (device.isOppoIf() && device.OppoIf())
        code = device.DeviceType() == ELoopDevice_Type::dtNUF520 ? 7 : 8;
    if (device.DeviceType() == ELoopDevice_Type::dtHAS520)
        code = 4;
    return code;
}

const char *BaseCodeWord(int code)
{
    // Names codes 2, 3, 4, 7 and 8. Code 0 and any other code give an empty string.
    switch (code) {
    case 2: return halvec::EnglishText("Isolator");
    case 3: return halvec::EnglishText("Relay");
    case 4: return halvec::EnglishText("Sounder");
    case 7: return halvec::EnglishText("Key Safe");
    case 8: return halvec::EnglishText("Activation Unit");
    default: return "";
    }
}

QString BaseWord(int code)
{
    const char *word = BaseCodeWord(code);
    // A code with no word gives an empty QString without a lookup.
    return *word ? CaricaStringa(word) : QString();
}

int BaseCodeIcon(int code)
{
    // Image indexes in the shared 20x20 list for the same codes BaseCodeWord names; -1 means no
    // icon.
    switch (code) {
    case 2: return 52;
    case 3: return 54;
    case 4: return 53;
    case 7: return 55;
    case 8: return 56;
    default: return -1;
    }
}

QColor RealTimeStatusColour(const halvec::S_RTStsSet_Type &status)
{
    // Later checks override earlier ones, so the colour follows the highest status present, in the
    // order alarm, prealarm, warning, walk test, fault, not scanned. With none of these it stays
    // light green. A device with both fault and alarm shows red.
    QColor colour(0x90, 0xEE, 0x90);
    if (status.Contains(E_RTSts_Type::rtsNOT_SCANNED))
        colour = Qt::white;
    if (status.Contains(E_RTSts_Type::rtsFAULT))
        colour = Qt::yellow;
    if (status.Contains(E_RTSts_Type::rtsWALK_TEST_EVENT))
        colour = QColor(0x87, 0xCE, 0xFA);
    if (status.Contains(E_RTSts_Type::rtsWARNING))
        colour = QColor(0xFF, 0xA5, 0x00);
    if (status.Contains(E_RTSts_Type::rtsPREALARM))
        colour = QColor(0xFF, 0x63, 0x47);
    if (status.Contains(E_RTSts_Type::rtsALARM))
        colour = Qt::red;
    return colour;
}

std::vector<SLoopRow> BuildLoopRows(const TZRPanel &panel, const TZRLogicLoop &loop, int phisicalLoopRelIdx)
{
    // Builds one row per device in the physical loop's raw device list, in that list's order. A
    // missing list gives no rows, and entries that are not TZRLoopDevice are skipped. The columns
    // are: 0 and 1 address, 2 model, 3 category, 4 name, 5 enabled, 6 dirt, 7 base code, 8
    // isolator.
    std::vector<SLoopRow> rows;
    // The poller writes the enablings and the dirty levels under the model's lock.
    const std::lock_guard<std::mutex> lock(panel.ModelMutex());
    const std::vector<halvec::TLoopDevice *> *devices = loop.GetRawPhisicalLoopDevices(phisicalLoopRelIdx);
    if (!devices)
        return rows;
    const TZRPanelOut *nacOutput = FirstPanelOutput(panel);
    rows.reserve(devices->size());
    for (const halvec::TLoopDevice *raw : *devices) {
        const auto *device = dynamic_cast<const TZRLoopDevice *>(raw);
        if (!device)
            continue;
        SLoopRow row;
        row.address = device->addressOnLoop();
        const QString address = QString::number(row.address);
        const ELoopDevice_Type type = device->DeviceType();
        row.cells[0] = address;
        row.cells[1] = address;
        row.cells[2] = TZRLoopDevice::GetDeviceTypeString(type);
        row.cells[3] = CaricaStringa(DeviceCategoryText(type));
        row.categoryIcon = DeviceCategoryIcon(type);
        row.cells[4] = device->name();
        // A NAC fire device shows whether the panel's first output is enabled, with that output's
        // terminal label, and greys along with it. A NAC device with no such output falls to the
        // second branch, where a device greys when not fully enabled and turns italic when it is
        // enabled but not fully so.
        const bool nac = device->SetAsNacFire();
        if (nac && nacOutput) {
            row.cells[5] = YesNo(nacOutput->Enabled()) + QStringLiteral(" (") + nacOutput->TerminalLabel() +
                           QLatin1Char(')');
            row.grey = !nacOutput->Enabled();
        } else {
            row.cells[5] = YesNo(device->enabled());
            row.grey = !device->fullyEnabled();
            row.italic = row.grey && device->enabled();
        }
        // Only the detector family gets a dirt cell, and only when DirtPercent finds a smoke
        // channel.
        if (device->DeviceFamily() == halvec::ELoopDeviceFamily_Type::dfDETECTOR) {
            const int dirt = DirtPercent(*device);
            if (dirt >= 0)
                row.cells[6] = QString::number(dirt) + QLatin1Char('%');
        }
        const int base = DeviceBaseCode(*device);
        // Code 0 leaves the cell empty, which the print reads back as 0 and prints with no word.
        row.cells[7] = base ? QString::number(base) : QString();
        row.baseIcon = BaseCodeIcon(base);
        // Yes for an integrated isolator or an isolator base.
        row.cells[8] = YesNo(device->integratedIsolator() ||
                             device->BaseType() == halvec::ELoopDeviceBase_Type::btISOLATOR);
        rows.push_back(std::move(row));
    }
    return rows;
}

void TLoopListModel::SetRows(std::vector<SLoopRow> rows)
{
    // This is a full reset, so the selection and current index in attached views do not survive
    // it.
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

void TLoopListModel::SetCaptions(const QStringList &captions)
{
    FCaptions = captions;
    // Every column's header is redrawn. Columns past the end of the caption list show empty
    // headers.
    emit headerDataChanged(Qt::Horizontal, 0, SLoopRow::kColumns - 1);
}

// Columns 0 and 1 compare by numeric address, so 9 sorts before 10. The other columns compare
// their texts with QString::compare, which is case-sensitive. For descending order the comparator
// is flipped rather than the result reversed, and stable_sort keeps equal rows in their previous
// order in both directions. An out-of-range column is ignored and the sort indicator is left as it
// was.
void TLoopListModel::SortRows(int column, bool descending)
{
    if (column < 0 || column >= SLoopRow::kColumns)
        return;
    emit layoutAboutToBeChanged();
    auto compare = [column](const SLoopRow &a, const SLoopRow &b) {
        if (column <= 1)
            return a.address < b.address ? -1 : (a.address > b.address ? 1 : 0);
        return a.cells[static_cast<size_t>(column)].compare(b.cells[static_cast<size_t>(column)]);
    };
    std::stable_sort(FRows.begin(), FRows.end(), [&](const SLoopRow &a, const SLoopRow &b) {
        const int c = compare(a, b);
        return descending ? c > 0 : c < 0;
    });
    emit layoutChanged();
    SetSortIndicator(column, descending);
}

void TLoopListModel::SetSortIndicator(int column, bool descending)
{
    // Records the column and direction, then redraws all headers so headerData moves the sort
    // icon.
    FSortColumn = column;
    FSortDescending = descending;
    emit headerDataChanged(Qt::Horizontal, 0, SLoopRow::kColumns - 1);
}

int TLoopListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TLoopListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : SLoopRow::kColumns;
}

QVariant TLoopListModel::data(const QModelIndex &index, int role) const
{
    // Each role is served from the stored row, and rows past the end give an empty value.
    if (!index.isValid() || index.row() >= static_cast<int>(FRows.size()))
        return {};
    const SLoopRow &row = FRows[static_cast<size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The category and the base show as icons; their texts serve sorting and printing.
        if (column == 3 || column == 7)
            return {};
        return row.cells[static_cast<size_t>(column)];
    case Qt::ToolTipRole:
        // Tooltips carry the category and the base word, since those two columns show only icons.
        if (column == 3)
            return row.cells[3];
        if (column == 7)
            return BaseWord(row.cells[7].toInt());
        return {};
    case Qt::DecorationRole: {
        const int icon = column == 3 ? row.categoryIcon : (column == 7 ? row.baseIcon : -1);
        if (icon < 0)
            return {};
        return TguiShared::Instance().img20x20.Icon(icon);
    }
    case Qt::TextAlignmentRole:
        if (column == 1 || column == 3 || column == 7)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (row.grey)
            return QColor(Qt::gray);
        return {};
    case Qt::FontRole:
        if (row.italic) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    // The address rides with every cell, whatever the sort order.
    case Qt::UserRole: return row.address;
    default: return {};
    }
}

QVariant TLoopListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal sections in range are served here; anything else goes to the base class. The
    // sorted column shows image 57 when descending and 58 otherwise.
    if (orientation != Qt::Horizontal || section < 0 || section >= SLoopRow::kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return section < FCaptions.size() ? FCaptions[section] : QString();
    if (role == Qt::DecorationRole && section == FSortColumn)
        return TguiShared::Instance().img20x20.Icon(FSortDescending ? 57 : 58);
    return {};
}

// Rebuilds every grid cell from the loop. The grid has capacity divided by kColumns rows, rounded
// up, so a capacity of 250 with kColumns of 8 gives 32 rows and 256 cells. The last 6 cells lie
// past capacity and keep only their address. Cell i always has address i + 1.
void TLoopGridModel::Load(const TZRPanel &panel, const TZRLogicLoop &loop, int phisicalLoopAbsIdx, bool pollerRunning)
{
    int relative = -1;
    // relative is an out parameter that receives the index each device's owning physical loop is
    // compared with below.
    panel.GetRawLogicLoop(phisicalLoopAbsIdx, relative);
    const TZRPanelOut *nacOutput = FirstPanelOutput(panel);
    const int capacity = loop.MAX_DEVICES_NUM();
    const int rows = (capacity + kColumns - 1) / kColumns;
    std::vector<SLoopCell> cells(static_cast<size_t>(rows * kColumns));
    {
        // The poller writes the real-time states and the enablings under the model's lock.
        std::unique_lock<std::mutex> lock(panel.ModelMutex(), std::defer_lock);
        // BuildLoopRows locks in every case, but here the lock is taken only while the poller, the
        // writer named above, is running.
        if (pollerRunning)
            lock.lock();
        for (int slot = 0; slot < rows * kColumns; ++slot) {
            SLoopCell &cell = cells[static_cast<size_t>(slot)];
            cell.address = slot + 1;
            if (slot >= capacity)
                continue;
            const TZRLoopDevice *device = loop.Device(slot);
            if (!device) {
                cell.kind = SLoopCell::Empty;
                continue;
            }
            // A device of this logic loop that sits on another physical loop becomes an OtherLoop
            // cell holding that loop's absolute index, or 0 when the owner is negative.
            const int owner = loop.PhisicalLoopOfDevice(device);
            if (owner != relative) {
                cell.kind = SLoopCell::OtherLoop;
                cell.otherLoop = owner >= 0 ? panel.GetAbsolutePhisicalLoopIndex(loop.Idx(), owner) : 0;
                continue;
            }
            cell.kind = SLoopCell::Device;
            cell.type = device->DeviceType();
            cell.subtype = device->Subtype();
            cell.model = TZRLoopDevice::GetDeviceTypeString(cell.type);
            cell.name = device->name();
            const halvec::S_RTStsSet_Type status = device->RtStatus().Status();
            // Status colours apply only while polling; otherwise every device cell is white.
            cell.background = pollerRunning ? RealTimeStatusColour(status) : QColor(Qt::white);
            // disabledMarker holds a 32x32 image index. It is 1 for a disabled device, or for a
            // NAC device whose panel output is disabled, and 49 for a device that is enabled but
            // not fully.
            if (device->SetAsNacFire()) {
                if (nacOutput && !nacOutput->Enabled())
                    cell.disabledMarker = 1;
            } else if (!device->fullyEnabled()) {
                cell.disabledMarker = device->enabled() ? 49 : 1;
            }
            cell.dirtLevel = DirtPercent(*device);
            cell.isolatorOn = device->integratedIsolator() && status.Contains(E_RTSts_Type::rtsISOLATOR_ON);
            // Channel states are 0 for disabled, 1 for enabled and idle, and 2 for active. Only
            // programmable channels are added, so a box's position is not the channel number.
            if (device->DeviceFamily() == halvec::ELoopDeviceFamily_Type::dfIO_MOD) {
                for (int n = 0; n < device->MAX_INP_CHANNELS(); ++n)
                    if (const TZRInputChannel *in = device->GetInputChannel(n); in && in->IsProgrammable())
                        cell.inputs.push_back(!in->Enabled() ? 0 : (in->RtStatus().Active() ? 2 : 1));
                for (int n = 0; n < device->MAX_OUT_CHANNELS(); ++n)
                    if (const TZROutChannel *out = device->GetOutputChannel(n); out && out->IsProgrammable())
                        cell.outputs.push_back(!out->Enabled() ? 0 : (out->RtStatus().Active() ? 2 : 1));
            }
            // Channels are numbered among the programmable ones only, so programmable inputs 0 and
            // 2 appear as In.1 and In.2.
            if (dynamic_cast<const TZRInOutDevice *>(device)) {
                int n = 0;
                for (int k = 0; k < device->MAX_INP_CHANNELS(); ++k)
                    if (const TZRInputChannel *in = device->GetInputChannel(k); in && in->IsProgrammable())
                        cell.channelLines += QStringLiteral("\r\n  In.%1:%2").arg(++n).arg(in->name());
                n = 0;
                for (int k = 0; k < device->MAX_OUT_CHANNELS(); ++k)
                    if (const TZROutChannel *out = device->GetOutputChannel(k); out && out->IsProgrammable())
                        cell.channelLines += QStringLiteral("\r\n  Out.%1:%2").arg(++n).arg(out->name());
            }
        }
    }
    // A change of shape needs a reset. Otherwise a single dataChanged over the whole grid repaints
    // it and keeps the view's selection and current cell. Both paths store pollerRunning, which
    // the delegate reads.
    if (rows != FRows || capacity != FCapacity) {
        beginResetModel();
        FCells = std::move(cells);
        FRows = rows;
        FCapacity = capacity;
        FOptions.pollerRunning = pollerRunning;
        endResetModel();
        return;
    }
    FCells = std::move(cells);
    FOptions.pollerRunning = pollerRunning;
    if (FRows > 0)
        emit dataChanged(index(0, 0), index(FRows - 1, kColumns - 1));
}

void TLoopGridModel::SetOptions(const SGridOptions &options)
{
    // Replaces every option, pollerRunning included, and repaints the whole grid.
    FOptions = options;
    if (FRows > 0)
        emit dataChanged(index(0, 0), index(FRows - 1, kColumns - 1));
}

const SLoopCell *TLoopGridModel::Cell(int row, int column) const
{
    // Cells are stored row by row: with kColumns of 8, row 2 column 3 is cell 19, which has
    // address 20.
    if (row < 0 || column < 0 || column >= kColumns || row >= FRows)
        return nullptr;
    return &FCells[static_cast<size_t>(row * kColumns + column)];
}

const SLoopCell *TLoopGridModel::CellOfAddress(int address) const
{
    // Address n is cell n - 1. Addresses past capacity but inside the last row still return a
    // cell.
    if (address < 1 || address > static_cast<int>(FCells.size()))
        return nullptr;
    return &FCells[static_cast<size_t>(address - 1)];
}

int TLoopGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FRows;
}

int TLoopGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant TLoopGridModel::data(const QModelIndex &index, int role) const
{
    const SLoopCell *cell = index.isValid() ? Cell(index.row(), index.column()) : nullptr;
    if (!cell)
        return {};
    if (role == Qt::UserRole)
        return cell->address;
    // Only device cells have display text, which is the model name.
    if (role == Qt::DisplayRole && cell->kind == SLoopCell::Device)
        return cell->model;
    return {};
}

// Every cell stays enabled so the current index can land on empty and blank cells, which the
// delegate then frames.
Qt::ItemFlags TLoopGridModel::flags(const QModelIndex &index) const
{
    const SLoopCell *cell = index.isValid() ? Cell(index.row(), index.column()) : nullptr;
    // Only a device of this physical loop can be selected.
    if (cell && cell->kind == SLoopCell::Device)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}

QSize TLoopGridDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The size is fixed, and the pixel offsets in paint assume a 70 by 70 cell.
    return {70, 70};
}

void TLoopGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const TLoopGridModel *>(index.model());
    const SLoopCell *cell = model ? model->Cell(index.row(), index.column()) : nullptr;
    const QRect r = option.rect;
    // The arrow keys stop on every cell, a device or not: the current one is framed, so the user
    // sees where the keys are and where Add puts a device.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const bool current = view && view->currentIndex() == index;
    // Draws a 3-pixel highlight frame inset within the cell.
    const auto frameCell = [&]() {
        painter->setPen(QPen(option.palette.highlight().color(), 3));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(1, 1, -2, -2));
    };
    // A blank cell, or one the model cannot give, draws nothing except the frame when it is
    // current.
    if (!cell || cell->kind == SLoopCell::Blank) {
        if (current) {
            painter->save();
            frameCell();
            painter->restore();
        }
        return;
    }
    const SGridOptions &options = model->Options();
    const TguiShared &shared = TguiShared::Instance();
    painter->save();
    // Clipping keeps images and text inside the cell.
    painter->setClipRect(r);
    QFont font = option.font;
    if (cell->kind == SLoopCell::OtherLoop) {
        // Another run of the same logic loop holds this address.
        const QColor light(0xD3, 0xD3, 0xD3);
        painter->setPen(light);
        painter->setBrush(QBrush(light, Qt::DiagCrossPattern));
        painter->drawRoundedRect(r.adjusted(1, 1, -2, -2), 6, 6);
        QFont big = font;
        big.setBold(true);
        big.setPointSize(20);
        painter->setFont(big);
        painter->setPen(QColor(Qt::darkGray));
        painter->drawText(r, Qt::AlignCenter, QStringLiteral("L") + QString::number(cell->otherLoop));
        if (current)
            frameCell();
        painter->restore();
        return;
    }
    // Layers are drawn back to front: background, frame, device picture, disabled marker, model
    // name, dirt bar, channel boxes and isolator icon, with the address drawn last.
    if (cell->kind == SLoopCell::Device) {
        painter->fillRect(r, cell->background);
        if (current || (option.state & QStyle::State_Selected))
            frameCell();
        if (options.showPicture)
            shared.imgDev48x48.Draw(*painter, r.left(), r.top(),
                                    shared.Get48x48DeviceImageIdx(cell->type, cell->subtype));
        if (cell->disabledMarker >= 0)
            shared.img32x32.Draw(*painter, r.left() + 8, r.top() + 8, cell->disabledMarker);
        painter->setPen(Qt::black);
        // Small enough that the longest model names fit the 70-pixel cell.
        QFont small = font;
        // The font is two points smaller with a floor of 6, so 9 gives 7 and 7 gives 6.
        small.setPointSizeF(std::max(6.0, font.pointSizeF() - 2.0));
        painter->setFont(small);
        painter->drawText(QPoint(r.left() + 2, r.bottom() - 3), cell->model);
        painter->setFont(font);
        // The bar runs down the right edge starting 20 pixels below the top. In a 70-pixel cell
        // the fill reaches 43 pixels at 100, so 95 fills 40 pixels in red, 60 fills 25 in yellow,
        // and lower levels show grey.
        if (options.showDirt && cell->dirtLevel >= 0) {
            const int level = std::clamp(cell->dirtLevel, 0, 100);
            const QRect frame(r.right() - 6, r.top() + 20, 6, r.height() - 22);
            const int fill = (r.height() - 27) * level / 100;
            const QColor colour = level >= 90 ? QColor(Qt::red) : (level >= 50 ? QColor(Qt::yellow) : QColor(Qt::gray));
            painter->fillRect(QRect(frame.left(), frame.bottom() - fill, frame.width(), fill), colour);
            painter->setPen(Qt::black);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(frame);
        }
        // Each box is 12 by 6 pixels, spaced 15 apart, and states 0, 1 and 2 fill grey, white and
        // green. Output boxes sit at 50 pixels down and input boxes at 43.
        if (options.pollerRunning) {
            QFont tiny = font;
            tiny.setPointSize(6);
            auto boxes = [&](const std::vector<uint8_t> &states, int top, const QString &letter, QPoint letterAt) {
                for (size_t n = 0; n < states.size(); ++n) {
                    const QRect box(r.left() + 8 + 15 * static_cast<int>(n), r.top() + top, 12, 6);
                    const QColor fill = states[n] == 0 ? QColor(0xC0, 0xC0, 0xC0)
                                                       : (states[n] == 2 ? QColor(Qt::green) : QColor(Qt::white));
                    painter->fillRect(box, fill);
                    painter->setPen(Qt::blue);
                    painter->setBrush(Qt::NoBrush);
                    painter->drawRect(box);
                }
                if (!states.empty()) {
                    painter->setFont(tiny);
                    painter->setPen(Qt::black);
                    painter->drawText(letterAt, letter);
                    painter->setFont(font);
                }
            };
            if (options.showOutputs)
                boxes(cell->outputs, 50, QStringLiteral("O"), QPoint(r.left() + 1, r.top() + 56));
            if (options.showInputs)
                boxes(cell->inputs, 43, QStringLiteral("I"), QPoint(r.left() + 2, r.top() + 49));
            if (cell->isolatorOn) {
                const QRect frame(r.left() + 49, r.top() + 20, 20, 20);
                painter->setPen(QColor(0xA9, 0xA9, 0xA9));
                painter->setBrush(Qt::NoBrush);
                painter->drawRoundedRect(frame, 4, 4);
                // This is the same 20x20 image the list shows for base code 2.
                shared.img20x20.Draw(*painter, frame.left(), frame.top(), 52);
            }
        }
        painter->setPen(Qt::black);
    } else {
        // An Empty cell is white, with its address in the palette's disabled text colour.
        painter->fillRect(r, Qt::white);
        if (current)
            frameCell();
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
    }
    QFont bold = font;
    bold.setBold(true);
    painter->setFont(bold);
    // The bold address goes at the top right of Device and Empty cells; OtherLoop cells returned
    // earlier.
    painter->drawText(r.adjusted(0, 3, -4, 0), Qt::AlignRight | Qt::AlignTop, QString::number(cell->address));
    painter->restore();
}

} // namespace zrc
