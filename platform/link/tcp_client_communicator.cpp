/*
 * Keeps one non-blocking TCP socket to a host for request-and-answer exchanges: Initialize stores
 * host, port and time-outs, Connect opens the socket, then each exchange is Send, Receive and
 * GetRxBuffer in that order. Send first drains bytes that came unasked. Receive gathers chunks in
 * rxBuffer until the frame check accepts them, time runs out or the peer closes. Failures leave
 * their reason in FErrorText.
 */
#include "platform/link/tcp_client_communicator.h"

#include "platform/link/rx_frame_check.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace halvec {

namespace {

using Clock = std::chrono::steady_clock;

// poll waits forever on a negative time-out, so a deadline already passed must become 0, which
// makes poll return at once.
long long MsLeft(Clock::time_point deadline)
{
    return std::max(0LL, static_cast<long long>(
                             std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

} // namespace

TcpClientCommunicator::~TcpClientCommunicator() { Disconnect(); }

void TcpClientCommunicator::SetFailure(const QString &what, int err)
{
    FErrorText = err ? what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)) : what;
}

bool TcpClientCommunicator::Initialize(const QString &Host, int Port, int ConnectionTimeoutMs, int ReadTimeout)
{
    // A rejected call returns before any field changes, so the previous settings stay.
    if (Port < 1 || Port > 65535 || ConnectionTimeoutMs < 0 || ReadTimeout < 0)
        return false;
    FHost = Host;
    FPort = Port;
    FConnectTimeout = ConnectionTimeoutMs;
    FReadTimeout = ReadTimeout;
    return true;
}

bool TcpClientCommunicator::Connect()
{
    // Closes any open connection first, firing the disconnect callback, so a failed reconnect
    // leaves no connection.
    Disconnect();
    const auto deadline = Clock::now() + std::chrono::milliseconds(FConnectTimeout);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int gai = ::getaddrinfo(FHost.toUtf8().constData(), QByteArray::number(FPort).constData(), &hints, &found);
    if (gai != 0) {
        FErrorText = QStringLiteral("Cannot resolve ") + FHost + QStringLiteral(": ") +
                     QString::fromLocal8Bit(::gai_strerror(gai));
        return false;
    }
    // Addresses are tried in resolver order, under one shared deadline, until FFd is set; when all
    // fail, FErrorText keeps the reason of the last one tried.
    for (addrinfo *a = found; a != nullptr && FFd < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            SetFailure(QStringLiteral("Cannot create a socket"), errno);
            continue;
        }
        int ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        if (ok == EINPROGRESS) {
            pollfd pfd{fd, POLLOUT, 0};
            int ready;
            do {
                ready = ::poll(&pfd, 1, static_cast<int>(MsLeft(deadline)));
            } while (ready < 0 && errno == EINTR);
            if (ready <= 0) {
                // A poll time-out becomes ETIMEDOUT; otherwise SO_ERROR gives the handshake's own
                // result, 0 on success.
                ok = ready == 0 ? ETIMEDOUT : errno;
            } else {
                socklen_t len = sizeof ok;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &ok, &len);
            }
        }
        if (ok != 0) {
            SetFailure(QStringLiteral("Cannot connect to ") + FHost + QLatin1Char(':') + QString::number(FPort), ok);
            ::close(fd);
            continue;
        }
        // Frames are small and each waits for its answer: send them at once.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        FFd = fd;
    }
    ::freeaddrinfo(found);
    if (FFd < 0)
        return false;
    rxBuffer.clear();
    FErrorText.clear();
    if (FOnConnected)
        FOnConnected();
    return true;
}

bool TcpClientCommunicator::Disconnect()
{
    // Returns true without firing the callback when nothing is open.
    if (FFd < 0)
        return true;
    ::close(FFd);
    FFd = -1;
    if (FOnDisconnected)
        FOnDisconnected();
    return true;
}

bool TcpClientCommunicator::isConnected() const
{
    if (FFd < 0)
        return false;
    pollfd pfd{FFd, POLLRDHUP, 0};
    if (::poll(&pfd, 1, 0) <= 0)
        return true;
    if (pfd.revents & (POLLERR | POLLNVAL))
        return false;
    // Readable with no bytes pending means the peer closed; pending bytes keep the link counted as
    // connected until they are read.
    int pending = 0;
    ::ioctl(FFd, FIONREAD, &pending);
    return pending > 0;
}

