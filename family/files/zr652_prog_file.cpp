/*
 * Moves a ZR652, ZR674 or ZR687 panel model to and from the programming image that TZRProgFile
 * holds. BuildFromPanel fills the identification record from the panel and sizes the data area by
 * model. It then adds one section per ImageSections entry, each encoded by SectionContent with the
 * page codecs. ImportToPanel works on the Header and Data that LoadData left, and checks the
 * file's identity, every section's size and uniqueness and every loop device before anything
 * changes. Only then does it replace the loop devices and decode each section; a page that fails
 * its decode only adds its message to ErrorInfo, and the import still returns true.
 */
#include "family/files/zr652_prog_file.h"

#include "family/codecs/clock_test_page_codecs.h"
#include "family/codecs/communicator_page_codecs.h"
#include "family/codecs/loop_device_page_codec.h"
#include "family/codecs/options_page_codec.h"
#include "family/codecs/panel_output_page_codec.h"
#include "family/codecs/string_page_codecs.h"
#include "family/codecs/zone_page_codec.h"
#include "family/codecs/programming_pages.h"
#include "family/stuff_factory.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/byte_utils.h"
#include "platform/program_error.h"

#include <QStringList>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;
using P = EzrProgrammingPage_Type;

namespace {

// The data area of a ZR652 image is 81920 bytes; the 290816-byte ZR674 size also serves the ZR687
// and is the default before a build.
constexpr int kZr652DataSize = 0x14000;
constexpr int kZr674DataSize = 0x47000;
// The loop-device section gives each logic loop 250 records, so record 260 is address 10 of the
// second loop.
constexpr int kAddressesPerLoop = 250;
// Byte offsets inside one loop-device record: the physical loop, the device type code and its
// variant.
constexpr int kPhysicalLoopAt = 188;
constexpr int kTypeCodeAt = 191;
constexpr int kVariantAt = 194;
// Physical loops 0 to 2 belong to logic loop 0 and higher ones to logic loop 1, each logic loop
// counting its runs from 0.
constexpr int kRunsPerLoop = 3;
const QString kCrLf = QStringLiteral("\r\n");
// A file whose panel code reads XXXX is accepted by a panel of any ID.
const QByteArray kAnyPanel = QByteArrayLiteral("XXXX");

// The section type number of a programming page kind, as the section table stores it.
constexpr uint16_t T(P kind)
{
    return static_cast<uint16_t>(kind);
}

bool HasImage(Epanel_Type type)
{
    return type == Epanel_Type::ptZR652 || type == Epanel_Type::ptZR674 || type == Epanel_Type::ptZR687;
}

// The logic loops whose device addresses the image holds, and how many addresses of each.
int ImageLoops(const TZRPanel &panel)
{
    // Only the ZR687 image holds a second loop's devices.
    return panel.PanelType() == Epanel_Type::ptZR687 ? 2 : 1;
}

int ImageAddresses(const TZRPanel &panel)
{
    // A ZR652 image holds as many addresses as its loop takes, and none without a loop; the other
    // models hold 250.
    if (panel.PanelType() == Epanel_Type::ptZR652) {
        const TZRLogicLoop *loop = panel.LogicLoop(0);
        return loop ? loop->MAX_DEVICES_NUM() : 0;
    }
    return kAddressesPerLoop;
}

// A version part as the identification record holds it: its low byte, a wildcard as 0.
uint8_t VersionByte(int32_t part)
{
    // Only the low byte is kept: 0x105 gives 5, and -1 (low byte 0xFF) gives 0.
    const auto low = static_cast<uint8_t>(part & 0xFF);
    return low == 0xFF ? 0 : low;
}

// Takes the page by value, so the caller's bytes stay as they were.
QByteArray Swapped(QByteArray page, uint16_t type)
{
    SwapImageWords(page, type);
    return page;
}

QByteArray Fitted(QByteArray content, uint32_t size, char fill)
{
    // Pads with fill or cuts to exactly size: 300 bytes put into a 256-byte section lose their
    // last 44.
    if (content.size() < qsizetype(size))
        content.append(QByteArray(qsizetype(size) - content.size(), fill));
    return content.left(qsizetype(size));
}

TZRLoopDevice *DeviceAt(const TZRPanel &panel, int loop, int address)
{
    // Null when the panel has no such loop.
    const TZRLogicLoop *l = panel.LogicLoop(loop);
    return l ? l->Device(address) : nullptr;
}

QByteArray SectionContent(const TZRPanel &panel, const SImageSection &section)
{
    QByteArray c;
    switch (section.type) {
    // One page per address, loop by loop, so address a of the second loop lands at record 250 + a,
    // where ImportToPanel looks for it.
    case T(P::ppLOOP_DEVICE):
        for (int l = 0; l < ImageLoops(panel); ++l)
            for (int a = 0; a < ImageAddresses(panel); ++a)
                c += Swapped(EncodeLoopDevicePage(DeviceAt(panel, l, a)), section.type);
        return c;
    case T(P::ppPANEL_OPTIONS): return Swapped(EncodePanelOptionsBlock(panel, nullptr), section.type);
    case T(P::ppPANEL_OUTPUT):
        // As many output pages as the section has room for, whatever OUTPUTS_NUM says.
        for (int slot = 0; slot < int(section.size) / kPageSize; ++slot)
            c += Swapped(EncodePanelOutputPage(PanelOutputOfSlot(panel, slot)), section.type);
        return c;
    case T(P::ppDAYLIGHT_SAVING_TIME_TABLE):
        // The two daylight-saving tables, one after the other.
        return EncodeDaylightSavingPages(panel, 0) + EncodeDaylightSavingPages(panel, 1);
    case T(P::ppDATE_TIME_PERIOD_OF_PERIODIC_TEST): return EncodePeriodicTestPage(panel);
    case T(P::ppDDM_THRESHOLDS_SETS): return EncodeDdmThresholdsPage(panel);
    case T(P::ppSCREEN_SAVER): return EncodeScreenSaverBlock(panel);
    case T(P::ppZONE):
        // Zones count from 1, at most as many as fit the section; the rest of the section is
        // zero-filled.
        for (int z = 1; z <= std::min<int>(panel.ZONES_NUM(), int(section.size) / kPageSize); ++z)
            c += Swapped(EncodeZonePage(panel, z), section.type);
        return Fitted(c, section.size, '\0');
    case kPstnSectionType: return EncodePstnBoardBlock(panel);
    case T(P::ppEVENT_CODE_SIA): return EncodeSiaCodesPage(panel);
    case T(P::ppEVENT_CODE_CID): return EncodeCidCodesPage(panel);
    case T(P::ppPHONE_NUM_PANEL_EVENTS): return EncodePstnEventTargetsPage(panel);
    case T(P::ppMESSAGES_PANEL_EVENTS): return EncodePstnEventMessagesPage(panel);
    case T(P::ppPROGRAMMING_EVENTS_NETWORK_PANELS): return EncodeNetworkEventsPage(panel);
    case T(P::ppLABELS_ADDRESS_BOOK_PSTN): return EncodePstnAddressBookLabels(panel);
    case T(P::ppLABELS_MESSAGES_PSTN): return EncodePstnMessageLabels(panel);
    case T(P::ppIP_COMMUNICATOR_EVENTS): return EncodeIpEventsPage(panel);
    case T(P::ppLABELS):
        // A ZR674 keeps the label area of two loops; the second stays as the image's fill.
        for (int l = 0; l < ImageLoops(panel); ++l)
            for (int a = 0; a < ImageAddresses(panel); ++a)
                c += EncodeLoopDeviceLabelsBlock(DeviceAt(panel, l, a));
        return Fitted(c, section.size, '\xFF');
    case kPanelNameSectionType: return EncodePanelNameBlock(panel);
    // A section type with no encoder here is written all 0xFF.
    default: return Fitted(c, section.size, '\xFF');
    }
}

// What the import expects of each section type on a panel: its size and the texts of a
// section of another size and of a page with a wrong check byte.
struct SSectionRule
{
    int size = 0;
    QString name;
    QString sizeMessage;
};

// The sizes are those the builder gives the model's image, so whatever it writes reads back.
std::map<uint32_t, SSectionRule> SectionRules(const TZRPanel &panel)
{
    // The section names of the size messages; the threshold sets are named differently there.
    const std::map<uint32_t, const char *> names = {
        {T(P::ppDDM_THRESHOLDS_SETS), "SPI_DDM_THRESHOLDS"},
    };
    std::map<uint32_t, SSectionRule> rules;
    // One rule per section type of this panel's image, its size taken from the same list the
    // builder uses.
    for (const SImageSection &s : ImageSections(panel.PanelType(), panel.OUTPUTS_NUM(), panel.ZONES_NUM())) {
        const auto name = names.find(s.type);
        rules[s.type] = {int(s.size), QString::fromLatin1(s.name),
                         QString::fromLatin1(name == names.end() ? s.name : name->second) +
                             QStringLiteral(" page size differs from expected")};
    }
    return rules;
}

bool PstnFitted(const TZRPanel &panel)
{
    // A board counts as fitted when present, enabled or not.
    const TZR640Pstn *pstn = panel.CommunicatorPSTN();
    return pstn && (pstn->Presence == halvec::Epresence_Type::prtPRESENT_NOT_ENABLED ||
                    pstn->Presence == halvec::Epresence_Type::prtPRESENT_AND_ENABLED);
}

// One device of the file, made and read before the panel changes.
struct SNewDevice
{
    std::unique_ptr<TZRLoopDevice> device;
    int loop = 0;
    int run = 0;
};

// The panel's older detector models stand in for the ZR310 ones on the L and H variants.
ELoopDevice_Type ImportedType(ELoopDevice_Type type, Epanel_Variant variant)
{
    // Only the L and H variants map types; on other variants the file's type is kept.
    switch (variant) {
    case Epanel_Variant::pvZR652L:
    case Epanel_Variant::pvZR652H:
    case Epanel_Variant::pvZR674L:
    case Epanel_Variant::pvZR674H:
    case Epanel_Variant::pvZR687L:
    case Epanel_Variant::pvZR687H: break;
    default: return type;
    }
    switch (type) {
    case ELoopDevice_Type::dtZR310PH: return ELoopDevice_Type::dt533PH;
    case ELoopDevice_Type::dtZR310P: return ELoopDevice_Type::dt546P;
    case ELoopDevice_Type::dtZR310H: return ELoopDevice_Type::dt533H;
    case ELoopDevice_Type::dtZR310PC: return ELoopDevice_Type::dt533PC;
    default: return type;
    }
}

// Why the loop-device page was refused, as the import names it after the address.
QString LoopDeviceRefusal(const TZRLoopDevice &device, const QByteArray &page)
{
    switch (LoopDevicePageFault(device, page)) {
    case TLoopDevicePageFault::UnknownSensitivity:
        return QStringLiteral(" has a detector sensitivity this program does not know");
    case TLoopDevicePageFault::OtherModel:
        return QStringLiteral(" holds a page of another device model");
    default:
        return QStringLiteral(" has a bad checksum");
    }
}

} // namespace

