/*
 * Checks the CRC-32 helpers against zlib's crc32 and against a bit-at-a-time reference. It covers
 * the whole-string function, the lookup table and its self-test, the bare table step, the stream
 * reader's position and error handling, and the MSB-first variant with any initial value and
 * polynomial. Pattern gives repeatable pseudo-random data so that long inputs can be compared with
 * zlib. FailingDevice gives a device whose reads fail partway through.
 */
#include "platform/link/crc32.h"

#include "platform/program_error.h"

#include "tests/platform/link/failing_device.h"

#include <QBuffer>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace halvec;
using halvec::testing::FailingDevice;

namespace {

// The same n always yields the same bytes, because bits 16 to 23 of a fixed linear congruential
// recurrence become each byte, so a failing length reproduces exactly.
QByteArray Pattern(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    uint32_t x = 12345;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 16);
    }
    return b;
}

uint32_t ZlibCrc(const QByteArray &b)
{
    // Seeding with crc32(0, Z_NULL, 0) takes zlib's own initial value, so this is zlib's full
    // CRC-32 of b and uses nothing from the code under test.
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(b.constData()), uInt(b.size())));
}

// Independent of the function under test: each byte is xored into the top of the register
// and then shifted out, the textbook long division.
uint32_t ReferenceMsbFirst(const QByteArray &b, uint32_t init, uint32_t poly)
{
    // No final inversion is applied. With init 0xFFFFFFFF and polynomial 0x04C11DB7 this gives the
    // CRC-32/MPEG-2 check value, which CrcMsbFirst must match.
    uint32_t reg = init;
    for (char ch : b) {
        reg ^= uint32_t(uint8_t(ch)) << 24;
        // Eight shift steps consume the byte placed in the top eight bits, and the polynomial is
        // xored in whenever a set top bit is shifted out.
        for (int k = 0; k < 8; ++k)
            reg = (reg & 0x80000000u) ? (reg << 1) ^ poly : reg << 1;
    }
    return reg;
}

} // namespace

TEST(Crc32, StandardCheckValues)
{
    EXPECT_EQ(Crc32OfString(QByteArray()), 0u);
    // This is the standard CRC-32 check value for the nine ASCII digits. The empty case gives 0
    // because the initial and final inversions cancel.
    EXPECT_EQ(Crc32OfString("123456789"), 0xCBF43926u);
    for (int n : {1, 15, 4096, 300001}) {
        const QByteArray b = Pattern(n);
        EXPECT_EQ(Crc32OfString(b), ZlibCrc(b)) << n;
    }
}

TEST(Crc32, TableAndItsSelfTest)
{
    const TCrc32Table &t = Crc32Table();
    // Entries 1 and 255 pin the table to the reflected form zlib uses, so a table built in the
    // other bit order fails here.
    EXPECT_EQ(t[0], 0u);
    EXPECT_EQ(t[1], 0x77073096u);
    EXPECT_EQ(t[255], 0x2D02EF8Du);
    EXPECT_EQ(Crc32TableSelfTestValue(t), 0x6FCF9E13u);
    EXPECT_NO_THROW(Crc32CheckTable(t));

    TCrc32Table damaged = t;
    damaged[17] ^= 0x100;
    try {
        Crc32CheckTable(damaged);
        FAIL() << "a damaged table must be refused";
    } catch (const EProgramError &e) {
        EXPECT_TRUE(e.message().startsWith("CRC32 Table CRC32 is "));
        EXPECT_TRUE(e.message().endsWith(", expecting $6FCF9E13"));
        // The message is 21 fixed characters, eight hex digits of the damaged table's self-test
        // value, then the 21 characters of ", expecting $6FCF9E13". Offset 21 with length 8 picks
        // out those digits.
        const QString digits = e.message().mid(21, 8);
        EXPECT_EQ(digits, digits.toUpper());
        EXPECT_EQ(digits.toUInt(nullptr, 16), Crc32TableSelfTestValue(damaged));
        EXPECT_EQ(e.message().size(), 21 + 8 + 21);
    }
}

