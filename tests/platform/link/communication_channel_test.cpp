/*
 * Tests TCommunicationChannel against a simulated panel reached through a pseudo-terminal or a
 * local TCP listener. A channel needs a link type and a successful Init before Open, Send and
 * Receive work. The last error is kept as a code, which GetErrorSring joins with the link type.
 * Opened serial, USB and TCP links are entered in a list shared by every channel in the process,
 * keyed by port number or by host and port. A second channel asking for a held entry gets PORT
 * ALREADY IN USE until the holder closes or is destroyed. Port discovery goes through a lister
 * that tests can replace, and the XML tests cover how settings are read back, which device paths
 * are accepted, and how refused attributes are reported.
 */
#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"

#include "tests/platform/link/link_test_support.h"

#include <gtest/gtest.h>

#include <atomic>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <thread>

using namespace halvec;
using namespace zrc::sim;
using linktest::Frames;
using linktest::Request;
using linktest::WordOf;

namespace {

// Only sets fields; Init must still be called before Open can use them.
void UseSerial(TCommunicationChannel &channel, int portNumber, int idleMs = 200)
{
    channel.SetChannelType(cctSERIAL);
    channel.InitCanaleSeriale.portNumber = portNumber;
    channel.InitCanaleSeriale.MsgTo = idleMs;
}

void UseTcp(TCommunicationChannel &channel, uint16_t port, int readTimeoutMs = 300)
{
    channel.SetChannelType(cctTCP);
    channel.InitCanaleTcp.Host = "127.0.0.1";
    channel.InitCanaleTcp.Port = port;
    channel.InitCanaleTcp.ConnectionTimeoutMs = 1000;
    channel.InitCanaleTcp.ReadTimeout = readTimeoutMs;
}

// Replaces the system's port list for one test.
struct FakePorts {
    // Installs a lister that returns the given ports for as long as the object lives.
    explicit FakePorts(std::vector<SSerialPortInfo> ports)
    {
        // The lambda captures the vector by value, so the list outlives the constructor's
        // argument.
        TCommunicationChannel::SetSerialPortLister([ports] { return ports; });
    }
    ~FakePorts()
    {
        // Clears the lister and restores search mode "0", so a test that switches mode does not
        // affect the tests that follow.
        TCommunicationChannel::SetSerialPortLister({});
        TCommunicationChannel::SetComSearchMode("0");
    }
};

SSerialPortInfo PortInfo(const QString &path, const QString &description)
{
    // The number comes from PortNumberForDevice, so fake entries share their numbering with the
    // paths that the channels open.
    return {PortNumberForDevice(path), path, description, false, 0, 0};
}

} // namespace

TEST(ChannelTexts, CodesAndKinds)
{
    const std::pair<int, const char *> codes[] = {
        {0, "NONE"},          {1, "PORT NOT EXISTING"},       {2, "PORT ALREADY IN USE"}, {3, "INITIALIZATION FAIL"},
        {4, "OPEN FAIL"},     {5, "CHANNEL NOT INITIALIZED"}, {6, "CLOSE FAIL"},          {7, "SEND FAIL"},
        {8, "RECEIVE FAIL"},  {9, "TIMED OUT"},               {10, "ENUM NOT SET"},
    };
    // Codes 0 to 10 map to their texts in order.
    for (const auto &[code, text] : codes)
        EXPECT_EQ(EccErrorCodeToText(EccErrorCode(code)), text);
    EXPECT_EQ(CommChanTypeToText(cctUSB), "USB");
    // A link type outside the enumeration gives the same fallback text as an unknown error code.
    EXPECT_EQ(CommChanTypeToText(EcommChanType(4)), "ENUM NOT SET");

    TCommunicationChannel channel;
    // A new channel has no link type and no error.
    EXPECT_EQ(channel.GetErrorSring(), "NONE - NONE");
}

TEST(Channel, NothingWorksBeforeItsLinkIsChosenAndSetUp)
{
    TCommunicationChannel channel;
    // Without a link type, Init fails and Open is refused.
    EXPECT_FALSE(channel.Init());
    EXPECT_FALSE(channel.isInited());
    EXPECT_FALSE(channel.Open());
    EXPECT_FALSE(channel.isOpen());
    channel.SetChannelType(cctSERIAL);
    // After a link type is set but before Init, Send and Open report CHANNEL_NOT_INITIALIZED, and
    // Receive returns Error.
    EXPECT_FALSE(channel.Send("x"));
    EXPECT_EQ(channel.LastError(), ccCHANNEL_NOT_INITIALIZED);
    EXPECT_EQ(channel.Receive(), ERxResult::Error);
    EXPECT_EQ(channel.GetErrorSring(), "SERIAL - CHANNEL NOT INITIALIZED");
    EXPECT_FALSE(channel.Open());
    EXPECT_EQ(channel.LastError(), ccCHANNEL_NOT_INITIALIZED);
}

