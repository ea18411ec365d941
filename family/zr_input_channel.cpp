/*
 * Implements the family's input channels. The base class stores each period's algorithm and
 * sensitivity only when the value is in an allowed set, and reads and writes the whole state as
 * XML. The heat, smoke and CO kinds override the setters so that an accepted value also rewrites
 * that period's six-entry threshold table from the lookup functions at the top of the file. A
 * refused value leaves both the choice and the table unchanged. Constructors apply their defaults
 * through the same virtual setters, so a default takes effect only if the allowed sets contain it
 * at that moment.
 */
#include "family/zr_input_channel.h"

#include "family/owner_chain.h"

#include "platform/program_error.h"
#include "platform/model/xml_children.h"

#include <optional>

namespace zrc {

using halvec::EInputAlgorithm_Type;
using halvec::EInputChannel_Type;
using halvec::EInputConnection_Type;
using halvec::EInputSensitivity_Type;

namespace {

using TThresholds = TZRInputChannel::TThresholds;

// Channel, device, logic loop, panel.
constexpr int kStepsToPanel = 3;

// The heat table of each algorithm; other algorithms leave the table as it is.
std::optional<TThresholds> HeatThresholds(EInputAlgorithm_Type a)
{
    // A listed algorithm replaces all six entries, trailing zeros included. atDISABLED clears the
    // whole table.
    switch (a) {
    case EInputAlgorithm_Type::atA1R:
        return TThresholds{120, 27, 157, 138, 12, 0};
    case EInputAlgorithm_Type::atA2S:
        return TThresholds{120, 157, 0, 0, 0, 0};
    case EInputAlgorithm_Type::atCR:
        return TThresholds{140, 213, 192, 22, 0, 0};
    case EInputAlgorithm_Type::atDISABLED:
        return TThresholds{0, 0, 0, 0, 0, 0};
    default:
        return std::nullopt;
    }
}

// The two values a smoke sensitivity writes into entries 0 and 1 of its table.
struct SPair
{
    uint8_t first;
    uint8_t second;
};

// Entries 0 and 1 of a smoke table; none where they stay as they are.
std::optional<SPair> SmokeAlarmEntries(EInputSensitivity_Type s, EInputAlgorithm_Type a)
{
    // For low, normal and high the pair depends on the sensitivity alone. For example, isNORMAL
    // gives 112 and 145 whatever the algorithm.
    switch (s) {
    case EInputSensitivity_Type::isLOW:
        return SPair{145, 180};
    case EInputSensitivity_Type::isNORMAL:
        return SPair{112, 145};
    case EInputSensitivity_Type::isHIGH:
        return SPair{80, 112};
    case EInputSensitivity_Type::isKALDOVEN:
        // Only isKALDOVEN looks at the algorithm. atUNIVERSAL gives {109,144} and atHIGH_IMMUNITY
        // gives {35,180}. Any other algorithm yields no pair, so entries 0 and 1 keep their
        // values.
        if (a == EInputAlgorithm_Type::atUNIVERSAL)
            return SPair{109, 144};
        if (a == EInputAlgorithm_Type::atHIGH_IMMUNITY)
            return SPair{35, 180};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The whole CO table; none for a sensitivity that leaves it as it is.
std::optional<TThresholds> CoThresholds(EInputSensitivity_Type s, EInputAlgorithm_Type a)
{
    // Only isNORMAL and isHIGH differ by algorithm. With atENHANCED, entries 2 to 5 become 27,
    // 157, 138, 12; otherwise they become 0. For example, isHIGH with atENHANCED gives
    // {45,65,27,157,138,12}.
    const bool enhanced = a == EInputAlgorithm_Type::atENHANCED;
    switch (s) {
    case EInputSensitivity_Type::isLOW:
        return TThresholds{140, 200, 0, 0, 0, 0};
    case EInputSensitivity_Type::isNORMAL:
        return enhanced ? TThresholds{65, 93, 27, 157, 138, 12} : TThresholds{65, 93, 0, 0, 0, 0};
    case EInputSensitivity_Type::isHIGH:
        return enhanced ? TThresholds{45, 65, 27, 157, 138, 12} : TThresholds{45, 65, 0, 0, 0, 0};
    case EInputSensitivity_Type::isKALDOVEN:
        return TThresholds{65, 85, 0, 0, 0, 0};
    default:
        return std::nullopt;
    }
}

// Writes an allowed set as a list element holding a "num" count and one child per member. An empty
// set writes no list at all, which ReadSet treats the same as a missing list.
template <typename Set>
void WriteSet(pugi::xml_node dest, const char *listName, const char *itemName, const Set &set)
{
    if (set.IsEmpty())
        return;
    pugi::xml_node list = dest.append_child(listName);
    halvec::XmlWriteAttr(list, "num", static_cast<int32_t>(set.Count()));
    // Every ordinal below kSize is scanned, so the children come out in ascending order and their
    // number equals Count().
    for (std::size_t v = 0; v < Set::kSize; ++v)
        if (set.Bits().test(v))
            halvec::XmlWriteAttr(list.append_child(itemName), "value", static_cast<int32_t>(v));
}

// Adds the members listed; the members the device model gave stay.
template <typename E, std::size_t N>
void ReadSet(pugi::xml_node source, const char *listName, halvec::TEnumSet<E, N> &set)
{
    // A missing list, or a list without "num", adds nothing.
    const pugi::xml_node list = source.child(listName);
    int32_t num = 0;
    if (!list || !halvec::XmlReadIntAttr(list, "num", num))
        return;
    const std::vector<pugi::xml_node> children = halvec::XmlChildElements(list);
    // Exactly num children are read, by position. Children beyond num are ignored, and fewer
    // children than num throws. A child whose value is missing, negative or not below N is skipped
    // without error. Example: num=3 with two children includes the first two members, then throws
    // at i=2.
    for (int32_t i = 0; i < num; ++i) {
        if (i >= static_cast<int32_t>(children.size()))
            throw halvec::EProgramError(QStringLiteral("List index out of bounds (%1)").arg(i));
        int32_t value = -1;
        if (halvec::XmlReadIntAttr(children[static_cast<std::size_t>(i)], "value", value) && value >= 0 &&
            value < static_cast<int32_t>(N))
            set.Include(static_cast<E>(value));
    }
}

} // namespace

// The base class receives nZones and programmable. The channel kind is kept as a raw byte that
// InputType() casts back.
TZRInputChannel::TZRInputChannel(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, int nZones,
                                 EInputChannel_Type inputType, bool programmable)
    : halvec::TInputChannel(name, owner, idxOnParent, nZones, programmable),
      FRtStatus(std::make_unique<halvec::TRealTimeAnalogChannel>())
{
    FInputType = static_cast<uint8_t>(inputType);
    // The live-value object exists from construction with history logging on. RtStatus()
    // dereferences it without a null check.
    FRtStatus->SetHistoryLogActive(true);
}

TZRInputChannel::~TZRInputChannel() = default;

// Returns false without touching FAlgorithm when the value is outside FAvailableAlgorithms. The
// kind overrides use this result to decide whether to rewrite their table.
bool TZRInputChannel::StoreAlgorithm(EDayNight period, EInputAlgorithm_Type value)
{
    if (!FAvailableAlgorithms.Contains(value))
        return false;
    FAlgorithm[Index(period)] = value;
    return true;
}

// Same test and store as StoreAlgorithm, against FAvailableSensitivities.
bool TZRInputChannel::StoreSensitivity(EDayNight period, EInputSensitivity_Type value)
{
    if (!FAvailableSensitivities.Contains(value))
        return false;
    FSensitivity[Index(period)] = value;
    return true;
}

// Unlike the other setters, this one reports nothing: a connection outside FAvailableConnections
// is simply dropped.
void TZRInputChannel::SetConnection(EInputConnection_Type value)
{
    if (FAvailableConnections.Contains(value))
        FConnection = static_cast<uint8_t>(value);
}

// On the base and digital channels, an accepted algorithm changes no threshold entry.
void TZRInputChannel::SetIcAlgorithm(EDayNight period, EInputAlgorithm_Type value)
{
    StoreAlgorithm(period, value);
}

void TZRInputChannel::SetSensitivity(EDayNight period, EInputSensitivity_Type value)
{
    StoreSensitivity(period, value);
}

// Both calls go through the virtual sensitivity setter. On smoke and CO channels they therefore
// also rewrite the tables, using whatever algorithm is stored at that moment.
void TZRInputChannel::SetAtDefault()
{
    SetSensitivityDay(EInputSensitivity_Type::isNORMAL);
    SetSensitivityNight(EInputSensitivity_Type::isNORMAL);
}

// Stores the wiring values as given, without range checks, and replaces the allowed connections.
// The current FConnection is kept even if the new set no longer contains it.
void TZRInputChannel::DefineInputChannel(int32_t inputResValue_Ohm, int32_t switchResValue_Ohm,
                                         int32_t eolResValue_Ohm, int32_t extPsuVoltage_V,
                                         const halvec::SInputConnectionSet_Type &possibleConnections)
{
    FInputResistor = inputResValue_Ohm;
    FSwitchResistor = switchResValue_Ohm;
    FEolR = eolResValue_Ohm;
    FExtPsuVoltage = extPsuVoltage_V;
    FAvailableConnections = possibleConnections;
}

// idx is checked before the cast to size_t, so a negative index reads 0 instead of wrapping to a
// huge position.
uint8_t TZRInputChannel::GetThresholdElement(EDayNight period, int idx) const
{
    if (idx < 0 || idx >= kThresholdCount)
        return 0;
    return FThresholds[Index(period)][static_cast<std::size_t>(idx)];
}

void TZRInputChannel::SetThresholdElement(EDayNight period, int idx, uint8_t val)
{
    if (idx < 0 || idx >= kThresholdCount)
        return;
    FThresholds[Index(period)][static_cast<std::size_t>(idx)] = val;
}

halvec::THalvecPanel *TZRInputChannel::GetPanel() const
{
    return PanelAbove(this, kStepsToPanel);
}

// The base class is read first and the allowed sets last. Algorithm and sensitivity go straight
// into the arrays, bypassing both the allowed-set test and the table recomputation, so a loaded
// table is kept exactly as stored.
void TZRInputChannel::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    halvec::TInputChannel::FromXmlNode(source);
    for (EDayNight p : {EDayNight::Day, EDayNight::Night}) {
        const bool day = p == EDayNight::Day;
        halvec::XmlReadEnumAttr(source, day ? "dAlgo" : "nAlgo", FAlgorithm[Index(p)],
                                EInputAlgorithm_Type::atHIGH_IMMUNITY);
        halvec::XmlReadEnumAttr(source, day ? "dSens" : "nSens", FSensitivity[Index(p)],
                                EInputSensitivity_Type::isKALDOVEN);
    }
    halvec::XmlReadByteAttr(source, "conn", FConnection);
    halvec::XmlReadIntAttr(source, "rEol", FEolR);
    halvec::XmlReadIntAttr(source, "rSwtc", FSwitchResistor);
    halvec::XmlReadIntAttr(source, "rInp", FInputResistor);
    halvec::XmlReadIntAttr(source, "vExt", FExtPsuVoltage);
    halvec::XmlReadBoolAttr(source, "dc", FDriftCompensation);

    // Processing is read only when this kind created it, as digital channels do. A "processing"
    // element on any other kind is ignored.
    if (const pugi::xml_node n = source.child("processing"); n && FProcessing)
        FProcessing->FromXmlNode(n);

    // Without a "thrshlds" element both tables keep their values. Rows are taken by position; the
    // "idx" attribute written by ToXmlNode is not consulted.
    if (const pugi::xml_node table = source.child("thrshlds")) {
        const std::vector<pugi::xml_node> rows = halvec::XmlChildElements(table);
        if (rows.size() != static_cast<std::size_t>(kThresholdCount))
            throw halvec::EProgramError(QStringLiteral("Thresholds Table has different number of items"));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            halvec::XmlReadByteAttr(rows[i], "day", FThresholds[Index(EDayNight::Day)][i]);
            halvec::XmlReadByteAttr(rows[i], "night", FThresholds[Index(EDayNight::Night)][i]);
        }
    }

