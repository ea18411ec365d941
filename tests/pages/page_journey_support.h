#pragma once

// What the page journeys of the panel and loop folders share: the New Panel dialog answered for
// a configuration row as a user answers it, and a panel linked to a simulated panel of its model
// over a pseudo-terminal the computer lists as a serial port or over TCP through its IP board,
// and the program's file dialog answered with a file name.

#include "tests/app/app_test_support.h"
#include "app/new_panel_dialog.h"

#include "family/zr_configuration.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"

#include "tests/sim/sim_full_panel.h"
#include "tests/sim/sim_ip_board.h"
#include "tests/sim/simulated_panel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdint>

namespace zrc::test {

// The installer code the simulated panels hold, typed on the keypad of the panel check.
inline const QString kInstallerCode = QStringLiteral("58314");

// The ports the simulated IP board listens on (0 for one that could not listen).
struct SSimBoardPorts
{
    uint16_t pass = 0;
    uint16_t board = 0;
};

// The panel reached over TCP through the simulated IP board (board code 1234, a key of zeros):
// its pass-through and board ports listen on the loopback, and the console channel and the
// panel's IP board settings point at them. boardPortMoves: the board listens on the board port
// of its settings once it restarts (their section must then hold the port it listens on).
inline SSimBoardPorts LinkThroughSimulatedIpBoard(sim::SimulatedPanel &simulated, TZRPanel &panel,
                                                  bool boardPortMoves = false)
{
    sim::InstallSimIpBoard(simulated, 1234, QByteArray(32, '0'));
    sim::SSimTcpLink pass;
    pass.followsBoard = true;
    sim::SSimTcpLink board;
    board.stuffed = true;
    board.boardHeader = true;
    board.followsBoard = true;
    board.movesWithBoardPort = boardPortMoves;
    SSimBoardPorts ports;
    ports.pass = simulated.ListenTcp(pass);
    ports.board = simulated.ListenTcp(board);
    halvec::TCommunicationChannel &channel = *panel.ConsoleChannelInUse();
    channel.SetChannelType(halvec::cctTCP);
    halvec::STcpClientInit &tcp = channel.InitCanaleTcp;
    tcp.Host = QStringLiteral("127.0.0.1");
    tcp.Port = ports.pass;
    tcp.BoardPort = ports.board;
    tcp.BoardCode = 1234;
    tcp.EncryptionKey = QByteArray(32, '0');
    tcp.ConnectionTimeoutMs = 2000;
    TZR640IP &ip = *panel.CommunicatorIP();
    ip.PassThroughPort = ports.pass;
    ip.IpBoardPort = ports.board;
    ip.IpBoardCode = 1234;
    return ports;
}

// The next New Panel dialog gets the row's panel, model and firmware chosen and is confirmed.
inline void AnswerNewPanelDialog(const TZRPanelConfigurationElement &row)
{
    const TZRPanelConfigurationElement *chosen = &row;
    WhenModal([chosen](QWidget *modal) {
        auto *form = qobject_cast<TfrmNewPanel *>(modal);
        ASSERT_NE(form, nullptr);
        form->cmbPanelChoice()->setCurrentText(halvec::PanelTypeToText(chosen->PanelType()));
        form->cbModel()->setCurrentIndex(form->cbModel()->findData(static_cast<int>(chosen->PanelVariant())));
        form->cmbFwChoice()->setCurrentText(chosen->FirmwareVersion().AsVersionString());
        QTest::mouseClick(form->tbtnOk(), Qt::LeftButton);
    });
}

// The panel's console channel set to the serial port of a pseudo-terminal on which the
// simulated panel of that model answers.
inline void LinkToSimulatedPanel(sim::SimulatedPanel &simulated, TZRPanel &panel, const QString &model)
{
    sim::InstallSimFullPanel(simulated, *sim::FindSimModel(model));
    const QString path = simulated.OpenPseudoTerminal();
    ASSERT_FALSE(path.isEmpty());
    halvec::TCommunicationChannel &channel = *panel.ConsoleChannelInUse();
    channel.SetChannelType(halvec::cctSERIAL);
    channel.InitCanaleSeriale.portNumber = halvec::PortNumberForDevice(path);
}

// The next file dialog gets the file's whole name typed into its name box and is confirmed;
// nothing picked in its list (which fills in the background) stands in for it. With a
// dialogName, the dialog must be the one of that name.
inline void AnswerFileDialog(const QString &fileName, const QString &dialogName = QString())
{
    WhenModal([fileName, dialogName](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        if (!dialogName.isEmpty()) {
            EXPECT_EQ(dialog->objectName(), dialogName);
        }
        for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
            if (view->selectionModel())
                view->selectionModel()->clear();
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(fileName);
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
}

} // namespace zrc::test
