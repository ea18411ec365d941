/*
 * Runs a dialog that lists removable drives in a combo box whose first item is a placeholder. Ok
 * stays disabled until a real drive is selected. When pressed, it stores that drive's root in
 * FUsbDriveRoot and accepts, while Cancel rejects. The list is filled at construction and again on
 * each refresh click.
 */
#include "pages/utilities/usb_drive_selection.h"

#include "ui/app_icons.h"
#include "ui/gui_shared.h"

#include "platform/language_mngr.h"
#include "platform/program_error.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrc {

TFrmUsbDriveSelection::TFrmUsbDriveSelection(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmUsbDriveSelection"));
    setWindowTitle(QStringLiteral("Select USB Drive"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout();
    FcmbTargetUsbDrive = new QComboBox(this);
    FcmbTargetUsbDrive->setObjectName(QStringLiteral("cmbTargetUsbDrive"));
    FcmbTargetUsbDrive->setMinimumWidth(260);
    FbtnUpdateUsbDrives = new QToolButton(this);
    FbtnUpdateUsbDrives->setObjectName(QStringLiteral("btnUpdateUsbDrives"));
    FbtnUpdateUsbDrives->setIcon(TguiShared::Instance().img16x16.Icon(11));
    row->addWidget(FcmbTargetUsbDrive, 1);
    row->addWidget(FbtnUpdateUsbDrives);
    layout->addLayout(row);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbSubmit"));
    bar->setIconSize(QSize(32, 32));
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    FtbtnOk = new QToolButton(bar);
    FtbtnOk->setObjectName(QStringLiteral("tbtnOk"));
    FtbtnOk->setIcon(TguiShared::Instance().img32x32.Icon(0));
    FtbtnCancel = new QToolButton(bar);
    FtbtnCancel->setObjectName(QStringLiteral("tbtnCancel"));
    FtbtnCancel->setIcon(TguiShared::Instance().img32x32.Icon(1));
    bar->addWidget(FtbtnOk);
    bar->addWidget(FtbtnCancel);
    layout->addWidget(bar);
    setFixedSize(sizeHint());

    connect(FbtnUpdateUsbDrives, &QToolButton::clicked, this, &TFrmUsbDriveSelection::btnUpdateUsbDrivesClick);
    connect(FcmbTargetUsbDrive, &QComboBox::currentIndexChanged, this,
            &TFrmUsbDriveSelection::cmbTargetUsbDriveChange);
    connect(FtbtnOk, &QToolButton::clicked, this, &TFrmUsbDriveSelection::tbtnOkClick);
    connect(FtbtnCancel, &QToolButton::clicked, this, &QDialog::reject);
    // Fills the list at once. Ok starts disabled because the refill blocks the combo's signals and
    // disables Ok directly.
    btnUpdateUsbDrivesClick();
}

void TFrmUsbDriveSelection::CaricaLingua()
{
    // Throws EProgramError when no language manager is linked. Item 0 is retranslated because it
    // is the placeholder added on each refresh.
    if (!linkedLang)
        throw halvec::EProgramError(QStringLiteral("EXC: Language Manager is nil! (TFrmUsbDriveSelection)"));
    setWindowTitle(linkedLang->CaricaStringa("Select USB Drive"));
    if (FcmbTargetUsbDrive->count() > 0)
        FcmbTargetUsbDrive->setItemText(0, linkedLang->CaricaStringa("Select USB Drive"));
}

void TFrmUsbDriveSelection::btnUpdateUsbDrivesClick()
{
    // Blocks currentIndexChanged while the combo is cleared and refilled, so
    // cmbTargetUsbDriveChange does not run for these steps. That is why Ok is disabled by hand.
    const QSignalBlocker blocker(FcmbTargetUsbDrive);
    FtbtnOk->setEnabled(false);
    FlistaUsbDrives = GetRemovableDrivesList();
    FcmbTargetUsbDrive->clear();
    FcmbTargetUsbDrive->addItem(linkedLang ? linkedLang->CaricaStringa("Select USB Drive")
                                           : QStringLiteral("Select USB Drive"));
    for (const TRemovableDrive &drive : FlistaUsbDrives)
        FcmbTargetUsbDrive->addItem(drive.Text(), drive.Root);
    FcmbTargetUsbDrive->setCurrentIndex(0);
}

void TFrmUsbDriveSelection::cmbTargetUsbDriveChange(int index)
{
    // Index 0 is the placeholder and -1 means an empty combo; neither enables Ok.
    FtbtnOk->setEnabled(index > 0);
}

void TFrmUsbDriveSelection::tbtnOkClick()
{
    const int index = FcmbTargetUsbDrive->currentIndex();
    // Returns without accepting, which leaves the dialog open and FUsbDriveRoot unchanged.
    if (index <= 0)
        return;
    FUsbDriveRoot = FcmbTargetUsbDrive->itemData(index).toString();
    accept();
}

} // namespace zrc
