/*
 * Converts cable types between the 72-byte record of the older wire-database file, the TWire model
 * object and XML. FromBytes and ToBytes move bytes to and from tipo_Wire_LegacyZR640 at fixed
 * offsets. ToLegacyRecord and FromLegacyRecord map that record's 8-bit description and doubles to
 * and from a TWire, and refuse non-finite numbers on the way in. The XML pair stores the same two
 * numbers as attributes beside what TNamed writes.
 */
#include "platform/model/wire.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace halvec {

namespace {

constexpr int kDescriptionOffset = 0;
// Bytes 1..50 hold the description and 51..55 stay zero, so the resistance starts at 56 and the
// section at 64, which ends the record at byte 72.
constexpr int kResistanceOffset = 56;
constexpr int kSectionOffset = 64;

// The legacy file stores its doubles little-endian, unlike the program's own formats.
void putLE64(QByteArray &out, int offset, double value)
{
    // Byte i takes bits 8i..8i+7, least significant first: 1.0, whose bits are 0x3FF0000000000000,
    // is written as 00 00 00 00 00 00 F0 3F.
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        out[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

double getLE64(const QByteArray &in, int offset)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(static_cast<uint8_t>(in.at(offset + i))) << (8 * i);
    return std::bit_cast<double>(bits);
}

} // namespace

QByteArray tipo_Wire_LegacyZR640::ToBytes() const
{
    QByteArray out(kSize, '\0');
    // Cutting the text first keeps the length byte within 0..50; bytes after the text stay zero
    // from the constructor.
    const QByteArray text = Descrizione.left(kMaxDescription);
    out[kDescriptionOffset] = static_cast<char>(text.size());
    for (int i = 0; i < text.size(); ++i)
        out[kDescriptionOffset + 1 + i] = text.at(i);
    putLE64(out, kResistanceOffset, Resistance);
    putLE64(out, kSectionOffset, Section);
    return out;
}

tipo_Wire_LegacyZR640 tipo_Wire_LegacyZR640::FromBytes(const QByteArray &bytes)
{
    if (bytes.size() > kSize)
        throw EProgramError(QStringLiteral("Invalid wire record: %1 bytes instead of %2").arg(bytes.size()).arg(kSize));
    QByteArray in = bytes;
    // Padding to kSize keeps every fixed offset inside the buffer. A 60-byte buffer gets 12 zero
    // bytes, so its section reads as 0.0 and the upper four bytes of its resistance are zero.
    in.append(kSize - in.size(), '\0');
    const int length = static_cast<uint8_t>(in.at(kDescriptionOffset));
    if (length > kMaxDescription)
        throw EProgramError(QStringLiteral("Invalid wire record: description length %1 above %2")
                                .arg(length)
                                .arg(kMaxDescription));
    tipo_Wire_LegacyZR640 r;
    r.Descrizione = in.mid(kDescriptionOffset + 1, length);
    r.Resistance = getLE64(in, kResistanceOffset);
    r.Section = getLE64(in, kSectionOffset);
    return r;
}

tipo_Wire_LegacyZR640 TWire::ToLegacyRecord() const
{
    tipo_Wire_LegacyZR640 r;
    const QString text = Fname.left(tipo_Wire_LegacyZR640::kMaxDescription);
    // Each character keeps only the low 8 bits of its code: U+00E9 gives byte 0xE9 and U+03A9
    // gives 0xA9.
    for (QChar c : text)
        r.Descrizione.append(static_cast<char>(c.unicode() & 0xFF));
    r.Resistance = FResistance_Ohm_per_Km;
    r.Section = FSection_mm;
    return r;
}

void TWire::FromLegacyRecord(const tipo_Wire_LegacyZR640 &val)
{
    QString text;
    // Each byte becomes the character with the same code, 0 to 255, which reverses ToLegacyRecord
    // for names that stay within that range.
    for (char c : val.Descrizione.left(tipo_Wire_LegacyZR640::kMaxDescription))
        text.append(QChar(static_cast<char16_t>(static_cast<uint8_t>(c))));
    // A value that is not a number would be saved as such and make the wire database
    // unreadable at the next start.
    const auto refuseUnless = [&text](double value, const char *what) {
        if (!std::isfinite(value))
            throw EProgramError(QStringLiteral("Invalid wire record \"%1\": the %2 is not a finite number")
                                    .arg(text, QLatin1String(what)));
    };
    // Both values are checked before any member is assigned, so a throw leaves the wire unchanged.
    refuseUnless(val.Resistance, "resistance");
    refuseUnless(val.Section, "section");
    Fname = text;
    FResistance_Ohm_per_Km = val.Resistance;
    FSection_mm = val.Section;
}

void TWire::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamed::FromXmlNode(source);
    XmlReadDoubleAttr(source, "res", FResistance_Ohm_per_Km);
    XmlReadDoubleAttr(source, "sec", FSection_mm);
}

void TWire::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamed::ToXmlNode(dest);
    XmlWriteDoubleAttr(dest, "res", FResistance_Ohm_per_Km);
    XmlWriteDoubleAttr(dest, "sec", FSection_mm);
}

} // namespace halvec
