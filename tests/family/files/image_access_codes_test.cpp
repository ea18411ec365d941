// The thumb-drive image of a reopened installation: installation files never keep access codes,
// so every present account's code is unknown after a reopen, and the image is not built with
// the factory codes in their place unless the user chooses so.

#include "family/files/image_access_codes.h"

#include "tests/family/panel_test_util.h"

#include "family/codecs/options_page_codec.h"
#include "family/codecs/programming_pages.h"
#include "family/zr_access_codes.h"

#include "platform/byte_utils.h"

#include <gtest/gtest.h>

namespace zrc::test {
namespace {

using halvec::EPanelUser_Type;
using halvec::Epanel_Variant;
using halvec::TScriptedUserPrompt;

// Five-digit codes, the form the keypad accepts, given to the first installer and first user so
// the tests can tell whether they or the factory codes reached the image.
const QString kInstallerCode = QStringLiteral("24680");
const QString kUserCode = QStringLiteral("13579");

// A ZR652-H installation whose first installer and first user got codes of their own, saved
// and opened again: the codes stayed behind.
std::unique_ptr<TZRInstallation> ReopenedInstallation()
{
    // A fresh installation whose codes are set and then sent through the XML round trip; the
    // reloaded copy is returned and the original dropped.
    std::unique_ptr<TZRInstallation> installation =
        TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvZR652H, "1.14.15"));
    TZRPanel &panel = *installation->PanelByIdx(0);
    panel.Installer(0)->SetAccessCode(kInstallerCode);
    panel.User(0)->SetAccessCode(kUserCode);
    return ReloadInstallation(InstallationXml(*installation));
}

// The panel's accounts as the image's options block carries them, read back into a panel.
std::unique_ptr<TZRInstallation> AccountsOfImage(const TZR652ProgFile &image)
{
    // A separate fresh panel of the same variant, so whatever codes it ends up with can only come
    // from the decoded image block.
    std::unique_ptr<TZRInstallation> target =
        TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvZR652H, "1.14.15"));
    TZRPanel &panel = *target->PanelByIdx(0);
    // The panel options page is located in the image by panel type and the counts of outputs and
    // zones; its offset and size cut the block.
    const auto section = FindImageSection(panel.PanelType(), uint16_t(EzrProgrammingPage_Type::ppPANEL_OPTIONS),
                                          panel.OUTPUTS_NUM(), panel.ZONES_NUM());
    EXPECT_TRUE(section.has_value());
    QByteArray block = image.Data.mid(qsizetype(section->offset), qsizetype(section->size));
    // The block's words are swapped according to the section's type before the options decoder
    // reads it.
    SwapImageWords(block, section->type);
    EXPECT_TRUE(DecodePanelOptionsBlock(panel, block));
    return target;
}

// Reads the code of the first installer, or of the first user for any other privilege.
QString ImageCode(const TZRInstallation &accounts, EPanelUser_Type privilege)
{
    const TZRPanel &panel = *accounts.PanelByIdx(0);
    return privilege == EPanelUser_Type::puINSTALLER ? panel.Installer(0)->AccessCode() : panel.User(0)->AccessCode();
}

