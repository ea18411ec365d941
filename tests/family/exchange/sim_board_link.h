#pragma once

// A panel whose link goes over TCP to the simulated IP board on loopback: the channel and the
// panel's IP communicator both name the board's two ports, its code 1234 and the key.

#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"
#include "tests/sim/sim_ip_board.h"

#include <algorithm>

namespace zrc::test {

inline void LinkPanelToSimBoard(TZRPanel &panel, const sim::SSimBoardPorts &ports, const QByteArray &key)
{
    halvec::TCommunicationChannel &channel = *panel.ConsoleChannelInUse();
    channel.SetChannelType(halvec::cctTCP);
    halvec::STcpClientInit &tcp = channel.InitCanaleTcp;
    tcp.Host = QStringLiteral("127.0.0.1");
    tcp.Port = ports.passThrough;
    tcp.BoardPort = ports.board;
    tcp.BoardCode = 1234;
    tcp.EncryptionKey = key;
    tcp.ConnectionTimeoutMs = 2000;
    TZR640IP &ip = *panel.CommunicatorIP();
    ip.PassThroughPort = ports.passThrough;
    ip.IpBoardPort = ports.board;
    ip.IpBoardCode = 1234;
    std::copy_n(key.constData(), std::min<qsizetype>(key.size(), qsizetype(ip.EncryptionKey.size())),
                ip.EncryptionKey.begin());
}

} // namespace zrc::test
