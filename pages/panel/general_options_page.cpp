#include "pages/page_factory.h"

namespace zrc {

TFramePageSimple *NewGeneralOptionsPage(TFrameInstallation *)
{
    return nullptr;
}

} // namespace zrc
