/*
 * Drives the wire database tab of the utilities page through its buttons, its modal editor and its
 * file dialogs, and checks the grid against the wire list the core holds. The fixture clears that
 * shared list, opens an installation frame for one panel variant and switches to the wire tab. Its
 * helpers answer the next editor modal ahead of the click that opens it, read one grid column, and
 * build legacy import files from records. The tests cover numbering after add, edit and delete,
 * repeated imports being appended, CSV quoting, and a failed export that must not leave the core
 * busy.
 */
#include "utilities_test_support.h"

#include "ui/csv_writer.h"
#include "ui/spin_edit.h"
#include "pages/utilities/wire_db.h"

#include "platform/model/wire.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

class WireDatabase : public UtilitiesFixture
{
protected:
    // Returns null when the installation frame or the utilities page cannot be opened, so each
    // caller stops at its ASSERT_NE instead of dereferencing. The tab index is made current before
    // the frame is taken.
    TFrameWireDb *OpenTab()
    {
        // The list the core keeps between tests of this process starts empty here.
        FCore->WireDb().clear();
        TFrameInstallation *frame = New(ConfigurationOf(Epanel_Variant::pvZR652H));
        if (!frame)
            return nullptr;
        TFrameUtilsPage *page = OpenUtilities(frame);
        if (!page)
            return nullptr;
        page->pcTabPages()->setCurrentIndex(TFrameUtilsPage::tabWireDb);
        return page->WireDbFrame();
    }

    // Collects the text of one column from top to bottom; after three adds, column 0 gives "1",
    // "2", "3". Every row must hold an item in that column, because item() is used without a
    // check.
    static QStringList Column(const QTableWidget *grid, int column)
    {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << grid->item(r, column)->text();
        return texts;
    }

    // Answers the next wire editor with these values (Cancel for an empty description).
    static void WhenEditor(const QString &description, double resistance, double section)
    {
        // The handler must be registered before the click that opens the editor, because the modal
        // blocks until it is answered. The ASSERT_NE inside the lambda returns only from the
        // lambda.
        WhenModal([=](QWidget *modal) {
            auto *editor = qobject_cast<TfrmWireEditor *>(modal);
            ASSERT_NE(editor, nullptr);
            if (description.isEmpty()) {
                QTest::mouseClick(editor->tbtnCancel(), Qt::LeftButton);
                return;
            }
            editor->eWireDescription()->setText(description);
            // Numbers reach the spin edits as text through their edit boxes; QString::number(12.5)
            // gives "12.5".
            editor->hseWireResistance()->EditBox()->setText(QString::number(resistance));
            editor->hseWireSection()->EditBox()->setText(QString::number(section));
            QTest::mouseClick(editor->tbtnOk(), Qt::LeftButton);
        });
    }

    // Lays the records' ToBytes output end to end in list order, with nothing before, between or
    // after them.
    static QByteArray LegacyFile(const QList<std::tuple<QByteArray, double, double>> &wires)
    {
        QByteArray bytes;
        for (const auto &[name, resistance, section] : wires) {
            tipo_Wire_LegacyZR640 record;
            record.Descrizione = name;
            record.Resistance = resistance;
            record.Section = section;
            bytes += record.ToBytes();
        }
        return bytes;
    }
};

} // namespace

