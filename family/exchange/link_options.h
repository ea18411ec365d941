#pragma once

// How one transaction's bytes are dressed for the link: byte stuffing, the IP board's header
// with the board code, and AES-128 link encryption. Chosen afresh for every transaction from
// the channel's settings, so a port switch of the IP-board operations takes effect at once.

#include "platform/link/comms_types.h"

#include <QByteArray>

#include <optional>

namespace zrc {

enum class ETransactionKind { PanelMessage, RawMessage };

struct SLinkOptions
{
    bool stuffed = false;
    bool boardHeader = false;
    bool enciphered = false;
};

constexpr int kBoardHeaderSize = 5;

// True when any of the 32 key characters is not the digit zero. A shorter key counts its
// missing characters as zeros.
bool LinkKeyEnciphers(const QByteArray &encryptionKey);

// ipBoardPort: the board port of the panel's IP communicator, nothing when it has none.
SLinkOptions ChooseLinkOptions(halvec::EcommChanType channelType, ETransactionKind kind,
                               const halvec::STcpClientInit &tcp, std::optional<int> ipBoardPort);

// The two code bytes of the header: the board code's four decimal digits as packed BCD.
QByteArray BoardCodeBytes(int boardCode);

// The bytes that go on the wire for an encoded frame.
QByteArray WrapOutgoing(const QByteArray &frame, const SLinkOptions &options, int boardCode,
                        const QByteArray &encryptionKey);
// The frame inside a received answer: deciphered (cut after its last end byte, which drops
// the block fill) and, with the header, without the header's five bytes.
QByteArray UnwrapIncoming(const QByteArray &received, const SLinkOptions &options,
                          const QByteArray &encryptionKey);

// Everything up to and including the last 0x7F; the bytes unchanged when there is none.
QByteArray CutAfterLastEndByte(const QByteArray &bytes);

// Whether the bytes received so far hold one whole answer in this dress, so that a stream
// receive neither stops at a segment nor waits for the time-out once the answer is there.
bool IncomingComplete(const QByteArray &received, const SLinkOptions &options, const QByteArray &encryptionKey);

} // namespace zrc