TEST(Channel, SerialExchangeOverAPseudoTerminal)
{
    SimulatedPanel panel;
    // The pseudo-terminal path gets a number from PortNumberForDevice, and the channel uses that
    // number as its port.
    const int port = PortNumberForDevice(panel.OpenPseudoTerminal());
    TCommunicationChannel channel;
    UseSerial(channel, port);
    ASSERT_TRUE(channel.Init());
    EXPECT_TRUE(channel.isInited());
    ASSERT_TRUE(channel.Open());
    EXPECT_TRUE(channel.isOpen());

    ASSERT_TRUE(channel.Send(Request(kRtPanel, QByteArray(1, '>'))));
    ASSERT_EQ(channel.Receive(), ERxResult::NoError);
    EXPECT_EQ(channel.LastError(), cceNONE);
    // Frames splits the received buffer into frames, and the word of each frame is compared with
    // the request's.
    const auto frames = Frames(channel.GetRxBuffer());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(WordOf(frames[0]), kRtPanel);

    // The Silence fault makes the panel ignore the next request, so Receive with a 30 ms limit
    // returns TimedOut.
    panel.PushFault({.kind = SimFault::Silence});
    ASSERT_TRUE(channel.Send(Request(kRtPanel, QByteArray(1, '>'))));
    EXPECT_EQ(channel.Receive(30), ERxResult::TimedOut);
    EXPECT_EQ(channel.GetErrorSring(), "SERIAL - TIMED OUT");

    ASSERT_TRUE(channel.Close());
    EXPECT_FALSE(channel.isOpen());
    // After a close, Init still holds, so Close, Send and Receive report their own failures
    // (CLOSE, SEND, RECEIVE) rather than CHANNEL_NOT_INITIALIZED.
    EXPECT_FALSE(channel.Close()); // a port already closed
    EXPECT_EQ(channel.LastError(), ccCLOSE_FAIL);
    EXPECT_FALSE(channel.Send("x"));
    EXPECT_EQ(channel.LastError(), ccSEND_FAIL);
    EXPECT_EQ(channel.Receive(), ERxResult::Error);
    EXPECT_EQ(channel.LastError(), ccRECEIVE_FAIL);
}

TEST(Channel, TwoPanelsOnOnePortTakeTurns)
{
    SimulatedPanel panel;
    const int port = PortNumberForDevice(panel.OpenPseudoTerminal());
    TCommunicationChannel first, second;
    for (auto *c : {&first, &second}) {
        UseSerial(*c, port);
        ASSERT_TRUE(c->Init());
    }
    int openErrors = 0;
    // OnOpenError is called once for each refused open.
    second.OnOpenError = [&](TCommunicationChannel &) { ++openErrors; };
    ASSERT_TRUE(first.Open());
    // Both channels use the same port number, and the refusal comes from the shared list.
    EXPECT_FALSE(second.Open());
    EXPECT_EQ(second.GetErrorSring(), "SERIAL - PORT ALREADY IN USE");
    EXPECT_EQ(openErrors, 1);
    EXPECT_TRUE(first.Open()); // reopening its own port is no conflict
    ASSERT_TRUE(first.Close());
    EXPECT_TRUE(second.Open());

    // The USB link of a panel shares the numbering, and the list, with the serial links.
    TCommunicationChannel usb;
    UseSerial(usb, port);
    // The USB link keeps using InitCanaleSeriale.portNumber, so it collides with the serial
    // holders of that number.
    usb.SetChannelType(cctUSB);
    ASSERT_TRUE(usb.Init());
    EXPECT_FALSE(usb.Open());
    EXPECT_EQ(usb.GetErrorSring(), "USB - PORT ALREADY IN USE");
    ASSERT_TRUE(second.Close());
    ASSERT_TRUE(usb.Open());
    ASSERT_TRUE(usb.Send(Request(kRtPanel, QByteArray(1, '>'))));
    EXPECT_EQ(usb.Receive(), ERxResult::NoError);
    ASSERT_TRUE(usb.Close());
    ASSERT_TRUE(second.Open());

    // A channel that goes away gives its port back.
    {
        TCommunicationChannel third;
        UseSerial(third, port);
        ASSERT_TRUE(second.Close());
        ASSERT_TRUE(third.Init());
        ASSERT_TRUE(third.Open());
        // While the third channel holds the port, the first is refused.
        EXPECT_FALSE(first.Open());
    }
    EXPECT_TRUE(first.Open());
}