    // These are read after the stored values and can only add members. A file therefore cannot
    // remove a choice the device model already allowed.
    ReadSet(source, "availAlgos", FAvailableAlgorithms);
    ReadSet(source, "availSens", FAvailableSensitivities);
    ReadSet(source, "availConns", FAvailableConnections);
}

void TZRInputChannel::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    halvec::TInputChannel::ToXmlNode(dest);
    // The per-period values are written as integers under the same names FromXmlNode reads back
    // into the arrays.
    halvec::XmlWriteAttr(dest, "dAlgo", static_cast<int32_t>(IcAlgorithmDay()));
    halvec::XmlWriteAttr(dest, "nAlgo", static_cast<int32_t>(IcAlgorithmNight()));
    halvec::XmlWriteAttr(dest, "dSens", static_cast<int32_t>(SensitivityDay()));
    halvec::XmlWriteAttr(dest, "nSens", static_cast<int32_t>(SensitivityNight()));
    halvec::XmlWriteAttr(dest, "conn", static_cast<int32_t>(FConnection));
    halvec::XmlWriteAttr(dest, "rEol", FEolR);
    halvec::XmlWriteAttr(dest, "rSwtc", FSwitchResistor);
    halvec::XmlWriteAttr(dest, "rInp", FInputResistor);
    halvec::XmlWriteAttr(dest, "vExt", FExtPsuVoltage);
    halvec::XmlWriteBoolAttr(dest, "dc", FDriftCompensation);

