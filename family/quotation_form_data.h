#pragma once

// The quotation form of an installation: the addressing texts of an offer, saved with the
// installation, and the bill of materials the quotation utility builds from the panels.

#include "platform/model/named.h"
#include "platform/model/products_list_element.h"

#include <QString>

#include <memory>
#include <vector>

namespace zrc {

// One line of the bill of materials, with a copy of each price-list item it shows, so that
// reloading the core's price list leaves the line whole.
class TQuotFormElement : public halvec::TNamed
{
public:
    TQuotFormElement() : halvec::TNamed(QStringLiteral("Noname")) {}

    const char *ClassName() const override { return "TQuotFormElement"; }

    int32_t Swelid = 0;
    int32_t Quantity = 0;
    QString Notes;
    std::vector<halvec::SListinoElement> ProductsListElements;
};

class TZRQuotationFormData : public halvec::TNamedOwned
{
public:
    using halvec::TNamedOwned::TNamedOwned;

    const QString &Sender() const { return FSender; }
    void SetSender(const QString &value) { FSender = value; }
    const QString &Receiver() const { return FReceiver; }
    void SetReceiver(const QString &value) { FReceiver = value; }
    const QString &ToTheAttentionOf() const { return FToTheAttentionOf; }
    void SetToTheAttentionOf(const QString &value) { FToTheAttentionOf = value; }
    const QString &Notes() const { return FNotes; }
    void SetNotes(const QString &value) { FNotes = value; }
    const QString &DateNeeded() const { return FDateNeeded; }
    void SetDateNeeded(const QString &value) { FDateNeeded = value; }

    std::vector<std::unique_ptr<TQuotFormElement>> &ListForQuotation() { return FListForQuotation; }
    const std::vector<std::unique_ptr<TQuotFormElement>> &ListForQuotation() const { return FListForQuotation; }
    void ClearList() { FListForQuotation.clear(); }
    // The list and the five texts.
    void ClearAll();
    // Rebuilds the bill of materials from the panels of the owning installation, with the
    // items of the core's price list (none without a core). Throws EProgramError "TZRQuotationFormData:
    // parent is not a TZRInstallation", the list left empty, for a form owned by anything else.
    void CreateQuotationList();

    const char *ClassName() const override { return "TZRQuotationFormData"; }
    // Only the texts travel; the list is rebuilt from the panels.
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

private:
    QString FSender;
    QString FReceiver;
    QString FToTheAttentionOf;
    QString FNotes;
    QString FDateNeeded;
    std::vector<std::unique_ptr<TQuotFormElement>> FListForQuotation;
};

} // namespace zrc
