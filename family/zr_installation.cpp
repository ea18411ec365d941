/*
 * Builds a network of panels of one family. The constructor creates the master at index 0 through
 * the factory and prefixes the customer serial with the master's raw type and the configured
 * country code. AddPanel then accepts only the client types fixed by each model subclass; the 674
 * and 687 models accept each other as clients. XML covers the base installation plus the panel
 * sets, real-time data, working mode and quotation data, but the panel sets are written without
 * ever being read back. rtStop and SwitchToLanguage visit panels by index through the base class.
 */
#include "family/zr_installation.h"

#include "family/application_core.h"
#include "family/family_settings.h"
#include "family/stuff_factory.h"
#include "family/zr_panel.h"

#include "platform/link/polling_thread.h"
#include "platform/model/xml_children.h"
#include "platform/user_prompt.h"

#include <algorithm>
#include <future>
#include <vector>

namespace zrc {

using halvec::Epanel_Type;
using halvec::SPanelSet_Type;

namespace {

// Null when no core exists. Tr then falls back to the English text, and the warning dialog
// receives no language manager.
const halvec::TlanguageMngr *LanguageManager()
{
    const TZRCCore *core = TZRCCore::Instance();
    return core ? &core->langMngr() : nullptr;
}

// English without a core, as in tools and tests that build models alone.
QString Tr(const char *english)
{
    const halvec::TlanguageMngr *lang = LanguageManager();
    return lang ? lang->CaricaStringa(english) : QString::fromUtf8(english);
}

// Empty without a core. The result is passed to the real-time data at construction.
QString ProgramFolder()
{
    const TZRCCore *core = TZRCCore::Instance();
    return core ? core->AppData().config.exeFolderPath : QString();
}

// Writes the count and one "pnl" child per contained type, in ascending ordinal order.
void WritePanelSet(pugi::xml_node dest, const char *name, const SPanelSet_Type &set)
{
    pugi::xml_node element = dest.append_child(name);
    halvec::XmlWriteAttr(element, "num", static_cast<int32_t>(set.Count()));
    for (std::size_t type = 0; type < SPanelSet_Type::kSize; ++type)
        if (set.Contains(static_cast<Epanel_Type>(type)))
            halvec::XmlWriteAttr(element.append_child("pnl"), "type", static_cast<int32_t>(type));
}

// The types a file lists are read for their form only: the model fixes which panels it takes,
// and a file that could add to them would let a client the master cannot drive into the
// network.
void ReadPanelSet(pugi::xml_node source)
{
    if (!source)
        return;
    int32_t num = 0;
    if (!halvec::XmlReadIntAttr(source, "num", num))
        return;
    const std::vector<pugi::xml_node> children = halvec::XmlChildElements(source);
    // Clamping keeps a negative num, or one larger than the child count, from indexing out of
    // range. Example: num=5 with three children reads three. Each value is read into a local and
    // then dropped.
    const int n = std::clamp(num, 0, static_cast<int>(children.size()));
    for (int i = 0; i < n; ++i) {
        uint8_t type = 0;
        halvec::XmlReadByteAttr(children[static_cast<size_t>(i)], "type", type);
    }
}

} // namespace

// Both sets come from the model subclass and are never changed by FromXmlNode.
TZRInstallation::TZRInstallation(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                                 const TZRPanelConfigurationElement &AConfiguration, SPanelSet_Type masters,
                                 SPanelSet_Type clients)
    : halvec::TInstallation(name, owner, idxOnParent),
      FavailablePanels(masters),
      FavailableSlavePanels(clients),
      FrtData(std::make_unique<halvec::RealTimeInstallation>(Tr(halvec::EnglishText("Root Node")), ProgramFolder())),
      FQuotationFormData(std::make_unique<TZRQuotationFormData>(QStringLiteral("QuotationFormData"), this))
{
    FMarketAreaCode = ConfiguredCountryCode();
    SetCapacity(kMaxPanels);
    std::unique_ptr<halvec::THalvecPanel> master = TZRStuffFactory::CreatePanel(this, 0, AConfiguration);
    // The raw type is read before the move, because master is empty afterwards. Example: raw type
    // 12, code 3 and serial "X" give "123X".
    const uint8_t rawType = master->PanelTypeRaw();
    FPanels.push_back(std::move(master));
    FCustomerData.Serial = QString::number(rawType) + QString::number(FMarketAreaCode) + FCustomerData.Serial;
}

TZRInstallation::~TZRInstallation()
{
    // Panels first: their threads and parts may still look at the installation.
    FPanels.clear();
}

// A null argument keeps the current data, so FQuotationFormData stays non-null, as FromXmlNode and
// ToXmlNode require.
void TZRInstallation::SetQuotationFormData(std::unique_ptr<TZRQuotationFormData> value)
{
    if (value)
        FQuotationFormData = std::move(value);
}

// Null when the base finds no panel or the panel is not a TZRPanel.
TZRPanel *TZRInstallation::Panels(halvec::EpanelNet_Type netType) const
{
    return dynamic_cast<TZRPanel *>(GetRawPanel(netType));
}

TZRPanel *TZRInstallation::PanelByIdx(int idx) const
{
    return dynamic_cast<TZRPanel *>(RawPanelsByIdx(idx));
}

// panelName is not used. A type outside the client set shows a warning and returns null before any
// panel is created. Otherwise the new panel gets index PanelsCount().
TZRPanel *TZRInstallation::AddPanel(const QString &panelName, const TZRPanelConfigurationElement &AConfiguration)
{
    Q_UNUSED(panelName);
    const Epanel_Type type = AConfiguration.PanelType();
    if (!FavailableSlavePanels.Contains(type)) {
        const QString text = Tr(halvec::EnglishText("Impossible to perform the requested operation")) +
                             QStringLiteral("  ") + halvec::PanelTypeToText(type) + QStringLiteral(" : ") +
                             Tr(halvec::EnglishText("Set As")) + QLatin1Char(' ') +
                             Tr(halvec::EnglishText("Client"));
        halvec::TranslatedMessageDlg(halvec::mtWarning, QString(), text, halvec::mbOK, halvec::mbOK,
                                     LanguageManager());
        return nullptr;
    }
    std::unique_ptr<halvec::THalvecPanel> panel = TZRStuffFactory::CreatePanel(this, PanelsCount(), AConfiguration);
    // The pointer is taken before AddRawPanel receives the owner. If the base refuses the panel,
    // null is returned instead.
    TZRPanel *added = dynamic_cast<TZRPanel *>(panel.get());
    if (!AddRawPanel(panel))
        return nullptr;
    return added;
}

bool TZRInstallation::rtStop()
{
    // Only a poller in real time has anything to stop: an idle one takes a command only at the
    // end of its period, so stopping it would hold the caller for seconds per panel, and it
    // ends with its panel anyway. The running ones are stopped side by side, so that the
    // waits for their periods to end overlap.
    std::vector<std::future<bool>> stops;
    // Panels that are not TZRPanel, or have no poller, are skipped.
    for (int i = 0; i < PanelsCount(); ++i) {
        const TZRPanel *panel = PanelByIdx(i);
        halvec::TPollingThread *poller = panel ? panel->RtPollerThread() : nullptr;
        if (poller && poller->ThreadStatus() == halvec::tsRUNNING)
            stops.push_back(std::async(std::launch::async, [poller] { return poller->SetCommand(halvec::tcSTOP); }));
    }
    // Every started stop is awaited, even after one fails. The result is true when no stop was
    // started.
    bool allStopped = true;
    for (std::future<bool> &stop : stops)
        if (!stop.get())
            allStopped = false;
    return allStopped;
}

// Stops at the first panel that fails, leaving earlier panels switched and later ones untouched.
bool TZRInstallation::SwitchToLanguage(const QString &language)
{
    for (int i = 0; i < PanelsCount(); ++i)
        if (TZRPanel *panel = PanelByIdx(i); panel && !panel->SwitchToLanguage(language))
            return false;
    return true;
}

// rtData and quotationFormData replace the current state only when their element exists. The panel
// sets stay those of the model class.
void TZRInstallation::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    halvec::TInstallation::FromXmlNode(source);
    ReadPanelSet(source.child("availablePanels"));
    ReadPanelSet(source.child("availableSlavePanels"));
    if (const pugi::xml_node rt = source.child("rtData"))
        FrtData->FromXmlNode(rt);
    halvec::XmlReadEnumAttr(source, "wm", FWorkingMode, halvec::EWorkingMode::wmUSER_MODE);
    if (const pugi::xml_node quotation = source.child("quotationFormData"))
        FQuotationFormData->FromXmlNode(quotation);
}

