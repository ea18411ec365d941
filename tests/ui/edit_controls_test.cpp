/*
 * Tests two edit controls. THIpEdit holds four octet line edits: setIpAddress fills them from the
 * left and clamps each to 255. Typing takes only digits, and a point jumps to the next octet. A
 * clamped change is reported once, leaving an empty octet writes 0, and disabling reaches every
 * octet. THspinEdit formats with FormatFloatText patterns and steps up or down within its minimum
 * and maximum, emitting signals only when the value moves. It refuses typed values outside its
 * range and treats an empty box as mixed values. The typing tests show and activate the window
 * because key clicks and focus changes need an active window.
 */
#include "ui/ip_edit.h"
#include "ui/spin_edit.h"

#include "tests/app/app_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;

namespace {

// Reads the octet texts by tag 0 to 3 so one comparison covers the whole address.
QStringList Octets(const THIpEdit &edit)
{
    QStringList texts;
    for (int tag = 0; tag < 4; ++tag)
        texts << edit.Octet(tag)->text();
    return texts;
}

} // namespace

TEST(IpEditTest, WrittenAddressesFillTheOctetsFromTheLeft)
{
    struct SCase
    {
        const char *before;
        const char *written;
        QStringList shown;
    };
    // Traces of the cases: in "10.300..7", 300 clamps to 255 and the empty part gives 0. "1.2"
    // replaces only two octets and keeps the old 9s. "1.2.3.4.5" drops the fifth part. In " 10 . 0
    // . a0 .7", the spaces vanish and "a0" shows as 0. "99999999" clamps to 255.
    const SCase cases[] = {
        {"0.0.0.0", "192.168.1.20", {"192", "168", "1", "20"}},
        {"0.0.0.0", "10.300..7", {"10", "255", "0", "7"}},
        {"9.9.9.9", "1.2", {"1", "2", "9", "9"}},
        {"0.0.0.0", "1.2.3.4.5", {"1", "2", "3", "4"}},
        {"0.0.0.0", " 10 . 0 . a0 .7", {"10", "0", "0", "7"}},
        {"0.0.0.0", "99999999.1.1.1", {"255", "1", "1", "1"}},
    };
    for (const SCase &c : cases) {
        THIpEdit edit;
        edit.setIpAddress(c.before);
        edit.setIpAddress(c.written);
        EXPECT_EQ(Octets(edit), c.shown) << c.written;
    }
    THIpEdit edit;
    edit.setIpAddress("192.168.1.20");
    EXPECT_EQ(edit.ipAddress(), "192.168.1.20");
}

TEST(IpEditTest, OctetTextsReadAsNumbers)
{
    THIpEdit edit;
    // "010" reads as 10 and an empty octet as 0, so the address comes back in normal form.
    edit.Octet(0)->setText("010");
    edit.Octet(1)->setText("0");
    edit.Octet(2)->setText("");
    edit.Octet(3)->setText("7");
    EXPECT_EQ(edit.ipAddress(), "10.0.0.7");
}

TEST(IpEditTest, TypingTakesDigitsAndJumpsOnAPoint)
{
    THIpEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    QLineEdit *first = edit.Octet(0);
    first->clear();
    first->setFocus();
    // The letter in "1a2" is refused, so the octet holds "12".
    QTest::keyClicks(first, "1a2");
    EXPECT_EQ(first->text(), "12") << "a letter does nothing";
    // A typed point moves focus to the next octet and is not inserted.
    QTest::keyClick(first, '.');
    EXPECT_EQ(first->text(), "12");
    EXPECT_TRUE(edit.Octet(1)->hasFocus());
    edit.Octet(1)->clear();
    // Typing "300" clamps to 255 as the digits arrive.
    QTest::keyClicks(edit.Octet(1), "300");
    EXPECT_EQ(edit.Octet(1)->text(), "255");
    edit.Octet(3)->setFocus();
    QTest::keyClick(edit.Octet(3), '.');
    EXPECT_TRUE(edit.Octet(3)->hasFocus()) << "no octet after the last";
}

TEST(IpEditTest, ChangesAreReportedOnceAfterClamping)
{
    THIpEdit edit;
    QSignalSpy changes(&edit, &THIpEdit::OnChange);
    // Setting 999 is clamped to 255, and the spy counts one OnChange rather than one for 999 and
    // another for 255.
    edit.Octet(2)->setText("999");
    EXPECT_EQ(edit.Octet(2)->text(), "255");
    EXPECT_EQ(changes.count(), 1);
}

TEST(IpEditTest, LeavingAnEmptyOctetWritesZero)
{
    THIpEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.Octet(0)->setFocus();
    edit.Octet(0)->clear();
    // Moving focus away from the emptied octet is what writes the 0.
    edit.Octet(1)->setFocus();
    EXPECT_EQ(edit.Octet(0)->text(), "0");
}

TEST(IpEditTest, DisablingReachesEveryOctet)
{
    THIpEdit edit;
    edit.setEnabledAll(false);
    EXPECT_FALSE(edit.enabled());
    EXPECT_FALSE(edit.Octet(3)->isEnabled());
    edit.setEnabledAll(true);
    EXPECT_TRUE(edit.Octet(3)->isEnabled());
}

