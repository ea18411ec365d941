/*
 * Walks the loop page of a new ZR687-H installation through the main window as a user would:
 * adding through the add dialog, copying, sorting, removing trigger points, editing, moving the
 * grid highlight with the keys, sending to and reading from a simulated panel over a
 * pseudo-terminal, and exporting CSV. Modal dialogs are answered by handlers registered with
 * WhenModal before the click that opens them. Message boxes take answers queued on FPrompt, and
 * DialogsSince slices FPrompt's log after a recorded count. Devices are reached through
 * Loop().Device(slot), where the slot is the address minus one.
 */
#include "app/new_panel_dialog.h"
#include "app/installation_frame.h"
#include "ui/installation_services.h"
#include "app/main_window.h"
#include "ui/csv_writer.h"

#include "app/app_test_support.h"
#include "tests/pages/loop/loop_rows_support.h"
#include "tests/pages/page_journey_support.h"

#include "pages/loop/add_device_dialog.h"
#include "pages/loop/loop_loading_frame.h"
#include "pages/loop/loop_page.h"
#include "pages/loop/loop_views.h"

#include "family/application_core.h"
#include "family/stuff_factory.h"
#include "family/devices/zr_loop_device.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"

#include "tests/family/exchange/board_rig.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/simulated_panel.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Scans every managed configuration and keeps the last one of the given variant; the EXPECT fails
// the test when none matches.
const TZRPanelConfigurationElement &Row(Epanel_Variant variant)
{
    const TZRPanelConfigurationElement *found = nullptr;
    for (const auto &row : ManagedConfigurations().Items())
        if (row->PanelVariant() == variant)
            found = row.get();
    EXPECT_NE(found, nullptr);
    return *found;
}

QString Model(ELoopDevice_Type type)
{
    return TZRLoopDevice::GetDeviceTypeString(type);
}

// Chooses the model in the list of its family, the subtype when one is given, the start
// address and the quantity, and presses OK.
void AddInDialog(QWidget *modal, ELoopDevice_Type type, int quantity, int start = 0, int subtypeItem = -1)
{
    // The model may sit in any of the four family lists, and the last list whose texts contain it
    // is used. When a subtype item is given, it first checks that the subtype list is shown and
    // that OK waits for it. A start of 0 leaves the dialog's own first address.
    auto *dialog = qobject_cast<TFrmAddDevice *>(modal);
    ASSERT_NE(dialog, nullptr);
    QComboBox *family = nullptr;
    for (QComboBox *combo : {dialog->cmbDetectorsChoice(), dialog->cmbCallPointsChoice(), dialog->cmbSoundersChoice(),
                             dialog->cmbIoChoice()})
        if (combo->findText(Model(type)) >= 0)
            family = combo;
    ASSERT_NE(family, nullptr) << Model(type).toStdString();
    family->setCurrentIndex(family->findText(Model(type)));
    if (subtypeItem >= 0) {
        EXPECT_TRUE(dialog->cmbSubtype()->isVisibleTo(dialog));
        EXPECT_FALSE(dialog->tbtnOk()->isEnabled()) << "a subtype must be chosen first";
        dialog->cmbSubtype()->setCurrentIndex(subtypeItem);
    }
    if (start > 0)
        dialog->cmbAddress()->setCurrentIndex(dialog->cmbAddress()->findText(QString::number(start)));
    dialog->seQuantity()->setValue(quantity);
    ASSERT_TRUE(dialog->tbtnOk()->isEnabled());
    QTest::mouseClick(dialog->tbtnOk(), Qt::LeftButton);
}

// Each test starts from a fresh main window holding one installation with a ZR687-H master panel,
// with the page of its first physical loop shown. FFrame, FPanel and FPage point into objects
// owned by the window and the core.
class LoopPageJourney : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        FWindow = std::make_unique<TfrmMain>(*FCore);
        FWindow->resize(1280, 900);
        FWindow->show();
        const TZRPanelConfigurationElement &row = Row(Epanel_Variant::pvZR687H);
        // The answer for the new-panel dialog is registered before NewAction fires, since that
        // action opens the dialog.
        AnswerNewPanelDialog(row);
        FWindow->NewAction()->trigger();
        ASSERT_EQ(FCore->Installations().size(), 1u);
        FFrame = FWindow->Frame(FWindow->Installations()->currentIndex());
        ASSERT_NE(FFrame, nullptr);
        FPanel = FCore->Installations().front()->GetPanel(EpanelNet_Type::pntMASTER);
        ASSERT_NE(FPanel, nullptr);
        OpenLoop(1);
    }
    void TearDown() override
    {
        // The window was built on *FCore, so it is destroyed before the base fixture tears the
        // core down.
        FWindow.reset();
        CoreFixture::TearDown();
    }

    // Clicks the tree node of the physical loop.
    void OpenLoop(int n)
    {
        // n counts tree nodes from the top; the tests use 1 for the first physical loop and 2 for
        // the second.
        FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(n));
        // The frame now shows the page of the selected node; a page of another type fails the
        // cast.
        FPage = qobject_cast<TFrameLoopPage *>(FFrame->frameShown());
        ASSERT_NE(FPage, nullptr);
        ASSERT_TRUE(FPage->isVisible());
    }

    TZRLogicLoop &Loop() { return *FPanel->LogicLoop(0); }

    void Add(ELoopDevice_Type type, int quantity, int start = 0, int subtypeItem = -1)
    {
        // The arguments are captured by value and the handler is registered before the Add button
        // opens the dialog.
        WhenModal([=](QWidget *modal) { AddInDialog(modal, type, quantity, start, subtypeItem); });
        QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn1Add), Qt::LeftButton);
    }

    void SelectRows(std::initializer_list<int> addresses) { SelectLoopRows(*FPage, addresses); }

    // Gives addresses in list row order, which follows the current sort.
    std::vector<int> ListAddresses() const
    {
        std::vector<int> addresses;
        for (const SLoopRow &row : FPage->listModel()->Rows())
            addresses.push_back(row.address);
        return addresses;
    }

    // The simulated ZR687-H over a pseudo-terminal, set as the panel's serial port.
    void ConnectSimulatedPanel()
    {
        sim::InstallSimFullPanel(FSim, *sim::FindSimModel(QStringLiteral("ZR687H")));
        const QString path = FSim.OpenPseudoTerminal();
        ASSERT_FALSE(path.isEmpty());
        // The panel's id and serial port are set to the terminal the simulator opened. The message
        // manager runs on FClock so tests can shorten its timeouts.
        FPanel->InitPanelId(EBrand_Type::pbZIRVANDER, "0000");
        TCommunicationChannel &channel = *FPanel->ConsoleChannelInUse();
        channel.SetChannelType(cctSERIAL);
        channel.InitCanaleSeriale.portNumber = PortNumberForDevice(path);
        FPanel->MessageMngr()->SetClock(&FClock);
    }

    std::vector<TMessageDialogRequest> DialogsSince(size_t before) const
    {
        const auto &all = FPrompt.Dialogs();
        // before must be a count taken earlier from the same log; the requests made since are
        // copied out.
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    std::unique_ptr<TfrmMain> FWindow;
    TFrameInstallation *FFrame = nullptr;
    TZRPanel *FPanel = nullptr;
    TFrameLoopPage *FPage = nullptr;
    sim::SimulatedPanel FSim;
    RecordingClock FClock;
};

} // namespace

