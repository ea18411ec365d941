/*
 * Tests an installation's customer record, its table of panels (one per network role, bounded by a
 * capacity) and its XML form. A local panel subclass counts live instances in a file-wide counter,
 * so a test can see when the installation frees a panel it owns. AddRawPanel takes the caller's
 * unique_ptr by reference and takes ownership only on success, so a refused panel stays with the
 * caller. Reading XML does not create panels. It fills the panels the target already holds, by
 * position, so the round-trip tests add matching panels before calling FromXmlNode.
 */
#include "platform/model/installation.h"

#include "model_xml_test_util.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace halvec;
using namespace halvec::test;

namespace {

// Counts TTestPanel objects built and not yet destroyed. It is shared by all tests, so any test
// that checks it must let every panel it made be destroyed before the test ends, as the inner
// scope in OnePanelPerRoleWithinCapacity does.
int gPanelsAlive = 0;

// A panel with a chosen role and raw type and every other constructor value zero. Its constructor
// and destructor move gPanelsAlive.
class TTestPanel : public THalvecPanel
{
public:
    TTestPanel(const QString &name, EpanelNet_Type role, uint8_t type = 3)
        : THalvecPanel(name, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
    {
        SetPanelNetType(role);
        SetPanelTypeRaw(type);
        ++gPanelsAlive;
    }
    ~TTestPanel() override { --gPanelsAlive; }
};

class TTestInstallation : public TInstallation
{
public:
    // The capacity is set after the base constructor runs. It defaults to 8 so the XML tests have
    // room for two panels, while a plain TInstallation starts at 0.
    explicit TTestInstallation(int capacity = 8) : TInstallation("Site") { SetCapacity(capacity); }
    // Overridden so that the written dt attribute reads TTestInstallation, which XmlForm checks.
    const char *ClassName() const override { return "TTestInstallation"; }
};

// Returns the panel as the base-class unique_ptr that AddRawPanel takes by reference and empties
// on success.
std::unique_ptr<THalvecPanel> panel(const char *name, EpanelNet_Type role, uint8_t type = 3)
{
    return std::make_unique<TTestPanel>(name, role, type);
}

} // namespace

TEST(Installation, NewInstallationHasItsCustomer)
{
    const QDateTime before = QDateTime::currentDateTime();
    // The third argument is the index, which Idx() reports back.
    TInstallation inst("Hospital", nullptr, 2);
    EXPECT_EQ(inst.CustomerData().name(), "Hospital");
    EXPECT_EQ(inst.Idx(), 2);
    EXPECT_EQ(inst.PanelsCount(), 0);
    EXPECT_EQ(inst.Capacity(), 0);
    // LastChange is stamped at construction. The 60 s window keeps the check stable on a slow
    // machine, and abs accepts either sign of msecsTo.
    EXPECT_LE(std::abs(inst.CustomerData().LastChange.msecsTo(before)), 60000);
    // The serial must be exactly 15 digits, an underscore, then 1 to 3 digits, because the pattern
    // is anchored at both ends.
    EXPECT_TRUE(QRegularExpression("^\\d{15}_\\d{1,3}$").match(inst.CustomerData().Serial).hasMatch())
        << inst.CustomerData().Serial.toStdString();
}

TEST(Installation, OnePanelPerRoleWithinCapacity)
{
    {
        // With capacity 3, this sequence takes master, c1, c1bis (after c1 is removed) and c2,
        // then refuses c3 because the table is full.
        TTestInstallation inst(3);
        auto master = panel("m", EpanelNet_Type::pntMASTER);
        auto client = panel("c1", EpanelNet_Type::pntSLAVE_1);
        auto again = panel("c1bis", EpanelNet_Type::pntSLAVE_1);
        std::unique_ptr<THalvecPanel> none;
        EXPECT_FALSE(inst.AddRawPanel(none));
        EXPECT_TRUE(inst.AddRawPanel(master));
        // On success the installation has moved the panel out of the caller's pointer.
        EXPECT_EQ(master, nullptr);
        EXPECT_TRUE(inst.AddRawPanel(client));
        // Refused because the pntSLAVE_1 role is taken, even though 2 panels is under the capacity
        // of 3.
        EXPECT_FALSE(inst.AddRawPanel(again));
        ASSERT_NE(again, nullptr); // refused: still the caller's
        EXPECT_EQ(inst.PanelsCount(), 2);
        EXPECT_EQ(inst.GetRawPanel(EpanelNet_Type::pntSLAVE_1)->name(), "c1");
        EXPECT_EQ(inst.GetRawPanel(EpanelNet_Type::pntSLAVE_2), nullptr);
        EXPECT_EQ(inst.GetPresentPanelSet(), SpanelNetSet_Type({EpanelNet_Type::pntMASTER, EpanelNet_Type::pntSLAVE_1}));

        // Three TTestPanels exist here (m, c1 and c1bis). Removing the role destroys c1, which
        // leaves 2.
        inst.RemoveRawPanel(EpanelNet_Type::pntSLAVE_1);
        EXPECT_EQ(gPanelsAlive, 2); // the removed panel is freed
        // Removing a role that holds no panel does nothing and does not throw.
        inst.RemoveRawPanel(EpanelNet_Type::pntSLAVE_5);
        EXPECT_TRUE(inst.AddRawPanel(again));
        // With two panels held, index 1 holds the re-added c1bis and index 2 returns null instead
        // of throwing.
        EXPECT_EQ(inst.RawPanelsByIdx(1)->name(), "c1bis");
        EXPECT_EQ(inst.RawPanelsByIdx(2), nullptr);

        auto c2 = panel("c2", EpanelNet_Type::pntSLAVE_2);
        auto c3 = panel("c3", EpanelNet_Type::pntSLAVE_3);
        EXPECT_TRUE(inst.AddRawPanel(c2));
        // m, c1bis and c2 fill the capacity of 3, so a new role is refused and c3 stays owned by
        // the local pointer.
        EXPECT_FALSE(inst.AddRawPanel(c3)); // full
    }
    // Panels held by the installation and refused panels held by local pointers are all destroyed
    // at the end of the scope, which brings the counter back to zero.
    EXPECT_EQ(gPanelsAlive, 0);
}

TEST(Installation, XmlForm)
{
    TTestInstallation inst;
    inst.SetMarketAreaCode(380);
    inst.CustomerData().City = "Roma";
    auto m = panel("Main", EpanelNet_Type::pntMASTER, 4);
    auto c = panel("Annex", EpanelNet_Type::pntSLAVE_1, 4);
    inst.AddRawPanel(m);
    inst.AddRawPanel(c);
    pugi::xml_document doc;
    auto e = Parse(doc, XmlOf(inst));
    std::ostringstream head;
    for (auto a : e.attributes())
        head << a.name() << "=" << a.value() << " ";
    // Attribute order is part of the format: name, then dt (the class name), idx and mkt.
    EXPECT_EQ(head.str(), "name=Site dt=TTestInstallation idx=0 mkt=380 ");
    EXPECT_STREQ(e.child("customer").attribute("city").value(), "Roma");
    EXPECT_STREQ(e.child("customer").attribute("dt").value(), "TCustomer");
    const auto panels = e.child("panels");
    EXPECT_STREQ(panels.attribute("num").value(), "2");
    // rawType carries the panels' type 4. With no panels it is 0, as
    // EmptyInstallationWritesNoPanels shows.
    EXPECT_STREQ(panels.attribute("rawType").value(), "4");
    std::string names;
    for (auto p : panels.children())
        names += std::string(p.name()) + ":" + p.attribute("name").value() + " ";
    EXPECT_EQ(names, "panel:Main panel:Annex ");

    // Reading hands each "panel" child to the panel at the same position.
    e.attribute("mkt").set_value("2");
    panels.first_child().attribute("name").set_value("Main renamed");
    panels.first_child().next_sibling().attribute("name").set_value("Annex renamed");
    // The target already holds panels in the same roles, because reading only updates existing
    // panels by position.
    TTestInstallation back;
    auto bm = panel("x", EpanelNet_Type::pntMASTER, 4);
    auto bc = panel("y", EpanelNet_Type::pntSLAVE_1, 4);
    back.AddRawPanel(bm);
    back.AddRawPanel(bc);
    back.FromXmlNode(e);
    // The edited mkt of 2 is an old code, and it is read as 826, as OldMarketCodes shows.
    EXPECT_EQ(back.MarketAreaCode(), 826);
    EXPECT_EQ(back.CustomerData().City, "Roma");
    EXPECT_EQ(back.RawPanelsByIdx(0)->name(), "Main renamed");
    EXPECT_EQ(back.RawPanelsByIdx(1)->name(), "Annex renamed");
}

TEST(Installation, OldMarketCodes)
{
    // Codes 1 and 2 map to 380 and 826. Every other value here, 3 included, is kept as written.
    const std::pair<const char *, int> cases[] = {{"1", 380}, {"2", 826}, {"3", 3}, {"840", 840}, {"1000", 1000}};
    for (const auto &[text, market] : cases) {
        TTestInstallation inst;
        pugi::xml_document doc;
        inst.FromXmlNode(Parse(doc, std::string(R"(<o mkt=")") + text + R"("/>)"));
        EXPECT_EQ(inst.MarketAreaCode(), market) << text;
    }
}

TEST(Installation, MissingAttributesAndShortPanelListsChangeNothing)
{
    TTestInstallation inst;
    inst.SetMarketAreaCode(756);
    auto m = panel("Main", EpanelNet_Type::pntMASTER);
    inst.AddRawPanel(m);
    const QString serial = inst.CustomerData().Serial;
    pugi::xml_document doc;
    // An element with no attributes and an empty panels child leaves the name, market, serial and
    // panels unchanged.
    inst.FromXmlNode(Parse(doc, "<o><panels/></o>"));
    EXPECT_EQ(inst.name(), "Site");
    EXPECT_EQ(inst.MarketAreaCode(), 756);
    EXPECT_EQ(inst.CustomerData().Serial, serial);
    EXPECT_EQ(inst.RawPanelsByIdx(0)->name(), "Main");

    // "num" beyond the panels that exist reads only those.
    pugi::xml_document doc2;
    inst.FromXmlNode(Parse(doc2, R"(<o><panels num="5"><panel name="A"/><panel name="B"/></panels></o>)"));
    // Only the one panel held is renamed. B has no panel at position 1 and no panel is created for
    // it, whatever num says.
    EXPECT_EQ(inst.PanelsCount(), 1);
    EXPECT_EQ(inst.RawPanelsByIdx(0)->name(), "A");
}

TEST(Installation, EmptyInstallationWritesNoPanels)
{
    TTestInstallation inst;
    pugi::xml_document doc;
    auto e = Parse(doc, XmlOf(inst));
    // No panel children are written, only an empty panels element with num 0 and rawType 0.
    EXPECT_EQ(XmlText(e.child("panels")), R"(<panels num="0" rawType="0"/>)");
}
