/*
 * Tests THalvecGraphicMapNode, a tree of map nodes in which each node owns its children through
 * ChildNodes and keeps a pointer to its parent. New nodes take their ids from a counter shared by
 * the whole process, so the tests compare against LastNodeId() and the ids of other nodes, not
 * against fixed numbers. The helpers under test derive geometry from a node's children: an area's
 * outline and centre, a point's rectangle, and a count of contained areas. XML reading is checked
 * to be all-or-nothing. A bad value anywhere in the tree, nesting past kMaxTreeDepth, or an id
 * above kMaxNodeId throws EXmlConversionError and leaves the node as it was. Picture loading
 * stores JPEG bytes and a size, and leaves the node unchanged when a file is missing or cannot be
 * read.
 */
#include "model_xml_test_util.h"
#include "platform/model/graphic_map_node.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

using namespace halvec;

namespace {

using Kind = E_Gmap_Object_Type;

// The child is built with &parent as its parent, so it takes the next id from the counter. The
// returned pointer stays owned by parent.ChildNodes.
THalvecGraphicMapNode *AddChild(THalvecGraphicMapNode &parent, Kind kind, QPoint pos = {})
{
    parent.ChildNodes.push_back(std::make_unique<THalvecGraphicMapNode>(&parent));
    THalvecGraphicMapNode *child = parent.ChildNodes.back().get();
    child->ObjType = kind;
    child->position = pos;
    return child;
}

QByteArray Fixture(const char *name)
{
    QFile f(QStringLiteral(ZRC_TEST_DATA_DIR "/") + QLatin1String(name));
    // EXPECT rather than ASSERT: a missing file is reported by name and the caller gets empty
    // bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

} // namespace

TEST(GraphicMapNode, NewNodeDefaultsAndConsecutiveIds)
{
    THalvecGraphicMapNode parent;
    THalvecGraphicMapNode child(&parent);
    // Each new node takes the id one above the last one made, and LastNodeId reports that latest
    // id.
    EXPECT_EQ(child.Id, parent.Id + 1);
    EXPECT_EQ(THalvecGraphicMapNode::LastNodeId(), child.Id);
    EXPECT_EQ(child.parentNode, &parent);
    EXPECT_EQ(parent.parentNode, nullptr);
    EXPECT_EQ(child.ObjType, Kind::gmotNONE);
    EXPECT_EQ(child.WindowSize, QPoint(640, 480));
    EXPECT_EQ(child.position, QPoint(0, 0));
    EXPECT_EQ(child.ImgSize, QPoint(0, 0));
    EXPECT_TRUE(child.ImgData.isEmpty());
    EXPECT_TRUE(child.name.isEmpty());
    EXPECT_TRUE(child.ChildNodes.empty());
    EXPECT_EQ(child.ObjData, SLinkedObject{});
}

TEST(GraphicMapNode, AreaPolygonAndCentre)
{
    THalvecGraphicMapNode area;
    area.ObjType = Kind::gmotAREA;
    AddChild(area, Kind::gmotPOINT, {0, 0});
    AddChild(area, Kind::gmotAREA, {50, 50}); // not a point: not part of the outline
    AddChild(area, Kind::gmotPOINT, {10, 0});
    AddChild(area, Kind::gmotPOINT, {10, 10});
    // The outline is the POINT children in order, skipping the area child at 50,50.
    EXPECT_EQ(area.GetPolygon(), (std::vector<QPoint>{{0, 0}, {10, 0}, {10, 10}}));
    // The centre is the points' average, rounded toward zero: x = (0 + 10 + 10) / 3 = 6 and y = (0
    // + 0 + 10) / 3 = 3.
    EXPECT_EQ(area.GetCenterPoint(), QPoint(6, 3));

    THalvecGraphicMapNode map;
    map.ObjType = Kind::gmotNODE;
    AddChild(map, Kind::gmotPOINT, {10, 10});
    // A node of type NODE has no outline even with a point child, and its centre falls back to
    // 0,0.
    EXPECT_TRUE(map.GetPolygon().empty());
    EXPECT_EQ(map.GetCenterPoint(), QPoint(0, 0));
}

TEST(GraphicMapNode, CentreOfAreasWithoutOrWithNegativePoints)
{
    struct Case
    {
        std::vector<QPoint> points;
        QPoint centre;
    };
    const Case cases[] = {
        {{}, {0, 0}},                         // no points: no division by zero
        {{{-1, 0}, {0, -3}}, {0, -1}},        // truncated towards zero, not floored
        {{{7, 9}}, {7, 9}},
        {{{2000000000, 2000000000}, {2000000000, 2000000000}}, {2000000000, 2000000000}}, // no overflow
    };
    for (const Case &c : cases) {
        THalvecGraphicMapNode area;
        area.ObjType = Kind::gmotAREA;
        // Every case starts with a non-point child at 99,99, which must not count toward the
        // centre.
        AddChild(area, Kind::gmotNODE, {99, 99});
        for (QPoint p : c.points)
            AddChild(area, Kind::gmotPOINT, p);
        EXPECT_EQ(area.GetCenterPoint(), c.centre) << c.points.size();
    }
}

TEST(GraphicMapNode, RectangleOfAPoint)
{
    struct Case
    {
        Kind kind;
        QPoint pos, size;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {Kind::gmotPOINT, {100, 50}, {21, 10}, 90, 45, 111, 55},
        {Kind::gmotPOINT, {-5, -5}, {3, 3}, -6, -6, -3, -3},
        {Kind::gmotAREA, {100, 50}, {21, 10}, 0, 0, 0, 0},
        {Kind::gmotNODE, {100, 50}, {21, 10}, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        THalvecGraphicMapNode n;
        n.ObjType = c.kind;
        n.position = c.pos;
        n.ImgSize = c.size;
        const QRect r = n.GetRectangle();
        EXPECT_EQ((std::vector<int>{r.left(), r.top(), r.right(), r.bottom()}),
                  (std::vector<int>{c.left, c.top, c.right, c.bottom}));
    }
}

TEST(GraphicMapNode, RectangleAtThe32BitEdgeDoesNotWrap)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Positions and sizes at the int limits, where the half-size offset and the far edge would go
    // past the range of a 32-bit int.
    const QPoint edges[][2] = {
        {{kMax, kMax}, {10, 10}}, {{kMin, kMin}, {10, 10}}, {{kMax, kMin}, {kMax, kMax}}, {{0, 0}, {kMax, kMax}},
    };
    for (const auto &e : edges) {
        THalvecGraphicMapNode n;
        n.ObjType = Kind::gmotPOINT;
        n.position = e[0];
        n.ImgSize = e[1];
        const QRect r = n.GetRectangle();
        SCOPED_TRACE(std::to_string(e[0].x()) + "," + std::to_string(e[0].y()));
        EXPECT_LE(r.left(), r.right());
        EXPECT_LE(r.top(), r.bottom());
        EXPECT_GT(r.width(), 0);
        EXPECT_GT(r.height(), 0);
        // The rectangle stays on the side of the origin its point is on.
        EXPECT_EQ(r.center().x() > 0, e[0].x() > 0);
    }
}

TEST(GraphicMapNode, ContainedAreas)
{
    THalvecGraphicMapNode map;
    map.ObjType = Kind::gmotNODE;
    // The map counts areas among its own children and inside NODE children, but not inside an
    // area. That gives 3: the first area, the second area, and the area under the sub-node.
    AddChild(map, Kind::gmotAREA);
    AddChild(map, Kind::gmotPOINT);
    THalvecGraphicMapNode *area = AddChild(map, Kind::gmotAREA);
    AddChild(*area, Kind::gmotAREA); // an area is not descended
    THalvecGraphicMapNode *sub = AddChild(map, Kind::gmotNODE);
    AddChild(*sub, Kind::gmotAREA);
    EXPECT_EQ(map.GetContainedAreasNumber(), 3);
    EXPECT_EQ(area->GetContainedAreasNumber(), 1);
    // Child 1 is the point, which contains nothing.
    EXPECT_EQ(map.ChildNodes[1]->GetContainedAreasNumber(), 0);
}

TEST(GraphicMapNode, AssignToCopiesOnlyTheNodesOwnData)
{
    THalvecGraphicMapNode src;
    src.name = "Floor 1";
    src.ObjType = Kind::gmotPOINT;
    src.ImgData = "\xFF\xD8xyz";
    src.ImgFmt = 3;
    src.position = {4, 5};
    src.ImgSize = {6, 7};
    src.color = 0x00FF00;
    src.Url = "http://example.invalid/";
    src.WindowSize = {800, 600};
    src.ObjData = {1, 2, 3, 4, 500, 6, 77};
    AddChild(src, Kind::gmotPOINT);

    THalvecGraphicMapNode dest;
    // The id, name, kind, picture, position, size, colour and link data are copied, so dest ends
    // up with src's id. The URL, window size and children are not copied, so dest keeps its
    // defaults there.
    src.AssignTo(dest);
    EXPECT_EQ(dest.Id, src.Id);
    EXPECT_EQ(dest.name, src.name);
    EXPECT_EQ(dest.ObjType, src.ObjType);
    EXPECT_EQ(dest.ImgData, src.ImgData);
    EXPECT_EQ(dest.ImgFmt, 3);
    EXPECT_EQ(dest.position, src.position);
    EXPECT_EQ(dest.ImgSize, src.ImgSize);
    EXPECT_EQ(dest.color, src.color);
    EXPECT_EQ(dest.ObjData, src.ObjData);
    EXPECT_TRUE(dest.Url.isEmpty());
    EXPECT_EQ(dest.WindowSize, QPoint(640, 480));
    EXPECT_TRUE(dest.ChildNodes.empty());
}

TEST(GraphicMapNodeXml, WritesTheFileFormatAndReadsItBack)
{
    THalvecGraphicMapNode root;
    root.Id = 7;
    // The name includes characters that XML must escape. In the expected text < becomes &lt;, &
    // becomes &amp; and " becomes &quot;, while > is left as it is.
    root.name = "Piano <1> & \"B\"";
    root.ObjType = Kind::gmotNODE;
    root.ImgData = QByteArray("\xFF\xD8\x00\x01", 4);
    root.ImgFmt = 2;
    root.ImgSize = {800, 600};
    root.color = -1;
    root.Url = "maps/b.html";
    root.WindowSize = {1024, 768};
    root.ObjData = {255, 0, 0, 0, 0, 0, 9};
    THalvecGraphicMapNode *point = AddChild(root, Kind::gmotPOINT, {-3, 40});
    point->Id = 8;
    point->ImgSize = {16, 16};
    point->ObjData = {1, 2, 3, 4, 300, 5, 0};
    THalvecGraphicMapNode *area = AddChild(root, Kind::gmotAREA);
    area->Id = 9;

    pugi::xml_document doc;
    root.ToXmlNode(doc.append_child("node"));
    // The picture bytes are written as Base64 in CDATA inside the image element, and the seven
    // link fields go into the ref element. A child with no name and no URL gets no name or url
    // attribute.
    EXPECT_EQ(test::XmlText(doc.first_child()),
              "<node id=\"7\" name=\"Piano &lt;1> &amp; &quot;B&quot;\" type=\"1\" pos_x=\"0\" pos_y=\"0\" "
              "width=\"800\" height=\"600\" color=\"-1\" url=\"maps/b.html\" wndw_width=\"1024\" "
              "wndw_height=\"768\"><image fmt=\"2\"><![CDATA[/9gAAQ]]></image>"
              "<ref pnlId=\"255\" plIdx=\"0\" dIdx=\"0\" chIdx=\"0\" zIdx=\"0\" oIdx=\"0\" mnIdx=\"9\"/>"
              "<childNodes>"
              "<node id=\"8\" type=\"2\" pos_x=\"-3\" pos_y=\"40\" width=\"16\" height=\"16\" color=\"0\" "
              "wndw_width=\"640\" wndw_height=\"480\"><image fmt=\"0\"/>"
              "<ref pnlId=\"1\" plIdx=\"2\" dIdx=\"3\" chIdx=\"4\" zIdx=\"300\" oIdx=\"5\" mnIdx=\"0\"/></node>"
              "<node id=\"9\" type=\"3\" pos_x=\"0\" pos_y=\"0\" width=\"0\" height=\"0\" color=\"0\" "
              "wndw_width=\"640\" wndw_height=\"480\"><image fmt=\"0\"/>"
              "<ref pnlId=\"0\" plIdx=\"0\" dIdx=\"0\" chIdx=\"0\" zIdx=\"0\" oIdx=\"0\" mnIdx=\"0\"/></node>"
              "</childNodes></node>");

    THalvecGraphicMapNode back;
    // Reading rebuilds the two children as new nodes owned by back.
    back.FromXmlNode(doc.first_child());
    EXPECT_EQ(back.Id, 7);
    EXPECT_EQ(back.name, root.name);
    EXPECT_EQ(back.ObjType, Kind::gmotNODE);
    EXPECT_EQ(back.ImgData, root.ImgData);
    EXPECT_EQ(back.ImgFmt, 2);
    EXPECT_EQ(back.ImgSize, root.ImgSize);
    EXPECT_EQ(back.color, -1);
    EXPECT_EQ(back.Url, root.Url);
    EXPECT_EQ(back.WindowSize, root.WindowSize);
    EXPECT_EQ(back.ObjData, root.ObjData);
    ASSERT_EQ(back.ChildNodes.size(), 2u);
    const THalvecGraphicMapNode &p = *back.ChildNodes[0];
    EXPECT_EQ(p.parentNode, &back);
    EXPECT_EQ(p.Id, 8);
    EXPECT_EQ(p.ObjType, Kind::gmotPOINT);
    EXPECT_EQ(p.position, QPoint(-3, 40));
    EXPECT_EQ(p.ObjData, point->ObjData);
    EXPECT_TRUE(p.ImgData.isEmpty()); // an image element with only its format: no picture
    EXPECT_EQ(back.ChildNodes[1]->Id, 9);

    // Written again, it gives the same text.
    pugi::xml_document again;
    // The read-back tree must write the same text as the original, byte for byte.
    back.ToXmlNode(again.append_child("node"));
    EXPECT_EQ(test::XmlText(again.first_child()), test::XmlText(doc.first_child()));
}

TEST(GraphicMapNodeXml, AnElementWithoutAttributesChangesNothing)
{
    THalvecGraphicMapNode n;
    n.name = "kept";
    n.ObjType = Kind::gmotAREA;
    n.ImgData = "abc";
    n.ImgFmt = 4;
    n.position = {1, 2};
    n.ObjData = {1, 1, 1, 1, 1, 1, 1};
    AddChild(n, Kind::gmotPOINT, {3, 3});
    const int32_t id = n.Id;

    // Neither an empty element nor empty image and ref elements change any field, the child list,
    // or the id.
    for (const char *text : {"<node/>", "<node><image/><ref/></node>"}) {
        pugi::xml_document doc;
        n.FromXmlNode(test::Parse(doc, text));
        EXPECT_EQ(n.Id, id) << text;
        EXPECT_EQ(n.name, "kept");
        EXPECT_EQ(n.ObjType, Kind::gmotAREA);
        EXPECT_EQ(n.ImgData, "abc");
        EXPECT_EQ(n.ImgFmt, 4);
        EXPECT_EQ(n.position, QPoint(1, 2));
        EXPECT_EQ(n.WindowSize, QPoint(640, 480));
        EXPECT_EQ(n.ObjData, (SLinkedObject{1, 1, 1, 1, 1, 1, 1}));
        EXPECT_EQ(n.ChildNodes.size(), 1u);
    }
    n.FromXmlNode(pugi::xml_node()); // no element: nothing happens
    EXPECT_EQ(n.name, "kept");
}

TEST(GraphicMapNodeXml, ChildListReplacesChildrenAndSkipsOtherElements)
{
    THalvecGraphicMapNode n;
    AddChild(n, Kind::gmotPOINT);
    AddChild(n, Kind::gmotPOINT);
    pugi::xml_document doc;
    // A childNodes element replaces the two existing children. The non-node element is skipped,
    // and the single node element becomes an area, type 3, whose parent is n.
    n.FromXmlNode(test::Parse(doc, "<node><childNodes><other id='1'/><node type='3'/></childNodes></node>"));
    ASSERT_EQ(n.ChildNodes.size(), 1u);
    EXPECT_EQ(n.ChildNodes[0]->ObjType, Kind::gmotAREA);
    EXPECT_EQ(n.ChildNodes[0]->parentNode, &n);
}

TEST(GraphicMapNodeXml, BadValueDeepInTheTreeLeavesTheNodeAsItWas)
{
    THalvecGraphicMapNode n;
    n.name = "before";
    AddChild(n, Kind::gmotPOINT, {1, 1});
    pugi::xml_document doc;
    // The bad pos_x sits in a nested child. The read throws before the root's new name or the new
    // child list take effect.
    EXPECT_THROW(n.FromXmlNode(test::Parse(doc, "<node name='after'><childNodes><node pos_x='12a'/></childNodes></node>")),
                 EXmlConversionError);
    EXPECT_EQ(n.name, "before");
    ASSERT_EQ(n.ChildNodes.size(), 1u);
    EXPECT_EQ(n.ChildNodes[0]->position, QPoint(1, 1));
}

TEST(GraphicMapNodeXml, TreeNestedTooDeepIsRefusedNotACrash)
{
    const int limit = THalvecGraphicMapNode::kMaxTreeDepth;
    struct Case {
        int levels; // nodes nested inside one another, the outermost included
        bool loads;
    } cases[] = {{limit + 1, true}, {limit + 2, false}, {50000, false}};
    for (const Case &c : cases) {
        std::string text;
        for (int i = 0; i < c.levels; ++i)
            text += "<node type='1'><childNodes>";
        for (int i = 0; i < c.levels; ++i)
            text += "</childNodes></node>";
        pugi::xml_document doc;
        THalvecGraphicMapNode root;
        root.name = "before";
        if (!c.loads) {
            try {
                root.FromXmlNode(test::Parse(doc, text.c_str()));
                ADD_FAILURE() << c.levels << " levels loaded";
            } catch (const EXmlConversionError &e) {
                EXPECT_EQ(e.message(), QStringLiteral("Graphic map nodes are nested deeper than %1 levels").arg(limit));
            }
            EXPECT_EQ(root.name, "before");
            EXPECT_TRUE(root.ChildNodes.empty());
            continue;
        }
        root.FromXmlNode(test::Parse(doc, text.c_str()));
        int depth = 1;
        // Counts levels by following each node's first child down to a node with no children.
        for (const THalvecGraphicMapNode *n = &root; !n->ChildNodes.empty(); n = n->ChildNodes.front().get())
            ++depth;
        EXPECT_EQ(depth, c.levels);
    }
}

TEST(GraphicMapNodeXml, NewNodesAfterALoadDoNotReuseLoadedIds)
{
    const int32_t high = THalvecGraphicMapNode::LastNodeId() + 1000;
    // The root and its first child get ids above anything the counter has reached, so loading must
    // move the counter past high.
    const std::string text = "<node id='" + std::to_string(high - 5) + "'><childNodes><node id='" +
                             std::to_string(high) + "'/><node id='-4'/></childNodes></node>";
    pugi::xml_document doc;
    THalvecGraphicMapNode root;
    root.FromXmlNode(test::Parse(doc, text.c_str()));
    EXPECT_EQ(root.Id, high - 5);
    EXPECT_EQ(root.ChildNodes[0]->Id, high);

    THalvecGraphicMapNode *added = AddChild(root, Kind::gmotPOINT);
    // Nodes made after the load count up from the highest loaded id, so they cannot clash with it.
    EXPECT_GT(added->Id, high);
    THalvecGraphicMapNode another;
    EXPECT_EQ(another.Id, added->Id + 1);
}

TEST(GraphicMapNodeXml, AnIdThatLeavesNoRoomForNewNodesIsRefused)
{
    const int32_t before = THalvecGraphicMapNode::LastNodeId();
    // Both ids are above kMaxNodeId. The error message names the "id" attribute, and the root
    // keeps its name.
    for (const char *id : {"2147483647", "1000000001"}) {
        SCOPED_TRACE(id);
        const std::string text = std::string("<node name='after'><childNodes><node id='") + id + "'/></childNodes></node>";
        pugi::xml_document doc;
        THalvecGraphicMapNode root;
        root.name = "before";
        try {
            root.FromXmlNode(test::Parse(doc, text.c_str()));
            ADD_FAILURE() << "loaded";
        } catch (const EXmlConversionError &e) {
            EXPECT_TRUE(e.message().contains("\"id\"")) << e.message().toStdString();
        }
        EXPECT_EQ(root.name, "before");
    }
    // The counter did not move: new nodes still count up from where they were.
    THalvecGraphicMapNode next;
    EXPECT_GT(next.Id, before);
    EXPECT_LT(next.Id, THalvecGraphicMapNode::kMaxNodeId);

    pugi::xml_document doc;
    THalvecGraphicMapNode largest;
    // kMaxNodeId itself is accepted as a loaded id.
    largest.FromXmlNode(test::Parse(doc, "<node id='1000000000'/>"));
    EXPECT_EQ(largest.Id, THalvecGraphicMapNode::kMaxNodeId);
}

TEST(GraphicMapNodeXml, NodesAddedAfterTheLargestIdIsLoadedKeepTheFileReadable)
{
    // A map at the largest id, an area leading to a map removed since (id 2, a link kept as
    // it is), and a map nested below.
    const std::string text = "<node id='1000000000' type='1'><childNodes>"
                             "<node id='1' type='1'><childNodes><node id='4' type='3'><ref mnIdx='2'/></node>"
                             "</childNodes></node></childNodes></node>";
    pugi::xml_document doc;
    THalvecGraphicMapNode root;
    // After this load the counter sits at kMaxNodeId, so new nodes cannot simply count up.
    root.FromXmlNode(test::Parse(doc, text.c_str()));
    ASSERT_EQ(root.Id, THalvecGraphicMapNode::kMaxNodeId);
    ASSERT_EQ(root.ChildNodes.at(0)->ChildNodes.at(0)->ObjData.mapNodeRef, 2);

    std::vector<int32_t> ids = {root.Id, root.ChildNodes[0]->Id, root.ChildNodes[0]->ChildNodes[0]->Id};
    THalvecGraphicMapNode *nested = AddChild(*root.ChildNodes[0], Kind::gmotNODE);
    ids.push_back(nested->Id);
    // The first new point goes on the root and the next two go on the nested map.
    for (int n = 0; n < 3; ++n)
        ids.push_back(AddChild(n == 0 ? root : *nested, Kind::gmotPOINT)->Id);
    // Every new id stays in 1..kMaxNodeId, differs from every id loaded or handed out before it,
    // and is never 2, the id that the area's link names.
    for (size_t n = 3; n < ids.size(); ++n) {
        EXPECT_GE(ids[n], 1);
        EXPECT_LE(ids[n], THalvecGraphicMapNode::kMaxNodeId);
        EXPECT_NE(ids[n], 2) << "the id a link names is not taken by a new node";
        for (size_t m = 0; m < n; ++m)
            EXPECT_NE(ids[n], ids[m]) << n << " " << m;
    }

    pugi::xml_document saved;
    root.ToXmlNode(saved.append_child("node"));
    std::ostringstream out;
    saved.save(out);
    pugi::xml_document again;
    THalvecGraphicMapNode reopened;
    // The saved tree must load again: no id was out of range or taken twice.
    ASSERT_NO_THROW(reopened.FromXmlNode(test::Parse(again, out.str())));
    ASSERT_EQ(reopened.ChildNodes.size(), 2u);
    // The nested map is the loaded map's second child, after the loaded area with id 4, and holds
    // its two points.
    EXPECT_EQ(reopened.ChildNodes[0]->ChildNodes.at(1)->Id, nested->Id);
    EXPECT_EQ(reopened.ChildNodes[0]->ChildNodes.at(1)->ChildNodes.size(), 2u);
}

TEST(GraphicMapNodePicture, MissingOrUnreadableFileChangesNothing)
{
    THalvecGraphicMapNode n;
    n.ImgData = "old";
    n.ImgSize = {1, 2};
    // Each failure returns false: a missing file, a folder, and this source file, which is not a
    // picture. None of them touch ImgData or ImgSize.
    EXPECT_FALSE(n.loadImageFromFile(QStringLiteral(ZRC_TEST_DATA_DIR "/no_such_picture.png")));
    EXPECT_FALSE(n.loadImageFromFile(QStringLiteral(ZRC_TEST_DATA_DIR))); // a folder
    EXPECT_FALSE(n.loadImageFromFile(QStringLiteral(__FILE__)));          // not a picture
    EXPECT_EQ(n.ImgData, "old");
    EXPECT_EQ(n.ImgSize, QPoint(1, 2));
}

TEST(GraphicMapNodePicture, AnyPictureFileIsKeptAsJpeg)
{
    THalvecGraphicMapNode n;
    n.ImgFmt = 5;
    // A PNG file is stored re-encoded as JPEG with the picture's own size, and ImgFmt keeps the
    // value it had.
    ASSERT_TRUE(n.loadImageFromFile(QStringLiteral(ZRC_TEST_DATA_DIR "/map_picture_12x7.png")));
    EXPECT_TRUE(n.ImgData.startsWith("\xFF\xD8")); // JPEG start-of-image marker
    EXPECT_EQ(n.ImgSize, QPoint(12, 7));
    EXPECT_EQ(n.ImgFmt, 5);
}

TEST(GraphicMapNodePicture, JpegBytesAreKeptAsGivenAndResized)
{
    const QByteArray jpeg = Fixture("map_picture_20x10.jpg");
    THalvecGraphicMapNode n;
    // Bytes that are already JPEG are stored as given, and the size is taken from the picture.
    EXPECT_TRUE(n.loadImageFromJpg(jpeg));
    EXPECT_EQ(n.ImgData, jpeg);
    EXPECT_EQ(n.ImgSize, QPoint(20, 10));

    // Resizing sets ImgSize to the new size and keeps the data as JPEG.
    n.ResizeImage(40, 30);
    EXPECT_EQ(n.ImgSize, QPoint(40, 30));
    EXPECT_TRUE(n.ImgData.startsWith("\xFF\xD8"));

    for (const QByteArray &bad : {QByteArray(), QByteArray("not a picture")}) {
        try {
            // Empty or non-JPEG bytes throw EProgramError instead of returning false, and the size
            // from the resize stays at 40x30.
            n.loadImageFromJpg(bad);
            ADD_FAILURE() << "accepted " << bad.constData();
        } catch (const EProgramError &e) {
            EXPECT_EQ(e.message(), "Error loadImageFromJpg no Jpeg image found");
        }
    }
    EXPECT_EQ(n.ImgSize, QPoint(40, 30));

    THalvecGraphicMapNode empty;
    // A node with no picture has nothing to resize, so ResizeImage throws and the data stays
    // empty.
    EXPECT_THROW(empty.ResizeImage(10, 10), EProgramError); // nothing to resize
    EXPECT_TRUE(empty.ImgData.isEmpty());
}
