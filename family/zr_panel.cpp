/*
 * Implements the concrete panel of the family. The constructor builds the console channel first,
 * then the message manager and polling thread that both take a raw pointer to it, along with the
 * options, the device slots, the daylight-saving table and the live containers. Typed accessors
 * wrap the base panel's raw slots with dynamic_cast and bounds checks. Further methods keep the IP
 * communicator's port and board settings in step with the console TCP link. The real-time poll
 * cycle runs on the polling thread through RTThreadSend. FromXmlNode requires the logicLoops,
 * outputs, zones and communicators elements and prodCode, and swaps the power supply or a battery
 * when the file names another type.
 */
#include "family/zr_panel.h"

#include "family/devices/zr_loop_device.h"
#include "family/exchange/poll_verdict.h"
#include "family/exchange/rt_poll_cycle.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/board_access.h"
#include "platform/link/communication_channel.h"
#include "platform/link/polling_thread.h"
#include "platform/model/xml_children.h"
#include "platform/program_error.h"
#include "platform/xml_utils.h"

#include <algorithm>

namespace zrc {

using halvec::EMcuId_Type;
using halvec::Epanel_Type;
using halvec::EpanelPsu_Type;
using halvec::EPanelCommunicator_Type;
using halvec::EPanelUser_Type;
using halvec::XmlChild;
using halvec::XmlChildElements;

namespace {

// These bound the PSU and battery type values that are accepted from a file and written to the
// allowedPsus and allowedBatteries lists; values at or above them are dropped.
constexpr int kPsuTypes = 8;
constexpr int kBatteryTypes = 40;

// Marked noreturn so that callers such as NewPsuOfType can end on a Raise without a return
// statement.
[[noreturn]] void Raise(const char *message)
{
    throw halvec::EProgramError(QString::fromLatin1(message));
}

template <typename T>
T *SlotOf(const std::vector<std::unique_ptr<T>> &items, int i)
{
    // Returns null both for an index outside the vector (for example -1 or size()) and for a slot
    // that holds no object.
    return i >= 0 && i < static_cast<int>(items.size()) ? items[static_cast<size_t>(i)].get() : nullptr;
}

template <typename T>
void PutSlot(std::vector<std::unique_ptr<T>> &items, int i, std::unique_ptr<T> object)
{
    // A null object or an out-of-range index is ignored and the new object is destroyed; on
    // replacement, the object previously in the slot is destroyed.
    if (object && i >= 0 && i < static_cast<int>(items.size()))
        items[static_cast<size_t>(i)] = std::move(object);
}

// Reads child i of the list element into item i, for the first min(children, items).
template <typename Get>
void ReadByPosition(pugi::xml_node list, int count, Get &&item)
{
    const std::vector<pugi::xml_node> children = XmlChildElements(list);
    // Example: with 5 child elements and a count of 3, only the first three are read; with 2
    // children and a count of 3, item 2 is untouched. A null target skips its child.
    const int n = std::min(static_cast<int>(children.size()), count);
    for (int i = 0; i < n; ++i)
        if (halvec::IXmlTaggable *target = item(i))
            target->FromXmlNode(children[static_cast<size_t>(i)]);
}

template <typename T>
void WriteDevices(pugi::xml_node dest, const char *listName, const char *itemName,
                  const std::vector<std::unique_ptr<T>> &items)
{
    // An empty vector writes no list element at all. An empty slot still gets an empty item
    // element, so later items keep their positions for ReadByPosition.
    if (items.empty())
        return;
    pugi::xml_node list = dest.append_child(listName);
    for (const auto &item : items) {
        pugi::xml_node child = list.append_child(itemName);
        if (item)
            item->ToXmlNode(child);
    }
}

// The last Sunday of a month at a time of day, as the panel's wall clock.
QDateTime LastSundayOf(int year, int month, const QTime &time)
{
    QDate day(year, month, QDate(year, month, 1).daysInMonth());
    // Qt numbers weekdays Monday = 1 to Sunday = 7, so % 7 turns Sunday into 0. A month ending on
    // a Sunday keeps its last day; one ending on a Thursday (4) steps back four days to the Sunday
    // before.
    day = day.addDays(-(day.dayOfWeek() % 7));
    return QDateTime(day, time, Qt::UTC);
}

// The panel's clock values carry no time zone: read them as they stand, so no local rule moves
// a time that falls in a local daylight-saving gap.
QDateTime ReadWallClock(pugi::xml_node element)
{
    // The date and any fields the attributes lack come from the parsed value; hh, mm, ss and ms
    // attributes override the time when present, and the result is tagged UTC so it is never
    // shifted.
    const QDateTime local = halvec::XmlReadDateTime(element);
    int32_t hh = local.time().hour();
    int32_t mm = local.time().minute();
    int32_t ss = local.time().second();
    int32_t ms = local.time().msec();
    halvec::XmlReadIntAttr(element, "hh", hh);
    halvec::XmlReadIntAttr(element, "mm", mm);
    halvec::XmlReadIntAttr(element, "ss", ss);
    halvec::XmlReadIntAttr(element, "ms", ms);
    return QDateTime(local.date(), QTime(hh, mm, ss, ms), Qt::UTC);
}

std::unique_ptr<TZRPsu> NewPsuOfType(uint8_t type)
{
    // Only types 1 to 3 have a class here; any other value raises, even one the allowed set
    // contains.
    switch (type) {
    case 1: return std::make_unique<TQMV35T24>(QStringLiteral("fakename"));
    case 2: return std::make_unique<TQMV60T24>(QStringLiteral("fakename"));
    case 3: return std::make_unique<TQMV140T24>(QStringLiteral("fakename"));
    default: Raise("Unknown psu type!");
    }
}

} // namespace

TZRPanel::TZRPanel(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent, Epanel_Type panelType,
                   halvec::EpanelNet_Type NetType, uint8_t numLogicLoops, uint16_t numZones, uint8_t numOutputs,
                   uint8_t numComms, uint8_t numFws, uint8_t numBatteries, uint8_t numUsers, uint8_t numLanguages,
                   uint8_t numDelays, uint16_t numEvents, uint8_t numSlaves, uint8_t numRepeaters, uint8_t numMFIs,
                   uint8_t numSetDDMThresholds)
    : THalvecPanel(name, AOwner, idxOnParent, numLogicLoops, numZones, numOutputs, numComms, numFws, numBatteries,
                   numUsers, numLanguages, numDelays, static_cast<uint8_t>(std::min<uint16_t>(numEvents, 255)))
{
    SetPanelTypeRaw(static_cast<uint8_t>(panelType));
    SetPanelNetType(NetType);
    // The channel must exist before the message manager and the polling thread, which take its raw
    // pointer below.
    FConsoleChannelInUse = std::make_unique<halvec::TCommunicationChannel>();
    SetPanelBrand(halvec::EBrand_Type::pbZIRVANDER);
    FMsgManager = std::make_unique<TZRMessageManager>(QStringLiteral("MessageManager"), this,
                                                      FConsoleChannelInUse.get());
    auto options = std::make_unique<TZRPanelOptions>(QStringLiteral("Options"), this);
    options->SetAtDefault();
    SetOptions(std::move(options));

    FNum_Repeaters = numRepeaters;
    FNum_Mfis = numMFIs;
    FNum_Slaves = numSlaves;
    FNum_DDM_Sets = numSetDDMThresholds;
    // Each slot vector is sized to its count but holds null until a Set method fills it.
    FRepeaters.resize(numRepeaters);
    FMFIs.resize(numMFIs);
    FSlaves.resize(numSlaves);
    FDDM_Thresholds.resize(numSetDDMThresholds);

    PanelTime = QDateTime::currentDateTime();
    // The table starts from the current year with country 0.
    ResetDaylightSavingTimeTable(0);

    FRtStatus = std::make_unique<halvec::TRealTimeStatus>();
    FRtPanelMsgPeriod_ms = kRtPanelMsgPeriod_ms;
    FRtPollerThread = std::make_unique<halvec::TPollingThread>(false, FConsoleChannelInUse.get(), name);
    // The poller receives the period before any poll routine is installed.
    FRtPollerThread->SetPollPeriod_ms(FRtPanelMsgPeriod_ms);
    FRtLog = std::make_unique<halvec::TRealTimelog>();
}

TZRPanel::~TZRPanel()
{
    // The poller goes first: a cycle still running would otherwise use the engine, the
    // channel and the real-time containers freed below.
    FRtPollerThread.reset();
    FMsgManager.reset();
    FRepeaters.clear();
    FMFIs.clear();
    FSlaves.clear();
    FDDM_Thresholds.clear();
    FDataMapper.reset();
    FScreenSaverMsg.reset();
    FRtStatus.reset();
    FConsoleChannelInUse.reset();
    FRtLog.reset();
}

int TZRPanel::MaxLogicLoopCurrent_mA() const
{
    // ZR640, ZR674 and ZR687 allow 400 mA per logic loop; every other type, including ptNONE,
    // allows 200 mA.
    switch (PanelType()) {
    case Epanel_Type::ptZR640:
    case Epanel_Type::ptZR674:
    case Epanel_Type::ptZR687: return 400;
    default: return 200;
    }
}

halvec::Epanel_Variant TZRPanel::PanelVariant() const
{
    // This raises here. SwitchToLanguage therefore returns false, and ToXmlNode throws before
    // writing anything, unless a derived model supplies a variant.
    RaiseAbstractError();
}

uint8_t TZRPanel::GetZRFwIdentifier(EMcuId_Type McuId) const
{
    // Each MCU maps to a fixed identifier byte; any MCU not listed yields 255.
    switch (McuId) {
    case EMcuId_Type::mfMAIN_CTRL: return 0;
    case EMcuId_Type::mfLOOP_CTRL: return 1;
    case EMcuId_Type::mfUSER_IF: return 2;
    case EMcuId_Type::mfPSTN: return 6;
    case EMcuId_Type::mfGSM: return 7;
    case EMcuId_Type::mfIP: return 8;
    case EMcuId_Type::mfAUX: return 9;
    case EMcuId_Type::mfREPEATER: return 10;
    case EMcuId_Type::mfMFI: return 11;
    default: return 255;
    }
}

bool TZRPanel::SwitchToLanguage(const QString &language)
{
    try {
        // PanelVariant is called inside the try, so a model without a variant makes this return
        // false and keeps the old mapper.
        const TZRPanelConfigurationElement configuration(PanelVariant(), QStringLiteral("0.0.0.0"));
        auto mapper = std::make_unique<TZrDataDefaultMapper>(language, configuration);
        // The mapper is swapped only after it has been built, so a failed build leaves FDataMapper
        // unchanged.
        FDataMapper = std::move(mapper);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Conversion does nothing, and CanConvertToFwVersion below always reports false for any version.
void TZRPanel::ConvertToFwVersion(const halvec::TVersionNumber &) {}

bool TZRPanel::CanConvertToFwVersion(const halvec::TVersionNumber &) const
{
    return false;
}

Epanel_Type TZRPanel::PanelType() const
{
    // Example: a raw value above ptZR687, left by a corrupt file, reads as ptNONE rather than an
    // enum value outside the list.
    return PanelTypeRaw() <= static_cast<uint8_t>(Epanel_Type::ptZR687) ? static_cast<Epanel_Type>(PanelTypeRaw())
                                                                        : Epanel_Type::ptNONE;
}

halvec::TMcuFirmware *TZRPanel::GetZRFirmware(EMcuId_Type mcu) const
{
    return ZrFirmware(mcu);
}

std::optional<int> TZRPanel::IpBoardPort() const
{
    // The port is empty when the panel has no IP communicator.
    if (const TZR640IP *ip = CommunicatorIP())
        return ip->IpBoardPort;
    return std::nullopt;
}

uint8_t TZRPanel::PanelAddress() const
{
    const uint8_t role = PanelNetworkRole();
    // Example: role 0 gives the address character '>', and role 2 gives '2'.
    return role == 0 ? static_cast<uint8_t>('>') : static_cast<uint8_t>('0' + role);
}

// These accessors return null for an out-of-range index or an empty slot, through SlotOf.
TZRNetwork_485_Device *TZRPanel::Repeaters(int i) const { return SlotOf(FRepeaters, i); }
TZRNetwork_485_Device *TZRPanel::Mfis(int i) const { return SlotOf(FMFIs, i); }
TZRNetwork_485_Device *TZRPanel::Slaves(int i) const { return SlotOf(FSlaves, i); }
TZRThresholdSet *TZRPanel::DDM_Thresholds(int i) const { return SlotOf(FDDM_Thresholds, i); }

void TZRPanel::SetRepeaters(int i, std::unique_ptr<TZRNetwork_485_Device> device)
{
    PutSlot(FRepeaters, i, std::move(device));
}

void TZRPanel::SetMfis(int i, std::unique_ptr<TZRNetwork_485_Device> device)
{
    PutSlot(FMFIs, i, std::move(device));
}

void TZRPanel::SetSlaves(int i, std::unique_ptr<TZRNetwork_485_Device> device)
{
    PutSlot(FSlaves, i, std::move(device));
}

void TZRPanel::SetDDM_Thresholds(int i, std::unique_ptr<TZRThresholdSet> set)
{
    PutSlot(FDDM_Thresholds, i, std::move(set));
}

EmmErrorCode TZRPanel::RtError() const
{
    // The poller's numeric code is passed through unchanged as an EmmErrorCode.
    return static_cast<EmmErrorCode>(FRtPollerThread->PollingErrorCode());
}

TZRPsu *TZRPanel::PowerSupply() const
{
    // This raises when no supply is fitted or the fitted one is not a TZRPsu, so PowerSupplyType
    // and FromXmlNode's psu step raise too.
    auto *psu = dynamic_cast<TZRPsu *>(RawPowerSupply());
    if (!psu)
        Raise("No Power supply is present");
    return psu;
}

EpanelPsu_Type TZRPanel::PowerSupplyType() const
{
    return PowerSupply()->PsuType();
}

TZRPanelOptions *TZRPanel::Options() const
{
    // Returns null if the stored options are not TZRPanelOptions.
    return dynamic_cast<TZRPanelOptions *>(THalvecPanel::Options());
}

TZR640Pstn *TZRPanel::CommunicatorPSTN() const
{
    // The loop scans every communicator and keeps the last PSTN match; the result is null if none
    // exists or the cast fails. CommunicatorIP below works the same way.
    TZR640Pstn *found = nullptr;
    for (int i = 0; i < NUM_COMMUNICATORS(); ++i)
        if (const auto *c = GetRawCommunicator(i); c && c->Communicator_Type() == EPanelCommunicator_Type::pcPSTN)
            found = dynamic_cast<TZR640Pstn *>(GetRawCommunicator(i));
    return found;
}

TZR640IP *TZRPanel::CommunicatorIP() const
{
    TZR640IP *found = nullptr;
    for (int i = 0; i < NUM_COMMUNICATORS(); ++i)
        if (const auto *c = GetRawCommunicator(i); c && c->Communicator_Type() == EPanelCommunicator_Type::pcIP)
            found = dynamic_cast<TZR640IP *>(GetRawCommunicator(i));
    return found;
}

void TZRPanel::LinkPassThroughPortFromIpCommunicator()
{
    const TZR640IP *ip = CommunicatorIP();
    if (!ip)
        return;
    halvec::STcpClientInit &tcp = FConsoleChannelInUse->InitCanaleTcp;
    // When the ports already match nothing is touched, so an open link is never disturbed.
    if (tcp.Port == ip->PassThroughPort)
        return;
    tcp.Port = ip->PassThroughPort;
    // The TCP link takes its port when it is set up.
    if (FConsoleChannelInUse->ChannelType() == halvec::cctTCP && !FConsoleChannelInUse->isOpen())
        FConsoleChannelInUse->Init();
}

void TZRPanel::IpCommunicatorFollowsLink(const halvec::STcpClientInit &before)
{
    TZR640IP *ip = CommunicatorIP();
    if (!ip)
        return;
    const halvec::STcpClientInit &tcp = FConsoleChannelInUse->InitCanaleTcp;
    // The pass-through port always follows the link. The board port and code follow only if the
    // communicator still held the link's previous values. Example: if communicator and old link
    // both had 5000 and the link now has 6000, the communicator takes 6000; if the communicator
    // had 7000, it keeps 7000.
    ip->PassThroughPort = tcp.Port;
    if (ip->IpBoardPort == before.BoardPort)
        ip->IpBoardPort = tcp.BoardPort;
    if (ip->IpBoardCode == before.BoardCode)
        ip->IpBoardCode = tcp.BoardCode;
}

TZRPanel::SPendingBoardChange TZRPanel::PendingBoardChange() const
{
    SPendingBoardChange change;
    const TZR640IP *ip = CommunicatorIP();
    if (!ip)
        return change;
    const halvec::STcpClientInit &tcp = FConsoleChannelInUse->InitCanaleTcp;
    // port stays empty when the board ports agree, and code is true only when the board codes
    // differ. With no IP communicator, both keep their defaults.
    if (ip->IpBoardPort != tcp.BoardPort)
        change.port = ip->IpBoardPort;
    change.code = ip->IpBoardCode != tcp.BoardCode;
    return change;
}

halvec::SPanelEventSet_Type TZRPanel::AvailablePanelEvents() const
{
    halvec::SPanelEventSet_Type set;
    // The set is built from the subtypes of the events the panel already holds; FromXmlNode uses
    // it to reject file events the panel cannot have.
    for (int i = 0; i < NUM_EVENTS(); ++i)
        if (const halvec::TComm_Event *e = GetRawEvent(i))
            set.Include(static_cast<halvec::EPanelEvent_Type>(e->RawEvtSubtype()));
    return set;
}

TZRBattery *TZRPanel::Battery(int slot) const
{
    return dynamic_cast<TZRBattery *>(GetRawBattery(slot));
}

TZRPanelOut *TZRPanel::Output(int slot) const
{
    return slot >= 0 && slot < OUTPUTS_NUM() ? dynamic_cast<TZRPanelOut *>(GetRawOutput(slot)) : nullptr;
}

void TZRPanel::SetOutput(int slot, std::unique_ptr<TZRPanelOut> output)
{
    // The new output is accepted only if the slot already holds the output with the same type and
    // terminal. Otherwise it is destroyed and the panel is unchanged.
    if (!output || slot < 0 || slot >= OUTPUTS_NUM())
        return;
    const TZRPanelOut *current = OutputByType(output->PanelOutputType(), output->OutputTerminal());
    if (!current || current != GetRawOutput(slot))
        return;
    output->SetIdx(slot);
    SetRawOutput(slot, std::move(output));
}

TZRPanelOut *TZRPanel::OutputByType(halvec::EpanelOutput_Type oType, uint8_t num) const
{
    // Returns the first matching output in slot order, or null if none matches.
    for (int i = 0; i < OUTPUTS_NUM(); ++i)
        if (TZRPanelOut *out = Output(i); out && out->PanelOutputType() == oType && out->OutputTerminal() == num)
            return out;
    return nullptr;
}

void TZRPanel::SetOutputByType(halvec::EpanelOutput_Type oType, uint8_t num, std::unique_ptr<TZRPanelOut> output)
{
    if (!output)
        return;
    // The first output matching oType and num is replaced, whatever type and terminal the new
    // object carries. With no match, the new object is destroyed.
    for (int i = 0; i < OUTPUTS_NUM(); ++i) {
        const TZRPanelOut *out = Output(i);
        if (out && out->PanelOutputType() == oType && out->OutputTerminal() == num) {
            output->SetIdx(i);
            SetRawOutput(i, std::move(output));
            return;
        }
    }
}

TZRZone *TZRPanel::Zone(int idx) const
{
    return dynamic_cast<TZRZone *>(GetRawZone(idx));
}

TZRMcuFirmware *TZRPanel::ZrFirmware(EMcuId_Type McuId) const
{
    return dynamic_cast<TZRMcuFirmware *>(GetRawFirmware(McuId));
}

void TZRPanel::SetZrFirmware(EMcuId_Type McuId, const TZRMcuFirmware &value)
{
    // Only the version is copied, through its dotted text form, into the firmware the panel
    // already has; nothing happens if the panel has no firmware for that MCU.
    if (halvec::TMcuFirmware *own = TElectronicDevice::GetRawFirmware(McuId))
        own->Version().FromString(value.Version().AsString(QLatin1Char('.')), QLatin1Char('.'));
}

namespace {

TZRPanelUser *NthAccount(const halvec::THalvecPanel &panel, EPanelUser_Type privilege, int n)
{
    if (n < 0)
        return nullptr;
    for (int i = 0; i < panel.NUM_USERS(); ++i) {
        halvec::TPanelUser *user = panel.GetRawUser(i);
        // n counts down on each account with the privilege, and the post-decrement tests the old
        // value. For n = 1, the first match tests 1 and the second tests 0 and is returned. A
        // negative n returns null at once.
        if (user && user->Privileges() == privilege && n-- == 0)
            return dynamic_cast<TZRPanelUser *>(user);
    }
    return nullptr;
}

} // namespace

TZRPanelUser *TZRPanel::User(int i) const { return NthAccount(*this, EPanelUser_Type::puNORMAL, i); }
TZRPanelUser *TZRPanel::Installer(int i) const { return NthAccount(*this, EPanelUser_Type::puINSTALLER, i); }

TZRCommunicator *TZRPanel::Communicator(int i) const
{
    return i >= 0 && i < NUM_COMMUNICATORS() ? dynamic_cast<TZRCommunicator *>(GetRawCommunicator(i)) : nullptr;
}

TZRLogicLoop *TZRPanel::LogicLoop(int i) const
{
    return dynamic_cast<TZRLogicLoop *>(GetRawLoop(i));
}

TZRComm_Event *TZRPanel::Events(int i) const
{
    return dynamic_cast<TZRComm_Event *>(GetRawEvent(i));
}

namespace {

halvec::TLoopDevice *FirstOppoDevice(const TZRPanel &panel, std::initializer_list<halvec::ELoopDevice_Type> types)
{
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        const TZRLogicLoop *loop = panel.LogicLoop(l);
        if (!loop)
            continue;
        for (int a = 0; a < loop->MAX_DEVICES_NUM(); ++a) {
            TZRLoopDevice *device = loop->Device(a);
            // Loops and addresses are searched in ascending order; the first device that is
            // flagged as OPPO, has its OPPO interface and has one of the listed types is returned.
            if (device && device->isOppoIf() && device->OppoIf() &&
                std::find(types.begin(), types.end(), device->DeviceType()) != types.end())
                return device;
        }
    }
    return nullptr;
}

} // namespace

halvec::TLoopDevice *TZRPanel::GetOppoActivationUnitDevice() const
{
    return FirstOppoDevice(*this, {halvec::ELoopDevice_Type::dtWOK520, halvec::ELoopDevice_Type::dtWOQ574});
}

halvec::TLoopDevice *TZRPanel::GetOppoKeySafeDevice() const
{
    return FirstOppoDevice(*this, {halvec::ELoopDevice_Type::dtNUF520});
}

void TZRPanel::ResetDaylightSavingTimeTable(uint8_t Country)
{
    // The table always starts from the current year.
    ResetDaylightSavingTimeTable(Country, QDate::currentDate().year());
}

void TZRPanel::ResetDaylightSavingTimeTable(uint8_t, int firstYear)
{
    // The country argument is not used. Each entry holds the last Sunday of March at 02:00 and of
    // October at 03:00 for its year, counting up from firstYear.
    DaylightSavingTimeTableValid = true;
    for (int i = 0; i < kDstTableEntries; ++i) {
        SDstEntry &entry = DaylightSavingTimeTable[static_cast<size_t>(i)];
        entry.Ctrl = 0xFFFF;
        entry.Summer = LastSundayOf(firstYear + i, 3, QTime(2, 0));
        entry.Winter = LastSundayOf(firstYear + i, 10, QTime(3, 0));
    }
}

void TZRPanel::ClearRTData()
{
    // This clears the panel status, then each loop, each device with its input and output
    // channels, the panel outputs and the zones, skipping empty slots at every level.
    FRtStatus->Clear();
    for (int l = 0; l < LOGICAL_LOOPS_NUM(); ++l) {
        const TZRLogicLoop *loop = LogicLoop(l);
        if (!loop)
            continue;
        loop->RtLoopSts().Clear();
        for (int a = 0; a < loop->MAX_DEVICES_NUM(); ++a) {
            const TZRLoopDevice *device = loop->Device(a);
            if (!device)
                continue;
            device->RtStatus().Clear();
            for (int c = 0; c < device->MAX_INP_CHANNELS(); ++c)
                if (const TZRInputChannel *channel = device->GetInputChannel(c))
                    channel->RtStatus().Clear();
            for (int c = 0; c < device->MAX_OUT_CHANNELS(); ++c)
                if (const TZROutChannel *channel = device->GetOutputChannel(c))
                    channel->RtStatus().Clear();
        }
    }
    for (int o = 0; o < OUTPUTS_NUM(); ++o)
        if (const TZRPanelOut *out = Output(o))
            out->RtStatus().Clear();
    for (int z = 0; z < ZONES_NUM(); ++z)
        if (const TZRZone *zone = Zone(z))
            zone->RtStatus().Clear();
}

uint16_t TZRPanel::RTThreadSend()
{
    const TZRMcuFirmware *main = ZrFirmware(EMcuId_Type::mfMAIN_CTRL);
    // The main controller's version is passed when that firmware exists, and null otherwise.
    return RunRtPollCycle(*FMsgManager, ZONES_NUM(), LOGICAL_LOOPS_NUM(), main ? &main->Version() : nullptr);
}

void TZRPanel::InstallRtPollRoutine()
{
    // The routine captures this. The flag lets RenewRtPollerThread install the same routine on the
    // new thread it creates.
    FRtPollerThread->SetOnPollCycle([this] { return RTThreadSend(); }, JudgePollResult);
    FRtPollRoutineInstalled = true;
}

void TZRPanel::RenewRtPollerThread()
{
    const int period = FRtPollerThread ? FRtPollerThread->PollPeriod_ms() : FRtPanelMsgPeriod_ms;
    // The old thread goes first: two threads must never share the channel.
    FRtPollerThread.reset();
    // Started once it has its period: a thread that ran ahead would sleep the default period
    // first, and a command given meanwhile would wait for it in vain.
    FRtPollerThread = std::make_unique<halvec::TPollingThread>(true, FConsoleChannelInUse.get(), name());
    FRtPollerThread->SetPollPeriod_ms(period);
    if (FRtPollRoutineInstalled)
        InstallRtPollRoutine();
    FRtPollerThread->Start();
}

void TZRPanel::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    // Asked first: a model that cannot tell its variant must not leave half a panel behind.
    const halvec::Epanel_Variant variant = PanelVariant();
    THalvecPanel::ToXmlNode(dest);
    using halvec::XmlWriteAttr;
    XmlWriteAttr(dest, "variant", static_cast<int32_t>(variant));
    XmlWriteAttr(dest, "nRep", static_cast<int32_t>(FNum_Repeaters));
    XmlWriteAttr(dest, "nMfi", static_cast<int32_t>(FNum_Mfis));
    XmlWriteAttr(dest, "nSlv", static_cast<int32_t>(FNum_Slaves));
    XmlWriteAttr(dest, "nSetsDdm", static_cast<int32_t>(FNum_DDM_Sets));
    XmlWriteAttr(dest, "prodCode", static_cast<int32_t>(FProductCode));
    XmlWriteAttr(dest, "powerSupplyBatteryType", static_cast<int32_t>(FinstalledBatteryType));

    // Each list is written only when its count is non-zero.
    WriteDevices(dest, "reps", "rep", FRepeaters);
    WriteDevices(dest, "mfis", "mfi", FMFIs);
    WriteDevices(dest, "clients", "client", FSlaves);
    WriteDevices(dest, "ddmThrSets", "set", FDDM_Thresholds);

    pugi::xml_node psus = dest.append_child("allowedPsus");
    // Only the types contained in the allowed set are listed, each as its own psuType element.
    for (int t = 0; t < kPsuTypes; ++t)
        if (FInstallablePSUs.Contains(static_cast<EpanelPsu_Type>(t)))
            XmlWriteAttr(psus.append_child("psuType"), "val", static_cast<int32_t>(t));
    pugi::xml_node batteries = dest.append_child("allowedBatteries");
    for (int t = 0; t < kBatteryTypes; ++t)
        if (FInstallableBatteries.test(static_cast<size_t>(t)))
            XmlWriteAttr(batteries.append_child("battType"), "val", static_cast<int32_t>(t));

    pugi::xml_node dst = dest.append_child("DaylightSavingTimeTable");
    halvec::XmlWriteBoolAttr(dst, "valid", DaylightSavingTimeTableValid);
    XmlWriteAttr(dst, "numEntries", static_cast<int32_t>(kDstTableEntries));
    // The table element and its valid flag are always written; the entries are written only when
    // the table is valid.
    if (DaylightSavingTimeTableValid) {
        for (int i = 0; i < kDstTableEntries; ++i) {
            const SDstEntry &entry = DaylightSavingTimeTable[static_cast<size_t>(i)];
            pugi::xml_node item = dst.append_child("dlEntry");
            XmlWriteAttr(item, "idx", static_cast<int32_t>(i));
            XmlWriteAttr(item, "ctrl", static_cast<int32_t>(entry.Ctrl));
            halvec::XmlWriteDateTime("summer", item, entry.Summer);
            halvec::XmlWriteDateTime("winter", item, entry.Winter);
        }
    }
    if (FScreenSaverMsg)
        FScreenSaverMsg->ToXmlNode(dest.append_child("screenSaverMsg"));
    // Both elements are always written, while FromXmlNode treats each as optional.
    FConsoleChannelInUse->ToXmlNode(dest.append_child("consoleChannel"));
    FMsgManager->ToXmlNode(dest.append_child("messageMngr"));
    XmlWriteAttr(dest.append_child("GatewayPresence"), "Enabled", static_cast<int32_t>(FEnableGateway));
}

namespace {

pugi::xml_node RequiredChild(pugi::xml_node source, const char *name)
{
    // This throws an EProgramError naming the missing element.
    const pugi::xml_node child = XmlChild(source, name);
    if (!child)
        throw halvec::EProgramError(QStringLiteral("Panel element <%1> not found").arg(QString::fromLatin1(name)));
    return child;
}

// Files of one earlier version kept beside the link's board code the code the board had last
// answered to ("acceptedBc"), the link's own being a new code not yet sent whenever the two
// differ: that version showed the same code on the IP communicator page. So the board held
// the accepted code, and the IP communicator holds the one it is to take.
void ReadEarlierBoardCode(pugi::xml_node channel, halvec::STcpClientInit &tcp, bool ipCommunicator)
{
    const pugi::xml_node link = channel.child("tcp");
    // This applies only when the panel has an IP communicator and the attribute is present; it
    // then overwrites the board code just read from the link.
    if (ipCommunicator && link.attribute("acceptedBc"))
        halvec::XmlReadBoardCodeAttr(link, "acceptedBc", tcp.BoardCode);
}

} // namespace

void TZRPanel::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    // The base panel reads first, so the firmware version adjusted below is already loaded.
    THalvecPanel::FromXmlNode(source);

