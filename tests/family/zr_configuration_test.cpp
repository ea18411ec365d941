/*
 * Checks the shared table that ManagedConfigurations() returns: its size and chosen rows, the
 * manageable panel types and variants, closest and exact searches, and the firmware choices listed
 * per variant. RowOf turns an element pointer from a search back into its 1-based row, so each
 * expected result is a row number and 0 means no match.
 */
#include "family/zr_configuration.h"

#include "platform/program_error.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace zrc;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;

namespace {

// The 1-based table row of an element, 0 for none.
int RowOf(const TZRPanelConfigurationElement *element)
{
    // Pointers are compared, not contents, so only the very object held in the table counts; an
    // equal copy built elsewhere gives 0.
    const auto &items = ManagedConfigurations().Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == element)
            return static_cast<int>(i + 1);
    // Both a null result and an element the table does not hold end here, and the cases below read
    // 0 as "nothing found".
    return 0;
}

} // namespace

TEST(ZRConfigurations, TheTableOf22Rows)
{
    const auto &items = ManagedConfigurations().Items();
    // ASSERT rather than EXPECT, so that a wrong size stops the test before items[20] and
    // items[21] could index past the end.
    ASSERT_EQ(items.size(), 22u);
    EXPECT_EQ(items[5]->FirmwareVersion().AsString(), "1.14.5.0");
    EXPECT_EQ(items[20]->PanelVariant(), Epanel_Variant::pvZR674H);
    EXPECT_EQ(items[20]->PanelIdForLanguageFiles(), "ZR674");
    EXPECT_EQ(items[21]->PanelType(), Epanel_Type::ptZR687);
    EXPECT_EQ(items[0]->PanelNetworkRole(), halvec::EpanelNet_Type::pntMASTER);
    const halvec::SPanelSet_Type panels{Epanel_Type::ptZR652, Epanel_Type::ptZR674, Epanel_Type::ptZR687};
    EXPECT_EQ(ManagedConfigurations().ManageablePanels(), panels);
    // ZR640 is not among the manageable panels, so asking for its variants gives an empty set
    // rather than an error.
    EXPECT_TRUE(ManagedConfigurations().ManageableVariantsForPanel(Epanel_Type::ptZR640).IsEmpty());
    const halvec::SPanelVariant_Type zr652{Epanel_Variant::pvZR652L, Epanel_Variant::pvZR652H};
    EXPECT_EQ(ManagedConfigurations().ManageableVariantsForPanel(Epanel_Type::ptZR652), zr652);
    // An element cannot be built with an empty version text; the constructor throws EProgramError.
    EXPECT_THROW(TZRPanelConfigurationElement(Epanel_Variant::pvZR652H, ""), halvec::EProgramError);
}

TEST(ZRConfigurations, ClosestElement)
{
    struct Case
    {
        Epanel_Type type;
        Epanel_Variant variant;
        const char *version;
        int row;
    };
    // The last field is the 1-based row expected. For ZR652H an empty version gives row 14, the
    // same row as "1.14.15". A ZR674 with variant pvNONE still finds row 21. The UL variant and
    // both ZR640 cases find nothing.
    const Case cases[] = {
        {Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, "1.14.15", 14},
        {Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, "1.13.7", 11},
        {Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, "", 14},
        {Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, "1.14.10", 12},
        {Epanel_Type::ptZR674, Epanel_Variant::pvNONE, "1.3.4", 21},
        {Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, "", 22},
        {Epanel_Type::ptZR652, Epanel_Variant::pvZR652UL, "1.14.15", 0},
        {Epanel_Type::ptZR640, Epanel_Variant::pvNONE, "1.0", 0},
        {Epanel_Type::ptZR640, Epanel_Variant::pvZR648, "", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RowOf(ManagedConfigurations().SearchClosestElement(c.type, c.variant, c.version)), c.row)
            << int(c.variant) << " " << c.version;
}

TEST(ZRConfigurations, SearchStopsAtTheFirstWildcard)
{
    // The probe's version ends in "x" and it finds row 20; a ZR674L at "1.3" finds no row at all.
    const TZRPanelConfigurationElement probe(Epanel_Variant::pvZR687H, "1.3.x");
    EXPECT_EQ(RowOf(ManagedConfigurations().SearchElement(probe)), 20);
    const TZRPanelConfigurationElement other(Epanel_Variant::pvZR674L, "1.3");
    EXPECT_EQ(ManagedConfigurations().SearchElement(other), nullptr);
}

TEST(ZRConfigurations, FirmwareChoicesOfAVariant)
{
    QStringList texts;
    for (const SManageableFirmware &f :
         ManagedConfigurations().CreateListOfManageableFirmwaresForPanelVariant(Epanel_Variant::pvZR674H)) {
        texts << f.text;
        // Each choice's text is its version written by AsVersionString, with two digits per part,
        // as in "01.03.04".
        EXPECT_EQ(f.version->AsVersionString(), f.text);
    }
    // The four ZR674H choices come back in ascending version order.
    EXPECT_EQ(texts, (QStringList{"01.01.00", "01.02.00", "01.03.00", "01.03.04"}));
    EXPECT_EQ(ManagedConfigurations().CreateListOfManageableFirmwaresForPanelVariant(Epanel_Variant::pvZR652L).size(),
              7u);
    // ZR674L has no firmware choices, which agrees with the null result of the exact search for it
    // above.
    EXPECT_TRUE(
        ManagedConfigurations().CreateListOfManageableFirmwaresForPanelVariant(Epanel_Variant::pvZR674L).empty());
}