TEST(ImageAccessCodes, AReopenedInstallationsImageIsRefusedNamingTheAccounts)
{
    // The environment provides the scripted prompt; nothing is queued here, and nothing is needed
    // since BuildFromPanel is called directly.
    TPanelEnvironment environment;
    std::unique_ptr<TZRInstallation> installation = ReopenedInstallation();
    TZRPanel &panel = *installation->PanelByIdx(0);
    ASSERT_FALSE(panel.Installer(0)->AccessCodeKnown());

    // Installers come before users in the list.
    const std::vector<TZRPanelUser *> unknown = AccountsWithUnknownAccessCodes(panel);
    ASSERT_EQ(unknown.size(), 2u);
    EXPECT_EQ(unknown[0], panel.Installer(0));
    EXPECT_EQ(unknown[1], panel.User(0));

    TZR652ProgFile image;
    // By default BuildFromPanel refuses rather than fill unknown codes in.
    EXPECT_FALSE(image.BuildFromPanel(&panel));
    EXPECT_TRUE(image.ErrorInfo.contains(panel.Installer(0)->name())) << image.ErrorInfo.toStdString();
    EXPECT_TRUE(image.ErrorInfo.contains(panel.User(0)->name())) << image.ErrorInfo.toStdString();
    // The refusal names the accounts but shows neither the factory codes nor the ones set before
    // the reload.
    for (const QString &code : {FactoryAccessCode(EPanelUser_Type::puINSTALLER, 0),
                                FactoryAccessCode(EPanelUser_Type::puNORMAL, 0), kInstallerCode, kUserCode})
        EXPECT_FALSE(image.ErrorInfo.contains(code));
    EXPECT_EQ(image.Data, QByteArray()) << "nothing was built";

    // The codes read from the panel (or typed) again make the image buildable as it is.
    panel.Installer(0)->SetAccessCode(kInstallerCode);
    panel.User(0)->SetAccessCode(kUserCode);
    ASSERT_TRUE(image.BuildFromPanel(&panel)) << image.ErrorInfo.toStdString();
    const auto accounts = AccountsOfImage(image);
    EXPECT_EQ(ImageCode(*accounts, EPanelUser_Type::puINSTALLER), kInstallerCode);
    EXPECT_EQ(ImageCode(*accounts, EPanelUser_Type::puNORMAL), kUserCode);
}

