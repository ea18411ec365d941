/*
 * Tests the main window's handling of installation files: saving, closing and reopening them, and
 * how it refuses bad files. ScriptedMain takes the place of the file choosers with a queue of
 * answers. It opens a file the way a drop does, by setting the dropped file name and running the
 * open action, and it counts the open as a success only if exactly one installation was added. The
 * InstallationFiles fixture adds a temporary folder, lookups over the dialogs recorded by the
 * scripted prompt, and SavedFile, which writes a file and then closes its installation so that
 * each scenario starts from an empty core. Answers to dialogs are queued on FPrompt before the
 * call that asks them.
 */
#include "ui/frame_page.h"
#include "app/installation_file_io.h"
#include "app/installation_frame.h"
#include "app/main_window.h"

#include "app_test_support.h"

#include "family/application_core.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"

#include "platform/link/polling_thread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sstream>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// Answers the file choosers from a queue; an empty answer is a cancelled chooser.
class ScriptedMain : public TfrmMain
{
public:
    using TfrmMain::TfrmMain;
    // Answers are used front first, one for each save chooser; once the list is empty,
    // AskFileToSave returns an empty string, which the window takes as a cancelled chooser.
    QStringList SaveAnswers;

    // One entry for each chooser call, in order, so tests read back() to see the flag of the
    // latest save.
    QList<bool> CompressedOnlyAsked;

    QString AskFileToSave(bool compressedOnly) override
    {
        CompressedOnlyAsked.append(compressedOnly);
        // takeFirst removes the answer, so one answer serves exactly one save; a second save
        // without a new answer gets a cancelled chooser.
        return SaveAnswers.isEmpty() ? QString() : SaveAnswers.takeFirst();
    }
    QString AskFileToOpen() override { return QString(); }
    // Returns true only when the installation count grows by exactly one, so an open that warns
    // but loads still succeeds, while a refused, failed or already-open file returns false.
    bool Open(const QString &file)
    {
        SetDroppedFileName(file);
        // The count is taken before the action so the result reflects only this open.
        const int before = static_cast<int>(Core().Installations().size());
        ActOpenInstallationFile();
        return static_cast<int>(Core().Installations().size()) == before + 1;
    }
    TZRCCore &Core() const { return *TZRCCore::Instance(); }
};

// The model's XML, without the customer's time of writing.
QString ModelXml(const TZRInstallation &installation)
{
    // The installation is written under kInstallationRootElement, the same root element the files
    // carry.
    pugi::xml_document document;
    installation.ToXmlNode(document.append_child(kInstallationRootElement));
    std::ostringstream text;
    document.save(text);
    QStringList lines = QString::fromStdString(text.str()).split('\n');
    // pugixml's default save indents, so each element starts its own line; removing every line
    // with the lastchange element lets two serialisations taken at different moments compare
    // equal.
    lines.removeIf([](const QString &line) { return line.contains("<lastchange"); });
    return lines.join('\n');
}

// The first managed configuration of each panel model.
std::vector<const TZRPanelConfigurationElement *> OneConfigurationPerModel()
{
    // Configurations keep the order of ManagedConfigurations, so index 0 is the first model
    // listed; EveryModel indexes into this vector by its parameter.
    std::vector<const TZRPanelConfigurationElement *> result;
    QList<Epanel_Type> seen;
    for (const auto &item : ManagedConfigurations().Items()) {
        // A later configuration of a model already seen is skipped, so the vector holds at most
        // one entry per PanelType.
        if (seen.contains(item->PanelType()))
            continue;
        seen.append(item->PanelType());
        result.push_back(item.get());
    }
    return result;
}

class InstallationFiles : public CoreFixture
{
protected:
    // Only joins the name onto the temporary folder; it creates no subfolder, which the
    // failed-save case relies on with a path through missing folders.
    QString Path(const QString &name) const { return FFiles.path() + '/' + name; }

    // A substring match over every dialog recorded so far, including those from earlier steps of
    // the same test.
    bool Saw(const QString &text) const
    {
        for (const TMessageDialogRequest &dialog : FPrompt.Dialogs()) {
            if (dialog.Text.contains(text))
                return true;
        }
        return false;
    }

