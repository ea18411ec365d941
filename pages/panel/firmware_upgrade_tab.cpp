/*
 * Reads the firmware versions of the linked panel's processors, loads a firmware package file, and
 * flashes the processors the installer ticks. The upper list shows each detected processor with
 * its detected version and the version the package holds for it. The lower list holds one
 * checkable row per record the package has an image for. Browsing commits the form, reads the
 * versions on the link worker, then loads the chosen package and fills both lists. Upgrading
 * reloads the package from FPackageFile, builds and orders flash items from the ticked rows, and
 * asks for confirmation before flashing on the link worker. FFilling keeps the itemChanged handler
 * quiet while the code itself rebuilds rows or changes check states, and FRealTime blocks browsing
 * and upgrading.
 */
#include "pages/panel/firmware_upgrade_tab.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/panel/panel_details_page.h"

#include "family/application_core.h"
#include "family/exchange/zr_message_manager.h"
#include "family/files/firmware_package.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"

#include "platform/application_configuration.h"
#include "platform/byte_utils.h"
#include "platform/link/communication_channel.h"
#include "platform/user_prompt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zrc {

using namespace halvec;

namespace {

// Compared exactly with the message manager's AdditionalErrorInfo after a failed flash, so this
// refusal is shown on its own instead of the generic error dialogs.
const QString kRepeaterRefused =
    QStringLiteral("Unable to update the selected repeater, incompatible firmware versions detected");

// The key that decrypts the package file: the configured FileKey when the core instance exists,
// otherwise the configuration's default key.
QByteArray FileKey()
{
    const TZRCCore *core = TZRCCore::Instance();
    return core ? core->AppData().config.FileKey : TApplicationConfiguration::kDefaultFileKey;
}

QString FourParts(const TVersionNumber &v)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(std::max(0, v.Major()))
        .arg(std::max(0, v.Minor()))
        .arg(std::max(0, v.Revision()))
        .arg(std::max(0, v.Build()));
}

// Prints the entry's four version bytes as stored, with no clamping.
QString EntryVersion(const SFirmwarePackageEntry &entry)
{
    return QStringLiteral("%1.%2.%3.%4").arg(entry.Version[0]).arg(entry.Version[1]).arg(entry.Version[2]).arg(
        entry.Version[3]);
}

// The flag only picks single or no selection; the check boxes are set per row in FillLists. Cells
// are never editable.
QTreeWidget *MakeList(QWidget *parent, const char *name, bool checkable)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setColumnCount(3);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(checkable ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setColumnWidth(0, 120);
    list->setColumnWidth(1, 130);
    list->setColumnWidth(2, 130);
    return list;
}

// Shows the translated dialog in the application language, with a single OK button by default, and
// returns the pressed button for comparison with mrYes.
int Dialog(TMsgDlgType type, const QString &caption, const QString &text,
           TMsgDlgButtons buttons = TMsgDlgButtons(mbOK), TMsgDlgBtn defaultButton = mbOK)
{
    return TranslatedMessageDlg(type, caption, text, buttons, defaultButton, AppLanguage());
}

// The engine's progress reports as the installation frame's bar shows them, from the worker.
TProgressEvent WorkerProgress(TWorkspaceHost *frame)
{
    return [frame](int step, int steps, const QString &first, const QString &second) {
        // A negative step count is ignored.
        if (steps < 0)
            return;
        // With 5 steps, step 0 resets the bar to 5 and posts a zero increment so that only the
        // texts change. Steps 1 to 5 each advance the bar by one. The Post calls are used because
        // this runs on the worker.
        if (step == 0) {
            frame->PostResetPb(steps);
            frame->PostIncrementPb(0, first, second);
        } else {
            frame->PostIncrementPb(1, first, second);
        }
    };
}

} // namespace