    // Files name a main firmware of a whole major as 1.x: that is 1.0.x.
    if (halvec::TMcuFirmware *main = TElectronicDevice::GetRawFirmware(EMcuId_Type::mfMAIN_CTRL)) {
        halvec::TVersionNumber &v = main->Version();
        // Example: a file version 1.x becomes 1.0.x. A version whose major is itself a wildcard,
        // or a full 1.2.3, is left as is.
        if (v.Major() != halvec::TVersionNumber::kWildcard && v.Minor() == halvec::TVersionNumber::kWildcard) {
            v.SetMinor(0);
            v.SetRevision(halvec::TVersionNumber::kWildcard);
        }
    }

    // All three required elements are looked up before any is read, so a file lacking one throws
    // before the loops are changed.
    const pugi::xml_node loops = RequiredChild(source, "logicLoops");
    const pugi::xml_node outputs = RequiredChild(source, "outputs");
    const pugi::xml_node zones = RequiredChild(source, "zones");
    ReadByPosition(loops, LOGICAL_LOOPS_NUM(), [this](int i) { return GetRawLoop(i); });
    ReadByPosition(outputs, OUTPUTS_NUM(), [this](int i) { return GetRawOutput(i); });
    ReadByPosition(zones, ZONES_NUM(), [this](int i) { return GetRawZone(i); });

