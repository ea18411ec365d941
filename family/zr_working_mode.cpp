/*
 * Returns the working mode reported by the panel's owner; a null owner, or one that is not an
 * IZRWorkingModeSource, gives installer mode.
 */
#include "family/zr_working_mode.h"

#include "family/owner_chain.h"

namespace zrc {

halvec::EWorkingMode WorkingModeOf(const halvec::TNamed *panel)
{
    if (const auto *source = dynamic_cast<const IZRWorkingModeSource *>(OwnerOf(panel)))
        return source->WorkingMode();
    return halvec::EWorkingMode::wmINSTALLER_MODE;
}

} // namespace zrc
