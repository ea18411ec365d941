/*
 * Implements the program's single core object. Create builds it once and keeps it in a file-level
 * owner. The constructor first pushes the INI settings into the model's defaults and builds the
 * language manager. It then copies the sample data files where they are missing and loads the wire
 * database and the price list. Each load goes through LoadDataFileAtStart: a file that fails to
 * read is renamed aside and the sample is loaded in its place. Both loaders parse into a local
 * list and replace the member only once the whole file is read. The destructor saves the settings
 * and the wire database, and reports any failure in a dialog.
 */
#include "family/application_core.h"

#include "family/family_settings.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"

#include "platform/countries.h"
#include "platform/link/polling_thread.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"
#include "platform/xml_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace zrc {

namespace {

// Owner of the single instance; Release resets it, after which Instance returns null and Create
// may build a new one.
std::unique_ptr<TZRCCore> gInstance;

QString NativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The whole document of a data file; EProgramError naming the file when it cannot be read.
void ReadDataDocument(const QString &path, pugi::xml_document &doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw halvec::EProgramError(
            QStringLiteral("Cannot read file \"%1\": %2").arg(NativePath(path), file.errorString()));
    QString error;
    if (!halvec::XmlParse(doc, file.readAll(), error))
        throw halvec::EProgramError(QStringLiteral("File \"%1\" is not a valid XML document: %2").arg(NativePath(path), error));
}

// The numbers of a market text: every run that ends with a "," is one number (0 when it is
// none); what follows the last "," is not used.
std::vector<int32_t> MarketsOf(const QString &text)
{
    // Each comma ends one run, and the search restarts just after it. Example: "39,0,380" yields
    // the runs "39" and "0". The 0 is dropped and "380" has no comma after it, so the result is
    // {39}.
    std::vector<int32_t> markets;
    qsizetype start = 0;
    for (qsizetype comma = text.indexOf(QLatin1Char(',')); comma >= 0;
         comma = text.indexOf(QLatin1Char(','), start)) {
        bool ok = false;
        // A run that is not a number gives ok false and is skipped like a 0.
        const int32_t value = text.mid(start, comma - start).trimmed().toInt(&ok);
        if (ok && value != 0)
            markets.push_back(value);
        start = comma + 1;
    }
    return markets;
}

} // namespace

// Starts from the program's own commands; a setting replaces its default only when it holds
// exactly 4 bytes, so an empty or wrongly sized one keeps the default.
SIpBoardCommands IpBoardCommandsOf(const halvec::TExeFile &config)
{
    SIpBoardCommands commands = kIpBoardCommands;
    const auto take = [](const QByteArray &bytes, std::array<uint8_t, 4> &into) {
        if (bytes.size() == int(into.size()))
            std::copy(bytes.begin(), bytes.end(), into.begin());
    };
    take(config.IpBoardResetCommand, commands.reset);
    take(config.IpBoardFactoryResetCommand, commands.factoryReset);
    // The confirmed flag keeps its default when the setting is absent.
    commands.confirmed = config.IpBoardCommandsConfirmed.value_or(commands.confirmed);
    return commands;
}

// Same rule as IpBoardCommandsOf: each guard is taken only when its byte count matches the
// pattern's size, otherwise the default stays.
halvec::SLpcGuardPatterns LpcGuardPatternsOf(const halvec::TExeFile &config)
{
    halvec::SLpcGuardPatterns patterns = halvec::kLpcGuardPatterns;
    const auto take = [](const QByteArray &bytes, halvec::TLpcGuardPattern &into) {
        if (bytes.size() == int(into.size()))
            std::copy(bytes.begin(), bytes.end(), into.begin());
    };
    take(config.BootloaderEraseGuard, patterns.erase);
    take(config.BootloaderBootGuard, patterns.boot);
    take(config.BootloaderStartGuard, patterns.start);
    patterns.confirmed = config.BootloaderGuardsConfirmed.value_or(patterns.confirmed);
    return patterns;
}

// The constructor is private, so this is the only way to build the core. If construction throws,
// gInstance stays null and a later call tries again.
TZRCCore &TZRCCore::Create(halvec::TApplicationConfiguration &AnAppData)
{
    if (!gInstance)
        gInstance.reset(new TZRCCore(AnAppData));
    return *gInstance;
}

TZRCCore *TZRCCore::Instance()
{
    return gInstance.get();
}

void TZRCCore::Release()
{
    gInstance.reset();
}

