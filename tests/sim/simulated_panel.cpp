#include "tests/sim/simulated_panel.h"

#include "tests/sim/sim_frame.h"

#include "platform/link/aes128.h"

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace zrc::sim {

namespace {

constexpr uint16_t kPanelToPc = 3;
constexpr uint16_t kPcToPanel = 7;

void SleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

SSimReply ReadVersion(const SSimRequest &, SSimPanelImage &image)
{
    return SSimReply::Ok(kReadVersion, image.version);
}

SSimReply RtPanel(const SSimRequest &, SSimPanelImage &image)
{
    return SSimReply::Ok(kRtPanel, image.panelStatus);
}

SSimReply RtZone(const SSimRequest &request, SSimPanelImage &image)
{
    const int block = request.payload.size() > 1 ? uint8_t(request.payload.at(1)) : 0;
    if ((block + 1) * 64 > image.zoneStatus.size())
        return SSimReply::Error(8); // wrong zone index
    return SSimReply::Ok(kRtZone, image.zoneStatus.mid(block * 64, 64));
}

SSimReply ReadParameters(const SSimRequest &request, SSimPanelImage &image)
{
    if (request.payload.size() < 3)
        return SSimReply::Error(kErrWrongFirstByte);
    const auto key = SSimPanelImage::PageKey(uint8_t(request.payload[0]), uint8_t(request.payload[1]),
                                             uint8_t(request.payload[2]));
    const auto page = image.pages.find(key);
    if (page == image.pages.end())
        return SSimReply::Error(kErrWrongFirstByte);
    return SSimReply::Ok(kReadParameters, page->second);
}

SSimReply WriteSinglePage(const SSimRequest &request, SSimPanelImage &image)
{
    if (request.payload.size() < 3)
        return SSimReply::Error(kErrWrongFirstByte);
    const auto key = SSimPanelImage::PageKey(uint8_t(request.payload[0]), uint8_t(request.payload[1]),
                                             uint8_t(request.payload[2]));
    image.pages[key] = request.payload.mid(3);
    return SSimReply::Ok(kWriteSinglePage, request.payload.left(3));
}

SSimReply WriteBlockPage(const SSimRequest &request, SSimPanelImage &image)
{
    SSimReply reply = WriteSinglePage(request, image);
    if (reply.word == kWriteSinglePage)
        reply.word = kWriteBlockPage;
    return reply;
}

SSimReply WritingEnd(const SSimRequest &, SSimPanelImage &image)
{
    ++image.writingEnds;
    return SSimReply::Ok(kWritingEnd);
}

SSimReply FactoryDefaults(const SSimRequest &, SSimPanelImage &image)
{
    ++image.factoryResets;
    image.pages.clear();
    return SSimReply::Ok(kFactoryDefaults);
}

SSimReply KeyboardCommand(const SSimRequest &request, SSimPanelImage &image)
{
    image.keypadCommands.push_back(request.payload);
    return SSimReply::Ok(kKeyboardCommand);
}

uint16_t Be16(const QByteArray &b, int at)
{
    return static_cast<uint16_t>((uint8_t(b.at(at)) << 8) | uint8_t(b.at(at + 1)));
}

QByteArray Be16Bytes(uint16_t v)
{
    QByteArray b;
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
    return b;
}

SSimRawReply ProgDataRequest(const SSimRequest &request, SSimPanelImage &image)
{
    if (request.data.size() < 2)
        return {};
    const uint16_t number = Be16(request.data, 0);
    SSimBoardSection section;
    if (const auto found = image.boardSections.find(number); found != image.boardSections.end())
        section = found->second;
    QByteArray data = Be16Bytes(number);
    data.append(char(section.dataType));
    data.append(Be16Bytes(section.address));
    data.append(char(section.size));
    return {kProgDataReply, data};
}

SSimRawReply EepromRead(const SSimRequest &request, SSimPanelImage &image)
{
    if (request.data.size() < 3)
        return {};
    const uint16_t address = Be16(request.data, 0);
    const int count = uint8_t(request.data.at(2));
    if (address + count > image.boardMemory.size())
        return {};
    return {kEepromReadReply, Be16Bytes(address) + image.boardMemory.mid(address, count)};
}

SSimRawReply EepromWrite(const SSimRequest &request, SSimPanelImage &image)
{
    if (request.data.size() < 3)
        return {};
    const uint16_t address = Be16(request.data, 0);
    const QByteArray bytes = request.data.mid(2);
    if (address + bytes.size() > image.boardMemory.size())
        return {};
    image.boardMemory.replace(address, bytes.size(), bytes);
    return {kPalvoAck, {}};
}

// Takes one request in the board's dress off the front of wire: the two clear bytes, then the
// (deciphered) 01, code and stuffed frame up to its end byte. The length byte only counts up
// to 255, so a long frame (a firmware sub-page) is found by its end byte instead.
bool TakeBoardChunk(QByteArray &wire, bool enciphered, const QString &key, QByteArray &chunk)
{
    constexpr char kEnd = 0x7F;
    constexpr qsizetype kFrameStartAt = 3; // after 01 and the two code bytes
    if (wire.size() < 2)
        return false;
    if (!enciphered) {
        const qsizetype end = wire.indexOf(kEnd, 2 + kFrameStartAt + 1);
        if (end < 0)
            return false;
        chunk = wire.left(end + 1);
        wire.remove(0, end + 1);
        return true;
    }
    for (qsizetype blocks = 1; 2 + 16 * blocks <= wire.size(); ++blocks) {
        const QByteArray plain = halvec::AesDecryptString(wire.mid(2, 16 * blocks), key);
        if (plain.indexOf(kEnd, kFrameStartAt + 1) >= 0) {
            chunk = wire.left(2) + plain;
            wire.remove(0, 2 + 16 * blocks);
            return true;
        }
    }
    return false;
}

bool KeyEnciphers(const QByteArray &key)
{
    return key.count('0') != key.size();
}

QByteArray CodeBytes(int boardCode)
{
    const QString digits = QStringLiteral("%1").arg(boardCode, 4, 10, QLatin1Char('0'));
    QByteArray b;
    b.append(char(((digits.at(0).unicode() - '0') << 4) | ((digits.at(1).unicode() - '0') & 0x0F)));
    b.append(char(((digits.at(2).unicode() - '0') << 4) | ((digits.at(3).unicode() - '0') & 0x0F)));
    return b;
}

// The answer as the link puts it on the connection: behind the board's header, enciphered.
QByteArray DressForLink(const SSimTcpLink &link, const QByteArray &answer)
{
    const QString key = QString::fromLatin1(link.encryptionKey);
    const bool enciphered = KeyEnciphers(link.encryptionKey);
    if (link.boardHeader) {
        QByteArray inner = QByteArray(1, char(1)) + CodeBytes(link.boardCode) + answer;
        QByteArray wire;
        wire.append(char(0));
        wire.append(char((answer.size() + 5) & 0xFF));
        wire.append(enciphered ? halvec::AesEncryptString(inner, key) : inner);
        return wire;
    }
    return enciphered ? halvec::AesEncryptString(answer, key) : answer;
}

// Whether the other end has closed the connection (its close may not have been read yet).
bool PeerClosed(int fd)
{
    pollfd pfd{fd, POLLRDHUP, 0};
    return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The held-open side of a pseudo-terminal outlives its panel. Once the panel's side is closed
// the device is gone (opens fail), but the system hands its number to the next terminal opened
// only when every descriptor of it is closed. Holding one keeps this process's links, which
// reopen their port as a real program does, from opening a terminal that another test process
// has since been given under the same name. Only the latest are held: a test makes far fewer,
// and a run of many tests in one process must not use up the port numbers of new names.
void KeepTerminalNumber(int fd)
{
    constexpr size_t kHeld = 32;
    static std::mutex lock;
    static std::deque<int> held;
    std::lock_guard guard(lock);
    held.push_back(fd);
    if (held.size() > kHeld) {
        ::close(held.front());
        held.pop_front();
    }
}

} // namespace

struct SimulatedPanel::SConnection {
    int fd = -1;
    uint64_t id = 0;     // its own number, never taken again (a descriptor is)
    int listener = -1;   // the listener that accepted it; -1: the pseudo-terminal
    bool socket = false;
    bool served = true; // false for a descriptor only held open, never read
    SSimTcpLink link;    // serial links: stuffed, no header, no cipher
    QByteArray wire;     // received bytes not yet taken apart (header, cipher blocks)
    QByteArray lastAnswer; // the last answer written on it, as it went (SimFault::CopyBefore)
    SimFrameReader reader;
    SConnection(int f, bool isSocket, bool stuffed, bool isServed = true)
        : fd(f), socket(isSocket), served(isServed), reader(stuffed)
    {
        link.stuffed = stuffed;
    }
    SConnection(int f, const SSimTcpLink &l) : fd(f), socket(true), link(l), reader(l.stuffed) {}
    ~SConnection()
    {
        if (fd < 0)
            return;
        if (!socket && !served)
            KeepTerminalNumber(fd);
        else
            ::close(fd);
    }
};

SimulatedPanel::SimulatedPanel()
{
    FHandlers = {
        {kReadVersion, ReadVersion},     {kReadParameters, ReadParameters}, {kWriteSinglePage, WriteSinglePage},
        {kRtPanel, RtPanel},             {kRtZone, RtZone},                 {kKeyboardCommand, KeyboardCommand},
        {kWriteBlockPage, WriteBlockPage}, {kWritingEnd, WritingEnd},     {kFactoryDefaults, FactoryDefaults},
    };
    FRawHandlers = {
        {kProgDataRqst, ProgDataRequest},
        {kEepromReadRqst, EepromRead},
        {kEepromWrite, EepromWrite},
    };
    if (::pipe2(FWakeFds, O_NONBLOCK | O_CLOEXEC) != 0)
        std::abort();
    FThread = std::thread([this] { Run(); });
}

SimulatedPanel::~SimulatedPanel()
{
    Stop();
    FConnections.clear();
    for (const auto &listener : FListeners)
        ::close(listener.fd);
    ::close(FWakeFds[0]);
    ::close(FWakeFds[1]);
}

void SimulatedPanel::Stop()
{
    FStop = true;
    Wake();
    if (FThread.joinable())
        FThread.join();
}

void SimulatedPanel::Wake()
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(FWakeFds[1], &c, 1);
}

uint16_t SimulatedPanel::ListenTcp(bool stuffed)
{
    SSimTcpLink link;
    link.stuffed = stuffed;
    return ListenTcp(link);
}

namespace {

// A listening socket on the loopback at that port (0: one the system picks), which port is
// then set to; -1 on failure.
int ListenOnLoopback(uint16_t &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

uint16_t SimulatedPanel::ListenTcp(const SSimTcpLink &link, uint16_t port)
{
    const int fd = ListenOnLoopback(port);
    if (fd < 0)
        return 0;
    {
        std::lock_guard lock(FLock);
        FListeners.push_back({fd, link, port});
    }
    Wake();
    return port;
}

void SimulatedPanel::MoveBoardListeners()
{
    const uint16_t boardPort = FImage.ipBoard.port;
    if (boardPort == 0)
        return;
    for (SListener &listener : FListeners) {
        if (!listener.link.movesWithBoardPort || listener.port == boardPort)
            continue;
        // A port that cannot be had leaves the board where it was.
        uint16_t port = boardPort;
        const int fd = ListenOnLoopback(port);
        if (fd < 0)
            continue;
        ::close(listener.fd);
        listener.fd = fd;
        listener.port = port;
    }
}

QString SimulatedPanel::OpenPseudoTerminal()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        if (master >= 0)
            ::close(master);
        return {};
    }
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return {};
    }
    // Holding the other side open keeps the terminal from hanging up between the program's
    // opens; raw mode keeps the terminal from echoing answers back as if they were requests.
    const int keeper = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (keeper < 0 || ::tcgetattr(keeper, &tio) != 0) {
        ::close(master);
        if (keeper >= 0)
            ::close(keeper);
        return {};
    }
    ::cfmakeraw(&tio);
    ::tcsetattr(keeper, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    {
        std::lock_guard lock(FLock);
        FConnections.push_back(std::make_unique<SConnection>(master, false, true));
        FConnections.back()->id = FNextConnectionId++;
        FConnections.push_back(std::make_unique<SConnection>(keeper, false, true, false));
        FConnections.back()->id = FNextConnectionId++;
    }
    Wake();
    return QString::fromLocal8Bit(name);
}

void SimulatedPanel::DropTcpClients()
{
    FDropClients = true;
    Wake();
}

void SimulatedPanel::HangUpPseudoTerminal()
{
    FHangUpPty = true;
    Wake();
}

void SimulatedPanel::SetHandler(uint16_t word, SimHandler handler)
{
    std::lock_guard lock(FLock);
    FHandlers[word] = std::move(handler);
}

void SimulatedPanel::SetRawHandler(uint16_t command, SimRawHandler handler)
{
    std::lock_guard lock(FLock);
    FRawHandlers[command] = std::move(handler);
}

void SimulatedPanel::PushFault(const SSimFault &fault)
{
    std::lock_guard lock(FLock);
    FPushedFaults.push_back(fault);
}

void SimulatedPanel::SetStandingFault(const SSimFault &fault)
{
    std::lock_guard lock(FLock);
    FStandingFault = fault;
}

void SimulatedPanel::SetFaultChooser(SimFaultChooser chooser)
{
    std::lock_guard lock(FLock);
    FFaultChooser = std::move(chooser);
}

void SimulatedPanel::WithImage(const std::function<void(SSimPanelImage &)> &fn)
{
    std::lock_guard lock(FLock);
    fn(FImage);
}

int SimulatedPanel::RequestCount() const
{
    std::lock_guard lock(FLock);
    return static_cast<int>(FRequests.size());
}

int SimulatedPanel::RequestCount(uint16_t word) const
{
    std::lock_guard lock(FLock);
    return static_cast<int>(std::count_if(FRequests.begin(), FRequests.end(),
                                          [word](const SSimRequest &r) { return r.word == word; }));
}

bool SimulatedPanel::Quiet() const
{
    if (FAtWork || FHeldCount > 0)
        return false;
    std::vector<pollfd> fds;
    {
        std::lock_guard lock(FLock);
        for (const auto &listener : FListeners)
            fds.push_back({listener.fd, POLLIN, 0});
        for (const auto &c : FConnections)
            if (c->served)
                fds.push_back({c->fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 0) > 0 &&
            std::any_of(fds.begin(), fds.end(), [](const pollfd &f) { return (f.revents & POLLIN) != 0; }))
            return false;
    }
    // Looked at again: the thread may have taken up a request between the first look and the poll.
    return !FAtWork && FHeldCount == 0;
}

int SimulatedPanel::TcpConnectionsOpen() const
{
    std::lock_guard lock(FLock);
    return static_cast<int>(
        std::count_if(FConnections.begin(), FConnections.end(), [](const auto &c) { return c->socket; }));
}

std::vector<SSimRequest> SimulatedPanel::Requests() const
{
    std::lock_guard lock(FLock);
    return FRequests;
}

SSimFault SimulatedPanel::TakeFault(const SSimRequest &request)
{
    const auto unpushed = [&] { return FFaultChooser ? FFaultChooser(request) : FStandingFault; };
    for (auto it = FPushedFaults.begin(); it != FPushedFaults.end(); ++it) {
        if (it->word != 0 && it->word != request.word)
            continue;
        if (!it->payloadPrefix.isEmpty() && !request.payload.startsWith(it->payloadPrefix))
            continue;
        if (it->skip > 0) {
            --it->skip;
            return unpushed();
        }
        SSimFault fault = *it;
        FPushedFaults.erase(it);
        if (fault.kind == SimFault::LateAnswer)
            FPushedFaults.push_front(
                {.kind = SimFault::SlowReply, .delayMs = fault.retryDelayMs, .turnaroundMs = fault.turnaroundMs});
        return fault;
    }
    return unpushed();
}

void SimulatedPanel::WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                                 MSG_NOSIGNAL);
        const ssize_t m = (n < 0 && errno == ENOTSOCK) ? ::write(fd, bytes.constData() + done,
                                                                 static_cast<size_t>(bytes.size() - done))
                                                       : n;
        if (m > 0) {
            done += m;
        } else if (m < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, 50);
        } else {
            return;
        }
    }
}

