/*
 * Drives the main window's installation workspace through its GUI. A scripted modal handler
 * answers File > New, and the tests then check the new installation, its frame, the panel tree
 * nodes and loop counts, the client tabs and the communicator nodes. The fixture builds a TfrmMain
 * over the core that CoreFixture prepares and shows it. New tells whether the dialog created an
 * installation by comparing the installation count before and after. Each WhenModal handler must
 * be registered before the action that opens the modal dialog, because the trigger does not return
 * until the dialog closes.
 */
#include "app/new_panel_dialog.h"
#include "app/installation_frame.h"
#include "app/main_window.h"
#include "pages/loop/loop_page.h"
#include "pages/loop/loop_views.h"

#include "app_test_support.h"

#include "family/application_core.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_pstn_communicator.h"

#include <QAction>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Picks the row's model, variant and firmware in the new-panel dialog, the client role when
// one is given, and presses OK.
void ChooseInDialog(QWidget *modal, const TZRPanelConfigurationElement &row, int role = -1)
{
    // An ASSERT in a void helper returns only from this function, so a modal of another type fails
    // the test without pressing OK.
    auto *form = qobject_cast<TfrmNewPanel *>(modal);
    ASSERT_NE(form, nullptr);
    form->cmbPanelChoice()->setCurrentText(PanelTypeToText(row.PanelType()));
    // The model combo is matched by its item data, which holds the variant as an int, not by its
    // text.
    form->cbModel()->setCurrentIndex(form->cbModel()->findData(static_cast<int>(row.PanelVariant())));
    form->cmbFwChoice()->setCurrentText(row.FirmwareVersion().AsVersionString());
    // The default of -1 leaves the dialog's own role choice; any other value selects the role
    // combo entry whose item data equals it.
    if (role >= 0)
        form->cmbNetType()->setCurrentIndex(form->cmbNetType()->findData(role));
    QTest::mouseClick(form->tbtnOk(), Qt::LeftButton);
}

// Scans every managed row and keeps the last one whose variant matches.
const TZRPanelConfigurationElement &Row(Epanel_Variant variant)
{
    const TZRPanelConfigurationElement *found = nullptr;
    for (const auto &row : ManagedConfigurations().Items())
        if (row->PanelVariant() == variant)
            found = row.get();
    EXPECT_NE(found, nullptr);
    return *found;
}

class InstallationWorkspace : public CoreFixture
{
protected:
    // The window is built after CoreFixture::SetUp because it takes the core. It is shown so that
    // the visibility checks in the tests hold.
    void SetUp() override
    {
        CoreFixture::SetUp();
        FWindow = std::make_unique<TfrmMain>(*FCore);
        FWindow->show();
    }
    void TearDown() override
    {
        // The window is destroyed before the core is torn down, since it was built over that core.
        FWindow.reset();
        CoreFixture::TearDown();
    }

    // File > New with the dialog answered for the row.
    TFrameInstallation *New(const TZRPanelConfigurationElement &row)
    {
        // The installation count is the only success signal. After Cancel or a refusal it is
        // unchanged and New returns nullptr; after success the new frame is the current tab.
        const size_t before = FCore->Installations().size();
        WhenModal([&row](QWidget *modal) { ChooseInDialog(modal, row); });
        FWindow->NewAction()->trigger();
        if (FCore->Installations().size() != before + 1)
            return nullptr;
        return FWindow->Frame(FWindow->Installations()->currentIndex());
    }

    std::unique_ptr<TfrmMain> FWindow;
};

} // namespace