// A panel switched from its serial link to its USB link while the serial one was open holds
// both ports: each is given back when its own link closes, and both when the channel goes.
TEST(Channel, APanelHoldingItsSerialAndUsbPortsGivesBackEach)
{
    SimulatedPanel panelA, panelB;
    const int portA = PortNumberForDevice(panelA.OpenPseudoTerminal());
    const int portB = PortNumberForDevice(panelB.OpenPseudoTerminal());
    // Opens a serial link on A, then switches to USB on B and opens again without closing, so one
    // channel holds two entries in the list.
    const auto openBoth = [&](TCommunicationChannel &channel) {
        UseSerial(channel, portA);
        ASSERT_TRUE(channel.Init());
        ASSERT_TRUE(channel.Open());
        channel.SetChannelType(cctUSB);
        channel.InitCanaleSeriale.portNumber = portB;
        ASSERT_TRUE(channel.Init());
        ASSERT_TRUE(channel.Open());
    };
    TCommunicationChannel onA, onB;
    UseSerial(onA, portA);
    UseSerial(onB, portB);
    ASSERT_TRUE(onA.Init());
    ASSERT_TRUE(onB.Init());

    TCommunicationChannel both;
    openBoth(both);
    EXPECT_FALSE(onA.Open());
    EXPECT_EQ(onA.LastError(), ccPORT_ALREADY_IN_USE);
    // Close acts on the link type currently selected, so switching back to SERIAL releases only
    // port A.
    both.SetChannelType(cctSERIAL);
    ASSERT_TRUE(both.Close());
    EXPECT_TRUE(onA.Open());
    EXPECT_FALSE(onB.Open()); // still held by the USB link, and refused by the list
    EXPECT_EQ(onB.LastError(), ccPORT_ALREADY_IN_USE);
    ASSERT_TRUE(onA.Close());
    // Switching to USB again is needed to release port B.
    both.SetChannelType(cctUSB);
    ASSERT_TRUE(both.Close());

    {
        // Destroyed while holding both ports, and its destructor releases both of them.
        TCommunicationChannel leaving;
        openBoth(leaving);
    }
    EXPECT_TRUE(onA.Open());
    EXPECT_TRUE(onB.Open());
}

TEST(Channel, HostsAreKeyedByHostAndPort)
{
    SimulatedPanel panelA, panelB;
    // ListenTcp returns the local port on which the panel accepts connections.
    const uint16_t portA = panelA.ListenTcp();
    const uint16_t portB = panelB.ListenTcp();
    TCommunicationChannel a, b, sameAsA;
    UseTcp(a, portA);
    UseTcp(b, portB);
    UseTcp(sameAsA, portA);
    for (auto *c : {&a, &b, &sameAsA})
        ASSERT_TRUE(c->Init());
    ASSERT_TRUE(a.Open());
    EXPECT_TRUE(b.Open());
    // Same host and same port as channel a, so it is refused while a is open.
    EXPECT_FALSE(sameAsA.Open());
    EXPECT_EQ(sameAsA.GetErrorSring(), "TCP - PORT ALREADY IN USE");
    ASSERT_TRUE(a.Close());
    EXPECT_TRUE(sameAsA.Open());
    // Two connections: the refused open never reached the board. The board takes connections
    // in the order they came, so once the last one is answered an earlier one would be counted.
    ASSERT_TRUE(sameAsA.Send(Request(kRtPanel, {}, false)));
    ASSERT_EQ(sameAsA.Receive(5000), ERxResult::NoError);
    EXPECT_EQ(panelA.TcpConnectionsAccepted(), 2);
}

