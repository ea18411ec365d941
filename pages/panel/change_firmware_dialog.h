#pragma once

// The small dialog in which the installer picks another firmware version for the panel model
// of the installation (not for the real panel); the caller converts the configuration.

#include "platform/version_number.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace halvec {
class TlanguageMngr;
}

namespace zrc {

class TZRPanel;

class TFrmChangeFwVer : public QDialog
{
    Q_OBJECT

public:
    TFrmChangeFwVer(QWidget *owner, const halvec::TlanguageMngr *lang, TZRPanel *panel);

    // Set once OK is pressed; null before.
    const halvec::TVersionNumber *chosenFirmware() const { return FchosenFirmware.get(); }

    QLineEdit *eCurrentFwVersion() const { return FeCurrentFwVersion; }
    QComboBox *cbNewFwVersion() const { return FcbNewFwVersion; }
    QLabel *lblInfo() const { return FlblInfo; }
    QToolButton *tbtnOk() const { return FtbtnOk; }
    QToolButton *tbtnCancel() const { return FtbtnCancel; }

    void cbNewFwVersionChange();
    void tbtnOkClick();

private:
    void CaricaLingua();

    TZRPanel *FLinkedPanel;
    const halvec::TlanguageMngr *Flang;
    std::unique_ptr<halvec::TVersionNumber> FchosenFirmware;
    QLabel *FlblCurrentFwVersion;
    QLineEdit *FeCurrentFwVersion;
    QLabel *FlblNewFwVersion;
    QComboBox *FcbNewFwVersion;
    QLabel *FlblInfo;
    QToolButton *FtbtnOk;
    QToolButton *FtbtnCancel;
};

} // namespace zrc
