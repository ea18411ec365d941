/*
 * Reads and writes a detector base: the inherited device data, its raw type byte and, when it has
 * an output channel, that channel under a "baseOutChannel" child. The loading-unit fields are not
 * part of its XML.
 */
#include "platform/model/loop_device_base.h"

#include "platform/model/xml_children.h"
#include "platform/xml_utils.h"

namespace halvec {

TLoopDeviceBase::TLoopDeviceBase(const QString &name, TNamed *owner, int32_t idxOnParent, int numFw)
    : TElectronicDevice(name, owner, idxOnParent, numFw)
{
}

void TLoopDeviceBase::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TElectronicDevice::FromXmlNode(source);
    XmlReadByteAttr(source, "rawType", FRawType);
    // When no output object exists, an output element in the file is ignored, so SetOutput must
    // come before loading.
    if (FOutput) {
        if (pugi::xml_node out = XmlChild(source, "baseOutChannel"))
            FOutput->FromXmlNode(out);
    }
}

void TLoopDeviceBase::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TElectronicDevice::ToXmlNode(dest);
    XmlWriteAttr(dest, "rawType", static_cast<int32_t>(FRawType));
    if (FOutput)
        FOutput->ToXmlNode(dest.append_child("baseOutChannel"));
}

} // namespace halvec
