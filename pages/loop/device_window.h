#pragma once

// The window of one loop device: its picture, features and a text report with the print and
// the data sheet on the Details tab, and on the Graph tab the chart of its input channels'
// analog values over time with the intervals of its real-time status, fed from the histories
// the panel's poller fills. At most kMaxWindows of these windows exist in the whole program.

#include "ui/about_dialog.h"
#include "ui/graph_window_registry.h"
#include "pages/loop/device_chart.h"

#include "platform/model/model_types.h"
#include "platform/panel_enums.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <vector>

class QAbstractSeries;
class QChart;
class QChartView;
class QCategoryAxis;
class QDateTimeAxis;
class QGraphicsSimpleTextItem;
class QGroupBox;
class QLabel;
class QLineSeries;
class QValueAxis;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolButton;

namespace halvec {
class TlanguageMngr;
class TNamed;
} // namespace halvec

namespace zrc {

class TWorkspaceHost;
class TZRLoopDevice;
class TZRPanel;

class TFrmScope : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxWindows = TGraphWindowRegistry::kMaxWindows;
    static constexpr int kWidth = 958;
    static constexpr int kHeight = 553;
    static constexpr int kUpdateInterval_ms = 5000;
    static constexpr int kChannels = 4;
    // The width of a channel's point marks, in pixels.
    static constexpr int kPointSize = 7;

    // How many windows exist now, and whether one more may be made.
    static int WindowCount();
    static bool CanCreate() { return TGraphWindowRegistry::Program().CanOpen(); }

    // Raises "Max Number of RT Graphs reached" when kMaxWindows windows exist already; callers
    // check CanCreate first and tell the user instead.
    explicit TFrmScope(QWidget *owner = nullptr);
    ~TFrmScope() override;

    void LinkLangMngr(const halvec::TlanguageMngr *LangToLink) { FlinkedLang = LangToLink; }
    // Only loop devices are shown; any other object leaves the design texts. Loads the texts
    // and runs one update at once.
    void LinkObject(halvec::TNamed *objToLink);
    void CaricaLingua();
    // One tick of the chart: new samples appended, status intervals drawn again.
    void UpdateTick();
    void PopulateDeviceDetails();

    // The device shown, found again through its panel, logic loop and slot, so a device
    // replaced by a read is followed and a removed one is never touched. Null when none.
    // The caller holds the panel's model lock.
    TZRLoopDevice *LinkedDevice() const;
    TZRPanel *LinkedPanel() const { return FPanel; }
    int LogicLoopIdx() const { return FLoopIdx; }
    int SlotIdx() const { return FSlotIdx; }

    // The data sheet of the device's type: its full path, or empty when the type has none.
    QString DataSheetPath() const;
    void tbtnDataSheetClick();
    // Asks for the file, then PrintToFile.
    void tbtnPrintClick();
    // Writes the report's lines; an existing file is overwritten only after a Yes.
    bool PrintToFile(const QString &fileName);
    // Opens data sheets; tests replace it.
    void SetDocumentOpener(TUrlOpener opener) { FOpenDocument = std::move(opener); }

    // Whoever opened the window, and the tab it opens on (0 details, 1 graph).
    QPointer<TWorkspaceHost> ParentInstallationFrame;
    int activePageIdx = 0;

