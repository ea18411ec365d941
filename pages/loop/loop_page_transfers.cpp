// The loop page's exchanges with the panel and its CSV print.

#include "pages/loop/loop_page.h"

#include "pages/loop/loop_views.h"
#include "pages/page_link.h"

#include "ui/app_text.h"
#include "ui/csv_writer.h"
#include "ui/exception_report.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "ui/transfer_worker.h"

#include "family/exchange/panel_transfers.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/model/installation.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTableView>

#include <exception>

namespace zrc {

// Both transfers below run their link work through this wrapper. Their jobs capture locals by
// reference, and the callers refresh the form and hide the bar right after it, so they count on
// the job having finished when this returns.
void TFrameLoopPage::RunOnLinkWorker(const std::function<void()> &job)
{
    // The window keeps painting and showing the bar and the questions the worker asks; the
    // user's input waits until the link work is over.
    RunTransferOnWorker(job);
}

// Called from the worker's job. The update is queued to the thread that owns the page, so the
// host's progress bar is only touched there. A step of 0 changes the captions without advancing
// the bar.
void TFrameLoopPage::PostPb(int step, const QString &bold, const QString &normal)
{
    // A guarded pointer, so a queued update that runs after the host is gone does nothing.
    QPointer<TWorkspaceHost> frame = Installation();
    QMetaObject::invokeMethod(
        this,
        [frame, step, bold, normal] {
            if (frame)
                frame->IncrementPb(step, bold, normal);
        },
        Qt::QueuedConnection);
}

// Reads this loop's devices from the linked panel into the model, then the loop's dirty levels,
// and then rebuilds the form. Slots are 0-based and panel addresses 1-based, so selected slots 0
// and 4 read addresses 1 and 5.
void TFrameLoopPage::ReadFromPanel(bool selectionOnly)
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Installation();
    // Returns without a word when there is no linked panel, loop or host, while the workspace is
    // busy, or while the poller runs.
    if (WorkspaceBusy() || !panel || !Flloop || !frame || PollerRunning())
        return;
    const TBusyGuard busy;
    std::vector<int> addresses;
    // In the list view, with every row selected, a selection read becomes a full read of addresses
    // 1 to MAX_DEVICES_NUM. That also reaches addresses that have no row yet.
    const bool everyRow = !FGridShown && FListModel->rowCount() > 0 && FselCount == FListModel->rowCount();
    if (selectionOnly && !everyRow) {
        for (int slot : SelectedSlots())
            addresses.push_back(slot + 1);
        // An empty selection ends here, before the bar is shown or the form touched.
        if (addresses.empty())
            return;
    } else {
        for (int a = 1; a <= Flloop->MAX_DEVICES_NUM(); ++a)
            addresses.push_back(a);
    }
    TZRMessageManager *mm = panel->MessageMngr();
    const auto loopIdx = static_cast<uint8_t>(Flloop->Idx());
    const auto relative = static_cast<uint8_t>(FphiLoopRelIdx);
    const QString loopText = CaricaStringa("Loop") + QLatin1Char(' ') + QString::number(FphiLoopIdx) + QLatin1Char(' ');
    const QString deviceText = CaricaStringa("Device") + QStringLiteral(" #");
    const QString dirtText = CaricaStringa("Dirty level");
    const QString verifying = CaricaStringa("Verifying Connected Panel") + QStringLiteral("...");
    const QString reading = CaricaStringa("Reading From Panel");
    try {
        // Pending edits go into the model before the read, and the selection is cleared.
        // processEvents lets the view repaint before the work begins.
        FormToData();
        ResetSelection();
        QCoreApplication::processEvents();
        // One step for the panel check plus one per address.
        frame->ResetPb(static_cast<int>(addresses.size()) + 1);
        frame->ShowPb();
        RunOnLinkWorker([&] {
            EmmErrorCode code = mmeNONE;
            PostPb(1, verifying, QString());
            // A failed check ends the job with no dialog from this page.
            if (!VerifyConnectedPanel(mm, panel, code))
                return;
            PostPb(0, reading, QString());
            std::vector<std::function<TPutBack()>> devices;
            for (const int address : addresses)
                devices.push_back(KeepDevice(*panel, loopIdx, address));
            // A keeper is taken for every address before any read, and all of them are joined into
            // one. ReadShownInStep receives it next to the read step itself.
            const std::function<TPutBack()> keepDevices = KeepAll(std::move(devices));
            const bool read = ReadShownInStep(*mm, code, [&](EmmErrorCode &c) {
                for (size_t i = 0; i < addresses.size(); ++i) {
                    const int address = addresses[i];
                    PostPb(1, QString(), loopText + deviceText + QString::number(address));
                    // The last argument is true only for the final address: with addresses 3, 7
                    // and 9 it goes false, false, true. The first failed read returns false and
                    // skips the rest.
                    if (!mm->ReadDispositivoLoop(loopIdx, static_cast<uint8_t>(address), relative, c,
                                                 i + 1 == addresses.size()))
                        return false;
                }
                return true;
            }, keepDevices);
            // A failed device read shows one error dialog and skips the dirt read.
            if (!read) {
                mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
                return;
            }
            PostPb(1, QString(), loopText + dirtText);
            // The dirty levels are read for the whole loop in one call. A failure here only shows
            // its dialog, and the form is still refreshed.
            if (!mm->ReadRtLogicalLoopStatus(loopIdx, halvec::EzrRtLoopStsParam_Type::rtlscDIRTY_LEVEL, code, true))
                mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
        });
    } catch (const std::exception &error) {
        // Any exception from the try block is reported under this name, and the steps after the
        // catch still run.
        ShowExceptionReport(error, QStringLiteral("TFrameLoopPage.tbtn5UploadClick"), false);
    }
    // The devices read before a failure and shown in step stay in the model and show; those
    // read on trust are put back.
    DataToForm();
    // These lines run after success, failure and exception alike, so the tree text is refreshed
    // and the bar hidden in each case.
    frame->AggiornaTestoLoopSuAlbero();
    frame->HidePb();
}

