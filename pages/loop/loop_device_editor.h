#pragma once

// The editor of the loop devices selected on a loop page: label, address, enabling, zone,
// subtype, base, LED, external power, the fire NAC role of sounders, the OPPO role, processing,
// beacon mode and sounder events, the detection settings of detectors and the settings of the
// door and DDM modules, with one tab per programmable input and output channel holding the
// channel's own editor. One editor serves one fixed selection; the loop page builds a new one
// for every selection. Its work is done by a manager that exists only for the panels that have
// one; without it the editor stays as built and writes nothing.

#include "ui/frame_selected_object.h"
#include "ui/gui_manager.h"

#include "family/devices/device_editor_rules.h"

#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace zrc {

class THspinEdit;
class TFrameCanaleIngresso;
class TFrameCanaleUscita;
class TFrameSounderEvent;
class TSoundEvent;
class TTonePlayer;
class TFrameLoopPage;
class TFrameLoopDeviceManagerZR652;
class TZRLoopDevice;
class TZRLogicLoop;
class TZRPanel;

class TFrameLoopDevice : public TFrameSelectedObject
{
    Q_OBJECT

public:
    // The tabs of pcDevProg, in their order.
    enum ETab { tabOptions = 0, tabIn1 = 1, tabOut1 = 5, tabBase = 9, tabRemoteLed = 10, kTabCount = 11 };

    explicit TFrameLoopDevice(QWidget *parent = nullptr);
    ~TFrameLoopDevice() override;

    void LinkLoopDevice(TZRLoopDevice *device);
    TZRLoopDevice *linkedDevice(int idx) const;
    int linkedDevicesCount() const;
    std::vector<TZRLoopDevice *> linkedDevices() const;

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void ComputeVisibility();
    void FrameHide() override;

    TZRLogicLoop *TheLogicLoop() const { return FTheLogicLoop; }
    TZRPanel *ThePanel() const { return FThePanel; }
    TFrameLoopDeviceManagerZR652 *TheManager() const { return FTheManager.get(); }
    // The hosting loop page, when the editor sits on one.
    TFrameLoopPage *LoopPage() const;

    QGroupBox *gbGeneral;
    QWidget *pbxSmallDeviceImage;
    QLabel *lblName;
    QLineEdit *eName;
    QCheckBox *chkEnabled;
    QLabel *lblAddress;
    QComboBox *cmbAddress;
    QTabWidget *pcDevProg;
    std::array<QWidget *, kTabCount> tabs{};

    QGroupBox *gbStandard;
    QCheckBox *chkBlinkingLed;
    QCheckBox *chkExtPowre;
    QLabel *lblZone;
    QComboBox *cmbZone;
    QLabel *lblSubtype;
    QComboBox *cmbSubtype;
    QCheckBox *chkSetAsNacFire;
    QCheckBox *chkUsePanelSettings;

    QGroupBox *gbTSM;
    QComboBox *cmbInputFunction;
    QCheckBox *chkLoopMonitoring;
    QLabel *lblDoorMonitoringEvent;
    QComboBox *cmbDoorMonitoringEvent;
    QLabel *lblDoorMonitoringTime;
    THspinEdit *seDoorMonitoringTime;
    QLabel *lblTolerance;

    QGroupBox *gbDDM;
    QWidget *pnlDDMOpts;
    QLabel *lblConnectedDeviceType;
    QComboBox *cmbConnectedDeviceType;
    QLabel *lblThresholdSet;
    QComboBox *cmbThresholdsSet;
    QLabel *lblThresholds;
    QTableWidget *gridThresholds;
    QGroupBox *gbDDMInhibit;
    QCheckBox *chkInhibitCh1;
    QCheckBox *chkInhibitCh2;
    QWidget *pnlDDMSelectiveOptions;
    QGroupBox *gbDDMAlarmVerification;
    QCheckBox *chkAlarmVerification;
    QLabel *lblResetPeriod;
    QComboBox *cmbResetPeriod;

    QGroupBox *gbBase;
    QComboBox *cmbBase;
    QWidget *pbxBase;

    QGroupBox *gbProcessing;
    QCheckBox *chkUseZoneSettings;
    QCheckBox *chkWarning;
    QCheckBox *chkPrealarm;

    QGroupBox *gbOppoIf;
    QCheckBox *chkActUnitKeySafe;

