/*
 * Shows and edits the IP communicator board's settings on three tabs (options, address book,
 * advanced), and runs the board's operations over the link. DataToForm and FormToData copy values
 * between the widgets and the TZR640IP object held by the linked panel's IP communicator. An event
 * filter and textChanged handlers keep the numeric, hex and key edits within their rules. Read,
 * send, reset, factory reset and firmware update work only over a TCP console channel; they run on
 * the link worker through RunBoardJob and report progress back through IpBoardProgress. The board
 * port and code typed on the page are compared with the ones held by the link's TCP settings, to
 * show a note and to choose the code used when sending.
 */
#include "pages/panel/ip_page.h"

#include "pages/page_controls.h"
#include "pages/panel/board_change_note.h"
#include "pages/page_factory.h"
#include "pages/page_link.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/ip_edit.h"
#include "ui/widget_utils.h"

#include "platform/language_mngr.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"

#include "family/application_core.h"
#include "family/exchange/zr_message_manager.h"
#include "family/files/firmware_package.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"

#include "platform/byte_utils.h"
#include "platform/link/communication_channel.h"
#include "platform/model/mcu_firmware.h"
#include "platform/user_prompt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace zrc {

using halvec::EnglishText;

using halvec::Epresence_Type;

namespace {

// Largest value accepted by the port edits and the board code edit, the range of a 16-bit unsigned
// word.
constexpr int kMaxWord = 65535;
// The board keeps the idle time-out in one byte.
constexpr int kMaxIdleTimeout_s = 255;
// Maximum number of characters in the port edits and the idle time-out edit.
constexpr int kPortDigits = 5;

// Both the title and the text are translated; the info icon is used unless another is given.
QString Hint(const char *title, const char *text, int image = img16::kHintInfo)
{
    return BalloonHintText(CaricaStringa(title), CaricaStringa(text), image);
}

// Only the ASCII digits 0 to 9 count, not other Unicode digits.
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Only the upper-case letters A to F are accepted, so callers upper-case the character first.
bool IsHexDigit(QChar c)
{
    return IsDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The text up to its first character that is not a hexadecimal digit, in upper case.
QString HexPrefix(const QString &text)
{
    const QString upper = text.toUpper();
    qsizetype n = 0;
    while (n < upper.size() && IsHexDigit(upper.at(n)))
        ++n;
    return upper.left(n);
}

// Returns 0 when the text is not a whole number, for example when it is empty or reads "12a".
int DecimalOf(const QLineEdit *edit)
{
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

TFramePageSimple *NewIpPage(TWorkspaceHost *frame)
{
    return new TFrameIpPage(frame);
}

// The installation host is stored for Installation(), and the controls are built once here; their
// texts come later from CaricaLingua.
TFrameIpPage::TFrameIpPage(TWorkspaceHost *frame) : TFramePageSimple(frame), FInstallation(frame)
{
    setObjectName(QStringLiteral("FrameIpPage"));
    pbxPageKind()->setPixmap(TguiShared::Instance().img20x20.Pixmap(7));
    BuildControls();
}

TWorkspaceHost *TFrameIpPage::Installation() const
{
    return PageInstallation(this, FInstallation);
}

// Null when no panel is linked, so every caller checks the result before using it.
TZR640IP *TFrameIpPage::IpComm() const
{
    return linkedPanel() ? linkedPanel()->CommunicatorIP() : nullptr;
}

// False when no panel is linked, when it has no console channel in use, or when that channel is
// not TCP.
bool TFrameIpPage::OverTcp() const
{
    const TZRPanel *panel = linkedPanel();
    const halvec::TCommunicationChannel *channel = panel ? panel->ConsoleChannelInUse() : nullptr;
    return channel && channel->ChannelType() == halvec::cctTCP;
}

bool TFrameIpPage::PollerRunning() const
{
    return PanelPollerRunning(linkedPanel());
}

// Widgets are created here without text. The tabs are added in the order Options, Address Book,
// Advanced, and CaricaLingua and ComputeVisibility reach them through tabOptions, tabAddressBook
// and tabAdvanced, so that order must stay in step.
void TFrameIpPage::BuildControls()
{
    auto *body = new QVBoxLayout(Body());
    body->setContentsMargins(4, 4, 4, 4);
    FtbIp = new QToolBar(Body());
    FtbIp->setObjectName(QStringLiteral("tbIp"));
    Ftbtn5Upload = NewToolButton32(FtbIp, "tbtn5Upload", 11);
    Ftbtn6Download = NewToolButton32(FtbIp, "tbtn6Download", 10);
    FtbIp->addWidget(Ftbtn5Upload);
    FtbIp->addWidget(Ftbtn6Download);
    body->addWidget(FtbIp);
    FpcTabPages = new QTabWidget(Body());
    FpcTabPages->setObjectName(QStringLiteral("pcTabPages"));
    body->addWidget(FpcTabPages, 1);
    const TguiShared &shared = TguiShared::Instance();

    // Options: address, general settings, Ethernet speed.
    auto *optionsTab = new QWidget(FpcTabPages);
    auto *optionsColumn = new QVBoxLayout(optionsTab);
    FgbOptions = NewNamedControl<QGroupBox>(optionsTab, "gbOptions");
    auto *optionsGrid = new QGridLayout(FgbOptions);
    FgbIpAddress = NewNamedControl<QGroupBox>(FgbOptions, "gbIpAddress");
    auto *ipColumn = new QVBoxLayout(FgbIpAddress);
    FrdbIPDynamic = NewNamedControl<QRadioButton>(FgbIpAddress, "rdbIPDynamic");
    FrdbIPStatic = NewNamedControl<QRadioButton>(FgbIpAddress, "rdbIPStatic");
    ipColumn->addWidget(FrdbIPDynamic);
    ipColumn->addWidget(FrdbIPStatic);
    FgbStaticIp = NewNamedControl<QGroupBox>(FgbIpAddress, "gbStaticIp");
    auto *staticForm = new QFormLayout(FgbStaticIp);
    FlblBoardIpAddress = new QLabel(FgbStaticIp);
    FlblBoardSubnetMask = new QLabel(FgbStaticIp);
    FlblBoardGateway = new QLabel(FgbStaticIp);
    FeBoardIpAddress = new THIpEdit(FgbStaticIp);
    FeBoardIpAddress->setObjectName(QStringLiteral("eBoardIpAddress"));
    FeBoardSubnetMask = new THIpEdit(FgbStaticIp);
    FeBoardSubnetMask->setObjectName(QStringLiteral("eBoardSubnetMask"));
    FeBoardGateway = new THIpEdit(FgbStaticIp);
    FeBoardGateway->setObjectName(QStringLiteral("eBoardGateway"));
    staticForm->addRow(FlblBoardIpAddress, FeBoardIpAddress);
    staticForm->addRow(FlblBoardSubnetMask, FeBoardSubnetMask);
    staticForm->addRow(FlblBoardGateway, FeBoardGateway);
    ipColumn->addWidget(FgbStaticIp);
    ipColumn->addStretch(1);

    FgbGeneral = NewNamedControl<QGroupBox>(FgbOptions, "gbGeneral");
    auto *generalForm = new QFormLayout(FgbGeneral);
    // Value labels can be selected with the mouse, so the MAC address, versions and current IP can
    // be copied.
    const auto valueLabel = [this](const char *name) {
        auto *label = new QLabel(FgbGeneral);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    FlblMacAddress = new QLabel(FgbGeneral);
    FlblMacAddressValue = valueLabel("lblMacAddressValue");
    FlblVerFirmware = new QLabel(FgbGeneral);
    FlblVerFirmwareValue = valueLabel("lblVerFirmwareValue");
    FlblVerBoot = new QLabel(FgbGeneral);
    FlblVerBootValue = valueLabel("lblVerBootValue");
    FlblCurrentIpAddress = new QLabel(FgbGeneral);
    FlblCurrentIpAddressValue = valueLabel("lblCurrentIpAddressValue");
    FlblIpBoardPort = new QLabel(FgbGeneral);
    // The edit length caps the digits, and NumericEditChanged then caps the value at kMaxWord.
    FeIpBoardPort = NewLimitedEdit(FgbGeneral, "eIpBoardPort", kPortDigits);
    FlblPanelPort = new QLabel(FgbGeneral);
    FePanelPort = NewLimitedEdit(FgbGeneral, "ePanelPort", kPortDigits);
    FlblIpBoardCode = new QLabel(FgbGeneral);
    FeIpBoardCode = NewLimitedEdit(FgbGeneral, "eIpBoardCode", kBoardCodeLength);
    FlblIdleTimeout = new QLabel(FgbGeneral);
    // Takes up to kPortDigits characters like a port, but NumericEditChanged caps the value at
    // kMaxIdleTimeout_s.
    FeToConnessioneNontrafficata = NewLimitedEdit(FgbGeneral, "eToConnessioneNontrafficata", kPortDigits);
    FlblEncriptionKey = new QLabel(FgbGeneral);
    FeEncriptionKey = NewLimitedEdit(FgbGeneral, "eEncriptionKey", kKeyLength);
    // The key is a secret: shown as it is only while it is being typed.
    FeEncriptionKey->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    // Wide enough for the 32 characters, or their 32 masks.
    FeEncriptionKey->setMinimumWidth(
        FeEncriptionKey->fontMetrics().horizontalAdvance(QString(kKeyLength + 4, QChar(0x25CF))));
    generalForm->addRow(FlblMacAddress, FlblMacAddressValue);
    generalForm->addRow(FlblVerFirmware, FlblVerFirmwareValue);
    generalForm->addRow(FlblVerBoot, FlblVerBootValue);
    generalForm->addRow(FlblCurrentIpAddress, FlblCurrentIpAddressValue);
    generalForm->addRow(FlblIpBoardPort, FeIpBoardPort);
    generalForm->addRow(FlblPanelPort, FePanelPort);
    generalForm->addRow(FlblIpBoardCode, FeIpBoardCode);
    // Stays hidden until UpdateBoardChangeNote finds typed board values that differ from the
    // link's.
    FlblBoardChangeNote = new QLabel(FgbGeneral);
    FlblBoardChangeNote->setObjectName(QStringLiteral("lblBoardChangeNote"));
    FlblBoardChangeNote->setWordWrap(true);
    FlblBoardChangeNote->setVisible(false);
    generalForm->addRow(FlblBoardChangeNote);
    generalForm->addRow(FlblIdleTimeout, FeToConnessioneNontrafficata);
    generalForm->addRow(FlblEncriptionKey, FeEncriptionKey);

    FgbEthernetSpeed = NewNamedControl<QGroupBox>(FgbOptions, "gbEthernetSpeed");
    auto *speedColumn = new QVBoxLayout(FgbEthernetSpeed);
    FchkSpeedAuto = NewNamedControl<QCheckBox>(FgbEthernetSpeed, "chkSpeedAuto");
    speedColumn->addWidget(FchkSpeedAuto);
    auto *speedRow = new QHBoxLayout;
    FgbSpeed = NewNamedControl<QGroupBox>(FgbEthernetSpeed, "gbSpeed");
    auto *speedChoices = new QVBoxLayout(FgbSpeed);
    FrdbSpeed10 = NewNamedControl<QRadioButton>(FgbSpeed, "rdbSpeed10");
    FrdbSpeed100 = NewNamedControl<QRadioButton>(FgbSpeed, "rdbSpeed100");
    speedChoices->addWidget(FrdbSpeed10);
    speedChoices->addWidget(FrdbSpeed100);
    FgbDuplex = NewNamedControl<QGroupBox>(FgbEthernetSpeed, "gbDuplex");
    auto *duplexChoices = new QVBoxLayout(FgbDuplex);
    FrdbDuplexFull = NewNamedControl<QRadioButton>(FgbDuplex, "rdbDuplexFull");
    FrdbDuplexHalf = NewNamedControl<QRadioButton>(FgbDuplex, "rdbDuplexHalf");
    duplexChoices->addWidget(FrdbDuplexFull);
    duplexChoices->addWidget(FrdbDuplexHalf);
    speedRow->addWidget(FgbSpeed);
    speedRow->addWidget(FgbDuplex);
    speedColumn->addLayout(speedRow);
    speedColumn->addStretch(1);

    optionsGrid->addWidget(FgbIpAddress, 0, 0);
    optionsGrid->addWidget(FgbEthernetSpeed, 1, 0);
    // The General group spans both rows of column 1. Column 2 takes all the extra width, so the
    // groups stay packed to the left.
    optionsGrid->addWidget(FgbGeneral, 0, 1, 2, 1);
    optionsGrid->setColumnStretch(2, 1);
    optionsColumn->addWidget(FgbOptions);
    optionsColumn->addStretch(1);
    FpcTabPages->addTab(optionsTab, shared.img20x20.Icon(23), QString());

    // Address book: account code, receivers, supervision.
    auto *bookTab = new QWidget(FpcTabPages);
    auto *bookColumn = new QVBoxLayout(bookTab);
    FgbAddressBook = NewNamedControl<QGroupBox>(bookTab, "gbAddressBook");
    auto *bookGrid = new QGridLayout(FgbAddressBook);
    FlblAccountCode = new QLabel(FgbAddressBook);
    FeAccountCode = NewLimitedEdit(FgbAddressBook, "eAccountCode", kAccountCodeLength);
    auto *accountRow = new QHBoxLayout;
    accountRow->addWidget(FlblAccountCode);
    accountRow->addWidget(FeAccountCode);
    accountRow->addStretch(1);
    bookGrid->addLayout(accountRow, 0, 0, 1, 3);
    // These name tables are indexed by receiver, 0 to 2, and must each hold one entry per loop
    // pass below.
    static const char *const kReceiverNames[] = {"gbMainReceiver", "gbBackupReceiver", "gbThirdReceiver"};
    static const char *const kAddressNames[] = {"eRecMainIpAddress", "eRecBackupIpAddress", "eRecThirdIpAddress"};
    static const char *const kLocalNames[] = {"eRecMainLocalPort", "eRecBackupLocalPort", "eRecThirdLocalPort"};
    static const char *const kRemoteNames[] = {"eRecMainRemotePort", "eRecBackupRemotePort", "eRecThirdRemotePort"};
    for (size_t r = 0; r < 3; ++r) {
        FgbReceiver[r] = NewNamedControl<QGroupBox>(FgbAddressBook, kReceiverNames[r]);
        auto *form = new QFormLayout(FgbReceiver[r]);
        FeRecIpAddress[r] = new THIpEdit(FgbReceiver[r]);
        FeRecIpAddress[r]->setObjectName(QString::fromLatin1(kAddressNames[r]));
        FlblRecLocalPort[r] = new QLabel(FgbReceiver[r]);
        FeRecLocalPort[r] = NewLimitedEdit(FgbReceiver[r], kLocalNames[r], kPortDigits);
        FlblRecRemotePort[r] = new QLabel(FgbReceiver[r]);
        FeRecRemotePort[r] = NewLimitedEdit(FgbReceiver[r], kRemoteNames[r], kPortDigits);
        form->addRow(FeRecIpAddress[r]);
        form->addRow(FlblRecLocalPort[r], FeRecLocalPort[r]);
        form->addRow(FlblRecRemotePort[r], FeRecRemotePort[r]);
        // The three receivers sit side by side in row 1, between the account code row and
        // supervision.
        bookGrid->addWidget(FgbReceiver[r], 1, int(r));
    }
    FgbSupervision = NewNamedControl<QGroupBox>(FgbAddressBook, "gbSupervision");
    auto *supervisionRow = new QHBoxLayout(FgbSupervision);
    FchkSupervision = NewNamedControl<QCheckBox>(FgbSupervision, "chkSupervision");
    FlblSupervisionPeriod = new QLabel(FgbSupervision);
    // The period spin box is created with the bounds 5 and 30.
    FseSupervisionPeriod = NewArrowsOnlySpin(FgbSupervision, "seSupervisionPeriod", 5, 30);
    supervisionRow->addWidget(FchkSupervision);
    supervisionRow->addSpacing(12);
    supervisionRow->addWidget(FlblSupervisionPeriod);
    supervisionRow->addWidget(FseSupervisionPeriod);
    supervisionRow->addStretch(1);
    bookGrid->addWidget(FgbSupervision, 2, 0, 1, 3);
    // The receivers' internal timers are never shown.
    FgbRxTimers = NewNamedControl<QGroupBox>(FgbAddressBook, "gbRxTimers");
    FgbRxTimers->setVisible(false);
    bookColumn->addWidget(FgbAddressBook);
    bookColumn->addStretch(1);
    FpcTabPages->addTab(bookTab, shared.img20x20.Icon(22), QString());

    // Advanced: the board's operations and its trouble options.
    auto *advancedTab = new QWidget(FpcTabPages);
    auto *advancedColumn = new QVBoxLayout(advancedTab);
    FgbAdvanced = NewNamedControl<QGroupBox>(advancedTab, "gbAdvanced");
    auto *advancedRow = new QHBoxLayout(FgbAdvanced);
    FgbOperations = NewNamedControl<QGroupBox>(FgbAdvanced, "gbOperations");
    auto *operations = new QVBoxLayout(FgbOperations);
    FbtnReset = NewToolButton32(FgbOperations, "btnReset", 29);
    FbtnFacrotyReset = NewToolButton32(FgbOperations, "btnFacrotyReset", 6);
    FbtnFwUpgrade = NewToolButton32(FgbOperations, "btnFwUpgrade", 5);
    // Each operation button shows its text beside its icon and is stacked in the Operations
    // column.
    for (QToolButton *b : {FbtnReset, FbtnFacrotyReset, FbtnFwUpgrade}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        operations->addWidget(b);
    }
    operations->addStretch(1);
    FgbDebug = NewNamedControl<QGroupBox>(FgbAdvanced, "gbDebug");
    auto *debugColumn = new QVBoxLayout(FgbDebug);
    FgbLedTrouble = NewNamedControl<QGroupBox>(FgbDebug, "gbLedTrouble");
    auto *ledColumn = new QVBoxLayout(FgbLedTrouble);
    FchkTroubleLedNoNetwork = NewNamedControl<QCheckBox>(FgbLedTrouble, "chkTroubleLedNoNetwork");
    FchkTroubleLedPalvoFault = NewNamedControl<QCheckBox>(FgbLedTrouble, "chkTroubleLedPalvoFault");
    ledColumn->addWidget(FchkTroubleLedNoNetwork);
    ledColumn->addWidget(FchkTroubleLedPalvoFault);
    FgbOutputTrouble = NewNamedControl<QGroupBox>(FgbDebug, "gbOutputTrouble");
    auto *outColumn = new QVBoxLayout(FgbOutputTrouble);
    FchkTroubleOutputNoNetwork = NewNamedControl<QCheckBox>(FgbOutputTrouble, "chkTroubleOutputNoNetwork");
    FchkTroubleOutputPalvoFault = NewNamedControl<QCheckBox>(FgbOutputTrouble, "chkTroubleOutputPalvoFault");
    outColumn->addWidget(FchkTroubleOutputNoNetwork);
    outColumn->addWidget(FchkTroubleOutputPalvoFault);
    FgbOutputPolarity = NewNamedControl<QGroupBox>(FgbDebug, "gbOutputPolarity");
    auto *polarityColumn = new QVBoxLayout(FgbOutputPolarity);
    FrdbOutPolarityOpenOnTrouble = NewNamedControl<QRadioButton>(FgbOutputPolarity, "rdbOutPolarityOpenOnTrouble");
    FrdbOutPolarityCloseOnTrouble = NewNamedControl<QRadioButton>(FgbOutputPolarity, "rdbOutPolarityCloseOnTrouble");
    polarityColumn->addWidget(FrdbOutPolarityOpenOnTrouble);
    polarityColumn->addWidget(FrdbOutPolarityCloseOnTrouble);
    debugColumn->addWidget(FgbLedTrouble);
    debugColumn->addWidget(FgbOutputTrouble);
    debugColumn->addWidget(FgbOutputPolarity);
    advancedRow->addWidget(FgbOperations);
    advancedRow->addWidget(FgbDebug);
    advancedRow->addStretch(1);
    advancedColumn->addWidget(FgbAdvanced);
    advancedColumn->addStretch(1);
    FpcTabPages->addTab(advancedTab, shared.img20x20.Icon(25), QString());

    // Input rules of the edits.
    for (QLineEdit *edit : {FeIpBoardPort, FePanelPort, FeIpBoardCode, FeToConnessioneNontrafficata,
                            FeRecLocalPort[0], FeRecLocalPort[1], FeRecLocalPort[2], FeRecRemotePort[0],
                            FeRecRemotePort[1], FeRecRemotePort[2]}) {
        edit->installEventFilter(this);
        const int maximum = edit == FeToConnessioneNontrafficata ? kMaxIdleTimeout_s : kMaxWord;
        connect(edit, &QLineEdit::textChanged, this, [this, edit, maximum] { NumericEditChanged(edit, maximum); });
    }
    FeEncriptionKey->installEventFilter(this);
    FeAccountCode->installEventFilter(this);
    // Pasted text is cut at its first non-hex character and upper-cased, so "ab1z9" becomes "AB1".
    // The setText fires textChanged again, and that pass finds nothing to change.
    connect(FeAccountCode, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString cleaned = HexPrefix(text);
        if (cleaned != text)
            FeAccountCode->setText(cleaned);
    });
    // Leaving the board code edit pads it with leading zeros to kBoardCodeLength.
    connect(FeIpBoardCode, &QLineEdit::editingFinished, this, &TFrameIpPage::eIpBoardCodeExit);
    // The board change note follows the board port and code as they are typed, not only on Send.
    for (QLineEdit *edit : {FeIpBoardPort, FeIpBoardCode})
        connect(edit, &QLineEdit::textChanged, this, &TFrameIpPage::UpdateBoardChangeNote);
    connect(FeEncriptionKey, &QLineEdit::editingFinished, this, &TFrameIpPage::eEncriptionKeyExit);
    connect(FeAccountCode, &QLineEdit::editingFinished, this, &TFrameIpPage::eAccountCodeExit);
    // Clearing the main receiver's address also clears the backup's, and ApplyControlRules then
    // disables the backup address until the main one is set again.
    connect(FeRecIpAddress[0], &THIpEdit::OnChange, this, [this] {
        if (FeRecIpAddress[0]->ipAddress() == QStringLiteral("0.0.0.0") &&
            FeRecIpAddress[1]->ipAddress() != QStringLiteral("0.0.0.0"))
            FeRecIpAddress[1]->setIpAddress(QStringLiteral("0.0.0.0"));
        ApplyControlRules();
    });
    // The list type is spelled out because it mixes radio buttons and check boxes, which would not
    // deduce a single element type.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{FrdbIPDynamic, FrdbIPStatic, FchkSpeedAuto,
                                                                       FchkSupervision})
        connect(b, &QAbstractButton::toggled, this, [this] { ApplyControlRules(); });
    // Switching tabs stores the form and refills it, so values normalised in FormToData, such as
    // the padded key, show at once.
    connect(FpcTabPages, &QTabWidget::currentChanged, this, [this] {
        FormToData();
        DataToForm();
    });
    connect(Ftbtn5Upload, &QToolButton::clicked, this, &TFrameIpPage::tbtn5UploadClick);
    connect(Ftbtn6Download, &QToolButton::clicked, this, &TFrameIpPage::tbtn6DownloadClick);
    connect(FbtnReset, &QToolButton::clicked, this, &TFrameIpPage::btnResetClick);
    connect(FbtnFacrotyReset, &QToolButton::clicked, this, &TFrameIpPage::btnFacrotyResetClick);
    connect(FbtnFwUpgrade, &QToolButton::clicked, this, &TFrameIpPage::btnFwUpgradeClick);
}

// Handles only key presses on enabled widgets, and only printable keys without Ctrl, so shortcuts
// such as paste pass through. Returning true swallows the key.
bool TFrameIpPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QWidget *>(watched)->isEnabled()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
            const QChar c = text.at(0);
            if (watched == FeAccountCode) {
                // Typed in lower case, kept in upper case.
                if (!IsHexDigit(c.toUpper()))
                    return true;
                // A lower-case hex digit is swallowed and its upper-case form is inserted instead;
                // an upper-case one passes unchanged.
                if (c != c.toUpper()) {
                    FeAccountCode->insert(QString(c.toUpper()));
                    return true;
                }
            } else if (qobject_cast<QLineEdit *>(watched) && !IsDigit(c)) {
                return true;
            }
        }
    }
    return TFramePageSimple::eventFilter(watched, event);
}

