/*
 * Reads and writes the panel's small parts to and from the installation XML, and gives them their
 * defaults. Each FromXmlNode and ToXmlNode returns at once on a null node, hands the node to its
 * base class first, then adds its own attributes and child elements. Lists are paired with the
 * file by position, and only up to the shorter of the two. A file with more or fewer elements than
 * the model therefore neither grows nor shrinks the model. A zone builds one event per
 * communicator of its panel, so the panel must create its communicators before its zones.
 */
#include "family/zr_panel_parts.h"

#include "family/zr_panel.h"

#include "platform/model/xml_children.h"
#include "platform/program_error.h"
#include "platform/xml_utils.h"

#include <algorithm>

namespace zrc {

using halvec::EPanelCommunicator_Type;
using halvec::Epresence_Type;
using halvec::XmlChild;
using halvec::XmlChildElements;

namespace {

// Delphi's date of a time of day, so the element reads back the same everywhere.
const QDate kTimeOfDayDate(1899, 12, 30);

// A missing element leaves the time as it was, so a value set earlier by SetAtDefault stands; of
// the stored date-time only the time of day is kept.
void ReadTimeOfDay(pugi::xml_node element, QTime &time)
{
    if (element)
        time = halvec::XmlReadDateTime(element).time();
}


// Writes a child called name that holds Alarm, Prealarm and Warning elements, the layout
// ReadSounds expects.
void WriteSounds(pugi::xml_node dest, const char *name, const TSound &alarm, const TSound &prealarm,
                 const TSound &warning)
{
    pugi::xml_node sounds = dest.append_child(name);
    WriteSoundAttrs(sounds.append_child("Alarm"), alarm);
    WriteSoundAttrs(sounds.append_child("Prealarm"), prealarm);
    WriteSoundAttrs(sounds.append_child("Warning"), warning);
}

// Children are matched by element name, not by position, so their order is free. An unknown name
// is skipped, and a sound with no element is not touched.
void ReadSounds(pugi::xml_node source, TSound &alarm, TSound &prealarm, TSound &warning)
{
    for (pugi::xml_node child : XmlChildElements(source)) {
        const std::string_view name = child.name();
        if (name == "Alarm")
            ReadSoundAttrs(child, alarm);
        else if (name == "Prealarm")
            ReadSoundAttrs(child, prealarm);
        else if (name == "Warning")
            ReadSoundAttrs(child, warning);
    }
}

} // namespace

// The base constructor takes no board id, so the id is set once the base is built.
TZRMcuFirmware::TZRMcuFirmware(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                               halvec::EMcuId_Type fwType, const QString &fwVer)
    : TMcuFirmware(name, owner, idxOnParent, fwVer)
{
    SetMcu_Id(fwType);
}

TZRNetwork_485_Device::TZRNetwork_485_Device(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                                             uint8_t Address_485, halvec::EMcuId_Type fwType, const QString &fwVer)
    : TElectronicDevice(name, owner, idxOnParent, 1), FAddress(Address_485)
{
    // The device keeps one firmware record, created with the board type and version passed in.
    AddFirmware(std::make_unique<TZRMcuFirmware>(name, owner, idxOnParent, fwType, fwVer));
    // A board on the network draws from the panel, with 25 mA both at standby and in alarm.
    FHasOwnPwrSupply = false;
    FstbyCurrent_mA = kDefaultCurrent_mA;
    FalarmCurrent_mA = kDefaultCurrent_mA;
}

// The base reads its part first. The presence reader is handed prtPRESENT_AND_ENABLED as its
// fallback, while a newly created device starts as prtNOT_PRESENT.
void TZRNetwork_485_Device::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TElectronicDevice::FromXmlNode(source);
    halvec::XmlReadByteAttr(source, "netAddr", FAddress);
    halvec::XmlReadEnumAttr(source, "present", Presence, halvec::Epresence_Type::prtPRESENT_AND_ENABLED);
}

void TZRNetwork_485_Device::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TElectronicDevice::ToXmlNode(dest);
    // The address and the presence go out as integers, the form FromXmlNode reads back.
    halvec::XmlWriteAttr(dest, "netAddr", static_cast<int32_t>(FAddress));
    halvec::XmlWriteAttr(dest, "present", static_cast<int32_t>(Presence));
}

