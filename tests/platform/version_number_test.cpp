/*
 * Tests TVersionNumber's four fields: parsing from separated text with wildcards and defaults,
 * printing in a long form and a zero-padded short form, and comparison. Parts gathers the four
 * fields into one array, so each case is checked with a single EXPECT_EQ. The cases show that a
 * wildcard ends both printing and comparison. As a result, compareTo reports a partial match
 * rather than an order.
 */
#include "platform/version_number.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

#include <array>

using namespace halvec;

namespace {

constexpr int32_t X = TVersionNumber::kWildcard;

std::array<int32_t, 4> Parts(const TVersionNumber &v)
{
    return {v.Major(), v.Minor(), v.Revision(), v.Build()};
}

} // namespace

TEST(VersionNumber, ParsesFieldsWildcardsAndMissingParts)
{
    struct Case
    {
        const char *text;
        std::array<int32_t, 4> parts;
    };
    const Case cases[] = {
        {"1.2.3.4", {1, 2, 3, 4}},
        {"1.2", {1, 2, 0, 0}},
        {"1.x", {1, X, 0, 0}},
        {"1..3", {1, X, 3, 0}},
        {"2.0.5.7.9", {2, 0, 5, 7}},   // a fifth field is ignored
        {"1.2.", {1, 2, 0, 0}},        // a trailing separator opens no field
        {"1.2..", {1, 2, X, 0}},
        {".", {X, 0, 0, 0}},
        {"1.65535.3", {1, X, 3, 0}},   // written out, 65535 is the wildcard too
        {"1.b.3", {1, X, 3, 0}},
        {"99999999999.1", {X, 1, 0, 0}}, // does not fit: not a number
    };
    for (const Case &c : cases) {
        TVersionNumber v;
        // Bad fields do not make FromString fail; it returns true for every case here.
        EXPECT_TRUE(v.FromString(QString::fromLatin1(c.text))) << c.text;
        EXPECT_EQ(Parts(v), c.parts) << c.text;
    }
}

TEST(VersionNumber, OtherSeparator)
{
    TVersionNumber v;
    // The separator is used both to split and, in AsString, to join, so the text round-trips.
    ASSERT_TRUE(v.FromString(QStringLiteral("3-1-x"), QLatin1Char('-')));
    EXPECT_EQ(Parts(v), (std::array<int32_t, 4>{3, 1, X, 0}));
    EXPECT_EQ(v.AsString(QLatin1Char('-')), "3-1-x");
}

TEST(VersionNumber, EmptyTextIsRejectedAndChangesNothing)
{
    TVersionNumber v(QStringLiteral("4.5.6.7"));
    // A rejected parse leaves the earlier fields in place rather than resetting them to zero.
    EXPECT_FALSE(v.FromString(QString()));
    EXPECT_EQ(Parts(v), (std::array<int32_t, 4>{4, 5, 6, 7}));

    // The constructor, unlike FromString, reports empty text by throwing EProgramError with this
    // message.
    try {
        TVersionNumber bad{QString()};
        FAIL() << "an empty text must not make a version";
    } catch (const EProgramError &e) {
        EXPECT_EQ(e.message(), "Invalid version string");
    }
    // compareTo given empty text throws as well.
    EXPECT_THROW(v.compareTo(QString()), EProgramError);
    // A default-constructed version is 0.0.0.0.
    EXPECT_EQ(Parts(TVersionNumber()), (std::array<int32_t, 4>{0, 0, 0, 0}));
}

TEST(VersionNumber, PrintsUpToTheFirstWildcard)
{
    struct Case
    {
        std::array<int32_t, 4> parts;
        const char *asString;
        const char *asVersionString;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, "1.2.3.4", "01.02.03"},
        {{1, 14, 5, 7}, "1.14.5.7", "01.14.05"},
        {{10, 0, 0, 0}, "10.0.0.0", "10.00.00"},
        {{1, 2, X, 9}, "1.2.x", "01.02.x"},
        {{3, X, 0, 0}, "3.x", "03.x"},
        {{X, 1, 2, 3}, "x", "x"},
        {{1, 2, 3, X}, "1.2.3.x", "01.02.03"}, // the short form never reaches the fourth part
    };
    for (const Case &c : cases) {
        TVersionNumber v;
        v.SetMajor(c.parts[0]);
        v.SetMinor(c.parts[1]);
        v.SetRevision(c.parts[2]);
        v.SetBuild(c.parts[3]);
        EXPECT_EQ(v.AsString(), QString::fromLatin1(c.asString));
        EXPECT_EQ(v.AsVersionString(), QString::fromLatin1(c.asVersionString));
    }
    // Parsing "." sets major to the wildcard, so nothing follows the x.
    EXPECT_EQ(TVersionNumber(QStringLiteral(".")).AsString(), "x");
    EXPECT_EQ(TVersionNumber(QStringLiteral("1.14.5.7")).AsVersionString(QLatin1Char('/')), "01/14/05");
}

TEST(VersionNumber, ComparesPartByPartStoppingAtAWildcard)
{
    struct Case
    {
        const char *a;
        const char *b;
        int result; // a.compareTo(b); b.compareTo(a) is the opposite
    };
    // Comparison goes field by field and returns 0 as soon as either side has a wildcard. For
    // example, 1.3.x against 1.2.9 is decided at minor, 3 > 2, before the wildcard is reached.
    const Case cases[] = {
        {"1.2.x", "1.2.7.3", 0},
        {"1.3.x", "1.2.9", 1},
        {"1.2", "1.2.0.0", 0},
        {"1.2", "1.2.0.1", -1},
        {"1.0.31", "1.0.32", -1},
        {"2.0", "1.99.99.99", 1},
        {"x", "7.7.7.7", 0},
        {"1.2.3.4", "1.2.3.4", 0},
        {"1.10", "1.9", 1}, // numeric, not textual
    };
    for (const Case &c : cases) {
        const TVersionNumber a{QString::fromLatin1(c.a)};
        const TVersionNumber b{QString::fromLatin1(c.b)};
        EXPECT_EQ(a.compareTo(b), c.result) << c.a << " vs " << c.b;
        EXPECT_EQ(b.compareTo(a), -c.result) << c.b << " vs " << c.a;
        // The text overload must agree with comparing two parsed versions.
        EXPECT_EQ(a.compareTo(QString::fromLatin1(c.b)), c.result) << c.a << " vs text " << c.b;
    }
}

TEST(VersionNumber, WildcardComparisonIsNotTransitive)
{
    // Why compareTo must not order a list: 1.x "equals" both, yet they differ.
    const TVersionNumber any{QStringLiteral("1.x")};
    const TVersionNumber v12{QStringLiteral("1.2")};
    const TVersionNumber v13{QStringLiteral("1.3")};
    EXPECT_EQ(any.compareTo(v12), 0);
    EXPECT_EQ(any.compareTo(v13), 0);
    EXPECT_EQ(v12.compareTo(v13), -1);
}