TEST_F(LoopPageJourney, AddsDevicesOfSeveralKindsThroughTheDialog)
{
    EXPECT_EQ(FPage->Title(), "LOOP 1");
    ASSERT_TRUE(FPage->ActionButton(TFramePage::tbtn1Add)->isEnabled());

    // A start of 0 takes the first free addresses. So the three detectors land at 1 to 3, and the
    // module added last lands at 4, ahead of the call point at 10 and the sounders at 20 and 21
    // (subtype item 1).
    Add(ELoopDevice_Type::dt533PH, 3);
    Add(ELoopDevice_Type::dtCP558, 1, 10);
    Add(ELoopDevice_Type::dtVOTA5xx, 2, 20, 1);
    Add(ELoopDevice_Type::dtNUR520, 1);

    struct Expected
    {
        int address;
        ELoopDevice_Type type;
    };
    const Expected expected[] = {{1, ELoopDevice_Type::dt533PH},  {2, ELoopDevice_Type::dt533PH},
                                 {3, ELoopDevice_Type::dt533PH},  {4, ELoopDevice_Type::dtNUR520},
                                 {10, ELoopDevice_Type::dtCP558}, {20, ELoopDevice_Type::dtVOTA5xx},
                                 {21, ELoopDevice_Type::dtVOTA5xx}};
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.address);
        // Every device must be on run 0, the page's own physical loop.
        const TZRLoopDevice *device = Loop().Device(e.address - 1);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->DeviceType(), e.type);
        EXPECT_EQ(device->addressOnLoop(), e.address);
        EXPECT_EQ(Loop().PhisicalLoopOfDevice(device), 0) << "on the page's own physical loop";
    }
    // Address 20 is slot 19, the first sounder given a subtype.
    EXPECT_NE(Loop().Device(19)->Subtype(), ELoopDeviceSub_Type::dstNONE) << "the chosen subtype is kept";
    EXPECT_EQ(Loop().CountDevices(), 7);
    EXPECT_EQ(ListAddresses(), (std::vector<int>{1, 2, 3, 4, 10, 20, 21}));
    // In the list sorted by address, row 4 is the call point at 10.
    const SLoopRow &callPoint = FPage->listModel()->Rows()[4];
    EXPECT_EQ(callPoint.cells[2], Model(ELoopDevice_Type::dtCP558));
    EXPECT_EQ(callPoint.cells[3], "Call Point");
    EXPECT_EQ(callPoint.categoryIcon, 61);
    EXPECT_EQ(callPoint.cells[5], "Yes");
    EXPECT_TRUE(FFrame->tvPanel()->currentItem()->text(0).endsWith("(7)")) << "the tree counts the devices";
    // The loading tabs under the list follow the devices added.
    EXPECT_EQ(FPage->pcLoopLoading()->Result().PhiLoopLoadCalculation.ActivPointsNum,
              Loop().CalculateActivationPointsNumber(0));
    EXPECT_GT(FPage->pcLoopLoading()->Result().PhiLoopLoadCalculation.ActivPointsNum, 0);

    // The grid shows the same devices; a device of another run of the logic loop is marked
    // with its loop and cannot be selected.
    QTest::mouseClick(FPage->tbtnListGrid(), Qt::LeftButton);
    ASSERT_TRUE(FPage->GridShown());
    ASSERT_TRUE(FPage->sgGridView()->isVisible());
    // The grid has ten columns, so cell (row, column) holds slot row × 10 + column, and its 25
    // rows reach address 250.
    EXPECT_EQ(FPage->gridModel()->rowCount(), 25);
    EXPECT_EQ(FPage->gridModel()->CellOfAddress(10)->kind, SLoopCell::Device);
    EXPECT_EQ(FPage->gridModel()->CellOfAddress(11)->kind, SLoopCell::Empty);
    OpenLoop(2);
    // A detector at 30 on the second physical loop of the same logic loop; the first loop's grid
    // shows it as OtherLoop 2.
    Add(ELoopDevice_Type::dt533PH, 1, 30);
    OpenLoop(1);
    QTest::mouseClick(FPage->tbtnListGrid(), Qt::LeftButton);
    const SLoopCell *other = FPage->gridModel()->CellOfAddress(30);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->kind, SLoopCell::OtherLoop);
    EXPECT_EQ(other->otherLoop, 2);
    QTableView *grid = FPage->sgGridView();
    // Cell (2, 9) is slot 29, address 30, the other loop's device, and clicking it selects
    // nothing. Cell (0, 9) selects the call point in slot 9.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 9)).center());
    EXPECT_EQ(FPage->selCount(), 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 9)).center());
    EXPECT_EQ(FPage->SelectedSlots(), std::vector<int>{9});

    // In the grid the add dialog starts at the current cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(4, 4)).center());
    // Cell (4, 4) is slot 44, so the dialog's address starts at 45. After Cancel the count stays
    // 8, which includes the device on the second loop.
    WhenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TFrmAddDevice *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->cmbAddress()->currentText(), "45");
        QTest::mouseClick(dialog->tbtnCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn1Add), Qt::LeftButton);
    EXPECT_EQ(Loop().CountDevices(), 8) << "cancel adds nothing";
}