TFirmwareUpgradeTab::TFirmwareUpgradeTab(TFramePanelDetails *page, QWidget *parent) : QWidget(parent), FPage(page)
{
    setObjectName(QStringLiteral("FirmwareUpgrade"));
    TguiShared &shared = TguiShared::Instance();
    FgbFwUpgrade = new QGroupBox(this);
    FgbFwUpgrade->setObjectName(QStringLiteral("gbFwUpgrade"));
    FlblFirmwarePackageFile = new QLabel(FgbFwUpgrade);
    FeFirmwarePackageFile = new QLineEdit(FgbFwUpgrade);
    FeFirmwarePackageFile->setObjectName(QStringLiteral("eFirmwarePackageFile"));
    FeFirmwarePackageFile->setReadOnly(true);
    FbtnBrowseFwFile = new QToolButton(FgbFwUpgrade);
    FbtnBrowseFwFile->setObjectName(QStringLiteral("btnBrowseFwFile"));
    FlvFwToUpgrade = MakeList(FgbFwUpgrade, "lvFwToUpgrade", false);
    FlvFirmwareUpgradeList = MakeList(FgbFwUpgrade, "lvFirmwareUpgradeList", true);
    FbtnUpgradeFirmware = new QToolButton(FgbFwUpgrade);
    FbtnUpgradeFirmware->setObjectName(QStringLiteral("btnUpgradeFirmware"));
    FbtnUpgradeFirmware->setIcon(shared.img32x32.Icon(5));
    FbtnUpgradeFirmware->setIconSize(QSize(32, 32));
    FbtnUpgradeFirmware->setAutoRaise(true);
    // The upgrade button stays hidden until a version read succeeds, and disabled until a row is
    // ticked.
    FbtnUpgradeFirmware->setVisible(false);
    FbtnUpgradeFirmware->setEnabled(false);

    auto *fileRow = new QHBoxLayout();
    fileRow->addWidget(FlblFirmwarePackageFile);
    fileRow->addWidget(FeFirmwarePackageFile, 1);
    fileRow->addWidget(FbtnBrowseFwFile);
    auto *upgradeRow = new QHBoxLayout();
    upgradeRow->addWidget(FlvFirmwareUpgradeList, 1);
    upgradeRow->addWidget(FbtnUpgradeFirmware, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout(FgbFwUpgrade);
    column->addLayout(fileRow);
    column->addWidget(FlvFwToUpgrade, 2);
    column->addLayout(upgradeRow, 3);
    auto *sheet = new QVBoxLayout(this);
    sheet->addWidget(FgbFwUpgrade);

    connect(FbtnBrowseFwFile, &QToolButton::clicked, this, &TFirmwareUpgradeTab::btnBrowseFwFileClick);
    connect(FbtnUpgradeFirmware, &QToolButton::clicked, this, &TFirmwareUpgradeTab::btnUpgradeFirmwareClick);
    // itemChanged also fires when FillLists sets texts, so only column 0 is forwarded, and the
    // handler ignores it while FFilling is set.
    connect(FlvFirmwareUpgradeList, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item, int column) {
                if (column == 0)
                    lvFirmwareUpgradeListItemChecked(item);
            });
}

void TFirmwareUpgradeTab::CaricaLingua()
{
    FgbFwUpgrade->setTitle(CaricaStringa("Firmware Update"));
    FlblFirmwarePackageFile->setText(CaricaStringa("Firmware File"));
    // Each language load clears the shown path, but FPackageFile keeps the last loaded file, which
    // is what an upgrade reloads.
    FeFirmwarePackageFile->clear();
    FbtnBrowseFwFile->setText(CaricaStringa("Browse"));
    const QStringList headers{CaricaStringa("Processor"), CaricaStringa("Detected Version"),
                              CaricaStringa("Version on File")};
    FlvFwToUpgrade->setHeaderLabels(headers);
    FlvFirmwareUpgradeList->setHeaderLabels(headers);
    FbtnUpgradeFirmware->setToolTip(CaricaStringa("Firmware Update"));
}

