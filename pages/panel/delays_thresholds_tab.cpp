/*
 * Builds and runs the delays-and-thresholds tab of a panel page: the left column holds the
 * programmable alarm delays and the other panel delays, the right one the DDM threshold sets, and
 * DataToForm and FormToData copy them between these widgets and the TZRPanel in FPanel. While the
 * user edits, the alarm delays, the investigation time and the delay-to-alarm duration are held
 * within kEn54MaxTotalDelay_s through DelayLimit. The threshold sets are shown one at a time:
 * FShownSet records which set the form holds, StoreDisplayedSet writes it back and ShowSet loads
 * another. ComputeVisibility should run before DataToForm and FormToData, since both skip the
 * options whose widgets it has hidden.
 */
#include "pages/panel/delays_thresholds_tab.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/spin_edit.h"

#include "family/zr_panel_parts.h"

#include "platform/byte_utils.h"
#include "platform/language_mngr.h"
#include "platform/model/alarm_delay.h"
#include "platform/user_prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zrc {

using namespace halvec;

namespace {

// The kind tells seDelayTimeChange and DelayLimit which of the three delays is being limited, so
// the other two are taken off the total.
constexpr int kKindAlarm = 1;
constexpr int kKindInvestigation = 2;
constexpr int kKindPrealarm = 3;
// Top of the threshold scale; bounds are stored as tenths of a milliampere in one byte, and 25.5 ×
// 10 = 255 is the largest byte value.
constexpr double kMaxThreshold_mA = 25.5;

// An empty name is allowed; the alarm delay loop passes one and names each spin afterwards.
QSpinBox *NewSpin(QWidget *parent, const char *name, int min, int max, int step = 1)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    spin->setSingleStep(step);
    spin->setMinimumWidth(70);
    return spin;
}

// Uses the same pattern as the threshold spin edits, so a lower-bound label reads the same as the
// bound it copies.
QString Milliamperes(double value)
{
    return FormatFloatText(value, QStringLiteral("#0.0"));
}

} // namespace

// The limit for one kind is the total less the other two delays, passed through RoundToTen; with
// alarm 120 and prealarm 90, an investigation time may reach RoundToTen(kEn54MaxTotalDelay_s -
// 210). The result can be negative when the other two already exceed the total, and an unknown
// kind gets the whole total.
int DelayLimit(int kind, int alarm, int investigation, int prealarm)
{
    switch (kind) {
    case kKindAlarm: return RoundToTen(kEn54MaxTotalDelay_s - investigation - prealarm);
    case kKindInvestigation: return RoundToTen(kEn54MaxTotalDelay_s - alarm - prealarm);
    case kKindPrealarm: return RoundToTen(kEn54MaxTotalDelay_s - alarm - investigation);
    default: return kEn54MaxTotalDelay_s;
    }
}

// Zones whose Prealarm flag is off and zone slots that return null are skipped, so a panel without
// prealarm zones gives 0.
int MaxZonePrealarm_s(const TZRPanel &panel)
{
    int largest = 0;
    for (int z = 0; z < panel.ZONES_NUM(); ++z)
        if (const TZRZone *zone = panel.Zone(z))
            if (zone->Prealarm)
                largest = std::max(largest, static_cast<int>(zone->PrealarmDuration_s));
    return largest;
}

