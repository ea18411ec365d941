/*
 * Builds and drives the per-device window: a Details tab with the device's identification,
 * description, features and status as text, and a Graph tab charting its input channels in real
 * time with the status history shaded as events. LinkObject keeps the device as a panel plus
 * logic-loop and slot indices, and every later read looks it up again under the panel's model
 * mutex, copies what it needs and releases the lock before touching widgets. A timer that runs
 * only while the window is shown calls UpdateTick, which feeds each channel series through its
 * TChartChannelFeed and rebuilds the interval series. Every window registers with the program-wide
 * graph registry when constructed; OpenRtGraph and OpenDeviceDetailsModal check the limits and
 * reuse or create windows.
 */
#include "pages/loop/device_window.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/graph_window_registry.h"
#include "ui/workspace_host.h"

#include "family/application_core.h"
#include "family/devices/zr_detector_device.h"
#include "family/devices/zr_loop_device.h"
#include "family/devices/zr_out_mod_device.h"
#include "family/zr_input_channel.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/application_configuration.h"
#include "platform/language_mngr.h"
#include "platform/link/polling_thread.h"
#include "platform/model/installation.h"
#include "platform/model/model_types.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"

#include <QApplication>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QDir>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <mutex>

namespace zrc {

using halvec::E_RTSts_Type;
using halvec::EInputChannel_Type;
using halvec::ELoopDevice_Type;

namespace {

// Feature icons run left to right every 50 pixels from x 10, leaving a two-pixel gap between the
// 48-pixel icons.
constexpr int kFeatureIconStep = 50;
constexpr int kFeatureIconX = 10;

// The data-sheet group of each device type; 0: none.
int DataSheetGroup(ELoopDevice_Type type)
{
    using T = ELoopDevice_Type;
    // Types listed together share one document; anything not listed, dtNONE included, gets 0 and
    // so has no data sheet.
    switch (type) {
    case T::dt533PH: case T::dt546P: case T::dt533H: case T::dt533PC: return 1;
    case T::dt533CH: return 2;
    case T::dtGEX520: case T::dtGEW520: case T::dtGEW533: return 3;
    case T::dtNUK520: return 4;
    case T::dtCP558: return 5;
    case T::dtCP561: return 6;
    case T::dtNUF520: return 7;
    case T::dtNUD520: return 8;
    case T::dtWOJ520: return 9;
    case T::dtHAP520: return 10;
    case T::dtNUR520: return 11;
    case T::dtHAT520: return 12;
    case T::dtYEB574: return 13;
    case T::dtYER574: return 14;
    case T::dtHAS520: return 15;
    case T::dtHAB520: return 16;
    case T::dtWOK520: return 17;
    case T::dtWOQ574: return 18;
    case T::dtVOTO9k: return 19;
    case T::dtVOTA5xx: case T::dtVOTE5xx: return 20;
    case T::dtVOTI9k: case T::dtVOTE9k: return 21;
    case T::dtVOTO520: case T::dtVOTO589: return 22;
    case T::dtZR310PH: case T::dtZR310H: return 23;
    case T::dtZR351SB: case T::dtZR351Sx: case T::dtZR351AIB: case T::dtZR351AIx: return 24;
    case T::dtZR351AVB: case T::dtZR352AVB: case T::dtZR351AVx: case T::dtZR355AVR: return 25;
    default: return 0;
    }
}

// The locale's time format with seconds, without the time zone (a duration has none).
QString LocaleTimeFormat()
{
    // The long format is taken because it includes seconds; the expression drops each run of 't'
    // (the time-zone field in Qt formats) with the blanks before it, so "HH:mm:ss t" becomes
    // "HH:mm:ss".
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return format.trimmed();
}

QString TimeText(const QDateTime &time)
{
    return QLocale().toString(time.time(), LocaleTimeFormat());
}

QString DurationText(qint64 ms)
{
    // A duration is shown as a time after midnight, so 95000 ms reads 00:01:35 in an HH:mm:ss
    // locale; a negative span shows as zero, and QTime wraps spans of a day or more past midnight.
    return QLocale().toString(QTime(0, 0).addMSecs(ms < 0 ? 0 : ms), LocaleTimeFormat());
}

// Measurement lines of neighbouring intervals are drawn at different heights so their labels
// do not run into each other.
double MeasureHeight(size_t index)
{
    // Eight levels on the raw 0..255 scale: index 0 gives 240, index 7 gives 86, and index 8
    // starts again at 240.
    return 240.0 - 22.0 * double(index % 8);
}

QColor GreyText()
{
    // Stands in for status kinds whose look carries no colour of its own.
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

// Paints the feature icons the window hands it.
class TFeaturesBox : public QWidget
{
public:
    // Keeps a reference to the window's icon list rather than a copy, so a repaint after the
    // window rebuilds the list shows the new icons; the list must outlive the box.
    TFeaturesBox(const std::vector<int> &icons, QWidget *parent) : QWidget(parent), FIcons(icons)
    {
        setMinimumHeight(52);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const TImageList &list = TguiShared::Instance().img48x48;
        // Icon k is drawn at x = 10 + 50k, so the third icon starts at 110.
        for (size_t k = 0; k < FIcons.size(); ++k)
            list.Draw(painter, kFeatureIconX + kFeatureIconStep * int(k), 0, FIcons[k]);
    }

private:
    const std::vector<int> &FIcons;
};

} // namespace

QString LoopDeviceDataSheetName(ELoopDevice_Type type, halvec::Epanel_Type panelType)
{
    const int group = DataSheetGroup(type);
    if (group == 0)
        return QString();
    // On these two panel types dtCP558 and dtCP561 open one common sheet instead of their group's.
    const bool bigPanel = panelType == halvec::Epanel_Type::ptZR674 || panelType == halvec::Epanel_Type::ptZR687;
    if (bigPanel && (type == ELoopDevice_Type::dtCP558 || type == ELoopDevice_Type::dtCP561))
        return QStringLiteral("loop_device_ds_cp_zr67x.pdf");
    // The group is zero-padded to two digits: group 5 gives loop_device_ds_05.pdf, group 23 gives
    // loop_device_ds_23.pdf.
    return QStringLiteral("loop_device_ds_%1.pdf").arg(group, 2, 10, QLatin1Char('0'));
}

int TFrmScope::WindowCount()
{
    // Counts every registered window in the program, not only those of one workspace.
    return TGraphWindowRegistry::Program().Count();
}

TFrmScope::TFrmScope(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinMaxButtonsHint),
      FOpenDocument(DefaultUrlOpener())
{
    // Counted before anything is built, so a refused window leaves nothing behind.
    if (!TGraphWindowRegistry::Program().Register(this))
        throw halvec::EProgramError(QStringLiteral("Max Number of RT Graphs reached"));
    // Off by default; OpenRtGraph turns it on for its modeless windows, while the modal path
    // deletes its window itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(kWidth, kHeight);
    BuildControls();
    FtmpRTUpdate = new QTimer(this);
    // Created stopped: showEvent starts it and hideEvent stops it, so a hidden window does not
    // poll the model.
    FtmpRTUpdate->setInterval(kUpdateInterval_ms);
    connect(FtmpRTUpdate, &QTimer::timeout, this, &TFrmScope::UpdateTick);
}

TFrmScope::~TFrmScope()
{
    TGraphWindowRegistry::Program().Unregister(this);
}

// Builds the Details tab (device image, feature icons, read-only text and a toolbar) and the Graph
// tab (the chart). All texts stay empty here; CaricaLingua fills them once a device is linked.
void TFrmScope::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *title = new QWidget(this);
    auto *titleLayout = new QVBoxLayout(title);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    FlblInstallationAndPanel = new QLabel(title);
    FlbPhislLoopAndAddress = new QLabel(title);
    for (QLabel *label : {FlblInstallationAndPanel, FlbPhislLoopAndAddress}) {
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        titleLayout->addWidget(label);
    }
    layout->addWidget(title);

