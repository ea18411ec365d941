/*
 * Tests for the new-panel dialog: each builds the form, wires a presenter to it with the English
 * language manager, and drives its combo boxes as a user would. The presenter keeps a panel
 * selector in step with the form. Choosing a panel narrows the models, a model narrows the
 * firmware list, and each choice rewrites the name and description labels. With a set of taken
 * network roles the presenter switches to adding a client and offers only the free roles.
 * Confirming hands back a copy of the chosen configuration row, carrying the role picked.
 */
#include "ui/app_text.h"
#include "app/new_panel_dialog.h"

#include "app_test_support.h"

#include "platform/language_mngr.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Collects every caption in list order, so a whole combo list can be compared in one assertion.
QStringList Items(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

class NewPanelDialogTest : public ::testing::Test
{
protected:
    // Each test gets a fresh language manager loaded from the source tree's resource folder, so
    // captions and description texts come from the real resource files.
    void SetUp() override
    {
        FLang = std::make_unique<TlanguageMngr>(QString(ZRC_SOURCE_DIR) + "/resources/language", "ENGLISH",
                                                "ENGLISH", "ln1", "");
        SetAppLanguage(FLang.get());
    }
    // Clears the program-wide language before the fixture's unique_ptr destroys the manager it
    // points to.
    void TearDown() override { SetAppLanguage(nullptr); }

    // Resolves a numeric text code through the same manager, so expected descriptions follow the
    // resource files instead of copied strings.
    QString Text(qint32 code) const { return FLang->CaricaStringa(code); }

    std::unique_ptr<TlanguageMngr> FLang;
};

} // namespace

// With no roles taken the dialog creates an installation: the first panel, its first variant and
// that variant's last firmware of seven are preselected.
TEST_F(NewPanelDialogTest, NewInstallationPreselectsTheLowestModelAndItsNewestFirmware)
{
    TfrmNewPanel form;
    TNewPanelPresenter presenter(&form, FLang.get());
    form.show();
    EXPECT_EQ(form.windowTitle(), "Create new installation");
    EXPECT_EQ(form.pnlTitle()->text(), "Choose master panel");
    EXPECT_EQ(Items(form.cmbPanelChoice()), (QStringList{"ZR652", "ZR674", "ZR687"}));
    EXPECT_EQ(form.cmbPanelChoice()->currentText(), "ZR652");
    EXPECT_EQ(Items(form.cbModel()), (QStringList{"ZR652-L", "ZR652-H/HK"}));
    EXPECT_EQ(form.cbModel()->currentText(), "ZR652-L");
    EXPECT_EQ(Items(form.cmbFwChoice()).size(), 7);
    EXPECT_EQ(form.cmbFwChoice()->currentText(), "01.14.15") << "the variant's last firmware";
    EXPECT_TRUE(form.cmbNetType()->isHidden()) << "a ZR652 has no role to choose";
    EXPECT_EQ(form.lblPanelName()->text(), "Zirvander 652-L");
    EXPECT_EQ(form.gbDescription()->title(), Text(89001));
    // A description is the panel's general body, a blank line, then a body that depends on the
    // chosen firmware.
    EXPECT_EQ(form.lblPanelDescription()->text(), Text(89001) + "\n\n" + Text(93507));
    EXPECT_EQ(form.lblModel()->text(), "Type");
    EXPECT_EQ(form.lblFw()->text(), "Firmware");
    EXPECT_TRUE(form.tbtnOk()->isEnabled());

    // Picking an older firmware changes only the part after the blank line.
    form.cmbFwChoice()->setCurrentText("01.14.05");
    EXPECT_EQ(form.lblPanelDescription()->text(), Text(89001) + "\n\n" + Text(89002));
}

