/*
 * Tests for the USB thumb drive tab. Free functions that number files, check ids and folders, and
 * detect USB FAT drives are tested alone. A fake sysfs tree stands in for the device layout. A
 * fixture opens a new installation with a panel ID of its choice on the tab, puts it in export
 * mode with a drive, and can give every account a known code. The export and import tests then
 * click through the tab and check the files on the drive, the messages and prompts shown, and the
 * panel the files produce.
 */
#include "utilities_test_support.h"

#include "pages/utilities/thumb_drive.h"
#include "pages/utilities/thumb_drive_files.h"

#include "family/devices/zr_loop_device_factory.h"
#include "family/files/audio_file.h"
#include "family/files/image_access_codes.h"
#include "family/files/zr652_prog_file.h"
#include "family/stuff_factory.h"
#include "family/zr_panel_parts.h"
#include "family/zr_logic_loop.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Creates the parent folders first, so a file can be placed in a drive folder that does not exist
// yet.
void Touch(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Lists only plain files, sorted by name, so lists compare in a fixed order.
QStringList Files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

class ThumbDrive : public UtilitiesFixture
{
protected:
    // A new ZR652 H installation whose panel has the ID given, on its USB I/O tab.
    TFrameThumbDrive *OpenTab(const QString &panelId, Epanel_Variant variant = Epanel_Variant::pvZR652H)
    {
        // Each call builds a new installation and overwrites FFrame and FPanel; the round-trip
        // test keeps the first frame in a local before calling again.
        FFrame = New(ConfigurationOf(variant));
        if (!FFrame)
            return nullptr;
        FPanel = FFrame->selPanel();
        // The ID is set as a Latin-1 byte string together with the brand.
        FPanel->InitPanelId(EBrand_Type::pbZIRVANDER, panelId.toLatin1());
        TFrameUtilsPage *page = OpenUtilities(FFrame);
        if (!page)
            return nullptr;
        page->pcTabPages()->setCurrentIndex(TFrameUtilsPage::tabThumbDrive);
        return page->ThumbDriveFrame();
    }

    // Export mode with the kinds ticked and the drive chosen.
    void PrepareExport(TFrameThumbDrive *tab, const QString &root, bool programming, bool audio = false)
    {
        // The save button switches the tab to export mode, which shows the export group box.
        QTest::mouseClick(tab->tbtnSaveToThumbDrive(), Qt::LeftButton);
        ASSERT_TRUE(tab->gbExportToThumbDrive()->isVisible());
        if (programming)
            ClickBox(tab->chkIncludePanelProgramming());
        if (audio)
            ClickBox(tab->chkIncludeAudio());
        // The chooser answer is queued before the click that opens it.
        WhenDriveChooser(root);
        QTest::mouseClick(tab->btnSelectThumbDriveSave(), Qt::LeftButton);
        // The label shows the chosen root only when the drive was accepted; otherwise the last
        // message explains why.
        ASSERT_EQ(tab->lblSelectedSaveDrive()->text(), root) << LastMessage().toStdString();
    }

    // The installer typed the codes of the panel's present accounts (the users tab does).
    void KnowEveryAccessCode()
    {
        // Giving every account with an unknown code a known one keeps the export from stopping to
        // ask for codes.
        for (TZRPanelUser *account : AccountsWithUnknownAccessCodes(*FPanel))
            account->SetAccessCode("24680");
    }

    TFrameInstallation *FFrame = nullptr;
    TZRPanel *FPanel = nullptr;
};

} // namespace

