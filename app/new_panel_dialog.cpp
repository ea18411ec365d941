/*
 * A modal dialog that picks a panel type, variant, firmware and network role for a new
 * installation or client panel. TZRPanelSelector holds the chain of choices, and each setter
 * narrows the next list and selects its first or last entry. TfrmNewPanel keeps no logic of its
 * own: it forwards combo changes, clicks, its showing and the painting of the picture box to its
 * presenter. TNewPanelPresenter observes the selector, refills every widget on each notification,
 * and on OK copies the matching configuration with the chosen role. ChooseNewPanelConfiguration
 * ties the three together for one run of the dialog.
 */
#include "app/new_panel_dialog.h"

#include "ui/app_text.h"
#include "ui/app_icons.h"
#include "ui/gui_shared.h"
#include "ui/widget_utils.h"

#include "platform/language_mngr.h"
#include "platform/program_error.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrc {

using namespace halvec;

namespace {

// Returns the member with the smallest index set in the set, or none when the set is empty; for
// example, with bits 2 and 5 set it returns E(2).
template <typename E, std::size_t N>
E LowestMember(const TEnumSet<E, N> &set, E none)
{
    for (std::size_t i = 0; i < N; ++i)
        if (set.Bits().test(i))
            return static_cast<E>(i);
    return none;
}

// Each family comes in three variants (L, H, UL); these tests let the heading and body texts be
// chosen per family rather than per variant.
bool IsZR652(Epanel_Variant v)
{
    return v == Epanel_Variant::pvZR652L || v == Epanel_Variant::pvZR652H || v == Epanel_Variant::pvZR652UL;
}

bool IsZR674(Epanel_Variant v)
{
    return v == Epanel_Variant::pvZR674L || v == Epanel_Variant::pvZR674H || v == Epanel_Variant::pvZR674UL;
}

bool IsZR687(Epanel_Variant v)
{
    return v == Epanel_Variant::pvZR687L || v == Epanel_Variant::pvZR687H || v == Epanel_Variant::pvZR687UL;
}

} // namespace

TZRPanelSelector::TZRPanelSelector(const TZRConfigurationsList &configurations, const TlanguageMngr *langMngr)
    : FConfigurations(configurations), FLangMngr(langMngr)
{
}

// Starts the cascade: available panels, then the lowest panel, then its variants, then the lowest
// variant, then its firmwares, then the last firmware. Each step notifies observers.
void TZRPanelSelector::Init()
{
    SetAvailablePanels(FConfigurations.ManageablePanels());
}

// An equal set returns early, with no notification and no cascade. Otherwise observers are
// notified while the old selection still stands, and again once the selection follows.
void TZRPanelSelector::SetAvailablePanels(const SPanelSet_Type &value)
{
    if (value == FAvailablePanels)
        return;
    FAvailablePanels = value;
    Notify();
    // When the lowest member is already the selected panel, SetSelectedPanel returns at once, so
    // the variant list is not reread.
    SetSelectedPanel(LowestMember(FAvailablePanels, Epanel_Type::ptNONE));
}

void TZRPanelSelector::SetSelectedPanel(Epanel_Type value)
{
    if (value == FSelectedPanel)
        return;
    FSelectedPanel = value;
    Notify();
    // A panel with no manageable variants yields an empty set, and the variant becomes pvNONE.
    SetAvalableVariantsForSelectedPanel(FConfigurations.ManageableVariantsForPanel(value));
}

void TZRPanelSelector::SetAvalableVariantsForSelectedPanel(const SPanelVariant_Type &value)
{
    if (value == FAvailableVariants)
        return;
    FAvailableVariants = value;
    Notify();
    SetSelectedPanelVariant(LowestMember(FAvailableVariants, Epanel_Variant::pvNONE));
}