    // What the window said, for failure messages.
    std::string Told() const
    {
        QStringList texts;
        for (const TMessageDialogRequest &dialog : FPrompt.Dialogs())
            texts.append(dialog.Text);
        // Joins all dialog texts with " | " so that a failure message shows everything the window
        // said.
        return texts.join(" | ").toStdString();
    }

    // A saved installation of the first configuration, with the given customer.
    QString SavedFile(ScriptedMain &window, const QString &name, const QString &customer = "Hotel Miramare")
    {
        // If the installation cannot be created, the test records a failure with the dialog texts
        // and the caller gets an empty path.
        if (!window.NewInstallation(*OneConfigurationPerModel().front())) {
            ADD_FAILURE() << Told();
            return QString();
        }
        FCore->CurrentInstallation()->CustomerData().setName(customer);
        window.SaveAnswers = {Path(name)};
        EXPECT_TRUE(window.SaveInstallationAs());
        // Passing false closes without asking to save, so the core holds no installation when this
        // returns.
        EXPECT_TRUE(window.CloseInstallation(false));
        return Path(name);
    }
};

} // namespace

TEST(ManagedModels, OneConfigurationOfEachModel)
{
    // The count must equal the number of manageable panels, and the suite below relies on there
    // being at least three models.
    EXPECT_EQ(OneConfigurationPerModel().size(), ManagedConfigurations().ManageablePanels().Count());
    EXPECT_GE(OneConfigurationPerModel().size(), 3u);
}

class EveryModel : public InstallationFiles, public ::testing::WithParamInterface<size_t>
{
};

// Range(0, 3) gives parameters 0, 1 and 2; the test skips itself if fewer models are found.
INSTANTIATE_TEST_SUITE_P(InstallationFiles, EveryModel, ::testing::Range<size_t>(0, 3));

TEST_P(EveryModel, SavesClosesAndReopensEqual)
{
    const auto configurations = OneConfigurationPerModel();
    if (GetParam() >= configurations.size())
        GTEST_SKIP() << "the program manages fewer models";
    ScriptedMain window(*FCore);
    window.show();
    {
        // SCOPED_TRACE names the model in every failure inside this block.
        const TZRPanelConfigurationElement *configuration = configurations.at(GetParam());
        const QString model = PanelTypeToText(configuration->PanelType());
        SCOPED_TRACE(model.toStdString());
        ASSERT_TRUE(window.NewInstallation(*configuration));
        TZRInstallation *created = FCore->CurrentInstallation();
        ASSERT_NE(created, nullptr);
        // The same value is read back as the SwLocalization attribute in
        // TheFileCarriesTheProgramVersionAndCountry.
        EXPECT_EQ(created->MarketAreaCode(), 380);
        created->CustomerData().setName("Customer " + model);
        // The expected XML is taken before any save, so the comparison also checks that saving
        // does not change the model.
        const QString expected = ModelXml(*created);
        // Both forms are written from the same installation; the uppercase extension shows that
        // the extension's case does not matter. Afterwards filename() holds the last path saved.
        for (const QString &extension : {QString(".zri"), QString(".XML")}) {
            const QString file = Path(model + extension);
            window.SaveAnswers = {file};
            ASSERT_TRUE(window.SaveInstallationAs());
            EXPECT_EQ(created->filename(), file);
        }
        // Closing the only installation must empty both the core and the window's tabs before the
        // reopen.
        ASSERT_TRUE(window.CloseInstallation(false));
        EXPECT_EQ(FCore->Installations().size(), 0u);
        EXPECT_EQ(window.Installations()->count(), 0);

        for (const QString &extension : {QString(".zri"), QString(".XML")}) {
            ASSERT_TRUE(window.Open(Path(model + extension)));
            TZRInstallation *reopened = FCore->CurrentInstallation();
            ASSERT_NE(reopened, nullptr);
            const QStringList got = ModelXml(*reopened).split('\n');
            const QStringList want = expected.split('\n');
            EXPECT_EQ(got.size(), want.size());
            // Only the first differing line is reported, so a shifted document gives one readable
            // failure; a difference in line count is reported separately above.
            for (qsizetype line = 0; line < qMin(got.size(), want.size()); ++line) {
                if (got[line] != want[line]) {
                    ADD_FAILURE() << "line " << line << "\n got:  " << got[line].toStdString() << "\n want: "
                                  << want[line].toStdString();
                    break;
                }
            }
            // The window titles the tab with the customer name read back from the file.
            EXPECT_EQ(window.Installations()->tabText(0), "Customer " + model);
            // Each reopened installation is closed before the next extension is tried, so
            // CurrentInstallation always refers to the file just opened.
            ASSERT_TRUE(window.CloseInstallation(false));
        }
    }
    // No dialog from any save, close or open in this run may contain "failed".
    EXPECT_FALSE(Saw("failed"));
}

