/*
 * Edits one or more selected address-book entries of the telephone communicator in a single form.
 * LinkAbEntry adds entries to the selection and sets the number's length from the panel type.
 * DataToForm loads the first entry, then blanks or marks each field that any other entry holds
 * differently. FormToData writes back only the fields that carry a value, then asks the owning
 * page to refresh its list. An event filter on the telephone edit drops non-number keys, and on
 * leaving the edit the text is cut at its first invalid character, with a warning.
 */
#include "pages/panel/pstn_address_book_entry.h"

#include "pages/panel/pstn_page.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"

#include "family/zr_address_book_entry.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/model/model_types.h"
#include "platform/user_prompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zrc {

using halvec::EAddBkEntryBehaviour_Type;

namespace {

// Longest name the name edit accepts.
constexpr int kNameLength = 20;
// Customer codes are at most four characters, matching the validator's pattern below.
constexpr int kCustomerCodeLength = 4;

bool IsTelephoneChar(QChar c)
{
    // The only characters a telephone number may hold: the digits and the comma.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',');
}

QString TelephoneHint()
{
    return BalloonHintText(
        CaricaStringa("Telephone number"),
        CaricaStringa("The telephone number can contain only characters from \"0\" to \"9\" and \",\" for the pause of about 2s."),
        img16::kHintInfo);
}

} // namespace

TFramePSTNAddressBookEntry::TFramePSTNAddressBookEntry(QWidget *parent) : TFrameSelectedObject(parent)
{
    setObjectName(QStringLiteral("FramePSTNAddressBookEntry"));
    auto *column = new QVBoxLayout(pnlSelObjBody());
    FgbGeneral = new QGroupBox(pnlSelObjBody());
    FgbGeneral->setObjectName(QStringLiteral("gbGeneral"));
    auto *form = new QFormLayout(FgbGeneral);
    FlblName = new QLabel(FgbGeneral);
    FeSelectedNumberLabel = new QLineEdit(FgbGeneral);
    FeSelectedNumberLabel->setObjectName(QStringLiteral("eSelectedNumberLabel"));
    FeSelectedNumberLabel->setMaxLength(kNameLength);
    TLcdKeyFilter::Install(FeSelectedNumberLabel);
    FlblTelephone = new QLabel(FgbGeneral);
    FeTelephoneNumber = new QLineEdit(FgbGeneral);
    FeTelephoneNumber->setObjectName(QStringLiteral("eTelephoneNumber"));
    // The filter swallows unwanted keys and runs the enter and exit checks on focus changes.
    FeTelephoneNumber->installEventFilter(this);
    form->addRow(FlblName, FeSelectedNumberLabel);
    form->addRow(FlblTelephone, FeTelephoneNumber);
    column->addWidget(FgbGeneral);

    FgbBehaviour = new QGroupBox(pnlSelObjBody());
    FgbBehaviour->setObjectName(QStringLiteral("rgbBehavoiur"));
    auto *behaviourColumn = new QVBoxLayout(FgbBehaviour);
    // Each radio's id is the entry's raw behaviour byte: DataToForm checks button(RawBehaviour())
    // and FormToData stores checkedId() back.
    FrgbBehavoiur = new QButtonGroup(this);
    FrgbBehavoiur->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        FrdbBehaviour[i] = new QRadioButton(FgbBehaviour);
        FrdbBehaviour[i]->setObjectName(QStringLiteral("rdbBehaviour%1").arg(i));
        FrgbBehavoiur->addButton(FrdbBehaviour[i], i);
        behaviourColumn->addWidget(FrdbBehaviour[i]);
    }
    column->addWidget(FgbBehaviour);

    FgbTeleMonitoring = new QGroupBox(pnlSelObjBody());
    FgbTeleMonitoring->setObjectName(QStringLiteral("gbTeleMonitoring"));
    auto *tmForm = new QFormLayout(FgbTeleMonitoring);
    FlblProtocol = new QLabel(FgbTeleMonitoring);
    FlblProtocol->setObjectName(QStringLiteral("lblProtocol"));
    FcmbProtocol = new QComboBox(FgbTeleMonitoring);
    FcmbProtocol->setObjectName(QStringLiteral("cmbProtocol"));
    FlblCustomerCode = new QLabel(FgbTeleMonitoring);
    FeCustomerCode = new QLineEdit(FgbTeleMonitoring);
    FeCustomerCode->setObjectName(QStringLiteral("eCustomerCode"));
    FeCustomerCode->setMaxLength(kCustomerCodeLength);
    // The pattern also accepts an empty text. For several entries FormToData reads an empty code
    // as "leave each code as it is".
    FeCustomerCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), FeCustomerCode));
    tmForm->addRow(FlblProtocol, FcmbProtocol);
    tmForm->addRow(FlblCustomerCode, FeCustomerCode);
    column->addWidget(FgbTeleMonitoring);
    column->addStretch(1);

    // Rewrites the name as ValidateLCDString returns it, keeping the cursor in range. For example,
    // a cursor at 8 in a text that becomes 6 characters long ends at 6.
    connect(FeSelectedNumberLabel, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString lcd = ValidateLCDString(text);
        if (lcd != text) {
            const int at = FeSelectedNumberLabel->cursorPosition();
            FeSelectedNumberLabel->setText(lcd);
            FeSelectedNumberLabel->setCursorPosition(qMin(at, int(lcd.size())));
        }
    });
    // idClicked fires only on a user click, not on setChecked, so DataToForm sets the
    // telemonitoring group's state itself.
    connect(FrgbBehavoiur, &QButtonGroup::idClicked, this, [this] { rgbBehavoiurClick(); });
}

bool TFramePSTNAddressBookEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FeTelephoneNumber) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // Editing and moving keys pass; of the characters only those of a number.
            if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier) &&
                !IsTelephoneChar(text.at(0)))
                return true;
            break;
        }
        case QEvent::FocusIn: eTelephoneNumberEnter(); break;
        case QEvent::FocusOut: eTelephoneNumberExit(); break;
        default: break;
        }
    }
    return TFrameSelectedObject::eventFilter(watched, event);
}

bool TFramePSTNAddressBookEntry::IsTelephoneText(const QString &text)
{
    return std::all_of(text.begin(), text.end(), IsTelephoneChar);
}

void TFramePSTNAddressBookEntry::eTelephoneNumberEnter()
{
    // Any invalid character empties the whole field on entry. For example, "12a3" becomes empty.
    if (!IsTelephoneText(FeTelephoneNumber->text()))
        FeTelephoneNumber->clear();
}

void TFramePSTNAddressBookEntry::eTelephoneNumberExit()
{
    const QString text = FeTelephoneNumber->text();
    qsizetype keep = 0;
    // Counts the valid prefix. "12a3" keeps 2 characters and becomes "12" with a warning, while an
    // empty or all-valid text returns before any message.
    while (keep < text.size() && IsTelephoneChar(text.at(keep)))
        ++keep;
    if (keep == text.size())
        return;
    FeTelephoneNumber->setText(text.left(keep));
    halvec::TranslatedMessageDlg(halvec::mtWarning, CaricaStringa("Warning"),
                                 CaricaStringa("The telephone number can contain only characters from \"0\" to \"9\" and \",\" for the pause of about 2s."),
                                 halvec::mbOK, halvec::mbOK, nullptr);
}

void TFramePSTNAddressBookEntry::rgbBehavoiurClick()
{
    // The protocol and customer code can only be edited while the telemonitoring choice is
    // checked. With no radio checked (id -1) the group is disabled.
    const bool telemonitoring = FrgbBehavoiur->checkedId() == static_cast<int>(EAddBkEntryBehaviour_Type::pbTELEMONITORING);
    FgbTeleMonitoring->setEnabled(telemonitoring);
}

TZR640PstnAddBkEntry *TFramePSTNAddressBookEntry::Entry(size_t i) const
{
    // The linked list holds only what LinkAbEntry linked, so each item is cast back to an entry.
    return static_cast<TZR640PstnAddBkEntry *>(linkedObjectsList().at(i));
}

