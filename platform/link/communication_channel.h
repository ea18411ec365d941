#pragma once

// The one object through which everything reaches a panel: the settings of the serial, TCP
// and USB links, the communicator of the link in use, the code of the last failure, the
// guard against two panels of the process using one port or one host, the list of ports
// present, and the settings' place in the installation file.
//
// A channel has one user at a time (the user interface pauses the panel's poller before it
// talks to the panel); only the process-wide lists of open ports and hosts are shared
// between threads, and they are locked.

#include "platform/link/comms_types.h"
#include "platform/link/serial_port_communicator.h"
#include "platform/link/serial_port_list.h"
#include "platform/link/tcp_client_communicator.h"
#include "platform/xml_utils.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace halvec {

enum EccErrorCode : uint8_t {
    cceNONE,
    ccPORT_NOT_EXISTING,
    ccPORT_ALREADY_IN_USE,
    ccINITIALIZATION_FAIL,
    ccOPEN_FAIL,
    ccCHANNEL_NOT_INITIALIZED,
    ccCLOSE_FAIL,
    ccSEND_FAIL,
    ccRECEIVE_FAIL,
    ccTIMED_OUT
};

// "NONE", "PORT NOT EXISTING", ... and "ENUM NOT SET" for any other value.
QString EccErrorCodeToText(EccErrorCode code);

// An entry of the port lists above this is a port in use: its number + 255.
inline constexpr int kPortInUseOffset = 255;

// A line that a serial or USB channel talks through in place of its device: tests put in a
// model of a misbehaving line that runs on a clock of their own.
class ILinkEndpoint {
public:
    virtual ~ILinkEndpoint() = default;
    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual bool IsOpen() const = 0;
    // As SerialPortCommunicator: what waits in the input is read (and kept for
    // DroppedAtSend), then the bytes go out.
    virtual bool Send(const QByteArray &data) = 0;
    virtual ERxResult Receive(int timeout) = 0;
    virtual QByteArray GetRxBuffer() = 0;
    virtual QByteArray DroppedAtSend() const = 0;
    // What waits in the input now, read without waiting; a line that keeps none, nothing.
    virtual QByteArray TakeWaiting() { return {}; }
};

class TCommunicationChannel : public IXmlTaggable {
public:
    using TChannelEvent = std::function<void(TCommunicationChannel &sender)>;
    using TSerialPortLister = std::function<std::vector<SSerialPortInfo>()>;

    TCommunicationChannel();
    ~TCommunicationChannel() override;
    TCommunicationChannel(const TCommunicationChannel &) = delete;
    TCommunicationChannel &operator=(const TCommunicationChannel &) = delete;

    SSerialInit InitCanaleSeriale; // serial and USB settings
    STcpClientInit InitCanaleTcp;
    QString UsbDriverName;         // description prefix of the panel's USB port

    EcommChanType ChannelType() const { return FChannelType; }
    void SetChannelType(EcommChanType type)
    {
        FChannelType = type;
        FLeftOpen = isOpen();
    }
    // Read by the poller's thread while the channel works on another.
    EccErrorCode LastError() const { return FLastError.load(); }

    // Sets up a fresh communicator for ChannelType with the current settings; one still open
    // is closed first.
    bool Init();
    bool isInited() const;
    bool Open();
    bool isOpen() const;
    // Whether the link was open when the channel's user last worked it. Unlike isOpen this may
    // be asked from another thread while the user works the channel: the paused poller does.
    bool WasLeftOpen() const { return FLeftOpen.load(); }
    bool Send(const QByteArray &data);
    // timeout < 0: the link's own (MsgTo for serial and USB, ReadTimeout for TCP).
    ERxResult Receive(int timeout = -1);
    QByteArray GetRxBuffer();
    bool Close();
    // The bytes the last Send found waiting (read, never flushed unread): an answer there came
    // when nothing was asked.
    QByteArray DroppedAtSend() const;
    // What waits in the input now, read without waiting: closing the link would throw it away
    // unseen (a real serial port flushes its input on close, a connection takes it with it).
    QByteArray TakeWaiting();
    // Serial and USB links then go through endpoint (not owned; null puts the devices back).
    void SetEndpoint(ILinkEndpoint *endpoint) { FEndpoint = endpoint; }

    // For example "TCP - OPEN FAIL".
    QString GetErrorSring() const;
    // What the current settings reach, for error texts: "host:port" on TCP, the device path
    // (or "#number" for a number naming none) on serial and USB; empty without a link kind.
    QString TargetText() const;
    void SetOnReceive(THalvecCommsReceiveEvent proc);
    // The rule that tells a whole answer on the TCP link; kept for later Inits.
    void SetRxFrameCheck(TRxFrameCheck check);

    // Refills PorteSerialiDisponibili: the ports present, in ascending order, a port that
    // another channel of this program holds open as its number + 255. No port is opened.
    void GetPorteSerialiDisponibili(bool usaQuery = true);
    // Refills PorteSerialiUsb with the ports whose description begins with the driver name
    // (DriverName, or UsbDriverName when empty); nothing happens when both are empty.
    void DiscoverDriverUsbPorts(const QString &DriverName = QString());
    const std::vector<int> &PorteSerialiDisponibili() const { return FPorteSerialiDisponibili; }
    const std::vector<int> &PorteSerialiUsb() const { return FPorteSerialiUsb; }

    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    TChannelEvent OnInitError, OnOpen, OnOpenError, OnClose, OnCloseError, OnSendOk, OnSendError, OnReceiveOk,
        OnReceiveError;

    // The application configuration's port search mode ("ComSearchMode" of the INI file, read
    // as a decimal number); with a mode other than 0 no USB port is listed.
    static void SetComSearchMode(const QString &mode);
    // Where the port lists come from; ListSerialPorts unless replaced (tests).
    static void SetSerialPortLister(TSerialPortLister lister);

    // The communicators, for settings a caller adjusts before an exchange (answer limits).
    SerialPortCommunicator *CanaleSeriale() { return FCanaleSeriale.get(); }
    SerialPortCommunicator *CanaleUsb() { return FCanaleUsb.get(); }
    TcpClientCommunicator *CanaleTcp() { return FCanaleTcp.get(); }

private:
    // Notes, once the operation it guards is over, whether the link is open (WasLeftOpen).
    struct SOpenStateNote {
        TCommunicationChannel &channel;
        ~SOpenStateNote() { channel.FLeftOpen = channel.isOpen(); }
    };

    SerialPortCommunicator *SerialOfType() const;
    void Fire(const TChannelEvent &event);
    bool HoldsPortOpen(int port) const;

    std::unique_ptr<SerialPortCommunicator> FCanaleSeriale, FCanaleUsb;
    std::unique_ptr<TcpClientCommunicator> FCanaleTcp;
    EcommChanType FChannelType = cctNONE;
    std::atomic<EccErrorCode> FLastError{cceNONE};
    std::atomic<bool> FLeftOpen{false};
    bool FCanaleSerialeInited = false, FCanaleTcpInited = false, FCanaleUsbInited = false;
    std::vector<int> FPorteSerialiDisponibili, FPorteSerialiUsb;
    TRxFrameCheck FRxFrameCheck;
    ILinkEndpoint *FEndpoint = nullptr;
    // The host key this channel holds in the process-wide list of open hosts; empty: none.
    QString FHeldHost;
};

} // namespace halvec
