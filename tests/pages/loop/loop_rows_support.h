#pragma once

// Row selection on the loop page's list as a user makes it, shared by the loop page's journeys.

#include "pages/loop/loop_page.h"
#include "pages/loop/loop_views.h"

#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>

namespace zrc::test {

// Clicks the list rows of the addresses (Ctrl for every row after the first).
inline void SelectLoopRows(TFrameLoopPage &page, std::initializer_list<int> addresses)
{
    QTableView *list = page.lvDevices();
    bool first = true;
    for (int address : addresses) {
        int row = -1;
        for (int r = 0; r < page.listModel()->rowCount(); ++r)
            if (page.listModel()->Rows()[size_t(r)].address == address)
                row = r;
        ASSERT_GE(row, 0) << address;
        const QRect rect = list->visualRect(page.listModel()->index(row, 4));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier, rect.center());
        first = false;
    }
}

} // namespace zrc::test
