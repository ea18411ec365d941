#pragma once

// The user-mode page: switches the installation between installer mode and user mode (the
// supervision view for site staff), chooses the sound played for each kind of event, and sets
// the password that leaves user mode. The password is kept only as a hash: the page never
// shows it, and what is typed replaces it.

#include "ui/frame_page.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace halvec {
struct SuserModeSounds;
class SuserModeSettings;
} // namespace halvec

namespace zrc {

class TWorkspaceHost;
class TZRInstallation;

class TFrameUserModeSettingsPage : public TFramePageSimple
{
    Q_OBJECT

public:
    static constexpr int kSoundRows = 6;
    // Images of the 20 x 20 list on a play button.
    static constexpr int kImageFilePresent = 46;
    static constexpr int kImageFileMissing = 40;
    // The rows whose play button shows whether the file is there.
    static constexpr int kRowsWithPlay = 5;

    explicit TFrameUserModeSettingsPage(TWorkspaceHost *frame, QWidget *parent = nullptr);

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override {}
    void ComputeVisibility() override;

    void AggiornaPulsanti();
    // Both radio buttons; the one clicked is checked already.
    void rbWmChangeClick();
    // The browse button of the row of that tag.
    void beSound4AlmPathRightButtonClick(int tag);
    void btnPlayClick(int tag);
    void eUserModeExitPwdChange(const QString &text);

    QGroupBox *gbWorkingMode() const { return FgbWorkingMode; }
    QGroupBox *gbSounds() const { return FgbSounds; }
    QGroupBox *gbAdvanced() const { return FgbAdvanced; }
    QRadioButton *rbInstaller() const { return FrbInstaller; }
    QRadioButton *rbUser() const { return FrbUser; }
    QLineEdit *SoundEdit(int tag) const { return FSoundEdits[size_t(tag)]; }
    QToolButton *PlayButton(int tag) const { return FPlayButtons[size_t(tag)]; }
    QToolButton *BrowseButton(int tag) const { return FBrowseButtons[size_t(tag)]; }
    QLabel *SoundLabel(int tag) const { return FSoundLabels[size_t(tag)]; }
    // The image a play button shows now.
    int PlayButtonImage(int tag) const;
    QLineEdit *eUserModeExitPwd() const { return FeUserModeExitPwd; }

private:
    TZRInstallation *Installation() const;
    QString *SoundOfTag(int tag) const;
    void SwitchWorkingMode(bool toUser);
    bool UnlockCodeAccepted(const QString &typed) const;

    TWorkspaceHost *FFrame;
    QGroupBox *FgbWorkingMode;
    QRadioButton *FrbInstaller;
    QRadioButton *FrbUser;
    QGroupBox *FgbSounds;
    std::array<QLabel *, kSoundRows> FSoundLabels{};
    std::array<QToolButton *, kSoundRows> FPlayButtons{};
    std::array<QLineEdit *, kSoundRows> FSoundEdits{};
    std::array<QToolButton *, kSoundRows> FBrowseButtons{};
    QGroupBox *FgbAdvanced;
    QLabel *FlblUnlock;
    QLineEdit *FeUserModeExitPwd;
};

} // namespace zrc
