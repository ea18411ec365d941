#pragma once

// The pages the installation frame opens, one maker per tree node. Each maker lives in the
// source file of its page; a maker that returns nullptr leaves the node with the page that says
// it is not available yet.

#include <cstdint>

namespace zrc {

class TFramePageSimple;
class TFrameInstallation;
enum class EswPage_Type : uint8_t;

// parameter: the physical loop's absolute number (1-based) for loop pages, 0 for the others.
TFramePageSimple *NewPage(EswPage_Type kind, uint8_t parameter, TFrameInstallation *frame);

TFramePageSimple *NewPanelDetailsPage(TFrameInstallation *frame);
TFramePageSimple *NewLoopPage(TFrameInstallation *frame, uint8_t loopIndex);
TFramePageSimple *NewZonesPage(TFrameInstallation *frame);
TFramePageSimple *NewPanelOutputsPage(TFrameInstallation *frame);
TFramePageSimple *NewGeneralOptionsPage(TFrameInstallation *frame);
TFramePageSimple *NewPstnPage(TFrameInstallation *frame);
TFramePageSimple *NewIpPage(TFrameInstallation *frame);
TFramePageSimple *NewEventsPage(TFrameInstallation *frame);
TFramePageSimple *NewClockPage(TFrameInstallation *frame);
TFramePageSimple *NewLogPage(TFrameInstallation *frame);
TFramePageSimple *NewUtilitiesPage(TFrameInstallation *frame);
TFramePageSimple *NewUserModePage(TFrameInstallation *frame);
TFramePageSimple *NewGraphicMapsPage(TFrameInstallation *frame);

} // namespace zrc
