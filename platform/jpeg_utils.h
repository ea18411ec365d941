#pragma once

// Pictures of the graphic maps are kept as JPEG bytes; the user interface decodes them into
// a QImage to show them. Qt Gui stays private to the platform, so the caller includes QImage.

#include <QByteArray>

class QImage;

namespace halvec {

// Decodes the JPEG bytes into *picture. Throws EProgramError: "Unassigned picture reference"
// for a null picture, and a message of its own when the bytes are no readable JPEG image
// (the picture then stays unchanged).
void LoadJpegBytes(const QByteArray &bytes, QImage *picture);

} // namespace halvec
