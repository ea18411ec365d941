/*
 * Shows the panel's two loaded languages and lets the user either replace one slot's language or
 * switch the system language of the user interface and the repeaters. The two choosers share the
 * tab's right side. A slot pencil (tag 1 or 2) opens the send chooser, and the system button (tag
 * 3) opens the target chooser. An arrow marks the open chooser, and the send handler later reads
 * the slot back from which arrow is visible. Each transfer runs on the installation frame's link
 * worker behind the progress bar, then EndTransfer hides the bar and reloads the whole page from
 * the model. FRealTime, set through UpdateTransferButtons, keeps the transfer buttons disabled
 * while real time runs.
 */
#include "pages/panel/panel_language_tab.h"

#include "pages/page_controls.h"
#include "pages/page_link.h"

#include "ui/app_text.h"
#include "ui/app_icons.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/panel/panel_details_page.h"

#include "family/exchange/zr_message_manager.h"
#include "family/zr_data_mapper.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"

#include "platform/program_error.h"
#include "platform/user_prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrc {

using namespace halvec;

namespace {

// How long the link worker sleeps after asking for a system language change, before it reads the
// names back.
constexpr int kLanguageSwitchPause_ms = 5000;

// Arrows start hidden. Their visibility is state as well as decoration, because
// btnSendLanguageToPanelClick picks the slot from whichever arrow is shown.
QLabel *MakeArrow(QWidget *parent, const char *name)
{
    auto *arrow = new QLabel(parent);
    arrow->setObjectName(QString::fromLatin1(name));
    arrow->setPixmap(ThemeIcon(QStringLiteral("zrc-arrow-right")).pixmap(24, 24));
    arrow->setVisible(false);
    return arrow;
}

// The placeholder both combos show while their index is -1, so the user sees nothing is chosen
// yet.
QString SelectLanguageText()
{
    return QStringLiteral("-- ") + CaricaStringa("Select Language") + QStringLiteral(" --");
}

// Falls back to a default TVersionNumber when the panel has no main controller firmware. The
// version picks both the offered languages and the language file suffix.
TVersionNumber MainVersion(const TZRPanel &panel)
{
    const TMcuFirmware *main = panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL);
    return main ? main->Version() : TVersionNumber();
}

} // namespace

