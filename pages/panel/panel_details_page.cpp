/*
 * Builds and runs the panel details page. It is a tab widget with six sheets: the panel's identity
 * and board firmware grids, the PC-to-panel link (channel, serial or USB port, attempts, TCP
 * settings), three sheets handled by their own tab classes, and the installation's account.
 * DataToForm copies the linked panel, its console channel, its message manager and the customer
 * data into the widgets while FLoading is set. FormToData writes back only the fields the user
 * modified, and it changes the channel and port only after FLinkChosen has been set by a user
 * choice. Tab changes, the port refresh and every panel operation call FormToData first; the link
 * operations then run on the frame's link worker, inside a busy guard and a progress bar, and
 * afterwards reload the form. While real-time polling runs, the transfer buttons and link groups
 * are disabled and FormToData returns without writing.
 */
#include "pages/panel/panel_details_page.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/spin_edit.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/page_factory.h"
#include "pages/panel/board_change_note.h"
#include "pages/panel/change_firmware_dialog.h"
#include "pages/panel/firmware_upgrade_tab.h"
#include "pages/panel/panel_language_tab.h"
#include "pages/panel/screen_saver_tab.h"

#include "family/application_core.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"

#include "platform/language_mngr.h"
#include "platform/link/communication_channel.h"
#include "platform/link/polling_thread.h"
#include "platform/link/serial_port_list.h"
#include "platform/link/serial_port_names.h"
#include "platform/model/installation.h"
#include "platform/user_prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zrc {

using namespace halvec;

namespace {

// Maximum lengths given to the edits; the panel name is also padded with spaces to
// kPanelNameLength characters in ePanelNameChange.
constexpr int kPanelNameLength = 20;
constexpr int kCustomerNameLength = 20;
constexpr int kBoardCodeLength = 4;
// A 32-digit link key is the edit's max length, the validator's span, and the width used when
// padding and cutting the key in eventFilter and FormToData.
constexpr int kLinkKeyLength = 32;
constexpr int kPortLength = 5;
// Upper bound NumberOf accepts for both the pass-through port and the board port; any larger value
// keeps the channel's old port.
constexpr int kMaxTcpPort = 65535;

// Another panel of the program holds the port open: it is listed as its number + 255.
bool ListedInUse(const std::vector<int> &listed, int port)
{
    // The search compares against port + kPortInUseOffset, so with the offset of 255 port 3 is
    // found only as the listed value 258; a plain 3 in the list means the port is free.
    return std::find(listed.begin(), listed.end(), port + kPortInUseOffset) != listed.end();
}

// Images of the 32 x 32 list the link test leaves on its button.
constexpr int kTestPassed = 0;
constexpr int kTestFailed = 1;
constexpr int kTestWrongSettings = 48;

// Makes an auto-raised tool button with a 32 x 32 icon; the port refresh button made here later
// shrinks its icon to 20 x 20.
QToolButton *MakeToolButton(QWidget *parent, const char *name, const QIcon &icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    return button;
}

// The two-column, headerless, read-only grid used for all four firmware grids: column 0 holds a
// board name or a 1-based index, column 1 the version text.
QTableWidget *MakeGrid(QWidget *parent, const char *name)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setColumnCount(2);
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    // Display only: nothing to select, edit or focus (kept enabled so that it stays legible).
    grid->setFocusPolicy(Qt::NoFocus);
    return grid;
}

// The board grids' name column takes 65 % of their group box, recomputed on every resize of
// the box: filled before the page has its size, it would otherwise stay cut.
void SizeNameColumn(QTableWidget *grid)
{
    // MakeGroup moves the grid into its group box, so parentWidget is the box here. Example: a box
    // 300 px wide gives the name column 195 px.
    if (const QWidget *group = grid->parentWidget())
        grid->setColumnWidth(0, group->width() * 65 / 100);
}

// Watches a group box and resizes its grid's name column whenever the box resizes; only the two
// board grids get one, because the network grids keep a fixed 20 px index column.
class TNameColumnSizer : public QObject
{
public:
    // The group is the QObject parent, so the sizer is deleted with the box and needs no other
    // owner.
    TNameColumnSizer(QTableWidget *grid, QWidget *group) : QObject(group), FGrid(grid) { group->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            SizeNameColumn(FGrid);
        // Returns false so the resize still reaches the group box and its layout.
        return false;
    }

private:
    QTableWidget *FGrid;
};

// Wraps one widget in a group box with 4 px margins; adding the content to the box's layout
// reparents it to the box, which SizeNameColumn relies on.
QGroupBox *MakeGroup(QWidget *parent, const char *name, QWidget *content)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(content);
    return box;
}

// A maxLength of 0 or less leaves QLineEdit's default limit in place.
QLineEdit *MakeEdit(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QLabel *MakeLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The three-part version text of a board, "Not Available" for a board that never told it.
QString BoardVersionText(const TMcuFirmware &firmware)
{
    const QString text = firmware.Version().AsVersionString(QLatin1Char('.'));
    // The comparison is on the exact text: only the string "00.00.00" becomes "Not Available"; any
    // other rendering is shown as is.
    return text == QLatin1String("00.00.00") ? CaricaStringa("Not Available") : text;
}

QString NetworkVersionText(const TMcuFirmware &firmware)
{
    const TVersionNumber &v = firmware.Version();
    const QString text = QStringLiteral("%1.%2.%3.%4").arg(v.Major()).arg(v.Minor()).arg(v.Revision()).arg(v.Build());
    return text == QLatin1String("0.0.0.0") ? CaricaStringa("Not Available") : text;
}

// One entry of kBoardRows: the firmware id asked of the panel, the name shown in column 0, and
// whether the row goes to the plug-in grid rather than the mainboard grid.
struct SBoardRow
{
    EMcuId_Type mcu;
    const char *name;
    bool plugIn;
};

// The table's order is the row order within each grid; a board whose firmware the panel does not
// return gets no row at all.
constexpr SBoardRow kBoardRows[] = {
    {EMcuId_Type::mfMAIN_CTRL, "MAIN_CTRL", false}, {EMcuId_Type::mfLOOP_CTRL, "LOOP_CTRL", false},
    {EMcuId_Type::mfUSER_IF, "USER_IF", false},     {EMcuId_Type::mfAUX, "AUX_CTRL", false},
    {EMcuId_Type::mfPSTN, "PSTN", true},            {EMcuId_Type::mfIP, "IP", true},
};

// The item is flagged only as enabled, so it can be neither selected nor edited, matching the
// grid's NoEditTriggers and NoSelection.
void SetCell(QTableWidget *grid, int row, int column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    grid->setItem(row, column, item);
}

// Example: a 120 px viewport with 4 rows and a 16 px font gives 120 / 4 = 30, clamped to the range
// 20..24, so 24 px; with 10 rows, 12 is raised to 20 and the rows overflow into a scroll.
void FitRows(QTableWidget *grid)
{
    const int rows = grid->rowCount();
    if (rows <= 0)
        return;
    // The rows share the grid's height, no taller than a comfortable line.
    const int line = grid->fontMetrics().height() + 8;
    // The lower bound (font + 4) is always below the upper bound (font + 8), so the std::clamp
    // precondition holds for any font.
    const int height = std::clamp(grid->viewport()->height() / rows, grid->fontMetrics().height() + 4, line);
    grid->verticalHeader()->setDefaultSectionSize(height);
    grid->clearSelection();
}

// The directly contained widgets of a group follow it.
void EnableGroup(QGroupBox *box, bool enabled)
{
    // Each direct child is set explicitly, so enabling the group again also re-enables each direct
    // child; layouts are QObject children too, but qobject_cast skips them.
    box->setEnabled(enabled);
    for (QObject *child : box->children())
        if (auto *widget = qobject_cast<QWidget *>(child))
            widget->setEnabled(enabled);
}

// A decimal text the page stores as a number; false for a text that is not one (an "X" left by
// the port filter, an empty edit) or lies outside 0..max.
bool NumberOf(const QString &text, int max, int &value)
{
    // On failure value is left untouched, so the caller keeps its previous number. Example: " 502
    // " gives 502, "50X" fails, and "70000" with max 65535 fails.
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 0 || number > max)
        return false;
    value = number;
    return true;
}

} // namespace

// Factory entry for this page: the workspace frame becomes the page's parent widget, which Frame
// later casts back.
TFramePageSimple *NewPanelDetailsPage(TWorkspaceHost *frame)
{
    return new TFramePanelDetails(frame);
}