TEST_F(InstallationFiles, TheFileCarriesTheProgramVersionAndCountry)
{
    ScriptedMain window(*FCore);
    const QString file = SavedFile(window, "site.xml");
    pugi::xml_document document;
    // The .xml extension produces an uncompressed file, so pugixml can load it directly.
    ASSERT_TRUE(document.load_file(file.toLocal8Bit().constData()));
    EXPECT_STREQ(document.document_element().name(), "ZRCI");
    // The version string the fixture's program reports is written as it is;
    // BadFilesOpenNothingAndSayWhy replaces this exact attribute text.
    EXPECT_STREQ(document.document_element().attribute("SwVersion").value(), "01.02.03");
    EXPECT_EQ(document.document_element().attribute("SwLocalization").as_int(), 380);
}

TEST_F(InstallationFiles, BadFilesOpenNothingAndSayWhy)
{
    ScriptedMain window(*FCore);
    const QString good = SavedFile(window, "good.zri");
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    // packed holds the compressed bytes on disk and document holds the XML that
    // ReadInstallationDocument unpacks from them; the bad files are built from one or the other.
    const QByteArray packed = goodFile.readAll();
    const QByteArray document = ReadInstallationDocument(good);

    // Writes the bytes into the temporary folder and returns the full path, so each case names a
    // file that really exists.
    const auto write = [this](const QString &name, const QByteArray &bytes) {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Path(name);
    };
    QByteArray newer = document;
    // Only the version attribute changes, so this file stays valid in every other respect and
    // tests just the version question.
    newer.replace("SwVersion=\"01.02.03\"", "SwVersion=\"99.0.0\"");
    struct Case
    {
        QString File;
        QString Reason;
    };
    // The cases, in order: bytes that are not valid compressed data, a compressed file missing its
    // last 20 bytes, half of the XML, a root element other than ZRCI, an unknown extension, and a
    // file that does not exist, which gives the same reason as unreadable XML.
    const Case cases[] = {
        {write("corrupt.zri", "\x78\x9c garbage, not deflate data"), "not a valid compressed installation file"},
        {write("truncated.zri", packed.left(packed.size() - 20)), "cut short"},
        {write("broken.xml", document.left(document.size() / 2)), "cannot be read"},
        {write("foreign.xml", "<ZRCW SwVersion=\"1.0\"/>"), "not an installation file"},
        {write("notes.bak", "x"), "Unknown file extension."},
        {Path("absent.zri"), "cannot be read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        // The dialog count taken before each open proves that this case added its own error.
        const size_t asked = FPrompt.Dialogs().size();
        EXPECT_FALSE(window.Open(c.File));
        EXPECT_EQ(window.Installations()->count(), 0);
        ASSERT_GT(FPrompt.Dialogs().size(), asked);
        const TMessageDialogRequest &told = FPrompt.Dialogs().back();
        EXPECT_EQ(told.DlgType, mtError);
        EXPECT_TRUE(told.Text.contains(c.Reason)) << told.Text.toStdString();
        // The unknown-extension message is the only one without the file name; every other message
        // must quote the path with native separators.
        if (!c.File.endsWith(".bak")) {
            EXPECT_TRUE(told.Text.contains(QDir::toNativeSeparators(c.File))) << told.Text.toStdString();
        }
    }

    // A file of a newer program asks first; No opens nothing.
    const QString newerFile = write("newer.xml", newer);
    // The answer is queued before the open; No produces the question followed by a "File Open
    // failed" error, so the question is the second-to-last dialog.
    FPrompt.QueueDialogAnswer(mrNo);
    EXPECT_FALSE(window.Open(newerFile));
    ASSERT_GE(FPrompt.Dialogs().size(), 2u);
    const auto &question = FPrompt.Dialogs()[FPrompt.Dialogs().size() - 2];
    EXPECT_TRUE(question.Text.startsWith("Selected file was cretaed by a higher version of the console application. [99.0.0]"));
    // The question defaults to No, so just confirming it opens nothing.
    EXPECT_EQ(question.DefaultButton, mbNo);
    EXPECT_TRUE(FPrompt.Dialogs().back().Text.startsWith("File Open failed"));
    FPrompt.QueueDialogAnswer(mrYes);
    // The same file opens once the question is answered Yes.
    EXPECT_TRUE(window.Open(newerFile));
}

TEST_F(InstallationFiles, AnOversizedDocumentIsRefused)
{
    ScriptedMain window(*FCore);
    const QString good = SavedFile(window, "big.zri");
    // Larger than the file, smaller than what it holds.
    window.SetMaxDocumentSize(QFileInfo(good).size() + 1);
    EXPECT_FALSE(window.Open(good));
    EXPECT_TRUE(Saw("too large once uncompressed"));
    // The message quotes the limit itself, here the file size plus one, followed by "bytes".
    EXPECT_TRUE(Saw(QString::number(QFileInfo(good).size() + 1) + " bytes")) << Told();
    EXPECT_EQ(FCore->Installations().size(), 0u);
}

TEST_F(InstallationFiles, AnotherCountryOpensWithAWarning)
{
    ScriptedMain window(*FCore);
    const QString file = SavedFile(window, "spain.zri");
    // The file was saved under country 380; after the configuration changes to 724 it still opens,
    // with a warning that names the file's own code.
    FConfig->config.Iso3166CountryCode = 724;
    EXPECT_TRUE(window.Open(file));
    EXPECT_TRUE(Saw("Selected file was cretaed by a differently localized console application. [380]"));
}

TEST_F(InstallationFiles, AFileOpenUnderAnotherPathIsAlreadyOpen)
{
    ScriptedMain window(*FCore);
    const QString file = SavedFile(window, "site.zri");
    ASSERT_TRUE(window.Open(file));
    // QFile::link makes a symbolic link on Unix-like systems, so the same file is reachable under
    // a second name.
    ASSERT_TRUE(QFile::link(file, Path("link.zri")));
    // Makes the relative path "./site.zri" resolve into the temporary folder.
    QDir::setCurrent(FFiles.path());
    // A link, a relative path and a path through ".." all name the open file, so the window
    // compares resolved paths rather than the text typed.
    for (const QString &other : {Path("link.zri"), QString("./site.zri"), Path("sub/../site.zri")}) {
        // "sub" must exist for "sub/../site.zri" to resolve; creating it again on later passes
        // does no harm.
        QDir().mkpath(Path("sub"));
        const size_t asked = FPrompt.Dialogs().size();
        EXPECT_FALSE(window.Open(other)) << other.toStdString();
        // Each refusal adds exactly two dialogs: the notice, then the failure of the open.
        ASSERT_EQ(FPrompt.Dialogs().size(), asked + 2);
        EXPECT_EQ(FPrompt.Dialogs()[asked].Text, "File already open");
        EXPECT_TRUE(FPrompt.Dialogs()[asked + 1].Text.startsWith("File Open failed"));
    }
    EXPECT_EQ(window.Installations()->count(), 1);
}

TEST_F(InstallationFiles, AnInstallationWhoseSaveDidNotHappenStaysOpen)
{
    ScriptedMain window(*FCore);
    ASSERT_TRUE(window.NewInstallation(*OneConfigurationPerModel().front()));

    // Yes, then the file chooser is cancelled.
    FPrompt.QueueDialogAnswer(mrYes);
    // With SaveAnswers empty, the chooser after Yes counts as cancelled, so the close returns
    // false and the tab stays.
    EXPECT_FALSE(window.CloseInstallation(true));
    EXPECT_EQ(window.Installations()->count(), 1);

    // Yes, then the save fails.
    FPrompt.QueueDialogAnswer(mrYes);
    // The folders in this path are never created, so the write fails and the close is abandoned
    // with a "File Save failed" message.
    window.SaveAnswers = {Path("no/such/folder/site.zri")};
    EXPECT_FALSE(window.CloseInstallation(true));
    EXPECT_EQ(window.Installations()->count(), 1);
    EXPECT_TRUE(Saw("File Save failed"));

    // Cancel keeps it; No closes it without saving.
    FPrompt.QueueDialogAnswer(mrCancel);
    EXPECT_FALSE(window.CloseInstallation(true));
    FPrompt.QueueDialogAnswer(mrNo);
    // No discards the changes and closes, leaving no tabs.
    EXPECT_TRUE(window.CloseInstallation(true));
    EXPECT_EQ(window.Installations()->count(), 0);
}

TEST_F(InstallationFiles, TheCloseQuestionAsksForEveryInstallation)
{
    ScriptedMain window(*FCore);
    window.show();
    const auto configurations = OneConfigurationPerModel();
    ASSERT_TRUE(window.NewInstallation(*configurations.at(0)));
    ASSERT_TRUE(window.NewInstallation(*configurations.at(1)));
    FCore->Installations().at(0)->CustomerData().setName("First");
    FCore->Installations().at(1)->CustomerData().setName("Second");

    // The active (second) one first: No closes it; Cancel on the first keeps the window.
    FPrompt.QueueDialogAnswer(mrNo);
    FPrompt.QueueDialogAnswer(mrCancel);
    // Closing the window asks about each installation in turn; Cancel on any of them stops the
    // close and returns false.
    EXPECT_FALSE(window.close());
    ASSERT_EQ(FPrompt.Dialogs().size(), 2u);
    // The active installation, the last one created, is asked about first; Cancel is the default
    // button, so just confirming keeps everything open.
    EXPECT_EQ(FPrompt.Dialogs()[0].Text, "Do you want to save the installation \"Second\" before closing?");
    EXPECT_EQ(FPrompt.Dialogs()[0].DefaultButton, mbCancel);
    EXPECT_EQ(FPrompt.Dialogs()[1].Text, "Do you want to save the installation \"First\" before closing?");
    EXPECT_TRUE(window.isVisible());
    // Answering No to the first question already closed that installation, even though the window
    // close was cancelled afterwards.
    EXPECT_EQ(window.Installations()->count(), 1);

    // Yes with a cancelled file chooser keeps everything open as well.
    FPrompt.QueueDialogAnswer(mrYes);
    // No save answer is queued, so the chooser after Yes is cancelled and the window stays open.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(window.Installations()->count(), 1);

    FPrompt.QueueDialogAnswer(mrNo);
    // With the last installation closed without saving, the window close succeeds and the core is
    // empty.
    EXPECT_TRUE(window.close());
    EXPECT_EQ(FCore->Installations().size(), 0u);
}

TEST_F(InstallationFiles, CommandLinePanelIsFoundByItsNetworkRole)
{
    const QString file = Path("network.zri");
    {
        ScriptedMain maker(*FCore);
        const TZRPanelConfigurationElement *configuration = nullptr;
        // There is one configuration per model, so at most one candidate matches.
        for (const auto *candidate : OneConfigurationPerModel()) {
            if (candidate->PanelType() == Epanel_Type::ptZR674)
                configuration = candidate;
        }
        ASSERT_NE(configuration, nullptr);
        ASSERT_TRUE(maker.NewInstallation(*configuration));
        // The client copies the master's variant and firmware and differs only in its network
        // role.
        TZRPanelConfigurationElement client(configuration->PanelVariant(),
                                            configuration->FirmwareVersion().AsString());
        client.SetPanelNetworkRole(EpanelNet_Type::pntSLAVE_3);
        ASSERT_NE(FCore->CurrentInstallation()->AddPanel("client", client), nullptr);
        maker.SaveAnswers = {file};
        // The installation is saved and closed so that the window below finds the file through its
        // command line alone.
        ASSERT_TRUE(maker.SaveInstallationAs());
        ASSERT_TRUE(maker.CloseInstallation(false));
    }
    // Panel 4 is client 3, the second tab: the fourth tab does not exist.
    ScriptedMain window(*FCore, {"-usr", file, "-pnl", "4"});
    window.show();
    // The window handles its command line after it is shown, so the test waits until FirstRun
    // turns false before looking at the frame.
    ASSERT_TRUE(WaitUntil([&window]() { return !window.FirstRun(); }));
    TFrameInstallation *frame = window.Frame(0);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->tabPanel()->count(), 2);
    // The tab texts follow the network roles of the two panels: the master and client 3.
    EXPECT_EQ(frame->tabPanel()->tabText(0), "MS");
    EXPECT_EQ(frame->tabPanel()->tabText(1), "PC3");
    EXPECT_EQ(frame->tabPanel()->currentIndex(), 1);
    ASSERT_NE(frame->selPanel(), nullptr);
    EXPECT_EQ(frame->selPanel()->PanelNetType(), EpanelNet_Type::pntSLAVE_3);
    EXPECT_EQ(frame->pageShown(), EswPage_Type::ptGRAPHIC_MAPS);
    // Real time started on that panel, without the panel check or a question.
    EXPECT_TRUE(frame->tbtnRealTime()->isChecked());
    // The real-time poller of the selected client panel must be running, not just the button
    // checked.
    EXPECT_EQ(frame->selPanel()->RtPollerThread()->ThreadStatus(), tsRUNNING);
}