TEST(Channel, TcpExchangeAndReopeningAfterTheBoardHangsUp)
{
    SimulatedPanel panel;
    TCommunicationChannel channel;
    UseTcp(channel, panel.ListenTcp());
    ASSERT_TRUE(channel.Init());
    ASSERT_TRUE(channel.Open());
    // The SplitReply fault sends the reply in three pieces 10 ms apart, and Receive must gather
    // them into one whole frame within 500 ms.
    panel.PushFault({.kind = SimFault::SplitReply, .pieces = 3, .gapMs = 10});
    ASSERT_TRUE(channel.Send(Request(kKeyboardCommand, QByteArray::fromHex("01") + "58314", false)));
    ASSERT_EQ(channel.Receive(500), ERxResult::NoError);
    const auto frames = Frames(channel.GetRxBuffer(), false);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].checksumOk);

    panel.DropTcpClients();
    // The hang-up is noticed asynchronously, so Eventually polls until isOpen turns false.
    ASSERT_TRUE(linktest::Eventually([&] { return !channel.isOpen(); }));
    EXPECT_TRUE(channel.Open()); // its own host key does not bar it
    ASSERT_TRUE(channel.Send(Request(kRtPanel, {}, false)));
    EXPECT_EQ(channel.Receive(), ERxResult::NoError);
    // Exactly one keypad command was recorded: the one sent before the hang-up, since the later
    // request was kRtPanel.
    panel.WithImage([](SSimPanelImage &image) { EXPECT_EQ(image.keypadCommands.size(), 1u); });
}

TEST(Channel, InitReportsRejectedSettings)
{
    TCommunicationChannel channel;
    UseTcp(channel, 1);
    // 70000 is above the largest TCP port, 65535, and Init rejects it.
    channel.InitCanaleTcp.Port = 70000;
    int initErrors = 0;
    channel.OnInitError = [&](TCommunicationChannel &) { ++initErrors; };
    EXPECT_FALSE(channel.Init());
    EXPECT_FALSE(channel.isInited());
    EXPECT_EQ(channel.GetErrorSring(), "TCP - INITIALIZATION FAIL");
    EXPECT_EQ(initErrors, 1);
}

// The main thread and the pollers open and close channels at the same moment: a port must
// never be handed to two of them, and a refusal must come from the list, not from the device.
TEST(Channel, ConcurrentOpensNeverShareAPort)
{
    SimulatedPanel panel;
    const int port = PortNumberForDevice(panel.OpenPseudoTerminal());
    // holders counts the channels between a successful Open and their Close, and maxHolders
    // records its highest value. otherFailures counts refusals for any reason other than
    // PORT_ALREADY_IN_USE.
    std::atomic<int> holders{0}, maxHolders{0}, otherFailures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            TCommunicationChannel channel;
            UseSerial(channel, port);
            // The result is not checked here; an Init failure would surface later as
            // otherFailures.
            channel.Init();
            for (int i = 0; i < 40; ++i) {
                if (channel.Open()) {
                    // The count is raised after Open succeeds and lowered before Close, so two
                    // threads holding the port at once would push the maximum to 2.
                    maxHolders = std::max(maxHolders.load(), ++holders);
                    --holders;
                    channel.Close();
                } else if (channel.LastError() != ccPORT_ALREADY_IN_USE) {
                    ++otherFailures;
                }
            }
        });
    }
    for (auto &t : threads)
        t.join();
    // A maximum of exactly 1 shows that the port was held at least once and never by two threads.
    EXPECT_EQ(maxHolders.load(), 1);
    EXPECT_EQ(otherFailures.load(), 0);
}

