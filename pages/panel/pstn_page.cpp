/*
 * Builds and runs the telephone communicator page of a panel, with three tabs: options with the
 * periodic test, the address book and the voice messages. DataToForm copies the linked
 * communicator into the controls and rebuilds both lists; FormToData copies the controls back and
 * closes any open entry editor. Selecting rows in a list opens a TFramePSTNAddressBookEntry or
 * TFramePSTNmessageEntry on the selected entries. The per-index flags FabeIsSelected and
 * FmexIsSelected, with their counts, record which entries are being edited. Transfer reads or
 * writes the communicator through the panel's message manager, as a sequence of steps on the
 * installation frame's link worker, showing a five-step progress bar.
 */
#include "pages/panel/pstn_page.h"

#include "pages/page_controls.h"
#include "pages/page_factory.h"
#include "pages/page_link.h"
#include "pages/panel/pstn_address_book_entry.h"
#include "pages/panel/voice_message_entry.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"

#include "family/exchange/zr_message_manager.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/language_mngr.h"
#include "platform/model/mcu_firmware.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace zrc {

using halvec::EnglishText;

using halvec::E_MessagePlayTrigger_Type;
using halvec::EAddBkEntryBehaviour_Type;

namespace {

// Item data role that stores an entry's zero-based index. Group header rows do not have it.
constexpr int kEntryRole = Qt::UserRole;
constexpr int kIdWidth = 40;
constexpr int kNumberWidth = 110;
constexpr int kMessageIdWidth = 100;
constexpr int kAudioWidth = 50;
constexpr int kLabelMargin = 172;
constexpr int kLabelMinWidth = 100;

// The bar at the left edge of an address-book item: red for the alarm numbers, orange for
// the fault numbers, black for the rest.
class TAddressBookDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant entry = index.data(kEntryRole);
        if (index.column() != 0 || !entry.isValid())
            return;
        // Colours by one-based position: indexes 0 to 7 are red, 8 to 15 orange, and the rest
        // black. Index 9 gives number 10, which is orange.
        const int number = entry.toInt() + 1;
        const QColor bar = number <= 8 ? QColor(Qt::red) : number <= 16 ? QColor(255, 140, 0) : QColor(Qt::black);
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), 4, option.rect.height()), bar);
    }
};

// Builds a flat, multi-select list used by both tabs, with whole-row focus. Column widths are set
// by ResizeColumns, not by stretching the last section.
QTreeWidget *NewList(QWidget *parent, const char *name)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(false);
    return list;
}

} // namespace

TFramePageSimple *NewPstnPage(TWorkspaceHost *frame)
{
    return new TFramePSTNPage(frame);
}

TFramePSTNPage::TFramePSTNPage(TWorkspaceHost *frame) : TFramePageSimple(frame), FInstallation(frame)
{
    setObjectName(QStringLiteral("FramePSTNPage"));
    pbxPageKind()->setPixmap(TguiShared::Instance().img20x20.Pixmap(6));
    BuildControls();
}

TFramePSTNAddressBookEntry *TFramePSTNPage::TheFrameAbEntry() const
{
    return FTheFrameAbEntry;
}

TFramePSTNmessageEntry *TFramePSTNPage::TheFrameMexEntry() const
{
    return FTheFrameMexEntry;
}

TFramePSTNPage::~TFramePSTNPage()
{
    // The editors go with the page; the links to the communicator are dropped.
    FabeIsSelected.clear();
    FmexIsSelected.clear();
    FPstnComm = nullptr;
}

TWorkspaceHost *TFramePSTNPage::Installation() const
{
    return PageInstallation(this, FInstallation);
}

bool TFramePSTNPage::PollerRunning() const
{
    return PanelPollerRunning(linkedPanel());
}

