/*
 * Flashes a panel's boards from a firmware package through the exchange engine. UpgradeTargetOf
 * maps each flash-table item to bridge mode, bootloader upload or no path, by model and link.
 * OrderFlashList moves the main and auxiliary controllers to the end, and UpgradeRestartsPanel
 * tells whether WaitForRestart is needed. Flash checks the link, the bootloader guard patterns and
 * the panel, then sends each item: bridge-mode items go through FlashBridgeMode as a start,
 * numbered blocks and a stop, and bootloader items through the engine's LPC2103 upload. PanelCheck
 * and VersionRead are replaceable callbacks, and every wait goes through the engine's clock.
 */
#include "family/exchange/firmware_upgrade.h"

#include "family/exchange/zr_message_manager.h"
#include "family/files/firmware_package.h"
#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"
#include "platform/link/zirvander_requests.h"
#include "platform/program_error.h"

#include <algorithm>

namespace zrc {

using halvec::EMcuId_Type;
using halvec::Epanel_Type;
using halvec::EzrPeripheral_Type;

namespace {

// Bridge-mode images go out in blocks of exactly this size; FlashBridgeMode pads the last block
// with zero bytes.
constexpr int kBridgeBlock = halvec::PcToZrBridgeModeData::kBlockSize;
constexpr int kPauseBetweenBoards_ms = 1000;
// Both ZR652 pauses apply only when Zr652OnSerial holds: the stop pause comes before bridge mode
// is closed, and the bootloader pause comes before and after each upload.
constexpr int kZr652BridgeStopPause_ms = 5000;
constexpr int kZr652BootLoaderPause_ms = 8000;
// Over USB the auxiliary controller is addressed with this byte instead of the panel address.
constexpr uint8_t kUsbAuxiliaryTarget = '>';

// The panel answers a version request: it is back after a restart.
bool PanelAnswersVersionRequest(TZRMessageManager &mm, EmmErrorCode &errorCode)
{
    // Without a panel in the engine, the request goes to '>'.
    const uint8_t address = mm.Panel() ? mm.Panel()->PanelAddress() : uint8_t('>');
    return mm.RunPanelAttempts(halvec::PcToZrMsgReadVer(address), errorCode, true);
}

bool IsZr65x(Epanel_Type model)
{
    // These are the models whose USB upgrade puts the auxiliary controller after the main one in
    // OrderFlashList.
    return model == Epanel_Type::ptZR652 || model == Epanel_Type::ptZR674 || model == Epanel_Type::ptZR687;
}

// A repeater whose firmware (as the model last read it) is of major version 0 or 4 cannot take
// the package's repeater image.
bool RepeaterCannotTakeImage(const TZRMessageManager &mm, uint8_t repeater)
{
    // Any missing piece of the model lets the upgrade go on: no panel, an owner that is not a
    // TZRPanel, a number outside 1..Num_Repeaters, no device, or no firmware read. Only the first
    // firmware entry's major version is judged.
    const auto *panel = mm.Panel() ? dynamic_cast<const TZRPanel *>(mm.Panel()->PanelAsOwner()) : nullptr;
    if (panel == nullptr || repeater < 1 || repeater > panel->Num_Repeaters())
        return false;
    // Repeater numbers start at 1 and the model's list at 0, so repeater 3 is Repeaters(2).
    const TZRNetwork_485_Device *device = panel->Repeaters(repeater - 1);
    if (device == nullptr || device->FirmwareCount() == 0)
        return false;
    const int major = device->GetFirmware(0)->Version().Major();
    return major == 0 || major == 4;
}

} // namespace

// A ZR640 flashes its loop, user interface and PSTN boards through the bootloader and gives main
// and auxiliary no path; the other models do the opposite. Repeaters go through the bootloader on
// every model. Example: a ZR674 loop controller gets path None, and Flash sends it nothing.
SUpgradeTarget UpgradeTargetOf(const SFlashTableItem &item, Epanel_Type model, uint8_t panelAddress,
                               halvec::EcommChanType channel)
{
    const bool zr640 = model == Epanel_Type::ptZR640;
    SUpgradeTarget t;
    t.target = panelAddress;
    switch (item.FirmwareType) {
    case EMcuId_Type::mfMAIN_CTRL:
        t.peripheral = EzrPeripheral_Type::ptMAIN_CTRLR;
        t.path = zr640 ? EUpgradePath::None : EUpgradePath::BridgeMode;
        break;
    case EMcuId_Type::mfLOOP_CTRL:
        t.peripheral = EzrPeripheral_Type::ptLOOP_CTRLR;
        t.path = zr640 ? EUpgradePath::BootLoader : EUpgradePath::None;
        break;
    case EMcuId_Type::mfUSER_IF:
        t.peripheral = EzrPeripheral_Type::ptUSER_INTERFACE;
        t.path = zr640 ? EUpgradePath::BootLoader : EUpgradePath::None;
        break;
    case EMcuId_Type::mfAUX:
        t.peripheral = EzrPeripheral_Type::ptAUXILIARY;
        t.path = zr640 ? EUpgradePath::None : EUpgradePath::BridgeMode;
        if (channel == halvec::cctUSB)
            t.target = kUsbAuxiliaryTarget;
        break;
    case EMcuId_Type::mfREPEATER:
        if (item.PeripheralIdx < 1 || item.PeripheralIdx > 8)
            throw halvec::EProgramError(QStringLiteral("Exception: Unknown Repeater index found in flash table"));
        t.peripheral = EzrPeripheral_Type::ptREPEATER;
        // Repeaters are addressed by their number, not the panel's address: repeater 1 is 17 and
        // repeater 8 is 24.
        t.target = static_cast<uint8_t>(16 + item.PeripheralIdx);
        t.path = EUpgradePath::BootLoader;
        break;
    case EMcuId_Type::mfPSTN:
        t.peripheral = EzrPeripheral_Type::ptPSTN;
        t.path = zr640 ? EUpgradePath::BootLoader : EUpgradePath::None;
        break;
    default:
        throw halvec::EProgramError(QStringLiteral("Exception: Unknown firmware type found in flash table"));
    }
    return t;
}

void OrderFlashList(std::vector<SFlashTableItem> &items, Epanel_Type model, halvec::EcommChanType channel)
{
    const auto kindIs = [](EMcuId_Type kind) {
        // The predicate keeps the other kinds in front, so stable_partition moves the given kind
        // to the end and leaves the rest in their old order.
        return [kind](const SFlashTableItem &item) { return item.FirmwareType != kind; };
    };
    std::stable_partition(items.begin(), items.end(), kindIs(EMcuId_Type::mfMAIN_CTRL));
    if (channel == halvec::cctUSB && IsZr65x(model))
        std::stable_partition(items.begin(), items.end(), kindIs(EMcuId_Type::mfAUX));
}

bool UpgradeRestartsPanel(const std::vector<SFlashTableItem> &items, halvec::EcommChanType channel)
{
    if (std::any_of(items.begin(), items.end(),
                    [](const SFlashTableItem &item) { return item.FirmwareType == EMcuId_Type::mfMAIN_CTRL; }))
        return true;
    // An empty list restarts nothing. The USB rule looks only at the last item, so it matches a
    // list ordered by OrderFlashList.
    return !items.empty() && items.back().FirmwareType == EMcuId_Type::mfAUX && channel == halvec::cctUSB;
}

TZRFirmwareUpgrade::TZRFirmwareUpgrade(TZRMessageManager &mm, Epanel_Type model) : FMm(mm), FModel(model)
{
    // Both defaults capture this and reach the engine through FMm; a caller may replace either one
    // before calling Flash or WaitForRestart.
    PanelCheck = [this](EmmErrorCode &errorCode) { return FMm.CheckPanelForFirmwareUpgrade(errorCode); };
    VersionRead = [this](EmmErrorCode &errorCode) { return PanelAnswersVersionRequest(FMm, errorCode); };
}

void TZRFirmwareUpgrade::Report(int step, int steps, const QString &first, const QString &second) const
{
    // Without a handler, progress is dropped.
    if (OnProgress)
        OnProgress(step, steps, first, second);
}

bool TZRFirmwareUpgrade::Zr652OnSerial() const
{
    // A missing channel counts as not serial.
    return FModel == Epanel_Type::ptZR652 && FMm.CommChannel() != nullptr &&
           FMm.CommChannel()->ChannelType() == halvec::cctSERIAL;
}

bool TZRFirmwareUpgrade::Flash(const TFWPackage &package, const std::vector<SFlashTableItem> &items,
                               EmmErrorCode &errorCode)
{
    halvec::TCommunicationChannel *channel = FMm.CommChannel();
    // No channel reads as cctNONE and is refused together with every other kind but serial and
    // USB.
    const halvec::EcommChanType kind = channel ? channel->ChannelType() : halvec::cctNONE;
    if (kind != halvec::cctSERIAL && kind != halvec::cctUSB) {
        errorCode = mmeWRONG_CHANNEL_TYPE;
        FMm.AdditionalErrorInfo = QStringLiteral("Unable to perform firmware upgrade using the communication channel") +
                                  QStringLiteral(":\r\n[") + halvec::CommChanTypeToText(kind) + QLatin1Char(']');
        return false;
    }
    const uint8_t panelAddress = FMm.Panel() ? FMm.Panel()->PanelAddress() : uint8_t('>');
    // A board flashed through its bootloader needs the bootloader's guard patterns: without them
    // nothing is flashed, not even the items before it, and the panel is not asked.
    if (!FMm.LpcGuardPatterns().confirmed)
        for (const SFlashTableItem &item : items) {
            // An item whose mapping throws is not counted as a bootloader item here.
            bool throughBootLoader = false;
            try {
                throughBootLoader = UpgradeTargetOf(item, FModel, panelAddress, kind).path == EUpgradePath::BootLoader;
            } catch (const halvec::EProgramError &) {
                // Told in its turn below.
            }
            if (throughBootLoader) {
                errorCode = mmeSETTING_NOT_CONFIRMED;
                FMm.AdditionalErrorInfo = QString::fromLatin1(halvec::kLpcGuardPatternsUnconfirmedText);
                return false;
            }
        }
    // A failed check stops the upgrade unless its code is one of these two; in that case the loop
    // goes on.
    if (!PanelCheck(errorCode) && errorCode != mmeWRONG_FIRMWARE_VERSION && errorCode != mmeWRONG_PANEL_ID)
        return false;

    for (const SFlashTableItem &item : items) {
        // The code is cleared for each item, so neither a tolerated check code nor the previous
        // item's result stays behind.
        errorCode = mmeNONE;
        SUpgradeTarget target;
        try {
            target = UpgradeTargetOf(item, FModel, panelAddress, kind);
        } catch (const halvec::EProgramError &e) {
            errorCode = mmePARAMETER_OUT_OF_RANGE;
            FMm.AdditionalErrorInfo = e.message();
            return false;
        }
        // This is checked before the image is read, so an incompatible repeater is sent nothing,
        // while the items before it stay flashed.
        if (item.FirmwareType == EMcuId_Type::mfREPEATER && RepeaterCannotTakeImage(FMm, item.PeripheralIdx)) {
            errorCode = mmeWRONG_FIRMWARE_VERSION;
            FMm.AdditionalErrorInfo =
                QStringLiteral("Unable to update the selected repeater, incompatible firmware versions detected");
            return false;
        }
        const QByteArray image = package.GetFwData(item.IndexInFwPack);
        // Items with path None need no image and are skipped, though they still get the pause
        // between boards.
        if (target.path != EUpgradePath::None && image.isEmpty()) {
            errorCode = mmePARAMETER_OUT_OF_RANGE;
            FMm.AdditionalErrorInfo = QStringLiteral("The firmware package holds no image at index %1").arg(item.IndexInFwPack);
            return false;
        }
        if (target.path == EUpgradePath::BridgeMode) {
            if (!FlashBridgeMode(item, target, image, errorCode))
                return false;
        } else if (target.path == EUpgradePath::BootLoader) {
            // The condition is read once so that the pause after the upload matches the pause
            // before it.
            const bool pause = Zr652OnSerial();
            if (pause)
                FMm.Clock().Sleep(kZr652BootLoaderPause_ms);
            if (!FMm.SendFirmwareToLPC2103(target.target, target.peripheral, errorCode, image, false, OnProgress))
                return false;
            if (pause)
                FMm.Clock().Sleep(kZr652BootLoaderPause_ms);
        }
        // Every item, whether sent or skipped, is followed by this pause, the last one too.
        FMm.Clock().Sleep(kPauseBetweenBoards_ms);
    }
    // The result is mmeNONE also when the list was empty.
    errorCode = mmeNONE;
    return true;
}

bool TZRFirmwareUpgrade::FlashBridgeMode(const SFlashTableItem &item, const SUpgradeTarget &target,
                                         const QByteArray &image, EmmErrorCode &errorCode)
{
    // The count rounds up: an image of two and a half blocks gives 3 blocks, the last padded with
    // zeros. The two extra steps are the opening and the closing of bridge mode.
    const int blocks = static_cast<int>((image.size() + kBridgeBlock - 1) / kBridgeBlock);
    const int steps = blocks + 2;
    Report(0, steps, QStringLiteral("Updating Firmware: ") + halvec::McuIdToText(item.FirmwareType),
           QStringLiteral("Please Wait..."));
    Report(1, steps, QString(), QStringLiteral("Opening Bridge Mode"));
    if (!FMm.SendStartBridgeMode(target.target, target.peripheral, 0, static_cast<int>(image.size()), errorCode, false))
        return false;
    for (int i = 1; i <= blocks; ++i) {
        // The percentage uses integer division, so block 2 of 3 shows 66%.
        Report(1, steps, QString(),
               QStringLiteral("Block %1/%2 %3%").arg(i).arg(blocks).arg(i * 100 / blocks));
        // Block i goes out with sequence number i - 1, counted from 0 and cut to 16 bits.
        QByteArray block = image.mid(qsizetype(i - 1) * kBridgeBlock, kBridgeBlock);
        block.resize(kBridgeBlock, '\0');
        if (!FMm.SendBridgeModeData(target.target, target.peripheral, static_cast<uint16_t>(i - 1), block, errorCode,
                                    false)) {
            // The panel is left in bridge mode no longer: the stop makes it judge (and refuse)
            // the incomplete image. The error stays that of the block.
            const EmmErrorCode failed = errorCode;
            // These are saved so that whatever the stop request writes to the engine's code and
            // detail is undone.
            const QString detail = FMm.AdditionalErrorInfo;
            EmmErrorCode ignored = mmeNONE;
            FMm.SendStopBridgeMode(target.target, target.peripheral, ignored, true);
            errorCode = failed;
            FMm.AdditionalErrorInfo = detail;
            return false;
        }
    }
    if (Zr652OnSerial())
        FMm.Clock().Sleep(kZr652BridgeStopPause_ms);
    Report(1, steps, QString(), QStringLiteral("Closing Bridge Mode"));
    // The result of the stop is the result of the whole board.
    return FMm.SendStopBridgeMode(target.target, target.peripheral, errorCode, true);
}

bool TZRFirmwareUpgrade::WaitForRestart()
{
    // In the worst case there is a first wait of 5000 ms, then up to 51 version reads with 50
    // waits of 3000 ms between them: 155 s of pauses in all.
    Report(0, kRestartRetries, QStringLiteral("Waiting for the panel to restart.."), QString());
    FMm.Clock().Sleep(kRestartFirstWait_ms);
    Report(1, kRestartRetries, QString(), QStringLiteral("Attempt 1"));
    int counter = 0;
    EmmErrorCode errorCode = mmeNONE;
    while (!VersionRead(errorCode)) {
        // The counter counts retries, so once the read at counter 50 fails, the wait gives up.
        if (counter >= kRestartRetries)
            return false;
        FMm.Clock().Sleep(kRestartRetryWait_ms);
        ++counter;
        // The attempt numbers shown run from 1 to 51.
        Report(1, kRestartRetries, QString(), QStringLiteral("Attempt %1").arg(counter + 1));
    }
    return true;
}

} // namespace zrc
