/*
 * Builds the widgets of four option-page tabs: general, communicators, network and outputs. Each
 * Build…Tab creates a sheet with no parent, stores its controls in member fields, wires their
 * signals to the page's handlers and returns the sheet. Two local widget classes place the
 * day/night pictures and the hour labels with DayNightPictureLeft, so a picture over a bar and an
 * hour label on the scale beneath land on the same point for the same minute. BuildOutputsTab
 * makes only the empty sounder row containers and the header titles; BuildSounderDefaults fills
 * the rows and PlaceSounderColumns positions the titles.
 */
#include "pages/panel/general_options_page.h"

#include "ui/app_text.h"
#include "ui/app_icons.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/transfer_worker.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/editors/sounder_event_editor.h"
#include "pages/editors/tone_player.h"
#include "pages/page_factory.h"
#include "pages/panel/delays_thresholds_tab.h"
#include "pages/panel/users_tab.h"

#include "family/application_core.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_communicator.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel_parts.h"
#include "family/zr_power_supply.h"
#include "family/zr_pstn_communicator.h"

#include "platform/language_mngr.h"
#include "platform/link/communication_channel.h"
#include "platform/link/polling_thread.h"
#include "platform/model/alarm_delay.h"
#include "platform/model/logic_loop.h"
#include "platform/model/phisical_loop.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"
#include "platform/version_number.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zrc {

using namespace halvec;

namespace {

// Makes a named check box; tristate lets it show a partly-checked state besides on and off.
QCheckBox *NewCheck(QWidget *parent, const char *name, bool tristate = false)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setTristate(tristate);
    return box;
}

QGroupBox *NewGroup(QWidget *parent, const char *name)
{
    auto *group = new QGroupBox(parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

// Lists are capped at 150 pixels high; longer contents scroll.
QListWidget *NewCheckList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setMaximumHeight(150);
    return list;
}

// Side, in pixels, of each day/night picture, and also the top margin a TTimeBarStrip leaves above
// its bar.
constexpr int kDayNightPicture = 24;

QLabel *PictureLabel(const char *icon, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The icon name picks an SVG resource under :/images/icons/, rendered at 24 by 24, and the
    // label is fixed at that size so layouts cannot stretch it.
    label->setPixmap(RenderSvgPixmap(QStringLiteral(":/images/icons/") + QLatin1String(icon) + QStringLiteral(".svg"),
                                     QSize(kDayNightPicture, kDayNightPicture)));
    label->setFixedSize(kDayNightPicture, kDayNightPicture);
    return label;
}

// A time bar with room above it for its picture, which follows the thumb.
class TTimeBarStrip : public QWidget
{
public:
    // Takes over the bar and the picture as children. Only the bar goes into the layout, under a
    // 24-pixel top margin; the picture is moved by hand along the top edge.
    TTimeBarStrip(QSlider *bar, QLabel *picture, QWidget *parent) : QWidget(parent), FBar(bar), FPicture(picture)
    {
        bar->setParent(this);
        picture->setParent(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, kDayNightPicture, 0, 0);
        layout->addWidget(bar);
        // Any change of value or range moves the picture, as does a resize of the strip.
        connect(bar, &QSlider::valueChanged, this, [this]() { Place(); });
        connect(bar, &QSlider::rangeChanged, this, [this]() { Place(); });
    }
    void Place()
    {
        // The bar's x inside the strip is 0 because the layout has no side margins, matching the
        // barLeft of 0 that THourScale uses.
        FPicture->move(DayNightPictureLeft(FBar->x(), FBar->width(), FBar->maximum(), FBar->value(), FPicture->width()),
                       0);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        Place();
    }

private:
    QSlider *FBar;
    QLabel *FPicture;
};

// The hours 0, 4, .. 24 under the time bars, each over its place on a bar of the same width.
class THourScale : public QWidget
{
public:
    // The labels are appended to the caller's vector, which is held by reference and so must
    // outlive this widget; the page passes FlblHours.
    THourScale(std::vector<QLabel *> &labels, int barMaximum, QWidget *parent)
        : QWidget(parent), FLabels(labels), FMaximum(barMaximum)
    {
        // Seven labels: 0, 4, 8, 12, 16, 20 and 24.
        for (int hour = 0; hour <= 24; hour += 4) {
            auto *label = new QLabel(QString::number(hour), this);
            label->setAlignment(Qt::AlignCenter);
            label->adjustSize();
            FLabels.push_back(label);
        }
        // The scale is as tall as one label, each label having been sized to its text by
        // adjustSize.
        setMinimumHeight(FLabels.front()->height());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        for (size_t i = 0; i < FLabels.size(); ++i) {
            QLabel *label = FLabels[i];
            // Label i sits at minute i * 240; the last one, 24, is at 1440, one past a 0 to 1439
            // bar's maximum, so it lands just right of the thumb's last place.
            label->move(DayNightPictureLeft(0, width(), FMaximum, int(i) * 4 * 60, label->width()), 0);
        }
    }

private:
    std::vector<QLabel *> &FLabels;
    int FMaximum;
};

} // namespace

