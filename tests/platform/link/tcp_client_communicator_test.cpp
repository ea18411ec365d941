/*
 * Drives the TCP client link against a simulated panel on loopback, in both plain and byte-stuffed
 * framing, and checks the functions that decide when received bytes make a whole frame. The
 * TcpLink fixture opens the panel's listener, initialises the client with host, port and two
 * further values, and connects. Each Exchange then sends one request and decodes whatever Receive
 * collected. Faults queued on the panel before a request check that Receive stops at a complete
 * frame, times out with an empty buffer, drops stale bytes and notices a hang-up. These faults are
 * silence, slow, split, garbled or bad-checksum replies, and dropped clients. The frame-check
 * tables fix completeness on exact byte strings.
 */
#include "platform/link/palvo_message.h"
#include "platform/link/rx_frame_check.h"
#include "platform/link/tcp_client_communicator.h"

#include "tests/platform/link/link_test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace halvec;
using namespace zrc::sim;
using linktest::Frames;
using linktest::Request;
using linktest::WordOf;

namespace {

class TcpLink : public ::testing::Test {
protected:
    // Must run before Exchange. The flag is stored so that later requests and decoding use the
    // framing the panel listens with. A port of 0 from ListenTcp is treated as a failed listen.
    void Connect(bool stuffed = false)
    {
        this->stuffed = stuffed;
        const uint16_t port = panel.ListenTcp(stuffed);
        ASSERT_NE(port, 0);
        ASSERT_TRUE(link.Initialize("127.0.0.1", port, 1000, 500));
        ASSERT_TRUE(link.Connect()) << link.LastErrorText().toStdString();
    }
    // Uses EXPECT rather than ASSERT because a gtest ASSERT can only be used in a function
    // returning void. A failed send or receive still returns whatever frames the buffer holds, and
    // the caller's size check catches it.
    std::vector<SSimFrame> Exchange(uint16_t word, const QByteArray &payload = {})
    {
        EXPECT_TRUE(link.Send(Request(word, payload, stuffed)));
        EXPECT_EQ(link.Receive(), ERxResult::NoError);
        return Frames(link.GetRxBuffer(), stuffed);
    }