void TFramePSTNPage::BuildControls()
{
    auto *body = new QVBoxLayout(Body());
    body->setContentsMargins(4, 4, 4, 4);
    auto *tools = new QToolBar(Body());
    tools->setObjectName(QStringLiteral("tbPstn"));
    FtbtnUploadFromPstn = NewToolButton32(tools, "tbtnUploadFromPstn", 11);
    FtbtnDownloadToPstn = NewToolButton32(tools, "tbtnDownloadToPstn", 10);
    tools->addWidget(FtbtnUploadFromPstn);
    tools->addWidget(FtbtnDownloadToPstn);
    body->addWidget(tools);
    FpcTabPages = new QTabWidget(Body());
    FpcTabPages->setObjectName(QStringLiteral("pcTabPages"));
    body->addWidget(FpcTabPages, 1);
    const TguiShared &shared = TguiShared::Instance();

    // Options and periodic test.
    auto *optionsTab = new QWidget(FpcTabPages);
    optionsTab->setObjectName(QStringLiteral("tsOptions"));
    auto *optionsColumn = new QVBoxLayout(optionsTab);
    FgbOptions = new QGroupBox(optionsTab);
    FgbOptions->setObjectName(QStringLiteral("gbOptions"));
    auto *optionsGrid = new QGridLayout(FgbOptions);
    FlblCallAttempts = new QLabel(FgbOptions);
    // The spin ranges keep each value within the uint8_t that FormToData casts it to.
    FseCallAttempts = NewArrowsOnlySpin(FgbOptions, "seCallAttempts", 1, 9);
    FlblIterations = new QLabel(FgbOptions);
    FseIterations = NewArrowsOnlySpin(FgbOptions, "seIterations", 1, 9);
    FlblNumRings = new QLabel(FgbOptions);
    FlblNumRings->setObjectName(QStringLiteral("lblNumRings"));
    FseNumRings = NewArrowsOnlySpin(FgbOptions, "seNumRings", 1, 3);
    FchkTonesCheck = new QCheckBox(FgbOptions);
    FchkTonesCheck->setObjectName(QStringLiteral("chkTonesCheck"));
    FchkBypassAnsweringMachine = new QCheckBox(FgbOptions);
    FchkBypassAnsweringMachine->setObjectName(QStringLiteral("chkBypassAnsweringMachine"));
    FchkCallAllTelemonitorings = new QCheckBox(FgbOptions);
    FchkCallAllTelemonitorings->setObjectName(QStringLiteral("chkCallAllTelemonitorings"));
    FchkCallAllVoiceMessages = new QCheckBox(FgbOptions);
    FchkCallAllVoiceMessages->setObjectName(QStringLiteral("chkCallAllVoiceMessages"));
    optionsGrid->addWidget(FlblCallAttempts, 0, 0);
    optionsGrid->addWidget(FseCallAttempts, 0, 1);
    optionsGrid->addWidget(FlblIterations, 1, 0);
    optionsGrid->addWidget(FseIterations, 1, 1);
    optionsGrid->addWidget(FlblNumRings, 2, 0);
    optionsGrid->addWidget(FseNumRings, 2, 1);
    optionsGrid->addWidget(FchkTonesCheck, 3, 0, 1, 2);
    optionsGrid->addWidget(FchkBypassAnsweringMachine, 4, 0, 1, 2);
    optionsGrid->addWidget(FchkCallAllTelemonitorings, 5, 0, 1, 2);
    optionsGrid->addWidget(FchkCallAllVoiceMessages, 6, 0, 1, 2);
    FgbPlayMexAfter = new QGroupBox(FgbOptions);
    FgbPlayMexAfter->setObjectName(QStringLiteral("gbPlayMexAfter"));
    auto *playColumn = new QVBoxLayout(FgbPlayMexAfter);
    FrdbDialing = new QRadioButton(FgbPlayMexAfter);
    FrdbDialing->setObjectName(QStringLiteral("rdbDialing"));
    FrdbVoice = new QRadioButton(FgbPlayMexAfter);
    FrdbVoice->setObjectName(QStringLiteral("rdbVoice"));
    FrdbDelay = new QRadioButton(FgbPlayMexAfter);
    FrdbDelay->setObjectName(QStringLiteral("rdbDelay"));
    auto *delayRow = new QHBoxLayout;
    FseDelayValue = NewArrowsOnlySpin(FgbPlayMexAfter, "seDelayValue", 0, 99);
    FlblDelayValue = new QLabel(FgbPlayMexAfter);
    FlblDelayValue->setObjectName(QStringLiteral("lblDelayValue"));
    delayRow->addWidget(FrdbDelay);
    delayRow->addWidget(FseDelayValue);
    delayRow->addWidget(FlblDelayValue);
    delayRow->addStretch(1);
    playColumn->addWidget(FrdbDialing);
    playColumn->addWidget(FrdbVoice);
    playColumn->addLayout(delayRow);
    optionsGrid->addWidget(FgbPlayMexAfter, 0, 2, 7, 1, Qt::AlignTop);
    optionsGrid->setColumnStretch(3, 1);
    optionsColumn->addWidget(FgbOptions);

    FgbSupervision = new QGroupBox(optionsTab);
    FgbSupervision->setObjectName(QStringLiteral("gbSupervision"));
    auto *supervisionGrid = new QGridLayout(FgbSupervision);
    FlblPeriodicTestStart = new QLabel(FgbSupervision);
    FdtPeriodicTestStartDate = new QDateEdit(FgbSupervision);
    FdtPeriodicTestStartDate->setObjectName(QStringLiteral("dtPeriodicTestStartDate"));
    FdtPeriodicTestStartDate->setCalendarPopup(true);
    FdtPeriodicTestStartTime = new QTimeEdit(FgbSupervision);
    FdtPeriodicTestStartTime->setObjectName(QStringLiteral("dtPeriodicTestStartTime"));
    FdtPeriodicTestStartTime->setDisplayFormat(QStringLiteral("HH:mm"));
    FlblPeriodicTestPeriod = new QLabel(FgbSupervision);
    // The period is set in hours (1 to 25), while the communicator stores seconds.
    FsePeriodicTestPeriod = NewArrowsOnlySpin(FgbSupervision, "sePeriodicTestPeriod", 1, 25);
    supervisionGrid->addWidget(FlblPeriodicTestStart, 0, 0);
    supervisionGrid->addWidget(FdtPeriodicTestStartDate, 0, 1);
    supervisionGrid->addWidget(FdtPeriodicTestStartTime, 0, 2);
    supervisionGrid->addWidget(FlblPeriodicTestPeriod, 1, 0);
    supervisionGrid->addWidget(FsePeriodicTestPeriod, 1, 1);
    supervisionGrid->setColumnStretch(3, 1);
    optionsColumn->addWidget(FgbSupervision);
    optionsColumn->addStretch(1);
    FpcTabPages->addTab(optionsTab, shared.img20x20.Icon(23), QString());

    // Address book.
    auto *bookTab = new QWidget(FpcTabPages);
    bookTab->setObjectName(QStringLiteral("tsAddressBook"));
    auto *bookColumn = new QVBoxLayout(bookTab);
    FgbAddressBook = new QGroupBox(bookTab);
    FgbAddressBook->setObjectName(QStringLiteral("gbAddressBook"));
    auto *bookRow = new QHBoxLayout(FgbAddressBook);
    FlvAddressBook = NewList(FgbAddressBook, "lvAddressBook");
    FlvAddressBook->setColumnCount(3);
    FlvAddressBook->setItemDelegate(new TAddressBookDelegate(FlvAddressBook));
    // The numbers sit under their group headers without an indent, so the Id column fits.
    FlvAddressBook->setIndentation(0);
    // Only resizes of the viewport are acted on in eventFilter; they drive ResizeColumns.
    FlvAddressBook->viewport()->installEventFilter(this);
    FlvAddressBook->installEventFilter(this);
    FsbRightScrollArea = new QScrollArea(FgbAddressBook);
    FsbRightScrollArea->setObjectName(QStringLiteral("sbRightScrollArea"));
    FsbRightScrollArea->setWidgetResizable(true);
    FsbRightScrollArea->setFixedWidth(kEditorWidth + 20);
    bookRow->addWidget(FlvAddressBook, 1);
    bookRow->addWidget(FsbRightScrollArea);
    bookColumn->addWidget(FgbAddressBook);
    FpcTabPages->addTab(bookTab, shared.img20x20.Icon(22), QString());

    // Voice messages.
    auto *messagesTab = new QWidget(FpcTabPages);
    messagesTab->setObjectName(QStringLiteral("tsMessages"));
    auto *messagesColumn = new QVBoxLayout(messagesTab);
    FgbMessages = new QGroupBox(messagesTab);
    FgbMessages->setObjectName(QStringLiteral("gbMessages"));
    auto *messagesRow = new QHBoxLayout(FgbMessages);
    FlvMessages = NewList(FgbMessages, "lvMessages");
    FlvMessages->setColumnCount(3);
    FlvMessages->viewport()->installEventFilter(this);
    FlvMessages->installEventFilter(this);
    FsbSelMessage = new QScrollArea(FgbMessages);
    FsbSelMessage->setObjectName(QStringLiteral("sbSelMessage"));
    FsbSelMessage->setWidgetResizable(true);
    FsbSelMessage->setFixedWidth(kEditorWidth + 20);
    messagesRow->addWidget(FlvMessages, 1);
    messagesRow->addWidget(FsbSelMessage);
    messagesColumn->addWidget(FgbMessages);
    FpcTabPages->addTab(messagesTab, shared.img20x20.Icon(21), QString());

    // Any change of the play-after choice shows or hides the delay spin and its unit.
    for (QRadioButton *choice : {FrdbDialing, FrdbVoice, FrdbDelay})
        connect(choice, &QRadioButton::toggled, this, [this] { ShowDelayControls(); });
    // Changing tab commits the edits and reloads. FormToData closes both editors and clears the
    // selection flags, so the lists come back with nothing selected.
    connect(FpcTabPages, &QTabWidget::currentChanged, this, [this] {
        FormToData();
        DataToForm();
    });
    connect(FlvAddressBook, &QTreeWidget::itemSelectionChanged, this, &TFramePSTNPage::lvAddressBookClick);
    connect(FlvMessages, &QTreeWidget::itemSelectionChanged, this, &TFramePSTNPage::lvMessagesClick);
    connect(FtbtnUploadFromPstn, &QToolButton::clicked, this, &TFramePSTNPage::tbtnUploadFromPstnClick);
    connect(FtbtnDownloadToPstn, &QToolButton::clicked, this, &TFramePSTNPage::tbtnDownloadToPstnClick);
}