// Maps a bar position to the left edge of a picture centred on it: positions 0 to barMaximum
// spread linearly over barWidth - 26 pixels, starting 13 pixels in from barLeft.
int DayNightPictureLeft(int barLeft, int barWidth, int barMaximum, int position, int pictureWidth)
{
    // A bar with no range centres the picture 13 pixels in, with the half width rounded down by
    // integer division.
    if (barMaximum <= 0)
        return barLeft + 13 - pictureWidth / 2;
    // Rounded to the nearest whole pixel, halves to the even one.
    const double left = double(barWidth - 26) / barMaximum * position + barLeft - pictureWidth / 2.0;
    // For example, barLeft 0, barWidth 1465, barMaximum 1439, position 720 and a 24-wide picture
    // give 720 - 12 = 708, plus 13 is 721, a picture centred at 733; position 0 gives -12 + 13 =
    // 1, centred at 13.
    return int(std::nearbyint(left)) + 13;
}

QWidget *TFrameOpzioniGeneraliPage::BuildGeneralTab()
{
    // The general group is flat and split into two columns of equal stretch.
    auto *sheet = new QWidget();
    sheet->setObjectName(QStringLiteral("_General"));
    auto *columns = new QHBoxLayout(sheet);
    FgbGeneral = NewGroup(sheet, "gbGeneral");
    FgbGeneral->setFlat(true);
    auto *general = new QHBoxLayout(FgbGeneral);
    general->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout();
    auto *right = new QVBoxLayout();
    general->addLayout(left, 1);
    general->addLayout(right, 1);
    columns->addWidget(FgbGeneral);

    FgbDisablings = NewGroup(sheet, "gbDisablings");
    auto *disablings = new QVBoxLayout(FgbDisablings);
    FchkDisableNacFire = NewCheck(FgbDisablings, "chkDisableNacFire");
    FchkDisableConvZone = NewCheck(FgbDisablings, "chkDisableConvZone");
    FchkDisableScreenSaver = NewCheck(FgbDisablings, "chkDisableScreenSaver");
    disablings->addWidget(FchkDisableNacFire);
    disablings->addWidget(FchkDisableConvZone);
    disablings->addWidget(FchkDisableScreenSaver);
    left->addWidget(FgbDisablings);

    FgbActiveLanguage = NewGroup(sheet, "gbActiveLanguage");
    auto *language = new QVBoxLayout(FgbActiveLanguage);
    FlblActiveLanguage = new QLabel(FgbActiveLanguage);
    FlblActiveLanguage->setObjectName(QStringLiteral("lblActiveLanguage"));
    language->addWidget(FlblActiveLanguage);
    left->addWidget(FgbActiveLanguage);

    FgbPowerSupply = NewGroup(sheet, "gbPowerSupply");
    auto *power = new QGridLayout(FgbPowerSupply);
    FlblPsuType = new QLabel(FgbPowerSupply);
    FcmbPowerSupply = new QComboBox(FgbPowerSupply);
    FcmbPowerSupply->setObjectName(QStringLiteral("cmbPowerSupply"));
    FlblBatteryType = new QLabel(FgbPowerSupply);
    FcmbBatteryType = new QComboBox(FgbPowerSupply);
    FcmbBatteryType->setObjectName(QStringLiteral("cmbBatteryType"));
    power->addWidget(FlblPsuType, 0, 0);
    power->addWidget(FcmbPowerSupply, 0, 1);
    power->addWidget(FlblBatteryType, 1, 0);
    power->addWidget(FcmbBatteryType, 1, 1);
    left->addWidget(FgbPowerSupply);

    FgbLoopWiring = NewGroup(sheet, "gbLoopWiring");
    auto *wiring = new QGridLayout(FgbLoopWiring);
    // Six loop rows, cmbWiresLoop1 to cmbWiresLoop6, each a label beside its list in grid row n.
    for (int n = 0; n < 6; ++n) {
        FlblWiresLoop[size_t(n)] = new QLabel(FgbLoopWiring);
        FcmbWiresLoop[size_t(n)] = new QComboBox(FgbLoopWiring);
        FcmbWiresLoop[size_t(n)]->setObjectName(QStringLiteral("cmbWiresLoop%1").arg(n + 1));
        wiring->addWidget(FlblWiresLoop[size_t(n)], n, 0);
        wiring->addWidget(FcmbWiresLoop[size_t(n)], n, 1);
    }
    left->addWidget(FgbLoopWiring);
    left->addStretch(1);

    FgbDayNight = NewGroup(sheet, "gbDayNight");
    auto *dayNight = new QGridLayout(FgbDayNight);
    FlblActiveMode = new QLabel(FgbDayNight);
    dayNight->addWidget(FlblActiveMode, 0, 0);
    // The button group makes the three modes exclusive, with ids 0 day, 1 night and 2 auto; it is
    // parented to the page, not to the sheet.
    auto *modes = new QButtonGroup(this);
    const char *modeNames[3] = {"rbDay", "rbNight", "rbAuto"};
    for (int i = 0; i < 3; ++i) {
        FrgbMode[size_t(i)] = new QRadioButton(FgbDayNight);
        FrgbMode[size_t(i)]->setObjectName(QString::fromLatin1(modeNames[i]));
        modes->addButton(FrgbMode[size_t(i)], i);
        dayNight->addWidget(FrgbMode[size_t(i)], 0, i + 1);
        // clicked is not sent by setChecked, so setting the mode from code does not call
        // ModeClick.
        connect(FrgbMode[size_t(i)], &QRadioButton::clicked, this, &TFrameOpzioniGeneraliPage::ModeClick);
    }
    FlblAutoChange = new QLabel(FgbDayNight);
    dayNight->addWidget(FlblAutoChange, 1, 0, 1, 4);
    FchkNight2Day = NewCheck(FgbDayNight, "chkNight2Day");
    FchkDay2Night = NewCheck(FgbDayNight, "chkDay2Night");
    FlblNightToDay = new QLabel(FgbDayNight);
    FlblDayToNight = new QLabel(FgbDayNight);
    FtbSunriseTime = new QSlider(Qt::Horizontal, FgbDayNight);
    FtbSunriseTime->setObjectName(QStringLiteral("tbSunriseTime"));
    FtbSunsetTime = new QSlider(Qt::Horizontal, FgbDayNight);
    FtbSunsetTime->setObjectName(QStringLiteral("tbSunsetTime"));
    FlblNightToDayTime = new QLabel(FgbDayNight);
    FlblNightToDayTime->setObjectName(QStringLiteral("lblNightToDayTime"));
    FlblDayToNightTime = new QLabel(FgbDayNight);
    FlblDayToNightTime->setObjectName(QStringLiteral("lblDayToNightTime"));
    for (QSlider *bar : {FtbSunriseTime, FtbSunsetTime}) {
        // The bars count minutes of the day, 0 to 1439, and a page step of 60 moves one hour;
        // every value change, from the user or from code, calls UpdateDayNight.
        bar->setRange(0, 1439);
        bar->setPageStep(60);
        connect(bar, &QSlider::valueChanged, this, &TFrameOpzioniGeneraliPage::UpdateDayNight);
    }
    FimgSunrise = PictureLabel("zrc-day", FgbDayNight);
    FimgSunrise->setObjectName(QStringLiteral("imgSunrise"));
    FimgSunset = PictureLabel("zrc-night", FgbDayNight);
    FimgSunset->setObjectName(QStringLiteral("imgSunset"));
    // Rows 2 and 3 are night-to-day and day-to-night; their check, label and time text are
    // bottom-aligned to sit level with the bar below the strip's picture margin.
    dayNight->addWidget(FchkNight2Day, 2, 0, Qt::AlignBottom);
    dayNight->addWidget(FlblNightToDay, 2, 1, Qt::AlignBottom);
    dayNight->addWidget(new TTimeBarStrip(FtbSunriseTime, FimgSunrise, FgbDayNight), 2, 2);
    dayNight->addWidget(FlblNightToDayTime, 2, 3, Qt::AlignBottom);
    dayNight->addWidget(FchkDay2Night, 3, 0, Qt::AlignBottom);
    dayNight->addWidget(FlblDayToNight, 3, 1, Qt::AlignBottom);
    dayNight->addWidget(new TTimeBarStrip(FtbSunsetTime, FimgSunset, FgbDayNight), 3, 2);
    dayNight->addWidget(FlblDayToNightTime, 3, 3, Qt::AlignBottom);
    // The scale shares grid column 2 with both strips, so it gets the bars' width; it reads
    // maximum() after setRange above, so it gets 1439.
    dayNight->addWidget(new THourScale(FlblHours, FtbSunriseTime->maximum(), FgbDayNight), 4, 2);
    right->addWidget(FgbDayNight);

    FgbResoundAlarm = NewGroup(sheet, "gbResoundAlarm");
    auto *resound = new QHBoxLayout(FgbResoundAlarm);
    FlblReactivationMode = new QLabel(FgbResoundAlarm);
    FcmbOutputReactivationType = new QComboBox(FgbResoundAlarm);
    FcmbOutputReactivationType->setObjectName(QStringLiteral("cmbOutputReactivationType"));
    resound->addWidget(FlblReactivationMode);
    resound->addWidget(FcmbOutputReactivationType, 1);
    right->addWidget(FgbResoundAlarm);

    FgbRetransmitFaults = NewGroup(sheet, "gbRetransmitFaults");
    auto *reminders = new QGridLayout(FgbRetransmitFaults);
    // Three reminder times, each a check and an hours:minutes editor; toggled, unlike clicked, is
    // also sent when code changes the check, so chkReminderClick runs for those changes too.
    for (int n = 0; n < 3; ++n) {
        // The empty name is replaced just below with chkReminder1 to chkReminder3.
        FchkReminder[size_t(n)] = NewCheck(FgbRetransmitFaults, "");
        FchkReminder[size_t(n)]->setObjectName(QStringLiteral("chkReminder%1").arg(n + 1));
        FdtpReminder[size_t(n)] = new QTimeEdit(FgbRetransmitFaults);
        FdtpReminder[size_t(n)]->setObjectName(QStringLiteral("dtpReminder%1").arg(n + 1));
        FdtpReminder[size_t(n)]->setDisplayFormat(QStringLiteral("HH:mm"));
        connect(FchkReminder[size_t(n)], &QCheckBox::toggled, this, &TFrameOpzioniGeneraliPage::chkReminderClick);
        reminders->addWidget(FchkReminder[size_t(n)], n, 0);
        reminders->addWidget(FdtpReminder[size_t(n)], n, 1);
    }
    FlblReminderStatus = new QLabel(FgbRetransmitFaults);
    // The status label and the on and off pictures share one row after the three reminder rows,
    // spanning both columns.
    FimgOn = PictureLabel("zrc-reminder-on", FgbRetransmitFaults);
    FimgOn->setObjectName(QStringLiteral("imgOn"));
    FimgOff = PictureLabel("zrc-reminder-off", FgbRetransmitFaults);
    FimgOff->setObjectName(QStringLiteral("imgOff"));
    auto *status = new QHBoxLayout;
    status->addWidget(FlblReminderStatus);
    status->addWidget(FimgOn);
    status->addWidget(FimgOff);
    status->addStretch(1);
    reminders->addLayout(status, 3, 0, 1, 2);
    right->addWidget(FgbRetransmitFaults);
    right->addStretch(1);
    return sheet;
}