// Keeps the edit a clean decimal number within maximum. Examples on a port edit: "0070" becomes
// "70", "12ab" becomes "12", "" becomes "0" and "99999" becomes "65535". setText fires textChanged
// again, and that second pass finds the text already clean.
void TFrameIpPage::NumericEditChanged(QLineEdit *edit, int maximum)
{
    const QString text = edit->text();
    // The leading digits of the text (pasted text may hold others).
    qsizetype n = 0;
    while (n < text.size() && IsDigit(text.at(n)))
        ++n;
    QString digits = text.left(n);
    // A number has no leading zeros, so a digit typed after the "0" of an emptied edit
    // replaces it; the board code keeps its zeros, being a code of four digits.
    if (edit != FeIpBoardCode)
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
    // Too many digits would overflow int, so the comparison is done on a long long before
    // clamping.
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    else if (digits.toLongLong() > maximum)
        digits = QString::number(maximum);
    if (digits != text)
        edit->setText(digits);
}

// Rebuilds the board change note from what is typed now, against the link's TCP settings.
void TFrameIpPage::UpdateBoardChangeNote()
{
    // What is typed here against what the link reaches the board with, as it is typed: the
    // link takes the typed values only once Send has given them to the board. A Send needs a
    // TCP link, so the note stands only there.
    QString note;
    const TZRPanel *panel = linkedPanel();
    if (panel && OverTcp() && IpComm()) {
        const halvec::STcpClientInit &tcp = panel->ConsoleChannelInUse()->InitCanaleTcp;
        TZRPanel::SPendingBoardChange change;
        // A port is recorded only when it differs from the link's. Example: the link holds board
        // port 10001 and 10002 is typed, so change.port becomes 10002.
        if (const int port = DecimalOf(FeIpBoardPort); port != tcp.BoardPort)
            change.port = port;
        // The code is only flagged as changed, never carried as a value.
        change.code = DecimalOf(FeIpBoardCode) != tcp.BoardCode;
        note = BoardChangeNote(change);
    }
    FlblBoardChangeNote->setText(note);
    FlblBoardChangeNote->setVisible(!note.isEmpty());
}

