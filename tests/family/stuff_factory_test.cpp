/*
 * Builds panels, installations and loop devices through TZRStuffFactory and opens saved
 * installations through CreateInstallationFromXml. TSavedInstallation writes an installation into
 * a pugi document that a test edits before opening it, and OpenError turns the open's
 * EProgramError into its message. Most tests hold a TPanelEnvironment, so panel texts, ports and
 * prompts are fixed. The scripted prompt in that environment records the dialogs an open raises.
 */
#include "tests/family/panel_test_util.h"

#include <gtest/gtest.h>

namespace zrc::test {
namespace {

using halvec::ELoopDevice_Type;
using halvec::EpanelNet_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;
using halvec::TVersionNumber;

// Prefix of the messages that CreateInstallationFromXml raises itself; some later checks expect
// messages without it.
const QString kFromXml = QStringLiteral("TZRStuffFactory.CreateInstallationFromXml: ");

// A saved installation as a document the test can change before it is opened.
struct TSavedInstallation
{
    explicit TSavedInstallation(const TZRInstallation &installation)
    {
        installation.ToXmlNode(doc.append_child("installation"));
    }
    pugi::xml_node Root() { return doc.first_child(); }
    pugi::xml_node Panels() { return Root().child("panels"); }
    // Steps through the panels element's children, so position 0 is the master's element. Past the
    // last child the node is null, which the loop in the panel-count test relies on.
    pugi::xml_node Panel(int position)
    {
        pugi::xml_node p = Panels().first_child();
        for (int i = 0; i < position; ++i)
            p = p.next_sibling();
        return p;
    }
    // Empty when the open succeeds; the opened installation is dropped either way.
    QString OpenError()
    {
        return ErrorOf([&] { TZRStuffFactory::CreateInstallationFromXml(Root()); });
    }

