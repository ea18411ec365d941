#pragma once

// The thumb drives the computer has mounted: FAT volumes on USB mass storage, each with the
// folder it is mounted at and its label. The list can be given by a provider of one's own
// (tests use temporary folders as drives).

#include <QList>
#include <QString>

#include <functional>

namespace zrc {

struct TRemovableDrive
{
    QString Root;
    QString Label;

    // "root [label]", as the drive chooser lists it.
    QString Text() const;
};

using TRemovableDrivesProvider = std::function<QList<TRemovableDrive>()>;

// The drives of the provider when one is set, else the system's.
QList<TRemovableDrive> GetRemovableDrivesList();
// An empty provider goes back to the system's drives.
void SetRemovableDrivesProvider(TRemovableDrivesProvider provider);

// Mounted, ready, FAT-family volumes whose block device sits on a USB bus.
QList<TRemovableDrive> SystemRemovableDrives();
// Whether the block device (such as /dev/sdb1) hangs below a USB controller in sysfs.
bool IsUsbBlockDevice(const QString &device, const QString &sysfsRoot = QStringLiteral("/sys"));
// vfat, msdos, fat, exfat and the like.
bool IsFatFileSystem(const QString &fileSystemType);

} // namespace zrc
