/*
 * Tests for the quotation tab and its report templates. A fixture opens a new ZR652 H installation
 * with four detectors on its first loop, so the generated quotation has configuration lines. The
 * tests drive the tab as a user would: typing the header, generating the list, switching inner
 * tabs to prepare the report, exporting to PDF or CSV, and editing lines. They check the model and
 * the prepared report against each other. Other tests load templates that are missing, too large
 * or unreadable, and check the message, that nothing is written, and that an unreadable template
 * is set aside.
 */
#include "utilities_test_support.h"

#include "ui/csv_writer.h"
#include "pages/utilities/quotation.h"
#include "pages/utilities/report.h"

#include "family/quotation_form_data.h"
#include "family/stuff_factory.h"
#include "family/zr_logic_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// The page objects of a PDF file (not the page tree).
int PdfPageCount(const QString &fileName)
{
    // Returns -1 when the file cannot be opened, which no real page count can equal.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot break the
    // decoding of the text markers.
    const QString text = QString::fromLatin1(file.readAll());
    // The negative lookahead keeps "/Type/Pages" out of the count, because an "s" follows "Page";
    // "/Type /Page" followed by a space or "/" counts once.
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}

// Returns the first-column text of each top-level item in order; these items are the group
// headings of the quotation list.
QStringList GroupTitles(const QTreeWidget *list)
{
    QStringList titles;
    for (int g = 0; g < list->topLevelItemCount(); ++g)
        titles << list->topLevelItem(g)->text(0);
    return titles;
}

class Quotation : public UtilitiesFixture
{
protected:
    // Returns nullptr at the first step that fails, so each test's ASSERT_NE stops before it
    // touches a missing frame.
    TFrameQuotation *OpenTab()
    {
        FFrame = New(ConfigurationOf(Epanel_Variant::pvZR652H));
        if (!FFrame)
            return nullptr;
        TZRPanel *panel = FFrame->selPanel();
        TZRLogicLoop *loop = panel->LogicLoop(0);
        // Addresses run 1 to 4 while the device index passed is a-1, so address 1 sits at index 0.
        for (int a = 1; a <= 4; ++a) {
            auto device = TZRStuffFactory::CreateLoopDevice("Detector", loop, a - 1, static_cast<uint16_t>(a),
                                                            ELoopDevice_Type::dt533PH, panel->PanelType(),
                                                            panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
            // A device that is created but refused by the loop also ends the setup.
            if (!device || !loop->AddDevice(device, 0))
                return nullptr;
        }
        TFrameUtilsPage *page = OpenUtilities(FFrame);
        if (!page)
            return nullptr;
        // Selecting the quotation page of the utilities tab widget makes its frame the one the
        // test drives.
        page->pcTabPages()->setCurrentIndex(TFrameUtilsPage::tabQuotation);
        return page->QuotationFrame();
    }

    // The quotation model is held by the current installation, so the tests read and change it
    // directly, bypassing the widgets.
    TZRQuotationFormData &Data() { return FCore->CurrentInstallation()->QuotationFormData(); }

    TFrameInstallation *FFrame = nullptr;
};

} // namespace

