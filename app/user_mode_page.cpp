/*
 * Returns null for every installation, so no user-mode page exists.
 */
#include "pages/page_factory.h"

namespace zrc {

TFramePageSimple *NewUserModePage(TFrameInstallation *)
{
    return nullptr;
}

} // namespace zrc