TEST_F(LoopPageJourney, CopiesAndPastesADevice)
{
    // Two detectors at 1 and 2; the second gets a label so the copy can be told apart.
    Add(ELoopDevice_Type::dt533PH, 2);
    Loop().Device(1)->setName(QStringLiteral("Stairs east"));
    FPage->DataToForm();
    EXPECT_FALSE(FPage->ActionButton(TFramePage::tbtn4Paste)->isEnabled()) << "nothing copied yet";

    SelectRows({2});
    ASSERT_TRUE(FPage->ActionButton(TFramePage::tbtn3Copy)->isEnabled());
    QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn3Copy), Qt::LeftButton);
    ASSERT_TRUE(FPage->ActionButton(TFramePage::tbtn4Paste)->isEnabled());
    QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn4Paste), Qt::LeftButton);

    // After 1 and 2 the first free address is 3, slot 2.
    const TZRLoopDevice *pasted = Loop().Device(2);
    ASSERT_NE(pasted, nullptr) << "the first free address takes the copy";
    EXPECT_EQ(pasted->DeviceType(), ELoopDevice_Type::dt533PH);
    EXPECT_EQ(pasted->name(), "Stairs east");
    EXPECT_EQ(pasted->addressOnLoop(), 3);
    EXPECT_EQ(ListAddresses(), (std::vector<int>{1, 2, 3}));

    // In the grid the copy goes to the free cell chosen.
    QTest::mouseClick(FPage->tbtnListGrid(), Qt::LeftButton);
    QTableView *grid = FPage->sgGridView();
    // Cell (6, 6) is slot 66, address 67, a free cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(6, 6)).center());
    QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn4Paste), Qt::LeftButton);
    ASSERT_NE(Loop().Device(66), nullptr);
    EXPECT_EQ(Loop().Device(66)->name(), "Stairs east");
    EXPECT_EQ(FPage->gridModel()->CellOfAddress(67)->kind, SLoopCell::Device);

    // A loop that does not take the copied model adds nothing and says so.
    SLoopDeviceSet_Type accepted = Loop().AvailableDeviceTypes();
    // Taking the model out of the loop's accepted set makes the next paste give one message and no
    // device.
    accepted.Exclude(ELoopDevice_Type::dt533PH);
    Loop().SetAvailableDeviceTypes(accepted);
    const int count = Loop().CountDevices();
    const size_t before = FPrompt.Dialogs().size();
    QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn4Paste), Qt::LeftButton);
    EXPECT_EQ(Loop().CountDevices(), count);
    ASSERT_EQ(DialogsSince(before).size(), 1u);
    EXPECT_EQ(DialogsSince(before)[0].Text,
              "Impossible to paste the copied " + Model(ELoopDevice_Type::dt533PH) + " device to the selected loop");
}

