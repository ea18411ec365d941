#pragma once

// The logic of the sounder-event editor: the choices every linked event offers, the common
// values, the enabling of the blink rate and the writing back of definite values.

#include "pages/editors/sounder_event_editor.h"

#include <QMetaObject>

#include <vector>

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

    // The decibels of a volume position; throws EProgramError "Volume_dBValue: Wrong Index"
    // for a position outside the offered steps.
    int VolumeDb(int position) const;
    // What the play button does.
    void PlayClicked();

private:
    std::vector<TSoundEvent *> Events() const;
    void FillChoices();
    void SetVolumeDefinite(bool definite);
    void PaintVolume();
    void VolumeEntered();

    std::vector<QMetaObject::Connection> FConnections;
    QObject *FEnterFilter = nullptr;
};

} // namespace zrc
