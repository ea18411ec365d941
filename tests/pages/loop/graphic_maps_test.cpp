/*
 * Tests the graphic maps page. One suite classifies typed links against a folder of prepared
 * files. The other fixture opens a real main window with one installation, adds two devices on
 * loop 1 through the loop page and switches to the maps page. Those tests simulate drags from the
 * installation tree by taking the tree model's mime data and sending enter, move and drop events
 * to the map widget. They draw areas with clicks ended by a right click, save and reopen the
 * installation, follow areas by double click, gate link opening on classification and
 * confirmation, remove nodes, blink under a real-time probe and compute object states. Link and
 * document openers are replaced by recorders.
 */
#include "app/new_panel_dialog.h"
#include "app/installation_frame.h"
#include "app/main_window.h"

#include "app/app_test_support.h"

#include "pages/loop/graphic_map_logic.h"
#include "pages/loop/graphic_maps_page.h"
#include "pages/loop/loop_page.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/model/real_time_installation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// ---------------------------------------------------------------------------------------------
// Which links a point may open.

struct LinkCase
{
    // Also used as the test-name suffix by the name generator at the end of the instantiation.
    const char *name;
    // The link as typed; "%1" stands for the test folder.
    const char *link;
    // The classification expected from ClassifyMapLink.
    SMapLink::EKind kind;
};

// The prepared folder is built once in SetUpTestSuite and shared by every parameter. It lives in a
// static member because the static setup has no instance.
class MapLinks : public ::testing::TestWithParam<LinkCase>
{
protected:
    static void SetUpTestSuite()
    {
        FFolder = std::make_unique<QTemporaryDir>();
        const QString root = FFolder->path();
        // An ASSERT inside the lambda returns only from the lambda, so a failed open skips that
        // one file and setup goes on.
        auto write = [&](const QString &name, const QByteArray &bytes, bool executable) {
            QFile file(root + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            if (executable)
                file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        };
        write(QStringLiteral("plan.pdf"), "%PDF-1.4\n", false);
        write(QStringLiteral("notes.txt"), "ground floor\n", false);
        write(QStringLiteral("wipe.sh"), "#!/bin/sh\nrm -rf ~\n", false);
        write(QStringLiteral("tool.py"), "import os\n", false);
        // The file carries a PDF name but is marked executable, so the name alone must not decide.
        write(QStringLiteral("report.pdf"), "#!/bin/sh\necho\n", true); // a program whatever its name
        write(QStringLiteral("start.desktop"), "[Desktop Entry]\nExec=xterm\n", false);
        write(QStringLiteral("noext"), "#!/bin/sh\necho hi\n", false);
        // innocent.pdf is a symbolic link to the shell script, so the check is expected to look
        // past the name to the target.
        QFile::link(root + QStringLiteral("/wipe.sh"), root + QStringLiteral("/innocent.pdf"));
        // Gives the Folder case an existing path that is not a file.
        QDir(root).mkdir(QStringLiteral("folder"));
    }
    static void TearDownTestSuite() { FFolder.reset(); }
    static std::unique_ptr<QTemporaryDir> FFolder;
};
std::unique_ptr<QTemporaryDir> MapLinks::FFolder;

TEST_P(MapLinks, OpenOnlyWebAddressesAndExistingDocuments)
{
    const LinkCase &c = GetParam();
    QString text = QString::fromUtf8(c.link);
    text.replace(QStringLiteral("%1"), FFolder->path());
    // "%1" has already been replaced by the folder path, so each document case is an absolute
    // path.
    const SMapLink link = ClassifyMapLink(text);
    EXPECT_EQ(link.kind, c.kind) << text.toStdString();
    if (c.kind == SMapLink::LocalDocument) {
        EXPECT_TRUE(link.url.isLocalFile());
    }
}

// In this table, http and https with a host are web addresses, and surrounding spaces are trimmed.
// Other schemes, a missing host, blank text, missing files, folders, relative paths, scripts,
// executables, desktop entries and links to scripts are refused.
INSTANTIATE_TEST_SUITE_P(
    Links, MapLinks,
    ::testing::Values(LinkCase{"Http", "http://example.org/site/plan", SMapLink::WebAddress},
                      LinkCase{"Https", "  https://example.org/a?b=1  ", SMapLink::WebAddress},
                      LinkCase{"HttpWithoutHost", "http:///etc/passwd", SMapLink::Refused},
                      LinkCase{"Ftp", "ftp://example.org/file", SMapLink::Refused},
                      LinkCase{"Javascript", "javascript:alert(1)", SMapLink::Refused},
                      LinkCase{"Smb", "smb://server/share/x.pdf", SMapLink::Refused},
                      LinkCase{"Empty", "   ", SMapLink::Refused},
                      LinkCase{"Document", "%1/plan.pdf", SMapLink::LocalDocument},
                      LinkCase{"TextDocument", "%1/notes.txt", SMapLink::LocalDocument},
                      LinkCase{"FileUrlDocument", "file://%1/plan.pdf", SMapLink::LocalDocument},
                      LinkCase{"MissingFile", "%1/gone.pdf", SMapLink::Refused},
                      LinkCase{"Folder", "%1/folder", SMapLink::Refused},
                      LinkCase{"RelativePath", "plan.pdf", SMapLink::Refused},
                      LinkCase{"ShellScript", "%1/wipe.sh", SMapLink::Refused},
                      LinkCase{"FileUrlScript", "file://%1/wipe.sh", SMapLink::Refused},
                      LinkCase{"PythonScript", "%1/tool.py", SMapLink::Refused},
                      LinkCase{"ExecutableNamedPdf", "%1/report.pdf", SMapLink::Refused},
                      LinkCase{"DesktopEntry", "%1/start.desktop", SMapLink::Refused},
                      LinkCase{"ScriptWithoutSuffix", "%1/noext", SMapLink::Refused},
                      LinkCase{"LinkToScript", "%1/innocent.pdf", SMapLink::Refused},
                      LinkCase{"SystemProgram", "/bin/sh", SMapLink::Refused}),
    [](const ::testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The page in the real main window.

const TZRPanelConfigurationElement &Row(Epanel_Variant variant)
{
    // Keeps the last configuration row with the variant; a missing one is reported through
    // EXPECT_NE.
    const TZRPanelConfigurationElement *found = nullptr;
    for (const auto &row : ManagedConfigurations().Items())
        if (row->PanelVariant() == variant)
            found = row.get();
    EXPECT_NE(found, nullptr);
    return *found;
}

// A plain picture file of that size.
QString WritePicture(const QString &folder, const QString &name, int width, int height)
{
    // QImage::save picks the file format from the name's suffix. A failed save is reported, yet
    // the path is still returned.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(230, 236, 240));
    const QString path = folder + QLatin1Char('/') + name;
    EXPECT_TRUE(picture.save(path));
    return path;
}

QTreeWidgetItem *FindItem(QTreeWidget *tree, const QString &prefix)
{
    // Walks every item depth first and returns the first whose column-0 text starts with the
    // prefix. "[005]", for example, is expected to pick the device at address 5.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(prefix))
            return *it;
    return nullptr;
}

// Each test gets a shown main window with one installation, devices at addresses 5 and 6 on loop
// 1, and the maps page open.
class GraphicMapsJourney : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        FWindow = std::make_unique<TfrmMain>(*FCore);
        FWindow->resize(1400, 900);
        FWindow->show();
        // Unlike the device window fixture, the installation is created directly, with no dialog
        // answer to queue.
        ASSERT_TRUE(FWindow->NewInstallation(Row(Epanel_Variant::pvZR687H)));
        FFrame = FWindow->Frame(FWindow->Installations()->currentIndex());
        ASSERT_NE(FFrame, nullptr);
        FInstallation = FCore->Installations().front().get();
        FPanel = FInstallation->GetPanel(EpanelNet_Type::pntMASTER);
        ASSERT_NE(FPanel, nullptr);
        // Devices on loop 1, added on the loop page.
        FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(1));
        auto *loopPage = qobject_cast<TFrameLoopPage *>(FFrame->frameShown());
        ASSERT_NE(loopPage, nullptr);
        ASSERT_TRUE(loopPage->AddNewDevice(5, ELoopDevice_Type::dt533PH, ELoopDeviceSub_Type::dstNONE));
        ASSERT_TRUE(loopPage->AddNewDevice(6, ELoopDevice_Type::dtNUK520, ELoopDeviceSub_Type::dstNONE));
        // Device slot 4 is address 5, the detector added above; it gets a name the map tests look
        // for.
        FPanel->LogicLoop(0)->Device(4)->setName(QStringLiteral("Lobby"));
        OpenMaps();
    }
    void TearDown() override
    {
        FWindow.reset();
        CoreFixture::TearDown();
    }

