/*
 * Drives the installer's panel pages against a simulated panel, covering firmware package
 * upgrades, upgrades refused before anything is flashed, firmware version conversion, factory
 * defaults, language upload and activation, the screen saver, and language uploads that go wrong.
 * Most tests call Connect on the PanelFirmwareJourney fixture first, which links a ZR687-H
 * installation to the simulator and fills FFrame, FPanel and FPage. Each test then queues answers
 * for the dialogs the pages will raise, clicks buttons, and checks the widgets together with the
 * simulated panel's image, its request counts and the recording clock. TLanguageFolder points the
 * program at a temporary language folder for as long as it lives.
 */
#include "tests/pages/panel/panel_page_rig.h"

#include "pages/panel/change_firmware_dialog.h"
#include "pages/panel/firmware_upgrade_tab.h"
#include "pages/panel/panel_language_tab.h"
#include "pages/panel/screen_saver_tab.h"

#include "family/exchange/zr_message_manager.h"
#include "family/family_settings.h"
#include "family/zr_data_mapper.h"
#include "family/zr_panel_parts.h"
#include "family/zr_screen_saver_msg.h"

#include "platform/byte_utils.h"
#include "platform/code_page.h"
#include "platform/link/lpc_bootloader.h"

#include "tests/family/exchange/board_rig.h"
#include "tests/sim/firmware_package_builder.h"
#include "tests/sim/sim_bridge.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QProgressBar>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <atomic>
#include <memory>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// These are built from the simulator's own erase, boot and start guards and handed to the message
// manager in Connect. Bootloader exchanges then carry the patterns the simulated panel works with,
// and the upgrade test can expect its violation text to stay empty.
const SLpcGuardPatterns kSimGuards{sim::kSimEraseGuard, sim::kSimBootGuard, sim::kSimStartGuard, true};