QString TFramePSTNAddressBookEntry::MultipleSources() const
{
    // Passed through ValidateLCDString so it compares equal to the marker that DataToForm writes
    // into the name field.
    return ValidateLCDString(CaricaStringa("Multiple Sources"));
}

void TFramePSTNAddressBookEntry::LinkAbEntry(TZR640PstnAddBkEntry *entry)
{
    // A null entry is ignored, so nothing is linked and the length is left unchanged.
    if (!entry)
        return;
    LinkObject(entry);
    // Reloading the texts resets the protocol combo to its default item; DataToForm then sets the
    // entry's real value.
    CaricaLingua();
    // The ZR652, ZR674 and ZR687 boards keep 16 digits, the ZR640's 20.
    int length = 20;
    // Walks from the entry to its communicator and then to the panel. If either parent is of
    // another type, the 20-digit length stays.
    const auto *pstn = dynamic_cast<const TZR640Pstn *>(entry->Parent());
    if (pstn && pstn->Parent()) {
        if (const auto *panel = dynamic_cast<const TZRPanel *>(pstn->Parent())) {
            const halvec::Epanel_Type type = panel->PanelType();
            if (type == halvec::Epanel_Type::ptZR652 || type == halvec::Epanel_Type::ptZR674 ||
                type == halvec::Epanel_Type::ptZR687)
                length = 16;
        }
    }
    FeTelephoneNumber->setMaxLength(length);
}

void TFramePSTNAddressBookEntry::CaricaLingua()
{
    FgbGeneral->setTitle(CaricaStringa("General"));
    FlblName->setText(CaricaStringa("Name"));
    FlblTelephone->setText(CaricaStringa("Telephone number"));
    FgbBehaviour->setTitle(CaricaStringa("Behaviour"));
    FrdbBehaviour[0]->setText(CaricaStringa("Not set"));
    FrdbBehaviour[1]->setText(CaricaStringa("Voice Message"));
    FrdbBehaviour[2]->setText(CaricaStringa("Telemonitoring"));
    FgbTeleMonitoring->setTitle(CaricaStringa("Telemonitoring"));
    FlblProtocol->setText(CaricaStringa("Protocol"));
    FlblCustomerCode->setText(CaricaStringa("Customer Code"));
    FcmbProtocol->clear();
    FcmbProtocol->addItems({QStringLiteral("ADEMCO Contact-ID"), QStringLiteral("SIA")});
    // Index 1 ("SIA") is only the default until DataToForm loads an entry.
    FcmbProtocol->setCurrentIndex(1);
    FeTelephoneNumber->setToolTip(TelephoneHint());
}

