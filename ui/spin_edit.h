#pragma once

// A numeric edit for fractional values: an edit box with up and down arrows, limits, a step
// and a display format such as "##0.0". The arrows never pass the limits; a typed number
// outside them is refused with a beep when the box is left; a box entered empty (standing for
// several differing values) and left empty stays so.

#include <QFrame>

class QLineEdit;
class QToolButton;

namespace zrc {

// The number written with a display format: "0" a digit always shown, "#" a digit shown when
// needed, "." the decimal separator (the locale's), "," thousands grouping; a format of
// positive;negative sections uses the first for both (with a minus). An empty format writes
// the number in its shortest form.
QString FormatFloatText(double value, const QString &format);

class THspinEdit : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 67;
    static constexpr int kDesignHeight = 21;

    explicit THspinEdit(QWidget *parent = nullptr);

    double Value() const { return FcurrentValue; }
    // A new value is stored, shown with the format and reported; the current one changes
    // nothing (the text is not refreshed).
    void SetValue(double value);
    double MinValue() const { return FminValue; }
    void SetMinValue(double value) { FminValue = value; }
    double MaxValue() const { return FmaxValue; }
    void SetMaxValue(double value) { FmaxValue = value; }
    double Increment() const { return FIncrement; }
    void SetIncrement(double value) { FIncrement = value; }
    const QString &Format() const { return FFormat; }
    void SetFormat(const QString &value) { FFormat = value; }
    bool CanEdit() const;
    void SetCanEdit(bool value);
    void SetEnabledAll(bool value);

    QLineEdit *EditBox() const { return FeValue; }
    QToolButton *UpButton() const { return FUp; }
    QToolButton *DownButton() const { return FDown; }

    // The arrows and leaving the box, as the user triggers them.
    void UpClick();
    void DownClick();
    void EditBoxExit();

signals:
    void OnChange();
    // Before the value changes through an arrow.
    void OnUpClick();
    void OnDownClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *FeValue;
    QToolButton *FUp;
    QToolButton *FDown;
    double FcurrentValue = 0.0;
    double FminValue = 0.0;
    double FmaxValue = 0.0;
    double FIncrement = 1.0;
    QString FFormat;
    // The box was empty when the user entered it.
    bool FEmptyOnEntry = false;
};

} // namespace zrc
