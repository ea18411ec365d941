#pragma once

// The OPTIONS node's page: the panel's general options on six tabs (general, users,
// communicators, network, delays and thresholds, general output settings), read from the panel
// and sent to it. A send first checks the delays against the panel's zones: an alarm delay +
// the investigation time + the largest delay to alarm above 600 s sends nothing.

#include "ui/frame_page.h"

#include "family/zr_panel.h"

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTimeEdit;
class QToolButton;

namespace zrc {

class TDelaysThresholdsTab;
class TWorkspaceHost;
class TFrameSounderEvent;
class TSoundEvent;
class TTonePlayer;
class TUsersTab;

// Firmware gates: the L and H variants of the ZR652 from version v, and of the ZR674 and
// ZR687 from version w ("x" a wildcard); the UL variants never pass.
bool NewZr652Firmware(const TZRPanel &panel, const QString &v);
bool NewZr674687Firmware(const TZRPanel &panel, const QString &w);

// The delays of the EN54 check: the largest alarm delay + the larger of the panel's delay to
// alarm and the largest one of the connected panel's zones + the investigation time. Empty
// when they stay within 600 s; otherwise the lines naming each delay with its value.
QStringList En54DelayViolation(const TZRPanel &panel, int panelZonesMaxPrealarm_s);

// Where the day or night picture stands over a time bar so that it rides above the bar's thumb:
// the left edge of a picture of that width for the bar's position (bar left and width in the
// picture's parent, a margin of 13 pixels at each end of the bar).
int DayNightPictureLeft(int barLeft, int barWidth, int barMaximum, int position, int pictureWidth);

class TFrameOpzioniGeneraliPage : public TFramePageSimple
{
    Q_OBJECT

public:
    enum TTab { tabGeneral, tabUsers, tabCommunicators, tabNetwork, tabDelaysThresholds, tabOutputsGeneral };

    explicit TFrameOpzioniGeneraliPage(QWidget *parent = nullptr);

    ~TFrameOpzioniGeneraliPage() override;

    void LinkPanel(TZRPanel *PnlTolink) override;
    void LinkLangMngr(const halvec::TlanguageMngr *LangToLink) override;
    void ComputeVisibility() override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;

    void tbtnL1UploadClick();
    void tbtnL2DownloadClick();

    QTabWidget *pcTabPages() const { return FpcTabPages; }
    QToolButton *tbtnL1Upload() const { return FtbtnL1Upload; }
    QToolButton *tbtnL2Download() const { return FtbtnL2Download; }
    TUsersTab *UsersTab() const { return FUsersTab; }
    TDelaysThresholdsTab *DelaysTab() const { return FDelaysTab; }
    QWidget *TabSheet(TTab tab) const { return FSheets[size_t(tab)]; }
    bool TabVisible(TTab tab) const;

