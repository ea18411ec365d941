// The user-mode page in the real main window: switching to user mode and back with the unlock
// password or the installer's code, the sound files and their play buttons, and the unlock
// password that the page never shows.

#include "tests/pages/panel/panel_page_rig.h"

#include "ui/media_backend.h"
#include "ui/sound_player.h"
#include "pages/user_mode_page.h"
#include "pages/editors/tone_player.h"

#include "family/zr_panel_parts.h"

#include "platform/model/real_time_installation.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// A sound player that only records. Each call to Start either throws the same EProgramError a
// machine without an audio output raises or marks the player playing and appends the open file to
// Started. Stop keeps the file open, while Close also forgets it, so HasFile tells a stop from a
// close.
class TRecordingPlayer : public TSoundPlayer
{
public:
    bool HasFile() const override { return !FFile.isEmpty(); }
    QString FileName() const override { return FFile; }
    void Open(const QString &fileName) override { FFile = fileName; }
    void Start() override
    {
        if (FailStart)
            throw EProgramError(QStringLiteral("No audio output device"));
        FPlaying = true;
        Started.push_back(FFile);
    }
    void Stop() override { FPlaying = false; }
    void Close() override
    {
        FPlaying = false;
        FFile.clear();
    }
    bool Playing() const override { return FPlaying; }

    // The files of every start that got through, in call order. A start refused by FailStart is
    // never appended, because the throw comes before the push.
    std::vector<QString> Started;
    // When set, Start throws before it touches FPlaying or Started, so a refused start leaves the
    // player exactly as it was.
    bool FailStart = false;

private:
    QString FFile;
    bool FPlaying = false;
};

// Each test gets a new ZR687 H installation opened in the real main window, and its frame uses the
// recording player, so the play buttons never reach a real audio device.
class UserModePage : public MainWindowRig
{
protected:
    void SetUp() override
    {
        MainWindowRig::SetUp();
        FFrame = NewInstallation(ManagedRow(Epanel_Variant::pvZR687H));
        ASSERT_NE(FFrame, nullptr);
        FInstallation = dynamic_cast<TZRInstallation *>(FFrame->linkedInstallation());
        ASSERT_NE(FInstallation, nullptr);
        // The fixture keeps its own pointer to the player so the tests can read Started and
        // Playing after the frame has used it.
        FPlayer = new TRecordingPlayer;
        FFrame->SetSoundPlayer(FPlayer);
    }

    // The node holding the page moves with the mode. In user mode the reduced tree has it at
    // absolute index 2. In installer mode it comes after the panel's physical loops, at their
    // count plus 11. If the frame shows any other page, qobject_cast gives nullptr and the
    // callers' assertions stop the test.
    TFrameUserModeSettingsPage *OpenPage()
    {
        const int index = FInstallation->WorkingMode() == EWorkingMode::wmUSER_MODE
                              ? 2
                              : FFrame->selPanel()->TOTAL_PHISICAL_LOOPS_NUM() + 11;
        FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(index));
        return qobject_cast<TFrameUserModeSettingsPage *>(FFrame->frameShown());
    }

    // The Yes answer must be queued before the click, because the click raises the confirmation at
    // once. The assertion makes every later step start from user mode.
    void SwitchToUserMode()
    {
        TFrameUserModeSettingsPage *page = OpenPage();
        ASSERT_NE(page, nullptr);
        FPrompt.QueueDialogAnswer(mrYes);
        QTest::mouseClick(page->rbUser(), Qt::LeftButton);
        ASSERT_EQ(FInstallation->WorkingMode(), EWorkingMode::wmUSER_MODE);
    }

    // The access code of the panel's first installer. Leaving user mode accepts it in place of the
    // unlock password.
    QString InstallerCode() const { return FFrame->selPanel()->Installer(0)->AccessCode(); }

    TFrameInstallation *FFrame = nullptr;
    TZRInstallation *FInstallation = nullptr;
    TRecordingPlayer *FPlayer = nullptr;
};

} // namespace

