#pragma once

// Link kinds, receive results and the port and TCP settings shared by the serial
// communicator, the TCP communicator and the communication channel.

#include "platform/link/palvo_message.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace halvec {

enum EcommChanType : uint8_t { cctNONE, cctSERIAL, cctTCP, cctUSB };

enum class ERxResult : uint8_t { NoError, TimedOut, NoDataReceived, Error };

// Value 12 is 256000 and value 13 is 230400: the order is the stored one, not ascending.
enum TBaudRate : uint8_t {
    br___110, br___300, br___600, br__1200, br__2400, br__4800, br__9600, br_14400,
    br_19200, br_38400, br_57600, br115200, br256000, br230400, br460800, br921600
};

enum TParityBits : uint8_t { pbNone, pbOdd, pbEven, pbMark, pbSpace };
enum TDataBits : uint8_t { dbFour, dbFive, dbSix, dbSeven, dbEight };
enum TStopBits : uint8_t { sbOne, sbOnePointFive, sbTwo };
enum TFlowControl : uint8_t { fcNone, fcRTSCTS, fcXONXOFF };

// Bits per second of a TBaudRate; 0 for a value outside the enumeration.
int BaudRateValue(TBaudRate rate);

// "NONE", "SERIAL", "TCP", "USB", and "ENUM NOT SET" for any other value.
QString CommChanTypeToText(EcommChanType type);

using THalvecCommsReceiveEvent = std::function<void(const QByteArray &dataReceived)>;
using THalvecCommsNotifyEvent = std::function<void()>;

// Decides whether the bytes received so far hold one whole answer, so that a TCP receive
// can stop as soon as the answer is complete instead of at the first segment.
using TRxFrameCheck = std::function<bool(const QByteArray &received)>;


struct SSerialInit {
    int portNumber = 0;
    TBaudRate br = br115200;
    TDataBits db = dbEight;
    TParityBits pb = pbNone;
    TStopBits sb = sbOne;
    TFlowControl fc = fcNone;
    int MsgTo = 1000;             // ms of line idleness that ends an answer
    int ChrMsgEnd = uint8_t(kPalvoEndByte); // outside 0..255: no end byte
};

struct STcpClientInit {
    QString Host = QStringLiteral("192.168.1.100");
    int Port = 3062;              // the IP board's pass-through port toward the panel
    int BoardCode = 1234;          // the code the IP board holds: every frame to the board carries it
    int ConnectionTimeoutMs = 15000;
    int ReadTimeout = 5000;
    QByteArray EncryptionKey = QByteArray(32, '0'); // 32 zero digits: frames go in clear
    int BoardPort = 3064;         // the port the IP board itself answers on
};

} // namespace halvec
