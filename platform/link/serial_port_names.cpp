#include "platform/link/serial_port_names.h"

#include <QStringList>

#include <mutex>

namespace halvec {

namespace {

struct SFixedRange {
    const char *prefix;
    int first;
    int count;
};

constexpr SFixedRange kFixedRanges[] = {
    {"/dev/ttyS", 1, 32},
    {"/dev/ttyUSB", 33, 64},
    {"/dev/ttyACM", 97, 64},
};

constexpr int kFirstOtherNumber = 161;

// Paths of the last range, index i holding number kFirstOtherNumber + i; the main thread
// and the pollers may both name ports, so the list is guarded.
std::mutex gOtherPathsLock;
QStringList gOtherPaths;

} // namespace

int PortNumberForDevice(const QString &devicePath)
{
    if (devicePath.isEmpty())
        return 0;
    for (const auto &range : kFixedRanges) {
        const QString prefix = QString::fromLatin1(range.prefix);
        if (!devicePath.startsWith(prefix))
            continue;
        const QString digits = devicePath.mid(prefix.size());
        bool ok = false;
        const int index = digits.toInt(&ok);
        // "/dev/ttyS01" is a different device from "/dev/ttyS1": only canonical digits map.
        if (ok && index >= 0 && index < range.count && QString::number(index) == digits)
            return range.first + index;
    }
    std::lock_guard lock(gOtherPathsLock);
    const qsizetype known = gOtherPaths.indexOf(devicePath);
    if (known >= 0)
        return kFirstOtherNumber + static_cast<int>(known);
    if (kFirstOtherNumber + gOtherPaths.size() > kMaxSerialPortNumber)
        return 0;
    gOtherPaths.append(devicePath);
    return kFirstOtherNumber + static_cast<int>(gOtherPaths.size()) - 1;
}

QString DevicePathForPort(int portNumber)
{
    for (const auto &range : kFixedRanges) {
        if (portNumber >= range.first && portNumber < range.first + range.count)
            return QString::fromLatin1(range.prefix) + QString::number(portNumber - range.first);
    }
    if (portNumber < kFirstOtherNumber || portNumber > kMaxSerialPortNumber)
        return {};
    std::lock_guard lock(gOtherPathsLock);
    const int index = portNumber - kFirstOtherNumber;
    return index < gOtherPaths.size() ? gOtherPaths.at(index) : QString();
}

} // namespace halvec
