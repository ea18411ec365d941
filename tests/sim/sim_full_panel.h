#pragma once

// The simulated panel as a whole panel of one managed model: the version replies of the panel,
// its repeaters and MFI boards, a programming image with the options block that holds its
// codes, role, language and identity, block writes that take effect at the end of writing,
// the language images, the real-time pages, the event log read page by page up to its end
// marker, the keypad and enable/disable commands, the PSTN board behind its bridge and the
// start of a peripheral's programming. Installed on a SimulatedPanel by InstallSimFullPanel;
// faults are the panel's own, plus the few switches below.
//
// The layouts are written here from the panel's side, apart from the program's codecs, so a
// fault in a codec shows instead of cancelling out.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace zrc::sim {

class SimulatedPanel;
struct SSimPanelImage;

inline constexpr uint16_t kReadLog = 0xBE08;
inline constexpr uint16_t kStartBridgeRead = 0xBE0E;
inline constexpr uint16_t kPacketBridgeRead = 0xBE0F;
inline constexpr uint16_t kStopBridgeRead = 0xBE10;
inline constexpr uint16_t kPeripheralProgramming = 0xBE11;
inline constexpr uint16_t kUpdateDisplayLanguage = 0xBE12;
inline constexpr uint16_t kRtLoop = 0xBE13;
inline constexpr uint16_t kRtAction = 0xBE1F;

// Error codes of the panel's error reply that the full panel answers with.
inline constexpr uint8_t kErrWrongPageChecksum = 5;
inline constexpr uint8_t kErrWrongLoopIndex = 6;
inline constexpr uint8_t kErrWrongDeviceIndex = 7;
inline constexpr uint8_t kErrWrongZoneIndex = 8;
inline constexpr uint8_t kErrNoAnswerFromPeripheral = 12;
inline constexpr uint8_t kErrWrongOutputIndex = 14;
inline constexpr uint8_t kErrWrongLanguageIndex = 15;
inline constexpr uint8_t kErrWrongRtDataIndex = 19;
inline constexpr uint8_t kErrWrongPanelIndex = 20;
inline constexpr uint8_t kErrWrongDstPageIndex = 22;
inline constexpr uint8_t kErrWrongInstallerCode = 24;

// What makes one model: the version reply's model code and the panel's dimensions.
struct SSimModel {
    const char *name;      // "ZR652L", "ZR652H", "ZR674H", "ZR687H"
    uint8_t modelCode;     // low nibble of the first version byte
    int logicLoops;
    int devicesPerLoop;
    int physicalLoopsPerLogicLoop;
    int zones;
    int outputs;           // output pages 0 .. outputs - 1
    int repeaters;
    int mfis;
    int logCapacity;       // entries the panel's log holds
    bool ul;
};

// The model of that name; null for a name the simulated panel does not know.
const SSimModel *FindSimModel(const QString &name);
// The names FindSimModel knows, for the stand-alone program's usage text.
QString SimModelNames();

struct SSimFullPanel {
    bool installed = false;
    SSimModel model{};
    // Version replies of the repeaters and MFI boards (the panel's own is SSimPanelImage::version).
    QByteArray repeaterVersion = QByteArray(29, 0);
    QByteArray mfiVersion = QByteArray(29, 0);
    // Block pages written since the last end of writing; they take effect at the next one.
    std::map<uint32_t, QByteArray> pendingBlock;
    int blockPagesWritten = 0;
    int singlePagesWritten = 0;
    // Language images by page kind and slot (kind << 8 | Param1): the main controller's, the
    // user interface's and repeaters', and the ZR652 strings and help texts.
    std::map<uint16_t, QByteArray> stringImages;
    // The log, newest entry first, 32 bytes each; the request byte moves the page cursor.
    std::vector<QByteArray> log;
    int logCursor = 0;
    bool logNeverEnds = false;    // fault: pages forever, never the end marker
    // Real-time data of each logic loop (1-based loop number) and datum: loop state, then one
    // byte per address.
    std::map<uint16_t, QByteArray> rtLoop;
    std::vector<QByteArray> keypadCommands; // payloads of keypad commands carried out
    std::vector<QByteArray> rtActions;      // payloads of enable/disable commands carried out
    std::vector<QByteArray> languageUpdates;
    // The PSTN board behind the bridge: its memory, its sections and whether the bridge is open.
    QByteArray pstnMemory = QByteArray(1024, 0);
    std::map<uint16_t, std::pair<uint16_t, uint8_t>> pstnSections; // number -> address, size
    bool bridgeOpen = false;
    int bridgeOpens = 0;
    int bridgeCloses = 0;
    std::vector<uint8_t> peripheralProgrammings;
    uint8_t programmingResult = 0; // fault: the result of the next peripheral programming
    int factoryResets = 0;
};

// Makes the panel a factory-fresh panel of that model: its version replies, the options
// block with the installer code "58314", the master's role, language 0 and identifier "0000",
// an empty log, language names "ITALIANO" and "ENGLISH", zero pages for everything else.
void InstallSimFullPanel(SimulatedPanel &panel, const SSimModel &model);

// Options-block fields, read and written as the panel keeps them (call inside WithImage).
QByteArray SimOptionsBlock(const SSimPanelImage &image);
void SetSimOptionsBlock(SSimPanelImage &image, QByteArray block);
// Sets one field of the options block and its check byte.
void SetSimOptionsField(SSimPanelImage &image, int offset, const QByteArray &bytes);
QByteArray SimRawPanelId(const QByteArray &code);

// The firmware versions of the panel's controllers in its version reply.
void SetSimPanelVersion(SSimPanelImage &image, uint8_t firstByte, std::array<uint8_t, 3> mainCtrl,
                        std::array<uint8_t, 3> loopCtrl = {1, 0, 0}, std::array<uint8_t, 3> userIf = {1, 0, 0},
                        std::array<uint8_t, 3> aux = {1, 2, 0});

// A log entry of the newest-first log: 32 bytes whose first byte is the event class (never 0
// or 255) and whose 32nd byte is the sum of the others, as the panel writes it.
QByteArray SimLogEntry(uint8_t eventClass, uint8_t serial);

// A committed page (the key's page in the image), empty when none was written.
QByteArray SimPage(const SSimPanelImage &image, uint8_t kind, uint8_t param1, uint8_t param2);

// The PSTN board's section (its bytes in the board's memory).
QByteArray SimPstnSection(const SSimPanelImage &image, uint16_t section);
void SetSimPstnSection(SSimPanelImage &image, uint16_t section, const QByteArray &bytes);

} // namespace zrc::sim
