/*
 * Runs the modal dialog that adds devices to a loop. The user picks a model from the combo of all
 * models or from one of four family combos, and sees its description, picture and feature icons.
 * The user also sets a start address, a quantity and, for some models, a subtype. LinkLoop must be
 * called before the dialog is shown: each showEvent refills the choices from the linked loop and
 * clears the selection, and FillChoices does nothing without FlinkedLang and a loop. Choosing a
 * model builds temporary devices from the factory to list its subtypes and features. OK copies the
 * choice into the Fchosen fields and accepts; Cancel rejects.
 */
#include "pages/loop/add_device_dialog.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"

#include "family/devices/zr_detector_device.h"
#include "family/devices/zr_loop_device.h"
#include "family/devices/zr_loop_device_types.h"
#include "family/devices/zr_out_mod_device.h"
#include "family/stuff_factory.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/language_mngr.h"
#include "platform/model/mcu_firmware.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceSub_Type;

namespace {

int T(ELoopDevice_Type type)
{
    return static_cast<int>(type);
}

bool IsDetectorModel(int t)
{
    // Model families are told apart by the type's integer value; a value in none of the three
    // groups counts as I/O (see FamilyList).
    return (t >= 1 && t <= 5) || (t >= 31 && t <= 34);
}

bool IsCallPointModel(int t)
{
    return t == 10 || t == 11 || t == 35;
}

bool IsSounderModel(int t)
{
    return (t >= 6 && t <= 8) || t == 20 || (t >= 22 && t <= 25) || (t >= 28 && t <= 30) || (t >= 36 && t <= 43);
}

bool HasSubtypes(ELoopDevice_Type type)
{
    // Only these six models ask for a subtype before OK is enabled.
    switch (type) {
    case ELoopDevice_Type::dtVOTA5xx:
    case ELoopDevice_Type::dtVOTE5xx:
    case ELoopDevice_Type::dtVOTO520:
    case ELoopDevice_Type::dtZR351Sx:
    case ELoopDevice_Type::dtZR351AIx:
    case ELoopDevice_Type::dtZR351AVx: return true;
    default: return false;
    }
}

halvec::TVersionNumber MainFirmware(const TZRPanel *panel)
{
    // Without a panel, or without main-controller firmware, the version used is 0.0.
    const halvec::TMcuFirmware *main = panel ? panel->GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL) : nullptr;
    return main ? main->Version() : halvec::TVersionNumber(QStringLiteral("0.0"));
}

// A device of the model that lives only as long as the caller looks at it; null when the
// factory builds none.
std::unique_ptr<TZRLoopDevice> TemporaryDevice(const TZRPanel *panel, ELoopDevice_Type type)
{
    if (!panel)
        return nullptr;
    // The factory gets a placeholder name and no parent. Any std::exception it throws becomes
    // null, so callers treat a failed build as no device.
    try {
        return TZRStuffFactory::CreateLoopDevice(QStringLiteral("FakeTempDevice"), nullptr, -1, 255, type,
                                                 panel->PanelType(), MainFirmware(panel));
    } catch (const std::exception &) {
        return nullptr;
    }
}

class TPaintBox : public QWidget
{
public:
    // Hands its painting to a function, so the dialog can draw into the box using its own members.
    TPaintBox(std::function<void(QWidget *)> painter, QWidget *parent) : QWidget(parent), FPainter(std::move(painter)) {}

protected:
    void paintEvent(QPaintEvent *) override { FPainter(this); }

private:
    std::function<void(QWidget *)> FPainter;
};

} // namespace

