#pragma once

// Settings of the program that a few factory defaults of the model depend on. The
// application core sets them from its configuration at start-up; until then they hold the
// values the configuration itself starts with. Panels may be built on a background thread,
// so each value is read and written atomically.

#include "family/exchange/ip_board_sections.h"

#include "platform/link/lpc_bootloader.h"

#include <QString>

#include <cstdint>

namespace zrc {

// The user's country, ISO 3166 numeric; 0 when none is chosen.
int32_t ConfiguredCountryCode();
void SetConfiguredCountryCode(int32_t code);

// The access code a new IP interface board gets. It starts as the communication channel's
// default board code and is a setting rather than a constant so that it can be changed; it is
// a secret and is never written to a log or an error message.
int32_t FactoryIpBoardCode();
int32_t DefaultIpBoardCode();
void SetDefaultIpBoardCode(int32_t code);

// The folder that holds one folder per panel language, ending with "/". The core sets it
// to the "language" folder of the program's folder; it starts as the "language" folder
// beside the running executable.
QString PanelLanguageFolder();
void SetPanelLanguageFolder(const QString &folder);

// The language of the panel texts new panels get: the configured language, "ENGLISH" until set.
QString ConfiguredLanguage();
void SetConfiguredLanguage(const QString &language);

// The production-test software mode: the panel check does not compare the panel's identity.
bool ProductionTestMode();
void SetProductionTestMode(bool on);

// The commands the IP board's resets are written as, and the peripheral bootloader's guard
// patterns, that every new exchange engine takes: the program's own (the board commands
// confirmed, the guard patterns not) until the core sets them from the program's settings.
SIpBoardCommands ConfiguredIpBoardCommands();
void SetConfiguredIpBoardCommands(const SIpBoardCommands &commands);
halvec::SLpcGuardPatterns ConfiguredLpcGuardPatterns();
void SetConfiguredLpcGuardPatterns(const halvec::SLpcGuardPatterns &patterns);

// The Netherlands: some outputs and sounders default differently there.
inline constexpr int32_t kCountryNetherlands = 528;

} // namespace zrc
