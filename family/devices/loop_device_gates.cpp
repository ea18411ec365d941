/*
 * Holds the tables that gate loop-device behaviour by panel model, firmware version and variant.
 * Passes looks up a panel model in a table: a model not in the table fails, a null minimum passes
 * any version, and otherwise the version must be at least the minimum. The beacon and
 * sounder-model gates are thin wrappers over Passes. PanelSuppliesSoundSettings reads the variant
 * first and treats an EProgramError there as no support. It then checks the main-controller
 * firmware against the variant's row.
 */
#include "family/devices/loop_device_gates.h"

#include "platform/program_error.h"

#include <array>

namespace zrc {

using halvec::Epanel_Type;
using halvec::Epanel_Variant;
using halvec::TVersionNumber;

namespace {

// A panel model and the oldest version that passes; null: every version passes.
struct SPanelVersionGate
{
    Epanel_Type panelType;
    const char *minVersion;
};

constexpr std::array<SPanelVersionGate, 3> kSeparateBeaconGate{{
    {Epanel_Type::ptZR652, "1.10"},
    {Epanel_Type::ptZR674, "1.0"},
    {Epanel_Type::ptZR687, "1.0"},
}};

// ZR674 has a null minimum here, so every ZR674 version drives the VOTO beacon separately.
constexpr std::array<SPanelVersionGate, 3> kSeparateVotoBeaconGate{{
    {Epanel_Type::ptZR652, "1.10"},
    {Epanel_Type::ptZR674, nullptr},
    {Epanel_Type::ptZR687, "1.0"},
}};

constexpr std::array<SPanelVersionGate, 3> kNewerSounderModelsGate{{
    {Epanel_Type::ptZR652, "1.14.0.0"},
    {Epanel_Type::ptZR674, "1.0.0.0"},
    {Epanel_Type::ptZR687, "1.0.0.0"},
}};

struct SVariantFirmwareGate
{
    Epanel_Variant variant;
    const char *minMainFirmware;
};

// Any variant not listed here, such as pvNONE, fails the sound-settings gate in the loop below.
constexpr std::array<SVariantFirmwareGate, 6> kSoundSettingsGate{{
    {Epanel_Variant::pvZR652L, "1.12"},
    {Epanel_Variant::pvZR652H, "1.12"},
    {Epanel_Variant::pvZR674L, "1.0"},
    {Epanel_Variant::pvZR674H, "1.0"},
    {Epanel_Variant::pvZR687L, "1.0"},
    {Epanel_Variant::pvZR687H, "1.0"},
}};

bool AtLeast(const TVersionNumber &version, const char *minVersion)
{
    // Equal versions pass, because the check is compareTo >= 0.
    return version.compareTo(TVersionNumber(QString::fromLatin1(minVersion))) >= 0;
}

template <size_t N>
bool Passes(const std::array<SPanelVersionGate, N> &gate, Epanel_Type panelType, const TVersionNumber &version)
{
    // Only the first row for the model counts. A model absent from the table falls through to
    // false.
    for (const SPanelVersionGate &row : gate)
        if (row.panelType == panelType)
            return row.minVersion == nullptr || AtLeast(version, row.minVersion);
    return false;
}

} // namespace

bool PanelDrivesSeparateBeacon(Epanel_Type panelType, const TVersionNumber &panelVersion)
{
    return Passes(kSeparateBeaconGate, panelType, panelVersion);
}

bool PanelDrivesSeparateVotoBeacon(Epanel_Type panelType, const TVersionNumber &panelVersion)
{
    return Passes(kSeparateVotoBeaconGate, panelType, panelVersion);
}

bool PanelTakesNewerSounderModels(Epanel_Type panelType, const TVersionNumber &panelVersion)
{
    return Passes(kNewerSounderModelsGate, panelType, panelVersion);
}

bool PanelSuppliesSoundSettings(const IZRPanelInfo &panel)
{
    Epanel_Variant variant = Epanel_Variant::pvNONE;
    try {
        // PanelVariant throws for a panel without a variant. Catching it here turns that into a
        // plain false instead of an error for the editors.
        variant = panel.PanelVariant();
    } catch (const halvec::EProgramError &) {
        // A ZR640 has no variant: none of its sounders takes the panel's settings.
        return false;
    }
    const halvec::TMcuFirmware *mainFirmware = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    if (!mainFirmware)
        return false;
    for (const SVariantFirmwareGate &row : kSoundSettingsGate)
        if (row.variant == variant)
            return AtLeast(mainFirmware->Version(), row.minMainFirmware);
    return false;
}

int ModuleOutputZones(Epanel_Type panelType)
{
    // The ZR652, ZR674 and ZR687 give 4 zones, and any other model, including ZR640, gives 2.
    switch (panelType) {
    case Epanel_Type::ptZR652:
    case Epanel_Type::ptZR674:
    case Epanel_Type::ptZR687:
        return 4;
    default:
        return 2;
    }
}

} // namespace zrc