QValidator::State TQuantitySpin::validate(QString &input, int &) const
{
    // Empty text may still be completed, so it is Intermediate rather than Invalid.
    if (input.isEmpty())
        return QValidator::Intermediate;
    // Any character that is not a digit, including a sign or a space, rejects the keystroke at
    // once.
    for (const QChar c : input)
        if (!c.isDigit())
            return QValidator::Invalid;
    bool ok = false;
    const int value = input.toInt(&ok);
    // Digits out of range are Intermediate, so typing can continue and fixup later brings the
    // value into range; with a range of 1 to 5, for example, "7" is Intermediate.
    return ok && value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TQuantitySpin::fixup(QString &input) const
{
    bool ok = false;
    const int value = input.toInt(&ok);
    // Text that does not parse, such as digits beyond the int range, becomes the minimum, and an
    // out-of-range value is clamped. Both cases beep: with a range of 1 to 5, "7" becomes "5" and
    // "0" becomes "1".
    const int clamped = !ok ? minimum() : std::clamp(value, minimum(), maximum());
    if (!ok || clamped != value)
        QApplication::beep();
    input = QString::number(clamped);
}

TFrmAddDevice::TFrmAddDevice(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddDevice"));
    setModal(true);
    // Each device combo reports its own change to cmbDevChoiceChange, passing itself as the
    // source.
    auto makeCombo = [this](const char *name) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setMinimumWidth(190);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo](int) { cmbDevChoiceChange(combo); });
        return combo;
    };
    FcmbDevChoice = makeCombo("cmbDevChoice");
    FcmbDetectorsChoice = makeCombo("cmbDetectorsChoice");
    FcmbCallPointsChoice = makeCombo("cmbCallPointsChoice");
    FcmbSoundersChoice = makeCombo("cmbSoundersChoice");
    FcmbIoChoice = makeCombo("cmbIoChoice");
    FlblAll = new QLabel(this);
    FlblDetectors = new QLabel(this);
    FlblCallpoints = new QLabel(this);
    FlblCallpoints->setObjectName(QStringLiteral("lblCallpoints"));
    FlblSounders = new QLabel(this);
    FlblIo = new QLabel(this);

    auto *choices = new QGridLayout;
    const TguiShared &shared = TguiShared::Instance();
    struct Row
    {
        QLabel *label;
        QComboBox *combo;
        int icon;
    };
    // There is one grid row per combo: an icon from the shared 20x20 images (-1 for none), the
    // label and the combo.
    const Row rows[] = {{FlblAll, FcmbDevChoice, -1},
                        {FlblDetectors, FcmbDetectorsChoice, 60},
                        {FlblCallpoints, FcmbCallPointsChoice, 61},
                        {FlblSounders, FcmbSoundersChoice, 53},
                        {FlblIo, FcmbIoChoice, 59}};
    int r = 0;
    for (const Row &row : rows) {
        auto *icon = new QLabel(this);
        icon->setFixedSize(20, 20);
        if (row.icon >= 0)
            icon->setPixmap(shared.img20x20.Pixmap(row.icon));
        choices->addWidget(icon, r, 0);
        choices->addWidget(row.label, r, 1);
        choices->addWidget(row.combo, r, 2);
        ++r;
    }

    FgbDescription = new QGroupBox(this);
    FlblName = new QLabel(FgbDescription);
    FlblName->setObjectName(QStringLiteral("lblName"));
    QFont bold = FlblName->font();
    bold.setBold(true);
    FlblName->setFont(bold);
    FlbllDescription = new QLabel(FgbDescription);
    FlbllDescription->setObjectName(QStringLiteral("lbllDescription"));
    FlbllDescription->setWordWrap(true);
    FlbllDescription->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    FlbllDescription->setMinimumHeight(110);
    auto *description = new QVBoxLayout(FgbDescription);
    description->addWidget(FlblName);
    description->addWidget(FlbllDescription, 1);

    FgbFeatures = new QGroupBox(this);
    FpbxFeatures = new TPaintBox([this](QWidget *box) { PaintFeatures(box); }, FgbFeatures);
    FpbxFeatures->setObjectName(QStringLiteral("pbxFeatures"));
    FpbxFeatures->setMinimumHeight(50);
    auto *features = new QVBoxLayout(FgbFeatures);
    features->addWidget(FpbxFeatures);

    FpbxDevice = new TPaintBox([this](QWidget *box) { PaintDevice(box); }, this);
    FpbxDevice->setObjectName(QStringLiteral("pbxDevice"));
    FpbxDevice->setFixedSize(250, 250);

    FgbOptions = new QGroupBox(this);
    FlblAddress = new QLabel(FgbOptions);
    FcmbAddress = new QComboBox(FgbOptions);
    FcmbAddress->setObjectName(QStringLiteral("cmbAddress"));
    FlblQuantity = new QLabel(FgbOptions);
    FseQuantity = new TQuantitySpin(FgbOptions);
    FseQuantity->setObjectName(QStringLiteral("seQuantity"));
    FlblSubtype = new QLabel(FgbOptions);
    FcmbSubtype = new QComboBox(FgbOptions);
    FcmbSubtype->setObjectName(QStringLiteral("cmbSubtype"));
    FcmbSubtype->setMinimumWidth(150);
    connect(FcmbSubtype, &QComboBox::currentIndexChanged, this, [this](int) { cmbSubtypeChange(); });
    auto *options = new QGridLayout(FgbOptions);
    options->addWidget(FlblAddress, 0, 0);
    options->addWidget(FcmbAddress, 0, 1);
    options->addWidget(FlblQuantity, 1, 0);
    options->addWidget(FseQuantity, 1, 1);
    options->addWidget(FlblSubtype, 2, 0);
    options->addWidget(FcmbSubtype, 2, 1);
    options->setColumnStretch(2, 1);

    FtbtnOk = new QPushButton(this);
    FtbtnOk->setObjectName(QStringLiteral("tbtnOk"));
    FtbtnOk->setIcon(QIcon::fromTheme(QStringLiteral("dialog-ok")));
    FtbtnCancel = new QPushButton(this);
    FtbtnCancel->setObjectName(QStringLiteral("tbtnCancel"));
    FtbtnCancel->setIcon(QIcon::fromTheme(QStringLiteral("dialog-cancel")));
    connect(FtbtnOk, &QPushButton::clicked, this, &TFrmAddDevice::tbtnOkClick);
    connect(FtbtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *left = new QVBoxLayout;
    left->addLayout(choices);
    left->addWidget(FgbDescription, 1);
    left->addWidget(FgbFeatures);
    auto *right = new QVBoxLayout;
    right->addWidget(FpbxDevice);
    right->addWidget(FgbOptions, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FtbtnOk);
    buttons->addWidget(FtbtnCancel);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right);
    auto *all = new QVBoxLayout(this);
    all->addLayout(body, 1);
    all->addLayout(buttons);

    // The dialog filters the feature box's events so it can build the box's hint when the hint is
    // asked for.
    FpbxFeatures->installEventFilter(this);
    // The subtype stays hidden and OK stays disabled until a model is chosen.
    FlblSubtype->setVisible(false);
    FcmbSubtype->setVisible(false);
    FtbtnOk->setEnabled(false);
}

