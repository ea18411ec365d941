#include "pages/utilities/utility_common.h"

#include "ui/app_text.h"
#include "ui/halvec_frame.h"
#include "ui/workspace_host.h"

#include "platform/user_prompt.h"

#include <QFileDialog>

namespace zrc {

TWorkspaceHost *InstallationFrameOf(const THalvecFrame *frame)
{
    for (const THalvecFrame *f = frame; f; f = f->ParentFrame())
        if (auto *installation = qobject_cast<TWorkspaceHost *>(const_cast<THalvecFrame *>(f)))
            return installation;
    return nullptr;
}

namespace {

void Box(halvec::TMsgDlgType type, const QString &caption, const QString &text)
{
    halvec::TranslatedMessageDlg(type, caption, text, halvec::mbOK, halvec::mbOK, AppLanguage());
}

QString AskFileName(QWidget *parent, bool save, const QString &caption, const QStringList &filters,
                    const QString &defaultSuffix)
{
    QFileDialog dialog(parent, caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(defaultSuffix);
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

} // namespace zrc