    FpcDetails = new QTabWidget(this);
    FpcDetails->setObjectName(QStringLiteral("pcDetails"));
    layout->addWidget(FpcDetails, 1);

    FtsDetails = new QWidget;
    auto *details = new QHBoxLayout(FtsDetails);
    FgbDevImg = new QGroupBox(FtsDetails);
    FgbDevImg->setFixedWidth(254 + 16);
    auto *imageLayout = new QVBoxLayout(FgbDevImg);
    FpbxDevImg = new QLabel(FgbDevImg);
    FpbxDevImg->setFixedSize(250, 250);
    FpbxDevImg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imageLayout->addWidget(FpbxDevImg);
    FgbFeatures = new QGroupBox(FgbDevImg);
    auto *featuresLayout = new QVBoxLayout(FgbFeatures);
    FpbxFeatures = new TFeaturesBox(FFeatureIcons, FgbFeatures);
    FpbxFeatures->setObjectName(QStringLiteral("pbxFeatures"));
    featuresLayout->addWidget(FpbxFeatures);
    imageLayout->addWidget(FgbFeatures);
    imageLayout->addStretch(1);
    details->addWidget(FgbDevImg);

    auto *right = new QVBoxLayout;
    FlblDeviceDetails = new QLabel(FtsDetails);
    right->addWidget(FlblDeviceDetails);
    FmDevDetails = new QPlainTextEdit(FtsDetails);
    FmDevDetails->setReadOnly(true);
    FmDevDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FmDevDetails->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab stops are eight 'x' widths apart (4 × 2); the details text indents its values with tabs.
    FmDevDetails->setTabStopDistance(4 * FmDevDetails->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 2);
    right->addWidget(FmDevDetails, 1);
    auto *bar = new QToolBar(FtsDetails);
    bar->setIconSize(QSize(32, 32));
    const TImageList &icons32 = TguiShared::Instance().img32x32;
    auto makeButton = [&](const char *name, int image) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(icons32.Icon(image));
        bar->addWidget(button);
        return button;
    };
    FtbtnOk = makeButton("tbtnOk", 0);
    FtbtnPrint = makeButton("tbtnPrint", 18);
    FtbtnDataSheet = makeButton("tbtnDataSheet", 27);
    right->addWidget(bar);
    details->addLayout(right, 1);
    // The close button goes through close(), so closeEvent still runs and emits Closing.
    connect(FtbtnOk, &QToolButton::clicked, this, &QDialog::close);
    connect(FtbtnPrint, &QToolButton::clicked, this, &TFrmScope::tbtnPrintClick);
    connect(FtbtnDataSheet, &QToolButton::clicked, this, &TFrmScope::tbtnDataSheetClick);
    // The filter replaces the box's tooltip with the features hint; see eventFilter.
    FpbxFeatures->installEventFilter(this);

    FtsGraph = new QWidget;
    auto *graph = new QVBoxLayout(FtsGraph);
    graph->setContentsMargins(0, 0, 0, 0);
    // Must follow the creation of FtsGraph, because the chart view is made its child.
    BuildChart();
    graph->addWidget(FscpRtGraph);

    FpcDetails->addTab(FtsDetails, QString());
    FpcDetails->addTab(FtsGraph, QString());
}