TZR652ProgFile::TZR652ProgFile()
{
    // Before any build the image has the larger size, so SaveData writes a ZR674-sized data area.
    DataSize = kZr674DataSize;
}

std::vector<TZRPanelUser *> AccountsWithUnknownAccessCodes(const TZRPanel &panel)
{
    std::vector<TZRPanelUser *> accounts;
    // An account is listed only when its code is unknown and it is always present or marked
    // present; absent accounts are skipped.
    const auto consider = [&accounts](TZRPanelUser *account) {
        if (!account || account->AccessCodeKnown())
            return;
        const halvec::Epresence_Type p = account->presence();
        if (account->AlwaysPresent() || p == halvec::Epresence_Type::prtPRESENT_NOT_ENABLED ||
            p == halvec::Epresence_Type::prtPRESENT_AND_ENABLED)
            accounts.push_back(account);
    };
    // The panel's two installers and eight users are checked.
    for (int i = 0; i < 2; ++i)
        consider(panel.Installer(i));
    for (int i = 0; i < 8; ++i)
        consider(panel.User(i));
    return accounts;
}

bool TZR652ProgFile::BuildFromPanel(const TZRPanel *ThePanel, TUnknownAccessCodes unknownCodes)
{
    // Stamps the record with the current local time.
    return BuildFromPanel(ThePanel, QDateTime::currentDateTime(), unknownCodes);
}

