#pragma once

// Panels and installations for the workspace tests: a family panel of a chosen model and
// variant with as many single-run logic loops as asked, a PSTN and an IP communicator, and an
// installation that holds up to eight panels.

#include "ui/installation_services.h"

#include "family/devices/zr_loop_device_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/model/installation.h"

#include <memory>

namespace zrc::test {

class TWorkspaceTestPanel : public TZRPanel
{
public:
    TWorkspaceTestPanel(const QString &name, halvec::TNamed *owner, halvec::Epanel_Type type,
                        halvec::Epanel_Variant variant, halvec::EpanelNet_Type role, int logicLoops,
                        const QString &mainFirmware = QStringLiteral("1.3.4"))
        : TZRPanel(name, owner, 0, type, role, static_cast<uint8_t>(logicLoops), 16, 2, 2, 1, 0, 0, 0, 0, 0, 7, 0, 0,
                   0),
          FVariant(variant)
    {
        AddFirmware(std::make_unique<TZRMcuFirmware>(QStringLiteral("MAIN_CONTROLLER"), this, 0,
                                                     halvec::EMcuId_Type::mfMAIN_CTRL, mainFirmware));
        for (int l = 0; l < logicLoops; ++l)
            SetRawLogicLoop(std::make_unique<TZR6x0LogicLoop>(QStringLiteral("Loop %1").arg(l + 1), this, l), l);
        SetRawCommunicator(0, std::make_unique<TZR640Pstn>(QStringLiteral("PSTN"), this, 0, type));
        SetRawCommunicator(1, std::make_unique<TZR640IP>(QStringLiteral("IP"), this, 1));
    }

    halvec::Epanel_Variant PanelVariant() const override { return FVariant; }
    bool DecodeLogEvent(const halvec::TLogEntry *, TLogEventTexts &) const override { return false; }
    bool IsClearLogEvent(const halvec::TLogEntry *) const override { return false; }

    // Places count detectors on the logic loop, from address 1.
    void FillLoop(int logicLoop, int count)
    {
        TZRLogicLoop *loop = LogicLoop(logicLoop);
        for (int a = 1; a <= count; ++a) {
            std::unique_ptr<TZRLoopDevice> device =
                CreateLoopDevice(QStringLiteral("Detector"), loop, a - 1, a, halvec::ELoopDevice_Type::dt533PH,
                                 PanelType(), halvec::TVersionNumber(QStringLiteral("1.3.4")));
            loop->AddDevice(device, 0);
        }
    }

private:
    halvec::Epanel_Variant FVariant;
};

class TWorkspaceTestInstallation : public halvec::TInstallation
{
public:
    explicit TWorkspaceTestInstallation(const QString &name = QStringLiteral("Hotel Miramare"))
        : TInstallation(name)
    {
        SetCapacity(8);
    }

    // Adds a panel of the model with that role; null when refused.
    TWorkspaceTestPanel *Add(halvec::Epanel_Type type, halvec::Epanel_Variant variant, halvec::EpanelNet_Type role,
                             int logicLoops = 1)
    {
        auto panel = std::make_unique<TWorkspaceTestPanel>(QStringLiteral("Panel %1").arg(static_cast<int>(role)),
                                                           this, type, variant, role, logicLoops);
        TWorkspaceTestPanel *added = panel.get();
        std::unique_ptr<halvec::THalvecPanel> raw(panel.release());
        return AddRawPanel(raw) ? added : nullptr;
    }
};

// Makes test panels of two logic loops for every configuration the new-panel dialog gives.
inline void UseTestPanelMaker()
{
    SetPanelMaker([](const QString &name, halvec::TInstallation &owner, const TZRPanelConfigurationElement &config) {
        return std::make_unique<TWorkspaceTestPanel>(name, &owner, config.PanelType(), config.PanelVariant(),
                                                     config.PanelNetworkRole(), 2);
    });
}

} // namespace zrc::test