TEST(ChannelPorts, ListsPresentPortsWithThoseInUseLast)
{
    SimulatedPanel panel;
    const QString pty = panel.OpenPseudoTerminal();
    const int ptyNumber = PortNumberForDevice(pty);
    // Four fake ports are listed, in an order that differs from the expected result.
    FakePorts fake({PortInfo("/dev/ttyACM0", "Zirvander ZR652 Fire Panel"), PortInfo(pty, "pts"),
                    PortInfo("/dev/ttyS0", "ttyS0"), PortInfo("/dev/ttyUSB0", "FT232R USB UART")});
    TCommunicationChannel holder, other;
    UseSerial(holder, ptyNumber);
    ASSERT_TRUE(holder.Init());
    ASSERT_TRUE(holder.Open());

    other.GetPorteSerialiDisponibili(true);
    // For any channel other than its holder, the held port comes last, with kPortInUseOffset
    // added.
    EXPECT_EQ(other.PorteSerialiDisponibili(), (std::vector<int>{1, 33, 97, ptyNumber + kPortInUseOffset}));
    holder.GetPorteSerialiDisponibili(true);
    // The holder sees its own port without the offset.
    EXPECT_EQ(holder.PorteSerialiDisponibili(), (std::vector<int>{1, 33, 97, ptyNumber}));

    other.UsbDriverName = "Zirvander ZR652";
    // The driver name matches a description that is longer than the name, so the whole description
    // need not be equal to it.
    other.DiscoverDriverUsbPorts();
    EXPECT_EQ(other.PorteSerialiUsb(), std::vector<int>{97});
    other.DiscoverDriverUsbPorts("zirvander"); // the comparison is case-sensitive
    EXPECT_TRUE(other.PorteSerialiUsb().empty());
    other.DiscoverDriverUsbPorts("FT232R");
    EXPECT_EQ(other.PorteSerialiUsb(), std::vector<int>{33});

    // In search mode "1", driver discovery finds no ports, while the full list still holds all
    // four.
    TCommunicationChannel::SetComSearchMode("1");
    other.DiscoverDriverUsbPorts();
    EXPECT_TRUE(other.PorteSerialiUsb().empty());
    other.GetPorteSerialiDisponibili(true);
    EXPECT_EQ(other.PorteSerialiDisponibili().size(), 4u);
}

