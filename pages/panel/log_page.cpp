#include "pages/page_factory.h"

namespace zrc {

TFramePageSimple *NewLogPage(TFrameInstallation *)
{
    return nullptr;
}

} // namespace zrc
