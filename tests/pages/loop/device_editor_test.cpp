/*
 * Drives the loop page's device editor as a user does and checks what reaches the loop model. The
 * fixture builds the main window, answers the new-panel dialog with the ZR687-H row and opens the
 * master panel's loop page, then adds devices by address, selects rows and picks combo items.
 * Edits mostly sit in the controls until the selection moves on, so tests select another row
 * before reading the model. Dialog replies are queued on FPrompt before the action that raises
 * them; a simulated panel on a pseudo-terminal serves the send-and-read round trip.
 */
#include "app/new_panel_dialog.h"
#include "ui/spin_edit.h"
#include "app/installation_frame.h"
#include "ui/installation_services.h"
#include "app/main_window.h"

#include "app/app_test_support.h"
#include "tests/pages/loop/loop_rows_support.h"
#include "tests/pages/page_journey_support.h"

#include "pages/loop/input_channel_editor.h"
#include "pages/loop/loop_device_editor.h"
#include "pages/loop/loop_page.h"
#include "pages/loop/loop_views.h"
#include "pages/editors/output_channel_editor.h"
#include "pages/editors/sounder_event_editor.h"

#include "family/application_core.h"
#include "family/devices/zr_detector_device.h"
#include "family/devices/zr_io_module_models.h"
#include "family/devices/zr_loop_device.h"
#include "family/devices/zr_out_mod_device.h"
#include "family/exchange/zr_message_manager.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"
#include "platform/link/polling_thread.h"
#include "platform/program_error.h"
#include "platform/link/serial_port_names.h"

#include "tests/family/exchange/board_rig.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/simulated_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QSet>
#include <QTableWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Clicks a check box on its box, as a user does (a click beside its caption misses it).
void Click(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Queued as the keypad reply before every send-all and read-all against the simulated panel.
const QString kInstallerCode = QStringLiteral("58314");

class DeviceEditorJourney : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // A large window gives the side panel and its tool bar the room the layout test at the end
        // measures against.
        FWindow = std::make_unique<TfrmMain>(*FCore);
        FWindow->resize(1400, 1000);
        FWindow->show();
        const TZRPanelConfigurationElement *row = nullptr;
        // Scans every configuration row; if several are ZR687-H variants the last one found is
        // used.
        for (const auto &item : ManagedConfigurations().Items())
            if (item->PanelVariant() == Epanel_Variant::pvZR687H)
                row = item.get();
        ASSERT_NE(row, nullptr);
        // The reply is set up before the New action, since triggering that action is what asks for
        // the panel model.
        AnswerNewPanelDialog(*row);
        FWindow->NewAction()->trigger();
        ASSERT_EQ(FCore->Installations().size(), 1u);
        // The frame of the installation tab that New made current.
        FFrame = FWindow->Frame(FWindow->Installations()->currentIndex());
        ASSERT_NE(FFrame, nullptr);
        FPanel = FCore->Installations().front()->GetPanel(EpanelNet_Type::pntMASTER);
        ASSERT_NE(FPanel, nullptr);
        OpenLoop();
    }
    void TearDown() override
    {
        // The window, built on *FCore, is destroyed before the base teardown runs.
        FWindow.reset();
        CoreFixture::TearDown();
    }

    void OpenLoop()
    {
        // Absolute node 1 shows the loop page; a node showing another page casts to null and fails
        // the assert. After a reopen the old page is gone, so FPage must be fetched again through
        // here.
        FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(1));
        FPage = qobject_cast<TFrameLoopPage *>(FFrame->frameShown());
        ASSERT_NE(FPage, nullptr);
    }

    TZRLogicLoop &Loop() { return *FPanel->LogicLoop(0); }

    // Addresses are 1-based and slots 0-based: Add(type, 20) puts the device where
    // Loop().Device(19) finds it. The sub-type is always none here.
    void Add(ELoopDevice_Type type, int address)
    {
        ASSERT_TRUE(FPage->AddNewDevice(address, type, ELoopDeviceSub_Type::dstNONE)) << int(type);
    }

    void SelectRows(std::initializer_list<int> addresses) { SelectLoopRows(*FPage, addresses); }

    TFrameLoopDevice *Editor() const { return FPage->DeviceEditor(); }
    QWidget *Options() const { return Editor()->tabs[TFrameLoopDevice::tabOptions]; }
    // Visibility is judged against the options tab itself, so a group reads as shown even while
    // another tab is current.
    bool Shown(QWidget *control) const { return control->isVisibleTo(Options()); }

    // Texts of the tabs not hidden, in tab order; tests join them with commas to compare whole
    // lists.
    QStringList VisibleTabs() const
    {
        QStringList texts;
        for (int t = 0; t < Editor()->pcDevProg->count(); ++t)
            if (Editor()->pcDevProg->isTabVisible(t))
                texts << Editor()->pcDevProg->tabText(t);
        return texts;
    }

    // Items are found by their data, not their position, so callers pass enum values or plain
    // numbers. setCurrentIndex alone does not emit activated, which Qt sends only for user picks,
    // so it is emitted by hand to run the editor's handlers.
    void Choose(QComboBox *combo, int object)
    {
        const int at = combo->findData(object);
        ASSERT_GE(at, 0) << combo->objectName().toStdString() << " " << object;
        combo->setCurrentIndex(at);
        emit combo->activated(at);
    }

    // The simulated ZR687-H over a pseudo-terminal, set as the panel's serial port.
    void ConnectSimulatedPanel()
    {
        // The simulated full panel of the ZR687H model answers on a pseudo-terminal; an empty path
        // means none could be opened.
        sim::InstallSimFullPanel(FSim, *sim::FindSimModel(QStringLiteral("ZR687H")));
        const QString path = FSim.OpenPseudoTerminal();
        ASSERT_FALSE(path.isEmpty());
        FPanel->InitPanelId(EBrand_Type::pbZIRVANDER, "0000");
        TCommunicationChannel &channel = *FPanel->ConsoleChannelInUse();
        channel.SetChannelType(cctSERIAL);
        // The serial channel is aimed at the pseudo-terminal through the port number derived from
        // its path.
        channel.InitCanaleSeriale.portNumber = PortNumberForDevice(path);
        // The message manager's timing reads the recording clock instead of the real one.
        FPanel->MessageMngr()->SetClock(&FClock);
    }

    // FWindow owns the user interface; the three raw pointers point into it or into the core and
    // are fetched again after a reopen.
    std::unique_ptr<TfrmMain> FWindow;
    TFrameInstallation *FFrame = nullptr;
    TZRPanel *FPanel = nullptr;
    TFrameLoopPage *FPage = nullptr;
    sim::SimulatedPanel FSim;
    RecordingClock FClock;
};

// One family's expected editor: the visible tab texts in order, and the group boxes, by object
// name, that must be shown or hidden on the options tab.
struct SFamilyView
{
    ELoopDevice_Type type;
    QStringList tabs;
    std::vector<const char *> shown;
    std::vector<const char *> hidden;
};

