#include "pages/page_factory.h"

namespace zrc {

TFramePageSimple *NewZonesPage(TFrameInstallation *)
{
    return nullptr;
}

} // namespace zrc