// A language folder of the test's own in place of the program's while it lives: the English
// texts of the ZR687 as a second language, DEUTSCH, with its other images.
class TLanguageFolder
{
public:
    // FOld captures the program's folder before SetPanelLanguageFolder replaces it. The English
    // texts are therefore read from the real folder, and the destructor can restore it. The folder
    // is switched even when the constructor returns early with ok still false, so the restore
    // always has something to undo.
    explicit TLanguageFolder(const TZRPanel &panel) : FOld(PanelLanguageFolder())
    {
        // The trailing slash matters because folder paths are joined by plain concatenation, as in
        // FOld plus "ENGLISH/...".
        SetPanelLanguageFolder(FDir.path() + QLatin1Char('/'));
        // The suffix depends on the panel's variant and its main controller version, so every file
        // written below is named DEUTSCH_ plus this suffix plus an extension. An empty suffix ends
        // the setup with ok false.
        const QString suffix = TZrDataDefaultMapper::GetPanelLanguageFilesSuffix(
            panel.PanelVariant(), panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
        QFile english(FOld + QStringLiteral("ENGLISH/ENGLISH_ZR687-1_3_4_0.lcd"));
        if (suffix.isEmpty() || !english.open(QIODevice::ReadOnly))
            return;
        // "English" and "DEUTSCH" are both seven letters padded with nine spaces, so the
        // replacement keeps the image's length. If the marker is absent, replace changes nothing
        // and the texts keep their English name.
        QByteArray texts = english.readAll();
        // The name fills the first 16 characters of the panel's text image.
        texts.replace("00001=English         |", "00001=DEUTSCH         |");
        QDir(FDir.path()).mkpath(QStringLiteral("DEUTSCH"));
        FStem = FDir.path() + QStringLiteral("/DEUTSCH/DEUTSCH_") + suffix;
        // Because && short-circuits, the first failed write skips the rest and leaves ok false.
        // The 600 'b' and 300 'h' bodies are later looked for in the simulator's string images.
        ok = Put(".lcd", texts) && Put(".bin", QByteArray(600, 'b')) && Put(".hlp", QByteArray(300, 'h')) &&
             Put(".rpt", QByteArray(400, 'r'));
    }
    // The destructor body runs before FDir is destroyed. The old folder is therefore restored
    // before the temporary directory and its files disappear.
    ~TLanguageFolder() { SetPanelLanguageFolder(FOld); }
    // The result is false if the file is already gone. One test uses this to take the .lcd away
    // after the language has been chosen.
    bool Remove(const char *extension) { return QFile::remove(FStem + QString::fromLatin1(extension)); }

    bool ok = false;

private:
    // Put succeeds only if the file opens and every byte is written; a short write counts as
    // failure.
    bool Put(const char *extension, const QByteArray &bytes)
    {
        QFile file(FStem + QString::fromLatin1(extension));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // FDir is declared first, so it is constructed before the constructor body reads FDir.path().
    // As a QTemporaryDir, it deletes the folder and its contents when the object is destroyed.
    QTemporaryDir FDir;
    QString FOld;
    QString FStem;
};

// The fixture's members are public so the Case lambdas in WhatIsRefusedBeforeAnythingIsFlashed can
// reach FPanel and Sim() through the fixture reference they are given.
class PanelFirmwareJourney : public MainWindowRig
{
protected:
    // A ZR687-H installation with the simulated panel on its serial port, repeater 1 present
    // in both, the link tested and the panel's versions read as the installer does first.
    void Connect()
    {
        // The same managed row starts the simulated panel and creates the installation, so the
        // model and the simulator agree on the variant.
        const TZRPanelConfigurationElement &row = ManagedRow(Epanel_Variant::pvZR687H);
        StartPanel("ZR687H", row);
        sim::InstallSimBridges(*FSim);
        // The two repeater bytes set here appear after the version read as the repeater's current
        // version 3.1.0.0. The repeater case in the refusal test raises the first of them to 4.
        FSim->WithImage([](sim::SSimPanelImage &image) {
            image.full.repeaterVersion[1] = 3;
            image.full.repeaterVersion[2] = 1;
            // Repeater 1 is present (the options block's first repeater byte).
            sim::SetSimOptionsField(image, 45, QByteArray(1, char(1)));
        });
        FFrame = NewInstallation(row);
        ASSERT_NE(FFrame, nullptr);
        FPanel = FFrame->selPanel();
        ASSERT_NE(FPanel, nullptr);
        ASSERT_GE(FPanel->Num_Repeaters(), 1);
        // Presence is also set in the model, because the firmware tab lists REPEATER#1 only for a
        // repeater the model holds as present.
        FPanel->Repeaters(0)->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
        // With this clock, the manager's waits are recorded in FClock. The upgrade test reads the
        // last sleep from it, and the noise test sets its short timeout.
        FPanel->MessageMngr()->SetClock(&FClock);
        FPanel->MessageMngr()->SetLpcGuardPatterns(kSimGuards);
        // On failure, the message joins every dialog text shown since the start, so the reason the
        // link test did not return 0 is visible.
        ASSERT_EQ(SetSerialLinkAndTest(FFrame), 0) << Texts(0).join(QStringLiteral(" | ")).toStdString();
        FPage = DetailsPage(FFrame);
        ASSERT_NE(FPage, nullptr);
        FPage->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabPanel);
        // The installer code is typed before the versions button is pressed, since the read that
        // follows runs inside the click.
        TypeInstallerCode();
        QTest::mouseClick(FPage->btnGetFwVers(), Qt::LeftButton);
        // Major version 3 here proves that the simulator's repeater bytes reached the model
        // through the versions read.
        ASSERT_EQ(FPanel->Repeaters(0)->GetFirmware(0)->Version().Major(), 3);
    }

    // Writes a package with these images for the panel's own product code.
    QString Package(std::vector<sim::SPackageImage> images)
    {
        // Images of product code 0 are this panel's.
        for (sim::SPackageImage &image : images)
            if (image.productCode == 0)
                image.productCode = SwapWord(FPanel->ProductCode());
        // Images with product code 0 get the panel's own code above, byte-swapped with SwapWord
        // into the order the package holds. Images with another code, such as 0x1234 in the first
        // test, are left as they are and do not appear in the tab's lists. EXPECT rather than
        // ASSERT lets the caller go on with the path.
        const QString path = FFiles.filePath(QStringLiteral("firmware.bin"));
        EXPECT_TRUE(sim::WriteFirmwarePackage(path, images));
        return path;
    }

    // The wrapper fixes the dialog name odFwPackfile, so the answer goes to the firmware tab's
    // file chooser.
    static void AnswerFileDialog(const QString &fileName)
    {
        zrc::test::AnswerFileDialog(fileName, QStringLiteral("odFwPackfile"));
    }

    // Both answers are queued before the click, because the browse handler raises the file dialog
    // and then the "loaded" message while the click is still running.
    TFirmwareUpgradeTab *OpenFirmwareTab(const QString &package)
    {
        FPage->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabFirmwareUpgrade);
        TFirmwareUpgradeTab *tab = FPage->FirmwareUpgradeTab();
        AnswerFileDialog(package);
        FPrompt.QueueDialogAnswer(mrOk);
        QTest::mouseClick(tab->btnBrowseFwFile(), Qt::LeftButton);
        return tab;
    }

    // Rows returns the texts of one column for the top-level items, in display order. It returns
    // an empty list when the tree has no items.
    static QStringList Rows(const QTreeWidget *list, int column)
    {
        QStringList texts;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            texts << list->topLevelItem(r)->text(column);
        return texts;
    }