// A network-capable panel shows the role combo, and with nothing taken the only role offered is
// Master.
TEST_F(NewPanelDialogTest, NetworkModelsOfferTheMasterRole)
{
    TfrmNewPanel form;
    TNewPanelPresenter presenter(&form, FLang.get());
    form.show();
    form.cmbPanelChoice()->setCurrentText("ZR674");
    EXPECT_FALSE(form.cmbNetType()->isHidden());
    EXPECT_TRUE(form.cmbNetType()->isEnabled());
    EXPECT_EQ(Items(form.cmbNetType()), QStringList{"Master"});
    EXPECT_EQ(Items(form.cbModel()), QStringList{"ZR674"});
    // Switching panel rebuilds the firmware list and again selects its last entry.
    EXPECT_EQ(Items(form.cmbFwChoice()), (QStringList{"01.01.00", "01.02.00", "01.03.00", "01.03.04"}));
    EXPECT_EQ(form.cmbFwChoice()->currentText(), "01.03.04");
    EXPECT_EQ(form.lblPanelName()->text(), "Zirvander 674");
    EXPECT_EQ(form.lblPanelDescription()->text(), Text(88228) + "\n\n" + Text(93508));
    form.cmbFwChoice()->setCurrentText("01.02.00");
    EXPECT_EQ(form.lblPanelDescription()->text(), Text(88228) + "\n\n" + Text(88234));
    form.cmbFwChoice()->setCurrentText("01.01.00");
    EXPECT_EQ(form.lblPanelDescription()->text(), Text(88228) + "\n\n" + Text(88229));

    form.cmbPanelChoice()->setCurrentText("ZR687");
    EXPECT_EQ(form.lblPanelDescription()->text(), Text(88231) + "\n\n" + Text(93509));
    form.cmbFwChoice()->setCurrentText("01.03.00");
    EXPECT_EQ(form.lblPanelDescription()->text(), Text(88231) + "\n\n" + Text(88235));
    form.cmbFwChoice()->setCurrentText("01.01.00");
    EXPECT_EQ(form.lblPanelDescription()->text(), Text(88231) + "\n\n" + Text(88232));
}

// Drives the selector directly, with no form, to set a firmware that is not in the list.
TEST_F(NewPanelDialogTest, DescriptionsAboveTheNewestFirmware)
{
    // A ZR687 above 01.03.04 falls back to the general body; a ZR674 keeps the newest one.
    TZRPanelSelector selector(ManagedConfigurations(), FLang.get());
    selector.Init();
    selector.SetSelectedPanel(Epanel_Type::ptZR687);
    selector.SetSelectedFirmware("01.04.00");
    EXPECT_EQ(selector.Description(), Text(88231) + "\n\n" + Text(88232));
    selector.SetSelectedPanel(Epanel_Type::ptZR674);
    selector.SetSelectedFirmware("01.04.00");
    EXPECT_EQ(selector.Description(), Text(88228) + "\n\n" + Text(93508));
}

// A new form and presenter for each row, so no selection carries over from the previous row.
TEST_F(NewPanelDialogTest, EveryManagedConfigurationCanBeChosenAndCreated)
{
    for (const auto &row : ManagedConfigurations().Items()) {
        TfrmNewPanel form;
        TNewPanelPresenter presenter(&form, FLang.get());
        form.show();
        const Epanel_Type type = row->PanelType();
        form.cmbPanelChoice()->setCurrentText(PanelTypeToText(type));
        // Items in the model combo carry the variant as int data, so the variant is found by data
        // rather than by caption.
        form.cbModel()->setCurrentIndex(form.cbModel()->findData(static_cast<int>(row->PanelVariant())));
        const QString fw = row->FirmwareVersion().AsVersionString();
        form.cmbFwChoice()->setCurrentText(fw);
        // A firmware missing from the list would leave the old text selected, so the row stops
        // here instead of confirming the wrong one.
        ASSERT_EQ(form.cmbFwChoice()->currentText(), fw);
        ASSERT_TRUE(form.tbtnOk()->isEnabled());
        QTest::mouseClick(form.tbtnOk(), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted) << fw.toStdString();
        const TZRPanelConfigurationElement *chosen = presenter.chosenConfiguration();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->PanelVariant(), row->PanelVariant());
        EXPECT_EQ(chosen->FirmwareVersion().compareTo(row->FirmwareVersion()), 0);
        EXPECT_EQ(chosen->PanelNetworkRole(), EpanelNet_Type::pntMASTER);
        // The presenter returns a copy, so changing its role leaves the shared table untouched.
        EXPECT_NE(chosen, row.get()) << "the shared table is not handed out";
    }
}