TEST_F(InstallationFiles, RefusedValuesOfTheFileAreNamedAfterTheOpen)
{
    ScriptedMain window(*FCore);
    // The .xml extension keeps the file as plain text, so one attribute can be edited in place.
    const QString good = SavedFile(window, "site.xml");
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // Matches the attribute with whatever value it holds, so the test does not depend on the saved
    // value.
    const QRegularExpression boardCode("ipBrdCd=\"[^\"]*\"");
    ASSERT_TRUE(text.contains(boardCode)) << "the saved panel has an IP communicator";
    text.replace(boardCode, "ipBrdCd=\"12x4\"");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();

    // A refused value does not stop the open: the file loads and the last dialog is a warning.
    ASSERT_TRUE(window.Open(good)) << Told();
    const TMessageDialogRequest &told = FPrompt.Dialogs().back();
    EXPECT_EQ(told.DlgType, mtWarning);
    EXPECT_TRUE(told.Text.startsWith("Some values of the file were refused and kept their defaults:\n"))
        << told.Text.toStdString();
    EXPECT_TRUE(told.Text.contains("Attribute \"ipBrdCd\"")) << told.Text.toStdString();
    // The warning names the attribute but not the value the file held.
    EXPECT_FALSE(told.Text.contains("12x4")) << "the refused value itself is not repeated";

    // The next file without refused values says nothing of the first one's.
    const QString clean = SavedFile(window, "clean.zri", "Clean");
    const size_t asked = FPrompt.Dialogs().size();
    ASSERT_TRUE(window.Open(clean));
    // Every dialog added by the clean open is checked, not just the last one.
    for (size_t i = asked; i < FPrompt.Dialogs().size(); ++i)
        EXPECT_FALSE(FPrompt.Dialogs()[i].Text.contains("refused")) << FPrompt.Dialogs()[i].Text.toStdString();
}