    void OpenMaps()
    {
        // Searches absolute node indices 0 to 199 for the first node showing the maps page. Null
        // nodes are skipped, and 200 is only the search bound.
        for (int i = 0; i < 200; ++i) {
            QTreeWidgetItem *node = FFrame->NodeByAbsoluteIndex(i);
            if (node && FFrame->PageOfNode(i).first == EswPage_Type::ptGRAPHIC_MAPS) {
                FFrame->SelectNode(node);
                break;
            }
        }
        FPage = qobject_cast<TFrameGraphicMaps *>(FFrame->frameShown());
        ASSERT_NE(FPage, nullptr);
        ASSERT_TRUE(FPage->isVisible());
    }

    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // The map widget takes the clicks, in its own coordinates.
        QTest::mouseClick(static_cast<QWidget *>(FPage->pbxMappa()), button, Qt::NoModifier, at);
    }

    // The model index of a tree item, as a drag from the tree takes it.
    static QModelIndex IndexOf(QTreeWidget *tree, QTreeWidgetItem *item)
    {
        // The parent's index is built first, recursively, so a nested item gets an index under its
        // real parent instead of a top-level row.
        if (!item->parent())
            return tree->model()->index(tree->indexOfTopLevelItem(item), 0);
        return tree->model()->index(item->parent()->indexOfChild(item), 0, IndexOf(tree, item->parent()));
    }

    // The data a drag of the installation tree's entry carries.
    std::unique_ptr<QMimeData> DragData(const QString &itemPrefix)
    {
        // Asks the tree's model for mime data of that one index, as a drag would. The caller owns
        // the returned object.
        QTreeWidgetItem *item = FindItem(FPage->tvInstallation(), itemPrefix);
        EXPECT_NE(item, nullptr) << itemPrefix.toStdString();
        if (!item)
            return nullptr;
        QTreeWidget *tree = FPage->tvInstallation();
        return std::unique_ptr<QMimeData>(tree->model()->mimeData({IndexOf(tree, item)}));
    }

    // The data entering the map, moving over it and dropped at the position, as the window
    // system hands a drag to the map; whether the map took it and gained a point.
    bool DropData(const QMimeData *data, QPoint at)
    {
        // A null payload, from a missing item, counts as not dropped.
        if (!data)
            return false;
        QWidget *map = static_cast<QWidget *>(FPage->pbxMappa());
        // Counted first, so success means exactly one new child on the current map.
        const size_t before = FPage->CurrentGraphicMapNode()->ChildNodes.size();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(map, &enter);
        // A rejected enter ends the sequence, as the window system would not deliver move or drop.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(map, &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(map, &drop);
        // The drop must be accepted and must add exactly one child.
        return drop.isAccepted() && FPage->CurrentGraphicMapNode()->ChildNodes.size() == before + 1;
    }

    // The installation tree's entry dragged onto the map at the position.
    bool Drop(const QString &itemPrefix, QPoint at)
    {
        const std::unique_ptr<QMimeData> data = DragData(itemPrefix);
        return DropData(data.get(), at);
    }

    std::unique_ptr<TfrmMain> FWindow;
    TFrameInstallation *FFrame = nullptr;
    TZRInstallation *FInstallation = nullptr;
    TZRPanel *FPanel = nullptr;
    TFrameGraphicMaps *FPage = nullptr;
};