TEST_F(LoopPageJourney, SortsTheListOnTheClickedColumnAndKeepsTheSelection)
{
    Add(ELoopDevice_Type::dt533PH, 3);
    // Address 1 is Bravo, 2 Charlie and 3 Alpha, so each sort order differs from address order.
    const QString names[] = {"Bravo", "Charlie", "Alpha"};
    for (int a = 1; a <= 3; ++a)
        Loop().Device(a - 1)->setName(names[a - 1]);
    FPage->DataToForm();
    SelectRows({2});
    QHeaderView *header = FPage->lvDevices()->horizontalHeader();
    auto clickHeader = [header](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // Column 4 sorts by label: ascending gives Alpha, Bravo, Charlie (3, 1, 2) and a second click
    // reverses it. Column 1 returns to address order, and address 2, slot 1, stays the one
    // selected row.
    clickHeader(4);
    EXPECT_EQ(ListAddresses(), (std::vector<int>{3, 1, 2}));
    clickHeader(4);
    EXPECT_EQ(ListAddresses(), (std::vector<int>{2, 1, 3}));
    clickHeader(1);
    EXPECT_EQ(ListAddresses(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(FPage->SelectedSlots(), std::vector<int>{1});
    EXPECT_EQ(FPage->lvDevices()->selectionModel()->selectedRows().size(), 1);
}

TEST_F(LoopPageJourney, RemovingATriggerPointWarnsAndNoKeepsIt)
{
    Add(ELoopDevice_Type::dt533PH, 3);
    Add(ELoopDevice_Type::dtNUR520, 1, 40);
    TZRPanelOut *panelOut = nullptr;
    // Walking down from the last output leaves the lowest-numbered programmable panel output.
    for (int i = FPanel->OUTPUTS_NUM() - 1; i >= 0; --i)
        if (auto *out = dynamic_cast<TZRPanelOut *>(FPanel->GetRawOutput(i)); out && out->IsProgrammable())
            panelOut = out;
    ASSERT_NE(panelOut, nullptr);
    // Both the panel output and output 1 of the module at address 40 name loop 1 address 2, the
    // device labelled Lobby, as a trigger point.
    panelOut->triggerDevices[0] = {1, 2, 255};
    Loop().Device(39)->GetOutputChannel(0)->triggerDevices[1] = {1, 2, 0};
    Loop().Device(1)->setName(QStringLiteral("Lobby"));
    FPage->DataToForm();

    SelectRows({2, 3});
    ASSERT_EQ(FPage->selCount(), 2);
    const size_t before = FPrompt.Dialogs().size();
    // Selecting 2 and 3 asks once for the selection and again for the device that triggers
    // outputs. Yes then No removes 3 and keeps 2 with its references.
    FPrompt.QueueDialogAnswer(mrYes); // remove the selected devices
    FPrompt.QueueDialogAnswer(mrNo);  // but not the one that triggers outputs
    QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn2Remove), Qt::LeftButton);

    const std::vector<TMessageDialogRequest> asked = DialogsSince(before);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Text, "Remove selected devices from the configuration?");
    EXPECT_EQ(asked[0].DefaultButton, mbNo);
    EXPECT_EQ(asked[1].DlgType, mtWarning);
    EXPECT_EQ(asked[1].Caption, "Warning");
    EXPECT_EQ(asked[1].DefaultButton, mbYes);
    const QString model = Model(ELoopDevice_Type::dt533PH);
    const QString module = Model(ELoopDevice_Type::dtNUR520);
    // Each output naming the device is listed in turn. Panel outputs appear by terminal label;
    // module outputs appear by loop, address and output number.
    EXPECT_EQ(asked[1].Text, model + " at address 2 [Lobby] \r\nis set as trigger point for the following outputs:\r\n\r\n"
                                     "1) Panel output: " +
                                 panelOut->TerminalLabel() + "\r\n2) " + module +
                                 " Loop 1 at address 40 Output 1\r\n\r\nAre you sure you want to continue?");
    ASSERT_NE(Loop().Device(1), nullptr) << "No keeps the device";
    EXPECT_EQ(Loop().Device(2), nullptr) << "the other one goes";
    EXPECT_EQ(FPage->SelectedSlots(), std::vector<int>{1}) << "the kept device stays selected";
    EXPECT_EQ(ListAddresses(), (std::vector<int>{1, 2, 40}));
    EXPECT_EQ(panelOut->triggerDevices[0], (SDeviceRef{1, 2, 255}));

    // Yes removes it and the outputs no longer name its address, so a device added there
    // later triggers nothing.
    FPrompt.QueueDialogAnswer(mrYes);
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn2Remove), Qt::LeftButton);
    EXPECT_EQ(Loop().Device(1), nullptr);
    EXPECT_EQ(panelOut->triggerDevices[0], (SDeviceRef{0, 0, 255}));
    EXPECT_EQ(Loop().Device(39)->GetOutputChannel(0)->triggerDevices[1], (SDeviceRef{0, 0, 0}));
    Add(ELoopDevice_Type::dtCP558, 1, 2);
    EXPECT_TRUE(FPanel->GetOutputsTriggeredByThePoint({1, 2, 255}).empty());

    // No at the first question removes nothing.
    SelectRows({1});
    // One answer is queued; No at the first question ends the removal.
    FPrompt.QueueDialogAnswer(mrNo);
    QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn2Remove), Qt::LeftButton);
    EXPECT_NE(Loop().Device(0), nullptr);
}