TFramePanelDetails::TFramePanelDetails(QWidget *parent) : TFramePageSimple(parent)
{
    setObjectName(QStringLiteral("FramePanelDetails"));
    TguiShared &shared = TguiShared::Instance();
    pbxPageKind()->setPixmap(shared.img20x20.Pixmap(0));

    // The tab widget fills the page body with 2 px margins; every sheet below is added to it.
    FpcTabPages = new QTabWidget(Body());
    FpcTabPages->setObjectName(QStringLiteral("pcTabPages"));
    auto *bodyColumn = new QVBoxLayout(Body());
    bodyColumn->setContentsMargins(2, 2, 2, 2);
    bodyColumn->addWidget(FpcTabPages);

    // The panel: identity, firmware grids and the buttons that read the panel.
    auto *panelSheet = new QWidget(FpcTabPages);
    panelSheet->setObjectName(QStringLiteral("PanelDetails"));
    FgbPanDetails = new QGroupBox(panelSheet);
    FgbPanDetails->setObjectName(QStringLiteral("gbPanDetails"));
    FlblPanelTypeLabel = MakeLabel(FgbPanDetails, "lblPanelTypeLabel");
    FlblPanelTypeValue = MakeLabel(FgbPanDetails, "lblPanelTypeValue");
    FlblPanelID = MakeLabel(FgbPanDetails, "lblPanelID");
    FlblPanelIdValue = MakeLabel(FgbPanDetails, "lblPanelIdValue");
    // The bold font is copied from the type value label and applied to both value labels, so they
    // stand out from their captions.
    QFont bold = FlblPanelTypeValue->font();
    bold.setBold(true);
    FlblPanelTypeValue->setFont(bold);
    FlblPanelIdValue->setFont(bold);
    FlblNetworkRole = MakeLabel(FgbPanDetails, "lblNetworkRole");
    FcmbNetAddress = new QComboBox(FgbPanDetails);
    FcmbNetAddress->setObjectName(QStringLiteral("cmbNetAddress"));
    // Display only: DataToForm fills it with a single item, the panel's network role.
    FcmbNetAddress->setEnabled(false);
    FlblPanelName = MakeLabel(FgbPanDetails, "lblPanelName");
    FePanelName = MakeEdit(FgbPanDetails, "ePanelName", kPanelNameLength);
    // ePanelNameChange also passes each edit through ValidateLCDString, after this key filter.
    TLcdKeyFilter::Install(FePanelName);
    FbtnGetFwVers = MakeToolButton(FgbPanDetails, "btnGetFwVers", shared.img32x32.Icon(11));
    FbtnDataSheet = MakeToolButton(FgbPanDetails, "btnDataSheet", shared.img32x32.Icon(27));
    FbtnChangePanelFwVer = MakeToolButton(FgbPanDetails, "btnChangePanelFwVer", shared.img32x32.Icon(5));
    FbtnFactoryDefaults = MakeToolButton(FgbPanDetails, "btnFactoryDefaults", shared.img32x32.Icon(6));
    auto *identity = new QFormLayout();
    identity->addRow(FlblPanelTypeLabel, FlblPanelTypeValue);
    identity->addRow(FlblPanelID, FlblPanelIdValue);
    identity->addRow(FlblNetworkRole, FcmbNetAddress);
    identity->addRow(FlblPanelName, FePanelName);
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(FbtnGetFwVers);
    buttons->addWidget(FbtnDataSheet);
    buttons->addWidget(FbtnChangePanelFwVer);
    buttons->addWidget(FbtnFactoryDefaults);
    buttons->addStretch(1);
    auto *detailsColumn = new QVBoxLayout(FgbPanDetails);
    detailsColumn->addLayout(identity);
    detailsColumn->addLayout(buttons);

    // The board grids are created on the sheet, then MakeGroup moves each into its box; the sizers
    // are attached only after that, so they watch the right box.
    FsgMoboFirmwares = MakeGrid(panelSheet, "sgMoboFirmwares");
    FgbMainboardFwVersions = MakeGroup(panelSheet, "gbMainboardFwVersions", FsgMoboFirmwares);
    FsgPlugins = MakeGrid(panelSheet, "sgPlugins");
    FgbPlugIns = MakeGroup(panelSheet, "gbPlugIns", FsgPlugins);
    new TNameColumnSizer(FsgMoboFirmwares, FgbMainboardFwVersions);
    new TNameColumnSizer(FsgPlugins, FgbPlugIns);
    FsgRepeaters = MakeGrid(panelSheet, "sgRepeaters");
    FgbRepFwVersions = MakeGroup(panelSheet, "gbRepFwVersions", FsgRepeaters);
    FsgMfis = MakeGrid(panelSheet, "sgMfis");
    FgbMfiFwVersions = MakeGroup(panelSheet, "gbMfiFwVersions", FsgMfis);
    auto *grids = new QHBoxLayout();
    auto *boardColumn = new QVBoxLayout();
    // Stretch 2 : 1 gives the mainboard and repeater groups twice the height of the plug-in and
    // MFI groups.
    boardColumn->addWidget(FgbMainboardFwVersions, 2);
    boardColumn->addWidget(FgbPlugIns, 1);
    auto *networkColumn = new QVBoxLayout();
    networkColumn->addWidget(FgbRepFwVersions, 2);
    networkColumn->addWidget(FgbMfiFwVersions, 1);
    grids->addLayout(boardColumn);
    grids->addLayout(networkColumn);
    auto *panelColumn = new QVBoxLayout(panelSheet);
    panelColumn->addWidget(FgbPanDetails);
    panelColumn->addLayout(grids, 1);
    // Tabs are added with empty titles; CaricaLingua names them through the tab index constants,
    // so the order of the addTab calls must match those constants.
    FpcTabPages->addTab(panelSheet, QString());

    // The link: channel, port, attempts, TCP settings and the test.
    auto *communicationSheet = new QWidget(FpcTabPages);
    communicationSheet->setObjectName(QStringLiteral("Communication"));
    FgbComnmunication = new QGroupBox(communicationSheet);
    FgbComnmunication->setObjectName(QStringLiteral("gbComnmunication"));
    FcmbCommChannel = new QComboBox(FgbComnmunication);
    FcmbCommChannel->setObjectName(QStringLiteral("cmbCommChannel"));
    FbtnTestCommChnl = new QToolButton(FgbComnmunication);
    FbtnTestCommChnl->setObjectName(QStringLiteral("btnTestCommChnl"));
    // The test button starts as text only; SetTestResult swaps it to an icon, and ResetTestButton
    // swaps it back.
    FbtnTestCommChnl->setIconSize(QSize(32, 32));
    FbtnTestCommChnl->setMinimumSize(QSize(64, 40));
    FbtnTestCommChnl->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FlblRitentativi = MakeLabel(FgbComnmunication, "lblRitentativi");
    FseSerialAttempts = new THspinEdit(FgbComnmunication);
    FseSerialAttempts->setObjectName(QStringLiteral("seSerialAttempts"));
    // The spin edit is bounded by the message manager's attempt limits; FormToData rounds and
    // clamps again before storing the value.
    FseSerialAttempts->SetMinValue(TZRMessageManager::kMinNumAttempts);
    FseSerialAttempts->SetMaxValue(TZRMessageManager::kMaxNumAttempts);
    FseSerialAttempts->SetIncrement(1);
    FseSerialAttempts->SetFormat(QStringLiteral("#0"));
    FgbComSettings = new QGroupBox(FgbComnmunication);
    FgbComSettings->setObjectName(QStringLiteral("gbComSettings"));
    FcmbSerialPortNumber = new QComboBox(FgbComSettings);
    FcmbSerialPortNumber->setObjectName(QStringLiteral("cmbSerialPortNumber"));
    FcmbSerialPortNumber->setMinimumWidth(180);
    // Beside the ports found, a device path can be typed (a pseudo-terminal, a stable
    // /dev/serial/by-id/ name); it is taken once it names a terminal device.
    FcmbSerialPortNumber->setEditable(true);
    // NoInsert keeps typed text out of the item list; TakeTypedPort resolves the text to a port
    // number and adds an item only for a terminal device.
    FcmbSerialPortNumber->setInsertPolicy(QComboBox::NoInsert);
    FbtnUpdatePorts = MakeToolButton(FgbComSettings, "btnUpdatePorts", shared.img32x32.Icon(44));
    FbtnUpdatePorts->setIconSize(QSize(20, 20));
    auto *portRow = new QHBoxLayout(FgbComSettings);
    portRow->addWidget(FcmbSerialPortNumber, 1);
    portRow->addWidget(FbtnUpdatePorts);
    FgbTcpIpSettings = new QGroupBox(FgbComnmunication);
    FgbTcpIpSettings->setObjectName(QStringLiteral("gbTcpIpSettings"));
    FlblHostname = MakeLabel(FgbTcpIpSettings, "lblHostname");
    FeHostname = MakeEdit(FgbTcpIpSettings, "eHostname");
    FlblIpPort = MakeLabel(FgbTcpIpSettings, "lblIpPort");
    FeIpPort = MakeEdit(FgbTcpIpSettings, "eIpPort", kPortLength);
    FlblIpBoardPort = MakeLabel(FgbTcpIpSettings, "lblIpBoardPort");
    FeIpBoardPort = MakeEdit(FgbTcpIpSettings, "eIpBoardPort", kPortLength);
    FlblIPCode = MakeLabel(FgbTcpIpSettings, "lblIPCode");
    FeIPCode = MakeEdit(FgbTcpIpSettings, "eIPCode", kBoardCodeLength);
    // At most four digits; leaving the field or saving pads the code to four, so 12 becomes 0012.
    FeIPCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), FeIPCode));
    FlblIpEncKey = MakeLabel(FgbTcpIpSettings, "lblIpEncKey");
    FeIpEncKey = MakeEdit(FgbTcpIpSettings, "eIpEncKey", kLinkKeyLength);
    // The link key is 16 bytes written as hexadecimal digits.
    FeIpEncKey->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,32}")), FeIpEncKey));
    // A secret: hidden on the screen except while it is typed.
    FeIpEncKey->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    // Minimum width of 34 'D' glyphs: room for a full 32-digit key plus a margin.
    FeIpEncKey->setMinimumWidth(FeIpEncKey->fontMetrics().horizontalAdvance(QString(kLinkKeyLength + 2, QLatin1Char('D'))));
    auto *tcpForm = new QFormLayout(FgbTcpIpSettings);
    tcpForm->addRow(FlblHostname, FeHostname);
    tcpForm->addRow(FlblIpPort, FeIpPort);
    tcpForm->addRow(FlblIpBoardPort, FeIpBoardPort);
    tcpForm->addRow(FlblIPCode, FeIPCode);
    tcpForm->addRow(FlblIpEncKey, FeIpEncKey);
    FlblBoardChangeNote = new QLabel(FgbTcpIpSettings);
    FlblBoardChangeNote->setObjectName(QStringLiteral("lblBoardChangeNote"));
    FlblBoardChangeNote->setWordWrap(true);
    // The note takes a whole form row but stays hidden until UpdateBoardChangeNote gives it text.
    FlblBoardChangeNote->setVisible(false);
    tcpForm->addRow(FlblBoardChangeNote);
    FgbInstallerPwd = new QGroupBox(FgbComnmunication);
    FgbInstallerPwd->setObjectName(QStringLiteral("gbInstallerPwd"));
    // Limited to 5 characters. The group stays hidden here and in ComputeVisibility, yet
    // DataToForm and FormToData still move its text to and from the message manager.
    FeInstPwd = MakeEdit(FgbInstallerPwd, "eInstPwd", 5);
    FeInstPwd->setEchoMode(QLineEdit::Password);
    auto *pwdRow = new QHBoxLayout(FgbInstallerPwd);
    pwdRow->addWidget(FeInstPwd);
    FgbInstallerPwd->setVisible(false);
    auto *channelRow = new QHBoxLayout();
    channelRow->addWidget(FcmbCommChannel, 1);
    channelRow->addWidget(FbtnTestCommChnl);
    auto *attemptsRow = new QHBoxLayout();
    attemptsRow->addWidget(FlblRitentativi);
    attemptsRow->addWidget(FseSerialAttempts);
    attemptsRow->addStretch(1);
    auto *communicationColumn = new QVBoxLayout(FgbComnmunication);
    communicationColumn->addLayout(channelRow);
    communicationColumn->addWidget(FgbComSettings);
    communicationColumn->addLayout(attemptsRow);
    communicationColumn->addWidget(FgbTcpIpSettings);
    communicationColumn->addWidget(FgbInstallerPwd);
    auto *communicationSheetColumn = new QVBoxLayout(communicationSheet);
    communicationSheetColumn->addWidget(FgbComnmunication);
    communicationSheetColumn->addStretch(1);
    FpcTabPages->addTab(communicationSheet, QString());

    // The three sheets get this page as their owner; their CaricaLingua, DataToForm, FormToData
    // and UpdateTransferButtons are driven from this page.
    FPanelLanguageSheet = new TPanelLanguageTab(this, FpcTabPages);
    FpcTabPages->addTab(FPanelLanguageSheet, QString());
    FFirmwareUpgradeSheet = new TFirmwareUpgradeTab(this, FpcTabPages);
    FpcTabPages->addTab(FFirmwareUpgradeSheet, QString());
    FScreenSaverSheet = new TScreenSaverTab(this, FpcTabPages);
    FpcTabPages->addTab(FScreenSaverSheet, QString());

    // The installation's account.
    auto *customerSheet = new QWidget(FpcTabPages);
    customerSheet->setObjectName(QStringLiteral("Customer"));
    FgbAccountDetails = new QGroupBox(customerSheet);
    FgbAccountDetails->setObjectName(QStringLiteral("gbAccountDetails"));
    FlblName = MakeLabel(FgbAccountDetails, "lblName");
    FeName = MakeEdit(FgbAccountDetails, "eName", kCustomerNameLength);
    FlblAddress = MakeLabel(FgbAccountDetails, "lblAddress");
    FeAddress = MakeEdit(FgbAccountDetails, "eAddress");
    FlblCity = MakeLabel(FgbAccountDetails, "lblCity");
    FeCity = MakeEdit(FgbAccountDetails, "eCity");
    FlblTelephone = MakeLabel(FgbAccountDetails, "lblTelephone");
    FeTelephone = MakeEdit(FgbAccountDetails, "eTelephone");
    FlblNotes = MakeLabel(FgbAccountDetails, "lblNotes");
    FeNotes = new QPlainTextEdit(FgbAccountDetails);
    FeNotes->setObjectName(QStringLiteral("eNotes"));
    FlblDateLastModified = MakeLabel(FgbAccountDetails, "lblDateLastModified");
    FeDateLastModified = MakeEdit(FgbAccountDetails, "eDateLastModified");
    FeDateLastModified->setReadOnly(true);
    FlblSerial = MakeLabel(FgbAccountDetails, "lblSerial");
    FeSerial = MakeEdit(FgbAccountDetails, "eSerial");
    FeSerial->setReadOnly(true);
    auto *accountForm = new QFormLayout(FgbAccountDetails);
    accountForm->addRow(FlblName, FeName);
    accountForm->addRow(FlblAddress, FeAddress);
    accountForm->addRow(FlblCity, FeCity);
    accountForm->addRow(FlblTelephone, FeTelephone);
    accountForm->addRow(FlblNotes, FeNotes);
    accountForm->addRow(FlblDateLastModified, FeDateLastModified);
    accountForm->addRow(FlblSerial, FeSerial);
    // The telephone is kept as it is but not shown.
    FlblTelephone->setVisible(false);
    FeTelephone->setVisible(false);
    auto *customerColumn = new QVBoxLayout(customerSheet);
    customerColumn->addWidget(FgbAccountDetails);
    customerColumn->addStretch(1);
    FpcTabPages->addTab(customerSheet, QString());

    // Switching tabs saves the form and then reloads it or rescans the ports; see
    // pcTabPagesChange.
    connect(FpcTabPages, &QTabWidget::currentChanged, this, &TFramePanelDetails::pcTabPagesChange);
    connect(FbtnGetFwVers, &QToolButton::clicked, this, &TFramePanelDetails::btnGetFwVersClick);
    connect(FbtnDataSheet, &QToolButton::clicked, this, &TFramePanelDetails::btnDataSheetClick);
    connect(FbtnTestCommChnl, &QToolButton::clicked, this, &TFramePanelDetails::btnTestCommChnlClick);
    connect(FbtnUpdatePorts, &QToolButton::clicked, this, &TFramePanelDetails::btnUpdatePortsClick);
    connect(FbtnChangePanelFwVer, &QToolButton::clicked, this, &TFramePanelDetails::btnChangePanelFwVerClick);
    connect(FbtnFactoryDefaults, &QToolButton::clicked, this, &TFramePanelDetails::btnFactoryDefaultsClick);
    // activated fires only on a user choice, not on the programmatic fills in DataToForm, so only
    // the user marks the link as chosen.
    connect(FcmbCommChannel, &QComboBox::activated, this, [this](int) { cmbCommChannelChange(); });
    // Picking a port also discards the last test result, since that result belonged to the old
    // port.
    connect(FcmbSerialPortNumber, &QComboBox::activated, this, [this](int) {
        FLinkChosen = true;
        ResetTestButton();
    });
    connect(FePanelName, &QLineEdit::textEdited, this, &TFramePanelDetails::ePanelNameChange);
    connect(FeName, &QLineEdit::textEdited, this, &TFramePanelDetails::eNameChange);
    // A typed device name is resolved when editing ends; while DataToForm fills the combo the
    // signal is ignored, so no warning can pop up during a load.
    connect(FcmbSerialPortNumber->lineEdit(), &QLineEdit::editingFinished, this, [this]() {
        if (!FLoading)
            TakeTypedPort();
    });
    // textChanged replaces every non-digit in the port edits with X; NumberOf later rejects such
    // text.
    connect(FeIpPort, &QLineEdit::textChanged, this, [this]() { eIpPortTextChange(FeIpPort); });
    connect(FeIpBoardPort, &QLineEdit::textChanged, this, [this]() { eIpPortTextChange(FeIpBoardPort); });
    // The event filter blocks non-digit keys in the two port edits and pads the board code and key
    // when focus leaves.
    for (QLineEdit *edit : {FeIpPort, FeIpBoardPort, FeIPCode, FeIpEncKey})
        edit->installEventFilter(this);
}

