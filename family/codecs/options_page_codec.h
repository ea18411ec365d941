#pragma once

// The panel's general options: the 256-byte options block of the ZR652, ZR674 and ZR687 and
// the 64-byte options page of the ZR640. They carry the access codes, the delays, day and
// night switching, the network boards, the communicators, the alarm delays, the power
// supply and the sounds of the wall and base sounders.

#include "family/zr_panel.h"

#include <QByteArray>

namespace zrc {

// An access code the program does not know (the account still holds its factory default) is
// not sent: its bytes are taken from panelBlock, the panel's own current block, so that the
// send leaves the panel's code as it is. Without a current block (nullptr) such a code is
// written as the model holds it, which only an image for a panel still at its factory
// settings wants. A current block of the wrong size or with a wrong check byte is refused
// with EProgramError. In the production-test software mode (ProductionTestMode of the family
// settings, which the core sets from the configuration) the power supply and battery bytes
// are 255.
QByteArray EncodePanelOptionsBlock(const TZRPanel &panel, const QByteArray *panelBlock);
// False, with the panel untouched, for a block of another size or a wrong check byte.
bool DecodePanelOptionsBlock(TZRPanel &panel, const QByteArray &block);
// Only the panel identifier out of a block.
bool DecodePanelIdFromOptionsBlock(TZRPanel &panel, const QByteArray &block);

QByteArray EncodeOptionsPage(const TZRPanel &panel, const QByteArray *panelPage);
bool DecodeOptionsPage(TZRPanel &panel, const QByteArray &page);

} // namespace zrc
