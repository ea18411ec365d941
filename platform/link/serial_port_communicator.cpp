#include "platform/link/serial_port_communicator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <poll.h>

namespace halvec {

bool SerialPortCommunicator::Initialize(int portNumber, TBaudRate br, TDataBits db, TParityBits pb,
                                        TStopBits sb, TFlowControl fc, int MsgTo, int ChrMsgEnd)
{
    comPort.CommPort = portNumber;
    comPort.BaudRate = br;
    comPort.DataBits = db;
    comPort.ParityBits = pb;
    comPort.StopBits = sb;
    comPort.FlowControl = fc;
    rxMsgTimeoutMs = MsgTo;
    useCharMsgEnd = ChrMsgEnd >= 0 && ChrMsgEnd <= 255;
    rxCharMsgEnd = useCharMsgEnd ? static_cast<uint8_t>(ChrMsgEnd) : 0;
    return true;
}

void SerialPortCommunicator::SetAnswerLimits(int maxMs, int maxBytes)
{
    maxAnswerMs = maxMs;
    maxAnswerBytes = maxBytes;
}

bool SerialPortCommunicator::Open()
{
    const bool ok = comPort.Open();
    if (ok && FOnOpen)
        FOnOpen();
    return ok;
}

bool SerialPortCommunicator::Close()
{
    const bool ok = comPort.Close();
    if (ok && FOnClose)
        FOnClose();
    return ok;
}

void SerialPortCommunicator::WaitForQuietLine(int quietMs)
{
    using Clock = std::chrono::steady_clock;
    const auto msSince = [](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
    };
    const auto start = Clock::now();
    auto lastByte = start;
    for (;;) {
        const long long quietLeft = quietMs - msSince(lastByte);
        const long long boundLeft = maxAnswerMs - msSince(start);
        if (quietLeft <= 0 || boundLeft <= 0)
            return;
        pollfd pfd{comPort.Handle(), POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(std::min(quietLeft, boundLeft)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        const qsizetype before = droppedAtSend.size();
        const bool readable = comPort.ReadWaiting(droppedAtSend, kMaxReadAtSend - int(before));
        if (droppedAtSend.size() == before) {
            if (!readable || (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)))
                return; // the device went away: the write will say so
            if (before >= kMaxReadAtSend)
                return; // a line that never stops talking: the rest is read by the receive
            continue;
        }
        lastByte = Clock::now();
    }
}

bool SerialPortCommunicator::Send(const QByteArray &data)
{
    if (!comPort.IsOpen())
        return false;
    // Nothing is flushed: a flush also throws away what the driver has not handed over yet,
    // and an answer that came just then would vanish without a trace. Everything waiting is
    // read instead, and kept for the caller to judge.
    droppedAtSend.clear();
    if (quietBeforeSendMs > 0) {
        const int quietMs = quietBeforeSendMs;
        quietBeforeSendMs = 0;
        WaitForQuietLine(quietMs);
    }
    comPort.ReadWaiting(droppedAtSend, kMaxReadAtSend - int(droppedAtSend.size()));
    const bool ok = comPort.Write(data.constData(), static_cast<int>(data.size()));
    if (FOnSend)
        FOnSend();
    return ok;
}

QByteArray SerialPortCommunicator::TakeWaiting()
{
    QByteArray waiting;
    comPort.ReadWaiting(waiting, kMaxReadAtSend);
    return waiting;
}

ERxResult SerialPortCommunicator::Receive(int timeout)
{
    if (!comPort.IsOpen())
        return ERxResult::Error;
    rxBuffer.clear();
    const int idleMs = timeout < 0 ? rxMsgTimeoutMs : timeout;
    // Until this receive ends on a whole answer, whatever it misses may still come in.
    quietBeforeSendMs = std::max(idleMs, 1);

    using Clock = std::chrono::steady_clock;
    const auto msSince = [](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
    };
    auto reference = Clock::now();
    Clock::time_point firstByte;
    for (;;) {
        long long wait = idleMs - msSince(reference);
        if (!rxBuffer.isEmpty()) {
            const long long toDeadline = maxAnswerMs - msSince(firstByte);
            if (toDeadline <= 0) {
                comPort.Error = QStringLiteral("Answer still running after ") + QString::number(maxAnswerMs) +
                                QStringLiteral(" ms");
                return ERxResult::Error;
            }
            wait = std::min(wait, toDeadline);
        }
        // One more wait of zero length after the idle time has run out picks up a byte that
        // came in on the very last millisecond.
        pollfd pfd{comPort.Handle(), POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(std::max(wait, 0LL)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            comPort.SystemError = errno;
            comPort.Error = QStringLiteral("General error ") + QString::number(errno);
            return ERxResult::Error;
        }
        if (ready == 0) {
            if (wait > 0)
                continue;
            if (rxBuffer.isEmpty() || msSince(reference) > idleMs)
                break;
            continue;
        }
        const int n = comPort.ComInBufferCount();
        if (n <= 0) {
            // Readable with nothing to read: the device went away (a USB port unplugged).
            if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) {
                comPort.Error = QStringLiteral("General error ") + QString::number(EIO);
                comPort.SystemError = EIO;
                return ERxResult::Error;
            }
            continue;
        }
        QByteArray chunk(n, Qt::Uninitialized);
        if (!comPort.Read(chunk.data(), n))
            return ERxResult::Error;
        if (rxBuffer.isEmpty())
            firstByte = Clock::now();
        rxBuffer.append(chunk);
        reference = Clock::now();
        if (rxBuffer.size() > maxAnswerBytes) {
            comPort.Error = QStringLiteral("Answer longer than ") + QString::number(maxAnswerBytes) +
                            QStringLiteral(" bytes");
            rxBuffer.clear();
            return ERxResult::Error;
        }
        if (useCharMsgEnd && static_cast<uint8_t>(chunk.back()) == rxCharMsgEnd) {
            quietBeforeSendMs = 0;
            break;
        }
    }
    if (rxBuffer.isEmpty())
        return ERxResult::TimedOut;
    // Without an end byte every answer ends on an idle gap: that is no sign of a cut answer.
    if (!useCharMsgEnd)
        quietBeforeSendMs = 0;
    if (FOnReceive)
        FOnReceive(rxBuffer);
    return ERxResult::NoError;
}

QByteArray SerialPortCommunicator::GetRxBuffer()
{
    QByteArray result;
    result.swap(rxBuffer);
    return result;
}

} // namespace halvec