// The setters run before any load because the model's defaults read them. FlangMngr is built
// before the loads because their warnings use it. Seeding comes first so that a first run loads
// the sample files.
TZRCCore::TZRCCore(halvec::TApplicationConfiguration &AnAppData)
    : FAppData(&AnAppData), FManageablePanelsCollection(ManagedConfigurations())
{
    const halvec::TExeFile &config = FAppData->config;
    // The model's factory defaults read these settings wherever they are built.
    SetConfiguredCountryCode(config.Iso3166CountryCode);
    SetDefaultIpBoardCode(config.DefaultIpBoardCode);
    SetConfiguredIpBoardCommands(IpBoardCommandsOf(config));
    SetConfiguredLpcGuardPatterns(LpcGuardPatternsOf(config));
    SetProductionTestMode(FAppData->IsProductionTestMode());
    SetConfiguredLanguage(config.Language);
    SetPanelLanguageFolder(config.exeFolderPath + QStringLiteral("language/"));

    FlangMngr = std::make_unique<halvec::TlanguageMngr>(config.exeFolderPath + QStringLiteral("language"),
                                                         QStringLiteral("ENGLISH"), config.Language,
                                                         QStringLiteral("ln1"), QString());
    SeedDataFiles();
    LoadDataFileAtStart(kWireDbFileName, &TZRCCore::LoadWireDB);
    LoadDataFileAtStart(kPriceListFileName, &TZRCCore::LoadPriceList);
}

// The first load's EProgramError is caught here. The file is set aside, the user is warned, and
// the load runs again on the seeded copy, whose own errors are ignored.
void TZRCCore::LoadDataFileAtStart(const QString &fileName, void (TZRCCore::*load)())
{
    try {
        (this->*load)();
        return;
    } catch (const halvec::EProgramError &e) {
        const QString keptAs = SetDataFileAside(fileName);
        QString message = e.message() + QStringLiteral("\n\n");
        // Not moved aside: the file stays where it is, so a second load would only fail again.
        if (keptAs.isEmpty()) {
            // Saving at exit would write the empty list over what could not be read.
            if (fileName == kWireDbFileName)
                FWireDbUnreadable = true;
            message += FlangMngr->CaricaStringa("The file could not be moved aside; the program starts without it.");
        } else {
            message += FlangMngr->CaricaStringa("The file was kept as %1; the program starts with its default data.")
                           .arg(NativePath(keptAs));
        }
        halvec::TranslatedMessageDlg(halvec::mtWarning, QString(), message, halvec::mbOK, halvec::mbOK,
                                     FlangMngr.get());
        // Skips the retry for a file still in place; the list keeps what it held before the failed
        // load.
        if (keptAs.isEmpty())
            return;
    }
    // The sample copy put in its place; without one (or with one that cannot be read either)
    // the list stays empty.
    try {
        (this->*load)();
    } catch (const halvec::EProgramError &) {
    }
}

TZRCCore::~TZRCCore()
{
    // A destructor cannot hand an error on: the user is told, and the rest still shuts down.
    const auto report = [this](const halvec::EProgramError &e) {
        halvec::TranslatedMessageDlg(halvec::mtError, QString(), e.message(), halvec::mbOK, halvec::mbOK,
                                     FlangMngr.get());
    };
    // Each save has its own try, so a failed settings save still lets the wire database be saved.
    try {
        FAppData->saveToIni();
    } catch (const halvec::EProgramError &e) {
        report(e);
    }
    try {
        // When the wire file could neither be read nor moved aside, writing now would replace its
        // unread content with the list in memory.
        if (!FWireDbUnreadable)
            SaveWireDB();
    } catch (const halvec::EProgramError &e) {
        report(e);
    }
    FAppClipboard.Clear();
    FInstallations.clear();
    // The language manager is freed last, after the reports that may still have used it.
    FlangMngr.reset();
}

QStringList TZRCCore::CreateManageablePanelVersionsList(halvec::Epanel_Variant panelVariant) const
{
    QStringList texts;
    for (const SManageableFirmware &firmware :
         FManageablePanelsCollection.CreateListOfManageableFirmwaresForPanelVariant(panelVariant))
        texts.append(firmware.text);
    return texts;
}

TZRInstallation *TZRCCore::CurrentInstallation() const
{
    // FCurrentInstallIdx starts at -1, so this gives null until a tab is chosen.
    if (FCurrentInstallIdx < 0 || FCurrentInstallIdx >= static_cast<int>(FInstallations.size()))
        return nullptr;
    return FInstallations[static_cast<size_t>(FCurrentInstallIdx)].get();
}

int TZRCCore::GetNumberOfActiveTealTimeConnections() const
{
    int count = 0;
    // Counts one per panel: null panels, panels without a poller and pollers not in tsRUNNING are
    // skipped.
    for (const auto &installation : FInstallations)
        for (int i = 0; i < installation->PanelsCount(); ++i)
            if (const TZRPanel *panel = installation->PanelByIdx(i); panel && panel->RtPollerThread() &&
                panel->RtPollerThread()->ThreadStatus() == halvec::tsRUNNING)
                ++count;
    return count;
}

