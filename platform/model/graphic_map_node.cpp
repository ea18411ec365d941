/*
 * Models a tree of graphic map nodes (maps, areas and points), each with an optional JPEG picture,
 * a position, a size and a reference record that can name another map node, and moves the tree
 * through XML. Ids come from one process-wide counter that new nodes and loaded files both push
 * forward. When the counter reaches the largest id a file allows, a free id is searched for in the
 * node's own tree instead. Loading reads a node and its children into local copies before
 * assigning them. CheckAreaTargets afterwards verifies that areas linking inside the tree link to
 * a map.
 */
#include "platform/model/graphic_map_node.h"

#include "platform/byte_utils.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <atomic>

namespace halvec {

namespace {

// Holds the last id handed out or seen in a file. It is 0 before any node exists, so the first id
// is 1.
std::atomic<int32_t> gNodeCounter{0};

// Returns an empty array for a null image or when Qt cannot encode JPEG, and callers treat that as
// failure.
QByteArray EncodeJpeg(const QImage &image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG"))
        bytes.clear();
    return bytes;
}

// A picture flattened onto an opaque white bitmap of its own size, as JPEG has no alpha.
QImage FlattenedBitmap(const QImage &source, int width, int height)
{
    QImage bitmap(width, height, QImage::Format_RGB32);
    // A non-positive width or height gives a null image, which EncodeJpeg then turns into an empty
    // result.
    if (bitmap.isNull())
        return bitmap;
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, width, height), source);
    painter.end();
    return bitmap;
}

} // namespace

THalvecGraphicMapNode::THalvecGraphicMapNode(THalvecGraphicMapNode *TheParentNode)
    : Id(NewId(TheParentNode)), parentNode(TheParentNode)
{
}

int32_t THalvecGraphicMapNode::NewId(const THalvecGraphicMapNode *parent)
{
    // This is a compare-and-swap loop. When the thread loses a race, compare_exchange_weak reloads
    // current and the loop retries, so two threads never get the same id. For example, counter 41
    // becomes 42 and the node gets 42.
    int32_t current = gNodeCounter.load();
    while (current < kMaxNodeId) {
        if (gNodeCounter.compare_exchange_weak(current, current + 1))
            return current + 1;
    }
    // The counter is at the largest id a file may hold (a file used it): a larger id would
    // make the saved file unreadable, so the node takes the smallest id its tree neither uses
    // nor names in a link, which keeps links between maps pointing where they did.
    const THalvecGraphicMapNode *root = parent;
    while (root != nullptr && root->parentNode != nullptr)
        root = root->parentNode;
    QSet<int32_t> taken;
    std::vector<const THalvecGraphicMapNode *> pending;
    // With no parent nothing is taken, so the node gets id 1.
    if (root != nullptr)
        pending.push_back(root);
    while (!pending.empty()) {
        const THalvecGraphicMapNode *node = pending.back();
        pending.pop_back();
        taken.insert(node->Id);
        taken.insert(node->ObjData.mapNodeRef);
        for (const auto &child : node->ChildNodes)
            pending.push_back(child.get());
    }
    // Picks the smallest free positive id. With 1, 2 and 4 taken, the node gets 3.
    int32_t id = 1;
    while (taken.contains(id))
        ++id;
    return id;
}

int32_t THalvecGraphicMapNode::LastNodeId()
{
    return gNodeCounter.load();
}

void THalvecGraphicMapNode::AdvanceCounterPast(int32_t id)
{
    int32_t current = gNodeCounter.load();
    // Raises the counter to id unless it is already that high. The counter never moves down, and a
    // failed exchange reloads current before the test runs again.
    while (current < id && !gNodeCounter.compare_exchange_weak(current, id)) {
    }
}

void THalvecGraphicMapNode::AssignTo(THalvecGraphicMapNode &dest) const
{
    if (&dest == this)
        return;
    // The id is copied too. Url, WindowSize, children and the parent link are not copied.
    dest.Id = Id;
    dest.name = name;
    dest.ObjType = ObjType;
    dest.ImgData = ImgData;
    dest.ImgFmt = ImgFmt;
    dest.position = position;
    dest.ImgSize = ImgSize;
    dest.color = color;
    dest.ObjData = ObjData;
}

