#include "pages/page_factory.h"

namespace zrc {

TFramePageSimple *NewLoopPage(TFrameInstallation *, uint8_t)
{
    return nullptr;
}

} // namespace zrc