    if (const pugi::xml_node psus = XmlChild(source, "allowedPsus")) {
        // The allowed set is rebuilt only when the element is present; children without a usable
        // val or outside 0 to 7 are dropped. It is read before psu, whose type is checked against
        // it.
        FInstallablePSUs = halvec::SZRPsuSet_Type();
        for (pugi::xml_node child : XmlChildElements(psus)) {
            int32_t value = -1;
            if (halvec::XmlReadIntAttr(child, "val", value) && value >= 0 && value < kPsuTypes)
                FInstallablePSUs.Include(static_cast<EpanelPsu_Type>(value));
        }
    }

    if (const pugi::xml_node psu = XmlChild(source, "psu")) {
        TZRPsu *fitted = PowerSupply();
        uint8_t type = 0;
        if (!halvec::XmlReadByteAttr(psu, "type", type) || type >= kPsuTypes ||
            !FInstallablePSUs.Contains(static_cast<EpanelPsu_Type>(type)))
            Raise("Psu type not found or not installable on this panel type!");
        // The supply is replaced only when its type differs, and the pointer is fetched again
        // because the old object is destroyed by the swap.
        if (fitted->RawType() != type) {
            SetPowerSupply(NewPsuOfType(type));
            fitted = PowerSupply();
        }
        fitted->FromXmlNode(psu);
    }

