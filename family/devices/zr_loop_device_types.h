#pragma once

// How a loop-device model is stored: the raw type code and variant that the panel's
// loop-device page and the installation file carry, and the names the user sees. One table
// holds every model; the read-back rule of the codes that two models share is a second table.

#include "platform/panel_enums.h"

#include <QString>

#include <cstdint>

namespace zrc {

// The model that a stored code and variant name; dtUNKNOWN when they name none.
halvec::ELoopDevice_Type GetDeviceTypeFromRaw(uint8_t typeCode, uint8_t typeVariant);
// The code and the variant a new device of the model stores.
uint8_t GetDeviceRawType(halvec::ELoopDevice_Type type);
uint8_t GetDeviceRawTypeVariant(halvec::ELoopDevice_Type type);
// The variant to assume when a file gives only the code.
uint8_t GetDeviceDefaultRawTypeVariant(uint8_t deviceRawTypeCode);
// "ZR378PH", ...; "UNKNOWN" for a value that is not a model.
QString GetDeviceTypeString(halvec::ELoopDevice_Type type);
// "ZR325VOTAR", ...; empty for dstNONE, "UNKNOWN" for a value that is not a subtype.
QString GetDeviceSubtypeTypeString(halvec::ELoopDeviceSub_Type subtype);

} // namespace zrc