void SimulatedPanel::Serve(SConnection &connection, const QByteArray &bytes)
{
    const SSimTcpLink &link = connection.link;
    const QString key = QString::fromLatin1(link.encryptionKey);
    const bool enciphered = connection.socket && KeyEnciphers(link.encryptionKey);
    if (connection.socket && link.boardHeader) {
        connection.wire.append(bytes);
        QByteArray chunk;
        while (TakeBoardChunk(connection.wire, enciphered, key, chunk)) {
            if (chunk.size() < 5 || chunk.at(0) != 0 || chunk.at(2) != 1 || chunk.mid(3, 2) != CodeBytes(link.boardCode)) {
                // A wrong board code: the board refuses whatever the frame asked.
                {
                    std::lock_guard lock(FLock);
                    FRequests.push_back({});
                }
                WriteAnswer(connection, {}, SimEncodeFrame(kPalvoNack, {}, link.stuffed));
                continue;
            }
            connection.reader.Feed(chunk.mid(5));
        }
    } else if (enciphered) {
        // Cipher blocks are taken as they complete; the zero fill after a frame is dropped by
        // the frame reader as bytes before a start byte.
        connection.wire.append(bytes);
        const qsizetype whole = connection.wire.size() / 16 * 16;
        if (whole > 0) {
            connection.reader.Feed(halvec::AesDecryptString(connection.wire.left(whole), key));
            connection.wire.remove(0, whole);
        }
    } else {
        connection.reader.Feed(bytes);
    }
    while (auto frame = connection.reader.Next())
        Answer(connection, *frame);
}

