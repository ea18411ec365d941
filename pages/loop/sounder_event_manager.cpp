/*
 * Implements the sounder-event manager with empty bodies: attaching and detaching only set and
 * clear the FAttached flag, and the language, enabling, visibility and data-transfer steps do
 * nothing.
 */
#include "pages/loop/sounder_event_manager.h"

namespace zrc {

TFrameSounderEventManagerZR652::TFrameSounderEventManagerZR652(TFrameSounderEvent *frame)
    : TGuiManager<TFrameSounderEvent>(frame, "TFrameSounderEventManagerZR652")
{
}

TFrameSounderEventManagerZR652::~TFrameSounderEventManagerZR652()
{
    // Clears the flag on destruction, so the manager never ends up marked as attached.
    DetachHandlers();
}

void TFrameSounderEventManagerZR652::AttachHandlers()
{
    FAttached = true;
}

void TFrameSounderEventManagerZR652::DetachHandlers()
{
    FAttached = false;
}

void TFrameSounderEventManagerZR652::CaricaLingua() {}
void TFrameSounderEventManagerZR652::ComputeEnablings() {}
void TFrameSounderEventManagerZR652::ComputeVisibility() {}
void TFrameSounderEventManagerZR652::DataToForm() {}
void TFrameSounderEventManagerZR652::FormToData() {}

} // namespace zrc