// Every widget is parented to a group box or to the tab, so the tab's lifetime covers them all.
TDelaysThresholdsTab::TDelaysThresholdsTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("_DelaysThresholds"));
    auto *columns = new QHBoxLayout(this);
    auto *leftColumn = new QVBoxLayout();
    columns->addLayout(leftColumn);

    FgbAlarmDelays = new QGroupBox(this);
    FgbAlarmDelays->setObjectName(QStringLiteral("gbAlarmDelays"));
    auto *alarm = new QGridLayout(FgbAlarmDelays);
    // Each alarm delay row has its number, a name of at most ten characters filtered for the
    // panel's LCD, and a spin from 0 to 600 s stepping by 10.
    for (int i = 0; i < kAlarmDelays; ++i) {
        FlblPanelDelay[size_t(i)] = new QLabel(QString::number(i + 1), FgbAlarmDelays);
        FePanelDelayName[size_t(i)] = new QLineEdit(FgbAlarmDelays);
        FePanelDelayName[size_t(i)]->setObjectName(QStringLiteral("ePanelDelayName%1").arg(i + 1));
        FePanelDelayName[size_t(i)]->setMaxLength(10);
        TLcdKeyFilter::Install(FePanelDelayName[size_t(i)]);
        QSpinBox *spin = NewSpin(FgbAlarmDelays, "", 0, 600, 10);
        spin->setObjectName(QStringLiteral("sePanelDelay%1").arg(i + 1));
        FsePanelDelay[size_t(i)] = spin;
        // The value is checked against the total on every change, while rounding to ten waits
        // until editing ends so that typing is not disturbed halfway.
        connect(spin, &QSpinBox::valueChanged, this, [this, spin]() { seDelayTimeChange(spin, kKindAlarm); });
        connect(spin, &QSpinBox::editingFinished, this, [this, spin]() { sePanelDelayExit(spin); });
        alarm->addWidget(FlblPanelDelay[size_t(i)], i, 0);
        alarm->addWidget(FePanelDelayName[size_t(i)], i, 1);
        alarm->addWidget(spin, i, 2);
        alarm->addWidget(new QLabel(QStringLiteral("s"), FgbAlarmDelays), i, 3);
    }
    FbtnResetAlarmDelays = new QPushButton(FgbAlarmDelays);
    FbtnResetAlarmDelays->setObjectName(QStringLiteral("btnResetAlarmDelays"));
    // Tag 0 makes btnResetDelaysClick clear the alarm delays; the panel group's button below
    // passes 1.
    connect(FbtnResetAlarmDelays, &QPushButton::clicked, this, [this]() { btnResetDelaysClick(0); });
    alarm->addWidget(FbtnResetAlarmDelays, kAlarmDelays, 1, 1, 3, Qt::AlignRight);
    leftColumn->addWidget(FgbAlarmDelays);

    FgbPanelDelays = new QGroupBox(this);
    FgbPanelDelays->setObjectName(QStringLiteral("gbPanelDelays"));
    auto *panel = new QGridLayout(FgbPanelDelays);
    FseInvestigationTime = NewSpin(FgbPanelDelays, "seInvestigationTime", 0, 600);
    FseMainsFaultDelay = NewSpin(FgbPanelDelays, "seMainsFaultDelay", 0, 30);
    FsePreAlarmDuration = NewSpin(FgbPanelDelays, "sePreAlarmDuration", 0, 600);
    FseSilenceDuration = NewSpin(FgbPanelDelays, "seSilenceDuration", 30, 300);
    FseResetTime = NewSpin(FgbPanelDelays, "seResetTime", 2, 15);
    FseMonostableOutputsTime = NewSpin(FgbPanelDelays, "seMonostableOutputsTime", 1, 30);
    FseTimedWarningDuration = NewSpin(FgbPanelDelays, "seTimedWarningDuration", 3, 60);
    FchkSilenceDuration = new QCheckBox(FgbPanelDelays);
    FchkSilenceDuration->setObjectName(QStringLiteral("chkSilenceDuration"));
    connect(FchkSilenceDuration, &QCheckBox::toggled, this, &TDelaysThresholdsTab::UpdateSilence);
    // Only the investigation time and the delay-to-alarm duration take part in the total-delay
    // check; the other panel delays are bounded only by their spin ranges.
    connect(FseInvestigationTime, &QSpinBox::valueChanged, this,
            [this]() { seDelayTimeChange(FseInvestigationTime, kKindInvestigation); });
    connect(FsePreAlarmDuration, &QSpinBox::valueChanged, this,
            [this]() { seDelayTimeChange(FsePreAlarmDuration, kKindPrealarm); });
    // The row order fixes the indices into FlblPanel and FlblUnit that CaricaLingua,
    // ComputeVisibility and UpdateSilence use: 3 is the silence duration, 5 the monostable outputs
    // time and 6 the timed warning duration.
    QSpinBox *rows[7] = {FseInvestigationTime, FseMainsFaultDelay, FsePreAlarmDuration, FseSilenceDuration,
                         FseResetTime,         FseMonostableOutputsTime, FseTimedWarningDuration};
    const char *units[7] = {"s", "min", "s", "s", "s", "min", "s"};
    for (int r = 0; r < 7; ++r) {
        FlblPanel[size_t(r)] = new QLabel(FgbPanelDelays);
        panel->addWidget(FlblPanel[size_t(r)], r, 0);
        panel->addWidget(rows[r], r, 1);
        FlblUnit[size_t(r)] = new QLabel(QString::fromLatin1(units[r]), FgbPanelDelays);
        panel->addWidget(FlblUnit[size_t(r)], r, 2);
    }
    // The Disabled box sits on row 3, beside the silence duration it switches off.
    panel->addWidget(FchkSilenceDuration, 3, 3);
    FbtnResetPanelDelays = new QPushButton(FgbPanelDelays);
    FbtnResetPanelDelays->setObjectName(QStringLiteral("btnResetPanelDelays"));
    connect(FbtnResetPanelDelays, &QPushButton::clicked, this, [this]() { btnResetDelaysClick(1); });
    panel->addWidget(FbtnResetPanelDelays, 7, 1, 1, 3, Qt::AlignRight);
    leftColumn->addWidget(FgbPanelDelays);
    leftColumn->addStretch(1);

    FgbDdmThresholds = new QGroupBox(this);
    FgbDdmThresholds->setObjectName(QStringLiteral("gbDdmThresholds"));
    auto *ddm = new QVBoxLayout(FgbDdmThresholds);
    auto *setRow = new QHBoxLayout();
    FlblSet = new QLabel(FgbDdmThresholds);
    FseDdmThresholdSetNew = new THspinEdit(FgbDdmThresholds);
    FseDdmThresholdSetNew->setObjectName(QStringLiteral("seDdmThresholdSetNew"));
    FseDdmThresholdSetNew->SetIncrement(1);
    FseDdmThresholdSetNew->SetFormat(QStringLiteral("0"));
    FseDdmThresholdSetNew->setFixedWidth(70);
    FlblSetName = new QLabel(FgbDdmThresholds);
    FeThresholdsSetName = new QLineEdit(FgbDdmThresholds);
    FeThresholdsSetName->setObjectName(QStringLiteral("eThresholdsSetName"));
    FeThresholdsSetName->setMaxLength(10);
    TLcdKeyFilter::Install(FeThresholdsSetName);
    setRow->addWidget(FlblSet);
    setRow->addWidget(FseDdmThresholdSetNew);
    setRow->addSpacing(12);
    setRow->addWidget(FlblSetName);
    setRow->addWidget(FeThresholdsSetName, 1);
    ddm->addLayout(setRow);
    // The arrows store the set being left before the next one shows; a typed number only
    // shows the new set.
    connect(FseDdmThresholdSetNew, &THspinEdit::OnUpClick, this, &TDelaysThresholdsTab::StoreDisplayedSet);
    connect(FseDdmThresholdSetNew, &THspinEdit::OnDownClick, this, &TDelaysThresholdsTab::StoreDisplayedSet);
    connect(FseDdmThresholdSetNew, &THspinEdit::OnChange, this,
            [this]() { ShowSet(static_cast<int>(std::lround(FseDdmThresholdSetNew->Value()))); });
    FgbSetValues = new QGroupBox(FgbDdmThresholds);
    auto *values = new QGridLayout(FgbSetValues);
    // The warning picture is set on every row but stays hidden until UpdateThresholdMarks finds
    // that row's range empty.
    const QPixmap warning = TguiShared::Instance().img20x20.Pixmap(40);
    for (int k = 1; k <= 5; ++k) {
        const size_t i = size_t(k - 1);
        FlblThreshold[i] = new QLabel(FgbSetValues);
        FlblMin[i] = new QLabel(FgbSetValues);
        FlblMin[i]->setObjectName(QStringLiteral("lblMin%1").arg(k));
        FlblMin[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FseMax[i] = new THspinEdit(FgbSetValues);
        FseMax[i]->setObjectName(QStringLiteral("seMax%1").arg(k));
        FseMax[i]->SetIncrement(0.1);
        FseMax[i]->SetMinValue(0);
        FseMax[i]->SetMaxValue(kMaxThreshold_mA);
        FseMax[i]->SetFormat(QStringLiteral("#0.0"));
        FseMax[i]->setFixedWidth(90);
        FimgThr[i] = new QLabel(FgbSetValues);
        FimgThr[i]->setObjectName(QStringLiteral("imgThr%1").arg(k));
        FimgThr[i]->setPixmap(warning);
        FimgThr[i]->hide();
        // The fifth bound gets no change handler, because it is pinned to the top of the scale and
        // disabled below.
        if (k < 5)
            connect(FseMax[i], &THspinEdit::OnChange, this, [this, k]() { seMaxChange(k); });
        values->addWidget(FlblThreshold[i], k - 1, 0);
        values->addWidget(FlblMin[i], k - 1, 1);
        // Each row reads "min < I ≤ max", where min is a label copying the bound of the row above,
        // so the five ranges follow each other without gaps.
        values->addWidget(new QLabel(QStringLiteral("< I \u2264"), FgbSetValues), k - 1, 2);
        values->addWidget(FseMax[i], k - 1, 3);
        values->addWidget(new QLabel(QStringLiteral("[mA]"), FgbSetValues), k - 1, 4);
        values->addWidget(FimgThr[i], k - 1, 5);
        values->setColumnStretch(6, 1);
    }
    // Pinning the last bound at 25.5 mA makes the short-circuit range always end at the top of the
    // scale.
    FseMax[4]->SetValue(kMaxThreshold_mA);
    FseMax[4]->SetEnabledAll(false);
    ddm->addWidget(FgbSetValues);
    ddm->addStretch(1);
    columns->addWidget(FgbDdmThresholds, 1, Qt::AlignTop);
}

