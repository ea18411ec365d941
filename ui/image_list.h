#pragma once

// A list of pictures of one size, addressed by index, as the pages name them. An index
// without a picture draws nothing.

#include <QIcon>
#include <QPixmap>
#include <QSize>

#include <vector>

class QPainter;

namespace zrc {

class TImageList
{
public:
    explicit TImageList(QSize size) : FSize(size) {}

    QSize Size() const { return FSize; }
    int Count() const { return static_cast<int>(FImages.size()); }
    // Appends the picture (scaled to the list's size when it differs); its index.
    int Add(const QPixmap &picture);
    void Clear() { FImages.clear(); }

    // A null pixmap for an index out of range.
    QPixmap Pixmap(int idx) const;
    // The icon of the picture; its disabled look is derived from it.
    QIcon Icon(int idx) const;
    // Draws the picture with its top-left corner at (x, y); a disabled picture is drawn in
    // its disabled look. Nothing for an index out of range.
    void Draw(QPainter &painter, int x, int y, int idx, bool enabled = true) const;

private:
    QSize FSize;
    std::vector<QPixmap> FImages;
};

} // namespace zrc
