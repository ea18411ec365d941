/*
 * Builds panels, installations and loop devices, choosing the concrete class from the panel type
 * of a configuration. Loop device requests are passed on unchanged to the free functions of the
 * loop device factory. CreateInstallationFromXml opens a file in several steps. It reads the
 * master panel's type, variant and main firmware version, and picks the closest managed
 * configuration. It then builds the installation and adds each further panel it can read. Last, it
 * lets the installation read the XML, rewritten when needed so that its panel elements match the
 * panels actually built.
 */
#include "family/stuff_factory.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device_factory.h"
#include "family/exchange/zr_message_manager.h"
#include "family/panel_models.h"
#include "family/zr_installation.h"

#include "platform/model/xml_children.h"
#include "platform/program_error.h"

#include <algorithm>
#include <cstring>

namespace zrc {

using halvec::Epanel_Type;
using halvec::Epanel_Variant;

namespace {

// Prefix of every message that CreateInstallationFromXml throws through FromXmlError.
const QString kFromXml = QStringLiteral("TZRStuffFactory.CreateInstallationFromXml: ");

[[noreturn]] void FromXmlError(const char *text)
{
    throw halvec::EProgramError(kFromXml + QString::fromLatin1(text));
}

// The main controller's version in a panel element's firmware list; found stays as it was
// when the list names none.
void ReadMainFirmwareVersion(pugi::xml_node panel, QString &found)
{
    const pugi::xml_node firmwares = panel.child("firmwares");
    uint8_t max = 0;
    // Without the firmwares element or its max attribute nothing is read. max caps how many
    // children are looked at, e.g. max 2 with five children checks only the first two.
    if (!firmwares || !halvec::XmlReadByteAttr(firmwares, "max", max))
        return;
    const std::vector<pugi::xml_node> children = halvec::XmlChildElements(firmwares);
    const size_t n = std::min(children.size(), static_cast<size_t>(max));
    for (size_t i = 0; i < n; ++i) {
        const pugi::xml_node fw = children[i];
        uint8_t mcu = 0;
        // Skips children that are not firmware elements, have no mcuId, or belong to another
        // controller.
        if (std::strcmp(fw.name(), "firmware") != 0 || !halvec::XmlReadByteAttr(fw, "mcuId", mcu) ||
            mcu != static_cast<uint8_t>(halvec::EMcuId_Type::mfMAIN_CTRL))
            continue;
        // Stops at the first main-controller entry that has a version; an entry without one lets
        // the search go on.
        if (halvec::XmlReadStringAttr(fw, "version", found))
            return;
    }
}

// Texts of the engine's reports follow the user's language wherever a panel is built.
void GiveLanguageManager(TZRPanel &panel)
{
    // With no core instance, no language manager is set on the panel.
    if (const TZRCCore *core = TZRCCore::Instance())
        panel.MessageMngr()->SetLanguageManager(&core->langMngr());
}

} // namespace

std::unique_ptr<TZRLoopDevice> TZRStuffFactory::CreateLoopDevice(const QString &Devicename, halvec::TNamed *AOwner,
                                                                 int32_t idx, uint16_t addressOnLoop,
                                                                 halvec::ELoopDevice_Type deviceType,
                                                                 Epanel_Type pt, const halvec::TVersionNumber &pv)
{
    return zrc::CreateLoopDevice(Devicename, AOwner, idx, addressOnLoop, deviceType, pt, pv);
}

std::unique_ptr<TZRLoopDevice> TZRStuffFactory::CreateLoopDeviceFromXml(pugi::xml_node Source, Epanel_Type pt,
                                                                        const halvec::TVersionNumber &pv)
{
    return zrc::CreateLoopDeviceFromXml(Source, pt, pv);
}

std::unique_ptr<TZRPanel> TZRStuffFactory::CreatePanel(halvec::TNamed *AOwner, int32_t idx,
                                                       const TZRPanelConfigurationElement &AConfiguration)
{
    const Epanel_Type type = AConfiguration.PanelType();
    const QString name = halvec::PanelTypeToText(type) + QStringLiteral(" Panel");
    std::unique_ptr<TZRPanel> panel;
    switch (type) {
    case Epanel_Type::ptZR640:
        panel = std::make_unique<TZR640P>(name, AOwner, idx, AConfiguration);
        break;
    case Epanel_Type::ptZR652:
        panel = std::make_unique<TZR652P>(name, AOwner, idx, AConfiguration);
        break;
    case Epanel_Type::ptZR674:
        panel = std::make_unique<TZR674P>(name, AOwner, idx, AConfiguration);
        break;
    case Epanel_Type::ptZR687:
        panel = std::make_unique<TZR687P>(name, AOwner, idx, AConfiguration);
        break;
    default:
        // Any other type throws, so GiveLanguageManager below always receives a built panel.
        throw halvec::EProgramError(QStringLiteral("Cannot Create Panel of passed Type"));
    }
    GiveLanguageManager(*panel);
    return panel;
}

std::unique_ptr<TZRInstallation> TZRStuffFactory::CreateInstallation(halvec::TNamed *AOwner, int32_t idx,
                                                                     const TZRPanelConfigurationElement &AConfiguration)
{
    const Epanel_Type type = AConfiguration.PanelType();
    const QString name = halvec::PanelTypeToText(type) + QStringLiteral(" Installation");
    // Each model has its own installation class, picked by the same type switch as CreatePanel.
    switch (type) {
    case Epanel_Type::ptZR640:
        return std::make_unique<TZR640I>(name, AOwner, idx, AConfiguration);
    case Epanel_Type::ptZR652:
        return std::make_unique<TZR652I>(name, AOwner, idx, AConfiguration);
    case Epanel_Type::ptZR674:
        return std::make_unique<TZR674I>(name, AOwner, idx, AConfiguration);
    case Epanel_Type::ptZR687:
        return std::make_unique<TZR687I>(name, AOwner, idx, AConfiguration);
    default:
        throw halvec::EProgramError(QStringLiteral("Cannot Create installation of passed Type"));
    }
}

std::unique_ptr<TZRInstallation> TZRStuffFactory::CreateInstallationFromXml(pugi::xml_node Source)
{
    // No installation exists before a managed configuration is found, so these early errors leave
    // nothing half built.
    if (!Source)
        FromXmlError("Exception source node not assigned!");
    const pugi::xml_node panels = Source.child("panels");
    if (!panels)
        FromXmlError("Exception no panels tag found");
    uint8_t rawType = 0;
    if (!halvec::XmlReadByteAttr(panels, "rawType", rawType))
        FromXmlError("Master panel type not found, impossible to create installation from xml");

    const pugi::xml_node masterNode = panels.child("panel");
    uint8_t masterVariant = 0;
    // A master element without a variant attribute is matched with variant 0. version stays empty
    // when its firmware list names no main controller.
    halvec::XmlReadByteAttr(masterNode, "variant", masterVariant);
    QString version;
    ReadMainFirmwareVersion(masterNode, version);
    // The type comes from the rawType of the panels element; the variant and version come from the
    // first panel element.
    const TZRPanelConfigurationElement *managed = ManagedConfigurations().SearchClosestElement(
        static_cast<Epanel_Type>(rawType), static_cast<Epanel_Variant>(masterVariant), version);
    if (!managed)
        FromXmlError("Installation Type not managed!");

    // Built without an owner at index 0; the caller takes ownership through the returned pointer.
    std::unique_ptr<TZRInstallation> installation = CreateInstallation(nullptr, 0, *managed);

    // The installation reads its panels' elements by position, so it must be handed exactly
    // the elements of the panels built here, in their order.
    const std::vector<pugi::xml_node> children = halvec::XmlChildElements(panels);
    // The master element is always kept first, whether or not it had a variant or a firmware list.
    std::vector<pugi::xml_node> read{masterNode};
    int32_t num = 0;
    halvec::XmlReadIntAttr(panels, "num", num);
    // Position 0 is the master, so the loop starts at 1. A missing num stays 0 and no further
    // panel is read. E.g. num 4 with 3 children and a larger kMaxPanels reads only position 2.
    const int last = std::min({num, static_cast<int>(children.size()), TZRInstallation::kMaxPanels});
    for (int position = 1; position < last; ++position) {
        const pugi::xml_node child = children[static_cast<size_t>(position)];
        uint8_t type = 0;
        halvec::EpanelNet_Type netType = halvec::EpanelNet_Type::pntMASTER;
        Epanel_Variant variant = Epanel_Variant::pvNONE;
        // A child missing type, netType or variant is skipped: no panel is added and its element
        // is not kept.
        if (!halvec::XmlReadByteAttr(child, "type", type) ||
            !halvec::XmlReadEnumAttr(child, "netType", netType, halvec::EpanelNet_Type::pntSLAVE_7) ||
            !halvec::XmlReadEnumAttr(child, "variant", variant, Epanel_Variant::pvZR687UL))
            continue;
        ReadMainFirmwareVersion(child, version);
        // Each further panel gets its network role from netType before AddPanel. A rejected
        // panel's element is left out of what the installation later reads.
        TZRPanelConfigurationElement configuration(variant, version);
        configuration.SetPanelNetworkRole(netType);
        if (installation->AddPanel(QString(), configuration))
            read.push_back(child);
    }

    // The source can be read unchanged only if the kept elements are exactly the leading children
    // of panels, in order, and their count equals the installation's panel count. One skipped or
    // rejected child, e.g. the second of three, breaks the match.
    const bool asWritten = read.size() == static_cast<size_t>(installation->PanelsCount()) &&
                           read.size() <= children.size() && std::equal(read.begin(), read.end(), children.begin());
    if (asWritten) {
        installation->FromXmlNode(Source);
    } else {
        // The source is copied into a local document, so the caller's XML is not changed.
        pugi::xml_document kept;
        pugi::xml_node copy = kept.append_copy(Source);
        pugi::xml_node keptPanels = copy.child("panels");
        // Every child of the copied panels element is removed, and only the kept elements are
        // appended back, in read order.
        while (keptPanels.first_child())
            keptPanels.remove_child(keptPanels.first_child());
        for (pugi::xml_node node : read)
            keptPanels.append_copy(node);
        // num is rewritten to the number of kept elements.
        halvec::XmlWriteAttr(keptPanels, "num", static_cast<int32_t>(read.size()));
        // Read while kept is still in scope, since copy belongs to that document.
        installation->FromXmlNode(copy);
    }
    return installation;
}

} // namespace zrc