TEST(Crc32, UpdateIsTheBareTableStep)
{
    uint32_t crc = 0xFFFFFFFFu;
    // Crc32Update neither inverts its input nor its result. The caller seeds 0xFFFFFFFF and
    // inverts at the end, and calls over 4 then 5 bytes chain to the CRC of the whole string.
    Crc32Update("1234", 4, crc);
    Crc32Update("56789", 5, crc);
    EXPECT_EQ(~crc, 0xCBF43926u);
    uint32_t untouched = 0x12345678u;
    Crc32Update("x", 0, untouched);
    EXPECT_EQ(untouched, 0x12345678u);
}

TEST(Crc32, StreamCoversTheWholeContentWhateverThePosition)
{
    QByteArray content("123456789");
    QBuffer buffer(&content);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // Positions 0, 4 and 9 (the end) all give the CRC of the whole buffer, and the position is
    // restored afterwards.
    for (qint64 pos : {0, 4, 9}) {
        buffer.seek(pos);
        uint32_t crc = 0;
        uint16_t readError = 7;
        Crc32OfStream(buffer, crc, readError);
        EXPECT_EQ(crc, 0xCBF43926u);
        EXPECT_EQ(readError, 0);
        EXPECT_EQ(buffer.pos(), pos);
    }

    QByteArray big = Pattern(200000); // larger than one read
    QBuffer bigBuffer(&big);
    ASSERT_TRUE(bigBuffer.open(QIODevice::ReadOnly));
    uint32_t crc = 0;
    uint16_t readError = 0;
    Crc32OfStream(bigBuffer, crc, readError);
    EXPECT_EQ(crc, ZlibCrc(big));

    QByteArray empty;
    QBuffer emptyBuffer(&empty);
    ASSERT_TRUE(emptyBuffer.open(QIODevice::ReadOnly));
    readError = 5;
    // An empty device counts as a successful read: crc becomes 0 and readError is cleared from 5.
    Crc32OfStream(emptyBuffer, crc, readError);
    EXPECT_EQ(crc, 0u);
    EXPECT_EQ(readError, 0);
}

TEST(Crc32, StreamReadFailureIsReportedNotRaised)
{
    const QByteArray content = Pattern(100);
    FailingDevice failing(content, 40);
    uint32_t crc = 0;
    uint16_t readError = 0;
    EXPECT_NO_THROW(Crc32OfStream(failing, crc, readError));
    // The failure comes back as readError 1 rather than an exception, and crc is not the CRC of
    // the full content.
    EXPECT_EQ(readError, 1);
    EXPECT_NE(crc, Crc32OfString(content));

    // A stream that cannot be read at all is a read failure too, not the CRC of nothing.
    QByteArray data("123456789");
    // The buffer is never opened, so the first read already fails.
    QBuffer closed(&data);
    readError = 0;
    Crc32OfStream(closed, crc, readError);
    EXPECT_EQ(readError, 1);
}

TEST(Crc32, MsbFirstAgainstTheLongDivision)
{
    uint32_t crc = 0;
    EXPECT_TRUE(CrcMsbFirst("123456789", 0xFFFFFFFFu, 0x04C11DB7u, crc));
    EXPECT_EQ(crc, 0x0376E6E7u); // CRC-32/MPEG-2
    // The reference is held to the same check value, so agreement in the loop below vouches for
    // both.
    EXPECT_EQ(ReferenceMsbFirst("123456789", 0xFFFFFFFFu, 0x04C11DB7u), 0x0376E6E7u);

    struct Case { uint32_t init; uint32_t poly; int length; };
    const Case cases[] = {{0xFFFFFFFFu, 0x04C11DB7u, 1}, {0, 0x04C11DB7u, 1000}, {0x12345678u, 0x1EDC6F41u, 77},
                          {0xFFFFFFFFu, 0x814141ABu, 4096}};
    for (const auto &c : cases) {
        const QByteArray b = Pattern(c.length);
        ASSERT_TRUE(CrcMsbFirst(b, c.init, c.poly, crc));
        EXPECT_EQ(crc, ReferenceMsbFirst(b, c.init, c.poly)) << c.length;
    }

    crc = 0xDEADBEEFu;
    // Empty input returns false and leaves crc untouched, so callers must test the return value
    // before using crc.
    EXPECT_FALSE(CrcMsbFirst(QByteArray(), 0xFFFFFFFFu, 0x04C11DB7u, crc));
    EXPECT_EQ(crc, 0xDEADBEEFu);
}
