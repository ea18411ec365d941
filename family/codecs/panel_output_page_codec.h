#pragma once

// The 64-byte page of one panel output, in the layout of the ZR652, ZR674 and ZR687 and in
// the tighter one of the ZR640 ("Alt": two-byte trigger points, no fourth option byte).

#include "family/zr_out_channel.h"
#include "family/zr_panel_info.h"

#include <QByteArray>

namespace zrc {

QByteArray EncodePanelOutputPage(const TZRPanelOut &output);
// False, with the output untouched, for a page of another size or a wrong check byte.
bool DecodePanelOutputPage(TZRPanelOut &output, const QByteArray &page);

QByteArray EncodePanelOutputPageAlt(const TZRPanelOut &output);
bool DecodePanelOutputPageAlt(TZRPanelOut &output, const QByteArray &page);

// The output of a slot, for a transfer that addresses outputs by slot. Throws EProgramError
// "Output [slot] not available on this panel." for a slot the panel does not have.
TZRPanelOut &PanelOutputOfSlot(const IZRPanelInfo &panel, int slot);

} // namespace zrc
