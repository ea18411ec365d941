#pragma once

// The firmware upgrade of a panel's boards as one sequence on the exchange engine: the
// channel and panel checks, then each board in turn through the panel's bridge mode (main and
// auxiliary controllers of the ZR652, ZR674 and ZR687) or the bootloader upload (repeaters,
// and the boards of a ZR640), with the pauses the panels need, and the wait for the panel to
// come back. Meant for the thread that runs the upgrade, never the user interface's: every
// step reports its progress.

#include "family/exchange/mm_error_code.h"

#include "platform/byte_utils.h"
#include "platform/link/comms_types.h"
#include "platform/link/zirvander_message.h"
#include "platform/panel_enums.h"

#include <QString>

#include <functional>
#include <vector>

namespace zrc {

class TFWPackage;
class TZRMessageManager;

// One board to flash with one image of the package.
struct SFlashTableItem
{
    halvec::EMcuId_Type FirmwareType = halvec::EMcuId_Type::mfNONE;
    // The repeater or MFI number (1..) for those kinds, else 0.
    uint8_t PeripheralIdx = 0;
    int IndexInFwPack = 0;
    QString verString;
};

enum class EUpgradePath { None, BridgeMode, BootLoader };

struct SUpgradeTarget
{
    EUpgradePath path = EUpgradePath::None;
    halvec::EzrPeripheral_Type peripheral = halvec::EzrPeripheral_Type::ptMAIN_CTRLR;
    // The address the bridge and bootloader requests name.
    uint8_t target = 0;
};

// How a board kind is flashed on a model; panelAddress is the panel's own ('>' or '1'..'7').
// Throws EProgramError "Exception: Unknown firmware type found in flash table" for a kind that
// cannot be flashed and "Exception: Unknown Repeater index found in flash table" for a
// repeater number outside 1..8.
SUpgradeTarget UpgradeTargetOf(const SFlashTableItem &item, halvec::Epanel_Type model, uint8_t panelAddress,
                               halvec::EcommChanType channel);

// Puts the main controller last, since the panel restarts once it takes a new image; over USB
// on a ZR652, ZR674 or ZR687 the auxiliary controller goes after it. The other items keep
// their order.
void OrderFlashList(std::vector<SFlashTableItem> &items, halvec::Epanel_Type model, halvec::EcommChanType channel);

// Whether the panel restarts after the list was flashed: a main controller was among the
// items, or the last one was the auxiliary controller flashed over USB.
bool UpgradeRestartsPanel(const std::vector<SFlashTableItem> &items, halvec::EcommChanType channel);

class TZRFirmwareUpgrade
{
public:
    using TCheck = std::function<bool(EmmErrorCode &errorCode)>;

    static constexpr int kRestartFirstWait_ms = 5000;
    static constexpr int kRestartRetryWait_ms = 3000;
    static constexpr int kRestartRetries = 50;

    // The engine's panel must be the one flashed; model selects the path and the pauses.
    TZRFirmwareUpgrade(TZRMessageManager &mm, halvec::Epanel_Type model);

    // The panel check that runs before anything is flashed (by default the engine's full check
    // for an upgrade: versions, the installer code on the keypad, role and identity, also for a
    // panel of another firmware), and the version read that
    // tells the panel has come back (by default a version request the panel must answer).
    TCheck PanelCheck;
    TCheck VersionRead;
    halvec::TProgressEvent OnProgress;

    // Refuses any link but serial and USB, checks the panel (a wrong firmware version or a
    // panel ID not yet configured do not stop the upgrade), then flashes the items in order.
    // A repeater whose firmware is of major version 0 or 4 cannot take the image: it ends the
    // upgrade with mmeWRONG_FIRMWARE_VERSION before that repeater is touched. False at the
    // first failure, with the engine's code and detail.
    bool Flash(const TFWPackage &package, const std::vector<SFlashTableItem> &items, EmmErrorCode &errorCode);

    // Waits for the panel to answer again after an upgrade that restarts it: true when it did
    // within the retries.
    bool WaitForRestart();

private:
    bool FlashBridgeMode(const SFlashTableItem &item, const SUpgradeTarget &target, const QByteArray &image,
                         EmmErrorCode &errorCode);
    void Report(int step, int steps, const QString &first, const QString &second) const;
    bool Zr652OnSerial() const;

    TZRMessageManager &FMm;
    halvec::Epanel_Type FModel;
};

} // namespace zrc