void TFrmScope::BuildChart()
{
    FChart = new QChart;
    FChart->legend()->setAlignment(Qt::AlignRight);
    FscpRtGraph = new QChartView(FChart, FtsGraph);
    FscpRtGraph->setObjectName(QStringLiteral("scpRtGraph"));
    FscpRtGraph->setRenderHint(QPainter::Antialiasing);

    // Shows wall-clock time; UpdateTick sets its range from the first status sample to now.
    FAxisX = new QDateTimeAxis(FChart);
    FAxisX->setFormat(QStringLiteral("hh:mm:ss"));
    FAxisX->setTickCount(6);
    FChart->addAxis(FAxisX, Qt::AlignBottom);
    // A date-time axis draws no minor ticks: a value axis over the same milliseconds, showing
    // only its minor grid, adds them.
    FAxisXMinor = new QValueAxis(FChart);
    FAxisXMinor->setTickCount(FAxisX->tickCount());
    FAxisXMinor->setMinorTickCount(5);
    FAxisXMinor->setLabelsVisible(false);
    FAxisXMinor->setLineVisible(false);
    FAxisXMinor->setGridLineVisible(false);
    FAxisXMinor->setMinorGridLineVisible(true);
    FAxisXMinor->setTitleVisible(false);
    FChart->addAxis(FAxisXMinor, Qt::AlignBottom);
    // Keeping the hidden value axis on the same millisecond range as the date-time axis lines its
    // minor grid up between the visible major ticks.
    connect(FAxisX, &QDateTimeAxis::rangeChanged, this, [this](const QDateTime &min, const QDateTime &max) {
        FAxisXMinor->setRange(double(min.toMSecsSinceEpoch()), double(max.toMSecsSinceEpoch()));
    });

    // Every Y axis is a hidden category axis over the raw 0..255 scale, with each label set on its
    // value, so the scale never changes and only the labels show the converted reading.
    auto makeAxis = [this](Qt::Alignment side) {
        auto *axis = new QCategoryAxis(FChart);
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        axis->setRange(0, 255);
        axis->setTruncateLabels(false);
        axis->setVisible(false);
        FChart->addAxis(axis, side);
        return axis;
    };
    FAxisMain = makeAxis(Qt::AlignLeft);
    // The extra axes are indexed by their EChartAxis value, 0 to 2; Main (-1) has its own member.
    FAxisExtra[size_t(EChartAxis::Temperature)] = makeAxis(Qt::AlignLeft);
    FAxisExtra[size_t(EChartAxis::Smoke)] = makeAxis(Qt::AlignRight);
    FAxisExtra[size_t(EChartAxis::CarbonMonoxide)] = makeAxis(Qt::AlignRight);
    // Until a device is set up the main axis reads in percent.
    LabelAxis(FAxisMain, EInputChannel_Type::ictANALOG);

    // The legend's two captions are entries of empty series with neither line nor mark: the
    // channels follow the first, the events (the status intervals) the second.
    auto caption = [this]() {
        auto *series = new QLineSeries(FChart);
        FChart->addSeries(series);
        series->attachAxis(FAxisX);
        series->attachAxis(FAxisMain);
        // The legend draws its mark in the series' colour: none.
        series->setPen(QPen(Qt::transparent));
        // Transparent marks and a bold name make the legend entry read as a heading.
        for (QLegendMarker *marker : FChart->legend()->markers(series)) {
            marker->setPen(QPen(Qt::transparent));
            marker->setBrush(QBrush(Qt::transparent));
            QFont bold = marker->font();
            bold.setBold(true);
            marker->setFont(bold);
        }
        return series;
    };
    // Added before the channels and, below, before the interval series, so the legend reads
    // "Channels", the four channels, "Events", then the intervals DrawIntervals adds.
    FChannelsCaption = caption();
    // Line widths per channel; channels 2 and 3 get fixed colours, channels 0 and 1 keep the chart
    // theme's.
    static constexpr int kWidths[kChannels] = {2, 2, 3, 4};
    for (int p = 0; p < kChannels; ++p) {
        auto *series = new QLineSeries(FChart);
        series->setName(QStringLiteral("Channel%1").arg(p));
        series->setPointsVisible(true);
        FChart->addSeries(series);
        QPen pen = series->pen();
        pen.setWidth(kWidths[p]);
        if (p == 2)
            pen.setColor(QColor(Qt::cyan));
        if (p == 3)
            pen.setColor(QColor(0xFF, 0xA5, 0x00));
        series->setPen(pen);
        series->setMarkerSize(kPointSize);
        // The point image is the channel's shape in its line colour, at the marker size, so points
        // and line match.
        series->setLightMarker(ChartPointImage(ChartPointShape(p), pen.color(), kPointSize));
        series->attachAxis(FAxisX);
        series->attachAxis(FAxisMain);
        // Hidden until SetUpChannels finds an input channel in this slot.
        series->setVisible(false);
        // Hovering a line relabels the main axis in that channel's unit, unless the main axis must
        // stay in percent.
        connect(series, &QLineSeries::hovered, this, [this, p](const QPointF &, bool state) {
            if (state)
                SetOverChannel(FChannelKinds[size_t(p)]);
        });
        FChannels[size_t(p)] = series;
    }
    FEventsCaption = caption();
    // The duration labels are scene items rather than series, so they are moved again whenever the
    // plot area changes.
    connect(FChart, &QChart::plotAreaChanged, this, [this](const QRectF &) { PlaceIntervalLabels(); });
}

// Replaces every label with one each 10 raw units from 0 to 250 showing the reading in the kind's
// unit, e.g. smoke raw 200 labelled "2.30 %/m". A start value of -1 lets the first label sit on
// raw 0.
void TFrmScope::LabelAxis(QCategoryAxis *axis, EInputChannel_Type kind)
{
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    axis->setStartValue(-1);
    for (int raw = 0; raw <= 250; raw += 10)
        axis->append(ChartTickLabel(kind, raw), raw);
    axis->setRange(0, 255);
}

