/*
 * Tests TFrameInstallation on its own, over TWorkspaceTestInstallation panels and without a main
 * window: the panel tree and its node-to-page mapping, which nodes may be selected, tabs for
 * client panels, the progress bar, and button hints. The fixture loads the English language files
 * from the source tree, installs the test panel maker and clears the workspace busy flag; TearDown
 * removes the panel maker and the language. Open sets a frame up in the same order as the main
 * window, so the tests see the tree, tabs and buttons a real window would show. Dialogs go to a
 * scripted prompt through a guard, so tests can read their texts and queue answers.
 */
#include "ui/app_text.h"
#include "ui/frame_page.h"
#include "app/new_panel_dialog.h"
#include "app/installation_frame.h"
#include "pages/loop/graphic_maps_page.h"

#include "app_test_support.h"
#include "workspace_test_support.h"

#include "platform/language_mngr.h"
#include "platform/link/communication_channel.h"
#include "platform/scripted_user_prompt.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

class InstallationFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language files come from the source tree through ZRC_SOURCE_DIR, so the expected
        // texts below are the English ones.
        FLang = std::make_unique<TlanguageMngr>(QString(ZRC_SOURCE_DIR) + "/resources/language", "ENGLISH",
                                                "ENGLISH", "ln1", "");
        SetAppLanguage(FLang.get());
        UseTestPanelMaker();
        // The busy flag is set and read through free functions, so it is reset here so that one
        // test's value does not carry into the next.
        SetWorkspaceBusy(false);
    }
    void TearDown() override
    {
        // Clears both hooks set in SetUp, in reverse order.
        SetPanelMaker(nullptr);
        SetAppLanguage(nullptr);
    }

    // The frame over the installation, set up as the main window sets it up.
    std::unique_ptr<TFrameInstallation> Open(TWorkspaceTestInstallation &installation)
    {
        auto frame = std::make_unique<TFrameInstallation>();
        // The installation and language are linked before the tabs are filled, because the tabs
        // and tree are built from the linked panels.
        frame->LinkInstall(&installation);
        frame->LinkLangMngr(FLang.get());
        frame->FillPanelTabs();
        frame->resize(1000, 600);
        frame->show();
        // tabPanelChange selects the panel of the current tab, which the language load, visibility
        // and button updates then use.
        frame->tabPanelChange();
        frame->CaricaLingua();
        frame->ComputeVisibility();
        frame->AggiornaPulsanti();
        return frame;
    }

    std::unique_ptr<TlanguageMngr> FLang;
    TScriptedUserPrompt FPrompt;
    // Members are constructed in order, so the guard routes prompts to FPrompt only after FPrompt
    // exists, and it is destroyed before FPrompt.
    TUserPromptGuard FGuard{&FPrompt};
};

} // namespace

