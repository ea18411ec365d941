#pragma once

// The short line the communication tab and the IP communicator page show while the IP board is
// to take another board port or board code than the one the link reaches it with.

#include "family/zr_panel.h"

#include <QString>

namespace zrc {

// Empty when the board is to keep what it holds.
QString BoardChangeNote(const TZRPanel::SPendingBoardChange &change);

} // namespace zrc
