/*
 * Builds the page from three group boxes: the working-mode radio buttons, a grid of sound rows,
 * and the password edit that leaves user mode. Every value lives in the installation that
 * Installation() finds, either the page's own or the host's. SoundOfTag hands out pointers into
 * that installation's user-mode sounds, so browsing writes a path straight into the settings.
 * AggiornaPulsanti runs after each sound action and sets each play icon by whether its file
 * exists. rbWmChangeClick asks for confirmation before entering user mode, or for the unlock code
 * before leaving it. Only then does SwitchWorkingMode change the installation and refresh the
 * host.
 */
#include "pages/user_mode_page.h"

#include "ui/app_text.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "ui/sound_player.h"
#include "pages/page_factory.h"

#include "family/zr_installation.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"

#include "platform/user_prompt.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrc {

using namespace halvec;

namespace {

// Indexed by tag, so this order must match the cases in SoundOfTag and the order of
// kSoundEditNames. CaricaLingua translates each entry and appends ": ".
constexpr const char *kSoundTitles[TFrameUserModeSettingsPage::kSoundRows] = {
    EnglishText("Connection Lost"), EnglishText("Alarm"), EnglishText("Delay to Alarm"),
    EnglishText("Warning"),         EnglishText("Fault"), EnglishText("Test"),
};
// Object names of the read-only path edits. Each browse button takes the same name with "Browse"
// appended.
constexpr const char *kSoundEditNames[TFrameUserModeSettingsPage::kSoundRows] = {
    "beSndConnLost", "beSndAlarm", "beSndPreAlm", "beSndWarning", "beSndFault", "beSndTest"};
// Tag 5 is the Test sound in SoundOfTag. It lies outside the kRowsWithPlay rows whose play icon is
// kept up to date.
constexpr int kTestRow = 5;

} // namespace

// FFrame may be null; every method that uses it checks it first, except the SoundPlayer path,
// which needs a player from it.
TFrameUserModeSettingsPage::TFrameUserModeSettingsPage(TWorkspaceHost *frame, QWidget *parent)
    : TFramePageSimple(parent), FFrame(frame)
{
    setObjectName(QStringLiteral("FrameUserModeSettings"));
    pbxPageKind()->setPixmap(TguiShared::Instance().img20x20.Pixmap(16));
    QWidget *body = Body();

    FgbWorkingMode = new QGroupBox(body);
    FgbWorkingMode->setObjectName(QStringLiteral("gbWorkingMode"));
    FrbInstaller = new QRadioButton(FgbWorkingMode);
    FrbInstaller->setObjectName(QStringLiteral("rbInstaller"));
    FrbUser = new QRadioButton(FgbWorkingMode);
    FrbUser->setObjectName(QStringLiteral("rbUser"));
    auto *modeRow = new QHBoxLayout(FgbWorkingMode);
    modeRow->addWidget(FrbInstaller);
    modeRow->addWidget(FrbUser);
    modeRow->addStretch(1);
    // Both radios share one handler. It reads which radio is checked and compares that with the
    // installation's stored mode, so a click on the radio that is already current does nothing.
    connect(FrbInstaller, &QRadioButton::clicked, this, &TFrameUserModeSettingsPage::rbWmChangeClick);
    connect(FrbUser, &QRadioButton::clicked, this, &TFrameUserModeSettingsPage::rbWmChangeClick);

    FgbSounds = new QGroupBox(body);
    FgbSounds->setObjectName(QStringLiteral("gbSounds"));
    auto *soundGrid = new QGridLayout(FgbSounds);
    // tag is both the grid row and the index into the four widget arrays. Play buttons are named
    // btn01 to btn06 from it.
    for (int tag = 0; tag < kSoundRows; ++tag) {
        auto *label = new QLabel(FgbSounds);
        auto *play = new QToolButton(FgbSounds);
        play->setObjectName(QStringLiteral("btn0%1").arg(tag + 1));
        play->setIconSize(QSize(20, 20));
        auto *edit = new QLineEdit(FgbSounds);
        edit->setObjectName(QString::fromLatin1(kSoundEditNames[tag]));
        edit->setReadOnly(true);
        auto *browse = new QToolButton(FgbSounds);
        browse->setObjectName(QString::fromLatin1(kSoundEditNames[tag]) + QStringLiteral("Browse"));
        browse->setText(QStringLiteral("..."));
        // The lambdas capture tag by value, so each button acts on its own row after the loop has
        // ended.
        connect(play, &QToolButton::clicked, this, [this, tag]() { btnPlayClick(tag); });
        connect(browse, &QToolButton::clicked, this, [this, tag]() { beSound4AlmPathRightButtonClick(tag); });
        soundGrid->addWidget(label, tag, 0);
        soundGrid->addWidget(play, tag, 1);
        soundGrid->addWidget(edit, tag, 2);
        soundGrid->addWidget(browse, tag, 3);
        FSoundLabels[size_t(tag)] = label;
        FPlayButtons[size_t(tag)] = play;
        FSoundEdits[size_t(tag)] = edit;
        FBrowseButtons[size_t(tag)] = browse;
    }
    // Only the path column stretches; the label and both buttons keep their natural width.
    soundGrid->setColumnStretch(2, 1);
    // The test sound has no use in real time: its row stays hidden.
    for (QWidget *w : std::initializer_list<QWidget *>{FSoundLabels[kTestRow], FPlayButtons[kTestRow],
                                                       FSoundEdits[kTestRow], FBrowseButtons[kTestRow]})
        w->setVisible(false);

    FgbAdvanced = new QGroupBox(body);
    FgbAdvanced->setObjectName(QStringLiteral("gbAdvanced"));
    FlblUnlock = new QLabel(FgbAdvanced);
    FeUserModeExitPwd = new QLineEdit(FgbAdvanced);
    FeUserModeExitPwd->setObjectName(QStringLiteral("eUserModeExitPwd"));
    // Five characters, the same length the unlock keypad in rbWmChangeClick asks for.
    FeUserModeExitPwd->setMaxLength(5);
    FeUserModeExitPwd->setEchoMode(QLineEdit::Password);
    FeUserModeExitPwd->setMaximumWidth(120);
    auto *advancedRow = new QHBoxLayout(FgbAdvanced);
    advancedRow->addWidget(FlblUnlock);
    advancedRow->addWidget(FeUserModeExitPwd);
    advancedRow->addStretch(1);
    // Only what the user types reaches the settings: the edit never holds the stored password.
    connect(FeUserModeExitPwd, &QLineEdit::textEdited, this, &TFrameUserModeSettingsPage::eUserModeExitPwdChange);

    auto *column = new QVBoxLayout(body);
    column->addWidget(FgbWorkingMode);
    column->addWidget(FgbSounds);
    column->addWidget(FgbAdvanced);
    column->addStretch(1);
}

