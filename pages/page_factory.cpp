/*
 * Maps a page kind to the maker of its page and hands each maker the installation frame; only the
 * loop maker also gets parameter. Kinds without a case give nullptr, so a caller must check the
 * result before showing it.
 */
#include "pages/page_factory.h"

#include "ui/workspace_host.h"

namespace zrc {

TFramePageSimple *NewPage(EswPage_Type kind, uint8_t parameter, TWorkspaceHost *frame)
{
    switch (kind) {
    case EswPage_Type::ptPANEL_DETAILS: return NewPanelDetailsPage(frame);
    // The loop page is the only one that takes parameter, as the absolute loop number.
    case EswPage_Type::ptLOOP: return NewLoopPage(frame, parameter);
    case EswPage_Type::ptZONE: return NewZonesPage(frame);
    case EswPage_Type::ptOUTPUTS: return NewPanelOutputsPage(frame);
    case EswPage_Type::ptOPTIONS: return NewGeneralOptionsPage(frame);
    case EswPage_Type::ptPSTN: return NewPstnPage(frame);
    case EswPage_Type::ptIP: return NewIpPage(frame);
    case EswPage_Type::ptEVENTS: return NewEventsPage(frame);
    case EswPage_Type::ptCLOCK: return NewClockPage(frame);
    case EswPage_Type::ptLOG: return NewLogPage(frame);
    case EswPage_Type::ptUTILS: return NewUtilitiesPage(frame);
    case EswPage_Type::ptUSER_MODE: return NewUserModePage(frame);
    case EswPage_Type::ptGRAPHIC_MAPS: return NewGraphicMapsPage(frame);
    default: return nullptr;
    }
}

} // namespace zrc