TFramePanelDetails::~TFramePanelDetails()
{
    FtheInstallation = nullptr;
}

// The installation pointer is cached once the base class has linked the panel; DataToForm and
// FormToData use it for the customer data.
void TFramePanelDetails::LinkPanel(TZRPanel *PnlTolink)
{
    TFramePageSimple::LinkPanel(PnlTolink);
    FtheInstallation = linkedInstallation();
}

TWorkspaceHost *TFramePanelDetails::Frame() const
{
    // Null when the parent frame is not a TWorkspaceHost; every caller checks for that.
    return qobject_cast<TWorkspaceHost *>(ParentFrame());
}

bool TFramePanelDetails::RealTimeRunning() const
{
    const TZRPanel *panel = linkedPanel();
    const TPollingThread *poller = panel ? panel->RtPollerThread() : nullptr;
    // True only when a panel is linked, it has a real-time poller, and that poller's thread status
    // is running.
    return poller && poller->ThreadStatus() == tsRUNNING;
}

bool TFramePanelDetails::InstallerMode() const
{
    const TWorkspaceHost *frame = Frame();
    // A page with no frame counts as installer mode, so it shows everything.
    return !frame || frame->WorkingMode() == EWorkingMode::wmINSTALLER_MODE;
}

void TFramePanelDetails::ComputeVisibility()
{
    FgbRepFwVersions->setVisible(true);
    FgbInstallerPwd->setVisible(false);
    FbtnChangePanelFwVer->setVisible(true);
    const TZRPanel *panel = linkedPanel();
    const bool installer = InstallerMode();
    // Only these three panel types get the screen-saver tab, and even then only in installer mode.
    const bool screenSaver = panel && (panel->PanelType() == Epanel_Type::ptZR652 ||
                                       panel->PanelType() == Epanel_Type::ptZR674 ||
                                       panel->PanelType() == Epanel_Type::ptZR687);
    FpcTabPages->setTabVisible(tabPanelLanguage, installer);
    FpcTabPages->setTabVisible(tabFirmwareUpgrade, installer);
    FpcTabPages->setTabVisible(tabScreenSaver, installer && screenSaver);
    // Outside installer mode the account group is disabled, and FormToData checks isEnabled, so
    // customer data is not written back.
    EnableGroup(FgbAccountDetails, installer);
    FbtnFactoryDefaults->setVisible(installer);
    FePanelName->setEnabled(installer);
}

