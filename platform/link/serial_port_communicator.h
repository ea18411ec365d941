#pragma once

// Sends a frame on a serial port and collects the answer that follows it.

#include "platform/link/com_port.h"
#include "platform/link/comms_types.h"

namespace halvec {

class SerialPortCommunicator {
public:
    // An answer longer than this is a line gone wrong, not a panel speaking.
    static constexpr int kDefaultMaxAnswerBytes = 8192;
    // A line that never falls idle must not hold the caller for ever.
    static constexpr int kDefaultMaxAnswerMs = 10000;

    SerialPortCommunicator() = default;

    bool Initialize(int portNumber, TBaudRate br, TDataBits db, TParityBits pb, TStopBits sb,
                    TFlowControl fc, int MsgTo, int ChrMsgEnd);

    bool Open();
    bool Close();
    bool IsOpen() const { return comPort.IsOpen(); }

    // Reads whatever is waiting from earlier answers (nothing is flushed unread), then writes
    // all bytes. After a receive that did not end on a whole answer (a time-out, a failure, an
    // answer cut by an idle gap) it first waits for the line to stay quiet for that receive's
    // time-out, reading what comes, for at most maxAnswerMs: the rest of the missed answer must
    // not be taken for the answer to this request.
    bool Send(const QByteArray &data);
    // Everything the last Send read before it wrote, in the order it came: what came during
    // the quiet wait, then what was waiting. An answer there came when nothing was asked.
    const QByteArray &DroppedAtSend() const { return droppedAtSend; }
    // What is waiting in the input now, read without waiting (before the port is closed, which
    // on a real port throws the input away).
    QByteArray TakeWaiting();
    // The most a send or TakeWaiting reads in one go: a line that never stops talking keeps
    // the rest for the receive that follows, so that nothing is lost and nothing waits forever.
    static constexpr int kMaxReadAtSend = 65536;

    // Collects one answer: the first byte must come within the time-out (< 0: rxMsgTimeoutMs),
    // every chunk restarts the idle timer, and the answer ends on an idle gap longer than the
    // time-out or on a chunk ending with the end byte. An answer still running after
    // maxAnswerMs from its first byte, or longer than maxAnswerBytes, is an Error.
    ERxResult Receive(int timeout = -1);

    // The last answer; the communicator forgets it.
    QByteArray GetRxBuffer();

    void SetRxMsgTimeoutMs(int val) { rxMsgTimeoutMs = val; }
    int RxMsgTimeoutMs() const { return rxMsgTimeoutMs; }
    void SetAnswerLimits(int maxAnswerMs, int maxAnswerBytes);

    void SetOnOpen(THalvecCommsNotifyEvent e) { FOnOpen = std::move(e); }
    void SetOnClose(THalvecCommsNotifyEvent e) { FOnClose = std::move(e); }
    void SetOnSend(THalvecCommsNotifyEvent e) { FOnSend = std::move(e); }
    // Called on the receiving thread with every answer.
    void SetOnReceive(THalvecCommsReceiveEvent e) { FOnReceive = std::move(e); }


    TComPort &Port() { return comPort; }
    const TComPort &Port() const { return comPort; }

private:
    void WaitForQuietLine(int quietMs);

    TComPort comPort;
    // The time-out of the last receive when it ended without a whole answer, 0 otherwise;
    // kept across closing and reopening the port, which the engine does after a failure.
    int quietBeforeSendMs = 0;
    QByteArray rxBuffer;
    QByteArray droppedAtSend;
    int rxMsgTimeoutMs = 1000;
    uint8_t rxCharMsgEnd = kPalvoEndByte;
    bool useCharMsgEnd = true;
    int maxAnswerMs = kDefaultMaxAnswerMs;
    int maxAnswerBytes = kDefaultMaxAnswerBytes;
    THalvecCommsNotifyEvent FOnOpen, FOnClose, FOnSend;
    THalvecCommsReceiveEvent FOnReceive;
};

} // namespace halvec
