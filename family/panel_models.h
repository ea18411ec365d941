#pragma once

// The four panel models of the family. A model's constructor is the one place where its
// dimensions are decided and where a new panel receives its factory-default configuration;
// opening a file builds the panels the same way and reads the stored values over these
// defaults. The models also answer the questions whose answer depends on the model.

#include "family/zr_configuration.h"
#include "family/zr_panel.h"

namespace zrc {

// The sizes a model gives its panel for a configuration.
struct SPanelDimensions
{
    uint8_t loops;
    uint16_t zones;
    uint8_t outputs;
    uint8_t fws;
    uint8_t users;
    uint16_t events;
    uint8_t slaves;
    uint8_t repeaters;
    uint8_t mfis;
};

SPanelDimensions PanelDimensions(halvec::Epanel_Type model, const TZRPanelConfigurationElement &AConfiguration);

class TZR640P : public TZRPanel
{
public:
    // The configuration is only read.
    TZR640P(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
            const TZRPanelConfigurationElement &AConfiguration);

    const char *ClassName() const override { return "TZR640P"; }
    bool SwitchToLanguage(const QString &language) override;
    bool DecodeLogEvent(const halvec::TLogEntry *event, TLogEventTexts &texts) const override;
    bool IsClearLogEvent(const halvec::TLogEntry *event) const override;

private:
    TZR640P(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
            const TZRPanelConfigurationElement &AConfiguration, const SPanelDimensions &d);
};

// What the ZR652, ZR674 and ZR687 share: one shape of construction and of the language switch.
class TZR65xPanel : public TZRPanel
{
public:
    bool SwitchToLanguage(const QString &language) override;
    bool DecodeLogEvent(const halvec::TLogEntry *event, TLogEventTexts &texts) const override;
    bool IsClearLogEvent(const halvec::TLogEntry *event) const override;

protected:
    // Builds the whole default configuration of the model.
    TZR65xPanel(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
                const TZRPanelConfigurationElement &AConfiguration, halvec::Epanel_Type model);
    // The panel variant from the UL product code, else from the fitted power supply; throws
    // "<class>.GetPanelVariant: Unknown panel variant" for a supply that names none.
    halvec::Epanel_Variant VariantFromPowerSupply(halvec::Epanel_Variant ul, halvec::Epanel_Variant with35,
                                                  halvec::Epanel_Variant with60,
                                                  halvec::Epanel_Variant with140) const;

private:
    TZR65xPanel(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
                const TZRPanelConfigurationElement &AConfiguration, halvec::Epanel_Type model,
                const SPanelDimensions &d);
};

class TZR652P : public TZR65xPanel
{
public:
    TZR652P(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
            const TZRPanelConfigurationElement &AConfiguration);

    const char *ClassName() const override { return "TZR652P"; }
    // 500 mA whatever the battery.
    double GetAuxAlarmLoad_mA() const override;
    int MaxLogicLoopCurrent_mA() const override;
    halvec::Epanel_Variant PanelVariant() const override;
    bool CanConvertToFwVersion(const halvec::TVersionNumber &newVersion) const override;
    // Completes or, when it throws, leaves the panel as it was.
    void ConvertToFwVersion(const halvec::TVersionNumber &newVersion) override;
};

class TZR674P : public TZR65xPanel
{
public:
    TZR674P(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
            const TZRPanelConfigurationElement &AConfiguration);

    const char *ClassName() const override { return "TZR674P"; }
    // By the battery size when FlagBatterySize is set, else the stored value.
    double GetAuxAlarmLoad_mA() const override;
    int MaxLogicLoopCurrent_mA() const override;
    halvec::Epanel_Variant PanelVariant() const override;
    bool CanConvertToFwVersion(const halvec::TVersionNumber &newVersion) const override;
    // Completes or, when it throws, leaves the panel as it was.
    void ConvertToFwVersion(const halvec::TVersionNumber &newVersion) override;
};

class TZR687P : public TZR65xPanel
{
public:
    TZR687P(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
            const TZRPanelConfigurationElement &AConfiguration);

    const char *ClassName() const override { return "TZR687P"; }
    double GetAuxAlarmLoad_mA() const override;
    int MaxLogicLoopCurrent_mA() const override;
    halvec::Epanel_Variant PanelVariant() const override;
    bool CanConvertToFwVersion(const halvec::TVersionNumber &newVersion) const override;
    // Completes or, when it throws, leaves the panel as it was.
    void ConvertToFwVersion(const halvec::TVersionNumber &newVersion) override;
};

} // namespace zrc
