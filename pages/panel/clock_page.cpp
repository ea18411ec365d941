/*
 * Builds the panel-clock page. One tab edits the panel's date and time. The other holds a fixed
 * grid of daylight-saving rows, each with a year followed by the day and hour of two changes,
 * stored on the panel as Summer and Winter. DataToForm and FormToData move values between the
 * linked panel's fields and the controls; they run on every tab switch and around each transfer.
 * Grid cells are edited by a date editor or an hour list laid over the clicked cell. FEditRow and
 * FEditColumn track the open editor, and every path that reads the grid first closes it so its
 * value is stored.
 */
#include "pages/panel/clock_page.h"

#include "pages/page_controls.h"
#include "pages/page_factory.h"
#include "pages/page_link.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"

#include "family/exchange/zr_message_manager.h"
#include "family/zr_panel.h"

#include "platform/user_prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace zrc {

namespace {

// The panel keeps the year as a byte from 2000; the table's editor allows what the panel's
// own table editor allows.
const QDate kFirstClockDate(2000, 1, 1);
// The grid's date editor starts at 2009, while the clock editor starts at 2000.
const QDate kFirstTableDate(2009, 1, 1);
const QDate kLastDate(2255, 12, 31);

// Date cells keep their QDate under kDateRole and hour cells their hour under kHourRole, so the
// text shown can follow the locale while FormToData reads the stored values.
constexpr int kDateRole = Qt::UserRole;
constexpr int kHourRole = Qt::UserRole + 1;

QString Hint(const QString &title, const QString &description, int image = img16::kHintInfo)
{
    return BalloonHintText(title, description, image);
}

// Grid columns: 0 is the year, 1 and 3 are the change dates, and 2 and 4 are the hours that go
// with the date to their left.
bool IsDateColumn(int column)
{
    return column == 1 || column == 3;
}

bool IsHourColumn(int column)
{
    return column == 2 || column == 4;
}

QString ShortDate(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

// The hour is shown in the locale's short time format, so hour 14 reads as 14:00 or 2:00 PM
// depending on the locale.
QString HourText(int hour)
{
    return QLocale().toString(QTime(hour, 0), QLocale::ShortFormat);
}

// The same day and month in another year (the last day of the month when it has fewer days).
QDate InYear(const QDate &date, int year)
{
    // Example: 29 February 2024 moved to 2023 gives 28 February 2023, since February 2023 has 28
    // days.
    const QDate first(year, date.month(), 1);
    return QDate(year, date.month(), qMin(date.day(), first.daysInMonth()));
}

} // namespace

TFramePageSimple *NewClockPage(TWorkspaceHost *frame)
{
    return new TFrameClockPage(frame);
}

// FInstallation keeps the frame the page was made for; Installation() falls back to it when the
// page is not inside a workspace host.
TFrameClockPage::TFrameClockPage(TWorkspaceHost *frame) : TFramePageSimple(frame), FInstallation(frame)
{
    setObjectName(QStringLiteral("FrameClockPage"));
    pbxPageKind()->setPixmap(TguiShared::Instance().img20x20.Pixmap(13));
    BuildControls();
}

TWorkspaceHost *TFrameClockPage::Installation() const
{
    return PageInstallation(this, FInstallation);
}

bool TFrameClockPage::PollerRunning() const
{
    return PanelPollerRunning(linkedPanel());
}

// Only builds and wires the controls; their texts come from CaricaLingua and their values from
// DataToForm.
void TFrameClockPage::BuildControls()
{
    auto *body = new QVBoxLayout(Body());
    body->setContentsMargins(4, 4, 4, 4);
    FpcTabPages = new QTabWidget(Body());
    FpcTabPages->setObjectName(QStringLiteral("pcTabPages"));
    body->addWidget(FpcTabPages);

    // The panel's clock.
    auto *clockTab = new QWidget(FpcTabPages);
    clockTab->setObjectName(QStringLiteral("_CurrentPanelDateTime"));
    auto *clockColumn = new QVBoxLayout(clockTab);
    FgbCurrentDateTime = new QGroupBox(clockTab);
    FgbCurrentDateTime->setObjectName(QStringLiteral("gbCurrentDateTime"));
    auto *clockRow = new QHBoxLayout(FgbCurrentDateTime);
    auto *lblCurrentDate = new QLabel(FgbCurrentDateTime);
    lblCurrentDate->setObjectName(QStringLiteral("lblCurrentDate"));
    FCurrentDate = new QDateEdit(FgbCurrentDateTime);
    FCurrentDate->setObjectName(QStringLiteral("CurrentDate"));
    FCurrentDate->setCalendarPopup(true);
    FCurrentDate->setDateRange(kFirstClockDate, kLastDate);
    FCurrentDate->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    auto *lblCurrentTime = new QLabel(FgbCurrentDateTime);
    lblCurrentTime->setObjectName(QStringLiteral("lblCurrentTime"));
    FcurrentTime = new QTimeEdit(FgbCurrentDateTime);
    FcurrentTime->setObjectName(QStringLiteral("currentTime"));
    // The time editor shows seconds, matching ComputeVisibility, which keeps the seconds of the
    // computer's clock.
    FcurrentTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    FtbtnUpdateCurrentTime = NewToolButton32(FgbCurrentDateTime, "tbtnUpdateCurrentTime", 11);
    FtbtnDownloadCurrentTime = NewToolButton32(FgbCurrentDateTime, "tbtnDownloadCurrentTime", 10);
    clockRow->addWidget(lblCurrentDate);
    clockRow->addWidget(FCurrentDate);
    clockRow->addSpacing(12);
    clockRow->addWidget(lblCurrentTime);
    clockRow->addWidget(FcurrentTime);
    clockRow->addSpacing(12);
    clockRow->addWidget(FtbtnUpdateCurrentTime);
    clockRow->addWidget(FtbtnDownloadCurrentTime);
    clockRow->addStretch(1);
    clockColumn->addWidget(FgbCurrentDateTime);
    clockColumn->addStretch(1);
    FpcTabPages->addTab(clockTab, QString());

    // The daylight-saving table.
    auto *tableTab = new QWidget(FpcTabPages);
    tableTab->setObjectName(QStringLiteral("_DaylightSavingsTimeTable"));
    auto *tableColumn = new QVBoxLayout(tableTab);
    FgbDaylightSavingTime = new QGroupBox(tableTab);
    FgbDaylightSavingTime->setObjectName(QStringLiteral("gbDaylightSavingTime"));
    auto *dstColumn = new QVBoxLayout(FgbDaylightSavingTime);
    auto *tools = new QHBoxLayout;
    FchkUsaOraLegale = new QCheckBox(FgbDaylightSavingTime);
    FchkUsaOraLegale->setObjectName(QStringLiteral("chkUsaOraLegale"));
    FtbtnUpdateTimeTable = NewToolButton32(FgbDaylightSavingTime, "tbtnUpdateTimeTable", 11);
    FtbtnDownloadTimetable = NewToolButton32(FgbDaylightSavingTime, "tbtnDownloadTimetable", 10);
    FtbtnTimeTableDefaults = NewToolButton32(FgbDaylightSavingTime, "tbtnTimeTableDefaults", 6);
    tools->addWidget(FchkUsaOraLegale);
    tools->addStretch(1);
    tools->addWidget(FtbtnUpdateTimeTable);
    tools->addWidget(FtbtnDownloadTimetable);
    tools->addWidget(FtbtnTimeTableDefaults);
    dstColumn->addLayout(tools);

    FgbDayLightSavingsTime = new QGroupBox(FgbDaylightSavingTime);
    FgbDayLightSavingsTime->setObjectName(QStringLiteral("gbDayLightSavingsTime"));
    auto *gridColumn = new QVBoxLayout(FgbDayLightSavingsTime);
    FpnlDaySavingsContainer = new QWidget(FgbDayLightSavingsTime);
    FpnlDaySavingsContainer->setObjectName(QStringLiteral("pnlDaySavingsContainer"));
    // This filter catches the container's resizes, which close any open editor and share out the
    // column widths again.
    FpnlDaySavingsContainer->installEventFilter(this);
    auto *containerColumn = new QVBoxLayout(FpnlDaySavingsContainer);
    containerColumn->setContentsMargins(0, 0, 0, 0);
    FsgrdDaylightSavingTimes = new QTableWidget(kRows, kColumns, FpnlDaySavingsContainer);
    FsgrdDaylightSavingTimes->setObjectName(QStringLiteral("sgrdDaylightSavingTimes"));
    // Built-in editing is off, so cells change only through the overlay editors that CellClicked
    // opens.
    FsgrdDaylightSavingTimes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FsgrdDaylightSavingTimes->setSelectionMode(QAbstractItemView::SingleSelection);
    FsgrdDaylightSavingTimes->setSelectionBehavior(QAbstractItemView::SelectItems);
    FsgrdDaylightSavingTimes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FsgrdDaylightSavingTimes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FsgrdDaylightSavingTimes->verticalHeader()->setVisible(false);
    FsgrdDaylightSavingTimes->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FsgrdDaylightSavingTimes->verticalHeader()->setDefaultSectionSize(kRowHeight);
    FsgrdDaylightSavingTimes->horizontalHeader()->setFixedHeight(kRowHeight);
    FsgrdDaylightSavingTimes->horizontalHeader()->setSectionsClickable(true);
    // The height fits the header, kRows rows and both frame edges exactly, which is why both
    // scroll bars can stay off.
    FsgrdDaylightSavingTimes->setFixedHeight(kRowHeight * (kRows + 1) + 2 * FsgrdDaylightSavingTimes->frameWidth());
    containerColumn->addWidget(FsgrdDaylightSavingTimes);
    gridColumn->addWidget(FpnlDaySavingsContainer);
    dstColumn->addWidget(FgbDayLightSavingsTime);
    dstColumn->addStretch(1);
    tableColumn->addWidget(FgbDaylightSavingTime);
    FpcTabPages->addTab(tableTab, QString());

    // The in-place editors sit on the grid, over the cell they edit.
    FdtpDateEdit = new QDateEdit(FsgrdDaylightSavingTimes->viewport());
    FdtpDateEdit->setObjectName(QStringLiteral("dtpDateEdit"));
    FdtpDateEdit->setCalendarPopup(true);
    FdtpDateEdit->setDateRange(kFirstTableDate, kLastDate);
    FdtpDateEdit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    FdtpDateEdit->hide();
    FcmbTimeEdit = new QComboBox(FsgrdDaylightSavingTimes->viewport());
    FcmbTimeEdit->setObjectName(QStringLiteral("cmbTimeEdit"));
    FcmbTimeEdit->hide();

    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            auto *item = new QTableWidgetItem;
            // The year column can't be selected or edited and is painted like a button; its text
            // only follows the dates.
            item->setFlags(column == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (column == 0)
                item->setBackground(palette().button());
            FsgrdDaylightSavingTimes->setItem(row, column, item);
        }

    // Unchecking only hides the table and leaves its data; FormToData then stores just the valid
    // flag.
    connect(FchkUsaOraLegale, &QCheckBox::toggled, FgbDayLightSavingsTime, &QWidget::setVisible);
    // A tab switch first stores what the controls hold and then redraws them from the panel, so
    // both tabs show one state.
    connect(FpcTabPages, &QTabWidget::currentChanged, this, [this] {
        FormToData();
        DataToForm();
    });
    connect(FsgrdDaylightSavingTimes, &QTableWidget::cellClicked, this, &TFrameClockPage::CellClicked);
    connect(FsgrdDaylightSavingTimes->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrameClockPage::HideEditors);
    // While the date editor is open, the year cell follows each date change at once, before the
    // date itself is stored.
    connect(FdtpDateEdit, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (FEditRow >= 0 && FdtpDateEdit->isVisible())
            FsgrdDaylightSavingTimes->item(FEditRow, 0)->setText(QString::number(date.year()));
    });
    connect(FdtpDateEdit, &QDateEdit::editingFinished, this, &TFrameClockPage::StoreDateEditor);
    // activated fires only on a user's pick, so setting the index when the editor opens stores
    // nothing.
    connect(FcmbTimeEdit, &QComboBox::activated, this, [this] { StoreTimeEditor(); });
    // The filter catches focus leaving the hour list, which stores the hour the same way a pick
    // does.
    FcmbTimeEdit->installEventFilter(this);

