#pragma once

// The general options page's tab of the panel's five alarm delays, its panel delays and
// timers and its threshold sets for DDM devices. The delay edits keep the limit of 600 s for
// an alarm delay + the investigation time + the largest delay to alarm (of the panel and of
// its zones with a delay to alarm): a value above what is left is lowered to it at once.

#include "family/zr_panel.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zrc {

class THspinEdit;

inline constexpr int kEn54MaxTotalDelay_s = 600;

// The highest value the edit of that kind may take: kind 1 an alarm delay, 2 the
// investigation time, 3 the delay-to-alarm duration. alarm: the largest alarm delay,
// investigation, prealarm: the larger of the panel's and its zones' delay to alarm (for kind 3
// the zones do not count: the edit itself is the panel's delay to alarm).
int DelayLimit(int kind, int alarm, int investigation, int prealarm);
// The largest delay to alarm among the panel's zones that have one.
int MaxZonePrealarm_s(const TZRPanel &panel);

class TDelaysThresholdsTab : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kAlarmDelays = 5;

    explicit TDelaysThresholdsTab(QWidget *parent = nullptr);

    void LinkPanel(TZRPanel *panel) { FPanel = panel; }
    void ComputeVisibility(bool silenceAndMonostable, bool timedWarning, bool ddmThresholds, bool namesEditable);
    void CaricaLingua();
    void DataToForm();
    void FormToData();

    // The reset buttons (0 alarm delays, 1 panel delays), confirmation included.
    void btnResetDelaysClick(int tag);
    // Stores the set on display into the model.
    void StoreDisplayedSet();
    // Shows set n (1-based).
    void ShowSet(int n);

    QSpinBox *sePanelDelay(int i) const { return FsePanelDelay[size_t(i)]; }
    QLineEdit *ePanelDelayName(int i) const { return FePanelDelayName[size_t(i)]; }
    QSpinBox *seInvestigationTime() const { return FseInvestigationTime; }
    QSpinBox *seMainsFaultDelay() const { return FseMainsFaultDelay; }
    QSpinBox *sePreAlarmDuration() const { return FsePreAlarmDuration; }
    QSpinBox *seSilenceDuration() const { return FseSilenceDuration; }
    QCheckBox *chkSilenceDuration() const { return FchkSilenceDuration; }
    QSpinBox *seResetTime() const { return FseResetTime; }
    QSpinBox *seMonostableOutputsTime() const { return FseMonostableOutputsTime; }
    QSpinBox *seTimedWarningDuration() const { return FseTimedWarningDuration; }
    QPushButton *btnResetAlarmDelays() const { return FbtnResetAlarmDelays; }
    QPushButton *btnResetPanelDelays() const { return FbtnResetPanelDelays; }
    QGroupBox *gbDdmThresholds() const { return FgbDdmThresholds; }
    THspinEdit *seDdmThresholdSetNew() const { return FseDdmThresholdSetNew; }
    QLineEdit *eThresholdsSetName() const { return FeThresholdsSetName; }
    THspinEdit *seMax(int k) const { return FseMax[size_t(k - 1)]; }
    QLabel *lblMin(int k) const { return FlblMin[size_t(k - 1)]; }
    QLabel *imgThr(int k) const { return FimgThr[size_t(k - 1)]; }

private:
    void seDelayTimeChange(QSpinBox *edit, int kind);
    void sePanelDelayExit(QSpinBox *edit);
    void seMaxChange(int k);
    void UpdateThresholdMarks();
    void UpdateSilence();
    int LargestAlarmDelay() const;

    TZRPanel *FPanel = nullptr;
    bool FLoadingSet = false;
    int FShownSet = 0;

    QGroupBox *FgbAlarmDelays;
    QGroupBox *FgbPanelDelays;
    QGroupBox *FgbDdmThresholds;
    QGroupBox *FgbSetValues;
    std::array<QSpinBox *, kAlarmDelays> FsePanelDelay{};
    std::array<QLineEdit *, kAlarmDelays> FePanelDelayName{};
    std::array<QLabel *, kAlarmDelays> FlblPanelDelay{};
    QSpinBox *FseInvestigationTime;
    QSpinBox *FseMainsFaultDelay;
    QSpinBox *FsePreAlarmDuration;
    QSpinBox *FseSilenceDuration;
    QCheckBox *FchkSilenceDuration;
    QSpinBox *FseResetTime;
    QSpinBox *FseMonostableOutputsTime;
    QSpinBox *FseTimedWarningDuration;
    std::array<QLabel *, 7> FlblPanel{};
    std::array<QLabel *, 7> FlblUnit{};
    QPushButton *FbtnResetAlarmDelays;
    QPushButton *FbtnResetPanelDelays;
    THspinEdit *FseDdmThresholdSetNew;
    QLabel *FlblSet;
    QLabel *FlblSetName;
    QLineEdit *FeThresholdsSetName;
    std::array<QLabel *, 5> FlblThreshold{};
    std::array<QLabel *, 5> FlblMin{};
    std::array<THspinEdit *, 5> FseMax{};
    std::array<QLabel *, 5> FimgThr{};
};

} // namespace zrc