// While in real time the browse button is disabled and the upgrade button is recomputed.
void TFirmwareUpgradeTab::UpdateTransferButtons(bool realTime)
{
    FRealTime = realTime;
    FbtnBrowseFwFile->setEnabled(!realTime);
    UpdateUpgradeButton();
}

// Enabled only when the button is not explicitly hidden, at least one row is ticked, and the page
// is not in real time.
void TFirmwareUpgradeTab::UpdateUpgradeButton()
{
    bool ticked = false;
    for (int i = 0; i < FlvFirmwareUpgradeList->topLevelItemCount(); ++i)
        ticked = ticked || FlvFirmwareUpgradeList->topLevelItem(i)->checkState(0) == Qt::Checked;
    FbtnUpgradeFirmware->setEnabled(!FbtnUpgradeFirmware->isHidden() && ticked && !FRealTime);
}

// Returns the first package entry whose product code matches the panel's byte-swapped code (0x1234
// is compared as 0x3412) and whose identifier is this processor kind's. Returns -1 when there is
// no panel or no such entry.
int TFirmwareUpgradeTab::EntryFor(const std::vector<SFirmwarePackageEntry> &entries, EMcuId_Type kind) const
{
    const TZRPanel *panel = FPage->linkedPanel();
    if (!panel)
        return -1;
    // The package holds the product code with its bytes the other way round.
    const uint16_t productCode = SwapWord(panel->ProductCode());
    const uint8_t id = panel->GetZRFwIdentifier(kind);
    for (size_t e = 0; e < entries.size(); ++e)
        if (entries[e].ProductCode == productCode && entries[e].FwIdentifier == id)
            return int(e);
    return -1;
}

QString TFirmwareUpgradeTab::VersionOnFile(const std::vector<SFirmwarePackageEntry> &entries, EMcuId_Type kind) const
{
    const int entry = EntryFor(entries, kind);
    return entry < 0 ? CaricaStringa("Not present") : EntryVersion(entries[size_t(entry)]);
}

// FMarker is " ? " after a failed read, which flags the versions shown then; it is empty after a
// good read.
QString TFirmwareUpgradeTab::DetectedText(const TMcuFirmware &record) const
{
    return FMarker + FourParts(record.Version()) + FMarker;
}

// Takes ownership of records read elsewhere and shows them with the given package without a new
// read or file dialog; the upgrade button becomes visible here.
void TFirmwareUpgradeTab::ShowVersionsAndPackage(std::vector<std::unique_ptr<TMcuFirmware>> records,
                                                 const std::vector<SFirmwarePackageEntry> &entries,
                                                 const QString &fileName)
{
    FtmpFirmwaresList = std::move(records);
    FMarker.clear();
    FbtnUpgradeFirmware->setVisible(true);
    FPackageFile = fileName;
    FeFirmwarePackageFile->setText(fileName);
    FillLists(entries);
}

