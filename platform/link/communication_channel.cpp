#include "platform/link/communication_channel.h"

#include "platform/link/board_access.h"
#include "platform/link/serial_port_names.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <mutex>

namespace halvec {

namespace {

// The ports and hosts open in this process, each with the channel that holds it. The main
// thread and every panel's poller open and close channels, so the lists are locked.
struct SOpenLinks {
    std::mutex lock;
    std::map<int, const TCommunicationChannel *> ports;
    std::map<QString, const TCommunicationChannel *> hosts;
};

SOpenLinks &OpenLinks()
{
    static SOpenLinks links;
    return links;
}

// Takes the entry for owner; false when another channel holds it.
template <typename Key>
bool Reserve(std::map<Key, const TCommunicationChannel *> &map, const Key &key, const TCommunicationChannel *owner)
{
    std::lock_guard guard(OpenLinks().lock);
    const auto [it, added] = map.try_emplace(key, owner);
    return added || it->second == owner;
}

template <typename Key>
void Release(std::map<Key, const TCommunicationChannel *> &map, const Key &key, const TCommunicationChannel *owner)
{
    std::lock_guard guard(OpenLinks().lock);
    const auto it = map.find(key);
    if (it != map.end() && it->second == owner)
        map.erase(it);
}

void ReleaseAllOf(const TCommunicationChannel *owner)
{
    std::lock_guard guard(OpenLinks().lock);
    std::erase_if(OpenLinks().ports, [owner](const auto &entry) { return entry.second == owner; });
    std::erase_if(OpenLinks().hosts, [owner](const auto &entry) { return entry.second == owner; });
}

QString HostKey(const TcpClientCommunicator &tcp)
{
    return tcp.Host() + QLatin1Char(':') + QString::number(tcp.Port());
}

std::mutex gSettingsLock;
int gComSearchMode = 0;
TCommunicationChannel::TSerialPortLister gLister;

int ComSearchMode()
{
    std::lock_guard guard(gSettingsLock);
    return gComSearchMode;
}

std::vector<SSerialPortInfo> ListPorts()
{
    TCommunicationChannel::TSerialPortLister lister;
    {
        std::lock_guard guard(gSettingsLock);
        lister = gLister;
    }
    return lister ? lister() : ListSerialPorts();
}

// The device path kept in a file is taken when it names a serial device, and also when nothing
// is there now (an adapter not plugged in, a pseudo-terminal not made yet): the panel's link is
// the device the file names, never another port. A path that names something else, or that
// leaves /dev, is refused; Open checks again before anything is opened.
bool SavedSerialDevice(const QString &device)
{
    const auto ports = ListPorts();
    if (std::any_of(ports.begin(), ports.end(), [&device](const SSerialPortInfo &p) { return p.devicePath == device; }))
        return true;
    if (IsTerminalDevicePath(device))
        return true;
    return device.startsWith(QStringLiteral("/dev/")) && QDir::cleanPath(device) == device &&
           !QFileInfo::exists(device);
}

// What a file's refused device was and which port the link keeps instead. The path is shown
// as the file has it, but on one line and cut short: the file may hold anything there.
QString RefusedDeviceText(const QString &device, bool serial, int defaultPort)
{
    constexpr qsizetype kShownLength = 100;
    QString shown;
    for (const QChar c : device.left(kShownLength))
        shown.append(c.isPrint() ? c : QChar(u'?'));
    if (device.size() > kShownLength)
        shown.append(QStringLiteral("..."));
    QString text = QStringLiteral("the device \"%1\" %2; ")
                       .arg(shown, serial ? QStringLiteral("cannot be given a port number, too many devices are named")
                                          : QStringLiteral("is not a serial device"));
    const QString fallback = DevicePathForPort(defaultPort);
    if (fallback.isEmpty())
        return text + QStringLiteral("the link has no serial port until one is chosen");
    return text + QStringLiteral("the link uses the default port %1 instead").arg(fallback);
}

// Whether the device behind a port number may be opened: a terminal device (a listed port is
// one). Anything else, a path gone missing included, is no port.
bool OpenableSerialDevice(int portNumber)
{
    const QString device = DevicePathForPort(portNumber);
    return !device.isEmpty() && IsTerminalDevicePath(device);
}

} // namespace

QString EccErrorCodeToText(EccErrorCode code)
{
    switch (code) {
    case cceNONE: return QStringLiteral("NONE");
    case ccPORT_NOT_EXISTING: return QStringLiteral("PORT NOT EXISTING");
    case ccPORT_ALREADY_IN_USE: return QStringLiteral("PORT ALREADY IN USE");
    case ccINITIALIZATION_FAIL: return QStringLiteral("INITIALIZATION FAIL");
    case ccOPEN_FAIL: return QStringLiteral("OPEN FAIL");
    case ccCHANNEL_NOT_INITIALIZED: return QStringLiteral("CHANNEL NOT INITIALIZED");
    case ccCLOSE_FAIL: return QStringLiteral("CLOSE FAIL");
    case ccSEND_FAIL: return QStringLiteral("SEND FAIL");
    case ccRECEIVE_FAIL: return QStringLiteral("RECEIVE FAIL");
    case ccTIMED_OUT: return QStringLiteral("TIMED OUT");
    }
    return QStringLiteral("ENUM NOT SET");
}

void TCommunicationChannel::SetComSearchMode(const QString &mode)
{
    bool ok = false;
    const int value = mode.trimmed().toInt(&ok);
    std::lock_guard guard(gSettingsLock);
    gComSearchMode = ok ? value : 0;
}

void TCommunicationChannel::SetSerialPortLister(TSerialPortLister lister)
{
    std::lock_guard guard(gSettingsLock);
    gLister = std::move(lister);
}

TCommunicationChannel::TCommunicationChannel() = default;

TCommunicationChannel::~TCommunicationChannel()
{
    // Closing here gives the ports and host back to the other panels of the process: the
    // serial and the USB link may both have been left open when the link kind was changed.
    FCanaleSeriale.reset();
    FCanaleUsb.reset();
    FCanaleTcp.reset();
    ReleaseAllOf(this);
}

bool TCommunicationChannel::HoldsPortOpen(int port) const
{
    for (const SerialPortCommunicator *serial : {FCanaleSeriale.get(), FCanaleUsb.get()}) {
        if (serial && serial->IsOpen() && serial->Port().CommPort == port)
            return true;
    }
    return false;
}

void TCommunicationChannel::Fire(const TChannelEvent &event)
{
    if (event)
        event(*this);
}

SerialPortCommunicator *TCommunicationChannel::SerialOfType() const
{
    if (FChannelType == cctSERIAL)
        return FCanaleSeriale.get();
    if (FChannelType == cctUSB)
        return FCanaleUsb.get();
    return nullptr;
}

bool TCommunicationChannel::Init()
{
    const SOpenStateNote note{*this};
    FLastError = cceNONE;
    bool ok = false;
    switch (FChannelType) {
    case cctNONE: return false;
    case cctSERIAL:
    case cctUSB: {
        if (FEndpoint) {
            (FChannelType == cctSERIAL ? FCanaleSerialeInited : FCanaleUsbInited) = true;
            return true;
        }
        auto &slot = FChannelType == cctSERIAL ? FCanaleSeriale : FCanaleUsb;
        if (slot && slot->IsOpen()) {
            slot->Close();
            Release(OpenLinks().ports, slot->Port().CommPort, this);
        }
        slot = std::make_unique<SerialPortCommunicator>();
        const auto &s = InitCanaleSeriale;
        ok = slot->Initialize(s.portNumber, s.br, s.db, s.pb, s.sb, s.fc, s.MsgTo, s.ChrMsgEnd);
        (FChannelType == cctSERIAL ? FCanaleSerialeInited : FCanaleUsbInited) = ok;
        break;
    }
    case cctTCP: {
        if (FCanaleTcp) {
            FCanaleTcp->Disconnect();
            Release(OpenLinks().hosts, FHeldHost, this);
            FHeldHost.clear();
        }
        FCanaleTcp = std::make_unique<TcpClientCommunicator>();
        FCanaleTcp->SetRxFrameCheck(FRxFrameCheck);
        const auto &t = InitCanaleTcp;
        ok = FCanaleTcp->Initialize(t.Host, t.Port, t.ConnectionTimeoutMs, t.ReadTimeout);
        FCanaleTcpInited = ok;
        break;
    }
    }
    if (!ok) {
        Fire(OnInitError);
        FLastError = ccINITIALIZATION_FAIL;
    }
    return ok;
}

bool TCommunicationChannel::isInited() const
{
    switch (FChannelType) {
    case cctSERIAL: return FCanaleSerialeInited;
    case cctTCP: return FCanaleTcpInited;
    case cctUSB: return FCanaleUsbInited;
    case cctNONE: break;
    }
    return false;
}

bool TCommunicationChannel::Open()
{
    const SOpenStateNote note{*this};
    FLastError = cceNONE;
    Fire(OnOpen);
    if (FChannelType == cctNONE)
        return false;
    if (FChannelType == cctTCP) {
        if (!FCanaleTcp) {
            FLastError = ccCHANNEL_NOT_INITIALIZED;
            return false;
        }
        const QString key = HostKey(*FCanaleTcp);
        if (!Reserve(OpenLinks().hosts, key, this)) {
            Fire(OnOpenError);
            FLastError = ccPORT_ALREADY_IN_USE;
            return false;
        }
        if (!FCanaleTcp->Connect()) {
            Release(OpenLinks().hosts, key, this);
            if (FHeldHost == key)
                FHeldHost.clear();
            Fire(OnOpenError);
            FLastError = ccOPEN_FAIL;
            return false;
        }
        FHeldHost = key;
        return true;
    }
    if (FEndpoint) {
        if (FEndpoint->Open())
            return true;
        FLastError = ccOPEN_FAIL;
        return false;
    }
    SerialPortCommunicator *serial = SerialOfType();
    if (!serial) {
        FLastError = ccCHANNEL_NOT_INITIALIZED;
        return false;
    }
    const int port = serial->Port().CommPort;
    if (!OpenableSerialDevice(port)) {
        Fire(OnOpenError);
        FLastError = ccPORT_NOT_EXISTING;
        return false;
    }
    if (!Reserve(OpenLinks().ports, port, this)) {
        Fire(OnOpenError);
        FLastError = ccPORT_ALREADY_IN_USE;
        return false;
    }
    if (!serial->Open()) {
        if (!HoldsPortOpen(port))
            Release(OpenLinks().ports, port, this);
        Fire(OnOpenError);
        FLastError = ccOPEN_FAIL;
        return false;
    }
    return true;
}

bool TCommunicationChannel::isOpen() const
{
    if (FChannelType == cctTCP)
        return FCanaleTcp && FCanaleTcp->isConnected();
    if (FEndpoint && FChannelType != cctNONE)
        return FEndpoint->IsOpen();
    const SerialPortCommunicator *serial = SerialOfType();
    return serial && serial->IsOpen();
}

bool TCommunicationChannel::Close()
{
    const SOpenStateNote note{*this};
    FLastError = cceNONE;
    Fire(OnClose);
    if (FChannelType == cctNONE)
        return false;
    if (FChannelType == cctTCP) {
        if (!FCanaleTcp) {
            FLastError = ccCHANNEL_NOT_INITIALIZED;
            return false;
        }
        if (!FCanaleTcp->Disconnect()) {
            Fire(OnCloseError);
            FLastError = ccCLOSE_FAIL;
            return false;
        }
        if (!FHeldHost.isEmpty())
            Release(OpenLinks().hosts, FHeldHost, this);
        FHeldHost.clear();
        return true;
    }
    if (FEndpoint)
        return FEndpoint->Close();
    SerialPortCommunicator *serial = SerialOfType();
    if (!serial) {
        FLastError = ccCHANNEL_NOT_INITIALIZED;
        return false;
    }
    if (!serial->Close()) {
        Fire(OnCloseError);
        FLastError = ccCLOSE_FAIL;
        return false;
    }
    // The port of the link just closed: the other serial kind's link may still hold its own.
    Release(OpenLinks().ports, serial->Port().CommPort, this);
    return true;
}

bool TCommunicationChannel::Send(const QByteArray &data)
{
    const SOpenStateNote note{*this};
    FLastError = cceNONE;
    bool ok = false;
    if (FChannelType == cctTCP && FCanaleTcp) {
        ok = FCanaleTcp->Send(data);
    } else if (FEndpoint && FChannelType != cctNONE) {
        ok = FEndpoint->Send(data);
    } else if (SerialPortCommunicator *serial = SerialOfType()) {
        ok = serial->Send(data);
    } else {
        FLastError = ccCHANNEL_NOT_INITIALIZED;
        return false;
    }
    if (ok) {
        Fire(OnSendOk);
    } else {
        FLastError = ccSEND_FAIL;
        Fire(OnSendError);
    }
    return ok;
}

ERxResult TCommunicationChannel::Receive(int timeout)
{
    const SOpenStateNote note{*this};
    FLastError = cceNONE;
    ERxResult result;
    if (FChannelType == cctTCP && FCanaleTcp) {
        result = FCanaleTcp->Receive(timeout);
    } else if (FEndpoint && FChannelType != cctNONE) {
        result = FEndpoint->Receive(timeout < 0 ? InitCanaleSeriale.MsgTo : timeout);
    } else if (SerialPortCommunicator *serial = SerialOfType()) {
        result = serial->Receive(timeout);
    } else {
        FLastError = ccCHANNEL_NOT_INITIALIZED;
        return ERxResult::Error;
    }
    if (result == ERxResult::NoError) {
        Fire(OnReceiveOk);
    } else {
        FLastError = result == ERxResult::TimedOut ? ccTIMED_OUT : ccRECEIVE_FAIL;
        Fire(OnReceiveError);
    }
    return result;
}

QByteArray TCommunicationChannel::GetRxBuffer()
{
    if (FChannelType == cctTCP && FCanaleTcp)
        return FCanaleTcp->GetRxBuffer();
    if (FEndpoint && FChannelType != cctNONE)
        return FEndpoint->GetRxBuffer();
    if (SerialPortCommunicator *serial = SerialOfType())
        return serial->GetRxBuffer();
    FLastError = ccCHANNEL_NOT_INITIALIZED;
    return {};
}

QString TCommunicationChannel::GetErrorSring() const
{
    return CommChanTypeToText(FChannelType) + QStringLiteral(" - ") + EccErrorCodeToText(FLastError);
}

QString TCommunicationChannel::TargetText() const
{
    switch (FChannelType) {
    case cctTCP: return InitCanaleTcp.Host + QLatin1Char(':') + QString::number(InitCanaleTcp.Port);
    case cctSERIAL:
    case cctUSB: {
        const QString device = DevicePathForPort(InitCanaleSeriale.portNumber);
        return device.isEmpty() ? QStringLiteral("#") + QString::number(InitCanaleSeriale.portNumber) : device;
    }
    case cctNONE: break;
    }
    return {};
}

QByteArray TCommunicationChannel::DroppedAtSend() const
{
    if (FChannelType == cctTCP)
        return FCanaleTcp ? FCanaleTcp->DroppedAtSend() : QByteArray();
    if (FEndpoint && FChannelType != cctNONE)
        return FEndpoint->DroppedAtSend();
    const SerialPortCommunicator *serial = SerialOfType();
    return serial ? serial->DroppedAtSend() : QByteArray();
}

QByteArray TCommunicationChannel::TakeWaiting()
{
    if (FChannelType == cctTCP)
        return FCanaleTcp ? FCanaleTcp->TakeWaiting() : QByteArray();
    if (FEndpoint && FChannelType != cctNONE)
        return FEndpoint->TakeWaiting();
    SerialPortCommunicator *serial = SerialOfType();
    return serial ? serial->TakeWaiting() : QByteArray();
}

void TCommunicationChannel::SetOnReceive(THalvecCommsReceiveEvent proc)
{
    if (FChannelType == cctTCP && FCanaleTcp)
        FCanaleTcp->SetOnReceive(std::move(proc));
    else if (SerialPortCommunicator *serial = SerialOfType())
        serial->SetOnReceive(std::move(proc));
}

void TCommunicationChannel::SetRxFrameCheck(TRxFrameCheck check)
{
    FRxFrameCheck = std::move(check);
    if (FCanaleTcp)
        FCanaleTcp->SetRxFrameCheck(FRxFrameCheck);
}

void TCommunicationChannel::GetPorteSerialiDisponibili(bool)
{
    FPorteSerialiDisponibili.clear();
    const auto ports = ListPorts();
    // The port search mode probes every port, so that one another program holds shows as in
    // use; by default no port is opened (opening moves the control lines of whatever equipment
    // sits on the ports that are not ours).
    const bool probe = ComSearchMode() != 0;
    for (const auto &p : ports) {
        bool inUse = false;
        bool ours = false;
        {
            // A port another channel holds would refuse us: list it as in use, as it is.
            std::lock_guard guard(OpenLinks().lock);
            const auto held = OpenLinks().ports.find(p.portNumber);
            inUse = held != OpenLinks().ports.end() && held->second != this;
            ours = held != OpenLinks().ports.end() && held->second == this;
        }
        if (probe && !inUse && !ours)
            inUse = TComPort::GetComPortExistance(p.portNumber) == 5;
        FPorteSerialiDisponibili.push_back(p.portNumber + (inUse ? kPortInUseOffset : 0));
    }
    std::sort(FPorteSerialiDisponibili.begin(), FPorteSerialiDisponibili.end());
}

void TCommunicationChannel::DiscoverDriverUsbPorts(const QString &DriverName)
{
    const QString name = DriverName.isEmpty() ? UsbDriverName : DriverName;
    if (name.isEmpty())
        return;
    FPorteSerialiUsb.clear();
    if (ComSearchMode() != 0)
        return;
    for (const auto &p : ListPorts()) {
        if (p.description.startsWith(name, Qt::CaseSensitive))
            FPorteSerialiUsb.push_back(p.portNumber);
    }
}

void TCommunicationChannel::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    XmlWriteAttr(dest, "selCh", int32_t(FChannelType));
    pugi::xml_node com = dest.append_child("com");
    XmlWriteAttr(com, "port", int32_t(InitCanaleSeriale.portNumber));
    // The number of a port outside the fixed ranges changes from run to run; its device path
    // lets the file find the port again.
    const QString device = DevicePathForPort(InitCanaleSeriale.portNumber);
    if (!device.isEmpty())
        XmlWriteAttr(com, "dev", device);
    pugi::xml_node tcp = dest.append_child("tcp");
    XmlWriteAttr(tcp, "host", InitCanaleTcp.Host);
    XmlWriteAttr(tcp, "port", int32_t(InitCanaleTcp.Port));
    XmlWriteAttr(tcp, "bc", int32_t(InitCanaleTcp.BoardCode));
    XmlWriteAttr(tcp, "bp", int32_t(InitCanaleTcp.BoardPort));
    XmlWriteAttr(tcp, "enc", QString::fromLatin1(InitCanaleTcp.EncryptionKey));
}