    // Declared before link, so members are destroyed in reverse: the client goes first while the
    // panel still exists.
    SimulatedPanel panel;
    TcpClientCommunicator link;
    bool stuffed = false;
};

// A free loopback port with nobody listening on it.
uint16_t ClosedPort()
{
    // Binding to port 0 lets the system pick a free loopback port, and getsockname reads it back.
    // listen is never called, and the socket is closed before returning.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

} // namespace

// The version reply's data is the 2-byte command word plus a 29-byte body, the same minimum the
// READ_VERSION reply class enforces.
TEST_F(TcpLink, AnswerRoundTrip)
{
    Connect();
    EXPECT_TRUE(link.isConnected());
    const auto frames = Exchange(kReadVersion, QByteArray(1, '>'));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(WordOf(frames[0]), kReadVersion);
    EXPECT_EQ(frames[0].data.size(), 2 + 29);
}

// A reply split over segments must be taken whole, or the command would be sent again.
TEST_F(TcpLink, ASplitReplyIsTakenWholeAndTheCommandRunsOnce)
{
    // Each pass builds its own panel and client, so the two framings share no state and the
    // fixture's objects stay unused.
    for (const bool stuffedLink : {false, true}) {
        SCOPED_TRACE(stuffedLink ? "stuffed" : "unstuffed");
        SimulatedPanel splitPanel;
        TcpClientCommunicator client;
        const uint16_t port = splitPanel.ListenTcp(stuffedLink);
        ASSERT_TRUE(client.Initialize("127.0.0.1", port, 1000, 500));
        ASSERT_TRUE(client.Connect());
        // Status bytes equal to the frame's own markers make the stuffed reply longer than its
        // length field says.
        splitPanel.WithImage([](SSimPanelImage &image) { image.zoneStatus.replace(0, 3, QByteArray::fromHex("7D7E7F")); });
        // The reply arrives as 4 pieces with 15 ms between them. Receive must keep reading until
        // the length and end byte agree instead of returning the first piece.
        splitPanel.PushFault({.kind = SimFault::SplitReply, .pieces = 4, .gapMs = 15});
        ASSERT_TRUE(client.Send(Request(kRtZone, QByteArray::fromHex("3E00"), stuffedLink)));
        ASSERT_EQ(client.Receive(), ERxResult::NoError);
        const auto frames = Frames(client.GetRxBuffer(), stuffedLink);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_TRUE(frames[0].checksumOk);
        // The three status bytes sit right after the 2-byte word and come out unescaped after
        // decoding.
        EXPECT_EQ(frames[0].data.mid(2, 3), QByteArray::fromHex("7D7E7F"));
        // One recorded RT_ZONE request shows the split reply was taken as a single answer.
        EXPECT_EQ(splitPanel.RequestCount(kRtZone), 1);
    }
}

// With no reply, a Receive given its own short wait reports TimedOut and leaves the receive buffer
// empty.
TEST_F(TcpLink, ASilentPanelTimesOut)
{
    Connect();
    panel.PushFault({.kind = SimFault::Silence});
    ASSERT_TRUE(link.Send(Request(kRtPanel, {}, false)));
    EXPECT_EQ(link.Receive(30), ERxResult::TimedOut);
    EXPECT_TRUE(link.GetRxBuffer().isEmpty());
}

// The panel answers only after the client has given up waiting. Eventually then waits until the
// panel reports the reply as written. The next Exchange must discard those stale bytes, or it
// would decode the version reply in place of the RT_PANEL one.
TEST_F(TcpLink, ALateReplyIsDroppedBeforeTheNextRequest)
{
    Connect();
    panel.PushFault({.kind = SimFault::SlowReply, .delayMs = 300});
    ASSERT_TRUE(link.Send(Request(kReadVersion, QByteArray(1, '>'), false)));
    EXPECT_EQ(link.Receive(20), ERxResult::TimedOut);
    ASSERT_TRUE(linktest::Eventually([&] { return panel.RepliesSent() == 1; }));
    // On loopback the late reply is in our receive queue once the panel has written it.

    const auto frames = Exchange(kRtPanel, QByteArray(1, '>'));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(WordOf(frames[0]), kRtPanel);
}

// Receive returns as soon as a frame ends, even with junk in front of it. The buffer is handed
// over raw, junk first and end byte last. A frame with a bad checksum is likewise returned at
// once, and only the decoder flags it.
TEST_F(TcpLink, GarbageAndBadChecksumsReachTheDecoderWithoutWaiting)
{
    Connect();
    panel.PushFault({.kind = SimFault::GarbageBefore});
    ASSERT_TRUE(link.Send(Request(kRtPanel, {}, false)));
    ASSERT_EQ(link.Receive(2000), ERxResult::NoError);
    const QByteArray withGarbage = link.GetRxBuffer();
    EXPECT_TRUE(withGarbage.startsWith(QByteArray::fromHex("0055AA7E")));
    EXPECT_TRUE(withGarbage.endsWith(char(0x7F)));

    panel.PushFault({.kind = SimFault::BadChecksum});
    const auto frames = Exchange(kRtPanel);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_FALSE(frames[0].checksumOk);
}

// Once the panel drops the client, Receive gives NoDataReceived. Disconnect then succeeds even
// when repeated, but Receive gives Error and Send fails. A new Connect reuses the stored host and
// port, which the panel counts as its second accepted connection.
TEST_F(TcpLink, APeerThatHangsUpGivesNoDataAndDisconnects)
{
    Connect();
    ASSERT_EQ(Exchange(kRtPanel).size(), 1u);
    panel.DropTcpClients();
    ASSERT_TRUE(linktest::Eventually([&] { return !link.isConnected(); }));
    EXPECT_EQ(link.Receive(), ERxResult::NoDataReceived);
    EXPECT_TRUE(link.Disconnect());
    EXPECT_TRUE(link.Disconnect()); // already closed
    EXPECT_EQ(link.Receive(), ERxResult::Error);
    EXPECT_FALSE(link.Send("x"));
    ASSERT_TRUE(link.Connect());
    EXPECT_EQ(Exchange(kRtPanel).size(), 1u);
    EXPECT_EQ(panel.TcpConnectionsAccepted(), 2);
}

// A refused connect leaves the link disconnected and sets a non-empty error text.
TEST(TcpClient, ConnectFailsWhereNobodyListens)
{
    TcpClientCommunicator link;
    ASSERT_TRUE(link.Initialize("127.0.0.1", ClosedPort(), 200, 50));
    EXPECT_FALSE(link.Connect());
    EXPECT_FALSE(link.isConnected());
    EXPECT_FALSE(link.LastErrorText().isEmpty());
}

// The port must lie in 1..65535, and both later values must be non-negative; zero is accepted for
// them.
TEST(TcpClient, InitializeRejectsImpossibleValues)
{
    TcpClientCommunicator link;
    EXPECT_FALSE(link.Initialize("h", 0, 100, 100));
    EXPECT_FALSE(link.Initialize("h", 65536, 100, 100));
    EXPECT_FALSE(link.Initialize("h", 80, -1, 100));
    EXPECT_FALSE(link.Initialize("h", 80, 100, -1));
    EXPECT_TRUE(link.Initialize("h", 65535, 0, 0));
}

TEST(RxFrameCheck, WholeFramesAreRecognisedStuffedOrNot)
{
    struct Case {
        const char *hex;
        bool complete;
    };
    // false means the bytes are not yet a whole frame. This covers empty input, a missing end
    // byte, an inner end byte before the length is reached, escapes, leading junk, a second start
    // byte and frame-like runs inside data.
    const Case cases[] = {
        {"", false},
        {"7E00070007BE013E010B7F", true},            // unstuffed, no escapes
        {"7E00070007BE013E010B", false},             // end byte missing
        {"7E000700077F013E010B7F", true},            // unstuffed 0x7F inside: length decides
        {"7E000700077F01", false},                   //   ... and a prefix is not taken for it
        {"7E000700077D02013E010B7F", true},          // stuffed: escaped 7F, ends at the 7F
        {"00557E00070007BE013E010B7F", true},        // garbage before the frame
        {"7E7E00070007BE013E010B7F", false},         // a stray start byte: left to the time-out
        {"7E000E0007BE017E0004000000007F", false},   // a frame-like run inside the data
        {"7E00070007BE013E0000", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(PalvoFrameComplete(QByteArray::fromHex(c.hex)), c.complete);
    }
}

// A board answer is a 5-byte header followed by a stuffed frame. The header's second byte is the
// total size truncated to 8 bits. With 300 data bytes that byte wraps, so completeness cannot rest
// on it alone.
TEST(RxFrameCheck, BoardAnswersAreWholeWithTheirHeaderAndAWholeFrame)
{
    const QByteArray frame = PalvoMessage(9, QByteArray(300, 0x21)).getRaw(true);
    const QByteArray header = QByteArray::fromHex("00") + char((frame.size() + 5) & 0xFF) + QByteArray::fromHex("011234");
    EXPECT_FALSE(BoardFrameComplete(QByteArray::fromHex("00")));
    EXPECT_FALSE(BoardFrameComplete(header));
    EXPECT_FALSE(BoardFrameComplete(header + frame.left(uint8_t(header.at(1))))); // the length byte wrapped
    EXPECT_FALSE(BoardFrameComplete(header + frame.chopped(1)));
    EXPECT_TRUE(BoardFrameComplete(header + frame));
    // A 4-byte header followed by a whole frame is still refused, so the header length is checked
    // on its own.
    EXPECT_FALSE(BoardFrameComplete(header.left(4) + frame)); // a header cut short
}
