#pragma once

// The dialog in which the installer chooses a panel configuration: model, variant and
// firmware out of the managed configurations, and the panel's network role. It serves File >
// New (the master panel) and the installation frame's add-client button (a client role still
// free). The form only shows controls and hands its events to the presenter; the choice is
// held by the selector, which the presenter observes.

#include "ui/gui_manager.h"

#include "family/zr_configuration.h"

#include "platform/model/model_types.h"
#include "platform/panel_enums.h"
#include "platform/xml_utils.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;

namespace halvec {
class TlanguageMngr;
}

namespace zrc {

class TZRPanelSelector : public halvec::IDataSubject
{
public:
    // langMngr gives the numbered description texts; without one they are empty.
    TZRPanelSelector(const TZRConfigurationsList &configurations, const halvec::TlanguageMngr *langMngr);

    // The models of the table; the cascade then picks the lowest model, its lowest variant
    // and that variant's last firmware.
    void Init();

    const halvec::SPanelSet_Type &AvailablePanels() const { return FAvailablePanels; }
    void SetAvailablePanels(const halvec::SPanelSet_Type &value);
    halvec::Epanel_Type SelectedPanel() const { return FSelectedPanel; }
    void SetSelectedPanel(halvec::Epanel_Type value);
    const halvec::SPanelVariant_Type &AvalableVariantsForSelectedPanel() const { return FAvailableVariants; }
    void SetAvalableVariantsForSelectedPanel(const halvec::SPanelVariant_Type &value);
    halvec::Epanel_Variant SelectedPanelVariant() const { return FSelectedPanelVariant; }
    void SetSelectedPanelVariant(halvec::Epanel_Variant value);
    const QStringList &AvailableFirmwaresForSelectedPanel() const { return FAvailableFirmwares; }
    const QString &SelectedFirmware() const { return FSelectedFirmware; }
    // Stores and notifies, even when unchanged.
    void SetSelectedFirmware(const QString &value);

    QString PanelFullName() const;
    QString Description() const;
    QString GBDescription() const;

    const TZRConfigurationsList &AllowedConfigurationList() const { return FConfigurations; }

private:
    QString Text(qint32 code) const;
    // The numbered body text of the selected variant and firmware; 0 when none.
    qint32 BodyCode() const;
    qint32 HeadingCode() const;

    const TZRConfigurationsList &FConfigurations;
    const halvec::TlanguageMngr *FLangMngr;
    halvec::SPanelSet_Type FAvailablePanels;
    halvec::Epanel_Type FSelectedPanel = halvec::Epanel_Type::ptNONE;
    halvec::SPanelVariant_Type FAvailableVariants;
    halvec::Epanel_Variant FSelectedPanelVariant = halvec::Epanel_Variant::pvNONE;
    QStringList FAvailableFirmwares;
    QString FSelectedFirmware;
};

class TfrmNewPanel : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 437;
    static constexpr int kHeight = 337;

    explicit TfrmNewPanel(QWidget *parent = nullptr);
    ~TfrmNewPanel() override;

    // Closing the form, however, stops its events reaching the presenter.
    void done(int result) override;

    // The presenter that receives the form's events; null stops them.
    void SetPresenter(IGuiEventsMediator *presenter) { FThePresenter = presenter; }
    IGuiEventsMediator *Presenter() const { return FThePresenter; }

    QLabel *pnlTitle() const { return FpnlTitle; }
    QComboBox *cmbPanelChoice() const { return FcmbPanelChoice; }
    QComboBox *cmbNetType() const { return FcmbNetType; }
    QLabel *lblModel() const { return FlblModel; }
    QComboBox *cbModel() const { return FcbModel; }
    QLabel *lblFw() const { return FlblFw; }
    QComboBox *cmbFwChoice() const { return FcmbFwChoice; }
    QGroupBox *gbDescription() const { return FgbDescription; }
    QLabel *lblPanelName() const { return FlblPanelName; }
    QLabel *lblPanelDescription() const { return FlblPanelDescription; }
    QWidget *pbxPanel() const { return FpbxPanel; }
    QToolButton *tbtnOk() const { return FtbtnOk; }
    QToolButton *tbtnCancel() const { return FtbtnCancel; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Forward(QObject *sender, int eventCode, void *ref = nullptr);

    IGuiEventsMediator *FThePresenter = nullptr;
    QLabel *FpnlTitle;
    QComboBox *FcmbPanelChoice;
    QComboBox *FcmbNetType;
    QLabel *FlblModel;
    QComboBox *FcbModel;
    QLabel *FlblFw;
    QComboBox *FcmbFwChoice;
    QGroupBox *FgbDescription;
    QLabel *FlblPanelName;
    QLabel *FlblPanelDescription;
    QWidget *FpbxPanel;
    QToolButton *FtbtnOk;
    QToolButton *FtbtnCancel;
};

class TNewPanelPresenter : public TGuiPresenter<TfrmNewPanel>, public halvec::IDataObserver
{
public:
    // takenRoles: nothing for a new installation (the master); for a client, the roles the
    // installation's panels already hold, which the role box does not offer.
    TNewPanelPresenter(TfrmNewPanel *ANewPanelForm, const halvec::TlanguageMngr *language,
                       std::optional<halvec::SpanelNetSet_Type> takenRoles = std::nullopt,
                       const TZRConfigurationsList &configurations = ManagedConfigurations());
    ~TNewPanelPresenter() override;

    void CaricaLingua() override;
    void HandleTheEvent(QObject *sender, int eventCode, int value, void *ref) override;
    void Update(halvec::IDataSubject *sender) override;

    TZRPanelSelector &Selector() { return *FTheSubject; }
    bool AddClientMode() const { return FTakenRoles.has_value(); }
    // The configuration chosen with OK (a copy of the table's row, with the chosen role);
    // null before.
    const TZRPanelConfigurationElement *chosenConfiguration() const { return FchosenConfiguration.get(); }
    std::unique_ptr<TZRPanelConfigurationElement> TakeChosenConfiguration() { return std::move(FchosenConfiguration); }

    // Offers only these models (those the master of the installation can drive as clients).
    void LimitModels(const halvec::SPanelSet_Type &accepted);

    // OK: the configuration of the selected variant and firmware with the role of the role
    // box's selected item; the dialog closes with OK. Nothing when either is missing.
    void ConfirmNewPanel();

private:
    void PaintPanel(void *painter);

    const halvec::TlanguageMngr *Flanguage;
    std::optional<halvec::SpanelNetSet_Type> FTakenRoles;
    std::unique_ptr<TZRPanelSelector> FTheSubject;
    std::unique_ptr<TZRPanelConfigurationElement> FchosenConfiguration;
    bool FUpdating = false;
};

// Shows the dialog modally over parent; the chosen configuration, or null when cancelled.
// acceptedModels: for a client, the models the installation's master accepts.
std::unique_ptr<TZRPanelConfigurationElement> ChooseNewPanelConfiguration(
    QWidget *parent, const halvec::TlanguageMngr *language,
    std::optional<halvec::SpanelNetSet_Type> takenRoles = std::nullopt,
    std::optional<halvec::SPanelSet_Type> acceptedModels = std::nullopt);

} // namespace zrc
