/*
 * Checks how serial device paths and port numbers map to each other, and how serial ports are
 * listed. Each fixed device family maps to its own fixed block of numbers, in both directions. Any
 * other path gets a number above those blocks, and that number stays the same for the rest of the
 * run. The listing can scan the live system or a temporary tree laid out like the kernel's tty
 * directories. It keeps only real serial devices and returns them sorted by number.
 */
#include "platform/link/serial_port_list.h"
#include "platform/link/serial_port_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace halvec;

TEST(SerialPortNames, FixedRangesMapBothWays)
{
    struct Case {
        const char *path;
        int number;
    };
    // Each family takes a consecutive block: ttyS0..31 are 1..32, ttyUSB0..63 are 33..96 and
    // ttyACM0..63 are 97..160. So ttyUSB5 would be 33 + 5 = 38. Both ends of every block are
    // checked in both directions.
    const Case cases[] = {
        {"/dev/ttyS0", 1},     {"/dev/ttyS31", 32},    {"/dev/ttyUSB0", 33},
        {"/dev/ttyUSB63", 96}, {"/dev/ttyACM0", 97},   {"/dev/ttyACM63", 160},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PortNumberForDevice(c.path), c.number);
        EXPECT_EQ(DevicePathForPort(c.number), c.path);
    }
    // Number 0 and the unassigned number 255 both give an empty path, and the empty path gives 0,
    // so 0 is the answer for "no port".
    EXPECT_EQ(DevicePathForPort(0), "");
    EXPECT_EQ(DevicePathForPort(255), "");
    EXPECT_EQ(PortNumberForDevice(""), 0);
}

// ttyS01 is not the canonical spelling of ttyS1, so it does not get 2. Every path here gets a
// number from 161 up to kMaxSerialPortNumber. Asking again gives the same number, and that number
// maps back to the exact path it came from.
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

// Runs against the real machine, so the list may be empty. Each entry must round-trip its number,
// and numbers must rise strictly, which also rules out duplicates.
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

TEST(SerialPortList, ReadsTheKernelsListWithoutPlaceholdersOrVirtualTerminals)
{
    // The temporary directory stands in for the tty class directory that ListSerialPorts is given
    // a path to.
    QTemporaryDir sys;
    ASSERT_TRUE(sys.isValid());
    const QDir root(sys.path());
    root.mkpath("hw");
    // Each entry becomes a directory: device says whether it gets a device link, and type is the
    // content of its type file, if it has one.
    struct Entry {
        const char *name;
        bool device;
        const char *type; // nullptr: no type attribute
    };
    // Expected result: ttyS0 is kept as a UART with type 4, ttyS1 is dropped because type 0 marks
    // a placeholder, and tty5 is dropped because it has no device link. The USB and ACM entries
    // have no type file and are kept.
    const Entry entries[] = {
        {"ttyS0", true, "4\n"},  // a UART
        {"ttyS1", true, "0\n"},  // a placeholder of the serial core
        {"tty5", false, nullptr}, // a virtual console
        {"ttyUSB0", true, nullptr},
        {"ttyACM3", true, nullptr},
    };
    for (const auto &e : entries) {
        root.mkpath(e.name);
        if (e.device)
            QFile::link(root.filePath("hw"), root.filePath(QString(e.name) + "/device"));
        if (e.type) {
            QFile type(root.filePath(QString(e.name) + "/type"));
            ASSERT_TRUE(type.open(QIODevice::WriteOnly));
            type.write(e.type);
        }
    }
    const auto ports = ListSerialPorts(sys.path());
    // Three entries survive, in number order 1, 33 and 100, where ttyACM3 is 97 + 3 = 100.
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].devicePath, "/dev/ttyS0");
    EXPECT_EQ(ports[0].portNumber, 1);
    EXPECT_EQ(ports[1].devicePath, "/dev/ttyUSB0");
    EXPECT_EQ(ports[2].devicePath, "/dev/ttyACM3");
    EXPECT_EQ(ports[2].portNumber, 100);
    // Every entry carries a description, including those with no type file.
    for (const auto &p : ports)
        EXPECT_FALSE(p.description.isEmpty());
}
