/*
 * Tests TPhilipsLpcARM7's bootloader side: the CRC-16, command frames byte for byte, reply
 * validation, 130-byte data blocks cut from a 32 KB image, and turning Intel HEX text into that
 * image and into a .bin file. The helpers build expected values without calling the code under
 * test. WithCrc16 appends a frame's CRC-16, Record writes a correctly checksummed HEX line, and
 * HexUpTo fills a range with a known pattern. Residue checks each CRC-protected region, and
 * ErrorOf turns an ImageFromHex exception into its message so that damaged files can be compared
 * as exact texts.
 */
#include "platform/link/lpc_bootloader.h"

#include "platform/byte_utils.h"
#include "platform/link/crc32.h"
#include "platform/program_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace halvec;
using Lpc = TPhilipsLpcARM7;

namespace {

// Gives the expected form of every command frame in these tests: a six-byte body followed by two
// CRC-16 bytes.
QByteArray WithCrc16(const QByteArray &bytes)
{
    QByteArray framed = bytes;
    AppendBE16(framed, Lpc::Crc16(bytes));
    return framed;
}

QByteArray Guard(const TLpcGuardPattern &pattern)
{
    return QByteArray(reinterpret_cast<const char *>(pattern.data()), int(pattern.size()));
}

// One Intel HEX line with a correct checksum.
QByteArray Record(uint8_t type, uint16_t address, const QByteArray &data)
{
    QByteArray b;
    b.append(char(data.size()));
    AppendBE16(b, address);
    b.append(char(type));
    b.append(data);
    // The checksum is the two's complement of the 8-bit byte sum, so the sum of all bytes is 0 mod
    // 256. For the end-of-file record the sum is 0x01 and the checksum is 0x100 - 1 = 0xFF, which
    // gives ":00000001FF".
    b.append(char(uint8_t(0x100 - ByteSum8Str(b))));
    return ":" + b.toHex().toUpper() + "\r\n";
}

// A type 01 (end-of-file) record with no data. ImageFromHex refuses a file that lacks one.
const QByteArray kEof = ":00000001FF\r\n";

// Sixteen-byte data records covering [0, end), each byte its address modulo 251.
QByteArray HexUpTo(int end)
{
    // An extended linear address record of 0 sets the upper 16 address bits, so the data records
    // that follow address the image from 0.
    QByteArray hex = Record(0x04, 0, QByteArray::fromHex("0000"));
    // An end that is not a multiple of 16 is rounded up; for example, 0x20 gives exactly two data
    // records after the address record.
    for (int address = 0; address < end; address += 16) {
        QByteArray data;
        for (int i = 0; i < 16; ++i)
            data.append(char((address + i) % 251));
        hex += Record(0x00, uint16_t(address), data);
    }
    return hex;
}

// Reads a little-endian word, the order of the ARM vector table words summed in the flash image
// test.
uint32_t LE32(const QByteArray &b, int pos)
{
    return uint32_t(ByteAt(b, pos)) | uint32_t(ByteAt(b, pos + 1)) << 8 | uint32_t(ByteAt(b, pos + 2)) << 16 |
           uint32_t(ByteAt(b, pos + 3)) << 24;
}

// An MSB-first CRC with no final inversion leaves 0 after the data followed by its own CRC.
uint32_t Residue(const QByteArray &image, int first, int last)
{
    // The odd preset shows whether CrcMsbFirst left crc unwritten, which it does on an empty
    // range.
    uint32_t crc = 0xDEADBEEF;
    // Uses initial value 0, polynomial 0x04C11DB7 and no final inversion. The zero residue holds
    // only if the stored CRC was written high byte first.
    CrcMsbFirst(image.mid(first, last - first), 0, 0x04C11DB7, crc);
    return crc;
}

QString ErrorOf(const QByteArray &hex)
{
    try {
        Lpc::ImageFromHex(hex, 0);
    } catch (const EProgramError &e) {
        return e.message();
    }
    // Returns an empty string when no exception is thrown, so a damaged case that wrongly succeeds
    // shows up as a mismatch with its expected text.
    return QString();
}

} // namespace

