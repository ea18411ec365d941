/*
 * Provides the XML attribute readers and writers the model uses, plus a small observer list, a
 * per-thread list of refused-attribute notes, Base64 CDATA, date-and-time elements, parsing and
 * serialising, and Latin-1 conversion. Readers return false when the node or attribute is absent,
 * leaving the target untouched. On text that does not convert they throw EXmlConversionError. An
 * enum value out of range is only noted, so the caller can collect the notes afterwards with
 * XmlTakeRefusedAttrNotes. Writers replace an existing attribute rather than adding a second one.
 */
#include "platform/xml_utils.h"

#include "platform/byte_utils.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace halvec {

void IDataSubject::Attach(IDataObserver *observer)
{
    // Null and an observer already attached are ignored, so each observer is told once per Notify.
    if (observer && std::find(FObservers.begin(), FObservers.end(), observer) == FObservers.end())
        FObservers.push_back(observer);
}

void IDataSubject::Detach(IDataObserver *observer)
{
    // Removes every copy of the pointer; an absent pointer is a no-op.
    FObservers.erase(std::remove(FObservers.begin(), FObservers.end(), observer), FObservers.end());
}

void IDataSubject::Notify()
{
    const auto observers = FObservers; // an observer may detach itself while being told
    for (IDataObserver *o : observers)
        o->Update(this);
}

namespace {

[[noreturn]] void conversionError(pugi::xml_node node, const char *name, const QString &text, const char *what)
{
    // Example: Attribute "Addr" of element <Zone>: "abc" is not a valid integer.
    throw EXmlConversionError(QStringLiteral("Attribute \"%1\" of element <%2>: \"%3\" is not a valid %4")
                                  .arg(QString::fromUtf8(name), QString::fromUtf8(node.name()), text,
                                       QString::fromLatin1(what)));
}

bool readText(pugi::xml_node node, const char *name, QString &text)
{
    if (!node)
        return false;
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return false;
    text = QString::fromUtf8(a.value());
    return true;
}

// Base 10 only: "0x1F" throws, and so does a value beyond the 64-bit range.
int64_t parseInteger(pugi::xml_node node, const char *name, const QString &text)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok, 10);
    if (!ok)
        conversionError(node, name, text, "integer");
    return v;
}

} // namespace

namespace {
// Thread-local, so parsers running on different threads each collect their own notes.
thread_local QStringList tRefusedAttrNotes;
}

void XmlNoteRefusedAttr(pugi::xml_node node, const char *name, const QString &why)
{
    tRefusedAttrNotes.append(QStringLiteral("Attribute \"%1\" of element <%2>: %3")
                                 .arg(QString::fromUtf8(name), QString::fromUtf8(node.name()), why));
}

QStringList XmlTakeRefusedAttrNotes()
{
    QStringList notes;
    // Swapping empties the list, so a second call right after the first returns nothing.
    notes.swap(tRefusedAttrNotes);
    return notes;
}

bool XmlGetAttribute(pugi::xml_node node, const char *name, QString &value)
{
    return readText(node, name, value);
}

bool XmlReadByteAttr(pugi::xml_node node, const char *name, uint8_t &value)
{
    QString t;
    if (!readText(node, name, t))
        return false;
    // Keeps the low 8 bits: "300" gives 44 and "-1" gives 255.
    value = static_cast<uint8_t>(parseInteger(node, name, t) & 0xFF);
    return true;
}

bool XmlReadWordAttr(pugi::xml_node node, const char *name, uint16_t &value)
{
    QString t;
    if (!readText(node, name, t))
        return false;
    // Keeps the low 16 bits: "70000" gives 4464.
    value = static_cast<uint16_t>(parseInteger(node, name, t) & 0xFFFF);
    return true;
}

bool XmlReadIntAttr(pugi::xml_node node, const char *name, int32_t &value)
{
    QString t;
    if (!readText(node, name, t))
        return false;
    const int64_t v = parseInteger(node, name, t);
    // A 32-bit field that does not fit is refused rather than wrapped into another value.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        conversionError(node, name, t, "32-bit integer");
    value = static_cast<int32_t>(v);
    return true;
}

bool XmlReadInt64Attr(pugi::xml_node node, const char *name, int64_t &value)
{
    QString t;
    if (!readText(node, name, t))
        return false;
    value = parseInteger(node, name, t);
    return true;
}

