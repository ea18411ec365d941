/*
 * Returns null for every installation, so no utilities page exists.
 */
#include "pages/page_factory.h"

namespace zrc {

TFramePageSimple *NewUtilitiesPage(TFrameInstallation *)
{
    return nullptr;
}

} // namespace zrc