TPanelLanguageTab::TPanelLanguageTab(TFramePanelDetails *page, QWidget *parent) : QWidget(parent), FPage(page)
{
    setObjectName(QStringLiteral("PanelLanguage"));
    FgbLanguages = new QGroupBox(this);
    FgbLanguages->setObjectName(QStringLiteral("gbLanguages"));
    FgbLoadedLanguages = new QGroupBox(FgbLanguages);
    FgbLoadedLanguages->setObjectName(QStringLiteral("gbLoadedLanguages"));
    FlblLanguage1 = new QLabel(QStringLiteral("1"), FgbLoadedLanguages);
    FlblLanguage2 = new QLabel(QStringLiteral("2"), FgbLoadedLanguages);
    FeLanguage1 = new QLineEdit(FgbLoadedLanguages);
    FeLanguage1->setObjectName(QStringLiteral("eLanguage1"));
    FeLanguage1->setReadOnly(true);
    FeLanguage2 = new QLineEdit(FgbLoadedLanguages);
    FeLanguage2->setObjectName(QStringLiteral("eLanguage2"));
    FeLanguage2->setReadOnly(true);
    // The pencil of the shared list: the slot's language is replaced.
    FbtnLang1Change = NewToolButton32(FgbLoadedLanguages, "btnLang1Change", 53);
    FbtnLang2Change = NewToolButton32(FgbLoadedLanguages, "btnLang2Change", 53);
    FimgArrow1 = MakeArrow(FgbLoadedLanguages, "imgArrow1");
    FimgArrow2 = MakeArrow(FgbLoadedLanguages, "imgArrow2");
    FimgArrow3 = MakeArrow(FgbLoadedLanguages, "imgArrow3");
    FbtnChangeSystemLanguage = new QToolButton(FgbLoadedLanguages);
    FbtnChangeSystemLanguage->setObjectName(QStringLiteral("btnChangeSystemLanguage"));
    FbtnLangNamesDownload = NewToolButton32(FgbLoadedLanguages, "btnLangNamesDownload", 11);
    // Rows 0 and 1 are the two slots, row 2 is the system language button, and row 3 is the names
    // download. Column 3 holds the arrows and stays at least 28 wide even while every arrow is
    // hidden.
    auto *grid = new QGridLayout(FgbLoadedLanguages);
    grid->addWidget(FlblLanguage1, 0, 0);
    grid->addWidget(FeLanguage1, 0, 1);
    grid->addWidget(FbtnLang1Change, 0, 2);
    grid->addWidget(FimgArrow1, 0, 3);
    grid->addWidget(FlblLanguage2, 1, 0);
    grid->addWidget(FeLanguage2, 1, 1);
    grid->addWidget(FbtnLang2Change, 1, 2);
    grid->addWidget(FimgArrow2, 1, 3);
    grid->addWidget(FbtnChangeSystemLanguage, 2, 1);
    grid->addWidget(FimgArrow3, 2, 3);
    grid->addWidget(FbtnLangNamesDownload, 3, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(3, 28);

    FgbLangToChange = new QGroupBox(FgbLanguages);
    FgbLangToChange->setObjectName(QStringLiteral("gbLangToChange"));
    FcmbNewLanguage = new QComboBox(FgbLangToChange);
    FcmbNewLanguage->setObjectName(QStringLiteral("cmbNewLanguage"));
    FbtnSendLanguageToPanel = NewToolButton32(FgbLangToChange, "btnSendLanguageToPanel", 10);
    auto *sendRow = new QHBoxLayout(FgbLangToChange);
    sendRow->addWidget(FcmbNewLanguage, 1);
    sendRow->addWidget(FbtnSendLanguageToPanel, 0, Qt::AlignTop);
    // Stays hidden until a slot pencil opens it.
    FgbLangToChange->setVisible(false);

    FgbChangeSystemLanguage = new QGroupBox(FgbLanguages);
    FgbChangeSystemLanguage->setObjectName(QStringLiteral("gbChangeSystemLanguage"));
    FcmbAvailLanguages = new QComboBox(FgbChangeSystemLanguage);
    FcmbAvailLanguages->setObjectName(QStringLiteral("cmbAvailLanguages"));
    FclbTargetElements = new QListWidget(FgbChangeSystemLanguage);
    FclbTargetElements->setObjectName(QStringLiteral("clbTargetElements"));
    FbtnChangeLanguageTo = NewToolButton32(FgbChangeSystemLanguage, "btnChangeLanguageTo", 10);
    auto *systemColumn = new QVBoxLayout();
    systemColumn->addWidget(FcmbAvailLanguages);
    systemColumn->addWidget(FclbTargetElements, 1);
    auto *systemRow = new QHBoxLayout(FgbChangeSystemLanguage);
    systemRow->addLayout(systemColumn, 1);
    systemRow->addWidget(FbtnChangeLanguageTo, 0, Qt::AlignTop);
    // Stays hidden until the system language button opens it.
    FgbChangeSystemLanguage->setVisible(false);

    auto *choosers = new QVBoxLayout();
    choosers->addWidget(FgbLangToChange);
    choosers->addWidget(FgbChangeSystemLanguage);
    choosers->addStretch(1);
    auto *row = new QHBoxLayout(FgbLanguages);
    row->addWidget(FgbLoadedLanguages, 1, Qt::AlignTop);
    row->addLayout(choosers, 1);
    auto *sheet = new QVBoxLayout(this);
    sheet->addWidget(FgbLanguages);

    // The tags 1 and 2 are the slots and 3 is the system language chooser; btnLangChangeClick
    // branches on them.
    connect(FbtnLang1Change, &QToolButton::clicked, this, [this]() { btnLangChangeClick(1); });
    connect(FbtnLang2Change, &QToolButton::clicked, this, [this]() { btnLangChangeClick(2); });
    connect(FbtnChangeSystemLanguage, &QToolButton::clicked, this, [this]() { btnLangChangeClick(3); });
    connect(FbtnSendLanguageToPanel, &QToolButton::clicked, this, &TPanelLanguageTab::btnSendLanguageToPanelClick);
    connect(FbtnLangNamesDownload, &QToolButton::clicked, this, &TPanelLanguageTab::btnLangNamesDownloadClick);
    connect(FbtnChangeLanguageTo, &QToolButton::clicked, this, &TPanelLanguageTab::btnChangeLanguageToClick);
    // Sending needs a chosen language and no real time, so a cleared combo (index -1) leaves the
    // button disabled.
    connect(FcmbNewLanguage, &QComboBox::currentIndexChanged, this,
            [this](int index) { FbtnSendLanguageToPanel->setEnabled(index >= 0 && !FRealTime); });
    connect(FcmbAvailLanguages, &QComboBox::currentIndexChanged, this, [this](int) { cmbAvailLanguagesChange(); });
    // Ticking or unticking a target re-evaluates the change button, the same as choosing a
    // language.
    connect(FclbTargetElements, &QListWidget::itemChanged, this, [this]() { cmbAvailLanguagesChange(); });
}

void TPanelLanguageTab::CaricaLingua()
{
    FgbLanguages->setTitle(CaricaStringa("Panel Languages"));
    FgbLoadedLanguages->setTitle(CaricaStringa("Loaded Languages"));
    FbtnChangeSystemLanguage->setText(CaricaStringa("Change System Language"));
    FgbChangeSystemLanguage->setTitle(CaricaStringa("Change System Language"));
    FbtnLangNamesDownload->setToolTip(CaricaStringa("Updating Languages from panel"));
    FbtnSendLanguageToPanel->setToolTip(CaricaStringa("Sending Language to Panel"));
    FbtnChangeLanguageTo->setToolTip(CaricaStringa("Change System Language"));
    // The placeholders are rebuilt here so they follow the program's language too.
    FcmbNewLanguage->setPlaceholderText(SelectLanguageText());
    FcmbAvailLanguages->setPlaceholderText(SelectLanguageText());
}

// Remembers the real-time state, because the combo and list handlers check FRealTime later when
// they re-enable buttons.
void TPanelLanguageTab::UpdateTransferButtons(bool realTime)
{
    FRealTime = realTime;
    for (QToolButton *button : {FbtnLang1Change, FbtnLang2Change, FbtnChangeSystemLanguage, FbtnLangNamesDownload})
        button->setEnabled(!realTime);
    FbtnSendLanguageToPanel->setEnabled(!realTime && FcmbNewLanguage->currentIndex() >= 0);
    cmbAvailLanguagesChange();
}

// Closes only the send chooser and its arrows; the system chooser and the third arrow are left as
// they are. A missing name reads as an empty string. Bold marks the active slot, for example
// ActiveLanguage 1 makes the second edit bold, and any other value leaves both plain.
void TPanelLanguageTab::DataToForm()
{
    const TZRPanel *panel = FPage->linkedPanel();
    if (!panel)
        return;
    FgbLangToChange->setVisible(false);
    FbtnLang1Change->setVisible(true);
    FbtnLang2Change->setVisible(true);
    FimgArrow1->setVisible(false);
    FimgArrow2->setVisible(false);
    const QStringList &names = panel->Languages();
    FeLanguage1->setText(names.value(0));
    FeLanguage2->setText(names.value(1));
    QFont plain = FeLanguage1->font();
    plain.setBold(false);
    QFont bold = plain;
    bold.setBold(true);
    FeLanguage1->setFont(panel->ActiveLanguage() == 0 ? bold : plain);
    FeLanguage2->setFont(panel->ActiveLanguage() == 1 ? bold : plain);
}

// Returns the tab to rest: both choosers and all arrows hidden, both pencils shown.
void TPanelLanguageTab::CloseChoosers()
{
    FgbChangeSystemLanguage->setVisible(false);
    FgbLangToChange->setVisible(false);
    FimgArrow1->setVisible(false);
    FimgArrow2->setVisible(false);
    FimgArrow3->setVisible(false);
    FbtnLang1Change->setVisible(true);
    FbtnLang2Change->setVisible(true);
}

// A second press while the chooser is open closes it instead. While slot 2 is open, only its own
// pencil is visible, so the pencil works as a toggle. A busy workspace opens nothing. For example,
// tag 2 sets FlangIdx to 1, shows only pencil 2 and arrow 2, and titles the box "Language 2".
void TPanelLanguageTab::btnLangChangeClick(int tag)
{
    const TZRPanel *panel = FPage->linkedPanel();
    if (!panel)
        return;
    if (tag == 1 || tag == 2) {
        if (!FgbLangToChange->isHidden()) {
            CloseChoosers();
            return;
        }
        if (WorkspaceBusy())
            return;
        const TBusyGuard busy;
        FgbChangeSystemLanguage->setVisible(false);
        FlangIdx = tag - 1;
        FbtnLang1Change->setVisible(tag == 1);
        FbtnLang2Change->setVisible(tag == 2);
        FimgArrow1->setVisible(tag == 1);
        FimgArrow2->setVisible(tag == 2);
        FimgArrow3->setVisible(false);
        FgbLangToChange->setTitle(CaricaStringa("Language") + QStringLiteral(" ") + QString::number(FlangIdx + 1));
        FcmbNewLanguage->clear();
        FcmbNewLanguage->addItems(
            TZrDataDefaultMapper::GetAvailableLanguagesToDownload(panel->PanelVariant(), MainVersion(*panel)));
        // No language is preselected, so the placeholder shows and the send button stays off until
        // the user picks one.
        FcmbNewLanguage->setCurrentIndex(-1);
        FbtnSendLanguageToPanel->setEnabled(false);
        FgbLangToChange->setVisible(true);
        return;
    }
    // Any tag other than 1 or 2 takes the system language path, with the same open and close
    // toggle.
    if (!FgbChangeSystemLanguage->isHidden()) {
        CloseChoosers();
        return;
    }
    if (WorkspaceBusy())
        return;
    const TBusyGuard busy;
    FgbLangToChange->setVisible(false);
    FbtnLang1Change->setVisible(false);
    FbtnLang2Change->setVisible(false);
    FimgArrow1->setVisible(false);
    FimgArrow2->setVisible(false);
    FimgArrow3->setVisible(true);
    {
        // The blockers keep cmbAvailLanguagesChange from running on a half-built list; it runs
        // once, after the block.
        const QSignalBlocker comboBlocker(FcmbAvailLanguages);
        const QSignalBlocker listBlocker(FclbTargetElements);
        FcmbAvailLanguages->clear();
        // Only the first two names are offered, so the combo index equals the panel slot
        // btnChangeLanguageToClick sends.
        FcmbAvailLanguages->addItems(panel->Languages().mid(0, 2));
        FcmbAvailLanguages->setCurrentIndex(-1);
        FclbTargetElements->clear();
        // Row 0 must be the user interface and rows 1 onward the repeaters in order, because
        // btnChangeLanguageToClick reads them by position.
        auto *userInterface = new QListWidgetItem(CaricaStringa("User Interface"), FclbTargetElements);
        userInterface->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        userInterface->setCheckState(Qt::Checked);
        for (int n = 0; n < panel->Num_Repeaters(); ++n) {
            auto *item = new QListWidgetItem(CaricaStringa("Repeater") + QStringLiteral(" #") + QString::number(n + 1),
                                             FclbTargetElements);
            const TZRNetwork_485_Device *repeater = panel->Repeaters(n);
            const bool present = repeater && repeater->Presence == Epresence_Type::prtPRESENT_AND_ENABLED;
            // A repeater that is not present and enabled is listed without ItemIsEnabled. The user
            // cannot tick it, and both the button check and the send ignore it.
            item->setFlags(present ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    cmbAvailLanguagesChange();
    FgbChangeSystemLanguage->setVisible(true);
}

// Enables the change button only with a language chosen, at least one enabled and ticked target,
// and no real time. For example, language 1 chosen, the user interface unticked and one absent
// repeater leaves it disabled.
void TPanelLanguageTab::cmbAvailLanguagesChange()
{
    const bool selected = FcmbAvailLanguages->currentIndex() >= 0;
    FclbTargetElements->setEnabled(selected);
    bool ticked = false;
    for (int i = 0; i < FclbTargetElements->count(); ++i) {
        const QListWidgetItem *item = FclbTargetElements->item(i);
        ticked = ticked || ((item->flags() & Qt::ItemIsEnabled) && item->checkState() == Qt::Checked);
    }
    FbtnChangeLanguageTo->setEnabled(selected && ticked && !FRealTime);
}

// Reloads the whole page, not just this tab, so the names read back during the transfer appear.
void TPanelLanguageTab::EndTransfer()
{
    if (TWorkspaceHost *frame = FPage->Frame())
        frame->HidePb();
    FPage->DataToForm();
}

void TPanelLanguageTab::btnSendLanguageToPanelClick()
{
    TZRPanel *panel = FPage->linkedPanel();
    TWorkspaceHost *frame = FPage->Frame();
    // Nothing is sent without a chosen language or while the workspace is busy.
    if (!panel || !frame || WorkspaceBusy() || FcmbNewLanguage->currentIndex() < 0)
        return;
    const TBusyGuard busy;
    TZRMessageManager *mm = panel->MessageMngr();
    try {
        // Arrow 2 means slot 1 and arrow 1 means slot 0. With neither shown, EProgramError is
        // thrown and reported by the catch below.
        uint8_t slot = 0;
        if (!FimgArrow2->isHidden())
            slot = 1;
        else if (!FimgArrow1->isHidden())
            slot = 0;
        else
            throw EProgramError(QStringLiteral("UNKNOWN LANGUAGE INDEX"));
        const QString suffix = TZrDataDefaultMapper::GetPanelLanguageFilesSuffix(panel->PanelVariant(), MainVersion(*panel));
        const QString language = FcmbNewLanguage->currentText();
        const Epanel_Type type = panel->PanelType();
        const QString verifying = CaricaStringa("Verifying Connected Panel") + QStringLiteral("...");
        const QString sending = CaricaStringa("Sending Language to Panel") + QStringLiteral(" : ") + language;
        const QString wait = CaricaStringa("Please Wait") + QStringLiteral("...");
        const QString mainController = CaricaStringa("Main Controller");
        const QString userInterface = CaricaStringa("User Interface");
        const QString guide = CaricaStringa("Guide") + QStringLiteral("-") + CaricaStringa("User Interface");
        const QString repeaters = CaricaStringa("Repeaters");
        const QString updating = CaricaStringa("Updating Languages from panel");
        // Saves the page's edits into the model first. EndTransfer reloads the form from the model
        // afterwards and would otherwise drop them.
        FPage->FormToData();
        frame->ResetPb(1);
        frame->ShowPb();
        frame->IncrementPb(0, verifying);
        frame->RunOnLinkWorker([&]() {
            EmmErrorCode code = mmeNONE;
            if (!VerifyConnectedPanel(mm, panel, code))
                return;
            // Six steps cover the worst case: sending, main controller, user interface, guide,
            // repeaters and updating. A ZR640 posts only four of them.
            frame->PostResetPb(6);
            frame->PostIncrementPb(1, sending, wait);
            frame->PostIncrementPb(1, QString(), mainController);
            bool written = false;
            // The main controller is written first. If that fails, the display writes and the end
            // of writing are skipped, but the names are still read back.
            if (!mm->WriteStringheMainCtrl(slot, language, suffix, code, false, false, false)) {
                mm->ShowErrorMessageDialog(code, panel, mtError);
            } else {
                // A ZR640 gets one display write. ZR652, ZR674 and ZR687 get Zr652 page 0 (user
                // interface), page 1 (guide) and then the display write labelled repeaters, each
                // only after the one before succeeded.
                switch (type) {
                case Epanel_Type::ptZR640:
                    frame->PostIncrementPb(1, QString(), userInterface);
                    written = mm->WriteStringheDisplayLCD(slot, language, suffix, code, false, false, false);
                    if (!written)
                        mm->ShowErrorMessageDialog(code, panel, mtError);
                    break;
                case Epanel_Type::ptZR652:
                case Epanel_Type::ptZR674:
                case Epanel_Type::ptZR687: {
                    frame->PostIncrementPb(1, QString(), userInterface);
                    bool ok = mm->WriteStringheZr652(0, slot, language, suffix, code, false, false, false);
                    if (ok) {
                        frame->PostIncrementPb(1, QString(), guide);
                        ok = mm->WriteStringheZr652(1, slot, language, suffix, code, false, false, false);
                    }
                    if (ok) {
                        frame->PostIncrementPb(1, QString(), repeaters);
                        ok = mm->WriteStringheDisplayLCD(slot, language, suffix, code, false, false, false);
                    }
                    if (!ok)
                        mm->ShowErrorMessageDialog(code, panel, mtError);
                    written = ok;
                    break;
                }
                default: throw EProgramError(QStringLiteral("Unmanaged Panel Type"));
                }
                // The writing end closes the batch whatever happened. Once every page went out,
                // its failure is the upload's: the panel's answers were out of step and a page
                // that cannot be read back could not be confirmed, so it is shown, never passed
                // over as a success.
                EmmErrorCode endCode = mmeNONE;
                // The end-writing error is shown only when every write succeeded. A failed write
                // already showed its own dialog.
                if (!mm->SendEndWriting(endCode) && written)
                    mm->ShowErrorMessageDialog(endCode, panel, mtError);
            }
            // The names are reread whatever the writes did, so the slot edits match the panel.
            frame->PostIncrementPb(1, QString(), updating);
            if (!mm->ReadPanelLanguagesNames(code, true))
                mm->ShowErrorMessageDialog(code, panel, mtError);
        });
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFramePanelDetails.btnSendLanguageToPanelClick"), true);
    }
    EndTransfer();
}

void TPanelLanguageTab::btnLangNamesDownloadClick()
{
    TZRPanel *panel = FPage->linkedPanel();
    TWorkspaceHost *frame = FPage->Frame();
    if (!panel || !frame || WorkspaceBusy())
        return;
    const TBusyGuard busy;
    TZRMessageManager *mm = panel->MessageMngr();
    try {
        FPage->FormToData();
        // This is a one-step bar, since only the names are read.
        frame->ResetPb(1);
        frame->ShowPb();
        frame->IncrementPb(1, CaricaStringa("Updating Languages from panel"), QStringLiteral("..."));
        frame->RunOnLinkWorker([&]() {
            EmmErrorCode code = mmeNONE;
            // The names are worth reading from a panel of another firmware or identity.
            if (!mm->CheckPanelAndVersion(code) && code != mmeWRONG_FIRMWARE_VERSION && code != mmeWRONG_PANEL_ID) {
                // Any other check failure is shown and the read is skipped.
                ShowPanelCheckError(mm, panel, code);
                return;
            }
            if (!mm->ReadPanelLanguagesNames(code, true))
                mm->ShowErrorMessageDialog(code, panel, mtError);
            frame->PostIncrementPb(1, QString(), CaricaStringa("Done"));
        });
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFramePanelDetails.btnLangNamesDownloadClick"), true);
    }
    EndTransfer();
}

void TPanelLanguageTab::btnChangeLanguageToClick()
{
    TZRPanel *panel = FPage->linkedPanel();
    TWorkspaceHost *frame = FPage->Frame();
    if (!panel || !frame || WorkspaceBusy() || FcmbAvailLanguages->currentIndex() < 0)
        return;
    const TBusyGuard busy;
    FPage->UpdateTransferButtons();
    TZRMessageManager *mm = panel->MessageMngr();
    // The targets are read from the widgets before the worker starts. For example, combo index 1,
    // the user interface ticked, repeater #1 ticked and repeater #2 absent give slot 1,
    // userInterface true and repeaters {true, false}.
    const auto slot = static_cast<uint8_t>(FcmbAvailLanguages->currentIndex());
    const bool userInterface = FclbTargetElements->count() > 0 && FclbTargetElements->item(0)->checkState() == Qt::Checked;
    std::vector<bool> repeaters;
    for (int i = 1; i < FclbTargetElements->count(); ++i) {
        const QListWidgetItem *item = FclbTargetElements->item(i);
        repeaters.push_back((item->flags() & Qt::ItemIsEnabled) && item->checkState() == Qt::Checked);
    }
    try {
        // Three steps: verifying, updating the displays and reading the names.
        frame->ResetPb(3);
        frame->ShowPb();
        frame->IncrementPb(1, QStringLiteral("Verifying connected panel"));
        frame->RunOnLinkWorker([&]() {
            EmmErrorCode code = mmeNONE;
            if (!VerifyConnectedPanel(mm, panel, code))
                return;
            frame->PostIncrementPb(0, QStringLiteral("Updating Display / Repeaters Languages.."));
            // A failed update is reported, but the pause and the names read still run.
            if (!mm->SendUpdateLanguageDisplay(slot, userInterface, repeaters, code, true))
                mm->ShowErrorMessageDialog(code, panel, mtError);
            // The panel takes a moment to load the language before it tells the new names.
            mm->Clock().Sleep(kLanguageSwitchPause_ms);
            frame->PostIncrementPb(1, QString(), QStringLiteral("Updating LCD language Names..."));
            if (!mm->ReadPanelLanguagesNames(code, true))
                mm->ShowErrorMessageDialog(code, panel, mtError);
        });
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFramePanelDetails.btnChangeLanguageToClick"), true);
    }
    // After the transfer the page is reloaded, the buttons are refreshed, and both choosers close,
    // so the tab is back at rest.
    EndTransfer();
    FPage->UpdateTransferButtons();
    CloseChoosers();
}

} // namespace zrc
