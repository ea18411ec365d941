/*
 * Shows how loaded a fire-detection loop is, as a four-tab widget: physical-loop load, wiring,
 * remote LEDs and the load of the whole logical loop. LinkLoop picks the panel and the loop
 * indexes; DataToForm then copies the physical-loop record into four spin boxes and recalculates.
 * A user edit runs EntryEdited, which writes the spins back into the record, recalculates through
 * CalculateLoopLoading, redraws and emits EntryChanged. ShowFigures renders the cached FResult
 * into each line's value label, progress bar and percent text, and sets the tab icons from the
 * load levels. The FLoading flag keeps the spins' own valueChanged signals from writing back while
 * DataToForm fills them.
 */
#include "pages/loop/loop_loading_frame.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/spin_edit.h"

#include "family/application_core.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/language_mngr.h"
#include "platform/model/wire.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>

namespace zrc {

namespace {

// The second marks after "Warning".
constexpr const char *kEN54 = halvec::EnglishText("EN54");
// MarkedPercent passes these to CaricaStringa, so they serve as lookup keys rather than as shown
// text.
constexpr const char *kOverload = halvec::EnglishText("Overload");
constexpr const char *kOversized = halvec::EnglishText("Oversized");

QLabel *NewLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Takes digits only; a number typed above the maximum becomes the maximum, with a beep.
class TLoadingSpin : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    // Digits first strips the suffix and whitespace. An empty field is Intermediate so the user
    // can clear it while typing. Any non-digit, including a minus sign, is Invalid. No upper bound
    // is checked here; valueFromText clamps.
    QValidator::State validate(QString &input, int &) const override
    {
        const QString digits = Digits(input);
        if (digits.isEmpty())
            return QValidator::Intermediate;
        for (const QChar c : digits)
            if (!c.isDigit())
                return QValidator::Invalid;
        return QValidator::Acceptable;
    }
    int valueFromText(const QString &text) const override
    {
        // The text is parsed as qlonglong so that a value beyond the range of int is compared with
        // maximum() before narrowing. For example, "2500 m" with maximum 2000 gives a beep and
        // 2000. The cast below cannot truncate, since typed is then at most maximum().
        const qlonglong typed = Digits(text).toLongLong();
        if (typed > maximum()) {
            QApplication::beep();
            return maximum();
        }
        return static_cast<int>(typed);
    }

private:
    // The suffix is removed only when the text ends with it. For example, "120 m" with suffix " m"
    // gives "120". Only the wire-length spin gets a suffix, in CaricaLingua.
    QString Digits(const QString &text) const
    {
        QString digits = text;
        if (!suffix().isEmpty() && digits.endsWith(suffix()))
            digits.chop(suffix().size());
        return digits.trimmed();
    }
};

QSpinBox *NewSpin(QWidget *parent, const char *name, int maximum)
{
    auto *spin = new TLoadingSpin(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, maximum);
    spin->setFixedWidth(80);
    // Only a finished entry is stored and recalculated, not each key typed.
    spin->setKeyboardTracking(false);
    return spin;
}

// The constructor casts each tab's layout() back to QGridLayout, relying on the grid made here.
// Column 2 holds the progress bars and takes all extra width.
QWidget *NewTab(QTabWidget *tabs, const char *name)
{
    auto *tab = new QWidget(tabs);
    tab->setObjectName(QString::fromLatin1(name));
    auto *grid = new QGridLayout(tab);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(2, 1);
    return tab;
}

} // namespace

