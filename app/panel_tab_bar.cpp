/*
 * Lays out the tabs itself in rows that wrap at the bar's width. That layout is used for the size
 * hints, for painting and for clicks, in place of QTabBar's single row. Layout is recomputed from
 * the current tab size hints on every call, so each query agrees with what is painted. The
 * height-for-width size policy lets the parent layout grow the bar by whole rows as it narrows.
 */
#include "app/panel_tab_bar.h"

#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>

namespace zrc {

TPanelTabBar::TPanelTabBar(QWidget *parent) : QTabBar(parent)
{
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    // The height is fixed for any given width, and heightForWidth decides it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TPanelTabBar::RowHeight() const
{
    int height = 0;
    for (int i = 0; i < count(); ++i)
        height = std::max(height, tabSizeHint(i).height());
    return height;
}

std::vector<QRect> TPanelTabBar::Layout(int width) const
{
    std::vector<QRect> rects;
    const int rowHeight = RowHeight();
    int x = 0;
    int y = 0;
    for (int i = 0; i < count(); ++i) {
        const int tabWidth = tabSizeHint(i).width();
        // Tabs are placed greedily. A tab moves to a new row only when it would overflow and is
        // not the first in its row, so a tab wider than the bar still gets a row of its own. With
        // width 200 and tabs 60 wide, tabs sit at 0, 60 and 120, and the fourth starts the next
        // row.
        if (x > 0 && x + tabWidth > width) {
            x = 0;
            y += rowHeight;
        }
        rects.emplace_back(x, y, tabWidth, rowHeight);
        x += tabWidth;
    }
    return rects;
}

QRect TPanelTabBar::WrappedTabRect(int index) const
{
    const std::vector<QRect> rects = Layout(width());
    if (index < 0 || index >= static_cast<int>(rects.size()))
        return QRect();
    return rects[static_cast<size_t>(index)];
}

int TPanelTabBar::WrappedTabAt(const QPoint &point) const
{
    const std::vector<QRect> rects = Layout(width());
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(point))
            return static_cast<int>(i);
    return -1;
}

int TPanelTabBar::RowCount() const
{
    const std::vector<QRect> rects = Layout(width());
    // bottom() is y + height - 1, so two rows 20 high give 39 / 20 + 1 = 2. std::max avoids
    // dividing by zero when every tab hint has zero height.
    return rects.empty() ? 0 : rects.back().bottom() / std::max(1, RowHeight()) + 1;
}

int TPanelTabBar::heightForWidth(int width) const
{
    const std::vector<QRect> rects = Layout(width);
    return rects.empty() ? 0 : rects.back().bottom() + 1;
}

QSize TPanelTabBar::sizeHint() const
{
    int width = 0;
    for (int i = 0; i < count(); ++i)
        width += tabSizeHint(i).width();
    // The preferred width puts all tabs in one row. Before the bar has a width of its own, the
    // height is computed for that single row.
    return QSize(width, heightForWidth(this->width() > 0 ? this->width() : width));
}

QSize TPanelTabBar::minimumSizeHint() const
{
    int width = 0;
    for (int i = 0; i < count(); ++i)
        width = std::max(width, tabSizeHint(i).width());
    // The minimum is the widest tab alone, one row high; any narrower and that tab could not fit
    // in its row.
    return QSize(width, RowHeight());
}

void TPanelTabBar::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    // After tabs are added, removed or renamed the row count may change, so the parent layout must
    // ask heightForWidth again.
    updateGeometry();
    update();
}

void TPanelTabBar::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    const std::vector<QRect> rects = Layout(width());
    const auto drawTab = [&](int i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        option.rect = rects[static_cast<size_t>(i)];
        // Each row is a bar of its own for the style: its first and last tabs end it.
        const bool first = i == 0 || rects[static_cast<size_t>(i - 1)].y() != option.rect.y();
        const bool last = i + 1 == count() || rects[static_cast<size_t>(i + 1)].y() != option.rect.y();
        option.position = first && last ? QStyleOptionTab::OnlyOneTab
                          : first       ? QStyleOptionTab::Beginning
                          : last        ? QStyleOptionTab::End
                                        : QStyleOptionTab::Middle;
        painter.drawControl(QStyle::CE_TabBarTab, option);
    };
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex())
            drawTab(i);
    // The chosen tab last, so it stands over its neighbours.
    if (currentIndex() >= 0 && currentIndex() < static_cast<int>(rects.size()))
        drawTab(currentIndex());
}

void TPanelTabBar::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored so the event can reach the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The hit test uses the wrapped rectangles, not QTabBar's own tab positions. A disabled tab
    // under the click is left unselected.
    const int index = WrappedTabAt(event->position().toPoint());
    if (index >= 0 && isTabEnabled(index))
        setCurrentIndex(index);
    event->accept();
}

void TPanelTabBar::mouseMoveEvent(QMouseEvent *event)
{
    // The event is accepted without calling QTabBar, so only the press handler above ever changes
    // the current tab.
    event->accept();
}

void TPanelTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

} // namespace zrc