    // The caption must match exactly one item in column 0. A failed ASSERT in this void helper
    // returns only from Tick, so the calling test goes on.
    static void Tick(QTreeWidget *list, const QString &caption)
    {
        const QList<QTreeWidgetItem *> found = list->findItems(caption, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        found.front()->setCheckState(0, Qt::Checked);
    }

    // Bootloader copies the state under WithImage, so each call returns a fresh snapshot taken at
    // that moment.
    sim::SSimBootloader Bootloader()
    {
        sim::SSimBootloader bl;
        FSim->WithImage([&](sim::SSimPanelImage &image) { bl = image.bootloader; });
        return bl;
    }

    sim::SSimBridgeMode BridgeMode()
    {
        sim::SSimBridgeMode bm;
        FSim->WithImage([&](sim::SSimPanelImage &image) { bm = image.bridgeMode; });
        return bm;
    }

    // Callers pass the dialog count taken before an action, so only the texts raised by that
    // action are returned.
    QStringList Texts(size_t from) const
    {
        QStringList texts;
        for (const QString &text : DialogTexts(from))
            texts << text;
        return texts;
    }

public:
    // The simulator is exposed for the Case lambdas, which receive only the fixture.
    sim::SimulatedPanel &Sim() { return *FSim; }
    TFrameInstallation *FFrame = nullptr;
    TZRPanel *FPanel = nullptr;
    TFramePanelDetails *FPage = nullptr;
    RecordingClock FClock;
    // Each image has a different size (1000, 700 and 3000 bytes), so the flash and bridge checks
    // can tell which one landed where.
    QByteArray FMainImage = sim::DummyFirmwareImage(1000, 1);
    QByteArray FAuxImage = sim::DummyFirmwareImage(700, 2);
    QByteArray FRepeaterImage = sim::DummyFirmwareImage(3000, 3);
};

TEST_F(PanelFirmwareJourney, APackageFlashesRepeaterAuxiliaryAndMainControllerAndThePanelIsAwaited)
{
    Connect();
    // Each entry is a product code, a second field, a version and the bytes. The lists show second
    // fields 0, 9 and 10 as MAIN_CTRL, AUX_CTRL and REPEATER, and show nothing of the 0x1234
    // image.
    const QString package = Package({{0, 0, {1, 3, 0, 0}, FMainImage},
                                     {0, 9, {1, 4, 0, 0}, FAuxImage},
                                     {0, 10, {3, 2, 0, 0}, FRepeaterImage},
                                     {0x1234, 0, {9, 9, 0, 0}, FMainImage}});
    TFirmwareUpgradeTab *tab = OpenFirmwareTab(package);
    EXPECT_EQ(FPrompt.Dialogs().back().Text, "Firmware File Loaded Correctly");
    EXPECT_EQ(tab->eFirmwarePackageFile()->text(), package);
    EXPECT_EQ(Rows(tab->lvFwToUpgrade(), 0), (QStringList{"MAIN_CTRL", "AUX_CTRL", "REPEATER"}));
    // Column 1 holds the versions read from the panel in Connect. Column 2, checked next, holds
    // the versions in the package.
    EXPECT_EQ(Rows(tab->lvFwToUpgrade(), 1), (QStringList{"1.3.4.0", "1.2.0.0", "3.1.0.0"}));
    EXPECT_EQ(Rows(tab->lvFwToUpgrade(), 2), (QStringList{"1.3.0.0", "1.4.0.0", "3.2.0.0"}));
    EXPECT_EQ(Rows(tab->lvFirmwareUpgradeList(), 0), (QStringList{"MAIN_CTRL", "AUX_CTRL", "REPEATER#1"}));
    EXPECT_TRUE(tab->btnUpgradeFirmware()->isVisibleTo(tab));
    EXPECT_FALSE(tab->btnUpgradeFirmware()->isEnabled()) << "nothing ticked yet";

    // The main and auxiliary controllers go together.
    Tick(tab->lvFirmwareUpgradeList(), QStringLiteral("MAIN_CTRL"));
    // Ticking MAIN_CTRL also ticks AUX_CTRL, the item in row 1.
    EXPECT_EQ(tab->lvFirmwareUpgradeList()->topLevelItem(1)->checkState(0), Qt::Checked);
    Tick(tab->lvFirmwareUpgradeList(), QStringLiteral("REPEATER#1"));
    ASSERT_TRUE(tab->btnUpgradeFirmware()->isEnabled());

    const size_t before = FPrompt.Dialogs().size();
    TypeInstallerCode();
    // Yes answers the confirmation listing the images, and OK answers the completion message.
    FPrompt.QueueDialogAnswer(mrYes);
    FPrompt.QueueDialogAnswer(mrOk);
    QTest::mouseClick(tab->btnUpgradeFirmware(), Qt::LeftButton);
    const QStringList texts = Texts(before);
    ASSERT_EQ(texts.size(), 2) << texts.join(QStringLiteral(" | ")).toStdString();
    // The confirmation lists AUX_CTRL first, the repeater second and MAIN_CTRL last, each with its
    // package index in brackets.
    EXPECT_EQ(texts[0], "Following firmwares will be flashed:\r\n- AUX_CTRL [1]\r\n- REPEATER 1 [2]\r\n- MAIN_CTRL [0]\r\n");
    EXPECT_EQ(texts[1], "Firmware Upgrade completed successfully");

    // The repeater went through the bootloader. Its flash must begin with the whole repeater
    // image, the bridge must end closed, and no guard violation may be recorded.
    EXPECT_EQ(Bootloader().flash.left(FRepeaterImage.size()), FRepeaterImage);
    EXPECT_FALSE(Bootloader().bridgeOpen);
    EXPECT_TRUE(Bootloader().violation.isEmpty()) << Bootloader().violation.toStdString();
    // The main controller's image came last, after the auxiliary controller's.
    EXPECT_EQ(BridgeMode().stored, FMainImage);
    EXPECT_FALSE(BridgeMode().open);
    // Two bridge-mode starts match the two controller images. Because stored holds the last image
    // sent, its equality with FMainImage above shows the order.
    EXPECT_EQ(FSim->RequestCount(sim::kStartBridgeMode), 2);
    EXPECT_EQ(FClock.sleeps.back(), 5000) << "the panel was awaited after its restart and answered at once";
    // After success, the ticks are cleared, the installation's progress bar is hidden and the
    // workspace is no longer busy.
    EXPECT_EQ(tab->lvFirmwareUpgradeList()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(FFrame->pbInstallation()->isVisible());
    EXPECT_FALSE(WorkspaceBusy());
}

TEST_F(PanelFirmwareJourney, ABootloaderThatRefusesMidwayEndsWithThePeripheralBridgeClosedAndTheErrorShown)
{
    Connect();
    FSim->WithImage([](sim::SSimPanelImage &image) {
        // The bootloader refuses at its fifth RAM write, which is partway through the repeater
        // image.
        image.bootloader.faults.push_back({sim::SimBootStep::WriteRam, 5, sim::SimBootFailure::Refuse});
    });
    TFirmwareUpgradeTab *tab = OpenFirmwareTab(Package({{0, 10, {3, 2, 0, 0}, FRepeaterImage}}));
    Tick(tab->lvFirmwareUpgradeList(), QStringLiteral("REPEATER#1"));
    const size_t before = FPrompt.Dialogs().size();
    TypeInstallerCode();
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(tab->btnUpgradeFirmware(), Qt::LeftButton);
    const QStringList texts = Texts(before);
    // Three texts are expected: the confirmation, an error dialog with its own text, and the final
    // failure message.
    ASSERT_EQ(texts.size(), 3) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(FPrompt.Dialogs()[before + 1].DlgType, mtError);
    EXPECT_FALSE(texts[1].isEmpty());
    EXPECT_EQ(texts[2], "Firmware Upgrade Failed");
    const sim::SSimBootloader bl = Bootloader();
    EXPECT_FALSE(bl.bridgeOpen) << "the panel is out of bridge mode";
    EXPECT_FALSE(bl.running);
    // The flash does not hold the complete image. Because only a repeater image was sent, no
    // bridge-mode start is expected either.
    EXPECT_NE(bl.flash.left(FRepeaterImage.size()), FRepeaterImage);
    EXPECT_EQ(FSim->RequestCount(sim::kStartBridgeMode), 0);
    EXPECT_FALSE(WorkspaceBusy());
}

TEST_F(PanelFirmwareJourney, WhatIsRefusedBeforeAnythingIsFlashed)
{
    Connect();
    struct Case
    {
        const char *name;
        std::function<void(PanelFirmwareJourney &)> setUp;
        std::vector<int> answers;
        QString lastText;
        // The loop recognises the wrong-code case by comparing against this default. Only that
        // case overrides it.
        QString code = QStringLiteral("58314");
        // Restore defaults to doing nothing. Only the firmware case restores the simulator's
        // version once its checks are done.
        std::function<void(PanelFirmwareJourney &)> restore = [](PanelFirmwareJourney &) {};
    };
    const Case cases[] = {
        {"another panel on the link, not confirmed",
         [](PanelFirmwareJourney &t) { t.FPanel->InitPanelId(EBrand_Type::pbZIRVANDER, "1234"); }, {mrNo},
         QString()},
        {"an unmanaged main controller image, not confirmed", [](PanelFirmwareJourney &) {}, {mrNo}, QString()},
        {"a panel of another firmware, with a wrong installer code",
         [](PanelFirmwareJourney &t) {
             t.Sim().WithImage([](sim::SSimPanelImage &image) {
                 // The simulator's version becomes 1.2.0 while the model still holds 1.3.4.0. No
                 // answers are queued for this case, and the code typed is the wrong one.
                 sim::SetSimPanelVersion(image, uint8_t(image.version.at(0)), {1, 2, 0});
             });
         },
         {}, QString(), QStringLiteral("11111"),
         [](PanelFirmwareJourney &t) {
             t.Sim().WithImage([](sim::SSimPanelImage &image) {
                 sim::SetSimPanelVersion(image, uint8_t(image.version.at(0)), {1, 3, 4});
             });
         }},
        {"a repeater that cannot take the image",
         [](PanelFirmwareJourney &t) {
             // The panel reports repeater major 4 and the model is set to 4.1 to match. The
             // upgrade gets as far as the confirmation and then stops with the incompatibility
             // message.
             t.Sim().WithImage([](sim::SSimPanelImage &image) { image.full.repeaterVersion[1] = 4; });
             t.FPanel->Repeaters(0)->GetFirmware(0)->SetVersion(TVersionNumber(QStringLiteral("4.1")));
         },
         {mrYes, mrOk}, QStringLiteral("Unable to update the selected repeater, incompatible firmware versions detected")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The unmanaged case is found by its name. For that case the package's main image carries
        // major 7 in place of 1, and MAIN_CTRL is ticked in place of the repeater.
        const bool unmanaged = QString::fromLatin1(c.name).contains(QLatin1String("unmanaged"));
        // Each pass reopens the tab with a fresh package, so the ticks and package of one case do
        // not carry into the next.
        TFirmwareUpgradeTab *tab = OpenFirmwareTab(
            Package({{0, 0, {unmanaged ? uint8_t(7) : uint8_t(1), 3, 0, 0}, FMainImage},
                     {0, 10, {3, 2, 0, 0}, FRepeaterImage}}));
        Tick(tab->lvFirmwareUpgradeList(), unmanaged ? QStringLiteral("MAIN_CTRL") : QStringLiteral("REPEATER#1"));
        c.setUp(*this);
        const size_t before = FPrompt.Dialogs().size();
        // These counts are taken after setUp, so they cover only the upgrade click.
        const int requests = FSim->RequestCount();
        const size_t keypads = FPrompt.Keypads().size();
        TypeInstallerCode(c.code);
        for (int answer : c.answers)
            FPrompt.QueueDialogAnswer(answer);
        QTest::mouseClick(tab->btnUpgradeFirmware(), Qt::LeftButton);
        const QStringList texts = Texts(before);
        ASSERT_FALSE(texts.isEmpty());
        // An empty lastText means the first dialog ended the upgrade. A non-empty one is compared
        // against the last text shown.
        if (c.lastText.isEmpty()) {
            EXPECT_EQ(texts.size(), 1);
        } else {
            EXPECT_EQ(texts.back(), c.lastText);
        }
        // Every case reaches the panel, yet none of the three bridge requests is sent.
        EXPECT_GT(FSim->RequestCount(), requests) << "the panel was checked";
        EXPECT_EQ(FSim->RequestCount(sim::kStartBridgeMode), 0);
        EXPECT_EQ(FSim->RequestCount(sim::kStartBridgePeripheralPh2), 0);
        EXPECT_EQ(FSim->RequestCount(sim::kActivateBridgePeripheral), 0);
        if (QString::fromLatin1(c.name).contains(QLatin1String("another panel"))) {
            EXPECT_TRUE(texts[0].contains(QLatin1String("0000"))) << texts[0].toStdString();
            EXPECT_TRUE(texts[0].contains(QLatin1String("1234"))) << texts[0].toStdString();
            // The model's id is reset to the 0000 the dialog reported for the panel, so the
            // following cases find the same panel again.
            FPanel->InitPanelId(EBrand_Type::pbZIRVANDER, "0000");
        }
        if (c.code != QLatin1String("58314")) {
            EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtError);
            // A wrong code ends in an error dialog after exactly one more keypad prompt.
            EXPECT_EQ(FPrompt.Keypads().size(), keypads + 1) << "the code was asked of a panel of another firmware";
        }
        c.restore(*this);
        if (unmanaged) {
            EXPECT_TRUE(texts[0].startsWith(
                QLatin1String("The version on file of Main Controller Firmware could be NOT MANAGED by this software.")));
        }
    }
}

TEST_F(PanelFirmwareJourney, TheUpgradeIsRefusedOverTcp)
{
    TFrameInstallation *frame = NewInstallation(ManagedRow(Epanel_Variant::pvZR687H));
    ASSERT_NE(frame, nullptr);
    // No Connect is made here. The channel is set to TCP in the model and the click handler is
    // called directly.
    frame->selPanel()->ConsoleChannelInUse()->SetChannelType(cctTCP);
    TFramePanelDetails *page = DetailsPage(frame);
    TFirmwareUpgradeTab *tab = page->FirmwareUpgradeTab();
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabFirmwareUpgrade);
    tab->btnUpgradeFirmwareClick();
    ASSERT_FALSE(FPrompt.Dialogs().empty());
    EXPECT_EQ(FPrompt.Dialogs().back().Text,
              "Unable to perform firmware upgrade using the communication channel:\r\n[TCP]");
    // The refusal happens before any code is asked for.
    EXPECT_TRUE(FPrompt.Keypads().empty()) << "nothing was asked of the panel";
}

TEST_F(PanelFirmwareJourney, ALowerVersionIsWarnedAndCancelChangesNothing)
{
    TFrameInstallation *frame = NewInstallation(ManagedRow(Epanel_Variant::pvZR687H));
    ASSERT_NE(frame, nullptr);
    TZRPanel *panel = frame->selPanel();
    TFramePanelDetails *page = DetailsPage(frame);
    ASSERT_TRUE(page->btnChangePanelFwVer()->isEnabled());
    const QString before = panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().AsString();
    QStringList warnings;
    QStringList items;
    QString current;
    // The callback runs while the dialog is modal. It reads the current version and the listed
    // choices, then picks two versions in turn and records the info text after each.
    WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TFrmChangeFwVer *>(modal);
        ASSERT_NE(dialog, nullptr);
        current = dialog->eCurrentFwVersion()->text();
        for (int i = 0; i < dialog->cbNewFwVersion()->count(); ++i)
            items << dialog->cbNewFwVersion()->itemText(i);
        // OK starts disabled and becomes enabled only once a version has been picked.
        EXPECT_FALSE(dialog->tbtnOk()->isEnabled());
        for (const char *version : {"1.3.4.0", "1.1.0.0"}) {
            dialog->cbNewFwVersion()->setCurrentIndex(dialog->cbNewFwVersion()->findText(QString::fromLatin1(version)));
            warnings << dialog->lblInfo()->text();
        }
        EXPECT_TRUE(dialog->tbtnOk()->isEnabled());
        QTest::mouseClick(dialog->tbtnCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(page->btnChangePanelFwVer(), Qt::LeftButton);
    EXPECT_EQ(current, "1.3.4.0");
    EXPECT_TRUE(items.contains(QStringLiteral("1.1.0.0"))) << items.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings[0], "");
    EXPECT_EQ(warnings[1], "Warning!\nSelecting a lower firmware version could remove unmanaged items from the existing "
                           "configuration");
    // Cancel leaves the main controller's version as it was.
    EXPECT_EQ(panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().AsString(), before);

    // OK converts the configuration.
    WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TFrmChangeFwVer *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->cbNewFwVersion()->setCurrentIndex(dialog->cbNewFwVersion()->findText(QStringLiteral("1.1.0.0")));
        QTest::mouseClick(dialog->tbtnOk(), Qt::LeftButton);
    });
    QTest::mouseClick(page->btnChangePanelFwVer(), Qt::LeftButton);
    EXPECT_EQ(panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().compareTo(TVersionNumber(QStringLiteral("1.1"))),
              0);
}

