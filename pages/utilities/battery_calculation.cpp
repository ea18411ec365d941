/*
 * Sizes the standby battery of a panel and shows the result as a coded three-column grid.
 * battery::Compute walks the panel, its communicators, gateway, repeaters, MFIs, every loop and
 * the auxiliary load. It adds up standby and alarm current and emits rows of coded cells. In each
 * cell the first three characters set font, background and text colour, and "^" or "_" plus a
 * character can add a device or base picture. TBatteryCellDelegate draws these codes, and
 * ShownText strips them for display and CSV. TFrameBatteryCalculation builds the widgets and
 * forwards every page call to a manager, created only for some panel types. The manager reads and
 * writes the panel, recomputes on each change and edits the auxiliary loads in place.
 */
#include "pages/utilities/battery_calculation.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/spin_edit.h"
#include "ui/widget_utils.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/utilities/utility_common.h"

#include "family/devices/zr_loop_device.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/model/phisical_loop.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zrc {

using namespace halvec;

namespace battery {

namespace {

// Appends " mA" to the current formatted with FormatFloatText and the "##0.00" pattern.
QString mA(double value)
{
    return FormatFloatText(value, QStringLiteral("##0.00")) + QStringLiteral(" mA");
}

// A device counts toward the load when it is present, enabled or not, and not powered by its own
// supply.
bool Counts(Epresence_Type presence, bool ownSupply)
{
    return (presence == Epresence_Type::prtPRESENT_NOT_ENABLED || presence == Epresence_Type::prtPRESENT_AND_ENABLED) &&
           !ownSupply;
}

} // namespace

// With a factor F, 72 hours, 100 mA standby, 30 alarm minutes and 500 mA alarm give (7200 + 0.5 ×
// 500 / F) / 1000 × F. That is 7.2 × F + 0.25 Ah, so the factor scales the standby share but
// cancels on the alarm share.
double NeededAh(int hours, int minutes, double standBy_mA, double alarm_mA)
{
    return ((hours * standBy_mA) + (minutes / 60.0 * alarm_mA / kBatteryFactor)) / 1000.0 * kBatteryFactor;
}

// Strips the style code. "NWBLoop" shows "Loop", and a picture cell such as "BWN^!..." skips 5
// characters. A cell of 3 characters or fewer shows nothing, and "BmB " shows a single space.
QString ShownText(const QString &cell)
{
    if (cell.size() <= 3)
        return {};
    const bool picture = cell.size() >= 5 && (cell[3] == QLatin1Char('^') || cell[3] == QLatin1Char('_'));
    return cell.mid(picture ? 5 : 3);
}

// S and A start at the panel's own currents, and item() adds each counted load to both while
// appending its row. Row 0 is the header that the delegate centres.
SResult Compute(const TZRPanel &panel, const SInput &input)
{
    SResult r;
    double S = panel.StbyCurrent_mA();
    double A = panel.AlarmCurrent_mA();
    const auto row = [&r](const QString &a, const QString &b, const QString &c) { r.rows.append({a, b, c}); };
    const auto item = [&](const QString &text, double s, double a) {
        row(QStringLiteral("NWB") + text, QStringLiteral("NWB") + mA(s), QStringLiteral("NWB") + mA(a));
        S += s;
        A += a;
    };
    row(QStringLiteral("BgB "), QStringLiteral("BgB") + CaricaStringa("Normal Loads") + QStringLiteral(" @24V"),
        QStringLiteral("BgB") + CaricaStringa("Alarm Loads") + QStringLiteral(" @24V"));
    row(QStringLiteral("BmB") + CaricaStringa("Control Equipments"), QStringLiteral("BmB "), QStringLiteral("BmB "));
    row(QStringLiteral("NWB") + PanelTypeToText(panel.PanelType()), QStringLiteral("NWB") + mA(panel.StbyCurrent_mA()),
        QStringLiteral("NWB") + mA(panel.AlarmCurrent_mA()));
    // The IP and PSTN communicators are each added once, and only when present and drawing from
    // the panel.
    if (const TZR640IP *ip = panel.CommunicatorIP(); ip && Counts(ip->Presence, ip->HasOwnPwrSupply()))
        item(QStringLiteral("IP"), ip->StbyCurrent_mA(), ip->AlarmCurrent_mA());
    if (const TZR640Pstn *pstn = panel.CommunicatorPSTN(); pstn && Counts(pstn->Presence, pstn->HasOwnPwrSupply()))
        item(QStringLiteral("PSTN"), pstn->StbyCurrent_mA(), pstn->AlarmCurrent_mA());
    // The gateway counts whenever present, with the same current in standby and alarm; it is not
    // checked for its own supply.
    if (panel.GatewayPresent() == Epresence_Type::prtPRESENT_NOT_ENABLED ||
        panel.GatewayPresent() == Epresence_Type::prtPRESENT_AND_ENABLED)
        item(CaricaStringa("Velmaro Uplink"), kGateway_mA, kGateway_mA);
    for (int i = 0; i < panel.Num_Repeaters(); ++i)
        if (const TZRNetwork_485_Device *d = panel.Repeaters(i); d && Counts(d->Presence, d->HasOwnPwrSupply()))
            item(CaricaStringa("Repeater") + QLatin1Char(' ') + QString::number(i + 1), d->StbyCurrent_mA(),
                 d->AlarmCurrent_mA());
    for (int i = 0; i < panel.Num_Mfis(); ++i)
        if (const TZRNetwork_485_Device *d = panel.Mfis(i); d && Counts(d->Presence, d->HasOwnPwrSupply()))
            item(CaricaStringa("MFI") + QLatin1Char(' ') + QString::number(i + 1), d->StbyCurrent_mA(),
                 d->AlarmCurrent_mA());

    // Loop numbers start at 1. A loop that is missing, or has neither devices nor remote LEDs,
    // adds no rows.
    for (int loopNumber = 1; loopNumber <= panel.TOTAL_PHISICAL_LOOPS_NUM(); ++loopNumber) {
        const TPhisicalLoop *loop = panel.GetRawAbsolutePhisicalLoop2(loopNumber);
        if (!loop || (loop->PhisLoopDevices().empty() && loop->RemoteLedsNumber == 0))
            continue;
        // p is the loop's share of devices in alarm, in percent. Each device draws standby current
        // for the rest.
        const double p = loop->AlarmPercentage;
        row(QStringLiteral("BmB") + CaricaStringa("Loop") + QLatin1Char(' ') + QString::number(loopNumber),
            QStringLiteral("BmB "), QStringLiteral("BmB") + QString::number(loop->AlarmPercentage) + QLatin1Char('%'));
        int ledDevices = 0;
        if (!loop->PhisLoopDevices().empty()) {
            row(QStringLiteral("BWN") + CaricaStringa("Devices"), QStringLiteral("BWN "), QStringLiteral("BWN "));
            // One row per device type present. The type number t travels in the cell as the
            // character t + 32, and the delegate subtracts 32 to pick the picture.
            for (int t = 0; t < static_cast<int>(kLoopDeviceTypeCount); ++t) {
                int count = 0;
                double Ts = 0;
                double Ta = 0;
                for (const TLoopDevice *raw : loop->PhisLoopDevices()) {
                    const auto *device = dynamic_cast<const TZRLoopDevice *>(raw);
                    if (!device || static_cast<int>(device->DeviceType()) != t)
                        continue;
                    ++count;
                    // A device's own LED current is taken out of its alarm current here. Its LEDs
                    // are counted in ledDevices and charged once below as the share supposed lit.
                    double alarm = device->AlarmCurrent_mA();
                    if (device->hasALed()) {
                        alarm -= kDeviceLed_mA;
                        ++ledDevices;
                    }
                    Ts += device->StbyCurrent_mA();
                    // For p = 10, a device with 0.1 mA standby and 5 mA alarm adds 0.1 × 0.9 + 5 ×
                    // 0.1 = 0.59 mA before the loop factor.
                    Ta += device->StbyCurrent_mA() * (100.0 - p) / 100.0 + alarm * p / 100.0;
                }
                Ts *= kLoopFactor;
                Ta *= kLoopFactor;
                // The factor is applied before this test, so a type with no devices only skips its
                // row.
                if (count == 0)
                    continue;
                item(QStringLiteral("^") + QChar(t + 32) + QString::number(count) + QStringLiteral(" x ") +
                         TZRLoopDevice::GetDeviceTypeString(static_cast<ELoopDevice_Type>(t)),
                     Ts, Ta);
            }
        }
        row(QStringLiteral("BWN") + CaricaStringa("Functional Bases"), QStringLiteral("BWN "), QStringLiteral("BWN "));
        // Base types 2 to 4 only. A device counts when it needs a base, its base type is b and it
        // has a base object.
        for (int b = 2; b <= 4; ++b) {
            int count = 0;
            double Ts = 0;
            double Ta = 0;
            for (const TLoopDevice *raw : loop->PhisLoopDevices()) {
                const auto *device = dynamic_cast<const TZRLoopDevice *>(raw);
                if (!device || !device->needsAbase() || static_cast<int>(device->BaseType()) != b || !device->RawBase())
                    continue;
                ++count;
                const TLoopDeviceBase *base = device->RawBase();
                Ts += base->StbyCurrent_mA();
                Ta += base->StbyCurrent_mA() * (100.0 - p) / 100.0 + base->AlarmCurrent_mA() * p / 100.0;
            }
            if (count == 0)
                continue;
            item(QStringLiteral("_") + QChar(b + 32) + QString::number(count) + QStringLiteral(" x ") +
                     LoopDeviceBaseTypeToText(b),
                 Ts * kLoopFactor, Ta * kLoopFactor);
        }
        if (loop->RemoteLedsNumber > 0) {
            const int n = loop->RemoteLedsNumber;
            row(QStringLiteral("BWN") + CaricaStringa("Remote Leds"), QStringLiteral("BWN "), QStringLiteral("BWN "));
            // Remote LEDs add nothing in standby. In alarm 4 LEDs of 10 mA at p = 25 give 10 mA,
            // then times the loop factor.
            item(QString::number(n) + QStringLiteral(" x ") + CaricaStringa("Remote Leds"), 0,
                 n * loop->RemoteLedCurrent_mA * p / 100.0 * kLoopFactor);
        }
        if (ledDevices > 0) {
            row(QStringLiteral("BWN") + CaricaStringa("Device Leds Supposed ON"), QStringLiteral("BWN "),
                QStringLiteral("BWN "));
            // Rounded up, with a little room for the binary form of 0.1 and the percentage.
            const int lit = static_cast<int>(std::ceil(ledDevices * kLitLedShare * p / 100.0 - 1e-9));
            item(QString::number(lit) + QStringLiteral(" x ") + CaricaStringa("Device Leds"), 0,
                 lit * kDeviceLed_mA * kLoopFactor);
        }
    }

    row(QStringLiteral("BmB") + CaricaStringa("Other") + QLatin1Char(' ') + CaricaStringa("Load") +
            QStringLiteral(" (SC, AUX)"),
        QStringLiteral("BmB "), QStringLiteral("BmB "));
    // The index of the next row, the editable auxiliary-load row, which the manager later puts its
    // editor on.
    r.auxLoadRow = static_cast<int>(r.rows.size());
    row(QStringLiteral("NWB "), QStringLiteral("NIB") + mA(panel.AuxStbyLoad_mA()),
        QStringLiteral("NIB") + mA(panel.AuxAlarmLoad_mA()));
    // The auxiliary loads join the totals after the loops, so the Totals row includes them.
    S += panel.AuxStbyLoad_mA();
    A += panel.AuxAlarmLoad_mA();
    row(QStringLiteral("BgB") + CaricaStringa("Totals"), QStringLiteral("BgB") + mA(S), QStringLiteral("BgB") + mA(A));
    row(QStringLiteral("NWB "), QStringLiteral("NWB "), QStringLiteral("NWB "));

    r.standBy_mA = S;
    r.alarm_mA = A;
    r.standByHours = input.standByHours;
    r.batteryAh = input.batteryAh;
    // Locked hours: counting down from kMaxStandByHours, the first hour count whose need the
    // chosen battery covers is kept. Hours also stop at 0, or at the first count whose need falls
    // under 2 Ah.
    if (input.lockStandByHours) {
        r.standByHours = kMaxStandByHours;
        r.needAh = NeededAh(r.standByHours, input.alarmMinutes, S, A);
        while (r.batteryAh < r.needAh && r.standByHours > 0) {
            --r.standByHours;
            r.needAh = NeededAh(r.standByHours, input.alarmMinutes, S, A);
            if (r.needAh < 2.0)
                break;
        }
    } else {
        r.needAh = NeededAh(r.standByHours, input.alarmMinutes, S, A);
        // Locked battery: the next whole Ah above the need, clamped to 0 to kMaxBatteryAh. A need
        // of 7.45 Ah gives 8.
        r.batteryAh = std::clamp(static_cast<int>(std::floor(r.needAh)) + 1, 0, kMaxBatteryAh);
    }
    // Green with black text when the battery exceeds the need, otherwise red with yellow text. An
    // exact match counts as not met.
    const QString met = r.batteryAh > r.needAh ? QStringLiteral("BLB") : QStringLiteral("BRY");
    row(met + CaricaStringa("Battery Needed") + QLatin1Char(':'), met + QLatin1Char(' '),
        met + FormatFloatText(r.needAh, QStringLiteral("##0.00")) + QStringLiteral(" Ah"));

    const auto *psu = dynamic_cast<const TZRPsu *>(panel.RawPowerSupply());
    // spare is what the supply can deliver over the standby load, and 0 without a recognised
    // supply.
    const double spare = psu ? psu->MaxOutputCurrent_mA() - S : 0.0;
    // Green only when the need in mAh divided by 24 is less than the spare current.
    const QString recharge = psu && r.needAh * 1000.0 / 24.0 < spare ? QStringLiteral("BLB") : QStringLiteral("BRY");
    // A supply that has nothing to spare over the stand-by load never recharges the battery.
    const QString time = spare > 0 ? FormatFloatText(r.needAh * 1000.0 / spare, QStringLiteral("##0.00")) +
                                         QStringLiteral(" h")
                                   : CaricaStringa("Warning") + QStringLiteral("! ") +
                                         CaricaStringa("Impossible to recharge the battery");
    row(recharge + CaricaStringa("Battery Recharge Time") + QLatin1Char(':'),
        recharge + (psu ? PanelPsuTypeToText(psu->PsuType()) : QStringLiteral(" ")), recharge + time);
    return r;
}

} // namespace battery

