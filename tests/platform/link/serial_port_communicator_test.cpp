#include "platform/link/serial_port_communicator.h"
#include "platform/link/serial_port_names.h"

#include "tests/platform/link/link_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace halvec;
using namespace zrc::sim;
using linktest::Frames;
using linktest::Request;
using linktest::WordOf;

namespace {

// A serial port wired to the simulated panel through a pseudo-terminal.
class SerialLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = panel.OpenPseudoTerminal();
        ASSERT_FALSE(path.isEmpty());
        portNumber = PortNumberForDevice(path);
        ASSERT_NE(portNumber, 0);
        ASSERT_TRUE(link.Initialize(portNumber, br115200, dbEight, pbNone, sbOne, fcNone, 200, 0x7F));
        ASSERT_TRUE(link.Open()) << link.Port().Error.toStdString();
    }

    SimulatedPanel panel;
    SerialPortCommunicator link;
    int portNumber = 0;
};

// A pseudo-terminal driven by the test itself, for lines no panel would produce.
struct RawLine {
    int master = -1;
    int portNumber = 0;
    RawLine()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master);
        ::unlockpt(master);
        char name[128];
        ::ptsname_r(master, name, sizeof name);
        portNumber = PortNumberForDevice(QString::fromLocal8Bit(name));
    }
    ~RawLine() { ::close(master); }
    void Write(const QByteArray &b) { ASSERT_EQ(::write(master, b.constData(), b.size()), b.size()); }
};

} // namespace

TEST_F(SerialLink, AnswerRoundTrip)
{
    panel.WithImage([](SSimPanelImage &image) { image.version[0] = 0x2A; });
    ASSERT_TRUE(link.Send(Request(kReadVersion, QByteArray(1, '>'))));
    ASSERT_EQ(link.Receive(), ERxResult::NoError);
    const auto frames = Frames(link.GetRxBuffer());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].checksumOk);
    EXPECT_EQ(WordOf(frames[0]), kReadVersion);
    EXPECT_EQ(frames[0].data.at(2), 0x2A);
    EXPECT_TRUE(link.GetRxBuffer().isEmpty()); // taken once
}

TEST_F(SerialLink, PortIsExclusive)
{
    SerialPortCommunicator second;
    second.Initialize(portNumber, br115200, dbEight, pbNone, sbOne, fcNone, 30, 0x7F);
    EXPECT_FALSE(second.Open());
    EXPECT_EQ(second.Port().Error, "Device identifier is invalid or unsupported");
    EXPECT_EQ(second.Port().SystemError, EBUSY);
    ASSERT_TRUE(link.Close());
    EXPECT_TRUE(second.Open());
    EXPECT_FALSE(link.Close()); // closing a closed port fails
}

TEST_F(SerialLink, ChunksWithinTheIdleTimeAreOneAnswer)
{
    link.SetRxMsgTimeoutMs(2000);
    panel.PushFault({.kind = SimFault::SplitReply, .pieces = 3, .gapMs = 10});
    ASSERT_TRUE(link.Send(Request(kRtPanel, QByteArray(1, '>'))));
    ASSERT_EQ(link.Receive(), ERxResult::NoError);
    const auto frames = Frames(link.GetRxBuffer());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].checksumOk);
}

TEST_F(SerialLink, AGapLongerThanTheIdleTimeEndsTheAnswerAndTheRestIsDroppedBeforeTheNextSend)
{
    panel.PushFault({.kind = SimFault::SplitReply, .pieces = 2, .gapMs = 400});
    ASSERT_TRUE(link.Send(Request(kRtPanel, QByteArray(1, '>'))));
    ASSERT_EQ(link.Receive(100), ERxResult::NoError);
    const QByteArray firstHalf = link.GetRxBuffer();
    EXPECT_TRUE(Frames(firstHalf).empty());
    ASSERT_TRUE(linktest::Eventually([&] { return panel.RepliesSent() == 1; }));
    ASSERT_TRUE(linktest::Eventually([&] { return link.Port().ComInBufferCount() > 0; }));

    ASSERT_TRUE(link.Send(Request(kReadVersion, QByteArray(1, '>'))));
    ASSERT_EQ(link.Receive(), ERxResult::NoError);
    const auto frames = Frames(link.GetRxBuffer());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(WordOf(frames[0]), kReadVersion);
}

