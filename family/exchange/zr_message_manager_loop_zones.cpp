/*
 * Reads and writes the panel's programming pages for loop devices and their labels, zones, panel
 * outputs and the general options page, and sends the start-peripheral-programming and
 * factory-reset commands. Each public operation checks that a ZR panel is present and that the
 * requested index is in range; index 0 stands for every slot. It then moves one page at a time
 * through ReadPageAttempts or WritePageAttempts, decoding what it reads into the panel model under
 * LockModel. Writes report each item through EndBlockItem or FinishWrite, which can close a
 * programming batch. Every operation closes the channel when CloseOnTermination is set or when it
 * fails, so a caller can chain several calls on one open channel.
 */
#include "family/exchange/zr_message_manager.h"

#include "family/codecs/loop_device_page_codec.h"
#include "family/codecs/options_page_codec.h"
#include "family/codecs/panel_output_page_codec.h"
#include "family/codecs/zone_page_codec.h"
#include "family/devices/zr_loop_device_factory.h"
#include "family/exchange/reply_timeout_scope.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/program_error.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <mutex>

#include "platform/link/zirvander_replies.h"
#include "platform/link/zirvander_requests.h"

// The loop devices with their labels, the zones, the panel outputs and the options page, and
// the commands that belong to a programming sequence.

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;
using halvec::ZirvanderMessage;

namespace {

// Error codes passed with every zone, device, label and output page read, and to the write's
// options-page read.
constexpr TmmErrorCodeSet kPageRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT};
// The page-read codes plus the wrong-net-type and wrong-installer-password codes, passed with the
// options-page reads that only read.
constexpr TmmErrorCodeSet kOptionsNoRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT, mmeWRONG_PANEL_NET_TYPE,
                                             mmeWRONG_INSTALLER_PASSWORD};

// Where the options page keeps the delays: the two words and the five alarm-delay bytes.
struct SDelayLayout
{
    // Offset of the big-endian 16-bit system prealarm time.
    int systemPrealarm;
    // Offset of the big-endian 16-bit investigation time.
    int investigation;
    // Offsets of the five single-byte alarm delays; only their maximum is reported.
    int alarmDelays[5];
};
// Offsets used when the panel type is ZR640.
constexpr SDelayLayout kZr640Delays{10, 12, {51, 52, 53, 54, 55}};
// Offsets used for every other panel type, which all share the larger options-page layout.
constexpr SDelayLayout kBlockDelays{12, 14, {70, 82, 94, 106, 118}};
// Multiplier from a stored alarm-delay byte to seconds: a stored 3 gives 30 s.
constexpr int kAlarmDelayUnit_s = 10;

// Bytes of the device pages the transfer itself looks at.
constexpr int kShortPageFlags = 60;    // bit 0: the address is empty
// Raw device type code on the ZR640 page, read only when flag bit 0 is clear; the variant passed
// with it is always 0.
constexpr int kShortPageType = 61;
constexpr int kBlockPhysicalLoop = 188; // zero-based absolute physical loop
constexpr int kBlockType = 191;         // 0: the address is empty
// Raw variant byte, passed with the type code to GetDeviceTypeFromRaw.
constexpr int kBlockVariant = 194;

// Where the options page keeps the panel's role and the installer code.
constexpr int kZr640OptRole = 29;
// Start of the kPasswordLength-byte installer code on the ZR640 options page.
constexpr int kZr640OptPassword = 5;
constexpr int kBlockOptRole = 36;
// Start of the installer code on the other models' options page.
constexpr int kBlockOptPassword = 0;
constexpr int kPasswordLength = 5;

// True only for the four panel types whose page formats this code knows. Any other type is refused
// for writes and for outputs, and its loop-device reads fail.
bool IsFamilyModel(Epanel_Type type)
{
    return type == Epanel_Type::ptZR640 || type == Epanel_Type::ptZR652 || type == Epanel_Type::ptZR674 ||
           type == Epanel_Type::ptZR687;
}

// True for the UL variants of the three larger models. A ZR640 has no UL variant here, but its
// device types never pass through OlderEquivalent.
bool IsUlVariant(Epanel_Variant v)
{
    return v == Epanel_Variant::pvZR652UL || v == Epanel_Variant::pvZR674UL || v == Epanel_Variant::pvZR687UL;
}

// The older devices a panel without the UL approval shows in place of the newer ones.
ELoopDevice_Type OlderEquivalent(ELoopDevice_Type type)
{
    switch (type) {
    case ELoopDevice_Type::dtZR310PH: return ELoopDevice_Type::dt533PH;
    case ELoopDevice_Type::dtZR310P: return ELoopDevice_Type::dt546P;
    case ELoopDevice_Type::dtZR310H: return ELoopDevice_Type::dt533H;
    case ELoopDevice_Type::dtZR310PC: return ELoopDevice_Type::dt533PC;
    default: return type;
    }
}

// The page of an output slot, from the output's type and terminal.
int OutputPageIndex(Epanel_Type panel, const TZRPanelOut &output)
{
    // Slot-to-page mapping differs by model. For example, a NAC on terminal 2 goes to page 18 on a
    // ZR640 and to page 1 on the others. An SOC on the larger models always maps to page 0, as
    // does a dry relay on a ZR640.
    const int terminal = output.OutputTerminal();
    const bool zr640 = panel == Epanel_Type::ptZR640;
    switch (output.PanelOutputType()) {
    case halvec::EpanelOutput_Type::potNAC: return zr640 ? terminal + 16 : terminal - 1;
    case halvec::EpanelOutput_Type::potSOC: return zr640 ? terminal : 0;
    case halvec::EpanelOutput_Type::potOC: return zr640 ? terminal + 8 : terminal + 1;
    case halvec::EpanelOutput_Type::potDRY_RELAY: return zr640 ? 0 : terminal + 3;
    default: return 0;
    }
}