bool THalvecGraphicMapNode::loadImageFromFile(const QString &fileName)
{
    // Each failure (not a file, undecodable, or JPEG encoding failed) returns false and leaves the
    // node unchanged.
    if (!QFileInfo(fileName).isFile())
        return false;
    QImageReader reader(fileName);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    // Any format Qt can read is re-encoded as JPEG over white, so transparent pixels end up white.
    const QByteArray jpeg = EncodeJpeg(FlattenedBitmap(picture, picture.width(), picture.height()));
    if (jpeg.isEmpty())
        return false;
    ImgData = jpeg;
    ImgSize = QPoint(picture.width(), picture.height());
    return true;
}

bool THalvecGraphicMapNode::loadImageFromJpg(const QByteArray &jpegBytes)
{
    QImage picture;
    // Failure throws instead of returning false, so true is the only value returned.
    if (jpegBytes.isEmpty() || !picture.loadFromData(jpegBytes, "JPG"))
        throw EProgramError(QStringLiteral("Error loadImageFromJpg no Jpeg image found"));
    ImgData = jpegBytes;
    ImgSize = QPoint(picture.width(), picture.height());
    return true;
}

void THalvecGraphicMapNode::ResizeImage(int newWidth, int newHeight)
{
    QImage picture;
    // If the stored bytes fail to decode as JPEG, or a side is not positive, jpeg stays empty and
    // loadImageFromJpg throws, keeping the old picture. For example, ResizeImage(200, 100) on a
    // 400x200 picture stores a 200x100 one.
    picture.loadFromData(ImgData, "JPG");
    QByteArray jpeg;
    if (!picture.isNull() && newWidth > 0 && newHeight > 0)
        jpeg = EncodeJpeg(FlattenedBitmap(picture, newWidth, newHeight));
    loadImageFromJpg(jpeg);
}

std::vector<QPoint> THalvecGraphicMapNode::GetPolygon() const
{
    std::vector<QPoint> polygon;
    // Only an area has a polygon. Its vertices are the positions of its direct point children, in
    // child order.
    if (ObjType != E_Gmap_Object_Type::gmotAREA)
        return polygon;
    for (const auto &child : ChildNodes)
        if (child->ObjType == E_Gmap_Object_Type::gmotPOINT)
            polygon.push_back(child->position);
    return polygon;
}

QPoint THalvecGraphicMapNode::GetCenterPoint() const
{
    const std::vector<QPoint> polygon = GetPolygon();
    // An area without points has no centre; it is placed at the origin like the other kinds.
    if (polygon.empty())
        return {0, 0};
    int64_t sumX = 0;
    int64_t sumY = 0;
    for (const QPoint &p : polygon) {
        sumX += p.x();
        sumY += p.y();
    }
    const auto n = static_cast<int64_t>(polygon.size());
    // Takes the mean of the vertices using integer division, which truncates toward zero. For
    // example, (0,0), (10,0) and (5,9) give (5,3).
    return {static_cast<int>(sumX / n), static_cast<int>(sumY / n)};
}

QRect THalvecGraphicMapNode::GetRectangle() const
{
    if (ObjType != E_Gmap_Object_Type::gmotPOINT)
        return QRect(QPoint(0, 0), QPoint(0, 0));
    // In 64 bits: a position or size near the 32-bit edge (a damaged or crafted file) must not
    // wrap. The sides are then held where QRect's own width and height arithmetic stays in
    // range; no real map comes near.
    const auto side = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -kMaxCoordinate, kMaxCoordinate)); };
    // The rectangle is centred on position. For example, position (100,50) with size (40,20) gives
    // the corners (80,40) and (120,60).
    const int64_t left = int64_t(position.x()) - ImgSize.x() / 2;
    const int64_t top = int64_t(position.y()) - ImgSize.y() / 2;
    return QRect(QPoint(side(left), side(top)), QPoint(side(left + ImgSize.x()), side(top + ImgSize.y())));
}

int THalvecGraphicMapNode::GetContainedAreasNumber() const
{
    // An area counts as one and its children are not searched.
    if (ObjType == E_Gmap_Object_Type::gmotAREA)
        return 1;
    int n = 0;
    for (const auto &child : ChildNodes)
        n += child->GetContainedAreasNumber();
    return n;
}