void TFrmAddDevice::LinkLoop(TZRLogicLoop *LoopTolink)
{
    FlinkedLoop = LoopTolink;
    // The panel is the loop's parent when that is a TZRPanel, otherwise null. With null, the
    // default panel type is used and no temporary devices are built.
    FlinkedPanel = LoopTolink ? dynamic_cast<TZRPanel *>(LoopTolink->Parent()) : nullptr;
    // Left at 0, it matches no offered address, since addresses start at 1, so the first free
    // address is selected.
    FpreferredStartAddress = 0;
}

void TFrmAddDevice::showEvent(QShowEvent *event)
{
    // Each showing refills every list from the loop and forgets the previous selection.
    FillChoices();
    FselectedDevice = ELoopDevice_Type::dtNONE;
    QDialog::showEvent(event);
}

QComboBox *TFrmAddDevice::FamilyList(ELoopDevice_Type type) const
{
    const int t = T(type);
    if (IsDetectorModel(t))
        return FcmbDetectorsChoice;
    if (IsCallPointModel(t))
        return FcmbCallPointsChoice;
    if (IsSounderModel(t))
        return FcmbSoundersChoice;
    return FcmbIoChoice;
}

void TFrmAddDevice::FillChoices()
{
    if (!FlinkedLang || !FlinkedLoop)
        return;
    // FFilling makes cmbDevChoiceChange ignore the index changes that clearing and filling cause.
    FFilling = true;
    FavailableDevices.clear();
    for (QComboBox *combo : {FcmbDevChoice, FcmbDetectorsChoice, FcmbCallPointsChoice, FcmbSoundersChoice, FcmbIoChoice})
        combo->clear();
    // Without a panel the type counts as ptZR652, so the models with values 6 to 8 are not
    // skipped.
    const halvec::Epanel_Type panelType = FlinkedPanel ? FlinkedPanel->PanelType() : halvec::Epanel_Type::ptZR652;
    const bool newerPanel = panelType == halvec::Epanel_Type::ptZR674 || panelType == halvec::Epanel_Type::ptZR687;
    // Every type value from 0 up to dtUNKNOWN is tried in order. Each type the loop offers goes
    // into the all-devices combo and into its family combo, with the same text and the type value
    // as item data.
    for (int t = 0; t <= T(ELoopDevice_Type::dtUNKNOWN); ++t) {
        const auto type = static_cast<ELoopDevice_Type>(t);
        if (!FlinkedLoop->AvailableDeviceTypes().Contains(type))
            continue;
        // The older sounder and beacon bases are not fitted on the newer panels' loops.
        if (newerPanel && t >= 6 && t <= 8)
            continue;
        FavailableDevices.push_back(type);
        const QString text = TZRLoopDevice::GetDeviceTypeString(type);
        FcmbDevChoice->addItem(text, t);
        FamilyList(type)->addItem(text, t);
    }
    // No combo starts with a selection, so no model counts as chosen.
    for (QComboBox *combo : {FcmbDevChoice, FcmbDetectorsChoice, FcmbCallPointsChoice, FcmbSoundersChoice, FcmbIoChoice})
        combo->setCurrentIndex(-1);

    FcmbAddress->clear();
    const std::vector<uint16_t> free = FlinkedLoop->GetAvailableAddressesList();
    int selected = -1;
    // The loop's free slots are 0-based and shown 1-based: slot 0 appears as address 1, with item
    // data 1. The preferred address is selected when it is free; otherwise the first entry is, or
    // none when the list is empty.
    for (uint16_t slot : free) {
        FcmbAddress->addItem(QString::number(slot + 1), slot + 1);
        if (slot + 1 == FpreferredStartAddress)
            selected = FcmbAddress->count() - 1;
    }
    FcmbAddress->setCurrentIndex(selected >= 0 ? selected : (FcmbAddress->count() > 0 ? 0 : -1));

    FseQuantity->setMinimum(1);
    // The quantity can reach the number of free addresses but never goes below 1, so with no free
    // address the range is 1 to 1.
    FseQuantity->setMaximum(std::max<int>(1, static_cast<int>(free.size())));
    FseQuantity->setValue(1);

    // The texts are loaded on every fill, so they follow the current language.
    setWindowTitle(CaricaStringa("Add Device(s) to the Loop"));
    FlbllDescription->setText(CaricaStringa("Select a device"));
    FlblName->clear();
    FlblAll->setText(CaricaStringa("All Devices"));
    FlblDetectors->setText(CaricaStringa("Detectors"));
    FlblCallpoints->setText(CaricaStringa("Activators"));
    FlblSounders->setText(CaricaStringa("Sounders"));
    FlblIo->setText(CaricaStringa("I/O Modules"));
    FgbDescription->setTitle(CaricaStringa("Description"));
    FgbFeatures->setTitle(CaricaStringa("Features"));
    FgbOptions->setTitle(CaricaStringa("Options"));
    FlblAddress->setText(CaricaStringa("Address"));
    FlblQuantity->setText(CaricaStringa("Quantity"));
    FlblSubtype->setText(CaricaStringa("Subtype"));
    FtbtnOk->setText(CaricaStringa("OK"));
    FtbtnCancel->setText(CaricaStringa("Cancel"));
    FFilling = false;
}