// Example with a four-character code length: "7" becomes "0007". Longer text is left as it is.
void TFrameIpPage::eIpBoardCodeExit()
{
    FeIpBoardCode->setText(FeIpBoardCode->text().rightJustified(kBoardCodeLength, QLatin1Char('0')));
}

// Keeps only the hex digits, upper-cased, cuts them to kKeyLength and pads them on the left with
// zeros. So "ab-12" becomes "AB12" preceded by kKeyLength - 4 zeros.
void TFrameIpPage::eEncriptionKeyExit()
{
    QString digits;
    for (QChar c : FeEncriptionKey->text())
        if (IsHexDigit(c.toUpper()))
            digits.append(c.toUpper());
    FeEncriptionKey->setText(digits.left(kKeyLength).rightJustified(kKeyLength, QLatin1Char('0')));
}

void TFrameIpPage::eAccountCodeExit()
{
    // Text after the first non-hex character is dropped, and the rest is padded on the left with
    // zeros to kAccountCodeLength.
    FeAccountCode->setText(HexPrefix(FeAccountCode->text()).rightJustified(kAccountCodeLength, QLatin1Char('0')));
}

// Enables dependent controls from the current choices. Static IP fields need Static. Speed and
// duplex need Auto off and an enabled Ethernet group. The period needs supervision checked and
// enabled. The backup address needs an enabled backup group and a main address other than 0.0.0.0.
void TFrameIpPage::ApplyControlRules()
{
    const bool staticIp = FrdbIPStatic->isChecked();
    SetControlsEnabledDeep(FgbStaticIp, staticIp);
    const bool manualSpeed = !FchkSpeedAuto->isChecked();
    SetControlsEnabledDeep(FgbSpeed, manualSpeed && FgbEthernetSpeed->isEnabled());
    SetControlsEnabledDeep(FgbDuplex, manualSpeed && FgbEthernetSpeed->isEnabled());
    const bool supervised = FchkSupervision->isChecked() && FchkSupervision->isEnabled();
    FseSupervisionPeriod->setEnabled(supervised);
    FlblSupervisionPeriod->setEnabled(supervised);
    FeRecIpAddress[1]->setEnabledAll(FgbReceiver[1]->isEnabled() &&
                                     FeRecIpAddress[0]->ipAddress() != QStringLiteral("0.0.0.0"));
}

