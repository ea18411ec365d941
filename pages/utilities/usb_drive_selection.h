#pragma once

// The drive chooser of the thumb-drive tab: a list of the mounted USB thumb drives, a button
// that looks for them again, OK and Cancel. OK is possible only once a drive is chosen.

#include "pages/utilities/removable_drives.h"

#include <QDialog>

class QComboBox;
class QToolButton;

namespace halvec {
class TlanguageMngr;
}

namespace zrc {

class TFrmUsbDriveSelection : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmUsbDriveSelection(QWidget *parent = nullptr);

    void SetLinkedLang(const halvec::TlanguageMngr *lang) { linkedLang = lang; }
    // Throws EProgramError when no language manager is linked.
    void CaricaLingua();

    const QList<TRemovableDrive> &listaUsbDrives() const { return FlistaUsbDrives; }
    // The chosen drive's root; valid after OK.
    const QString &UsbDriveRoot() const { return FUsbDriveRoot; }

    QComboBox *cmbTargetUsbDrive() const { return FcmbTargetUsbDrive; }
    QToolButton *btnUpdateUsbDrives() const { return FbtnUpdateUsbDrives; }
    QToolButton *tbtnOk() const { return FtbtnOk; }
    QToolButton *tbtnCancel() const { return FtbtnCancel; }

    void btnUpdateUsbDrivesClick();

private:
    void cmbTargetUsbDriveChange(int index);
    void tbtnOkClick();

    const halvec::TlanguageMngr *linkedLang = nullptr;
    QList<TRemovableDrive> FlistaUsbDrives;
    QString FUsbDriveRoot;
    QComboBox *FcmbTargetUsbDrive;
    QToolButton *FbtnUpdateUsbDrives;
    QToolButton *FtbtnOk;
    QToolButton *FtbtnCancel;
};

} // namespace zrc
