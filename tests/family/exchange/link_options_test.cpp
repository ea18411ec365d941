/*
 * Checks how a panel link is framed: ChooseLinkOptions picks three flags (stuffed, board header,
 * enciphered) from the channel type, the transaction kind, the TCP settings and the IP board port.
 * WrapOutgoing and UnwrapIncoming must round-trip a frame under those flags. IncomingComplete must
 * judge a buffer whole only once every byte of the wrapped frame is in. The header tests pin its
 * bytes, the wrap of its length byte and the clear prefix that encipherment leaves.
 */
#include "family/exchange/link_options.h"

#include "platform/link/aes128.h"
#include "platform/link/palvo_message.h"

#include <gtest/gtest.h>

using namespace zrc;
using halvec::STcpClientInit;

namespace {

const QByteArray kClearKey(32, '0');
const QByteArray kKey = QByteArrayLiteral("000102030405060708090A0B0C0D0E0F");

STcpClientInit Tcp(int port, QByteArray key = kClearKey)
{
    STcpClientInit tcp;
    tcp.Port = port;
    tcp.BoardPort = 3064;
    tcp.EncryptionKey = std::move(key);
    return tcp;
}

} // namespace

TEST(LinkOptions, ChosenFromChannelKindPortAndKey)
{
    // Each row gives the inputs and the three flags expected, and neighbouring rows differ in few
    // inputs. The two TCP PanelMessage rows on port 3064 differ only in the board port: with none
    // given, stuffing goes off.
    const struct {
        halvec::EcommChanType type;
        ETransactionKind kind;
        int port;
        std::optional<int> ipBoardPort;
        QByteArray key;
        bool stuffed, header, enciphered;
    } cases[] = {
        {halvec::cctSERIAL, ETransactionKind::PanelMessage, 3062, 3064, kKey, true, false, false},
        {halvec::cctUSB, ETransactionKind::RawMessage, 3064, 3064, kKey, true, false, false},
        {halvec::cctTCP, ETransactionKind::PanelMessage, 3062, 3064, kClearKey, false, false, false},
        {halvec::cctTCP, ETransactionKind::PanelMessage, 3064, 3064, kClearKey, true, false, false},
        {halvec::cctTCP, ETransactionKind::PanelMessage, 3064, std::nullopt, kClearKey, false, false, false},
        {halvec::cctTCP, ETransactionKind::PanelMessage, 3062, 3064, kKey, false, false, true},
        {halvec::cctTCP, ETransactionKind::RawMessage, 3064, 3070, kClearKey, true, true, false},
        {halvec::cctTCP, ETransactionKind::RawMessage, 3064, 3070, kKey, true, true, true},
        {halvec::cctTCP, ETransactionKind::RawMessage, 3062, 3064, kKey, false, false, true},
    };
    for (const auto &c : cases) {
        // The board port is passed apart from the TCP settings, so a row can leave it unset while
        // the settings still carry their own BoardPort.
        const auto o = ChooseLinkOptions(c.type, c.kind, Tcp(c.port, c.key), c.ipBoardPort);
        EXPECT_EQ(o.stuffed, c.stuffed) << int(c.type) << ' ' << c.port;
        EXPECT_EQ(o.boardHeader, c.header) << int(c.type) << ' ' << c.port;
        EXPECT_EQ(o.enciphered, c.enciphered) << int(c.type) << ' ' << c.port;
    }
}

TEST(LinkOptions, AnyNonZeroDigitSwitchesEncryptionOn)
{
    EXPECT_FALSE(LinkKeyEnciphers(kClearKey));
    QByteArray oneDigit = kClearKey;
    oneDigit[31] = '1';
    EXPECT_TRUE(LinkKeyEnciphers(oneDigit));
    EXPECT_FALSE(LinkKeyEnciphers(QByteArray(10, '0')));
}

TEST(LinkOptions, BoardCodeIsPackedDecimal)
{
    // Each decimal digit fills one nibble of a two-byte code, so 42 becomes 0x00 0x42 and 1234
    // becomes 0x12 0x34.
    EXPECT_EQ(BoardCodeBytes(42), QByteArray::fromHex("0042"));
    EXPECT_EQ(BoardCodeBytes(1234), QByteArray::fromHex("1234"));
    EXPECT_EQ(BoardCodeBytes(9), QByteArray::fromHex("0009"));
}

TEST(LinkOptions, HeaderCarriesLengthTypeAndCode)
{
    const QByteArray frame = halvec::PalvoMessage(10, QByteArray::fromHex("0001")).getRaw(true);
    const SLinkOptions o{true, true, false};
    const QByteArray wire = WrapOutgoing(frame, o, 42, kClearKey);
    ASSERT_EQ(wire.size(), frame.size() + 5);
    // The header is five bytes: 0x00, then one length byte counting the frame plus these five,
    // then 0x01, then the packed board code. A frame of n bytes thus goes out as n + 5.
    EXPECT_EQ(wire.left(5), QByteArray::fromHex("00") + char(frame.size() + 5) + QByteArray::fromHex("010042"));
    EXPECT_EQ(wire.mid(5), frame);
    EXPECT_EQ(UnwrapIncoming(wire, o, kClearKey), frame);
}

