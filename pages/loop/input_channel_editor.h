#pragma once

// The editor of one input channel, or of the same input channel of several loop devices:
// enabling, label, zone, wiring (with a drawing of it and its resistor and voltage values) and
// the processing for warning and delay to alarm. The loop-device editor embeds one per input
// tab. Its work is done by a manager that exists only for the panels that have one.

#include "ui/frame_selected_object.h"
#include "ui/gui_manager.h"

#include "platform/panel_enums.h"

#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;

namespace zrc {

class TZRInputChannel;
class TZRPanel;
class TFrameCanaleIngressoManagerZR652;

// The wiring picture of a connection (none: an empty picture), 200 x 142, drawn by the program.
QPixmap InputWiringPicture(halvec::EInputConnection_Type connection);
// The picture with the channel's values written on it, as the editor shows it.
void PaintInputWiring(QPainter &painter, halvec::EInputConnection_Type connection, const TZRInputChannel &channel);

class TFrameCanaleIngresso : public TFrameSelectedObject
{
    Q_OBJECT

public:
    explicit TFrameCanaleIngresso(QWidget *parent = nullptr);
    ~TFrameCanaleIngresso() override;

    void LinkInputChannel(TZRInputChannel *channel);
    void DetachInputChannel(TZRInputChannel *channel);
    TZRInputChannel *linkedInpChannel(int idx) const;
    int linkedInpChannelsCount() const;

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    // Throws when the frame has no manager.
    void ComputeVisibility();

    TZRPanel *ThePanel() const { return FThePanel; }
    TFrameCanaleIngressoManagerZR652 *TheManager() const { return FTheManager.get(); }

    QGroupBox *gbGeneral;
    QCheckBox *chkEnabled;
    QLabel *lblName;
    QLineEdit *eName;
    QGroupBox *gbZones;
    QLabel *lblZone1;
    QComboBox *cmbZone1;
    QGroupBox *gbConnection;
    QComboBox *cmbConnection;
    QWidget *pbxConnection;
    QCheckBox *chkFastProcessing;
    QGroupBox *gbProcessing;
    QCheckBox *chkUseZoneSettings;
    QCheckBox *chkWarning;
    QCheckBox *chkPrealarm;
    QCheckBox *chkRestorableWarning;

private:
    TZRPanel *FThePanel = nullptr;
    std::unique_ptr<TFrameCanaleIngressoManagerZR652> FTheManager;
};

class TFrameCanaleIngressoManagerZR652 : public TGuiManager<TFrameCanaleIngresso>
{
public:
    explicit TFrameCanaleIngressoManagerZR652(TFrameCanaleIngresso *gui);
    ~TFrameCanaleIngressoManagerZR652() override;

    void AttachHandlers() override;
    void DetachHandlers() override;
    void CaricaLingua() override;
    void ComputeEnablings() override;
    void ComputeVisibility() override;
    void DataToForm() override;
    void FormToData() override;

    void chkProcessingClick();
    void cmbConnectionChange();
    void pbxConnectionPaint(QPainter &painter);

private:
    void FillCombos();
    std::vector<TZRInputChannel *> Channels() const;

    QStringList FZoneList;
    bool FAttached = false;
};

} // namespace zrc
