#pragma once

// The logic of the output-channel editor for the panel models it serves: what the editor
// shows for the linked channels, how it fills and enables the controls, how the flags clear
// each other, and what it writes back.

#include "pages/editors/output_channel_editor.h"

#include "family/output_channel_rules.h"

#include <QMetaObject>
#include <QStringList>

#include <vector>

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

    // What a trigger point's row shows for its values: the device text, the hint, whether the
    // warning picture replaces the device's and whether the point is valid.
    struct STriggerPointCheck
    {
        QString deviceText;
        QString hint;
        bool warning = false;
        bool valid = false;
    };
    STriggerPointCheck CheckTriggerPoint(int point) const;

private:
    std::vector<TZROutChannel *> ProgrammableChannels() const;
    SOutputGatePanel GatePanel() const;
    bool LoopColumnShown() const;
    int MaxAddressOfLoop(int loopNumber) const;
    // The panel output in slot 0 (whose enabling the fire NAC outputs share).
    bool FirstOutputEnabled() const;
    bool NetherlandsRule() const;

    void ClearZonesAndTriggerPoints();
    void ClearMatrix();
    void UpdateTriggerPoint(int point);
    void TriggerPointChanged(int point, bool addressChanged);

    void MatrixClicked();
    void ActiveOnDisablementClicked();
    void BackupPstnClicked();
    void SetAsNacFireClicked();
    void EnabledClicked();
    void NameEdited();

    QStringList FZoneList;
    std::vector<QMetaObject::Connection> FConnections;
    bool FLoading = false;
};

} // namespace zrc