// Prefers the installation linked to this page and falls back to the host's. Returns null when
// neither is a TZRInstallation, and every caller checks for that before touching data.
TZRInstallation *TFrameUserModeSettingsPage::Installation() const
{
    if (auto *installation = dynamic_cast<TZRInstallation *>(linkedInstallation()))
        return installation;
    return FFrame ? dynamic_cast<TZRInstallation *>(FFrame->linkedInstallation()) : nullptr;
}

// Returns a pointer into the installation's live settings, so writing through it changes the
// stored path at once. Returns null with no installation or for a tag outside 0 to 5.
QString *TFrameUserModeSettingsPage::SoundOfTag(int tag) const
{
    TZRInstallation *installation = Installation();
    if (!installation)
        return nullptr;
    SuserModeSounds &s = installation->RtData().UserModeSettings.Sounds;
    switch (tag) {
    case 0: return &s.ConnectionLost;
    case 1: return &s.Alarm;
    case 2: return &s.PreAlarm;
    case 3: return &s.Warning;
    case 4: return &s.Fault;
    case 5: return &s.Test;
    default: return nullptr;
    }
}

void TFrameUserModeSettingsPage::CaricaLingua()
{
    SetTitle(CaricaStringa("User Mode Settings").toUpper());
    FgbWorkingMode->setTitle(CaricaStringa("Working Mode"));
    FrbInstaller->setText(CaricaStringa("Installer Mode"));
    FrbUser->setText(CaricaStringa("User Mode"));
    FgbSounds->setTitle(CaricaStringa("Sounds"));
    for (int tag = 0; tag < kSoundRows; ++tag)
        FSoundLabels[size_t(tag)]->setText(CaricaStringa(kSoundTitles[tag]) + QStringLiteral(": "));
    FgbAdvanced->setTitle(CaricaStringa("Advanced"));
    FlblUnlock->setText(CaricaStringa("Password to unlock"));
}

// The password box shows only in installer mode, so the unlock code cannot be changed from user
// mode. It also stays hidden when there is no installation.
void TFrameUserModeSettingsPage::ComputeVisibility()
{
    const TZRInstallation *installation = Installation();
    FgbAdvanced->setVisible(installation && installation->WorkingMode() == EWorkingMode::wmINSTALLER_MODE);
}