    if (FProcessing)
        FProcessing->ToXmlNode(dest.append_child("processing"));

    // Six rows with idx 0 to 5 are always written, which satisfies FromXmlNode's count check.
    pugi::xml_node table = dest.append_child("thrshlds");
    for (int i = 0; i < kThresholdCount; ++i) {
        pugi::xml_node row = table.append_child("thr");
        halvec::XmlWriteAttr(row, "idx", static_cast<int32_t>(i));
        halvec::XmlWriteAttr(row, "day", static_cast<int32_t>(GetThresholdDayElement(i)));
        halvec::XmlWriteAttr(row, "night", static_cast<int32_t>(GetThresholdNightElement(i)));
    }

    WriteSet(dest, "availAlgos", "algo", FAvailableAlgorithms);
    WriteSet(dest, "availSens", "sens", FAvailableSensitivities);
    WriteSet(dest, "availConns", "conn", FAvailableConnections);
}

TZRDigitalInputChannel::TZRDigitalInputChannel(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                                               int nZones, bool programmable)
    : TZRInputChannel(name, owner, idxOnParent, nZones, EInputChannel_Type::ictDIGITAL, programmable)
{
    // Processing must exist before SetAtDefault, because the override writes through FProcessing
    // without a null check.
    FProcessing = std::make_unique<halvec::TProcessing>();
    // The class-qualified call picks this class's defaults. During construction, a further
    // override would not run in any case.
    TZRDigitalInputChannel::SetAtDefault();
}

