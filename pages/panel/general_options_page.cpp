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
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zrc {

using namespace halvec;

namespace {

bool MainAtLeast(const TZRPanel &panel, const QString &version)
{
    const TMcuFirmware *main = panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL);
    return main && main->Version().compareTo(TVersionNumber(version)) >= 0;
}

bool MainAbove(const TZRPanel &panel, const QString &version)
{
    const TMcuFirmware *main = panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL);
    return main && main->Version().compareTo(TVersionNumber(version)) > 0;
}

Qt::CheckState StateOf(Epresence_Type presence)
{
    switch (presence) {
    case Epresence_Type::prtPRESENT_NOT_ENABLED: return Qt::PartiallyChecked;
    case Epresence_Type::prtPRESENT_AND_ENABLED: return Qt::Checked;
    default: return Qt::Unchecked;
    }
}

Epresence_Type PresenceOf(Qt::CheckState state)
{
    switch (state) {
    case Qt::PartiallyChecked: return Epresence_Type::prtPRESENT_NOT_ENABLED;
    case Qt::Checked: return Epresence_Type::prtPRESENT_AND_ENABLED;
    default: return Epresence_Type::prtNOT_PRESENT;
    }
}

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

QListWidget *NewCheckList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setMaximumHeight(150);
    return list;
}

