#include "family/sound.h"

#include "platform/xml_utils.h"

namespace zrc {

void WriteSoundAttrs(pugi::xml_node node, const TSound &sound)
{
    if (!node)
        return;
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
    uint8_t tone = static_cast<uint8_t>(sound.Tone);
    if (halvec::XmlReadByteAttr(node, "tone", tone))
        sound.Tone = static_cast<halvec::ECantaraTone_Type>(tone);
    halvec::XmlReadByteAttr(node, "vol", sound.Volume);
    halvec::XmlReadBoolAttr(node, "blink", sound.Blink);
    halvec::XmlReadBoolAttr(node, "qikBlink", sound.BlinkAtHighFreq);
    halvec::XmlReadByteAttr(node, "blinkIntensity", sound.BlinkIntensity);
}

} // namespace zrc
