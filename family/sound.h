#pragma once

// The sound of one event on a sounder or beacon, kept by the panel options and by the
// sounder devices and stored as attributes of the element that holds it.

#include "platform/panel_enums.h"

#include <pugixml.hpp>

#include <cstdint>

namespace zrc {

struct TSound
{
    halvec::ECantaraTone_Type Tone = halvec::ECantaraTone_Type::stNONE;
    // Index into the device's volume table; 0 is the quietest level.
    uint8_t Volume = 0;
    bool Blink = false;
    bool BlinkAtHighFreq = false;
    // 0 off, 1 on, 2 high.
    uint8_t BlinkIntensity = 0;

    friend bool operator==(const TSound &, const TSound &) = default;
};

// "tone", "vol", "blink", "qikBlink", "blinkIntensity" on node.
void WriteSoundAttrs(pugi::xml_node node, const TSound &sound);
// Takes each attribute that is present; "tone" may hold any byte value.
void ReadSoundAttrs(pugi::xml_node node, TSound &sound);

} // namespace zrc