TEST(ThumbDriveFiles, NumberingTakesTheHighestNameOfItsOwnKind)
{
    // Each case gives the files present, the prefix, ID and letter asked for, and the number
    // expected next.
    struct Case
    {
        const char *what;
        QStringList present;
        const char *prefix;
        const char *id;
        const char *letter;
        int expected;
    };
    const QStringList eight{"P1234A00.bin", "P1234A01.bin", "P1234A02.bin", "P1234A03.bin",
                            "P1234A04.bin", "P1234A05.bin", "P1234A06.bin", "P1234A07.bin"};
    // The next number is the highest matching two-digit number plus one, capped at 99: with 98 and
    // 99 present, 99 is given again and that file is rewritten. Only names of exactly the prefix,
    // ID, letter, two characters and ".bin" count, compared without regard to case.
    const Case cases[] = {
        {"empty folder", {}, "P", "1234", "A", 0},
        {"00 to 07 present", eight, "P", "1234", "A", 8},
        {"99 present is written again", {"P1234A98.bin", "P1234A99.bin"}, "P", "1234", "A", 99},
        {"another letter counts apart", eight, "P", "1234", "U", 0},
        {"another id counts apart", eight, "P", "5678", "A", 0},
        {"another kind counts apart", eight, "A", "1234", "A", 0},
        {"XXXX is an id like any other", {"AXXXXA00.bin", "AXXXXA03.bin", "A1234A09.bin"}, "A", "XXXX", "A", 4},
        {"the case of a FAT name does not matter", {"p1234a04.BIN"}, "P", "1234", "A", 5},
        {"longer names are not looked at", {"P1234A07.bin", "P1234A50-old.bin"}, "P", "1234", "A", 8},
        {"a name without a number counts as 99", {"P1234A0x.bin"}, "P", "1234", "A", 99},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        for (const QString &name : c.present)
            Touch(folder.filePath(name));
        EXPECT_EQ(thumbdrive::NextFileNumber(folder.path(), c.prefix, c.id, c.letter), c.expected);
    }
    // The number is padded to two digits: 8 gives "08".
    EXPECT_EQ(thumbdrive::NumberedFileName("P", "1234", "A", 8), "P1234A08.bin");
}

