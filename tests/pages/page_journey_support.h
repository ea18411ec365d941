#pragma once

// What the page journeys of the panel and loop folders share: the New Panel dialog answered for
// a configuration row as a user answers it, and a panel linked to a simulated panel of its model
// over a pseudo-terminal the computer lists as a serial port.

#include "app/app_test_support.h"
#include "app/framework/new_panel_dialog.h"

#include "family/zr_configuration.h"
#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"

#include "tests/sim/sim_full_panel.h"
#include "tests/sim/simulated_panel.h"

#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zrc::test {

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

} // namespace zrc::test