TEST_F(Quotation, GeneratedFormPrintsToPdfWithItsPageCountAndToCsvLineByLine)
{
    TFrameQuotation *tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->TheManager(), nullptr);
    ASSERT_FALSE(FCore->PriceList().empty());
    // The ampersand and angle brackets are typed on purpose; later checks show they reach the
    // report and the CSV unchanged.
    QTest::keyClicks(tab->mmoFrom(), "Fire & Co <installers>");
    QTest::keyClicks(tab->eToAttnOf(), "Ms Rossi");
    // Leaving the header page copies the typed header into the model, which the next line checks.
    tab->pcQuotation()->setCurrentIndex(1);
    EXPECT_EQ(Data().Sender(), "Fire & Co <installers>") << "changing tab moves the header into the model";
    QTest::mouseClick(tab->tbtnGenerate(), Qt::LeftButton);
    ASSERT_FALSE(Data().ListForQuotation().empty());
    const QStringList groups = GroupTitles(tab->lvQuotationContent());
    ASSERT_GE(groups.size(), 3);
    // Only the first three headings are fixed; a fourth group appears only when a line maps to
    // several products.
    EXPECT_EQ(groups.mid(0, 3), (QStringList{"Configuration Items", "Extra Configuration Items",
                                             "Configuration Items not present in the product list"}));

    // Enough extra lines for a second sheet.
    const TProductsListElement *product = FCore->PriceList().front().get();
    // Sixty lines with quantities 1 to 60, each tied to the first price-list product, are appended
    // straight into the model so the table spills onto a second sheet.
    for (int i = 0; i < 60; ++i) {
        auto line = std::make_unique<TQuotFormElement>();
        line->setName(product->data.Description);
        line->Quantity = i + 1;
        line->ProductsListElements.push_back(product->data);
        Data().ListForQuotation().push_back(std::move(line));
    }
    // Switching to the preview page prepares the report from the model as it stands, extra lines
    // included.
    tab->pcQuotation()->setCurrentIndex(2);
    const TPreparedReport *report = tab->TheManager()->PreparedReport();
    ASSERT_NE(report, nullptr);
    const int pages = report->PageCount();
    ASSERT_GE(pages, 2);
    EXPECT_EQ(tab->previewQuotationForm()->SheetCount(), pages);
    // The report prints its own sheet total; with two sheets it must contain "Total pages: 2".
    EXPECT_TRUE(report->PlainText().contains(QString("Total pages: %1").arg(pages))) << report->PlainText().left(300).toStdString();
    // The texts typed are printed as they are, never read as markup.
    EXPECT_TRUE(report->PlainText().contains("Fire & Co <installers>"));

    QTemporaryDir out;
    const QString pdf = out.filePath("quotation.pdf");
    // The same print button writes PDF or CSV; the test picks the format only through the file
    // name the dialog returns.
    WhenFileDialog(pdf);
    QTest::mouseClick(tab->tbtnPrintQuotation(), Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Successfully exported to file\n" + pdf);
    // Each sheet of the prepared report must become exactly one PDF page object.
    EXPECT_EQ(PdfPageCount(pdf), pages);

    const QString csv = out.filePath("quotation.csv");
    WhenFileDialog(csv);
    QTest::mouseClick(tab->tbtnPrintQuotation(), Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Successfully exported to file\n" + csv);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // The CSV holds what the form prints: its header with the texts typed, then the table of
    // products (its title row once, however many sheets it spans), a row per line.
    EXPECT_TRUE(written.startsWith(CsvCell("Request for quotation", CsvListSeparator()))) << written.left(200).toStdString();
    EXPECT_TRUE(written.contains("Fire & Co <installers>"));
    EXPECT_TRUE(written.contains("Ms Rossi"));
    // Rows end in CRLF; empty pieces are dropped so a trailing line break does not add a blank
    // row.
    const QStringList lines = written.split("\r\n", Qt::SkipEmptyParts);
    const QChar sep = CsvListSeparator();
    const qsizetype title = lines.indexOf(CsvLine({"Code", "Description", "Quantity", "Notes"}, sep));
    ASSERT_GE(title, 0);
    // The table's title row appears once even though the table spans at least two sheets.
    EXPECT_EQ(lines.count(lines[title]), 1);
    const int records = tab->TheManager()->RecordCount();
    ASSERT_GT(lines.size(), title + records);
    // Record r must be the row just after the title row plus r, so the rows follow record order
    // with nothing between them.
    for (int r = 0; r < records; ++r) {
        const auto field = [&](const char *name) { return tab->TheManager()->RecordField(r, name); };
        // The quantity field is trimmed because the report may pad it while the CSV writes the
        // bare number.
        EXPECT_EQ(lines[title + 1 + r],
                  CsvLine({field("ItmCode"), field("ItmDesc"), field("ItmQty").trimmed(), field("ItmNotes")}, sep))
            << r;
    }

    // The preview shows a small picture of each sheet; a click on one brings its sheet into view.
    TReportPreview *preview = tab->previewQuotationForm();
    // The preview page is selected again after the exports so its thumbnail list is shown before
    // it is checked.
    tab->pcQuotation()->setCurrentIndex(2);
    QListWidget *thumbnails = preview->Thumbnails();
    ASSERT_TRUE(thumbnails->isVisible());
    ASSERT_EQ(thumbnails->count(), pages);
    EXPECT_EQ(thumbnails->item(pages - 1)->text(), QString::number(pages));
    // The first thumbnail's icon is rendered at the preview's fixed thumbnail width.
    EXPECT_EQ(thumbnails->item(0)->icon().availableSizes().value(0).width(), TReportPreview::kThumbnailWidth);
    // Pending layout events are processed so the sheet widgets have their final positions before
    // scrolling is measured.
    QCoreApplication::processEvents();
    QScrollBar *scroll = preview->SheetsArea()->verticalScrollBar();
    // Starting from the top makes a positive scroll value after the click proof that the click
    // moved the view.
    scroll->setValue(0);
    thumbnails->scrollToItem(thumbnails->item(pages - 1));
    const QRect last = thumbnails->visualItemRect(thumbnails->item(pages - 1));
    // Clicks the centre of the last thumbnail, after scrolling the list so that it is visible and
    // has a real rectangle.
    QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, last.center());
    EXPECT_EQ(thumbnails->currentRow(), pages - 1);
    // Each sheet widget is 2 pixels wider and 2 pixels taller than its sheet image.
    EXPECT_EQ(preview->SheetWidget(0)->size(), preview->Sheet(0).size() + QSize(2, 2)) << "whole, in its frame";
    EXPECT_GT(scroll->value(), 0);
    const QWidget *lastSheet = preview->SheetWidget(pages - 1);
    const int viewport = preview->SheetsArea()->viewport()->height();
    // These two checks together mean the last sheet's vertical span overlaps the visible part of
    // the scroll area.
    EXPECT_GT(scroll->value() + viewport, lastSheet->y()) << "the last sheet is in view";
    EXPECT_LT(scroll->value(), lastSheet->y() + lastSheet->height());
}