TEST(ChannelPorts, TheSearchModeShowsAPortAnotherProgramHoldsAsInUse)
{
    SimulatedPanel panel;
    const QString pty = panel.OpenPseudoTerminal();
    const int ptyNumber = PortNumberForDevice(pty);
    FakePorts fake({PortInfo(pty, "pts")});
    // Another copy of the program holding the port: its descriptor and its lock.
    const int otherProgram = ::open(pty.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(otherProgram, 0);
    ASSERT_EQ(::flock(otherProgram, LOCK_EX | LOCK_NB), 0);

    TCommunicationChannel channel;
    channel.GetPorteSerialiDisponibili(true); // by default nothing is opened, so nothing is seen
    EXPECT_EQ(channel.PorteSerialiDisponibili(), std::vector<int>{ptyNumber});
    TCommunicationChannel::SetComSearchMode("1");
    channel.GetPorteSerialiDisponibili(true);
    // In search mode "1" the ports are probed, so the foreign lock marks this one in use.
    EXPECT_EQ(channel.PorteSerialiDisponibili(), std::vector<int>{ptyNumber + kPortInUseOffset});

    ::close(otherProgram);
    channel.GetPorteSerialiDisponibili(true);
    EXPECT_EQ(channel.PorteSerialiDisponibili(), std::vector<int>{ptyNumber}); // the probe kept nothing
    UseSerial(channel, ptyNumber);
    ASSERT_TRUE(channel.Init());
    // Open succeeds once the foreign lock is gone, which shows the probe left nothing behind.
    EXPECT_TRUE(channel.Open());
}

TEST(ChannelXml, SettingsRoundTrip)
{
    TCommunicationChannel fresh;
    // The default key text is 32 '0' characters.
    EXPECT_EQ(fresh.InitCanaleTcp.EncryptionKey, QByteArray(32, '0'));

    TCommunicationChannel written;
    written.SetChannelType(cctTCP);
    written.InitCanaleSeriale.portNumber = 97;
    written.InitCanaleTcp.Host = "10.1.2.3";
    written.InitCanaleTcp.Port = 4000;
    written.InitCanaleTcp.BoardCode = 42;
    written.InitCanaleTcp.BoardPort = 4001;
    written.InitCanaleTcp.EncryptionKey = "0123456789ABCDEF0123456789abcdef";
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("channel");
    written.ToXmlNode(node);
    // selCh stores the link type as a number; the cases below use 1 for serial and 3 for USB, and
    // TCP is written as 2.
    EXPECT_STREQ(node.attribute("selCh").value(), "2");
    EXPECT_STREQ(node.child("com").attribute("port").value(), "97");
    // The device path is written from the port number, so the file names the device as well as its
    // number.
    EXPECT_STREQ(node.child("com").attribute("dev").value(), "/dev/ttyACM0");
    // The key text is written unchanged, with mixed letter case kept.
    EXPECT_STREQ(node.child("tcp").attribute("enc").value(), "0123456789ABCDEF0123456789abcdef");

    TCommunicationChannel read;
    read.FromXmlNode(node);
    EXPECT_EQ(read.ChannelType(), cctTCP);
    EXPECT_EQ(read.InitCanaleSeriale.portNumber, 97);
    EXPECT_EQ(read.InitCanaleTcp.Host, "10.1.2.3");
    EXPECT_EQ(read.InitCanaleTcp.Port, 4000);
    EXPECT_EQ(read.InitCanaleTcp.BoardCode, 42);
    EXPECT_EQ(read.InitCanaleTcp.BoardPort, 4001);
    EXPECT_EQ(read.InitCanaleTcp.EncryptionKey, written.InitCanaleTcp.EncryptionKey);
}

TEST(ChannelXml, ASerialPortIsMatchedToThePortsPresent)
{
    FakePorts fake({PortInfo("/dev/ttyUSB0", "a"), PortInfo("/dev/ttyUSB1", "b"),
                    PortInfo("/dev/serial/by-id/usb-panel", "Zirvander ZR652")});
    const int byId = PortNumberForDevice("/dev/serial/by-id/usb-panel");
    struct Case {
        const char *xml;
        EcommChanType type;
        int port;
    };
    const Case cases[] = {
        {R"(<c selCh="1"><com port="34"/></c>)", cctSERIAL, 34},
        // Gone from the list: the port stays, never another one of the list.
        {R"(<c selCh="1"><com port="5"/></c>)", cctSERIAL, 5},
        {R"(<c selCh="1"><com port="5" dev="/dev/serial/by-id/usb-panel"/></c>)", cctSERIAL, byId},
        {R"(<c selCh="3"><com port="34"/></c>)", cctUSB, 34}, // not the driver's, still the file's
        {R"(<c selCh="9"><com port="34"/></c>)", cctNONE, 34},
        {R"(<c><tcp enc="12AB"/></c>)", cctNONE, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        TCommunicationChannel channel;
        // The driver name and discovery are set up so the USB case could be matched to the by-id
        // port; it keeps 34 all the same.
        channel.UsbDriverName = "Zirvander";
        channel.GetPorteSerialiDisponibili(true);
        channel.DiscoverDriverUsbPorts();
        channel.FromXmlNode(doc.first_child());
        EXPECT_EQ(channel.ChannelType(), c.type);
        EXPECT_EQ(channel.InitCanaleSeriale.portNumber, c.port);
    }
    pugi::xml_document doc;
    doc.load_string(R"(<c><tcp enc="12AB"/></c>)");
    TCommunicationChannel shortKey;
    shortKey.FromXmlNode(doc.first_child());
    // A key text shorter than 32 characters is padded with '0' characters to 32.
    EXPECT_EQ(shortKey.InitCanaleTcp.EncryptionKey, "12AB" + QByteArray(28, '0'));
}

TEST(ChannelXml, ADevicePathIsTakenOnlyWhenItNamesASerialDevice)
{
    SimulatedPanel panel;
    const QString pty = panel.OpenPseudoTerminal();
    ASSERT_FALSE(pty.isEmpty());
    FakePorts fake({PortInfo("/dev/ttyUSB0", "a"), PortInfo("/dev/ttyUSB1", "b")});
    struct Case {
        QString dev;
        bool taken;
    };
    const Case cases[] = {
        {"/etc/passwd", false},
        {"/dev/null", false},              // a character device, but no terminal
        {"/dev/../etc/hostname", false},
        {"/dev/ttyUSB1", true},            // listed by the system
        {pty, true},                       // a terminal device under /dev
        // Nothing there now (an adapter unplugged): still the panel's device.
        {"/dev/serial/by-id/usb-zrc-test-panel-unplugged", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dev.toStdString());
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("c");
        // No link kind chosen, so the number read is not fitted to the ports present.
        root.append_attribute("selCh") = "0";
        pugi::xml_node com = root.append_child("com");
        // The number this run gave the pseudo-terminal: another installation's device.
        com.append_attribute("port") = PortNumberForDevice(pty);
        com.append_attribute("dev") = c.dev.toUtf8().constData();
        TCommunicationChannel channel;
        channel.GetPorteSerialiDisponibili(true);
        // The default port the panel gave its channel before the file was read.
        channel.InitCanaleSeriale.portNumber = PortNumberForDevice("/dev/ttyUSB0");
        // This call empties notes left by earlier cases, so only this read's notes are counted.
        XmlTakeRefusedAttrNotes();
        channel.FromXmlNode(root);
        const QStringList notes = XmlTakeRefusedAttrNotes();
        if (c.taken) {
            // When a path is taken, the resulting port number maps back to exactly that path.
            EXPECT_EQ(DevicePathForPort(channel.InitCanaleSeriale.portNumber), c.dev);
            EXPECT_TRUE(notes.isEmpty());
        } else {
            EXPECT_EQ(DevicePathForPort(channel.InitCanaleSeriale.portNumber), "/dev/ttyUSB0") << "the default";
            ASSERT_EQ(notes.size(), 1) << "the refusal is told";
            EXPECT_EQ(notes[0], QString("Attribute \"dev\" of element <com>: the device \"%1\" is not a serial "
                                        "device; the link uses the default port /dev/ttyUSB0 instead")
                                    .arg(c.dev));
            // A refused path never receives a number: no port from 1 to kMaxSerialPortNumber maps
            // to it.
            for (int n = 1; n <= kMaxSerialPortNumber; ++n)
                EXPECT_NE(DevicePathForPort(n), c.dev) << "a number was used up for " << n;
        }
    }

    // A channel without a default port keeps none, and says so.
    pugi::xml_document doc;
    doc.load_string(QString(R"(<c selCh="1"><com port="%1" dev="/dev/null"/></c>)")
                        .arg(PortNumberForDevice(pty)).toUtf8().constData());
    TCommunicationChannel channel;
    XmlTakeRefusedAttrNotes();
    channel.FromXmlNode(doc.first_child());
    // With no default port set, a refused device leaves the port at 0.
    EXPECT_EQ(channel.InitCanaleSeriale.portNumber, 0);
    const QStringList notes = XmlTakeRefusedAttrNotes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].endsWith("is not a serial device; the link has no serial port until one is chosen"))
        << notes[0].toStdString();
}

