#pragma once

// The firmware update sheet of the panel details page: reads the versions of every controller
// of the panel and its repeaters, opens a firmware package, shows what it offers for this
// panel and flashes the rows the installer ticks, over a serial or USB link, on the
// installation frame's link worker with its progress bar.

#include "family/exchange/firmware_upgrade.h"
#include "family/files/firmware_package.h"

#include "platform/model/mcu_firmware.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zrc {

class TFramePanelDetails;

class TFirmwareUpgradeTab : public QWidget
{
    Q_OBJECT

public:
    // Item data of the rows of the upgrade list: the controller kind and the record's index.
    static constexpr int kKindRole = Qt::UserRole + 1;
    static constexpr int kIndexRole = Qt::UserRole + 2;

    TFirmwareUpgradeTab(TFramePanelDetails *page, QWidget *parent);

    void CaricaLingua();
    // The button follows the page's rule: never while real time runs.
    void UpdateTransferButtons(bool realTime);

    void btnBrowseFwFileClick();
    void btnUpgradeFirmwareClick();

    // The lists as a version read and a package leave them (the page's own browse, and the
    // screenshots, which have no panel to read).
    void ShowVersionsAndPackage(std::vector<std::unique_ptr<halvec::TMcuFirmware>> records,
                                const std::vector<SFirmwarePackageEntry> &entries, const QString &fileName);

    // The flash list of the ticked rows in the order they are flashed (exposed for the tests).
    std::vector<SFlashTableItem> TickedFlashList(const TFWPackage &package) const;

    QGroupBox *gbFwUpgrade() const { return FgbFwUpgrade; }
    QLineEdit *eFirmwarePackageFile() const { return FeFirmwarePackageFile; }
    QToolButton *btnBrowseFwFile() const { return FbtnBrowseFwFile; }
    QTreeWidget *lvFwToUpgrade() const { return FlvFwToUpgrade; }
    QTreeWidget *lvFirmwareUpgradeList() const { return FlvFirmwareUpgradeList; }
    QToolButton *btnUpgradeFirmware() const { return FbtnUpgradeFirmware; }

private:
    void FillLists(const std::vector<SFirmwarePackageEntry> &entries);
    void lvFirmwareUpgradeListItemChecked(QTreeWidgetItem *item);
    void UpdateUpgradeButton();
    // The package's entry for a controller kind of this panel; -1 when none.
    int EntryFor(const std::vector<SFirmwarePackageEntry> &entries, halvec::EMcuId_Type kind) const;
    QString VersionOnFile(const std::vector<SFirmwarePackageEntry> &entries, halvec::EMcuId_Type kind) const;
    QString DetectedText(const halvec::TMcuFirmware &record) const;

    TFramePanelDetails *FPage;
    std::vector<std::unique_ptr<halvec::TMcuFirmware>> FtmpFirmwaresList;
    QString FMarker;
    QString FPackageFile;
    bool FFilling = false;
    bool FRealTime = false;

    QGroupBox *FgbFwUpgrade;
    QLabel *FlblFirmwarePackageFile;
    QLineEdit *FeFirmwarePackageFile;
    QToolButton *FbtnBrowseFwFile;
    QTreeWidget *FlvFwToUpgrade;
    QTreeWidget *FlvFirmwareUpgradeList;
    QToolButton *FbtnUpgradeFirmware;
};

} // namespace zrc