    QCheckBox *chkDisableNacFire() const { return FchkDisableNacFire; }
    QCheckBox *chkDisableConvZone() const { return FchkDisableConvZone; }
    QCheckBox *chkDisableScreenSaver() const { return FchkDisableScreenSaver; }
    QLabel *lblActiveLanguage() const { return FlblActiveLanguage; }
    QComboBox *cmbPowerSupply() const { return FcmbPowerSupply; }
    QComboBox *cmbBatteryType() const { return FcmbBatteryType; }
    QComboBox *cmbWiresLoop(int n) const { return FcmbWiresLoop[size_t(n - 1)]; }
    QRadioButton *rgbMode(int i) const { return FrgbMode[size_t(i)]; }
    QSlider *tbSunriseTime() const { return FtbSunriseTime; }
    QSlider *tbSunsetTime() const { return FtbSunsetTime; }
    // The sun over the sunrise bar, the moon over the sunset bar, and the hour scale under them.
    QLabel *imgSunrise() const { return FimgSunrise; }
    QLabel *imgSunset() const { return FimgSunset; }
    const std::vector<QLabel *> &HourScale() const { return FlblHours; }
    // The reminders' state: on while any reminder is enabled, off otherwise.
    QLabel *imgOn() const { return FimgOn; }
    QLabel *imgOff() const { return FimgOff; }
    QGroupBox *gbRetransmitFaults() const { return FgbRetransmitFaults; }
    QCheckBox *chkReminder(int n) const { return FchkReminder[size_t(n - 1)]; }
    QTimeEdit *dtpReminder(int n) const { return FdtpReminder[size_t(n - 1)]; }
    QGroupBox *gbResoundAlarm() const { return FgbResoundAlarm; }
    QComboBox *cmbOutputReactivationType() const { return FcmbOutputReactivationType; }
    QCheckBox *chkPSTNEnable() const { return FchkPSTNEnable; }
    QCheckBox *chkPSTNAlarms() const { return FchkPSTNAlarms; }
    QCheckBox *chkPSTNFaults() const { return FchkPSTNFaults; }
    QCheckBox *chkIPEnable() const { return FchkIPEnable; }
    QCheckBox *chkIPAlarms() const { return FchkIPAlarms; }
    QCheckBox *chkIPFaults() const { return FchkIPFaults; }
    QGroupBox *gbGSM() const { return FgbGSM; }
    QCheckBox *chkGSMEnable() const { return FchkGSMEnable; }
    QCheckBox *chkNetworkEnable() const { return FchkNetworkEnable; }
    QCheckBox *chkNetworkCommands() const { return FchkNetworkCommands; }
    QCheckBox *chkNetworkSilenceBuzzer() const { return FchkNetworkSilenceBuzzer; }
    QListWidget *clbRepeaters() const { return FclbRepeaters; }
    QListWidget *clbMfis() const { return FclbMfis; }
    QListWidget *clbSlaves() const { return FclbSlaves; }
    QCheckBox *chkPulseDetectorsAlarms() const { return FchkPulse[0]; }
    QCheckBox *chkPulsePreAlarms() const { return FchkPulse[1]; }
    QCheckBox *chkPulseWarnings() const { return FchkPulse[2]; }
    // Where the sounder-event editors of the wall and base sounders are placed, one row per
    // event (alarm, delay to alarm, warning) below the column titles.
    QWidget *pnlLeft() const { return FpnlLeft; }
    QWidget *pnlLeftAvBase() const { return FpnlLeftAvBase; }
    // The editors of the panel-wide sounder defaults, alarm, delay to alarm and warning; empty
    // while the general outputs tab is hidden.
    const std::vector<std::unique_ptr<TFrameSounderEvent>> &CantaraSounderEventsFrames() const
    {
        return FCantaraSounderEventsFrames;
    }
    const std::vector<std::unique_ptr<TFrameSounderEvent>> &AvBaseSounderEventsFrames() const
    {
        return FAvBaseSounderEventsFrames;
    }
    // The column titles above the wall (0..2) and base (3..5) sounder rows.
    QLabel *lblSounderColumn(int i) const { return FlblSounderColumns[size_t(i)]; }
    // Plays the tone previews of the sounder rows.
    TTonePlayer *TonePlayer() const { return FTonePlayer.get(); }

private:
    TWorkspaceHost *Frame() const;
    bool RealTime() const;
    void UpdateButtons();
    void ModeClick();
    void UpdateDayNight();
    void chkReminderClick();
    void CommunicatorEnablings();
    void chkCommunicatorEnableClick(int tag);
    void chkNetworkEnableClick();
    void pcTabPagesChange();
    QWidget *BuildGeneralTab();
    QWidget *BuildCommunicatorsTab();
    QWidget *BuildNetworkTab();
    QWidget *BuildOutputsTab();
    void BuildSounderDefaults(TZRPanel &panel);
    void ClearSounderDefaults();
    std::vector<TFrameSounderEvent *> SounderFrames() const;
    void WatchSounderEdits(TFrameSounderEvent *frame);
    void PlaceSounderColumns();
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool FOutputsTabShown = false;
    bool FLoading = false;
    int FShownTab = 0;

    QToolButton *FtbtnL1Upload;
    QToolButton *FtbtnL2Download;
    QTabWidget *FpcTabPages;
    std::array<QWidget *, 6> FSheets{};
    TUsersTab *FUsersTab;
    TDelaysThresholdsTab *FDelaysTab;