TEST_F(InstallationFrameTest, TwoLoopPanelShowsTheTreeWithItsCounts)
{
    TWorkspaceTestInstallation installation;
    TWorkspaceTestPanel *master =
        installation.Add(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, EpanelNet_Type::pntMASTER, 2);
    // Loop 1 is filled with 30 devices, which appears as "(30)" in its tree text; loop 2 stays
    // empty.
    master->FillLoop(0, 30);
    auto frame = Open(installation);

    EXPECT_EQ(frame->pnlInstallationName()->text(), "Hotel Miramare");
    EXPECT_EQ(frame->pnlInstFilePath()->text(), "(Unsaved)");
    EXPECT_EQ(frame->pnlName()->text(), "Panel 0");
    EXPECT_EQ(TreeLines(frame->tvPanel()),
              (QStringList{"ZR687-1.3.4.0", "  Loop 1 (30)", "  Loop 2 (0)", "  Zones", "  Panel outputs",
                           "  General options", "  Communicators", "    PSTN", "    IP", "    Events", "  Clock",
                           "  Log", "  Utilities", "User Mode", "  Graphic Maps"}));
    // One image per node in tree order; the image is stored under Qt::UserRole + 2.
    const int images[] = {35, 1, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 34, 16, 18};
    int i = 0;
    for (QTreeWidgetItemIterator it(frame->tvPanel()); *it; ++it, ++i) {
        // The absolute index role equals each node's position in a depth-first walk, so
        // NodeByAbsoluteIndex(i) is the i-th line listed above.
        EXPECT_EQ((*it)->data(0, TFrameInstallation::kAbsoluteIndexRole).toInt(), i);
        EXPECT_EQ((*it)->data(0, Qt::UserRole + 2).toInt(), images[i]) << i;
    }
    EXPECT_TRUE(frame->NodeByAbsoluteIndex(0)->isExpanded());

    // Zones is absolute index 3 and opens the zones page.
    EXPECT_EQ(frame->PageOfNode(3), std::make_pair(EswPage_Type::ptZONE, uint8_t(0)));
    EXPECT_EQ(frame->PageOfNode(2), std::make_pair(EswPage_Type::ptLOOP, uint8_t(2)));
    // Index 15 lies just past the fifteen listed nodes and maps to ptDISABLE, while index 40 maps
    // to ptLOGO.
    EXPECT_EQ(frame->PageOfNode(2 + 13), std::make_pair(EswPage_Type::ptDISABLE, uint8_t(0)));
    EXPECT_EQ(frame->PageOfNode(40), std::make_pair(EswPage_Type::ptLOGO, uint8_t(0)));
    frame->SelectNode(frame->NodeByAbsoluteIndex(3));
    EXPECT_EQ(frame->pageShown(), EswPage_Type::ptZONE);
    ASSERT_NE(frame->frameShown(), nullptr);
    EXPECT_EQ(frame->frameShown()->Title(), "PANEL ZONES");
    EXPECT_EQ(frame->frameShown()->linkedPanel(), master);
    EXPECT_EQ(frame->frameShown()->linkedInstallation(), &installation);
    // The selected node carries state image 1.
    EXPECT_EQ(frame->NodeByAbsoluteIndex(3)->data(0, TFrameInstallation::kStateImageRole).toInt(), 1);

    master->FillLoop(1, 4);
    // Loop texts are not refreshed by themselves; the frame must be told after the device count
    // changes.
    frame->AggiornaTestoLoopSuAlbero();
    EXPECT_EQ(frame->NodeByAbsoluteIndex(2)->text(0), "Loop 2 (4)");
}

TEST_F(InstallationFrameTest, OpeningAPageShowsItAndMovesTheMarker)
{
    TWorkspaceTestInstallation installation;
    installation.Add(Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, EpanelNet_Type::pntMASTER);
    auto frame = Open(installation);
    // A single ZR674 panel has one loop node, so Graphic Maps is index 1 + 12 and Communicators is
    // 1 + 4.
    frame->SelectNode(frame->NodeByAbsoluteIndex(1 + 12));
    ASSERT_EQ(frame->pageShown(), EswPage_Type::ptGRAPHIC_MAPS);
    ASSERT_NE(frame->frameShown(), nullptr);
    EXPECT_NE(qobject_cast<TFrameGraphicMaps *>(frame->frameShown()), nullptr);
    EXPECT_TRUE(frame->frameShown()->isVisible());

    frame->SelectNode(frame->NodeByAbsoluteIndex(1 + 4));
    // Communicators has no page of its own: no frame is shown and the logo appears in its place.
    EXPECT_EQ(frame->pageShown(), EswPage_Type::ptNONE) << "Communicators shows the logo";
    EXPECT_EQ(frame->frameShown(), nullptr);
    EXPECT_TRUE(frame->imgLogo()->isVisible());
    // Selecting a node moves the marker: the old node's state image goes back to -1 and the new
    // one gets 1.
    EXPECT_EQ(frame->NodeByAbsoluteIndex(13)->data(0, TFrameInstallation::kStateImageRole).toInt(), -1);
    EXPECT_EQ(frame->NodeByAbsoluteIndex(5)->data(0, TFrameInstallation::kStateImageRole).toInt(), 1);
    EXPECT_FALSE(WorkspaceBusy()) << "the busy flag is cleared after the change";
}

