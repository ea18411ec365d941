/*
 * Writes and reads a TSound as five attributes on one XML node, with the same attribute names both
 * ways. The enum and byte fields are stored as integers. Both functions do nothing for a null
 * node.
 */
#include "family/sound.h"

#include "platform/xml_utils.h"

namespace zrc {

void WriteSoundAttrs(pugi::xml_node node, const TSound &sound)
{
    if (!node)
        return;
    // Tone is written as its integer value, which ReadSoundAttrs reads back as the enum.
    halvec::XmlWriteAttr(node, "tone", static_cast<int32_t>(sound.Tone));
    halvec::XmlWriteAttr(node, "vol", static_cast<int32_t>(sound.Volume));
    halvec::XmlWriteBoolAttr(node, "blink", sound.Blink);
    halvec::XmlWriteBoolAttr(node, "qikBlink", sound.BlinkAtHighFreq);
    halvec::XmlWriteAttr(node, "blinkIntensity", static_cast<int32_t>(sound.BlinkIntensity));
}

void ReadSoundAttrs(pugi::xml_node node, TSound &sound)
{
    if (!node)
        return;
    halvec::XmlReadEnumAttr(node, "tone", sound.Tone, halvec::ECantaraTone_Type::stAUSTRALIAN_SOUND);
    halvec::XmlReadByteAttr(node, "vol", sound.Volume);
    halvec::XmlReadBoolAttr(node, "blink", sound.Blink);
    halvec::XmlReadBoolAttr(node, "qikBlink", sound.BlinkAtHighFreq);
    halvec::XmlReadByteAttr(node, "blinkIntensity", sound.BlinkIntensity);
}

} // namespace zrc
