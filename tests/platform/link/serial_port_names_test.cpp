#include "platform/link/serial_port_list.h"
#include "platform/link/serial_port_names.h"

#include <gtest/gtest.h>

using namespace halvec;

TEST(SerialPortNames, FixedRangesMapBothWays)
{
    struct Case {
        const char *path;
        int number;
    };
    const Case cases[] = {
        {"/dev/ttyS0", 1},     {"/dev/ttyS31", 32},    {"/dev/ttyUSB0", 33},
        {"/dev/ttyUSB63", 96}, {"/dev/ttyACM0", 97},   {"/dev/ttyACM63", 160},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PortNumberForDevice(c.path), c.number);
        EXPECT_EQ(DevicePathForPort(c.number), c.path);
    }
    EXPECT_EQ(DevicePathForPort(0), "");
    EXPECT_EQ(DevicePathForPort(255), "");
    EXPECT_EQ(PortNumberForDevice(""), 0);
}

TEST(SerialPortNames, OtherPathsGetStableNumbersForTheRun)
{
    // Outside the fixed ranges: a non-canonical index, an index past the range, other kinds.
    const QString paths[] = {"/dev/ttyS01", "/dev/ttyUSB64", "/dev/rfcomm0", "/dev/serial/by-id/usb-Zirvander"};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const int number = PortNumberForDevice(path);
        EXPECT_GE(number, 161);
        EXPECT_LE(number, kMaxSerialPortNumber);
        EXPECT_EQ(PortNumberForDevice(path), number);
        EXPECT_EQ(DevicePathForPort(number), path);
    }
}

TEST(SerialPortList, ListsOnlyNumberedDevicesInOrder)
{
    // Whatever this machine has: every entry carries a number that maps back to its device.
    const auto ports = ListSerialPorts();
    for (size_t i = 0; i < ports.size(); ++i) {
        EXPECT_EQ(DevicePathForPort(ports[i].portNumber), ports[i].devicePath);
        if (i > 0) {
            EXPECT_LT(ports[i - 1].portNumber, ports[i].portNumber);
        }
    }
}
