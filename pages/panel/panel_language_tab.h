#pragma once

// The panel language sheet of the panel details page: the two languages loaded in the panel,
// a new language sent to one of the two slots, the active language of the panel's user
// interface and repeaters, and the loaded names read again. Every transfer runs on the
// installation frame's link worker with its progress bar.

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace zrc {

class TFramePanelDetails;

class TPanelLanguageTab : public QWidget
{
    Q_OBJECT

public:
    TPanelLanguageTab(TFramePanelDetails *page, QWidget *parent);

    void CaricaLingua();
    void DataToForm();
    void UpdateTransferButtons(bool realTime);

    // The user's actions; tag 1 and 2 open the chooser of a slot, 3 the active-language one.
    void btnLangChangeClick(int tag);
    void btnSendLanguageToPanelClick();
    void btnLangNamesDownloadClick();
    void btnChangeLanguageToClick();

    QLineEdit *eLanguage1() const { return FeLanguage1; }
    QLineEdit *eLanguage2() const { return FeLanguage2; }
    QToolButton *btnLang1Change() const { return FbtnLang1Change; }
    QToolButton *btnLang2Change() const { return FbtnLang2Change; }
    QToolButton *btnChangeSystemLanguage() const { return FbtnChangeSystemLanguage; }
    QToolButton *btnLangNamesDownload() const { return FbtnLangNamesDownload; }
    QGroupBox *gbLangToChange() const { return FgbLangToChange; }
    QComboBox *cmbNewLanguage() const { return FcmbNewLanguage; }
    QToolButton *btnSendLanguageToPanel() const { return FbtnSendLanguageToPanel; }
    QGroupBox *gbChangeSystemLanguage() const { return FgbChangeSystemLanguage; }
    QComboBox *cmbAvailLanguages() const { return FcmbAvailLanguages; }
    QListWidget *clbTargetElements() const { return FclbTargetElements; }
    QToolButton *btnChangeLanguageTo() const { return FbtnChangeLanguageTo; }
    QLabel *imgArrow(int n) const { return n == 1 ? FimgArrow1 : n == 2 ? FimgArrow2 : FimgArrow3; }

private:
    void CloseChoosers();
    void cmbAvailLanguagesChange();
    // The common end of a transfer: the bar hidden, the page refreshed.
    void EndTransfer();

    TFramePanelDetails *FPage;
    int FlangIdx = 0;
    bool FRealTime = false;

    QGroupBox *FgbLanguages;
    QGroupBox *FgbLoadedLanguages;
    QLabel *FlblLanguage1;
    QLabel *FlblLanguage2;
    QLineEdit *FeLanguage1;
    QLineEdit *FeLanguage2;
    QToolButton *FbtnLang1Change;
    QToolButton *FbtnLang2Change;
    QToolButton *FbtnChangeSystemLanguage;
    QToolButton *FbtnLangNamesDownload;
    QLabel *FimgArrow1;
    QLabel *FimgArrow2;
    QLabel *FimgArrow3;
    QGroupBox *FgbLangToChange;
    QComboBox *FcmbNewLanguage;
    QToolButton *FbtnSendLanguageToPanel;
    QGroupBox *FgbChangeSystemLanguage;
    QComboBox *FcmbAvailLanguages;
    QListWidget *FclbTargetElements;
    QToolButton *FbtnChangeLanguageTo;
};

} // namespace zrc
