#pragma once

// One node of an installation's graphic maps: a map (background picture), a point placed on
// it or an area outlined by point children, each linked to a panel object. Drawing and
// editing belong to the user interface; this class holds the data, the geometry the views
// need and the XML form of the installation file.

#include "platform/xml_utils.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace halvec {

enum class E_Gmap_Object_Type : uint8_t {
    gmotNONE = 0,
    gmotNODE = 1,
    gmotPOINT = 2,
    gmotAREA = 3,
};

// The panel object a node stands for.
struct SLinkedObject
{
    uint8_t PanelId = 0;
    uint8_t PLoopIdx = 0;
    uint8_t DevIdx = 0;
    uint8_t ChanIdx = 0;
    uint16_t ZoneIdx = 0;
    uint8_t PanOutIdx = 0;
    int32_t mapNodeRef = 0; // Id of another node: a link to another map

    friend bool operator==(const SLinkedObject &, const SLinkedObject &) = default;
};

class THalvecGraphicMapNode : public IXmlTaggable
{
public:
    // Takes the next number of the process-wide node counter as Id, never above kMaxNodeId.
    // The caller adds the node to its parent's ChildNodes.
    explicit THalvecGraphicMapNode(THalvecGraphicMapNode *TheParentNode = nullptr);
    THalvecGraphicMapNode(const THalvecGraphicMapNode &) = delete;
    THalvecGraphicMapNode &operator=(const THalvecGraphicMapNode &) = delete;
    ~THalvecGraphicMapNode() override = default;

    int32_t Id = 0;
    QString name;
    E_Gmap_Object_Type ObjType = E_Gmap_Object_Type::gmotNONE;
    QByteArray ImgData; // the picture as JPEG bytes; empty: none
    uint8_t ImgFmt = 0;
    QPoint position;
    QPoint ImgSize; // x: width, y: height, in pixels
    int32_t color = 0;
    QString Url; // link text: data only, never run or handed to a shell here
    QPoint WindowSize{640, 480};
    SLinkedObject ObjData;
    std::vector<std::unique_ptr<THalvecGraphicMapNode>> ChildNodes;
    THalvecGraphicMapNode *parentNode = nullptr;

    // The last number the node counter gave out.
    static int32_t LastNodeId();

    // Copies Id, name, ObjType, the picture and its format, position, ImgSize, color and
    // ObjData; Url, WindowSize, children and parent stay.
    void AssignTo(THalvecGraphicMapNode &dest) const;

    // Any picture format the platform reads, kept as JPEG with its size. False, with nothing
    // changed, when the file is missing or cannot be read as a picture.
    bool loadImageFromFile(const QString &fileName);
    // Keeps the JPEG bytes as given with the picture's size; raises
    // "Error loadImageFromJpg no Jpeg image found" when they are not a JPEG picture.
    bool loadImageFromJpg(const QByteArray &jpegBytes);
    // Stretches the stored picture to the new size and keeps it as JPEG.
    void ResizeImage(int newWidth, int newHeight);

    // For an area, the positions of its point children in child order; empty otherwise.
    std::vector<QPoint> GetPolygon() const;
    // For an area, the mean of its polygon (truncated towards zero); (0, 0) otherwise and
    // for an area without points.
    QPoint GetCenterPoint() const;
    // For a point, ImgSize centred on position with right = left + width and
    // bottom = top + height (so QRect::width() is one more than ImgSize.x()); for other
    // kinds all four sides are 0.
    QRect GetRectangle() const;
    // An area counts 1 and is not descended; otherwise the sum over the children.
    int GetContainedAreasNumber() const;

    // The first map (gmotNODE) of this subtree, in tree order, whose Id is id; null when there
    // is none. An area leads only to a map: a map's state leaves out its areas that lead
    // elsewhere, so following one ends, while an area leading to an area could lead back to
    // itself.
    const THalvecGraphicMapNode *FindMap(int32_t id) const;
    // Raises EXmlConversionError for an area of this subtree whose target (mapNodeRef) names
    // a node that is not a map, and no map. A target naming no node at all is kept: removing
    // a map leaves the areas that led to it as they are.
    void CheckAreaTargets() const;

    // A rectangle's sides are held within +-kMaxCoordinate.
    static constexpr int64_t kMaxCoordinate = int64_t(1) << 29;
    // Ids read from a file above this are refused: the node counter moves past the largest id
    // read, and must keep room to number the nodes made afterwards without wrapping onto ids
    // that links between maps (mapNodeRef) name.
    static constexpr int32_t kMaxNodeId = 1'000'000'000;

    // Maps nested deeper than this are refused when read: each level costs a stack frame, and
    // a damaged or crafted file must not crash the program. Real sites use a handful of levels.
    static constexpr int kMaxTreeDepth = 256;

    // Raises EXmlConversionError for a tree nested deeper than kMaxTreeDepth or an id above
    // kMaxNodeId; the node is then left as it was.
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

private:
    static int32_t NewId(const THalvecGraphicMapNode *parent);
    static void AdvanceCounterPast(int32_t id);
    void ReadXml(pugi::xml_node source, int depth);
};

} // namespace halvec