// A version typed into the list is no choice: only the listed versions, the ones the panel can
// be converted to, can be taken.
TEST_F(PanelFirmwareJourney, ATypedVersionIsNeverTaken)
{
    TFrameInstallation *frame = NewInstallation(ManagedRow(Epanel_Variant::pvZR687H));
    ASSERT_NE(frame, nullptr);
    TZRPanel *panel = frame->selPanel();
    TFramePanelDetails *page = DetailsPage(frame);
    const QString before = panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().AsString();
    bool okEnabled = true;
    WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TFrmChangeFwVer *>(modal);
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->cbNewFwVersion()->count(); ++i)
            EXPECT_TRUE(panel->CanConvertToFwVersion(TVersionNumber(dialog->cbNewFwVersion()->itemText(i))));
        dialog->cbNewFwVersion()->setFocus();
        QTest::keyClicks(dialog->cbNewFwVersion(), QStringLiteral("9.9.9.9"));
        QTest::keyClick(dialog->cbNewFwVersion(), Qt::Key_Return);
        okEnabled = dialog->tbtnOk()->isEnabled();
        QTest::mouseClick(dialog->tbtnOk(), Qt::LeftButton);
        // When OK does nothing, the dialog is still open and Cancel closes it. Without this, the
        // modal loop would never return to the test.
        if (dialog->isVisible())
            QTest::mouseClick(dialog->tbtnCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(page->btnChangePanelFwVer(), Qt::LeftButton);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().AsString(), before);
}