TEST_F(DeviceEditorJourney, EachFamilyShowsTheTabsAndGroupsOfItsModel)
{
    const SFamilyView views[] = {
        {ELoopDevice_Type::dt533PH,
         {"Options", "Remote LED"},
         {"gbStandard", "gbBase", "gbProcessing", "gbHeat", "gbSmoke"},
         {"gbCarbonMonoxide", "gbKaldo", "gbTSM", "gbDDM", "gbSounder", "gbBeaconMode", "gbOppoIf"}},
        {ELoopDevice_Type::dtCP558,
         {"Options"},
         {"gbStandard"},
         {"gbProcessing", "gbHeat", "gbSmoke", "gbCarbonMonoxide", "gbKaldo", "gbTSM", "gbDDM", "gbSounder",
          "gbOppoIf"}},
        {ELoopDevice_Type::dtVOTA5xx,
         {"Options", "Out1"},
         {"gbStandard", "gbSounder"},
         {"gbProcessing", "gbHeat", "gbSmoke", "gbTSM", "gbDDM", "gbBeaconMode", "gbOppoIf"}},
        {ELoopDevice_Type::dtHAT520,
         {"Options", "In1", "Out1"},
         {"gbStandard", "gbTSM"},
         {"gbProcessing", "gbHeat", "gbSmoke", "gbDDM", "gbSounder", "gbOppoIf"}},
        {ELoopDevice_Type::dtWOK520,
         {"Options", "In1", "In2", "In3", "Out1", "Out2", "Out3", "Out4"},
         {"gbStandard", "gbOppoIf"},
         {"gbProcessing", "gbHeat", "gbSmoke", "gbTSM", "gbDDM", "gbSounder"}},
        {ELoopDevice_Type::dtHAP520,
         {"Options", "In1", "In2"},
         {"gbStandard", "gbDDM"},
         {"gbProcessing", "gbTSM", "gbDDMInhibit", "gbSounder", "gbOppoIf"}},
    };
    // Families take addresses 1 to 6 in table order, so the HAT520 is at address 4, slot 3.
    int address = 1;
    for (const SFamilyView &view : views)
        Add(view.type, address++);
    // One refresh after all the adds fills the list from the loop before any row is selected.
    FPage->DataToForm();
    address = 1;
    for (const SFamilyView &view : views) {
        const std::string model = TZRLoopDevice::GetDeviceTypeString(view.type).toStdString();
        SelectRows({address});
        ASSERT_NE(Editor(), nullptr) << model;
        // The editor is the widget of the page's right scroll area.
        EXPECT_EQ(FPage->sbRightScrollArea()->widget(), Editor());
        EXPECT_EQ(VisibleTabs().join(','), view.tabs.join(',')) << model;
        for (const char *name : view.shown) {
            auto *group = Editor()->findChild<QGroupBox *>(QString::fromLatin1(name));
            ASSERT_NE(group, nullptr) << name;
            EXPECT_TRUE(Shown(group)) << model << " " << name;
        }
        for (const char *name : view.hidden) {
            auto *group = Editor()->findChild<QGroupBox *>(QString::fromLatin1(name));
            ASSERT_NE(group, nullptr) << name;
            EXPECT_FALSE(Shown(group)) << model << " " << name;
        }
        // The heading reads "Device #<address> - [<model>]".
        EXPECT_EQ(Editor()->pnlSelObjName()->text(),
                  "Device #" + QString::number(address) + " - [" + QString::fromStdString(model) + "]");
        ++address;
    }
    // The module's input tab holds the input editor of its first input.
    SelectRows({4});
    // Input editors are indexed from 0 and linked to the device's input channel of the same index.
    TFrameCanaleIngresso *input = Editor()->inputChannel[0];
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->linkedInpChannel(0), Loop().Device(3)->GetInputChannel(0));
}

TEST_F(DeviceEditorJourney, MultiSelectionKeepsWhatTheUserDidNotTouch)
{
    for (int a : {1, 2, 3})
        Add(ELoopDevice_Type::dt533PH, a);
    // Prealarm differs across the three and warning is off on all of them, so the editor must show
    // partial for one and unchecked for the other.
    const bool prealarm[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        auto *detector = dynamic_cast<TZRDetectorDevice *>(Loop().Device(i));
        ASSERT_NE(detector, nullptr);
        // Zone settings are turned off so the event choices are the device's own and editable.
        detector->Processing().UseZoneSettings = false;
        detector->Processing().EventDriven.Prealarm = prealarm[i];
        detector->Processing().EventDriven.Warning = false;
        detector->setName(QStringLiteral("Room %1").arg(i + 1));
        // Only the middle detector does not blink, another mixed value.
        detector->SetLedBlinking(i != 1);
    }
    FPage->DataToForm();
    SelectRows({1, 2, 3});
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->linkedDevicesCount(), 3);
    // The heading counts the devices selected.
    EXPECT_EQ(Editor()->pnlSelObjName()->text(), "Multiple Selection  [3]");
    // One address cannot apply to three devices: the combo shows no item and is disabled.
    EXPECT_EQ(Editor()->cmbAddress->currentIndex(), -1);
    EXPECT_FALSE(Editor()->cmbAddress->isEnabled());
    EXPECT_EQ(Editor()->eName->text(), "Multiple Sources");
    EXPECT_EQ(Editor()->chkPrealarm->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Editor()->chkBlinkingLed->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Editor()->chkWarning->checkState(), Qt::Unchecked);

    // The user ticks Warning and picks zone 2; the rest stays as each device has it.
    Click(Editor()->chkWarning);
    // From unchecked a click gives checked, not partial.
    ASSERT_EQ(Editor()->chkWarning->checkState(), Qt::Checked);
    Choose(Editor()->cmbZone, 2);
    SelectRows({1}); // leaves the selection: the editor writes back
    for (int i = 0; i < 3; ++i) {
        auto *detector = dynamic_cast<TZRDetectorDevice *>(Loop().Device(i));
        // Partial boxes and the placeholder name are not written back: each device keeps its
        // prealarm, blinking and name, while warning and zone, which the user set, reach all
        // three.
        EXPECT_EQ(detector->Processing().EventDriven.Prealarm, prealarm[i]) << i;
        EXPECT_TRUE(detector->Processing().EventDriven.Warning) << i;
        EXPECT_EQ(detector->name(), QStringLiteral("Room %1").arg(i + 1));
        EXPECT_EQ(detector->LedBlinking(), i != 1) << i;
        EXPECT_EQ(detector->DevZone(), 2) << i;
    }
    // Use Zone Settings clears and disables the two choices.
    ASSERT_EQ(Editor()->linkedDevicesCount(), 1);
    // Zone settings were off on this device, so this click turns them on.
    Click(Editor()->chkUseZoneSettings);
    EXPECT_EQ(Editor()->chkWarning->checkState(), Qt::Unchecked);
    EXPECT_FALSE(Editor()->chkWarning->isEnabled());
    EXPECT_FALSE(Editor()->chkPrealarm->isEnabled());
}