TEST_F(InstallationFrameTest, PstnNodeNeedsThePresentAndEnabledCommunicator)
{
    TWorkspaceTestInstallation installation;
    TWorkspaceTestPanel *master =
        installation.Add(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, EpanelNet_Type::pntMASTER, 2);
    auto frame = Open(installation);
    // Node indexes after the loops shift with the loop count, so they are computed from the
    // panel's physical loop count.
    const int n = master->TOTAL_PHISICAL_LOOPS_NUM();
    QTreeWidgetItem *zones = frame->NodeByAbsoluteIndex(n + 1);
    QTreeWidgetItem *pstn = frame->NodeByAbsoluteIndex(n + 5);
    QTreeWidgetItem *ip = frame->NodeByAbsoluteIndex(n + 6);
    QTreeWidgetItem *events = frame->NodeByAbsoluteIndex(n + 7);
    frame->SelectNode(zones);

    struct SCase
    {
        Epresence_Type pstn;
        Epresence_Type ip;
        bool pstnAllowed;
        bool ipAllowed;
        bool eventsAllowed;
    };
    // The rows show that PSTN is allowed only when present and enabled, IP is allowed whenever it
    // is present, and Events is allowed when either communicator is present and enabled.
    const SCase cases[] = {
        {Epresence_Type::prtNOT_PRESENT, Epresence_Type::prtNOT_PRESENT, false, false, false},
        {Epresence_Type::prtPRESENT_NOT_ENABLED, Epresence_Type::prtPRESENT_NOT_ENABLED, false, true, false},
        {Epresence_Type::prtPRESENT_AND_ENABLED, Epresence_Type::prtNONE, true, false, true},
        {Epresence_Type::prtNONE, Epresence_Type::prtPRESENT_AND_ENABLED, false, true, true},
    };
    for (const SCase &c : cases) {
        master->CommunicatorPSTN()->Presence = c.pstn;
        master->CommunicatorIP()->Presence = c.ip;
        EXPECT_EQ(frame->tvPanelChanging(pstn), c.pstnAllowed);
        EXPECT_EQ(frame->tvPanelChanging(ip), c.ipAllowed);
        EXPECT_EQ(frame->tvPanelChanging(events), c.eventsAllowed);
    }

    // The IP node is allowed over a TCP console channel even without an IP communicator.
    master->CommunicatorIP()->Presence = Epresence_Type::prtNONE;
    master->ConsoleChannelInUse()->SetChannelType(cctTCP);
    // The console channel type alone changes the IP result when no IP communicator is present.
    EXPECT_TRUE(frame->tvPanelChanging(ip));
    master->ConsoleChannelInUse()->SetChannelType(cctSERIAL);
    EXPECT_FALSE(frame->tvPanelChanging(ip));

    // Clicking the PSTN node of a communicator present but not enabled keeps Zones selected.
    frame->tvPanel()->expandAll();
    master->CommunicatorPSTN()->Presence = Epresence_Type::prtPRESENT_NOT_ENABLED;
    QTest::mouseClick(frame->tvPanel()->viewport(), Qt::LeftButton, {},
                      frame->tvPanel()->visualItemRect(pstn).center());
    // The refused click leaves both the current item and the page unchanged.
    EXPECT_EQ(frame->tvPanel()->currentItem(), zones);
    EXPECT_EQ(frame->pageShown(), EswPage_Type::ptZONE);
    master->CommunicatorPSTN()->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    QTest::mouseClick(frame->tvPanel()->viewport(), Qt::LeftButton, {},
                      frame->tvPanel()->visualItemRect(pstn).center());
    EXPECT_EQ(frame->tvPanel()->currentItem(), pstn);
    EXPECT_EQ(frame->pageShown(), EswPage_Type::ptPSTN);

    SetWorkspaceBusy(true);
    // While the workspace is busy even Zones is refused, so every node change is blocked.
    EXPECT_FALSE(frame->tvPanelChanging(zones)) << "no change while busy";
    SetWorkspaceBusy(false);
}

TEST_F(InstallationFrameTest, UserModeTreeHasTheUserNodes)
{
    TWorkspaceTestInstallation installation;
    installation.Add(Epanel_Type::ptZR687, Epanel_Variant::pvZR687UL, EpanelNet_Type::pntMASTER, 2);
    auto frame = std::make_unique<TFrameInstallation>();
    // The working mode and file name are set before the installation is linked, because the tree
    // is built for the mode in force when the tabs are filled.
    frame->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    frame->SetFileName("/home/installer/sites/miramare.zri");
    frame->LinkInstall(&installation);
    frame->FillPanelTabs();
    frame->show();
    frame->CaricaLingua();
    frame->ComputeVisibility();
    EXPECT_EQ(TreeLines(frame->tvPanel()), (QStringList{"ZR687-1.3.4.0", "  Zones", "User Mode", "  Graphic Maps"}));
    EXPECT_EQ(frame->NodeByAbsoluteIndex(0)->data(0, Qt::UserRole + 2).toInt(), 83);
    // In user mode the "User Mode" node, index 2, is expanded.
    EXPECT_TRUE(frame->NodeByAbsoluteIndex(2)->isExpanded());
    EXPECT_EQ(frame->PageOfNode(1).first, EswPage_Type::ptZONE);
    EXPECT_EQ(frame->PageOfNode(3).first, EswPage_Type::ptGRAPHIC_MAPS);
    EXPECT_EQ(frame->PageOfNode(4).first, EswPage_Type::ptLOGO);
    // The path label shows the file's base name in parentheses, with the full path in its tooltip.
    EXPECT_EQ(frame->pnlInstFilePath()->text(), "(miramare.zri)");
    EXPECT_EQ(frame->pnlInstFilePath()->toolTip(), "/home/installer/sites/miramare.zri");
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->tbtnSnds()->isHidden());
    EXPECT_TRUE(frame->tbtnDownloadAll()->isHidden());
    // In user mode the sounds button is visible and a click on it turns the user-mode sounds off.
    QTest::mouseClick(frame->tbtnSnds(), Qt::LeftButton);
    EXPECT_TRUE(frame->UsermodeSoundsOFF());
}

