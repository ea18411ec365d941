/*
 * Builds a simulated IP board inside a simulated panel's image. LayOut copies the factory table
 * into board memory, records each section's address and size, then sets the sub-page size, code
 * and key sections. InstallSimIpBoard lays this out under the panel's lock and sends the panel's
 * EEPROM writes to BoardWrite. BoardWrite stores firmware sub-pages, runs reset and factory-reset
 * commands written to the command section, and writes anything else into memory. A reset loads the
 * board's port, code and key from sections 19, 6, 4 and 5, and ListenAsIpBoard opens two loopback
 * listeners that follow the board.
 */
#include "tests/sim/sim_ip_board.h"

#include "family/exchange/ip_board_sections.h"
#include "tests/sim/simulated_panel.h"

#include <vector>

namespace zrc::sim {

namespace {

struct SFactorySection {
    uint16_t number;
    const char *hex; // the factory content; its length is the section's size
};

// The board as it leaves the factory. Section 712 closed (0), so the programming check has
// something to open; receiver times of 60 s, so a write visibly sets 70.
const std::vector<SFactorySection> kFactory = {
    {1, "C0A80164"},    {2, "FFFFFF00"},    {8, "C0A80101"},    {703, "00"},
    {4, "0000000000000000"}, {5, "0000000000000000"}, {19, "0BF8"}, {21, "0BF6"},
    {6, "1234"},        {702, "14"},        {805, "001A2B3C4D5E"}, {806, "00090D00"},
    {808, "01020000"},  {901, "C0A80164"},  {3, "0000000000"},
    {7, "00000000"},    {9, "0BF4"},        {10, "0BF5"},
    {11, "00000000"},   {13, "0BF9"},       {14, "0BFA"},
    {15, "00000000"},   {17, "9C40"},       {18, "9C41"},
    {23, "01"},         {701, "05"},        {24, "003C"},       {25, "003C"},
    {713, "00"},        {716, "00"},        {717, "02"},        {35, "00"},   {36, "02"},
    {33, "00"},         {34, "01"},         {712, "00"},        {700, "00000000"},
    {711, "0100"},
};

// The first section sits here and each next one starts three bytes past the end of the one before:
// section 1 (4 bytes) at 0x0100, section 2 at 0x0107.
constexpr uint16_t kFirstAddress = 0x0100;

// Only the constants are taken from the program: the commands are the board's, not the
// program's choice. (The simulated panel links the platform library alone.)
QByteArray Command(const std::array<uint8_t, 4> &command)
{
    return QByteArray(reinterpret_cast<const char *>(command.data()), 4);
}

QByteArray CodeSection(int code)
{
    // Each decimal digit becomes one nibble: 1234 gives "1234", which becomes bytes 0x12 0x34, and
    // 56 gives "0056", which becomes 0x00 0x56.
    const QByteArray digits = QByteArray::number(code).rightJustified(4, '0');
    return QByteArray::fromHex(digits);
}

int CodeOf(const QByteArray &section)
{
    // Reverses CodeSection: bytes 0x12 0x34 give "1234", which gives 1234. A nibble above 9 makes
    // toInt fail and yield 0.
    const QByteArray digits = section.toHex();
    return digits.toInt();
}

void LayOut(SSimPanelImage &image, int code, const QByteArray &key)
{
    image.boardSections.clear();
    uint16_t address = kFirstAddress;
    for (const SFactorySection &f : kFactory) {
        const QByteArray bytes = QByteArray::fromHex(f.hex);
        // Every section is typed 1, and its size is kept in one byte.
        image.boardSections[f.number] = {1, address, uint8_t(bytes.size())};
        image.boardMemory.replace(address, bytes.size(), bytes);
        address = uint16_t(address + bytes.size() + 3); // a gap, so a read running over shows
    }
    // Only the table entry is made here: the firmware area lies outside the laid-out memory and
    // its pages go to firmwarePages.
    image.boardSections[kIpSectionFirmwareArea] = {1, image.ipBoard.firmwareStart, 1};
    // The sub-page size as four hex digits: 256 gives "0100", which becomes bytes 0x01 0x00.
    SetSimBoardSection(image, 711, QByteArray::fromHex(QByteArray::number(image.ipBoard.subPageSize, 16).rightJustified(4, '0')));
    SetSimBoardSection(image, 6, CodeSection(code));
    SetSimBoardSection(image, 4, QByteArray::fromHex(key.left(16)));
    SetSimBoardSection(image, 5, QByteArray::fromHex(key.mid(16, 16)));
    // The live code and key are set too, so listeners opened before any reset already use them.
    image.ipBoard.code = code;
    image.ipBoard.key = key;
}

SSimRawReply BoardWrite(const SSimRequest &request, SSimPanelImage &image)
{
    if (request.data.size() < 3)
        return {};
    // The first two bytes are the big-endian address and the rest is the data.
    const uint16_t address = uint16_t((uint8_t(request.data.at(0)) << 8) | uint8_t(request.data.at(1)));
    const QByteArray bytes = request.data.mid(2);
    SSimIpBoard &board = image.ipBoard;
    if (address >= board.firmwareStart) {
        // A firmware write must be exactly one sub-page. Anything else gets an empty reply and
        // nothing is stored.
        if (bytes.size() != board.subPageSize)
            return {};
        board.firmwarePages[address] = bytes;
        return {kPalvoAck, {}};
    }
    if (address + bytes.size() > image.boardMemory.size())
        return {};
    // A write at the command section's address is only ever taken as a command and never stored.
    // An unknown command gets an empty reply.
    const SSimBoardSection command = image.boardSections[kIpSectionCommand];
    if (address == command.address) {
        if (bytes == Command(kIpBoardResetCommand)) {
            ++board.resets;
            if (const QByteArray port = SimBoardSection(image, 19); port.size() == 2)
                board.port = uint16_t((uint8_t(port.at(0)) << 8) | uint8_t(port.at(1)));
            board.code = CodeOf(SimBoardSection(image, 6));
            board.key = (SimBoardSection(image, 4) + SimBoardSection(image, 5)).toHex().toUpper();
            return {kPalvoAck, {}};
        }
        if (bytes == Command(kIpBoardFactoryResetCommand)) {
            ++board.factoryResets;
            const int code = board.code;
            const QByteArray key = board.key;
            // The whole layout is rebuilt from the factory table, which drops every section
            // written since.
            LayOut(image, 1234, QByteArray(32, '0'));
            // The factory values apply at the next reset; until then the board keeps talking
            // with the code and key it had.
            board.code = code;
            board.key = key;
            return {kPalvoAck, {}};
        }
        return {};
    }
    image.boardMemory.replace(address, bytes.size(), bytes);
    return {kPalvoAck, {}};
}

} // namespace

// A section that is not laid out gives an empty array.
QByteArray SimBoardSection(const SSimPanelImage &image, uint16_t section)
{
    const auto found = image.boardSections.find(section);
    if (found == image.boardSections.end())
        return {};
    return image.boardMemory.mid(found->second.address, found->second.size);
}

void SetSimBoardSection(SSimPanelImage &image, uint16_t section, const QByteArray &bytes)
{
    const auto found = image.boardSections.find(section);
    if (found != image.boardSections.end())
        image.boardMemory.replace(found->second.address, std::min<qsizetype>(bytes.size(), found->second.size), bytes);
}

void InstallSimIpBoard(SimulatedPanel &panel, int code, const QByteArray &key)
{
    // The layout is made before the handler is set, so no write can reach the board before its
    // sections exist.
    panel.WithImage([&](SSimPanelImage &image) { LayOut(image, code, key); });
    panel.SetRawHandler(kEepromWrite, BoardWrite);
}

SSimBoardPorts ListenAsIpBoard(SimulatedPanel &panel)
{
    SSimTcpLink pass;
    pass.followsBoard = true;
    SSimTcpLink board;
    board.stuffed = true;
    board.boardHeader = true;
    board.followsBoard = true;
    SSimBoardPorts ports;
    // The pass-through port keeps the default link settings, while the board port reads stuffed
    // frames behind the header.
    ports.passThrough = panel.ListenTcp(pass);
    ports.board = panel.ListenTcp(board);
    return ports;
}

} // namespace zrc::sim