bool TZR652ProgFile::BuildFromPanel(const TZRPanel *ThePanel, const QDateTime &created,
                                    TUnknownAccessCodes unknownCodes)
{
    if (!ThePanel) {
        ErrorInfo = QStringLiteral("Panel passed as parameter is null");
        return false;
    }
    const TZRPanel &panel = *ThePanel;
    // Only panels that have an image are checked; with Refuse, any listed account stops the build,
    // and ErrorInfo names them all.
    if (unknownCodes == TUnknownAccessCodes::Refuse && HasImage(panel.PanelType())) {
        const std::vector<TZRPanelUser *> unknown = AccountsWithUnknownAccessCodes(panel);
        if (!unknown.empty()) {
            QStringList names;
            for (const TZRPanelUser *account : unknown)
                names << account->name();
            ErrorInfo = QStringLiteral("The access codes of these accounts are not known to the program: ") +
                        names.join(QStringLiteral(", ")) +
                        QStringLiteral(". Type their codes, or choose to put the factory codes in the image.");
            return false;
        }
    }

    SFatProgFile id;
    id.PanelType = panel.ProductCode();
    id.Unused_1 = 0xFF;
    id.Creator = 1;
    const QByteArray raw = panel.RawPanelId();
    // Prefilled with 'X'; raw bytes are copied only as far as the panel ID has characters, so an
    // ID of 2 characters gives its first 2 raw bytes followed by X, X.
    id.PanelID = QByteArray(4, 'X');
    for (int i = 0; i < 4 && i < panel.PanelId().size() && i < raw.size(); ++i)
        id.PanelID[i] = raw[i];
    const QDate date = created.date();
    const QTime time = created.time();
    id.Year = static_cast<uint16_t>(date.year());
    id.Month = static_cast<uint8_t>(date.month());
    id.Day = static_cast<uint8_t>(date.day());
    id.Hour = static_cast<uint8_t>(time.hour());
    id.Minute = static_cast<uint8_t>(time.minute());
    id.Second = static_cast<uint8_t>(time.second());
    id.Unused_2 = 0xFF;
    if (const TZRMcuFirmware *main = panel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)) {
        const halvec::TVersionNumber &v = main->Version();
        // The major part keeps 0xFF as it is, while the other parts turn it into 0; without
        // main-controller firmware all four stay 0xFF.
        id.VerMaj = static_cast<uint8_t>(v.Major() & 0xFF);
        id.VerMin = VersionByte(v.Minor());
        id.VerRev = VersionByte(v.Revision());
        id.VerBuild = VersionByte(v.Build());
    }

    // Other panel types build nothing, and Header and Data keep what they held.
    if (!HasImage(panel.PanelType()))
        return false;
    // The table is reset so sections of an earlier build cannot remain; SetFileId writes the CRC
    // field as 0xFFFFFFFF until SaveData computes it.
    Header = QByteArray(kHeaderSize, '\xFF');
    SetFileId(id);
    DataSize = panel.PanelType() == Epanel_Type::ptZR652 ? kZr652DataSize : kZr674DataSize;
    // The data area starts all 0xFF, so the gaps between sections read as erased.
    Data = QByteArray(DataSize, '\xFF');
    for (const SImageSection &section : ImageSections(panel.PanelType(), panel.OUTPUTS_NUM(), panel.ZONES_NUM())) {
        // AddEntry refuses a full table or a section reaching past the data area; here that
        // refusal throws rather than returning false.
        if (!AddEntry(section.type, section.offset, SectionContent(panel, section)))
            throw halvec::EProgramError(QStringLiteral("Error Creating ") + QString::fromLatin1(section.name) +
                                        QStringLiteral(" Section in programming file"));
    }
    return true;
}