TEST_F(InstallationFrameTest, Zr652InstallationShowsNoTabsAndNoClientToolBar)
{
    TWorkspaceTestInstallation installation;
    installation.Add(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, EpanelNet_Type::pntMASTER);
    auto frame = Open(installation);
    // A single ZR652 panel gets no tabs and the client toolbar stays hidden.
    EXPECT_EQ(frame->tabPanel()->count(), 0);
    EXPECT_TRUE(frame->tbMain()->isHidden());
    // Even with no tab, the master is selected, so the tree and pages still have a panel.
    EXPECT_NE(frame->selPanel(), nullptr) << "without a tab the master is shown";
    EXPECT_EQ(frame->NodeByAbsoluteIndex(0)->text(0), "ZR652-1.3.4.0");
}

TEST_F(InstallationFrameTest, ClientsAreAddedAndRemovedWithTabsSortedByRole)
{
    TWorkspaceTestInstallation installation;
    installation.Add(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, EpanelNet_Type::pntMASTER, 2);
    installation.Add(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, EpanelNet_Type::pntSLAVE_5, 2);
    auto frame = Open(installation);
    // Tabs are labelled by network role, master first.
    EXPECT_EQ(TabTexts(frame->tabPanel()), (QStringList{"MS", "PC5"}));
    EXPECT_TRUE(frame->tbtnAddSlave()->isEnabled());
    // Remove is disabled while the master is the selected panel.
    EXPECT_FALSE(frame->tbtnRemoveSlave()->isEnabled()) << "the master is selected";

    // Client 3 through the dialog: the roles taken are not offered.
    WhenModal([](QWidget *modal) {
        auto *form = qobject_cast<TfrmNewPanel *>(modal);
        ASSERT_NE(form, nullptr);
        form->cmbPanelChoice()->setCurrentText("ZR687");
        QStringList roles;
        for (int i = 0; i < form->cmbNetType()->count(); ++i)
            roles << form->cmbNetType()->itemText(i);
        // The master and client 5 already exist, so the roles offered skip client 5.
        EXPECT_EQ(roles, (QStringList{"Client 1", "Client 2", "Client 3", "Client 4", "Client 6", "Client 7"}));
        // Roles are matched by item data, here 3 for client 3, not by their position in the list.
        form->cmbNetType()->setCurrentIndex(form->cmbNetType()->findData(3));
        QTest::mouseClick(form->tbtnOk(), Qt::LeftButton);
    });
    QTest::mouseClick(frame->tbtnAddSlave(), Qt::LeftButton);
    // The new client is placed between the master and client 5, so tabs stay sorted by role rather
    // than by the order panels were added.
    EXPECT_EQ(TabTexts(frame->tabPanel()), (QStringList{"MS", "PC3", "PC5"}));
    // The last tab, client 5, is current rather than the tab just added.
    EXPECT_EQ(frame->tabPanel()->currentIndex(), 2) << "the last tab is selected";
    EXPECT_EQ(frame->tabToPanelNetTypeMap(),
              (std::vector<EpanelNet_Type>{EpanelNet_Type::pntMASTER, EpanelNet_Type::pntSLAVE_3,
                                           EpanelNet_Type::pntSLAVE_5}));
    ASSERT_NE(installation.GetRawPanel(EpanelNet_Type::pntSLAVE_3), nullptr);
    EXPECT_EQ(installation.GetRawPanel(EpanelNet_Type::pntSLAVE_3)->name(), "Slave panel name");
    // Adding a client opens the first node of the tree, the panel details.
    EXPECT_EQ(frame->pageShown(), EswPage_Type::ptPANEL_DETAILS) << "the first node is opened";
    EXPECT_TRUE(frame->tbtnRemoveSlave()->isEnabled());

    // Removing the current client selects the master before its panel is freed.
    frame->tbtnRemoveSlaveClick();
    EXPECT_EQ(TabTexts(frame->tabPanel()), (QStringList{"MS", "PC3"}));
    EXPECT_EQ(frame->tabPanel()->currentIndex(), 0);
    EXPECT_EQ(installation.GetRawPanel(EpanelNet_Type::pntSLAVE_5), nullptr);
    EXPECT_EQ(frame->selPanel(), installation.GetRawPanel(EpanelNet_Type::pntMASTER));
    EXPECT_EQ(frame->frameShown(), nullptr);
    EXPECT_FALSE(frame->tbtnRemoveSlave()->isEnabled());
    EXPECT_TRUE(frame->tbtnAddSlave()->isEnabled());

    frame->tabPanel()->setCurrentIndex(1);
    // Switching tabs updates both the selected panel and the panel name label.
    EXPECT_EQ(frame->selPanel(), installation.GetRawPanel(EpanelNet_Type::pntSLAVE_3));
    EXPECT_EQ(frame->pnlName()->text(), "Slave panel name");
}

