/*
 * Tests the about, information and options dialogs against the source tree's English texts, with a
 * configuration made for the shared program path and a scripted prompt answering every message
 * box. Each test starts with the INI file removed. The fixture's company name and website feed
 * titles, links and the texts being checked. Link openers are replaced by lambdas that record the
 * URL, so no browser starts, and file association writes a desktop entry under the private data
 * home.
 */
#include "ui/about_dialog.h"

#include "ui/app_text.h"
#include "ui/balloon_hint.h"
#include "app/options_dialog.h"

#include "app_test_support.h"

#include "platform/application_configuration.h"
#include "platform/file_association.h"
#include "platform/language_mngr.h"
#include "platform/scripted_user_prompt.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        // English serves as both the chosen and the fallback language, read straight from the
        // source tree.
        FLang = std::make_unique<TlanguageMngr>(QString(ZRC_SOURCE_DIR) + "/resources/language", "ENGLISH",
                                                "ENGLISH", "ln1", "");
        SetAppLanguage(FLang.get());
        FConfig = std::make_unique<TApplicationConfiguration>(ProgramExecutable(), "3.1.0");
        FConfig->config.CompanyName = "Zirvander";
        FConfig->config.CompanyWebSite = "https://www.zirvander.example/";
    }

    void TearDown() override { SetAppLanguage(nullptr); }

    std::unique_ptr<TlanguageMngr> FLang;
    std::unique_ptr<TApplicationConfiguration> FConfig;
    TScriptedUserPrompt FPrompt;
    // Declared after FPrompt, so the guard is built after the prompt it points to and destroyed
    // before it.
    TUserPromptGuard FGuard{&FPrompt};
};

} // namespace

TEST_F(DialogTest, AboutShowsNameVersionAndCountry)
{
    // Set before Initialize, which reads the country from the configuration.
    FConfig->config.Iso3166CountryCode = 826;
    TfrmAbout about;
    about.Initialize(FConfig.get(), FLang.get());
    about.show();
    EXPECT_EQ(about.size(), QSize(TfrmAbout::kWidth, TfrmAbout::kHeight));
    EXPECT_EQ(about.windowTitle(), "Zirvander_ZR640(ZR652_ZR674_ZR687)_Console: About");
    EXPECT_EQ(about.AppNameLabel()->text(), "Zirvander_ZR640(ZR652_ZR674_ZR687)_Console");
    // The version "3.1.0" is shown as two-digit fields: 3, 1, 0 become 03.01.00.
    EXPECT_EQ(about.VersionLabel()->text(), "Version 03.01.00");
    EXPECT_EQ(about.LocalizationLabel()->text(), "United Kingdom");
    EXPECT_TRUE(about.LinkLabel()->text().contains("href=\"https://www.zirvander.example/\""));
    EXPECT_TRUE(about.LinkLabel()->text().contains("Visit our website"));
}

TEST_F(DialogTest, AboutLocalisationLine)
{
    // Mode 101 adds the production test note, and an unknown code such as 0 is shown in
    // parentheses after the text.
    EXPECT_EQ(AboutLocalizationText(1000, "0"), "INTERNATIONAL");
    EXPECT_EQ(AboutLocalizationText(380, "101"), "Italy - Production Test Mode");
    EXPECT_EQ(AboutLocalizationText(380, "abc"), "Italy") << "a mode that is no number counts as 0";
    EXPECT_EQ(AboutLocalizationText(0, "0"), "Unknown Country (0)");
}

TEST_F(DialogTest, AboutLinkOpensTheHomePageOfTheCountry)
{
    struct Case
    {
        int Country;
        QString Page;
    };
    // The opened page depends only on the country, not on the URL the label emits: 826 and 1000
    // share one English page.
    for (const Case &c : {Case{380, "https://www.zirvander.example/it/console/"},
                          Case{826, "https://www.zirvander.example/en/console/"},
                          Case{1000, "https://www.zirvander.example/en/console/"}}) {
        FConfig->config.Iso3166CountryCode = c.Country;
        TfrmAbout about;
        about.Initialize(FConfig.get(), FLang.get());
        QUrl opened;
        about.SetUrlOpener([&opened](const QUrl &url) { opened = url; });
        about.show();
        // Emitting the signal stands in for a click on the link without a mouse.
        emit about.LinkLabel()->linkActivated(FConfig->config.CompanyWebSite);
        EXPECT_EQ(opened, QUrl(c.Page)) << c.Country;
    }
}

