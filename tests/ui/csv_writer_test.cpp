/*
 * Checks the CSV writer. CsvCell quotes a cell that holds the separator, a quote or a line break,
 * and doubles the quotes inside it. It puts an apostrophe in front of text a spreadsheet would
 * read as a formula, while plain signed numbers pass unchanged. WriteCsvFile ends each row with CR
 * LF, uses the separator it is given, and fails with a reason when the folder cannot be written.
 */
#include "ui/csv_writer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zrc {
namespace {

struct SCellCase
{
    const char *text;
    const char *expected;
};

class CsvCellCases : public ::testing::TestWithParam<SCellCase>
{};

TEST_P(CsvCellCases, QuotesAndDefusesAsSpreadsheetsNeed)
{
    EXPECT_EQ(CsvCell(QString::fromUtf8(GetParam().text), ','), QString::fromUtf8(GetParam().expected));
}

// The "=a,b" case shows the apostrophe goes in first and the quoting then wraps the result. "-5",
// "-12.5" and "+3" show that a leading sign is left alone when the rest is a number.
INSTANTIATE_TEST_SUITE_P(CsvWriter, CsvCellCases,
                         ::testing::Values(SCellCase{"plain", "plain"}, SCellCase{"", ""},
                                           SCellCase{"a,b", "\"a,b\""},
                                           SCellCase{"say \"hi\"", "\"say \"\"hi\"\"\""},
                                           SCellCase{"two\nlines", "\"two\nlines\""},
                                           SCellCase{"=SUM(A1:A2)", "'=SUM(A1:A2)"},
                                           SCellCase{"+1+cmd", "'+1+cmd"},
                                           SCellCase{"@x", "'@x"},
                                           SCellCase{"-cmd|' /C calc'!A0", "'-cmd|' /C calc'!A0"},
                                           SCellCase{"=a,b", "\"'=a,b\""}, SCellCase{"-5", "-5"},
                                           SCellCase{"-12.5", "-12.5"}, SCellCase{"+3", "+3"}));

TEST(CsvWriter, WritesRowsWithCrLfAndTheSeparator)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("out.csv"));
    QString error;
    // With ';' as separator, "Hall; east" must be quoted because it holds ';'.
    ASSERT_TRUE(WriteCsvFile(name, {{"Address", "Label"}, {"1", "Hall; east"}}, &error, ';'));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Address;Label\r\n1;\"Hall; east\"\r\n"));
}

TEST(CsvWriter, AFolderThatCannotBeWrittenGivesTheReasonAndNoFile)
{
    QString error;
    // The write to a folder that does not exist must fail; the test only asks that the error text
    // is not empty.
    EXPECT_FALSE(WriteCsvFile(QStringLiteral("/nonexistent-folder/out.csv"), {{"a"}}, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace zrc