TEST_F(GraphicMapsJourney, AMapWithPointsAreasAndLinksSurvivesSaveAndReopen)
{
    ASSERT_EQ(FPage->tvGraphicMaps()->topLevelItemCount(), 1);
    QTreeWidgetItem *rootItem = FPage->tvGraphicMaps()->topLevelItem(0);
    // A fresh page has only the root map, and the root is current.
    EXPECT_EQ(FPage->CurrentGraphicMapNode(), FPage->MapRoot());
    EXPECT_FALSE(FPage->tbtnDeleteNode()->isEnabled()) << "the root stays";

    // A sub-map, then the root's background and a device dropped on it.
    QTest::mouseClick(FPage->tbtnAddNode(), Qt::LeftButton);
    ASSERT_EQ(rootItem->childCount(), 1);
    // Renaming the tree item is expected to rename the map node it stands for.
    rootItem->child(0)->setText(0, QStringLiteral("First floor"));
    EXPECT_EQ(FPage->MapRoot()->ChildNodes.back()->name, QStringLiteral("First floor"));

    const size_t before = FPrompt.Dialogs().size();
    // Without a background, the drop is refused with one message and adds no point.
    EXPECT_FALSE(Drop(QStringLiteral("[005]"), QPoint(40, 40)));
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
    EXPECT_EQ(FPrompt.Dialogs().back().Text, QStringLiteral("Add a background to the map nod before dropping objects"));

    ASSERT_TRUE(FPage->LoadBackgroundFile(WritePicture(FFiles.path(), QStringLiteral("floor.png"), 400, 300)));
    EXPECT_EQ(FPage->CurrentNodeBackground().size(), QSize(400, 300));
    ASSERT_TRUE(Drop(QStringLiteral("[005]"), QPoint(100, 120)));
    // A drop at (900, 50) on a 400x300 picture is expected at (400, 50): x is held at the
    // picture's width, as the check after reopening shows.
    ASSERT_TRUE(Drop(QStringLiteral("[006]"), QPoint(900, 50))) << "outside the picture: placed on its edge";
    QTreeWidgetItem *input = FindItem(FPage->tvInstallation(), QStringLiteral("INP[1]"));
    ASSERT_NE(input, nullptr);
    // The module's input is dropped as its own point; it is later saved with channel index 1.
    ASSERT_TRUE(Drop(QStringLiteral("INP[1]"), QPoint(200, 200)));

    // An area of four corners drawn with the mouse, leading to the sub-map.
    QTest::mouseClick(FPage->tbtnAddArea(), Qt::LeftButton);
    EXPECT_EQ(FPage->DrawingMode(), EDrawingMode::dmDRAWING_AREA);
    // Each left click adds a corner. The right click closes the area and leaves drawing mode.
    for (QPoint corner : {QPoint(250, 20), QPoint(380, 20), QPoint(380, 120), QPoint(250, 120)})
        Click(corner);
    Click(QPoint(300, 60), Qt::RightButton);
    EXPECT_EQ(FPage->DrawingMode(), EDrawingMode::dmNONE);
    ASSERT_EQ(FPage->lvAreas()->count(), 1);
    EXPECT_EQ(FPage->lvAreas()->item(0)->text(), QStringLiteral("Area 000"));
    // A click inside the closed area selects it.
    Click(QPoint(300, 100));
    ASSERT_NE(FPage->SelectedItem(), nullptr);
    EXPECT_EQ(FPage->SelectedItem()->ObjType, E_Gmap_Object_Type::gmotAREA);
    const int target = FPage->cmbTargetNode()->findText(QStringLiteral("First floor"));
    ASSERT_GE(target, 0);
    FPage->cmbTargetNode()->setCurrentIndex(target);
    // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand to
    // reach the page's handler.
    emit FPage->cmbTargetNode()->activated(target);
    // The keys are appended to the existing name, giving "Area 000 east".
    QTest::keyClicks(FPage->edtAreaName(), QStringLiteral(" east"));

    // A link on the first point, typed in its tab.
    Click(QPoint(100, 120));
    ASSERT_NE(FPage->SelectedItem(), nullptr);
    EXPECT_EQ(FPage->SelectedItem()->name, QStringLiteral("Lobby"));
    QTest::keyClicks(FPage->edtUrl(), QStringLiteral("https://example.org/lobby"));
    // Moved by dragging it 30 pixels to the right.
    QTest::mousePress(static_cast<QWidget *>(FPage->pbxMappa()), Qt::LeftButton, Qt::NoModifier, QPoint(100, 120));
    EXPECT_EQ(FPage->DrawingMode(), EDrawingMode::dmMOVING_SELECTION);
    QTest::mouseRelease(static_cast<QWidget *>(FPage->pbxMappa()), Qt::LeftButton, Qt::NoModifier, QPoint(130, 120));

    const QString file = FFiles.filePath(QStringLiteral("site.zri"));
    ASSERT_TRUE(FWindow->SaveToXml(*FInstallation, file));
    // The installation is closed before the file is reopened, so the checks read only what was
    // saved.
    ASSERT_TRUE(FWindow->CloseInstallation(false));
    const size_t open = FCore->Installations().size();
    FWindow->OpenDroppedFiles({file});
    ASSERT_EQ(FCore->Installations().size(), open + 1);
    // The reopened installation is the last in the core's list.
    TZRInstallation *reopened = FCore->Installations().back().get();
    const THalvecGraphicMapNode &root = *reopened->RtData().graphicMapRoot;

    std::vector<const THalvecGraphicMapNode *> points;
    std::vector<const THalvecGraphicMapNode *> areas;
    const THalvecGraphicMapNode *floor = nullptr;
    // The root's children are split by type, keeping their order, so points stay in drop order.
    for (const auto &child : root.ChildNodes) {
        if (child->ObjType == E_Gmap_Object_Type::gmotPOINT)
            points.push_back(child.get());
        if (child->ObjType == E_Gmap_Object_Type::gmotAREA)
            areas.push_back(child.get());
        if (child->ObjType == E_Gmap_Object_Type::gmotNODE)
            floor = child.get();
    }
    EXPECT_EQ(root.ImgSize, QPoint(400, 300));
    EXPECT_FALSE(root.ImgData.isEmpty());
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->name, QStringLiteral("First floor"));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0]->name, QStringLiteral("Lobby"));
    EXPECT_EQ(points[0]->position, QPoint(130, 120));
    EXPECT_EQ(points[0]->Url, QStringLiteral("https://example.org/lobby"));
    EXPECT_EQ(points[0]->ImgSize, QPoint(48, 48));
    // Loop number 1 here refers to LogicLoop(0), and device index 4 is address 5. Channel 0 marks
    // the device itself.
    EXPECT_EQ(points[0]->ObjData.PanelId, 0);
    EXPECT_EQ(points[0]->ObjData.PLoopIdx, 1);
    EXPECT_EQ(points[0]->ObjData.DevIdx, 4);
    EXPECT_EQ(points[0]->ObjData.ChanIdx, 0);
    EXPECT_EQ(points[1]->position, QPoint(400, 50));
    EXPECT_EQ(points[1]->ObjData.DevIdx, 5);
    EXPECT_EQ(points[2]->ObjData.DevIdx, 5);
    EXPECT_EQ(points[2]->ObjData.ChanIdx, 1) << "the first input of the module";
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0]->name, QStringLiteral("Area 000 east"));
    EXPECT_EQ(areas[0]->GetPolygon(),
              (std::vector<QPoint>{QPoint(250, 20), QPoint(380, 20), QPoint(380, 120), QPoint(250, 120)}));
    EXPECT_EQ(areas[0]->ObjData.mapNodeRef, floor->Id) << "the area still leads to the sub-map";
    EXPECT_EQ(areas[0]->color, 255);

    // The page of the reopened installation shows it again.
    FFrame = FWindow->FrameOf(*reopened);
    ASSERT_NE(FFrame, nullptr);
    OpenMaps();
    EXPECT_EQ(FPage->CurrentNodeBackground().size(), QSize(400, 300));
    EXPECT_EQ(FPage->lvAreas()->count(), 1);
    ASSERT_EQ(FPage->tvGraphicMaps()->topLevelItem(0)->childCount(), 1);
}

