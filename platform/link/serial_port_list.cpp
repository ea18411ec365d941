#include "platform/link/serial_port_list.h"

#include "platform/link/serial_port_names.h"

#include <libserialport.h>

#include <algorithm>

namespace halvec {

std::vector<SSerialPortInfo> ListSerialPorts()
{
    std::vector<SSerialPortInfo> result;
    sp_port **ports = nullptr;
    if (sp_list_ports(&ports) != SP_OK)
        return result;
    for (sp_port **p = ports; *p != nullptr; ++p) {
        SSerialPortInfo info;
        info.devicePath = QString::fromLocal8Bit(sp_get_port_name(*p));
        info.portNumber = PortNumberForDevice(info.devicePath);
        if (info.portNumber == 0)
            continue;
        if (const char *description = sp_get_port_description(*p))
            info.description = QString::fromUtf8(description);
        if (sp_get_port_transport(*p) == SP_TRANSPORT_USB) {
            int vid = 0;
            int pid = 0;
            if (sp_get_port_usb_vid_pid(*p, &vid, &pid) == SP_OK) {
                info.isUsb = true;
                info.usbVendorId = vid;
                info.usbProductId = pid;
            }
        }
        result.push_back(info);
    }
    sp_free_port_list(ports);
    std::sort(result.begin(), result.end(),
              [](const SSerialPortInfo &a, const SSerialPortInfo &b) { return a.portNumber < b.portNumber; });
    return result;
}

} // namespace halvec
