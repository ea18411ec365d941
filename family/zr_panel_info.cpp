/*
 * Finds the family panel a given number of owners above an object.
 */
#include "family/zr_panel_info.h"

#include "family/owner_chain.h"

namespace zrc {

IZRPanelInfo *PanelInfoAbove(const halvec::TNamed *object, int steps)
{
    return dynamic_cast<IZRPanelInfo *>(OwnerAbove(object, steps));
}

} // namespace zrc