    connect(FtbtnUpdateCurrentTime, &QToolButton::clicked, this, &TFrameClockPage::tbtnUpdateCurrentTimeClick);
    connect(FtbtnDownloadCurrentTime, &QToolButton::clicked, this, &TFrameClockPage::tbtnDownloadCurrentTimeClick);
    connect(FtbtnUpdateTimeTable, &QToolButton::clicked, this, &TFrameClockPage::tbtnUpdateTimeTableClick);
    connect(FtbtnDownloadTimetable, &QToolButton::clicked, this, &TFrameClockPage::tbtnDownloadTimetableClick);
    connect(FtbtnTimeTableDefaults, &QToolButton::clicked, this, &TFrameClockPage::tbtnTimeTableDefaultsClick);
}

bool TFrameClockPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FpnlDaySavingsContainer && event->type() == QEvent::Resize) {
        HideEditors();
        ApplyColumnWidths();
    } else if (watched == FcmbTimeEdit && event->type() == QEvent::FocusOut) {
        // Opening its own list is not leaving the hour list.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            StoreTimeEditor();
    }
    // Events are always passed on; the filter only reacts to them.
    return TFramePageSimple::eventFilter(watched, event);
}

// Each call overwrites PanelTime, so a time read from the panel earlier and not sent is replaced
// by the computer's time.
void TFrameClockPage::ComputeVisibility()
{
    // Every visit starts from the computer's clock, as the panel's wall clock.
    if (TZRPanel *panel = linkedPanel()) {
        const QDateTime now = QDateTime::currentDateTime();
        // Milliseconds are dropped, and the local reading is tagged UTC as it stands, with no zone
        // conversion, just as FormToData tags it.
        panel->PanelTime = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()),
                                     Qt::UTC);
    }
}

