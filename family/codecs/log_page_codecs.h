#pragma once

// The panel's log pages: 256 bytes of 16 entries of 16 bytes on the ZR640, of 8 entries of 32
// bytes on the other models. An entry whose first byte is 0 or 255 ends the log.

#include "family/zr_panel.h"

#include <QByteArray>

namespace zrc {

// The entries of the page go to the real-time log (toRealTimeLog) or the panel log, each at
// the front, so the last entry of the page ends up first; each takes the next value of
// counter as its index. False, with nothing inserted and counter as it was, for a page of
// another size or an end entry that is neither all zeros nor all 0xFF.
bool DecodeZr640LogPage(TZRPanel &panel, const QByteArray &page, bool toRealTimeLog, int &counter);
bool DecodeLogPage(TZRPanel &panel, const QByteArray &page, bool toRealTimeLog, int &counter);

} // namespace zrc
