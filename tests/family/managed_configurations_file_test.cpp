/*
 * Checks that each row of the managed-configuration table survives a save and reopen through the
 * installation file. Each row is looked up again from its variant and firmware text, built as a
 * one-panel master installation, written to XML, reloaded, compared fact by fact, and written
 * again. The second text must match the first once both pass through WithoutSaveTime. One test
 * pins the table at 22 rows, and a network test repeats the round trip with a ZR674 master and a
 * ZR687 client. DimensionsOf and RowOf supply the facts compared between the built and reloaded
 * panels.
 */
#include "tests/family/panel_test_util.h"

#include <gtest/gtest.h>

namespace zrc::test {
namespace {

using halvec::EpanelNet_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;

// The counts a panel is built with; equal counts mean equal dimensions.
std::vector<int> DimensionsOf(const TZRPanel &p)
{
    // The order of the counts only has to be the same on both sides. Vector equality then fails on
    // any single differing count, and gtest prints both lists.
    return {p.LOGICAL_LOOPS_NUM(), p.TOTAL_PHISICAL_LOOPS_NUM(), p.ZONES_NUM(),     p.OUTPUTS_NUM(),
            p.NUM_COMMUNICATORS(), p.NUM_USERS(),                p.NUM_LANGUAGES(), p.NUM_ALARM_DELAYS(),
            p.NUM_EVENTS(),        p.NUM_BATTERIES(),            p.Num_Repeaters(), p.Num_Mfis(),
            p.Num_Slaves(),        p.Num_DdmThresholdSets(),     p.NUM_MCUS()};
}

// The row of the table a panel matches: its variant at its main controller's version.
const TZRPanelConfigurationElement *RowOf(const TZRPanel &panel)
{
    const TZRMcuFirmware *main = panel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    // A panel without main-controller firmware maps to no row. The nullptr then differs from the
    // expected row pointer, so the check fails instead of dereferencing.
    if (!main)
        return nullptr;
    // The probe carries only the variant and the main version text, so the lookup finds the row by
    // those values alone.
    TZRPanelConfigurationElement probe(panel.PanelVariant(), main->Version().AsString());
    return ManagedConfigurations().SearchElement(probe);
}

class ManagedConfigurationFile : public ::testing::TestWithParam<int>
{
protected:
    TPanelEnvironment FEnvironment;
};

// Each managed configuration, chosen as the new-panel dialog chooses it (variant and firmware
// text looked up in the table), saved, reopened through the file path and saved again.
TEST_P(ManagedConfigurationFile, SavesAndReopensUnchanged)
{
    // GetParam runs over 0..21 from the instantiation below, one test per table entry.
    const TZRPanelConfigurationElement &row = *ManagedConfigurations().Items()[size_t(GetParam())];
    const QString firmwareText = row.FirmwareVersion().AsVersionString();
    const TZRPanelConfigurationElement *chosen =
        ManagedConfigurations().SearchElement(TZRPanelConfigurationElement(row.PanelVariant(), firmwareText));
    // The check is on identity, not equality. Looking the row up again from its own version text
    // must return that same table entry, or the rest of the test is skipped. The firmware text is
    // printed with the failure.
    ASSERT_EQ(chosen, &row) << firmwareText.toStdString();
    // The role is set on a copy, so the shared table entry keeps its own role for the other rows.
    TZRPanelConfigurationElement configuration = *chosen;
    configuration.SetPanelNetworkRole(EpanelNet_Type::pntMASTER);

    std::unique_ptr<TZRInstallation> created = TZRStuffFactory::CreateInstallation(nullptr, 0, configuration);
    const std::string first = InstallationXml(*created);

    std::unique_ptr<TZRInstallation> reopened = ReloadInstallation(first);
    ASSERT_EQ(reopened->PanelsCount(), 1);
    const TZRPanel &before = *created->PanelByIdx(0);
    const TZRPanel &after = *reopened->PanelByIdx(0);
    EXPECT_STREQ(after.ClassName(), before.ClassName());
    EXPECT_STREQ(reopened->ClassName(), created->ClassName());
    // The reloaded panel must map back to the same row, which shows its variant and main firmware
    // version were written and read back.
    EXPECT_EQ(RowOf(after), &row);
    EXPECT_EQ(DimensionsOf(after), DimensionsOf(before));
    EXPECT_EQ(after.name(), before.name());
    EXPECT_EQ(reopened->name(), created->name());
    // Zone 0, output 1 and loop 0 are dereferenced unchecked, so every row is expected to build at
    // least that many of each.
    EXPECT_EQ(after.Zone(0)->name(), before.Zone(0)->name());
    EXPECT_EQ(after.Output(1)->name(), before.Output(1)->name());
    EXPECT_EQ(after.LogicLoop(0)->AvailableDeviceTypes(), before.LogicLoop(0)->AvailableDeviceTypes());

    const std::string second = InstallationXml(*reopened);
    // Only what WithoutSaveTime removes may differ between the two saves. Everything else must
    // match byte for byte, so a reload that drops or alters any value shows up here.
    EXPECT_EQ(WithoutSaveTime(second), WithoutSaveTime(first));
}

// Range(0, 22) gives 0..21, the 22 rows HasTwentyTwoRows pins. A longer table needs both numbers
// raised or its new rows go untested. Names join "Row", the 1-based index, the panel id and the
// firmware with '_' separators, because gtest allows only letters, digits and underscores in test
// names.
INSTANTIATE_TEST_SUITE_P(EveryRow, ManagedConfigurationFile, ::testing::Range(0, 22),
                         [](const ::testing::TestParamInfo<int> &info) {
                             const TZRPanelConfigurationElement &row =
                                 *ManagedConfigurations().Items()[size_t(info.param)];
                             return "Row" + std::to_string(info.param + 1) + "_" +
                                    row.PanelIdForLanguageFiles().toStdString() + "_" +
                                    row.FirmwareVersion().AsString(QLatin1Char('_')).toStdString();
                         });

TEST(ManagedConfigurationTable, HasTwentyTwoRows)
{
    // 22u is unsigned to compare cleanly with the size_t from size().
    EXPECT_EQ(ManagedConfigurations().Items().size(), 22u);
}

TEST(ManagedConfigurationNetwork, ZR674MasterWithAZR687ClientSavesAndReopens)
{
    TPanelEnvironment environment;
    std::unique_ptr<TZRInstallation> created =
        TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvZR674H, "01.03.04"));
    // The client is added with an empty name, as a ZR687H on slave role 3 with the same firmware
    // text as the master.
    TZRPanel *client = created->AddPanel(QString(), Config(Epanel_Variant::pvZR687H, "01.03.04", EpanelNet_Type::pntSLAVE_3));
    ASSERT_NE(client, nullptr);
    // Zone 200 exists only because a ZR687H at this firmware has 256 zones, as checked after the
    // reload.
    client->Zone(200)->setName(QStringLiteral("Boiler room"));
    // Adding the client and naming a zone must raise no prompt dialog.
    EXPECT_TRUE(environment.Prompt.Dialogs().empty());
    const std::string first = InstallationXml(*created);

    std::unique_ptr<TZRInstallation> reopened = ReloadInstallation(first);
    ASSERT_EQ(reopened->PanelsCount(), 2);
    // After the reload the panels are found by network role, not by position.
    const TZRPanel *master = reopened->Panels(EpanelNet_Type::pntMASTER);
    const TZRPanel *reopenedClient = reopened->Panels(EpanelNet_Type::pntSLAVE_3);
    ASSERT_NE(master, nullptr);
    ASSERT_NE(reopenedClient, nullptr);
    EXPECT_STREQ(master->ClassName(), "TZR674P");
    EXPECT_STREQ(reopenedClient->ClassName(), "TZR687P");
    EXPECT_EQ(reopenedClient->PanelVariant(), Epanel_Variant::pvZR687H);
    EXPECT_EQ(reopenedClient->ZONES_NUM(), 256);
    // A panel in a client role carries no slaves of its own, so the count must come back as 0.
    EXPECT_EQ(reopenedClient->Num_Slaves(), 0);
    EXPECT_EQ(reopenedClient->Zone(200)->name(), "Boiler room");
    EXPECT_EQ(WithoutSaveTime(InstallationXml(*reopened)), WithoutSaveTime(first));
}

} // namespace
} // namespace zrc::test
