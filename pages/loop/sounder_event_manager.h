#pragma once

// The logic of the sounder-event editor: the choices every linked event offers, the common
// values, the enabling of the blink rate and the writing back of definite values.

#include "pages/loop/sounder_event_editor.h"

namespace zrc {

class TFrameSounderEventManagerZR652 : public TGuiManager<TFrameSounderEvent>
{
public:
    explicit TFrameSounderEventManagerZR652(TFrameSounderEvent *frame);
    ~TFrameSounderEventManagerZR652() override;

    void AttachHandlers() override;
    void DetachHandlers() override;
    void CaricaLingua() override;
    void ComputeEnablings() override;
    void ComputeVisibility() override;
    void DataToForm() override;
    void FormToData() override;

private:
    bool FAttached = false;
};

} // namespace zrc
