/*
 * Builds the code keypad dialog as a fixed-width column of fixed-height rows: an optional caption,
 * the code edit, an optional combo row, and the escape label with OK. Property setters forward to
 * the child widgets, so the only state kept on the dialog is the mask character and the combo's
 * visibility. FitHeight recomputes the dialog's fixed height whenever the combo row or the caption
 * changes, and again before each show. OK and Return both go through Confirm, while closing the
 * window sets Rejected.
 */
#include "ui/pwd_keypad.h"

#include "ui/app_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrc {

namespace {

QFrame *MakeRow(QWidget *parent, int height)
{
    auto *row = new QFrame(parent);
    row->setFrameShape(QFrame::NoFrame);
    row->setFixedHeight(height);
    return row;
}

} // namespace

TFormPwdKeypad::TFormPwdKeypad(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormPwdKeypad"));
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    // FitHeight measures the wrapped caption at this same width.
    setFixedWidth(kClientWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    FlblCaption = new QLabel(this);
    FlblCaption->setObjectName(QStringLiteral("lblCaption"));
    FlblCaption->setWordWrap(true);
    FlblCaption->setAlignment(Qt::AlignCenter);
    FlblCaption->setContentsMargins(6, 4, 6, 0);
    QFont captionFont = small;
    captionFont.setBold(true);
    FlblCaption->setFont(captionFont);
    // The caption stays hidden until changeEvent sees a non-empty window title.
    FlblCaption->setVisible(false);
    column->addWidget(FlblCaption);

    FpnlPwd = MakeRow(this, kPasswordRowHeight);
    FmskPassword = new QLineEdit(FpnlPwd);
    FmskPassword->setObjectName(QStringLiteral("mskPassword"));
    FmskPassword->setAlignment(Qt::AlignCenter);
    FmskPassword->setEchoMode(QLineEdit::Password);
    QFont big = FmskPassword->font();
    big.setPixelSize(16);
    FmskPassword->setFont(big);
    auto *pwdRow = new QHBoxLayout(FpnlPwd);
    pwdRow->setContentsMargins(6, 3, 6, 3);
    pwdRow->addWidget(FmskPassword);
    column->addWidget(FpnlPwd);

    FpnlCombo = MakeRow(this, kComboRowHeight);
    FcbbUsrEnableStatus = new QComboBox(FpnlCombo);
    FcbbUsrEnableStatus->setObjectName(QStringLiteral("cbbUsrEnableStatus"));
    auto *comboRow = new QHBoxLayout(FpnlCombo);
    comboRow->setContentsMargins(6, 2, 6, 2);
    comboRow->addWidget(FcbbUsrEnableStatus);
    column->addWidget(FpnlCombo);
    // Hidden to match the FComboVisible default of false, which FitHeight relies on.
    FpnlCombo->setVisible(false);

    FpnlButtons = MakeRow(this, kButtonsRowHeight);
    FlblEscKey = new QLabel(FpnlButtons);
    FlblEscKey->setObjectName(QStringLiteral("lblEscKey"));
    FlblEscKey->setWordWrap(true);
    FbtnOk = new QPushButton(CaricaStringa("OK"), FpnlButtons);
    FbtnOk->setObjectName(QStringLiteral("btnOk"));
    QFont bold = FbtnOk->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    FbtnOk->setFont(bold);
    FbtnOk->setDefault(true);
    auto *buttonRow = new QHBoxLayout(FpnlButtons);
    buttonRow->setContentsMargins(6, 4, 6, 4);
    buttonRow->addWidget(FlblEscKey, 1);
    buttonRow->addWidget(FbtnOk);
    column->addWidget(FpnlButtons);

    connect(FbtnOk, &QPushButton::clicked, this, &TFormPwdKeypad::Confirm);
    connect(FmskPassword, &QLineEdit::returnPressed, this, &TFormPwdKeypad::Confirm);
    // Applies the default '*' so the edit's style sheet agrees with FPasswordChar from the start.
    SetPasswordChar(FPasswordChar);
    // Sizes the dialog once at construction, before any caption or combo is shown.
    FitHeight();
}

int TFormPwdKeypad::PasswordLength() const
{
    return FmskPassword->maxLength();
}

void TFormPwdKeypad::SetPasswordLength(int length)
{
    FmskPassword->setMaxLength(length);
}

void TFormPwdKeypad::SetPasswordChar(QChar ch)
{
    FPasswordChar = ch;
    // A null character shows the code in plain text and drops the style sheet.
    if (ch.isNull()) {
        FmskPassword->setEchoMode(QLineEdit::Normal);
        FmskPassword->setStyleSheet(QString());
        return;
    }
    FmskPassword->setEchoMode(QLineEdit::Password);
    // The style property takes the character's code point. For example, '*' gives 42.
    FmskPassword->setStyleSheet(QStringLiteral("lineedit-password-character: %1;").arg(ch.unicode()));
}

QString TFormPwdKeypad::PasswordMask() const
{
    return FmskPassword->inputMask();
}

void TFormPwdKeypad::SetPasswordMask(const QString &mask)
{
    FmskPassword->setInputMask(mask);
}

QString TFormPwdKeypad::PasswordValue() const
{
    return FmskPassword->text();
}

void TFormPwdKeypad::SetPasswordValue(const QString &value)
{
    FmskPassword->setText(value);
}

void TFormPwdKeypad::SetEscapeLabel(const QString &text)
{
    FlblEscKey->setText(text);
}

void TFormPwdKeypad::SetComboVisible(bool visible)
{
    FComboVisible = visible;
    FpnlCombo->setVisible(visible);
    FitHeight();
}

void TFormPwdKeypad::AddItemToCombo(const QString &itemStr, const QVariant &object)
{
    FcbbUsrEnableStatus->addItem(itemStr, object);
}

void TFormPwdKeypad::ComboClear()
{
    FcbbUsrEnableStatus->clear();
}

void TFormPwdKeypad::SelectComboItemByObject(const QVariant &object)
{
    const int index = FcbbUsrEnableStatus->findData(object);
    if (index >= 0)
        FcbbUsrEnableStatus->setCurrentIndex(index);
}

void TFormPwdKeypad::SelectComboItemByText(const QString &itemStr)
{
    const int index = FcbbUsrEnableStatus->findText(itemStr, Qt::MatchExactly);
    if (index >= 0)
        FcbbUsrEnableStatus->setCurrentIndex(index);
}

void TFormPwdKeypad::SelectComboItem(int index)
{
    // -1 is allowed and clears the selection. Any other index outside the list is ignored.
    if (index >= -1 && index < FcbbUsrEnableStatus->count())
        FcbbUsrEnableStatus->setCurrentIndex(index);
}

QString TFormPwdKeypad::GetSelectedComboItem() const
{
    // With no selection this returns an empty string rather than whatever currentText holds.
    return FcbbUsrEnableStatus->currentIndex() >= 0 ? FcbbUsrEnableStatus->currentText() : QString();
}

int TFormPwdKeypad::GetSelectedComboItemIndex() const
{
    return FcbbUsrEnableStatus->currentIndex();
}

QVariant TFormPwdKeypad::GetSelectedComboItemObject() const
{
    return FcbbUsrEnableStatus->currentData();
}

void TFormPwdKeypad::Confirm()
{
    // Without a mask the check is skipped, so even an empty code is accepted.
    if (!FmskPassword->inputMask().isEmpty() && !FmskPassword->hasAcceptableInput()) {
        QApplication::beep();
        return;
    }
    accept();
}

void TFormPwdKeypad::closeEvent(QCloseEvent *event)
{
    // Closing the window any other way than OK is a cancel.
    setResult(QDialog::Rejected);
    // Setting the result first means a close that does not pass through Confirm still reports
    // Rejected.
    QDialog::closeEvent(event);
}

void TFormPwdKeypad::showEvent(QShowEvent *event)
{
    // Refitting before the base show makes the first frame already have the right height.
    FitHeight();
    QDialog::showEvent(event);
    // Focus is set after the base show, so typing goes straight into the code edit.
    FmskPassword->setFocus();
}

void TFormPwdKeypad::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        FlblCaption->setText(windowTitle());
        // An empty title hides the caption row, and FitHeight then stops counting it.
        FlblCaption->setVisible(!windowTitle().isEmpty());
        FitHeight();
    }
    QDialog::changeEvent(event);
}

void TFormPwdKeypad::FitHeight()
{
    // With the defaults, 32 + 47 gives 79. The combo row raises that to 107, and a visible caption
    // adds its wrapped height at 210 pixels.
    int height = kPasswordRowHeight + kButtonsRowHeight;
    if (FComboVisible)
        height += kComboRowHeight;
    // isHidden is used rather than isVisible because the dialog itself may not be shown yet, which
    // would make isVisible false.
    if (!FlblCaption->isHidden())
        height += FlblCaption->heightForWidth(kClientWidth);
    setFixedHeight(height);
}

} // namespace zrc