TEST(ChannelXml, WithoutPortsASerialChannelKeepsItsLink)
{
    FakePorts fake({});
    pugi::xml_document doc;
    doc.load_string(R"(<c selCh="1"><com port="3"/></c>)");
    TCommunicationChannel channel;
    channel.GetPorteSerialiDisponibili(true);
    channel.FromXmlNode(doc.first_child());
    EXPECT_EQ(channel.ChannelType(), cctSERIAL);
    EXPECT_EQ(channel.InitCanaleSeriale.portNumber, 3);
}

// A file naming a pseudo-terminal the system does not list links to it, and is saved naming it
// again; a device missing when the link is used fails with its path, and a path that names no
// terminal is never opened.
TEST(ChannelXml, TheSavedDeviceIsTheLinkAndAMissingOneIsNamed)
{
    SimulatedPanel panel;
    const QString pty = panel.OpenPseudoTerminal();
    ASSERT_FALSE(pty.isEmpty());
    // The system lists only ttyS0, yet the file's device path overrides its port 1.
    FakePorts fake({PortInfo("/dev/ttyS0", "ttyS0")});
    const QString missing = "/dev/serial/by-id/usb-zrc-test-panel-away";
    for (const QString &device : {pty, missing}) {
        SCOPED_TRACE(device.toStdString());
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("c");
        root.append_attribute("selCh") = "1";
        pugi::xml_node com = root.append_child("com");
        com.append_attribute("port") = "1";
        com.append_attribute("dev") = device.toUtf8().constData();
        TCommunicationChannel channel;
        channel.GetPorteSerialiDisponibili(true);
        channel.FromXmlNode(root);
        ASSERT_EQ(channel.ChannelType(), cctSERIAL);
        // TargetText shows the device path rather than a number.
        EXPECT_EQ(channel.TargetText(), device);
        pugi::xml_document saved;
        channel.ToXmlNode(saved.append_child("c"));
        EXPECT_EQ(QString::fromUtf8(saved.first_child().child("com").attribute("dev").value()), device);

        channel.InitCanaleSeriale.MsgTo = 200;
        ASSERT_TRUE(channel.Init());
        if (device == pty) {
            ASSERT_TRUE(channel.Open());
            ASSERT_TRUE(channel.Send(Request(kRtPanel, QByteArray(1, '>'))));
            ASSERT_EQ(channel.Receive(), ERxResult::NoError) << "the link reached the saved device";
            const auto frames = Frames(channel.GetRxBuffer());
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(WordOf(frames[0]), kRtPanel);
        } else {
            EXPECT_FALSE(channel.Open());
            // A missing device fails only at Open, with PORT_NOT_EXISTING, and TargetText lets the
            // message name the path.
            EXPECT_EQ(channel.LastError(), ccPORT_NOT_EXISTING);
            EXPECT_EQ(channel.GetErrorSring() + " (" + channel.TargetText() + ")",
                      "SERIAL - PORT NOT EXISTING (" + missing + ")");
        }
    }

    // A character device that is no terminal is refused before it is opened.
    TCommunicationChannel channel;
    // /dev/null gets a number when asked for directly, but Open refuses it because it is not a
    // terminal.
    UseSerial(channel, PortNumberForDevice("/dev/null"));
    ASSERT_TRUE(channel.Init());
    EXPECT_FALSE(channel.Open());
    EXPECT_EQ(channel.LastError(), ccPORT_NOT_EXISTING);
}