QWidget *TFrameOpzioniGeneraliPage::BuildCommunicatorsTab()
{
    auto *sheet = new QWidget();
    sheet->setObjectName(QStringLiteral("_Communicators"));
    auto *column = new QVBoxLayout(sheet);
    FgbCommunicators = NewGroup(sheet, "gbCommunicators");
    auto *both = new QHBoxLayout(FgbCommunicators);
    // Builds one communicator group: a tristate enable check above the alarm and fault checks. tag
    // tells chkCommunicatorEnableClick which was clicked: 0 PSTN, 1 IP, and the GSM check below
    // uses 2.
    auto buildOne = [&](QGroupBox *&group, const char *name, QCheckBox *&enable, QCheckBox *&alarms,
                        QCheckBox *&faults, const char *enableName, const char *alarmsName, const char *faultsName,
                        int tag) {
        group = NewGroup(FgbCommunicators, name);
        auto *inside = new QVBoxLayout(group);
        enable = NewCheck(group, enableName, true);
        alarms = NewCheck(group, alarmsName);
        faults = NewCheck(group, faultsName);
        inside->addWidget(enable);
        inside->addWidget(alarms);
        inside->addWidget(faults);
        // clicked is sent only for user action, so setting the enable state from code does not
        // call the handler.
        connect(enable, &QCheckBox::clicked, this, [this, tag]() { chkCommunicatorEnableClick(tag); });
        both->addWidget(group);
    };
    buildOne(FgbPSTN, "gbPSTN", FchkPSTNEnable, FchkPSTNAlarms, FchkPSTNFaults, "chkPSTNEnable", "chkPSTNAlarms",
             "chkPSTNFaults", 0);
    buildOne(FgbIP, "gbIP", FchkIPEnable, FchkIPAlarms, FchkIPFaults, "chkIPEnable", "chkIPAlarms", "chkIPFaults", 1);
    column->addWidget(FgbCommunicators);
    FgbGSM = NewGroup(sheet, "gbGSM");
    auto *gsm = new QVBoxLayout(FgbGSM);
    FchkGSMEnable = NewCheck(FgbGSM, "chkGSMEnable", true);
    connect(FchkGSMEnable, &QCheckBox::clicked, this, [this]() { chkCommunicatorEnableClick(2); });
    // The note wraps, so long text makes the group taller rather than wider.
    FlblVLUNote = new QLabel(FgbGSM);
    FlblVLUNote->setObjectName(QStringLiteral("lblVLUNote"));
    FlblVLUNote->setWordWrap(true);
    gsm->addWidget(FchkGSMEnable);
    gsm->addWidget(FlblVLUNote);
    column->addWidget(FgbGSM);
    column->addStretch(1);
    return sheet;
}