void TFrameUserModeSettingsPage::DataToForm()
{
    const TZRInstallation *installation = Installation();
    if (!installation)
        return;
    // Only groups that would be visible are filled. A hidden group keeps whatever it showed last.
    if (FgbWorkingMode->isVisibleTo(this)) {
        const bool user = installation->WorkingMode() == EWorkingMode::wmUSER_MODE;
        FrbInstaller->setChecked(!user);
        FrbUser->setChecked(user);
    }
    if (FgbSounds->isVisibleTo(this))
        for (int tag = 0; tag < kSoundRows; ++tag)
            if (const QString *sound = SoundOfTag(tag))
                FSoundEdits[size_t(tag)]->setText(QFileInfo(*sound).fileName());
    // Clearing on every load means the edit holds only what was typed since then.
    FeUserModeExitPwd->clear();
    AggiornaPulsanti();
}

int TFrameUserModeSettingsPage::PlayButtonImage(int tag) const
{
    // Reads back the "image" property set by AggiornaPulsanti. Before the first refresh the
    // property is unset and this gives 0.
    return FPlayButtons[size_t(tag)]->property("image").toInt();
}

void TFrameUserModeSettingsPage::AggiornaPulsanti()
{
    const TguiShared &shared = TguiShared::Instance();
    // Only the first kRowsWithPlay rows (tags 0 to 4) are refreshed; the hidden Test row keeps no
    // icon.
    for (int tag = 0; tag < kRowsWithPlay; ++tag) {
        const QString *sound = SoundOfTag(tag);
        // An empty path, a path to a missing file or a missing installation all give
        // kImageFileMissing. Only an existing regular file gives kImageFilePresent.
        const int image = sound && QFileInfo(*sound).isFile() ? kImageFilePresent : kImageFileMissing;
        FPlayButtons[size_t(tag)]->setIcon(shared.img20x20.Icon(image));
        FPlayButtons[size_t(tag)]->setProperty("image", image);
    }
}

void TFrameUserModeSettingsPage::beSound4AlmPathRightButtonClick(int tag)
{
    // With no installation no dialog opens, but the icons are still refreshed at the end.
    QString *sound = SoundOfTag(tag);
    if (sound) {
        QFileDialog dialog(this, CaricaStringa("Open Audio File"));
        dialog.setObjectName(QStringLiteral("odAudioFile"));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(CaricaStringa("Audio File") + QStringLiteral(" (*.wav *.mp3 *.wma)"));
        dialog.setDefaultSuffix(QStringLiteral("wav"));
        // The dialog opens in the folder of the current file with that file preselected. With no
        // path it opens in the dialog's default place.
        if (!sound->isEmpty()) {
            dialog.setDirectory(QFileInfo(*sound).absolutePath());
            dialog.selectFile(QFileInfo(*sound).fileName());
        }
        // Cancelling, or accepting with nothing selected, leaves both the stored path and the edit
        // unchanged.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            *sound = dialog.selectedFiles().constFirst();
            FSoundEdits[size_t(tag)]->setText(QFileInfo(*sound).fileName());
        }
    }
    AggiornaPulsanti();
}

void TFrameUserModeSettingsPage::btnPlayClick(int tag)
{
    const QString *sound = SoundOfTag(tag);
    TSoundPlayer *player = FFrame ? FFrame->SoundPlayer() : nullptr;
    if (sound && player) {
        try {
            // A second click on the row whose file is playing stops it, so the button toggles
            // playback.
            if (player->HasFile() && player->FileName() == *sound && player->Playing()) {
                player->Close();
            } else if (QFileInfo(*sound).isFile()) {
                player->Close();
                player->Open(*sound);
                player->Start();
            }
        } catch (const std::exception &) {
            FFrame->ShowSoundError(CaricaStringa("Unable to play sound"));
        }
    }
    AggiornaPulsanti();
}

void TFrameUserModeSettingsPage::eUserModeExitPwdChange(const QString &text)
{
    // Runs on each keystroke, so the stored password always follows the full text typed so far.
    // Nothing is stored without an installation.
    if (TZRInstallation *installation = Installation())
        installation->RtData().UserModeSettings.SetUserLockPwd(text);
}

