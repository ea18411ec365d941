#pragma once

// The 64-byte page of one zone, the same on every model: its options, walk-test mode, name
// and what its events ask of the panel's PSTN and IP communicators.

#include "family/zr_panel.h"

#include <QByteArray>

namespace zrc {

// zoneNumber counts from 1. Throws EProgramError "Zone [n] not available on this panel."
// for a number the panel does not have.
QByteArray EncodeZonePage(const TZRPanel &panel, int zoneNumber);
// False, with the zone untouched, for a page of another size or a wrong check byte; throws
// like the encoder for a zone the panel does not have.
bool DecodeZonePage(TZRPanel &panel, int zoneNumber, const QByteArray &page);

} // namespace zrc
