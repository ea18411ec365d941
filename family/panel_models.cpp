/*
 * Builds the default model of a new panel for the ZR640 and for the ZR652, ZR674 and ZR687 models.
 * Each constructor first computes the panel's counts with PanelDimensions and hands them to the
 * TZRPanel base. It then fills the slots in a fixed order: data mapper, product code, console
 * port, firmware records, network devices, logic loops, communicators, zones, supply and
 * batteries, outputs, delays, accounts, events and threshold sets. The order matters:
 * WidenLoopDeviceTypes reads the main firmware record and the loops, AddNetworkPanelEvents throws
 * unless the communicators exist, and the labels come from the mapper. The ZR652P, ZR674P and
 * ZR687P classes answer load, loop-current, variant and firmware-conversion questions from the
 * built model.
 */
#include "family/panel_models.h"

#include "family/application_core.h"
#include "family/exchange/zr_message_manager.h"
#include "family/family_settings.h"
#include "family/zr_access_codes.h"
#include "family/zr_fw_conversion.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_log_decoder.h"
#include "family/zr_pstn_communicator.h"

#include "platform/byte_utils.h"
#include "platform/link/communication_channel.h"
#include "platform/model/alarm_delay.h"
#include "platform/program_error.h"
#include "platform/xml_utils.h"

#include <span>