TEST_F(Quotation, AMissingTemplateIsNamedOnceAndNothingIsSaved)
{
    TFrameQuotation *tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    // A quotation is generated first, so the later failures come from the missing template and not
    // from an empty list.
    QTest::mouseClick(tab->tbtnGenerate(), Qt::LeftButton);
    // The program's own copy in the shared data folder, never the file shipped with the sources.
    ASSERT_TRUE(ReportTemplatePath().startsWith(DataHome() + "/")) << ReportTemplatePath().toStdString();
    // A symbolic link is refused before the rename, so the rename moves the file itself and not a
    // link to it.
    ASSERT_FALSE(QFileInfo(ReportTemplatePath()).isSymLink());
    // Renaming the template away and back, instead of deleting it, restores the exact file for
    // later tests.
    ASSERT_TRUE(QFile::rename(ReportTemplatePath(), ReportTemplatePath() + ".away"));
    QTemporaryDir out;
    for (const char *name : {"quotation.pdf", "quotation.csv"}) {
        SCOPED_TRACE(name);
        // The dialog count is taken before each export, so exactly one new dialog must appear per
        // attempt.
        const size_t shown = FPrompt.Dialogs().size();
        WhenFileDialog(out.filePath(name));
        QTest::mouseClick(tab->tbtnPrintQuotation(), Qt::LeftButton);
        ASSERT_EQ(FPrompt.Dialogs().size(), shown + 1);
        EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtError);
        // The message opens with the template's path and a line break; the reason follows.
        EXPECT_TRUE(LastMessage().startsWith("File " + ReportTemplatePath() + "\n")) << LastMessage().toStdString();
        EXPECT_FALSE(QFile::exists(out.filePath(name)));
        // A failed export leaves the preview with no sheets instead of a stale report.
        EXPECT_EQ(tab->previewQuotationForm()->SheetCount(), 0);
    }
    ASSERT_TRUE(QFile::rename(ReportTemplatePath() + ".away", ReportTemplatePath()));
}

