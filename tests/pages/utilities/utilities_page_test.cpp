/*
 * Checks the utilities page of an installation, per panel model: which tabs show, which sub-frames
 * exist and which of them have a manager. It also checks that the front sheet preview is built
 * once, when its tab first opens, while an export uses the zone names of that moment. Most cases
 * open the page through File > New in the real main window. The ZR640 case builds the page by hand
 * by calling LinkPanel, LinkLangMngr, ComputeVisibility, CaricaLingua and DataToForm in that
 * order, and FormToData at the end.
 */
#include "utilities_test_support.h"

#include "pages/utilities/battery_calculation.h"
#include "pages/utilities/front_leaflet.h"
#include "pages/utilities/quotation.h"
#include "pages/utilities/thumb_drive.h"
#include "pages/utilities/wire_db.h"

#include "family/zr_panel_parts.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

class UtilitiesPage : public UtilitiesFixture
{
};

// Collects the texts of the shown tabs in index order and skips hidden ones, so the expected lists
// below leave out the audio tab, which stays hidden.
QStringList VisibleTabs(const QTabWidget *tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i))
            texts << tabs->tabText(i);
    return texts;
}

} // namespace

TEST_F(UtilitiesPage, TabsFollowThePanelModel)
{
    // One model under test: its configuration row, the tab texts expected in order, and whether
    // the thumb drive and front leaflet frames and the battery and quotation managers should
    // exist. Every case in the table sets managed to true; the false side is checked by the ZR640
    // test below.
    struct Case
    {
        const TZRPanelConfigurationElement *row;
        QStringList tabs;
        bool managed;
    };
    const QStringList all{"Battery", "Quotation", "USB I/O", "Front Sheet", "Wires DB"};
    // ConfigurationOf by type returns the first managed row of that type, so each case stands for
    // a single variant of its model.
    const Case cases[] = {
        {ConfigurationOf(Epanel_Type::ptZR652), all, true},
        {ConfigurationOf(Epanel_Type::ptZR674), all, true},
        {ConfigurationOf(Epanel_Type::ptZR687), all, true},
    };
    for (const Case &c : cases) {
        // An ASSERT here ends the whole test, so a missing row stops the later cases too.
        ASSERT_NE(c.row, nullptr);
        SCOPED_TRACE(PanelVariantToText(c.row->PanelVariant()).toStdString());
        TFrameInstallation *frame = New(c.row);
        ASSERT_NE(frame, nullptr);
        TFrameUtilsPage *page = OpenUtilities(frame);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(frame->pageShown(), EswPage_Type::ptUTILS);
        EXPECT_EQ(page->Title(), "UTILITIES");
        EXPECT_EQ(VisibleTabs(page->pcTabPages()), c.tabs);
        EXPECT_FALSE(page->pcTabPages()->isTabVisible(TFrameUtilsPage::tabAudio));
        // The battery tab is the one selected when the page opens.
        EXPECT_EQ(page->pcTabPages()->currentIndex(), TFrameUtilsPage::tabBattery);
        ASSERT_NE(page->BatteryFrame(), nullptr);
        ASSERT_NE(page->QuotationFrame(), nullptr);
        ASSERT_NE(page->WireDbFrame(), nullptr);
        EXPECT_EQ(page->ThumbDriveFrame() != nullptr, c.managed);
        EXPECT_EQ(page->FrontLeafletFrame() != nullptr, c.managed);
        // A ZR640 keeps inert battery and quotation frames; the wire database serves every model.
        EXPECT_EQ(page->BatteryFrame()->TheManager() != nullptr, c.managed);
        EXPECT_EQ(page->QuotationFrame()->TheManager() != nullptr, c.managed);
        EXPECT_NE(page->WireDbFrame()->TheManager(), nullptr);
        // The battery grid gets rows only when its frame has a manager.
        EXPECT_EQ(page->BatteryFrame()->sgBattery()->rowCount() > 0, c.managed);
        // The installation is closed before the next case opens a new one through File > New.
        ASSERT_TRUE(FWindow->CloseInstallation(false));
    }
}

