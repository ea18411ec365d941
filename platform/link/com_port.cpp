#include "platform/link/com_port.h"

#include "platform/link/serial_port_names.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace halvec {

namespace {

speed_t SpeedOf(TBaudRate rate)
{
    switch (rate) {
    case br___110: return B110;
    case br___300: return B300;
    case br___600: return B600;
    case br__1200: return B1200;
    case br__2400: return B2400;
    case br__4800: return B4800;
    case br__9600: return B9600;
    case br_19200: return B19200;
    case br_38400: return B38400;
    case br_57600: return B57600;
    case br115200: return B115200;
    case br230400: return B230400;
    case br460800: return B460800;
    case br921600: return B921600;
    case br_14400:
    case br256000: break; // termios has no constant for these rates
    }
    return B0;
}

tcflag_t SizeOf(TDataBits bits)
{
    switch (bits) {
    case dbFive: return CS5;
    case dbSix: return CS6;
    case dbSeven: return CS7;
    case dbEight: return CS8;
    case dbFour: break; // no UART under Linux sends 4-bit characters
    }
    return 0;
}

const QString kOpenFailed = QStringLiteral("Device identifier is invalid or unsupported");
const QString kUnsupported = QStringLiteral("Requested mode unsupported ");

} // namespace

TComPort::~TComPort() { Close(); }

void TComPort::SetSystemError(int err)
{
    SystemError = err;
    Error = QStringLiteral("General error ") + QString::number(err);
}

bool TComPort::Open()
{
    if (IsOpen())
        Close();
    Error.clear();
    SystemError = 0;

    const QString path = DevicePathForPort(CommPort);
    if (path.isEmpty()) {
        Error = kOpenFailed;
        SystemError = ENOENT;
        return false;
    }
    // O_NONBLOCK keeps the open from waiting for carrier; reads never block anyway, since
    // every read takes only what poll() said is there.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SystemError = errno;
        Error = kOpenFailed;
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        SystemError = errno == EWOULDBLOCK ? EBUSY : errno;
        Error = kOpenFailed;
        ::close(fd);
        return false;
    }
    FFd = fd;
    if (!ApplySettings()) {
        const int err = SystemError;
        const QString text = Error;
        Close();
        SystemError = err;
        Error = text;
        return false;
    }
    return true;
}

int TComPort::GetComPortExistance(int portNo)
{
    constexpr int kNoDevice = 2;
    constexpr int kInUse = 5;
    const QString path = DevicePathForPort(portNo);
    if (path.isEmpty())
        return kNoDevice;
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENODEV || err == ENXIO)
            return kNoDevice;
        return err == EBUSY ? kInUse : err;
    }
    // Another copy of this program holds the advisory lock; a program that asked for exclusive
    // use made the open fail with EBUSY above (unless we run as root, whom it lets through).
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held ? kInUse : 0;
}

bool TComPort::ApplySettings()
{
    termios tio{};
    if (::tcgetattr(FFd, &tio) != 0) {
        SetSystemError(errno);
        return false;
    }
    const speed_t speed = SpeedOf(BaudRate);
    const tcflag_t size = SizeOf(DataBits);
    if (speed == B0 || size == 0) {
        Error = kUnsupported;
        SystemError = EINVAL;
        return false;
    }
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
    tio.c_cflag |= size | CLOCAL | CREAD;
    switch (ParityBits) {
    case pbNone: break;
    case pbOdd: tio.c_cflag |= PARENB | PARODD; break;
    case pbEven: tio.c_cflag |= PARENB; break;
    case pbMark: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case pbSpace: tio.c_cflag |= PARENB | CMSPAR; break;
    }
    if (ParityBits != pbNone)
        tio.c_iflag |= INPCK;
    // Linux has no 1.5 stop bits; two is what a UART sends for it at 5 data bits anyway.
    if (StopBits != sbOne)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(FFd, TCSANOW, &tio) != 0) {
        SetSystemError(errno);
        return false;
    }
    // DTR and RTS are held low, as the panels expect; a pseudo-terminal has no modem lines.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(FFd, TIOCMBIC, &lines);
    return true;
}

bool TComPort::Close()
{
    if (!IsOpen())
        return false;
    const int fd = FFd;
    FFd = -1;
    // Exclusive mode belongs to the tty, not to our descriptor: give it back, or a device that
    // someone else keeps open (a pseudo-terminal's other side) would stay barred to everyone.
    ::ioctl(fd, TIOCNXCL);
    if (::close(fd) != 0 && errno != EINTR) {
        Error = QStringLiteral("can't close the com !!");
        SystemError = errno;
        return false;
    }
    return true;
}

int TComPort::ComInBufferCount() const
{
    if (!IsOpen())
        return 0;
    int n = 0;
    if (::ioctl(FFd, FIONREAD, &n) != 0)
        return 0;
    return n;
}

bool TComPort::Read(char *data, int len)
{
    if (!IsOpen() || len < 0)
        return false;
    int done = 0;
    while (done < len) {
        const ssize_t n = ::read(FFd, data + done, static_cast<size_t>(len - done));
        if (n > 0) {
            done += static_cast<int>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            SetSystemError(n == 0 ? EIO : errno);
            return false;
        }
    }
    return true;
}

bool TComPort::ReadWaiting(QByteArray &into, int maxBytes)
{
    if (!IsOpen())
        return false;
    char scratch[512];
    for (int done = 0; done < maxBytes;) {
        const ssize_t n = ::read(FFd, scratch, static_cast<size_t>(std::min<int>(sizeof scratch, maxBytes - done)));
        if (n > 0) {
            into.append(scratch, n);
            done += static_cast<int>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            return true;
        } else {
            // 0: a pseudo-terminal whose other side has gone; else the device failed.
            SetSystemError(n == 0 ? EIO : errno);
            return false;
        }
    }
    return true;
}

bool TComPort::Write(const char *data, int len, int writeTimeoutMs)
{
    if (!IsOpen() || len < 0)
        return false;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(writeTimeoutMs);
    int done = 0;
    while (done < len) {
        const ssize_t n = ::write(FFd, data + done, static_cast<size_t>(len - done));
        if (n > 0) {
            done += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            SetSystemError(errno);
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd pfd{FFd, POLLOUT, 0};
        if (left <= 0 || ::poll(&pfd, 1, static_cast<int>(left)) <= 0) {
            Error = QStringLiteral("TX Queue is full ");
            SystemError = ETIMEDOUT;
            return false;
        }
    }
    return true;
}

void TComPort::ClearRxBuffer()
{
    if (!IsOpen())
        return;
    ::tcflush(FFd, TCIFLUSH);
    char scratch[256];
    while (::read(FFd, scratch, sizeof scratch) > 0) {
    }
}

} // namespace halvec