TEST_F(InstallationFiles, DroppedFilesOpenInTheirOrder)
{
    ScriptedMain window(*FCore);
    window.show();
    // The mixed-case extensions check that uppercase forms open like lowercase ones, compressed
    // and uncompressed alike.
    const QStringList files{SavedFile(window, "a.zri", "Alpha"), SavedFile(window, "b.XML", "Bravo"),
                            SavedFile(window, "c.ZRI", "Charlie")};
    // The three paths are opened in list order, one after another.
    window.OpenDroppedFiles(files);
    ASSERT_EQ(window.Installations()->count(), 3) << Told();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(window.Installations()->tabText(i), QStringList({"Alpha", "Bravo", "Charlie"}).at(i));
        EXPECT_EQ(FCore->Installations().at(static_cast<size_t>(i))->filename(), files.at(i));
        // Tab i, installation i and frame i must all describe the same file, so the tab, core and
        // frame indexes stay aligned.
        EXPECT_EQ(window.Frame(i)->linkedInstallation(), FCore->Installations().at(static_cast<size_t>(i)).get());
    }
    // The last file dropped is the current installation, both in the core and in the tab widget.
    EXPECT_EQ(FCore->CurrentInstallIdx(), 2);
    EXPECT_EQ(window.Installations()->currentIndex(), 2);
    // The window is no longer busy once all three files are in.
    EXPECT_FALSE(window.Busy());
    // The master's panel details open once the file is in.
    EXPECT_EQ(window.Frame(2)->pageShown(), EswPage_Type::ptPANEL_DETAILS);
}