TEST_F(DeviceEditorJourney, AddressChangeMovesTheTriggerPointsWithTheDevice)
{
    // Address 2 is slot 1 and address 40 is slot 39.
    Add(ELoopDevice_Type::dt533PH, 2);
    Add(ELoopDevice_Type::dtNUR520, 40);
    TZRPanelOut *panelOut = nullptr;
    // Walks down from the last output and overwrites on each match, so the lowest-index
    // programmable panel output is kept; with outputs 1 and 3 programmable it ends on 1.
    for (int i = FPanel->OUTPUTS_NUM() - 1; i >= 0; --i)
        if (auto *out = dynamic_cast<TZRPanelOut *>(FPanel->GetRawOutput(i)); out && out->IsProgrammable())
            panelOut = out;
    ASSERT_NE(panelOut, nullptr);
    // Both the panel output and the module's second trigger name loop 1, address 2, so moving that
    // device must rewrite both.
    panelOut->triggerDevices[0] = {1, 2, 255};
    Loop().Device(39)->GetOutputChannel(0)->triggerDevices[1] = {1, 2, 0};
    Loop().Device(1)->setName(QStringLiteral("Lobby"));
    FPage->DataToForm();
    SelectRows({2});
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(Editor()->cmbAddress->itemText(0), "2");

    // Counting dialogs before the pick shows that the move raised exactly one.
    const size_t before = FPrompt.Dialogs().size();
    // The No reply must be queued before the pick that asks for it.
    FPrompt.QueueDialogAnswer(mrNo);
    Choose(Editor()->cmbAddress, 20);
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
    const TMessageDialogRequest &asked = FPrompt.Dialogs().back();
    EXPECT_EQ(asked.DlgType, mtWarning);
    EXPECT_EQ(asked.DefaultButton, mbYes);
    EXPECT_TRUE(asked.Text.contains("Panel output: " + panelOut->TerminalLabel())) << asked.Text.toStdString();
    EXPECT_TRUE(asked.Text.contains("Loop 1 at address 40 Output 1")) << asked.Text.toStdString();
    // Besides the combo, refusing leaves the device in slot 1 and the panel output's reference as
    // it was.
    EXPECT_EQ(Editor()->cmbAddress->currentIndex(), 0) << "No shows the current address again";
    EXPECT_NE(Loop().Device(1), nullptr);
    EXPECT_EQ(panelOut->triggerDevices[0], (SDeviceRef{1, 2, 255}));

    FPrompt.QueueDialogAnswer(mrYes);
    Choose(Editor()->cmbAddress, 20);
    EXPECT_EQ(Loop().Device(1), nullptr);
    ASSERT_NE(Loop().Device(19), nullptr);
    EXPECT_EQ(Loop().Device(19)->name(), "Lobby");
    EXPECT_EQ(Loop().Device(19)->addressOnLoop(), 20);
    // Only the address part of each reference changes; the loop and the third field keep their
    // values.
    EXPECT_EQ(panelOut->triggerDevices[0], (SDeviceRef{1, 20, 255})) << "the outputs follow the device";
    EXPECT_EQ(Loop().Device(39)->GetOutputChannel(0)->triggerDevices[1], (SDeviceRef{1, 20, 0}));
    // The selection follows the device to slot 19, and the list stays sorted by address.
    EXPECT_EQ(FPage->SelectedSlots(), std::vector<int>{19});
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->pnlSelObjName()->text(),
              "Device #20 - [" + TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533PH) + "]");
    std::vector<int> listed;
    for (const SLoopRow &row : FPage->listModel()->Rows())
        listed.push_back(row.address);
    EXPECT_EQ(listed, (std::vector<int>{20, 40}));
}

// Outputs that name the empty address a device moves to stay with that address (the device
// takes them) and are named in the warning beside the device's own; the old address is left
// named by nothing. Before a swap the warning names the outputs of both devices.
TEST_F(DeviceEditorJourney, AMoveWarnsOfTheOutputsOfBothAddressesAndMovesOnlyTheMovedDevicesPoints)
{
    Add(ELoopDevice_Type::dt533PH, 2);
    Add(ELoopDevice_Type::dtNUR520, 40);
    TZRPanelOut *panelOut = nullptr;
    for (int i = FPanel->OUTPUTS_NUM() - 1; i >= 0; --i)
        if (auto *out = dynamic_cast<TZRPanelOut *>(FPanel->GetRawOutput(i)); out && out->IsProgrammable())
            panelOut = out;
    ASSERT_NE(panelOut, nullptr);
    panelOut->triggerDevices[0] = {1, 2, 255};
    TZROutChannel *moduleOut = Loop().Device(39)->GetOutputChannel(0);
    // The module's output already names address 20, empty until the move; it keeps naming 20 and
    // so ends up on the moved detector.
    moduleOut->triggerDevices[0] = {1, 20, 255};
    Loop().Device(1)->setName(QStringLiteral("Lobby"));
    FPage->DataToForm();
    SelectRows({2});
    ASSERT_NE(Editor(), nullptr);

    const QString detector = TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533PH);
    const QString module = TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dtNUR520);
    FPrompt.QueueDialogAnswer(mrYes);
    Choose(Editor()->cmbAddress, 20);
    // Exact text: one section for the moving device with its name in brackets, one for the target
    // address, lines separated by CR LF, and a closing question.
    EXPECT_EQ(FPrompt.Dialogs().back().Text,
              detector + " at address 2 [Lobby] \r\nis set as trigger point for the following outputs:\r\n\r\n"
                         "1) Panel output: " + panelOut->TerminalLabel() +
                  "\r\n\r\nAddress 20\r\nis set as trigger point for the following outputs:\r\n\r\n1) " + module +
                  " Loop 1 at address 40 Output 1\r\n\r\nAre you sure you want to continue?");
    ASSERT_NE(Loop().Device(19), nullptr);
    EXPECT_EQ(panelOut->triggerDevices[0], (SDeviceRef{1, 20, 255})) << "the device's outputs follow it";
    EXPECT_EQ(moduleOut->triggerDevices[0], (SDeviceRef{1, 20, 255})) << "the address's outputs stay with it";
    // No output is left pointing at the old address.
    EXPECT_TRUE(FPanel->GetOutputsTriggeredByThePoint({1, 2, 255}).empty()) << "nothing follows the old address";

    // Two devices changing places: the warning names the outputs each of them triggers.
    Add(ELoopDevice_Type::dtCP558, 5);
    panelOut->triggerDevices[1] = {1, 5, 255};
    // MoveWarning takes slots: 19 is the detector at address 20 and 4 the CP558 at address 5, so
    // both sections appear, the moved device's first.
    const QString warning = FPage->MoveWarning(19, 4);
    EXPECT_EQ(warning.count(QStringLiteral("is set as trigger point for the following outputs")), 2) << warning.toStdString();
    EXPECT_TRUE(warning.startsWith(detector + " at address 20 [Lobby] ")) << warning.toStdString();
    EXPECT_TRUE(warning.contains(TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dtCP558) + " at address 5 ["))
        << warning.toStdString();
    // Slot 60 is address 61; with nothing to report the warning is an empty string.
    EXPECT_TRUE(FPage->MoveWarning(39, 60).isEmpty()) << "the module triggers nothing and nothing names 61";
}