// Only the checkbox of the silence row is hidden; the silence duration itself stays visible on
// every panel.
void TDelaysThresholdsTab::ComputeVisibility(bool silenceAndMonostable, bool timedWarning, bool ddmThresholds,
                                             bool namesEditable)
{
    FchkSilenceDuration->setVisible(silenceAndMonostable);
    FseMonostableOutputsTime->setVisible(silenceAndMonostable);
    FlblPanel[5]->setVisible(silenceAndMonostable);
    FlblUnit[5]->setVisible(silenceAndMonostable);
    FlblUnit[6]->setVisible(timedWarning);
    FseTimedWarningDuration->setVisible(timedWarning);
    FlblPanel[6]->setVisible(timedWarning);
    FgbDdmThresholds->setVisible(ddmThresholds);
    for (QLineEdit *name : FePanelDelayName)
        name->setReadOnly(!namesEditable);
}

// The five range titles are listed through EnglishText and translated one by one through
// CaricaStringa, in the order of the rows.
void TDelaysThresholdsTab::CaricaLingua()
{
    FgbAlarmDelays->setTitle(CaricaStringa("Programmable Alarm Delays"));
    FgbPanelDelays->setTitle(CaricaStringa("Programmable Panel Delays"));
    FlblPanel[0]->setText(CaricaStringa("Investigation Time"));
    FlblPanel[1]->setText(CaricaStringa("Mains Fault Delay"));
    FlblPanel[2]->setText(CaricaStringa("Delay to Alarm duration"));
    FlblPanel[3]->setText(CaricaStringa("Silence duration"));
    FlblPanel[4]->setText(CaricaStringa("Reset Time"));
    FlblPanel[5]->setText(CaricaStringa("Monostable Outputs Time"));
    FlblPanel[6]->setText(CaricaStringa("Timed Warning duration"));
    FchkSilenceDuration->setText(CaricaStringa("Disabled"));
    FbtnResetAlarmDelays->setText(CaricaStringa("Reset"));
    FbtnResetPanelDelays->setText(CaricaStringa("Reset"));
    FgbDdmThresholds->setTitle(CaricaStringa("Thresholds sets for DDM devices"));
    FgbSetValues->setTitle(CaricaStringa("Selected DDM Set Values"));
    FlblSet->setText(CaricaStringa("Set"));
    FlblSetName->setText(CaricaStringa("Set Name"));
    const char *ranges[5] = {EnglishText("Open Circuit"), EnglishText("Normal Level"), EnglishText("Warning Level"),
                             EnglishText("Alarm Level"), EnglishText("Short Circuit")};
    for (int k = 0; k < 5; ++k)
        FlblThreshold[size_t(k)]->setText(CaricaStringa(QString::fromLatin1(ranges[k])));
}

