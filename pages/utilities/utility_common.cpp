/*
 * Holds helpers the utility frames share: the upward search for the hosting workspace frame,
 * translated OK-only message boxes, a non-native file dialog wrapped for open and save, and the
 * CSV export that ties these together. SaveGridAsCsv asks for a path first. It then marks the
 * workspace busy, drives the host's two-step progress bar and reports the outcome in a box or a
 * message.
 */
#include "pages/utilities/utility_common.h"

#include "ui/app_text.h"
#include "ui/csv_writer.h"
#include "ui/halvec_frame.h"
#include "ui/installation_services.h"
#include "ui/workspace_host.h"

#include "platform/user_prompt.h"

#include <QFileDialog>

namespace zrc {

TWorkspaceHost *InstallationFrameOf(const THalvecFrame *frame)
{
    // Starts at the frame itself and climbs the ParentFrame links; the const_cast is there because
    // qobject_cast yields a non-const pointer here.
    for (const THalvecFrame *f = frame; f; f = f->ParentFrame())
        if (auto *installation = qobject_cast<TWorkspaceHost *>(const_cast<THalvecFrame *>(f)))
            return installation;
    return nullptr;
}

namespace {

void Box(halvec::TMsgDlgType type, const QString &caption, const QString &text)
{
    // OK is both the only button and the default one, and the dialog's result is not used.
    halvec::TranslatedMessageDlg(type, caption, text, halvec::mbOK, halvec::mbOK, AppLanguage());
}

QString AskFileName(QWidget *parent, bool save, const QString &caption, const QStringList &filters,
                    const QString &defaultSuffix)
{
    QFileDialog dialog(parent, caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save dialog accepts a name that does not exist yet; an open dialog accepts only an
    // existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(defaultSuffix);
    // Cancel and an empty selection both give an empty string, which the callers shown treat as
    // nothing to do.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

void InformationBox(const QString &caption, const QString &text)
{
    Box(halvec::mtInformation, caption, text);
}

void WarningBox(const QString &caption, const QString &text)
{
    Box(halvec::mtWarning, caption, text);
}

void ErrorBox(const QString &caption, const QString &text)
{
    Box(halvec::mtError, caption, text);
}

QString AskOpenFileName(QWidget *parent, const QString &caption, const QStringList &filters,
                        const QString &defaultSuffix)
{
    return AskFileName(parent, false, caption, filters, defaultSuffix);
}

QString AskSaveFileName(QWidget *parent, const QString &caption, const QStringList &filters,
                        const QString &defaultSuffix)
{
    return AskFileName(parent, true, caption, filters, defaultSuffix);
}

void ReportExported(const QString &fileName)
{
    InformationBox(CaricaStringa("Information"), CaricaStringa("Successfully exported to file") +
                                                     QStringLiteral("\n") + fileName);
}

void SaveGridAsCsv(THalvecFrame *frame, const QString &caption, const QString &progressText,
                   const QString &doneText, const QString &failMessage,
                   const std::function<QList<QStringList>()> &rows)
{
    if (WorkspaceBusy())
        return;
    const QString path =
        AskSaveFileName(frame, caption, {CaricaStringa("Comma Separated Value (*.csv)")}, QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    TBusyGuard busy;
    TWorkspaceHost *host = InstallationFrameOf(frame);
    if (host) {
        // Two steps: one before the rows are built and written, one after, so the bar ends full
        // whether the write works or fails.
        host->ResetPb(2);
        host->ShowPb();
        host->IncrementPb(1, progressText);
    }
    QString error;
    // rows is built only here, after a file was chosen and the bar shows progressText.
    if (WriteCsvFile(path, rows(), &error)) {
        if (host)
            host->IncrementPb(1, doneText);
        ReportExported(path);
    } else {
        if (host)
            host->IncrementPb(1, QStringLiteral("Fail"));
        // No separator is added between the parts, so failMessage carries its own at its end, as
        // the wire database's does.
        ShowMessage(QStringLiteral("EProgramError") + failMessage + error);
    }
    if (host)
        host->HidePb();
}

} // namespace zrc