TEST_F(InstallationFiles, SaveAsAsksBeforeOverwritingAndUserModeSavesOnlyCompressed)
{
    ScriptedMain window(*FCore);
    const QString file = SavedFile(window, "site.zri");
    // The bytes of the first save are kept so the refused overwrite can be shown to leave the file
    // untouched.
    const QByteArray before = [&file] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_TRUE(window.NewInstallation(*OneConfigurationPerModel().front()));
    FCore->CurrentInstallation()->CustomerData().setName("Other site");

    // An existing file and No: nothing is written and the installation keeps no file name.
    window.SaveAnswers = {file};
    // The chooser returns an existing file, so the window asks before overwriting; No makes
    // SaveInstallationAs return false.
    FPrompt.QueueDialogAnswer(mrNo);
    EXPECT_FALSE(window.SaveInstallationAs());
    const TMessageDialogRequest &question = FPrompt.Dialogs().back();
    // The question starts with the file's name alone, without its folder, on its own line.
    EXPECT_EQ(question.Text, "site.zri\nSelected file already exists. Overwrite?");
    EXPECT_EQ(question.DefaultButton, mbNo);
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    // The refused save leaves the installation without a file name, so a later plain save would
    // still ask for one.
    EXPECT_TRUE(FCore->CurrentInstallation()->filename().isEmpty());
    // In the default working mode the chooser is not limited to the compressed form.
    EXPECT_EQ(window.CompressedOnlyAsked.back(), false);

    // In user mode the chooser offers only the compressed form, and closing asks nothing.
    FCore->CurrentInstallation()->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    window.SaveAnswers = {Path("user.zri")};
    EXPECT_TRUE(window.SaveInstallationAs());
    EXPECT_EQ(window.CompressedOnlyAsked.back(), true);
    const size_t asked = FPrompt.Dialogs().size();
    // Right after a save in user mode, closing with a save question asks nothing: the dialog count
    // stays the same.
    EXPECT_TRUE(window.CloseInstallation(true));
    EXPECT_EQ(FPrompt.Dialogs().size(), asked);

    // Reopened, a user-mode installation shows its user tree with the graphic maps open.
    ASSERT_TRUE(window.Open(Path("user.zri")));
    TFrameInstallation *frame = window.Frame(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->WorkingMode(), EWorkingMode::wmUSER_MODE);
    // Opening a user-mode file restores the mode on the frame and shows the graphic maps rather
    // than the panel details.
    EXPECT_EQ(frame->pageShown(), EswPage_Type::ptGRAPHIC_MAPS);
}