const THalvecGraphicMapNode *THalvecGraphicMapNode::FindMap(int32_t id) const
{
    // Searches depth-first in child order. The first map node with that id wins, and areas or
    // points with that id are passed over.
    if (ObjType == E_Gmap_Object_Type::gmotNODE && Id == id)
        return this;
    for (const auto &child : ChildNodes)
        if (const THalvecGraphicMapNode *found = child->FindMap(id))
            return found;
    return nullptr;
}

namespace {

void CollectIds(const THalvecGraphicMapNode &node, QSet<int32_t> &ids)
{
    ids.insert(node.Id);
    for (const auto &child : node.ChildNodes)
        CollectIds(*child, ids);
}

void CheckTargets(const THalvecGraphicMapNode &root, const THalvecGraphicMapNode &node, const QSet<int32_t> &ids)
{
    const int32_t target = node.ObjData.mapNodeRef;
    // Only areas with a non-zero link to an id inside this tree are checked. A link to an id not
    // in this tree passes.
    if (node.ObjType == E_Gmap_Object_Type::gmotAREA && target != 0 && ids.contains(target) && !root.FindMap(target))
        throw EXmlConversionError(
            QStringLiteral("Attribute \"mnIdx\" of graphic map area %1 (\"%2\"): node %3 is not a map")
                .arg(QString::number(node.Id), node.name, QString::number(target)));
    for (const auto &child : node.ChildNodes)
        CheckTargets(root, *child, ids);
}

} // namespace

void THalvecGraphicMapNode::CheckAreaTargets() const
{
    // Ids are gathered over the whole tree first, so an area can link to a node that comes after
    // it.
    QSet<int32_t> ids;
    CollectIds(*this, ids);
    CheckTargets(*this, *this, ids);
}

void THalvecGraphicMapNode::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    XmlWriteAttr(dest, "id", Id);
    // Name and url are written only when non-empty. The image and ref elements are always written,
    // with the base64 picture only when there is one.
    if (!name.isEmpty())
        XmlWriteAttr(dest, "name", name);
    XmlWriteAttr(dest, "type", static_cast<int32_t>(ObjType));
    XmlWriteAttr(dest, "pos_x", static_cast<int32_t>(position.x()));
    XmlWriteAttr(dest, "pos_y", static_cast<int32_t>(position.y()));
    XmlWriteAttr(dest, "width", static_cast<int32_t>(ImgSize.x()));
    XmlWriteAttr(dest, "height", static_cast<int32_t>(ImgSize.y()));
    XmlWriteAttr(dest, "color", color);
    if (!Url.isEmpty())
        XmlWriteAttr(dest, "url", Url);
    XmlWriteAttr(dest, "wndw_width", static_cast<int32_t>(WindowSize.x()));
    XmlWriteAttr(dest, "wndw_height", static_cast<int32_t>(WindowSize.y()));

    pugi::xml_node image = dest.append_child("image");
    XmlWriteAttr(image, "fmt", static_cast<int32_t>(ImgFmt));
    if (!ImgData.isEmpty())
        XmlWriteBase64CData(image, ImgData);

    pugi::xml_node ref = dest.append_child("ref");
    XmlWriteAttr(ref, "pnlId", static_cast<int32_t>(ObjData.PanelId));
    XmlWriteAttr(ref, "plIdx", static_cast<int32_t>(ObjData.PLoopIdx));
    XmlWriteAttr(ref, "dIdx", static_cast<int32_t>(ObjData.DevIdx));
    XmlWriteAttr(ref, "chIdx", static_cast<int32_t>(ObjData.ChanIdx));
    XmlWriteAttr(ref, "zIdx", static_cast<int32_t>(ObjData.ZoneIdx));
    XmlWriteAttr(ref, "oIdx", static_cast<int32_t>(ObjData.PanOutIdx));
    XmlWriteAttr(ref, "mnIdx", ObjData.mapNodeRef);

    // A childNodes element is written only for a node that has children.
    if (!ChildNodes.empty()) {
        pugi::xml_node children = dest.append_child("childNodes");
        for (const auto &child : ChildNodes)
            child->ToXmlNode(children.append_child("node"));
    }
}

void THalvecGraphicMapNode::FromXmlNode(pugi::xml_node source)
{
    ReadXml(source, 0);
}