TFrameLoopLoading::TFrameLoopLoading(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("pcLoopLoading"));
    QWidget *load = NewTab(this, "tsPhisicalLoopLoad");
    QWidget *wiring = NewTab(this, "tsPhisicalLoopWiring");
    QWidget *leds = NewTab(this, "tsRemoteLeds");
    QWidget *global = NewTab(this, "tsLogicalLoopLoad");
    // setTabText and SetTabImage address tabs by TTab value used as an index, so this insertion
    // order is what pairs each tab with its TTab.
    for (QWidget *tab : {load, wiring, leds, global})
        addTab(tab, QString());

    // Places one result line: its tab, its grid row and the object name of its value label. Each
    // line fills columns 0 to 3 as caption, value, bar and percent.
    struct SPlace
    {
        TLine line;
        QWidget *tab;
        int row;
        const char *value;
    };
    const SPlace places[kLineCount] = {
        {lnPoints, load, 0, "lblActivationPointsValue"},
        {lnStby, load, 1, "lblPhisLoopStbyCurrentValue"},
        {lnAlarm, load, 2, "lblPhisLoopAlarmCurrentValue"},
        {lnAc, load, 3, "lblPhisLoopAcLoadValue"},
        {lnWire, wiring, 0, "lblPhisLoopWireLengthValue"},
        {lnGlobalPoints, global, 0, "lblLogicLoopActivationPointsValue"},
        {lnGlobalStby, global, 1, "lblLogicLoopStbyCurrentValue"},
        {lnGlobalAlarm, global, 2, "lblLogicLoopAlarmCurrentValue"},
        {lnGlobalWire, global, 3, "lblLogicLoopWireLengthValue"},
        {lnGlobalAc, global, 4, "lblLogicLoopAcLoadValue"},
    };
    for (const SPlace &place : places) {
        auto *grid = static_cast<QGridLayout *>(place.tab->layout());
        SLine &line = FLines[place.line];
        line.caption = new QLabel(place.tab);
        line.value = NewLabel(place.tab, place.value);
        line.value->setMinimumWidth(120);
        line.bar = new QProgressBar(place.tab);
        line.bar->setRange(0, 100);
        line.bar->setTextVisible(false);
        line.bar->setFixedHeight(14);
        line.percent = new QLabel(place.tab);
        line.percent->setMinimumWidth(150);
        // For lnWire the value label is left out of the grid, because column 1 holds the
        // wire-length spin box added below. ShowFigures gives that label empty text.
        const int column = place.line == lnWire ? 1 : 0;
        grid->addWidget(line.caption, place.row, 0);
        if (column == 0)
            grid->addWidget(line.value, place.row, 1);
        grid->addWidget(line.bar, place.row, 2);
        grid->addWidget(line.percent, place.row, 3);
    }
    FLines[lnAlarm].caption->setObjectName(QStringLiteral("lblPhisLoopAlarmCurrent"));

    auto *loadGrid = static_cast<QGridLayout *>(load->layout());
    // The alarm-percentage entry sits in row 4, under the four load lines. The stretch on row 5
    // keeps the rows packed at the top.
    FlblAlarmPercentage = new QLabel(load);
    FseAlarmPercentage = NewSpin(load, "seAlarmPercentage", 100);
    loadGrid->addWidget(FlblAlarmPercentage, 4, 0);
    loadGrid->addWidget(FseAlarmPercentage, 4, 1);
    loadGrid->setRowStretch(5, 1);

    auto *wiringGrid = static_cast<QGridLayout *>(wiring->layout());
    // FlblWireLength is the same label as the lnWire caption, so CaricaLingua's text for that line
    // appears here.
    FlblWireLength = FLines[lnWire].caption;
    // 2000 is only the first limit; DataToForm replaces it with the logic loop's
    // MAX_WIRE_LENGTH_m().
    FseWireLength = NewSpin(wiring, "seWireLength", 2000);
    wiringGrid->addWidget(FseWireLength, 0, 1);
    FlblPhisLoopMaxWireRes = NewLabel(wiring, "lblPhisLoopMaxWireRes");
    FlblPhisLoopMaxWireResValue = NewLabel(wiring, "lblPhisLoopMaxWireResValue");
    FlblPhisLoopSuggWireFromDb = NewLabel(wiring, "lblPhisLoopSuggWireFromDb");
    FlblPhisLoopSuggWireFromDbValue = NewLabel(wiring, "lblPhisLoopSuggWireFromDbValue");
    wiringGrid->addWidget(FlblPhisLoopMaxWireRes, 1, 0);
    wiringGrid->addWidget(FlblPhisLoopMaxWireResValue, 1, 1, 1, 3);
    wiringGrid->addWidget(FlblPhisLoopSuggWireFromDb, 2, 0);
    wiringGrid->addWidget(FlblPhisLoopSuggWireFromDbValue, 2, 1, 1, 3);
    wiringGrid->setRowStretch(3, 1);

    auto *ledsGrid = static_cast<QGridLayout *>(leds->layout());
    FlblRemoteLedsNumber = new QLabel(leds);
    FseRemoteLedsNumber = NewSpin(leds, "seRemoteLedsNumber", 255);
    FlblRemoteLedsCurrent = new QLabel(leds);
    FseRemoteLedsCurrent = NewSpin(leds, "seRemoteLedsCurrent", 100);
    ledsGrid->addWidget(FlblRemoteLedsNumber, 0, 0);
    ledsGrid->addWidget(FseRemoteLedsNumber, 0, 1);
    ledsGrid->addWidget(FlblRemoteLedsCurrent, 1, 0);
    ledsGrid->addWidget(FseRemoteLedsCurrent, 1, 1);
    ledsGrid->setRowStretch(2, 1);
    static_cast<QGridLayout *>(global->layout())->setRowStretch(5, 1);

    // valueChanged also fires on programmatic setValue, as in DataToForm. EntryEdited therefore
    // checks FLoading before writing anything back.
    for (QSpinBox *spin : {FseAlarmPercentage, FseWireLength, FseRemoteLedsNumber, FseRemoteLedsCurrent})
        connect(spin, &QSpinBox::valueChanged, this, [this]() { EntryEdited(); });
    // Applies whatever FTabImages already holds. ShowFigures only updates the two load tabs, so
    // the wiring and LED tabs keep what is set here.
    for (int t = 0; t < count(); ++t)
        SetTabImage(static_cast<TTab>(t), FTabImages[static_cast<size_t>(t)]);
    // CaricaLingua ends in ShowFigures, so the default FResult is shown before any loop is linked.
    CaricaLingua();
}