// The zone chosen in the device editor reaches the model whichever way the editor goes: the
// view switched either way, a double click on the row already selected, a removal of the
// device answered No at the trigger-point warning, and the device moved to a free address from
// the editor itself (which reloads the form from the moved device).
TEST_F(LoopPageJourney, AnEditUnderWayInTheDeviceEditorIsKeptWhenTheEditorGoes)
{
    Add(ELoopDevice_Type::dt533PH, 3);
    TZRPanelOut *panelOut = nullptr;
    for (int i = FPanel->OUTPUTS_NUM() - 1; i >= 0; --i)
        if (auto *out = dynamic_cast<TZRPanelOut *>(FPanel->GetRawOutput(i)); out && out->IsProgrammable())
            panelOut = out;
    ASSERT_NE(panelOut, nullptr);
    panelOut->triggerDevices[0] = {1, 2, 255};
    FPage->DataToForm();
    QTableView *grid = FPage->sgGridView();
    auto selectInGrid = [&] {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    };
    auto chooseZone = [&](int zone) {
        ASSERT_NE(FPage->DeviceEditor(), nullptr);
        QComboBox *combo = FPage->DeviceEditor()->cmbZone;
        const int at = combo->findData(zone);
        ASSERT_GE(at, 0) << zone;
        combo->setCurrentIndex(at);
        // setCurrentIndex does not emit activated, so the signal of a user's choice is emitted by
        // hand.
        emit combo->activated(at);
        ASSERT_NE(Loop().Device(1)->DevZone(), zone) << "the editor keeps the choice until it stores it";
    };
    struct SPath
    {
        const char *name;
        std::function<void()> select;
        std::function<void()> leave;
        // Where the device is once the editor has gone (0-based).
        int slotAfter = 1;
    };
    // Each path selects address 2, slot 1, and leaves the editor another way. Only the move path
    // ends with the device at slot 9, address 10.
    const SPath paths[] = {
        {"list to grid", [&] { SelectRows({2}); }, [&] { QTest::mouseClick(FPage->tbtnListGrid(), Qt::LeftButton); }},
        {"grid to list", selectInGrid, [&] { QTest::mouseClick(FPage->tbtnListGrid(), Qt::LeftButton); }},
        {"double click on the selected row", [&] { SelectRows({2}); },
         [&] {
             QTableView *list = FPage->lvDevices();
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(FPage->listModel()->index(1, 4)).center());
         }},
        {"removal answered No", [&] { SelectRows({2}); },
         [&] {
             FPrompt.QueueDialogAnswer(mrYes); // remove the selected device
             FPrompt.QueueDialogAnswer(mrNo);  // but not when it triggers an output
             QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn2Remove), Qt::LeftButton);
         }},
        {"address changed to a free one", [&] { SelectRows({2}); },
         [&] {
             QComboBox *address = FPage->DeviceEditor()->cmbAddress;
             const int at = address->findData(10);
             ASSERT_GE(at, 0);
             // This Yes answers the question raised because the panel output names address 2.
             FPrompt.QueueDialogAnswer(mrYes); // its output follows it
             address->setCurrentIndex(at);
             emit address->activated(at);
         },
         9},
    };
    // The zone rises by one per path, so each check sees a value only that path could have stored.
    int zone = 2;
    for (const SPath &path : paths) {
        SCOPED_TRACE(path.name);
        path.select();
        // Every path begins with address 2, slot 1, selected.
        ASSERT_EQ(FPage->SelectedSlots(), std::vector<int>{1});
        chooseZone(zone);
        path.leave();
        // What leaving the page stores: an editor still shown gives its controls back.
        FPage->FormToData();
        ASSERT_NE(Loop().Device(path.slotAfter), nullptr);
        EXPECT_EQ(Loop().Device(path.slotAfter)->DevZone(), zone);
        // Some paths leave an editor on screen; it must then show the zone the model holds.
        if (FPage->DeviceEditor()) {
            const QComboBox *combo = FPage->DeviceEditor()->cmbZone;
            EXPECT_EQ(combo->currentData().toInt(), zone) << "the editor shows what the model holds";
        }
        ++zone;
    }
}

// A detector's remote indicator names the devices that light it as any other output does, and
// that name follows a device that moves or is emptied with one that goes: both warnings list it,
// also where the address a device moves onto is empty. No at the warning changes nothing.
// In the grid the keys move the highlight, and the page's selection goes with it: the editor,
// the tool bar, the pop-up menu and Remove act on the highlighted cell, never on the one clicked
// before. A free cell reached by the keys selects nothing and is where Add starts; it is framed
// as a device's cell is, so the user sees where the keys are.
TEST_F(LoopPageJourney, TheGridsHighlightMovedByTheKeysIsWhatThePageActsOn)
{
    Add(ELoopDevice_Type::dt533PH, 3);
    QTest::mouseClick(FPage->tbtnListGrid(), Qt::LeftButton);
    ASSERT_TRUE(FPage->GridShown());
    QTableView *grid = FPage->sgGridView();
    // Counts the cell's pixels painted in the highlight colour, active or inactive, since focus
    // may lie elsewhere.
    const auto highlighted = [grid](const QModelIndex &index) {
        const QPalette &palette = grid->palette();
        const QColor active = palette.color(QPalette::Active, QPalette::Highlight);
        const QColor inactive = palette.color(QPalette::Inactive, QPalette::Highlight);
        return PixelsOfCell(grid, index, [&](QColor c) { return c == active || c == inactive; });
    };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    ASSERT_EQ(FPage->SelectedSlots(), std::vector<int>{0});

    // Slot of the single device the editor is linked to, or -1 with no editor or several devices.
    auto editedSlot = [&]() -> int {
        const TFrameLoopDevice *editor = FPage->DeviceEditor();
        if (!editor || editor->linkedDevices().size() != 1)
            return -1;
        return editor->linkedDevices().front()->addressOnLoop() - 1;
    };
    struct SStep
    {
        Qt::Key key;
        int slot; // the highlighted cell's slot
        bool device;
    };
    // From slot 0, the keys go right to the detectors at 1 and 2, then right to free slot 3. Down
    // moves one row of ten to 13, then up returns to 3 and left reaches the detector at 2.
    const SStep steps[] = {
        {Qt::Key_Right, 1, true}, {Qt::Key_Right, 2, true}, {Qt::Key_Right, 3, false},
        {Qt::Key_Down, 13, false}, {Qt::Key_Up, 3, false}, {Qt::Key_Left, 2, true},
    };
    for (const SStep &step : steps) {
        SCOPED_TRACE(step.slot);
        QTest::keyClick(grid, step.key);
        const QModelIndex current = grid->currentIndex();
        ASSERT_EQ(current.row() * TFrameLoopPage::kGridColumns + current.column(), step.slot);
        EXPECT_EQ(FPage->SelectedSlots(), step.device ? std::vector<int>{step.slot} : std::vector<int>{});
        EXPECT_EQ(editedSlot(), step.device ? step.slot : -1);
        EXPECT_EQ(grid->selectionModel()->isSelected(current), step.device) << "the highlight is the selection";
        EXPECT_GT(highlighted(current), 0) << "the cell the keys are on is framed";
        EXPECT_EQ(highlighted(grid->model()->index(2, 5)), 0) << "a free cell elsewhere is not";
        EXPECT_EQ(FPage->ActionButton(TFramePage::tbtn2Remove)->isEnabled(), step.device);
        EXPECT_EQ(FPage->ActionButton(TFramePage::tbtn8Details)->isEnabled(), step.device);
        // The pop-up's details action follows the highlighted cell as the tool bar does.
        FPage->pumRtGridPopup();
        EXPECT_EQ(FPage->DeviceDetails1()->isEnabled(), step.device);
    }

    // Remove acts on the device the keys reached, not on the one clicked first.
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn2Remove), Qt::LeftButton);
    EXPECT_EQ(Loop().Device(2), nullptr);
    EXPECT_NE(Loop().Device(0), nullptr);
    EXPECT_NE(Loop().Device(1), nullptr);

    // The right button makes the cell under the mouse the highlighted one before its menu opens.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 1));
    EXPECT_EQ(FPage->SelectedSlots(), std::vector<int>{1});
    EXPECT_EQ(editedSlot(), 1);
}

