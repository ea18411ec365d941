// The pages of a ZR640 panel. No ZR640 is offered as a new installation and the simulated panel
// has no ZR640 model, so each page is linked to a ZR640 built as the factory builds it: what a
// page shows or refuses for it needs no panel on the link.

#include "pages/panel/delays_thresholds_tab.h"
#include "pages/editors/event_frames.h"
#include "pages/panel/general_options_page.h"
#include "pages/panel/ip_page.h"
#include "pages/panel/pstn_page.h"
#include "pages/panel/voice_message_entry.h"

#include "app/app_test_support.h"

#include "family/application_core.h"
#include "family/stuff_factory.h"
#include "family/zr_comm_event.h"
#include "family/zr_configuration.h"
#include "family/zr_panel.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_pstn_communicator.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

class Zr640Pages : public CoreFixture
{
protected:
    // A ZR640 with that main-controller firmware.
    static std::unique_ptr<TZRPanel> MakeZr640(const char *firmware)
    {
        TZRPanelConfigurationElement config(Epanel_Variant::pvZR648, QString::fromLatin1(firmware));
        config.SetPanelNetworkRole(EpanelNet_Type::pntMASTER);
        std::unique_ptr<TZRPanel> panel = TZRStuffFactory::CreatePanel(nullptr, 0, config);
        EXPECT_NE(panel, nullptr);
        if (panel) {
            EXPECT_EQ(panel->PanelType(), Epanel_Type::ptZR640);
            EXPECT_EQ(panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().Major(),
                      TVersionNumber(QString::fromLatin1(firmware)).Major());
        }
        return panel;
    }

    // The page linked to the panel and loaded, as the installation frame opens it.
    template <typename Page>
    void Load(Page &page, TZRPanel &panel)
    {
        page.LinkLangMngr(&FCore->langMngr());
        page.LinkPanel(&panel);
        page.CaricaLingua();
        page.ComputeVisibility();
        page.DataToForm();
        page.resize(1000, 700);
        page.show();
    }
};

} // namespace

TEST_F(Zr640Pages, TheAddressBooksFollowTheFirmwareAndTheVoiceMessagesHaveNoSound)
{
    struct SCase
    {
        const char *firmware;
        bool pstnAddressBook; // from firmware 2
        bool ipAddressBook;   // from firmware 3
    };
    for (const SCase &c : {SCase{"1.0", false, false}, SCase{"2.0", true, false}, SCase{"3.0", true, true}}) {
        SCOPED_TRACE(c.firmware);
        std::unique_ptr<TZRPanel> panel = MakeZr640(c.firmware);
        ASSERT_NE(panel, nullptr);

        TFramePSTNPage pstn(nullptr);
        Load(pstn, *panel);
        EXPECT_EQ(!pstn.gbAddressBook()->isHidden(), c.pstnAddressBook);
        EXPECT_EQ(!pstn.pcTabPages()->tabBar()->isHidden(), c.pstnAddressBook) << "the tabs go with it";
        // The messages list has no sound column, and a message's editor no audio group.
        EXPECT_TRUE(pstn.lvMessages()->isColumnHidden(2));
        pstn.pcTabPages()->setCurrentIndex(TFramePSTNPage::tabMessages);
        QTreeWidget *messages = pstn.lvMessages();
        ASSERT_GT(messages->topLevelItemCount(), 7);
        messages->setCurrentItem(messages->topLevelItem(7));
        ASSERT_NE(pstn.TheFrameMexEntry(), nullptr);
        EXPECT_TRUE(pstn.TheFrameMexEntry()->gbAudio()->isHidden());

        TFrameIpPage ip(nullptr);
        Load(ip, *panel);
        EXPECT_EQ(!ip.gbAddressBook()->isHidden(), c.ipAddressBook);
        EXPECT_EQ(ip.pcTabPages()->isTabVisible(TFrameIpPage::tabAddressBook), c.ipAddressBook);
    }
}

TEST_F(Zr640Pages, TheDelayNamesAreReadOnlyAndTheEventFramesChangeNothing)
{
    std::unique_ptr<TZRPanel> panel = MakeZr640("1.0");
    ASSERT_NE(panel, nullptr);
    TFrameOpzioniGeneraliPage options;
    Load(options, *panel);
    options.pcTabPages()->setCurrentIndex(TFrameOpzioniGeneraliPage::tabDelaysThresholds);
    for (int i = 0; i < TDelaysThresholdsTab::kAlarmDelays; ++i)
        EXPECT_TRUE(options.DelaysTab()->ePanelDelayName(i)->isReadOnly()) << i;

    // The event frames of a ZR640's communicators have no manager: what the user ticks stays
    // on the screen and never reaches the events.
    TZR640Pstn *pstn = panel->CommunicatorPSTN();
    TZR640IP *ip = panel->CommunicatorIP();
    ASSERT_TRUE(pstn && ip);
    auto *pstnEvent = dynamic_cast<TZR640PSTN_Event *>(pstn->GetEvent(0));
    auto *ipEvent = dynamic_cast<TZR640IP_Event *>(ip->GetEvent(0));
    ASSERT_TRUE(pstnEvent && ipEvent);
    const bool pstnAlarm = pstnEvent->Trigger_Mask.General.Alarm;
    const bool ipAlarm = ipEvent->Trigger_Mask.General.Alarm;

    TFramePstnEvent pstnFrame;
    pstnFrame.linkPSTN(pstn);
    pstnFrame.LinkPstnEvent(pstnEvent);
    EXPECT_EQ(pstnFrame.TheManager(), nullptr);
    pstnFrame.ComputeVisibility();
    pstnFrame.DataToForm();
    pstnFrame.Triggers().chkAlarm->setChecked(!pstnAlarm);
    pstnFrame.FormToData();
    EXPECT_EQ(pstnEvent->Trigger_Mask.General.Alarm, pstnAlarm);

    TFrameIpEvent ipFrame;
    ipFrame.linkIP(ip);
    ipFrame.LinkIpEvent(ipEvent);
    EXPECT_EQ(ipFrame.TheManager(), nullptr);
    ipFrame.ComputeVisibility();
    ipFrame.DataToForm();
    ipFrame.Triggers().chkAlarm->setChecked(!ipAlarm);
    ipFrame.FormToData();
    EXPECT_EQ(ipEvent->Trigger_Mask.General.Alarm, ipAlarm);
}