TEST_F(NewPanelDialogTest, AddClientOffersTheFreeRolesAndTakesTheRoleFromTheItem)
{
    TfrmNewPanel form;
    // Master, Slave 1 and Slave 3 are taken, so the offer is Client 2, 4, 5, 6 and 7 and index 2
    // is Client 5.
    SpanelNetSet_Type taken{EpanelNet_Type::pntMASTER, EpanelNet_Type::pntSLAVE_1, EpanelNet_Type::pntSLAVE_3};
    TNewPanelPresenter presenter(&form, FLang.get(), taken);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Add client Panel");
    EXPECT_EQ(form.pnlTitle()->text(), "Add client Panel");
    form.cmbPanelChoice()->setCurrentText("ZR687");
    EXPECT_EQ(Items(form.cmbNetType()), (QStringList{"Client 2", "Client 4", "Client 5", "Client 6", "Client 7"}));
    EXPECT_EQ(form.cmbNetType()->currentText(), "Client 2");

    // Whatever the caption says, the item's own role is taken.
    form.cmbNetType()->setItemText(2, "Cliente cinque");
    form.cmbNetType()->setCurrentIndex(2);
    QTest::mouseClick(form.tbtnOk(), Qt::LeftButton);
    ASSERT_NE(presenter.chosenConfiguration(), nullptr);
    EXPECT_EQ(presenter.chosenConfiguration()->PanelNetworkRole(), EpanelNet_Type::pntSLAVE_5);
    EXPECT_EQ(presenter.chosenConfiguration()->PanelVariant(), Epanel_Variant::pvZR687H);
    // Only the copy carries the slave role; every row of the table still says Master.
    for (const auto &row : ManagedConfigurations().Items())
        EXPECT_EQ(row->PanelNetworkRole(), EpanelNet_Type::pntMASTER) << "the table's rows keep their role";
}

TEST_F(NewPanelDialogTest, NoFreeRoleLeavesNothingToConfirm)
{
    TfrmNewPanel form;
    SpanelNetSet_Type taken;
    // Includes all eight role values 0 to 7, so no role is free.
    for (int r = 0; r < 8; ++r)
        taken.Include(static_cast<EpanelNet_Type>(r));
    TNewPanelPresenter presenter(&form, FLang.get(), taken);
    form.show();
    EXPECT_EQ(form.cmbNetType()->count(), 0);
    EXPECT_FALSE(form.tbtnOk()->isEnabled());
    // Confirming directly, bypassing the disabled button, still chooses nothing.
    presenter.ConfirmNewPanel();
    EXPECT_EQ(presenter.chosenConfiguration(), nullptr);
}

TEST_F(NewPanelDialogTest, CancelChoosesNothingAndClosingStopsTheEvents)
{
    TfrmNewPanel form;
    TNewPanelPresenter presenter(&form, FLang.get());
    form.show();
    QTest::mouseClick(form.tbtnCancel(), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(presenter.chosenConfiguration(), nullptr);
    // Cancelling detaches the presenter from the form.
    EXPECT_EQ(form.Presenter(), nullptr);
    form.cmbPanelChoice()->setCurrentText("ZR687");
    // The selector still holds its initial ZR652, so the change after closing never reached it.
    EXPECT_EQ(presenter.Selector().SelectedPanel(), Epanel_Type::ptZR652) << "no event reaches the presenter";
}

TEST_F(NewPanelDialogTest, ModalRunReturnsTheChoice)
{
    // The callback runs on the modal form once it is shown; it picks ZR674 and confirms, which
    // ends the modal run.
    WhenModal([](QWidget *modal) {
        auto *form = qobject_cast<TfrmNewPanel *>(modal);
        ASSERT_NE(form, nullptr);
        form->cmbPanelChoice()->setCurrentText("ZR674");
        QTest::mouseClick(form->tbtnOk(), Qt::LeftButton);
    });
    // The caller owns the returned copy; ZR674's preselected last firmware comes back with it.
    const std::unique_ptr<TZRPanelConfigurationElement> chosen = ChooseNewPanelConfiguration(nullptr, FLang.get());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->PanelType(), Epanel_Type::ptZR674);
    EXPECT_EQ(chosen->FirmwareVersion().AsVersionString(), "01.03.04");
}

TEST_F(NewPanelDialogTest, SelectorCascadeNotifiesEachStep)
{
    // Counts every notification the selector sends to its observers.
    struct TCounter : IDataObserver
    {
        void Update(IDataSubject *) override { ++Count; }
        int Count = 0;
    } counter;
    TZRPanelSelector selector(ManagedConfigurations(), FLang.get());
    selector.Attach(&counter);
    selector.Init();
    // Panels, model, variants, variant (with its firmware list) and the firmware.
    EXPECT_EQ(counter.Count, 5);
    EXPECT_EQ(selector.SelectedPanelVariant(), Epanel_Variant::pvZR652L);
    counter.Count = 0;
    // Setting the firmware already selected still notifies once.
    selector.SetSelectedFirmware(selector.SelectedFirmware());
    EXPECT_EQ(counter.Count, 1) << "the firmware notifies even unchanged";
    selector.SetSelectedPanel(Epanel_Type::ptZR652);
    EXPECT_EQ(counter.Count, 1) << "an unchanged model does not";
    // Detached before the counter, a local, goes out of scope.
    selector.Detach(&counter);
}