// The firmware list is rebuilt on every new variant. When it comes back empty, SelectedFirmware
// keeps its previous text.
void TZRPanelSelector::SetSelectedPanelVariant(Epanel_Variant value)
{
    if (value == FSelectedPanelVariant)
        return;
    FSelectedPanelVariant = value;
    FAvailableFirmwares.clear();
    // Only the display text of each firmware is kept; ConfirmNewPanel later finds the
    // configuration again from variant and text.
    for (const SManageableFirmware &firmware : FConfigurations.CreateListOfManageableFirmwaresForPanelVariant(value))
        FAvailableFirmwares.append(firmware.text);
    Notify();
    if (!FAvailableFirmwares.isEmpty())
        SetSelectedFirmware(FAvailableFirmwares.constLast());
}

// There is no equality check here, so this setter notifies even when the text is unchanged.
void TZRPanelSelector::SetSelectedFirmware(const QString &value)
{
    FSelectedFirmware = value;
    Notify();
}

QString TZRPanelSelector::Text(qint32 code) const
{
    // An empty string stands for no language manager or for code 0, the code HeadingCode and
    // BodyCode return for an unknown variant.
    return FLangMngr && code != 0 ? FLangMngr->CaricaStringa(code) : QString();
}

// One heading text per family, shared by its L, H and UL variants; 0 for pvNONE or any variant
// outside the three families.
qint32 TZRPanelSelector::HeadingCode() const
{
    if (IsZR652(FSelectedPanelVariant))
        return 89001;
    if (IsZR674(FSelectedPanelVariant))
        return 88228;
    if (IsZR687(FSelectedPanelVariant))
        return 88231;
    return 0;
}

// Firmware texts are compared as strings. For a ZR652, "01.10.00" < "01.14.15" gives 89002, while
// "01.14.15" or later gives 93507. For a ZR674, "01.03.04" or later gives 93508, "01.02.00" or
// "01.03.00" gives 88234, and anything else gives 88229. For a ZR687, only exactly "01.03.04"
// gives 93509.
qint32 TZRPanelSelector::BodyCode() const
{
    // Firmware texts are zero-padded, so they sort as the versions do.
    const QString &fw = FSelectedFirmware;
    const bool secondGeneration = fw == QStringLiteral("01.02.00") || fw == QStringLiteral("01.03.00");
    if (IsZR652(FSelectedPanelVariant))
        return fw < QStringLiteral("01.14.15") ? 89002 : 93507;
    if (IsZR674(FSelectedPanelVariant)) {
        if (fw >= QStringLiteral("01.03.04"))
            return 93508;
        return secondGeneration ? 88234 : 88229;
    }
    if (IsZR687(FSelectedPanelVariant)) {
        if (fw == QStringLiteral("01.03.04"))
            return 93509;
        return secondGeneration ? 88235 : 88232;
    }
    return 0;
}

// L and H of the 674 and 687 share one name; only pvNONE goes through translation.
QString TZRPanelSelector::PanelFullName() const
{
    switch (FSelectedPanelVariant) {
    case Epanel_Variant::pvNONE: return CaricaStringa("No Panel Selected");
    case Epanel_Variant::pvZR652L: return QStringLiteral("Zirvander 652-L");
    case Epanel_Variant::pvZR652H: return QStringLiteral("Zirvander 652-H / HK");
    case Epanel_Variant::pvZR652UL: return QStringLiteral("Zirvander 652-HKR");
    case Epanel_Variant::pvZR674L:
    case Epanel_Variant::pvZR674H: return QStringLiteral("Zirvander 674");
    case Epanel_Variant::pvZR674UL: return QStringLiteral("Zirvander 674-HKR");
    case Epanel_Variant::pvZR687L:
    case Epanel_Variant::pvZR687H: return QStringLiteral("Zirvander 687");
    case Epanel_Variant::pvZR687UL: return QStringLiteral("Zirvander 687-HKR");
    default: return QString();
    }
}

QString TZRPanelSelector::GBDescription() const
{
    if (FSelectedPanelVariant == Epanel_Variant::pvNONE)
        return CaricaStringa("No Description");
    return Text(HeadingCode());
}

// Heading and body are separated by a blank line. A variant outside the families gives an empty
// description rather than "No Description".
QString TZRPanelSelector::Description() const
{
    if (FSelectedPanelVariant == Epanel_Variant::pvNONE)
        return CaricaStringa("No Description");
    if (HeadingCode() == 0)
        return QString();
    return Text(HeadingCode()) + QStringLiteral("\n\n") + Text(BodyCode());
}