void TFramePanelDetails::CaricaLingua()
{
    SetTitle(CaricaStringa("Panel Details").toUpper());
    FpcTabPages->setTabText(tabPanel, CaricaStringa("Panel"));
    FpcTabPages->setTabText(tabCommunication, CaricaStringa("Communication"));
    FpcTabPages->setTabText(tabPanelLanguage, CaricaStringa("Panel Language"));
    FpcTabPages->setTabText(tabFirmwareUpgrade, CaricaStringa("Firmware Update"));
    FpcTabPages->setTabText(tabScreenSaver, CaricaStringa("Screen Saver"));
    FpcTabPages->setTabText(tabCustomer, CaricaStringa("Account"));
    FPanelLanguageSheet->CaricaLingua();
    FFirmwareUpgradeSheet->CaricaLingua();
    FScreenSaverSheet->CaricaLingua();

    FgbPanDetails->setTitle(CaricaStringa("Panel Details"));
    FlblPanelTypeLabel->setText(CaricaStringa("Type"));
    FlblPanelID->setText(CaricaStringa("Panel ID"));
    FlblNetworkRole->setText(CaricaStringa("Role"));
    FlblPanelName->setText(CaricaStringa("Name"));
    FgbMainboardFwVersions->setTitle(CaricaStringa("Mainboard Firmwares"));
    FgbPlugIns->setTitle(CaricaStringa("Plug-in boards Firmwares"));
    FgbRepFwVersions->setTitle(CaricaStringa("Repeaters Firmwares"));
    FgbMfiFwVersions->setTitle(CaricaStringa("MFIs Firmwares"));
    FbtnGetFwVers->setToolTip(CaricaStringa("Read Panel Firmware versions"));
    FbtnDataSheet->setToolTip(CaricaStringa("Open Panel data sheet"));
    FbtnChangePanelFwVer->setToolTip(CaricaStringa("Change Panel version"));
    FbtnFactoryDefaults->setToolTip(CaricaStringa("Reset Panel to Factory Default"));

    FgbComnmunication->setTitle(CaricaStringa("Communication PC <-> Panel"));
    FgbComSettings->setTitle(CaricaStringa("Serial Port Settings"));
    FbtnUpdatePorts->setToolTip(CaricaStringa("Updating PC communication ports list"));
    // While a test result icon is shown the button has no text, so only the text mode is
    // relabelled.
    if (FTestImage < 0)
        FbtnTestCommChnl->setText(CaricaStringa("Test").toUpper());
    FlblRitentativi->setText(CaricaStringa("Attempts"));
    FgbTcpIpSettings->setTitle(CaricaStringa("TCP/IP Settings"));
    FlblHostname->setText(CaricaStringa("Host or IP Address"));
    FlblIpPort->setText(CaricaStringa("Pass through Port"));
    FlblIpBoardPort->setText(CaricaStringa("IP Board Port"));
    FlblIPCode->setText(CaricaStringa("IP Board Code"));
    FlblIpEncKey->setText(CaricaStringa("Encryption Key"));
    FgbInstallerPwd->setTitle(CaricaStringa("Remote Installer Password"));

    FgbAccountDetails->setTitle(CaricaStringa("Account Details"));
    FlblName->setText(CaricaStringa("Job Name"));
    FlblAddress->setText(CaricaStringa("Business Address"));
    FlblCity->setText(CaricaStringa("City"));
    FlblTelephone->setText(CaricaStringa("Telephone"));
    FlblNotes->setText(CaricaStringa("Notes"));
    const TWorkspaceHost *frame = Frame();
    // The date label reads "Last Save Date" once the installation has a file name, and "Creation
    // Date" before.
    FlblDateLastModified->setText(frame && !frame->FileName().isEmpty() ? CaricaStringa("Last Save Date")
                                                                        : CaricaStringa("Creation Date"));
    FlblSerial->setText(CaricaStringa("Serial ID"));
}

void TFramePanelDetails::UpdateTransferButtons()
{
    // One flag drives the four link buttons; the sheets take the opposite value, meaning busy.
    const bool free = !RealTimeRunning();
    for (QToolButton *button : {FbtnGetFwVers, FbtnFactoryDefaults, FbtnTestCommChnl, FbtnUpdatePorts})
        button->setEnabled(free);
    FPanelLanguageSheet->UpdateTransferButtons(!free);
    FFirmwareUpgradeSheet->UpdateTransferButtons(!free);
    FScreenSaverSheet->UpdateTransferButtons(!free);
}

// Example: the listed value 258 is port 3 in use; if DevicePathForPort(3) gives "/dev/ttyUSB0",
// the text is "ttyUSB0 - in use" (translated), and with no path it is "#3 - in use".
QString TFramePanelDetails::PortItemText(int listedNumber)
{
    // Only values above the offset are in-use entries; the offset is removed before the device
    // path is looked up.
    const bool inUse = listedNumber > kPortInUseOffset;
    const int number = inUse ? listedNumber - kPortInUseOffset : listedNumber;
    QString device = DevicePathForPort(number);
    if (device.startsWith(QLatin1String("/dev/")))
        device = device.mid(5);
    if (device.isEmpty())
        device = QStringLiteral("#") + QString::number(number);
    return inUse ? device + QStringLiteral(" - ") + CaricaStringa("in use") : device;
}

// Signals are blocked while refilling, so clearing the list does not fire activated and set
// FLinkChosen.
void TFramePanelDetails::FillChannelCombo()
{
    const TCommunicationChannel *channel = linkedPanel() ? linkedPanel()->ConsoleChannelInUse() : nullptr;
    const QSignalBlocker blocker(FcmbCommChannel);
    FcmbCommChannel->clear();
    FcmbCommChannel->addItem(CaricaStringa("Not set"), kChannelNone);
    // No channel gives zero counts, leaving only "Not set" and TCP/IP.
    const size_t com = channel ? channel->PorteSerialiDisponibili().size() : 0;
    const size_t usb = channel ? channel->PorteSerialiUsb().size() : 0;
    // The channel the panel uses stays listed before its ports are found (or while its
    // adapter is away), so that the page shows what the panel has.
    const EcommChanType type = channel ? channel->ChannelType() : cctNONE;
    // RS232 is listed when some available ports are not USB. Example: 3 ports with 1 USB lists it;
    // 2 ports that are both USB does not, unless the panel already uses serial.
    if ((com > 0 && usb < com) || type == cctSERIAL)
        FcmbCommChannel->addItem(QStringLiteral("RS232"), kChannelSerial);
    FcmbCommChannel->addItem(QStringLiteral("TCP/IP"), kChannelTcp);
    if (usb > 0 || type == cctUSB)
        FcmbCommChannel->addItem(QStringLiteral("USB"), kChannelUsb);
    FcmbCommChannel->setCurrentIndex(0);
    if (channel) {
        // Item data are channel kinds, looked up by the channel type's integer value; with no
        // match the combo stays on "Not set".
        const int found = FcmbCommChannel->findData(static_cast<int>(channel->ChannelType()));
        if (found >= 0)
            FcmbCommChannel->setCurrentIndex(found);
    }
}