// pwd serves both as the current code and as the factory code kept for ResetAccessCodeToFactory.
// An account that is not always enabled keeps the prtNOT_PRESENT it starts with.
TZRPanelUser::TZRPanelUser(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                           halvec::EPanelUser_Type Priv, bool alwaysEnabled, const QString &pwd)
    : TPanelUser(name, owner, idxOnParent, Priv, pwd), FAlwaysPresent(alwaysEnabled), FFactoryCode(pwd)
{
    if (FAlwaysPresent)
        FPresence = Epresence_Type::prtPRESENT_AND_ENABLED;
}

bool TZRPanelUser::SetPresence(Epresence_Type value)
{
    // Nothing here clears FAlwaysPresent; only FromXmlNode can, from an alwPres attribute that is
    // false.
    if (FAlwaysPresent)
        return value == Epresence_Type::prtPRESENT_AND_ENABLED;
    FPresence = value;
    return true;
}

void TZRPanelUser::SetAccessCode(const QString &code)
{
    // Password is the code held by the base user, which AccessCode returns.
    Password = code;
    FAccessCodeKnown = true;
}

void TZRPanelUser::ResetAccessCodeToFactory()
{
    Password = FFactoryCode;
    FAccessCodeKnown = false;
}

void TZRPanelUser::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    // Files of older versions may carry the code; the user put it there, so it counts as known.
    const bool fileHasCode = static_cast<bool>(source.attribute("password"));
    // Only whether the password attribute exists is tested here; reading its value is left to the
    // base class.
    TPanelUser::FromXmlNode(source);
    if (fileHasCode)
        FAccessCodeKnown = true;
    bool always = FAlwaysPresent;
    // hasAlways is true only when the file carries alwPres; without it the flag keeps the value
    // given at construction.
    const bool hasAlways = halvec::XmlReadBoolAttr(source, "alwPres", always);
    // alwPres true forces present and enabled and skips the present attribute, the only presence
    // SetPresence would allow. alwPres false clears the flag, and the presence is then read from
    // the file like any other account's.
    if (hasAlways && always) {
        FAlwaysPresent = true;
        FPresence = Epresence_Type::prtPRESENT_AND_ENABLED;
        return;
    }
    if (hasAlways)
        FAlwaysPresent = always;
    halvec::XmlReadEnumAttr(source, "present", FPresence, halvec::Epresence_Type::prtPRESENT_AND_ENABLED);
}

void TZRPanelUser::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TPanelUser::ToXmlNode(dest);
    // alwPres is written so that a reload restores the flag rather than the constructor's value.
    halvec::XmlWriteBoolAttr(dest, "alwPres", FAlwaysPresent);
    halvec::XmlWriteAttr(dest, "present", static_cast<int32_t>(FPresence));
}

void TReminderTime::SetAtDefault()
{
    Enabled = false;
    Hours = 0;
    Minutes = 0;
}

void TReminderTime::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    // Each value is handed to its reader as it stands; enabled, hh and mm are the reminder's only
    // data of its own.
    TNamedIndexed::FromXmlNode(source);
    halvec::XmlReadBoolAttr(source, "enabled", Enabled);
    halvec::XmlReadByteAttr(source, "hh", Hours);
    halvec::XmlReadByteAttr(source, "mm", Minutes);
}

void TReminderTime::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    halvec::XmlWriteBoolAttr(dest, "enabled", Enabled);
    // Hours and minutes are written as integers, the form the byte readers take back.
    halvec::XmlWriteAttr(dest, "hh", static_cast<int32_t>(Hours));
    halvec::XmlWriteAttr(dest, "mm", static_cast<int32_t>(Minutes));
}

TZRPanelOptions::TZRPanelOptions(const QString &name, halvec::TNamed *owner) : TNamedOwned(name, owner) {}

TZRPanelOptions::~TZRPanelOptions() = default;

void TZRPanelOptions::SetAtDefault()
{
    // The five delays go back to 300, 60, 60, 60 and 2. The panel returns to day mode, switching
    // automatically to night at 20:00 and back to day at 06:00. The monostable outputs get 3 and
    // the timed warning 5.
    InvestigationDelay = 300;
    PowerLossDelay = 60;
    PrealarmDelay = 60;
    SilencingDelay = 60;
    ResetDelay = 2;
    PanelWorkingMode = halvec::EpanelWorkingMode_Type::pwmDAY;
    SwDayToNightEnable = true;
    TimeDayToNight = QTime(20, 0);
    SwNightToDayEnable = true;
    TimeNightToDay = QTime(6, 0);
    ConvZoneDisabled = false;
    NetworkEnabled = false;
    NetworkCommands = false;
    NetworkBuzzSilence = false;
    LockInstallerPwd = false;
    ReActivationOnNewAlarm = halvec::EResoundModeOnNewAlarm::rmALARM_ON_OTHER_ZONE;
    ScreenSaverDisabled = false;
    SilencingDelayDisabled = false;
    MonostableOutputsDuration = 3;
    // The constructor leaves the reminder list empty, so only reminders the owner has already
    // added are reset; a null slot is skipped.
    for (const auto &reminder : FResoundAndRetransmitTimes)
        if (reminder)
            reminder->SetAtDefault();
    TimedWarningDuration = 5;
}

