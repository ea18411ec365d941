#pragma once

// The page of the panel's IP interface board: its network settings, ports, code and link key,
// its three receivers with the account code and supervision, and its trouble options; read
// from the board and sent to it, and the board's reset, factory reset and firmware upgrade.
// The board answers only on its own TCP port, so every board operation needs a TCP link.

#include "ui/frame_page.h"

#include "platform/model/model_types.h"

#include <QPointer>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace zrc {

class TWorkspaceHost;
class THIpEdit;
class TZR640IP;

class TFrameIpPage : public TFramePageSimple
{
    Q_OBJECT

public:
    enum { tabOptions, tabAddressBook, tabAdvanced };
    static constexpr int kKeyLength = 32;
    static constexpr int kAccountCodeLength = 10;
    static constexpr int kBoardCodeLength = 4;

    explicit TFrameIpPage(TWorkspaceHost *frame);

    void ComputeVisibility() override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;

    // The user's actions.
    void tbtn5UploadClick();
    void tbtn6DownloadClick();
    void btnResetClick();
    void btnFacrotyResetClick();
    void btnFwUpgradeClick();

    // The edits' rules, as leaving them applies them.
    void eIpBoardCodeExit();
    void eEncriptionKeyExit();
    void eAccountCodeExit();

    TZR640IP *IpComm() const;
    bool OverTcp() const;
    QTabWidget *pcTabPages() const { return FpcTabPages; }
    QToolBar *tbIp() const { return FtbIp; }
    QToolButton *tbtn5Upload() const { return Ftbtn5Upload; }
    QToolButton *tbtn6Download() const { return Ftbtn6Download; }
    QToolButton *btnReset() const { return FbtnReset; }
    QToolButton *btnFacrotyReset() const { return FbtnFacrotyReset; }
    QToolButton *btnFwUpgrade() const { return FbtnFwUpgrade; }
    QRadioButton *rdbIPDynamic() const { return FrdbIPDynamic; }
    QRadioButton *rdbIPStatic() const { return FrdbIPStatic; }
    THIpEdit *eBoardIpAddress() const { return FeBoardIpAddress; }
    THIpEdit *eBoardSubnetMask() const { return FeBoardSubnetMask; }
    THIpEdit *eBoardGateway() const { return FeBoardGateway; }
    QCheckBox *chkSpeedAuto() const { return FchkSpeedAuto; }
    QRadioButton *rdbSpeed10() const { return FrdbSpeed10; }
    QRadioButton *rdbSpeed100() const { return FrdbSpeed100; }
    QRadioButton *rdbDuplexFull() const { return FrdbDuplexFull; }
    QRadioButton *rdbDuplexHalf() const { return FrdbDuplexHalf; }
    QLabel *lblMacAddressValue() const { return FlblMacAddressValue; }
    QLabel *lblVerFirmwareValue() const { return FlblVerFirmwareValue; }
    QLineEdit *eIpBoardPort() const { return FeIpBoardPort; }
    QLineEdit *ePanelPort() const { return FePanelPort; }
    QLineEdit *eIpBoardCode() const { return FeIpBoardCode; }
    // Shown while the board is to take another board port or code than the link reaches it with.
    QLabel *lblBoardChangeNote() const { return FlblBoardChangeNote; }
    QLineEdit *eToConnessioneNontrafficata() const { return FeToConnessioneNontrafficata; }
    QLineEdit *eEncriptionKey() const { return FeEncriptionKey; }
    QGroupBox *gbAddressBook() const { return FgbAddressBook; }
    QLineEdit *eAccountCode() const { return FeAccountCode; }
    THIpEdit *eRecIpAddress(int receiver) const { return FeRecIpAddress[size_t(receiver)]; }
    QLineEdit *eRecLocalPort(int receiver) const { return FeRecLocalPort[size_t(receiver)]; }
    QLineEdit *eRecRemotePort(int receiver) const { return FeRecRemotePort[size_t(receiver)]; }
    QGroupBox *gbReceiver(int receiver) const { return FgbReceiver[size_t(receiver)]; }
    QCheckBox *chkSupervision() const { return FchkSupervision; }
    QSpinBox *seSupervisionPeriod() const { return FseSupervisionPeriod; }
    QCheckBox *chkTroubleLedNoNetwork() const { return FchkTroubleLedNoNetwork; }
    QCheckBox *chkTroubleOutputNoNetwork() const { return FchkTroubleOutputNoNetwork; }
    QRadioButton *rdbOutPolarityCloseOnTrouble() const { return FrdbOutPolarityCloseOnTrouble; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWorkspaceHost *Installation() const;
    bool PollerRunning() const;
    void BuildControls();
    void UpdateButtons();
    void ApplyControlRules();
    void NumericEditChanged(QLineEdit *edit, int maximum);
    // The note says what the board port and code typed here change at the next Send.
    void UpdateBoardChangeNote();
    // The engine's progress of a board operation, from the worker, on the installation's bar.
    halvec::TProgressEvent IpBoardProgress();
    // Runs job on the link worker with the busy flag set and the bar shown; false when the
    // page cannot start one now.
    // True when the board's reset commands are confirmed; otherwise the reason is shown, naming
    // the settings, before anything is asked or sent.
    bool BoardCommandsConfirmed(TZRPanel *panel);
    bool RunBoardJob(const QString &place, const std::function<void()> &job);

    QPointer<TWorkspaceHost> FInstallation;
    QToolBar *FtbIp;
    QToolButton *Ftbtn5Upload;
    QToolButton *Ftbtn6Download;
    QTabWidget *FpcTabPages;
    QGroupBox *FgbOptions;
    QGroupBox *FgbIpAddress;
    QRadioButton *FrdbIPDynamic;
    QRadioButton *FrdbIPStatic;
    QGroupBox *FgbStaticIp;
    QLabel *FlblBoardIpAddress;
    QLabel *FlblBoardSubnetMask;
    QLabel *FlblBoardGateway;
    THIpEdit *FeBoardIpAddress;
    THIpEdit *FeBoardSubnetMask;
    THIpEdit *FeBoardGateway;
    QGroupBox *FgbEthernetSpeed;
    QCheckBox *FchkSpeedAuto;
    QGroupBox *FgbSpeed;
    QRadioButton *FrdbSpeed10;
    QRadioButton *FrdbSpeed100;
    QGroupBox *FgbDuplex;
    QRadioButton *FrdbDuplexFull;
    QRadioButton *FrdbDuplexHalf;
    QGroupBox *FgbGeneral;
    QLabel *FlblMacAddress;
    QLabel *FlblMacAddressValue;
    QLabel *FlblVerFirmware;
    QLabel *FlblVerFirmwareValue;
    QLabel *FlblVerBoot;
    QLabel *FlblVerBootValue;
    QLabel *FlblCurrentIpAddress;
    QLabel *FlblCurrentIpAddressValue;
    QLabel *FlblIpBoardPort;
    QLineEdit *FeIpBoardPort;
    QLabel *FlblPanelPort;
    QLineEdit *FePanelPort;
    QLabel *FlblIpBoardCode;
    QLineEdit *FeIpBoardCode;
    QLabel *FlblBoardChangeNote;
    QLabel *FlblIdleTimeout;
    QLineEdit *FeToConnessioneNontrafficata;
    QLabel *FlblEncriptionKey;
    QLineEdit *FeEncriptionKey;
    QGroupBox *FgbAddressBook;
    QLabel *FlblAccountCode;
    QLineEdit *FeAccountCode;
    std::array<QGroupBox *, 3> FgbReceiver{};
    std::array<THIpEdit *, 3> FeRecIpAddress{};
    std::array<QLabel *, 3> FlblRecLocalPort{};
    std::array<QLineEdit *, 3> FeRecLocalPort{};
    std::array<QLabel *, 3> FlblRecRemotePort{};
    std::array<QLineEdit *, 3> FeRecRemotePort{};
    QGroupBox *FgbSupervision;
    QCheckBox *FchkSupervision;
    QLabel *FlblSupervisionPeriod;
    QSpinBox *FseSupervisionPeriod;
    QGroupBox *FgbRxTimers;
    QGroupBox *FgbAdvanced;
    QGroupBox *FgbOperations;
    QToolButton *FbtnReset;
    QToolButton *FbtnFacrotyReset;
    QToolButton *FbtnFwUpgrade;
    QGroupBox *FgbDebug;
    QGroupBox *FgbLedTrouble;
    QCheckBox *FchkTroubleLedNoNetwork;
    QCheckBox *FchkTroubleLedPalvoFault;
    QGroupBox *FgbOutputTrouble;
    QCheckBox *FchkTroubleOutputNoNetwork;
    QCheckBox *FchkTroubleOutputPalvoFault;
    QGroupBox *FgbOutputPolarity;
    QRadioButton *FrdbOutPolarityOpenOnTrouble;
    QRadioButton *FrdbOutPolarityCloseOnTrouble;
};

} // namespace zrc
