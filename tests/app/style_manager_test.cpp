/*
 * Checks the style registry: ten named styles, none of them the system look, each with a non-empty
 * style sheet and with text whose gray level differs from its base color by more than 100 (on
 * qGray's 0 to 255 scale). A second test checks that SetStyle reports an unknown name through the
 * installed user prompt and leaves the application style sheet and the active name as they were.
 */
#include "app/style_manager.h"

#include "app_test_support.h"

#include "platform/scripted_user_prompt.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace zrc;

TEST(StyleManager, TenNamedStylesBesideTheSystemLook)
{
    const QMap<QString, TStyleInfo> styles = TStyleManager::GetRegisteredStyles();
    EXPECT_EQ(styles.size(), 10);
    EXPECT_FALSE(styles.contains(TStyleManager::kSystemStyleName));
    for (const QString &name : styles.keys()) {
        EXPECT_FALSE(TStyleManager::StyleSheet(name).isEmpty()) << name.toStdString();
        // Text stays readable on its background.
        const TStyleInfo &s = styles[name];
        EXPECT_GT(qAbs(qGray(s.Text.rgb()) - qGray(s.Base.rgb())), 100) << name.toStdString();
    }
}

TEST(StyleManager, AnUnknownStyleIsReportedAndChangesNothing)
{
    halvec::TScriptedUserPrompt prompt;
    // The guard installs the scripted prompt for this scope, so the error report is recorded
    // rather than shown.
    halvec::TUserPromptGuard guard(&prompt);
    ASSERT_TRUE(TStyleManager::SetStyle("Cyan Dusk"));
    const QString sheet = qApp->styleSheet();
    // Plum Evening is not among the registered names, so SetStyle returns false.
    EXPECT_FALSE(TStyleManager::SetStyle("Plum Evening"));
    EXPECT_EQ(qApp->styleSheet(), sheet);
    EXPECT_EQ(TStyleManager::ActiveStyleName(), "Cyan Dusk");
    ASSERT_EQ(prompt.Dialogs().size(), 1u);
    // The report ends with the rejected name.
    EXPECT_TRUE(prompt.Dialogs().front().Text.endsWith("Plum Evening"));
    // Going back to the system style name clears the application style sheet to empty.
    ASSERT_TRUE(TStyleManager::SetStyle(TStyleManager::kSystemStyleName));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}