TEST(ThumbDriveFiles, NamesAndFoldersStayOnTheDrive)
{
    // An ID is accepted only as four ASCII letters or digits.
    for (const char *id : {"1234", "XXXX", "ab12"})
        EXPECT_TRUE(thumbdrive::IsFileNameId(id)) << id;
    // Refused: wrong lengths, path characters, space, dot, and a non-ASCII character, even though
    // the last one still makes four characters in total.
    for (const char *id : {"", "123", "12345", "../1", "12/4", "12 4", "1.34", "\xC3\xA9" "123"})
        EXPECT_FALSE(thumbdrive::IsFileNameId(QString::fromUtf8(id))) << id;
    QTemporaryDir drive;
    QTemporaryDir elsewhere;
    QString error;
    // With true the folder is created, and the path returned is built on the canonical path of the
    // drive.
    const QString prog = thumbdrive::DriveFolder(drive.path(), thumbdrive::kProgFolder, true, &error);
    EXPECT_EQ(prog, QDir(QFileInfo(drive.path()).canonicalFilePath()).filePath("F_prog"));
    EXPECT_TRUE(QFileInfo(prog).isDir());
    // A folder name that climbs out of the drive gives an empty path.
    EXPECT_TRUE(thumbdrive::DriveFolder(drive.path(), "..", true, &error).isEmpty());
    // A folder of the drive that leads off it through a link is refused.
    ASSERT_TRUE(QFile::link(elsewhere.path(), drive.filePath("F_audio")));
    EXPECT_TRUE(thumbdrive::DriveFolder(drive.path(), thumbdrive::kAudioFolder, true, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // A file name that climbs out of the folder is refused with an empty path.
    EXPECT_TRUE(thumbdrive::FileInFolder(prog, "../P1234A00.bin").isEmpty());
}

TEST(ThumbDriveFiles, OnlyUsbBlockDevicesCount)
{
    QTemporaryDir sys;
    // Each fake device is a folder under devices at its bus path, with a link of the same name
    // under class/block pointing to it, as sysfs arranges them.
    const auto device = [&sys](const char *name, const char *busPath) {
        const QString target = sys.filePath(QString("devices/") + busPath + "/" + name);
        QDir().mkpath(target);
        QDir().mkpath(sys.filePath("class/block"));
        QFile::link(target, sys.filePath(QString("class/block/") + name));
    };
    device("sdb1", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb");
    device("sda1", "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda");
    // Only the device whose resolved path passes through a USB bus node counts; the ATA disk does
    // not.
    EXPECT_TRUE(IsUsbBlockDevice("/dev/sdb1", sys.path()));
    EXPECT_FALSE(IsUsbBlockDevice("/dev/sda1", sys.path()));
    // A device with no sysfs entry, and a source that is not under /dev, are refused.
    EXPECT_FALSE(IsUsbBlockDevice("/dev/sdc1", sys.path()));
    EXPECT_FALSE(IsUsbBlockDevice("tmpfs", sys.path()));
    // exFAT counts as FAT, and the type name is compared without regard to case.
    for (const char *fs : {"vfat", "msdos", "exfat", "VFAT"})
        EXPECT_TRUE(IsFatFileSystem(fs)) << fs;
    for (const char *fs : {"ext4", "ntfs", "tmpfs", ""})
        EXPECT_FALSE(IsFatFileSystem(fs)) << fs;
}

TEST_F(ThumbDrive, ExportNumbersProgrammingFilesAndRewritesTheLast)
{
    TFrameThumbDrive *tab = OpenTab("1234");
    ASSERT_NE(tab, nullptr);
    KnowEveryAccessCode();
    const QString root = AddDrive();
    const QString prog = root + "/F_prog";
    PrepareExport(tab, root, true);
    ASSERT_TRUE(tab->btnDoThumbDriveExport()->isEnabled());
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    // The first export on an empty drive writes number 00.
    EXPECT_EQ(Files(prog), QStringList{"P1234A00.bin"});
    EXPECT_TRUE(LastMessage().startsWith("Programming File Created Correctly")) << LastMessage().toStdString();
    EXPECT_TRUE(LastMessage().endsWith(prog + "/P1234A00.bin")) << LastMessage().toStdString();

    // Files 01 to 07 are created by hand, so the next export must take 08, giving nine files.
    for (int n = 1; n <= 7; ++n)
        Touch(prog + QString("/P1234A%1.bin").arg(n, 2, 10, QLatin1Char('0')));
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(prog + "/P1234A08.bin"));
    EXPECT_EQ(Files(prog).size(), 9);

    Touch(prog + "/P1234A99.bin", "old");
    // With 99 present the export rewrites 99: files 00 to 08 and 99 make ten.
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    EXPECT_EQ(Files(prog).size(), 10) << "99 is written again, no file is added";
    QFile last(prog + "/P1234A99.bin");
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    // The old file held 3 bytes, so a size over 4096 shows the package replaced it.
    EXPECT_GT(last.size(), 4096) << "the package replaced the old file";

    // The package opens with the program's key and names the panel.
    TZR652ProgFile file;
    // The first file is opened with the program's own file key, proving the package can be read
    // back.
    ASSERT_TRUE(file.LoadFile(prog + "/P1234A00.bin", FCore->AppData().config.FileKey)) << file.ErrorInfo.toStdString();
    EXPECT_EQ(THalvecPanel::ExtractCodeFromRawPanelId(file.FileId().PanelID), QByteArray("1234"));
    // Both the busy flag and the progress panel are cleared after the exports.
    EXPECT_FALSE(FCore->FlagBusy());
    EXPECT_FALSE(FFrame->gPnlProgress()->isVisible());
}

// Codes the program does not know never reach the drive behind the installer's back: the
// export names the accounts and asks; Cancel writes nothing, typed codes go into the image,
// and the factory codes only when chosen.
TEST_F(ThumbDrive, AccountsWithUnknownCodesAreNamedAndTheirCodesAskedBeforeTheExport)
{
    TFrameThumbDrive *tab = OpenTab("1234");
    ASSERT_NE(tab, nullptr);
    const std::vector<TZRPanelUser *> unknown = AccountsWithUnknownAccessCodes(*FPanel);
    ASSERT_FALSE(unknown.empty());
    const QString root = AddDrive();
    const QString prog = root + "/F_prog";
    PrepareExport(tab, root, true);

    // The dialog count is kept so the export's own question can be found by index.
    const size_t before = FPrompt.Dialogs().size();
    // Cancel at the question stops the export before anything is written.
    FPrompt.QueueDialogAnswer(mrCancel);
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    EXPECT_TRUE(Files(prog).isEmpty());
    ASSERT_GT(FPrompt.Dialogs().size(), before);
    const QString question = FPrompt.Dialogs()[before].Text;
    for (const TZRPanelUser *account : unknown)
        EXPECT_TRUE(question.contains(account->name())) << question.toStdString();
    EXPECT_TRUE(LastMessage().startsWith("Programming File Creation Failed")) << LastMessage().toStdString();
    EXPECT_TRUE(LastMessage().contains(unknown.front()->name())) << LastMessage().toStdString();
    EXPECT_FALSE(FCore->FlagBusy());

    // Typed codes: the keypad asks each account in turn; the image carries them.
    FPrompt.QueueDialogAnswer(mrYes);
    for (size_t i = 0; i < unknown.size(); ++i)
        FPrompt.QueueKeypadAnswer({mrOk, QString("9753%1").arg(i), -1});
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    // The cancelled attempt wrote nothing, so this one is still number 00.
    ASSERT_EQ(Files(prog), QStringList{"P1234A00.bin"}) << LastMessage().toStdString();
    for (const TZRPanelUser *account : unknown)
        EXPECT_TRUE(account->AccessCodeKnown());
    // None of the typed codes appears in the final message.
    for (size_t i = 0; i < unknown.size(); ++i)
        EXPECT_FALSE(FPrompt.Dialogs().back().Text.contains(QString("9753%1").arg(i))) << "a code is never shown";
    TZR652ProgFile typed;
    ASSERT_TRUE(typed.LoadFile(prog + "/P1234A00.bin", FCore->AppData().config.FileKey)) << typed.ErrorInfo.toStdString();
    TZRPanelUser *first = unknown.front();
    const QString firstTyped = first->AccessCode();
    // The first account is reset to its factory code, so restoring the typed code can only come
    // from the imported image.
    first->ResetAccessCodeToFactory();
    ASSERT_TRUE(typed.ImportToPanel(FPanel, false)) << typed.ErrorInfo.toStdString();
    EXPECT_EQ(first->AccessCode(), firstTyped) << "the image carries the typed code";
}

TEST_F(ThumbDrive, ExportForAnyPanelNamesTheFilesXXXXAndKeepsThePanelsId)
{
    TFrameThumbDrive *tab = OpenTab("1234");
    ASSERT_NE(tab, nullptr);
    KnowEveryAccessCode();
    const QString root = AddDrive();
    // An existing XXXX file numbered 04 means the export must write 05.
    Touch(root + "/F_prog/PXXXXA04.bin");
    PrepareExport(tab, root, true);
    ClickBox(tab->chkOvrdPanelIdExport());
    ASSERT_TRUE(tab->rdbExpJollyPanelID()->isEnabled());
    // The override radio buttons become usable only once the override box is ticked.
    ClickBox(tab->rdbExpJollyPanelID());
    EXPECT_FALSE(tab->ePanelIdForExport()->isEnabled());
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(root + "/F_prog/PXXXXA05.bin")) << LastMessage().toStdString();
    // The file ID is used only for the name; the panel keeps its own ID.
    EXPECT_EQ(FPanel->PanelId(), "1234");

    // A specific ID is padded to four digits when its edit is left.
    ClickBox(tab->rdbExpCustomPanelID());
    tab->ePanelIdForExport()->setFocus();
    tab->ePanelIdForExport()->selectAll();
    QTest::keyClicks(tab->ePanelIdForExport(), "12");
    // Leaving the edit with Return pads "12" to four digits.
    QTest::keyClick(tab->ePanelIdForExport(), Qt::Key_Return);
    EXPECT_EQ(tab->ePanelIdForExport()->text(), "0012");
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    // No P0012 file exists yet, so the new file is number 00.
    EXPECT_TRUE(QFileInfo::exists(root + "/F_prog/P0012A00.bin")) << LastMessage().toStdString();
    EXPECT_EQ(FPanel->PanelId(), "1234");
}

// "XXXX", and the "0000" of a new installation's panel, name no panel: such a panel writes no
// file of its own (one named P0000… would match no real panel) and imports for another id.
TEST_F(ThumbDrive, APanelNeverReadFromAPanelCannotExportButCanImport)
{
    // Each round opens a new installation and adds a new drive.
    for (const char *id : {"XXXX", "0000"}) {
        SCOPED_TRACE(id);
        TFrameThumbDrive *tab = OpenTab(QString::fromLatin1(id));
        ASSERT_NE(tab, nullptr);
        ASSERT_EQ(FPanel->PanelId(), id);
        KnowEveryAccessCode();
        const QString root = AddDrive();
        PrepareExport(tab, root, true);
        // The ID override is forced on and locked, and the export button stays disabled.
        EXPECT_TRUE(tab->chkOvrdPanelIdExport()->isChecked());
        EXPECT_FALSE(tab->chkOvrdPanelIdExport()->isEnabled());
        EXPECT_FALSE(tab->btnDoThumbDriveExport()->isEnabled());
        QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
        // The click on the disabled button does nothing, so no drive folder is created.
        EXPECT_FALSE(QFileInfo::exists(root + "/F_prog"));

        QTest::mouseClick(tab->tbtnLoadFromThumbDrive(), Qt::LeftButton);
        EXPECT_FALSE(tab->gbExportToThumbDrive()->isVisible());
        // In import mode the override is also forced on and locked, but the ID edit is enabled so
        // another panel's ID can be typed.
        EXPECT_TRUE(tab->chkOvrdPanelIdImport()->isChecked());
        EXPECT_FALSE(tab->chkOvrdPanelIdImport()->isEnabled());
        EXPECT_TRUE(tab->ePanelIdForImport()->isEnabled());
    }
}

TEST_F(ThumbDrive, ScanOffersTheHighestFileOfEachKindPresent)
{
    TFrameThumbDrive *tab = OpenTab("1234");
    ASSERT_NE(tab, nullptr);
    const QString root = AddDrive();
    // Programming files 00 to 05 exist; the file of another ID numbered 09 must not be offered.
    for (int n = 0; n <= 5; ++n)
        Touch(root + QString("/F_prog/P1234A%1.bin").arg(n, 2, 10, QLatin1Char('0')));
    Touch(root + "/F_prog/P9999A09.bin");
    // Log files use an underscore and one digit; 3 is offered over 1.
    Touch(root + "/F_log/L1234A_3.bin");
    Touch(root + "/F_log/L1234A_1.bin");
    QTest::mouseClick(tab->tbtnLoadFromThumbDrive(), Qt::LeftButton);
    WhenDriveChooser(root);
    QTest::mouseClick(tab->btnSelectThumbDriveLoad(), Qt::LeftButton);
    EXPECT_EQ(tab->lblSelectedLoadDrive()->text(), root);
    EXPECT_EQ(tab->lblFoundProgrammingFile()->text(), "P1234A05.bin");
    EXPECT_EQ(tab->lblFoundLogFile()->text(), "L1234A_3.bin");
    const QString notPresent = tab->TheManager()->notPresentString();
    // Kinds with no file show the manager's not-present text and their box stays disabled.
    EXPECT_EQ(tab->lblFoundAudioFile()->text(), notPresent);
    EXPECT_TRUE(tab->chkImportProgramming()->isEnabled());
    EXPECT_TRUE(tab->chkImportLog()->isEnabled());
    EXPECT_FALSE(tab->chkImportAudio()->isEnabled());
    // Import stays disabled until at least one found kind is ticked.
    EXPECT_FALSE(tab->btnDoThumbDriveImport()->isEnabled());
    ClickBox(tab->chkImportLog());
    EXPECT_TRUE(tab->btnDoThumbDriveImport()->isEnabled());

    // Another id forgets the drive: it must be chosen again.
    ClickBox(tab->chkOvrdPanelIdImport());
    EXPECT_EQ(tab->lblSelectedLoadDrive()->text(), tab->TheManager()->noneString());
    EXPECT_FALSE(tab->btnDoThumbDriveImport()->isEnabled());
    EXPECT_FALSE(tab->gbSelectFilesToImport()->isEnabled() && tab->chkImportLog()->isEnabled());

    // No drive at all: the user is told to insert one and nothing is asked.
    FDrives.clear();
    QTest::mouseClick(tab->btnSelectThumbDriveLoad(), Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Insert a FAT/FAT32 USB Thumb drive to continue");
}

TEST_F(ThumbDrive, AFirmwarePackageIsCopiedButNeverOntoItself)
{
    TFrameThumbDrive *tab = OpenTab("1234");
    ASSERT_NE(tab, nullptr);
    const QString root = AddDrive();
    QTemporaryDir downloads;
    // The package lives outside the drive, in its own temporary folder.
    const QString package = downloads.filePath("FW_1_14_15.bin");
    Touch(package, "package");
    QTest::mouseClick(tab->tbtnSaveToThumbDrive(), Qt::LeftButton);

    // Cancelling the file dialog leaves the box unticked.
    WhenFileDialog(QString());
    ClickBox(tab->chkIncludeFirmware());
    EXPECT_FALSE(tab->chkIncludeFirmware()->isChecked());

    WhenFileDialog(package);
    ClickBox(tab->chkIncludeFirmware());
    ASSERT_TRUE(tab->chkIncludeFirmware()->isChecked());
    // The label shows only the file name, not its folder.
    EXPECT_EQ(tab->lblFirmwareFile()->text(), "FW_1_14_15.bin");
    WhenDriveChooser(root);
    QTest::mouseClick(tab->btnSelectThumbDriveSave(), Qt::LeftButton);
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    EXPECT_TRUE(LastMessage().startsWith("Firmwares pack File Transferred Correctly")) << LastMessage().toStdString();
    QFile copy(root + "/F_fw/FW_1_14_15.bin");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "package");
    copy.close();

    // The copy on the drive chosen as the package: source and target are one file.
    ClickBox(tab->chkIncludeFirmware());
    WhenFileDialog(root + "/F_fw/FW_1_14_15.bin");
    ClickBox(tab->chkIncludeFirmware());
    WhenDriveChooser(root);
    QTest::mouseClick(tab->btnSelectThumbDriveSave(), Qt::LeftButton);
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    // Copying a file onto itself is refused, and the copy keeps its content.
    EXPECT_EQ(LastMessage(), "Fail to copy Firmwares pack File\nSource file is the same as target file");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "package");
    copy.close();

    // Another file of that name: replaced only when the user says yes.
    Touch(package, "newer");
    ClickBox(tab->chkIncludeFirmware());
    WhenFileDialog(package);
    ClickBox(tab->chkIncludeFirmware());
    WhenDriveChooser(root);
    QTest::mouseClick(tab->btnSelectThumbDriveSave(), Qt::LeftButton);
    // A file of the same name with other content is on the drive, so the export asks before
    // replacing it; No abandons the copy.
    FPrompt.QueueDialogAnswer(mrNo);
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Copy of Firmwares pack file abandoned");
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "newer");
}

