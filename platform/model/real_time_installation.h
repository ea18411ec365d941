#pragma once

// What an installation keeps for real-time supervision: the tree of graphic maps and the
// user-mode settings, with their XML form in the installation file.

#include "platform/model/graphic_map_node.h"
#include "platform/model/user_mode_settings.h"
#include "platform/xml_utils.h"

#include <QString>

#include <memory>

namespace halvec {

class RealTimeInstallation : public IXmlTaggable
{
public:
    // rootNodeName is the translated "Root Node"; the default user-mode sounds are the
    // program's "Sounds/UserMode/" folder under exeFolderPath.
    RealTimeInstallation(const QString &rootNodeName, const QString &exeFolderPath);
    RealTimeInstallation(const RealTimeInstallation &) = delete;
    RealTimeInstallation &operator=(const RealTimeInstallation &) = delete;
    ~RealTimeInstallation() override = default;

    std::unique_ptr<THalvecGraphicMapNode> graphicMapRoot;
    SuserModeSettings UserModeSettings;

    static SuserModeSounds DefaultSounds(const QString &exeFolderPath);

    // A new, empty root in place of the maps (unnamed, kind gmotNONE); the user-mode
    // settings stay.
    void Clear();
    // Only the root's own fields travel; its children and the user-mode settings do not.
    void AssignTo(RealTimeInstallation &dest) const;

    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;
};

} // namespace halvec