TEST_F(DeviceEditorJourney, OppoRoleBaseTabAndSounderRowsFollowTheChoices)
{
    Add(ELoopDevice_Type::dtWOK520, 1);
    Add(ELoopDevice_Type::dtWOK520, 2);
    Add(ELoopDevice_Type::dt533PH, 3);
    // Two activation-capable units, a detector for the base tab and a sounder for the beacon rows.
    Add(ELoopDevice_Type::dtZR355AVR, 4);
    FPage->DataToForm();

    // The first unit takes the activation-unit role: it drives its other outputs and its
    // fourth input itself, so their tabs go.
    SelectRows({1});
    ASSERT_NE(Editor(), nullptr);
    ASSERT_TRUE(Shown(Editor()->chkActUnitKeySafe));
    EXPECT_EQ(Editor()->chkActUnitKeySafe->text(), "Activation Unit");
    // The role is written at once: the model shows it without the selection being left.
    Click(Editor()->chkActUnitKeySafe);
    EXPECT_TRUE(Loop().Device(0)->OppoIf());
    EXPECT_FALSE(VisibleTabs().contains("Out2"));
    EXPECT_TRUE(VisibleTabs().contains("Out1"));

    // The second asks before it takes the role over; No leaves both as they were.
    SelectRows({2});
    size_t before = FPrompt.Dialogs().size();
    // No is queued for the prompt that asks to take the role from the first unit.
    FPrompt.QueueDialogAnswer(mrNo);
    Click(Editor()->chkActUnitKeySafe);
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
    EXPECT_TRUE(FPrompt.Dialogs().back().Text.startsWith("Another loop device has already been set for this purpose\r\n"))
        << FPrompt.Dialogs().back().Text.toStdString();
    // Declining unticks the box again and changes neither unit.
    EXPECT_EQ(Editor()->chkActUnitKeySafe->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Loop().Device(0)->OppoIf());
    EXPECT_FALSE(Loop().Device(1)->OppoIf());
    FPrompt.QueueDialogAnswer(mrYes);
    Click(Editor()->chkActUnitKeySafe);
    // Yes moves the role, so only one unit holds it at a time.
    EXPECT_FALSE(Loop().Device(0)->OppoIf());
    EXPECT_TRUE(Loop().Device(1)->OppoIf());

    // A detector's base tab shows only for a relay or sounder base.
    SelectRows({3});
    EXPECT_FALSE(VisibleTabs().contains("Base"));
    // A sounder base is one of the two base kinds that bring the Base tab.
    Choose(Editor()->cmbBase, int(ELoopDeviceBase_Type::btSOUNDER));
    EXPECT_TRUE(VisibleTabs().contains("Base"));
    ASSERT_NE(Editor()->BaseChannel, nullptr);
    // The base editor is linked to the detector's base output.
    EXPECT_EQ(Editor()->BaseChannel->linkedOutChannel(0), Loop().Device(2)->BaseOutput());
    SelectRows({4});
    // The base type reaches the device only once the selection moves on to address 4.
    EXPECT_EQ(Loop().Device(2)->BaseType(), ELoopDeviceBase_Type::btSOUNDER);

    // A high-intensity beacon: three sound rows (ZR687 H), each with two beacon levels.
    ASSERT_NE(Editor(), nullptr);
    // Three rows come from the ZR687 H; index 1 is the prealarm row.
    ASSERT_EQ(Editor()->LinkedSounderBeaconEvents.size(), 3u);
    for (const auto &event : Editor()->LinkedSounderBeaconEvents)
        EXPECT_EQ(event->BeaconLevels, 2);
    EXPECT_EQ(Editor()->LinkedSounderBeaconEvents[1]->EventType, EGeneralEvent_Type::etPREALARM);

    // Set as the fire NAC output: on, without the panel's sound settings, and the enabling
    // and the settings box are then the panel output's business.
    ASSERT_TRUE(Shown(Editor()->chkSetAsNacFire));
    // Ticking the fire NAC role forces the sounder enabled and off the panel's sound settings, and
    // both boxes are then disabled.
    Click(Editor()->chkSetAsNacFire);
    TZRLoopDevice *sounder = Loop().Device(3);
    EXPECT_TRUE(sounder->SetAsNacFire());
    EXPECT_TRUE(sounder->enabled());
    EXPECT_FALSE(sounder->UsePanelSettings());
    EXPECT_FALSE(Editor()->chkEnabled->isEnabled());
    EXPECT_FALSE(Editor()->chkUsePanelSettings->isEnabled());
    // Unticking gives the enable box back to the user.
    Click(Editor()->chkSetAsNacFire);
    EXPECT_FALSE(sounder->SetAsNacFire());
    EXPECT_TRUE(Editor()->chkEnabled->isEnabled());
}

TEST_F(DeviceEditorJourney, InputEditorFollowsTheWiringAndProcessingRules)
{
    Add(ELoopDevice_Type::dtWOJ520, 1);
    Add(ELoopDevice_Type::dtHAT520, 2);
    auto *woj = Loop().Device(0);
    TZRInputChannel *channel = woj->GetInputChannel(0);
    ASSERT_NE(channel, nullptr);
    // The wiring is set in the model before the editor is filled, so the combo must show it.
    channel->SetConnection(EInputConnection_Type::icctCNC);
    FPage->DataToForm();
    SelectRows({1});
    ASSERT_NE(Editor(), nullptr);
    Editor()->pcDevProg->setCurrentIndex(TFrameLoopDevice::tabIn1);
    TFrameCanaleIngresso *input = Editor()->inputChannel[0];
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->cmbConnection->currentText(), "C NC");
    EXPECT_TRUE(input->gbGeneral->isVisibleTo(input));
    EXPECT_TRUE(input->gbProcessing->isVisibleTo(input));

    // Use Zone Settings clears the three choices; warning then enables restorable.
    input->chkUseZoneSettings->setChecked(false);
    // The box was set off without a user click, so this click turns it on and disables the
    // choices, and the next turns it off again.
    Click(input->chkUseZoneSettings);
    EXPECT_FALSE(input->chkWarning->isEnabled());
    Click(input->chkUseZoneSettings);
    ASSERT_TRUE(input->chkWarning->isEnabled());
    // Ticking warning disables prealarm.
    Click(input->chkWarning);
    EXPECT_FALSE(input->chkPrealarm->isEnabled());
    // Restorable warning is only checked where this input shows it.
    if (input->chkRestorableWarning->isVisibleTo(input)) {
        EXPECT_TRUE(input->chkRestorableWarning->isEnabled());
    }
    // Connection, warning and zone settings reach the channel when the selection moves to address
    // 2.
    Choose(input->cmbConnection, int(EInputConnection_Type::icctCNO));
    SelectRows({2});
    EXPECT_EQ(channel->Connection(), EInputConnection_Type::icctCNO);
    ASSERT_NE(channel->Processing(), nullptr);
    EXPECT_TRUE(channel->Processing()->EventDriven.Warning);
    EXPECT_FALSE(channel->Processing()->UseZoneSettings);

    // The door module: its use-zone-settings box is off limits in a door mode, and choosing
    // door monitoring sets the time to 15 s.
    auto *door = dynamic_cast<TZRIOHAT520 *>(Loop().Device(1));
    ASSERT_NE(door, nullptr);
    ASSERT_NE(Editor(), nullptr);
    // The function-mode combo writes to the module at once, without the selection being left.
    Choose(Editor()->cmbInputFunction, int(EInputFunctionMode_Type::ifmNORMAL));
    EXPECT_EQ(door->InputFunctionMode(), EInputFunctionMode_Type::ifmNORMAL);
    EXPECT_FALSE(Shown(Editor()->seDoorMonitoringTime));
    // Door monitoring shows the time box, preset to 15 s in both the box and the module, and turns
    // the input's zone settings off and locks them.
    Choose(Editor()->cmbInputFunction, int(EInputFunctionMode_Type::ifmDOOR_MONITORING));
    EXPECT_EQ(door->InputFunctionMode(), EInputFunctionMode_Type::ifmDOOR_MONITORING);
    EXPECT_TRUE(Shown(Editor()->seDoorMonitoringTime));
    EXPECT_EQ(Editor()->seDoorMonitoringTime->EditBox()->text(), "15");
    EXPECT_EQ(door->DoorSupervisionTime_s, 15);
    EXPECT_FALSE(door->GetInputChannel(0)->Processing()->UseZoneSettings);
    EXPECT_FALSE(Editor()->inputChannel[0]->chkUseZoneSettings->isEnabled());
}