TEST_F(ThumbDrive, AProgrammingFileExportedAndImportedIntoANewInstallationGivesTheSamePanel)
{
    TFrameThumbDrive *tab = OpenTab("1234");
    ASSERT_NE(tab, nullptr);
    TZRPanel *source = FPanel;
    TZRLogicLoop *loop = source->LogicLoop(0);
    // Three devices at addresses 1 to 3 and a zone name give the image data to compare after the
    // import.
    for (int a = 1; a <= 3; ++a) {
        std::unique_ptr<TZRLoopDevice> device = TZRStuffFactory::CreateLoopDevice(
            "Office", loop, a - 1, static_cast<uint16_t>(a), ELoopDevice_Type::dt533PH, source->PanelType(),
            source->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
        ASSERT_NE(device, nullptr);
        ASSERT_NE(loop->AddDevice(device, 0), nullptr);
    }
    source->Zone(3)->setName("Kitchen");
    {
        // Labels come back from a panel padded to their field: give the source its labels as
        // a panel holds them, so that the two images can be compared byte for byte.
        TZR652ProgFile own;
        // Building the image, reading it back and importing it into the source pads the source's
        // labels as a panel would, so the later byte comparison is not thrown off by padding.
        ASSERT_TRUE(own.BuildFromPanel(source, TUnknownAccessCodes::UseFactoryCodes));
        TZR652ProgFile back;
        ASSERT_TRUE(back.LoadData(own.SaveData({}), {}));
        ASSERT_TRUE(back.ImportToPanel(source, false)) << back.ErrorInfo.toStdString();
    }
    const QString root = AddDrive();
    PrepareExport(tab, root, true);
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(root + "/F_prog/P1234A00.bin")) << LastMessage().toStdString();

    TFrameInstallation *first = FFrame;
    // The second installation's panel has the any-panel ID, so the typed import ID selects the
    // source's file.
    TFrameThumbDrive *target = OpenTab(thumbdrive::kAnyPanelId);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(FFrame, first);
    TZRPanel *copy = FPanel;
    QTest::mouseClick(target->tbtnLoadFromThumbDrive(), Qt::LeftButton);
    target->ePanelIdForImport()->setText("1234");
    WhenDriveChooser(root);
    QTest::mouseClick(target->btnSelectThumbDriveLoad(), Qt::LeftButton);
    ASSERT_EQ(target->lblFoundProgrammingFile()->text(), "P1234A00.bin");
    ClickBox(target->chkImportProgramming());
    QTest::mouseClick(target->btnDoThumbDriveImport(), Qt::LeftButton);
    // The message gives the file's path built on the canonical drive path.
    EXPECT_EQ(LastMessage(), "Programming File [" + QDir(QFileInfo(root).canonicalFilePath()).filePath("F_prog/P1234A00.bin") +
                                 "] Imported OK");
    EXPECT_EQ(copy->Zone(3)->name().trimmed(), "Kitchen");
    // Device(2) is the third device, at address 3.
    ASSERT_NE(copy->LogicLoop(0)->Device(2), nullptr);
    EXPECT_EQ(copy->LogicLoop(0)->Device(2)->name().trimmed(), "Office");
    // The tree counts the devices the file brought.
    EXPECT_EQ(FFrame->NodeByAbsoluteIndex(1)->text(0), "Loop 1 (3)");

    // Built again, both panels give the same programming image.
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    TZR652ProgFile a;
    TZR652ProgFile b;
    // The copy's panel still has the any-panel ID; giving it the source's ID leaves the
    // configuration as the only possible difference.
    copy->SetPanelId("1234");
    ASSERT_TRUE(a.BuildFromPanel(source, when, TUnknownAccessCodes::UseFactoryCodes));
    ASSERT_TRUE(b.BuildFromPanel(copy, when, TUnknownAccessCodes::UseFactoryCodes));
    EXPECT_TRUE(a.Data == b.Data);
    EXPECT_EQ(a.SaveData({}), b.SaveData({}));
}

