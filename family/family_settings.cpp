/*
 * Keeps program-wide settings behind getter and setter pairs. The country code, IP board code and
 * production-test flag are atomics. The language folder, language name, IP board commands and
 * bootloader guard patterns share one mutex and are returned by copy, so a reader never sees a
 * half-written value.
 */
#include "family/family_settings.h"

#include "platform/link/comms_types.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>
#include <mutex>

namespace zrc {

namespace {

std::atomic<int32_t> gCountryCode{0};
// Set during static initialisation from the communication channel's default board code.
std::atomic<int32_t> gIpBoardCode{FactoryIpBoardCode()};
std::atomic<bool> gProductionTestMode{false};

std::mutex gTextsMutex;
// Under gTextsMutex too: read once by each new engine.
SIpBoardCommands gIpBoardCommands = kIpBoardCommands;
halvec::SLpcGuardPatterns gLpcGuardPatterns = halvec::kLpcGuardPatterns;
QString gPanelLanguageFolder;
QString gConfiguredLanguage = QStringLiteral("ENGLISH");

QString WithSlash(const QString &folder)
{
    // An empty folder stays empty rather than becoming "/".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString ExecutableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without a QCoreApplication, falls back to the folder of the executable that /proc/self/exe
    // resolves to.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

} // namespace

bool ProductionTestMode()
{
    return gProductionTestMode.load();
}

void SetProductionTestMode(bool on)
{
    gProductionTestMode = on;
}

int32_t ConfiguredCountryCode()
{
    return gCountryCode.load();
}

void SetConfiguredCountryCode(int32_t code)
{
    gCountryCode.store(code);
}

int32_t FactoryIpBoardCode()
{
    return halvec::STcpClientInit().BoardCode;
}

int32_t DefaultIpBoardCode()
{
    return gIpBoardCode.load();
}

void SetDefaultIpBoardCode(int32_t code)
{
    gIpBoardCode.store(code);
}

} // namespace zrc

namespace zrc {

QString PanelLanguageFolder()
{
    std::lock_guard lock(gTextsMutex);
    // Filled on first read. Setting an empty folder makes the next read compute the default again.
    if (gPanelLanguageFolder.isEmpty())
        gPanelLanguageFolder = WithSlash(ExecutableFolder()) + QStringLiteral("language/");
    return gPanelLanguageFolder;
}

void SetPanelLanguageFolder(const QString &folder)
{
    std::lock_guard lock(gTextsMutex);
    gPanelLanguageFolder = WithSlash(folder);
}

QString ConfiguredLanguage()
{
    std::lock_guard lock(gTextsMutex);
    return gConfiguredLanguage;
}

void SetConfiguredLanguage(const QString &language)
{
    std::lock_guard lock(gTextsMutex);
    gConfiguredLanguage = language;
}

} // namespace zrc

namespace zrc {

SIpBoardCommands ConfiguredIpBoardCommands()
{
    std::lock_guard lock(gTextsMutex);
    return gIpBoardCommands;
}

void SetConfiguredIpBoardCommands(const SIpBoardCommands &commands)
{
    std::lock_guard lock(gTextsMutex);
    gIpBoardCommands = commands;
}

halvec::SLpcGuardPatterns ConfiguredLpcGuardPatterns()
{
    std::lock_guard lock(gTextsMutex);
    return gLpcGuardPatterns;
}

void SetConfiguredLpcGuardPatterns(const halvec::SLpcGuardPatterns &patterns)
{
    std::lock_guard lock(gTextsMutex);
    gLpcGuardPatterns = patterns;
}

} // namespace zrc
