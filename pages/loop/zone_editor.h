#pragma once

// The editor of the zones selected on the zones page: label and enabling, walk test with its
// triggering mode and sounders, delay to alarm with its duration and double knock, detector
// warning, drift compensation, smoke delay, and the zone's PSTN and IP communicator events
// through the two event frames. It edits one zone or several together: a control shows a
// value only when every zone agrees, and a control the user leaves mixed keeps each zone's
// own value. Its work is done by a manager that exists only for the ZR652, ZR674 and ZR687.

#include "ui/frame_selected_object.h"
#include "ui/gui_manager.h"
#include "pages/editors/event_frames.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace zrc {

class TFrameIpEvent;
class TFramePstnEvent;
class TFrameZonaManagerZR652;
class THspinEdit;
class TZRPanel;
class TZRZone;

class TFrameZona : public TFrameSelectedObject
{
    Q_OBJECT

public:
    static constexpr int kNameLength = 20;

    explicit TFrameZona(QWidget *parent = nullptr);
    ~TFrameZona() override;

    // Adds the zone (throws when linked already), links its PSTN and IP events into the event
    // frames, and makes the manager on the first zone of a ZR652, ZR674 or ZR687.
    void LinkZone(TZRZone *zoneToLink);
    void DetachZone(TZRZone *zoneToDetach);
    int linkedZonesCount() const;
    // Null when idx is not below the count.
    TZRZone *linkedZone(int idx) const;

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void ComputeVisibility();

    TZRPanel *ThePanel() const { return FThePanel; }
    TFrameZonaManagerZR652 *TheManager() const { return FTheManager.get(); }

    QGroupBox *gbGeneral() const { return FgbGeneral; }
    QCheckBox *chkEnabled() const { return FchkEnabled; }
    QLabel *lblName() const { return FlblName; }
    QLineEdit *eName() const { return FeName; }
    QGroupBox *gbOptions() const { return FgbOptions; }
    QGroupBox *gbWalkTest() const { return FgbWalkTest; }
    QCheckBox *chkWalkTest() const { return FchkWalkTest; }
    QLabel *lblWalkTestMode() const { return FlblWalkTestMode; }
    QComboBox *cmbWalkTestMode() const { return FcmbWalkTestMode; }
    QCheckBox *chkSoundersOn() const { return FchkSoundersOn; }
    QGroupBox *gbPrealarm() const { return FgbPrealarm; }
    QCheckBox *chkPrealarm() const { return FchkPrealarm; }
    QLabel *lblPrealarmDuration() const { return FlblPrealarmDuration; }
    THspinEdit *sePrealarmDuration() const { return FsePrealarmDuration; }
    QLabel *lblPreADurMu() const { return FlblPreADurMu; }
    QCheckBox *chkDoubleAlarm() const { return FchkDoubleAlarm; }
    QGroupBox *gbOther() const { return FgbOther; }
    QCheckBox *chkDetectorsWarning() const { return FchkDetectorsWarning; }
    QCheckBox *chkDriftCompensation() const { return FchkDriftCompensation; }
    QCheckBox *ChkSmokeDelay() const { return FChkSmokeDelay; }
    QGroupBox *gbCommunicators() const { return FgbCommunicators; }
    QGroupBox *gbPSTN() const { return FgbPSTN; }
    QGroupBox *gbIP() const { return FgbIP; }
    QGroupBox *gbGSM() const { return FgbGSM; }
    TFramePstnEvent *PstnEvent() const { return FPstnEvent; }
    TFrameIpEvent *IpEvent() const { return FIpEvent; }
    TControlSnapshot &Shown() { return FShown; }

private:
    TControlSnapshot FShown;
    TZRPanel *FThePanel = nullptr;
    std::unique_ptr<TFrameZonaManagerZR652> FTheManager;
    QGroupBox *FgbGeneral;
    QCheckBox *FchkEnabled;
    QLabel *FlblName;
    QLineEdit *FeName;
    QGroupBox *FgbOptions;
    QGroupBox *FgbWalkTest;
    QCheckBox *FchkWalkTest;
    QLabel *FlblWalkTestMode;
    QComboBox *FcmbWalkTestMode;
    QCheckBox *FchkSoundersOn;
    QGroupBox *FgbPrealarm;
    QCheckBox *FchkPrealarm;
    QLabel *FlblPrealarmDuration;
    THspinEdit *FsePrealarmDuration;
    QLabel *FlblPreADurMu;
    QCheckBox *FchkDoubleAlarm;
    QGroupBox *FgbOther;
    QCheckBox *FchkDetectorsWarning;
    QCheckBox *FchkDriftCompensation;
    QCheckBox *FChkSmokeDelay;
    QGroupBox *FgbCommunicators;
    QGroupBox *FgbPSTN;
    QGroupBox *FgbIP;
    QGroupBox *FgbGSM;
    TFramePstnEvent *FPstnEvent;
    TFrameIpEvent *FIpEvent;
};

class TFrameZonaManagerZR652 : public TGuiManager<TFrameZona>
{
public:
    explicit TFrameZonaManagerZR652(TFrameZona *AGuiToManage);

    void AttachHandlers() override;
    void DetachHandlers() override;
    void CaricaLingua() override;
    void ComputeEnablings() override;
    void ComputeVisibility() override;
    void DataToForm() override;
    void FormToData() override;

    // The largest delay to alarm a zone may have: 600 s less the panel's investigation time
    // and its largest alarm delay, never below 0.
    static int MaxPrealarmDuration_s(const TZRPanel &panel);

private:
    void chkPrealarmClick();
    void chkWalkTestClick();
    void eNameChange();
};

} // namespace zrc