void TFirmwareUpgradeTab::FillLists(const std::vector<SFirmwarePackageEntry> &entries)
{
    const TZRPanel *panel = FPage->linkedPanel();
    // Set so that the setText and setCheckState calls below do not run the partner syncing; it is
    // cleared before the button state is recomputed.
    FFilling = true;
    FlvFwToUpgrade->clear();
    FlvFirmwareUpgradeList->clear();
    // Upper list: one row per processor kind 0 to 9, skipping MFI, in kind order. Only the first
    // record of each kind is shown, and kinds with no record get no row.
    for (int kind = 0; kind <= 9; ++kind) {
        if (kind == int(EMcuId_Type::mfMFI))
            continue;
        const auto found = std::find_if(FtmpFirmwaresList.begin(), FtmpFirmwaresList.end(),
                                        [kind](const auto &record) { return int(record->Mcu_Id()) == kind; });
        if (found == FtmpFirmwaresList.end())
            continue;
        auto *row = new QTreeWidgetItem(FlvFwToUpgrade);
        row->setText(0, McuIdToText(kind));
        row->setText(1, DetectedText(**found));
        row->setText(2, VersionOnFile(entries, EMcuId_Type(kind)));
    }
    // Lower list: one row per record, in read order, but only when the package has an entry for
    // its kind. Records whose caption stays empty are skipped, which covers MFI and any kind not
    // named below.
    for (size_t i = 0; i < FtmpFirmwaresList.size(); ++i) {
        const TMcuFirmware &record = *FtmpFirmwaresList[i];
        const EMcuId_Type kind = record.Mcu_Id();
        if (EntryFor(entries, kind) < 0)
            continue;
        QString caption;
        switch (kind) {
        case EMcuId_Type::mfMAIN_CTRL:
        case EMcuId_Type::mfLOOP_CTRL:
        case EMcuId_Type::mfUSER_IF:
        case EMcuId_Type::mfAUX:
        case EMcuId_Type::mfPSTN: caption = McuIdToText(kind); break;
        // A repeater is listed only when its index is in range and it is present and enabled; Idx
        // 2 gives "REPEATER#3".
        case EMcuId_Type::mfREPEATER: {
            const int index = record.Idx();
            const TZRNetwork_485_Device *repeater =
                panel && index >= 0 && index < panel->Num_Repeaters() ? panel->Repeaters(index) : nullptr;
            if (repeater && repeater->Presence == Epresence_Type::prtPRESENT_AND_ENABLED)
                caption = QStringLiteral("REPEATER#") + QString::number(index + 1);
            break;
        }
        default: break;
        }
        if (caption.isEmpty())
            continue;
        auto *row = new QTreeWidgetItem(FlvFirmwareUpgradeList);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
        row->setText(0, caption);
        row->setText(1, DetectedText(record));
        row->setText(2, VersionOnFile(entries, kind));
        // Kind and index are kept in item data roles because TickedFlashList rebuilds the flash
        // items from them, not from the caption.
        row->setData(0, kKindRole, int(kind));
        row->setData(0, kIndexRole, record.Idx());
    }
    FFilling = false;
    UpdateUpgradeButton();
}

void TFirmwareUpgradeTab::btnBrowseFwFileClick()
{
    TZRPanel *panel = FPage->linkedPanel();
    TWorkspaceHost *frame = FPage->Frame();
    // Returns quietly without a panel, a frame, or while the workspace is busy; the busy guard
    // then marks the workspace busy until this handler returns.
    if (!panel || !frame || WorkspaceBusy())
        return;
    const TBusyGuard busy;
    TZRMessageManager *mm = panel->MessageMngr();
    try {
        FPage->FormToData();
        bool read = false;
        FtmpFirmwaresList.clear();
        frame->RunOnLinkWorker([&]() {
            EmmErrorCode code = mmeNONE;
            read = mm->SpecialReadVersioniTotale(code, FtmpFirmwaresList);
            if (!read)
                mm->ShowErrorMessageDialog(code, panel, code == mmeCommunication_Aborted ? mtInformation : mtError);
        });
        // The button is shown only after a good read, and it is disabled here until FillLists
        // re-evaluates the ticked rows.
        FbtnUpgradeFirmware->setVisible(read);
        FMarker = read ? QString() : QStringLiteral(" ? ");
        FbtnUpgradeFirmware->setEnabled(false);

        // Cancelling the dialog keeps the versions just read, but leaves the lists and
        // FPackageFile as they were.
        const QString file = OpenFwPackFile(this, CaricaStringa("Load Firmwares Pack File"));
        if (file.isEmpty())
            return;
        TFWPackage package;
        // On a load failure the error text from the package is appended, and the previous file and
        // lists stay in place.
        if (!package.LoadPackFile(file, FileKey())) {
            Dialog(mtError, CaricaStringa("Error"),
                   CaricaStringa("Failed Loading Firmware File") + QStringLiteral("\r\n") + package.ErrorInfo);
            return;
        }
        Dialog(mtInformation, CaricaStringa("Information"), CaricaStringa("Firmware File Loaded Correctly"));
        // The path is recorded only after a good load, so the upgrade always rereads a file that
        // loaded once.
        FPackageFile = file;
        FeFirmwarePackageFile->setText(file);
        FillLists(package.Entries());
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFramePanelDetails.btnBrowseFwFileClick"), true);
    }
}

