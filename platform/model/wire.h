#pragma once

#include "platform/model/named.h"

#include <QByteArray>

namespace halvec {

// The 72-byte record of the older wire-database file: a length byte and 50 bytes of 8-bit
// characters, 5 bytes of padding, then resistance (ohm/km) and section (mm²) as
// little-endian IEEE 754 doubles.
struct tipo_Wire_LegacyZR640
{
    static constexpr int kSize = 72;
    static constexpr int kMaxDescription = 50;

    // Up to 50 bytes; its length is the record's length byte.
    QByteArray Descrizione;
    double Resistance = 0.0;
    double Section = 0.0;

    QByteArray ToBytes() const;
    // A shorter buffer is zero-filled to 72 bytes, as the legacy file is read. A longer one
    // or a length byte above 50 raises EProgramError.
    static tipo_Wire_LegacyZR640 FromBytes(const QByteArray &bytes);
};

// A cable type of the wire database; the name is its description.
class TWire : public TNamed
{
public:
    using TNamed::TNamed;

    double Resistance_Ohm_per_Km() const { return FResistance_Ohm_per_Km; }
    void SetResistance_Ohm_per_Km(double value) { FResistance_Ohm_per_Km = value; }
    double Section_mm() const { return FSection_mm; }
    void SetSection_mm(double value) { FSection_mm = value; }

    // The first 50 characters of the name, each as the low 8 bits of its code.
    tipo_Wire_LegacyZR640 ToLegacyRecord() const;
    // Raises EProgramError, with the wire left as it was, for a resistance or section that is
    // not a finite number.
    void FromLegacyRecord(const tipo_Wire_LegacyZR640 &val);

    const char *ClassName() const override { return "TWire"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

protected:
    double FResistance_Ohm_per_Km = 0.0;
    double FSection_mm = 0.0;
};

} // namespace halvec
