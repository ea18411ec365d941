/*
 * Checks the widget helpers: the one-level and deep enable and visibility switches, the combo
 * lookup by item data, placing an editor over a table cell and drawing rotated text. Each test
 * builds a small widget tree or image in place and reads back Qt's own state, such as
 * WA_ForceDisabled or isHidden, to tell a widget switched directly from one that only follows its
 * parent.
 */
#include "ui/widget_utils.h"

#include "tests/app/app_test_support.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

using namespace zrc;

TEST(WidgetUtils, EnabledOneLevelOrDeep)
{
    QWidget root;
    auto *child = new QWidget(&root);
    auto *grandChild = new QWidget(child);

    SetControlsEnabled(&root, false);
    SetControlsEnabled(&root, true);
    // One level: the child was switched itself; the grandchild was never touched.
    EXPECT_TRUE(child->isEnabled());
    // Qt sets WA_ForceDisabled only on a widget disabled directly, so its absence shows the
    // one-level call never disabled the grandchild.
    EXPECT_FALSE(grandChild->testAttribute(Qt::WA_ForceDisabled));

    SetControlsEnabledDeep(&root, false);
    EXPECT_TRUE(grandChild->testAttribute(Qt::WA_ForceDisabled));
    SetControlsEnabled(&root, true);
    // The grandchild keeps the state the deep call gave it.
    EXPECT_FALSE(grandChild->isEnabled());
    SetControlsEnabledDeep(&root, true);
    EXPECT_TRUE(grandChild->isEnabled());
}

TEST(WidgetUtils, VisibleOneLevelOrDeep)
{
    QWidget root;
    auto *child = new QWidget(&root);
    auto *grandChild = new QWidget(child);
    root.show();
    SetControlsVisible(&root, true);
    EXPECT_TRUE(child->isVisible());

    SetControlsVisibleDeep(&root, false);
    // isHidden reports a widget hidden directly, even while its parent is shown.
    EXPECT_TRUE(grandChild->isHidden());
    SetControlsVisible(&root, true);
    EXPECT_TRUE(child->isVisible());
    EXPECT_TRUE(grandChild->isHidden());
    SetControlsVisibleDeep(&root, true);
    EXPECT_TRUE(grandChild->isVisible());
}

TEST(WidgetUtils, ShowingControlsOpensNoWindowTheyOwn)
{
    QWidget root;
    auto *group = new QWidget(&root);
    auto *combo = new QComboBox(group);
    combo->addItems({QStringLiteral("Zone 1"), QStringLiteral("Zone 2")});
    root.show();
    // The combo box's pop-up list is a window of its own among its children.
    QWidget *popup = combo->view()->window();
    ASSERT_NE(popup, &root);
    ASSERT_TRUE(popup->isWindow());
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep);
        // Each pass runs one helper mode, one level on the group or deep from the root, and the
        // pop-up must stay closed under both.
        deep ? SetControlsVisibleDeep(&root, true) : SetControlsVisible(group, true);
        EXPECT_TRUE(combo->isVisible());
        EXPECT_FALSE(popup->isVisible()) << "the list stays closed until the combo box is opened";
        deep ? SetControlsEnabledDeep(&root, false) : SetControlsEnabled(group, false);
        EXPECT_FALSE(combo->isEnabled());
    }
}

TEST(WidgetUtils, ComboIndexOfObjectFindsTheLastMatch)
{
    QComboBox combo;
    combo.addItem("a", 7);
    combo.addItem("b", 9);
    combo.addItem("c", 7);
    // Data 7 sits at indexes 0 and 2; the later one, 2, is expected, and a null combo box gives -1
    // like a missing value.
    EXPECT_EQ(ComboIndexOfObject(7, &combo), 2);
    EXPECT_EQ(ComboIndexOfObject(9, &combo), 1);
    EXPECT_EQ(ComboIndexOfObject(3, &combo), -1);
    EXPECT_EQ(ComboIndexOfObject(7, nullptr), -1);
}

TEST(WidgetUtils, EditorCoversTheCurrentCell)
{
    QWidget window;
    window.resize(400, 300);
    auto *grid = new QTableView(&window);
    grid->setGeometry(10, 20, 300, 200);
    QStandardItemModel model(5, 3);
    grid->setModel(&model);
    auto *editor = new QLineEdit(&window);
    window.show();

    PlaceEditorOnGridCell(grid, editor);
    EXPECT_EQ(editor->pos(), QPoint(0, 0)) << "no current cell: the editor stays";

    grid->setCurrentIndex(model.index(2, 1));
    PlaceEditorOnGridCell(grid, editor);
    const QRect cell = grid->visualRect(model.index(2, 1));
    EXPECT_EQ(editor->size(), cell.size());
    // The cell rectangle is in the table's viewport coordinates, so it is mapped to the window,
    // the editor's parent, before comparing.
    EXPECT_EQ(editor->pos(), grid->viewport()->mapTo(&window, cell.topLeft()));
}

TEST(WidgetUtils, RotatedTextReadsUpwardsFromItsCorner)
{
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        TextOutRotated(painter, 90, 40, "WWWWWW", 90);
        EXPECT_EQ(painter.transform(), QTransform()) << "the painter is left as it was";
    }
    // Turned by 90 degrees the text runs up from (40, 90) and lies right of x = 40.
    int inkAbove = 0;
    int inkLeft = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Pixels lighter than mid-grey count as background, so only dark ink is counted.
            if (qGray(image.pixel(x, y)) > 128)
                continue;
            // Ink above y = 60 means the text has climbed at least 30 pixels from its start at y =
            // 90.
            if (y < 60)
                ++inkAbove;
            // x = 38 leaves two pixels of slack left of the starting corner at x = 40.
            if (x < 38)
                ++inkLeft;
        }
    }
    EXPECT_GT(inkAbove, 0);
    EXPECT_EQ(inkLeft, 0);
}