namespace zrc {

using halvec::ECantaraTone_Type;
using halvec::ELoopDevice_Type;
using halvec::EMcuId_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;
using halvec::EpanelOutput_Type;
using halvec::EpanelPsu_Type;
using halvec::EPanelUser_Type;

namespace {

// The log rows are worded in the user's language; without a core, application texts keep
// their English wording.
const halvec::TlanguageMngr *UsersLanguage()
{
    const TZRCCore *core = TZRCCore::Instance();
    return core ? &core->langMngr() : nullptr;
}

// Each product code is stored through SwapWord. VariantFromPowerSupply compares the stored code
// with the swapped UL code, so every code must be set and compared in the same swapped form.
constexpr uint16_t kProductCode = 0xB078;
constexpr uint16_t kProductCodeUL = 0xC078;
constexpr uint16_t kProductCodeZR640 = 0xB055;

// AddCommunicators fills exactly these two slots: slot 0 with the PSTN communicator and slot 1
// with the IP board.
constexpr int kNumComms = 2;
// AddBatteries creates one battery model per slot up to this count, on every model.
constexpr int kNumBatteries = 2;
constexpr int kNumLanguages = 2;
constexpr int kNumDelays = 5;
// Each of the threshold sets starts with this same list. The list's length is also passed as the
// set's threshold count, so the two cannot drift apart.
constexpr int kNumDdmSets = 4;
constexpr uint8_t kDdmThresholds[] = {35, 70, 120, 210};

// Bus addresses are the first address plus the slot index. For example, repeater slot 2 gets 19,
// client slot 0 gets 49 and MFI slot 3 gets 100.
constexpr uint8_t kFirstRepeaterAddress = 17;
constexpr uint8_t kFirstClientAddress = 49;
constexpr uint8_t kFirstMfiAddress = 97;

bool IsMaster(const TZRPanelConfigurationElement &c)
{
    return c.PanelNetworkRole() == halvec::EpanelNet_Type::pntMASTER;
}

bool IsUL(Epanel_Variant v)
{
    return v == Epanel_Variant::pvZR652UL || v == Epanel_Variant::pvZR674UL || v == Epanel_Variant::pvZR687UL;
}

// pvNONE is neither UL nor L/H. The constructor gives it the standard product code, like L and H,
// but none of the L/H-only defaults.
bool IsLorH(Epanel_Variant v)
{
    return v == Epanel_Variant::pvZR652L || v == Epanel_Variant::pvZR652H || v == Epanel_Variant::pvZR674L ||
           v == Epanel_Variant::pvZR674H || v == Epanel_Variant::pvZR687L || v == Epanel_Variant::pvZR687H;
}

} // namespace

// Counts that size the base panel, given positionally in SPanelDimensions' declared order. On the
// ZR640 the ZR643 variant takes the smaller figures, and the last three figures are non-zero only
// for a network master. The ZR652 figures are fixed.
SPanelDimensions PanelDimensions(Epanel_Type model, const TZRPanelConfigurationElement &c)
{
    const bool master = IsMaster(c);
    if (model == Epanel_Type::ptZR640) {
        const bool small = c.PanelVariant() == Epanel_Variant::pvZR643;
        return {uint8_t(small ? 1 : 2),
                uint16_t(small ? 64 : 128),
                uint8_t(small ? 18 : 20),
                7,
                2,
                46,
                uint8_t(master ? 7 : 0),
                uint8_t(master ? 8 : 0),
                uint8_t(master ? 4 : 0)};
    }
    // The ZR652 ignores both the network role and the firmware version.
    if (model == Epanel_Type::ptZR652)
        return {1, 32, 6, 2, 10, 25, 0, 4, 4};
    // The UL variants take the zones of the others: nothing gives them a count of their own.
    const bool early = c.FirmwareVersion().compareTo(QStringLiteral("01.02.x")) < 0;
    // Firmware below "01.02.x" keeps 32 zones on either model. From there on the ZR674 gets 128
    // zones and the ZR687 256, so a ZR687 at 01.02.x or later is sized for 256.
    const uint16_t zones = early ? 32 : (model == Epanel_Type::ptZR674 ? 128 : 256);
    // The ZR674 gets one logic loop and the ZR687 two. Only one of the network figures depends on
    // the master role here; the others are fixed.
    return {uint8_t(model == Epanel_Type::ptZR674 ? 1 : 2), zones, 6, 2, 10, 25, uint8_t(master ? 7 : 0), 8, 4};
}

namespace {

// Currents in mA used by the constructors: the panel's own standby and alarm draw, each repeater's
// and each MFI's draw, and the auxiliary alarm load the panel starts with.
struct SCurrents
{
    double panelStby, panelAlarm, repeaterStby, repeaterAlarm, mfiStby, mfiAlarm, auxAlarm;
};

// The default branch covers the ZR687 and any model not listed.
SCurrents CurrentsOf(Epanel_Type model)
{
    switch (model) {
    case Epanel_Type::ptZR640:
        return {250.0, 250.0, 25.0, 25.0, 20.0, 20.0, 2200.0};
    case Epanel_Type::ptZR652:
        return {115.0, 175.0, 20.0, 80.0, 20.0, 20.0, 500.0};
    case Epanel_Type::ptZR674:
        return {200.0, 250.0, 80.0, 130.0, 20.0, 20.0, 3100.0};
    default:
        return {200.0, 250.0, 80.0, 130.0, 20.0, 20.0, 1900.0};
    }
}

// One panel event of the communicators: name, subtype, trigger, SIA and Contact-ID codes.
struct SPanelEventRow
{
    const char *name;
    uint8_t subtype;
    void (*trigger)(halvec::TGlobalEventMask &);
    const char *sia;
    const char *cid;
};

// The row order is load-bearing. Rows are addressed by index through the three constants below,
// and on the ZR640 the first three rows also get voice ids. SetEventCodes copies the two SIA
// characters and parses the Contact-ID text as hexadecimal.
const SPanelEventRow kPanelEvents[] = {
    {"InternalAlarm", 1, [](halvec::TGlobalEventMask &m) { m.CommInternal.InternalAlarm = true; }, "FA", "11A"},
    {"InternalFault", 2, [](halvec::TGlobalEventMask &m) { m.CommInternal.InternalFault = true; }, "FT", "3AA"},
    {"Logic Fault", 3, [](halvec::TGlobalEventMask &m) { m.CommInternal.InternalLogicFault = true; }, "LF", "571"},
    {"Panel Alarm", 4, [](halvec::TGlobalEventMask &m) { m.Panel.Alarm = true; }, "FA", "11A"},
    {"Panel Prealarm", 5, [](halvec::TGlobalEventMask &m) { m.Panel.Prealarm = true; }, "FG", "118"},
    {"Panel Warning", 6, [](halvec::TGlobalEventMask &m) { m.Panel.Warning = true; }, "FS", "2AA"},
    {"Panel Fault", 7, [](halvec::TGlobalEventMask &m) { m.Panel.Fault = true; }, "FT", "3AA"},
    {"Panel Test", 8, [](halvec::TGlobalEventMask &m) { m.Panel.WalkTest = true; }, "FX", "6A4"},
    {"AC Mains Fault", 9, [](halvec::TGlobalEventMask &m) { m.Panel.Fault_220V = true; }, "AT", "3A1"},
    {"Low Battery", 10, [](halvec::TGlobalEventMask &m) { m.Panel.Low_Battery = true; }, "YT", "3A2"},
    {"No Battery", 11, [](halvec::TGlobalEventMask &m) { m.Panel.No_Battery = true; }, "YM", "311"},
    {"Output Fault", 12, [](halvec::TGlobalEventMask &m) { m.Panel.OutputFault = true; }, "YA", "32A"},
    {"Loop Fault", 13, [](halvec::TGlobalEventMask &m) { m.Panel.LoopFault = true; }, "FT", "331"},
    {"Earth Fault", 14, [](halvec::TGlobalEventMask &m) { m.Panel.EarthFault = true; }, "FT", "31A"},
    {"Network Fault", 15, [](halvec::TGlobalEventMask &m) { m.Panel.Rs485Fault = true; }, "NT", "751"},
    {"Periodic Report", 16, [](halvec::TGlobalEventMask &m) { m.CommInternal.PeriodicTest = true; }, "RP", "6A2"},
};
// The ZR65x panels skip the three internal rows and start at this row; the ZR640 starts at row 0.
constexpr int kFirstPanelEventRow = 3;  // "Panel Alarm"
// The ZR65x IP board stops at this row, so its events lack the periodic report that its PSTN
// events carry.
constexpr int kNetworkFaultRow = 14;
constexpr int kPeriodicReportRow = 15;

struct SOutputRow
{
    const char *label;
    EpanelOutput_Type type;
    uint8_t terminal;
    bool programmable;
};

// The row order fixes the slot indexes that the ZR65x constructor edits afterwards: 0 is SC1, 1 is
// SC2, 4 is FIRE and 5 is FAULT.
const SOutputRow kZR65xOutputs[] = {
    {"SC1", EpanelOutput_Type::potNAC, 0, false},       {"SC2", EpanelOutput_Type::potNAC, 2, true},
    {"OC1", EpanelOutput_Type::potOC, 1, true},         {"OC2", EpanelOutput_Type::potOC, 2, true},
    {"FIRE", EpanelOutput_Type::potDRY_RELAY, 1, true}, {"FAULT", EpanelOutput_Type::potDRY_RELAY, 2, false},
};

// The ZR640's outputs of a variant: the fire NAC and NAC1, the further NACs of the ZR648, then
// eight supervised and eight open-collector outputs.
std::vector<SOutputRow> ZR640Outputs(Epanel_Variant variant)
{
    static const char *const kOS[] = {"OS1", "OS2", "OS3", "OS4", "OS5", "OS6", "OS7", "OS8"};
    static const char *const kOC[] = {"OC1", "OC2", "OC3", "OC4", "OC5", "OC6", "OC7", "OC8"};
    std::vector<SOutputRow> rows{{"NAC FIRE", EpanelOutput_Type::potNAC, 0, false},
                                 {"NAC1", EpanelOutput_Type::potNAC, 1, true}};
    // ZR648 adds NAC2 and NAC3 before the supervised and open-collector outputs. ZR643 goes
    // straight on to them. Any other variant, pvNONE included, keeps only the two NACs. So ZR648
    // gives 20 rows, ZR643 18 and the rest 2.
    if (variant == Epanel_Variant::pvZR648) {
        rows.push_back({"NAC2", EpanelOutput_Type::potNAC, 2, true});
        rows.push_back({"NAC3", EpanelOutput_Type::potNAC, 3, true});
    } else if (variant != Epanel_Variant::pvZR643) {
        return rows;
    }
    // The terminals of the supervised and open-collector outputs count from 1, so OS1 has terminal
    // 1 and OC8 terminal 8.
    for (uint8_t i = 0; i < 8; ++i)
        rows.push_back({kOS[i], EpanelOutput_Type::potSOC, uint8_t(i + 1), true});
    for (uint8_t i = 0; i < 8; ++i)
        rows.push_back({kOC[i], EpanelOutput_Type::potOC, uint8_t(i + 1), true});
    return rows;
}

// The label with its number appended when the mapper says so.
QString Numbered(const QString &label, bool addNumber, int number)
{
    // For example, ("Zone", true, 3) gives "Zone 3", while ("Zone", false, 3) gives "Zone".
    return addNumber ? label + QLatin1Char(' ') + QString::number(number) : label;
}

// The channel a new panel is reached through: the first port of the panel's USB caption, else
// the first serial port that no other channel of the program holds; nothing when neither is
// present. Only the system's port list is read: no port is opened.
void ChooseDefaultPort(halvec::TCommunicationChannel &channel, const QString &usbCaption)
{
    channel.UsbDriverName = usbCaption;
    channel.GetPorteSerialiDisponibili(true);
    channel.DiscoverDriverUsbPorts(QString());
    // The IP board a new panel is reached through answers to the configured default code.
    channel.InitCanaleTcp.BoardCode = DefaultIpBoardCode();
    // A USB port wins over any serial port. When the caption matches several ports, the first
    // listed is taken.
    if (!channel.PorteSerialiUsb().empty()) {
        channel.SetChannelType(halvec::cctUSB);
        channel.InitCanaleSeriale.portNumber = channel.PorteSerialiUsb().front();
        return;
    }
    for (int port : channel.PorteSerialiDisponibili()) {
        // Ports listed at or above kPortInUseOffset belong to other channels, so only lower
        // numbers qualify. If none qualifies, the channel type and port number are left unchanged.
        if (port < halvec::kPortInUseOffset) {
            channel.SetChannelType(halvec::cctSERIAL);
            channel.InitCanaleSeriale.portNumber = port;
            return;
        }
    }
}

// Creates one device for each slot the base was sized with. Names count from 1, slot indexes from
// 0, and each address is the first address plus the slot index. Repeaters and MFIs draw from the
// panel supply with the model's currents. Clients get no currents here, and only on the ZR640 are
// they marked as having their own supply.
void AddNetworkDevices(TZRPanel &panel, const SCurrents &currents, bool zr640)
{
    for (int i = 0; i < panel.Num_Repeaters(); ++i) {
        auto d = std::make_unique<TZRNetwork_485_Device>(QStringLiteral("Repeater#%1").arg(i + 1), &panel, i,
                                                         uint8_t(kFirstRepeaterAddress + i), EMcuId_Type::mfREPEATER,
                                                         QStringLiteral("0.0"));
        d->SetHasOwnPwrSupply(false);
        d->SetStbyCurrent_mA(currents.repeaterStby);
        d->SetAlarmCurrent_mA(currents.repeaterAlarm);
        panel.SetRepeaters(i, std::move(d));
    }
    for (int i = 0; i < panel.Num_Mfis(); ++i) {
        auto d = std::make_unique<TZRNetwork_485_Device>(QStringLiteral("MFI#%1").arg(i + 1), &panel, i,
                                                         uint8_t(kFirstMfiAddress + i), EMcuId_Type::mfMFI,
                                                         QStringLiteral("0.0"));
        d->SetHasOwnPwrSupply(false);
        d->SetStbyCurrent_mA(currents.mfiStby);
        d->SetAlarmCurrent_mA(currents.mfiAlarm);
        panel.SetMfis(i, std::move(d));
    }
    for (int i = 0; i < panel.Num_Slaves(); ++i) {
        const QString name = (zr640 ? QStringLiteral("client#%1") : QStringLiteral("Client#%1")).arg(i + 1);
        auto d = std::make_unique<TZRNetwork_485_Device>(name, &panel, i, uint8_t(kFirstClientAddress + i),
                                                         EMcuId_Type::mfMAIN_CTRL, QStringLiteral("0.0"));
        if (zr640)
            d->SetHasOwnPwrSupply(true);
        panel.SetSlaves(i, std::move(d));
    }
}

void AddLogicLoops(TZRPanel &panel, Epanel_Type model)
{
    for (int i = 0; i < panel.LOGICAL_LOOPS_NUM(); ++i) {
        const QString name = QStringLiteral("Loop %1").arg(i + 1);
        std::unique_ptr<halvec::TLogicLoop> loop;
        // The ZR687 and any model not listed take the default branch.
        switch (model) {
        case Epanel_Type::ptZR640:
            loop = std::make_unique<TZR6x0LogicLoop>(name, &panel, i);
            break;
        case Epanel_Type::ptZR652:
            loop = std::make_unique<TZR652LogicLoop>(name, &panel, i);
            break;
        case Epanel_Type::ptZR674:
            loop = std::make_unique<TZR674LogicLoop>(name, &panel, i);
            break;
        default:
            loop = std::make_unique<TZR687LogicLoop>(name, &panel, i);
            break;
        }
        panel.SetRawLogicLoop(std::move(loop), i);
    }
}

// The device families the panel's firmware adds to what every loop accepts.
void WidenLoopDeviceTypes(TZRPanel &panel, Epanel_Type model, Epanel_Variant variant)
{
    // Reads the main-controller firmware record, so it must run after AddFirmware. Without that
    // record neither firmware family is added, but the UL changes still apply.
    const TZRMcuFirmware *main = panel.ZrFirmware(EMcuId_Type::mfMAIN_CTRL);
    const bool zr652 = model == Epanel_Type::ptZR652;
    // The ZR652 gates the two families at 1.10 and 1.13, the other models at 1.0. A ZR652 at 1.12,
    // for example, gains the first family but not the second.
    const bool votoFamily = main && main->Version().compareTo(QString::fromLatin1(zr652 ? "1.10" : "1.0")) >= 0;
    const bool zr351Family = main && main->Version().compareTo(QString::fromLatin1(zr652 ? "1.13" : "1.0")) >= 0;
    for (int i = 0; i < panel.LOGICAL_LOOPS_NUM(); ++i) {
        TZRLogicLoop *loop = panel.LogicLoop(i);
        if (!loop)
            continue;
        halvec::SLoopDeviceSet_Type types = loop->AvailableDeviceTypes();
        if (votoFamily)
            for (ELoopDevice_Type t : {ELoopDevice_Type::dtVOTO520, ELoopDevice_Type::dtVOTO589, ELoopDevice_Type::dtVOTO9k})
                types.Include(t);
        if (zr351Family)
            for (ELoopDevice_Type t :
                 {ELoopDevice_Type::dtZR351SB, ELoopDevice_Type::dtZR351Sx, ELoopDevice_Type::dtZR351AIB,
                  ELoopDevice_Type::dtZR351AIx, ELoopDevice_Type::dtZR351AVB, ELoopDevice_Type::dtZR352AVB,
                  ELoopDevice_Type::dtZR351AVx, ELoopDevice_Type::dtZR355AVR})
                types.Include(t);
        // UL variants gain three device types and lose dtCP558 whatever their firmware.
        if (IsUL(variant)) {
            for (ELoopDevice_Type t : {ELoopDevice_Type::dtZR310PH, ELoopDevice_Type::dtZR310H, ELoopDevice_Type::dtZR336PS})
                types.Include(t);
            types.Exclude(ELoopDevice_Type::dtCP558);
        }
        // Each loop's set is read, widened and written back, so types the loop already accepted
        // stay in place.
        loop->SetAvailableDeviceTypes(types);
    }
}

void AddCommunicators(TZRPanel &panel, Epanel_Type model, const TZrDataDefaultMapper *mapper)
{
    const bool zr640 = model == Epanel_Type::ptZR640;
    auto pstn = std::make_unique<TZR640Pstn>(zr640 ? QStringLiteral("ZR640PSTN") : QStringLiteral("PSTN_EMBEDDED"),
                                             &panel, 0, zr640 ? Epanel_Type::ptZR640 : model);
    // Labels are set only on ZR65x panels that have a mapper. Address-book entries take the
    // default label with their number, when the mapper's flag asks for it. Voice messages take the
    // seven fixed names in order, and any beyond those get the same default label without a
    // number.
    if (!zr640 && mapper) {
        for (int i = 0; i < TZR640Pstn::kAddressBookEntries; ++i)
            if (TZR640PstnAddBkEntry *entry = pstn->Entry(i))
                entry->setName(Numbered(mapper->AddressBookEntryDefaultLabel, mapper->AddAbEntryNumberToLabel, i + 1));
        static const char *const kSystemMessages[] = {"Header",         "Alarm",   "Fault",    "Logic Fault",
                                                      "Delay to Alarm", "Warning", "Walk test"};
        for (int i = 0; i < pstn->NUM_ENTRIES_MESSAGES(); ++i)
            if (TZR640PSTN_VoxMex *message = pstn->VoiceMessage(i))
                message->setName(i < int(std::size(kSystemMessages)) ? QString::fromLatin1(kSystemMessages[i])
                                                                     : mapper->AddressBookEntryDefaultLabel);
    }
    // The embedded PSTN of the ZR65x is marked as having its own supply; the ZR640 PSTN and the IP
    // board are not.
    pstn->setHasOwnPwrSupply(!zr640);
    panel.SetRawCommunicator(0, std::move(pstn));
    auto ip = std::make_unique<TZR640IP>(QStringLiteral("ZR640IP"), &panel, 1);
    ip->setHasOwnPwrSupply(false);
    panel.SetRawCommunicator(1, std::move(ip));
}

void AddZones(TZRPanel &panel, const TZrDataDefaultMapper *mapper, bool zr640)
{
    for (int i = 0; i < panel.ZONES_NUM(); ++i) {
        // The ZR640, or any panel without a mapper, gets "Zone n". Other panels take the mapper's
        // label, numbered when its flag is set; under the ZR65x constructor's flags the fifth zone
        // becomes the label followed by " 5".
        const QString name = zr640 || !mapper ? QStringLiteral("Zone %1").arg(i + 1)
                                              : Numbered(mapper->ZoneDefaultLabel, mapper->AddZoneNumberToLabel, i + 1);
        auto zone = std::make_unique<TZRZone>(name, &panel, i);
        zone->SetAtDefault();
        panel.SetRawZone(i, std::move(zone));
    }
}

void AddOutputs(TZRPanel &panel, const std::vector<SOutputRow> &rows, const QString &name)
{
    // The loop stops at whichever runs out first. Table rows beyond the base's output count are
    // dropped, and output slots beyond the table stay empty.
    for (size_t slot = 0; slot < rows.size() && slot < panel.OUTPUTS_NUM(); ++slot) {
        const SOutputRow &row = rows[slot];
        auto output = std::make_unique<TZRPanelOut>(name, &panel, int32_t(slot), 4, 3, row.type, row.terminal, true,
                                                    row.programmable, QString::fromLatin1(row.label));
        output->SetAtDefault();
        panel.SetRawOutput(int(slot), std::move(output));
    }
}

void AddDelays(TZRPanel &panel)
{
    for (int i = 0; i < panel.NUM_ALARM_DELAYS(); ++i)
        panel.SetRawDelay(i, std::make_unique<halvec::TAlarmDelay>(QStringLiteral("Delay #%1").arg(i + 1), &panel, i, 0));
}

struct SAccountRow
{
    const char *name;
    EPanelUser_Type privilege;
    bool alwaysPresent;
};

void AddAccounts(TZRPanel &panel, bool zr640)
{
    // The ZR640 gets two accounts, both always present. ZR65x panels get installer 0 and user 0
    // always present, then installer 1 and users 1 to 7 as optional accounts: ten rows in all.
    std::vector<SAccountRow> rows;
    if (zr640) {
        rows = {{"Installer", EPanelUser_Type::puINSTALLER, true}, {"User", EPanelUser_Type::puNORMAL, true}};
    } else {
        rows = {{"Installer #0", EPanelUser_Type::puINSTALLER, true},
                {"User #0", EPanelUser_Type::puNORMAL, true},
                {"Installer #1", EPanelUser_Type::puINSTALLER, false}};
        static const char *const kUsers[] = {"User #1", "User #2", "User #3", "User #4",
                                             "User #5", "User #6", "User #7"};
        for (const char *name : kUsers)
            rows.push_back({name, EPanelUser_Type::puNORMAL, false});
    }
    int installers = 0, users = 0;
    for (size_t slot = 0; slot < rows.size() && slot < panel.NUM_USERS(); ++slot) {
        const SAccountRow &row = rows[slot];
        // The rank counts within each privilege, so FactoryAccessCode receives the account's index
        // among its own kind. For example, "Installer #1" sits in slot 2 but has rank 1, and "User
        // #1" sits in slot 3 with rank 1.
        const int rank = row.privilege == EPanelUser_Type::puINSTALLER ? installers++ : users++;
        panel.SetRawUser(int(slot), std::make_unique<TZRPanelUser>(QString::fromLatin1(row.name), &panel, int32_t(slot),
                                                                   row.privilege, row.alwaysPresent,
                                                                   FactoryAccessCode(row.privilege, rank)));
    }
    // The communicators' password is taken from installer 0's code, so this must follow the
    // account creation. It is skipped when that account does not exist.
    if (const TZRPanelUser *installer = panel.Installer(0))
        panel.MessageMngr()->SetInstPwdForComms(halvec::ToAnsi(installer->AccessCode()));
}

void SetEventCodes(TZRComm_Event &event, const SPanelEventRow &row)
{
    // Every table row has two SIA characters. The Contact-ID text is parsed as hexadecimal and
    // narrowed to 16 bits.
    event.SiaCode = {row.sia[0], row.sia[1]};
    event.CidCode = static_cast<uint16_t>(halvec::HexTextToInt(QString::fromLatin1(row.cid)));
}

// The panel's events, slot by slot: the PSTN's panel events, then its network events (ZR640),
// then the same for the IP board; codes and triggers once all events of a kind exist.
void AddPanelEvents(TZRPanel &panel, bool zr640)
{
    // The ZR640 takes rows 0 to 15 for both communicators, plus seven network events after each.
    // ZR65x panels take rows 3 to 15 for the PSTN and 3 to 14 for IP. That makes 46 event slots in
    // all on the ZR640 and 25 on the others.
    const int firstRow = zr640 ? 0 : kFirstPanelEventRow;
    const int lastPstnRow = kPeriodicReportRow;
    const int lastIpRow = zr640 ? kPeriodicReportRow : kNetworkFaultRow;
    int slot = 0;
    const auto addNetworkEvents = [&](bool pstn) {
        // Seven network events per communicator, numbered 0 to 6 and stored in the next free
        // slots.
        for (uint8_t n = 0; n < 7; ++n) {
            const QString name = (pstn ? QStringLiteral("PstnNetEvent  %1") : QStringLiteral("IpNetEvent  %1")).arg(n);
            std::unique_ptr<TZRComm_Event> e;
            if (pstn)
                e = std::make_unique<TZR640PSTN_Event>(halvec::EEventOwner_Type::evoNETWORK, n, name, &panel);
            else
                e = std::make_unique<TZR640IP_Event>(halvec::EEventOwner_Type::evoNETWORK, n, name, &panel);
            panel.SetRawEvent(slot++, std::move(e));
        }
    };

    const int firstPstnSlot = slot;
    for (int r = firstRow; r <= lastPstnRow; ++r)
        panel.SetRawEvent(slot++, std::make_unique<TZR640PSTN_Event>(halvec::EEventOwner_Type::evoPANEL,
                                                                     kPanelEvents[r].subtype,
                                                                     QString::fromLatin1(kPanelEvents[r].name), &panel));
    // A second pass walks the same rows over the slots just filled and reads them back through
    // Events, so row r must land in slot firstPstnSlot plus r minus firstRow.
    for (int r = firstRow, s = firstPstnSlot; r <= lastPstnRow; ++r, ++s) {
        TZRComm_Event *e = panel.Events(s);
        kPanelEvents[r].trigger(e->Trigger_Mask);
        SetEventCodes(*e, kPanelEvents[r]);
        // Only the ZR640's three internal rows get voice ids, which are 2, 3 and 4.
        if (zr640 && r < 3)
            e->Id_Vocale = static_cast<uint8_t>(2 + r);
    }
    if (zr640)
        addNetworkEvents(true);

    const int firstIpSlot = slot;
    for (int r = firstRow; r <= lastIpRow; ++r)
        panel.SetRawEvent(slot++, std::make_unique<TZR640IP_Event>(halvec::EEventOwner_Type::evoPANEL,
                                                                   kPanelEvents[r].subtype,
                                                                   QString::fromLatin1(kPanelEvents[r].name), &panel));
    // IP events receive only their triggers; no SIA or Contact-ID codes are set on them here.
    for (int r = firstRow, s = firstIpSlot; r <= lastIpRow; ++r, ++s)
        kPanelEvents[r].trigger(panel.Events(s)->Trigger_Mask);
    if (zr640)
        addNetworkEvents(false);
}

void AddThresholdSets(TZRPanel &panel)
{
    for (int i = 0; i < panel.Num_DdmThresholdSets(); ++i) {
        auto set = std::make_unique<TZRThresholdSet>(QStringLiteral("Thr.Set %1").arg(i + 1), &panel, i,
                                                     uint8_t(std::size(kDdmThresholds)));
        set->Thresholds.assign(std::begin(kDdmThresholds), std::end(kDdmThresholds));
        panel.SetDDM_Thresholds(i, std::move(set));
    }
}

void AddScreenSaverMessage(TZRPanel &panel)
{
    auto message = std::make_unique<TScreenSaverMsg>(QStringLiteral("ScreenSaverMessage"), &panel, 4, 40, 20);
    if (const TZrDataDefaultMapper *mapper = panel.DataMapper()) {
        // The loop is bounded by both the declared line count and the vector's size. Without a
        // mapper, the lines keep whatever the message was constructed with.
        for (int i = 0; i < message->num_lines && i < int(message->Lines.size()); ++i) {
            SScreenSaverMsgLine &line = message->Lines[size_t(i)];
            line.MainLine = halvec::ToAnsi(mapper->CaricaStringaPannelloNoTrim(kLcdTextFirstScreenSaverLine + 3 * i));
            const QString extra = mapper->CaricaStringaPannelloNoTrim(kLcdTextFirstScreenSaverLine + 1 + 3 * i);
            line.ExtraLine = halvec::ToAnsi(extra.left(20));
            // The effect is taken from the low two bits of the 22nd character, and only when the
            // string is at least 22 characters long; otherwise there is no effect.
            line.Effects = extra.size() >= 22 ? static_cast<halvec::ELineFX_Type>(extra.at(21).unicode() & 0x03)
                                              : halvec::ELineFX_Type::lfxNONE;
        }
    }
    panel.SetScreenSaverMsg(std::move(message));
}

void AddReminderTimes(TZRPanel &panel)
{
    TZRPanelOptions *options = panel.Options();
    // The three reminders are appended, not replaced, so this runs once per panel, and front() is
    // the first of them.
    for (int i = 0; i < 3; ++i) {
        auto reminder = std::make_unique<TReminderTime>(QStringLiteral("ReminderTime%1").arg(i + 1), options, i);
        reminder->SetAtDefault();
        options->ResoundAndRetransmitTimes().push_back(std::move(reminder));
    }
    TReminderTime &first = *options->ResoundAndRetransmitTimes().front();
    first.Enabled = true;
    first.Hours = 8;
    first.Minutes = 0;
    options->ReActivationOnNewAlarm = halvec::EResoundModeOnNewAlarm::rmANY_ALARM;
}

void SetSounderOptionDefaults(TZRPanel &panel)
{
    TZRPanelOptions *options = panel.Options();
    options->PulseOnDetectorAlarm = false;
    options->PulseOnPrealarm = false;
    options->PulseOnWarning = true;
    // Panels configured for the Netherlands get the slow whoop tone for alarm and prealarm on both
    // sounder kinds; all others get the fast sweep.
    const ECantaraTone_Type alarmTone = ConfiguredCountryCode() == kCountryNetherlands
                                            ? ECantaraTone_Type::stDUTCH_SLOW_WHOOP
                                            : ECantaraTone_Type::st7HZ_FAST_SWEEP;
    for (TSound *s : {&options->CantaraSndAlarm, &options->CantaraSndPrealarm, &options->AvBaseSndAlarm,
                      &options->AvBaseSndPrealarm})
        s->Tone = alarmTone;
    options->CantaraSndWarning.Tone = ECantaraTone_Type::st2TONE;
    options->AvBaseSndWarning.Tone = ECantaraTone_Type::st2TONE;
    // The Cantara sounds start at volume 1 and the AvBase sounds at volume 3.
    for (TSound *s : {&options->CantaraSndAlarm, &options->CantaraSndPrealarm, &options->CantaraSndWarning})
        s->Volume = 1;
    for (TSound *s : {&options->AvBaseSndAlarm, &options->AvBaseSndPrealarm, &options->AvBaseSndWarning})
        s->Volume = 3;
    for (TSound *s : {&options->CantaraSndAlarm, &options->CantaraSndPrealarm, &options->CantaraSndWarning,
                      &options->AvBaseSndAlarm, &options->AvBaseSndPrealarm, &options->AvBaseSndWarning}) {
        s->Blink = true;
        s->BlinkAtHighFreq = false;
        // The panel keeps a beacon's blinking as its intensity (on unless off), as the sounder
        // editor writes it: blinking at the lower intensity, so that the panel is told to blink
        // and a read gives the blinking back.
        s->BlinkIntensity = 1;
    }
}

// One holder per panel of the RS-485 network, with an event per communicator of the panel.
void AddNetworkPanelEvents(TZRPanel &panel)
{
    // One holder for each of the eight network panel indexes 0 to 7. Each holder gets a PSTN event
    // and an IP event matching the panel's communicators. Communicators of any other type add
    // nothing, and a missing communicator aborts the build with a program error.
    for (int p = 0; p < 8; ++p) {
        auto holder = std::make_unique<TPanelEvents>();
        for (int c = 0; c < panel.NUM_COMMUNICATORS(); ++c) {
            const TZRCommunicator *communicator = panel.Communicator(c);
            if (!communicator)
                throw halvec::EProgramError(
                    QStringLiteral("Error: Communicators not created before creating events for the panel"));
            if (communicator->Communicator_Type() == halvec::EPanelCommunicator_Type::pcPSTN)
                holder->ZR640PSTN_Event = std::make_unique<TZR640PSTN_Event>(
                    halvec::EEventOwner_Type::evoNETWORK, uint8_t(p),
                    QStringLiteral("PSTN Evt for Panel%1%2").arg(p).arg(c + 1), &panel);
            else if (communicator->Communicator_Type() == halvec::EPanelCommunicator_Type::pcIP)
                holder->ZR640IP_Event = std::make_unique<TZR640IP_Event>(
                    halvec::EEventOwner_Type::evoNETWORK, uint8_t(p), QStringLiteral("IP Evt for panel ") + QString::number(p) + QLatin1Char('2'),
                    &panel);
        }
        panel.strPanelEventList().push_back(std::move(holder));
    }
}

void SetPowerFigures(TZRPanel &panel, double auxAlarm_mA)
{
    panel.SetHasOwnPwrSupply(true);
    panel.SetBatteryStbyTime_H(72);
    panel.SetBatteryAlarmTime_M(30);
    panel.SetBatterySize_Ah(23);
    panel.SetAuxStbyLoad_mA(0.0);
    panel.SetAuxAlarmLoad_mA(auxAlarm_mA);
}

template <typename TBatteryModel>
void AddBatteries(TZRPanel &panel)
{
    // Battery names count from 0, so the two batteries are "Default battery 0" and "Default
    // battery 1".
    for (int slot = 0; slot < kNumBatteries; ++slot)
        panel.SetBattery(slot, std::make_unique<TBatteryModel>(QStringLiteral("Default battery %1").arg(slot), &panel, slot));
}

} // namespace

// Delegates so the dimensions are computed once, before the base is built, and then handed both to
// the base and to the body.
TZR640P::TZR640P(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
                 const TZRPanelConfigurationElement &AConfiguration)
    : TZR640P(name, AOwner, idxOnParent, AConfiguration, PanelDimensions(Epanel_Type::ptZR640, AConfiguration))
{
}

TZR640P::TZR640P(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
                 const TZRPanelConfigurationElement &AConfiguration, const SPanelDimensions &d)
    : TZRPanel(name, AOwner, idxOnParent, Epanel_Type::ptZR640, AConfiguration.PanelNetworkRole(), d.loops, d.zones,
               d.outputs, kNumComms, d.fws, kNumBatteries, d.users, kNumLanguages, kNumDelays, d.events, d.slaves,
               d.repeaters, d.mfis, kNumDdmSets)
{
    const SCurrents currents = CurrentsOf(Epanel_Type::ptZR640);
    SetDataMapper(std::make_unique<TZrDataDefaultMapper>(ConfiguredLanguage(), AConfiguration));
    // The ZR640 has a product code of its own, distinct from the ZR65x codes.
    SetProductCode(halvec::SwapWord(kProductCodeZR640));
    FstbyCurrent_mA = currents.panelStby;
    FalarmCurrent_mA = currents.panelAlarm;

    // The default port is chosen before any other slot is filled. It only sets the console channel
    // and opens nothing.
    ChooseDefaultPort(*ConsoleChannelInUse(), QStringLiteral("Halvec"));

    // The main controller's version comes from the configuration, while the loop and
    // user-interface controllers start at "1". WidenLoopDeviceTypes is never called for the ZR640,
    // so its loops keep the types their class gives them.
    AddFirmware(std::make_unique<TZRMcuFirmware>(QStringLiteral("MAIN_CONTROLLER"), this, 0, EMcuId_Type::mfMAIN_CTRL,
                                                 AConfiguration.FirmwareVersion().AsString()));
    AddFirmware(std::make_unique<TZRMcuFirmware>(QStringLiteral("LOOP_CONTROLLER"), this, 1, EMcuId_Type::mfLOOP_CTRL,
                                                 QStringLiteral("1")));
    AddFirmware(std::make_unique<TZRMcuFirmware>(QStringLiteral("USER_INTERFACE"), this, 2, EMcuId_Type::mfUSER_IF,
                                                 QStringLiteral("1")));

    AddNetworkDevices(*this, currents, true);
    AddLogicLoops(*this, Epanel_Type::ptZR640);
    AddCommunicators(*this, Epanel_Type::ptZR640, DataMapper());
    AddZones(*this, DataMapper(), true);

    SetInstallablePsus({EpanelPsu_Type::pstQMV140T24});
    SetPowerSupply(std::make_unique<TQMV140T24>(QStringLiteral("Default Psu")));
    SetPowerFigures(*this, currents.auxAlarm);
    AddBatteries<TKT12170>(*this);
    // The outputs follow the configured variant, so a ZR648 gets 20 and a ZR643 18, limited by the
    // base's output count.
    AddOutputs(*this, ZR640Outputs(AConfiguration.PanelVariant()), QStringLiteral("Default Panel Output name"));
    AddDelays(*this);
    AddAccounts(*this, true);
    SetActiveLanguage(0);
    Languages() = QStringList{QStringLiteral("Italiano"), QStringLiteral("English")};
    // The ZR640 gets no screen-saver message, no reminder times, no sounder defaults and no
    // per-network-panel events.
    AddPanelEvents(*this, true);
    AddThresholdSets(*this);
}

bool TZR640P::SwitchToLanguage(const QString &language)
{
    // The ZR640 cannot tell its variant, so the panel's switch always fails here.
    return TZRPanel::SwitchToLanguage(language);
}

bool TZR640P::DecodeLogEvent(const halvec::TLogEntry *event, TLogEventTexts &texts) const
{
    // The user's language is passed on, or null when no core exists.
    return DecodeZR640LogEvent(*this, UsersLanguage(), event, texts);
}

bool TZR640P::IsClearLogEvent(const halvec::TLogEntry *event) const
{
    return IsClearLogEventOf(*this, event);
}

TZR65xPanel::TZR65xPanel(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
                         const TZRPanelConfigurationElement &AConfiguration, Epanel_Type model)
    : TZR65xPanel(name, AOwner, idxOnParent, AConfiguration, model, PanelDimensions(model, AConfiguration))
{
}

TZR65xPanel::TZR65xPanel(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
                         const TZRPanelConfigurationElement &AConfiguration, Epanel_Type model,
                         const SPanelDimensions &d)
    : TZRPanel(name, AOwner, idxOnParent, model, AConfiguration.PanelNetworkRole(), d.loops, d.zones, d.outputs,
               kNumComms, d.fws, kNumBatteries, d.users, kNumLanguages, kNumDelays, d.events, d.slaves, d.repeaters,
               d.mfis, kNumDdmSets)
{
    const Epanel_Variant variant = AConfiguration.PanelVariant();
    const SCurrents currents = CurrentsOf(model);
    const bool zr652 = model == Epanel_Type::ptZR652;

    // The ZR652 builds its id with a brand through InitPanelId; the ZR674 and ZR687 set the plain
    // text id.
    if (zr652)
        InitPanelId(halvec::EBrand_Type::pbZIRVANDER, QByteArrayLiteral("0000"));
    else
        SetPanelId(QStringLiteral("0000"));

    SetDataMapper(std::make_unique<TZrDataDefaultMapper>(ConfiguredLanguage(), AConfiguration));
    TZrDataDefaultMapper *mapper = DataMapper();
    // All four default labels share one panel text. Zone and address-book labels get numbers,
    // while output and device labels do not.
    mapper->LanguageNameString = mapper->CaricaStringaPannello(kLcdTextLanguageName);
    const QString label = mapper->CaricaStringaPannello(kLcdTextDefaultLabel);
    mapper->ZoneDefaultLabel = label;
    mapper->OutputDefaultLabel = label;
    mapper->DeviceDefaultLabel = label;
    mapper->AddressBookEntryDefaultLabel = label;
    mapper->AddZoneNumberToLabel = true;
    mapper->AddOutputNumberToLabel = false;
    mapper->AddDeviceAdrressToLabel = false;
    mapper->AddAbEntryNumberToLabel = true;

    setName(halvec::PanelTypeToLongText(AConfiguration.PanelType()));

    // L, H and pvNONE get the standard code, and the UL variants get the UL code. Any other
    // variant leaves the product code as the base set it, which then decides what
    // VariantFromPowerSupply returns.
    if (variant == Epanel_Variant::pvNONE || IsLorH(variant))
        SetProductCode(halvec::SwapWord(kProductCode));
    else if (IsUL(variant))
        SetProductCode(halvec::SwapWord(kProductCodeUL));
    FstbyCurrent_mA = currents.panelStby;
    FalarmCurrent_mA = currents.panelAlarm;

    ChooseDefaultPort(*ConsoleChannelInUse(), QStringLiteral("Zirvander ZR652"));

    AddFirmware(std::make_unique<TZRMcuFirmware>(QStringLiteral("MAIN_CONTROLLER"), this, 0, EMcuId_Type::mfMAIN_CTRL,
                                                 AConfiguration.FirmwareVersion().AsString()));
    // The auxiliary controller sits at index 1 on the ZR652 and at index 2 on the other models.
    AddFirmware(std::make_unique<TZRMcuFirmware>(QStringLiteral("AUXILIARY_CNTRLR"), this, zr652 ? 1 : 2,
                                                 EMcuId_Type::mfAUX, QStringLiteral("01.02")));

    AddNetworkDevices(*this, currents, false);
    AddLogicLoops(*this, model);
    // Must follow both AddFirmware and AddLogicLoops, because it reads the main firmware record
    // and widens every loop.
    WidenLoopDeviceTypes(*this, model, variant);
    AddCommunicators(*this, model, mapper);
    AddZones(*this, mapper, false);

    // On the ZR652, L and H may both use the 35 and 60 supplies, with L defaulting to 35 and H to
    // 60. UL allows only the 60 supply. The ZR674 and ZR687 allow the 140 supply for L, H and UL.
    // Any other variant gets no supply here.
    if (zr652) {
        if (variant == Epanel_Variant::pvZR652L || variant == Epanel_Variant::pvZR652H) {
            SetInstallablePsus({EpanelPsu_Type::pstQMV35T24, EpanelPsu_Type::pstQMV60T24});
            if (variant == Epanel_Variant::pvZR652L)
                SetPowerSupply(std::make_unique<TQMV35T24>(QStringLiteral("Default Psu")));
            else
                SetPowerSupply(std::make_unique<TQMV60T24>(QStringLiteral("Default Psu")));
        } else if (variant == Epanel_Variant::pvZR652UL) {
            SetInstallablePsus({EpanelPsu_Type::pstQMV60T24});
            SetPowerSupply(std::make_unique<TQMV60T24>(QStringLiteral("Default Psu")));
        }
    } else if (IsLorH(variant) || IsUL(variant)) {
        SetInstallablePsus({EpanelPsu_Type::pstQMV140T24});
        SetPowerSupply(std::make_unique<TQMV140T24>(QStringLiteral("Default Psu")));
    }

    SetPowerFigures(*this, currents.auxAlarm);
    halvec::SZRBatterySet_Type batteries;
    static constexpr int kZR652Batteries[] = {7, 12, 38};
    static constexpr int kLargerBatteries[] = {17, 38};
    // The battery types are bit positions in the set: 7, 12 and 38 on the ZR652, and 17 and 38 on
    // the others. The installed type is the smallest one.
    for (int type : zr652 ? std::span<const int>(kZR652Batteries) : std::span<const int>(kLargerBatteries))
        batteries.set(size_t(type));
    SetInstallableBatteries(batteries);
    SetInstalledBatteryType(zr652 ? 7 : 17);
    if (zr652)
        AddBatteries<TKT1270>(*this);
    else
        AddBatteries<TKT12170>(*this);

    AddOutputs(*this, std::vector<SOutputRow>(std::begin(kZR65xOutputs), std::end(kZR65xOutputs)),
               mapper->OutputDefaultLabel);
    // These indexes follow kZR65xOutputs. SC1 is silenceable and driven by the panel alarm. SC2
    // stays silenceable except in the Netherlands. FIRE is never silenceable and is driven by the
    // panel alarm. FAULT is silenceable and driven by the panel fault.
    Output(0)->Silenceable = true;
    Output(0)->OptionsPanel.Alarm = true;
    if (ConfiguredCountryCode() == kCountryNetherlands)
        Output(1)->Silenceable = false;
    Output(4)->Silenceable = false;
    Output(4)->OptionsPanel.Alarm = true;
    Output(5)->Silenceable = true;
    Output(5)->OptionsPanel.Fault = true;
    // The FIRE relay reports its alarm and the FAULT relay its fault to the network whatever is
    // sent (their pages carry these bits set), so the defaults say what a read gives back.
    if (halvec::TGeneralEventMask *network = Output(4)->OptionsNetwork())
        network->Alarm = true;
    if (halvec::TGeneralEventMask *network = Output(5)->OptionsNetwork())
        network->Fault = true;

    AddDelays(*this);
    AddAccounts(*this, false);
    SetActiveLanguage(0);
    // L/H variants get Italian and English, and UL variants English and Spanish. pvNONE keeps the
    // base's language list.
    if (IsLorH(variant))
        Languages() = QStringList{QStringLiteral("Italiano"), QStringLiteral("English")};
    else if (IsUL(variant))
        Languages() = QStringList{QStringLiteral("English"), QStringLiteral("Espanol")};
    AddPanelEvents(*this, false);
    AddThresholdSets(*this);
    AddScreenSaverMessage(*this);
    if (IsUL(variant))
        AddReminderTimes(*this);
    // Sounder defaults apply only to L/H variants at or above the gate, which is "1.12.x" on the
    // ZR652 and "1.0.x" on the others. UL variants, and firmware below the gate, keep the option
    // values as the base left them.
    const char *sounderGate = zr652 ? "1.12.x" : "1.0.x";
    if (IsLorH(variant) && AConfiguration.FirmwareVersion().compareTo(QString::fromLatin1(sounderGate)) >= 0)
        SetSounderOptionDefaults(*this);
    // Runs only on the ZR674 and ZR687, and only after AddCommunicators, which it needs to avoid
    // throwing.
    if (!zr652)
        AddNetworkPanelEvents(*this);

    // Installed last, once every slot of the model exists.
    InstallRtPollRoutine();
}

bool TZR65xPanel::SwitchToLanguage(const QString &language)
{
    // A failed switch leaves the mapper untouched. A successful one reloads the language name and
    // the shared default label, and turns off number suffixes for every label.
    const bool switched = TZRPanel::SwitchToLanguage(language);
    if (switched) {
        TZrDataDefaultMapper *mapper = DataMapper();
        mapper->LanguageNameString = mapper->CaricaStringaPannello(kLcdTextLanguageName);
        const QString label = mapper->CaricaStringaPannello(kLcdTextDefaultLabel);
        mapper->ZoneDefaultLabel = label;
        mapper->OutputDefaultLabel = label;
        mapper->DeviceDefaultLabel = label;
        mapper->AddressBookEntryDefaultLabel = label;
        mapper->AddZoneNumberToLabel = false;
        mapper->AddOutputNumberToLabel = false;
        mapper->AddDeviceAdrressToLabel = false;
        mapper->AddAbEntryNumberToLabel = false;
    }
    return switched;
}

bool TZR65xPanel::DecodeLogEvent(const halvec::TLogEntry *event, TLogEventTexts &texts) const
{
    return DecodeZR652LogEvent(*this, UsersLanguage(), event, texts);
}

bool TZR65xPanel::IsClearLogEvent(const halvec::TLogEntry *event) const
{
    return IsClearLogEventOf(*this, event);
}

Epanel_Variant TZR65xPanel::VariantFromPowerSupply(Epanel_Variant ul, Epanel_Variant with35, Epanel_Variant with60,
                                                   Epanel_Variant with140) const
{
    // The UL product code wins whatever supply is fitted. Otherwise the supply picks the variant,
    // and a supply whose argument is pvNONE throws; a ZR674P with the 60 supply, for example,
    // throws.
    if (ProductCode() == halvec::SwapWord(kProductCodeUL))
        return ul;
    const EpanelPsu_Type psu = PowerSupplyType();
    const Epanel_Variant variant = psu == EpanelPsu_Type::pstQMV35T24    ? with35
                                   : psu == EpanelPsu_Type::pstQMV60T24  ? with60
                                   : psu == EpanelPsu_Type::pstQMV140T24 ? with140
                                                                         : Epanel_Variant::pvNONE;
    if (variant == Epanel_Variant::pvNONE)
        throw halvec::EProgramError(QString::fromLatin1(ClassName()) +
                                    QStringLiteral(".GetPanelVariant: Unknown panel variant"));
    return variant;
}

TZR652P::TZR652P(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
                 const TZRPanelConfigurationElement &AConfiguration)
    : TZR65xPanel(name, AOwner, idxOnParent, AConfiguration, Epanel_Type::ptZR652)
{
}

double TZR652P::GetAuxAlarmLoad_mA() const
{
    // Fixed at 500 mA for the ZR652, whatever load is stored or battery is fitted.
    return 500.0;
}

int TZR652P::MaxLogicLoopCurrent_mA() const
{
    switch (PowerSupply()->PsuType()) {
    case EpanelPsu_Type::pstQMV35T24:
        return 200;
    case EpanelPsu_Type::pstQMV60T24:
        // With the 60 supply the limit depends on the battery: a 12 Ah battery gives 400 mA, while
        // 38 Ah gives 200 mA.
        return BatterySize_Ah() < 38 ? 400 : 200;
    default:
        return TZRPanel::MaxLogicLoopCurrent_mA();
    }
}

Epanel_Variant TZR652P::PanelVariant() const
{
    return VariantFromPowerSupply(Epanel_Variant::pvZR652UL, Epanel_Variant::pvZR652L, Epanel_Variant::pvZR652H,
                                  Epanel_Variant::pvNONE);
}

namespace {

// The auxiliary alarm load of a ZR674 or ZR687 by the size of its battery; beyond 38 Ah the
// larger batteries keep the figure of the 18 to 38 Ah range.
double AuxAlarmLoadByBattery(uint8_t batterySize_Ah, double upTo12, double upTo17, double above17)
{
    if (batterySize_Ah <= 12)
        return upTo12;
    if (batterySize_Ah <= 17)
        return upTo17;
    return above17;
}

int MaxLoopCurrentOf14x(const TZRPanel &panel)
{
    // The 140 supply allows 800 mA per loop; any other supply allows 400 mA.
    return panel.PowerSupply()->PsuType() == EpanelPsu_Type::pstQMV140T24 ? 800 : 400;
}

} // namespace

TZR674P::TZR674P(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
                 const TZRPanelConfigurationElement &AConfiguration)
    : TZR65xPanel(name, AOwner, idxOnParent, AConfiguration, Epanel_Type::ptZR674)
{
}

double TZR674P::GetAuxAlarmLoad_mA() const
{
    // Without the battery-size flag, the stored load is returned, which SetPowerFigures set to the
    // model's figure. With it, the battery decides: 12 Ah gives 3300, 17 Ah gives 3100 and 38 Ah
    // gives 2200.
    if (!FlagBatterySize())
        return AuxAlarmLoad_mA();
    return AuxAlarmLoadByBattery(BatterySize_Ah(), 3300.0, 3100.0, 2200.0);
}

int TZR674P::MaxLogicLoopCurrent_mA() const
{
    return MaxLoopCurrentOf14x(*this);
}

Epanel_Variant TZR674P::PanelVariant() const
{
    // Only the 140 supply maps to a variant here, H. The UL product code gives UL, and any other
    // supply throws.
    return VariantFromPowerSupply(Epanel_Variant::pvZR674UL, Epanel_Variant::pvNONE, Epanel_Variant::pvNONE,
                                  Epanel_Variant::pvZR674H);
}

TZR687P::TZR687P(const QString &name, halvec::TNamed *AOwner, int32_t idxOnParent,
                 const TZRPanelConfigurationElement &AConfiguration)
    : TZR65xPanel(name, AOwner, idxOnParent, AConfiguration, Epanel_Type::ptZR687)
{
}

double TZR687P::GetAuxAlarmLoad_mA() const
{
    if (!FlagBatterySize())
        return AuxAlarmLoad_mA();
    // With the battery-size flag, the ZR687's figures by battery size are 2000, 1900 and 1000 mA.
    return AuxAlarmLoadByBattery(BatterySize_Ah(), 2000.0, 1900.0, 1000.0);
}

int TZR687P::MaxLogicLoopCurrent_mA() const
{
    return MaxLoopCurrentOf14x(*this);
}

Epanel_Variant TZR687P::PanelVariant() const
{
    return VariantFromPowerSupply(Epanel_Variant::pvZR687UL, Epanel_Variant::pvNONE, Epanel_Variant::pvNONE,
                                  Epanel_Variant::pvZR687H);
}

bool TZR652P::CanConvertToFwVersion(const halvec::TVersionNumber &newVersion) const
{
    return CanConvertZR652ToFwVersion(*this, newVersion);
}

void TZR652P::ConvertToFwVersion(const halvec::TVersionNumber &newVersion)
{
    ConvertZR652ToFwVersion(*this, newVersion);
}

bool TZR674P::CanConvertToFwVersion(const halvec::TVersionNumber &newVersion) const
{
    return CanConvertZR674ToFwVersion(*this, newVersion);
}

void TZR674P::ConvertToFwVersion(const halvec::TVersionNumber &newVersion)
{
    ConvertZR674ToFwVersion(*this, newVersion);
}

bool TZR687P::CanConvertToFwVersion(const halvec::TVersionNumber &newVersion) const
{
    // The ZR687 shares the ZR674's conversion rules and conversion.
    return CanConvertZR674ToFwVersion(*this, newVersion);
}

void TZR687P::ConvertToFwVersion(const halvec::TVersionNumber &newVersion)
{
    ConvertZR674ToFwVersion(*this, newVersion);
}

} // namespace zrc