void TZRCCore::SetFlagBusy(bool value)
{
    FFlagBusy = value;
    // Without a main form, or with no user prompt, only the flag changes.
    if (FMainForm && halvec::UserPrompt())
        halvec::UserPrompt()->SetBusy(value);
}

QString TZRCCore::WireDbFilePath() const
{
    return FAppData->config.CommonAppDataPath + kWireDbFileName;
}

QString TZRCCore::PriceListFilePath() const
{
    return FAppData->config.CommonAppDataPath + kPriceListFileName;
}

void TZRCCore::SeedDataFiles() const
{
    const QString dataFolder = FAppData->config.CommonAppDataPath;
    const QString seedFolder = FAppData->config.exeFolderPath + kSeedFolderName;
    // With no data folder the targets would be bare file names, so nothing is copied.
    if (dataFolder.isEmpty())
        return;
    for (const QString &name : {kWireDbFileName, kPriceListFileName, kReportTemplateFileName}) {
        const QString target = dataFolder + name;
        const QString source = seedFolder + name;
        // An existing data file is never overwritten, and a missing sample is skipped.
        if (QFileInfo::exists(target) || !QFileInfo::exists(source))
            continue;
        // A copy that fails leaves the list empty, as a missing file always does.
        QDir().mkpath(dataFolder);
        QFile::copy(source, target);
        // Gives the owner write access whatever the source's permissions, so a later save can
        // replace the copy.
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

QString TZRCCore::SetDataFileAside(const QString &fileName) const
{
    const QString dataFolder = FAppData->config.CommonAppDataPath;
    const QString path = dataFolder + fileName;
    if (dataFolder.isEmpty() || !QFileInfo::exists(path))
        return QString();
    QString target = path + QStringLiteral(".damaged");
    // Names tried in turn: "<name>.damaged", then ".damaged2", ".damaged3" and so on up to
    // ".damaged999". When all are taken, the result is empty.
    for (int n = 2; QFileInfo::exists(target); ++n) {
        if (n > 999)
            return QString();
        target = path + QStringLiteral(".damaged%1").arg(n);
    }
    if (!QFile::rename(path, target))
        return QString();
    // The original name is now free, so seeding puts the sample copy there; the other data files
    // are seeded only if missing.
    SeedDataFiles();
    return target;
}

void TZRCCore::LoadWireDB()
{
    const QString path = WireDbFilePath();
    if (!QFileInfo::exists(path))
        return;
    pugi::xml_document doc;
    ReadDataDocument(path, doc);
    std::vector<std::unique_ptr<halvec::TWire>> wires;
    try {
        // Only element children become wires; comments and text nodes are skipped.
        for (pugi::xml_node child : doc.document_element().children()) {
            if (child.type() != pugi::node_element)
                continue;
            auto wire = std::make_unique<halvec::TWire>(QStringLiteral("dummy"));
            wire->FromXmlNode(child);
            wires.push_back(std::move(wire));
        }
    } catch (const halvec::EProgramError &e) {
        // The model's error is rethrown with the path; FWireDb is untouched because the wires were
        // only in the local list.
        throw halvec::EProgramError(QStringLiteral("File \"%1\": %2").arg(NativePath(path), e.message()));
    }
    FWireDb = std::move(wires);
}

void TZRCCore::SaveWireDB()
{
    const QString path = WireDbFilePath();
    pugi::xml_document doc;
    // Root "ZRCW" carries the program version and the country code, followed by one "wire" child
    // per wire in list order.
    pugi::xml_node root = doc.append_child("ZRCW");
    halvec::XmlWriteAttr(root, "SwVersion", FAppData->config.Ver);
    halvec::XmlWriteAttr(root, "SwLocalization", FAppData->config.Iso3166CountryCode);
    for (const auto &wire : FWireDb)
        wire->ToXmlNode(root.append_child("wire"));

    const QString folder = QFileInfo(path).absolutePath();
    // QSaveFile writes to a temporary file and commit puts it in place, so a failed write leaves
    // the previous file as it was.
    QSaveFile file(path);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(halvec::XmlToText(doc)) < 0 ||
        !file.commit())
        throw halvec::EProgramError(
            QStringLiteral("Cannot write file \"%1\": %2").arg(NativePath(path), file.errorString()));
}

void TZRCCore::ImportLegacyWireDB(const QString &filename)
{
    if (!QFileInfo::exists(filename))
        return;
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        throw halvec::EProgramError(
            QStringLiteral("Cannot read file \"%1\": %2").arg(NativePath(filename), file.errorString()));
    while (!file.atEnd()) {
        // Reads fixed-size records; a short final read is passed to FromBytes as it is.
        const QByteArray record = file.read(halvec::tipo_Wire_LegacyZR640::kSize);
        // An empty read is an error when the device reports one, and otherwise the end of the
        // file.
        if (record.isEmpty() && file.error() != QFileDevice::NoError)
            throw halvec::EProgramError(
                QStringLiteral("Cannot read file \"%1\": %2").arg(NativePath(filename), file.errorString()));
        if (record.isEmpty())
            break;
        halvec::tipo_Wire_LegacyZR640 legacy;
        try {
            legacy = halvec::tipo_Wire_LegacyZR640::FromBytes(record);
        } catch (const halvec::EProgramError &e) {
            throw halvec::EProgramError(QStringLiteral("File \"%1\": %2").arg(NativePath(filename), e.message()));
        }
        // Such a value would be saved as it is and make the wire database unreadable.
        const QString name = halvec::FromAnsi(legacy.Descrizione);
        if (!std::isfinite(legacy.Resistance))
            throw halvec::EProgramError(
                FlangMngr->CaricaStringa("File \"%1\", wire \"%2\": the resistance is not a number")
                    .arg(NativePath(filename), name));
        if (!std::isfinite(legacy.Section))
            throw halvec::EProgramError(
                FlangMngr->CaricaStringa("File \"%1\", wire \"%2\": the section is not a number")
                    .arg(NativePath(filename), name));
        auto wire = std::make_unique<halvec::TWire>(QString());
        wire->FromLegacyRecord(legacy);
        // Records are appended one at a time, so a later throw leaves the earlier ones in FWireDb.
        FWireDb.push_back(std::move(wire));
    }
}

halvec::TWire *TZRCCore::GetBestWireinDbForResValue(double resistance_Ohm_Km) const
{
    halvec::TWire *best = nullptr;
    double smallest = 1000000000.0;
    for (const auto &wire : FWireDb) {
        // Only wires whose resistance does not exceed the one asked give a difference of zero or
        // more. The strict < keeps the earlier wire on a tie. Example: asked 20, wires 18, 25,
        // 19.5 give differences 2, -5, 0.5, so the result is the 19.5 wire.
        const double difference = resistance_Ohm_Km - wire->Resistance_Ohm_per_Km();
        if (difference >= 0.0 && difference < smallest) {
            smallest = difference;
            best = wire.get();
        }
    }
    return best;
}

void TZRCCore::LoadPriceList()
{
    const QString path = PriceListFilePath();
    if (!QFileInfo::exists(path))
        return;
    pugi::xml_document doc;
    ReadDataDocument(path, doc);
    const pugi::xml_node root = doc.document_element();

    int32_t country = FAppData->config.Iso3166CountryCode;
    QDate date = FPriceListDate;
    QString marketText;
    std::vector<std::unique_ptr<halvec::TProductsListElement>> items;
    try {
        uint16_t d = 0, m = 0, y = 0;
        // The date changes only when all three attributes are present; otherwise the previous
        // list's date stays.
        if (halvec::XmlReadWordAttr(root, "date_d", d) && halvec::XmlReadWordAttr(root, "date_m", m) &&
            halvec::XmlReadWordAttr(root, "date_y", y))
            date = QDate(y, m, d);
        // Without defined_mkts the configured country is used as it is. With it, a country not
        // listed falls back to the international code. Example: "39,380," with country 250 selects
        // the international items.
        if (halvec::XmlReadStringAttr(root, "defined_mkts", marketText)) {
            const std::vector<int32_t> markets = MarketsOf(marketText);
            if (std::find(markets.begin(), markets.end(), country) == markets.end())
                country = halvec::kInternationalCountryCode;
        }
        for (pugi::xml_node child : root.children()) {
            if (child.type() != pugi::node_element)
                continue;
            auto item = std::make_unique<halvec::TProductsListElement>(QStringLiteral("dummy"));
            item->FromXmlNode(child);
            // Items not sold in the chosen country are dropped while reading.
            if (item->isGoodForCountry(country))
                items.push_back(std::move(item));
        }
    } catch (const halvec::EProgramError &e) {
        throw halvec::EProgramError(QStringLiteral("File \"%1\": %2").arg(NativePath(path), e.message()));
    }
    FPriceList = std::move(items);
    FPriceListDate = date;
    // The markets text is replaced only when the attribute exists, so a file without it keeps the
    // previous text.
    if (root.attribute("defined_mkts"))
        FPriceListMkts = marketText;
    FPriceListCountry = halvec::CountryNameFromCode(country);
}

// Clears the list, markets and date; the country name stays as the last load set it.
void TZRCCore::FlushPriceList()
{
    FPriceList.clear();
    FPriceListMkts.clear();
    FPriceListDate = QDate();
}

} // namespace zrc