void TZRPanelOptions::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedOwned::FromXmlNode(source);
    using halvec::XmlReadBoolAttr;
    using halvec::XmlReadIntAttr;
    XmlReadIntAttr(source, "investDly", InvestigationDelay);
    XmlReadIntAttr(source, "pwrLossDly", PowerLossDelay);
    XmlReadIntAttr(source, "palmDly", PrealarmDelay);
    XmlReadIntAttr(source, "slncDly", SilencingDelay);
    XmlReadIntAttr(source, "rstDly", ResetDelay);
    // The fallbacks handed to the enum readers, pwmAUTO here and rmANY_ALARM below, differ from
    // the pwmDAY and rmALARM_ON_OTHER_ZONE set by SetAtDefault.
    halvec::XmlReadEnumAttr(source, "pnlWrkMode", PanelWorkingMode, halvec::EpanelWorkingMode_Type::pwmAUTO);
    XmlReadBoolAttr(source, "enblD2N", SwDayToNightEnable);
    XmlReadBoolAttr(source, "enblN2D", SwNightToDayEnable);
    XmlReadBoolAttr(source, "dsblConvZn", ConvZoneDisabled);
    XmlReadBoolAttr(source, "netEnbld", NetworkEnabled);
    XmlReadBoolAttr(source, "netCmds", NetworkCommands);
    XmlReadBoolAttr(source, "netBzzSlnc", NetworkBuzzSilence);
    XmlReadBoolAttr(source, "lckInstPwd", LockInstallerPwd);
    halvec::XmlReadEnumAttr(source, "reactivateOnNewAlm", ReActivationOnNewAlarm,
                            halvec::EResoundModeOnNewAlarm::rmANY_ALARM);
    XmlReadBoolAttr(source, "screenSaverDisabled", ScreenSaverDisabled);
    XmlReadBoolAttr(source, "silencingDelayDisabled", SilencingDelayDisabled);
    XmlReadIntAttr(source, "monostableOutputsDuration", MonostableOutputsDuration);
    XmlReadBoolAttr(source, "pulseOnDetectorAlarm", PulseOnDetectorAlarm);
    XmlReadBoolAttr(source, "pulseOnPrealarm", PulseOnPrealarm);
    XmlReadBoolAttr(source, "pulseOnWarning", PulseOnWarning);
    XmlReadIntAttr(source, "timedWarningDuration", TimedWarningDuration);
    // The two switch times are child elements, not attributes, matching what XmlWriteDateTime
    // writes in ToXmlNode.
    ReadTimeOfDay(XmlChild(source, "timeD2N"), TimeDayToNight);
    ReadTimeOfDay(XmlChild(source, "timeN2D"), TimeNightToDay);

    // Reminders pair with the file's elements by position. With three elements and two reminders,
    // n is 2 and the third element is ignored; with one element, the second reminder keeps its
    // value.
    const std::vector<pugi::xml_node> reminders = XmlChildElements(XmlChild(source, "retransmitTimes"));
    const size_t n = std::min(reminders.size(), FResoundAndRetransmitTimes.size());
    for (size_t i = 0; i < n; ++i)
        if (std::string_view(reminders[i].name()) == "retransmitTime" && FResoundAndRetransmitTimes[i])
            FResoundAndRetransmitTimes[i]->FromXmlNode(reminders[i]);

    // Each of the two sound groups is read from its own child element; a missing group leaves its
    // three sounds unchanged.
    ReadSounds(XmlChild(source, "cantaraSnds"), CantaraSndAlarm, CantaraSndPrealarm, CantaraSndWarning);
    ReadSounds(XmlChild(source, "avBaseSnds"), AvBaseSndAlarm, AvBaseSndPrealarm, AvBaseSndWarning);
}

