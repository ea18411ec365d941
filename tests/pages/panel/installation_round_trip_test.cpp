// A whole installation sent with Send All to the simulated panel and read with Read All into a
// new installation comes back with every value it had: both are saved as files and the files
// compared, the panel's padding of labels aside, for each panel model the program manages.

#include "tests/pages/panel/panel_page_rig.h"

#include "tests/family/codecs/panel_pages.h"
#include "tests/family/panel_text_util.h"

#include "family/zr_ip_communicator.h"
#include "family/zr_panel_parts.h"
#include "family/zr_pstn_communicator.h"

#include <QFile>

#include <pugixml.hpp>

#include <sstream>
#include <string>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// The main window, answering the file chooser of Save as from a queue.
class TSavingMain : public TfrmMain
{
public:
    using TfrmMain::TfrmMain;
    QStringList SaveAnswers;
    QString AskFileToSave(bool) override { return SaveAnswers.isEmpty() ? QString() : SaveAnswers.takeFirst(); }
    QString AskFileToOpen() override { return QString(); }
};

// What may differ between two installations that hold the same programming: what each
// installation is (its place in the program's list, its name, its customer record and the
// identities of its graphic-map nodes, all made when it was created and saved), the names of the
// languages loaded in the panel (the panel's own, which Send All does not write and Read All
// takes), and the start times of its communicators' periodic tests, which the panel keeps to the
// minute (the IP board's own is set on the IP page, not by Send All).
void DropWhatIsNotProgramming(pugi::xml_node root)
{
    pugi::xml_node installation = root.first_child();
    for (const char *own : {"name", "idx"})
        installation.remove_attribute(own);
    installation.remove_child("customer");
    for (pugi::xml_node panel : installation.child("panels").children("panel")) {
        panel.remove_child("languages");
        for (pugi::xml_node communicator : panel.child("communicators").children("communicator"))
            communicator.child("supervision").remove_child("start");
    }
    for (pugi::xpath_node node : installation.select_nodes(".//graphicMap//node"))
        node.node().remove_attribute("id");
}

std::string Text(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, " ", pugi::format_indent);
    return out.str();
}

bool Load(const QString &file, pugi::xml_document &doc)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    return bool(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
}

class InstallationRoundTrip : public MainWindowRig
{
protected:
    void SetUp() override
    {
        MainWindowRig::SetUp();
        FWindow = std::make_unique<TSavingMain>(*FCore);
        FWindow->resize(1280, 800);
        FWindow->show();
    }

    TSavingMain &Window() { return static_cast<TSavingMain &>(*FWindow); }

    // The confirmations answered Yes and the installer code typed, then the button clicked.
    void Transfer(QToolButton *button)
    {
        TypeInstallerCode();
        FPrompt.QueueDialogAnswer(mrYes);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    bool SaveAs(TFrameInstallation *frame, const QString &file)
    {
        auto *installation = dynamic_cast<TZRInstallation *>(frame->linkedInstallation());
        if (!installation)
            return false;
        Window().SaveAnswers = {file};
        return Window().SaveInstallationAs(*installation);
    }
};

} // namespace

TEST_F(InstallationRoundTrip, SendAllThenReadAllIntoANewInstallationKeepsEveryValue)
{
    const std::pair<const char *, Epanel_Variant> models[] = {
        {"ZR652L", Epanel_Variant::pvZR652L},
        {"ZR652H", Epanel_Variant::pvZR652H},
        {"ZR674H", Epanel_Variant::pvZR674H},
        {"ZR687H", Epanel_Variant::pvZR687H},
    };
    for (const auto &[simModel, variant] : models) {
        SCOPED_TRACE(simModel);
        const TZRPanelConfigurationElement &row = ManagedRow(variant);
        StartPanel(simModel, row);
        TFrameInstallation *sent = NewInstallation(row);
        ASSERT_NE(sent, nullptr);
        ASSERT_EQ(SetSerialLinkAndTest(sent), 0);
        // The new installation's defaults (the sounder defaults among them), both communicators
        // in use with a customer code, and a device at every address of every loop, every model
        // the loop takes in turn.
        TZRPanel &source = *sent->selPanel();
        source.CommunicatorPSTN()->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
        source.CommunicatorIP()->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
        source.CommunicatorPSTN()->Entry(0)->customerCode = QStringLiteral("4321");
        FillLoops(source);
        const size_t shown = FPrompt.Dialogs().size();
        Transfer(sent->tbtnDownloadAll());
        ASSERT_EQ(DialogTexts(shown), std::vector<QString>{"Do you want to send all the configuration to the panel?"});

        TFrameInstallation *read = NewInstallation(row);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(SetSerialLinkAndTest(read), 0);
        const size_t before = FPrompt.Dialogs().size();
        Transfer(read->tbtnUplloadAll());
        ASSERT_EQ(DialogTexts(before),
                  std::vector<QString>{"Do you want to Upload all the configuration from the connected panel?"});
        EXPECT_FALSE(WorkspaceBusy());

        const QString sentFile = FFiles.path() + QStringLiteral("/sent-%1.xml").arg(QString::fromLatin1(simModel));
        const QString readFile = FFiles.path() + QStringLiteral("/read-%1.xml").arg(QString::fromLatin1(simModel));
        ASSERT_TRUE(SaveAs(sent, sentFile));
        ASSERT_TRUE(SaveAs(read, readFile));
        pugi::xml_document a;
        pugi::xml_document b;
        ASSERT_TRUE(Load(sentFile, a));
        ASSERT_TRUE(Load(readFile, b));
        DropWhatIsNotProgramming(a);
        DropWhatIsNotProgramming(b);
        TrimNames(a);
        TrimNames(b);
        const std::string sentText = Text(a);
        const std::string readText = Text(b);
        EXPECT_TRUE(readText == sentText) << Differences(readText, sentText, "sent:    ");

        ASSERT_TRUE(FWindow->CloseInstallation(false));
        ASSERT_TRUE(FWindow->CloseInstallation(false));
    }
}