TEST(LpcBootloaderCrc16, XmodemCheckValue)
{
    // 0x31C3 is the CRC-16/XMODEM check value. Its initial value is 0, so empty input gives 0.
    EXPECT_EQ(Lpc::Crc16("123456789"), 0x31C3);
    EXPECT_EQ(Lpc::Crc16(QByteArray()), 0);
}

TEST(LpcBootloaderFrames, CommandFramesByteForByte)
{
    struct Case
    {
        const char *name;
        QByteArray frame;
        QByteArray firstSix;
    };
    // 0x82 in the write-ram header equals this 130-byte length, and the block itself follows the
    // eight header and CRC bytes.
    const QByteArray dataBlock(130, char(0x11));
    const Case cases[] = {
        {"status", Lpc::BuildStatus(), QByteArray::fromHex("3C0000000000")},
        {"stop", Lpc::BuildStop(), QByteArray::fromHex("C30000000000")},
        {"crc", Lpc::BuildCRC(), QByteArray::fromHex("CC0000000000")},
        {"copy flash", Lpc::BuildCopyFlash(7, 31), QByteArray::fromHex("33000000071F")},
        {"erase all", Lpc::BuildEraseAll(), QByteArray::fromHex("A5") + Guard(kLpcEraseGuard)},
        {"start boot", Lpc::BuildStartBoot(), QByteArray::fromHex("55") + Guard(kLpcBootGuard)},
        {"start", Lpc::BuildStart(), QByteArray::fromHex("AA") + Guard(kLpcStartGuard)},
        {"write ram", Lpc::BuildWriteRam(dataBlock, 3, 4).left(8), QByteArray::fromHex("5A0000820304")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.frame.toHex(), WithCrc16(c.firstSix).toHex()) << c.name;

    // One frame spelled out in full fixes the CRC byte order independently of WithCrc16.
    EXPECT_EQ(Lpc::BuildStatus().toHex().toUpper(), "3C0000000000246F");
    EXPECT_EQ(Lpc::BuildWriteRam(dataBlock, 3, 4).mid(8), dataBlock);
    // The three default guards differ pairwise, so a reply that echoes the wrong guard can be
    // refused.
    EXPECT_NE(kLpcEraseGuard, kLpcBootGuard);
    EXPECT_NE(kLpcEraseGuard, kLpcStartGuard);
    EXPECT_NE(kLpcBootGuard, kLpcStartGuard);
}

TEST(LpcBootloaderFrames, GuardedCommandsCarryThePatternsTheyAreGiven)
{
    // Each guard is five bytes, and each guarded command places its guard right after the command
    // byte.
    const SLpcGuardPatterns guards{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, true};
    EXPECT_EQ(Lpc::BuildEraseAll(guards).toHex(), WithCrc16(QByteArray::fromHex("A50102030405")).toHex());
    EXPECT_EQ(Lpc::BuildStartBoot(guards).toHex(), WithCrc16(QByteArray::fromHex("55060708090A")).toHex());
    EXPECT_EQ(Lpc::BuildStart(guards).toHex(), WithCrc16(QByteArray::fromHex("AA0B0C0D0E0F")).toHex());
    // The reply check compares with what was sent, whichever patterns that carried.
    const QByteArray start = Lpc::BuildStart(guards);
    EXPECT_TRUE(Lpc::ValidateBootLoaderReceivedData(start, start));
    // Validation compares the reply with the frame actually sent, so a reply carrying the default
    // start guard is refused when custom guards were sent.
    EXPECT_FALSE(Lpc::ValidateBootLoaderReceivedData(start, Lpc::BuildStart()));
}

TEST(LpcBootloaderFrames, DataBlockIsTheSegmentAndItsCrc)
{
    QByteArray image(Lpc::kImageSize, '\0');
    // Each byte holds its 128-byte block index (truncated to char), so the bytes of a block show
    // where it came from.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i / 128);
    // The arguments are segment, then block, and the offset is block * 1024 + segment * 128.
    // Segment 7 of block 31 is 31744 + 896 = 32640, the last 128 bytes. Segment 2 of block 1 is
    // 1280.
    const QByteArray last = Lpc::BuildBlock(image, 7, 31);
    ASSERT_EQ(last.size(), 130);
    EXPECT_EQ(last.left(128), image.right(128));
    EXPECT_EQ(last, WithCrc16(image.right(128)));
    EXPECT_EQ(Lpc::BuildBlock(image, 2, 1).left(128), image.mid(1024 + 256, 128));

    try {
        // Block 32 would start at 32768, one past the image.
        Lpc::BuildBlock(image, 0, 32);
        FAIL() << "block 32 lies beyond a 32 KB image";
    } catch (const EProgramError &e) {
        EXPECT_EQ(e.message(), "Exception: Occurred Building block:32 segment:0");
    }
    // Segment 7 of block 0 spans 896 to 1024, past the 1000-byte image, so it throws.
    EXPECT_THROW(Lpc::BuildBlock(image.left(1000), 7, 0), EProgramError); // 896 + 128 > 1000
}

TEST(LpcBootloaderReplies, ValidationTable)
{
    const QByteArray status = Lpc::BuildStatus();
    // The GetStatus check below reads a status of 1 from this body. The reply is accepted because
    // the byte after the command is 0; the refused cases put 01 or 02 there.
    const QByteArray okStatus = WithCrc16(QByteArray::fromHex("3C0000010000"));
    QByteArray swappedCrc = okStatus;
    std::swap(swappedCrc[6], swappedCrc[7]);
    const QByteArray erase = Lpc::BuildEraseAll();
    QByteArray fourOfFive = erase.left(6);
    // Only the last guard byte is inverted, so four of the five guard bytes still match.
    fourOfFive[5] = char(fourOfFive[5] ^ 0xFF);

    struct Case
    {
        const char *name;
        QByteArray sent;
        QByteArray received;
        bool accepted;
    };
    // A reply must be exactly 8 bytes with its CRC in order, and it must echo the command byte.
    // Erase and start replies must also echo all five bytes of the guard that was sent. A command
    // byte with no special rule, such as 0x77, passes with any body.
    const Case cases[] = {
        {"status accepted", status, okStatus, true},
        {"empty reply", status, QByteArray(), false},
        {"seven bytes", status, okStatus.left(7), false},
        {"crc bytes swapped", status, swappedCrc, false},
        {"other command echoed", status, WithCrc16(QByteArray::fromHex("C30000010000")), false},
        {"status refused", status, WithCrc16(QByteArray::fromHex("3C0100010000")), false},
        {"write ram accepted", Lpc::BuildWriteRam(QByteArray(130, 0), 0, 0),
         WithCrc16(QByteArray::fromHex("5A0000000000")), true},
        {"copy refused", Lpc::BuildCopyFlash(7, 0), WithCrc16(QByteArray::fromHex("330200000000")), false},
        {"erase echoes the guard", erase, WithCrc16(erase.left(6)), true},
        {"erase echoes four of five guard bytes", erase, WithCrc16(fourOfFive), false},
        {"erase answered with zeros", erase, WithCrc16(QByteArray::fromHex("A50000000000")), false},
        {"start echoes the start guard", Lpc::BuildStart(), WithCrc16(Lpc::BuildStart().left(6)), true},
        {"start boot echoes the erase guard", Lpc::BuildStartBoot(),
         WithCrc16(QByteArray::fromHex("55") + Guard(kLpcEraseGuard)), false},
        {"other command byte passes", WithCrc16(QByteArray::fromHex("770000000000")),
         WithCrc16(QByteArray::fromHex("77FFFFFFFFFF")), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Lpc::ValidateBootLoaderReceivedData(c.sent, c.received), c.accepted) << c.name;

    EXPECT_EQ(Lpc::GetStatus(okStatus), 1);
    // A reply too short to hold the status yields 0 instead of reading past the end.
    EXPECT_EQ(Lpc::GetStatus(QByteArray::fromHex("3C00")), 0);
}

TEST(LpcFlashImage, DataUpTo0x1000WithVectorChecksumAndTwoCrcs)
{
    // The image always comes out as 32 KB, however little of it the HEX file fills.
    const QByteArray image = Lpc::ImageFromHex(HexUpTo(0x1000) + kEof, 0);
    ASSERT_EQ(image.size(), 32768);

    for (int a = 0; a < 0x1000; ++a) {
        // The word at 0x14 is rewritten so that the eight little-endian words from 0x00 to 0x1F
        // sum to 0 mod 2^32, so its bytes are not checked against the pattern.
        if (a < 0x14 || a >= 0x18) {
            ASSERT_EQ(ByteAt(image, a), a % 251) << a;
        }
    }
    uint32_t sum = 0;
    for (int pos = 0; pos < 0x20; pos += 4)
        sum += LE32(image, pos);
    EXPECT_EQ(sum, 0u);

    // Unfilled bytes are zero up to the lower CRC slot at 0x6FFC, which protects 0x0000 to 0x6FFB.
    EXPECT_EQ(image.mid(0x1000, 0x6FFC - 0x1000), QByteArray(0x6FFC - 0x1000, '\0'));
    // The upper region 0x7000 to 0x7FFB is zero, with its own CRC stored high byte first at
    // 0x7FFC.
    EXPECT_EQ(image.mid(0x7000, 0xFFC), QByteArray(0xFFC, '\0'));
    EXPECT_NE(GetBE32(image, 0x6FFC), 0u);
    EXPECT_EQ(Residue(image, 0x0000, 0x7000), 0u);
    EXPECT_EQ(Residue(image, 0x7000, 0x8000), 0u);
    uint32_t upperCrc = 0;
    CrcMsbFirst(image.mid(0x7000, 0xFFC), 0, 0x04C11DB7, upperCrc);
    EXPECT_EQ(GetBE32(image, 0x7FFC), upperCrc);
}

TEST(LpcFlashImage, IndexSixHasOneCrcOverTheWholeImage)
{
    // Data in both CRC slots: the slots are cleared before the CRCs are computed.
    const QByteArray hex = HexUpTo(0x100) + Record(0, 0x6FF0, QByteArray(16, char(0x77))) +
                           Record(0, 0x7FF0, QByteArray(16, char(0x66))) + kEof;
    // With index 6 only the 0x7FFC slot holds a CRC, and it covers everything before it. The HEX
    // data at 0x6FF0 to 0x6FFF stays in place.
    const QByteArray image = Lpc::ImageFromHex(hex, 6);
    EXPECT_EQ(image.mid(0x6FF0, 16), QByteArray(16, char(0x77))); // no CRC at 0x6FFC
    // Only 12 of the 16 bytes of 0x66 survive, because the last four are overwritten by the CRC.
    EXPECT_EQ(image.mid(0x7FF0, 12), QByteArray(12, char(0x66)));
    EXPECT_EQ(Residue(image, 0, 0x8000), 0u);

    QByteArray cleared = image;
    PutBE32(cleared, 0x7FFC, 0);
    uint32_t crc = 0;
    CrcMsbFirst(cleared.left(0x7FFC), 0, 0x04C11DB7, crc);
    EXPECT_EQ(GetBE32(image, 0x7FFC), crc);

    // Index 5 keeps the lower CRC at 0x6FFC, overwriting the 0x77 bytes there, as index 0 does.
    const QByteArray other = Lpc::ImageFromHex(hex, 5);
    EXPECT_NE(other.mid(0x6FFC, 4), QByteArray(4, char(0x77)));
    EXPECT_EQ(Residue(other, 0, 0x7000), 0u);
}

TEST(LpcFlashImage, RecordsBeyondTheDataRecordsAreHandled)
{
    // The classic example record puts 16 bytes at 0x0100; start addresses hold no image bytes.
    const QByteArray hex = Record(0x02, 0, QByteArray::fromHex("0000")) +
                           Record(0x03, 0, QByteArray::fromHex("12345678")) +
                           ":10010000214601360121470136007EFE09D2190140\n" +
                           Record(0x05, 0, QByteArray::fromHex("9ABCDEF0")) + "\n" + kEof +
                           "garbage after the end is never read\n";
    const QByteArray image = Lpc::ImageFromHex(hex, 0);
    EXPECT_EQ(image.mid(0x100, 16).toHex().toUpper(), "214601360121470136007EFE09D21901");
    EXPECT_EQ(image.mid(0, 0x14), QByteArray(0x14, '\0'));
    EXPECT_EQ(image.mid(0x18, 8), QByteArray(8, '\0'));

    // Data from upper address 0x00FF on ends the reading as an end-of-file record would.
    const QByteArray high = HexUpTo(0x20) + Record(0x04, 0, QByteArray::fromHex("00FF")) +
                            Record(0x00, 0, QByteArray(4, char(0x55))) + Record(0x00, 0x40, "zz");
    // Bytes before the 0x00FF address record are kept, while the record at 0x40 after it never
    // lands.
    const QByteArray highImage = Lpc::ImageFromHex(high, 0);
    EXPECT_EQ(highImage.mid(0x40, 2), QByteArray(2, '\0'));
    EXPECT_EQ(ByteAt(highImage, 0x1F), 0x1F);

    // The very last byte of the image is a valid address.
    EXPECT_NO_THROW(Lpc::ImageFromHex(Record(0, 0x7FFF, "A") + kEof, 0));
}

TEST(LpcFlashImage, DamagedFilesAreRefusedWithTheLine)
{
    struct Case
    {
        const char *name;
        QByteArray hex;
        const char *message;
    };
    const Case cases[] = {
        {"bad checksum", ":10010000214601360121470136007EFE09D2190141\n" + kEof,
         "Intel HEX line 1: record checksum is wrong: 0x41 found, 0x40 expected"},
        {"address past the image", Record(0, 0x7FF8, QByteArray(16, 'a')) + kEof,
         "Intel HEX line 1: data at address 0x7FF8 lies outside the 32 KB flash image"},
        {"upper address past the image",
         Record(0x04, 0, QByteArray::fromHex("0001")) + Record(0, 0x0000, "ab") + kEof,
         "Intel HEX line 2: data at address 0x10000 lies outside the 32 KB flash image"},
        {"truncated record", HexUpTo(0x20) + ":10010000214601360121470136\n" + kEof,
         "Intel HEX line 4: record is cut short: 26 hexadecimal digits, 42 expected"},
        {"truncated to the colon", ":\n" + kEof, "Intel HEX line 1: record is cut short: 0 hexadecimal digits, 10 expected"},
        {"too long", ":00000001FF00\n", "Intel HEX line 1: record is longer than its byte count says"},
        {"no end-of-file record", HexUpTo(0x40), "Intel HEX file has no end-of-file record: it is incomplete"},
        {"not hexadecimal", ":0G00000001FF\n", "Intel HEX line 1: record holds a character that is not hexadecimal"},
        {"no colon", "10010000214601360121470136007EFE09D2190140\n" + kEof,
         "Intel HEX line 1: not an Intel HEX record (no leading colon)"},
        {"unknown record type", Record(0x06, 0, "ab") + kEof, "Intel HEX line 1: unknown record type 6"},
        {"segment address", Record(0x02, 0, QByteArray::fromHex("1000")) + kEof,
         "Intel HEX line 1: extended segment address 0x1000 is not supported"},
        {"malformed linear address", Record(0x04, 0, QByteArray::fromHex("00")) + kEof,
         "Intel HEX line 1: extended linear address record is malformed"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ErrorOf(c.hex), QString::fromLatin1(c.message)) << c.name;
}

TEST(LpcFlashImage, BinFileIsWrittenBesideTheHexFileOnlyWhenSound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath("board.hex");
    const QByteArray goodHex = HexUpTo(0x80) + kEof;
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(goodHex);
    }
    // On success the image is written to the same path with ".bin" appended.
    Lpc::BuildBinFromHex(good, 0);
    QFile bin(good + ".bin");
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    EXPECT_EQ(bin.readAll(), Lpc::ImageFromHex(goodHex, 0));

    const QString bad = dir.filePath("damaged.hex");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(HexUpTo(0x80)); // cut before its end-of-file record
    }
    try {
        Lpc::BuildBinFromHex(bad, 0);
        FAIL() << "an incomplete file must not give an image";
    } catch (const EProgramError &e) {
        // The error names the file first, then the same text ImageFromHex produces.
        EXPECT_EQ(e.message(), bad + ": Intel HEX file has no end-of-file record: it is incomplete");
    }
    EXPECT_FALSE(QFile::exists(bad + ".bin"));

    EXPECT_THROW(Lpc::BuildBinFromHex(dir.filePath("missing.hex"), 0), EProgramError);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.hex.bin")));
    // Only board.hex, board.hex.bin and damaged.hex exist, so neither failure left a file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}
