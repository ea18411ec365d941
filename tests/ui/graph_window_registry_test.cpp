/*
 * Tests TGraphWindowRegistry. It counts at most kMaxWindows windows and refuses a fifth and null,
 * and counts a window given twice only once. It forgets a window freed elsewhere, and Find picks a
 * window by predicate. CloseAll frees every counted window and leaves others alone. A window
 * counted by two registries leaves both when one registry closes it.
 */
#include "ui/graph_window_registry.h"

#include "tests/app/app_test_support.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace zrc;

TEST(GraphWindowRegistry, CountsAtMostFourWindowsAndForgetsAWindowThatIsFreed)
{
    TGraphWindowRegistry registry;
    std::vector<QPointer<QWidget>> windows;
    // QPointer lets the test see which windows have been freed.
    for (int i = 0; i < TGraphWindowRegistry::kMaxWindows; ++i) {
        windows.emplace_back(new QWidget);
        EXPECT_TRUE(registry.CanOpen()) << i;
        EXPECT_TRUE(registry.Register(windows.back())) << i;
    }
    EXPECT_EQ(registry.Count(), 4);
    EXPECT_FALSE(registry.CanOpen());
    auto fifth = std::make_unique<QWidget>();
    EXPECT_FALSE(registry.Register(fifth.get())) << "a fifth window is refused";
    EXPECT_FALSE(registry.Contains(fifth.get()));
    EXPECT_TRUE(registry.Register(windows[1])) << "a window counted already stays counted once";
    EXPECT_EQ(registry.Count(), 4);
    EXPECT_FALSE(registry.Register(nullptr));

    // A window closed and freed by itself leaves room for another.
    delete windows[2].data();
    EXPECT_EQ(registry.Count(), 3);
    EXPECT_TRUE(registry.Register(fifth.get()));
    // Unregister forgets the window without freeing it, so it counts for nothing afterwards.
    registry.Unregister(fifth.get());
    EXPECT_EQ(registry.Count(), 3);
    EXPECT_EQ(registry.Find([&](QWidget *w) { return w == windows[3].data(); }), windows[3].data());
    EXPECT_EQ(registry.Find([](QWidget *) { return false; }), nullptr);

    registry.CloseAll();
    EXPECT_EQ(registry.Count(), 0);
    for (const QPointer<QWidget> &window : windows)
        EXPECT_TRUE(window.isNull()) << "every counted window is freed";
    EXPECT_NE(fifth.get(), nullptr) << "a window no longer counted is left alone";
}

TEST(GraphWindowRegistry, AWindowCountedByTwoRegistriesLeavesBothWhenOneClosesIt)
{
    TGraphWindowRegistry program;
    TGraphWindowRegistry frame;
    QPointer<QWidget> window = new QWidget;
    // WA_DeleteOnClose makes frame.CloseAll free the window, and that alone removes it from
    // program as well.
    window->setAttribute(Qt::WA_DeleteOnClose);
    ASSERT_TRUE(program.Register(window));
    ASSERT_TRUE(frame.Register(window));
    frame.CloseAll();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(program.Count(), 0);
    EXPECT_TRUE(program.CanOpen());
}
