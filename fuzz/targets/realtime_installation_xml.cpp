// The graphic maps and the user-mode settings of an installation file.

#include "fuzz/targets/xml_support.h"

#include "platform/model/real_time_installation.h"

ZRC_FUZZ_TARGET(realtime_installation_xml)
{
    halvec::RealTimeInstallation installation(QStringLiteral("Root Node"), QStringLiteral("/opt/zrc/"));
    zrc::fuzz::ReadAndWriteBack(data, size, installation);
    // What the views ask of every node.
    std::vector<const halvec::THalvecGraphicMapNode *> nodes{installation.graphicMapRoot.get()};
    while (!nodes.empty()) {
        const halvec::THalvecGraphicMapNode *node = nodes.back();
        nodes.pop_back();
        node->GetRectangle();
        node->GetCenterPoint();
        node->GetContainedAreasNumber();
        for (const auto &child : node->ChildNodes)
            nodes.push_back(child.get());
    }
}