TEST_F(LoopPageJourney, RemoteIndicatorsAreListedInTheRemovalAndMoveWarnings)
{
    Add(ELoopDevice_Type::dt533PH, 3);
    // The indicator is the remote LED of the detector at address 3; each case sets the address its
    // trigger point 1 names before acting.
    TZRRemoteLedOut *led = Loop().Device(2)->RemoteLedOutput();
    ASSERT_NE(led, nullptr);
    ASSERT_TRUE(led->IsProgrammable());
    const QString detector = Model(ELoopDevice_Type::dt533PH);
    const QString device2 = detector + " at address 2 [" + Loop().Device(1)->name() + "] ";
    const QString listed = ":\r\n\r\n1) " + detector + " Loop 1 at address 3 Remote LED\r\n\r\n"
                           "Are you sure you want to continue?";
    const QString named = "\r\nis set as trigger point for the following outputs";
    auto remove = [&] {
        SelectRows({2});
        FPrompt.QueueDialogAnswer(mrYes); // remove the selected device
        FPrompt.QueueDialogAnswer(mrNo);  // not at the warning
        QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn2Remove), Qt::LeftButton);
    };
    // For a move a single No is queued, for the warning; remove queues a Yes for the selection
    // first.
    auto moveTo5 = [&] {
        SelectRows({2});
        ASSERT_NE(FPage->DeviceEditor(), nullptr);
        QComboBox *address = FPage->DeviceEditor()->cmbAddress;
        const int at = address->findData(5);
        ASSERT_GE(at, 0);
        FPrompt.QueueDialogAnswer(mrNo); // not at the warning
        address->setCurrentIndex(at);
        emit address->activated(at);
    };
    struct SCase
    {
        const char *name;
        uint16_t namedAddress;
        std::function<void()> act;
        QString warning;
    };
    // The third case names the empty address 5 the device would move onto, and the warning then
    // begins Address 5 instead of a device description.
    const SCase cases[] = {
        {"the device removed", 2, remove, device2 + named + listed},
        {"the device moved", 2, moveTo5, device2 + named + listed},
        {"the empty address moved onto", 5, moveTo5, "Address 5" + named + listed},
    };
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again each pass so no case relies on what the one before left.
        led->triggerDevices[1] = {1, c.namedAddress, 255};
        const size_t before = FPrompt.Dialogs().size();
        c.act();
        const std::vector<TMessageDialogRequest> asked = DialogsSince(before);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().DlgType, mtWarning);
        EXPECT_EQ(asked.back().Text, c.warning);
        EXPECT_NE(Loop().Device(1), nullptr) << "No keeps the device where it was";
        EXPECT_EQ(Loop().Device(4), nullptr);
        EXPECT_EQ(led->triggerDevices[1], (SDeviceRef{1, c.namedAddress, 255})) << "and the indicator's trigger point";
    }
}

TEST_F(LoopPageJourney, SendsAndReadsTheSelectedDevicesWithTheSimulatedPanel)
{
    // The simulator, its port and the clock are in place before any send or read.
    ConnectSimulatedPanel();
    Add(ELoopDevice_Type::dt533PH, 2);
    Add(ELoopDevice_Type::dtCP558, 1, 7);
    Loop().Device(6)->setName(QStringLiteral("Exit door"));
    FPage->DataToForm();

    // Nothing selected: the send button says how to send.
    size_t before = FPrompt.Dialogs().size();
    QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn6Download), Qt::LeftButton);
    ASSERT_EQ(DialogsSince(before).size(), 1u);
    EXPECT_EQ(DialogsSince(before)[0].Text,
              "Select Item(s) to send to the panel or select Send All from the dropdown menu");
    EXPECT_TRUE(FSim.Requests().empty());

    // Addresses 1 and 7 are sent and address 2 is left out; the keypad answer supplies the
    // installer's code.
    SelectRows({1, 7});
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    before = FPrompt.Dialogs().size();
    FPage->DownloadSelection1()->trigger();
    // Any message here means the send failed, so its text is printed with the failure.
    EXPECT_TRUE(DialogsSince(before).empty()) << (DialogsSince(before).empty() ? "" : DialogsSince(before)[0].Text.toStdString());
    EXPECT_FALSE(WorkspaceBusy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());

    // The panel now holds the two devices sent and not the third: reading every address back
    // replaces the model's loop with what the panel holds.
    Loop().Device(0)->setName(QStringLiteral("Changed here"));
    // Reading all back undoes the local rename, leaves address 2 empty and lists 1 and 7.
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn5Upload), Qt::LeftButton);
    EXPECT_TRUE(DialogsSince(before).empty()) << (DialogsSince(before).empty() ? "" : DialogsSince(before)[0].Text.toStdString());
    ASSERT_NE(Loop().Device(0), nullptr);
    EXPECT_NE(Loop().Device(0)->name(), "Changed here");
    EXPECT_EQ(Loop().Device(1), nullptr) << "never sent";
    ASSERT_NE(Loop().Device(6), nullptr);
    EXPECT_EQ(Loop().Device(6)->DeviceType(), ELoopDevice_Type::dtCP558);
    // The panel keeps labels blank-padded to their width.
    EXPECT_EQ(Loop().Device(6)->name().trimmed(), "Exit door");
    EXPECT_EQ(ListAddresses(), (std::vector<int>{1, 7}));
    EXPECT_FALSE(WorkspaceBusy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
    bool dirtRead = false;
    for (const auto &r : FSim.Requests())
        dirtRead = dirtRead || r.word == sim::kRtLoop;
    EXPECT_TRUE(dirtRead) << "the dirty levels are read after the devices";

    // The installer's code cancelled at the keypad ends the read with an information.
    before = FPrompt.Dialogs().size();
    // No keypad answer is queued this time, so the code prompt ends cancelled.
    FPage->UploadAll2()->trigger();
    ASSERT_EQ(DialogsSince(before).size(), 1u);
    EXPECT_EQ(DialogsSince(before)[0].DlgType, mtInformation);
    // The loop still holds the two devices read before.
    EXPECT_EQ(Loop().CountDevices(), 2);
    EXPECT_FALSE(WorkspaceBusy());

    // A silent panel: the check fails with the engine's error and nothing changes.
    FClock.shortTimeoutMs = 60;
    FSim.SetStandingFault({sim::SimFault::Silence});
    FPrompt.QueueKeypadAnswer({mrOk, kInstallerCode, -1});
    before = FPrompt.Dialogs().size();
    FPage->UploadAll2()->trigger();
    const std::vector<TMessageDialogRequest> asked = DialogsSince(before);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].DlgType, mtError);
    EXPECT_EQ(Loop().CountDevices(), 2);
    EXPECT_FALSE(WorkspaceBusy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
}