TEST_F(ThumbDrive, VoiceMessagesNeedARecordingAndTheLogWarnsWithoutTheProgramming)
{
    TFrameThumbDrive *tab = OpenTab("1234");
    ASSERT_NE(tab, nullptr);
    const QString root = AddDrive();
    // Only audio is exported here, without the programming.
    PrepareExport(tab, root, false, true);
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    // With no recorded message the audio export stops and creates no folder.
    EXPECT_EQ(LastMessage(), "No Audio Messages in configuration.\nAudio exporting Abandoned");
    EXPECT_FALSE(QFileInfo::exists(root + "/F_audio"));

    // An 800-byte recording in the first voice message is enough for the export to proceed.
    FPanel->CommunicatorPSTN()->VoiceMessage(0)->wavData = TZR652AudioFile::MakeWav(QByteArray(800, '\x80'));
    QTest::mouseClick(tab->btnDoThumbDriveExport(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(root + "/F_audio/A1234A00.bin")) << LastMessage().toStdString();

    // A log file that is no log: loading fails, named with its path, and the panel keeps its log.
    Touch(root + "/F_log/L1234A01.bin", QByteArray(100, 'z'));
    const size_t before = FPanel->PanelLog().size();
    QTest::mouseClick(tab->tbtnLoadFromThumbDrive(), Qt::LeftButton);
    WhenDriveChooser(root);
    QTest::mouseClick(tab->btnSelectThumbDriveLoad(), Qt::LeftButton);
    ClickBox(tab->chkImportLog());
    const size_t asked = FPrompt.Dialogs().size();
    QTest::mouseClick(tab->btnDoThumbDriveImport(), Qt::LeftButton);
    // Importing the log without the programming gives two dialogs: a warning to update the
    // console, then the failure.
    ASSERT_EQ(FPrompt.Dialogs().size(), asked + 2);
    EXPECT_TRUE(FPrompt.Dialogs()[asked].Text.startsWith("Be sure to update the console"));
    EXPECT_TRUE(LastMessage().startsWith("Panel Log File [")) << LastMessage().toStdString();
    EXPECT_TRUE(LastMessage().contains("] Loading Failed\n")) << LastMessage().toStdString();
    // The failed load leaves the panel's log at its earlier size.
    EXPECT_EQ(FPanel->PanelLog().size(), before);
    EXPECT_FALSE(FCore->FlagBusy());
}
