/*
 * Holds a site's customer record and its panels, at most one per network role, and saves and loads
 * them as XML. A new installation stamps its customer record with the creation time and a serial
 * built from that time plus a random number. AddRawPanel refuses a null panel, a full list and a
 * role already present. Loading never creates panels; it only fills the panels already held, in
 * list order.
 */
#include "platform/model/installation.h"

#include "platform/model/xml_children.h"

#include <QRandomGenerator>

#include <algorithm>

namespace halvec {

TInstallation::TInstallation(const QString &name, TNamed *owner, int32_t idxOnParent)
    : TNamedIndexed(name, owner, idxOnParent), FCustomerData(name)
{
    const QDateTime now = QDateTime::currentDateTime();
    FCustomerData.LastChange = now;
    // The serial is the two-digit day, month, year, hour, minute and second, the three-digit
    // milliseconds, an underscore and a random number from 0 to 999, so two installations made in
    // the same millisecond can still get different serials.
    FCustomerData.Serial = now.toString(QStringLiteral("ddMMyyhhmmsszzz")) + QLatin1Char('_') +
                           QString::number(QRandomGenerator::global()->bounded(1000));
}

TInstallation::~TInstallation() = default;

THalvecPanel *TInstallation::RawPanelsByIdx(int idx) const
{
    if (idx < 0 || idx >= PanelsCount())
        return nullptr;
    return FPanels[static_cast<size_t>(idx)].get();
}

SpanelNetSet_Type TInstallation::GetPresentPanelSet() const
{
    SpanelNetSet_Type set;
    // A role is included once, however many panels hold it.
    for (const auto &p : FPanels)
        set.Include(p->PanelNetType());
    return set;
}

THalvecPanel *TInstallation::GetRawPanel(EpanelNet_Type netType) const
{
    for (const auto &p : FPanels)
        if (p->PanelNetType() == netType)
            return p.get();
    return nullptr;
}

bool TInstallation::AddRawPanel(std::unique_ptr<THalvecPanel> &value)
{
    // The role check goes through GetRawPanel, so a second panel of a role already present is
    // refused; with a capacity of 0 no panel is ever accepted.
    if (!value || PanelsCount() >= FCapacity || GetRawPanel(value->PanelNetType()))
        return false;
    FPanels.push_back(std::move(value));
    return true;
}

void TInstallation::RemoveRawPanel(EpanelNet_Type netType)
{
    const auto it = std::find_if(FPanels.begin(), FPanels.end(),
                                 [netType](const auto &p) { return p->PanelNetType() == netType; });
    if (it != FPanels.end())
        FPanels.erase(it);
}

void TInstallation::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    // Only a value actually read is remapped; a missing attribute leaves the current code.
    if (XmlReadIntAttr(source, "mkt", FMarketAreaCode)) {
        // Older files store the market as 1 or 2 in place of the country codes 380 and 826.
        if (FMarketAreaCode == 1)
            FMarketAreaCode = 380;
        else if (FMarketAreaCode == 2)
            FMarketAreaCode = 826;
    }
    FCustomerData.FromXmlNode(source.child("customer"));
    if (const pugi::xml_node panels = source.child("panels")) {
        int32_t num = 0;
        XmlReadIntAttr(panels, "num", num);
        const std::vector<pugi::xml_node> children = XmlChildElements(panels);
        // "num" cannot reach past the panels that exist or the children that are there.
        const int n = std::min({num, PanelsCount(), static_cast<int>(children.size())});
        for (int i = 0; i < n; ++i)
            FPanels[static_cast<size_t>(i)]->FromXmlNode(children[static_cast<size_t>(i)]);
    }
}

void TInstallation::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    XmlWriteAttr(dest, "mkt", FMarketAreaCode);
    FCustomerData.ToXmlNode(dest.append_child("customer"));
    pugi::xml_node panels = dest.append_child("panels");
    XmlWriteAttr(panels, "num", static_cast<int32_t>(FPanels.size()));
    // Without panels there is no model type to give; 0 is "none".
    XmlWriteAttr(panels, "rawType", static_cast<int32_t>(FPanels.empty() ? 0 : FPanels.front()->PanelTypeRaw()));
    for (const auto &p : FPanels)
        p->ToXmlNode(panels.append_child("panel"));
}

} // namespace halvec
