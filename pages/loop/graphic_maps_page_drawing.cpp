/*
 * Draws the current map in layers: the background at the origin, then area outlines and labels,
 * then point pictures above them. In installer design the selection highlight comes next, and last
 * is the open polyline of an area being drawn. Nothing is drawn unless there is both a current
 * node and a background picture. Status marks and area hatching appear only while FRtActive and
 * FHighlightSignal are both set, so repainting as FHighlightSignal toggles makes them flash.
 */
#include "pages/loop/graphic_maps_page.h"
#include "pages/loop/graphic_maps_page_shared.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"

#include "family/zr_installation.h"

#include <QPainter>
#include <QPolygon>

#include <exception>

// Painting the current map: its background, areas and points, the state marks of what they
// stand for while a panel runs in real time, and the selection being edited.

namespace zrc {

using halvec::E_Gmap_Object_Type;
using halvec::S_RTStsSet_Type;
using namespace graphic_maps_detail;

namespace {

// The rectangle a point's picture is drawn in.
QRect PictureRect(const THalvecGraphicMapNode &point)
{
    // Keeps the top-left corner of GetRectangle but takes the size from ImgSize, so the picture
    // follows the size set in the editor.
    const QRect r = point.GetRectangle();
    return QRect(r.left(), r.top(), point.ImgSize.x(), point.ImgSize.y());
}

} // namespace

void TFrameGraphicMaps::DisegnaMappa(QPainter &painter)
{
    if (!FCurrentNode || FBackground.isNull())
        return;
    // A failure while painting is reported in a message box instead of leaving paintEvent as an
    // exception.
    try {
        painter.drawPixmap(0, 0, FBackground);
        DisegnaOggettiMappa(painter);
        if (InstallerDesign())
            HighlightSelection(painter);
        if (FDrawingMode == EDrawingMode::dmDRAWING_AREA && !FAreaPolygon.empty()) {
            painter.setPen(QPen(Qt::red, 5));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(QPolygon(QList<QPoint>(FAreaPolygon.begin(), FAreaPolygon.end())));
            painter.setPen(QPen(Qt::blue, 1, Qt::DashDotDotLine));
            // The dashed segment from the last vertex to the cursor previews the next edge before
            // it is clicked.
            painter.drawLine(FAreaPolygon.back(), FMouse);
        }
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("Exception occurred in TFrameGraphicMaps.DisegnaMappa: ") + ExceptionMessage(error));
    }
}

void TFrameGraphicMaps::DisegnaOggettiMappa(QPainter &painter)
{
    TZRInstallation *installation = Installation();
    if (!installation)
        return;
    const TguiShared &shared = TguiShared::Instance();
    const bool blinkOn = FRtActive && FHighlightSignal;
    for (const auto &child : FCurrentNode->ChildNodes) {
        if (child->ObjType != E_Gmap_Object_Type::gmotAREA)
            continue;
        const std::vector<QPoint> vertices = child->GetPolygon();
        const QPolygon polygon(QList<QPoint>(vertices.begin(), vertices.end()));
        const QColor colour = MapColor(child->color);
        painter.setPen(QPen(colour, 4));
        // An area is cross-hatched in its own colour when the status of the object it stands for
        // has any bit set.
        const bool hatch = blinkOn && GetObjectStatus(*child, *installation).Mask() != 0;
        painter.setBrush(hatch ? QBrush(colour, Qt::CrossPattern) : QBrush(Qt::NoBrush));
        painter.drawPolygon(polygon);
        const QPoint centre = child->GetCenterPoint();
        // An area linked to another map gets one icon and a zone-linked area gets another; the map
        // link wins when both are set. The icon is placed 10 pixels left of and 25 above the
        // centre, away from the name box.
        if (child->ObjData.mapNodeRef != 0)
            shared.img20x20.Draw(painter, centre.x() - 10, centre.y() - 25, 18);
        else if (child->ObjData.ZoneIdx != 0 && child->ObjData.PanelId != kNotLinked)
            shared.img20x20.Draw(painter, centre.x() - 10, centre.y() - 25, 2);
        const QRect box = NameBox(painter.fontMetrics(), *child);
        painter.fillRect(box, Qt::yellow);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, child->name);
    }
    for (const auto &child : FCurrentNode->ChildNodes) {
        // Points with no picture data or a non-positive size are skipped entirely, badges
        // included.
        if (child->ObjType != E_Gmap_Object_Type::gmotPOINT || child->ImgData.isEmpty() || child->ImgSize.x() <= 0 ||
            child->ImgSize.y() <= 0)
            continue;
        const QRect rect = PictureRect(*child);
        QPixmap picture = DecodeJpeg(child->ImgData);
        const S_RTStsSet_Type state = blinkOn ? GetObjectStatus(*child, *installation) : S_RTStsSet_Type{};
        if (state.Mask() != 0 && !picture.isNull()) {
            // The picture is scaled to 48x48 before the marks are drawn, so the marks have one
            // scale whatever the point size. The result is then stretched into the picture
            // rectangle.
            QPixmap marked = picture.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QPainter over(&marked);
            DrawStateMarks(over, state);
            over.end();
            picture = marked;
        }
        painter.drawPixmap(rect, picture);
        // The broken-link badge sits at the top-left corner and the URL badge at the bottom-left.
        if (MapPointLinkBroken(*child, *installation))
            shared.img16x16.Draw(painter, rect.left(), rect.top(), 12);
        if (!child->Url.isEmpty())
            shared.img20x20.Draw(painter, rect.left(), rect.bottom() - 19, 77);
    }
}

void TFrameGraphicMaps::HighlightSelection(QPainter &painter)
{
    // The selection may belong to a different map than the one shown, and then nothing is
    // highlighted.
    if (!FSelectedItem || FSelectedItem->parentNode != FCurrentNode)
        return;
    if (FSelectedItem->ObjType == E_Gmap_Object_Type::gmotPOINT) {
        // The outline runs one pixel outside the picture, with corner radii a quarter of its width
        // and height.
        const QRect rect = PictureRect(*FSelectedItem).adjusted(-1, -1, 1, 1);
        painter.setPen(QPen(Qt::red, 2, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect, rect.width() / 4.0, rect.height() / 4.0);
    } else if (FSelectedItem->ObjType == E_Gmap_Object_Type::gmotAREA) {
        const std::vector<QPoint> vertices = FSelectedItem->GetPolygon();
        const QColor colour = MapColor(FSelectedItem->color);
        painter.setPen(QPen(colour, 4));
        painter.setBrush(QBrush(colour, Qt::DiagCrossPattern));
        painter.drawPolygon(QPolygon(QList<QPoint>(vertices.begin(), vertices.end())));
        // The name is redrawn in bold, and the box is measured again with bold metrics so it
        // covers the plain label drawn earlier.
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        const QRect box = NameBox(painter.fontMetrics(), *FSelectedItem);
        painter.fillRect(box, Qt::yellow);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, FSelectedItem->name);
    }
}

} // namespace zrc