// Only spins not hidden explicitly are counted, and 0 is returned when none is.
int TDelaysThresholdsTab::LargestAlarmDelay() const
{
    int largest = 0;
    for (QSpinBox *spin : FsePanelDelay)
        if (!spin->isHidden())
            largest = std::max(largest, spin->value());
    return largest;
}

// For an alarm or investigation limit the prealarm used is the larger of the panel's duration and
// the longest zone prealarm; e.g. a panel value of 60 s with a zone at 90 s takes 90 s off the
// total. A value over the limit is pulled back, and since setValue emits valueChanged only when
// the value actually changes, the check that follows ends there.
void TDelaysThresholdsTab::seDelayTimeChange(QSpinBox *edit, int kind)
{
    const int alarm = LargestAlarmDelay();
    const int investigation = FseInvestigationTime->value();
    const int panelPrealarm = FsePreAlarmDuration->value();
    const int prealarm = std::max(panelPrealarm, FPanel ? MaxZonePrealarm_s(*FPanel) : 0);
    const int limit = DelayLimit(kind, alarm, investigation, kind == kKindPrealarm ? panelPrealarm : prealarm);
    if (edit->value() > limit) {
        QApplication::beep();
        // The edit keeps its own range: a negative limit gives its minimum.
        edit->setValue(std::max(limit, edit->minimum()));
    }
}

