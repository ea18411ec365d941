/*
 * Tests the XML form of customers, price list elements and wires, and the wire's fixed-size legacy
 * binary record. Writing a customer stamps LastChange with the current time, so the tests compare
 * the rest of the text after removing that child. A price list element reads its data only when
 * the element has a code attribute, and isGoodForCountry looks for a country number in the
 * comma-separated market list. The wire tests cover reading a comma as the decimal separator. They
 * also cover how the legacy record stores a length-prefixed name, cut to fifty single-byte
 * characters, followed by two doubles.
 */
#include "platform/model/customer.h"
#include "platform/model/products_list_element.h"
#include "platform/model/wire.h"

#include "model_xml_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace halvec;
using namespace halvec::test;

TEST(Customer, XmlFormStampsTheSavingTime)
{
    TCustomer c("ACME");
    c.Serial = "S1";
    c.Address = "Via Roma 1";
    c.City = "Milano";
    c.Telephone = "+39 02";
    c.Description = "HQ";
    c.Notes = "a & b";
    // An old time is set so the check below can show that writing replaced it.
    c.LastChange = QDateTime(QDate(2001, 1, 1), QTime(0, 0));
    const QDateTime before = QDateTime::currentDateTime();
    pugi::xml_document doc;
    auto e = Parse(doc, XmlOf(c));
    // Subtracting one millisecond allows for clock resolution between the two readings.
    EXPECT_GE(c.LastChange, before.addMSecs(-1));
    // The stamp depends on the time of the run, so the child is removed before the text
    // comparison.
    e.remove_child("lastchange");
    // The writer escapes & in notes as &amp;.
    EXPECT_EQ(XmlText(e), R"(<o name="ACME" dt="TCustomer" serial="S1" addr="Via Roma 1" city="Milano" tel="+39 02" desc="HQ" notes="a &amp; b"/>)");

    TCustomer back;
    RoundTrip(c, back);
    EXPECT_EQ(back.name(), "ACME");
    EXPECT_EQ(back.Notes, "a & b");
    EXPECT_EQ(back.City, "Milano");
    // The stamped time is read back exactly.
    EXPECT_EQ(back.LastChange, c.LastChange);
}

TEST(Customer, MissingAttributesKeepConstructorValues)
{
    TCustomer c("kept");
    c.Serial = "123";
    c.LastChange = QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9, 10));
    pugi::xml_document doc;
    // An empty element keeps the name, the serial and LastChange.
    c.FromXmlNode(Parse(doc, "<o/>"));
    EXPECT_EQ(c.name(), "kept");
    EXPECT_EQ(c.Serial, "123");
    EXPECT_EQ(c.LastChange, QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9, 10)));
}

TEST(PriceList, ReadsOnlyWithCode)
{
    TProductsListElement p("old");
    p.data.cat1 = "keep1";
    pugi::xml_document doc;
    // Without a code attribute none of data is read, although the name attribute is still taken.
    p.FromXmlNode(Parse(doc, R"(<o name="n" clone_of="X" description="D"><swelid>5</swelid><mkts>380</mkts></o>)"));
    EXPECT_EQ(p.name(), "n");
    EXPECT_TRUE(p.data.Code.isEmpty());
    EXPECT_EQ(p.data.swelid, 0);
    EXPECT_TRUE(p.data.mkts.isEmpty());

    pugi::xml_document doc2;
    // With a code, the name becomes the code rather than the name attribute. swelid is parsed with
    // its surrounding spaces trimmed, and cat1 is kept because it is absent.
    p.FromXmlNode(Parse(doc2, R"(<o name="n" code="ZR-1" clone_of="ZR-0" description="Panel">)"
                              R"(<swelid> 1234 </swelid><mkts>380, 826</mkts><cat2>Panels</cat2></o>)"));
    EXPECT_EQ(p.name(), "ZR-1");
    EXPECT_EQ(p.data.Code, "ZR-1");
    EXPECT_EQ(p.data.IsCloneOf, "ZR-0");
    EXPECT_EQ(p.data.Description, "Panel");
    EXPECT_EQ(p.data.swelid, 1234);
    EXPECT_EQ(p.data.mkts, "380, 826");
    EXPECT_EQ(p.data.cat1, "keep1");
    EXPECT_EQ(p.data.cat2, "Panels");

    // With "code" but without the children, swelid and mkts are emptied.
    pugi::xml_document doc3;
    p.FromXmlNode(Parse(doc3, R"(<o code="ZR-2"><swelid/></o>)"));
    EXPECT_EQ(p.data.swelid, 0);
    EXPECT_TRUE(p.data.mkts.isEmpty());

    // Only name and dt are written.
    EXPECT_EQ(XmlOf(p), R"(<o name="ZR-2" dt="TProductsListElement"/>)");

    pugi::xml_document doc4;
    // A swelid with non-digit characters throws EXmlConversionError.
    EXPECT_THROW(p.FromXmlNode(Parse(doc4, R"(<o code="ZR-3"><swelid>12a</swelid></o>)")), EXmlConversionError);
}

