#pragma once

// The root of the configuration model: a named object, a named object with an owner and an
// owned object that knows its index in the owner's collection. Every model class writes its
// class name in "dt" for whoever reads the file; nothing reads it back.

#include "platform/xml_utils.h"

#include <QString>

#include <pugixml.hpp>

namespace halvec {

class TNamed : public IXmlTaggable
{
public:
    explicit TNamed(const QString &name = QString());
    ~TNamed() override = default;
    TNamed(const TNamed &) = delete;
    TNamed &operator=(const TNamed &) = delete;

    const QString &name() const { return Fname; }
    void setName(const QString &value) { Fname = value; }

    // The name of the most derived class, written in "dt".
    virtual const char *ClassName() const { return "TNamed"; }

    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

protected:
    QString Fname;
};

class TNamedOwned : public TNamed
{
public:
    explicit TNamedOwned(const QString &name = QString(), TNamed *owner = nullptr);

    // The owner is a plain reference: it outlives the object and is never freed by it.
    TNamed *Parent() const { return Fparent; }
    // An owner once set can be replaced but not cleared: null is ignored.
    void SetParent(TNamed *owner);

    const char *ClassName() const override { return "TNamedOwned"; }

protected:
    TNamed *Fparent = nullptr;
};

class TNamedIndexed : public TNamedOwned
{
public:
    TNamedIndexed(const QString &name = QString(), TNamed *owner = nullptr, int32_t idxOnParent = 0);

    int32_t Idx() const { return FidxOnParent; }
    void SetIdx(int32_t value) { FidxOnParent = value; }

    const char *ClassName() const override { return "TNamedIndexed"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

protected:
    int32_t FidxOnParent = 0;
};

} // namespace halvec
