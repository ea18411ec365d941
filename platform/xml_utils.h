#pragma once

// The persistence interface of the model and the typed attribute readers and writers that
// every class uses for its XML form. Readers tolerate a missing attribute (the target keeps
// its value) but refuse a present attribute they cannot convert, with an error that names it.

#include "platform/program_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <cstdint>
#include <vector>

namespace halvec {

class IXmlTaggable
{
public:
    virtual ~IXmlTaggable() = default;
    // Reads attributes and children of the element it is handed; a null element does nothing.
    virtual void FromXmlNode(pugi::xml_node source) = 0;
    // Adds attributes and children to the element the caller made; a null element does nothing.
    virtual void ToXmlNode(pugi::xml_node dest) const = 0;
};

class IDataSubject;

class IDataObserver
{
public:
    virtual ~IDataObserver() = default;
    virtual void Update(IDataSubject *sender) = 0;
};

// A plain observer list; the subject never owns its observers.
class IDataSubject
{
public:
    virtual ~IDataSubject() = default;
    void Attach(IDataObserver *observer);
    void Detach(IDataObserver *observer);
    void Notify();

private:
    std::vector<IDataObserver *> FObservers;
};

// Raised when a present attribute cannot be converted or a date cannot be composed.
class EXmlConversionError : public EProgramError
{
public:
    using EProgramError::EProgramError;
};

// A present value refused while the rest of the document still loads: the target keeps its
// value, and a note that names the attribute (never the value, which may be a secret) waits
// for the code that loads the file to show it. Notes are kept per thread, since a file is
// read on one thread from start to end.
void XmlNoteRefusedAttr(pugi::xml_node node, const char *name, const QString &why);
// The notes this thread collected since the last call, oldest first; the list is emptied.
QStringList XmlTakeRefusedAttrNotes();

bool XmlGetAttribute(pugi::xml_node node, const char *name, QString &value);
bool XmlReadByteAttr(pugi::xml_node node, const char *name, uint8_t &value);
bool XmlReadWordAttr(pugi::xml_node node, const char *name, uint16_t &value);
bool XmlReadIntAttr(pugi::xml_node node, const char *name, int32_t &value);
bool XmlReadInt64Attr(pugi::xml_node node, const char *name, int64_t &value);
bool XmlReadStringAttr(pugi::xml_node node, const char *name, QString &value);
bool XmlReadAnsiStringAttr(pugi::xml_node node, const char *name, QByteArray &value);
bool XmlReadBoolAttr(pugi::xml_node node, const char *name, bool &value);
bool XmlReadDoubleAttr(pugi::xml_node node, const char *name, double &value);
// A current kept in milliamperes, stored as integer microamperes.
bool XmlReadCurrentAttr(pugi::xml_node node, const char *name, double &milliAmperes);

// An enumerated attribute whose members are 0 to last: a number outside them is refused with
// a note naming the attribute (false, value unchanged), as is a number too large for any
// member; text that is no number at all raises EXmlConversionError as the other readers do.
bool XmlReadEnumNumberAttr(pugi::xml_node node, const char *name, int64_t last, int64_t &value);
template <typename E>
bool XmlReadEnumAttr(pugi::xml_node node, const char *name, E &value, E last)
{
    int64_t raw = 0;
    if (!XmlReadEnumNumberAttr(node, name, static_cast<int64_t>(last), raw))
        return false;
    value = static_cast<E>(raw);
    return true;
}

void XmlWriteAttr(pugi::xml_node node, const char *name, const QString &value);
void XmlWriteAttr(pugi::xml_node node, const char *name, const char *value);
void XmlWriteAttr(pugi::xml_node node, const char *name, int64_t value);
void XmlWriteAttr(pugi::xml_node node, const char *name, int32_t value);
void XmlWriteAttr(pugi::xml_node node, const char *name, uint32_t value);
void XmlWriteBoolAttr(pugi::xml_node node, const char *name, bool value);
// Reals are always written with a "." so a file reads back on any computer.
void XmlWriteDoubleAttr(pugi::xml_node node, const char *name, double value);
void XmlWriteAnsiStringAttr(pugi::xml_node node, const char *name, const QByteArray &value);
void XmlWriteCurrentAttr(pugi::xml_node node, const char *name, double milliAmperes);

// Byte strings are kept as Base64 text in a CDATA section of the element.
void XmlWriteBase64CData(pugi::xml_node node, const QByteArray &bytes);
QByteArray XmlReadBase64CData(pugi::xml_node node);

pugi::xml_node XmlWriteDateTime(const char *name, pugi::xml_node parent, const QDateTime &value);
QDateTime XmlReadDateTime(pugi::xml_node element);

// Whole documents: parse from and serialise to UTF-8 text.
bool XmlParse(pugi::xml_document &doc, const QByteArray &text, QString &error);
QByteArray XmlToText(const pugi::xml_document &doc);

// The system 8-bit code page of the original program (Windows-1252).
QByteArray ToAnsi(const QString &text);
QString FromAnsi(const QByteArray &bytes);

} // namespace halvec
