/*
 * Checks the AES-128 helpers. AesKeyFromText turns a hex text into a 16-byte key, and AesExpandKey
 * and AesExpandDecryptKey build the round-key schedules. The string forms encipher each 16-byte
 * block on its own and zero-fill a short last block. The stream forms read the whole source from
 * its start and write the same bytes as the string forms. Stream failures surface as EProgramError
 * carrying a fixed message, not as a false result.
 */
#include "platform/link/aes128.h"

#include "platform/program_error.h"

#include "tests/platform/link/failing_device.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace halvec;
using halvec::testing::FailingDevice;

namespace {

const QString kFipsKey = QStringLiteral("000102030405060708090a0b0c0d0e0f");

QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Runs the call and returns the message of the EProgramError it raises, or a marker text when
// nothing is thrown, so one expectation can compare the outcome.
QString ThrownMessage(const std::function<void()> &call)
{
    try {
        call();
    } catch (const EProgramError &e) {
        return e.message();
    }
    return QStringLiteral("<nothing thrown>");
}

} // namespace

TEST(Aes128, KnownAnswersBothWays)
{
    struct Case { QString key; QByteArray plain; QByteArray cipher; };
    const Case cases[] = {
        // The AES-128 example of FIPS-197, in lower and in upper case.
        {kFipsKey, Hex("00112233445566778899aabbccddeeff"), Hex("69c4e0d86a7b0430d8cdb78070b4c55a")},
        {kFipsKey.toUpper(), Hex("00112233445566778899aabbccddeeff"), Hex("69c4e0d86a7b0430d8cdb78070b4c55a")},
        // The cipher example worked round by round in FIPS-197.
        {"2b3f4c92420bce57e3989dce43c2c7c5", Hex("3243f6a8885a308d313198a2e0370734"),
         Hex("3925841d02dc09fbdc118597196a0b32")},
        // The all-zero key is a valid key for the cipher itself.
        {QString(32, '0'), QByteArray(16, 0), Hex("66e94bd4ef8a2c3b884cfa59ca342b2e")},
        // Two blocks of the ECB example: each block is enciphered on its own.
        {"2B7E151628AED2A6ABF7158809CF4F3C",
         Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"),
         Hex("3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf")},
    };
    // Each case is checked in both directions, so a wrong inverse cipher fails even when
    // encryption is correct.
    for (const auto &c : cases) {
        // Comparing hex texts makes a mismatch readable in the failure output.
        EXPECT_EQ(AesEncryptString(c.plain, c.key).toHex(), c.cipher.toHex()) << c.key.toStdString();
        EXPECT_EQ(AesDecryptString(c.cipher, c.key).toHex(), c.plain.toHex()) << c.key.toStdString();
    }
}

TEST(Aes128, KeyScheduleMatchesFipsExpansion)
{
    const TAesKey key = AesKeyFromText("2b3f4c92420bce57e3989dce43c2c7c5");
    const TAesSchedule w = AesExpandKey(key);
    // The schedule holds 11 round keys of four words each, so its indices run from 0 to 43. Word 4
    // is the first derived word and word 43 the last.
    EXPECT_EQ(w[4], 0xa0fafe17u);
    EXPECT_EQ(w[43], 0xb6630ca6u);
    // The deciphering schedule keeps the first and last round keys unchanged.
    const TAesSchedule dw = AesExpandDecryptKey(key);
    for (int i : {0, 1, 2, 3, 40, 41, 42, 43})
        EXPECT_EQ(dw[i], w[i]);
    // The inner round keys of the deciphering schedule are transformed, so word 4 differs from the
    // enciphering schedule.
    EXPECT_NE(dw[4], w[4]);
}

TEST(Aes128, KeyTextRules)
{
    // A pair that is not hexadecimal gives 0; only the first 32 characters count.
    TAesKey expected{};
    // Bytes 1 to 15 equal their own index, and byte 0 stays 0.
    for (int i = 1; i < 16; ++i)
        expected[i] = uint8_t(i);
    // "GG" is not a hex pair, so byte 0 becomes 0 while the other pairs are read normally.
    EXPECT_EQ(AesKeyFromText("GG0102030405060708090a0b0c0d0e0f"), expected);
    // Characters after the first 32 are ignored, so the trailing "FFFF" changes nothing.
    EXPECT_EQ(AesKeyFromText("000102030405060708090a0b0c0d0e0fFFFF"), AesKeyFromText(kFipsKey));
    expected[0] = 0;
    expected[1] = 0;
    // The pairs here are "00" and "x1", and the second is not hex, so bytes 0 and 1 are both 0.
    EXPECT_EQ(AesKeyFromText("00n419276478937299456j8g0j3d0u3x"), expected);
    // A text too short to hold a pair gives 0 for it instead of reading past its end.
    TAesKey shortKey{};
    shortKey[0] = 0xAB;
    // "AB" fills byte 0. In "ABC" the lone "C" cannot form a pair, so it adds nothing and bytes 1
    // to 15 stay 0.
    EXPECT_EQ(AesKeyFromText("AB"), shortKey);
    EXPECT_EQ(AesKeyFromText("ABC"), shortKey);
    EXPECT_EQ(AesKeyFromText(""), TAesKey{});

    const QByteArray plain = Hex("00112233445566778899aabbccddeeff");
    EXPECT_EQ(AesEncryptString(plain, "GG0102030405060708090a0b0c0d0e0f"),
              AesEncryptString(plain, kFipsKey)); // byte 0 of that key is 0 anyway
    // A key that differs only in byte 0 gives a different ciphertext, so the "GG" pair really
    // became 0 rather than leaving byte 0 unset.
    EXPECT_NE(AesEncryptString(plain, "GG0102030405060708090a0b0c0d0e0f"),
              AesEncryptString(plain, "010102030405060708090a0b0c0d0e0f"));
}

