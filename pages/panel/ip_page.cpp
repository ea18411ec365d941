#include "pages/page_factory.h"

namespace zrc {

TFramePageSimple *NewIpPage(TFrameInstallation *)
{
    return nullptr;
}

} // namespace zrc