TEST_F(DeviceEditorJourney, EditsSurviveSaveReopenAndARoundTripWithThePanel)
{
    Add(ELoopDevice_Type::dt533PH, 1);
    Add(ELoopDevice_Type::dtWOJ520, 2);
    Add(ELoopDevice_Type::dtVOTE5xx, 3);
    FPage->DataToForm();
    SelectRows({1});
    ASSERT_NE(Editor(), nullptr);
    Editor()->eName->selectAll();
    // Typed key by key so each keystroke passes through the editor's handlers.
    QTest::keyClicks(Editor()->eName, "Server room");
    // The list follows the label as it is typed.
    for (const SLoopRow &row : FPage->listModel()->Rows())
        if (row.address == 1) {
            // Column 4 of a list row holds the label.
            EXPECT_EQ(row.cells[4].trimmed(), "Server room");
        }
    // Typing keeps the selection on slot 0.
    EXPECT_EQ(FPage->SelectedSlots(), std::vector<int>{0});
    Click(Editor()->chkUseZoneSettings); // off (the default is on)
    ASSERT_EQ(Editor()->chkUseZoneSettings->checkState(), Qt::Unchecked);
    Click(Editor()->chkPrealarm);
    SelectRows({2});
    ASSERT_NE(Editor(), nullptr);
    Editor()->pcDevProg->setCurrentIndex(TFrameLoopDevice::tabIn1);
    TFrameCanaleIngresso *input = Editor()->inputChannel[0];
    ASSERT_NE(input, nullptr);
    input->eName->selectAll();
    QTest::keyClicks(input->eName, "Damper");
    // Its output: on with the panel's alarm.
    Editor()->pcDevProg->setCurrentIndex(TFrameLoopDevice::tabOut1);
    TFrameCanaleUscita *output = Editor()->outputChannel[0];
    ASSERT_NE(output, nullptr);
    // The box in the panel row and alarm column of the output's activation grid.
    QCheckBox *panelAlarm = output->Controls().chkActiveOn[TFrameCanaleUscita::mrPanel][TFrameCanaleUscita::mcAlarm];
    ASSERT_TRUE(panelAlarm->isVisibleTo(output));
    ASSERT_EQ(panelAlarm->checkState(), Qt::Unchecked);
    Click(panelAlarm);
    // The sounder: its own sounds, and another alarm tone.
    SelectRows({3});
    ASSERT_NE(Editor(), nullptr);
    ASSERT_TRUE(Shown(Editor()->chkUsePanelSettings));
    // Set off whatever the default is, so the sound rows become editable.
    if (Editor()->chkUsePanelSettings->checkState() == Qt::Checked)
        Click(Editor()->chkUsePanelSettings);
    // The sounder carries three event frames; the first, by object name, is the alarm.
    ASSERT_EQ(Editor()->SounderBeaconEventsFrames.size(), 3u);
    TFrameSounderEvent *alarm = Editor()->SounderBeaconEventsFrames[0];
    ASSERT_EQ(alarm->objectName(), "dynamicSndAlarm");
    ASSERT_TRUE(alarm->isEnabled());
    QComboBox *tone = alarm->Controls().cbbSounderTone;
    ASSERT_GT(tone->count(), 1);
    // The last tone's item data is what the device must store, compared with SndAlarm.Tone below.
    const int chosenTone = tone->itemData(tone->count() - 1).toInt();
    tone->setCurrentIndex(tone->count() - 1);
    // Leaving the sounder writes its sounds; by now every edited device has been left once.
    SelectRows({1});

    // Checks every edit from the model; run after editing, after saving and reopening, and after
    // sending and reading back.
    auto check = [this, chosenTone](const char *when) {
        auto *detector = dynamic_cast<TZRDetectorDevice *>(Loop().Device(0));
        ASSERT_NE(detector, nullptr) << when;
        EXPECT_EQ(detector->name().trimmed(), "Server room") << when;
        EXPECT_FALSE(detector->Processing().UseZoneSettings) << when;
        EXPECT_TRUE(detector->Processing().EventDriven.Prealarm) << when;
        ASSERT_NE(Loop().Device(1), nullptr) << when;
        EXPECT_EQ(Loop().Device(1)->GetInputChannel(0)->name().trimmed(), "Damper") << when;
        EXPECT_TRUE(Loop().Device(1)->GetOutputChannel(0)->OptionsPanel.Alarm) << when;
        auto *sounder = dynamic_cast<TZROutModDevice *>(Loop().Device(2));
        ASSERT_NE(sounder, nullptr) << when;
        EXPECT_FALSE(sounder->UsePanelSettings()) << when;
        EXPECT_EQ(int(sounder->SndAlarm.Tone), chosenTone) << when;
    };
    check("edited");

    const QString file = FFiles.path() + "/edited.zri";
    // The current installation is saved to a file in the test directory, closed, and opened again
    // as a dropped file.
    ASSERT_TRUE(FWindow->SaveToXml(FCore->CurrentInstallIdx(), file));
    ASSERT_TRUE(FWindow->CloseInstallation(false));
    FWindow->SetDroppedFileName(file);
    FWindow->ActOpenInstallationFile();
    // The old frame, panel and page went with the closed installation, so all three are fetched
    // again.
    FFrame = FWindow->Frame(0);
    ASSERT_NE(FFrame, nullptr);
    FPanel = FCore->Installations().front()->GetPanel(EpanelNet_Type::pntMASTER);
    ASSERT_NE(FPanel, nullptr);
    OpenLoop();
    check("reopened");

    // Send all, change the model here, read all: the panel gives back what was sent.
    ConnectSimulatedPanel();
    // Each whole send or read first asks for the installer code on a keypad.
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    size_t before = FPrompt.Dialogs().size();
    FPage->DownloadAll1()->trigger();
    // Transfers run in the background; any dialog raised meanwhile is a failure and its text is
    // reported.
    ASSERT_TRUE(WaitUntil([] { return !WorkspaceBusy(); }));
    for (size_t i = before; i < FPrompt.Dialogs().size(); ++i)
        ADD_FAILURE() << FPrompt.Dialogs()[i].Text.toStdString();
    auto *detector = dynamic_cast<TZRDetectorDevice *>(Loop().Device(0));
    // The model is changed locally so that only the read from the panel can bring the sent values
    // back.
    detector->Processing().EventDriven.Prealarm = false;
    detector->setName(QStringLiteral("Changed"));
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    before = FPrompt.Dialogs().size();
    FPage->UploadAll2()->trigger();
    ASSERT_TRUE(WaitUntil([] { return !WorkspaceBusy(); }));
    for (size_t i = before; i < FPrompt.Dialogs().size(); ++i)
        ADD_FAILURE() << FPrompt.Dialogs()[i].Text.toStdString();
    check("read back");

    // And the editor shows what was read.
    SelectRows({1});
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->eName->text(), "Server room");
    EXPECT_EQ(Editor()->chkPrealarm->checkState(), Qt::Checked);
}

} // namespace