    if (const pugi::xml_node allowed = XmlChild(source, "allowedBatteries")) {
        FInstallableBatteries.reset();
        for (pugi::xml_node child : XmlChildElements(allowed)) {
            uint8_t value = 0;
            if (halvec::XmlReadByteAttr(child, "val", value) && value < kBatteryTypes)
                FInstallableBatteries.set(value);
        }
    }

    if (const pugi::xml_node batteries = XmlChild(source, "batteries")) {
        const std::vector<pugi::xml_node> children = XmlChildElements(batteries);
        const int n = std::min(static_cast<int>(children.size()), static_cast<int>(NUM_BATTERIES()));
        for (int i = 0; i < n; ++i) {
            const pugi::xml_node child = children[static_cast<size_t>(i)];
            uint8_t type = 0;
            // A child without a type leaves its slot's current battery as it is.
            if (!halvec::XmlReadByteAttr(child, "type", type))
                continue;
            const halvec::TBattery *current = GetRawBattery(i);
            if (!current || current->RawType() != type) {
                // A type matching neither class leaves the current battery in its slot, and that
                // battery then reads the child.
                if (type == TKT1270::kType)
                    SetRawBattery(i, std::make_unique<TKT1270>(QStringLiteral("fakename"), this, i));
                else if (type == TKT12170::kType)
                    SetRawBattery(i, std::make_unique<TKT12170>(QStringLiteral("fakename"), this, i));
            }
            if (halvec::TBattery *battery = GetRawBattery(i))
                battery->FromXmlNode(child);
        }
    }

