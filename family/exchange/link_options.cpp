/*
 * Dresses the frames of one transaction for the link and undresses the answers, by the flags
 * ChooseLinkOptions derives from the channel type, the transaction kind and the ports.
 * WrapOutgoing, UnwrapIncoming and IncomingComplete must get the same options and key so both
 * directions agree. With the board header the wire holds a zero byte, a length byte, then an inner
 * block of 0x01, the two BCD code bytes and the frame; only that inner block is enciphered, so the
 * first two bytes always stay plain.
 */
#include "family/exchange/link_options.h"

#include "platform/byte_utils.h"
#include "platform/link/aes128.h"
#include "platform/link/palvo_message.h"
#include "platform/link/rx_frame_check.h"

#include <algorithm>

namespace zrc {

namespace {

QString KeyText(const QByteArray &encryptionKey)
{
    return QString::fromLatin1(encryptionKey);
}

} // namespace

bool LinkKeyEnciphers(const QByteArray &encryptionKey)
{
    // Only the first 32 characters count, and an empty key never enciphers.
    for (qsizetype i = 0; i < std::min<qsizetype>(encryptionKey.size(), 32); ++i) {
        if (encryptionKey.at(i) != '0')
            return true;
    }
    return false;
}

SLinkOptions ChooseLinkOptions(halvec::EcommChanType channelType, ETransactionKind kind,
                               const halvec::STcpClientInit &tcp, std::optional<int> ipBoardPort)
{
    SLinkOptions options;
    // A non-TCP channel is always stuffed and never gets the header or encryption, whatever the
    // key holds.
    if (channelType != halvec::cctTCP) {
        options.stuffed = true;
        return options;
    }
    options.enciphered = LinkKeyEnciphers(tcp.EncryptionKey);
    if (kind == ETransactionKind::PanelMessage) {
        // Panel messages are stuffed only on the panel's own IP board port; a panel without an IP
        // communicator never stuffs over TCP.
        options.stuffed = ipBoardPort.has_value() && tcp.Port == *ipBoardPort;
    } else {
        // Raw messages addressed to the board port get both stuffing and the board header
        // together.
        options.stuffed = tcp.Port == tcp.BoardPort;
        options.boardHeader = options.stuffed;
    }
    return options;
}

QByteArray BoardCodeBytes(int boardCode)
{
    // The code is padded to four digits and packed two per byte: 42 becomes "0042", giving the
    // bytes 0x00 and 0x42.
    const QString digits = halvec::PadLeftText(QString::number(boardCode), QLatin1Char('0'), 4);
    auto digit = [&digits](int i) { return static_cast<uint8_t>((digits.at(i).unicode() - '0') & 0x0F); };
    QByteArray bytes;
    bytes.append(char(digit(0) * 16 + digit(1)));
    bytes.append(char(digit(2) * 16 + digit(3)));
    return bytes;
}

QByteArray WrapOutgoing(const QByteArray &frame, const SLinkOptions &options, int boardCode,
                        const QByteArray &encryptionKey)
{
    if (!options.boardHeader)
        return options.enciphered ? halvec::AesEncryptString(frame, KeyText(encryptionKey)) : frame;
    QByteArray inner;
    inner.append(char(0x01));
    inner.append(BoardCodeBytes(boardCode));
    inner.append(frame);
    QByteArray wire;
    wire.append(char(0x00));
    // The length counts the plain frame plus the five header bytes, kept to 8 bits: a 10-byte
    // frame gives 15.
    wire.append(char((frame.size() + kBoardHeaderSize) & 0xFF));
    wire.append(options.enciphered ? halvec::AesEncryptString(inner, KeyText(encryptionKey)) : inner);
    return wire;
}

QByteArray CutAfterLastEndByte(const QByteArray &bytes)
{
    const qsizetype last = bytes.lastIndexOf(halvec::kPalvoEndByte);
    return last < 0 ? bytes : bytes.left(last + 1);
}

QByteArray UnwrapIncoming(const QByteArray &received, const SLinkOptions &options,
                          const QByteArray &encryptionKey)
{
    if (!options.boardHeader) {
        if (!options.enciphered)
            return received;
        return CutAfterLastEndByte(halvec::AesDecryptString(received, KeyText(encryptionKey)));
    }
    QByteArray plain = received;
    // The two leading bytes are never enciphered, so only the rest is deciphered and cut after its
    // last end byte to drop the block fill.
    if (options.enciphered)
        plain = received.left(2) +
                CutAfterLastEndByte(halvec::AesDecryptString(received.mid(2), KeyText(encryptionKey)));
    // This drops the zero byte, the length byte, the 0x01 and the two code bytes.
    return plain.mid(kBoardHeaderSize);
}

bool IncomingComplete(const QByteArray &received, const SLinkOptions &options, const QByteArray &encryptionKey)
{
    if (options.boardHeader) {
        if (!options.enciphered)
            return halvec::BoardFrameComplete(received);
        // Only whole 16-byte blocks after the two plain bytes are deciphered, so a block still
        // arriving is left for the next call: 37 bytes received give 32.
        const qsizetype blocks = (received.size() - 2) / 16 * 16;
        if (blocks <= 0)
            return false;
        return halvec::BoardFrameComplete(
            received.left(2) + halvec::AesDecryptString(received.mid(2, blocks), KeyText(encryptionKey)));
    }
    if (!options.enciphered)
        return halvec::PalvoFrameComplete(received);
    // A partial trailing block is left out: 20 bytes received give 16, and fewer than 16 mean not
    // complete.
    const qsizetype whole = received.size() / 16 * 16;
    if (whole == 0)
        return false;
    return halvec::PalvoFrameComplete(halvec::AesDecryptString(received.left(whole), KeyText(encryptionKey)));
}

} // namespace zrc
