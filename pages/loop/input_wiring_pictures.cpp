/*
 * Draws the wiring picture of each input connection type on a transparent 200 x 142 pixmap, then
 * writes the channel's resistor and supply values beside its parts. Draw puts terminals on the
 * left and two horizontal wires at y 22 and 128, then places resistors, contacts, detector circles
 * and a supply symbol between the wires according to the connection type. PaintInputWiring draws
 * that pixmap and adds rotated text at positions that line up with the parts Draw placed for the
 * same type. A connection of none gives a blank picture and no text.
 */
#include "pages/loop/input_channel_editor.h"

#include "family/zr_input_channel.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zrc {

using halvec::EInputConnection_Type;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 142;
// The two wires of the input run from the module's terminals on the left to the right.
constexpr int kTop = 22;
// Parts that span the whole line run from kTop to kBottom, so their midpoint is (22 + 128) / 2 =
// 75.
constexpr int kBottom = 128;

// Each terminal is a white-filled 12 px square centred on its wire, from x 2 to 14, with "+" under
// the top one and a minus sign above the bottom one. The brush goes back to none so later shapes
// are outlines, but the bold 12 px font stays set on the painter.
void Terminals(QPainter &p)
{
    p.setBrush(Qt::white);
    p.drawRect(2, kTop - 6, 12, 12);
    p.drawRect(2, kBottom - 6, 12, 12);
    QFont small = p.font();
    small.setPixelSize(12);
    small.setBold(true);
    p.setFont(small);
    p.drawText(QRect(0, kTop + 7, 16, 14), Qt::AlignCenter, QStringLiteral("+"));
    p.drawText(QRect(0, kBottom - 21, 16, 14), Qt::AlignCenter, QStringLiteral("\u2212"));
    p.setBrush(Qt::NoBrush);
}

void Wires(QPainter &p, int rightEnd)
{
    // The wires start at x 14, the right edge of the terminal squares, so they don't cross the
    // white fill.
    p.drawLine(14, kTop, rightEnd, kTop);
    p.drawLine(14, kBottom, rightEnd, kBottom);
}

// A resistor standing between y0 and y1 at x, with its leads.
void Resistor(QPainter &p, int x, int y0, int y1, int bodyTop, int bodyBottom)
{
    // bodyTop and bodyBottom must lie between y0 and y1; the body is 10 px wide, centred on x.
    p.drawLine(x, y0, x, bodyTop);
    p.drawRect(x - 5, bodyTop, 10, bodyBottom - bodyTop);
    p.drawLine(x, bodyBottom, x, y1);
}

// A contact between y0 and y1 at x: open (normally open) or closed (normally closed).
void Contact(QPainter &p, int x, int y0, int y1, bool closed)
{
    // The pins sit 8 px above and below the midpoint. For example, from 80 to 128 the midpoint is
    // 104, giving pins at 96 and 112.
    const int mid = (y0 + y1) / 2;
    p.drawLine(x, y0, x, mid - 8);
    p.drawLine(x, mid + 8, x, y1);
    // A closed contact draws a blade that bridges both pins. An open contact draws a blade that
    // rises from the lower pin, tilts to the right and stops short of the upper pin.
    if (closed)
        p.drawLine(x, mid - 8, x + 4, mid + 8);
    else
        p.drawLine(x, mid + 8, x + 10, mid - 6);
    p.drawEllipse(QPoint(x, mid - 8), 2, 2);
    p.drawEllipse(QPoint(x, mid + 8), 2, 2);
}

// A conventional detector or gas sensor: a circle with a mark, between the wires.
void Sensor(QPainter &p, int x, const QString &mark)
{
    // A circle of radius 12 sits at the line's midpoint 75, and the leads stop at its rim at 63
    // and 87. The white fill keeps the circle opaque, and the bold 10 px font stays set on the
    // painter.
    const int mid = (kTop + kBottom) / 2;
    p.drawLine(x, kTop, x, mid - 12);
    p.drawLine(x, mid + 12, x, kBottom);
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(x, mid), 12, 12);
    p.setBrush(Qt::NoBrush);
    QFont small = p.font();
    small.setPixelSize(10);
    small.setBold(true);
    p.setFont(small);
    p.drawText(QRect(x - 12, mid - 12, 24, 24), Qt::AlignCenter, mark);
}

// The external supply of a gas line: a battery symbol at x.
void Supply(QPainter &p, int x)
{
    // The long plate, 20 px wide, is at y 70 and the short plate, 10 px wide, is at y 80, each
    // joined to its wire.
    const int mid = (kTop + kBottom) / 2;
    p.drawLine(x, kTop, x, mid - 5);
    p.drawLine(x, mid + 5, x, kBottom);
    p.drawLine(x - 10, mid - 5, x + 10, mid - 5);
    p.drawLine(x - 5, mid + 5, x + 5, mid + 5);
}

