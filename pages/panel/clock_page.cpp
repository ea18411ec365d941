#include "pages/page_factory.h"

namespace zrc {

TFramePageSimple *NewClockPage(TFrameInstallation *)
{
    return nullptr;
}

} // namespace zrc