TEST_F(InstallationFrameTest, AddClientStaysPossibleUntilTheInstallationIsFull)
{
    TWorkspaceTestInstallation installation;
    installation.Add(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, EpanelNet_Type::pntMASTER);
    // Casting 1 to 6 gives six more clients, so with the master the installation holds seven
    // panels.
    for (int role = 1; role <= 6; ++role)
        installation.Add(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, static_cast<EpanelNet_Type>(role));
    auto frame = Open(installation);
    EXPECT_TRUE(frame->tbtnAddSlave()->isEnabled()) << "seven panels of eight";

    TZRPanelConfigurationElement last(Epanel_Variant::pvZR687H, "1.3.4");
    last.SetPanelNetworkRole(EpanelNet_Type::pntSLAVE_7);
    // Adding the last free role makes eight panels, and the add button is disabled at once.
    frame->AddPanel(last);
    EXPECT_EQ(installation.PanelsCount(), 8);
    EXPECT_FALSE(frame->tbtnAddSlave()->isEnabled()) << "a full installation takes no client";
    // A fresh visibility pass does not enable the button again.
    frame->ComputeVisibility();
    EXPECT_FALSE(frame->tbtnAddSlave()->isEnabled());

    // With eight tabs the button tells the limit.
    frame->tbtnAddSlaveClick();
    ASSERT_FALSE(FPrompt.Dialogs().empty());
    EXPECT_EQ(FPrompt.Dialogs().back().Text, "Cannot add more than 7 Clients.");
}

TEST_F(InstallationFrameTest, RealTimeKeepsTheTab)
{
    TWorkspaceTestInstallation installation;
    installation.Add(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, EpanelNet_Type::pntMASTER);
    installation.Add(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, EpanelNet_Type::pntSLAVE_1);
    auto frame = Open(installation);
    frame->tbtnRealTime()->setChecked(true);
    // While real time is on, switching tabs is refused: the tab returns to 0 and the user is told
    // to switch to user mode.
    frame->tabPanel()->setCurrentIndex(1);
    EXPECT_EQ(frame->tabPanel()->currentIndex(), 0);
    ASSERT_FALSE(FPrompt.Dialogs().empty());
    EXPECT_EQ(FPrompt.Dialogs().back().Text, "Application running in real time mode, please switch to user mode.");
}

TEST_F(InstallationFrameTest, ProgressBarServices)
{
    TWorkspaceTestInstallation installation;
    installation.Add(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, EpanelNet_Type::pntMASTER);
    auto frame = Open(installation);
    EXPECT_FALSE(frame->gPnlProgress()->isVisible());
    // ResetPb sets the maximum and ShowPb makes the panel visible.
    frame->ResetPb(4);
    frame->ShowPb();
    EXPECT_TRUE(frame->gPnlProgress()->isVisible());
    frame->IncrementPb(1, "Verifying Connected Panel...", "");
    EXPECT_EQ(frame->pbInstallation()->value(), 1);
    EXPECT_EQ(frame->lblProgressInfo1()->text(), "Verifying Connected Panel...");
    frame->IncrementPb(1, "Reading From Panel", "Zones");
    EXPECT_EQ(frame->lblProgressInfo2()->text(), "Zones");
    // A step of 0 with empty texts leaves the value and both labels as they were, so a call can
    // change just some of them.
    frame->IncrementPb(0, "", "");
    EXPECT_EQ(frame->pbInstallation()->value(), 2) << "val 0 and empty texts change nothing";
    EXPECT_EQ(frame->lblProgressInfo1()->text(), "Reading From Panel");
    EXPECT_EQ(frame->lblProgressInfo2()->text(), "Zones");
    // A reset also zeroes the value and clears the labels.
    frame->ResetPb(10);
    EXPECT_EQ(frame->pbInstallation()->value(), 0);
    EXPECT_EQ(frame->pbInstallation()->maximum(), 10);
    EXPECT_TRUE(frame->lblProgressInfo1()->text().isEmpty());
    frame->HidePb();
    EXPECT_FALSE(frame->gPnlProgress()->isVisible());
}