    if (const pugi::xml_node users = XmlChild(source, "users"))
        ReadByPosition(users, NUM_USERS(), [this](int i) { return GetRawUser(i); });

    if (const pugi::xml_node events = XmlChild(source, "events")) {
        // A file event whose subtype the panel does not already have throws partway through the
        // read, after the earlier parts have been loaded.
        const halvec::SPanelEventSet_Type available = AvailablePanelEvents();
        const std::vector<pugi::xml_node> children = XmlChildElements(events);
        const int n = std::min(static_cast<int>(children.size()), static_cast<int>(NUM_EVENTS()));
        for (int i = 0; i < n; ++i) {
            const pugi::xml_node child = children[static_cast<size_t>(i)];
            uint8_t subtype = 0;
            if (!halvec::XmlReadByteAttr(child, "subtype", subtype) ||
                !available.Contains(static_cast<halvec::EPanelEvent_Type>(subtype)))
                Raise("Event type not found or type cannot be present on this panel type!");
            if (halvec::TComm_Event *event = GetRawEvent(i))
                event->FromXmlNode(child);
        }
    }

    // Each child goes to the panel's communicator of its kind; two children of the same kind are
    // both read into that one communicator.
    for (pugi::xml_node child : XmlChildElements(RequiredChild(source, "communicators"))) {
        uint8_t type = 0;
        if (!halvec::XmlReadByteAttr(child, "type", type))
            Raise("Panel Communicator Type not found");
        // A kind the panel has no board of is as unexpected as an unknown kind.
        halvec::TPanelCommunicator *target = nullptr;
        if (type == static_cast<uint8_t>(EPanelCommunicator_Type::pcPSTN))
            target = CommunicatorPSTN();
        else if (type == static_cast<uint8_t>(EPanelCommunicator_Type::pcIP))
            target = CommunicatorIP();
        if (!target)
            Raise("Unexpected communicator Type found");
        target->FromXmlNode(child);
    }

