/*
 * Exports data of a linked panel to a USB thumb drive and imports it back: on export the panel
 * programming, a firmware package and the voice messages; on import the programming, the voice
 * messages and the event log. TFrameThumbDrive only builds the widgets and forwards its page calls
 * to a TFrameThumbDriveManagerZR652, which it creates only for the three served panel types. The
 * manager keeps the chosen drive roots and firmware path, but much of the state lives in label
 * texts: a drive label reading the "None" text means no drive is chosen, and a found-file label
 * reading the "Not Present" text means no file was found. ComputeEnablings turns that state into
 * what is visible and enabled, and every handler ends by calling it. Export and import run under a
 * busy guard with the installation frame's progress bar, and each part reports its own result in a
 * message box.
 */
#include "pages/utilities/thumb_drive.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/widget_utils.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/utilities/thumb_drive_files.h"
#include "pages/utilities/usb_drive_selection.h"
#include "pages/utilities/utility_common.h"

#include "family/application_core.h"
#include "family/files/audio_file.h"
#include "family/files/image_access_codes.h"
#include "family/files/log_file.h"
#include "family/files/zr652_prog_file.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/polling_thread.h"
#include "platform/user_prompt.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <mutex>

namespace zrc {

using namespace halvec;

namespace {

// The ID written into file names and used for matching when the "Any Panel" choice is taken on
// either side.
const QString kAnyPanel = thumbdrive::kAnyPanelId;

// Only these three panel types get a manager; a null panel, or any other type, leaves the page
// without one.
bool IsServedModel(const TZRPanel *panel)
{
    if (!panel)
        return false;
    const Epanel_Type type = panel->PanelType();
    return type == Epanel_Type::ptZR652 || type == Epanel_Type::ptZR674 || type == Epanel_Type::ptZR687;
}

// The key passed to programming and log files when they are saved or loaded; without a core
// instance it falls back to the configuration's default key.
QByteArray FileKey()
{
    TZRCCore *core = TZRCCore::Instance();
    return core ? core->AppData().config.FileKey : TApplicationConfiguration::kDefaultFileKey;
}

// Lends the panel another ID while its package is built; the panel gets its own back at the
// end, also when the build throws.
class TPanelIdLoan
{
public:
    // The panel's own ID is kept before anything changes, and it is set only when it differs. For
    // example, a panel "1234" lent "0007" gets "0007" here and "1234" back in the destructor,
    // while a loan of "1234" sets nothing.
    TPanelIdLoan(TZRPanel *panel, const QString &id) : FPanel(panel), FOwn(panel->PanelId())
    {
        if (id != FOwn)
            FPanel->SetPanelId(id);
    }
    // The exception is swallowed because a destructor that throws while the stack unwinds from the
    // build's own exception would end the program.
    ~TPanelIdLoan()
    {
        try {
            if (FPanel->PanelId() != FOwn)
                FPanel->SetPanelId(FOwn);
        } catch (const std::exception &) {
            // The panel's own ID was accepted before; it is accepted again.
        }
    }
    // A copy would restore the ID a second time from the same saved value.
    TPanelIdLoan(const TPanelIdLoan &) = delete;
    TPanelIdLoan &operator=(const TPanelIdLoan &) = delete;

private:
    TZRPanel *FPanel;
    QString FOwn;
};

// The installation frame's bar for the length of an export or import.
class TProgress
{
public:
    // steps is the number of parts the user chose. With no installation frame, every call on this
    // object does nothing.
    TProgress(TWorkspaceHost *frame, int steps) : FFrame(frame)
    {
        if (FFrame) {
            FFrame->ResetPb(steps);
            FFrame->ShowPb();
        }
    }
    // Hides the bar on every return path of the export or import, including early returns.
    ~TProgress()
    {
        if (FFrame)
            FFrame->HidePb();
    }
    void Step(const QString &bold, const QString &normal)
    {
        if (FFrame)
            FFrame->IncrementPb(1, bold, normal);
    }
    TProgress(const TProgress &) = delete;
    TProgress &operator=(const TProgress &) = delete;

private:
    // Becomes null if the frame is destroyed during a long step, so Step and the destructor then
    // skip it.
    QPointer<TWorkspaceHost> FFrame;
};

// Every result of this page is shown through this one information box.
void Message(const QString &text)
{
    InformationBox(CaricaStringa("Information"), text);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TFrameThumbDrive::TFrameThumbDrive(QWidget *parent) : TFramePageSimple(parent)
{
    // The layout is a vertical toolbar with two checkable mode buttons on the left, and the export
    // and import group boxes stacked on the right. All texts and tooltips are set later by the
    // manager's CaricaLingua.
    setObjectName(QStringLiteral("FrameThumbDrive"));
    TguiShared &shared = TguiShared::Instance();
    auto *body = new QHBoxLayout(Body());
    body->setContentsMargins(4, 4, 4, 4);
    FtbUsbKeyActions = new QToolBar(Body());
    FtbUsbKeyActions->setObjectName(QStringLiteral("tbUsbKeyActions"));
    FtbUsbKeyActions->setOrientation(Qt::Vertical);
    FtbUsbKeyActions->setIconSize(QSize(32, 32));
    FtbtnSaveToThumbDrive = new QToolButton(FtbUsbKeyActions);
    FtbtnSaveToThumbDrive->setObjectName(QStringLiteral("tbtnSaveToThumbDrive"));
    FtbtnSaveToThumbDrive->setIcon(shared.img32x32.Icon(30));
    FtbtnSaveToThumbDrive->setCheckable(true);
    FtbtnLoadFromThumbDrive = new QToolButton(FtbUsbKeyActions);
    FtbtnLoadFromThumbDrive->setObjectName(QStringLiteral("tbtnLoadFromThumbDrive"));
    FtbtnLoadFromThumbDrive->setIcon(shared.img32x32.Icon(36));
    FtbtnLoadFromThumbDrive->setCheckable(true);
    FtbUsbKeyActions->addWidget(FtbtnSaveToThumbDrive);
    FtbUsbKeyActions->addWidget(FtbtnLoadFromThumbDrive);
    body->addWidget(FtbUsbKeyActions);

    auto *sides = new QVBoxLayout();
    body->addLayout(sides, 1);
    // Each helper gives the new widget its object name and its parent, and the parent owns it.
    const auto group = [](QWidget *parent, const char *name) {
        auto *box = new QGroupBox(parent);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    // The ID edit accepts from zero to four digits and starts at "0000"; a shorter entry is padded
    // with zeros on editingFinished (see AttachHandlers).
    const auto idEdit = [](QWidget *parent, const char *name) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(4);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFixedWidth(60);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edit));
        edit->setText(QStringLiteral("0000"));
        return edit;
    };
    const auto check = [](QWidget *parent, const char *name) {
        auto *box = new QCheckBox(parent);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    const auto label = [](QWidget *parent, const char *name) {
        auto *l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto radio = [](QWidget *parent, const char *name) {
        auto *r = new QRadioButton(parent);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    const auto button = [](QWidget *parent, const char *name) {
        auto *b = new QPushButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    // Export side.
    FgbExportToThumbDrive = group(Body(), "gbExportToThumbDrive");
    auto *exportLayout = new QVBoxLayout(FgbExportToThumbDrive);
    FgbOverridePanelIdExport = group(FgbExportToThumbDrive, "gbOverridePanelIdExport");
    auto *ovrdExp = new QGridLayout(FgbOverridePanelIdExport);
    FchkOvrdPanelIdExport = check(FgbOverridePanelIdExport, "chkOvrdPanelIdExport");
    FrdbExpJollyPanelID = radio(FgbOverridePanelIdExport, "rdbExpJollyPanelID");
    FrdbExpCustomPanelID = radio(FgbOverridePanelIdExport, "rdbExpCustomPanelID");
    // The custom ID choice starts selected, so the "Any Panel" choice must be picked on purpose.
    FrdbExpCustomPanelID->setChecked(true);
    FePanelIdForExport = idEdit(FgbOverridePanelIdExport, "ePanelIdForExport");
    ovrdExp->addWidget(FchkOvrdPanelIdExport, 0, 0, 1, 2);
    ovrdExp->addWidget(FrdbExpJollyPanelID, 1, 0, 1, 2);
    ovrdExp->addWidget(FrdbExpCustomPanelID, 2, 0);
    ovrdExp->addWidget(FePanelIdForExport, 2, 1, Qt::AlignLeft);
    // Column 1 takes the spare width, so the ID edit stays next to its radio button.
    ovrdExp->setColumnStretch(1, 1);
    exportLayout->addWidget(FgbOverridePanelIdExport);
    FgbSelectStuffToExport = group(FgbExportToThumbDrive, "gbSelectStuffToExport");
    auto *stuff = new QGridLayout(FgbSelectStuffToExport);
    FchkIncludePanelProgramming = check(FgbSelectStuffToExport, "chkIncludePanelProgramming");
    FchkIncludeAudio = check(FgbSelectStuffToExport, "chkIncludeAudio");
    FchkIncludeFirmware = check(FgbSelectStuffToExport, "chkIncludeFirmware");
    FlblFirmwareFile = label(FgbSelectStuffToExport, "lblFirmwareFile");
    stuff->addWidget(FchkIncludePanelProgramming, 0, 0, 1, 2);
    stuff->addWidget(FchkIncludeAudio, 1, 0, 1, 2);
    stuff->addWidget(FchkIncludeFirmware, 2, 0);
    stuff->addWidget(FlblFirmwareFile, 2, 1);
    stuff->setColumnStretch(1, 1);
    exportLayout->addWidget(FgbSelectStuffToExport);
    FgbSelectTargetDrive = group(FgbExportToThumbDrive, "gbSelectTargetDrive");
    auto *target = new QHBoxLayout(FgbSelectTargetDrive);
    FbtnSelectThumbDriveSave = button(FgbSelectTargetDrive, "btnSelectThumbDriveSave");
    FlblSelectedSaveDrive = label(FgbSelectTargetDrive, "lblSelectedSaveDrive");
    target->addWidget(FbtnSelectThumbDriveSave);
    target->addWidget(FlblSelectedSaveDrive, 1);
    exportLayout->addWidget(FgbSelectTargetDrive);
    // The export button uses the same icon as the save mode button.
    FbtnDoThumbDriveExport = button(FgbExportToThumbDrive, "btnDoThumbDriveExport");
    FbtnDoThumbDriveExport->setIcon(shared.img32x32.Icon(30));
    FbtnDoThumbDriveExport->setIconSize(QSize(32, 32));
    exportLayout->addWidget(FbtnDoThumbDriveExport, 0, Qt::AlignRight);
    sides->addWidget(FgbExportToThumbDrive);

    // Import side.
    FgbImportFromThumbDrive = group(Body(), "gbImportFromThumbDrive");
    auto *importLayout = new QVBoxLayout(FgbImportFromThumbDrive);
    FgbOverridePanelIdImport = group(FgbImportFromThumbDrive, "gbOverridePanelIdImport");
    auto *ovrdImp = new QGridLayout(FgbOverridePanelIdImport);
    FchkOvrdPanelIdImport = check(FgbOverridePanelIdImport, "chkOvrdPanelIdImport");
    FrdbImpJollyPanelID = radio(FgbOverridePanelIdImport, "rdbImpJollyPanelID");
    FrdbImpCustomPanelID = radio(FgbOverridePanelIdImport, "rdbImpCustomPanelID");
    FrdbImpCustomPanelID->setChecked(true);
    FePanelIdForImport = idEdit(FgbOverridePanelIdImport, "ePanelIdForImport");
    ovrdImp->addWidget(FchkOvrdPanelIdImport, 0, 0, 1, 2);
    ovrdImp->addWidget(FrdbImpJollyPanelID, 1, 0, 1, 2);
    ovrdImp->addWidget(FrdbImpCustomPanelID, 2, 0);
    ovrdImp->addWidget(FePanelIdForImport, 2, 1, Qt::AlignLeft);
    ovrdImp->setColumnStretch(1, 1);
    importLayout->addWidget(FgbOverridePanelIdImport);
    FgbSelectSourceDrive = group(FgbImportFromThumbDrive, "gbSelectSourceDrive");
    auto *source = new QHBoxLayout(FgbSelectSourceDrive);
    FbtnSelectThumbDriveLoad = button(FgbSelectSourceDrive, "btnSelectThumbDriveLoad");
    FlblSelectedLoadDrive = label(FgbSelectSourceDrive, "lblSelectedLoadDrive");
    source->addWidget(FbtnSelectThumbDriveLoad);
    source->addWidget(FlblSelectedLoadDrive, 1);
    importLayout->addWidget(FgbSelectSourceDrive);
    FgbSelectFilesToImport = group(FgbImportFromThumbDrive, "gbSelectFilesToImport");
    auto *files = new QGridLayout(FgbSelectFilesToImport);
    FchkImportProgramming = check(FgbSelectFilesToImport, "chkImportProgramming");
    FchkImportAudio = check(FgbSelectFilesToImport, "chkImportAudio");
    FchkImportLog = check(FgbSelectFilesToImport, "chkImportLog");
    FlblFoundProgrammingFile = label(FgbSelectFilesToImport, "lblFoundProgrammingFile");
    FlblFoundAudioFile = label(FgbSelectFilesToImport, "lblFoundAudioFile");
    FlblFoundLogFile = label(FgbSelectFilesToImport, "lblFoundLogFile");
    files->addWidget(FchkImportProgramming, 0, 0);
    files->addWidget(FlblFoundProgrammingFile, 0, 1);
    files->addWidget(FchkImportAudio, 1, 0);
    files->addWidget(FlblFoundAudioFile, 1, 1);
    files->addWidget(FchkImportLog, 2, 0);
    files->addWidget(FlblFoundLogFile, 2, 1);
    files->setColumnStretch(1, 1);
    importLayout->addWidget(FgbSelectFilesToImport);
    FbtnDoThumbDriveImport = button(FgbImportFromThumbDrive, "btnDoThumbDriveImport");
    FbtnDoThumbDriveImport->setIcon(shared.img32x32.Icon(36));
    FbtnDoThumbDriveImport->setIconSize(QSize(32, 32));
    importLayout->addWidget(FbtnDoThumbDriveImport, 0, Qt::AlignRight);
    sides->addWidget(FgbImportFromThumbDrive);
    // The stretch keeps both groups at the top when only one is visible.
    sides->addStretch(1);
}

// Destroying the manager (a unique_ptr) runs its destructor, which disconnects its handlers.
TFrameThumbDrive::~TFrameThumbDrive() = default;

// The manager is made once, on the first link of a served panel, and later links keep it. If no
// served panel was ever linked, the four forwarders below do nothing.
void TFrameThumbDrive::LinkPanel(TZRPanel *PnlTolink)
{
    TFramePageSimple::LinkPanel(PnlTolink);
    if (!FTheManager && IsServedModel(PnlTolink)) {
        FTheManager = std::make_unique<TFrameThumbDriveManagerZR652>(this);
        FTheManager->AttachHandlers();
    }
}

// Forwarded only when a manager exists.
void TFrameThumbDrive::CaricaLingua()
{
    if (FTheManager)
        FTheManager->CaricaLingua();
}

void TFrameThumbDrive::DataToForm()
{
    if (FTheManager)
        FTheManager->DataToForm();
}

void TFrameThumbDrive::FormToData()
{
    if (FTheManager)
        FTheManager->FormToData();
}

void TFrameThumbDrive::ComputeVisibility()
{
    if (FTheManager)
        FTheManager->ComputeVisibility();
}

// ---------------------------------------------------------------------------------------------

TFrameThumbDriveManagerZR652::TFrameThumbDriveManagerZR652(TFrameThumbDrive *frame)
    : TGuiManager<TFrameThumbDrive>(frame, "TFrameThumbDriveManagerZR652")
{
}

// Disconnects first, so no signal can reach a handler whose manager is being destroyed.
TFrameThumbDriveManagerZR652::~TFrameThumbDriveManagerZR652()
{
    DetachHandlers();
}

// Each connection is recorded in FConnections, so DetachHandlers can remove exactly these. The
// frame is the context object, so the connections also end with the frame. Every handler except
// the padding one is wrapped by GuardedHandler under the manager's name.
void TFrameThumbDriveManagerZR652::AttachHandlers()
{
    TFrameThumbDrive *f = TheGui();
    const auto add = [this](QMetaObject::Connection c) { FConnections << c; };
    const auto guarded = [](auto action) { return GuardedHandler(QStringLiteral("TFrameThumbDriveManagerZR652"), action); };
    add(QObject::connect(f->tbtnSaveToThumbDrive(), &QToolButton::clicked, f, guarded([this] { SaveModeClick(); })));
    add(QObject::connect(f->tbtnLoadFromThumbDrive(), &QToolButton::clicked, f, guarded([this] { LoadModeClick(); })));
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(f->chkOvrdPanelIdExport()),
                               static_cast<QAbstractButton *>(f->rdbExpCustomPanelID()),
                               static_cast<QAbstractButton *>(f->rdbExpJollyPanelID())})
        add(QObject::connect(b, &QAbstractButton::clicked, f, guarded([this] { ComputeEnablings(); })));
    // Pads a short ID with leading zeros: "7" becomes "0007" and an empty field "0000". Because
    // the lambda captures only the edit, this handler never calls into the manager.
    for (QLineEdit *edit : {f->ePanelIdForExport(), f->ePanelIdForImport()})
        add(QObject::connect(edit, &QLineEdit::editingFinished, f, [edit] {
            if (edit->text().size() < 4)
                edit->setText(edit->text().rightJustified(4, QLatin1Char('0')));
        }));
    // The sender is passed along so ExportChoiceChanged can tell the firmware box apart; only that
    // box opens a file dialog.
    for (QCheckBox *box : {f->chkIncludeFirmware(), f->chkIncludeAudio(), f->chkIncludePanelProgramming()})
        add(QObject::connect(box, &QCheckBox::clicked, f, guarded([this, box] { ExportChoiceChanged(box); })));
    add(QObject::connect(f->btnSelectThumbDriveSave(), &QPushButton::clicked, f, guarded([this] { SelectSaveDrive(); })));
    add(QObject::connect(f->btnDoThumbDriveExport(), &QPushButton::clicked, f, guarded([this] { ExportToThumbDrive(); })));
    // The files found on a drive were matched against the import ID, so any change to how that ID
    // is chosen drops the drive and its found files.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(f->chkOvrdPanelIdImport()),
                               static_cast<QAbstractButton *>(f->rdbImpCustomPanelID()),
                               static_cast<QAbstractButton *>(f->rdbImpJollyPanelID())})
        add(QObject::connect(b, &QAbstractButton::clicked, f, guarded([this] { ResetImportSelection(); })));
    // Fires on each keystroke, so typing in the import ID clears the scan at once.
    add(QObject::connect(f->ePanelIdForImport(), &QLineEdit::textChanged, f, guarded([this] { ResetImportSelection(); })));
    add(QObject::connect(f->btnSelectThumbDriveLoad(), &QPushButton::clicked, f, guarded([this] { ScanThumbDrive(); })));
    for (QCheckBox *box : {f->chkImportProgramming(), f->chkImportAudio(), f->chkImportLog()})
        add(QObject::connect(box, &QCheckBox::clicked, f, guarded([this] { ComputeEnablings(); })));
    add(QObject::connect(f->btnDoThumbDriveImport(), &QPushButton::clicked, f, guarded([this] { ImportFromThumbDrive(); })));
}

// Clearing the list means a second call, for example from the destructor after an earlier detach,
// disconnects nothing.
void TFrameThumbDriveManagerZR652::DetachHandlers()
{
    for (const QMetaObject::Connection &c : FConnections)
        QObject::disconnect(c);
    FConnections.clear();
}

// Loads the translated texts of the page. The "Not Present" and "None" texts fall back to English
// when a translation is empty, because ComputeEnablings compares label texts against them.
void TFrameThumbDriveManagerZR652::CaricaLingua()
{
    TFrameThumbDrive *f = TheGui();
    FnotPresentString = CaricaStringa("Not Present");
    if (FnotPresentString.isEmpty())
        FnotPresentString = QStringLiteral("Not Present");
    FnoneString = CaricaStringa("None");
    if (FnoneString.isEmpty())
        FnoneString = QStringLiteral("None");
    // The labels carry the state in these texts: they must differ.
    if (FnotPresentString == FnoneString)
        FnotPresentString = QLatin1Char('-') + FnotPresentString + QLatin1Char('-');
    // Shown in the override titles; the parentheses are left empty when no panel is linked.
    const QString id = f->linkedPanel() ? f->linkedPanel()->PanelId() : QString();
    f->gbExportToThumbDrive()->setTitle(CaricaStringa("Export Data to USB thumb drive"));
    f->gbImportFromThumbDrive()->setTitle(CaricaStringa("Import Data from USB thumb drive"));
    f->gbSelectStuffToExport()->setTitle(CaricaStringa("Select data to Export"));
    f->gbSelectFilesToImport()->setTitle(CaricaStringa("Select data to Import"));
    f->gbSelectSourceDrive()->setTitle(CaricaStringa("Select USB Drive"));
    f->gbSelectTargetDrive()->setTitle(CaricaStringa("Select USB Drive"));
    f->btnSelectThumbDriveLoad()->setText(CaricaStringa("Click to Select Drive"));
    f->btnSelectThumbDriveSave()->setText(CaricaStringa("Click to Select Drive"));
    f->chkIncludeAudio()->setText(CaricaStringa("Include Audio Messages"));
    f->chkIncludeFirmware()->setText(CaricaStringa("Include Firmwares"));
    f->chkIncludePanelProgramming()->setText(CaricaStringa("Include Panel Programming"));
    f->chkImportAudio()->setText(CaricaStringa("Import Audio Messages"));
    f->chkImportLog()->setText(CaricaStringa("Import Event Log"));
    f->chkImportProgramming()->setText(CaricaStringa("Import Panel Programming"));
    f->btnDoThumbDriveImport()->setText(CaricaStringa("Start Import"));
    f->btnDoThumbDriveExport()->setText(CaricaStringa("Start Export"));
    const QString overrideTitle = CaricaStringa("Override Current Panel ID") + QStringLiteral(" (") + id + QLatin1Char(')');
    f->gbOverridePanelIdExport()->setTitle(overrideTitle);
    f->gbOverridePanelIdImport()->setTitle(overrideTitle);
    f->chkOvrdPanelIdExport()->setText(CaricaStringa("Override"));
    f->chkOvrdPanelIdImport()->setText(CaricaStringa("Override"));
    f->rdbExpJollyPanelID()->setText(CaricaStringa("Any Panel") + QStringLiteral(": [XXXX]"));
    f->rdbImpJollyPanelID()->setText(CaricaStringa("Any Panel") + QStringLiteral(": [XXXX]"));
    f->rdbExpCustomPanelID()->setText(CaricaStringa("Specify ID") + QLatin1Char(':'));
    f->rdbImpCustomPanelID()->setText(CaricaStringa("Specify ID") + QLatin1Char(':'));
    const int info = img16::kHintInfo;
    f->tbtnSaveToThumbDrive()->setToolTip(
        BalloonHintText(CaricaStringa("Export to thumb drive"), CaricaStringa("Export Data to USB thumb drive"), info));
    f->tbtnLoadFromThumbDrive()->setToolTip(BalloonHintText(CaricaStringa("Import from thumb drive"),
                                                            CaricaStringa("Import Data from USB thumb drive"), info));
    f->btnDoThumbDriveExport()->setToolTip(
        BalloonHintText(CaricaStringa("Start Export to USB"), CaricaStringa("Write Data to USB thumb drive"), info));
    f->btnDoThumbDriveImport()->setToolTip(
        BalloonHintText(CaricaStringa("Start Import from USB"), CaricaStringa("Read Data from USB thumb drive"), info));
    // Only empty labels are set, so a language change keeps a chosen drive or a found file name.
    if (f->lblSelectedSaveDrive()->text().isEmpty())
        f->lblSelectedSaveDrive()->setText(FnoneString);
    if (f->lblSelectedLoadDrive()->text().isEmpty())
        f->lblSelectedLoadDrive()->setText(FnoneString);
    for (QLabel *found : {f->lblFoundProgrammingFile(), f->lblFoundAudioFile(), f->lblFoundLogFile()})
        if (found->text().isEmpty())
            found->setText(FnotPresentString);
}

// Starts with both groups hidden; they appear only when ComputeEnablings sees their mode button
// checked.
void TFrameThumbDriveManagerZR652::ComputeVisibility()
{
    CaricaLingua();
    TFrameThumbDrive *f = TheGui();
    f->pnlTop()->setVisible(false);
    f->gbExportToThumbDrive()->setVisible(false);
    f->gbImportFromThumbDrive()->setVisible(false);
}

// A panel whose ID was never read forces the override on both sides. ComputeEnablings then
// disables both checkboxes, so they stay checked.
void TFrameThumbDriveManagerZR652::DataToForm()
{
    TFrameThumbDrive *f = TheGui();
    if (f->linkedPanel() && thumbdrive::IsIdNeverRead(f->linkedPanel()->PanelId())) {
        f->chkOvrdPanelIdExport()->setChecked(true);
        f->chkOvrdPanelIdImport()->setChecked(true);
    }
    ComputeEnablings();
}

// Derives all enabled and visible states from the mode buttons, the checkboxes and the label
// texts, so it can be called after any change.
void TFrameThumbDriveManagerZR652::ComputeEnablings()
{
    TFrameThumbDrive *f = TheGui();
    const TZRPanel *panel = f->linkedPanel();
    f->gbExportToThumbDrive()->setVisible(f->tbtnSaveToThumbDrive()->isChecked());
    f->gbImportFromThumbDrive()->setVisible(f->tbtnLoadFromThumbDrive()->isChecked());
    const TPollingThread *poller = panel ? panel->RtPollerThread() : nullptr;
    // The mode buttons are disabled while the panel's real-time polling thread runs.
    f->tbUsbKeyActions()->setEnabled(!(poller && poller->ThreadStatus() == tsRUNNING));
    // True with no panel or with an ID never read: the override cannot be turned off and export
    // cannot start.
    const bool anyPanel = !panel || thumbdrive::IsIdNeverRead(panel->PanelId());

    // Export side.
    f->chkOvrdPanelIdExport()->setEnabled(!anyPanel);
    const bool ovrdExp = f->chkOvrdPanelIdExport()->isChecked();
    f->rdbExpJollyPanelID()->setEnabled(ovrdExp);
    f->rdbExpCustomPanelID()->setEnabled(ovrdExp);
    f->ePanelIdForExport()->setEnabled(ovrdExp && f->rdbExpCustomPanelID()->isChecked());
    // A target drive can be chosen only once at least one part is ticked.
    const bool anyExport = f->chkIncludeFirmware()->isChecked() || f->chkIncludeAudio()->isChecked() ||
                           f->chkIncludePanelProgramming()->isChecked();
    SetControlsEnabled(f->gbSelectTargetDrive(), anyExport);
    // Export needs a part, a chosen drive (label not "None") and a known panel ID.
    f->btnDoThumbDriveExport()->setEnabled(anyExport && f->lblSelectedSaveDrive()->text() != FnoneString &&
                                           !anyPanel);

    // Import side.
    f->chkOvrdPanelIdImport()->setEnabled(!anyPanel);
    const bool ovrdImp = f->chkOvrdPanelIdImport()->isChecked();
    f->rdbImpJollyPanelID()->setEnabled(ovrdImp);
    f->rdbImpCustomPanelID()->setEnabled(ovrdImp);
    f->ePanelIdForImport()->setEnabled(ovrdImp && f->rdbImpCustomPanelID()->isChecked());
    const bool driveChosen = f->lblSelectedLoadDrive()->text() != FnoneString;
    // Without a drive the whole file group is disabled. With one, each import box is enabled only
    // when its file was found.
    SetControlsEnabled(f->gbSelectFilesToImport(), driveChosen);
    if (driveChosen) {
        f->chkImportProgramming()->setEnabled(f->lblFoundProgrammingFile()->text() != FnotPresentString);
        f->chkImportAudio()->setEnabled(f->lblFoundAudioFile()->text() != FnotPresentString);
        f->chkImportLog()->setEnabled(f->lblFoundLogFile()->text() != FnotPresentString);
    }
    const bool anyImport = f->chkImportProgramming()->isChecked() || f->chkImportAudio()->isChecked() ||
                           f->chkImportLog()->isChecked();
    // Import needs a drive and at least one ticked part.
    f->btnDoThumbDriveImport()->setEnabled(driveChosen && anyImport);
}

// Without the override this is the linked panel's own ID, so a panel must be linked. With it, this
// is either kAnyPanel or the edit's text.
QString TFrameThumbDriveManagerZR652::ExportId() const
{
    const TFrameThumbDrive *f = TheGui();
    if (!f->chkOvrdPanelIdExport()->isChecked())
        return f->linkedPanel()->PanelId();
    return f->rdbExpJollyPanelID()->isChecked() ? kAnyPanel : f->ePanelIdForExport()->text();
}

// Same choice as ExportId, read from the import side's controls.
QString TFrameThumbDriveManagerZR652::ImportId() const
{
    const TFrameThumbDrive *f = TheGui();
    if (!f->chkOvrdPanelIdImport()->isChecked())
        return f->linkedPanel()->PanelId();
    return f->rdbImpJollyPanelID()->isChecked() ? kAnyPanel : f->ePanelIdForImport()->text();
}

// Makes the two mode buttons act as a pair: checking save unchecks load, and unchecking save
// checks load. The export choices, the chosen drive and the firmware path all start over.
void TFrameThumbDriveManagerZR652::SaveModeClick()
{
    TFrameThumbDrive *f = TheGui();
    f->tbtnLoadFromThumbDrive()->setChecked(!f->tbtnSaveToThumbDrive()->isChecked());
    for (QCheckBox *box : {f->chkIncludeFirmware(), f->chkIncludeAudio(), f->chkIncludePanelProgramming()})
        box->setChecked(false);
    f->lblSelectedSaveDrive()->setText(FnoneString);
    f->lblFirmwareFile()->setText(FnoneString);
    FSaveDriveRoot.clear();
    FSelectedFirmwareFullPath.clear();
    ComputeEnablings();
}

// The mirror of SaveModeClick for the import side. The found-file labels are reset to "Not
// Present" and the load drive is forgotten.
void TFrameThumbDriveManagerZR652::LoadModeClick()
{
    TFrameThumbDrive *f = TheGui();
    f->tbtnSaveToThumbDrive()->setChecked(!f->tbtnLoadFromThumbDrive()->isChecked());
    for (QCheckBox *box : {f->chkImportProgramming(), f->chkImportAudio(), f->chkImportLog()})
        box->setChecked(false);
    for (QLabel *found : {f->lblFoundProgrammingFile(), f->lblFoundAudioFile(), f->lblFoundLogFile()})
        found->setText(FnotPresentString);
    f->lblSelectedLoadDrive()->setText(FnoneString);
    FLoadDriveRoot.clear();
    ComputeEnablings();
}

// Ticking the firmware box opens a file dialog, and cancelling it unticks the box. The filter
// narrows "*.bin" in the translated text by the panel variant: for ZR652UL it becomes "UL*.bin",
// and for ZR652L or ZR652H "FW*.bin". If the translation has no "*.bin", the text is left as it
// is.
void TFrameThumbDriveManagerZR652::ExportChoiceChanged(QCheckBox *sender)
{
    TFrameThumbDrive *f = TheGui();
    if (sender == f->chkIncludeFirmware()) {
        if (sender->isChecked()) {
            QString filter;
            switch (f->linkedPanel()->PanelVariant()) {
            case Epanel_Variant::pvZR652L:
            case Epanel_Variant::pvZR652H:
                filter = CaricaStringa("Zirvander Firmware Package (*.bin)").replace(QStringLiteral("*.bin"),
                                                                                   QStringLiteral("FW*.bin"));
                break;
            case Epanel_Variant::pvZR652UL:
                filter = CaricaStringa("Zirvander Firmware Package (*.bin)").replace(QStringLiteral("*.bin"),
                                                                                   QStringLiteral("UL*.bin"));
                break;
            default: filter = CaricaStringa("Firmware Package (*.bin)"); break;
            }
            const QString path = AskOpenFileName(f, CaricaStringa("Include Firmwares"), {filter}, QStringLiteral("bin"));
            // Only a chosen path leaves the box ticked.
            sender->setChecked(!path.isEmpty());
            if (!path.isEmpty()) {
                FSelectedFirmwareFullPath = QFileInfo(path).absoluteFilePath();
                f->lblFirmwareFile()->setText(QFileInfo(path).fileName());
            }
        }
        // Also runs after a cancelled dialog, because the box was unticked above.
        if (!sender->isChecked()) {
            FSelectedFirmwareFullPath.clear();
            f->lblFirmwareFile()->clear();
        }
    }
    // When no part is left ticked, the chosen drive is dropped, so ticking a part again means
    // choosing the drive again.
    if (!f->chkIncludeFirmware()->isChecked() && !f->chkIncludeAudio()->isChecked() &&
        !f->chkIncludePanelProgramming()->isChecked()) {
        f->lblSelectedSaveDrive()->setText(FnoneString);
        FSaveDriveRoot.clear();
    }
    ComputeEnablings();
}

// Returns false, and tells the user, only when no USB drive is listed. Otherwise it returns true,
// with an empty root if the dialog was cancelled, so callers can tell the two cases apart.
bool TFrameThumbDriveManagerZR652::ChooseDrive(QString &root)
{
    TFrmUsbDriveSelection dialog(TheGui()->window());
    dialog.SetLinkedLang(TheGui()->linkedLang() ? TheGui()->linkedLang() : AppLanguage());
    dialog.CaricaLingua();
    if (dialog.listaUsbDrives().isEmpty()) {
        Message(CaricaStringa("Insert a FAT/FAT32 USB Thumb drive to continue"));
        return false;
    }
    root = dialog.exec() == QDialog::Accepted ? dialog.UsbDriveRoot() : QString();
    return true;
}

// A cancelled dialog sets the label back to "None", which disables the export button. When no
// drive is present, the earlier choice is kept.
void TFrameThumbDriveManagerZR652::SelectSaveDrive()
{
    TFrameThumbDrive *f = TheGui();
    QString root;
    if (ChooseDrive(root)) {
        FSaveDriveRoot = root;
        f->lblSelectedSaveDrive()->setText(root.isEmpty() ? FnoneString : root);
    }
    ComputeEnablings();
}

// The found-file labels are set to "None" here; with no drive chosen, ComputeEnablings disables
// the whole file group anyway.
void TFrameThumbDriveManagerZR652::ResetImportSelection()
{
    TFrameThumbDrive *f = TheGui();
    f->lblSelectedLoadDrive()->setText(FnoneString);
    FLoadDriveRoot.clear();
    for (QLabel *found : {f->lblFoundProgrammingFile(), f->lblFoundAudioFile(), f->lblFoundLogFile()})
        found->setText(FnoneString);
    ComputeEnablings();
}

// Clears the earlier scan first, so a cancelled or failed choice leaves no stale drive or file.
// Each of the three kinds is then looked up in its folder by prefix, import ID and product letter.
void TFrameThumbDriveManagerZR652::ScanThumbDrive()
{
    TFrameThumbDrive *f = TheGui();
    const std::array<QCheckBox *, 3> boxes{f->chkImportProgramming(), f->chkImportAudio(), f->chkImportLog()};
    const std::array<QLabel *, 3> labels{f->lblFoundProgrammingFile(), f->lblFoundAudioFile(), f->lblFoundLogFile()};
    for (int k = 0; k < 3; ++k) {
        boxes[k]->setChecked(false);
        labels[k]->setText(FnotPresentString);
    }
    f->lblSelectedLoadDrive()->setText(FnoneString);
    FLoadDriveRoot.clear();
    QString root;
    if (!ChooseDrive(root) || root.isEmpty()) {
        ComputeEnablings();
        return;
    }
    // The import ID is read at scan time, which is why changing it resets the selection (see
    // AttachHandlers).
    const QString id = ImportId();
    const QString letter = thumbdrive::ProductLetter(*f->linkedPanel());
    FLoadDriveRoot = root;
    f->lblSelectedLoadDrive()->setText(root);
    const std::array<QString, 3> folders{thumbdrive::kProgFolder, thumbdrive::kAudioFolder, thumbdrive::kLogFolder};
    const std::array<QString, 3> prefixes{QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("L")};
    for (int k = 0; k < 3; ++k) {
        // The folder is not created on the source drive; a folder that is missing simply yields no
        // names.
        const QString folder = thumbdrive::DriveFolder(root, folders[k], false, nullptr);
        const QStringList names = thumbdrive::MatchingFiles(folder, prefixes[k], id, letter);
        if (!names.isEmpty()) {
            // The label shows the last name MatchingFiles returns, and the import functions later
            // read that same name back from the label.
            labels[k]->setText(names.last());
        } else {
            labels[k]->setText(FnotPresentString);
            boxes[k]->setChecked(false);
        }
    }
    ComputeEnablings();
}

// Returns at once while the workspace is busy. TEnd's destructor recomputes the enablings on every
// return path. Locals are destroyed in reverse order, so the progress bar is hidden before that
// recompute and before the busy guard ends.
void TFrameThumbDriveManagerZR652::ExportToThumbDrive()
{
    if (WorkspaceBusy())
        return;
    TBusyGuard busy;
    TFrameThumbDrive *f = TheGui();
    TZRPanel *panel = f->linkedPanel();
    struct TEnd
    {
        TFrameThumbDriveManagerZR652 *manager;
        ~TEnd() { manager->ComputeEnablings(); }
    } end{this};
    const QString id = ExportId();
    // One step per ticked part. The audio step is made inside ExportAudio, and only after it finds
    // messages to export.
    const int steps = int(f->chkIncludeFirmware()->isChecked()) + int(f->chkIncludeAudio()->isChecked()) +
                      int(f->chkIncludePanelProgramming()->isChecked());
    TProgress progress(InstallationFrameOf(f), steps);
    const QString root = FSaveDriveRoot;
    const QString letter = thumbdrive::ProductLetter(*panel);
    // The ID goes into the file names: only letters and digits may.
    if ((f->chkIncludePanelProgramming()->isChecked() || f->chkIncludeAudio()->isChecked()) &&
        !thumbdrive::IsFileNameId(id)) {
        WarningBox(CaricaStringa("Warning"),
                   CaricaStringa("The panel ID cannot be used in a file name") + QStringLiteral(": ") + id);
        return;
    }
    // Parts run in this order: programming, firmware, audio. Each reports its own result, and a
    // failed part does not stop the next.
    if (f->chkIncludePanelProgramming()->isChecked()) {
        progress.Step(CaricaStringa("Exporting to USB Thumb Drive..."), CaricaStringa("Panel Programming"));
        ExportProgramming(root, id, letter);
    }
    if (f->chkIncludeFirmware()->isChecked()) {
        progress.Step(CaricaStringa("Exporting to USB Thumb Drive..."), CaricaStringa("Panel Firmware Pack"));
        ExportFirmware(root);
    }
    if (f->chkIncludeAudio()->isChecked())
        ExportAudio(root, id, letter);
    (void)progress;
}

// The loan sits in an inner scope, so the panel has its own ID back before any message box is
// shown or the file is saved.
void TFrameThumbDriveManagerZR652::ExportProgramming(const QString &root, const QString &id, const QString &letter)
{
    TZRPanel *panel = TheGui()->linkedPanel();
    TZR652ProgFile file;
    bool built = false;
    {
        TPanelIdLoan loan(panel, id);
        // Accounts whose codes the program does not know (every account of a reopened
        // installation) are named and their codes asked for, or the factory codes chosen
        // knowingly: never put in the image behind the installer's back.
        built = BuildImageAskingAccessCodes(file, *panel);
    }
    const QString failed = CaricaStringa("Programming File Creation Failed");
    if (!built) {
        Message(file.ErrorInfo.isEmpty() ? failed : failed + QStringLiteral("\n") + file.ErrorInfo);
        return;
    }
    // ErrorInfo left after a successful build is shown as a log, and the save still goes ahead.
    if (!file.ErrorInfo.isEmpty())
        WarningBox(QStringLiteral("Programming file creation Log"), file.ErrorInfo);
    QString error;
    // Here the folder is created on the drive when missing; an empty result carries the reason in
    // error.
    const QString folder = thumbdrive::DriveFolder(root, thumbdrive::kProgFolder, true, &error);
    if (folder.isEmpty()) {
        Message(failed + QStringLiteral("\n") + error);
        return;
    }
    // The file gets the next free number for this prefix, ID and letter, so earlier exports in the
    // folder are kept.
    const int number = thumbdrive::NextFileNumber(folder, QStringLiteral("P"), id, letter);
    const QString path = thumbdrive::FileInFolder(folder, thumbdrive::NumberedFileName(QStringLiteral("P"), id, letter, number));
    if (file.SaveFile(path, FileKey()))
        Message(CaricaStringa("Programming File Created Correctly") + QStringLiteral(": \n") + path);
    else
        Message(failed + QStringLiteral("\n") + file.ErrorInfo);
}

// Copies the chosen package, under its own file name, into the firmware folder of the drive.
void TFrameThumbDriveManagerZR652::ExportFirmware(const QString &root)
{
    const QString failed = CaricaStringa("Fail to copy Firmwares pack File");
    QString error;
    const QString folder = thumbdrive::DriveFolder(root, thumbdrive::kFirmwareFolder, true, &error);
    const QString source = FSelectedFirmwareFullPath;
    const QString target = thumbdrive::FileInFolder(folder, QFileInfo(source).fileName());
    // When no reason was given, the source path is shown instead, for example when the selected
    // file no longer exists.
    if (folder.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile()) {
        Message(failed + QStringLiteral("\n") + (error.isEmpty() ? source : error));
        return;
    }
    if (QFileInfo::exists(target)) {
        // Comparing canonical paths catches a package that was picked from the target folder
        // itself. Removing it before the copy would destroy the only copy.
        if (QFileInfo(target).canonicalFilePath() == QFileInfo(source).canonicalFilePath()) {
            Message(failed + QStringLiteral("\n") + CaricaStringa("Source file is the same as target file"));
            return;
        }
        const int answer = TranslatedMessageDlg(mtWarning, CaricaStringa("File already exists"),
                                                CaricaStringa("Selected file already exists. Overwrite?"),
                                                mbYes | mbNo, mbNo, AppLanguage());
        // No is the default answer. If the old file cannot be removed, the copy is abandoned,
        // because QFile::copy does not overwrite.
        if (answer != mrYes || !QFile::remove(target)) {
            Message(CaricaStringa("Copy of Firmwares pack file abandoned"));
            return;
        }
    }
    if (QFile::copy(source, target))
        Message(CaricaStringa("Firmwares pack File Transferred Correctly") + QStringLiteral(": \n") + target);
    else
        Message(failed);
}

// Abandons before advancing the progress bar when no message has sound data; a panel without a
// PSTN communicator has none.
void TFrameThumbDriveManagerZR652::ExportAudio(const QString &root, const QString &id, const QString &letter)
{
    TZRPanel *panel = TheGui()->linkedPanel();
    const TZR640Pstn *pstn = panel->CommunicatorPSTN();
    bool anyMessage = false;
    for (int k = 0; pstn && k < pstn->NUM_ENTRIES_MESSAGES(); ++k)
        if (const TZR640PSTN_VoxMex *message = pstn->VoiceMessage(k); message && !message->wavData.isEmpty())
            anyMessage = true;
    if (!anyMessage) {
        WarningBox(CaricaStringa("No Messages"), CaricaStringa("No Audio Messages in configuration") +
                                                     QStringLiteral(".\n") + CaricaStringa("Audio exporting Abandoned"));
        return;
    }
    if (TWorkspaceHost *frame = InstallationFrameOf(TheGui()))
        frame->IncrementPb(1, CaricaStringa("Exporting to USB Thumb Drive..."), CaricaStringa("Voice Messages"));
    const QString failed = CaricaStringa("Audio File Creation Failed");
    // The file is sized by the communicator's number of message entries, cast to uint8_t.
    TZR652AudioFile file(static_cast<uint8_t>(pstn->NUM_ENTRIES_MESSAGES()));
    if (!file.BuildFromPanel(panel)) {
        Message(failed + QStringLiteral("\n") + file.ErrorInfo);
        return;
    }
    QString error;
    const QString folder = thumbdrive::DriveFolder(root, thumbdrive::kAudioFolder, true, &error);
    if (folder.isEmpty()) {
        Message(failed + QStringLiteral("\n") + error);
        return;
    }
    const int number = thumbdrive::NextFileNumber(folder, QStringLiteral("A"), id, letter);
    const QString path = thumbdrive::FileInFolder(folder, thumbdrive::NumberedFileName(QStringLiteral("A"), id, letter, number));
    if (file.SaveFile(path))
        Message(CaricaStringa("Audio File Created Correctly") + QStringLiteral(": \n") + path);
    else
        Message(failed + QStringLiteral("\n") + file.ErrorInfo);
}

// Same busy check, recompute on exit and progress bar as the export.
void TFrameThumbDriveManagerZR652::ImportFromThumbDrive()
{
    if (WorkspaceBusy())
        return;
    TBusyGuard busy;
    TFrameThumbDrive *f = TheGui();
    struct TEnd
    {
        TFrameThumbDriveManagerZR652 *manager;
        ~TEnd() { manager->ComputeEnablings(); }
    } end{this};
    (void)thumbdrive::ProductLetter(*f->linkedPanel());
    const int steps = int(f->chkImportProgramming()->isChecked()) + int(f->chkImportAudio()->isChecked()) +
                      int(f->chkImportLog()->isChecked());
    TProgress progress(InstallationFrameOf(f), steps);
    const QString root = FLoadDriveRoot;
    // Passed to ImportLog, so the warning to update the configuration first is shown only when
    // programming is not imported in the same run.
    const bool programming = f->chkImportProgramming()->isChecked();
    if (programming) {
        progress.Step(CaricaStringa("Importing from USB Thumb Drive..."), CaricaStringa("Panel Programming"));
        ImportProgramming(root);
    }
    if (f->chkImportAudio()->isChecked()) {
        progress.Step(CaricaStringa("Importing from USB Thumb Drive..."), CaricaStringa("Voice Messages"));
        ImportAudio(root);
    }
    if (f->chkImportLog()->isChecked()) {
        progress.Step(CaricaStringa("Importing from USB Thumb Drive..."), CaricaStringa("Panel Log"));
        ImportLog(root, programming);
    }
}

// The file is the one named in the found-file label, inside the programming folder of the load
// drive; an empty path counts as a load failure.
void TFrameThumbDriveManagerZR652::ImportProgramming(const QString &root)
{
    TZRPanel *panel = TheGui()->linkedPanel();
    const QString path = thumbdrive::FileInFolder(thumbdrive::DriveFolder(root, thumbdrive::kProgFolder, false, nullptr),
                                                  TheGui()->lblFoundProgrammingFile()->text());
    const QString name = QStringLiteral("Programming File [") + path + QStringLiteral("] ");
    TZR652ProgFile file;
    if (path.isEmpty() || !file.LoadFile(path, FileKey())) {
        Message(name + QStringLiteral("Loading Failed\n") + file.ErrorInfo);
        return;
    }
    bool imported = false;
    {
        // The panel's ModelMutex is held only for the import itself and is released before any
        // message box is shown.
        std::lock_guard<std::mutex> lock(panel->ModelMutex());
        // With the override ticked, the file is imported under the panel's current ID and not the
        // ID stored in the file.
        imported = file.ImportToPanel(panel, TheGui()->chkOvrdPanelIdImport()->isChecked());
    }
    if (!imported) {
        Message(name + QStringLiteral("Importing Failed\n") + file.ErrorInfo);
        return;
    }
    if (!file.ErrorInfo.isEmpty())
        WarningBox(QStringLiteral("Programming file import Log"), file.ErrorInfo);
    Message(name + QStringLiteral("Imported OK"));
    // On success the installation frame updates its tree texts, which may have changed with the
    // imported programming.
    if (TWorkspaceHost *frame = InstallationFrameOf(TheGui()))
        frame->AggiornaTestoLoopSuAlbero();
}

void TFrameThumbDriveManagerZR652::ImportAudio(const QString &root)
{
    TZRPanel *panel = TheGui()->linkedPanel();
    const QString path = thumbdrive::FileInFolder(thumbdrive::DriveFolder(root, thumbdrive::kAudioFolder, false, nullptr),
                                                  TheGui()->lblFoundAudioFile()->text());
    const QString name = QStringLiteral("Audio File [") + path + QStringLiteral("] ");
    const TZR640Pstn *pstn = panel->CommunicatorPSTN();
    // With no PSTN communicator the file is built with zero message entries.
    TZR652AudioFile file(static_cast<uint8_t>(pstn ? pstn->NUM_ENTRIES_MESSAGES() : 0));
    if (path.isEmpty() || !file.LoadFile(path)) {
        Message(name + QStringLiteral("Loading Failed\n") + file.ErrorInfo);
        return;
    }
    if (!file.ImportToPanel(panel)) {
        Message(name + QStringLiteral("Importing Failed\n") + file.ErrorInfo);
        return;
    }
    if (!file.ErrorInfo.isEmpty())
        WarningBox(QStringLiteral("Audio file import Log"), file.ErrorInfo);
    Message(name + QStringLiteral("Imported OK"));
}

// The log is read with the same file key as the programming file. The panel's ModelMutex is held
// only while the records are imported.
void TFrameThumbDriveManagerZR652::ImportLog(const QString &root, bool programmingToo)
{
    TZRPanel *panel = TheGui()->linkedPanel();
    if (!programmingToo)
        Message(CaricaStringa("Be sure to update the console to the latest panel configuration") +
                QStringLiteral(", \n") + CaricaStringa("otherwise visualized data can be incomplete"));
    const QString path = thumbdrive::FileInFolder(thumbdrive::DriveFolder(root, thumbdrive::kLogFolder, false, nullptr),
                                                  TheGui()->lblFoundLogFile()->text());
    const QString name = QStringLiteral("Panel Log File [") + path + QStringLiteral("] ");
    TZR652LogFile file;
    if (path.isEmpty() || !file.LoadFile(path, FileKey())) {
        Message(name + QStringLiteral("Loading Failed\n") + file.ErrorInfo);
        return;
    }
    bool imported = false;
    {
        std::lock_guard<std::mutex> lock(panel->ModelMutex());
        imported = file.ImportToPanel(panel, false);
    }
    if (!imported) {
        Message(name + QStringLiteral("Importing Failed\n") + file.ErrorInfo);
        return;
    }
    if (!file.ErrorInfo.isEmpty())
        WarningBox(QStringLiteral("Panel Log file import Log"), file.ErrorInfo);
    Message(name + QStringLiteral("Imported OK"));
}

} // namespace zrc