// This only stores the indexes and redraws nothing; DataToForm must follow for the form to show
// the new loop.
void TFrameLoopLoading::LinkLoop(TZRPanel *panel, int logicLoopIdx, int phisicalLoopIdx)
{
    FPanel = panel;
    FLogicLoop = logicLoopIdx;
    FPhisicalLoop = phisicalLoopIdx;
}

void TFrameLoopLoading::CaricaLingua()
{
    setTabText(tsPhisicalLoopLoad, CaricaStringa("Load"));
    setTabText(tsPhisicalLoopWiring, CaricaStringa("Wiring"));
    setTabText(tsRemoteLeds, CaricaStringa("Leds"));
    setTabText(tsLogicalLoopLoad, CaricaStringa("Global Load"));
    const QString points = CaricaStringa("Activation Points") + QLatin1Char(':');
    const QString stby = CaricaStringa("Stand-by Current") + QLatin1Char(':');
    const QString ac = CaricaStringa("AC Loading") + QLatin1Char(':');
    const QString wire = CaricaStringa("Wire Length") + QLatin1Char(':');
    // The lnAlarm caption is not set here, because ShowFigures rebuilds it with the current alarm
    // percentage.
    FLines[lnPoints].caption->setText(points);
    FLines[lnStby].caption->setText(stby);
    FLines[lnAc].caption->setText(ac);
    FLines[lnWire].caption->setText(wire);
    FLines[lnGlobalPoints].caption->setText(points);
    FLines[lnGlobalStby].caption->setText(stby);
    FLines[lnGlobalAlarm].caption->setText(CaricaStringa("Drain in Alarm") + QLatin1Char(':'));
    FLines[lnGlobalWire].caption->setText(wire);
    FLines[lnGlobalAc].caption->setText(ac);
    FlblAlarmPercentage->setText(CaricaStringa("Alarm Percentage") + QStringLiteral(" (%):"));
    FlblRemoteLedsNumber->setText(CaricaStringa("Remote LEDs") + QLatin1Char(':'));
    FlblRemoteLedsCurrent->setText(CaricaStringa("Current per LED") + QStringLiteral(" (mA):"));
    FlblPhisLoopSuggWireFromDb->setText(CaricaStringa("Suggested Wire") + QLatin1Char(':'));
    // This resets the suggestion to the translated "None". Only a later CalcolaLoopLoading that
    // finds a wire replaces it, since the ShowFigures call below leaves it alone.
    FlblPhisLoopSuggWireFromDbValue->setText(CaricaStringa("None"));
    FseWireLength->setSuffix(QStringLiteral(" m"));
    ShowFigures();
}