// Arrow steps from 0 already land on tens, so only typed values are rounded, through RoundToTen.
void TDelaysThresholdsTab::sePanelDelayExit(QSpinBox *edit)
{
    const int value = edit->value();
    if (value % 10 != 0)
        edit->setValue(RoundToTen(value));
}

// The confirmation defaults to No, so anything but an explicit Yes leaves every value untouched.
void TDelaysThresholdsTab::btnResetDelaysClick(int tag)
{
    if (TranslatedMessageDlg(mtConfirmation, CaricaStringa("Confirmation"),
                             CaricaStringa("This operation will reset the delay values.") + QStringLiteral("\r\n") +
                                 CaricaStringa("Do you want to continue?"),
                             mbYes | mbNo, mbNo, AppLanguage()) != mrYes)
        return;
    if (tag == 0) {
        for (QSpinBox *spin : FsePanelDelay)
            spin->setValue(0);
        return;
    }
    // These settings go through the usual signals: the investigation and delay-to-alarm values are
    // checked against the total, and unchecking the box re-enables the silence row through
    // UpdateSilence. The timed warning duration is not reset.
    FseInvestigationTime->setValue(300);
    FseMainsFaultDelay->setValue(1);
    FsePreAlarmDuration->setValue(60);
    FseSilenceDuration->setValue(60);
    FseResetTime->setValue(2);
    FchkSilenceDuration->setChecked(false);
    FseMonostableOutputsTime->setValue(3);
}

