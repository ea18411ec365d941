// The graphic maps and the user-mode settings of an installation file.

#include "fuzz/targets/xml_support.h"

#include "platform/model/real_time_installation.h"

#include <QSet>

ZRC_FUZZ_TARGET(realtime_installation_xml)
{
    halvec::RealTimeInstallation installation(QStringLiteral("Root Node"), QStringLiteral("/opt/zrc/"));
    zrc::fuzz::ReadAndWriteBack(data, size, installation);
    // What the views ask of every node.
    std::vector<const halvec::THalvecGraphicMapNode *> nodes{installation.graphicMapRoot.get()};
    QSet<int32_t> ids, maps;
    std::vector<const halvec::THalvecGraphicMapNode *> areas;
    while (!nodes.empty()) {
        const halvec::THalvecGraphicMapNode *node = nodes.back();
        nodes.pop_back();
        node->GetRectangle();
        node->GetCenterPoint();
        node->GetContainedAreasNumber();
        ids.insert(node->Id);
        if (node->ObjType == halvec::E_Gmap_Object_Type::gmotNODE)
            maps.insert(node->Id);
        if (node->ObjType == halvec::E_Gmap_Object_Type::gmotAREA && node->ObjData.mapNodeRef != 0)
            areas.push_back(node);
        for (const auto &child : node->ChildNodes)
            nodes.push_back(child.get());
    }
    // The real-time view follows an area to its target: a node that is not a map could lead
    // back to the area.
    for (const halvec::THalvecGraphicMapNode *area : areas) {
        const int32_t target = area->ObjData.mapNodeRef;
        zrc::fuzz::Check(!ids.contains(target) || maps.contains(target), "an area let in that leads to no map");
    }
}