TEST_F(PanelFirmwareJourney, FactoryDefaultsNameThePanelAndSendNothingOnNo)
{
    Connect();
    FPanel->setName(QStringLiteral("Reception"));
    FPage->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabPanel);
    int resets = -1;
    // The lambda reads the simulator's counter under WithImage and also leaves it in resets.
    const auto factoryResets = [&]() {
        FSim->WithImage([&](sim::SSimPanelImage &image) { resets = image.full.factoryResets; });
        return resets;
    };
    const int requests = FSim->RequestCount();
    const size_t before = FPrompt.Dialogs().size();
    FPrompt.QueueDialogAnswer(mrNo);
    QTest::mouseClick(FPage->btnFactoryDefaults(), Qt::LeftButton);
    // Answering No raises only the question: no request is sent and the counter stays at zero.
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
    const TMessageDialogRequest &question = FPrompt.Dialogs().back();
    EXPECT_EQ(question.Caption, "Reset Panel to Factory Default");
    EXPECT_TRUE(question.Text.contains(QLatin1String("\"Reception\""))) << question.Text.toStdString();
    EXPECT_TRUE(question.Text.contains(QLatin1String("ZR687"))) << question.Text.toStdString();
    EXPECT_EQ(FSim->RequestCount(), requests) << "nothing was sent";
    // The keypad count is checked against a plain two, so a prompt raised on No would show up
    // here.
    EXPECT_TRUE(FPrompt.Keypads().size() == 2u) << "nor was the code asked";
    EXPECT_EQ(factoryResets(), 0);

    FPrompt.QueueDialogAnswer(mrYes);
    TypeInstallerCode();
    QTest::mouseClick(FPage->btnFactoryDefaults(), Qt::LeftButton);
    // Yes with the code typed sends one reset.
    EXPECT_EQ(factoryResets(), 1);
    EXPECT_FALSE(WorkspaceBusy());
}