TEST_F(InstallationWorkspace, NewOffersEveryManagedConfigurationAndCreatesIt)
{
    // OK at once takes the dialog's defaults: the lowest model, its lowest variant and that
    // variant's newest firmware.
    const TZRPanelConfigurationElement *expected = nullptr;
    // Keeps the row lowest by panel type, then by variant; for rows with the same variant, a newer
    // firmware replaces the one kept. For example, rows (ZR640, v1, 1.0) then (ZR640, v1, 1.2):
    // the second wins because compareTo returns more than 0.
    for (const auto &row : ManagedConfigurations().Items())
        if (!expected || row->PanelType() < expected->PanelType() ||
            (row->PanelType() == expected->PanelType() && row->PanelVariant() < expected->PanelVariant()) ||
            (row->PanelVariant() == expected->PanelVariant() &&
             row->FirmwareVersion().compareTo(expected->FirmwareVersion()) > 0))
            expected = row.get();
    ASSERT_NE(expected, nullptr);
    // The handler presses OK without touching any combo, so the dialog's defaults, including the
    // Master role, decide the panel.
    WhenModal([](QWidget *modal) {
        auto *form = qobject_cast<TfrmNewPanel *>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->cmbNetType()->currentText(), "Master");
        QTest::mouseClick(form->tbtnOk(), Qt::LeftButton);
    });
    FWindow->NewAction()->trigger();
    // A single OK creates exactly one installation, whose master must match the expected default
    // row.
    ASSERT_EQ(FCore->Installations().size(), 1u);
    const TZRPanel *master = FCore->Installations().front()->GetPanel(EpanelNet_Type::pntMASTER);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->PanelVariant(), expected->PanelVariant());
    EXPECT_EQ(master->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().compareTo(expected->FirmwareVersion()), 0);
    // Closing here leaves the installation list empty, so each loop pass below starts from
    // nothing.
    ASSERT_TRUE(FWindow->CloseInstallation(false));

    // Every row of the table, chosen in the dialog, becomes an installation of its model.
    for (const auto &row : ManagedConfigurations().Items()) {
        const QString fw = row->FirmwareVersion().AsVersionString();
        SCOPED_TRACE((PanelTypeToText(row->PanelType()) + " " + fw).toStdString());
        TFrameInstallation *frame = New(*row);
        ASSERT_NE(frame, nullptr);
        TZRInstallation *installation = FCore->CurrentInstallation();
        ASSERT_NE(installation, nullptr);
        // A freshly made installation has no file name until it is saved.
        EXPECT_EQ(installation->filename(), "");
        // The tab caption is the installation's name.
        EXPECT_EQ(FWindow->Installations()->tabText(FWindow->Installations()->currentIndex()), installation->name());
        // The installation and its frame point at each other in both directions.
        EXPECT_EQ(installation->GuiObject(), frame);
        EXPECT_EQ(frame->linkedInstallation(), installation);
        const TZRPanel *panel = installation->GetPanel(EpanelNet_Type::pntMASTER);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->PanelVariant(), row->PanelVariant());
        EXPECT_EQ(panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().compareTo(row->FirmwareVersion()), 0);
        EXPECT_EQ(frame->selPanel(), panel);
        // After New the master panel is selected and its details page is the one shown.
        EXPECT_EQ(frame->pageShown(), EswPage_Type::ptPANEL_DETAILS) << "the master's details open";
        EXPECT_FALSE(FWindow->Busy());
        EXPECT_TRUE(FWindow->Installations()->isVisible());
        ASSERT_TRUE(FWindow->CloseInstallation(false));
    }
    // Once the last installation is closed, the tab widget hides again.
    EXPECT_FALSE(FWindow->Installations()->isVisible());

    // Cancel makes nothing.
    WhenModal([](QWidget *modal) { QTest::mouseClick(qobject_cast<TfrmNewPanel *>(modal)->tbtnCancel(), Qt::LeftButton); });
    FWindow->NewAction()->trigger();
    // Cancel leaves the installation list empty.
    EXPECT_TRUE(FCore->Installations().empty());
}