bool TFramePSTNPage::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the label column filling the width left over whenever either list's viewport changes
    // size.
    if (event->type() == QEvent::Resize && (watched == FlvAddressBook->viewport() || watched == FlvMessages->viewport()))
        ResizeColumns();
    return TFramePageSimple::eventFilter(watched, event);
}

void TFramePSTNPage::LinkPanel(TZRPanel *PnlTolink)
{
    TFramePageSimple::LinkPanel(PnlTolink);
    FPstnComm = PnlTolink ? PnlTolink->CommunicatorPSTN() : nullptr;
    // One flag per address-book entry, sized from the communicator; empty when no communicator is
    // linked. The lists index these vectors with the row's stored index.
    FabeIsSelected.assign(FPstnComm ? size_t(FPstnComm->NUM_ENTRIES_ADDRESS_BOOK()) : 0, false);
    FmexIsSelected.assign(FPstnComm ? size_t(FPstnComm->NUM_ENTRIES_MESSAGES()) : 0, false);
    FFabeSelCount = 0;
    FFmexSelCount = 0;
}

void TFramePSTNPage::ComputeVisibility()
{
    // On a ZR640 whose main controller firmware is below major version 2, the address book and the
    // tab bar are hidden, leaving only the options tab on view.
    const TZRPanel *panel = linkedPanel();
    const bool zr640 = panel && panel->PanelType() == halvec::Epanel_Type::ptZR640;
    if (zr640) {
        const halvec::TMcuFirmware *main = panel->GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
        if (main && main->Version().Major() < 2) {
            FgbAddressBook->setVisible(false);
            FpcTabPages->tabBar()->setVisible(false);
        }
        // A ZR640's messages carry no sound.
        FNoAudioColumn = true;
    }
    // These three controls are hidden for every panel. FormToData still writes the hidden spin's
    // value, which is the value DataToForm loaded.
    FchkBypassAnsweringMachine->setVisible(false);
    FseNumRings->setVisible(false);
    FlblNumRings->setVisible(false);
    // Applies FNoAudioColumn at once, rather than waiting for the next resize.
    ResizeColumns();
}

