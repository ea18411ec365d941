#pragma once

// The one place that turns a type code, a configuration or an installation file's element
// into a model object of the right class. Every operation throws EProgramError with the
// program's message text on what it cannot build; the caller owns what it returns.

#include "family/devices/zr_loop_device.h"
#include "family/zr_configuration.h"

#include "platform/model/named.h"
#include "platform/panel_enums.h"
#include "platform/version_number.h"

#include <pugixml.hpp>

#include <memory>

namespace zrc {

class TZRInstallation;
class TZRPanel;

class TZRStuffFactory
{
public:
    TZRStuffFactory() = delete;

    // The device factory's: null for the types without a class, "Unknown device type" from
    // dt574PH on.
    static std::unique_ptr<TZRLoopDevice> CreateLoopDevice(const QString &Devicename, halvec::TNamed *AOwner, int32_t idx,
                                                           uint16_t addressOnLoop, halvec::ELoopDevice_Type deviceType,
                                                           halvec::Epanel_Type pt, const halvec::TVersionNumber &pv);
    // A device of the type the element names, on no loop yet, that has read the element.
    static std::unique_ptr<TZRLoopDevice> CreateLoopDeviceFromXml(pugi::xml_node Source, halvec::Epanel_Type pt,
                                                                  const halvec::TVersionNumber &pv);
    // The panel model of the configuration's panel type, named "<model> Panel", with the
    // factory defaults of the configuration and its network role.
    static std::unique_ptr<TZRPanel> CreatePanel(halvec::TNamed *AOwner, int32_t idx,
                                                 const TZRPanelConfigurationElement &AConfiguration);
    // The installation model of the configuration's panel type, named "<model> Installation",
    // with its master panel.
    static std::unique_ptr<TZRInstallation> CreateInstallation(halvec::TNamed *AOwner, int32_t idx,
                                                               const TZRPanelConfigurationElement &AConfiguration);
    // An installation with every panel of an installation file's element, matched against the
    // managed configurations and then loaded from the element. A failure frees everything
    // built on the way.
    static std::unique_ptr<TZRInstallation> CreateInstallationFromXml(pugi::xml_node Source);
};

} // namespace zrc
