#pragma once

// The first node of every panel: who the panel is (model, identity, role, name and the
// firmware of its boards), how the program reaches it (channel, serial port or TCP host,
// ports, board code and link key, attempts) with the link test, and the installation's
// account. Reading the versions and testing the link run on the installation frame's link
// worker with its progress bar; the window never waits on the link.

#include "ui/frame_page.h"

#include "family/exchange/mm_error_code.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace zrc {

class THspinEdit;
class TWorkspaceHost;
class TFirmwareUpgradeTab;
class TPanelLanguageTab;
class TScreenSaverTab;

class TFramePanelDetails : public TFramePageSimple
{
    Q_OBJECT

public:
    enum TTab { tabPanel, tabCommunication, tabPanelLanguage, tabFirmwareUpgrade, tabScreenSaver, tabCustomer };

    // Object values of the channel items.
    static constexpr int kChannelNone = 0;
    static constexpr int kChannelSerial = 1;
    static constexpr int kChannelTcp = 2;
    static constexpr int kChannelUsb = 3;

    explicit TFramePanelDetails(QWidget *parent = nullptr);
    ~TFramePanelDetails() override;

    void LinkPanel(TZRPanel *PnlTolink) override;
    void ComputeVisibility() override;
    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;

    // Refreshes the port lists (entering the communication tab, the refresh button).
    void DoUpdatePorteSeriali();
    void UpdateTransferButtons();

    // The handlers, as the user triggers them.
    void btnGetFwVersClick();
    void btnTestCommChnlClick();
    void btnDataSheetClick();
    void btnUpdatePortsClick();
    void cmbCommChannelChange();
    void pcTabPagesChange(int index);
    void btnChangePanelFwVerClick();
    void btnFactoryDefaultsClick();

    TWorkspaceHost *Frame() const;
    bool RealTimeRunning() const;
    // The confirmation the factory reset asks, naming the panel.
    QString FactoryDefaultsQuestion() const;

    // The data sheet the page opens for the panel: the folder below the program's shared
    // data and the file name by model and language.
    QString DataSheetPath() const;
    // The text a serial or USB port item shows: the device's name, and " - in use" for a port
    // another program or panel holds (its number + 255).
    static QString PortItemText(int listedNumber);

