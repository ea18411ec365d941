#include "pages/page_factory.h"

namespace zrc {

TFramePageSimple *NewEventsPage(TFrameInstallation *)
{
    return nullptr;
}

} // namespace zrc
