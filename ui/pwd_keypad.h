#pragma once

// The code keypad: asks a panel access code (the installer code before an exchange, user or
// installer codes on the pages), optionally with a combo row for the user's enable state.
// The caller sets the properties, runs exec() and reads the code and the combo afterwards.

#include <QDialog>
#include <QVariant>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zrc {

class TFormPwdKeypad : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kPasswordRowHeight = 32;
    static constexpr int kComboRowHeight = 28;
    static constexpr int kButtonsRowHeight = 47;
    static constexpr int kClientWidth = 210;

    explicit TFormPwdKeypad(QWidget *parent = nullptr);

    int PasswordLength() const;
    void SetPasswordLength(int length);
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar ch);
    // A Qt input mask ("99999;_"); empty: no mask. With a mask OK closes only once every
    // position the mask requires is filled.
    QString PasswordMask() const;
    void SetPasswordMask(const QString &mask);
    // The typed code (without the mask's blank characters).
    QString PasswordValue() const;
    void SetPasswordValue(const QString &value);
    void SetEscapeLabel(const QString &text);
    bool ComboVisible() const { return FComboVisible; }
    void SetComboVisible(bool visible);

    void AddItemToCombo(const QString &itemStr, const QVariant &object);
    void ComboClear();
    // The first item with that object / that text; nothing when none.
    void SelectComboItemByObject(const QVariant &object);
    void SelectComboItemByText(const QString &itemStr);
    // -1 clears the selection; an index outside -1 .. count-1 is ignored.
    void SelectComboItem(int index);
    QString GetSelectedComboItem() const;
    int GetSelectedComboItemIndex() const;
    QVariant GetSelectedComboItemObject() const;

    QLineEdit *PasswordEdit() const { return FmskPassword; }
    QPushButton *OkButton() const { return FbtnOk; }
    QComboBox *Combo() const { return FcbbUsrEnableStatus; }
    // The window title repeated inside the box: a narrow tool window's title bar cuts it, and
    // it is the only text that says which code is asked.
    QLabel *CaptionLabel() const { return FlblCaption; }

public slots:
    // OK or Enter: closes with Accepted unless the mask still misses characters (then a beep).
    void Confirm();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FitHeight();

    QLabel *FlblCaption;
    QFrame *FpnlPwd;
    QFrame *FpnlCombo;
    QFrame *FpnlButtons;
    QLineEdit *FmskPassword;
    QComboBox *FcbbUsrEnableStatus;
    QLabel *FlblEscKey;
    QPushButton *FbtnOk;
    QChar FPasswordChar = QLatin1Char('*');
    bool FComboVisible = false;
};

} // namespace zrc
