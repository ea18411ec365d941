/*
 * Tests the page framework. TFramePage reports shows and hides, sizes and collapses its right and
 * bottom panels with hider strips, and shows the toolbar buttons asked for. TFrameSelectedObject
 * links and detaches objects, collapses its body from the title, and fills and writes controls
 * across a multi-selection through ShowCommon* and WriteDefinite. CommonOptions narrows option
 * sets, and TGuiManager refuses a null frame. TTestPage counts calls, and TZoneEditor is a small
 * editor over TZone. The fixture installs an English language manager as the application language
 * and clears it after each test.
 */
#include "ui/app_text.h"
#include "ui/frame_page.h"
#include "ui/frame_selected_object.h"
#include "ui/gui_manager.h"
#include "ui/gui_shared.h"
#include "ui/multi_selection.h"

#include "tests/app/app_test_support.h"

#include "platform/language_mngr.h"
#include "platform/model/zone.h"
#include "platform/program_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// The data and visibility overrides do nothing, so only the framework's own behaviour shows in the
// counters.
class TTestPage : public TFramePage
{
public:
    void CaricaLingua() override
    {
        TFramePage::CaricaLingua();
        ++LanguageLoads;
    }
    void DataToForm() override {}
    void FormToData() override {}
    void ComputeVisibility() override {}
    void FrameShow() override { ++Shows; }
    void FrameHide() override { ++Hides; }

    int LanguageLoads = 0;
    int Shows = 0;
    int Hides = 0;
};

// A zone editor the way the program's editors are written: name, enabled flag, a kind
// combo and a number, over every linked zone.
class TZoneEditor : public TFrameSelectedObject
{
public:
    // Every control is made inside pnlSelObjBody, so collapsing the body takes them with it.
    TZoneEditor()
    {
        auto *column = new QVBoxLayout(pnlSelObjBody());
        Name = new QLineEdit(pnlSelObjBody());
        Enabled = new QCheckBox(pnlSelObjBody());
        Kind = new QComboBox(pnlSelObjBody());
        Kind->addItem("Zero", 0);
        Kind->addItem("One", 1);
        Number = new QLineEdit(pnlSelObjBody());
        for (QWidget *w : std::initializer_list<QWidget *>{Name, Enabled, Kind, Number})
            column->addWidget(w);
    }

    // Linked objects come back as TNamed. The static_cast holds only because this editor is only
    // ever given zones.
    std::vector<TZone *> Zones() const
    {
        std::vector<TZone *> zones;
        for (TNamed *object : linkedObjectsList())
            zones.push_back(static_cast<TZone *>(object));
        return zones;
    }

    void CaricaLingua() override {}
    void DataToForm() override
    {
        const std::vector<TZone *> zones = Zones();
        // The title is built from the first zone's Idx() + 1 and the count. The tests show one
        // zone with Idx 0 as "Zone #1" and two zones as "Multiple Selection  [2]".
        SetTitle(SelectionTitle(QStringLiteral("Zone"), zones.empty() ? 0 : zones.front()->Idx() + 1,
                                static_cast<int>(zones.size())));
        // Each control gets the value all zones share. When they differ, the tests show "Multiple
        // Sources" for text, a partial check, combo index -1 and an empty number box.
        ShowCommonText(Name, zones, [](const TZone &z) { return z.name(); });
        ShowCommonCheck(Enabled, zones, [](const TZone &z) { return z.enabled(); });
        ShowCommonCombo(Kind, zones, [](const TZone &z) { return z.Idx() % 2; });
        ShowCommonNumber(Number, zones, [](const TZone &z) { return z.Idx() / 10; });
    }
    void FormToData() override
    {
        const std::vector<TZone *> zones = Zones();
        // Only Name and Enabled are written back. WriteDefinite leaves every zone's own value when
        // the control still shows a mixed state.
        WriteDefinite(zones, TextValue(Name), [](TZone &z, const QString &v) { z.setName(v); });
        WriteDefinite(zones, CheckValue(Enabled), [](TZone &z, bool v) { z.setEnabled(v); });
    }

    QLineEdit *Name;
    QCheckBox *Enabled;
    QComboBox *Kind;
    QLineEdit *Number;
};

class PageFrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FLang = std::make_unique<TlanguageMngr>(QString(ZRC_SOURCE_DIR) + "/resources/language", "ENGLISH",
                                                "ENGLISH", "ln1", "");
        SetAppLanguage(FLang.get());
    }
    // TearDown runs before the fixture is destroyed, so the application language is cleared before
    // FLang frees its manager.
    void TearDown() override { SetAppLanguage(nullptr); }

    std::unique_ptr<TlanguageMngr> FLang;
};

} // namespace

TEST_F(PageFrameworkTest, PageReportsShownAndHiddenAlsoThroughItsHost)
{
    QWidget host;
    auto *page = new TTestPage();
    // The page is parented after construction, so it is shown together with the host.
    page->setParent(&host);
    host.show();
    EXPECT_EQ(page->Shows, 1);
    host.hide();
    EXPECT_EQ(page->Hides, 1) << "hiding the host hides the page";
    host.show();
    // The host is shown again for the second Show, and the page is then hidden directly for the
    // second Hide.
    page->hide();
    EXPECT_EQ(page->Shows, 2);
    EXPECT_EQ(page->Hides, 2);
}

TEST_F(PageFrameworkTest, SidePanelsFollowInitSidePanels)
{
    TTestPage page;
    // The checks show this call gives a right panel 445 wide with no hider strip, and hides the
    // bottom panel along with its strip.
    page.InitSidePanels(true, 445, false, false, 200, true);
    page.show();
    EXPECT_TRUE(page.pnlRight()->isVisible());
    EXPECT_FALSE(page.pnlRightHider()->isVisible()) << "a right panel that cannot hide has no strip";
    EXPECT_EQ(page.RightPanelWidth(), 445);
    EXPECT_EQ(page.pnlRight()->width(), 445);
    EXPECT_FALSE(page.pnlBottom()->isVisible());
    EXPECT_FALSE(page.PnlBottomHider()->isVisible()) << "whatever BottomCanHide says";
    EXPECT_EQ(page.initialPnlBottomSize(), TFramePage::kDesignBottomHeight) << "an invisible panel keeps its size";

    // A right size of 0 keeps the last width, and the bottom panel now appears at 200 with its
    // strip.
    page.InitSidePanels(true, 0, true, true, 200, true);
    EXPECT_TRUE(page.pnlRightHider()->isVisible());
    EXPECT_EQ(page.RightPanelWidth(), 445) << "a size of 0 keeps the width";
    EXPECT_TRUE(page.PnlBottomHider()->isVisible());
    EXPECT_EQ(page.BottomPanelHeight(), 200);
}

TEST_F(PageFrameworkTest, HiderStripsCollapseAndRestoreWithArrowsAndHints)
{
    TTestPage page;
    page.LinkLangMngr(FLang.get());
    page.InitSidePanels(true, 300, true, true, 120, true);
    // The hint texts come from the linked language manager, so CaricaLingua runs before any
    // tooltip is checked.
    page.CaricaLingua();
    page.show();
    EXPECT_TRUE(page.pnlRightHider()->toolTip().contains("Click to Hide"));
    EXPECT_EQ(page.pnlRightHider()->Image(), img11::kRightOpen);

    // A click collapses the panel to 0 and switches the arrow and hint. A second click restores
    // the 300 given to InitSidePanels.
    QTest::mouseClick(page.pnlRightHider(), Qt::LeftButton);
    EXPECT_EQ(page.RightPanelWidth(), 0);
    EXPECT_EQ(page.pnlRightHider()->Image(), img11::kRightClosed);
    EXPECT_TRUE(page.pnlRightHider()->toolTip().contains("Click to Show"));
    QTest::mouseClick(page.pnlRightHider(), Qt::LeftButton);
    EXPECT_EQ(page.RightPanelWidth(), 300) << "restored to the size last given";
    EXPECT_TRUE(page.pnlRightHider()->toolTip().contains("Right Panel"));

    page.ToggleBottomPanel();
    EXPECT_EQ(page.BottomPanelHeight(), 0);
    EXPECT_EQ(page.PnlBottomHider()->Image(), img11::kBottomClosed);
    page.ToggleBottomPanel();
    EXPECT_EQ(page.BottomPanelHeight(), 120);
    EXPECT_EQ(page.PnlBottomHider()->Image(), img11::kBottomOpen);
}

