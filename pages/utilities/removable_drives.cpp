/*
 * Lists the thumb drives: mounted FAT volumes on USB, or whatever a provider set in their place
 * returns. GetRemovableDrivesList asks the provider kept in a function-local static when it holds
 * a target, else SystemRemovableDrives. That keeps each mounted volume that is valid and ready,
 * has a FAT-family file system, and whose block device resolves to a sysfs path with a usb
 * element.
 */
#include "pages/utilities/removable_drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace zrc {

namespace {

TRemovableDrivesProvider &Provider()
{
    // Built on first use and kept for the program's life; it holds no target until
    // SetRemovableDrivesProvider stores one.
    static TRemovableDrivesProvider provider;
    return provider;
}

} // namespace

QString TRemovableDrive::Text() const
{
    // Root "/media/STICK" with label "STICK" gives "/media/STICK [STICK]".
    return Root + QStringLiteral(" [") + Label + QLatin1Char(']');
}

QList<TRemovableDrive> GetRemovableDrivesList()
{
    if (Provider())
        return Provider()();
    return SystemRemovableDrives();
}

void SetRemovableDrivesProvider(TRemovableDrivesProvider provider)
{
    Provider() = std::move(provider);
}

bool IsFatFileSystem(const QString &fileSystemType)
{
    // "vfat" and "exfat" pass by containing "fat"; "msdos" must match as a whole word, in any
    // case.
    return fileSystemType.contains(QLatin1String("fat"), Qt::CaseInsensitive) ||
           fileSystemType.compare(QLatin1String("msdos"), Qt::CaseInsensitive) == 0;
}

bool IsUsbBlockDevice(const QString &device, const QString &sysfsRoot)
{
    // /sys/class/block/<name> links to the device's place in the bus tree, which names every
    // controller above it; a USB stick has a usb controller there.
    const QString name = QFileInfo(device).fileName();
    if (!device.startsWith(QLatin1String("/dev/")) || name.isEmpty())
        return false;
    // canonicalFilePath follows the link and is empty when the entry does not exist, so a device
    // sysfs does not know is rejected.
    const QString link = QFileInfo(sysfsRoot + QStringLiteral("/class/block/") + name).canonicalFilePath();
    if (link.isEmpty())
        return false;
    const QStringList parts = link.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part.startsWith(QLatin1String("usb")))
            return true;
    return false;
}

QList<TRemovableDrive> SystemRemovableDrives()
{
    QList<TRemovableDrive> drives;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        if (!IsFatFileSystem(QString::fromLatin1(volume.fileSystemType())))
            continue;
        if (!IsUsbBlockDevice(QString::fromLocal8Bit(volume.device())))
            continue;
        drives.append({QDir::cleanPath(volume.rootPath()), volume.name()});
    }
    return drives;
}

} // namespace zrc
