#pragma once

// The pages a prepared language-string image is cut into, and the block that carries the
// panel's name in the programming image.

#include "family/zr_panel.h"

#include <QByteArray>

namespace zrc {

// Page n of the image: its number (low byte) and 64 image bytes from 64 * n, 65 bytes.
QByteArray BuildMainControllerStringsPage(const QByteArray &image, int pageNumber);
// Its number and 256 image bytes from 256 * n, 257 bytes.
QByteArray BuildZr652StringsPage(const QByteArray &image, int pageNumber);
// 64 image bytes from 64 * n, without a number.
QByteArray BuildDisplayStringsPage(const QByteArray &image, int pageNumber);
// Bytes beyond the image are 0. A negative page number throws EProgramError.

QByteArray EncodePanelNameBlock(const TZRPanel &panel);
// False, with the name untouched, for a block of another size or a wrong check byte; a name
// that is empty once its spaces are trimmed leaves the panel's name as it is.
bool DecodePanelNameBlock(TZRPanel &panel, const QByteArray &block);

} // namespace zrc
