/*
 * Saves a quotation form with all its texts and one list element, reads the saved text into a
 * second form, and checks that it writes back the same text. A partial element then changes only
 * the attribute it carries, and ClearAll empties both the texts and the list.
 */
#include "family/quotation_form_data.h"

#include "tests/family/family_test_util.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;

TEST(QuotationFormData, TextsTravelAndAbsentAttributesKeepTheirValue)
{
    TZRQuotationFormData form(QStringLiteral("QuotationFormData"));
    form.SetSender(QStringLiteral("Installer & Co"));
    form.SetReceiver(QStringLiteral("Site owner"));
    form.SetToTheAttentionOf(QStringLiteral("Facility manager"));
    form.SetNotes(QStringLiteral("Two floors"));
    form.SetDateNeeded(QStringLiteral("next week"));
    // A default-built list element goes along, so the check below also covers what such an element
    // writes.
    form.ListForQuotation().push_back(std::make_unique<TQuotFormElement>());
    const std::string saved = XmlOf(form, "quotationFormData");
    EXPECT_EQ(saved.find("Noname"), std::string::npos);

    TZRQuotationFormData again(QStringLiteral("QuotationFormData"));
    // Notes starts as "kept", so the equality after reading shows the read replaced it.
    again.SetNotes(QStringLiteral("kept"));
    pugi::xml_document doc;
    again.FromXmlNode(Parse(doc, saved));
    EXPECT_EQ(XmlOf(again, "quotationFormData"), saved);

    pugi::xml_document partial;
    // Only sender is present, so Notes keeps "Two floors" from the full read before.
    again.FromXmlNode(Parse(partial, R"(<quotationFormData sender="Other"/>)"));
    EXPECT_EQ(again.Sender(), "Other");
    EXPECT_EQ(again.Notes(), "Two floors");

    again.ClearAll();
    EXPECT_TRUE(again.Notes().isEmpty());
    EXPECT_TRUE(again.ListForQuotation().empty());
}