void TFramePSTNPage::CaricaLingua()
{
    SetTitle(CaricaStringa("PSTN Communicator").toUpper());
    FpcTabPages->setTabText(tabOptions, CaricaStringa("Options"));
    FpcTabPages->setTabText(tabAddressBook, CaricaStringa("Address Book"));
    FpcTabPages->setTabText(tabMessages, CaricaStringa("Voice Messages"));
    FgbOptions->setTitle(CaricaStringa("Options"));
    FlblCallAttempts->setText(CaricaStringa("Call Attempts"));
    FlblIterations->setText(CaricaStringa("Iterations"));
    FlblNumRings->setText(CaricaStringa("Num. Rings"));
    FchkTonesCheck->setText(CaricaStringa("Tone Check"));
    FchkBypassAnsweringMachine->setText(CaricaStringa("Bypass answering machine"));
    FchkCallAllTelemonitorings->setText(CaricaStringa("Call all telemonitoring numbers"));
    FchkCallAllVoiceMessages->setText(CaricaStringa("Call all voice message numbers"));
    FgbPlayMexAfter->setTitle(CaricaStringa("Play message after"));
    FrdbDialing->setText(CaricaStringa("Dialing"));
    FrdbVoice->setText(CaricaStringa("Voice on line"));
    FrdbDelay->setText(CaricaStringa("Delay"));
    FlblDelayValue->setText(CaricaStringa("s"));
    FgbSupervision->setTitle(CaricaStringa("Periodic Report"));
    FlblPeriodicTestStart->setText(CaricaStringa("Date and Time of first test"));
    FlblPeriodicTestPeriod->setText(CaricaStringa("Period [h]"));
    FgbAddressBook->setTitle(CaricaStringa("Address Book"));
    FgbMessages->setTitle(CaricaStringa("Voice Messages"));
    FlvAddressBook->setHeaderLabels({CaricaStringa("Id"), CaricaStringa("Name"), CaricaStringa("Number")});
    FlvAddressBook->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    FlvMessages->setHeaderLabels({CaricaStringa("Id"), CaricaStringa("Label"), CaricaStringa("Audio")});
    FtbtnUploadFromPstn->setToolTip(BalloonHintText(QString(), CaricaStringa("Upload PSTN Data from Panel"), img16::kHintInfo));
    FtbtnDownloadToPstn->setToolTip(BalloonHintText(QString(), CaricaStringa("Download PSTN Data to Panel"), img16::kHintInfo));
    // The open editors carry their own texts and reload them as well.
    if (FTheFrameAbEntry)
        FTheFrameAbEntry->CaricaLingua();
    if (FTheFrameMexEntry)
        FTheFrameMexEntry->CaricaLingua();
}

void TFramePSTNPage::ShowDelayControls()
{
    const bool delay = FrdbDelay->isChecked();
    FseDelayValue->setVisible(delay);
    FlblDelayValue->setVisible(delay);
}

void TFramePSTNPage::ResizeColumns()
{
    const int bookWidth = FlvAddressBook->viewport()->width();
    FlvAddressBook->setColumnWidth(0, kIdWidth);
    FlvAddressBook->setColumnWidth(2, kNumberWidth);
    // The label column takes what remains after kLabelMargin, but never less than 100. A 400 px
    // viewport gives 228, and a 250 px one gives 100.
    FlvAddressBook->setColumnWidth(1, qMax(kLabelMinWidth, bookWidth - kLabelMargin));
    const int messagesWidth = FlvMessages->viewport()->width();
    FlvMessages->setColumnWidth(0, kMessageIdWidth);
    // A ZR640's list keeps its sound column hidden also after a resize.
    FlvMessages->setColumnHidden(2, FNoAudioColumn);
    FlvMessages->setColumnWidth(2, kAudioWidth);
    FlvMessages->setColumnWidth(1, qMax(kLabelMinWidth, messagesWidth - kLabelMargin));
}

