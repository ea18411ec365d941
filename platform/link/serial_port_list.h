#pragma once

// The serial ports present on this computer, read from the system's device list without
// opening any of them: opening a port raises its control lines, which would disturb
// whatever equipment sits on the ports that are not ours. (libserialport's own port list
// opens every on-board UART to tell a real one from a placeholder; the kernel's "type"
// attribute tells the same without opening.)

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
// or the list cannot be read. sysClassTty is the kernel's tty class folder (tests give their own).
std::vector<SSerialPortInfo> ListSerialPorts(const QString &sysClassTty = QStringLiteral("/sys/class/tty"));

// Whether a path names a terminal device under /dev (after links are followed): a character
// device of the kernel's tty class, or a pseudo-terminal. Nothing is opened. sysDevChar is the
// kernel's character-device folder (tests give their own).
bool IsTerminalDevicePath(const QString &path, const QString &sysDevChar = QStringLiteral("/sys/dev/char"));

} // namespace halvec
