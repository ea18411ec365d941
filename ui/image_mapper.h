#pragma once

// One picture of the picture library: which objects it stands for and where it was loaded.
// The library's index is an XML document whose root holds one element "Picture" per picture:
//
//   <Picture resourceId="PANEL_ZR652">
//     <Properties width="250" height="250"/>
//     <MappedTo objtype="panel" types="[3]" subtypes="[1,2]"/>
//   </Picture>
//
// objtype is "panel", "loopDevice" or "loopDeviceBase"; types are panel models, loop-device
// models or base types, subtypes panel variants or loop-device subtypes (none: every one).

#include <QString>

#include <pugixml.hpp>

#include <bitset>
#include <memory>
#include <vector>

namespace zrc {

class TImageList;

using SIndexSet = std::bitset<256>;

// "[3,4,5]" -> {3, 4, 5}. A text shorter than three characters or not in square brackets
// gives the empty set; a piece that is no decimal number is skipped; a number counts by its
// lowest 8 bits.
SIndexSet ParseIndexSet(const QString &text);

class TImageMapper
{
public:
    static constexpr const char *kPanel = "panel";
    static constexpr const char *kLoopDevice = "loopDevice";
    static constexpr const char *kLoopDeviceBase = "loopDeviceBase";

    // Reads the picture element: its first Properties and first MappedTo child.
    void FromXmlNode(pugi::xml_node picture);

    // Whether the picture stands for an object of that kind, size, type and subtype.
    bool Matches(const QString &objType, const QString &dimensions, int type, int subtype) const;

    QString ResourceId;
    QString ObjType;
    // Width, "x" and height ("250x250"); 0 for an absent attribute.
    QString Dimensions;
    SIndexSet OTypes;
    // Empty: every subtype.
    SIndexSet OSubtypes;
    int ImageIdx = 0;
    TImageList *ImageList = nullptr;
};

// The mappers of every "Picture" child of the document element, in document order.
std::vector<std::unique_ptr<TImageMapper>> ReadPictureIndex(const pugi::xml_document &document);

} // namespace zrc
