#pragma once

// The pages the installation frame opens, one maker per kind of tree node that shows a page.
// Each maker lives in the source file of its page and always makes it. NewPage returns nullptr
// for a kind without a page of its own; the frame does not ask for those (the logo, and the
// communicators, disable and account nodes, which show the logo or nothing).

#include <cstdint>

namespace zrc {

class TFramePageSimple;
class TWorkspaceHost;
enum class EswPage_Type : uint8_t;

// parameter: the physical loop's absolute number (1-based) for loop pages, 0 for the others.
TFramePageSimple *NewPage(EswPage_Type kind, uint8_t parameter, TWorkspaceHost *frame);

TFramePageSimple *NewPanelDetailsPage(TWorkspaceHost *frame);
TFramePageSimple *NewLoopPage(TWorkspaceHost *frame, uint8_t loopIndex);
TFramePageSimple *NewZonesPage(TWorkspaceHost *frame);
TFramePageSimple *NewPanelOutputsPage(TWorkspaceHost *frame);
TFramePageSimple *NewGeneralOptionsPage(TWorkspaceHost *frame);
TFramePageSimple *NewPstnPage(TWorkspaceHost *frame);
TFramePageSimple *NewIpPage(TWorkspaceHost *frame);
TFramePageSimple *NewEventsPage(TWorkspaceHost *frame);
TFramePageSimple *NewClockPage(TWorkspaceHost *frame);
TFramePageSimple *NewLogPage(TWorkspaceHost *frame);
TFramePageSimple *NewUtilitiesPage(TWorkspaceHost *frame);
TFramePageSimple *NewUserModePage(TWorkspaceHost *frame);
TFramePageSimple *NewGraphicMapsPage(TWorkspaceHost *frame);

} // namespace zrc