void TFrameClockPage::CaricaLingua()
{
    SetTitle(CaricaStringa("Panel Clock").toUpper());
    FpcTabPages->setTabText(0, CaricaStringa("Panel Date and Time"));
    FpcTabPages->setTabText(1, CaricaStringa("Daylight savings times"));
    FgbCurrentDateTime->setTitle(CaricaStringa("Date and Time"));
    findChild<QLabel *>(QStringLiteral("lblCurrentDate"))->setText(CaricaStringa("Current Date"));
    findChild<QLabel *>(QStringLiteral("lblCurrentTime"))->setText(CaricaStringa("Current Time"));
    FgbDaylightSavingTime->setTitle(CaricaStringa("Daylight savings times"));
    FchkUsaOraLegale->setText(CaricaStringa("Enabled"));
    FgbDayLightSavingsTime->setTitle(CaricaStringa("Daylight savings times table"));
    FsgrdDaylightSavingTimes->setHorizontalHeaderLabels(
        {CaricaStringa("Year"), CaricaStringa("Solar Time Day"), CaricaStringa("Solar Time Hour"),
         CaricaStringa("Daylight Saving Time Day"), CaricaStringa("Daylight Saving Time Hour")});
    // The hour list is refilled on each language load so its texts follow the locale; each item
    // carries its hour as data, which StoreTimeEditor reads.
    FcmbTimeEdit->clear();
    for (int hour = 0; hour < 24; ++hour)
        FcmbTimeEdit->addItem(HourText(hour), hour);
    FtbtnTimeTableDefaults->setToolTip(
        Hint(CaricaStringa("Reset time table data to default"), CaricaStringa("Reset time table data to default values")));
    UpdateToolbar();
}

