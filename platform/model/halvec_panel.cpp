/*
 * Implements the panel model: fixed-size slot vectors of owned loops, outputs, zones, batteries,
 * users, events, communicators and alarm delays, sized by the constructor's counts, with getters
 * that return null for an out-of-range or empty slot and setters that ignore such input. Physical
 * loops are numbered from 1 across the logic loops in slot order, and several lookups convert
 * between that absolute number and a (logic loop, relative run) pair. The panel ID is held as raw
 * bytes whose top bits carry the brand, while the readable code has them cleared. ToXmlNode writes
 * the whole panel; FromXmlNode reads scalar settings, options, battery and aux-load values and
 * checks the file's counts against the model, throwing EProgramError on a mismatch.
 */
#include "platform/model/halvec_panel.h"

#include "platform/program_error.h"
#include "platform/model/xml_children.h"
#include "platform/xml_utils.h"

#include <algorithm>

namespace halvec {

namespace {

// Non-owning view of slot idx: null both for an index outside the vector and for an empty slot, so
// callers need only one null check.
template <typename T>
T *SlotAt(const std::vector<std::unique_ptr<T>> &items, int idx)
{
    return idx >= 0 && idx < static_cast<int>(items.size()) ? items[idx].get() : nullptr;
}

// Replaces the slot's object, destroying the previous one; a null object or an out-of-range index
// leaves the vector untouched.
template <typename T>
void PutSlot(std::vector<std::unique_ptr<T>> &items, int idx, std::unique_ptr<T> object)
{
    if (object && idx >= 0 && idx < static_cast<int>(items.size()))
        items[idx] = std::move(object);
}

// A list element: "num" first, then one child per slot with its position in "num" and the
// slot's own XML. An empty slot still gets its child, so later items keep their positions.
template <typename T>
void WriteList(pugi::xml_node dest, const char *listName, const char *itemName, int num,
               const std::vector<std::unique_ptr<T>> &items)
{
    pugi::xml_node list = dest.append_child(listName);
    XmlWriteAttr(list, "num", static_cast<int32_t>(num));
    for (size_t i = 0; i < items.size(); ++i) {
        pugi::xml_node item = list.append_child(itemName);
        XmlWriteAttr(item, "num", static_cast<int32_t>(i));
        if (items[i])
            items[i]->ToXmlNode(item);
    }
}

// A count check of the file against the model; a missing element or "num" passes.
void CheckCount(pugi::xml_node source, const char *element, const char *attribute, int expected,
                const char *message)
{
    int32_t num = 0;
    if (XmlReadIntAttr(XmlChild(source, element), attribute, num) && num != expected)
        throw EProgramError(QString::fromLatin1(message));
}

// Only a programmable output counts, and it triggers on the point when any trigger entry matches
// both its logic loop index and its address; the channel is not compared.
bool TriggersOn(const TOutputChannel *out, const SDeviceRef &point)
{
    if (!out || !out->IsProgrammable())
        return false;
    return std::any_of(out->triggerDevices.begin(), out->triggerDevices.end(), [&](const SDeviceRef &t) {
        return t.logicloopIdx == point.logicloopIdx && t.Address == point.Address;
    });
}

} // namespace

// Each slot vector starts with its count of empty slots.
THalvecPanel::THalvecPanel(const QString &name, TNamed *owner, int32_t idxOnParent, uint8_t numLogicLoops,
                           uint16_t numZones, uint8_t numOutputs, uint8_t numComms, int numFws, uint8_t numBatteries,
                           uint8_t numUsers, uint8_t numLanguages, uint8_t numDelays, uint8_t numEvents)
    : TElectronicDevice(name, owner, idxOnParent, numFws),
      FLOGICAL_LOOPS_NUM(numLogicLoops),
      FZONES_NUM(numZones),
      FOUTPUTS_NUM(numOutputs),
      FLANGUAGES_NUM(numLanguages),
      FNUM_COMMUNICATORS(numComms),
      FNUM_USERS(numUsers),
      FALARM_DELAYS_NUM(numDelays),
      FNUM_EVENTS(numEvents),
      FNUM_BATTERIES(numBatteries),
      FLoops(numLogicLoops),
      FOutputs(numOutputs),
      Fzones(numZones),
      FBatteryPack(numBatteries),
      FUsers(numUsers),
      FEventsList(numEvents),
      FCommunicators(numComms),
      FAlarmDelays_s(numDelays)
{
    // Only reserves room: the language list starts empty, while FLANGUAGES_NUM still holds the
    // count.
    FLanguages.reserve(numLanguages);
}

THalvecPanel::~THalvecPanel() = default;

EpanelNet_Type THalvecPanel::PanelNetType() const
{
    // Stored values 0 to 7 map directly onto the enum; any larger value reads as pntMASTER.
    return FpanelNetType <= 7 ? static_cast<EpanelNet_Type>(FpanelNetType) : EpanelNet_Type::pntMASTER;
}

TLogicLoop *THalvecPanel::GetRawLoop(int idx) const { return SlotAt(FLoops, idx); }
TOutputChannel *THalvecPanel::GetRawOutput(int idx) const { return SlotAt(FOutputs, idx); }
TZone *THalvecPanel::GetRawZone(int idx) const { return SlotAt(Fzones, idx); }
TBattery *THalvecPanel::GetRawBattery(int idx) const { return SlotAt(FBatteryPack, idx); }
TPanelUser *THalvecPanel::GetRawUser(int idx) const { return SlotAt(FUsers, idx); }
TAlarmDelay *THalvecPanel::GetDelay(int idx) const { return SlotAt(FAlarmDelays_s, idx); }
TComm_Event *THalvecPanel::GetRawEvent(int idx) const { return SlotAt(FEventsList, idx); }
TPanelCommunicator *THalvecPanel::GetRawCommunicator(int idx) const { return SlotAt(FCommunicators, idx); }

void THalvecPanel::SetRawLogicLoop(std::unique_ptr<TLogicLoop> loop, int index)
{
    // A null loop or an index outside the logic-loop count is ignored, and the total is left
    // unchanged.
    if (!loop || index < 0 || index >= FLOGICAL_LOOPS_NUM)
        return;
    // Keeps the physical-loop total in step: the replaced loop's runs come off and the new loop's
    // runs go on. Example: total 4, old loop with 2 runs, new loop with 3 gives 5. The result is
    // clamped to 0..255 to fit the byte.
    int total = FTOTAL_PHISICAL_LOOPS_NUM;
    if (FLoops[index])
        total -= FLoops[index]->PHISICAL_LOOPS_NUM();
    total += loop->PHISICAL_LOOPS_NUM();
    FTOTAL_PHISICAL_LOOPS_NUM = static_cast<uint8_t>(std::clamp(total, 0, 255));
    FLoops[index] = std::move(loop);
}

void THalvecPanel::SetRawBattery(int idx, std::unique_ptr<TBattery> battery)
{
    if (!battery || idx < 0 || idx >= FNUM_BATTERIES)
        return;
    // The battery is told its slot index before the panel takes ownership.
    battery->SetIdx(idx);
    FBatteryPack[idx] = std::move(battery);
}

void THalvecPanel::SetRawOutput(int idx, std::unique_ptr<TOutputChannel> output) { PutSlot(FOutputs, idx, std::move(output)); }
void THalvecPanel::SetRawZone(int idx, std::unique_ptr<TZone> zone) { PutSlot(Fzones, idx, std::move(zone)); }

void THalvecPanel::ReplaceZones(std::vector<std::unique_ptr<TZone>> zones)
{
    // A list longer than UINT16_MAX is cut down to that size, so the count and the vector size
    // stay equal.
    FZONES_NUM = static_cast<uint16_t>(std::min<size_t>(zones.size(), UINT16_MAX));
    zones.resize(FZONES_NUM);
    Fzones = std::move(zones);
}
void THalvecPanel::SetRawUser(int idx, std::unique_ptr<TPanelUser> user) { PutSlot(FUsers, idx, std::move(user)); }
void THalvecPanel::SetRawDelay(int idx, std::unique_ptr<TAlarmDelay> delay) { PutSlot(FAlarmDelays_s, idx, std::move(delay)); }
void THalvecPanel::SetRawEvent(int idx, std::unique_ptr<TComm_Event> event) { PutSlot(FEventsList, idx, std::move(event)); }
void THalvecPanel::SetRawCommunicator(int idx, std::unique_ptr<TPanelCommunicator> communicator)
{
    PutSlot(FCommunicators, idx, std::move(communicator));
}

TMcuFirmware *THalvecPanel::GetRawFirmware(EMcuId_Type fwType) const
{
    // The panel's own firmware comes first; after that, the first communicator that has MCUs and
    // holds firmware of this type supplies it.
    if (TMcuFirmware *own = TElectronicDevice::GetRawFirmware(fwType))
        return own;
    for (const auto &c : FCommunicators) {
        if (!c || c->NUM_MCUS() == 0)
            continue;
        if (TMcuFirmware *fw = c->GetRawFirmware(fwType))
            return fw;
    }
    return nullptr;
}

std::vector<SDeviceRef> THalvecPanel::GetOutputsTriggeredByThePoint(const SDeviceRef &thePoint) const
{
    // Panel outputs are reported with logic loop 0, their slot index as address and no channel.
    // Loop devices use the loop's slot + 1 and the device's slot + 1 as address, with the channel
    // index, or kBaseOutputChannel for the output of the device's base.
    std::vector<SDeviceRef> refs;
    for (size_t i = 0; i < FOutputs.size(); ++i)
        if (TriggersOn(FOutputs[i].get(), thePoint))
            refs.push_back({0, static_cast<uint16_t>(i), SDeviceRef::kNoChannel});
    for (size_t l = 0; l < FLoops.size(); ++l) {
        const TLogicLoop *loop = FLoops[l].get();
        if (!loop)
            continue;
        const auto loopRef = static_cast<uint8_t>(l + 1);
        for (int slot = 0; slot < loop->MAX_DEVICES_NUM(); ++slot) {
            const TLoopDevice *dev = loop->GetRawDevice(slot);
            if (!dev)
                continue;
            const auto address = static_cast<uint16_t>(slot + 1);
            for (int k = 0; k < dev->MAX_OUT_CHANNELS(); ++k)
                if (TriggersOn(dev->OutputChannel(k), thePoint))
                    refs.push_back({loopRef, address, static_cast<uint8_t>(k)});
            if (dev->RawBase() && TriggersOn(dev->RawBase()->Output(), thePoint))
                refs.push_back({loopRef, address, SDeviceRef::kBaseOutputChannel});
        }
    }
    return refs;
}

QByteArray THalvecPanel::CreateRawPanelId(EBrand_Type brand, const QByteArray &code)
{
    // The mask picks which top bits the raw ID carries: bit 0 marks the last byte and bit 1 the
    // byte before it. Brands not listed raise EProgramError.
    int m = 0;
    switch (brand) {
    case EBrand_Type::pbZIRVANDER: m = 0; break;
    case EBrand_Type::pbORVANEX: m = 2; break;
    case EBrand_Type::pbKRANTEL: m = 1; break;
    default: throw EProgramError(QStringLiteral("Panel ID not Managed for current brand"));
    }
    QByteArray raw = code;
    // Every byte is first cut to 7 bits, so only the brand mask can set a top bit.
    for (qsizetype i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<char>(static_cast<uint8_t>(raw[i]) & 0x7F);
    const qsizetype n = raw.size();
    // A code shorter than the mask needs cannot hold the brand. Example: mask 2 on a one-byte code
    // sets no bit, and the ID then reads back as mask 0.
    if (n >= 1 && (m & 1))
        raw[n - 1] = static_cast<char>(static_cast<uint8_t>(raw[n - 1]) | 0x80);
    if (n >= 2 && (m & 2))
        raw[n - 2] = static_cast<char>(static_cast<uint8_t>(raw[n - 2]) | 0x80);
    return raw;
}

EBrand_Type THalvecPanel::ExtractBrandFromRawPanelId(const QByteArray &fullRawPanelID)
{
    int m = 0;
    const qsizetype n = fullRawPanelID.size();
    // Rebuilds the mask from the top bits of up to the last 8 bytes, the last byte giving bit 0.
    // Only masks 1 and 2 name a brand; 0, 3 or any other pattern falls back to the default brand.
    for (int bit = 0; bit < 8 && bit < n; ++bit)
        if (static_cast<uint8_t>(fullRawPanelID[n - 1 - bit]) & 0x80)
            m |= 1 << bit;
    if (m == 1)
        return EBrand_Type::pbKRANTEL;
    if (m == 2)
        return EBrand_Type::pbORVANEX;
    return EBrand_Type::pbZIRVANDER;
}

QByteArray THalvecPanel::ExtractCodeFromRawPanelId(const QByteArray &fullRawPanelID)
{
    // Clearing every top bit turns a raw ID back into its readable code; on a code that is already
    // plain it changes nothing.
    QByteArray code = fullRawPanelID;
    for (qsizetype i = 0; i < code.size(); ++i)
        code[i] = static_cast<char>(static_cast<uint8_t>(code[i]) & 0x7F);
    return code;
}

void THalvecPanel::InitPanelId(EBrand_Type brand, const QByteArray &newCode)
{
    FPanelID = CreateRawPanelId(brand, newCode);
}

QString THalvecPanel::PanelId() const
{
    return QString::fromLatin1(ExtractCodeFromRawPanelId(FPanelID));
}

void THalvecPanel::SetPanelId(const QString &value)
{
    // The new code keeps the brand the current ID carries. It is built into FPanelID and then read
    // back, and either check restores the previous ID before throwing, so a failed call leaves the
    // panel as it was.
    const EBrand_Type brand = PanelIdVariant();
    const QByteArray code = ExtractCodeFromRawPanelId(ToAnsi(value));
    const QByteArray previous = FPanelID;
    InitPanelId(brand, code);
    const QByteArray codeBack = ExtractCodeFromRawPanelId(FPanelID);
    const EBrand_Type brandBack = PanelIdVariant();
    // A code too short to carry the brand would silently re-brand the panel: keep the old ID.
    if (codeBack != code) {
        FPanelID = previous;
        throw EProgramError(QStringLiteral("SetPanelIdCode failed: new code: [%1] result [%2]")
                                .arg(value, QString::fromLatin1(codeBack)));
    }
    if (brandBack != brand) {
        FPanelID = previous;
        throw EProgramError(QStringLiteral("SetPanelIdCode failed: new brand: [%1] result [%2]")
                                .arg(static_cast<int>(brandBack))
                                .arg(static_cast<int>(brand)));
    }
}

TComm_Event *THalvecPanel::GetEvent(EEventOwner_Type evtOwner, uint8_t evtSubType,
                                    EPanelCommunicator_Type communicatorType) const
{
    const auto matches = [&](const TComm_Event *e) {
        return e && e->evtOwner() == evtOwner && e->RawEvtSubtype() == evtSubType && e->CommType() == communicatorType;
    };
    // Panel-owned events are searched in the panel's own list. Owners other than the panel and
    // internal communicator events always give null.
    if (evtOwner == EEventOwner_Type::evoPANEL) {
        for (const auto &e : FEventsList)
            if (matches(e.get()))
                return e.get();
        return nullptr;
    }
    if (evtOwner != EEventOwner_Type::evoCOMM_INTERNAL)
        return nullptr;
    TComm_Event *found = nullptr;
    // Every communicator of the requested type is searched, and the inner break ends only that
    // communicator's scan, so a match from a later communicator replaces an earlier one.
    for (const auto &c : FCommunicators) {
        if (!c || c->Communicator_Type() != communicatorType)
            continue;
        for (int i = 0; i < c->NumInternalEvents(); ++i) {
            TComm_Event *e = c->GetRawEvent(i);
            if (matches(e)) {
                found = e;
                break;
            }
        }
    }
    return found;
}

int32_t THalvecPanel::GetMaxAlarmDelayValue_s() const
{
    // Starts at 0 and skips empty slots: with no delays, or only negative ones, the result is 0.
    int32_t maxValue = 0;
    for (const auto &d : FAlarmDelays_s)
        if (d)
            maxValue = std::max(maxValue, d->DelayValue);
    return maxValue;
}

QStringList THalvecPanel::CreateZonesList() const
{
    QStringList lines;
    // Zone IDs are right-aligned to the digit count of the zone total. Example: with 250 zones,
    // zone 7 becomes "  7 - " followed by its name. Empty slots add no line.
    const int width = static_cast<int>(QString::number(FZONES_NUM).size());
    for (const auto &z : Fzones)
        if (z)
            lines << QString::number(z->ZoneId()).rightJustified(width, QLatin1Char(' ')) + QStringLiteral(" - ") +
                         z->name();
    return lines;
}

TLogicLoop *THalvecPanel::GetRawLogicLoop(int phisicalLoopAbsIndex, int &relativePhisicalLoopIdx) const
{
    // Absolute indexes start at 1. An empty logic-loop slot is skipped and uses up no numbers.
    // Example: loops with 2 and 3 runs give 1–2 to the first; 4 is run 1 of the second. On null,
    // relativePhisicalLoopIdx is left unchanged.
    if (phisicalLoopAbsIndex < 1)
        return nullptr;
    int first = 1;
    for (const auto &loop : FLoops) {
        if (!loop)
            continue;
        const int runs = loop->PHISICAL_LOOPS_NUM();
        if (phisicalLoopAbsIndex < first + runs) {
            relativePhisicalLoopIdx = phisicalLoopAbsIndex - first;
            return loop.get();
        }
        first += runs;
    }
    return nullptr;
}

TPhisicalLoop *THalvecPanel::GetRawAbsolutePhisicalLoop2(int idx) const
{
    // Indexes above the stored physical-loop total are refused before the per-loop walk.
    if (idx < 1 || idx > FTOTAL_PHISICAL_LOOPS_NUM)
        return nullptr;
    int rel = 0;
    TLogicLoop *loop = GetRawLogicLoop(idx, rel);
    return loop ? loop->GetRawPhisicalLoop(rel) : nullptr;
}

const std::vector<TLoopDevice *> *THalvecPanel::GetRawAbsolutePhisicalLoop(int idx) const
{
    if (idx < 1 || idx > FTOTAL_PHISICAL_LOOPS_NUM)
        return nullptr;
    int rel = 0;
    TLogicLoop *loop = GetRawLogicLoop(idx, rel);
    return loop ? loop->GetRawPhisicalLoopDevices(rel) : nullptr;
}

int THalvecPanel::GetAbsolutePhisicalLoopIndex(int loopIdx, int phisLoopRelIdx) const
{
    // The inverse of GetRawLogicLoop. It returns 0, never a valid index, for a bad loop index, a
    // negative Idx(), an empty slot or an out-of-range run. Example: loops with 2 and 3 runs, loop
    // 1, run 1 gives 2 + 1 + 1 = 4.
    if (loopIdx < 0 || loopIdx >= FLOGICAL_LOOPS_NUM || Idx() < 0)
        return 0;
    const TLogicLoop *target = FLoops[loopIdx].get();
    if (!target || phisLoopRelIdx < 0 || phisLoopRelIdx >= target->PHISICAL_LOOPS_NUM())
        return 0;
    int before = 0;
    for (int i = 0; i < loopIdx; ++i)
        if (FLoops[i])
            before += FLoops[i]->PHISICAL_LOOPS_NUM();
    return before + phisLoopRelIdx + 1;
}

TLoopDevice *THalvecPanel::GetRawDeviceOnPhisicalLoop(int absolutePhisicalLoopIdx, int addressOnLoop) const
{
    const auto *list = GetRawAbsolutePhisicalLoop(absolutePhisicalLoopIdx);
    if (!list)
        return nullptr;
    // Linear search by address; the first device in the run's list with that address wins.
    for (TLoopDevice *d : *list)
        if (d->addressOnLoop() == addressOnLoop)
            return d;
    return nullptr;
}

int THalvecPanel::GetAbsolutePhisicalLoopOfRawDevice(const TLoopDevice *device) const
{
    if (!device)
        return 0;
    // Finds the device by pointer identity, trying each absolute run from 1 up to the total; 0
    // means no run holds it.
    for (int abs = 1; abs <= FTOTAL_PHISICAL_LOOPS_NUM; ++abs) {
        const auto *list = GetRawAbsolutePhisicalLoop(abs);
        if (list && std::find(list->begin(), list->end(), device) != list->end())
            return abs;
    }
    return 0;
}

void THalvecPanel::ToXmlNode(pugi::xml_node dest) const
{
    // The base class writes its part first; the panel's attributes and lists follow on the same
    // element.
    if (!dest)
        return;
    TElectronicDevice::ToXmlNode(dest);
    XmlWriteAttr(dest, "netType", static_cast<int32_t>(FpanelNetType));
    XmlWriteAttr(dest, "type", static_cast<int32_t>(FPanelType));
    XmlWriteAttr(dest, "brand", static_cast<int32_t>(FPanelBrand));
    XmlWriteAttr(dest, "activeLanguage", static_cast<int32_t>(FActiveLanguage));
    // Only the readable code is written. The brand travels in its own attribute, and reading goes
    // through SetPanelId.
    XmlWriteAttr(dest, "panelID", PanelId());

    pugi::xml_node loops = dest.append_child("logicLoops");
    XmlWriteAttr(loops, "num", static_cast<int32_t>(FLOGICAL_LOOPS_NUM));
    // The logic-loop list carries the physical-loop total as well, which FromXmlNode checks
    // against the model.
    XmlWriteAttr(loops, "totPhisLoops", static_cast<int32_t>(FTOTAL_PHISICAL_LOOPS_NUM));
    for (size_t i = 0; i < FLoops.size(); ++i) {
        pugi::xml_node item = loops.append_child("logicloop");
        XmlWriteAttr(item, "num", static_cast<int32_t>(i));
        if (FLoops[i])
            FLoops[i]->ToXmlNode(item);
    }
    WriteList(dest, "outputs", "output", FOUTPUTS_NUM, FOutputs);
    WriteList(dest, "zones", "zone", FZONES_NUM, Fzones);
    // A panel without a power supply or options object writes no element for it: an empty one
    // would be refused when the file is opened again.
    if (FPowerSupply)
        FPowerSupply->ToXmlNode(dest.append_child("psu"));
    if (FOptions)
        FOptions->ToXmlNode(dest.append_child("options"));

    pugi::xml_node batteries = dest.append_child("batteries");
    XmlWriteAttr(batteries, "num", static_cast<int32_t>(FNUM_BATTERIES));
    XmlWriteAttr(batteries, "stbyHours", static_cast<int32_t>(FBatteryStbyTime_H));
    XmlWriteAttr(batteries, "alarmMins", static_cast<int32_t>(FBatteryAlarmTime_M));
    XmlWriteAttr(batteries, "capacityAh", static_cast<int32_t>(FBatterySize_Ah));
    // The battery list follows the WriteList layout, with the standby, alarm and capacity settings
    // added on the list element.
    for (size_t i = 0; i < FBatteryPack.size(); ++i) {
        pugi::xml_node item = batteries.append_child("battery");
        XmlWriteAttr(item, "num", static_cast<int32_t>(i));
        if (FBatteryPack[i])
            FBatteryPack[i]->ToXmlNode(item);
    }

    pugi::xml_node aux = dest.append_child("AuxLoad");
    // Aux loads are written through the current helper under microamp-named attributes from fields
    // named in milliamps.
    XmlWriteCurrentAttr(aux, "stby_uA", FAuxStbyLoad_mA);
    XmlWriteCurrentAttr(aux, "alm_uA", FAuxAlarmLoad_mA);

    WriteList(dest, "users", "user", FNUM_USERS, FUsers);
    WriteList(dest, "events", "event", FNUM_EVENTS, FEventsList);
    WriteList(dest, "communicators", "communicator", FNUM_COMMUNICATORS, FCommunicators);
    WriteList(dest, "alarmDelays", "delay", FALARM_DELAYS_NUM, FAlarmDelays_s);

    pugi::xml_node languages = dest.append_child("languages");
    XmlWriteAttr(languages, "num", static_cast<int32_t>(FLANGUAGES_NUM));
    // Writes one entry for each language actually held, which can differ from the FLANGUAGES_NUM
    // written as "num".
    for (qsizetype i = 0; i < FLanguages.size(); ++i) {
        pugi::xml_node item = languages.append_child("language");
        XmlWriteAttr(item, "num", static_cast<int32_t>(i));
        XmlWriteAttr(item, "value", FLanguages.at(i));
    }

    // The log's count comes from its current size, not from a fixed panel count.
    WriteList(dest, "log", "entry", static_cast<int>(FPanelLog.size()), FPanelLog);
}

void THalvecPanel::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    // Fields are read in order, and a later failure does not undo them: a count mismatch thrown
    // below leaves the base data, brand, active language and panel ID already changed.
    TElectronicDevice::FromXmlNode(source);

    int32_t value = 0;
    // Net type and panel type are only compared with the model, never copied, so a file for
    // another panel kind is refused.
    if (XmlReadIntAttr(source, "netType", value) && value != static_cast<int32_t>(PanelNetType()))
        throw EProgramError(QStringLiteral("Wrong Net type for panel!"));
    if (XmlReadIntAttr(source, "type", value) && value != FPanelType)
        throw EProgramError(QStringLiteral("Wrong Panel Type!"));
    EBrand_Type brand = EBrand_Type::pbZIRVANDER;
    // FPanelBrand is assigned whatever the read leaves in brand, even when the attribute is
    // absent.
    XmlReadEnumAttr(source, "brand", brand, EBrand_Type::pbKRANTEL);
    FPanelBrand = brand;
    XmlReadByteAttr(source, "activeLanguage", FActiveLanguage);
    QString panelId;
    // Goes through SetPanelId, so the code keeps the brand the current ID carries and a code too
    // short for it throws.
    if (XmlReadStringAttr(source, "panelID", panelId))
        SetPanelId(panelId);

    // The lists themselves are not read here: only their counts are checked, and options are read
    // only when the panel already owns an options object.
    CheckCount(source, "logicLoops", "num", FLOGICAL_LOOPS_NUM, "Wrong Logical loops number for this panel!");
    CheckCount(source, "logicLoops", "totPhisLoops", FTOTAL_PHISICAL_LOOPS_NUM,
               "Wrong total phisical loops number for this panel!");
    CheckCount(source, "outputs", "num", FOUTPUTS_NUM, "Wrong Outputs number for this panel!");
    CheckCount(source, "zones", "num", FZONES_NUM, "Wrong Zones number for this panel!");
    if (FOptions) {
        if (pugi::xml_node options = XmlChild(source, "options"))
            FOptions->FromXmlNode(options);
    }
    CheckCount(source, "batteries", "num", FNUM_BATTERIES, "Wrong Batteries number for this panel!");
    pugi::xml_node batteries = XmlChild(source, "batteries");
    XmlReadByteAttr(batteries, "stbyHours", FBatteryStbyTime_H);
    XmlReadByteAttr(batteries, "alarmMins", FBatteryAlarmTime_M);
    XmlReadByteAttr(batteries, "capacityAh", FBatterySize_Ah);
    pugi::xml_node aux = XmlChild(source, "AuxLoad");
    XmlReadCurrentAttr(aux, "stby_uA", FAuxStbyLoad_mA);
    XmlReadCurrentAttr(aux, "alm_uA", FAuxAlarmLoad_mA);
    CheckCount(source, "users", "num", FNUM_USERS, "Wrong users number for this panel!");
    CheckCount(source, "communicators", "num", FNUM_COMMUNICATORS, "Wrong Communicators number for this panel!");
    CheckCount(source, "alarmDelays", "num", FALARM_DELAYS_NUM, "Wrong alarm delays number for this panel!");
    CheckCount(source, "languages", "num", FLANGUAGES_NUM, "Wrong languages number for this panel!");
}

} // namespace halvec
