/*
 * Declares the page class that ties the panel's telephone communicator object to its Qt controls.
 * DataToForm and FormToData move values between that object and the controls. The address book and
 * the message list each pair a tree widget with an editor frame, held through a QPointer. Each
 * list also keeps a vector of per-row selection flags with a running count beside it, and one
 * private Transfer routine serves both transfer buttons, its flag choosing the direction.
 */
#pragma once

// The page of the panel's telephone communicator: its dialling options and periodic test, its
// address book of 32 numbers and its voice messages, read from the panel and sent to it (the
// board's own programming travelling through the panel). The selected numbers and messages
// are edited in an editor frame beside their list.

#include "ui/frame_page.h"

#include <QPointer>

#include <vector>

// Forward declarations are enough here because the class holds only pointers to these Qt types.
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zrc {

// The same holds for the program's own types, which are reached only through pointers.
class TWorkspaceHost;
class TFramePSTNAddressBookEntry;
class TFramePSTNmessageEntry;
class TZR640Pstn;

class TFramePSTNPage : public TFramePageSimple
{
    Q_OBJECT

public:
    // These are the indexes of the three tabs in pcTabPages; by enum rules they count 0, 1 and 2
    // in the order written.
    enum { tabOptions, tabAddressBook, tabMessages };
    static constexpr int kEditorWidth = 400;

    explicit TFramePSTNPage(TWorkspaceHost *frame);
    ~TFramePSTNPage() override;

    void LinkPanel(TZRPanel *PnlTolink) override;
    void ComputeVisibility() override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;

    // Refresh the list texts (the editor frames call them after a change).
    void AggiornaListaRubrica();
    void AggiornaListaMessaggi();

    // The user's actions.
    void lvAddressBookClick();
    // These handlers are plain public members rather than declared slots, so they must be
    // connected by function pointer.
    void lvMessagesClick();
    void tbtnUploadFromPstnClick();
    void tbtnDownloadToPstnClick();

    // The getters hand out the raw widget pointers, so other code can read or change the controls
    // directly.
    TZR640Pstn *PstnComm() const { return FPstnComm; }
    QTabWidget *pcTabPages() const { return FpcTabPages; }
    QToolButton *tbtnUploadFromPstn() const { return FtbtnUploadFromPstn; }
    QToolButton *tbtnDownloadToPstn() const { return FtbtnDownloadToPstn; }
    QGroupBox *gbOptions() const { return FgbOptions; }
    QSpinBox *seCallAttempts() const { return FseCallAttempts; }
    QSpinBox *seIterations() const { return FseIterations; }
    QCheckBox *chkTonesCheck() const { return FchkTonesCheck; }
    QCheckBox *chkCallAllTelemonitorings() const { return FchkCallAllTelemonitorings; }
    QCheckBox *chkCallAllVoiceMessages() const { return FchkCallAllVoiceMessages; }
    QRadioButton *rdbDialing() const { return FrdbDialing; }
    QRadioButton *rdbVoice() const { return FrdbVoice; }
    QRadioButton *rdbDelay() const { return FrdbDelay; }
    QSpinBox *seDelayValue() const { return FseDelayValue; }
    QGroupBox *gbSupervision() const { return FgbSupervision; }
    QDateEdit *dtPeriodicTestStartDate() const { return FdtPeriodicTestStartDate; }
    QTimeEdit *dtPeriodicTestStartTime() const { return FdtPeriodicTestStartTime; }
    QSpinBox *sePeriodicTestPeriod() const { return FsePeriodicTestPeriod; }
    QGroupBox *gbAddressBook() const { return FgbAddressBook; }
    QTreeWidget *lvAddressBook() const { return FlvAddressBook; }
    QGroupBox *gbMessages() const { return FgbMessages; }
    QTreeWidget *lvMessages() const { return FlvMessages; }
    // These read through QPointer, so they return null once the editor frame has been destroyed.
    TFramePSTNAddressBookEntry *TheFrameAbEntry() const;
    TFramePSTNmessageEntry *TheFrameMexEntry() const;
    // Each count goes with one selection vector, so callers need not rescan the flags.
    int FabeSelCount() const { return FFabeSelCount; }
    int FmexSelCount() const { return FFmexSelCount; }

protected:
    // This is Qt's event filter hook; returning true stops the event from reaching the watched
    // object.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWorkspaceHost *Installation() const;
    bool PollerRunning() const;
    void BuildControls();
    void ShowDelayControls();
    void ResizeColumns();
    // Commits the editor frame's edits (or drops them) and frees it.
    void CloseAbEntry(bool commit);
    void CloseMexEntry(bool commit);
    void Transfer(bool send);

    // Because this is a QPointer, it reads null if the host object is destroyed before this page.
    QPointer<TWorkspaceHost> FInstallation;
    // This starts null, so PstnComm() returns null until the pointer is assigned.
    TZR640Pstn *FPstnComm = nullptr;
    // Each vector holds one flag per list row, true where that row belongs to the current
    // selection.
    std::vector<bool> FabeIsSelected;
    std::vector<bool> FmexIsSelected;
    int FFabeSelCount = 0;
    int FFmexSelCount = 0;
    QPointer<TFramePSTNAddressBookEntry> FTheFrameAbEntry;
    QPointer<TFramePSTNmessageEntry> FTheFrameMexEntry;
    bool FNoAudioColumn = false;

    QToolButton *FtbtnUploadFromPstn;
    QToolButton *FtbtnDownloadToPstn;
    QTabWidget *FpcTabPages;
    QGroupBox *FgbOptions;
    // Several controls, namely the labels, the ring count, the answering machine bypass, the
    // play-after group and both scroll areas, have no getter and are reached only inside the
    // class.
    QLabel *FlblCallAttempts;
    QSpinBox *FseCallAttempts;
    QLabel *FlblIterations;
    QSpinBox *FseIterations;
    QLabel *FlblNumRings;
    QSpinBox *FseNumRings;
    QCheckBox *FchkTonesCheck;
    QCheckBox *FchkBypassAnsweringMachine;
    QCheckBox *FchkCallAllTelemonitorings;
    QCheckBox *FchkCallAllVoiceMessages;
    QGroupBox *FgbPlayMexAfter;
    QRadioButton *FrdbDialing;
    QRadioButton *FrdbVoice;
    QRadioButton *FrdbDelay;
    QSpinBox *FseDelayValue;
    QLabel *FlblDelayValue;
    QGroupBox *FgbSupervision;
    QLabel *FlblPeriodicTestStart;
    QDateEdit *FdtPeriodicTestStartDate;
    QTimeEdit *FdtPeriodicTestStartTime;
    QLabel *FlblPeriodicTestPeriod;
    QSpinBox *FsePeriodicTestPeriod;
    QGroupBox *FgbAddressBook;
    QTreeWidget *FlvAddressBook;
    QScrollArea *FsbRightScrollArea;
    QGroupBox *FgbMessages;
    QTreeWidget *FlvMessages;
    QScrollArea *FsbSelMessage;
};

} // namespace zrc
