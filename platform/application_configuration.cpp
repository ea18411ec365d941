/*
 * Builds the program's identity and folders at construction, then fills the user's settings from
 * the INI file through QSettings and writes some of them back on request. Init sets the paths
 * first because IniFilePath takes the file name from the executable and the folder from
 * UserAppDataPath, and loadFromIni needs both. Each load starts from built-in defaults, so a
 * missing file or key leaves the default in place. A value that is present but malformed aborts
 * the load with EProgramError, carrying a message for the user. The helpers in the anonymous
 * namespace keep folder strings slash-terminated and build the two error messages.
 */
#include "platform/application_configuration.h"

#include "platform/link/comms_types.h"
#include "platform/program_error.h"
#include "platform/system_utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

#include <algorithm>
#include <cctype>

namespace halvec {

namespace {

// Starts every load and save error message.
const QString kIniErrorClass = QStringLiteral("EIniFileException");
// Appended to a system folder by UnderSystemFolder; it already ends with a slash, so file names
// can be appended directly.
const QString kFolderParts = QStringLiteral("Zirvander/Zirvander_Console/");

// QSettings keys in "Group/Name" form; in the INI file each becomes a Name entry under a [Group]
// section.
const QString kLanguageKey = QStringLiteral("Locale/Language");
const QString kCountryKey = QStringLiteral("Locale/Country");
const QString kStyleKey = QStringLiteral("Appearence/Style");
const QString kTooltipsKey = QStringLiteral("Appearence/Tooltips");
const QString kModeKey = QStringLiteral("SwMode/Mode");
const QString kComSearchKey = QStringLiteral("SwMode/ComSearch");
const QString kFileKeyKey = QStringLiteral("Files/Key");
const QString kIpBoardCodeKey = QStringLiteral("Comms/IpBoardCode");

// Adds a trailing '/' unless one is already there; an empty folder stays empty, so an unknown
// folder never turns into the root "/".
QString WithSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// A system folder that cannot be obtained stays empty rather than becoming a path relative
// to wherever the program happens to run.
QString UnderSystemFolder(TSpecialFolder folder)
{
    const QString base = GetSpecialFolderPath(folder);
    return base.isEmpty() ? QString() : WithSlash(base) + kFolderParts;
}

// Both throwers wrap the message with the error class and the name of the failing operation;
// [[noreturn]] lets a check end with the call and no return.
[[noreturn]] void ThrowLoadError(const QString &message)
{
    throw EProgramError(kIniErrorClass + QStringLiteral("Exception Occurred: with message: ") + message +
                        QStringLiteral("\r\nloadFromIni"));
}

[[noreturn]] void ThrowSaveError(const QString &message)
{
    throw EProgramError(kIniErrorClass + QStringLiteral(" Exception Occurred: with message: ") + message +
                        QStringLiteral("\r\nsaveToIni"));
}

// Without a QCoreApplication instance applicationFilePath cannot be used, so the path is read from
// the Linux /proc/self/exe link; canonicalFilePath resolves it, or gives empty text if it cannot.
QString RunningExecutable()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

TApplicationConfiguration::TApplicationConfiguration()
{
    Init(RunningExecutable(), QCoreApplication::applicationVersion());
}

TApplicationConfiguration::TApplicationConfiguration(const QString &exeFilePath, const QString &version)
{
    Init(exeFilePath, version);
}

// Order matters: the version and the folders must be set before loadFromIni, which finds the INI
// file through them; an error in that load propagates out of the constructor.
void TApplicationConfiguration::Init(const QString &exeFilePath, const QString &version)
{
    // Three parts without the build, e.g. version "2.1" gives "02.01.00".
    config.Ver = GetFileVersionText(version, false);
    config.Name = kApplicationName;
    const QFileInfo exe(exeFilePath);
    config.exeFilePath = exe.absoluteFilePath();
    config.exeFolderPath = WithSlash(exe.absolutePath());
    // Default style, kept unless the INI file names another.
    config.StyleActive = QStringLiteral("Windows");

    // Portable mode: a p.dat beside the executable, whatever it contains, puts both data folders
    // there.
    if (QFileInfo::exists(config.exeFolderPath + QStringLiteral("p.dat"))) {
        config.CommonAppDataPath = config.exeFolderPath;
        config.UserAppDataPath = config.exeFolderPath;
    } else {
        config.CommonAppDataPath = UnderSystemFolder(TSpecialFolder::CommonAppData);
        config.UserAppDataPath = UnderSystemFolder(TSpecialFolder::LocalAppData);
    }
    // Documents comes from the system even in portable mode; if that folder cannot be obtained the
    // path stays empty.
    config.UserSaveDataPath = WithSlash(GetSpecialFolderPath(TSpecialFolder::Documents));

    loadFromIni();
}

QString TApplicationConfiguration::IniFilePath() const
{
    // Empty when no user folder is known; loadFromIni then keeps the defaults and saveToIni
    // throws.
    if (config.UserAppDataPath.isEmpty())
        return QString();
    // Named after the executable with its last extension removed, e.g. "/opt/app/console.bin"
    // gives "console.ini" in the user folder. The dot > 0 test keeps a name that only starts with
    // a dot whole.
    QString name = QFileInfo(config.exeFilePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return config.UserAppDataPath + name + QStringLiteral(".ini");
}

bool TApplicationConfiguration::loadFromIni()
{
    // Defaults come first, so a later call after the file or a key is removed restores the
    // built-in value instead of keeping the previous one.
    config.Language = QStringLiteral("ENGLISH");
    config.Iso3166CountryCode = 0;
    config.TooltipDuration_ms = QStringLiteral("1000");
    config.SoftwareMode = QStringLiteral("0");
    config.ComSearchMode = QStringLiteral("0");
    config.FileKey = kDefaultFileKey;
    // The board code of a default-constructed TCP client setup.
    config.DefaultIpBoardCode = STcpClientInit().BoardCode;
    config.IpBoardResetCommand.clear();
    config.IpBoardFactoryResetCommand.clear();
    config.IpBoardCommandsConfirmed.reset();
    config.BootloaderEraseGuard.clear();
    config.BootloaderBootGuard.clear();
    config.BootloaderStartGuard.clear();
    config.BootloaderGuardsConfirmed.reset();

    const QString path = IniFilePath();
    // No folder or no file is not an error: the defaults stand.
    if (path.isEmpty())
        return true;
    const QFileInfo file(path);
    if (!file.exists())
        return true;
    // A directory or an unreadable file at the path is an error.
    if (!file.isFile() || !file.isReadable())
        ThrowLoadError(QStringLiteral("Cannot open file \"%1\"").arg(QDir::toNativeSeparators(path)));

    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        ThrowLoadError(QStringLiteral("Cannot read file \"%1\"").arg(QDir::toNativeSeparators(path)));

    config.Language = ini.value(kLanguageKey, config.Language).toString();
    bool ok = false;
    // A country that is not an integer becomes 0; text such as " 380 " is trimmed and read as 380.
    const int country = ini.value(kCountryKey).toString().trimmed().toInt(&ok);
    config.Iso3166CountryCode = ok ? country : 0;
    // Early versions stored Italy and the United Kingdom as 1 and 2.
    if (config.Iso3166CountryCode == 1)
        config.Iso3166CountryCode = 380;
    else if (config.Iso3166CountryCode == 2)
        config.Iso3166CountryCode = 826;
    config.StyleActive = ini.value(kStyleKey, config.StyleActive).toString();
    config.TooltipDuration_ms = ini.value(kTooltipsKey, config.TooltipDuration_ms).toString();
    config.SoftwareMode = ini.value(kModeKey, config.SoftwareMode).toString();
    config.ComSearchMode = ini.value(kComSearchKey, config.ComSearchMode).toString();
    // A throw from here on leaves the settings already read in config; only the failing one and
    // those after it keep their defaults.
    if (ini.contains(kFileKeyKey)) {
        const QByteArray key = ini.value(kFileKeyKey).toString().trimmed().toLatin1();
        if (!IsFileKeyText(key))
            ThrowLoadError(QStringLiteral("Setting \"%1\" is not 32 hexadecimal characters").arg(kFileKeyKey));
        config.FileKey = key;
    }
    if (ini.contains(kIpBoardCodeKey)) {
        // Any integer from 0 to 9999 is accepted after trimming, so "42" is taken as 42.
        const int boardCode = ini.value(kIpBoardCodeKey).toString().trimmed().toInt(&ok);
        if (!ok || boardCode < 0 || boardCode > 9999)
            ThrowLoadError(QStringLiteral("Setting \"%1\" is not four decimal digits").arg(kIpBoardCodeKey));
        config.DefaultIpBoardCode = boardCode;
    }
    // Reads an optional hex setting of exactly size bytes: the text must have 2*size hex digits,
    // e.g. size 4 needs 8 characters and yields 4 bytes. An absent key leaves the array empty, as
    // it was cleared above.
    const auto bytesSetting = [&ini](const QString &key, int size, QByteArray &into) {
        if (!ini.contains(key))
            return;
        const QByteArray text = ini.value(key).toString().trimmed().toLatin1();
        const bool hex = text.size() == 2 * size && std::all_of(text.begin(), text.end(), [](char c) {
                             return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                         });
        if (!hex)
            ThrowLoadError(QStringLiteral("Setting \"%1\" is not %2 hexadecimal characters").arg(key).arg(2 * size));
        into = QByteArray::fromHex(text);
    };
    // Reads an optional boolean, case-insensitive after trimming: true or 1, false or 0. An absent
    // key leaves the optional unset, as it was reset above.
    const auto flagSetting = [&ini](const QString &key, std::optional<bool> &into) {
        if (!ini.contains(key))
            return;
        const QString text = ini.value(key).toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            into = true;
        else if (text == QLatin1String("false") || text == QLatin1String("0"))
            into = false;
        else
            ThrowLoadError(QStringLiteral("Setting \"%1\" is neither true nor false").arg(key));
    };
    // The IP board commands are 4 bytes each, the bootloader guards 5 bytes each.
    bytesSetting(kIpBoardResetCommandKey, 4, config.IpBoardResetCommand);
    bytesSetting(kIpBoardFactoryResetCommandKey, 4, config.IpBoardFactoryResetCommand);
    flagSetting(kIpBoardCommandsConfirmedKey, config.IpBoardCommandsConfirmed);
    bytesSetting(kBootloaderEraseGuardKey, 5, config.BootloaderEraseGuard);
    bytesSetting(kBootloaderBootGuardKey, 5, config.BootloaderBootGuard);
    bytesSetting(kBootloaderStartGuardKey, 5, config.BootloaderStartGuard);
    flagSetting(kBootloaderGuardsConfirmedKey, config.BootloaderGuardsConfirmed);
    return true;
}

bool TApplicationConfiguration::saveToIni()
{
    const QString path = IniFilePath();
    // Unlike loading, saving treats an unknown folder as an error.
    if (path.isEmpty())
        ThrowSaveError(QStringLiteral("No folder for the user's settings is known"));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(config.UserAppDataPath))
        ThrowSaveError(
            QStringLiteral("Cannot create folder \"%1\"").arg(QDir::toNativeSeparators(config.UserAppDataPath)));

    // ComSearch and the file key are never written: a value placed in the file by hand stays
    // as it is, and the key is not copied into a file the user may pass around.
    QSettings ini(path, QSettings::IniFormat);
    // Only these five keys are written. DefaultIpBoardCode and the Comms byte and flag settings
    // are not written either, and other keys already in the file stay as QSettings found them.
    ini.setValue(kLanguageKey, config.Language);
    ini.setValue(kCountryKey, config.Iso3166CountryCode);
    ini.setValue(kStyleKey, config.StyleActive);
    ini.setValue(kTooltipsKey, config.TooltipDuration_ms);
    ini.setValue(kModeKey, config.SoftwareMode);
    // sync writes to disk now, so a write failure shows in status() before the function returns.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        ThrowSaveError(QStringLiteral("Cannot write file \"%1\"").arg(QDir::toNativeSeparators(path)));
    return true;
}

QString TApplicationConfiguration::GetFileVersionText(const QString &version, bool withBuild)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    const int count = withBuild ? 4 : 3;
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        const int value = i < parts.size() ? parts.at(i).trimmed().toInt() : 0;
        texts.append(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')));
    }
    return texts.join(QLatin1Char('.'));
}

bool TApplicationConfiguration::IsFileKeyText(const QByteArray &key)
{
    if (key.size() != 32)
        return false;
    return std::all_of(key.begin(), key.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

int TApplicationConfiguration::GetOsBitness()
{
    // Compares against QSysInfo's own architecture names.
    const QString arch = QSysInfo::currentCpuArchitecture();
    if (arch == QLatin1String("x86_64"))
        return 64;
    if (arch == QLatin1String("i386"))
        return 32;
    return 0;
}

} // namespace halvec
