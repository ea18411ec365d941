/*
 * Maps the program's pictures to SVG files in its resources and renders them as icons or pixmaps,
 * while theme icons fall back to a resource file of the same name.
 */
#include "ui/app_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace zrc {

QIcon ThemeIcon(const QString &freedesktopName)
{
    // A name such as "dialog-ok" that the theme lacks falls back to
    // ":/images/icons/dialog-ok.svg".
    return QIcon::fromTheme(freedesktopName, QIcon(QStringLiteral(":/images/icons/") + freedesktopName +
                                                   QStringLiteral(".svg")));
}

QString AppPicturePath(TAppPicture picture)
{
    switch (picture) {
    case TAppPicture::Logo: return QStringLiteral(":/images/logo.svg");
    case TAppPicture::AboutLogo: return QStringLiteral(":/images/about.svg");
    case TAppPicture::ApplicationIcon: return QStringLiteral(":/images/zirvander-console.svg");
    case TAppPicture::InstallationFile: return QStringLiteral(":/images/zri-file.svg");
    case TAppPicture::PanelGeneric: return QStringLiteral(":/images/panel-generic.svg");
    case TAppPicture::PanelZR652: return QStringLiteral(":/images/panel-zr652.svg");
    case TAppPicture::PanelZR652UL: return QStringLiteral(":/images/panel-zr652-ul.svg");
    }
    // Reached only for a value outside the listed pictures; the empty path gives an invalid
    // renderer, hence a null size or pixmap.
    return QString();
}

QIcon AppPictureIcon(TAppPicture picture)
{
    return QIcon(AppPicturePath(picture));
}

QSize AppPictureSize(TAppPicture picture)
{
    QSvgRenderer renderer(AppPicturePath(picture));
    return renderer.isValid() ? renderer.defaultSize() : QSize();
}

QPixmap RenderSvgPixmap(const QString &path, const QSize &size, qreal devicePixelRatio)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid() || size.isEmpty())
        return QPixmap();
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : qApp->devicePixelRatio();
    // The pixmap is sized in device pixels: 276 by 276 at ratio 2 gives 552 by 552, which still
    // lays out as 276 by 276.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // Cleared to transparent first, so any pixel the drawing leaves uncovered shows through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QPixmap AppPicturePixmap(TAppPicture picture, const QSize &size, qreal devicePixelRatio)
{
    return RenderSvgPixmap(AppPicturePath(picture), size, devicePixelRatio);
}

} // namespace zrc
