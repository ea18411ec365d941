#include "tests/family/panel_test_util.h"

#include "family/exchange/poll_verdict.h"

#include "platform/link/polling_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <thread>
#include <vector>
#include <mutex>

namespace zrc::test {
namespace {

using halvec::EpanelNet_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;

std::unique_ptr<TZRInstallation> NewInstallation(Epanel_Variant variant, const char *version)
{
    return TZRStuffFactory::CreateInstallation(nullptr, 0, Config(variant, version));
}

TEST(ZRInstallation, NewInstallationDefaults)
{
    TPanelEnvironment environment;
    SetConfiguredCountryCode(380);
    std::unique_ptr<TZRInstallation> installation = NewInstallation(Epanel_Variant::pvZR652L, "1.14.15");
    EXPECT_EQ(installation->MarketAreaCode(), 380);
    EXPECT_EQ(installation->WorkingMode(), halvec::EWorkingMode::wmINSTALLER_MODE);
    EXPECT_EQ(installation->QuotationFormData().name(), "QuotationFormData");
    EXPECT_EQ(installation->QuotationFormData().Parent(), installation.get());
    EXPECT_TRUE(installation->CustomerData().Serial.startsWith(QStringLiteral("3380")));
    EXPECT_EQ(installation->availablePanels(), halvec::SPanelSet_Type{Epanel_Type::ptZR652});
    EXPECT_EQ(installation->PanelByIdx(0)->Parent(), installation.get());
    EXPECT_TRUE(installation->filename().isEmpty());
    EXPECT_EQ(installation->GuiObject(), nullptr);
}

TEST(ZRInstallation, ClientsTheMasterTakes)
{
    TPanelEnvironment environment;
    std::unique_ptr<TZRInstallation> zr674 = NewInstallation(Epanel_Variant::pvZR674H, "1.3.4");
    TZRPanel *client = zr674->AddPanel(QStringLiteral("ignored"),
                                       Config(Epanel_Variant::pvZR687H, "1.2", EpanelNet_Type::pntSLAVE_4));
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->PanelNetType(), EpanelNet_Type::pntSLAVE_4);
    EXPECT_EQ(client->Idx(), 1);
    EXPECT_EQ(zr674->Panels(EpanelNet_Type::pntSLAVE_4), client);
    // A second panel of a role already present is refused without a message.
    EXPECT_EQ(zr674->AddPanel(QString(), Config(Epanel_Variant::pvZR674H, "1.2", EpanelNet_Type::pntSLAVE_4)), nullptr);
    EXPECT_EQ(zr674->AddPanel(QString(), Config(Epanel_Variant::pvZR674H, "1.2", EpanelNet_Type::pntMASTER)), nullptr);
    EXPECT_TRUE(environment.Prompt.Dialogs().empty());
    EXPECT_EQ(zr674->PanelsCount(), 2);