TEST_F(LoopPageJourney, PrintsTheLoopAsCsv)
{
    Add(ELoopDevice_Type::dt533PH, 1);
    Add(ELoopDevice_Type::dtCP558, 1, 5);
    // The label at address 5 starts with an equals sign, to check how the CSV writes it.
    Loop().Device(4)->setName(QStringLiteral("=SUM(A1)"));
    FPage->DataToForm();
    QTemporaryDir folder;
    // The upper-case .CSV extension is accepted; the .txt name below is refused.
    const QString file = folder.filePath("loop.CSV");
    WhenModal([file](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        // Typed whole into the name box: the list fills on a thread of its own.
        auto *typed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(typed, nullptr);
        typed->setText(file);
        static_cast<QDialog *>(dialog)->accept();
    });
    const size_t before = FPrompt.Dialogs().size();
    QTest::mouseClick(FPage->ActionButton(TFramePage::tbtn9Print), Qt::LeftButton);
    ASSERT_EQ(DialogsSince(before).size(), 1u);
    EXPECT_EQ(DialogsSince(before)[0].Text, "Successfully exported to file\r\n" + file);

    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString sep = QString(CsvListSeparator());
    // Rows end in CR LF and cells are joined by CsvListSeparator(), so the expected rows are built
    // the same way.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split("\r\n");
    ASSERT_GE(lines.size(), 7);
    const QString name = FCore->Installations().front()->name();
    EXPECT_EQ(lines[0], "Installation:" + sep + name);
    EXPECT_EQ(lines[1], "Panel:" + sep + FPanel->name() + sep + "MASTER");
    EXPECT_EQ(lines[2], "Loop:" + sep + "1");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], QStringList({"Add.", "Device", "Type", "Label", "Ena.", "DL", "Base", "Isol.", ""}).join(sep));
    EXPECT_TRUE(lines[5].startsWith("1" + sep + Model(ELoopDevice_Type::dt533PH) + sep + "Detector" + sep));
    // A label that a spreadsheet would run is written as text.
    EXPECT_EQ(lines[6], QStringList({"5", Model(ELoopDevice_Type::dtCP558), "Call Point", "'=SUM(A1)", "Yes", "",
                                     "", Loop().Device(4)->integratedIsolator() ? "Yes" : "No", ""})
                            .join(sep));

    // Another extension is refused and says so.
    const size_t again = FPrompt.Dialogs().size();
    // Called directly with a .txt name, it returns false, reports the error and writes no file.
    EXPECT_FALSE(FPage->PrintToCsvFile(folder.filePath("loop.txt")));
    ASSERT_EQ(DialogsSince(again).size(), 1u);
    EXPECT_EQ(DialogsSince(again)[0].Text,
              "EProgramErrorPanel Loop Configuration print failed, with message : Unknown file extension.");
    EXPECT_FALSE(QFile::exists(folder.filePath("loop.txt")));
}