void TFramePSTNPage::DataToForm()
{
    // Transfers are refused while the panel poller runs; the same condition disables every tab at
    // the end.
    const bool running = PollerRunning();
    FtbtnUploadFromPstn->setEnabled(!running);
    FtbtnDownloadToPstn->setEnabled(!running);
    TZR640Pstn *pstn = FPstnComm;
    if (!pstn)
        return;
    // Blocked so that clearing and reselecting rows does not fire itemSelectionChanged. Otherwise
    // lvAddressBookClick would run FormToData and open an editor partway through the rebuild.
    const QSignalBlocker bookSignals(FlvAddressBook);
    const QSignalBlocker messageSignals(FlvMessages);
    if (!FgbOptions->isHidden()) {
        FseNumRings->setValue(pstn->NumberOfRings);
        FseCallAttempts->setValue(pstn->CallAttempts);
        FseIterations->setValue(pstn->Iterations);
        FchkTonesCheck->setChecked(pstn->CheckTonePresence);
        FchkBypassAnsweringMachine->setChecked(pstn->BypassAnsweringMachine);
        FchkCallAllTelemonitorings->setChecked(pstn->CallAllTelemonitorings);
        FchkCallAllVoiceMessages->setChecked(pstn->CallAllVoiceMessages);
        // Any play trigger other than voice-on-line or delay shows as the dialing choice.
        const int playAfter = static_cast<int>(pstn->PlayAfter);
        if (playAfter == static_cast<int>(E_MessagePlayTrigger_Type::mptVOICE_ON_LINE))
            FrdbVoice->setChecked(true);
        else if (playAfter == static_cast<int>(E_MessagePlayTrigger_Type::mptDELAY))
            FrdbDelay->setChecked(true);
        else
            FrdbDialing->setChecked(true);
        FseDelayValue->setValue(pstn->PlayDelay);
        ShowDelayControls();
    }
    if (!FgbSupervision->isHidden()) {
        // Seconds are shown as whole hours, so 7200 s shows 2 and any remainder is dropped.
        FsePeriodicTestPeriod->setValue(pstn->SupervisionPeriod_s / 3600);
        // An unset start time shows the current date and time, cut to the minute.
        const QDateTime start =
            pstn->SupervisionStartTime.isValid() ? pstn->SupervisionStartTime : QDateTime::currentDateTime();
        FdtPeriodicTestStartDate->setDate(start.date());
        FdtPeriodicTestStartTime->setTime(QTime(start.time().hour(), start.time().minute()));
    }
    if (!FgbAddressBook->isHidden()) {
        // Hidden while the rows are rebuilt, then shown again once they are filled.
        FlvAddressBook->setVisible(false);
        FlvAddressBook->clear();
        const QString groups[3] = {
            CaricaStringa("Alarm Numbers") + QStringLiteral(" (") + CaricaStringa("for Alarm and Delay to Alarm") +
                QStringLiteral(")"),
            CaricaStringa("Fault Numbers") + QStringLiteral(" (") + CaricaStringa("for Fault, Warning and Test") +
                QStringLiteral(")"),
            CaricaStringa("General Purpose Numbers") + QStringLiteral(" (") + CaricaStringa("for any event") +
                QStringLiteral(")")};
        QTreeWidgetItem *groupItems[3];
        for (int g = 0; g < 3; ++g) {
            // Group headers span all columns and are enabled but not selectable, so
            // selectedItems() returns only entry rows.
            groupItems[g] = new QTreeWidgetItem(FlvAddressBook, {groups[g]});
            groupItems[g]->setFirstColumnSpanned(true);
            groupItems[g]->setTextAlignment(0, Qt::AlignCenter);
            groupItems[g]->setFlags(Qt::ItemIsEnabled);
            QFont bold = groupItems[g]->font(0);
            bold.setBold(true);
            groupItems[g]->setFont(0, bold);
        }
        for (int i = 0; i < pstn->NUM_ENTRIES_ADDRESS_BOOK(); ++i) {
            const TZR640PstnAddBkEntry *entry = pstn->Entry(i);
            if (!entry)
                continue;
            // alarmsOnly is tested first, so an entry with both flags goes under the alarm
            // numbers.
            QTreeWidgetItem *group = entry->alarmsOnly ? groupItems[0] : entry->faultsOnly ? groupItems[1] : groupItems[2];
            auto *item = new QTreeWidgetItem(group);
            item->setData(0, kEntryRole, i);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            // Restores the selection from the flags. The guard on the vector size covers a
            // communicator with more entries than flags.
            item->setSelected(size_t(i) < FabeIsSelected.size() && FabeIsSelected[size_t(i)]);
        }
        FlvAddressBook->expandAll();
        AggiornaListaRubrica();
        FlvAddressBook->setVisible(true);
    }
    if (!FgbMessages->isHidden()) {
        // The first seven messages are renamed on every load, using CaricaStringa, so they follow
        // the current language.
        static const char *const kFixedNames[] = {EnglishText("Header"),         EnglishText("Alarm"),
                                                  EnglishText("Fault"),          EnglishText("Logic Fault"),
                                                  EnglishText("Delay to Alarm"), EnglishText("Warning"),
                                                  EnglishText("Walk test")};
        for (int i = 0; i < 7; ++i)
            if (TZR640PSTN_VoxMex *message = pstn->VoiceMessage(i))
                message->setName(CaricaStringa(kFixedNames[i]));
        // Messages are top-level rows with no groups, which AggiornaListaMessaggi relies on when
        // it walks by row.
        FlvMessages->clear();
        for (int i = 0; i < pstn->NUM_ENTRIES_MESSAGES(); ++i) {
            if (!pstn->VoiceMessage(i))
                continue;
            auto *item = new QTreeWidgetItem(FlvMessages);
            item->setData(0, kEntryRole, i);
            item->setSelected(size_t(i) < FmexIsSelected.size() && FmexIsSelected[size_t(i)]);
        }
        AggiornaListaMessaggi();
    }
    // With the poller running every tab is disabled, in addition to the toolbar buttons disabled
    // above.
    if (running)
        for (int t = 0; t < FpcTabPages->count(); ++t)
            FpcTabPages->widget(t)->setEnabled(false);
    ResizeColumns();
}

