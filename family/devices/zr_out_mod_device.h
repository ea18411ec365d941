#pragma once

#include "family/sound.h"
#include "family/devices/zr_loop_device.h"

#include "platform/byte_utils.h"

#include <vector>

namespace zrc {

// The sounders and beacons: their outputs, the tones and volume levels the model offers and
// the sound of five events.
class TZROutModDevice : public TZRLoopDevice
{
public:
    TZROutModDevice(const SLoopDeviceModel &model, const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                    uint16_t address, halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion,
                    uint8_t nOutputChan);

    // Tones by the configured country, the loudest level for the alarm events, flashing
    // where the device has a beacon, and the panel's sound settings where the panel gives them.
    void SetAtDefault() override;

    bool BeaconBlinks() const { return FSabBeaconMode; }
    void SetBeaconBlinks(bool value) { FSabBeaconMode = value; }
    const halvec::SDeviceTonesSet_Type &availableTones() const { return FAvailableTones; }
    uint8_t NumVolumes() const { return FNumVolumes; }
    // The volume levels in dB, quietest first.
    const std::vector<uint8_t> &VolumesTable_dB() const { return FVolumesTable_dB; }
    // 0 for an index beyond the table.
    uint8_t GetVolume_dB(uint8_t idx) const;
    halvec::SByteSet VolumeValues_db_Set() const;

    // Some output drives a sounder / a beacon.
    bool isSounder() const;
    bool isBeacon() const;

    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    // Volume is an index into the volume table.
    TSound SndAlarm;
    TSound SndPrealarm;
    TSound SndWarning;
    TSound SndFault;
    TSound SndWalkTest;

protected:
    void SetTonesAndVolumes(const halvec::SDeviceTonesSet_Type &tones, std::vector<uint8_t> volumes_dB);

    bool FSabBeaconMode = false;
    halvec::SDeviceTonesSet_Type FAvailableTones;
    std::vector<uint8_t> FVolumesTable_dB;
    uint8_t FNumVolumes = 0;
};

} // namespace zrc
