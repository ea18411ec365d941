/*
 * Implements the output module shared by sounders and beacons: on top of TZRLoopDevice it holds
 * the model's tones, a dB volume table, five event sounds and the beacon blink flag. A subclass
 * constructor fills tones and volumes through SetTonesAndVolumes and installs the output channels.
 * SetAtDefault then reads both: the default volume comes from the table size, and blinking from
 * whether any output is a beacon. The kSoundElements table ties each sound member to its XML
 * element name, so defaults, writing and reading all walk the same five sounds.
 */
#include "family/devices/zr_out_mod_device.h"

#include "family/family_settings.h"
#include "family/devices/loop_device_gates.h"

#include "platform/model/xml_children.h"
#include "platform/xml_utils.h"

namespace zrc {

using halvec::ECantaraTone_Type;

namespace {

// Pairs an XML element name with a pointer to the TSound member it stores. Dereferencing with
// this->* lets one loop serve any of the five sounds.
struct SSoundElement
{
    const char *name;
    TSound TZROutModDevice::*sound;
};

// A new sound needs one row here. The row order fixes the order of the written child elements, but
// FromXmlNode looks each one up by name.
constexpr SSoundElement kSoundElements[] = {
    {"sndAlm", &TZROutModDevice::SndAlarm},       {"sndPralm", &TZROutModDevice::SndPrealarm},
    {"sndWrn", &TZROutModDevice::SndWarning},     {"sndFlt", &TZROutModDevice::SndFault},
    {"sndWlktst", &TZROutModDevice::SndWalkTest},
};

} // namespace

TZROutModDevice::TZROutModDevice(const SLoopDeviceModel &model, const QString &name, halvec::TNamed *owner,
                                 int32_t idxOnParent, uint16_t address, halvec::Epanel_Type panelType,
                                 const halvec::TVersionNumber &panelVersion, uint8_t nOutputChan)
    : TZRLoopDevice(model, name, owner, idxOnParent, halvec::ELoopDeviceFamily_Type::dfOUTPUT_MOD, 0, 0, nOutputChan,
                    address, panelType, panelVersion)
{
    FNumVerificheAvviso = 0;
    FNumVerificheAllarme = 0;
}

void TZROutModDevice::SetTonesAndVolumes(const halvec::SDeviceTonesSet_Type &tones, std::vector<uint8_t> volumes_dB)
{
    FAvailableTones = tones;
    // FNumVolumes mirrors the table length here. FromXmlNode can later overwrite it from the file
    // while the table keeps its size.
    FNumVolumes = static_cast<uint8_t>(volumes_dB.size());
    FVolumesTable_dB = std::move(volumes_dB);
}

uint8_t TZROutModDevice::GetVolume_dB(uint8_t idx) const
{
    // The vector bound alone guards the access. With a four-entry table, idx 3 returns the last
    // level and idx 4 returns 0.
    if (idx > FNumVolumes || idx >= FVolumesTable_dB.size())
        return 0;
    return FVolumesTable_dB[idx];
}

halvec::SByteSet TZROutModDevice::VolumeValues_db_Set() const
{
    halvec::SByteSet values;
    // Each dB value sets one bit, so equal levels collapse into one member.
    for (uint8_t v : FVolumesTable_dB)
        values.set(v);
    return values;
}

bool TZROutModDevice::isSounder() const
{
    // Empty channel slots are skipped, and one matching output is enough; isBeacon works the same
    // way.
    for (int i = 0; i < MAX_OUT_CHANNELS(); ++i)
        if (const TZROutChannel *out = GetOutputChannel(i); out && out->IsSounderOut())
            return true;
    return false;
}

bool TZROutModDevice::isBeacon() const
{
    for (int i = 0; i < MAX_OUT_CHANNELS(); ++i)
        if (const TZROutChannel *out = GetOutputChannel(i); out && out->IsBeaconOut())
            return true;
    return false;
}

void TZROutModDevice::SetAtDefault()
{
    // All five sounds get the same tone, whichever of the two the country picks.
    const ECantaraTone_Type tone = ConfiguredCountryCode() == kCountryNetherlands
                                       ? ECantaraTone_Type::stDUTCH_SLOW_WHOOP
                                       : ECantaraTone_Type::st7HZ_FAST_SWEEP;
    for (const SSoundElement &element : kSoundElements)
        (this->*element.sound).Tone = tone;

    // Only alarm, prealarm and warning get volume and blink defaults; fault and walk test change
    // only their tone.
    TSound *alarmSounds[] = {&SndAlarm, &SndPrealarm, &SndWarning};
    // isBeacon reads the output channels, so they must be installed before this runs.
    const bool beacon = isBeacon();
    for (TSound *sound : alarmSounds) {
        // Volume is an index, so FNumVolumes - 1 picks the loudest entry: with four levels it is
        // 3. With no levels the volume stays as it was instead of wrapping to 255.
        if (FNumVolumes > 0)
            sound->Volume = static_cast<uint8_t>(FNumVolumes - 1);
        sound->Blink = beacon;
        sound->BlinkAtHighFreq = false;
        // A blinking beacon blinks at an intensity (the editor keeps the two together), and the
        // beacons whose byte carries the intensity give it back as on.
        if (beacon && sound->BlinkIntensity == 0)
            sound->BlinkIntensity = 1;
    }

    const IZRPanelInfo *panel = GetPanelInfo();
    // Only a device with a sounder output switches to the panel's settings, and only when a panel
    // exists and supplies them.
    if (panel && isSounder() && PanelSuppliesSoundSettings(*panel))
        SetUsePanelSettings(true);
}

void TZROutModDevice::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TZRLoopDevice::ToXmlNode(dest);
    halvec::XmlWriteBoolAttr(dest, "SabBcnMode", FSabBeaconMode);
    halvec::XmlWriteAttr(dest, "numVolumes", static_cast<int32_t>(FNumVolumes));