void SimulatedPanel::Answer(SConnection &connection, const SSimFrame &frame)
{
    SSimFault fault;
    QByteArray answer;
    const bool stuffed = connection.link.stuffed;
    {
        std::lock_guard lock(FLock);
        SSimRequest request;
        request.frameCommand = frame.command;
        request.data = frame.data;
        if (frame.data.size() >= 2)
            request.word = static_cast<uint16_t>((uint8_t(frame.data[0]) << 8) | uint8_t(frame.data[1]));
        request.payload = frame.data.mid(2);
        fault = TakeFault(request);
        // A request lost on the way never reached the panel: it is neither counted nor
        // carried out, and nothing answers it.
        if (fault.kind == SimFault::LostRequest)
            return;
        FRequests.push_back(request);

        uint16_t answerCommand = kPanelToPc;
        QByteArray data;
        const auto raw = FRawHandlers.find(request.frameCommand);
        if (frame.checksumOk && request.frameCommand != kPcToPanel && raw != FRawHandlers.end()) {
            const SSimRawReply reply = raw->second(request, FImage);
            answerCommand = reply.command;
            data = reply.data;
            MoveBoardListeners();
        } else {
            SSimReply reply;
            if (!frame.checksumOk) {
                reply = SSimReply::Error(kErrWrongPalvoChecksum);
            } else if (request.frameCommand != kPcToPanel || (request.word >> 8) != 0xBE) {
                reply = SSimReply::Error(kErrNotABeCommand);
            } else if (fault.kind == SimFault::ErrorReply) {
                reply = SSimReply::Error(fault.errorCode);
            } else if (const auto handler = FHandlers.find(request.word); handler != FHandlers.end()) {
                reply = handler->second(request, FImage);
            } else {
                reply = SSimReply::Error(kErrWrongCommand);
            }
            if (fault.kind == SimFault::UnknownWord)
                reply.word = 0xBE77;
            if (fault.kind == SimFault::ShortReply)
                reply.payload.clear();
            if (fault.kind == SimFault::PageCheckOff && !reply.payload.isEmpty())
                reply.payload[reply.payload.size() - 1] = char(uint8_t(reply.payload.back()) + 1);
            if (fault.kind == SimFault::PageCutShort)
                reply.payload.chop(1);
            data.append(char(reply.word >> 8));
            data.append(char(reply.word & 0xFF));
            data.append(reply.payload);
        }
        if (fault.kind == SimFault::Nack) {
            answerCommand = kPalvoNack;
            data.clear();
        }
        if (fault.kind == SimFault::EchoRequest) {
            answerCommand = frame.command;
            data = frame.data;
        }
        answer = SimEncodeFrame(answerCommand, data, stuffed, fault.kind == SimFault::WrongLength ? 1 : 0);
    }
    const long long lineBytes = SimEncodeFrame(frame.command, frame.data, stuffed).size() + answer.size();
    FWireBytes += lineBytes;
    const int baud = FBaud.load();
    // The panel's own time over the request counts as the line's does: the answer is held that
    // much longer, and the panel takes one request at a time.
    WriteAnswer(connection, fault, answer,
                std::chrono::microseconds(baud > 0 ? lineBytes * 10'000'000LL / baud : 0) +
                    std::chrono::milliseconds(fault.turnaroundMs));
}