void TFrameIpPage::ComputeVisibility()
{
    const TZRPanel *panel = linkedPanel();
    // A ZR640 whose main controller firmware has a major version below 3 loses the address book
    // group and its tab. Nothing here shows them again.
    if (panel && panel->PanelType() == halvec::Epanel_Type::ptZR640) {
        const halvec::TMcuFirmware *main = panel->GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
        if (main && main->Version().Major() < 3) {
            FgbAddressBook->setVisible(false);
            FpcTabPages->setTabVisible(tabAddressBook, false);
        }
    }
    // Re-enabled first, so that the supervision check box comes back enabled once the board is
    // present.
    FchkSupervision->setEnabled(true);
    const TZR640IP *ip = IpComm();
    // The board counts as present whether or not it is enabled.
    const bool present = ip && (ip->Presence == Epresence_Type::prtPRESENT_NOT_ENABLED ||
                                ip->Presence == Epresence_Type::prtPRESENT_AND_ENABLED);
    if (!present) {
        for (QWidget *group : {static_cast<QWidget *>(FgbReceiver[0]), static_cast<QWidget *>(FgbReceiver[1]),
                               static_cast<QWidget *>(FgbReceiver[2]), static_cast<QWidget *>(FgbSupervision),
                               static_cast<QWidget *>(FgbAddressBook)})
            SetControlsEnabledDeep(group, false);
        // Only the outer box is enabled again, to carry the hint on how to enable the board. Its
        // contents stay disabled, and that also makes FormToData skip the address book.
        FgbAddressBook->setEnabled(true);
        FgbAddressBook->setToolTip(Hint(EnglishText("Address Book"), EnglishText("Enable the IP communicator from general options page to modify these settings")));
    }
    // Both Palvo fault options are always hidden, whatever the panel.
    FchkTroubleLedPalvoFault->setVisible(false);
    FchkTroubleOutputPalvoFault->setVisible(false);
}

