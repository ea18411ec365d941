#pragma once

// The editor of one or more output channels edited together (the panel's own terminals and
// the outputs of loop devices): name and enabling, zones, trigger points, the activation
// matrix, the output flags, the linked alarm delay and the pulse options. The embedding page
// creates it, links the language manager, sets its parent frame, links each channel, then
// calls ComputeVisibility and DataToForm; it calls FormToData before it frees or refills it.
// All the behaviour lives in the manager, created on the first link for the panel models it
// serves; without one the frame shows its controls and writes nothing.

#include "ui/frame_selected_object.h"
#include "ui/gui_manager.h"

#include <QString>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace zrc {

class THspinEdit;
class TZROutChannel;
class TZRPanel;
class TFrameCanaleUscitaManagerZR652;

// What an embedding page that lists the edited outputs offers the editor, so the list follows
// the edits while they are typed.
class IOutputListHost
{
public:
    virtual ~IOutputListHost() = default;
    // Refreshes the texts of every row from its output.
    virtual void AggiornaLista() = 0;
    // The "Ena." column of every selected row.
    virtual void AggiornaAbilitazioneInUsciteSelezionate(bool Enablevalue) = 0;
    // The name column of every selected row, while the name is typed.
    virtual void AggiornaNomeInUsciteSelezionate(const QString &name) = 0;
};

class TFrameCanaleUscita : public TFrameSelectedObject
{
    Q_OBJECT

public:
    static constexpr int kNameMaxLength = 20;
    static constexpr int kTriggerPoints = 3;
    static constexpr int kZoneCombos = 4;
    // Rows and columns of the activation matrix.
    enum EMatrixRow { mrZone, mrPanel, mrPoint, mrNetwork, mrCount };
    enum EMatrixCol { mcAlarm, mcPreAlarm, mcWarning, mcFault, mcDblKnock, mcTest, mcCount };

    explicit TFrameCanaleUscita(QWidget *parent = nullptr);
    ~TFrameCanaleUscita() override;

    // Adds the channel to the edited ones; the first link takes the panel and creates the
    // manager. Throws EProgramError when the channel is already linked.
    void LinkOutputChannel(TZROutChannel *channel);
    // Throws EProgramError when the channel is not linked.
    void DetachOutputChannel(TZROutChannel *channel);
    int linkedOutChannelsCount() const;
    // Null beyond the list.
    TZROutChannel *linkedOutChannel(int index) const;

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void ComputeVisibility();

    TZRPanel *ThePanel() const { return FThePanel; }
    TFrameCanaleUscitaManagerZR652 *TheManager() const { return FTheManager.get(); }

    // The controls, for the manager and for whoever drives the editor.
    struct SControls
    {
        QGroupBox *gbGeneral = nullptr;
        QCheckBox *chkEnabled = nullptr;
        QLabel *lblName = nullptr;
        QLineEdit *eName = nullptr;

        QGroupBox *gbZones = nullptr;
        std::array<QLabel *, kZoneCombos> lblZone{};
        std::array<QComboBox *, kZoneCombos> cmbZone{};

        QGroupBox *gbTriggerPoints = nullptr;
        QWidget *pnlTpLabels = nullptr;
        QLabel *lblTpLoop = nullptr;
        QLabel *lblTpAddress = nullptr;
        QLabel *lblTpChannel = nullptr;
        QLabel *lblTpDevice = nullptr;
        std::array<QWidget *, kTriggerPoints> pnlTriggerPoint{};
        std::array<THspinEdit *, kTriggerPoints> seTpPloop{};
        std::array<THspinEdit *, kTriggerPoints> seTpAddr{};
        std::array<QComboBox *, kTriggerPoints> cmbTpChannel{};
        std::array<QLabel *, kTriggerPoints> pbxTP{};
        // The device found at each trigger point.
        std::array<QLabel *, kTriggerPoints> lblTpDeviceOf{};

        QGroupBox *gbOptions = nullptr;
        // The activation matrix.
        QWidget *GridPanel1 = nullptr;
        std::array<QLabel *, mrCount> lblMatrixRow{};
        std::array<QLabel *, mcCount> lblMatrixCol{};
        std::array<std::array<QCheckBox *, mcCount>, mrCount> chkActiveOn{};
        // The flags.
        QWidget *GridPanel2 = nullptr;
        QCheckBox *chkSetAsNacFire = nullptr;
        QCheckBox *chkActiveOnDisablement = nullptr;
        QCheckBox *chkBackupPstn = nullptr;
        QCheckBox *chkSilenceable = nullptr;
        QCheckBox *chkMonostable = nullptr;
        QCheckBox *chkClassChange = nullptr;
        QCheckBox *chkUsePanelSettings = nullptr;
        QLabel *lblLinkedDelay = nullptr;
        QComboBox *cmbLinkedDelay = nullptr;
        QGroupBox *gbPulseOn = nullptr;
        QCheckBox *chkPulseDetectorsAlarms = nullptr;
        QCheckBox *chkPulsePreAlarms = nullptr;
        QCheckBox *chkPulseWarnings = nullptr;

        QGroupBox *gbNotes = nullptr;
        QLabel *lblNotes = nullptr;
    };
    const SControls &Controls() const { return C; }

    // The height the container needs for the visible groups.
    int NeededHeight() const;

private:
    SControls C;
    TZRPanel *FThePanel = nullptr;
    std::unique_ptr<TFrameCanaleUscitaManagerZR652> FTheManager;
};

} // namespace zrc
