#pragma once

// The application's single core object: what lives as long as the program (open
// installations, language manager, managed configurations, clipboard, wire database, price
// list) and the busy flag that serialises user actions.

#include "family/family_settings.h"
#include "family/zr_configuration.h"

#include "platform/application_configuration.h"
#include "platform/language_mngr.h"
#include "platform/model/products_list_element.h"
#include "platform/model/wire.h"
#include "platform/xml_clipboard.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zrc {

class TZRInstallation;

// The IP board's commands and the bootloader's guard patterns the settings give: the program's
// own where the INI file sets none.
SIpBoardCommands IpBoardCommandsOf(const halvec::TExeFile &config);
halvec::SLpcGuardPatterns LpcGuardPatternsOf(const halvec::TExeFile &config);

class TZRCCore
{
public:
    static inline const QString kWireDbFileName = QStringLiteral("dbw.zrcw");
    static inline const QString kPriceListFileName = QStringLiteral("pl.zrpl");
    // The program's report template (the quotation and front-leaflet forms).
    static inline const QString kReportTemplateFileName = QStringLiteral("ZR652_report.xml");
    // Under the program folder: the data files a first run copies into the data folder.
    static inline const QString kSeedFolderName = QStringLiteral("data/");

    // The single instance, created on the first call with AnAppData (which must outlive it);
    // later calls return it and ignore the argument. Throws EProgramError when the language
    // files are missing; a data file that cannot be read is set aside (SetDataFileAside).
    static TZRCCore &Create(halvec::TApplicationConfiguration &AnAppData);
    // Null before Create and after Release.
    static TZRCCore *Instance();
    // Frees the instance (saving the settings and the wire database first), so that a later
    // Create builds a new one.
    static void Release();

    TZRCCore(const TZRCCore &) = delete;
    TZRCCore &operator=(const TZRCCore &) = delete;
    ~TZRCCore();

    halvec::TApplicationConfiguration &AppData() const { return *FAppData; }
    halvec::TlanguageMngr &langMngr() const { return *FlangMngr; }
    halvec::TXmlClipboard &AppClipboard() { return FAppClipboard; }
    const TZRConfigurationsList &ManageablePanelsCollection() const { return FManageablePanelsCollection; }
    halvec::SPanelSet_Type ManageablePanels() const { return FManageablePanelsCollection.ManageablePanels(); }
    // The firmware texts of the variant ("01.14.05", ...).
    QStringList CreateManageablePanelVersionsList(halvec::Epanel_Variant panelVariant) const;

    // Open installations in tab order; erasing one frees it.
    std::vector<std::unique_ptr<TZRInstallation>> &Installations() { return FInstallations; }
    int CurrentInstallIdx() const { return FCurrentInstallIdx; }
    void SetCurrentInstallIdx(int value) { FCurrentInstallIdx = value; }
    // Null when the index is not a position of the list.
    TZRInstallation *CurrentInstallation() const;
    // Panels of all open installations whose poller runs.
    int GetNumberOfActiveTealTimeConnections() const;

    bool FlagBusy() const { return FFlagBusy; }
    // With a main window, the busy or the default cursor follows the flag.
    void SetFlagBusy(bool value);
    QObject *MainForm() const { return FMainForm; }
    void SetMainForm(QObject *value) { FMainForm = value; }

    // The data folder's files (the folder ends with "/").
    QString WireDbFilePath() const;
    QString PriceListFilePath() const;

    std::vector<std::unique_ptr<halvec::TWire>> &WireDb() { return FWireDb; }
    // A missing file changes nothing; a file that cannot be read throws EProgramError naming
    // it and leaves the list as it was.
    void LoadWireDB();
    // Writes the list, also when it is empty, through a temporary file; throws EProgramError
    // naming the file when it cannot be written.
    void SaveWireDB();
    // Appends the 72-byte records of an older wire database; nothing for a missing file.
    // Throws EProgramError on a read error, after appending the records read so far.
    void ImportLegacyWireDB(const QString &filename);
    // The wire with the highest resistance not above the one asked (the earlier one on a tie);
    // null when every wire has a higher resistance.
    halvec::TWire *GetBestWireinDbForResValue(double resistance_Ohm_Km) const;

    // A data file of the data folder (kWireDbFileName, ...) that could not be read: it is renamed
    // to "<name>.damaged" (with a number when that is taken), so nothing in it is lost or
    // overwritten, and the program's sample copy takes its place. Returns the path it was kept
    // as; empty when it could not be moved (it then stays where it is).
    QString SetDataFileAside(const QString &fileName) const;

    const std::vector<std::unique_ptr<halvec::TProductsListElement>> &PriceList() const { return FPriceList; }
    QDate PriceListDate() const { return FPriceListDate; }
    const QString &PriceListMkts() const { return FPriceListMkts; }
    const QString &PriceListCountry() const { return FPriceListCountry; }
    // The items sold in the configured country, or the international items when the list
    // does not define that country. A missing file changes nothing; a file that cannot be
    // read throws EProgramError naming it and leaves the list as it was.
    void LoadPriceList();
    void FlushPriceList();

private:
    explicit TZRCCore(halvec::TApplicationConfiguration &AnAppData);
    // Copies the program's sample data files into the data folder where they are missing.
    void SeedDataFiles() const;
    // Runs the load of a data file at the start. A file that cannot be read never stops the
    // start: the user is told why, the file is set aside and the sample (or nothing) is loaded.
    void LoadDataFileAtStart(const QString &fileName, void (TZRCCore::*load)());

    halvec::TApplicationConfiguration *FAppData;
    std::unique_ptr<halvec::TlanguageMngr> FlangMngr;
    std::vector<std::unique_ptr<TZRInstallation>> FInstallations;
    int FCurrentInstallIdx = -1;
    bool FFlagBusy = false;
    // The wire database could not be read nor moved aside: it is not written over at exit.
    bool FWireDbUnreadable = false;
    QObject *FMainForm = nullptr;
    halvec::TXmlClipboard FAppClipboard;
    const TZRConfigurationsList &FManageablePanelsCollection;
    std::vector<std::unique_ptr<halvec::TWire>> FWireDb;
    std::vector<std::unique_ptr<halvec::TProductsListElement>> FPriceList;
    QDate FPriceListDate;
    QString FPriceListMkts;
    QString FPriceListCountry;
};

} // namespace zrc
