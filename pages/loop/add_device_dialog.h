#pragma once

// The dialog in which the installer picks a device model that the logic loop accepts, its
// subtype where the model has several, a start address among the free ones and a quantity.
// It creates nothing: the loop page reads the chosen model and addresses and adds the devices.

#include "platform/panel_enums.h"

#include <QDialog>
#include <QSpinBox>

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace halvec {
class TlanguageMngr;
}

namespace zrc {

class TZRLogicLoop;
class TZRPanel;

// The quantity: digits only; a number beyond the limits goes back to the limit with a beep.
class TQuantitySpin : public QSpinBox
{
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

class TFrmAddDevice : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAddDevice(QWidget *parent = nullptr);

    void LinkLangMngr(const halvec::TlanguageMngr *LangToLink) { FlinkedLang = LangToLink; }
    // Stores the loop and its panel; the preferred start address goes back to none.
    void LinkLoop(TZRLogicLoop *LoopTolink);
    // The address to preselect (1-based), 0 for none; set before the dialog is shown.
    void SetPreferredStartAddress(int address) { FpreferredStartAddress = address; }

    // Fills the lists, the free addresses, the quantity's range and the texts.
    void FillChoices();

    halvec::ELoopDevice_Type chosenDeviceType() const { return FchosenDeviceType; }
    halvec::ELoopDeviceSub_Type chosenSubType() const { return FchosenSubType; }
    int chosenQuantity() const { return FchosenQuantity; }
    // One address (1-based) per device.
    const std::vector<int> &chosenAddress() const { return FchosenAddress; }
    const std::vector<halvec::ELoopDevice_Type> &availableDevices() const { return FavailableDevices; }
    halvec::ELoopDevice_Type selectedDevice() const { return FselectedDevice; }

    QComboBox *cmbDevChoice() const { return FcmbDevChoice; }
    QComboBox *cmbDetectorsChoice() const { return FcmbDetectorsChoice; }
    QComboBox *cmbCallPointsChoice() const { return FcmbCallPointsChoice; }
    QComboBox *cmbSoundersChoice() const { return FcmbSoundersChoice; }
    QComboBox *cmbIoChoice() const { return FcmbIoChoice; }
    QComboBox *cmbAddress() const { return FcmbAddress; }
    QComboBox *cmbSubtype() const { return FcmbSubtype; }
    TQuantitySpin *seQuantity() const { return FseQuantity; }
    QLabel *lbllDescription() const { return FlbllDescription; }
    QLabel *lblName() const { return FlblName; }
    QWidget *pbxFeatures() const { return FpbxFeatures; }
    QPushButton *tbtnOk() const { return FtbtnOk; }
    QPushButton *tbtnCancel() const { return FtbtnCancel; }

    // The features of the chosen model: the icons of the 48 x 48 list and their hint.
    std::vector<int> FeatureIcons() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmbDevChoiceChange(QComboBox *source);
    void cmbSubtypeChange();
    void tbtnOkClick();
    void SetDescription(halvec::ELoopDevice_Type type);
    void PaintDevice(QWidget *box);
    void PaintFeatures(QWidget *box);
    QComboBox *FamilyList(halvec::ELoopDevice_Type type) const;

    const halvec::TlanguageMngr *FlinkedLang = nullptr;
    TZRLogicLoop *FlinkedLoop = nullptr;
    TZRPanel *FlinkedPanel = nullptr;
    std::vector<halvec::ELoopDevice_Type> FavailableDevices;
    std::vector<halvec::ELoopDeviceSub_Type> FavailableSubtypes;
    halvec::ELoopDevice_Type FselectedDevice = halvec::ELoopDevice_Type::dtNONE;
    halvec::ELoopDevice_Type FchosenDeviceType = halvec::ELoopDevice_Type::dtNONE;
    halvec::ELoopDeviceSub_Type FchosenSubType = halvec::ELoopDeviceSub_Type::dstNONE;
    std::vector<int> FchosenAddress;
    int FchosenQuantity = 0;
    int FpreferredStartAddress = 0;
    bool FFilling = false;

    QComboBox *FcmbDevChoice;
    QComboBox *FcmbDetectorsChoice;
    QComboBox *FcmbCallPointsChoice;
    QComboBox *FcmbSoundersChoice;
    QComboBox *FcmbIoChoice;
    QLabel *FlblAll;
    QLabel *FlblDetectors;
    QLabel *FlblCallpoints;
    QLabel *FlblSounders;
    QLabel *FlblIo;
    QGroupBox *FgbDescription;
    QLabel *FlbllDescription;
    QLabel *FlblName;
    QGroupBox *FgbFeatures;
    QWidget *FpbxFeatures;
    QWidget *FpbxDevice;
    QGroupBox *FgbOptions;
    QLabel *FlblAddress;
    QComboBox *FcmbAddress;
    QLabel *FlblQuantity;
    TQuantitySpin *FseQuantity;
    QLabel *FlblSubtype;
    QComboBox *FcmbSubtype;
    QPushButton *FtbtnOk;
    QPushButton *FtbtnCancel;
};

} // namespace zrc