// Sets every translated text on the page. The tooltips set here for the board buttons are replaced
// by UpdateButtons to suit the link in use.
void TFrameIpPage::CaricaLingua()
{
    SetTitle(CaricaStringa("IP Communicator").toUpper());
    FpcTabPages->setTabText(tabOptions, CaricaStringa("Options"));
    FpcTabPages->setTabText(tabAddressBook, CaricaStringa("Address Book"));
    FpcTabPages->setTabText(tabAdvanced, CaricaStringa("Advanced"));
    FgbOptions->setTitle(CaricaStringa("Options"));
    FgbIpAddress->setTitle(CaricaStringa("IP Address"));
    FrdbIPDynamic->setText(CaricaStringa("Dynamic (DHCP)"));
    FrdbIPStatic->setText(CaricaStringa("Static"));
    FgbStaticIp->setTitle(CaricaStringa("Static IP settings"));
    FlblBoardIpAddress->setText(CaricaStringa("IP Address"));
    FlblBoardSubnetMask->setText(CaricaStringa("Subnet Mask"));
    FlblBoardGateway->setText(CaricaStringa("Gateway"));
    FgbEthernetSpeed->setTitle(CaricaStringa("Ethernet Speed"));
    FchkSpeedAuto->setText(CaricaStringa("Auto"));
    FgbSpeed->setTitle(CaricaStringa("Speed"));
    FrdbSpeed10->setText(CaricaStringa("10 Mbit"));
    FrdbSpeed100->setText(CaricaStringa("100 Mbit"));
    FgbDuplex->setTitle(CaricaStringa("Duplex"));
    FrdbDuplexFull->setText(CaricaStringa("Full"));
    FrdbDuplexHalf->setText(CaricaStringa("Half"));
    FgbGeneral->setTitle(CaricaStringa("General"));
    FlblMacAddress->setText(CaricaStringa("MAC Address"));
    FlblVerFirmware->setText(CaricaStringa("Firmware"));
    FlblVerBoot->setText(CaricaStringa("Boot Loader"));
    FlblCurrentIpAddress->setText(CaricaStringa("Current IP"));
    FlblIpBoardPort->setText(CaricaStringa("Board Port"));
    FlblPanelPort->setText(CaricaStringa("Pass through Port"));
    FlblIpBoardCode->setText(CaricaStringa("Board Code"));
    FlblIdleTimeout->setText(CaricaStringa("Idle connection timeout [s]"));
    FlblEncriptionKey->setText(CaricaStringa("Encryption Key"));
    FgbAddressBook->setTitle(CaricaStringa("Address Book"));
    FlblAccountCode->setText(CaricaStringa("Account Code"));
    FgbReceiver[0]->setTitle(CaricaStringa("Main Receiver"));
    FgbReceiver[1]->setTitle(CaricaStringa("Backup Receiver"));
    FgbReceiver[2]->setTitle(CaricaStringa("Third Receiver"));
    for (size_t r = 0; r < 3; ++r) {
        FlblRecLocalPort[r]->setText(CaricaStringa("Local Port"));
        FlblRecRemotePort[r]->setText(CaricaStringa("Remote Port"));
    }
    FgbSupervision->setTitle(CaricaStringa("Supervision"));
    FchkSupervision->setText(CaricaStringa("Enabled"));
    FlblSupervisionPeriod->setText(CaricaStringa("Period [s]"));
    FgbRxTimers->setTitle(CaricaStringa("Rx Internal Timers"));
    FgbAdvanced->setTitle(CaricaStringa("Advanced"));
    FgbOperations->setTitle(CaricaStringa("Operations"));
    FbtnReset->setText(CaricaStringa("Board Reset"));
    FbtnFacrotyReset->setText(CaricaStringa("Factory Defaults"));
    FbtnFwUpgrade->setText(CaricaStringa("Firmware Update"));
    FgbDebug->setTitle(CaricaStringa("Debug"));
    FgbLedTrouble->setTitle(CaricaStringa("Led Trouble"));
    FchkTroubleLedNoNetwork->setText(CaricaStringa("No network"));
    FchkTroubleLedPalvoFault->setText(CaricaStringa("Palvo Fault"));
    FgbOutputTrouble->setTitle(CaricaStringa("Output Trouble"));
    FchkTroubleOutputNoNetwork->setText(CaricaStringa("No network"));
    FchkTroubleOutputPalvoFault->setText(CaricaStringa("Palvo Fault"));
    FgbOutputPolarity->setTitle(CaricaStringa("Output Polarity"));
    FrdbOutPolarityOpenOnTrouble->setText(CaricaStringa("Open on trouble"));
    FrdbOutPolarityCloseOnTrouble->setText(CaricaStringa("Close on trouble"));
    Ftbtn5Upload->setToolTip(Hint(EnglishText("Read IP Board settings"), EnglishText("Reads the IP board internal configuration")));
    Ftbtn6Download->setToolTip(Hint(EnglishText("Send IP Board settings"), EnglishText("Sends the configuration to the IP board")));
    FbtnFwUpgrade->setToolTip(Hint(EnglishText("Firmware Update"), EnglishText("Upgrade the IP board firmware")));
    FbtnReset->setToolTip(Hint(EnglishText("Board Reset"), EnglishText("Sends a Reset Command to the IP board")));
    FbtnFacrotyReset->setToolTip(Hint(EnglishText("Factory Defaults"), EnglishText("Resets the IP board to the factory defaults.")));
}

void TFrameIpPage::UpdateButtons()
{
    // All five board buttons need a TCP link. Without one, each carries a warning hint instead of
    // its own.
    const bool tcp = OverTcp();
    for (QToolButton *b : {Ftbtn5Upload, Ftbtn6Download, FbtnFacrotyReset, FbtnFwUpgrade, FbtnReset})
        b->setEnabled(tcp);
    if (tcp) {
        FtbIp->setToolTip(QString());
        Ftbtn5Upload->setToolTip(Hint(EnglishText("Read IP Board settings"), EnglishText("Reads the IP board internal configuration")));
        Ftbtn6Download->setToolTip(Hint(EnglishText("Send IP Board settings"), EnglishText("Sends the configuration to the IP board")));
        FbtnFwUpgrade->setToolTip(Hint(EnglishText("Firmware Update"), EnglishText("Upgrade the IP board firmware")));
        FbtnReset->setToolTip(Hint(EnglishText("Board Reset"), EnglishText("Sends a Reset Command to the IP board")));
        FbtnFacrotyReset->setToolTip(Hint(EnglishText("Factory Defaults"), EnglishText("Resets the IP board to the factory defaults.")));
    } else {
        const QString onlyEthernet = BalloonHintText(
            CaricaStringa("Warning") + QStringLiteral(":"),
            CaricaStringa("Page settings can be uploaded/downloaded to the IP Board ONLY via Ethernet connection"),
            img16::kHintNotInRealTime);
        FtbIp->setToolTip(onlyEthernet);
        for (QToolButton *b : {Ftbtn5Upload, Ftbtn6Download, FbtnFacrotyReset, FbtnReset})
            b->setToolTip(onlyEthernet);
        FbtnFwUpgrade->setToolTip(BalloonHintText(
            CaricaStringa("Warning") + QStringLiteral(":"),
            CaricaStringa("IP Board firmware upgrade can be performed ONLY via Ethernet connection"),
            img16::kHintNotInRealTime));
    }
    // The whole toolbar is disabled while the panel poller runs, even on a TCP link.
    FtbIp->setEnabled(!PollerRunning());
}