namespace {

TEST_F(DeviceEditorJourney, DetectionAndModuleSettings)
{
    Add(ELoopDevice_Type::dt533PC, 1);
    Add(ELoopDevice_Type::dt533PH, 2);
    Add(ELoopDevice_Type::dtHAP520, 3);
    Add(ELoopDevice_Type::dtHAT520, 4);
    Add(ELoopDevice_Type::dtHAT520, 5);
    FPage->DataToForm();

    // Triple technology: the smoke algorithm chosen sets the rest of the period with it.
    struct STriple
    {
        EInputAlgorithm_Type algorithm;
        EInputSensitivity_Type coSensitivity;
    };
    for (const STriple &c : {STriple{EInputAlgorithm_Type::atUNIVERSAL, EInputSensitivity_Type::isKALDOVEN},
                             STriple{EInputAlgorithm_Type::atHIGH_IMMUNITY, EInputSensitivity_Type::isLOW}}) {
        SelectRows({1});
        ASSERT_NE(Editor(), nullptr);
        ASSERT_TRUE(Shown(Editor()->gbKaldo));
        EXPECT_FALSE(Shown(Editor()->gbSmoke));
        // Pictures, not characters: the three technologies, the sun and the moon with their hints.
        for (const char *name : {"ImgKaldo1", "ImgKaldo2", "ImgKaldo3", "imgDayModeKaldo", "imgNightModeKaldo"}) {
            auto *picture = Editor()->gbKaldo->findChild<QLabel *>(QString::fromLatin1(name));
            ASSERT_NE(picture, nullptr) << name;
            EXPECT_TRUE(picture->text().isEmpty()) << name;
            EXPECT_FALSE(picture->pixmap().isNull()) << name;
        }
        EXPECT_EQ(Editor()->gbKaldo->findChild<QLabel *>(QStringLiteral("imgDayModeKaldo"))->toolTip(), "Day Mode");
        EXPECT_EQ(Editor()->gbKaldo->findChild<QLabel *>(QStringLiteral("imgNightModeKaldo"))->toolTip(), "Night Mode");
        // Picking on this group sets both the smoke and the carbon monoxide channel; they are read
        // after address 2 is selected, which writes address 1.
        Choose(Editor()->cmbKaldoDayAlg, int(c.algorithm));
        SelectRows({2});
        auto *detector = dynamic_cast<TZRDetectorDevice *>(Loop().Device(0));
        ASSERT_NE(detector, nullptr);
        EXPECT_EQ(detector->SmokeChannel()->IcAlgorithmDay(), c.algorithm);
        EXPECT_EQ(detector->SmokeChannel()->SensitivityDay(), EInputSensitivity_Type::isKALDOVEN);
        EXPECT_EQ(detector->CoChannel()->IcAlgorithmDay(), EInputAlgorithm_Type::atDEFAULT);
        // The smoke sensitivity is Kaldoven in both cases, while the CO one follows the algorithm:
        // universal gives Kaldoven, high immunity gives low.
        EXPECT_EQ(detector->CoChannel()->SensitivityDay(), c.coSensitivity);
    }

    // Heat off by day: the smoke day choices lose "Disabled" and "Enhanced".
    ASSERT_NE(Editor(), nullptr);
    ASSERT_TRUE(Shown(Editor()->gbHeat));
    ASSERT_GE(Editor()->cmbHeatDayAlg->findData(int(EInputAlgorithm_Type::atDISABLED)), 0);
    // With heat off by day, smoke must stay on then and may not be enhanced; the night list is
    // untouched.
    Choose(Editor()->cmbHeatDayAlg, int(EInputAlgorithm_Type::atDISABLED));
    EXPECT_LT(Editor()->cmbSmkDayAlg->findData(int(EInputAlgorithm_Type::atDISABLED)), 0);
    EXPECT_LT(Editor()->cmbSmkDayAlg->findData(int(EInputAlgorithm_Type::atENHANCED)), 0);
    EXPECT_GE(Editor()->cmbSmkNightAlg->findData(int(EInputAlgorithm_Type::atDISABLED)), 0) << "the night is free";
    // Smoke off by night: no sensitivity to choose for the night, and heat may not go off then.
    Choose(Editor()->cmbSmkNightAlg, int(EInputAlgorithm_Type::atDISABLED));
    EXPECT_FALSE(Editor()->cmbSmkSensNight->isEnabled());
    EXPECT_TRUE(Editor()->cmbSmkSensDay->isEnabled());
    // At least one of heat and smoke stays on in each period.
    EXPECT_LT(Editor()->cmbHeatNightAlg->findData(int(EInputAlgorithm_Type::atDISABLED)), 0);

    // The DDM module: the thresholds follow the connected devices.
    SelectRows({3});
    ASSERT_NE(Editor(), nullptr);
    // A conventional connection brings alarm verification and a fixed table of four thresholds.
    Choose(Editor()->cmbConnectedDeviceType, int(EInputConnection_Type::icctCONVENTIONAL));
    auto *ddm = dynamic_cast<TZRIOHAP520 *>(Loop().Device(2));
    ASSERT_NE(ddm, nullptr);
    EXPECT_EQ(ddm->Configuration(), EInputConnection_Type::icctCONVENTIONAL);
    EXPECT_TRUE(Shown(Editor()->gbDDMAlarmVerification));
    EXPECT_FALSE(Shown(Editor()->cmbThresholdsSet));
    ASSERT_EQ(Editor()->gridThresholds->rowCount(), 4);
    EXPECT_EQ(Editor()->gridThresholds->item(0, 2)->text(), "Short Circuit");
    // Voltages are formatted in the current locale with two decimals.
    EXPECT_EQ(Editor()->gridThresholds->item(1, 4)->text(), QLocale().toString(17.46, 'f', 2) + " V");
    // The reset period goes with alarm verification.
    if (Editor()->chkAlarmVerification->checkState() == Qt::Checked)
        Click(Editor()->chkAlarmVerification);
    // Verification is first made off whatever its state, so the period starts disabled.
    EXPECT_FALSE(Editor()->cmbResetPeriod->isEnabled());
    Click(Editor()->chkAlarmVerification);
    ASSERT_TRUE(Editor()->cmbResetPeriod->isEnabled());
    // Item data is in seconds: 10 s is the second item, index 1.
    Choose(Editor()->cmbResetPeriod, 10);
    EXPECT_EQ(Editor()->cmbResetPeriod->currentIndex(), 1);
    // The period and verification reach the module when address 4 is selected, and reselecting
    // address 3 shows the stored value again.
    SelectRows({4});
    EXPECT_EQ(ddm->ResetPeriod_s, 10);
    EXPECT_TRUE(ddm->AlarmVerificationActive);
    SelectRows({3});
    EXPECT_EQ(Editor()->cmbResetPeriod->currentIndex(), 1);
    // A gas sink connection swaps the table: a threshold-set choice, five rows ending in short
    // circuit, currents in mA, and no alarm verification.
    Choose(Editor()->cmbConnectedDeviceType, int(EInputConnection_Type::icctGAS_SNK));
    EXPECT_EQ(ddm->Configuration(), EInputConnection_Type::icctGAS_SNK);
    EXPECT_TRUE(Shown(Editor()->cmbThresholdsSet));
    EXPECT_FALSE(Shown(Editor()->gbDDMAlarmVerification));
    ASSERT_EQ(Editor()->gridThresholds->rowCount(), 5);
    EXPECT_EQ(Editor()->gridThresholds->item(4, 2)->text(), "Short Circuit");
    EXPECT_TRUE(Editor()->gridThresholds->item(0, 4)->text().endsWith(" mA"));

    // Two door modules with different times: the time shows empty and saving keeps both.
    auto *door1 = dynamic_cast<TZRIOHAT520 *>(Loop().Device(3));
    auto *door2 = dynamic_cast<TZRIOHAT520 *>(Loop().Device(4));
    ASSERT_TRUE(door1 && door2);
    door1->DoorSupervisionTime_s = 30;
    door2->DoorSupervisionTime_s = 60;
    // With differing times the box shows empty rather than either value.
    SelectRows({4, 5});
    ASSERT_NE(Editor(), nullptr);
    ASSERT_TRUE(Shown(Editor()->seDoorMonitoringTime));
    EXPECT_TRUE(Editor()->seDoorMonitoringTime->EditBox()->text().isEmpty());
    QFocusEvent leave(QEvent::FocusOut);
    // Focus leaving an empty box writes nothing, so each module keeps its own time.
    QApplication::sendEvent(Editor()->seDoorMonitoringTime->EditBox(), &leave);
    EXPECT_TRUE(Editor()->seDoorMonitoringTime->EditBox()->text().isEmpty()) << "leaving it empty keeps it empty";
    SelectRows({4});
    EXPECT_EQ(door1->DoorSupervisionTime_s, 30);
    EXPECT_EQ(door2->DoorSupervisionTime_s, 60);

    // A typed time beyond the limits is brought within them when the box is left.
    for (const auto &[typed, kept] : {std::pair{"300", 250}, std::pair{"5", 15}}) {
        ASSERT_NE(Editor(), nullptr);
        QLineEdit *box = Editor()->seDoorMonitoringTime->EditBox();
        box->setText(QString::fromLatin1(typed));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
        EXPECT_EQ(box->text(), QString::number(kept));
        SelectRows({5});
        SelectRows({4});
        EXPECT_EQ(door1->DoorSupervisionTime_s, kept);
    }
}

} // namespace

