#pragma once

// What the graphic maps page decides without its widgets: which panel object a map point
// stands for, the real-time state of points, areas and maps, the points and areas the
// installer adds, and whether a point's external link may be opened at all.

#include "platform/model/graphic_map_node.h"
#include "platform/model/model_types.h"
#include "platform/model/real_time_status.h"

#include <QColor>
#include <QString>
#include <QUrl>

#include <vector>

namespace zrc {

class TZRInstallation;
class TZRLogicLoop;
class TZRLoopDevice;
class TZRPanel;

using halvec::THalvecGraphicMapNode;

// The device a point is linked to: its panel, the logic loop holding its physical loop (with
// that loop's index from 0) and the device at DevIdx. device is null when any link is missing.
struct SMapPointDevice
{
    TZRPanel *panel = nullptr;
    TZRLogicLoop *loop = nullptr;
    int logicLoopIdx = -1;
    TZRLoopDevice *device = nullptr;
};
// The caller holds the panel's model lock while it uses the device.
SMapPointDevice ResolveMapPoint(const THalvecGraphicMapNode &point, const TZRInstallation &installation);

// Whether a point's link names something missing: a panel, loop or device that does not exist,
// or a channel the device does not have. Takes the panel's model lock itself.
bool MapPointLinkBroken(const THalvecGraphicMapNode &point, const TZRInstallation &installation);

// The real-time state of a map node, point or area; empty for what has none. Takes each
// panel's model lock while it reads it.
halvec::S_RTStsSet_Type GetObjectStatus(const THalvecGraphicMapNode &node, const TZRInstallation &installation);

// What the installer drags from the installation tree.
struct SMapObjectRef
{
    enum EKind { None, Device, InputChannel, OutputChannel } kind = None;
    halvec::EpanelNet_Type panel = halvec::EpanelNet_Type::pntMASTER;
    int logicLoopIdx = -1;
    int slot = -1;
    int channel = -1;
};

// A point for the object at the position (clamped by the caller), named after it, with the
// picture given as JPEG bytes of 48 x 48 pixels. Null (nothing added) for an object that is
// not a device, a contact input or a module output, or that no longer exists.
THalvecGraphicMapNode *AddPointFromObject(THalvecGraphicMapNode &mapNode, const TZRInstallation &installation,
                                          const SMapObjectRef &object, QPoint position,
                                          const QByteArray &pictureJpeg);

// A red area "Area nnn" on the map node with the polygon's vertices as its corner points,
// numbered after the areas of the whole tree under root. Null (nothing added) with fewer than
// three vertices.
THalvecGraphicMapNode *CreateAreaFromPolygon(THalvecGraphicMapNode &mapNode, const THalvecGraphicMapNode &root,
                                             const std::vector<QPoint> &polygon);

// Moves every point of the node, and every corner of its areas, that lies beyond the width or
// height onto that edge.
void ClampMapObjects(THalvecGraphicMapNode &mapNode, int width, int height);

// An area colour of the stored form (red in the low byte) and back.
QColor MapColor(int32_t stored);
int32_t MapColorValue(const QColor &color);

// What a point's link may open. Only web addresses (http, https) and documents that exist on
// this computer are opened; a program, a script, a folder or anything else is refused.
struct SMapLink
{
    enum EKind { Refused, WebAddress, LocalDocument } kind = Refused;
    QUrl url;
    // What the user is shown before it opens: the address or the file's full path.
    QString target;
};
SMapLink ClassifyMapLink(const QString &text);

} // namespace zrc