void SimulatedPanel::WriteAnswer(SConnection &connection, const SSimFault &fault, QByteArray answer,
                                 std::chrono::microseconds pace)
{
    // An answer that is written at once on a paced line is held until it has crossed the line
    // instead: the panel goes on reading meanwhile, so that a late answer due before it leaves
    // first, while the program still waits for it, as on a real line.
    bool held = fault.kind == SimFault::OutOfOrder;
    // A board that passes late answers on keeps serving while the panel takes its time, so
    // that the program's reconnection is taken and the answer can follow it there.
    bool passesOn = false;
    if (connection.socket) {
        std::lock_guard lock(FLock);
        passesOn = FImage.ipBoard.passesLateAnswersOn;
    }
    const bool heldLate =
        passesOn && (fault.kind == SimFault::SlowReply || fault.kind == SimFault::LateAnswer);
    held = held || heldLate;
    switch (fault.kind) {
    case SimFault::Silence:
        return;
    case SimFault::Hangup:
        if (connection.socket) {
            ::shutdown(connection.fd, SHUT_RDWR);
        } else {
            FHangUpPty = true;
            Wake();
        }
        return;
    case SimFault::SlowReply:
    case SimFault::LateAnswer:
        if (heldLate)
            break; // held back below
        [[fallthrough]];
    case SimFault::SplitReply:
        std::this_thread::sleep_for(pace);
        if (fault.kind != SimFault::SplitReply)
            SleepMs(fault.delayMs);
        break;
    case SimFault::OutOfOrder:
        break; // held back below, once dressed for its link
    case SimFault::GarbageBefore:
        answer.prepend(fault.garbage);
        break;
    case SimFault::BadChecksum: {
        // The low checksum byte sits just before the end byte; stuffing could have escaped
        // it, so corrupt the value that is there without touching the framing.
        const qsizetype at = answer.size() - 2;
        const auto b = uint8_t(answer[at]);
        answer[at] = char(b == 0x7C ? 0x7B : b ^ 0x01);
        break;
    }
    default:
        break;
    }
    if (fault.kind != SimFault::SlowReply && fault.kind != SimFault::LateAnswer && fault.kind != SimFault::SplitReply)
        held = held || pace.count() > 0;

    const QByteArray dressed = connection.socket ? DressForLink(connection.link, answer) : answer;

    const int baud = FBaud.load();
    std::chrono::microseconds wire(baud > 0 ? dressed.size() * 10'000'000LL / baud : 0);
    if (baud > 0)
        wire += std::chrono::milliseconds(FAnswerGapMs.load());
    const auto hold = [&](std::chrono::steady_clock::time_point due) {
        // Kept in the order they are due, so that answers due together leave in that order.
        const auto at = std::upper_bound(FHeld.begin(), FHeld.end(), due,
                                         [](const auto &time, const SHeldAnswer &h) { return time < h.due; });
        FHeld.insert(at, {connection.id, connection.listener, due, answer, wire});
        FHeldCount = int(FHeld.size());
    };
    const auto now = std::chrono::steady_clock::now();
    if (held) {
        auto due = now + pace +
                   std::chrono::milliseconds(fault.kind == SimFault::OutOfOrder || heldLate ? fault.delayMs : 0);
        if (fault.kind != SimFault::OutOfOrder && !heldLate && pace.count() > 0) {
            // The panel takes one request at a time: a request that comes while it is still
            // answering the one before is taken up once that answer has crossed the line, so
            // answers on time never bunch up, however fast the requests come.
            due = std::max(now, FPanelFreeAt) + pace;
            FPanelFreeAt = due;
        }
        hold(due);
        if (fault.kind == SimFault::Doubled)
            hold(due + std::chrono::milliseconds(fault.delayMs));
        return;
    }
    if (fault.kind == SimFault::Doubled)
        hold(now + std::chrono::milliseconds(fault.delayMs));
    answer = dressed;
    if (fault.kind == SimFault::SplitReply && fault.pieces > 1) {
        const qsizetype size = answer.size();
        for (int k = 0; k < fault.pieces; ++k) {
            if (k > 0)
                SleepMs(fault.gapMs);
            const qsizetype from = k * size / fault.pieces;
            const qsizetype to = (k + 1) * size / fault.pieces;
            WriteAll(connection.fd, answer.mid(from, to - from));
        }
    } else if (fault.kind == SimFault::CopyBefore && !connection.lastAnswer.isEmpty()) {
        const QByteArray copy = connection.lastAnswer;
        ++FCopiesAhead;
        if (fault.pieces == 1) {
            WriteAll(connection.fd, copy + answer);
        } else {
            WriteAll(connection.fd, copy);
            SleepMs(fault.gapMs);
            WriteAll(connection.fd, answer);
        }
    } else {
        WriteAll(connection.fd, answer);
    }
    connection.lastAnswer = answer;
    ++FRepliesSent;
}

