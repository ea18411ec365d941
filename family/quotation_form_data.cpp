/*
 * Keeps the quotation form of an installation. It holds five addressing texts, which travel as
 * attributes of the form's own XML element, and a bill of materials. CreateQuotationList rebuilds
 * that bill each time from the owning installation's panels through BuildQuotationLines. ClearList
 * empties only the bill, while ClearAll also blanks the texts.
 */
#include "family/quotation_form_data.h"

#include "family/application_core.h"
#include "family/zr_installation.h"
#include "family/zr_quotation.h"

#include "platform/program_error.h"

namespace zrc {

void TZRQuotationFormData::ClearAll()
{
    ClearList();
    FSender.clear();
    FReceiver.clear();
    FToTheAttentionOf.clear();
    FNotes.clear();
    FDateNeeded.clear();
}

void TZRQuotationFormData::CreateQuotationList()
{
    // The list is emptied first. A throw for a wrong parent then leaves it empty, and a second
    // call never adds to an old list.
    ClearList();
    const auto *installation = dynamic_cast<const TZRInstallation *>(Parent());
    if (!installation)
        throw halvec::EProgramError(QStringLiteral("TZRQuotationFormData: parent is not a TZRInstallation"));
    std::vector<const TZRPanel *> panels;
    for (int i = 0; i < installation->PanelsCount(); ++i)
        panels.push_back(installation->PanelByIdx(i));
    // An empty static list lets BuildQuotationLines take a reference even with no core; the
    // language manager pointer is null in that case.
    static const std::vector<std::unique_ptr<halvec::TProductsListElement>> kNoPrices;
    const TZRCCore *core = TZRCCore::Instance();
    const std::vector<SQuotationLine> lines =
        BuildQuotationLines(panels, core ? core->PriceList() : kNoPrices, core ? &core->langMngr() : nullptr);
    // Makes one element per quotation line, in the order BuildQuotationLines returns them.
    for (const SQuotationLine &line : lines) {
        auto element = std::make_unique<TQuotFormElement>();
        element->setName(line.Name);
        element->Swelid = line.Swelid;
        element->Quantity = line.Quantity;
        element->ProductsListElements = line.ProductsListElements;
        FListForQuotation.push_back(std::move(element));
    }
}

void TZRQuotationFormData::FromXmlNode(pugi::xml_node source)
{
    // A null node changes nothing.
    if (!source)
        return;
    TNamedOwned::FromXmlNode(source);
    halvec::XmlReadStringAttr(source, "sender", FSender);
    halvec::XmlReadStringAttr(source, "receiver", FReceiver);
    halvec::XmlReadStringAttr(source, "attnOf", FToTheAttentionOf);
    halvec::XmlReadStringAttr(source, "notes", FNotes);
    halvec::XmlReadStringAttr(source, "dateNeeded", FDateNeeded);
}

void TZRQuotationFormData::ToXmlNode(pugi::xml_node dest) const
{
    // A null node writes nothing.
    if (!dest)
        return;
    TNamedOwned::ToXmlNode(dest);
    halvec::XmlWriteAttr(dest, "sender", FSender);
    halvec::XmlWriteAttr(dest, "receiver", FReceiver);
    halvec::XmlWriteAttr(dest, "attnOf", FToTheAttentionOf);
    halvec::XmlWriteAttr(dest, "notes", FNotes);
    halvec::XmlWriteAttr(dest, "dateNeeded", FDateNeeded);
}

} // namespace zrc