QPixmap Draw(EInputConnection_Type connection)
{
    QPixmap picture(kWidth, kHeight);
    // The pixmap is filled before the none check, so even none returns a full-size transparent
    // picture.
    picture.fill(Qt::transparent);
    if (connection == EInputConnection_Type::icctNONE)
        return picture;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    Terminals(p);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    // Any type not listed falls to default and gets only the terminals, with no wires.
    switch (connection) {
    case EInputConnection_Type::icctBNO:
        Wires(p, 170);
        Contact(p, 60, kTop, kBottom, false);
        Resistor(p, 170, kTop, kBottom, 50, 100);
        break;
    // These two types share one layout and differ only in the drawn state of the contact.
    case EInputConnection_Type::icctCNO:
    case EInputConnection_Type::icctCNC:
        Wires(p, 170);
        // The switch resistor in series with the contact, across the line.
        Resistor(p, 115, kTop, 80, 30, 70);
        Contact(p, 115, 80, kBottom, connection == EInputConnection_Type::icctCNC);
        Resistor(p, 170, kTop, kBottom, 50, 100);
        break;
    // This type has no end-of-line resistor, so the wires stop at the series branch at x 115.
    case EInputConnection_Type::icctKEYSAFE:
        Wires(p, 115);
        Resistor(p, 115, kTop, 80, 30, 70);
        Contact(p, 115, 80, kBottom, true);
        break;
    case EInputConnection_Type::icctCONVENTIONAL:
        Wires(p, 185);
        Sensor(p, 50, QStringLiteral("D"));
        Sensor(p, 95, QStringLiteral("D"));
        Sensor(p, 140, QStringLiteral("D"));
        Resistor(p, 185, kTop, kBottom, 55, 105);
        break;
    case EInputConnection_Type::icctGAS_SRC:
        Wires(p, 175);
        Resistor(p, 40, kTop, kBottom, 50, 100);
        Sensor(p, 110, QStringLiteral("G"));
        Supply(p, 175);
        break;
    case EInputConnection_Type::icctGAS_SNK:
        Wires(p, 175);
        Sensor(p, 100, QStringLiteral("G"));
        Supply(p, 175);
        break;
    default:
        break;
    }
    return picture;
}

// After the -90 degree rotation, the text runs upwards from (x, y). save and restore keep the
// rotation away from any later drawing.
void Upwards(QPainter &p, int x, int y, const QString &text)
{
    p.save();
    p.translate(x, y);
    p.rotate(-90);
    p.drawText(0, 0, text);
    p.restore();
}

// For example, 4700 gives "4700 Ω".
QString Ohm(int32_t value)
{
    return QString::number(value) + QStringLiteral(" \u03A9");
}

} // namespace

QPixmap InputWiringPicture(EInputConnection_Type connection)
{
    return Draw(connection);
}

// Each label's x lies just left of its resistor or supply (160 for the resistor at 170, 105 for
// the one at 115), and its y lies near the bottom of the part, so the rotated text runs up beside
// it.
void PaintInputWiring(QPainter &painter, EInputConnection_Type connection, const TZRInputChannel &channel)
{
    if (connection == EInputConnection_Type::icctNONE)
        return;
    // The pixmap is rendered again on every paint and drawn 1 px down.
    painter.drawPixmap(0, 1, InputWiringPicture(connection));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    // Labels use 11 pt regular text. The conventional line drops to 10 pt to fit its longer " EOL"
    // label, and supply voltages are bold.
    font.setPointSize(11);
    font.setBold(false);
    painter.setFont(font);
    switch (connection) {
    case EInputConnection_Type::icctBNO:
        Upwards(painter, 160, 95, Ohm(channel.ResistorEOl()));
        break;
    case EInputConnection_Type::icctCNO:
    case EInputConnection_Type::icctCNC:
        Upwards(painter, 105, 65, Ohm(channel.ResistorSwitch()));
        Upwards(painter, 160, 95, Ohm(channel.ResistorEOl()));
        break;
    case EInputConnection_Type::icctKEYSAFE:
        Upwards(painter, 105, 65, Ohm(channel.ResistorSwitch()));
        break;
    case EInputConnection_Type::icctCONVENTIONAL:
        font.setPointSize(10);
        painter.setFont(font);
        Upwards(painter, 167, 100, Ohm(channel.ResistorEOl()) + QStringLiteral(" EOL"));
        break;
    case EInputConnection_Type::icctGAS_SRC:
        Upwards(painter, 32, 95, Ohm(channel.ResistorInput()));
        font.setBold(true);
        painter.setFont(font);
        Upwards(painter, 162, 105, QString::number(channel.ExtPsuVoltage()) + QStringLiteral(" V DC"));
        break;
    case EInputConnection_Type::icctGAS_SNK:
        font.setBold(true);
        painter.setFont(font);
        Upwards(painter, 162, 105, QString::number(channel.ExtPsuVoltage()) + QStringLiteral(" V DC"));
        break;
    default:
        break;
    }
}

} // namespace zrc