void TFrameClockPage::UpdateToolbar()
{
    const bool running = PollerRunning();
    const QString notNow = CaricaStringa("Operation not possible during Real Time");
    struct SButtonHint
    {
        QToolButton *button;
        QString title;
        QString description;
    };
    const SButtonHint hints[] = {
        {FtbtnUpdateCurrentTime, CaricaStringa("Read panel Date and Time"), CaricaStringa("Reads the panel date and time")},
        {FtbtnDownloadCurrentTime, CaricaStringa("Send Date and Time to panel"),
         CaricaStringa("Sends the date and time to the panel")},
        {FtbtnUpdateTimeTable, CaricaStringa("Read time table from panel"),
         CaricaStringa("Reads the  solar/daylight time table from the panel")},
        {FtbtnDownloadTimetable, CaricaStringa("Send time table to panel"),
         CaricaStringa("Sends the solar/daylight time table to the panel")},
    };
    // While the poller runs, all four transfer buttons are disabled and their hints say why; the
    // defaults button is not touched here.
    for (const SButtonHint &h : hints) {
        h.button->setEnabled(!running);
        h.button->setToolTip(running ? Hint(h.title, notNow, img16::kHintNotInRealTime) : Hint(h.title, h.description));
    }
}

// Keeps a date cell's stored value and its text together; the hour cells use SetHourCell the same
// way.
void TFrameClockPage::SetDateCell(int row, int column, const QDate &date)
{
    QTableWidgetItem *item = FsgrdDaylightSavingTimes->item(row, column);
    item->setData(kDateRole, date);
    item->setText(ShortDate(date));
}