void TZRDigitalInputChannel::SetAtDefault()
{
    TZRInputChannel::SetAtDefault();
    // Runs after the base has set both sensitivities to isNORMAL.
    FProcessing->UseZoneSettings = true;
}

// Heat, smoke and CO channels pass zero zones and programmable true to the base.
TZRHeatInputChannel::TZRHeatInputChannel(const QString &name, halvec::TNamed *owner, int32_t idxOnParent)
    : TZRInputChannel(name, owner, idxOnParent, 0, EInputChannel_Type::ictHEAT, true)
{
    TZRHeatInputChannel::SetAtDefault();
}

// The table is rewritten only after an accepted algorithm. Example: atCR for Night sets the night
// table to {140,213,192,22,0,0} and leaves the day table alone.
void TZRHeatInputChannel::SetIcAlgorithm(EDayNight period, EInputAlgorithm_Type value)
{
    if (!StoreAlgorithm(period, value))
        return;
    if (const std::optional<TThresholds> t = HeatThresholds(value))
        FThresholds[Index(period)] = *t;
}

void TZRHeatInputChannel::SetAtDefault()
{
    TZRInputChannel::SetAtDefault();
    // If atA2S is allowed, each table ends as {120,157,0,0,0,0}.
    SetIcAlgorithmDay(EInputAlgorithm_Type::atA2S);
    SetIcAlgorithmNight(EInputAlgorithm_Type::atA2S);
}

