/*
 * Drives TFormPwdKeypad through its public accessors and checks typing limits, mask-driven
 * acceptance, cancelling, row heights, combo selection and the caption. In the modal tests the
 * callback is registered with WhenModal before exec(), receives the modal widget and does the
 * typing while the dialog is open. exec() then returns the result of the OK, Return or Escape that
 * closed it.
 */
#include "ui/pwd_keypad.h"

#include "tests/app/app_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;

TEST(PwdKeypad, LengthLimitsTypingAndOkClosesWithoutAMask)
{
    TFormPwdKeypad keypad;
    keypad.SetPasswordLength(5);
    WhenModal([&keypad](QWidget *modal) {
        EXPECT_EQ(modal, &keypad);
        // Six digits against a length of 5: the sixth key is dropped, leaving "12345".
        QTest::keyClicks(keypad.PasswordEdit(), "123456");
        EXPECT_EQ(keypad.PasswordValue(), "12345");
        keypad.PasswordEdit()->clear();
        QTest::keyClicks(keypad.PasswordEdit(), "123");
        keypad.OkButton()->click();
    });
    EXPECT_EQ(keypad.exec(), QDialog::Accepted);
    EXPECT_EQ(keypad.PasswordValue(), "123");
}

TEST(PwdKeypad, AMaskKeepsTheKeypadOpenUntilFilled)
{
    TFormPwdKeypad keypad;
    keypad.SetPasswordMask("99999;_");
    WhenModal([&keypad](QWidget *) {
        QTest::keyClicks(keypad.PasswordEdit(), "123");
        QTest::keyClick(keypad.PasswordEdit(), Qt::Key_Return);
        // With the mask "99999;_" each of the five places needs a digit, so Return after "123"
        // must not accept.
        EXPECT_TRUE(keypad.isVisible()) << "three of five digits";
        QTest::keyClicks(keypad.PasswordEdit(), "45");
        QTest::keyClick(keypad.PasswordEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(keypad.exec(), QDialog::Accepted);
    EXPECT_EQ(keypad.PasswordValue(), "12345");
}

TEST(PwdKeypad, EscapeCancels)
{
    TFormPwdKeypad keypad;
    WhenModal([&keypad](QWidget *) {
        QTest::keyClicks(keypad.PasswordEdit(), "11111");
        QTest::keyClick(keypad.PasswordEdit(), Qt::Key_Escape);
    });
    EXPECT_EQ(keypad.exec(), QDialog::Rejected);
}

TEST(PwdKeypad, TheComboRowTakesItsHeightOnlyWhenShown)
{
    TFormPwdKeypad keypad;
    keypad.SetComboVisible(true);
    keypad.show();
    const int withCombo = keypad.height();
    keypad.SetComboVisible(false);
    // Hiding the combo must shrink the dialog by exactly the combo row, with no other row changing
    // height.
    EXPECT_EQ(withCombo - keypad.height(), TFormPwdKeypad::kComboRowHeight);
    EXPECT_EQ(keypad.height(), TFormPwdKeypad::kPasswordRowHeight + TFormPwdKeypad::kButtonsRowHeight);
}

TEST(PwdKeypad, ComboSelection)
{
    TFormPwdKeypad keypad;
    keypad.AddItemToCombo("Enabled", 1);
    keypad.AddItemToCombo("Disabled", 2);
    keypad.AddItemToCombo("Absent", 3);
    keypad.SelectComboItemByObject(2);
    EXPECT_EQ(keypad.GetSelectedComboItem(), "Disabled");
    // Index 5 is past the last of three items (0..2), so the selection stays on "Disabled" at
    // index 1.
    keypad.SelectComboItem(5);
    EXPECT_EQ(keypad.GetSelectedComboItemIndex(), 1) << "an index out of range changes nothing";
    keypad.SelectComboItemByText("Absent");
    EXPECT_EQ(keypad.GetSelectedComboItemObject(), QVariant(3));
    // -1 clears the selection, after which the selected text is empty.
    keypad.SelectComboItem(-1);
    EXPECT_EQ(keypad.GetSelectedComboItemIndex(), -1);
    EXPECT_EQ(keypad.GetSelectedComboItem(), QString());
}

TEST(PwdKeypad, ShowsWhatIsAskedWhole)
{
    TFormPwdKeypad keypad;
    keypad.setWindowTitle(QStringLiteral("Enter Installer Password"));
    keypad.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&keypad));
    const QLabel *caption = keypad.CaptionLabel();
    ASSERT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), keypad.windowTitle());
    // A word-wrapped label at least as tall as heightForWidth at its width shows every line, and
    // the next check keeps it above the password row's container.
    EXPECT_GE(caption->height(), caption->heightForWidth(caption->width())) << "every line of the title fits";
    EXPECT_LE(caption->geometry().bottom(), keypad.PasswordEdit()->parentWidget()->geometry().top());
    EXPECT_GE(keypad.height(), TFormPwdKeypad::kPasswordRowHeight + TFormPwdKeypad::kButtonsRowHeight +
                                   caption->heightForWidth(TFormPwdKeypad::kClientWidth));
}