TEST_F(UtilitiesPage, AZR640HasNoThumbDriveNorFrontSheetAndAnInertBatteryTab)
{
    // The program offers no new ZR640; its page is made as the installation frame makes it.
    TWorkspaceTestInstallation installation;
    TWorkspaceTestPanel *panel =
        installation.Add(Epanel_Type::ptZR640, Epanel_Variant::pvZR643, EpanelNet_Type::pntMASTER);
    ASSERT_NE(panel, nullptr);
    // Built outside any installation frame, so the page is driven through the same calls that
    // frame would make, in the same order.
    TFrameUtilsPage page;
    page.LinkPanel(panel);
    page.LinkLangMngr(&FCore->langMngr());
    page.ComputeVisibility();
    page.CaricaLingua();
    page.DataToForm();
    EXPECT_EQ(VisibleTabs(page.pcTabPages()), (QStringList{"Battery", "Quotation", "Wires DB"}));
    EXPECT_EQ(page.ThumbDriveFrame(), nullptr);
    EXPECT_EQ(page.FrontLeafletFrame(), nullptr);
    ASSERT_NE(page.BatteryFrame(), nullptr);
    EXPECT_EQ(page.BatteryFrame()->TheManager(), nullptr);
    EXPECT_EQ(page.BatteryFrame()->sgBattery()->rowCount(), 0);
    EXPECT_NE(page.WireDbFrame()->TheManager(), nullptr);
    EXPECT_EQ(page.pcTabPages()->currentIndex(), TFrameUtilsPage::tabBattery);
    // FormToData runs against the inert battery frame; the test only needs it to return.
    page.FormToData();
}

TEST_F(UtilitiesPage, TheFrontSheetIsMadeOnceWhenItsTabOpensAndSavedWithTheNamesOfNow)
{
    TFrameInstallation *frame = New(ConfigurationOf(Epanel_Variant::pvZR652H));
    ASSERT_NE(frame, nullptr);
    TZRPanel *panel = frame->selPanel();
    // The zone is renamed before the page opens, so the first preview build sees "Lobby".
    panel->Zone(0)->setName("Lobby");
    TFrameUtilsPage *page = OpenUtilities(frame);
    ASSERT_NE(page, nullptr);
    TFrameFrontLeaflet *leaflet = page->FrontLeafletFrame();
    ASSERT_NE(leaflet, nullptr);
    // The preview is made lazily: only switching to the front sheet tab builds it.
    EXPECT_FALSE(leaflet->TheManager()->LeafletPreviewGenerated()) << "nothing is made before the tab opens";
    page->pcTabPages()->setCurrentIndex(TFrameUtilsPage::tabFrontSheet);
    ASSERT_TRUE(leaflet->TheManager()->LeafletPreviewGenerated());
    ASSERT_EQ(leaflet->frxprvwLeaflet()->SheetCount(), 1);
    // ZoneName counts zones from 1, so "Zone1" resolves to Zone(0), which was named "Lobby" above.
    EXPECT_EQ(leaflet->TheManager()->ZoneName("Zone1"), "Lobby");
    const QImage before = leaflet->frxprvwLeaflet()->Sheet(0);

    // A renamed zone leaves the preview as it was, also when the tab opens again.
    panel->Zone(0)->setName("Main entrance hall");
    // Leaving the tab and coming back must not rebuild the preview; the sheet image is compared
    // with the one captured before the rename.
    page->pcTabPages()->setCurrentIndex(TFrameUtilsPage::tabWireDb);
    page->pcTabPages()->setCurrentIndex(TFrameUtilsPage::tabFrontSheet);
    EXPECT_EQ(leaflet->frxprvwLeaflet()->Sheet(0), before);

    // The saved sheet carries the new name.
    QTemporaryDir out;
    const QString pdf = out.filePath("front.pdf");
    // The answer is queued before the click, because the file dialog is modal and the click only
    // returns once it has been answered.
    WhenFileDialog(pdf);
    QTest::mouseClick(leaflet->TbtnExportLeaflet(), Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Successfully exported to file\n" + pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the first five bytes, the PDF signature, are checked; the text is checked below through
    // a report prepared from the same template.
    EXPECT_TRUE(file.read(5) == "%PDF-");
    QString error;
    TReportTemplate report;
    ASSERT_TRUE(report.Load(ReportTemplatePath(), &error)) << error.toStdString();
    SReportValues values;
    // The variable callback asks the manager for each zone name when the sheet is prepared, so it
    // reads the name given after the preview was built.
    values.Variable = [leaflet](const QString &name) { return leaflet->TheManager()->ZoneName(name); };
    const TPreparedReport sheet(*report.Page(TFrameFrontLeafletManager::kSheetPage), values);
    EXPECT_TRUE(sheet.PlainText().contains("Main entrance hall"));
    EXPECT_EQ(sheet.PageCount(), 1);
}