void TFrameLoopLoading::DataToForm()
{
    const TZRLogicLoop *logic = FPanel ? FPanel->LogicLoop(FLogicLoop) : nullptr;
    const halvec::TPhisicalLoop *run = logic ? logic->GetRawPhisicalLoop(FPhisicalLoop) : nullptr;
    // Without this guard, each setValue would run FormToData and write the other spins' stale
    // values, for example those of the previously shown loop, into the new record.
    FLoading = true;
    // The maximum is raised before setValue; otherwise a stored length above the previous limit
    // would be clamped by the spin.
    if (logic)
        FseWireLength->setMaximum(logic->MAX_WIRE_LENGTH_m());
    // With no record, the spins keep their previous values. The recalculation below still runs and
    // resets the figures.
    if (run) {
        FseAlarmPercentage->setValue(run->AlarmPercentage);
        FseWireLength->setValue(run->WireLength_m);
        FseRemoteLedsNumber->setValue(run->RemoteLedsNumber);
        FseRemoteLedsCurrent->setValue(run->RemoteLedCurrent_mA);
    }
    FLoading = false;
    CalcolaLoopLoading();
}

void TFrameLoopLoading::FormToData()
{
    const TZRLogicLoop *logic = FPanel ? FPanel->LogicLoop(FLogicLoop) : nullptr;
    halvec::TPhisicalLoop *run = logic ? logic->GetRawPhisicalLoop(FPhisicalLoop) : nullptr;
    if (!run)
        return;
    // The spin ranges keep these narrowing casts in bounds: the alarm percentage is 0 to 100 and
    // the LED count 0 to 255, both within uint8_t.
    run->AlarmPercentage = static_cast<uint8_t>(FseAlarmPercentage->value());
    run->WireLength_m = static_cast<uint16_t>(FseWireLength->value());
    run->RemoteLedsNumber = static_cast<uint8_t>(FseRemoteLedsNumber->value());
    run->RemoteLedCurrent_mA = FseRemoteLedsCurrent->value();
}

void TFrameLoopLoading::SetEntriesEnabled(bool enabled)
{
    for (QSpinBox *spin : {FseAlarmPercentage, FseWireLength, FseRemoteLedsNumber, FseRemoteLedsCurrent})
        spin->setEnabled(enabled);
}

// The record must be updated before recalculating, because CalculateLoopLoading takes the panel
// and indexes, not the spin values. EntryChanged is emitted only after the figures are redrawn.
void TFrameLoopLoading::EntryEdited()
{
    if (FLoading)
        return;
    FormToData();
    CalcolaLoopLoading();
    emit EntryChanged();
}

void TFrameLoopLoading::CalcolaLoopLoading()
{
    // With no panel, logic loop or physical loop, FResult falls back to a default SLoopLoading.
    // Figures without a percent then show "N/A" and an empty bar.
    if (!FPanel || !FPanel->LogicLoop(FLogicLoop) ||
        !FPanel->LogicLoop(FLogicLoop)->GetRawPhisicalLoop(FPhisicalLoop)) {
        FResult = SLoopLoading{};
        ShowFigures();
        return;
    }
    // ShowFigures runs before the suggested-wire lookup, so that label is the only one still
    // changing after this line.
    FResult = CalculateLoopLoading(*FPanel, FLogicLoop, FPhisicalLoop);
    ShowFigures();
    // No wire of the database qualifying leaves the earlier suggestion, as the label had it.
    if (const TZRCCore *core = TZRCCore::Instance())
        if (const halvec::TWire *wire = core->GetBestWireinDbForResValue(FResult.maxWireResistance_OhmKm))
            FlblPhisLoopSuggWireFromDbValue->setText(wire->name());
}

// The text is built in steps. A percent of 85 with only a warning gives "85% Warning". If exceeded
// is also set, with kOverload, it gives "85% Warning: Overload". exceeded without warning adds
// nothing, and a missing percent gives "N/A".
QString TFrameLoopLoading::MarkedPercent(const SLoadFigure &figure, const char *secondMark) const
{
    QString text = figure.percent ? QString::number(*figure.percent) + QLatin1Char('%') : CaricaStringa("N/A");
    if (figure.warning) {
        text += QLatin1Char(' ') + CaricaStringa("Warning");
        if (figure.exceeded)
            text += QStringLiteral(": ") + CaricaStringa(secondMark);
    }
    return text;
}

