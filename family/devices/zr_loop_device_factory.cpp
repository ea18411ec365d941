/*
 * Turns a model type, or an XML element naming one, into a device of the class its descriptor row
 * gives. CreateLoopDevice resolves the row through LoopDeviceModelToBuild, so a panel below the
 * newer-sounder gate gets the older model's class, then throws, returns null or calls the row's
 * creator. CreateLoopDeviceFromXml works out the type first and reads the element into whatever
 * comes back.
 */
#include "family/devices/zr_loop_device_factory.h"

#include "platform/program_error.h"
#include "platform/xml_utils.h"

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::TVersionNumber;

std::unique_ptr<TZRLoopDevice> CreateLoopDevice(const QString &Devicename, halvec::TNamed *AOwner, int32_t idx,
                                                int addressOnLoop, ELoopDevice_Type deviceType, Epanel_Type pt,
                                                const TVersionNumber &pv)
{
    // The class comes from the model's row (or its older model's, below the newer-sounder
    // gate). A model no stored code names is not one of the family's.
    const SLoopDeviceModel &model = LoopDeviceModelToBuild(deviceType, pt, pv);
    // Never marks dtUNKNOWN and the bare 574 rows; any value past the enumeration lands on the
    // dtUNKNOWN row and throws too.
    if (model.readBack.kind == SReadBack::EKind::Never)
        throw halvec::EProgramError(QStringLiteral("Unknown device type"));
    if (model.create == nullptr)
        return nullptr;
    return model.create(Devicename, AOwner, idx, static_cast<uint16_t>(addressOnLoop), pt, pv);
}

std::unique_ptr<TZRLoopDevice> CreateLoopDeviceFromXml(pugi::xml_node Source, Epanel_Type pt, const TVersionNumber &pv)
{
    ELoopDevice_Type type = ELoopDevice_Type::dtNONE;
    uint8_t raw = 0;
    if (halvec::XmlReadByteAttr(Source, "deviceType", raw)) {
        type = static_cast<ELoopDevice_Type>(raw);
    } else {
        if (!halvec::XmlReadByteAttr(Source, "typeCode", raw))
            throw halvec::EProgramError(
                QStringLiteral("Device Type Code not found in xml, impossible to create new device"));
        // Without "typeVariant", code 10 assumes variant 5 and reads as dt533PH; a code with no
        // bare-code model assumes 0.
        uint8_t variant = GetDeviceDefaultRawTypeVariant(raw);
        halvec::XmlReadByteAttr(Source, "typeVariant", variant);
        type = GetDeviceTypeFromRaw(raw, variant);
    }
    std::unique_ptr<TZRLoopDevice> device =
        CreateLoopDevice(QStringLiteral("CreatedFromXml"), nullptr, -1, 255, type, pt, pv);
    if (device)
        device->FromXmlNode(Source);
    return device;
}

} // namespace zrc