TEST(ChannelXml, APortInUseKeepsItsNumber)
{
    SimulatedPanel panel;
    const QString pty = panel.OpenPseudoTerminal();
    const int ptyNumber = PortNumberForDevice(pty);
    FakePorts fake({PortInfo("/dev/ttyS0", "ttyS0"), PortInfo(pty, "pts")});
    TCommunicationChannel holder;
    UseSerial(holder, ptyNumber);
    ASSERT_TRUE(holder.Init());
    ASSERT_TRUE(holder.Open());

    pugi::xml_document doc;
    doc.load_string(QStringLiteral(R"(<c selCh="1"><com port="%1"/></c>)").arg(ptyNumber).toUtf8().constData());
    TCommunicationChannel channel;
    channel.GetPorteSerialiDisponibili(true);
    // The held port appears last with the offset added. Reading the file keeps its plain number,
    // neither the offset form nor another port.
    ASSERT_EQ(channel.PorteSerialiDisponibili().back(), ptyNumber + kPortInUseOffset);
    channel.FromXmlNode(doc.first_child());
    EXPECT_EQ(channel.InitCanaleSeriale.portNumber, ptyNumber);
}

TEST(ChannelXml, ABadBoardCodeOrKeyIsRefusedWithoutShowingIt)
{
    struct Case {
        const char *xml;
        const char *attribute;
        const char *secret;
    };
    // Each case is a board code that is not a number, too large or negative, or a key that holds
    // non-hex characters or is too short.
    const Case cases[] = {
        {R"(<c><tcp host="10.0.0.9" bc="98x7"/></c>)", "bc", "98x7"},
        {R"(<c><tcp host="10.0.0.9" bc="12345"/></c>)", "bc", "12345"},
        {R"(<c><tcp host="10.0.0.9" bc="-1"/></c>)", "bc", "-1"},
        {R"(<c><tcp host="10.0.0.9" enc="2B7E151628AED2A6ABF7158809CF4FXY"/></c>)", "enc", "4FXY"},
        {R"(<c><tcp host="10.0.0.9" enc="secret"/></c>)", "enc", "secret"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xml);
        XmlTakeRefusedAttrNotes();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        TCommunicationChannel channel;
        channel.FromXmlNode(doc.first_child());
        EXPECT_EQ(channel.InitCanaleTcp.Host, "10.0.0.9"); // the rest still loads
        // A refused value leaves the default from STcpClientInit, and the key stays at 32 '0'
        // characters.
        EXPECT_EQ(channel.InitCanaleTcp.BoardCode, STcpClientInit().BoardCode);
        EXPECT_EQ(channel.InitCanaleTcp.EncryptionKey, QByteArray(32, '0'));
        const QStringList notes = XmlTakeRefusedAttrNotes();
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes[0].contains(QStringLiteral("\"%1\"").arg(c.attribute)));
        // The note names the attribute but must not contain the rejected value, not even the
        // "4FXY" tail of the key.
        EXPECT_FALSE(notes[0].contains(c.secret));
    }
}

TEST(ChannelXml, AnUnreadablePortNumberIsRefused)
{
    pugi::xml_document doc;
    doc.load_string(R"(<c selCh="1"><com port="COM3"/></c>)");
    TCommunicationChannel channel;
    // An unreadable port number throws EXmlConversionError instead of adding a note, unlike the
    // board code and the key.
    EXPECT_THROW(channel.FromXmlNode(doc.first_child()), EXmlConversionError);
}
