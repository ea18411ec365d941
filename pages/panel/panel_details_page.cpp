#include "pages/page_factory.h"

namespace zrc {

TFramePageSimple *NewPanelDetailsPage(TFrameInstallation *)
{
    return nullptr;
}

} // namespace zrc
