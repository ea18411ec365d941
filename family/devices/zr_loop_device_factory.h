#pragma once

// A loop device of the right model class for a device type, a panel model and its firmware,
// made from its type or from its XML element. The class is the one the model's descriptor row
// names (zr_loop_device_types.h).

#include "family/devices/zr_loop_device.h"

#include "platform/panel_enums.h"
#include "platform/version_number.h"

#include <pugixml.hpp>

#include <memory>

namespace zrc {

// Null for dtNONE, dtZR310P and dtZR310PC; throws EProgramError "Unknown device type" for
// dt574PH and every later value. Types 36 to 39 give the newer sounder classes only on a
// ZR652 from firmware 1.14 and on a ZR674 or ZR687 from 1.0, the older classes otherwise.
std::unique_ptr<TZRLoopDevice> CreateLoopDevice(const QString &Devicename, halvec::TNamed *AOwner, int32_t idx,
                                                int addressOnLoop, halvec::ELoopDevice_Type deviceType,
                                                halvec::Epanel_Type pt, const halvec::TVersionNumber &pv);

// The device its element describes ("deviceType", else "typeCode" with "typeVariant"),
// having read the element; null for a type without a class. Throws "Device Type Code not
// found in xml, impossible to create new device" when the element names no type.
std::unique_ptr<TZRLoopDevice> CreateLoopDeviceFromXml(pugi::xml_node Source, halvec::Epanel_Type pt,
                                                       const halvec::TVersionNumber &pv);

} // namespace zrc