TEST_F(SerialLink, TheEndByteEndsTheAnswerButNotInsideAChunk)
{
    // A long idle time: only the end byte can end the first answer before the second arrives.
    link.SetRxMsgTimeoutMs(5000);
    panel.PushFault({.kind = SimFault::GarbageBefore, .garbage = QByteArray::fromHex("7F00")});
    panel.PushFault({.kind = SimFault::SlowReply, .delayMs = 300});
    ASSERT_TRUE(link.Send(Request(kRtPanel, QByteArray(1, '>')) + Request(kReadVersion, QByteArray(1, '>'))));
    ASSERT_EQ(link.Receive(), ERxResult::NoError);
    const QByteArray answer = link.GetRxBuffer();
    EXPECT_TRUE(answer.startsWith(QByteArray::fromHex("7F007E")));
    const auto frames = Frames(answer);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(WordOf(frames[0]), kRtPanel);
}

TEST_F(SerialLink, WithoutTheEndByteTheIdleGapEndsTheAnswer)
{
    ASSERT_TRUE(link.Initialize(portNumber, br115200, dbEight, pbNone, sbOne, fcNone, 150, 256));
    panel.PushFault({.kind = SimFault::SplitReply, .pieces = 2, .gapMs = 10});
    ASSERT_TRUE(link.Send(Request(kRtPanel, QByteArray(1, '>'))));
    ASSERT_EQ(link.Receive(), ERxResult::NoError);
    EXPECT_EQ(Frames(link.GetRxBuffer()).size(), 1u);
}

TEST_F(SerialLink, ASilentPanelTimesOut)
{
    panel.PushFault({.kind = SimFault::Silence});
    ASSERT_TRUE(link.Send(Request(kRtPanel, QByteArray(1, '>'))));
    EXPECT_EQ(link.Receive(30), ERxResult::TimedOut);
    EXPECT_TRUE(link.GetRxBuffer().isEmpty());
}

TEST(SerialPort, ClosedPortNeitherSendsNorReceives)
{
    SerialPortCommunicator link;
    link.Initialize(0, br115200, dbEight, pbNone, sbOne, fcNone, 10, 0x7F);
    EXPECT_FALSE(link.Open()); // port 0 names no device
    EXPECT_FALSE(link.Send(QByteArray("x")));
    EXPECT_EQ(link.Receive(), ERxResult::Error);
    EXPECT_FALSE(link.Close());
}

TEST(SerialPort, UnsupportedSettingsFailTheOpenAndLeaveThePortClosed)
{
    RawLine line;
    SerialPortCommunicator link;
    link.Initialize(line.portNumber, br_14400, dbEight, pbNone, sbOne, fcNone, 10, 0x7F);
    EXPECT_FALSE(link.Open());
    EXPECT_EQ(link.Port().Error, "Requested mode unsupported ");
    EXPECT_FALSE(link.IsOpen());
    link.Initialize(line.portNumber, br_19200, dbSeven, pbMark, sbTwo, fcNone, 10, 0x7F);
    EXPECT_TRUE(link.Open());
}