// The box is labelled Disabled, so a checked box greys out the silence duration and its labels.
void TDelaysThresholdsTab::UpdateSilence()
{
    const bool on = !FchkSilenceDuration->isChecked();
    FseSilenceDuration->setEnabled(on);
    FlblPanel[3]->setEnabled(on);
    FlblUnit[3]->setEnabled(on);
}

// The delays are cleared first so that values from a previously loaded panel do not cap the new
// ones in seDelayTimeChange; the new values still pass that check as they arrive.
void TDelaysThresholdsTab::DataToForm()
{
    FseInvestigationTime->setValue(0);
    FsePreAlarmDuration->setValue(0);
    for (QSpinBox *spin : FsePanelDelay)
        spin->setValue(0);
    if (!FPanel)
        return;
    if (const TZRPanelOptions *options = FPanel->Options()) {
        FseInvestigationTime->setValue(options->InvestigationDelay);
        // The panel keeps this delay in seconds and the form shows whole minutes; integer division
        // shows 150 s as 2 min, which FormToData writes back as 120 s.
        FseMainsFaultDelay->setValue(options->PowerLossDelay / 60);
        FsePreAlarmDuration->setValue(options->PrealarmDelay);
        if (!FchkSilenceDuration->isHidden())
            FchkSilenceDuration->setChecked(options->SilencingDelayDisabled);
        FseSilenceDuration->setValue(options->SilencingDelay);
        FseResetTime->setValue(options->ResetDelay);
        if (!FseMonostableOutputsTime->isHidden())
            FseMonostableOutputsTime->setValue(options->MonostableOutputsDuration);
        if (!FseTimedWarningDuration->isHidden())
            FseTimedWarningDuration->setValue(options->TimedWarningDuration);
    }
    // Called directly because setChecked emits toggled only on a change, and a hidden checkbox is
    // not set at all.
    UpdateSilence();
    for (int i = 0; i < kAlarmDelays; ++i)
        if (const TAlarmDelay *delay = FPanel->GetDelay(i)) {
            FsePanelDelay[size_t(i)]->setValue(delay->DelayValue);
            FePanelDelayName[size_t(i)]->setText(delay->name());
        }
    // The set number runs from 1 to the panel's set count, never below 1. FShownSet is cleared
    // first so StoreDisplayedSet cannot write the old form into a set of this panel; if the panel
    // has no first set, ShowSet returns early and FShownSet stays 0.
    if (!FgbDdmThresholds->isHidden()) {
        FseDdmThresholdSetNew->SetMinValue(1);
        FseDdmThresholdSetNew->SetMaxValue(std::max<int>(1, FPanel->Num_DdmThresholdSets()));
        FseDdmThresholdSetNew->SetIncrement(1);
        FShownSet = 0;
        FseDdmThresholdSetNew->SetValue(1);
        ShowSet(1);
    }
}

// Options whose widgets are hidden and names that are read-only are left as the panel has them;
// names pass through ValidateLCDString before being stored.
void TDelaysThresholdsTab::FormToData()
{
    if (!FPanel)
        return;
    if (TZRPanelOptions *options = FPanel->Options()) {
        options->InvestigationDelay = FseInvestigationTime->value();
        options->PowerLossDelay = FseMainsFaultDelay->value() * 60;
        options->PrealarmDelay = FsePreAlarmDuration->value();
        if (!FchkSilenceDuration->isHidden())
            options->SilencingDelayDisabled = FchkSilenceDuration->isChecked();
        options->SilencingDelay = FseSilenceDuration->value();
        options->ResetDelay = FseResetTime->value();
        if (!FseMonostableOutputsTime->isHidden())
            options->MonostableOutputsDuration = FseMonostableOutputsTime->value();
        if (!FseTimedWarningDuration->isHidden())
            options->TimedWarningDuration = FseTimedWarningDuration->value();
    }
    for (int i = 0; i < kAlarmDelays; ++i)
        if (TAlarmDelay *delay = FPanel->GetDelay(i)) {
            delay->DelayValue = FsePanelDelay[size_t(i)]->value();
            if (!FePanelDelayName[size_t(i)]->isReadOnly())
                delay->setName(ValidateLCDString(FePanelDelayName[size_t(i)]->text()));
        }
    // Stores the set now on screen, which has not yet been written back.
    if (!FgbDdmThresholds->isHidden())
        StoreDisplayedSet();
}