// Refills the port list with signals blocked. Item data keep the listed value, including the
// in-use offset, so an in-use port never matches a real port number and is rejected by
// FormToData's range check.
void TFramePanelDetails::FillPortCombo(bool usb)
{
    const TCommunicationChannel *channel = linkedPanel() ? linkedPanel()->ConsoleChannelInUse() : nullptr;
    const QSignalBlocker blocker(FcmbSerialPortNumber);
    FcmbSerialPortNumber->clear();
    if (!channel)
        return;
    const std::vector<int> &usbPorts = channel->PorteSerialiUsb();
    // Removes the in-use offset before comparing, so an in-use USB port is also recognised as USB.
    const auto isUsb = [&usbPorts](int listed) {
        const int number = listed > kPortInUseOffset ? listed - kPortInUseOffset : listed;
        return std::find(usbPorts.begin(), usbPorts.end(), number) != usbPorts.end();
    };
    if (usb) {
        for (const int listed : usbPorts)
            FcmbSerialPortNumber->addItem(PortItemText(listed), listed);
    } else {
        // Example: available {1, 3, 258} with USB {3} shows only port 1, because 3 is USB and 258
        // is port 3 in use.
        for (const int listed : channel->PorteSerialiDisponibili())
            if (!isUsb(listed))
                FcmbSerialPortNumber->addItem(PortItemText(listed), listed);
    }
}

void TFramePanelDetails::SetTcpEditsEnabled(bool enabled)
{
    for (QLineEdit *edit : {FeHostname, FeIpPort, FeIpBoardPort, FeIPCode, FeIpEncKey})
        edit->setEnabled(enabled);
}

void TFramePanelDetails::SetAttemptsEnabled(bool enabled)
{
    FseSerialAttempts->SetEnabledAll(enabled);
    FlblRitentativi->setEnabled(enabled);
}

void TFramePanelDetails::ResetTestButton()
{
    // -1 means no result is shown; CaricaLingua checks it before relabelling the button.
    FTestImage = -1;
    FbtnTestCommChnl->setIcon(QIcon());
    FbtnTestCommChnl->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FbtnTestCommChnl->setText(CaricaStringa("Test").toUpper());
}

void TFramePanelDetails::SetTestResult(int image)
{
    FTestImage = image;
    FbtnTestCommChnl->setText(QString());
    FbtnTestCommChnl->setIcon(TguiShared::Instance().img32x32.Icon(image));
    FbtnTestCommChnl->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TFramePanelDetails::DataToForm()
{
    TZRPanel *panel = linkedPanel();
    if (!panel)
        return;
    // FLoading silences the tab and typed-port handlers while the widgets are filled. FLinkChosen
    // is cleared, so a reload drops any choice the user has not yet applied.
    FLoading = true;
    FLinkChosen = false;
    UpdateTransferButtons();
    TCommunicationChannel *channel = panel->ConsoleChannelInUse();
    TZRMessageManager *mm = panel->MessageMngr();

    FillChannelCombo();
    const EcommChanType type = channel ? channel->ChannelType() : cctNONE;
    {
        const QSignalBlocker blocker(FcmbSerialPortNumber);
        FcmbSerialPortNumber->setEnabled(false);
        SetTcpEditsEnabled(false);
        switch (type) {
        case cctSERIAL:
        case cctUSB: {
            FillPortCombo(type == cctUSB);
            // Defaults to the first listed port, replaced below by the panel's own port when that
            // one is found.
            FcmbSerialPortNumber->setCurrentIndex(FcmbSerialPortNumber->count() > 0 ? 0 : -1);
            // A port in use never matches: only a port that can be opened is chosen.
            int found = FcmbSerialPortNumber->findData(channel->InitCanaleSeriale.portNumber);
            // A device the system does not list (a typed pseudo-terminal or by-id name) stays
            // shown as the panel's port.
            const int own = channel->InitCanaleSeriale.portNumber;
            // The panel's own port is added as an extra item only if it is in range, has a device
            // path, and is not listed as in use; then it becomes the current item.
            if (found < 0 && own > 0 && own <= kMaxSerialPortNumber && !DevicePathForPort(own).isEmpty() &&
                !ListedInUse(type == cctUSB ? channel->PorteSerialiUsb() : channel->PorteSerialiDisponibili(), own)) {
                FcmbSerialPortNumber->addItem(PortItemText(own), own);
                found = FcmbSerialPortNumber->count() - 1;
            }
            if (found >= 0)
                FcmbSerialPortNumber->setCurrentIndex(found);
            FcmbSerialPortNumber->setEnabled(true);
            break;
        }
        case cctTCP:
            SetTcpEditsEnabled(true);
            FcmbSerialPortNumber->clear();
            break;
        default: FcmbSerialPortNumber->clear(); break;
        }
        // Channels without a port show a single "----" item with data -1, which FormToData's range
        // check rejects.
        if (type != cctSERIAL && type != cctUSB) {
            FcmbSerialPortNumber->addItem(QStringLiteral("----"), -1);
            FcmbSerialPortNumber->setCurrentIndex(0);
        }
    }
    // Attempts are editable only when some channel is set.
    SetAttemptsEnabled(type != cctNONE);
    // Testing needs a real channel, not "Not set", and no real-time polling.
    FbtnTestCommChnl->setEnabled(FcmbCommChannel->currentIndex() > 0 && !RealTimeRunning());
    if (channel) {
        const STcpClientInit &tcp = channel->InitCanaleTcp;
        FeHostname->setText(tcp.Host);
        FeIpPort->setText(QString::number(tcp.Port));
        // The board code is shown padded to four digits: 7 becomes 0007.
        FeIPCode->setText(QString::number(tcp.BoardCode).rightJustified(kBoardCodeLength, QLatin1Char('0')));
        FeIpBoardPort->setText(QString::number(tcp.BoardPort));
        // At most 32 key characters are shown, matching the edit's limit.
        FeIpEncKey->setText(QString::fromLatin1(tcp.EncryptionKey.left(kLinkKeyLength)));
    }
    UpdateBoardChangeNote();
    if (mm) {
        FeInstPwd->setText(QString::fromLatin1(mm->InstPwdForComms()));
        FbckInstPwd = FeInstPwd->text();
        FseSerialAttempts->SetValue(mm->NumAttempts());
        // Both the spin value and its edit box text are set, so the box shows the number
        // immediately.
        FseSerialAttempts->EditBox()->setText(QString::number(mm->NumAttempts()));
    }

    QString name = panel->name();
    // Trailing spaces are removed, because ePanelNameChange stores the name padded with spaces to
    // 20 characters.
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    FePanelName->setText(name);
    // Naming the variant may throw; the panel's type text is used instead.
    try {
        FlblPanelTypeValue->setText(PanelVariantToText(panel->PanelVariant()));
    } catch (const std::exception &) {
        FlblPanelTypeValue->setText(PanelTypeToText(panel->PanelType()));
    }
    FcmbNetAddress->clear();
    FcmbNetAddress->addItem(PanelNetTypeToText(panel->PanelNetType()));
    FcmbNetAddress->setCurrentIndex(0);

    // The change-version button is enabled only when more than one manageable version exists; no
    // core, or an exception while building the list, leaves it disabled.
    bool manyVersions = false;
    if (const TZRCCore *core = TZRCCore::Instance()) {
        try {
            manyVersions = core->CreateManageablePanelVersionsList(panel->PanelVariant()).size() > 1;
        } catch (const std::exception &) {
            manyVersions = false;
        }
    }
    FbtnChangePanelFwVer->setEnabled(manyVersions);

    FillBoardGrids();
    // Repeater and MFI grids exist only for a master panel; other panels hide both groups.
    const bool master = panel->PanelNetType() == EpanelNet_Type::pntMASTER;
    FgbRepFwVersions->setHidden(!master);
    FgbMfiFwVersions->setHidden(!master);
    if (master) {
        FillNetworkGrid(FsgRepeaters, FgbRepFwVersions, true);
        FillNetworkGrid(FsgMfis, FgbMfiFwVersions, false);
    }
    const QString id = panel->PanelId();
    // An empty panel ID is shown as "XXXX".
    FlblPanelIdValue->setText(id.isEmpty() ? QStringLiteral("XXXX") : id);

    // The notes document is marked unmodified after loading, so FormToData writes the notes only
    // after a user edit.
    if (!FgbAccountDetails->isHidden() && FtheInstallation) {
        const TCustomer &customer = FtheInstallation->CustomerData();
        FeName->setText(customer.name());
        FeSerial->setText(customer.Serial);
        FeAddress->setText(customer.Address);
        FeCity->setText(customer.City);
        FeTelephone->setText(customer.Telephone);
        FeNotes->setPlainText(customer.Notes);
        FeNotes->document()->setModified(false);
        FeDateLastModified->setText(QLocale::system().toString(customer.LastChange, QLocale::ShortFormat));
    }
    FPanelLanguageSheet->DataToForm();
    // The screen-saver sheet is loaded only when its tab is visible, as FormToData saves it only
    // then.
    if (FpcTabPages->isTabVisible(tabScreenSaver))
        FScreenSaverSheet->DataToForm();
    // The real-time lock runs after all the enabling above, so it has the last word.
    SetRealTimeLock();
    FLoading = false;
}

// Rebuilds both board grids from empty on each call. It reads linkedPanel without a check, so it
// relies on DataToForm's earlier null return.
void TFramePanelDetails::FillBoardGrids()
{
    const TZRPanel *panel = linkedPanel();
    FsgMoboFirmwares->clearContents();
    FsgPlugins->clearContents();
    FsgMoboFirmwares->setRowCount(0);
    FsgPlugins->setRowCount(0);
    for (const SBoardRow &row : kBoardRows) {
        const TMcuFirmware *firmware = panel->GetZRFirmware(row.mcu);
        if (!firmware)
            continue;
        QTableWidget *grid = row.plugIn ? FsgPlugins : FsgMoboFirmwares;
        const int at = grid->rowCount();
        grid->setRowCount(at + 1);
        SetCell(grid, at, 0, QString::fromLatin1(row.name));
        SetCell(grid, at, 1, BoardVersionText(*firmware));
    }
    for (QTableWidget *grid : {FsgMoboFirmwares, FsgPlugins}) {
        // Sizing comes after filling, so a page that is not laid out yet still gets a width, which
        // the sizer later corrects on resize.
        SizeNameColumn(grid);
        grid->horizontalHeader()->setStretchLastSection(true);
        FitRows(grid);
    }
}

// One row per repeater or MFI the panel counts, with a fixed 20 px index column; a device with no
// firmware entry shows "Not Present". It also reads linkedPanel without a check.
void TFramePanelDetails::FillNetworkGrid(QTableWidget *grid, QGroupBox *, bool repeaters)
{
    const TZRPanel *panel = linkedPanel();
    const int count = repeaters ? panel->Num_Repeaters() : panel->Num_Mfis();
    grid->clearContents();
    grid->setRowCount(count);
    grid->setColumnWidth(0, 20);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int n = 0; n < count; ++n) {
        const TZRNetwork_485_Device *device = repeaters ? panel->Repeaters(n) : panel->Mfis(n);
        SetCell(grid, n, 0, QString::number(n + 1));
        const TMcuFirmware *firmware = device && device->FirmwareCount() > 0 ? device->GetFirmware(0) : nullptr;
        SetCell(grid, n, 1, firmware ? NetworkVersionText(*firmware) : CaricaStringa("Not Present"));
    }
    FitRows(grid);
}