// Changes made by the code while FFilling is set are ignored.
void TFirmwareUpgradeTab::lvFirmwareUpgradeListItemChecked(QTreeWidgetItem *item)
{
    if (FFilling)
        return;
    const TZRPanel *panel = FPage->linkedPanel();
    // On these panel types, ticking or unticking the main or auxiliary controller copies the state
    // to the partner row, found by its caption. With no partner row, only this row changes.
    const bool zr65x = panel && (panel->PanelType() == Epanel_Type::ptZR652 ||
                                 panel->PanelType() == Epanel_Type::ptZR674 ||
                                 panel->PanelType() == Epanel_Type::ptZR687);
    // The main and auxiliary controllers of these panels take their images together.
    if (zr65x) {
        const QString caption = item->text(0);
        QString partner;
        if (caption == McuIdToText(EMcuId_Type::mfAUX))
            partner = McuIdToText(EMcuId_Type::mfMAIN_CTRL);
        else if (caption == McuIdToText(EMcuId_Type::mfMAIN_CTRL))
            partner = McuIdToText(EMcuId_Type::mfAUX);
        if (!partner.isEmpty()) {
            const QList<QTreeWidgetItem *> found = FlvFirmwareUpgradeList->findItems(partner, Qt::MatchExactly, 0);
            if (!found.isEmpty() && found.front()->checkState(0) != item->checkState(0)) {
                // FFilling stops the partner's own itemChanged from echoing back here.
                FFilling = true;
                found.front()->setCheckState(0, item->checkState(0));
                FFilling = false;
            }
        }
    }
    UpdateUpgradeButton();
}

// Each ticked row yields one item per package entry that matches the panel's product code and the
// kind's identifier, so a row can yield several items or none. With no panel the list is empty.
std::vector<SFlashTableItem> TFirmwareUpgradeTab::TickedFlashList(const TFWPackage &package) const
{
    std::vector<SFlashTableItem> items;
    const TZRPanel *panel = FPage->linkedPanel();
    if (!panel)
        return items;
    const uint16_t productCode = SwapWord(panel->ProductCode());
    for (int r = 0; r < FlvFirmwareUpgradeList->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *row = FlvFirmwareUpgradeList->topLevelItem(r);
        if (row->checkState(0) != Qt::Checked)
            continue;
        const auto kind = static_cast<EMcuId_Type>(row->data(0, kKindRole).toInt());
        const uint8_t id = panel->GetZRFwIdentifier(kind);
        const std::vector<SFirmwarePackageEntry> &entries = package.Entries();
        for (size_t e = 0; e < entries.size(); ++e) {
            if (entries[e].ProductCode != productCode || entries[e].FwIdentifier != id)
                continue;
            SFlashTableItem item;
            item.FirmwareType = kind;
            item.IndexInFwPack = int(e);
            // Only major.minor is kept; the main controller check below compares against it.
            item.verString = QStringLiteral("%1.%2").arg(entries[e].Version[0]).arg(entries[e].Version[1]);
            // The stored zero-based index is sent one-based (index 0 becomes 1); other kinds keep
            // the item's default index.
            if (kind == EMcuId_Type::mfREPEATER || kind == EMcuId_Type::mfMFI)
                item.PeripheralIdx = static_cast<uint8_t>(row->data(0, kIndexRole).toInt() + 1);
            items.push_back(item);
        }
    }
    return items;
}

