#pragma once

// The combinations of panel variant and main-controller firmware the program manages: one
// element names a combination (and the network role of a panel built from it), the table
// lists the managed ones with the searches that match a panel or a file against them.

#include "platform/model/model_types.h"
#include "platform/panel_enums.h"
#include "platform/version_number.h"

#include <QString>

#include <memory>
#include <vector>

namespace zrc {

class TZRPanelConfigurationElement
{
public:
    // Throws EProgramError "Invalid version string" for an empty version text.
    TZRPanelConfigurationElement(halvec::Epanel_Variant APanelVariant, const QString &AVersionString);
    TZRPanelConfigurationElement(halvec::Epanel_Variant APanelVariant, const QString &AVersionString,
                                 const QString &APanelIdForLangFiles);

    halvec::Epanel_Variant PanelVariant() const { return FPanelVariant; }
    void SetPanelVariant(halvec::Epanel_Variant value) { FPanelVariant = value; }
    // The model that the variant belongs to; ptNONE for pvNONE or a value that is no variant.
    halvec::Epanel_Type PanelType() const;

    const halvec::TVersionNumber &FirmwareVersion() const { return FFirmwareVersion; }
    halvec::TVersionNumber &FirmwareVersion() { return FFirmwareVersion; }
    void SetFirmwareVersion(const halvec::TVersionNumber &value) { FFirmwareVersion = value; }

    halvec::EpanelNet_Type PanelNetworkRole() const { return FPanelNetworkRole; }
    void SetPanelNetworkRole(halvec::EpanelNet_Type value) { FPanelNetworkRole = value; }

    // The model word in the names of the panel-language files ("ZR652").
    const QString &PanelIdForLanguageFiles() const { return FPanelIdForLanguageFiles; }

private:
    halvec::Epanel_Variant FPanelVariant = halvec::Epanel_Variant::pvNONE;
    halvec::TVersionNumber FFirmwareVersion;
    halvec::EpanelNet_Type FPanelNetworkRole = halvec::EpanelNet_Type::pntMASTER;
    QString FPanelIdForLanguageFiles;
};

// One firmware a variant can be managed at: its text ("01.14.05") and the table row's version.
struct SManageableFirmware
{
    QString text;
    const halvec::TVersionNumber *version = nullptr;
};

class TZRConfigurationsList
{
public:
    // The built-in table of managed combinations.
    TZRConfigurationsList();

    const std::vector<std::unique_ptr<TZRPanelConfigurationElement>> &Items() const { return FItems; }

    halvec::SPanelSet_Type ManageablePanels() const;
    halvec::SPanelVariant_Type ManageableVariantsForPanel(halvec::Epanel_Type APanelType) const;
    // The rows of the variant in table order, each version text once.
    std::vector<SManageableFirmware> CreateListOfManageableFirmwaresForPanelVariant(
        halvec::Epanel_Variant APanelVariant) const;

    // The first row of the same variant whose version compares equal (a wildcard on either
    // side matches the rest); null when none.
    const TZRPanelConfigurationElement *SearchElement(const TZRPanelConfigurationElement &probe) const;
    // The managed row closest to the given version, not above it, trying widened versions
    // (build, then revision, then minor as wildcards); with an empty text the highest row of
    // the variant. A variant of pvNONE tries every variant of the panel type. Null when none.
    const TZRPanelConfigurationElement *SearchClosestElement(halvec::Epanel_Type APanelType,
                                                             halvec::Epanel_Variant APanelVariant,
                                                             const QString &AVersionString) const;

private:
    std::vector<std::unique_ptr<TZRPanelConfigurationElement>> FItems;
};

// The one table of the process. It never changes once built, so any thread may read it.
const TZRConfigurationsList &ManagedConfigurations();

} // namespace zrc