void TFramePanelDetails::SetRealTimeLock()
{
    // Only disables: when polling is not running it returns without touching the groups.
    if (!RealTimeRunning())
        return;
    for (QGroupBox *box : {FgbComnmunication, FgbComSettings, FgbInstallerPwd, FgbTcpIpSettings, FgbPanDetails})
        EnableGroup(box, false);
}

void TFramePanelDetails::FormToData()
{
    TZRPanel *panel = linkedPanel();
    // Nothing is written without a panel or while polling runs, so the model is not changed under
    // the poller.
    if (!panel || RealTimeRunning())
        return;
    TCommunicationChannel *channel = panel->ConsoleChannelInUse();
    TZRMessageManager *mm = panel->MessageMngr();
    // Only what the user changed goes back: the model may have changed meanwhile (a read, the
    // file's name given to the installation).
    if (FePanelName->isModified())
        panel->setName(FePanelName->text());
    if (FpcTabPages->isTabVisible(tabScreenSaver))
        FScreenSaverSheet->FormToData();
    if (mm) {
        mm->SetInstPwdForComms(FeInstPwd->text().toLatin1());
        // The spin value is rounded, then clamped to the attempt limits: 3.6 becomes 4, and a
        // value past the maximum becomes the maximum.
        mm->SetNumAttempts(static_cast<uint8_t>(std::clamp<long>(std::lround(FseSerialAttempts->Value()),
                                                                  TZRMessageManager::kMinNumAttempts,
                                                                  TZRMessageManager::kMaxNumAttempts)));
    }
    // Without a channel nothing below runs, including the account fields.
    if (!channel)
        return;
    // Runs first so a typed device path becomes the current item before the port is read; if the
    // name is not a device, a warning dialog can appear here.
    TakeTypedPort();
    const int kind = FcmbCommChannel->currentData().toInt();
    // The channel and the port are taken only once the user chose them: a port list not yet
    // refreshed, or without the panel's adapter plugged in, must not change the panel's link.
    if (FLinkChosen)
        channel->SetChannelType(static_cast<EcommChanType>(kind));
    if (FLinkChosen && (kind == kChannelSerial || kind == kChannelUsb)) {
        const int listed = FcmbSerialPortNumber->currentData().toInt();
        // A port in use changes nothing.
        if (listed > 0 && listed <= kMaxSerialPortNumber && listed != channel->InitCanaleSeriale.portNumber) {
            channel->InitCanaleSeriale.portNumber = listed;
            channel->Init();
        }
    }
    // TCP fields are stored only when both the combo and the channel's type are TCP, so TCP text
    // is not written into a channel of another kind.
    if (kind == kChannelTcp && channel->ChannelType() == cctTCP) {
        STcpClientInit &tcp = channel->InitCanaleTcp;
        // The previous settings are copied before editing, so IpCommunicatorFollowsLink can
        // compare old and new.
        const STcpClientInit before = tcp;
        tcp.Host = FeHostname->text().trimmed();
        // A number the edit does not hold (an "X" left by the filter, an empty or too large
        // port) keeps the value the channel had.
        NumberOf(FeIpPort->text(), kMaxTcpPort, tcp.Port);
        NumberOf(FeIpBoardPort->text(), kMaxTcpPort, tcp.BoardPort);
        // An emptied board code is code 0, shown as the four zeros leaving the field gives it.
        if (FeIPCode->text().trimmed().isEmpty())
            FeIPCode->setText(QString(kBoardCodeLength, QLatin1Char('0')));
        // A board code of up to 9999 is accepted; the board code edit holds four digits at most.
        NumberOf(FeIPCode->text(), 9999, tcp.BoardCode);
        // The key is made uppercase, padded on the left with zeros to 32, and cut to 32: "ab12"
        // becomes 28 zeros followed by "AB12".
        const QString key = FeIpEncKey->text().toUpper().rightJustified(kLinkKeyLength, QLatin1Char('0'));
        tcp.EncryptionKey = key.left(kLinkKeyLength).toLatin1();
        channel->Init();
        // What is typed here is what the board holds: the IP communicator page shows the same
        // pass-through port, and follows a board port or code that held no pending change.
        panel->IpCommunicatorFollowsLink(before);
        UpdateBoardChangeNote();
    }
    // Customer fields are written only when visible, enabled (installer mode) and linked to an
    // installation, each field only if the user modified it.
    if (!FgbAccountDetails->isHidden() && FgbAccountDetails->isEnabled() && FtheInstallation) {
        TCustomer &customer = FtheInstallation->CustomerData();
        if (FeName->isModified())
            customer.setName(FeName->text());
        if (FeAddress->isModified())
            customer.Address = FeAddress->text();
        if (FeCity->isModified())
            customer.City = FeCity->text();
        if (FeTelephone->isModified())
            customer.Telephone = FeTelephone->text();
        if (FeNotes->document()->isModified())
            customer.Notes = FeNotes->toPlainText();
    }
}

// FLoading stops the tab switch done while loading from saving and reloading again.
void TFramePanelDetails::pcTabPagesChange(int index)
{
    if (FLoading)
        return;
    FormToData();
    // Opening the communication tab rescans the ports, and the rescan reloads the form itself; if
    // the workspace is busy, it neither rescans nor reloads.
    if (index == tabCommunication && !RealTimeRunning()) {
        if (WorkspaceBusy())
            return;
        TBusyGuard busy;
        DoUpdatePorteSeriali();
        return;
    }
    DataToForm();
}

// Two progress steps around the rescan of serial and USB ports, then a reload so the combos show
// the new lists. An exception becomes a message, and the progress bar is hidden either way.
void TFramePanelDetails::DoUpdatePorteSeriali()
{
    TWorkspaceHost *frame = Frame();
    TCommunicationChannel *channel = linkedPanel() ? linkedPanel()->ConsoleChannelInUse() : nullptr;
    if (!channel)
        return;
    try {
        if (frame) {
            frame->ResetPb(2);
            frame->ShowPb();
            frame->IncrementPb(1, CaricaStringa("Updating PC communication ports list"),
                               CaricaStringa("Please Wait") + QStringLiteral("..."));
        }
        channel->GetPorteSerialiDisponibili(true);
        channel->DiscoverDriverUsbPorts(QString());
        if (frame)
            frame->IncrementPb(1, QString(), CaricaStringa("Done"));
        DataToForm();
    } catch (const std::exception &error) {
        ShowMessage(ExceptionClassName(error) + QStringLiteral("DoUpdatePorteSeriali:  Exception occurred , with message : ") +
                    ExceptionMessage(error));
    }
    if (frame)
        frame->HidePb();
}

void TFramePanelDetails::btnUpdatePortsClick()
{
    if (WorkspaceBusy())
        return;
    TBusyGuard busy;
    // Saves first, because the rescan ends in DataToForm, which would otherwise overwrite unsaved
    // edits.
    FormToData();
    DoUpdatePorteSeriali();
}