bool XmlReadEnumNumberAttr(pugi::xml_node node, const char *name, int64_t last, int64_t &value)
{
    int64_t raw = 0;
    if (!XmlReadInt64Attr(node, name, raw))
        return false;
    // With last = 3, "5" is noted and false is returned with the value unchanged. Text that is not
    // a number still throws from the read above.
    if (raw < 0 || raw > last) {
        XmlNoteRefusedAttr(node, name, QStringLiteral("not one of the values it may take; the value stays as it was"));
        return false;
    }
    value = raw;
    return true;
}

bool XmlReadStringAttr(pugi::xml_node node, const char *name, QString &value)
{
    return readText(node, name, value);
}

bool XmlReadAnsiStringAttr(pugi::xml_node node, const char *name, QByteArray &value)
{
    QString t;
    if (!readText(node, name, t))
        return false;
    value = ToAnsi(t);
    return true;
}

bool XmlReadBoolAttr(pugi::xml_node node, const char *name, bool &value)
{
    QString t;
    if (!readText(node, name, t))
        return false;
    const QString s = t.trimmed();
    // " TRUE " reads as true, "2" as true, "0.0" as false, and "yes" throws.
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        value = true;
    } else if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        value = false;
    } else {
        bool ok = false;
        const double d = s.toDouble(&ok); // numbers count as Booleans too: zero is false
        if (!ok)
            conversionError(node, name, t, "Boolean");
        value = d != 0.0;
    }
    return true;
}

bool XmlReadDoubleAttr(pugi::xml_node node, const char *name, double &value)
{
    QString t;
    if (!readText(node, name, t))
        return false;
    // Older files were written with the writer's own decimal separator: accept both.
    QString s = t.trimmed();
    // "3,5" reads as 3.5. "1,000.5" becomes "1.000.5" and throws.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = s.toDouble(&ok);
    // An infinite or NaN result is refused like text that does not parse.
    if (!ok || !std::isfinite(d))
        conversionError(node, name, t, "number");
    value = d;
    return true;
}

bool XmlReadCurrentAttr(pugi::xml_node node, const char *name, double &milliAmperes)
{
    int64_t micro = 0;
    if (!XmlReadInt64Attr(node, name, micro))
        return false;
    // The attribute holds thousandths of a milliampere: "1500" reads as 1.5.
    milliAmperes = static_cast<double>(micro) / 1000.0;
    return true;
}

namespace {

// The attribute of that name, made when the node has none: writing replaces a value.
pugi::xml_attribute AttributeToWrite(pugi::xml_node node, const char *name)
{
    pugi::xml_attribute a = node.attribute(name);
    // Reusing the existing attribute keeps a second write from adding a duplicate name.
    return a ? a : node.append_attribute(name);
}

} // namespace

void XmlWriteAttr(pugi::xml_node node, const char *name, const QString &value)
{
    if (!node)
        return;
    AttributeToWrite(node, name).set_value(value.toUtf8().constData());
}

// Texts and numbers go to the parser's own writer directly: saving the largest installation
// writes millions of attributes, and a detour through QString for each one doubled its cost.
void XmlWriteAttr(pugi::xml_node node, const char *name, const char *value)
{
    if (!node)
        return;
    AttributeToWrite(node, name).set_value(value ? value : "");
}

void XmlWriteAttr(pugi::xml_node node, const char *name, int64_t value)
{
    if (!node)
        return;
    AttributeToWrite(node, name).set_value(static_cast<long long>(value));
}

void XmlWriteAttr(pugi::xml_node node, const char *name, int32_t value)
{
    if (!node)
        return;
    // An exact match for int arguments such as d.day(), so they do not have to choose between the
    // 64-bit and unsigned overloads.
    AttributeToWrite(node, name).set_value(static_cast<int>(value));
}

void XmlWriteAttr(pugi::xml_node node, const char *name, uint32_t value)
{
    if (!node)
        return;
    AttributeToWrite(node, name).set_value(static_cast<unsigned int>(value));
}

void XmlWriteBoolAttr(pugi::xml_node node, const char *name, bool value)
{
    XmlWriteAttr(node, name, value ? "true" : "false");
}

void XmlWriteDoubleAttr(pugi::xml_node node, const char *name, double value)
{
    // QString::number ignores the locale and always writes a dot, with 15 significant digits: 0.1
    // is written as "0.1".
    XmlWriteAttr(node, name, QString::number(value, 'g', 15));
}

