#pragma once

// The bill of materials of a quotation: what the panels of an installation hold (panel model,
// communicators and network boards without a supply of their own, loop devices by model and
// colour version, bases and remote LEDs), each kind with its product id and the price-list
// items that carry that id.

#include "platform/model/products_list_element.h"

#include <QString>

#include <memory>
#include <vector>

namespace halvec {
class TlanguageMngr;
}

namespace zrc {

class TZRPanel;

// One line of the bill of materials, with a copy of each price-list item it shows: the price
// list may be reloaded while the line is still shown or printed.
struct SQuotationLine
{
    QString Name;
    int32_t Swelid = 0;
    int32_t Quantity = 0;
    std::vector<halvec::SListinoElement> ProductsListElements;
};

// The product id of a panel model, 0 for a model without one.
int32_t PanelProductId(const TZRPanel &panel);
// The line name of a product id; "Unknown" for an id without one.
QString ProductName(int32_t productId, const halvec::TlanguageMngr *lang);

// The lines of the panels, in their order; lines of the same id are not merged. A device
// kind without a product id of its own gets a line of its own, named after its model, with id
// 0 and no price-list item.
std::vector<SQuotationLine> BuildQuotationLines(const std::vector<const TZRPanel *> &panels,
                                                const std::vector<std::unique_ptr<halvec::TProductsListElement>> &priceList,
                                                const halvec::TlanguageMngr *lang);

} // namespace zrc