// Short helper for decimal text in the error details.
QString Num(int n)
{
    return QString::number(n);
}

} // namespace

// Reads the options page once and reports the largest of the five alarm delays in seconds, plus
// the raw investigation and system prealarm words. The channel is closed once the page has been
// read, whatever the outcome.
bool TZRMessageManager::ReadGeneralOptionsDelays(EmmErrorCode &errorCode, int &maxAlarmDelay_s,
                                                 int &investigationTime, int &systemPrealarmTime)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    const Epanel_Type type = ZrPanel()->PanelType();
    if (type == Epanel_Type::ptNONE) {
        errorCode = mmeWRONG_PANEL_TYPE;
        return false;
    }
    if (type == Epanel_Type::ptRESERVED)
        return false;
    // ptNONE and ptRESERVED have already been turned away, so every other type that is not a ZR640
    // uses the larger layout.
    const SDelayLayout &layout = type == Epanel_Type::ptZR640 ? kZr640Delays : kBlockDelays;
    QByteArray page;
    const bool ok = ReadOptionsPage(errorCode, true, {}, kOptionsNoRetry,
                                    QStringLiteral("Reading General Options Delays"), page);
    if (ok) {
        // The page keeps each alarm delay in tens of seconds.
        maxAlarmDelay_s = 0;
        // Bytes 2, 0, 5, 1, 0 give a maximum of 5 * 10 = 50 s.
        for (const int at : layout.alarmDelays)
            maxAlarmDelay_s = std::max<int>(maxAlarmDelay_s, kAlarmDelayUnit_s * halvec::ByteAt(page, at));
        investigationTime = halvec::GetBE16(page, layout.investigation);
        systemPrealarmTime = halvec::GetBE16(page, layout.systemPrealarm);
    }
    // Unlike the calls below, this one takes no CloseOnTermination: the channel is never left open
    // for a following call.
    CloseChannel();
    return ok;
}

