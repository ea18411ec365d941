#pragma once

#include "platform/model/customer.h"
#include "platform/model/halvec_panel.h"
#include "platform/model/model_types.h"
#include "platform/model/named.h"

#include <memory>
#include <vector>

namespace halvec {

// A site: its customer and its network of panels, at most one per network role. The
// installation owns its panels; the family installation sets how many it accepts.
class TInstallation : public TNamedIndexed
{
public:
    TInstallation(const QString &name, TNamed *owner = nullptr, int32_t idxOnParent = 0);
    ~TInstallation() override;

    TCustomer &CustomerData() { return FCustomerData; }
    const TCustomer &CustomerData() const { return FCustomerData; }
    int32_t MarketAreaCode() const { return FMarketAreaCode; }
    void SetMarketAreaCode(int32_t value) { FMarketAreaCode = value; }

    int PanelsCount() const { return static_cast<int>(FPanels.size()); }
    int Capacity() const { return FCapacity; }
    // Null for an index without a panel.
    THalvecPanel *RawPanelsByIdx(int idx) const;
    SpanelNetSet_Type GetPresentPanelSet() const;
    // The first panel with that network role; null when there is none.
    THalvecPanel *GetRawPanel(EpanelNet_Type netType) const;
    // Takes the panel (value is left empty) unless it is null, the list is full or a panel
    // with the same role is present; a refused panel stays with the caller.
    virtual bool AddRawPanel(std::unique_ptr<THalvecPanel> &value);
    // Frees the panel with that role, if any.
    void RemoveRawPanel(EpanelNet_Type netType);

    const char *ClassName() const override { return "TInstallation"; }
    // Panels are never created here: each "panel" child is read by the panel already at
    // its position, which the factory made from the same element.
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

protected:
    void SetCapacity(int value) { FCapacity = value; }

    TCustomer FCustomerData;
    std::vector<std::unique_ptr<THalvecPanel>> FPanels;
    int32_t FMarketAreaCode = 0;

private:
    int FCapacity = 0;
};

} // namespace halvec