void THalvecGraphicMapNode::ReadXml(pugi::xml_node source, int depth)
{
    if (!source)
        return;
    // The depth check runs before anything of this node is read, which bounds recursion on deeply
    // nested input.
    if (depth > kMaxTreeDepth)
        throw EXmlConversionError(
            QStringLiteral("Graphic map nodes are nested deeper than %1 levels").arg(kMaxTreeDepth));
    // Everything is read into copies first, so a value that cannot be converted stops the
    // load with its error and leaves this node as it was.
    int32_t id = Id;
    QString newName = name;
    uint8_t type = static_cast<uint8_t>(ObjType);
    int32_t posX = position.x(), posY = position.y();
    int32_t width = ImgSize.x(), height = ImgSize.y();
    int32_t newColor = color;
    QString url = Url;
    int32_t wndWidth = WindowSize.x(), wndHeight = WindowSize.y();
    uint8_t fmt = ImgFmt;
    QByteArray imgData = ImgData;
    SLinkedObject obj = ObjData;

    XmlReadIntAttr(source, "id", id);
    XmlReadStringAttr(source, "name", newName);
    XmlReadByteAttr(source, "type", type);
    XmlReadIntAttr(source, "pos_x", posX);
    XmlReadIntAttr(source, "pos_y", posY);
    XmlReadIntAttr(source, "width", width);
    XmlReadIntAttr(source, "height", height);
    XmlReadIntAttr(source, "color", newColor);
    XmlReadStringAttr(source, "url", url);
    XmlReadIntAttr(source, "wndw_width", wndWidth);
    XmlReadIntAttr(source, "wndw_height", wndHeight);

    if (pugi::xml_node image = source.child("image")) {
        XmlReadByteAttr(image, "fmt", fmt);
        // An image element without content keeps the current picture, and only its format byte is
        // read.
        if (image.first_child())
            imgData = XmlReadBase64CData(image);
    }
    if (pugi::xml_node ref = source.child("ref")) {
        XmlReadByteAttr(ref, "pnlId", obj.PanelId);
        XmlReadByteAttr(ref, "plIdx", obj.PLoopIdx);
        XmlReadByteAttr(ref, "dIdx", obj.DevIdx);
        XmlReadByteAttr(ref, "chIdx", obj.ChanIdx);
        XmlReadWordAttr(ref, "zIdx", obj.ZoneIdx);
        XmlReadByteAttr(ref, "oIdx", obj.PanOutIdx);
        XmlReadIntAttr(ref, "mnIdx", obj.mapNodeRef);
    }

    const pugi::xml_node childList = source.child("childNodes");
    std::vector<std::unique_ptr<THalvecGraphicMapNode>> children;
    if (childList) {
        for (pugi::xml_node e = childList.child("node"); e; e = e.next_sibling("node")) {
            // Each child is made with this node as parent, which draws a fresh id from the counter
            // before the child's own id is read.
            auto child = std::make_unique<THalvecGraphicMapNode>(this);
            child->ReadXml(e, depth + 1);
            children.push_back(std::move(child));
        }
    }

    // Only ids above kMaxNodeId are refused. This check comes after the children are read, so an
    // error in a child is reported first.
    if (id > kMaxNodeId)
        throw EXmlConversionError(QStringLiteral("Attribute \"id\" of element <%1>: %2 is above the largest node id %3")
                                      .arg(QString::fromUtf8(source.name()))
                                      .arg(id)
                                      .arg(kMaxNodeId));
    Id = id;
    name = newName;
    ObjType = static_cast<E_Gmap_Object_Type>(type);
    position = QPoint(posX, posY);
    ImgSize = QPoint(width, height);
    color = newColor;
    Url = url;
    WindowSize = QPoint(wndWidth, wndHeight);
    ImgFmt = fmt;
    ImgData = imgData;
    ObjData = obj;
    // ChildNodes is replaced only when the file has a childNodes element, and an empty one clears
    // the children. Without that element, the existing children stay.
    if (childList)
        ChildNodes = std::move(children);
    // Nodes made after a load must not take an id the file already uses: links between maps
    // (mapNodeRef) name nodes by id.
    AdvanceCounterPast(Id);
}

} // namespace halvec