QByteArray TcpClientCommunicator::TakeWaiting()
{
    QByteArray waiting;
    if (FFd < 0)
        return waiting;
    char scratch[512];
    // Reads until recv returns 0 or fails, which empties the socket; appending stops once 8192
    // bytes are held, so the last 512-byte read can carry the result past that.
    for (ssize_t n; (n = ::recv(FFd, scratch, sizeof scratch, MSG_DONTWAIT)) > 0;) {
        // Kept up to an answer's size: enough to tell that something came, never a store.
        if (waiting.size() < kDefaultMaxAnswerBytes)
            waiting.append(scratch, n);
    }
    return waiting;
}

bool TcpClientCommunicator::Send(const QByteArray &data)
{
    if (FFd < 0)
        return false;
    FDroppedAtSend = TakeWaiting();
    // At least one second for the whole write, even with a read time-out of 0.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(FReadTimeout, 1000));
    qsizetype done = 0;
    while (done < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE failure instead of a SIGPIPE;
        // a partial write resumes from done.
        const ssize_t n = ::send(FFd, data.constData() + done, static_cast<size_t>(data.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            SetFailure(QStringLiteral("Send failed"), errno);
            return false;
        }
        // Buffer full: waits for room within what is left of the deadline.
        pollfd pfd{FFd, POLLOUT, 0};
        const long long left = MsLeft(deadline);
        if (left == 0 || ::poll(&pfd, 1, static_cast<int>(left)) <= 0) {
            SetFailure(QStringLiteral("Send failed"), ETIMEDOUT);
            return false;
        }
    }
    if (FOnSend)
        FOnSend();
    return true;
}

ERxResult TcpClientCommunicator::Receive(int timeout)
{
    if (FFd < 0)
        return ERxResult::Error;
    // The previous answer is discarded here, so GetRxBuffer must come before the next Receive.
    rxBuffer.clear();
    // One deadline bounds the whole answer, not each chunk: with 5000 ms, chunks at 1 s and 3 s
    // leave 2 s for the rest.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout < 0 ? FReadTimeout : timeout);
    const TRxFrameCheck &complete = FFrameCheck ? FFrameCheck : TRxFrameCheck(PalvoFrameComplete);
    for (;;) {
        pollfd pfd{FFd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(MsLeft(deadline)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            SetFailure(QStringLiteral("Receive failed"), errno);
            return ERxResult::Error;
        }
        if (ready == 0)
            break;
        char chunk[2048];
        const ssize_t n = ::recv(FFd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0) {
            SetFailure(QStringLiteral("Receive failed"), errno);
            rxBuffer.clear();
            return ERxResult::Error;
        }
        // recv returning 0 is the peer's close; with bytes already gathered, the partial answer
        // returns as NoError and FErrorText still says why it ended.
        if (n == 0) {
            FErrorText = QStringLiteral("Connection closed by the peer");
            if (rxBuffer.isEmpty())
                return ERxResult::NoDataReceived;
            break;
        }
        // Acknowledged at once: a board that holds a small frame until its last one is
        // acknowledged (as TCP stacks do by default) would otherwise keep an answer back for as
        // long as this side delays its acknowledgement, and a late answer that is on its way
        // would reach the program only after its next request left.
        const int quick = 1;
        ::setsockopt(FFd, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
        const QByteArray bytes(chunk, n);
        // The callback sees each chunk before the size check, including chunks of an answer that
        // is then rejected.
        if (FOnReceive)
            FOnReceive(bytes);
        rxBuffer.append(bytes);
        if (rxBuffer.size() > kDefaultMaxAnswerBytes) {
            FErrorText = QStringLiteral("Answer longer than ") + QString::number(kDefaultMaxAnswerBytes) +
                         QStringLiteral(" bytes");
            rxBuffer.clear();
            return ERxResult::Error;
        }
        if (complete(rxBuffer))
            return ERxResult::NoError;
    }
    return rxBuffer.isEmpty() ? ERxResult::TimedOut : ERxResult::NoError;
}

QByteArray TcpClientCommunicator::GetRxBuffer()
{
    QByteArray result;
    // Swapping leaves rxBuffer empty, so a second call returns nothing.
    result.swap(rxBuffer);
    return result;
}

} // namespace halvec