// A new installation opens in installer mode, with the advanced group that holds the unlock
// password.
TEST_F(UserModePage, SwitchingToUserModeAsksAndReducesTheTree)
{
    TFrameUserModeSettingsPage *page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Title(), "USER MODE SETTINGS");
    EXPECT_TRUE(page->rbInstaller()->isChecked());
    EXPECT_TRUE(page->gbAdvanced()->isVisible());

    // No keeps installer mode.
    FPrompt.QueueDialogAnswer(mrNo);
    QTest::mouseClick(page->rbUser(), Qt::LeftButton);
    // The prompt records the dialog even when it is answered No, so its text and default button
    // can be checked here.
    ASSERT_FALSE(FPrompt.Dialogs().empty());
    EXPECT_EQ(FPrompt.Dialogs().back().Text,
              "Are you sure you want to switch to User Mode?\r\n(In order to return to \"Installer Mode\" the "
              "\"Password to unlock\" shall be entered)");
    // No is the default button, so pressing Enter on the question keeps installer mode.
    EXPECT_EQ(FPrompt.Dialogs().back().DefaultButton, mbNo);
    EXPECT_TRUE(page->rbInstaller()->isChecked());
    EXPECT_EQ(FInstallation->WorkingMode(), EWorkingMode::wmINSTALLER_MODE);

    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(page->rbUser(), Qt::LeftButton);
    EXPECT_EQ(FInstallation->WorkingMode(), EWorkingMode::wmUSER_MODE);
    EXPECT_EQ(FFrame->WorkingMode(), EWorkingMode::wmUSER_MODE);
    EXPECT_FALSE(page->gbAdvanced()->isVisible()) << "the unlock password is set in installer mode only";
    // In user mode the panel tree shrinks to four lines; the joined lines are printed if the count
    // differs.
    EXPECT_EQ(TreeLines(FFrame->tvPanel()).size(), 4) << TreeLines(FFrame->tvPanel()).join('|').toStdString();
    // Lets queued events run before the toolbar buttons are checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(FFrame->tbtnSnds()->isHidden()) << "the sounds button in place of send all";
    EXPECT_TRUE(FFrame->tbtnDownloadAll()->isHidden());
}