// Writes this loop's devices from the model to the linked panel, one address at a time. Unlike the
// read, an empty selection asks the user to pick items or use Send All.
void TFrameLoopPage::SendToPanel(bool all)
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Installation();
    if (WorkspaceBusy() || !panel || !Flloop || !frame || PollerRunning())
        return;
    const TBusyGuard busy;
    std::vector<int> addresses;
    const bool everyRow = !FGridShown && FListModel->rowCount() > 0 && FselCount == FListModel->rowCount();
    // A full send covers addresses 1 to MAX_DEVICES_NUM, whether they have rows or not. So does a
    // selection that holds every row of the list view.
    if (all || everyRow) {
        for (int a = 1; a <= Flloop->MAX_DEVICES_NUM(); ++a)
            addresses.push_back(a);
    } else {
        for (int slot : SelectedSlots())
            addresses.push_back(slot + 1);
    }
    frame->ResetPb(static_cast<int>(addresses.size()) + 1);
    frame->ShowPb();
    if (addresses.empty()) {
        halvec::TranslatedMessageDlg(halvec::mtInformation, CaricaStringa("Information"),
                                     CaricaStringa("Select Item(s) to send to the panel or select") + QLatin1Char(' ') +
                                         CaricaStringa("Send All") + QLatin1Char(' ') +
                                         CaricaStringa("from the dropdown menu"),
                                     halvec::mbOK, halvec::mbOK, linkedLang());
        frame->HidePb();
        return;
    }
    TZRMessageManager *mm = panel->MessageMngr();
    const auto loopIdx = static_cast<uint8_t>(Flloop->Idx());
    const auto relative = static_cast<uint8_t>(FphiLoopRelIdx);
    const QString deviceText = CaricaStringa("Device") + QStringLiteral(" #");
    const QString verifying = CaricaStringa("Verifying Connected Panel") + QStringLiteral("...");
    const QString writing = CaricaStringa("Writing To Panel");
    try {
        frame->IncrementPb(0, CaricaStringa("Storing Data"));
        FormToData();
        ResetSelection();
        QCoreApplication::processEvents();
        RunOnLinkWorker([&] {
            EmmErrorCode code = mmeNONE;
            PostPb(1, verifying, QString());
            if (!VerifyConnectedPanel(mm, panel, code))
                return;
            PostPb(0, writing, QString());
            for (size_t i = 0; i < addresses.size(); ++i) {
                const int address = addresses[i];
                // last goes into two of the arguments. With addresses 4 and 9, the write of 4
                // passes false and the write of 9 passes true.
                const bool last = i + 1 == addresses.size();
                PostPb(1, QString(), deviceText + QString::number(address));
                if (!mm->WriteDispositivoLoop(loopIdx, static_cast<uint8_t>(address), relative, code, last, false,
                                              last)) {
                    // The first failed write shows its error and stops. Later addresses are not
                    // written, and earlier writes are not undone here.
                    mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
                    return;
                }
            }
        });
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameLoopPage.tbtn6DownloadClick"), false);
    }
    frame->HidePb();
}