TEST_F(Quotation, ATemplateOfTooManySheetsIsRefusedAndOneThatCannotBeReadIsSetAside)
{
    // The tests write into the program's own template path, so each writes the bytes it needs
    // there.
    const QString path = ReportTemplatePath();
    const QString keptAs = path + ".damaged";
    // Clears any copy left by an earlier run, so the later read of keptAs sees only this run's
    // bytes.
    QFile::remove(keptAs);
    // Removing the file first means each write starts from an empty file instead of overwriting
    // part of an older one.
    const auto writeTemplate = [&](const QByteArray &bytes) {
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The crafted template's page breaks would produce more sheets than the report allows; it is
    // written before the tab opens, so opening the tab loads it.
    QFile crafted(QStringLiteral(ZRC_TEST_DATA_DIR "/fuzz/report_template/page-breaks-3.4kb.xml"));
    ASSERT_TRUE(crafted.open(QIODevice::ReadOnly));
    writeTemplate(crafted.readAll());
    TFrameQuotation *tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    QTest::mouseClick(tab->tbtnGenerate(), Qt::LeftButton);
    tab->pcQuotation()->setCurrentIndex(2);
    // The limit is 100 sheets, and the path is shown with the platform's own separators.
    EXPECT_EQ(LastMessage(),
              "File " + QDir::toNativeSeparators(path) + "\nThe report template makes more than 100 sheets");
    // No partial report is kept when the limit is passed.
    EXPECT_EQ(tab->TheManager()->PreparedReport(), nullptr);
    EXPECT_EQ(tab->previewQuotationForm()->SheetCount(), 0);

    // A template that cannot be read is kept aside whole, and the program's own takes its place.
    writeTemplate("<report><page name=\"ZR652_Quotation\">");
    TReportTemplate reread;
    // Loading succeeds because the program's own template replaces the unreadable one, as the
    // quotation page lookup then shows.
    ASSERT_TRUE(LoadReportTemplate(reread));
    EXPECT_NE(reread.Page(TFrameQuotationManagerZR652::kQuotationPage), nullptr);
    EXPECT_TRUE(LastMessage().contains("Not a report template")) << LastMessage().toStdString();
    EXPECT_TRUE(LastMessage().contains("The file was kept as " + QDir::toNativeSeparators(keptAs)))
        << LastMessage().toStdString();
    QFile kept(keptAs);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The set-aside copy holds the unreadable bytes unchanged.
    EXPECT_EQ(kept.readAll(), "<report><page name=\"ZR652_Quotation\">");
    EXPECT_TRUE(QFile::exists(path));
    QFile::remove(keptAs);
}

// A sheet larger than the largest the forms are printed on is refused, naming the attribute
// that asks for it; the largest sheets, as many as a form may take, preview in about a second.
TEST(ReportTemplate, SheetsBeyondTheLargestAreRefusedByNameAndTheLargestPreviewQuickly)
{
    // Each case pairs the size attributes with the expected refusal text, or nullptr when the
    // sheet must be accepted.
    struct SCase
    {
        const char *size;
        const char *refusal;
    };
    // The limit is 420 mm on either side and is inclusive: 420 by 297 and 10 by 420 pass, 421
    // fails. The value 1e400 is beyond the range of a double and is still refused, named as it was
    // written.
    const SCase cases[] = {
        {R"(width-mm="1000" height-mm="1000")", "Page Form: width-mm 1000 is larger than the largest sheet of 420 mm"},
        {R"(width-mm="297" height-mm="421")", "Page Form: height-mm 421 is larger than the largest sheet of 420 mm"},
        {R"(width-mm="1e400")", "Page Form: width-mm 1e400 is larger than the largest sheet of 420 mm"},
        {R"(width-mm="420" height-mm="297")", nullptr},
        {R"(width-mm="10" height-mm="420")", nullptr},
    };
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.size);
        TReportTemplate reportTemplate;
        QString error;
        const QByteArray bytes = QByteArray("<report><page name=\"Form\" ") + c.size +
                                 "><header>x</header></page></report>";
        // LoadBytes returns true exactly when no refusal is expected, and then leaves the error
        // empty.
        EXPECT_EQ(reportTemplate.LoadBytes(bytes, &error), c.refusal == nullptr);
        EXPECT_EQ(error, c.refusal ? QString::fromLatin1(c.refusal) : QString());
        // A refused template is not left partly loaded.
        EXPECT_EQ(reportTemplate.IsLoaded(), c.refusal == nullptr) << "nothing half read";
    }

    QFile largest(QStringLiteral(ZRC_TEST_DATA_DIR "/fuzz/report_template/largest-sheets-100.xml"));
    ASSERT_TRUE(largest.open(QIODevice::ReadOnly));
    TReportTemplate reportTemplate;
    // The file holds square 420 mm sheets, as many as a report may have.
    ASSERT_TRUE(reportTemplate.LoadBytes(largest.readAll(), nullptr));
    const SReportPage *page = reportTemplate.Page(QStringLiteral("ZR652_Quotation"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PaperMm, QSizeF(420, 420));
    // An empty set of values is enough; the sheet count comes from the page's layout.
    const TPreparedReport report(*page, SReportValues{});
    ASSERT_EQ(report.PageCount(), TPreparedReport::kMaxSheets);
    TReportPreview preview;
    preview.SetThumbnailsVisible(true);
    preview.resize(800, 600);
    preview.show();
    QElapsedTimer timer;
    timer.start();
    // The time covers building the sheets and thumbnails and the events that lay them out.
    preview.ShowReport(&report);
    QCoreApplication::processEvents();
    // About a second is the aim; the bound leaves room for slow and sanitized builds.
    EXPECT_LT(timer.elapsed(), 5000);
    ASSERT_EQ(preview.Thumbnails()->count(), TPreparedReport::kMaxSheets);
    // Item 99 is the hundredth and last thumbnail.
    const QSize thumbnail = preview.Thumbnails()->item(99)->icon().availableSizes().value(0);
    // For a square sheet the thumbnail is square, its height equal to the fixed width.
    EXPECT_EQ(thumbnail, QSize(TReportPreview::kThumbnailWidth, TReportPreview::kThumbnailWidth)) << "square sheets";
    // The thumbnail shows the sheet's text, not a blank picture.
    const QImage picture = preview.Thumbnails()->item(0)->icon().pixmap(thumbnail).toImage();
    bool inked = false;
    for (int y = 0; y < picture.height() && !inked; ++y)
        for (int x = 0; x < picture.width() && !inked; ++x)
            inked = picture.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(inked);
}

