#pragma once

// The real main window with a new installation made through File > New, a simulated panel of
// the installation's model behind a pseudo-terminal that the computer lists as a serial port,
// and the hands of a user on the panel details page.

#include "app/new_panel_dialog.h"
#include "app/installation_frame.h"
#include "ui/installation_services.h"
#include "app/main_window.h"
#include "ui/spin_edit.h"
#include "pages/panel/panel_details_page.h"

#include "tests/app/app_test_support.h"
#include "tests/pages/page_journey_support.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/simulated_panel.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace zrc::test {

// The variant's row of that firmware, or its last row when none is named.
inline const TZRPanelConfigurationElement &ManagedRow(halvec::Epanel_Variant variant, const char *firmware = nullptr)
{
    const TZRPanelConfigurationElement *found = nullptr;
    for (const auto &row : ManagedConfigurations().Items())
        if (row->PanelVariant() == variant &&
            (!firmware || row->FirmwareVersion().compareTo(halvec::TVersionNumber(QString::fromLatin1(firmware))) == 0))
            found = row.get();
    EXPECT_NE(found, nullptr);
    return *found;
}

// Picks the entry whose text is given, as a user does with the mouse.
// The computer lists only its on-board port, /dev/ttyS0: the simulated panel's pseudo-terminal
// has to be typed into the port box.
inline void ListOnlyTheOnBoardPort()
{
    halvec::TCommunicationChannel::SetSerialPortLister([]() {
        halvec::SSerialPortInfo onBoard;
        onBoard.portNumber = 1;
        onBoard.devicePath = QStringLiteral("/dev/ttyS0");
        onBoard.description = QStringLiteral("ttyS0");
        return std::vector<halvec::SSerialPortInfo>{onBoard};
    });
}

inline bool ChooseItem(QComboBox *combo, const QString &text)
{
    const int at = combo->findText(text);
    if (at < 0)
        return false;
    combo->setCurrentIndex(at);
    emit combo->activated(at);
    return true;
}

class MainWindowRig : public CoreFixture
{
protected:
    static constexpr const char *kInstallerCode = "58314";

    void SetUp() override
    {
        CoreFixture::SetUp();
        FWindow = std::make_unique<TfrmMain>(*FCore);
        FWindow->show();
    }
    void TearDown() override
    {
        FWindow.reset();
        halvec::TCommunicationChannel::SetSerialPortLister({});
        CoreFixture::TearDown();
    }

    // The simulated panel of that model, on a pseudo-terminal the computer lists among its
    // serial ports (beside an on-board port), with the firmware of the installation's row.
    QString StartPanel(const char *simModel, const TZRPanelConfigurationElement &row)
    {
        FSim = std::make_unique<sim::SimulatedPanel>();
        sim::InstallSimFullPanel(*FSim, *sim::FindSimModel(QString::fromLatin1(simModel)));
        const halvec::TVersionNumber &v = row.FirmwareVersion();
        FSim->WithImage([&](sim::SSimPanelImage &image) {
            sim::SetSimPanelVersion(image, image.version.isEmpty() ? 0 : uint8_t(image.version.at(0)),
                                    {uint8_t(v.Major()), uint8_t(v.Minor()), uint8_t(std::max(0, v.Revision()))});
        });
        FPty = FSim->OpenPseudoTerminal();
        EXPECT_FALSE(FPty.isEmpty());
        const QString pty = FPty;
        halvec::TCommunicationChannel::SetSerialPortLister([pty]() {
            std::vector<halvec::SSerialPortInfo> ports;
            halvec::SSerialPortInfo onBoard;
            onBoard.portNumber = 1;
            onBoard.devicePath = QStringLiteral("/dev/ttyS0");
            onBoard.description = QStringLiteral("ttyS0");
            ports.push_back(onBoard);
            halvec::SSerialPortInfo adapter;
            adapter.portNumber = halvec::PortNumberForDevice(pty);
            adapter.devicePath = pty;
            adapter.description = QStringLiteral("pseudo-terminal");
            ports.push_back(adapter);
            return ports;
        });
        return FPty;
    }

    // File > New with the dialog answered for the row.
    TFrameInstallation *NewInstallation(const TZRPanelConfigurationElement &row)
    {
        const size_t before = FCore->Installations().size();
        AnswerNewPanelDialog(row);
        FWindow->NewAction()->trigger();
        if (FCore->Installations().size() != before + 1)
            return nullptr;
        TFrameInstallation *frame = FWindow->Frame(FWindow->Installations()->currentIndex());
        if (frame)
            frame->SetTransferWaits(0, 0);
        return frame;
    }

    static TFramePanelDetails *DetailsPage(TFrameInstallation *frame)
    {
        if (frame->pageShown() != EswPage_Type::ptPANEL_DETAILS)
            frame->SelectNode(frame->NodeByAbsoluteIndex(0));
        return qobject_cast<TFramePanelDetails *>(frame->frameShown());
    }

    // On the communication tab: RS232, the simulated panel's port, and the link test with the
    // installer code typed on the keypad. Returns the test's image.
    int SetSerialLinkAndTest(TFrameInstallation *frame)
    {
        TFramePanelDetails *page = DetailsPage(frame);
        EXPECT_NE(page, nullptr);
        if (!page)
            return -1;
        page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
        EXPECT_TRUE(ChooseItem(page->cmbCommChannel(), QStringLiteral("RS232")));
        EXPECT_TRUE(ChooseItem(page->cmbSerialPortNumber(), TFramePanelDetails::PortItemText(
                                                                halvec::PortNumberForDevice(FPty))));
        TypeInstallerCode();
        QTest::mouseClick(page->btnTestCommChnl(), Qt::LeftButton);
        return page->TestResultImage();
    }

    void TypeInstallerCode(const QString &code = QString::fromLatin1(kInstallerCode))
    {
        FPrompt.QueueKeypadAnswer({halvec::mrOk, code, -1});
    }

    // The texts of the boxes shown since `from`.
    std::vector<QString> DialogTexts(size_t from = 0) const
    {
        std::vector<QString> texts;
        for (size_t i = from; i < FPrompt.Dialogs().size(); ++i)
            texts.push_back(FPrompt.Dialogs()[i].Text);
        return texts;
    }

    std::unique_ptr<TfrmMain> FWindow;
    std::unique_ptr<sim::SimulatedPanel> FSim;
    QString FPty;
};

} // namespace zrc::test