void TFramePSTNPage::AggiornaListaRubrica()
{
    if (!FPstnComm)
        return;
    // Invalid entries are drawn in the disabled text colour, not bold. Valid ones are bold, with a
    // colour chosen by behaviour.
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (QTreeWidgetItemIterator it(FlvAddressBook); *it; ++it) {
        QTreeWidgetItem *item = *it;
        const QVariant idx = item->data(0, kEntryRole);
        // Skips group headers, which carry no index.
        if (!idx.isValid())
            continue;
        const TZR640PstnAddBkEntry *entry = FPstnComm->Entry(idx.toInt());
        if (!entry)
            continue;
        item->setText(0, QString::number(idx.toInt() + 1));
        item->setText(1, entry->name());
        item->setText(2, entry->number);
        QColor colour = grey;
        bool bold = false;
        if (entry->IsValid()) {
            bold = true;
            switch (entry->Behaviour()) {
            case EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE: colour = Qt::blue; break;
            case EAddBkEntryBehaviour_Type::pbTELEMONITORING: colour = QColor(0, 100, 0); break;
            default: colour = Qt::black; break;
            }
        }
        for (int c = 0; c < 3; ++c) {
            item->setForeground(c, colour);
            QFont font = item->font(c);
            font.setBold(bold);
            item->setFont(c, font);
        }
    }
    // Repaints so the delegate redraws the left bars together with the new texts.
    FlvAddressBook->viewport()->update();
}

void TFramePSTNPage::AggiornaListaMessaggi()
{
    if (!FPstnComm)
        return;
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (int row = 0; row < FlvMessages->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = FlvMessages->topLevelItem(row);
        const int idx = item->data(0, kEntryRole).toInt();
        const TZR640PSTN_VoxMex *message = FPstnComm->VoiceMessage(idx);
        if (!message)
            continue;
        // A message has sound when its wave data is non-empty. That case shows "True", in bold.
        const bool audio = !message->wavData.isEmpty();
        item->setText(0, CaricaStringa("Message") + QStringLiteral(" #") +
                             QStringLiteral("%1").arg(idx + 1, 2, 10, QLatin1Char('0')));
        item->setText(1, message->name());
        item->setText(2, audio ? QStringLiteral("True") : QStringLiteral("False"));
        for (int c = 0; c < 3; ++c) {
            // Fixed messages, whose names cannot change, are drawn in grey.
            item->setForeground(c, message->nameCanBeChanged ? QColor(Qt::black) : grey);
            QFont font = item->font(c);
            font.setBold(audio);
            // Italic marks a message with no sound whose wave may not be left empty.
            font.setItalic(!audio && !message->waveCanBeNull);
            item->setFont(c, font);
        }
    }
    FlvMessages->viewport()->update();
}

void TFramePSTNPage::FormToData()
{
    TZR640Pstn *pstn = FPstnComm;
    if (!pstn)
        return;
    if (!FgbOptions->isHidden()) {
        pstn->NumberOfRings = static_cast<uint8_t>(FseNumRings->value());
        pstn->CallAttempts = static_cast<uint8_t>(FseCallAttempts->value());
        pstn->Iterations = static_cast<uint8_t>(FseIterations->value());
        pstn->CheckTonePresence = FchkTonesCheck->isChecked();
        pstn->BypassAnsweringMachine = FchkBypassAnsweringMachine->isChecked();
        pstn->CallAllTelemonitorings = FchkCallAllTelemonitorings->isChecked();
        pstn->CallAllVoiceMessages = FchkCallAllVoiceMessages->isChecked();
        if (!FgbPlayMexAfter->isHidden()) {
            if (FrdbDialing->isChecked())
                pstn->PlayAfter = E_MessagePlayTrigger_Type::mptSELECTION;
            else if (FrdbVoice->isChecked())
                pstn->PlayAfter = E_MessagePlayTrigger_Type::mptVOICE_ON_LINE;
            else if (FrdbDelay->isChecked())
                pstn->PlayAfter = E_MessagePlayTrigger_Type::mptDELAY;
            // The delay is stored only when the delay choice is checked; otherwise the previous
            // value is kept.
            if (FrdbDelay->isChecked() && !FseDelayValue->isHidden())
                pstn->PlayDelay = static_cast<uint8_t>(FseDelayValue->value());
        }
    }
    if (!FgbSupervision->isHidden()) {
        // Turns hours back into seconds: 25 h gives 90000.
        pstn->SupervisionPeriod_s = FsePeriodicTestPeriod->value() * 3600;
        // Keeps the time spec of an existing start time. A new start time is taken as local time.
        pstn->SupervisionStartTime = QDateTime(FdtPeriodicTestStartDate->date(), FdtPeriodicTestStartTime->time(),
                                               pstn->SupervisionStartTime.isValid()
                                                   ? pstn->SupervisionStartTime.timeSpec()
                                                   : Qt::LocalTime);
    }
    // The editors' edits are committed and the editors freed; the list is selected afresh.
    if (!FgbAddressBook->isHidden() && FFabeSelCount > 0) {
        CloseAbEntry(true);
        // The address-book part runs even when this FormToData comes from a click on the messages
        // list, so either click also commits and closes the other list's editor.
        std::fill(FabeIsSelected.begin(), FabeIsSelected.end(), false);
        FFabeSelCount = 0;
    }
    if (!FgbMessages->isHidden() && FFmexSelCount > 0) {
        CloseMexEntry(true);
        std::fill(FmexIsSelected.begin(), FmexIsSelected.end(), false);
        FFmexSelCount = 0;
    }
}