bool TZR652ProgFile::ImportToPanel(TZRPanel *ThePanel, bool overridePanelId)
{
    ErrorInfo.clear();
    if (!ThePanel)
        return Fail(QStringLiteral("Panel passed as parameter is null"));
    TZRPanel &panel = *ThePanel;
    const SFatProgFile id = FileId();
    // The identity checks run in this order, and the first that fails gives the message: type,
    // brand, panel code, firmware.
    if (id.PanelType != panel.ProductCode())
        return Fail(QStringLiteral("Wrong Panel Type"));
    if (halvec::THalvecPanel::ExtractBrandFromRawPanelId(id.PanelID) != panel.PanelBrand())
        return Fail(QStringLiteral("Wrong Panel Brand"));
    const QByteArray code = halvec::THalvecPanel::ExtractCodeFromRawPanelId(id.PanelID);
    // The panel code must match unless the file carries XXXX or overridePanelId is set.
    if (QString::fromLatin1(code) != panel.PanelId() && code != kAnyPanel && !overridePanelId)
        return Fail(QStringLiteral("Wrong Panel ID"));
    const TZRMcuFirmware *main = panel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    // Only major and minor must match; revision and build only appear in the message.
    if (!main || main->Version().Major() != id.VerMaj || main->Version().Minor() != id.VerMin)
        return Fail(QStringLiteral("Wrong Main Controller Firmware version. On file: %1.%2.%3.%4")
                        .arg(id.VerMaj)
                        .arg(id.VerMin)
                        .arg(id.VerRev)
                        .arg(id.VerBuild));
    if (!HasImage(panel.PanelType()))
        return Fail(QStringLiteral("Wrong Panel Type"));

    // Every section is checked against the file and the model before the panel changes.
    const std::map<uint32_t, SSectionRule> rules = SectionRules(panel);
    const int used = CountAvailableEntries();
    // A section named twice would be read twice over what the first one left; no builder
    // writes such a file.
    std::set<uint32_t> named;
    for (int i = 0; i < used; ++i) {
        const auto rule = rules.find(GetEntry(i).Type);
        // Types without a rule may repeat, since they are ignored on import.
        if (rule != rules.end() && !named.insert(rule->first).second)
            return Fail(QStringLiteral("The file names the section ") + rule->second.name +
                        QStringLiteral(" more than once. Not imported"));
    }
    // Indexed like the section table; entries of an unknown type keep an empty array.
    std::vector<QByteArray> sections(static_cast<size_t>(used));
    for (int i = 0; i < used; ++i) {
        const auto rule = rules.find(GetEntry(i).Type);
        if (rule == rules.end())
            continue;
        const QByteArray bytes = GetEntryData(i);
        // Each known section must lie whole inside the data area and have exactly the size the
        // model's own image would have.
        if (!EntryFitsData(i) || bytes.size() != rule->second.size)
            return Fail(kCrLf + rule->second.sizeMessage);
        sections[static_cast<size_t>(i)] = bytes;
    }
    // Checked now because the output decode below dereferences each slot, and by then the panel
    // has already changed.
    for (int slot = 0; slot < panel.OUTPUTS_NUM(); ++slot)
        if (!panel.Output(slot))
            return Fail(QStringLiteral("The panel has no output %1").arg(slot));

    // The devices of the file, made and read aside; a record the model cannot hold refuses
    // the file.
    std::vector<QString> notes(static_cast<size_t>(used));
    std::vector<SNewDevice> newDevices;
    std::map<std::pair<int, int>, TZRLoopDevice *> placed;
    bool devicesInFile = false;
    const halvec::TVersionNumber version = main->Version();
    // Devices are made only for loop-device sections; each is decoded into an object of its own
    // while the panel's loops stay untouched.
    for (int i = 0; i < used; ++i) {
        if (GetEntry(i).Type != T(P::ppLOOP_DEVICE))
            continue;
        devicesInFile = true;
        // Cleared at each loop-device section, so the devices come from the last one in the table.
        newDevices.clear();
        placed.clear();
        const QByteArray &section = sections[static_cast<size_t>(i)];
        for (int r = 0; r * kBlockPageSize < section.size(); ++r) {
            QByteArray page = section.mid(r * kBlockPageSize, kBlockPageSize);
            const ELoopDevice_Type fileType = TZRLoopDevice::GetDeviceTypeFromRaw(halvec::ByteAt(page, kTypeCodeAt),
                                                                                  halvec::ByteAt(page, kVariantAt));
            // Empty addresses hold no type and are skipped.
            if (fileType == ELoopDevice_Type::dtNONE || fileType == ELoopDevice_Type::dtUNKNOWN)
                continue;
            const ELoopDevice_Type type = ImportedType(fileType, panel.PanelVariant());
            const int phisical = halvec::ByteAt(page, kPhysicalLoopAt);
            // Record 260 with physical loop 4 gives logic loop 1, address 10, run 1; record 5 with
            // physical loop 2 gives loop 0, address 5, run 2.
            const int loopIdx = phisical < kRunsPerLoop ? 0 : 1;
            const int address = loopIdx == 0 ? r : r - kAddressesPerLoop;
            const int run = phisical - kRunsPerLoop * loopIdx;
            TZRLogicLoop *loop = panel.LogicLoop(loopIdx);
            // A record naming a loop, run or address the panel lacks refuses the whole file; the
            // message counts physical loops from 1.
            if (!loop || run >= loop->PHISICAL_LOOPS_NUM() || address < 0 || address >= loop->MAX_DEVICES_NUM())
                return Fail(QStringLiteral("LOOP_DEVICE record %1 names physical loop %2 at a loop or address this "
                                           "panel does not have. Not imported")
                                .arg(r)
                                .arg(phisical + 1));
            // The mapped type must be one the loop accepts.
            if (!loop->AvailableDeviceTypes().Contains(type))
                return Fail(QStringLiteral("LOOP_DEVICE at address %1 is of a type this panel does not accept (%2). "
                                           "Not imported")
                                .arg(address)
                                .arg(TZRLoopDevice::GetDeviceTypeString(type)));
            std::unique_ptr<TZRLoopDevice> device;
            try {
                device = TZRStuffFactory::CreateLoopDevice(QStringLiteral("newDeviceLabel"), loop, address,
                                                           uint16_t(address + 1), type, panel.PanelType(), version);
            } catch (const halvec::EProgramError &e) {
                return Fail(QStringLiteral("LOOP_DEVICE at address %1: ").arg(address) + e.message());
            }
            // A type the factory makes nothing for leaves the address empty.
            if (!device)
                continue;
            // The type and loop bytes were read from the page as stored; the decoder gets it with
            // its words swapped back, as SectionContent swapped them after encoding.
            SwapImageWords(page, T(P::ppLOOP_DEVICE));
            // A page that fails to decode drops only that device, with a note, and its address
            // ends up empty.
            if (!DecodeLoopDevicePage(*device, page)) {
                notes[static_cast<size_t>(i)] += kCrLf + QStringLiteral("LOOP_DEVICE at address ") +
                                                 QString::number(address) + LoopDeviceRefusal(*device, page) +
                                                 QStringLiteral(". Not imported");
                continue;
            }
            // placed records which device each address will hold, for the labels.
            placed[{loopIdx, address}] = device.get();
            newDevices.push_back({std::move(device), loopIdx, run});
        }
    }
    // Labels go to the devices the panel will hold.
    const auto finalDevice = [&](int loop, int address) -> TZRLoopDevice * {
        // With no device section the labels go to the panel's current devices; otherwise only to
        // the new devices that decoded.
        if (!devicesInFile)
            return DeviceAt(panel, loop, address);
        const auto it = placed.find({loop, address});
        return it == placed.end() ? nullptr : it->second;
    };

    // From here on only pages are read into the panel; none of it can be refused any more.
    if (devicesInFile) {
        // Every address of every logic loop is emptied before the new devices are added, so
        // devices absent from the file are removed.
        for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l)
            if (TZRLogicLoop *loop = panel.LogicLoop(l))
                for (int a = 0; a < loop->MAX_DEVICES_NUM(); ++a)
                    loop->RemoveDevice(a);
        for (SNewDevice &d : newDevices)
            panel.LogicLoop(d.loop)->AddDevice(d.device, d.run);
    }
    // Sections are decoded in table order; a failed page adds a note to its section and the
    // remaining pages are still read.
    for (int i = 0; i < used; ++i) {
        const uint32_t type = GetEntry(i).Type;
        QString &note = notes[static_cast<size_t>(i)];
        const QByteArray &bytes = sections[static_cast<size_t>(i)];
        const auto bad = [&note](const QString &text) { note += kCrLf + text; };
        // Page n of the given size within the section: page(2, kPageSize) starts at byte 2 ×
        // kPageSize.
        const auto page = [&bytes](int n, int size) { return bytes.mid(qsizetype(n) * size, size); };
        switch (type) {
        case T(P::ppZONE):
            // Zone z reads page z - 1, where the builder wrote it.
            for (int z = 1; z <= std::min<int>(panel.ZONES_NUM(), int(bytes.size()) / kPageSize); ++z)
                if (!DecodeZonePage(panel, z, Swapped(page(z - 1, kPageSize), T(P::ppZONE))))
                    bad(QStringLiteral("panel zone #%1 section has a bad checksum. Not imported").arg(z));
            break;
        case T(P::ppPANEL_OUTPUT):
            for (int slot = 0; slot < panel.OUTPUTS_NUM(); ++slot)
                if (!DecodePanelOutputPage(*panel.Output(slot), Swapped(page(slot, kPageSize), T(P::ppPANEL_OUTPUT))))
                    bad(QStringLiteral("panel output %1 has a bad checksum. Not imported").arg(slot));
            break;
        case T(P::ppPANEL_OPTIONS):
            if (!DecodePanelOptionsBlock(panel, Swapped(bytes, T(P::ppPANEL_OPTIONS))))
                bad(QStringLiteral("panel general option section has a bad checksum. Not imported"));
            break;
        case T(P::ppLABELS):
            // A device's labels sit at page l × 250 + a, matching the record layout; each failing
            // page adds the same note again.
            for (int l = 0; l < ImageLoops(panel); ++l)
                for (int a = 0; a < kAddressesPerLoop; ++a)
                    if (TZRLoopDevice *device = finalDevice(l, a))
                        if (!DecodeLoopDeviceLabelsBlock(*device, page(l * kAddressesPerLoop + a, kLoopLabelsPageSize)))
                            bad(QStringLiteral("SPI_LOOP_LABELS has a bad checksum. Not imported"));
            break;
        case T(P::ppLABELS_ADDRESS_BOOK_PSTN):
            if (!DecodePstnAddressBookLabels(panel, bytes))
                bad(QStringLiteral("panel pstn addres book labels has a bad checksum. Not imported"));
            break;
        case T(P::ppLABELS_MESSAGES_PSTN):
            if (!DecodePstnMessageLabels(panel, bytes))
                bad(QStringLiteral("panel pstn vox mex labels has a bad checksum. Not imported"));
            break;
        case T(P::ppEVENT_CODE_SIA):
            if (!DecodeSiaCodesPage(panel, bytes))
                bad(QStringLiteral("panel Sia Codes section has a bad checksum. Not imported"));
            break;
        case T(P::ppEVENT_CODE_CID):
            if (!DecodeCidCodesPage(panel, bytes))
                bad(QStringLiteral("panel Cid Codes section has a bad checksum. Not imported"));
            break;
        case T(P::ppPHONE_NUM_PANEL_EVENTS):
            if (!DecodePstnEventTargetsPage(panel, bytes))
                bad(QStringLiteral("panel tel num mask for penel events section has a bad checksum. Not imported"));
            break;
        case T(P::ppMESSAGES_PANEL_EVENTS):
            if (!DecodePstnEventMessagesPage(panel, bytes))
                bad(QStringLiteral("panel vox msg 4 panel events section has a bad checksum. Not imported"));
            break;
        case T(P::ppPROGRAMMING_EVENTS_NETWORK_PANELS):
            if (!DecodeNetworkEventsPage(panel, bytes))
                bad(QStringLiteral("panel network events section has a bad checksum. Not imported"));
            break;
        case T(P::ppDAYLIGHT_SAVING_TIME_TABLE):
            // The two daylight-saving tables read pages 0 and 1.
            for (int p = 0; p < 2; ++p)
                if (!DecodeDaylightSavingPages(panel, p, page(p, kPageSize)))
                    bad(QStringLiteral("daylight saving time table %1 has a bad checksum. Not imported").arg(p));
            break;
        case T(P::ppDATE_TIME_PERIOD_OF_PERIODIC_TEST):
            if (!DecodePeriodicTestPage(panel, bytes))
                bad(QStringLiteral("panel periodic test section has a bad checksum. Not imported"));
            break;
        case T(P::ppIP_COMMUNICATOR_EVENTS):
            if (!DecodeIpEventsPage(panel, bytes))
                bad(QStringLiteral("panel ip events has a bad checksum. Not imported"));
            break;
        case T(P::ppDDM_THRESHOLDS_SETS):
            if (!DecodeDdmThresholdsPage(panel, bytes))
                bad(QStringLiteral("panel ddm thresholds section has a bad checksum. Not imported"));
            break;
        case T(P::ppSCREEN_SAVER):
            if (!DecodeScreenSaverBlock(panel, bytes))
                bad(QStringLiteral("panel screen saver section has a bad checksum. Not imported"));
            break;
        case kPanelNameSectionType:
            if (!DecodePanelNameBlock(panel, bytes))
                bad(QStringLiteral("panel name has a bad checksum. Not imported"));
            break;
        case kPstnSectionType:
            // A PSTN page that fails is reported only when the panel has the board fitted.
            if (!DecodePstnBoardBlock(panel, bytes) && PstnFitted(panel))
                bad(QStringLiteral("panel pstn Bridged data section has a bad checksum. Not imported"));
            break;
        default: break;
        }
    }
    // The notes join ErrorInfo in table order, and the import still counts as done.
    for (const QString &note : notes)
        ErrorInfo += note;
    return true;
}

} // namespace zrc