TEST(Aes128, StringFormsPadWithZerosAndKeepThePadding)
{
    // Empty input gives empty output in both directions, with no padding block added.
    EXPECT_TRUE(AesEncryptString(QByteArray(), kFipsKey).isEmpty());
    EXPECT_TRUE(AesDecryptString(QByteArray(), kFipsKey).isEmpty());

    const QByteArray plain17("ABCDEFGHIJKLMNOPQ");
    const QByteArray cipher = AesEncryptString(plain17, kFipsKey);
    // 17 bytes round up to two blocks, 32 bytes in all.
    ASSERT_EQ(cipher.size(), 32);
    // Deciphering keeps the zero fill, so a caller must strip trailing zeros itself if it needs
    // to.
    EXPECT_EQ(AesDecryptString(cipher, kFipsKey), plain17 + QByteArray(15, 0));
    // The last block is the zero-filled tail enciphered on its own.
    EXPECT_EQ(cipher.mid(16), AesEncryptString(QByteArray("Q") + QByteArray(15, 0), kFipsKey));
    // A length that is already a multiple of 16 gets no extra block.
    EXPECT_EQ(AesEncryptString(QByteArray(16, 'x'), kFipsKey).size(), 16);

    // A ciphertext of odd length is deciphered with the same zero fill.
    const QByteArray odd = cipher.left(20);
    // The 20-byte input is read as one full block plus 4 bytes that are zero-filled to a second
    // block before deciphering.
    EXPECT_EQ(AesDecryptString(odd, kFipsKey),
              AesDecryptString(cipher.left(16) + cipher.mid(16, 4) + QByteArray(12, 0), kFipsKey));
}

TEST(Aes128, StreamsMatchTheStringForms)
{
    QByteArray content(1000, Qt::Uninitialized);
    // The repeating pattern makes each block differ, so block order errors would show.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + 3);
    QBuffer source(&content);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The source is read from its start, whatever its current position.
    source.seek(123); // the position does not matter

    QByteArray enciphered;
    QBuffer dest(&enciphered);
    ASSERT_TRUE(dest.open(QIODevice::ReadWrite));
    EXPECT_TRUE(EncryptStream(source, kFipsKey, dest));
    // 1000 bytes round up to 63 blocks, which is 1008 bytes.
    EXPECT_EQ(enciphered.size(), 1008);
    EXPECT_EQ(enciphered, AesEncryptString(content, kFipsKey));

    QByteArray deciphered;
    QBuffer back(&deciphered);
    ASSERT_TRUE(back.open(QIODevice::ReadWrite));
    dest.seek(500);
    EXPECT_TRUE(DecryptStream(dest, kFipsKey, back));
    // The 8 fill bytes of the last block come back as zeros.
    EXPECT_EQ(deciphered, content + QByteArray(8, 0));
}

TEST(Aes128, StreamWritesFromTheStartAndKeepsALongerTail)
{
    QByteArray plain("0123456789");
    QBuffer source(&plain);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray target(40, 'T');
    QBuffer dest(&target);
    ASSERT_TRUE(dest.open(QIODevice::ReadWrite));
    // Writing still starts at offset 0. The destination is not truncated, so the 16 enciphered
    // bytes overwrite its start and the other 24 bytes stay.
    dest.seek(30);
    EXPECT_TRUE(EncryptStream(source, kFipsKey, dest));
    EXPECT_EQ(target.size(), 40);
    EXPECT_EQ(target.left(16), AesEncryptString(plain, kFipsKey));
    EXPECT_EQ(target.mid(16), QByteArray(24, 'T'));

    QByteArray empty;
    QBuffer emptySource(&empty);
    ASSERT_TRUE(emptySource.open(QIODevice::ReadOnly));
    QByteArray untouched("keep");
    QBuffer untouchedDest(&untouched);
    ASSERT_TRUE(untouchedDest.open(QIODevice::ReadWrite));
    // An empty source writes nothing and still returns true.
    EXPECT_TRUE(DecryptStream(emptySource, kFipsKey, untouchedDest));
    EXPECT_EQ(untouched, QByteArray("keep"));
}

TEST(Aes128, StreamFailuresRaiseTheFixedMessage)
{
    QByteArray out;
    QBuffer dest(&out);
    ASSERT_TRUE(dest.open(QIODevice::ReadWrite));
    FailingDevice failing(QByteArray(64, 'a'), 20);
    // The read failure of the FailingDevice becomes an EProgramError with a fixed message.
    EXPECT_EQ(ThrownMessage([&] { EncryptStream(failing, kFipsKey, dest); }), "EncryptStream: Exception occurred");
    FailingDevice failing2(QByteArray(64, 'a'), 0);
    EXPECT_EQ(ThrownMessage([&] { DecryptStream(failing2, kFipsKey, dest); }), "DecryptStream: Exception occurred");

    QByteArray in(20, 'b');
    QBuffer source(&in);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray ro;
    QBuffer readOnlyDest(&ro);
    // A destination opened read-only makes the write fail, and this is reported with the same
    // message.
    ASSERT_TRUE(readOnlyDest.open(QIODevice::ReadOnly));
    EXPECT_EQ(ThrownMessage([&] { EncryptStream(source, kFipsKey, readOnlyDest); }),
              "EncryptStream: Exception occurred");
    // This buffer was never opened, so reading it fails.
    QBuffer closedSource(&in);
    EXPECT_EQ(ThrownMessage([&] { DecryptStream(closedSource, kFipsKey, dest); }),
              "DecryptStream: Exception occurred");
}