void TZRPanelOptions::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedOwned::ToXmlNode(dest);
    using halvec::XmlWriteAttr;
    using halvec::XmlWriteBoolAttr;
    // Attribute names match FromXmlNode one for one; renaming one on only one side leaves that
    // option unread on reload.
    XmlWriteAttr(dest, "investDly", InvestigationDelay);
    XmlWriteAttr(dest, "pwrLossDly", PowerLossDelay);
    XmlWriteAttr(dest, "palmDly", PrealarmDelay);
    XmlWriteAttr(dest, "slncDly", SilencingDelay);
    XmlWriteAttr(dest, "rstDly", ResetDelay);
    XmlWriteAttr(dest, "pnlWrkMode", static_cast<int32_t>(PanelWorkingMode));
    XmlWriteBoolAttr(dest, "enblD2N", SwDayToNightEnable);
    XmlWriteBoolAttr(dest, "enblN2D", SwNightToDayEnable);
    XmlWriteBoolAttr(dest, "dsblConvZn", ConvZoneDisabled);
    XmlWriteBoolAttr(dest, "netEnbld", NetworkEnabled);
    XmlWriteBoolAttr(dest, "netCmds", NetworkCommands);
    XmlWriteBoolAttr(dest, "netBzzSlnc", NetworkBuzzSilence);
    XmlWriteBoolAttr(dest, "lckInstPwd", LockInstallerPwd);
    XmlWriteAttr(dest, "reactivateOnNewAlm", static_cast<int32_t>(ReActivationOnNewAlarm));
    XmlWriteBoolAttr(dest, "screenSaverDisabled", ScreenSaverDisabled);
    XmlWriteBoolAttr(dest, "silencingDelayDisabled", SilencingDelayDisabled);
    XmlWriteAttr(dest, "monostableOutputsDuration", MonostableOutputsDuration);
    XmlWriteBoolAttr(dest, "pulseOnDetectorAlarm", PulseOnDetectorAlarm);
    XmlWriteBoolAttr(dest, "pulseOnPrealarm", PulseOnPrealarm);
    XmlWriteBoolAttr(dest, "pulseOnWarning", PulseOnWarning);
    XmlWriteAttr(dest, "timedWarningDuration", TimedWarningDuration);
    // Each switch time is stored as a date-time on the fixed kTimeOfDayDate, so only the time of
    // day varies, and ReadTimeOfDay keeps just that part.
    halvec::XmlWriteDateTime("timeD2N", dest, QDateTime(kTimeOfDayDate, TimeDayToNight));
    halvec::XmlWriteDateTime("timeN2D", dest, QDateTime(kTimeOfDayDate, TimeNightToDay));
    // No list is written when there are no reminders.
    if (!FResoundAndRetransmitTimes.empty()) {
        pugi::xml_node list = dest.append_child("retransmitTimes");
        for (const auto &reminder : FResoundAndRetransmitTimes) {
            // Every slot gets a retransmitTime element, left empty for a null reminder, so
            // positions still line up with the read side.
            pugi::xml_node item = list.append_child("retransmitTime");
            if (reminder)
                reminder->ToXmlNode(item);
        }
    }
    WriteSounds(dest, "cantaraSnds", CantaraSndAlarm, CantaraSndPrealarm, CantaraSndWarning);
    WriteSounds(dest, "avBaseSnds", AvBaseSndAlarm, AvBaseSndPrealarm, AvBaseSndWarning);
}

TZRZone::TZRZone(const QString &name, TZRPanel *owner, int32_t idxOnParent) : TZone(name, owner, idxOnParent)
{
    // A null owner gives a zone with no communicator events; otherwise there is one slot per
    // communicator of the panel.
    const int numComms = owner ? owner->NUM_COMMUNICATORS() : 0;
    FCommunicatorsEvent.resize(static_cast<size_t>(numComms));
    // The event names count from one: idxOnParent 2 gives "PSTN Evt for Zone 3".
    const QString number = QString::number(idxOnParent + 1);
    for (int c = 0; c < numComms; ++c) {
        const halvec::TPanelCommunicator *communicator = owner->GetRawCommunicator(c);
        if (!communicator)
            throw halvec::EProgramError(
                QStringLiteral("Error: Communicators not created before creating zones for the panel"));
        // The subtype is the zone index cut to eight bits, so an index of 256 would give 0.
        const auto subtype = static_cast<uint8_t>(idxOnParent);
        // Only PSTN and IP communicators get an event; the slot for any other kind stays null.
        if (communicator->Communicator_Type() == EPanelCommunicator_Type::pcPSTN)
            FCommunicatorsEvent[c] = std::make_unique<TZR640PSTN_Event>(
                halvec::EEventOwner_Type::evoZONE, subtype, QStringLiteral("PSTN Evt for Zone ") + number, this);
        else if (communicator->Communicator_Type() == EPanelCommunicator_Type::pcIP)
            FCommunicatorsEvent[c] = std::make_unique<TZR640IP_Event>(
                halvec::EEventOwner_Type::evoZONE, subtype, QStringLiteral("IP Evt for Zone ") + number, this);
    }
    // The live status is created with its history log turned on.
    FRtStatus = std::make_unique<halvec::TRealTimeStatus>();
    FRtStatus->SetHistoryLogActive(true);
}