TEST_F(LoopPageJourney, AddDialogOffersTheFreeAddressesFromTheChosenOneAndWraps)
{
    // Every address taken but 3, 4, 10 and 11.
    const TVersionNumber firmware = FPanel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version();
    // Fills every address up to the loop maximum except 3, 4, 10 and 11, leaving exactly four
    // free.
    for (int a = 1; a <= Loop().MAX_DEVICES_NUM(); ++a) {
        if (a == 3 || a == 4 || a == 10 || a == 11)
            continue;
        std::unique_ptr<TZRLoopDevice> device = TZRStuffFactory::CreateLoopDevice(
            QStringLiteral("D"), &Loop(), a - 1, uint16_t(a), ELoopDevice_Type::dt533PH, FPanel->PanelType(), firmware);
        ASSERT_NE(Loop().AddDevice(device, 0), nullptr);
    }
    struct Case
    {
        int preferred;
        int quantity;
        QString typed;
        std::vector<int> addresses;
    };
    // From 10, three devices run 10, 11 and wrap to 3. The typed 99 is held to the maximum 4,
    // giving all four free addresses from 11.
    const Case cases[] = {
        {10, 3, QString(), {10, 11, 3}},
        {5, 2, QString(), {3, 4}},          // an occupied address starts at the first free one
        {11, 1, QStringLiteral("99"), {11, 3, 4, 10}}, // beyond the free addresses: all of them
        {0, 1, QStringLiteral("x2"), {3, 4}},          // a letter is dropped
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preferred);
        // Each case builds its own dialog, so no choice carries over.
        TFrmAddDevice dialog(FWindow.get());
        dialog.LinkLangMngr(&FCore->langMngr());
        dialog.LinkLoop(&Loop());
        dialog.SetPreferredStartAddress(c.preferred);
        dialog.show();
        // Both the address list and the quantity maximum equal the four free addresses.
        EXPECT_EQ(dialog.cmbAddress()->count(), 4);
        EXPECT_EQ(dialog.seQuantity()->maximum(), 4);
        for (ELoopDevice_Type old : {ELoopDevice_Type::dtGEX520, ELoopDevice_Type::dtGEW520, ELoopDevice_Type::dtGEW533})
            EXPECT_EQ(std::count(dialog.availableDevices().begin(), dialog.availableDevices().end(), old), 0);
        EXPECT_FALSE(dialog.tbtnOk()->isEnabled());

        // A model with subtypes waits for one; a model without hides the list again.
        dialog.cmbSoundersChoice()->setCurrentIndex(dialog.cmbSoundersChoice()->findText(Model(ELoopDevice_Type::dtVOTA5xx)));
        EXPECT_TRUE(dialog.cmbSubtype()->isVisible());
        EXPECT_GT(dialog.cmbSubtype()->count(), 0);
        EXPECT_FALSE(dialog.tbtnOk()->isEnabled());
        // Choosing a detector clears the sounder list and hides the subtype list, so OK is enabled
        // again.
        dialog.cmbDetectorsChoice()->setCurrentIndex(dialog.cmbDetectorsChoice()->findText(Model(ELoopDevice_Type::dt533PH)));
        EXPECT_FALSE(dialog.cmbSubtype()->isVisible());
        EXPECT_EQ(dialog.cmbSoundersChoice()->currentIndex(), -1);
        EXPECT_TRUE(dialog.tbtnOk()->isEnabled());

        if (c.typed.isEmpty()) {
            dialog.seQuantity()->setValue(c.quantity);
        } else {
            // The text goes through the spin box's line edit so its validation runs as it would
            // for a user.
            QLineEdit *edit = dialog.seQuantity()->findChild<QLineEdit *>();
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, c.typed);
        }
        QTest::mouseClick(dialog.tbtnOk(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.chosenDeviceType(), ELoopDevice_Type::dt533PH);
        EXPECT_EQ(dialog.chosenSubType(), ELoopDeviceSub_Type::dstNONE);
        EXPECT_EQ(dialog.chosenAddress(), c.addresses);
    }
}

TEST_F(LoopPageJourney, AddDialogDescribesTheUlModelsAndNeverKeepsAnEarlierModelsText)
{
    // UL panels come from files only: the panel is made as a file makes it.
    TZRPanelConfigurationElement config(Epanel_Variant::pvZR687UL, QStringLiteral("1.3.4"));
    config.SetPanelNetworkRole(EpanelNet_Type::pntMASTER);
    std::unique_ptr<TZRPanel> ul = TZRStuffFactory::CreatePanel(nullptr, 0, config);
    ASSERT_NE(ul, nullptr);
    TZRLogicLoop &loop = *ul->LogicLoop(0);
    // A model without texts of its own among those offered.
    halvec::SLoopDeviceSet_Type types = loop.AvailableDeviceTypes();
    types.Include(ELoopDevice_Type::dtZR310P);
    loop.SetAvailableDeviceTypes(types);
    TFrmAddDevice dialog(FWindow.get());
    dialog.LinkLangMngr(&FCore->langMngr());
    dialog.LinkLoop(&loop);
    dialog.show();
    // Picks a model by its text, checks that the name label follows it and returns the description
    // box's text.
    const auto choose = [&](ELoopDevice_Type type) {
        dialog.cmbDevChoice()->setCurrentIndex(dialog.cmbDevChoice()->findText(Model(type)));
        EXPECT_EQ(dialog.lblName()->text(), Model(type));
        return dialog.lbllDescription()->text();
    };
    struct Case
    {
        ELoopDevice_Type type;
        int heading, body;
    };
    for (const Case &c : {Case{ELoopDevice_Type::dtZR310PH, 89019, 89011}, Case{ELoopDevice_Type::dtZR310H, 89013, 89011},
                          Case{ELoopDevice_Type::dtZR336PS, 89091, 89092}}) {
        SCOPED_TRACE(Model(c.type).toStdString());
        ASSERT_GE(dialog.cmbDevChoice()->findText(Model(c.type)), 0) << "offered on a UL panel";
        // Heading and body come from the language manager by number; the description joins them
        // with a blank line.
        const QString heading = FCore->langMngr().CaricaStringa(c.heading);
        const QString body = FCore->langMngr().CaricaStringa(c.body);
        EXPECT_TRUE(heading.contains(Model(c.type) + " ")) << heading.toStdString();
        EXPECT_FALSE(body.isEmpty());
        EXPECT_EQ(choose(c.type), heading + "\r\n\r\n" + body);
        // The next model has no texts: the box empties.
        EXPECT_EQ(choose(ELoopDevice_Type::dtZR310P), QString());
    }
}
