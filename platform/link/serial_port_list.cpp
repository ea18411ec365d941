#include "platform/link/serial_port_list.h"

#include "platform/link/serial_port_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libserialport.h>

#include <algorithm>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace halvec {

namespace {

// A tty backed by hardware has a "device" link; a port of the kernel's serial core also has a
// "type", 0 for a placeholder with no UART behind it.
bool IsRealSerialDevice(const QString &ttyFolder)
{
    if (!QFileInfo(ttyFolder + QStringLiteral("/device")).exists())
        return false;
    QFile type(ttyFolder + QStringLiteral("/type"));
    if (!type.exists())
        return true;
    if (!type.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const int value = type.readAll().trimmed().toInt(&ok);
    return ok && value != 0;
}

void AddDetails(SSerialPortInfo &info)
{
    info.description = QFileInfo(info.devicePath).fileName();
    sp_port *port = nullptr;
    // Reads the system's description of the device; the device itself is not opened.
    if (sp_get_port_by_name(info.devicePath.toLocal8Bit().constData(), &port) != SP_OK)
        return;
    if (const char *description = sp_get_port_description(port); description && *description)
        info.description = QString::fromUtf8(description);
    if (sp_get_port_transport(port) == SP_TRANSPORT_USB) {
        int vid = 0;
        int pid = 0;
        if (sp_get_port_usb_vid_pid(port, &vid, &pid) == SP_OK) {
            info.isUsb = true;
            info.usbVendorId = vid;
            info.usbProductId = pid;
        }
    }
    sp_free_port(port);
}

} // namespace

bool IsTerminalDevicePath(const QString &path, const QString &sysDevChar)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.startsWith(QStringLiteral("/dev/")))
        return false;
    struct stat st {};
    if (::stat(canonical.toLocal8Bit().constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    // Pseudo-terminals have no entry in the kernel's device folder.
    if (canonical.startsWith(QStringLiteral("/dev/pts/")))
        return true;
    // Opening some other character devices does something by itself (a watchdog starts
    // counting), so only the tty class is taken.
    const QString entry = sysDevChar + QStringLiteral("/%1:%2/subsystem").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
    return QFileInfo(QFileInfo(entry).symLinkTarget()).fileName() == QStringLiteral("tty");
}

std::vector<SSerialPortInfo> ListSerialPorts(const QString &sysClassTty)
{
    std::vector<SSerialPortInfo> result;
    const QDir folder(sysClassTty);
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (!IsRealSerialDevice(folder.filePath(name)))
            continue;
        SSerialPortInfo info;
        info.devicePath = QStringLiteral("/dev/") + name;
        info.portNumber = PortNumberForDevice(info.devicePath);
        if (info.portNumber == 0)
            continue;
        AddDetails(info);
        result.push_back(info);
    }
    std::sort(result.begin(), result.end(),
              [](const SSerialPortInfo &a, const SSerialPortInfo &b) { return a.portNumber < b.portNumber; });
    return result;
}

} // namespace halvec