void TFrmScope::SetOverChannel(EInputChannel_Type kind)
{
    FlastOverChannelType = kind;
    // While a shown channel needs percent, or for a slot without a channel, the labels stay; the
    // kind is still remembered.
    if (FMainAxisInPercent || kind == EInputChannel_Type::ictNONE)
        return;
    LabelAxis(FAxisMain, kind);
}

// Keeps the panel, loop index and slot index instead of a device pointer; an object that is not a
// loop device, or lacks a logic loop or panel, leaves the window unlinked. Feeds and series are
// cleared so the new device's history starts from its first sample, then texts are loaded and one
// tick runs at once.
void TFrmScope::LinkObject(halvec::TNamed *objToLink)
{
    FPanel = nullptr;
    FLoopIdx = -1;
    FSlotIdx = -1;
    if (auto *device = dynamic_cast<TZRLoopDevice *>(objToLink)) {
        auto *loop = dynamic_cast<TZRLogicLoop *>(device->Parent());
        FPanel = dynamic_cast<TZRPanel *>(device->GetPanel());
        if (loop && FPanel) {
            FLoopIdx = loop->Idx();
            FSlotIdx = device->Idx();
        } else {
            FPanel = nullptr;
        }
    }
    for (TChartChannelFeed &feed : FFeeds)
        feed.Reset();
    for (QLineSeries *series : FChannels)
        series->clear();
    CaricaLingua();
    UpdateTick();
}

TZRLoopDevice *TFrmScope::LinkedDevice() const
{
    // Returns whatever device now sits at the stored loop and slot, or null; every caller here
    // holds the panel's model mutex.
    if (!FPanel || FLoopIdx < 0)
        return nullptr;
    TZRLogicLoop *loop = FPanel->LogicLoop(FLoopIdx);
    return loop ? loop->Device(FSlotIdx) : nullptr;
}

bool TFrmScope::PollerIs(int status) const
{
    // False without a panel or poller, so neither a dead nor a running state is assumed in that
    // case.
    const halvec::TPollingThread *poller = FPanel ? FPanel->RtPollerThread() : nullptr;
    return poller && poller->ThreadStatus() == status;
}

// The fixed texts are set first, so they appear even without a device. The device part runs under
// the model mutex, which is released before PopulateDeviceDetails locks it again, since a
// std::mutex cannot be locked twice by one thread.
void TFrmScope::CaricaLingua()
{
    FlblDeviceDetails->setText(CaricaStringa("Details") + QLatin1Char(':'));
    FpcDetails->setTabText(0, CaricaStringa("Details"));
    FpcDetails->setTabText(1, CaricaStringa("Graph"));
    FgbFeatures->setTitle(CaricaStringa("Features"));
    FAxisX->setTitleText(CaricaStringa("Time"));
    FChannelsCaption->setName(CaricaStringa("Channels"));
    FEventsCaption->setName(CaricaStringa("Events"));
    FtbtnOk->setToolTip(CaricaStringa("Close"));
    FtbtnPrint->setToolTip(CaricaStringa("Print to file"));
    FtbtnDataSheet->setToolTip(CaricaStringa("Open data sheet"));
    if (!FPanel)
        return;
    std::unique_lock<std::mutex> lock(FPanel->ModelMutex());
    const TZRLoopDevice *device = LinkedDevice();
    if (!device)
        return;
    const ELoopDevice_Type type = device->DeviceType();
    const QString typeText = TZRLoopDevice::GetDeviceTypeString(type);
    Fimg250Index = TguiShared::Instance().Get250x250DeviceImageIdx(type, device->Subtype());
    FpbxDevImg->setPixmap(TguiShared::Instance().img250x250.Pixmap(Fimg250Index));

    const auto *installation = dynamic_cast<const halvec::TInstallation *>(FPanel->Parent());
    const QString customer = installation ? installation->CustomerData().name() : QString();
    const QString role = halvec::PanelNetTypeToText(FPanel->PanelNetType());
    const int phisicalLoop = device->GetPhisicalLoopAbsIdx();
    const int address = device->addressOnLoop();
    // Eleven blanks separate the installation part from the panel part of the first title line.
    FlblInstallationAndPanel->setText(CaricaStringa("Installation").toUpper() + QStringLiteral(": ") + customer +
                                      QString(11, QLatin1Char(' ')) + CaricaStringa("Panel").toUpper() + QStringLiteral(": ") +
                                      role);
    FlbPhislLoopAndAddress->setText(CaricaStringa("Loop") + QStringLiteral(": ") + QString::number(phisicalLoop) +
                                    QStringLiteral("   ") + CaricaStringa("Address") + QStringLiteral(": ") +
                                    QString::number(address) + QStringLiteral("   ") + CaricaStringa("Device") +
                                    QStringLiteral(": [") + typeText + QStringLiteral("]-[") + device->name() +
                                    QLatin1Char(']'));
    FgbDevImg->setTitle(typeText);
    setWindowTitle(QStringLiteral("I: ") + customer + QStringLiteral(" P: ") + role + QStringLiteral(" L: ") +
                   QString::number(phisicalLoop) + QStringLiteral(" A: ") + QString::number(address) +
                   QStringLiteral(" [") + typeText + QStringLiteral("]-[") + device->name() + QLatin1Char(']'));
    SetUpChannels(*device);

    // Rebuilt from scratch each time; the features box reads this list by reference and repaints
    // on update().
    FFeatureIcons.clear();
    QStringList features;
    auto feature = [&](int icon, const QString &text) {
        FFeatureIcons.push_back(icon);
        features << text;
    };
    if (const auto *detector = dynamic_cast<const TZRDetectorDevice *>(device)) {
        if (detector->SmokeChannel())
            feature(38, CaricaStringa("Smoke Detection"));
        if (detector->HeatChannel())
            feature(23, CaricaStringa("Heat Detection"));
        if (detector->CoChannel())
            feature(27, CaricaStringa("Carbon Monoxide Detection"));
        if (detector->BaseType() == halvec::ELoopDeviceBase_Type::btSOUNDER)
            feature(40, CaricaStringa("Sounder Base"));
    }
    if (const auto *sounder = dynamic_cast<const TZROutModDevice *>(device)) {
        if (sounder->isSounder())
            feature(40, CaricaStringa("Sounder"));
        if (sounder->isBeacon())
            feature(41, CaricaStringa("Beacon"));
    }
    if (device->integratedIsolator())
        feature(39, CaricaStringa("Integrated Isolator"));
    // The hint lists the features one per line, in icon order.
    FFeaturesHint = BalloonHintText(CaricaStringa("Device features"), features.join(QLatin1Char('\n')), img16::kHintInfo);
    FpbxFeatures->setToolTip(FFeaturesHint);
    FpbxFeatures->update();
    lock.unlock();
    PopulateDeviceDetails();
}