namespace {

TEST_F(DeviceEditorJourney, GridAddressChangeSelectsTheNewCell)
{
    Add(ELoopDevice_Type::dt533PH, 3);
    FPage->DataToForm();
    // Switches the page to the grid view.
    FPage->tbtnListGrid()->click();
    ASSERT_TRUE(FPage->GridShown());
    // Grid cells fit row = (address − 1) / 10 and column = (address − 1) % 10: address 3 is (0, 2)
    // and address 20 is (1, 9).
    const QModelIndex cell = FPage->gridModel()->index(0, 2);
    QTest::mouseClick(FPage->sgGridView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      FPage->sgGridView()->visualRect(cell).center());
    ASSERT_NE(Editor(), nullptr);
    Choose(Editor()->cmbAddress, 20);
    ASSERT_NE(Loop().Device(19), nullptr);
    // After the move the current cell is the device's new one.
    EXPECT_EQ(FPage->sgGridView()->currentIndex(), FPage->gridModel()->index(1, 9));
    EXPECT_EQ(FPage->SelectedSlots(), std::vector<int>{19});
}

// No window here: the editor is built on its own.
class DeviceEditorZr640 : public CoreFixture
{
};

TEST_F(DeviceEditorZr640, DevicesOfAZr640GetAnInertEditor)
{
    // No ZR640 is offered as a new installation; its panel is built as a file would build it.
    TZRPanelConfigurationElement config(Epanel_Variant::pvZR648, QStringLiteral("1.0"));
    config.SetPanelNetworkRole(EpanelNet_Type::pntMASTER);
    std::unique_ptr<TZRPanel> panel = TZRStuffFactory::CreatePanel(nullptr, 0, config);
    ASSERT_NE(panel, nullptr);
    TZRLogicLoop *loop = panel->LogicLoop(0);
    std::unique_ptr<TZRLoopDevice> device =
        TZRStuffFactory::CreateLoopDevice(QStringLiteral("Stays"), loop, 0, 1, ELoopDevice_Type::dt533PH,
                                          panel->PanelType(), panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
    TZRLoopDevice *placed = loop->AddDevice(device, 0);
    ASSERT_NE(placed, nullptr);
    TFrameLoopDevice editor;
    // The editor is linked to the device as placed in the loop.
    editor.LinkLoopDevice(placed);
    // With no manager the editor stays inert: filling and reading the form run, but nothing is
    // written back.
    EXPECT_EQ(editor.TheManager(), nullptr);
    editor.ComputeVisibility();
    editor.DataToForm();
    editor.eName->setText(QStringLiteral("Typed"));
    editor.FormToData();
    EXPECT_EQ(placed->name(), "Stays");
    // Linking null is a program error and throws.
    EXPECT_THROW(editor.LinkLoopDevice(nullptr), EProgramError);
}

} // namespace

namespace {

TEST_F(DeviceEditorJourney, InputsWithDifferentWiringShowNoConnection)
{
    Add(ELoopDevice_Type::dtWOJ520, 1);
    Add(ELoopDevice_Type::dtWOJ520, 2);
    // Different wirings on the two inputs, and a name only on the second.
    Loop().Device(0)->GetInputChannel(0)->SetConnection(EInputConnection_Type::icctCNC);
    Loop().Device(1)->GetInputChannel(0)->SetConnection(EInputConnection_Type::icctCNO);
    Loop().Device(1)->GetInputChannel(0)->setName(QStringLiteral("Smoke damper"));
    FPage->DataToForm();
    SelectRows({1, 2});
    ASSERT_NE(Editor(), nullptr);
    TFrameCanaleIngresso *input = Editor()->inputChannel[0];
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->linkedInpChannelsCount(), 2);
    // With no common connection the combo shows none.
    EXPECT_EQ(input->cmbConnection->currentIndex(), -1);
    EXPECT_EQ(input->eName->text(), "Multiple Sources");
    // Leaving the selection writes no connection, so each input keeps its own.
    SelectRows({1});
    EXPECT_EQ(Loop().Device(0)->GetInputChannel(0)->Connection(), EInputConnection_Type::icctCNC);
    EXPECT_EQ(Loop().Device(1)->GetInputChannel(0)->Connection(), EInputConnection_Type::icctCNO);
    // The first input keeps its default name; the placeholder text is not written.
    EXPECT_EQ(Loop().Device(0)->GetInputChannel(0)->name(), "WOJ Input 1");
    EXPECT_EQ(Loop().Device(1)->GetInputChannel(0)->name(), "Smoke damper");