TEST(PriceList, IsGoodForCountry)
{
    struct Case {
        const char *mkts;
        int code;
        bool good;
    } cases[] = {
        {"380, 826", 826, true}, {"380, 826", 380, true}, {"380, 826", 840, false}, {"", 826, false},
        {"   ", 0, false},        {"380,826", 826, true},  {"38026", 826, false},   {"1000", 1000, true},
        {"IT 380", 380, true},   {"3808", 380, false},
    };
    for (const Case &c : cases) {
        TProductsListElement p;
        p.data.mkts = c.mkts;
        EXPECT_EQ(p.isGoodForCountry(c.code), c.good) << c.mkts << " " << c.code;
    }
}

TEST(Wire, XmlFormWithDotAndCommaReading)
{
    TWire w("2x1.5 shielded");
    w.SetResistance_Ohm_per_Km(12.1);
    w.SetSection_mm(1.5);
    // Doubles are written with a dot, as 12.1 and 1.5.
    EXPECT_EQ(XmlOf(w), R"(<o name="2x1.5 shielded" dt="TWire" res="12.1" sec="1.5"/>)");
    TWire back;
    RoundTrip(w, back);
    EXPECT_EQ(back.name(), "2x1.5 shielded");
    EXPECT_DOUBLE_EQ(back.Resistance_Ohm_per_Km(), 12.1);
    EXPECT_DOUBLE_EQ(back.Section_mm(), 1.5);

    pugi::xml_document doc;
    // A comma is accepted as the decimal separator on reading. The absent sec keeps 1.5.
    back.FromXmlNode(Parse(doc, R"(<o res="7,25"/>)"));
    EXPECT_DOUBLE_EQ(back.Resistance_Ohm_per_Km(), 7.25);
    EXPECT_DOUBLE_EQ(back.Section_mm(), 1.5);
}

TEST(Wire, LegacyRecordLayout)
{
    TWire w("Cable A");
    w.SetResistance_Ohm_per_Km(1.0);
    // A negative section is stored in the record as it is.
    w.SetSection_mm(-2.5);
    const QByteArray bytes = w.ToLegacyRecord().ToBytes();
    // 72 bytes: a length byte, 55 bytes of text and padding, then two eight-byte doubles.
    ASSERT_EQ(bytes.size(), 72);
    EXPECT_EQ(bytes.at(0), 7);
    EXPECT_EQ(bytes.mid(1, 7), QByteArray("Cable A"));
    EXPECT_EQ(bytes.mid(8, 48), QByteArray(48, '\0')); // rest of the text and the padding
    // Resistance 1.0 and section -2.5, each stored as eight bytes with the least significant byte
    // first.
    EXPECT_EQ(bytes.mid(56, 8).toHex(), "000000000000f03f");
    EXPECT_EQ(bytes.mid(64, 8).toHex(), "00000000000004c0");

    TWire back;
    back.FromLegacyRecord(tipo_Wire_LegacyZR640::FromBytes(bytes));
    EXPECT_EQ(back.name(), "Cable A");
    EXPECT_EQ(back.Resistance_Ohm_per_Km(), 1.0);
    EXPECT_EQ(back.Section_mm(), -2.5);
}

TEST(Wire, LegacyRecordKeepsFiftyCharactersAsLowBytes)
{
    const QString sixty = QString(QChar(0x0141)) + QString(59, QLatin1Char('x')); // Ł: low byte 0x41
    TWire w(sixty);
    const tipo_Wire_LegacyZR640 r = w.ToLegacyRecord();
    // Only the first fifty characters are kept.
    EXPECT_EQ(r.Descrizione.size(), 50);
    const QByteArray bytes = r.ToBytes();
    // The length byte is 50, and byte 1 holds only the low byte of the first character.
    EXPECT_EQ(static_cast<uint8_t>(bytes.at(0)), 50);
    EXPECT_EQ(bytes.at(1), 'A');
    // Bytes 51 to 55 are padding after the fifty text bytes.
    EXPECT_EQ(bytes.mid(51, 5), QByteArray(5, '\0'));
    TWire back;
    back.FromLegacyRecord(tipo_Wire_LegacyZR640::FromBytes(bytes));
    // Reading back gives A in place of the first character, because its high byte was dropped.
    EXPECT_EQ(back.name(), QStringLiteral("A") + QString(49, QLatin1Char('x')));

    QByteArray latin(72, '\0');
    latin[0] = 1;
    latin[1] = '\xE9';
    // On reading, each byte becomes the character with that code, so 0xE9 gives U+00E9.
    back.FromLegacyRecord(tipo_Wire_LegacyZR640::FromBytes(latin));
    EXPECT_EQ(back.name(), QString(QChar(0xE9)));
}

TEST(Wire, BadLegacyRecordsAreRefused)
{
    QByteArray longName(72, '\0');
    // A length byte of 51 is longer than the fifty-character field, so FromBytes throws.
    longName[0] = static_cast<char>(51);
    EXPECT_THROW(tipo_Wire_LegacyZR640::FromBytes(longName), EProgramError);
    // More than 72 bytes also throws.
    EXPECT_THROW(tipo_Wire_LegacyZR640::FromBytes(QByteArray(73, '\0')), EProgramError);
    // A short last record reads as if zero-filled.
    const auto r = tipo_Wire_LegacyZR640::FromBytes(QByteArray("\x02" "ab", 3));
    EXPECT_EQ(r.Descrizione, "ab");
    EXPECT_EQ(r.Resistance, 0.0);
}