// Builds a fixed-size modal layout. The net type combo starts hidden, and the presenter's Update
// decides whether it shows.
TfrmNewPanel::TfrmNewPanel(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmNewPanel"));
    setFixedSize(kWidth, kHeight);
    setModal(true);

    FpnlTitle = new QLabel(this);
    FpnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    QFont titleFont = FpnlTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    FpnlTitle->setFont(titleFont);
    FpnlTitle->setAlignment(Qt::AlignCenter);

    FcmbPanelChoice = new QComboBox(this);
    FcmbPanelChoice->setObjectName(QStringLiteral("cmbPanelChoice"));
    FcmbNetType = new QComboBox(this);
    FcmbNetType->setObjectName(QStringLiteral("cmbNetType"));
    FcmbNetType->setVisible(false);
    FlblModel = new QLabel(this);
    FlblModel->setObjectName(QStringLiteral("lblModel"));
    FcbModel = new QComboBox(this);
    FcbModel->setObjectName(QStringLiteral("cbModel"));
    FlblFw = new QLabel(this);
    FlblFw->setObjectName(QStringLiteral("lblFw"));
    FcmbFwChoice = new QComboBox(this);
    FcmbFwChoice->setObjectName(QStringLiteral("cmbFwChoice"));

    // The picture box has no paint code of its own: this dialog filters its paint events and hands
    // them to the presenter.
    FpbxPanel = new QWidget(this);
    FpbxPanel->setObjectName(QStringLiteral("pbxPanel"));
    FpbxPanel->setFixedSize(125, 125);
    FpbxPanel->installEventFilter(this);

    FgbDescription = new QGroupBox(this);
    FgbDescription->setObjectName(QStringLiteral("gbDescription"));
    FlblPanelName = new QLabel(FgbDescription);
    FlblPanelName->setObjectName(QStringLiteral("lblPanelName"));
    QFont nameFont = FlblPanelName->font();
    nameFont.setBold(true);
    FlblPanelName->setFont(nameFont);
    FlblPanelDescription = new QLabel(FgbDescription);
    FlblPanelDescription->setObjectName(QStringLiteral("lblPanelDescription"));
    FlblPanelDescription->setWordWrap(true);
    FlblPanelDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *descriptionColumn = new QVBoxLayout(FgbDescription);
    descriptionColumn->addWidget(FlblPanelName);
    descriptionColumn->addWidget(FlblPanelDescription, 1);

    auto *choices = new QGridLayout();
    choices->addWidget(FcmbPanelChoice, 0, 0);
    choices->addWidget(FcmbNetType, 0, 1);
    choices->addWidget(FlblModel, 1, 0);
    choices->addWidget(FlblFw, 1, 1);
    choices->addWidget(FcbModel, 2, 0);
    choices->addWidget(FcmbFwChoice, 2, 1);
    auto *middle = new QHBoxLayout();
    middle->addWidget(FpbxPanel, 0, Qt::AlignTop);
    middle->addWidget(FgbDescription, 1);

    auto *tbSubmit = new QToolBar(this);
    tbSubmit->setObjectName(QStringLiteral("tbSubmit"));
    tbSubmit->setIconSize(QSize(32, 32));
    FtbtnOk = new QToolButton(tbSubmit);
    FtbtnOk->setObjectName(QStringLiteral("tbtnOk"));
    FtbtnOk->setIcon(TguiShared::Instance().img32x32.Icon(0));
    FtbtnOk->setIconSize(QSize(32, 32));
    FtbtnCancel = new QToolButton(tbSubmit);
    FtbtnCancel->setObjectName(QStringLiteral("tbtnCancel"));
    FtbtnCancel->setIcon(ThemeIcon(QStringLiteral("dialog-cancel")));
    FtbtnCancel->setIconSize(QSize(32, 32));
    auto *spacer = new QWidget(tbSubmit);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbSubmit->addWidget(spacer);
    tbSubmit->addWidget(FtbtnOk);
    tbSubmit->addWidget(FtbtnCancel);

    auto *column = new QVBoxLayout(this);
    column->addWidget(FpnlTitle);
    column->addLayout(choices);
    column->addLayout(middle, 1);
    column->addWidget(tbSubmit);

    // Each lambda captures its own widget, because the presenter tells events apart by the sender
    // pointer.
    for (QComboBox *combo : {FcmbPanelChoice, FcmbNetType, FcbModel, FcmbFwChoice})
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo]() { Forward(combo, gecCOMBO_CHANGE); });
    for (QToolButton *button : {FtbtnOk, FtbtnCancel})
        connect(button, &QToolButton::clicked, this, [this, button]() { Forward(button, gecBUTTON_CLICK); });
}

