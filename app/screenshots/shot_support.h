#pragma once

// What the screenshot topics share to set up their windows: the configuration row a new
// installation is made of, and a page opened from the installation's tree as a click opens it.

#include "app/installation_frame.h"

#include "family/zr_configuration.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace zrc {

// The last configuration row of the variant (its newest firmware), nullptr when it has none.
inline const TZRPanelConfigurationElement *LastConfigurationRow(halvec::Epanel_Variant variant)
{
    const TZRPanelConfigurationElement *row = nullptr;
    for (const auto &item : ManagedConfigurations().Items())
        if (item->PanelVariant() == variant)
            row = item.get();
    return row;
}

// Selects the tree node of the page of that kind; false when the tree has none.
inline bool OpenPageNode(TFrameInstallation &frame, EswPage_Type kind)
{
    for (QTreeWidgetItemIterator it(frame.tvPanel()); *it; ++it)
        if (frame.PageOfNode((*it)->data(0, TFrameInstallation::kAbsoluteIndexRole).toInt()).first == kind) {
            frame.SelectNode(*it);
            return true;
        }
    return false;
}

} // namespace zrc