TEST_F(Quotation, AMultipleMappingIsResolvedByRemovingChoicesAndExtrasComeFromThePriceList)
{
    TFrameQuotation *tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    // The generation starts from the extra-items page of the tab, not from the header page.
    tab->pcQuotation()->setCurrentIndex(1);
    QTest::mouseClick(tab->tbtnGenerate(), Qt::LeftButton);
    auto &lines = Data().ListForQuotation();
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(FCore->PriceList().size(), 3u);
    // The first line maps to three products, as a price list with one id on three products gives.
    lines.front()->ProductsListElements = {FCore->PriceList()[0]->data, FCore->PriceList()[1]->data,
                                           FCore->PriceList()[2]->data};
    auto missing = std::make_unique<TQuotFormElement>();
    missing->setName("Custom gadget");
    // An id with no products attached makes this line the "not present" case.
    missing->Swelid = 4242;
    missing->Quantity = 2;
    lines.push_back(std::move(missing));
    // Rebuilds the tree from the model changed directly above.
    tab->TheManager()->DataToForm();
    QTreeWidget *list = tab->lvQuotationContent();
    const QStringList groups = GroupTitles(list);
    ASSERT_EQ(groups.size(), 4);
    // The heading names the line and its quantity and asks the user to keep one product.
    EXPECT_TRUE(groups[3].startsWith("Multiple Mapping for: " + lines.front()->name() + " - Quantity: "));
    EXPECT_TRUE(groups[3].endsWith(" - Please leave 1 item"));
    QTreeWidgetItem *multiple = list->topLevelItem(3);
    ASSERT_EQ(multiple->childCount(), 3);
    EXPECT_EQ(tab->lblTitle()->text(), "Warning - Multiple mapped items are present");

    // A line without product shows but cannot be edited.
    ASSERT_EQ(list->topLevelItem(2)->childCount(), 1);
    QTreeWidgetItem *absent = list->topLevelItem(2)->child(0);
    EXPECT_EQ(absent->text(0), "Not Present");
    list->setCurrentItem(absent);
    // Selecting a line without products leaves the entry editor hidden.
    EXPECT_FALSE(tab->pnlQuotEntryEditor()->isVisible());
    // The appended line is the last record, and the missing product's code and notes come from
    // fixed texts.
    EXPECT_EQ(tab->TheManager()->RecordField(static_cast<int>(lines.size()) - 1, "ItmCode"), "-- Not Present --");
    EXPECT_EQ(tab->TheManager()->RecordField(static_cast<int>(lines.size()) - 1, "ItmNotes"),
              "Not present in the product list");
    // Record 0 is the first of the three choices and is marked as such.
    EXPECT_EQ(tab->TheManager()->RecordField(0, "ItmNotes"), "First Choice of a Multiple Mapping");

    // Remove two of the three choices.
    for (int round = 0; round < 2; ++round) {
        QTreeWidgetItem *group = list->topLevelItem(3);
        ASSERT_NE(group, nullptr);
        // Child 0 is deleted each round: the first round removes product 0, the second removes
        // product 1, leaving product 2.
        list->setCurrentItem(group->child(0));
        ASSERT_TRUE(tab->pnlQuotEntryEditor()->isVisible());
        // The quantity edit is disabled for a line with several choices.
        EXPECT_FALSE(tab->eEntryQuantity()->isEnabled()) << "a multiple mapping keeps its quantity";
        QTest::mouseClick(tab->btnDelSelected(), Qt::LeftButton);
    }
    // With one product left the multiple-mapping group is gone, leaving three groups.
    EXPECT_EQ(GroupTitles(list).size(), 3);
    EXPECT_EQ(lines.front()->ProductsListElements.size(), 1u);
    EXPECT_EQ(lines.front()->ProductsListElements.front().Code, FCore->PriceList()[2]->data.Code);
    // The warning title clears once no multiple mapping remains.
    EXPECT_TRUE(tab->lblTitle()->text().isEmpty());

    // An extra product: picked from the price list with its quantity and notes.
    QTest::mouseClick(tab->tbtnAddExtra(), Qt::LeftButton);
    ASSERT_TRUE(tab->lvListino()->isVisible());
    EXPECT_FALSE(list->isEnabled());
    QTreeWidgetItem *category = tab->lvListino()->topLevelItem(0);
    ASSERT_NE(category, nullptr);
    // The first product of the first category is picked; the add button shows only once a product
    // is selected.
    tab->lvListino()->setCurrentItem(category->child(0));
    ASSERT_TRUE(tab->btnAddToQuotation()->isVisible());
    tab->eEntryQuantity()->setText("12");
    tab->mmoEntryNotes()->setPlainText("spare");
    const size_t before = lines.size();
    QTest::mouseClick(tab->btnAddToQuotation(), Qt::LeftButton);
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back()->Quantity, 12);
    EXPECT_EQ(lines.back()->Notes, "spare");
    // A line added by hand has id 0, not one from the configuration.
    EXPECT_EQ(lines.back()->Swelid, 0);
    // The second click returns to the quotation list so its groups can be checked.
    QTest::mouseClick(tab->tbtnAddExtra(), Qt::LeftButton);
    QTreeWidgetItem *extras = list->topLevelItem(1);
    ASSERT_EQ(extras->childCount(), 1);

    // Removing the only product of the extra line removes the line.
    list->setCurrentItem(extras->child(0));
    QTest::mouseClick(tab->btnDelSelected(), Qt::LeftButton);
    // Deleting the only product of a hand-made line removes the whole line, so the count returns
    // to what it was before the add.
    EXPECT_EQ(lines.size(), before);
    EXPECT_EQ(list->topLevelItem(1)->childCount(), 0);

    // Generating again discards the hand-made changes.
    QTest::mouseClick(tab->tbtnGenerate(), Qt::LeftButton);
    // A new generation rebuilds the list from the configuration, so the custom line is gone.
    for (const auto &line : lines)
        EXPECT_NE(line->name(), "Custom gadget");
}
