#pragma once

// The panel's real-time replies read into the real-time containers: the panel's status, the
// status of 64 zones, and one kind of status of every device of a logic loop.

#include "family/zr_panel.h"

#include "platform/link/zirvander_message.h"

#include <QByteArray>

#include <cstdint>

namespace zrc {

// value: the 2-byte reply with its first byte as the low byte.
bool DecodeRtPanelStatus(TZRPanel &panel, uint16_t value);
// Reply p carries zones 64 * p to 64 * p + 63 (from 0); zones the panel does not have are
// skipped. False for a page of another size or a negative reply number.
bool DecodeRtZoneStatus(TZRPanel &panel, int replyNumber, const QByteArray &page);
// data: the loop's state, then one byte per device address. Throws EProgramError for a logic
// loop the panel does not have; false for empty data.
bool DecodeRtLogicLoopStatus(TZRPanel &panel, halvec::EzrRtLoopStsParam_Type kind, int logicLoopIdx,
                             const QByteArray &data);

} // namespace zrc