void TFrmAddDevice::SetDescription(ELoopDevice_Type type)
{
    // A model without description texts shows none, never the texts of the model chosen before.
    FlbllDescription->clear();
    const int t = T(type);
    // Nothing is looked up for dtNONE or for type values from 44 up, and a model whose heading and
    // body codes are both 0 has no description.
    if (type == ELoopDevice_Type::dtNONE || t >= 44)
        return;
    const SDescriptionCodes &codes = LoopDeviceModel(type).description;
    if (codes.heading == 0 && codes.body == 0)
        return;
    // The linked language is used, otherwise the application's; the heading and the body are
    // separated by a blank line.
    const halvec::TlanguageMngr *lang = FlinkedLang ? FlinkedLang : AppLanguage();
    if (!lang)
        return;
    FlbllDescription->setText(lang->CaricaStringa(codes.heading) + QStringLiteral("\r\n\r\n") +
                              lang->CaricaStringa(codes.body));
}

void TFrmAddDevice::cmbDevChoiceChange(QComboBox *source)
{
    // The change is ignored while filling and when the source has just lost its selection.
    if (FFilling || !source || source->currentIndex() < 0)
        return;
    FFilling = true;
    // The other combos are deselected with FFilling set, so their own changes do not re-enter
    // here.
    for (QComboBox *combo : {FcmbDevChoice, FcmbDetectorsChoice, FcmbCallPointsChoice, FcmbSoundersChoice, FcmbIoChoice})
        if (combo != source)
            combo->setCurrentIndex(-1);
    FFilling = false;
    FselectedDevice = ELoopDevice_Type::dtNONE;
    const QString text = source->currentText();
    // The type is found by comparing the shown text with each available model's text. The first
    // match wins; without a match the selection stays dtNONE.
    for (ELoopDevice_Type type : FavailableDevices)
        if (TZRLoopDevice::GetDeviceTypeString(type) == text) {
            FselectedDevice = type;
            break;
        }
    FFilling = true;
    // The previous model's subtypes are cleared before any of the new model's are added.
    FcmbSubtype->clear();
    FavailableSubtypes.clear();
    FcmbSubtype->setVisible(false);
    FlblSubtype->setVisible(false);
    FtbtnOk->setEnabled(true);
    SetDescription(FselectedDevice);
    FlblName->setText(TZRLoopDevice::GetDeviceTypeString(FselectedDevice));
    if (HasSubtypes(FselectedDevice)) {
        if (std::unique_ptr<TZRLoopDevice> temporary = TemporaryDevice(FlinkedPanel, FselectedDevice)) {
            // Subtype values 0 to 16 are tried in order against what a temporary device of the
            // model offers; if no device can be built, the list stays empty.
            for (int s = 0; s <= 16; ++s) {
                const auto subtype = static_cast<ELoopDeviceSub_Type>(s);
                if (!temporary->AvailableSubtypes().Contains(subtype))
                    continue;
                FcmbSubtype->addItem(TZRLoopDevice::GetDeviceSubtypeTypeString(subtype), s);
                FavailableSubtypes.push_back(subtype);
            }
        }
        FcmbSubtype->setCurrentIndex(-1);
        FFilling = false;
        FcmbSubtype->setVisible(true);
        FlblSubtype->setVisible(true);
        // The installer must say which variant of the model is fitted.
        FtbtnOk->setEnabled(false);
    }
    FFilling = false;
    // Both boxes repaint to show the new model's picture and features.
    FpbxDevice->update();
    FpbxFeatures->update();
}