    if (const pugi::xml_node delays = XmlChild(source, "alarmDelays"))
        ReadByPosition(delays, NUM_ALARM_DELAYS(), [this](int i) { return GetDelay(i); });
    if (const pugi::xml_node languages = XmlChild(source, "languages")) {
        const std::vector<pugi::xml_node> children = XmlChildElements(languages);
        const int n = std::min(static_cast<int>(children.size()), static_cast<int>(NUM_LANGUAGES()));
        for (int i = 0; i < n; ++i) {
            QString name;
            if (!halvec::XmlReadStringAttr(children[static_cast<size_t>(i)], "value", name))
                continue;
            // The language list is padded with empty strings up to position i. For example, a list
            // of one entry with i = 2 gains two entries.
            while (Languages().size() <= i)
                Languages().append(QString());
            Languages()[i] = name;
        }
    }
    if (const pugi::xml_node reps = XmlChild(source, "reps"))
        ReadByPosition(reps, FNum_Repeaters, [this](int i) { return Repeaters(i); });
    if (const pugi::xml_node mfis = XmlChild(source, "mfis"))
        ReadByPosition(mfis, FNum_Mfis, [this](int i) { return Mfis(i); });
    if (const pugi::xml_node clients = XmlChild(source, "clients"))
        ReadByPosition(clients, FNum_Slaves, [this](int i) { return Slaves(i); });
    if (const pugi::xml_node sets = XmlChild(source, "ddmThrSets"))
        ReadByPosition(sets, FNum_DDM_Sets, [this](int i) { return DDM_Thresholds(i); });

