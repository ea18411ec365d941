/*
 * Keeps pictures in insertion order, each brought to the list's on-screen size by Add, and hands
 * them out by index as pixmaps, icons or painted images.
 */
#include "ui/image_list.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace zrc {

int TImageList::Add(const QPixmap &picture)
{
    // A picture drawn for a fine screen keeps its pixels: only its size on screen must match.
    if (!picture.isNull() && picture.deviceIndependentSize().toSize() != FSize) {
        QPixmap scaled = picture.scaled(FSize * picture.devicePixelRatio(), Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(picture.devicePixelRatio());
        FImages.push_back(scaled);
    } else {
        FImages.push_back(picture);
    }
    return Count() - 1;
}

QPixmap TImageList::Pixmap(int idx) const
{
    if (idx < 0 || idx >= Count())
        return QPixmap();
    return FImages[static_cast<size_t>(idx)];
}

QIcon TImageList::Icon(int idx) const
{
    const QPixmap picture = Pixmap(idx);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

void TImageList::Draw(QPainter &painter, int x, int y, int idx, bool enabled) const
{
    QPixmap picture = Pixmap(idx);
    if (picture.isNull())
        return;
    if (!enabled) {
        // The disabled look is made on each call by the current style, using the application
        // palette.
        QStyleOption option;
        option.palette = QApplication::palette();
        picture = QApplication::style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
    }
    painter.drawPixmap(x, y, picture);
}

} // namespace zrc