QWidget *TFrameOpzioniGeneraliPage::BuildNetworkTab()
{
    auto *sheet = new QWidget();
    sheet->setObjectName(QStringLiteral("_Network"));
    auto *column = new QVBoxLayout(sheet);
    FgbNetwork = NewGroup(sheet, "gbNetwork");
    auto *network = new QGridLayout(FgbNetwork);
    FchkNetworkEnable = NewCheck(FgbNetwork, "chkNetworkEnable");
    // toggled is sent on every change of the check, from the user or from code, so
    // chkNetworkEnableClick runs for both.
    connect(FchkNetworkEnable, &QCheckBox::toggled, this, &TFrameOpzioniGeneraliPage::chkNetworkEnableClick);
    network->addWidget(FchkNetworkEnable, 0, 0, 1, 3);
    FlblNetworkRepeaters = new QLabel(FgbNetwork);
    FlblNetworkMFI = new QLabel(FgbNetwork);
    FlblNetworkSlaves = new QLabel(FgbNetwork);
    // Three check lists sit side by side under their titles: repeaters, Mfis and slaves, in grid
    // columns 0 to 2.
    FclbRepeaters = NewCheckList(FgbNetwork, "clbRepeaters");
    FclbMfis = NewCheckList(FgbNetwork, "clbMfis");
    FclbSlaves = NewCheckList(FgbNetwork, "clbSlaves");
    network->addWidget(FlblNetworkRepeaters, 1, 0);
    network->addWidget(FlblNetworkMFI, 1, 1);
    network->addWidget(FlblNetworkSlaves, 1, 2);
    network->addWidget(FclbRepeaters, 2, 0);
    network->addWidget(FclbMfis, 2, 1);
    network->addWidget(FclbSlaves, 2, 2);
    FgbNetworkOptions = NewGroup(FgbNetwork, "gbNetworkOptions");
    auto *options = new QVBoxLayout(FgbNetworkOptions);
    FchkNetworkCommands = NewCheck(FgbNetworkOptions, "chkNetworkCommands");
    FchkNetworkSilenceBuzzer = NewCheck(FgbNetworkOptions, "chkNetworkSilenceBuzzer");
    options->addWidget(FchkNetworkCommands);
    options->addWidget(FchkNetworkSilenceBuzzer);
    // The options group spans all three columns beneath the lists.
    network->addWidget(FgbNetworkOptions, 3, 0, 1, 3);
    column->addWidget(FgbNetwork);
    column->addStretch(1);
    return sheet;
}