TEST(LinkOptions, LengthByteWrapsAt256)
{
    const QByteArray frame(251, 'x');
    const QByteArray wire = WrapOutgoing(frame, SLinkOptions{true, true, false}, 1234, kClearKey);
    // 251 frame bytes plus the 5 header bytes make 256, which one byte holds as 0.
    EXPECT_EQ(uint8_t(wire.at(1)), 0);
}

TEST(LinkOptions, ABoardAnswerOf251BytesOrMoreIsWholeOnlyWithItsWholeFrame)
{
    // The header's length byte counts modulo 256: from 251 frame bytes on it wraps, and the
    // answer must not be judged complete after that many bytes.
    for (const int dataSize : {10, 240, 246, 247, 300, 600}) {
        for (const bool enciphered : {false, true}) {
            SCOPED_TRACE(std::to_string(dataSize) + (enciphered ? " enciphered" : " clear"));
            const QByteArray frame = halvec::PalvoMessage(9, QByteArray(dataSize, 0x21)).getRaw(true);
            const SLinkOptions o{true, true, enciphered};
            const QByteArray wire = WrapOutgoing(frame, o, 1234, enciphered ? kKey : kClearKey);
            const QByteArray &key = enciphered ? kKey : kClearKey;
            EXPECT_TRUE(IncomingComplete(wire, o, key));
            // Enciphered, the wire is 2 clear bytes plus the frame and its 3 type and code bytes,
            // padded to whole 16-byte blocks. A 20-byte frame gives 23, padded to 32, so 34 bytes
            // in all. In the clear it is the frame plus 5.
            const qsizetype whole = enciphered ? 2 + (frame.size() + 3 + 15) / 16 * 16 : frame.size() + 5;
            // Every shorter prefix is tried, so a wrapped length byte that matches an early count
            // would show here.
            for (qsizetype n = 0; n < whole; ++n) {
                if (IncomingComplete(wire.left(n), o, key)) {
                    ADD_FAILURE() << "complete after " << n << " of " << whole << " bytes";
                    break;
                }
            }
            EXPECT_EQ(UnwrapIncoming(wire, o, key), frame);
        }
    }
}

TEST(LinkOptions, EncipheredHeaderKeepsTheFirstTwoBytesClear)
{
    const QByteArray frame = halvec::PalvoMessage(10, QByteArray::fromHex("0001")).getRaw(true);
    const SLinkOptions o{true, true, true};
    const QByteArray wire = WrapOutgoing(frame, o, 1234, kKey);
    EXPECT_EQ(uint8_t(wire.at(0)), 0);
    EXPECT_EQ(uint8_t(wire.at(1)), frame.size() + 5);
    EXPECT_EQ((wire.size() - 2) % 16, 0);
    // Only the first 3 + frame bytes of the deciphered blocks are compared, which leaves out the
    // padding that fills the last block.
    EXPECT_EQ(halvec::AesDecryptString(wire.mid(2), QString::fromLatin1(kKey)).left(3 + frame.size()),
              QByteArray::fromHex("011234") + frame);
    EXPECT_EQ(UnwrapIncoming(wire, o, kKey), frame);
    EXPECT_TRUE(IncomingComplete(wire, o, kKey));
    // One byte short of the last block is still incomplete.
    EXPECT_FALSE(IncomingComplete(wire.left(wire.size() - 1), o, kKey));
}

TEST(LinkOptions, EncipheredFrameIsCutAfterItsLastEndByte)
{
    const QByteArray frame =
        halvec::PalvoMessage(3, QByteArray::fromHex("BE01") + QByteArray(20, 0x11)).getRaw(false);
    const SLinkOptions o{false, false, true};
    const QByteArray wire = WrapOutgoing(frame, o, 1234, kKey);
    EXPECT_NE(wire.left(frame.size()), frame);
    EXPECT_EQ(UnwrapIncoming(wire, o, kKey), frame);
    EXPECT_TRUE(IncomingComplete(wire, o, kKey));
    // The first 16 bytes are a single block, and the frame of more than 20 bytes does not fit in
    // it.
    EXPECT_FALSE(IncomingComplete(wire.left(16), o, kKey));
    EXPECT_EQ(CutAfterLastEndByte(QByteArray::fromHex("0102")), QByteArray::fromHex("0102"));
    // Bytes after the last 0x7F are dropped, and a buffer with no 0x7F comes back unchanged.
    EXPECT_EQ(CutAfterLastEndByte(QByteArray::fromHex("7E7F7F0000")), QByteArray::fromHex("7E7F7F"));
}