void TFramePSTNAddressBookEntry::DataToForm()
{
    const size_t count = linkedObjectsList().size();
    if (count == 0)
        return;
    const TZR640PstnAddBkEntry *first = Entry(0);
    // A single entry shows its one-based index, so Idx 4 gives "#5". Several entries show their
    // count, for example "[3]".
    SetTitle(count == 1 ? CaricaStringa("PSTN Address Book Entry") + QStringLiteral(" #") +
                              QString::number(first->Idx() + 1)
                        : CaricaStringa("Multiple Selection") + QStringLiteral("  [") + QString::number(count) +
                              QStringLiteral("]"));
    const QString multiple = MultipleSources();
    FeSelectedNumberLabel->setText(first->name());
    FeTelephoneNumber->setText(first->number);
    // An exclusive group will not uncheck its checked button, so exclusivity is turned off while
    // all buttons are cleared.
    FrgbBehavoiur->setExclusive(false);
    for (QAbstractButton *b : FrgbBehavoiur->buttons())
        b->setChecked(false);
    FrgbBehavoiur->setExclusive(true);
    // A raw behaviour with no matching button (3 or more) leaves every radio unchecked.
    if (QAbstractButton *b = FrgbBehavoiur->button(first->RawBehaviour()))
        b->setChecked(true);
    // Enabled so that the loop below decides. The loop also runs for a single entry and disables
    // the group when its behaviour is not telemonitoring.
    FgbTeleMonitoring->setEnabled(true);
    const int protocol = static_cast<int>(first->tmProtocol) - 1;
    // Undoes the one-based protocol value: a tmProtocol of 2 selects index 1, and 0 or an
    // out-of-range value leaves the combo blank.
    FcmbProtocol->setCurrentIndex(protocol >= 0 && protocol < FcmbProtocol->count() ? protocol : -1);
    FeCustomerCode->setText(first->customerCode);
    // The loop starts with the first entry itself, which never differs. A field blanked or marked
    // once stays that way for the remaining entries.
    for (size_t i = 0; i < count; ++i) {
        const TZR640PstnAddBkEntry *e = Entry(i);
        if (FeSelectedNumberLabel->text() != multiple && e->name() != first->name())
            FeSelectedNumberLabel->setText(ValidateLCDString(CaricaStringa("Multiple Sources")));
        if (!FeTelephoneNumber->text().isEmpty() && e->number != first->number)
            FeTelephoneNumber->clear();
        // Differing behaviours leave no radio checked. The telemonitoring branch below then sees
        // id -1 and disables the group.
        if (FrgbBehavoiur->checkedId() >= 0 && e->RawBehaviour() != first->RawBehaviour()) {
            FrgbBehavoiur->setExclusive(false);
            FrgbBehavoiur->checkedButton()->setChecked(false);
            FrgbBehavoiur->setExclusive(true);
        }
        if (FgbTeleMonitoring->isEnabled()) {
            if (FrgbBehavoiur->checkedId() != static_cast<int>(EAddBkEntryBehaviour_Type::pbTELEMONITORING)) {
                FgbTeleMonitoring->setEnabled(false);
            } else {
                if (e->tmProtocol != first->tmProtocol)
                    FcmbProtocol->setCurrentIndex(-1);
                if (!FeCustomerCode->text().isEmpty() && e->customerCode != first->customerCode)
                    FeCustomerCode->clear();
            }
        }
    }
}

void TFramePSTNAddressBookEntry::FormToData()
{
    const size_t count = linkedObjectsList().size();
    if (count == 0)
        return;
    // A number typed and not yet left is taken as leaving it would take it.
    eTelephoneNumberExit();
    const QString multiple = MultipleSources();
    for (size_t i = 0; i < count; ++i) {
        TZR640PstnAddBkEntry *e = Entry(i);
        // The marker text is never written, so each entry keeps its own name until a real one is
        // typed.
        if (FeSelectedNumberLabel->text() != multiple && e->name() != FeSelectedNumberLabel->text()) {
            e->setName(FeSelectedNumberLabel->text());
        }
        // A single entry takes even an empty number. For several entries an empty field means the
        // numbers disagree, so none is changed.
        if ((count == 1 || !FeTelephoneNumber->text().isEmpty()) && e->number != FeTelephoneNumber->text()) {
            e->number = FeTelephoneNumber->text();
        }
        if (FrgbBehavoiur->checkedId() >= 0)
            e->SetRawBehaviour(static_cast<uint8_t>(FrgbBehavoiur->checkedId()));
        // Tests the behaviour just stored, so an entry moved to telemonitoring by this edit also
        // gets the protocol and code.
        if (FgbTeleMonitoring->isEnabled() && e->Behaviour() == EAddBkEntryBehaviour_Type::pbTELEMONITORING) {
            if (FcmbProtocol->currentIndex() >= 0)
                e->tmProtocol = static_cast<halvec::E_TelemonitoringProtocol_Type>(FcmbProtocol->currentIndex() + 1);
            if (!FeCustomerCode->text().isEmpty())
                e->customerCode = FeCustomerCode->text();
        }
    }
    // The list's texts, and its colours, which follow the behaviour too.
    if (FparentFrame) {
        FparentFrame->AggiornaListaRubrica();
        FparentFrame->update();
    }
}

} // namespace zrc
