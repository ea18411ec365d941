#include "tests/family/panel_test_util.h"

#include "family/panel_models.h"

#include <gtest/gtest.h>

namespace zrc::test {
namespace {

using halvec::Epanel_Variant;
using halvec::TVersionNumber;

// The ordered pairs of managed configurations of one variant: every firmware the new-panel
// dialog offers, to every other one.
struct SPair
{
    const TZRPanelConfigurationElement *from;
    const TZRPanelConfigurationElement *to;
};

std::vector<SPair> ManagedPairs()
{
    std::vector<SPair> pairs;
    for (const auto &a : ManagedConfigurations().Items())
        for (const auto &b : ManagedConfigurations().Items())
            if (a != b && a->PanelVariant() == b->PanelVariant())
                pairs.push_back({a.get(), b.get()});
    return pairs;
}

std::string Name(const TZRPanelConfigurationElement &row)
{
    return row.PanelIdForLanguageFiles().toStdString() + "_" +
           (row.PanelVariant() == Epanel_Variant::pvZR652L ? "L_" : "H_") +
           row.FirmwareVersion().AsString(QLatin1Char('_')).toStdString();
}

std::unique_ptr<TZRPanel> NewPanel(const TZRPanelConfigurationElement &row)
{
    return TZRStuffFactory::CreatePanel(nullptr, 0, row);
}

QString MainVersion(const TZRPanel &panel)
{
    return panel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)->Version().AsString();
}

std::string PanelXml(const TZRPanel &panel)
{
    return XmlOf(panel, "panel");
}

// What a conversion must make of a panel, seen the way a panel of the target firmware made by
// the factory has it.
struct SShape
{
    QString version;
    int zones;
    std::vector<halvec::SLoopDeviceSet_Type> accepted;
    QString firstZone, lastZone;

    explicit SShape(const TZRPanel &p)
        : version(MainVersion(p)),
          zones(p.ZONES_NUM()),
          firstZone(p.Zone(0)->name()),
          lastZone(p.Zone(p.ZONES_NUM() - 1)->name())
    {
        for (int l = 0; l < p.LOGICAL_LOOPS_NUM(); ++l)
            accepted.push_back(p.LogicLoop(l)->AvailableDeviceTypes());
    }
    bool operator==(const SShape &) const = default;
};

std::ostream &operator<<(std::ostream &os, const SShape &s)
{
    os << s.version.toStdString() << ", " << s.zones << " zones (" << s.firstZone.toStdString() << " .. "
       << s.lastZone.toStdString() << "), accepted types:";
    for (const auto &set : s.accepted) {
        os << " {";
        for (size_t t = 0; t < halvec::SLoopDeviceSet_Type::kSize; ++t)
            if (set.Contains(static_cast<halvec::ELoopDevice_Type>(t)))
                os << " " << t;
        os << " }";
    }
    return os;
}

class FactoryPanelConversion : public ::testing::TestWithParam<SPair>
{
protected:
    TPanelEnvironment FEnvironment;
};

// Every pair the dialog can offer is allowed, and the converted panel has the firmware, zone
// count, zone names and accepted device types of a new panel of the target configuration.
TEST_P(FactoryPanelConversion, ReachesTheShapeOfANewPanelOfTheTarget)
{
    const SPair pair = GetParam();
    std::unique_ptr<TZRPanel> panel = NewPanel(*pair.from);
    const TVersionNumber &target = pair.to->FirmwareVersion();
    ASSERT_TRUE(panel->CanConvertToFwVersion(target));
    panel->ConvertToFwVersion(target);
    EXPECT_EQ(SShape(*panel), SShape(*NewPanel(*pair.to)));
}

// The way back gives the panel back as it was: its devices, and its zone settings where the
// number of zones stays. The one loss the conversion steps make on purpose: the timed-output and
// timed-warning durations that a panel below 1.12 holds at their factory values come back as 0
// from a version that has them.
TEST_P(FactoryPanelConversion, WayBackReturnsThePanel)
{
    const SPair pair = GetParam();
    std::unique_ptr<TZRPanel> panel = NewPanel(*pair.from);
    const TVersionNumber &from = pair.from->FirmwareVersion();
    const TVersionNumber &to = pair.to->FirmwareVersion();
    const bool zonesStay = NewPanel(*pair.to)->ZONES_NUM() == panel->ZONES_NUM();
    if (zonesStay)
        panel->Zone(5)->setName(QStringLiteral("Plant room"));
    TZRLogicLoop *loop = panel->LogicLoop(panel->LOGICAL_LOOPS_NUM() - 1);
    auto device = TZRStuffFactory::CreateLoopDevice(QStringLiteral("Store"), loop, 4, 5, halvec::ELoopDevice_Type::dt533H,
                                                    panel->PanelType(), from);
    device->SetAtDefault();
    ASSERT_NE(loop->AddDevice(device, 1), nullptr);
    const std::string before = PanelXml(*panel);

    panel->ConvertToFwVersion(to);
    EXPECT_EQ(panel->Zone(5)->name() == QStringLiteral("Plant room"), zonesStay);
    ASSERT_TRUE(panel->CanConvertToFwVersion(from));
    panel->ConvertToFwVersion(from);
    const TVersionNumber v112(QStringLiteral("1.12"));
    if (panel->PanelType() == halvec::Epanel_Type::ptZR652 && from.compareTo(v112) < 0 && to.compareTo(v112) >= 0) {
        EXPECT_EQ(panel->Options()->MonostableOutputsDuration, 0);
        EXPECT_EQ(panel->Options()->TimedWarningDuration, 0);
        panel->Options()->MonostableOutputsDuration = 3;
        panel->Options()->TimedWarningDuration = 5;
    }
    EXPECT_TRUE(PanelXml(*panel) == before);
}

INSTANTIATE_TEST_SUITE_P(EveryManagedPair, FactoryPanelConversion, ::testing::ValuesIn(ManagedPairs()),
                         [](const ::testing::TestParamInfo<SPair> &info) {
                             return Name(*info.param.from) + "_to_" + Name(*info.param.to).substr(6);
                         });

TEST(FactoryPanelConversionRefusals, TheZR640AndUnmanagedFirmwareConvertNothing)
{
    TPanelEnvironment environment;
    struct Case
    {
        Epanel_Variant variant;
        const char *from;
        const char *to;
    };
    const Case cases[] = {
        {Epanel_Variant::pvZR648, "1.0", "1.1"},
        {Epanel_Variant::pvZR652UL, "1.14.15", "1.14.5"},
        {Epanel_Variant::pvZR652H, "1.14.10", "1.14.15"},
        {Epanel_Variant::pvZR674H, "1.4", "1.3.4"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TZRPanel> panel = TZRStuffFactory::CreatePanel(nullptr, 0, Config(c.variant, c.from));
        EXPECT_FALSE(panel->CanConvertToFwVersion(TVersionNumber(QString::fromLatin1(c.to)))) << c.from;
        if (c.variant != Epanel_Variant::pvZR648)
            continue;
        // A ZR640 cannot even be written without a variant: its version tells that nothing moved.
        panel->ConvertToFwVersion(TVersionNumber(QString::fromLatin1(c.to)));
        EXPECT_EQ(MainVersion(*panel), QStringLiteral("1.0.0.0")) << "the ZR640 changes nothing";
    }
}

} // namespace
} // namespace zrc::test