// Each case sets a password in installer mode, switches to user mode and then tries to leave
// through the keypad. Cases that stay are led back with the installer's code, so the next case
// starts from installer mode.
TEST_F(UserModePage, LeavingUserModeTakesTheUnlockPasswordOrTheInstallersCode)
{
    struct Case {
        const char *name;
        const char *password; // the unlock password set beforehand
        int keypad;
        QString typed;
        bool leaves;
    };
    // The code must not be empty, or the last case, an empty code, would be the same as the
    // installer-code case.
    const QString installer = InstallerCode();
    ASSERT_FALSE(installer.isEmpty());
    // Each row holds the keypad's result (Cancel or OK), the text typed into it and whether the
    // mode goes back to installer mode. An empty code is refused when no password is set, but the
    // installer's code is accepted with or without one.
    const Case cases[] = {
        {"cancelled", "24680", mrCancel, "24680", false},
        {"wrong code", "24680", mrOk, "11111", false},
        {"unlock password", "24680", mrOk, "24680", true},
        {"installer code", "24680", mrOk, installer, true},
        {"installer code without a password", "", mrOk, installer, true},
        {"empty code without a password", "", mrOk, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFrameUserModeSettingsPage *page = OpenPage();
        ASSERT_NE(page, nullptr);
        // The password is typed in installer mode, as a user does.
        page->eUserModeExitPwd()->clear();
        page->eUserModeExitPwd()->setFocus();
        // For no password, one digit is typed and erased, so the field is edited down to empty as
        // a user would do it, and the password of the previous case is cleared.
        if (QString::fromLatin1(c.password).isEmpty()) {
            QTest::keyClicks(page->eUserModeExitPwd(), QStringLiteral("1"));
            QTest::keyClick(page->eUserModeExitPwd(), Qt::Key_Backspace);
        } else {
            QTest::keyClicks(page->eUserModeExitPwd(), QString::fromLatin1(c.password));
        }
        // The expected value is true just when the case's password string is not empty.
        EXPECT_EQ(FInstallation->RtData().UserModeSettings.HasUserLockPwd(), *c.password != 0);
        SwitchToUserMode();
        page = OpenPage();
        ASSERT_NE(page, nullptr);
        // The dialog count before the attempt, so a refused OK can be shown to add exactly one
        // error dialog.
        const size_t shown = FPrompt.Dialogs().size();
        FPrompt.QueueKeypadAnswer({c.keypad, c.typed, -1});
        QTest::mouseClick(page->rbInstaller(), Qt::LeftButton);
        ASSERT_FALSE(FPrompt.Keypads().empty());
        EXPECT_EQ(FPrompt.Keypads().back().Caption, "Password to unlock");
        EXPECT_EQ(FPrompt.Keypads().back().PasswordLength, 5);
        // The keypad always asks for five characters, whatever the result.
        EXPECT_EQ(FInstallation->WorkingMode(),
                  c.leaves ? EWorkingMode::wmINSTALLER_MODE : EWorkingMode::wmUSER_MODE);
        EXPECT_EQ(page->rbUser()->isChecked(), !c.leaves);
        // The user radio stays enabled after a refused attempt, so the user can try again.
        EXPECT_TRUE(page->rbUser()->isEnabled());
        // Cancel closes the keypad quietly; only a wrong code confirmed with OK shows the error.
        if (c.keypad == mrOk && !c.leaves) {
            ASSERT_EQ(FPrompt.Dialogs().size(), shown + 1);
            EXPECT_EQ(FPrompt.Dialogs().back().Text,
                      "Password to unlock:\r\nPassword is not valid\r\n\r\nImpossible to leave User Mode");
        }
        if (!c.leaves) {
            // Back to installer mode for the next case, with the installer's code.
            FPrompt.QueueKeypadAnswer({mrOk, installer, -1});
            QTest::mouseClick(page->rbInstaller(), Qt::LeftButton);
            ASSERT_EQ(FInstallation->WorkingMode(), EWorkingMode::wmINSTALLER_MODE);
        }
    }
}

// Typing the password stores only a hash of it. The page never reads it back, and reopening the
// page does not erase it.
TEST_F(UserModePage, TheUnlockPasswordIsKeptHashedAndNeverShown)
{
    TFrameUserModeSettingsPage *page = OpenPage();
    ASSERT_NE(page, nullptr);
    page->eUserModeExitPwd()->setFocus();
    QTest::keyClicks(page->eUserModeExitPwd(), QStringLiteral("97531"));
    const SuserModeSettings &settings = FInstallation->RtData().UserModeSettings;
    // The stored form neither contains the typed digits nor fails the hash check, yet
    // CheckUserLockPwd still matches the typed text against it.
    EXPECT_FALSE(settings.StoredUserLockPwd().contains(QStringLiteral("97531")));
    EXPECT_TRUE(SuserModeSettings::IsStoredHash(settings.StoredUserLockPwd()));
    EXPECT_TRUE(settings.CheckUserLockPwd(QStringLiteral("97531")));

    // Opened again, the page shows nothing of it; the password stays until one is typed.
    page = OpenPage();
    // Leaving for the first node and coming back makes the page load again from the installation's
    // data, not keep what was typed.
    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(0));
    page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->eUserModeExitPwd()->text().isEmpty());
    EXPECT_EQ(page->eUserModeExitPwd()->echoMode(), QLineEdit::Password);
    // Five characters, the same length the keypad asks for when leaving user mode.
    EXPECT_EQ(page->eUserModeExitPwd()->maxLength(), 5);
    EXPECT_TRUE(settings.CheckUserLockPwd(QStringLiteral("97531")));
}

