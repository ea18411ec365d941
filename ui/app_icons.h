#pragma once

// Icons: the desktop's icon theme where a standard icon fits, with our own drawing (an SVG
// in the program's resources) when the theme has none; the program's own pictures.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace zrc {

// freedesktopName: a standard icon name the desktop's theme knows (so the program looks like
// the rest of the desktop); our own drawing of the same name stands in when the theme lacks it.
QIcon ThemeIcon(const QString &freedesktopName);

enum class TAppPicture {
    Logo,           // splash and the empty main window
    AboutLogo,      // about box
    ApplicationIcon,
    InstallationFile,
    PanelGeneric,   // installation tab of a panel variant without its own picture
    PanelZR652,
    PanelZR652UL,
};

QString AppPicturePath(TAppPicture picture);
QIcon AppPictureIcon(TAppPicture picture);
// The picture drawn at that size in device-independent pixels, sharp at the screen's pixel
// ratio (devicePixelRatio 0: the application's, which is the highest of its screens). SVG
// drawings scale without loss.
QPixmap AppPicturePixmap(TAppPicture picture, const QSize &size, qreal devicePixelRatio = 0);
// An SVG drawing rendered at that size and pixel ratio (0: the application's); null when the
// file is no drawing.
QPixmap RenderSvgPixmap(const QString &path, const QSize &size, qreal devicePixelRatio = 0);
// The picture's natural size.
QSize AppPictureSize(TAppPicture picture);

} // namespace zrc