// FShownSet counts from 1 and 0 means nothing to store. The four editable bounds are saved as
// tenths of a milliampere clamped to 0..255, e.g. 4.35 becomes lround(43.5) = 44; the fifth, fixed
// bound is not stored.
void TDelaysThresholdsTab::StoreDisplayedSet()
{
    if (!FPanel || FShownSet < 1)
        return;
    TZRThresholdSet *set = FPanel->DDM_Thresholds(FShownSet - 1);
    if (!set)
        return;
    set->setName(ValidateLCDString(FeThresholdsSetName->text()));
    for (size_t k = 0; k < 4 && k < set->Thresholds.size(); ++k)
        set->Thresholds[k] = static_cast<uint8_t>(std::clamp<long>(std::lround(FseMax[k]->Value() * 10), 0, 255));
}

// n counts from 1; a number with no set behind it leaves the form and FShownSet as they were.
// FLoadingSet keeps seMaxChange from pushing neighbouring bounds while they are only half loaded.
// A stored 40 shows as 4.0 in the first spin and as the lower bound of row 2, and bytes missing
// from the set show as 0.
void TDelaysThresholdsTab::ShowSet(int n)
{
    if (!FPanel)
        return;
    const TZRThresholdSet *set = FPanel->DDM_Thresholds(n - 1);
    if (!set)
        return;
    FShownSet = n;
    FLoadingSet = true;
    FeThresholdsSetName->setText(set->name());
    FlblMin[0]->setText(Milliamperes(0));
    for (size_t k = 0; k < 4; ++k) {
        const double value = k < set->Thresholds.size() ? set->Thresholds[k] / 10.0 : 0.0;
        FseMax[k]->SetValue(value);
        FlblMin[k + 1]->setText(Milliamperes(value));
    }
    FseMax[4]->SetValue(kMaxThreshold_mA);
    FLoadingSet = false;
    UpdateThresholdMarks();
}

// k counts from 1 to 4. The label is clamped to 0..25.5 mA even if the spin holds more. Raising
// bound 2 to 6.0 while bound 3 is 5.0 sets bound 3 to 6.0, and that change comes back here for k =
// 3.
void TDelaysThresholdsTab::seMaxChange(int k)
{
    const size_t i = size_t(k - 1);
    const double value = std::clamp(FseMax[i]->Value(), 0.0, kMaxThreshold_mA);
    FlblMin[i + 1]->setText(Milliamperes(value));
    if (!FLoadingSet) {
        // The bounds never decrease from range 1 to range 5; each change runs on through here.
        if (k > 1 && FseMax[i - 1]->Value() > value)
            FseMax[i - 1]->SetValue(value);
        if (k < 4 && FseMax[i + 1]->Value() < value)
            FseMax[i + 1]->SetValue(value);
    }
    UpdateThresholdMarks();
}

void TDelaysThresholdsTab::UpdateThresholdMarks()
{
    FimgThr[0]->setVisible(FseMax[0]->Value() == 0);
    for (size_t k = 1; k < 4; ++k)
        FimgThr[k]->setVisible(std::lround(FseMax[k - 1]->Value() * 10) == std::lround(FseMax[k]->Value() * 10));
    FimgThr[4]->setVisible(std::lround(FseMax[3]->Value() * 10) == std::lround(kMaxThreshold_mA * 10));
}

} // namespace zrc
