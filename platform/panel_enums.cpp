/*
 * Turns enumeration values into display text through fixed tables indexed by numeric value, and
 * maps panel models to their variants and back. Each ToText function keeps its own static array
 * and hands it to TextAt, which does the bounds and empty-entry checks. Position n of a table must
 * therefore stay the text of the member with value n.
 */
#include "platform/panel_enums.h"

#include <array>

namespace halvec {

namespace {

QString EnumNotSet(int value)
{
    // For value 12 this gives "ENUM not set(12)".
    return QStringLiteral("ENUM not set(") + QString::number(value) + QLatin1Char(')');
}

// An empty entry means the value has no text of its own.
template <std::size_t N>
QString TextAt(const std::array<const char *, N> &texts, int value)
{
    // Negative values, values past the table and nullptr entries all fall to the same fallback. N
    // comes from the array type, so no table is read past its end.
    if (value < 0 || static_cast<std::size_t>(value) >= N || texts[value] == nullptr)
        return EnumNotSet(value);
    // Every table holds only ASCII text, so Latin-1 decoding gives the same characters.
    return QString::fromLatin1(texts[value]);
}

} // namespace

QString PanelOutputTypeToText(int value)
{
    // Position 1 is potNAC but reads "SC", and position 4, potDRY_RELAY, reads "RELAY".
    static constexpr std::array<const char *, 5> texts{"NONE", "SC", "SOC", "OC", "RELAY"};
    return TextAt(texts, value);
}

QString PanelTypeToText(int value)
{
    static constexpr std::array<const char *, 6> texts{"NONE", "RESERVED", "ZR640", "ZR652", "ZR674", "ZR687"};
    return TextAt(texts, value);
}

QString PanelTypeToLongText(int value)
{
    static constexpr std::array<const char *, 6> texts{
        "NONE", "RESERVED", "ZIRVANDER 640", "ZIRVANDER 652", "ZIRVANDER 674", "ZIRVANDER 687"};
    return TextAt(texts, value);
}

QString PanelVariantToText(int value)
{
    // Entries 6 and 7 (pvZR674L, pvZR674H) both read "ZR674", and entries 9 and 10 both read
    // "ZR687", so the text alone does not tell those variants apart. The UL variants read "-HKR".
    static constexpr std::array<const char *, 12> texts{
        "NONE",  "ZR652-L", "ZR652-H/HK", "ZR652-HKR", "ZR643", "ZR648",
        "ZR674", "ZR674",   "ZR674-HKR",  "ZR687",     "ZR687", "ZR687-HKR"};
    return TextAt(texts, value);
}

QString McuIdToText(int value)
{
    // The GSM board (8) has never had a text of its own.
    static constexpr std::array<const char *, 10> texts{
        "NONE", "MAIN_CTRL", "LOOP_CTRL", "USER_IF", "AUX_CTRL", "REPEATER", "MFI", "PSTN", nullptr, "IP"};
    // Value 8 therefore gives "ENUM not set(8)", while 9 gives "IP".
    return TextAt(texts, value);
}

QString LoopDeviceBaseTypeToText(int value)
{
    static constexpr std::array<const char *, 6> texts{"NONE", "NORMAL", "ISOLATOR", "RELAY", "SOUNDER", "ADDRESSABLE"};
    return TextAt(texts, value);
}

QString PanelPsuTypeToText(int value)
{
    // The names printed on the products, not the member names.
    static constexpr std::array<const char *, 4> texts{"NONE", "KQX50T24", "KQX75T24", "QMV140T24"};
    return TextAt(texts, value);
}

QString InputConnectionTypeToText(int value)
{
    static constexpr std::array<const char *, 8> texts{
        "NONE", "B NO", "C NO", "C NC", "KEY SAFE", "CONVENTIONAL", "GAS SOURCE", "GAS SINK"};
    return TextAt(texts, value);
}

QString InputFunctionModeToText(int value)
{
    static constexpr std::array<const char *, 4> texts{"NONE", "NORMAL", "DOOR ACTIVATION", "DOOR MONITORING"};
    return TextAt(texts, value);
}

QString CantaraToneToText(int value)
{
    // Eighteen entries, one for each ECantaraTone_Type value from 0 to 17.
    static constexpr std::array<const char *, 18> texts{"NONE",
                                                        "Dutch Slow Whoop",
                                                        "7Hz Fast Sweep",
                                                        "BS 1Hz Sweep",
                                                        "2 Tone",
                                                        "Temporal 4",
                                                        "Temporal 3",
                                                        "March Time Beep",
                                                        "Continuous 970",
                                                        "Continuous 850",
                                                        "DIN 1HZ Sweep",
                                                        "Banshee LF Fuzzer",
                                                        "3Hz Banshee Fast Sweep",
                                                        "9Hz Banshee Fast Sweep",
                                                        "Alternating",
                                                        "Yodalarm",
                                                        "Conventional Bell",
                                                        "Australian/Temporal 3"};
    return TextAt(texts, value);
}

SPanelVariant_Type TypeToValueMapA(Epanel_Type type)
{
    using V = Epanel_Variant;
    // Every member has a case. The return after the switch serves values cast from bytes that
    // match no member, such as 6.
    switch (type) {
    case Epanel_Type::ptNONE:
    case Epanel_Type::ptRESERVED:
        return {};
    case Epanel_Type::ptZR640:
        return {V::pvZR643, V::pvZR648};
    case Epanel_Type::ptZR652:
        return {V::pvZR652L, V::pvZR652H, V::pvZR652UL};
    case Epanel_Type::ptZR674:
        return {V::pvZR674L, V::pvZR674H, V::pvZR674UL};
    case Epanel_Type::ptZR687:
        return {V::pvZR687L, V::pvZR687H, V::pvZR687UL};
    }
    return {};
}

Epanel_Type TypeToValueMapB(Epanel_Variant variant)
{
    using V = Epanel_Variant;
    // This is the inverse of TypeToValueMapA for every listed variant: TypeToValueMapB(pvZR674UL)
    // is ptZR674, and that model's set contains pvZR674UL.
    switch (variant) {
    case V::pvNONE:
        return Epanel_Type::ptNONE;
    case V::pvZR652L:
    case V::pvZR652H:
    case V::pvZR652UL:
        return Epanel_Type::ptZR652;
    case V::pvZR643:
    case V::pvZR648:
        return Epanel_Type::ptZR640;
    case V::pvZR674L:
    case V::pvZR674H:
    case V::pvZR674UL:
        return Epanel_Type::ptZR674;
    case V::pvZR687L:
    case V::pvZR687H:
    case V::pvZR687UL:
        return Epanel_Type::ptZR687;
    }
    return Epanel_Type::ptNONE;
}

} // namespace halvec
