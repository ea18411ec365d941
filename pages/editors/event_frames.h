#pragma once

// Two small editors of communicator events, each over one or more events of the same
// communicator (a multi-selection: a control shows a value only when every event agrees and
// writes back only a definite value). The PSTN frame edits the five triggers, the voice
// message and the 32 numbers of the address book an event calls; the IP frame edits the
// triggers alone. An embedding editor links the language manager, the communicator once,
// then the events of its selection, runs ComputeVisibility and DataToForm, and FormToData
// before the selection changes or the page is left. The frames do their work through a
// manager that exists only for the ZR652, ZR674 and ZR687; on another panel they stay inert.

#include "ui/frame_selected_object.h"
#include "ui/gui_manager.h"

#include <QVariant>

#include <array>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace zrc {

class TZR640IP;
class TZR640IP_Event;
class TZR640Pstn;
class TZR640PSTN_Event;
class TZRPanel;
class TFramePstnEventManagerZR652;
class TFrameIpEventManagerZR652;

// What the controls of an editor showed when it was filled. An editor writes back only the
// controls the user changed since, so a value it shows never overwrites one the model took on
// by other means in the meantime.
class TControlSnapshot
{
public:
    void Clear() { FShown.clear(); }
    void Take(QWidget *control);
    // True for a control not taken.
    bool Changed(const QWidget *control) const;

private:
    static QVariant StateOf(const QWidget *control);
    std::map<const QWidget *, QVariant> FShown;
};

// The five trigger boxes and their three warning marks, shared by both frames.
struct SEventTriggerBoxes
{
    QGroupBox *gbTriggers = nullptr;
    QCheckBox *chkAlarm = nullptr;
    QCheckBox *chkPreAlarm = nullptr;
    QCheckBox *chkWarning = nullptr;
    QCheckBox *chkFault = nullptr;
    QCheckBox *chkTest = nullptr;
    // The marks beside Alarm, Delay to Alarm and Fault: shown while the box is not clear and
    // the communicator reports no event of that class.
    QLabel *pbxWrnAlm = nullptr;
    QLabel *pbxWrnPreAlm = nullptr;
    QLabel *pbxWrnFault = nullptr;
};

class TFramePstnEvent : public TFrameSelectedObject
{
    Q_OBJECT

public:
    static constexpr int kNumbers = 32;

    explicit TFramePstnEvent(QWidget *parent = nullptr);
    ~TFramePstnEvent() override;

    // Links the communicator once (a second call does nothing) and makes the manager when
    // its panel is a ZR652, ZR674 or ZR687.
    void linkPSTN(TZR640Pstn *pstn);
    // Adds an event to the selection; throws when it is linked already.
    void LinkPstnEvent(TZR640PSTN_Event *event);
    // Null when idx is not below the count.
    TZR640PSTN_Event *linkedEvent(int idx) const;
    int linkedEventsCount() const;

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void ComputeVisibility();

    TZR640Pstn *linkedPSTN() const { return FlinkedPSTN; }
    TZRPanel *LinkedPanel() const { return FLinkedPanel; }
    TFramePstnEventManagerZR652 *TheManager() const { return FTheManager.get(); }

    const SEventTriggerBoxes &Triggers() const { return FTriggers; }
    QGroupBox *gbReaction() const { return FgbReaction; }
    QLabel *lblMessage() const { return FlblMessage; }
    QComboBox *cmbMessage() const { return FcmbMessage; }
    QGroupBox *gbAlarmNumbers() const { return FgbAlarmNumbers; }
    QGroupBox *gbFaultNumbers() const { return FgbFaultNumbers; }
    QGroupBox *gbGenericNumbers() const { return FgbGenericNumbers; }
    // Box n (1 to 32) stands for address-book entry n - 1; null for another n.
    QCheckBox *NumberBox(int n) const;
    TControlSnapshot &Shown() { return FShown; }

private:
    TControlSnapshot FShown;
    TZR640Pstn *FlinkedPSTN = nullptr;
    TZRPanel *FLinkedPanel = nullptr;
    std::unique_ptr<TFramePstnEventManagerZR652> FTheManager;
    SEventTriggerBoxes FTriggers;
    QGroupBox *FgbReaction;
    QLabel *FlblMessage;
    QComboBox *FcmbMessage;
    QGroupBox *FgbAlarmNumbers;
    QGroupBox *FgbFaultNumbers;
    QGroupBox *FgbGenericNumbers;
    std::array<QCheckBox *, kNumbers> FNumbers{};
};

class TFrameIpEvent : public TFrameSelectedObject
{
    Q_OBJECT

public:
    explicit TFrameIpEvent(QWidget *parent = nullptr);
    ~TFrameIpEvent() override;

    void linkIP(TZR640IP *ip);
    void LinkIpEvent(TZR640IP_Event *event);
    TZR640IP_Event *linkedEvent(int idx) const;
    int linkedEventsCount() const;

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;
    void ComputeVisibility();

    TZR640IP *linkedIP() const { return FlinkedIP; }
    TZRPanel *LinkedPanel() const { return FLinkedPanel; }
    TFrameIpEventManagerZR652 *TheManager() const { return FTheManager.get(); }

    const SEventTriggerBoxes &Triggers() const { return FTriggers; }
    QGroupBox *gbReaction() const { return FgbReaction; }
    QGroupBox *gbReceivers() const { return FgbReceivers; }
    QCheckBox *chk1stReceiver() const { return Fchk1stReceiver; }
    QCheckBox *chk2ndReceiver() const { return Fchk2ndReceiver; }
    QCheckBox *chk3rdReceiver() const { return Fchk3rdReceiver; }
    TControlSnapshot &Shown() { return FShown; }

private:
    TControlSnapshot FShown;
    TZR640IP *FlinkedIP = nullptr;
    TZRPanel *FLinkedPanel = nullptr;
    std::unique_ptr<TFrameIpEventManagerZR652> FTheManager;
    SEventTriggerBoxes FTriggers;
    QGroupBox *FgbReaction;
    QGroupBox *FgbReceivers;
    QCheckBox *Fchk1stReceiver;
    QCheckBox *Fchk2ndReceiver;
    QCheckBox *Fchk3rdReceiver;
};

class TFramePstnEventManagerZR652 : public TGuiManager<TFramePstnEvent>
{
public:
    explicit TFramePstnEventManagerZR652(TFramePstnEvent *AGuiToManage);

    void AttachHandlers() override;
    void DetachHandlers() override;
    void CaricaLingua() override;
    void ComputeEnablings() override;
    void ComputeVisibility() override;
    void DataToForm() override;
    void FormToData() override;
    // chk1 to chk32 for idx 1 to 32, null otherwise.
    QCheckBox *GetNumberCheckbox(int idx) const;
};

class TFrameIpEventManagerZR652 : public TGuiManager<TFrameIpEvent>
{
public:
    explicit TFrameIpEventManagerZR652(TFrameIpEvent *AGuiToManage);

    void AttachHandlers() override;
    void DetachHandlers() override;
    void CaricaLingua() override;
    void ComputeEnablings() override;
    void ComputeVisibility() override;
    void DataToForm() override;
    void FormToData() override;
};

// The voice-message item text of the lists: "[" + the number on three digits + "] " + name.
QString VoiceMessageItemText(int number, const QString &name);

} // namespace zrc