void TFrameLoopLoading::ShowLine(TLine line, const QString &value, const SLoadFigure &figure, const char *secondMark)
{
    SLine &l = FLines[line];
    if (l.value)
        l.value->setText(value);
    // The bar is clamped while the text is not. A percent of 130 gives a full bar beside "130%".
    l.bar->setValue(figure.percent ? qBound(0, *figure.percent, 100) : 0);
    l.percent->setText(MarkedPercent(figure, secondMark));
}

void TFrameLoopLoading::ShowFigures()
{
    const SLoopLoading &r = FResult;
    const QString atVolts = QStringLiteral(" mA @ 40V");
    const QString acUnits = QLatin1Char(' ') + CaricaStringa("AC Units");
    // The alarm percentage in the captions comes from the calculated result, not directly from the
    // spin box.
    const QString a = QString::number(r.alarmPercentage);

    ShowLine(lnPoints, QString::number(r.PhiLoopLoadCalculation.ActivPointsNum), r.points, kEN54);
    ShowLine(lnStby, FormatFloatText(r.PhiLoopLoadCalculation.StbyCurrent_ma, QStringLiteral("##0.00")) + atVolts,
             r.stbyCurrent, kOverload);
    FLines[lnAlarm].caption->setText(CaricaStringa("Drain in Alarm") + QStringLiteral(" (") + a +
                                     QStringLiteral("%): "));
    ShowLine(lnAlarm,
             FormatFloatText(r.PhiLoopLoadCalculation.AlarmCurrentWithAlarmPercentage_mA, QStringLiteral("##0.00")) +
                 atVolts,
             r.alarmCurrent, kOverload);
    ShowLine(lnAc, FormatFloatText(r.PhiLoopLoadCalculation.AcLoad, QStringLiteral("##0.0")) + acUnits, r.acLoad,
             kOverload);
    // The wire-length value is left empty, since the spin box beside it already shows the length.
    ShowLine(lnWire, QString(), r.wireLength, kOversized);
    FlblPhisLoopMaxWireRes->setText(CaricaStringa("Max. Wire Res.") + QStringLiteral(" (") + a +
                                    QStringLiteral("%):"));
    FlblPhisLoopMaxWireResValue->setText(FormatFloatText(r.maxWireResistance_OhmKm, QStringLiteral("##0.00")) +
                                         QStringLiteral(" Ω/Km"));

    QString points = QString::number(r.LloopLoadCalculation.ActivPointsNum);
    // A positive maximum is shown as "count/max", for example "120/250"; a zero maximum shows only
    // the count.
    if (r.activationPointsMax > 0)
        points += QLatin1Char('/') + QString::number(r.activationPointsMax);
    ShowLine(lnGlobalPoints, points, r.globalPoints, kEN54);
    ShowLine(lnGlobalStby, FormatFloatText(r.LloopLoadCalculation.StbyCurrent_ma, QStringLiteral("##0.00")) + atVolts,
             r.globalStbyCurrent, kOverload);
    ShowLine(lnGlobalAlarm,
             FormatFloatText(r.LloopLoadCalculation.AlarmCurrentWithAlarmPercentage_mA, QStringLiteral("##0.00")) +
                 atVolts,
             r.globalAlarmCurrent, kOverload);
    ShowLine(lnGlobalWire, FormatFloatText(r.LloopLoadCalculation.WireLength_m, QStringLiteral("###0")) +
                               QStringLiteral(" m"),
             r.globalWireLength, kOversized);
    ShowLine(lnGlobalAc, FormatFloatText(r.LloopLoadCalculation.AcLoad, QStringLiteral("##0.0")) + acUnits,
             r.globalAcLoad, kOverload);

    // Overload takes precedence over Warning. Any other level gets the tab's own "good" image.
    auto image = [](ELoadLevel level, int good) {
        return level == ELoadLevel::Overload ? kImgOverload : level == ELoadLevel::Warning ? kImgWarning : good;
    };
    SetTabImage(tsPhisicalLoopLoad, image(r.loadLevel, kImgLoadGood));
    SetTabImage(tsLogicalLoopLoad, image(r.globalLevel, kImgGlobalGood));
}

void TFrameLoopLoading::SetTabImage(TTab tab, int image)
{
    // The image is also cached in FTabImages, which the constructor reads when it sets the initial
    // icons.
    FTabImages[tab] = image;
    setTabIcon(tab, TguiShared::Instance().img20x20.Icon(image));
}

} // namespace zrc