void TZRInstallation::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    halvec::TInstallation::ToXmlNode(dest);
    WritePanelSet(dest, "availablePanels", FavailablePanels);
    WritePanelSet(dest, "availableSlavePanels", FavailableSlavePanels);
    FrtData->ToXmlNode(dest.append_child("rtData"));
    halvec::XmlWriteAttr(dest, "wm", static_cast<int32_t>(FWorkingMode));
    FQuotationFormData->ToXmlNode(dest.append_child("quotationFormData"));
}

// The ZR640 and ZR652 models each take only their own type, as master and as client.
TZR640I::TZR640I(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                 const TZRPanelConfigurationElement &AConfiguration)
    : TZRInstallation(name, owner, idxOnParent, AConfiguration, {Epanel_Type::ptZR640}, {Epanel_Type::ptZR640})
{
}

TZR652I::TZR652I(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                 const TZRPanelConfigurationElement &AConfiguration)
    : TZRInstallation(name, owner, idxOnParent, AConfiguration, {Epanel_Type::ptZR652}, {Epanel_Type::ptZR652})
{
}

TZR674I::TZR674I(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                 const TZRPanelConfigurationElement &AConfiguration)
    : TZRInstallation(name, owner, idxOnParent, AConfiguration, {Epanel_Type::ptZR674},
                      {Epanel_Type::ptZR674, Epanel_Type::ptZR687})
{
}

TZR687I::TZR687I(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                 const TZRPanelConfigurationElement &AConfiguration)
    : TZRInstallation(name, owner, idxOnParent, AConfiguration, {Epanel_Type::ptZR687},
                      {Epanel_Type::ptZR674, Epanel_Type::ptZR687})
{
}

} // namespace zrc