void XmlWriteAnsiStringAttr(pugi::xml_node node, const char *name, const QByteArray &value)
{
    XmlWriteAttr(node, name, FromAnsi(value));
}

void XmlWriteCurrentAttr(pugi::xml_node node, const char *name, double milliAmperes)
{
    // Rounds to the nearest thousandth of a milliampere: 1.5 writes 1500, and 0.0004 writes 0.
    XmlWriteAttr(node, name, static_cast<int64_t>(std::llround(milliAmperes * 1000.0)));
}

void XmlWriteBase64CData(pugi::xml_node node, const QByteArray &bytes)
{
    if (!node)
        return;
    // Each call appends another CDATA child, but the reader decodes only the first.
    node.append_child(pugi::node_cdata).set_value(Base64EncodeAnsi(bytes).toLatin1().constData());
}

QByteArray XmlReadBase64CData(pugi::xml_node node)
{
    if (!node)
        return {};
    // child_value() gives the first text or CDATA child, which is where the writer put it.
    return Base64DecodeAnsi(QString::fromLatin1(node.child_value()).trimmed());
}

pugi::xml_node XmlWriteDateTime(const char *name, pugi::xml_node parent, const QDateTime &value)
{
    if (!parent)
        return {};
    pugi::xml_node e = parent.append_child(name);
    const QDate d = value.date();
    const QTime t = value.time();
    XmlWriteAttr(e, "d", d.day());
    XmlWriteAttr(e, "m", d.month());
    XmlWriteAttr(e, "y", d.year());
    XmlWriteAttr(e, "hh", t.hour());
    XmlWriteAttr(e, "mm", t.minute());
    XmlWriteAttr(e, "ss", t.second());
    XmlWriteAttr(e, "ms", t.msec());
    return e;
}

QDateTime XmlReadDateTime(pugi::xml_node element)
{
    int32_t d = 0, m = 0, y = 0, hh = 0, mm = 0, ss = 0, ms = 0;
    // A missing attribute leaves its part at 0. A missing "ms" is harmless, but a missing "d", "m"
    // or "y" makes the date invalid and so throws below.
    XmlReadIntAttr(element, "d", d);
    XmlReadIntAttr(element, "m", m);
    XmlReadIntAttr(element, "y", y);
    XmlReadIntAttr(element, "hh", hh);
    XmlReadIntAttr(element, "mm", mm);
    XmlReadIntAttr(element, "ss", ss);
    XmlReadIntAttr(element, "ms", ms);
    const QDate date(y, m, d);
    const QTime time(hh, mm, ss, ms);
    if (!date.isValid() || !time.isValid())
        throw EXmlConversionError(QStringLiteral("Element <%1>: %2-%3-%4 %5:%6:%7.%8 is not a valid date and time")
                                      .arg(QString::fromUtf8(element.name()))
                                      .arg(y).arg(m).arg(d).arg(hh).arg(mm).arg(ss).arg(ms));
    return QDateTime(date, time);
}

bool XmlParse(pugi::xml_document &doc, const QByteArray &text, QString &error)
{
    // encoding_auto lets pugixml detect the encoding from a byte-order mark or the XML
    // declaration.
    const pugi::xml_parse_result r =
        doc.load_buffer(text.constData(), static_cast<size_t>(text.size()), pugi::parse_default, pugi::encoding_auto);
    if (r)
        return true;
    // Example: "Unexpected end of data at offset 42".
    error = QStringLiteral("%1 at offset %2").arg(QString::fromUtf8(r.description())).arg(r.offset);
    return false;
}

QByteArray XmlToText(const pugi::xml_document &doc)
{
    // pugixml hands over many small chunks; a std::string grows geometrically under them.
    struct Writer : pugi::xml_writer {
        std::string out;
        void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), size); }
    } w;
    // Indents with two spaces and always writes UTF-8, which the clipboard decodes with fromUtf8.
    doc.save(w, "  ", pugi::format_default, pugi::encoding_utf8);
    return QByteArray(w.out.data(), static_cast<qsizetype>(w.out.size()));
}

QByteArray ToAnsi(const QString &text)
{
    return TheLatin1().ConvertUnicodeToCodePage(text);
}

QString FromAnsi(const QByteArray &bytes)
{
    return TheLatin1().ConvertCodePageToUnicode(bytes);
}

} // namespace halvec