long long SimulatedPanel::WriteDueAnswers()
{
    const auto now = std::chrono::steady_clock::now();
    long long next = -1;
    for (auto it = FHeld.begin(); it != FHeld.end();) {
        // One answer at a time crosses the line: one due while another is still crossing waits
        // for it, and so do those due after it.
        const auto lineFree = FLastWrittenAt + it->wire;
        if (lineFree > now && it->due <= now) {
            const long long wait = std::chrono::duration_cast<std::chrono::microseconds>(lineFree - now).count() + 1;
            next = next < 0 ? wait : std::min(next, wait);
            break;
        }
        if (it->due > now) {
            const long long wait = std::chrono::duration_cast<std::chrono::microseconds>(it->due - now).count() + 1;
            next = next < 0 ? wait : std::min(next, wait);
            ++it;
            continue;
        }
        // The connection may have gone (a hang-up, a client that left) while the answer waited.
        SConnection *target = HeldAnswerTarget(it->connection, it->listener);
        if (target == nullptr && it->listener >= 0 && now < it->due + kPassOnWait) {
            bool passesOn = false;
            {
                std::lock_guard lock(FLock);
                passesOn = FImage.ipBoard.passesLateAnswersOn;
            }
            if (passesOn) {
                // The board keeps it until its client is back.
                next = next < 0 ? 2000 : std::min(next, 2000LL);
                ++it;
                continue;
            }
        }
        if (target != nullptr) {
            target->lastAnswer = target->socket ? DressForLink(target->link, it->bytes) : it->bytes;
            WriteAll(target->fd, target->lastAnswer);
            ++FRepliesSent;
            if (target->id != it->connection)
                ++FPassedOn;
            FLastWrittenAt = std::chrono::steady_clock::now();
        }
        it = FHeld.erase(it);
        FHeldCount = int(FHeld.size());
    }
    return next;
}