// Fills the form from the board object, after refreshing the buttons. Each group is filled only
// when it is not hidden, and nothing is filled when there is no IP communicator.
void TFrameIpPage::DataToForm()
{
    UpdateButtons();
    const TZR640IP *ip = IpComm();
    if (!ip)
        return;
    if (!FgbOptions->isHidden()) {
        FeBoardIpAddress->setIpAddress(ip->IpAddressBoard);
        FeBoardSubnetMask->setIpAddress(ip->SubnetMaskBoard);
        FeBoardGateway->setIpAddress(ip->GatewayBoard);
        (ip->Dhcp ? FrdbIPDynamic : FrdbIPStatic)->setChecked(true);
        FchkSpeedAuto->setChecked(ip->AutoSpeed);
        // Auto-exclusion is turned off so that both speed buttons can be unchecked when SpeedMbps
        // is neither 10 nor 100. It is turned back on afterwards.
        FrdbSpeed10->setAutoExclusive(false);
        FrdbSpeed100->setAutoExclusive(false);
        FrdbSpeed10->setChecked(ip->SpeedMbps == 10);
        FrdbSpeed100->setChecked(ip->SpeedMbps == 100);
        FrdbSpeed10->setAutoExclusive(true);
        FrdbSpeed100->setAutoExclusive(true);
        (ip->FullDuplex ? FrdbDuplexFull : FrdbDuplexHalf)->setChecked(true);
        FlblMacAddressValue->setText(ip->MacAddressBoard);
        FlblCurrentIpAddressValue->setText(ip->CurrentIpAddress);
        FeIpBoardPort->setText(QString::number(ip->IpBoardPort));
        FePanelPort->setText(QString::number(ip->PassThroughPort));
        FeToConnessioneNontrafficata->setText(QString::number(ip->IdleTimeout_s));
        // The code is shown padded with leading zeros, as eIpBoardCodeExit leaves it.
        FeIpBoardCode->setText(QString::number(ip->IpBoardCode).rightJustified(kBoardCodeLength, QLatin1Char('0')));
        const halvec::TVersionNumber *firmware = ip->FirmwareVersion();
        FlblVerFirmwareValue->setText(firmware ? firmware->AsVersionString() : QString());
        FlblVerBootValue->setText(ip->BootLoaderVersion.AsVersionString());
        FeEncriptionKey->setText(QString::fromLatin1(ip->EncryptionKeyText()));
    }
    if (!FgbAddressBook->isHidden()) {
        // The single account code edit is filled from the first receiver only.
        if (const TZR640IpAddBkEntry *first = ip->Receiver(0))
            FeAccountCode->setText(first->customerCode);
        FchkSupervision->setChecked(ip->SupervisionEnabled);
        FseSupervisionPeriod->setValue(ip->SupervisionPeriod_s);
        for (size_t r = 0; r < 3; ++r)
            if (const TZR640IpAddBkEntry *receiver = ip->Receiver(int(r))) {
                FeRecIpAddress[r]->setIpAddress(receiver->number);
                FeRecLocalPort[r]->setText(QString::number(receiver->localPort));
                FeRecRemotePort[r]->setText(QString::number(receiver->remotePort));
            }
    }
    if (!FgbAdvanced->isHidden()) {
        FchkTroubleLedNoNetwork->setChecked(ip->LedTroubleNoNetwork);
        FchkTroubleLedPalvoFault->setChecked(ip->LedTroublePalvo);
        FchkTroubleOutputNoNetwork->setChecked(ip->OutputTroubleNoNetwork);
        FchkTroubleOutputPalvoFault->setChecked(ip->OutputTroublePalvo);
        (ip->OutputCloseOnTrouble ? FrdbOutPolarityCloseOnTrouble : FrdbOutPolarityOpenOnTrouble)->setChecked(true);
    }
    // Rules and note are applied after filling, since they depend on the values just set.
    ApplyControlRules();
    UpdateBoardChangeNote();
    // While the poller runs, every tab page is disabled so no edits are made.
    if (PollerRunning())
        for (int t = 0; t < FpcTabPages->count(); ++t)
            FpcTabPages->widget(t)->setEnabled(false);
}

// Copies the form into the board object, group by group, skipping hidden groups. Values are capped
// to the sizes they are stored in.
void TFrameIpPage::FormToData()
{
    TZR640IP *ip = IpComm();
    if (!ip)
        return;
    if (!FgbOptions->isHidden()) {
        ip->Dhcp = FrdbIPDynamic->isChecked();
        ip->IpAddressBoard = FeBoardIpAddress->ipAddress();
        ip->SubnetMaskBoard = FeBoardSubnetMask->ipAddress();
        ip->GatewayBoard = FeBoardGateway->ipAddress();
        ip->AutoSpeed = FchkSpeedAuto->isChecked();
        // When neither speed button is checked, 100 is stored.
        ip->SpeedMbps = FrdbSpeed10->isChecked() ? 10 : 100;
        ip->FullDuplex = FrdbDuplexFull->isChecked();
        // The MAC address and current IP are copied back from their read-only labels.
        ip->MacAddressBoard = FlblMacAddressValue->text();
        ip->CurrentIpAddress = FlblCurrentIpAddressValue->text();
        ip->IpBoardPort = DecimalOf(FeIpBoardPort);
        ip->PassThroughPort = DecimalOf(FePanelPort);
        ip->IpBoardCode = DecimalOf(FeIpBoardCode);
        // Capped at kMaxIdleTimeout_s before being narrowed to one byte, so a larger value cannot
        // wrap.
        ip->IdleTimeout_s = static_cast<uint8_t>(std::min(DecimalOf(FeToConnessioneNontrafficata), kMaxIdleTimeout_s));
        // The key as leaving its edit leaves it: 32 characters, padded with leading zeros.
        eEncriptionKeyExit();
        const QByteArray key = FeEncriptionKey->text().toLatin1();
        // Copies at most kKeyLength characters into the key array; after normalising, the edit
        // holds exactly that many.
        std::copy_n(key.constData(), std::min<qsizetype>(key.size(), kKeyLength), ip->EncryptionKey.begin());
        // The pass-through port typed here is the link's too; the board port and code are
        // what the board is to hold, and reach the link only once Send has given them to it.
        if (TZRPanel *panel = linkedPanel())
            panel->LinkPassThroughPortFromIpCommunicator();
    }
    // Written only when the main receiver group is enabled, which ComputeVisibility prevents when
    // the board is not present.
    if (!FgbAddressBook->isHidden() && FgbReceiver[0]->isEnabled()) {
        for (size_t r = 0; r < 3; ++r)
            if (TZR640IpAddBkEntry *receiver = ip->Receiver(int(r))) {
                // Every receiver gets the same account code from the single edit.
                receiver->customerCode = FeAccountCode->text();
                receiver->number = FeRecIpAddress[r]->ipAddress();
                receiver->localPort = static_cast<uint16_t>(DecimalOf(FeRecLocalPort[r]));
                receiver->remotePort = static_cast<uint16_t>(DecimalOf(FeRecRemotePort[r]));
            }
        ip->SupervisionEnabled = FchkSupervision->isChecked();
        ip->SupervisionPeriod_s = FseSupervisionPeriod->value();
    }
    if (!FgbAdvanced->isHidden()) {
        ip->LedTroubleNoNetwork = FchkTroubleLedNoNetwork->isChecked();
        ip->LedTroublePalvo = FchkTroubleLedPalvoFault->isChecked();
        ip->OutputTroubleNoNetwork = FchkTroubleOutputNoNetwork->isChecked();
        ip->OutputTroublePalvo = FchkTroubleOutputPalvoFault->isChecked();
        ip->OutputCloseOnTrouble = FrdbOutPolarityCloseOnTrouble->isChecked();
    }
}

// Builds a progress callback that the link worker can call. The host is held by a QPointer, so a
// callback that outlives the host does nothing. A negative step count is ignored.
halvec::TProgressEvent TFrameIpPage::IpBoardProgress()
{
    QPointer<TWorkspaceHost> frame = Installation();
    const halvec::TProgressEvent onMain = frame ? frame->ProgressEvent() : halvec::TProgressEvent();
    return [frame, onMain](int step, int steps, const QString &first, const QString &second) {
        if (!frame || !onMain || steps < 0)
            return;
        // The arguments are captured by reference, so RunOnMainThread must finish the call before
        // it returns.
        frame->RunOnMainThread([&] { onMain(step, steps, first, second); });
    };
}

// Returns false only when there is no installation host. An exception from the job is reported,
// and true is still returned.
bool TFrameIpPage::RunBoardJob(const QString &place, const std::function<void()> &job)
{
    TWorkspaceHost *frame = Installation();
    if (!frame)
        return false;
    try {
        frame->RunOnLinkWorker(job);
    } catch (const std::exception &error) {
        ShowExceptionReport(error, place, false);
    }
    return true;
}