TEST_F(PageFrameworkTest, HintsStayWithoutALanguage)
{
    TTestPage page;
    // With no language manager linked, toggling still works and the hint stays empty.
    page.ToggleRightPanel();
    EXPECT_TRUE(page.pnlRightHider()->toolTip().isEmpty());
}

TEST_F(PageFrameworkTest, ActionToolbarShowsTheButtonsAsked)
{
    TTestPage page;
    // The nine flags map in order onto the actions 0 to kActionCount - 1. Upload carries a menu
    // and Add does not.
    page.InitActionToolbar(false, false, true, true, true, true, true, false, true);
    const bool expected[TFramePage::kActionCount] = {false, false, true, true, true, true, true, false, true};
    for (int i = 0; i < TFramePage::kActionCount; ++i)
        EXPECT_EQ(page.ActionVisible(static_cast<TFramePage::TAction>(i)), expected[i]) << i;
    EXPECT_NE(page.ActionMenu(TFramePage::tbtn5Upload), nullptr);
    EXPECT_EQ(page.ActionMenu(TFramePage::tbtn1Add), nullptr);
}

TEST_F(PageFrameworkTest, LinkAndDetachRefuseTwiceAndStrangers)
{
    TZoneEditor editor;
    TZone a("North", nullptr, 0), b("South", nullptr, 1);
    editor.LinkObject(&a);
    try {
        // Linking the same object twice throws EProgramError and leaves one object linked. The
        // messages are compared exactly, spacing and brackets included.
        editor.LinkObject(&a);
        FAIL() << "linked twice";
    } catch (const EProgramError &e) {
        EXPECT_EQ(e.message(), "Exception!! [TFrameSelectedObject.LinkObject] ObjectNorth Already contained!!");
    }
    EXPECT_EQ(editor.linkedObjectsList().size(), 1u);
    try {
        editor.DetachObject(&b);
        FAIL() << "detached a stranger";
    } catch (const EProgramError &e) {
        EXPECT_EQ(e.message(), "Exception!! TFrameSelectedObject.DetachObject] Object South Not contained!!");
    }
    editor.DetachObject(&a);
    EXPECT_TRUE(editor.linkedObjectsList().empty());
}

TEST_F(PageFrameworkTest, TitleClickCollapsesOnlyWhenTheBodyMayHide)
{
    TZoneEditor editor;
    // With the last argument false, a title click leaves the height alone. With true, clicks
    // switch between kTitleHeight and kTitleHeight plus the 300 body.
    editor.InitBehaviour(true, 300, false);
    editor.show();
    const int before = editor.ContainerHeight();
    QTest::mouseClick(editor.pnlSelObjName(), Qt::LeftButton);
    EXPECT_EQ(editor.ContainerHeight(), before) << "BodyCanHide False";

    editor.InitBehaviour(true, 300, true);
    QTest::mouseClick(editor.pnlSelObjName(), Qt::LeftButton);
    EXPECT_EQ(editor.ContainerHeight(), TFrameSelectedObject::kTitleHeight);
    QTest::mouseClick(editor.pnlSelObjName(), Qt::LeftButton);
    EXPECT_EQ(editor.ContainerHeight(), TFrameSelectedObject::kTitleHeight + 300);
}