TEST(SerialPort, ALineThatNeverFallsIdleEndsAtTheDeadline)
{
    RawLine line;
    SerialPortCommunicator link;
    link.Initialize(line.portNumber, br115200, dbEight, pbNone, sbOne, fcNone, 2000, -1);
    link.SetAnswerLimits(60, 4096);
    ASSERT_TRUE(link.Open());
    std::atomic<bool> stop{false};
    std::thread babble([&] {
        while (!stop) {
            line.Write(QByteArray(1, 0x55));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const ERxResult result = link.Receive();
    stop = true;
    babble.join();
    EXPECT_EQ(result, ERxResult::Error);
    EXPECT_TRUE(link.Port().Error.startsWith("Answer still running"));
}

TEST(SerialPort, AnAnswerOverTheSizeLimitIsAnError)
{
    RawLine line;
    SerialPortCommunicator link;
    link.Initialize(line.portNumber, br115200, dbEight, pbNone, sbOne, fcNone, 50, -1);
    link.SetAnswerLimits(10000, 100);
    ASSERT_TRUE(link.Open());
    line.Write(QByteArray(300, 0x55));
    EXPECT_EQ(link.Receive(), ERxResult::Error);
    EXPECT_TRUE(link.GetRxBuffer().isEmpty());
}

// What comes in the idle time a cut answer leaves behind is read by the next send's quiet wait
// and kept with what it found waiting, never thrown away unseen.
TEST_F(SerialLink, TheQuietWaitBeforeASendKeepsWhatItReads)
{
    panel.PushFault({.kind = SimFault::SplitReply, .pieces = 2, .gapMs = 150});
    const QByteArray request = Request(kRtPanel, QByteArray(1, '>'));
    ASSERT_TRUE(link.Send(request));
    ASSERT_EQ(link.Receive(100), ERxResult::NoError);
    const QByteArray firstHalf = link.GetRxBuffer();
    ASSERT_TRUE(Frames(firstHalf).empty());

    // The second half comes while the send waits for the line to fall quiet.
    ASSERT_TRUE(link.Send(Request(kReadVersion, QByteArray(1, '>'))));

    const auto frames = Frames(firstHalf + link.DroppedAtSend());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(WordOf(frames[0]), kRtPanel);
    ASSERT_EQ(link.Receive(), ERxResult::NoError);
    EXPECT_EQ(WordOf(Frames(link.GetRxBuffer()).at(0)), kReadVersion);
}

// A line that never stops talking while the port sends and receives many times: every byte
// that came is seen once, in order, at a send (DroppedAtSend) or in a receive. A port that
// flushed its input at a send would lose what came between its read and the flush, and, on a
// pseudo-terminal or a USB adapter, what the driver had not yet handed over.
TEST(SerialPort, EveryByteThatComesIsSeenAtASendOrAReceive)
{
    RawLine line;
    ::fcntl(line.master, F_SETFL, ::fcntl(line.master, F_GETFL) | O_NONBLOCK);
    SerialPortCommunicator link;
    ASSERT_TRUE(link.Initialize(line.portNumber, br115200, dbEight, pbNone, sbOne, fcNone, 1, 0x7F));
    link.SetAnswerLimits(20, 1 << 20);
    ASSERT_TRUE(link.Open()) << link.Port().Error.toStdString();

    std::atomic<bool> stop{false};
    QByteArray written;
    std::atomic<qsizetype> writtenCount{0};
    std::thread writer([&] {
        std::mt19937 rng(56);
        uint8_t next = 0;
        char scratch[256];
        while (!stop) {
            // Bursts of a few bytes, often ending on the end byte so that receives end on them,
            // a few microseconds apart.
            QByteArray burst;
            for (int n = int(rng() % 24) + 1; n > 0; --n)
                burst.append(char(next++));
            if (rng() % 2 == 0)
                burst.append(char(0x7F));
            for (qsizetype done = 0; done < burst.size();) {
                const ssize_t w = ::write(line.master, burst.constData() + done, size_t(burst.size() - done));
                if (w > 0)
                    done += w;
                else
                    std::this_thread::yield();
            }
            written.append(burst);
            writtenCount = written.size();
            // What the program sends is of no interest here.
            while (::read(line.master, scratch, sizeof scratch) > 0) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 200));
        }
    });

    // A second and a half of it, and on a busy machine, where the writer gets less of it, as
    // long as it takes to write a thousand bytes.
    QByteArray seen;
    const auto start = std::chrono::steady_clock::now();
    const auto goOn = [&] {
        const auto now = std::chrono::steady_clock::now();
        return now < start + std::chrono::milliseconds(1500) ||
               (writtenCount <= 1000 && now < start + std::chrono::seconds(30));
    };
    for (int i = 0; goOn(); ++i) {
        // Not an ASSERT: the writer must be joined before the test returns.
        if (!link.Send(QByteArray(1, '?'))) {
            ADD_FAILURE() << "send " << i << " failed";
            break;
        }
        seen.append(link.DroppedAtSend());
        if (i % 3 == 0) {
            link.Receive(1);
            seen.append(link.GetRxBuffer());
        }
    }
    stop = true;
    writer.join();
    // The rest, once the line has fallen quiet.
    while (link.Receive(50) != ERxResult::TimedOut)
        seen.append(link.GetRxBuffer());

    ASSERT_GT(written.size(), 1000);
    ASSERT_EQ(seen.size(), written.size()) << "bytes lost unseen";
    EXPECT_TRUE(seen == written);
}
