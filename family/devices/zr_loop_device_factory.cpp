#include "family/devices/zr_loop_device_factory.h"

#include "family/devices/zr_call_point_models.h"
#include "family/devices/zr_detector_models.h"
#include "family/devices/zr_io_module_models.h"
#include "family/devices/zr_sounder_models.h"

#include "platform/program_error.h"
#include "platform/xml_utils.h"

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::TVersionNumber;

namespace {

// The sounders of types 36 to 39 exist in a newer form only on the panels whose firmware knows it.
bool TakesNewerSounders(Epanel_Type pt, const TVersionNumber &pv)
{
    if (pt == Epanel_Type::ptZR652)
        return pv.compareTo(QStringLiteral("1.14.0.0")) >= 0;
    if (pt == Epanel_Type::ptZR674 || pt == Epanel_Type::ptZR687)
        return pv.compareTo(QStringLiteral("1.0.0.0")) >= 0;
    return false;
}

} // namespace

std::unique_ptr<TZRLoopDevice> CreateLoopDevice(const QString &Devicename, halvec::TNamed *AOwner, int32_t idx,
                                                int addressOnLoop, ELoopDevice_Type deviceType, Epanel_Type pt,
                                                const TVersionNumber &pv)
{
    const auto address = static_cast<uint16_t>(addressOnLoop);
    const auto make = [&](auto *tag) -> std::unique_ptr<TZRLoopDevice> {
        using T = std::remove_pointer_t<decltype(tag)>;
        return std::make_unique<T>(Devicename, AOwner, idx, address, pt, pv);
    };
    const bool newer = TakesNewerSounders(pt, pv);
    using T = ELoopDevice_Type;
    switch (deviceType) {
    case T::dtNONE: return nullptr;
    case T::dt533PH: return make(static_cast<TZRD533PH *>(nullptr));
    case T::dt546P: return make(static_cast<TZRD546P *>(nullptr));
    case T::dt533H: return make(static_cast<TZRD533H *>(nullptr));
    case T::dt533CH: return make(static_cast<TZRD533CH *>(nullptr));
    case T::dt533PC: return make(static_cast<TZRD533PC *>(nullptr));
    case T::dtGEX520: return make(static_cast<TZROGEX520 *>(nullptr));
    case T::dtGEW520: return make(static_cast<TZROGEW520 *>(nullptr));
    case T::dtGEW533: return make(static_cast<TZROGEW533 *>(nullptr));
    case T::dtNUK520: return make(static_cast<TZRIONUK520 *>(nullptr));
    case T::dtCP558: return make(static_cast<TZRCP558 *>(nullptr));
    case T::dtCP561: return make(static_cast<TZRCP561 *>(nullptr));
    case T::dtNUF520: return make(static_cast<TZRIONUF520 *>(nullptr));
    case T::dtNUD520: return make(static_cast<TZRIONUD520 *>(nullptr));
    case T::dtWOJ520: return make(static_cast<TZRIOWOJ520 *>(nullptr));
    case T::dtHAP520: return make(static_cast<TZRIOHAP520 *>(nullptr));
    case T::dtNUR520: return make(static_cast<TZRONUR520 *>(nullptr));
    case T::dtHAT520: return make(static_cast<TZRIOHAT520 *>(nullptr));
    case T::dtYEB574: return make(static_cast<TZRIOYEB574 *>(nullptr));
    case T::dtYER574: return make(static_cast<TZRIOYER574 *>(nullptr));
    case T::dtHAS520: return make(static_cast<TZRIOHAS520 *>(nullptr));
    case T::dtHAB520: return make(static_cast<TZRIOHAB520 *>(nullptr));
    case T::dtVOTA5xx: return make(static_cast<TZROVOTA5xx *>(nullptr));
    case T::dtVOTE5xx: return make(static_cast<TZROVOTE5xx *>(nullptr));
    case T::dtVOTI9k: return make(static_cast<TZROVOTI9k *>(nullptr));
    case T::dtVOTE9k: return make(static_cast<TZROVOTE9k *>(nullptr));
    case T::dtWOK520: return make(static_cast<TZRIOWOK520 *>(nullptr));
    case T::dtWOQ574: return make(static_cast<TZRIOWOQ574 *>(nullptr));
    case T::dtVOTO520: return make(static_cast<TZROVOTO520 *>(nullptr));
    case T::dtVOTO589: return make(static_cast<TZROVOTO589 *>(nullptr));
    case T::dtVOTO9k: return make(static_cast<TZROVOTO9k *>(nullptr));
    case T::dtZR310PH: return make(static_cast<TZRD310PH *>(nullptr));
    case T::dtZR310P: return nullptr;
    case T::dtZR310H: return make(static_cast<TZRD310H *>(nullptr));
    case T::dtZR310PC: return nullptr;
    case T::dtZR336PS: return make(static_cast<TZRCP336PS *>(nullptr));
    case T::dtZR351SB:
        return newer ? make(static_cast<TZRO351SB *>(nullptr)) : make(static_cast<TZROVOTI9k *>(nullptr));
    case T::dtZR351Sx:
        return newer ? make(static_cast<TZRO351Sx *>(nullptr)) : make(static_cast<TZROVOTA5xx *>(nullptr));
    case T::dtZR351AIB:
        return newer ? make(static_cast<TZRO351AIB *>(nullptr)) : make(static_cast<TZROVOTE9k *>(nullptr));
    case T::dtZR351AIx:
        return newer ? make(static_cast<TZRO351AIx *>(nullptr)) : make(static_cast<TZROVOTE5xx *>(nullptr));
    case T::dtZR351AVB: return make(static_cast<TZRO351AVB *>(nullptr));
    case T::dtZR352AVB: return make(static_cast<TZRO352AVB *>(nullptr));
    case T::dtZR351AVx: return make(static_cast<TZRO351AVx *>(nullptr));
    case T::dtZR355AVR: return make(static_cast<TZRO355AVR *>(nullptr));
    default: break;
    }
    throw halvec::EProgramError(QStringLiteral("Unknown device type"));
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