// Asks the message manager whether IP board commands are allowed, and shows its error when they
// are not.
bool TFrameIpPage::BoardCommandsConfirmed(TZRPanel *panel)
{
    TZRMessageManager *mm = panel->MessageMngr();
    EmmErrorCode code = mmeNONE;
    if (mm->IpBoardCommandsConfirmed(code))
        return true;
    mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
    return false;
}

// Reads the board's settings into the board object, then refills the form from them.
void TFrameIpPage::tbtn5UploadClick()
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Installation();
    if (WorkspaceBusy() || !panel || !frame || !IpComm() || !OverTcp())
        return;
    const TBusyGuard busy;
    TZRMessageManager *mm = panel->MessageMngr();
    // Three steps: connection check, settings read, done.
    frame->ResetPb(3);
    frame->IncrementPb(0, QStringLiteral("Reading From Ip Board"));
    frame->ShowPb();
    frame->IncrementPb(1, QString(), QStringLiteral("Checking the connection to the  IP Board"));
    const halvec::TProgressEvent progress = IpBoardProgress();
    RunBoardJob(QStringLiteral("TFrameIpPage.tbtn5UploadClick"), [&] {
        EmmErrorCode code = mmeNONE;
        // A failed panel check does not stop the board's read, unless the keypad was
        // cancelled or the link's settings are wrong.
        if (!mm->CheckPanelAndVersion(code) && (code == mmeCommunication_Aborted || code == mmeWRONG_TCP_PARAMETERS)) {
            ShowPanelCheckError(mm, panel, code);
            return;
        }
        frame->PostIncrementPb(1, QString(), QStringLiteral("Ip Board Settings"));
        code = mmeNONE;
        if (mm->ReadProgrammazioneSchedaIP(code, progress))
            frame->PostIncrementPb(1, QString(), QStringLiteral("Done"));
        else
            mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
    });
    frame->HidePb();
    // The form is refilled even after a failed read, showing whatever the board object now holds.
    DataToForm();
}

// Sends the form's settings to the board, after a warning. The busy check comes only after that
// warning has been answered.
void TFrameIpPage::tbtn6DownloadClick()
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Installation();
    if (!panel || !frame || !IpComm() || !OverTcp() || !BoardCommandsConfirmed(panel))
        return;
    const int answer = halvec::TranslatedMessageDlg(
        halvec::mtWarning, CaricaStringa("Warning"),
        CaricaStringa("A wrong programming of the IP board can result in a permanent loss of remote communication with the panel.") +
            QStringLiteral("\r\n") + CaricaStringa("Are you sure you want to continue?"),
        halvec::TMsgDlgButtons(halvec::mbYes | halvec::mbNo), halvec::mbNo, linkedLang());
    if (answer != halvec::mrYes || WorkspaceBusy())
        return;
    const TBusyGuard busy;
    TZRMessageManager *mm = panel->MessageMngr();
    frame->ResetPb(3);
    frame->ShowPb();
    frame->IncrementPb(0, CaricaStringa("Storing Data"));
    // The form must be stored before the job, since the write sends the board object, not the
    // widgets.
    FormToData();
    frame->IncrementPb(1, QString(), QStringLiteral("Checking the connection to the  IP Board"));
    const halvec::TProgressEvent progress = IpBoardProgress();
    RunBoardJob(QStringLiteral("TFrameIpPage.tbtn6DownloadClick"), [&] {
        // The panel check and the write reach the board with the code the link holds for it.
        // A board that refuses that code while a new one waits to be sent may have been given
        // the new one elsewhere: when it answers to the new one, that is the code it holds.
        // The board alone is asked first, so the installer code is typed once.
        EmmErrorCode code = mmeNONE;
        halvec::STcpClientInit &tcp = panel->ConsoleChannelInUse()->InitCanaleTcp;
        const int held = tcp.BoardCode;
        // The short-circuit verifies only when the typed code differs from the link's. Example:
        // the link holds 1234 and 5678 is typed. If 1234 is refused, 5678 is tried; if that is
        // refused too, the link goes back to 1234.
        if (IpComm()->IpBoardCode != held && !mm->VerificaProgrammabilitaSchedaIP(code)) {
            tcp.BoardCode = IpComm()->IpBoardCode;
            code = mmeNONE;
            if (!mm->VerificaProgrammabilitaSchedaIP(code))
                tcp.BoardCode = held;
        }
        code = mmeNONE;
        if (!mm->CheckPanelAndVersion(code) && (code == mmeCommunication_Aborted || code == mmeWRONG_TCP_PARAMETERS)) {
            ShowPanelCheckError(mm, panel, code);
            return;
        }
        frame->PostIncrementPb(0, CaricaStringa("Writing To Panel"));
        frame->PostIncrementPb(1, QString(), QStringLiteral("IP Board Settings"));
        code = mmeNONE;
        if (mm->WriteProgrammazioneSchedaIP(code, progress)) {
            frame->PostIncrementPb(1, QString(), QStringLiteral("Done"));
            // A short pause after a successful write, before the link is used again.
            mm->Clock().Sleep(100);
        } else {
            mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
        }
    });
    frame->HidePb();
    // The note is refreshed because the link's board code may have been changed above.
    UpdateBoardChangeNote();
}

void TFrameIpPage::btnResetClick()
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Installation();
    const TZR640IP *ip = IpComm();
    if (WorkspaceBusy() || !panel || !frame || !ip || !OverTcp() || !BoardCommandsConfirmed(panel))
        return;
    const TBusyGuard busy;
    // A reset cuts every connection through the board: it is confirmed like a factory reset,
    // naming the board it goes to.
    const QString host = panel->ConsoleChannelInUse()->InitCanaleTcp.Host;
    const int answer = halvec::TranslatedMessageDlg(
        halvec::mtConfirmation, CaricaStringa("Confirmation"),
        CaricaStringa("This operation will reset the IP board.") + QStringLiteral(" (") + host + QStringLiteral(")") +
            QStringLiteral("\r\n") + CaricaStringa("Are you sure you want to continue?"),
        halvec::TMsgDlgButtons(halvec::mbOK | halvec::mbCancel), halvec::mbCancel, linkedLang());
    if (answer != halvec::mrOk)
        return;
    TZRMessageManager *mm = panel->MessageMngr();
    // Three steps: sending the reset, waiting for the restart, done.
    frame->ResetPb(3);
    frame->ShowPb();
    frame->IncrementPb(1, QStringLiteral("Sending Reset Command to IP Board"), QStringLiteral("Please wait.."));
    const halvec::TProgressEvent progress = IpBoardProgress();
    RunBoardJob(QStringLiteral("TFrameIpPage.btnResetClick"), [&] {
        EmmErrorCode code = mmeNONE;
        if (mm->SendResetToIpBoard(code)) {
            frame->PostIncrementPb(1, QString(), QStringLiteral("Waiting For the board to restart.."));
            // Waits a fixed time for the board to come back; its result is not checked.
            mm->WaitForIpBoardRestart(TZRMessageManager::kIpBoardRestartWait_ms);
            frame->PostIncrementPb(1, QString(), QStringLiteral("..Done"));
        } else {
            mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
        }
    });
    frame->HidePb();
    UpdateBoardChangeNote();
}

