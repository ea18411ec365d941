#pragma once

// An edit for an IPv4 address: four boxes of one octet each, separated by points. Each box
// takes only digits (a point jumps to the next box), never shows more than 255 and is never
// left empty.

#include <QFrame>

#include <array>

class QLineEdit;

namespace zrc {

class THIpEdit : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 209;
    static constexpr int kDesignHeight = 21;

    explicit THIpEdit(QWidget *parent = nullptr);

    // The octets from left to right, each as a decimal number (0 for a box that holds none).
    QString ipAddress() const;
    // Digits are collected per octet and a point (or the end of the text) closes one: an empty
    // octet becomes 0 and one of 256 or more 255. Other characters are skipped, a fifth
    // octet is ignored, and boxes the text does not reach keep what they show.
    void setIpAddress(const QString &address);

    bool enabled() const { return isEnabled(); }
    void setEnabledAll(bool value);

    // The box of an octet, 0 being the leftmost (the address's first octet).
    QLineEdit *Octet(int tag) const { return FEdits[static_cast<size_t>(tag)]; }

signals:
    // After every change of a box's text, once it is clamped.
    void OnChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OctetTextChanged(QLineEdit *edit);

    std::array<QLineEdit *, 4> FEdits{};
    QWidget *FgpIpCont;
};

} // namespace zrc
