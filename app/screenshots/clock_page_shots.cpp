// The clock page of a ZR687-H: the panel's clock, and the daylight-saving table with a date
// and an hour being edited in place.

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "app/screenshots/screenshot_registry.h"
#include "app/screenshots/shot_support.h"

#include "pages/panel/clock_page.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

using namespace halvec;
using namespace zrc;

ZRC_SCREENSHOTS(clock_page)
{
    const TZRPanelConfigurationElement *zr687 = LastConfigurationRow(Epanel_Variant::pvZR687H);
    if (!zr687)
        return;
    TfrmMain window(*shots.core);
    window.resize(1280, 800);
    if (!window.NewInstallation(*zr687))
        return;
    TFrameInstallation *frame = window.Frame(0);
    window.show();
    QTreeWidget *tree = frame->tvPanel();
    const QList<QTreeWidgetItem *> found =
        tree->findItems(QStringLiteral("Clock"), Qt::MatchExactly | Qt::MatchRecursive);
    if (!found.isEmpty())
        frame->SelectNode(found.front());
    // If the selected node did not show a clock page, for example because no node is captioned
    // exactly "Clock", the installation is closed without saving and no shots are taken.
    auto *page = qobject_cast<TFrameClockPage *>(frame->frameShown());
    if (!page) {
        window.CloseInstallation(false);
        return;
    }
    shots.saveShown(window, QStringLiteral("clock-page-date-and-time"));
    // Index 1 selects the second tab, which holds the daylight-saving table used below.
    page->pcTabPages()->setCurrentIndex(1);
    QTableWidget *grid = page->sgrdDaylightSavingTimes();
    // Emitting cellClicked for row 2, column 1 acts as a click on that cell, so the shot shows the
    // date being edited in place.
    emit grid->cellClicked(2, 1);
    shots.saveShown(window, QStringLiteral("clock-page-dst-date-editor"));
    // A second simulated click, on column 4 of the same row, moves the in-place editing to the
    // hour for the next shot.
    emit grid->cellClicked(2, 4);
    shots.saveShown(window, QStringLiteral("clock-page-dst-hour-editor"));
    window.hide();
    window.CloseInstallation(false);
}