TEST(SpinEditTest, FormatsAsTheFormatSays)
{
    struct SCase
    {
        double value;
        const char *format;
        const char *text;
    };
    // The cases show that '0' forces a digit, '#' drops one that is not needed, and ',' groups
    // thousands. So 0.05 with "##0.0" rounds to 0.1, 7 with "000" pads to 007, 3 with "0.##" loses
    // its point, and 0.5 with "#.#" gives ".5".
    const SCase cases[] = {
        {10.0, "##0.0", "10.0"}, {0.05, "##0.0", "0.1"}, {1234.5, "#,##0.00", "1,234.50"},
        {3.0, "0.##", "3"},      {3.25, "0.##", "3.25"}, {-2.5, "##0.0", "-2.5"},
        {7.0, "000", "007"},     {0.5, "#.#", ".5"},
    };
    for (const SCase &c : cases)
        EXPECT_EQ(FormatFloatText(c.value, c.format), c.text) << c.value << " " << c.format;
}

TEST(SpinEditTest, UpStopsAtTheMaximumAndTypedValuesOutsideAreRefused)
{
    THspinEdit spin;
    spin.SetMinValue(0);
    spin.SetMaxValue(10);
    spin.SetIncrement(0.1);
    spin.SetFormat("##0.0");
    // A step past the maximum stops at it: 9.95 + 0.1 would be 10.05, so the value becomes 10.0.
    // Both OnUpClick and OnChange fire once.
    spin.SetValue(9.95);
    QSignalSpy ups(&spin, &THspinEdit::OnUpClick);
    QSignalSpy changes(&spin, &THspinEdit::OnChange);
    spin.UpClick();
    EXPECT_DOUBLE_EQ(spin.Value(), 10.0);
    EXPECT_EQ(spin.EditBox()->text(), "10.0");
    EXPECT_EQ(ups.count(), 1);
    EXPECT_EQ(changes.count(), 1);
    // At the maximum, a real click on the button changes nothing and emits no further OnUpClick.
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(spin.Value(), 10.0);
    EXPECT_EQ(ups.count(), 1) << "further up clicks are ignored";

    // EditBoxExit refuses 12, which is above the maximum of 10, and shows the current value again.
    spin.EditBox()->setText("12");
    spin.EditBoxExit();
    EXPECT_EQ(spin.EditBox()->text(), "10.0");
    EXPECT_DOUBLE_EQ(spin.Value(), 10.0);
    spin.EditBox()->setText("abc");
    spin.EditBoxExit();
    EXPECT_EQ(spin.EditBox()->text(), "10.0") << "no number counts as below the minimum";
    spin.EditBox()->setText("2.5");
    spin.EditBoxExit();
    EXPECT_DOUBLE_EQ(spin.Value(), 2.5);
}

// An empty box stands for differing values of a multi-selection: tabbing through it leaves
// it empty and reports nothing, while a box the user empties himself gets its value back.
TEST(SpinEditTest, AnEmptyBoxPassedThroughStaysEmpty)
{
    THspinEdit spin;
    spin.SetMaxValue(600);
    spin.SetValue(30);
    QSignalSpy changes(&spin, &THspinEdit::OnChange);
    const auto focus = [&spin](QEvent::Type type) {
        QFocusEvent event(type, Qt::TabFocusReason);
        QApplication::sendEvent(spin.EditBox(), &event);
    };

    // The box is cleared before focus arrives, so it is empty on entry.
    spin.EditBox()->clear();
    focus(QEvent::FocusIn);
    focus(QEvent::FocusOut);
    EXPECT_EQ(spin.EditBox()->text(), "") << "entered empty, left empty";
    EXPECT_EQ(changes.count(), 0);

    spin.EditBox()->setText("30");
    focus(QEvent::FocusIn);
    // This time the box is emptied after focus arrived. On leaving, 30 is written back, with no
    // OnChange because the value did not move.
    spin.EditBox()->clear();
    focus(QEvent::FocusOut);
    EXPECT_EQ(spin.EditBox()->text(), "30") << "emptied by the user: the value comes back";
    EXPECT_DOUBLE_EQ(spin.Value(), 30);
    EXPECT_EQ(changes.count(), 0);
}

TEST(SpinEditTest, DownStopsAtTheMinimum)
{
    THspinEdit spin;
    spin.SetMinValue(1);
    spin.SetMaxValue(5);
    // From 2 with step 2, a down click would reach 0, below the minimum of 1, so it stops at 1.
    // The second click at the minimum emits nothing, leaving one OnDownClick.
    spin.SetIncrement(2);
    spin.SetValue(2);
    QSignalSpy downs(&spin, &THspinEdit::OnDownClick);
    spin.DownClick();
    EXPECT_DOUBLE_EQ(spin.Value(), 1);
    spin.DownClick();
    EXPECT_DOUBLE_EQ(spin.Value(), 1);
    EXPECT_EQ(downs.count(), 1);
}

TEST(SpinEditTest, WritingTheSameValueChangesNothing)
{
    THspinEdit spin;
    spin.SetMaxValue(100);
    spin.SetValue(4);
    // The box text is changed by hand. SetValue with the unchanged 4 must neither emit OnChange
    // nor rewrite the box.
    spin.EditBox()->setText("edited");
    QSignalSpy changes(&spin, &THspinEdit::OnChange);
    spin.SetValue(4);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(spin.EditBox()->text(), "edited");
}

TEST(SpinEditTest, CanEditAndEnabled)
{
    THspinEdit spin;
    spin.SetCanEdit(false);
    EXPECT_TRUE(spin.EditBox()->isReadOnly());
    spin.SetCanEdit(true);
    EXPECT_FALSE(spin.EditBox()->isReadOnly());
    // SetEnabledAll reaches both the button and the edit box.
    spin.SetEnabledAll(false);
    EXPECT_FALSE(spin.UpButton()->isEnabled());
    EXPECT_FALSE(spin.EditBox()->isEnabled());
}
