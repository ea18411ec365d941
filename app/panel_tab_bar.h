#pragma once

// The panel tabs of an installation ("MS", "PC1" .. "PC7") in a column narrower than eight
// tabs: the tabs wrap onto as many rows as the width needs, so every panel stays in sight
// (a scrolling bar would hide the first panels of a full network).

#include <QTabBar>

#include <vector>

namespace zrc {

class TPanelTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit TPanelTabBar(QWidget *parent = nullptr);

    // Where the tab shows; an empty rectangle for an index out of range.
    QRect WrappedTabRect(int index) const;
    // The tab under the point; -1 for none.
    int WrappedTabAt(const QPoint &point) const;
    int RowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void tabLayoutChange() override;

private:
    std::vector<QRect> Layout(int width) const;
    int RowHeight() const;
};

} // namespace zrc