void TFrmAddDevice::cmbSubtypeChange()
{
    if (FFilling || FcmbSubtype->currentIndex() < 0)
        return;
    // Picking a subtype makes OK available, and the name then shows the subtype's text instead of
    // the model's.
    FtbtnOk->setEnabled(true);
    FlblName->setText(FcmbSubtype->currentText());
    FpbxDevice->update();
    FpbxFeatures->update();
}

void TFrmAddDevice::PaintDevice(QWidget *box)
{
    if (FselectedDevice == ELoopDevice_Type::dtNONE)
        return;
    ELoopDeviceSub_Type subtype = ELoopDeviceSub_Type::dstNONE;
    // The subtype counts only while its combo is shown and has a selection; otherwise dstNONE is
    // passed to the image lookup.
    if (!FcmbSubtype->isHidden() && FcmbSubtype->currentIndex() >= 0)
        subtype = static_cast<ELoopDeviceSub_Type>(FcmbSubtype->currentData().toInt());
    const TguiShared &shared = TguiShared::Instance();
    QPainter painter(box);
    shared.img250x250.Draw(painter, 0, 0, shared.Get250x250DeviceImageIdx(FselectedDevice, subtype));
}

std::vector<int> TFrmAddDevice::FeatureIcons() const
{
    std::vector<int> icons;
    if (FselectedDevice == ELoopDevice_Type::dtNONE)
        return icons;
    // A new temporary device is built on every call, so on each repaint of the features box and on
    // each hint, and freed on return.
    std::unique_ptr<TZRLoopDevice> device = TemporaryDevice(FlinkedPanel, FselectedDevice);
    if (!device)
        return icons;
    // The numbers are indices into the shared 48x48 images; eventFilter maps the same numbers to
    // their hint texts.
    if (const auto *detector = dynamic_cast<const TZRDetectorDevice *>(device.get())) {
        if (detector->SmokeChannel())
            icons.push_back(38);
        if (detector->HeatChannel())
            icons.push_back(23);
        if (detector->CoChannel())
            icons.push_back(27);
    }
    if (const auto *sounder = dynamic_cast<const TZROutModDevice *>(device.get())) {
        if (sounder->isSounder())
            icons.push_back(40);
        if (sounder->isBeacon())
            icons.push_back(41);
    }
    // The isolator check applies to every model, whatever its device class.
    if (device->integratedIsolator())
        icons.push_back(39);
    return icons;
}