TEST_F(GraphicMapsJourney, ADropPlacesTheObjectDraggedWhateverTheTreeSelectsAndRefusesForeignData)
{
    ASSERT_TRUE(FPage->LoadBackgroundFile(WritePicture(FFiles.path(), QStringLiteral("floor.png"), 400, 300)));
    const auto &children = FPage->CurrentGraphicMapNode()->ChildNodes;

    // The drag carries the device at address 5 while the tree has moved on to address 6.
    const std::unique_ptr<QMimeData> lobby = DragData(QStringLiteral("[005]"));
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(lobby->hasFormat(QString::fromLatin1(kMapObjectMimeType)));
    FPage->tvInstallation()->setCurrentItem(FindItem(FPage->tvInstallation(), QStringLiteral("[006]")));
    ASSERT_TRUE(DropData(lobby.get(), QPoint(100, 120)));
    EXPECT_EQ(children.back()->name, QStringLiteral("Lobby"));
    EXPECT_EQ(children.back()->ObjData.DevIdx, 4);

    // A tree entry that is no device or channel starts no drag.
    QTreeWidget *tree = FPage->tvInstallation();
    QTreeWidgetItem *top = tree->topLevelItem(0);
    ASSERT_NE(top, nullptr);
    // The top-level entry is neither a device nor a channel, so the model gives no mime data for
    // it.
    EXPECT_EQ(std::unique_ptr<QMimeData>(tree->model()->mimeData({tree->model()->index(0, 0)})), nullptr);

    // Data of another kind, garbled data, or an object of another running copy of the program
    // is not taken.
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *format;
    };
    QByteArray otherProcess;
    {
        QDataStream out(&otherProcess, QIODevice::WriteOnly);
        // The payload uses a process id one above this process's own, so it reads as coming from
        // another running copy.
        out << qint64(QCoreApplication::applicationPid() + 1) << qint32(SMapObjectRef::Device) << qint32(0)
            << qint32(0) << qint32(4) << qint32(-1);
    }
    // Refused cases: the wrong format, the right format cut to its first 10 bytes, and the right
    // format from another process.
    const Case cases[] = {
        {"plain text", QByteArray("[005]"), "text/plain"},
        {"cut short", lobby->data(QString::fromLatin1(kMapObjectMimeType)).left(10), kMapObjectMimeType},
        {"another process", otherProcess, kMapObjectMimeType},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData foreign;
        foreign.setData(QString::fromLatin1(c.format), c.bytes);
        const size_t before = children.size();
        EXPECT_FALSE(DropData(&foreign, QPoint(200, 200)));
        // A drop sent with no enter event first must be refused as well.
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(static_cast<QWidget *>(FPage->pbxMappa()), &drop);
        EXPECT_FALSE(drop.isAccepted()) << "even dropped without entering first";
        EXPECT_EQ(children.size(), before);
    }
}

