#include "tests/family/codecs/codec_test_util.h"
#include "tests/family/codecs/panel_pages.h"
#include "tests/family/zr_test_panel.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zrc;
using namespace zrc::test;

namespace {

// Labels travel as fixed-width fields padded with spaces, which reading keeps: a name is the
// same when it differs only in trailing spaces.
void TrimNames(pugi::xml_node node)
{
    for (pugi::xml_attribute a : node.attributes())
        if (std::string(a.name()) == "name") {
            std::string v = a.value();
            v.erase(v.find_last_not_of(' ') + 1);
            a.set_value(v.c_str());
        }
    for (pugi::xml_node child : node.children())
        TrimNames(child);
}

std::string PanelText(const TZRPanel &panel)
{
    pugi::xml_document doc;
    panel.ToXmlNode(doc.append_child("panel"));
    TrimNames(doc.first_child());
    std::ostringstream out;
    doc.first_child().print(out, " ", pugi::format_indent);
    return out.str();
}

// The lines where two texts differ (the first few), for a readable failure.
std::string Differences(const std::string &a, const std::string &b)
{
    std::istringstream sa(a);
    std::istringstream sb(b);
    std::string la;
    std::string lb;
    std::string out;
    int shown = 0;
    for (int line = 1; shown < 12; ++line) {
        const bool ra = bool(std::getline(sa, la));
        const bool rb = bool(std::getline(sb, lb));
        if (!ra && !rb)
            break;
        if (la != lb) {
            out += "line " + std::to_string(line) + ":\n  read:    " + la + "\n  written: " + lb + "\n";
            ++shown;
        }
    }
    return out;
}

// Sends every page of source into target, then reads every page of target back into a third
// panel: the three must hold the same programming.
void RoundTrip(const TZRPanel &source, TZRPanel &target)
{
    for (const SPanelPage &page : PanelPages(source))
        ASSERT_TRUE(page.decode(target, page.encode(source))) << page.what.toStdString();
}

} // namespace

TEST(PanelRoundTrip, EveryPageOfATestPanelWithEveryDeviceModel)
{
    TTestZRPanel source;
    TZRLogicLoop &loop = *source.LogicLoop(0);
    int address = 1;
    for (int type = 1; type < int(halvec::ELoopDevice_Type::dt574PH); ++type) {
        std::unique_ptr<TZRLoopDevice> device =
            CreateLoopDevice(QStringLiteral("Device %1").arg(type), &loop, address - 1, address,
                             static_cast<halvec::ELoopDevice_Type>(type), halvec::Epanel_Type::ptZR652,
                             halvec::TVersionNumber(QStringLiteral("1.14.15")));
        if (device && loop.AddDevice(device, address % 3))
            ++address;
    }
    ASSERT_GT(address, 20);
    // The sounds a model gives its options; no sounder plays "no tone".
    TZRPanelOptions &o = *source.Options();
    for (TSound *s : {&o.CantaraSndAlarm, &o.CantaraSndPrealarm, &o.CantaraSndWarning, &o.AvBaseSndAlarm,
                      &o.AvBaseSndPrealarm, &o.AvBaseSndWarning})
        s->Tone = halvec::ECantaraTone_Type::st7HZ_FAST_SWEEP;
    // What the pages carry: presence is known, the periodic test starts on a whole minute.
    for (int u = 0; u < source.NUM_USERS(); ++u)
        if (auto *user = dynamic_cast<TZRPanelUser *>(source.GetRawUser(u)); user && !user->AlwaysPresent())
            user->SetPresence(halvec::Epresence_Type::prtNOT_PRESENT);
    source.SetGatewayPresent(halvec::Epresence_Type::prtNOT_PRESENT);
    QDateTime start = source.CommunicatorPSTN()->SupervisionStartTime;
    start.setTime(QTime(start.time().hour(), start.time().minute()));
    source.CommunicatorPSTN()->SupervisionStartTime = start;
    TTestZRPanel target;
    target.PanelTime = source.PanelTime;
    target.CommunicatorIP()->SupervisionStartTime = source.CommunicatorIP()->SupervisionStartTime;
    RoundTrip(source, target);
    const std::string written = PanelText(source);
    const std::string read = PanelText(target);
    EXPECT_TRUE(read == written) << Differences(read, written);
}