    std::unique_ptr<TZRInstallation> zr652 = NewInstallation(Epanel_Variant::pvZR652H, "1.14.15");
    EXPECT_EQ(zr652->AddPanel(QString(), Config(Epanel_Variant::pvZR674H, "1.2", EpanelNet_Type::pntSLAVE_1)), nullptr);
    ASSERT_EQ(environment.Prompt.Dialogs().size(), 1u);
    EXPECT_EQ(environment.Prompt.Dialogs()[0].Text, "Impossible to perform the requested operation  ZR674 : Set As Client");
    EXPECT_EQ(zr652->PanelsCount(), 1);
}

TEST(ZRInstallation, AFileCannotWidenTheClientTypes)
{
    TPanelEnvironment environment;
    std::unique_ptr<TZRInstallation> zr652 = NewInstallation(Epanel_Variant::pvZR652H, "1.14.15");
    pugi::xml_document doc;
    zr652->ToXmlNode(doc.append_child("installation"));
    pugi::xml_node slaves = doc.first_child().child("availableSlavePanels");
    slaves.append_child("pnl").append_attribute("type").set_value(int(Epanel_Type::ptZR687));
    slaves.append_child("pnl").append_attribute("type").set_value(int(Epanel_Type::ptZR640));
    slaves.attribute("num").set_value(3);
    doc.first_child().child("availablePanels").attribute("num").set_value(50);

    std::unique_ptr<TZRInstallation> opened = TZRStuffFactory::CreateInstallationFromXml(doc.first_child());
    EXPECT_EQ(opened->availableSlavePanels(), halvec::SPanelSet_Type{Epanel_Type::ptZR652});
    EXPECT_EQ(opened->availablePanels(), halvec::SPanelSet_Type{Epanel_Type::ptZR652});
    EXPECT_EQ(opened->AddPanel(QString(), Config(Epanel_Variant::pvZR687H, "1.2", EpanelNet_Type::pntSLAVE_1)), nullptr);
}

TEST(ZRInstallation, WholeInstallationFieldsTravel)
{
    TPanelEnvironment environment;
    std::unique_ptr<TZRInstallation> zr687 = NewInstallation(Epanel_Variant::pvZR687H, "1.3");
    zr687->SetWorkingMode(halvec::EWorkingMode::wmUSER_MODE);
    zr687->QuotationFormData().SetReceiver(QStringLiteral("Site owner"));
    zr687->CustomerData().setName(QStringLiteral("Harbour warehouse"));
    const std::string saved = InstallationXml(*zr687);
    pugi::xml_document doc;
    const pugi::xml_node root = Parse(doc, saved);
    EXPECT_STREQ(root.child("availableSlavePanels").attribute("num").value(), "2");
    EXPECT_EQ(ChildNames(root.child("availableSlavePanels")), (std::vector<std::string>{"pnl", "pnl"}));
    EXPECT_STREQ(root.child("availableSlavePanels").first_child().attribute("type").value(), "4");
    EXPECT_TRUE(EndsWith(ChildNames(root), {"customer", "panels", "availablePanels", "availableSlavePanels", "rtData",
                                            "quotationFormData"}));

    std::unique_ptr<TZRInstallation> opened = ReloadInstallation(saved);
    EXPECT_EQ(opened->WorkingMode(), halvec::EWorkingMode::wmUSER_MODE);
    EXPECT_EQ(opened->QuotationFormData().Receiver(), "Site owner");
    EXPECT_EQ(opened->CustomerData().name(), "Harbour warehouse");
    EXPECT_EQ(opened->CustomerData().Serial, zr687->CustomerData().Serial);
}

// Holds a poller at the start of its next cycle until released, so a stop command cannot be
// taken in time.
class TStuckCycle
{
public:
    void Hold()
    {
        std::unique_lock lock(FMutex);
        FEntered = true;
        FChanged.notify_all();
        FChanged.wait(lock, [this] { return FReleased; });
    }
    // False when the poller did not reach its next cycle within the time.
    bool WaitEntered()
    {
        std::unique_lock lock(FMutex);
        return FChanged.wait_for(lock, std::chrono::seconds(30), [this] { return FEntered; });
    }
    void Release()
    {
        std::lock_guard lock(FMutex);
        FReleased = true;
        FChanged.notify_all();
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FEntered = false;
    bool FReleased = false;
};

// Puts the pollers of every panel into real time, side by side (a poller takes a command
// only when its current period ends), polling nothing and with a short period from then on.
void RunEveryPoller(std::initializer_list<TZRInstallation *> installations)
{
    std::vector<std::future<bool>> runs;
    for (TZRInstallation *installation : installations)
        for (int i = 0; i < installation->PanelsCount(); ++i) {
            halvec::TPollingThread *poller = installation->PanelByIdx(i)->RtPollerThread();
            poller->SetOnPollCycle([] { return uint16_t(0); }, JudgePollResult);
            runs.push_back(std::async(std::launch::async, [poller] {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (poller->ThreadStatus() == halvec::tsINITIALISING && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // The short period from the start, so that the waits once running are short:
                // the command may time out then, as the thread first waits out its current
                // period; one not taken in time is withdrawn, and asked again.
                poller->SetPollPeriod_ms(20);
                while (!poller->SetCommand(halvec::tcRUN) && std::chrono::steady_clock::now() < deadline) {
                }
                return poller->ThreadStatus() == halvec::tsRUNNING;
            }));
        }
    for (std::future<bool> &run : runs)
        ASSERT_TRUE(run.get());
}

TEST(ZRInstallation, RtStopStopsThePollersInRealTimeAndFailsWhenAnyDoesNotStop)
{
    TPanelEnvironment environment;
    std::unique_ptr<TZRInstallation> installation = NewInstallation(Epanel_Variant::pvZR687H, "1.3.4");
    installation->AddPanel(QString(), Config(Epanel_Variant::pvZR687H, "1.3.4", EpanelNet_Type::pntSLAVE_1));
    std::unique_ptr<TZRInstallation> second = NewInstallation(Epanel_Variant::pvZR687H, "1.3.4");
    second->AddPanel(QString(), Config(Epanel_Variant::pvZR687H, "1.3.4", EpanelNet_Type::pntSLAVE_1));

    // Out of real time there is nothing to stop: no poller is told anything (an idle poller
    // would hold the caller until its period ends), and closing an installation does not wait.
    EXPECT_TRUE(installation->rtStop());
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(installation->PanelByIdx(i)->RtPollerThread()->ThreadStatus(), halvec::tsDEAD);

    RunEveryPoller({installation.get(), second.get()});
    EXPECT_TRUE(installation->rtStop());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(installation->PanelByIdx(i)->RtPollerThread()->ThreadStatus(), halvec::tsDEAD);
    // Every poller already dead: nothing to send.
    EXPECT_TRUE(installation->rtStop());

    // The master's poller is held and misses the stop; the client's stops. The installation
    // must not report the last panel's success as its own.
    TStuckCycle stuck;
    halvec::TPollingThread *masterPoller = second->PanelByIdx(0)->RtPollerThread();
    masterPoller->SetOnExecuteCycle([&stuck] { stuck.Hold(); });
    ASSERT_TRUE(stuck.WaitEntered());
    EXPECT_FALSE(second->rtStop());
    EXPECT_EQ(second->PanelByIdx(1)->RtPollerThread()->ThreadStatus(), halvec::tsDEAD);
    stuck.Release();
}

} // namespace
} // namespace zrc::test

namespace zrc::test {
namespace {

// Enumerated values are checked where a file enters them: a number that is none of the
// enumeration's members is refused with a note naming the attribute, and the value the model
// had stays, as for the other refused values; the rest of the file still loads.
TEST(ZRInstallation, EnumeratedValuesOutsideTheirEnumerationAreRefusedWithANote)
{
    TPanelEnvironment environment;
    std::unique_ptr<TZRInstallation> original = NewInstallation(Epanel_Variant::pvZR687H, "1.3.4");
    ASSERT_NE(original->AddPanel(QString(), Config(Epanel_Variant::pvZR687H, "1.3.4", EpanelNet_Type::pntSLAVE_2)),
              nullptr);
    original->PanelByIdx(0)->Options()->TimedWarningDuration = 7;
    const std::string xml = InstallationXml(*original);

    struct Case
    {
        const char *xpath; // the element whose attribute is changed
        const char *attribute;
        const char *value;
        std::function<bool(const TZRInstallation &)> keptItsValue;
    };
    const auto master = [](const TZRInstallation &i) { return i.PanelByIdx(0); };
    const Case cases[] = {
        {"/installation", "wm", "5",
         [](const TZRInstallation &i) { return i.WorkingMode() == halvec::EWorkingMode::wmINSTALLER_MODE; }},
        {"//panel[1]//*[@reactivateOnNewAlm]", "reactivateOnNewAlm", "9",
         [&](const TZRInstallation &i) {
             return master(i)->Options()->ReActivationOnNewAlarm ==
                    halvec::EResoundModeOnNewAlarm::rmALARM_ON_OTHER_ZONE;
         }},
        {"//panel[1]//*[@pnlWrkMode]", "pnlWrkMode", "4",
         [&](const TZRInstallation &i) {
             return master(i)->Options()->PanelWorkingMode == halvec::EpanelWorkingMode_Type::pwmDAY;
         }},
        {"//panel[1]//GatewayPresence", "Enabled", "7",
         [&](const TZRInstallation &i) {
             return master(i)->GatewayPresent() == original->PanelByIdx(0)->GatewayPresent();
         }},
        {"(//panel[1]//*[@alwPres='false'])[1]", "present", "200",
         [&](const TZRInstallation &i) {
             for (int n = 0; n < 8; ++n)
                 for (const auto &[now, before] : {std::pair{master(i)->User(n), original->PanelByIdx(0)->User(n)},
                                                   std::pair{master(i)->Installer(n), original->PanelByIdx(0)->Installer(n)}})
                     if (now && before && now->presence() != before->presence())
                         return false;
             return true;
         }},
        {"(//panel[1]//*[@netAddr])[1]", "present", "4",
         [&](const TZRInstallation &i) {
             return master(i)->Repeaters(0)->Presence == original->PanelByIdx(0)->Repeaters(0)->Presence;
         }},
        {"(//panel[1]//*[@almEvts])[1]", "presence", "-1",
         [&](const TZRInstallation &i) {
             return master(i)->Communicator(0)->Presence == original->PanelByIdx(0)->Communicator(0)->Presence;
         }},
        // A client of no network role the installation knows is left out.
        {"//panels/panel[2]", "netType", "9", [](const TZRInstallation &i) { return i.PanelsCount() == 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=" + c.value);
        pugi::xml_document doc;
        Parse(doc, xml);
        const pugi::xml_node element = doc.select_node(c.xpath).node();
        ASSERT_TRUE(element) << c.xpath;
        ASSERT_TRUE(element.attribute(c.attribute)) << c.xpath;
        element.attribute(c.attribute).set_value(c.value);
        halvec::XmlTakeRefusedAttrNotes();
        std::unique_ptr<TZRInstallation> loaded = TZRStuffFactory::CreateInstallationFromXml(doc.first_child());
        const QStringList notes = halvec::XmlTakeRefusedAttrNotes();
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(c.keptItsValue(*loaded));
        ASSERT_EQ(notes.size(), 1) << notes.join('\n').toStdString();
        EXPECT_TRUE(notes[0].contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.attribute))))
            << notes[0].toStdString();
        EXPECT_FALSE(notes[0].contains(QString::fromLatin1(c.value))) << "a note never repeats the value";
        EXPECT_EQ(loaded->PanelByIdx(0)->Options()->TimedWarningDuration, 7) << "the rest of the file loads";
    }
}

} // namespace
} // namespace zrc::test
