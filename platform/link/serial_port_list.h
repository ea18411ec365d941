#pragma once

// The serial ports present on this computer, read from the system's device list without
// opening any of them: opening a port toggles its control lines, which would disturb
// whatever equipment sits on the ports that are not ours.

#include <QString>

#include <vector>

namespace halvec {

struct SSerialPortInfo {
    int portNumber = 0;   // see serial_port_names.h
    QString devicePath;   // "/dev/ttyUSB0"
    QString description;  // the USB product text for USB ports, else the system's name
    bool isUsb = false;
    int usbVendorId = 0;  // valid when isUsb
    int usbProductId = 0;
};

// Every serial device the system lists, in ascending port number; empty when none is present
// or the list cannot be read.
std::vector<SSerialPortInfo> ListSerialPorts();

} // namespace halvec