TEST_F(WireDatabase, AddEditAndDeleteKeepTheNumbersInStep)
{
    TFrameWireDb *tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    QTableWidget *grid = tab->sgWireDb();
    // A freshly cleared list gives an empty grid, and with no row to act on, edit and remove are
    // disabled.
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_FALSE(tab->tbtnEdit()->isEnabled());
    EXPECT_FALSE(tab->tbtnRemoveWireFromDb()->isEnabled());

    for (const char *name : {"Red 2x1.5", "Blue 2x2.5", "Shielded 2x1"}) {
        WhenEditor(name, 12.5, 1.5);
        QTest::mouseClick(tab->tbtnAddWireToDb(), Qt::LeftButton);
    }
    // Cancel discards a new wire.
    WhenEditor(QString(), 0, 0);
    QTest::mouseClick(tab->tbtnAddWireToDb(), Qt::LeftButton);
    // Column 0 holds 1-based position numbers and column 1 the descriptions, in the order the
    // wires were added.
    EXPECT_EQ(Column(grid, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Column(grid, 1), (QStringList{"Red 2x1.5", "Blue 2x2.5", "Shielded 2x1"}));
    EXPECT_EQ(grid->currentRow(), 2) << "the last row is selected";
    EXPECT_TRUE(tab->tbtnEdit()->isEnabled());
    ASSERT_EQ(FCore->WireDb().size(), 3u);

    // Edit through the number cell of the second row.
    WhenEditor("Blue 2x2.5 LSZH", 7.4, 2.5);
    // visualRect of the model index gives the cell's rectangle in viewport coordinates, so the
    // click lands on row 1, column 0.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
    EXPECT_EQ(grid->item(1, 1)->text(), "Blue 2x2.5 LSZH");
    // The core list is 0-based, so grid row 1 is WireDb()[1].
    EXPECT_DOUBLE_EQ(FCore->WireDb()[1]->Resistance_Ohm_per_Km(), 7.4);
    EXPECT_DOUBLE_EQ(FCore->WireDb()[1]->Section_mm(), 2.5);

    // Delete the first: No keeps it, Yes removes it and the rest move up a number.
    grid->setCurrentCell(0, 1);
    // The answer is queued before the click because the confirmation is modal.
    FPrompt.QueueDialogAnswer(mrNo);
    QTest::mouseClick(tab->tbtnRemoveWireFromDb(), Qt::LeftButton);
    EXPECT_EQ(grid->rowCount(), 3);
    // The prompt names the 1-based number, so row 0 appears as "#1".
    EXPECT_EQ(LastMessage(), "This operation will remove the element #1\n\nDo you want to continue?");
    grid->setCurrentCell(0, 1);
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(tab->tbtnRemoveWireFromDb(), Qt::LeftButton);
    EXPECT_EQ(Column(grid, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(Column(grid, 1), (QStringList{"Blue 2x2.5 LSZH", "Shielded 2x1"}));
    ASSERT_EQ(FCore->WireDb().size(), 2u);
    EXPECT_EQ(FCore->WireDb()[0]->name(), "Blue 2x2.5 LSZH");
}

TEST_F(WireDatabase, ALegacyFileImportedTwiceIsAppendedTwiceAndTheCsvQuotesAsItShould)
{
    TFrameWireDb *tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    // The temporary folder and everything written into it are removed when the test ends.
    QTemporaryDir folder;
    const QString legacy = folder.filePath("site.zrw");
    {
        QFile file(legacy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(LegacyFile({{"Old red", 13.3, 1.5}, {"Old \"twin\" cable", 8.0, 2.5}}));
    }
    // An import appends to the list instead of replacing it, so two rounds give four rows with the
    // pair repeated.
    for (int round = 0; round < 2; ++round) {
        WhenFileDialog(legacy);
        QTest::mouseClick(tab->tbtnLoadWireDb(), Qt::LeftButton);
    }
    QTableWidget *grid = tab->sgWireDb();
    EXPECT_EQ(Column(grid, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(grid, 1), (QStringList{"Old red", "Old \"twin\" cable", "Old red", "Old \"twin\" cable"}));

    const QString csv = folder.filePath("wires.csv");
    WhenFileDialog(csv);
    QTest::mouseClick(tab->tbtnPrintWireDb(), Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Successfully exported to file\n" + csv);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Rows end in CRLF; SkipEmptyParts drops the empty piece after the final line break, leaving a
    // header and four rows, five lines in all.
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    // The expected lines are built with the same separator the writer uses, whatever that
    // separator is.
    const QString sep(CsvListSeparator());
    EXPECT_EQ(lines[0], QStringList({"Id", "Description", "Resistance [Ohm/Km]", "Section [mm]"}).join(sep));
    // A description holding quotes is wrapped in quotes and each inner quote is doubled; lines[2]
    // is wire 2.
    EXPECT_TRUE(lines[2].startsWith("2" + sep + "\"Old \"\"twin\"\" cable\"" + sep)) << lines[2].toStdString();
    EXPECT_FALSE(FCore->FlagBusy());
}

// A CSV that cannot be written is named with the reason, and the page is not left busy.
TEST_F(WireDatabase, ACsvThatCannotBeWrittenSaysWhy)
{
    TFrameWireDb *tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    QTemporaryDir folder;
    // The parent folder does not exist, so the file cannot be opened for writing.
    const QString csv = folder.filePath("missing-folder/wires.csv");
    WhenFileDialog(csv);
    QTest::mouseClick(tab->tbtnPrintWireDb(), Qt::LeftButton);
    // The fixed prefix is followed directly by the reason, with no separator after the colon and
    // space.
    EXPECT_TRUE(LastMessage().startsWith("EProgramErrorWire Database Export failed, with message : "))
        << LastMessage().toStdString();
    EXPECT_GT(LastMessage().size(), QString("EProgramErrorWire Database Export failed, with message : ").size())
        << "the reason follows";
    // A failed export leaves no file behind.
    EXPECT_FALSE(QFile::exists(csv));
    EXPECT_FALSE(FCore->FlagBusy());
}