SimulatedPanel::SConnection *SimulatedPanel::HeldAnswerTarget(uint64_t connectionId, int listenerFd)
{
    std::lock_guard lock(FLock);
    const auto own = std::find_if(FConnections.begin(), FConnections.end(),
                                  [connectionId](const auto &c) { return c->id == connectionId; });
    const bool gone = own == FConnections.end() || ((*own)->socket && PeerClosed((*own)->fd));
    if (!gone)
        return own->get();
    if (listenerFd < 0 || !FImage.ipBoard.passesLateAnswersOn)
        return nullptr;
    SConnection *newest = nullptr;
    for (const auto &c : FConnections) {
        if (c->socket && c->listener == listenerFd && c->id > connectionId && !PeerClosed(c->fd) &&
            (newest == nullptr || c->id > newest->id))
            newest = c.get();
    }
    return newest;
}

void SimulatedPanel::Run()
{
    while (!FStop) {
        const int nextHeld = WriteDueAnswers();
        std::vector<pollfd> fds;
        fds.push_back({FWakeFds[0], POLLIN, 0});
        {
            std::lock_guard lock(FLock);
            if (FDropClients.exchange(false)) {
                std::erase_if(FConnections, [](const auto &c) { return c->socket; });
            }
            if (FHangUpPty.exchange(false)) {
                std::erase_if(FConnections, [](const auto &c) { return !c->socket; });
            }
            for (const auto &listener : FListeners)
                fds.push_back({listener.fd, POLLIN, 0});
            for (const auto &c : FConnections) {
                if (c->served)
                    fds.push_back({c->fd, POLLIN, 0});
            }
        }
        // To the microsecond: a paced answer held for its time on the line must not leave a
        // millisecond late, or every exchange of a long transfer pays for it.
        const long long waitUs = nextHeld < 0 ? 200'000 : std::min<long long>(nextHeld, 200'000);
        const timespec timeout{time_t(waitUs / 1'000'000), long(waitUs % 1'000'000) * 1000};
        FAtWork = false;
        const int ready = ::ppoll(fds.data(), fds.size(), &timeout, nullptr);
        FAtWork = true;
        if (ready <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            char scratch[64];
            while (::read(FWakeFds[0], scratch, sizeof scratch) > 0) {
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents == 0)
                continue;
            const SListener *listener = nullptr;
            {
                std::lock_guard lock(FLock);
                for (const auto &l : FListeners) {
                    if (l.fd == fds[i].fd)
                        listener = &l;
                }
                if (listener != nullptr) {
                    const int client = ::accept4(listener->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                    if (client >= 0) {
                        SSimTcpLink link = listener->link;
                        if (link.followsBoard) {
                            link.boardCode = FImage.ipBoard.code;
                            link.encryptionKey = FImage.ipBoard.key;
                        }
                        auto accepted = std::make_unique<SConnection>(client, link);
                        accepted->id = FNextConnectionId++;
                        accepted->listener = listener->fd;
                        FConnections.push_back(std::move(accepted));
                        ++FAccepted;
                    }
                }
            }
            if (listener != nullptr)
                continue;
            SConnection *connection = nullptr;
            {
                std::lock_guard lock(FLock);
                for (const auto &c : FConnections) {
                    if (c->fd == fds[i].fd)
                        connection = c.get();
                }
            }
            if (connection == nullptr)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(connection->fd, buffer, sizeof buffer);
            if (n > 0) {
                Serve(*connection, QByteArray(buffer, n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                if (connection->socket) {
                    std::lock_guard lock(FLock);
                    std::erase_if(FConnections, [connection](const auto &c) { return c.get() == connection; });
                }
            }
        }
    }
}

} // namespace zrc::sim