// Reached only from a user choice, or from its own USB fallback; it rebuilds the port and TCP
// controls for the chosen kind without writing to the model.
void TFramePanelDetails::cmbCommChannelChange()
{
    FLinkChosen = true;
    FbtnTestCommChnl->setEnabled(FcmbCommChannel->currentIndex() > 0 && !RealTimeRunning());
    ResetTestButton();
    const TCommunicationChannel *channel = linkedPanel() ? linkedPanel()->ConsoleChannelInUse() : nullptr;
    const int kind = FcmbCommChannel->currentData().toInt();
    // Channels without a port get the disabled "----" item, as in DataToForm.
    const auto noPort = [this]() {
        const QSignalBlocker blocker(FcmbSerialPortNumber);
        FcmbSerialPortNumber->clear();
        FcmbSerialPortNumber->addItem(QStringLiteral("----"), -1);
        FcmbSerialPortNumber->setCurrentIndex(0);
        FcmbSerialPortNumber->setEnabled(false);
    };
    switch (kind) {
    case kChannelSerial:
        FillPortCombo(false);
        FcmbSerialPortNumber->setCurrentIndex(FcmbSerialPortNumber->count() > 0 ? 0 : -1);
        FcmbSerialPortNumber->setEnabled(true);
        SetAttemptsEnabled(true);
        SetTcpEditsEnabled(false);
        break;
    case kChannelTcp:
        noPort();
        SetAttemptsEnabled(true);
        SetTcpEditsEnabled(true);
        // Refills the TCP edits from the channel so the fields show its saved settings rather than
        // leftovers; the board code is shown unpadded here, and leaving the field pads it.
        if (channel) {
            const STcpClientInit &tcp = channel->InitCanaleTcp;
            FeHostname->setText(tcp.Host);
            FeIpPort->setText(QString::number(tcp.Port));
            FeIPCode->setText(QString::number(tcp.BoardCode));
            FeIpEncKey->setText(QString::fromLatin1(tcp.EncryptionKey.left(kLinkKeyLength)));
        }
        break;
    case kChannelUsb:
        if (channel && !channel->PorteSerialiUsb().empty()) {
            FillPortCombo(true);
            FcmbSerialPortNumber->setCurrentIndex(0);
            FcmbSerialPortNumber->setEnabled(true);
            SetAttemptsEnabled(true);
            SetTcpEditsEnabled(false);
        } else {
            // USB with no devices: the choice goes back to "Not set", and the recursive call takes
            // the default branch, since index 0 is not USB, so it ends there.
            ShowMessage(QStringLiteral("No Device found attached on usb ports"));
            FcmbCommChannel->setCurrentIndex(0);
            cmbCommChannelChange();
        }
        break;
    default:
        noPort();
        SetAttemptsEnabled(false);
        SetTcpEditsEnabled(false);
        break;
    }
    UpdateBoardChangeNote();
}

// Returns true when there is nothing to take: a channel without ports, empty text, or text equal
// to the current item. Text that matches another item's label selects that item.
bool TFramePanelDetails::TakeTypedPort()
{
    const int kind = FcmbCommChannel->currentData().toInt();
    if (kind != kChannelSerial && kind != kChannelUsb)
        return true;
    const QString typed = FcmbSerialPortNumber->currentText().trimmed();
    const int index = FcmbSerialPortNumber->currentIndex();
    if (typed.isEmpty() || (index >= 0 && typed == FcmbSerialPortNumber->itemText(index)))
        return true;
    int at = FcmbSerialPortNumber->findText(typed);
    if (at < 0) {
        // The list shows devices without their "/dev/" folder; a name typed the same way means
        // the device there.
        const QString path = typed.startsWith(QLatin1Char('/')) ? typed : QStringLiteral("/dev/") + typed;
        // Only a terminal device is taken: the program must not open any other file as a port.
        const int number = IsTerminalDevicePath(path) ? PortNumberForDevice(path) : 0;
        if (number <= 0 || number > kMaxSerialPortNumber) {
            // On failure the edit text goes back to the current item, and false tells the caller
            // nothing was taken.
            FcmbSerialPortNumber->setEditText(index >= 0 ? FcmbSerialPortNumber->itemText(index) : QString());
            TranslatedMessageDlg(mtWarning, CaricaStringa("Warning"),
                                 CaricaStringa("No serial device has this name") + QStringLiteral(":\r\n") + path,
                                 mbOK, mbOK, AppLanguage());
            return false;
        }
        // If the device's number is already listed, that item is reused instead of adding a
        // duplicate.
        at = FcmbSerialPortNumber->findData(number);
        if (at < 0) {
            FcmbSerialPortNumber->addItem(PortItemText(number), number);
            at = FcmbSerialPortNumber->count() - 1;
        }
    }
    FcmbSerialPortNumber->setCurrentIndex(at);
    FLinkChosen = true;
    ResetTestButton();
    return true;
}

// The note appears only while TCP/IP is selected and BoardChangeNote has text for the panel's
// pending board change.
void TFramePanelDetails::UpdateBoardChangeNote()
{
    const TZRPanel *panel = linkedPanel();
    QString note;
    if (panel && FcmbCommChannel->currentData().toInt() == kChannelTcp)
        note = BoardChangeNote(panel->PendingBoardChange());
    if (!note.isEmpty())
        note = CaricaStringa("IP Communicator") + QStringLiteral(": ") + note;
    FlblBoardChangeNote->setText(note);
    FlblBoardChangeNote->setVisible(!note.isEmpty());
}

// Example: "80a" becomes "80X". Control characters 8..13 are kept, and signals are blocked so
// setText does not trigger this handler again.
void TFramePanelDetails::eIpPortTextChange(QLineEdit *edit)
{
    QString text = edit->text().toUpper();
    for (QChar &c : text)
        if (!c.isDigit() && !(c.unicode() >= 8 && c.unicode() <= 13))
            c = QLatin1Char('X');
    if (text != edit->text()) {
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    }
}

bool TFramePanelDetails::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // Printable non-digit keys are swallowed in the two port edits; editing keys, which have no
    // printable text, pass through.
    if (edit && event->type() == QEvent::KeyPress && (edit == FeIpPort || edit == FeIpBoardPort)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Digits and the editing keys only.
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit())
            return true;
    }
    if (edit && event->type() == QEvent::FocusOut) {
        // An emptied pass-through port beeps and becomes 0; an emptied board port is left empty,
        // so FormToData keeps its old value.
        if (edit == FeIpPort && edit->text().isEmpty()) {
            QApplication::beep();
            edit->setText(QStringLiteral("0"));
        } else if (edit == FeIPCode) {
            // An emptied field too: it shows the code 0000 the link then uses.
            edit->setText(edit->text().rightJustified(kBoardCodeLength, QLatin1Char('0')));
        } else if (edit == FeIpEncKey) {
            // The key is made uppercase and padded on the left to 32 digits, as FormToData stores
            // it.
            edit->setText(edit->text().toUpper().rightJustified(kLinkKeyLength, QLatin1Char('0')));
        }
    }
    return TFramePageSimple::eventFilter(watched, event);
}

void TFramePanelDetails::ePanelNameChange(const QString &text)
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Frame();
    // The cursor position is kept when the validated text replaces what was typed, so typing
    // continues in place.
    const QString shown = ValidateLCDString(text);
    if (shown != text) {
        const int cursor = FePanelName->cursorPosition();
        FePanelName->setText(shown);
        FePanelName->setCursorPosition(cursor);
    }
    if (!panel || !frame)
        return;
    // The model holds the name padded or cut to 20 characters: "Hall" is stored with 16 trailing
    // spaces, which DataToForm trims off again.
    panel->setName(shown.leftJustified(kPanelNameLength, QLatin1Char(' '), true));
    frame->AggiornaTestoNomePannello();
}

void TFramePanelDetails::eNameChange(const QString &text)
{
    TWorkspaceHost *frame = Frame();
    if (!frame)
        return;
    // The installation name label is updated on each keystroke; the customer record itself changes
    // only in FormToData.
    frame->pnlInstallationName()->setText(text);
    // The tab that holds the installation frame shows the installation's name.
    for (QWidget *w = frame->parentWidget(); w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            const int at = tabs->indexOf(frame);
            if (at >= 0)
                tabs->setTabText(at, text);
            break;
        }
}

void TFramePanelDetails::ShowEngineError(EmmErrorCode code, bool asInformation)
{
    // asInformation switches the dialog to the information icon; the callers pass it for an
    // aborted communication.
    if (TZRPanel *panel = linkedPanel())
        panel->MessageMngr()->ShowErrorMessageDialog(code, panel, asInformation ? mtInformation : mtError);
}