TEST_F(PageFrameworkTest, MixedValuesShowMixedAndKeepEachObjectsOwn)
{
    // Indexes 0 and 13 differ in parity (0 against 1) and in Idx / 10 (0 against 1), so Kind and
    // Number show mixed states. Both names are "Hall", so the name is shown.
    TZone a("Hall", nullptr, 0), b("Hall", nullptr, 13);
    a.setEnabled(true);
    b.setEnabled(false);
    TZoneEditor editor;
    editor.LinkObject(&a);
    editor.LinkObject(&b);
    editor.DataToForm();
    EXPECT_EQ(editor.pnlSelObjName()->text(), "Multiple Selection  [2]");
    EXPECT_EQ(editor.Name->text(), "Hall");
    EXPECT_EQ(editor.Enabled->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(editor.Kind->currentIndex(), -1) << "indexes 0 and 13 differ in parity";
    EXPECT_TRUE(editor.Number->text().isEmpty());

    // The partial check writes nothing, so each zone keeps its own Enabled.
    editor.FormToData();
    EXPECT_TRUE(a.enabled());
    EXPECT_FALSE(b.enabled());

    editor.Name->setText("Lobby");
    editor.Enabled->setCheckState(Qt::Checked);
    // Once both controls hold definite values, every linked zone gets them.
    editor.FormToData();
    EXPECT_EQ(a.name(), "Lobby");
    EXPECT_EQ(b.name(), "Lobby");
    EXPECT_TRUE(b.enabled());
}

TEST_F(PageFrameworkTest, DifferentNamesShowMultipleSourcesAndAreNotWritten)
{
    TZone a("Hall", nullptr, 0), b("Kitchen", nullptr, 2);
    TZoneEditor editor;
    editor.LinkObject(&a);
    editor.LinkObject(&b);
    editor.Kind->hide();
    // Zones 0 and 2 are both even, which would select index 0, but the hidden combo keeps the 1
    // set here.
    editor.Kind->setCurrentIndex(1);
    editor.DataToForm();
    EXPECT_EQ(editor.Name->text(), "Multiple Sources");
    EXPECT_EQ(editor.Kind->currentIndex(), 1) << "a hidden control is skipped";
    EXPECT_EQ(editor.Number->text(), "0") << "both indexes give 0";
    // "Multiple Sources" is not written back, so each zone keeps its name.
    editor.FormToData();
    EXPECT_EQ(a.name(), "Hall");
    EXPECT_EQ(b.name(), "Kitchen");

    // With only a linked, the title and controls follow a alone; a was never enabled here, so the
    // box is unchecked.
    editor.DetachObject(&b);
    editor.DataToForm();
    EXPECT_EQ(editor.pnlSelObjName()->text(), "Zone #1");
    EXPECT_EQ(editor.Name->text(), "Hall");
    EXPECT_EQ(editor.Enabled->checkState(), Qt::Unchecked);
}

TEST_F(PageFrameworkTest, OptionListsNarrowToWhatEveryObjectAllows)
{
    struct SObject
    {
        SLoopDeviceBaseSet_Type allowed;
    };
    SObject a{{ELoopDeviceBase_Type::btNORMAL, ELoopDeviceBase_Type::btISOLATOR, ELoopDeviceBase_Type::btSOUNDER}};
    SObject b{{ELoopDeviceBase_Type::btISOLATOR, ELoopDeviceBase_Type::btSOUNDER}};
    const std::vector<SObject *> objects{&a, &b};
    // CommonOptions keeps only the values every object allows: {NORMAL, ISOLATOR, SOUNDER} with
    // {ISOLATOR, SOUNDER} gives {ISOLATOR, SOUNDER}.
    const auto common = CommonOptions<ELoopDeviceBase_Type, 6>(objects, [](const SObject &o) { return o.allowed; });
    EXPECT_EQ(common, (SLoopDeviceBaseSet_Type{ELoopDeviceBase_Type::btISOLATOR, ELoopDeviceBase_Type::btSOUNDER}));
}

namespace {

// Every hook does nothing, so only the constructor's check is exercised.
class TCountingManager : public TGuiManager<TZoneEditor>
{
public:
    explicit TCountingManager(TZoneEditor *gui) : TGuiManager(gui, "TCountingManager") {}
    void AttachHandlers() override {}
    void DetachHandlers() override {}
    void CaricaLingua() override {}
    void ComputeEnablings() override {}
    void ComputeVisibility() override {}
    void DataToForm() override {}
    void FormToData() override {}
};

} // namespace

TEST_F(PageFrameworkTest, ManagerWithoutItsFrameIsRefused)
{
    try {
        // A null frame throws EProgramError, with a message that begins with the name passed to
        // TGuiManager.
        TCountingManager manager(nullptr);
        FAIL() << "made without a frame";
    } catch (const EProgramError &e) {
        EXPECT_EQ(e.message(), "TCountingManagerCreate: Error: AGuiToManage parameter is nil");
    }
    TZoneEditor editor;
    TCountingManager manager(&editor);
    EXPECT_EQ(manager.TheGui(), &editor);
}
