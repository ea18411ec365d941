/*
 * Ties a manager of the output-channel editor frame to three panel models and keeps a flag of
 * whether its handlers are attached, which AttachHandlers sets and DetachHandlers clears.
 */
#include "pages/loop/output_channel_manager.h"

#include "family/zr_panel.h"

namespace zrc {

TFrameCanaleUscitaManagerZR652::TFrameCanaleUscitaManagerZR652(TFrameCanaleUscita *frame)
    : TGuiManager<TFrameCanaleUscita>(frame, "TFrameCanaleUscitaManagerZR652")
{
}

TFrameCanaleUscitaManagerZR652::~TFrameCanaleUscitaManagerZR652()
{
    // Detaching here leaves the attached flag false whatever the caller did before.
    DetachHandlers();
}

// Static, so a caller can choose this manager for a panel before building one; every other model
// type yields false.
bool TFrameCanaleUscitaManagerZR652::Serves(const TZRPanel &panel)
{
    const halvec::Epanel_Type type = panel.PanelType();
    return type == halvec::Epanel_Type::ptZR652 || type == halvec::Epanel_Type::ptZR674 ||
           type == halvec::Epanel_Type::ptZR687;
}

void TFrameCanaleUscitaManagerZR652::AttachHandlers()
{
    FAttached = true;
}

void TFrameCanaleUscitaManagerZR652::DetachHandlers()
{
    FAttached = false;
}

void TFrameCanaleUscitaManagerZR652::CaricaLingua() {}
void TFrameCanaleUscitaManagerZR652::ComputeEnablings() {}
void TFrameCanaleUscitaManagerZR652::ComputeVisibility() {}
void TFrameCanaleUscitaManagerZR652::DataToForm() {}
void TFrameCanaleUscitaManagerZR652::FormToData() {}

} // namespace zrc
