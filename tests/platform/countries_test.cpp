/*
 * Checks the country table, namely its size, order and uniqueness, and the names looked up by
 * numeric code, including the fallback text for codes the table lacks.
 */
#include "platform/countries.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace halvec;

TEST(Countries, TheTableHas242UniqueCountriesInItsFixedOrder)
{
    const QList<TCountryItem> list = CreateCountryList();
    // The table must keep exactly 242 entries, and each code and each name must appear once.
    ASSERT_EQ(list.size(), 242);
    EXPECT_EQ(list.first().Name, QStringLiteral("Afghanistan"));
    EXPECT_EQ(list.first().Code, 4);
    EXPECT_EQ(list.last().Name, QStringLiteral("Zimbabwe"));
    EXPECT_EQ(list.last().Code, 716);

    QSet<int> codes;
    QSet<QString> names;
    for (const TCountryItem &c : list) {
        codes.insert(c.Code);
        names.insert(c.Name);
    }
    EXPECT_EQ(codes.size(), 242);
    EXPECT_EQ(names.size(), 242);
    EXPECT_FALSE(codes.contains(0));
    // Code 0 and kInternationalCountryCode are not entries in the table, so their names come from
    // outside it, as the next test shows.
    EXPECT_FALSE(codes.contains(kInternationalCountryCode));

    // A few neighbours whose order is not plain alphabetical.
    const auto indexOf = [&](const QString &name) {
        // Returns -1 for a missing name, so a missing entry fails the neighbour checks below.
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list.at(i).Name == name)
                return i;
        return qsizetype(-1);
    };
    EXPECT_EQ(indexOf("United States") + 1, indexOf("US Virgin Islands"));
    EXPECT_EQ(indexOf("US Virgin Islands") + 1, indexOf("Uruguay"));
    EXPECT_EQ(indexOf("Aland Islands"), 1);
}

TEST(Countries, NamesByCode)
{
    struct Case
    {
        int code;
        const char *name;
    };
    // A code with no entry, negative codes included, gives "Unknown Country" with the code in
    // parentheses; 1000 gives "INTERNATIONAL".
    const Case cases[] = {
        {826, "United Kingdom"},
        {380, "Italy"},
        {248, "Aland Islands"},
        {654, "Saint Helena, Ascension and Tristan da Cunha"},
        {384, "Ivory Coast"},
        {275, "Palestinian territories"},
        {581, "US Virgin Islands"},
        {624, "Guinea-Bissau"},
        {1000, "INTERNATIONAL"},
        {0, "Unknown Country (0)"},
        {2, "Unknown Country (2)"},
        {-5, "Unknown Country (-5)"},
        {999, "Unknown Country (999)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CountryNameFromCode(c.code), QString::fromUtf8(c.name)) << c.code;
}