// Two codes unlock: the user-mode password when one is set, or the access code of the master
// panel's first installer. An installer with an empty access code never matches.
bool TFrameUserModeSettingsPage::UnlockCodeAccepted(const QString &typed) const
{
    // An empty code never unlocks, also while no password is set: the installer's code does.
    if (typed.isEmpty())
        return false;
    const TZRInstallation *installation = Installation();
    if (!installation)
        return false;
    const SuserModeSettings &settings = installation->RtData().UserModeSettings;
    if (settings.HasUserLockPwd() && settings.CheckUserLockPwd(typed))
        return true;
    // With no master panel or no installer 0, only the user-mode password can unlock.
    const TZRPanel *master = InstallationPanel(*installation, EpanelNet_Type::pntMASTER);
    const TZRPanelUser *installer = master ? master->Installer(0) : nullptr;
    return installer && !installer->AccessCode().isEmpty() && installer->AccessCode() == typed;
}

void TFrameUserModeSettingsPage::SwitchWorkingMode(bool toUser)
{
    // Assumes a non-null installation. rbWmChangeClick checks this before it calls here. The host
    // is then told the mode and rebuilds its visibility, texts and buttons in that order.
    TZRInstallation *installation = Installation();
    const EWorkingMode mode = toUser ? EWorkingMode::wmUSER_MODE : EWorkingMode::wmINSTALLER_MODE;
    installation->SetWorkingMode(mode);
    if (FFrame) {
        FFrame->SetWorkingMode(mode);
        FFrame->ComputeVisibility();
        FFrame->CaricaLingua();
        FFrame->AggiornaPulsanti();
    }
}

void TFrameUserModeSettingsPage::rbWmChangeClick()
{
    TZRInstallation *installation = Installation();
    if (!installation)
        return;
    // Both radios stay disabled while the confirmation or keypad dialog is open. Every path
    // re-enables them at the end.
    FrbInstaller->setEnabled(false);
    FrbUser->setEnabled(false);
    // By now the clicked radio is already checked. Comparing it with the stored mode tells which
    // way the user wants to go.
    const bool inUserMode = installation->WorkingMode() == EWorkingMode::wmUSER_MODE;
    if (!inUserMode && FrbUser->isChecked()) {
        // The dialog defaults to No. Any answer other than Yes re-checks the installer radio, so
        // the form keeps matching the stored mode.
        const int answer = TranslatedMessageDlg(
            mtConfirmation, CaricaStringa("Confirmation"),
            CaricaStringa("Are you sure you want to switch to User Mode?") + QStringLiteral("\r\n") +
                QStringLiteral("(") +
                CaricaStringa("In order to return to \"Installer Mode\" the \"Password to unlock\" shall be entered") +
                QStringLiteral(")"),
            mbYes | mbNo, mbNo, AppLanguage());
        if (answer == mrYes)
            SwitchWorkingMode(true);
        else
            FrbInstaller->setChecked(true);
        ComputeVisibility();
    } else if (inUserMode && FrbInstaller->isChecked()) {
        // The keypad asks for 5 characters shown as '*', the same length as the password edit.
        TPasswordKeypadRequest request;
        request.Caption = CaricaStringa("Password to unlock");
        request.EscapeLabel = CaricaStringa("Press ESC Key to abort");
        request.PasswordLength = 5;
        request.PasswordChar = QLatin1Char('*');
        IUserPrompt *prompt = UserPrompt();
        // With no prompt available, or when the keypad is not closed with OK, the user radio is
        // re-checked and the mode stays.
        if (!prompt || prompt->PasswordKeypad(request) != mrOk) {
            FrbUser->setChecked(true);
        } else if (UnlockCodeAccepted(request.PasswordValue)) {
            SwitchWorkingMode(false);
            ComputeVisibility();
        } else {
            // A rejected code shows a warning and the page stays in user mode with the user radio
            // checked again.
            TranslatedMessageDlg(mtWarning, CaricaStringa("Warning"),
                                 CaricaStringa("Password to unlock") + QStringLiteral(":") + QStringLiteral("\r\n") +
                                     CaricaStringa("Password is not valid") + QStringLiteral("\r\n\r\n") +
                                     CaricaStringa("Impossible to leave User Mode"),
                                 mbOK, mbOK, AppLanguage());
            FrbUser->setChecked(true);
        }
    }
    FrbInstaller->setEnabled(true);
    FrbUser->setEnabled(true);
}

// Factory for the page; the page is created without a parent widget.
TFramePageSimple *NewUserModePage(TWorkspaceHost *frame)
{
    return new TFrameUserModeSettingsPage(frame);
}

} // namespace zrc