// Row 1 is the alarm sound. Its edit shows only the file name, and its play button image tells
// whether the file exists.
TEST_F(UserModePage, ChoosingASoundFileShowsItsNameAndThePlayButtonPlaysAndStopsIt)
{
    QTemporaryDir folder;
    const QString alarm = folder.filePath(QStringLiteral("Siren.wav"));
    {
        QFile file(alarm);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    SuserModeSounds &sounds = FInstallation->RtData().UserModeSettings.Sounds;
    // A path whose file was never created, so the page must show the missing-file image for it.
    sounds.Alarm = folder.filePath(QStringLiteral("missing.wav"));
    TFrameUserModeSettingsPage *page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->SoundEdit(1)->text(), "missing.wav");
    EXPECT_EQ(page->PlayButtonImage(1), TFrameUserModeSettingsPage::kImageFileMissing);
    // Row 5 belongs to the test sound, which the page keeps hidden.
    EXPECT_FALSE(page->SoundEdit(5)->isVisibleTo(page)) << "the test row is hidden";

    // WhenModal registers a handler for the modal dialog that the browse click opens, and it runs
    // while that dialog is open.
    WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Open Audio File");
        // Typed whole into the name box: the list fills on a thread of its own.
        auto *typed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(typed, nullptr);
        typed->setText(alarm);
        // Accepting through the meta-object behaves like pressing Open, with the typed path as the
        // choice.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(page->BrowseButton(1), Qt::LeftButton);
    // The settings keep the full path, while the edit shows only the file name.
    EXPECT_EQ(sounds.Alarm, alarm);
    EXPECT_EQ(page->SoundEdit(1)->text(), "Siren.wav");
    EXPECT_EQ(page->PlayButtonImage(1), TFrameUserModeSettingsPage::kImageFilePresent);

    QTest::mouseClick(page->PlayButton(1), Qt::LeftButton);
    EXPECT_EQ(FPlayer->Started, std::vector<QString>{alarm});
    EXPECT_TRUE(FPlayer->Playing());
    // The second click both stops and closes, since afterwards the player holds no file.
    QTest::mouseClick(page->PlayButton(1), Qt::LeftButton);
    EXPECT_FALSE(FPlayer->Playing()) << "a second click stops the sound it holds";
    EXPECT_FALSE(FPlayer->HasFile());

    // No audio device: the notice, and nothing else happens.
    FPlayer->FailStart = true;
    // A start that throws is reported in the frame's progress panel, and nothing is added to
    // Started.
    QTest::mouseClick(page->PlayButton(1), Qt::LeftButton);
    EXPECT_TRUE(FFrame->gPnlProgress()->isVisible());
    EXPECT_EQ(FFrame->lblProgressInfo1()->text(), "Unable to play sound");
}

// Checks each default sound a new installation points at, in the program's resources folder. Each
// must open, and its first 12 bytes must hold the WAV header: RIFF, a four-byte size, then WAVE.
TEST(UserModeSounds, TheProgramShipsEverySoundANewInstallationPointsAt)
{
    const QString program = QStringLiteral(ZRC_SOURCE_DIR "/resources");
    const SuserModeSounds sounds = RealTimeInstallation::DefaultSounds(program);
    for (const QString &file :
         {sounds.ConnectionLost, sounds.Alarm, sounds.PreAlarm, sounds.Warning, sounds.Fault, sounds.Test}) {
        QFile wav(file);
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray head = wav.read(12);
        EXPECT_TRUE(head.startsWith("RIFF") && head.endsWith("WAVE")) << file.toStdString();
    }
}