TEST_F(GraphicMapsJourney, DoubleClickFollowsAreasAndOpensOnlyConfirmedSafeLinks)
{
    ASSERT_TRUE(FPage->LoadBackgroundFile(WritePicture(FFiles.path(), QStringLiteral("floor.png"), 300, 200)));
    ASSERT_TRUE(Drop(QStringLiteral("[005]"), QPoint(60, 60)));
    THalvecGraphicMapNode *point = FPage->MapRoot()->ChildNodes.back().get();
    std::vector<QUrl> opened;
    // Accepted links are recorded here instead of being opened.
    FPage->SetLinkOpener([&opened](const QUrl &url) { opened.push_back(url); });
    QWidget *map = static_cast<QWidget *>(FPage->pbxMappa());

    // An area leading to a sub-map: a double click inside opens that map.
    QTest::mouseClick(FPage->tbtnAddNode(), Qt::LeftButton);
    THalvecGraphicMapNode *sub = FPage->MapRoot()->ChildNodes.back().get();
    QTest::mouseClick(FPage->tbtnAddArea(), Qt::LeftButton);
    for (QPoint corner : {QPoint(150, 20), QPoint(280, 20), QPoint(280, 150), QPoint(150, 150)})
        Click(corner);
    Click(QPoint(200, 60), Qt::RightButton);
    ASSERT_EQ(FPage->lvAreas()->count(), 1);
    FPage->lvAreas()->setCurrentRow(0);
    // The combo entries carry the node Id as data, so the target is found by Id instead of by
    // text.
    const int target = FPage->cmbTargetNode()->findData(sub->Id);
    ASSERT_GE(target, 0);
    FPage->cmbTargetNode()->setCurrentIndex(target);
    emit FPage->cmbTargetNode()->activated(target);
    // A double click at (200, 100), inside the area, switches the page to the area's sub-map.
    QTest::mouseDClick(map, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    EXPECT_EQ(FPage->CurrentGraphicMapNode(), sub);
    FPage->SelectMapNode(FPage->MapRoot());
    ASSERT_EQ(FPage->CurrentGraphicMapNode(), FPage->MapRoot());
    // Mode stays dmDBL_CLICK after the double click. The plain click at (5, 5) resets it to
    // dmNONE, which is why each later double click is preceded by such a click.
    ASSERT_EQ(FPage->DrawingMode(), EDrawingMode::dmDBL_CLICK) << int(FPage->DrawingMode());
    Click(QPoint(5, 5));
    ASSERT_EQ(FPage->DrawingMode(), EDrawingMode::dmNONE);
    ASSERT_FALSE(FPage->CurrentNodeBackground().isNull());

    // A script: refused with a message, never asked, never opened.
    const QString script = FFiles.filePath(QStringLiteral("run.sh"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
    }
    // The link is set on the node directly, bypassing the URL field.
    point->Url = script;
    size_t before = FPrompt.Dialogs().size();
    // The script is refused with a warning that names its path; the opener is never called.
    QTest::mouseDClick(map, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
    EXPECT_EQ(FPrompt.Dialogs().back().DlgType, mtWarning);
    EXPECT_TRUE(FPrompt.Dialogs().back().Text.contains(script));
    EXPECT_TRUE(opened.empty());

    // A web address: shown and asked; No opens nothing, Yes opens it.
    point->Url = QStringLiteral("http://example.org/plan");
    // Each round asks once, with No as the default button. Queued answers No then Yes, so exactly
    // one URL is opened.
    for (int answer : {mrNo, mrYes}) {
        Click(QPoint(5, 5));
        FPrompt.QueueDialogAnswer(answer);
        before = FPrompt.Dialogs().size();
        QTest::mouseDClick(map, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
        ASSERT_EQ(FPrompt.Dialogs().size(), before + 1);
        EXPECT_EQ(FPrompt.Dialogs().back().DefaultButton, mbNo);
        EXPECT_TRUE(FPrompt.Dialogs().back().Text.contains(QStringLiteral("http://example.org/plan")));
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), QUrl(QStringLiteral("http://example.org/plan")));

    // In user mode too the rule holds.
    FFrame->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    FPage->ComputeVisibility();
    EXPECT_FALSE(FPage->tbDesignActions()->isVisible());
    point->Url = script;
    Click(QPoint(5, 5));
    QTest::mouseDClick(map, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(GraphicMapsJourney, RemovingNodesKeepsTheRootAndTakesTheSubtree)
{
    QTest::mouseClick(FPage->tbtnAddNode(), Qt::LeftButton);
    QTreeWidgetItem *rootItem = FPage->tvGraphicMaps()->topLevelItem(0);
    FPage->tvGraphicMaps()->setCurrentItem(rootItem->child(0));
    QTest::mouseClick(FPage->tbtnAddNode(), Qt::LeftButton);
    ASSERT_EQ(rootItem->child(0)->childCount(), 1);
    // Per the message, the list holds an entry for none, the root and the two maps.
    EXPECT_EQ(FPage->GmPagesList().size(), 4u) << "None, the root and the two maps";

    // The root: asked, then refused.
    FPage->tvGraphicMaps()->setCurrentItem(rootItem);
    // Yes is queued for the question, yet the root is still refused with a message and nothing is
    // removed.
    FPrompt.QueueDialogAnswer(mrYes);
    FPage->tbtnDeleteNodeClick();
    EXPECT_EQ(FPrompt.Dialogs().back().Text, QStringLiteral("Impoossible to remove the root node"));
    EXPECT_EQ(FPage->MapRoot()->ChildNodes.size(), 1u);

    // No keeps it; Yes removes the map with its sub-map.
    FPage->tvGraphicMaps()->setCurrentItem(rootItem->child(0));
    // No keeps the map. Yes then removes it together with the sub-map added under it.
    FPrompt.QueueDialogAnswer(mrNo);
    QTest::mouseClick(FPage->tbtnDeleteNode(), Qt::LeftButton);
    EXPECT_EQ(FPage->MapRoot()->ChildNodes.size(), 1u);
    FPrompt.QueueDialogAnswer(mrYes);
    QTest::mouseClick(FPage->tbtnDeleteNode(), Qt::LeftButton);
    EXPECT_TRUE(FPage->MapRoot()->ChildNodes.empty());
    EXPECT_EQ(rootItem->childCount(), 0);
    // The list drops from 4 to 3 entries.
    EXPECT_EQ(FPage->GmPagesList().size(), 3u) << "only the removed map's own entry leaves";
}

TEST_F(GraphicMapsJourney, InRealTimePointsAndMapsBlinkWithTheStateOfTheirDevices)
{
    ASSERT_TRUE(FPage->LoadBackgroundFile(WritePicture(FFiles.path(), QStringLiteral("floor.png"), 200, 150)));
    ASSERT_TRUE(Drop(QStringLiteral("[005]"), QPoint(60, 60)));
    TZRLoopDevice *device = FPanel->LogicLoop(0)->Device(4);
    // The status goes on the device at address 5, which the dropped point stands for.
    device->RtStatus().SetStatus(S_RTStsSet_Type{E_RTSts_Type::rtsALARM});
    const THalvecGraphicMapNode &point = *FPage->MapRoot()->ChildNodes.back();
    EXPECT_TRUE(GetObjectStatus(point, *FInstallation).Contains(E_RTSts_Type::rtsALARM));
    // The root map gathers its points' states, so the alarm shows on the map as well.
    EXPECT_TRUE(GetObjectStatus(*FPage->MapRoot(), *FInstallation).Contains(E_RTSts_Type::rtsALARM));

    bool realTime = true;
    // The probe decides whether BlinkTick treats real time as running. The captured flag lets the
    // test switch it off later.
    FPage->SetRealTimeProbe([&realTime] { return realTime; });
    FPage->BlinkTick();
    EXPECT_TRUE(FPage->RtActive());
    EXPECT_FALSE(FPage->tbDesignActions()->isVisible()) << "a monitor while real time runs";
    EXPECT_TRUE(FPage->pcEditOptions()->isTabVisible(4));
    QWidget *map = static_cast<QWidget *>(FPage->pbxMappa());
    const QImage first = map->grab().toImage();
    // Two ticks apart, the highlight phase flips and the map image changes at the point's pixel
    // (60, 60). Which grab is "on" follows from the first phase.
    const bool firstPhase = FPage->HighlightSignal();
    FPage->BlinkTick();
    const QImage second = map->grab().toImage();
    EXPECT_NE(FPage->HighlightSignal(), firstPhase);
    EXPECT_NE(first, second) << "the alarm mark comes and goes";
    const QImage &on = firstPhase ? first : second;
    const QImage &off = firstPhase ? second : first;
    EXPECT_NE(on.pixelColor(60, 60), off.pixelColor(60, 60));
    // Data role UserRole+2 on the root tree item mirrors the current highlight phase.
    EXPECT_EQ(FPage->tvGraphicMaps()->topLevelItem(0)->data(0, Qt::UserRole + 2).toBool(), FPage->HighlightSignal());

    // The point's menu: details, and nothing that needs the real-time services yet.
    QTest::mousePress(map, Qt::RightButton, Qt::NoModifier, QPoint(60, 60));
    FPage->pumGraphicMapPopup();
    EXPECT_TRUE(FPage->DeviceDetails1()->isEnabled());

    // With the alarm cleared, two ticks give identical images.
    device->RtStatus().SetStatus(S_RTStsSet_Type{});
    FPage->BlinkTick();
    const QImage quiet1 = map->grab().toImage();
    FPage->BlinkTick();
    EXPECT_EQ(quiet1, map->grab().toImage()) << "nothing to show: nothing blinks";

    // Once the probe reports no real time, the design toolbar shows again.
    realTime = false;
    FPage->BlinkTick();
    EXPECT_TRUE(FPage->tbDesignActions()->isVisible());
}

TEST_F(GraphicMapsJourney, TheStateOfAMapObjectFollowsWhatItStandsFor)
{
    // Address 5 a detector, 6 an input/output module (added in SetUp), 7 a sounder, 8 a call point.
    auto *loopPage = [&]() {
        // Slots 6 and 7 are addresses 7 and 8. The loop page is reselected to add them.
        FFrame->SelectNode(FFrame->NodeByAbsoluteIndex(1));
        return qobject_cast<TFrameLoopPage *>(FFrame->frameShown());
    }();
    ASSERT_NE(loopPage, nullptr);
    ASSERT_TRUE(loopPage->AddNewDevice(7, ELoopDevice_Type::dtVOTA5xx, ELoopDeviceSub_Type::dstNONE));
    ASSERT_TRUE(loopPage->AddNewDevice(8, ELoopDevice_Type::dtCP558, ELoopDeviceSub_Type::dstNONE));
    TZRLogicLoop &loop = *FPanel->LogicLoop(0);
    using K = E_RTSts_Type;
    loop.Device(4)->RtStatus().SetStatus(S_RTStsSet_Type{K::rtsALARM});
    loop.Device(5)->RtStatus().SetStatus(S_RTStsSet_Type{K::rtsFAULT});
    loop.Device(6)->RtStatus().SetStatus(S_RTStsSet_Type{K::rtsALARM});
    loop.Device(7)->RtStatus().SetStatus(S_RTStsSet_Type{K::rtsALARM});
    TZRLoopDevice &module = *loop.Device(5);
    ASSERT_NE(module.GetInputChannel(0), nullptr);
    // Input 0 is made active and input 1, if the module has one, disabled; the cases below read
    // both.
    module.GetInputChannel(0)->RtStatus().SetActive(true);
    if (module.GetInputChannel(1))
        module.GetInputChannel(1)->SetEnabled(false);

    THalvecGraphicMapNode map;
    map.ObjType = E_Gmap_Object_Type::gmotNODE;
    // Each call appends a point under the local map and returns its state at once. The points stay
    // in the map, so the map's own state later gathers them all.
    auto point = [&](uint8_t panel, uint8_t loopNo, uint8_t devIdx, uint8_t chan) {
        auto node = std::make_unique<THalvecGraphicMapNode>(&map);
        node->ObjType = E_Gmap_Object_Type::gmotPOINT;
        node->ObjData.PanelId = panel;
        node->ObjData.PLoopIdx = loopNo;
        node->ObjData.DevIdx = devIdx;
        node->ObjData.ChanIdx = chan;
        map.ChildNodes.push_back(std::move(node));
        return GetObjectStatus(*map.ChildNodes.back(), *FInstallation);
    };
    struct Case
    {
        const char *what;
        S_RTStsSet_Type state;
        S_RTStsSet_Type expected;
    };
    // The states are computed while the array is built, in table order. Out-of-range addresses,
    // loops and panels, and panel 255, all yield an empty set.
    const Case cases[] = {
        {"detector", point(0, 1, 4, 0), S_RTStsSet_Type{K::rtsALARM}},
        {"module's first input", point(0, 1, 5, 1), S_RTStsSet_Type{K::rtsFAULT, K::rtsINPUT_ACTIVE}},
        {"sounder: its alarm is an active output", point(0, 1, 6, 0), S_RTStsSet_Type{K::rtsOUTPUT_ACTIVE}},
        {"call point: its alarm is an active input", point(0, 1, 7, 0), S_RTStsSet_Type{K::rtsINPUT_ACTIVE}},
        {"empty address", point(0, 1, 40, 0), S_RTStsSet_Type{}},
        {"address beyond the loop", point(0, 1, 250, 0), S_RTStsSet_Type{}},
        {"loop beyond the panel", point(0, 99, 4, 0), S_RTStsSet_Type{}},
        {"missing panel", point(3, 1, 4, 0), S_RTStsSet_Type{}},
        {"not linked", point(255, 1, 4, 0), S_RTStsSet_Type{}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.state.Mask(), c.expected.Mask()) << c.what;
    if (module.GetInputChannel(1)) {
        // Channel index 2 is the module's second input, disabled above.
        EXPECT_TRUE(point(0, 1, 5, 2).Contains(K::rtsDISABLED)) << "a disabled input";
    }

    // A disabled detector shows it; the map gathers its children's states.
    loop.Device(4)->SetEnabled(false);
    EXPECT_TRUE(point(0, 1, 4, 0).Contains(K::rtsFULLY_DISABLED));
    const S_RTStsSet_Type whole = GetObjectStatus(map, *FInstallation);
    // The map's state is the union of its points' states, including the newly disabled detector.
    for (K kind : {K::rtsALARM, K::rtsFAULT, K::rtsINPUT_ACTIVE, K::rtsOUTPUT_ACTIVE, K::rtsFULLY_DISABLED})
        EXPECT_TRUE(whole.Contains(kind)) << int(kind);

    // An area leading to the map takes the map's state; a broken link draws its mark.
    THalvecGraphicMapNode root;
    root.ObjType = E_Gmap_Object_Type::gmotNODE;
    auto area = std::make_unique<THalvecGraphicMapNode>(&root);
    area->ObjType = E_Gmap_Object_Type::gmotAREA;
    area->ObjData.PanelId = 255;
    root.ChildNodes.push_back(std::move(area));
    // The map hangs under the same root, so the area finds it by its Id.
    auto *mapCopy = new THalvecGraphicMapNode(&root);
    mapCopy->ObjType = E_Gmap_Object_Type::gmotNODE;
    root.ChildNodes.emplace_back(mapCopy);
    root.ChildNodes[0]->ObjData.mapNodeRef = mapCopy->Id;
    auto linked = std::make_unique<THalvecGraphicMapNode>(mapCopy);
    linked->ObjType = E_Gmap_Object_Type::gmotPOINT;
    linked->ObjData.PanelId = 0;
    linked->ObjData.PLoopIdx = 1;
    // Device slot 6 is the sounder in alarm, so the area is expected to show an active output.
    linked->ObjData.DevIdx = 6;
    mapCopy->ChildNodes.push_back(std::move(linked));
    EXPECT_TRUE(GetObjectStatus(*root.ChildNodes[0], *FInstallation).Contains(K::rtsOUTPUT_ACTIVE));
    // An area is followed only to a map: one naming itself, or two naming each other, has no
    // state of its own and must not follow the other for ever.
    auto *other = new THalvecGraphicMapNode(&root);
    other->ObjType = E_Gmap_Object_Type::gmotAREA;
    other->ObjData.PanelId = 255;
    root.ChildNodes.emplace_back(other);
    THalvecGraphicMapNode &first = *root.ChildNodes[0];
    // An area naming itself, or two areas naming each other, gives an empty state. The lookup
    // therefore ends instead of cycling.
    first.ObjData.mapNodeRef = first.Id;
    EXPECT_EQ(GetObjectStatus(first, *FInstallation).Mask(), 0U);
    first.ObjData.mapNodeRef = other->Id;
    other->ObjData.mapNodeRef = first.Id;
    EXPECT_EQ(GetObjectStatus(first, *FInstallation).Mask(), 0U);
    // The root still gathers the active output through the map it holds.
    EXPECT_TRUE(GetObjectStatus(root, *FInstallation).Contains(K::rtsOUTPUT_ACTIVE));
    first.ObjData.mapNodeRef = mapCopy->Id;
    EXPECT_FALSE(MapPointLinkBroken(*mapCopy->ChildNodes[0], *FInstallation));
    // An empty address breaks the point's link.
    mapCopy->ChildNodes[0]->ObjData.DevIdx = 40;
    EXPECT_TRUE(MapPointLinkBroken(*mapCopy->ChildNodes[0], *FInstallation));
    mapCopy->ChildNodes[0]->ObjData.DevIdx = 4;
    // Channel 1 on the detector at slot 4 names an input the device does not have, so the link is
    // broken.
    mapCopy->ChildNodes[0]->ObjData.ChanIdx = 1;
    EXPECT_TRUE(MapPointLinkBroken(*mapCopy->ChildNodes[0], *FInstallation)) << "a detector has no module input";
}

} // namespace