    // The message is read only if the panel already has a screen-saver object; none is created
    // here.
    if (const pugi::xml_node message = XmlChild(source, "screenSaverMsg"); message && FScreenSaverMsg)
        FScreenSaverMsg->FromXmlNode(message);

    // prodCode is required, but it is checked late, so every part above has already been read when
    // it throws.
    if (!halvec::XmlReadWordAttr(source, "prodCode", FProductCode))
        Raise("Panel Product Code Not Found");

    if (const pugi::xml_node dst = XmlChild(source, "DaylightSavingTimeTable")) {
        bool valid = DaylightSavingTimeTableValid;
        // A missing valid attribute leaves the whole table as it was. Entries are read by
        // position, and any field that is absent keeps its value.
        if (halvec::XmlReadBoolAttr(dst, "valid", valid)) {
            DaylightSavingTimeTableValid = valid;
            if (valid) {
                const std::vector<pugi::xml_node> children = XmlChildElements(dst);
                const size_t n = std::min(children.size(), DaylightSavingTimeTable.size());
                for (size_t i = 0; i < n; ++i) {
                    SDstEntry &entry = DaylightSavingTimeTable[i];
                    halvec::XmlReadWordAttr(children[i], "ctrl", entry.Ctrl);
                    if (const pugi::xml_node summer = XmlChild(children[i], "summer"))
                        entry.Summer = ReadWallClock(summer);
                    if (const pugi::xml_node winter = XmlChild(children[i], "winter"))
                        entry.Winter = ReadWallClock(winter);
                }
            }
        }
    }