void TFramePSTNPage::CloseAbEntry(bool commit)
{
    // Commits before hiding. takeWidget releases the scroll area's ownership so the delete below
    // is the only one, and the pointer is cleared first so no later call reaches the freed editor.
    if (TFramePSTNAddressBookEntry *frame = FTheFrameAbEntry) {
        if (commit)
            frame->FormToData();
        frame->hide();
        if (FsbRightScrollArea->widget() == frame)
            FsbRightScrollArea->takeWidget();
        FTheFrameAbEntry = nullptr;
        delete frame;
    }
}

void TFramePSTNPage::CloseMexEntry(bool commit)
{
    if (TFramePSTNmessageEntry *frame = FTheFrameMexEntry) {
        // A recording or an import still running ends (and is stored) first.
        frame->FrameHide();
        // Commit runs after FrameHide so a stopped recording is included in what is written back.
        if (commit)
            frame->FormToData();
        frame->hide();
        if (FsbSelMessage->widget() == frame)
            FsbSelMessage->takeWidget();
        FTheFrameMexEntry = nullptr;
        delete frame;
    }
}

void TFramePSTNPage::lvAddressBookClick()
{
    // Does nothing while the workspace reports busy or while no communicator is linked.
    if (WorkspaceBusy() || !FPstnComm)
        return;
    const TBusyGuard busy;
    // Commits and closes the open editors and clears the flags before the new selection is read.
    FormToData();
    std::fill(FabeIsSelected.begin(), FabeIsSelected.end(), false);
    FFabeSelCount = 0;
    for (QTreeWidgetItem *item : FlvAddressBook->selectedItems()) {
        const QVariant idx = item->data(0, kEntryRole);
        // Group headers have no index and are skipped; so is an index outside the flag vector.
        if (idx.isValid() && size_t(idx.toInt()) < FabeIsSelected.size()) {
            FabeIsSelected[size_t(idx.toInt())] = true;
            ++FFabeSelCount;
        }
    }
    if (FFabeSelCount > 0) {
        auto *frame = new TFramePSTNAddressBookEntry(this);
        // A fresh editor is built for each change of selection, and every selected entry is linked
        // into it in index order.
        frame->InitBehaviour(true, kEditorWidth, false);
        frame->LinkLangMngr(linkedLang());
        frame->SetParentFrame(this);
        for (size_t i = 0; i < FabeIsSelected.size(); ++i)
            if (FabeIsSelected[i])
                frame->LinkAbEntry(FPstnComm->Entry(static_cast<int>(i)));
        FTheFrameAbEntry = frame;
        // The scroll area owns the editor until CloseAbEntry takes it back.
        FsbRightScrollArea->setWidget(frame);
        frame->DataToForm();
        frame->show();
    } else {
        // Nothing is selected, so any editor still open is committed and closed.
        CloseAbEntry(true);
    }
    FlvAddressBook->viewport()->update();
}

void TFramePSTNPage::lvMessagesClick()
{
    if (WorkspaceBusy() || !FPstnComm)
        return;
    const TBusyGuard busy;
    FormToData();
    std::fill(FmexIsSelected.begin(), FmexIsSelected.end(), false);
    FFmexSelCount = 0;
    for (QTreeWidgetItem *item : FlvMessages->selectedItems()) {
        const int idx = item->data(0, kEntryRole).toInt();
        // Message rows always carry an index, so only the range is checked.
        if (size_t(idx) < FmexIsSelected.size()) {
            FmexIsSelected[size_t(idx)] = true;
            ++FFmexSelCount;
        }
    }
    if (FFmexSelCount > 0) {
        auto *frame = new TFramePSTNmessageEntry(this);
        frame->InitBehaviour(true, kEditorWidth, false);
        frame->LinkLangMngr(linkedLang());
        frame->SetParentFrame(this);
        for (size_t i = 0; i < FmexIsSelected.size(); ++i)
            if (FmexIsSelected[i])
                frame->LinkMexEntry(FPstnComm->VoiceMessage(static_cast<int>(i)));
        FTheFrameMexEntry = frame;
        FsbSelMessage->setWidget(frame);
        frame->DataToForm();
        frame->show();
    } else {
        CloseMexEntry(true);
    }
    FlvMessages->viewport()->update();
}