    pugi::xml_node tones = dest.append_child("availTones");
    // The num attributes are only written; FromXmlNode counts the child elements instead.
    halvec::XmlWriteAttr(tones, "num", static_cast<int32_t>(FAvailableTones.Count()));
    for (size_t t = 0; t < halvec::SDeviceTonesSet_Type::kSize; ++t)
        if (FAvailableTones.Contains(static_cast<ECantaraTone_Type>(t)))
            halvec::XmlWriteAttr(tones.append_child("tone"), "value", static_cast<int32_t>(t));

    pugi::xml_node volumes = dest.append_child("volTableDb");
    halvec::XmlWriteAttr(volumes, "num", static_cast<int32_t>(FVolumesTable_dB.size()));
    for (uint8_t v : FVolumesTable_dB)
        halvec::XmlWriteAttr(volumes.append_child("vol"), "value", static_cast<int32_t>(v));

    for (const SSoundElement &element : kSoundElements)
        WriteSoundAttrs(dest.append_child(element.name), this->*element.sound);
}

void TZROutModDevice::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TZRLoopDevice::FromXmlNode(source);
    halvec::XmlReadBoolAttr(source, "SabBcnMode", FSabBeaconMode);
    halvec::XmlReadByteAttr(source, "numVolumes", FNumVolumes);

    // The set is cleared first, so only the tones listed in the file remain.
    FAvailableTones = halvec::SDeviceTonesSet_Type();
    for (pugi::xml_node tone : halvec::XmlChildElements(halvec::XmlChild(source, "availTones"))) {
        uint8_t value = 0;
        if (halvec::XmlReadByteAttr(tone, "value", value))
            FAvailableTones.Include(static_cast<ECantaraTone_Type>(value));
    }

    // The table keeps the length the model gave it.
    const std::vector<pugi::xml_node> volumes = halvec::XmlChildElements(halvec::XmlChild(source, "volTableDb"));
    for (size_t i = 0; i < volumes.size() && i < FVolumesTable_dB.size(); ++i)
        halvec::XmlReadByteAttr(volumes[i], "value", FVolumesTable_dB[i]);

    // A missing element leaves that sound at its current value.
    for (const SSoundElement &element : kSoundElements)
        if (pugi::xml_node node = halvec::XmlChild(source, element.name))
            ReadSoundAttrs(node, this->*element.sound);
}

} // namespace zrc