void TFrmAddDevice::PaintFeatures(QWidget *box)
{
    QPainter painter(box);
    const TguiShared &shared = TguiShared::Instance();
    int x = 10;
    // The icons are drawn in one row, 50 pixels apart, from x = 10: at 10, 60, 110 and so on.
    for (int icon : FeatureIcons()) {
        shared.img48x48.Draw(painter, x, 0, icon);
        x += 50;
    }
}

bool TFrmAddDevice::eventFilter(QObject *watched, QEvent *event)
{
    // The hint lists the features the box shows, built when it is asked for.
    if (watched == FpbxFeatures && event->type() == QEvent::ToolTip) {
        // The hint has one line per feature, in the order FeatureIcons returns them; trimmed()
        // drops the final line break.
        QString lines;
        for (int icon : FeatureIcons()) {
            switch (icon) {
            case 38: lines += CaricaStringa("Smoke Detection"); break;
            case 23: lines += CaricaStringa("Heat Detection"); break;
            case 27: lines += CaricaStringa("Carbon Monoxide Detection"); break;
            case 40: lines += CaricaStringa("Sounder"); break;
            case 41: lines += CaricaStringa("Beacon"); break;
            case 39: lines += CaricaStringa("Integrated Isolator"); break;
            default: break;
            }
            lines += QStringLiteral("\r\n");
        }
        FpbxFeatures->setToolTip(BalloonHintText(CaricaStringa("Device features"), lines.trimmed(), img16::kHintInfo));
    }
    // The event is passed on, so the tooltip then shows the text just set.
    return QDialog::eventFilter(watched, event);
}

void TFrmAddDevice::tbtnOkClick()
{
    FchosenDeviceType = FselectedDevice;
    // The subtype is taken only when its combo is shown and has a selection, otherwise dstNONE.
    FchosenSubType = !FcmbSubtype->isHidden() && FcmbSubtype->currentIndex() >= 0
                         ? static_cast<ELoopDeviceSub_Type>(FcmbSubtype->currentData().toInt())
                         : ELoopDeviceSub_Type::dstNONE;
    // A quantity still being typed counts as the box will show it.
    FseQuantity->interpretText();
    FchosenQuantity = FseQuantity->value();
    FchosenAddress.clear();
    const int count = FcmbAddress->count();
    // Addresses are taken from the selected entry, or from the first entry when none is selected,
    // onward through the combo's list, wrapping to its start; each item holds a 1-based address.
    // For example, free addresses 3, 4 and 7 with 4 selected and a quantity of 3 give 4, 7, 3.
    // With no free address the list stays empty.
    const int start = std::max(0, FcmbAddress->currentIndex());
    for (int i = 0; i < FchosenQuantity && count > 0; ++i)
        FchosenAddress.push_back(FcmbAddress->itemData((start + i) % count).toInt());
    accept();
}

} // namespace zrc
