#pragma once

// The editor of the selected numbers of the telephone communicator's address book: name,
// number, what the number is called for and, for a receiving centre, its protocol and
// customer code. Several entries are edited at once; a field they disagree on shows so and is
// written back only once it is given a value.

#include "ui/frame_selected_object.h"

#include <QPointer>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zrc {

class TFramePSTNPage;
class TZR640PstnAddBkEntry;

class TFramePSTNAddressBookEntry : public TFrameSelectedObject
{
    Q_OBJECT

public:
    explicit TFramePSTNAddressBookEntry(QWidget *parent = nullptr);

    // Adds the entry to the selection, then reloads the texts and sets the number's length.
    void LinkAbEntry(TZR640PstnAddBkEntry *entry);
    int linkedAbEntryCount() const { return static_cast<int>(linkedObjectsList().size()); }
    void SetParentFrame(TFramePSTNPage *page) { FparentFrame = page; }

    void CaricaLingua() override;
    void DataToForm() override;
    void FormToData() override;

    // The telephone edit's rules, as entering and leaving it apply them.
    void eTelephoneNumberEnter();
    void eTelephoneNumberExit();
    void rgbBehavoiurClick();

    QLineEdit *eSelectedNumberLabel() const { return FeSelectedNumberLabel; }
    QLineEdit *eTelephoneNumber() const { return FeTelephoneNumber; }
    QButtonGroup *rgbBehavoiur() const { return FrgbBehavoiur; }
    QGroupBox *gbTeleMonitoring() const { return FgbTeleMonitoring; }
    QComboBox *cmbProtocol() const { return FcmbProtocol; }
    QLineEdit *eCustomerCode() const { return FeCustomerCode; }

    // Whether the text holds only what a number may hold ("0" to "9" and ",").
    static bool IsTelephoneText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TZR640PstnAddBkEntry *Entry(size_t i) const;
    QString MultipleSources() const;

    QPointer<TFramePSTNPage> FparentFrame;
    QGroupBox *FgbGeneral;
    QLabel *FlblName;
    QLineEdit *FeSelectedNumberLabel;
    QLabel *FlblTelephone;
    QLineEdit *FeTelephoneNumber;
    QGroupBox *FgbBehaviour;
    QButtonGroup *FrgbBehavoiur;
    QRadioButton *FrdbBehaviour[3];
    QGroupBox *FgbTeleMonitoring;
    QLabel *FlblProtocol;
    QComboBox *FcmbProtocol;
    QLabel *FlblCustomerCode;
    QLineEdit *FeCustomerCode;
};

} // namespace zrc
