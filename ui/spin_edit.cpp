/*
 * Writes fractional numbers with a small display-format language and builds the spin edit on it.
 * The edit keeps its number in FcurrentValue, and SetValue is the one path that changes it,
 * rewriting the box with FormatFloatText and emitting OnChange. The arrows step the number through
 * UpClick and DownClick. Typed text reaches the number only when the box loses focus: the event
 * filter notes on focus-in whether the box was empty, then calls EditBoxExit on focus-out.
 */
#include "ui/spin_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zrc {

QString FormatFloatText(double value, const QString &format)
{
    // The default locale gives the group separator and decimal point here, and EditBoxExit parses
    // with the default locale too, so a shown number reads back.
    const QLocale locale;
    if (format.isEmpty())
        return locale.toString(value, 'g', 15);
    // Only the text before the first ';' is used; the minus is added separately at the end.
    const QString section = format.section(QLatin1Char(';'), 0, 0);
    const qsizetype point = section.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? section : section.left(point);
    const QString decimalPart = point < 0 ? QString() : section.mid(point + 1);
    // Every '0' after the point is a required decimal and every '#' an optional one, wherever it
    // stands. The integer part counts only for its '0's and for whether it holds a ','.
    const int requiredDecimals = static_cast<int>(decimalPart.count(QLatin1Char('0')));
    const int optionalDecimals = static_cast<int>(decimalPart.count(QLatin1Char('#')));
    const int minIntegerDigits = static_cast<int>(integerPart.count(QLatin1Char('0')));
    const bool grouping = integerPart.contains(QLatin1Char(','));

    const int decimals = requiredDecimals + optionalDecimals;
    // Example, "##0.0" with 3.14159: decimals is 1, round(31.4159)/10 gives 3.1, digits is "3.1",
    // whole "3", fraction "1". The absolute value is rounded so the sign is handled once, at the
    // end.
    const double rounded = std::round(std::fabs(value) * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    QString digits = QString::number(rounded, 'f', decimals);
    QString whole = digits.section(QLatin1Char('.'), 0, 0);
    QString fraction = decimals > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    // Optional decimals drop as trailing zeros: "#.##" with 0.5 gives digits "0.50" and fraction
    // "5".
    while (fraction.size() > requiredDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Without a required integer digit a lone zero goes, so "#.##" writes 0.5 as ".5". With an
    // empty fraction the "0" stays, so 0 is written as "0".
    if (whole == QStringLiteral("0") && minIntegerDigits == 0 && !fraction.isEmpty())
        whole.clear();
    while (whole.size() < minIntegerDigits)
        whole.prepend(QLatin1Char('0'));
    if (grouping) {
        // Separators are placed from the right: "1234567" gets them before index 4, then before
        // index 1, giving "1,234,567".
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, locale.groupSeparator());
    }
    QString text = whole;
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + fraction;
    if (text.isEmpty())
        text = QStringLiteral("0");
    // A value that rounds to zero gets no minus: -0.04 with "##0.0" gives "0.0".
    const bool negative = value < 0 && rounded != 0.0;
    return negative ? QLatin1Char('-') + text : text;
}

THspinEdit::THspinEdit(QWidget *parent) : QFrame(parent)
{
    resize(kDesignWidth, kDesignHeight);
    FeValue = new QLineEdit(QStringLiteral("0"), this);
    FeValue->setObjectName(QStringLiteral("eValue"));
    // Focus entering and leaving the box reaches eventFilter through this.
    FeValue->installEventFilter(this);
    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("sbUpDwn"));
    buttons->setFixedWidth(20);
    FUp = new QToolButton(buttons);
    FUp->setObjectName(QStringLiteral("sbUp"));
    FUp->setArrowType(Qt::UpArrow);
    // Clicking an arrow that cannot take focus does not move focus out of the box, so the click
    // itself causes no FocusOut and no EditBoxExit.
    FUp->setFocusPolicy(Qt::NoFocus);
    FDown = new QToolButton(buttons);
    FDown->setObjectName(QStringLiteral("sbDown"));
    FDown->setArrowType(Qt::DownArrow);
    FDown->setFocusPolicy(Qt::NoFocus);
    for (QToolButton *button : {FUp, FDown}) {
        button->setFixedWidth(20);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        // Held down, an arrow keeps emitting clicked, so the value steps again on each repeat.
        button->setAutoRepeat(true);
    }
    auto *buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    buttonColumn->setSpacing(0);
    buttonColumn->addWidget(FUp);
    buttonColumn->addWidget(FDown);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(FeValue, 1);
    row->addWidget(buttons);

    connect(FUp, &QToolButton::clicked, this, [this]() {
        FeValue->setFocus();
        UpClick();
    });
    connect(FDown, &QToolButton::clicked, this, [this]() {
        FeValue->setFocus();
        DownClick();
    });
    // Value and minimum both start at 0, so this sets nothing and emits no OnChange; the box keeps
    // the "0" it was created with.
    SetValue(FminValue);
}

