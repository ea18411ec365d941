#pragma once

// The logic of the output-channel editor for the panel models it serves: what the editor
// shows for the linked channels, how it fills and enables the controls, how the flags clear
// each other, and what it writes back.

#include "pages/loop/output_channel_editor.h"

#include <QStringList>

namespace zrc {

class TFrameCanaleUscitaManagerZR652 : public TGuiManager<TFrameCanaleUscita>
{
public:
    explicit TFrameCanaleUscitaManagerZR652(TFrameCanaleUscita *frame);
    ~TFrameCanaleUscitaManagerZR652() override;

    // Whether the manager serves the panel's model.
    static bool Serves(const TZRPanel &panel);

    void AttachHandlers() override;
    void DetachHandlers() override;
    void CaricaLingua() override;
    void ComputeEnablings() override;
    void ComputeVisibility() override;
    void DataToForm() override;
    void FormToData() override;

    // The zone texts of the four zone combos: "None", then the panel's zones.
    const QStringList &ZoneList() const { return FZoneList; }

private:
    QStringList FZoneList;
    bool FAttached = false;
};

} // namespace zrc