void FillCheckList(QListWidget *list, const QString &prefix, int count)
{
    list->clear();
    for (int n = 1; n <= count; ++n) {
        auto *item = new QListWidgetItem(prefix + QLatin1Char(' ') + QString::number(n), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
        item->setCheckState(Qt::Unchecked);
    }
}

constexpr int kDayNightPicture = 24;

QLabel *PictureLabel(const char *icon, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(RenderSvgPixmap(QStringLiteral(":/images/icons/") + QLatin1String(icon) + QStringLiteral(".svg"),
                                     QSize(kDayNightPicture, kDayNightPicture)));
    label->setFixedSize(kDayNightPicture, kDayNightPicture);
    return label;
}

// A time bar with room above it for its picture, which follows the thumb.
class TTimeBarStrip : public QWidget
{
public:
    TTimeBarStrip(QSlider *bar, QLabel *picture, QWidget *parent) : QWidget(parent), FBar(bar), FPicture(picture)
    {
        bar->setParent(this);
        picture->setParent(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, kDayNightPicture, 0, 0);
        layout->addWidget(bar);
        connect(bar, &QSlider::valueChanged, this, [this]() { Place(); });
        connect(bar, &QSlider::rangeChanged, this, [this]() { Place(); });
    }
    void Place()
    {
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
    THourScale(std::vector<QLabel *> &labels, int barMaximum, QWidget *parent)
        : QWidget(parent), FLabels(labels), FMaximum(barMaximum)
    {
        for (int hour = 0; hour <= 24; hour += 4) {
            auto *label = new QLabel(QString::number(hour), this);
            label->setAlignment(Qt::AlignCenter);
            label->adjustSize();
            FLabels.push_back(label);
        }
        setMinimumHeight(FLabels.front()->height());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        for (size_t i = 0; i < FLabels.size(); ++i) {
            QLabel *label = FLabels[i];
            label->move(DayNightPictureLeft(0, width(), FMaximum, int(i) * 4 * 60, label->width()), 0);
        }
    }

private:
    std::vector<QLabel *> &FLabels;
    int FMaximum;
};

QString TimeText(int minutes)
{
    return QLocale().toString(QTime(minutes / 60, minutes % 60), QLocale::ShortFormat);
}

QString BatteryText(int type)
{
    switch (type) {
    case 0: return CaricaStringa("None");
    case 7: return QStringLiteral("7 Ah");
    case 12: return QStringLiteral("12 Ah");
    case 17: return QStringLiteral("17 Ah");
    case 25: return QStringLiteral("25 Ah");
    case 38: return QStringLiteral("38 Ah");
    default: return CaricaStringa("Unknown");
    }
}

std::unique_ptr<TZRPsu> NewPsu(EpanelPsu_Type type)
{
    const QString name = PanelPsuTypeToText(type);
    switch (type) {
    case EpanelPsu_Type::pstQMV35T24: return std::make_unique<TQMV35T24>(name);
    case EpanelPsu_Type::pstQMV60T24: return std::make_unique<TQMV60T24>(name);
    case EpanelPsu_Type::pstQMV140T24: return std::make_unique<TQMV140T24>(name);
    default: return nullptr;
    }
}

TPhisicalLoop *PhysicalLoop(const TZRPanel &panel, int n)
{
    int relative = 0;
    TLogicLoop *loop = panel.GetRawLogicLoop(n, relative);
    return loop ? loop->GetRawPhisicalLoop(relative) : nullptr;
}

// A ZR640 cannot tell its variant (asking raises an error): it is none of the variants the page
// asks about.
Epanel_Variant VariantOf(const TZRPanel &panel)
{
    return panel.PanelType() == Epanel_Type::ptZR640 ? Epanel_Variant::pvNONE : panel.PanelVariant();
}

bool IsUl(Epanel_Variant v)
{
    return v == Epanel_Variant::pvZR652UL || v == Epanel_Variant::pvZR674UL || v == Epanel_Variant::pvZR687UL;
}

} // namespace

bool NewZr652Firmware(const TZRPanel &panel, const QString &v)
{
    const Epanel_Variant variant = VariantOf(panel);
    return (variant == Epanel_Variant::pvZR652L || variant == Epanel_Variant::pvZR652H) && MainAtLeast(panel, v);
}

bool NewZr674687Firmware(const TZRPanel &panel, const QString &w)
{
    const Epanel_Variant variant = VariantOf(panel);
    return (variant == Epanel_Variant::pvZR674L || variant == Epanel_Variant::pvZR674H ||
            variant == Epanel_Variant::pvZR687L || variant == Epanel_Variant::pvZR687H) &&
           MainAtLeast(panel, w);
}

int DayNightPictureLeft(int barLeft, int barWidth, int barMaximum, int position, int pictureWidth)
{
    if (barMaximum <= 0)
        return barLeft + 13 - pictureWidth / 2;
    // Rounded to the nearest whole pixel, halves to the even one.
    const double left = double(barWidth - 26) / barMaximum * position + barLeft - pictureWidth / 2.0;
    return int(std::nearbyint(left)) + 13;
}

QStringList En54DelayViolation(const TZRPanel &panel, int panelZonesMaxPrealarm_s)
{
    const TZRPanelOptions *options = panel.Options();
    if (!options)
        return {};
    int largest = 0;
    int largestIdx = -1;
    for (int i = 0; i < TDelaysThresholdsTab::kAlarmDelays; ++i)
        if (const TAlarmDelay *delay = panel.GetDelay(i))
            if (largestIdx < 0 || delay->DelayValue > largest) {
                largest = delay->DelayValue;
                largestIdx = i;
            }
    const TAlarmDelay *largestDelay = largestIdx >= 0 ? panel.GetDelay(largestIdx) : nullptr;
    const int prealarm = std::max<int>(options->PrealarmDelay, panelZonesMaxPrealarm_s);
    const int total = largest + prealarm + options->InvestigationDelay;
    if (total <= kEn54MaxTotalDelay_s)
        return {};
    const QString s = QStringLiteral(" s");
    QStringList lines;
    lines << CaricaStringa("Programmable Alarm Delays") + QStringLiteral(": ") +
                 (largestDelay ? QString::number(largestIdx + 1) + QStringLiteral(" (") +
                                     largestDelay->name() + QStringLiteral(") ")
                               : QString()) +
                 QString::number(largest) + s;
    lines << CaricaStringa("Investigation Time") + QStringLiteral(": ") + QString::number(options->InvestigationDelay) + s;
    lines << CaricaStringa("Delay to Alarm duration") + QStringLiteral(": ") + QString::number(options->PrealarmDelay) + s;
    lines << CaricaStringa("Largest zone Delay to Alarm in the connected panel") + QStringLiteral(": ") +
                 QString::number(panelZonesMaxPrealarm_s) + s;
    lines << CaricaStringa("Total") + QStringLiteral(": ") + QString::number(total) + s;
    return lines;
}

TFrameOpzioniGeneraliPage::TFrameOpzioniGeneraliPage(QWidget *parent) : TFramePageSimple(parent)
{
    setObjectName(QStringLiteral("FrameOpzioniGeneraliPage"));
    TguiShared &shared = TguiShared::Instance();
    pbxPageKind()->setPixmap(shared.img20x20.Pixmap(4));
    auto *column = new QVBoxLayout(Body());
    column->setContentsMargins(0, 0, 0, 0);
    auto *toolbar = new QToolBar(Body());
    toolbar->setObjectName(QStringLiteral("tbMain"));
    toolbar->setIconSize(QSize(32, 32));
    FtbtnL1Upload = new QToolButton(toolbar);
    FtbtnL1Upload->setObjectName(QStringLiteral("tbtnL1Upload"));
    FtbtnL1Upload->setIcon(shared.img32x32.Icon(11));
    FtbtnL1Upload->setAutoRaise(true);
    toolbar->addWidget(FtbtnL1Upload);
    FtbtnL2Download = new QToolButton(toolbar);
    FtbtnL2Download->setObjectName(QStringLiteral("tbtnL2Download"));
    FtbtnL2Download->setIcon(shared.img32x32.Icon(10));
    FtbtnL2Download->setAutoRaise(true);
    toolbar->addWidget(FtbtnL2Download);
    connect(FtbtnL1Upload, &QToolButton::clicked, this, &TFrameOpzioniGeneraliPage::tbtnL1UploadClick);
    connect(FtbtnL2Download, &QToolButton::clicked, this, &TFrameOpzioniGeneraliPage::tbtnL2DownloadClick);
    column->addWidget(toolbar);

    FpcTabPages = new QTabWidget(Body());
    FpcTabPages->setObjectName(QStringLiteral("pcTabPages"));
    FSheets[tabGeneral] = BuildGeneralTab();
    FUsersTab = new TUsersTab(FpcTabPages);
    FSheets[tabUsers] = FUsersTab;
    FSheets[tabCommunicators] = BuildCommunicatorsTab();
    FSheets[tabNetwork] = BuildNetworkTab();
    FDelaysTab = new TDelaysThresholdsTab(FpcTabPages);
    FSheets[tabDelaysThresholds] = FDelaysTab;
    FSheets[tabOutputsGeneral] = BuildOutputsTab();
    for (QWidget *sheet : FSheets) {
        auto *scroll = new QScrollArea(FpcTabPages);
        scroll->setObjectName(sheet->objectName() + QStringLiteral("Scroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(sheet);
        FpcTabPages->addTab(scroll, QString());
    }
    connect(FpcTabPages, &QTabWidget::currentChanged, this, &TFrameOpzioniGeneraliPage::pcTabPagesChange);
    column->addWidget(FpcTabPages, 1);
}

QWidget *TFrameOpzioniGeneraliPage::BuildGeneralTab()
{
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
    auto *modes = new QButtonGroup(this);
    const char *modeNames[3] = {"rbDay", "rbNight", "rbAuto"};
    for (int i = 0; i < 3; ++i) {
        FrgbMode[size_t(i)] = new QRadioButton(FgbDayNight);
        FrgbMode[size_t(i)]->setObjectName(QString::fromLatin1(modeNames[i]));
        modes->addButton(FrgbMode[size_t(i)], i);
        dayNight->addWidget(FrgbMode[size_t(i)], 0, i + 1);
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
        bar->setRange(0, 1439);
        bar->setPageStep(60);
        connect(bar, &QSlider::valueChanged, this, &TFrameOpzioniGeneraliPage::UpdateDayNight);
    }
    FimgSunrise = PictureLabel("zrc-day", FgbDayNight);
    FimgSunrise->setObjectName(QStringLiteral("imgSunrise"));
    FimgSunset = PictureLabel("zrc-night", FgbDayNight);
    FimgSunset->setObjectName(QStringLiteral("imgSunset"));
    dayNight->addWidget(FchkNight2Day, 2, 0, Qt::AlignBottom);
    dayNight->addWidget(FlblNightToDay, 2, 1, Qt::AlignBottom);
    dayNight->addWidget(new TTimeBarStrip(FtbSunriseTime, FimgSunrise, FgbDayNight), 2, 2);
    dayNight->addWidget(FlblNightToDayTime, 2, 3, Qt::AlignBottom);
    dayNight->addWidget(FchkDay2Night, 3, 0, Qt::AlignBottom);
    dayNight->addWidget(FlblDayToNight, 3, 1, Qt::AlignBottom);
    dayNight->addWidget(new TTimeBarStrip(FtbSunsetTime, FimgSunset, FgbDayNight), 3, 2);
    dayNight->addWidget(FlblDayToNightTime, 3, 3, Qt::AlignBottom);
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
    for (int n = 0; n < 3; ++n) {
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
    connect(FchkNetworkEnable, &QCheckBox::toggled, this, &TFrameOpzioniGeneraliPage::chkNetworkEnableClick);
    network->addWidget(FchkNetworkEnable, 0, 0, 1, 3);
    FlblNetworkRepeaters = new QLabel(FgbNetwork);
    FlblNetworkMFI = new QLabel(FgbNetwork);
    FlblNetworkSlaves = new QLabel(FgbNetwork);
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
    for (int i = 0; i < 3; ++i) {
        FchkPulse[size_t(i)] = NewCheck(FgbPulse, pulseNames[i]);
        pulse->addWidget(FchkPulse[size_t(i)]);
    }
    column->addWidget(FgbPulse);
    auto sounderGroup = [&](QGroupBox *&group, const char *name, QWidget *&rows, const char *rowsName, int titles) {
        group = NewGroup(sheet, name);
        auto *inside = new QVBoxLayout(group);
        // The titles are placed over the controls of the first row when it is laid out.
        QWidget *header = new QWidget(group);
        header->setObjectName(QString::fromLatin1(rowsName) + QStringLiteral("Titles"));
        header->setFixedHeight(QFontMetrics(header->font()).height() + 4);
        FSounderHeaders[size_t(titles / 3)] = header;
        for (int t = 0; t < 3; ++t) {
            auto *title = new QLabel(header);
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
        auto *rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(0);
        inside->addWidget(rows);
        column->addWidget(group);
    };
    sounderGroup(FgbCantaraSounders, "gbCantaraSounders", FpnlLeft, "pnlLeft", 0);
    sounderGroup(FgbAvBaseSounders, "gbAvBaseSounders", FpnlLeftAvBase, "pnlLeftAvBase", 3);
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

TWorkspaceHost *TFrameOpzioniGeneraliPage::Frame() const
{
    return qobject_cast<TWorkspaceHost *>(ParentFrame());
}

bool TFrameOpzioniGeneraliPage::RealTime() const
{
    const TZRPanel *panel = linkedPanel();
    return panel && panel->RtPollerThread() && panel->RtPollerThread()->ThreadStatus() == tsRUNNING;
}

bool TFrameOpzioniGeneraliPage::TabVisible(TTab tab) const
{
    return FpcTabPages->isTabVisible(int(tab));
}

TFrameOpzioniGeneraliPage::~TFrameOpzioniGeneraliPage()
{
    ClearSounderDefaults();
}

void TFrameOpzioniGeneraliPage::LinkPanel(TZRPanel *PnlTolink)
{
    TFramePageSimple::LinkPanel(PnlTolink);
    FUsersTab->LinkPanel(PnlTolink);
    FDelaysTab->LinkPanel(PnlTolink);
    FOutputsTabShown =
        PnlTolink && (NewZr652Firmware(*PnlTolink, QStringLiteral("1.12.x")) ||
                      NewZr674687Firmware(*PnlTolink, QStringLiteral("1.0.x")));
    FpcTabPages->setTabVisible(tabOutputsGeneral, FOutputsTabShown);
    ClearSounderDefaults();
    if (FOutputsTabShown)
        BuildSounderDefaults(*PnlTolink);
}

void TFrameOpzioniGeneraliPage::LinkLangMngr(const halvec::TlanguageMngr *LangToLink)
{
    TFramePageSimple::LinkLangMngr(LangToLink);
    for (TFrameSounderEvent *frame : SounderFrames())
        frame->LinkLangMngr(LangToLink);
}

void TFrameOpzioniGeneraliPage::BuildSounderDefaults(TZRPanel &panel)
{
    TZRPanelOptions *options = panel.Options();
    if (!options)
        return;
    if (!FTonePlayer) {
        const QString folder = TZRCCore::Instance() ? TZRCCore::Instance()->AppData().config.exeFolderPath
                                                    : QCoreApplication::applicationDirPath();
        FTonePlayer = std::make_unique<TTonePlayer>(folder);
    }
    SDeviceTonesSet_Type wallTones;
    SDeviceTonesSet_Type baseTones;
    for (size_t t = 0; t < SDeviceTonesSet_Type::kSize; ++t) {
        const auto tone = static_cast<ECantaraTone_Type>(t);
        if (tone != ECantaraTone_Type::stNONE && tone != ECantaraTone_Type::stAUSTRALIAN_SOUND)
            wallTones.Include(tone);
        if (tone != ECantaraTone_Type::stNONE && tone != ECantaraTone_Type::stTEMPORAL_3 &&
            tone != ECantaraTone_Type::stCONTINUOUS_850)
            baseTones.Include(tone);
    }
    SByteSet wallVolumes;
    for (size_t dB : {90, 100})
        wallVolumes.set(dB);
    SByteSet baseVolumes;
    for (size_t dB : {60, 70, 80, 90})
        baseVolumes.set(dB);
    // Firmware that knows the high beacon intensity; the earlier firmware that already has the
    // panel-wide defaults is given on and off only, so that it is never sent an intensity it
    // may not know.
    const int beaconLevels = NewZr652Firmware(panel, QStringLiteral("1.14.x")) ||
                                     NewZr674687Firmware(panel, QStringLiteral("1.0.x"))
                                 ? 2
                                 : 1;
    const EGeneralEvent_Type events[3] = {EGeneralEvent_Type::etALARM, EGeneralEvent_Type::etPREALARM,
                                          EGeneralEvent_Type::etWARNING};
    TSound *wall[3] = {&options->CantaraSndAlarm, &options->CantaraSndPrealarm, &options->CantaraSndWarning};
    TSound *base[3] = {&options->AvBaseSndAlarm, &options->AvBaseSndPrealarm, &options->AvBaseSndWarning};
    auto addRow = [&](TSound *sound, EGeneralEvent_Type type, const SDeviceTonesSet_Type &tones,
                      const SByteSet &volumes, std::vector<std::unique_ptr<TSoundEvent>> &settings,
                      std::vector<std::unique_ptr<TFrameSounderEvent>> &frames, QWidget *rows) {
        settings.push_back(std::make_unique<TSoundEvent>(sound, type, beaconLevels, tones, volumes));
        auto frame = std::make_unique<TFrameSounderEvent>(rows, FTonePlayer.get());
        frame->setObjectName(QString());
        frame->LinkLangMngr(linkedLang());
        frame->LinkPanel(&panel);
        frame->linkSoundEvent(settings.back().get());
        rows->layout()->addWidget(frame.get());
        WatchSounderEdits(frame.get());
        frames.push_back(std::move(frame));
    };
    for (int i = 0; i < 3; ++i) {
        addRow(wall[i], events[i], wallTones, wallVolumes, FCantaraSoundersSettings, FCantaraSounderEventsFrames,
               FpnlLeft);
        addRow(base[i], events[i], baseTones, baseVolumes, FAvBaseSoundersSettings, FAvBaseSounderEventsFrames,
               FpnlLeftAvBase);
    }
    // The titles follow the controls of each group's first row.
    for (const auto *frames : {&FCantaraSounderEventsFrames, &FAvBaseSounderEventsFrames}) {
        const TFrameSounderEvent::SControls &c = frames->front()->Controls();
        for (QWidget *control : std::initializer_list<QWidget *>{c.cbbSounderTone, c.trckbrSounderVolume,
                                                                  c.pbxVolume, c.pnlBeacon})
            control->installEventFilter(this);
    }
}

void TFrameOpzioniGeneraliPage::ClearSounderDefaults()
{
    if (FTonePlayer)
        FTonePlayer->Stop();
    FSounderEdited.clear();
    // The lists are emptied before the editors go, so that nothing the editors' controls
    // report while they are destroyed finds a half-cleared list.
    std::vector<std::unique_ptr<TFrameSounderEvent>> frames;
    for (auto *list : {&FCantaraSounderEventsFrames, &FAvBaseSounderEventsFrames}) {
        for (auto &frame : *list)
            frames.push_back(std::move(frame));
        list->clear();
    }
    for (const auto &frame : frames)
        for (QObject *control : frame->findChildren<QObject *>())
            control->removeEventFilter(this);
    frames.clear();
    FCantaraSoundersSettings.clear();
    FAvBaseSoundersSettings.clear();
}

std::vector<TFrameSounderEvent *> TFrameOpzioniGeneraliPage::SounderFrames() const
{
    std::vector<TFrameSounderEvent *> frames;
    for (const auto *list : {&FCantaraSounderEventsFrames, &FAvBaseSounderEventsFrames})
        for (const auto &frame : *list)
            frames.push_back(frame.get());
    return frames;
}

void TFrameOpzioniGeneraliPage::WatchSounderEdits(TFrameSounderEvent *frame)
{
    const TFrameSounderEvent::SControls &c = frame->Controls();
    auto edited = [this, frame]() {
        if (!FLoading && std::find(FSounderEdited.begin(), FSounderEdited.end(), frame) == FSounderEdited.end())
            FSounderEdited.push_back(frame);
    };
    for (QComboBox *combo : {c.cbbSounderTone, c.cbbBeaconIntensity, c.cbbBlinkMode})
        connect(combo, &QComboBox::activated, frame, edited);
    connect(c.trckbrSounderVolume, &QSlider::actionTriggered, frame, edited);
    connect(c.trckbrSounderVolume, &QSlider::sliderPressed, frame, edited);
}

bool TFrameOpzioniGeneraliPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show ||
        event->type() == QEvent::Hide)
        PlaceSounderColumns();
    return TFramePageSimple::eventFilter(watched, event);
}

void TFrameOpzioniGeneraliPage::PlaceSounderColumns()
{
    const std::vector<std::unique_ptr<TFrameSounderEvent>> *lists[2] = {&FCantaraSounderEventsFrames,
                                                                       &FAvBaseSounderEventsFrames};
    for (size_t g = 0; g < 2; ++g) {
        QWidget *header = FSounderHeaders[g];
        if (lists[g]->empty() || !header)
            continue;
        const TFrameSounderEvent::SControls &c = lists[g]->front()->Controls();
        QWidget *group = header->parentWidget();
        const int origin = header->mapTo(group, QPoint(0, 0)).x();
        // Each title spans its column: the tone with its play button, the volume with its
        // picture, the beacon's two lists.
        const std::pair<QWidget *, QWidget *> spans[3] = {
            {c.cbbSounderTone, c.btnPlayTone}, {c.trckbrSounderVolume, c.pbxVolume}, {c.pnlBeacon, c.pnlBeacon}};
        for (size_t t = 0; t < 3; ++t) {
            QLabel *title = FlblSounderColumns[g * 3 + t];
            const auto [first, last] = spans[t];
            const int left = first->mapTo(group, QPoint(0, 0)).x() - origin;
            const int right = last->mapTo(group, QPoint(last->width(), 0)).x() - origin;
            title->setGeometry(left, 0, std::max(right - left, title->sizeHint().width()), header->height());
            title->setVisible(!first->isHidden());
        }
    }
}

void TFrameOpzioniGeneraliPage::ComputeVisibility()
{
    const TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    FLoading = true;
    FpcTabPages->setCurrentIndex(tabGeneral);
    FShownTab = tabGeneral;
    FLoading = false;
    const Epanel_Type type = panel->PanelType();
    const Epanel_Variant variant = VariantOf(*panel);
    const bool master = panel->PanelNetType() == EpanelNet_Type::pntMASTER;
    const bool zr652 = type == Epanel_Type::ptZR652;
    const bool zr640 = type == Epanel_Type::ptZR640;
    for (int n = 2; n <= 6; ++n) {
        const bool shown = panel->TOTAL_PHISICAL_LOOPS_NUM() >= n;
        FcmbWiresLoop[size_t(n - 1)]->setVisible(shown);
        FlblWiresLoop[size_t(n - 1)]->setVisible(shown);
    }
    const bool repeaters = panel->Num_Repeaters() > 0 && master;
    FclbRepeaters->setVisible(repeaters);
    FlblNetworkRepeaters->setVisible(repeaters);
    const bool slaves = !zr652 && master;
    FclbSlaves->setVisible(slaves);
    FlblNetworkSlaves->setVisible(slaves);
    FchkNetworkCommands->setVisible(!zr652);
    const bool mfis = panel->Num_Mfis() > 0 && master;
    FclbMfis->setVisible(mfis);
    FlblNetworkMFI->setVisible(mfis);
    FchkDisableConvZone->setVisible(zr640);
    FgbResoundAlarm->setVisible(!zr640);
    const bool batteries = type == Epanel_Type::ptZR652 || type == Epanel_Type::ptZR674 || type == Epanel_Type::ptZR687;
    FcmbBatteryType->setVisible(batteries);
    FlblBatteryType->setVisible(batteries);
    const bool newFw = NewZr652Firmware(*panel, QStringLiteral("1.12.0.0")) ||
                       NewZr674687Firmware(*panel, QStringLiteral("1.0.0.0"));
    FchkDisableScreenSaver->setVisible(newFw);
    const bool timedWarning = NewZr652Firmware(*panel, QStringLiteral("1.12.x")) ||
                              NewZr674687Firmware(*panel, QStringLiteral("1.0.x"));
    FgbRetransmitFaults->setVisible(IsUl(variant));
    const TMcuFirmware *main = panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL);
    const bool ddm = !(zr640 && main && main->Version().Major() < 3);
    FgrpNotesSounders->setVisible(NewZr652Firmware(*panel, QStringLiteral("1.14.0.0")) ||
                                  NewZr674687Firmware(*panel, QStringLiteral("1.0.0.0")));
    bool gateway = true;
    if (variant == Epanel_Variant::pvZR652L || variant == Epanel_Variant::pvZR652H)
        gateway = MainAbove(*panel, QStringLiteral("1.14.5.0"));
    else if (variant >= Epanel_Variant::pvZR674L && variant <= Epanel_Variant::pvZR687UL)
        gateway = MainAbove(*panel, QStringLiteral("1.3.0.0"));
    FgbGSM->setVisible(gateway);
    if (!gateway)
        FchkGSMEnable->setCheckState(Qt::Unchecked);
    // Never shown: the automatic day/night switches themselves.
    FchkDay2Night->setVisible(false);
    FchkNight2Day->setVisible(false);
    FDelaysTab->ComputeVisibility(newFw, timedWarning, ddm, batteries);
    FpcTabPages->setTabVisible(tabOutputsGeneral, FOutputsTabShown);
    if (FOutputsTabShown)
        for (TFrameSounderEvent *frame : SounderFrames())
            frame->ComputeVisibility();
}

void TFrameOpzioniGeneraliPage::CaricaLingua()
{
    SetTitle(CaricaStringa("General options").toUpper());
    FpcTabPages->setTabText(tabGeneral, CaricaStringa("General"));
    FpcTabPages->setTabText(tabUsers, CaricaStringa("Users"));
    FpcTabPages->setTabText(tabCommunicators, CaricaStringa("Communicators"));
    FpcTabPages->setTabText(tabNetwork, CaricaStringa("Network"));
    FpcTabPages->setTabText(tabDelaysThresholds, CaricaStringa("Delays and Thresholds"));
    FpcTabPages->setTabText(tabOutputsGeneral, CaricaStringa("General Outputs Settings"));
    const QString disable = CaricaStringa("Disable") + QLatin1Char(' ');
    const TZRPanel *panel = linkedPanel();
    const TZRPanelOut *nac = panel ? panel->Output(0) : nullptr;
    FchkDisableNacFire->setText(disable + (nac ? nac->TerminalLabel() : QString()));
    FchkDisableConvZone->setText(disable + CaricaStringa("Conventional Zone"));
    FchkDisableScreenSaver->setText(disable + CaricaStringa("Screen Saver"));
    FgbDisablings->setTitle(CaricaStringa("Disablings"));
    FgbActiveLanguage->setTitle(CaricaStringa("Active Language"));
    FgbPowerSupply->setTitle(CaricaStringa("Power Supply"));
    FlblPsuType->setText(CaricaStringa("Type"));
    FlblBatteryType->setText(CaricaStringa("Battery Type"));
    FgbLoopWiring->setTitle(CaricaStringa("Loop Wiring"));
    for (int n = 0; n < 6; ++n)
        FlblWiresLoop[size_t(n)]->setText(CaricaStringa("Loop") + QLatin1Char(' ') + QString::number(n + 1));
    FgbDayNight->setTitle(CaricaStringa("Day/Night Mode"));
    FlblActiveMode->setText(CaricaStringa("Active Mode"));
    FrgbMode[0]->setText(CaricaStringa("Day"));
    FrgbMode[1]->setText(CaricaStringa("Night"));
    FrgbMode[2]->setText(CaricaStringa("Auto"));
    FlblAutoChange->setText(CaricaStringa("Day/Night automatic change"));
    FlblNightToDay->setText(CaricaStringa("From Night to Day"));
    FlblDayToNight->setText(CaricaStringa("From Day to Night"));
    FchkNight2Day->setText(CaricaStringa("From Night to Day"));
    FchkDay2Night->setText(CaricaStringa("From Day to Night"));
    FgbResoundAlarm->setTitle(CaricaStringa("Re-activation on new alarm"));
    FlblReactivationMode->setText(CaricaStringa("Reactivation Mode"));
    FgbRetransmitFaults->setTitle(CaricaStringa("Resound and Retransmit fault events"));
    for (int n = 0; n < 3; ++n)
        FchkReminder[size_t(n)]->setText(CaricaStringa("Reminder") + QLatin1Char(' ') + QString::number(n + 1));
    FgbCommunicators->setTitle(CaricaStringa("Communicators"));
    FgbPSTN->setTitle(CaricaStringa("PSTN"));
    FgbIP->setTitle(CaricaStringa("IP"));
    FchkPSTNEnable->setText(CaricaStringa("Enabled"));
    FchkIPEnable->setText(CaricaStringa("Enabled"));
    for (QCheckBox *box : {FchkPSTNAlarms, FchkIPAlarms})
        box->setText(CaricaStringa("Enable Alarms"));
    for (QCheckBox *box : {FchkPSTNFaults, FchkIPFaults})
        box->setText(CaricaStringa("Enable Faults"));
    FgbGSM->setTitle(CaricaStringa("Velmaro Uplink"));
    FchkGSMEnable->setText(CaricaStringa("Enable"));
    FlblVLUNote->setText(CaricaStringa("Notes") + QStringLiteral(": ") +
                         CaricaStringa("Perform panel power cycle after enabling VLU"));
    FgbNetwork->setTitle(CaricaStringa("Network"));
    FchkNetworkEnable->setText(CaricaStringa("Enable Network"));
    FlblNetworkRepeaters->setText(CaricaStringa("Repeaters"));
    FlblNetworkMFI->setText(CaricaStringa("MFIs"));
    FlblNetworkSlaves->setText(CaricaStringa("Client"));
    FgbNetworkOptions->setTitle(CaricaStringa("Options"));
    FchkNetworkCommands->setText(CaricaStringa("Allow Network Commands"));
    FchkNetworkSilenceBuzzer->setText(CaricaStringa("Allow Buzzer Silence"));
    if (panel) {
        FillCheckList(FclbRepeaters, CaricaStringa("Repeater"), panel->Num_Repeaters());
        FillCheckList(FclbMfis, CaricaStringa("MFI"), panel->Num_Mfis());
        FillCheckList(FclbSlaves, CaricaStringa("Client"), panel->Num_Slaves());
    }
    if (FOutputsTabShown) {
        FgbPulse->setTitle(CaricaStringa("Pulse On"));
        FchkPulse[0]->setText(CaricaStringa("Detector Alarm"));
        FchkPulse[1]->setText(CaricaStringa("Delay to Alarm"));
        FchkPulse[2]->setText(CaricaStringa("Warning"));
        FgbCantaraSounders->setTitle(CaricaStringa("Panel Wide Settings for Wall Sounders / Beacons"));
        FgbAvBaseSounders->setTitle(CaricaStringa("Panel Wide Settings for Base Sounders / Beacons"));
        const char *titles[3] = {EnglishText("Tone"), EnglishText("Volume"), EnglishText("Beacon")};
        for (int t = 0; t < 6; ++t)
            FlblSounderColumns[size_t(t)]->setText(CaricaStringa(QString::fromLatin1(titles[t % 3])));
        FgrpNotesSounders->setTitle(CaricaStringa("Notes"));
        FlblNote1->setText(QStringLiteral("(1) - ") +
                           CaricaStringa(
                               "Closest available sound volume will be used if the device does not support the volume level shown."));
        FlblNote2->setText(QStringLiteral("(2) - ") +
                           CaricaStringa("Beacon device will behave as ON if HI beacon intensity is not available."));
        // The event names share one width so that the rows line up as a table.
        int nameWidth = 0;
        for (TFrameSounderEvent *frame : SounderFrames()) {
            frame->CaricaLingua();
            nameWidth = std::max(nameWidth, frame->Controls().lblSounderEvent->sizeHint().width());
        }
        for (TFrameSounderEvent *frame : SounderFrames())
            frame->Controls().lblSounderEvent->setMinimumWidth(nameWidth);
        PlaceSounderColumns();
    }
    FUsersTab->CaricaLingua();
    FDelaysTab->CaricaLingua();
    UpdateButtons();
}

void TFrameOpzioniGeneraliPage::DataToForm()
{
    TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    TZRPanelOptions *options = panel->Options();
    if (!options)
        return;
    // Cleared however the loading ends: a flag left set would keep tab changes and sounder
    // edits from ever reaching the model.
    const QScopedValueRollback<bool> loading(FLoading, true);
    const uint8_t active = panel->ActiveLanguage();
    QString languageError;
    if (active == 255) {
        FlblActiveLanguage->setText(CaricaStringa("Not Yet Chosen"));
    } else if (active < panel->Languages().size()) {
        FlblActiveLanguage->setText(panel->Languages().at(active));
    } else {
        // Raised once the rest is loaded: controls left unloaded would be stored over the model
        // when the page is left.
        FlblActiveLanguage->clear();
        languageError = QStringLiteral("Active Language index is out of range! [%1]").arg(active);
    }

    for (int n = 1; n <= 6; ++n) {
        QComboBox *combo = FcmbWiresLoop[size_t(n - 1)];
        combo->clear();
        if (n > 1 && combo->isHidden())
            continue;
        const TPhisicalLoop *loop = PhysicalLoop(*panel, n);
        if (!loop)
            continue;
        if (loop->CanBeDisabled)
            combo->addItem(CaricaStringa("Disabled"), int(EPhisicalLoopWiringMode_Type::lwNONE));
        combo->addItem(QStringLiteral("4 ") + CaricaStringa("Wires"), int(EPhisicalLoopWiringMode_Type::lwmFOUR_WIRES));
        combo->addItem(QStringLiteral("2 ") + CaricaStringa("Wires"), int(EPhisicalLoopWiringMode_Type::lwmTWO_WIRES));
        combo->setCurrentIndex(combo->findData(int(loop->WiringMode)));
    }

    const int mode = int(options->PanelWorkingMode) - 1;
    for (int i = 0; i < 3; ++i)
        FrgbMode[size_t(i)]->setChecked(i == mode);
    FchkNight2Day->setChecked(options->SwNightToDayEnable);
    FchkDay2Night->setChecked(options->SwDayToNightEnable);
    FtbSunriseTime->setValue(options->TimeNightToDay.hour() * 60 + options->TimeNightToDay.minute());
    FtbSunsetTime->setValue(options->TimeDayToNight.hour() * 60 + options->TimeDayToNight.minute());
    ModeClick();

    if (const TZRPanelOut *nac = panel->Output(0))
        FchkDisableNacFire->setChecked(!nac->Enabled());
    if (!FchkDisableConvZone->isHidden())
        FchkDisableConvZone->setChecked(options->ConvZoneDisabled);
    if (!FchkDisableScreenSaver->isHidden())
        FchkDisableScreenSaver->setChecked(options->ScreenSaverDisabled);

    FcmbPowerSupply->clear();
    for (int t = 0; t < 8; ++t)
        if (panel->InstallablePsus().Contains(static_cast<EpanelPsu_Type>(t)))
            FcmbPowerSupply->addItem(PanelPsuTypeToText(t), t);
    const bool productionTest = TZRCCore::Instance() && TZRCCore::Instance()->AppData().IsProductionTestMode();
    FcmbPowerSupply->setCurrentIndex(
        productionTest ? -1 : FcmbPowerSupply->findData(static_cast<int>(panel->PowerSupplyType())));
    FcmbBatteryType->clear();
    if (!FcmbBatteryType->isHidden()) {
        for (int t = 0; t < 40; ++t)
            if (panel->InstallableBatteries().test(size_t(t)))
                FcmbBatteryType->addItem(BatteryText(t), t);
        FcmbBatteryType->setCurrentIndex(FcmbBatteryType->findData(int(panel->InstalledBatteryType())));
    }

    FcmbOutputReactivationType->clear();
    FcmbOutputReactivationType->addItem(CaricaStringa("No Reactivation"));
    FcmbOutputReactivationType->addItem(CaricaStringa("Alarm on other zone"));
    if (IsUl(VariantOf(*panel)))
        FcmbOutputReactivationType->addItem(CaricaStringa("Any further alarm"));
    const int reactivation = int(options->ReActivationOnNewAlarm);
    FcmbOutputReactivationType->setCurrentIndex(reactivation < FcmbOutputReactivationType->count() ? reactivation : -1);

    if (!FgbRetransmitFaults->isHidden()) {
        const auto &times = options->ResoundAndRetransmitTimes();
        for (size_t n = 0; n < 3 && n < times.size(); ++n) {
            FchkReminder[n]->setChecked(times[n]->Enabled);
            FdtpReminder[n]->setTime(QTime(times[n]->Hours % 24, times[n]->Minutes % 60));
        }
    }
    chkReminderClick();

    FUsersTab->DataToForm();

    const TZR640Pstn *pstn = panel->CommunicatorPSTN();
    const TZR640IP *ip = panel->CommunicatorIP();
    FchkPSTNEnable->setCheckState(pstn ? StateOf(pstn->Presence) : Qt::Unchecked);
    FchkPSTNAlarms->setChecked(pstn && pstn->AlarmEventsEnabled);
    FchkPSTNFaults->setChecked(pstn && pstn->FaultEventsEnabled);
    FchkIPEnable->setCheckState(ip ? StateOf(ip->Presence) : Qt::Unchecked);
    FchkIPAlarms->setChecked(ip && ip->AlarmEventsEnabled);
    FchkIPFaults->setChecked(ip && ip->FaultEventsEnabled);
    FgbPSTN->setEnabled(pstn != nullptr);
    FgbIP->setEnabled(ip != nullptr);
    const Epresence_Type gateway = panel->GatewayPresent();
    if (gateway == Epresence_Type::prtPRESENT_NOT_ENABLED)
        FchkGSMEnable->setCheckState(FgbGSM->isHidden() ? Qt::Unchecked : Qt::PartiallyChecked);
    else
        FchkGSMEnable->setCheckState(gateway == Epresence_Type::prtPRESENT_AND_ENABLED ? Qt::Checked : Qt::Unchecked);
    CommunicatorEnablings();

    FchkNetworkEnable->setChecked(options->NetworkEnabled);
    FchkNetworkCommands->setChecked(options->NetworkCommands);
    FchkNetworkSilenceBuzzer->setChecked(options->NetworkBuzzSilence);
    auto loadList = [](QListWidget *list, auto member, int count) {
        if (list->isHidden())
            return;
        for (int i = 0; i < count && i < list->count(); ++i) {
            const TZRNetwork_485_Device *device = member(i);
            list->item(i)->setCheckState(device ? StateOf(device->Presence) : Qt::Unchecked);
        }
    };
    loadList(FclbRepeaters, [panel](int i) { return panel->Repeaters(i); }, panel->Num_Repeaters());
    loadList(FclbMfis, [panel](int i) { return panel->Mfis(i); }, panel->Num_Mfis());
    loadList(FclbSlaves, [panel](int i) { return panel->Slaves(i); }, panel->Num_Slaves());
    chkNetworkEnableClick();

    FDelaysTab->DataToForm();

    if (RealTime()) {
        FgbGeneral->setEnabled(false);
        for (QWidget *sheet : FSheets)
            sheet->setEnabled(false);
    }
    if (FOutputsTabShown) {
        for (TFrameSounderEvent *frame : SounderFrames())
            frame->DataToForm();
        FSounderEdited.clear();
        FchkPulse[0]->setChecked(options->PulseOnDetectorAlarm);
        FchkPulse[1]->setChecked(options->PulseOnPrealarm);
        FchkPulse[2]->setChecked(options->PulseOnWarning);
    }
    UpdateButtons();
    if (!languageError.isEmpty())
        throw EProgramError(languageError);
}

void TFrameOpzioniGeneraliPage::FormToData()
{
    TZRPanel *panel = linkedPanel();
    if (!panel || RealTime())
        return;
    TZRPanelOptions *options = panel->Options();
    if (!options)
        return;
    for (int n = 1; n <= 6; ++n) {
        QComboBox *combo = FcmbWiresLoop[size_t(n - 1)];
        if ((n > 1 && combo->isHidden()) || combo->currentIndex() < 0)
            continue;
        if (TPhisicalLoop *loop = PhysicalLoop(*panel, n))
            loop->WiringMode = static_cast<EPhisicalLoopWiringMode_Type>(combo->currentData().toInt());
    }
    for (int i = 0; i < 3; ++i)
        if (FrgbMode[size_t(i)]->isChecked())
            options->PanelWorkingMode = static_cast<EpanelWorkingMode_Type>(i + 1);
    options->SwNightToDayEnable = FchkNight2Day->isChecked();
    options->SwDayToNightEnable = FchkDay2Night->isChecked();
    options->TimeNightToDay = QTime(FtbSunriseTime->value() / 60, FtbSunriseTime->value() % 60);
    options->TimeDayToNight = QTime(FtbSunsetTime->value() / 60, FtbSunsetTime->value() % 60);
    if (TZRPanelOut *nac = panel->Output(0))
        nac->SetEnabled(!FchkDisableNacFire->isChecked());
    if (!FchkDisableConvZone->isHidden())
        options->ConvZoneDisabled = FchkDisableConvZone->isChecked();
    if (!FchkDisableScreenSaver->isHidden())
        options->ScreenSaverDisabled = FchkDisableScreenSaver->isChecked();
    if (FcmbPowerSupply->currentIndex() >= 0) {
        const auto chosen = static_cast<EpanelPsu_Type>(FcmbPowerSupply->currentData().toInt());
        if (chosen != panel->PowerSupplyType())
            if (std::unique_ptr<TZRPsu> psu = NewPsu(chosen))
                panel->SetPowerSupply(std::move(psu));
    }
    if (!FcmbBatteryType->isHidden() && FcmbBatteryType->currentIndex() >= 0)
        panel->SetInstalledBatteryType(static_cast<uint8_t>(FcmbBatteryType->currentData().toInt()));
    if (!FgbResoundAlarm->isHidden() && FcmbOutputReactivationType->currentIndex() >= 0)
        options->ReActivationOnNewAlarm =
            static_cast<EResoundModeOnNewAlarm>(FcmbOutputReactivationType->currentIndex());
    if (!FgbRetransmitFaults->isHidden()) {
        auto &times = options->ResoundAndRetransmitTimes();
        for (size_t n = 0; n < 3 && n < times.size(); ++n) {
            times[n]->Enabled = FchkReminder[n]->isChecked();
            times[n]->Hours = static_cast<uint8_t>(FdtpReminder[n]->time().hour());
            times[n]->Minutes = static_cast<uint8_t>(FdtpReminder[n]->time().minute());
        }
    }
    FUsersTab->FormToData();
    if (TZR640Pstn *pstn = panel->CommunicatorPSTN()) {
        pstn->Presence = PresenceOf(FchkPSTNEnable->checkState());
        pstn->AlarmEventsEnabled = FchkPSTNAlarms->isChecked();
        pstn->FaultEventsEnabled = FchkPSTNFaults->isChecked();
    }
    if (TZR640IP *ip = panel->CommunicatorIP()) {
        ip->Presence = PresenceOf(FchkIPEnable->checkState());
        ip->AlarmEventsEnabled = FchkIPAlarms->isChecked();
        ip->FaultEventsEnabled = FchkIPFaults->isChecked();
    }
    if (!FgbGSM->isHidden())
        panel->SetGatewayPresent(PresenceOf(FchkGSMEnable->checkState()));
    options->NetworkEnabled = FchkNetworkEnable->isChecked();
    options->NetworkCommands = FchkNetworkCommands->isChecked();
    options->NetworkBuzzSilence = FchkNetworkSilenceBuzzer->isChecked();
    auto storeList = [](QListWidget *list, auto member, int count) {
        if (list->isHidden() || !list->isEnabled())
            return;
        for (int i = 0; i < count && i < list->count(); ++i)
            if (TZRNetwork_485_Device *device = member(i))
                device->Presence = PresenceOf(list->item(i)->checkState());
    };
    storeList(FclbRepeaters, [panel](int i) { return panel->Repeaters(i); }, panel->Num_Repeaters());
    storeList(FclbMfis, [panel](int i) { return panel->Mfis(i); }, panel->Num_Mfis());
    storeList(FclbSlaves, [panel](int i) { return panel->Slaves(i); }, panel->Num_Slaves());
    FDelaysTab->FormToData();
    if (FOutputsTabShown) {
        for (TFrameSounderEvent *frame : FSounderEdited)
            frame->FormToData();
        FSounderEdited.clear();
        options->PulseOnDetectorAlarm = FchkPulse[0]->isChecked();
        options->PulseOnPrealarm = FchkPulse[1]->isChecked();
        options->PulseOnWarning = FchkPulse[2]->isChecked();
    }
}

void TFrameOpzioniGeneraliPage::pcTabPagesChange()
{
    if (FLoading)
        return;
    try {
        FormToData();
        DataToForm();
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameOpzioniGeneraliPage.pcTabPagesChange"), true);
    }
}

void TFrameOpzioniGeneraliPage::UpdateButtons()
{
    const bool realTime = RealTime();
    FtbtnL1Upload->setEnabled(!realTime);
    FtbtnL2Download->setEnabled(!realTime);
    const QString inRealTime = CaricaStringa("Operation not possible during Real Time");
    FtbtnL1Upload->setToolTip(realTime ? BalloonHintText(CaricaStringa("Read Page"), inRealTime,
                                                         img16::kHintNotInRealTime)
                                       : BalloonHintText(CaricaStringa("Read Page"),
                                                         CaricaStringa("Read General Options Data from Panel"),
                                                         img16::kHintInfo));
    FtbtnL2Download->setToolTip(realTime ? BalloonHintText(CaricaStringa("Send Page"), inRealTime,
                                                           img16::kHintNotInRealTime)
                                         : BalloonHintText(CaricaStringa("Send Page"),
                                                           CaricaStringa("Send General Options Data to Panel"),
                                                           img16::kHintInfo));
}

void TFrameOpzioniGeneraliPage::ModeClick()
{
    const bool automatic = FrgbMode[2]->isChecked();
    FchkNight2Day->setEnabled(automatic);
    FchkDay2Night->setEnabled(automatic);
    UpdateDayNight();
}

void TFrameOpzioniGeneraliPage::UpdateDayNight()
{
    const bool sunrise = FchkNight2Day->isEnabled() && FchkNight2Day->isChecked();
    const bool sunset = FchkDay2Night->isEnabled() && FchkDay2Night->isChecked();
    FtbSunriseTime->setVisible(sunrise);
    FlblNightToDayTime->setVisible(sunrise);
    FlblNightToDay->setVisible(sunrise);
    FtbSunsetTime->setVisible(sunset);
    FlblDayToNightTime->setVisible(sunset);
    FlblDayToNight->setVisible(sunset);
    FimgSunrise->setVisible(sunrise);
    FimgSunset->setVisible(sunset);
    for (QLabel *hour : FlblHours)
        hour->setVisible(sunrise || sunset);
    FlblAutoChange->setVisible(sunrise || sunset);
    FlblNightToDayTime->setText(TimeText(FtbSunriseTime->value()));
    FlblDayToNightTime->setText(TimeText(FtbSunsetTime->value()));
}

void TFrameOpzioniGeneraliPage::chkReminderClick()
{
    bool any = false;
    for (size_t n = 0; n < 3; ++n) {
        FdtpReminder[n]->setVisible(FchkReminder[n]->isChecked());
        any = any || FchkReminder[n]->isChecked();
    }
    FimgOn->setVisible(any);
    FimgOff->setVisible(!any);
    FlblReminderStatus->setText(any ? CaricaStringa("Status") : CaricaStringa("Disabled") + QStringLiteral("  ") +
                                                                    CaricaStringa("Status"));
}

// The boxes as loaded get the enablings of the rules below, and none of them changes its
// state: the page stores back what the panel holds. A combination the rules would not let arise
// (a gateway beside a communicator, from a file or a panel) leaves every box of it free, so the
// user can settle it.
void TFrameOpzioniGeneraliPage::CommunicatorEnablings()
{
    const TZRPanel *panel = linkedPanel();
    const bool pstnOn = FchkPSTNEnable->checkState() == Qt::Checked;
    const bool ipOn = FchkIPEnable->checkState() == Qt::Checked;
    FchkPSTNAlarms->setEnabled(pstnOn);
    FchkPSTNFaults->setEnabled(pstnOn);
    FchkIPAlarms->setEnabled(ipOn);
    FchkIPFaults->setEnabled(ipOn);
    const bool pstnOff = FchkPSTNEnable->checkState() == Qt::Unchecked;
    const bool ipOff = FchkIPEnable->checkState() == Qt::Unchecked;
    const bool gateway = FchkGSMEnable->checkState() != Qt::Unchecked && !FgbGSM->isHidden();
    FchkGSMEnable->setEnabled((pstnOff && ipOff) || gateway);
    FlblVLUNote->setEnabled((pstnOff && ipOff) || gateway);
    FchkPSTNEnable->setEnabled(panel && panel->CommunicatorPSTN() && (!gateway || !pstnOff));
    FchkIPEnable->setEnabled(panel && panel->CommunicatorIP() && (!gateway || !ipOff));
}

// tag 0 PSTN, 1 IP, 2 gateway as the user clicks them.
void TFrameOpzioniGeneraliPage::chkCommunicatorEnableClick(int tag)
{
    const TZRPanel *panel = linkedPanel();
    FchkPSTNAlarms->setEnabled(FchkPSTNEnable->checkState() == Qt::Checked);
    FchkPSTNFaults->setEnabled(FchkPSTNEnable->checkState() == Qt::Checked);
    FchkIPAlarms->setEnabled(FchkIPEnable->checkState() == Qt::Checked);
    FchkIPFaults->setEnabled(FchkIPEnable->checkState() == Qt::Checked);
    auto communicator = [&](QCheckBox *enable, QCheckBox *alarms, QCheckBox *faults, QCheckBox *other) {
        const bool checked = enable->checkState() == Qt::Checked;
        alarms->setChecked(checked);
        faults->setChecked(checked);
        if (enable->checkState() == Qt::Unchecked) {
            const bool free = other->checkState() == Qt::Unchecked;
            FchkGSMEnable->setEnabled(free);
            FlblVLUNote->setEnabled(free);
        } else {
            FchkGSMEnable->setEnabled(false);
            FlblVLUNote->setEnabled(false);
            FchkGSMEnable->setCheckState(Qt::Unchecked);
        }
    };
    switch (tag) {
    case 0:
        communicator(FchkPSTNEnable, FchkPSTNAlarms, FchkPSTNFaults, FchkIPEnable);
        if (panel && panel->PanelType() == Epanel_Type::ptZR640 &&
            FchkPSTNEnable->checkState() == Qt::Checked)
            TranslatedMessageDlg(mtInformation, CaricaStringa("Information"),
                                 CaricaStringa(
                                     "Make sure the PSTN interface is connected to the mainboard before performing a global send."),
                                 mbOK, mbOK, AppLanguage());
        break;
    case 1: communicator(FchkIPEnable, FchkIPAlarms, FchkIPFaults, FchkPSTNEnable); break;
    case 2: {
        const bool taken = FchkGSMEnable->checkState() != Qt::Unchecked && !FgbGSM->isHidden();
        if (taken) {
            FchkPSTNEnable->setCheckState(Qt::Unchecked);
            FchkIPEnable->setCheckState(Qt::Unchecked);
        }
        FchkPSTNEnable->setEnabled(!taken && linkedPanel() && linkedPanel()->CommunicatorPSTN());
        FchkIPEnable->setEnabled(!taken && linkedPanel() && linkedPanel()->CommunicatorIP());
        const bool pstnOn = FchkPSTNEnable->checkState() == Qt::Checked;
        const bool ipOn = FchkIPEnable->checkState() == Qt::Checked;
        FchkPSTNAlarms->setEnabled(pstnOn);
        FchkPSTNFaults->setEnabled(pstnOn);
        FchkIPAlarms->setEnabled(ipOn);
        FchkIPFaults->setEnabled(ipOn);
        break;
    }
    default: break;
    }
}

void TFrameOpzioniGeneraliPage::chkNetworkEnableClick()
{
    const bool on = FchkNetworkEnable->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{FclbRepeaters, FclbMfis, FclbSlaves, FchkNetworkCommands,
                                                       FchkNetworkSilenceBuzzer})
        w->setEnabled(on);
}

void TFrameOpzioniGeneraliPage::tbtnL1UploadClick()
{
    if (WorkspaceBusy())
        return;
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Frame();
    if (!panel || !frame)
        return;
    TBusyGuard busy;
    TZRMessageManager *mm = panel->MessageMngr();
    try {
        FormToData();
        frame->ResetPb(5);
        frame->ShowPb();
        frame->IncrementPb(1, CaricaStringa("Verifying Connected Panel") + QStringLiteral("..."));
        EmmErrorCode code = mmeNONE;
        bool ok = false;
        RunTransferOnWorker([&]() { ok = mm->CheckPanelAndVersion(code); });
        if (!ok) {
            mm->ShowErrorMessageDialog(code, panel, code == mmeCommunication_Aborted ? mtInformation : mtError);
        } else {
            struct SRead
            {
                const char *detail;
                std::function<bool(EmmErrorCode &)> run;
            };
            const SRead reads[] = {
                {EnglishText("General options"), [mm](EmmErrorCode &c) { return mm->ReadOpzioniCentrale(c, true, false); }},
                {EnglishText("DDM thresholds sets"), [mm](EmmErrorCode &c) { return mm->ReadSetSoglieDDM(c, true); }},
                {EnglishText("Panel Languages"), [mm](EmmErrorCode &c) { return mm->ReadPanelLanguagesNames(c, true); }},
            };
            bool first = true;
            for (const SRead &read : reads) {
                frame->IncrementPb(1, first ? CaricaStringa("Reading From Panel") : QString(),
                                   CaricaStringa(QString::fromLatin1(read.detail)));
                first = false;
                RunTransferOnWorker([&]() { ok = read.run(code); });
                if (!ok) {
                    mm->ShowErrorMessageDialog(code, panel, mtError);
                    break;
                }
            }
        }
        frame->IncrementPb(1, QString(), CaricaStringa("Reading Data"));
        DataToForm();
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameOpzioniGeneraliPage.tbtnL1UploadClick"), true);
        try {
            DataToForm();
        } catch (const std::exception &) {
        }
    }
    frame->HidePb();
}

void TFrameOpzioniGeneraliPage::tbtnL2DownloadClick()
{
    if (WorkspaceBusy())
        return;
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Frame();
    if (!panel || !frame)
        return;
    TBusyGuard busy;
    TZRMessageManager *mm = panel->MessageMngr();
    try {
        frame->ResetPb(3);
        frame->ShowPb();
        frame->IncrementPb(0, CaricaStringa("Verifying Connected Panel") + QStringLiteral("..."));
        EmmErrorCode code = mmeNONE;
        bool ok = false;
        uint8_t activeLanguage = 0;
        RunTransferOnWorker([&]() {
            ok = mm->CheckPanelAndVersion(code);
            if (ok) {
                ok = mm->VerifyCentrale(code, activeLanguage, true, QString(), false);
                if (!ok && code == mmeWRONG_ACTIVE_LANGUAGE)
                    ok = true;
            }
        });
        if (!ok) {
            mm->ShowErrorMessageDialog(code, panel, code == mmeCommunication_Aborted ? mtInformation : mtError);
            frame->HidePb();
            return;
        }
        if (code == mmeWRONG_ACTIVE_LANGUAGE)
            panel->SetActiveLanguage(activeLanguage & 1);
        frame->IncrementPb(1, CaricaStringa("Storing Data"));
        FormToData();
        frame->IncrementPb(1, CaricaStringa("Writing To Panel"), CaricaStringa("General options"));
        int zonesPrealarm = 0;
        RunTransferOnWorker([&]() { ok = mm->ReadMaxZonePrealarmDelay(code, zonesPrealarm, true); });
        if (!ok) {
            mm->ShowErrorMessageDialog(code, panel, mtError);
            frame->HidePb();
            return;
        }
        const QStringList over = En54DelayViolation(*panel, zonesPrealarm);
        if (!over.isEmpty()) {
            const QString nl = QStringLiteral("\r\n");
            TranslatedMessageDlg(
                mtWarning, CaricaStringa("Warning") + QStringLiteral(" (EN54)"),
                CaricaStringa("Zones Delays to Alarm are not aligned with the connected panel") + QStringLiteral(".") +
                    nl + CaricaStringa("Impossible to perform the requested operation") + QStringLiteral(".") + nl +
                    nl + over.join(nl) + nl + nl + CaricaStringa("To solve the problem do one of the following:") +
                    nl + QStringLiteral("1. ") + CaricaStringa("Send all zones to connected panel") + nl +
                    QStringLiteral("2. ") +
                    CaricaStringa(
                        "Reduce panels delays in order to have a maximum total delay (investigation + max.delay to alarm + max.alarm) of 600s"),
                mbOK, mbOK, nullptr);
            frame->HidePb();
            return;
        }
        RunTransferOnWorker([&]() {
            ok = mm->WriteOpzioniCentrale(code, false, false, false);
            if (ok)
                ok = mm->WriteSetSoglieDDM(code, false, false, false);
            EmmErrorCode endCode = mmeNONE;
            // The batch is closed whatever happened, so that the panel never keeps half of it open.
            const bool ended = mm->SendEndWriting(endCode);
            if (ok && !ended) {
                ok = false;
                code = endCode;
            }
            mm->CommChannel()->Close();
        });
        if (!ok)
            mm->ShowErrorMessageDialog(code, panel, mtError);
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameOpzioniGeneraliPage.tbtnL2DownloadClick"), true);
    }
    frame->HidePb();
}

TFramePageSimple *NewGeneralOptionsPage(TWorkspaceHost *frame)
{
    return new TFrameOpzioniGeneraliPage(frame);
}

} // namespace zrc