TEST_F(PanelFirmwareJourney, ALanguageIsSentToASlotAndMadeActive)
{
    Connect();
    // The folder is created after Connect, because the constructor reads the panel's main
    // controller version for the file suffix.
    TLanguageFolder folder(*FPanel);
    ASSERT_TRUE(folder.ok);

    FPage->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabPanelLanguage);
    TPanelLanguageTab *tab = FPage->PanelLanguageTab();
    // Slot 2's chooser opens, and closes on a second press.
    QTest::mouseClick(tab->btnLang2Change(), Qt::LeftButton);
    ASSERT_TRUE(tab->gbLangToChange()->isVisibleTo(tab));
    EXPECT_FALSE(tab->btnLang1Change()->isVisibleTo(tab));
    EXPECT_EQ(tab->gbLangToChange()->title(), "Language 2");
    // The chooser opens with no language selected, so Send stays disabled until one is picked.
    EXPECT_EQ(tab->cmbNewLanguage()->currentIndex(), -1);
    EXPECT_FALSE(tab->btnSendLanguageToPanel()->isEnabled());
    QTest::mouseClick(tab->btnLang2Change(), Qt::LeftButton);
    EXPECT_FALSE(tab->gbLangToChange()->isVisibleTo(tab));
    // The third press reopens the chooser that the second press closed.
    QTest::mouseClick(tab->btnLang2Change(), Qt::LeftButton);
    ASSERT_TRUE(ChooseItem(tab->cmbNewLanguage(), QStringLiteral("DEUTSCH")));
    ASSERT_TRUE(tab->btnSendLanguageToPanel()->isEnabled());

    const size_t before = FPrompt.Dialogs().size();
    TypeInstallerCode();
    QTest::mouseClick(tab->btnSendLanguageToPanel(), Qt::LeftButton);
    EXPECT_EQ(Texts(before), QStringList()) << "no error";
    // Slot 1 keeps ITALIANO, and slot 2 takes the name inside the .lcd texts, both on the tab and
    // in the model.
    EXPECT_EQ(tab->eLanguage1()->text(), "ITALIANO");
    EXPECT_EQ(tab->eLanguage2()->text(), "DEUTSCH");
    EXPECT_EQ(FPanel->Languages().value(1), "DEUTSCH");
    EXPECT_FALSE(tab->gbLangToChange()->isVisibleTo(tab));
    FSim->WithImage([](sim::SSimPanelImage &image) {
        // Comparing only the first 600 and 300 bytes allows the stored images to be longer than
        // the .bin and .hlp bodies written by TLanguageFolder.
        EXPECT_EQ(image.full.stringImages[uint16_t(22 << 8 | 0x01)].left(600), QByteArray(600, 'b'));
        EXPECT_EQ(image.full.stringImages[uint16_t(22 << 8 | 0x11)].left(300), QByteArray(300, 'h'));
    });
    // Filling a slot does not change the active language: slot 1, index 0, stays active and bold.
    EXPECT_EQ(FPanel->ActiveLanguage(), 0);
    EXPECT_TRUE(tab->eLanguage1()->font().bold());

    // The active language: the panel's two names, the user interface ticked.
    QTest::mouseClick(tab->btnChangeSystemLanguage(), Qt::LeftButton);
    ASSERT_TRUE(tab->gbChangeSystemLanguage()->isVisibleTo(tab));
    QListWidget *targets = tab->clbTargetElements();
    // There is one target for the user interface and one per repeater. Only the present repeater 1
    // can be ticked.
    ASSERT_EQ(targets->count(), 1 + FPanel->Num_Repeaters());
    EXPECT_EQ(targets->item(0)->text(), "User Interface");
    EXPECT_EQ(targets->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(targets->item(1)->flags() & Qt::ItemIsEnabled) << "repeater 1 is present";
    if (targets->count() > 2) {
        EXPECT_FALSE(targets->item(2)->flags() & Qt::ItemIsEnabled);
    }
    // Change stays disabled until a language is chosen.
    EXPECT_FALSE(tab->btnChangeLanguageTo()->isEnabled());
    ASSERT_TRUE(ChooseItem(tab->cmbAvailLanguages(), QStringLiteral("DEUTSCH")));
    targets->item(1)->setCheckState(Qt::Checked);
    ASSERT_TRUE(tab->btnChangeLanguageTo()->isEnabled());
    TypeInstallerCode();
    QTest::mouseClick(tab->btnChangeLanguageTo(), Qt::LeftButton);
    // The same dialog count covers both sends, so neither raised a dialog.
    EXPECT_EQ(Texts(before), QStringList()) << "no error";
    EXPECT_EQ(FPanel->ActiveLanguage(), 1);
    EXPECT_TRUE(tab->eLanguage2()->font().bold());
    EXPECT_FALSE(tab->eLanguage1()->font().bold());
    EXPECT_FALSE(tab->gbChangeSystemLanguage()->isVisibleTo(tab));
    FSim->WithImage([](sim::SSimPanelImage &image) {
        ASSERT_EQ(image.full.languageUpdates.size(), 1u);
        // Exactly one language update reached the simulator, and its first byte is 1, the index of
        // the newly active slot.
        EXPECT_EQ(uint8_t(image.full.languageUpdates[0].at(0)), 1);
        EXPECT_TRUE(image.full.languageUpdates[0].contains(char(17))) << "repeater 1 follows";
    });
}