    QGroupBox *FgbGeneral;
    QGroupBox *FgbDisablings;
    QCheckBox *FchkDisableNacFire;
    QCheckBox *FchkDisableConvZone;
    QCheckBox *FchkDisableScreenSaver;
    QGroupBox *FgbActiveLanguage;
    QLabel *FlblActiveLanguage;
    QGroupBox *FgbPowerSupply;
    QLabel *FlblPsuType;
    QComboBox *FcmbPowerSupply;
    QLabel *FlblBatteryType;
    QComboBox *FcmbBatteryType;
    QGroupBox *FgbLoopWiring;
    std::array<QLabel *, 6> FlblWiresLoop{};
    std::array<QComboBox *, 6> FcmbWiresLoop{};
    QGroupBox *FgbDayNight;
    QLabel *FlblActiveMode;
    std::array<QRadioButton *, 3> FrgbMode{};
    QLabel *FlblAutoChange;
    QCheckBox *FchkNight2Day;
    QCheckBox *FchkDay2Night;
    QSlider *FtbSunriseTime;
    QSlider *FtbSunsetTime;
    QLabel *FlblNightToDay;
    QLabel *FlblDayToNight;
    QLabel *FlblNightToDayTime;
    QLabel *FlblDayToNightTime;
    QGroupBox *FgbRetransmitFaults;
    std::array<QCheckBox *, 3> FchkReminder{};
    std::array<QTimeEdit *, 3> FdtpReminder{};
    QLabel *FlblReminderStatus;
    QLabel *FimgSunrise;
    QLabel *FimgSunset;
    std::vector<QLabel *> FlblHours;
    QLabel *FimgOn;
    QLabel *FimgOff;
    QGroupBox *FgbResoundAlarm;
    QLabel *FlblReactivationMode;
    QComboBox *FcmbOutputReactivationType;

    QGroupBox *FgbCommunicators;
    QGroupBox *FgbPSTN;
    QGroupBox *FgbIP;
    QCheckBox *FchkPSTNEnable;
    QCheckBox *FchkPSTNAlarms;
    QCheckBox *FchkPSTNFaults;
    QCheckBox *FchkIPEnable;
    QCheckBox *FchkIPAlarms;
    QCheckBox *FchkIPFaults;
    QGroupBox *FgbGSM;
    QCheckBox *FchkGSMEnable;
    QLabel *FlblVLUNote;

    QGroupBox *FgbNetwork;
    QCheckBox *FchkNetworkEnable;
    QGroupBox *FgbNetworkOptions;
    QCheckBox *FchkNetworkCommands;
    QCheckBox *FchkNetworkSilenceBuzzer;
    QLabel *FlblNetworkRepeaters;
    QLabel *FlblNetworkMFI;
    QLabel *FlblNetworkSlaves;
    QListWidget *FclbRepeaters;
    QListWidget *FclbMfis;
    QListWidget *FclbSlaves;

    QGroupBox *FgbPulse;
    std::array<QCheckBox *, 3> FchkPulse{};
    QGroupBox *FgbCantaraSounders;
    QGroupBox *FgbAvBaseSounders;
    QWidget *FpnlLeft;
    QWidget *FpnlLeftAvBase;
    std::array<QLabel *, 6> FlblSounderColumns{};
    QGroupBox *FgrpNotesSounders;
    QLabel *FlblNote1;
    QLabel *FlblNote2;
    std::array<QWidget *, 2> FSounderHeaders{};

    // Destroyed in reverse order: the editors first, then the events they edit, then the
    // player they play through.
    std::unique_ptr<TTonePlayer> FTonePlayer;
    std::vector<std::unique_ptr<TSoundEvent>> FCantaraSoundersSettings;
    std::vector<std::unique_ptr<TSoundEvent>> FAvBaseSoundersSettings;
    std::vector<std::unique_ptr<TFrameSounderEvent>> FCantaraSounderEventsFrames;
    std::vector<std::unique_ptr<TFrameSounderEvent>> FAvBaseSounderEventsFrames;
    // The editors the user changed since they were loaded: only those write back, so that a
    // stored value the editor cannot show as it is stays as it is.
    std::vector<TFrameSounderEvent *> FSounderEdited;
};

} // namespace zrc
