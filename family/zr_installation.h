#pragma once

// An installation of the family: a customer, a master panel and up to seven client panels on
// the RS-485 network, and what belongs to the site as a whole (graphic maps and user-mode
// settings, working mode, quotation form). The model classes differ only in the panel types
// they accept as master and as clients.

#include "family/zr_configuration.h"
#include "family/quotation_form_data.h"

#include "platform/model/installation.h"
#include "platform/model/real_time_installation.h"
#include "platform/panel_enums.h"

#include <QObject>
#include <QString>

#include <memory>

namespace zrc {

class TZRPanel;

class TZRInstallation : public halvec::TInstallation
{
public:
    // The master and seven clients.
    static constexpr int kMaxPanels = 8;

    ~TZRInstallation() override;

    const halvec::SPanelSet_Type &availablePanels() const { return FavailablePanels; }
    const halvec::SPanelSet_Type &availableSlavePanels() const { return FavailableSlavePanels; }

    halvec::RealTimeInstallation &RtData() { return *FrtData; }
    const halvec::RealTimeInstallation &RtData() const { return *FrtData; }
    halvec::EWorkingMode WorkingMode() const { return FWorkingMode; }
    void SetWorkingMode(halvec::EWorkingMode value) { FWorkingMode = value; }
    TZRQuotationFormData &QuotationFormData() { return *FQuotationFormData; }
    const TZRQuotationFormData &QuotationFormData() const { return *FQuotationFormData; }
    void SetQuotationFormData(std::unique_ptr<TZRQuotationFormData> value);
    const QString &filename() const { return Ffilename; }
    void setFilename(const QString &value) { Ffilename = value; }
    // The user-interface element that shows the installation; not owned.
    QObject *GuiObject() const { return FGuiObject; }
    void SetGuiObject(QObject *value) { FGuiObject = value; }

    // The first panel with that network role; null when there is none.
    TZRPanel *Panels(halvec::EpanelNet_Type netType) const;
    TZRPanel *GetPanel(halvec::EpanelNet_Type netType) const { return Panels(netType); }
    // Null for an index without a panel.
    TZRPanel *PanelByIdx(int idx) const;

    // Adds a client built from the configuration, whose network role it takes. Null when the
    // master does not accept that panel type as a client (the user is told through the prompt
    // interface), when the installation is full or when a panel of that role is present.
    // panelName is not used: the factory names the panel.
    TZRPanel *AddPanel(const QString &panelName, const TZRPanelConfigurationElement &AConfiguration);

    // Stops every poller that runs in real time; false when any of them did not take the
    // command. Idle pollers are left alone (they end with their panels).
    bool rtStop();
    // Switches every panel in turn and stops at the first that fails.
    bool SwitchToLanguage(const QString &language);

    const char *ClassName() const override { return "TZRInstallation"; }
    // The panel types a file lists never widen those the model accepts.
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

protected:
    // Builds the installation with its master panel made from the configuration.
    TZRInstallation(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                    const TZRPanelConfigurationElement &AConfiguration, halvec::SPanelSet_Type masters,
                    halvec::SPanelSet_Type clients);

private:
    halvec::SPanelSet_Type FavailablePanels;
    halvec::SPanelSet_Type FavailableSlavePanels;
    std::unique_ptr<halvec::RealTimeInstallation> FrtData;
    halvec::EWorkingMode FWorkingMode = halvec::EWorkingMode::wmINSTALLER_MODE;
    std::unique_ptr<TZRQuotationFormData> FQuotationFormData;
    QString Ffilename;
    QObject *FGuiObject = nullptr;
};

class TZR640I : public TZRInstallation
{
public:
    TZR640I(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
            const TZRPanelConfigurationElement &AConfiguration);
    const char *ClassName() const override { return "TZR640I"; }
};

class TZR652I : public TZRInstallation
{
public:
    TZR652I(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
            const TZRPanelConfigurationElement &AConfiguration);
    const char *ClassName() const override { return "TZR652I"; }
};

class TZR674I : public TZRInstallation
{
public:
    TZR674I(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
            const TZRPanelConfigurationElement &AConfiguration);
    const char *ClassName() const override { return "TZR674I"; }
};

class TZR687I : public TZRInstallation
{
public:
    TZR687I(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
            const TZRPanelConfigurationElement &AConfiguration);
    const char *ClassName() const override { return "TZR687I"; }
};

} // namespace zrc