// Reads every zone page in turn and keeps the largest 16-bit value found at byte 2. Zones are
// numbered from 1.
bool TZRMessageManager::ReadMaxZonePrealarmDelay(EmmErrorCode &errorCode, int &maxZonePrealarmTime,
                                                 bool CloseOnTermination)
{
    errorCode = mmeNONE;
    maxZonePrealarmTime = 0;
    if (!NeedZrPanel(errorCode))
        return false;
    const int zones = ZrPanel()->ZONES_NUM();
    bool ok = true;
    // Stops at the first zone that fails. maxZonePrealarmTime then holds the maximum of the zones
    // read so far, not the panel-wide value.
    for (int n = 1; n <= zones && ok; ++n) {
        ok = ReadPageAttempts(EzrProgrammingPage_Type::ppZONE, Param1Of(uint16_t(n)), Param2Of(uint16_t(n)), kPageSize,
                              true, errorCode, false, kPageRetry, {},
                              QStringLiteral("Reading Zone [") + QString::number(n) + QLatin1Char(']'),
                              [&](const QByteArray &page, EmmErrorCode &) {
                                  // The callback does not decode the zone into the model. It only
                                  // takes the big-endian word and accepts the page.
                                  maxZonePrealarmTime = std::max<int>(maxZonePrealarmTime, halvec::GetBE16(page, 2));
                                  return true;
                              });
    }
    // Leaves the channel open for a following call only on success without CloseOnTermination;
    // this pattern repeats in every operation below.
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Sends the start command and checks the panel's reply. The reply must echo the same peripheral
// byte and carry result 0. Any other result becomes mmePERIPHERAL_PROGRAMMING_ERROR with a detail
// text built from the result code and the erroneous section.
bool TZRMessageManager::SendStartPeripheralProgramming(halvec::EzrPeripheral_Type peripheral,
                                                       EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    // The reply's peripheral byte is compared in full against the raw enum value of the request.
    const auto expected = static_cast<uint8_t>(peripheral);
    bool ok = false;
    {
        // The panel answers only once the peripheral is programmed.
        const TReplyTimeoutScope longAnswer(FCommChnl, kPeripheralProgrammingTimeout_ms);
        ok = RunPanelAttempts(
            halvec::PcToZrMsgStartPeripheralProgramming(peripheral), errorCode, false, {}, {},
            [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &code) {
                // No exchange or no reply: only the detail is set here. The error code is left as
                // RunPanelAttempts has set it.
                if (!exchanged || reply == nullptr) {
                    AdditionalErrorInfo = QStringLiteral("Sending Start Peripheral programming command for Peripheral ") +
                                          QString::number(expected);
                    return false;
                }
                const auto *answer = dynamic_cast<const halvec::ZrToPcMsgStartPeripheralProgramming *>(reply);
                if (answer == nullptr || answer->Peripheral() != expected) {
                    code = mmeWRONG_DATA_RECEIVED;
                    // The mismatch text shows the received index with its top bit masked off. When
                    // the reply was of another message type, it shows 0.
                    const int received = answer ? (answer->Peripheral() & 0x7F) : 0;
                    AdditionalErrorInfo = QStringLiteral("Received Peripheral index (") + QString::number(received) +
                                          QStringLiteral(") differs from expected (") + QString::number(expected) +
                                          QLatin1Char(')');
                    return false;
                }
                const uint8_t result = answer->ProgrammingResult();
                if (result == 0)
                    return true;
                code = mmePERIPHERAL_PROGRAMMING_ERROR;
                const QString section = QString::number(answer->ErroneousSection());
                // Result codes 1 to 4 each have their own text, and codes 2 and 4 also name the
                // erroneous section. For example, result 4 with section 3 gives " EEPROM Write
                // Failed (3)".
                switch (result) {
                case 1: AdditionalErrorInfo = QStringLiteral(" Peripheral is not responding"); break;
                case 2:
                    AdditionalErrorInfo =
                        QStringLiteral(" Section #") + section + QStringLiteral(" length is not matching the expected");
                    break;
                case 3: AdditionalErrorInfo = QStringLiteral(" No data to perform the peripheral programming"); break;
                case 4: AdditionalErrorInfo = QStringLiteral(" EEPROM Write Failed (") + section + QLatin1Char(')'); break;
                default:
                    AdditionalErrorInfo =
                        QStringLiteral(" Unknown result code (") + QString::number(result) + QLatin1Char(')');
                    break;
                }
                return false;
            });
    }
    // The longer reply timeout was tied to the braces above, so closing the channel and any later
    // exchange use the normal timeout.
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Sends the factory-reset command with no reply check of its own; success is whatever
// RunPanelAttempts reports.
bool TZRMessageManager::SendResetToFactoryDefault(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    const bool ok = RunPanelAttempts(halvec::PcToZrMsgFactoryReset(), errorCode, false);
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

uint8_t TZRMessageManager::LoopNumberOnWire(int loopIdx) const
{
    switch (ZrPanel()->PanelType()) {
    // On a ZR640 the zero-based logic loop maps to the wire as (idx + 1) * 2 mod 3. So loop 0
    // becomes 2, loop 1 becomes 1 and loop 2 becomes 0. The larger models simply number from 1.
    // Any other type gives 0.
    case Epanel_Type::ptZR640: return static_cast<uint8_t>(((loopIdx + 1) * 2) % 3);
    case Epanel_Type::ptZR652:
    case Epanel_Type::ptZR674:
    case Epanel_Type::ptZR687: return static_cast<uint8_t>(loopIdx + 1);
    default: return 0;
    }
}

// Validates a logic loop index and a device address for the read and write entry points. It
// returns the loop, or nullptr with mmePARAMETER_OUT_OF_RANGE and a detail text. Address 0 passes,
// because the callers treat it as every address.
TZRLogicLoop *TZRMessageManager::CheckedLogicLoop(uint8_t IndiceLoopLogico, uint8_t AddressDispositivo,
                                                  EmmErrorCode &errorCode)
{
    if (!NeedZrPanel(errorCode))
        return nullptr;
    TZRPanel &panel = *ZrPanel();
    // The index is bounded before GetZrLogicLoop is asked, so an out-of-range index never reaches
    // it.
    TZRLogicLoop *loop = IndiceLoopLogico < panel.LOGICAL_LOOPS_NUM() ? panel.GetZrLogicLoop(IndiceLoopLogico) : nullptr;
    if (loop == nullptr) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("Logic loop [") + Num(IndiceLoopLogico) +
                              QStringLiteral("] not available on this panel.");
        return nullptr;
    }
    // Addresses run from 1 to MAX_DEVICES_NUM inclusive, which is why only a value above the
    // maximum is refused.
    if (AddressDispositivo > loop->MAX_DEVICES_NUM()) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("Device address [") + Num(AddressDispositivo) +
                              QStringLiteral("] not available on this panel loop.");
        return nullptr;
    }
    return loop;
}

// Records a device page that cannot belong to the requested address. When PanelLineKeptInStep
// holds, the line is also marked as out of step. It always returns false, so callers can return
// its result directly.
bool TZRMessageManager::PageDoesNotFit(const QString &what, const QString &why, EmmErrorCode &errorCode)
{
    if (PanelLineKeptInStep())
        NoteOutOfStep();
    errorCode = mmeWRONG_DATA_RECEIVED;
    AdditionalErrorInfo = Tr(halvec::EnglishText("%1: the page read does not fit a loop device here (%2): the panel's answers may be out of step with the requests. Check the cable and read again."))
                              .arg(what, why);
    return false;
}

// Reads one device address and brings the model in line with it. The device page is decoded first.
// Then an empty address is removed, a device of another physical loop is handled, and otherwise a
// new device is built, filled from the device page and the labels page, and swapped in. The model
// is touched only under LockModel, and only once all pages for a filled address are in.
bool TZRMessageManager::ReadOneLoopDevice(TZRLogicLoop &loop, int loopIdx, int address, uint8_t RelPhisicalLoopIdx,
                                          EmmErrorCode &errorCode)
{
    TZRPanel &panel = *ZrPanel();
    const Epanel_Type type = panel.PanelType();
    const bool zr640 = type == Epanel_Type::ptZR640;
    const uint8_t wireLoop = LoopNumberOnWire(loopIdx);
    const uint8_t wireAddress = static_cast<uint8_t>(address);
    const QString what = QStringLiteral("Reading Loop Device [") + Num(address) + QLatin1Char(']');
    QByteArray devicePage;
    // Non-family types ask for a 1-byte page, and the callback rejects it with
    // mmeWRONG_PAGE_CHECKSUM, so nothing is decoded for them.
    const int size = IsFamilyModel(type) ? PageSize(EzrProgrammingPage_Type::ppLOOP_DEVICE, type) : 1;
    bool ok = ReadPageAttempts(EzrProgrammingPage_Type::ppLOOP_DEVICE, wireLoop, wireAddress, size, true, errorCode,
                               false, kPageRetry, {}, what, [&](const QByteArray &page, EmmErrorCode &code) {
                                   if (!IsFamilyModel(type)) {
                                       code = mmeWRONG_PAGE_CHECKSUM;
                                       AdditionalErrorInfo = what;
                                       return false;
                                   }
                                   devicePage = page;
                                   return true;
                               });
    if (!ok)
        return false;

    // Number of physical loops behind this logic loop; relLoop must end up in [0, runs).
    const int runs = loop.PHISICAL_LOOPS_NUM();
    ELoopDevice_Type deviceType = ELoopDevice_Type::dtNONE;
    int relLoop = 0;
    bool empty = false;
    bool foreign = false;
    // A ZR640 has a single physical loop per logic loop here, so relLoop stays 0 and foreign stays
    // false.
    if (zr640) {
        empty = halvec::ByteAt(devicePage, kShortPageFlags) & 1;
        if (!empty)
            deviceType = TZRLoopDevice::GetDeviceTypeFromRaw(halvec::ByteAt(devicePage, kShortPageType), 0);
    } else {
        const uint8_t code = halvec::ByteAt(devicePage, kBlockType);
        const uint8_t physical = halvec::ByteAt(devicePage, kBlockPhysicalLoop);
        empty = code == 0;
        if (!empty) {
            // The caller's physical loop wins when it is valid. Otherwise, logic loop 1 of a ZR687
            // folds the page's absolute loop into range: with runs 2, physical 3 gives relLoop 1.
            // Any other case takes the page's value unchanged and is range-checked later.
            relLoop = RelPhisicalLoopIdx < runs ? RelPhisicalLoopIdx
                      : (type == Epanel_Type::ptZR687 && loopIdx == 1 && runs > 0) ? physical % runs
                                                                                    : physical;
            deviceType = TZRLoopDevice::GetDeviceTypeFromRaw(code, halvec::ByteAt(devicePage, kBlockVariant));
            // Non-UL panels report the older device types, so the model gets the type that panel
            // shows.
            if (!IsUlVariant(panel.PanelVariant()))
                deviceType = OlderEquivalent(deviceType);
            // The absolute index is one-based and the page's byte is zero-based. For example,
            // absolute 2 matches page byte 1, and any other value marks the device as belonging
            // elsewhere.
            foreign = panel.GetAbsolutePhisicalLoopIndex(loopIdx, relLoop) - 1 != physical;
        }
    }
    // An empty address removes the model's device at the zero-based index address - 1 and counts
    // as success.
    if (empty) {
        const std::unique_lock<std::mutex> lock = LockModel();
        loop.RemoveDevice(address - 1);
        return true;
    }
    // The main controller firmware version goes to the factory, or "0.0" when the panel has none
    // recorded.
    const halvec::TMcuFirmware *main = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    std::unique_ptr<TZRLoopDevice> device;
    try {
        device = CreateLoopDevice(QStringLiteral("NewDeviceLabel"), &loop, address - 1, address, deviceType, type,
                                  main ? main->Version() : halvec::TVersionNumber(QStringLiteral("0.0")));
    } catch (const halvec::EProgramError &) {
        // A type code the program does not know: the address is neither emptied nor filled.
        // A page answer carries no address, so such a page is most likely another request's
        // answer: the line is taken as out of step.
        return PageDoesNotFit(what,
                              QStringLiteral("type code ") +
                                  Num(halvec::ByteAt(devicePage, zr640 ? kShortPageType : kBlockType)),
                              errorCode);
    }
    // A factory that returns no device for a known type is treated like an empty address.
    if (!device) {
        const std::unique_lock<std::mutex> lock = LockModel();
        loop.RemoveDevice(address - 1);
        return true;
    }
    if (foreign) {
        // A device of another physical loop shares the address: the model's device of the
        // requested physical loop, if any, is no longer there.
        const std::unique_lock<std::mutex> lock = LockModel();
        // Only a device listed under the requested physical loop is removed. A model device at
        // this address that belongs to another physical loop stays.
        TZRLoopDevice *current = loop.Device(address - 1);
        const auto *listed = RelPhisicalLoopIdx < runs ? loop.GetRawPhisicalLoopDevices(RelPhisicalLoopIdx) : nullptr;
        if (current && listed && std::find(listed->begin(), listed->end(), current) != listed->end())
            loop.RemoveDevice(address - 1);
        return true;
    }
    // Reached only for a non-foreign device; a relLoop outside the loop's physical runs means the
    // page cannot be placed.
    if (relLoop < 0 || relLoop >= runs) {
        return PageDoesNotFit(what, QStringLiteral("physical loop ") + Num(relLoop + 1), errorCode);
    }
    // The new device is filled before any lock is taken, because it is not yet visible to the
    // model.
    const bool decoded = zr640 ? DecodeLoopDeviceShortPage(*device, devicePage) : DecodeLoopDevicePage(*device, devicePage);
    if (!decoded) {
        errorCode = mmeWRONG_DATA_RECEIVED;
        AdditionalErrorInfo = what;
        return false;
    }
    const QString labelsWhat = what + QStringLiteral(" Labels");
    // Labels are read with the same wire loop and address as the device page, using the short or
    // block label decoder to match the device page format.
    ok = ReadPageAttempts(EzrProgrammingPage_Type::ppLABELS, wireLoop, wireAddress, kLoopLabelsPageSize, true,
                          errorCode, false, kPageRetry, {}, labelsWhat,
                          [&](const QByteArray &page, EmmErrorCode &code) {
                              const bool taken = zr640 ? DecodeLoopDeviceLabels(*device, page)
                                                       : DecodeLoopDeviceLabelsBlock(*device, page);
                              if (!taken) {
                                  code = mmeWRONG_DATA_RECEIVED;
                                  AdditionalErrorInfo = labelsWhat;
                              }
                              return taken;
                          });
    // A device whose labels never arrived is not placed: the model keeps what it had.
    if (!ok)
        return false;
    // The device it replaces is freed here: a window that finds its device under the lock
    // never holds one that is gone.
    const std::unique_lock<std::mutex> lock = LockModel();
    // AddDevice takes the unique_ptr. A null result means the loop refused the type, and the model
    // keeps its previous device.
    if (loop.AddDevice(device, relLoop) == nullptr) {
        errorCode = mmeWRONG_DATA_RECEIVED;
        AdditionalErrorInfo = what + QStringLiteral(": device type not accepted on this loop");
        return false;
    }
    return true;
}

// Reads one address, or every address of the logic loop when AddressDispositivo is 0. It stops at
// the first failure and leaves the devices read before it in the model.
bool TZRMessageManager::ReadDispositivoLoop(uint8_t IndiceLoopLogico, uint8_t AddressDispositivo,
                                            uint8_t RelPhisicalLoopIdx, EmmErrorCode &errorCode,
                                            bool CloseOnTermination)
{
    errorCode = mmeNONE;
    TZRLogicLoop *loop = CheckedLogicLoop(IndiceLoopLogico, AddressDispositivo, errorCode);
    if (loop == nullptr)
        return false;
    // Address 0 expands to 1..MAX_DEVICES_NUM; any other address is read alone.
    const int first = AddressDispositivo == 0 ? 1 : AddressDispositivo;
    const int last = AddressDispositivo == 0 ? loop->MAX_DEVICES_NUM() : AddressDispositivo;
    bool ok = true;
    for (int address = first; address <= last && ok; ++address)
        ok = ReadOneLoopDevice(*loop, IndiceLoopLogico, address, RelPhisicalLoopIdx, errorCode);
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Writes the device page and, when a device is present, its labels page for one address. For the
// larger models with a physical loop given (not 255), it first checks whether the address belongs
// to that physical loop and skips it otherwise. The end flag marks the last item of a batch.
bool TZRMessageManager::WriteOneLoopDevice(TZRLogicLoop &loop, int loopIdx, int address, uint8_t RelPhisicalLoopIdx,
                                           EmmErrorCode &errorCode, bool AsSinglePage, bool end)
{
    TZRPanel &panel = *ZrPanel();
    const Epanel_Type type = panel.PanelType();
    const bool zr640 = type == Epanel_Type::ptZR640;
    const uint8_t wireLoop = LoopNumberOnWire(loopIdx);
    const uint8_t wireAddress = static_cast<uint8_t>(address);
    const QString onLoop = QStringLiteral(" on Logic Loop ") + Num(wireLoop);
    const TZRLoopDevice *device = loop.Device(address - 1);

    // 255 means no physical loop filter; ZR640 writes never filter.
    if (!zr640 && RelPhisicalLoopIdx != 255) {
        // One-based absolute index of the physical loop being written.
        const int target = panel.GetAbsolutePhisicalLoopIndex(loopIdx, RelPhisicalLoopIdx);
        bool skip = false;
        if (device) {
            const auto *listed = panel.GetRawAbsolutePhisicalLoop(target);
            // A model device is written only if the target physical loop's list holds it.
            skip = !listed || std::find(listed->begin(), listed->end(), device) == listed->end();
        } else {
            // An empty address of this physical loop must not clear a device another physical
            // loop keeps at the same address. What the read finds decides whether the address is
            // cleared: it is taken only once two reads agree.
            QByteArray current;
            const QScopedValueRollback<bool> deciding(FReadDecidesWrite, true);
            const bool read = ReadPageAttempts(
                EzrProgrammingPage_Type::ppLOOP_DEVICE, wireLoop, wireAddress, kBlockPageSize, true, errorCode, false,
                kPageRetry, {}, QString(), [&](const QByteArray &page, EmmErrorCode &) {
                    current = page;
                    return true;
                });
            // A failed read ends the item as failed. A checksum error is reported as wrong data,
            // naming the device and loop.
            if (!read) {
                if (errorCode == mmeWRONG_PAGE_CHECKSUM) {
                    errorCode = mmeWRONG_DATA_RECEIVED;
                    AdditionalErrorInfo = QStringLiteral("Wrong Data Read from panel for device ") + Num(address) + onLoop;
                } else {
                    AdditionalErrorInfo = QStringLiteral("Unable to Read device ") + Num(address) + onLoop;
                }
                return EndBlockItem(false, errorCode, AsSinglePage, true, QStringLiteral("Writing device "));
            }
            // Skip when the panel holds a device at this address whose zero-based physical loop,
            // plus one, is not the target. An empty panel slot (type 0) is cleared.
            skip = halvec::ByteAt(current, kBlockType) != 0 && halvec::ByteAt(current, kBlockPhysicalLoop) + 1 != target;
        }
        if (skip) {
            // A skipped item still has to close a non-single batch when it is the last or an error
            // is pending. Success here depends only on that End Writing message.
            const bool closeBatch = end || errorCode != mmeNONE;
            if (!AsSinglePage && closeBatch) {
                EmmErrorCode endCode = mmeNONE;
                if (!SendEndWriting(endCode)) {
                    errorCode = errorCode == mmeNONE ? endCode : errorCode;
                    AdditionalErrorInfo += QStringLiteral("Write device: Error occurred Sending End Writing Message");
                    return false;
                }
            }
            return true;
        }
    }

    // A null device still yields a device page, which is what clears the address on the panel.
    const QByteArray page = zr640 ? EncodeLoopDeviceShortPage(device) : EncodeLoopDevicePage(device);
    // Without a device there is no labels page, and the write loop skips it.
    const QByteArray labels =
        device ? (zr640 ? EncodeLoopDeviceLabels(device) : EncodeLoopDeviceLabelsBlock(device)) : QByteArray();
    const QString deviceText = (AsSinglePage ? QStringLiteral("Writing Device ") : QStringLiteral("Writing device ")) +
                               Num(address) + onLoop;
    const QString labelsText = QStringLiteral("Writing Labels for device ") + Num(address) + onLoop;
    bool ok = false;
    // In single-page mode up to FNumAttempts rounds are made, at least 1; in a batch there is one
    // round. A device-page failure breaks out at once. A labels failure starts another round that
    // writes the device page again before its labels.
    const int rounds = AsSinglePage ? std::max<int>(1, FNumAttempts) : 1;
    for (int round = 0; round < rounds && !ok; ++round) {
        ok = WritePageAttempts(EzrProgrammingPage_Type::ppLOOP_DEVICE, wireLoop, wireAddress, page, errorCode,
                               AsSinglePage, deviceText);
        if (!ok)
            break;
        if (!labels.isEmpty())
            ok = WritePageAttempts(EzrProgrammingPage_Type::ppLABELS, wireLoop, wireAddress, labels, errorCode,
                                   AsSinglePage, labelsText);
    }
    // The item is closed on the last address or on failure, the same condition the skip path uses
    // for End Writing.
    return EndBlockItem(ok, errorCode, AsSinglePage, end || !ok, QStringLiteral("Writing device "));
}

// Writes one address, or every address of the logic loop when AddressDispositivo is 0, stopping at
// the first failure. Only family models are accepted.
bool TZRMessageManager::WriteDispositivoLoop(uint8_t IndiceLoopLogico, uint8_t AddressDispositivo,
                                             uint8_t RelPhisicalLoopIdx, EmmErrorCode &errorCode,
                                             bool CloseOnTermination, bool AsSinglePage, bool SendEndWriting)
{
    errorCode = mmeNONE;
    TZRLogicLoop *loop = CheckedLogicLoop(IndiceLoopLogico, AddressDispositivo, errorCode);
    if (loop == nullptr)
        return false;
    if (!IsFamilyModel(ZrPanel()->PanelType())) {
        errorCode = mmeUNKNOWN_PANEL_TYPE;
        AdditionalErrorInfo = QStringLiteral("Unknown stream format to send to the panel type [") +
                              halvec::PanelTypeToText(ZrPanel()->PanelType()) + QLatin1Char(']');
        return false;
    }
    const int first = AddressDispositivo == 0 ? 1 : AddressDispositivo;
    const int last = AddressDispositivo == 0 ? loop->MAX_DEVICES_NUM() : AddressDispositivo;
    bool ok = true;
    // Only the last address carries the end flag, and only when SendEndWriting or
    // CloseOnTermination asks for it, so a batch stays open for further items otherwise.
    for (int address = first; address <= last && ok; ++address)
        ok = WriteOneLoopDevice(*loop, IndiceLoopLogico, address, RelPhisicalLoopIdx, errorCode, AsSinglePage,
                                address == last && (SendEndWriting || CloseOnTermination));
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Turns a zone index into an inclusive range of one-based zones. Index 0 means every zone, so with
// 48 zones it gives 1..48. An index above ZONES_NUM is refused.
bool TZRMessageManager::CheckedZoneSlots(const TZRPanel &panel, uint16_t IndiceZona, EmmErrorCode &errorCode,
                                         int &first, int &last)
{
    if (IndiceZona > panel.ZONES_NUM()) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("Zone [") + Num(IndiceZona) + QStringLiteral("] not available on this panel.");
        return false;
    }
    first = IndiceZona == 0 ? 1 : IndiceZona;
    last = IndiceZona == 0 ? panel.ZONES_NUM() : IndiceZona;
    return true;
}

// Reads and decodes each zone page of the range into the model, stopping at the first zone that
// fails.
bool TZRMessageManager::ReadZona(uint16_t IndiceZona, EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    int first = 0;
    int last = 0;
    if (!CheckedZoneSlots(panel, IndiceZona, errorCode, first, last))
        return false;
    bool ok = true;
    for (int n = first; n <= last && ok; ++n) {
        const QString what = QStringLiteral("Reading Zone [") + Num(n) + QLatin1Char(']');
        ok = ReadPageAttempts(EzrProgrammingPage_Type::ppZONE, Param1Of(uint16_t(n)), Param2Of(uint16_t(n)), kPageSize,
                              true, errorCode, false, kPageRetry, {}, what,
                              [&](const QByteArray &page, EmmErrorCode &code) {
                                  if (DecodeZonePage(panel, n, page))
                                      return true;
                                  code = mmeWRONG_DATA_RECEIVED;
                                  AdditionalErrorInfo = what;
                                  return false;
                              });
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Writes each zone page of the range, encoded from the model, and reports each zone through
// EndBlockItem.
bool TZRMessageManager::WriteZona(uint16_t IndiceZona, EmmErrorCode &errorCode, bool CloseOnTermination,
                                  bool AsSinglePage, bool SendEndWritingFlag)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    int first = 0;
    int last = 0;
    if (!CheckedZoneSlots(panel, IndiceZona, errorCode, first, last))
        return false;
    bool ok = true;
    for (int n = first; n <= last && ok; ++n) {
        ok = WritePageAttempts(EzrProgrammingPage_Type::ppZONE, Param1Of(uint16_t(n)), Param2Of(uint16_t(n)),
                               EncodeZonePage(panel, n), errorCode, AsSinglePage,
                               QStringLiteral("Writing Zone ") + Num(n));
        // EndBlockItem runs after every zone, even a failed one, and its result decides whether
        // the loop goes on. The batch is closed on failure or on the last zone when asked.
        ok = EndBlockItem(ok, errorCode, AsSinglePage, !ok || (n == last && (SendEndWritingFlag || CloseOnTermination)),
                          QStringLiteral("Writing Zone "));
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

bool TZRMessageManager::CheckedOutputSlots(const TZRPanel &panel, uint16_t IndiceUscita, EmmErrorCode &errorCode,
                                           int &first, int &last)
{
    // Read and write refuse alike: a slot the panel does not have would otherwise be written
    // from no output at all.
    const Epanel_Type type = panel.PanelType();
    if (!IsFamilyModel(type)) {
        errorCode = mmeWRONG_PANEL_TYPE;
        AdditionalErrorInfo = QStringLiteral("Panel of Unknown Type [") + Num(int(type)) + QLatin1Char(']');
        return false;
    }
    // Slot 0 stands for every output, so a single slot must be below OUTPUTS_NUM and hold an
    // output.
    if (IndiceUscita >= panel.OUTPUTS_NUM() || (IndiceUscita != 0 && panel.Output(IndiceUscita) == nullptr)) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("Output [") + Num(IndiceUscita) + QStringLiteral("] not available on this panel.");
        return false;
    }
    // Slot 0 expands to 1..OUTPUTS_NUM - 1; slot 0 is never itself an output page.
    first = IndiceUscita == 0 ? 1 : IndiceUscita;
    last = IndiceUscita == 0 ? panel.OUTPUTS_NUM() - 1 : IndiceUscita;
    return true;
}

// Reads the page of each existing output in the range and decodes it with the ZR640 or the larger
// models' decoder. The page index comes from OutputPageIndex, not from the slot number.
bool TZRMessageManager::ReadUscita(uint8_t IndiceUscita, EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    const Epanel_Type type = panel.PanelType();
    int first = 0;
    int last = 0;
    if (!CheckedOutputSlots(panel, IndiceUscita, errorCode, first, last))
        return false;
    bool ok = true;
    for (int slot = first; slot <= last && ok; ++slot) {
        TZRPanelOut *output = panel.Output(slot);
        // Empty slots in an all-slots read are passed over without any exchange.
        if (output == nullptr)
            continue;
        const QString what = QStringLiteral("Reading Output [") + Num(slot) + QLatin1Char(']');
        ok = ReadPageAttempts(EzrProgrammingPage_Type::ppPANEL_OUTPUT, uint8_t(OutputPageIndex(type, *output)), 0,
                              kPageSize, true, errorCode, false, kPageRetry, {}, what,
                              [&](const QByteArray &page, EmmErrorCode &code) {
                                  const bool taken = type == Epanel_Type::ptZR640 ? DecodePanelOutputPageAlt(*output, page)
                                                                                  : DecodePanelOutputPage(*output, page);
                                  if (!taken) {
                                      code = mmeWRONG_DATA_RECEIVED;
                                      AdditionalErrorInfo = what;
                                  }
                                  return taken;
                              });
        // For other failure codes, the output being read is appended to the detail on a new line.
        // Checksum and wrong-data failures are left as they are.
        if (!ok && errorCode != mmeWRONG_PAGE_CHECKSUM && errorCode != mmeWRONG_DATA_RECEIVED)
            AdditionalErrorInfo += QStringLiteral("\r\n") + what;
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Writes the page of each existing output in the range and reports every slot, empty or not,
// through EndBlockItem.
bool TZRMessageManager::WriteUscita(uint16_t IndiceUscita, EmmErrorCode &errorCode, bool CloseOnTermination,
                                    bool AsSinglePage, bool SendEndWritingFlag)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    const Epanel_Type type = panel.PanelType();
    int first = 0;
    int last = 0;
    if (!CheckedOutputSlots(panel, IndiceUscita, errorCode, first, last))
        return false;
    bool ok = true;
    for (int slot = first; slot <= last && ok; ++slot) {
        const TZRPanelOut *output = panel.Output(slot);
        // An empty slot sends nothing, and ok keeps the true that let the loop reach it.
        if (output != nullptr) {
            const QByteArray page =
                type == Epanel_Type::ptZR640 ? EncodePanelOutputPageAlt(*output) : EncodePanelOutputPage(*output);
            ok = WritePageAttempts(EzrProgrammingPage_Type::ppPANEL_OUTPUT, uint8_t(OutputPageIndex(type, *output)), 0,
                                   page, errorCode, AsSinglePage, QStringLiteral("Writing Output ") + Num(slot));
        }
        // The batch is closed on failure or on the last slot when SendEndWritingFlag or
        // CloseOnTermination asks for it.
        ok = EndBlockItem(ok, errorCode, AsSinglePage,
                          !ok || (slot == last && (SendEndWritingFlag || CloseOnTermination)),
                          QStringLiteral("Writing Output "));
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Reads the options page in one of two modes. With FailOnMismatch, it only checks the page's role
// byte and installer code against this manager's panel address and communication password.
// Otherwise, it decodes the page into the model.
bool TZRMessageManager::ReadOpzioniCentrale(EmmErrorCode &errorCode, bool CloseOnTermination, bool FailOnMismatch)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    const bool zr640 = panel.PanelType() == Epanel_Type::ptZR640;
    // Compared with the model's role and code, never stored: not shown in step one by one (a
    // panel of another role does not answer the check at the model's address).
    FUncheckedRead = FailOnMismatch;
    // FUncheckedRead is reset on every return path, including early failures.
    const auto compared = qScopeGuard([this] { FUncheckedRead = false; });
    const QString what = QStringLiteral("Reading General Options Page");
    QByteArray page;
    bool ok = ReadOptionsPage(errorCode, false, {}, kOptionsNoRetry, what, page);
    // A role other than the expected panel address fails with mmeWRONG_PANEL_NET_TYPE. An empty
    // stored password, or 5 bytes that differ from it, fails with mmeWRONG_INSTALLER_PASSWORD.
    if (ok && FailOnMismatch) {
        // The role offset depends on the panel type: byte 29 on a ZR640 and byte 36 otherwise.
        const uint8_t role = halvec::ByteAt(page, zr640 ? kZr640OptRole : kBlockOptRole);
        if (role != FPanel->PanelAddress()) {
            errorCode = mmeWRONG_PANEL_NET_TYPE;
            AdditionalErrorInfo = QStringLiteral("Expecting :") + halvec::PanelNetTypeToText(panel.PanelNetType()) +
                                  QStringLiteral(" Read:") + Num(role);
            ok = false;
        } else if (FInstPwdForComms.isEmpty() ||
                   page.mid(zr640 ? kZr640OptPassword : kBlockOptPassword, kPasswordLength) != FInstPwdForComms) {
            // Neither code goes into the detail.
            errorCode = mmeWRONG_INSTALLER_PASSWORD;
            // The detail is cleared, so no stale text goes out with the password error.
            AdditionalErrorInfo.clear();
            ok = false;
        }
    } else if (ok) {
        // Decoding changes the model, so it runs under the model lock.
        const std::unique_lock<std::mutex> lock = LockModel();
        ok = zr640 ? DecodeOptionsPage(panel, page) : DecodePanelOptionsBlock(panel, page);
        if (!ok) {
            errorCode = mmeWRONG_DATA_RECEIVED;
            AdditionalErrorInfo = what;
        }
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Reads the options page the panel holds, merges the model into it, and writes the result back.
// FinishWrite closes the batch or the channel on every path that gets past the panel checks.
bool TZRMessageManager::WriteOpzioniCentrale(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                             bool SendEndWritingFlag)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    const Epanel_Type type = panel.PanelType();
    // Only the four family models have a known options-page encoding.
    if (!IsFamilyModel(type)) {
        AdditionalErrorInfo = QStringLiteral("Write Panel General Options Page: Unknown message format for panel type");
        return false;
    }
    // The codes the program does not know are sent back as the panel holds them, so the page
    // the panel has now is read first; a read is safe to ask again. What it gives goes out, so
    // it is taken only once two reads agree: a copy of the page read before it (on a ZR640 a
    // zone page has the options page's size and check) never stands in for it.
    QByteArray current;
    bool ok = false;
    {
        // FReadDecidesWrite is set only for this read, and the rollback restores its earlier value
        // when the braces end.
        const QScopedValueRollback<bool> deciding(FReadDecidesWrite, true);
        ok = ReadOptionsPage(errorCode, false, {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT}, {},
                             QStringLiteral("Reading General Options Page"), current);
    }
    QByteArray page;
    if (ok) {
        try {
            // The current page is given to the encoder so that it can carry over the bytes the
            // model does not hold. An EProgramError from the encoder is reported as wrong data,
            // with its message.
            page = type == Epanel_Type::ptZR640 ? EncodeOptionsPage(panel, &current)
                                                : EncodePanelOptionsBlock(panel, &current);
        } catch (const halvec::EProgramError &e) {
            errorCode = mmeWRONG_DATA_RECEIVED;
            AdditionalErrorInfo = e.message();
            ok = false;
        }
    }
    if (ok)
        ok = WritePageAttempts(EzrProgrammingPage_Type::ppPANEL_OPTIONS, 0, 0, page, errorCode, AsSinglePage,
                               QStringLiteral("Writing Panel General Options Page"));
    // Reached on read, encode and write outcomes alike, so the channel and batch are always
    // finished here.
    return FinishWrite(ok, errorCode, CloseOnTermination, AsSinglePage, SendEndWritingFlag,
                       QStringLiteral("Writing Panel General Options Page "));
}

} // namespace zrc