TEST_F(InstallationWorkspace, TwoLoopPanelTreeShowsItsNodesAndCounts)
{
    TFrameInstallation *frame = New(Row(Epanel_Variant::pvZR687H));
    ASSERT_NE(frame, nullptr);
    TZRPanel *master = frame->selPanel();
    ASSERT_NE(master, nullptr);
    // The ZR687H row has two logical loops spread over six physical loop nodes.
    ASSERT_EQ(master->LOGICAL_LOOPS_NUM(), 2);
    const int n = master->TOTAL_PHISICAL_LOOPS_NUM();
    ASSERT_EQ(n, 6);
    // Three detectors on the first run of the second logic loop: its fourth loop node.
    TZRLogicLoop *second = master->LogicLoop(1);
    for (int a = 1; a <= 3; ++a) {
        std::unique_ptr<TZRLoopDevice> device = TZRStuffFactory::CreateLoopDevice(
            "Detector", second, a - 1, static_cast<uint16_t>(a), ELoopDevice_Type::dt533PH, master->PanelType(),
            master->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
        ASSERT_NE(device, nullptr);
        // AddDevice returns null when it refuses a device; all three must be accepted.
        ASSERT_NE(second->AddDevice(device, 0), nullptr);
    }
    // Loop node captions are refreshed only on this call, so the device counts appear after it.
    frame->AggiornaTestoLoopSuAlbero();
    QStringList expected{"ZR687-" + master->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().AsString('.')};
    for (int i = 1; i <= n; ++i)
        expected << QString("  Loop %1 (%2)").arg(i).arg(i == 4 ? 3 : 0);
    expected << "  Zones" << "  Panel outputs" << "  General options" << "  Communicators" << "    PSTN" << "    IP"
             << "    Events" << "  Clock" << "  Log" << "  Utilities" << "User Mode" << "  Graphic Maps";
    EXPECT_EQ(TreeLines(frame->tvPanel()), expected);
    // Absolute index 0 is the panel root and 1..n are the loop nodes, so n + 1 is the zones node,
    // page zero.
    EXPECT_EQ(frame->PageOfNode(n + 1), std::make_pair(EswPage_Type::ptZONE, uint8_t(0)));
    frame->SelectNode(frame->NodeByAbsoluteIndex(4));
    EXPECT_EQ(frame->pageShown(), EswPage_Type::ptLOOP);
    // The node opens the page of that physical loop: the first run of the second logic loop.
    auto *loopPage = qobject_cast<TFrameLoopPage *>(frame->frameShown());
    ASSERT_NE(loopPage, nullptr);
    EXPECT_EQ(loopPage->Title(), "LOOP 4");
    EXPECT_EQ(loopPage->lloop(), second);
    // Relative index 0 is the first physical run within the logical loop.
    EXPECT_EQ(loopPage->phiLoopRelIdx(), 0);
    // One list row for each of the three detectors added above.
    EXPECT_EQ(loopPage->listModel()->rowCount(), 3);
}

TEST_F(InstallationWorkspace, ClientsComeFromTheFactoryWithTabsSortedByRole)
{
    const TZRPanelConfigurationElement &zr687 = Row(Epanel_Variant::pvZR687H);
    TFrameInstallation *frame = New(zr687);
    ASSERT_NE(frame, nullptr);
    TZRInstallation *installation = FCore->CurrentInstallation();
    EXPECT_EQ(TabTexts(frame->tabPanel()), QStringList{"MS"});

    // Clients are added with role 5 first, then role 3. The tab order below comes out sorted by
    // role regardless of the order they were added.
    for (int role : {5, 3}) {
        WhenModal([&zr687, role](QWidget *modal) { ChooseInDialog(modal, zr687, role); });
        QTest::mouseClick(frame->tbtnAddSlave(), Qt::LeftButton);
    }
    EXPECT_EQ(TabTexts(frame->tabPanel()), (QStringList{"MS", "PC3", "PC5"}));
    // Tab index maps to the network role: tab 0 is the master, tab 1 is client 3, tab 2 is client
    // 5.
    EXPECT_EQ(frame->tabToPanelNetTypeMap(),
              (std::vector<EpanelNet_Type>{EpanelNet_Type::pntMASTER, EpanelNet_Type::pntSLAVE_3,
                                           EpanelNet_Type::pntSLAVE_5}));
    EXPECT_EQ(installation->PanelsCount(), 3);
    TZRPanel *client = installation->GetPanel(EpanelNet_Type::pntSLAVE_3);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->PanelType(), Epanel_Type::ptZR687);
    EXPECT_EQ(client->PanelVariant(), Epanel_Variant::pvZR687H);
    EXPECT_EQ(client->PanelNetType(), EpanelNet_Type::pntSLAVE_3);

    // The dialog offers only the models the master drives as clients.
    QStringList offered;
    WhenModal([&offered](QWidget *modal) {
        auto *form = qobject_cast<TfrmNewPanel *>(modal);
        ASSERT_NE(form, nullptr);
        for (int i = 0; i < form->cmbPanelChoice()->count(); ++i)
            offered << form->cmbPanelChoice()->itemText(i);
        QTest::mouseClick(form->tbtnCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(frame->tbtnAddSlave(), Qt::LeftButton);
    QStringList accepted;
    // The expected offer, in this fixed type order, keeps the types that the master accepts as
    // clients and that the managed table also supports.
    for (Epanel_Type type : {Epanel_Type::ptZR640, Epanel_Type::ptZR652, Epanel_Type::ptZR674, Epanel_Type::ptZR687})
        if (installation->availableSlavePanels().Contains(type) &&
            ManagedConfigurations().ManageablePanels().Contains(type))
            accepted << PanelTypeToText(type);
    EXPECT_EQ(offered, accepted);
    EXPECT_FALSE(offered.contains("ZR652"));
    EXPECT_FALSE(offered.isEmpty());

    // A model the master cannot drive is refused by the installation all the same: no tab, no
    // panel.
    const TZRPanelConfigurationElement &zr652 = Row(Epanel_Variant::pvZR652H);
    // Counts the prompts so far, so that the prompt from the refusal below can be told apart from
    // earlier ones.
    const size_t told = FPrompt.Dialogs().size();
    // A copy of the ZR652 row with client role 1. It goes straight to AddPanel and bypasses the
    // dialog's filtered list.
    TZRPanelConfigurationElement asClient(zr652);
    asClient.SetPanelNetworkRole(EpanelNet_Type::pntSLAVE_1);
    frame->AddPanel(asClient);
    EXPECT_EQ(TabTexts(frame->tabPanel()), (QStringList{"MS", "PC3", "PC5"}));
    EXPECT_EQ(installation->PanelsCount(), 3);
    ASSERT_GT(FPrompt.Dialogs().size(), told);
    EXPECT_TRUE(FPrompt.Dialogs().back().Text.startsWith("Impossible to perform the requested operation"));

    // Removing client 3 (the current tab after selecting it) goes back to the master.
    frame->tabPanel()->setCurrentIndex(1);
    ASSERT_EQ(frame->selPanel(), client);
    QTest::mouseClick(frame->tbtnRemoveSlave(), Qt::LeftButton);
    EXPECT_EQ(TabTexts(frame->tabPanel()), (QStringList{"MS", "PC5"}));
    EXPECT_EQ(installation->GetPanel(EpanelNet_Type::pntSLAVE_3), nullptr);
    EXPECT_EQ(installation->PanelsCount(), 2);
    EXPECT_EQ(frame->selPanel(), installation->GetPanel(EpanelNet_Type::pntMASTER));

    // What the frame added is what a save writes and a reopen shows.
    const QString file = FFiles.path() + "/clients.zri";
    auto *window = FWindow.get();
    ASSERT_TRUE(window->SaveToXml(FCore->CurrentInstallIdx(), file));
    ASSERT_TRUE(window->CloseInstallation(false));
    // The window opens the file through its dropped-file-name path.
    window->SetDroppedFileName(file);
    window->ActOpenInstallationFile();
    // The reopened installation is the only one, so its frame is at index 0.
    ASSERT_NE(window->Frame(0), nullptr);
    EXPECT_EQ(TabTexts(window->Frame(0)->tabPanel()), (QStringList{"MS", "PC5"}));
}

TEST_F(InstallationWorkspace, Zr652InstallationShowsNoTabs)
{
    TFrameInstallation *frame = New(Row(Epanel_Variant::pvZR652H));
    ASSERT_NE(frame, nullptr);
    // A ZR652 installation shows no tabs and keeps the main toolbar hidden.
    EXPECT_EQ(frame->tabPanel()->count(), 0);
    EXPECT_TRUE(frame->tbMain()->isHidden());
    ASSERT_NE(frame->selPanel(), nullptr);
    EXPECT_EQ(frame->selPanel()->PanelNetType(), EpanelNet_Type::pntMASTER);
    // A repaint of the main window recomputes the frame: still no tabs.
    FWindow->UpdateMenuEnabling();
    EXPECT_EQ(frame->tabPanel()->count(), 0);
    EXPECT_EQ(FWindow->SelectPanelFromCommandLine(1), true) << "-pnl 1 is the master, without a tab";
    // Panel 2 would be a client, and this installation has none.
    EXPECT_EQ(FWindow->SelectPanelFromCommandLine(2), false);
}

TEST_F(InstallationWorkspace, PstnNodeOnlyWithThePresentAndEnabledCommunicator)
{
    TFrameInstallation *frame = New(Row(Epanel_Variant::pvZR687H));
    ASSERT_NE(frame, nullptr);
    TZRPanel *master = frame->selPanel();
    ASSERT_NE(master, nullptr);
    ASSERT_NE(master->CommunicatorPSTN(), nullptr);
    const int n = master->TOTAL_PHISICAL_LOOPS_NUM();
    // Node offsets after the n loop nodes: +1 Zones, +2 Panel outputs, +3 General options, +4
    // Communicators, +5 PSTN, +6 IP, +7 Events.
    QTreeWidgetItem *zones = frame->NodeByAbsoluteIndex(n + 1);
    QTreeWidgetItem *pstn = frame->NodeByAbsoluteIndex(n + 5);
    ASSERT_EQ(pstn->text(0), "PSTN");
    frame->SelectNode(zones);
    // Expanding the tree makes the nested communicator nodes visible, so visualItemRect gives each
    // of them a real area to click.
    frame->tvPanel()->expandAll();
    // The three presence states that refuse the PSTN node. Each real click must leave both the
    // current item and the highlight on Zones.
    for (Epresence_Type presence : {Epresence_Type::prtNONE, Epresence_Type::prtNOT_PRESENT,
                                    Epresence_Type::prtPRESENT_NOT_ENABLED}) {
        master->CommunicatorPSTN()->Presence = presence;
        // A real mouse click on the node's centre sends the click through the tree widget's own
        // selection handling, as a user click would.
        QTest::mouseClick(frame->tvPanel()->viewport(), Qt::LeftButton, {},
                          frame->tvPanel()->visualItemRect(pstn).center());
        EXPECT_EQ(frame->tvPanel()->currentItem(), zones) << static_cast<int>(presence);
        EXPECT_EQ(frame->tvPanel()->selectedItems(), QList<QTreeWidgetItem *>{zones}) << "the highlight stays";
        EXPECT_EQ(frame->pageShown(), EswPage_Type::ptZONE);
    }
    // Without communicators the IP and Events nodes are refused alike.
    master->CommunicatorPSTN()->Presence = Epresence_Type::prtNOT_PRESENT;
    master->CommunicatorIP()->Presence = Epresence_Type::prtNOT_PRESENT;
    for (int k : {6, 7}) {
        QTreeWidgetItem *node = frame->NodeByAbsoluteIndex(n + k);
        SCOPED_TRACE(node->text(0).toStdString());
        QTest::mouseClick(frame->tvPanel()->viewport(), Qt::LeftButton, {},
                          frame->tvPanel()->visualItemRect(node).center());
        EXPECT_EQ(frame->tvPanel()->currentItem(), zones);
        EXPECT_EQ(frame->tvPanel()->selectedItems(), QList<QTreeWidgetItem *>{zones});
        EXPECT_EQ(frame->pageShown(), EswPage_Type::ptZONE);
    }
    // Only the present and enabled state lets the PSTN node open its page.
    master->CommunicatorPSTN()->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    QTest::mouseClick(frame->tvPanel()->viewport(), Qt::LeftButton, {},
                      frame->tvPanel()->visualItemRect(pstn).center());
    EXPECT_EQ(frame->tvPanel()->currentItem(), pstn);
    EXPECT_EQ(frame->pageShown(), EswPage_Type::ptPSTN);

    // While the core is busy no node changes.
    FWindow->SetBusy(true);
    // tvPanelChanging reports whether the tree may move to the given node. It answers false while
    // the window is busy and true once busy is cleared.
    EXPECT_FALSE(frame->tvPanelChanging(zones));
    FWindow->SetBusy(false);
    EXPECT_TRUE(frame->tvPanelChanging(zones));
}