TfrmNewPanel::~TfrmNewPanel() = default;

// Events are dropped while no presenter is set, that is before SetPresenter and after done. The
// index argument is always -1.
void TfrmNewPanel::Forward(QObject *sender, int eventCode, void *ref)
{
    if (FThePresenter)
        FThePresenter->HandleTheEvent(sender, eventCode, -1, ref);
}

// The base class runs first, so the dialog is being shown when the presenter reloads its texts and
// widgets.
void TfrmNewPanel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Forward(this, gecFORM_SHOW);
}

// Once the dialog has finished, later signals from its widgets no longer reach the presenter,
// which may be destroyed before the dialog.
void TfrmNewPanel::done(int result)
{
    QDialog::done(result);
    FThePresenter = nullptr;
}

// The painter is opened on the box during its own paint event and passed as an untyped pointer.
// Returning true consumes the event, so the widget's default painting does not run.
bool TfrmNewPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FpbxPanel && event->type() == QEvent::Paint) {
        QPainter painter(FpbxPanel);
        Forward(FpbxPanel, gecPAINT, &painter);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Init runs before Attach, so the notifications of the first cascade reach no one. CaricaLingua
// and the explicit Update then draw the initial state.
TNewPanelPresenter::TNewPanelPresenter(TfrmNewPanel *ANewPanelForm, const TlanguageMngr *language,
                                       std::optional<SpanelNetSet_Type> takenRoles,
                                       const TZRConfigurationsList &configurations)
    : TGuiPresenter<TfrmNewPanel>(ANewPanelForm, false, "TNewPanelPresenter"), Flanguage(language),
      FTakenRoles(takenRoles)
{
    ANewPanelForm->SetPresenter(this);
    FTheSubject = std::make_unique<TZRPanelSelector>(configurations, language);
    FTheSubject->Init();
    FTheSubject->Attach(this);
    CaricaLingua();
    Update(FTheSubject.get());
}

// Clears the form's presenter only when it is still this one, so a form that has moved on to
// another presenter keeps it.
TNewPanelPresenter::~TNewPanelPresenter()
{
    FTheSubject->Detach(this);
    if (TheGui() && TheGui()->Presenter() == this)
        TheGui()->SetPresenter(nullptr);
}

// Rebuilds the role combo, so it also runs on every showing. Its signals are blocked while it is
// cleared and refilled.
void TNewPanelPresenter::CaricaLingua()
{
    TfrmNewPanel *form = TheGui();
    if (!form)
        return;
    const QSignalBlocker blocker(form->cmbNetType());
    form->cmbNetType()->clear();
    if (AddClientMode()) {
        form->setWindowTitle(CaricaStringa("Add client Panel"));
        form->pnlTitle()->setText(CaricaStringa("Add client Panel"));
        // A role already taken by a panel of the installation is not offered.
        for (int role = 1; role <= 7; ++role)
            if (!FTakenRoles->Contains(static_cast<EpanelNet_Type>(role)))
                form->cmbNetType()->addItem(CaricaStringa("Client") + QLatin1Char(' ') + QString::number(role), role);
    } else {
        form->setWindowTitle(CaricaStringa("Create new installation"));
        form->pnlTitle()->setText(CaricaStringa("Choose master panel"));
        form->cmbNetType()->addItem(CaricaStringa("Master"), static_cast<int>(EpanelNet_Type::pntMASTER));
    }
    // When all seven client roles are taken the combo stays empty at index -1, which Update turns
    // into a disabled OK button.
    form->cmbNetType()->setCurrentIndex(form->cmbNetType()->count() > 0 ? 0 : -1);
    form->lblModel()->setText(CaricaStringa("Type"));
    form->lblFw()->setText(CaricaStringa("Firmware"));
    form->gbDescription()->setTitle(FTheSubject->GBDescription());
}

// FUpdating and the signal blockers together keep the refill from feeding combo changes back into
// the selector.
void TNewPanelPresenter::Update(IDataSubject *)
{
    TfrmNewPanel *form = TheGui();
    if (!form)
        return;
    FUpdating = true;
    const TZRPanelSelector &s = *FTheSubject;
    {
        const QSignalBlocker blocker(form->cmbPanelChoice());
        form->cmbPanelChoice()->clear();
        // Each item's data holds the enum's bit index, which HandleTheEvent casts back into the
        // enum.
        for (std::size_t i = 0; i < SPanelSet_Type::kSize; ++i)
            if (s.AvailablePanels().Bits().test(i))
                form->cmbPanelChoice()->addItem(PanelTypeToText(static_cast<int>(i)), static_cast<int>(i));
        form->cmbPanelChoice()->setCurrentIndex(
            ComboIndexOfObject(static_cast<int>(s.SelectedPanel()), form->cmbPanelChoice()));
    }
    // The role combo is hidden for ZR652 panels, yet its current index still counts when OK is
    // enabled and when it is confirmed.
    form->cmbNetType()->setVisible(s.SelectedPanel() != Epanel_Type::ptZR652);
    form->cmbNetType()->setEnabled(true);
    {
        const QSignalBlocker blocker(form->cbModel());
        form->cbModel()->clear();
        for (std::size_t i = 0; i < SPanelVariant_Type::kSize; ++i)
            if (s.AvalableVariantsForSelectedPanel().Bits().test(i))
                form->cbModel()->addItem(PanelVariantToText(static_cast<int>(i)), static_cast<int>(i));
        form->cbModel()->setCurrentIndex(
            ComboIndexOfObject(static_cast<int>(s.SelectedPanelVariant()), form->cbModel()));
    }
    {
        const QSignalBlocker blocker(form->cmbFwChoice());
        form->cmbFwChoice()->setVisible(!s.AvailableFirmwaresForSelectedPanel().isEmpty());
        form->cmbFwChoice()->clear();
        form->cmbFwChoice()->addItems(s.AvailableFirmwaresForSelectedPanel());
        // indexOf gives -1 when the selected firmware text is not in the current list, which
        // leaves OK disabled.
        form->cmbFwChoice()->setCurrentIndex(s.AvailableFirmwaresForSelectedPanel().indexOf(s.SelectedFirmware()));
    }
    form->lblPanelName()->setText(s.PanelFullName());
    form->lblPanelDescription()->setText(s.Description());
    form->gbDescription()->setTitle(s.GBDescription());
    // Without a role left to offer there is nothing to confirm either.
    form->tbtnOk()->setEnabled(form->cmbPanelChoice()->currentIndex() >= 0 && form->cbModel()->currentIndex() >= 0 &&
                               !form->cmbFwChoice()->isHidden() && form->cmbFwChoice()->currentIndex() >= 0 &&
                               form->cmbNetType()->currentIndex() >= 0);
    form->pbxPanel()->update();
    FUpdating = false;
}

// Changes of the role combo match no branch here: the role is read only when OK is confirmed.
void TNewPanelPresenter::HandleTheEvent(QObject *sender, int eventCode, int, void *ref)
{
    TfrmNewPanel *form = TheGui();
    if (!form || !sender)
        return;
    switch (eventCode) {
    case gecFORM_SHOW:
        if (sender == form) {
            CaricaLingua();
            Update(FTheSubject.get());
        }
        break;
    case gecCOMBO_CHANGE:
        if (FUpdating)
            break;
        if (sender == form->cmbPanelChoice() && form->cmbPanelChoice()->currentIndex() >= 0)
            FTheSubject->SetSelectedPanel(static_cast<Epanel_Type>(form->cmbPanelChoice()->currentData().toInt()));
        else if (sender == form->cbModel() && form->cbModel()->currentIndex() >= 0)
            FTheSubject->SetSelectedPanelVariant(static_cast<Epanel_Variant>(form->cbModel()->currentData().toInt()));
        else if (sender == form->cmbFwChoice() && form->cmbFwChoice()->currentIndex() >= 0)
            FTheSubject->SetSelectedFirmware(form->cmbFwChoice()->currentText());
        break;
    case gecBUTTON_CLICK:
        if (sender == form->tbtnCancel())
            form->reject();
        else if (sender == form->tbtnOk())
            ConfirmNewPanel();
        break;
    case gecPAINT:
        if (sender == form->pbxPanel())
            PaintPanel(ref);
        break;
    default:
        break;
    }
}

// Nothing is drawn until a panel is chosen. The picture is scaled to the box's whole area.
void TNewPanelPresenter::PaintPanel(void *painter)
{
    TfrmNewPanel *form = TheGui();
    if (!painter || form->cmbPanelChoice()->currentIndex() < 0)
        return;
    auto &p = *static_cast<QPainter *>(painter);
    const TguiShared &shared = TguiShared::Instance();
    const QPixmap picture = shared.img250x250.Pixmap(
        shared.Get250x250PanelImageIdx(FTheSubject->SelectedPanel(), FTheSubject->SelectedPanelVariant()));
    if (!picture.isNull())
        p.drawPixmap(QRect(QPoint(0, 0), form->pbxPanel()->size()), picture);
}

// When the dialog cannot confirm (no role, a role outside 0..7, no firmware, or no configuration
// for that variant and firmware), it returns quietly and stays open.
void TNewPanelPresenter::ConfirmNewPanel()
{
    TfrmNewPanel *form = TheGui();
    if (!form || form->cmbNetType()->currentIndex() < 0)
        return;
    // The role comes from the item itself: its caption is translated.
    const int role = form->cmbNetType()->currentData().toInt();
    if (role < 0 || role > 7 || FTheSubject->SelectedFirmware().isEmpty())
        return;
    // The probe carries only the variant and firmware text, which SearchElement matches against
    // the allowed configurations.
    const TZRPanelConfigurationElement probe(FTheSubject->SelectedPanelVariant(), FTheSubject->SelectedFirmware());
    const TZRPanelConfigurationElement *found = FTheSubject->AllowedConfigurationList().SearchElement(probe);
    if (!found)
        return;
    // A copy: the table is shared by the whole program and keeps its own roles.
    FchosenConfiguration = std::make_unique<TZRPanelConfigurationElement>(*found);
    FchosenConfiguration->SetPanelNetworkRole(static_cast<EpanelNet_Type>(role));
    form->accept();
}

// The models become those that are both manageable and accepted; for example, masks 0b0110 and
// 0b0011 leave 0b0010. If the set changes, the selector reselects its lowest member.
void TNewPanelPresenter::LimitModels(const SPanelSet_Type &accepted)
{
    FTheSubject->SetAvailablePanels(
        SPanelSet_Type::FromMask(FTheSubject->AllowedConfigurationList().ManageablePanels().Mask() & accepted.Mask()));
}

// Form and presenter live on the stack, and the presenter is destroyed first. A cancelled or
// closed dialog returns null; only ConfirmNewPanel accepts the dialog, after it has stored a
// configuration.
std::unique_ptr<TZRPanelConfigurationElement> ChooseNewPanelConfiguration(QWidget *parent,
                                                                          const TlanguageMngr *language,
                                                                          std::optional<SpanelNetSet_Type> takenRoles,
                                                                          std::optional<SPanelSet_Type> acceptedModels)
{
    TfrmNewPanel form(parent);
    TNewPanelPresenter presenter(&form, language, takenRoles);
    if (acceptedModels)
        presenter.LimitModels(*acceptedModels);
    if (form.exec() != QDialog::Accepted)
        return nullptr;
    return presenter.TakeChosenConfiguration();
}

} // namespace zrc
