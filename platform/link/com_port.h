#pragma once

// One serial device over POSIX termios: a real UART, a USB virtual serial port or, in the
// tests, a pseudo-terminal. The port is used by one thread at a time but is tied to none,
// since the main thread and the panel's poller take turns on it.

#include "platform/link/comms_types.h"

#include <QByteArray>
#include <QString>

namespace halvec {

class TComPort {
public:
    TComPort() = default;
    ~TComPort();
    TComPort(const TComPort &) = delete;
    TComPort &operator=(const TComPort &) = delete;

    int CommPort = 0; // mapped to a device by serial_port_names.h
    TBaudRate BaudRate = br__9600;
    TDataBits DataBits = dbEight;
    TParityBits ParityBits = pbNone;
    TStopBits StopBits = sbOne;
    TFlowControl FlowControl = fcNone; // kept, never applied: the panels use no flow control
    uint16_t RxBufSize = 1024;         // kept, not used
    uint16_t TxBufSize = 1024;         // kept, not used
    QString Error;                     // text of the last failure
    int SystemError = 0;               // errno of the last failure, so a caller can say why

    // Opens CommPort for this process alone (TIOCEXCL, and an advisory lock that also keeps
    // out a second opener running as root, whom TIOCEXCL lets through).
    bool Open();
    bool Close();
    bool IsOpen() const { return FFd >= 0; }

    int ComInBufferCount() const;
    // Reads exactly len bytes that are already waiting; False when fewer are there.
    bool Read(char *data, int len);
    // Reads what is waiting, without waiting, until nothing is left or maxBytes were read,
    // appending it to into. False when the device failed (what was read is kept).
    bool ReadWaiting(QByteArray &into, int maxBytes);
    // Writes all bytes, waiting at most writeTimeoutMs for the line to take them.
    bool Write(const char *data, int len, int writeTimeoutMs = 2000);
    // Throws away what the input holds, also what the driver has not handed over yet: bytes
    // that came just before are lost unread. The exchange never uses it, it reads instead.
    void ClearRxBuffer();

    // Probes one port without keeping it: 0 when it is present and free, 5 when another
    // program holds it, 2 when there is no such device, else the system's error number.
    // Opening moves the port's control lines, which is why only the port search mode asks.
    static int GetComPortExistance(int portNo);

    // The open descriptor, for waiting on incoming bytes; -1 when closed.
    int Handle() const { return FFd; }

private:
    bool ApplySettings();
    void SetSystemError(int err);

    int FFd = -1;
};

} // namespace halvec