// Hides every axis, then for each of the four slots shows the series only if the device has a
// channel there and attaches it to its kind's axis. For example, smoke in slot 0 and heat in slot
// 1 use the right smoke axis and the left temperature axis, leaving the main axis hidden; any
// other kind puts its channel on the main axis in percent.
void TFrmScope::SetUpChannels(const TZRLoopDevice &device)
{
    for (QCategoryAxis *axis : FAxisExtra)
        axis->setVisible(false);
    FAxisMain->setVisible(false);
    FMainAxisInPercent = false;
    for (int p = 0; p < kChannels; ++p) {
        QLineSeries *series = FChannels[size_t(p)];
        const TZRInputChannel *channel = device.GetInputChannel(p);
        series->setVisible(channel != nullptr);
        FChannelKinds[size_t(p)] = channel ? channel->InputType() : EInputChannel_Type::ictNONE;
        if (!channel)
            continue;
        const EInputChannel_Type kind = channel->InputType();
        const SChartAxisRule rule = ChartAxisRule(kind);
        QCategoryAxis *axis = FAxisMain;
        QString name = channel->name();
        QString axisTitle;
        switch (kind) {
        case EInputChannel_Type::ictSMOKE:
            name = CaricaStringa("Smoke");
            axisTitle = name + QStringLiteral(" [%/m]");
            break;
        case EInputChannel_Type::ictHEAT:
            name = CaricaStringa("Temperature");
            axisTitle = name + QStringLiteral(" [°C]");
            break;
        case EInputChannel_Type::ictCARBON_MONOXIDE:
            name = CaricaStringa("CO");
            axisTitle = CaricaStringa("Carbon Monoxide") + QStringLiteral(" [ppm]");
            break;
        default:
            FMainAxisInPercent = true;
            break;
        }
        if (rule.axis != EChartAxis::Main)
            axis = FAxisExtra[size_t(rule.axis)];
        series->setName(name);
        // The previous Y axis is detached and the time axis kept, so a series moved to another
        // axis is attached to one Y axis only.
        for (QAbstractAxis *attached : series->attachedAxes())
            if (attached != FAxisX)
                series->detachAxis(attached);
        series->attachAxis(axis);
        axis->setVisible(true);
        if (!axisTitle.isEmpty())
            axis->setTitleText(axisTitle);
        // Channels on the main axis label it in percent (ictANALOG) whatever their own kind.
        LabelAxis(axis, rule.axis == EChartAxis::Main ? EInputChannel_Type::ictANALOG : kind);
    }
    if (FMainAxisInPercent)
        LabelAxis(FAxisMain, EInputChannel_Type::ictANALOG);
}

