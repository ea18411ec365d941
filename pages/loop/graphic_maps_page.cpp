#include "pages/page_factory.h"

namespace zrc {

TFramePageSimple *NewGraphicMapsPage(TFrameInstallation *)
{
    return nullptr;
}

} // namespace zrc
