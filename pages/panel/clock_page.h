/*
 * Declares the page that edits a panel's clock and its daylight-saving table, built on
 * TFramePageSimple so the frame drives it through the DataToForm, FormToData, CaricaLingua and
 * ComputeVisibility overrides. Table cells are changed through one shared date editor and one hour
 * combo box rather than through the table's own editors, and FEditRow and FEditColumn record which
 * cell those editors belong to. The user actions and UpdateToolbar sit beside Transfer, whose
 * ETransfer value picks the read or send to run.
 */
#pragma once

// The page of a panel's clock and of its table of twelve daylight-saving changes: the clock
// and the table are edited in place, read from the panel and sent to it.

#include "ui/frame_page.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QToolButton;

namespace zrc {

class TWorkspaceHost;

class TFrameClockPage : public TFramePageSimple
{
    Q_OBJECT

public:
    // One table row for each of the twelve daylight-saving changes.
    static constexpr int kRows = 12;
    static constexpr int kColumns = 5;
    static constexpr int kRowHeight = 22;
    static constexpr int kYearColumnWidth = 50;

    explicit TFrameClockPage(TWorkspaceHost *frame);

    void ComputeVisibility() override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void UpdateToolbar();

    // The user's actions.
    void tbtnUpdateCurrentTimeClick();
    void tbtnDownloadCurrentTimeClick();
    void tbtnUpdateTimeTableClick();
    void tbtnDownloadTimetableClick();
    void tbtnTimeTableDefaultsClick();

    QTabWidget *pcTabPages() const { return FpcTabPages; }
    QDateEdit *CurrentDate() const { return FCurrentDate; }
    QTimeEdit *currentTime() const { return FcurrentTime; }
    QToolButton *tbtnUpdateCurrentTime() const { return FtbtnUpdateCurrentTime; }
    QToolButton *tbtnDownloadCurrentTime() const { return FtbtnDownloadCurrentTime; }
    QCheckBox *chkUsaOraLegale() const { return FchkUsaOraLegale; }
    QGroupBox *gbDayLightSavingsTime() const { return FgbDayLightSavingsTime; }
    QTableWidget *sgrdDaylightSavingTimes() const { return FsgrdDaylightSavingTimes; }
    QDateEdit *dtpDateEdit() const { return FdtpDateEdit; }
    QComboBox *cmbTimeEdit() const { return FcmbTimeEdit; }
    QToolButton *tbtnUpdateTimeTable() const { return FtbtnUpdateTimeTable; }
    QToolButton *tbtnDownloadTimetable() const { return FtbtnDownloadTimetable; }
    QToolButton *tbtnTimeTableDefaults() const { return FtbtnTimeTableDefaults; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWorkspaceHost *Installation() const;
    bool PollerRunning() const;
    void BuildControls();
    void ApplyColumnWidths();
    void HideEditors();
    void CellClicked(int row, int column);
    // Writes what an in-place editor holds into its cell and hides it.
    void StoreDateEditor();
    void StoreTimeEditor();
    void SetDateCell(int row, int column, const QDate &date);
    void SetHourCell(int row, int column, int hour);
    // Runs one read or send of the clock or of the table.
    enum class ETransfer { ReadClock, SendClock, ReadTable, SendTable };
    // Takes one ETransfer value, so every read and send of the clock or the table goes through
    // this single method.
    void Transfer(ETransfer what);

    // A QPointer turns null by itself once the host object is destroyed, so it must be checked
    // before each use.
    QPointer<TWorkspaceHost> FInstallation;
    QTabWidget *FpcTabPages;
    QGroupBox *FgbCurrentDateTime;
    QDateEdit *FCurrentDate;
    QTimeEdit *FcurrentTime;
    QToolButton *FtbtnUpdateCurrentTime;
    QToolButton *FtbtnDownloadCurrentTime;
    QGroupBox *FgbDaylightSavingTime;
    QCheckBox *FchkUsaOraLegale;
    QGroupBox *FgbDayLightSavingsTime;
    QWidget *FpnlDaySavingsContainer;
    QTableWidget *FsgrdDaylightSavingTimes;
    QDateEdit *FdtpDateEdit;
    QComboBox *FcmbTimeEdit;
    QToolButton *FtbtnUpdateTimeTable;
    QToolButton *FtbtnDownloadTimetable;
    QToolButton *FtbtnTimeTableDefaults;
    // Both start at -1, before any cell has been taken into an in-place editor.
    int FEditRow = -1;
    int FEditColumn = -1;
    bool FRealTimeLocked = false;
};

} // namespace zrc
