/*
 * Holds a device's current figures and a fixed number of firmware slots, and moves both through
 * XML. Subclasses fill the slots with AddFirmware, and lookups go by position or by
 * microcontroller id. XML reading only updates records that already exist, matching them to child
 * elements by position.
 */
#include "platform/model/electronic_device.h"

#include "platform/model/xml_children.h"

#include <algorithm>
#include <string_view>

namespace halvec {

namespace {

[[noreturn]] void firmwareIndexOutOfRange()
{
    throw EProgramError(QStringLiteral("Firmware index out of range"));
}

} // namespace

TElectronicDevice::TElectronicDevice(const QString &name, TNamed *owner, int32_t idxOnParent, int numFw)
    : TNamedIndexed(name, owner, idxOnParent), FNUM_MCUS(std::max(numFw, 0))
{
    FFirmwares.reserve(static_cast<size_t>(FNUM_MCUS));
}

TElectronicDevice::~TElectronicDevice() = default;

TMcuFirmware *TElectronicDevice::GetFirmware(int idx) const
{
    // The FirmwareCount check matters when fewer records than slots were added. For example, with
    // NUM_MCUS 3 and two records, index 2 throws.
    if (idx < 0 || idx >= FNUM_MCUS || idx >= FirmwareCount())
        firmwareIndexOutOfRange();
    return FFirmwares[static_cast<size_t>(idx)].get();
}

TMcuFirmware *TElectronicDevice::GetRawFirmware(EMcuId_Type fwType) const
{
    for (const auto &fw : FFirmwares)
        if (fw && fw->Mcu_Id() == fwType)
            return fw.get();
    return nullptr;
}

TMcuFirmware *TElectronicDevice::AddFirmware(std::unique_ptr<TMcuFirmware> record)
{
    if (!record)
        return nullptr;
    if (FirmwareCount() >= FNUM_MCUS)
        firmwareIndexOutOfRange();
    FFirmwares.push_back(std::move(record));
    return FFirmwares.back().get();
}

void TElectronicDevice::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    XmlReadBoolAttr(source, "hasOwnPsu", FHasOwnPwrSupply);
    XmlReadCurrentAttr(source, "almI_uA", FalarmCurrent_mA);
    XmlReadCurrentAttr(source, "stbyI_uA", FstbyCurrent_mA);
    const pugi::xml_node list = source.child("firmwares");
    // Records are never created here, so if none were added the list in the file is ignored.
    if (!list || FFirmwares.empty())
        return;
    const std::vector<pugi::xml_node> children = XmlChildElements(list);
    const size_t n = std::min(children.size(), FFirmwares.size());
    for (size_t i = 0; i < n; ++i)
        if (std::string_view(children[i].name()) == "firmware")
            FFirmwares[i]->FromXmlNode(children[i]);
}

void TElectronicDevice::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    XmlWriteBoolAttr(dest, "hasOwnPsu", FHasOwnPwrSupply);
    XmlWriteCurrentAttr(dest, "almI_uA", FalarmCurrent_mA);
    XmlWriteCurrentAttr(dest, "stbyI_uA", FstbyCurrent_mA);
    // A device without slots writes no "firmwares" element.
    if (FNUM_MCUS <= 0)
        return;
    pugi::xml_node list = dest.append_child("firmwares");
    XmlWriteAttr(list, "num", static_cast<int32_t>(FFirmwares.size()));
    XmlWriteAttr(list, "max", static_cast<int32_t>(FNUM_MCUS));
    for (size_t i = 0; i < FFirmwares.size(); ++i) {
        pugi::xml_node e = list.append_child("firmware");
        XmlWriteAttr(e, "num", static_cast<int32_t>(i));
        FFirmwares[i]->ToXmlNode(e);
    }
}

} // namespace halvec
