/*
 * Builds a four-box IPv4 editor from line edits separated by point labels, with the frame acting
 * as event filter for every box. Key presses are filtered so that only digits and editing keys
 * reach a box, and a point moves focus to the next box. Each box's text change clamps values of
 * 256 or more to 255 before OnChange is emitted. Leaving an empty box refills it with 0. ipAddress
 * and setIpAddress walk FEdits in order, and index 0 holds the address's first octet.
 */
#include "ui/ip_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace zrc {

namespace {

// Edit4 holds the address's first octet, Edit1 its last.
constexpr const char *kEditNames[4] = {"Edit4", "Edit3", "Edit2", "Edit1"};

// The octet a run of digits stands for: 255 for anything above it.
QString ClampedOctet(const QString &digits)
{
    if (digits.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    // Four or more digits count as 256 so they clamp. For example, "300" gives "255", "0001" gives
    // "255" and "07" gives "7".
    const int value = digits.size() > 3 ? 256 : digits.toInt(&ok);
    return value >= 256 ? QStringLiteral("255") : QString::number(value);
}

} // namespace

THIpEdit::THIpEdit(QWidget *parent) : QFrame(parent)
{
    resize(kDesignWidth, kDesignHeight);
    FgpIpCont = new QWidget(this);
    FgpIpCont->setObjectName(QStringLiteral("gpIpCont"));
    auto *row = new QHBoxLayout(FgpIpCont);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int tag = 0; tag < 4; ++tag) {
        if (tag > 0) {
            auto *dot = new QLabel(QStringLiteral("."), FgpIpCont);
            dot->setFixedWidth(15);
            dot->setAlignment(Qt::AlignCenter);
            row->addWidget(dot);
        }
        auto *edit = new QLineEdit(QStringLiteral("0"), FgpIpCont);
        // Names run from Edit4 to Edit1, so the leftmost box, FEdits[0], is named Edit4.
        edit->setObjectName(QString::fromLatin1(kEditNames[tag]));
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(3);
        edit->installEventFilter(this);
        row->addWidget(edit, 1);
        // The lambda captures its own box, so one handler serves all four.
        connect(edit, &QLineEdit::textChanged, this, [this, edit]() { OctetTextChanged(edit); });
        FEdits[static_cast<size_t>(tag)] = edit;
    }
    auto *frameRow = new QHBoxLayout(this);
    frameRow->setContentsMargins(0, 0, 0, 0);
    frameRow->addWidget(FgpIpCont);
}

QString THIpEdit::ipAddress() const
{
    QStringList octets;
    for (const QLineEdit *edit : FEdits) {
        bool ok = false;
        const int value = edit->text().toInt(&ok, 10);
        // A box whose text does not parse, such as an empty one, reads as 0.
        octets.append(QString::number(ok ? value : 0));
    }
    return octets.join(QLatin1Char('.'));
}

void THIpEdit::setIpAddress(const QString &address)
{
    int next = 0;
    QString digits;
    // Stops once the fourth box is filled, so text after a fourth octet is not read.
    for (qsizetype i = 0; i < address.size() && next < 4; ++i) {
        const QChar c = address.at(i);
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        if (c == QLatin1Char('.') || i == address.size() - 1) {
            FEdits[static_cast<size_t>(next++)]->setText(ClampedOctet(digits));
            digits.clear();
        }
    }
}

void THIpEdit::setEnabledAll(bool value)
{
    for (QWidget *child : FgpIpCont->findChildren<QWidget *>())
        child->setEnabled(value);
    FgpIpCont->setEnabled(value);
    setEnabled(value);
}

void THIpEdit::OctetTextChanged(QLineEdit *edit)
{
    const QString text = edit->text();
    bool ok = false;
    if (!text.isEmpty() && text.toInt(&ok, 10) >= 256 && ok) {
        // The beep marks the clamp. The setText below runs this handler again with "255", which
        // passes the test and emits OnChange once.
        QApplication::beep();
        // The clamped text comes back through this handler, which then reports the change.
        edit->setText(QStringLiteral("255"));
        return;
    }
    emit OnChange();
}

bool THIpEdit::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    const auto found = std::find(FEdits.begin(), FEdits.end(), edit);
    // Events of any object other than the four boxes go to the base filter.
    if (!edit || found == FEdits.end())
        return QFrame::eventFilter(watched, event);
    const int tag = static_cast<int>(found - FEdits.begin());

    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Keys that type nothing (arrows, Delete, Home) keep their editing role.
        if (typed.isEmpty())
            return false;
        const QChar c = typed.at(0);
        // Backspace, Tab, Return and Enter pass through so editing and navigation still work.
        if (c == QLatin1Char('\b') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
        if (c == QLatin1Char('.')) {
            // A point typed in the last box is swallowed without moving focus.
            if (tag + 1 < 4)
                FEdits[static_cast<size_t>(tag + 1)]->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Returning true drops the key, so any typed text other than a single ASCII digit, such as
        // a letter, never reaches the box.
        return !(typed.size() == 1 && c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    }
    // The setText that refills an empty box runs the textChanged handler, so OnChange is emitted
    // for the refill too.
    if (event->type() == QEvent::FocusOut && edit->text().isEmpty()) {
        edit->setText(QStringLiteral("0"));
        QApplication::beep();
    }
    return false;
}

} // namespace zrc