TZRZone::~TZRZone() = default;

void TZRZone::SetAtDefault()
{
    // Only the enabled state is reset; the events and the status are left as they are.
    setEnabled(true);
}

TZRPanel *TZRZone::GetPanel() const
{
    // Null when the parent is not a family panel.
    return dynamic_cast<TZRPanel *>(Parent());
}

TZRComm_Event *TZRZone::CommunicatorsEvent(int idx) const
{
    // An index out of range and a slot left null both give null.
    return idx >= 0 && idx < NumCommunicatorsEvents() ? FCommunicatorsEvent[static_cast<size_t>(idx)].get()
                                                      : nullptr;
}

TZR640PSTN_Event *TZRZone::Pstn_Events() const
{
    // Returns the first non-null event of PSTN kind; the cast gives null if that event is not a
    // TZR640PSTN_Event.
    for (const auto &e : FCommunicatorsEvent)
        if (e && e->CommType() == EPanelCommunicator_Type::pcPSTN)
            return dynamic_cast<TZR640PSTN_Event *>(e.get());
    return nullptr;
}

TZR640IP_Event *TZRZone::IP_Events() const
{
    for (const auto &e : FCommunicatorsEvent)
        if (e && e->CommType() == EPanelCommunicator_Type::pcIP)
            return dynamic_cast<TZR640IP_Event *>(e.get());
    return nullptr;
}

void TZRZone::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TZone::FromXmlNode(source);
    // Null slots are left out, so the file's elements pair with the existing events in order. For
    // example, slots PSTN, null, IP give the list PSTN, IP, which is read from the first and
    // second child elements.
    std::vector<TZRComm_Event *> events;
    for (const auto &e : FCommunicatorsEvent)
        if (e)
            events.push_back(e.get());
    const pugi::xml_node list = XmlChild(source, "commsEvents");
    // With no events, or no commsEvents element, every event keeps its values.
    if (events.empty() || !list)
        return;
    const std::vector<pugi::xml_node> children = XmlChildElements(list);
    const size_t n = std::min(children.size(), events.size());
    // Elements are not checked by name; extra elements or extra events are simply left over.
    for (size_t i = 0; i < n; ++i)
        events[i]->FromXmlNode(children[i]);
}

void TZRZone::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TZone::ToXmlNode(dest);
    // The list element is created only at the first non-null event, so a zone without events
    // writes no commsEvents. Null slots are skipped here just as the read side skips them.
    pugi::xml_node list;
    for (const auto &e : FCommunicatorsEvent) {
        if (!e)
            continue;
        if (!list)
            list = dest.append_child("commsEvents");
        e->ToXmlNode(list.append_child("event"));
    }
}

// Every threshold starts at 0.
TZRThresholdSet::TZRThresholdSet(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                                 uint8_t numThresholds)
    : TNamedIndexed(name, owner, idxOnParent), Thresholds(numThresholds, 0)
{
}

void TZRThresholdSet::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    // Values pair with the child elements by position, whatever their names. Extra elements are
    // ignored, and thresholds without an element keep their value.
    const std::vector<pugi::xml_node> children = XmlChildElements(source);
    const size_t n = std::min(children.size(), Thresholds.size());
    for (size_t i = 0; i < n; ++i)
        halvec::XmlReadByteAttr(children[i], "val", Thresholds[i]);
}

void TZRThresholdSet::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    // numElements is written out, but FromXmlNode ignores it and relies on the count fixed at
    // creation.
    halvec::XmlWriteAttr(dest, "numElements", static_cast<int32_t>(Thresholds.size()));
    for (const uint8_t value : Thresholds)
        halvec::XmlWriteAttr(dest.append_child("thr"), "val", static_cast<int32_t>(value));
}

} // namespace zrc
