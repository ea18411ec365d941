#pragma once

// What the program knows about itself (name, version, folders) and the user's settings kept
// in its INI file. Folders follow the XDG layout through QStandardPaths; a file "p.dat"
// beside the executable (portable mode) keeps every setting beside it instead.

#include <QString>
#include <QStringList>

#include <optional>

namespace halvec {

struct TExeFile
{
    QString Name;
    QString Ver;
    QString CompanyName;
    QString CompanyWebSite;
    QString ApplicationWebSite;
    QString exeFilePath;
    // Folders end with "/".
    QString exeFolderPath;
    QString CommonAppDataPath;
    QString UserAppDataPath;
    QString UserSaveDataPath;
    QString Language;
    QString StyleActive;
    qint32 Iso3166CountryCode = 0;
    QString TooltipDuration_ms;
    QString SoftwareMode;
    QStringList CmdLineSwitches;
    QString ComSearchMode;
    QString MainAuxDelay;
    QString RepDelay;
    // The AES-128 key, as 32 hexadecimal characters, that opens firmware packages and the
    // thumb-drive files. A secret: never logged, shown or written back to the INI file.
    QByteArray FileKey;
    // The access code a new IP interface board is given, four decimal digits; the channel's
    // default board code unless the INI file holds another. A setting rather than a constant
    // so that a site can keep its own; never written back by the program.
    qint32 DefaultIpBoardCode = 0;
    // The commands the IP board carries out when they are written to its command section
    // (reset, factory reset: 4 bytes each) and the guard patterns the peripheral boards'
    // bootloader demands with its erase, boot and start commands (5 bytes each), as the INI
    // file sets them: empty where it sets none, and the program's own values serve. The flags
    // say whether they are confirmed as the board's own; unset where the INI file is silent.
    QByteArray IpBoardResetCommand;
    QByteArray IpBoardFactoryResetCommand;
    std::optional<bool> IpBoardCommandsConfirmed;
    QByteArray BootloaderEraseGuard;
    QByteArray BootloaderBootGuard;
    QByteArray BootloaderStartGuard;
    std::optional<bool> BootloaderGuardsConfirmed;
};

class TApplicationConfiguration
{
public:
    static inline const QString kApplicationName = QStringLiteral("Zirvander_ZR640(ZR652_ZR674_ZR687)_Console");
    // SoftwareMode "0" is the normal mode; this value selects the production-test mode.
    static inline const QString kProductionTestSoftwareMode = QStringLiteral("1");
    // The program's own file key, used unless the INI file sets "Files/Key".
    static inline const QByteArray kDefaultFileKey = QByteArrayLiteral("6C9235738AC469167E9D07541E009A4B");
    // The INI settings of the IP board's commands and of the bootloader's guard patterns.
    static inline const QString kIpBoardResetCommandKey = QStringLiteral("Comms/IpBoardResetCommand");
    static inline const QString kIpBoardFactoryResetCommandKey = QStringLiteral("Comms/IpBoardFactoryResetCommand");
    static inline const QString kIpBoardCommandsConfirmedKey = QStringLiteral("Comms/IpBoardCommandsConfirmed");
    static inline const QString kBootloaderEraseGuardKey = QStringLiteral("Comms/BootloaderEraseGuard");
    static inline const QString kBootloaderBootGuardKey = QStringLiteral("Comms/BootloaderBootGuard");
    static inline const QString kBootloaderStartGuardKey = QStringLiteral("Comms/BootloaderStartGuard");
    static inline const QString kBootloaderGuardsConfirmedKey = QStringLiteral("Comms/BootloaderGuardsConfirmed");

    // The running program: its executable and the version the application declared
    // (QCoreApplication::applicationVersion). Reads the INI file; throws EProgramError when
    // an existing INI file cannot be read.
    TApplicationConfiguration();
    // The same for a given executable and dotted version (tests, tools).
    TApplicationConfiguration(const QString &exeFilePath, const QString &version);

    TExeFile config;

    QString IniFilePath() const;
    bool IsProductionTestMode() const { return config.SoftwareMode == kProductionTestSoftwareMode; }

    // Both return true or throw EProgramError with the message the user is shown. A file key in
    // the INI file that is not 32 hexadecimal characters is refused that way (the message names
    // the setting, never its value) and the default key stays.
    bool loadFromIni();
    bool saveToIni();

    // "10.2.3.4" -> "10.02.03" (or "10.02.03.04" with the build): every part with at least
    // two digits, missing parts 0.
    static QString GetFileVersionText(const QString &version, bool withBuild);
    // 64 on x86-64, 32 on x86, 0 on any other processor architecture.
    static int GetOsBitness();
    // True for exactly 32 hexadecimal characters.
    static bool IsFileKeyText(const QByteArray &key);

private:
    void Init(const QString &exeFilePath, const QString &version);
};

} // namespace halvec