    QTabWidget *pcTabPages() const { return FpcTabPages; }
    QLabel *lblPanelTypeValue() const { return FlblPanelTypeValue; }
    QLabel *lblPanelIdValue() const { return FlblPanelIdValue; }
    QComboBox *cmbNetAddress() const { return FcmbNetAddress; }
    QLineEdit *ePanelName() const { return FePanelName; }
    QTableWidget *sgMoboFirmwares() const { return FsgMoboFirmwares; }
    QTableWidget *sgPlugins() const { return FsgPlugins; }
    QTableWidget *sgRepeaters() const { return FsgRepeaters; }
    QTableWidget *sgMfis() const { return FsgMfis; }
    QGroupBox *gbRepFwVersions() const { return FgbRepFwVersions; }
    QGroupBox *gbMfiFwVersions() const { return FgbMfiFwVersions; }
    QToolButton *btnGetFwVers() const { return FbtnGetFwVers; }
    QToolButton *btnDataSheet() const { return FbtnDataSheet; }
    QToolButton *btnChangePanelFwVer() const { return FbtnChangePanelFwVer; }
    QToolButton *btnFactoryDefaults() const { return FbtnFactoryDefaults; }
    QComboBox *cmbCommChannel() const { return FcmbCommChannel; }
    QComboBox *cmbSerialPortNumber() const { return FcmbSerialPortNumber; }
    QToolButton *btnUpdatePorts() const { return FbtnUpdatePorts; }
    QToolButton *btnTestCommChnl() const { return FbtnTestCommChnl; }
    // The image the last link test left on the test button (index in the 32 x 32 list), -1
    // for none.
    int TestResultImage() const { return FTestImage; }
    THspinEdit *seSerialAttempts() const { return FseSerialAttempts; }
    QLineEdit *eHostname() const { return FeHostname; }
    QLineEdit *eIpPort() const { return FeIpPort; }
    QLineEdit *eIpBoardPort() const { return FeIpBoardPort; }
    QLineEdit *eIPCode() const { return FeIPCode; }
    QLineEdit *eIpEncKey() const { return FeIpEncKey; }
    // Shown over TCP while the IP communicator page is to give the board another board port or
    // code than the ones this tab says it holds.
    QLabel *lblBoardChangeNote() const { return FlblBoardChangeNote; }
    QGroupBox *gbAccountDetails() const { return FgbAccountDetails; }
    QLineEdit *eName() const { return FeName; }
    QLineEdit *eAddress() const { return FeAddress; }
    QLineEdit *eCity() const { return FeCity; }
    QLineEdit *eTelephone() const { return FeTelephone; }
    QPlainTextEdit *eNotes() const { return FeNotes; }
    QLineEdit *eDateLastModified() const { return FeDateLastModified; }
    QLabel *lblDateLastModified() const { return FlblDateLastModified; }
    QLineEdit *eSerial() const { return FeSerial; }
    TPanelLanguageTab *PanelLanguageTab() const { return FPanelLanguageSheet; }
    TFirmwareUpgradeTab *FirmwareUpgradeTab() const { return FFirmwareUpgradeSheet; }
    TScreenSaverTab *ScreenSaverTab() const { return FScreenSaverSheet; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool InstallerMode() const;
    void FillChannelCombo();
    void FillPortCombo(bool usb);
    void SetTcpEditsEnabled(bool enabled);
    void SetAttemptsEnabled(bool enabled);
    void ResetTestButton();
    void SetTestResult(int image);
    void FillBoardGrids();
    void FillNetworkGrid(QTableWidget *grid, QGroupBox *box, bool repeaters);
    void SetRealTimeLock();
    void ShowEngineError(EmmErrorCode code, bool asInformation);
    void ePanelNameChange(const QString &text);
    void eNameChange(const QString &text);
    void eIpPortTextChange(QLineEdit *edit);
    // Takes a device path typed in the port box as the port (listed from then on); false, with
    // a message, when it names no terminal device. True when nothing was typed.
    bool TakeTypedPort();
    // From the model: what the IP communicator is to give the board against what the link holds.
    void UpdateBoardChangeNote();

    halvec::TInstallation *FtheInstallation = nullptr;
    QString FbckInstPwd;
    int FTestImage = -1;
    bool FLoading = false;
    // The user chose the channel or the port since the page last showed the model.
    bool FLinkChosen = false;

    QTabWidget *FpcTabPages;
    QGroupBox *FgbPanDetails;
    QLabel *FlblPanelTypeLabel;
    QLabel *FlblPanelTypeValue;
    QLabel *FlblPanelID;
    QLabel *FlblPanelIdValue;
    QLabel *FlblNetworkRole;
    QComboBox *FcmbNetAddress;
    QLabel *FlblPanelName;
    QLineEdit *FePanelName;
    QGroupBox *FgbMainboardFwVersions;
    QTableWidget *FsgMoboFirmwares;
    QGroupBox *FgbPlugIns;
    QTableWidget *FsgPlugins;
    QGroupBox *FgbRepFwVersions;
    QTableWidget *FsgRepeaters;
    QGroupBox *FgbMfiFwVersions;
    QTableWidget *FsgMfis;
    QToolButton *FbtnGetFwVers;
    QToolButton *FbtnDataSheet;
    QToolButton *FbtnChangePanelFwVer;
    QToolButton *FbtnFactoryDefaults;

    QGroupBox *FgbComnmunication;
    QComboBox *FcmbCommChannel;
    QGroupBox *FgbComSettings;
    QComboBox *FcmbSerialPortNumber;
    QToolButton *FbtnUpdatePorts;
    QToolButton *FbtnTestCommChnl;
    QLabel *FlblRitentativi;
    THspinEdit *FseSerialAttempts;
    QGroupBox *FgbTcpIpSettings;
    QLabel *FlblHostname;
    QLineEdit *FeHostname;
    QLabel *FlblIpPort;
    QLineEdit *FeIpPort;
    QLabel *FlblIpBoardPort;
    QLineEdit *FeIpBoardPort;
    QLabel *FlblIPCode;
    QLineEdit *FeIPCode;
    QLabel *FlblIpEncKey;
    QLineEdit *FeIpEncKey;
    QLabel *FlblBoardChangeNote;
    QGroupBox *FgbInstallerPwd;
    QLineEdit *FeInstPwd;

    TPanelLanguageTab *FPanelLanguageSheet;
    TFirmwareUpgradeTab *FFirmwareUpgradeSheet;
    TScreenSaverTab *FScreenSaverSheet;

    QGroupBox *FgbAccountDetails;
    QLabel *FlblName;
    QLineEdit *FeName;
    QLabel *FlblAddress;
    QLineEdit *FeAddress;
    QLabel *FlblCity;
    QLineEdit *FeCity;
    QLabel *FlblTelephone;
    QLineEdit *FeTelephone;
    QLabel *FlblNotes;
    QPlainTextEdit *FeNotes;
    QLabel *FlblDateLastModified;
    QLineEdit *FeDateLastModified;
    QLabel *FlblSerial;
    QLineEdit *FeSerial;
};

} // namespace zrc