void TCommunicationChannel::FromXmlNode(pugi::xml_node source)
{
    const SOpenStateNote note{*this};
    if (!source)
        return;
    int32_t type = FChannelType;
    if (XmlReadIntAttr(source, "selCh", type))
        FChannelType = type >= cctNONE && type <= cctUSB ? EcommChanType(type) : cctNONE;
    if (pugi::xml_node com = source.child("com")) {
        const int defaultPort = InitCanaleSeriale.portNumber;
        XmlReadIntAttr(com, "port", InitCanaleSeriale.portNumber);
        QString device;
        if (XmlReadStringAttr(com, "dev", device) && !device.isEmpty()) {
            const bool serial = SavedSerialDevice(device);
            const int number = serial ? PortNumberForDevice(device) : 0;
            if (number > 0) {
                InitCanaleSeriale.portNumber = number;
            } else {
                // The file's port number goes with the device refused: beyond the fixed ranges
                // it names whatever this run numbered so, another installation's device perhaps.
                InitCanaleSeriale.portNumber = defaultPort;
                XmlNoteRefusedAttr(com, "dev", RefusedDeviceText(device, serial, defaultPort));
            }
        }
    }
    if (pugi::xml_node tcp = source.child("tcp")) {
        XmlReadStringAttr(tcp, "host", InitCanaleTcp.Host);
        XmlReadIntAttr(tcp, "port", InitCanaleTcp.Port);
        XmlReadBoardCodeAttr(tcp, "bc", InitCanaleTcp.BoardCode);
        XmlReadIntAttr(tcp, "bp", InitCanaleTcp.BoardPort);
        QByteArray enc;
        if (XmlReadLinkKeyAttr(tcp, "enc", enc)) {
            // A short key is completed with zero digits, the digits a new channel's key is
            // made of.
            QByteArray key(kLinkKeyLength, '0');
            key.replace(0, enc.size(), enc);
            InitCanaleTcp.EncryptionKey = key;
        }
    }
    // The port stays the one the file names even when the system does not list it now: another
    // port could be another panel, programmed by mistake. Using a missing one fails with its
    // name (TargetText).
}

} // namespace halvec