// Four progress steps. The check, the ID read and the version reads run on the link worker; the
// form and the tree are refreshed afterwards, and the progress bar is hidden even after an
// exception.
void TFramePanelDetails::btnGetFwVersClick()
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Frame();
    if (!panel || !frame || WorkspaceBusy())
        return;
    TBusyGuard busy;
    try {
        FormToData();
        frame->ResetPb(4);
        frame->ShowPb();
        TZRMessageManager &mm = *panel->MessageMngr();
        frame->RunOnLinkWorker([&]() {
            frame->PostIncrementPb(1, QStringLiteral("Verifying Connected Panel.."), QString());
            EmmErrorCode code = mmeNONE;
            // A passing check reads the identity too, so that a new installation learns it;
            // after a firmware conversion only the versions are read.
            bool readId = true;
            bool readVersions = true;
            // Outcomes: a passing check reads the ID and the versions. A wrong firmware the user
            // agrees to convert reads only the versions. A wrong panel ID the user accepts reads
            // both. Any other failure reads nothing.
            if (!mm.CheckPanelAndVersion(code)) {
                readId = false;
                ShowEngineError(code, code == mmeCommunication_Aborted);
                readVersions = false;
                if (code == mmeWRONG_FIRMWARE_VERSION) {
                    TVersionNumber detected;
                    detected.FromString(mm.AdditionalErrorInfo);
                    if (panel->CanConvertToFwVersion(detected) &&
                        TranslatedMessageDlg(mtConfirmation, CaricaStringa("Confirmation"),
                                             CaricaStringa(
                                                 "Do you want to update the configuration to the detected firmware version?"),
                                             mbYes | mbNo, mbNo, AppLanguage()) == mrYes) {
                        // The conversion changes the model, so it is sent to the main thread
                        // rather than run on the link worker.
                        frame->RunOnMainThread([&]() { panel->ConvertToFwVersion(detected); });
                        readVersions = true;
                    }
                } else if (code == mmeWRONG_PANEL_ID) {
                    if (TranslatedMessageDlg(mtConfirmation, CaricaStringa("Confirmation"),
                                             CaricaStringa("Do you want to update the configuration to the detected Panel ID?"),
                                             mbYes | mbNo, mbNo, AppLanguage()) == mrYes) {
                        readId = true;
                        readVersions = true;
                    }
                }
            }
            if (!readVersions)
                return;
            if (readId) {
                frame->PostIncrementPb(1, QStringLiteral("Reading Panel ID"), QString());
                if (!mm.ReadPanelId(code))
                    ShowEngineError(code, false);
            }
            frame->PostIncrementPb(1, QStringLiteral("Reading Versions from Panel.."), QString());
            if (!mm.ReadVersioniTotale(code, false))
                ShowEngineError(code, false);
        });
        frame->IncrementPb(1, QString(), QStringLiteral("Updating data on form.."));
        DataToForm();
        frame->AggiornaTestoLoopSuAlbero();
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFramePanelDetails.btnGetFwVersClick"), true);
    }
    frame->HidePb();
}

// Two progress steps; the button afterwards shows passed, failed or wrong settings. An exception
// leaves the previous button state in place.
void TFramePanelDetails::btnTestCommChnlClick()
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Frame();
    if (!panel || !frame || WorkspaceBusy())
        return;
    TBusyGuard busy;
    try {
        FormToData();
        frame->ResetPb(2);
        frame->ShowPb();
        frame->IncrementPb(1, CaricaStringa("Verifying Connected Panel") + QStringLiteral("..."));
        TZRMessageManager &mm = *panel->MessageMngr();
        int image = kTestFailed;
        frame->RunOnLinkWorker([&]() {
            EmmErrorCode code = mmeNONE;
            if (mm.CheckPanelAndVersion(code)) {
                image = kTestPassed;
                // A passing check can still report wrong TCP parameters; that shows the
                // wrong-settings image, not passed.
                if (code == mmeWRONG_TCP_PARAMETERS) {
                    ShowEngineError(code, false);
                    image = kTestWrongSettings;
                }
                return;
            }
            // A wrong installer password or panel ID means the panel answered, so it counts as
            // wrong settings rather than a link failure.
            if (code == mmeWRONG_INSTALLER_PASSWORD || code == mmeWRONG_PANEL_ID) {
                ShowEngineError(code, false);
                image = kTestWrongSettings;
            } else {
                ShowEngineError(code, code == mmeCommunication_Aborted);
                image = kTestFailed;
            }
        });
        SetTestResult(image);
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFramePanelDetails.btnTestCommChnlClick"), true);
    }
    frame->HidePb();
}

// Example: English with a panel that is not ZR640 gives the common data folder +
// "ds/ZR6x_datasheet_EN.pdf". The folder is joined as plain text, so it must end with a separator.
QString TFramePanelDetails::DataSheetPath() const
{
    const TZRPanel *panel = linkedPanel();
    QString folder;
    if (const TZRCCore *core = TZRCCore::Instance())
        folder = core->AppData().config.CommonAppDataPath;
    const TlanguageMngr *lang = linkedLang() ? linkedLang() : AppLanguage();
    // Only the active language name "ITALIANO", in any case, selects the Italian sheet; every
    // other language gets English.
    const bool italian = lang && lang->GetActiveLanguageName().compare(QLatin1String("ITALIANO"), Qt::CaseInsensitive) == 0;
    const bool zr640 = panel && panel->PanelType() == Epanel_Type::ptZR640;
    const QString name = QStringLiteral("%1_datasheet_%2.pdf")
                             .arg(zr640 ? QStringLiteral("ZR640") : QStringLiteral("ZR6x"),
                                  italian ? QStringLiteral("IT") : QStringLiteral("EN"));
    return folder + QStringLiteral("ds/") + name;
}

void TFramePanelDetails::btnDataSheetClick()
{
    const QString path = DataSheetPath();
    // A missing file, or a failure to open it, ends in the "Not Available" notice.
    if (QFileInfo(path).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
    TranslatedMessageDlg(mtInformation, CaricaStringa("Information"), CaricaStringa("Not Available"), mbOK, mbOK,
                         AppLanguage());
}

QString TFramePanelDetails::FactoryDefaultsQuestion() const
{
    const TZRPanel *panel = linkedPanel();
    QString name;
    if (panel) {
        try {
            name = PanelVariantToText(panel->PanelVariant());
        } catch (const std::exception &) {
            name = PanelTypeToText(panel->PanelType());
        }
        const QString label = panel->name().trimmed();
        if (!label.isEmpty())
            name += QStringLiteral(" \"") + label + QLatin1Char('"');
        // Example: a panel named "Hall" with ID 0012 reads: variant name, then "Hall" in quotes,
        // then (Panel ID 0012); an empty name is left out.
        name += QStringLiteral(" (") + CaricaStringa("Panel ID") + QLatin1Char(' ') +
                (panel->PanelId().isEmpty() ? QStringLiteral("XXXX") : panel->PanelId()) + QLatin1Char(')');
    }
    return CaricaStringa("This operation will reset the panel to its factory default data.") + QStringLiteral("\r\n") +
           CaricaStringa("Panel") + QStringLiteral(": ") + name + QStringLiteral("\r\n") +
           CaricaStringa("Do you want to continue?");
}

void TFramePanelDetails::btnFactoryDefaultsClick()
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Frame();
    if (!panel || !frame || WorkspaceBusy())
        return;
    const TBusyGuard busy;
    // The installer must know which panel is about to lose its programming: the question
    // names it, and nothing reaches the link unless the answer is Yes.
    if (TranslatedMessageDlg(mtConfirmation, CaricaStringa("Reset Panel to Factory Default"), FactoryDefaultsQuestion(),
                             TMsgDlgButtons(mbYes | mbNo), mbNo, AppLanguage()) != mrYes)
        return;
    TZRMessageManager *mm = panel->MessageMngr();
    try {
        FormToData();
        // Three progress steps: check the panel, send the reset, done. A failed check stops before
        // the reset command is sent.
        frame->ResetPb(3);
        frame->ShowPb();
        frame->IncrementPb(1, QStringLiteral("Verifying connected panel"));
        frame->RunOnLinkWorker([&]() {
            EmmErrorCode code = mmeNONE;
            if (!mm->CheckPanelAndVersion(code)) {
                ShowEngineError(code, code == mmeCommunication_Aborted);
                return;
            }
            frame->PostIncrementPb(1, QStringLiteral("Sending Factory Defaults Command to Panel.."));
            if (mm->SendResetToFactoryDefault(code, true))
                frame->PostIncrementPb(1, QString(), QStringLiteral("Updating data on form.."));
            else
                ShowEngineError(code, false);
            frame->PostIncrementPb(1, CaricaStringa("Done"));
        });
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFramePanelDetails.btnFactoryDefaultsClick"), true);
    }
    frame->HidePb();
}

void TFramePanelDetails::btnChangePanelFwVerClick()
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Frame();
    // Needs only a panel; without a frame the conversion still runs, but the tree is not
    // refreshed.
    if (!panel)
        return;
    TFrmChangeFwVer dialog(window(), AppLanguage(), panel);
    if (dialog.exec() != QDialog::Accepted || !dialog.chosenFirmware())
        return;
    const Epanel_Type type = panel->PanelType();
    // Only the three panel types that have the screen-saver tab are converted; for any other type
    // the accepted choice is dropped without a message.
    if (type != Epanel_Type::ptZR652 && type != Epanel_Type::ptZR674 && type != Epanel_Type::ptZR687)
        return;
    // The model is converted only to a version it can be converted to.
    if (!panel->CanConvertToFwVersion(*dialog.chosenFirmware()))
        return;
    try {
        panel->ConvertToFwVersion(*dialog.chosenFirmware());
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFramePanelDetails.btnChangePanelFwVerClick"), true);
    }
    // The tree and the form are refreshed even when the conversion threw, so they show the model
    // as it now is.
    if (frame)
        frame->AggiornaTestoLoopSuAlbero();
    DataToForm();
}

} // namespace zrc
