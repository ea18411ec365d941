#include "pages/page_factory.h"

namespace zrc {

TFramePageSimple *NewPanelOutputsPage(TFrameInstallation *)
{
    return nullptr;
}

} // namespace zrc