void TFirmwareUpgradeTab::btnUpgradeFirmwareClick()
{
    TZRPanel *panel = FPage->linkedPanel();
    TWorkspaceHost *frame = FPage->Frame();
    if (!panel || !frame || WorkspaceBusy())
        return;
    TZRMessageManager *mm = panel->MessageMngr();
    const TCommunicationChannel *channel = mm->CommChannel();
    const EcommChanType channelType = channel ? channel->ChannelType() : cctNONE;
    // Only serial and USB links may flash. A missing channel counts as cctNONE and gets the same
    // warning naming the channel type.
    if (channelType != cctSERIAL && channelType != cctUSB) {
        Dialog(mtWarning, CaricaStringa("Warning"),
               CaricaStringa("Unable to perform firmware upgrade using the communication channel") +
                   QStringLiteral(":\r\n[") + CommChanTypeToText(channelType) + QLatin1Char(']'));
        return;
    }
    const TBusyGuard busy;
    try {
        FPage->FormToData();
        // A one-step bar shows while the panel is verified.
        frame->ResetPb(1);
        frame->ShowPb();
        frame->IncrementPb(1, CaricaStringa("Verifying Connected Panel") + QStringLiteral("..."));
        bool checked = false;
        EmmErrorCode checkCode = mmeNONE;
        frame->RunOnLinkWorker([&]() { checked = mm->CheckPanelForFirmwareUpgrade(checkCode); });
        // A panel of another firmware is the usual case here; its code and identity were still
        // checked. Another panel's identity is the installer's to confirm below.
        if (!checked && checkCode != mmeWRONG_PANEL_ID) {
            mm->ShowErrorMessageDialog(checkCode, panel, checkCode == mmeCommunication_Aborted ? mtInformation : mtError);
            frame->HidePb();
            return;
        }
        // The panel on the link answered the installer code but is not the one this
        // installation was made for: it is flashed only when the installer says so.
        if (!checked && checkCode == mmeWRONG_PANEL_ID) {
            // The reported ID follows this prefix in the error info; text without the prefix is
            // shown whole.
            QString found = mm->AdditionalErrorInfo;
            const QString prefix = QStringLiteral("Read Panel ID is ");
            if (found.startsWith(prefix))
                found = found.mid(prefix.size());
            // An empty installation Panel ID is shown as "XXXX".
            const QString expected = panel->PanelId().isEmpty() ? QStringLiteral("XXXX") : panel->PanelId();
            if (Dialog(mtConfirmation, CaricaStringa("Confirmation"),
                       CaricaStringa("The connected panel has the Panel ID") + QStringLiteral(" ") + found + QStringLiteral(", ") +
                           CaricaStringa("this installation's panel has the Panel ID") + QStringLiteral(" ") + expected +
                           QStringLiteral(".\r\n") + CaricaStringa("Do you want to upgrade the firmware of the connected panel?"),
                       TMsgDlgButtons(mbYes | mbNo), mbNo) != mrYes) {
                frame->HidePb();
                return;
            }
        }

        TFWPackage package;
        // The package is reloaded from FPackageFile at click time. A read failure gets an
        // untranslated message.
        if (!package.LoadPackFile(FPackageFile, FileKey())) {
            frame->HidePb();
            ShowMessage(QStringLiteral("Failed Reading Firmware File") + QStringLiteral("\r\n") + package.ErrorInfo);
            return;
        }
        std::vector<SFlashTableItem> items = TickedFlashList(package);
        // When no ticked row matched a package entry, the bar is hidden and nothing is flashed.
        if (items.empty()) {
            frame->HidePb();
            return;
        }
        // Ordering happens first, so the "last" main controller item checked below is the last one
        // in flash order.
        OrderFlashList(items, panel->PanelType(), channelType);

        // A main controller image this program does not manage.
        const TZRCCore *core = TZRCCore::Instance();
        // Without a core instance the managed list is empty, so any main controller item counts as
        // not managed.
        const QStringList managed = core ? core->CreateManageablePanelVersionsList(panel->PanelVariant()) : QStringList();
        bool mainItems = false;
        bool lastMainManaged = true;
        for (const SFlashTableItem &item : items) {
            if (item.FirmwareType != EMcuId_Type::mfMAIN_CTRL)
                continue;
            mainItems = true;
            TVersionNumber version(item.verString);
            version.SetRevision(0);
            version.SetBuild(0);
            lastMainManaged = std::any_of(managed.begin(), managed.end(), [&version](const QString &text) {
                return version.compareTo(TVersionNumber(text)) == 0;
            });
        }
        // Continuing past this warning needs an explicit Yes; No is the default.
        if (mainItems && !lastMainManaged) {
            const QString application = TApplicationConfiguration::kApplicationName;
            if (Dialog(mtWarning, CaricaStringa("Warning"),
                       CaricaStringa("The version on file of Main Controller Firmware could be NOT MANAGED by this software.") +
                           QStringLiteral("\r\n\r\n") +
                           CaricaStringa("It is recommended to perform this firmware upgrade using the latest version of") +
                           QStringLiteral(" ") + application + QStringLiteral("\r\n\r\n") +
                           CaricaStringa("Are you sure you want to continue?"),
                       TMsgDlgButtons(mbYes | mbNo), mbNo) != mrYes) {
                frame->HidePb();
                return;
            }
        }
        // Each line names the processor, its peripheral index when nonzero, and the package entry
        // index, for example "- <repeater> 3 [5]".
        QString list = CaricaStringa("Following firmwares will be flashed") + QStringLiteral(":\r\n");
        for (const SFlashTableItem &item : items) {
            list += QStringLiteral("- ") + McuIdToText(item.FirmwareType);
            if (item.PeripheralIdx != 0)
                list += QStringLiteral(" ") + QString::number(item.PeripheralIdx);
            list += QStringLiteral(" [") + QString::number(item.IndexInFwPack) + QStringLiteral("]\r\n");
        }
        if (Dialog(mtConfirmation, CaricaStringa("Confirmation"), list, TMsgDlgButtons(mbYes | mbNo), mbNo) != mrYes) {
            frame->HidePb();
            return;
        }

        TZRFirmwareUpgrade upgrade(*mm, panel->PanelType());
        // The panel was checked above, with the installer's answers.
        upgrade.PanelCheck = [](EmmErrorCode &code) {
            code = mmeNONE;
            return true;
        };
        upgrade.OnProgress = WorkerProgress(frame);
        bool flashed = false;
        bool restarted = true;
        // Whether to wait for a restart is decided before flashing. With no wait, restarted stays
        // true.
        const bool waits = UpgradeRestartsPanel(items, channelType);
        EmmErrorCode code = mmeNONE;
        frame->RunOnLinkWorker([&]() {
            flashed = upgrade.Flash(package, items, code);
            if (flashed && waits)
                restarted = upgrade.WaitForRestart();
        });
        frame->HidePb();
        if (!flashed) {
            // A repeater refused for incompatible versions gets its own message instead of the
            // generic error dialogs.
            if (code == mmeWRONG_FIRMWARE_VERSION && mm->AdditionalErrorInfo == kRepeaterRefused) {
                ShowMessage(kRepeaterRefused);
                return;
            }
            mm->ShowErrorMessageDialog(code, panel, mtError);
            Dialog(mtWarning, CaricaStringa("Warning"), QStringLiteral("Firmware Upgrade Failed"));
            return;
        }
        // When the restart wait fails, the upgrade is still reported as done, with a note that the
        // new versions could not be read.
        Dialog(mtInformation, CaricaStringa("Information"),
               restarted ? QStringLiteral("Firmware Upgrade completed successfully")
                         : QStringLiteral("Firmware Upgrade completed successfully, but unable to read new versions from the panel"));
        // FFilling is not set here, so each untick runs the handler, and the upgrade button ends
        // up disabled.
        for (int r = 0; r < FlvFirmwareUpgradeList->topLevelItemCount(); ++r)
            FlvFirmwareUpgradeList->topLevelItem(r)->setCheckState(0, Qt::Unchecked);
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFramePanelDetails.btnUpgradeFirmwareClick"), true);
    }
    // Also reached after an exception. Earlier returns inside the try hide the bar themselves.
    frame->HidePb();
}

} // namespace zrc