TEST_F(DialogTest, DocumentsInformationDialog)
{
    TFrmErrorDlg dialog;
    dialog.Initialize(FLang.get());
    QUrl opened;
    dialog.SetUrlOpener([&opened](const QUrl &url) { opened = url; });
    EXPECT_EQ(dialog.windowTitle(), "Information");
    EXPECT_TRUE(dialog.LinkLabel()->text().startsWith("For the latest Zirvander documents, please <a href="));
    EXPECT_EQ(dialog.CloseButton()->toolTip(), "Okay to Close");
    emit dialog.LinkLabel()->linkActivated("x");
    EXPECT_EQ(opened.host(), "www.zirvander.example");
    // Registered before exec, because exec blocks until the close button answers the dialog.
    WhenModal([&dialog](QWidget *) { dialog.CloseButton()->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST_F(DialogTest, OptionsToolTipTime)
{
    struct Case
    {
        int Value;
        int ShowDelay;
    };
    // The show delay follows the value set: 2000 gives 500 and 5000 gives 1250, a quarter, while 0
    // gives 5000.
    for (const Case &c : {Case{0, 5000}, Case{2000, 500}, Case{5000, 1250}}) {
        // Reset in every case, because the dialog starts from the current hide timeout, which the
        // previous case changed.
        TBalloonHint::Instance().SetHideTimeout(1000);
        TFormSwOptions options(*FConfig);
        EXPECT_EQ(options.TooltipDuration()->value(), 1000);
        options.TooltipDuration()->setValue(c.Value);
        options.OkButton()->click();
        EXPECT_EQ(options.result(), QDialog::Accepted);
        EXPECT_EQ(TBalloonHint::Instance().HideTimeout(), c.Value);
        EXPECT_EQ(TBalloonHint::Instance().ShowDelay(), c.ShowDelay);
        EXPECT_EQ(FConfig->config.TooltipDuration_ms, QString::number(c.Value));
    }
}

TEST_F(DialogTest, OptionsSpinOnlyMovesByItsArrowsWithinItsLimits)
{
    TFormSwOptions options(*FConfig);
    options.show();
    QSpinBox *spin = options.TooltipDuration();
    // 4950 plus one step up reaches 5000, the limit. Typed digits are then ignored, since the
    // editor is read-only.
    spin->setValue(4950);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 5000);
    QLineEdit *edit = spin->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    QTest::keyClicks(spin, "12");
    EXPECT_EQ(spin->value(), 5000);
}

TEST_F(DialogTest, OptionsClosedOtherwiseChangesNothing)
{
    TBalloonHint::Instance().SetHideTimeout(1000);
    FConfig->config.TooltipDuration_ms = "1000";
    TFormSwOptions options(*FConfig);
    options.TooltipDuration()->setValue(3000);
    // Rejecting applies neither the hint timeout nor the stored setting.
    options.reject();
    EXPECT_EQ(TBalloonHint::Instance().HideTimeout(), 1000);
    EXPECT_EQ(FConfig->config.TooltipDuration_ms, "1000");
}

TEST_F(DialogTest, OptionsTellHowToReachSerialPortsInsteadOfADriver)
{
    TFormSwOptions options(*FConfig);
    EXPECT_TRUE(options.SerialAccessLabel()->text().contains("dialout"));
    EXPECT_EQ(options.Pages()->count(), 2);
    EXPECT_FALSE(options.Pages()->isTabVisible(1)) << "the real-time tab stays hidden";
}

TEST_F(DialogTest, FileAssociationAsksFirst)
{
    const QString desktopFile = DataHome() + "/applications/" + FileAssociationDesktopFileId("zri", "Open");
    // Removed first, so a file left by an earlier run cannot satisfy the checks.
    QFile::remove(desktopFile);
    TFormSwOptions options(*FConfig);

    // A No answer to the confirmation, whose default is No, leaves no file. The second click needs
    // Yes and then Ok, bringing the count to three dialogs.
    FPrompt.QueueDialogAnswer(mrNo);
    options.AssociateButton()->click();
    ASSERT_EQ(FPrompt.Dialogs().size(), 1u);
    EXPECT_EQ(FPrompt.Dialogs()[0].DlgType, mtConfirmation);
    EXPECT_EQ(FPrompt.Dialogs()[0].DefaultButton, mbNo);
    EXPECT_EQ(FPrompt.Dialogs()[0].Text,
              "This operation will associate the *.zri files with Zirvander_ZR640(ZR652_ZR674_ZR687)_Console\n\n"
              "Are you sure you want to continue?");
    EXPECT_FALSE(QFile::exists(desktopFile));

    FPrompt.QueueDialogAnswer(mrYes);
    FPrompt.QueueDialogAnswer(mrOk);
    options.AssociateButton()->click();
    ASSERT_EQ(FPrompt.Dialogs().size(), 3u);
    EXPECT_EQ(FPrompt.Dialogs()[2].Text, "File association completed");
    QFile entry(desktopFile);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(content.contains("zirvander-console -usr %f")) << content.toStdString();
    EXPECT_TRUE(content.contains("zri-file.svg")) << "the icon file exists beside the program";
}