    pugi::xml_document doc;
};

std::unique_ptr<TZRInstallation> NewInstallation(Epanel_Variant variant, const char *version)
{
    // Only the master, whose network role Config sets to pntMASTER.
    return TZRStuffFactory::CreateInstallation(nullptr, 0, Config(variant, version));
}

TEST(StuffFactory, PanelsOfEachModel)
{
    TPanelEnvironment environment;
    struct Case
    {
        Epanel_Variant variant;
        const char *version;
        const char *className;
        const char *name;
    };
    const Case cases[] = {
        {Epanel_Variant::pvZR652L, "1.14.15", "TZR652P", "ZIRVANDER 652"},
        {Epanel_Variant::pvZR674H, "1.3.4", "TZR674P", "ZIRVANDER 674"},
        {Epanel_Variant::pvZR687H, "1.1", "TZR687P", "ZIRVANDER 687"},
    };
    for (const Case &c : cases) {
        // Index 3 is passed to the factory and must come back from Idx().
        std::unique_ptr<TZRPanel> panel = TZRStuffFactory::CreatePanel(nullptr, 3, Config(c.variant, c.version));
        EXPECT_STREQ(panel->ClassName(), c.className);
        // The model names its panel after the long model text, over the factory's name.
        EXPECT_EQ(panel->name(), c.name);
        EXPECT_EQ(panel->Idx(), 3);
    }
    // pvNONE is refused by both factories, each with its own message and without the from-XML
    // prefix.
    EXPECT_EQ(ErrorOf([] { TZRStuffFactory::CreatePanel(nullptr, 0, Config(Epanel_Variant::pvNONE, "1.0")); }),
              "Cannot Create Panel of passed Type");
    EXPECT_EQ(ErrorOf([] { TZRStuffFactory::CreateInstallation(nullptr, 0, Config(Epanel_Variant::pvNONE, "1.0")); }),
              "Cannot Create installation of passed Type");
}

TEST(StuffFactory, InstallationsOfEachModel)
{
    TPanelEnvironment environment;
    const std::unique_ptr<TZRInstallation> zr652 = NewInstallation(Epanel_Variant::pvZR652H, "1.14");
    EXPECT_STREQ(zr652->ClassName(), "TZR652I");
    EXPECT_EQ(zr652->name(), "ZR652 Installation");
    EXPECT_EQ(zr652->PanelsCount(), 1);
    // A new installation holds one panel but reports room for 8.
    EXPECT_EQ(zr652->Capacity(), 8);
    EXPECT_STREQ(NewInstallation(Epanel_Variant::pvZR674H, "1.2")->ClassName(), "TZR674I");
    EXPECT_STREQ(NewInstallation(Epanel_Variant::pvZR687H, "1.2")->ClassName(), "TZR687I");
}

TEST(StuffFactory, LoopDevicesComeFromTheDeviceFactory)
{
    std::unique_ptr<TZRLoopDevice> device = TZRStuffFactory::CreateLoopDevice(
        QStringLiteral("Hall"), nullptr, 6, 7, ELoopDevice_Type::dtZR351Sx, Epanel_Type::ptZR652, TVersionNumber(QStringLiteral("1.13")));
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->ClassName(), "TZROVOTA5xx");
    EXPECT_EQ(device->addressOnLoop(), 7);
    pugi::xml_document doc;
    std::unique_ptr<TZRLoopDevice> fromXml = TZRStuffFactory::CreateLoopDeviceFromXml(
        Parse(doc, R"(<device deviceType="3" name="Kitchen"/>)"), Epanel_Type::ptZR674, TVersionNumber(QStringLiteral("1.3")));
    ASSERT_NE(fromXml, nullptr);
    EXPECT_STREQ(fromXml->ClassName(), "TZRD533H");
    EXPECT_EQ(fromXml->name(), "Kitchen");
}

TEST(StuffFactory, InstallationFileErrors)
{
    TPanelEnvironment environment;
    const std::unique_ptr<TZRInstallation> zr652 = NewInstallation(Epanel_Variant::pvZR652H, "1.14.15");

    // A null node is refused before anything else is read.
    EXPECT_EQ(ErrorOf([] { TZRStuffFactory::CreateInstallationFromXml(pugi::xml_node()); }),
              kFromXml + "Exception source node not assigned!");
    {
        TSavedInstallation file(*zr652);
        file.Root().remove_child("panels");
        EXPECT_EQ(file.OpenError(), kFromXml + "Exception no panels tag found");
    }
    {
        TSavedInstallation file(*zr652);
        // Without rawType on the panels element the master's type cannot be found.
        file.Panels().remove_attribute("rawType");
        EXPECT_EQ(file.OpenError(), kFromXml + "Master panel type not found, impossible to create installation from xml");
    }
    {
        // A UL master and a ZR640 master have no managed configuration.
        TSavedInstallation file(*zr652);
        file.Panel(0).attribute("variant").set_value(int(Epanel_Variant::pvZR652UL));
        EXPECT_EQ(file.OpenError(), kFromXml + "Installation Type not managed!");
    }
    {
        TSavedInstallation file(*zr652);
        file.Panels().attribute("rawType").set_value(int(Epanel_Type::ptZR640));
        file.Panel(0).attribute("variant").set_value(int(Epanel_Variant::pvZR648));
        EXPECT_EQ(file.OpenError(), kFromXml + "Installation Type not managed!");
    }
    {
        // From here on the expected messages carry no kFromXml prefix.
        TSavedInstallation file(*zr652);
        // A zone count the ZR652 panel does not take.
        file.Panel(0).child("zones").attribute("num").set_value(64);
        EXPECT_EQ(file.OpenError(), "Wrong Zones number for this panel!");
    }
    {
        TSavedInstallation file(*zr652);
        file.Panel(0).remove_attribute("prodCode");
        EXPECT_EQ(file.OpenError(), "Panel Product Code Not Found");
    }
    {
        // A supply type the panel may not be fitted with, then one the family does not know.
        TSavedInstallation file(*zr652);
        file.Panel(0).child("psu").attribute("type").set_value(int(halvec::EpanelPsu_Type::pstQMV140T24));
        EXPECT_EQ(file.OpenError(), "Psu type not found or not installable on this panel type!");
        // Listing type 5 as allowed gets it past the installability check, so the open now fails
        // on the type lookup instead.
        file.Panel(0).child("allowedPsus").append_child("psuType").append_attribute("val").set_value(5);
        file.Panel(0).child("psu").attribute("type").set_value(5);
        EXPECT_EQ(file.OpenError(), "Unknown psu type!");
    }
}

TEST(StuffFactory, AClientTheMasterRefusesIsLeftOutWithAMessage)
{
    TPanelEnvironment environment;
    const std::unique_ptr<TZRInstallation> zr674 = NewInstallation(Epanel_Variant::pvZR674H, "1.3.4");
    ASSERT_NE(zr674->AddPanel(QString(), Config(Epanel_Variant::pvZR674H, "1.3.4", EpanelNet_Type::pntSLAVE_1)), nullptr);
    ASSERT_NE(zr674->AddPanel(QString(), Config(Epanel_Variant::pvZR687H, "1.3.4", EpanelNet_Type::pntSLAVE_2)), nullptr);
    TSavedInstallation file(*zr674);
    // The master becomes a ZR652, which takes no ZR674 or ZR687 client.
    std::unique_ptr<TZRInstallation> zr652 = NewInstallation(Epanel_Variant::pvZR652H, "1.14.15");
    TSavedInstallation master(*zr652);
    // The file now claims a ZR652 installation; the ZR652 master goes in before the old master,
    // which then sits at position 1 and is removed.
    file.Panels().attribute("rawType").set_value(int(Epanel_Type::ptZR652));
    file.Panels().insert_copy_before(master.Panel(0), file.Panel(0));
    file.Panels().remove_child(file.Panel(1));

    // The open succeeds even though both clients are refused.
    std::unique_ptr<TZRInstallation> opened = TZRStuffFactory::CreateInstallationFromXml(file.Root());
    EXPECT_STREQ(opened->ClassName(), "TZR652I");
    EXPECT_EQ(opened->PanelsCount(), 1);
    // One dialog per refused client, in the order of their elements.
    ASSERT_EQ(environment.Prompt.Dialogs().size(), 2u);
    EXPECT_EQ(environment.Prompt.Dialogs()[0].Text, "Impossible to perform the requested operation  ZR674 : Set As Client");
    EXPECT_EQ(environment.Prompt.Dialogs()[1].Text, "Impossible to perform the requested operation  ZR687 : Set As Client");
}

TEST(StuffFactory, ClientsAreReadIntoTheirOwnPanelsWhenOneIsLeftOut)
{
    TPanelEnvironment environment;
    const std::unique_ptr<TZRInstallation> zr674 = NewInstallation(Epanel_Variant::pvZR674H, "1.3.4");
    zr674->AddPanel(QString(), Config(Epanel_Variant::pvZR674H, "1.3.4", EpanelNet_Type::pntSLAVE_1));
    zr674->AddPanel(QString(), Config(Epanel_Variant::pvZR687H, "1.3.4", EpanelNet_Type::pntSLAVE_2));
    zr674->Panels(EpanelNet_Type::pntSLAVE_2)->Zone(5)->setName(QStringLiteral("Client two, zone 6"));
    TSavedInstallation file(*zr674);
    // The first client loses its variant: it is skipped, and the second must not read its element.
    file.Panel(1).remove_attribute("variant");

    std::unique_ptr<TZRInstallation> opened = TZRStuffFactory::CreateInstallationFromXml(file.Root());
    ASSERT_EQ(opened->PanelsCount(), 2);
    // No panel holds the dropped client's role.
    EXPECT_EQ(opened->Panels(EpanelNet_Type::pntSLAVE_1), nullptr);
    const TZRPanel *second = opened->Panels(EpanelNet_Type::pntSLAVE_2);
    ASSERT_NE(second, nullptr);
    // The name set on the second client before saving proves it was read from its own element.
    EXPECT_EQ(second->Zone(5)->name(), "Client two, zone 6");
}

TEST(StuffFactory, PanelCountNeverReachesPastTheChildrenOrEightPanels)
{
    TPanelEnvironment environment;
    const std::unique_ptr<TZRInstallation> zr687 = NewInstallation(Epanel_Variant::pvZR687H, "1.3.4");
    // Roles 1 to 7 are the client roles, so the master plus these fill all 8 places.
    for (int role = 1; role <= 7; ++role)
        ASSERT_NE(zr687->AddPanel(QString(), Config(Epanel_Variant::pvZR687H, "1.1", EpanelNet_Type(role))), nullptr);
    // A ninth panel has no role left and no room.
    EXPECT_EQ(zr687->AddPanel(QString(), Config(Epanel_Variant::pvZR687H, "1.1", EpanelNet_Type::pntSLAVE_7)), nullptr);
    EXPECT_EQ(zr687->PanelsCount(), 8);

    TSavedInstallation file(*zr687);
    // A ninth panel element and a num of 1000 still open as 8 panels.
    file.Panels().append_copy(file.Panel(7));
    file.Panels().attribute("num").set_value(1000);
    std::unique_ptr<TZRInstallation> opened = TZRStuffFactory::CreateInstallationFromXml(file.Root());
    EXPECT_EQ(opened->PanelsCount(), 8);

    TSavedInstallation shortFile(*zr687);
    // Removes children at position 3 until none is left there, leaving three panel elements while
    // the num attribute stays as saved.
    while (shortFile.Panel(3))
        shortFile.Panels().remove_child(shortFile.Panel(3));
    // The count follows the elements present, not the num attribute.
    EXPECT_EQ(TZRStuffFactory::CreateInstallationFromXml(shortFile.Root())->PanelsCount(), 3);
}

} // namespace
} // namespace zrc::test
