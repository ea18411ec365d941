/*
 * Turns the library's XML index into TImageMapper objects and tests them against an object's kind,
 * size, type and subtype. ParseIndexSet reads the bracketed number lists these tests use.
 */
#include "ui/image_mapper.h"

#include <QStringList>

namespace zrc {

SIndexSet ParseIndexSet(const QString &text)
{
    SIndexSet result;
    // With nothing between the brackets, as in "[]", the text is too short and gives the empty
    // set.
    if (text.size() < 3 || !text.startsWith(QLatin1Char('[')) || !text.endsWith(QLatin1Char(']')))
        return result;
    const QStringList pieces = text.mid(1, text.size() - 2).split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        bool ok = false;
        const qlonglong value = piece.trimmed().toLongLong(&ok, 10);
        if (ok)
            result.set(static_cast<size_t>(static_cast<quint64>(value) & 0xFF));
    }
    return result;
}

namespace {

int IntAttribute(pugi::xml_node node, const char *name)
{
    bool ok = false;
    // A missing attribute or node gives pugixml's empty value, which fails to parse, so the result
    // is 0.
    const int value = QString::fromUtf8(node.attribute(name).value()).trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

void TImageMapper::FromXmlNode(pugi::xml_node picture)
{
    ResourceId = QString::fromUtf8(picture.attribute("resourceId").value());
    const pugi::xml_node properties = picture.child("Properties");
    // A picture without Properties gets "0x0", which none of the picture lists in
    // LoadPicturesLibrary takes.
    Dimensions = QString::number(IntAttribute(properties, "width")) + QLatin1Char('x') +
                 QString::number(IntAttribute(properties, "height"));
    const pugi::xml_node mapped = picture.child("MappedTo");
    ObjType = QString::fromUtf8(mapped.attribute("objtype").value());
    OTypes = ParseIndexSet(QString::fromUtf8(mapped.attribute("types").value()));
    OSubtypes = ParseIndexSet(QString::fromUtf8(mapped.attribute("subtypes").value()));
}

bool TImageMapper::Matches(const QString &objType, const QString &dimensions, int type, int subtype) const
{
    if (ObjType != objType || Dimensions != dimensions)
        return false;
    // An empty type set never matches, and a type outside 0..255 is rejected before the bitset is
    // tested.
    if (type < 0 || type > 255 || !OTypes.test(static_cast<size_t>(type)))
        return false;
    // Subtypes are checked only when the mapper lists some.
    if (OSubtypes.none())
        return true;
    return subtype >= 0 && subtype <= 255 && OSubtypes.test(static_cast<size_t>(subtype));
}

std::vector<std::unique_ptr<TImageMapper>> ReadPictureIndex(const pugi::xml_document &document)
{
    std::vector<std::unique_ptr<TImageMapper>> list;
    // Only direct element children of the root named exactly "Picture" count. An empty document
    // has no root and gives an empty list.
    for (pugi::xml_node child : document.document_element().children()) {
        if (child.type() != pugi::node_element || std::string_view(child.name()) != "Picture")
            continue;
        auto mapper = std::make_unique<TImageMapper>();
        mapper->FromXmlNode(child);
        list.push_back(std::move(mapper));
    }
    return list;
}

} // namespace zrc