void TFrmScope::UpdateTick()
{
    // Nothing happens without a panel or once its poller is dead; what is drawn stays.
    if (!FPanel || PollerIs(halvec::tsDEAD))
        return;
    // Histories are copied under the mutex so the chart work below runs without holding it.
    std::array<std::vector<halvec::TRtValueSample>, kChannels> values;
    std::vector<halvec::TRtStatusSample> status;
    {
        const std::lock_guard<std::mutex> lock(FPanel->ModelMutex());
        const TZRLoopDevice *device = LinkedDevice();
        if (!device)
            return;
        status = device->RtStatus().StatusHistory();
        for (int p = 0; p < kChannels; ++p)
            if (const TZRInputChannel *channel = device->GetInputChannel(p))
                values[size_t(p)] = channel->RtStatus().ValuesHistory();
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The time axis starts at the first status entry, or now when there is none; when that start
    // is not before now the range is stretched to one second so it is never empty.
    FXAxisOriginTime = status.empty() ? now : status.front().Time;
    QDateTime end = now;
    if (end <= FXAxisOriginTime)
        end = FXAxisOriginTime.addSecs(1);
    FAxisX->setRange(FXAxisOriginTime, end);

    // The same rule the status container applies, on the copy taken above.
    const auto statusAt = [&status](const QDateTime &t) {
        halvec::S_RTStsSet_Type result;
        // With entries at 10:00:00, 10:00:05 and 10:00:10, a sample at 10:00:07 gets the set of
        // the 10:00:10 entry; a sample at or before 10:00:00 or after 10:00:10 gets an empty set
        // and so is kept.
        for (size_t i = 0; i + 1 < status.size(); ++i)
            if (t > status[i].Time && t <= status[i + 1].Time)
                result = status[i + 1].Value;
        return result;
    };
    for (int p = 0; p < kChannels; ++p) {
        QLineSeries *series = FChannels[size_t(p)];
        const std::vector<QPointF> points = FFeeds[size_t(p)].TakeNew(values[size_t(p)], statusAt);
        if (points.empty())
            continue;
        series->append(QList<QPointF>(points.begin(), points.end()));
        // Each series keeps at most kMaxPoints (1440) points: with 1438 held and 5 new, the 3
        // oldest are removed from the front.
        const int excess = series->count() - TChartChannelFeed::kMaxPoints;
        if (excess > 0)
            series->removePoints(0, excess);
    }
    // The intervals are rebuilt from the whole copied status history on every tick.
    DrawIntervals(BuildStatusIntervals(status));
}

void TFrmScope::DrawIntervals(const std::vector<SStatusInterval> &intervals)
{
    // Every earlier interval series and label is destroyed first; a series removed from the chart
    // is no longer owned by it, so it is deleted here.
    for (QAbstractSeries *series : FIntervalSeries) {
        FChart->removeSeries(series);
        delete series;
    }
    FIntervalSeries.clear();
    for (auto &label : FIntervalLabels)
        delete label.first;
    FIntervalLabels.clear();
    FIntervalLabelHeights.clear();
    FIntervals = intervals;

    // Kinds with an invalid colour, or not in the list, are drawn in grey text colour.
    auto colorOf = [](E_RTSts_Type kind) {
        for (const SStatusKindLook &look : ChartStatusKinds())
            if (look.kind == kind)
                return look.color.isValid() ? look.color : GreyText();
        return GreyText();
    };
    auto textOf = [this](E_RTSts_Type kind) {
        for (const SStatusKindLook &look : ChartStatusKinds())
            if (look.kind == kind)
                return CaricaStringa(QString::fromUtf8(look.text));
        return QString();
    };
    // Interval series use the time and main axes, so their milliseconds and raw heights line up
    // with the channels.
    auto addSeries = [this](QAbstractSeries *series, bool inLegend) {
        FChart->addSeries(series);
        series->attachAxis(FAxisX);
        series->attachAxis(FAxisMain);
        FIntervalSeries.push_back(series);
        if (!inLegend)
            for (QLegendMarker *marker : FChart->legend()->markers(series))
                marker->setVisible(false);
    };
    // A cursor is a vertical line over the full raw range 0..255 at the given time.
    auto cursor = [&](const QDateTime &at, const QColor &color) {
        auto *line = new QLineSeries;
        const double x = double(at.toMSecsSinceEpoch());
        line->append(x, 0);
        line->append(x, 255);
        line->setPen(QPen(color, 2));
        addSeries(line, false);
    };
    for (const SStatusInterval &interval : intervals) {
        const QColor color = colorOf(interval.kind);
        cursor(interval.begin, color);
        // An open interval gets only its start cursor: no shading, measurement line or label.
        if (!interval.closed())
            continue;
        cursor(interval.end, color);
        const double x0 = double(interval.begin.toMSecsSinceEpoch());
        const double x1 = double(interval.end.toMSecsSinceEpoch());
        auto *upper = new QLineSeries;
        upper->append(x0, 255);
        upper->append(x1, 255);
        auto *lower = new QLineSeries;
        lower->append(x0, 0);
        lower->append(x1, 0);
        // The two lines bound the area from 0 to 255; reparented to the area so they are freed
        // with it.
        auto *area = new QAreaSeries(upper, lower);
        upper->setParent(area);
        lower->setParent(area);
        // The legend entry reads the kind's text, a dash and the start time, e.g.
        // "Alarm-10:15:02".
        area->setName(textOf(interval.kind) + QLatin1Char('-') + TimeText(interval.begin));
        area->setBrush(QBrush(color, Qt::DiagCrossPattern));
        area->setPen(QPen(color, 1));
        addSeries(area, true);
        // The height depends on the label's index among closed intervals, so neighbours sit on
        // different levels.
        const double y = MeasureHeight(FIntervalLabels.size());
        auto *measure = new QLineSeries;
        measure->append(x0, y);
        measure->append(x1, y);
        measure->setPen(QPen(Qt::black, 1));
        addSeries(measure, false);
        // The label shows the interval's length; z value 20 keeps it above the series.
        auto *label = new QGraphicsSimpleTextItem(DurationText(interval.begin.msecsTo(interval.end)), FChart);
        label->setZValue(20);
        FIntervalLabels.push_back({label, {x0, x1}});
        FIntervalLabelHeights.push_back(y);
    }
    PlaceIntervalLabels();
}

// Positions are mapped through channel 0's axes; every Y axis spans 0..255, so a raw height maps
// as on the main axis the measurement lines use. Each label is centred over its line, 2 pixels
// above it.
void TFrmScope::PlaceIntervalLabels()
{
    for (size_t i = 0; i < FIntervalLabels.size(); ++i) {
        auto &[label, span] = FIntervalLabels[i];
        const double y = FIntervalLabelHeights[i];
        const QPointF left = FChart->mapToPosition(QPointF(span.first, y), FChannels[0]);
        const QPointF right = FChart->mapToPosition(QPointF(span.second, y), FChannels[0]);
        const QRectF box = label->boundingRect();
        label->setPos((left.x() + right.x() - box.width()) / 2, left.y() - box.height() - 2);
    }
}

// The text is assembled under the model mutex and set after the lock is released; without a panel
// or device the box stays empty.
void TFrmScope::PopulateDeviceDetails()
{
    FmDevDetails->clear();
    if (!FPanel)
        return;
    QStringList lines;
    {
        const std::lock_guard<std::mutex> lock(FPanel->ModelMutex());
        const TZRLoopDevice *device = LinkedDevice();
        if (!device)
            return;
        const auto *installation = dynamic_cast<const halvec::TInstallation *>(FPanel->Parent());
        const QString tab = QStringLiteral("\t");
        lines << CaricaStringa("Identification").toUpper() << QString();
        lines << CaricaStringa("Installation").toUpper() + QStringLiteral(": ") + tab + (installation ? installation->name() : QString());
        lines << CaricaStringa("Panel").toUpper() + QLatin1Char(':');
        lines << tab + CaricaStringa("Label") + QStringLiteral(": ") + FPanel->name();
        lines << tab + CaricaStringa("Type") + QStringLiteral(": ") + halvec::PanelNetTypeToText(FPanel->PanelNetType());
        lines << CaricaStringa("Device").toUpper();
        lines << tab + CaricaStringa("Label") + QStringLiteral(": ") + device->name();
        lines << tab + CaricaStringa("Type") + QStringLiteral(": ") + TZRLoopDevice::GetDeviceTypeString(device->DeviceType());
        lines << tab + CaricaStringa("Loop") + QStringLiteral(": ") + QString::number(device->GetPhisicalLoopAbsIdx());
        lines << tab + CaricaStringa("Address") + QStringLiteral(": ") + QString::number(device->addressOnLoop());
        lines << QString() << QString() << CaricaStringa("Description").toUpper() << QString();
        const SDescriptionCodes codes = device->Model().description;
        if (codes.heading != 0) {
            // The linked language manager is preferred, else the application's; the codes are
            // looked up only when a heading code is non-zero.
            const halvec::TlanguageMngr *lang = FlinkedLang ? FlinkedLang : AppLanguage();
            const QString heading = lang ? lang->CaricaStringa(codes.heading) : QString();
            const QString body = lang ? lang->CaricaStringa(codes.body) : QString();
            lines << heading << QString() << body;
        }
        lines << QString() << CaricaStringa("Status").toUpper() + QLatin1Char(':');
        lines << tab + (device->enabled() ? CaricaStringa("Enabled") : CaricaStringa("Disabled"));
        if (device->hasALed() && device->LedBlinking())
            lines << tab + CaricaStringa("Led") + QStringLiteral(": ") + CaricaStringa("Blinking");
        if (device->needsAbase())
            lines << tab + CaricaStringa("Base") + QStringLiteral(": ") + halvec::LoopDeviceBaseTypeToText(device->BaseType());
        if (device->isOppoIf() && device->OppoIf())
            lines << tab + CaricaStringa("Set as OPPO Interface");
        lines << QString() << QString();
        if (device->numZones() > 0) {
            lines << CaricaStringa("Assigned Zone").toUpper() + QLatin1Char(':');
            const uint16_t zoneId = device->DevZone();
            // Zone numbers are 1-based, 0 meaning none; zone n is at index n − 1.
            const TZRZone *zone = zoneId > 0 ? FPanel->Zone(zoneId - 1) : nullptr;
            if (zone)
                lines << tab + QString::number(zoneId) + QStringLiteral(": ") + zone->name();
            else
                lines << tab + CaricaStringa("None");
            lines << QString() << QString();
        }
        if (const auto *detector = dynamic_cast<const TZRDetectorDevice *>(device)) {
            const halvec::TProcessing &processing = detector->Processing();
            lines << CaricaStringa("Processing for Warning/Delay to Alarm").toUpper() + QLatin1Char(':');
            // Zone settings take the place of the device's own event flags.
            if (processing.UseZoneSettings) {
                lines << tab + CaricaStringa("Use Zone Settings");
            } else {
                if (processing.EventDriven.isEventSet(halvec::EGeneralEvent_Type::etWARNING))
                    lines << tab + CaricaStringa("Warning");
                if (processing.EventDriven.isEventSet(halvec::EGeneralEvent_Type::etPREALARM))
                    lines << tab + CaricaStringa("Delay to Alarm");
            }
            lines << QString() << QString();
        }
    }
    FmDevDetails->setPlainText(lines.join(QLatin1Char('\n')));
}

// Empty without a panel, or when the device's type has no sheet group; otherwise the common data
// folder followed by "ds/" and the sheet name.
QString TFrmScope::DataSheetPath() const
{
    if (!FPanel)
        return QString();
    ELoopDevice_Type type = ELoopDevice_Type::dtNONE;
    {
        const std::lock_guard<std::mutex> lock(FPanel->ModelMutex());
        if (const TZRLoopDevice *device = LinkedDevice())
            type = device->DeviceType();
    }
    const QString name = LoopDeviceDataSheetName(type, FPanel->PanelType());
    if (name.isEmpty())
        return QString();
    QString folder;
    if (const TZRCCore *core = TZRCCore::Instance())
        folder = core->AppData().config.CommonAppDataPath;
    return folder + QStringLiteral("ds/") + name;
}

void TFrmScope::tbtnDataSheetClick()
{
    const QString path = DataSheetPath();
    ELoopDevice_Type type = ELoopDevice_Type::dtNONE;
    if (FPanel) {
        const std::lock_guard<std::mutex> lock(FPanel->ModelMutex());
        if (const TZRLoopDevice *device = LinkedDevice())
            type = device->DeviceType();
    }
    // Types in groups 24 and 25 get the document dialog first, then their data sheet as for any
    // type.
    const int group = DataSheetGroup(type);
    if (group == 24 || group == 25) {
        TFrmErrorDlg documents(this);
        documents.Initialize(FlinkedLang ? FlinkedLang : AppLanguage());
        documents.exec();
    }
    // Only an existing regular file is opened; otherwise the user is told, with the path when one
    // was built.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        FOpenDocument(QUrl::fromLocalFile(path));
        return;
    }
    QString text = CaricaStringa("Not Available");
    if (!path.isEmpty())
        text += QStringLiteral("\n[") + QDir::toNativeSeparators(path) + QLatin1Char(']');
    halvec::TranslatedMessageDlg(halvec::mtInformation, CaricaStringa("Information"), text, halvec::mbOK, halvec::mbOK,
                                 FlinkedLang ? FlinkedLang : AppLanguage());
}

