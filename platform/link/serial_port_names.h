#pragma once

// Installation files and the channel name a serial port by a number, as they did when
// ports were COM1, COM2...; this is the one place where a number becomes a Linux device:
//
//   1..32     /dev/ttyS0   .. /dev/ttyS31    on-board UARTs
//   33..96    /dev/ttyUSB0 .. /dev/ttyUSB63  USB-serial adapters
//   97..160   /dev/ttyACM0 .. /dev/ttyACM63  USB CDC devices (the panels' own USB port)
//   161..254  any other device path (by-id links, pseudo-terminals, Bluetooth...),
//             numbered in the order this process first meets it
//
// Numbers of the last range are not stable from one run to the next, which is why the
// installation file keeps the device path beside the number (see the channel's XML form).
// Numbers stop at 254 because a port in use is listed as its number + 255.

#include <QString>

namespace halvec {

inline constexpr int kMaxSerialPortNumber = 254;

// The number of a device path, giving a path of the last range a number on first sight;
// 0 for an empty path or when the last range is full.
int PortNumberForDevice(const QString &devicePath);

// The device path of a number; empty when the number names no device.
QString DevicePathForPort(int portNumber);

} // namespace halvec
