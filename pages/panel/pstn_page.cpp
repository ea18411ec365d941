#include "pages/page_factory.h"

namespace zrc {

TFramePageSimple *NewPstnPage(TFrameInstallation *)
{
    return nullptr;
}

} // namespace zrc
