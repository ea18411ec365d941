/*
 * Emulates a whole panel of one model behind the simulated link: each handler installed by
 * InstallSimFullPanel decodes a request's payload, checks it against the model's dimensions and
 * the options block, and answers from or changes the shared SSimPanelImage. Pages live in
 * image.pages keyed by kind and two parameters; single writes commit at once, while block writes
 * wait in pendingBlock until the end-of-writing command. The options block decides which access
 * codes open the panel, the panel's own address and which repeaters and MFI boards answer. The
 * PSTN board is a byte memory with numbered sections, read through the packet bridge and
 * reprogrammed from the committed kind-8 pages.
 */
#include "tests/sim/sim_full_panel.h"

#include "tests/sim/simulated_panel.h"

#include <QDateTime>

#include <algorithm>

namespace zrc::sim {

namespace {

// A log page holds eight 32-byte entries, exactly the 256 bytes of kLogPageSize.
constexpr int kLogEntrySize = 32;
constexpr int kLogEntriesPerPage = 8;
constexpr int kLogPageSize = 256;
constexpr uint8_t kPstnPeripheral = 6;
// First byte of every bridged packet, in both directions.
constexpr uint8_t kBridged = 0x80;
constexpr uint8_t kProgDataRqst = 8;
constexpr uint8_t kProgDataReply = 9;
constexpr uint8_t kEepromReadRqst = 10;
constexpr uint8_t kEepromReadReply = 11;

// Byte offsets into the 256-byte options block.
constexpr int kOptRole = 36;
constexpr int kOptLanguage = 20;
constexpr int kOptPanelId = 55;
constexpr int kOptCommunicators = 59;
constexpr int kOptRepeaters = 45;
constexpr int kOptMfiPresent = 53;

const SSimModel kModels[] = {
    // name     code loops dev  runs zones outs reps mfis  log   ul
    {"ZR652L", 4, 1, 128, 3, 32, 6, 4, 4, 4000, false},
    {"ZR652H", 4, 1, 128, 3, 32, 6, 4, 4, 4000, false},
    {"ZR674H", 6, 1, 250, 3, 128, 6, 8, 4, 4000, false},
    {"ZR687H", 7, 2, 250, 3, 256, 6, 8, 4, 4000, false},
};

// Commit reads the key back as kind in bits 16 to 23, Param1 in bits 8 to 15 and Param2 in bits 0
// to 7.
uint32_t Key(uint8_t kind, uint8_t p1, uint8_t p2)
{
    return SSimPanelImage::PageKey(kind, p1, p2);
}

// Out-of-range bytes read as 0, so a short payload gives zero parameters instead of failing.
uint8_t At(const QByteArray &b, int i)
{
    return i >= 0 && i < b.size() ? uint8_t(b.at(i)) : 0;
}

uint16_t Be16(const QByteArray &b, int i)
{
    return uint16_t((At(b, i) << 8) | At(b, i + 1));
}

void PutBe16(QByteArray &b, uint16_t v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

uint8_t Sum8(const QByteArray &b, int count)
{
    uint8_t sum = 0;
    for (int i = 0; i < count && i < b.size(); ++i)
        sum = uint8_t(sum + uint8_t(b.at(i)));
    return sum;
}

// Sets the last byte so the whole page sums to 0 modulo 256: if the other bytes sum to 0x30, the
// check byte is 0xD0. An empty page is left alone.
void SealPage(QByteArray &page)
{
    if (!page.isEmpty())
        page[page.size() - 1] = char(uint8_t(-Sum8(page, int(page.size()) - 1)));
}

bool PageSumsToZero(const QByteArray &page)
{
    return Sum8(page, int(page.size())) == 0;
}

// The size of a page the panel answers for a read, and whether it ends in a check byte.
int ReadSize(uint8_t kind)
{
    switch (kind) {
    case 1: case 4: case 7: case 8: case 10: case 11: case 21: case 22:
        return 256;
    case 5:
        return 7;
    default:
        return 64;
    }
}

// Kinds 6 and 22 carry one leading page-number byte before their 64 or 256 bytes, which Commit
// takes apart.
int WriteSize(uint8_t kind)
{
    switch (kind) {
    case 6:
        return 65;
    case 22:
        return 257;
    default:
        return ReadSize(kind);
    }
}

// Kinds whose written page must sum to zero, as SealPage leaves it.
bool Checked(uint8_t kind)
{
    return (kind >= 1 && kind <= 5) || kind == 7 || (kind >= 12 && kind <= 21);
}

// The error code the panel gives a page address it does not have; 0 when it has it.
uint8_t AddressError(const SSimModel &m, uint8_t kind, uint8_t p1, uint8_t p2)
{
    switch (kind) {
    case 1:
    case 7:
        if (p1 < 1 || p1 > m.logicLoops)
            return kErrWrongLoopIndex;
        return p2 >= 1 && p2 <= m.devicesPerLoop ? 0 : kErrWrongDeviceIndex;
    case 2: {
        // Param1 is the high byte: 1 and 4 mean zone 260, beyond the 256 zones of the largest
        // model.
        const int zone = p1 * 256 + p2;
        return zone >= 1 && zone <= m.zones ? 0 : kErrWrongZoneIndex;
    }
    case 3:
        // Output pages take Param1 0 to 15 whatever the model's output count.
        return p1 < 16 ? 0 : kErrWrongOutputIndex;
    case 6:
    case 9:
        return p1 < 2 ? 0 : kErrWrongLanguageIndex;
    case 22:
        // Both nibbles of Param1 must be 0 or 1.
        return (p1 & 0x0F) < 2 && (p1 >> 4) < 2 ? 0 : kErrWrongLanguageIndex;
    case 8:
        // Only the PSTN peripheral's pages 0 to 7, the 2048-byte block ProgramPstnBoard reads.
        return p1 == kPstnPeripheral && p2 < 8 ? 0 : kErrWrongFirstByte;
    case 10:
    case 11:
        return p1 >= 1 && p1 <= 3 ? 0 : kErrWrongFirstByte;
    case 17:
        return p1 < 2 ? 0 : kErrWrongDstPageIndex;
    default:
        // Any other kind from 1 to 22 takes any parameters.
        return kind >= 1 && kind <= 22 ? 0 : kErrWrongFirstByte;
    }
}

QByteArray FactoryOptionsBlock(const SSimModel &m)
{
    // The codes at 0 and 5 are always accepted by CodeAccepted; the code at 120 and the seven user
    // codes at 128, 136 up to 176 count only once their flag five bytes further on is 2, which
    // this block leaves at 0.
    QByteArray b(256, 0);
    b.replace(0, 5, "58314");
    b.replace(5, 5, "52068");
    b[29] = 2;
    b[kOptRole] = '>';
    b.replace(kOptPanelId, 4, SimRawPanelId("0000"));
    b[kOptCommunicators] = char(0x33); // PSTN and IP present and enabled
    b.replace(120, 5, "91354");
    const char *users[] = {"86259", "46982", "70519", "59183", "87246", "78402", "89137"};
    for (int u = 0; u < 7; ++u)
        b.replace(128 + 8 * u, 5, users[u]);
    // UL models mark byte 184 with 2.
    b[184] = m.ul ? 2 : 0;
    // The options page is a checked kind (4), so it must sum to zero.
    SealPage(b);
    return b;
}

// The PSTN board's memory: the records of its programming block, each at an address of its own.
void LayOutPstnBoard(SSimFullPanel &full)
{
    full.pstnSections.clear();
    full.pstnMemory.fill(0);
    auto section = [&](uint16_t number, uint16_t address, uint8_t size) {
        full.pstnSections[number] = {address, size};
    };
    // Records 101 to 132 take 20 bytes each from address 0 and end at 639, just below 0x280 (640),
    // where the one-byte sections 141 to 172 start; the five-byte sections 181 to 212 run from
    // 0x2A0 to 0x33F.
    for (int n = 0; n < 32; ++n) {
        section(uint16_t(101 + n), uint16_t(20 * n), 20);
        section(uint16_t(141 + n), uint16_t(0x280 + n), 1);
        section(uint16_t(181 + n), uint16_t(0x2A0 + 5 * n), 5);
    }
    // The 20-byte records start as 0xFF, the rest as zeros apart from the defaults set below.
    full.pstnMemory.replace(0, 640, QByteArray(640, char(0xFF)));
    section(300, 0x340, 2);
    for (int k = 0; k < 4; ++k)
        section(uint16_t(320 + k), uint16_t(0x342 + k), 1);
    for (int k = 0; k < 3; ++k) {
        section(uint16_t(611 + k), uint16_t(0x350 + 4 * k), 4);
        section(uint16_t(621 + k), uint16_t(0x360 + 3 * k), 3);
        section(uint16_t(631 + k), uint16_t(0x370 + 3 * k), 3);
        section(uint16_t(641 + k), uint16_t(0x380 + 2 * k), 2);
        full.pstnMemory[0x360 + 3 * k] = 1;
        full.pstnMemory[0x360 + 3 * k + 1] = char(k + 2);
    }
    full.pstnMemory[0x340] = 0x10;
    full.pstnMemory[0x342] = 3;
    full.pstnMemory[0x344] = 3;
    full.pstnMemory[0x345] = 1;
}

QByteArray LanguageImage(const char *name)
{
    QByteArray image(32768, char(0xFF));
    image.replace(0, 16, QByteArray(name).leftJustified(16, ' '));
    return image;
}

// Leaves the log, the counters and the recorded commands as they were; it rebuilds the pages, the
// pending block, the versions, the clock, the status buffers, the real-time data and the PSTN
// board.
void LayOut(SSimPanelImage &image, const SSimModel &model)
{
    SSimFullPanel &full = image.full;
    full.installed = true;
    full.model = model;
    image.pages.clear();
    full.pendingBlock.clear();
    const bool zr652 = model.modelCode == 4 || model.modelCode == 5;
    SetSimPanelVersion(image, model.modelCode, zr652 ? std::array<uint8_t, 3>{1, 14, 15} : std::array<uint8_t, 3>{1, 3, 4});
    full.repeaterVersion = QByteArray(29, 0);
    full.repeaterVersion[1] = 2;
    full.repeaterVersion[2] = 5;
    full.mfiVersion = QByteArray(29, 0);
    full.mfiVersion[1] = 1;
    full.mfiVersion[2] = 7;
    image.pages[Key(4, 0, 0)] = FactoryOptionsBlock(model);
    const QDateTime now = QDateTime::currentDateTime();
    // Clock page (kind 5, 7 bytes): second, minute, hour, day, month, year since 2000, then the
    // check byte.
    QByteArray clock(7, 0);
    clock[0] = char(now.time().second());
    clock[1] = char(now.time().minute());
    clock[2] = char(now.time().hour());
    clock[3] = char(now.date().day());
    clock[4] = char(now.date().month());
    clock[5] = char(now.date().year() - 2000);
    SealPage(clock);
    image.pages[Key(5, 0, 0)] = clock;
    // Seeded only when empty: a factory reset keeps language images written earlier, while
    // InstallSimFullPanel starts from an empty map.
    if (full.stringImages.empty()) {
        full.stringImages[uint16_t(6 << 8 | 0)] = LanguageImage("ITALIANO");
        full.stringImages[uint16_t(6 << 8 | 1)] = LanguageImage("ENGLISH");
    }
    // Rounded up to whole 64-byte steps: 32 zones give 64 bytes, 128 give 128.
    image.zoneStatus = QByteArray((model.zones + 63) / 64 * 64, 0);
    image.panelStatus = QByteArray(2, 0);
    full.rtLoop.clear();
    LayOutPstnBoard(full);
    full.bridgeOpen = false;
}

QByteArray OptionsOf(const SSimPanelImage &image)
{
    return SimOptionsBlock(image);
}

// Whether the code opens the panel: any access code the options block holds for a present
// account (installer 0 and user 0 always are).
bool CodeAccepted(const SSimPanelImage &image, const QByteArray &code)
{
    const QByteArray o = OptionsOf(image);
    if (code.size() != 5)
        return false;
    // The codes at 0 and 5 open the panel whatever the flags say.
    if (code == o.mid(0, 5) || code == o.mid(5, 5))
        return true;
    if (At(o, 125) == 2 && code == o.mid(120, 5))
        return true;
    // User u's code sits at 128 + 8u, with its flag 5 bytes on: user 3 at 152, flag at 157.
    for (int u = 0; u < 7; ++u)
        if (At(o, 128 + 8 * u + 5) == 2 && code == o.mid(128 + 8 * u, 5))
            return true;
    return false;
}

void Commit(SSimPanelImage &image, uint32_t key, const QByteArray &page)
{
    SSimFullPanel &full = image.full;
    // The uint8_t casts drop the page number that WritePage puts in bits 24 and up for block
    // string pages.
    const uint8_t kind = uint8_t(key >> 16);
    const uint8_t p1 = uint8_t(key >> 8);
    const uint8_t p2 = uint8_t(key);
    auto store = [&](int offset, const QByteArray &bytes) {
        QByteArray &target = full.stringImages[uint16_t(kind << 8 | p1)];
        if (target.size() < offset + bytes.size())
            target.append(QByteArray(offset + bytes.size() - target.size(), char(0xFF)));
        target.replace(offset, bytes.size(), bytes);
    };
    // String pages: the first byte numbers the page inside group Param2, so kind 6 with Param2 1
    // and page 3 lands at (256 + 3) × 64 = 16576; kind 22 uses 256-byte steps, and kind 9 takes
    // the whole page at Param2 × 64. The image grows with 0xFF to fit.
    if (kind == 6)
        store((p2 * 256 + At(page, 0)) * 64, page.mid(1));
    else if (kind == 22)
        store((p2 * 256 + At(page, 0)) * 256, page.mid(1));
    else if (kind == 9)
        store(p2 * 64, page);
    else
        image.pages[key] = page;
}

SSimReply ReadVersion(const SSimRequest &request, SSimPanelImage &image)
{
    const SSimFullPanel &full = image.full;
    const uint8_t address = At(request.payload, 0);
    const QByteArray o = OptionsOf(image);
    // The panel answers at its own address, the role byte of the options block.
    if (address == At(o, kOptRole))
        return SSimReply::Ok(kReadVersion, image.version);
    // Repeaters sit at 17 onward, each present when its byte from offset 45 is non-zero; MFI
    // boards sit at 97 onward, one bit of byte 53 each, so address 99 needs bit 2.
    if (address >= 17 && address < 17 + full.model.repeaters && At(o, kOptRepeaters + address - 17) != 0)
        return SSimReply::Ok(kReadVersion, full.repeaterVersion);
    if (address >= 97 && address < 97 + full.model.mfis && (At(o, kOptMfiPresent) >> (address - 97)) & 1)
        return SSimReply::Ok(kReadVersion, full.mfiVersion);
    return SSimReply::Error(kErrWrongPanelIndex);
}

SSimReply ReadParameters(const SSimRequest &request, SSimPanelImage &image)
{
    const SSimFullPanel &full = image.full;
    if (request.payload.size() < 3)
        return SSimReply::Error(kErrWrongFirstByte);
    const uint8_t kind = At(request.payload, 0);
    const uint8_t p1 = At(request.payload, 1);
    const uint8_t p2 = At(request.payload, 2);
    if (const uint8_t error = AddressError(full.model, kind, p1, p2))
        return SSimReply::Error(error);
    if (kind == 6) {
        const auto found = full.stringImages.find(uint16_t(6 << 8 | p1));
        const QByteArray image6 = found == full.stringImages.end() ? QByteArray() : found->second;
        // The request carries no page number, so this reads the first 64-byte page of group
        // Param2, at Param2 × 16384, padded with 0xFF past the image's end.
        return SSimReply::Ok(kReadParameters, image6.mid(p2 * 256 * 64, 64).leftJustified(64, char(0xFF)));
    }
    const auto page = image.pages.find(Key(kind, p1, p2));
    if (page != image.pages.end())
        return SSimReply::Ok(kReadParameters, page->second);
    // A page never written reads as the cleared page: zeros (which sum to zero).
    return SSimReply::Ok(kReadParameters, QByteArray(ReadSize(kind), 0));
}

SSimReply WritePage(const SSimRequest &request, SSimPanelImage &image, bool block)
{
    SSimFullPanel &full = image.full;
    const uint16_t word = block ? kWriteBlockPage : kWriteSinglePage;
    // Checks run in order: three address bytes present, address valid, page size, then the zero
    // sum for checked kinds. The first failure is the reply, and nothing is stored.
    if (request.payload.size() < 3)
        return SSimReply::Error(kErrWrongFirstByte);
    const uint8_t kind = At(request.payload, 0);
    const uint8_t p1 = At(request.payload, 1);
    const uint8_t p2 = At(request.payload, 2);
    if (const uint8_t error = AddressError(full.model, kind, p1, p2))
        return SSimReply::Error(error);
    const QByteArray page = request.payload.mid(3);
    if (page.size() != WriteSize(kind))
        return SSimReply::Error(2); // wrong length
    if (Checked(kind) && !PageSumsToZero(page))
        return SSimReply::Error(kErrWrongPageChecksum);
    uint32_t key = Key(kind, p1, p2);
    if (block) {
        // The pages of a string image share their address and carry their number first.
        if (kind == 6 || kind == 22)
            key |= uint32_t(At(page, 0)) << 24;
        // A repeated key replaces the earlier page.
        full.pendingBlock[key] = page;
        ++full.blockPagesWritten;
    } else {
        Commit(image, key, page);
        ++full.singlePagesWritten;
    }
    // The reply echoes the kind and both parameters.
    return SSimReply::Ok(word, request.payload.left(3));
}

SSimReply WritingEnd(const SSimRequest &, SSimPanelImage &image)
{
    SSimFullPanel &full = image.full;
    // The map is ordered by key, so pages commit in key order, not in the order they arrived.
    for (const auto &[key, page] : full.pendingBlock)
        Commit(image, key, page);
    full.pendingBlock.clear();
    ++image.writingEnds;
    return SSimReply::Ok(kWritingEnd);
}

SSimReply FactoryDefaults(const SSimRequest &, SSimPanelImage &image)
{
    ++image.factoryResets;
    ++image.full.factoryResets;
    LayOut(image, image.full.model);
    return SSimReply::Ok(kFactoryDefaults);
}

SSimReply RtLoop(const SSimRequest &request, SSimPanelImage &image)
{
    const SSimFullPanel &full = image.full;
    const uint8_t loop = At(request.payload, 0);
    const uint8_t datum = At(request.payload, 1);
    if (loop < 1 || loop > full.model.logicLoops)
        return SSimReply::Error(kErrWrongLoopIndex);
    if (datum > 7)
        return SSimReply::Error(kErrWrongRtDataIndex);
    const auto found = full.rtLoop.find(uint16_t(loop << 8 | datum));
    if (found != full.rtLoop.end())
        return SSimReply::Ok(kRtLoop, found->second);
    // No data set for this loop and datum: state 1 then one zero per device, 129 bytes for 128
    // devices.
    QByteArray data(1 + full.model.devicesPerLoop, 0);
    data[0] = 1; // scanning
    return SSimReply::Ok(kRtLoop, data);
}

SSimReply Keypad(const SSimRequest &request, SSimPanelImage &image)
{
    // The code must be exactly 5 bytes, so only a 6-byte payload can pass.
    if (!CodeAccepted(image, request.payload.mid(1)))
        return SSimReply::Error(kErrWrongInstallerCode);
    image.keypadCommands.push_back(request.payload);
    image.full.keypadCommands.push_back(request.payload);
    return SSimReply::Ok(kKeyboardCommand);
}

SSimReply RtAction(const SSimRequest &request, SSimPanelImage &image)
{
    // The code is bytes 1 to 5; once it is accepted, the payload has at least 6 bytes, so at(0)
    // below has a byte.
    if (!CodeAccepted(image, request.payload.mid(1, 5)))
        return SSimReply::Error(kErrWrongInstallerCode);
    image.full.rtActions.push_back(request.payload);
    QByteArray reply;
    // The reply is byte 0, bytes 6 to 9 of the request and a zero result.
    reply.append(request.payload.at(0));
    reply.append(request.payload.mid(6, 4));
    reply.append(char(0));
    return SSimReply::Ok(kRtAction, reply);
}

SSimReply UpdateLanguage(const SSimRequest &request, SSimPanelImage &image)
{
    // Only languages 0 and 1.
    if (At(request.payload, 0) > 1)
        return SSimReply::Error(kErrWrongLanguageIndex);
    image.full.languageUpdates.push_back(request.payload);
    return SSimReply::Ok(kUpdateDisplayLanguage);
}

SSimReply ReadLog(const SSimRequest &request, SSimPanelImage &image)
{
    SSimFullPanel &full = image.full;
    if (At(request.payload, 0) != At(OptionsOf(image), kOptRole))
        return SSimReply::Error(kErrWrongPanelIndex);
    // 0x00 restarts at the first page, 0x55 moves to the next, 0xFF repeats the current one.
    switch (At(request.payload, 1)) {
    case 0x00: full.logCursor = 0; break;
    case 0x55: ++full.logCursor; break;
    case 0xFF: break;
    default: return SSimReply::Error(kErrWrongCommand);
    }
    std::vector<QByteArray> entries = full.log;
    // The never-ending fault needs at least one entry to wrap over.
    if (full.logNeverEnds && entries.empty())
        entries.push_back(SimLogEntry(1, 0));
    // With 10 entries, page 0 holds entries 0 to 7, page 1 holds entries 8 and 9 padded with 0xFF
    // to 256 bytes, and page 2 gets the two-byte end marker A55A.
    const int first = full.logCursor * kLogEntriesPerPage;
    if (!full.logNeverEnds && first >= int(entries.size()))
        return SSimReply::Ok(kReadLog, QByteArray::fromHex("A55A"));
    QByteArray page;
    for (int i = 0; i < kLogEntriesPerPage; ++i) {
        const int at = first + i;
        if (full.logNeverEnds)
            page.append(entries[size_t(at) % entries.size()]);
        else if (at < int(entries.size()))
            page.append(entries[size_t(at)]);
    }
    return SSimReply::Ok(kReadLog, page.leftJustified(kLogPageSize, char(0xFF)));
}

SSimReply StartBridgeRead(const SSimRequest &request, SSimPanelImage &image)
{
    const uint8_t peripheral = At(request.payload, 0);
    // Only the PSTN board answers.
    if (peripheral != kPstnPeripheral)
        return SSimReply::Error(kErrNoAnswerFromPeripheral);
    image.full.bridgeOpen = true;
    ++image.full.bridgeOpens;
    return SSimReply::Ok(kStartBridgeRead, QByteArray(1, char(peripheral)));
}

SSimReply StopBridgeRead(const SSimRequest &request, SSimPanelImage &image)
{
    image.full.bridgeOpen = false;
    ++image.full.bridgeCloses;
    return SSimReply::Ok(kStopBridgeRead, QByteArray(1, char(At(request.payload, 0))));
}

SSimReply PacketBridgeRead(const SSimRequest &request, SSimPanelImage &image)
{
    const SSimFullPanel &full = image.full;
    // Packets need an open bridge and the bridged marker as their first byte.
    if (!full.bridgeOpen || At(request.payload, 0) != kBridged)
        return SSimReply::Error(kErrNoAnswerFromPeripheral);
    QByteArray reply;
    reply.append(char(kBridged));
    const uint8_t command = At(request.payload, 1);
    if (command == kProgDataRqst) {
        // Reply: marker, 9, the section number, 1, its address and size; an unknown number answers
        // address 0 and size 0.
        const uint16_t number = Be16(request.payload, 2);
        const auto found = full.pstnSections.find(number);
        reply.append(char(kProgDataReply));
        PutBe16(reply, number);
        reply.append(char(1));
        PutBe16(reply, found == full.pstnSections.end() ? 0 : found->second.first);
        reply.append(char(found == full.pstnSections.end() ? 0 : found->second.second));
        return SSimReply::Ok(kPacketBridgeRead, reply);
    }
    if (command == kEepromReadRqst) {
        const uint16_t address = Be16(request.payload, 2);
        const int count = At(request.payload, 4);
        // A read must fit the board's memory: with 1024 bytes, address 0x3FF and count 2 reach
        // 1025 and get no answer.
        if (address + count > full.pstnMemory.size())
            return SSimReply::Error(kErrNoAnswerFromPeripheral);
        reply.append(char(kEepromReadReply));
        PutBe16(reply, address);
        reply.append(full.pstnMemory.mid(address, count));
        return SSimReply::Ok(kPacketBridgeRead, reply);
    }
    return SSimReply::Error(kErrNoAnswerFromPeripheral);
}

// Copies the committed PSTN block, record by record, into the board's memory. The result
// codes are the panel's: 0 done, 2 a record of the wrong length, 3 nothing to program.
uint8_t ProgramPstnBoard(SSimPanelImage &image, uint16_t &badSection)
{
    SSimFullPanel &full = image.full;
    QByteArray block;
    // The block is the eight committed kind-8 pages of peripheral 6, 2048 bytes; a missing page
    // means nothing to program.
    for (uint8_t p = 0; p < 8; ++p) {
        const auto page = image.pages.find(Key(8, kPstnPeripheral, p));
        if (page == image.pages.end())
            return 3;
        block.append(page->second);
    }
    // The last two bytes, big-endian, must bring the 16-bit sum of the first 2046 to zero.
    uint16_t sum = 0;
    for (int i = 0; i < 2046; ++i)
        sum = uint16_t(sum + At(block, i));
    if (uint16_t(sum + Be16(block, 2046)) != 0)
        return 3;
    // Records are a big-endian section number, a length byte and that many bytes: 00 65 14 and 20
    // bytes fill section 101 at address 0. The walk ends at the first unknown number, or when
    // fewer than three bytes remain before the checksum.
    for (int at = 0; at + 3 <= 2046;) {
        const uint16_t address = Be16(block, at);
        const uint8_t length = At(block, at + 2);
        const auto found = full.pstnSections.find(address);
        if (found == full.pstnSections.end())
            break;
        // Sections before a mismatched one are already written.
        if (found->second.second != length) {
            badSection = address;
            return 2;
        }
        full.pstnMemory.replace(found->second.first, length, block.mid(at + 3, length));
        at += 3 + length;
    }
    return 0;
}

SSimReply PeripheralProgramming(const SSimRequest &request, SSimPanelImage &image)
{
    SSimFullPanel &full = image.full;
    const uint8_t peripheral = At(request.payload, 0);
    full.peripheralProgrammings.push_back(peripheral);
    uint16_t section = 0;
    // A non-zero programmingResult fault overrides the real outcome; any peripheral but the PSTN
    // board gets 1.
    uint8_t result = full.programmingResult;
    if (result == 0)
        result = peripheral == kPstnPeripheral ? ProgramPstnBoard(image, section) : 1;
    QByteArray reply;
    reply.append(char(peripheral));
    reply.append(char(result));
    // The section is non-zero only when ProgramPstnBoard reports 2.
    PutBe16(reply, section);
    return SSimReply::Ok(kPeripheralProgramming, reply);
}

} // namespace

const SSimModel *FindSimModel(const QString &name)
{
    // Names match case-insensitively; the pointer is into the static table.
    for (const SSimModel &m : kModels)
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

QString SimModelNames()
{
    QStringList names;
    for (const SSimModel &m : kModels)
        names << QLatin1String(m.name);
    return names.join(QStringLiteral(", "));
}

QByteArray SimRawPanelId(const QByteArray &code)
{
    // Cut or NUL-padded to 4 bytes with the top bit cleared: 'AB' gives A, B, 0, 0.
    QByteArray raw = code.left(4).leftJustified(4, '\0');
    for (char &c : raw)
        c = char(uint8_t(c) & 0x7F);
    return raw;
}

QByteArray SimOptionsBlock(const SSimPanelImage &image)
{
    const auto found = image.pages.find(Key(4, 0, 0));
    // A missing block reads as 256 zeros.
    return found == image.pages.end() ? QByteArray(256, 0) : found->second;
}

void SetSimOptionsBlock(SSimPanelImage &image, QByteArray block)
{
    // Reseals the block, so a checked read or write of it still sums to zero.
    SealPage(block);
    image.pages[Key(4, 0, 0)] = block;
}

void SetSimOptionsField(SSimPanelImage &image, int offset, const QByteArray &bytes)
{
    QByteArray block = SimOptionsBlock(image);
    block.replace(offset, bytes.size(), bytes);
    SetSimOptionsBlock(image, block);
}

void SetSimPanelVersion(SSimPanelImage &image, uint8_t firstByte, std::array<uint8_t, 3> mainCtrl,
                        std::array<uint8_t, 3> loopCtrl, std::array<uint8_t, 3> userIf, std::array<uint8_t, 3> aux)
{
    // 29 bytes: the first byte, then the main, loop and user-interface versions at 1, 4 and 7 and
    // the auxiliary one at 19; the rest stay zero.
    QByteArray v(29, 0);
    v[0] = char(firstByte);
    for (int i = 0; i < 3; ++i) {
        v[1 + i] = char(mainCtrl[size_t(i)]);
        v[4 + i] = char(loopCtrl[size_t(i)]);
        v[7 + i] = char(userIf[size_t(i)]);
        v[19 + i] = char(aux[size_t(i)]);
    }
    image.version = v;
}

QByteArray SimLogEntry(uint8_t eventClass, uint8_t serial)
{
    QByteArray entry(kLogEntrySize, 0);
    // Classes 0 and 255 become 1.
    entry[0] = char(eventClass == 0 || eventClass == 0xFF ? 1 : eventClass);
    entry[1] = 0; // the panel
    entry[2] = char(serial);
    // The serial is also split into nibbles: 0x2A gives 2 and 0x0A.
    entry[13] = char(serial >> 4);
    entry[14] = char(serial & 0x0F);
    // A plain sum of the first 31 bytes, unlike SealPage's zero-sum check byte.
    entry[kLogEntrySize - 1] = char(Sum8(entry, kLogEntrySize - 1));
    return entry;
}

QByteArray SimPage(const SSimPanelImage &image, uint8_t kind, uint8_t param1, uint8_t param2)
{
    const auto found = image.pages.find(Key(kind, param1, param2));
    // Unlike a panel read, an unwritten page gives an empty array here, not zeros.
    return found == image.pages.end() ? QByteArray() : found->second;
}

QByteArray SimPstnSection(const SSimPanelImage &image, uint16_t section)
{
    const auto found = image.full.pstnSections.find(section);
    if (found == image.full.pstnSections.end())
        return {};
    return image.full.pstnMemory.mid(found->second.first, found->second.second);
}

void SetSimPstnSection(SSimPanelImage &image, uint16_t section, const QByteArray &bytes)
{
    const auto found = image.full.pstnSections.find(section);
    // An unknown section changes nothing.
    if (found != image.full.pstnSections.end())
        image.full.pstnMemory.replace(found->second.first, std::min<qsizetype>(bytes.size(), found->second.second),
                                      bytes);
}

void InstallSimFullPanel(SimulatedPanel &panel, const SSimModel &model)
{
    panel.WithImage([&](SSimPanelImage &image) {
        // Resetting the whole state first clears the log, the counters and the language images,
        // which LayOut alone keeps.
        image.full = SSimFullPanel{};
        LayOut(image, model);
    });
    panel.SetHandler(kReadVersion, ReadVersion);
    panel.SetHandler(kReadParameters, ReadParameters);
    // Single and block writes share WritePage; only the flag differs.
    panel.SetHandler(kWriteSinglePage, [](const SSimRequest &r, SSimPanelImage &i) { return WritePage(r, i, false); });
    panel.SetHandler(kWriteBlockPage, [](const SSimRequest &r, SSimPanelImage &i) { return WritePage(r, i, true); });
    panel.SetHandler(kWritingEnd, WritingEnd);
    panel.SetHandler(kFactoryDefaults, FactoryDefaults);
    panel.SetHandler(kRtLoop, RtLoop);
    panel.SetHandler(kKeyboardCommand, Keypad);
    panel.SetHandler(kRtAction, RtAction);
    panel.SetHandler(kUpdateDisplayLanguage, UpdateLanguage);
    panel.SetHandler(kReadLog, ReadLog);
    panel.SetHandler(kStartBridgeRead, StartBridgeRead);
    panel.SetHandler(kPacketBridgeRead, PacketBridgeRead);
    panel.SetHandler(kStopBridgeRead, StopBridgeRead);
    panel.SetHandler(kPeripheralProgramming, PeripheralProgramming);
}

} // namespace zrc::sim
