// The detection groups of detectors and the door-control and DDM groups of the loop-device
// editor: filling, loading, saving, enabling and their handlers.

#include "pages/loop/loop_device_editor.h"

#include "pages/loop/editor_controls.h"
#include "pages/loop/input_channel_editor.h"

#include "ui/app_text.h"
#include "ui/spin_edit.h"

#include "family/devices/zr_detector_device.h"
#include "family/devices/zr_io_module_models.h"
#include "family/zr_input_channel.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"

#include "platform/program_error.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>

#include <algorithm>

namespace zrc {

using halvec::EGeneralEvent_Type;
using halvec::EInputAlgorithm_Type;
using halvec::EInputChannel_Type;
using halvec::EInputConnection_Type;
using halvec::EInputFunctionMode_Type;
using halvec::EInputSensitivity_Type;

namespace {

// Counts only a fully checked box; a partially checked box, which is how the editor shows that the
// devices differ, counts as unticked.
bool Ticked(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

// Shows or hides the group and its direct children. A child that was hidden on its own earlier
// comes back when the group is shown again. Grandchildren keep their own state.
void SetGroupVisible(QWidget *group, bool visible)
{
    group->setVisible(visible);
    for (QWidget *child : group->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(visible);
}

// Selected object of a combo that shows, or -1.
int Selected(const QComboBox *combo, const QWidget *root)
{
    // An empty optional becomes -1, so callers can compare the result straight against enum
    // values. The -1 matches none of them, so a mixed or hidden combo picks no mode.
    const std::optional<int> value = SelectedObject(combo, root);
    return value ? *value : -1;
}

// Values outside 0..63 report false, which keeps the shift inside the 64-bit width. For example,
// Bit(0b101, 2) is true and Bit(0b101, -1) is false.
bool Bit(uint64_t mask, int value)
{
    return value >= 0 && value < 64 && ((mask >> value) & 1) != 0;
}

// Narrows the combo to what every device allows and shows the common value: allowed(i) the
// mask of device i, value(i) its value.
template <typename Allowed, typename Value>
void Narrow(QComboBox *combo, const QWidget *root, size_t count, Allowed allowed, Value value)
{
    // A hidden combo or an empty selection leaves the combo exactly as it was filled.
    if (!ShownIn(combo, root) || count == 0)
        return;
    // Starting from all ones, the AND gives what every device allows. For example, device masks
    // 0b0111 and 0b0110 leave 0b0110, so object 0 drops out of the combo.
    uint64_t mask = ~uint64_t(0);
    bool same = true;
    for (size_t i = 0; i < count; ++i) {
        mask &= allowed(i);
        // Every device is compared with device 0, so a single differing value makes the combo show
        // no selection.
        same = same && value(i) == value(0);
    }
    // The predicate lets an item stay only when its object's bit is set in the common mask. Items
    // removed here return only when the combo is filled again.
    KeepObjects(combo, [mask](int object) { return Bit(mask, object); });
    // An index of -1 leaves the combo blank, which is how "the devices differ" is shown.
    combo->setCurrentIndex(same ? IndexOfObject(combo, value(0)) : -1);
}

// Leaving the door time clamps a typed number to the limits with a beep; an empty time (the
// devices differ) stays empty when the user did not type one.
class TDoorTimeGuard : public QObject
{
public:
    // Making the spin box the QObject parent deletes the guard together with the spin box.
    TDoorTimeGuard(THspinEdit *spin) : QObject(spin), FSpin(spin) {}

protected:
    // Only focus-out of the spin box's own edit is handled; every other event passes through
    // untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut || watched != FSpin->EditBox())
            return false;
        QLineEdit *edit = FSpin->EditBox();
        const QString text = edit->text().trimmed();
        // The edit still gets its focus-out through the direct call. Returning true keeps the
        // remaining event filters on the edit from seeing this event.
        if (text.isEmpty()) {
            edit->event(event);
            return true;
        }
        bool ok = false;
        // QLocale parses with the default locale. Text that does not parse as a number is left as
        // typed.
        const int typed = QLocale().toInt(text, &ok);
        // If the maximum were 250, typing 300 would beep and replace the text with 250. Typing
        // below the minimum shows the minimum instead.
        if (ok && (typed > FSpin->MaxValue() || typed < FSpin->MinValue())) {
            QApplication::beep();
            edit->setText(QString::number(typed > FSpin->MaxValue() ? int(FSpin->MaxValue()) : int(FSpin->MinValue())));
        }
        // Returning false lets the edit handle the focus-out normally, after the text has been
        // corrected.
        return false;
    }

private:
    THspinEdit *FSpin;
};

// Indexed by the algorithm's numeric value, from 0 up to atHIGH_IMMUNITY, so the entries must
// follow the order of the enum; there are nine.
const char *const kAlgorithmTexts[] = {
    halvec::EnglishText("None"),    "A1R",
    "A2S",                          "CR",
    halvec::EnglishText("Disabled"), halvec::EnglishText("Default"),
    halvec::EnglishText("Enhanced"), halvec::EnglishText("Universal"),
    halvec::EnglishText("High Immunity")};
// Indexed by the sensitivity's numeric value, from 0 up to isKALDOVEN, in enum order; there are
// five entries.
const char *const kSensitivityTexts[] = {halvec::EnglishText("None"), halvec::EnglishText("Low"),
                                         halvec::EnglishText("Normal"), halvec::EnglishText("High"),
                                         halvec::EnglishText("TripleTech")};

} // namespace

// Rebuilds the items of every detection, door and DDM combo. Each item carries its numeric value
// as item data, and the loading, saving and enabling code matches on that data rather than on the
// row.
void TFrameLoopDeviceManagerZR652::FillDetectionCombos()
{
    TFrameLoopDevice *gui = TheGui();
    for (QComboBox *combo : {gui->cmbHeatDayAlg, gui->cmbHeatNightAlg, gui->cmbSmkDayAlg, gui->cmbSmkNightAlg,
                             gui->cmbCoDayAlg, gui->cmbCoNightAlg, gui->cmbKaldoDayAlg, gui->cmbKaldoNightAlg}) {
        // Clearing first avoids duplicate items on a refill. It also restores the items that
        // Narrow or cmbAlgorithmChange removed.
        combo->clear();
        for (int a = 0; a <= int(EInputAlgorithm_Type::atHIGH_IMMUNITY); ++a) {
            // The three heat algorithms keep their names in every language.
            const bool named = a >= int(EInputAlgorithm_Type::atA1R) && a <= int(EInputAlgorithm_Type::atCR);
            combo->addItem(named ? QString::fromLatin1(kAlgorithmTexts[a]) : CaricaStringa(kAlgorithmTexts[a]), a);
        }
        combo->setCurrentIndex(0);
    }
    for (QComboBox *combo : {gui->cmbSmkSensDay, gui->cmbSmkSensNight, gui->cmbCoSensDay, gui->cmbCoSensNight}) {
        combo->clear();
        for (int s = 0; s <= int(EInputSensitivity_Type::isKALDOVEN); ++s)
            combo->addItem(CaricaStringa(kSensitivityTexts[s]), s);
        combo->setCurrentIndex(0);
    }
    gui->cmbInputFunction->clear();
    for (int m = 0; m <= int(EInputFunctionMode_Type::ifmDOOR_MONITORING); ++m)
        gui->cmbInputFunction->addItem(halvec::InputFunctionModeToText(m), m);
    gui->cmbInputFunction->setCurrentIndex(0);
    gui->cmbDoorMonitoringEvent->clear();
    // The door-monitoring event offers only fault and warning, each storing its event value as
    // data.
    gui->cmbDoorMonitoringEvent->addItem(QStringLiteral("Fault"), int(EGeneralEvent_Type::etFAULT));
    gui->cmbDoorMonitoringEvent->addItem(QStringLiteral("Warning"), int(EGeneralEvent_Type::etWARNING));
    gui->cmbDoorMonitoringEvent->setCurrentIndex(0);
    gui->cmbConnectedDeviceType->clear();
    for (int c = 0; c <= int(EInputConnection_Type::icctGAS_SNK); ++c)
        gui->cmbConnectedDeviceType->addItem(halvec::InputConnectionTypeToText(c), c);
    gui->cmbConnectedDeviceType->setCurrentIndex(0);
    gui->cmbThresholdsSet->clear();
    // Items are numbered from 1 while their data keeps the 0-based index. For example, set 0 named
    // "A" shows as "1 - A". A missing set shows its number with an empty name.
    if (const TZRPanel *panel = gui->ThePanel())
        for (int i = 0; i < panel->Num_DdmThresholdSets(); ++i) {
            const TZRThresholdSet *set = panel->DDM_Thresholds(i);
            gui->cmbThresholdsSet->addItem(QString::number(i + 1) + QStringLiteral(" - ") + (set ? set->name() : QString()),
                                           i);
        }
    gui->cmbThresholdsSet->setCurrentIndex(0);
    gui->cmbResetPeriod->clear();
    // The data is the period in seconds, so it matches ResetPeriod_s directly.
    for (int seconds : {5, 10, 15})
        gui->cmbResetPeriod->addItem(QString::number(seconds) + QStringLiteral(" s "), seconds);
    gui->cmbResetPeriod->setCurrentIndex(0);
    // The property marks a spin box that already has its guard. Without it, every refill would
    // install one more filter, and leaving the box would beep once per filter.
    if (!gui->seDoorMonitoringTime->property("zrcGuarded").toBool()) {
        gui->seDoorMonitoringTime->EditBox()->installEventFilter(new TDoorTimeGuard(gui->seDoorMonitoringTime));
        gui->seDoorMonitoringTime->setProperty("zrcGuarded", true);
    }
}

// Loads the detection, door and DDM groups from all selected devices. Each control shows the
// common value, or a blank or mixed state when the devices differ. Only controls that show on the
// options tab are touched.
void TFrameLoopDeviceManagerZR652::DetectionToForm(const std::vector<TZRLoopDevice *> &devices)
{
    TFrameLoopDevice *gui = TheGui();
    const QWidget *root = gui->tabs[TFrameLoopDevice::tabOptions];
    const size_t n = devices.size();
    // A null entry stands for each non-detector, so index i still lines up with devices[i] and
    // with the count n.
    std::vector<const TZRDetectorDevice *> detectors;
    for (const TZRLoopDevice *device : devices)
        detectors.push_back(dynamic_cast<const TZRDetectorDevice *>(device));
    // A non-detector, or a detector without that channel, contributes mask 0. This empties the
    // intersection, so a selection mixing such devices leaves the combo with no items.
    auto algorithms = [&](size_t i, EInputChannel_Type kind, bool day) -> uint64_t {
        const TZRDetectorDevice *d = detectors[i];
        if (!d)
            return 0;
        const bool present = kind == EInputChannel_Type::ictSMOKE  ? d->SmokeChannel() != nullptr
                             : kind == EInputChannel_Type::ictHEAT ? d->HeatChannel() != nullptr
                                                                   : d->CoChannel() != nullptr;
        return present ? d->GetChannelAvailableAlgorithms(kind, day).Mask() : 0;
    };
    auto channel = [&](size_t i, EInputChannel_Type kind) -> const TZRInputChannel * {
        const TZRDetectorDevice *d = detectors[i];
        if (!d)
            return nullptr;
        if (kind == EInputChannel_Type::ictSMOKE)
            return d->SmokeChannel();
        if (kind == EInputChannel_Type::ictHEAT)
            return d->HeatChannel();
        return d->CoChannel();
    };
    auto algorithm = [&](size_t i, EInputChannel_Type kind, bool day) {
        const TZRInputChannel *c = channel(i, kind);
        // A device without the channel reports -1. It therefore never counts as the same as a
        // device that has the channel.
        return c ? int(day ? c->IcAlgorithmDay() : c->IcAlgorithmNight()) : -1;
    };
    auto sensitivity = [&](size_t i, EInputChannel_Type kind, bool day) {
        const TZRInputChannel *c = channel(i, kind);
        return c ? int(day ? c->SensitivityDay() : c->SensitivityNight()) : -1;
    };
    auto sensitivities = [&](size_t i, EInputChannel_Type kind) -> uint64_t {
        const TZRInputChannel *c = channel(i, kind);
        return c ? c->AvailableSensitivities().Mask() : 0;
    };
    auto algorithmPair = [&](QComboBox *day, QComboBox *night, EInputChannel_Type kind) {
        Narrow(day, root, n, [&](size_t i) { return algorithms(i, kind, true); },
               [&](size_t i) { return algorithm(i, kind, true); });
        Narrow(night, root, n, [&](size_t i) { return algorithms(i, kind, false); },
               [&](size_t i) { return algorithm(i, kind, false); });
    };
    auto sensitivityPair = [&](QComboBox *day, QComboBox *night, EInputChannel_Type kind) {
        // The same available-sensitivity mask narrows both the day and the night combo, while the
        // value is read per period.
        Narrow(day, root, n, [&](size_t i) { return sensitivities(i, kind); },
               [&](size_t i) { return sensitivity(i, kind, true); });
        Narrow(night, root, n, [&](size_t i) { return sensitivities(i, kind); },
               [&](size_t i) { return sensitivity(i, kind, false); });
    };
    if (ShownIn(gui->gbHeat, root))
        algorithmPair(gui->cmbHeatDayAlg, gui->cmbHeatNightAlg, EInputChannel_Type::ictHEAT);
    if (ShownIn(gui->gbSmoke, root)) {
        algorithmPair(gui->cmbSmkDayAlg, gui->cmbSmkNightAlg, EInputChannel_Type::ictSMOKE);
        sensitivityPair(gui->cmbSmkSensDay, gui->cmbSmkSensNight, EInputChannel_Type::ictSMOKE);
        // The box shows mixed when any device lacks a smoke channel or the drift settings differ.
        // Otherwise it shows device 0's setting.
        if (ShownIn(gui->chkDriftCompensation, root)) {
            bool same = true;
            for (size_t i = 0; i < n; ++i) {
                const TZRInputChannel *c = channel(i, EInputChannel_Type::ictSMOKE);
                const TZRInputChannel *c0 = channel(0, EInputChannel_Type::ictSMOKE);
                same = same && c && c0 && c->DriftCompensation() == c0->DriftCompensation();
            }
            const TZRInputChannel *c0 = channel(0, EInputChannel_Type::ictSMOKE);
            if (same && c0)
                SetDefinite(gui->chkDriftCompensation, c0->DriftCompensation());
            else
                SetMixed(gui->chkDriftCompensation);
        }
    }
    if (ShownIn(gui->gbCarbonMonoxide, root)) {
        algorithmPair(gui->cmbCoDayAlg, gui->cmbCoNightAlg, EInputChannel_Type::ictCARBON_MONOXIDE);
        sensitivityPair(gui->cmbCoSensDay, gui->cmbCoSensNight, EInputChannel_Type::ictCARBON_MONOXIDE);
    }
    // The triple-technology group reads the smoke channel's algorithms.
    if (ShownIn(gui->gbKaldo, root))
        algorithmPair(gui->cmbKaldoDayAlg, gui->cmbKaldoNightAlg, EInputChannel_Type::ictSMOKE);

    // Doors and DDMs are gathered separately, so their Narrow calls use their own counts, not n.
    std::vector<const TZRIOHAT520 *> doors;
    std::vector<const TZRIOHAP520 *> ddms;
    for (const TZRLoopDevice *device : devices) {
        if (const auto *door = dynamic_cast<const TZRIOHAT520 *>(device))
            doors.push_back(door);
        if (const auto *ddm = dynamic_cast<const TZRIOHAP520 *>(device))
            ddms.push_back(ddm);
    }
    // Requiring at least one door keeps doors.front() valid below.
    if (ShownIn(gui->gbTSM, root) && !doors.empty()) {
        const size_t count = doors.size();
        Narrow(gui->cmbInputFunction, root, count,
               [&](size_t i) { return doors[i]->AvailableInputFunctionModes().Mask(); },
               [&](size_t i) { return int(doors[i]->InputFunctionMode()); });
        // The door-monitoring settings show for that mode only; they load when they show.
        const bool monitoring = Selected(gui->cmbInputFunction, root) == int(EInputFunctionMode_Type::ifmDOOR_MONITORING);
        for (QWidget *control : {static_cast<QWidget *>(gui->cmbDoorMonitoringEvent),
                                 static_cast<QWidget *>(gui->seDoorMonitoringTime),
                                 static_cast<QWidget *>(gui->lblDoorMonitoringEvent),
                                 static_cast<QWidget *>(gui->lblDoorMonitoringTime),
                                 static_cast<QWidget *>(gui->lblTolerance)})
            control->setVisible(monitoring);
        // Compares each door's value, as returned by the getter, with the first door's value.
        auto same = [&](auto get) {
            for (const TZRIOHAT520 *door : doors)
                if (!(get(*door) == get(*doors.front())))
                    return false;
            return true;
        };
        if (ShownIn(gui->chkLoopMonitoring, root)) {
            if (same([](const TZRIOHAT520 &d) { return d.LoopSupervisionActive; }))
                SetDefinite(gui->chkLoopMonitoring, doors.front()->LoopSupervisionActive);
            else
                SetMixed(gui->chkLoopMonitoring);
        }
        if (ShownIn(gui->cmbDoorMonitoringEvent, root))
            gui->cmbDoorMonitoringEvent->setCurrentIndex(
                same([](const TZRIOHAT520 &d) { return d.EventDoorSupervision; })
                    ? IndexOfObject(gui->cmbDoorMonitoringEvent, int(doors.front()->EventDoorSupervision))
                    : -1);
        if (ShownIn(gui->seDoorMonitoringTime, root)) {
            // The value and the text are both set, because saving and the focus guard read the
            // text. Different times clear the text, and an empty text is then saved as "leave each
            // door's time unchanged".
            if (same([](const TZRIOHAT520 &d) { return d.DoorSupervisionTime_s; })) {
                gui->seDoorMonitoringTime->SetValue(doors.front()->DoorSupervisionTime_s);
                gui->seDoorMonitoringTime->EditBox()->setText(QString::number(doors.front()->DoorSupervisionTime_s));
            } else {
                gui->seDoorMonitoringTime->EditBox()->clear();
            }
        }
    }
    if (ShownIn(gui->gbDDM, root) && !ddms.empty()) {
        const size_t count = ddms.size();
        auto same = [&](auto get) {
            for (const TZRIOHAP520 *ddm : ddms)
                if (!(get(*ddm) == get(*ddms.front())))
                    return false;
            return true;
        };
        Narrow(gui->cmbConnectedDeviceType, root, count,
               [&](size_t i) { return ddms[i]->AvailableConfigurations().Mask(); },
               [&](size_t i) { return int(ddms[i]->Configuration()); });
        if (ShownIn(gui->cmbThresholdsSet, root))
            gui->cmbThresholdsSet->setCurrentIndex(same([](const TZRIOHAP520 &d) { return d.ThresholdsSetIdx; })
                                                       ? IndexOfObject(gui->cmbThresholdsSet, ddms.front()->ThresholdsSetIdx)
                                                       : -1);
        if (ShownIn(gui->chkAlarmVerification, root)) {
            if (same([](const TZRIOHAP520 &d) { return d.AlarmVerificationActive; }))
                SetDefinite(gui->chkAlarmVerification, ddms.front()->AlarmVerificationActive);
            else
                SetMixed(gui->chkAlarmVerification);
        }
        // The reset period loads even when its group is hidden, so its combo always holds the
        // common value or is blank.
        gui->cmbResetPeriod->setCurrentIndex(same([](const TZRIOHAP520 &d) { return d.ResetPeriod_s; })
                                                 ? IndexOfObject(gui->cmbResetPeriod, ddms.front()->ResetPeriod_s)
                                                 : -1);
        // A mixed connection type falls back to icctNONE, which blanks the threshold rows.
        const int configuration = gui->cmbConnectedDeviceType->currentIndex() >= 0
                                      ? gui->cmbConnectedDeviceType->currentData().toInt()
                                      : int(EInputConnection_Type::icctNONE);
        // A mixed threshold set passes -1, which shows "--- mA" in place of each gas threshold.
        FillThresholdsGrid(static_cast<EInputConnection_Type>(configuration),
                           gui->cmbThresholdsSet->currentIndex() >= 0 ? gui->cmbThresholdsSet->currentData().toInt()
                                                                      : -1);
        if (ShownIn(gui->gbDDMInhibit, root)) {
            // Bit 0 feeds channel 1 and bit 1 feeds channel 2, each judged separately. For
            // example, masks 0b01 and 0b11 tick channel 1 and leave channel 2 mixed.
            for (int bit = 0; bit < 2; ++bit) {
                QCheckBox *box = bit == 0 ? gui->chkInhibitCh1 : gui->chkInhibitCh2;
                if (same([bit](const TZRIOHAP520 &d) { return ((d.InhibitChannelsMask >> bit) & 1) != 0; }))
                    SetDefinite(box, ((ddms.front()->InhibitChannelsMask >> bit) & 1) != 0);
                else
                    SetMixed(box);
            }
        }
    }
}

// Writes the shown controls into one device. A control that is mixed or hidden writes nothing, so
// each device keeps its own value there.
void TFrameLoopDeviceManagerZR652::FormToDetection(TZRLoopDevice &device)
{
    TFrameLoopDevice *gui = TheGui();
    const QWidget *root = gui->tabs[TFrameLoopDevice::tabOptions];
    if (auto *detector = dynamic_cast<TZRDetectorDevice *>(&device)) {
        // Only a value that differs is written: the threshold tables follow each write.
        auto algorithm = [root](TZRInputChannel *channel, QComboBox *combo, EDayNight period) {
            const std::optional<int> value = SelectedObject(combo, root);
            // A missing channel, or a combo without a definite choice, is skipped.
            if (channel && value && *value != int(channel->IcAlgorithm(period)))
                channel->SetIcAlgorithm(period, static_cast<EInputAlgorithm_Type>(*value));
        };
        auto sensitivity = [root](TZRInputChannel *channel, QComboBox *combo, EDayNight period) {
            const std::optional<int> value = SelectedObject(combo, root);
            if (channel && value && *value != int(channel->Sensitivity(period)))
                channel->SetSensitivity(period, static_cast<EInputSensitivity_Type>(*value));
        };
        if (ShownIn(gui->gbHeat, root)) {
            algorithm(detector->HeatChannel(), gui->cmbHeatDayAlg, EDayNight::Day);
            algorithm(detector->HeatChannel(), gui->cmbHeatNightAlg, EDayNight::Night);
        }
        if (ShownIn(gui->gbSmoke, root)) {
            TZRInputChannel *smoke = detector->SmokeChannel();
            algorithm(smoke, gui->cmbSmkDayAlg, EDayNight::Day);
            algorithm(smoke, gui->cmbSmkNightAlg, EDayNight::Night);
            sensitivity(smoke, gui->cmbSmkSensDay, EDayNight::Day);
            sensitivity(smoke, gui->cmbSmkSensNight, EDayNight::Night);
            // The drift setting is written only when the box is definitely ticked or unticked and
            // the device has a smoke channel.
            if (const auto drift = DefiniteCheck(gui->chkDriftCompensation, root); drift && smoke)
                smoke->SetDriftCompensation(*drift);
        }
        if (ShownIn(gui->gbCarbonMonoxide, root)) {
            TZRInputChannel *co = detector->CoChannel();
            algorithm(co, gui->cmbCoDayAlg, EDayNight::Day);
            algorithm(co, gui->cmbCoNightAlg, EDayNight::Night);
            sensitivity(co, gui->cmbCoSensDay, EDayNight::Day);
            sensitivity(co, gui->cmbCoSensNight, EDayNight::Night);
        }
        // Runs after the smoke group, so when both groups show, the triple-technology values are
        // the ones left on the smoke channel.
        if (ShownIn(gui->gbKaldo, root)) {
            TZRInputChannel *smoke = detector->SmokeChannel();
            TZRInputChannel *co = detector->CoChannel();
            for (EDayNight period : {EDayNight::Day, EDayNight::Night}) {
                QComboBox *combo = period == EDayNight::Day ? gui->cmbKaldoDayAlg : gui->cmbKaldoNightAlg;
                const std::optional<int> chosen = SelectedObject(combo, root);
                if (!chosen || !smoke)
                    continue;
                // For example, choosing Universal for day sets smoke day to Universal with
                // sensitivity isKALDOVEN, and CO day to Default with sensitivity isKALDOVEN.
                // Choosing High Immunity gives CO a low sensitivity instead.
                const auto wanted = static_cast<EInputAlgorithm_Type>(*chosen);
                // The triple-technology settings go together; unchanged ones are left alone.
                if (smoke->IcAlgorithm(period) != wanted)
                    smoke->SetIcAlgorithm(period, wanted);
                if (smoke->Sensitivity(period) != EInputSensitivity_Type::isKALDOVEN)
                    smoke->SetSensitivity(period, EInputSensitivity_Type::isKALDOVEN);
                if (!co)
                    continue;
                if (co->IcAlgorithm(period) != EInputAlgorithm_Type::atDEFAULT)
                    co->SetIcAlgorithm(period, EInputAlgorithm_Type::atDEFAULT);
                // Any smoke algorithm other than Universal or High Immunity keeps the CO
                // sensitivity the channel already has.
                EInputSensitivity_Type coSensitivity = co->Sensitivity(period);
                if (smoke->IcAlgorithm(period) == EInputAlgorithm_Type::atUNIVERSAL)
                    coSensitivity = EInputSensitivity_Type::isKALDOVEN;
                else if (smoke->IcAlgorithm(period) == EInputAlgorithm_Type::atHIGH_IMMUNITY)
                    coSensitivity = EInputSensitivity_Type::isLOW;
                if (co->Sensitivity(period) != coSensitivity)
                    co->SetSensitivity(period, coSensitivity);
            }
        }
    }
    if (auto *door = dynamic_cast<TZRIOHAT520 *>(&device); door && ShownIn(gui->gbTSM, root)) {
        // The input function mode is written only when it differs from the door's current one.
        if (const auto mode = SelectedObject(gui->cmbInputFunction, root); mode && *mode != int(door->InputFunctionMode()))
            door->SetInputFunctionMode(static_cast<EInputFunctionMode_Type>(*mode));
        if (const auto loop = DefiniteCheck(gui->chkLoopMonitoring, root))
            door->LoopSupervisionActive = *loop;
        if (const auto event = SelectedObject(gui->cmbDoorMonitoringEvent, root))
            door->EventDoorSupervision = static_cast<EGeneralEvent_Type>(*event);
        // An empty box means the doors differed, so their times are left alone. A typed value is
        // clamped to 15..250 before narrowing to a byte; for example, 300 becomes 250 and 5
        // becomes 15.
        if (ShownIn(gui->seDoorMonitoringTime, root) && !gui->seDoorMonitoringTime->EditBox()->text().trimmed().isEmpty()) {
            bool ok = false;
            const int seconds = QLocale().toInt(gui->seDoorMonitoringTime->EditBox()->text().trimmed(), &ok);
            if (ok)
                door->DoorSupervisionTime_s = static_cast<uint8_t>(std::clamp(seconds, 15, 250));
        }
    }
    if (auto *ddm = dynamic_cast<TZRIOHAP520 *>(&device); ddm && ShownIn(gui->gbDDM, root)) {
        // A new configuration rewires both inputs: only a changed one is written.
        if (const auto configuration = SelectedObject(gui->cmbConnectedDeviceType, root);
            configuration && *configuration != int(ddm->Configuration()))
            ddm->SetConfiguration(static_cast<EInputConnection_Type>(*configuration));
        if (const auto set = SelectedObject(gui->cmbThresholdsSet, root))
            ddm->ThresholdsSetIdx = static_cast<uint8_t>(*set);
        if (const auto verification = DefiniteCheck(gui->chkAlarmVerification, root))
            ddm->AlarmVerificationActive = *verification;
        if (const auto period = SelectedObject(gui->cmbResetPeriod, root))
            ddm->ResetPeriod_s = static_cast<uint8_t>(*period);
        // Each definite box sets or clears its own bit. For example, mask 0b10 with channel 1
        // ticked becomes 0b11; with channel 2 unticked as well, it becomes 0b01.
        if (ShownIn(gui->gbDDMInhibit, root))
            for (int bit = 0; bit < 2; ++bit)
                if (const auto inhibit = DefiniteCheck(bit == 0 ? gui->chkInhibitCh1 : gui->chkInhibitCh2, root))
                    ddm->InhibitChannelsMask = static_cast<uint8_t>(
                        *inhibit ? (ddm->InhibitChannelsMask | (1u << bit)) : (ddm->InhibitChannelsMask & ~(1u << bit)));
    }
}

// Each flag records whether any selected detector has that channel's algorithm disabled in that
// period. The flags decide the sensitivity state when the algorithm combo shows no common value.
void TFrameLoopDeviceManagerZR652::DetectionEnablings()
{
    TFrameLoopDevice *gui = TheGui();
    const QWidget *root = gui->tabs[TFrameLoopDevice::tabOptions];
    bool smokeDayOff = false;
    bool smokeNightOff = false;
    bool coDayOff = false;
    bool coNightOff = false;
    for (const TZRLoopDevice *device : gui->linkedDevices())
        if (const auto *detector = dynamic_cast<const TZRDetectorDevice *>(device)) {
            if (const TZRInputChannel *smoke = detector->SmokeChannel()) {
                smokeDayOff = smokeDayOff || smoke->IcAlgorithmDay() == EInputAlgorithm_Type::atDISABLED;
                smokeNightOff = smokeNightOff || smoke->IcAlgorithmNight() == EInputAlgorithm_Type::atDISABLED;
            }
            if (const TZRInputChannel *co = detector->CoChannel()) {
                coDayOff = coDayOff || co->IcAlgorithmDay() == EInputAlgorithm_Type::atDISABLED;
                coNightOff = coNightOff || co->IcAlgorithmNight() == EInputAlgorithm_Type::atDISABLED;
            }
        }
    // Repeats the rule used when loading, so that changing the mode updates which door controls
    // show.
    if (ShownIn(gui->gbTSM, root)) {
        const bool monitoring = Selected(gui->cmbInputFunction, root) == int(EInputFunctionMode_Type::ifmDOOR_MONITORING);
        for (QWidget *control : {static_cast<QWidget *>(gui->cmbDoorMonitoringEvent),
                                 static_cast<QWidget *>(gui->seDoorMonitoringTime),
                                 static_cast<QWidget *>(gui->lblDoorMonitoringEvent),
                                 static_cast<QWidget *>(gui->lblDoorMonitoringTime),
                                 static_cast<QWidget *>(gui->lblTolerance)})
            control->setVisible(monitoring);
    }
    if (ShownIn(gui->gbDDM, root) && ShownIn(gui->cmbConnectedDeviceType, root) &&
        gui->cmbConnectedDeviceType->currentIndex() >= 0) {
        const int configuration = gui->cmbConnectedDeviceType->currentData().toInt();
        // Threshold sets apply only to the two gas configurations. Alarm verification shows only
        // for the conventional one.
        const bool gas = configuration == int(EInputConnection_Type::icctGAS_SRC) ||
                         configuration == int(EInputConnection_Type::icctGAS_SNK);
        gui->cmbThresholdsSet->setVisible(gas);
        gui->lblThresholdSet->setVisible(gas);
        SetGroupVisible(gui->gbDDMAlarmVerification, configuration == int(EInputConnection_Type::icctCONVENTIONAL));
    }
    // Sensitivity is disabled when the algorithm is Disabled. It is also disabled when the
    // algorithm combo is blank and some device has that algorithm disabled. For example, smoke day
    // set to Disabled on one detector and A2S on another leaves the combo blank and disables the
    // day sensitivity.
    auto sensitivityEnabled = [root](QComboBox *algorithm, QComboBox *sensitivity, bool flag) {
        if (!ShownIn(sensitivity, root))
            return;
        const int chosen = algorithm->currentIndex() >= 0 ? algorithm->currentData().toInt() : -1;
        sensitivity->setEnabled(!(chosen == int(EInputAlgorithm_Type::atDISABLED) || (chosen < 0 && flag)));
    };
    if (ShownIn(gui->gbSmoke, root)) {
        sensitivityEnabled(gui->cmbSmkDayAlg, gui->cmbSmkSensDay, smokeDayOff);
        sensitivityEnabled(gui->cmbSmkNightAlg, gui->cmbSmkSensNight, smokeNightOff);
    }
    if (ShownIn(gui->gbCarbonMonoxide, root)) {
        sensitivityEnabled(gui->cmbCoDayAlg, gui->cmbCoSensDay, coDayOff);
        sensitivityEnabled(gui->cmbCoNightAlg, gui->cmbCoSensNight, coNightOff);
    }
    // The reset period is enabled only when alarm verification is fully ticked; a mixed box
    // disables it.
    if (ShownIn(gui->gbDDM, root) && ShownIn(gui->gbDDMAlarmVerification, root)) {
        const bool verify = ShownIn(gui->chkAlarmVerification, root) && Ticked(gui->chkAlarmVerification);
        gui->cmbResetPeriod->setEnabled(verify);
        gui->lblResetPeriod->setEnabled(verify);
    }
}

// A nonzero "Tag" property marks a night combo, so only the partners of the same period are
// changed. A null sender, or a combo outside the heat, smoke and CO groups, throws.
void TFrameLoopDeviceManagerZR652::cmbAlgorithmChange(QComboBox *sender)
{
    TFrameLoopDevice *gui = TheGui();
    const QWidget *root = gui->tabs[TFrameLoopDevice::tabOptions];
    if (!sender)
        throw halvec::EProgramError(QStringLiteral("Exception: Sender is not a combo box"));
    const bool night = sender->property("Tag").toInt() != 0;
    QComboBox *heat = night ? gui->cmbHeatNightAlg : gui->cmbHeatDayAlg;
    QComboBox *smoke = night ? gui->cmbSmkNightAlg : gui->cmbSmkDayAlg;
    QComboBox *co = night ? gui->cmbCoNightAlg : gui->cmbCoDayAlg;
    const int chosen = sender->currentIndex() >= 0 ? sender->currentData().toInt() : -1;
    // An object that is not in the combo is ignored.
    auto remove = [](QComboBox *combo, int object) {
        const int at = IndexOfObject(combo, object);
        if (at >= 0)
            combo->removeItem(at);
    };
    if (sender->parentWidget() == gui->gbHeat) {
        // Turning heat off removes Disabled and Enhanced from the shown smoke and CO combos of
        // that period.
        if (chosen == int(EInputAlgorithm_Type::atDISABLED)) {
            // Heat and smoke or CO may not both be off in one period.
            for (QComboBox *partner : {smoke, co})
                if (ShownIn(partner, root)) {
                    remove(partner, int(EInputAlgorithm_Type::atDISABLED));
                    remove(partner, int(EInputAlgorithm_Type::atENHANCED));
                }
        } else if (ShownIn(smoke, root) || ShownIn(co, root)) {
            // Any other heat choice writes the form to the devices and loads it back from them, so
            // the partners are narrowed afresh.
            FormToData();
            DataToForm();
        }
    } else if (sender->parentWidget() == gui->gbSmoke || sender->parentWidget() == gui->gbCarbonMonoxide) {
        // Turning smoke or CO off or to Enhanced removes Disabled from the heat combo of that
        // period, then updates the enablings and stops.
        if (chosen == int(EInputAlgorithm_Type::atDISABLED) || chosen == int(EInputAlgorithm_Type::atENHANCED)) {
            if (ShownIn(heat, root))
                remove(heat, int(EInputAlgorithm_Type::atDISABLED));
            ComputeEnablings();
            return;
        }
        if (ShownIn(heat, root)) {
            FormToData();
            DataToForm();
        }
    } else {
        throw halvec::EProgramError(QStringLiteral("Exception: combo not relevant to heat smoke or CO"));
    }
    ComputeEnablings();
}

void TFrameLoopDeviceManagerZR652::cmbInputFunctionChange()
{
    TFrameLoopDevice *gui = TheGui();
    // A blank mode (no common value) changes nothing.
    const int mode = gui->cmbInputFunction->currentIndex() >= 0 ? gui->cmbInputFunction->currentData().toInt() : -1;
    if (mode < 0)
        return;
    if (mode == int(EInputFunctionMode_Type::ifmDOOR_MONITORING)) {
        // Switching to door monitoring presets the time to 15 in both the value and the text,
        // because saving reads the text.
        gui->seDoorMonitoringTime->SetValue(15);
        gui->seDoorMonitoringTime->EditBox()->setText(QStringLiteral("15"));
    }
    // Any mode other than normal clears both warning boxes of input channel 1, and only normal
    // uses the zone settings.
    if (TFrameCanaleIngresso *in1 = gui->inputChannel[0]) {
        if (mode != int(EInputFunctionMode_Type::ifmNORMAL)) {
            SetDefinite(in1->chkRestorableWarning, false);
            SetDefinite(in1->chkWarning, false);
        }
        SetDefinite(in1->chkUseZoneSettings, mode == int(EInputFunctionMode_Type::ifmNORMAL));
    }
    // The time just set is read only from a box that shows.
    ComputeEnablings();
    // Writes the new mode and time to the devices, then reloads the form from them.
    FormToData();
    DataToForm();
}

void TFrameLoopDeviceManagerZR652::seDoorMonitoringTimeChange()
{
    // Only the upper limit is enforced here; the lower limit and the beep come from
    // TDoorTimeGuard.
    THspinEdit *spin = TheGui()->seDoorMonitoringTime;
    if (spin->Value() > spin->MaxValue())
        spin->SetValue(spin->MaxValue());
}

void TFrameLoopDeviceManagerZR652::seDoorMonitoringTimeExit()
{
    // The clamp with its beep is done as the box is left (TDoorTimeGuard); here the value
    // the box now shows is taken.
    seDoorMonitoringTimeChange();
}

void TFrameLoopDeviceManagerZR652::cmbDdmSettingChange()
{
    TFrameLoopDevice *gui = TheGui();
    // The grid is rebuilt only when both the threshold set and the connection type are definite.
    if (gui->cmbThresholdsSet->currentIndex() < 0 || gui->cmbConnectedDeviceType->currentIndex() < 0)
        return;
    FillThresholdsGrid(static_cast<EInputConnection_Type>(gui->cmbConnectedDeviceType->currentData().toInt()),
                       gui->cmbThresholdsSet->currentData().toInt());
    FormToData();
    DataToForm();
}

void TFrameLoopDeviceManagerZR652::chkAlarmVerificationClick()
{
    ComputeEnablings();
}

// Fills five columns: lower bound, symbol, level name, symbol and upper bound. Conventional inputs
// get fixed voltage bands. Gas inputs take their bounds from the chosen threshold set. Any other
// configuration blanks the existing rows and keeps their number.
void TFrameLoopDeviceManagerZR652::FillThresholdsGrid(EInputConnection_Type configuration, int setIndex)
{
    QTableWidget *grid = TheGui()->gridThresholds;
    // The minimum width of each column, in column order.
    const int widths[] = {55, 13, 75, 13, 55};
    grid->setColumnCount(5);
    const QLocale locale;
    auto number = [&locale](double value, const char *unit) {
        return locale.toString(value, 'f', 2) + QLatin1Char(' ') + QString::fromLatin1(unit);
    };
    auto set = [grid](int row, const QStringList &cells) {
        for (int c = 0; c < 5; ++c)
            grid->setItem(row, c, new QTableWidgetItem(c < cells.size() ? cells[c] : QString()));
    };
    const QString lt = QStringLiteral("<");
    const QString le = QStringLiteral("\u2264");
    if (configuration == EInputConnection_Type::icctCONVENTIONAL) {
        grid->setRowCount(4);
        set(0, {QString(), QString(), QStringLiteral("Short Circuit"), le, number(4.59, "V")});
        set(1, {number(4.59, "V"), lt, QStringLiteral("Alarm Level"), le, number(17.46, "V")});
        set(2, {number(17.46, "V"), lt, QStringLiteral("Normal Level"), le, number(20.11, "V")});
        set(3, {number(20.11, "V"), lt, QStringLiteral("Open Circuit"), QString(), QString()});
    } else if (configuration == EInputConnection_Type::icctGAS_SRC ||
               configuration == EInputConnection_Type::icctGAS_SNK) {
        grid->setRowCount(5);
        const TZRPanel *panel = TheGui()->ThePanel();
        const TZRThresholdSet *thresholds =
            panel && setIndex >= 0 && setIndex < panel->Num_DdmThresholdSets() ? panel->DDM_Thresholds(setIndex) : nullptr;
        QStringList t;
        // Stored thresholds are in tenths of a milliampere; for example, 40 shows as "4.00 mA". A
        // missing set, an index out of range or a short list shows "--- mA".
        for (int i = 0; i < 4; ++i)
            t << (thresholds && i < int(thresholds->Thresholds.size()) ? number(thresholds->Thresholds[size_t(i)] / 10.0, "mA")
                                                                       : QStringLiteral("--- mA"));
        set(0, {number(0, "mA"), lt, QStringLiteral("Open Circuit"), le, t[0]});
        set(1, {t[0], lt, QStringLiteral("Normal Level"), le, t[1]});
        set(2, {t[1], lt, QStringLiteral("Warning Level"), le, t[2]});
        set(3, {t[2], lt, QStringLiteral("Alarm Level"), le, t[3]});
        set(4, {t[3], lt, QStringLiteral("Short Circuit"), le, number(25.5, "mA")});
    } else {
        for (int r = 0; r < grid->rowCount(); ++r)
            set(r, {});
    }
    // The columns keep at least their design widths and grow to show their texts whole.
    grid->resizeColumnsToContents();
    for (int c = 0; c < 5; ++c)
        grid->setColumnWidth(c, std::max(grid->columnWidth(c), widths[c]));
    // Clearing the selection and the current item leaves no highlighted cell in the grid.
    grid->clearSelection();
    grid->setCurrentItem(nullptr);
}

} // namespace zrc