TEST_F(PanelFirmwareJourney, TheScreenSaverIsEditedPreviewedSentAndReadBack)
{
    Connect();
    FPage->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabScreenSaver);
    TScreenSaverTab *tab = FPage->ScreenSaverTab();
    // The preview of an empty message: 160 cells of unlit dots.
    for (int i = 0; i < TScreenSaverTab::kLines; ++i)
        tab->eLinea(i)->setText(QString());
    // The lambda grabs the preview and samples the centre of each 5 by 7 dot of one cell. Dark
    // (16,16,16) counts as lit, and every other dot must be the unlit grey.
    const auto litDots = [&](int cell) {
        const QImage shot = tab->pbxLcdDisplay()->grab().toImage();
        int lit = 0;
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 7; ++r) {
                const QPoint centre = TLcdPreview::DotOrigin(cell, c, r) + QPoint(1, 1);
                const QColor colour = shot.pixelColor(centre);
                if (colour == QColor(16, 16, 16))
                    ++lit;
                else
                    EXPECT_EQ(colour, QColor(128, 128, 128)) << cell << " " << c << " " << r;
            }
        return lit;
    };
    // The preview text is 160 characters, four lines of 40, all spaces after the clear. Cells are
    // numbered from 1.
    EXPECT_EQ(tab->pbxLcdDisplay()->Text(), QString(160, QLatin1Char(' ')));
    for (int cell = 1; cell <= TLcdPreview::kCells; ++cell)
        ASSERT_EQ(litDots(cell), 0) << cell;

    tab->eLinea(1)->setFocus();
    QTest::keyClicks(tab->eLinea(1), QStringLiteral("Hello"));
    ASSERT_TRUE(ChooseItem(tab->cmbLinea(1), QStringLiteral("Blink")));
    EXPECT_EQ(tab->pbxLcdDisplay()->Text().mid(40, 40), QStringLiteral("Hello").leftJustified(40));
    EXPECT_GT(litDots(41), 0) << "the H is lit";
    EXPECT_EQ(litDots(46), 0);

    // A line the user left alone keeps what the model holds, even when the model changed
    // after the sheet showed it.
    const QByteArray kept = QByteArray("From the panel").leftJustified(40, ' ');
    FPanel->ScreenSaverMsg()->Lines[0].MainLine = kept;
    TypeInstallerCode();
    QTest::mouseClick(tab->btnUploadWelcomeMsg(), Qt::LeftButton);
    EXPECT_EQ(FPanel->ScreenSaverMsg()->Lines[0].MainLine, kept);
    const SScreenSaverMsgLine &line = FPanel->ScreenSaverMsg()->Lines[1];
    EXPECT_EQ(line.MainLine, QByteArray("Hello").leftJustified(40, ' '));
    EXPECT_EQ(line.Effects, ELineFX_Type::lfxBLINK);

    // Read back into a cleared model.
    FPanel->ScreenSaverMsg()->Lines[1].MainLine = QByteArray(40, ' ');
    // After the model is cleared and DataToForm runs, the form shows an empty line. The download
    // then brings back "Hello" and Blink from the panel.
    FPanel->ScreenSaverMsg()->Lines[1].Effects = ELineFX_Type::lfxNONE;
    tab->DataToForm();
    EXPECT_EQ(tab->eLinea(1)->text(), "");
    TypeInstallerCode();
    QTest::mouseClick(tab->btnDownloadWelcomeMsg(), Qt::LeftButton);
    EXPECT_EQ(tab->eLinea(1)->text(), "Hello");
    EXPECT_EQ(tab->cmbLinea(1)->currentData().toInt(), int(ELineFX_Type::lfxBLINK));
}

} // namespace