void TFrameClockPage::SetHourCell(int row, int column, int hour)
{
    QTableWidgetItem *item = FsgrdDaylightSavingTimes->item(row, column);
    item->setData(kHourRole, hour);
    item->setText(HourText(hour));
}

void TFrameClockPage::DataToForm()
{
    const TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    FCurrentDate->setDate(panel->PanelTime.date());
    FcurrentTime->setTime(panel->PanelTime.time());
    ApplyColumnWidths();
    FchkUsaOraLegale->setChecked(panel->DaylightSavingTimeTableValid);
    FgbDayLightSavingsTime->setVisible(panel->DaylightSavingTimeTableValid);
    // Each row is cleared first and then filled from the panel's table; the year shown is the year
    // of the first change.
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            QTableWidgetItem *item = FsgrdDaylightSavingTimes->item(row, column);
            item->setText(QString());
            item->setData(kDateRole, QVariant());
            item->setData(kHourRole, QVariant());
        }
        // DaylightSavingTimeTable is indexed for each of the kRows grid rows, so it must hold at
        // least that many entries.
        const SDstEntry &entry = panel->DaylightSavingTimeTable[size_t(row)];
        FsgrdDaylightSavingTimes->item(row, 0)->setText(QString::number(entry.Summer.date().year()));
        SetDateCell(row, 1, entry.Summer.date());
        // Only the hour of each change is shown; minutes are dropped here and FormToData writes
        // them back as 0.
        SetHourCell(row, 2, entry.Summer.time().hour());
        SetDateCell(row, 3, entry.Winter.date());
        SetHourCell(row, 4, entry.Winter.time().hour());
    }
    UpdateToolbar();
    FsgrdDaylightSavingTimes->viewport()->update();
    // In real time the page only shows; it stays so until it is made again.
    if (PollerRunning())
        FRealTimeLocked = true;
    // The groups are disabled after UpdateToolbar has run, so the buttons inside them end up
    // unusable whatever it set.
    if (FRealTimeLocked)
        for (QGroupBox *group : {FgbCurrentDateTime, FgbDayLightSavingsTime, FgbDaylightSavingTime})
            group->setEnabled(false);
}

void TFrameClockPage::FormToData()
{
    TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    panel->PanelTime = QDateTime(FCurrentDate->date(), FcurrentTime->time(), Qt::UTC);
    panel->DaylightSavingTimeTableValid = FchkUsaOraLegale->isChecked();
    // With the table off, the grid is not read and the panel's entries keep their last values.
    if (!FchkUsaOraLegale->isChecked())
        return;
    const QDate today = QDate::currentDate();
    for (int row = 0; row < kRows; ++row) {
        SDstEntry &entry = panel->DaylightSavingTimeTable[size_t(row)];
        const auto change = [&](int dateColumn) {
            // An empty date cell is stored as today and an empty hour cell as hour 0, so a row
            // with no data becomes today at 00:00 for both changes.
            QDate date = FsgrdDaylightSavingTimes->item(row, dateColumn)->data(kDateRole).toDate();
            if (!date.isValid())
                date = today;
            const QVariant hour = FsgrdDaylightSavingTimes->item(row, dateColumn + 1)->data(kHourRole);
            return QDateTime(date, QTime(hour.isValid() ? hour.toInt() : 0, 0), Qt::UTC);
        };
        entry.Summer = change(1);
        entry.Winter = change(3);
    }
}

void TFrameClockPage::ApplyColumnWidths()
{
    QTableWidget *grid = FsgrdDaylightSavingTimes;
    grid->setColumnWidth(0, kYearColumnWidth);
    // The four data columns share what the viewport leaves after the year column and 5 more
    // pixels, never below 0; for example, a 605-pixel viewport and a year column of 60 give (605 -
    // 65) / 4 = 135 each.
    const int each = qMax(0, (grid->viewport()->width() - (kYearColumnWidth + 5)) / 4);
    for (int column = 1; column < kColumns; ++column)
        grid->setColumnWidth(column, each);
}