void TFrameIpPage::btnFacrotyResetClick()
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Installation();
    if (WorkspaceBusy() || !panel || !frame || !IpComm() || !OverTcp() || !BoardCommandsConfirmed(panel))
        return;
    const TBusyGuard busy;
    const QString host = panel->ConsoleChannelInUse()->InitCanaleTcp.Host;
    const int answer = halvec::TranslatedMessageDlg(
        halvec::mtConfirmation, CaricaStringa("Confirmation"),
        CaricaStringa("This operation will reset the IP board to the factory data.") + QStringLiteral(" (") + host +
            QStringLiteral(")") + QStringLiteral("\r\n") + CaricaStringa("Are you sure you want to continue?"),
        halvec::TMsgDlgButtons(halvec::mbOK | halvec::mbCancel), halvec::mbCancel, linkedLang());
    if (answer != halvec::mrOk)
        return;
    TZRMessageManager *mm = panel->MessageMngr();
    // Four steps: the factory reset, the ordinary reset that follows, the wait and done.
    frame->ResetPb(4);
    frame->ShowPb();
    frame->IncrementPb(1, QStringLiteral("Sending Factory Reset Command to IP Board"), QStringLiteral("Please wait.."));
    bool done = false;
    RunBoardJob(QStringLiteral("TFrameIpPage.btnFacrotyResetClick"), [&] {
        EmmErrorCode code = mmeNONE;
        if (!mm->SendFactoryResetToIpBoard(code)) {
            mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
            return;
        }
        frame->PostIncrementPb(1, QString(), QStringLiteral("Resetting the board.."));
        // The factory reset is followed by an ordinary reset, reusing code. done is set only when
        // both succeed.
        if (mm->SendResetToIpBoard(code)) {
            frame->PostIncrementPb(1, QString(), QStringLiteral("Waiting For the board to restart.."));
            mm->WaitForIpBoardRestart(TZRMessageManager::kIpBoardRestartWait_ms);
            frame->PostIncrementPb(1, QString(), QStringLiteral("..Done"));
            done = true;
        } else {
            mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
        }
        // The pause runs after any accepted factory reset, whether or not the reset that followed
        // it succeeded.
        mm->Clock().Sleep(100);
    });
    // The link stays on the board port the board held: where a board restarts after a factory
    // reset is the board's own affair, and the program knows no port it surely listens on.
    if (done)
        halvec::TranslatedMessageDlg(
            halvec::mtInformation, CaricaStringa("Information"),
            CaricaStringa("Factory reset sent successfully") + QStringLiteral("\r\n") +
                CaricaStringa("The IP board may now hold its factory settings and listen on another board port. The link still reaches it on board port %1: if the board no longer answers, enter the board port and code it now holds on the Communication tab.")
                    .arg(panel->ConsoleChannelInUse()->InitCanaleTcp.BoardPort),
            halvec::mbOK, halvec::mbOK, linkedLang());
    frame->HidePb();
    UpdateBoardChangeNote();
}

// Updates the board firmware from a package file. In order: refresh versions, choose and load the
// package, find the board's image, read the board's settings for its version, confirm, send. Each
// failure shows a message and stops.
void TFrameIpPage::btnFwUpgradeClick()
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Installation();
    if (WorkspaceBusy() || !panel || !frame || !IpComm() || !OverTcp() || !BoardCommandsConfirmed(panel))
        return;
    const TBusyGuard busy;
    const QString crlf = QStringLiteral("\r\n");
    const QString warning =
        CaricaStringa("The firmware update operation might also reset the board to its factory defaults parameters.") +
        crlf +
        CaricaStringa("This includes the board IP address (factory default %1), subnet mask and gateway.")
            .arg(QString::fromLatin1(kDefaultIpBoardAddress)) +
        crlf + CaricaStringa("If you are doing this operation remotely you could not be able to communicate again with the board.") +
        crlf + crlf + CaricaStringa("Are you sure you want to continue?");
    if (halvec::TranslatedMessageDlg(halvec::mtWarning, CaricaStringa("Warning"), warning,
                                     halvec::TMsgDlgButtons(halvec::mbYes | halvec::mbNo), halvec::mbNo,
                                     linkedLang()) != halvec::mrYes)
        return;
    TZRMessageManager *mm = panel->MessageMngr();
    const auto message = [](halvec::TMsgDlgType type, const QString &caption, const QString &text,
                            halvec::TMsgDlgButtons buttons = halvec::mbOK, halvec::TMsgDlgBtn def = halvec::mbOK) {
        return halvec::TranslatedMessageDlg(type, caption, text, buttons, def, nullptr);
    };
    RunBoardJob(QStringLiteral("TFrameIpPage.btnFwUpgradeClick"), [&] {
        EmmErrorCode code = mmeNONE;
        // A failed version read is shown but does not stop the update.
        if (!mm->ReadVersioniTotale(code, false))
            mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
    });
    const QString fileName = OpenFwPackFile(this, CaricaStringa("Load Firmwares Pack File"));
    if (fileName.isEmpty())
        return;
    TZRCCore *core = TZRCCore::Instance();
    // The package key comes from the application configuration, or from the default when the core
    // is not available.
    const QByteArray key = core ? core->AppData().config.FileKey : halvec::TApplicationConfiguration::kDefaultFileKey;
    TFWPackage package;
    if (!package.LoadPackFile(fileName, key)) {
        message(halvec::mtError, QStringLiteral("Error"),
                QStringLiteral("Failed Loading Firmware File") + crlf + fileName + crlf + package.ErrorInfo);
        return;
    }
    // The IP board's firmware record is kept by its communicator.
    const bool boardRecord = IpComm()->FirmwareVersion() || panel->GetZRFirmware(halvec::EMcuId_Type::mfIP);
    if (!boardRecord) {
        message(halvec::mtInformation, QStringLiteral("Information"), QStringLiteral("Firmware not needed by this panel"));
        return;
    }
    const int index =
        package.FindFirmware(halvec::SwapWord(panel->ProductCode()), panel->GetZRFwIdentifier(halvec::EMcuId_Type::mfIP));
    if (index < 0) {
        message(halvec::mtWarning, QStringLiteral("Warning"),
                QStringLiteral("Ip Board Firmware not present in fw pack file") + crlf + fileName);
        return;
    }
    const SFirmwarePackageEntry &entry = package.Entries()[size_t(index)];
    const QString fileVersion = entry.VersionText();
    // The board's settings are read for its firmware version only: a board port or code waiting
    // for Send keeps waiting, since the upload gives the board neither.
    const TZRPanel::SPendingBoardChange waiting = panel->PendingBoardChange();
    // Saved before the read, which overwrites the board object's port and code with the board's
    // own.
    const int waitingPort = IpComm()->IpBoardPort;
    const int waitingCode = IpComm()->IpBoardCode;
    bool read = false;
    RunBoardJob(QStringLiteral("TFrameIpPage.btnFwUpgradeClick"), [&] {
        EmmErrorCode code = mmeNONE;
        read = mm->ReadProgrammazioneSchedaIP(code);
        if (!read)
            mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
    });
    if (!read)
        return;
    // Only a port or code that PendingBoardChange marks as waiting is put back, so a Send still
    // gives it to the board.
    if (waiting.port)
        IpComm()->IpBoardPort = waitingPort;
    if (waiting.code)
        IpComm()->IpBoardCode = waitingCode;
    const halvec::TVersionNumber *boardVersion = IpComm()->FirmwareVersion();
    if (message(halvec::mtConfirmation, QStringLiteral("Confirm"),
                QStringLiteral("Firmware on File: ") + fileVersion + crlf + QStringLiteral("Firmware on Board: ") +
                    (boardVersion ? boardVersion->AsString() : QString()) + crlf +
                    QStringLiteral("Proceed with Ip Board firmware flashing?"),
                halvec::TMsgDlgButtons(halvec::mbYes | halvec::mbNo), halvec::mbNo) != halvec::mrYes) {
        message(halvec::mtInformation, QStringLiteral("Information"), QStringLiteral("Firmware update canceled by user"));
        return;
    }
    // The image is taken out of the package before the job starts, so the worker only sends it.
    const QByteArray image = package.GetFwData(index);
    const halvec::TProgressEvent progress = IpBoardProgress();
    bool sent = false;
    RunBoardJob(QStringLiteral("TFrameIpPage.btnFwUpgradeClick"), [&] {
        EmmErrorCode code = mmeNONE;
        sent = mm->SendFirmwareToIpBoard(code, image, progress);
        if (!sent)
            mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
    });
    if (sent)
        message(halvec::mtInformation, QStringLiteral("Information"), QStringLiteral("IP Board Firmware Sent Correctly "));
    // Called although this handler never shows the progress bar itself; the send's progress events
    // may have shown it.
    frame->HidePb();
    // The form is refilled so that the version read from the board shows.
    DataToForm();
}

} // namespace zrc