// Opening a missing file throws and leaves no file open, and Start with nothing open throws too.
// With a shipped tone, either outcome of Start is accepted, and Stop and Close must work after
// both.
TEST(MediaSoundPlayer, PlaysAShippedToneOrReportsThatItCannotNeverCrashing)
{
    TMediaSoundPlayer player;
    EXPECT_THROW(player.Open(QStringLiteral("/nonexistent/Alarm.wav")), EProgramError);
    EXPECT_FALSE(player.HasFile());
    EXPECT_THROW(player.Start(), EProgramError) << "nothing to play";
    const QString tone = QStringLiteral(ZRC_SOURCE_DIR "/resources/Sounds/UserMode/Fault.wav");
    player.Open(tone);
    EXPECT_TRUE(player.HasFile());
    EXPECT_EQ(player.FileName(), tone);
    // A machine without an audio device says so; one with a device plays.
    try {
        player.Start();
    } catch (const EProgramError &error) {
        // A refused start must say why, so its message is never empty.
        EXPECT_FALSE(error.message().isEmpty());
    }
    player.Stop();
    player.Close();
    EXPECT_FALSE(player.HasFile());
    EXPECT_FALSE(player.Playing());
}

TEST(MediaBackend, TheProgramsBackendLoadsAndAMissingOneIsNamed)
{
    // The machine is set up as the README says: the backend the program asks for is there.
    QString why;
    // The message explains a failure, for example when the ffmpeg backend cannot be loaded on the
    // test machine.
    EXPECT_TRUE(MediaBackendLoadable(QStringLiteral("ffmpeg"), &why)) << why.toStdString();
    // The same call fills why with a reason that names the backend that was asked for.
    EXPECT_FALSE(MediaBackendLoadable(QStringLiteral("no-such-backend"), &why));
    EXPECT_TRUE(why.contains("no-such-backend")) << why.toStdString();
}

// Run by the next test in a process of its own, told to use a media backend that is not there.
TEST(MediaBackend, DISABLED_WithoutItTheSoundsReportThatTheyCannotPlay)
{
    // The parent test sets the variable, so this only passes in the child process and checks that
    // the environment's choice was not overridden.
    ASSERT_EQ(qEnvironmentVariable("QT_MEDIA_BACKEND"), "no-such-backend") << "the environment's choice is kept";
    QString why;
    // With that backend missing, the general check fails and its reason names the backend.
    ASSERT_FALSE(MediaBackendAvailable(&why));
    EXPECT_TRUE(why.contains("no-such-backend")) << why.toStdString();

    TMediaSoundPlayer player;
    // Either Open or Start may throw. Reaching ADD_FAILURE means neither did, so the sound played
    // without a backend.
    try {
        player.Open(QStringLiteral(ZRC_SOURCE_DIR "/resources/Sounds/UserMode/Alarm.wav"));
        player.Start();
        ADD_FAILURE() << "played without a backend";
    } catch (const EProgramError &error) {
        EXPECT_TRUE(error.message().contains("no-such-backend")) << error.message().toStdString();
    }
    EXPECT_FALSE(player.Playing());
    player.Close();

    // The tone player reports failure through its return value and LastError rather than by
    // throwing.
    TTonePlayer tones(QStringLiteral(ZRC_SOURCE_DIR));
    EXPECT_FALSE(tones.Play(ECantaraTone_Type::st2TONE));
    EXPECT_TRUE(tones.LastError().contains("no-such-backend")) << tones.LastError().toStdString();
    EXPECT_FALSE(tones.IsPlaying());
}

// Runs the disabled test in a child process with QT_MEDIA_BACKEND pointing at a backend that does
// not exist. It waits up to 90000 ms, then requires a normal exit with code 0 and the one-test
// pass summary, so a crash in the sound layer would fail it.
TEST(MediaBackend, WithoutItTheProgramGoesOn)
{
    QProcess child;
    StartDisabledTestInChild(child, "MediaBackend.DISABLED_WithoutItTheSoundsReportThatTheyCannotPlay", "QT_MEDIA_BACKEND", "no-such-backend");
    ASSERT_TRUE(child.waitForFinished(90000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
