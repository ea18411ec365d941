/*
 * Carries out the zone page's commands: copying a zone to the application clipboard and pasting it
 * over the selected zones, reading and sending zones, exporting the layout to CSV, enabling or
 * disabling a zone or an assigned device, and opening device details or a live chart. Each
 * exchange with the panel runs in a lambda passed to RunTransferOnWorker, which captures the
 * page's locals by reference and records any failure in a STransferOutcome. The main thread then
 * reads that outcome and shows the matching dialog, so no dialog is opened from the worker.
 * Progress from the worker reaches the host's bar only through TWorkerProgress. Long commands
 * return early while the workspace is busy and hold a TBusyGuard until they end.
 */
#include "pages/loop/zones_page.h"

#include "pages/loop/device_window.h"
#include "pages/loop/zone_editor.h"

#include "ui/app_text.h"
#include "ui/csv_writer.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "ui/transfer_worker.h"
#include "pages/page_factory.h"
#include "pages/page_link.h"

#include "family/exchange/panel_transfers.h"
#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_input_channel.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"

#include "platform/language_mngr.h"
#include "platform/link/polling_thread.h"
#include "platform/model/input_channel.h"
#include "platform/model/loop_device_base.h"
#include "platform/model/zone.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QPointer>

#include <exception>

namespace zrc {

using halvec::E_RTSts_Type;
using halvec::TLoopDevice;
using halvec::TNamedIndexed;

namespace {

// Steps the installation's progress bar from the worker, on the main thread.
class TWorkerProgress
{
public:
    // Keeps the host as a QPointer, so a queued step that runs after the host is gone finds it
    // null and is dropped.
    explicit TWorkerProgress(TWorkspaceHost *frame) : FFrame(frame) {}
    // Callable from any thread: it only queues a call to IncrementPb on the application object's
    // thread, so the widget is touched only there.
    void Step(int val, const QString &bold, const QString &normal = QString()) const
    {
        // The lambda takes a copy of the guarded pointer, not this object, so it stays valid after
        // the TWorkerProgress on the caller's stack is gone.
        QPointer<TWorkspaceHost> frame = FFrame;
        // A queued connection runs the lambda later, from the event loop of the thread qApp lives
        // in, never inside the worker.
        QMetaObject::invokeMethod(
            qApp,
            [frame, val, bold, normal]() {
                if (frame)
                    frame->IncrementPb(val, bold, normal);
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<TWorkspaceHost> FFrame;
};

// What a transfer on the worker came to, for the main thread to report.
struct STransferOutcome
{
    // The worker writes only on failure, so an outcome still at Done means every step succeeded.
    // Delays and Transfer both lead to the generic error dialog; Refused carries the delay check
    // for the warning text.
    enum TStage { Done, PanelCheck, Delays, Refused, Transfer } stage = Done;
    EmmErrorCode code = mmeNONE;
    // Filled only for Refused, where advice_s is quoted to the user.
    SZoneDelayCheck delays;
};

// The indexes of all the panel's zones, for a read or a send of them all.
std::vector<int> EveryZone(const TZRPanel &panel)
{
    // Zero-based indexes 0 to ZONES_NUM() - 1; the panel's own zone numbers are these plus one. A
    // panel with no zones gives an empty list.
    std::vector<int> zones;
    for (int z = 0; z < panel.ZONES_NUM(); ++z)
        zones.push_back(z);
    return zones;
}

} // namespace

void TFrameZonePage::tbtn3CopyClick()
{
    TZRPanel *panel = linkedPanel();
    TZRCCore *core = TZRCCore::Instance();
    const std::vector<int> selected = SelectedZones();
    // Nothing happens without a panel, the core or a selection.
    if (!panel || !core || selected.empty())
        return;
    // The form's edits are stored into the model first, so the copy holds what the user sees.
    FormToData();
    // With several zones selected, only the first one is copied.
    const halvec::TZone *zone = panel->GetRawZone(selected.front());
    // A missing zone and a refused copy give the same message.
    if (!zone || !core->AppClipboard().CopyToClipboard(*zone, kClipboardTag))
        InformationBox(CaricaStringa("Copy Failed"));
    UpdateToolbar();
    lvZonesClick();
}

void TFrameZonePage::tbtn4PasteClick()
{
    TZRPanel *panel = linkedPanel();
    TZRCCore *core = TZRCCore::Instance();
    const std::vector<int> selected = SelectedZones();
    // Same preconditions as the copy.
    if (!panel || !core || selected.empty())
        return;
    FormToData();
    // The editor shows the zones as they were; it must not write them back over the paste.
    CloseZoneEditor();
    // The one clipboard content is pasted into every selected zone in turn.
    for (const int idx : selected) {
        halvec::TZone *zone = panel->GetRawZone(idx);
        if (!zone)
            continue;
        // A failed paste reports and moves on to the next zone, so several boxes can appear for
        // one click.
        if (!core->AppClipboard().PasteFromClipboard(*zone, kClipboardTag))
            InformationBox(CaricaStringa("Paste Failed"));
        // Whatever index the pasted content held, each zone gets back its own position.
        zone->SetIdx(idx);
    }
    // The list is rebuilt because pasted names and states change what it shows.
    AggiornaLista();
    lvZonesClick();
}

void TFrameZonePage::ReadZones(bool all)
{
    TZRPanel *panel = linkedPanel();
    // A second read or send cannot start while one is running.
    if (!panel || WorkspaceBusy())
        return;
    TBusyGuard busy;
    // A read of all the zones takes every index; otherwise only the selected ones, which may be
    // none.
    const std::vector<int> zones = all ? EveryZone(*panel) : SelectedZones();
    try {
        FormToData();
        ResetSelection();
        // Lets the reset selection and the form repaint before the transfer starts.
        QCoreApplication::processEvents();
        // Nothing to read exchanges nothing; the page is still refreshed.
        if (!zones.empty()) {
            if (FFrame) {
                // One step for the panel check plus one per zone: reading 3 zones gives 4 steps.
                FFrame->ResetPb(static_cast<int>(zones.size()) + 1);
                FFrame->ShowPb();
            }
            // Checked right after RunTransferOnWorker returns, and the lambda writes it through a
            // reference, so the call must not return before the lambda has finished.
            STransferOutcome outcome;
            TZRMessageManager *mm = panel->MessageMngr();
            const TWorkerProgress progress(FFrame);
            RunTransferOnWorker([&]() {
                progress.Step(1, CaricaStringa("Verifying Connected Panel") + QStringLiteral("..."));
                EmmErrorCode code = mmeNONE;
                // A panel that fails the connection and version check stops the read before any
                // zone is asked for.
                if (!mm->CheckPanelAndVersion(code)) {
                    outcome = {STransferOutcome::PanelCheck, code, {}};
                    return;
                }
                progress.Step(0, CaricaStringa("Reading From Panel"));
                std::vector<std::function<TPutBack()>> kept;
                for (const int zone : zones)
                    kept.push_back(KeepZone(*panel, zone + 1));
                const std::function<TPutBack()> keepZones = KeepAll(std::move(kept));
                // Each zone is read in order; the third argument of ReadZona is true only for the
                // last zone, and the first failing zone ends the loop with its code in c.
                const bool read = ReadShownInStep(*mm, code, [&](EmmErrorCode &c) {
                    for (size_t i = 0; i < zones.size(); ++i) {
                        const int n = zones[i] + 1;
                        progress.Step(1, QString(), CaricaStringa("Zone") + QStringLiteral(" #") + QString::number(n));
                        if (!mm->ReadZona(static_cast<uint16_t>(n), c, i + 1 == zones.size()))
                            return false;
                    }
                    return true;
                }, keepZones);
                if (!read)
                    outcome = {STransferOutcome::Transfer, code, {}};
            });
            // A failed panel check has its own dialog; any other failure uses the message
            // manager's error dialog.
            if (outcome.stage == STransferOutcome::PanelCheck)
                ShowPanelCheckError(mm, panel, outcome.code);
            else if (outcome.stage != STransferOutcome::Done)
                mm->ShowErrorMessageDialog(outcome.code, panel, halvec::mtError);
        }
    } catch (const std::exception &error) {
        // Any exception thrown by the steps above ends the read and is reported with this label.
        ShowExceptionReport(error, QStringLiteral("TFrameZonePage.tbtn5UploadClick"), true);
    }
    // Reached on success, failure and exception alike, so the bar is always hidden and the form
    // refreshed from the model.
    if (FFrame)
        FFrame->HidePb();
    DataToForm();
}

void TFrameZonePage::SendZones(bool all)
{
    TZRPanel *panel = linkedPanel();
    if (!panel || WorkspaceBusy())
        return;
    TBusyGuard busy;
    const std::vector<int> zones = all ? EveryZone(*panel) : SelectedZones();
    try {
        if (FFrame) {
            // Sized as in ReadZones: one step for the check and one per zone.
            FFrame->ResetPb(static_cast<int>(zones.size()) + 1);
            FFrame->ShowPb();
        }
        // With nothing to send, the user is told how to choose zones and no exchange takes place.
        if (zones.empty()) {
            InformationBox(CaricaStringa("Select Item(s) to send to the panel or select") + QLatin1Char(' ') +
                           CaricaStringa("Send All") + QLatin1Char(' ') + CaricaStringa("from the dropdown menu"));
        } else {
            if (FFrame)
                FFrame->IncrementPb(0, CaricaStringa("Storing Data"));
            FormToData();
            ResetSelection();
            QCoreApplication::processEvents();
            STransferOutcome outcome;
            TZRMessageManager *mm = panel->MessageMngr();
            const TWorkerProgress progress(FFrame);
            RunTransferOnWorker([&]() {
                progress.Step(1, CaricaStringa("Verifying Connected Panel") + QStringLiteral("..."));
                EmmErrorCode code = mmeNONE;
                if (!mm->CheckPanelAndVersion(code)) {
                    outcome = {STransferOutcome::PanelCheck, code, {}};
                    return;
                }
                int maxAlarmDelay = 0;
                int investigation = 0;
                int systemPrealarm = 0;
                // The panel's own alarm, investigation and pre-alarm delays are read before any
                // write, because the check below must use the values on the panel, not the ones in
                // this file.
                if (!mm->ReadGeneralOptionsDelays(code, maxAlarmDelay, investigation, systemPrealarm)) {
                    outcome = {STransferOutcome::Delays, code, {}};
                    return;
                }
                // Takes zero-based indexes, the same as zones holds.
                const SZoneDelayCheck check =
                    CheckZoneDelays(*panel, zones, maxAlarmDelay, investigation, systemPrealarm);
                // A refused send writes no zone and stores the check, so the warning can quote
                // advice_s.
                if (!check.allowed) {
                    outcome = {STransferOutcome::Refused, mmeNONE, check};
                    return;
                }
                progress.Step(0, CaricaStringa("Writing To Panel"));
                for (size_t i = 0; i < zones.size(); ++i) {
                    const int n = zones[i] + 1;
                    const bool last = i + 1 == zones.size();
                    progress.Step(1, QString(), CaricaStringa("Zone") + QStringLiteral(" #") + QString::number(n));
                    // The third and fifth arguments are true only for the last zone, the fourth is
                    // always false; the first failing zone stops the loop, so the zones before it
                    // stay written.
                    if (!mm->WriteZona(static_cast<uint16_t>(n), code, last, false, last)) {
                        outcome = {STransferOutcome::Transfer, code, {}};
                        return;
                    }
                }
            });
            // Delays and Transfer fall through to the default case and share the generic error
            // dialog.
            switch (outcome.stage) {
            case STransferOutcome::Done: break;
            case STransferOutcome::PanelCheck:
                ShowPanelCheckError(mm, panel, outcome.code);
                break;
            case STransferOutcome::Refused: {
                // The warning text lists both remedies, the second quoting the largest alarm delay
                // the current system delays allow.
                const QString crlf = QStringLiteral("\r\n");
                const QString text =
                    CaricaStringa("System delays are not aligned with the connected panel") + QLatin1Char('.') + crlf +
                    CaricaStringa("Impossible to perform the requested operation") + QLatin1Char('.') + crlf + crlf +
                    CaricaStringa("To solve the problem do one of the following:") + crlf + QStringLiteral("1. ") +
                    CaricaStringa("Send the general options page to panel") + crlf + QStringLiteral("2. ") +
                    CaricaStringa("Reduce the Delays to Alarm, in the zones to send, to the value") +
                    QLatin1Char(' ') + QString::number(outcome.delays.advice_s) + QLatin1Char('s');
                halvec::TranslatedMessageDlg(halvec::mtWarning, CaricaStringa("Warning") + QStringLiteral(" (EN54)"),
                                             text, halvec::mbOK, halvec::mbOK, AppLanguage());
                break;
            }
            default: mm->ShowErrorMessageDialog(outcome.code, panel, halvec::mtError); break;
            }
        }
    } catch (const std::exception &error) {
        // Exceptions from the steps above are reported with this label, then the bar is hidden
        // below.
        ShowExceptionReport(error, QStringLiteral("TFrameZonePage.tbtn6DownloadClick"), true);
    }
    if (FFrame)
        FFrame->HidePb();
}

void TFrameZonePage::tbtn9PrintClick()
{
    if (WorkspaceBusy())
        return;
    TBusyGuard busy;
    QFileDialog dialog(this, CaricaStringa("Print Zones Configuration to a file"));
    dialog.setObjectName(QStringLiteral("sdLogFile"));
    // Qt's own dialog is used in place of the system one, so the object name and filter set here
    // apply.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Comma Separated Value (*.csv)"));
    // A name typed without an extension gets .csv, which passes the extension check in
    // PrintToCsvFile.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Cancelling, or accepting with no file, exports nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    // The success box is shown only when the export returns true; failures have already been
    // reported inside.
    if (PrintToCsvFile(file))
        InformationBox(CaricaStringa("Successfully exported to file") + QStringLiteral("\r\n") + file);
}

bool TFrameZonePage::PrintToCsvFile(const QString &fileName)
{
    TZRPanel *panel = linkedPanel();
    if (!panel)
        return false;
    bool result = false;
    if (FFrame) {
        // Two steps: one when the export starts, one for Done or Fail.
        FFrame->ResetPb(2);
        FFrame->ShowPb();
        FFrame->IncrementPb(1, CaricaStringa("Printing Zone Configuration to file"));
    }
    try {
        // Any extension other than csv, in any letter case, is refused before a row is built.
        if (QFileInfo(fileName).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) != 0)
            throw halvec::EProgramError(QStringLiteral("Unknown file extension."));
        // One list per zone index, read below as objects[z] for every z below ZONES_NUM(), so it
        // must have at least that many entries.
        const std::vector<std::vector<TNamedIndexed *>> objects = ZoneObjects();
        QList<QStringList> rows;
        // Header block: installation name (empty when there is none), panel name and network type,
        // a blank row, then the summary's column titles.
        rows.append({CaricaStringa("Installation") + QLatin1Char(':'),
                     linkedInstallation() ? linkedInstallation()->name() : QString()});
        rows.append({CaricaStringa("Panel") + QLatin1Char(':'), panel->name(),
                     halvec::PanelNetTypeToText(panel->PanelNetType())});
        rows.append(QStringList());
        rows.append({CaricaStringa("Zones") + QLatin1Char(':')});
        rows.append({QStringLiteral("#"), CaricaStringa("Label"), CaricaStringa("Enabled"),
                     QStringLiteral("# ") + CaricaStringa("Assigned devices") + QLatin1Char('/') +
                         CaricaStringa("Assigned panel outputs")});
        // The enabled flags are copied in one pass under the model lock, so the summary and the
        // details below print the same state even if the poller changes it meanwhile.
        std::vector<bool> enabled(static_cast<size_t>(panel->ZONES_NUM()), false);
        {
            const std::lock_guard<std::mutex> lock(panel->ModelMutex());
            for (int z = 0; z < panel->ZONES_NUM(); ++z)
                enabled[static_cast<size_t>(z)] = panel->GetRawZone(z) && panel->GetRawZone(z)->enabled();
        }
        // One summary row per zone, numbered from 1; a zone with no objects shows None instead of
        // 0.
        for (int z = 0; z < panel->ZONES_NUM(); ++z) {
            const halvec::TZone *zone = panel->GetRawZone(z);
            const size_t count = objects[static_cast<size_t>(z)].size();
            rows.append({QString::number(z + 1), zone ? zone->name() : QString(),
                         enabled[static_cast<size_t>(z)] ? CaricaStringa("Yes") : CaricaStringa("No"),
                         count ? QString::number(count) : CaricaStringa("None")});
        }
        rows.append(QStringList());
        rows.append({CaricaStringa("Details") + QLatin1Char(':')});
        // Details list only zones that exist and have at least one object; each has a devices
        // part, then a panel outputs part, then a blank row.
        for (int z = 0; z < panel->ZONES_NUM(); ++z) {
            const auto &list = objects[static_cast<size_t>(z)];
            const halvec::TZone *zone = panel->GetRawZone(z);
            if (list.empty() || !zone)
                continue;
            rows.append({CaricaStringa("Zone") + QLatin1Char(' ') + QString::number(z + 1), zone->name(),
                         enabled[static_cast<size_t>(z)] ? CaricaStringa("Enabled") : CaricaStringa("Disabled")});
            rows.append({QString(), CaricaStringa("Assigned devices")});
            // Devices part: anything that is not a panel output and that DeviceOfObject traces
            // back to a loop device.
            for (const TNamedIndexed *object : list)
                if (!dynamic_cast<const TZRPanelOut *>(object) && DeviceOfObject(object))
                    rows.append({QString(), QString(), AssignedObjectText(object)});
            rows.append({QString(), CaricaStringa("Assigned panel outputs")});
            // Panel outputs part: only objects of the panel output type.
            for (const TNamedIndexed *object : list)
                if (dynamic_cast<const TZRPanelOut *>(object))
                    rows.append({QString(), QString(), AssignedObjectText(object)});
            rows.append(QStringList());
        }
        QString error;
        // A write failure is turned into an exception so it takes the same Fail path as the checks
        // above.
        if (!WriteCsvFile(fileName, rows, &error))
            throw halvec::EProgramError(error);
        if (FFrame)
            FFrame->IncrementPb(1, QString(), CaricaStringa("Done"));
        result = true;
    } catch (const std::exception &error) {
        if (FFrame)
            FFrame->IncrementPb(1, QString(), CaricaStringa("Fail"));
        ShowMessage(ExceptionClassName(error) + QLatin1Char(' ') + ExceptionMessage(error));
    }
    if (FFrame)
        FFrame->HidePb();
    return result;
}

void TFrameZonePage::mniEnableDisableZoneClick(int tag)
{
    TZRPanel *panel = linkedPanel();
    // Tag 1 enables and tag 2 disables; the command needs exactly one selected zone and the
    // real-time poller running, and any other tag does nothing.
    if (!panel || WorkspaceBusy() || !PollerRunning() || FselCount != 1 || (tag != 1 && tag != 2))
        return;
    halvec::IUserPrompt *prompt = halvec::UserPrompt();
    const std::vector<int> selected = SelectedZones();
    const halvec::TZone *zone = selected.empty() ? nullptr : panel->GetRawZone(selected.front());
    if (!prompt || !zone)
        return;
    TBusyGuard busy;
    try {
        halvec::TPasswordKeypadRequest request;
        request.Caption = (tag == 1 ? CaricaStringa("Enable Zone") : CaricaStringa("Disable Zone")) +
                          QStringLiteral(": ") + CaricaStringa("Enter L2 Password");
        request.EscapeLabel = CaricaStringa("Press ESC Key to abort");
        // The keypad asks for a five-character code in the given mask; its value is sent as
        // Latin-1 bytes.
        request.PasswordLength = 5;
        request.PasswordMask = QStringLiteral("00000");
        request.PasswordChar = QLatin1Char('*');
        // A cancelled keypad sends nothing and leaves the bar untouched.
        if (prompt->PasswordKeypad(request) == halvec::mrOk) {
            if (FFrame) {
                // Three steps: pause, command, resume.
                FFrame->ResetPb(3);
                FFrame->ShowPb();
                FFrame->IncrementPb(0, CaricaStringa("Pausing Real Time.."));
            }
            TZRMessageManager *mm = panel->MessageMngr();
            halvec::TPollingThread *poller = panel->RtPollerThread();
            const QByteArray code = request.PasswordValue.toLatin1();
            // The command names the zone by its ZoneId, not by its list index.
            const uint16_t zoneId = zone->ZoneId();
            const TWorkerProgress progress(FFrame);
            EmmErrorCode error = mmeNONE;
            bool sent = true;
            RunTransferOnWorker([&]() {
                // Real-time polling is paused before the command, so the poller's traffic and the
                // command do not share the link at once.
                if (!poller->SetCommand(halvec::tcPAUSE))
                    throw halvec::EProgramError(QStringLiteral("Unable to Pause real Time"));
                progress.Step(1, CaricaStringa("Issuing Command.."));
                // The result is kept, not thrown, so the poller is told to run again even when the
                // command failed.
                sent = mm->SendEnaDisabZoneCommand(tag == 1, code, zoneId, error, true);
                progress.Step(1, CaricaStringa("Resuming Real Time.."));
                poller->SetCommand(halvec::tcRUN);
                progress.Step(1, CaricaStringa("Done"));
            });
            if (!sent)
                mm->ShowErrorMessageDialog(error, panel, halvec::mtError);
        }
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameZonePage.mniEnableDisableZoneClick"), true);
    }
    if (FFrame)
        FFrame->HidePb();
}

const SAssignedEntry *TFrameZonePage::SelectedAssignedDevice() const
{
    // Only a single selected row counts; none or several give null.
    const QModelIndexList rows = FlvAssDevices->selectionModel()->selectedRows();
    if (rows.size() != 1)
        return nullptr;
    const auto &entries = FAssDevicesModel->Entries();
    const int row = rows.front().row();
    // A row outside the model's entries gives null.
    if (row < 0 || row >= static_cast<int>(entries.size()))
        return nullptr;
    const SAssignedEntry &entry = entries[static_cast<size_t>(row)];
    // Entries without an object or a device give null. The pointer refers into the model's vector
    // and is only good until the next SetEntries.
    return entry.object && entry.device ? &entry : nullptr;
}

namespace {

// The panel's channel number of an assigned entry for enabling or disabling it: 255 the whole
// device, 1..4 its inputs, 5..8 its outputs; 0 for a base output or a remote indicator, which
// that numbering does not reach (a number of an output would name another channel).
uint8_t PanelChannelOf(const SAssignedEntry &entry)
{
    // The entry that is the device itself stands for the whole device.
    if (entry.object == entry.device)
        return 255;
    if (dynamic_cast<const halvec::TInputChannel *>(entry.object))
        return static_cast<uint8_t>(entry.object->Idx() + 1);
    const auto *out = dynamic_cast<const TZROutChannel *>(entry.object);
    if (!out || out->OutputType() == halvec::EOutput_Type::otBASE ||
        out->OutputType() == halvec::EOutput_Type::otREMOTE_LED || out->Idx() < 0 || out->Idx() > 3)
        return 0;
    // Output index 0 gives channel 5, index 3 gives channel 8.
    return static_cast<uint8_t>(out->Idx() + 5);
}

} // namespace

void TFrameZonePage::pumAssignedDevicesListPopup()
{
    // The details need only the configuration; the chart and the commands need the live panel.
    const SAssignedEntry *entry = SelectedAssignedDevice();
    const bool running = PollerRunning();
    // An entry whose channel is 0, such as a base output or a remote indicator, never gets the
    // enable or disable items.
    const bool commandable = entry && running && PanelChannelOf(*entry) != 0;
    FDeviceDetails1->setEnabled(entry);
    FDeviceGraph1->setEnabled(entry && running);
    FDisableDevice1->setEnabled(commandable);
    FEnableDevice1->setEnabled(commandable);
}

void TFrameZonePage::OpenDeviceDetails()
{
    const SAssignedEntry *entry = SelectedAssignedDevice();
    // Details open only for a device of the ZR loop type; any other device does nothing.
    if (auto *device = entry ? dynamic_cast<TZRLoopDevice *>(entry->device) : nullptr)
        OpenDeviceDetailsModal(FFrame, device);
}

void TFrameZonePage::OpenDeviceGraph()
{
    const SAssignedEntry *entry = SelectedAssignedDevice();
    TZRPanel *panel = linkedPanel();
    if (!entry || !panel || !PollerRunning())
        return;
    // The chart is addressed by the device's loop and its index in that loop, so a device whose
    // parent is not a logic loop gets no chart.
    const auto *loop = dynamic_cast<const halvec::TLogicLoop *>(entry->device->Parent());
    if (!loop)
        return;
    OpenRtGraph(FFrame, panel->PanelNetType(), static_cast<uint8_t>(loop->Idx()),
                static_cast<uint8_t>(entry->device->Idx()));
}

void TFrameZonePage::EnableDisableDeviceClick(int tag)
{
    // Needs the host, since the command goes through it, and the poller running; tag 1 enables, 2
    // disables.
    if (WorkspaceBusy() || !FFrame || !PollerRunning() || (tag != 1 && tag != 2))
        return;
    const SAssignedEntry *entry = SelectedAssignedDevice();
    if (!entry)
        return;
    const auto *loop = dynamic_cast<const halvec::TLogicLoop *>(entry->device->Parent());
    if (!loop)
        return;
    const uint8_t channel = PanelChannelOf(*entry);
    // Channel 0 cannot be sent, so those entries do nothing here as well as in the menu.
    if (channel == 0)
        return;
    const uint8_t loopIdx = static_cast<uint8_t>(loop->Idx());
    // Unlike the chart, the command names the device by its address on the loop, not by its index.
    const uint8_t address = static_cast<uint8_t>(entry->device->addressOnLoop());
    const TBusyGuard busy;
    FFrame->EnableDisableLoopElement(tag == 1, loopIdx, address, channel);
}
} // namespace zrc