void TFramePSTNPage::Transfer(bool send)
{
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Installation();
    // Refuses while busy, while the poller runs, or while the panel, frame or communicator is
    // missing.
    if (WorkspaceBusy() || !panel || !frame || !FPstnComm || PollerRunning())
        return;
    const TBusyGuard busy;
    const QString verifying = CaricaStringa("Verifying Connected Panel") + QStringLiteral("...");
    const QString operation = send ? CaricaStringa("Writing To Panel") : CaricaStringa("Reading From Panel");
    const QString bookText = CaricaStringa("PSTN Address Book Labels");
    const QString messagesText = CaricaStringa("PSTN Message Labels");
    const QString internalText = CaricaStringa("PSTN Internal settings");
    const QString periodicText = CaricaStringa("Periodic Tests settings");
    TZRMessageManager *mm = panel->MessageMngr();
    try {
        // Five units: one for the panel check and one for each of the four steps. Both directions
        // list four steps.
        frame->ResetPb(5);
        frame->ShowPb();
        if (send) {
            frame->IncrementPb(0, CaricaStringa("Storing Data"), QString());
            // A write first commits the form and closes the editors, so the edits go out.
            FormToData();
        } else {
            // A read drops what the editors hold: the panel's data replaces it.
            CloseAbEntry(false);
            CloseMexEntry(false);
            std::fill(FabeIsSelected.begin(), FabeIsSelected.end(), false);
            std::fill(FmexIsSelected.begin(), FmexIsSelected.end(), false);
        }
        FFabeSelCount = 0;
        FFmexSelCount = 0;
        {
            // Blocked so that clearing the selection does not call the click handlers, which would
            // reopen editors.
            const QSignalBlocker bookSignals(FlvAddressBook);
            const QSignalBlocker messageSignals(FlvMessages);
            FlvAddressBook->clearSelection();
            FlvMessages->clearSelection();
        }
        std::fill(FabeIsSelected.begin(), FabeIsSelected.end(), false);
        std::fill(FmexIsSelected.begin(), FmexIsSelected.end(), false);
        frame->RunOnLinkWorker([&] {
            EmmErrorCode code = mmeNONE;
            frame->PostIncrementPb(1, verifying);
            // If the connected panel fails the check, the worker returns without running any step.
            if (!VerifyConnectedPanel(mm, panel, code))
                return;
            struct SStep
            {
                QString text;
                std::function<bool(EmmErrorCode &)> run;
            };
            std::vector<SStep> steps;
            if (send) {
                steps = {
                    {bookText, [mm](EmmErrorCode &c) { return mm->WritePSTNAddressBookLabels(c, true, false, true); }},
                    {messagesText, [mm](EmmErrorCode &c) { return mm->WritePSTNMessagesLabels(c, true, false, true); }},
                    {periodicText,
                     [mm](EmmErrorCode &c) { return mm->WriteCommunicatorsPeriodicTestData(c, true, true, true); }},
                    // The board takes its programming from the panel only once all of it is there.
                    {internalText,
                     [mm](EmmErrorCode &c) {
                         // The && means the start of programming is sent only when the bridged
                         // data has been written.
                         return mm->WritePSTNBridgedData(c, true, false, true) &&
                                mm->SendStartPeripheralProgramming(halvec::EzrPeripheral_Type::ptPSTN, c, true);
                     }},
                };
            } else {
                steps = {
                    {bookText, [mm](EmmErrorCode &c) { return mm->ReadPSTNAddressBookLabels(c, false); }},
                    {messagesText, [mm](EmmErrorCode &c) { return mm->ReadPSTNMessagesLabels(c, true); }},
                    {internalText, [mm](EmmErrorCode &c) { return mm->ReadPSTNBridgedData(c, true); }},
                    {periodicText, [mm](EmmErrorCode &c) { return mm->ReadCommunicatorsPeriodicTestData(c, true); }},
                };
            }
            for (const SStep &step : steps) {
                frame->PostIncrementPb(1, operation, step.text);
                // The first failing step shows the error for its code and skips the remaining
                // steps.
                if (!step.run(code)) {
                    mm->ShowErrorMessageDialog(code, panel, halvec::mtError);
                    return;
                }
            }
        });
    } catch (const std::exception &error) {
        // Reports the exception under the name of the button handler that started the transfer.
        ShowExceptionReport(error,
                            send ? QStringLiteral("TFramePSTNPage.tbtnDownloadToPstnClick")
                                 : QStringLiteral("TFramePSTNPage.tbtnUploadFromPstnClick"),
                            false);
    }
    // A read reloads the form even after a failed step or an exception, so the page shows whatever
    // the communicator now holds.
    if (!send) {
        frame->IncrementPb(0, CaricaStringa("Reading Data"), QString());
        DataToForm();
    }
    // The bar is hidden on every path that got past the checks at the start.
    frame->HidePb();
}

void TFramePSTNPage::tbtnUploadFromPstnClick()
{
    Transfer(false);
}

void TFramePSTNPage::tbtnDownloadToPstnClick()
{
    Transfer(true);
}

} // namespace zrc
