/*
 * Maps the program's folder kinds, file listing and network state onto Qt's standard paths, QDir
 * and QNetworkInformation. None of the functions shares state except the network backend, which is
 * loaded once and then reused.
 */
#include "platform/system_utils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QStandardPaths>

namespace halvec {

QString GetSpecialFolderPath(TSpecialFolder folder)
{
    // Also the result for any value outside the three cases.
    QStandardPaths::StandardLocation location = QStandardPaths::GenericDataLocation;
    switch (folder) {
    case TSpecialFolder::CommonAppData:
        location = QStandardPaths::GenericDataLocation;
        break;
    case TSpecialFolder::LocalAppData:
        location = QStandardPaths::GenericConfigLocation;
        break;
    case TSpecialFolder::Documents:
        location = QStandardPaths::DocumentsLocation;
        break;
    }
    return QStandardPaths::writableLocation(location);
}

QStringList ListFiles(const QString &mask, QDir::Filters filters, int maxLen)
{
    const QFileInfo maskInfo(mask);
    QString pattern = maskInfo.fileName();
    if (pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    QDir dir(maskInfo.path());
    // Dropping CaseSensitive makes the name filter ignore case, and NoDotAndDotDot keeps "." and
    // ".." out of the list. A mask with no folder part, such as "*.BIN", lists the current
    // directory, because QFileInfo gives "." as its path.
    dir.setFilter((filters & ~QDir::CaseSensitive) | QDir::NoDotAndDotDot);
    dir.setNameFilters({pattern});
    dir.setSorting(QDir::Unsorted);

    QStringList names;
    const QStringList entries = dir.entryList();
    for (const QString &name : entries) {
        // With maxLen 8, "ABCDEFGH.BIN" (12 characters) is left out, while "A.BIN" is kept.
        if (maxLen <= 0 || name.size() <= maxLen)
            names.append(name);
    }
    return names;
}

bool IsInternetConnected()
{
    if (!QCoreApplication::instance())
        return false;
    // The backend is loaded only on the first call; later calls reuse the instance. A failed load,
    // or a reachability other than Online (including an unknown one), gives false.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    const QNetworkInformation *info = QNetworkInformation::instance();
    return info && info->reachability() == QNetworkInformation::Reachability::Online;
}

} // namespace halvec