// Asks for a .csv file in a non-native save dialog and prints to it. PrintToCsvFile reports its
// own failures, so only success shows a message here.
void TFrameLoopPage::tbtn9PrintClick()
{
    if (WorkspaceBusy())
        return;
    const TBusyGuard busy;
    QFileDialog dialog(window(), CaricaStringa("Print Loop Configuration to a file"));
    dialog.setObjectName(QStringLiteral("sdLogFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(CaricaStringa("Comma Separated Value (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString fileName = dialog.selectedFiles().constFirst();
        if (PrintToCsvFile(fileName))
            halvec::TranslatedMessageDlg(halvec::mtInformation, CaricaStringa("Information"),
                                         CaricaStringa("Successfully exported to file") + QStringLiteral("\r\n") +
                                             fileName,
                                         halvec::mbOK, halvec::mbOK, linkedLang());
    }
    // This also runs on cancel, and hides the bar that PrintToCsvFile shows.
    if (TWorkspaceHost *frame = Installation())
        frame->HidePb();
}

// Writes a CSV with three lines naming the installation, panel and loop, a blank line, a caption
// line, and one line per list row in its shown order. On any failure it shows a message and
// returns false.
bool TFrameLoopPage::PrintToCsvFile(const QString &fileName)
{
    TWorkspaceHost *frame = Installation();
    try {
        // The suffix check ignores case: loop.CSV passes, while loop.txt throws and takes the Fail
        // path.
        if (QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
            throw halvec::EProgramError(QStringLiteral("Unknown file extension."));
        if (frame) {
            frame->ResetPb(2);
            frame->ShowPb();
            frame->IncrementPb(1, CaricaStringa("Printing Loop Configuration to file"));
        }
        const QChar separator = CsvListSeparator();
        const TZRPanel *panel = linkedPanel();
        QList<QStringList> lines;
        lines << QStringList{CaricaStringa("Installation") + QLatin1Char(':'),
                             linkedInstallation() ? linkedInstallation()->name() : QString()};
        lines << QStringList{CaricaStringa("Panel") + QLatin1Char(':'), panel ? panel->name() : QString(),
                             panel ? halvec::PanelNetTypeToText(static_cast<int>(panel->PanelNetType())) : QString()};
        lines << QStringList{CaricaStringa("Loop") + QLatin1Char(':'), QString::number(FphiLoopIdx)};
        lines << QStringList{};
        // Every caption and cell is followed by the separator, as the print has always been.
        QStringList header;
        // Column 0 is skipped because BuildLoopRows puts the address in both column 0 and column
        // 1, so it is printed once. Columns 3 and 7 get fixed captions.
        for (int c = 1; c < SLoopRow::kColumns; ++c) {
            if (c == 3)
                header << CaricaStringa("Type");
            else if (c == 7)
                header << CaricaStringa("Base");
            else
                header << FListModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        }
        header << QString();
        lines << header;
        for (const SLoopRow &row : FListModel->Rows()) {
            QStringList cells;
            for (int c = 1; c < SLoopRow::kColumns; ++c)
                cells << (c == 7 ? BaseWord(row.cells[7].toInt()) : row.cells[static_cast<size_t>(c)]);
            cells << QString();
            lines << cells;
        }
        QString error;
        // A write failure becomes an exception so that it ends in the same catch path.
        if (!WriteCsvFile(fileName, lines, &error, separator))
            throw halvec::EProgramError(error);
        if (frame)
            frame->IncrementPb(1, QString(), CaricaStringa("Done"));
        return true;
    } catch (const std::exception &error) {
        if (frame)
            frame->IncrementPb(1, QString(), CaricaStringa("Fail"));
        ShowMessage(ExceptionClassName(error) + QStringLiteral("Panel Loop Configuration print failed, with message : ") +
                    ExceptionMessage(error));
        return false;
    }
}

} // namespace zrc
