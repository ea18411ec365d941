#pragma once

// Sends a frame over a TCP connection and takes the answer that follows it.

#include "platform/link/comms_types.h"

#include <QString>

namespace halvec {

class TcpClientCommunicator {
public:
    static constexpr int kDefaultMaxAnswerBytes = 8192;

    TcpClientCommunicator() = default;
    ~TcpClientCommunicator();
    TcpClientCommunicator(const TcpClientCommunicator &) = delete;
    TcpClientCommunicator &operator=(const TcpClientCommunicator &) = delete;

    // False for a port outside 1..65535 or a negative time-out.
    bool Initialize(const QString &Host, int Port, int ConnectionTimeoutMs, int ReadTimeout);

    // Connects within the connect time-out.
    bool Connect();
    // True also when there was no connection.
    bool Disconnect();
    // False once the peer has closed its side and nothing is left to read.
    bool isConnected() const;

    // Reads whatever arrived after the last answer (a late reply to an earlier request would
    // otherwise be taken for the answer to this one), then writes all bytes.
    bool Send(const QByteArray &data);
    // What the last Send found waiting: bytes there came when nothing was asked.
    const QByteArray &DroppedAtSend() const { return FDroppedAtSend; }
    // What is waiting on the connection now, read without waiting (before it is closed, which
    // throws it away); kept up to an answer's size.
    QByteArray TakeWaiting();

    // Reads until the frame check finds one whole answer, within the time-out (< 0: the read
    // time-out). Nothing at all within it is TimedOut; a connection the peer closed before any
    // byte is NoDataReceived; a part of an answer when time runs out is returned as it is, for
    // the decoder to reject.
    ERxResult Receive(int timeout = -1);

    QByteArray GetRxBuffer();

    // The rule that tells a whole answer (PalvoFrameComplete unless set).
    void SetRxFrameCheck(TRxFrameCheck check) { FFrameCheck = std::move(check); }

    void SetOnConnected(THalvecCommsNotifyEvent e) { FOnConnected = std::move(e); }
    void SetOnDisConnected(THalvecCommsNotifyEvent e) { FOnDisconnected = std::move(e); }
    void SetOnSend(THalvecCommsNotifyEvent e) { FOnSend = std::move(e); }
    // Called on the receiving thread with every chunk received.
    void SetOnReceive(THalvecCommsReceiveEvent e) { FOnReceive = std::move(e); }

    const QString &Host() const { return FHost; }
    int Port() const { return FPort; }
    int ReadTimeout() const { return FReadTimeout; }
    int ConnectionTimeout() const { return FConnectTimeout; }
    // Text of the last failure, for the log.
    const QString &LastErrorText() const { return FErrorText; }

private:
    void SetFailure(const QString &what, int err);

    int FFd = -1;
    QString FHost;
    int FPort = 0;
    int FConnectTimeout = 15000;
    int FReadTimeout = 5000;
    QByteArray rxBuffer;
    QByteArray FDroppedAtSend;
    QString FErrorText;
    TRxFrameCheck FFrameCheck;
    THalvecCommsNotifyEvent FOnConnected, FOnDisconnected, FOnSend;
    THalvecCommsReceiveEvent FOnReceive;
};

} // namespace halvec
