/*
 * Holds the firmware configurations the family can manage: one element per variant and version,
 * built from a fixed row table. ManagedConfigurations creates that list once. Queries over it give
 * the panel types, the variants of a type, the distinct versions of a variant, an exact
 * variant-and-version match, and the closest managed version at or below a request.
 * SearchClosestElement finds that closest version by handing SearchElement probes whose lower
 * version parts are set to the wildcard, one more part on each pass.
 */
#include "family/zr_configuration.h"


namespace zrc {

using halvec::Epanel_Type;
using halvec::Epanel_Variant;
using halvec::TVersionNumber;

TZRPanelConfigurationElement::TZRPanelConfigurationElement(Epanel_Variant APanelVariant, const QString &AVersionString)
    : FPanelVariant(APanelVariant), FFirmwareVersion(AVersionString)
{
}

TZRPanelConfigurationElement::TZRPanelConfigurationElement(Epanel_Variant APanelVariant, const QString &AVersionString,
                                                           const QString &APanelIdForLangFiles)
    : FPanelVariant(APanelVariant), FFirmwareVersion(AVersionString), FPanelIdForLanguageFiles(APanelIdForLangFiles)
{
}

Epanel_Type TZRPanelConfigurationElement::PanelType() const
{
    // The type is not stored; it is mapped from the variant on every call.
    return halvec::TypeToValueMapB(FPanelVariant);
}

namespace {

struct SRow
{
    Epanel_Variant variant;
    const char *languageId;
    const char *version;
};

// Each row becomes one element, in table order. The ZR652 versions are repeated once for L and
// once for H, and ZR674 and ZR687 list the same versions.
constexpr SRow kRows[] = {
    {Epanel_Variant::pvZR652L, "ZR652", "1.00"},    {Epanel_Variant::pvZR652L, "ZR652", "1.10"},
    {Epanel_Variant::pvZR652L, "ZR652", "1.12"},    {Epanel_Variant::pvZR652L, "ZR652", "1.13"},
    {Epanel_Variant::pvZR652L, "ZR652", "1.14"},    {Epanel_Variant::pvZR652L, "ZR652", "1.14.05"},
    {Epanel_Variant::pvZR652L, "ZR652", "1.14.15"}, {Epanel_Variant::pvZR652H, "ZR652", "1.00"},
    {Epanel_Variant::pvZR652H, "ZR652", "1.10"},    {Epanel_Variant::pvZR652H, "ZR652", "1.12"},
    {Epanel_Variant::pvZR652H, "ZR652", "1.13"},    {Epanel_Variant::pvZR652H, "ZR652", "1.14"},
    {Epanel_Variant::pvZR652H, "ZR652", "1.14.05"}, {Epanel_Variant::pvZR652H, "ZR652", "1.14.15"},
    {Epanel_Variant::pvZR674H, "ZR674", "1.1"},     {Epanel_Variant::pvZR687H, "ZR687", "1.1"},
    {Epanel_Variant::pvZR674H, "ZR674", "1.2"},     {Epanel_Variant::pvZR687H, "ZR687", "1.2"},
    {Epanel_Variant::pvZR674H, "ZR674", "1.3"},     {Epanel_Variant::pvZR687H, "ZR687", "1.3"},
    {Epanel_Variant::pvZR674H, "ZR674", "1.3.4"},   {Epanel_Variant::pvZR687H, "ZR687", "1.3.4"},
};

// Every variant of a model, in ascending order.
std::vector<Epanel_Variant> VariantsOf(Epanel_Type type)
{
    using V = Epanel_Variant;
    switch (type) {
    case Epanel_Type::ptZR640: return {V::pvZR643, V::pvZR648};
    case Epanel_Type::ptZR652: return {V::pvZR652L, V::pvZR652H, V::pvZR652UL};
    case Epanel_Type::ptZR674: return {V::pvZR674L, V::pvZR674H, V::pvZR674UL};
    case Epanel_Type::ptZR687: return {V::pvZR687L, V::pvZR687H, V::pvZR687UL};
    // Any other type has no variants, so a closest search with pvNONE finds nothing for it.
    default: return {};
    }
}

} // namespace

TZRConfigurationsList::TZRConfigurationsList()
{
    for (const SRow &row : kRows)
        FItems.push_back(std::make_unique<TZRPanelConfigurationElement>(
            row.variant, QString::fromLatin1(row.version), QString::fromLatin1(row.languageId)));
}

halvec::SPanelSet_Type TZRConfigurationsList::ManageablePanels() const
{
    halvec::SPanelSet_Type panels;
    // Elements of the same type add it once, since the set holds each type only once.
    for (const auto &item : FItems)
        panels.Include(item->PanelType());
    return panels;
}

halvec::SPanelVariant_Type TZRConfigurationsList::ManageableVariantsForPanel(Epanel_Type APanelType) const
{
    halvec::SPanelVariant_Type variants;
    for (const auto &item : FItems)
        if (item->PanelType() == APanelType)
            variants.Include(item->PanelVariant());
    return variants;
}

std::vector<SManageableFirmware> TZRConfigurationsList::CreateListOfManageableFirmwaresForPanelVariant(
    Epanel_Variant APanelVariant) const
{
    std::vector<SManageableFirmware> list;
    for (const auto &item : FItems) {
        if (item->PanelVariant() != APanelVariant)
            continue;
        // Versions are compared by their text. The first element with a given text is kept, and
        // its version is pointed at inside the list's own element.
        const QString text = item->FirmwareVersion().AsVersionString();
        bool seen = false;
        for (const SManageableFirmware &f : list)
            seen = seen || f.text == text;
        if (!seen)
            list.push_back({text, &item->FirmwareVersion()});
    }
    return list;
}

const TZRPanelConfigurationElement *TZRConfigurationsList::SearchElement(const TZRPanelConfigurationElement &probe) const
{
    for (const auto &item : FItems)
        if (item->PanelVariant() == probe.PanelVariant() &&
            item->FirmwareVersion().compareTo(probe.FirmwareVersion()) == 0)
            return item.get();
    return nullptr;
}

const TZRPanelConfigurationElement *TZRConfigurationsList::SearchClosestElement(Epanel_Type APanelType,
                                                                                Epanel_Variant APanelVariant,
                                                                                const QString &AVersionString) const
{
    std::vector<Epanel_Variant> variants;
    // A given variant is searched alone. With pvNONE every variant of the type is searched, and
    // the best match across them wins.
    if (APanelVariant != Epanel_Variant::pvNONE)
        variants.push_back(APanelVariant);
    else
        variants = VariantsOf(APanelType);

    const TZRPanelConfigurationElement *result = nullptr;
    for (const Epanel_Variant variant : variants) {
        TVersionNumber reference(QStringLiteral("0.0.0.0"));
        if (!AVersionString.isEmpty()) {
            reference.FromString(AVersionString);
        } else {
            for (const auto &item : FItems)
                if (item->PanelVariant() == variant && item->FirmwareVersion().compareTo(reference) > 0)
                    reference = item->FirmwareVersion();
        }
        TZRPanelConfigurationElement probe(variant, reference.AsString());
        probe.SetFirmwareVersion(reference);
        // v is the probe's own version, so wildcards set on earlier passes stay. Pass 0 asks for
        // the exact version, then build, revision and minor are widened in turn.
        for (int widened = 0; widened < 4; ++widened) {
            TVersionNumber &v = probe.FirmwareVersion();
            if (widened >= 1)
                v.SetBuild(TVersionNumber::kWildcard);
            if (widened >= 2)
                v.SetRevision(TVersionNumber::kWildcard);
            if (widened >= 3)
                v.SetMinor(TVersionNumber::kWildcard);
            const TZRPanelConfigurationElement *found = SearchElement(probe);
            // A match above the reference is ignored and the next, wider pass is tried. The first
            // match at or below it ends this variant's search.
            if (found && found->FirmwareVersion().compareTo(reference) <= 0) {
                // Across variants the highest version is kept; on equal versions the earlier
                // variant stays.
                if (!result || found->FirmwareVersion().compareTo(result->FirmwareVersion()) > 0)
                    result = found;
                break;
            }
        }
    }
    return result;
}

const TZRConfigurationsList &ManagedConfigurations()
{
    // A function-local static: built once on the first call, even with concurrent callers, and
    // shared by every caller after that.
    static const TZRConfigurationsList list;
    return list;
}

} // namespace zrc