    // The drawings: none for no connection, one of its own for every other.
    EXPECT_TRUE(InputWiringPicture(EInputConnection_Type::icctNONE).toImage().allGray());
    QSet<size_t> seen;
    for (int c = 1; c <= int(EInputConnection_Type::icctGAS_SNK); ++c) {
        const QImage picture = InputWiringPicture(static_cast<EInputConnection_Type>(c)).toImage();
        EXPECT_EQ(picture.size(), QSize(200, 142));
        // Each drawing is hashed over its raw bytes; equal drawings would share a hash, so seven
        // entries need seven distinct drawings.
        seen.insert(qHash(QByteArray(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes())));
    }
    EXPECT_EQ(seen.size(), 7);
}

} // namespace

namespace {

// While the panel is polled the editor shows the devices but nothing in it can be changed,
// and what reaches its controls anyway is not written.
TEST_F(DeviceEditorJourney, RealTimeLeavesTheEditorReadOnly)
{
    Add(ELoopDevice_Type::dt533PH, 1);
    Loop().Device(0)->setName(QStringLiteral("Stays"));
    TPollingThread &poller = *FPanel->RtPollerThread();
    // Installs the real-time routine, then waits up to 20 s for the thread to idle before setting
    // a 400 ms period.
    FPanel->InstallRtPollRoutine();
    ASSERT_TRUE(WaitUntil([&]() { return poller.ThreadStatus() == tsIDLING; }, 20000));
    ASSERT_TRUE(poller.SetPollPeriod_ms(400));
    // The idle thread first waits out the period it was built with: a command not taken within
    // three of the new periods is withdrawn, and asked again.
    ASSERT_TRUE(WaitUntil([&]() { return poller.SetCommand(tcRUN); }, 20000));

    // Moving to another node and back shows the loop page again with polling running; it then
    // opens in the grid view.
    FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(2));
    OpenLoop();
    ASSERT_TRUE(FPage->GridShown());
    // Clicking cell (0, 0) selects address 1.
    QTest::mouseClick(FPage->sgGridView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      FPage->sgGridView()->visualRect(FPage->gridModel()->index(0, 0)).center());
    ASSERT_NE(Editor(), nullptr);
    EXPECT_FALSE(Editor()->gbGeneral->isEnabled());
    EXPECT_FALSE(Options()->isEnabled());
    // Text that reaches a control directly is not written: moving to cell (0, 1) leaves the name
    // as it was.
    Editor()->eName->setText(QStringLiteral("Typed"));
    QTest::mouseClick(FPage->sgGridView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      FPage->sgGridView()->visualRect(FPage->gridModel()->index(0, 1)).center());
    EXPECT_EQ(Loop().Device(0)->name(), "Stays");

    // Polling is paused again before teardown, retried the same way as the run command.
    ASSERT_TRUE(WaitUntil([&]() { return poller.SetCommand(tcPAUSE); }, 20000));
}

} // namespace

namespace {

TEST_F(DeviceEditorJourney, MixedKindsKeepWhatOnlySomeOfThemHave)
{
    Add(ELoopDevice_Type::dt533PH, 1);
    Add(ELoopDevice_Type::dtCP558, 2);
    auto *detector = dynamic_cast<TZRDetectorDevice *>(Loop().Device(0));
    ASSERT_NE(detector, nullptr);
    detector->Processing().UseZoneSettings = false;
    detector->Processing().EventDriven.Warning = true;
    detector->SetLedBlinking(true);
    Loop().Device(1)->SetLedBlinking(false);
    detector->setName(QStringLiteral("Lobby"));
    Loop().Device(1)->setName(QStringLiteral("Exit"));
    // Kept to show that the detector's base survives an edit of the mixed selection.
    const halvec::ELoopDeviceBase_Type detectorBase = detector->BaseType();
    FPage->DataToForm();
    SelectRows({1, 2});
    ASSERT_NE(Editor(), nullptr);
    // Settings only the detector has are hidden and, when the selection is left, not written.
    EXPECT_FALSE(Shown(Editor()->gbProcessing)) << "only the detector has processing";
    EXPECT_FALSE(Shown(Editor()->gbHeat));
    EXPECT_EQ(Editor()->chkBlinkingLed->checkState(), Qt::PartiallyChecked);
    // Zone is common to both kinds and reaches both devices.
    Choose(Editor()->cmbZone, 1);
    SelectRows({2});
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Loop().Device(i)->DevZone(), 1) << i;
    EXPECT_TRUE(detector->LedBlinking());
    EXPECT_FALSE(Loop().Device(1)->LedBlinking());
    EXPECT_TRUE(detector->Processing().EventDriven.Warning);
    EXPECT_FALSE(detector->Processing().UseZoneSettings);
    EXPECT_EQ(detector->BaseType(), detectorBase);
    EXPECT_EQ(detector->name(), "Lobby");
    EXPECT_EQ(Loop().Device(1)->name(), "Exit");
}

} // namespace

TEST_F(DeviceEditorJourney, TheSidePanelFitsItsToolBarAndTheWholeOutputEditor)
{
    // Every button of the page's tool bar is shown, none in an overflow menu.
    QToolBar *actions = FPage->tbActions();
    // Only actions the page shows are checked; each visible button must end within the tool bar's
    // contents.
    for (int a = 0; a < TFramePage::kActionCount; ++a) {
        QToolButton *button = FPage->ActionButton(TFramePage::TAction(a));
        if (FPage->ActionVisible(TFramePage::TAction(a))) {
            EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
            EXPECT_LE(button->geometry().right(), actions->contentsRect().right()) << button->objectName().toStdString();
        }
    }
    // The input/output module's output channel: its last column and its second zone are in
    // sight, nothing scrolls sideways.
    Add(ELoopDevice_Type::dtWOK520, 8);
    FPage->DataToForm();
    SelectRows({8});
    ASSERT_NE(Editor(), nullptr);
    Editor()->pcDevProg->setCurrentIndex(TFrameLoopDevice::tabOut1);
    // Lets the layout settle after the tab switch before anything is measured.
    QApplication::processEvents();
    QScrollArea *side = FPage->sbRightScrollArea();
    // A maximum of 0 means nothing scrolls sideways, in the side panel or in any scroll area
    // inside the editor.
    EXPECT_EQ(side->horizontalScrollBar()->maximum(), 0);
    for (QScrollArea *inner : Editor()->findChildren<QScrollArea *>())
        EXPECT_EQ(inner->horizontalScrollBar()->maximum(), 0) << inner->objectName().toStdString();
    QWidget *out = Editor()->tabs[TFrameLoopDevice::tabOut1];
    const QRect sight = side->viewport()->rect();
    for (QWidget *control : out->findChildren<QWidget *>()) {
        // Hidden and zero-width widgets take no room and are skipped.
        if (!control->isVisible() || control->width() == 0)
            continue;
        // Each control's rectangle in viewport coordinates must end within the visible width.
        const QRect at(control->mapTo(side->viewport(), QPoint(0, 0)), control->size());
        EXPECT_LE(at.right(), sight.right()) << control->objectName().toStdString() << " "
                                             << control->metaObject()->className();
    }
}