void TFrameClockPage::HideEditors()
{
    // Each store call checks that its own editor is visible and matches the column, so only the
    // open one writes; both indices are reset even when neither was open.
    StoreDateEditor();
    StoreTimeEditor();
    FEditRow = -1;
    FEditColumn = -1;
}

void TFrameClockPage::StoreDateEditor()
{
    if (!FdtpDateEdit->isVisible() || FEditRow < 0 || !IsDateColumn(FEditColumn))
        return;
    const int row = FEditRow;
    const QDate date = FdtpDateEdit->date();
    // FEditRow is cleared before hide(), so any editingFinished raised as focus leaves the hidden
    // editor finds no open edit and returns.
    FEditRow = -1;
    FdtpDateEdit->hide();
    SetDateCell(row, FEditColumn, date);
    // The panel keeps one year for both changes of a row: the other change follows the year.
    const int other = FEditColumn == 1 ? 3 : 1;
    const QDate otherDate = FsgrdDaylightSavingTimes->item(row, other)->data(kDateRole).toDate();
    // Example: setting column 1 to 30 March 2025 while column 3 holds 26 October 2024 moves column
    // 3 to 26 October 2025, and the year cell then shows 2025.
    if (otherDate.isValid() && otherDate.year() != date.year())
        SetDateCell(row, other, InYear(otherDate, date.year()));
    FsgrdDaylightSavingTimes->item(row, 0)->setText(QString::number(date.year()));
}

void TFrameClockPage::StoreTimeEditor()
{
    if (!FcmbTimeEdit->isVisible() || FEditRow < 0 || !IsHourColumn(FEditColumn))
        return;
    const int row = FEditRow;
    // Cleared before hide(), so a FocusOut raised by hiding the list does not store a second time.
    FEditRow = -1;
    FcmbTimeEdit->hide();
    // An index of -1 (no hour matched when the list opened and none was picked) leaves the cell as
    // it was.
    if (FcmbTimeEdit->currentIndex() >= 0)
        SetHourCell(row, FEditColumn, FcmbTimeEdit->currentData().toInt());
}

void TFrameClockPage::CellClicked(int row, int column)
{
    // Clicking any cell first stores and closes the open editor, so clicking elsewhere commits the
    // edit.
    HideEditors();
    if (column == 0 || (!IsDateColumn(column) && !IsHourColumn(column)))
        return;
    QTableWidgetItem *item = FsgrdDaylightSavingTimes->item(row, column);
    const QRect cell = FsgrdDaylightSavingTimes->visualItemRect(item);
    FEditRow = row;
    FEditColumn = column;
    if (IsDateColumn(column)) {
        const QDate date = item->data(kDateRole).toDate();
        // The date editor is one pixel wider and taller than the cell so it covers the grid lines;
        // the hour list is shifted one pixel inward instead.
        FdtpDateEdit->setGeometry(cell.x(), cell.y(), cell.width() + 1, cell.height() + 1);
        FdtpDateEdit->setDate(date.isValid() ? date : QDate::currentDate());
        FdtpDateEdit->show();
        FdtpDateEdit->setFocus();
    } else {
        FcmbTimeEdit->setGeometry(cell.x() + 1, cell.y() + 1, cell.width(), cell.height() + 1);
        // findData gives -1 for an empty hour cell, so the list opens with nothing selected.
        FcmbTimeEdit->setCurrentIndex(FcmbTimeEdit->findData(item->data(kHourRole)));
        FcmbTimeEdit->show();
        FcmbTimeEdit->setFocus();
    }
}