    QLabel *lblInstallationAndPanel() const { return FlblInstallationAndPanel; }
    QLabel *lbPhislLoopAndAddress() const { return FlbPhislLoopAndAddress; }
    QTabWidget *pcDetails() const { return FpcDetails; }
    QWidget *tsDetails() const { return FtsDetails; }
    QWidget *tsGraph() const { return FtsGraph; }
    QGroupBox *gbDevImg() const { return FgbDevImg; }
    QWidget *pbxFeatures() const { return FpbxFeatures; }
    QPlainTextEdit *mDevDetails() const { return FmDevDetails; }
    QToolButton *tbtnOk() const { return FtbtnOk; }
    QToolButton *tbtnPrint() const { return FtbtnPrint; }
    QToolButton *tbtnDataSheet() const { return FtbtnDataSheet; }
    QChartView *scpRtGraph() const { return FscpRtGraph; }
    QLineSeries *ChannelSeries(int p) const { return FChannels[size_t(p)]; }
    QCategoryAxis *MainAxis() const { return FAxisMain; }
    QCategoryAxis *ExtraAxis(EChartAxis axis) const { return FAxisExtra[size_t(axis)]; }
    QDateTimeAxis *TimeAxis() const { return FAxisX; }
    // The time axis's companion that draws its minor ticks.
    QValueAxis *TimeMinorAxis() const { return FAxisXMinor; }
    QChart *Chart() const { return FChart; }
    QTimer *tmpRTUpdate() const { return FtmpRTUpdate; }
    // The intervals drawn by the last tick.
    const std::vector<SStatusInterval> &Intervals() const { return FIntervals; }
    // The feature icons shown, as indexes into the 48 x 48 list.
    const std::vector<int> &FeatureIcons() const { return FFeatureIcons; }
    halvec::EInputChannel_Type lastOverChannelType() const { return FlastOverChannelType; }
    // The kind of channel the pointer is over; the main axis follows it until a channel of
    // its own needs it in percent.
    void SetOverChannel(halvec::EInputChannel_Type kind);

signals:
    // The window is closing; whoever keeps it in a list lets go of it.
    void Closing(TFrmScope *window);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void BuildChart();
    void SetUpChannels(const TZRLoopDevice &device);
    void LabelAxis(QCategoryAxis *axis, halvec::EInputChannel_Type kind);
    void DrawIntervals(const std::vector<SStatusInterval> &intervals);
    void PlaceIntervalLabels();
    void PaintFeatures();
    bool PollerIs(int status) const;

    const halvec::TlanguageMngr *FlinkedLang = nullptr;
    TZRPanel *FPanel = nullptr;
    int FLoopIdx = -1;
    int FSlotIdx = -1;
    int Fimg250Index = -1;
    halvec::EInputChannel_Type FlastOverChannelType = halvec::EInputChannel_Type::ictNONE;
    bool FMainAxisInPercent = false;
    QDateTime FXAxisOriginTime;
    std::array<halvec::EInputChannel_Type, kChannels> FChannelKinds{};
    std::array<TChartChannelFeed, kChannels> FFeeds;
    std::vector<SStatusInterval> FIntervals;
    std::vector<int> FFeatureIcons;
    QString FFeaturesHint;
    TUrlOpener FOpenDocument;
    bool FClosingSent = false;

    QLabel *FlblInstallationAndPanel;
    QLabel *FlbPhislLoopAndAddress;
    QTabWidget *FpcDetails;
    QWidget *FtsDetails;
    QWidget *FtsGraph;
    QGroupBox *FgbDevImg;
    QLabel *FpbxDevImg;
    QGroupBox *FgbFeatures;
    QWidget *FpbxFeatures;
    QLabel *FlblDeviceDetails;
    QPlainTextEdit *FmDevDetails;
    QToolButton *FtbtnOk;
    QToolButton *FtbtnPrint;
    QToolButton *FtbtnDataSheet;
    QChartView *FscpRtGraph;
    QChart *FChart;
    std::array<QLineSeries *, kChannels> FChannels{};
    QDateTimeAxis *FAxisX;
    QValueAxis *FAxisXMinor;
    QLineSeries *FChannelsCaption;
    QLineSeries *FEventsCaption;
    QCategoryAxis *FAxisMain;
    std::array<QCategoryAxis *, 3> FAxisExtra{};
    std::vector<QAbstractSeries *> FIntervalSeries;
    std::vector<std::pair<QGraphicsSimpleTextItem *, std::pair<double, double>>> FIntervalLabels;
    std::vector<double> FIntervalLabelHeights;
    QTimer *FtmpRTUpdate;
};

// The file name of the data sheet of a device type on that panel model; empty when the type
// has none.
QString LoopDeviceDataSheetName(halvec::ELoopDevice_Type type, halvec::Epanel_Type panelType);

// The window of the device, modally on its Details tab. When kMaxWindows windows are open
// already, the user is told so and nothing opens. False when nothing was shown.
bool OpenDeviceDetailsModal(TWorkspaceHost *frame, TZRLoopDevice *device);

// The graph window of the device at slot addr of logic loop lloop (from 0) of the panel with
// that role. A window already showing it comes forward on its graph tab (false); otherwise a
// new one opens (true) unless the frame or the program has kMaxWindows open, which the user is
// told. False too when there is no such device.
bool OpenRtGraph(TWorkspaceHost *frame, halvec::EpanelNet_Type panel, uint8_t lloop, uint8_t addr);

// The information shown when no further window may open.
void ShowMaxGraphsInformation();

} // namespace zrc
