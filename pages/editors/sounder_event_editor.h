#pragma once

// The editor of the sound of one panel event (alarm, delay to alarm, warning) on one or more
// sounders edited together: the tone, its volume and, where the device has a beacon, the
// beacon's intensity and blink rate. One row of fixed height without a title bar, so that an
// embedding page stacks one per event as a table. It reaches each edited TSound through a
// TSoundEvent the embedding page creates (and keeps) with what the device offers.

#include "ui/frame_selected_object.h"
#include "ui/gui_manager.h"

#include "family/sound.h"

#include "platform/byte_utils.h"
#include "platform/model/model_types.h"
#include "platform/model/named.h"
#include "platform/panel_enums.h"

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QSlider;
class QToolButton;
class QWidget;

namespace zrc {

class TTonePlayer;
class TZRPanel;
class TFrameSounderEventManagerZR652;

// One edited event: the sound inside the model object (not owned) and the choices the device
// offers for it.
class TSoundEvent : public halvec::TNamed
{
public:
    explicit TSoundEvent(TSound *aSound);
    TSoundEvent(TSound *aSound, halvec::EGeneralEvent_Type aEventType, int aBeaconLevels,
                const halvec::SDeviceTonesSet_Type &aAvailableTones, const halvec::SByteSet &aAvailableVolumes_dBs);

    const char *ClassName() const override { return "TSoundEvent"; }

    TSound *TheSound = nullptr;
    halvec::EGeneralEvent_Type EventType = halvec::EGeneralEvent_Type::etNONE;
    // Intensity levels above off; 0 when the device has no beacon.
    int BeaconLevels = 0;
    halvec::SDeviceTonesSet_Type AvailableTones;
    halvec::SByteSet AvailableVolume_dBs;
};

class TFrameSounderEvent : public TFrameSelectedObject
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 28;
    static constexpr int kMinWidth = 350;

    // player: the embedding frame's preview player (not owned); null disables previews.
    explicit TFrameSounderEvent(QWidget *parent = nullptr, TTonePlayer *player = nullptr);
    ~TFrameSounderEvent() override;

    void LinkPanel(TZRPanel *panel) { FLinkedPanel = panel; }
    TZRPanel *LinkedPanel() const { return FLinkedPanel; }
    TTonePlayer *AudioPlayer() const { return FAudioPlayer; }

    // Adds an event. Throws EProgramError "Wrong Event Type for sounder/beacon" (linking
    // nothing) when the events already linked share a type and this one has another.
    void linkSoundEvent(TSoundEvent *event);
    int linkedSoundEventsCount() const;
    // Throws EProgramError "Index out of range" beyond the list.
    TSoundEvent *linkedSoundEvent(int index) const;
    // The type every linked event shares; etNONE when none is linked or they differ.
    halvec::EGeneralEvent_Type CommonEventType() const;

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void ComputeVisibility();

    TFrameSounderEventManagerZR652 *TheManager() const { return FTheManager.get(); }

    struct SControls
    {
        QLabel *lblSounderEvent = nullptr;
        QComboBox *cbbSounderTone = nullptr;
        QToolButton *btnPlayTone = nullptr;
        // Position k is the k-th smallest volume step the linked devices share.
        QSlider *trckbrSounderVolume = nullptr;
        QLabel *pbxVolume = nullptr;
        QWidget *pnlBeacon = nullptr;
        QComboBox *cbbBeaconIntensity = nullptr;
        QComboBox *cbbBlinkMode = nullptr;
    };
    const SControls &Controls() const { return C; }

    // The volume steps every linked event offers, in dB, smallest first.
    const std::vector<int> &VolumeSteps_dB() const { return FVolumeSteps; }
    // Whether the volume shows a definite value; false while the events differ.
    bool VolumeDefinite() const { return FVolumeDefinite; }

private:
    friend class TFrameSounderEventManagerZR652;

    SControls C;
    TZRPanel *FLinkedPanel = nullptr;
    TTonePlayer *FAudioPlayer = nullptr;
    std::unique_ptr<TFrameSounderEventManagerZR652> FTheManager;
    std::vector<int> FVolumeSteps;
    bool FVolumeDefinite = true;
};

} // namespace zrc