void TFrmScope::tbtnPrintClick()
{
    QFileDialog dialog(this, CaricaStringa("Print to file"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(CaricaStringa("Text File") + QStringLiteral(" (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The dialog's own overwrite prompt is off because PrintToFile asks, in the program's
    // language.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    PrintToFile(dialog.selectedFiles().front());
}

bool TFrmScope::PrintToFile(const QString &fileName)
{
    if (QFileInfo::exists(fileName)) {
        const int answer = halvec::TranslatedMessageDlg(
            halvec::mtWarning, CaricaStringa("Overwrite File?"),
            fileName + QLatin1Char('\n') + CaricaStringa("Selected file already exists. Overwrite?"), halvec::mbYes | halvec::mbNo,
            halvec::mbNo, FlinkedLang ? FlinkedLang : AppLanguage());
        if (answer != halvec::mrYes)
            return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(FmDevDetails->toPlainText().toUtf8());
    file.write("\n");
    return file.commit();
}

// The timer restarts on each show. With a panel whose poller is not running the Graph tab is
// hidden and the Details tab forced.
void TFrmScope::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FtmpRTUpdate->start();
    if (FPanel && !PollerIs(halvec::tsRUNNING)) {
        FpcDetails->setTabVisible(1, false);
        activePageIdx = 0;
    } else {
        FpcDetails->setTabVisible(1, true);
    }
    FpcDetails->setCurrentIndex(activePageIdx);
}

void TFrmScope::hideEvent(QHideEvent *event)
{
    FtmpRTUpdate->stop();
    QDialog::hideEvent(event);
}

void TFrmScope::closeEvent(QCloseEvent *event)
{
    // Closing is emitted once, even if closing is requested again.
    if (!FClosingSent) {
        FClosingSent = true;
        emit Closing(this);
    }
    QDialog::closeEvent(event);
    // A window freed on closing no longer counts, though its deletion waits for the event loop.
    if (event->isAccepted() && testAttribute(Qt::WA_DeleteOnClose))
        TGraphWindowRegistry::Program().Unregister(this);
}

bool TFrmScope::eventFilter(QObject *watched, QEvent *event)
{
    // The features box's tooltip event shows the stored hint and is consumed so the default
    // tooltip does not follow.
    if (watched == FpbxFeatures && event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), FFeaturesHint, FpbxFeatures);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowMaxGraphsInformation()
{
    halvec::TranslatedMessageDlg(halvec::mtInformation, CaricaStringa("Information"),
                                 CaricaStringa("Max Number of active graphs reached") + QLatin1Char('.') +
                                     QStringLiteral("\r\n") + CaricaStringa("Close a graph to open another one") +
                                     QLatin1Char('.'),
                                 halvec::mbOK, halvec::mbOK, AppLanguage());
}

// Returns true only when a new window opens. A window already showing the same panel role, loop
// and slot is brought forward on its Graph tab instead, and the answer is false.
bool OpenRtGraph(TWorkspaceHost *frame, halvec::EpanelNet_Type panelRole, uint8_t lloop, uint8_t addr)
{
    if (!frame)
        return false;
    TGraphWindowRegistry &graphs = frame->RealTimeGraphs();
    QWidget *open = graphs.Find([&](QWidget *window) {
        auto *scope = qobject_cast<TFrmScope *>(window);
        return scope && scope->LinkedPanel() && scope->LinkedPanel()->PanelNetType() == panelRole &&
               scope->LogicLoopIdx() == lloop && scope->SlotIdx() == addr;
    });
    if (auto *scope = qobject_cast<TFrmScope *>(open)) {
        scope->activePageIdx = 1;
        scope->pcDetails()->setTabVisible(1, true);
        scope->pcDetails()->setCurrentIndex(1);
        scope->show();
        scope->raise();
        scope->activateWindow();
        return false;
    }
    auto *installation = dynamic_cast<halvec::TInstallation *>(frame->linkedInstallation());
    TZRPanel *panel = installation ? dynamic_cast<TZRPanel *>(installation->GetRawPanel(panelRole)) : nullptr;
    // The program-wide count is asked here too: the user is told instead of meeting an error.
    if (!frame->CheckRtWindowLimit(true))
        return false;
    if (!panel)
        return false;
    TZRLoopDevice *device = nullptr;
    {
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        TZRLogicLoop *loop = panel->LogicLoop(lloop);
        device = loop ? loop->Device(addr) : nullptr;
    }
    if (!device)
        return false;
    // A parentless top-level window freed on close; it is also registered in the workspace's
    // registry so the search above finds it, and Closing lets the workspace forget it.
    auto *scope = new TFrmScope(nullptr);
    scope->setAttribute(Qt::WA_DeleteOnClose, true);
    scope->ParentInstallationFrame = frame;
    scope->LinkLangMngr(AppLanguage());
    scope->LinkObject(device);
    graphs.Register(scope);
    QObject::connect(scope, &TFrmScope::Closing, frame, [frame](TFrmScope *window) { frame->CloseRtGraph(window); });
    scope->activePageIdx = 1;
    scope->show();
    return true;
}

bool OpenDeviceDetailsModal(TWorkspaceHost *frame, TZRLoopDevice *device)
{
    if (!device)
        return false;
    // With a workspace, CheckRtWindowLimit(false) decides; without one, the program-wide count
    // decides and the user is told here. Checking first spares the user the exception the
    // constructor throws when the registry is full.
    if (frame ? !frame->CheckRtWindowLimit(false) : !TFrmScope::CanCreate()) {
        if (!frame)
            ShowMaxGraphsInformation();
        return false;
    }
    // On the heap: switching real time off frees every counted window, this one included.
    QPointer<TFrmScope> window = new TFrmScope(frame ? frame->window() : nullptr);
    window->ParentInstallationFrame = frame;
    window->LinkLangMngr(AppLanguage());
    window->LinkObject(device);
    window->activePageIdx = 0;
    window->exec();
    // If the window was freed during exec the QPointer is null and deleting null does nothing.
    delete window.data();
    return true;
}

} // namespace zrc