// A title that wraps, with its stage on a line of its own, is shown whole in the narrow column
// under the tree: the label takes the height its lines need.
TEST_F(InstallationFrameTest, AWrappedProgressTitleIsShownWhole)
{
    TWorkspaceTestInstallation installation;
    installation.Add(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, EpanelNet_Type::pntMASTER);
    auto frame = Open(installation);
    frame->resize(1200, 700);
    frame->show();
    frame->ResetPb(4);
    frame->ShowPb();
    // The title holds its own line break, so with wrapping in the narrow column it needs at least
    // three lines.
    frame->IncrementPb(1, "Writing All Configuration To Panel: \nWriting Logic Loop 1", "Logic Loop 1 Device #3");
    QCoreApplication::processEvents();
    for (QLabel *label : {frame->lblProgressInfo1(), frame->lblProgressInfo2()}) {
        ASSERT_GT(label->width(), 0);
        // Each label is at least as tall as its text needs at its current width.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    }
    // Three line spacings: the wrapped first part plus the stage line that follows the break.
    EXPECT_GE(frame->lblProgressInfo1()->height(), 3 * frame->lblProgressInfo1()->fontMetrics().lineSpacing());
    EXPECT_GE(frame->lblProgressInfo2()->y(), frame->lblProgressInfo1()->y() + frame->lblProgressInfo1()->height())
        << "the stage's label stands below the title";
    frame->HidePb();
}

TEST_F(InstallationFrameTest, ProgressEventsDriveTheBar)
{
    TWorkspaceTestInstallation installation;
    installation.Add(Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, EpanelNet_Type::pntMASTER);
    auto frame = Open(installation);
    const TProgressEvent progress = frame->ProgressEvent();
    // A negative maximum on a call whose title is not yet shown is ignored: the progress panel
    // stays hidden.
    progress(0, -1, "ignored", "");
    EXPECT_FALSE(frame->gPnlProgress()->isVisible());
    // A first value of 0 with a positive maximum resets the bar to that maximum, shows it and sets
    // the title.
    progress(0, 4, "Upgrading Firmware MAIN", "block 0");
    EXPECT_TRUE(frame->gPnlProgress()->isVisible());
    EXPECT_EQ(frame->pbInstallation()->maximum(), 4);
    EXPECT_EQ(frame->pbInstallation()->value(), 0);
    EXPECT_EQ(frame->lblProgressInfo1()->text(), "Upgrading Firmware MAIN");
    // An empty title keeps the current one, while a non-empty second text replaces the stage
    // label.
    progress(1, 4, "", "block 1");
    EXPECT_EQ(frame->pbInstallation()->value(), 1);
    EXPECT_EQ(frame->lblProgressInfo1()->text(), "Upgrading Firmware MAIN");
    EXPECT_EQ(frame->lblProgressInfo2()->text(), "block 1");
    // A negative maximum once the bar is running leaves the value where it was.
    progress(2, -3, "", "");
    EXPECT_EQ(frame->pbInstallation()->value(), 1);
}

TEST_F(InstallationFrameTest, HintsAndNameRefresh)
{
    TWorkspaceTestInstallation installation;
    TWorkspaceTestPanel *master =
        installation.Add(Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, EpanelNet_Type::pntMASTER);
    auto frame = Open(installation);
    // Hints are set when the language is loaded in Open.
    EXPECT_TRUE(frame->tbtnAddSlave()->toolTip().contains("Add Panel to the installation"));
    EXPECT_TRUE(frame->tbtnRealTime()->toolTip().contains("Switches Real Time Mode On/Off"));
    master->setName("Reception");
    // The name label is not refreshed by itself; the frame must be told after the panel is
    // renamed.
    frame->AggiornaTestoNomePannello();
    EXPECT_EQ(frame->pnlName()->text(), "Reception");
}