namespace {

TEST_F(PanelFirmwareJourney, AFailedMainControllerLanguageWriteSendsNothingMoreButRereadsTheNames)
{
    Connect();
    TLanguageFolder folder(*FPanel);
    ASSERT_TRUE(folder.ok);
    FPage->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabPanelLanguage);
    TPanelLanguageTab *tab = FPage->PanelLanguageTab();
    QTest::mouseClick(tab->btnLang1Change(), Qt::LeftButton);
    ASSERT_TRUE(ChooseItem(tab->cmbNewLanguage(), QStringLiteral("DEUTSCH")));
    // The main controller's texts went missing after the language was chosen.
    ASSERT_TRUE(folder.Remove(".lcd"));
    const size_t before = FPrompt.Dialogs().size();
    // Writes are counted over both page kinds, and writing ends and parameter reads are counted
    // separately, so the checks below cover only the send.
    const int writes = FSim->RequestCount(sim::kWriteBlockPage) + FSim->RequestCount(sim::kWriteSinglePage);
    const int ends = FSim->RequestCount(sim::kWritingEnd);
    const int reads = FSim->RequestCount(sim::kReadParameters);
    TypeInstallerCode();
    QTest::mouseClick(tab->btnSendLanguageToPanel(), Qt::LeftButton);
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
    EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtError);
    EXPECT_EQ(FSim->RequestCount(sim::kWriteBlockPage) + FSim->RequestCount(sim::kWriteSinglePage), writes);
    EXPECT_EQ(FSim->RequestCount(sim::kWritingEnd), ends);
    // At least two more parameter reads are expected: one before the write and one that rereads
    // the slot names, which leave language 1 as ITALIANO.
    EXPECT_GE(FSim->RequestCount(sim::kReadParameters), reads + 2) << "the check and the names were read";
    EXPECT_EQ(tab->eLanguage1()->text(), "ITALIANO");
    EXPECT_FALSE(WorkspaceBusy());
    // After the error, the workspace is idle again and the progress bar is hidden.
    EXPECT_FALSE(FFrame->pbInstallation()->isVisible());
}

} // namespace

namespace {

// The string pages cannot be read back. When the check that closes their batch meets noise
// before its answer, the panel's answers were out of step while they went out and none of them
// can be confirmed: the writing end fails naming the first, and the user is told.
TEST_F(PanelFirmwareJourney, ALanguageUploadWhosePagesCannotBeConfirmedShowsTheError)
{
    Connect();
    TLanguageFolder folder(*FPanel);
    ASSERT_TRUE(folder.ok);
    FClock.shortTimeoutMs = 250;
    FPage->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabPanelLanguage);
    TPanelLanguageTab *tab = FPage->PanelLanguageTab();
    QTest::mouseClick(tab->btnLang2Change(), Qt::LeftButton);
    ASSERT_TRUE(ChooseItem(tab->cmbNewLanguage(), QStringLiteral("DEUTSCH")));
    // The first versions check after a string page went out (the one that closes the batch)
    // has noise before its answer.
    auto written = std::make_shared<bool>(false);
    // Read here once the send is over: the chooser writes it on the simulated panel's thread.
    auto noisy = std::make_shared<std::atomic<bool>>(false);
    // The chooser runs for each simulated request. It marks the first block page write and gives
    // GarbageBefore to the first version read after it, once. Shared pointers keep both flags
    // alive for as long as the simulator holds the chooser.
    FSim->SetFaultChooser([written, noisy](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word == sim::kWriteBlockPage)
            *written = true;
        if (request.word == sim::kReadVersion && *written && !*noisy) {
            *noisy = true;
            fault.kind = sim::SimFault::GarbageBefore;
        }
        return fault;
    });
    const size_t before = FPrompt.Dialogs().size();
    TypeInstallerCode();

    QTest::mouseClick(tab->btnSendLanguageToPanel(), Qt::LeftButton);

    // The flag being set proves the closing check was reached, so the error below comes from it.
    EXPECT_TRUE(noisy->load());
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 1) << Texts(before).join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtError);
    // The single error dialog names pages that cannot be read back.
    EXPECT_TRUE(FPrompt.Dialogs().back().Text.contains(QStringLiteral("cannot be read back")))
        << FPrompt.Dialogs().back().Text.toStdString();
    EXPECT_FALSE(WorkspaceBusy());
}

} // namespace
