#pragma once

// What the panel-page journeys share: the real main window offscreen, a new installation made
// through File > New, its master panel linked to a simulated panel of the same model over a
// pseudo-terminal, a page opened from the panel's tree as a click opens it, and the answer to
// the program's file dialog.

#include "app/new_panel_dialog.h"
#include "app/installation_frame.h"
#include "app/main_window.h"

#include "app/app_test_support.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"
#include "tests/pages/page_journey_support.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/simulated_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zrc::test {

class PanelPageFixture : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        FWindow = std::make_unique<TfrmMain>(*FCore);
        FWindow->resize(1280, 800);
        FWindow->show();
    }
    void TearDown() override
    {
        FWindow.reset();
        CoreFixture::TearDown();
    }

    // File > New with the model, variant and firmware chosen in the dialog; the simulated
    // panel of that model (none without a name) answers on a pseudo-terminal the master's
    // channel uses.
    TZRPanel *NewPanel(halvec::Epanel_Variant variant, const char *version, const char *simModel)
    {
        WhenModal([variant, version](QWidget *modal) {
            auto *form = qobject_cast<TfrmNewPanel *>(modal);
            ASSERT_NE(form, nullptr);
            form->cmbPanelChoice()->setCurrentText(
                halvec::PanelTypeToText(halvec::TypeToValueMapB(variant)));
            form->cbModel()->setCurrentIndex(form->cbModel()->findData(static_cast<int>(variant)));
            form->cmbFwChoice()->setCurrentText(halvec::TVersionNumber(QString::fromLatin1(version)).AsVersionString());
            QTest::mouseClick(form->tbtnOk(), Qt::LeftButton);
        });
        FWindow->NewAction()->trigger();
        if (FCore->Installations().empty())
            return nullptr;
        FFrame = FWindow->Frame(FWindow->Installations()->currentIndex());
        TZRPanel *panel = FCore->Installations().back()->GetPanel(halvec::EpanelNet_Type::pntMASTER);
        if (!panel || !simModel)
            return panel;
        LinkToSimulatedPanel(FSim, *panel, QString::fromLatin1(simModel));
        panel->InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "0000");
        return panel;
    }

    // An installation of a variant that File > New does not offer (a UL panel comes from a
    // file), made with that main-controller firmware as a file makes it; its master panel.
    TZRPanel *OpenMadeInstallation(halvec::Epanel_Variant variant, const char *firmware)
    {
        TZRPanelConfigurationElement config(variant, QString::fromLatin1(firmware));
        config.SetPanelNetworkRole(halvec::EpanelNet_Type::pntMASTER);
        const size_t before = FCore->Installations().size();
        EXPECT_TRUE(FWindow->NewInstallation(config));
        if (FCore->Installations().size() != before + 1)
            return nullptr;
        FFrame = FWindow->Frame(FWindow->Installations()->currentIndex());
        return FCore->Installations().back()->GetPanel(halvec::EpanelNet_Type::pntMASTER);
    }

    // Opens the page of that kind from the tree, as a click on its node does.
    template <typename Page>
    Page *Open(EswPage_Type kind)
    {
        QTreeWidget *tree = FFrame->tvPanel();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const int index = (*it)->data(0, TFrameInstallation::kAbsoluteIndexRole).toInt();
            if (FFrame->PageOfNode(index).first == kind) {
                FFrame->SelectNode(*it);
                return qobject_cast<Page *>(FFrame->frameShown());
            }
        }
        return nullptr;
    }

    // The installer code the simulated panel holds, typed on the keypad of the panel check.
    void TypeInstallerCode() { FPrompt.QueueKeypadAnswer({halvec::mrOk, kInstallerCode, -1}); }

    // The texts of the message boxes asked from the first one on.
    QStringList DialogTexts(size_t from = 0) const
    {
        QStringList texts;
        for (size_t i = from; i < FPrompt.Dialogs().size(); ++i)
            texts << FPrompt.Dialogs()[i].Text;
        return texts;
    }

    std::unique_ptr<TfrmMain> FWindow;
    TFrameInstallation *FFrame = nullptr;
    sim::SimulatedPanel FSim;
};

} // namespace zrc::test