QWidget *TFrameOpzioniGeneraliPage::BuildOutputsTab()
{
    auto *sheet = new QWidget();
    sheet->setObjectName(QStringLiteral("tsOutputsGeneral"));
    auto *column = new QVBoxLayout(sheet);
    FgbPulse = NewGroup(sheet, "gbPulse");
    auto *pulse = new QHBoxLayout(FgbPulse);
    const char *pulseNames[3] = {"chkPulseDetectorsAlarms", "chkPulsePreAlarms", "chkPulseWarnings"};
    // Pulse checks for detector alarms, prealarms and warnings, in one row.
    for (int i = 0; i < 3; ++i) {
        FchkPulse[size_t(i)] = NewCheck(FgbPulse, pulseNames[i]);
        pulse->addWidget(FchkPulse[size_t(i)]);
    }
    column->addWidget(FgbPulse);
    // titles is this group's first index in FlblSounderColumns, 0 or 3. titles / 3 gives the
    // header slot, so Cantara is 0 and AvBase 1, the same g that PlaceSounderColumns combines as g
    // * 3 + t.
    auto sounderGroup = [&](QGroupBox *&group, const char *name, QWidget *&rows, const char *rowsName, int titles) {
        group = NewGroup(sheet, name);
        auto *inside = new QVBoxLayout(group);
        // The titles are placed over the controls of the first row when it is laid out.
        QWidget *header = new QWidget(group);
        header->setObjectName(QString::fromLatin1(rowsName) + QStringLiteral("Titles"));
        // The header has no layout; its fixed height is one line of text plus 4 pixels, and its
        // labels are positioned only by PlaceSounderColumns.
        header->setFixedHeight(QFontMetrics(header->font()).height() + 4);
        FSounderHeaders[size_t(titles / 3)] = header;
        for (int t = 0; t < 3; ++t) {
            auto *title = new QLabel(header);
            // Named lblSounderColumn0 to 2 in the first group and lblSounderColumn3 to 5 in the
            // second.
            title->setObjectName(QStringLiteral("lblSounderColumn%1").arg(titles + t));
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
            FlblSounderColumns[size_t(titles + t)] = title;
        }
        inside->addWidget(header);
        // The rows of the sounder-event editors (alarm, delay to alarm, warning) go here.
        rows = new QWidget(group);
        rows->setObjectName(QString::fromLatin1(rowsName));
        // No margins or spacing, so the editor rows stack tightly; BuildSounderDefaults adds them
        // through this layout, so this tab must be built first.
        auto *rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(0);
        inside->addWidget(rows);
        column->addWidget(group);
    };
    sounderGroup(FgbCantaraSounders, "gbCantaraSounders", FpnlLeft, "pnlLeft", 0);
    sounderGroup(FgbAvBaseSounders, "gbAvBaseSounders", FpnlLeftAvBase, "pnlLeftAvBase", 3);
    // Two wrapping note labels sit under both sounder groups.
    FgrpNotesSounders = NewGroup(sheet, "grpNotesSounders");
    auto *notes = new QVBoxLayout(FgrpNotesSounders);
    FlblNote1 = new QLabel(FgrpNotesSounders);
    FlblNote2 = new QLabel(FgrpNotesSounders);
    FlblNote1->setWordWrap(true);
    FlblNote2->setWordWrap(true);
    notes->addWidget(FlblNote1);
    notes->addWidget(FlblNote2);
    column->addWidget(FgrpNotesSounders);
    column->addStretch(1);
    return sheet;
}

} // namespace zrc
