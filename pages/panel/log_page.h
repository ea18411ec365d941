#pragma once

// The LOG node's page: the panel's event log read from the panel, decoded into a grid, filtered
// by event class and by origin (panel, loop, device, zone), cleared, saved to and loaded from
// files and printed to CSV. The grid is a model over the decoded rows, so a full log of 4000
// entries scrolls without decoding anything again.

#include "ui/frame_page.h"

#include "pages/panel/log_files.h"

#include "family/files/panel_log_file.h"
#include "family/zr_panel.h"

#include <QAbstractTableModel>
#include <QColor>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class QToolBar;
class QToolButton;

namespace zrc {

class TWorkspaceHost;

// The filter of the log grid. ClassFilter: bit n set hides the entries of class n (1..10);
// the origin values are 0 (no filter) or the panel's network address character, the
// 1-based physical loop, the 1-based device address and the zone number.
struct SLogFilter
{
    uint16_t ClassFilter = 0;
    uint8_t Panel = 0;
    uint8_t Loop = 0;
    uint8_t Address = 0;
    uint8_t Zone = 0;

    bool Active() const { return ClassFilter != 0 || Panel != 0 || Loop != 0 || Address != 0 || Zone != 0; }
};

// The event class of the entry (1..10), 0 for an entry whose record fails its check.
int LogEntryClass(const halvec::TLogEntry &entry);
bool ClassFilterPasses(const halvec::TLogEntry &entry, uint16_t classFilter);
// An entry whose record fails its check has no origin: it passes only when no origin is asked.
bool SourceFilterPasses(const halvec::TLogEntry &entry, halvec::Epanel_Type panelType, const SLogFilter &filter);
// The colour of the number cell of a class.
QColor LogClassColour(int eventClass);

// One shown row: its number (the entry's list position + 1), the eleven cells and the class.
struct SLogRow
{
    int Number = 0;
    std::array<QString, 11> Cells;
    int EventClass = 0;
};

class TLogTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kColumns = 11;

    explicit TLogTableModel(QObject *parent = nullptr);

    // Decodes every entry of the panel's log that passes the filter, in list order.
    void Fill(const TZRPanel &panel, const SLogFilter &filter);
    void SetHeaders(const QStringList &headers);
    const std::vector<SLogRow> &Rows() const { return FRows; }
    // The header and the shown rows, as the CSV print writes them.
    QList<QStringList> PrintRows() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<SLogRow> FRows;
    QStringList FHeaders;
};

class TFrameLogPage : public TFramePageSimple
{
    Q_OBJECT

public:
    explicit TFrameLogPage(QWidget *parent = nullptr);

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override {}
    void ComputeVisibility() override {}

    // The tool bar's handlers.
    void tbtnUploadLogClick();
    void tbtnExportLogToFileClick();
    void tbtnImportLogFromFileClick();
    void tbtnFilterClick();
    void tbtnDeleteLogClick();
    void tbtnPrintToFileClick();
    // The filter panel's buttons: 0 reset, 1 apply, 2 cancel.
    void btnFilterClick(int tag);

    void UpdateToolbar();
    void FillLogGrid();
    // The raw record of the shown row, as the raw-record view tells it: "[N] - " and the bytes.
    QString RawRecordText(int row) const;

    const SLogFilter &Filter() const { return FFilter; }
    TLogTableModel *LogModel() const { return FModel; }
    QTableView *sgPanelLog() const { return FsgPanelLog; }
    QToolButton *tbtnUploadLog() const { return FtbtnUploadLog; }
    QToolButton *tbtnExportLogToFile() const { return FtbtnExportLogToFile; }
    QToolButton *tbtnImportLogFromFile() const { return FtbtnImportLogFromFile; }
    QToolButton *tbtnFilter() const { return FtbtnFilter; }
    QToolButton *tbtnDeleteLog() const { return FtbtnDeleteLog; }
    QToolButton *tbtnPrintToFile() const { return FtbtnPrintToFile; }
    QFrame *pnlFilterDefinition() const { return FpnlFilterDefinition; }
    QListWidget *clbClassFilters() const { return FclbClassFilters; }
    QCheckBox *chkShowPanel() const { return FchkShow[0]; }
    QCheckBox *chkShowLoop() const { return FchkShow[1]; }
    QCheckBox *chkShowDevice() const { return FchkShow[2]; }
    QCheckBox *chkShowZone() const { return FchkShow[3]; }
    QComboBox *cmbPanel() const { return FcmbPanel; }
    QComboBox *cmbLoop() const { return FcmbLoop; }
    QComboBox *cmbDevice() const { return FcmbDevice; }
    QComboBox *cmbZone() const { return FcmbZone; }
    QPushButton *btnFilterReset() const { return FbtnFilter[0]; }
    QPushButton *btnFilterApply() const { return FbtnFilter[1]; }
    QPushButton *btnFilterCancel() const { return FbtnFilter[2]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TWorkspaceHost *Frame() const;
    // The installation frame's progress bar, as loading and saving a log file drive it.
    SLogFileProgress FileProgress() const;
    void FilterToControls();
    void chkShowClick(int tag);
    void cmbLoopChange(int index);
    void FillDeviceList(int loopIndex);
    void UpdateFilterImage();
    void AdjustColumnWidths();
    void ShowRawRecord(int row);

    SLogFilter FFilter;
    bool FKeyCombinationPressed = false;
    bool FFillingControls = false;

    TLogTableModel *FModel;
    QToolBar *FtbLeft;
    QToolButton *FtbtnUploadLog;
    QToolButton *FtbtnExportLogToFile;
    QToolButton *FtbtnImportLogFromFile;
    QToolButton *FtbtnFilter;
    QToolButton *FtbtnDeleteLog;
    QToolButton *FtbtnPrintToFile;
    QWidget *FpnlLeft;
    QTableView *FsgPanelLog;
    QFrame *FpnlFilterDefinition;
    QLabel *FlblFiltersPanelTitle;
    QGroupBox *FgbFilterEventsOfType;
    QGroupBox *FgbFilterEventSource;
    QListWidget *FclbClassFilters;
    std::array<QCheckBox *, 4> FchkShow{};
    QComboBox *FcmbPanel;
    QComboBox *FcmbLoop;
    QComboBox *FcmbDevice;
    QComboBox *FcmbZone;
    std::array<QPushButton *, 3> FbtnFilter{};
};

} // namespace zrc
