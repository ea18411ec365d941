/*
 * Builds the 8-byte command frames of the LPC bootloader and the 130-byte blocks of image data,
 * checks the bootloader's replies, and turns an Intel HEX text into the 32 KB flash image. Every
 * frame is made by CommandFrame: the command byte, five parameter bytes and a big-endian CRC-16 of
 * those six. The Build functions only choose the parameters. ImageFromHex decodes each line with
 * ParseRecord and copies data records into a zero-filled image. It then writes the vector checksum
 * and, after it, the area CRC-32s, so the CRCs cover the final vector word. BuildBinFromHex adds
 * file reading to this and writes the output all or nothing.
 */
#include "platform/link/lpc_bootloader.h"

#include "platform/byte_utils.h"
#include "platform/link/crc32.h"
#include "platform/program_error.h"

#include <QFile>
#include <QSaveFile>

#include <cctype>

namespace halvec {

namespace {

// The frame is six bytes plus the big-endian CRC-16 of those six, 8 bytes in all, which is the
// kFrameSize that ValidateBootLoaderReceivedData expects of a reply.
QByteArray CommandFrame(uint8_t command, const std::array<uint8_t, 5> &parameters)
{
    QByteArray frame;
    frame.append(static_cast<char>(command));
    for (uint8_t p : parameters)
        frame.append(static_cast<char>(p));
    AppendBE16(frame, TPhilipsLpcARM7::Crc16(frame));
    return frame;
}

QByteArray CommandFrame(uint8_t command)
{
    // Commands that carry no parameter send five zero bytes in their place.
    return CommandFrame(command, {0, 0, 0, 0, 0});
}

// The ARM vector table is read by the chip itself, so its words are little-endian, unlike
// everything the program exchanges with the panels.
uint32_t GetLE32(const QByteArray &b, int pos)
{
    // Byte pos is the least significant, so bytes 0x78 0x56 0x34 0x12 give 0x12345678.
    return static_cast<uint32_t>(ByteAt(b, pos)) | (static_cast<uint32_t>(ByteAt(b, pos + 1)) << 8) |
           (static_cast<uint32_t>(ByteAt(b, pos + 2)) << 16) | (static_cast<uint32_t>(ByteAt(b, pos + 3)) << 24);
}

// Overwrites four bytes that already exist, so the array must already reach pos + 3.
void PutLE32(QByteArray &b, int pos, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[pos + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The word at 0x14 makes the eight vector words sum to zero: the chip's valid-user-code rule.
void SetVectorChecksum(QByteArray &image)
{
    // The word at 0x14 is skipped, so its old value does not count: if the other seven words sum
    // to 0x12345678, 0x14 gets 0xEDCBA988 and the eight words wrap to 0 modulo 2^32.
    uint32_t sum = 0;
    for (int pos = 0; pos < 0x20; pos += 4)
        if (pos != 0x14)
            sum += GetLE32(image, pos);
    PutLE32(image, 0x14, 0u - sum);
}

// The CRC of [first, last - 4) stored big-endian in the area's last four bytes.
void StoreAreaCrc(QByteArray &image, int first, int last)
{
    // The slot lies just past the CRC's range: for the area 0x0000..0x7000 the CRC covers
    // 0x0000..0x6FFB and is stored at 0x6FFC..0x6FFF.
    const int slot = last - 4;
    PutBE32(image, slot, 0);
    uint32_t crc = 0;
    // The register starts at 0, with no reflection or final inversion. The range is never empty
    // for the areas used here, so crc is always set.
    CrcMsbFirst(image.mid(first, slot - first), 0, 0x04C11DB7, crc);
    PutBE32(image, slot, crc);
}

EProgramError HexError(int lineNumber, const QString &what)
{
    return EProgramError(QStringLiteral("Intel HEX line %1: %2").arg(lineNumber).arg(what));
}

// HexNumber(0xA, 2) gives "0x0A"; a value wider than digits keeps all of its digits.
QString HexNumber(uint32_t value, int digits)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// A decoded record: its type byte, its 16-bit address within the current 64 KB window, and its
// data without the count and checksum bytes.
struct HexRecord
{
    uint8_t type = 0;
    uint16_t offset = 0;
    QByteArray data;
};

// Decodes one ":LLAAAATT<data>CC" line, checking its length and its checksum.
HexRecord ParseRecord(const QByteArray &line, int lineNumber)
{
    if (!line.startsWith(':'))
        throw HexError(lineNumber, QStringLiteral("not an Intel HEX record (no leading colon)"));
    const QByteArray hex = line.mid(1);
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw HexError(lineNumber, QStringLiteral("record holds a character that is not hexadecimal"));
    // Count, address, type and checksum take ten digits; each data byte two more.
    const qsizetype expected = hex.size() < 2 ? 10 : 10 + 2 * qsizetype(QByteArray::fromHex(hex.left(2)).at(0) & 0xFF);
    // A count byte of 0x10 expects 42 digits. A line of fewer than two digits is measured against
    // 10 and so reported as cut short.
    if (hex.size() < expected)
        throw HexError(lineNumber, QStringLiteral("record is cut short: %1 hexadecimal digits, %2 expected")
                                       .arg(hex.size())
                                       .arg(expected));
    if (hex.size() > expected)
        throw HexError(lineNumber, QStringLiteral("record is longer than its byte count says"));

    const QByteArray bytes = QByteArray::fromHex(hex);
    // The bytes, checksum included, must sum to 0 modulo 256. The expected value shown is the
    // two's complement of the sum of the other bytes.
    if (ByteSum8Str(bytes) != 0) {
        const auto found = ByteAt(bytes, int(bytes.size()) - 1);
        const auto expectedSum = static_cast<uint8_t>(0u - ByteSum8Str(bytes.chopped(1)));
        throw HexError(lineNumber, QStringLiteral("record checksum is wrong: %1 found, %2 expected")
                                       .arg(HexNumber(found, 2), HexNumber(expectedSum, 2)));
    }

    HexRecord record;
    record.offset = GetBE16(bytes, 1);
    record.type = ByteAt(bytes, 3);
    // Skips the count, the two address bytes and the type, and drops the trailing checksum byte.
    record.data = bytes.mid(4, bytes.size() - 5);
    return record;
}

} // namespace

uint16_t TPhilipsLpcARM7::Crc16(const QByteArray &data)
{
    // Each byte enters the top of the register and is shifted out bit by bit, with 0x1021 XORed in
    // whenever bit 15 falls out; an empty input gives 0.
    uint16_t crc = 0;
    for (char ch : data) {
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(ch) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

QByteArray TPhilipsLpcARM7::BuildStatus() { return CommandFrame(kCmdStatus); }
QByteArray TPhilipsLpcARM7::BuildStop() { return CommandFrame(kCmdStop); }
QByteArray TPhilipsLpcARM7::BuildCRC() { return CommandFrame(kCmdCRC); }
QByteArray TPhilipsLpcARM7::BuildEraseAll(const SLpcGuardPatterns &guards)
{
    return CommandFrame(kCmdEraseAll, guards.erase);
}

QByteArray TPhilipsLpcARM7::BuildStartBoot(const SLpcGuardPatterns &guards)
{
    return CommandFrame(kCmdStartBoot, guards.boot);
}

QByteArray TPhilipsLpcARM7::BuildStart(const SLpcGuardPatterns &guards)
{
    return CommandFrame(kCmdStart, guards.start);
}

QByteArray TPhilipsLpcARM7::BuildCopyFlash(uint8_t seg, uint8_t block)
{
    return CommandFrame(kCmdCopyFlash, {0, 0, 0, seg, block});
}

QByteArray TPhilipsLpcARM7::BuildWriteRam(const QByteArray &dataBlock, uint8_t seg, uint8_t block)
{
    const auto length = static_cast<uint16_t>(dataBlock.size());
    // The length goes big-endian into parameters 2 and 3, so a 130-byte block from BuildBlock
    // gives 0x00 0x82. The data follow the frame's CRC and are not covered by it.
    QByteArray frame = CommandFrame(kCmdWriteRam, {0, static_cast<uint8_t>(length >> 8),
                                                   static_cast<uint8_t>(length & 0xFF), seg, block});
    frame.append(dataBlock);
    return frame;
}

QByteArray TPhilipsLpcARM7::BuildBlock(const QByteArray &sourceBinaryFile, uint8_t seg, uint8_t block)
{
    // Block 3, segment 2 starts at 3 * 1024 + 2 * 128 = 3328 and needs the image to reach byte
    // 3455; the result is those 128 bytes plus 2 CRC bytes.
    const qsizetype offset = qsizetype(block) * kBlockSize + qsizetype(seg) * kSegmentSize;
    if (offset + kSegmentSize > sourceBinaryFile.size())
        throw EProgramError(QStringLiteral("Exception: Occurred Building block:%1 segment:%2").arg(block).arg(seg));
    QByteArray result = sourceBinaryFile.mid(offset, kSegmentSize);
    AppendBE16(result, Crc16(result));
    return result;
}

uint8_t TPhilipsLpcARM7::GetStatus(const QByteArray &rxStsMsg)
{
    return rxStsMsg.size() > 3 ? ByteAt(rxStsMsg, 3) : 0;
}

bool TPhilipsLpcARM7::ValidateBootLoaderReceivedData(const QByteArray &dataSent, const QByteArray &dataReceived)
{
    // A reply must be a whole 8-byte frame whose CRC over its first six bytes matches bytes 6-7,
    // and it must echo the command byte that was sent.
    if (dataReceived.size() < kFrameSize || dataSent.size() < 6)
        return false;
    if (Crc16(dataReceived.left(6)) != GetBE16(dataReceived, 6))
        return false;
    const uint8_t command = ByteAt(dataSent, 0);
    if (ByteAt(dataReceived, 0) != command)
        return false;
    switch (command) {
    case kCmdStatus:
    case kCmdCopyFlash:
    case kCmdWriteRam:
    case kCmdStop:
    case kCmdCRC:
        // Commands without guards are accepted when byte 1 of the reply is zero.
        return ByteAt(dataReceived, 1) == 0;
    case kCmdStartBoot:
    case kCmdEraseAll:
    case kCmdStart:
        // Guarded commands are accepted only when the board echoes the five guard bytes that were
        // sent.
        return dataReceived.mid(1, 5) == dataSent.mid(1, 5);
    default:
        // Any other command byte passes on the CRC and the echo alone.
        return true;
    }
}

QByteArray TPhilipsLpcARM7::ImageFromHex(const QByteArray &hexText, uint8_t index)
{
    // Bytes that no data record writes stay zero in the image.
    QByteArray image(kImageSize, '\0');
    uint32_t upper = 0;
    bool ended = false;
    int lineNumber = 0;
    // Empty lines are skipped but still counted, so error line numbers match the file; trimmed()
    // also drops a trailing carriage return.
    for (const QByteArray &rawLine : hexText.split('\n')) {
        ++lineNumber;
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        const HexRecord record = ParseRecord(line, lineNumber);
        switch (record.type) {
        case 0x00: {
            // Records from 0xFF0000 up carry nothing for the flash: reading ends at the first one.
            if (upper > 254) {
                ended = true;
                break;
            }
            // With upper 0, offset 0x7FF0 and 16 bytes, the record ends exactly at 0x8000 and is
            // accepted. With 17 bytes, or with any non-zero upper below 0xFF, it throws.
            const uint32_t address = upper * 65536u + record.offset;
            if (address + static_cast<uint32_t>(record.data.size()) > static_cast<uint32_t>(kImageSize))
                throw HexError(lineNumber, QStringLiteral("data at address %1 lies outside the 32 KB flash image")
                                               .arg(HexNumber(address, 4)));
            image.replace(static_cast<qsizetype>(address), record.data.size(), record.data);
            break;
        }
        case 0x01:
            // Records after the end-of-file record are never parsed.
            ended = true;
            break;
        case 0x02:
            // Honouring a non-zero segment would move the data; ignoring it would misplace it.
            if (record.data.size() != 2)
                throw HexError(lineNumber, QStringLiteral("extended segment address record is malformed"));
            if (GetBE16(record.data, 0) != 0)
                throw HexError(lineNumber,
                                         QStringLiteral("extended segment address %1 is not supported")
                                             .arg(HexNumber(GetBE16(record.data, 0), 4)));
            break;
        case 0x03:
        case 0x05:
            // Start addresses say where execution begins; they hold no image bytes.
            break;
        case 0x04:
            if (record.data.size() != 2)
                throw HexError(lineNumber, QStringLiteral("extended linear address record is malformed"));
            upper = GetBE16(record.data, 0);
            break;
        default:
            throw HexError(lineNumber, QStringLiteral("unknown record type %1").arg(record.type));
        }
        if (ended)
            break;
    }
    if (!ended)
        throw EProgramError(QStringLiteral("Intel HEX file has no end-of-file record: it is incomplete"));

    // The vector checksum is written before the CRCs, so the first area's CRC covers the final
    // word at 0x14.
    SetVectorChecksum(image);
    if (index == 6) {
        StoreAreaCrc(image, 0x0000, 0x8000);
    } else {
        StoreAreaCrc(image, 0x0000, 0x7000);
        StoreAreaCrc(image, 0x7000, 0x8000);
    }
    return image;
}

void TPhilipsLpcARM7::BuildBinFromHex(const QString &theHexFile, uint8_t index)
{
    QFile in(theHexFile);
    if (!in.open(QIODevice::ReadOnly))
        throw EProgramError(QStringLiteral("Cannot open %1: %2").arg(theHexFile, in.errorString()));
    const QByteArray hexText = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw EProgramError(QStringLiteral("Cannot read %1: %2").arg(theHexFile, in.errorString()));

    QByteArray image;
    try {
        image = ImageFromHex(hexText, index);
    } catch (const EProgramError &e) {
        // The file name is put in front of the message, which already names the line.
        throw EProgramError(theHexFile + QStringLiteral(": ") + e.message());
    }

    const QString binFile = theHexFile + QStringLiteral(".bin");
    // QSaveFile writes to a temporary file and replaces binFile only on commit, so a failure
    // leaves no partial output; "fw.hex" gives "fw.hex.bin".
    QSaveFile out(binFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(image) != image.size() || !out.commit())
        throw EProgramError(QStringLiteral("Cannot write %1: %2").arg(binFile, out.errorString()));
}

} // namespace halvec