TZRSmokeInputChannel::TZRSmokeInputChannel(const QString &name, halvec::TNamed *owner, int32_t idxOnParent)
    : TZRInputChannel(name, owner, idxOnParent, 0, EInputChannel_Type::ictSMOKE, true)
{
    TZRSmokeInputChannel::SetAtDefault();
}

void TZRSmokeInputChannel::SetSensitivity(EDayNight period, EInputSensitivity_Type value)
{
    if (!StoreSensitivity(period, value))
        return;
    TThresholds &t = FThresholds[Index(period)];
    // The pair is chosen with the algorithm already stored for the period. Setting the algorithm
    // afterwards goes through the base setter and changes no table entry.
    if (const std::optional<SPair> e = SmokeAlarmEntries(value, IcAlgorithm(period))) {
        t[0] = e->first;
        t[1] = e->second;
    }
    // Entries 2 to 5 are zeroed for every accepted sensitivity, even when no pair matched.
    // Example: isKALDOVEN with atDEFAULT keeps entries 0 and 1 and zeroes the rest.
    for (std::size_t i = 2; i < t.size(); ++i)
        t[i] = 0;
}

void TZRSmokeInputChannel::SetAtDefault()
{
    TZRInputChannel::SetAtDefault();
    // The base algorithm setter is used here, so this step stores the algorithm without touching
    // either table.
    SetIcAlgorithmDay(EInputAlgorithm_Type::atDEFAULT);
    SetIcAlgorithmNight(EInputAlgorithm_Type::atDEFAULT);
}

TZRCoInputChannel::TZRCoInputChannel(const QString &name, halvec::TNamed *owner, int32_t idxOnParent)
    : TZRInputChannel(name, owner, idxOnParent, 0, EInputChannel_Type::ictCARBON_MONOXIDE, true)
{
    TZRCoInputChannel::SetAtDefault();
}

// The table is recomputed from both values stored for the period, so it ends the same whichever of
// the two setters ran last. A sensitivity with no table keeps the current one.
void TZRCoInputChannel::RecomputeThresholds(EDayNight period)
{
    if (const std::optional<TThresholds> t = CoThresholds(Sensitivity(period), IcAlgorithm(period)))
        FThresholds[Index(period)] = *t;
}

void TZRCoInputChannel::SetIcAlgorithm(EDayNight period, EInputAlgorithm_Type value)
{
    // The enhanced algorithm has no table at low sensitivity, so the pair is refused.
    if (value == EInputAlgorithm_Type::atENHANCED && Sensitivity(period) == EInputSensitivity_Type::isLOW)
        return;
    // Example: with isNORMAL stored, an accepted atENHANCED gives {65,93,27,157,138,12}.
    if (StoreAlgorithm(period, value))
        RecomputeThresholds(period);
}

void TZRCoInputChannel::SetSensitivity(EDayNight period, EInputSensitivity_Type value)
{
    if (StoreSensitivity(period, value))
        RecomputeThresholds(period);
}

void TZRCoInputChannel::SetAtDefault()
{
    TZRInputChannel::SetAtDefault();
    // Each period ends on atDEFAULT with its table recomputed for the stored sensitivity, provided
    // the allowed sets accept these values.
    SetIcAlgorithmDay(EInputAlgorithm_Type::atDEFAULT);
    SetIcAlgorithmNight(EInputAlgorithm_Type::atDEFAULT);
}

} // namespace zrc