    if (const pugi::xml_node channel = XmlChild(source, "consoleChannel")) {
        FConsoleChannelInUse->FromXmlNode(channel);
        // The earlier-version board code is applied after the channel has read its own settings,
        // so it takes precedence over them.
        ReadEarlierBoardCode(channel, FConsoleChannelInUse->InitCanaleTcp, CommunicatorIP() != nullptr);
    }
    // Files of earlier versions may hold two different pass-through ports. Over TCP the link's
    // copy is what the panel was reached with; otherwise the link's TCP settings were never
    // used, and the IP communicator's copy holds what the installer entered or read from the
    // board. The board port and the board code are kept as they are: the two copies of each
    // mean two things.
    if (TZR640IP *ip = CommunicatorIP()) {
        if (FConsoleChannelInUse->ChannelType() == halvec::cctTCP)
            ip->PassThroughPort = FConsoleChannelInUse->InitCanaleTcp.Port;
        else
            FConsoleChannelInUse->InitCanaleTcp.Port = ip->PassThroughPort;
    }
    if (const pugi::xml_node engine = XmlChild(source, "messageMngr"))
        FMsgManager->FromXmlNode(engine);

    if (const pugi::xml_node log = XmlChild(source, "log")) {
        const std::vector<pugi::xml_node> children = XmlChildElements(log);
        // At most kMaxLogEntriesFromFile entries are read, and they are appended after any entries
        // already in the log.
        const int n = std::min(static_cast<int>(children.size()), kMaxLogEntriesFromFile);
        PanelLog().reserve(PanelLog().size() + static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            auto entry = std::make_unique<halvec::TLogEntry>(QString(), this, i);
            entry->FromXmlNode(children[static_cast<size_t>(i)]);
            PanelLog().push_back(std::move(entry));
        }
    }

    halvec::XmlReadEnumAttr(XmlChild(source, "GatewayPresence"), "Enabled", FEnableGateway,
                            halvec::Epresence_Type::prtPRESENT_AND_ENABLED);
    // The battery type keeps its current value when the attribute is absent.
    halvec::XmlReadByteAttr(source, "powerSupplyBatteryType", FinstalledBatteryType);
}

} // namespace zrc