void TFrameClockPage::Transfer(ETransfer what)
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Installation();
    // Nothing happens while the workspace is busy, when the panel or frame is missing, or while
    // the poller holds the link.
    if (WorkspaceBusy() || !panel || !frame || PollerRunning())
        return;
    const TBusyGuard busy;
    const bool table = what == ETransfer::ReadTable || what == ETransfer::SendTable;
    const bool send = what == ETransfer::SendClock || what == ETransfer::SendTable;
    // What an in-place editor holds belongs to the table before anything is stored or read.
    HideEditors();
    const QString verifying = CaricaStringa("Verifying Connected Panel") + QStringLiteral("...");
    const QString operation = send ? CaricaStringa("Writing To Panel") : CaricaStringa("Reading From Panel");
    const QString item = table ? CaricaStringa("Daylight savings times table") : CaricaStringa("Current Date and Time");
    const QString storing = CaricaStringa("Storing Data");
    // Looked up by the ETransfer value when an exception is reported, so the entries must follow
    // the order of ETransfer's values.
    static const char *const kPlaces[] = {"TFrameClockPage.tbtnUpdateCurrentTimeClick",
                                          "TFrameClockPage.tbtnDownloadCurrentTimeClick",
                                          "TFrameClockPage.tbtnUpdateTimeTableClick",
                                          "TFrameClockPage.tbtnDownloadTimetableClick"};
    TZRMessageManager *mm = panel->MessageMngr();
    try {
        // Sending the table takes one more progress step, for storing. SendTable resets to 3 and
        // moves 1 step here; the other transfers reset to 2 and move 0, then the worker adds one
        // step for verifying and one for the operation.
        frame->ResetPb(what == ETransfer::SendTable ? 3 : 2);
        frame->ShowPb();
        frame->IncrementPb(what == ETransfer::SendTable ? 1 : 0, send ? storing : QString(), QString());
        // Runs before the worker so the panel fields hold the edited values that a send writes.
        FormToData();
        frame->RunOnLinkWorker([&] {
            EmmErrorCode code = mmeNONE;
            // Progress from inside the worker goes through PostIncrementPb rather than
            // IncrementPb.
            frame->PostIncrementPb(1, verifying);
            // A failed check has already shown its own box, so the worker just stops.
            if (!VerifyConnectedPanel(mm, panel, code))
                return;
            frame->PostIncrementPb(1, operation, item);
            bool done = false;
            switch (what) {
            case ETransfer::ReadClock: done = mm->ReadDataOraCentrale(code, true); break;
            case ETransfer::SendClock: done = mm->WriteDataOraCentrale(code, true, true, true); break;
            case ETransfer::ReadTable: done = mm->ReadTabellaOraLegale(code, true); break;
            case ETransfer::SendTable: done = mm->WriteTabellaOraLegale(code, true, false, true); break;
            }
            // A failed transfer shows an error box for every code, unlike ShowPanelCheckError,
            // which shows an aborted exchange only as information.
            if (!done)
                mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
        });
    } catch (const std::exception &error) {
        // The exception is reported under the name of the button handler that started the
        // transfer; the page is still reloaded and the bar hidden below.
        ShowExceptionReport(error, QString::fromLatin1(kPlaces[static_cast<int>(what)]), false);
    }
    frame->IncrementPb(0, CaricaStringa("Updating Data"), QString());
    // The controls are reloaded from the panel fields whatever the outcome, including after an
    // exception.
    DataToForm();
    frame->HidePb();
}

void TFrameClockPage::tbtnUpdateCurrentTimeClick()
{
    Transfer(ETransfer::ReadClock);
}

void TFrameClockPage::tbtnDownloadCurrentTimeClick()
{
    Transfer(ETransfer::SendClock);
}

void TFrameClockPage::tbtnUpdateTimeTableClick()
{
    Transfer(ETransfer::ReadTable);
}

void TFrameClockPage::tbtnDownloadTimetableClick()
{
    Transfer(ETransfer::SendTable);
}

void TFrameClockPage::tbtnTimeTableDefaultsClick()
{
    TZRPanel *panel = linkedPanel();
    // Unlike the transfers, the reset is not refused while the poller runs.
    if (WorkspaceBusy() || !panel)
        return;
    const TBusyGuard busy;
    // The table as edited so far is kept when the user says No.
    HideEditors();
    FormToData();
    const int answer = halvec::TranslatedMessageDlg(
        halvec::mtConfirmation, CaricaStringa("Reset table to factory defaults"),
        CaricaStringa("This operation will reset the daylight saving time data to the default values.") +
            QStringLiteral("\r\n") + CaricaStringa("Do you want to continue?"),
        halvec::TMsgDlgButtons(halvec::mbYes | halvec::mbNo), halvec::mbNo, linkedLang());
    if (answer == halvec::mrYes)
        panel->ResetDaylightSavingTimeTable(0);
    // Either answer ends with a reload, so the grid shows the reset table or the table as stored
    // just above.
    DataToForm();
}

} // namespace zrc
