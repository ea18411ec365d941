#pragma once

// The "Battery" tab of the utilities page: adds up the stand-by and alarm currents of the
// panel, its boards, every loop device and functional base, the LEDs and an auxiliary load,
// and sizes the stand-by battery for the chosen times (or finds the longest stand-by a chosen
// battery covers), then checks its recharge time against the power supply.
//
// Every cell of the grid starts with a three-letter style code (font, background, text
// colour), optionally followed by "^" or "_" and a character naming the device or base whose
// picture the cell shows; the text shown comes after it.

#include "ui/frame_page.h"
#include "ui/gui_manager.h"

#include <QList>
#include <QMetaObject>
#include <QStringList>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace zrc {

class TZRPanel;
class TFrameBatteryCalculation;

namespace battery {

// The factor applied to every loop current (8333/4840).
constexpr double kLoopFactor = 8333.0 / 4840.0;
constexpr double kDeviceLed_mA = 3.47;
constexpr double kLitLedShare = 0.1;
constexpr double kGateway_mA = 145.0;
constexpr double kBatteryFactor = 1.2;
constexpr int kMaxStandByHours = 144;
constexpr int kMaxAlarmMinutes = 240;
constexpr int kMaxBatteryAh = 38;

struct SInput
{
    bool lockStandByHours = false;
    int standByHours = 72;
    int alarmMinutes = 30;
    int batteryAh = 23;
};

struct SResult
{
    // Three coded cells per row.
    QList<QStringList> rows;
    int auxLoadRow = -1;
    double standBy_mA = 0;
    double alarm_mA = 0;
    double needAh = 0;
    // The parameters after the sizing.
    int standByHours = 0;
    int batteryAh = 0;
};

// The capacity needed for h hours of stand-by and m minutes of alarm at these currents.
double NeededAh(int hours, int minutes, double standBy_mA, double alarm_mA);
// The grid of the panel and the sizing for the parameters; texts translated.
SResult Compute(const TZRPanel &panel, const SInput &input);
// The cell without its style code: five characters when the fourth is "^" or "_", else
// three; empty for a cell of three characters or fewer.
QString ShownText(const QString &cell);

} // namespace battery

class TFrameBatteryCalculationManagerZR652 : public TGuiManager<TFrameBatteryCalculation>
{
public:
    explicit TFrameBatteryCalculationManagerZR652(TFrameBatteryCalculation *frame);
    ~TFrameBatteryCalculationManagerZR652() override;

    void AttachHandlers() override;
    void DetachHandlers() override;
    void CaricaLingua() override;
    void ComputeEnablings() override;
    void ComputeVisibility() override;
    void DataToForm() override;
    void FormToData() override;

    void ComputeBatteryCalculation();
    void ParameterChanged();
    // The load editor over the auxiliary load cell of the current cell, if it is one.
    void OpenLoadEditor();
    void LoadEditorExit();
    void SaveAsCsv();
    void Resize();
    int batteryAdditionalLoadRowIndex() const { return FAdditionalLoadRow; }
    // The grid's rows as the CSV holds them.
    QList<QStringList> CsvRows() const;

private:
    int FAdditionalLoadRow = -1;
    int FEditorColumn = -1;
    QList<QMetaObject::Connection> FConnections;
};

class TFrameBatteryCalculation : public TFramePageSimple
{
    Q_OBJECT

public:
    // The grid keeps each cell's coded text in this role; the display role holds what shows.
    static constexpr int kCodedTextRole = Qt::UserRole + 1;

    explicit TFrameBatteryCalculation(QWidget *parent = nullptr);
    ~TFrameBatteryCalculation() override;

    void LinkPanel(TZRPanel *PnlTolink) override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void ComputeVisibility() override;

    TFrameBatteryCalculationManagerZR652 *TheManager() const { return FTheManager.get(); }
    QToolBar *tbBatteryActions() const { return FtbBatteryActions; }
    QToolButton *tbtnPrintBatteryCalc() const { return FtbtnPrintBatteryCalc; }
    QGroupBox *gbParameters() const { return FgbParameters; }
    QSpinBox *seStandByHours() const { return FseStandByHours; }
    QSpinBox *seAlarmMinutes() const { return FseAlarmMinutes; }
    QSpinBox *seBatteryType() const { return FseBatteryType; }
    QLabel *lblStbyHours() const { return FlblStbyHours; }
    QLabel *lblAlarmMinutes() const { return FlblAlarmMinutes; }
    QLabel *lblBatteryType() const { return FlblBatteryType; }
    QLabel *lblAh() const { return FlblAh; }
    QGroupBox *gbConstraints() const { return FgbConstraints; }
    QRadioButton *rdbLockStbyHours() const { return FrdbLockStbyHours; }
    QRadioButton *rdbLockBatteryType() const { return FrdbLockBatteryType; }
    QGroupBox *gbBatterySizing() const { return FgbBatterySizing; }
    QGroupBox *gbPowerSupply() const { return FgbPowerSupply; }
    QTableWidget *sgBattery() const { return FsgBattery; }
    QLineEdit *eAddLoadInput() const { return FeAddLoadInput; }

    // Writes the coded rows into the grid.
    void SetRows(const QList<QStringList> &rows);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<TFrameBatteryCalculationManagerZR652> FTheManager;
    QToolBar *FtbBatteryActions;
    QToolButton *FtbtnPrintBatteryCalc;
    QGroupBox *FgbParameters;
    QSpinBox *FseStandByHours;
    QSpinBox *FseAlarmMinutes;
    QSpinBox *FseBatteryType;
    QLabel *FlblStbyHours;
    QLabel *FlblAlarmMinutes;
    QLabel *FlblBatteryType;
    QLabel *FlblAh;
    QGroupBox *FgbConstraints;
    QRadioButton *FrdbLockStbyHours;
    QRadioButton *FrdbLockBatteryType;
    QGroupBox *FgbBatterySizing;
    QGroupBox *FgbPowerSupply;
    QTableWidget *FsgBattery;
    QLineEdit *FeAddLoadInput;
};

} // namespace zrc