namespace {

// Maps a style character to a colour. background matters only for the fallback: an unknown code
// paints a white background and black text.
QColor StyleColour(QChar c, bool background)
{
    switch (c.unicode()) {
    case 'A': return QColor(0x00, 0xFF, 0xFF);
    case 'F': return QColor(0xFF, 0x00, 0xFF);
    case 'G':
    case 'X': return QColor(0x80, 0x80, 0x80);
    case 'I': return QColor(0xD7, 0xE4, 0xF2);
    case 'L': return QColor(0x00, 0xFF, 0x00);
    case 'M': return QColor(0x80, 0x00, 0x00);
    case 'N': return QColor(0x00, 0x00, 0x80);
    case 'O': return QColor(0x80, 0x80, 0x00);
    case 'P': return QColor(0x80, 0x00, 0x80);
    case 'R': return QColor(0xFF, 0x00, 0x00);
    case 'S':
    case 'g': return QColor(0xC0, 0xC0, 0xC0);
    case 'T': return QColor(0x00, 0x80, 0x80);
    case 'V': return QColor(0x00, 0x80, 0x00);
    case 'Y': return QColor(0xFF, 0xFF, 0x00);
    case 'b': return QColor(0x00, 0x00, 0xFF);
    case 'm': return QColor(0xC0, 0xDC, 0xC0);
    case 'B': return background ? QColor(Qt::black) : QColor(Qt::black);
    case 'W': return background ? QColor(Qt::white) : QColor(Qt::white);
    default: return background ? QColor(Qt::white) : QColor(Qt::black);
    }
}

// Draws the cells of the battery grid by their style codes.
class TBatteryCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString cell = index.data(TFrameBatteryCalculation::kCodedTextRole).toString();
        const QRect rect = option.rect;
        painter->save();
        // A cell too short to hold a style code is drawn plain, black on white.
        if (cell.size() < 4) {
            painter->fillRect(rect, Qt::white);
            painter->setPen(Qt::black);
            painter->drawText(rect.adjusted(43, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, cell);
            painter->restore();
            return;
        }
        painter->fillRect(rect, StyleColour(cell[1], true));
        QFont font = option.font;
        font.setBold(cell[0] == QLatin1Char('B'));
        font.setItalic(cell[0] == QLatin1Char('I'));
        font.setUnderline(cell[0] == QLatin1Char('U'));
        painter->setFont(font);
        painter->setPen(StyleColour(cell[2], false));
        // For "^" the next character selects a device picture, for "_" a base picture. The picture
        // is scaled to at most 40 pixels wide inside the 43-pixel left margin.
        if (cell.size() >= 5 && (cell[3] == QLatin1Char('^') || cell[3] == QLatin1Char('_'))) {
            const int code = cell[4].unicode() - 32;
            const TguiShared &shared = TguiShared::Instance();
            const QPixmap picture =
                cell[3] == QLatin1Char('^')
                    ? shared.img250x250.Pixmap(
                          shared.Get250x250DeviceImageIdx(static_cast<ELoopDevice_Type>(code), ELoopDeviceSub_Type::dstNONE))
                    : shared.img170x90.Pixmap(shared.Get170x90BaseImageIdx(static_cast<ELoopDeviceBase_Type>(code)));
            if (!picture.isNull()) {
                const QSize size = picture.size().scaled(40, rect.height() - 2, Qt::KeepAspectRatio);
                painter->drawPixmap(QRect(rect.left() + 1, rect.top() + 1, size.width(), size.height()), picture);
            }
        }
        const QString text = battery::ShownText(cell);
        // Column 0 is left-aligned after the picture margin. The header row's other cells are
        // centred, and all other values are right-aligned.
        if (index.column() == 0)
            painter->drawText(rect.adjusted(43, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        else if (index.row() == 0)
            painter->drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignCenter, text);
        else
            painter->drawText(rect.adjusted(4, 0, -43, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        painter->restore();
    }
};

// Builds a spin box with range 0 to max, the starting value and centred text.
QSpinBox *Spin(QWidget *parent, const char *name, int max, int value)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, max);
    spin->setValue(value);
    spin->setAlignment(Qt::AlignCenter);
    // The values change through the arrows only.
    if (auto *edit = spin->findChild<QLineEdit *>())
        edit->setReadOnly(true);
    return spin;
}

QLabel *Label(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TFrameBatteryCalculation::TFrameBatteryCalculation(QWidget *parent) : TFramePageSimple(parent)
{
    setObjectName(QStringLiteral("FrameBatteryCalculation"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    // Toolbar with the single button that saves the grid as CSV.
    FtbBatteryActions = new QToolBar(Body());
    FtbBatteryActions->setObjectName(QStringLiteral("tbBatteryActions"));
    FtbBatteryActions->setIconSize(QSize(32, 32));
    FtbtnPrintBatteryCalc = new QToolButton(FtbBatteryActions);
    FtbtnPrintBatteryCalc->setObjectName(QStringLiteral("tbtnPrintBatteryCalc"));
    FtbtnPrintBatteryCalc->setIcon(TguiShared::Instance().img32x32.Icon(18));
    FtbBatteryActions->addWidget(FtbtnPrintBatteryCalc);
    layout->addWidget(FtbBatteryActions);

    auto *top = new QHBoxLayout();
    FgbParameters = new QGroupBox(Body());
    FgbParameters->setObjectName(QStringLiteral("gbParameters"));
    auto *params = new QGridLayout(FgbParameters);
    FlblStbyHours = Label(FgbParameters, "lblStbyHours");
    FlblAlarmMinutes = Label(FgbParameters, "lblAlarmMinutes");
    FlblBatteryType = Label(FgbParameters, "lblBatteryType");
    FlblAh = Label(FgbParameters, "lblAh");
    // Starting values until DataToForm loads the panel's own.
    FseStandByHours = Spin(FgbParameters, "seStandByHours", battery::kMaxStandByHours, 72);
    FseAlarmMinutes = Spin(FgbParameters, "seAlarmMinutes", battery::kMaxAlarmMinutes, 30);
    FseBatteryType = Spin(FgbParameters, "seBatteryType", battery::kMaxBatteryAh, 23);
    params->addWidget(FlblStbyHours, 0, 0);
    params->addWidget(FseStandByHours, 0, 1);
    params->addWidget(FlblAlarmMinutes, 1, 0);
    params->addWidget(FseAlarmMinutes, 1, 1);
    params->addWidget(FlblBatteryType, 2, 0);
    params->addWidget(FseBatteryType, 2, 1);
    params->addWidget(FlblAh, 2, 2);
    top->addWidget(FgbParameters);
    FgbConstraints = new QGroupBox(Body());
    FgbConstraints->setObjectName(QStringLiteral("gbConstraints"));
    auto *constraints = new QVBoxLayout(FgbConstraints);
    FrdbLockStbyHours = new QRadioButton(FgbConstraints);
    FrdbLockStbyHours->setObjectName(QStringLiteral("rdbLockStbyHours"));
    FrdbLockBatteryType = new QRadioButton(FgbConstraints);
    FrdbLockBatteryType->setObjectName(QStringLiteral("rdbLockBatteryType"));
    // Battery type is locked by default, so the battery is sized from the hours.
    FrdbLockBatteryType->setChecked(true);
    constraints->addWidget(FrdbLockStbyHours);
    constraints->addWidget(FrdbLockBatteryType);
    constraints->addStretch(1);
    top->addWidget(FgbConstraints);
    FgbPowerSupply = new QGroupBox(Body());
    FgbPowerSupply->setObjectName(QStringLiteral("gbPowerSupply"));
    top->addWidget(FgbPowerSupply);
    top->addStretch(1);
    layout->addLayout(top);

    FgbBatterySizing = new QGroupBox(Body());
    FgbBatterySizing->setObjectName(QStringLiteral("gbBatterySizing"));
    auto *sizing = new QVBoxLayout(FgbBatterySizing);
    FsgBattery = new QTableWidget(FgbBatterySizing);
    FsgBattery->setObjectName(QStringLiteral("sgBattery"));
    FsgBattery->setColumnCount(3);
    FsgBattery->horizontalHeader()->setVisible(false);
    FsgBattery->verticalHeader()->setVisible(false);
    FsgBattery->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FsgBattery->setSelectionMode(QAbstractItemView::NoSelection);
    // The delegate paints from kCodedTextRole, while the items' display text is already stripped
    // of codes.
    FsgBattery->setItemDelegate(new TBatteryCellDelegate(FsgBattery));
    FsgBattery->setColumnWidth(1, 170);
    FsgBattery->setColumnWidth(2, 170);
    sizing->addWidget(FsgBattery);
    // Child of the grid's viewport, so visualRect coordinates place it over a cell. It accepts up
    // to 4 digits, and it stays hidden until OpenLoadEditor shows it.
    FeAddLoadInput = new QLineEdit(FsgBattery->viewport());
    FeAddLoadInput->setObjectName(QStringLiteral("eAddLoadInput"));
    FeAddLoadInput->setMaxLength(4);
    FeAddLoadInput->setAlignment(Qt::AlignCenter);
    FeAddLoadInput->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")),
                                                                 FeAddLoadInput));
    FeAddLoadInput->setVisible(false);
    layout->addWidget(FgbBatterySizing, 1);
}

TFrameBatteryCalculation::~TFrameBatteryCalculation() = default;

// Rows are rebuilt from scratch. Missing cells become empty strings, so every row has 3 items.
void TFrameBatteryCalculation::SetRows(const QList<QStringList> &rows)
{
    FsgBattery->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        bool picture = false;
        for (int c = 0; c < 3; ++c) {
            const QString cell = c < rows[r].size() ? rows[r][c] : QString();
            auto *item = new QTableWidgetItem(battery::ShownText(cell));
            item->setData(kCodedTextRole, cell);
            FsgBattery->setItem(r, c, item);
            picture = picture || (cell.size() >= 5 && (cell[3] == QLatin1Char('^') || cell[3] == QLatin1Char('_')));
        }
        // Rows holding a device or base picture are 40 pixels high, others 22.
        FsgBattery->setRowHeight(r, picture ? 40 : 22);
    }
}

void TFrameBatteryCalculation::resizeEvent(QResizeEvent *event)
{
    TFramePageSimple::resizeEvent(event);
    if (FTheManager)
        FTheManager->Resize();
}

void TFrameBatteryCalculation::LinkPanel(TZRPanel *PnlTolink)
{
    TFramePageSimple::LinkPanel(PnlTolink);
    // The manager is created once, only for the three listed panel types. With any other panel
    // every override below does nothing.
    if (!FTheManager && PnlTolink &&
        (PnlTolink->PanelType() == Epanel_Type::ptZR652 || PnlTolink->PanelType() == Epanel_Type::ptZR674 ||
         PnlTolink->PanelType() == Epanel_Type::ptZR687)) {
        FTheManager = std::make_unique<TFrameBatteryCalculationManagerZR652>(this);
        FTheManager->AttachHandlers();
    }
}

void TFrameBatteryCalculation::CaricaLingua()
{
    if (FTheManager)
        FTheManager->CaricaLingua();
}

void TFrameBatteryCalculation::DataToForm()
{
    if (FTheManager)
        FTheManager->DataToForm();
}

void TFrameBatteryCalculation::FormToData()
{
    if (FTheManager)
        FTheManager->FormToData();
}

void TFrameBatteryCalculation::ComputeVisibility()
{
    if (FTheManager)
        FTheManager->ComputeVisibility();
}

// ---------------------------------------------------------------------------------------------

TFrameBatteryCalculationManagerZR652::TFrameBatteryCalculationManagerZR652(TFrameBatteryCalculation *frame)
    : TGuiManager<TFrameBatteryCalculation>(frame, "TFrameBatteryCalculationManagerZR652")
{
}

TFrameBatteryCalculationManagerZR652::~TFrameBatteryCalculationManagerZR652()
{
    // Detaching the connections makes sure no grid or edit signal reaches a destroyed manager.
    DetachHandlers();
}

void TFrameBatteryCalculationManagerZR652::AttachHandlers()
{
    TFrameBatteryCalculation *f = TheGui();
    // Each handler is wrapped by GuardedHandler with the manager's name.
    const auto guarded = [](auto action) { return GuardedHandler(QStringLiteral("TFrameBatteryCalculationManagerZR652"), action); };
    FConnections << QObject::connect(f->tbtnPrintBatteryCalc(), &QToolButton::clicked, f, guarded([this] { SaveAsCsv(); }));
    FConnections << QObject::connect(f->eAddLoadInput(), &QLineEdit::editingFinished, f,
                                     guarded([this] { LoadEditorExit(); }));
    // A double click opens the load editor only on the auxiliary row's value columns.
    FConnections << QObject::connect(f->sgBattery(), &QTableWidget::cellDoubleClicked, f,
                                     guarded([this](int, int) { OpenLoadEditor(); }));
    for (QSpinBox *spin : {f->seBatteryType(), f->seStandByHours(), f->seAlarmMinutes()})
        FConnections << QObject::connect(spin, &QSpinBox::valueChanged, f, guarded([this](int) { ParameterChanged(); }));
    for (QRadioButton *radio : {f->rdbLockStbyHours(), f->rdbLockBatteryType()})
        FConnections << QObject::connect(radio, &QRadioButton::clicked, f, guarded([this] { ParameterChanged(); }));
}

void TFrameBatteryCalculationManagerZR652::DetachHandlers()
{
    for (const QMetaObject::Connection &c : FConnections)
        QObject::disconnect(c);
    FConnections.clear();
}

void TFrameBatteryCalculationManagerZR652::CaricaLingua()
{
    TFrameBatteryCalculation *f = TheGui();
    f->tbtnPrintBatteryCalc()->setToolTip(BalloonHintText(
        CaricaStringa("Print to file"), CaricaStringa("Print battery calculation to file"), img16::kHintInfo));
    f->SetTitle(CaricaStringa("Battery Calculation"));
    f->gbParameters()->setTitle(CaricaStringa("Parameters"));
    f->gbConstraints()->setTitle(CaricaStringa("Constraints"));
    f->gbBatterySizing()->setTitle(CaricaStringa("Battery Sizing"));
    f->gbPowerSupply()->setTitle(CaricaStringa("Power Supply"));
    f->lblStbyHours()->setText(CaricaStringa("StandBy hours"));
    f->lblAlarmMinutes()->setText(CaricaStringa("Alarm minutes"));
    f->lblBatteryType()->setText(CaricaStringa("Battery Type"));
    f->lblAh()->setText(CaricaStringa("Ah"));
    f->rdbLockStbyHours()->setText(CaricaStringa("Lock StandBy hours"));
    f->rdbLockBatteryType()->setText(CaricaStringa("Lock Battery Type"));
}

void TFrameBatteryCalculationManagerZR652::ComputeEnablings()
{
    TFrameBatteryCalculation *f = TheGui();
    // The locked quantity cannot be edited because Compute derives it.
    f->seBatteryType()->setEnabled(!f->rdbLockBatteryType()->isChecked());
    f->seStandByHours()->setEnabled(!f->rdbLockStbyHours()->isChecked());
}

void TFrameBatteryCalculationManagerZR652::ComputeVisibility()
{
    CaricaLingua();
    // The top panel and the power-supply box are always hidden for these panels.
    TheGui()->pnlTop()->setVisible(false);
    TheGui()->gbPowerSupply()->setVisible(false);
}

void TFrameBatteryCalculationManagerZR652::DataToForm()
{
    TFrameBatteryCalculation *f = TheGui();
    const TZRPanel *panel = f->linkedPanel();
    // The editor row is unknown until the grid is rebuilt below.
    FAdditionalLoadRow = -1;
    {
        // Blocked so loading the panel's values does not run ParameterChanged and mark the battery
        // size as changed.
        const QSignalBlocker a(f->seStandByHours());
        const QSignalBlocker b(f->seAlarmMinutes());
        const QSignalBlocker c(f->seBatteryType());
        // Needs a linked panel, which LinkPanel supplied when the manager was created.
        f->seStandByHours()->setValue(panel->BatteryStbyTime_H());
        f->seAlarmMinutes()->setValue(panel->BatteryAlarmTime_M());
        f->seBatteryType()->setValue(panel->BatterySize_Ah());
    }
    ComputeBatteryCalculation();
    ComputeEnablings();
}

void TFrameBatteryCalculationManagerZR652::FormToData()
{
    TFrameBatteryCalculation *f = TheGui();
    TZRPanel *panel = f->linkedPanel();
    panel->SetBatteryStbyTime_H(static_cast<uint8_t>(f->seStandByHours()->value()));
    panel->SetBatteryAlarmTime_M(static_cast<uint8_t>(f->seAlarmMinutes()->value()));
    panel->SetBatterySize_Ah(static_cast<uint8_t>(f->seBatteryType()->value()));
}

void TFrameBatteryCalculationManagerZR652::ParameterChanged()
{
    // Changes arriving while the workspace is busy are ignored, so no flag is set and nothing is
    // recomputed.
    if (WorkspaceBusy())
        return;
    TZRPanel *panel = TheGui()->linkedPanel();
    panel->SetFlagBatterySize(true);
    ComputeBatteryCalculation();
    ComputeEnablings();
}

void TFrameBatteryCalculationManagerZR652::ComputeBatteryCalculation()
{
    TFrameBatteryCalculation *f = TheGui();
    TZRPanel *panel = f->linkedPanel();
    // The spin's battery size is written to the panel before sizing, so the panel keeps the value
    // the sizing started from.
    panel->SetBatterySize_Ah(static_cast<uint8_t>(f->seBatteryType()->value()));
    battery::SInput input;
    input.lockStandByHours = f->rdbLockStbyHours()->isChecked();
    input.standByHours = f->seStandByHours()->value();
    input.alarmMinutes = f->seAlarmMinutes()->value();
    input.batteryAh = f->seBatteryType()->value();
    const battery::SResult result = battery::Compute(*panel, input);
    {
        // The sizing moves the edits; that is no change of the installer's.
        const QSignalBlocker a(f->seStandByHours());
        const QSignalBlocker b(f->seBatteryType());
        f->seStandByHours()->setValue(result.standByHours);
        f->seBatteryType()->setValue(result.batteryAh);
    }
    f->SetRows(result.rows);
    FAdditionalLoadRow = result.auxLoadRow;
    // Runs after every recompute. It reopens the editor only when the grid's current cell is still
    // on the auxiliary row's value columns.
    OpenLoadEditor();
}

void TFrameBatteryCalculationManagerZR652::OpenLoadEditor()
{
    TFrameBatteryCalculation *f = TheGui();
    QTableWidget *grid = f->sgBattery();
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    // Only columns 1 and 2 of the auxiliary row can be edited. FEditorColumn remembers which one
    // LoadEditorExit writes back.
    if (FAdditionalLoadRow >= 0 && row == FAdditionalLoadRow && (column == 1 || column == 2)) {
        const TZRPanel *panel = f->linkedPanel();
        FEditorColumn = column;
        const double value = column == 1 ? panel->AuxStbyLoad_mA() : panel->AuxAlarmLoad_mA();
        f->eAddLoadInput()->setText(QString::number(value));
        f->eAddLoadInput()->setGeometry(grid->visualRect(grid->model()->index(row, column)));
        f->eAddLoadInput()->show();
        f->eAddLoadInput()->setFocus();
        f->eAddLoadInput()->selectAll();
    } else if (grid->isVisible()) {
        grid->setFocus();
    }
}

void TFrameBatteryCalculationManagerZR652::LoadEditorExit()
{
    TFrameBatteryCalculation *f = TheGui();
    // editingFinished also comes from focus loss. This guard makes the signal that hiding the
    // focused editor causes do nothing.
    if (!f->eAddLoadInput()->isVisible() || FEditorColumn < 0)
        return;
    TZRPanel *panel = f->linkedPanel();
    bool ok = false;
    // Text that is not a number, including an empty field, stores 0.
    double value = f->eAddLoadInput()->text().toDouble(&ok);
    if (!ok)
        value = 0;
    if (FEditorColumn == 1) {
        panel->SetAuxStbyLoad_mA(value);
    } else {
        panel->SetFlagBatterySize(false);
        panel->SetAuxAlarmLoad_mA(value);
    }
    // Cleared before hide(), so the editingFinished that hiding causes meets the guard above.
    FEditorColumn = -1;
    f->eAddLoadInput()->hide();
    // Clearing the current cell keeps the recompute's OpenLoadEditor from reopening the editor at
    // once.
    f->sgBattery()->setCurrentCell(-1, -1);
    ComputeBatteryCalculation();
}

void TFrameBatteryCalculationManagerZR652::Resize()
{
    TFrameBatteryCalculation *f = TheGui();
    QTableWidget *grid = f->sgBattery();
    // Column 0 takes the width left over, but at least 200. A 600-pixel box with 170-pixel value
    // columns gives 600 − 340 − 35 = 225.
    grid->setColumnWidth(0, std::max(200, f->gbBatterySizing()->width() - grid->columnWidth(1) * 2 - 35));
    // The open editor follows its cell as the columns change width.
    if (f->eAddLoadInput()->isVisible() && FAdditionalLoadRow >= 0 && FEditorColumn > 0)
        f->eAddLoadInput()->setGeometry(grid->visualRect(grid->model()->index(FAdditionalLoadRow, FEditorColumn)));
}

// One string list per grid row, each cell the shown text without its style code; a missing item
// gives an empty cell.
QList<QStringList> TFrameBatteryCalculationManagerZR652::CsvRows() const
{
    const QTableWidget *grid = TheGui()->sgBattery();
    QList<QStringList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << battery::ShownText(
                grid->item(r, c) ? grid->item(r, c)->data(TFrameBatteryCalculation::kCodedTextRole).toString() : QString());
        rows << cells;
    }
    return rows;
}

void TFrameBatteryCalculationManagerZR652::SaveAsCsv()
{
    // The grid's rows are written through SaveGridAsCsv. The failure prefix stays untranslated
    // while the other texts go through CaricaStringa.
    SaveGridAsCsv(TheGui(), CaricaStringa("Print battery calculation to file"),
                  CaricaStringa("Exporting Battery Calculation"), CaricaStringa("Done"),
                  QStringLiteral("Battery Calculation Save failed, with message : "), [this] { return CsvRows(); });
}

} // namespace zrc