// The export's question, answered as a user would: each row scripts the message box and the
// keypad and tells what the image then carries.
TEST(ImageAccessCodes, TheExportAsksForTheCodesOrAnExplicitChoiceOfTheFactoryCodes)
{
    using Keypad = TScriptedUserPrompt::TKeypadAnswer;
    // Fields of each case: prompt false removes the prompt, the answers are queued in order, and
    // keypads is the number of keypad requests expected to be recorded.
    struct Case
    {
        const char *what;
        bool prompt;
        std::vector<int> dialogAnswers;
        std::vector<Keypad> keypadAnswers;
        TImageAccessCodesAnswer answer;
        bool built;
        QString installerCode;
        QString userCode;
        size_t keypads;
    };
    const QString factoryInstaller = FactoryAccessCode(EPanelUser_Type::puINSTALLER, 0);
    const QString factoryUser = FactoryAccessCode(EPanelUser_Type::puNORMAL, 0);
    const Case cases[] = {
        {"no one to ask", false, {}, {}, TImageAccessCodesAnswer::Cancelled, false, {}, {}, 0},
        {"stopped at the question", true, {halvec::mrCancel}, {}, TImageAccessCodesAnswer::Cancelled, false, {}, {}, 0},
        {"factory codes chosen", true, {halvec::mrNo}, {}, TImageAccessCodesAnswer::FactoryCodes, true,
         factoryInstaller, factoryUser, 0},
        {"codes typed", true, {halvec::mrYes},
         {{halvec::mrOk, kInstallerCode, -1}, {halvec::mrOk, kUserCode, -1}},
         TImageAccessCodesAnswer::Typed, true, kInstallerCode, kUserCode, 2},
        {"a code that is not five digits is asked again", true, {halvec::mrYes, halvec::mrOk},
         {{halvec::mrOk, QStringLiteral("12a45"), -1}, {halvec::mrOk, kInstallerCode, -1},
          {halvec::mrOk, kUserCode, -1}},
         TImageAccessCodesAnswer::Typed, true, kInstallerCode, kUserCode, 3},
        {"stopped at the second code", true, {halvec::mrYes}, {{halvec::mrOk, kInstallerCode, -1}},
         TImageAccessCodesAnswer::Cancelled, false, {}, {}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPanelEnvironment environment;
        for (int answer : c.dialogAnswers)
            environment.Prompt.QueueDialogAnswer(answer);
        for (const Keypad &answer : c.keypadAnswers)
            environment.Prompt.QueueKeypadAnswer(answer);
        // Emplacing a guard with nullptr leaves no prompt for this iteration only; the optional
        // keeps the guard's lifetime the loop body.
        std::optional<halvec::TUserPromptGuard> noPrompt;
        if (!c.prompt)
            noPrompt.emplace(nullptr);
        std::unique_ptr<TZRInstallation> installation = ReopenedInstallation();
        TZRPanel &panel = *installation->PanelByIdx(0);

        const TImageAccessCodesAnswer answer = AskImageAccessCodes(panel);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(environment.Prompt.Keypads().size(), c.keypads);
        // Stopping half-way gives no account a code.
        if (answer == TImageAccessCodesAnswer::Cancelled) {
            EXPECT_EQ(AccountsWithUnknownAccessCodes(panel).size(), 2u);
        }
        // No dialog text may show any code, factory or typed.
        for (const halvec::TMessageDialogRequest &dialog : environment.Prompt.Dialogs())
            for (const QString &code : {factoryInstaller, factoryUser, kInstallerCode, kUserCode})
                EXPECT_FALSE(dialog.Text.contains(code));
        if (c.prompt) {
            ASSERT_FALSE(environment.Prompt.Dialogs().empty());
            const QString &question = environment.Prompt.Dialogs().front().Text;
            EXPECT_TRUE(question.contains(panel.Installer(0)->name())) << question.toStdString();
            EXPECT_TRUE(question.contains(panel.User(0)->name())) << question.toStdString();
        }

        TZR652ProgFile image;
        // Only the factory choice lets the build fill codes in. Typed codes are already on the
        // panel, so Refuse builds for them and refuses after a cancel.
        EXPECT_EQ(image.BuildFromPanel(&panel, answer == TImageAccessCodesAnswer::FactoryCodes
                                                   ? TUnknownAccessCodes::UseFactoryCodes
                                                   : TUnknownAccessCodes::Refuse),
                  c.built)
            << image.ErrorInfo.toStdString();
        if (!c.built)
            continue;
        const auto accounts = AccountsOfImage(image);
        EXPECT_EQ(ImageCode(*accounts, EPanelUser_Type::puINSTALLER), c.installerCode);
        EXPECT_EQ(ImageCode(*accounts, EPanelUser_Type::puNORMAL), c.userCode);
    }
}

// The one call the export makes: the question, then the image; a refusal names the accounts.
TEST(ImageAccessCodes, BuildingAfterTheQuestion)
{
    // BuildImageAskingAccessCodes asks the question and builds in one call; one queued answer
    // drives each call.
    TPanelEnvironment environment;
    std::unique_ptr<TZRInstallation> installation = ReopenedInstallation();
    TZRPanel &panel = *installation->PanelByIdx(0);

    environment.Prompt.QueueDialogAnswer(halvec::mrCancel);
    TZR652ProgFile refused;
    EXPECT_FALSE(BuildImageAskingAccessCodes(refused, panel));
    EXPECT_TRUE(refused.ErrorInfo.contains(panel.Installer(0)->name()));

    // The same panel answered No this time builds with the factory codes.
    environment.Prompt.QueueDialogAnswer(halvec::mrNo);
    TZR652ProgFile factory;
    ASSERT_TRUE(BuildImageAskingAccessCodes(factory, panel)) << factory.ErrorInfo.toStdString();
    EXPECT_EQ(ImageCode(*AccountsOfImage(factory), EPanelUser_Type::puINSTALLER),
              FactoryAccessCode(EPanelUser_Type::puINSTALLER, 0));
    // The factory choice holds for that image only: the next one asks again.
    EXPECT_EQ(AccountsWithUnknownAccessCodes(panel).size(), 2u);
}

} // namespace
} // namespace zrc::test