void THspinEdit::SetValue(double value)
{
    // The comparison is exact. An equal value keeps the text as it is, so "3.10" typed while the
    // value is 3.1 is not rewritten.
    if (value == FcurrentValue)
        return;
    FcurrentValue = value;
    FeValue->setText(FormatFloatText(value, FFormat));
    emit OnChange();
}

bool THspinEdit::CanEdit() const
{
    return !FeValue->isReadOnly();
}

void THspinEdit::SetCanEdit(bool value)
{
    FeValue->setReadOnly(!value);
}

void THspinEdit::SetEnabledAll(bool value)
{
    FeValue->setEnabled(value);
    FUp->setEnabled(value);
    FDown->setEnabled(value);
    setEnabled(value);
}

void THspinEdit::UpClick()
{
    if (FcurrentValue >= FmaxValue)
        return;
    // Example: value 9.5, maximum 10, increment 1 gives 10, not 10.5.
    const double next = std::min(FcurrentValue + FIncrement, FmaxValue);
    // With a zero increment the step changes nothing, so neither signal is emitted.
    if (next == FcurrentValue)
        return;
    // Emitted before SetValue, so a handler still reads the old value.
    emit OnUpClick();
    SetValue(next);
}

void THspinEdit::DownClick()
{
    if (FcurrentValue <= FminValue)
        return;
    const double next = std::max(FcurrentValue - FIncrement, FminValue);
    if (next == FcurrentValue)
        return;
    emit OnDownClick();
    SetValue(next);
}

void THspinEdit::EditBoxExit()
{
    // A box shown empty stands for several values (a multi-selection whose items differ): passed
    // through and left empty, it keeps standing for them instead of taking the last value.
    if (FEmptyOnEntry && FeValue->text().trimmed().isEmpty())
        return;
    bool ok = false;
    double typed = QLocale().toDouble(FeValue->text().trimmed(), &ok);
    // Text that does not parse is given a value below the minimum, so it takes the refusal branch
    // below.
    if (!ok)
        typed = FminValue - 1;
    if (typed < FminValue || typed > FmaxValue) {
        QApplication::beep();
        // The refused text is replaced by the current value written in the format.
        FeValue->setText(FormatFloatText(FcurrentValue, FFormat));
        return;
    }
    SetValue(typed);
}

bool THspinEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Recorded at every focus-in, so EditBoxExit judges the box as it was on this entry.
    if (watched == FeValue && event->type() == QEvent::FocusIn)
        FEmptyOnEntry = FeValue->text().trimmed().isEmpty();
    if (watched == FeValue && event->type() == QEvent::FocusOut) {
        EditBoxExit();
        // Cleared after the exit, so a later exit through a direct EditBoxExit call does not reuse
        // this entry's state.
        FEmptyOnEntry = false;
    }
    // The event is passed on and not consumed, so the box still handles its own focus change.
    return QFrame::eventFilter(watched, event);
}

} // namespace zrc