    QGroupBox *gbHeat;
    QLabel *lblHeatAlg;
    QComboBox *cmbHeatDayAlg;
    QComboBox *cmbHeatNightAlg;
    QGroupBox *gbSmoke;
    QCheckBox *chkDriftCompensation;
    QLabel *lblSmkAlg;
    QComboBox *cmbSmkDayAlg;
    QComboBox *cmbSmkNightAlg;
    QLabel *lblSmkSens;
    QComboBox *cmbSmkSensDay;
    QComboBox *cmbSmkSensNight;
    QGroupBox *gbCarbonMonoxide;
    QLabel *lblCoAlg;
    QComboBox *cmbCoDayAlg;
    QComboBox *cmbCoNightAlg;
    QLabel *lblCoSens;
    QComboBox *cmbCoSensDay;
    QComboBox *cmbCoSensNight;
    QGroupBox *gbKaldo;
    QLabel *lblKaldoAlg;
    QComboBox *cmbKaldoDayAlg;
    QComboBox *cmbKaldoNightAlg;
    // The day and night headings of the detection groups (hints "Day Mode", "Night Mode").
    std::vector<QLabel *> dayNightHeadings;

    QGroupBox *gbBeaconMode;
    QRadioButton *rdbBlinking;
    QRadioButton *rdbSteady_on;

    QGroupBox *gbSounder;
    QWidget *pnlSounderHeader;
    QLabel *lblSounder;
    QLabel *lblTone;
    QLabel *lblVolume;
    QLabel *lblBeacon;
    QWidget *Bevel1;
    QWidget *pnlSounderBeaconEvents;

    // The embedded editors of the channel tabs; null where the tab has none.
    std::array<TFrameCanaleIngresso *, 4> inputChannel{};
    std::array<TFrameCanaleUscita *, 4> outputChannel{};
    TFrameCanaleUscita *BaseChannel = nullptr;
    TFrameCanaleUscita *RemoteLedChannel = nullptr;
    // The sound-event rows of the sounder group, and the events handed to them (owned here;
    // the sounds they point at belong to the devices).
    std::vector<TFrameSounderEvent *> SounderBeaconEventsFrames;
    std::vector<std::unique_ptr<TSoundEvent>> LinkedSounderBeaconEvents;
    // The player every sounder-event row previews its tone with.
    TTonePlayer *AudioPlayer = nullptr;

private:
    friend class TFrameLoopDeviceManagerZR652;

    void BuildGeneral();
    void BuildOptions(QWidget *page);

    TZRLogicLoop *FTheLogicLoop = nullptr;
    TZRPanel *FThePanel = nullptr;
    std::unique_ptr<TFrameLoopDeviceManagerZR652> FTheManager;
};

class TFrameLoopDeviceManagerZR652 : public TGuiManager<TFrameLoopDevice>
{
public:
    explicit TFrameLoopDeviceManagerZR652(TFrameLoopDevice *gui);
    ~TFrameLoopDeviceManagerZR652() override;

    void AttachHandlers() override;
    void DetachHandlers() override;
    void CaricaLingua() override;
    void ComputeEnablings() override;
    void ComputeVisibility() override;
    void DataToForm() override;
    void FormToData() override;

    const SDeviceEditorLayout &Layout() const { return FLayout; }
    int AltezzaPaginaOpzioni() const { return FAltezzaPaginaOpzioni; }

    // The user's actions.
    void eNameChange();
    void chkEnabledClick();
    void cmbAddressChange();
    void pcDevProgChange();
    void cmbSubtypeChange();
    void chkSetAsNacFireClick();
    void chkUsePanelSettingsClick();
    void cmbBaseChange();
    void chkUseZoneSettingsClick();
    void chkActUnitKeySafeClick();
    void cmbAlgorithmChange(QComboBox *sender);
    void cmbInputFunctionChange();
    void seDoorMonitoringTimeChange();
    void seDoorMonitoringTimeExit();
    void cmbDdmSettingChange();
    void chkAlarmVerificationClick();
    void FillThresholdsGrid(halvec::EInputConnection_Type configuration, int setIndex);

    void pbxSmallDeviceImagePaint(QPainter &painter);
    void pbxBasePaint(QPainter &painter);

private:
    void ComputeChannelPresence();
    void CreateChannelFrames();
    void CreateSounderFrames();
    void ShowAllGroups();
    void HideGroupsByDevice();
    void LinkChannelObjects();
    void FillCombos();
    void UpdateHeights();
    // The detection, door and DDM parts of loading, saving and enabling.
    void FillDetectionCombos();
    void DetectionToForm(const std::vector<TZRLoopDevice *> &devices);
    void FormToDetection(TZRLoopDevice &device);
    void DetectionEnablings();
    void ChildEditorsToForm();
    void ChildEditorsToData();
    void SounderEditorsToForm();

    SDeviceEditorLayout FLayout;
    QStringList FZoneList;
    int FAltezzaPaginaOpzioni = 0;
    bool FAttached = false;
    bool FComposed = false;
};

} // namespace zrc
